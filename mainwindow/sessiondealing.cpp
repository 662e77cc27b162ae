/*
 * Takes dealing away from the open windows when a market session reaches a given state, and gives
 * it back in state "A". Taking away means closing order windows, disabling menu items or the
 * transfer panel, and reloading lists. The decisions compare the state passed in with the global
 * market and session states, so the result depends on what those globals hold at the time of the
 * call. A digit, where one is passed, selects the market: 1 is primary, 2 is secondary.
 */
#include "mainwindow/sessiondealing.h"

#include "core/codes.h"
#include "core/vaduru.h"
#include "mainwindow/sessionevents.h"
#include "mainwindow/sessionwindows.h"
#include "offers/agreedpricerules.h"

namespace vaduru::sessionevents {

using namespace sessionwindows;

void setAgreedPriceKeys(bool enabled)
{
    if (!is(gMercadoConvenido, "p") && !is(gMercadoConvenido, "s"))
        return;
    const offeradmin::AdminSession session = offeradmin::AdminSession::current();
    for (agreedprice::Command command : agreedprice::kItems) {
        // Commands this session may not run are skipped in both directions, so enabling never
        // switches on a forbidden key.
        if (!agreedprice::mayRun(command, session))
            continue;
        const QByteArray key = agreedprice::itemKey(command).toLatin1();
        setItems(names::agreedPrice, {key.constData()}, enabled);
    }
}

bool agreedPriceMarketIn(const char *state)
{
    return (is(gMercadoConvenido, "p") && is(gEstadoPrimario, state)) ||
           (is(gMercadoConvenido, "s") && is(gEstadoSecundario, state));
}

bool offerBookMarketIn(const char *state)
{
    return (is(gEstadoPrimario, state) && offerBookIsPrimary()) ||
           (is(gEstadoSecundario, state) && offerBookIsSecondary());
}

bool offerBookTransferFollows(const char *state)
{
    return operatorMayDeal() && transferPanelVisible() && offerBookMarketIn(state);
}

void setOfferBookTransfer(bool enabled)
{
    setTransferPanelEnabled(enabled);
    setItems(names::offerBook, {"Traslado", "Limpiar"}, enabled);
}

void takeOfferBookTransferAway()
{
    closeOfferBookPicker();
    setOfferBookTransfer(false);
    reloadAndPosition(names::offerBook);
}

namespace {

// The digit names the market and that market's session is in the state.
bool primaryEnded(const char *state, int digit)
{
    return digit == 1 && is(gEstadoPrimario, state);
}

bool secondaryEnded(const char *state, int digit)
{
    return digit == 2 && is(gEstadoSecundario, state);
}

} // namespace

// The order window closes only if the agreed-price market, the digit and the session state all
// match. With market "p" and digit 2 nothing is closed or disabled, but the list is still
// reloaded.
void takeAgreedPriceDealingAway(const char *state, int digit)
{
    if (is(gMercadoConvenido, "p") && primaryEnded(state, digit)) {
        closeOrderWindow(names::primaryOrder, Pickers::WithPickers);
        setAgreedPriceKeys(false);
    } else if (is(gMercadoConvenido, "s") && secondaryEnded(state, digit)) {
        closeOrderWindow(names::secondaryOrder, Pickers::WithPickersAndIssueDetail);
        setAgreedPriceKeys(false);
    }
    reloadAndPosition(names::agreedPrice);
}

// The first loaded window decides, and the later branches are not tried. With the offer book
// loaded, the digit plays no part and no order window is closed here, even if the transfer does
// not follow the state.
void takeBoardWindowsDealingAway(const char *state, int digit)
{
    if (loaded(names::offerBook)) {
        if (offerBookTransferFollows(state))
            takeOfferBookTransferAway();
    } else if (loaded(names::offerAdministration)) {
        // The administration's own order window goes alone; a picker over it stays.
        if (primaryEnded(state, digit))
            closeOrderWindow(names::primaryOrder, Pickers::Alone);
        else if (secondaryEnded(state, digit))
            closeOrderWindow(names::secondaryOrder, Pickers::Alone);
        applyOfferAdministrationKeys();
    } else if (primaryEnded(state, digit)) {
        closeOrderWindow(names::primaryOrder, Pickers::WithPickers);
    } else if (secondaryEnded(state, digit)) {
        closeOrderWindow(names::secondaryOrder, Pickers::WithPickers);
    }
}

// Repo dealing has no state or digit to compare: with the offer book loaded, only the operator's
// right to deal counts.
void takeRepoBoardWindowsDealingAway()
{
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

void giveDealingBack(OfferBookReload offerBookReload)
{
    applyBoardKeys();
    if (loaded(names::board)) {
        if (loaded(names::offerBook)) {
            // Kept in a variable because it decides both the transfer and the reload; a book that
            // does not follow is reloaded only when the caller asks for Always.
            const bool follows = offerBookTransferFollows("A");
            if (follows)
                setOfferBookTransfer(true);
            if (follows || offerBookReload == OfferBookReload::Always)
                reloadAndPosition(names::offerBook);
        } else {
            applyOfferAdministrationKeys();
        }
    }
    // Checked apart from the board, so the agreed-price window is refreshed even when the board is
    // not loaded.
    if (loaded(names::agreedPrice)) {
        if (agreedPriceMarketIn("A"))
            setAgreedPriceKeys(true);
        reloadAndPosition(names::agreedPrice);
    }
}

} // namespace vaduru::sessionevents
