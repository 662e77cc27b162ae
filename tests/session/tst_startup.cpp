/*
 * Runs the start-up window's chain of checks on a test workstation and looks at what the run
 * leaves behind. Apart from the layout check of the settings dialog, the tests build a
 * Workstation, prepare its database, regional settings, process table or window stand, and then
 * call start(). waitForChain() lets the pending steps finish, after which the recorder, the logged
 * event codes and the vaduru globals tell how the start went. Preparations have to come before
 * start(), since the chain reads them as it runs. A start ends in one of two ways: the sign-on
 * becomes visible, or the recorder counts a program end.
 */
#include "tests/session/startupfixture.h"

#include "core/logforwarding.h"
#include "session/frmConfiguracion.h"

#include <QListWidget>
#include <QLocalSocket>
#include <QMap>
#include <QScrollBar>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <atomic>
#include <semaphore>
#include <thread>

using startup::Workstation;

// Qt Test calls the private slots in the order they are declared here. A slot whose name ends in
// _data fills the table for the slot of the same name without that ending, which then runs once
// per row, so the two names have to stay in step.
class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void cleanStartReachesTheSignOn();
    void databaseAccountComesFromTheSettingsFile_data();
    void databaseAccountComesFromTheSettingsFile();
    void serverRowDefaultsAndClamp_data();
    void serverRowDefaultsAndClamp();
    void configurationFailureEndsTheStart_data();
    void configurationFailureEndsTheStart();
    void unreadableServerRowEndsTheStart();
    void secondTerminalIsRefusedByThePort();
    void runningTerminalIsBroughtToFront();
    void hungTerminalIsEndedAndTheStartGoesOn();
    void eachOtherTerminalIsJudgedByItsAnswer_data();
    void eachOtherTerminalIsJudgedByItsAnswer();
    void processesOutsideTheTableAreNeverTouched();
    void terminalOnAnotherDisplayIsNamed_data();
    void terminalOnAnotherDisplayIsNamed();
    void forwardingPaintsItsCountAndAnswersMeanwhile();
    void wrongSettingsAreListed_data();
    void wrongSettingsAreListed();
    void actualizarCorrectsAndChecksAgain();
    void settingsDialogShowsEveryLineWhole();
    void salirEndsWithoutWriting();
    void refusedCorrectionEndsTheProgram();
    void missingLocalLogEndsTheStart();
    void handOverAfterTheSignOn_data();
    void handOverAfterTheSignOn();
    void runningMonitorIsNotStartedAgain();
    void malformedServerAddressStartsNoMonitor();
};

// The baseline the other tests depart from: an untouched station passes the checks, leaves their
// results in the labels and globals, and raises neither a message nor an event.
void TestStartUp::cleanStartReachesTheSignOn()
{
    Workstation station;
    station.start();
    // Has to stand between start() and waitForChain(): start() returns while steps of the chain
    // are still pending, and once they have run the sign-on is up.
    QVERIFY(!Workstation::signOnVisible()); // hidden until the checks are done
    station.waitForChain();
    QVERIFY(Workstation::signOnVisible());
    frmInicio *startupWindow = Workstation::startupWindow();
    QCOMPARE(startupWindow->windowTitle(), QStringLiteral("KAV - Inicio"));
    QCOMPARE(startupWindow->lblVersion->text(), QStringLiteral("Versión ") + vaduru::VersionNumber());
    // lbl_01 to lbl_05 keep the result of one check apiece, in the order the checks report. The
    // first four are the settings that wrongSettingsAreListed() spoils, the fifth is the log file
    // that missingLocalLogEndsTheStart() removes.
    QCOMPARE(startupWindow->lbl_01->text(), QStringLiteral("Variables de Oracle OK."));
    QCOMPARE(startupWindow->lbl_02->text(), QStringLiteral("Simbolo separador de miles Ok."));
    QCOMPARE(startupWindow->lbl_03->text(), QStringLiteral("Simbolo decimal Ok."));
    QCOMPARE(startupWindow->lbl_04->text(), QStringLiteral("Formato de fecha Ok."));
    QCOMPARE(startupWindow->lbl_05->text(), QStringLiteral("Archivo de registro de operaciones OK..."));
    QCOMPARE(startupWindow->lblLogin->text(), QStringLiteral("Ingresando..."));
    QCOMPARE(station.recorder.count(), 0);
    QCOMPARE(station.eventCodes(), QList<qint64>());

    QCOMPARE(vaduru::gSistema, QStringLiteral("KAV"));
    QCOMPARE(vaduru::gIpServidor, QStringLiteral("127.0.0.1"));
    QCOMPARE(vaduru::gPuerto1, qint32(station.notificationPort));
    // 52125 is also what a null check port falls back to, so this line alone cannot tell a value
    // that was read from the default. The 7000 in the rows of serverRowDefaultsAndClamp() does
    // that.
    QCOMPARE(vaduru::gPuertoChequeo, 52125);
    QCOMPARE(vaduru::gTiempoChequeo, 5000);
    // The installation's own account: the default name on SQLite, named from the database on a
    // server.
    QCOMPARE(vaduru::gDbUsuario, config::InstallationSettings::current().databaseAccount);
    if (testing::TestDatabase::backend() == config::Backend::Sqlite)
        QCOMPARE(vaduru::gDbUsuario, QStringLiteral("englclqiov"));
    QVERIFY(!vaduru::gDbClave.isEmpty());
    QVERIFY(vaduru::gCnn.isOpen()); // left open by the log maintenance for the sign-on

    // The port is held alone: nobody else can bind it, address reuse or not.
    QUdpSocket other;
    QVERIFY(!other.bind(QHostAddress::AnyIPv4, station.notificationPort, QAbstractSocket::ShareAddress));
}

// "named" is the account written to the settings file and "used" the one the start must end up
// with. An empty "named" means that the key is taken out of the file altogether, not that it is
// written empty.
void TestStartUp::databaseAccountComesFromTheSettingsFile_data()
{
    // clang-format off
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("used");
    QTest::newRow("another account") << "operacion_otra4" << "operacion_otra4";
    QTest::newRow("none named") << QString() << "englclqiov";
    // clang-format on
}

void TestStartUp::databaseAccountComesFromTheSettingsFile()
{
    QFETCH(QString, named);
    QFETCH(QString, used);
    // On a server the accounts are the server's, shared by every test that runs beside this one:
    // the default account is no test's own to create.
    if (named.isEmpty() && qgetenv("DUD2_TEST_BACKEND") == "postgres")
        QSKIP("the default account is shared by the whole server");
    // The station is built for the account the start is expected to use, while the file prepared
    // below decides which account the start is told about. For "none named" the two differ: the
    // file says nothing and englclqiov must still come out.
    Workstation station(used);
    const QString file = QDir(station.database.programFolder()).filePath(QStringLiteral("dud2.ini"));
    station.database.settings().save(file);
    if (named.isEmpty())
        QSettings(file, QSettings::IniFormat).remove(QStringLiteral("Database/Account"));
    // The temporary QSettings above writes its removal to disk when it is destroyed at the end of
    // its statement, so the file read here already lacks the key. The settings have to be made
    // current before start(), or the run would not see them.
    config::InstallationSettings::setCurrent(config::InstallationSettings::fromFile(file));

    station.start();
    station.waitForChain();
    QVERIFY(Workstation::signOnVisible());
    QCOMPARE(vaduru::gDbUsuario, used);
    QVERIFY(!vaduru::gDbClave.isEmpty());
    QCOMPARE(station.recorder.count(), 0);
}

// The first four columns are written to the server row, the next four are the values the globals
// must hold afterwards, and the last two are the logged event codes and the text of the first
// event. The rows that expect an event spoil a single input, so the code and the text can be put
// down to it.
void TestStartUp::serverRowDefaultsAndClamp_data()
{
    // clang-format off
    QTest::addColumn<QVariant>("port");
    QTest::addColumn<QVariant>("time");
    QTest::addColumn<QVariant>("port0");
    QTest::addColumn<QVariant>("port2");
    QTest::addColumn<int>("checkPort");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("port0Taken");
    QTest::addColumn<int>("port2Taken");
    QTest::addColumn<QList<qint64>>("codes");
    QTest::addColumn<QString>("text");

    // A default-constructed QVariant, which reaches the UPDATE as SQL NULL.
    const QVariant null;
    QTest::newRow("interval null")
        << QVariant(7000) << null << QVariant(1) << QVariant(2) << 7000 << 1000 << 1 << 2 << QList<qint64>{23}
        << "El tiempo de chequeo de conexion no encontrado. El sistema tomará valor por defecto 1000";
    // One below the lower bound: 999 is raised to 1000 and logged as 24. The null interval above
    // also ends at 1000 but is logged as 23, so the code tells a missing value from one that is
    // too small.
    QTest::newRow("interval 999")
        << QVariant(7000) << QVariant(999) << QVariant(1) << QVariant(2) << 7000 << 1000 << 1 << 2 << QList<qint64>{24}
        << "El tiempo de chequeo de conexion es menor al mínimo. El sistema tomará valor mínimo 1000";
    QTest::newRow("interval 60001")
        << QVariant(7000) << QVariant(60001) << QVariant(1) << QVariant(2) << 7000 << 60000 << 1 << 2
        << QList<qint64>{25}
        << "El tiempo de chequeo de conexion es mayor al máximo. El sistema tomará valor máxim 60000";
    // Both bounds belong to the range: 1000 here and 60000 in the next row are kept without an
    // event, whereas 999 and 60001 are corrected with one.
    QTest::newRow("interval 1000 kept")
        << QVariant(7000) << QVariant(1000) << QVariant(1) << QVariant(2) << 7000 << 1000 << 1 << 2 << QList<qint64>{}
        << QString();
    QTest::newRow("interval 60000 kept")
        << QVariant(7000) << QVariant(60000) << QVariant(1) << QVariant(2) << 7000 << 60000 << 1 << 2 << QList<qint64>{}
        << QString();
    QTest::newRow("check port null")
        << null << QVariant(5000) << QVariant(1) << QVariant(2) << 52125 << 5000 << 1 << 2 << QList<qint64>{26}
        << "El puerto de chequeo de conexion no encontrado. El sistema tomará puerto por defecto 52125";
    // A missing Port_0 and a missing Port_2 are both logged with code 0, so the text is what tells
    // them apart. The defaults differ too: 52120 for the first and 52122 for the second.
    QTest::newRow("port 0 null")
        << QVariant(7000) << QVariant(5000) << null << QVariant(2) << 7000 << 5000 << 52120 << 2 << QList<qint64>{0}
        << "El puerto Port_0 no encontrado. El sistema tomará puerto por defecto 52120";
    QTest::newRow("port 2 null")
        << QVariant(7000) << QVariant(5000) << QVariant(1) << null << 7000 << 5000 << 1 << 52122 << QList<qint64>{0}
        << "El puerto Port_2 no encontrado. El sistema tomará puerto por defecto 52122";
    // clang-format on
}

// A server row with missing or out-of-range numbers never stops the start in these cases: the
// value is replaced, an event is logged and the sign-on still appears. What does stop it is a
// missing address, which configurationFailureEndsTheStart() covers.
void TestStartUp::serverRowDefaultsAndClamp()
{
    QFETCH(QVariant, port);
    QFETCH(QVariant, time);
    QFETCH(QVariant, port0);
    QFETCH(QVariant, port2);
    Workstation station;
    station.database.exec(QStringLiteral("UPDATE tqx_ip_server SET tqx_puerto = ?, tqx_tiempo = ?, tqx_port_0 = ?, "
                                         "tqx_port_2 = ?"),
                          {port, time, port0, port2});
    station.start();
    station.waitForChain();
    QVERIFY(Workstation::signOnVisible());
    QTEST(int(vaduru::gPuertoChequeo), "checkPort");
    QTEST(int(vaduru::gTiempoChequeo), "interval");
    QTEST(int(vaduru::gPuerto0), "port0Taken");
    QTEST(int(vaduru::gPuerto2), "port2Taken");
    QTEST(station.eventCodes(), "codes");
    QFETCH(QString, text);
    if (!text.isEmpty()) {
        // The comparison of the codes above leaves the test when it fails, so a row with a text
        // has exactly one event by now and first() cannot meet an empty list.
        const startup::LoggedEvent event = station.events().first();
        QCOMPARE(event.text, text);
        // Kind "2" goes with a start that carries on with a replaced value. Failures that end the
        // start are logged with kind "3".
        QCOMPARE(event.kind, QStringLiteral("2"));
    }
}

// "fixture" is one SQL statement that spoils the configuration before the start. Every row must
// lead to one message, one event and the end of the program.
void TestStartUp::configurationFailureEndsTheStart_data()
{
    // clang-format off
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<qint64>("event");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");

    QTest::newRow("no active version")
        << "UPDATE tqx_version SET tqx_estado = 'I'" << qint64(16)
        << "El sistema no ha encontrado la validación de la versión activa, por favor contacte "
           "con el administrador. El sistema se cerrara."
        << " ¡¡¡  A T E N C I O N  !!!";
    // The message quotes both versions. The program's own comes from VersionNumber(), so the
    // expected text follows it; the row holds as long as that number is not 1.9.4.
    QTest::newRow("other version")
        << "UPDATE tqx_version SET tqx_versio = '1.9.4'" << qint64(21)
        << "La versión de su copia del KAV es la " + vaduru::VersionNumber() +
               " y actualmente se esta utilizando la 1.9.4.\r\nContacte al administrador del "
               "sistema para actualizar su copia del KAV."
        << "Atención";
    // Shared by the two rows below: a table without a row and a row without an address get the
    // same message and the same code, 22.
    const QString noServer =
        QStringLiteral("La dirección IP del servidor no ha sido encontrado... contacte con el administrador");
    QTest::newRow("no server row") << "DELETE FROM tqx_ip_server" << qint64(22) << noServer << "Atención";
    QTest::newRow("empty address") << "UPDATE tqx_ip_server SET tqx_numeip = NULL" << qint64(22) << noServer << "Atención";
    // clang-format on
}

void TestStartUp::configurationFailureEndsTheStart()
{
    QFETCH(QString, fixture);
    Workstation station;
    station.database.exec(fixture);
    station.start();
    station.waitForChain();
    // The recorder counts the end of the program instead of the test process going down with it,
    // which is why the state left behind can still be examined here.
    QCOMPARE(station.recorder.programEnds(), 1);
    QVERIFY(!Workstation::signOnVisible());
    QCOMPARE(station.recorder.count(), 1);
    QTEST(station.recorder.last().text, "message");
    QTEST(station.recorder.last().title, "title");
    QCOMPARE(station.recorder.last().icon, ui::Icon::Critical);
    QFETCH(qint64, event);
    // Comparing the whole list proves that a single event was logged and also makes the first() on
    // the next line valid.
    QCOMPARE(station.eventCodes(), QList<qint64>{event});
    QCOMPARE(station.events().first().kind, QStringLiteral("3"));
    // A failed start closes the connection. A clean one leaves it open, because the sign-on goes
    // on using it.
    QVERIFY(!vaduru::gCnn.isOpen());
}

// Here the query for the server row fails outright, unlike the "no server row" case, where the
// table exists but is empty. The error is reported under another title and logged with the
// window's caption as its origin.
void TestStartUp::unreadableServerRowEndsTheStart()
{
    Workstation station;
    station.database.exec(QStringLiteral("DROP TABLE tqx_ip_server"));
    station.start();
    station.waitForChain();
    // Told once, under the window's caption, and the start goes no further without an address.
    QCOMPARE(station.recorder.count(), 1);
    QCOMPARE(station.recorder.last().title, QStringLiteral("Error de sistema"));
    QCOMPARE(station.recorder.programEnds(), 1);
    QVERIFY(!Workstation::signOnVisible());
    // Read straight from the log table to get at the origin column. Kind '3' marks failures that
    // end the start, so a count of one also shows that the failure was not logged twice.
    const db::Recordset row =
        station.database.query(QStringLiteral("SELECT tqx_orilog FROM tqx_log_cliente WHERE tqx_tiplog = '3'"));
    QCOMPARE(row.recordCount(), 1);
    QCOMPARE(row.text(QStringLiteral("tqx_orilog")), QStringLiteral("KAV - Inicio"));
}

// The notification port doubles as the lock against a second terminal. The test takes it without
// sharing before start(), so the window's own bind has to fail; the socket must stay alive until
// the chain is through.
void TestStartUp::secondTerminalIsRefusedByThePort()
{
    Workstation station;
    QUdpSocket first; // the terminal that got there first
    QVERIFY(first.bind(QHostAddress::AnyIPv4, station.notificationPort, QAbstractSocket::DontShareAddress));
    station.start();
    station.waitForChain();
    QCOMPARE(station.recorder.programEnds(), 1);
    QCOMPARE(station.recorder.texts(), QStringList{QStringLiteral("Existe una Aplicación Activa ...Verifique")});
    QCOMPARE(station.recorder.last().icon, ui::Icon::None);
    // "S" marks a start that was given up, the same value the "abandoned" row of
    // handOverAfterTheSignOn_data() uses. A start that succeeds leaves "N".
    QCOMPARE(vaduru::gError, QStringLiteral("S"));
    QVERIFY(!Workstation::signOnVisible());
}

// With two other terminals in the table and windows found for them, this start brings those
// windows forward and ends silently. Neither of the other processes may be harmed by it.
void TestStartUp::runningTerminalIsBroughtToFront()
{
    Workstation station;
    startup::NamedProcess one(station.database.programFolder(), QStringLiteral("DUD2"));
    QStringList asked;
    QStringList raised;
    // The stand takes two functions in place of the real window search: the first answers which of
    // the wanted titles a program shows, the second is told which titles to raise. Titles are
    // handed out just for "DUD2.exe", so a search under another program name would find nothing
    // and the test would fail.
    desktop::WindowDirectory::setStand({[&](const QString &program, qint64, const QStringList &titles) {
                                            asked = titles;
                                            return program == QLatin1String("DUD2.exe")
                                                       ? QStringList{QStringLiteral("Atención"),
                                                                     QStringLiteral("Kavora")}
                                                       : QStringList();
                                        },
                                        [&](const QString &, qint64, const QStringList &titles) { raised = titles; }});
    // This process counts as the second terminal only beside two others.
    startup::NamedProcess two(station.database.programFolder(), QStringLiteral("dud2"));
    // Entered in the table under "DUD2" and "dud2": the two have to count as the same program, or
    // this start would not find itself beside two others.
    station.processTable.addChild(one.process.processId());
    station.processTable.addChild(two.process.processId());
    station.start();
    // No waitForChain() here: the decision to end falls within start() itself.
    QCOMPARE(station.recorder.programEnds(), 1);
    QCOMPARE(station.recorder.count(), 0); // ends without a message
    // The sign-on window heads the list of wanted titles, so a terminal that has not got past it
    // is recognised as well.
    QCOMPARE(asked.first(), QStringLiteral("Login - Módulo Operativo"));
    // Exactly the titles that were found are raised, in the order they were found, not the whole
    // list that was asked for.
    QCOMPARE(raised, (QStringList{QStringLiteral("Atención"), QStringLiteral("Kavora")}));
    QCOMPARE(one.process.state(), QProcess::Running);
    QCOMPARE(two.process.state(), QProcess::Running);
}

// The two processes carry the terminal's name but do not answer as one, so the start takes them
// for hung, ends one of them and goes on to the sign-on without a message.
void TestStartUp::hungTerminalIsEndedAndTheStartGoesOn()
{
    Workstation station;
    startup::NamedProcess one(station.database.programFolder(), QStringLiteral("DUD2"));
    startup::NamedProcess two(station.database.programFolder(), QStringLiteral("DUD2"));
    station.processTable.addChild(one.process.processId());
    station.processTable.addChild(two.process.processId());
    station.start();
    station.waitForChain();
    QVERIFY(Workstation::signOnVisible());
    QCOMPARE(station.recorder.programEnds(), 0);
    // Retried because QProcess notices the end of its child in the event loop, some time after the
    // process is gone. Which of the two is ended is left open; the next line makes sure that the
    // other survives.
    QTRY_VERIFY(one.process.state() == QProcess::NotRunning || two.process.state() == QProcess::NotRunning);
    QVERIFY(one.process.state() == QProcess::Running || two.process.state() == QProcess::Running); // only one
}

void TestStartUp::eachOtherTerminalIsJudgedByItsAnswer_data()
{
    // clang-format off
    // Each other terminal: when it started ("older", "younger" than this one) and what it
    // answers ("hung": nothing; "starting": no window of the list; "shows": "Kavora").
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QList<int>>("ended"); // which of them, by position
    QTest::addColumn<QList<int>>("raised");

    // Being alive is enough for an older terminal: it shows no window of the list yet, but it
    // answers, so this start ends and there is nothing to raise.
    QTest::newRow("older one at its sign-on is alive") << QStringList{"older starting"} << true << QList<int>{} << QList<int>{};
    QTest::newRow("one starting alongside gives way") << QStringList{"younger starting"} << false << QList<int>{} << QList<int>{};
    // Two of the three are hung, but just the one at position 1, pid 4000002, is ended. The hung
    // one at position 2 is left alone, and the one still starting at position 0 does not hold the
    // start back because it is younger.
    QTest::newRow("only the hung one is ended, by its number")
        << QStringList{"younger starting", "younger hung", "older hung"} << false << QList<int>{1} << QList<int>{};
    // A window that is shown outweighs age: the second terminal is younger, yet its window is
    // raised and this start ends. The hung one beside it is spared, since it is no longer in the
    // way of anything.
    QTest::newRow("one shows a window: to the front, nothing ended") << QStringList{"older hung", "younger shows"} << true << QList<int>{} << QList<int>{1};
    QTest::newRow("a live older one: nothing ended") << QStringList{"older hung", "older starting"} << true << QList<int>{} << QList<int>{};
    // clang-format on
}

// Turns the words of a row into table entries and prepared answers, so the choice between ending,
// raising and going on can be tested with no real process at stake. This terminal is in the table
// too, as its own start time is what "older" and "younger" are measured against.
void TestStartUp::eachOtherTerminalIsJudgedByItsAnswer()
{
    QFETCH(QStringList, others);
    QFETCH(bool, ends);
    Workstation station;
    station.processTable.add(QCoreApplication::applicationPid(), QStringLiteral("DUD2")); // this terminal
    const qint64 ownStart = processes::startTicksOf(QCoreApplication::applicationPid());
    QMap<qint64, QString> answers;
    QList<qint64> pids;
    for (int i = 0; i < others.size(); ++i) {
        const qint64 pid = 4000001 + i; // entries of the table only: nothing of that number is ended
        // "younger hung" splits into its age, the first word, and its answer, the last word.
        const QStringList kind = others.at(i).split(u' ');
        // add() hands back the new entry, so its start time can be set in place. A hundred ticks
        // either side of our own start make the age clear, and qMax keeps the older value at 1 or
        // more.
        station.processTable.add(pid, QStringLiteral("DUD2")).startTicks =
            kind.first() == u"older" ? qMax<qint64>(1, ownStart - 100) : ownStart + 100;
        answers.insert(pid, kind.last());
        pids << pid;
    }
    QList<qint64> raisedPids;
    // The two kinds of silence have to be kept apart: nullopt means that the terminal did not
    // answer and is hung, an empty list that it answered and has none of the windows. The return
    // type is spelled out because the returns have different types and could not be deduced.
    desktop::WindowDirectory::setStand(
        {[&](const QString &, qint64 pid, const QStringList &) -> std::optional<QStringList> {
             if (answers.value(pid) == u"hung")
                 return std::nullopt;
             return answers.value(pid) == u"shows" ? QStringList{QStringLiteral("Kavora")} : QStringList();
         },
         [&](const QString &, qint64 pid, const QStringList &titles) {
             // Inside a lambda a failing QCOMPARE returns from the lambda alone. The failure is
             // still recorded, but the start goes on.
             QCOMPARE(titles, QStringList{QStringLiteral("Kavora")});
             raisedPids << pid;
         }});
    station.start();
    station.waitForChain();
    QCOMPARE(station.recorder.programEnds(), ends ? 1 : 0);
    QCOMPARE(station.recorder.count(), 0);
    QCOMPARE(Workstation::signOnVisible(), !ends);
    // Turns positions within the row into process numbers: {1} becomes {4000002}.
    auto byPosition = [&pids](const QList<int> &positions) {
        QList<qint64> result;
        for (int position : positions)
            result << pids.at(position);
        return result;
    };
    QFETCH(QList<int>, ended);
    // The lists are compared whole, so ending a terminal too many fails here just as ending the
    // wrong one does.
    QCOMPARE(station.processTable.endedPids(), byPosition(ended));
    QFETCH(QList<int>, raised);
    QCOMPARE(raisedPids, byPosition(raised));
}

// The machine's processes are not the test's business: a terminal named like ours that the
// test did not put in its table is neither asked nor ended.
void TestStartUp::processesOutsideTheTableAreNeverTouched()
{
    Workstation station;
    // These two really run and bear the terminal's name, but they are not given to the table with
    // addChild(). Two are needed for the test to mean something: were the machine's own processes
    // consulted, this start would find itself beside two others and act on them.
    startup::NamedProcess outside(station.database.programFolder(), QStringLiteral("DUD2"));
    startup::NamedProcess another(station.database.programFolder(), QStringLiteral("DUD2"));
    station.start();
    station.waitForChain();
    QVERIFY(Workstation::signOnVisible());
    QVERIFY(station.processTable.endedPids().isEmpty());
    QCOMPARE(outside.process.state(), QProcess::Running);
    QCOMPARE(another.process.state(), QProcess::Running);
}

void TestStartUp::terminalOnAnotherDisplayIsNamed_data()
{
    // clang-format off
    // The other terminal: where it shows its windows, and whether one of the list is among them.
    QTest::addColumn<QString>("display"); // empty: this display
    QTest::addColumn<bool>("showsAWindow");
    QTest::addColumn<QStringList>("messages");
    const QString elsewhere = QStringLiteral("El sistema ya esta en ejecución con su usuario en otra pantalla (:7) ...Verifique");
    // This row and the next differ in whether a window is found, yet expect the same message: what
    // matters is that the other terminal lives on another display, not how far it has got.
    QTest::newRow("at its sign-on on another display") << ":7" << true << QStringList{elsewhere};
    QTest::newRow("at its start-up on another display") << ":7" << false << QStringList{elsewhere};
    QTest::newRow("on this display: its window comes forward, no word") << "" << true << QStringList{};
    // "-" becomes an empty display name in the test below. A terminal whose display is unknown is
    // treated like one on this display: the start ends without a word.
    QTest::newRow("a terminal that does not say where") << "-" << true << QStringList{};
    // clang-format on
}

// A second start of the same user on another display ends like one on the same display, but
// says why: the windows brought forward are not where the user looks.
void TestStartUp::terminalOnAnotherDisplayIsNamed()
{
    QFETCH(QString, display);
    QFETCH(bool, showsAWindow);
    Workstation station;
    station.processTable.add(QCoreApplication::applicationPid(), QStringLiteral("DUD2"));
    const qint64 other = 4000001; // an entry of the table only: nothing of that number is ended
    // Made older than this terminal so that it takes precedence even in the row where it shows no
    // window.
    station.processTable.add(other, QStringLiteral("DUD2")).startTicks =
        qMax<qint64>(1, processes::startTicksOf(QCoreApplication::applicationPid()) - 100);
    QStringList raised;
    desktop::WindowDirectory::setStand({[&](const QString &, qint64, const QStringList &) {
                                            return showsAWindow
                                                       ? QStringList{QStringLiteral("Login - Módulo Operativo")}
                                                       : QStringList();
                                        },
                                        [&](const QString &, qint64, const QStringList &titles) { raised << titles; }});
    // Maps the column to an answer: empty gives this process's own display, "-" gives an empty
    // name, and anything else, such as ":7", is passed on as it stands.
    desktop::WindowDirectory::setDisplayStand([&](const QString &, qint64) {
        if (display.isEmpty())
            return desktop::WindowDirectory::ownDisplay();
        return display == u"-" ? QString() : display;
    });
    station.start();
    QCOMPARE(station.recorder.programEnds(), 1);
    QTEST(station.recorder.texts(), "messages");
    if (station.recorder.count() > 0) {
        QCOMPARE(station.recorder.last().title, QStringLiteral("Atención"));
        QCOMPARE(station.recorder.last().icon, ui::Icon::Exclamation);
    }
    // The window is raised on the other display as well; the message comes on top of that. Titles
    // are appended by the stand, so raising the same window twice would show up here as a longer
    // list.
    QCOMPARE(raised, showsAWindow ? QStringList{QStringLiteral("Login - Módulo Operativo")} : QStringList());
    QVERIFY(station.processTable.endedPids().isEmpty());
    QVERIFY(!Workstation::signOnVisible());
}

namespace {

// Records the text of the label at each of its paints.
class PaintedTexts : public QObject {
public:
    // Installs itself on the label, so nothing more than constructing it is needed to begin
    // recording. Qt drops the filter when this object is destroyed.
    explicit PaintedTexts(QLabel *label)
        : m_label(label)
    {
        label->installEventFilter(this);
    }
    QStringList texts;

protected:
    // Looks at the text when the paint event arrives, so a text that was set and replaced without
    // ever being painted leaves no trace. Repaints of an unchanged text are skipped. Returning
    // false lets the label go on to paint itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint &&
            (texts.isEmpty() || texts.last() != m_label->text()))
            texts << m_label->text();
        return false;
    }

private:
    QLabel *m_label;
};

} // namespace

// While the waiting rows are forwarded, batch after batch, the start-up window paints the count
// sent so far, and the terminal answers another start that asks whether it is alive.
void TestStartUp::forwardingPaintsItsCountAndAnswersMeanwhile()
{
    // With batches of two rows this makes ten batches, enough for a count that visibly moves and
    // for an answer to fall between the first and the last.
    constexpr int kRows = 20;
    Workstation station;
    {
        // The inner block ends the life of this log object before the start opens the same file to
        // forward it.
        vaduru::LocalLogFile log;
        log.open(vaduru::localLogPath(), station.database.settings().localLogPassword);
        for (int i = 1; i <= kRows; ++i) {
            vaduru::LocalLogRow row;
            row.feclog = QDateTime::currentDateTime();
            row.idsuce = i;
            // This origin sets the rows apart from whatever else the start writes to the central
            // log; the count at the end of the test selects by it.
            row.orilog = QStringLiteral("ckav");
            row.suceso = QStringLiteral("sin conexión");
            row.modulo = row.acceso = row.codusu = row.codcas = row.tipmer = QStringLiteral("?");
            row.numipe = QStringLiteral("10.0.0.9");
            row.numses = QStringLiteral("0");
            log.insert(row);
        }
    }
    // Two rows a batch, so that the window has to paint 2, 4, 6 and so on up to 20. It must be set
    // before start(), because the forwarding belongs to the chain.
    vaduru::setForwardBatchRowsForTesting(2);

    // Another start asks once the first batch is marked; its question is in the socket before
    // the forwarding goes on, so that only the forwarding's own pauses can answer it.
    std::atomic<int> sent = 0;
    std::atomic<int> sentWhenAnswered = -1;
    QString answer;
    std::binary_semaphore asked(0);
    std::thread secondStart;
    const QString entry =
        desktop::WindowDirectory::entryPath(QStringLiteral("DUD2.exe"), QCoreApplication::applicationPid());
    // Called from within the forwarding. Points other than MarkedSent are ignored, so "sent" grows
    // by a batch's rows at the moment they are marked.
    vaduru::setForwardingCutForTesting([&](vaduru::ForwardingPoint point, const QList<qint64> &rows) {
        if (point != vaduru::ForwardingPoint::MarkedSent)
            return;
        sent += int(rows.size());
        // A joinable thread means that the question has already been asked. Later batches are
        // still counted above but start no second thread, which would end the process on
        // assignment to a running one.
        if (secondStart.joinable())
            return;
        secondStart = std::thread([&] {
            QLocalSocket socket;
            // This thread runs no event loop, so the socket is driven by the blocking waitFor
            // calls.
            socket.connectToServer(entry);
            if (socket.waitForConnected(10000)) {
                socket.write("FIND\tKAV - Inicio\n");
                socket.waitForBytesWritten(10000);
            }
            // Released whether or not the connection came about; otherwise the forwarding would
            // wait in acquire() for ever. A failed connection shows later as an empty answer.
            asked.release();
            QByteArray reply;
            // The reply may arrive in pieces, so it is gathered up to its line end. Thirty seconds
            // without data end the loop, which keeps join() from hanging.
            while (!reply.contains('\n') && socket.waitForReadyRead(30000))
                reply += socket.readAll();
            // Noted as soon as the reply is in. A value below 20 proves that the answer came while
            // rows were still waiting.
            sentWhenAnswered = sent.load();
            answer = QString::fromUtf8(reply).trimmed();
        });
        // Holds the forwarding at the first batch until the question has been written. From here
        // on the thread that has to answer is busy forwarding, so an answer depends on the
        // forwarding letting events through.
        asked.acquire();
    });

    station.start();
    // The label exists once start() has run, and the counts are painted during waitForChain(), so
    // the recorder has to be put on it between the two.
    PaintedTexts painted(Workstation::startupWindow()->lbl_05);
    station.waitForChain();
    // Joined before the first QVERIFY below: a failing check returns from the test, and destroying
    // a thread that is still joinable would end the whole process. If no batch was marked, no
    // thread was started and there is nothing to join.
    if (secondStart.joinable())
        secondStart.join();
    QVERIFY(Workstation::signOnVisible());
    QCOMPARE(station.recorder.count(), 0);

    QStringList counts;
    for (const QString &text : painted.texts) {
        // Keeps the texts that carry a count and cuts off what precedes it, up to and including
        // the first "... ", which leaves "2 de 20" for comparison.
        if (text.contains(QStringLiteral(" de 20")))
            counts << text.section(QStringLiteral("... "), 1);
    }
    // Ten entries, from "2 de 20" to "20 de 20". Comparing the lists whole shows that no batch
    // went unpainted and none was painted out of order.
    QStringList expected;
    for (int i = 2; i <= kRows; i += 2)
        expected << QStringLiteral("%1 de %2").arg(i).arg(kRows);
    QCOMPARE(counts, expected);
    QCOMPARE(answer, QStringLiteral("KAV - Inicio"));
    QVERIFY2(sentWhenAnswered < kRows, qPrintable(QString::number(sentWhenAnswered)));
    // The number must be exact: fewer would mean rows lost on the way, more would mean a batch
    // sent twice.
    QCOMPARE(station.database.scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_log_cliente WHERE tqx_orilog = 'ckav'"))
                 .toInt(),
             kRows);
}

// The first four columns are the regional settings to put in place, "lines" is what the dialog
// must list and "codes" what must be logged. Code 12 belongs to the Oracle variable, 13 to the
// thousands separator, 14 to the decimal symbol and 15 to the short date.
void TestStartUp::wrongSettingsAreListed_data()
{
    // clang-format off
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QString>("thousands");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<qint64>>("codes");

    // Neither check minds the case of the letters: dd/mm/yyyy passes for the Oracle variable and
    // DD/MM/YYYY for the short date.
    QTest::newRow("oracle in lower case passes") << "dd/mm/yyyy" << "," << "." << "DD/MM/YYYY" << QStringList{} << QList<qint64>{};
    QTest::newRow("oracle missing")
        << "" << "," << "." << "dd/MM/yyyy" << QStringList{QStringLiteral("Variables de Oracle no encontrada")}
        << QList<qint64>{12};
    QTest::newRow("oracle wrong")
        << "yyyy-mm-dd" << "," << "." << "dd/MM/yyyy"
        << QStringList{QStringLiteral("Variables de Oracle incorrecta (yyyy-mm-dd) la correcta debe de ser dd/mm/yyyy")}
        << QList<qint64>{12};
    // Two faults give two lines and two events, thousands separator first: the checks go on after
    // the first fault, so the user sees the faults together.
    QTest::newRow("separators swapped")
        << "dd/MM/yyyy"
        << "."
        << ","
        << "dd/MM/yyyy"
        << QStringList{QStringLiteral("Simbolo separador de miles incorrecto (.) El correcto debe de ser la coma (,)"),
                       QStringLiteral("Simbolo decimal incorrecto (,) El correcto debe de ser el punto (.)")}
        << QList<qint64>{13, 14};
    QTest::newRow("short date") << "dd/MM/yyyy"
                                << ","
                                << "."
                                << "M/d/yyyy"
                                << QStringList{QStringLiteral(
                                       "Formato de fecha incorrecto (M/d/yyyy). El correcto debe de ser dd/mm/yyyy")}
                                << QList<qint64>{15};
    // clang-format on
}

void TestStartUp::wrongSettingsAreListed()
{
    QFETCH(QString, oracle);
    QFETCH(QString, thousands);
    QFETCH(QString, decimal);
    QFETCH(QString, date);
    QFETCH(QStringList, lines);
    Workstation station;
    Workstation::setRegional(oracle, thousands, decimal, date);
    QStringList listed;
    // Called when the chain opens a modal dialog; it stands in for the user by reading the list
    // and then cancelling. With correct settings no dialog opens and "listed" stays empty, which
    // is what the passing row expects.
    ui::setModalDriver([&](QDialog *dialog) {
        auto *settings = qobject_cast<frmConfiguracion *>(dialog);
        QVERIFY(settings);
        for (int row = 0; row < settings->Lista->count(); ++row)
            listed << settings->Lista->item(row)->text();
        settings->cmdCancel->click();
    });
    station.start();
    station.waitForChain();
    QCOMPARE(listed, lines);
    QTEST(station.eventCodes(), "codes");
    QCOMPARE(Workstation::signOnVisible(), lines.isEmpty());
    // Cancelling the dialog ends the program, so an end is expected exactly when there was
    // something to list.
    QCOMPARE(station.recorder.programEnds(), lines.isEmpty() ? 0 : 1);
}

// Confirming the dialog writes the right values and runs the checks again from the start. The
// first run finds the swapped separators, the second finds nothing and leads to the sign-on.
void TestStartUp::actualizarCorrectsAndChecksAgain()
{
    Workstation station;
    Workstation::setRegional(QStringLiteral("dd/MM/yyyy"), QStringLiteral("."), QStringLiteral(","),
                             QStringLiteral("dd/MM/yyyy"));
    int shown = 0;
    ui::setModalDriver([&](QDialog *dialog) {
        ++shown;
        qobject_cast<frmConfiguracion *>(dialog)->cmdOk->click();
    });
    station.start();
    station.waitForChain();
    QVERIFY(Workstation::signOnVisible());
    QCOMPARE(shown, 1); // the second run of the chain found nothing wrong
    // Read back after the run: the two symbols that were put in the wrong way round at the top
    // have changed places.
    QCOMPARE(vaduru::RegionSetting(16, QString()), QStringLiteral("."));
    QCOMPARE(vaduru::RegionSetting(21, QString()), QStringLiteral(","));
    // The decimal symbol is written before the thousands separator.
    QCOMPARE(station.eventCodes(), (QList<qint64>{13, 14, 18, 19}));
    QCOMPARE(vaduru::gError, QStringLiteral("N"));
}

// Leaving the dialog without confirming ends the program without a further message and leaves the
// settings as they were. Only the decimal symbol is wrong here, so 14 is the one event expected.
void TestStartUp::salirEndsWithoutWriting()
{
    Workstation station;
    Workstation::setRegional(QStringLiteral("dd/MM/yyyy"), QStringLiteral(","), QStringLiteral(","),
                             QStringLiteral("dd/MM/yyyy"));
    ui::setModalDriver([](QDialog *dialog) { dialog->close(); }); // the close box, as "Salir"
    station.start();
    station.waitForChain();
    QCOMPARE(station.recorder.programEnds(), 1);
    QCOMPARE(station.recorder.count(), 0);
    QCOMPARE(vaduru::gError, QStringLiteral("S"));
    // Still the comma that was set above, so nothing was corrected on the way out.
    QCOMPARE(vaduru::RegionSetting(16, QString()), QStringLiteral(","));
    QCOMPARE(station.eventCodes(), QList<qint64>{14});
    QVERIFY(!Workstation::signOnVisible());
}

// Only the Oracle variable is wrong, and correcting it is refused. The program then ends with a
// message of its own instead of checking again, which would bring the same dialog back.
void TestStartUp::refusedCorrectionEndsTheProgram()
{
    Workstation station;
    Workstation::setRegional(QStringLiteral("MM/dd/yyyy"), QStringLiteral(","), QStringLiteral("."),
                             QStringLiteral("dd/MM/yyyy"));
    // The local machine's hive may not be written by this user.
    QFile::setPermissions(registry::Locations::machineFile(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ui::setModalDriver([](QDialog *dialog) { qobject_cast<frmConfiguracion *>(dialog)->cmdOk->click(); });
    station.start();
    station.waitForChain();
    QCOMPARE(station.recorder.programEnds(), 1);
    QCOMPARE(
        station.recorder.texts(),
        QStringList{QStringLiteral("La variable de configuración de Oracle no pudo ser actualizada, contacte con el "
                                   "administrador de su equipo")});
    QCOMPARE(station.recorder.last().title, QStringLiteral("Atención"));
    // 12 is the wrong variable found by the check, 8 the refused correction.
    QCOMPARE(station.eventCodes(), (QList<qint64>{12, 8}));
    QCOMPARE(vaduru::RegionSetting(37, QString()), QStringLiteral("MM/dd/yyyy"));
}

// The local log has to exist beforehand; the start does not create a missing one but ends with a
// message. The QVERIFY around the removal makes sure that there was a file to take away.
void TestStartUp::missingLocalLogEndsTheStart()
{
    Workstation station;
    QVERIFY(QFile::remove(vaduru::localLogPath()));
    station.start();
    station.waitForChain();
    QCOMPARE(station.recorder.programEnds(), 1);
    QCOMPARE(station.recorder.texts(),
             QStringList{QStringLiteral(
                 "Archivo de registro de operaciones no encontrado. Contacte al administrador del sistema")});
    QVERIFY(!Workstation::signOnVisible());
}

// "error", "change" and "expired" are the outcome of the sign-on as the globals report it.
// "opened" lists the windows that must follow, and "monitor" says whether the connection monitor
// is started.
void TestStartUp::handOverAfterTheSignOn_data()
{
    // clang-format off
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("expired");
    QTest::addColumn<QList<startup::NextWindow>>("opened");
    QTest::addColumn<bool>("monitor");

    using Next = startup::NextWindow;
    QTest::newRow("signed on") << "N" << false << false << QList<Next>{Next::MarketSelection} << true;
    // A password that must be changed or has expired leads to the password window, and the monitor
    // is not started on that path; it goes with the market selection alone.
    QTest::newRow("must change") << "N" << true << false << QList<Next>{Next::PasswordChange} << false;
    QTest::newRow("expired") << "N" << false << true << QList<Next>{Next::PasswordChange} << false;
    QTest::newRow("abandoned") << "S" << false << false << QList<Next>{} << false;
    // clang-format on
}

// Plays the sign-on's part by setting its result in the globals, then starts chkLogin so that the
// start-up window acts on it, hands over and goes away.
void TestStartUp::handOverAfterTheSignOn()
{
    QFETCH(QString, error);
    QFETCH(bool, change);
    QFETCH(bool, expired);
    Workstation station;
    station.start();
    station.waitForChain();
    QVERIFY(Workstation::signOnVisible());
    // A QPointer turns null when the window is deleted, which is the sign awaited below that the
    // hand-over is through. A plain pointer would be left dangling.
    QPointer<frmInicio> startupWindow = Workstation::startupWindow();
    // Set after the chain has run, because the chain leaves its own value in gError and would
    // overwrite this one.
    vaduru::gError = error;
    vaduru::gCambiarClave = change;
    vaduru::gClaveVencida = expired;
    startupWindow->chkLogin->start();
    QTRY_VERIFY(startupWindow.isNull());
    QTEST(station.opened, "opened");
    QFETCH(bool, monitor);
    QCOMPARE(station.started.size(), monitor ? 1 : 0);
    if (monitor) {
        QCOMPARE(QFileInfo(station.started.first().program).fileName(), QStringLiteral("ckav"));
        // The monitor gets a single argument with three parts joined by commas: server address,
        // check port and interval, the values cleanStartReachesTheSignOn() finds in gIpServidor,
        // gPuertoChequeo and gTiempoChequeo.
        QCOMPARE(station.started.first().arguments, QStringList{QStringLiteral("127.0.0.1,52125,5000")});
    }
    // The notification port is free again for the market selection.
    QUdpSocket next;
    // An exclusive bind succeeds only if the start-up window has let go of its socket, the reverse
    // of the check in cleanStartReachesTheSignOn().
    QVERIFY(next.bind(QHostAddress::AnyIPv4, station.notificationPort, QAbstractSocket::DontShareAddress));
}

// A monitor already in the process table is left to do its work: the market selection opens as
// usual and nothing is started. It is listed as "CKAV" while the program started elsewhere is
// "ckav", so the comparison must not mind the case.
void TestStartUp::runningMonitorIsNotStartedAgain()
{
    Workstation station;
    startup::NamedProcess monitor(station.database.programFolder(), QStringLiteral("CKAV"));
    station.processTable.addChild(monitor.process.processId());
    station.start();
    station.waitForChain();
    QPointer<frmInicio> startupWindow = Workstation::startupWindow();
    startupWindow->chkLogin->start();
    QTRY_VERIFY(startupWindow.isNull());
    QCOMPARE(station.opened, QList<startup::NextWindow>{startup::NextWindow::MarketSelection});
    QCOMPARE(station.started.size(), 0);
}

// The address is not empty, so the start is not ended as it is for a missing one, and the window
// still hands over. The monitor, however, is not started with such an address; one message quoting
// it is shown instead.
void TestStartUp::malformedServerAddressStartsNoMonitor()
{
    Workstation station;
    station.database.exec(QStringLiteral("UPDATE tqx_ip_server SET tqx_numeip = '127.0.0.1;rm'"));
    station.start();
    station.waitForChain();
    QPointer<frmInicio> startupWindow = Workstation::startupWindow();
    startupWindow->chkLogin->start();
    QTRY_VERIFY(startupWindow.isNull());
    QCOMPARE(station.started.size(), 0);
    QCOMPARE(station.recorder.count(), 1);
    QVERIFY(station.recorder.last().text.contains(QStringLiteral("127.0.0.1;rm")));
    QCOMPARE(station.recorder.last().title, QStringLiteral("Error de sistema"));
}

// Needs no Workstation: the dialog is filled by hand with lines the checks produce and must show
// them without scrolling or cutting.
void TestStartUp::settingsDialogShowsEveryLineWhole()
{
    frmConfiguracion dialog;
    dialog.Lista->addItems({QStringLiteral("Simbolo separador de miles incorrecto (.) El correcto debe de ser la "
                                           "coma (,)"),
                            QStringLiteral("Simbolo decimal incorrecto (,) El correcto debe de ser el punto (.)"),
                            QStringLiteral("Variables de Oracle no encontrada")});
    dialog.show();
    // The sizes and the scroll bars are settled once the window is really on screen, so measuring
    // before this point would say nothing.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.Lista->horizontalScrollBar()->isVisible());
    QVERIFY(!dialog.Lista->verticalScrollBar()->isVisible());
    const QRect viewport = dialog.Lista->viewport()->rect();
    // Hidden scroll bars do not prove that a line fits, as it could simply be cut off. So each
    // item's rectangle has to lie wholly within the viewport; a failure prints the row number.
    for (int row = 0; row < dialog.Lista->count(); ++row)
        QVERIFY2(viewport.contains(dialog.Lista->visualItemRect(dialog.Lista->item(row))),
                 qPrintable(QString::number(row)));
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because a class with Q_OBJECT that is defined in a source file needs its generated code in the
// same translation unit.
QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
