#pragma once

// The one answer of a rule that refuses, for the rules of the orders, the offers, the auctions
// and the passwords alike: the message to show, the field that takes the focus, what becomes of
// that field's value and the box the message shows in. A rule that passes answers no refusal
// (std::optional<Refusal> without a value). The rules are plain functions without widgets, so a
// field is named by its control's object name and each window finds it among its own.

#include "platform/base/messagebox.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vaduru {

// What becomes of the refused field's value.
enum class OnRefusal {
    Keep,  // the value stays, and the field takes the focus
    Clear, // the value is emptied where it stands, and the focus stays where it is
};

// Where a refusal sends the focus among its fields: the first of them that can take it, else the
// window's focus sink (FirstEnabled); the one field whatever its state (Only); the field when it
// can take it, else the focus stays where it is (IfEnabled).
enum class FocusRule { FirstEnabled, Only, IfEnabled };

struct Refusal {
    // What the operator is shown. Empty has one meaning wherever a refusal goes: nothing more is
    // to be said (an error routine has reported a failed look-up already, or the rule refuses
    // silently), so no box is shown; the command or the field stops all the same. A rule that
    // passes answers no refusal at all, never one with an empty message.
    QString message = {};
    // What becomes of the field's value.
    OnRefusal field = OnRefusal::Clear;
    // The object names of the fields that may take the focus, the first that can takes it (or,
    // cleared, is emptied where it stands); none: the field whose rule refused, which holds the
    // focus already. A name that matches no control of the window is a fault of the rule, which
    // the window reports rather than passes over.
    QStringList focus = {};
    FocusRule rule = FocusRule::FirstEnabled;
    // The box's title (empty: the program's name) and icon. Most rules leave both so and are shown
    // in the plain box; a rule whose box has a title and an icon of its own says them here.
    QString title = {};
    ui::Icon icon = ui::Icon::None;
};

// The message of a rule's answer, for tests and logs that read answers as texts: empty when it
// passes as when it refuses with nothing to say; the rule's answer itself tells the two apart.
inline QString messageOf(const std::optional<Refusal> &refusal)
{
    return refusal ? refusal->message : QString();
}

} // namespace vaduru
