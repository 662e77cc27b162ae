#pragma once

#include "windowbase/entrykeys.h"
#include "windowbase/windowbase.h"

#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

namespace ui {
class CommandBar;
class FocusGuard;
class InputField;
} // namespace ui

namespace vaduru {

// The step of an order window's check of the whole order before the record is built. A test may
// stand in for it, as for a field's rule, the step named after its field (standins.h).
inline constexpr const char *kWholeOrderCheck = "wholeOrder";

// One field rule that the first activation runs again on the primed value.
struct ActivationCheck {
    enum class OnFailure {
        Close, // the primed order no longer holds: the window closes
        GoOn,  // the rule has reported; the next check runs
    };
    QString field; // the field whose rule runs
    std::function<bool()> passes;
    OnFailure onFailure = OnFailure::Close;
};

// The hidden field that takes the focus where a refusal cannot leave it on a disabled field:
// receiving the focus it sends a Tab, so the focus goes on to the next input that can take it.
class FocusSink : public QLineEdit {
    Q_OBJECT
public:
    explicit FocusSink(QWidget *parent);

protected:
    void focusInEvent(QFocusEvent *event) override;
};

// What the order windows of the three markets share: each opening is a new window (it is
// destroyed when it closes, so captions, fields and variables start from their design values);
// it sits under the main window; it has a connection of its own, and when that cannot be opened
// the window closes after the one message of the error routine, since every rule would fail;
// its keys act from its table, once per press, wherever the focus is; and its first activation
// runs the rules of its primed fields again, in order, closing the window when one fails.
class OrderWindow : public WindowBase<QDialog> {
    Q_OBJECT
public:
    FocusSink *Text1 = nullptr;

    // The first activation has not run yet (mPrimeraActivacion).
    bool firstActivationPending() const { return m_firstActivationPending; }
    // The first activation is running the rules again (mRevalidando): they report and keep the values.
    bool revalidating() const { return m_revalidating; }
    ui::FocusGuard *focusGuard() const { return m_focusGuard; }
    entrykeys::EntryWindow keyTable() const { return m_keyTable; }

protected:
    OrderWindow(const char *name, entrykeys::EntryWindow keyTable, QWidget *owner);

    void dockUnderMainWindow();
    // The window's field rules, each named after its field: bound to the field (fieldcheck.h),
    // or handed to a caller of its own (a side's events) as the rule the window runs, and run
    // again by name (the first activation, a rule run from another's end). A test may stand in
    // for any of them by the field's name (standins.h).
    void bindRule(ui::InputField *field, std::function<bool()> rule);
    std::function<bool()> addRule(ui::InputField *field, std::function<bool()> rule);
    // The rule of the named field, or a test's stand-in for it. A field is bound once, by its
    // control's name; a name that matches no rule is a fault (a control renamed, say) and throws,
    // as does binding a control without a name or a second rule to one name.
    bool runRule(const QString &field) const;
    // The check of the whole order (kWholeOrderCheck), or a test's stand-in for it.
    bool runWholeOrderCheck(const std::function<bool()> &check) const;
    // The tab order of the window's entry controls, as its design gives it. The window opens
    // with the focus on the first field of it the operator can type into, unless the window's
    // own opening steps put the focus on such a field themselves.
    void setEntryOrder(const QList<QWidget *> &order);
    // Opens the window's own connection; on failure the window closes once control is back in
    // the event loop, after the error routine's message, and false is returned.
    bool openOwnConnection();
    // Routes the key presses of every control the window holds through its table of input keys;
    // the keys the window itself receives, and those of the controls named here (inputs without
    // a key handler of their own), go through its window-level table (Form_KeyDown).
    void routeKeys(const entrykeys::EntryActions &actions, const QList<QWidget *> &windowLevelControls = {});
    // The actions every order window answers alike: moving between the fields, unloading, and its
    // close, accept and clear commands; the window adds its own (clear then issue) to them.
    struct OrderCommands {
        std::function<void()> close;
        std::function<void()> accept;
        std::function<void()> clear;
    };
    entrykeys::EntryActions orderActions(const OrderCommands &commands);
    // The command bar of an order window, named SUIComandos: Aceptar (F10), Limpiar (F11) and
    // Salir (F12), the first two under the keys the window's design gives them; a click runs the
    // item's action.
    ui::CommandBar *addOrderCommandBar(const QString &acceptKey, const QString &clearKey, const QRect &geometry);
    void runCommand(const ui::CommandItem &item);
    // Closes the window once the running handler has returned.
    void closeLater();

    // The first activation: the window's own step before the checks (false stops there), then
    // the checks, built when the activation runs so that they read the primed values.
    virtual bool beforeActivationChecks() { return true; }
    virtual QList<ActivationCheck> activationChecks() { return {}; }
    // After the checks, when the window stays open (its own focus step, say).
    virtual void afterActivationChecks() {}
    void setFirstActivationPending(bool pending) { m_firstActivationPending = pending; }

    // Runs a step that may ask the operator (a box, a picker). A close asked from outside while
    // it runs (the end of the session) waits for the step's end, then happens; false when it came,
    // so that the caller goes no further and sends nothing.
    bool runAsking(const std::function<void()> &step);
    bool closeAskedMeanwhile() const { return m_closeAsked; }

    // The steps a test may stand in for: the field rules and the whole-order check.
    bool hasStep(const QString &name) const override;

    void showEvent(QShowEvent *event) override;
    // Form_KeyDown: the window acts on the keys it holds itself; a key an input let pass up to
    // the window (an arrow in a field) is that input's, and does nothing.
    bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers shift) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void runFirstActivation();
    void focusFirstEntryField();
    bool runWindowKey(int keyCode);

    entrykeys::EntryWindow m_keyTable;
    QHash<QString, std::function<bool()>> m_rules;
    QList<QWidget *> m_entryOrder;
    entrykeys::EntryKeyRouter *m_keys = nullptr;
    ui::FocusGuard *m_focusGuard = nullptr;
    bool m_firstActivationPending = true;
    bool m_revalidating = false;
    bool m_activationQueued = false;
    int m_askingDepth = 0;
    bool m_closeAsked = false;
    bool m_deleteAsked = false;
};

} // namespace vaduru
