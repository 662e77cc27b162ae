// The previous offers' numbers the server hands out, tried through the terminal's database
// account as psql would: a number the terminal makes up (the range's last one among them) is
// refused, the next number is the server's across every house, two terminals at once get two
// numbers and neither can store the other's, and a date whose numbers are used up gives none.

#include "platform/db/connection.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

using testing::TestDatabase;

class TestPreviousNumbers : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (TestDatabase::backend() != config::Backend::Postgres)
            QSKIP("the embedded database has one user and no accounts");
        m_db = std::make_unique<TestDatabase>(true);
        m_today = m_db->scalar(QStringLiteral("SELECT fqx_hoy()"));
        m_secret = m_db->scalar(QStringLiteral("SELECT fqx_abrir_sesion('OPER02')")).toString();
    }
    void cleanup() { m_db.reset(); }

    void madeUpNumberIsRefused_data();
    void madeUpNumberIsRefused();
    void nextNumberIsTheServersAcrossHouses();
    void twoTerminalsAtOnceGetTwoNumbersEachOnlyItsOwn();
    void usedUpDateGivesNoNumber();

private:
    // A connection of the terminal's account in OPER02's session (house 02).
    void openTerminal(db::Connection &connection)
    {
        m_db->openAsTerminal(connection);
        QVERIFY(connection.scalar(QStringLiteral("SELECT fqx_unir_sesion(?)"), {m_secret}).toBool());
    }
    static void store(db::Connection &connection, const QVariant &number, const QVariant &date)
    {
        connection.execute(QStringLiteral("INSERT INTO tqx_ordenes_p (tqx_numord, tqx_fecord, tqx_estado, tqx_codcas, "
                                          "tqx_codmie, tqx_tiptra) VALUES (?, ?, 'P', '02', 'OPER02', 'D')"),
                           {number, date});
    }
    static int handOut(db::Connection &connection, const QVariant &date)
    {
        return connection.scalar(QStringLiteral("SELECT fqx_siguiente_numorp(?)"), {date}).toInt();
    }
    int highestStored()
    {
        return m_db->scalar(QStringLiteral("SELECT MAX(tqx_numord) FROM tqx_ordenes_p WHERE tqx_fecord = ?"), {m_today})
            .toInt();
    }
    int storedUnder(int number)
    {
        return m_db
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_ordenes_p WHERE tqx_numord = ? AND tqx_fecord = ?"),
                     {number, m_today})
            .toInt();
    }

    std::unique_ptr<TestDatabase> m_db;
    QVariant m_today;
    QString m_secret;
};

void TestPreviousNumbers::madeUpNumberIsRefused_data()
{
    QTest::addColumn<qint64>("number");
    QTest::newRow("the range's last") << qint64(2147483647);
    QTest::newRow("past the range") << qint64(2147483648);
    QTest::newRow("the next free one, not handed out") << qint64(-1);
}

void TestPreviousNumbers::madeUpNumberIsRefused()
{
    QFETCH(qint64, number);
    if (number < 0)
        number = highestStored() + 1;
    const QString rows = QStringLiteral("SELECT COUNT(*) FROM tqx_ordenes_p");
    const int before = m_db->scalar(rows).toInt();
    db::Connection terminal;
    openTerminal(terminal);
    QVERIFY_THROWS_EXCEPTION(db::DbError, store(terminal, number, m_today));
    QCOMPARE(m_db->scalar(rows).toInt(), before);
}

// The date's highest is another house's, which OPER02's connection does not see: the server
// still hands out the number past it, and stores it once.
void TestPreviousNumbers::nextNumberIsTheServersAcrossHouses()
{
    const int highest = highestStored();
    QVERIFY(m_db->scalar(QStringLiteral("SELECT tqx_codcas FROM tqx_ordenes_p WHERE tqx_numord = ? AND "
                                        "tqx_fecord = ?"),
                         {highest, m_today})
                .toString() != QLatin1String("02"));
    db::Connection terminal;
    openTerminal(terminal);
    const int number = handOut(terminal, m_today);
    QCOMPARE(number, highest + 1);
    store(terminal, number, m_today);
    QCOMPARE(storedUnder(number), 1);
    QVERIFY_THROWS_EXCEPTION(db::DbError, store(terminal, number, m_today));
    QCOMPARE(handOut(terminal, m_today), highest + 2);
}

// A takes a number, B takes the next before A stores: each stores its own, neither the other's,
// nor does a later connection of the same account store a number A took and left unused.
void TestPreviousNumbers::twoTerminalsAtOnceGetTwoNumbersEachOnlyItsOwn()
{
    db::Connection first;
    db::Connection second;
    openTerminal(first);
    openTerminal(second);
    const int a = handOut(first, m_today);
    const int b = handOut(second, m_today);
    QCOMPARE(b, a + 1);
    QVERIFY_THROWS_EXCEPTION(db::DbError, store(second, a, m_today));
    QVERIFY_THROWS_EXCEPTION(db::DbError, store(first, b, m_today));
    store(second, b, m_today);
    store(first, a, m_today);
    QCOMPARE(storedUnder(a) + storedUnder(b), 2);

    const int unused = handOut(first, m_today);
    first.close();
    db::Connection later;
    openTerminal(later);
    QVERIFY_THROWS_EXCEPTION(db::DbError, store(later, unused, m_today));
    QCOMPARE(storedUnder(unused), 0);
}

// The exchange's own row under the range's last number ends the date's numbers: no number, never
// one that wraps; another date goes on.
void TestPreviousNumbers::usedUpDateGivesNoNumber()
{
    m_db->exec(QStringLiteral("INSERT INTO tqx_ordenes_p (tqx_numord, tqx_fecord, tqx_estado, tqx_codcas, tqx_tiptra) "
                              "VALUES (2147483647, ?, 'P', '01', 'V')"),
               {m_today});
    db::Connection terminal;
    openTerminal(terminal);
    QVERIFY(terminal.scalar(QStringLiteral("SELECT fqx_siguiente_numorp(?)"), {m_today}).isNull());
    const QDate tomorrow = m_today.toDate().addDays(1);
    QVERIFY(handOut(terminal, tomorrow) >= 1);
}

QTEST_GUILESS_MAIN(TestPreviousNumbers)
#include "tst_previousnumbers.moc"
