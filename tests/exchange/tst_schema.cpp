/*
 * Checks the database that the terminal signs on to: its demonstration data, its views and server
 * clock, its account rights, and the command-line tool that builds it. Qt Test gives each test
 * function, and each data row, a fresh TestDatabase. The test then reads through one shared
 * connection signed on as a limited account, while m_db does what needs the owner's side, such as
 * pinning the clock or adding rows. The tests of rights need real accounts, so they are skipped
 * unless the backend is PostgreSQL. The tool test builds a second database of its own, and on
 * PostgreSQL it must also drop that database and its roles.
 */
#include "exchange/booksettings.h"
#include "core/passwordcheck.h"
#include "exchange/schemainstaller.h"
#include "platform/db/connection.h"
#include "platform/db/sqlitefunctions.h"
#include "tests/support/testdatabase.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using testing::TestDatabase;

// The exchange's database as the terminal finds it: the schema and the demonstration data on
// either backend, the views the windows read, and the least rights of the two accounts.
class TestSchema : public QObject {
    Q_OBJECT

private slots:
    // The same tests run on either backend, so the log has to say which one a failure belongs to.
    void initTestCase() { qInfo("backend: %s", qPrintable(TestDatabase::backendName())); }
    // Qt Test calls this before each test function and again before each data row, so rows
    // inserted or a clock pinned by one case are not carried into the next.
    void init() { m_db = std::make_unique<TestDatabase>(true); }
    void cleanup()
    {
        // The connection is signed on to the database that m_db holds, so it is closed first. Qt
        // Test calls cleanup after a failed test too, so the tests need not close it themselves.
        m_connection.close();
        m_db.reset();
    }

    // Qt Test runs these slots in the order declared here. A slot whose name ends in _data is no
    // test: it fills the table of rows for the slot of the same name.
    void everyDemoUserCanSignOn();
    void demoPasswordsFallDueInTheFuture();
    void demoHasAccountsForThePasswordChange();
    void serverRowAndActiveVersion();
    void sessionsViewFollowsTheServerDay();
    void elapsedMinutesRunOnTheServerClock_data();
    void elapsedMinutesRunOnTheServerClock();
    void parametersOfEachFamily_data();
    void parametersOfEachFamily();
    void coloursOfEachFamily_data();
    void coloursOfEachFamily();
    void holidays_data();
    void holidays();
    void historyRowsAreNumberedByTheDatabase();
    void databaseAccountWritesOnlyWhereTheTerminalWrites();
    void bootstrapAccountReadsOnlyThePassword();
    void databaseAccountCallsTheFunctionsOfBothBackends();
    void dbtoolCreatesTheDemoDatabase();
    void accountPasswordsReachTheServerOnlyAsVerifiers();

private:
    // Returns the one shared connection, not a new one: after a second call, a reference kept from
    // the first is signed on as the second account. A test that needs two accounts at the same
    // time has to make its own db::Connection.
    db::Connection &asAccount(const QString &user, const QString &password)
    {
        m_connection.open(QString::fromLatin1(TestDatabase::kAlias), user, password);
        return m_connection;
    }
    // Signs on with the account the terminal works under, so a query in a test also proves that
    // this account has the right to run it. On SQLite, which has no accounts, only the query
    // itself is tested.
    db::Connection &asDatabaseAccount()
    {
        return asAccount(m_db->accounts().databaseAccount, m_db->accounts().databasePassword);
    }

    // Declared before m_connection so that, members being destroyed in reverse order, the
    // connection goes before the database it uses.
    std::unique_ptr<TestDatabase> m_db;
    db::Connection m_connection;
};

// The sign-on joins a user to the house and the group's role, the password changes to the group
// and the enablements (by user, and by house and agent): a demo user missing one of them is lost.
void TestSchema::everyDemoUserCanSignOn()
{
    db::Connection &account = asDatabaseAccount();
    for (const exchange::DemoUser &user : exchange::demoUsers()) {
        // The joins are all inner ones, so a user who lacks any of the joined rows yields no
        // record, and one with a duplicate yields two. tqx_habil_tiex is joined twice: as d for
        // the user within the house, as e for the house with the agent code.
        const db::Recordset rs = account.openRecordset(
            QStringLiteral("SELECT c.tqx_modulo, c.tqx_acceso, b.tmv_nomcor, g.seg_nomgrp, "
                           "d.tqx_titex1, e.tqx_opegar "
                           "FROM seg_usuario a "
                           "JOIN tmv_casas b ON a.seg_codcas = b.tmv_codcas "
                           "JOIN tqx_grupo_rol c ON a.seg_codgrp = c.tqx_codgrp "
                           "JOIN seg_grupo g ON a.seg_codgrp = g.seg_codgrp "
                           "JOIN tqx_habil_tiex d ON a.seg_codusu = d.tqx_codusu AND a.seg_codcas = d.tqx_codcas "
                           "JOIN tqx_habil_tiex e ON a.seg_codcas = e.tqx_codcas AND a.seg_codacb = e.tqx_codacb "
                           "WHERE a.seg_codusu = ?"),
            {user.code});
        QVERIFY2(rs.recordCount() == 1, qPrintable(user.code));
        // The server's check, as the sign-on asks it.
        const auto check = [&](const QString &typed) {
            // The typed text is first derived for this user, and the derived value is what the
            // check receives. Both steps go through the limited account, so it must have the
            // rights that they need.
            return vaduru::checkCurrentPassword(account, user.code, vaduru::deriveForUser(account, user.code, typed))
                .outcome;
        };
        QVERIFY2(check(user.password) == vaduru::PasswordAnswer::Outcome::Accepted, qPrintable(user.code));
        // The right password with one letter added must be refused, otherwise a check that accepts
        // anything would pass the line above.
        QVERIFY2(check(user.password + u'x') == vaduru::PasswordAnswer::Outcome::Refused, qPrintable(user.code));
        QVERIFY(QStringList({QStringLiteral("O"), QStringLiteral("M"), QStringLiteral("A")})
                    .contains(rs.text(QStringLiteral("tqx_modulo"))));
        QVERIFY(QStringList({QStringLiteral("C"), QStringLiteral("R"), QStringLiteral("O")})
                    .contains(rs.text(QStringLiteral("tqx_acceso"))));
    }
    // The query in the loop does not look at seg_estado, so the state is tested here: the count is
    // 1 only if OPER03 exists and is in state 'I'.
    const QVariant active =
        account.scalar(QStringLiteral("SELECT COUNT(*) FROM seg_usuario WHERE seg_estado = 'I' AND seg_codusu = ?"),
                       {QStringLiteral("OPER03")});
    QCOMPARE(active.toInt(), 1);
}

void TestSchema::demoPasswordsFallDueInTheFuture()
{
    // Every account but the two that show the password change at sign-on.
    const db::Recordset rs =
        m_db->query(QStringLiteral("SELECT seg_codusu, seg_feccam, seg_vigclv, seg_camclv FROM seg_usuario "
                                   "WHERE seg_codusu NOT IN ('OPER04', 'OPER05')"));
    // Without this an empty result would pass, since the loop below would compare nothing. The 2
    // stands for the accounts the query leaves out.
    QVERIFY(rs.recordCount() >= exchange::demoUsers().size() - 2);
    for (db::Recordset row = rs; !row.eof(); row.moveNext()) {
        // The due date is today plus the user's own days of validity: with 30 days, a database
        // made on 1 March must say 31 March.
        QCOMPARE(row.date(QStringLiteral("seg_feccam")),
                 QDate::currentDate().addDays(row.integer(QStringLiteral("seg_vigclv"))));
        QCOMPARE(row.text(QStringLiteral("seg_camclv")), QStringLiteral("N"));
    }
}

// The sign-on sends these two to the forced password change: one must change it, the other's
// fell due before the server's day.
void TestSchema::demoHasAccountsForThePasswordChange()
{
    const db::Recordset rs =
        m_db->query(QStringLiteral("SELECT seg_codusu, seg_feccam, seg_camclv FROM seg_usuario "
                                   "WHERE seg_codusu IN ('OPER04', 'OPER05') ORDER BY seg_codusu"));
    // The checks below go by position and rely on the ORDER BY: OPER04 is the first row, OPER05
    // the second.
    QCOMPARE(rs.recordCount(), 2);
    db::Recordset row = rs;
    // OPER04 shows the flag at work by itself: it is 'S' while the due date is still ahead.
    QCOMPARE(row.text(QStringLiteral("seg_camclv")), QStringLiteral("S"));
    QVERIFY(row.date(QStringLiteral("seg_feccam")) > QDate::currentDate());
    row.moveNext();
    // OPER05 is the opposite case: the flag is 'N' and only the due date, yesterday, calls for the
    // change. Keeping the two causes apart lets each be tried alone.
    QCOMPARE(row.text(QStringLiteral("seg_camclv")), QStringLiteral("N"));
    QCOMPARE(row.date(QStringLiteral("seg_feccam")), QDate::currentDate().addDays(-1));
}

// The start-up reads the first server row and refuses a terminal whose version is not the active one.
void TestSchema::serverRowAndActiveVersion()
{
    db::Connection &account = asDatabaseAccount();
    const db::Recordset server = account.openRecordset(
        QStringLiteral("SELECT tqx_numeip,tqx_puerto,tqx_tiempo,tqx_port_0,tqx_port_1,tqx_port_2 FROM tqx_ip_server"));
    // The query has no ORDER BY, so "the first row" is certain only while the table holds exactly
    // one.
    QCOMPARE(server.recordCount(), 1);
    QCOMPARE(server.text(QStringLiteral("tqx_numeip")), QStringLiteral("127.0.0.1"));
    const QList<qint64> numbers = {
        server.integer(QStringLiteral("tqx_puerto")), server.integer(QStringLiteral("tqx_tiempo")),
        server.integer(QStringLiteral("tqx_port_0")), server.integer(QStringLiteral("tqx_port_1")),
        server.integer(QStringLiteral("tqx_port_2"))};
    // The values stand in the order of the list above: tqx_puerto, tqx_tiempo, then the three
    // tqx_port columns. The port check below picks its entries by these positions.
    QCOMPARE(numbers, (QList<qint64>{25125, 1000, 25120, 25121, 25122}));
    // Below the ephemeral ports, which any outgoing connection may take while the demo is down and
    // keep for a minute after it closes: the simulator could not listen on them again meanwhile.
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    // The file exists only on Linux. Elsewhere the open fails and the range is not checked.
    if (range.open(QIODevice::ReadOnly)) {
        // The file holds two numbers parted by white space, which simplified() turns into one
        // blank. With "32768 60999" the bounds are 32768 and 60999, and 25125 passes because it
        // lies below the first.
        const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
        // Entry 1 is tqx_tiempo, which is no port, so it is left out.
        for (const qint64 port : {numbers[0], numbers[2], numbers[3], numbers[4]})
            QVERIFY2(port < bounds.value(0).toLongLong() || port > bounds.value(1).toLongLong(),
                     qPrintable(QStringLiteral("%1 is an ephemeral port").arg(port)));
    }

    const db::Recordset version = account.openRecordset(
        QStringLiteral("SELECT tqx_versio FROM tqx_version WHERE tqx_aplica='OPE' AND tqx_estado='A'"));
    // A second row in state 'A' for 'OPE' would leave it open which version the terminal is
    // measured against, so the count is checked before the value. That value must equal the
    // version this test was built with.
    QCOMPARE(version.recordCount(), 1);
    QCOMPARE(version.text(QStringLiteral("tqx_versio")), QStringLiteral(DUD2_PROJECT_VERSION));
}

// The view holds the sessions of the server's day (the pinned clock included) in the column
// order of the session query, with the server's time of day.
void TestSchema::sessionsViewFollowsTheServerDay()
{
    // The demo's sessions count their minutes from the instant they were made: seen at that instant.
    m_db->pinServerClock(
        m_db->query(QStringLiteral("SELECT MIN(tqx_fectra) AS made FROM tqx_sesion")).dateTime(QStringLiteral("made")));
    db::Connection &account = asDatabaseAccount();
    // The placeholder takes the comparison operator, which cannot be bound as a parameter: "<>"
    // asks for the securities sessions and "=" for the repo ones.
    const QString sql =
        QStringLiteral("SELECT * FROM vqx_sesiones WHERE tqx_parmer %1 'R' ORDER BY tqx_parmer, tqx_numses");
    const db::Recordset securities = account.openRecordset(sql.arg(QStringLiteral("<>")));
    QCOMPARE(securities.recordCount(), 2);
    // The values below are read by position, so the column order is part of what the view
    // promises. The names are lowered first because PostgreSQL folds an unquoted horaServidor to
    // lower case, while SQLite keeps it as written.
    QCOMPARE(
        securities.fieldNames().join(u',').toLower(),
        QStringLiteral(
            "tqx_parmer,tqx_estado,tqx_numses,tqx_parase,tqx_horini,tqx_tietra,horaservidor,tqx_tiedet,tqx_fecses"));
    // Column 6 is left out because it is the server's time of day, of which only the form is
    // checked below. The counts are turned into int so that the comparison does not hang on the
    // integer type a backend returns.
    const QVariantList primary = {securities.value(0),         securities.value(1), securities.value(2).toInt(),
                                  securities.value(3).toInt(), securities.value(4), securities.value(5).toInt(),
                                  securities.value(7).toInt()};
    // The 45 minutes are those written in the row: the clock is pinned at the earliest tqx_fectra,
    // so no minute has been added yet.
    QCOMPARE(primary,
             (QVariantList{QStringLiteral("P"), QStringLiteral("A"), 1, 240, QStringLiteral("09:30:00"), 45, 0}));
    QVERIFY(QTime::fromString(securities.text(QStringLiteral("horaServidor")), QStringLiteral("HH:mm:ss")).isValid());
    QCOMPARE(securities.date(QStringLiteral("tqx_fecses")), QDate::currentDate());
    QCOMPARE(account.openRecordset(sql.arg(QStringLiteral("="))).recordCount(), 1);

    // The demo's sessions carry the current date, as checked above, so on this pinned day the view
    // must drop them all and show only the row inserted here.
    const QDate day(2027, 3, 1);
    // The account signed on before this call and is not opened again, yet its next query must see
    // the new time: the pinned clock has to reach connections that are already open.
    m_db->pinServerClock(QDateTime(day, QTime(14, 5, 9)));
    m_db->exec(QStringLiteral(
                   "INSERT INTO tqx_sesion (tqx_fecses, tqx_parmer, tqx_numses, tqx_estado, tqx_parase, tqx_horini, "
                   "tqx_tietra, tqx_tiedet) VALUES (?, 'R', 2, 'D', 90, '13:00:00', 65, 10)"),
               {day});
    const db::Recordset pinned = account.openRecordset(QStringLiteral("SELECT * FROM vqx_sesiones"));
    QCOMPARE(pinned.recordCount(), 1);
    QCOMPARE(pinned.integer(QStringLiteral("tqx_numses")), 2);
    QCOMPARE(pinned.text(QStringLiteral("tqx_estado")), QStringLiteral("D"));
    QCOMPARE(pinned.text(QStringLiteral("horaServidor")), QStringLiteral("14:05:09"));
    QCOMPARE(pinned.date(QStringLiteral("tqx_fecses")), day);

    // The clock functions must follow the pin just as the view does. Neither PostgreSQL nor SQLite
    // has a built-in dual table, so the schema itself has to provide it for this query.
    const db::Recordset clock =
        account.openRecordset(QStringLiteral("SELECT fqx_hoy() AS fecha, fqx_hora() AS hora FROM dual"));
    QCOMPARE(clock.date(QStringLiteral("fecha")), day);
    QCOMPARE(clock.text(QStringLiteral("hora")), QStringLiteral("14:05:09"));
}

void TestSchema::elapsedMinutesRunOnTheServerClock_data()
{
    // clang-format off
    QTest::addColumn<QString>("state");
    // The columns that may be NULL are QVariant, so that a row can say "no value" with an empty
    // QVariant. A plain int could not tell that from 0.
    QTest::addColumn<QVariant>("counted");  // tqx_tietra
    QTest::addColumn<QVariant>("countedAt"); // tqx_fectra, on the day 2027-03-01
    QTest::addColumn<QTime>("clock");
    QTest::addColumn<QVariant>("elapsed");
    // Both times lie in the minute 10:00, so nothing is added although 29 seconds have passed.
    QTest::newRow("in process, the same minute") << "A" << QVariant(45) << QVariant(QTime(10, 0, 30)) << QTime(10, 0, 59) << QVariant(45);
    // Only 30 seconds pass, but the clock enters the minute 10:01, so one is added: 45 + 1 = 46.
    // Whole minutes of the clock are compared, not the seconds between the instants.
    QTest::newRow("in process, the next whole minute") << "A" << QVariant(45) << QVariant(QTime(10, 0, 30)) << QTime(10, 1, 0) << QVariant(46);
    // From 10:00 to 11:00 is 60 whole minutes, so 45 + 60 = 105.
    QTest::newRow("in process, an hour on") << "A" << QVariant(45) << QVariant(QTime(10, 0, 30)) << QTime(11, 0, 30) << QVariant(105);
    // The same times as the row above in state 'D': the answer stays 45, so it is the state that
    // decides whether the count runs on.
    QTest::newRow("stopped keeps its minutes") << "D" << QVariant(45) << QVariant(QTime(10, 0, 30)) << QTime(11, 0, 30) << QVariant(45);
    QTest::newRow("no instant: the minutes as written") << "A" << QVariant(45) << QVariant() << QTime(11, 0, 30) << QVariant(45);
    // A missing count must stay NULL. Taken as 0, it would come out as 60 here.
    QTest::newRow("no minutes stay none") << "A" << QVariant() << QVariant(QTime(10, 0, 30)) << QTime(11, 0, 30) << QVariant();
    // clang-format on
}

// A session in process counts on from the minutes written at an instant, one more at each whole
// minute of the server's clock, as the terminal's minute tick does: a reload never goes back.
void TestSchema::elapsedMinutesRunOnTheServerClock()
{
    QFETCH(QString, state);
    QFETCH(QVariant, counted);
    QFETCH(QVariant, countedAt);
    QFETCH(QTime, clock);
    QFETCH(QVariant, elapsed);
    const QDate day(2027, 3, 1);
    m_db->pinServerClock(QDateTime(day, clock));
    // The start of 09:15 agrees with 45 minutes counted at 10:00. A missing instant has to be
    // passed as an empty QVariant: QDateTime turns a valid date with an invalid time into
    // midnight, so the row would get an instant that it is meant to lack, and the count would run
    // on from 00:00.
    m_db->exec(QStringLiteral(
                   "INSERT INTO tqx_sesion (tqx_fecses, tqx_parmer, tqx_numses, tqx_estado, tqx_parase, tqx_horini, "
                   "tqx_tietra, tqx_tiedet, tqx_fectra) VALUES (?, 'P', 1, ?, 240, '09:15:00', ?, 0, ?)"),
               {day, state, counted, countedAt.isNull() ? QVariant() : QVariant(QDateTime(day, countedAt.toTime()))});
    const db::Recordset row =
        asDatabaseAccount().openRecordset(QStringLiteral("SELECT tqx_tietra FROM vqx_sesiones WHERE tqx_parmer = 'P'"));
    QCOMPARE(row.recordCount(), 1);
    // NULL is compared on its own first, so that a NULL read as 0, or a 0 in place of NULL, cannot
    // slip through the comparison of numbers.
    QCOMPARE(row.isNull(QStringLiteral("tqx_tietra")), elapsed.isNull());
    if (!elapsed.isNull())
        QCOMPARE(row.integer(QStringLiteral("tqx_tietra")), elapsed.toLongLong());
}

void TestSchema::parametersOfEachFamily_data()
{
    // clang-format off
    QTest::addColumn<QString>("filter");
    // The filter is the tail of a WHERE clause, operator included, and is put into the SQL as
    // text; the code is bound as a parameter. The last column is the number of parameters in the
    // whole family, so it is the same for rows with the same filter and changes when the demo data
    // gains or loses one.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariant>("number1");
    QTest::addColumn<QVariant>("number2");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::newRow("repo term range") << QStringLiteral("= 'R'") << QStringLiteral("RA") << QVariant(1) << QVariant(359) << QString() << 7;
    QTest::newRow("repo partition minimum") << QStringLiteral("= 'R'") << QStringLiteral("PR") << QVariant(10000) << QVariant() << QString() << 7;
    QTest::newRow("primary crosses") << QStringLiteral("<> 'R'") << QStringLiteral("PC") << QVariant() << QVariant() << QStringLiteral("S") << 20;
    QTest::newRow("secondary term range") << QStringLiteral("<> 'R'") << QStringLiteral("T2") << QVariant(0) << QVariant(3) << QString() << 20;
    // clang-format on
}

// The loader's queries find every code of the family once; a parameter out of force is not seen.
void TestSchema::parametersOfEachFamily()
{
    QFETCH(QString, filter);
    QFETCH(QString, code);
    QFETCH(QVariant, number1);
    QFETCH(QVariant, number2);
    QFETCH(QString, text);
    QFETCH(int, rows);
    const db::Recordset all = asDatabaseAccount().openRecordset(
        QStringLiteral("SELECT tqx_tippar,tqx_parnu1,tqx_parnu2,tqx_parca1 FROM vqx_parametros WHERE tqx_parmer %1")
            .arg(filter));
    // The total is what catches a parameter out of force that shows up in the view, since the
    // query for one code below would not notice it.
    QCOMPARE(all.recordCount(), rows);
    // Uses the shared connection directly: asDatabaseAccount() in the statement before has just
    // signed it on.
    const db::Recordset rs = m_connection.openRecordset(
        QStringLiteral("SELECT * FROM vqx_parametros WHERE tqx_parmer %1 AND tqx_tippar = ?").arg(filter), {code});
    QCOMPARE(rs.recordCount(), 1);
    // An empty QVariant gives 0 as a double, so for "PR", which has no second number, the
    // comparison of values alone would not tell NULL from a stored 0.
    QCOMPARE(rs.value(QStringLiteral("tqx_parnu1")).isNull(), number1.isNull());
    QCOMPARE(rs.value(QStringLiteral("tqx_parnu2")).isNull(), number2.isNull());
    QCOMPARE(rs.number(QStringLiteral("tqx_parnu1")), number1.toDouble());
    QCOMPARE(rs.number(QStringLiteral("tqx_parnu2")), number2.toDouble());
    QCOMPARE(rs.text(QStringLiteral("tqx_parca1")), text);
    // An empty expected text stands for NULL in the database, so an empty string stored there
    // fails.
    QCOMPARE(rs.value(QStringLiteral("tqx_parca1")).isNull(), text.isEmpty());
}

void TestSchema::coloursOfEachFamily_data()
{
    // clang-format off
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("colour");
    QTest::newRow("repo background") << QStringLiteral("in ('R','T')") << QStringLiteral("B1") << QStringLiteral("HD2CCC4");
    // Market 'T' passes both filters, "in ('R','T')" and "<> 'R'", so one row there can serve both
    // families.
    QTest::newRow("repo shares the common message colour") << QStringLiteral("in ('R','T')") << QStringLiteral("FM") << QStringLiteral("HC0");
    QTest::newRow("securities system colour") << QStringLiteral("<> 'R'") << QStringLiteral("R1") << QStringLiteral("H80000005");
    QTest::newRow("securities shares the common message colour") << QStringLiteral("<> 'R'") << QStringLiteral("FM") << QStringLiteral("HC0");
    // clang-format on
}

// Each family's colour query gives one colour per code, in the "H" hexadecimal form.
void TestSchema::coloursOfEachFamily()
{
    QFETCH(QString, filter);
    QFETCH(QString, code);
    QFETCH(QString, colour);
    const db::Recordset rs = asDatabaseAccount().openRecordset(
        QStringLiteral("SELECT tqx_tippar,tqx_vb_rgb FROM tqx_para_color WHERE tqx_parmer %1").arg(filter));
    QStringList codes;
    QString found;
    for (db::Recordset row = rs; !row.eof(); row.moveNext()) {
        codes << row.text(QStringLiteral("tqx_tippar"));
        // One to eight upper-case digits must follow the H, so "HC0" and "H80000005" both pass,
        // while lower-case digits or a bare "H" do not.
        QVERIFY(
            row.text(QStringLiteral("tqx_vb_rgb")).contains(QRegularExpression(QStringLiteral("^H[0-9A-F]{1,8}$"))));
        if (codes.last() == code)
            found = row.text(QStringLiteral("tqx_vb_rgb"));
    }
    // If the query returned nothing, found is still empty and the comparison fails, so an empty
    // table does not pass.
    QCOMPARE(found, colour);
    // A set drops repeats, so the sizes differ as soon as one code comes twice, for instance once
    // under 'R' and once under 'T'.
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
}

void TestSchema::holidays_data()
{
    // clang-format off
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("holiday");
    QTest::newRow("new year 2026") << QDate(2026, 1, 1) << true;
    QTest::newRow("good friday 2026") << QDate(2026, 4, 3) << true;
    // 25 December 2027 is a Saturday, and the table is expected to hold the Friday before it.
    QTest::newRow("christmas 2027") << QDate(2027, 12, 24) << true;
    QTest::newRow("working day") << QDate(2026, 12, 15) << false;
    // The year is part of the lookup: 1 January is found for 2026 but must not be for 2025.
    QTest::newRow("new year of another year") << QDate(2025, 1, 1) << false;
    // clang-format on
}

void TestSchema::holidays()
{
    QFETCH(QDate, date);
    QFETCH(bool, holiday);
    const db::Recordset rs =
        asDatabaseAccount().openRecordset(QStringLiteral("SELECT tmv_fecdia,tmv_fecmes,tmv_fecano FROM tmv_d_feriados "
                                                         "WHERE tmv_fecdia=? AND tmv_fecmes=? AND tmv_fecano=?"),
                                          {date.day(), date.month(), date.year()});
    // Exactly one row counts as a holiday, so a date entered twice fails the rows that expect
    // true.
    QCOMPARE(rs.recordCount() == 1, holiday);
}

// The password change trims the history row by row: each row needs its own number, given by the
// database to an insert from the user's row (which names no number). Only the owner's functions
// write the history, so the owner tries it here.
void TestSchema::historyRowsAreNumberedByTheDatabase()
{
    db::Connection &account = m_db->owner();
    const QString copy =
        QStringLiteral("INSERT INTO seg_histoclave (seg_codusu, seg_feccam, seg_clvhash) "
                       "SELECT seg_codusu, fqx_ahora(), seg_clvhash FROM seg_usuario WHERE seg_codusu = ?");
    // The same copy is run twice on purpose: the two rows have the same user and hash, so the
    // number is what must tell them apart.
    account.execute(copy, {QStringLiteral("OPER01")});
    account.execute(copy, {QStringLiteral("OPER01")});
    const db::Recordset rows = account.openRecordset(
        QStringLiteral("SELECT seg_idhist, seg_clvhash FROM seg_histoclave WHERE seg_codusu = ? ORDER BY seg_idhist"),
        {QStringLiteral("OPER01")});
    QCOMPARE(rows.recordCount(), 2);
    QVERIFY(!rows.value(QStringLiteral("seg_clvhash")).isNull());
    const qint64 first = rows.integer(QStringLiteral("seg_idhist"));
    // One row removed proves the numbering: with equal numbers the statement would remove two, and
    // with NULL in place of a number it would remove none.
    QCOMPARE(account.execute(QStringLiteral("DELETE FROM seg_histoclave WHERE seg_codusu = ? AND seg_idhist = ?"),
                             {QStringLiteral("OPER01"), first}),
             1);
    // Counts the whole table, not just OPER01's rows, so it also holds that the demo data brings
    // no history of its own.
    QCOMPARE(account.scalar(QStringLiteral("SELECT COUNT(*) FROM seg_histoclave")).toInt(), 1);
}

void TestSchema::databaseAccountWritesOnlyWhereTheTerminalWrites()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("SQLite has no accounts");
    db::Connection &account = asDatabaseAccount();
    // The one write that must succeed. The "?" among the values is bound as data for tqx_tipmer
    // and is not a placeholder.
    account.execute(
        QStringLiteral(
            "INSERT INTO tqx_log_cliente (tqx_tiplog, tqx_feclog, tqx_orilog, tqx_idsuce, tqx_modulo, tqx_acceso, "
            "tqx_suceso, tqx_codusu, tqx_numipe, tqx_codcas, tqx_tipmer, tqx_numses) "
            "VALUES (?, CURRENT_TIMESTAMP, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("1"), QStringLiteral("KAV - Login"), 0, QStringLiteral("O"), QStringLiteral("C"),
         QStringLiteral("Ingreso al sistema"), QStringLiteral("OPER01"), QStringLiteral("10.0.0.7"),
         QStringLiteral("01"), QStringLiteral("?"), 1});
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_log_cliente")).toInt(), 1);

    // The log may only be added to: the insert above is accepted, while changing or deleting its
    // rows is refused. PostgreSQL checks rights before it looks for rows, so the DELETE on the
    // empty seg_histoclave must fail as well.
    const QStringList refused = {
        QStringLiteral("SELECT * FROM seg_clavedbu"),
        QStringLiteral("SELECT * FROM sim_terminales"),
        QStringLiteral("UPDATE seg_usuario SET seg_estado = 'A' WHERE seg_codusu = 'OPER03'"),
        QStringLiteral("UPDATE seg_usuario SET seg_camclv = 'N' WHERE seg_codusu = 'OPER01'"),
        QStringLiteral("DELETE FROM seg_histoclave"),
        QStringLiteral("UPDATE tqx_log_cliente SET tqx_suceso = 'x'"),
        QStringLiteral("DELETE FROM tqx_log_cliente"),
        QStringLiteral("INSERT INTO tqx_version (tqx_aplica, tqx_versio, tqx_estado) VALUES ('OPE', '9.9.9', 'A')"),
        QStringLiteral("UPDATE tqx_sesion SET tqx_estado = 'C'"),
        QStringLiteral("DELETE FROM tqx_para_color"),
    };
    // No transaction is opened around the loop. Inside one, PostgreSQL would reject whatever
    // follows the first failure, and the later statements would prove nothing about rights.
    for (const QString &sql : refused)
        QVERIFY_THROWS_EXCEPTION(db::DbError, account.execute(sql));
}

void TestSchema::bootstrapAccountReadsOnlyThePassword()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("SQLite has no accounts");
    db::Connection &bootstrap = asAccount(m_db->accounts().bootstrapUser, m_db->accounts().bootstrapPassword);
    QCOMPARE(bootstrap.openRecordset(QStringLiteral("SELECT seg_fecdbu FROM seg_clavedbu")).recordCount(), 1);
    for (const QString &table :
         {QStringLiteral("seg_usuario"), QStringLiteral("vqx_sesiones"), QStringLiteral("tqx_ip_server")})
        QVERIFY_THROWS_EXCEPTION(db::DbError, bootstrap.openRecordset(QStringLiteral("SELECT * FROM %1").arg(table)));
    // Even the log, which the database account may add to, is closed to this account.
    QVERIFY_THROWS_EXCEPTION(db::DbError,
                             bootstrap.execute(QStringLiteral("INSERT INTO tqx_log_cliente (tqx_tiplog, tqx_feclog) "
                                                              "VALUES ('1', CURRENT_TIMESTAMP)")));
}

// The functions the terminal's account may call on the server are the ones the embedded database
// has twins of, by name and number of arguments, and the server-only helpers listed below; a
// function that runs with its owner's rights fixes its search path, so that no
// object of the caller's can stand in for one of the owner's.
void TestSchema::databaseAccountCallsTheFunctionsOfBothBackends()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("SQLite has no accounts: every twin is the terminal's own");
    QStringList twins;
    // Name and number of arguments together make the key, such as "fqx_hoy/0", so two functions of
    // one name with different arguments are told apart. Names without the fqx_ prefix are left out
    // here and in the server's list below, so that the two can be compared.
    for (const db::SqliteFunctions::Signature &function : db::SqliteFunctions::signatures()) {
        if (function.name.startsWith(QLatin1String("fqx_")))
            twins << QStringLiteral("%1/%2").arg(function.name).arg(function.argumentCount);
    }
    // The server-only helpers, which the terminal names nowhere: the row policies and triggers
    // call them with the caller's rights (the session's user, house and staff, the previous
    // offers' locks), and so do the functions above that run with it (the board's, the business
    // days', the password checks' readers of a record, which read no stored hash themselves).
    const QStringList serverOwn = {
        // clang-format off
        "fqx_casa_escritura/0", "fqx_casa_sesion/0", "fqx_personal_sesion/0", "fqx_usuario_sesion/0",
        "fqx_hash_secreto/1",
        "fqx_oferta_previa_del_usuario/0", "fqx_rehusar_oferta_previa/1", "fqx_solo_eliminada/3",
        "fqx_valores_oferta_previa/1", "fqx_valores_validos/1", "fqx_marca_numerador/0", "fqx_numorp_asignado/2",
        "fqx_calcula_tablero/2", "fqx_tablero_orden/0", "fqx_tablero_vacia/0",
        "fqx_dias_habiles_desde/3", "fqx_es_dia_habil/1",
        "fqx_parametros_hash/1", "fqx_resumen_derivado/1", "fqx_mismo_hash/2", "fqx_clave_usada/3",
        "fqx_parametros_nueva/1", "fqx_rondas_clave/0",
        // clang-format on
    };
    // has_function_privilege accepts a role by name or by oid, and the cast settles which one the
    // parameter is. It also counts rights granted to PUBLIC, which PostgreSQL gives on new
    // functions by default, so a new function is seen as callable until that right is revoked.
    // proconfig is NULL for a function without settings, hence the COALESCE.
    db::Recordset functions =
        m_db->query(QStringLiteral("SELECT p.proname AS name, p.pronargs AS arguments, p.prosecdef AS definer, "
                                   "COALESCE(array_to_string(p.proconfig, ' '), '') AS settings, "
                                   "has_function_privilege(CAST(? AS name), p.oid, 'EXECUTE') AS callable "
                                   "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                   "WHERE n.nspname = 'public' ORDER BY p.proname, p.pronargs"),
                    {m_db->accounts().databaseAccount});
    QStringList callable;
    QStringList unfixed;
    for (; !functions.eof(); functions.moveNext()) {
        const QString name = functions.text(QStringLiteral("name"));
        const QString signature = QStringLiteral("%1/%2").arg(name).arg(functions.integer(QStringLiteral("arguments")));
        // This applies to each function in the public schema, whatever its name or caller, whereas
        // the comparison with the twins takes only the fqx_ ones.
        if (functions.value(QStringLiteral("definer")).toBool() &&
            !functions.text(QStringLiteral("settings")).contains(QLatin1String("search_path=")))
            unfixed << signature;
        if (name.startsWith(QLatin1String("fqx_")) && functions.value(QStringLiteral("callable")).toBool())
            callable << signature;
    }
    QVERIFY2(unfixed.isEmpty(), qPrintable(unfixed.join(u' ')));
    // The lists are compared in both directions. A function the account may call but that is not
    // expected lands in withoutTwin; one expected but not callable lands in unreachable. If the
    // catalogue query returned nothing, all the expected names would be unreachable, so an empty
    // answer fails too. A new fqx_ function therefore needs an SQLite twin, a place in serverOwn,
    // or its right to execute revoked.
    const QStringList expected = twins + serverOwn;
    QStringList withoutTwin;
    for (const QString &signature : callable) {
        if (!expected.contains(signature))
            withoutTwin << signature;
    }
    QStringList unreachable;
    for (const QString &signature : expected) {
        if (!callable.contains(signature))
            unreachable << signature;
    }
    QVERIFY2(withoutTwin.isEmpty(), qPrintable(QStringLiteral("callable without a twin: ") + withoutTwin.join(u' ')));
    QVERIFY2(unreachable.isEmpty(), qPrintable(QStringLiteral("twin not callable: ") + unreachable.join(u' ')));
}

// What scripts/demo does: a settings file, then a database with the demo data from it.
void TestSchema::dbtoolCreatesTheDemoDatabase()
{
    // The settings and the book file live in this folder, which is deleted when the function
    // returns.
    QTemporaryDir folder;
    const QString settingsFile = folder.filePath(QStringLiteral("dud2.ini"));
    const bool postgres = TestDatabase::backend() == config::Backend::Postgres;
    // The process number keeps runs that share one server from using each other's database and
    // roles.
    const QString database = QStringLiteral("dud2_tool_%1").arg(QCoreApplication::applicationPid());
    QStringList settingsArgs = {QStringLiteral("settings"), QStringLiteral("--file"), settingsFile,
                                QStringLiteral("--program-folder"), QStringLiteral(".")};
    if (postgres)
        settingsArgs << QStringLiteral("--postgres")
                     << QStringLiteral("%1:%2/%3")
                            .arg(qEnvironmentVariable("DUD2_TEST_PG_HOST", QStringLiteral("127.0.0.1")),
                                 qEnvironmentVariable("DUD2_TEST_PG_PORT", QStringLiteral("5432")), database);
    else
        settingsArgs << QStringLiteral("--sqlite") << QStringLiteral("demo.db");

    // Returns an empty string on success and the tool's error output otherwise, so that a failed
    // QCOMPARE prints the reason. A run that takes over two minutes is reported as not finished.
    auto run = [](const QStringList &args) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The administrator's password goes to the tool through its environment, so the argument
        // list holds only the user name.
        environment.insert(QStringLiteral("DUD2_ADMIN_PASSWORD"), qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(DUD2_DBTOOL), args);
        if (!tool.waitForFinished(120000))
            return QStringLiteral("did not finish");
        return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0
                   ? QString()
                   : QString::fromUtf8(tool.readAllStandardError());
    };
    QCOMPARE(run(settingsArgs), QString());
    // The simulator's book has a file of its own; the roles are named from the database, so that
    // they are the test's own.
    const QString bookFile = folder.filePath(QStringLiteral("exchange-book.ini"));
    QCOMPARE(
        run({QStringLiteral("book"), QStringLiteral("--settings"), settingsFile, QStringLiteral("--file"), bookFile}),
        QString());
    const QString bookRole = database + QStringLiteral("_book");
    // Reads both files written by the two runs before it, so the three must keep this order.
    const QStringList create = {QStringLiteral("create"),
                                QStringLiteral("--settings"),
                                settingsFile,
                                QStringLiteral("--book"),
                                bookFile,
                                QStringLiteral("--demo"),
                                QStringLiteral("--admin-user"),
                                qEnvironmentVariable("DUD2_TEST_PG_USER", QStringLiteral("postgres"))};
    QCOMPARE(run(create), QString());
    QVERIFY(!run(create).isEmpty()); // an existing database is not made anew without --replace

    // The test process takes over the settings that the tool wrote, so from here on kAlias leads
    // to the tool's database and not to the one made in init().
    config::InstallationSettings settings = config::InstallationSettings::fromFile(settingsFile);
    config::InstallationSettings::setCurrent(settings);
    // Kept outside the block so that it is compared after the database is dropped: a failed
    // QCOMPARE returns at once, and comparing earlier would leave the database behind on the
    // server.
    int users = 0;
    {
        db::Connection owner;
        owner.open(QString::fromLatin1(TestDatabase::kAlias),
                   qEnvironmentVariable("DUD2_TEST_PG_USER", QStringLiteral("postgres")),
                   qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"));
        users = owner.scalar(QStringLiteral("SELECT COUNT(*) FROM seg_usuario WHERE seg_clvhash IS NOT NULL")).toInt();
        if (postgres) {
            db::Connection bootstrap;
            // The user and password come from the file the tool wrote, so this sign-on also shows
            // that the file and the role on the server agree.
            bootstrap.open(QString::fromLatin1(TestDatabase::kAlias), settings.bootstrapUser,
                           settings.bootstrapPassword);
            QCOMPARE(bootstrap.openRecordset(QStringLiteral("SELECT seg_fecdbu FROM seg_clavedbu")).recordCount(), 1);
            bootstrap.close();
            // The simulator's book reads who may act, but never a password hash.
            const exchange::BookAccount book = exchange::bookAccountFrom(bookFile);
            QCOMPARE(book.account, bookRole);
            db::Connection books;
            books.open(QString::fromLatin1(TestDatabase::kAlias), book.account, book.password);
            // The rights on seg_usuario differ by column: counting the rows must work for this
            // account, while reading seg_clvhash from the same table must fail.
            QCOMPARE(books.scalar(QStringLiteral("SELECT COUNT(*) FROM seg_usuario")).toInt(),
                     exchange::demoUsers().size());
            QVERIFY_THROWS_EXCEPTION(db::DbError, books.scalar(QStringLiteral("SELECT seg_clvhash FROM seg_usuario")));
            books.close();
            // PostgreSQL cannot drop the database a session is connected to. The owner therefore
            // leaves it and signs on again through a second alias, a copy of the same data source
            // that names the "postgres" database.
            owner.close();
            config::DataSource server = settings.dataSource(QString::fromLatin1(TestDatabase::kAlias));
            server.database = QStringLiteral("postgres");
            settings.setDataSource(QStringLiteral("SERVER"), server);
            // The alias was added to the local copy of the settings. It has to be made current
            // before open() can look it up.
            config::InstallationSettings::setCurrent(settings);
            owner.open(QStringLiteral("SERVER"), qEnvironmentVariable("DUD2_TEST_PG_USER", QStringLiteral("postgres")),
                       qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"));
            // A database name cannot be bound as a parameter, so it is put in as a quoted
            // identifier. FORCE ends sessions that are still connected, which would otherwise
            // block the drop.
            owner.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database));
            // Roles belong to the whole server and outlive the database, so they are removed
            // separately. They go second because PostgreSQL refuses to drop a role while rights in
            // a database still refer to it.
            exchange::Accounts roles = exchange::installationAccounts(database);
            roles.bookAccount = bookRole;
            exchange::dropAccounts(owner, roles, database);
        }
    }
    QCOMPARE(users, exchange::demoUsers().size());
}

// The known answer comes first because the checks on the statement look only at its form: a
// wrongly computed verifier would pass them and show up only as a refused sign-on.
void TestSchema::accountPasswordsReachTheServerOnlyAsVerifiers()
{
    // Known answer, computed apart from this code for "pencil" with the salt of RFC 7677's example.
    QCOMPARE(exchange::scramSha256Verifier(QStringLiteral("pencil"),
                                           QByteArray::fromBase64(QByteArrayLiteral("W22ZaJ0SNY7soEsUEjb6gQ=="))),
             QStringLiteral("SCRAM-SHA-256$4096:W22ZaJ0SNY7soEsUEjb6gQ==$WG5d8oPm3OtcPnkdi4Uo7BkeZkBFzpcXkuLmtbsT4qY=:"
                            "wfPLwcE6nTWhTAmQ7tl2KeoiWGPlZqQxSrmfPwDl2dU="));
    // The quote mark would end an SQL string early if the password were put into the statement as
    // it stands.
    const QString password = QStringLiteral("Qx7-it's");
    const QString statement = exchange::rolePasswordStatement(QStringLiteral("cuenta"), password);
    QVERIFY2(!statement.contains(QStringLiteral("Qx7")), qPrintable(statement));
    // The verifier must follow the opening quote directly, with 4096 as its number of iterations.
    // The server then stores it as it is and never receives the password itself.
    QVERIFY(statement.startsWith(QStringLiteral("ALTER ROLE \"cuenta\" LOGIN PASSWORD 'SCRAM-SHA-256$4096:")));
    QVERIFY(statement != exchange::rolePasswordStatement(QStringLiteral("cuenta"), password)); // a fresh salt
    // Text the server would prepare differently is refused, not stored as a verifier that never matches.
    QVERIFY_THROWS_EXCEPTION(db::DbError,
                             exchange::rolePasswordStatement(QStringLiteral("cuenta"), QStringLiteral("contraseña")));
    // The accounts this suite signs on with were made this way (on PostgreSQL, real roles).
    QVERIFY(asAccount(m_db->accounts().bootstrapUser, m_db->accounts().bootstrapPassword).isOpen());
}

// The tests need no windows but do start processes, so a main with a plain QCoreApplication is
// enough. The class is declared in a .cpp file, so the code moc generates for it has to be
// included after the class.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
