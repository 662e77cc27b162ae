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

namespace semaforo {

// What the window needs from outside; tests replace each part.
struct Servicios {
    std::function<qint16(const QString &servidor, qint32 puerto)> estaConectado;   // empty: ruzoz2
    std::unique_ptr<nuvik::TrayBackend> bandeja;                                   // empty: the desktop's
    QString guardFile;                                                             // empty: the user's runtime folder
};

// The monitor's window: the state of the link to the exchange's server, checked at every tick,
// shown in the window and in the tray icon and written to the local log file on each change.
// The user cannot close it; "OK" hides it and the tray icon shows it again.
class FrmSemaforo : public QWidget {
    Q_OBJECT
public:
    explicit FrmSemaforo(Servicios servicios = {}, QWidget *parent = nullptr);
    ~FrmSemaforo() override;

    // The start-up checks; false when the monitor refused or ended.
    bool Form_Load(const QString &lineaDeComandos);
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
    void rechazar(const QString &mensaje);
    void errorDeCarga(qint32 numero, const QString &descripcion);
    void errorDeManejador(qint32 numero, const QString &descripcion);
    void mostrarVentana();
    void ocultarVentana();
    void entrarConectado(const QString &globo);
    void entrarPerdido();
    void unload();
    void fitStateTexts();
    void centreOnScreen();

    Servicios m_servicios;
    SingleInstanceGuard m_guard;
    QIcon m_verde;
    QIcon m_rojo;
    bool m_unloaded = false;
    bool m_cajaAbierta = false;
};

} // namespace semaforo
