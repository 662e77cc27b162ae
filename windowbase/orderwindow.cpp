#include "windowbase/orderwindow.h"

#include "core/trap.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/placement.h"
#include "platform/ui/windowregistry.h"

#include <QCloseEvent>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>

namespace vaduru {

FocusSink::FocusSink(QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("Text1"));
    // Below the visible area: it only passes the focus on.
    setGeometry(0, -100, 1, 1);
}

void FocusSink::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Whatever fails here, the focus must go on.
    try {
        ui::sendTab(window());
    } catch (...) {
    }
}

OrderWindow::OrderWindow(const char *name, entrykeys::EntryWindow keyTable, QWidget *owner)
    : WindowBase(name, owner)
    , m_keyTable(keyTable)
{
    Text1 = new FocusSink(this);
    m_focusGuard = new ui::FocusGuard(this);
}

void OrderWindow::dockUnderMainWindow()
{
    if (const QWidget *menu = ui::WindowRegistry::window(QStringLiteral("FrmOBRIXMenu")))
        ui::placeFrameBelow(this, menu);
}

bool OrderWindow::openOwnConnection()
{
    if (connection().ConecVentana())
        return true;
    closeLater();
    return false;
}

void OrderWindow::routeKeys(const entrykeys::EntryActions &actions)
{
    m_keys = new entrykeys::EntryKeyRouter(this, m_keyTable, actions);
    QList<QWidget *> controls{this};
    controls << findChildren<QWidget *>();
    m_keys->route(controls);
}

void OrderWindow::runCommand(const ui::CommandItem &item)
{
    if (m_keys)
        entrykeys::EjecutarComando(m_keyTable, item, m_keys->actions(), windowTitle());
}

void OrderWindow::closeLater()
{
    QTimer::singleShot(0, this, [this] { close(); });
}

void OrderWindow::showEvent(QShowEvent *event)
{
    WindowBase::showEvent(event);
    // The activation runs once the window is on screen after its load, and only once.
    if (m_firstActivationPending && !m_activationQueued && !isWindowUnloaded()) {
        m_activationQueued = true;
        QTimer::singleShot(0, this, [this] {
            const QPointer<OrderWindow> self(this);
            trapped(windowTitle(), [this] { runFirstActivation(); });
            if (self)
                m_revalidating = false;
        });
    }
}

void OrderWindow::runFirstActivation()
{
    if (!m_firstActivationPending || isWindowUnloaded())
        return;
    m_revalidating = true;
    m_firstActivationPending = false;
    if (!beforeActivationChecks())
        return;
    const QPointer<OrderWindow> self(this);
    for (const ActivationCheck &check : activationChecks()) {
        const bool passes = check.passes();
        if (!self || isWindowUnloaded())
            return;
        if (!passes && check.onFailure == ActivationCheck::OnFailure::Close) {
            closeLater();
            return;
        }
    }
    afterActivationChecks();
}

bool OrderWindow::runAsking(const std::function<void()> &step)
{
    ++m_askingDepth;
    const QPointer<OrderWindow> self(this);
    const bool ran = trapped(windowTitle(), step);
    if (!self)
        return false;
    if (--m_askingDepth > 0)
        return ran && !m_closeAsked;
    if (m_closeAsked)
        close(); // its destruction waits for the event loop: the caller's handler may finish
    // The destruction held back: a second deleteLater would not be posted again, so the window
    // goes from the event loop, once the running handler has returned.
    if (m_deleteAsked)
        QTimer::singleShot(0, this, [this] { delete this; });
    return ran && !m_closeAsked;
}

void OrderWindow::closeEvent(QCloseEvent *event)
{
    if (m_askingDepth > 0) {
        m_closeAsked = true;
        event->ignore();
        return;
    }
    WindowBase::closeEvent(event);
}

bool OrderWindow::event(QEvent *event)
{
    // The destruction that an unload from outside asks for waits, like its close, for the step.
    if (event->type() == QEvent::DeferredDelete && m_askingDepth > 0) {
        m_deleteAsked = true;
        return true;
    }
    return WindowBase::event(event);
}

} // namespace vaduru
