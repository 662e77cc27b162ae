#pragma once

#include "platform/db/recordset.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QPlainTextEdit;
class QTimer;
class QUdpSocket;
class frmMercado;

namespace vaduru {
class EventBox;
}

namespace ui {
class MenuBar;
class StatusBar;
} // namespace ui

// The main window of a market session: a strip across the top of the screen with the menus by
// the user's rights, the session bars of the market family, the session's event box and the
// status bar with the server's date and clock. It listens to the exchange's notifications on the
// notification port while it is open and hands that port back to the market selection when it
// closes in order.
class FrmOBRIXMenu : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kCaptionInicial = "KAV - Kavora";
    static constexpr const char *kUserSettingsKey = "Software\\VB and VBA Program Settings\\KAV\\FrmOBRIXMenu";

    // selection: the market selection that opened this window and takes the user back.
    explicit FrmOBRIXMenu(frmMercado *selection = nullptr, QWidget *parent = nullptr);
    ~FrmOBRIXMenu() override;

    // Opens the main window for the market just entered in the market selection; the program
    // installs it as the market selection's way into a market session.
    static void openFor(frmMercado *selection);

    void ConfigurarMenu();
    void EstadoSesion();
    void FechaServidor();
    void HoraServidor();
    db::Recordset SelectSesiones();
    db::Recordset SelectHoraServer();
    db::Recordset SelecDiaFeria(const QDate &dia);
    // The first business day on or after the date; an invalid date when none is found within
    // a year (reported).
    QDate DiaHabilDeOperacion(const QDate &dia);

    // The menu's item-click: runs the command of the key; a key without a command does nothing.
    void EjecutarMenu(const QString &key);
    void CerrarVentanas();

    // The tick of the one-minute server clock.
    void Timer1_Timer();

    // Helpers of the menu commands, for the command table.
    // Writes the log line and shows the named window modeless unless it is loaded already.
    void showModelessOnce(const QString &name, const QString &logLine);
    // Writes the log line and shows the named window modal, owned by this window, unless it is
    // loaded already.
    void showModalOnce(const QString &name, const QString &logLine);
    // Shows the named window modeless (not loaded yet) or returns the loaded one; null when the
    // terminal has no such window.
    QWidget *openModeless(const QString &name);

    bool SalidaNormal = false;

    ui::MenuBar *SmartMenuBar = nullptr;
    ui::StatusBar *SmartPrimario = nullptr;
    ui::StatusBar *SmartSecundario = nullptr;
    ui::StatusBar *SmartReportos = nullptr;
    QPlainTextEdit *blog = nullptr;
    ui::StatusBar *SmartStatusBar = nullptr;
    QTimer *Timer1 = nullptr;
    QUdpSocket *socket = nullptr;

    // Tests: how the help is opened (HTML in the help window, a PDF by the desktop's reader);
    // answers whether it opened.
    using HelpOpener = std::function<bool(const QString &file)>;
    static void setHelpOpener(HelpOpener opener);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The menu's commands by item key: adding a command is one line of this table.
    using Command = std::function<void(FrmOBRIXMenu &menu)>;
    static const std::map<QString, Command, std::less<>> &commandTable();

    void buildControls();
    void buildMenu();
    void buildStatusBar();
    void buildSessionBars();
    void Form_Load();
    bool bindNotificationPort();
    void Form_Activate();
    void Form_Resize();
    void Form_Unload();
    void sendMarketExit();
    void savePosition();
    void restorePosition();
    void handBack();
    void realignClock(const QString &horaServidor);
    void showServerTime();
    void showServerDate();

    // Commands that need no later window.
    void abrirTodas();
    void cerrarTodas();
    void actualizarTodas();
    void ayuda();
    void salida();

    // The listener: datagrams from the server wait in order and are handled one at a time,
    // never beneath an open message box or while one is still being handled.
    void socket_DataArrival();
    void handlePending();
    void handleNotification(const QByteArray &datagram);
    void refreshLoaded(const QString &name);
    void reloadKeepingPosition();
    void administratorClose(int code);
    void dayClose();
    void sessionEvent(int code, int digit);

    QPointer<frmMercado> m_selection;
    std::unique_ptr<vaduru::EventBox> m_eventBox;
    QList<QByteArray> m_pending;
    QTimer *m_pendingRetry = nullptr;
    bool m_handling = false;
    bool m_loaded = false;
    bool m_unloaded = false;
};
