// Who wrote each event-log row, as the server stamps it, written through the terminal's database
// account as psql would: the session's user and house (or none), the connecting address and the
// server's time beside what the row says; a row written in a session stored under the session's
// user; a forwarded row keeping its workstation time and stamped with its arrival; and the
// account reading no log row at all.

#include "platform/db/connection.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

using testing::TestDatabase;

namespace {

const QDateTime kServerNow(QDate(2026, 3, 9), QTime(10, 15, 42));
const QDateTime kClaimedTime(QDate(2025, 1, 2), QTime(3, 4, 5));

bool onPostgres()
{
    return TestDatabase::backend() == config::Backend::Postgres;
}

// A row as the terminal's account can send it: in the name of OPER02 of house 02, stamped with a
// time of last year, with a local id when it claims to be forwarded.
void insertClaimedRow(db::Connection &account, const QString &text, const QString &localId)
{
    account.execute(QStringLiteral("INSERT INTO tqx_log_cliente (tqx_tiplog, tqx_feclog, tqx_orilog, tqx_idsuce, "
                                   "tqx_modulo, tqx_acceso, tqx_suceso, tqx_codusu, tqx_numipe, tqx_codcas, "
                                   "tqx_tipmer, tqx_numses, tqx_f_tran, tqx_local_id) VALUES ('1', ?, 'psql', 0, "
                                   "'O', 'O', ?, 'OPER02', '10.9.9.9', '02', 'O', 1, ?, ?) ON CONFLICT DO NOTHING"),
                    {kClaimedTime, text, kClaimedTime, localId.isEmpty() ? QVariant() : QVariant(localId)});
}

} // namespace

class TestLogStamp : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(true);
        m_db->pinServerClock(kServerNow);
        m_db->openAsTerminal(m_account);
    }
    void cleanup()
    {
        m_account.close();
        m_db.reset();
    }

    void serverStampsWhoWroteTheRow_data();
    void serverStampsWhoWroteTheRow();
    void forwardedRowArrivesOnceWithoutReadingTheLog();
    void accountReadsNoLogRowAndWritesNoStamp();

private:
    // The stored row of that text: the names it carries, the server's stamp, its times.
    QString storedRow(const QString &text)
    {
        db::Recordset row = m_db->query(QStringLiteral("SELECT tqx_codusu, tqx_codcas, tqx_ususes, tqx_casses, "
                                                       "tqx_ipcone, tqx_feclog, tqx_f_tran, tqx_fecsrv "
                                                       "FROM tqx_log_cliente WHERE tqx_suceso = ?"),
                                        {text});
        if (row.recordCount() != 1)
            return QStringLiteral("%1 rows").arg(row.recordCount());
        const auto value = [&row](const char *column) {
            const QString name = QString::fromLatin1(column);
            if (row.isNull(name))
                return QStringLiteral("-");
            if (name == QLatin1String("tqx_feclog") || name == QLatin1String("tqx_f_tran") ||
                name == QLatin1String("tqx_fecsrv"))
                return row.dateTime(name).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return row.text(name);
        };
        QStringList values;
        for (const char *column : {"tqx_codusu", "tqx_codcas", "tqx_ususes", "tqx_casses", "tqx_ipcone", "tqx_feclog",
                                   "tqx_f_tran", "tqx_fecsrv"})
            values << QString::fromLatin1(column + 4) + u'=' + value(column);
        return values.join(u'|');
    }

    std::unique_ptr<TestDatabase> m_db;
    db::Connection m_account;
};

void TestLogStamp::serverStampsWhoWroteTheRow_data()
{
    QTest::addColumn<QString>("sessionUser");
    QTest::addColumn<QString>("localId");
    QTest::addColumn<QString>("expected");
    // The embedded database knows neither an address nor a session of its own: it stamps its time
    // and which rows were forwarded, and keeps the names as they came.
    const QString address = onPostgres() ? QStringLiteral("127.0.0.1") : QStringLiteral("-");
    QTest::newRow("no session: the names as sent, stamped with no session, the server's time")
        << QString() << QString()
        << QStringLiteral("codusu=OPER02|codcas=02|ususes=-|casses=-|ipcone=%1|feclog=2026-03-09 10:15:42|"
                          "f_tran=-|fecsrv=2026-03-09 10:15:42")
               .arg(address);
    QTest::newRow("another user's name in a session: stored under the session's user")
        << QStringLiteral("OPER01") << QString()
        << (onPostgres() ? QStringLiteral("codusu=OPER01|codcas=01|ususes=OPER01|casses=01|ipcone=127.0.0.1|"
                                          "feclog=2026-03-09 10:15:42|f_tran=-|fecsrv=2026-03-09 10:15:42")
                         : QStringLiteral("codusu=OPER02|codcas=02|ususes=-|casses=-|ipcone=-|"
                                          "feclog=2026-03-09 10:15:42|f_tran=-|fecsrv=2026-03-09 10:15:42"));
    QTest::newRow("in the session of a user who must change his password: still his house's row")
        << QStringLiteral("OPER04") << QString()
        << (onPostgres() ? QStringLiteral("codusu=OPER04|codcas=01|ususes=OPER04|casses=01|ipcone=127.0.0.1|"
                                          "feclog=2026-03-09 10:15:42|f_tran=-|fecsrv=2026-03-09 10:15:42")
                         : QStringLiteral("codusu=OPER02|codcas=02|ususes=-|casses=-|ipcone=-|"
                                          "feclog=2026-03-09 10:15:42|f_tran=-|fecsrv=2026-03-09 10:15:42"));
    QTest::newRow("forwarded: the workstation's time kept, the arrival the server's")
        << QString() << QStringLiteral("0b7e4f1c-forwarded")
        << QStringLiteral("codusu=OPER02|codcas=02|ususes=-|casses=-|ipcone=%1|feclog=2025-01-02 03:04:05|"
                          "f_tran=2026-03-09 10:15:42|fecsrv=2026-03-09 10:15:42")
               .arg(address);
}

void TestLogStamp::serverStampsWhoWroteTheRow()
{
    QFETCH(QString, sessionUser);
    QFETCH(QString, localId);
    QFETCH(QString, expected);
    if (!sessionUser.isEmpty() && onPostgres()) {
        const QString secret = m_db->scalar(QStringLiteral("SELECT fqx_abrir_sesion(?)"), {sessionUser}).toString();
        QVERIFY(m_account.scalar(QStringLiteral("SELECT fqx_unir_sesion(?)"), {secret}).toBool());
    }
    const QString text = QStringLiteral("Retiro de todas las ofertas");
    insertClaimedRow(m_account, text, localId);
    QCOMPARE(storedRow(text), expected);
}

// A forwarding cut short after the server's commit sends its rows again: the second copy is
// skipped by the server, and the account needs no read of the log to be told so.
void TestLogStamp::forwardedRowArrivesOnceWithoutReadingTheLog()
{
    const QString text = QStringLiteral("Salida del sistema");
    insertClaimedRow(m_account, text, QStringLiteral("5d1c9a30-twice"));
    insertClaimedRow(m_account, text, QStringLiteral("5d1c9a30-twice"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_log_cliente WHERE tqx_suceso = ?"), {text}).toInt(),
             1);
}

void TestLogStamp::accountReadsNoLogRowAndWritesNoStamp()
{
    if (!onPostgres())
        QSKIP("the embedded database has one user and no accounts");
    insertClaimedRow(m_account, QStringLiteral("Ingreso al sistema"), QString());
    for (const QString &sql :
         {QStringLiteral("SELECT COUNT(*) FROM tqx_log_cliente"),
          QStringLiteral("SELECT tqx_local_id FROM tqx_log_cliente WHERE tqx_local_id = 'x'"),
          QStringLiteral("UPDATE tqx_log_cliente SET tqx_suceso = 'x'"), QStringLiteral("DELETE FROM tqx_log_cliente"),
          QStringLiteral("INSERT INTO tqx_log_cliente (tqx_tiplog, tqx_feclog, tqx_ususes, tqx_ipcone) "
                         "VALUES ('1', CURRENT_TIMESTAMP, 'OPER02', '10.0.0.2')"),
          QStringLiteral("INSERT INTO tqx_log_cliente (tqx_tiplog, tqx_feclog) VALUES ('1', CURRENT_TIMESTAMP) "
                         "ON CONFLICT (tqx_local_id) DO NOTHING")})
        QVERIFY_THROWS_EXCEPTION(db::DbError, m_account.execute(sql));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_log_cliente")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestLogStamp)
#include "tst_logstamp.moc"
