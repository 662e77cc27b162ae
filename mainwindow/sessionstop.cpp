// Codes 14 and 15: a session is stopped and resumed; the stop takes the trading keys and the
// stopped market's order windows away, the resume gives the keys back and reopens nothing.

#include "core/vaduru.h"
#include "mainwindow/sessiondealing.h"
#include "mainwindow/sessionevents.h"
#include "mainwindow/sessionwindows.h"

namespace vaduru::sessionevents {

using namespace sessionwindows;

namespace {

constexpr const char *kStopped = "D";

// The repo stop takes the keys away whatever the refreshed state. The previous offers' transfer
// stands for the rest; without it, and only with the board, the first loaded of the offer book,
// the offer administration and the order window is followed. The board's keys go last.
void repoSessionStopped()
{
    if (loaded(names::previousTransfer)) {
        if (operatorMayDeal()) {
            disableItems(names::previousTransfer, {"F10", "F11", "F12"});
            reloadAndPosition(names::previousTransfer);
        }
    } else if (loaded(names::board)) {
        takeRepoBoardWindowsDealingAway();
    }
    takeBoardKeysAway();
}

// The agreed-price window stands for the rest; without it, and only with the board, the first of
// the offer book, the offer administration and the stopped market's order window is followed.
// The board's keys follow both sessions' states, so the other market's stay usable.
void primarySecondarySessionStopped(int digit)
{
    if (loaded(names::agreedPrice))
        takeAgreedPriceDealingAway(kStopped, digit);
    else if (loaded(names::board))
        takeBoardWindowsDealingAway(kStopped, digit);
    applyBoardKeys();
}

// The repo resume gives the keys back by the rights and the refreshed state; the previous
// offers' transfer is reloaded only for a house operator who may deal.
void repoSessionResumed()
{
    applyBoardKeys();
    if (loaded(names::board)) {
        if (loaded(names::offerBook)) {
            if (operatorMayDeal() && primaryInProcess()) {
                setOfferBookTransfer(true);
                reloadAndPosition(names::offerBook);
            }
        } else {
            applyOfferAdministrationKeys();
        }
    }
    if (loaded(names::previousTransfer) && operatorMayDeal() && primaryInProcess()) {
        enableItems(names::previousTransfer, {"F10", "F11", "F12"});
        reloadAndPosition(names::previousTransfer);
    }
}

} // namespace

void sessionStopped(int digit)
{
    if (repoTerminal())
        repoSessionStopped();
    else
        primarySecondarySessionStopped(digit);
}

void sessionResumed(int /*digit*/)
{
    if (repoTerminal())
        repoSessionResumed();
    else
        giveDealingBack(OfferBookReload::WithTransfer);
}

} // namespace vaduru::sessionevents
