#include "monitor/frmsemaforo.h"

#include "core/locallog.h"
#include "core/messaging.h"
#include "monitor/mdlsemaforo.h"
#include "platform/ui/programexit.h"
#include "trayicon/nuvik.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCursor>
#include <QGroupBox>
#include <QHostAddress>
#include <QLabel>
#include <QMenu>
#include <QNetworkInterface>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace semaforo {

namespace {

constexpr int px(int twips)
{
    return twips / 15;
}

const QString kConectado = QStringLiteral("KAV Conectado");
const QString kSinConexion = QStringLiteral("KAV Sin conexion");
const QString kTituloGlobo = QStringLiteral("Conexion KAV");

// A 32 x 32 traffic light with one lamp lit.
QPixmap semaforo(bool verde)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x30, 0x30, 0x30));
    painter.drawRoundedRect(9, 0, 14, 32, 4, 4);
    const QColor apagada(0x60, 0x60, 0x60);
    painter.setBrush(verde ? apagada : QColor(0xE0, 0x10, 0x10));
    painter.drawEllipse(11, 2, 10, 10);
    painter.setBrush(apagada);
    painter.drawEllipse(11, 11, 10, 10);
    painter.setBrush(verde ? QColor(0x10, 0xD0, 0x10) : apagada);
    painter.drawEllipse(11, 20, 10, 10);
    return pixmap;
}

QPixmap logo()
{
    QPixmap pixmap(120, 59);
    pixmap.fill(QColor(0x00, 0x30, 0x70));
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(26);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("KAV"));
    return pixmap;
}

QString direccionLocal()
{
    const QList<QHostAddress> direcciones = QNetworkInterface::allAddresses();
    for (const QHostAddress &direccion : direcciones)
        if (direccion.protocol() == QAbstractSocket::IPv4Protocol && !direccion.isLoopback())
            return direccion.toString();
    return QString();
}

} // namespace

FrmSemaforo::FrmSemaforo(Servicios servicios, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_servicios(std::move(servicios)), m_guard(m_servicios.guardFile), m_verde(semaforo(true)),
      m_rojo(semaforo(false))
{
    setObjectName(QStringLiteral("FrmSemaforo"));
    setWindowTitle(QStringLiteral("Estado de conexion DUD2"));
    setWindowIcon(m_verde);
    setFixedSize(px(5115), px(3390));

    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(0, 0, px(1815), px(735));
    Picture2->setPixmap(logo());
    Label4 = new QLabel(QStringLiteral("KAV Kavora"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(px(1920), px(240), px(3255), px(255));

    Frame1 = new QGroupBox(QStringLiteral("Conexión"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(px(120), px(960), px(4935), px(1575));
    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(px(480), px(480), 32, 32);
    Image1->setPixmap(semaforo(true));
    Image4 = new QLabel(Frame1);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setGeometry(px(480), px(480), 32, 32);
    Image4->setPixmap(semaforo(false));
    Image4->hide();
    Label1 = new QLabel(QStringLiteral("Estado de la conexión:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(px(1800), px(480), px(2775) + 40, px(255));
    Label2 = new QLabel(QStringLiteral("Frecuencia de chequeo: "), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(px(1800), px(840), px(2895), px(375));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(px(3720), px(2640), px(1215), px(375));
    cmdOK->setDefault(true);   // Enter presses it (keyPressEvent)
    fitStateTexts();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    Nuvik1 = new nuvik::Nuvik(this, std::move(m_servicios.bandeja));
    Nuvik1->setObjectName(QStringLiteral("Nuvik1"));
    Nuvik1->initNewProperties();

    mnupopup = new QMenu(QStringLiteral("mnupopup"), this);
    mnupopup->setObjectName(QStringLiteral("mnupopup"));
    mnuAbrir = mnupopup->addAction(QStringLiteral("Mostrar"));
    mnuAbrir->setObjectName(QStringLiteral("mnuAbrir"));

    connect(Timer1, &QTimer::timeout, this, &FrmSemaforo::Timer1_Timer);
    connect(cmdOK, &QPushButton::clicked, this, &FrmSemaforo::ocultarVentana);
    connect(mnuAbrir, &QAction::triggered, this, &FrmSemaforo::mostrarVentana);
    connect(Nuvik1, &nuvik::Nuvik::DblClick, this, [this](int button) {
        if (button == 1)
            mostrarVentana();
    });
    connect(Nuvik1, &nuvik::Nuvik::Click, this, [this](int button) {
        if (button == 2)
            mnupopup->popup(QCursor::pos());
    });
}

FrmSemaforo::~FrmSemaforo() = default;

bool FrmSemaforo::Form_Load(const QString &lineaDeComandos)
{
    gExisteLog = false;
    gIp = direccionLocal();
    gExisteLog = vaduru::ExisteArchivo(vaduru::localLogPath());

    const bool administrativo = ProcesoActivo(QString::fromLatin1(kAdministrativo));
    const bool terminal = ProcesoActivo(QString::fromLatin1(kTerminal));
    if (!administrativo && !terminal) {
        rechazar(QStringLiteral("Esta aplicación solo puede ser ejecutada desde el KAV"));
        return false;
    }

    QString guardError;
    switch (m_guard.acquire(&guardError)) {
    case SingleInstanceGuard::Result::Acquired:
        break;
    case SingleInstanceGuard::Result::HeldByAnother:
        errorDeCarga(kErrorPuertoEnUso, guardError);
        return false;
    case SingleInstanceGuard::Result::Failed:
        errorDeCarga(kErrorArchivoGuardia, guardError);
        return false;
    }

    const Lectura lectura = leerParametros(lineaDeComandos);
    if (!lectura.parametros) {
        rechazar(lectura.rechazo);
        return false;
    }
    gIpServidor = lectura.parametros->servidor;
    gPuertoChequeo = lectura.parametros->puerto;
    gTiempoChequeo = lectura.parametros->intervalo;

    Timer1->setInterval(gTiempoChequeo);
    Timer1->start();

    Image1->show();
    Image4->hide();
    Label1->setText(QStringLiteral("Estado de la conexión: Conectado"));
    Label2->setText(QStringLiteral("Frecuencia de chequeo: ") + QString::number(redondear(gTiempoChequeo / 1000.0))
                    + QStringLiteral(" Seg."));
    setWindowState(Qt::WindowNoState);
    hide();
    centreOnScreen();

    Nuvik1->setIcon(m_verde);
    Nuvik1->setToolTip(kConectado);
    Nuvik1->setVisible(true);
    Nuvik1->setBalloonIcon(nuvik::NII::Info);
    Nuvik1->setBalloonTitle(kTituloGlobo);
    Nuvik1->setBalloonText(QStringLiteral("Se ha establecido la conexion con el servidor"));
    Nuvik1->ShowBalloon(1000);
    return true;
}

void FrmSemaforo::rechazar(const QString &mensaje)
{
    mostrarError(mensaje);
    if (gExisteLog)
        WriteLogLocal(0, mensaje, titulo(), QStringLiteral("2"));
    unload();
}

void FrmSemaforo::errorDeCarga(qint32 numero, const QString &descripcion)
{
    mostrarError(numero == kErrorPuertoEnUso ? QStringLiteral("Existe una Aplicación Activa ...Verifique")
                                             : QString::number(numero) + QLatin1Char(' ') + descripcion);
    if (gExisteLog)
        WriteLogLocal(numero, descripcion, titulo(), QStringLiteral("3"));
    ui::endProgram(1);
    // Where the program goes on (tests), nothing of this window may run any more.
    Timer1->stop();
    m_unloaded = true;
}

void FrmSemaforo::errorDeManejador(qint32 numero, const QString &descripcion)
{
    // An error at every tick must not stack one box on the next: while a box is open, later
    // errors are only logged.
    if (!m_cajaAbierta) {
        m_cajaAbierta = true;
        mostrarError(QString::number(numero) + QLatin1Char(' ') + descripcion);
        m_cajaAbierta = false;
    }
    if (gExisteLog)
        WriteLogLocal(numero, descripcion, titulo(), QStringLiteral("3"));
}

void FrmSemaforo::Timer1_Timer()
{
    if (m_unloaded)
        return;
    const bool administrativo = ProcesoActivo(QString::fromLatin1(kAdministrativo));
    const bool terminal = ProcesoActivo(QString::fromLatin1(kTerminal));
    if (!administrativo && !terminal) {
        unload();
        return;
    }
    qint16 resultado = 0;
    try {
        resultado = m_servicios.estaConectado ? m_servicios.estaConectado(gIpServidor, gPuertoChequeo)
                                              : vaduru::esta_conectado(gIpServidor, gPuertoChequeo);
    } catch (const vaduru::MessagingError &error) {
        errorDeManejador(error.number(), error.description());
        return;
    }
    if (m_unloaded)   // the tick may have waited behind a box of an earlier one
        return;
    const QString estado = Nuvik1->ToolTip();
    if (resultado == 1 && estado == kSinConexion)
        entrarConectado(QStringLiteral("Se ha restablecido la conexion con el servidor"));
    else if (resultado != 1 && estado == kConectado)
        entrarPerdido();
}

void FrmSemaforo::entrarConectado(const QString &globo)
{
    Image1->show();
    Image4->hide();
    Label1->setText(QStringLiteral("Estado de la conexión: Conectado"));
    setWindowIcon(m_verde);
    Nuvik1->setIcon(m_verde);
    Nuvik1->setToolTip(kConectado);
    Nuvik1->setVisible(true);
    Nuvik1->setBalloonIcon(nuvik::NII::Info);
    Nuvik1->setBalloonTitle(kTituloGlobo);
    Nuvik1->setBalloonText(globo);
    Nuvik1->ShowBalloon(1000);
    if (gExisteLog)
        WriteLogLocal(0, globo, titulo(), QStringLiteral("2"));
}

void FrmSemaforo::entrarPerdido()
{
    const QString globo = QStringLiteral("Se ha perdido la conexion con el servidor");
    Image1->hide();
    Image4->show();
    Label1->setText(QStringLiteral("Estado de la conexión: Sin conexión"));
    setWindowIcon(m_rojo);
    Nuvik1->setIcon(m_rojo);
    Nuvik1->setToolTip(kSinConexion);
    Nuvik1->setVisible(true);
    Nuvik1->setBalloonIcon(nuvik::NII::Error);
    Nuvik1->setBalloonTitle(kTituloGlobo);
    Nuvik1->setBalloonText(globo);
    Nuvik1->ShowBalloon(1000);
    if (gExisteLog)
        WriteLogLocal(0, globo, titulo(), QStringLiteral("3"));
}

void FrmSemaforo::mostrarVentana()
{
    showNormal();
    raise();
    activateWindow();
}

void FrmSemaforo::ocultarVentana()
{
    activateWindow();
    setWindowState(Qt::WindowNoState);
    hide();
}

void FrmSemaforo::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    Timer1->stop();
    hide();
    m_guard.release();
    Nuvik1->setVisible(false);   // the tray icon goes with the window
    emit unloaded();
}

// The longest state text must show whole in the workstation's font: the texts start where
// the form puts them, or further left (never over the picture) when they would be cut at the
// frame's edge.
void FrmSemaforo::fitStateTexts()
{
    const QFontMetrics metrics(Label1->font());
    const int longest = qMax(metrics.horizontalAdvance(QStringLiteral("Estado de la conexión: Sin conexión")),
                             metrics.horizontalAdvance(QStringLiteral("Frecuencia de chequeo: 60 Seg.")));
    const int margin = 8;
    const int right = Frame1->width() - margin;
    const int left = qMax(Image1->geometry().right() + margin, qMin(px(1800), right - longest));
    for (QLabel *label : {Label1, Label2})
        label->setGeometry(left, label->y(), right - left, label->height());
}

void FrmSemaforo::centreOnScreen()
{
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void FrmSemaforo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdOK->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmSemaforo::closeEvent(QCloseEvent *event)
{
    // The window has no close command: only the program's end takes it away.
    if (!m_unloaded)
        event->ignore();
}

} // namespace semaforo
