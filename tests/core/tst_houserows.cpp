// The database account's reach on the PostgreSQL server: a house's clients and previous offers
// open only to connections that joined the session of a user of that house (or of the exchange's
// staff, for reading), and the terminal's connections joining and leaving that session.

#include "core/signedonsession.h"
#include "core/vaduru.h"
#include "platform/db/connection.h"
#include "tests/support/databasesession.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

using testing::TestDatabase;

namespace {

// The house's rows as the account may reach them: each table, and a column that names the house.
struct HouseTable {
    const char *name;
    // Takes the house code as its one bound value. tqx_comisi_cli is tested through the first two
    // characters of the client code instead of a house column, so client 010001 counts for house
    // 01.
    const char *houseCondition;
};

// Tests that need a single probe use entry 0, tqx_inform_cli, so the order matters to them.
const HouseTable kHouseTables[] = {
    {"tqx_inform_cli", "tqx_codcas = ?"},
    {"tqx_cuenta_cli", "tqx_codcas = ?"},
    {"tqx_comisi_cli", "substr(tqx_codcli, 1, 2) = ?"},
    {"vqx_inform_cli", "tqx_codcas = ?"},
    {"tqx_ordenes_p", "tqx_codcas = ?"},
    {"vqx_orden_p_ar", "tqx_codcas = ?"},
};

// Counts the house's rows that this connection can see, so the same call on two connections
// compares their reach. Table names and conditions cannot be bound as values and are spliced into
// the SQL, which is why they come from the constants above; the house code is bound.
qint64 count(db::Connection &connection, const HouseTable &table, const QString &house)
{
    return connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                    .arg(QString::fromLatin1(table.name), QString::fromLatin1(table.houseCondition)),
                {house})
        .toLongLong();
}

} // namespace

// Each test sets two views side by side: m_db looks and acts from outside the account's limits,
// while connections opened with openAsTerminal have the reach under test.
class TestHouseRows : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A skip leaves m_db null, and cleanup can still run because resetting an empty pointer
        // does nothing.
        if (TestDatabase::backend() != config::Backend::Postgres)
            QSKIP("the embedded database has one user and no accounts");
        m_db = std::make_unique<TestDatabase>(true);
        // The database is made anew for each test, so the global account name is taken from it
        // again each time.
        vaduru::gDbUsuario = m_db->accounts().databaseAccount;
    }
    void cleanup()
    {
        // The session is reset while its database still exists; the database goes last.
        testing::resetSession();
        m_db.reset();
    }

    void accountWithoutSessionReachesNoClient();
    void signedOnUserReachesOnlyHisHouse();
    void staffReadEveryHouseAndChangeNone();
    void forgedMarkOrSecretClaimsNothing();
    void sessionsAreReadOnlyThroughTheirFunctions();
    void leavingAndTheSignOffEndTheRights();
    void connectionsJoinBeforeAndAfterTheSignOn();
    void connectionCannotJoinAnEndedSession();
    void previousOfferNumbersRunAcrossHouses();

private:
    // Returns the secret that join() takes. It asks through m_db because the account itself is
    // refused this function, as forgedMarkOrSecretClaimsNothing checks.
    QString openSession(const QString &user)
    {
        return m_db->scalar(QStringLiteral("SELECT fqx_abrir_sesion(?)"), {user}).toString();
    }
    // An unknown or ended secret gives false and not an exception, so the caller has to check the
    // result.
    bool join(db::Connection &connection, const QString &secret)
    {
        return connection.scalar(QStringLiteral("SELECT fqx_unir_sesion(?)"), {secret}).toBool();
    }
    // The yardstick for the account's counts: what the table really holds for the house.
    qint64 ownerCount(const HouseTable &table, const QString &house) { return count(m_db->owner(), table, house); }

    std::unique_ptr<TestDatabase> m_db;
};

void TestHouseRows::accountWithoutSessionReachesNoClient()
{
    db::Connection account;
    m_db->openAsTerminal(account);
    for (const HouseTable &table : kHouseTables)
        QVERIFY2(account.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table.name)))
                         .toLongLong() == 0,
                 table.name);
    // Updates and deletes without rights do not fail: they find no rows and report 0 changed. The
    // insert further down has no rows to miss, so it raises an error instead.
    QCOMPARE(account.execute(QStringLiteral("UPDATE tqx_comisi_cli SET tqx_comccc = 9")), 0);
    QCOMPARE(account.execute(QStringLiteral("DELETE FROM tqx_cuenta_cli")), 0);
    QCOMPARE(account.execute(QStringLiteral("UPDATE tqx_ordenes_p SET tqx_bande2 = 1")), 0);
    QVERIFY_THROWS_EXCEPTION(
        db::DbError, account.execute(QStringLiteral("INSERT INTO tqx_inform_cli VALUES ('01', '019999', '01')")));
    // Looks at the table itself, so the test does not rest on the account's own report of 0
    // changes.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_comisi_cli WHERE tqx_comccc = 9")).toInt(), 0);
}

void TestHouseRows::signedOnUserReachesOnlyHisHouse()
{
    db::Connection account;
    m_db->openAsTerminal(account);
    QVERIFY(join(account, openSession(QStringLiteral("OPER01"))));

    for (const HouseTable &table : kHouseTables) {
        // Without rows for both houses the comparisons would prove nothing: 0 would equal 0 for
        // house 01, and house 02 would look hidden while merely empty.
        QVERIFY2(ownerCount(table, QStringLiteral("01")) > 0, table.name);
        QVERIFY2(count(account, table, QStringLiteral("01")) == ownerCount(table, QStringLiteral("01")), table.name);
        QVERIFY2(ownerCount(table, QStringLiteral("02")) > 0, table.name);
        QVERIFY2(count(account, table, QStringLiteral("02")) == 0, table.name);
    }
    // House 02's rows cannot be changed, nor made, nor taken over through a code of house 02.
    QCOMPARE(account.execute(QStringLiteral("UPDATE tqx_inform_cli SET tqx_codclb = '05' WHERE tqx_codcas = '02'")), 0);
    QCOMPARE(account.execute(QStringLiteral("UPDATE tqx_comisi_cli SET tqx_comccc = 9 WHERE tqx_codcli = '020001'")),
             0);
    QCOMPARE(account.execute(QStringLiteral("DELETE FROM tqx_cuenta_cli WHERE tqx_codcas = '02'")), 0);
    QCOMPARE(account.execute(QStringLiteral("UPDATE tqx_ordenes_p SET tqx_bande2 = 1 WHERE tqx_codcas = '02'")), 0);
    // These try three ways in: a row made for house 02, a row made for house 01 with a client code
    // beginning 02, and a row of house 01 handed over to house 02. Each must raise an error,
    // unlike the updates above, which match nothing.
    for (const QString &sql :
         {QStringLiteral("INSERT INTO tqx_inform_cli VALUES ('02', '029999', '01')"),
          QStringLiteral("INSERT INTO tqx_inform_cli VALUES ('01', '029999', '01')"),
          QStringLiteral("INSERT INTO tqx_cuenta_cli VALUES ('02', '020001', '02', 99, '01', 'N')"),
          QStringLiteral("UPDATE tqx_inform_cli SET tqx_codcas = '02' WHERE tqx_codcli = '010001'"),
          QStringLiteral("UPDATE tqx_ordenes_p SET tqx_codcas = '02' WHERE tqx_codcas = '01'")})
        QVERIFY_THROWS_EXCEPTION(db::DbError, account.execute(sql));
    // Has to come before the update below, which writes the same 9 into house 01's rows.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_comisi_cli WHERE tqx_comccc = 9")).toInt(), 0);
    // His own house's rows are his to change.
    QCOMPARE(account.execute(QStringLiteral("UPDATE tqx_comisi_cli SET tqx_comccc = 9 WHERE tqx_codcli = '010001'")),
             m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_comisi_cli WHERE tqx_codcli = '010001'")).toInt());
}

void TestHouseRows::staffReadEveryHouseAndChangeNone()
{
    for (const char *user : {"BOLSA01", "ADMIN01"}) {
        // A connection for each user, so the second does not profit from the session the first one
        // joined.
        db::Connection account;
        m_db->openAsTerminal(account);
        QVERIFY(join(account, openSession(QString::fromLatin1(user))));
        for (const HouseTable &table : kHouseTables)
            QVERIFY2(count(account, table, QStringLiteral("02")) == ownerCount(table, QStringLiteral("02")), user);
        // The staff connection has just counted these rows, yet the update matches none: the right
        // to read a row does not carry the right to change it.
        QCOMPARE(account.execute(QStringLiteral("UPDATE tqx_inform_cli SET tqx_codclb = '05' WHERE tqx_codcas = '02'")),
                 0);
        QCOMPARE(account.execute(QStringLiteral("UPDATE tqx_ordenes_p SET tqx_bande2 = 1 WHERE tqx_codcas = '02'")), 0);
    }
}

void TestHouseRows::forgedMarkOrSecretClaimsNothing()
{
    db::Connection joined;
    m_db->openAsTerminal(joined);
    QVERIFY(join(joined, openSession(QStringLiteral("OPER01"))));
    // A joined connection carries its mark in a setting that any connection can write, so the mark
    // alone must not be enough. The joined connection stays open, which keeps the copied mark a
    // current one.
    const QString mark = joined.scalar(QStringLiteral("SELECT current_setting('dud2.conexion')")).toString();
    QVERIFY(!mark.isEmpty());

    db::Connection forger;
    m_db->openAsTerminal(forger);
    // The last argument, false, makes the setting last for the whole connection and not just the
    // current transaction; otherwise the counts below would run without the mark.
    forger.execute(QStringLiteral("SELECT set_config('dud2.conexion', ?, false)"), {mark});
    QCOMPARE(count(forger, kHouseTables[0], QStringLiteral("01")), 0);
    // Null is the answer for a connection that belongs to no house's session.
    QVERIFY(forger.scalar(QStringLiteral("SELECT fqx_casa_sesion()")).isNull());
    QVERIFY(!join(forger, QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef")));
    QCOMPARE(count(forger, kHouseTables[0], QStringLiteral("01")), 0);
    // Nor may the account open a session for a user of its choosing.
    QVERIFY_THROWS_EXCEPTION(db::DbError, forger.scalar(QStringLiteral("SELECT fqx_abrir_sesion('OPER02')")));
}

void TestHouseRows::sessionsAreReadOnlyThroughTheirFunctions()
{
    db::Connection account;
    m_db->openAsTerminal(account);
    QVERIFY(join(account, openSession(QStringLiteral("OPER01"))));
    for (const QString &sql :
         {QStringLiteral("SELECT seg_marca FROM seg_sesion_conexion"),
          QStringLiteral("SELECT seg_idses FROM seg_sesion"), QStringLiteral("DELETE FROM seg_sesion_conexion"),
          QStringLiteral("UPDATE seg_sesion SET seg_codcas = '02'")})
        QVERIFY_THROWS_EXCEPTION(db::DbError, account.execute(sql));
    // The refused statements have neither ended the session nor moved it to another house.
    QCOMPARE(account.scalar(QStringLiteral("SELECT fqx_casa_sesion()")).toString(), QStringLiteral("01"));
}

void TestHouseRows::leavingAndTheSignOffEndTheRights()
{
    const QString secret = openSession(QStringLiteral("OPER01"));
    db::Connection first;
    db::Connection second;
    m_db->openAsTerminal(first);
    m_db->openAsTerminal(second);
    QVERIFY(join(first, secret));
    // One secret admits several connections, as the terminal needs when it holds more than one
    // open.
    QVERIFY(join(second, secret));

    // Leaving concerns the calling connection alone: the first loses its rows and the second keeps
    // them. Closing the session, below, takes the rights from whoever is still joined.
    first.scalar(QStringLiteral("SELECT fqx_dejar_sesion()"));
    QCOMPARE(count(first, kHouseTables[0], QStringLiteral("01")), 0);
    QVERIFY(count(second, kHouseTables[0], QStringLiteral("01")) > 0);

    second.scalar(QStringLiteral("SELECT fqx_cerrar_sesion(?)"), {secret});
    QCOMPARE(count(second, kHouseTables[0], QStringLiteral("01")), 0);
    QVERIFY(!join(first, secret));
    // The count is 0 whether the connection rows or the session row itself were removed; either
    // way nothing ties a connection to this user.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM seg_sesion_conexion c JOIN seg_sesion s "
                                         "ON s.seg_idses = c.seg_idses WHERE s.seg_codusu = 'OPER01'"))
                 .toInt(),
             0);
}

// The terminal's side: its connections with the database account join when the session begins
// (those already open) or as they open, leave as they close, and lose the rights at the sign-off;
// the bootstrap account's connection stays out of it.
void TestHouseRows::connectionsJoinBeforeAndAfterTheSignOn()
{
    db::Connection before;
    m_db->openAsTerminal(before);
    db::Connection bootstrap;
    // Opened directly with the bootstrap user, not through openAsTerminal, so that a connection of
    // another account is present during the sign-on.
    bootstrap.open(QString::fromLatin1(TestDatabase::kAlias), m_db->accounts().bootstrapUser,
                   m_db->accounts().bootstrapPassword);

    testing::signOnToDatabase(*m_db, QStringLiteral("OPER01"));
    QVERIFY(vaduru::hasSignedOnSession());
    db::Connection after;
    m_db->openAsTerminal(after);
    for (db::Connection *connection : {&before, &after})
        QCOMPARE(count(*connection, kHouseTables[0], QStringLiteral("01")), ownerCount(kHouseTables[0], "01"));
    QVERIFY(bootstrap.isOpen());

    // The process id is the key to this connection's row in seg_sesion_conexion and can be asked
    // for only while the connection is open.
    const int pid = after.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    after.close();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM seg_sesion_conexion WHERE seg_pid = ?"), {pid}).toInt(),
             0);

    vaduru::endSignedOnSession();
    QVERIFY(!vaduru::hasSignedOnSession());
    // This connection was never closed, so the lost rows come from the end of the session.
    QCOMPARE(count(before, kHouseTables[0], QStringLiteral("01")), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM seg_sesion WHERE seg_codusu = 'OPER01'")).toInt(), 0);
}

void TestHouseRows::connectionCannotJoinAnEndedSession()
{
    db::Connection open;
    m_db->openAsTerminal(open);
    // A connection is already open, so beginning the session has something to join and the made-up
    // secret is refused at once. The failure must leave no session behind and the connection open.
    QVERIFY_THROWS_EXCEPTION(db::DbError, vaduru::beginSignedOnSession(QStringLiteral("made-up")));
    QVERIFY(!vaduru::hasSignedOnSession());
    QVERIFY(open.isOpen());

    const QString secret = openSession(QStringLiteral("OPER01"));
    vaduru::beginSignedOnSession(secret);
    // The session is ended on the server without telling the terminal, which still holds the
    // secret. The next connection to open tries to join with it, is refused, and must end up
    // closed, not open without rights.
    m_db->scalar(QStringLiteral("SELECT fqx_cerrar_sesion(?)"), {secret});
    db::Connection late;
    QVERIFY_THROWS_EXCEPTION(db::DbError, m_db->openAsTerminal(late));
    QVERIFY(!late.isOpen());
}

// Every house numbers its previous offers from one sequence per date: a house's connection,
// which sees only its own, is still handed the next number past another house's.
void TestHouseRows::previousOfferNumbersRunAcrossHouses()
{
    db::Connection account;
    m_db->openAsTerminal(account);
    QVERIFY(join(account, openSession(QStringLiteral("OPER02"))));
    // The date comes from the server, so the rows searched and the number asked for belong to the
    // same day.
    const QVariant today = m_db->scalar(QStringLiteral("SELECT fqx_hoy()"));
    const QVariant highest =
        m_db->scalar(QStringLiteral("SELECT MAX(tqx_numord) FROM tqx_ordenes_p WHERE tqx_fecord = ?"), {today});
    // Guards the test's premise: if house 02 held the highest number, a count over its own rows
    // would give the right answer too.
    QVERIFY(m_db->scalar(QStringLiteral("SELECT tqx_codcas FROM tqx_ordenes_p WHERE tqx_numord = ? AND "
                                        "tqx_fecord = ?"),
                         {highest, today})
                .toString() != QLatin1String("02"));
    // With 7 as the highest number of the day the connection must be given 8, although it cannot
    // see the offer numbered 7.
    QCOMPARE(account.scalar(QStringLiteral("SELECT fqx_siguiente_numorp(?)"), {today}).toInt(), highest.toInt() + 1);
}

QTEST_GUILESS_MAIN(TestHouseRows)
#include "tst_houserows.moc"
