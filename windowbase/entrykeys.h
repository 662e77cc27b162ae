#pragma once

// The keys and command items of the entry windows (the three order windows, the offer book
// detail, the client detail and the issue detail), from one table per window: what each key and
// each command-bar item does there. A window binds the table's actions to its own operations and
// routes the key presses of its controls through one EntryKeyRouter, so that every press reaches
// the handler once, wherever the focus is.

#include <QObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ui {
class CommandItem;
} // namespace ui

namespace vaduru::entrykeys {

enum class EntryWindow {
    PrimaryOrder,   // FrmOBRIX110100
    SecondaryOrder, // FrmOBRIX110200
    RepoOrder,      // FrmObrix110000
    OfferDetail,    // FrmObrix120000
    ClientDetail,   // frmOBRIX610001b
    IssueDetail,    // frmOBRIX120001
};

enum class EntryAction {
    None,
    NextField,     // a Tab keystroke
    PreviousField, // a Shift+Tab keystroke
    Unload,        // the window unloads
    Close,         // CerrarVentana
    Refresh,       // FillGrid
    SelectBuy,
    SelectSell,
    SelectCross,
    Accept,
    AcceptCurrentRow, // accept, only when the grid's current row has a first column
    Clear,
    ClearThenIssue, // clear, then the focus to the issue field while it is enabled
};

// Windows key codes the entry windows act on.
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kUp = 38;
inline constexpr int kDown = 40;
inline constexpr int kF5 = 116;
inline constexpr int kF7 = 118;
inline constexpr int kF8 = 119;
inline constexpr int kF9 = 120;
inline constexpr int kF10 = 121;
inline constexpr int kF11 = 122;
inline constexpr int kF12 = 123;

// The tables: the action of a key (ManejoTeclasIngreso) and of a command item's value
// (EjecutarComando) in a window; None for whatever the window does not act on.
EntryAction keyAction(EntryWindow window, int keyCode);
EntryAction commandAction(EntryWindow window, int itemValue);
// The keys that reach an order window itself rather than one of its inputs (its Form_KeyDown):
// Enter and Down move on, Up moves back, F10 accepts, F11 clears and goes to the issue, F12
// closes; the repo order window's own keys are those of its controls; None in the other windows
// and for every other key.
EntryAction windowKeyAction(EntryWindow window, int keyCode);

// The operations of one window, by action; an action left empty does nothing. Refresh and
// AcceptCurrentRow carry the window's own condition inside the operation it binds.
class EntryActions {
public:
    EntryActions &on(EntryAction action, std::function<void()> operation);
    // Runs the action's operation; false when the action has none.
    bool run(EntryAction action) const;

private:
    QList<QPair<EntryAction, std::function<void()>>> m_operations;
};

// Runs the key's action of the window's table; every other key is left alone. Failures go to
// the error routine under the caption.
void ManejoTeclasIngreso(EntryWindow window, int keyCode, const EntryActions &actions, const QString &caption);
void EjecutarComando(EntryWindow window, const ui::CommandItem &item, const EntryActions &actions,
                     const QString &caption);

// Watches the key presses of the window's controls and runs the table's action of each key that
// has one, consuming the press there: it goes no further (not to the field's own handling, nor up
// to the window), so it acts once. Keys without an action go on unchanged, typing included.
// A window whose fields check on leaving moves the focus through the Tab keystroke of
// NextField, which its focus guard turns into a checked move.
class EntryKeyRouter : public QObject {
    Q_OBJECT
public:
    EntryKeyRouter(QWidget *window, EntryWindow table, EntryActions actions);

    // The controls whose key presses go to the handler (the window itself may be one of them).
    void route(const QList<QWidget *> &controls);
    const EntryActions &actions() const { return m_actions; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    EntryWindow m_table;
    EntryActions m_actions;
};

} // namespace vaduru::entrykeys
