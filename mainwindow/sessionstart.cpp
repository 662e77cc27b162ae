// Code 12: a session has started; the trading keys of the open windows come on and their lists
// are reloaded.

#include "core/vaduru.h"
#include "mainwindow/sessiondealing.h"
#include "mainwindow/sessionevents.h"
#include "mainwindow/sessionwindows.h"

namespace vaduru::sessionevents {

using namespace sessionwindows;

namespace {

// The repo session in process: the board is reloaded; the offer book and the offer
// administration follow only with the board, the administration only without the book.
void repoSessionStarted()
{
    applyBoardKeys();
    reloadAndPosition(names::board);
    if (loaded(names::board)) {
        if (loaded(names::offerBook)) {
            // A user who may not transfer keeps the offers he sees; only the list is put on top.
            if (operatorMayDeal()) {
                setOfferBookTransfer(true);
                reload(names::offerBook);
            }
            position(names::offerBook);
        } else {
            applyOfferAdministrationKeys();
        }
    }
    // With both previous-offer windows open only the transfer follows the session.
    if (loaded(names::previousTransfer)) {
        if (operatorMayDeal())
            enableItems(names::previousTransfer, {"F10", "F11", "F12"});
        reloadAndPosition(names::previousTransfer);
    } else if (loaded(names::previousOffers)) {
        if (gModulo == QLatin1String("O"))
            enableItems(names::previousOffers, {"F2", "F4", "F6", "F8", "F12"});
        reloadAndPosition(names::previousOffers);
    }
}

} // namespace

void sessionStarted(int /*digit*/)
{
    if (repoTerminal()) {
        repoSessionStarted();
    } else {
        // The board keeps its rows: only its keys change.
        giveDealingBack(OfferBookReload::Always);
    }
    reloadAndPosition(names::auctionOffers);
    reloadAndPosition(names::auctions);
}

} // namespace vaduru::sessionevents
