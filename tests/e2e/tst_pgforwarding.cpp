// The real terminal on a PostgreSQL server, with many log rows waiting in its local file from a
// time without the database: its start-up forwards them (each stamped by the server as forwarded,
// with no session, from the workstation's address) while its window paints the count, and
// a second start meanwhile finds the first one alive. Then a second start of the same user on
// another display, which says why it goes no further.

#include "core/locallog.h"
#include "core/vaduru.h"
#include "tests/e2e/processend.h"
#include "tests/e2e/roadsupport.h"
#include "tests/e2e/x11session.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

using e2e::kWindowMs;
using e2e::WindowId;
using namespace e2e::titles;

namespace {

constexpr int kWaitingRows = 20000;

const QString kStartUp = QStringLiteral("^KAV - Inicio$");

quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress);
    return probe.localPort();
}

// A count over the server's forwarded rows (those with a local id).
int forwardedRowsOf(testing::TestDatabase &database, const char *count)
{
    return database
        .scalar(
            QStringLiteral("SELECT %1 FROM tqx_log_cliente WHERE tqx_local_id IS NOT NULL").arg(QLatin1String(count)))
        .toInt();
}

} // namespace

class TestPgForwarding : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void waitingRowsArriveOnceWhileASecondStartFindsTheFirstAlive();
    void secondStartOnAnotherDisplaySaysWhy();

private:
    void prepareWorkstation();
    void fillLocalLog(int rows);
    QProcess *startTerminal(const e2e::X11Session &desktop, const QString &boxes);
    int forwardedRows();
    QStringList boxesShown(const QString &boxes) const;
    QByteArray situation(const char *what) const;
    void endTerminals();

    std::unique_ptr<testing::TestDatabase> m_database;
    QTemporaryDir m_runtime; // the terminals' runtime folder: they meet each other and nobody else
    QTemporaryDir m_home;
    QString m_settings;
    QString m_screenshots;
    e2e::X11Session m_desktop;
    e2e::X11Session m_otherDesktop;
    QList<QProcess *> m_terminals;
    QStringList m_boxLogs; // each terminal's, in the order they started
};

void TestPgForwarding::initTestCase()
{
    if (testing::TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("the forwarding road runs on PostgreSQL (DUD2_TEST_BACKEND=postgres)");
    if (const QString reason = e2e::X11Session::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QVERIFY(m_runtime.isValid() && m_home.isValid());
    m_screenshots = QStringLiteral(DUD2_E2E_SCREENSHOTS);
    QVERIFY(QDir().mkpath(m_screenshots));
    prepareWorkstation();
    QString error;
    QVERIFY2(m_desktop.start(60000, &error), qPrintable(error));
    QVERIFY2(m_otherDesktop.start(60000, &error), qPrintable(error));
}

void TestPgForwarding::cleanup()
{
    endTerminals();
}

void TestPgForwarding::cleanupTestCase()
{
    endTerminals();
    m_otherDesktop.stop();
    m_desktop.stop();
    m_database.reset();
}

// A workstation of its own on a fresh database of the server: the settings file, the registry's
// regional settings, the active version, the server row with a free notification port, an empty
// log.kav.
void TestPgForwarding::prepareWorkstation()
{
    m_database = std::make_unique<testing::TestDatabase>();
    m_database->exec(
        QStringLiteral("INSERT INTO tqx_version (tqx_aplica, tqx_versio, tqx_estado) VALUES ('OPE', ?, 'A')"),
        {vaduru::VersionNumber()});
    m_database->exec(
        QStringLiteral("INSERT INTO tqx_ip_server (tqx_numeip, tqx_puerto, tqx_tiempo, tqx_port_0, tqx_port_1, "
                       "tqx_port_2) VALUES ('127.0.0.1', 52125, 5000, 52120, ?, 52122)"),
        {int(freeUdpPort())});
    m_settings = m_database->writeSettingsFile();
    QVERIFY(e2e::writeRegistries(m_database->programFolder()));
    vaduru::LocalLogFile::create(vaduru::localLogPath(), m_database->settings().localLogPassword);
}

// Rows as the terminal keeps them while the database is away, written in one transaction.
void TestPgForwarding::fillLocalLog(int rows)
{
    vaduru::LocalLogFile log;
    log.open(vaduru::localLogPath(), m_database->settings().localLogPassword);
    log.execute(QStringLiteral("BEGIN"));
    const QDateTime stamp = QDateTime::currentDateTime().addSecs(-3600);
    for (int i = 1; i <= rows; ++i) {
        vaduru::LocalLogRow row;
        row.feclog = stamp.addSecs(i / 10);
        row.orilog = QStringLiteral("WriteLogEvento");
        row.idsuce = i;
        row.suceso = QStringLiteral("No hay conexión con la base de datos (%1)").arg(i);
        row.modulo = row.acceso = row.codusu = row.codcas = row.tipmer = QStringLiteral("?");
        row.numipe = QStringLiteral("127.0.0.1");
        row.numses = QStringLiteral("0");
        log.insert(row);
    }
    log.execute(QStringLiteral("COMMIT"));
}

QProcess *TestPgForwarding::startTerminal(const e2e::X11Session &desktop, const QString &boxes)
{
    const QDir folder(m_database->programFolder());
    e2e::TerminalFiles files;
    files.settings = m_settings;
    files.machineRegistry = folder.filePath(QStringLiteral("machine.reg"));
    files.userRegistry = folder.filePath(QStringLiteral("user.reg"));
    files.boxesLog = folder.filePath(boxes);
    m_boxLogs << files.boxesLog;
    files.runtime = m_runtime.path();
    files.configHome = m_home.filePath(QStringLiteral("config"));
    files.folder = folder.path();
    auto *terminal = new QProcess(this);
    desktop.prepareTerminal(*terminal, files);
    terminal->start(QStringLiteral(DUD2_E2E_BIN_DIR "/DUD2"), {});
    m_terminals << terminal;
    return terminal;
}

// The forwarded rows on the server, each counted once by its local id.
int TestPgForwarding::forwardedRows()
{
    return forwardedRowsOf(*m_database, "COUNT(DISTINCT tqx_local_id)");
}

QStringList TestPgForwarding::boxesShown(const QString &boxes) const
{
    return e2e::boxesShown(QDir(m_database->programFolder()).filePath(boxes));
}

QByteArray TestPgForwarding::situation(const char *what) const
{
    QStringList boxes;
    for (const QString &log : m_boxLogs)
        boxes << e2e::boxesShown(log);
    return e2e::situation(what, m_desktop, m_terminals, boxes);
}

void TestPgForwarding::endTerminals()
{
    for (QProcess *terminal : std::as_const(m_terminals)) {
        if (terminal->state() != QProcess::NotRunning) {
            terminal->kill();
            terminal->waitForFinished(10000);
        }
        delete terminal;
    }
    m_terminals.clear();
    m_boxLogs.clear();
}

// 20,000 rows wait in log.kav. The start-up forwards them with its window painted and showing
// the count; a second start meanwhile gets the first one's answer and ends, leaving it alone;
// the first reaches its sign-on with every row on the server once.
void TestPgForwarding::waitingRowsArriveOnceWhileASecondStartFindsTheFirstAlive()
{
    fillLocalLog(kWaitingRows);
    QProcess *first = startTerminal(m_desktop, QStringLiteral("boxes-first.log"));
    QVERIFY(first->waitForStarted());
    const std::optional<WindowId> startUp = m_desktop.waitForWindow(kStartUp, kWindowMs);
    QVERIFY2(startUp, situation("the start-up window did not show").constData());
    QVERIFY2(QTest::qWaitFor([this] { return forwardedRows() > 0; }, kWindowMs),
             situation("no waiting row reached the server").constData());

    QProcess *second = startTerminal(m_desktop, QStringLiteral("boxes-second.log"));
    QVERIFY(second->waitForStarted());
    const QString shot = QDir(m_screenshots).filePath(QStringLiteral("01-forwarding-count.png"));
    QVERIFY(m_desktop.screenshot(shot, *startUp));
    QVERIFY2(e2e::hasEnded(*second, kWindowMs), situation("the second start did not end").constData());
    const int arrivedWhenTheSecondEnded = forwardedRows();
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(first->state(), QProcess::Running);
    qInfo("rows on the server when the second start ended: %d of %d", arrivedWhenTheSecondEnded, kWaitingRows);

    QVERIFY2(m_desktop.waitForWindow(kSignOn, kWindowMs), situation("the sign-on did not show").constData());
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(forwardedRowsOf(*m_database, "COUNT(*)"), kWaitingRows);
    QCOMPARE(forwardedRows(), kWaitingRows);
    QCOMPARE(forwardedRowsOf(*m_database, "COUNT(DISTINCT tqx_idsuce)"), kWaitingRows);
    // Each is stamped by the server as forwarded (the workstation's time kept, its arrival the
    // server's), written with no session, from the workstation's address.
    QCOMPARE(forwardedRowsOf(*m_database,
                             "COUNT(*) FILTER (WHERE tqx_ususes IS NULL AND tqx_casses IS NULL AND "
                             "tqx_ipcone = '127.0.0.1' AND tqx_f_tran = tqx_fecsrv AND tqx_feclog < tqx_f_tran)"),
             kWaitingRows);
    vaduru::LocalLogFile log;
    log.open(vaduru::localLogPath(), m_database->settings().localLogPassword);
    QCOMPARE(log.unsent().count, 0);
    QCOMPARE(boxesShown(QStringLiteral("boxes-first.log")), QStringList());
    QCOMPARE(boxesShown(QStringLiteral("boxes-second.log")), QStringList()); // the same display: no word
}

// The first terminal shows its sign-on on one display; the same user starts the terminal on
// another: that start says why it ends, and the first goes on.
void TestPgForwarding::secondStartOnAnotherDisplaySaysWhy()
{
    QProcess *first = startTerminal(m_desktop, QStringLiteral("boxes-here.log"));
    QVERIFY(first->waitForStarted());
    QVERIFY2(m_desktop.waitForWindow(kSignOn, kWindowMs), situation("the sign-on did not show").constData());

    QProcess *second = startTerminal(m_otherDesktop, QStringLiteral("boxes-there.log"));
    QVERIFY(second->waitForStarted());
    QVERIFY2(e2e::hasEnded(*second, kWindowMs), situation("the start on the other display did not end").constData());
    QCOMPARE(first->state(), QProcess::Running);
    const QStringList boxes = boxesShown(QStringLiteral("boxes-there.log"));
    QCOMPARE(boxes.size(), 1);
    const QStringList box = boxes.first().split(u'\t');
    QCOMPARE(box.value(0), QStringLiteral("El sistema ya esta en ejecución con su usuario en otra pantalla (%1) "
                                          "...Verifique")
                               .arg(m_desktop.display()));
    QCOMPARE(box.value(1), QStringLiteral("Atención"));
    QCOMPARE(boxesShown(QStringLiteral("boxes-here.log")), QStringList());
    QVERIFY(m_desktop.waitForWindow(kSignOn, kWindowMs));
}

QTEST_GUILESS_MAIN(TestPgForwarding)
#include "tst_pgforwarding.moc"
