#include "platform/desktop/windowdirectory.h"

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <cstring>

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

} // namespace

class TestWindowDirectory : public QObject {
    Q_OBJECT

private slots:
    void findsTheWindowsOfAnotherProcess();
};

void TestWindowDirectory::findsTheWindowsOfAnotherProcess()
{
    const QString title = QStringLiteral("Login - Módulo Operativo");
    // This process shows a window of that title too, and must not find itself.
    QWidget own;
    own.setWindowTitle(QStringLiteral("Kavora"));
    own.show();
    desktop::WindowDirectory::publish(kProgram);
    QCOMPARE(desktop::WindowDirectory::findWindows(kProgram, {QStringLiteral("Kavora")}), QStringList());

    QProcess peer;
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peer"), title});
    QVERIFY(peer.waitForReadyRead(10000));
    QCOMPARE(peer.readLine().trimmed(), QByteArray("ready"));

    const QStringList asked{QStringLiteral("Atención"), title, QStringLiteral("Kavora")};
    QCOMPARE(desktop::WindowDirectory::findWindows(kProgram, asked), QStringList{title});
    desktop::WindowDirectory::bringToFront(kProgram, {title});   // answered, nothing hangs
    QCOMPARE(desktop::WindowDirectory::findWindows(QStringLiteral("Other.exe"), asked), QStringList());

    // A program that is gone (or does not answer) has no windows to find.
    peer.kill();
    QVERIFY(peer.waitForFinished());
    QCOMPARE(desktop::WindowDirectory::findWindows(kProgram, asked), QStringList());
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--peer") == 0)
        return runPeer(argc, argv);
    QApplication app(argc, argv);
    TestWindowDirectory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowdirectory.moc"
