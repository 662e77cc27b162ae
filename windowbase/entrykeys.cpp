/*
 * Turns the keys and command bar items of the entry windows into actions, and runs the operation a
 * window has bound to each action. The choice depends only on the window kind and the key code or
 * item value; the bindings are held apart, in EntryActions. A key press on a routed control passes
 * from the event filter through keyAction to ManejoTeclasIngreso, and a bar item goes through
 * EjecutarComando and commandAction. Both run the bound operation inside trapped, with the
 * window's caption.
 */
#include "windowbase/entrykeys.h"

#include "core/trap.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"

#include <QKeyEvent>

namespace vaduru::entrykeys {

namespace {

using A = EntryAction;
using W = EntryWindow;

// Enter moves on in every entry window; Down and Up only where the window moves by them.
EntryAction movement(W window, int keyCode)
{
    const bool arrows = window == W::SecondaryOrder || window == W::RepoOrder || window == W::OfferDetail;
    if (keyCode == kEnter)
        return A::NextField;
    if (keyCode == kDown && arrows)
        return A::NextField;
    if (keyCode == kUp && arrows)
        return A::PreviousField;
    return A::None;
}

EntryAction functionKey(W window, int keyCode)
{
    switch (keyCode) {
    case kF5: return window == W::OfferDetail ? A::Refresh : A::None;
    case kF7: return window == W::RepoOrder ? A::SelectBuy : A::None;
    case kF8: return window == W::RepoOrder ? A::SelectSell : A::None;
    case kF9: return window == W::RepoOrder ? A::SelectCross : A::None;
    case kF10: return A::Accept;
    case kF11:
        if (window == W::ClientDetail)
            return A::None;
        return window == W::SecondaryOrder ? A::ClearThenIssue : A::Clear;
    case kF12: return window == W::OfferDetail || window == W::ClientDetail ? A::None : A::Close;
    default: return A::None;
    }
}

} // namespace

// Escape gives Unload in every window, before the tables are asked. A key that neither table maps
// gives None, on which the event filter leaves the key to the control.
EntryAction keyAction(EntryWindow window, int keyCode)
{
    if (keyCode == kEscape)
        return A::Unload;
    const EntryAction move = movement(window, keyCode);
    return move != A::None ? move : functionKey(window, keyCode);
}

EntryAction commandAction(EntryWindow window, int itemValue)
{
    if (window == W::ClientDetail)
        return A::None; // its buttons are its commands
    const bool offerDetail = window == W::OfferDetail;
    switch (itemValue) {
    case 1: return offerDetail ? A::AcceptCurrentRow : A::Accept;
    case 2: return A::Clear;
    case 3:
        if (offerDetail)
            return A::None;
        // The same item ends differently by window: value 3 gives Close in the primary order but
        // Unload in the repo order.
        return window == W::PrimaryOrder || window == W::SecondaryOrder ? A::Close : A::Unload;
    case 9: return offerDetail ? A::Unload : A::None;
    default: return A::None;
    }
}

// Its answers differ from keyAction's for the same window: in the primary order Down gives
// NextField here and None there, F11 gives ClearThenIssue instead of Clear, and Escape gives None.
EntryAction windowKeyAction(EntryWindow window, int keyCode)
{
    if (window == W::RepoOrder)
        return keyAction(window, keyCode); // its own key-down calls the handler of its controls
    if (window != W::PrimaryOrder && window != W::SecondaryOrder)
        return A::None;
    switch (keyCode) {
    case kEnter:
    case kDown: return A::NextField;
    case kUp: return A::PreviousField;
    case kF10: return A::Accept;
    case kF11: return A::ClearThenIssue;
    case kF12: return A::Close;
    default: return A::None;
    }
}

EntryActions &EntryActions::on(EntryAction action, std::function<void()> operation)
{
    // A second binding of an action does not replace the first, since run stops at the earliest
    // one that has an operation.
    m_operations.append({action, std::move(operation)});
    return *this;
}

bool EntryActions::run(EntryAction action) const
{
    for (const auto &[bound, operation] : m_operations) {
        // An empty operation is passed over, as calling an empty std::function throws; a later
        // binding of the same action can still run.
        if (bound == action && operation) {
            operation();
            return true;
        }
    }
    return false;
}

void ManejoTeclasIngreso(EntryWindow window, int keyCode, const EntryActions &actions, const QString &caption)
{
    const EntryAction action = keyAction(window, keyCode);
    if (action != A::None)
        trapped(caption, [&] { actions.run(action); });
}

void EjecutarComando(EntryWindow window, const ui::CommandItem &item, const EntryActions &actions,
                     const QString &caption)
{
    const EntryAction action = commandAction(window, item.value());
    if (action != A::None)
        trapped(caption, [&] { actions.run(action); });
}

// As a child of the window, the router is deleted along with it.
EntryKeyRouter::EntryKeyRouter(QWidget *window, EntryWindow table, EntryActions actions)
    : QObject(window)
    , m_window(window)
    , m_table(table)
    , m_actions(std::move(actions))
{
}

void EntryKeyRouter::route(const QList<QWidget *> &controls)
{
    for (QWidget *control : controls)
        if (control)
            control->installEventFilter(this);
}

bool EntryKeyRouter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_window)
        return QObject::eventFilter(watched, event);
    const int keyCode = ui::virtualKeyCode(static_cast<QKeyEvent *>(event));
    // Shift+Tab and the like are the focus chain's own; the table speaks of plain keys only.
    if (keyCode == 0 || keyAction(m_table, keyCode) == EntryAction::None)
        return QObject::eventFilter(watched, event);
    ManejoTeclasIngreso(m_table, keyCode, m_actions, m_window->windowTitle());
    // The key is consumed even when nothing is bound to its action, so the control never receives
    // a key that keyAction maps.
    return true;
}

} // namespace vaduru::entrykeys
