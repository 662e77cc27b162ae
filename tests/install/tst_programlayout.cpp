/*
 * Checks which folders ProgramLayout derives from the folder a program runs in, first for a build
 * folder and then for a bin folder under a prefix. The tests that need folders make them below a
 * temporary root that is fresh for each test, then compare the reported paths with ones built from
 * that root. The mapping from a prefix to its settings folder is a static function, so it is
 * tested on plain strings with nothing on disk.
 */
#include "platform/config/programlayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using config::ProgramLayout;

// Where a program looks for what comes with it, in a build folder and in an installed prefix.
class TestProgramLayout : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
    }

    void aBuiltProgramFindsEverythingBesideItself();
    void anInstalledProgramFindsItsFoldersUnderItsPrefix();
    void settingsBesideAnInstalledProgramWin();
    void theSettingsFolderOfAPrefix_data();
    void theSettingsFolderOfAPrefix();

private:
    // Missing parents are made too, and a folder that already exists counts as success. On failure
    // the result is an empty string.
    QString made(const QString &relative) const
    {
        const QString path = m_root->filePath(relative);
        return QDir().mkpath(path) ? path : QString();
    }

    std::unique_ptr<QTemporaryDir> m_root;
};

void TestProgramLayout::aBuiltProgramFindsEverythingBesideItself()
{
    const QString bin = made("build/bin");
    const ProgramLayout layout(bin);
    QVERIFY(!layout.isInstalled());
    QCOMPARE(layout.libraryFolder(), bin);
    QCOMPARE(layout.helpFolder(), bin + "/help");
    // Missing, the file beside the program is the one the start names.
    QCOMPARE(layout.settingsFile("dud2.ini"), bin + "/dud2.ini");
}

void TestProgramLayout::anInstalledProgramFindsItsFoldersUnderItsPrefix()
{
    const QString prefix = m_root->filePath("opt");
    made("opt/bin");
    // This folder is what sets the case apart from the build test, which has a bin folder alone
    // and expects isInstalled() to be false. The share and etc folders are not made, so their
    // paths are expected even though nothing is there.
    made("opt/lib/dud2");
    const ProgramLayout layout(prefix + "/bin");
    QVERIFY(layout.isInstalled());
    QCOMPARE(layout.libraryFolder(), prefix + "/lib/dud2");
    QCOMPARE(layout.helpFolder(), prefix + "/share/dud2/help");
    QCOMPARE(layout.settingsFile("dud2.ini"), prefix + "/etc/dud2/dud2.ini");
}

void TestProgramLayout::settingsBesideAnInstalledProgramWin()
{
    const QString bin = made("opt/bin");
    made("opt/lib/dud2");
    // An empty file is enough, because only its presence matters. Without it the same layout
    // answers with the file under etc/dud2, as the test above expects.
    QFile beside(bin + "/dud2.ini");
    QVERIFY(beside.open(QIODevice::WriteOnly));
    beside.close();
    QCOMPARE(ProgramLayout(bin).settingsFile("dud2.ini"), bin + "/dud2.ini");
}

void TestProgramLayout::theSettingsFolderOfAPrefix_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("folder");
    // Only /usr itself moves its settings out of the prefix, to /etc and not /usr/etc. The slash
    // at the end must not change that, and /usr/local keeps its own etc.
    QTest::newRow("the system's") << "/usr"
                                  << "/etc/dud2";
    QTest::newRow("the system's, with a slash") << "/usr/"
                                                << "/etc/dud2";
    QTest::newRow("local") << "/usr/local"
                           << "/usr/local/etc/dud2";
    QTest::newRow("a folder of its own") << "/opt/dud2"
                                         << "/opt/dud2/etc/dud2";
}

void TestProgramLayout::theSettingsFolderOfAPrefix()
{
    QFETCH(QString, prefix);
    QFETCH(QString, folder);
    QCOMPARE(ProgramLayout::settingsFolderOfPrefix(prefix), folder);
}

QTEST_GUILESS_MAIN(TestProgramLayout)
#include "tst_programlayout.moc"
