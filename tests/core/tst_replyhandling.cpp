/*
 * Checks what the program does with the result of a messaging call: what goes into the log table,
 * what the user is shown, and what the caller gets back. init() builds a new database, session,
 * local log and message recorder for each test, and the tests then call handleReply() or
 * callMessaging() once. They read the logged row back through rows() and the box through the
 * recorder. Three outcomes are told apart by tqx_tiplog: 1 for an accepted reply, 2 for a refused
 * one, 3 for a call that could not be made.
 */
#include "core/locallog.h"
#include "core/messaging.h"
#include "core/replyhandling.h"
#include "core/vaduru.h"
#include "tests/core/sessionfixture.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

using namespace vaduru;
using testing::resetSession;
using testing::TestDatabase;

class TestReplyHandling : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        resetSession();
        // The log file takes its password from the test database's settings, so m_db has to exist
        // first.
        LocalLogFile::create(localLogPath(), m_db->settings().localLogPassword);
        m_db->pinServerClock(QDateTime(QDate(2026, 3, 9), QTime(10, 15, 30)));
        gUsuario = QStringLiteral("OPER1");
        // Made last, so that it counts only what the test itself causes to be shown.
        m_messages = std::make_unique<testing::MessageRecorder>();
    }
    void cleanup()
    {
        m_messages.reset();
        // The library path is set for the whole process; without this reset the nonexistent one
        // from missingLibraryGoesToTheErrorRoutine() would stay in force for later tests.
        setMessagingLibraryFile(QString());
        // A global connection outlives the test, so it is closed before the database object goes.
        gCnnLocal.close();
        resetSession();
        m_db.reset();
    }

    void acceptedIsAnInformationEvent();
    void refusedIsLoggedAndShown_data();
    void refusedIsLoggedAndShown();
    void missingLibraryGoesToTheErrorRoutine();

private:
    // Reads through the test's own database object, not the connection the program logs with, so
    // the row must really have been stored. The database is new for each test, so a count of 1
    // means that the one call wrote one row.
    db::Recordset rows()
    {
        return m_db->query(QStringLiteral("SELECT * FROM tqx_log_cliente ORDER BY tqx_feclog, tqx_idsuce"));
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<testing::MessageRecorder> m_messages;
};

void TestReplyHandling::acceptedIsAnInformationEvent()
{
    // Result 1 is the accepted one. The reference is passed but does not reach the log: tqx_suceso
    // holds the action alone.
    QVERIFY(handleReply(1, QStringLiteral("Ingreso de Ofertas"), QStringLiteral("Ingreso de orden"),
                        QStringLiteral(" No 15 del 12/12/2018")));
    db::Recordset rs = rows();
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(QStringLiteral("tqx_tiplog")), QStringLiteral("1"));
    QCOMPARE(rs.integer(QStringLiteral("tqx_idsuce")), 0);
    QCOMPARE(rs.text(QStringLiteral("tqx_orilog")), QStringLiteral("Ingreso de Ofertas"));
    QCOMPARE(rs.text(QStringLiteral("tqx_suceso")), QStringLiteral("Ingreso de orden"));
    QCOMPARE(m_messages->count(), 0);
}

void TestReplyHandling::refusedIsLoggedAndShown_data()
{
    // clang-format off
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("show");
    // The logged text is the action, " :: ERR-", the code, ": " and then the message; the box
    // shows the message only. With code 5 that gives "Ingreso al sistema :: ERR-5: El servidor no
    // esta disponible".
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("shown");
    QTest::newRow("refused sign-on")
        << 5 << QStringLiteral("Ingreso al sistema") << QString() << true
        << QStringLiteral("Ingreso al sistema :: ERR-5: El servidor no esta disponible")
        << QStringLiteral("El servidor no esta disponible");
    // The reference brings its own leading blank, which is why two blanks follow "Oferta" in both
    // texts.
    QTest::newRow("order no longer there")
        << 31 << QStringLiteral("Modificación de orden") << QStringLiteral(" No 15 del 12/12/2018") << true
        << QStringLiteral("Modificación de orden :: ERR-31: Operación no realizada. Oferta  No 15 del 12/12/2018 no "
                          "está disponible")
        << QStringLiteral("Operación no realizada. Oferta  No 15 del 12/12/2018 no está disponible");
    // Zero counts as a refusal, not as success.
    QTest::newRow("market exit only logs")
        << 0 << QStringLiteral("Salida del mercado") << QString() << false
        << QStringLiteral("Salida del mercado :: ERR-0: No se puede establecer comunicacion desde el equipo")
        << QString();
    // The first dash belongs to the "ERR-" prefix and the second is the sign. Printed as an
    // unsigned 16-bit number, -7 would be 65529.
    QTest::newRow("negative code in plain decimal")
        << -7 << QStringLiteral("Señal") << QString() << true
        << QStringLiteral("Señal :: ERR--7: Opción Invalida .... Revise la version de su programa.")
        << QStringLiteral("Opción Invalida .... Revise la version de su programa.");
    // clang-format on
}

void TestReplyHandling::refusedIsLoggedAndShown()
{
    QFETCH(int, result);
    QFETCH(QString, action);
    QFETCH(QString, reference);
    QFETCH(bool, show);
    QFETCH(QString, logged);
    QFETCH(QString, shown);

    // The column is an int, while the result is handed over as 16 bits, so codes in the rows must
    // fit that range.
    QVERIFY(!handleReply(qint16(result), QStringLiteral("frmMercado"), action, reference,
                         show ? ReplyMessage::Show : ReplyMessage::LogOnly));
    db::Recordset rs = rows();
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(QStringLiteral("tqx_tiplog")), QStringLiteral("2"));
    // The refusal code stands only inside the text; this column stays 0.
    QCOMPARE(rs.integer(QStringLiteral("tqx_idsuce")), 0);
    QCOMPARE(rs.text(QStringLiteral("tqx_orilog")), QStringLiteral("frmMercado"));
    QCOMPARE(rs.text(QStringLiteral("tqx_suceso")), logged);
    // LogOnly suppresses the box but not the log row, which has been checked by now; the "shown"
    // column is not used for such a row.
    if (!show) {
        QCOMPARE(m_messages->count(), 0);
        return;
    }
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, shown);
    QCOMPARE(m_messages->last().buttons, ui::Buttons::Ok);
    QCOMPARE(m_messages->last().icon, ui::Icon::None);
    // No title of its own: the box carries the program's name.
    QCOMPARE(m_messages->last().title, QCoreApplication::applicationName());
}

void TestReplyHandling::missingLibraryGoesToTheErrorRoutine()
{
    // No file is there, so loading the library fails and the order in the call below is never
    // sent.
    setMessagingLibraryFile(QStringLiteral("/nonexistent/libruzoz2.so"));
    const std::optional<qint16> result = callMessaging(QStringLiteral("Ingreso de Ofertas"), [] {
        return enviar_orden(RegistroOrden(), QStringLiteral("127.0.0.1"), 52121, 1);
    });
    // No result at all, as distinct from a code such as 0, which handleReply() would treat as a
    // refusal.
    QCOMPARE(result, std::nullopt);
    db::Recordset rs = rows();
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(QStringLiteral("tqx_tiplog")), QStringLiteral("3"));
    // Here the error's number does go into tqx_idsuce, unlike the rows from handleReply(), which
    // hold 0.
    QCOMPARE(rs.integer(QStringLiteral("tqx_idsuce")), 53);
    QCOMPARE(rs.text(QStringLiteral("tqx_suceso")), QStringLiteral("File not found: ruzoz2"));
    QCOMPARE(rs.text(QStringLiteral("tqx_orilog")), QStringLiteral("Ingreso de Ofertas"));
    QCOMPARE(m_messages->count(), 1);
    // Only part of the text is checked, so the box may carry more around it.
    QVERIFY(m_messages->last().text.contains(QStringLiteral("File not found: ruzoz2")));
    // The failure is reported, but the program is not ended.
    QCOMPARE(m_messages->programEnds(), 0);
}

QTEST_GUILESS_MAIN(TestReplyHandling)
#include "tst_replyhandling.moc"
