// The main window's handling of the exchange's notifications: each code refreshes the loaded
// windows that show its data, follows the trading sessions, or closes the terminal on the
// administrator's order. The listener hands the notifications over one at a time.

#include "mainwindow/FrmOBRIXMenu.h"

#include "core/logging.h"
#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "mainwindow/notification.h"
#include "offers/FrmOBRIX120100.h"
#include "offers/FrmObrix270000.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/grid.h"
#include "platform/base/messagebox.h"
#include "session/frmMercado.h"
#include "windowbase/childwindows.h"

using namespace vaduru;

namespace {
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

void FrmOBRIXMenu::socket_DataArrival(const QByteArray &datagram)
{
    const std::optional<Notification> notification = decodeNotification(datagram);
    if (!notification)
        return;
    try {
        switch (notification->CodigoNotificacion) {
        case 1:
            refreshLoaded(QStringLiteral("FrmOBRIX101000"));
            refreshLoaded(QStringLiteral("FrmOBRIX120100"));
            break;
        case 2: refreshLoaded(QStringLiteral("FrmObrix210000")); break;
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

void FrmOBRIXMenu::reloadKeepingPosition()
{
    QString name;
    if (gTipoMercado == QLatin1String("R"))
        name = loadedWindow(QStringLiteral("FrmObrix130000")) ? QStringLiteral("FrmObrix130000")
                                                              : QStringLiteral("FrmObrix520000");
    else if (gTipoMercado == QLatin1String("O"))
        name = QStringLiteral("FrmObrix270000");
    QWidget *window = loadedWindow(name);
    if (!window)
        return;
    const ui::Grid *grid = listGrid(window);
    const bool hadRow = grid && grid->rowCount() > 0 && !grid->eof();
    const qint64 bookmark = hadRow ? grid->bookmark() : -1;
    const int row = hadRow ? grid->currentRow() : -1;
    refreshLoaded(name);
    // A reload binds new rows, on which the old bookmark may no longer hold: the row at the same
    // place is then the one the user was on.
    ui::Grid *after = listGrid(loadedWindow(name));
    if (after && hadRow && !after->moveToBookmark(bookmark) && row < after->rowCount())
        after->setCurrentRow(row);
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
    if (gTipoMercado == QLatin1String("R")) {
        if (QWidget *offers = loadedWindow(QStringLiteral("FrmObrix130000"))) {
            if (auto *bar = offers->findChild<ui::CommandBar *>(QStringLiteral("SUIComandos")))
                for (const char *key : {"F2", "F4", "F6", "F8", "F12"})
                    if (ui::CommandItem *item = bar->item(QString::fromLatin1(key)))
                        item->setEnabled(true);
            refreshLoaded(QStringLiteral("FrmObrix130000"));
            moveToFirstRow(loadedWindow(QStringLiteral("FrmObrix130000")));
        } else if (loadedWindow(QStringLiteral("FrmObrix520000"))) {
            refreshLoaded(QStringLiteral("FrmObrix520000"));
            moveToFirstRow(loadedWindow(QStringLiteral("FrmObrix520000")));
        }
    } else if (loadedWindow(QStringLiteral("FrmOBRIX101000"))) {
        refreshLoaded(QStringLiteral("FrmOBRIX101000"));
        moveToFirstRow(loadedWindow(QStringLiteral("FrmOBRIX101000")));
    }
    ui::messageBox(text("Se ha realizado el cierre del día"), ui::Buttons::Ok, ui::Icon::Information, text("Atención"));
}

// The rules every session event shares: the own market's event re-reads the sessions, another
// market's only the clock; a digit of no market is no event.
void FrmOBRIXMenu::sessionEvent(int code, int digit)
{
    const bool repo = gTipoMercado == QLatin1String("R");
    const bool ownMarket = repo ? (digit == 3 || digit == 4) : (digit == 1 || digit == 2);
    const bool otherMarket = repo ? (digit == 1 || digit == 2) : (digit == 3 || digit == 4);
    if (otherMarket) {
        HoraServidor();
        return;
    }
    if (!ownMarket)
        return;
    EstadoSesion();
    // The offer administration's F7, F9 and F12 follow the sessions' new states.
    if (auto *administration = qobject_cast<FrmOBRIX120100 *>(loadedWindow(QStringLiteral("FrmOBRIX120100"))))
        administration->AplicarReglaComandos();
    // The agreed-price window's items follow its market's session.
    if (auto *agreed = qobject_cast<FrmObrix270000 *>(loadedWindow(QStringLiteral("FrmObrix270000"))))
        agreed->AplicarEstadoSesion();
    if (code == 12) {
        LoadParametros(gTipoMercado);
        refreshLoaded(QStringLiteral("FrmObrix230000")); // its auctions open with the session
    }
}
