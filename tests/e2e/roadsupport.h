#pragma once

// What the roads of this folder share, so that each road holds only its own steps.
//
// A road is one Qt Test program added in tests/e2e/CMakeLists.txt with one call:
//
//     dud2_add_e2e_road(NAME tst_pgfoo SOURCES tst_pgfoo.cpp LIBS Qt6::Sql MESSAGING
//                       SCREENSHOTS e2e-screenshots/pgfoo DEPENDS DUD2 ckav dud2-dbtool exchange-sim)
//
// which links it with e2e_support (this header, X11Session, TestNetwork, PrivatePostgres and
// hasEnded), labels it e2e and gives it CTest's limit (TIMEOUT, 600 seconds unless given).
// DEPENDS names the programs the road starts; MESSAGING, the terminal's messaging library;
// STANDINS defines DUD2_E2E_STANDINS (the terminal with the stand-in order window); SCREENSHOTS
// defines DUD2_E2E_SCREENSHOTS (a folder below the build's); DEFINITIONS, LABELS, ENVIRONMENT,
// RUN_SERIAL and PROPERTIES add what a road needs besides. DUD2_E2E_BIN_DIR, the build's
// folder of programs, every road has.

#include "tests/e2e/x11session.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QTest>

#include <optional>

// One step of a road, a helper that verifies as it goes: the road ends at the first step that
// failed, as QVERIFY ends it within one function.
#define STEP(call)                                                                                                     \
    do {                                                                                                               \
        call;                                                                                                          \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

namespace e2e {

class TestNetwork;

// How long a window may take to appear on a busy machine; the whole road has CTest's limit.
constexpr int kWindowMs = 60000;

// The terminal's windows that several roads meet, as xdotool's title patterns. They stay in
// ASCII: how xdotool reads a title beyond that depends on its locale.
namespace titles {
inline const QString kSignOn = QStringLiteral("^Login - M.+dulo Operativo$");
inline const QString kMarketSelection = QStringLiteral("^Kavora$");
inline const QString kForcedChange = QStringLiteral("^Cambio de clave de acceso$");
inline const QString kMainWindow = QStringLiteral("^KAV - Kavora \\(Mercado Primario-Secundario\\)$");
inline const QString kBoard = QStringLiteral("KAV - Estado de Mercado$");
inline const QString kSecondaryBuy = QStringLiteral("^KAV - MSecundario - Ingreso Compra Normal$");
inline const QString kClientPicker = QStringLiteral("^KAV - Informacion Auxiliar de Clientes$");
inline const QString kClientAdministration = QStringLiteral("^KAV - Adm.+n de Informaci.+n Auxiliar de Clientes$");
inline const QString kOfferBookTransfer =
    QStringLiteral("^KAV - Detalle de Ventas - Traslado de Compras - Mercado Primario-Secundario$");
} // namespace titles

// A program of the build by its name (DUD2, dud2-dbtool, the help folder ...): the roads run
// the programs just built, never what a PATH would find.
QString binary(const char *name);

// How long a tool of the build (dud2-dbtool's create with the demo, on a loaded machine) may
// run before the road gives up on it.
constexpr int kToolMs = 300000;

// Runs the program to its end with its output and errors merged; true when it ended with code 0
// in time. Its output either way, for the step's message.
bool runTool(const QString &program, const QStringList &arguments, QString *output,
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
             int timeoutMs = kToolMs);
// The same for a tool the road started itself (inside a host of a TestNetwork, say), its
// channels merged.
bool toolSucceeded(QProcess &tool, QString *output, int timeoutMs = kToolMs);

// What a shell script of a road did: whether it ended with code 0 in time, and its output and
// errors either way.
struct ScriptRun {
    bool ok = false;
    QString output;
};
// The script in bash with -euo pipefail, so that its first failing line ends it as it would
// stop an administrator who reads the errors.
ScriptRun runScript(const QString &script,
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// The sh blocks of one section ("## heading") of a guide in Markdown, each whole, in the order
// the guide gives them; none when the guide or the section is missing.
QStringList guideShellBlocks(const QString &guide, const QString &heading);

// One statement on the open connection of that name (an administrator's on a road's server):
// the first column of the first row, true for a statement without rows, invalid on a failure,
// which it logs.
QVariant onTheDatabase(const QString &connection, const QString &sql, const QVariantList &values = {});

// The first day from `madeFor`, the demo's day, on which every day the roads' offers fall due
// and the product checks for a business day is one of the demo's calendar: each settlement day
// up to the longest (two at the least), the repurchase days (settlement plus term) of the
// previous offers and of the repo offer 2002, and the further days a road moves to or types
// itself. Invalid when the demo's rows cannot be read. A road makes the demo for that day and
// keeps the server's clock on it, so that it meets no weekend or holiday whatever day it runs.
// (The demo draws its own terms out to business days of the day it is made for.)
QDate firstDayServingTheDemo(const QSqlDatabase &database, const QDate &madeFor, const QList<int> &furtherDays = {});
// The server's clock of the connection's database stands on that day, at the present time of day.
bool pinServerClock(const QString &connection, const QDate &day);

// The exchange of a road on a network of its own (TestNetwork), on a host of that network: its
// order ports and its check port, fixed, since nothing else lives in the road's namespaces.
inline constexpr int kExchangePorts[] = {52120, 52121, 52122};
inline constexpr int kExchangeCheckPort = 52125;
// Those ports as dud2-dbtool's exchange and the simulator both take them.
QStringList exchangePortArguments();
// The simulator with its book on the host, on those ports, its journal and its book's settings
// in the installation's folder (journal.jsonl, exchange-book.ini); true once it listens, its
// first line either way.
bool startExchange(QProcess &exchange, const TestNetwork &network, const QString &host, const QString &installation,
                   QByteArray *firstLine);

// An installation its administrator makes on a host of the road's network, with the demo.
struct DemoInstallation {
    QString host;            // where the administrator runs dud2-dbtool
    QString folder;          // the administrator's: dud2.ini and exchange-book.ini
    QString servers;         // dud2-dbtool settings' --postgres: host:port[,host:port]/database
    QString adminPassword;   // the server's administrator's (DUD2_ADMIN_PASSWORD)
    QString connection;      // an administrator's QSqlDatabase connection to the database
    QString exchangeAddress; // where the road's exchange listens, on kExchangePorts
};
// The installation made by dud2-dbtool on its host: the settings file, the exchange book's
// account in a file no workstation gets, the database with the demo made for the first day the
// demo serves (firstDayServingTheDemo) and the server's clock kept on that day, and the
// exchange's address. False with what failed.
bool createDemoInstallation(const TestNetwork &network, const DemoInstallation &installation, QString *failure);

// A workstation's registry files in its folder, machine.reg and user.reg, as the roads type
// dates and amounts: dd/MM/yyyy, a point before the decimals and a comma between thousands.
bool writeRegistries(const QString &folder);
// The build's help pages into the folder's help/, where the terminal's F1 looks.
bool copyHelpPages(const QString &folder);

// The message boxes a terminal logged (its DUD2_MSGBOX_LOG), one a line; none while the file
// is missing, as it is until the first box.
QStringList boxesShown(const QString &log);

// What a road saw when a step failed, for the step's message: the windows on the desktop, how
// each terminal stands (running, or ended and how) and the boxes shown. A road's terminal that
// ended or a box nobody expected is most often the reason a window did not come.
QString sceneOf(const X11Session &desktop, const QList<QProcess *> &terminals, const QStringList &boxes);
// The step's failure and that scene, as QVERIFY2 takes it.
QByteArray situation(const char *what, const X11Session &desktop, const QList<QProcess *> &terminals,
                     const QStringList &boxes);

// The screen, or one window, into <folder>/<name>.png. Its path, also when the picture could
// not be taken: a missing picture is worth a warning, not the road's failure.
QString shot(const X11Session &desktop, const QString &folder, const QString &name,
             std::optional<WindowId> window = std::nullopt);

// The user and the password typed into the sign-on window, which has the keys, and accepted with
// Enter, as an operator signs on.
bool typeSignOn(X11Session &desktop, const QString &user, const QString &password);

// The offer book to transfer of the board's fourth row (BE2031A, house 02's sale 1008): a click
// on the row, one on the count of its sale offers, and the book once it is shown; nothing when a
// click failed or the book did not come.
std::optional<WindowId> openOfferBookToTransfer(X11Session &desktop, WindowId board);

// Ends the road's terminals and every process started with the road's runtime folder (the
// monitor, the tray, a terminal started by another): a road that failed midway leaves the next
// one a clean desktop, and the test leaves nothing running.
void endEverythingStarted(const QList<QProcess *> &terminals, const QString &runtimeFolder);

// Whether nobody holds the UDP port now: the terminal binds the order port's number for the
// exchange's notifications, which the simulator took on TCP only.
bool udpPortIsFree(quint16 port);

} // namespace e2e
