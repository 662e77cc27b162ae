#pragma once

// The steps the offer administration and the agreed-price window take alike once their rules
// have spoken: reading the list's current row, showing a refusal, asking and sending a
// withdrawal with its reply, and opening the order window of a hand-off.

#include "offers/offercommon.h"

#include <functional>

class QWidget;

namespace ui {
class Grid;
}

namespace vaduru::offeradmin {

// The grid's current row, read by column key.
OfferRow currentOffer(const ui::Grid &grid);

// A refusal's text in an OK box without icon or title of its own (none for a refusal without a
// text); true when nothing refused and the command goes on.
bool goesOn(const std::optional<Refusal> &refusal);

// The Yes/No question (No the default), then enviar_orden and the reply: one event row under the
// origin, and the reply's text shown when the exchange refuses. The record is whole before the
// question, so a reload of the list meanwhile changes nothing sent. A value that does not fit its
// field is refused before anything is asked.
void sendWithdrawal(const Withdrawal &withdrawal, const QString &origin);

// The order window of a hand-off, shown modally with the list as owner; a refusal is shown instead.
// beforeShow: a step on the new window before it shows (the repo window's Tdias).
void openHandOff(const Modification &handOff, QWidget *owner,
                 const std::function<void(QWidget *window)> &beforeShow = {});

} // namespace vaduru::offeradmin
