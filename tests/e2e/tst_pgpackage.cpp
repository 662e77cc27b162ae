// The Debian package as an administrator gets it: made by CPack from this build, unpacked with
// dpkg-deb into an empty folder and run from there with the build out of reach. Every program the
// road starts runs in a mount namespace of its own, an empty file system over the build and the
// sources and no library path from the caller, so that a library or a help page the package lacks
// cannot come from the build. The unpacked dud2-dbtool makes the installation on the PostgreSQL
// pass's server (the settings, the database with the demo, the exchange's row, the workstation's
// files) and the unpacked terminal signs a dealer on, on a desktop of the test's own (Xvfb,
// openbox, xdotool).
//
// Seen failing with the unpacked tree broken by hand once each: without lib/dud2/libruzoz2.so
// the sign-on shows "File not found: ruzoz2"; without lib/dud2/libplatform_base.so the tool
// ends at "error while loading shared libraries"; without share/dud2/help `dud2-dbtool
// workstation` fails; without lib/dud2/libNuvik.so the monitor never checks the link.

#include "tests/e2e/roadsupport.h"
#include "tests/e2e/x11session.h"
#include "tests/support/simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

using e2e::kWindowMs;
using namespace e2e::titles;

namespace {

// What the road appends to one help page of the unpacked tree, so that the workstation's copy
// shows where it came from (the build's page has no such line).
const QByteArray kPackageMark = QByteArrayLiteral("<!-- unpacked from the package -->\n");
const QString kAdminConnection = QStringLiteral("pgpackage-admin");

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An empty file system over the folder, in the calling process's mount namespace. A folder that
// is not there (it lay inside one hidden before) is out of reach already.
bool hide(const char *folder)
{
    return ::mount("tmpfs", folder, "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0 || errno == ENOENT;
}

// The process starts out of the build's reach and ends with the test: in a mount namespace of
// its own, private so that nothing reaches the machine's, with the build and the sources hidden,
// and without the caller's library path. A process that cannot be hidden so ends at once with
// code 126 and says why, rather than run with the build in reach.
void outOfTheBuildsReach(QProcess &process)
{
    QProcessEnvironment environment = process.processEnvironment();
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    process.setProcessEnvironment(environment);
    // The build first: where it lies inside the sources, hiding those hides it again.
    const QByteArray build = QByteArrayLiteral(DUD2_E2E_BUILD_DIR);
    const QByteArray sources = QByteArrayLiteral(DUD2_E2E_SOURCE_DIR);
    process.setChildProcessModifier([build, sources] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            hide(build.constData()) && hide(sources.constData()))
            return;
        static const char message[] = "cannot hide the build folder in a mount namespace\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
        ::_exit(126);
    });
}

} // namespace

class TestPgPackage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void unpackedPackageInstallsAndSignsADealerOn();
    void cleanupTestCase();

private:
    // The package CPack makes of this build, in the test's folder, unpacked into an empty one; one
    // of its help pages marked.
    void unpackThePackage();
    // The installation as the unpacked tool makes it on the suite's server.
    void installWithTheUnpackedTool();
    void verifyHelpPagesCameFromThePackage();
    void signOnWithTheUnpackedTerminal();
    // One command of the unpacked dud2-dbtool, out of the build's reach.
    void runUnpackedTool(const QStringList &arguments);
    void dropTheInstallation();

    QString unpacked(const QString &path) const { return m_root.filePath(QStringLiteral("unpacked/") + path); }
    QString settingsFile() const { return m_root.filePath(QStringLiteral("etc/dud2.ini")); }
    QString station() const { return m_root.filePath(QStringLiteral("station")); }
    QString dealerRegistry() const { return m_root.filePath(QStringLiteral("dealer.reg")); }
    QString database() const { return QStringLiteral("dud2e2e_pkg_%1").arg(QCoreApplication::applicationPid()); }

    QTemporaryDir m_root;
    QTemporaryDir m_runtime;
    std::unique_ptr<testing::Simulator> m_simulator;
    e2e::X11Session m_desktop;
    QList<QProcess *> m_terminals;
    bool m_databaseMade = false;
};

void TestPgPackage::initTestCase()
{
    if (qEnvironmentVariable("DUD2_TEST_BACKEND") != QLatin1String("postgres"))
        QSKIP("the package's road runs on PostgreSQL's server; it runs in the PostgreSQL pass");
    if (::geteuid() != 0)
        QSKIP("hiding the build needs a mount namespace of root's");
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
        QSKIP("no dpkg-deb or dpkg-shlibdeps: CPack makes no Debian package here");
    if (const QString reason = e2e::X11Session::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QVERIFY(m_root.isValid() && m_runtime.isValid());
    // The terminal binds the order port's number on UDP for the notifications.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_simulator = std::make_unique<testing::Simulator>();
        QVERIFY(m_simulator->isRunning());
        if (e2e::udpPortIsFree(m_simulator->port(1)) && e2e::udpPortIsFree(m_simulator->port(0)))
            break;
    }
    QString error;
    QVERIFY2(m_desktop.start(60000, &error), qPrintable(error));
}

void TestPgPackage::cleanupTestCase()
{
    e2e::endEverythingStarted(m_terminals, m_runtime.path());
    m_desktop.stop();
    m_simulator.reset();
    if (m_databaseMade)
        dropTheInstallation();
}

void TestPgPackage::unpackedPackageInstallsAndSignsADealerOn()
{
    STEP(unpackThePackage());
    STEP(installWithTheUnpackedTool());
    STEP(verifyHelpPagesCameFromThePackage());
    STEP(signOnWithTheUnpackedTerminal());
}

void TestPgPackage::unpackThePackage()
{
    const QString folder = m_root.filePath(QStringLiteral("package"));
    QString output;
    QVERIFY2(e2e::runTool(QStringLiteral(DUD2_E2E_CPACK),
                          {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                           QStringLiteral(DUD2_E2E_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), folder},
                          &output),
             qPrintable(QStringLiteral("cpack: ") + output));
    const QString package =
        QDir(folder).filePath(QStringLiteral("dud2_%1_amd64.deb").arg(QStringLiteral(DUD2_VERSION)));
    QVERIFY2(QFile::exists(package), qPrintable(QStringLiteral("no ") + package + QStringLiteral(": ") + output));
    QVERIFY(QDir(m_root.path()).mkdir(QStringLiteral("unpacked")));
    QVERIFY2(e2e::runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package, unpacked(QString())}, &output),
             qPrintable(QStringLiteral("dpkg-deb -x: ") + output));

    const QDir help(unpacked(QStringLiteral("usr/share/dud2/help")));
    const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    QVERIFY2(!pages.isEmpty(), "the package holds no help pages");
    QFile marked(help.filePath(pages.first()));
    QVERIFY(marked.open(QIODevice::Append));
    QCOMPARE(marked.write(kPackageMark), kPackageMark.size());
}

void TestPgPackage::runUnpackedTool(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DUD2_ADMIN_PASSWORD"), qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"));
    environment.insert(QStringLiteral("DUD2_REGISTRY_USER"), dealerRegistry());
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.setWorkingDirectory(m_root.path());
    tool.setProcessChannelMode(QProcess::MergedChannels);
    outOfTheBuildsReach(tool);
    tool.start(unpacked(QStringLiteral("usr/bin/dud2-dbtool")), arguments);
    QString output;
    QVERIFY2(e2e::toolSucceeded(tool, &output),
             qPrintable(QStringLiteral("dud2-dbtool ") + arguments.join(u' ') + QStringLiteral(": ") + output));
}

void TestPgPackage::installWithTheUnpackedTool()
{
    const QString server = QStringLiteral("%1:%2/%3")
                               .arg(qEnvironmentVariable("DUD2_TEST_PG_HOST", QStringLiteral("127.0.0.1")),
                                    qEnvironmentVariable("DUD2_TEST_PG_PORT", QStringLiteral("5432")), database());
    const QStringList admin = {QStringLiteral("--admin-user"),
                               qEnvironmentVariable("DUD2_TEST_PG_USER", QStringLiteral("postgres"))};
    QVERIFY(QDir(m_root.path()).mkdir(QStringLiteral("etc")));
    STEP(runUnpackedTool({QStringLiteral("settings"), QStringLiteral("--file"), settingsFile(),
                          QStringLiteral("--postgres"), server, QStringLiteral("--program-folder"), station()}));
    m_databaseMade = true; // from here on the server may hold what the test must drop
    STEP(runUnpackedTool(
        QStringList{QStringLiteral("create"), QStringLiteral("--settings"), settingsFile(), QStringLiteral("--demo")} +
        admin));
    STEP(runUnpackedTool(
        QStringList{
            QStringLiteral("exchange"), QStringLiteral("--settings"), settingsFile(), QStringLiteral("--address"),
            m_simulator->host(), QStringLiteral("--ports"),
            QStringLiteral("%1,%2,%3").arg(m_simulator->port(0)).arg(m_simulator->port(1)).arg(m_simulator->port(2)),
            QStringLiteral("--check-port"), QString::number(m_simulator->checkPort())} +
        admin));
    STEP(runUnpackedTool({QStringLiteral("workstation"), QStringLiteral("--settings"), settingsFile()}));
}

// The workstation's help pages, where the terminal reads them, are the package's: every page the
// build made, each as the unpacked tree holds it, the marked one with its mark.
void TestPgPackage::verifyHelpPagesCameFromThePackage()
{
    const QStringList built = QDir(e2e::binary("help")).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    QVERIFY2(!built.isEmpty(), "the build made no help pages");
    const QDir copied(QDir(station()).filePath(QStringLiteral("help")));
    QCOMPARE(copied.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name), built);
    const QDir packaged(unpacked(QStringLiteral("usr/share/dud2/help")));
    for (const QString &page : built)
        QVERIFY2(contentOf(copied.filePath(page)) == contentOf(packaged.filePath(page)), qPrintable(page));
    QVERIFY2(contentOf(copied.filePath(built.first())).endsWith(kPackageMark),
             qPrintable(built.first() + QStringLiteral(" is not the package's")));
}

void TestPgPackage::signOnWithTheUnpackedTerminal()
{
    auto *terminal = new QProcess(this);
    m_terminals << terminal;
    e2e::TerminalFiles files = e2e::TerminalFiles::inFolder(station());
    files.settings = settingsFile(); // not /etc/dud2's, which is no file of the test's
    files.userRegistry = dealerRegistry();
    files.machineRegistry.clear(); // the workstation's, in the program folder
    files.runtime = m_runtime.path();
    m_desktop.prepareTerminal(*terminal, files);
    outOfTheBuildsReach(*terminal);
    terminal->start(unpacked(QStringLiteral("usr/bin/DUD2")), {});
    QVERIFY2(terminal->waitForStarted(), qPrintable(terminal->errorString()));
    const auto situation = [&](const char *what) {
        return e2e::situation(what, m_desktop, m_terminals, e2e::boxesShown(files.boxesLog));
    };

    const std::optional<e2e::WindowId> signOn = m_desktop.waitForWindow(kSignOn, kWindowMs);
    QVERIFY2(signOn, situation("no sign-on").constData());
    QVERIFY(m_desktop.activate(*signOn));
    QVERIFY(e2e::typeSignOn(m_desktop, QStringLiteral("OPER01"), QStringLiteral("Demo2026a")));
    QVERIFY2(m_desktop.waitForWindow(kMarketSelection, kWindowMs), situation("no market selection").constData());
    QCOMPARE(e2e::boxesShown(files.boxesLog), QStringList());
    // The monitor the terminal started beside it, the unpacked ckav with the tray library, checks
    // the link on the exchange's port of its own.
    const auto monitorChecked = [&] {
        const QList<testing::JournalEntry> journal = m_simulator->journal();
        return std::any_of(journal.cbegin(), journal.cend(),
                           [&](const testing::JournalEntry &entry) { return entry.port == m_simulator->checkPort(); });
    };
    QTRY_VERIFY2_WITH_TIMEOUT(monitorChecked(), situation("the monitor checked no link").constData(), kWindowMs);

    // The libraries the signed-on terminal holds, the messaging library among them, are the
    // unpacked tree's.
    const QString maps = QString::fromLatin1(contentOf(QStringLiteral("/proc/%1/maps").arg(terminal->processId())));
    for (const char *library : {"libplatform_base.so", "libruzoz2.so"}) {
        const QString path = unpacked(QStringLiteral("usr/lib/dud2/")) + QString::fromLatin1(library);
        QVERIFY2(maps.contains(path), qPrintable(path + QStringLiteral(" not loaded:\n") + maps));
    }
    QVERIFY2(!maps.contains(QStringLiteral(DUD2_E2E_BUILD_DIR)), qPrintable(maps));
}

// The test's database and the roles named after it, as the administrator's account.
void TestPgPackage::dropTheInstallation()
{
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kAdminConnection);
        admin.setHostName(qEnvironmentVariable("DUD2_TEST_PG_HOST", QStringLiteral("127.0.0.1")));
        admin.setPort(qEnvironmentVariable("DUD2_TEST_PG_PORT", QStringLiteral("5432")).toInt());
        admin.setUserName(qEnvironmentVariable("DUD2_TEST_PG_USER", QStringLiteral("postgres")));
        admin.setPassword(qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open()) {
            qWarning("cleanup: %s", qPrintable(admin.lastError().text()));
        } else {
            // Quiet about the roles this installation never made (the book's).
            QStringList statements = {QStringLiteral("SET client_min_messages = warning"),
                                      QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database())};
            for (const char *purpose : {"login", "englclqiov", "book", "owner"})
                statements << QStringLiteral("DROP ROLE IF EXISTS \"%1_%2\"").arg(database(), QLatin1String(purpose));
            for (const QString &statement : std::as_const(statements)) {
                QSqlQuery query(admin);
                if (!query.exec(statement))
                    qWarning("cleanup: %s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
            }
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(kAdminConnection);
}

QTEST_GUILESS_MAIN(TestPgPackage)
#include "tst_pgpackage.moc"
