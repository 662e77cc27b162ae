/*
 * Reads a notification by its code and the digit of its session, and answers whose market it is,
 * what the user is told, whether the states bear it out and which handler updates the windows. The
 * answers rest on shared globals such as gEstadoPrimario, gEstadoSecundario, gAcceso and gModulo,
 * read afresh at each call, so the states have to be refreshed before stateHolds or updateWindows
 * runs. The key rules further down serve those handlers.
 */
#include "mainwindow/sessionevents.h"

#include "core/codes.h"
#include "core/vaduru.h"
#include "mainwindow/sessiondealing.h"
#include "mainwindow/sessionwindows.h"
#include "market/boardrights.h"
#include "offers/offeradminrules.h"

namespace vaduru::sessionevents {

namespace {

// Either market of the primary-secondary terminal, or the running repo session, in that state.
bool eitherSession(const char *state)
{
    // The repo terminal keeps its running session's state in gEstadoPrimario, so gEstadoSecundario
    // is left out there. Elsewhere one matching market is enough, whichever digit the event
    // carried.
    return is(gEstadoPrimario, state) || (!repoTerminal() && is(gEstadoSecundario, state));
}

} // namespace

Market marketOf(int digit)
{
    const bool primarySecondary = digit == 1 || digit == 2;
    const bool repo = digit == 3 || digit == 4;
    if (!primarySecondary && !repo)
        return Market::None;
    // Own when digit and terminal are of the same family: digit 3 on the repo terminal compares
    // true with true, digit 1 on the primary-secondary terminal false with false. Digit 1 on the
    // repo terminal gives Other.
    return repo == repoTerminal() ? Market::Own : Market::Other;
}

// An unknown code gives an empty text. Code 16 with digit 3 reads "La duración de la primera
// sesión de negociación del mercado de reporto ha sido cambiada".
QString message(int code, int digit)
{
    const bool repo = digit == 3 || digit == 4;
    const char *words = "";
    switch (code) {
    case 12: words = "ha sido inicializada"; break;
    case 13: words = "ha finalizado"; break;
    case 14: words = "ha sido detenida"; break;
    case 15: words = "ha sido reanudada"; break;
    case 16: words = "ha sido cambiada"; break;
    default: return {};
    }
    const QString event = QString::fromUtf8(words);
    if (repo) {
        const QString prefix = QString::fromUtf8(code == 16 ? "La duración de la " : "La ");
        const QString ordinal = QString::fromUtf8(digit == 3 ? "primera " : "segunda ");
        return prefix + ordinal + QString::fromUtf8("sesión de negociación del mercado de reporto ") + event;
    }
    const QString prefix =
        QString::fromUtf8(code == 16 ? "La duración de la sesión de negociación " : "La sesión de negociación ");
    const QString market = QString::fromUtf8(digit == 1 ? "del mercado primario " : "del mercado secundario ");
    return prefix + market + event;
}

bool stateHolds(int code)
{
    switch (code) {
    case 12:
    case 15: return eitherSession("A");
    case 13: return eitherSession("C");
    case 14: return eitherSession("D");
    default: return true;
    }
}

void updateWindows(int code, int digit)
{
    switch (code) {
    case 12: sessionStarted(digit); break;
    case 13: sessionFinished(digit); break;
    case 14: sessionStopped(digit); break;
    case 15: sessionResumed(digit); break;
    default: break;
    }
}

bool primaryInProcess()
{
    return is(gEstadoPrimario, "A");
}

bool secondaryInProcess()
{
    return is(gEstadoSecundario, "A");
}

bool mayDeal()
{
    return is(gAcceso, "C");
}

bool operatorMayDeal()
{
    return is(gModulo, "O") && mayDeal();
}

bool adminMayDeal()
{
    return is(gModulo, "M") && mayDeal();
}

void applyBoardKeys()
{
    using namespace sessionwindows;
    for (const boardrights::DealingItem &item : boardrights::kDealingItems)
        setItems(names::board, {item.key}, boardrights::commandAllowed(item.command));
}

void takeBoardKeysAway()
{
    using namespace sessionwindows;
    for (const boardrights::DealingItem &item : boardrights::kDealingItems)
        disableItems(names::board, {item.key});
}

void applyOfferAdministrationKeys()
{
    using namespace sessionwindows;
    // Read once, so that the three keys follow the same state of rights and sessions.
    const offeradmin::CommandRights rights = offeradmin::commandRights(offeradmin::AdminSession::current());
    setItems(names::offerAdministration, {"F7"}, rights.modify);
    setItems(names::offerAdministration, {"F9", "F12"}, rights.withdraw);
}

} // namespace vaduru::sessionevents
