/*
 * Exercises the event log, the error reports, the connection openers, the recordset lookups, the
 * event box and the numbering of loaded windows against a test database. Code under test works
 * through program-wide globals such as gUsuario, gError and gCnnLog, so the session is reset
 * before and after a test. A test sets those globals or harms the database, calls one routine, and
 * then looks at what came out: rows in the server's log table, rows in the local log file, and the
 * message boxes and program ends caught by the recorder. Dropping the log table makes inserts fail
 * on a live database, while makeUnreachable stands for a lost one, and the two lead to different
 * boxes and endings.
 */
#include "core/connections.h"
#include "core/locallog.h"
#include "core/logging.h"
#include "core/vaduru.h"
#include "core/windowsloaded.h"
#include "platform/ui/windowregistry.h"
#include "tests/core/sessionfixture.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QWidget>
#include <QtTest>

using namespace vaduru;
using testing::resetSession;
using testing::TestDatabase;

namespace {

// The server clock is pinned to this moment in init, so times can be compared exactly, to the
// second, instead of within a tolerance.
const QDateTime kServerNow(QDate(2026, 3, 9), QTime(10, 15, 30));

// An event box held in memory: what LogEventos writes through setText stays in content, where a
// test can read it without a window.
class StringEventBox : public EventBox {
public:
    QString text() const override { return content; }
    void setText(const QString &text) override { content = text; }
    QString content;
};

} // namespace

class TestLogging : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so a
    // table-driven test such as eventTable finds an empty log for every row.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        resetSession();
        // The password comes from the settings of the test database, so that object must exist
        // first; localRows later opens the same path with the same password.
        LocalLogFile::create(localLogPath(), m_db->settings().localLogPassword);
        m_db->pinServerClock(kServerNow);
        m_messages = std::make_unique<testing::MessageRecorder>();
    }
    void cleanup()
    {
        // Qt Test calls cleanup after a failed or skipped test too, so nothing here may rely on
        // how far the test got. The order mirrors init: the recorder goes first and the test
        // database last, after the local connection is closed and the session reset.
        m_messages.reset();
        gCnnLocal.close();
        resetSession();
        m_db.reset();
    }

    void rowBeforeSignOnCarriesQuestionMarks();
    void rowCarriesSessionAndCutsLongTexts();
    void eventTable_data();
    void eventTable();
    void errorBoxes_data();
    void errorBoxes();
    void failedLogInsertGivesOneBoxAndOneLocalRow();
    void lostDatabaseWhileReportingEndsProgramWithLocalRow();
    void failedEventIsKeptLocally();
    void salirEventGoesOnlyToTheLocalFile();

    void logConnectionReadsPasswordAndLeavesMainClosed();
    void passwordWithoutStoredRowIsEmpty();
    void lostDatabaseInModuleOpenerEndsProgram();
    void openerRulesOnLostDatabase_data();
    void openerRulesOnLostDatabase();
    void failedQueryReportsAndReturnsClosedRecordset();
    void windowConnectionsAreIndependent();
    void failedWindowConnectionMarksChainAndLaterQueriesFail();
    void lookupsBindTheirValues();

    void eventBoxShowsNewestLineOnTop();
    void isLoadedGivesPositionWithoutLoading();
    void isLoadedCountsInLoadOrder();

private:
    // Reads through the test database's own query, not through the global connections under test.
    // With the clock pinned, rows can share one tqx_feclog, and tqx_idsuce then decides their
    // order.
    db::Recordset serverRows()
    {
        return m_db->query(QStringLiteral("SELECT * FROM tqx_log_cliente ORDER BY tqx_feclog, tqx_idsuce"));
    }
    // Opens the file anew for each call, so the result holds the rows present at that moment. The
    // recordset is used after the LocalLogFile has gone out of scope, so it must not depend on
    // that object. Ordering by id is what lets failedEventIsKeptLocally tell the first row from
    // the second.
    db::Recordset localRows()
    {
        LocalLogFile file;
        file.open(localLogPath(), m_db->settings().localLogPassword);
        return file.openRecordset(QStringLiteral("SELECT * FROM tqx_log_cliente ORDER BY id"));
    }
    // Leaves the database reachable but makes both the reading and the writing of the server log
    // fail; after this call only localRows can be used to check a result.
    void breakLogTable() { m_db->exec(QStringLiteral("DROP TABLE tqx_log_cliente")); }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<testing::MessageRecorder> m_messages;
};

// Relies on the session reset in init: no user, house or module is set, and the row must still be
// written, with a question mark in each text column of the session and 0 as session number.
void TestLogging::rowBeforeSignOnCarriesQuestionMarks()
{
    WriteLogEvento(0, QStringLiteral("frmInicio"), QString(), QStringLiteral("1"));
    db::Recordset rs = serverRows();
    QCOMPARE(rs.recordCount(), 1);
    for (const char *column : {"tqx_modulo", "tqx_acceso", "tqx_codusu", "tqx_numipe", "tqx_codcas", "tqx_tipmer"})
        QCOMPARE(rs.text(QString::fromLatin1(column)), QStringLiteral("?"));
    QCOMPARE(rs.integer(QStringLiteral("tqx_numses")), 0);
    QVERIFY(rs.isNull(QStringLiteral("tqx_suceso"))); // an empty text is stored as the empty value
    QCOMPARE(rs.dateTime(QStringLiteral("tqx_feclog")), kServerNow);
    QCOMPARE(m_messages->count(), 0);
}

void TestLogging::rowCarriesSessionAndCutsLongTexts()
{
    gModulo = QStringLiteral("O");
    gAcceso = QStringLiteral("C");
    gUsuario = QStringLiteral("OPER1");
    gIp = QStringLiteral("10.1.2.3");
    gCasa = QStringLiteral("007");
    gTipoMercado = QStringLiteral("R");
    gSesion = 12;
    const QString origin = QString(150, u'o');
    // The quotes show that the text reaches the table unchanged by SQL quoting. The prefix has 14
    // characters, so the whole is 614 long: the server row keeps 550 of them, the prefix and 536
    // x's, and the local row 255, the prefix and 241 x's.
    const QString text = QStringLiteral("it's \"quoted\" ") + QString(600, u'x');
    WriteLogEvento(0, origin, text, QStringLiteral("2"));
    db::Recordset rs = serverRows();
    QCOMPARE(rs.text(QStringLiteral("tqx_orilog")), origin.left(100));
    QCOMPARE(rs.text(QStringLiteral("tqx_suceso")), text.left(550));
    QCOMPARE(rs.text(QStringLiteral("tqx_tiplog")), QStringLiteral("2"));
    // The two lists are matched by index, so an entry added to one needs its partner at the same
    // place in the other.
    const QStringList expected{"O", "C", "OPER1", "10.1.2.3", "007", "R"};
    const QStringList columns{"tqx_modulo", "tqx_acceso", "tqx_codusu", "tqx_numipe", "tqx_codcas", "tqx_tipmer"};
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(rs.text(columns.at(i)), expected.at(i));
    QCOMPARE(rs.integer(QStringLiteral("tqx_numses")), 12);

    // The local file cuts the text at 255.
    WriteLogLocal(5, text, origin);
    // WriteLogLocal takes the text before the origin, the reverse of WriteLogEvento; both are
    // strings, so swapped arguments would still compile. The different limits, 255 and 100, would
    // expose the swap here.
    db::Recordset local = localRows();
    QCOMPARE(local.text(QStringLiteral("tqx_suceso")), text.left(255));
    QCOMPARE(local.text(QStringLiteral("tqx_orilog")), origin.left(100));
    QCOMPARE(local.text(QStringLiteral("tqx_numses")), QStringLiteral("12"));
    QCOMPARE(local.integer(QStringLiteral("tqx_logenv")), 0);
}

// The columns code, text and type are what the caller passes; written and kind are what the row
// must hold. Code 0 keeps the caller's text and type, while the other codes bring their own type
// and a wording that may or may not use the text.
void TestLogging::eventTable_data()
{
    // clang-format off
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("kind");
    const QString unknown = QStringLiteral("Evento no registrado en el sistema");
    QTest::newRow("0 own text") << 0 << "Ingreso" << "1" << "Ingreso" << "1";
    QTest::newRow("1") << 1 << "" << "" << "Ingreso al sistema" << "1";
    QTest::newRow("4") << 4 << "" << "" << "Clave de acceso incorrecta al intentar ingresar al sistema" << "2";
    // Both arguments are given here to show that they lose: the fixed wording replaces "ignored"
    // and type 3 replaces the passed 1.
    QTest::newRow("8") << 8 << "ignored" << "1" << "La variable de configuración de Oracle no pudo ser actualizada" << "3";
    QTest::newRow("16") << 16 << "" << "" << "El sistema no ha encontrado el validador de la versión activa. El sistema se cerrará" << "3";
    QTest::newRow("25") << 25 << "" << "" << "El tiempo de chequeo de conexion es mayor al máximo. El sistema tomará valor máxim 60000" << "2";
    QTest::newRow("26") << 26 << "" << "" << "El puerto de chequeo de conexion no encontrado. El sistema tomará puerto por defecto 52125" << "2";
    // The caller's text is appended to a fixed beginning. With an empty text the beginning is
    // stored alone, its trailing space included.
    QTest::newRow("1450") << 1450 << "cierre" << "" << "Mensaje del servidor: cierre" << "2";
    QTest::newRow("1450 empty") << 1450 << "" << "" << "Mensaje del servidor: " << "2";
    // Here the text is a user name placed inside the sentence: "U1" ends up between "usuario" and
    // "ha sido".
    QTest::newRow("1480") << 1480 << "U1" << "" << "Clave de acceso del usuario U1 ha sido cambiada satisfactoriamente" << "1";
    QTest::newRow("1522") << 1522 << "U1" << "" << "En el proceso de cambio de clave el usuario U1 cambio la clave satisfactoriamente" << "1";
    QTest::newRow("1523") << 1523 << "U1" << "" << "En el proceso de cambio de clave el usuario U1 cancelo el proceso y el sistema se cerro" << "2";
    // Codes outside the table get the fallback wording and type 2, whatever text and type came
    // with them. 27 and 1449 lie right beside the known codes 26 and 1450, and -1 covers the
    // negative side.
    QTest::newRow("27") << 27 << "x" << "1" << unknown << "2";
    QTest::newRow("-1") << -1 << "" << "" << unknown << "2";
    QTest::newRow("1449") << 1449 << "" << "" << unknown << "2";
    // clang-format on
}

void TestLogging::eventTable()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, type);
    QFETCH(QString, written);
    QFETCH(QString, kind);
    // The code is narrowed to 16 bits for the call, so codes added to the table must stay within
    // -32768 to 32767. The row stores the number as passed, even when the wording is the fallback.
    WriteLogEvento(qint16(code), QStringLiteral("origen"), text, type);
    db::Recordset rs = serverRows();
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(QStringLiteral("tqx_suceso")), written);
    QCOMPARE(rs.text(QStringLiteral("tqx_tiplog")), kind);
    QCOMPARE(rs.integer(QStringLiteral("tqx_idsuce")), code);
}

// Three outcomes of one error routine: a row without a box, a box that ends the program, and a box
// after which the program goes on.
void TestLogging::errorBoxes_data()
{
    // clang-format off
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("box"); // empty: nothing shown
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("programEnds");
    QTest::newRow("port in use") << 10048 << QString() << QString() << 0;
    // Only the error number says that the database is lost; the database itself still answers, so
    // the server row is written as well. This text has no final full stop, unlike the one expected
    // when the connection really fails, and the comparison is exact.
    QTest::newRow("lost database")
        << int(db::ErrorNumber::LostDatabase)
        << "No hay conexión con la base de datos. Contacte con el Administrador del sistema" << "Error de Conexión"
        << 1;
    // The box joins number and text with a space, while the log row keeps the text alone and the
    // number in tqx_idsuce.
    QTest::newRow("any other") << 3021 << "3021 it's gone" << "Error de sistema" << 0;
    // clang-format on
}

void TestLogging::errorBoxes()
{
    QFETCH(int, number);
    QFETCH(QString, box);
    QFETCH(QString, title);
    QFETCH(int, programEnds);
    WriteLogError(number, QStringLiteral("it's gone"), QStringLiteral("Proc"), true);
    db::Recordset rs = serverRows();
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(QStringLiteral("tqx_tiplog")), QStringLiteral("3"));
    QCOMPARE(rs.integer(QStringLiteral("tqx_idsuce")), number);
    QCOMPARE(rs.text(QStringLiteral("tqx_suceso")), QStringLiteral("it's gone"));
    QCOMPARE(m_messages->count(), box.isEmpty() ? 0 : 1);
    // last() is read only where a box is expected, since otherwise the recorder is empty.
    if (!box.isEmpty()) {
        QCOMPARE(m_messages->last().text, box);
        QCOMPARE(m_messages->last().title, title);
        QCOMPARE(m_messages->last().icon, ui::Icon::Critical);
    }
    QCOMPARE(m_messages->programEnds(), programEnds);
}

// Error 10048 shows no box in errorBoxes when its row can be written, so the box here is due to
// the failed insert. It names the original error, not the database's complaint, and the single
// local row shows that the failed insert is not logged as an error of its own.
void TestLogging::failedLogInsertGivesOneBoxAndOneLocalRow()
{
    breakLogTable();
    WriteLogError(10048, QStringLiteral("en uso"), QStringLiteral("Proc"), false);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("10048 en uso")});
    QCOMPARE(m_messages->last().title, QStringLiteral("Error de sistema"));
    QCOMPARE(m_messages->programEnds(), 0);
    db::Recordset local = localRows();
    QCOMPARE(local.recordCount(), 1);
    QCOMPARE(local.integer(QStringLiteral("tqx_idsuce")), 10048);
    QCOMPARE(local.text(QStringLiteral("tqx_orilog")), QStringLiteral("Proc"));
    QCOMPARE(local.text(QStringLiteral("tqx_tiplog")), QStringLiteral("3"));
}

// The connection box takes the place of "3021 sin fila", and the program ends once. The original
// error is not lost: the local row carries 3021, not the number of the lost connection.
void TestLogging::lostDatabaseWhileReportingEndsProgramWithLocalRow()
{
    m_db->makeUnreachable();
    WriteLogError(3021, QStringLiteral("sin fila"), QStringLiteral("Proc"), true);
    QCOMPARE(m_messages->texts(),
             QStringList{
                 QStringLiteral("No hay conexión con la base de datos. Contacte con el Administrador del sistema.")});
    QCOMPARE(m_messages->last().title, QStringLiteral("Error de Conexión"));
    QCOMPARE(m_messages->programEnds(), 1);
    db::Recordset local = localRows();
    QCOMPARE(local.recordCount(), 1);
    QCOMPARE(local.integer(QStringLiteral("tqx_idsuce")), 3021);
}

// The missing table fails the event's insert and then the insert of the error reporting it. Both
// therefore land in the local file, yet the user sees one box. The event is kept with its finished
// wording and its own type, so code 1522 with "U1" is stored as the full sentence.
void TestLogging::failedEventIsKeptLocally()
{
    breakLogTable();
    WriteLogEvento(1522, QStringLiteral("FrmOBRIX632000"), QStringLiteral("U1"), QString());
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().title, QStringLiteral("Error de sistema"));
    db::Recordset local = localRows();
    QCOMPARE(local.recordCount(), 2); // the event itself, then the error it met
    QCOMPARE(local.integer(QStringLiteral("tqx_idsuce")), 1522);
    QCOMPARE(local.text(QStringLiteral("tqx_tiplog")), QStringLiteral("1"));
    QCOMPARE(local.text(QStringLiteral("tqx_suceso")),
             QStringLiteral("En el proceso de cambio de clave el usuario U1 cambio la clave satisfactoriamente"));
    // The second row comes from the error report, which names the routine that failed, not the
    // form passed as origin.
    local.moveNext();
    QCOMPARE(local.text(QStringLiteral("tqx_orilog")), QStringLiteral("WriteLogEvento"));
}

// With the table dropped, an attempted server insert would raise a box and add an error row. No
// box and exactly one local row prove that none was attempted. The row's type is 3 although the
// caller passed 1, unlike other texts under code 0.
void TestLogging::salirEventGoesOnlyToTheLocalFile()
{
    breakLogTable();
    WriteLogEvento(0, QStringLiteral("frmMercado"), QStringLiteral("Salir"), QStringLiteral("1"));
    QCOMPARE(m_messages->count(), 0);
    db::Recordset local = localRows();
    QCOMPARE(local.recordCount(), 1);
    QCOMPARE(local.text(QStringLiteral("tqx_suceso")), QStringLiteral("Salir"));
    QCOMPARE(local.text(QStringLiteral("tqx_tiplog")), QStringLiteral("3"));
}

// ConexionLOG also fills the global database account and password as a side effect, and it must
// open the log connection without touching gCnn.
void TestLogging::logConnectionReadsPasswordAndLeavesMainClosed()
{
    QVERIFY(ConexionLOG());
    QCOMPARE(gDbUsuario, m_db->accounts().databaseAccount);
    QCOMPARE(gDbClave, m_db->accounts().databasePassword);
    QVERIFY(gCnnLog.isOpen());
    QVERIFY(!gCnn.isOpen());
    QCOMPARE(m_messages->count(), 0);
}

void TestLogging::passwordWithoutStoredRowIsEmpty()
{
    m_db->exec(QStringLiteral("DELETE FROM seg_clavedbu"));
    QVERIFY(Abrir_Conexion_ini());
    // QString compares null and empty as equal, so either result passes; what matters is that a
    // missing row is no error and raises no box.
    QCOMPARE(ClaveAdmin(), QString());
    QCOMPARE(m_messages->count(), 0);
}

void TestLogging::lostDatabaseInModuleOpenerEndsProgram()
{
    // The account has to be read while the database still answers; done after makeUnreachable, the
    // test would fail here and never reach the opener.
    QVERIFY(readDatabaseAccount());
    m_db->makeUnreachable();
    QVERIFY(!Abrir_Conexion());
    QCOMPARE(gError, QStringLiteral("S"));
    QCOMPARE(m_messages->texts(),
             QStringList{
                 QStringLiteral("No hay conexión con la base de datos. Contacte con el Administrador del sistema.")});
    QCOMPARE(m_messages->programEnds(), 1);
    db::Recordset local = localRows();
    QCOMPARE(local.recordCount(), 1);
    QCOMPARE(local.text(QStringLiteral("tqx_orilog")), QStringLiteral("Abrir_Conexion"));
    QCOMPARE(local.integer(QStringLiteral("tqx_idsuce")), db::ErrorNumber::LostDatabase);
}

// Crosses the rule for a lost database with the setsError flag. The flag alone does not decide
// gError: it ends as "S" under GoOn with the flag false, but stays "N" under EndProgram with the
// flag false.
void TestLogging::openerRulesOnLostDatabase_data()
{
    // clang-format off
    QTest::addColumn<int>("rule");
    // Passed on as the third member of OpenerRules; the expected gError has its own column because
    // the two do not always agree.
    QTest::addColumn<bool>("setsError");
    QTest::addColumn<int>("programEnds");
    QTest::addColumn<QString>("gErrorAfter");
    QTest::newRow("module opener") << int(LostDatabaseRule::EndProgram) << true << 1 << "S";
    QTest::newRow("password change goes on") << int(LostDatabaseRule::GoOn) << false << 0 << "S";
    QTest::newRow("module recordset") << int(LostDatabaseRule::EndProgram) << false << 1 << "N";
    // No branch of its own: the error routine meets the lost database itself and ends the program.
    QTest::newRow("window") << int(LostDatabaseRule::ThroughErrorRoutine) << true << 1 << "S";
    // clang-format on
}

void TestLogging::openerRulesOnLostDatabase()
{
    QFETCH(int, rule);
    QFETCH(bool, setsError);
    QFETCH(int, programEnds);
    QFETCH(QString, gErrorAfter);
    QVERIFY(readDatabaseAccount());
    m_db->makeUnreachable();
    // Counts calls of the callback in the rules, which holds this variable by reference; the
    // counter must therefore outlive the openConnection call.
    int cancelled = 0;
    const OpenerRules rules{QStringLiteral("Ventana"), LostDatabaseRule(rule), setsError,
                            [&cancelled] { ++cancelled; }};
    db::Connection connection;
    QVERIFY(!openConnection(connection, rules));
    QCOMPARE(m_messages->texts(),
             QStringList{
                 QStringLiteral("No hay conexión con la base de datos. Contacte con el Administrador del sistema.")});
    QCOMPARE(m_messages->programEnds(), programEnds);
    QCOMPARE(gError, gErrorAfter);
    // The callback runs once when the opener handles the loss itself, under EndProgram and GoOn,
    // and not at all when the loss goes through the error routine.
    QCOMPARE(cancelled, LostDatabaseRule(rule) == LostDatabaseRule::ThroughErrorRoutine ? 0 : 1);
    db::Recordset local = localRows();
    QCOMPARE(local.recordCount(), 1);
    QCOMPARE(local.text(QStringLiteral("tqx_orilog")), QStringLiteral("Ventana"));
}

void TestLogging::failedQueryReportsAndReturnsClosedRecordset()
{
    QVERIFY(readDatabaseAccount());
    QVERIFY(Abrir_Conexion());
    // The recordset starts out open on a good query, so finding it closed afterwards shows that
    // the failed query did not leave the old rows in place.
    db::Recordset rs = m_db->query(QStringLiteral("SELECT 1 AS uno FROM dual"));
    QVERIFY(!gOpenRS(rs, QStringLiteral("SELECT nada FROM tabla_que_no_existe")));
    QVERIFY(!rs.isOpen());
    // A failed query does not mark gError, unlike a failed connection. The database is still
    // reachable, so the error row goes to the server log, with gOpenRS as its origin.
    QCOMPARE(gError, QStringLiteral("N"));
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().title, QStringLiteral("Error de sistema"));
    QCOMPARE(serverRows().text(QStringLiteral("tqx_orilog")), QStringLiteral("gOpenRS"));
    QCOMPARE(m_messages->programEnds(), 0);
}

// Each WindowConnection must hold a connection of its own: unloading one window while the other is
// open must not disturb the other's next query.
void TestLogging::windowConnectionsAreIndependent()
{
    QVERIFY(readDatabaseAccount());
    WindowConnection detail(QStringLiteral("Detalle de ofertas"));
    WindowConnection issue(QStringLiteral("Detalle de emisión"));
    QVERIFY(detail.ConecVentana());
    QVERIFY(issue.ConecVentana());
    issue.Form_Unload();
    db::Recordset rs;
    QVERIFY(detail.gOpenRSVentana(rs, QStringLiteral("SELECT dummy FROM dual WHERE dummy = ?"), {QStringLiteral("X")}));
    QCOMPARE(rs.recordCount(), 1);
    detail.Form_Unload();
    QVERIFY(rs.text(QStringLiteral("dummy")) == QStringLiteral("X")); // readable after its connection closed
    QCOMPARE(m_messages->count(), 0);
}

void TestLogging::failedWindowConnectionMarksChainAndLaterQueriesFail()
{
    QVERIFY(readDatabaseAccount());
    // A wrong account password: the open fails without the database being lost.
    gDbClave = QStringLiteral("wrong");
    WindowConnection window(QStringLiteral("Mercado"));
    const bool opened = window.ConecVentana();
    // The wrong password cannot make the open fail on SQLite, so the expectations below hold only
    // for a backend that checks it.
    if (TestDatabase::backend() == config::Backend::Sqlite)
        QSKIP("SQLite accounts carry no password");
    QVERIFY(!opened);
    QCOMPARE(gError, QStringLiteral("S"));
    QCOMPARE(m_messages->count(), 1);
    db::Recordset rs;
    // Querying through a connection that never opened must fail with a second box, not crash or
    // end the program.
    QVERIFY(!window.gOpenRSVentana(rs, QStringLiteral("SELECT dummy FROM dual")));
    QCOMPARE(m_messages->count(), 2);
    QCOMPARE(m_messages->programEnds(), 0);
    // Both failures also reached the local file: the log account could not sign on either.
    QCOMPARE(localRows().recordCount(), 2);
}

void TestLogging::lookupsBindTheirValues()
{
    // The doubled quote is SQL escaping, so the stored house code is O'1. The lookups below
    // receive it with its single quote.
    m_db->exec(QStringLiteral("INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope, tmv_parkav) "
                              "VALUES ('O''1', 'c', 'casa', 'L', 'S')"));
    m_db->exec(QStringLiteral("INSERT INTO tqx_habil_tiex (tqx_codcas, tqx_codusu, tqx_titex1, tqx_titex2, tqx_repacc, "
                              "tqx_negafp, tqx_opegar) VALUES ('O''1', 'D''ANGELO', 'S', 'N', 'S', 'N', 'S')"));
    QVERIFY(readDatabaseAccount());
    QVERIFY(Abrir_Conexion());
    QCOMPARE(Selectparcas(QStringLiteral("O'1")).text(QStringLiteral("parcas")), QStringLiteral("S"));
    // Pasted into the SQL text, this value would turn the condition into one that is true for
    // every row; bound as a value it is just a house code that matches none, hence 0 rows.
    QCOMPARE(Selectparcas(QStringLiteral("' OR '1'='1")).recordCount(), 0);
    db::Recordset rights = Select_Habilita(QStringLiteral("O'1"), QStringLiteral("D'ANGELO"));
    QCOMPARE(rights.recordCount(), 1);
    // Both the names and their order are checked, so adding or moving a column in the lookup's
    // SELECT breaks this line.
    QCOMPARE(rights.fieldNames(), (QStringList{"tqx_titex1", "tqx_titex2", "tqx_repacc", "tqx_negafp", "tqx_opegar"}));
    // One letter short of the stored user, which shows that the whole name is compared and not its
    // beginning.
    QCOMPARE(Select_Habilita(QStringLiteral("O'1"), QStringLiteral("D'ANGEL")).recordCount(), 0);
    QCOMPARE(m_messages->count(), 0);
}

void TestLogging::eventBoxShowsNewestLineOnTop()
{
    StringEventBox box;
    LogEventos(QStringLiteral("sin caja")); // nothing attached: nothing to change
    attachEventBox(&box);
    LogEventos(QStringLiteral("A"));
    LogEventos(QStringLiteral("B"));
    // Detaches before the comparisons, because the box is a local object and a failing QCOMPARE
    // returns from the function at once, which would leave the program with a pointer to a
    // destroyed box.
    attachEventBox(nullptr);
    // Each new line goes in front of the old content and ends with CR LF: after A the box holds
    // one line, and B is then put before it. The date is written day first.
    QCOMPARE(box.content, QStringLiteral("09/03/2026 10:15:30 : B\r\n09/03/2026 10:15:30 : A\r\n"));
    QCOMPARE(m_messages->count(), 0);
}

// The result is a position counted from 1, with 0 for a window that is not loaded. The first call
// shows that asking for an unknown name gives 0 and does not load anything.
void TestLogging::isLoadedGivesPositionWithoutLoading()
{
    QCOMPARE(IsLoaded(QStringLiteral("FrmOBRIX101000")), qint16(0));
    QWidget board;
    board.setObjectName(QStringLiteral("FrmOBRIX101000"));
    ui::WindowRegistry::add(board.objectName(), &board);
    QCOMPARE(IsLoaded(QStringLiteral("FrmOBRIX101000")), qint16(1));
    ui::WindowRegistry::remove(board.objectName(), &board);
    QCOMPARE(IsLoaded(QStringLiteral("FrmOBRIX101000")), qint16(0));
}

void TestLogging::isLoadedCountsInLoadOrder()
{
    // The caller owns the returned window, and it counts as loaded only while that pointer lives
    // or until it is removed from the registry.
    const auto load = [](const char *name) {
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QString::fromLatin1(name));
        ui::WindowRegistry::add(window->objectName(), window.get());
        return window;
    };
    // Gives the positions in the fixed order of this name list, not in load order, so each place
    // in the expected lists always belongs to the same window.
    const auto positions = [] {
        QList<qint16> result;
        for (const char *name :
             {"FrmOBRIXMenu", "FrmOBRIX101000", "FrmObrix210000", "FrmObrix230000", "FrmObrix250000"})
            result << IsLoaded(QString::fromLatin1(name));
        return result;
    };
    std::unique_ptr<QWidget> menu = load("FrmOBRIXMenu");
    std::unique_ptr<QWidget> closed = load("FrmObrix250000");
    std::unique_ptr<QWidget> board = load("FrmOBRIX101000");
    std::unique_ptr<QWidget> auctions = load("FrmObrix230000");
    // Loaded in the order menu, 250000, 101000, 230000, these hold places 1 to 4. Read in the
    // order of the name list that gives 1, 3, 0, 4, 2, with 0 for 210000, which is not loaded.
    QCOMPARE(positions(), (QList<qint16>{1, 3, 0, 4, 2}));
    // Names are matched without regard to case.
    QCOMPARE(IsLoaded(QStringLiteral("frmobrix230000")), qint16(4));

    // Destroying the widget is enough to take it off the list, with no call to remove. The windows
    // behind it move up: 101000 from 3 to 2 and 230000 from 4 to 3.
    closed.reset();
    QCOMPARE(positions(), (QList<qint16>{1, 2, 0, 3, 0}));
    // Here the window is taken off while its widget still exists, and the rest close up in the
    // same way.
    ui::WindowRegistry::remove(menu->objectName(), menu.get());
    QCOMPARE(positions(), (QList<qint16>{0, 1, 0, 2, 0}));

    std::unique_ptr<QWidget> soon = load("FrmObrix210000");
    // A window loaded again goes to the end and does not regain its old place: 250000 was second
    // before and is now fourth, behind 210000.
    closed = load("FrmObrix250000");
    QCOMPARE(positions(), (QList<qint16>{0, 1, 3, 2, 4}));
    ui::WindowRegistry::add(board->objectName(), board.get()); // registering again keeps the place
    QCOMPARE(positions(), (QList<qint16>{0, 1, 3, 2, 4}));
}

QTEST_MAIN(TestLogging)
#include "tst_logging.moc"
