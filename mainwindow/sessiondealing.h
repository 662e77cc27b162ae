#pragma once

// The rules the session start, stop and resume share on the open windows: the keys that follow
// the user's rights and the running session, the agreed-price window's dealing keys, and the
// offer book's transfer panel with its two items.

#include <QString>

namespace vaduru::sessionevents {

// The agreed-price window's keys that the user may run by the window's own rule (a house
// operator's new sale, confirm and reject, and on the secondary market modify and delete too; an
// administrator's modify and delete on the primary market, delete on the secondary); nothing for
// a user who may not deal.
void setAgreedPriceKeys(bool enabled);
// Its market ("p" primary, "s" secondary) is in that state.
bool agreedPriceMarketIn(const char *state);

// The offer book's level is of a market in that state ("1"/"p" primary, "2"/"s" secondary).
bool offerBookMarketIn(const char *state);
// A house operator who may deal sees the transfer panel over a level of a market in that state.
bool offerBookTransferFollows(const char *state);
// The transfer panel and its items "Traslado" and "Limpiar".
void setOfferBookTransfer(bool enabled);
// The keys a session in process gives back on the primary-secondary terminal, at its start and
// at its resume: the board's by the board key rule; with the board, the offer book's transfer for
// the level's market in process, or else the offer administration's; the agreed-price window's
// for its market in process. The offer book is reloaded whatever its panel (Always) or only with
// its panel (WithTransfer); the agreed-price window always.
enum class OfferBookReload { Always, WithTransfer };
void giveDealingBack(OfferBookReload offerBookReload);

// The stopped or finished session's transfer goes: the panel's picker is closed, the panel and
// its items go off, and the offers are reloaded.
void takeOfferBookTransferAway();

// What a stop ("D") or a finish ("C") of the session the digit names takes away.
// The agreed-price window of that market loses its order window (with its pickers and the issue
// detail the secondary window opened) and its dealing keys; it is reloaded whatever its market.
void takeAgreedPriceDealingAway(const char *state, int digit);
// The first of the board's windows: the offer book's transfer over a level of the ended market,
// else the offer administration (its order window of that market closes alone, its keys follow
// the sessions), else the ended market's order window with its pickers.
void takeBoardWindowsDealingAway(const char *state, int digit);
// The repo terminal's: the offer book's transfer for a house operator who may deal, else the
// offer administration (its order window alone, its keys off), else the order window with its
// pickers.
void takeRepoBoardWindowsDealingAway();

} // namespace vaduru::sessionevents
