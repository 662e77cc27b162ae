#pragma once

#include <QPoint>

#include <optional>

#include "platform/db/recordset.h"
#include "windowbase/windowbase.h"
#include "windowbase/windownames.h"

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;
class QUdpSocket;

namespace vaduru {
class NotificationListener;
}

namespace ui {
class FlatButton;
}

// The market selection: the signed-on user chooses the market family to work in, or leaves the
// system. While it is the terminal's active screen it keeps the server's clock and listens on
// the notification port for the administrator's order to close the application. Closing it
// signs the user off unless a market session or the administrator closed it.
class frmMercado : public vaduru::WindowBase<QWidget> {
    Q_OBJECT

public:
    static constexpr const char *kName = vaduru::names::marketSelection;
    static constexpr const char *kCaption = "Kavora";
    // The window of a market session, opened by name: it lives in a library above this one.
    static constexpr const char *kMarketSessionWindow = vaduru::names::mainWindow;
    static constexpr const char *kLogSource = "KAV - Selección de Mercado";

    explicit frmMercado(QWidget *parent = nullptr);

    // Refreshes the date and time from the server and aligns the clock to its whole minutes.
    void EstadoSesion();
    // The server's date and time: fechaServidor (the date) and horaServidor ("HH:MM:SS").
    db::Recordset SelectHoraServer();

    // The notification port is held by one window at a time: the main window takes it at its
    // load and hands it back here when it closes in order.
    bool bindNotificationPort();
    void closeNotificationPort();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblFecha = nullptr;
    QLabel *lblHora = nullptr;
    ui::FlatButton *ButtonMac1 = nullptr;
    ui::FlatButton *ButtonMac2 = nullptr;
    ui::FlatButton *ButtonMac3 = nullptr;
    QUdpSocket *socket = nullptr; // the listener's
    QTimer *Timer1 = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    void buildControls();
    void Timer1_Timer();
    void ButtonMac1_Click();
    void ButtonMac2_Click();
    void ButtonMac3_Click();
    void socket_DataArrival(const QByteArray &datagram);
    void enterMarket(const QString &marketType, const QString &marketName);
    void showServerTime();

    vaduru::NotificationListener *m_listener = nullptr;
    // Where the window stood when a market session hid it: it comes back there, not where a
    // window manager would place a new window.
    std::optional<QPoint> m_shownAt;
};
