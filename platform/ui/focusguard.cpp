#include "platform/ui/focusguard.h"

#include "platform/ui/inputfields.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace ui {

namespace {

bool takesTabFocus(QWidget *widget, QWidget *window)
{
    return widget->window() == window && widget->isVisible() && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// The control a mouse press gives the focus to, found as Qt finds it: the first widget from the
// pressed one up to the window that takes the focus on click.
QWidget *clickFocusTarget(QWidget *pressed)
{
    for (QWidget *w = pressed; w; w = w->parentWidget()) {
        QWidget *target = w;
        while (target->focusProxy())
            target = target->focusProxy();
        if (target->isEnabled() && (target->focusPolicy() & Qt::ClickFocus))
            return target;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// The list or grid whose cell the widget edits, or null.
QAbstractItemView *cellEditorView(QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w && !w->isWindow(); w = w->parentWidget())
        if (auto *view = qobject_cast<QAbstractItemView *>(w->parentWidget()); view && view->viewport() == w)
            return view;
    return nullptr;
}

// Up, Down and Enter move the focus only out of simple entry controls; lists, grids (and the
// editors of their cells), combo boxes and multi-line texts keep their own use of those keys.
bool usesKeysItself(QWidget *widget, int key)
{
    if (qobject_cast<QAbstractItemView *>(widget) || qobject_cast<QTextEdit *>(widget) ||
        qobject_cast<QPlainTextEdit *>(widget) || cellEditorView(widget))
        return true;
    if (qobject_cast<QComboBox *>(widget))
        return key != Qt::Key_Return && key != Qt::Key_Enter;
    return false;
}

void postTab(QWidget *window, bool forward)
{
    if (!window)
        return;
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                                                      forward ? Qt::NoModifier : Qt::ShiftModifier));
}

} // namespace

QWidget *nextInTabOrder(QWidget *window, QWidget *from, bool forward)
{
    QWidget *start = from ? from : window;
    QWidget *candidate = start;
    for (;;) {
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == start)
            return nullptr;
        if (candidate != window && takesTabFocus(candidate, window))
            return candidate;
    }
}

void sendTab(QWidget *window)
{
    postTab(window ? window->window() : nullptr, true);
}

void sendBackTab(QWidget *window)
{
    postTab(window ? window->window() : nullptr, false);
}

bool isShownEntryField(const QWidget *widget, const QWidget *window)
{
    const auto *edit = qobject_cast<const QLineEdit *>(widget);
    if (!edit || !window || edit->isReadOnly() || !edit->isEnabled() || !edit->isVisibleTo(window) ||
        !(edit->focusPolicy() & Qt::TabFocus))
        return false;
    return window->rect().contains(QRect(edit->mapTo(window, QPoint(0, 0)), edit->size()));
}

QWidget *firstShownEntryField(const QList<QWidget *> &tabOrder, const QWidget *window)
{
    for (QWidget *widget : tabOrder)
        if (isShownEntryField(widget, window))
            return widget;
    return nullptr;
}

FocusGuard::FocusGuard(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // Mouse presses go to the pressed control, not to the window: the guard has to see the
    // application's events and pick those of its window.
    qApp->installEventFilter(this);
}

FocusGuard::~FocusGuard()
{
    qApp->removeEventFilter(this);
}

bool FocusGuard::checkCurrent()
{
    if (!m_window)
        return true;
    auto *field = qobject_cast<InputField *>(m_window->focusWidget());
    if (!field)
        return true;
    QPointer<InputField> guardedField(field);
    QPointer<FocusGuard> self(this);
    const bool wasActive = m_window->isActiveWindow();
    m_checking = true;
    const bool accepted = field->runCheck();
    if (!self)
        return false; // the check closed and destroyed the window
    m_checking = false;
    if (!m_window || !m_window->isVisible())
        return accepted;
    // A message box shown by the check took the activation and the focus for a while: give
    // them back, whoever owned the box.
    if (wasActive && !m_window->isActiveWindow())
        m_window->activateWindow();
    if (!accepted && guardedField) {
        if (QApplication::focusWidget() != guardedField)
            guardedField->setFocus(Qt::OtherFocusReason);
    }
    return accepted;
}

bool FocusGuard::moveFocus(bool forward)
{
    if (!m_window || m_checking)
        return false;
    QPointer<QWidget> from = m_window->focusWidget();
    if (!checkCurrent())
        return false;
    if (!m_window || !m_window->isVisible() || m_window->focusWidget() != from)
        return true; // the check itself moved the focus or closed the window: nothing more
    // Out of a cell's editor the move goes on from its grid, past the grid's own children.
    QAbstractItemView *grid = cellEditorView(from);
    QWidget *next = nextInTabOrder(m_window, grid ? grid : from.data(), forward);
    for (int steps = 0; next && grid && grid->isAncestorOf(next) && steps < 1000; ++steps)
        next = nextInTabOrder(m_window, next, forward);
    if (next && !(grid && grid->isAncestorOf(next)))
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool FocusGuard::belongsToWindow(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    return m_window && widget && widget->window() == m_window;
}

bool FocusGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (belongsToWindow(watched))
            return handleKey(event);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Qt gives the focus on click before any widget's filter sees the press, so the guard
        // takes the press where it enters the window, ahead of its delivery to the control.
        if (m_window && watched == m_window->windowHandle())
            return handleMousePress(static_cast<QMouseEvent *>(event));
        break;
    default: break;
    }
    return false;
}

bool FocusGuard::handleKey(QEvent *event)
{
    auto *key = static_cast<QKeyEvent *>(event);
    // A key event reaches the filter once per receiver as it travels up to the window; act only
    // on its first delivery, to the focus widget or, without one, the window.
    QWidget *focus = m_window->focusWidget();
    bool forward = true;
    switch (key->key()) {
    case Qt::Key_Tab:
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        forward = !(key->modifiers() & Qt::ShiftModifier);
        break;
    case Qt::Key_Backtab: forward = false; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!(m_moveKeys & EnterMovesNext) || (focus && usesKeysItself(focus, key->key())))
            return false;
        break;
    case Qt::Key_Down: // Alt+Down opens a drop-down, it moves nothing
        if (!(m_moveKeys & DownMovesNext) || (key->modifiers() & Qt::AltModifier) ||
            (focus && usesKeysItself(focus, key->key())))
            return false;
        break;
    case Qt::Key_Up:
        if (!(m_moveKeys & UpMovesPrevious) || (key->modifiers() & Qt::AltModifier) ||
            (focus && usesKeysItself(focus, key->key())))
            return false;
        forward = false;
        break;
    default: return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the key is ours: no shortcut may take it
        return true;
    }
    if (!m_checking)
        moveFocus(forward);
    return true;
}

bool FocusGuard::handleMousePress(QMouseEvent *event)
{
    if (m_checking)
        return true; // a click while a check runs would be a second move
    QWidget *pressed = m_window->childAt(event->position().toPoint());
    QWidget *focus = m_window->focusWidget();
    QWidget *target = clickFocusTarget(pressed ? pressed : m_window.data());
    if (!focus || !target || target == focus)
        return false;
    return !checkCurrent(); // a refused check swallows the press
}

} // namespace ui
