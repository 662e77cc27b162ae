// Code 13: a session has finished; the means to deal in it go away before the user is told.
//
// Each family's windows form one chain: the first of its windows that is loaded takes the
// update, and the windows after it are not looked at. The order windows of the finished market
// close with the pickers over them, except the one opened from the offer administration, which
// closes alone.

#include "mainwindow/sessionevents.h"
#include "mainwindow/sessionwindows.h"

#include "core/vaduru.h"

namespace vaduru::sessionevents {

namespace {

using namespace sessionwindows;

bool primaryFinished()
{
    return gEstadoPrimario == QLatin1String("C");
}

bool secondaryFinished()
{
    return gEstadoSecundario == QLatin1String("C");
}

void disableRepoBoard()
{
    disableItems(names::board, {"F2", "F3", "F4", "F6"});
}

// The offer book's transfer panel and its commands go out of use, with the picker it may show.
void closeOfferBookTransfer()
{
    closeOfferBookPicker();
    setTransferPanelEnabled(false);
    disableItems(names::offerBook, {"Traslado", "Limpiar"});
    reloadAndPosition(names::offerBook);
}

void repoFinished()
{
    if (loaded(names::previousTransfer)) {
        if (operatorMayDeal())
            disableItems(names::previousTransfer, {"F10", "F11", "F12"});
        reloadAndPosition(names::previousTransfer);
        disableRepoBoard();
    } else if (loaded(names::previousOffers)) {
        closeOrderWindow(names::repoOrder, Pickers::WithPickers);
        // Whatever the user's rights: no previous offer is written in a finished session.
        disableItems(names::previousOffers, {"F2", "F4", "F6", "F8", "F12"});
        reloadAndPosition(names::previousOffers);
        disableRepoBoard();
    } else if (loaded(names::board)) {
        if (loaded(names::offerBook)) {
            if (operatorMayDeal())
                closeOfferBookTransfer();
        } else if (loaded(names::offerAdministration)) {
            closeOrderWindow(names::repoOrder, Pickers::Alone);
            disableItems(names::offerAdministration, {"F7", "F9", "F12"});
        } else {
            closeOrderWindow(names::repoOrder, Pickers::WithPickers);
        }
        disableRepoBoard();
    }
}

// The agreed-price window's order window and keys, for the market it was opened for.
void agreedPriceFinished(int digit)
{
    if (gMercadoConvenido == QLatin1String("p") && primaryFinished() && digit == 1) {
        closeOrderWindow(names::primaryOrder, Pickers::WithPickers);
        if (operatorMayDeal())
            disableItems(names::agreedPrice, {"F2", "F8", "F11"});
        else if (adminMayDeal())
            disableItems(names::agreedPrice, {"F3", "F4", "F6"});
    } else if (gMercadoConvenido == QLatin1String("s") && secondaryFinished() && digit == 2) {
        closeOrderWindow(names::secondaryOrder, Pickers::WithPickersAndIssueDetail);
        if (operatorMayDeal())
            disableItems(names::agreedPrice, {"F2", "F3", "F4", "F6", "F8", "F11"});
        else if (adminMayDeal())
            disableItems(names::agreedPrice, {"F4", "F6"});
    }
    reloadAndPosition(names::agreedPrice);
    if (loaded(names::board)) {
        applyBoardKeys();
        reloadAndPosition(names::board);
    }
}

bool offerBookOfAFinishedMarket()
{
    return (primaryFinished() && offerBookIsPrimary()) || (secondaryFinished() && offerBookIsSecondary());
}

// The board's windows: the offer book, else the offer administration, else the order window of
// the finished market; then the board itself.
void boardFinished(int digit)
{
    if (loaded(names::offerBook)) {
        if (operatorMayDeal() && transferPanelVisible() && offerBookOfAFinishedMarket())
            closeOfferBookTransfer();
    } else if (loaded(names::offerAdministration)) {
        if (primaryFinished() && digit == 1)
            closeOrderWindow(names::primaryOrder, Pickers::Alone);
        else if (secondaryFinished() && digit == 2)
            closeOrderWindow(names::secondaryOrder, Pickers::Alone);
        applyOfferAdministrationKeys();
    } else if (primaryFinished() && digit == 1) {
        closeOrderWindow(names::primaryOrder, Pickers::WithPickers);
    } else if (secondaryFinished() && digit == 2) {
        closeOrderWindow(names::secondaryOrder, Pickers::WithPickers);
    }
    applyBoardKeys();
    reloadAndPosition(names::board);
}

void primarySecondaryFinished(int digit)
{
    if (loaded(names::agreedPrice))
        agreedPriceFinished(digit);
    else if (loaded(names::board))
        boardFinished(digit);
}

} // namespace

void sessionFinished(int digit)
{
    if (gTipoMercado == QLatin1String("R"))
        repoFinished();
    else
        primarySecondaryFinished(digit);
}

} // namespace vaduru::sessionevents
