#pragma once

#include "platform/db/recordset.h"
#include "windowbase/windowbase.h"
#include "windowbase/windownames.h"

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
class NotificationListener;
} // namespace vaduru

namespace ui {
class MenuBar;
class StatusBar;
} // namespace ui

// The main window of a market session: a strip across the top of the screen with the menus by
// the user's rights, the session bars of the market family, the session's event box and the
// status bar with the server's date and clock. It listens to the exchange's notifications on the
// notification port while it is open and hands that port back to the market selection when it
// closes in order.
//
// Its code lies in four files: the window with its commands (FrmOBRIXMenu.cpp), its controls, menu
// table and layout (FrmOBRIXMenuLayout.cpp), the handling of the exchange's notifications
// (FrmOBRIXMenuNotifications.cpp), and the server's clock and the trading sessions
// (FrmOBRIXMenuSessions.cpp).
class FrmOBRIXMenu : public vaduru::WindowBase<QWidget> {
    Q_OBJECT

public:
    static constexpr const char *kName = vaduru::names::mainWindow;
    static constexpr const char *kInitialCaption = "KAV - Kavora";
    static constexpr const char *kUserSettingsKey = "Software\\VB and VBA Program Settings\\KAV\\FrmOBRIXMenu";

    // selection: the market selection that opened this window and takes the user back.
    explicit FrmOBRIXMenu(frmMercado *selection = nullptr, QWidget *parent = nullptr);
    ~FrmOBRIXMenu() override;

    void ConfigurarMenu();
    void EstadoSesion();
    void FechaServidor();
    void HoraServidor();
    db::Recordset SelectSesiones();
    db::Recordset SelectHoraServer();
    // The first business day on or after the date, on the window's session connection; an
    // invalid date when none is found within a year (reported).
    QDate DiaHabilDeOperacion(const QDate &day);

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
    QUdpSocket *socket = nullptr; // the listener's

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    // The menu's commands by item key: adding a command is one line of this table.
    using Command = std::function<void(FrmOBRIXMenu &menu)>;
    static const std::map<QString, Command, std::less<>> &commandTable();

    void buildControls();
    void buildMenu();
    void buildStatusBar();
    void buildSessionBars();
    bool bindNotificationPort();
    void Form_Activate();
    void Form_Resize();
    void placeAtTheTop();
    QRect availableArea() const;
    int horizontalFrame() const;
    void sendMarketExit();
    void savePosition();
    void restorePosition();
    void applySavedHeight();
    void handBack();
    void realignClock(const QString &horaServidor);
    void showServerTime();
    void showServerDate();

    // Commands that need no later window.
    void openAll();
    void closeAll();
    void refreshAll();
    void showHelp();
    void leaveMarket();

    // One notification of the exchange, as the listener hands them over one at a time.
    void socket_DataArrival(const QByteArray &datagram);
    void reloadKeepingPosition();
    void administratorClose(int code);
    void dayClose();
    void sessionEvent(int code, int digit);

    QPointer<frmMercado> m_selection;
    std::unique_ptr<vaduru::EventBox> m_eventBox;
    vaduru::NotificationListener *m_listener = nullptr;
    int m_savedFrameHeight = 0; // pixels, waiting for the window's frame
};
