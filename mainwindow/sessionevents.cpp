#include "mainwindow/sessionevents.h"

#include "core/vaduru.h"
#include "mainwindow/sessiondealing.h"
#include "mainwindow/sessionwindows.h"
#include "market/boardrights.h"

namespace vaduru::sessionevents {

namespace {

// Either market of the primary-secondary terminal, or the running repo session, in that state.
bool eitherSession(const char *state)
{
    return holds(gEstadoPrimario, state) || (!repoTerminal() && holds(gEstadoSecundario, state));
}

} // namespace

Market marketOf(int digit)
{
    const bool primarySecondary = digit == 1 || digit == 2;
    const bool repo = digit == 3 || digit == 4;
    if (!primarySecondary && !repo)
        return Market::None;
    return repo == repoTerminal() ? Market::Own : Market::Other;
}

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
    return holds(gEstadoPrimario, "A");
}

bool secondaryInProcess()
{
    return holds(gEstadoSecundario, "A");
}

bool mayDeal()
{
    return holds(gAcceso, "C");
}

bool operatorMayDeal()
{
    return holds(gModulo, "O") && mayDeal();
}

bool adminMayDeal()
{
    return holds(gModulo, "M") && mayDeal();
}

void applyBoardKeys()
{
    using namespace sessionwindows;
    for (const boardrights::DealingItem &item : boardrights::kDealingItems)
        setItems(names::board, {item.key}, boardrights::commandAllowed(item.command));
}

void applyOfferAdministrationKeys()
{
    using namespace sessionwindows;
    setItems(names::offerAdministration, {"F7", "F9", "F12"},
             mayDeal() && (primaryInProcess() || secondaryInProcess()));
}

} // namespace vaduru::sessionevents
