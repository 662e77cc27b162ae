#include "mainwindow/FrmOBRIXMenu.h"

#include "core/serveraddress.h"

#include "core/connections.h"
#include "core/logging.h"
#include "core/marketparameters.h"
#include "core/messagingcodes.h"
#include "core/replyhandling.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "mainwindow/HelpWindow.h"
#include "mainwindow/childwindows.h"
#include "mainwindow/notification.h"
#include "platform/config/installationsettings.h"
#include "platform/registry/registry.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "platform/ui/menubar.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modal.h"
#include "platform/ui/programexit.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/windowregistry.h"
#include "session/frmMercado.h"
#include "session/sessionmessages.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QLabel>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QUdpSocket>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <map>

using namespace vaduru;

namespace {

constexpr qint32 kPortInUse = 10048;
constexpr int kMinuteMs = 60000;
constexpr int kRetryMs = 200;

// Layout in twips.
constexpr int kInitialHeight = 2268;
constexpr int kMenuBarHeight = 270;
constexpr int kBarHeight = 390;
constexpr int kBarsTop = 275;
constexpr int kLogTop = 690;
constexpr int kMinimumWidth = 12404;
constexpr int kMinimumHeight = 2340;

// A year of days: the next business day is searched no further.
constexpr int kBusinessDaySearchDays = 366;

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

QString portInUseText() { return QStringLiteral("Existe una Aplicación Activa ...Verifique"); }

// The event box as LogEventos sees it.
class BlogBox : public EventBox {
public:
    explicit BlogBox(QPlainTextEdit *box)
        : m_box(box)
    {
    }
    QString text() const override { return m_box ? m_box->toPlainText() : QString(); }
    void setText(const QString &value) override
    {
        if (m_box)
            m_box->setPlainText(value);
    }

private:
    QPointer<QPlainTextEdit> m_box;
};

// At least three digits with leading zeros, as the bars write minutes.
QString minutes3(int value)
{
    const QString digits = QString::number(std::abs(value)).rightJustified(3, QLatin1Char('0'));
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

QString elapsedText(int elapsed, int duration)
{
    return QStringLiteral("Tiempo transcurrido : ") + minutes3(std::max(elapsed, 0)) + QStringLiteral("/") +
           minutes3(duration) + QStringLiteral(" min. ");
}

qint16 toShort(qint64 value)
{
    return qint16(std::clamp<qint64>(value, -32768, 32767));
}

// One session's values as the bars show them.
struct Session {
    QString estado = QStringLiteral("I");
    qint16 duracion = 0;
    QString inicio = QStringLiteral("00:00:00");
    qint16 transcurrido = 0;
};

Session sessionFromRow(const db::Recordset &row)
{
    Session session;
    const QString estado = row.text(QStringLiteral("tqx_estado"));
    session.estado = estado.isEmpty() ? QStringLiteral("I") : estado;
    // A length, a deduction or an elapsed time the server has not filled in counts as 0.
    session.duracion = toShort(row.integer(QStringLiteral("tqx_parase")) - row.integer(QStringLiteral("tqx_tiedet")));
    const qint64 elapsed = row.integer(QStringLiteral("tqx_tietra"));
    session.transcurrido = elapsed <= session.duracion ? toShort(elapsed) : session.duracion;
    const QString inicio = row.text(QStringLiteral("tqx_horini"));
    session.inicio = inicio.isEmpty() ? QStringLiteral("00:00:00") : inicio;
    return session;
}

struct StateLook {
    const char *estado;
    const char *picture;
    QColor colour;
};

StateLook lookOf(const QString &estado)
{
    if (estado == QLatin1String("A"))
        return {"Estado : En Proceso", "Activa", QColor(0, 128, 0)};
    if (estado == QLatin1String("D"))
        return {"Estado : Detenida", "Detenida", QColor(192, 96, 0)};
    if (estado == QLatin1String("C"))
        return {"Estado : Finalizada", "Finalizada", QColor(160, 0, 0)};
    if (estado == QLatin1String("F"))
        return {"Estado : Cerrada", "Cerrada", QColor(96, 96, 96)};
    return {"Estado : No Iniciada", "Inactiva", QColor(96, 96, 96)};
}

void paintBar(ui::StatusBar *bar, const Session &session)
{
    const StateLook look = lookOf(session.estado);
    bar->setText(QStringLiteral("Estado"), text(look.estado));
    if (QLabel *panel = bar->panel(QStringLiteral("Estado")))
        panel->setProperty("picture", QString::fromLatin1(look.picture));
    bar->setPanelColors(QStringLiteral("Estado"), look.colour);
    const bool running = session.estado == QLatin1String("A") || session.estado == QLatin1String("D");
    bar->setText(QStringLiteral("Duracion"),
                 running ? text("Duración : ") + minutes3(session.duracion) + QStringLiteral(" min.") : QString());
    bar->setText(QStringLiteral("Inicio"), running ? QStringLiteral("Hora Inicio : ") + session.inicio : QString());
    bar->setText(QStringLiteral("Transcurrido"),
                 running ? elapsedText(session.transcurrido, session.duracion) : QString());
}

bool ruleA() { return (gAcceso == QLatin1String("C") || gModulo != QLatin1String("M")) && gAcceso != QLatin1String("O"); }
bool ruleB() { return gAcceso != QLatin1String("O") && gModulo == QLatin1String("O"); }
bool ruleC() { return gAcceso == QLatin1String("C") && gModulo == QLatin1String("O"); }
bool ruleD() { return gAcceso == QLatin1String("C") && gModulo == QLatin1String("M"); }

// The items the set-up colours, in its order.
const char *const kColouredItems[] = {
    "Ofertas", "Proximas_Subasta", "Particiones_Pujas", "Cerradas", "Abrir_Todas", "Cerrar_Todas", "Separador1",
    "Actualizar_Todas", "Actualizar_Estado", "Separador3", "Ingreso", "Traslado", "Consulta",
    "Precios_Convenidos_Primario", "Consulta_Precios_Convenidos_Primario", "Precios_Convenidos_Secundario",
    "Consulta_Precios_Convenidos_Secundario", "Separador2", "Cruces_Primario", "Cruces_Secundario",
    "Informacion_Cliente", "Cambio_Clave", "Ayuda_Contenido", "Acerca_Kav", "Salida"};

FrmOBRIXMenu::HelpOpener &helpOpener()
{
    static FrmOBRIXMenu::HelpOpener opener;
    return opener;
}

// HTML help shows in the terminal's own help window; a PDF goes to the desktop's reader.
bool openHelpFile(const QString &file, QWidget *owner)
{
    if (helpOpener())
        return helpOpener()(file);
    if (file.endsWith(QLatin1String(".html")))
        return HelpWindow::showHelp(file, owner);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

} // namespace

FrmOBRIXMenu::FrmOBRIXMenu(frmMercado *selection, QWidget *parent)
    : QWidget(parent)
    , m_selection(selection)
{
    setObjectName(QStringLiteral("FrmOBRIXMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text(kCaptionInicial));
    buildControls();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    socket = new QUdpSocket(this);
    socket->setObjectName(QStringLiteral("socket"));
    m_pendingRetry = new QTimer(this);
    m_pendingRetry->setSingleShot(true);
    m_pendingRetry->setInterval(kRetryMs);
    connect(Timer1, &QTimer::timeout, this, &FrmOBRIXMenu::Timer1_Timer);
    connect(socket, &QUdpSocket::readyRead, this, &FrmOBRIXMenu::socket_DataArrival);
    connect(m_pendingRetry, &QTimer::timeout, this, &FrmOBRIXMenu::handlePending);
    connect(SmartMenuBar, &ui::MenuBar::itemClicked, this, &FrmOBRIXMenu::EjecutarMenu);
    ui::WindowRegistry::add(objectName(), this);
}

FrmOBRIXMenu::~FrmOBRIXMenu()
{
    attachEventBox(nullptr);
    ui::WindowRegistry::remove(objectName(), this);
}

void FrmOBRIXMenu::openFor(frmMercado *selection)
{
    auto *window = new FrmOBRIXMenu(selection);
    window->show();
}

void FrmOBRIXMenu::setHelpOpener(HelpOpener opener)
{
    helpOpener() = std::move(opener);
}

// ---- commands ------------------------------------------------------------------------------

const std::map<QString, FrmOBRIXMenu::Command, std::less<>> &FrmOBRIXMenu::commandTable()
{
    static const std::map<QString, Command, std::less<>> table = {
        {QStringLiteral("Ofertas"),
         [](FrmOBRIXMenu &m) { m.showModelessOnce(QStringLiteral("FrmOBRIX101000"), QStringLiteral("Ingreso a pantalla de pizarra de ofertas")); }},
        {QStringLiteral("Abrir_Todas"), [](FrmOBRIXMenu &m) { m.abrirTodas(); }},
        {QStringLiteral("Cerrar_Todas"), [](FrmOBRIXMenu &m) { m.cerrarTodas(); }},
        {QStringLiteral("Actualizar_Todas"), [](FrmOBRIXMenu &m) { m.actualizarTodas(); }},
        {QStringLiteral("Actualizar_Estado"),
         [](FrmOBRIXMenu &m) {
             LogEventos(text("Ejecución de Actualizar Estado"));
             m.EstadoSesion();
         }},
        {QStringLiteral("Cambio_Clave"),
         [](FrmOBRIXMenu &m) { m.showModalOnce(QStringLiteral("FrmOBRIX632000"), QStringLiteral("Ingreso a cambio de clave")); }},
        {QStringLiteral("Ayuda_Contenido"), [](FrmOBRIXMenu &m) { m.ayuda(); }},
        {QStringLiteral("Acerca_Kav"),
         [](FrmOBRIXMenu &m) { m.showModalOnce(QStringLiteral("frmAcerca"), text("Ingreso a Información KAV")); }},
        {QStringLiteral("Salida"), [](FrmOBRIXMenu &m) { m.salida(); }},
    };
    return table;
}

void FrmOBRIXMenu::EjecutarMenu(const QString &key)
{
    const auto command = commandTable().find(key);
    if (command == commandTable().end())
        return;
    try {
        command->second(*this);
    } catch (const std::exception &failure) {
        reportFailure(windowTitle(), failure);
    }
}

QWidget *FrmOBRIXMenu::openModeless(const QString &name)
{
    if (QWidget *loaded = loadedWindow(name))
        return loaded;
    const ChildWindow *entry = findChildWindow(name);
    if (!entry)
        return nullptr;
    QWidget *window = entry->create(nullptr);
    window->show();
    return window;
}

void FrmOBRIXMenu::showModelessOnce(const QString &name, const QString &logLine)
{
    if (loadedWindow(name) || !findChildWindow(name))
        return;
    LogEventos(logLine);
    openModeless(name);
}

void FrmOBRIXMenu::showModalOnce(const QString &name, const QString &logLine)
{
    const ChildWindow *entry = findChildWindow(name);
    if (loadedWindow(name) || !entry)
        return;
    LogEventos(logLine);
    QWidget *window = entry->create(this);
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        ui::runModal(dialog);
        return;
    }
    window->show();
}

void FrmOBRIXMenu::abrirTodas()
{
    LogEventos(text("Ejecución de Abrir Todas"));
    for (const char *name : {"FrmOBRIX101000", "FrmObrix210000", "FrmObrix230000"})
        openModeless(QString::fromLatin1(name));
    if (QWidget *auctions = loadedWindow(QStringLiteral("FrmObrix230000"))) {
        auctions->activateWindow();
        auctions->setFocus();
    }
}

void FrmOBRIXMenu::cerrarTodas()
{
    LogEventos(text("Ejecución de Cerrar Todas"));
    for (const char *name : {"FrmObrix210000", "FrmObrix230000", "FrmObrix250000", "FrmOBRIX101000"})
        unloadWindow(QString::fromLatin1(name));
}

void FrmOBRIXMenu::actualizarTodas()
{
    LogEventos(text("Ejecución de Actualizar Todas"));
    const struct {
        const char *name;
        ChildWindow::Refresh ChildWindow::*refresh;
    } refreshes[] = {
        {"FrmOBRIX101000", &ChildWindow::FillGrid},
        {"FrmObrix210000", &ChildWindow::FillGrid},
        {"FrmObrix230000", &ChildWindow::ActualizarPuja},
        {"FrmObrix250000", &ChildWindow::ActualizarGrid},
    };
    for (const auto &refresh : refreshes) {
        const QString name = QString::fromLatin1(refresh.name);
        QWidget *window = loadedWindow(name);
        const ChildWindow *entry = findChildWindow(name);
        if (window && entry && entry->*refresh.refresh)
            (entry->*refresh.refresh)(window);
    }
}

void FrmOBRIXMenu::ayuda()
{
    LogEventos(QStringLiteral("Llamado a ayuda de KAV"));
    const QDir folder(config::InstallationSettings::current().programFolder);
    const QString html = folder.filePath(QStringLiteral("help/index.html"));
    const QString pdf = folder.filePath(QStringLiteral("dud2.pdf"));
    if (QFileInfo::exists(html)) {
        openHelpFile(html, this);
        return;
    }
    QString failure = QStringLiteral("Archivo de ayuda no encontrado.");
    if (QFileInfo::exists(pdf)) {
        if (openHelpFile(pdf, this))
            return;
        failure = QStringLiteral("No se encontro programa para leer PDF");
    }
    LogEventos(failure);
    ui::messageBox(failure, ui::Buttons::Ok, ui::Icon::Exclamation, text("Atención"));
}

void FrmOBRIXMenu::salida()
{
    LogEventos(gTipoMercado == QLatin1String("R") ? QStringLiteral("Salida de Mercado de Reportos")
                                                  : QStringLiteral("Salida de Mercado Primario-Secundario"));
    close();
}

void FrmOBRIXMenu::CerrarVentanas()
{
    try {
        QStringList names = {QStringLiteral("frmListaValores"),  QStringLiteral("frmAcerca"),
                             QStringLiteral("FrmOBRIXBEmisiones"), QStringLiteral("FrmOBRIXEmisiones"),
                             QStringLiteral("FrmOBRIX620001"),   QStringLiteral("frmOBRIX610001b"),
                             QStringLiteral("FrmOBRIX632000"),   QStringLiteral("FrmObrix120000"),
                             QStringLiteral("frmOBRIX120001"),   QStringLiteral("FrmOBRIX120100")};
        if (gTipoMercado == QLatin1String("R"))
            names << QStringLiteral("FrmObrix110000") << QStringLiteral("FrmObrix130000") << QStringLiteral("FrmObrix520000");
        else
            names << QStringLiteral("FrmOBRIX110100") << QStringLiteral("FrmOBRIX110200") << QStringLiteral("FrmObrix270000");
        for (const QString &name : names)
            unloadWindow(name);
    } catch (const std::exception &failure) {
        reportFailure(windowTitle(), failure);
    }
}

// ---- controls and set-up -------------------------------------------------------------------

void FrmOBRIXMenu::buildControls()
{
    SmartMenuBar = new ui::MenuBar(this);
    SmartMenuBar->setObjectName(QStringLiteral("SmartMenuBar"));
    buildMenu();
    buildSessionBars();
    blog = new QPlainTextEdit(this);
    blog->setObjectName(QStringLiteral("blog"));
    blog->setReadOnly(true);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(9.75);
    blog->setFont(courier);
    buildStatusBar();
}

void FrmOBRIXMenu::buildMenu()
{
    struct Item {
        const char *menu;
        const char *key;
        const char *caption;   // null: a separator line
        bool shown;
    };
    static const Item items[] = {
        {"Pizarras", "Ofertas", "Ofertas", true},
        {"Pizarras", "Proximas_Subasta", "Próximas a Subasta", true},
        {"Pizarras", "Particiones_Pujas", "Particiones y/o Pujas", true},
        {"Pizarras", "Cerradas", "Cerradas", true},
        {"Pizarras", "Separador1", nullptr, true},
        {"Pizarras", "Abrir_Todas", "Abrir Todas", true},
        {"Pizarras", "Cerrar_Todas", "Cerrar Todas", true},
        {"Pizarras", "Separador3", nullptr, true},
        {"Pizarras", "Actualizar_Todas", "Actualizar Todas", true},
        {"Pizarras", "Actualizar_Estado", "Actualizar Barra Estado", true},
        {"Ofertas_Previas", "Ingreso", "Ingreso", false},
        {"Ofertas_Previas", "Traslado", "Traslado", false},
        {"Ofertas_Previas", "Consulta", "Consulta", false},
        {"Aplicaciones", "Precios_Convenidos_Primario", "Precios Convenidos Primario", false},
        {"Aplicaciones", "Consulta_Precios_Convenidos_Primario", "Consulta Precios Convenidos Primario", false},
        {"Aplicaciones", "Precios_Convenidos_Secundario", "Precios Convenidos Secundario", false},
        {"Aplicaciones", "Consulta_Precios_Convenidos_Secundario", "Consulta Precios Convenidos Secundario", false},
        {"Aplicaciones", "Separador2", nullptr, false},
        {"Aplicaciones", "Cruces_Primario", "Cruces Primario", false},
        {"Aplicaciones", "Cruces_Secundario", "Cruces Secundario", false},
        {"Mantenimientos", "Informacion_Cliente", "Información Auxiliar Cliente", true},
        {"Mantenimientos", "Cambio_Clave", "Cambio de Clave de Acceso", true},
        {"Ayuda", "Ayuda_Contenido", "Ayuda y Contenido", true},
        {"Ayuda", "Acerca_Kav", "Acerca del KAV", true},
        {"Salir", "Salida", "&Salida", true},
    };
    static const struct {
        const char *key;
        const char *caption;
        bool shown;
    } menus[] = {
        {"Pizarras", "&Pizarras", true},           {"Ofertas_Previas", "&Ofertas Previas", false},
        {"Aplicaciones", "&Aplicaciones", false},  {"Mantenimientos", "&Mantenimientos", true},
        {"Ayuda", "A&yuda", true},                 {"Salir", "Salir", true},
    };
    for (const auto &menu : menus) {
        const QString key = QString::fromLatin1(menu.key);
        SmartMenuBar->addMenu(key, text(menu.caption));
        SmartMenuBar->setItemVisible(key, menu.shown);
    }
    for (const Item &item : items) {
        const QString key = QString::fromLatin1(item.key);
        const QString menu = QString::fromLatin1(item.menu);
        if (!item.caption)
            SmartMenuBar->addSeparator(menu, key);
        else
            SmartMenuBar->addItem(menu, key, text(item.caption),
                                  key == QLatin1String("Ayuda_Contenido") ? QKeySequence(Qt::Key_F1) : QKeySequence());
        SmartMenuBar->setItemVisible(key, item.shown);
    }
}

void FrmOBRIXMenu::buildSessionBars()
{
    auto makeBar = [this](const char *name, const char *title) {
        auto *bar = new ui::StatusBar(this);
        bar->setObjectName(QString::fromLatin1(name));
        if (QByteArray(name) == "SmartSecundario")
            bar->addPanel(QStringLiteral("Espacio"), QString(), 150);
        if (QByteArray(name) == "SmartReportos")
            bar->addPanel(QStringLiteral("Titulo"), text("E S T A D O S   D E   S E S I Ó N"), 3000);
        bar->addPanel(QStringLiteral("Sesion"), QString::fromLatin1(title), 1500);
        bar->addPanel(QStringLiteral("Estado"), text("Estado de Sesión:"), 2600);
        bar->addPanel(QStringLiteral("Duracion"), text("Duración:"), 2100);
        bar->addPanel(QStringLiteral("Inicio"), QStringLiteral("Hora inicio :"), 1800);
        bar->addPanel(QStringLiteral("Transcurrido"), QStringLiteral("Tiempo transcurrido :"), 3700);
        bar->setPanelVisible(QStringLiteral("Inicio"), false);
        bar->hide();
        return bar;
    };
    SmartPrimario = makeBar("SmartPrimario", "PRIMARIO");
    SmartSecundario = makeBar("SmartSecundario", "SECUNDARIO");
    SmartReportos = makeBar("SmartReportos", "REPORTOS");
}

void FrmOBRIXMenu::buildStatusBar()
{
    SmartStatusBar = new ui::StatusBar(this);
    SmartStatusBar->setObjectName(QStringLiteral("SmartStatusBar"));
    SmartStatusBar->addPanel(QStringLiteral("Usuario"), QStringLiteral(" Usuario:"), 2000);
    SmartStatusBar->addPanel(QStringLiteral("Casa"), QStringLiteral(" Casa:"), 3000);
    SmartStatusBar->addPanel(QStringLiteral("Mercado"), QStringLiteral("Mercado:"), 3000);
    SmartStatusBar->setPanelVisible(QStringLiteral("Mercado"), false);
    SmartStatusBar->addPanel(QStringLiteral("Separador1"), QString(), 0);
    SmartStatusBar->addPanel(QStringLiteral("Version"), text(" KAV Versión:"), 2200);
    SmartStatusBar->addPanel(QStringLiteral("Fecha"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), 1300);
    SmartStatusBar->addPanel(QStringLiteral("Servidor"), QStringLiteral(" Hora Servidor: "), 2000);
}

void FrmOBRIXMenu::ConfigurarMenu()
{
    try {
        setWindowTitle(QStringLiteral("KAV - Kavora (") + gNomMercado + QStringLiteral(")"));
        const QColor b1 = ui::windowsColorFromText(gColorB1);
        const QColor b2 = ui::windowsColorFromText(gColorB2);
        if (b1.isValid()) {
            QPalette palette = this->palette();
            palette.setColor(QPalette::Window, b1);
            setPalette(palette);
            setAutoFillBackground(true);
            SmartMenuBar->setBackgroundColor(b1);
            SmartStatusBar->setBackgroundColor(b1);
        }
        for (const char *key : kColouredItems)
            SmartMenuBar->setItemColors(QString::fromLatin1(key), b1, b2);
        SmartStatusBar->setText(QStringLiteral("Usuario"), QStringLiteral(" Usuario: ") + gUsuario + QStringLiteral("  "));
        SmartStatusBar->setText(QStringLiteral("Version"), text(" KAV Versión: ") + VersionNumber() + QStringLiteral("  "));
        SmartStatusBar->setText(QStringLiteral("Casa"), QStringLiteral(" Casa: (") + gCasa + QStringLiteral(") ") +
                                                           gNomCortoCasa.trimmed() + QStringLiteral("  "));
        const auto show = [this](const char *key, bool visible) {
            SmartMenuBar->setItemVisible(QString::fromLatin1(key), visible);
        };
        if (gTipoMercado == QLatin1String("O")) {
            SmartStatusBar->setText(QStringLiteral("Mercado"), QStringLiteral(" Mercado: Primario-Secundario "));
            show("Aplicaciones", ruleA());
            show("Precios_Convenidos_Primario", ruleA() && gParPP == QLatin1String("S"));
            show("Precios_Convenidos_Secundario", ruleA());
            show("Cruces_Primario", ruleC() && gParPC == QLatin1String("S"));
            show("Separador2", ruleC());
            show("Cruces_Secundario", ruleC());
            show("Informacion_Cliente", ruleB());
        } else if (gTipoMercado == QLatin1String("R")) {
            SmartStatusBar->setText(QStringLiteral("Mercado"), QStringLiteral(" Mercado: Reportos "));
            show("Ofertas_Previas", ruleA());
            show("Informacion_Cliente", ruleB());
            show("Ingreso", ruleB());
            show("Traslado", ruleB());
            show("Consulta", ruleD());
        }
    } catch (const std::exception &failure) {
        reportFailure(text("Configuración de Menú"), failure);
    }
}

// ---- load, activation, layout, unload ------------------------------------------------------

void FrmOBRIXMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

void FrmOBRIXMenu::Form_Load()
{
    try {
        m_eventBox = std::make_unique<BlogBox>(blog);
        attachEventBox(m_eventBox.get());
        const int screenWidth = screen() ? screen()->geometry().width() : ui::twipsToPixels(kMinimumWidth);
        move(0, 0);
        resize(screenWidth, ui::twipsToPixels(kInitialHeight));
        restorePosition();
        FechaServidor();
        EstadoSesion();
        LoadParametros(gTipoMercado);
        LoadColores(gTipoMercado);
        ConfigurarMenu();
        if (!bindNotificationPort())
            return;
        SalidaNormal = true;
        HoraServidor();
        if (gTipoMercado == QLatin1String("O"))
            LogEventos(QStringLiteral("Ingreso a Mercado Primario-Secundario"));
        else if (gTipoMercado == QLatin1String("R"))
            LogEventos(QStringLiteral("Ingreso a Mercado de Reportos"));
    } catch (const std::exception &failure) {
        reportFailure(windowTitle(), failure);
    }
}

bool FrmOBRIXMenu::bindNotificationPort()
{
    // Not shared: while this window holds the port, no other program hears the notifications.
    if (socket->bind(QHostAddress::Any, quint16(gPuerto1), QAbstractSocket::DontShareAddress))
        return true;
    if (socket->error() == QAbstractSocket::AddressInUseError) {
        WriteLogError(kPortInUse, portInUseText(), windowTitle(), true);
        ui::messageBox(portInUseText(), ui::Buttons::Ok);
    } else {
        // A window that cannot hear the exchange must not stay open as if it could.
        WriteLogError(qint32(socket->error()), socket->errorString(), windowTitle(), true);
    }
    gError = QStringLiteral("S");
    return false;
}

void FrmOBRIXMenu::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FrmOBRIXMenu::Form_Activate()
{
    if (gError != QLatin1String("S") || m_unloaded)
        return;
    close();
    ui::endProgram(0);
}

void FrmOBRIXMenu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmOBRIXMenu::Form_Resize()
{
    static bool resizing = false;
    if (resizing || !screen())
        return;
    resizing = true;
    const int screenWidth = ui::pixelsToTwips(screen()->geometry().width());
    auto px = [](int twips) { return ui::twipsToPixels(twips); };
    int width = screenWidth;
    int height = ui::pixelsToTwips(frameGeometry().height());
    if (width < kMinimumWidth)
        width = kMinimumWidth;
    if (height < kMinimumHeight)
        height = kMinimumHeight;
    const int frameExtra = frameGeometry().height() - geometry().height();
    move(0, 0);
    resize(px(width), px(height) - frameExtra);
    // The bar's font may need more than its 270 twips: the bars then start below it.
    const int menuHeight = std::max(px(kMenuBarHeight), SmartMenuBar->sizeHint().height());
    const int barsTop = std::max(px(kBarsTop), menuHeight);
    const bool repo = gTipoMercado == QLatin1String("R");
    SmartReportos->setVisible(repo);
    SmartPrimario->setVisible(!repo);
    SmartSecundario->setVisible(!repo);
    if (repo) {
        SmartReportos->setGeometry(0, barsTop, px(screenWidth - 100), px(kBarHeight));
    } else {
        const int half = screenWidth / 2 - 100;
        SmartPrimario->setGeometry(0, barsTop, px(half), px(kBarHeight));
        SmartSecundario->setGeometry(px(half + 50), barsTop, px(half), px(kBarHeight));
    }
    SmartMenuBar->setGeometry(0, 0, px(width), menuHeight);
    const int logHeight = height - (kBarHeight + kBarHeight + kMenuBarHeight) - kBarHeight - 200;
    blog->setGeometry(0, px(kLogTop), px(screenWidth - 100), px(std::max(logHeight, 0)));
    SmartStatusBar->setGeometry(0, geometry().height() - px(kBarHeight), px(width), px(kBarHeight));
    resizing = false;
}

void FrmOBRIXMenu::restorePosition()
{
    const auto key = registry::Key::open(registry::kCurrentUser, QString::fromLatin1(kUserSettingsKey));
    if (!key)
        return;
    const auto saved = key->value(QStringLiteral("Height"));
    bool ok = false;
    const double height = saved ? QString::fromLatin1(saved->data).toDouble(&ok) : 0;
    // Only the height is the user's: the window always spans the top of the screen.
    if (ok && height > 0)
        resize(width(), ui::twipsToPixels(int(height)) - (frameGeometry().height() - geometry().height()));
}

void FrmOBRIXMenu::savePosition()
{
    auto key = registry::Key::create(registry::kCurrentUser, QString::fromLatin1(kUserSettingsKey));
    if (!key)
        return;
    const QRect frame = frameGeometry();
    const std::pair<const char *, int> values[] = {{"Height", frame.height()},
                                                   {"Left", frame.left()},
                                                   {"Top", frame.top()},
                                                   {"Width", frame.width()}};
    for (const auto &[name, pixels] : values)
        key->setValue(registry::Value{QString::fromLatin1(name), registry::kTypeString,
                                      QString::number(float(ui::pixelsToTwips(pixels))).toLatin1()});
}

void FrmOBRIXMenu::closeEvent(QCloseEvent *event)
{
    event->accept();
    Form_Unload();
}

void FrmOBRIXMenu::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        socket->close();
        Timer1->stop();
        m_pendingRetry->stop();
        for (const char *name : {"frmOBRIX610000b", "FrmObrix210000", "FrmObrix230000", "FrmObrix250000", "FrmOBRIX101000"})
            unloadWindow(QString::fromLatin1(name));
    } catch (const std::exception &failure) {
        reportFailure(windowTitle(), failure);
    }
    if (!SalidaNormal) {
        attachEventBox(nullptr);
        return;
    }
    // Whatever fails in the exit's own steps, the user gets back to the market selection with
    // its listener and its sign-off.
    try {
        sendMarketExit();
    } catch (const std::exception &failure) {
        reportFailure(windowTitle(), failure);
    }
    try {
        savePosition();
    } catch (const std::exception &failure) {
        reportFailure(windowTitle(), failure);
    }
    attachEventBox(nullptr);
    handBack();
}

void FrmOBRIXMenu::sendMarketExit()
{
    const auto reply = enviarSesion(registroSesionUsuario(gTipoMercado), CodigoSesion::MarketExit, windowTitle());
    if (reply)
        handleReply(*reply, windowTitle(), QStringLiteral("Salida del ") + gNomMercado);
}

void FrmOBRIXMenu::handBack()
{
    gTipoMercado.clear();
    if (m_selection) {
        m_selection->bindNotificationPort();
        m_selection->show();
    }
    gSalir = true;
}

// ---- sessions, date and clock --------------------------------------------------------------

db::Recordset FrmOBRIXMenu::SelectHoraServer()
{
    db::Recordset recordset;
    gOpenEstadoSesion(recordset, QStringLiteral("SELECT fqx_hoy() AS fechaServidor, fqx_hora() AS horaServidor FROM dual"));
    return recordset;
}

db::Recordset FrmOBRIXMenu::SelectSesiones()
{
    // Repo: the first row is the session the terminal follows, the latest one that has started
    // (or the first of the day while none has). Primary and secondary: a later row of the same
    // market overwrites an earlier one, so the latest session of each market comes last.
    const bool repo = gTipoMercado == QLatin1String("R");
    const QString sql =
        QStringLiteral("SELECT tqx_parmer, tqx_estado, tqx_numses, COALESCE(tqx_parase, 0) AS tqx_parase, tqx_horini, "
                       "tqx_tietra, horaservidor AS horaServidor, tqx_tiedet FROM vqx_sesiones ") +
        (repo ? QStringLiteral("WHERE tqx_parmer = ? ORDER BY CASE WHEN tqx_estado IS NULL THEN 1 ELSE 0 END, "
                               "CASE WHEN tqx_estado IS NULL THEN tqx_numses ELSE -tqx_numses END")
              : QStringLiteral("WHERE tqx_parmer <> ? ORDER BY tqx_parmer, tqx_numses"));
    db::Recordset recordset;
    gOpenEstadoSesion(recordset, sql, {QStringLiteral("R")});
    return recordset;
}

db::Recordset FrmOBRIXMenu::SelecDiaFeria(const QDate &dia)
{
    db::Recordset recordset;
    gOpenEstadoSesion(recordset,
                      QStringLiteral("SELECT tmv_fecdia, tmv_fecmes, tmv_fecano FROM tmv_d_feriados "
                                     "WHERE tmv_fecdia = ? AND tmv_fecmes = ? AND tmv_fecano = ?"),
                      {dia.day(), dia.month(), dia.year()});
    return recordset;
}

QDate FrmOBRIXMenu::DiaHabilDeOperacion(const QDate &dia)
{
    QDate candidate = dia;
    const QDate last = dia.addDays(kBusinessDaySearchDays);
    while (candidate <= last) {
        if (candidate.dayOfWeek() == Qt::Sunday)
            candidate = candidate.addDays(1);
        else if (candidate.dayOfWeek() == Qt::Saturday)
            candidate = candidate.addDays(2);
        const db::Recordset feria = SelecDiaFeria(candidate);
        if (!feria.isOpen())
            return QDate();   // the opener reported it; no answer is better than a wrong one
        if (feria.eof())
            return candidate;
        candidate = candidate.addDays(1);
    }
    WriteLogError(5, text("No hay día hábil en el año que sigue al ") + dia.toString(QStringLiteral("dd/MM/yyyy")),
                  QStringLiteral("DiaHabilDeOperacion"), true);
    return QDate();
}

void FrmOBRIXMenu::FechaServidor()
{
    try {
        if (ConecEstadoSesion()) {
            const db::Recordset hora = SelectHoraServer();
            if (hora.isOpen() && !hora.eof()) {
                gFechaServidor = hora.date(QStringLiteral("fechaServidor")).startOfDay();
                showServerDate();
            }
        }
    } catch (const db::DbError &error) {
        WriteLogError(error.number(), error.description(), QStringLiteral("FechaServidor"), true);
    }
    gCnnEstadoSesion.close();
}

void FrmOBRIXMenu::HoraServidor()
{
    try {
        if (ConecEstadoSesion()) {
            const db::Recordset hora = SelectHoraServer();
            if (hora.isOpen() && !hora.eof())
                realignClock(hora.text(QStringLiteral("horaServidor")));
        }
    } catch (const db::DbError &error) {
        WriteLogError(error.number(), error.description(), QStringLiteral("HoraServidor"), true);
    }
    gCnnEstadoSesion.close();
}

void FrmOBRIXMenu::EstadoSesion()
{
    try {
        if (!ConecEstadoSesion()) {
            gCnnEstadoSesion.close();
            return;
        }
        db::Recordset sesiones = SelectSesiones();
        if (!sesiones.isOpen()) {
            gCnnEstadoSesion.close();
            return;
        }
        const bool clockRunning = Timer1->isActive();
        const auto realignFromServer = [this] {
            const db::Recordset hora = SelectHoraServer();
            if (hora.isOpen() && !hora.eof())
                realignClock(hora.text(QStringLiteral("horaServidor")));
        };
        gDiasHabil = 0;
        gSesion = 1;
        if (gTipoMercado == QLatin1String("R")) {
            Session repo;
            if (sesiones.eof()) {
                if (clockRunning)
                    realignFromServer();
            } else {
                gSesion = sesiones.isNull(QStringLiteral("tqx_numses")) ? 1 : toShort(sesiones.integer(QStringLiteral("tqx_numses")));
                repo = sessionFromRow(sesiones);
            }
            gEstadoPrimario = repo.estado;
            gDuracionPrimario = repo.duracion;
            gInicioPrimario = repo.inicio;
            gTranscurridoPrimario = repo.transcurrido;
            if (repo.estado == QLatin1String("F")) {
                const QDate hoy = gFechaServidor.date();
                const QDate habil = DiaHabilDeOperacion(hoy.addDays(1));
                gDiasHabil = habil.isValid() ? toShort(hoy.daysTo(habil)) : 0;
            }
            if (!sesiones.eof() && clockRunning)
                realignClock(sesiones.text(QStringLiteral("horaServidor")));
            const QString title = SmartReportos->text(QStringLiteral("Sesion")).left(8);
            SmartReportos->setText(QStringLiteral("Sesion"), gSesion == 2 ? title + QStringLiteral("    2") : title);
            paintBar(SmartReportos, repo);
        } else {
            Session primario;
            Session secundario;
            if (sesiones.eof() && clockRunning)
                realignFromServer();
            QString lastHora;
            while (!sesiones.eof()) {
                const QString mercado = sesiones.text(QStringLiteral("tqx_parmer"));
                if (mercado == QLatin1String("P"))
                    primario = sessionFromRow(sesiones);
                else if (mercado == QLatin1String("S"))
                    secundario = sessionFromRow(sesiones);
                lastHora = sesiones.text(QStringLiteral("horaServidor"));
                sesiones.moveNext();
            }
            if (!lastHora.isEmpty() && clockRunning)
                realignClock(lastHora);
            gEstadoPrimario = primario.estado;
            gDuracionPrimario = primario.duracion;
            gInicioPrimario = primario.inicio;
            gTranscurridoPrimario = primario.transcurrido;
            gEstadoSecundario = secundario.estado;
            gDuracionSecundario = secundario.duracion;
            gInicioSecundario = secundario.inicio;
            gTranscurridoSecundario = secundario.transcurrido;
            paintBar(SmartPrimario, primario);
            paintBar(SmartSecundario, secundario);
        }
    } catch (const db::DbError &error) {
        WriteLogError(error.number(), error.description(), QStringLiteral("EstadoSesion"), true);
    }
    gCnnEstadoSesion.close();
}

// The next tick falls on the next whole minute of the server's clock.
void FrmOBRIXMenu::realignClock(const QString &horaServidor)
{
    const QTime time = QTime::fromString(horaServidor.left(8), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        return;
    Timer1->stop();
    const QDate date = gFechaServidor.isValid() ? gFechaServidor.date() : QDate(1899, 12, 30);
    gHoraServidor = QDateTime(date, QTime(time.hour(), time.minute()));
    showServerTime();
    Timer1->start(kMinuteMs - 1000 * time.second());
}

void FrmOBRIXMenu::showServerTime()
{
    SmartStatusBar->setText(QStringLiteral("Servidor"),
                            QStringLiteral(" Hora Servidor: ") + gHoraServidor.toString(QStringLiteral("hh:mm")));
}

void FrmOBRIXMenu::showServerDate()
{
    SmartStatusBar->setText(QStringLiteral("Fecha"), gFechaServidor.date().toString(QStringLiteral("dd/MM/yyyy")));
}

void FrmOBRIXMenu::Timer1_Timer()
{
    try {
        Timer1->setInterval(kMinuteMs);
        const QDateTime next = gHoraServidor.addSecs(60);
        // Past midnight the server's date moves on with the clock.
        if (next.date() != gHoraServidor.date() && gFechaServidor.isValid()) {
            gFechaServidor = gFechaServidor.addDays(1);
            showServerDate();
        }
        gHoraServidor = QDateTime(next.date(), QTime(next.time().hour(), next.time().minute()));
        showServerTime();
        const auto advance = [](const QString &estado, qint16 &transcurrido, qint16 duracion, ui::StatusBar *bar) {
            if (estado != QLatin1String("A") || transcurrido >= duracion)
                return;
            ++transcurrido;
            bar->setText(QStringLiteral("Transcurrido"), elapsedText(transcurrido, duracion));
        };
        if (gTipoMercado == QLatin1String("R")) {
            advance(gEstadoPrimario, gTranscurridoPrimario, gDuracionPrimario, SmartReportos);
        } else {
            advance(gEstadoPrimario, gTranscurridoPrimario, gDuracionPrimario, SmartPrimario);
            advance(gEstadoSecundario, gTranscurridoSecundario, gDuracionSecundario, SmartSecundario);
        }
    } catch (const std::exception &failure) {
        reportFailure(windowTitle(), failure);
    }
}

// ---- the listener --------------------------------------------------------------------------

void FrmOBRIXMenu::socket_DataArrival()
{
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram(kLongestNotification + 1);
        if (isFromServer(datagram.senderAddress()))
            m_pending.append(datagram.data());
    }
    handlePending();
}

void FrmOBRIXMenu::handlePending()
{
    // Beneath an open box or a running handler the datagrams wait: a close order must not
    // destroy a window whose handler is still on the way.
    if (m_handling || ui::openMessageBoxCount() > 0) {
        if (!m_pending.isEmpty() && !m_handling)
            m_pendingRetry->start();
        return;
    }
    m_handling = true;
    const QPointer<FrmOBRIXMenu> self(this);
    while (self && !m_unloaded && !m_pending.isEmpty())
        handleNotification(m_pending.takeFirst());
    if (self)
        m_handling = false;
}

void FrmOBRIXMenu::handleNotification(const QByteArray &datagram)
{
    const std::optional<Notificacion> notificacion = decodeNotification(datagram);
    if (!notificacion)
        return;
    try {
        switch (notificacion->CodigoNotificacion) {
        case 1:
            refreshLoaded(QStringLiteral("FrmOBRIX101000"));
            refreshLoaded(QStringLiteral("FrmOBRIX120100"));
            break;
        case 2:
            refreshLoaded(QStringLiteral("FrmObrix210000"));
            break;
        case 5:
            LoadParametros(gTipoMercado);
            break;
        case 7:
            reloadKeepingPosition();
            break;
        case 8:
            if (gModulo == QLatin1String("O"))
                administratorClose(8);
            break;
        case 9:
            administratorClose(9);
            break;
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
            sessionEvent(notificacion->CodigoNotificacion, notificacion->DigitoSesion);
            break;
        case 17:
            dayClose();
            break;
        default:
            break;
        }
    } catch (const std::exception &failure) {
        reportFailure(windowTitle(), failure);
    }
}

// FillGrid of a window that is loaded; a window that is not loaded is left alone.
void FrmOBRIXMenu::refreshLoaded(const QString &name)
{
    QWidget *window = loadedWindow(name);
    const ChildWindow *entry = findChildWindow(name);
    if (window && entry && entry->FillGrid)
        entry->FillGrid(window);
}

namespace {

ui::Grid *listGrid(QWidget *window)
{
    return window ? window->findChild<ui::Grid *>(QStringLiteral("GEXConsulta")) : nullptr;
}

void moveToFirstRow(QWidget *window)
{
    if (ui::Grid *grid = listGrid(window))
        grid->moveFirst();
}

} // namespace

void FrmOBRIXMenu::reloadKeepingPosition()
{
    QString name;
    if (gTipoMercado == QLatin1String("R"))
        name = loadedWindow(QStringLiteral("FrmObrix130000")) ? QStringLiteral("FrmObrix130000") : QStringLiteral("FrmObrix520000");
    else if (gTipoMercado == QLatin1String("O"))
        name = QStringLiteral("FrmObrix270000");
    QWidget *window = loadedWindow(name);
    if (!window)
        return;
    const ui::Grid *grid = listGrid(window);
    const bool hadRow = grid && grid->rowCount() > 0 && !grid->eof();
    const qint64 bookmark = hadRow ? grid->bookmark() : -1;
    const int row = hadRow ? grid->currentRow() : -1;
    refreshLoaded(name);
    // A reload binds new rows, on which the old bookmark may no longer hold: the row at the same
    // place is then the one the user was on.
    ui::Grid *after = listGrid(loadedWindow(name));
    if (after && hadRow && !after->moveToBookmark(bookmark) && row < after->rowCount())
        after->setCurrentRow(row);
}

void FrmOBRIXMenu::administratorClose(int code)
{
    SalidaNormal = false;
    const QString reason = code == 8 ? QStringLiteral("El Usuario ha sido bloqueado por el Administrador")
                                     : QStringLiteral("La Aplicacion se cerrara por el Administrador");
    WriteLogEvento(1450, windowTitle(), reason, QString());
    ui::messageBox(reason + QStringLiteral(" ..."), ui::Buttons::Ok);
    CerrarVentanas();
    close();
    if (m_selection)
        m_selection->close();
}

void FrmOBRIXMenu::dayClose()
{
    EstadoSesion();
    if (gTipoMercado == QLatin1String("R")) {
        if (QWidget *offers = loadedWindow(QStringLiteral("FrmObrix130000"))) {
            if (auto *bar = offers->findChild<ui::CommandBar *>(QStringLiteral("SUIComandos")))
                for (const char *key : {"F2", "F4", "F6", "F8", "F12"})
                    if (ui::CommandItem *item = bar->item(QString::fromLatin1(key)))
                        item->setEnabled(true);
            refreshLoaded(QStringLiteral("FrmObrix130000"));
            moveToFirstRow(loadedWindow(QStringLiteral("FrmObrix130000")));
        } else if (loadedWindow(QStringLiteral("FrmObrix520000"))) {
            refreshLoaded(QStringLiteral("FrmObrix520000"));
            moveToFirstRow(loadedWindow(QStringLiteral("FrmObrix520000")));
        }
    } else if (loadedWindow(QStringLiteral("FrmOBRIX101000"))) {
        refreshLoaded(QStringLiteral("FrmOBRIX101000"));
        moveToFirstRow(loadedWindow(QStringLiteral("FrmOBRIX101000")));
    }
    ui::messageBox(text("Se ha realizado el cierre del día"), ui::Buttons::Ok, ui::Icon::Information, text("Atención"));
}

// The rules every session event shares: the own market's event re-reads the sessions, another
// market's only the clock; a digit of no market is no event.
void FrmOBRIXMenu::sessionEvent(int code, int digit)
{
    const bool repo = gTipoMercado == QLatin1String("R");
    const bool ownMarket = repo ? (digit == 3 || digit == 4) : (digit == 1 || digit == 2);
    const bool otherMarket = repo ? (digit == 1 || digit == 2) : (digit == 3 || digit == 4);
    if (otherMarket) {
        HoraServidor();
        return;
    }
    if (!ownMarket)
        return;
    EstadoSesion();
    if (code == 12)
        LoadParametros(gTipoMercado);
}
