/*
 * Checks the shared routines: whether an amount is a multiple, the replacement of Null, the count
 * of non-business days, and the counting and ending of processes by program name. A recorder made
 * afresh for each test collects the messages shown, so a test can ask for silence as well as for
 * an exact text. The process tests work on real children: copies of a system tool, and a copy of
 * this program itself, for which main has a second way in.
 */
#include "core/sharedroutines.h"
#include "core/vaduru.h"
#include "platform/processes/processes.h"
#include "tests/core/sessionfixture.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace vaduru;
using testing::resetSession;
using testing::TestDatabase;

namespace {

// Run as a child under a name of its own, the test program asks KillProceso to end the
// processes of its own name: it must live on and say it found none.
constexpr const char *kSelfProbeVariable = "DUD2_TEST_KILL_SELF_PROBE";

// The child's half of neverEndsItself. The exit code is 0 with either word, so the parent reads
// the answer from the output; a child ended by a signal would print nothing.
int runSelfProbe()
{
    // The name comes from the file being run, so in the renamed copy it is the copy's own and the
    // process expected to match is the one asking.
    const bool ended = KillProceso(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    printf("%s\n", ended ? "ended" : "none");
    return 0;
}

const QDate kThursday(2026, 3, 5);
const QDate kFriday(2026, 3, 6);
const QDate kMonday(2026, 3, 9);

} // namespace

class TestSharedRoutines : public QObject {
    Q_OBJECT

private slots:
    void init() { m_messages = std::make_unique<testing::MessageRecorder>(); }
    void cleanup() { m_messages.reset(); }

    void multiples_data();
    void multiples();
    void multipleFromFieldValues();
    void nvlReplacesOnlyNullAndUnassigned();

    void nonBusinessDays_data();
    void nonBusinessDays();
    void nonBusinessDaysFailureIsShown();

    void processToEndIsNeverTheCallerNorAnotherUsers();
    void countsAndEndsChildProcessesByImageName();
    void neverEndsItself();

private:
    std::unique_ptr<testing::MessageRecorder> m_messages;
};

// The rows fit this rounding: the amount to the cent, the multiple to six decimals, the quotient
// to a whole number that must give the amount back. For 1050 of 100 the quotient 10.5 becomes 11,
// 11 times 100 is 1100, and the answer is no.
void TestSharedRoutines::multiples_data()
{
    // clang-format off
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("multiple");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("reported"); // the error the routine reports, empty for none

    QTest::newRow("1000 of 0.01") << 1000.0 << 0.01 << true << QString();
    QTest::newRow("1050 of 100: 11 make 1100") << 1050.0 << 100.0 << false << QString();
    QTest::newRow("10.004 counts to the cent") << 10.004 << 0.01 << true << QString();
    QTest::newRow("10.024 is 10.02, not of 0.05") << 10.024 << 0.05 << false << QString();
    QTest::newRow("10.049 rounds up to 10.05") << 10.049 << 0.05 << true << QString();
    QTest::newRow("0.07 of 0.01 despite binary fractions") << 0.07 << 0.01 << true << QString();
    QTest::newRow("0.3 of 0.1 despite binary fractions") << 0.3 << 0.1 << true << QString();
    QTest::newRow("999.99 of 333.33") << 999.99 << 333.33 << true << QString();
    QTest::newRow("a millionth") << 1000000.0 << 0.000001 << true << QString();
    QTest::newRow("0.0000006 is a millionth at six decimals") << 5.0 << 0.0000006 << true << QString();
    // A multiple given as zero, below zero or not a number is a plain no without a message; one
    // that becomes 0 by rounding, as 0.0000001 does, is reported as a division by zero.
    QTest::newRow("multiple 0") << 1000.0 << 0.0 << false << QString();
    QTest::newRow("multiple -1") << 1000.0 << -1.0 << false << QString();
    QTest::newRow("multiple not a number") << 1000.0 << std::numeric_limits<double>::quiet_NaN() << false << QString();
    QTest::newRow("0.0000001 is 0 at six decimals") << 1000.0 << 0.0000001 << false << QStringLiteral("11 División por cero");
    // 1e307 in cents is 1e309, past the largest double of about 1.8e308, hence the overflow
    // message.
    QTest::newRow("amount beyond any cent") << 1e307 << 0.01 << false << QStringLiteral("6 Desbordamiento");
    // clang-format on
}

void TestSharedRoutines::multiples()
{
    QFETCH(double, amount);
    QFETCH(double, multiple);
    QFETCH(bool, expected);
    QFETCH(QString, reported);
    if (reported.isEmpty()) {
        QCOMPARE(Es_multiplo(amount, multiple), expected);
        QCOMPARE(m_messages->count(), 0);
        return;
    }
    // A failure goes through the error routine: a row in the log and the box.
    TestDatabase database;
    resetSession();
    QCOMPARE(Es_multiplo(amount, multiple), expected);
    QCOMPARE(m_messages->texts(), QStringList{reported});
    const db::Recordset row = database.query(QStringLiteral("SELECT tqx_orilog, tqx_suceso FROM tqx_log_cliente"));
    QCOMPARE(row.recordCount(), 1);
    QCOMPARE(row.text(QStringLiteral("tqx_orilog")), QStringLiteral("Es_multiplo"));
}

void TestSharedRoutines::multipleFromFieldValues()
{
    const QVariant null(QMetaType::fromType<double>());
    QCOMPARE(Es_multiplo(QVariant(1000.0), null), false);
    QCOMPARE(Es_multiplo(QVariant(1000.0), QVariant()), false);
    QCOMPARE(Es_multiplo(null, QVariant(0.01)), false);
    QCOMPARE(Es_multiplo(QVariant(QStringLiteral("1050")), QVariant(50)), true);
    QCOMPARE(m_messages->count(), 0);
}

// What counts is whether the variant holds a value: a null that has a type is replaced, while a 0
// stays.
void TestSharedRoutines::nvlReplacesOnlyNullAndUnassigned()
{
    const QVariant fallback(QStringLiteral("dflt"));
    QCOMPARE(Nvl(QVariant(), fallback), fallback);
    QCOMPARE(Nvl(QVariant(QMetaType::fromType<int>()), fallback), fallback);
    QCOMPARE(Nvl(QVariant(QMetaType::fromType<QString>()), fallback), fallback);
    QCOMPARE(Nvl(QVariant(0), fallback), QVariant(0));
    QCOMPARE(Nvl(QVariant(QStringLiteral("")), fallback), QVariant(QStringLiteral("")));
    QCOMPARE(Nvl(QVariant(QStringLiteral("x")), fallback), QVariant(QStringLiteral("x")));
}

// The expected figure is the number of weekend days and holidays passed while counting that many
// business days on from the date. Thursday with count 1 passes the Friday holiday, Saturday and
// Sunday before it reaches Monday, so 3. The holidays are those nonBusinessDays inserts, so the
// two lists must be changed together.
void TestSharedRoutines::nonBusinessDays_data()
{
    // clang-format off
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");

    QTest::newRow("Friday, 1: Saturday and Sunday") << kFriday << 1 << 2;
    QTest::newRow("Thursday before a Friday holiday, 1") << kThursday << 1 << 3;
    QTest::newRow("Monday, 4: none") << kMonday << 4 << 0;
    QTest::newRow("Monday, 5: one weekend") << kMonday << 5 << 2;
    QTest::newRow("a holiday on a Saturday counts once") << QDate(2026, 3, 13) << 1 << 2;
    QTest::newRow("the same day of another year is no holiday") << QDate(2026, 3, 4) << 1 << 0;
    // From Friday 27: the weekend, Monday as first business day, Tuesday 31 a holiday, then
    // Wednesday and Thursday in April; 2 and 1 make 3.
    QTest::newRow("over a month end and a holiday") << QDate(2026, 3, 27) << 3 << 3;
    // kFriday is itself in the holiday list, yet 0 is expected: the starting day does not count.
    QTest::newRow("count 0") << kFriday << 0 << 0;
    // clang-format on
}

void TestSharedRoutines::nonBusinessDays()
{
    QFETCH(QDate, date);
    QFETCH(int, count);
    QFETCH(int, expected);

    TestDatabase database;
    resetSession();
    for (const QDate &holiday : {kFriday, QDate(2026, 3, 14), QDate(2026, 3, 31), QDate(2025, 3, 5)})
        database.exec(
            QStringLiteral("INSERT INTO tmv_d_feriados (tmv_fecdia, tmv_fecmes, tmv_fecano) VALUES (?, ?, ?)"),
            {holiday.day(), holiday.month(), holiday.year()});
    // The form of DiasNoHabiles without a connection argument relies on this global one, so it has
    // to be open before the call.
    gCnnGeneral.open(QString::fromLatin1(TestDatabase::kAlias), database.accounts().databaseAccount,
                     database.accounts().databasePassword);

    QCOMPARE(int(DiasNoHabiles(date, qint16(count))), expected);
    QCOMPARE(m_messages->count(), 0);
    gCnnGeneral.close();
}

// A failure gives 0, the same value as a stretch without free days, so the message is what tells
// the two apart.
void TestSharedRoutines::nonBusinessDaysFailureIsShown()
{
    db::Connection closed;
    QCOMPARE(DiasNoHabiles(closed, kFriday, 0), qint16(0)); // no day looked at, so no query
    QCOMPARE(m_messages->count(), 0);

    QCOMPARE(DiasNoHabiles(closed, kMonday, 3), qint16(0));
    QCOMPARE(m_messages->count(), 1);
    const ui::MessageRequest box = m_messages->last();
    QVERIFY2(box.text.startsWith(QStringLiteral(" 3704 ")), qPrintable(box.text));
    QCOMPARE(box.buttons, ui::Buttons::Ok);
    QCOMPARE(box.icon, ui::Icon::None);
    QCOMPARE(box.title, QCoreApplication::applicationName()); // the program's own title

    QCOMPARE(DiasNoHabiles(closed, QDate(), 3), qint16(0));
    QCOMPARE(m_messages->last().text, QStringLiteral(" 94 Uso no válido de Null"));
}

void TestSharedRoutines::processToEndIsNeverTheCallerNorAnotherUsers()
{
    const uint me = 1000;
    const QList<processes::Process> table = {
        {10, 0, QStringLiteral("DUD2"), false, 0, {}},  // another user's
        {11, me, QStringLiteral("dud2"), true, 0, {}},  // has ended already
        {12, me, QStringLiteral("DUD2"), false, 0, {}}, // the caller
        {13, me, QStringLiteral("DUD2ADM"), false, 0, {}}, {14, me, QStringLiteral("Dud2"), false, 0, {}},
        {15, me, QStringLiteral("DUD2"), false, 0, {}},
    };
    // 12, 14 and 15 match: case and a final .exe are ignored, while 10 is another user's, 11 has
    // ended and 13 has a longer name. The caller is still in this count; firstToEnd leaves it out
    // and so arrives at 14.
    QCOMPARE(processes::matching(table, QStringLiteral("DUD2.exe"), me).size(), 3);
    QCOMPARE(processes::firstToEnd(table, QStringLiteral("DUD2.exe"), me, 12)->pid, 14);
    QCOMPARE(processes::firstToEnd(table, QStringLiteral("dud2adm.EXE"), me, 12)->pid, 13);
    QVERIFY(!processes::firstToEnd(table, QStringLiteral("DUD2ADM"), me, 13));
    // User 0 gets no wider reach: the one process of that user is 10, here the caller, and those
    // of other users are not offered.
    QVERIFY(!processes::firstToEnd(table, QStringLiteral("DUD2"), 0, 10));
    QVERIFY(!processes::firstToEnd(table, QString(), me, 1));
    QVERIFY(!processes::imageNameMatches(QStringLiteral("DUD2.exe.bak"), QStringLiteral("DUD2.exe")));
}

// One KillProceso call ends one process, so with two children the count must go 0, 2, 1, 0.
void TestSharedRoutines::countsAndEndsChildProcessesByImageName()
{
    QTemporaryDir folder;
    const QString name = QStringLiteral("Dud2Probe%1").arg(QCoreApplication::applicationPid());
    const QString program = folder.filePath(name);
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QCOMPARE(OpenProceso(name + QStringLiteral(".exe")), qint16(0));

    QProcess first;
    QProcess second;
    for (QProcess *child : {&first, &second}) {
        child->start(program, {QStringLiteral("60")});
        QVERIFY(child->waitForStarted());
    }
    QCOMPARE(OpenProceso(name.toUpper() + QStringLiteral(".EXE")), qint16(2));
    QCOMPARE(OpenProceso(name.toLower()), qint16(2));

    QVERIFY(KillProceso(name + QStringLiteral(".exe")));
    // Asked before the test has waited for the child: one that was killed but perhaps not yet
    // collected must no longer count.
    QCOMPARE(OpenProceso(name), qint16(1));
    QVERIFY(first.waitForFinished(5000)); // the first of the two, killed outright
    QCOMPARE(first.exitStatus(), QProcess::CrashExit);
    QCOMPARE(second.state(), QProcess::Running);

    QVERIFY(KillProceso(name));
    QVERIFY(second.waitForFinished(5000));
    QCOMPARE(OpenProceso(name), qint16(0));
    QVERIFY(!KillProceso(name)); // none left: false, and nothing to report
    QCOMPARE(m_messages->count(), 0);
}

// The child runs under a name of its own because it asks for the name it runs under: with the
// original one it could find and end this running test.
void TestSharedRoutines::neverEndsItself()
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("Dud2Self%1").arg(QCoreApplication::applicationPid()));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without the variable the copy's main would run the whole suite, this test included, and go
    // on starting copies.
    environment.insert(QString::fromLatin1(kSelfProbeVariable), QStringLiteral("1"));
    probe.setProcessEnvironment(environment);
    probe.start(copy, {});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("none"));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kSelfProbeVariable)) {
        QCoreApplication app(argc, argv);
        return runSelfProbe();
    }
    QCoreApplication app(argc, argv);
    TestSharedRoutines test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedroutines.moc"
