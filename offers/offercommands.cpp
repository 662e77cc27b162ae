/*
 * Connects the offer administration's rules to the user, the messaging and the order windows. A
 * row is read from the grid, the rules turn it into a Withdrawal or Modification, and the
 * functions here show its refusal or carry it out.
 */
#include "offers/offercommands.h"

#include "core/messaging.h"
#include "core/replyhandling.h"
#include "platform/base/messagebox.h"
#include "platform/ui/grid.h"
#include "windowbase/childwindows.h"

namespace vaduru::offeradmin {

OfferRow currentOffer(const ui::Grid &grid)
{
    // A key the grid lacks reads as an empty QVariant, so lists with different columns can share
    // this reader.
    return OfferRow([&grid](const QString &key) { return grid.hasColumn(key) ? grid.value(key) : QVariant(); });
}

bool goesOn(const std::optional<Refusal> &refusal)
{
    // A refusal without a message still stops the command, only silently.
    if (refusal && !refusal->message.isEmpty())
        ui::messageBox(refusal->message, ui::Buttons::Ok);
    return !refusal;
}

void sendWithdrawal(const Withdrawal &withdrawal, const QString &origin)
{
    // Checked before the question, so the user is not asked to confirm a record that will not be
    // sent.
    if (!withdrawal.overlongField.isEmpty()) {
        ui::messageBox(overlongValueText(withdrawal.overlongField), ui::Buttons::Ok);
        return;
    }
    if (ui::messageBox(withdrawal.question, ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("KAV"), 2) !=
        ui::Answer::Yes)
        return;
    const auto reply =
        callMessaging(origin, [&withdrawal] { return enviar_orden(withdrawal.record, gIpServidor, gPuerto1, 1); });
    // Without a reply there is nothing to interpret, and handleReply is skipped.
    if (reply)
        handleReply(*reply, origin, withdrawal.action, withdrawal.reference);
}

void openHandOff(const Modification &handOff, QWidget *owner, const std::function<void(QWidget *window)> &beforeShow)
{
    if (handOff.refusal) {
        if (!handOff.refusal->message.isEmpty())
            ui::messageBox(handOff.refusal->message, ui::Buttons::Ok);
        return;
    }
    // No refusal and no window means there is nothing to open, and the command ends without a
    // message.
    if (handOff.window == OrderWindow::None)
        return;
    const QString name = QString::fromLatin1(orderWindowName(handOff.window));
    if (beforeShow)
        openChildWindow(name, owner, beforeShow);
    else
        openChildWindow(name, owner);
}

} // namespace vaduru::offeradmin
