// The main window's handling of the exchange's notifications: each code refreshes the loaded
// windows that show its data, follows the trading sessions, or closes the terminal on the
// administrator's order. The listener hands the notifications over one at a time.

#include "mainwindow/FrmOBRIXMenu.h"

#include "core/logging.h"
#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "mainwindow/notification.h"
#include "mainwindow/sessionevents.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/grid.h"
#include "platform/base/messagebox.h"
#include "session/frmMercado.h"
#include "windowbase/childwindows.h"
#include "windowbase/windownames.h"

using namespace vaduru;

void FrmOBRIXMenu::socket_DataArrival(const QByteArray &datagram)
{
    const std::optional<Notification> notification = decodeNotification(datagram);
    if (!notification)
        return;
    try {
        switch (notification->CodigoNotificacion) {
        case 1:
            refreshLoaded(QString::fromLatin1(names::board));
            refreshLoaded(QString::fromLatin1(names::offerAdministration));
            break;
        case 2: refreshLoaded(QString::fromLatin1(names::auctionOffers)); break;
        case 5: LoadParametros(gTipoMercado); break;
        case 7: reloadKeepingPosition(); break;
        case 8:
            if (gModulo == QLatin1String("O"))
                administratorClose(8);
            break;
        case 9: administratorClose(9); break;
        case 12:
        case 13:
        case 14:
        case 15:
        case 16: sessionEvent(notification->CodigoNotificacion, notification->DigitoSesion); break;
        case 17: dayClose(); break;
        default: break;
        }
    } catch (const std::exception &failure) {
        reportFailure(windowTitle(), failure);
    }
}

namespace {

ui::Grid *listGrid(QWidget *window)
{
    return window ? window->findChild<ui::Grid *>(QStringLiteral("GEXConsulta")) : nullptr;
}

void moveToFirstRow(QWidget *window)
{
    if (ui::Grid *grid = listGrid(window))
        grid->moveFirst();
}

} // namespace

// The list keeps the row the operator is on itself, found again by its keys after the reload.
void FrmOBRIXMenu::reloadKeepingPosition()
{
    QString name;
    if (repoTerminal()) {
        name = QString::fromLatin1(names::previousOffers);
        if (!loadedWindow(name))
            name = QString::fromLatin1(names::previousTransfer);
    } else if (primarySecondaryTerminal()) {
        name = QString::fromLatin1(names::agreedPrice);
    }
    if (loadedWindow(name))
        refreshLoaded(name);
}

void FrmOBRIXMenu::administratorClose(int code)
{
    SalidaNormal = false;
    const QString reason = code == 8 ? QStringLiteral("El Usuario ha sido bloqueado por el Administrador")
                                     : QStringLiteral("La Aplicacion se cerrara por el Administrador");
    WriteLogEvento(1450, windowTitle(), reason, QString());
    ui::messageBox(reason + QStringLiteral(" ..."), ui::Buttons::Ok);
    CerrarVentanas();
    close();
    if (m_selection)
        m_selection->close();
}

void FrmOBRIXMenu::dayClose()
{
    EstadoSesion();
    const QString previousOffers = QString::fromLatin1(names::previousOffers);
    const QString previousTransfer = QString::fromLatin1(names::previousTransfer);
    const QString board = QString::fromLatin1(names::board);
    if (repoTerminal()) {
        if (QWidget *offers = loadedWindow(previousOffers)) {
            if (auto *bar = offers->findChild<ui::CommandBar *>(QStringLiteral("SUIComandos")))
                for (const char *key : {"F2", "F4", "F6", "F8", "F12"})
                    if (ui::CommandItem *item = bar->item(QString::fromLatin1(key)))
                        item->setEnabled(true);
            refreshLoaded(previousOffers);
            moveToFirstRow(loadedWindow(previousOffers));
        } else if (loadedWindow(previousTransfer)) {
            refreshLoaded(previousTransfer);
            moveToFirstRow(loadedWindow(previousTransfer));
        }
    } else if (loadedWindow(board)) {
        refreshLoaded(board);
        moveToFirstRow(loadedWindow(board));
    }
    ui::messageBox(QStringLiteral("Se ha realizado el cierre del día"), ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("Atención"));
}

// The rules every session event shares: another market's event refreshes the clock, the own
// market's the sessions (and, at a start, the parameters); the own market's windows follow only
// when the refreshed state shows what the event announces, and the message comes last. A digit of
// no market is no event. A window step that fails ends the handling before the message.
void FrmOBRIXMenu::sessionEvent(int code, int digit)
{
    const sessionevents::Market market = sessionevents::marketOf(digit);
    if (market == sessionevents::Market::None)
        return;
    if (market == sessionevents::Market::Other) {
        HoraServidor();
    } else {
        EstadoSesion();
        if (code == 12)
            LoadParametros(gTipoMercado);
        if (code != 16) {
            if (!sessionevents::stateHolds(code))
                return;
            sessionevents::updateWindows(code, digit);
        }
    }
    ui::messageBox(sessionevents::message(code, digit), ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("Atención"));
}
