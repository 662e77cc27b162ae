#include "windowbase/windowbase.h"

#include "core/trap.h"
#include "platform/ui/buttonkeys.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "platform/ui/textfit.h"
#include "platform/ui/windowregistry.h"
#include "windowbase/windowhelp.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QShowEvent>

#include <stdexcept>

namespace vaduru {

template <class QtWindow>
WindowBase<QtWindow>::WindowBase(const char *name, QWidget *parent, WindowLifetime lifetime)
    : QtWindow(parent)
{
    const QString windowName = QString::fromLatin1(name);
    this->setObjectName(windowName);
    if (lifetime == WindowLifetime::DeleteOnClose)
        this->setAttribute(Qt::WA_DeleteOnClose);
    // The registry drops the window by itself when it is destroyed.
    ui::WindowRegistry::add(windowName, this);
    // A shortcut, not a key handler: the entry fields keep the function keys to themselves.
    m_helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    QObject::connect(m_helpKey, &QShortcut::activated, this, [this] { showWindowHelp(helpTopic(), this); });
    // A dialog ended by accept or reject sees no close event: its end is its unload.
    if constexpr (std::is_base_of_v<QDialog, QtWindow>) {
        QObject::connect(this, &QDialog::finished, this, [this] {
            if (!m_unloaded)
                runUnload();
        });
    }
}

// The window's own class is gone by now, but Qt still hides, repaints and destroys its
// widgets: a grid must no longer call the rules the window gave it, and no child's signal may
// reach a handler the window connected (both reach into the window).
template <class QtWindow> WindowBase<QtWindow>::~WindowBase()
{
    for (ui::Grid *grid : this->template findChildren<ui::Grid *>())
        grid->clearFormatRules();
    for (QObject *child : this->template findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

template <class QtWindow> void WindowBase<QtWindow>::leaveHelpKeyToWindow()
{
    delete m_helpKey;
    m_helpKey = nullptr;
}

template <class QtWindow> void WindowBase<QtWindow>::loadWindow()
{
    if (m_loaded)
        return;
    m_loaded = true;
    trapped(this->windowTitle(), [this] { Form_Load(); });
}

template <class QtWindow> void WindowBase<QtWindow>::setStandIns(StandIns standIns)
{
    QStringList unknown;
    for (const QString &name : standIns.stepNames()) {
        if (!hasStep(name))
            unknown << name;
    }
    if (!unknown.isEmpty())
        throw std::invalid_argument("the window " + this->objectName().toStdString() + " has no step named " +
                                    unknown.join(QStringLiteral(", ")).toStdString() + " to stand in for");
    m_standIns = std::move(standIns);
}

template <class QtWindow> WindowConnection &WindowBase<QtWindow>::connection()
{
    if (!m_connection)
        m_connection = std::make_unique<WindowConnection>(this->windowTitle(), m_connectionSetsError, m_connectionUse);
    return *m_connection;
}

template <class QtWindow> void WindowBase<QtWindow>::showEvent(QShowEvent *event)
{
    QtWindow::showEvent(event);
    loadWindow();
    // Once loaded, the captions carry their texts and stand in their places.
    ui::fitCaptions(*this);
}

template <class QtWindow> void WindowBase<QtWindow>::closeEvent(QCloseEvent *event)
{
    if (!m_unloaded) {
        bool mayClose = true;
        trapped(this->windowTitle(), [&] { mayClose = Form_QueryUnload(); });
        if (!mayClose) {
            event->ignore();
            return;
        }
        runUnload();
    }
    // A dialog's own close handling ends its modal run.
    QtWindow::closeEvent(event);
}

template <class QtWindow> void WindowBase<QtWindow>::runUnload()
{
    m_unloaded = true;
    trapped(this->windowTitle(), [this] { Form_Unload(); });
    if (m_connection)
        m_connection->Form_Unload();
}

template <class QtWindow> void WindowBase<QtWindow>::keyPressEvent(QKeyEvent *event)
{
    const int keyCode = ui::virtualKeyCode(event->key());
    bool handled = false;
    if (keyCode != 0)
        trapped(this->windowTitle(), [&] { handled = ManejoTeclas(keyCode, event->modifiers()); });
    if (handled)
        return;
    // Only an Enter that neither the focused control nor the window's handler used presses the
    // focused button, so that one press does one thing.
    if (ui::pressFocusedButton(this, event))
        return;
    QtWindow::keyPressEvent(event);
}

template class WindowBase<QWidget>;
template class WindowBase<QDialog>;

} // namespace vaduru
