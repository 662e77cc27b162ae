#include "platform/db/connection.h"
#include "platform/db/queryrows.h"
#include "platform/db/scrambler.h"
#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using testing::TestDatabase;

class TestDb : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qInfo("backend: %s", qPrintable(TestDatabase::backendName())); }
    void init() { m_db = std::make_unique<TestDatabase>(); }
    void cleanup() { m_db.reset(); }

    void recordsetOutlivesItsConnection();
    void fieldsByNameIgnoreCaseAndByPosition();
    void nullIsNotEmptyText();
    void cursorWalksAndRefusesOutsideTheRows();
    void releasedRowsStayWithTheirOtherHolders();
    void rowsReadAsTheDriverReadsThem_data();
    void rowsReadAsTheDriverReadsThem();
    void boundValuesAreStoredUnchanged();
    void transactionRollsBackUnlessCommitted();
    void unreachableDatabaseIsLostDatabase();
    void accountsAreRealOnPostgres();
    void serverClockCanBePinned();
    void passwordFunctionMatchesItsTwin_data();
    void passwordFunctionMatchesItsTwin();
    void scriptsSplitOutsideQuotesAndBodies();
    void scriptsKeepSqliteTriggerBodiesWhole();

private:
    db::Connection &accountConnection()
    {
        m_connection.open(QString::fromLatin1(TestDatabase::kAlias), m_db->accounts().databaseAccount,
                          m_db->accounts().databasePassword);
        return m_connection;
    }

    std::unique_ptr<TestDatabase> m_db;
    db::Connection m_connection;
};

void TestDb::recordsetOutlivesItsConnection()
{
    m_db->exec(QStringLiteral("CREATE TABLE t_probe (code VARCHAR(10), amount NUMERIC(12,2))"));
    m_db->exec(QStringLiteral("INSERT INTO t_probe VALUES (?, ?)"), {QStringLiteral("A"), 12.5});
    m_db->exec(QStringLiteral("INSERT INTO t_probe VALUES (?, ?)"), {QStringLiteral("B"), 3});
    db::Recordset rs;
    {
        db::Connection connection;
        connection.open(QString::fromLatin1(TestDatabase::kOwnerAlias),
                        qEnvironmentVariable("DUD2_TEST_PG_USER", QStringLiteral("postgres")),
                        qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"));
        rs = connection.openRecordset(QStringLiteral("SELECT code, amount FROM t_probe ORDER BY code"));
    }
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.text(QStringLiteral("code")), QStringLiteral("A"));
    QCOMPARE(rs.number(QStringLiteral("amount")), 12.5);
    rs.moveNext();
    QCOMPARE(rs.text(QStringLiteral("code")), QStringLiteral("B"));
}

void TestDb::fieldsByNameIgnoreCaseAndByPosition()
{
    const db::Recordset rs = m_db->query(QStringLiteral("SELECT 'x' AS Clave, 7 AS tqx_numses FROM dual"));
    QCOMPARE(rs.text(QStringLiteral("CLAVE")), QStringLiteral("x"));
    QCOMPARE(rs.text(QStringLiteral("clave")), QStringLiteral("x"));
    QCOMPARE(rs.integer(QStringLiteral("TQX_NUMSES")), 7);
    QCOMPARE(rs.value(1).toInt(), 7);
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.value(QStringLiteral("nothing")));
}

void TestDb::nullIsNotEmptyText()
{
    m_db->exec(QStringLiteral("CREATE TABLE t_probe (id INTEGER, note VARCHAR(20))"));
    m_db->exec(QStringLiteral("INSERT INTO t_probe VALUES (1, ?)"), {QString()});
    m_db->exec(QStringLiteral("INSERT INTO t_probe VALUES (2, ?)"), {QStringLiteral("")}); // stored as Null
    m_db->exec(QStringLiteral("INSERT INTO t_probe VALUES (3, ?)"), {QStringLiteral(" ")});
    db::Recordset rs = m_db->query(QStringLiteral("SELECT id, note FROM t_probe ORDER BY id"));
    QVERIFY(rs.isNull(QStringLiteral("note")));
    QCOMPARE(rs.text(QStringLiteral("note")), QString());
    rs.moveNext();
    QVERIFY(rs.isNull(QStringLiteral("note")));
    rs.moveNext();
    QVERIFY(!rs.isNull(QStringLiteral("note")));
    QCOMPARE(rs.text(QStringLiteral("note")), QStringLiteral(" "));
}

void TestDb::cursorWalksAndRefusesOutsideTheRows()
{
    db::Recordset rs = m_db->query(QStringLiteral("SELECT dummy FROM dual WHERE dummy = ?"), {QStringLiteral("none")});
    QVERIFY(rs.eof());
    QVERIFY(rs.bof());
    QCOMPARE(rs.recordCount(), 0);
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.value(0));
    db::Recordset closed;
    QVERIFY(!closed.isOpen());
    try {
        closed.eof();
        QFAIL("a closed recordset must refuse");
    } catch (const db::DbError &error) {
        QCOMPARE(error.number(), db::ErrorNumber::ObjectClosed);
    }
}

// Rows let go of on the worker thread are only the releasing holder's: a recordset that shares
// them, or shares single values of them, still reads every one.
void TestDb::releasedRowsStayWithTheirOtherHolders()
{
    QVector<db::Recordset::Row> rows;
    for (int i = 0; i < 30000; ++i)
        rows.append({QStringLiteral("value %1").arg(i), i});
    const db::Recordset shared(QStringList{QStringLiteral("text"), QStringLiteral("number")}, rows);
    QVector<QVariant> values;
    for (int i = 0; i < rows.size(); i += 1000)
        values.append(rows.at(i).at(0));
    QVector<db::Recordset::Row> detached = rows;
    detached.detach();
    for (int round = 0; round < 3; ++round) {
        db::releaseRows(rows);
        db::releaseRows(detached);
    }
    rows.clear();
    db::releaseRows(std::move(detached));
    for (int i = 0; i < shared.recordCount(); ++i) {
        QCOMPARE(shared.row(i).at(0).toString(), QStringLiteral("value %1").arg(i));
        QCOMPARE(shared.row(i).at(1).toInt(), i);
    }
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(values.at(i).toString(), QStringLiteral("value %1").arg(i * 1000));
}

void TestDb::rowsReadAsTheDriverReadsThem_data()
{
    // clang-format off
    QTest::addColumn<QString>("sql");
    // Whole numbers past 32 bits, fractions, text with accents and empty text, Nulls in columns of
    // every type, dates and bytes; the first row and the rows after it, which are read apart.
    QTest::newRow("every kind of value") << QStringLiteral(
        "SELECT id, amount, price, note, day, bytes FROM t_probe ORDER BY id");
    QTest::newRow("computed values") << QStringLiteral("SELECT id * 3000000000, amount / 3, note || '!', "
                                                       "CASE WHEN id = 2 THEN NULL ELSE day END FROM t_probe");
    QTest::newRow("one row") << QStringLiteral("SELECT note FROM t_probe WHERE id = 1");
    QTest::newRow("no rows") << QStringLiteral("SELECT note FROM t_probe WHERE id < 0");
    // A failure in the middle of the rows (an integer overflow at the third) is the driver's own,
    // with the rows before it.
    QTest::newRow("failure at a later row") << QStringLiteral("SELECT id, CASE WHEN id = 3 THEN abs(-9223372036854775805 - id) ELSE id END FROM t_probe");
    // clang-format on
}

void TestDb::rowsReadAsTheDriverReadsThem()
{
    QFETCH(QString, sql);
    const bool postgres = TestDatabase::backend() == config::Backend::Postgres;
    if (postgres && sql.contains(u"abs("))
        QSKIP("the server refuses the overflow before the first row");
    m_db->exec(QStringLiteral("CREATE TABLE t_probe (id INTEGER, amount NUMERIC(14,2), price DOUBLE PRECISION, "
                              "note VARCHAR(40), day DATE, bytes %1)")
                   .arg(postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB")));
    const QString insert = QStringLiteral("INSERT INTO t_probe VALUES (?, ?, ?, ?, ?, ?)");
    m_db->exec(insert,
               {1, 1500.5, 0.1, QString::fromUtf8("Peñalolén"), QDate(2026, 12, 15), QByteArray("\x00\x01", 2)});
    m_db->exec(insert, {2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    m_db->exec(QStringLiteral("INSERT INTO t_probe VALUES (3, 9999999999.99, -2.5, '', NULL, NULL)"));
    m_db->exec(QStringLiteral("INSERT INTO t_probe VALUES (4, 0, 1e300, 'x', '2027-06-30', NULL)"));

    const QSqlDatabase database = QSqlDatabase::database(m_db->owner().connectionName());
    QSqlQuery byDriver(database);
    byDriver.setForwardOnly(true);
    QVERIFY(byDriver.exec(sql));
    const int columns = byDriver.record().count();
    QVector<db::Recordset::Row> expected;
    while (byDriver.next()) {
        db::Recordset::Row row;
        for (int i = 0; i < columns; ++i)
            row.append(byDriver.value(i));
        expected.append(row);
    }
    const QSqlError expectedError = byDriver.lastError();

    QSqlQuery query(database);
    query.setForwardOnly(true);
    QVERIFY(query.exec(sql));
    QSqlError error;
    const QVector<db::Recordset::Row> rows = db::fetchRows(query, &error);
    QCOMPARE(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(rows[r].size(), columns);
        for (int c = 0; c < columns; ++c) {
            const QVariant &value = rows[r][c];
            const QVariant &wanted = expected[r][c];
            QVERIFY2(value.metaType() == wanted.metaType() && value.isNull() == wanted.isNull() && value == wanted,
                     qPrintable(QStringLiteral("row %1, column %2: %3 (%4), wanted %5 (%6)")
                                    .arg(r)
                                    .arg(c)
                                    .arg(value.toString(), QString::fromLatin1(value.typeName()), wanted.toString(),
                                         QString::fromLatin1(wanted.typeName()))));
        }
    }
    QCOMPARE(error.isValid(), expectedError.isValid());
    QCOMPARE(error.type(), expectedError.type());
    QCOMPARE(error.driverText(), expectedError.driverText());
    QCOMPARE(error.databaseText(), expectedError.databaseText());
    QCOMPARE(error.nativeErrorCode(), expectedError.nativeErrorCode());
    if (sql.contains(u"abs("))
        QVERIFY(error.isValid());
}

void TestDb::boundValuesAreStoredUnchanged()
{
    m_db->exec(QStringLiteral("CREATE TABLE t_probe (id INTEGER, note VARCHAR(100), day DATE)"));
    m_db->exec(QStringLiteral("CREATE TABLE t_victim (id INTEGER)"));
    const QString hostile = QStringLiteral("O'Brien\"; DROP TABLE t_victim; -- Ñ");
    db::Connection &connection = accountConnection();
    if (TestDatabase::backend() == config::Backend::Postgres)
        m_db->exec(QStringLiteral("GRANT SELECT, INSERT ON t_probe TO \"%1\"").arg(m_db->accounts().databaseAccount));
    connection.execute(QStringLiteral("INSERT INTO t_probe (id, note, day) VALUES (?, ?, ?)"),
                       {1, hostile, QDate(2026, 2, 28)});
    const db::Recordset rs =
        connection.openRecordset(QStringLiteral("SELECT note, day FROM t_probe WHERE note = ?"), {hostile});
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(QStringLiteral("note")), hostile);
    QCOMPARE(rs.date(QStringLiteral("day")), QDate(2026, 2, 28));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM t_victim")).toInt(), 0); // still there
    const db::Recordset byDate =
        connection.openRecordset(QStringLiteral("SELECT id FROM t_probe WHERE day < ?"), {QDate(2026, 3, 1)});
    QCOMPARE(byDate.recordCount(), 1);
}

void TestDb::transactionRollsBackUnlessCommitted()
{
    m_db->exec(QStringLiteral("CREATE TABLE t_probe (id INTEGER)"));
    {
        db::Transaction work(m_db->owner());
        m_db->exec(QStringLiteral("INSERT INTO t_probe VALUES (1)"));
    }
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM t_probe")).toInt(), 0);
    {
        db::Transaction work(m_db->owner());
        m_db->exec(QStringLiteral("INSERT INTO t_probe VALUES (2)"));
        work.commit();
    }
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM t_probe")).toInt(), 1);
}

void TestDb::unreachableDatabaseIsLostDatabase()
{
    m_db->makeUnreachable();
    db::Connection connection;
    try {
        connection.open(QString::fromLatin1(TestDatabase::kAlias), m_db->accounts().databaseAccount,
                        m_db->accounts().databasePassword);
        QFAIL("the open must fail");
    } catch (const db::DbError &error) {
        QCOMPARE(error.number(), -2147467259);
        QVERIFY(error.isLostDatabase());
    }
    QVERIFY(!connection.isOpen());
    try {
        connection.open(QStringLiteral("NO_SUCH_ALIAS"), QString(), QString());
        QFAIL("an unknown alias must fail");
    } catch (const db::DbError &error) {
        QCOMPARE(error.number(), db::ErrorNumber::LostDatabase);
    }
}

void TestDb::accountsAreRealOnPostgres()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("SQLite has no accounts");
    const QString alias = QString::fromLatin1(TestDatabase::kAlias);
    db::Connection bootstrap;
    bootstrap.open(alias, m_db->accounts().bootstrapUser, m_db->accounts().bootstrapPassword);
    QCOMPARE(bootstrap.openRecordset(QStringLiteral("SELECT seg_fecdbu FROM seg_clavedbu")).recordCount(), 1);
    QVERIFY_THROWS_EXCEPTION(db::DbError, bootstrap.openRecordset(QStringLiteral("SELECT * FROM tqx_reloj")));
    db::Connection &account = accountConnection();
    QVERIFY_THROWS_EXCEPTION(db::DbError, account.openRecordset(QStringLiteral("SELECT * FROM seg_clavedbu")));
    db::Connection refused;
    try {
        refused.open(alias, m_db->accounts().databaseAccount, QStringLiteral("wrong"));
        QFAIL("a wrong password must be refused");
    } catch (const db::DbError &error) {
        QCOMPARE(error.number(), db::ErrorNumber::LoginFailed);
    }
}

void TestDb::serverClockCanBePinned()
{
    m_db->pinServerClock(QDateTime(QDate(2026, 12, 15), QTime(10, 0, 45)));
    const db::Recordset rs = m_db->query(QStringLiteral("SELECT fqx_ahora() AS ahora FROM dual"));
    QCOMPARE(rs.dateTime(QStringLiteral("ahora")), QDateTime(QDate(2026, 12, 15), QTime(10, 0, 45)));
    m_db->exec(QStringLiteral("DELETE FROM tqx_reloj"));
    const QDateTime now =
        m_db->query(QStringLiteral("SELECT fqx_ahora() AS ahora FROM dual")).dateTime(QStringLiteral("ahora"));
    QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 120);
}

void TestDb::passwordFunctionMatchesItsTwin_data()
{
    // clang-format off
    QTest::addColumn<QString>("password");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("key");
    QTest::newRow("plain") << QStringLiteral("Secreto99") << QDate(2026, 1, 31) << 4711;
    QTest::newRow("blanks and accents") << QStringLiteral("a ñ b") << QDate(2025, 12, 1) << 0;
    QTest::newRow("negative key, twenty characters") << QStringLiteral("ABCDEFGHIJKLMNOPQRST") << QDate(2024, 2, 29) << -17;
    // clang-format on
}

// Both backends undo the scrambler exactly as the program's own arithmetic does.
void TestDb::passwordFunctionMatchesItsTwin()
{
    QFETCH(QString, password);
    QFETCH(QDate, date);
    QFETCH(int, key);
    for (int position = 1; position <= password.size(); ++position) {
        const int number = db::scrambler::scrambled(password.at(position - 1), position, date, key);
        const QString character =
            m_db->scalar(QStringLiteral("SELECT fqx_desclave(?, ?, ?, ?) FROM dual"), {number, position, date, key})
                .toString();
        QCOMPARE(character, QString(password.at(position - 1)));
    }
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT fqx_desclave(0, 1, ?, 5) FROM dual"), {date}).toString(),
             QStringLiteral(" "));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT fqx_desclave(NULL, 1, ?, 5) FROM dual"), {date}).toString(),
             QStringLiteral(" "));
}

void TestDb::scriptsSplitOutsideQuotesAndBodies()
{
    const QStringList statements = exchange::splitStatements(
        QStringLiteral("CREATE TABLE a (x VARCHAR(3)); -- a comment; with a semicolon\n"
                       "INSERT INTO a VALUES ('x;y');\n"
                       "CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql;\n"
                       "DO $body$ BEGIN NULL; END $body$"));
    QCOMPARE(statements.size(), 4);
    QCOMPARE(statements.at(1), QStringLiteral("INSERT INTO a VALUES ('x;y')"));
    QVERIFY(statements.at(2).endsWith(QLatin1String("LANGUAGE plpgsql")));
}

void TestDb::scriptsKeepSqliteTriggerBodiesWhole()
{
    const QStringList statements = exchange::splitStatements(
        QStringLiteral("CREATE TRIGGER t AFTER INSERT ON a BEGIN DELETE FROM a; INSERT INTO a VALUES (1); END;\n"
                       "create trigger u after delete on a begin insert into a values (2); end;\n"
                       "CREATE TRIGGER p AFTER INSERT ON a FOR EACH ROW EXECUTE FUNCTION g();\n"
                       "SELECT 1"));
    QCOMPARE(statements,
             QStringList({QStringLiteral("CREATE TRIGGER t AFTER INSERT ON a BEGIN DELETE FROM a; "
                                         "INSERT INTO a VALUES (1); END"),
                          QStringLiteral("create trigger u after delete on a begin insert into a values (2); end"),
                          QStringLiteral("CREATE TRIGGER p AFTER INSERT ON a FOR EACH ROW EXECUTE FUNCTION g()"),
                          QStringLiteral("SELECT 1")}));
}

QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
