/*
 * Runs the connection monitor's window through its start, its timer ticks and its tray handling,
 * and checks the labels, balloons, message boxes and log rows that result. A test builds a
 * Fixture, sets the running programs and the link's answers, and calls Form_Load; ticks are then
 * made by calling Timer1_Timer directly instead of waiting for the timer. The window's effects
 * come back through three records: the message recorder, the tray's call log and the rows read
 * from log.kav. Settings, process source and globals such as gIp belong to the whole process, so a
 * test sets those it depends on.
 */
#include "core/locallog.h"
#include "core/messaging.h"
#include "monitor/frmsemaforo.h"
#include "monitor/mdlsemaforo.h"
#include "platform/config/installationsettings.h"
#include "platform/ui/captionframe.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/simulator.h"
#include "trayicon/nuvik.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QScreen>
#include <QTimer>

using namespace ckav;
using namespace Qt::StringLiterals;

namespace {

// The same password creates the log, goes into the settings and opens the file again in rows();
// they must agree for the rows to be readable.
const QString kPassword = u"kav-test-password"_s;

// Whether nobody holds the guard file now (it is taken and let go again).
bool guardIsFree(const QString &file)
{
    SingleInstanceGuard probe(file);
    QString error;
    // Any result but Acquired counts as not free, and the error text is dropped.
    return probe.acquire(&error) == SingleInstanceGuard::Result::Acquired;
}

// The columns of tqx_log_cliente that the tests compare. The field order is that of the braces in
// rows(): swapping two of the texts would still compile and mix up the columns.
struct LogRow {
    QString tiplog, orilog, suceso, numipe, modulo, numses;
    qint64 idsuce = 0, logenv = 0;
};

// A program folder with (or without) log.kav, a set of running programs and a monitor on a
// recording tray whose link answers from a script.
struct Fixture {
    // Settings, log file and process source are in place before form() builds the window, so a
    // start finds them complete.
    explicit Fixture(bool withLog = true)
    {
        config::InstallationSettings settings;
        settings.programFolder = dir.path();
        settings.localLogPassword = kPassword;
        config::InstallationSettings::setCurrent(settings);
        if (withLog)
            vaduru::LocalLogFile::create(logPath(), kPassword);
        // The source reads the fixture's fields at each call, so a test can change running between
        // two ticks. It holds this, which ties it to the fixture's lifetime.
        setProcessSource([this](QString *error) -> std::optional<QStringList> {
            if (processListFails) {
                *error = u"/proc cannot be read"_s;
                return std::nullopt;
            }
            return running;
        });
    }
    // Clears the process-wide source, which would otherwise point at a destroyed fixture. With two
    // fixtures alive, the end of one also clears the source for the other.
    ~Fixture() { setProcessSource({}); }

    // Builds the window on the first call and returns the same one afterwards. The values of link
    // and guardFile are taken at that moment, so a test must set them before its first call;
    // replies may change at any time.
    FrmSemaforo &form()
    {
        if (!window) {
            auto backend = std::make_unique<nuvik::RecordingTrayBackend>(true);
            // The log is fetched before the backend is moved into the services; the shared pointer
            // keeps it readable afterwards.
            calls = backend->log();
            Services services;
            services.tray = std::move(backend);
            services.guardFile = guardFile;
            // Scripted answers are taken from the front and the last one is then repeated: {0, 1}
            // gives 0, 1, 1, and so on. With no script at all the answer is the initial lastReply,
            // 1, which means connected.
            services.linkCheck = link ? link : [this](const QString &, qint32) -> qint16 {
                return replies.isEmpty() ? lastReply : (lastReply = replies.takeFirst());
            };
            window = std::make_unique<FrmSemaforo>(std::move(services));
        }
        return *window;
    }
    QString logPath() const { return QDir(dir.path()).filePath(u"log.kav"_s); }
    // Opens the file anew at each call and so sees what has been written up to then. A missing
    // file gives an empty list too, so a test that cares about the difference must check the file
    // itself.
    QList<LogRow> rows() const
    {
        QList<LogRow> result;
        if (!QFile::exists(logPath()))
            return result;
        vaduru::LocalLogFile file;
        file.open(logPath(), kPassword);
        db::Recordset rs = file.openRecordset(u"SELECT * FROM tqx_log_cliente ORDER BY id"_s);
        for (; !rs.eof(); rs.moveNext())
            result.append({rs.text(u"tqx_tiplog"_s), rs.text(u"tqx_orilog"_s), rs.text(u"tqx_suceso"_s),
                           rs.text(u"tqx_numipe"_s), rs.text(u"tqx_modulo"_s), rs.text(u"tqx_numses"_s),
                           rs.integer(u"tqx_idsuce"_s), rs.integer(u"tqx_logenv"_s)});
        file.close();
        return result;
    }
    // Picks from the tray's calls those that carry a balloon; changes of icon or tip alone are
    // left out. Needs an earlier form(), since calls is null until then.
    QList<nuvik::TrayCall> balloons() const
    {
        QList<nuvik::TrayCall> result;
        for (const nuvik::TrayCall &call : *calls)
            if (call.record.uFlags & nuvik::NIF_INFO)
                result << call;
        return result;
    }

    // Declared ahead of guardFile, whose initialiser already uses the folder's path.
    QTemporaryDir dir;
    testing::MessageRecorder recorder;
    // One terminal runs by default, so a start is not refused for want of it.
    QStringList running{u"DUD2"_s};
    bool processListFails = false;
    QList<qint16> replies;
    qint16 lastReply = 1;
    std::function<qint16(const QString &, qint32)> link;
    QString guardFile = dir.filePath(u"ckav.lock"_s);
    std::shared_ptr<nuvik::RecordingTrayBackend::CallLog> calls;
    // Declared last and therefore destroyed first, while the replies and the recorder that its
    // callbacks may use still exist.
    std::unique_ptr<FrmSemaforo> window;
};

} // namespace

// QTest runs the private slots in the order of their declaration on one object. The class has no
// fields, so what a test builds goes with its local Fixture.
class TestMonitor : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void startShowsTheConnectedState();
    void intervalIsShownInRoundedSeconds_data();
    void intervalIsShownInRoundedSeconds();
    void refusesWithoutTerminalBeforeAnythingElse();
    void imageNamesIgnoreCase();
    void secondInstanceEndsAtTheGuard();
    void withoutLogFileNothingIsWritten();
    void stateChangesAreShownAndLoggedOnce();
    void failedProcessQueryCountsAsNotRunning();
    void endsSilentlyWhenNoTerminalRuns();
    void keepsCheckingWhileOnlyTheAdministrativeProgramRuns();
    void linkErrorsShowOneBoxAtATime();
    void trayShowsAndHidesTheWindow();
    void writerRowShape();
    void writerSurvivesAMissingFile();
    void followsTheSimulatorDownAndBack();
    void guardIsOnePerUser();
    void windowShowsTheStateWholeAndAnswersEnter();
    void windowHasATitleOnly();
};

// The rows sit on both sides of each limit: intervals from 1000 to 60000 are accepted with both
// ends included, and port 65535 still passes while 0 does not. The text expected tells the kind of
// fault: wrong number of parts, a part that cannot be read, or a number out of range.
void TestMonitor::commandLine_data()
{
    // clang-format off
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("refusal"); // empty: accepted
    const QString range = u"Valores fuera de rango"_s;
    const QString invalid = u"Valores invalidos"_s;
    const QString count = u"Número de parámetros invalido"_s;
    QTest::newRow("valid") << u"10.1.2.3,52125,5000"_s << QString();
    QTest::newRow("empty") << QString() << u"Esta aplicación requiere parámetros"_s;
    QTest::newRow("two parts") << u"10.1.2.3,52125"_s << count;
    QTest::newRow("four parts") << u"10.1.2.3,52125,5000,1"_s << count;
    QTest::newRow("interval 1000") << u"10.1.2.3,52125,1000"_s << QString();
    QTest::newRow("interval 60000") << u"10.1.2.3,52125,60000"_s << QString();
    QTest::newRow("interval 999") << u"10.1.2.3,52125,999"_s << range;
    QTest::newRow("interval 60001") << u"10.1.2.3,52125,60001"_s << range;
    QTest::newRow("port 0") << u"10.1.2.3,0,5000"_s << range;
    QTest::newRow("port -1") << u"10.1.2.3,-1,5000"_s << range;
    QTest::newRow("port 65535") << u"10.1.2.3,65535,5000"_s << QString();
    QTest::newRow("port 70000 does not exist") << u"10.1.2.3,70000,5000"_s << range;
    QTest::newRow("port not numeric") << u"10.1.2.3,abc,5000"_s << invalid;
    QTest::newRow("interval not numeric") << u"10.1.2.3,52125,5s"_s << invalid;
    QTest::newRow("first part 0") << u"0.1.2.3,52125,5000"_s << invalid;
    QTest::newRow("first part 255") << u"255.1.2.3,52125,5000"_s << invalid;
    QTest::newRow("last part 255 is a host") << u"10.1.2.255,52125,5000"_s << QString();
    QTest::newRow("middle part 255 is a host") << u"10.255.0.1,52125,5000"_s << QString();
    QTest::newRow("part above 255") << u"10.1.2.256,52125,5000"_s << invalid;
    QTest::newRow("three parts") << u"10.1.2,52125,5000"_s << invalid;
    QTest::newRow("non-numeric part") << u"10.a.2.3,52125,5000"_s << invalid;
    QTest::newRow("no full stop") << u"localhost,52125,5000"_s << invalid;
    // The line is not trimmed: the leading blank stays in the address and makes it invalid.
    QTest::newRow("blank kept") << u" 10.1.2.3,52125,5000"_s << invalid;
    // clang-format on
}

void TestMonitor::commandLine()
{
    QFETCH(QString, line);
    QFETCH(QString, refusal);
    Fixture f;
    // The spy is connected before the start because a refusal unloads the window within Form_Load.
    QSignalSpy unloaded(&f.form(), &FrmSemaforo::unloaded);
    const bool started = f.form().Form_Load(line);
    QCOMPARE(started, refusal.isEmpty());
    if (refusal.isEmpty()) {
        QCOMPARE(f.recorder.count(), 0);
        QVERIFY(f.rows().isEmpty()); // a good start writes nothing
        return;
    }
    QCOMPARE(f.recorder.texts(), QStringList{refusal});
    QCOMPARE(f.recorder.last().title, u"Conexión KAV"_s);
    QCOMPARE(f.recorder.last().icon, ui::Icon::Critical);
    QCOMPARE(f.recorder.last().buttons, ui::Buttons::Ok);
    const QList<LogRow> rows = f.rows();
    // A refusal leaves exactly one row of type 2 with the text of the box, and error number 0
    // because no run-time error lies behind it.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().tiplog, u"2"_s);
    QCOMPARE(rows.first().suceso, refusal);
    QCOMPARE(rows.first().orilog, u"Conexión KAV"_s);
    QCOMPARE(rows.first().idsuce, 0);
    QCOMPARE(unloaded.size(), 1);
    QVERIFY(!f.form().Timer1->isActive());
}

// Checks everything a good start sets at once: globals, timer, pictures, labels, tray tip and the
// first balloon. The start takes the connection as given; the link is asked only on a tick.
void TestMonitor::startShowsTheConnectedState()
{
    Fixture f;
    FrmSemaforo &w = f.form();
    QVERIFY(w.Form_Load(u"127.0.0.1,52125,5000"_s));
    QCOMPARE(gIpServidor, u"127.0.0.1"_s);
    QCOMPARE(gPuertoChequeo, 52125);
    // The window stays hidden after the start; the tray icon brings it up.
    QVERIFY(!w.isVisible());
    QVERIFY(w.Timer1->isActive());
    QCOMPARE(w.Timer1->interval(), 5000);
    QVERIFY(!w.Image1->isHidden());
    QVERIFY(w.Image4->isHidden());
    QCOMPARE(w.Label1->text(), u"Estado de la conexión: Conectado"_s);
    QCOMPARE(w.Label2->text(), u"Frecuencia de chequeo: 5 Seg."_s);
    QCOMPARE(w.Nuvik1->ToolTip(), u"KAV Conectado"_s);
    const QList<nuvik::TrayCall> balloons = f.balloons();
    QCOMPARE(balloons.size(), 1);
    // The balloon texts carry no accents while the window's label does, so the two spellings are
    // compared separately.
    QCOMPARE(balloons.first().record.szInfo, QByteArray("Se ha establecido la conexion con el servidor"));
    QCOMPARE(balloons.first().record.szInfoTitle, QByteArray("Conexion KAV"));
    QCOMPARE(balloons.first().record.dwInfoFlags, 1u);
    QCOMPARE(balloons.first().record.uTimeoutOrVersion, 1000u);
    QCOMPARE(f.calls->last().record.szTip, QByteArray("KAV Conectado"));
    // The first connection is announced in a balloon but not logged; only later changes of state
    // write a row.
    QVERIFY(f.rows().isEmpty());
    QCOMPARE(f.recorder.count(), 0);
}

void TestMonitor::intervalIsShownInRoundedSeconds_data()
{
    // clang-format off
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("label");
    QTest::newRow("1500") << 1500 << u"Frecuencia de chequeo: 2 Seg."_s;
    QTest::newRow("2499") << 2499 << u"Frecuencia de chequeo: 2 Seg."_s;
    // This row tells half to even from half up: 2500 ms is 2.5 s and gives 2, where half up would
    // give 3. The 1500 and 3500 rows come out the same under both rules.
    QTest::newRow("2500 half to even") << 2500 << u"Frecuencia de chequeo: 2 Seg."_s;
    QTest::newRow("3500 half to even") << 3500 << u"Frecuencia de chequeo: 4 Seg."_s;
    // clang-format on
}

void TestMonitor::intervalIsShownInRoundedSeconds()
{
    QFETCH(int, interval);
    QFETCH(QString, label);
    Fixture f;
    QVERIFY(f.form().Form_Load(u"10.1.2.3,52125,"_s + QString::number(interval)));
    QCOMPARE(f.form().Label2->text(), label);
}

// Fixes the order of the start's checks: the running terminal comes first, then the guard and the
// parameters. With any other order the empty line would give its own message, or the guard would
// be touched.
void TestMonitor::refusesWithoutTerminalBeforeAnythingElse()
{
    Fixture f;
    f.running = {u"bash"_s, u"ckav"_s};
    QVERIFY(!f.form().Form_Load(QString())); // the empty line is never looked at
    QCOMPARE(f.recorder.texts(), QStringList{u"Esta aplicación solo puede ser ejecutada desde el KAV"_s});
    QCOMPARE(f.rows().size(), 1);
    QVERIFY(f.form().isUnloaded());
    QVERIFY(guardIsFree(f.guardFile)); // the guard was never taken
}

void TestMonitor::imageNamesIgnoreCase()
{
    Fixture f;
    f.running = {u"dud2"_s};
    // The name asked for ends in .exe and the one in the list does not, yet they match. The next
    // line shows that the whole name counts: dud2 does not stand for DUD2ADM.
    QVERIFY(ProcesoActivo(u"DUD2.exe"_s));
    QVERIFY(!ProcesoActivo(u"DUD2ADM.exe"_s));
    f.running = {u"Dud2Adm"_s};
    // The administrative program alone is enough for a start.
    QVERIFY(f.form().Form_Load(u"10.1.2.3,52125,5000"_s));
}

// A local guard on the same file plays the first monitor, so the refusal can be tested within one
// process.
void TestMonitor::secondInstanceEndsAtTheGuard()
{
    Fixture f;
    SingleInstanceGuard first(f.guardFile); // the monitor that got there first
    QString error;
    QCOMPARE(first.acquire(&error), SingleInstanceGuard::Result::Acquired);
    QVERIFY(!f.form().Form_Load(u"10.1.2.3,52125,5000"_s));
    QCOMPARE(f.recorder.texts(), QStringList{u"Existe una Aplicación Activa ...Verifique"_s});
    // Unlike the other refusals tested here, this one is also checked for ending the program.
    QCOMPARE(f.recorder.programEnds(), 1);
    const QList<LogRow> rows = f.rows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().tiplog, u"3"_s);
    QCOMPARE(rows.first().idsuce, 10048);
    QVERIFY(!rows.first().suceso.isEmpty());
    QVERIFY(first.isHeld()); // the first monitor keeps its guard
    QVERIFY(!guardIsFree(f.guardFile));
}

void TestMonitor::withoutLogFileNothingIsWritten()
{
    Fixture f(false);
    // With the start's own balloon, the two answers make three: connected, lost, restored.
    f.replies = {0, 1};
    QVERIFY(f.form().Form_Load(u"10.1.2.3,52125,5000"_s));
    vaduru::LocalLogFile::create(f.logPath(), kPassword); // too late: the start decided
    f.form().Timer1_Timer();
    f.form().Timer1_Timer();
    QCOMPARE(f.balloons().size(), 3);
    // The file exists by now, so the empty list means that no row was written, not that there was
    // nothing to open.
    QVERIFY(f.rows().isEmpty());
    QCOMPARE(f.recorder.count(), 0);

    // The second fixture replaces the process-wide settings and process source, so the first one
    // is not used from here on.
    Fixture refused(false);
    QVERIFY(!refused.form().Form_Load(QString()));
    QCOMPARE(refused.recorder.count(), 1);
    // A refusal shows its box but does not create the log in order to record it.
    QVERIFY(!QFile::exists(refused.logPath()));
}

void TestMonitor::stateChangesAreShownAndLoggedOnce()
{
    Fixture f;
    FrmSemaforo &w = f.form();
    QVERIFY(w.Form_Load(u"10.1.2.3,52125,5000"_s));
    // Drops the start's balloon so that the counts below begin at zero.
    f.calls->clear();
    // From connected, the seven answers give three changes: 0 is lost, the first 1 after it is
    // back, and the final 2 is lost again. 2 and -1 after 0 change nothing, because any answer but
    // 1 counts as the same lost state.
    f.replies = {1, 0, 2, -1, 1, 1, 2};

    w.Timer1_Timer(); // 1: still connected
    QVERIFY(f.balloons().isEmpty());
    w.Timer1_Timer(); // 0: lost
    QCOMPARE(w.Nuvik1->ToolTip(), u"KAV Sin conexion"_s);
    QVERIFY(w.Image1->isHidden());
    QVERIFY(!w.Image4->isHidden());
    QCOMPARE(w.Label1->text(), u"Estado de la conexión: Sin conexión"_s);
    QCOMPARE(f.balloons().size(), 1);
    QCOMPARE(f.balloons().last().record.szInfo, QByteArray("Se ha perdido la conexion con el servidor"));
    QCOMPARE(f.balloons().last().record.dwInfoFlags, 3u);
    // The balloon uses the icon the tray shows at that moment. QIcon has no equality operator, so
    // the cache keys are compared.
    QCOMPARE(f.balloons().last().record.hIcon.cacheKey(), w.Nuvik1->record().hIcon.cacheKey());
    w.Timer1_Timer(); // 2: still lost
    w.Timer1_Timer(); // -1: still lost
    QCOMPARE(f.balloons().size(), 1);
    w.Timer1_Timer(); // 1: back
    QCOMPARE(w.Nuvik1->ToolTip(), u"KAV Conectado"_s);
    QVERIFY(!w.Image1->isHidden());
    QCOMPARE(w.Label1->text(), u"Estado de la conexión: Conectado"_s);
    QCOMPARE(f.balloons().size(), 2);
    // A return is worded differently from the first connection: restablecido here, establecido at
    // the start.
    QCOMPARE(f.balloons().last().record.szInfo, QByteArray("Se ha restablecido la conexion con el servidor"));
    QCOMPARE(f.balloons().last().record.dwInfoFlags, 1u);
    w.Timer1_Timer();
    QCOMPARE(f.balloons().size(), 2);
    w.Timer1_Timer(); // 2 counts as lost
    QCOMPARE(f.balloons().size(), 3);

    const QList<LogRow> rows = f.rows();
    // One row for each of the three balloons: type 3 for a loss, type 2 for a return.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).tiplog, u"3"_s);
    QCOMPARE(rows.at(0).suceso, u"Se ha perdido la conexion con el servidor"_s);
    QCOMPARE(rows.at(1).tiplog, u"2"_s);
    QCOMPARE(rows.at(1).suceso, u"Se ha restablecido la conexion con el servidor"_s);
    QCOMPARE(rows.at(2).tiplog, u"3"_s);
    for (const LogRow &row : rows) {
        QCOMPARE(row.orilog, u"Conexión KAV"_s);
        QCOMPARE(row.idsuce, 0);
        QCOMPARE(row.logenv, 0);
    }
    QCOMPARE(f.recorder.count(), 0);
    QVERIFY(w.Timer1->isActive());
}

// The start asks for the process list twice, and each failure is reported in its own box and row
// with number 70. As neither query finds a program, the usual refusal follows as the third box and
// row.
void TestMonitor::failedProcessQueryCountsAsNotRunning()
{
    Fixture f;
    f.processListFails = true;
    QVERIFY(!f.form().Form_Load(u"10.1.2.3,52125,5000"_s));
    QCOMPARE(f.recorder.texts(), (QStringList{u"70 /proc cannot be read"_s, u"70 /proc cannot be read"_s,
                                              u"Esta aplicación solo puede ser ejecutada desde el KAV"_s}));
    const QList<LogRow> rows = f.rows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).tiplog, u"3"_s);
    QCOMPARE(rows.at(0).idsuce, 70);
    QCOMPARE(rows.at(2).tiplog, u"2"_s);
}

void TestMonitor::endsSilentlyWhenNoTerminalRuns()
{
    Fixture f;
    QVERIFY(f.form().Form_Load(u"10.1.2.3,52125,5000"_s));
    QSignalSpy unloaded(&f.form(), &FrmSemaforo::unloaded);
    f.running = {u"bash"_s};
    // Empties the log so that the last call checked below must come from this tick.
    f.calls->clear();
    // The link would still answer 1, so it is the missing terminal alone that ends the monitor.
    // Unlike a refused start, this leaves neither box nor row.
    f.form().Timer1_Timer();
    QCOMPARE(unloaded.size(), 1);
    QCOMPARE(f.recorder.count(), 0);
    QVERIFY(f.rows().isEmpty());
    QVERIFY(!f.form().Timer1->isActive());
    QCOMPARE(f.calls->last().operation, nuvik::TrayOperation::Delete); // the tray icon goes
    QVERIFY(guardIsFree(f.guardFile));                                 // and so does the guard
}

void TestMonitor::keepsCheckingWhileOnlyTheAdministrativeProgramRuns()
{
    Fixture f;
    QVERIFY(f.form().Form_Load(u"10.1.2.3,52125,5000"_s));
    f.running = {u"DUD2ADM"_s};
    f.replies = {0};
    f.form().Timer1_Timer();
    QVERIFY(!f.form().isUnloaded());
    QCOMPARE(f.form().Nuvik1->ToolTip(), u"KAV Sin conexion"_s);
}

// The outer tick throws and shows its box; the responder runs ticks 2 and 3 inside that box, and
// their errors are logged without a second one. The fourth tick comes after the box has closed and
// shows the next. That makes four rows but two boxes.
void TestMonitor::linkErrorsShowOneBoxAtATime()
{
    Fixture f;
    int ticks = 0;
    f.link = [&ticks](const QString &, qint32) -> qint16 {
        ++ticks;
        throw vaduru::MessagingError(53, u"No se ha encontrado el archivo"_s);
    };
    FrmSemaforo &w = f.form();
    QVERIFY(w.Form_Load(u"10.1.2.3,52125,1000"_s));
    // While the first box waits for the user, two more ticks come due.
    QStringList shown;
    ui::setMessageResponder([&](const ui::MessageRequest &request) {
        shown << request.text;
        // Nested ticks start only from the first box. Without this condition, a box for a nested
        // tick could start further ones without end.
        if (ticks == 1) {
            w.Timer1_Timer();
            w.Timer1_Timer();
        }
        return ui::Answer::Ok;
    });
    w.Timer1_Timer();
    QCOMPARE(ticks, 3);
    QCOMPARE(shown, QStringList{u"53 No se ha encontrado el archivo"_s});
    w.Timer1_Timer(); // the box is closed: the next error is shown again
    QCOMPARE(shown.size(), 2);
    QCOMPARE(f.rows().size(), 4);
    QCOMPARE(f.rows().first().tiplog, u"3"_s);
    QCOMPARE(f.rows().first().idsuce, 53);
    QVERIFY(w.Timer1->isActive());
    // An error is not an answer: the state stays connected, where a reply of 0, 2 or -1 would have
    // turned it to lost.
    QCOMPARE(w.Nuvik1->ToolTip(), u"KAV Conectado"_s);
}

void TestMonitor::trayShowsAndHidesTheWindow()
{
    Fixture f;
    FrmSemaforo &w = f.form();
    QVERIFY(w.Form_Load(u"10.1.2.3,52125,5000"_s));
    w.Nuvik1->handleTrayMouse(nuvik::WM_LBUTTONDOWN);
    w.Nuvik1->handleTrayMouse(nuvik::WM_LBUTTONUP); // a single left click does nothing
    QVERIFY(!w.isVisible());
    w.Nuvik1->handleTrayMouse(nuvik::WM_LBUTTONDBLCLK);
    QVERIFY(w.isVisible());
    w.cmdOK->click();
    QVERIFY(!w.isVisible());
    w.Nuvik1->handleTrayMouse(nuvik::WM_RBUTTONUP); // the right click opens the menu
    // The menu may open only once events are processed, so the check is repeated until it shows or
    // the time runs out.
    QTRY_VERIFY(w.mnupopup->isVisible());
    w.mnuAbrir->trigger();
    // Triggering the action from code does not close the menu, so it is hidden by hand.
    w.mnupopup->hide();
    QVERIFY(w.isVisible());
    w.close(); // the user cannot close it
    QVERIFY(w.isVisible());
}

// Calls the writer directly, without a window, to check how it fills a row. The 150 characters are
// cut to 100, an empty gIp becomes a question mark, and apostrophes arrive unchanged.
void TestMonitor::writerRowShape()
{
    Fixture f;
    // gIp is a global and may hold a value from elsewhere, so the test empties it first.
    gIp.clear();
    WriteLogLocal(0, QString(150, u'x'), u"Conexión KAV"_s, u"2"_s);
    gIp = u"10.9.8.7"_s;
    WriteLogLocal(3, u"l'error de O'Brien"_s, u"Conexión KAV"_s, u"3"_s);
    const QList<LogRow> rows = f.rows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).suceso, QString(100, u'x'));
    QCOMPARE(rows.at(0).numipe, u"?"_s);
    QCOMPARE(rows.at(0).modulo, u"?"_s);
    QCOMPARE(rows.at(0).numses, u"0"_s);
    QCOMPARE(rows.at(0).logenv, 0);
    QCOMPARE(rows.at(1).suceso, u"l'error de O'Brien"_s);
    QCOMPARE(rows.at(1).numipe, u"10.9.8.7"_s);
    QCOMPARE(rows.at(1).idsuce, 3);
}

void TestMonitor::writerSurvivesAMissingFile()
{
    Fixture f;
    f.replies = {0};
    QVERIFY(f.form().Form_Load(u"10.1.2.3,52125,5000"_s));
    // Removed only after the start has found the log, so the monitor still tries to write and the
    // writer meets the missing file.
    QVERIFY(QFile::remove(f.logPath()));
    f.form().Timer1_Timer();
    QCOMPARE(f.recorder.count(), 1); // the connection error of the writer
    QCOMPARE(f.recorder.last().title, u"Conexión KAV"_s);
    QVERIFY(f.recorder.last().text.startsWith(QString::number(vaduru::LocalLogError::FileNotFound)));
    // The failed write does not hold up the change of state: the tip has changed and the timer
    // runs on.
    QCOMPARE(f.form().Nuvik1->ToolTip(), u"KAV Sin conexion"_s);
    QVERIFY(f.form().Timer1->isActive());
}

void TestMonitor::followsTheSimulatorDownAndBack()
{
    Fixture f;
    // Uses the real link check against a simulator process instead of scripted answers.
    f.link = [](const QString &server, qint32 port) { return vaduru::esta_conectado(server, port); };
    auto simulator = std::make_unique<testing::Simulator>();
    QVERIFY(simulator->isRunning());
    // The monitor keeps the port from its command line, so the restarted simulator must be given
    // the same one.
    const quint16 checkPort = simulator->checkPort();
    FrmSemaforo &w = f.form();
    QVERIFY(w.Form_Load(u"127.0.0.1,"_s + QString::number(checkPort) + u",1000"_s));

    w.Timer1_Timer();
    QCOMPARE(w.Nuvik1->ToolTip(), u"KAV Conectado"_s);
    QVERIFY(f.rows().isEmpty());

    QVERIFY(simulator->stop());
    w.Timer1_Timer();
    QCOMPARE(w.Nuvik1->ToolTip(), u"KAV Sin conexion"_s);

    // The new simulator is built before the assignment destroys the old one, so stop() must
    // already have freed the port.
    simulator = std::make_unique<testing::Simulator>(QStringList{u"--check-port"_s, QString::number(checkPort)});
    QVERIFY(simulator->isRunning());
    QCOMPARE(simulator->checkPort(), checkPort);
    w.Timer1_Timer();
    QCOMPARE(w.Nuvik1->ToolTip(), u"KAV Conectado"_s);

    const QList<LogRow> rows = f.rows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).tiplog, u"3"_s);
    QCOMPARE(rows.at(0).suceso, u"Se ha perdido la conexion con el servidor"_s);
    QCOMPARE(rows.at(1).tiplog, u"2"_s);
    QCOMPARE(rows.at(1).suceso, u"Se ha restablecido la conexion con el servidor"_s);
    QCOMPARE(f.recorder.count(), 0);
}

// The default guard lies in the user's runtime folder: a second monitor of the same user is
// refused, another user's (another folder) is not in the way.
void TestMonitor::guardIsOnePerUser()
{
    // The variable belongs to the whole process, so its old value is put back at the end.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir mine;
    QTemporaryDir anotherUsers;
    QString error;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(mine.path()));
    SingleInstanceGuard first;
    QCOMPARE(first.acquire(&error), SingleInstanceGuard::Result::Acquired);
    QVERIFY(QFile::exists(QDir(mine.path()).filePath(u"ckav.lock"_s)));
    SingleInstanceGuard second;
    QCOMPARE(second.acquire(&error), SingleInstanceGuard::Result::HeldByAnother);
    QVERIFY(error.contains(mine.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(anotherUsers.path()));
    SingleInstanceGuard otherUser;
    QCOMPARE(otherUser.acquire(&error), SingleInstanceGuard::Result::Acquired);
    first.release();
    // The folder is set back before the second guard tries again, so the result does not depend on
    // whether the path is read at construction or in acquire().
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(mine.path()));
    QCOMPARE(second.acquire(&error), SingleInstanceGuard::Result::Acquired); // free once the first went
    // A null value means that the variable was not set; it is then removed again rather than left
    // behind empty.
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
}

void TestMonitor::windowShowsTheStateWholeAndAnswersEnter()
{
    Fixture f;
    FrmSemaforo &w = f.form();
    f.replies = {0, 1};
    QVERIFY(w.Form_Load(u"10.1.2.3,52125,5000"_s));
    const qint64 connectedIcon = w.windowIcon().cacheKey();
    // A label is shown whole if its text fits its width, it ends inside the frame and it begins to
    // the right of the picture.
    auto showsWhole = [&w](QLabel *label) {
        return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width() &&
               label->geometry().right() < w.Frame1->width() && label->geometry().left() > w.Image1->geometry().right();
    };
    QVERIFY(showsWhole(w.Label1));
    QVERIFY(showsWhole(w.Label2));
    w.Timer1_Timer(); // lost
    QCOMPARE(w.Label1->text(), u"Estado de la conexión: Sin conexión"_s);
    // The lost text is longer than the connected one, so the fit is measured again.
    QVERIFY(showsWhole(w.Label1));
    QVERIFY(w.windowIcon().cacheKey() != connectedIcon);
    w.Timer1_Timer(); // back
    QCOMPARE(w.windowIcon().cacheKey(), connectedIcon);

    w.Nuvik1->handleTrayMouse(nuvik::WM_LBUTTONDBLCLK);
    QVERIFY(w.isVisible());
    // Centred to within the frame's width, which is not known before the window first shows.
    const QPoint offCentre = w.frameGeometry().center() - w.screen()->availableGeometry().center();
    QVERIFY2(qAbs(offCentre.x()) <= 8 && qAbs(offCentre.y()) <= 8,
             qPrintable(QString::number(offCentre.manhattanLength())));
    // Enter goes to the window, not to the button, and must hide it just as a click on cmdOK does.
    QTest::keyClick(&w, Qt::Key_Return);
    QVERIFY(!w.isVisible());
}

// The window manager draws no frame, so it adds no buttons; the window's own frame shows the
// title above the controls, at a size the user cannot change.
void TestMonitor::windowHasATitleOnly()
{
    Fixture f;
    FrmSemaforo &w = f.form();
    QVERIFY(w.Form_Load(u"10.1.2.3,52125,5000"_s));
    w.Nuvik1->handleTrayMouse(nuvik::WM_LBUTTONDBLCLK);
    QVERIFY(w.isVisible());
    const Qt::WindowFlags flags = w.windowFlags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    for (Qt::WindowType button : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint,
                                  Qt::WindowSystemMenuHint})
        QVERIFY2(!flags.testFlag(button), qPrintable(QString::number(button, 16)));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());

    const QWidget *caption = ui::captionOf(w);
    QVERIFY(caption);
    QVERIFY(caption->isVisible());
    QCOMPARE(w.windowTitle(), u"Estado de conexion DUD2"_s);
    QVERIFY(caption->width() >= w.width() - 2);
    for (const QWidget *control :
         {static_cast<QWidget *>(w.Picture2), static_cast<QWidget *>(w.Frame1), static_cast<QWidget *>(w.cmdOK)}) {
        // A control may lie inside another widget, so its position is converted to the window's
        // coordinates before it is compared with the caption.
        const QRect place(control->mapTo(&w, QPoint(0, 0)), control->size());
        QVERIFY2(place.top() >= caption->geometry().bottom() && w.rect().contains(place),
                 qPrintable(control->objectName()));
    }
}

// The test class with Q_OBJECT stands in a source file, so its moc output is included after it.
QTEST_MAIN(TestMonitor)
#include "tst_monitor.moc"
