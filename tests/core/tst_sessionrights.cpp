// What a session lets the database account do on the PostgreSQL server, tried as a dealer with
// his workstation's account and psql would: the user's rights and his password's state as the
// server knows them, marks and locks of previous offers only in the session's user's name, and
// sessions that end when no one can use them any more.

#include "core/signedonsession.h"
#include "core/vaduru.h"
#include "platform/db/connection.h"
#include "tests/support/databasesession.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

using testing::TestDatabase;

namespace {

const QString kHouseClients = QStringLiteral("SELECT COUNT(*) FROM tqx_inform_cli WHERE tqx_codcas = '01'");
const QString kHouseOffers = QStringLiteral("SELECT COUNT(*) FROM tqx_ordenes_p WHERE tqx_codcas = '01'");

// OPER01's free pending offer and OPER06's, which OPER06 holds marked for deletion (the demo's).
constexpr int kFreeOffer = 3000;
constexpr int kOffersOfAnother = 3003;

} // namespace

class TestSessionRights : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (TestDatabase::backend() != config::Backend::Postgres)
            QSKIP("the embedded database has one user and no accounts");
        m_db = std::make_unique<TestDatabase>(true);
        vaduru::gDbUsuario = m_db->accounts().databaseAccount;
    }
    void cleanup()
    {
        testing::resetSession();
        m_db.reset();
    }

    void consultationReadsTheHouseAndWritesNothing();
    void forcedChangeReachesNoRowUntilTheChangeIsStored_data();
    void forcedChangeReachesNoRowUntilTheChangeIsStored();
    void marksAndLocksOnlyInTheSessionsName();
    void offerValuesChangeOnlyUnderTheUsersLock();
    void killedTerminalsSessionEndsAtTheNextSignOn();
    void sessionEndsWithTheServersDay();
    void otherHouseClientAnswersOnlyTheDeletionsQuestion();

private:
    // The server's side of an accepted check, on a connection of its own that then leaves, so
    // that the session lives by the terminal's connections alone.
    QString openSession(const QString &user)
    {
        const QString secret = m_db->scalar(QStringLiteral("SELECT fqx_abrir_sesion(?)"), {user}).toString();
        m_db->scalar(QStringLiteral("SELECT fqx_dejar_sesion()"));
        return secret;
    }
    bool join(db::Connection &connection, const QString &secret)
    {
        return connection.scalar(QStringLiteral("SELECT fqx_unir_sesion(?)"), {secret}).toBool();
    }
    void openInSessionOf(db::Connection &connection, const QString &user)
    {
        m_db->openAsTerminal(connection);
        QVERIFY(join(connection, openSession(user)));
    }
    QString ownerText(const QString &sql, const QVariantList &values = {})
    {
        return m_db->scalar(sql, values).toString();
    }
    QString lockHolder(int offer)
    {
        return ownerText(QStringLiteral("SELECT tqx_codmib FROM tqx_ordenes_p WHERE tqx_numord = ?"), {offer});
    }
    // The connection's server process is ended as a killed terminal's is: it never leaves.
    void kill(db::Connection &connection)
    {
        const int pid = connection.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        m_db->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_db->scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = ?)"), {pid})
                 .toBool(),
            30000);
    }

    std::unique_ptr<TestDatabase> m_db;
};

// CONS01 (access "R") reads his house's clients and previous offers and changes none of them;
// OPER01 (access "C") of the same house writes as the client window does.
void TestSessionRights::consultationReadsTheHouseAndWritesNothing()
{
    db::Connection consultation;
    openInSessionOf(consultation, QStringLiteral("CONS01"));
    QCOMPARE(consultation.scalar(kHouseClients).toLongLong(), m_db->scalar(kHouseClients).toLongLong());
    QCOMPARE(consultation.scalar(kHouseOffers).toLongLong(), m_db->scalar(kHouseOffers).toLongLong());
    QVERIFY_THROWS_EXCEPTION(
        db::DbError, consultation.execute(QStringLiteral("INSERT INTO tqx_inform_cli VALUES ('01', '019999', '01')")));
    QCOMPARE(
        consultation.execute(QStringLiteral("UPDATE tqx_inform_cli SET tqx_codclb = '05' WHERE tqx_codcas = '01'")), 0);
    QCOMPARE(consultation.execute(QStringLiteral("DELETE FROM tqx_cuenta_cli WHERE tqx_codcas = '01'")), 0);
    QCOMPARE(consultation.execute(QStringLiteral("UPDATE tqx_comisi_cli SET tqx_comccc = 9")), 0);
    QCOMPARE(consultation.execute(QStringLiteral("UPDATE tqx_ordenes_p SET tqx_bande2 = -1, tqx_tipblo = 'B', "
                                                 "tqx_codmib = 'CONS01' WHERE tqx_numord = ?"),
                                  {kFreeOffer}),
             0);
    QVERIFY(lockHolder(kFreeOffer).isEmpty());

    db::Connection dealer;
    openInSessionOf(dealer, QStringLiteral("OPER01"));
    QCOMPARE(dealer.execute(QStringLiteral("INSERT INTO tqx_inform_cli VALUES ('01', '019999', '01')")), 1);
    QCOMPARE(dealer.execute(QStringLiteral("UPDATE tqx_inform_cli SET tqx_codclb = '05' WHERE tqx_codcli = '019999'")),
             1);
    QCOMPARE(dealer.execute(QStringLiteral("DELETE FROM tqx_inform_cli WHERE tqx_codcli = '019999'")), 1);
}

void TestSessionRights::forcedChangeReachesNoRowUntilTheChangeIsStored_data()
{
    QTest::addColumn<QString>("user");
    QTest::newRow("must change (seg_camclv)") << QStringLiteral("OPER04");
    QTest::newRow("fallen due (seg_feccam)") << QStringLiteral("OPER05");
}

// The sign-on sends him to the change: until it is stored his session names him and reaches no
// row of his house; once stored, the same connections reach them all.
void TestSessionRights::forcedChangeReachesNoRowUntilTheChangeIsStored()
{
    QFETCH(QString, user);
    testing::signOnToDatabase(*m_db, user);
    db::Connection account;
    m_db->openAsTerminal(account);
    QCOMPARE(account.scalar(QStringLiteral("SELECT fqx_usuario_sesion()")).toString(), user);
    QVERIFY(account.scalar(QStringLiteral("SELECT fqx_casa_sesion()")).isNull());
    QCOMPARE(account.scalar(kHouseClients).toLongLong(), 0);
    QCOMPARE(account.scalar(kHouseOffers).toLongLong(), 0);
    QCOMPARE(account.execute(QStringLiteral("UPDATE tqx_ordenes_p SET tqx_tipblo = 'M', tqx_codmib = ?"), {user}), 0);

    m_db->exec(QStringLiteral("UPDATE seg_usuario SET seg_camclv = 'N', seg_feccam = fqx_hoy() + seg_vigclv "
                              "WHERE seg_codusu = ?"),
               {user});
    QCOMPARE(account.scalar(kHouseClients).toLongLong(), m_db->scalar(kHouseClients).toLongLong());
    QCOMPARE(account.scalar(kHouseOffers).toLongLong(), m_db->scalar(kHouseOffers).toLongLong());
}

// OPER01 of house 01 (administered per house) marks and frees in his own name only, and a row
// OPER06 holds stays OPER06's.
void TestSessionRights::marksAndLocksOnlyInTheSessionsName()
{
    db::Connection account;
    openInSessionOf(account, QStringLiteral("OPER01"));
    for (const QString &sql : {
             QStringLiteral("UPDATE tqx_ordenes_p SET tqx_bande2 = -1, tqx_tipblo = 'B', tqx_codmib = 'OPER06' "
                            "WHERE tqx_numord = ?"),
             QStringLiteral("UPDATE tqx_ordenes_p SET tqx_bander = -1 WHERE tqx_numord = ?"),
             QStringLiteral("UPDATE tqx_ordenes_p SET tqx_tipblo = 'X', tqx_codmib = 'OPER01' WHERE tqx_numord = ?"),
             QStringLiteral("UPDATE tqx_ordenes_p SET tqx_codmie = 'OPER06' WHERE tqx_numord = ?"),
             QStringLiteral("UPDATE tqx_ordenes_p SET tqx_estado = 'T' WHERE tqx_numord = ?"),
         })
        QVERIFY_THROWS_EXCEPTION(db::DbError, account.execute(sql, {kFreeOffer}));
    QVERIFY(lockHolder(kFreeOffer).isEmpty());

    // Another's mark is neither freed nor taken over: the row is passed over.
    QCOMPARE(account.execute(QStringLiteral("UPDATE tqx_ordenes_p SET tqx_bande2 = 0, tqx_tipblo = NULL, "
                                            "tqx_codmib = NULL WHERE tqx_codmib = 'OPER06'")),
             0);
    QCOMPARE(account.execute(QStringLiteral("UPDATE tqx_ordenes_p SET tqx_codmib = 'OPER01' WHERE tqx_numord = ?"),
                             {kOffersOfAnother}),
             0);
    QCOMPARE(lockHolder(kOffersOfAnother), QStringLiteral("OPER06"));

    // The protocol's own statements in his name pass: mark, unmark, and the deletion of his mark.
    const QString mark = QStringLiteral("UPDATE tqx_ordenes_p SET tqx_bande2 = -1, tqx_tipblo = 'B', tqx_codmib = "
                                        "'OPER01' WHERE tqx_numord = ? AND tqx_tipblo IS NULL AND tqx_codmib IS NULL");
    QCOMPARE(account.execute(mark, {kFreeOffer}), 1);
    QCOMPARE(account.execute(QStringLiteral("UPDATE tqx_ordenes_p SET tqx_bande2 = 0, tqx_tipblo = NULL, tqx_codmib = "
                                            "NULL WHERE tqx_numord = ? AND tqx_codmib = 'OPER01'"),
                             {kFreeOffer}),
             1);
    QCOMPARE(account.execute(mark, {kFreeOffer}), 1);
    QCOMPARE(account.execute(QStringLiteral("UPDATE tqx_ordenes_p SET tqx_estado = 'B', tqx_codmie = 'OPER01', "
                                            "tqx_f_proc = fqx_ahora() WHERE tqx_codmib = 'OPER01' AND "
                                            "tqx_tipblo = 'B' AND tqx_estado = 'P'")),
             1);
}

// An offer's amount, term or yield change only while the user holds its modification lock, and
// only to values an offer can have.
void TestSessionRights::offerValuesChangeOnlyUnderTheUsersLock()
{
    db::Connection account;
    openInSessionOf(account, QStringLiteral("OPER01"));
    const QString amount = QStringLiteral("UPDATE tqx_ordenes_p SET tqx_valnom = ? WHERE tqx_numord = ?");
    QVERIFY_THROWS_EXCEPTION(db::DbError, account.execute(amount, {120000, kFreeOffer}));
    QCOMPARE(account.execute(QStringLiteral("UPDATE tqx_ordenes_p SET tqx_tipblo = 'M', tqx_codmib = 'OPER01' WHERE "
                                            "tqx_numord = ?"),
                             {kFreeOffer}),
             1);
    for (const QString &sql : {QStringLiteral("UPDATE tqx_ordenes_p SET tqx_valnom = -5 WHERE tqx_numord = ?"),
                               QStringLiteral("UPDATE tqx_ordenes_p SET tqx_plaord = 0 WHERE tqx_numord = ?"),
                               QStringLiteral("UPDATE tqx_ordenes_p SET tqx_rendim = -1 WHERE tqx_numord = ?"),
                               QStringLiteral("UPDATE tqx_ordenes_p SET tqx_numord = 9999 WHERE tqx_numord = ?")})
        QVERIFY_THROWS_EXCEPTION(db::DbError, account.execute(sql, {kFreeOffer}));
    QCOMPARE(account.execute(amount, {120000, kFreeOffer}), 1);
    QCOMPARE(ownerText(QStringLiteral("SELECT CAST(tqx_valnom AS integer) FROM tqx_ordenes_p WHERE tqx_numord = ?"),
                       {kFreeOffer}),
             QStringLiteral("120000"));
    QCOMPARE(account.execute(amount, {1, kOffersOfAnother}), 0);
}

// A terminal killed while signed on leaves its session behind; the user's next sign-on ends it,
// while a session with a connection still there stays.
void TestSessionRights::killedTerminalsSessionEndsAtTheNextSignOn()
{
    const QString killedSecret = openSession(QStringLiteral("OPER01"));
    db::Connection killed;
    m_db->openAsTerminal(killed);
    QVERIFY(join(killed, killedSecret));
    const QString aliveSecret = openSession(QStringLiteral("OPER01"));
    db::Connection alive;
    m_db->openAsTerminal(alive);
    QVERIFY(join(alive, aliveSecret));
    kill(killed);

    openSession(QStringLiteral("OPER01"));
    db::Connection late;
    m_db->openAsTerminal(late);
    QVERIFY(!join(late, killedSecret));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM seg_sesion WHERE seg_idses = fqx_hash_secreto(?)"),
                          {killedSecret})
                 .toInt(),
             0);
    QVERIFY(alive.scalar(kHouseClients).toLongLong() > 0);
    QVERIFY(join(late, aliveSecret));
}

// A session of the server's previous day is none: its connections reach nothing, it cannot be
// joined, and the next sign-on removes it.
void TestSessionRights::sessionEndsWithTheServersDay()
{
    const QString secret = openSession(QStringLiteral("OPER01"));
    db::Connection account;
    m_db->openAsTerminal(account);
    QVERIFY(join(account, secret));
    QVERIFY(account.scalar(kHouseClients).toLongLong() > 0);

    m_db->exec(QStringLiteral("UPDATE seg_sesion SET seg_dia = seg_dia - 1 WHERE seg_idses = fqx_hash_secreto(?)"),
               {secret});
    QVERIFY(account.scalar(QStringLiteral("SELECT fqx_usuario_sesion()")).isNull());
    QCOMPARE(account.scalar(kHouseClients).toLongLong(), 0);
    QVERIFY(!join(account, secret));
    openSession(QStringLiteral("OPER02"));
    QCOMPARE(
        m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM seg_sesion WHERE seg_idses = fqx_hash_secreto(?)"), {secret})
            .toInt(),
        0);
}

// Whether another house holds a client's code is asked only while a house deletes a client of
// its own: without a session, for another house's code or in another house's name it answers
// nothing.
void TestSessionRights::otherHouseClientAnswersOnlyTheDeletionsQuestion()
{
    const QString ask = QStringLiteral("SELECT fqx_cliente_otra_casa(?, ?)");
    db::Connection account;
    m_db->openAsTerminal(account);
    QVERIFY(account.scalar(ask, {QStringLiteral("020001"), QStringLiteral("01")}).isNull());
    QVERIFY(account.scalar(ask, {QStringLiteral("010001"), QStringLiteral("01")}).isNull());

    QVERIFY(join(account, openSession(QStringLiteral("OPER01"))));
    QVERIFY(account.scalar(ask, {QStringLiteral("020001"), QStringLiteral("01")}).isNull());
    QVERIFY(account.scalar(ask, {QStringLiteral("020001"), QStringLiteral("02")}).isNull());
    const QVariant own = account.scalar(ask, {QStringLiteral("010001"), QStringLiteral("01")});
    QVERIFY(!own.isNull());
    QCOMPARE(own.toBool(), false);
}

QTEST_GUILESS_MAIN(TestSessionRights)
#include "tst_sessionrights.moc"
