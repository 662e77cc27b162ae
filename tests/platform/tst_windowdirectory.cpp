#include "platform/desktop/windowdirectory.h"
#include "platform/processes/runtimefolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral("DirectoryTest.exe");

// The other program: shows one window with the title given and answers lookups until ended.
int runPeer(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(argv[2]));
    window.show();
    desktop::WindowDirectory::publish(kProgram);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return app.exec();
}

// A process number that no process has now: that of a child that has ended.
qint64 endedProcessNumber()
{
    QProcess child;
    child.start(QStringLiteral("/bin/true"), {});
    child.waitForFinished();
    return child.processId() > 0 ? child.processId() : 999999;
}

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestWindowDirectory : public QObject {
    Q_OBJECT

private slots:
    void staleEntriesAreRemovedAtPublishing();
    void runtimeFolderIsTheUsersOwn();
    void findsTheWindowsOfAnotherProcess();
    void aPeerThatAnswersIsAliveWhateverItShows();
    void aStartingPeerIsWaitedFor();
    void aPeerSaysWhereItShowsItsWindows();
};

// Entries of ended processes go, in the runtime folder and (from earlier versions) in the
// shared temporary folder; a live process's entry stays.
void TestWindowDirectory::staleEntriesAreRemovedAtPublishing()
{
    const QString folder = processes::userRuntimeFolder();
    QVERIFY(!folder.isEmpty());
    const qint64 ended = endedProcessNumber();
    const QString stale = QDir(folder).filePath(QStringLiteral("dud2-windows-directorytest.exe-%1").arg(ended));
    const QString live = QDir(folder).filePath(QStringLiteral("dud2-windows-directorytest.exe-%1").arg(::getppid()));
    const QString old =
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("dud2-windows-directorytest.exe-%1-%2").arg(::getuid()).arg(ended));
    for (const QString &path : {stale, live, old})
        touch(path);
    desktop::WindowDirectory::publish(kProgram);
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(!QFileInfo::exists(old));
    QVERIFY(QFileInfo::exists(live));
    QVERIFY(QFileInfo::exists(desktop::WindowDirectory::entryPath(kProgram, QCoreApplication::applicationPid())));
    QVERIFY(desktop::WindowDirectory::entryPath(kProgram, 1).startsWith(folder + QLatin1Char('/')));
    QFile::remove(live);
}

void TestWindowDirectory::runtimeFolderIsTheUsersOwn()
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    QTemporaryDir temp;
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    qunsetenv("XDG_RUNTIME_DIR");
    const QString fallback = QDir(temp.path()).filePath(QStringLiteral("dud2-runtime-%1").arg(::getuid()));
    QCOMPARE(processes::userRuntimeFolder(), fallback);
    QCOMPARE(QFileInfo(fallback).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    // A folder that others may enter is not used.
    QVERIFY(::chmod(QFile::encodeName(fallback).constData(), 0755) == 0);
    QString error;
    QCOMPARE(processes::userRuntimeFolder(&error), QString());
    QVERIFY(error.contains(fallback));
    QCOMPARE(processes::runtimeFolderFor(QStringLiteral("/run/user/7"), QString(), 7), QStringLiteral("/run/user/7"));
    QCOMPARE(processes::runtimeFolderFor(QStringLiteral("relative"), QString(), 7),
             QStringLiteral("/tmp/dud2-runtime-7"));
    qputenv("XDG_RUNTIME_DIR", saved);
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
}

void TestWindowDirectory::findsTheWindowsOfAnotherProcess()
{
    const QString title = QStringLiteral("Login - Módulo Operativo");
    // This process shows a window of that title too, and must not find itself.
    QWidget own;
    own.setWindowTitle(QStringLiteral("Kavora"));
    own.show();
    desktop::WindowDirectory::publish(kProgram);
    QCOMPARE(desktop::WindowDirectory::ask(kProgram, QCoreApplication::applicationPid(), {QStringLiteral("Kavora")},
                                           QDeadlineTimer(200))
                 .value_or(QStringList()),
             QStringList());

    QProcess peer;
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peer"), title});
    QVERIFY(peer.waitForReadyRead(10000));
    QCOMPARE(peer.readLine().trimmed(), QByteArray("ready"));

    const QStringList asked{QStringLiteral("Atención"), title, QStringLiteral("Kavora")};
    QCOMPARE(
        desktop::WindowDirectory::ask(kProgram, peer.processId(), asked, QDeadlineTimer(10000)).value_or(QStringList()),
        QStringList{title});
    desktop::WindowDirectory::bringToFront(kProgram, peer.processId(), {title}); // answered, nothing hangs
    QCOMPARE(desktop::WindowDirectory::ask(QStringLiteral("Other.exe"), peer.processId(), asked, QDeadlineTimer(300))
                 .value_or(QStringList()),
             QStringList());

    // A program that is gone (or does not answer) has no windows to find.
    peer.kill();
    QVERIFY(peer.waitForFinished());
    QCOMPARE(
        desktop::WindowDirectory::ask(kProgram, peer.processId(), asked, QDeadlineTimer(300)).value_or(QStringList()),
        QStringList());
}

// A terminal at its start-up shows none of the titles asked for, and is alive all the same;
// silence alone (no answer) means a program that does not work.
void TestWindowDirectory::aPeerThatAnswersIsAliveWhateverItShows()
{
    QProcess peer;
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peer"), QStringLiteral("KAV - Inicio")});
    QVERIFY(peer.waitForReadyRead(10000));
    const std::optional<QStringList> answer =
        desktop::WindowDirectory::ask(kProgram, peer.processId(), {QStringLiteral("Kavora")}, QDeadlineTimer(10000));
    QVERIFY(answer.has_value());
    QVERIFY(answer->isEmpty());
    peer.kill();
    QVERIFY(peer.waitForFinished());
    QVERIFY(
        !desktop::WindowDirectory::ask(kProgram, peer.processId(), {QStringLiteral("Kavora")}, QDeadlineTimer(300)));
}

// Asked before it has published itself, a program that is still starting answers in time.
void TestWindowDirectory::aStartingPeerIsWaitedFor()
{
    QProcess peer;
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peer"), QStringLiteral("Kavora")});
    QVERIFY(peer.waitForStarted());
    const std::optional<QStringList> answer =
        desktop::WindowDirectory::ask(kProgram, peer.processId(), {QStringLiteral("Kavora")}, QDeadlineTimer(20000));
    QCOMPARE(answer.value_or(QStringList{QStringLiteral("no answer")}), QStringList{QStringLiteral("Kavora")});
    peer.kill();
    QVERIFY(peer.waitForFinished());
}

// Each program says on which display it shows its windows: here the peer's platform differs
// from the test's, as a second display would.
void TestWindowDirectory::aPeerSaysWhereItShowsItsWindows()
{
    QCOMPARE(desktop::WindowDirectory::ownDisplay(), QStringLiteral("offscreen"));
    QProcess peer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
    peer.setProcessEnvironment(environment);
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peer"), QStringLiteral("Kavora")});
    QVERIFY(peer.waitForReadyRead(10000));
    QCOMPARE(desktop::WindowDirectory::displayOf(kProgram, peer.processId(), QDeadlineTimer(10000)),
             std::optional<QString>(QStringLiteral("minimal")));
    peer.kill();
    QVERIFY(peer.waitForFinished());
    QCOMPARE(desktop::WindowDirectory::displayOf(kProgram, peer.processId(), QDeadlineTimer(300)),
             std::optional<QString>());
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--peer") == 0)
        return runPeer(argc, argv);
    // The test and its peers use a runtime folder of their own: a terminal the user has open
    // neither sees them nor is seen.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    TestWindowDirectory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowdirectory.moc"
