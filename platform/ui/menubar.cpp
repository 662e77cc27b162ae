#include "platform/ui/menubar.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace ui {

namespace {

// The application's look, with the menu bar reached by Alt alone as on the desktop the operators
// know: Alt pressed and let go highlights the first menu, and the menu the arrows go to shows the
// highlight a chosen menu has, those without an underlined letter too. The desktop's style marks
// only an open menu, so that the keys moved through the bar unseen.
class KeyboardMenuBarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element == CE_MenuBarItem && item && (item->state & State_Selected) && widget && widget->hasFocus()) {
            QStyleOptionMenuItem chosen = *item;
            chosen.state |= State_Sunken;
            QProxyStyle::drawControl(element, &chosen, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};
// Hands the key presses of every window to the bar.
class KeyWatcher : public QObject {
public:
    using Watch = std::function<bool(QObject *watched, const QKeyEvent &key)>;

    KeyWatcher(Watch watch, QObject *parent)
        : QObject(parent)
        , m_watch(std::move(watch))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress && m_watch(watched, *static_cast<QKeyEvent *>(event));
    }

private:
    Watch m_watch;
};

} // namespace

MenuBar::MenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    setNativeMenuBar(false);
    auto *style = new KeyboardMenuBarStyle;
    style->setParent(this);
    setStyle(style);
}

QMenu *MenuBar::addMenu(const QString &key, const QString &caption)
{
    QMenu *created = QMenuBar::addMenu(caption);
    created->setObjectName(key);
    created->menuAction()->setObjectName(key);
    m_actions.append(created->menuAction());
    // Once the menu's own closing is done: an item chosen has run, an Esc has been handled.
    connect(created, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, [this] { menuClosed(); }); });
    return created;
}

void MenuBar::reachFromEveryWindow()
{
    if (m_keysOfEveryWindow)
        return;
    // A watcher of its own: QMenuBar installs and removes itself as the application's filter
    // around an Alt press, which would take a filter of the bar's own away with it.
    m_keysOfEveryWindow =
        new KeyWatcher([this](QObject *watched, const QKeyEvent &key) { return watchKey(watched, key); }, this);
    qApp->installEventFilter(m_keysOfEveryWindow);
}

bool MenuBar::watchKey(QObject *watched, const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Escape) {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (m_origin && menu && m_actions.contains(menu->menuAction()))
            m_escaped = true;
        return false; // the menu closes itself
    }
    return openFromAnotherWindow(watched, key);
}

// The top-level menu, shown and enabled, whose underlined letter the key is with Alt.
QAction *MenuBar::menuOfMnemonic(const QKeyEvent &key) const
{
    if (key.modifiers() != Qt::AltModifier || key.key() < Qt::Key_0 || key.key() > Qt::Key_Z)
        return nullptr;
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key.key())));
    for (QAction *top : actions())
        if (top->menu() && top->isVisible() && top->isEnabled() && QKeySequence::mnemonic(top->text()) == pressed)
            return top;
    return nullptr;
}

// In the bar's own window its mnemonics are Qt's; in another window, reached only when the keys
// are not held by a modal window or an open popup, and when that window's own shortcuts (a
// button's letter) have not taken them first.
bool MenuBar::openFromAnotherWindow(QObject *watched, const QKeyEvent &key)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() == window() || !isVisible() || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return false;
    QAction *menu = menuOfMnemonic(key);
    if (!menu)
        return false;
    m_origin = widget->window();
    m_originFocus = QApplication::focusWidget();
    m_escaped = false;
    window()->raise();
    window()->activateWindow();
    setActiveAction(menu);
    // Its first item chosen, as the bar's own mnemonic leaves it: the same keys reach the same item.
    const QList<QAction *> items = menu->menu()->actions();
    const auto first = std::find_if(items.begin(), items.end(), [](const QAction *item) {
        return item->isVisible() && item->isEnabled() && !item->isSeparator();
    });
    if (first != items.end())
        menu->menu()->setActiveAction(*first);
    return true;
}

// After Esc the keyboard goes back where it was; a chosen item leaves it to what the item does.
void MenuBar::menuClosed()
{
    if (QApplication::activePopupWidget())
        return; // another of the bar's menus is open: the operator moved along the bar
    const QPointer<QWidget> origin = std::exchange(m_origin, nullptr);
    const QPointer<QWidget> focus = std::exchange(m_originFocus, nullptr);
    if (!std::exchange(m_escaped, false) || !origin || !origin->isVisible())
        return;
    origin->activateWindow();
    if (focus && origin->isAncestorOf(focus))
        focus->setFocus(Qt::OtherFocusReason);
}

QAction *MenuBar::addItem(const QString &menuKey, const QString &key, const QString &caption,
                          const QKeySequence &shortcut)
{
    QMenu *parentMenu = menu(menuKey);
    if (!parentMenu)
        return nullptr;
    QAction *action = parentMenu->addAction(caption);
    action->setObjectName(key);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, key] { emit itemClicked(key); });
    m_actions.append(action);
    return action;
}

QAction *MenuBar::addSeparator(const QString &menuKey, const QString &key)
{
    QMenu *parentMenu = menu(menuKey);
    if (!parentMenu)
        return nullptr;
    QAction *action = parentMenu->addSeparator();
    action->setObjectName(key);
    m_actions.append(action);
    return action;
}

QAction *MenuBar::item(const QString &key) const
{
    for (QAction *action : m_actions)
        if (action->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return action;
    return nullptr;
}

QMenu *MenuBar::menu(const QString &key) const
{
    QAction *action = item(key);
    return action ? action->menu() : nullptr;
}

bool MenuBar::isItemVisible(const QString &key) const
{
    QAction *action = item(key);
    return action && action->isVisible();
}

void MenuBar::setItemVisible(const QString &key, bool visible)
{
    if (QAction *action = item(key))
        action->setVisible(visible);
}

void MenuBar::setItemEnabled(const QString &key, bool enabled)
{
    if (QAction *action = item(key))
        action->setEnabled(enabled);
}

bool MenuBar::isReachable(const QString &key) const
{
    QAction *action = item(key);
    if (!action || !action->isVisible() || !action->isEnabled())
        return false;
    for (QAction *top : actions())
        if (top->menu() && top->menu()->actions().contains(action))
            return top->isVisible() && top->isEnabled();
    return true; // a top-level menu itself
}

bool MenuBar::trigger(const QString &key)
{
    QAction *action = item(key);
    if (!isReachable(key) || action->menu())
        return false;
    action->trigger();
    return true;
}

void MenuBar::setBackgroundColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Button, color);
    setPalette(palette);
    setAutoFillBackground(true);
}

void MenuBar::setItemColors(const QString &key, const QColor &background, const QColor &second)
{
    QAction *action = item(key);
    if (!action)
        return;
    for (QAction *top : actions()) {
        QMenu *owner = top->menu();
        if (!owner || !owner->actions().contains(action))
            continue;
        QPalette palette = owner->palette();
        if (background.isValid())
            palette.setColor(QPalette::Window, background);
        if (second.isValid())
            palette.setColor(QPalette::Highlight, second);
        owner->setPalette(palette);
    }
}

} // namespace ui
