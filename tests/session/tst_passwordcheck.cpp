// The server's password check as the terminal's database account meets it: what the account may
// not reach, what the checks answer, the wait after wrong checks, and what the server sees of
// the secrets. Both backends, except where a right is a PostgreSQL one.

#include "core/connections.h"
#include "core/passwordcheck.h"
#include "core/passwordhash.h"
#include "core/vaduru.h"
#include "platform/db/passwordrecord.h"
#include "tests/core/sessionfixture.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"

#include <QCryptographicHash>
#include <QtTest>

#include <memory>

using namespace vaduru;
using Outcome = PasswordAnswer::Outcome;

// QTest::addColumn<Outcome> and QFETCH carry their values in a QVariant, which needs the enum
// registered as a metatype. The macro has to stand at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Outcome)

namespace {

// The server's clock is pinned to this moment in init, and the wait tests move it with addSecs.
// Elapsed seconds are therefore exact, however slowly a test runs.
const QDateTime kNow(QDate(2026, 3, 9), QTime(10, 15, 0));

struct User {
    const char *code;
    const char *house;
    const char *state;
    const char *password;
};
// init inserts one seg_usuario row for each entry. OPER01 and OPER02 are active in different
// houses, so a session row shows whose it is by its house too; BAJA01 is inactive though its
// password is right. The rights test expects three rows, so another entry here changes its count.
const User kUsers[] = {
    {"OPER01", "01", "A", "Casa01clave"},
    {"OPER02", "02", "A", "Casa02clave"},
    {"BAJA01", "01", "I", "Inactivo01"},
};

// An unknown code gives a null string rather than a failure, so a test has to name a code that
// stands in kUsers.
QString password(const char *code)
{
    for (const User &user : kUsers) {
        if (QLatin1String(user.code) == QLatin1String(code))
            return QString::fromLatin1(user.password);
    }
    return QString();
}

bool isPostgres()
{
    return testing::TestDatabase::backend() == config::Backend::Postgres;
}

} // namespace

// Each test gets a database of its own and looks at it from two sides. Checks and changes go
// through m_terminal, on the account the terminal uses; preparation and inspection go through
// m_database, which can read the hashes, counts and sessions that PostgreSQL keeps from that
// account. A check has two halves, an ask that registers and counts the guess and an answer that
// compares it. Most tests run both through the session functions, while a few send the statements
// one by one to put transactions or bad values between them.
class TestPasswordCheck : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void terminalAccountReachesNoPassword_data();
    void terminalAccountReachesNoPassword();
    void signOnCheckAnswers_data();
    void signOnCheckAnswers();
    void acceptedSignOnOpensTheUsersSession();
    void fiveWrongChecksMakeTheNextOneWait();
    void waitGrowsAndStopsAtAMinute_data();
    void waitGrowsAndStopsAtAMinute();
    void changeNeedsTheCurrentPassword_data();
    void changeNeedsTheCurrentPassword();
    void secretsStayOutOfTheStatementText();
    void rolledBackChecksAnswerNothingAndCommittedOnesCount();
    void storedValueReplayedIsRefused();
    void changeDecidesTheNewPasswordItself_data();
    void changeDecidesTheNewPasswordItself();
    void oldFormHashesAreConvertedInPlace();
    void recordsAreReadAlikeEverywhere_data();
    void recordsAreReadAlikeEverywhere();

private:
    // A check's two statements as psql would send them on the terminal's account.
    QString ask(const QString &user, const QString &derived)
    {
        // The guess goes in with this statement and is counted by it, before anything is compared.
        // The replies met in these tests are "P", the guess now waits for its answer, and "E:1",
        // the user has to wait one more second.
        return m_terminal->scalar(QStringLiteral("SELECT fqx_pedir_clave(?, ?) FROM dual"), {user, derived}).toString();
    }
    QString answer(const QString &user)
    {
        // Only the user is named here, since the guess was left by the ask before. "N" comes back
        // both for a wrong guess and when no guess is pending, so the caller can't tell the two
        // apart.
        return m_terminal->scalar(QStringLiteral("SELECT fqx_verificar_clave(?) FROM dual"), {user}).toString();
    }
    int sessions() { return m_database->scalar(QStringLiteral("SELECT COUNT(*) FROM seg_sesion")).toInt(); }
    // The derivation reads the user's salt and rounds over m_terminal, so it is itself a statement
    // on that connection. Tests that look at the connection's last statement have to call it
    // beforehand.
    QString derivedFor(const QString &user, const QString &typed) { return deriveForUser(*m_terminal, user, typed); }
    // This reads through m_database because the terminal's account is refused the seg_clvhash
    // column on PostgreSQL.
    QString storedHash(const char *user)
    {
        return m_database
            ->scalar(QStringLiteral("SELECT seg_clvhash FROM seg_usuario WHERE seg_codusu = ?"),
                     {QString::fromLatin1(user)})
            .toString();
    }
    // MAX over no rows is NULL, which COALESCE turns into 0, so a user with no row and a user with
    // a count of zero read the same. Rows also carry an address, and the highest count among them
    // is the one returned.
    int wrongChecks(const char *user)
    {
        return m_database
            ->scalar(QStringLiteral("SELECT COALESCE(MAX(seg_fallos), 0) FROM seg_intentos WHERE seg_codusu = ?"),
                     {QString::fromLatin1(user)})
            .toInt();
    }
    // Puts a count in place without running the checks, which from the fifth on would have to sit
    // out their waits. It inserts and does not update, so it can't change a row that an earlier
    // wrong check left.
    void setWrongChecks(const char *user, int count, const QDateTime &last)
    {
        m_database->exec(QStringLiteral("INSERT INTO seg_intentos (seg_codusu, seg_direccion, seg_fallos, seg_ultimo) "
                                        "VALUES (?, fqx_direccion_cliente(), ?, ?)"),
                         {QString::fromLatin1(user), count, last});
    }

    std::unique_ptr<testing::TestDatabase> m_database;
    std::unique_ptr<testing::MessageRecorder> m_messages;
    std::unique_ptr<db::Connection> m_terminal; // the database account, read as the terminal reads it
};

// The order matters: the recorder and database come first, then the clock, so that whatever
// follows sees the pinned time; houses and the group precede the users that refer to them; the
// terminal's connection comes last because its account is read from the finished database.
void TestPasswordCheck::init()
{
    testing::resetSession();
    m_messages = std::make_unique<testing::MessageRecorder>();
    m_database = std::make_unique<testing::TestDatabase>();
    m_database->pinServerClock(kNow);
    m_database->exec(QStringLiteral("INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope) VALUES "
                                    "('01', 'CASA1', 'Casa Uno', 'L'), ('02', 'CASA2', 'Casa Dos', 'L')"));
    m_database->exec(QStringLiteral("INSERT INTO seg_grupo (seg_codgrp, seg_nomgrp) VALUES ('OPECAS', 'Operadores')"));
    for (const User &user : kUsers) {
        // Every user starts with seg_camclv at 'S', which lets the change tests see whether a
        // refused change left the flag alone. The hashes are made with 1000 rounds, which keeps
        // the tests quick; the replay and new-password tests count on that very number.
        m_database->exec(
            QStringLiteral("INSERT INTO seg_usuario (seg_codusu, seg_nomusu, seg_codgrp, seg_codcas, seg_codacb, "
                           "seg_estado, seg_camclv, seg_feccam, seg_fecreg, seg_vigclv, seg_clvhash) "
                           "VALUES (?, 'Operador', 'OPECAS', ?, 'A01', ?, 'S', ?, ?, 30, ?)"),
            {QString::fromLatin1(user.code), QString::fromLatin1(user.house), QString::fromLatin1(user.state),
             kNow.date(), QDate(2025, 1, 6), PasswordHash::make(QString::fromLatin1(user.password), 1000)});
    }
    gBaseDatos = QString::fromLatin1(kDataSourceAlias);
    // The account in gDbUsuario and gDbClave is used only after this call, and the call needs
    // gBaseDatos set. If it fails, QVERIFY leaves init with m_terminal still null, and Qt Test
    // does not run the test function.
    QVERIFY(readDatabaseAccount());
    m_terminal = std::make_unique<db::Connection>();
    m_terminal->open(gBaseDatos, gDbUsuario, gDbClave);
}

// Both connections are closed before m_database goes, so none is still open on the test database
// while it is torn down. The global session state is reset last, since it outlives the test
// object's members.
void TestPasswordCheck::cleanup()
{
    m_terminal.reset();
    gCnn.close();
    m_database.reset();
    m_messages.reset();
    testing::resetSession();
}

// Each row is one statement that has to fail for want of a right. They are written without FROM
// dual and with pg_backend_pid() because only PostgreSQL runs them.
void TestPasswordCheck::terminalAccountReachesNoPassword_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("read a hash") << QStringLiteral("SELECT seg_clvhash FROM seg_usuario WHERE seg_codusu = 'OPER01'");
    // PostgreSQL refuses SELECT * as soon as one column of the table may not be read, so the
    // windows have to list their columns.
    QTest::newRow("read every column") << QStringLiteral("SELECT * FROM seg_usuario");
    // A hash carries its own salt and rounds, so a copied one would let OPER01's password open
    // OPER02's account.
    QTest::newRow("copy a hash onto another user")
        << QStringLiteral("UPDATE seg_usuario SET seg_clvhash = (SELECT u.seg_clvhash FROM seg_usuario u WHERE "
                          "u.seg_codusu = 'OPER01') WHERE seg_codusu = 'OPER02'");
    QTest::newRow("write a hash") << QStringLiteral(
        "UPDATE seg_usuario SET seg_clvhash = 'x' WHERE seg_codusu = 'OPER02'");
    QTest::newRow("clear the must-change flag")
        << QStringLiteral("UPDATE seg_usuario SET seg_camclv = 'N', seg_feccam = NULL WHERE seg_codusu = 'OPER02'");
    QTest::newRow("read the history") << QStringLiteral("SELECT seg_clvhash FROM seg_histoclave");
    QTest::newRow("write the history") << QStringLiteral(
        "INSERT INTO seg_histoclave (seg_codusu, seg_feccam, seg_clvhash) VALUES ('OPER01', CURRENT_TIMESTAMP, 'x')");
    QTest::newRow("delete the history") << QStringLiteral("DELETE FROM seg_histoclave");
    QTest::newRow("clear the wrong checks") << QStringLiteral("DELETE FROM seg_intentos");
    QTest::newRow("open a session uncheked") << QStringLiteral("SELECT fqx_abrir_sesion('OPER01')");
    QTest::newRow("compare unseen") << QStringLiteral("SELECT fqx_tomar_boleto('OPER01')");
    QTest::newRow("read the tickets") << QStringLiteral("SELECT * FROM seg_boleto_clave");
    // The row names the connection's own backend, as a ticket for this very connection would. It
    // must be the insert itself that is refused.
    QTest::newRow("forge a ticket") << QStringLiteral(
        "INSERT INTO seg_boleto_clave (seg_pid, seg_marca, seg_codusu, seg_resumen, seg_transaccion) "
        "VALUES (pg_backend_pid(), 'x', 'OPER01', 'x', 1)");
    QTest::newRow("lower the work factor") << QStringLiteral("UPDATE seg_politica_clave SET seg_rondas = 1");
}

// Connected as the terminal connects, before anybody signed on.
void TestPasswordCheck::terminalAccountReachesNoPassword()
{
    if (!isPostgres())
        QSKIP("an SQLite file has no rights: the terminal that holds it reaches everything");
    QFETCH(QString, sql);
    // An exception is demanded rather than an unchanged table, because some of these tables are
    // empty here: a permitted DELETE on seg_histoclave would remove nothing and look just like a
    // refused one.
    QVERIFY_THROWS_EXCEPTION(db::DbError, m_terminal->execute(sql));
    // What the windows read of the user row stays readable.
    QCOMPARE(m_terminal
                 ->openRecordset(QStringLiteral("SELECT seg_codusu, seg_codcas, seg_codacb, seg_estado, seg_camclv, "
                                                "seg_feccam, seg_fecreg, seg_vigclv FROM seg_usuario"))
                 .recordCount(),
             3);
    QCOMPARE(storedHash("OPER02").isEmpty(), false);
    // OPER02 is the target of the UPDATE rows, so his own password still matching shows that none
    // of them got through in part.
    QVERIFY(PasswordHash::verify(password("OPER02"), storedHash("OPER02")));
}

void TestPasswordCheck::signOnCheckAnswers_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("typedBy"); // whose salt the typed text is derived with
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("right") << "OPER01"
                           << "OPER01" << password("OPER01") << Outcome::Accepted;
    QTest::newRow("wrong") << "OPER01"
                           << "OPER01" << QStringLiteral("Casa01clavE") << Outcome::Refused;
    // The blank is part of the password: nothing on the way to the server may trim the typed text.
    QTest::newRow("trailing blank") << "OPER01"
                                    << "OPER01" << password("OPER01") + u' ' << Outcome::Refused;
    // OPER01's password is right and derived with OPER01's salt, but sent as OPER02's guess. The
    // next row sends the same text with OPER02's salt, so neither the value nor the password
    // passes from one user to another.
    QTest::newRow("another user's derived value") << "OPER02"
                                                  << "OPER01" << password("OPER01") << Outcome::Refused;
    QTest::newRow("another user's password") << "OPER02"
                                             << "OPER02" << password("OPER01") << Outcome::Refused;
    // NADIE has no salt to derive with, so OPER01's is borrowed. The outcome is the same Refused
    // that a wrong password gets, which does not tell whether the user exists.
    QTest::newRow("unknown user") << "NADIE"
                                  << "OPER01" << password("OPER01") << Outcome::Refused;
    // Inactive stands apart from both other ends: no secret and no session as when refused, but no
    // wrong check counted either, because the password was right.
    QTest::newRow("inactive, right password") << "BAJA01"
                                              << "BAJA01" << password("BAJA01") << Outcome::Inactive;
}

void TestPasswordCheck::signOnCheckAnswers()
{
    QFETCH(QString, user);
    QFETCH(QString, typedBy);
    QFETCH(QString, typed);
    QFETCH(Outcome, outcome);

    const PasswordAnswer answer = checkSignOnPassword(*m_terminal, user, derivedFor(typedBy, typed));
    QCOMPARE(answer.outcome, outcome);
    // The secret is present exactly when the check was accepted; a caller may take an empty one as
    // not signed on.
    QCOMPARE(answer.secret.isEmpty(), outcome != Outcome::Accepted);
    // The embedded file keeps no session row: nothing there would read or remove it.
    QCOMPARE(sessions(), outcome == Outcome::Accepted && isPostgres() ? 1 : 0);
    // A refusal adds one to the user's count, but none is kept for a name that is not a user:
    // "wrong" leaves 1 for OPER01, "unknown user" leaves 0 for NADIE.
    QCOMPARE(wrongChecks(user.toLatin1().constData()),
             outcome == Outcome::Refused && user != QLatin1String("NADIE") ? 1 : 0);
}

// The session row names the user and his house by the secret's digest; the secret is kept nowhere.
// The embedded file answers a secret too and keeps no row.
void TestPasswordCheck::acceptedSignOnOpensTheUsersSession()
{
    // OPER02 is used because his house, 02, differs from OPER01's, so the row can't match by
    // chance with another user's house.
    const PasswordAnswer answer = checkSignOnPassword(*m_terminal, QStringLiteral("OPER02"),
                                                      derivedFor(QStringLiteral("OPER02"), password("OPER02")));
    QCOMPARE(answer.outcome, Outcome::Accepted);
    QVERIFY(answer.secret.size() >= 32);
    if (!isPostgres()) {
        QCOMPARE(sessions(), 0);
        return;
    }
    // The digest is SHA-256 over the secret's UTF-8 bytes, written in lower-case hexadecimal. The
    // server has to form seg_idses in the same way, or the text comparison below fails.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(answer.secret.toUtf8(), QCryptographicHash::Sha256).toHex());
    const db::Recordset session =
        m_database->query(QStringLiteral("SELECT seg_idses, seg_codusu, seg_codcas FROM seg_sesion"));
    QCOMPARE(session.recordCount(), 1);
    QCOMPARE(session.text(QStringLiteral("seg_idses")), digest);
    QCOMPARE(session.text(QStringLiteral("seg_codusu")), QStringLiteral("OPER02"));
    QCOMPARE(session.text(QStringLiteral("seg_codcas")), QStringLiteral("02"));
}

void TestPasswordCheck::fiveWrongChecksMakeTheNextOneWait()
{
    const QString user = QStringLiteral("OPER01");
    const QString right = derivedFor(user, password("OPER01"));
    const QString wrong = derivedFor(user, QStringLiteral("Adivina123"));
    // All five are compared and refused without a wait: the count has to reach five before the
    // next check is held up.
    for (int check = 1; check <= 5; ++check)
        QCOMPARE(checkSignOnPassword(*m_terminal, user, wrong).outcome, Outcome::Refused);
    QCOMPARE(wrongChecks("OPER01"), 5);

    // Inside the wait even the right password is refused, and not compared: the count stays.
    const PasswordAnswer early = checkSignOnPassword(*m_terminal, user, right);
    QCOMPARE(early.outcome, Outcome::Wait);
    QCOMPARE(early.waitSeconds, 1);
    // The sign-on check and the current-password check share one count, so a user held up in one
    // can't go on guessing in the other.
    QCOMPARE(checkCurrentPassword(*m_terminal, user, right).outcome, Outcome::Wait);
    QCOMPARE(wrongChecks("OPER01"), 5);
    QCOMPARE(m_database->scalar(QStringLiteral("SELECT COUNT(*) FROM seg_sesion")).toInt(), 0);
    // Another user is not held up.
    QCOMPARE(checkCurrentPassword(*m_terminal, QStringLiteral("OPER02"),
                                  derivedFor(QStringLiteral("OPER02"), password("OPER02")))
                 .outcome,
             Outcome::Accepted);

    // The wait ends at the full second, not after it: at kNow + 1 the right password is compared
    // and accepted, and that sets the count back to 0.
    m_database->pinServerClock(kNow.addSecs(1));
    QCOMPARE(checkSignOnPassword(*m_terminal, user, right).outcome, Outcome::Accepted);
    QCOMPARE(wrongChecks("OPER01"), 0);
    // This is the sixth wrong guess overall, but the first since the count was cleared, so it is
    // compared and refused instead of made to wait.
    QCOMPARE(checkSignOnPassword(*m_terminal, user, wrong).outcome, Outcome::Refused); // counting anew
}

// The wait starts at one second with the fifth wrong check, doubles with each further one and
// stops at 60; the seconds already passed come off. Six wrong give 2, eight give 8 - 3 = 5 three
// seconds on, and eleven would give 64 but are held to 60. Forty would double to 2^35 seconds,
// more than 32 bits hold, so that row also shows that the cap comes before any overflow.
void TestPasswordCheck::waitGrowsAndStopsAtAMinute_data()
{
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<int>("wait"); // 0: the check is compared
    QTest::newRow("four wrong") << 4 << 0 << 0;
    QTest::newRow("five, at once") << 5 << 0 << 1;
    QTest::newRow("five, a second on") << 5 << 1 << 0;
    QTest::newRow("six") << 6 << 0 << 2;
    QTest::newRow("six, a second on") << 6 << 1 << 1;
    QTest::newRow("eight") << 8 << 3 << 5;
    QTest::newRow("eleven: the minute") << 11 << 0 << 60;
    QTest::newRow("forty: still the minute") << 40 << 59 << 1;
    QTest::newRow("forty, a minute on") << 40 << 60 << 0;
}

void TestPasswordCheck::waitGrowsAndStopsAtAMinute()
{
    QFETCH(int, wrong);
    QFETCH(int, elapsed);
    QFETCH(int, wait);
    // The last wrong check is dated kNow and the clock then moved, so elapsed is the whole
    // distance between the two.
    setWrongChecks("OPER01", wrong, kNow);
    m_database->pinServerClock(kNow.addSecs(elapsed));

    // The password is right in every row, so nothing but the wait can keep the answer from being
    // Accepted.
    const PasswordAnswer answer = checkCurrentPassword(*m_terminal, QStringLiteral("OPER01"),
                                                       derivedFor(QStringLiteral("OPER01"), password("OPER01")));
    QCOMPARE(answer.outcome, wait > 0 ? Outcome::Wait : Outcome::Accepted);
    QCOMPARE(answer.waitSeconds, wait);
    // The user's message has to agree in number: wait == 1 gives "1 segundo", any longer wait
    // "segundos".
    if (wait > 0)
        QCOMPARE(waitMessage(wait),
                 QStringLiteral("Se ha ingresado una clave incorrecta demasiadas veces. Intente nuevamente dentro de "
                                "%1 %2 ...Verifique")
                     .arg(wait)
                     .arg(wait == 1 ? QStringLiteral("segundo") : QStringLiteral("segundos")));
}

// In "another user's derived value" the proof is valid for OPER01 and sent for OPER02; in "the
// other user's password" the same text is derived with OPER02's own salt. An empty provedBy means
// that no proof is sent at all.
void TestPasswordCheck::changeNeedsTheCurrentPassword_data()
{
    QTest::addColumn<QString>("provedBy");
    QTest::addColumn<QString>("proof");
    QTest::newRow("wrong password") << "OPER02" << QStringLiteral("Casa02clavx");
    QTest::newRow("another user's derived value") << "OPER01" << password("OPER01");
    QTest::newRow("the other user's password") << "OPER02" << password("OPER01");
    QTest::newRow("none") << QString() << QString();
}

// The server changes nothing, history included, unless the current password is proved; a failed
// proof counts as a wrong check.
void TestPasswordCheck::changeNeedsTheCurrentPassword()
{
    QFETCH(QString, provedBy);
    QFETCH(QString, proof);
    const QString before = storedHash("OPER02");
    const QString derived = provedBy.isEmpty() ? QString() : derivedFor(provedBy, proof);

    // The call asks for the must-change flag to be cleared, so the 'S' checked below shows that a
    // refusal holds back the flag as well as the hash.
    const PasswordAnswer answer = changePassword(*m_terminal, QStringLiteral("OPER02"), derived,
                                                 QStringLiteral("Robada2026"), MustChangeFlag::Clear);
    QCOMPARE(answer.outcome, Outcome::Refused);
    QCOMPARE(storedHash("OPER02"), before);
    QCOMPARE(m_database->scalar(QStringLiteral("SELECT COUNT(*) FROM seg_histoclave")).toInt(), 0);
    QCOMPARE(
        m_database->scalar(QStringLiteral("SELECT seg_camclv FROM seg_usuario WHERE seg_codusu = 'OPER02'")).toString(),
        QStringLiteral("S"));
    // The row without a proof counts as well: leaving the proof out is no way to try a change for
    // nothing.
    QCOMPARE(wrongChecks("OPER02"), 1);

    // The right proof changes it.
    const PasswordAnswer right =
        changePassword(*m_terminal, QStringLiteral("OPER02"), derivedFor(QStringLiteral("OPER02"), password("OPER02")),
                       QStringLiteral("Nueva2026"), MustChangeFlag::Clear);
    QCOMPARE(right.outcome, Outcome::Accepted);
    QVERIFY(PasswordHash::verify(QStringLiteral("Nueva2026"), storedHash("OPER02")));
    QCOMPARE(wrongChecks("OPER02"), 0);
}

// What the server's statement log would show (the text of each statement a connection ran) holds
// no derived password, no session secret and no scrambler key; the terminal's roles log no bound
// values.
void TestPasswordCheck::secretsStayOutOfTheStatementText()
{
    if (!isPostgres())
        QSKIP("SQLite has no server to log statements");
    // The pid is read once on the watched connection, and the returned function then looks it up
    // in pg_stat_activity through m_database. Asking on the watched connection itself would
    // replace the very statement text that is wanted.
    const auto lastStatementOf = [this](db::Connection &connection) {
        const QVariant pid = connection.scalar(QStringLiteral("SELECT pg_backend_pid()"));
        return [this, pid] {
            return m_database->scalar(QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid = ?"), {pid})
                .toString();
        };
    };

    const auto terminalStatement = lastStatementOf(*m_terminal);
    // The derivation comes before the check, so that the check's second statement is the last one
    // this connection ran when its text is read.
    const QString derived = derivedFor(QStringLiteral("OPER01"), password("OPER01"));
    const PasswordAnswer answer = checkSignOnPassword(*m_terminal, QStringLiteral("OPER01"), derived);
    QCOMPARE(answer.outcome, Outcome::Accepted);
    const QString ran = terminalStatement();
    // Finding the function's name first proves that the right statement is being looked at;
    // without it, the absence of the secrets below would hold for an unrelated text too.
    QVERIFY2(ran.contains(QLatin1String("fqx_verificar_clave")), qPrintable(ran));
    // A derived record is scheme$rounds$salt$key, so section 3 is the key alone. The user's code
    // must be missing as well, which shows that both values were bound and not written into the
    // text.
    QVERIFY2(!ran.contains(derived.section(u'$', 3)) && !ran.contains(QLatin1String("OPER01")), qPrintable(ran));

    const config::InstallationSettings settings = m_database->settings();
    gCnn.open(gBaseDatos, settings.bootstrapUser, settings.bootstrapPassword);
    const auto bootstrapStatement = lastStatementOf(gCnn);
    // ClaveAdmin has to be the last thing to run on gCnn before its statement is read, and its
    // result shows that the password was really recovered by the statement examined.
    QCOMPARE(ClaveAdmin(), m_database->accounts().databasePassword);
    const QString read = bootstrapStatement();
    QVERIFY2(read.contains(QLatin1String("seg_clavedbu")), qPrintable(read));
    QVERIFY2(!read.contains(QString::number(testing::TestDatabase::kScramblerKey)), qPrintable(read));

    // Bound values are missing from the statement's text, but PostgreSQL can log them separately.
    // A length of 0 turns that off for a role, one setting for ordinary statements and one for
    // those that fail, and both roles need both.
    for (const QString &role : {settings.bootstrapUser, m_database->accounts().databaseAccount}) {
        const QString config =
            m_database
                ->scalar(QStringLiteral("SELECT array_to_string(rolconfig, ',') FROM pg_roles WHERE rolname = ?"),
                         {role})
                .toString();
        QVERIFY2(config.contains(QLatin1String("log_parameter_max_length=0")), qPrintable(config));
        QVERIFY2(config.contains(QLatin1String("log_parameter_max_length_on_error=0")), qPrintable(config));
    }
}

// A caller that rolls back the statement that counted its guess has been told nothing: asked and
// answered in one transaction, the answer is refused. Only an ask that has committed is answered,
// and then it stays counted whatever becomes of the answer's transaction; a rolled-back answer
// may be asked again about the same guess only.
void TestPasswordCheck::rolledBackChecksAnswerNothingAndCommittedOnesCount()
{
    const QString user = QStringLiteral("OPER01");
    const QString right = derivedFor(user, password("OPER01"));
    const QString wrong = derivedFor(user, QStringLiteral("Adivina123"));
    if (!isPostgres()) {
        // SQLite's ask refuses to run inside the caller's transaction at all.
        m_terminal->beginTrans();
        QVERIFY_THROWS_EXCEPTION(db::DbError, ask(user, right));
        m_terminal->rollbackTrans();
        // The count is already 1 before the answer is fetched, because the ask itself counts the
        // guess. Dropping the connection between the two therefore saves nobody a wrong check.
        QCOMPARE(ask(user, wrong), QStringLiteral("P"));
        QCOMPARE(wrongChecks("OPER01"), 1);
        QCOMPARE(answer(user), QStringLiteral("N"));
        return;
    }
    // Rolling back takes the count back too, so all seven asks get "P", where five kept ones would
    // have led to a wait. The price is that none is answered, not even the right guess at the end.
    for (const QString &guess : {wrong, wrong, wrong, wrong, wrong, wrong, right}) {
        m_terminal->beginTrans();
        QCOMPARE(ask(user, guess), QStringLiteral("P"));
        // On PostgreSQL this error also aborts the transaction, so the rollback that follows is
        // needed before the connection can go on.
        QVERIFY_THROWS_EXCEPTION(db::DbError, answer(user));
        m_terminal->rollbackTrans();
    }
    QCOMPARE(sessions(), 0);

    // Outside a transaction each ask commits by itself. Only the answer is rolled back, and the
    // count still rises by one in every round.
    for (int check = 1; check <= 5; ++check) {
        QCOMPARE(ask(user, wrong), QStringLiteral("P"));
        m_terminal->beginTrans();
        QCOMPARE(answer(user), QStringLiteral("N"));
        m_terminal->rollbackTrans();
        QCOMPARE(wrongChecks("OPER01"), check);
    }
    // The fifth answer was rolled back, which put its guess back, so this call can take it for
    // good. It returns the same "N" as before.
    QCOMPARE(answer(user), QStringLiteral("N")); // the last guess again, and no other
    QCOMPARE(answer(user), QStringLiteral("N")); // taken: nothing left to answer
    // Five asks have been committed, so even the right guess is met with the first wait of one
    // second, and no guess is left for the answer that follows.
    QCOMPARE(ask(user, right), QStringLiteral("E:1"));
    QCOMPARE(answer(user), QStringLiteral("N"));
    QCOMPARE(sessions(), 0);
}

// What the server stores is no derived record: the stored value, and its digest in the derived
// record's form, sent as the check's guess, are refused.
void TestPasswordCheck::storedValueReplayedIsRefused()
{
    const QString stored = storedHash("OPER02");
    QVERIFY(stored.startsWith(QLatin1String("pbkdf2-sha256-digest$1000$")));
    QString replayed = stored;
    // Only the scheme's name changes; the digest now stands where a derived record has its key.
    // The server digests that again before comparing, so it can't match.
    replayed.replace(QLatin1String("pbkdf2-sha256-digest$"), QLatin1String("pbkdf2-sha256$"));
    for (const QString &guess : {stored, replayed})
        QCOMPARE(checkSignOnPassword(*m_terminal, QStringLiteral("OPER02"), guess).outcome, Outcome::Refused);
    QCOMPARE(sessions(), 0);
    // The two refusals above count as wrong checks, but stay below five, so this one is still
    // compared.
    QCOMPARE(checkSignOnPassword(*m_terminal, QStringLiteral("OPER02"),
                                 derivedFor(QStringLiteral("OPER02"), password("OPER02")))
                 .outcome,
             Outcome::Accepted);
}

// Parameters ending in '$' get the user's salt added by the test, so "1$" and "999$" are wrong in
// their rounds alone, and the row with a full salt is wrong in its salt alone. The answers "A" and
// "U" tell the current password from a kept one.
void TestPasswordCheck::changeDecidesTheNewPasswordItself_data()
{
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("parameters"); // empty: those the server gives for a new password
    QTest::addColumn<bool>("keptFirst");     // the change back to the password of before
    QTest::addColumn<QString>("answer");     // empty: refused as an error
    const QString zeroSalt = QString::fromLatin1(QByteArray(16, '\0').toBase64());
    QTest::newRow("one round") << QStringLiteral("a") << QStringLiteral("1$") << false << QString();
    QTest::newRow("a salt of the caller's")
        << QStringLiteral("Nueva2026") << QStringLiteral("1000$") + zeroSalt << false << QString();
    QTest::newRow("fewer rounds than the installation's")
        << QStringLiteral("Nueva2026") << QStringLiteral("999$") << false << QString();
    QTest::newRow("the current password, no candidates")
        << password("OPER02") << QString() << false << QStringLiteral("A");
    QTest::newRow("a kept password, no candidates") << password("OPER02") << QString() << true << QStringLiteral("U");
}

// The change is asked as psql would: the right proof, the new password derived as the caller
// likes, and no candidates. The server takes only a hash with the user's salt and the
// installation's rounds, and finds the current and the kept passwords itself.
void TestPasswordCheck::changeDecidesTheNewPasswordItself()
{
    QFETCH(QString, newPassword);
    QFETCH(QString, parameters);
    QFETCH(bool, keptFirst);
    QFETCH(QString, answer);
    const QString user = QStringLiteral("OPER02");
    // The installation's rounds are set to the 1000 that the users' hashes were made with, so 999
    // is just one too few.
    m_database->exec(QStringLiteral("UPDATE seg_politica_clave SET seg_rondas = 1000"));
    QString current = password("OPER02");
    // This first change moves the starting password into the history. Asking for it again below
    // then meets a kept password and no longer the current one.
    if (keptFirst) {
        QCOMPARE(changePassword(*m_terminal, user, derivedFor(user, current), QStringLiteral("Otra2026x"),
                                MustChangeFlag::Keep)
                     .outcome,
                 Outcome::Accepted);
        current = QStringLiteral("Otra2026x");
    }
    // Read after the optional first change, so the comparison at the end concerns only the change
    // under test.
    const QString before = storedHash("OPER02");
    const QString salt = PasswordHash::parametersOf(before).section(u'$', 1);
    // With a stored "1000$" plus salt, empty parameters give that whole text, "999$" gives "999$"
    // plus the user's salt, and "1000$" with a salt of its own is passed on as it stands.
    const QString derivedWith = parameters.isEmpty()                    ? PasswordHash::parametersOf(before)
                                : parameters.endsWith(QLatin1Char('$')) ? parameters + salt
                                                                        : parameters;
    const QString newDerived = PasswordHash::derived(newPassword, derivedWith);
    // A bad set of parameters would give an empty hash, and the server's refusal would then prove
    // nothing about rounds or salts.
    QVERIFY(!newDerived.isEmpty());

    // The proof is left pending by the ask, and the change takes it up: fqx_cambiar_clave has no
    // parameter for it. The "P" only says that it was registered, not that it was right.
    QCOMPARE(ask(user, derivedFor(user, current)), QStringLiteral("P"));
    const QVariantList values{user, newDerived, QString(), QStringLiteral("S")};
    const QString change = QStringLiteral("SELECT fqx_cambiar_clave(?, ?, ?, ?) FROM dual");
    if (answer.isEmpty())
        QVERIFY_THROWS_EXCEPTION(db::DbError, m_terminal->scalar(change, values));
    else
        QCOMPARE(m_terminal->scalar(change, values).toString(), answer);
    // Neither an error nor an "A" or "U" may touch the stored hash, and the current password goes
    // on working.
    QCOMPARE(storedHash("OPER02"), before);
    QVERIFY(PasswordHash::verify(current, storedHash("OPER02")));
}

// A database whose hashes are stored in the derived form, as they once were, has them converted
// in place, users' and history rows, once (PostgreSQL at the installation of its functions, an
// SQLite file at its next check): the users sign on as before.
void TestPasswordCheck::oldFormHashesAreConvertedInPlace()
{
    const QString user = QStringLiteral("OPER02");
    const QString oldForm = derivedFor(user, password("OPER02"));
    const QString oldKept =
        PasswordHash::derived(QStringLiteral("Vieja2025"), QStringLiteral("1000$AAAAAAAAAAAAAAAAAAAAAA=="));
    m_database->exec(QStringLiteral("UPDATE seg_usuario SET seg_clvhash = ? WHERE seg_codusu = ?"), {oldForm, user});
    m_database->exec(
        QStringLiteral("INSERT INTO seg_histoclave (seg_codusu, seg_feccam, seg_clvhash) VALUES (?, ?, ?)"),
        {user, kNow, oldKept});
    if (isPostgres()) {
        // The second run has to leave the converted values alone. If it digested them again, the
        // stored hash would no longer match the user's password.
        for (int run = 0; run < 2; ++run)
            m_database->scalar(QStringLiteral("SELECT fqx_convertir_claves()"));
    }
    // On an SQLite file this check is what sets off the conversion, so it has to come before the
    // stored values are compared.
    QCOMPARE(checkSignOnPassword(*m_terminal, user, oldForm).outcome, Outcome::Accepted);
    QCOMPARE(storedHash("OPER02"), PasswordHash::storedFrom(oldForm));
    QCOMPARE(m_database->scalar(QStringLiteral("SELECT seg_clvhash FROM seg_histoclave")).toString(),
             PasswordHash::storedFrom(oldKept));
    // After the conversion the stored value is no longer a usable guess, which it would have been
    // while the derived form was kept.
    QCOMPARE(checkSignOnPassword(*m_terminal, user, PasswordHash::storedFrom(oldForm)).outcome, Outcome::Refused);
}

void TestPasswordCheck::recordsAreReadAlikeEverywhere_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("parameters"); // empty: no record
    // Salt and key are only well formed; they belong to no password here, since these rows test
    // how a record is read, not whether it matches.
    const QString salt = QStringLiteral("c2FsdHNhbHRzYWx0c2FsdA==");
    const QString key = QStringLiteral("mE/YaLARysXt/NYAIVdneQJlThz58YjtkRMw1ZnHXDM=");
    // Joins the four parts without checking them, so a row can break one part and leave the others
    // good.
    const auto record = [&](const QString &scheme, const QString &rounds, const QString &withSalt,
                            const QString &withKey) {
        return QStringList{scheme, rounds, withSalt, withKey}.join(u'$');
    };
    const QString stored = QStringLiteral("pbkdf2-sha256-digest");
    const QString derived = QStringLiteral("pbkdf2-sha256");
    const QString good = QStringLiteral("1000$") + salt;
    // clang-format off
    QTest::newRow("stored form") << record(stored, QStringLiteral("1000"), salt, key) << good;
    QTest::newRow("derived form") << record(derived, QStringLiteral("1000"), salt, key) << good;
    // Nine digits are the most that rounds may have: 999999999 is read, and the row with
    // 1000000000 is not.
    QTest::newRow("most rounds") << record(stored, QStringLiteral("999999999"), salt, key)
                                 << QStringLiteral("999999999$") + salt;
    QTest::newRow("short salt, one group") << record(stored, QStringLiteral("1"), QStringLiteral("AA=="), key)
                                           << QStringLiteral("1$AA==");
    // A number has one spelling only. Leading zeros and signs are refused rather than converted,
    // so no two texts stand for the same parameters.
    QTest::newRow("rounds with a leading zero") << record(stored, QStringLiteral("010"), salt, key) << QString();
    QTest::newRow("no rounds") << record(stored, QStringLiteral("0"), salt, key) << QString();
    QTest::newRow("rounds past nine digits") << record(stored, QStringLiteral("1000000000"), salt, key) << QString();
    QTest::newRow("rounds with a sign") << record(stored, QStringLiteral("+1000"), salt, key) << QString();
    QTest::newRow("rounds empty") << record(stored, QString(), salt, key) << QString();
    QTest::newRow("trailing dollar") << record(stored, QStringLiteral("1000"), salt, key) + u'$' << QString();
    QTest::newRow("a fifth part") << record(stored, QStringLiteral("1000"), salt, key) + QStringLiteral("$x") << QString();
    QTest::newRow("three parts") << stored + u'$' + good << QString();
    QTest::newRow("empty key") << record(stored, QStringLiteral("1000"), salt, QString()) << QString();
    QTest::newRow("empty salt") << record(stored, QStringLiteral("1000"), QString(), key) << QString();
    QTest::newRow("key not base64") << record(stored, QStringLiteral("1000"), salt, QStringLiteral("ab!d")) << QString();
    // Base64 comes in groups of four: "c2FsdA" has six characters and lacks its two '='. The next
    // row has seven characters with three '=', one more than a group can end in.
    QTest::newRow("salt not padded") << record(stored, QStringLiteral("1000"), QStringLiteral("c2FsdA"), key) << QString();
    QTest::newRow("salt padded too far") << record(stored, QStringLiteral("1000"), QStringLiteral("c2F==="), key) << QString();
    QTest::newRow("unknown scheme") << record(QStringLiteral("pbkdf2-sha1"), QStringLiteral("1000"), salt, key) << QString();
    QTest::newRow("scheme in capitals") << record(QStringLiteral("PBKDF2-SHA256"), QStringLiteral("1000"), salt, key) << QString();
    // In many regular-expression dialects '$' also matches before a final newline, so a reader
    // built on one can let this through where another refuses it.
    QTest::newRow("newline after the key") << record(stored, QStringLiteral("1000"), salt, key) + u'\n' << QString();
    QTest::newRow("blank before") << u' ' + record(stored, QStringLiteral("1000"), salt, key) << QString();
    // clang-format on
}

// A password record is read by one rule: by the workstation's hashes, by the reader the SQLite
// functions share with it and by the server's functions, which give a user with that record the
// same parameters, or none.
void TestPasswordCheck::recordsAreReadAlikeEverywhere()
{
    QFETCH(QString, record);
    QFETCH(QString, parameters);
    const std::optional<db::PasswordRecord> read = db::PasswordRecord::read(record);
    QCOMPARE(read ? read->parameters() : QString(), parameters);
    // Writing a record back has to give the very text that was read, with nothing normalised on
    // the way.
    if (read)
        QCOMPARE(read->text(), record);
    QCOMPARE(PasswordHash::isHash(record), !parameters.isEmpty());
    QCOMPARE(PasswordHash::parametersOf(record), parameters);

    // The record is written straight into the column, past the functions that store passwords, so
    // the server meets the malformed ones as well.
    m_database->exec(QStringLiteral("UPDATE seg_usuario SET seg_clvhash = ? WHERE seg_codusu = 'OPER02'"), {record});
    const QVariant given =
        m_terminal->scalar(QStringLiteral("SELECT fqx_sal_clave(?) FROM dual"), {QStringLiteral("OPER02")});
    // An unreadable record gives NULL, so the caller gets nothing to derive with. Otherwise the
    // parameters are the text up to the first comma, a character that neither the rounds nor a
    // Base64 salt can contain.
    if (parameters.isEmpty())
        QVERIFY2(given.isNull(), qPrintable(given.toString()));
    else
        QCOMPARE(given.toString().section(u',', 0, 0), parameters);
}

// The guiless main sets up a QCoreApplication, so no display is needed. The .moc include is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestPasswordCheck)
#include "tst_passwordcheck.moc"
