#pragma once

#include "core/connections.h"
#include "windowbase/standins.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <memory>
#include <type_traits>

class QCloseEvent;
class QKeyEvent;
class QShortcut;
class QShowEvent;

namespace vaduru {

// How long a window lives once it is closed.
enum class WindowLifetime {
    DeleteOnClose, // the window is destroyed when it closes (the usual case)
    Kept,          // whoever created it destroys it (a dialog run on the stack)
};

// The life-cycle every window of the terminal shares. A window derives from
// WindowBase<QWidget> or WindowBase<QDialog>, passes its kName, and writes only its own rules:
//   - objectName is the window's name, and the window is in the registry of loaded windows
//     from its construction until it is destroyed (IsLoaded and the listener find it there);
//   - Form_Load runs once, when the window is first shown (or earlier through loadWindow());
//   - Form_QueryUnload may keep the window open; Form_Unload runs once when it closes, and
//     then the window's own connection is closed;
//   - every key the window receives goes first to ManejoTeclas with its Windows key code; an
//     Enter it leaves alone presses the focused button, in a plain window as in a dialog;
//   - F1 shows the window's own help page (windowhelp.h), wherever the focus is in the window;
//   - failures of these steps reach the error routine under the window's caption.
template <class QtWindow> class WindowBase : public QtWindow {
    static_assert(std::is_base_of_v<QWidget, QtWindow>);

public:
    // Runs Form_Load unless it ran already; a window that loads before it is shown calls this.
    void loadWindow();
    bool isWindowLoaded() const { return m_loaded; }
    bool isWindowUnloaded() const { return m_unloaded; }

    // The window's own database connection, reported under its caption at the time of first use.
    WindowConnection &connection();

    // The help F1 shows (windowhelp.h): the window's page, or the page or section of the mode
    // shown in a window that serves several.
    virtual QString helpTopic() const { return this->objectName(); }

    // Tests: stand-ins for some of the window's look-ups and own steps (standins.h), in force from
    // then on; what is not given stays the window's own. A stand-in for a step the window does
    // not have (hasStep) is refused: std::invalid_argument names it, and the window keeps the
    // stand-ins it had.
    void setStandIns(StandIns standIns);
    const StandIns &standIns() const { return m_standIns; }

protected:
    explicit WindowBase(const char *name, QWidget *parent = nullptr,
                        WindowLifetime lifetime = WindowLifetime::DeleteOnClose);
    ~WindowBase() override;

    virtual void Form_Load() {}
    virtual bool Form_QueryUnload() { return true; }
    virtual void Form_Unload() {}
    // A key pressed in the window; true when the window handled it.
    virtual bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers shift)
    {
        Q_UNUSED(keyCode);
        Q_UNUSED(shift);
        return false;
    }
    // For a window whose own command owns F1 (the main window's "Ayuda y Contenido").
    void leaveHelpKeyToWindow();
    // The look-ups of that interface a test gave the window, or else the window's own.
    template <class Interface> Interface &lookupsOr(Interface &own) const
    {
        Interface *given = m_standIns.lookupsOf<Interface>();
        return given ? *given : own;
    }
    // Whether the window has a step of that name for a test to stand in for; a window that runs
    // named steps (runStep) says which.
    virtual bool hasStep(const QString &name) const
    {
        Q_UNUSED(name);
        return false;
    }
    // The window's named step, or the answer a test gave in its place.
    bool runStep(const QString &name, const std::function<bool()> &own) const
    {
        const std::optional<bool> answer = m_standIns.step(name);
        return answer ? *answer : own();
    }
    // A failed open of the connection does not mark the running chain as failed (gError).
    void setConnectionFailureSetsError(bool setsError) { m_connectionSetsError = setsError; }
    // The window writes in transactions of its own, on a connection no other window uses.
    void useConnectionOfItsOwn() { m_connectionUse = ConnectionUse::OwnTransactions; }

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void runUnload();

    std::unique_ptr<WindowConnection> m_connection;
    StandIns m_standIns;
    QShortcut *m_helpKey = nullptr;
    bool m_connectionSetsError = true;
    ConnectionUse m_connectionUse = ConnectionUse::Shared;
    bool m_loaded = false;
    bool m_unloaded = false;
};

extern template class WindowBase<QWidget>;
extern template class WindowBase<QDialog>;

} // namespace vaduru
