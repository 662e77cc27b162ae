#include "session/frmInicio.h"

#include "core/connections.h"
#include "core/locallog.h"
#include "core/logging.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "platform/config/installationsettings.h"
#include "platform/desktop/windowdirectory.h"
#include "core/regionsettings.h"
#include "core/sharedroutines.h"
#include "platform/base/messagebox.h"
#include "platform/ui/modal.h"
#include "platform/base/programexit.h"
#include "platform/ui/windowregistry.h"
#include "session/FrmOBRIX800000.h"
#include "session/frmConfiguracion.h"
#include "session/frmMercado.h"
#include "session/monitorlaunch.h"
#include "session/otherinstances.h"
#include "windowbase/childwindows.h"
#include "windowbase/widgethelpers.h"
#include "windowbase/windownames.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("KAV - Inicio");

// The titles of the terminal's own windows and boxes, and of the administrative program's.
const QStringList kTerminalTitles = {
    QStringLiteral("Login - Módulo Operativo"),
    QStringLiteral("KAV - Kavora (Mercado de Reporto)"),
    QStringLiteral("Cambio de clave de acceso"),
    QStringLiteral("Atención"),
    QStringLiteral("KAV - Kavora (Mercado Primario-Secundario)"),
    QStringLiteral(" Orvalia"),
    QStringLiteral("Kavora"),
};
const QStringList kAdministrativeTitles = {
    QStringLiteral("Login - Módulo Administrativo"),
    QStringLiteral("KAV - Kavora (módulo administrativo)"),
    QStringLiteral("Cambio de clave de acceso"),
    QStringLiteral("Atención"),
};

// What keeps the settings file from being read, as the dealer is told it: a file he may not
// read leaves every setting empty, which would otherwise pass for a lost database. Empty when
// the settings are readable (or were not read from a file at all).
QString settingsFileProblem()
{
    const QString path = config::InstallationSettings::current().filePath;
    if (path.isEmpty())
        return QString();
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("Archivo de configuración %1 no encontrado. Contacte al administrador del sistema")
            .arg(QDir::toNativeSeparators(path));
    QFile reader(path);
    if (!file.isFile() || !reader.open(QIODevice::ReadOnly))
        return QStringLiteral("No se puede leer el archivo de configuración %1. Contacte al administrador del sistema")
            .arg(QDir::toNativeSeparators(path));
    return QString();
}

// The workstation's own address as its sockets show it: the first IPv4 address that is not
// the loopback, else the loopback.
QString localAddress()
{
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return QStringLiteral("127.0.0.1");
}

QLabel *statusLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

QTimer *chainTimer(const QString &name, QObject *parent)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(name);
    return timer;
}

} // namespace

// One setting of the check chain: where it is read, what it must be, and how it is reported
// when wrong.
struct frmInicio::SettingCheck {
    int index;       // RegionSetting's index
    QString correct; // compared as stored, or in upper case
    bool upperCase;
    QString okText;
    QString errorText;
    qint16 wrongEvent;
    std::function<QString(const QString &)> listLine;
};

namespace {

const QString kExpectedShortDate = QStringLiteral("dd/MM/yyyy");

QString oracleLine(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("Variables de Oracle no encontrada")
                           : QStringLiteral("Variables de Oracle incorrecta (") + value +
                                 QStringLiteral(") la correcta debe de ser dd/mm/yyyy");
}

} // namespace

frmInicio::frmInicio(QWidget *parent)
    : WindowBase(kName, parent)
{
    setWindowTitle(kCaption);

    auto *layout = new QVBoxLayout(this);
    lblSubtitulo = statusLabel(QStringLiteral("lblSubtitulo"), this);
    lblSubtitulo->setText(QStringLiteral("Iniciando KAV"));
    QFont subtitle = lblSubtitulo->font();
    subtitle.setBold(true);
    subtitle.setPointSize(subtitle.pointSize() + 4);
    lblSubtitulo->setFont(subtitle);
    layout->addWidget(lblSubtitulo);
    lblVersion = statusLabel(QStringLiteral("lblVersion"), this);
    lbl_01 = statusLabel(QStringLiteral("lbl_01"), this);
    lbl_02 = statusLabel(QStringLiteral("lbl_02"), this);
    lbl_03 = statusLabel(QStringLiteral("lbl_03"), this);
    lbl_04 = statusLabel(QStringLiteral("lbl_04"), this);
    lbl_05 = statusLabel(QStringLiteral("lbl_05"), this);
    lblLogin = statusLabel(QStringLiteral("lblLogin"), this);
    for (QLabel *label : {lblVersion, lbl_01, lbl_02, lbl_03, lbl_04, lbl_05, lblLogin})
        layout->addWidget(label);
    layout->addStretch();
    resize(460, 260);

    chk01 = chainTimer(QStringLiteral("chk01"), this);
    chk02 = chainTimer(QStringLiteral("chk02"), this);
    chk03 = chainTimer(QStringLiteral("chk03"), this);
    chk04 = chainTimer(QStringLiteral("chk04"), this);
    chk05 = chainTimer(QStringLiteral("chk05"), this);
    chkLogin = chainTimer(QStringLiteral("chkLogin"), this);
    connect(chk01, &QTimer::timeout, this, &frmInicio::chk01_Timer);
    connect(chk02, &QTimer::timeout, this, &frmInicio::chk02_Timer);
    connect(chk03, &QTimer::timeout, this, &frmInicio::chk03_Timer);
    connect(chk04, &QTimer::timeout, this, &frmInicio::chk04_Timer);
    connect(chk05, &QTimer::timeout, this, &frmInicio::chk05_Timer);
    connect(chkLogin, &QTimer::timeout, this, &frmInicio::chkLogin_Timer);

    socketkey = new QUdpSocket(this);
    socketkey->setObjectName(QStringLiteral("socketkey"));
}

frmInicio::~frmInicio()
{
    Form_Unload();
}

bool frmInicio::guarded(const std::function<void()> &step)
{
    return vaduru::trapped(kCaption, step);
}

void frmInicio::stopStartUp(const QString &message, const QString &title)
{
    ui::messageBox(message, ui::Buttons::Ok, ui::Icon::Critical, title);
    ui::endProgram();
}

// ---- Load ---------------------------------------------------------------------------------

void frmInicio::Form_Load()
{
    vaduru::gIp = localAddress();
    // Published first, so that a terminal starting beside this one finds it alive.
    desktop::WindowDirectory::publish(QStringLiteral("DUD2.exe"));
    if (!instanceChecks())
        return;
    vaduru::gModulo.clear();
    vaduru::gAcceso.clear();
    if (!CargarConfiguracion())
        return;
    guardNotificationPort();
    if (vaduru::gError != QLatin1String("N"))
        return;
    vaduru::checkLocalLogPasswordAhead(); // ready by the time the chain reaches the log
    IniciarChequeos();
}

// A second terminal, or one beside the administrative program, goes no further. Another copy
// that answers is running (a terminal at its start-up or sign-on shows no listed window yet,
// but it is alive); only the copy that does not answer in time is hung, and exactly that one
// is ended. Two terminals that start together: the later one gives way.
bool frmInicio::instanceChecks()
{
    using desktop::WindowDirectory;
    const QDeadlineTimer deadline(answerTimeMilliseconds());
    const QString terminal = QStringLiteral("DUD2.exe");
    if (vaduru::OpenProceso(terminal) > 1) {
        const OtherInstances others = lookAtOtherInstances(terminal, kTerminalTitles, deadline);
        if (!others.titlesShown.isEmpty() || others.olderAnswered) {
            if (!others.answeredOnThisDisplay && !others.otherDisplays.isEmpty())
                tellRunningOnAnotherDisplay(others.otherDisplays.first());
            for (qint64 pid : others.showing)
                WindowDirectory::bringToFront(terminal, pid, others.titlesShown);
            ui::endProgram();
            return false;
        }
        if (others.hung && !vaduru::KillProceso(terminal, *others.hung)) {
            stopStartUp(
                QStringLiteral("El sistema ya esta en ejecución pero no funciona porque el proceso esta bloqueado, "
                               "elimine del administrador de tareas de windows el archivo KAV.exe"),
                QStringLiteral("Atención"));
            return false;
        }
    }
    const QString administrative = QStringLiteral("DUD2ADM.exe");
    if (vaduru::OpenProceso(administrative) >= 1) {
        const OtherInstances others = lookAtOtherInstances(administrative, kAdministrativeTitles, deadline);
        if (others.anyAnswered) {
            ui::messageBox(QStringLiteral("El módulo administrativo se encuentra en ejecución"), ui::Buttons::Ok,
                           ui::Icon::Exclamation, QStringLiteral("Atención"));
            for (qint64 pid : others.showing)
                WindowDirectory::bringToFront(administrative, pid, others.titlesShown);
            ui::endProgram();
            return false;
        }
        if (others.hung && !vaduru::KillProceso(administrative, *others.hung)) {
            stopStartUp(
                QStringLiteral("El sistema ya esta en ejecución pero no funciona porque el proceso esta bloqueado, "
                               "elimine del administrador de tareas de windows el archivo KAVADM.exe"),
                QStringLiteral("Atención"));
            return false;
        }
    }
    return true;
}

// The windows another terminal of this user brings to the front show on another display, where
// this user does not see them: he is told why this start goes no further.
void frmInicio::tellRunningOnAnotherDisplay(const QString &display)
{
    ui::messageBox(QStringLiteral("El sistema ya esta en ejecución con su usuario en otra pantalla (%1) ...Verifique")
                       .arg(display),
                   ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Atención"));
}

// The accounts, the active version and the server row. Every way this fails ends the start:
// a terminal without its server's address has nothing to talk to.
bool frmInicio::CargarConfiguracion()
{
    vaduru::gSistema = QStringLiteral("KAV");
    vaduru::gBaseDatos = QString::fromLatin1(vaduru::kDataSourceAlias);
    vaduru::gError = QStringLiteral("N");
    vaduru::gOrden = QStringLiteral("A");

    if (const QString problem = settingsFileProblem(); !problem.isEmpty()) {
        vaduru::gError = QStringLiteral("S");
        stopStartUp(problem, QStringLiteral("Atención"));
        return false;
    }
    const int endsBefore = ui::programEndCount();
    bool loaded = false;
    guarded([this, &loaded] {
        vaduru::Abrir_Conexion_ini();
        vaduru::gDbUsuario = config::InstallationSettings::current().databaseAccount;
        if (vaduru::gError == QLatin1String("N"))
            vaduru::gDbClave = vaduru::ClaveAdmin();
        vaduru::gCnn.close();
        if (vaduru::gError != QLatin1String("N") || !vaduru::Abrir_Conexion())
            return;
        loaded = loadVersion() && loadServer();
    });
    vaduru::gCnn.close();
    if (!loaded) {
        vaduru::gError = QStringLiteral("S");
        if (ui::programEndCount() == endsBefore) // the failure has been told; end once
            ui::endProgram();
    }
    return loaded;
}

bool frmInicio::gOpenRS_Ctrver(db::Recordset &recordset, const QString &sql, const QVariantList &params)
{
    vaduru::OpenerRules rules;
    rules.origin = kCaption;
    rules.lostDatabase = vaduru::LostDatabaseRule::EndProgram;
    rules.failureSetsError = false;
    return vaduru::openRecordset(vaduru::gCnn, recordset, sql, params, rules);
}

bool frmInicio::loadVersion()
{
    db::Recordset version;
    if (!gOpenRS_Ctrver(version,
                        QStringLiteral("SELECT tqx_versio FROM tqx_version WHERE tqx_aplica='OPE' AND tqx_estado='A'")))
        return false;
    if (version.eof()) {
        vaduru::WriteLogEvento(16, kCaption, QString(), QString());
        stopStartUp(QStringLiteral("El sistema no ha encontrado la validación de la versión activa, por favor contacte "
                                   "con el administrador. El sistema se cerrara."),
                    QStringLiteral(" ¡¡¡  A T E N C I O N  !!!"));
        return false;
    }
    const QString active = version.text(QStringLiteral("tqx_versio"));
    if (active != vaduru::VersionNumber()) {
        vaduru::WriteLogEvento(21, kCaption, QString(), QString());
        vaduru::gCnn.close();
        stopStartUp(QStringLiteral("La versión de su copia del KAV es la ") + vaduru::VersionNumber() +
                        QStringLiteral(" y actualmente se esta utilizando la ") + active + QStringLiteral(".\r\n") +
                        QStringLiteral("Contacte al administrador del sistema para actualizar su copia del KAV."),
                    QStringLiteral("Atención"));
        return false;
    }
    return true;
}

namespace {

// A server port: the column's value, or the default with its warning event.
qint32 portOrDefault(const db::Recordset &server, const QString &column, qint32 fallback, const QString &name)
{
    if (!server.isNull(column))
        return qint32(server.integer(column));
    vaduru::WriteLogEvento(
        0, kCaption,
        QStringLiteral("El puerto %1 no encontrado. El sistema tomará puerto por defecto %2").arg(name).arg(fallback),
        QStringLiteral("2"));
    return fallback;
}

// The monitor's check interval, held between one second and one minute.
qint32 checkInterval(const db::Recordset &server)
{
    const QString column = QStringLiteral("tqx_tiempo");
    if (server.isNull(column)) {
        vaduru::WriteLogEvento(23, kCaption, QString(), QString());
        return 1000;
    }
    const qint64 value = server.integer(column);
    if (value < 1000) {
        vaduru::WriteLogEvento(24, kCaption, QString(), QString());
        return 1000;
    }
    if (value > 60000) {
        vaduru::WriteLogEvento(25, kCaption, QString(), QString());
        return 60000;
    }
    return qint32(value);
}

} // namespace

bool frmInicio::loadServer()
{
    db::Recordset server;
    if (!gOpenRS_Ctrver(server,
                        QStringLiteral("SELECT tqx_numeip,tqx_puerto,tqx_tiempo,tqx_port_0,tqx_port_1,tqx_port_2 "
                                       "FROM tqx_ip_server")))
        return false;
    if (server.eof() || server.text(QStringLiteral("tqx_numeip")).trimmed().isEmpty()) {
        vaduru::WriteLogEvento(22, kCaption, QString(), QString());
        vaduru::gCnn.close();
        stopStartUp(
            QStringLiteral("La dirección IP del servidor no ha sido encontrado... contacte con el administrador"),
            QStringLiteral("Atención"));
        return false;
    }
    vaduru::gIpServidor = server.text(QStringLiteral("tqx_numeip")).trimmed();
    if (server.isNull(QStringLiteral("tqx_puerto"))) {
        vaduru::gPuertoChequeo = 52125;
        vaduru::WriteLogEvento(26, kCaption, QString(), QString());
    } else {
        vaduru::gPuertoChequeo = qint32(server.integer(QStringLiteral("tqx_puerto")));
    }
    vaduru::gPuerto0 = portOrDefault(server, QStringLiteral("tqx_port_0"), 52120, QStringLiteral("Port_0"));
    vaduru::gPuerto1 = portOrDefault(server, QStringLiteral("tqx_port_1"), 52121, QStringLiteral("Port_1"));
    vaduru::gPuerto2 = portOrDefault(server, QStringLiteral("tqx_port_2"), 52122, QStringLiteral("Port_2"));
    vaduru::gTiempoChequeo = checkInterval(server);
    return true;
}

// Only the process that holds the notification port may go on. The port is bound exclusively,
// so a second terminal cannot share it.
void frmInicio::guardNotificationPort()
{
    const bool bound =
        socketkey->bind(QHostAddress::AnyIPv4, quint16(vaduru::gPuerto1), QAbstractSocket::DontShareAddress);
    if (bound)
        return;
    if (socketkey->error() == QAbstractSocket::AddressInUseError) {
        ui::messageBox(vaduru::portInUseText());
    } else {
        // Any other failure is told (with the socket layer's own number): without the guard
        // the start cannot tell whether it is alone, so it goes no further.
        vaduru::WriteLogError(qint32(socketkey->error()), socketkey->errorString(), kCaption, true);
    }
    vaduru::gError = QStringLiteral("S");
    ui::endProgram();
}

// ---- The check chain ----------------------------------------------------------------------

void frmInicio::IniciarChequeos()
{
    ErrorConfig = ErrorOracle = ErrorDecimal = ErrorMiles = ErrorFecha = false;
    for (QLabel *label : {lblVersion, lbl_01, lbl_02, lbl_03, lbl_04, lbl_05, lblLogin})
        label->clear();
    lblVersion->setText(QStringLiteral("Versión ") + vaduru::VersionNumber());
    QCoreApplication::processEvents();
    // The checks follow each other at once; each step paints its text before it runs (startStep).
    for (QTimer *timer : {chk01, chk02, chk03, chk04, chk05})
        timer->setInterval(0);
    chkLogin->setInterval(100);
    startStep(lbl_01, QStringLiteral("Revisando variables de Oracle..."), chk01);
}

bool frmInicio::runCheck(const SettingCheck &check, QLabel *label, bool *flag)
{
    const QString value = vaduru::RegionSetting(check.index, QString());
    const bool wrong = check.upperCase ? value.toUpper() != check.correct.toUpper() : value != check.correct;
    if (!wrong) {
        label->setText(check.okText);
        return true;
    }
    label->setText(check.errorText);
    ErrorConfig = true;
    *flag = true;
    vaduru::WriteLogEvento(check.wrongEvent, kCaption, QString(), QString());
    m_settingLines << check.listLine(value);
    return false;
}

namespace {

const frmInicio::SettingCheck kOracleCheck{37,
                                           QStringLiteral("DD/MM/YYYY"),
                                           true,
                                           QStringLiteral("Variables de Oracle OK."),
                                           QStringLiteral("Error en Variables de Oracle"),
                                           12,
                                           oracleLine};
const frmInicio::SettingCheck kMilesCheck{21,
                                          QStringLiteral(","),
                                          false,
                                          QStringLiteral("Simbolo separador de miles Ok."),
                                          QStringLiteral("Simbolo separador de miles... Error encontrado."),
                                          13,
                                          [](const QString &value) {
                                              return QStringLiteral("Simbolo separador de miles incorrecto (") + value +
                                                     QStringLiteral(") El correcto debe de ser la coma (,)");
                                          }};
const frmInicio::SettingCheck kDecimalCheck{16,
                                            QStringLiteral("."),
                                            false,
                                            QStringLiteral("Simbolo decimal Ok."),
                                            QStringLiteral("Simbolo decimal... Error encontrado."),
                                            14,
                                            [](const QString &value) {
                                                return QStringLiteral("Simbolo decimal incorrecto (") + value +
                                                       QStringLiteral(") El correcto debe de ser el punto (.)");
                                            }};
const frmInicio::SettingCheck kShortDateCheck{20,
                                              QStringLiteral("DD/MM/YYYY"),
                                              true,
                                              QStringLiteral("Formato de fecha Ok."),
                                              QStringLiteral("Formato de fecha... Error encontrado."),
                                              15,
                                              [](const QString &value) {
                                                  return QStringLiteral("Formato de fecha incorrecto (") + value +
                                                         QStringLiteral("). El correcto debe de ser dd/mm/yyyy");
                                              }};

} // namespace

// Shows the next step's text at once (the chain no longer waits between steps, so the window
// would otherwise paint only at its end) and lets the step run from the event loop.
void frmInicio::startStep(QLabel *label, const QString &text, QTimer *step)
{
    label->setText(text);
    label->repaint();
    step->start();
}

void frmInicio::chk01_Timer()
{
    chk01->stop();
    if (!guarded([this] { runCheck(kOracleCheck, lbl_01, &ErrorOracle); }))
        return;
    startStep(lbl_02, QStringLiteral("Revisando simbolo separador de miles..."), chk02);
}

void frmInicio::chk02_Timer()
{
    chk02->stop();
    if (!guarded([this] { runCheck(kMilesCheck, lbl_02, &ErrorMiles); }))
        return;
    startStep(lbl_03, QStringLiteral("Revisando simbolo decimal..."), chk03);
}

void frmInicio::chk03_Timer()
{
    chk03->stop();
    if (!guarded([this] { runCheck(kDecimalCheck, lbl_03, &ErrorDecimal); }))
        return;
    startStep(lbl_04, QStringLiteral("Revisando formato de fecha..."), chk04);
}

void frmInicio::chk04_Timer()
{
    chk04->stop();
    if (!guarded([this] { runCheck(kShortDateCheck, lbl_04, &ErrorFecha); }))
        return;
    if (ErrorConfig) {
        guarded([this] { askForCorrections(); });
        return;
    }
    startStep(lbl_05, QStringLiteral("Revisando log..."), chk05);
}

// The settings dialog lists what is wrong; "Actualizar" writes the corrections and runs the
// chain again, anything else ends the program with nothing written.
void frmInicio::askForCorrections()
{
    auto *dialog = new frmConfiguracion(this);
    dialog->Lista->addItems(m_settingLines);
    ui::runModal(dialog);
    delete dialog;
    m_settingLines.clear();
    if (vaduru::gError != QLatin1String("N")) {
        close();
        ui::endProgram();
        return;
    }
    if (writeCorrections())
        IniciarChequeos();
}

bool frmInicio::writeCorrections()
{
    struct Write {
        bool wrong;
        qint32 root;
        QString key;
        QString name;
        QString value;
        qint16 doneEvent;
        qint16 failedEvent;
        QString failedText;
    };
    const QString international = QStringLiteral("Control Panel\\International");
    const Write writes[] = {
        {ErrorOracle, registry::kLocalMachine, QStringLiteral("SOFTWARE\\ORACLE"), QStringLiteral("NLS_DATE_FORMAT"),
         kExpectedShortDate, 17, 8,
         QStringLiteral("La variable de configuración de Oracle no pudo ser actualizada, contacte con el administrador "
                        "de su equipo")},
        {ErrorDecimal, registry::kCurrentUser, international, QStringLiteral("sDecimal"), QStringLiteral("."), 18, 9,
         QStringLiteral("La configuración del simbolo decimal no pudo ser actualizada, contacte con el administrador "
                        "de su equipo")},
        {ErrorMiles, registry::kCurrentUser, international, QStringLiteral("sThousand"), QStringLiteral(","), 19, 10,
         QStringLiteral("La configuración del simbolo separador de miles no pudo ser actualizada, contacte con el "
                        "administrador de su equipo")},
        {ErrorFecha, registry::kCurrentUser, international, QStringLiteral("sShortDate"), kExpectedShortDate, 20, 11,
         QStringLiteral(
             "La configuración del formato de la fecha no pudo ser actualizada, contacte con el administrador "
             "de su equipo")},
    };
    for (const Write &write : writes) {
        if (!write.wrong)
            continue;
        if (vaduru::WriteStringToRegistry(write.root, write.key, write.name, write.value)) {
            vaduru::WriteLogEvento(write.doneEvent, kCaption, QString(), QString());
            continue;
        }
        vaduru::WriteLogEvento(write.failedEvent, kCaption, QString(), QString());
        stopStartUp(write.failedText, QStringLiteral("Atención"));
        return false;
    }
    return true;
}

void frmInicio::chk05_Timer()
{
    chk05->stop();
    bool ready = false;
    m_maintainingLog = true;
    guarded([this, &ready] {
        ready = vaduru::maintainLocalLog([this](const QString &text) { showLogStatus(text); }, kCaption);
    });
    m_maintainingLog = false;
    if (!ready || ui::programEndCount() > 0)
        return;
    lbl_05->setText(QStringLiteral("Archivo de registro de operaciones OK..."));
    lblLogin->setText(QStringLiteral("Ingresando..."));
    if (QWidget *login = ui::WindowRegistry::window(QString::fromLatin1(vaduru::names::login)))
        login->show();
}

// The maintenance's steps, and the count of the rows forwarded after each batch. The window is
// painted and the events other than the user's run at once: a window the desktop uncovers is
// painted again, and another terminal that asks whether this one is alive gets its answer,
// however long the forwarding takes. The user's own keys and clicks wait for the end.
void frmInicio::showLogStatus(const QString &text)
{
    lbl_05->setText(text);
    lbl_05->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- After the sign-on --------------------------------------------------------------------

void frmInicio::chkLogin_Timer()
{
    chkLogin->stop();
    const bool signedOn = vaduru::gError == QLatin1String("N");
    const bool mustChange = vaduru::gCambiarClave || vaduru::gClaveVencida;
    // The port is freed before the next window binds it; the window itself closes after that
    // window shows, so that the program never runs out of windows on the way.
    Form_Unload();
    if (signedOn && mustChange) {
        openNextWindow(FrmOBRIX800000::kName);
    } else if (signedOn) {
        openNextWindow(frmMercado::kName);
        startMonitor();
    }
    close();
}

void frmInicio::openNextWindow(const char *name)
{
    vaduru::openChildWindow(QString::fromLatin1(name));
}

// The monitor runs once per desktop session: it is started only when none of this session
// runs, with the server's address, the check port and the interval as its one argument.
void frmInicio::startMonitor()
{
    guarded([] {
        if (vaduru::OpenProceso(QStringLiteral("Ckav.exe")) > 0)
            return;
        const MonitorLaunch launch = monitorLaunch(vaduru::gIpServidor, vaduru::gPuertoChequeo, vaduru::gTiempoChequeo);
        if (!launch.error.isEmpty()) {
            vaduru::WriteLogError(launch.errorNumber, launch.error, kCaption, true);
            return;
        }
        if (!startProgram(launch.program, launch.arguments))
            vaduru::WriteLogError(53, QStringLiteral("File not found: ") + launch.program, kCaption, true);
    });
}

// The window stays while its log maintenance runs (the close box meanwhile does nothing): the
// maintenance runs on within this window's step and goes on to the sign-on.
bool frmInicio::Form_QueryUnload()
{
    return !m_maintainingLog;
}

// Frees the notification port for the market selection window.
void frmInicio::Form_Unload()
{
    chkLogin->stop();
    socketkey->close();
}
