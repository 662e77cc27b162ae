#pragma once

#include "monitor/mdlsemaforo.h"
#include "monitor/singleinstanceguard.h"
#include "trayicon/traybackend.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace nuvik {
class Nuvik;
}

namespace ckav {

// What the window needs from outside; tests replace each part.
struct Services {
    std::function<qint16(const QString &server, qint32 port)> linkCheck; // empty: ruzoz2's esta_conectado
    std::unique_ptr<nuvik::TrayBackend> tray;                            // empty: the desktop's
    QString guardFile;                                                   // empty: the user's runtime folder
};

// The monitor's window: the state of the link to the exchange's server, checked at every tick,
// shown in the window and in the tray icon and written to the local log file on each change.
// The user cannot close it; "OK" hides it and the tray icon shows it again.
class FrmSemaforo : public QWidget {
    Q_OBJECT
public:
    explicit FrmSemaforo(Services services = {}, QWidget *parent = nullptr);
    ~FrmSemaforo() override;

    // The start-up checks; false when the monitor refused or ended.
    bool Form_Load(const QString &commandLine);
    // One check of the link (a tick of Timer1).
    void Timer1_Timer();
    bool isUnloaded() const { return m_unloaded; }

    QLabel *Picture2;
    QLabel *Label4;
    QGroupBox *Frame1;
    QLabel *Image1;
    QLabel *Image4;
    QLabel *Label1;
    QLabel *Label2;
    QPushButton *cmdOK;
    QTimer *Timer1;
    nuvik::Nuvik *Nuvik1;
    QMenu *mnupopup;
    QAction *mnuAbrir;

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refuse(const QString &message);
    void loadError(qint32 number, const QString &description);
    void handlerError(qint32 number, const QString &description);
    void showWindow();
    void hideWindow();
    void enterConnected(const QString &balloon);
    void enterLost();
    void unload();
    void fitStateTexts();
    void centreOnScreen();

    Services m_services;
    SingleInstanceGuard m_guard;
    QIcon m_green;
    QIcon m_red;
    bool m_unloaded = false;
    bool m_boxOpen = false;
};

} // namespace ckav
