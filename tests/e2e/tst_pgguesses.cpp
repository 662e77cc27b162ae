// Guessing a user's password from one workstation slows down that workstation, not the user: the
// server and two workstations on hosts of their own (network namespaces), the guesser calling the
// password check with psql on the terminal's own account as anybody holding the account could.
// Runs in the PostgreSQL pass only.

#include "core/passwordhash.h"
#include "tests/e2e/netns.h"
#include "tests/e2e/privatepostgres.h"
#include "tests/e2e/roadsupport.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kServerMs = 60000;
const QString kServerHost = QStringLiteral("exchange");
const QString kGuesser = QStringLiteral("guesser");
const QString kSeat = QStringLiteral("seat");
const QString kDatabase = QStringLiteral("kord");
const QString kConnection = QStringLiteral("guesses");
const QString kUser = QStringLiteral("OPER02");
const QString kPassword = QStringLiteral("Demo2026c");
// The test's own password for the terminal's account of its installation.
const QString kAccountPassword = QStringLiteral("cuenta-de-prueba-2026");

} // namespace

class TestPgGuesses : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wrongChecksFromOneAddressLeaveAnotherAddressAlone();

private:
    QVariant onTheDatabase(const QString &sql, const QVariantList &values = {});
    // The statements run by psql on the terminal's account from the host, each its own
    // transaction; their answers, one a line.
    QStringList asTheAccount(const QString &host, const QStringList &statements);
    // A check's two statements from the host, on one connection: the ask's answer, then the
    // answer's ("N" after a wait: nothing was asked).
    QStringList check(const QString &host, const QString &derived);

    e2e::TestNetwork m_network;
    e2e::PrivatePostgres m_server;
    QTemporaryDir m_installation;
    QString m_account;
};

void TestPgGuesses::initTestCase()
{
    if (qEnvironmentVariable("DUD2_TEST_BACKEND") != QLatin1String("postgres"))
        QSKIP("the server keys its count to the client's address: this runs in the PostgreSQL pass");
    if (const QString reason = e2e::TestNetwork::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    if (const QString reason = e2e::PrivatePostgres::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QVERIFY(m_installation.isValid());
    QString error;
    QVERIFY2(m_network.create({kServerHost, kGuesser, kSeat}, &error), qPrintable(error));
    QVERIFY2(m_server.start(m_network, kServerHost, kServerMs, &error), qPrintable(error));

    const QString settings = m_installation.filePath(QStringLiteral("dud2.ini"));
    QString output;
    QVERIFY2(
        m_network.run(kServerHost, e2e::binary("dud2-dbtool"),
                      {QStringLiteral("settings"), QStringLiteral("--file"), settings, QStringLiteral("--postgres"),
                       QStringLiteral("%1:%2/%3").arg(m_server.address()).arg(m_server.port()).arg(kDatabase),
                       QStringLiteral("--program-folder"), QStringLiteral(".")},
                      &output),
        qPrintable(output));
    QProcessEnvironment administrator = QProcessEnvironment::systemEnvironment();
    administrator.insert(QStringLiteral("DUD2_ADMIN_PASSWORD"), m_server.adminPassword());
    QVERIFY2(m_network.run(kServerHost, e2e::binary("dud2-dbtool"),
                           {QStringLiteral("create"), QStringLiteral("--settings"), settings, QStringLiteral("--demo")},
                           &output, administrator),
             qPrintable(output));

    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kConnection);
    database.setHostName(m_server.socketFolder());
    database.setPort(m_server.port());
    database.setUserName(m_server.adminUser());
    database.setPassword(m_server.adminPassword());
    database.setDatabaseName(kDatabase);
    QVERIFY2(database.open(), qPrintable(database.lastError().text()));
    m_account =
        onTheDatabase(QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname LIKE '%englclqiov'")).toString();
    QVERIFY(!m_account.isEmpty());
    onTheDatabase(QStringLiteral("ALTER ROLE \"%1\" PASSWORD '%2'").arg(m_account, kAccountPassword));
    // The server's clock stands still, so that a wait lasts however slowly the checks come.
    onTheDatabase(QStringLiteral("DELETE FROM tqx_reloj"));
    onTheDatabase(QStringLiteral("INSERT INTO tqx_reloj (fijo) VALUES (LOCALTIMESTAMP)"));
}

void TestPgGuesses::cleanupTestCase()
{
    if (QSqlDatabase::contains(kConnection)) {
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
    }
    m_server.stop();
    m_network.remove();
}

QVariant TestPgGuesses::onTheDatabase(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(QSqlDatabase::database(kConnection));
    bool ran = false;
    if (values.isEmpty()) {
        ran = query.exec(sql); // utility statements cannot be prepared
    } else {
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        ran = query.exec();
    }
    if (!ran) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return {};
    }
    return query.next() ? query.value(0) : QVariant();
}

QStringList TestPgGuesses::asTheAccount(const QString &host, const QStringList &statements)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), kAccountPassword);
    QStringList arguments{QStringLiteral("-X"),
                          QStringLiteral("-A"),
                          QStringLiteral("-t"),
                          QStringLiteral("-v"),
                          QStringLiteral("ON_ERROR_STOP=1"),
                          QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                              .arg(m_server.address())
                              .arg(m_server.port())
                              .arg(kDatabase, m_account)};
    for (const QString &statement : statements)
        arguments << QStringLiteral("-c") << statement;
    QString output;
    if (!m_network.run(host, QStringLiteral("psql"), arguments, &output, environment))
        qWarning("psql from %s: %s", qPrintable(host), qPrintable(output));
    return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList TestPgGuesses::check(const QString &host, const QString &derived)
{
    return asTheAccount(host, {QStringLiteral("SELECT fqx_pedir_clave('%1', '%2')").arg(kUser, derived),
                               QStringLiteral("SELECT fqx_verificar_clave('%1')").arg(kUser)});
}

// The guesser's wrong checks make his own next checks wait; the user's right check from his own
// workstation is compared at once, and the count of the guesser's address stays.
void TestPgGuesses::wrongChecksFromOneAddressLeaveAnotherAddressAlone()
{
    const QStringList parameters =
        asTheAccount(kSeat, {QStringLiteral("SELECT fqx_sal_clave('%1')").arg(kUser)}).value(0).split(QLatin1Char(','));
    const QString right = vaduru::PasswordHash::derived(kPassword, parameters.value(0));
    const QString wrong = vaduru::PasswordHash::derived(QStringLiteral("Adivina2026"), parameters.value(0));
    QVERIFY(!right.isEmpty());
    for (int guess = 1; guess <= 5; ++guess)
        QCOMPARE(check(kGuesser, wrong), (QStringList{QStringLiteral("P"), QStringLiteral("N")}));
    const QStringList held = check(kGuesser, right);
    QVERIFY2(held.value(0).startsWith(QLatin1String("E:")), qPrintable(held.join(u' ')));
    QCOMPARE(held.value(1), QStringLiteral("N"));

    const QStringList seat = check(kSeat, right);
    QCOMPARE(seat.size(), 2);
    QCOMPARE(seat.value(0), QStringLiteral("P"));
    QVERIFY2(seat.value(1).startsWith(QLatin1String("S:")), qPrintable(seat.join(u' ')));

    QCOMPARE(onTheDatabase(QStringLiteral("SELECT seg_fallos FROM seg_intentos WHERE seg_codusu = ? AND "
                                          "seg_direccion = ?"),
                           {kUser, m_network.address(kGuesser)})
                 .toInt(),
             5);
    QCOMPARE(onTheDatabase(QStringLiteral("SELECT COUNT(*) FROM seg_intentos WHERE seg_codusu = ? AND "
                                          "seg_direccion = ?"),
                           {kUser, m_network.address(kSeat)})
                 .toInt(),
             0);
}

QTEST_GUILESS_MAIN(TestPgGuesses)
#include "tst_pgguesses.moc"
