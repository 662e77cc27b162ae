#include "session/frmMercado.h"

#include "core/serveraddress.h"

#include "core/connections.h"
#include "core/logging.h"
#include "core/messagingcodes.h"
#include "core/replyhandling.h"
#include "core/signedonsession.h"
#include "core/vaduru.h"
#include "platform/ui/containers.h"
#include "platform/base/messagebox.h"
#include "platform/base/programexit.h"
#include "session/sessionmessages.h"
#include "windowbase/childwindows.h"
#include "windowbase/notificationlistener.h"
#include "windowbase/widgethelpers.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHostAddress>
#include <QHostInfo>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QUdpSocket>

using namespace vaduru;

namespace {

constexpr int kMinuteMs = 60000;
constexpr int kAdministratorClose = 9;
constexpr qint64 kLongestDatagram = 64;
constexpr int kShadowOffset = 2; // pixels between the title and its shadow

QString origin()
{
    return QString::fromUtf8(frmMercado::kLogSource);
}

QString clockText(const QDateTime &clock)
{
    return QStringLiteral("Hora : ") + clock.toString(QStringLiteral("hh:mm"));
}

// The administrator's order: the whole text is a number and its first two characters give 9.
// A datagram of any other shape is not for this window and is ignored without an error.
bool isAdministratorClose(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const int code = text.left(2).trimmed().toInt(&ok);
    return ok && code == kAdministratorClose;
}

} // namespace

frmMercado::frmMercado(QWidget *parent)
    : WindowBase(kName, parent)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    buildControls();
    // A datagram of the administrator's order is short; anything longer is not one.
    m_listener = new NotificationListener([this](const QByteArray &datagram) { socket_DataArrival(datagram); },
                                          kLongestDatagram, this);
    // Only the close order is acted on here: it is always kept, the rest may be dropped.
    m_listener->setWaitingRules([](const QByteArray &datagram) {
        return isAdministratorClose(QString::fromLatin1(datagram)) ? WaitingRule{WaitingRule::Kind::Kept}
                                                                   : WaitingRule{WaitingRule::Kind::Ordinary};
    });
    socket = m_listener->socket();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(ButtonMac1, &QPushButton::clicked, this, &frmMercado::ButtonMac1_Click);
    connect(ButtonMac2, &QPushButton::clicked, this, &frmMercado::ButtonMac2_Click);
    connect(ButtonMac3, &QPushButton::clicked, this, &frmMercado::ButtonMac3_Click);
    connect(Timer1, &QTimer::timeout, this, &frmMercado::Timer1_Timer);
}

void frmMercado::buildControls()
{
    Label1 = ui::namedLabel(this, "Label1", QStringLiteral("Selección de Mercado"));
    Label2 = ui::namedLabel(this, "Label2", QStringLiteral("Selección de Mercado"));
    lblFecha = ui::namedLabel(this, "lblFecha", QStringLiteral("Fecha : "));
    lblHora = ui::namedLabel(this, "lblHora", QStringLiteral("Hora : "));
    ButtonMac1 = ui::namedFlatButton(this, "ButtonMac1", QStringLiteral("Primario - Secundario"));
    ButtonMac2 = ui::namedFlatButton(this, "ButtonMac2", QStringLiteral("Reportos"));
    ButtonMac3 = ui::namedFlatButton(this, "ButtonMac3", QStringLiteral("Salida del Sistema"));

    auto *grid = new QGridLayout(this);
    // One title in relief: Label2 is Label1's shadow, drawn in the same place a little lower and
    // to the right, under it.
    grid->addWidget(Label2, 0, 0, 1, 2);
    grid->addWidget(Label1, 0, 0, 1, 2);
    Label2->setContentsMargins(kShadowOffset, kShadowOffset, 0, 0);
    Label1->setContentsMargins(0, 0, kShadowOffset, kShadowOffset);
    QPalette shadow = Label2->palette();
    shadow.setColor(QPalette::WindowText, shadow.color(QPalette::Mid));
    Label2->setPalette(shadow);
    Label1->raise();
    grid->addWidget(lblFecha, 1, 0);
    grid->addWidget(lblHora, 1, 1);
    grid->addWidget(ButtonMac1, 2, 0, 1, 2);
    grid->addWidget(ButtonMac2, 3, 0, 1, 2);
    grid->addWidget(ButtonMac3, 4, 0, 1, 2);
}

void frmMercado::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        m_shownAt = pos();
    WindowBase::hideEvent(event);
}

void frmMercado::showEvent(QShowEvent *event)
{
    if (m_shownAt && !event->spontaneous())
        move(*m_shownAt);
    WindowBase::showEvent(event);
}

void frmMercado::Form_Load()
{
    gSalir = true;
    if (bindNotificationPort())
        return;
    if (m_listener->error() == QAbstractSocket::AddressInUseError) {
        WriteLogError(kPortInUse, portInUseText(), origin(), true);
        ui::messageBox(portInUseText(), ui::Buttons::Ok);
        ui::endProgram(0);
        return;
    }
    WriteLogError(qint32(m_listener->error()), m_listener->errorString(), origin(), true);
}

bool frmMercado::bindNotificationPort()
{
    // Not shared: a second terminal on this workstation finds the port taken.
    return m_listener->bind(quint16(gPuerto1));
}

void frmMercado::closeNotificationPort()
{
    m_listener->close();
}

// The clock runs only while this is the active window; each activation realigns it.
void frmMercado::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isWindowLoaded())
        return;
    if (isActiveWindow())
        EstadoSesion();
    else
        Timer1->stop();
}

db::Recordset frmMercado::SelectHoraServer()
{
    db::Recordset recordset;
    gOpenMercado(recordset,
                 QStringLiteral("SELECT SUBSTR(CAST(fqx_ahora() AS VARCHAR(19)), 1, 10) AS fechaServidor, "
                                "SUBSTR(CAST(fqx_ahora() AS VARCHAR(19)), 12, 8) AS horaServidor FROM dual"));
    return recordset;
}

void frmMercado::EstadoSesion()
{
    try {
        if (ConecMercado()) {
            const db::Recordset clock = SelectHoraServer();
            if (clock.isOpen() && !clock.eof()) {
                Timer1->stop();
                const QDate date = clock.date(QStringLiteral("fechaServidor"));
                const QTime time =
                    QTime::fromString(clock.text(QStringLiteral("horaServidor")), QStringLiteral("HH:mm:ss"));
                gFechaServidor = date.startOfDay();
                gHoraServidor = QDateTime(date, time);
                lblFecha->setText(QStringLiteral("Fecha : ") + date.toString(QStringLiteral("dd/MM/yyyy")));
                showServerTime();
                Timer1->start(kMinuteMs - 1000 * time.second());
            }
        }
    } catch (const db::DbError &error) {
        WriteLogError(error.number(), error.description(), QStringLiteral("EstadoSesion"), true);
    }
    gCnnMercado.close();
}

void frmMercado::showServerTime()
{
    lblHora->setText(clockText(gHoraServidor));
}

// Each tick falls on a whole minute of the server's clock; the date label is not advanced.
void frmMercado::Timer1_Timer()
{
    Timer1->setInterval(kMinuteMs);
    const QDateTime next = gHoraServidor.addSecs(60);
    gHoraServidor = QDateTime(next.date(), QTime(next.time().hour(), next.time().minute()));
    showServerTime();
}

void frmMercado::ButtonMac1_Click()
{
    enterMarket(QStringLiteral("O"), QStringLiteral("Mercado Primario-Secundario"));
}

void frmMercado::ButtonMac2_Click()
{
    if (gTipoOperador != QLatin1String("L")) {
        ui::messageBox(QStringLiteral("Acceso a Mercado de Reportos no aplica para Operadores Remotos"),
                       ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Atención"));
        return;
    }
    enterMarket(QStringLiteral("R"), QStringLiteral("Mercado de Reporto"));
}

void frmMercado::enterMarket(const QString &marketType, const QString &marketName)
{
    gTipoMercado = marketType;
    gNomMercado = marketName;
    const auto reply = sendSessionRecord(userSessionRecord(gTipoMercado), CodigoSesion::MarketEntry, origin());
    // A refusal is logged and shown; the user stays here to choose again.
    if (!reply || !handleReply(*reply, origin(), QStringLiteral("Ingreso al ") + gNomMercado))
        return;
    // The main window's listener takes the notification port next.
    closeNotificationPort();
    gSubastaActiva = false;
    hide();
    // Without a market session window in this program the user stays here.
    if (!openChildWindow(QString::fromLatin1(kMarketSessionWindow)))
        show();
    gSalir = false;
}

void frmMercado::ButtonMac3_Click()
{
    gTipoMercado.clear();
    gSalir = true;
    close();
}

void frmMercado::socket_DataArrival(const QByteArray &datagram)
{
    if (!isAdministratorClose(QString::fromLatin1(datagram)))
        return;
    gSalir = false;
    WriteLogEvento(1450, origin(), QStringLiteral("La Aplicación se cerrara por el Administrador"), QString());
    ui::messageBox(QStringLiteral("La Aplicacion se cerrara por el Administrador ..."), ui::Buttons::Ok);
    close();
}

void frmMercado::Form_Unload()
{
    Timer1->stop();
    closeNotificationPort();
    // The user's session on the database ends with this window, with or without the sign-off
    // record (the administrator's close sends none): no connection keeps his rights after it.
    endSignedOnSession(origin());
    gCnnGeneral.close();
    if (gSalir)
        sendSignOff(origin());
}
