/*
 * Checks the path of a log row from the terminal's local file to the server's log: written to the
 * file, sent in batches, marked as sent, and purged once it is both sent and from an earlier day.
 * The tests fill the file through their own LocalLogFile, run EnvioLocLocal or maintainLocalLog,
 * and then compare the file with the server's rows. A function called at named points of the
 * forwarding lets a test throw there, or write another row in the middle of a run. That function,
 * the batch size, the connections and the session are global, so cleanup has to put them back
 * after each test.
 */
#include "core/connections.h"
#include "core/locallog.h"
#include "core/logforwarding.h"
#include "core/logging.h"
#include "core/vaduru.h"
#include "tests/core/sessionfixture.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QtTest>

#include <atomic>
#include <semaphore>
#include <thread>

using namespace vaduru;
using testing::resetSession;
using testing::TestDatabase;

namespace {

// The server's clock is pinned to this moment. It decides which rows count as today's for the
// purge and is the transfer time expected in tqx_f_tran.
const QDateTime kServerNow(QDate(2026, 3, 9), QTime(10, 15, 30));

// The number goes into both tqx_idsuce and the text, so a row can be recognised in the file and on
// the server. tiplog is left at its default, which the server accepts; tests clear it to get a row
// that is refused.
LocalLogRow rowAt(const QDateTime &stamp, qint64 number, const QString &ip = QStringLiteral("10.0.0.9"))
{
    LocalLogRow row;
    row.feclog = stamp;
    row.idsuce = number;
    row.orilog = QStringLiteral("ckav");
    row.suceso = QStringLiteral("texto ") + QString::number(number);
    row.modulo = row.acceso = row.codusu = row.codcas = row.tipmer = QStringLiteral("?");
    row.numipe = ip;
    row.numses = QStringLiteral("4");
    return row;
}

// Stands for a crash of the terminal: nothing of the running routine handles it.
struct Crash {};

// Counts the server's rows per local id: every local row must be there exactly once.
QMap<QString, int> serverCopiesById(TestDatabase &database)
{
    QMap<QString, int> copies;
    // Rows without a local id are left out, so that the server's own log entries do not disturb
    // the comparison with the file.
    for (db::Recordset rs = database.query(QStringLiteral("SELECT tqx_local_id FROM tqx_log_cliente "
                                                          "WHERE tqx_local_id IS NOT NULL"));
         !rs.eof(); rs.moveNext())
        ++copies[rs.text(QStringLiteral("tqx_local_id"))];
    // The map's size is the number of different rows that arrived, and a value above 1 means a row
    // was stored twice. Tests check both, since either alone would miss a loss or a duplicate.
    return copies;
}

} // namespace

class TestLocalLog : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        resetSession();
        // Set after resetSession, as in the restart played in
        // droppedDatabaseRowsAreForwardedAtNextStart. It is the address that takes the place of a
        // loopback address when rows are forwarded.
        gIp = QStringLiteral("192.168.5.5");
        // Needs m_db first, because password() reads that database's settings.
        LocalLogFile::create(localLogPath(), password());
        m_db->pinServerClock(kServerNow);
        m_messages = std::make_unique<testing::MessageRecorder>();
        QVERIFY(readDatabaseAccount());
    }
    void cleanup()
    {
        // The functions set by the tests hold references to local variables of the test. A failed
        // check returns early from a test, so they are removed here, before anything else could
        // call them.
        setForwardingCutForTesting({});
        setForwardBatchRowsForTesting(0);
        m_messages.reset();
        // The connections close before m_db goes, so nothing still holds the file or the database
        // when they are removed.
        m_file.close();
        gCnn.close();
        gCnnLocal.close();
        resetSession();
        m_db.reset();
    }

    void quitaComillas_data();
    void quitaComillas();
    void existeArchivo();
    void wrongPasswordIsRefused();
    void creationRefusesAnExistingFile();
    void compactionKeepsRowsAndPassword();
    void forwardingSendsEachRowOnceAndReplacesLoopback();
    void failureMidwayLeavesTheRestUnsent();
    void emptyFileForwardsNothing();
    void maintenancePurgesOnlyOldSentRows();
    void maintenanceStopsWithoutLogFile();
    void droppedDatabaseRowsAreForwardedAtNextStart();
    void crashMidForwardingSendsEachRowOnce_data();
    void crashMidForwardingSendsEachRowOnce();
    void forwardingCountsEachBatchOfTheRowsFoundUnsent();
    void refusedRowInALaterBatchStopsThereAlone();
    void outageRowsArriveOnceEachThroughRepeatedCrashes();
    void writerRacingTheCompactionLosesNothing();
    void fileMadeBeforeRowIdsStillOpensAndForwards();
    void maintenanceOpensTheFileOnce();

private:
    QString password() const { return m_db->settings().localLogPassword; }
    // Opens on demand: after m_file.close() the next use opens the file again, so tests can close
    // it before running the terminal's routines and go on using file() or count() afterwards.
    LocalLogFile &file()
    {
        if (!m_file.isOpen())
            m_file.open(localLogPath(), password());
        return m_file;
    }
    // Counts the rows of the result, so the statement has to select the rows themselves; a SELECT
    // COUNT(*) would give 1.
    int count(const QString &sql) { return int(file().openRecordset(sql).recordCount()); }
    // Ordered by tqx_idsuce, the number given to rowAt, so that moving through the rows follows
    // the order of those numbers.
    db::Recordset serverRows()
    {
        return m_db->query(QStringLiteral("SELECT * FROM tqx_log_cliente ORDER BY tqx_idsuce"));
    }
    // Runs the start-up maintenance with the test's own connection to the file closed. The
    // returned texts show in order how far it got, and ok receives its result.
    QStringList statusOfMaintenance(bool *ok)
    {
        QStringList texts;
        m_file.close();
        *ok = maintainLocalLog([&texts](const QString &text) { texts << text; }, QStringLiteral("frmInicio"));
        return texts;
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<testing::MessageRecorder> m_messages;
    LocalLogFile m_file;
};

void TestLocalLog::quitaComillas_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    // Blanks outside the quotes go first; otherwise the quotes would not stand at the ends and
    // would stay.
    QTest::newRow("quoted with blanks") << "  \"/opt/kav/log.kav\"  " << "/opt/kav/log.kav";
    QTest::newRow("inner quote kept") << "\"a\"b\"" << "a\"b";
    QTest::newRow("unquoted trimmed") << "  /opt/x " << "/opt/x";
    // A single quote is both the first and the last character, but a pair needs two, so the text
    // stays as it is.
    QTest::newRow("lone quote") << "\"" << "\"";
    // The shortest real pair: removing it leaves an empty text.
    QTest::newRow("empty pair") << "\"\"" << "";
    QTest::newRow("one side only") << "\"abc" << "\"abc";
    // clang-format on
}

void TestLocalLog::quitaComillas()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(QuitaComillas(text), result);
}

void TestLocalLog::existeArchivo()
{
    const QString log = localLogPath();
    QVERIFY(ExisteArchivo(log));
    // Paths may come quoted or with a trailing backslash, and both forms still name the file.
    QVERIFY(ExisteArchivo(QLatin1Char('"') + log + QLatin1String("\"")));
    QVERIFY(ExisteArchivo(log + QLatin1Char('\\')));
    // A folder that exists does not count as a file.
    QVERIFY(!ExisteArchivo(m_db->programFolder()));
    QVERIFY(!ExisteArchivo(compactLogPath()));
    QVERIFY(!ExisteArchivo(QStringLiteral("\"")));
}

void TestLocalLog::wrongPasswordIsRefused()
{
    LocalLogFile other;
    // Caught by hand because the number and the description are checked as well as the type of the
    // exception.
    try {
        other.open(localLogPath(), QStringLiteral("kelmaz5318"));
        QFAIL("a wrong password opened the file");
    } catch (const db::DbError &error) {
        QCOMPARE(error.number(), LocalLogError::WrongPassword);
        QCOMPARE(error.description(), QStringLiteral("Not a valid password."));
    }
    QVERIFY(!other.isOpen());

    // Changes the current settings alone. password() reads the settings kept by m_db, so count()
    // below can still open the file and show that nothing was written.
    config::InstallationSettings settings = config::InstallationSettings::current();
    settings.localLogPassword = QStringLiteral("otra");
    config::InstallationSettings::setCurrent(settings);
    // Where LocalLogFile throws, ConexionLocal shows the error in a box and returns false.
    QVERIFY(!ConexionLocal());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("3031 Not a valid password.")});
    QCOMPARE(m_messages->last().title, QStringLiteral("Error de sistema"));
    WriteLogLocal(1, QStringLiteral("perdida"), QStringLiteral("x")); // lost after the box, never raised
    QCOMPARE(m_messages->count(), 2);
    QCOMPARE(count(QStringLiteral("SELECT * FROM tqx_log_cliente")), 0);
}

void TestLocalLog::creationRefusesAnExistingFile()
{
    file().insert(rowAt(kServerNow, 1));
    m_file.close();
    // Uses a different password on purpose: the count below opens the file with the first one, so
    // it shows that both the row and the password survived.
    QVERIFY_THROWS_EXCEPTION(db::DbError, LocalLogFile::create(localLogPath(), QStringLiteral("nueva")));
    QCOMPARE(count(QStringLiteral("SELECT * FROM tqx_log_cliente")), 1);
}

void TestLocalLog::compactionKeepsRowsAndPassword()
{
    for (int i = 1; i <= 50; ++i)
        file().insert(rowAt(kServerNow, i));
    // Leaves 10 of 50 rows, so the compaction has deleted rows to drop and live ones to keep.
    file().execute(QStringLiteral("DELETE FROM tqx_log_cliente WHERE tqx_idsuce > 10"));
    m_file.close();
    QVERIFY(CompactarBase(localLogPath(), compactLogPath()));
    LocalLogFile compacted;
    // Opening the copy with the same password shows that the compaction carried it over.
    compacted.open(compactLogPath(), password());
    QCOMPARE(compacted.openRecordset(QStringLiteral("SELECT * FROM tqx_log_cliente")).recordCount(), 10);
    compacted.close();

    // The destination must not exist: the box shows and nothing is overwritten.
    QVERIFY(!CompactarBase(localLogPath(), compactLogPath()));
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().title, QStringLiteral("Error de sistema"));

    // The maintenance deletes the leftover, compacts and puts the copy in place.
    bool ok = false;
    // The copy made above is still in place, so this run meets the same obstacle that made the
    // second CompactarBase fail.
    const QStringList status = statusOfMaintenance(&ok);
    QVERIFY(ok);
    QVERIFY(!QFile::exists(compactLogPath()));
    // The rows have been sent by now but carry today's date, so the purge leaves them in the file.
    QCOMPARE(count(QStringLiteral("SELECT * FROM tqx_log_cliente")), 10);
    // The ten rows fit in one batch, hence a single progress text, 10 de 10.
    QCOMPARE(status, (QStringList{QStringLiteral("Revisando Archivo de registro de operaciones..."),
                                  QStringLiteral("Compactando archivo de registro de operaciones..."),
                                  QStringLiteral("Enviando registro de operaciones fuera de conexión..."),
                                  QStringLiteral("Enviando registro de operaciones fuera de conexión... 10 de 10"),
                                  QStringLiteral("Borrando Log de archivo de registro de operaciones..."),
                                  QStringLiteral("Archivo de registro de operaciones OK...")}));
}

void TestLocalLog::forwardingSendsEachRowOnceAndReplacesLoopback()
{
    const QDateTime second(QDate(2026, 3, 8), QTime(23, 0, 5));
    file().insert(rowAt(second, 1, QStringLiteral("127.0.0.1")));
    // With equal times on two rows, the time cannot serve to tell whether a row was already sent.
    file().insert(rowAt(second, 2)); // same second as the first
    LocalLogRow quoted = rowAt(second.addSecs(1), 3);
    // An apostrophe would end the text early if the value were pasted into SQL unescaped.
    quoted.suceso = QStringLiteral("it's");
    file().insert(quoted);
    m_file.close();

    EnvioLocLocal();
    EnvioLocLocal(); // nothing is left to send a second time
    QCOMPARE(m_messages->count(), 0);
    db::Recordset rs = serverRows();
    QCOMPARE(rs.recordCount(), 3);
    QCOMPARE(rs.text(QStringLiteral("tqx_numipe")), QStringLiteral("192.168.5.5"));
    // The row keeps the time at which it was logged; the time of the transfer goes separately into
    // tqx_f_tran, from the server's clock.
    QCOMPARE(rs.dateTime(QStringLiteral("tqx_feclog")), second);
    QCOMPARE(rs.integer(QStringLiteral("tqx_numses")), 4);
    QCOMPARE(rs.dateTime(QStringLiteral("tqx_f_tran")), kServerNow);
    rs.moveNext();
    QCOMPARE(rs.text(QStringLiteral("tqx_numipe")), QStringLiteral("10.0.0.9"));
    rs.moveNext();
    QCOMPARE(rs.text(QStringLiteral("tqx_suceso")), QStringLiteral("it's"));
    // In tqx_logenv, -1 marks a row as sent and 0 as still to be sent.
    QCOMPARE(count(QStringLiteral("SELECT * FROM tqx_log_cliente WHERE tqx_logenv = -1")), 3);
}

void TestLocalLog::failureMidwayLeavesTheRestUnsent()
{
    const QDateTime second(QDate(2026, 3, 8), QTime(9, 0, 0));
    file().insert(rowAt(second, 1));
    LocalLogRow broken = rowAt(second, 2);
    broken.tiplog.clear(); // the server's log refuses a row without its kind
    file().insert(broken);
    file().insert(rowAt(second, 3));
    m_file.close();

    EnvioLocLocal();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().title, QStringLiteral("Error de sistema"));
    db::Recordset rs =
        m_db->query(QStringLiteral("SELECT tqx_orilog, tqx_idsuce FROM tqx_log_cliente ORDER BY tqx_idsuce"));
    QStringList arrived;
    for (; !rs.eof(); rs.moveNext())
        arrived << rs.text(QStringLiteral("tqx_orilog"));
    // Counts just the rows made by rowAt, because the failure is itself logged on the server,
    // under EnvioLocLocal.
    QCOMPARE(arrived.count(QStringLiteral("ckav")), 1);
    QVERIFY(arrived.contains(QStringLiteral("EnvioLocLocal")));
    const db::Recordset unsent =
        file().openRecordset(QStringLiteral("SELECT tqx_idsuce FROM tqx_log_cliente WHERE tqx_logenv = 0 ORDER BY id"));
    // Rows 2 and 3 remain: the third is valid, but the forwarding does not go past a refused row.
    QCOMPARE(unsent.recordCount(), 2);
    QCOMPARE(count(QStringLiteral("SELECT * FROM tqx_log_cliente")), 3);
}

void TestLocalLog::emptyFileForwardsNothing()
{
    // With nothing to send the server is not asked at all: its loss goes unnoticed.
    m_db->makeUnreachable();
    EnvioLocLocal();
    // A closed gCnn shows that no connection was left from an attempt. With rows to send, the
    // unreachable server would have been noticed.
    QVERIFY(!gCnn.isOpen());
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(m_messages->programEnds(), 0);
}

void TestLocalLog::maintenancePurgesOnlyOldSentRows()
{
    // The last second of yesterday and the first of today, the two sides of the limit that the
    // purge uses.
    const QDateTime yesterdayLate(kServerNow.date().addDays(-1), QTime(23, 59, 59));
    const QDateTime todayEarly(kServerNow.date(), QTime(0, 0, 0));
    const QDateTime lastYear = kServerNow.addYears(-1);
    // insert returns the row's id in the file, which markSent needs; it is not the number passed
    // to rowAt.
    const qint64 sentYesterday = file().insert(rowAt(yesterdayLate, 1));
    const qint64 sentToday = file().insert(rowAt(todayEarly, 2));
    file().insert(rowAt(lastYear, 3));
    file().markSent(sentYesterday);
    file().markSent(sentToday);

    bool ok = false;
    statusOfMaintenance(&ok);
    QVERIFY(ok);
    QCOMPARE(m_messages->count(), 0);
    const db::Recordset rest =
        file().openRecordset(QStringLiteral("SELECT tqx_idsuce, tqx_logenv FROM tqx_log_cliente ORDER BY id"));
    // Today's sent row stays; last year's unsent row is forwarded first, so it is purged as well.
    QCOMPARE(rest.recordCount(), 1);
    QCOMPARE(rest.integer(QStringLiteral("tqx_idsuce")), 2);
    db::Recordset server = serverRows();
    // The two rows marked by hand were never sent, and their absence here shows that the
    // forwarding goes by the mark.
    QCOMPARE(server.recordCount(), 1);
    QCOMPARE(server.integer(QStringLiteral("tqx_idsuce")), 3);
}

void TestLocalLog::maintenanceStopsWithoutLogFile()
{
    m_file.close();
    QVERIFY(QFile::remove(localLogPath()));
    // Starts as true so that the false checked below can only come from the maintenance.
    bool ok = true;
    QCOMPARE(statusOfMaintenance(&ok), QStringList{QStringLiteral("Revisando Archivo de registro de operaciones...")});
    QVERIFY(!ok);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral(
                 "Archivo de registro de operaciones no encontrado. Contacte al administrador del sistema")});
    QCOMPARE(m_messages->last().title, QStringLiteral("Atención"));
    // A missing file ends the program, unlike a wrong password, which maintenanceOpensTheFileOnce
    // checks by the returned result.
    QCOMPARE(m_messages->programEnds(), 1);
}

void TestLocalLog::droppedDatabaseRowsAreForwardedAtNextStart()
{
    // Written while the server can be reached, so this event goes there directly and is not among
    // the unsent rows counted below.
    WriteLogEvento(0, QStringLiteral("frmLogin"), QStringLiteral("Ingreso"), QStringLiteral("1"));
    m_db->makeUnreachable();
    WriteLogError(3021, QStringLiteral("sin fila"), QStringLiteral("FrmOBRIX101000"), true);
    WriteLogEvento(1450, QStringLiteral("FrmOBRIXMenu"), QStringLiteral("09"), QString());
    QCOMPARE(m_messages->programEnds(), 2);
    // The error leaves one row and the event two, its own and one for its failed insert: 3 in the
    // file.
    QCOMPARE(count(QStringLiteral("SELECT * FROM tqx_log_cliente WHERE tqx_logenv = 0")), 3);

    // Next start, database back.
    m_db->makeReachable();
    m_messages->clear();
    // Plays a new start of the program: the session's state is dropped, then the address and the
    // database account are set up again.
    resetSession();
    gIp = QStringLiteral("192.168.5.5");
    QVERIFY(readDatabaseAccount());
    bool ok = false;
    statusOfMaintenance(&ok);
    QVERIFY(ok);
    QCOMPARE(m_messages->count(), 0);
    db::Recordset rs = m_db->query(
        QStringLiteral("SELECT tqx_idsuce, tqx_suceso FROM tqx_log_cliente ORDER BY tqx_f_tran, tqx_idsuce"));
    QStringList texts;
    for (; !rs.eof(); rs.moveNext())
        texts << rs.text(QStringLiteral("tqx_suceso"));
    // The event sent directly at the beginning plus the 3 rows from the file.
    QCOMPARE(texts.size(), 4);
    QVERIFY(texts.contains(QStringLiteral("sin fila")));
    QVERIFY(texts.contains(QStringLiteral("Mensaje del servidor: 09")));
    QCOMPARE(count(QStringLiteral("SELECT * FROM tqx_log_cliente WHERE tqx_logenv = 0")), 0);
}

void TestLocalLog::crashMidForwardingSendsEachRowOnce_data()
{
    // Eight rows in batches of three (3, 3, 2); the start crashes at a point of one batch.
    QTest::addColumn<ForwardingPoint>("point");
    // Tells at which passage through the chosen point the crash comes, counted from 1.
    QTest::addColumn<int>("batch");
    QTest::addColumn<int>("onServer"); // rows the server holds after the crash
    QTest::addColumn<int>("unsent");   // rows the file still has to send
    // The server has rows 1 to 3 but the file does not know it, so all 8 still count as unsent and
    // the first three will be sent again.
    QTest::newRow("first batch committed, not marked") << ForwardingPoint::ServerCommitted << 1 << 3 << 8;
    // The mark was made this time: 8 less 3 leaves 5, and nothing is sent twice.
    QTest::newRow("between the first and the second batch") << ForwardingPoint::MarkedSent << 1 << 3 << 5;
    // The server holds 6 rows while the file has marked 3, so 5 are unsent and three of those are
    // already on the server.
    QTest::newRow("second batch committed, not marked") << ForwardingPoint::ServerCommitted << 2 << 6 << 5;
    // The server has everything, yet the last 2 rows are unmarked and go out again.
    QTest::newRow("last batch committed, not marked") << ForwardingPoint::ServerCommitted << 3 << 8 << 2;
}

void TestLocalLog::crashMidForwardingSendsEachRowOnce()
{
    QFETCH(ForwardingPoint, point);
    QFETCH(int, batch);
    const QDateTime second(QDate(2026, 3, 8), QTime(9, 0, 0));
    for (int i = 1; i <= 8; ++i)
        file().insert(rowAt(second.addSecs(i), i));
    m_file.close();

    setForwardBatchRowsForTesting(3);
    int batchesThere = 0;
    setForwardingCutForTesting([&](ForwardingPoint reached, const QList<qint64> &) {
        // The counter moves only when the chosen point is reached, as && stops at a different
        // point. For batch 2 the first passage gives 1 and goes on; the second gives 2 and throws.
        if (reached == point && ++batchesThere == batch)
            throw Crash{};
    });
    QVERIFY_THROWS_EXCEPTION(Crash, EnvioLocLocal());
    // The exception left the routine before its end, so the connections are closed here, as they
    // would be when a real process dies.
    gCnn.close();
    gCnnLocal.close();
    // Removed so that the next start runs through without interruption.
    setForwardingCutForTesting({});
    QTEST(serverRows().recordCount(), "onServer"); // each batch is the server's whole, or not at all
    QTEST(count(QStringLiteral("SELECT * FROM tqx_log_cliente WHERE tqx_logenv = 0")), "unsent");

    EnvioLocLocal(); // the next start sends what was not marked; the server keeps one copy
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(serverRows().recordCount(), 8);
    const QMap<QString, int> copies = serverCopiesById(*m_db);
    QCOMPARE(copies.size(), 8);
    QCOMPARE(copies.values(), QList<int>(8, 1));
    QCOMPARE(count(QStringLiteral("SELECT * FROM tqx_log_cliente WHERE tqx_logenv = 0")), 0);
}

void TestLocalLog::forwardingCountsEachBatchOfTheRowsFoundUnsent()
{
    const QDateTime second(QDate(2026, 3, 8), QTime(9, 0, 0));
    for (int i = 1; i <= 7; ++i)
        file().insert(rowAt(second.addSecs(i), i));
    m_file.close();
    setForwardBatchRowsForTesting(3);
    // The monitor writes a row while the first batch is marked: it waits for the next start.
    LocalLogFile monitor;
    monitor.open(localLogPath(), password());
    setForwardingCutForTesting([&monitor](ForwardingPoint point, const QList<qint64> &rows) {
        // The first row's id picks out the first batch, so the extra row is written once and not
        // after each batch.
        if (point == ForwardingPoint::MarkedSent && rows.first() == 1)
            monitor.insert(rowAt(kServerNow, 100));
    });
    bool ok = false;
    const QStringList status = statusOfMaintenance(&ok);
    QVERIFY(ok);
    const QString sending = QStringLiteral("Enviando registro de operaciones fuera de conexión...");
    // Skips the two texts about checking and compacting. Seven rows in batches of three give 3, 6
    // and 7, and the total stays 7 although an eighth row arrived meanwhile.
    QCOMPARE(status.mid(2, 4), (QStringList{sending, sending + QStringLiteral(" 3 de 7"),
                                            sending + QStringLiteral(" 6 de 7"), sending + QStringLiteral(" 7 de 7")}));
    QCOMPARE(serverRows().recordCount(), 7);
    QCOMPARE(count(QStringLiteral("SELECT * FROM tqx_log_cliente WHERE tqx_logenv = 0 AND tqx_idsuce = 100")), 1);
    monitor.close();

    // The function refers to monitor, which is closed now, and must not run during the next
    // forwarding.
    setForwardingCutForTesting({});
    QList<ForwardingProgress> reports;
    EnvioLocLocal([&reports](const ForwardingProgress &progress) { reports << progress; });
    // Just the monitor's row 100 is left, so there is one batch and one report, 1 of 1.
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().sent, 1);
    QCOMPARE(reports.first().total, 1);
    QCOMPARE(serverRows().recordCount(), 8);
}

void TestLocalLog::refusedRowInALaterBatchStopsThereAlone()
{
    // Batches of two: the first arrives whole; in the second the refused row stops the
    // forwarding after the row before it, which arrives alone.
    const QDateTime second(QDate(2026, 3, 8), QTime(9, 0, 0));
    for (int i = 1; i <= 6; ++i) {
        LocalLogRow row = rowAt(second.addSecs(i), i);
        // Row 4 is the second of batch 3 and 4, so the batch has one good row before the refused
        // one.
        if (i == 4)
            row.tiplog.clear(); // the server's log refuses a row without its kind
        file().insert(row);
    }
    m_file.close();
    setForwardBatchRowsForTesting(2);
    EnvioLocLocal();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().title, QStringLiteral("Error de sistema"));
    // The filter leaves out the log entry about the refusal itself, so rows 1, 2 and 3 remain.
    const db::Recordset arrived =
        m_db->query(QStringLiteral("SELECT tqx_idsuce FROM tqx_log_cliente WHERE tqx_orilog = 'ckav' ORDER BY 1"));
    QCOMPARE(arrived.recordCount(), 3);
    const db::Recordset unsent =
        file().openRecordset(QStringLiteral("SELECT tqx_idsuce FROM tqx_log_cliente WHERE tqx_logenv = 0 ORDER BY id"));
    // Rows 4, 5 and 6: the refused one and the batch after it, which was not tried.
    QCOMPARE(unsent.recordCount(), 3);
    QCOMPARE(unsent.integer(QStringLiteral("tqx_idsuce")), 4);
}

void TestLocalLog::outageRowsArriveOnceEachThroughRepeatedCrashes()
{
    constexpr int kEvents = 12;
    m_db->makeUnreachable();
    for (int i = 1; i <= kEvents; ++i)
        WriteLogEvento(0, QStringLiteral("frmLogin"), QStringLiteral("evento %1").arg(i), QStringLiteral("1"));
    // Each event is kept together with the error row of its failed insert.
    const int localRows = count(QStringLiteral("SELECT * FROM tqx_log_cliente WHERE tqx_logenv = 0"));
    QCOMPARE(localRows, 2 * kEvents);
    m_file.close();

    // The server returns; every start crashes once the server has committed its second batch,
    // before the file marks it.
    m_db->makeReachable();
    // The outage has filled the recorder; cleared here, the later check for no messages covers the
    // forwarding alone.
    m_messages->clear();
    setForwardBatchRowsForTesting(5);
    int batchesThisStart = 0;
    setForwardingCutForTesting([&batchesThisStart](ForwardingPoint point, const QList<qint64> &) {
        if (point == ForwardingPoint::ServerCommitted && ++batchesThisStart == 2)
            throw Crash{};
    });
    // Of two batches committed per start only the first is marked, so the unsent rows go 24, 19,
    // 14, 9, 4. The fifth start has a single batch left, does not crash and reaches 0. The limit
    // of 10 keeps a forwarding that makes no progress from looping for ever.
    for (int start = 0; start < 10 && count(QStringLiteral("SELECT * FROM tqx_log_cliente WHERE tqx_logenv = 0"));
         ++start) {
        // The loop's condition has opened the file through count(), so it is closed again before
        // the forwarding.
        m_file.close();
        batchesThisStart = 0;
        try {
            EnvioLocLocal();
        } catch (const Crash &) {
            gCnn.close();
            gCnnLocal.close();
        }
    }
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(count(QStringLiteral("SELECT * FROM tqx_log_cliente WHERE tqx_logenv = 0")), 0);
    const QMap<QString, int> copies = serverCopiesById(*m_db);
    QCOMPARE(copies.size(), localRows);
    QCOMPARE(copies.values(), QList<int>(localRows, 1));
    QCOMPARE(m_db->query(QStringLiteral("SELECT * FROM tqx_log_cliente WHERE tqx_suceso = 'evento 7'")).recordCount(),
             1);
}

void TestLocalLog::writerRacingTheCompactionLosesNothing()
{
    // Another program (the monitor) writes a row at each step of the start-up's maintenance,
    // while that step runs, with a connection it opened before the first compaction: each of
    // its rows must be in the file afterwards.
    const QString path = localLogPath();
    // Path and password are read here, so the writer's thread does not have to touch m_db.
    const QString secret = password();
    // Each status text of the maintenance releases one permit, and the writer inserts one row for
    // each permit it takes. That ties the writes to the steps without making the maintenance wait
    // for them.
    std::counting_semaphore<1000> steps(0);
    std::atomic<bool> stop = false;
    // Plain integers are enough for the two counters: the writer changes them, and the test reads
    // them after join().
    int written = 0;
    int refused = 0;
    std::thread writer([&] {
        LocalLogFile own;
        own.open(path, secret);
        for (int i = 1;; ++i) {
            steps.acquire();
            // Checked after acquire, so the last permit wakes the writer to end and not to write.
            // Permits still waiting at that moment are dropped, which is why the test compares
            // with written and not with the number of steps.
            if (stop)
                break;
            // A refusal is counted here, because an exception that leaves a thread's function ends
            // the whole program.
            try {
                own.insert(rowAt(kServerNow, 1000 + i));
                ++written;
            } catch (const db::DbError &) {
                ++refused;
            }
        }
        own.close();
    });
    m_file.close();
    bool ok = true;
    for (int start = 0; start < 4 && ok; ++start)
        ok = maintainLocalLog([&steps](const QString &) { steps.release(); }, QStringLiteral("frmInicio"));
    // stop has to be set before the last release. In the other order the writer could take the
    // permit, still see false, write a row and then wait for ever in acquire, and join() would not
    // return.
    stop = true;
    steps.release();
    // The checks come after join(): a failed QVERIFY returns from the test, and destroying a
    // thread that was not joined ends the program.
    writer.join();
    QVERIFY(ok);
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(refused, 0);
    // The writer's numbers begin at 1001, which sets them apart, and their date is today, so the
    // purge does not remove them.
    QCOMPARE(count(QStringLiteral("SELECT * FROM tqx_log_cliente WHERE tqx_idsuce > 1000")), written);
    // The rows forwarded meanwhile reached the server once each.
    const QMap<QString, int> copies = serverCopiesById(*m_db);
    // Sent rows of today stay in the file, so the rows marked there and the different ids on the
    // server must be equal in number.
    QCOMPARE(copies.size(), count(QStringLiteral("SELECT * FROM tqx_log_cliente WHERE tqx_logenv = -1")));
    QVERIFY(!QFile::exists(compactLogPath()));
}

void TestLocalLog::fileMadeBeforeRowIdsStillOpensAndForwards()
{
    // A file as the terminal made it before its rows had ids: two unsent rows, one sent.
    QVERIFY(QFile::remove(localLogPath()));
    QVERIFY(QFile::copy(QStringLiteral(DUD2_CORE_FIXTURES "/log-without-ids.kav"), localLogPath()));
    // A copied file takes over the permissions of its source, which may be read-only, while the
    // maintenance has to write to it.
    QVERIFY(QFile::setPermissions(localLogPath(), QFile::ReadOwner | QFile::WriteOwner));
    bool ok = false;
    statusOfMaintenance(&ok);
    QVERIFY(ok);
    QCOMPARE(m_messages->count(), 0);
    db::Recordset rs = serverRows();
    // The third row of the file was already marked as sent and does not arrive again.
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.text(QStringLiteral("tqx_suceso")), QStringLiteral("Se ha restablecido la conexion con el servidor"));
    rs.moveNext();
    QCOMPARE(rs.text(QStringLiteral("tqx_numipe")), QStringLiteral("192.168.5.5"));
    QCOMPARE(rs.dateTime(QStringLiteral("tqx_feclog")), QDateTime(QDate(2026, 3, 8), QTime(9, 0, 0)));
    // Both rows reached the server with different ids, although the file they came from had none.
    QCOMPARE(serverCopiesById(*m_db).size(), 2);
    // Sent rows of earlier days are purged; the file takes new rows with their ids.
    QCOMPARE(count(QStringLiteral("SELECT * FROM tqx_log_cliente")), 0);
    WriteLogLocal(7, QStringLiteral("nueva"), QStringLiteral("x"));
    QCOMPARE(count(QStringLiteral("SELECT * FROM tqx_log_cliente WHERE tqx_local_id IS NOT NULL")), 1);
    statusOfMaintenance(&ok);
    QVERIFY(ok);
    // The two old rows and the new one: the second maintenance adds one row and repeats nothing.
    QCOMPARE(serverRows().recordCount(), 3);
}

void TestLocalLog::maintenanceOpensTheFileOnce()
{
    // One open serves compaction, forwarding and purge: a wrong password is told once, and the
    // start goes no further.
    file().insert(rowAt(kServerNow, 1));
    m_file.close();
    // The wrong password goes into the current settings, which the maintenance uses; the row above
    // was inserted with the right one.
    config::InstallationSettings settings = config::InstallationSettings::current();
    settings.localLogPassword = QStringLiteral("otra");
    config::InstallationSettings::setCurrent(settings);
    bool ok = true;
    const QStringList status = statusOfMaintenance(&ok);
    QVERIFY(!ok);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("3031 Not a valid password.")});
    // The texts end at the compaction, the first step that opens the file, so neither forwarding
    // nor purge was announced.
    QCOMPARE(status.last(), QStringLiteral("Compactando archivo de registro de operaciones..."));
    QCOMPARE(serverRows().recordCount(), 0);
}

QTEST_GUILESS_MAIN(TestLocalLog)
#include "tst_locallog.moc"
