#pragma once

#include "platform/db/recordset.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class QUdpSocket;

namespace ui {
class FlatButton;
}

// The market selection: the signed-on user chooses the market family to work in, or leaves the
// system. While it is the terminal's active screen it keeps the server's clock and listens on
// the notification port for the administrator's order to close the application. Closing it
// signs the user off unless a market session or the administrator closed it.
class frmMercado : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kCaption = "Kavora";
    static constexpr const char *kOrigen = "KAV - Selección de Mercado";

    explicit frmMercado(QWidget *parent = nullptr);
    ~frmMercado() override;

    // Refreshes the date and time from the server and aligns the clock to its whole minutes.
    void EstadoSesion();
    // The server's date and time: fechaServidor (the date) and horaServidor ("HH:MM:SS").
    db::Recordset SelectHoraServer();
    bool ConecMercado();
    bool gOpenMercado(db::Recordset &recordset, const QString &sql);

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
    QUdpSocket *socket = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void Form_Unload();
    void Timer1_Timer();
    void ButtonMac1_Click();
    void ButtonMac2_Click();
    void ButtonMac3_Click();
    void socket_DataArrival();
    void handleDatagram(const QByteArray &datagram);
    void entrarMercado(const QString &tipoMercado, const QString &nombre);
    void showServerTime();

    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_readingDatagrams = false;
};

namespace vaduru {
// Opens the main window of the market session chosen in the market selection, through the
// opener the program installs (the main window lives in a library above this one).
void openMarketSession(frmMercado *selection);
using MarketSessionOpener = std::function<void(frmMercado *selection)>;
void setMarketSessionOpener(MarketSessionOpener opener);
} // namespace vaduru
