// The demonstration as a day at the exchange: a demo database made on an earlier day gets the data
// of the server's day once, leaving what earlier days hold as it was, and every offer of house 01
// on that day reaches the order windows for modification and goes out as a withdrawal, as the
// offer administration hands them on.

#include "offers/offeradminqueries.h"
#include "offers/offeradminrules.h"
#include "tests/support/businessdays.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

using namespace vaduru;
using testing::TestDatabase;

namespace {

const QDate kMadeOn(2027, 3, 1); // a Monday
const QDate kToday = kMadeOn.addDays(2);

offeradmin::AdminSession oper01(const QString &family, const QString &side)
{
    offeradmin::AdminSession session;
    session.marketFamily = family;
    session.modulo = QStringLiteral("O");
    session.acceso = QStringLiteral("C");
    session.primaryState = QStringLiteral("A");
    session.secondaryState = QStringLiteral("A");
    session.opeGar = QStringLiteral("S");
    session.house = QStringLiteral("01");
    session.operatorCode = QStringLiteral("A101");
    session.user = QStringLiteral("OPER01");
    session.parCas = QStringLiteral("S");
    session.parSR = QStringLiteral("S");
    session.side = side;
    session.sessionNumber = 1;
    return session;
}

} // namespace

class TestDemoDay : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_db.reset(); }
    void anEarlierDemoGetsTheDataOfTodayOnce();
    void anEarlierDemoMovesToTheDemoServerPorts();
    void everyOfferOfTheHouseModifiesAndWithdraws_data();
    void everyOfferOfTheHouseModifiesAndWithdraws();
    void everyRepurchaseOfAYearOfDemoDaysIsABusinessDay();

private:
    int rowsOf(const char *table, const char *dateColumn, const QDate &day);
    std::unique_ptr<TestDatabase> m_db;
};

// A demo made two days before the day of the test, brought to that day.
void TestDemoDay::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->pinServerClock(QDateTime(kMadeOn, QTime(9, 15)));
    exchange::installDemoData(m_db->owner());
    m_db->pinServerClock(QDateTime(kToday, QTime(10, 0)));
}

int TestDemoDay::rowsOf(const char *table, const char *dateColumn, const QDate &day)
{
    return m_db
        ->scalar(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(dateColumn)),
            {day})
        .toInt();
}

void TestDemoDay::anEarlierDemoGetsTheDataOfTodayOnce()
{
    // What the operator did on the day the demo was made: a withdrawal and an order of his own.
    m_db->exec(QStringLiteral("UPDATE tqx_ordenes SET tqx_estado = 'B' WHERE tqx_numord = 1005"));
    m_db->exec(QStringLiteral("INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_estado, tqx_codmer, tqx_modneg, "
                              "tqx_tipord, tqx_valorx, tqx_rentax, tqx_codsec, tqx_codcas) "
                              "VALUES (2043, ?, 'P', 's', 'N', 'V', 'BE2031A', 'F', 'PC', '01')"),
               {kMadeOn});
    const QStringList tables = {QStringLiteral("tqx_ordenes.tqx_fecord"), QStringLiteral("tqx_ordenes_p.tqx_fecord"),
                                QStringLiteral("tqx_subastas.tqx_fecsub"), QStringLiteral("tqx_operaciones.tqx_fecopc"),
                                QStringLiteral("tqx_sesion.tqx_fecses")};
    QMap<QString, int> before;
    for (const QString &table : tables)
        before[table] = rowsOf(table.section(u'.', 0, 0).toLatin1(), table.section(u'.', 1).toLatin1(), kMadeOn);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM vqx_sesiones")).toInt(), 0);

    QVERIFY(exchange::bringDemoToToday(m_db->owner()));
    QVERIFY(!exchange::bringDemoToToday(m_db->owner()));

    for (const QString &table : tables) {
        const QByteArray name = table.section(u'.', 0, 0).toLatin1();
        const QByteArray column = table.section(u'.', 1).toLatin1();
        const int ownOrder = table.startsWith(QLatin1String("tqx_ordenes.")) ? 1 : 0;
        QCOMPARE(rowsOf(name, column, kMadeOn), before[table]);
        QCOMPARE(rowsOf(name, column, kToday), before[table] - ownOrder);
    }
    const auto stateOf = [&](int number, const QDate &day) {
        return m_db
            ->scalar(QStringLiteral("SELECT tqx_estado FROM tqx_ordenes WHERE tqx_numord = ? AND tqx_fecord = ?"),
                     {number, day})
            .toString();
    };
    // The earlier day keeps the withdrawal and the operator's own offer; the demo's offers still
    // pending then have expired, today's stand in their place.
    QCOMPARE(stateOf(1005, kMadeOn), QStringLiteral("B"));
    QCOMPARE(stateOf(2043, kMadeOn), QStringLiteral("P"));
    QCOMPARE(stateOf(1006, kMadeOn), QStringLiteral("V"));
    QCOMPARE(stateOf(1005, kToday), QStringLiteral("P"));
    QCOMPARE(stateOf(1006, kToday), QStringLiteral("P"));
    // The sessions of today run, from the minutes they had when the day was made.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT tqx_tietra FROM vqx_sesiones WHERE tqx_parmer = 'P'")).toInt(), 45);
}

// A demo made when its server listened on 52120-52125 moves to the demo's ports; a server row of
// its own choosing stays.
void TestDemoDay::anEarlierDemoMovesToTheDemoServerPorts()
{
    const QString server = QStringLiteral("SELECT tqx_puerto, tqx_port_0, tqx_port_1, tqx_port_2 FROM tqx_ip_server");
    const auto ports = [&] {
        const db::Recordset row = m_db->query(server);
        return QList<qint64>{row.integer(QStringLiteral("tqx_puerto")), row.integer(QStringLiteral("tqx_port_0")),
                             row.integer(QStringLiteral("tqx_port_1")), row.integer(QStringLiteral("tqx_port_2"))};
    };
    m_db->exec(QStringLiteral("UPDATE tqx_ip_server SET tqx_puerto = 52125, tqx_port_0 = 52120, tqx_port_1 = 52121, "
                              "tqx_port_2 = 52122"));
    exchange::bringDemoToToday(m_db->owner());
    QCOMPARE(ports(), (QList<qint64>{25125, 25120, 25121, 25122}));
    m_db->exec(QStringLiteral("UPDATE tqx_ip_server SET tqx_port_0 = 7000"));
    exchange::bringDemoToToday(m_db->owner());
    QCOMPARE(ports(), (QList<qint64>{25125, 7000, 25121, 25122}));
}

void TestDemoDay::everyOfferOfTheHouseModifiesAndWithdraws_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("side");
    QTest::addColumn<int>("offers"); // house 01's pending offers of the day on that side
    QTest::newRow("primary and secondary buys") << "O" << "C" << 4;
    QTest::newRow("primary and secondary sales") << "O" << "V" << 9;
    QTest::newRow("repo buys") << "R" << "C" << 3;
    QTest::newRow("repo sales") << "R" << "V" << 3;
    // clang-format on
}

// Each offer of the day hands every value its window asks for on to the modification (no "falta
// de información"), is valid today, and makes a withdrawal record whose values fit it.
void TestDemoDay::everyOfferOfTheHouseModifiesAndWithdraws()
{
    QFETCH(QString, family);
    QFETCH(QString, side);
    QFETCH(int, offers);
    QVERIFY(exchange::bringDemoToToday(m_db->owner()));
    const offeradmin::AdminSession session = oper01(family, side);
    const offeradmin::ListQuery list = offeradmin::offerListQuery(family, side, session.modulo, session.house, 1);
    db::Recordset rows = m_db->query(list.sql, list.values);
    QCOMPARE(rows.recordCount(), offers);
    QStringList faults;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const offeradmin::OfferRow row([&rows](const QString &key) { return rows.value(key); });
        const QString number = row.wholeText("tqx_numord");
        const offeradmin::Modification modification = offeradmin::ModificarOferta(row, session);
        if (modification.window == offeradmin::OrderWindow::None || modification.refusal)
            faults << number + QStringLiteral(" modifies: ") + messageOf(modification.refusal);
        if (rows.date(QStringLiteral("tqx_fecord")) != kToday || rows.date(QStringLiteral("tqx_fecven")) < kToday)
            faults << number + QStringLiteral(" is not of today");
        const offeradmin::Withdrawal withdrawal = offeradmin::BajaOferta(row, session);
        if (withdrawal.record.bytes().isEmpty() || !withdrawal.overlongField.isEmpty())
            faults << number + QStringLiteral(" withdraws: ") + withdrawal.overlongField;
    }
    QCOMPARE(faults, QStringList());
}

// The demo's offers that run to a repurchase (the board's repo offers, the previous offers), made
// on each day of a year, weekends and holidays among them, with the terms they have on the day the
// demo was made: once the demo's terms are fitted to the calendar every one repurchases on a
// business day, counted as the windows count it (the settlement that many business days on, then
// the term in calendar days), so that each can be taken and transferred on the day it is made. The
// day of the demo itself goes through the same fitting, on a day whose usual previous-offer term
// ends on Christmas.
void TestDemoDay::everyRepurchaseOfAYearOfDemoDaysIsABusinessDay()
{
    QSet<QDate> holidays;
    for (db::Recordset row =
             m_db->query(QStringLiteral("SELECT tmv_fecano, tmv_fecmes, tmv_fecdia FROM tmv_d_feriados"));
         !row.eof(); row.moveNext())
        holidays.insert(QDate(int(row.integer(QStringLiteral("tmv_fecano"))),
                              int(row.integer(QStringLiteral("tmv_fecmes"))),
                              int(row.integer(QStringLiteral("tmv_fecdia")))));
    const testing::BusinessCalendar calendar(holidays);
    const auto repurchaseOf = [&](const QDate &day, int settlementDays, int term) {
        QDate settlement = day;
        for (int found = 0; found < settlementDays;) {
            settlement = settlement.addDays(1);
            found += calendar.isBusinessDay(settlement) ? 1 : 0;
        }
        return settlement.addDays(term);
    };
    struct Offer {
        const char *table;
        const char *term;
        qint64 number;
        int settlementDays;
        int days;
    };
    QList<Offer> offers;
    for (const auto &[table, term] :
         {std::pair("tqx_ordenes", "tqx_plarep"), std::pair("tqx_ordenes_p", "tqx_plaord")}) {
        for (db::Recordset row = m_db->query(QStringLiteral("SELECT tqx_numord, tqx_plaliq, %1 AS term FROM %2 "
                                                            "WHERE tqx_fecord = ? AND %1 > 0")
                                                 .arg(QLatin1String(term), QLatin1String(table)),
                                             {kMadeOn});
             !row.eof(); row.moveNext())
            offers.append({table, term, row.integer(QStringLiteral("tqx_numord")),
                           int(row.integer(QStringLiteral("tqx_plaliq"))), int(row.integer(QStringLiteral("term")))});
    }
    QVERIFY(offers.size() >= 10);

    const QDate christmasEve(2027, 12, 24); // a holiday
    const QDate beforeChristmas = christmasEve.addDays(-8);
    QCOMPARE(repurchaseOf(beforeChristmas, 1, 7), christmasEve); // previous offer 3000's usual terms
    QStringList faults;
    QDate onDay = kMadeOn;
    // The year in one transaction, given up at its end: thousands of writes never reach the disk.
    std::optional<db::Transaction> year(std::in_place, m_db->owner());
    for (QDate day = kToday; day < kToday.addYears(1); day = day.addDays(1)) {
        if (day == beforeChristmas)
            continue; // made as the demo's day below
        for (const Offer &offer : offers)
            m_db->exec(QStringLiteral("UPDATE %1 SET tqx_fecord = ?, %2 = ? WHERE tqx_numord = ? AND tqx_fecord = ?")
                           .arg(QLatin1String(offer.table), QLatin1String(offer.term)),
                       {day, offer.days, offer.number, onDay});
        onDay = day;
        exchange::endDemoTermsOnBusinessDays(m_db->owner(), day);
        for (const Offer &offer : offers) {
            const int term = m_db->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE tqx_numord = ? AND tqx_fecord = ?")
                                              .arg(QLatin1String(offer.term), QLatin1String(offer.table)),
                                          {offer.number, day})
                                 .toInt();
            const QDate repurchase = repurchaseOf(day, offer.settlementDays, term);
            if (!calendar.isBusinessDay(repurchase) || term < offer.days)
                faults << QStringLiteral("%1 of %2: term %3, repurchase %4")
                              .arg(offer.number)
                              .arg(day.toString(Qt::ISODate))
                              .arg(term)
                              .arg(repurchase.toString(Qt::ISODate));
        }
    }
    year.reset();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join(QStringLiteral("; "))));

    m_db->pinServerClock(QDateTime(beforeChristmas, QTime(10, 0)));
    QVERIFY(exchange::bringDemoToToday(m_db->owner()));
    const QVariant term =
        m_db->scalar(QStringLiteral("SELECT tqx_plaord FROM tqx_ordenes_p WHERE tqx_numord = 3000 AND tqx_fecord = ?"),
                     {beforeChristmas});
    QVERIFY(calendar.isBusinessDay(repurchaseOf(beforeChristmas, 1, term.toInt())));
}

QTEST_GUILESS_MAIN(TestDemoDay)
#include "tst_demoday.moc"
