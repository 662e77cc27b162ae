/*
 * Runs the connection monitor: a small window and a tray icon that show whether the server
 * answers. Form_Load makes the start-up checks, stores the address, port and interval in globals
 * and starts Timer1; from then on Timer1_Timer checks the link and calls enterConnected or
 * enterLost when the state changes. That state is held in the tray icon's tooltip, not in a member
 * of its own. Once m_unloaded is set, by unload or loadError, later ticks do nothing. Form_Load
 * must run first, because the constructor leaves the timer stopped.
 */
#include "monitor/frmsemaforo.h"

#include "core/locallog.h"
#include "core/messaging.h"
#include "monitor/mdlsemaforo.h"
#include "platform/base/programexit.h"
#include "platform/ui/captionframe.h"
#include "platform/ui/conversions.h"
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

namespace ckav {

namespace {

// These two texts are more than labels: Timer1_Timer compares the tooltip with them to learn the
// last known state. A tooltip set to any other text would stop both changes of state.
const QString kConnected = QStringLiteral("KAV Conectado");
const QString kNoConnection = QStringLiteral("KAV Sin conexion");
const QString kBalloonTitle = QStringLiteral("Conexion KAV");

// A 32 x 32 traffic light with one lamp lit.
QPixmap trafficLight(bool green)
{
    // The housing spans x 9 to 23 and the lamps x 11 to 21, which leaves a rim of two pixels on
    // each side. The middle lamp stays unlit in both pictures.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x30, 0x30, 0x30));
    painter.drawRoundedRect(9, 0, 14, 32, 4, 4);
    const QColor unlit(0x60, 0x60, 0x60);
    painter.setBrush(green ? unlit : QColor(0xE0, 0x10, 0x10));
    painter.drawEllipse(11, 2, 10, 10);
    painter.setBrush(unlit);
    painter.drawEllipse(11, 11, 10, 10);
    painter.setBrush(green ? QColor(0x10, 0xD0, 0x10) : unlit);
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

// Takes the first IPv4 address that is not loopback, in the order Qt lists them. With none the
// result is empty, and WriteLogLocal writes "?" in its place.
QString localAddress()
{
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress &address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    return QString();
}

} // namespace

// The initialisers depend on the order of the members in the class: m_services has to be filled
// before m_guard reads guardFile from it.
FrmSemaforo::FrmSemaforo(Services services, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_services(std::move(services))
    , m_guard(m_services.guardFile)
    , m_green(trafficLight(true))
    , m_red(trafficLight(false))
{
    setObjectName(QStringLiteral("FrmSemaforo"));
    setWindowTitle(QStringLiteral("Estado de conexion DUD2"));
    setWindowIcon(m_green);
    // A title only, at a fixed size: "OK" is the one way to hide the window.
    QWidget *body = ui::frameWithCaptionOnly(*this, ui::sizeFromTwips(5115, 3390));

    Picture2 = new QLabel(body);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(ui::rectFromTwips(0, 0, 1815, 735));
    Picture2->setPixmap(logo());
    Label4 = new QLabel(QStringLiteral("KAV Kavora"), body);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(ui::rectFromTwips(1920, 240, 3255, 255));

    Frame1 = new QGroupBox(QStringLiteral("Conexión"), body);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(ui::rectFromTwips(120, 960, 4935, 1575));
    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(QRect(ui::twipsToPixels(480), ui::twipsToPixels(480), 32, 32));
    Image1->setPixmap(trafficLight(true));
    // Image4 lies exactly on Image1. The code that changes the state shows one and hides the
    // other, so they must be switched together.
    Image4 = new QLabel(Frame1);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setGeometry(QRect(ui::twipsToPixels(480), ui::twipsToPixels(480), 32, 32));
    Image4->setPixmap(trafficLight(false));
    Image4->hide();
    Label1 = new QLabel(QStringLiteral("Estado de la conexión:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(ui::rectFromTwips(1800, 480, 2775, 255));
    Label2 = new QLabel(QStringLiteral("Frecuencia de chequeo: "), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(ui::rectFromTwips(1800, 840, 2895, 375));

    cmdOK = new QPushButton(QStringLiteral("OK"), body);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(ui::rectFromTwips(3720, 2640, 1215, 375));
    cmdOK->setDefault(true); // Enter presses it (keyPressEvent)
    // Needs the geometry of Frame1, Image1 and both labels, so it comes after they are placed.
    fitStateTexts();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A starting value only; Form_Load replaces it with the interval from the command line before
    // it starts the timer.
    Timer1->setInterval(1000);

    // The tray backend is moved out here, so m_services.tray is empty from now on.
    Nuvik1 = new nuvik::Nuvik(this, std::move(m_services.tray));
    Nuvik1->setObjectName(QStringLiteral("Nuvik1"));
    Nuvik1->initNewProperties();

    mnupopup = new QMenu(QStringLiteral("mnupopup"), this);
    mnupopup->setObjectName(QStringLiteral("mnupopup"));
    mnuAbrir = mnupopup->addAction(QStringLiteral("Mostrar"));
    mnuAbrir->setObjectName(QStringLiteral("mnuAbrir"));

    connect(Timer1, &QTimer::timeout, this, &FrmSemaforo::Timer1_Timer);
    connect(cmdOK, &QPushButton::clicked, this, &FrmSemaforo::hideWindow);
    connect(mnuAbrir, &QAction::triggered, this, &FrmSemaforo::showWindow);
    connect(Nuvik1, &nuvik::Nuvik::DblClick, this, [this](int button) {
        if (button == 1)
            showWindow();
    });
    connect(Nuvik1, &nuvik::Nuvik::Click, this, [this](int button) {
        if (button == 2)
            mnupopup->popup(QCursor::pos());
    });
}

FrmSemaforo::~FrmSemaforo() = default;

// Checks in this order: a terminal program is running, no other monitor holds the guard, the
// command line is valid. The first failure is reported and gives false, and main then returns
// without entering the event loop.
bool FrmSemaforo::Form_Load(const QString &commandLine)
{
    // The log flag and the local address are set before the checks, because a check that fails may
    // already write a log row that uses both.
    gExisteLog = false;
    gIp = localAddress();
    gExisteLog = vaduru::ExisteArchivo(vaduru::localLogPath());

    const bool administrative = ProcesoActivo(QString::fromLatin1(kAdministrativeImage));
    const bool terminal = ProcesoActivo(QString::fromLatin1(kTerminalImage));
    if (!administrative && !terminal) {
        refuse(QStringLiteral("Esta aplicación solo puede ser ejecutada desde el KAV"));
        return false;
    }

    QString guardError;
    // HeldByAnother and Failed carry different numbers because loadError picks the text of its box
    // by number.
    switch (m_guard.acquire(&guardError)) {
    case SingleInstanceGuard::Result::Acquired: break;
    case SingleInstanceGuard::Result::HeldByAnother: loadError(kPortInUseError, guardError); return false;
    case SingleInstanceGuard::Result::Failed: loadError(kGuardFileError, guardError); return false;
    }

    const CommandLineReading reading = readCommandLine(commandLine);
    if (!reading.parameters) {
        refuse(reading.refusal);
        return false;
    }
    gIpServidor = reading.parameters->server;
    gPuertoChequeo = reading.parameters->port;
    gTiempoChequeo = reading.parameters->interval;

    // The value is in milliseconds, and readCommandLine has already held it between 1000 and
    // 60000.
    Timer1->setInterval(gTiempoChequeo);
    Timer1->start();

    // The monitor starts as connected without having asked the server; the first check comes one
    // interval later. If that check fails, the connected tooltip set below is what lets
    // Timer1_Timer call enterLost.
    Image1->show();
    Image4->hide();
    Label1->setText(QStringLiteral("Estado de la conexión: Conectado"));
    // Halves go to the even number: 2500 ms is shown as 2 and 3500 ms as 4. The timer itself keeps
    // the exact interval.
    const qint64 seconds = roundHalfToEven(gTiempoChequeo / 1000.0);
    Label2->setText(QStringLiteral("Frecuencia de chequeo: ") + QString::number(seconds) + QStringLiteral(" Seg."));
    setWindowState(Qt::WindowNoState);
    hide();
    centreOnScreen();

    Nuvik1->setIcon(m_green);
    Nuvik1->setToolTip(kConnected);
    Nuvik1->setVisible(true);
    Nuvik1->setBalloonIcon(nuvik::NII::Info);
    Nuvik1->setBalloonTitle(kBalloonTitle);
    Nuvik1->setBalloonText(QStringLiteral("Se ha establecido la conexion con el servidor"));
    Nuvik1->ShowBalloon(1000);
    return true;
}

// Ends the start-up in an orderly way: message, log row if there is a log file, then unload, which
// also releases the guard.
void FrmSemaforo::refuse(const QString &message)
{
    showError(message);
    if (gExisteLog)
        WriteLogLocal(0, message, title(), QStringLiteral("2"));
    unload();
}

// For a guard held by another monitor the user sees a fixed text, while the log row keeps the
// guard's own description.
void FrmSemaforo::loadError(qint32 number, const QString &description)
{
    showError(number == kPortInUseError ? QStringLiteral("Existe una Aplicación Activa ...Verifique")
                                        : QString::number(number) + QLatin1Char(' ') + description);
    if (gExisteLog)
        WriteLogLocal(number, description, title(), QStringLiteral("3"));
    ui::endProgram(1);
    // Where the program goes on (tests), nothing of this window may run any more.
    Timer1->stop();
    m_unloaded = true;
}

void FrmSemaforo::handlerError(qint32 number, const QString &description)
{
    // An error at every tick must not stack one box on the next: while a box is open, later
    // errors are only logged.
    if (!m_boxOpen) {
        m_boxOpen = true;
        // Ticks can still arrive while this box is open; m_boxOpen sends them past it to the log.
        // The first error is logged only after its box closes, so its row can follow those of
        // later errors.
        showError(QString::number(number) + QLatin1Char(' ') + description);
        m_boxOpen = false;
    }
    if (gExisteLog)
        WriteLogLocal(number, description, title(), QStringLiteral("3"));
}

// One tick: end if the terminal is gone, ask the server, act on a change. A MessagingError goes to
// handlerError and leaves the shown state as it was.
void FrmSemaforo::Timer1_Timer()
{
    if (m_unloaded)
        return;
    const bool administrative = ProcesoActivo(QString::fromLatin1(kAdministrativeImage));
    const bool terminal = ProcesoActivo(QString::fromLatin1(kTerminalImage));
    if (!administrative && !terminal) {
        unload();
        return;
    }
    qint16 result = 0;
    try {
        // An injected linkCheck takes the place of the library call when there is one.
        result = m_services.linkCheck ? m_services.linkCheck(gIpServidor, gPuertoChequeo)
                                      : vaduru::esta_conectado(gIpServidor, gPuertoChequeo);
    } catch (const vaduru::MessagingError &error) {
        handlerError(error.number(), error.description());
        return;
    }
    if (m_unloaded) // the tick may have waited behind a box of an earlier one
        return;
    // Only 1 counts as connected; 0, 79 and other codes count as lost. For replies 1, 0, 0, 1
    // after start-up, the second calls enterLost, the third does nothing and the fourth calls
    // enterConnected, so balloon and log row appear once per change.
    const QString state = Nuvik1->ToolTip();
    if (result == 1 && state == kNoConnection)
        enterConnected(QStringLiteral("Se ha restablecido la conexion con el servidor"));
    else if (result != 1 && state == kConnected)
        enterLost();
}

void FrmSemaforo::enterConnected(const QString &balloon)
{
    Image1->show();
    Image4->hide();
    Label1->setText(QStringLiteral("Estado de la conexión: Conectado"));
    setWindowIcon(m_green);
    Nuvik1->setIcon(m_green);
    // This completes the change of state: the next tick reads it back and stays quiet while the
    // reply remains 1.
    Nuvik1->setToolTip(kConnected);
    Nuvik1->setVisible(true);
    Nuvik1->setBalloonIcon(nuvik::NII::Info);
    Nuvik1->setBalloonTitle(kBalloonTitle);
    Nuvik1->setBalloonText(balloon);
    Nuvik1->ShowBalloon(1000);
    if (gExisteLog)
        WriteLogLocal(0, balloon, title(), QStringLiteral("2"));
}

void FrmSemaforo::enterLost()
{
    const QString balloon = QStringLiteral("Se ha perdido la conexion con el servidor");
    Image1->hide();
    Image4->show();
    Label1->setText(QStringLiteral("Estado de la conexión: Sin conexión"));
    setWindowIcon(m_red);
    Nuvik1->setIcon(m_red);
    // Until this text is replaced, further failed checks cause no new balloon or log row.
    Nuvik1->setToolTip(kNoConnection);
    Nuvik1->setVisible(true);
    Nuvik1->setBalloonIcon(nuvik::NII::Error);
    Nuvik1->setBalloonTitle(kBalloonTitle);
    Nuvik1->setBalloonText(balloon);
    Nuvik1->ShowBalloon(1000);
    if (gExisteLog)
        WriteLogLocal(0, balloon, title(), QStringLiteral("3"));
}

// The window may be hidden, minimised or behind others; showNormal deals with the first two, raise
// and activateWindow with the last.
void FrmSemaforo::showWindow()
{
    showNormal();
    raise();
    activateWindow();
}

// Hides the window without ending anything: Timer1 runs on and the tray icon can bring the window
// back.
void FrmSemaforo::hideWindow()
{
    activateWindow();
    setWindowState(Qt::WindowNoState);
    hide();
}

// The flag is set before anything else, so a second call returns at once and unloaded is emitted
// no more than once. main connects that signal to quit. After loadError the flag is already set
// and this does nothing.
void FrmSemaforo::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    Timer1->stop();
    hide();
    m_guard.release();
    Nuvik1->setVisible(false); // the tray icon goes with the window
    emit unloaded();
}

// The longest state text must show whole in the workstation's font: the texts start where
// the form puts them, or further left (never over the picture) when they would be cut at the
// frame's edge.
void FrmSemaforo::fitStateTexts()
{
    const QFontMetrics metrics(Label1->font());
    // The interval is at most 60000 ms, so "60 Seg." stands for the longest frequency text.
    const int longest = qMax(metrics.horizontalAdvance(QStringLiteral("Estado de la conexión: Sin conexión")),
                             metrics.horizontalAdvance(QStringLiteral("Frecuencia de chequeo: 60 Seg.")));
    const int margin = 8;
    const int right = Frame1->width() - margin;
    // In a frame 329 pixels wide, right is 321. With a text of 230, a label at x 120 and the
    // picture ending at 63, the text wants to start at 91; that is beyond 63 + 8 = 71, so left is
    // 91. A text of 260 would want 61 and gets 71.
    const int left = qMax(Image1->geometry().right() + margin, qMin(Label1->x(), right - longest));
    for (QLabel *label : {Label1, Label2})
        label->setGeometry(left, label->y(), right - left, label->height());
}

void FrmSemaforo::centreOnScreen()
{
    // rect() starts at the window's own origin, so subtracting its centre gives the top left
    // corner. On a free area of 1920 x 1080 at 0,0 a window of 341 x 226 goes to 959 - 170 = 789
    // and 539 - 112 = 427.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void FrmSemaforo::keyPressEvent(QKeyEvent *event)
{
    // Qt lets Enter press a default button only inside a QDialog, and this window is a plain
    // QWidget. Key_Enter is the one on the keypad.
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

} // namespace ckav
