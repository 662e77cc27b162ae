/*
 * Runs the main window of a market: its menu, status bar, notification port and child windows. A
 * menu click reaches EjecutarMenu, which finds the item's key in commandTable and runs that entry;
 * the entries reach the child windows by name. Form_Load loads parameters and colours, configures
 * the menu from them and then binds the port; a failed bind sets gError to "S", on which
 * Form_Activate closes the window and ends the program. Form_Unload stops the listener and closes
 * windows and, after a completed bind, sends the market exit and hands control back to the
 * selection window.
 */
#include "mainwindow/FrmOBRIXMenu.h"

#include "core/connections.h"
#include "core/logging.h"
#include "core/marketparameters.h"
#include "core/messagingcodes.h"
#include "core/replyhandling.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "mainwindow/HelpWindow.h"
#include "mainwindow/notification.h"
#include "platform/config/installationsettings.h"
#include "platform/ui/conversions.h"
#include "platform/ui/menubar.h"
#include "platform/base/messagebox.h"
#include "platform/base/programexit.h"
#include "platform/ui/statusbar.h"
#include "session/frmMercado.h"
#include "session/sessionmessages.h"
#include "windowbase/childwindows.h"
#include "windowbase/notificationlistener.h"
#include "windowbase/widgethelpers.h"
#include "windowbase/windownames.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUdpSocket>

#include <map>

using namespace vaduru;

namespace {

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
    // A QPointer turns null when the text box is destroyed, so a late log line then reads an empty
    // text and writes nowhere.
    QPointer<QPlainTextEdit> m_box;
};

bool ruleA()
{
    // Access "C" passes in every module and access "O" in none; any other access passes unless the
    // module is "M".
    return (gAcceso == QLatin1String("C") || gModulo != QLatin1String("M")) && gAcceso != QLatin1String("O");
}
bool ruleB()
{
    // Wider than rule C: in module "O" it admits every access but "O", where rule C admits "C"
    // alone.
    return gAcceso != QLatin1String("O") && gModulo == QLatin1String("O");
}
bool ruleC()
{
    return gAcceso == QLatin1String("C") && gModulo == QLatin1String("O");
}
bool ruleD()
{
    // The same access as rule C but module "M", so the two rules are never true together.
    return gAcceso == QLatin1String("C") && gModulo == QLatin1String("M");
}

// The items the set-up colours, in its order.
const char *const kColouredItems[] = {"Ofertas",
                                      "Proximas_Subasta",
                                      "Particiones_Pujas",
                                      "Cerradas",
                                      "Abrir_Todas",
                                      "Cerrar_Todas",
                                      "Separador1",
                                      "Actualizar_Todas",
                                      "Actualizar_Estado",
                                      "Separador3",
                                      "Ingreso",
                                      "Traslado",
                                      "Consulta",
                                      "Precios_Convenidos_Primario",
                                      "Consulta_Precios_Convenidos_Primario",
                                      "Precios_Convenidos_Secundario",
                                      "Consulta_Precios_Convenidos_Secundario",
                                      "Separador2",
                                      "Cruces_Primario",
                                      "Cruces_Secundario",
                                      "Informacion_Cliente",
                                      "Cambio_Clave",
                                      "Ayuda_Contenido",
                                      "Acerca_Kav",
                                      "Salida"};

// A cross command of the menu: the user's rights (rule C), the modality allowed in the market, its session in process
// and the guarantee in force, each refused with its box; then the market's order window opens as a new cross entry,
// unless it is open already. It writes no log line: the order window logs what it sends.
struct CrossCommand {
    // The two references are bound to global strings when the command runs, so the checks see the
    // values in force at the click. The struct is meant to live only for that call.
    const QString &allowed;    // the market's cross parameter
    const char *notAllowed;    // its warning
    const QString &session;    // the market's session state
    const char *sessionClosed; // its plain box
    const char *optionCode;
    const char *window;
};

// An agreed-price command of the menu: refused with its warning when the market does not operate
// agreed prices; else, unless the agreed-price window is open already, its market is set and the
// window shown modally. The operation and the consultation entry of a market do the same: the
// window's rights decide what it offers.
void openAgreedPrices(FrmOBRIXMenu &menu, bool primary)
{
    const QString &allowed = primary ? gParPP : gParSP;
    // Only "N" refuses here; an empty or unknown value lets the command through.
    if (allowed == QLatin1String("N")) {
        ui::messageBox(QString::fromUtf8(primary ? "No opera modalidad precios convenidos en mercado primario"
                                                 : "No opera modalidad precios convenidos en mercado secundario"),
                       ui::Buttons::Ok, ui::Icon::Exclamation);
        return;
    }
    const QString name = QString::fromLatin1(names::agreedPrice);
    // Tested before gMercadoConvenido changes, so that choosing the other market does not switch
    // the market under a window that is already open.
    if (loadedWindow(name))
        return;
    // Must be set before the call below, which opens the window for that market.
    gMercadoConvenido = primary ? QStringLiteral("p") : QStringLiteral("s");
    menu.showModalOnce(name, primary ? QStringLiteral("Ingreso a pantalla de Precios Convenidos Primario")
                                     : QStringLiteral("Ingreso a pantalla de Precios Convenidos Secundario"));
}

void openCrossEntry(FrmOBRIXMenu &menu, const CrossCommand &command)
{
    if (!ruleC())
        return; // the item's own rule: a key can reach a hidden item
    // The checks run in a fixed order and stop at the first refusal: with the modality at "N" and
    // the session closed, the user sees only the modality warning.
    if (command.allowed == QLatin1String("N")) {
        ui::messageBox(QString::fromUtf8(command.notAllowed), ui::Buttons::Ok, ui::Icon::Exclamation);
        return;
    }
    // Strict the other way round from the parameter checks: only "A" passes, so an empty or
    // unknown session state refuses, while the modality and the guarantee refuse only at "N".
    if (command.session != QLatin1String("A")) {
        ui::messageBox(QString::fromUtf8(command.sessionClosed), ui::Buttons::Ok);
        return;
    }
    if (gOpeGar == QLatin1String("N")) {
        ui::messageBox(QStringLiteral("Garantía para operar vencida"), ui::Buttons::Ok);
        return;
    }
    const QString window = QString::fromLatin1(command.window);
    // Tested before the hand-off starts, so that no new-order hand-off is begun for a window that
    // is already open or not known by that name.
    if (loadedWindow(window) || !findChildWindow(window))
        return;
    startNewOrderHandOff(command.optionCode);
    openChildWindow(window, &menu);
}

} // namespace

FrmOBRIXMenu::FrmOBRIXMenu(frmMercado *selection, QWidget *parent)
    : WindowBase(kName, parent)
    , m_selection(selection)
{
    setWindowTitle(QString::fromUtf8(kInitialCaption));
    leaveHelpKeyToWindow(); // F1 is the key of "Ayuda y Contenido": the help's contents
    // The controls have to exist before the connections at the end of the constructor, which use
    // the menu bar.
    buildControls();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The callback holds this window's pointer; the listener is its child and is closed in
    // Form_Unload, which comes before the window goes away.
    m_listener = new NotificationListener([this](const QByteArray &datagram) { socket_DataArrival(datagram); },
                                          kLongestNotification + 1, this);
    m_listener->setWaitingRules(waitingRuleOf);
    socket = m_listener->socket();
    connect(Timer1, &QTimer::timeout, this, &FrmOBRIXMenu::Timer1_Timer);
    connect(SmartMenuBar, &ui::MenuBar::itemClicked, this, &FrmOBRIXMenu::EjecutarMenu);
}

FrmOBRIXMenu::~FrmOBRIXMenu()
{
    // The logging may still point at m_eventBox, which this window owns, so it is detached before
    // the members are destroyed.
    attachEventBox(nullptr);
}

// ---- commands ------------------------------------------------------------------------------

const std::map<QString, FrmOBRIXMenu::Command, std::less<>> &FrmOBRIXMenu::commandTable()
{
    // Built at the first call and kept for the whole run. The entries capture nothing and receive
    // the window to act on as their argument, so one table serves any instance.
    static const std::map<QString, Command, std::less<>> table = {
        {QStringLiteral("Ofertas"),
         [](FrmOBRIXMenu &m) {
             m.showModelessOnce(QString::fromLatin1(names::board),
                                QStringLiteral("Ingreso a pantalla de pizarra de ofertas"));
         }},
        {QStringLiteral("Proximas_Subasta"),
         [](FrmOBRIXMenu &m) {
             m.showModelessOnce(QString::fromLatin1(names::auctionOffers),
                                QStringLiteral("Ingreso a pantalla de próximas a subasta"));
         }},
        {QStringLiteral("Particiones_Pujas"),
         [](FrmOBRIXMenu &m) {
             m.showModelessOnce(QString::fromLatin1(names::auctions),
                                QStringLiteral("Ingreso a pantalla de Particiones y Pujas"));
         }},
        {QStringLiteral("Cerradas"),
         [](FrmOBRIXMenu &m) {
             // The entry is logged even when the list is open already.
             LogEventos(QStringLiteral("Ingreso a pantalla de cerradas"));
             m.openModeless(QString::fromLatin1(names::closedOperations));
         }},
        {QStringLiteral("Abrir_Todas"), [](FrmOBRIXMenu &m) { m.openAll(); }},
        {QStringLiteral("Cerrar_Todas"), [](FrmOBRIXMenu &m) { m.closeAll(); }},
        {QStringLiteral("Actualizar_Todas"), [](FrmOBRIXMenu &m) { m.refreshAll(); }},
        {QStringLiteral("Actualizar_Estado"),
         [](FrmOBRIXMenu &m) {
             LogEventos(QStringLiteral("Ejecución de Actualizar Estado"));
             m.EstadoSesion();
         }},
        {QStringLiteral("Cambio_Clave"),
         [](FrmOBRIXMenu &m) {
             m.showModalOnce(QString::fromLatin1(names::passwordChange), QStringLiteral("Ingreso a cambio de clave"));
         }},
        {QStringLiteral("Cruces_Primario"),
         [](FrmOBRIXMenu &m) {
             openCrossEntry(m, {gParPC, "No opera modalidad cruces en mercado primario", gEstadoPrimario,
                                "La sesión del mercado primario no esta activa ...Verifique",
                                optioncode::kMenuPrimaryCross, names::primaryOrder});
         }},
        {QStringLiteral("Ingreso"),
         [](FrmOBRIXMenu &m) {
             m.showModalOnce(QString::fromLatin1(names::previousOffers),
                             QStringLiteral("Ingreso a pantalla de ingreso de ofertas"));
         }},
        {QStringLiteral("Traslado"),
         [](FrmOBRIXMenu &m) {
             m.showModalOnce(QString::fromLatin1(names::previousTransfer),
                             QStringLiteral("Ingreso a pantalla de Traslado de Ofertas"));
         }},
        {QStringLiteral("Consulta"),
         [](FrmOBRIXMenu &m) {
             // Opens the same window as "Traslado"; only the log line differs.
             m.showModalOnce(QString::fromLatin1(names::previousTransfer),
                             QStringLiteral("Ingreso a pantalla de consulta de ofertas previas"));
         }},
        {QStringLiteral("Informacion_Cliente"),
         [](FrmOBRIXMenu &m) {
             m.showModelessOnce(QString::fromLatin1(names::clientAdministration),
                                QStringLiteral("Ingreso a pantalla de información auxiliar de clientes"));
         }},
        {QStringLiteral("Ayuda_Contenido"), [](FrmOBRIXMenu &m) { m.showHelp(); }},
        {QStringLiteral("Acerca_Kav"),
         [](FrmOBRIXMenu &m) {
             m.showModalOnce(QString::fromLatin1(names::about), QStringLiteral("Ingreso a Información KAV"));
         }},
        {QStringLiteral("Precios_Convenidos_Primario"), [](FrmOBRIXMenu &m) { openAgreedPrices(m, true); }},
        {QStringLiteral("Consulta_Precios_Convenidos_Primario"), [](FrmOBRIXMenu &m) { openAgreedPrices(m, true); }},
        {QStringLiteral("Precios_Convenidos_Secundario"), [](FrmOBRIXMenu &m) { openAgreedPrices(m, false); }},
        {QStringLiteral("Consulta_Precios_Convenidos_Secundario"), [](FrmOBRIXMenu &m) { openAgreedPrices(m, false); }},
        {QStringLiteral("Salida"), [](FrmOBRIXMenu &m) { m.leaveMarket(); }},
        {QStringLiteral("Cruces_Secundario"),
         [](FrmOBRIXMenu &m) {
             openCrossEntry(m, {gParSC, "No opera modalidad cruces en mercado secundario", gEstadoSecundario,
                                "La sesión del mercado secundario no esta activa ...Verifique",
                                optioncode::kMenuSecondaryCross, names::secondaryOrder});
         }},
    };
    return table;
}

void FrmOBRIXMenu::EjecutarMenu(const QString &key)
{
    const auto command = commandTable().find(key);
    // A key without an entry is ignored without a message or a log line. The match is exact and
    // case-sensitive, so a key in the table must be spelled as the menu bar reports it.
    if (command == commandTable().end())
        return;
    trapped(windowTitle(), [&] { command->second(*this); });
}

QWidget *FrmOBRIXMenu::openModeless(const QString &name)
{
    const ChildWindow *entry = findChildWindow(name);
    // The dialog test applies only while the window is not loaded; a loaded window, whatever its
    // kind, goes on to openChildWindow. A name without an entry gets there too, so callers must be
    // ready for a null result.
    if (!loadedWindow(name) && entry && entry->modal)
        return nullptr; // a dialog is never opened modeless
    return openChildWindow(name);
}

void FrmOBRIXMenu::showModelessOnce(const QString &name, const QString &logLine)
{
    // Both tests come before the log line, so an entry is logged only when an opening is about to
    // be tried; choosing the item again while the window is open leaves no trace in the log.
    if (loadedWindow(name) || !findChildWindow(name))
        return;
    LogEventos(logLine);
    openModeless(name);
}

void FrmOBRIXMenu::showModalOnce(const QString &name, const QString &logLine)
{
    if (loadedWindow(name) || !findChildWindow(name))
        return;
    LogEventos(logLine);
    // Passes this window as the owner, which openModeless does not do.
    openChildWindow(name, this);
}

void FrmOBRIXMenu::openAll()
{
    LogEventos(QStringLiteral("Ejecución de Abrir Todas"));
    for (const char *name : {names::board, names::auctionOffers, names::auctions})
        openModeless(QString::fromLatin1(name));
    // The window is looked up again instead of relying on the loop, which may have opened nothing.
    // The auctions window takes the focus even if it was open before.
    if (QWidget *auctions = loadedWindow(QString::fromLatin1(names::auctions))) {
        auctions->activateWindow();
        auctions->setFocus();
    }
}

void FrmOBRIXMenu::closeAll()
{
    LogEventos(QStringLiteral("Ejecución de Cerrar Todas"));
    // Closes one window more than openAll opens: the closed operations, which have their own menu
    // item.
    for (const char *name : {names::auctionOffers, names::auctions, names::closedOperations, names::board})
        unloadWindow(QString::fromLatin1(name));
}

void FrmOBRIXMenu::refreshAll()
{
    LogEventos(QStringLiteral("Ejecución de Actualizar Todas"));
    // Each window pairs its name with the field of ChildWindow that holds its refresh function.
    // The pointer to member lets one loop serve three different functions: the board goes through
    // FillGrid, the auctions through ActualizarPuja.
    const struct {
        const char *name;
        ChildWindow::Refresh ChildWindow::*refresh;
    } refreshes[] = {
        {names::board, &ChildWindow::FillGrid},
        {names::auctionOffers, &ChildWindow::FillGrid},
        {names::auctions, &ChildWindow::ActualizarPuja},
        {names::closedOperations, &ChildWindow::ActualizarGrid},
    };
    for (const auto &refresh : refreshes)
        refreshLoaded(QString::fromLatin1(refresh.name), refresh.refresh);
}

void FrmOBRIXMenu::showHelp()
{
    LogEventos(QStringLiteral("Llamado a ayuda de KAV"));
    const QDir folder(config::InstallationSettings::current().programFolder);
    const QString html = folder.filePath(QStringLiteral("help/index.html"));
    const QString pdf = folder.filePath(QStringLiteral("dud2.pdf"));
    // The HTML help wins when both files exist; the PDF is tried only when the HTML file is
    // absent.
    if (QFileInfo::exists(html)) {
        HelpWindow::openFile(html, this);
        return;
    }
    // This text stands when neither file exists; it is replaced only when the PDF exists but could
    // not be opened, so the log and the box name the actual cause.
    QString failure = QStringLiteral("Archivo de ayuda no encontrado.");
    if (QFileInfo::exists(pdf)) {
        if (HelpWindow::openFile(pdf, this))
            return;
        failure = QStringLiteral("No se encontro programa para leer PDF");
    }
    LogEventos(failure);
    ui::messageBox(failure, ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Atención"));
}

void FrmOBRIXMenu::leaveMarket()
{
    // Logged before close(), because the unload detaches the event box.
    LogEventos(repoTerminal() ? QStringLiteral("Salida de Mercado de Reportos")
                              : QStringLiteral("Salida de Mercado Primario-Secundario"));
    close();
}

void FrmOBRIXMenu::CerrarVentanas()
{
    try {
        // These are the dialogs and order windows. The board, the auction windows, the closed
        // operations and the client administration are not in the list; Form_Unload closes those.
        QList<const char *> windows = {names::valueList,          names::about,          names::issueSearch,
                                       names::issueList,          names::clientAccounts, names::clientDetail,
                                       names::passwordChange,     names::offerBook,      names::issueDetail,
                                       names::offerAdministration};
        // Only the order windows depend on the terminal: any terminal that is not a repo one gets
        // the primary-secondary set.
        if (repoTerminal())
            windows << names::repoOrder << names::previousOffers << names::previousTransfer;
        else
            windows << names::primaryOrder << names::secondaryOrder << names::agreedPrice;
        for (const char *name : windows)
            unloadWindow(QString::fromLatin1(name));
    } catch (const std::exception &failure) {
        reportFailure(windowTitle(), failure);
    }
}

// ---- set-up --------------------------------------------------------------------------------

void FrmOBRIXMenu::ConfigurarMenu()
{
    try {
        setWindowTitle(QStringLiteral("KAV - Kavora (") + gNomMercado + QStringLiteral(")"));
        const QColor b1 = ui::windowsColorFromText(gColorB1);
        const QColor b2 = ui::windowsColorFromText(gColorB2);
        // Without a valid B1 the window, the menu bar and the status bar keep the colours they
        // have.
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
        SmartStatusBar->setText(QStringLiteral("Usuario"),
                                QStringLiteral(" Usuario: ") + gUsuario + QStringLiteral("  "));
        SmartStatusBar->setText(QStringLiteral("Version"),
                                QStringLiteral(" KAV Versión: ") + VersionNumber() + QStringLiteral("  "));
        SmartStatusBar->setText(QStringLiteral("Casa"), QStringLiteral(" Casa: (") + gCasa + QStringLiteral(") ") +
                                                            gNomCortoCasa.trimmed() + QStringLiteral("  "));
        const auto show = [this](const char *key, bool visible) {
            SmartMenuBar->setItemVisible(QString::fromLatin1(key), visible);
        };
        // A terminal of neither kind changes no item's visibility and gets no market text in the
        // status bar.
        if (primarySecondaryTerminal()) {
            SmartStatusBar->setText(QStringLiteral("Mercado"), QStringLiteral(" Mercado: Primario-Secundario "));
            show("Aplicaciones", ruleA());
            // The primary items need the parameter at exactly "S" to appear. The secondary ones
            // show by the user's rights alone, and a market that does not allow them is refused at
            // the click, in openAgreedPrices or openCrossEntry.
            show("Precios_Convenidos_Primario", ruleA() && gParPP == QLatin1String("S"));
            show("Precios_Convenidos_Secundario", ruleA());
            show("Cruces_Primario", ruleC() && gParPC == QLatin1String("S"));
            show("Separador2", ruleC());
            show("Cruces_Secundario", ruleC());
            show("Informacion_Cliente", ruleB());
        } else if (repoTerminal()) {
            SmartStatusBar->setText(QStringLiteral("Mercado"), QStringLiteral(" Mercado: Reportos "));
            // With access "C" and module "O", rules A and B hold and D does not: entry and
            // transfer show, the consultation stays hidden. With "C" and "M" it is the reverse:
            // rules A and D hold, so only the consultation and its menu show.
            show("Ofertas_Previas", ruleA());
            show("Informacion_Cliente", ruleB());
            show("Ingreso", ruleB());
            show("Traslado", ruleB());
            show("Consulta", ruleD());
        }
    } catch (const std::exception &failure) {
        reportFailure(QStringLiteral("Configuración de Menú"), failure);
    }
}

// ---- load, activation, unload --------------------------------------------------------------

void FrmOBRIXMenu::Form_Load()
{
    try {
        // The event box is attached first, so that the steps after it can already write to it. The
        // parameters and colours must be loaded before ConfigurarMenu, which reads both.
        m_eventBox = std::make_unique<BlogBox>(blog);
        attachEventBox(m_eventBox.get());
        placeAtTheTop();
        FechaServidor();
        EstadoSesion();
        LoadParametros(gTipoMercado);
        LoadColores(gTipoMercado);
        ConfigurarMenu();
        if (!bindNotificationPort())
            return;
        // Set only once the port is bound. After a failed bind, or an exception in an earlier
        // step, it is not set here, and Form_Unload relies on it to decide whether to send the
        // market exit and return to the selection.
        SalidaNormal = true;
        HoraServidor();
        if (primarySecondaryTerminal())
            LogEventos(QStringLiteral("Ingreso a Mercado Primario-Secundario"));
        else if (repoTerminal())
            LogEventos(QStringLiteral("Ingreso a Mercado de Reportos"));
    } catch (const std::exception &failure) {
        reportFailure(windowTitle(), failure);
    }
}

bool FrmOBRIXMenu::bindNotificationPort()
{
    // Not shared: while this window holds the port, no other program hears the notifications.
    if (m_listener->bind(quint16(gPuerto1)))
        return true;
    // A port in use is the one cause explained to the user in a box of its own; other socket
    // errors are recorded with the socket's code and text.
    if (m_listener->error() == QAbstractSocket::AddressInUseError) {
        WriteLogError(kPortInUse, portInUseText(), windowTitle(), true);
        ui::messageBox(portInUseText(), ui::Buttons::Ok);
    } else {
        // A window that cannot hear the exchange must not stay open as if it could.
        WriteLogError(qint32(m_listener->error()), m_listener->errorString(), windowTitle(), true);
    }
    // Both causes end here: Form_Activate reads the "S" and ends the program, so false means more
    // than a missing listener.
    gError = QStringLiteral("S");
    return false;
}

void FrmOBRIXMenu::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // This event comes both when the window gains and when it loses activation; the second test
    // keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FrmOBRIXMenu::Form_Activate()
{
    // The second test keeps a late activation of a window already unloaded from closing it and
    // ending the program again.
    if (gError != QLatin1String("S") || isWindowUnloaded())
        return;
    close();
    ui::endProgram(0);
}

void FrmOBRIXMenu::Form_Unload()
{
    trapped(windowTitle(), [this] {
        // The listener and the timer stop before the windows close, so that no notification or
        // tick arrives while they are being taken down.
        m_listener->close();
        Timer1->stop();
        for (const char *name : {names::clientAdministration, names::auctionOffers, names::auctions,
                                 names::closedOperations, names::board})
            unloadWindow(QString::fromLatin1(name));
    });
    // Without a completed load there is no market exit to send and no position to save, and the
    // selection window is not shown again.
    if (!SalidaNormal) {
        attachEventBox(nullptr);
        return;
    }
    // Whatever fails in the exit's own steps, the user gets back to the market selection with
    // its listener and its sign-off.
    trapped(windowTitle(), [this] { sendMarketExit(); });
    // Trapped apart from the step before, so that a failed market exit does not cost the user the
    // saved position.
    trapped(windowTitle(), [this] { savePosition(); });
    // The event box stays attached until both exit steps are done.
    attachEventBox(nullptr);
    handBack();
}

void FrmOBRIXMenu::sendMarketExit()
{
    // The record is built from gTipoMercado, so this has to run before handBack clears it. Without
    // a reply there is nothing to handle and the exit goes on.
    const auto reply = sendSessionRecord(userSessionRecord(gTipoMercado), CodigoSesion::MarketExit, windowTitle());
    if (reply)
        handleReply(*reply, windowTitle(), QStringLiteral("Salida del ") + gNomMercado);
}

void FrmOBRIXMenu::handBack()
{
    gTipoMercado.clear();
    // By now Form_Unload has closed this window's listener; the port is not shared, so one still
    // held here could not be bound again. The selection starts listening before it is shown.
    if (m_selection) {
        m_selection->bindNotificationPort();
        m_selection->show();
    }
    // Set even when there is no selection window to return to.
    gSalir = true;
}
