#include "platform/db/connection.h"
#include "platform/db/unloggedcall.h"
#include "platform/db/queryrows.h"
#include "platform/db/scrambler.h"
#include "tests/support/testdatabase.h"

#include <QScopeGuard>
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
    void connectionTheServerEndedIsOpenedAgain_data();
    void connectionTheServerEndedIsOpenedAgain();
    void statementCutOffWhileItRan_data();
    void statementCutOffWhileItRan();
    void transactionCutOffIsNotCarriedOn();
    void serverThatCannotBeReachedAtTheReopenIsTheLostDatabase();
    void accountsAreRealOnPostgres();
    void onlyAServerThatTakesWritesIsUsed();
    void refusedLoginIsToldByItsSqlState();
    void serverClockCanBePinned();
    void scramblerGivesBackEachCharacter_data();
    void scramblerGivesBackEachCharacter();
    void scriptsSplitOutsideQuotesAndBodies();
    void scriptsKeepSqliteTriggerBodiesWhole();

private:
    db::Connection &accountConnection()
    {
        m_connection.open(QString::fromLatin1(TestDatabase::kAlias), m_db->accounts().databaseAccount,
                          m_db->accounts().databasePassword);
        return m_connection;
    }

    // A table and a sequence that the database account may write, on PostgreSQL.
    void createProbeForTheAccount()
    {
        m_db->exec(QStringLiteral("CREATE TABLE t_probe (id INTEGER)"));
        m_db->exec(QStringLiteral("CREATE SEQUENCE t_probe_seq"));
        const QString account = m_db->accounts().databaseAccount;
        m_db->exec(QStringLiteral("GRANT SELECT, INSERT ON t_probe TO \"%1\"").arg(account));
        m_db->exec(QStringLiteral("GRANT USAGE, SELECT ON t_probe_seq TO \"%1\"").arg(account));
    }

    static int backendOf(db::Connection &connection)
    {
        return connection.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    }

    // The server ends the connection's backend, as a restart does, and the test goes on once the
    // backend is gone.
    void endBackendOf(db::Connection &connection)
    {
        const int backend = backendOf(connection);
        QVERIFY(m_db->scalar(QStringLiteral("SELECT pg_terminate_backend(?, 60000)"), {backend}).toBool());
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
    // A text the row before had in the same column, one that differs from it only in its end or
    // its length, empty text after empty text, accents that repeat and accents that change.
    QTest::newRow("texts that repeat down the rows") << QStringLiteral(
        "SELECT 'BONO1', CASE WHEN id IN (2, 3) THEN 'Peñalolén' ELSE 'Peñalolán' END, "
        "CASE WHEN id < 3 THEN '' ELSE 'ab' END, CASE id WHEN 2 THEN 'ab' WHEN 3 THEN 'ac' ELSE 'abc' END, "
        "COALESCE(note, 'x'), note FROM t_probe ORDER BY id");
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
            // Empty text is no null text, inside the value as well.
            QVERIFY2(value.metaType() == wanted.metaType() && value.isNull() == wanted.isNull() && value == wanted &&
                         value.toString().isNull() == wanted.toString().isNull(),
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

void TestDb::connectionTheServerEndedIsOpenedAgain_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("a query") << QStringLiteral("query");
    QTest::newRow("a write") << QStringLiteral("write");
    QTest::newRow("a transaction") << QStringLiteral("transaction");
    QTest::newRow("a call through the protocol's binding") << QStringLiteral("unlogged");
}

// The server ended an idle connection (a restart does that to every one): the next statement finds
// it closed before it goes out, goes out on a new connection, once, and the new connection has
// joined the session as the first did.
void TestDb::connectionTheServerEndedIsOpenedAgain()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("a SQLite file has no connection for a server to end");
    QFETCH(QString, statement);
    createProbeForTheAccount();
    QList<int> joined;
    db::Connection::setSessionSteps([&joined](db::Connection &connection) { joined << backendOf(connection); }, {});
    const auto noSteps = qScopeGuard([] { db::Connection::setSessionSteps({}, {}); });
    db::Connection &connection = accountConnection();
    const int first = backendOf(connection);
    endBackendOf(connection);

    if (statement == u"query") {
        QCOMPARE(connection.scalar(QStringLiteral("SELECT COUNT(*) FROM t_probe")).toInt(), 0);
    } else if (statement == u"write") {
        QCOMPARE(connection.execute(QStringLiteral("INSERT INTO t_probe (id) VALUES (?)"), {1}), 1);
    } else if (statement == u"unlogged") {
        QCOMPARE(db::unloggedScalar(connection, QStringLiteral("INSERT INTO t_probe (id) VALUES (?) RETURNING id"),
                                    {QStringLiteral("1")}),
                 QVariant(QStringLiteral("1")));
    } else {
        db::Transaction work(connection);
        connection.execute(QStringLiteral("INSERT INTO t_probe (id) VALUES (?)"), {1});
        work.commit();
    }
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM t_probe")).toInt(), statement == u"query" ? 0 : 1);
    const int second = backendOf(connection);
    QVERIFY(second != first);
    QCOMPARE(joined, (QList<int>{first, second}));
    QVERIFY(connection.isOpen());
}

void TestDb::statementCutOffWhileItRan_data()
{
    // clang-format off
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("unlogged"); // sent through the protocol's binding
    QTest::addColumn<bool>("answered");
    // Each ends its own backend while it runs, on the connection it was first sent on only.
    const QString cutOff = QStringLiteral("CASE WHEN pg_backend_pid() = ? THEN pg_terminate_backend(pg_backend_pid()) ELSE %1 END");
    // A query runs again, where it cannot write.
    QTest::newRow("a query") << QStringLiteral("SELECT ") + cutOff.arg(QStringLiteral("true")) << false << true;
    // A write may have taken effect: it is not sent again.
    QTest::newRow("a write") << QStringLiteral("INSERT INTO t_probe (id) SELECT 1 WHERE ") + cutOff.arg(QStringLiteral("true")) << false << false;
    // Nor is a query that writes: the server refuses it in the read-only run.
    QTest::newRow("a query that writes") << QStringLiteral("SELECT ") + cutOff.arg(QStringLiteral("nextval('t_probe_seq') > 0")) << false << false;
    // A call through the protocol's binding (a password's check counts a wrong one) may write.
    QTest::newRow("a call through the protocol's binding") << QStringLiteral("SELECT ") + cutOff.arg(QStringLiteral("nextval('t_probe_seq') > 0")) << true << false;
    // clang-format on
}

// The server ended the connection while the statement ran: what may have taken effect is never
// sent twice; the connection is opened again, whatever the outcome, and is not the lost database.
void TestDb::statementCutOffWhileItRan()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("a SQLite file has no connection for a server to end");
    QFETCH(QString, statement);
    QFETCH(bool, unlogged);
    QFETCH(bool, answered);
    createProbeForTheAccount();
    db::Connection &connection = accountConnection();
    const int first = backendOf(connection);
    const bool writes = statement.startsWith(u"INSERT");
    try {
        if (unlogged) {
            db::unloggedScalar(connection, statement, {QString::number(first)});
        } else if (writes) {
            connection.execute(statement, {first});
        } else {
            const db::Recordset rs = connection.openRecordset(statement, {first});
            QVERIFY(rs.value(0).toBool());
        }
        QVERIFY2(answered, "the statement was sent again");
    } catch (const db::DbError &error) {
        QVERIFY2(!answered, qPrintable(error.description()));
        QCOMPARE(error.number(), db::ErrorNumber::CommandFailed);
        QVERIFY(error.outcomeUnknown());
    }
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM t_probe")).toInt(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT is_called FROM t_probe_seq")).toBool(), false);
    QVERIFY(backendOf(connection) != first);
}

// Inside a transaction nothing is sent again: the server rolled the transaction back with its
// connection. The caller is told, the transaction's end is quiet, and the next statement works.
void TestDb::transactionCutOffIsNotCarriedOn()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("a SQLite file has no connection for a server to end");
    createProbeForTheAccount();
    db::Connection &connection = accountConnection();
    {
        db::Transaction work(connection);
        connection.execute(QStringLiteral("INSERT INTO t_probe (id) VALUES (?)"), {1});
        endBackendOf(connection);
        try {
            connection.execute(QStringLiteral("INSERT INTO t_probe (id) VALUES (?)"), {2});
            QFAIL("a statement of a lost transaction must fail");
        } catch (const db::DbError &error) {
            QCOMPARE(error.number(), db::ErrorNumber::CommandFailed);
            QVERIFY(!error.outcomeUnknown()); // nothing of it stands
        }
        QVERIFY_THROWS_EXCEPTION(db::DbError, work.commit()); // no transaction to commit
    }
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM t_probe")).toInt(), 0);
    QCOMPARE(connection.execute(QStringLiteral("INSERT INTO t_probe (id) VALUES (?)"), {3}), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM t_probe")).toInt(), 1);
}

// Only a server that cannot be reached when the connection is opened again is the lost database;
// the connection stays its holder's, and tries again at its next statement.
void TestDb::serverThatCannotBeReachedAtTheReopenIsTheLostDatabase()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("a SQLite file has no connection for a server to end");
    db::Connection &connection = accountConnection();
    endBackendOf(connection);
    m_db->makeUnreachable();
    try {
        connection.scalar(QStringLiteral("SELECT 1"));
        QFAIL("an unreachable server must fail the statement");
    } catch (const db::DbError &error) {
        QVERIFY(error.isLostDatabase());
    }
    QVERIFY(connection.isOpen());
    m_db->makeReachable();
    QCOMPARE(connection.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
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

// A data source names a primary and its standbys: the servers are tried in their order, one that
// cannot be reached is passed by, and one that takes no writes (a standby, here a database that is
// read-only by default) is never used: with no other, and no wait for a failover, it is the lost
// database.
void TestDb::onlyAServerThatTakesWritesIsUsed()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("a SQLite file has one place");
    const QString alias = QString::fromLatin1(TestDatabase::kAlias);
    config::InstallationSettings settings = config::InstallationSettings::current();
    const config::DataSource server = settings.dataSource(alias);
    config::DataSource servers = server;
    servers.hosts = QStringList{server.hosts.first(), server.hosts.first()};
    servers.ports = QList<int>{1, server.ports.first()}; // nobody listens on port 1
    settings.setDataSource(alias, servers);
    config::InstallationSettings::setCurrent(settings);
    QCOMPARE(accountConnection().scalar(QStringLiteral("SELECT inet_server_port()")).toInt(), server.ports.first());
    m_connection.close();

    // Such a server answers, so the connection would wait for it to take writes, as for a standby's
    // promotion (the failover road shows that); without the wait it is refused at once.
    settings.failoverWaitSeconds = 0;
    config::InstallationSettings::setCurrent(settings);
    const QString database = m_db->scalar(QStringLiteral("SELECT current_database()")).toString();
    m_db->exec(QStringLiteral("ALTER DATABASE \"%1\" SET default_transaction_read_only = on").arg(database));
    try {
        accountConnection();
        QFAIL("a read-only server must not be used");
    } catch (const db::DbError &error) {
        QVERIFY2(error.isLostDatabase(), qPrintable(error.description()));
    }
    QVERIFY(!m_connection.isOpen());
}

// A server that speaks another language refuses a login in its own words: the refusal is told
// by its SQLSTATE, not taken for a lost database.
void TestDb::refusedLoginIsToldByItsSqlState()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("SQLite has no accounts");
    const QString alias = QString::fromLatin1(TestDatabase::kAlias);
    db::Connection server;
    server.open(QString::fromLatin1(TestDatabase::kOwnerAlias),
                qEnvironmentVariable("DUD2_TEST_PG_USER", QStringLiteral("postgres")),
                qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"));
    try {
        server.execute(QStringLiteral("ALTER SYSTEM SET lc_messages = 'es_ES.UTF-8'"));
    } catch (const db::DbError &error) {
        QSKIP(qPrintable(QStringLiteral("the server cannot speak Spanish here: ") + error.description()));
    }
    const auto speakAsBefore = qScopeGuard([&server] {
        server.execute(QStringLiteral("ALTER SYSTEM RESET lc_messages"));
        server.scalar(QStringLiteral("SELECT pg_reload_conf()"));
    });
    server.scalar(QStringLiteral("SELECT pg_reload_conf()"));
    const auto refusal = [&](const QString &user) {
        db::Connection refused;
        try {
            refused.open(alias, user, QStringLiteral("wrong"));
        } catch (const db::DbError &error) {
            return error;
        }
        return db::DbError(0, QStringLiteral("accepted"));
    };
    // New server processes take the setting once the server has read it again.
    QTRY_VERIFY_WITH_TIMEOUT(refusal(m_db->accounts().databaseAccount).description().contains(QStringLiteral("falló")),
                             30000);
    for (const QString &user : {m_db->accounts().databaseAccount, QStringLiteral("nadie_en_este_servidor")}) {
        const db::DbError error = refusal(user);
        QVERIFY2(!error.description().contains(QLatin1String("authentication failed")),
                 qPrintable(error.description()));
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

void TestDb::scramblerGivesBackEachCharacter_data()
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

// The workstation undoes the database account's stored numbers position by position with the
// scrambler the installer stored them with; 0 and nothing stored are blanks.
void TestDb::scramblerGivesBackEachCharacter()
{
    QFETCH(QString, password);
    QFETCH(QDate, date);
    QFETCH(int, key);
    for (int position = 1; position <= password.size(); ++position) {
        const QChar character = password.at(position - 1);
        const int number = db::scrambler::scrambled(character, position, date, key);
        QCOMPARE(number == 0, character == QLatin1Char(' '));
        QCOMPARE(db::scrambler::unscrambled(number, position, date, key), character);
    }
    QCOMPARE(db::scrambler::unscrambled(0, 1, date, key), QLatin1Char(' '));
    QCOMPARE(db::scrambler::unscrambled(-3, 1, date, key), QLatin1Char(' '));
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
