// The exchange simulator's book mode, through the real ruzoz2 against exchange-sim --book on a
// fixture database: what each record does to the orders, the closed operations and the previous
// offers, the reply it gets, and the notifications that follow.

#include "core/messaging.h"
#include "core/messagingcodes.h"
#include "core/messagingrecords.h"
#include "messaging/wireprotocol.h"
#include "tests/support/simulator.h"
#include "tests/support/testdatabase.h"

#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <future>

using namespace vaduru;
using namespace Qt::StringLiterals;

namespace {

// Drives order and session records through the messaging library into a simulator that works on a
// test database, then compares the replies, the database rows and the datagrams with expected
// values. The helpers turn a user code and "name=value" fields into a record and send it, sessions
// to port 0 of the simulator and orders to port 1. A case photographs three tables as sorted text
// lines with bookLines(), sends its record, and lets changes() pick out the lines that are new. A
// user has to sign on before his orders are accepted, and the photograph has to follow the setup,
// or the setup's own changes would count as the record's. Database and simulator are built anew by
// init(), so the cases can reuse the same order numbers.
struct User {
    const char *code;
    const char *house;
    const char *agent;
};

// The house and agent given here become the default codcas and codacb of the records, and the
// expected rows spell the same codes, so the two must change together. OPER07 shares house 02 and
// agent A201 with OPER02, which lets a case tell the agent's rights from the user's.
constexpr User kUsers[] = {
    {"OPER01", "01", "A101"}, {"ADMIN01", "01", "A102"}, {"OPER05", "01", "A105"}, {"CONS01", "01", "A103"},
    {"OPER02", "02", "A201"}, {"ADMIN02", "02", "A202"}, {"OPER07", "02", "A201"},
};

// Returns a reference into the constant table, valid for the whole run. A code missing from the
// table ends the program, so a mistyped user cannot turn into a record with an empty house and a
// misleading refusal.
const User &userNamed(const QString &code)
{
    for (const User &user : kUsers) {
        if (code == QLatin1String(user.code))
            return user;
    }
    qFatal("no such fixture user");
}

// An agreed-price sale of house 02 to house 01, one already rejected, and two previous offers of
// house 01 (one pending, one sent to the market already), of the demo's day; house 02 gets a second
// operator.
const char *const kFixture[] = {
    "INSERT INTO seg_usuario (seg_codusu, seg_nomusu, seg_codgrp, seg_codcas, seg_codacb, seg_estado, seg_camclv, "
    "seg_fecreg, seg_vigclv) VALUES ('OPER07', 'Operador siete', 'OPECAS', '02', 'A201', 'A', 'N', '2025-01-01', 90)",
    "INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, "
    "tqx_valorx, tqx_codemi, tqx_rentax, tqx_codsec, tqx_plaord, tqx_valnom, tqx_monto, tqx_precio, tqx_codcas, "
    "tqx_codacb, tqx_tipope, tqx_codccp, tqx_codmie, tqx_codtit, tqx_cserie) VALUES "
    "(1081, fqx_hoy(), '11:00:00', 'P', 's', 'P', 'V', 'BE2031A', 101, 'F', 'PC', 0, 50000, 49500, 99, '02', "
    "'A201', 'L', '01', 'OPER02', 'BE2031', 'A'), "
    "(1082, fqx_hoy(), '11:01:00', 'R', 's', 'P', 'V', 'BE2031A', 101, 'F', 'PC', 0, 50000, 49500, 99, '02', "
    "'A201', 'L', '01', 'OPER02', 'BE2031', 'A')",
    "INSERT INTO tqx_ordenes_p (tqx_numord, tqx_fecord, tqx_plaord, tqx_codmer, tqx_valorx, tqx_codsec, tqx_valnom, "
    "tqx_rendim, tqx_codmie, tqx_tipord, tqx_estado, tqx_codtit, tqx_cserie, tqx_tiptra, tqx_codcas, tqx_plaliq) "
    "VALUES (1080, fqx_hoy(), 30, 'r', 'BE2031A', 'BE', 400000, 5.2, 'OPER01', 'V', 'P', 'BE2031', 'A', 'D', '01', "
    "0), "
    "(1083, fqx_hoy(), 30, 'r', 'BE2031A', 'BE', 400000, 5.2, 'OPER01', 'V', 'T', 'BE2031', 'A', 'D', '01', 0)",
};

// What a case reads back: the rows that differ from the fixture's, one line each.
const char *const kBookQueries[] = {
    "SELECT 'order', tqx_numord, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, tqx_valorx, tqx_valnom, tqx_monto, "
    "tqx_precio, tqx_rendim, tqx_plarep, tqx_codcas, tqx_codacb, tqx_codmie FROM tqx_ordenes",
    "SELECT 'operation', tqx_codmer, tqx_modneg, tqx_codtit, tqx_cserie, tqx_valnox, tqx_valnoy, tqx_renbto, "
    "tqx_precio, tqx_codccc, tqx_codccv, tqx_codmic, tqx_codmiv FROM tqx_operaciones",
    "SELECT 'previous', tqx_numord, tqx_estado FROM tqx_ordenes_p",
};

// Writes a column value in one form whichever backend it came from, so the expected rows can be
// plain text. A null becomes "-", which keeps the later columns of the joined line in their
// places.
QString cell(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("-");
    // Codes with a leading zero ("01") are text; numbers read alike from both backends.
    const QString text = value.toString();
    // The second character decides: "01" stays text, while "0" and "0.5" are still read as
    // numbers.
    bool number = !(text.size() > 1 && text.startsWith(u'0') && text.at(1).isDigit());
    const double asNumber = number ? text.toDouble(&number) : 0;
    // The 'f' format writes large amounts in full, such as 245000000000000, without an exponent,
    // and the shortest precision adds no digits beyond those the double needs.
    return number ? QString::number(asNumber, 'f', QLocale::FloatingPointShortest) : text;
}

// Reads the three tables whole. The literal in the first column of each query starts the line, so
// rows of different tables cannot be mistaken for one another.
QStringList bookLines(testing::TestDatabase &database)
{
    QStringList lines;
    for (const char *sql : kBookQueries) {
        db::Recordset rows = database.query(QString::fromLatin1(sql));
        for (; !rows.eof(); rows.moveNext()) {
            QStringList cells;
            for (int i = 0; i < rows.fieldCount(); ++i)
                cells << cell(rows.value(i));
            lines << cells.join(u' ');
        }
    }
    // The queries set no order, so the lines are sorted here. Expected rows must be listed in text
    // order too: "operation" before "order" before "previous".
    lines.sort();
    return lines;
}

// The lines of `after` that `before` does not hold.
QStringList changes(const QStringList &before, const QStringList &after)
{
    // An updated row appears once, in its new form, and its old line is not listed. The result
    // keeps the order of `after`, which is sorted when it comes from bookLines().
    QStringList changed;
    for (const QString &line : after) {
        if (!before.contains(line))
            changed << line;
    }
    return changed;
}

// Returns the server's reply, 1 when the sign-on is accepted. The address given is the one
// notifications go to and the one a later sign-off has to name. An empty house stands for the
// user's own; a case passes another to have the claim refused.
qint16 signOn(const testing::Simulator &simulator, const QString &code, const QString &address,
              const QString &house = {})
{
    const User &user = userNamed(code);
    RegistroSesion record;
    record.setText("codusu", code);
    record.setText("numipe", address);
    record.setText("codmie", code);
    record.setText("codcas", house.isEmpty() ? QString::fromLatin1(user.house) : house);
    record.setText("modulo", u"O");
    record.setText("acceso", u"C");
    return enviar_datos(record, simulator.host(), simulator.port(0), CodigoSesion::SignOn, 1);
}

// An order record of the user: his house, agent and code unless the fields name others.
RegistroOrden orderRecord(const QString &code, const QStringList &fields)
{
    // The defaults go in first and the fields overwrite them, so "codcas=" with nothing after it
    // blanks the house, as the administrator's withdrawal needs.
    const User &user = userNamed(code);
    RegistroOrden record;
    record.setText("codusu", code);
    record.setText("codmie", code);
    record.setText("codcas", QString::fromLatin1(user.house));
    record.setText("codacb", QString::fromLatin1(user.agent));
    for (const QString &field : fields) {
        const qsizetype equals = field.indexOf(u'=');
        record.setText(field.left(equals).toStdString(), field.mid(equals + 1));
    }
    return record;
}

// "fecord=today" and "fecven=today" name the day the demo and the fixture were made for: the
// server's day.
QStringList onTheDay(QStringList fields)
{
    // The day comes from this host's clock, in the day/month/year form of the record. A field with
    // any other date passes through untouched, which the malformed date case relies on.
    const QString day = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    fields.replaceInStrings(u"fecord=today"_s, u"fecord="_s + day);
    fields.replaceInStrings(u"fecven=today"_s, u"fecven="_s + day);
    return fields;
}

// The day is filled in at the moment of sending, so the shared field lists can stay constants that
// name no date. Returns the reply code, 1 when the order is accepted.
qint16 sendOrder(const testing::Simulator &simulator, const QString &code, const QStringList &fields)
{
    return enviar_orden(orderRecord(code, onTheDay(fields)), simulator.host(), simulator.port(1), 1);
}

// The base that many cases vary through with(). As it stands, 100000 at a price of 99 percent
// makes an amount of 99000.
const QStringList kSecondarySell = {u"codope=2"_s,      u"tipord=V"_s,  u"codmer=s"_s,    u"modneg=N"_s,
                                    u"codtit=BE2031"_s, u"cserie=A"_s,  u"tiptit=BE"_s,   u"plaord=0"_s,
                                    u"valnom=100000"_s, u"precio=99"_s, u"fecven=today"_s};

// Gives a copy in which the fields of `more` replace those of the same name, or are added if there
// were none. For example, "codope=32" drops "codope=2" and goes to the end of the list.
QStringList with(QStringList fields, const QStringList &more)
{
    for (const QString &field : more) {
        // The name is cut after its "=", so a field whose name merely begins with the same letters
        // is not removed.
        const QString name = field.left(field.indexOf(u'=') + 1);
        fields.erase(std::remove_if(fields.begin(), fields.end(), [&](const QString &f) { return f.startsWith(name); }),
                     fields.end());
        fields << field;
    }
    return fields;
}

// A take of the sale 1008 of house 02 (300000 of BE2031A at 98.50 in the secondary market).
QStringList take1008(const QString &amount)
{
    // The side is C because the order taken is a sale, V. The amount is left to the caller so that
    // cases can take the whole, a part, or one unit too many.
    return {u"codope=9"_s,         u"numord=1008"_s, u"fecord=today"_s,  u"tipord=C"_s,
            u"codmer=s"_s,         u"modneg=N"_s,    u"codtit=BE2031"_s, u"cserie=A"_s,
            u"valnom="_s + amount, u"precio=98.5"_s, u"codclc=C010001"_s};
}

} // namespace

// Qt Test runs init() before and cleanup() after every test function, and around each row of a
// data-driven one, so no case sees the rows or sign-ons of another.
class TestExchangeBook : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // Qt Test finds this table by its name, that of the test function plus "_data"; the two must
    // be renamed together.
    void recordsChangeTheBook_data();
    void recordsChangeTheBook();
    void notificationsReachTheSignedOnTerminals();
    void twoTerminalsAtOnceGetTwoNumbers();
    void refusalsChangeNothing();
    void scriptedReplyWinsAndAppliesNothing();
    void demoRoadReachesTheBoardAndTheClosedOperations();
    void signOnsOutlastARestart();
    void signOnAfterTheServerEndedTheBooksConnection();
    void sessionCommandRunsTheSessionAndTellsTheTerminals();

private:
    // Declared before the simulator, so that if cleanup() has not run, the members' reverse
    // destruction still ends the simulator ahead of the database it works on.
    std::unique_ptr<testing::TestDatabase> m_database;
    std::unique_ptr<testing::Simulator> m_simulator;
    QString today() const;
    // The number the book gives the date's next order: the demo has orders of its own today.
    qint64 nextOrderNumber() const;
};

// The fixture rows are inserted before the simulator starts, so it opens on a complete book. If a
// check fails here, Qt Test does not run the test function itself.
void TestExchangeBook::init()
{
    qputenv("DUD2_MESSAGING_TIMEOUT_MS", "20000");
    m_database = std::make_unique<testing::TestDatabase>(true);
    for (const char *sql : kFixture)
        m_database->exec(QString::fromLatin1(sql));
    m_simulator = std::make_unique<testing::Simulator>(QStringList{u"--book"_s, m_database->writeSettingsFile()});
    QVERIFY(m_simulator->isRunning());
}

// The simulator goes first because it works on the database that is removed next.
void TestExchangeBook::cleanup()
{
    m_simulator.reset();
    m_database.reset();
    setMessagingLibraryFile(QString());
}

// Asks the database for its day, where onTheDay() uses this host's clock.
QString TestExchangeBook::today() const
{
    return m_database->scalar(u"SELECT fqx_hoy() FROM dual"_s).toDate().toString(Qt::ISODate);
}

// Must be asked before the order is sent, since afterwards the new order is counted and the answer
// is one too high. On a date without orders MAX is null and the result is 1. Numbers in
// tqx_ordenes_p do not count.
qint64 TestExchangeBook::nextOrderNumber() const
{
    return m_database
        ->scalar(u"SELECT COALESCE(MAX(tqx_numord), 0) + 1 FROM tqx_ordenes WHERE tqx_fecord = fqx_hoy()"_s)
        .toLongLong();
}

// One row is one record sent to a fresh book. In the expected rows an order reads P while it
// stands, E once taken whole, B when withdrawn and R when rejected; a previous offer turns to T
// when it goes to the market. The columns after that follow kBookQueries, with "-" for null.
void TestExchangeBook::recordsChangeTheBook_data()
{
    // clang-format off
    QTest::addColumn<QString>("user");
    // SQL statements to run before the photograph of the book. The word "signed-off" is no
    // statement; it keeps the sending user from being signed on.
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("fields");
    // In this table 1 is acceptance. The rows with another reply expect no changed line and no
    // notification.
    QTest::addColumn<int>("reply");
    QTest::addColumn<QStringList>("rows"); // the lines that differ afterwards; NEXT the date's next order number
    // Accepted records send "01"; those on agreed-price orders (modneg P) and the transfer of a
    // previous offer send "07" after it.
    QTest::addColumn<QString>("notified"); // the notifications every terminal gets, in order

    const QStringList none;
    // The amount is 100000 x 99 / 100 = 99000, the price being a percentage in this market. In the
    // share sale below the price is per unit, so the quantity is multiplied by 2.45 without the
    // division.
    QTest::newRow("new secondary sell") << u"OPER01"_s << none << kSecondarySell << 1
                                        << QStringList{
                                               u"order NEXT P s N V BE2031A 100000 99000 99 - - 01 A101 OPER01"_s} << u"01"_s;
    // In binary floating point the book would keep 245,000,000,000,000.03.
    QTest::newRow("new share sale, money to the cent") << u"OPER01"_s << none
        << with(kSecondarySell, {u"codmer=2"_s, u"valnom=100000000000000"_s, u"precio=2.45"_s}) << 1
        << QStringList{u"order NEXT P 2 N V BE2031A 100000000000000 245000000000000 2.45 - - 01 A101 OPER01"_s} << u"01"_s;
    // The plaord of 3 leaves no trace in the line: tqx_plarep stays null, unlike in the repo rows.
    QTest::newRow("new primary sell (32)")
        << u"OPER01"_s << none << with(kSecondarySell, {u"codope=32"_s, u"codmer=p"_s, u"plaord=3"_s}) << 1
        << QStringList{u"order NEXT P p N V BE2031A 100000 99000 99 - - 01 A101 OPER01"_s} << u"01"_s;
    // A repo fills other columns: 500000 goes to tqx_monto and leaves tqx_valnom null, while the
    // 5.3 sent as precio lands in tqx_rendim and the 30 of plaord in tqx_plarep.
    QTest::newRow("new repo buy") << u"OPER02"_s << none
                                  << with(kSecondarySell, {u"tipord=C"_s, u"codmer=r"_s, u"plaord=30"_s, u"plaliq=0"_s,
                                                           u"valnom=500000"_s, u"precio=5.3"_s})
                                  << 1 << QStringList{u"order NEXT P r N C BE2031A - 500000 - 5.3 30 02 A201 OPER02"_s} << u"01"_s;
    QTest::newRow("new individual-title buy at member level (36, \"C\")")
        << u"OPER02"_s << none << with(kSecondarySell, {u"codope=36"_s, u"tipord=C"_s, u"condic=C"_s}) << 1
        << QStringList{u"order NEXT P s N C BE2031A 100000 99000 99 - - 02 A201 OPER02"_s} << u"01"_s;
    QTest::newRow("new order of an unknown issue") << u"OPER01"_s << none << with(kSecondarySell, {u"codtit=NOSUCH"_s}) << 70 << none << u""_s;
    // The operation lists the buying house and agent before the selling ones. The order keeps its
    // full 300000 when it turns to E; it is not reduced to zero.
    QTest::newRow("take 1008 whole") << u"OPER01"_s << none << take1008(u"300000"_s) << 1
                                     << QStringList{
                                            u"operation s N BE2031 A - 300000 - 98.5 01 02 A101 A201"_s,
                                            u"order 1008 E s N V BE2031A 300000 295500 98.5 - - 02 A201 OPER02"_s} << u"01"_s;
    // What is left stays on offer: 300000 - 100000 = 200000, with the amount worked out again as
    // 200000 x 98.5 / 100 = 197000.
    QTest::newRow("take 1008 in part") << u"OPER01"_s << none << take1008(u"100000"_s) << 1
                                       << QStringList{
                                              u"operation s N BE2031 A - 100000 - 98.5 01 02 A101 A201"_s,
                                              u"order 1008 P s N V BE2031A 200000 197000 98.5 - - 02 A201 OPER02"_s} << u"01"_s;
    // One unit above the 300000 on offer marks the boundary; the order is not filled for what it
    // has.
    QTest::newRow("take more than 1008 holds") << u"OPER01"_s << none << take1008(u"300001"_s) << 35 << none << u""_s;
    QTest::newRow("take an order already traded") << u"OPER01"_s << none << with(take1008(u"1000"_s), {u"numord=1017"_s, u"codmer=2"_s}) << 31 << none << u""_s;
    // Order 1008 is a sale, so a record with side V cannot take it. The 1000 asked is well within
    // its quantity, so the reply comes from the side.
    QTest::newRow("take on the order's own side") << u"OPER01"_s << none << with(take1008(u"1000"_s), {u"tipord=V"_s}) << 60 << none << u""_s;
    // Both clients belong to house 01, so it stands on both sides of the operation. No order row
    // is written.
    QTest::newRow("cross of the house") << u"OPER01"_s << none
                                        << with(kSecondarySell, {u"codope=6"_s, u"tipord=*"_s, u"codclc=C010001"_s,
                                                                 u"c_dclc=C010002"_s})
                                        << 1 << QStringList{u"operation s N BE2031 A - 100000 - 99 01 01 A101 A101"_s} << u"01"_s;
    // The order keeps its number and gets a new amount: 150000 x 98.2 / 100 = 147300.
    QTest::newRow("modify own order") << u"OPER01"_s << none
                                      << QStringList{u"codope=4"_s,      u"numord=1005"_s, u"fecord=today"_s,
                                                     u"tipord=C"_s,      u"codmer=s"_s,    u"modneg=N"_s,
                                                     u"valnom=150000"_s, u"precio=98.2"_s, u"condic=C"_s}
                                      << 1
                                      << QStringList{
                                             u"order 1005 P s N C BE2031A 150000 147300 98.2 - - 01 A101 OPER01"_s} << u"01"_s;
    // OPER05 acts for the house with condition C on an order of OPER01, which stays in the name of
    // OPER01 and his agent. The record sends no quantity, so the stored 200000 holds and the
    // amount becomes 196600.
    QTest::newRow("modify another user's order, house level")
        << u"OPER05"_s << none << QStringList{u"codope=4"_s, u"numord=1005"_s, u"fecord=today"_s,
                                              u"codmer=s"_s, u"precio=98.3"_s, u"condic=C"_s}
        << 1 << QStringList{u"order 1005 P s N C BE2031A 200000 196600 98.3 - - 01 A101 OPER01"_s} << u"01"_s;
    // OPER07 has the same house and agent as the order's owner, OPER02, yet condition M covers the
    // user's own orders, so sharing the agent is not enough.
    QTest::newRow("modify another user's order, member level")
        << u"OPER07"_s << none << QStringList{u"codope=4"_s, u"numord=1006"_s, u"fecord=today"_s,
                                              u"codmer=s"_s, u"precio=98.3"_s, u"condic=M"_s}
        << 10 << none << u""_s;
    QTest::newRow("modify another house's order")
        << u"OPER01"_s << none
        << QStringList{u"codope=4"_s, u"numord=1006"_s, u"fecord=today"_s, u"codmer=s"_s, u"precio=98.3"_s} << 10
        << none << u""_s;
    QTest::newRow("modify a withdrawn order")
        << u"OPER02"_s << none
        << QStringList{u"codope=4"_s, u"numord=2008"_s, u"fecord=today"_s, u"codmer=r"_s, u"precio=5"_s} << 31
        << none << u""_s;
    // A withdrawal changes the state and leaves the figures alone. The amount stays at the stored
    // 196340.5, where 200000 at 98.17 worked out again would give 196340.
    QTest::newRow("withdraw own order")
        << u"OPER01"_s << none << QStringList{u"codope=3"_s, u"numord=1005"_s, u"fecord=today"_s, u"tipord=C"_s,
                                              u"codmer=s"_s, u"modneg=N"_s,    u"condic=C"_s}
        << 1 << QStringList{u"order 1005 B s N C BE2031A 200000 196340.5 98.17 - - 01 A101 OPER01"_s} << u"01"_s;
    // The blank codcas replaces the default house of ADMIN01, and condition A lets him reach an
    // order of house 02.
    QTest::newRow("administrator withdraws another house's order")
        << u"ADMIN01"_s << none << QStringList{u"codope=3"_s, u"numord=1006"_s, u"fecord=today"_s,
                                               u"codmer=s"_s, u"codcas="_s,     u"condic=A"_s}
        << 1 << QStringList{u"order 1006 B s N C BE2031A 150000 147255.3 98.17 - - 02 A201 OPER02"_s} << u"01"_s;
    // The condition in the record is a claim that the server checks against the user: what ADMIN01
    // may do with A is refused to OPER01.
    QTest::newRow("operator claims the administrator's condition")
        << u"OPER01"_s << none
        << QStringList{u"codope=3"_s, u"numord=1006"_s, u"fecord=today"_s, u"codmer=s"_s, u"condic=A"_s} << 10
        << none << u""_s;
    // Orders of market 2 are withdrawn as well although the record says "s", and those of OPER01
    // and ADMIN01 alike, since condition C covers the house. Four orders go with a single
    // notification.
    QTest::newRow("withdraw all of the house's buys")
        << u"OPER05"_s << none << QStringList{u"codope=8"_s, u"tipord=C"_s, u"codmer=s"_s, u"modneg=N"_s, u"condic=C"_s}
        << 1
        << QStringList{u"order 1005 B s N C BE2031A 200000 196340.5 98.17 - - 01 A101 OPER01"_s,
                       u"order 1014 B 2 N C CEMAND 2500 6075 2.43 - - 01 A101 OPER01"_s,
                       u"order 1018 B 2 N C CEMAND 1500 3675 2.45 - - 01 A102 ADMIN01"_s,
                       u"order 1040 B 2 N C CEMAND 1200 2916 2.43 - - 01 A101 OPER01"_s} << u"01"_s;
    // With condition M the withdrawal is limited to the orders of OPER02 himself, again across
    // both markets.
    QTest::newRow("withdraw all of the user's buys")
        << u"OPER02"_s << none << QStringList{u"codope=8"_s, u"tipord=C"_s, u"codmer=s"_s, u"modneg=N"_s, u"condic=M"_s}
        << 1
        << QStringList{u"order 1006 B s N C BE2031A 150000 147255.3 98.17 - - 02 A201 OPER02"_s,
                       u"order 1013 B 2 N C CEMAND 4000 9800 2.45 - - 02 A201 OPER02"_s} << u"01"_s;
    QTest::newRow("withdraw all by house at member level")
        << u"OPER02"_s << none << QStringList{u"codope=8"_s, u"tipord=C"_s, u"codmer=s"_s, u"modneg=N"_s, u"condic=C"_s}
        << 10 << none << u""_s;
    // OPER07 has no orders of his own, and those of OPER02 under the same agent do not count for
    // him, so there is nothing to withdraw.
    QTest::newRow("withdraw all with none to withdraw")
        << u"OPER07"_s << none << QStringList{u"codope=8"_s, u"tipord=C"_s, u"codmer=s"_s, u"modneg=N"_s, u"condic=M"_s}
        << 32 << none << u""_s;
    // Points at the fixture's order 1081. The codcas here is the selling house, so a case in which
    // the other side acts for itself has to override it.
    const QStringList agreed = {u"numord=1081"_s, u"fecord=today"_s, u"tipord=V"_s,
                                u"codmer=s"_s,    u"modneg=P"_s,          u"codcas=02"_s};
    QTest::newRow("new agreed-price sale")
        << u"OPER01"_s << none << with(kSecondarySell, {u"modneg=P"_s, u"codccp=02"_s}) << 1
        << QStringList{u"order NEXT P s P V BE2031A 100000 99000 99 - - 01 A101 OPER01"_s} << u"01 07"_s;
    // The record keeps codcas 02, the seller's house, and names the user's own house as
    // counterpart in codccp. This is how a user of house 01 may act on an order of house 02.
    QTest::newRow("counterpart rejects the agreed-price sale")
        << u"OPER01"_s << none << with(agreed, {u"codope=35"_s, u"codccp=01"_s, u"condic=R"_s}) << 1
        << QStringList{u"order 1081 R s P V BE2031A 50000 49500 99 - - 02 A201 OPER02"_s} << u"01 07"_s;
    // OPER02 names his own house as counterpart, but the order was made out to house 01.
    QTest::newRow("another house rejects the agreed-price sale")
        << u"OPER02"_s << none << with(agreed, {u"codope=35"_s, u"codccp=02"_s, u"condic=R"_s}) << 10 << none << u""_s;
    // The record carries no price; the 99 of the operation is the order's own.
    QTest::newRow("counterpart takes the agreed-price sale")
        << u"OPER01"_s << none
        << with(agreed,
                {u"codope=33"_s, u"tipord=C"_s, u"codcas=01"_s, u"valnom=50000"_s, u"codtit=BE2031"_s, u"cserie=A"_s})
        << 1
        << QStringList{u"operation s P BE2031 A - 50000 - 99 01 02 A101 A201"_s,
                       u"order 1081 E s P V BE2031A 50000 49500 99 - - 02 A201 OPER02"_s} << u"01 07"_s;
    // The new price gives 50000 x 98 / 100 = 49000.
    QTest::newRow("seller modifies the agreed-price sale")
        << u"OPER02"_s << none << with(agreed, {u"codope=4"_s, u"precio=98"_s, u"condic=M"_s}) << 1
        << QStringList{u"order 1081 P s P V BE2031A 50000 49000 98 - - 02 A201 OPER02"_s} << u"01 07"_s;
    QTest::newRow("seller withdraws the agreed-price sale")
        << u"OPER02"_s << none << with(agreed, {u"codope=3"_s, u"codccp=01"_s, u"condic=M"_s}) << 1
        << QStringList{u"order 1081 B s P V BE2031A 50000 49500 99 - - 02 A201 OPER02"_s} << u"01 07"_s;
    // The setup first withdraws the other agreed-price orders of the book. As it runs before the
    // photograph, order 1081 is the one line left to change.
    QTest::newRow("seller withdraws all his agreed-price sales")
        << u"OPER02"_s << QStringList{u"UPDATE tqx_ordenes SET tqx_estado = 'B' WHERE tqx_modneg = 'P' AND tqx_numord <> 1081"_s}
        << QStringList{u"codope=8"_s, u"tipord=V"_s, u"codmer=s"_s, u"modneg=P"_s, u"codcas=02"_s, u"condic=M"_s} << 1
        << QStringList{u"order 1081 B s P V BE2031A 50000 49500 99 - - 02 A201 OPER02"_s} << u"01 07"_s;
    // ADMIN02 belongs to house 02, which is the seller of order 1081; its counterpart is house 01.
    QTest::newRow("another house takes the agreed-price sale")
        << u"ADMIN02"_s << none
        << with(agreed, {u"codope=33"_s, u"tipord=C"_s, u"valnom=50000"_s, u"codtit=BE2031"_s, u"cserie=A"_s}) << 61
        << none << u""_s;
    // The fixture holds order 1082 as already rejected, with the same terms as 1081 otherwise.
    QTest::newRow("take a rejected agreed-price sale")
        << u"OPER01"_s << none
        << with(agreed, {u"codope=33"_s, u"numord=1082"_s, u"tipord=C"_s, u"codcas=01"_s, u"valnom=50000"_s}) << 31
        << none << u""_s;
    // Names previous offer 1080 by its number and day; condition P goes with a new order that
    // comes from such an offer.
    const QStringList transfer = {u"codope=2"_s,   u"numord=1080"_s, u"fecord=today"_s, u"tipord=V"_s,
                                  u"codmer=r"_s,   u"modneg=N"_s,    u"codtit=BE2031"_s,     u"cserie=A"_s,
                                  u"tiptit=BE"_s,  u"plaord=30"_s,   u"plaliq=0"_s,          u"valnom=400000"_s,
                                  u"precio=5.2"_s, u"condic=P"_s};
    // Two tables change together: a new repo order appears and the previous offer turns to T.
    QTest::newRow("previous offer to the market")
        << u"OPER01"_s << none << transfer << 1
        << QStringList{u"order NEXT P r N V BE2031A - 400000 - 5.2 30 01 A101 OPER01"_s, u"previous 1080 T"_s} << u"01 07"_s;
    QTest::newRow("previous offer sent already") << u"OPER01"_s << none << with(transfer, {u"numord=1083"_s}) << 45 << none << u""_s;
    // Offer 1080 belongs to house 01, and the reply is the same 45 as for an offer that has
    // already gone to the market.
    QTest::newRow("previous offer of another house") << u"OPER02"_s << none << with(transfer, {u"codcas=02"_s}) << 45 << none << u""_s;
    QTest::newRow("user not signed on") << u"ADMIN02"_s << QStringList{u"signed-off"_s} << kSecondarySell << 8 << none << u""_s;
    QTest::newRow("house not his") << u"OPER01"_s << none << with(kSecondarySell, {u"codcas=02"_s}) << 10 << none << u""_s;
    // CONS01 is signed on twice in this case, first for the listening terminal and then as the
    // sender. The sign-on is accepted; the order is what is refused.
    QTest::newRow("consultation user") << u"CONS01"_s << none << kSecondarySell << 10 << none << u""_s;
    QTest::newRow("closed session")
        << u"OPER01"_s << QStringList{u"UPDATE tqx_sesion SET tqx_estado = 'C' WHERE tqx_parmer = 'S'"_s}
        << kSecondarySell << 20 << none << u""_s;
    // The exponent form is refused even though it would mean the 100000 of the base record.
    QTest::newRow("malformed amount") << u"OPER01"_s << none << with(kSecondarySell, {u"valnom=1e5"_s}) << 37 << none << u""_s;
    // The day does not exist in February, so a check of the digits alone would let it through.
    QTest::newRow("malformed date") << u"OPER01"_s << none << with(take1008(u"1000"_s), {u"fecord=31/02/2026"_s}) << 37 << none << u""_s;
    QTest::newRow("unknown operation") << u"OPER01"_s << none << with(kSecondarySell, {u"codope=99"_s}) << 60 << none << u""_s;
    // clang-format on
}

// Signs the listener and the sender on, photographs the book, sends the record, then checks the
// reply, the changed lines, the journal and the datagrams in that order.
void TestExchangeBook::recordsChangeTheBook()
{
    QFETCH(QString, user);
    QFETCH(QStringList, setup);
    QFETCH(QStringList, fields);
    QFETCH(int, reply);
    QFETCH(QStringList, rows);
    QFETCH(QString, notified);

    // The terminal of another user, at an address of its own, hears what every terminal hears.
    QUdpSocket terminal;
    // Notifications go to the signed-on address at the number of the simulator's order port, so
    // the socket has to be bound to exactly that pair before the record is sent.
    QVERIFY(terminal.bind(QHostAddress(u"127.0.0.3"_s), m_simulator->port(1)));
    QCOMPARE(signOn(*m_simulator, u"CONS01"_s, u"127.0.0.3"_s), 1);
    // removeAll() both finds the word and takes it out of the list; left in, it would be run as
    // SQL by the loop below.
    const bool signedOff = setup.removeAll(u"signed-off"_s) > 0;
    for (const QString &sql : std::as_const(setup))
        m_database->exec(sql);
    if (!signedOff)
        QCOMPARE(signOn(*m_simulator, user, u"127.0.0.1"_s), 1);
    const QStringList before = bookLines(*m_database);
    // The number is settled before the order is sent, while the date's highest number is still
    // that of the existing orders.
    rows.replaceInStrings(u"order NEXT "_s, u"order %1 "_s.arg(nextOrderNumber()));

    QCOMPARE(sendOrder(*m_simulator, user, fields), reply);
    QCOMPARE(changes(before, bookLines(*m_database)), rows);
    QCOMPARE(m_simulator->journal().constLast().reply, reply);
    // They left before the reply: on this host they are here already.
    QStringList arrived;
    while (terminal.hasPendingDatagrams())
        arrived << QString::fromLatin1(terminal.receiveDatagram().data());
    QCOMPARE(arrived.join(u' '), notified);
}

void TestExchangeBook::notificationsReachTheSignedOnTerminals()
{
    QUdpSocket terminal;
    QVERIFY(terminal.bind(QHostAddress(u"127.0.0.2"_s), m_simulator->port(1)));
    QSignalSpy arrived(&terminal, &QUdpSocket::readyRead);
    QCOMPARE(signOn(*m_simulator, u"OPER02"_s, u"127.0.0.2"_s), 1);
    QCOMPARE(signOn(*m_simulator, u"OPER01"_s, u"127.0.0.1"_s), 1);
    // Returns the sender's address and the text of the next datagram, or an empty string after ten
    // seconds, which then fails the comparison.
    const auto next = [&terminal, &arrived]() -> QString {
        // Looks for a waiting datagram first, because one that came during the blocking send needs
        // no further signal.
        if (!terminal.hasPendingDatagrams() && !arrived.wait(10000))
            return {};
        const QNetworkDatagram datagram = terminal.receiveDatagram();
        return datagram.senderAddress().toString() + u' ' + QString::fromLatin1(datagram.data());
    };

    // A refused record sends nothing: the accepted one after it is the first that arrives.
    QCOMPARE(sendOrder(*m_simulator, u"OPER01"_s, with(kSecondarySell, {u"codcas=02"_s})), 10);
    QCOMPARE(sendOrder(*m_simulator, u"OPER01"_s, kSecondarySell), 1);
    QCOMPARE(next(), u"127.0.0.1 01"_s);

    RegistroSenal signal;
    signal.setText("codusu", u"OPER01");
    signal.setText("codope", CodigoSenal::Refresh);
    signal.setText("codcas", u"01");
    QCOMPARE(enviar_senal(signal, m_simulator->host(), m_simulator->port(1), 0), 1);
    QCOMPARE(next(), u"127.0.0.1 07"_s);
    // One signal makes one datagram, and the accepted order before it left nothing else behind.
    QVERIFY(!terminal.hasPendingDatagrams());
    QCOMPARE(m_simulator->journal().constLast().action, u"signal"_s);
}

// Two orders sent at the same moment must both be stored, under different numbers.
void TestExchangeBook::twoTerminalsAtOnceGetTwoNumbers()
{
    QCOMPARE(signOn(*m_simulator, u"OPER01"_s, u"127.0.0.1"_s), 1);
    QCOMPARE(signOn(*m_simulator, u"OPER02"_s, u"127.0.0.2"_s), 1);
    const testing::Simulator &simulator = *m_simulator;
    // Counts rows and distinct numbers side by side: if both orders got the same number, the rows
    // would rise by two and the numbers by one.
    const QString countToday =
        u"SELECT COUNT(DISTINCT tqx_numord) AS numeros, COUNT(*) AS filas FROM tqx_ordenes WHERE tqx_fecord = ?"_s;
    const QVariantList todayValue{QDate::fromString(today(), Qt::ISODate)};
    const db::Recordset before = m_database->query(countToday, todayValue);
    // The explicit async policy gives the call a thread of its own. Under the default policy it
    // might be put off until get(), and the two orders would go one after the other.
    auto first = std::async(std::launch::async, [&] { return sendOrder(simulator, u"OPER01"_s, kSecondarySell); });
    auto second = std::async(std::launch::async,
                             [&] { return sendOrder(simulator, u"OPER02"_s, with(kSecondarySell, {u"tipord=C"_s})); });
    // Both results are awaited before the second count, so neither order can still be on its way.
    QCOMPARE(first.get(), 1);
    QCOMPARE(second.get(), 1);
    const db::Recordset after = m_database->query(countToday, todayValue);
    QCOMPARE(after.integer(u"filas"_s) - before.integer(u"filas"_s), 2);
    QCOMPARE(after.integer(u"numeros"_s) - before.integer(u"numeros"_s), 2);
}

void TestExchangeBook::refusalsChangeNothing()
{
    // A sign-on that claims another house, and a sign-off from another address.
    QCOMPARE(signOn(*m_simulator, u"OPER01"_s, u"127.0.0.1"_s, u"02"_s), 10);
    QCOMPARE(signOn(*m_simulator, u"OPER01"_s, u"127.0.0.1"_s), 1);
    RegistroSesion signOff;
    signOff.setText("codusu", u"OPER01");
    signOff.setText("numipe", u"127.0.0.9");
    // The refusal leaves the user signed on, which the accepted transfer below depends on.
    QCOMPARE(enviar_datos(signOff, m_simulator->host(), m_simulator->port(0), CodigoSesion::SignOff, 0), 7);

    const QStringList before = bookLines(*m_database);
    // The same previous offer twice: the second finds it gone.
    const QStringList transfer = {u"codope=2"_s,  u"numord=1080"_s, u"fecord=today"_s,  u"tipord=V"_s,
                                  u"codmer=r"_s,  u"modneg=N"_s,    u"codtit=BE2031"_s, u"cserie=A"_s,
                                  u"tiptit=BE"_s, u"plaord=30"_s,   u"valnom=400000"_s, u"precio=5.2"_s,
                                  u"condic=P"_s};
    QCOMPARE(sendOrder(*m_simulator, u"OPER01"_s, transfer), 1);
    const QStringList once = bookLines(*m_database);
    QCOMPARE(sendOrder(*m_simulator, u"OPER01"_s, transfer), 45);
    QCOMPARE(bookLines(*m_database), once);
    // The two lines are the new order and the previous offer in its new state, both from the first
    // transfer.
    QCOMPARE(changes(before, once).size(), 2);

    // A frame whose record is cut short: refused, and the simulator goes on answering.
    QTcpSocket socket;
    // The frame is written by hand on a plain socket, since the message library is handed whole
    // records and would not send a shortened one.
    socket.connectToHost(m_simulator->host(), m_simulator->port(1));
    QVERIFY(socket.waitForConnected(10000));
    QByteArray frame(reinterpret_cast<const char *>(ruzoz2::wire::kMagic), sizeof ruzoz2::wire::kMagic);
    frame.append(char(ruzoz2::wire::Function::EnviarOrden));
    frame.append(QByteArray(8, '\0'));
    // The size sent further down is that of the shortened record, so the frame is complete in
    // itself and the simulator does not wait for more bytes; the record alone is too short.
    const QByteArray record = orderRecord(u"OPER01"_s, kSecondarySell).bytes().left(40);
    uchar sizes[4];
    // Two 16-bit sizes in big-endian order follow, the record's and a zero, and then the record.
    qToBigEndian<quint16>(quint16(record.size()), sizes);
    qToBigEndian<quint16>(0, sizes + 2);
    frame.append(reinterpret_cast<const char *>(sizes), 4);
    frame.append(record);
    socket.write(frame);
    QTRY_VERIFY_WITH_TIMEOUT(socket.bytesAvailable() >= 2 || socket.waitForReadyRead(100), 10000);
    // The answer is a signed 16-bit number in big-endian order, the same 37 that malformed fields
    // get.
    QCOMPARE(qFromBigEndian<qint16>(reinterpret_cast<const uchar *>(socket.read(2).constData())), 37);
    QCOMPARE(sendOrder(*m_simulator, u"OPER01"_s, kSecondarySell), 1);
}

void TestExchangeBook::scriptedReplyWinsAndAppliesNothing()
{
    // Replaces the simulator that init() started. The order sent below has codope 2, the operation
    // the script answers with 39.
    m_simulator = std::make_unique<testing::Simulator>(
        QStringList{u"--book"_s, m_database->writeSettingsFile(), u"--reply-for"_s, u"enviar_orden:2=39"_s});
    QVERIFY(m_simulator->isRunning());
    QCOMPARE(signOn(*m_simulator, u"OPER01"_s, u"127.0.0.1"_s), 1);
    const QStringList before = bookLines(*m_database);
    QCOMPARE(sendOrder(*m_simulator, u"OPER01"_s, kSecondarySell), 39);
    // The fixed reply stands in for the whole handling of the order, so the book must read exactly
    // as before.
    QCOMPARE(bookLines(*m_database), before);
    const QList<testing::JournalEntry> journal = m_simulator->journal();
    QCOMPARE(journal.at(0).action, u"sign-on"_s);
    // The journal tells a fixed reply from one the book worked out, while the sign-on before it
    // was handled as usual.
    QCOMPARE(journal.at(1).action, u"scripted"_s);
    QCOMPARE(journal.at(1).reply, 39);
}

// The demo's road as the board and the closed operations read it: OPER01's new secondary sale
// shows on the board, and his take of house 02's offer 1008 takes it off and lists the operation.
void TestExchangeBook::demoRoadReachesTheBoardAndTheClosedOperations()
{
    QCOMPARE(signOn(*m_simulator, u"OPER01"_s, u"127.0.0.1"_s), 1);
    // Counts the board's rows for this issue in the secondary market that meet the condition,
    // which is pasted into the SQL as it stands.
    const auto boardRows = [this](const QString &condition) {
        return m_database
            ->scalar(u"SELECT COUNT(*) FROM vqx_ordenes_cv WHERE tqx_codmer = 's' AND tqx_valorx = 'BE2031A' AND "_s +
                     condition)
            .toInt();
    };
    // Shows that the price is not on the board yet, so the one row counted after the sale is the
    // new order.
    QCOMPARE(boardRows(u"tqx_preciv = 99.4"_s), 0);
    QCOMPARE(sendOrder(*m_simulator, u"OPER01"_s, with(kSecondarySell, {u"precio=99.4"_s})), 1);
    QCOMPARE(m_simulator->journal().constLast().action, u"new"_s);
    QCOMPARE(boardRows(u"tqx_preciv = 99.4"_s), 1);

    QCOMPARE(boardRows(u"tqx_numorv = 1008"_s), 1);
    // The whole 300000 is taken; a part would leave the order on the board with the rest.
    QCOMPARE(sendOrder(*m_simulator, u"OPER01"_s, take1008(u"300000"_s)), 1);
    QCOMPARE(m_simulator->journal().constLast().action, u"take"_s);
    QCOMPARE(boardRows(u"tqx_numorv = 1008"_s), 0);
    const db::Recordset closed = m_database->query(
        u"SELECT tqx_merkav, tqx_modkav, tqx_codtit, tqx_valnoy, tqx_precio, tqx_codccc, tqx_codccv FROM vqx_cerradas "
        "WHERE tqx_fecopc = fqx_hoy() AND tqx_codccc = '01' AND tqx_codccv = '02' AND tqx_codmer = 's'"_s);
    // Exactly one row also shows that no other operation of the day between these two houses in
    // this market is mixed in.
    QCOMPARE(closed.recordCount(), 1);
    QCOMPARE(closed.text(u"tqx_merkav"_s), u"S"_s);
    QCOMPARE(closed.text(u"tqx_modkav"_s), u"NOR"_s);
    QCOMPARE(closed.number(u"tqx_valnoy"_s), 300000.0);
    QCOMPARE(closed.number(u"tqx_precio"_s), 98.5);
}

// The server restarted under running terminals: they stay signed on, so the next order is taken
// and its notification reaches them; the sign-off still needs the address signed on from.
void TestExchangeBook::signOnsOutlastARestart()
{
    QCOMPARE(signOn(*m_simulator, u"OPER01"_s, u"127.0.0.2"_s), 1);
    // The first simulator is ended before the second starts, so the two do not work on the same
    // book at once and the new one has to find the sign-on in the database.
    QVERIFY(m_simulator->stop());
    m_simulator = std::make_unique<testing::Simulator>(QStringList{u"--book"_s, m_database->writeSettingsFile()});
    QVERIFY(m_simulator->isRunning());
    QUdpSocket terminal;
    // Bound after the restart because the port number is taken from the new simulator.
    QVERIFY(terminal.bind(QHostAddress(u"127.0.0.2"_s), m_simulator->port(1)));

    QCOMPARE(sendOrder(*m_simulator, u"OPER01"_s, kSecondarySell), 1);
    QCOMPARE(m_simulator->journal().constLast().action, u"new"_s);
    QVERIFY(terminal.hasPendingDatagrams() || terminal.waitForReadyRead(10000));
    QCOMPARE(terminal.receiveDatagram().data(), QByteArray("01"));

    RegistroSesion signOff;
    signOff.setText("codusu", u"OPER01");
    signOff.setText("numipe", u"127.0.0.9");
    QCOMPARE(enviar_datos(signOff, m_simulator->host(), m_simulator->port(0), CodigoSesion::SignOff, 0), 7);
    // The same record is sent again with the address changed to the one signed on from, so the
    // address alone decides between 7 and 1.
    signOff.setText("numipe", u"127.0.0.2");
    QCOMPARE(enviar_datos(signOff, m_simulator->host(), m_simulator->port(0), CodigoSesion::SignOff, 0), 1);
    // With the sign-off accepted, the order that was taken a moment ago is refused with 8.
    QCOMPARE(sendOrder(*m_simulator, u"OPER01"_s, kSecondarySell), 8);
}

// A restart of the database server ends the book's connection: the next sign-on is answered on a
// new one, and the book's later records find what it wrote.
void TestExchangeBook::signOnAfterTheServerEndedTheBooksConnection()
{
    if (testing::TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("a SQLite file has no connection for a server to end");
    // Makes the book use its database connection, so that there is one to end.
    QCOMPARE(signOn(*m_simulator, u"OPER01"_s, u"127.0.0.2"_s), 1);
    // The book's backends are picked first: no other connection of the server is touched.
    const QVariant ended = m_database->scalar(
        u"WITH book AS MATERIALIZED (SELECT pid FROM pg_stat_activity WHERE usename = ? AND "
        "datname = current_database()) SELECT COUNT(*) FROM book WHERE pg_terminate_backend(pid, 60000)"_s,
        {m_database->accounts().bookAccount});
    // The query waits for each connection to close and counts those that did. With none ended, the
    // rest of the test would prove nothing.
    QVERIFY(ended.toInt() >= 1);

    QCOMPARE(signOn(*m_simulator, u"OPER02"_s, u"127.0.0.3"_s), 1);
    QCOMPARE(m_simulator->journal().constLast().action, u"sign-on"_s);
    // OPER01 signed on before the connection was cut, and his sign-on still holds.
    QCOMPARE(sendOrder(*m_simulator, u"OPER01"_s, kSecondarySell), 1);
}

// The demo's way to run a session: "exchange-sim session" sets the state, keeps the minutes as the
// terminals count them (frozen at a stop, on from there at the resume) and tells every signed-on
// terminal from the server's address; a change the session's state does not allow changes and
// sends nothing.
void TestExchangeBook::sessionCommandRunsTheSessionAndTellsTheTerminals()
{
    const QString settings = m_database->writeSettingsFile();
    // Fixes the database's clock at the given time of its current day, so the minutes can be
    // checked exactly.
    const auto at = [this](const QTime &time) {
        m_database->pinServerClock(QDateTime(QDate::fromString(today(), Qt::ISODate), time));
    };
    at(QTime(10, 0, 30));
    // Runs after the clock is pinned because it stores the current time: the session starts open,
    // with 75 minutes counted at 10:00:30.
    m_database->exec(u"UPDATE tqx_sesion SET tqx_estado = 'A', tqx_tietra = 75, tqx_fectra = fqx_ahora() "
                     "WHERE tqx_parmer = 'S'"_s);
    QUdpSocket terminal;
    QVERIFY(terminal.bind(QHostAddress(u"127.0.0.3"_s), 0));
    // The terminal took any free port, so the number is written where the session command will
    // look for it.
    m_database->exec(u"UPDATE tqx_ip_server SET tqx_numeip = '127.0.0.1', tqx_port_1 = ?"_s, {terminal.localPort()});
    QCOMPARE(signOn(*m_simulator, u"OPER01"_s, u"127.0.0.3"_s), 1);

    // clang-format off
    struct Step { QTime clock; const char *arguments; int exitCode; const char *sent; const char *state; int elapsed; };
    // Minutes are counted by the clock's minute, not by full sixty seconds: from 10:00:30 to
    // 10:37:10 adds 37, so 75 becomes 112. The stop holds 112 until 10:40:10, and 10:43:20 adds 3
    // for 115. A start begins again at 0, and 10:52:00 already reads 2. Exit code 1 is a change
    // the state does not allow, 2 a word the command does not know.
    const Step steps[] = {
        {QTime(10, 37, 10), "stop S",   0, "142",  "D", 112},
        {QTime(10, 38, 0),  "stop S",   1, "",     "D", 112},
        {QTime(10, 40, 10), "resume S", 0, "152",  "A", 112},
        {QTime(10, 43, 20), "finish S", 0, "132",  "C", 115},
        {QTime(10, 45, 0),  "resume S", 1, "",     "C", 115},
        {QTime(10, 50, 5),  "start S",  0, "122",  "A", 0},
        {QTime(10, 52, 0),  "start R2", 1, "",     "A", 2},
        {QTime(10, 53, 0),  "halt S",   2, "",     "A", 3},
    };
    // clang-format on
    for (const Step &step : steps) {
        // The clock stays pinned through the checks below, so the elapsed minutes are read at the
        // same moment the command ran.
        at(step.clock);
        QProcess command;
        command.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        command.start(testing::Simulator::program(), QStringList{u"session"_s, u"--book"_s, settings} +
                                                         QString::fromLatin1(step.arguments).split(u' '));
        QVERIFY(command.waitForFinished(30000));
        QCOMPARE(command.exitCode(), step.exitCode);
        QString sent;
        // Waits for a datagram if the step expects one. For the others a look is enough, since the
        // command has already ended, and anything found would fail the comparison with the empty
        // text.
        if (terminal.hasPendingDatagrams() || (*step.sent && terminal.waitForReadyRead(10000))) {
            const QNetworkDatagram datagram = terminal.receiveDatagram();
            QCOMPARE(datagram.senderAddress(), QHostAddress(u"127.0.0.1"_s));
            sent = QString::fromLatin1(datagram.data());
        }
        QCOMPARE(sent, QString::fromLatin1(step.sent));
        // Read through the view, whose minutes move on with the clock even after a refused
        // command, as the last two steps show.
        const db::Recordset row =
            m_database->query(u"SELECT tqx_estado, tqx_tietra FROM vqx_sesiones WHERE tqx_parmer = 'S'"_s);
        QCOMPARE(row.text(u"tqx_estado"_s), QString::fromLatin1(step.state));
        QCOMPARE(row.integer(u"tqx_tietra"_s), qint64(step.elapsed));
    }
    // The opening time is that of the accepted start; the refused commands after it left it alone.
    QCOMPARE(m_database->scalar(u"SELECT tqx_horini FROM tqx_sesion WHERE tqx_parmer = 'S'"_s).toString(),
             u"10:50:05"_s);
}

// The guiless main needs no display. The moc file is included below because a class with Q_OBJECT
// is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestExchangeBook)
#include "tst_exchangebook.moc"
