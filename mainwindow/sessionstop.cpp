// Codes 14 and 15: a session is stopped and resumed; the stop takes the trading keys and the
// stopped market's order windows away, the resume gives the keys back and reopens nothing.

#include "core/vaduru.h"
#include "mainwindow/sessiondealing.h"
#include "mainwindow/sessionevents.h"
#include "mainwindow/sessionwindows.h"

namespace vaduru::sessionevents {

using namespace sessionwindows;

namespace {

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
        if (loaded(names::offerBook)) {
            if (operatorMayDeal())
                takeOfferBookTransferAway();
        } else if (loaded(names::offerAdministration)) {
            closeOrderWindow(names::repoOrder, Pickers::Alone);
            disableItems(names::offerAdministration, {"F7", "F9", "F12"});
        } else {
            closeOrderWindow(names::repoOrder, Pickers::WithPickers);
        }
    }
    disableItems(names::board, {"F2", "F3", "F4", "F6"});
}

// The agreed-price window of the stopped market loses its order window and its dealing keys;
// of the other market it is only reloaded.
void stopAgreedPrice(bool primaryStopped, bool secondaryStopped)
{
    if (holds(gMercadoConvenido, "p") && primaryStopped) {
        closeOrderWindow(names::primaryOrder, Pickers::WithPickers);
        setAgreedPriceKeys(false);
    } else if (holds(gMercadoConvenido, "s") && secondaryStopped) {
        closeOrderWindow(names::secondaryOrder, Pickers::WithPickersAndIssueDetail);
        setAgreedPriceKeys(false);
    }
    reloadAndPosition(names::agreedPrice);
}

// The agreed-price window stands for the rest; without it, and only with the board, the first of
// the offer book, the offer administration and the stopped market's order window is followed.
// The board's keys follow both sessions' states, so the other market's stay usable.
void primarySecondarySessionStopped(int digit)
{
    const bool primaryStopped = holds(gEstadoPrimario, "D") && digit == 1;
    const bool secondaryStopped = holds(gEstadoSecundario, "D") && digit == 2;
    if (loaded(names::agreedPrice)) {
        stopAgreedPrice(primaryStopped, secondaryStopped);
    } else if (loaded(names::board)) {
        if (loaded(names::offerBook)) {
            if (offerBookTransferFollows("D"))
                takeOfferBookTransferAway();
        } else if (loaded(names::offerAdministration)) {
            // The administration's own order window goes alone; a picker over it stays.
            if (primaryStopped)
                closeOrderWindow(names::primaryOrder, Pickers::Alone);
            else if (secondaryStopped)
                closeOrderWindow(names::secondaryOrder, Pickers::Alone);
            applyOfferAdministrationKeys();
        } else if (primaryStopped) {
            closeOrderWindow(names::primaryOrder, Pickers::WithPickers);
        } else if (secondaryStopped) {
            closeOrderWindow(names::secondaryOrder, Pickers::WithPickers);
        }
    }
    applyBoardKeys();
}

// The repo resume gives the keys back by the rights and the refreshed state; the previous
// offers' transfer is reloaded only for a house operator who may deal.
void repoSessionResumed()
{
    applyRepoBoardKeys();
    if (loaded(names::board)) {
        if (loaded(names::offerBook)) {
            if (operatorMayDeal() && primaryInProcess()) {
                setOfferBookTransfer(true);
                reloadAndPosition(names::offerBook);
            }
        } else {
            applyRepoOfferAdministrationKeys();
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
