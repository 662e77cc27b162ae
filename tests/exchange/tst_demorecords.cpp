// The demonstration rows as the order record carries them: every agent, house and depository
// account of the demo fits its field of the order record whole, and the tables that name an agent
// name it with the same text, so that the board's joins find every agent.

#include "core/messagingrecords.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

using testing::TestDatabase;
using vaduru::RegistroOrden;

namespace {

// The value placed in its field of a fresh order record comes back whole, not cut.
bool fitsWhole(const char *field, const QString &value)
{
    RegistroOrden record;
    record.setText(field, value);
    return QString::fromLatin1(record.field(field)).trimmed() == value && record.lengths().contains(value.size());
}

} // namespace

class TestDemoRecords : public QObject {
    Q_OBJECT
private slots:
    void init() { m_db = std::make_unique<TestDatabase>(true); }
    void cleanup() { m_db.reset(); }
    void demoValuesFitTheOrderRecord_data();
    void demoValuesFitTheOrderRecord();
    void everyAgentIsOneTextInEveryTable();
    void demoClientsServeEveryHouseAndMarket();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestDemoRecords::demoValuesFitTheOrderRecord_data()
{
    // clang-format off
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("longest"); // the most characters the terminal's own fields take
    QTest::newRow("users' agents") << "codacb" << "SELECT seg_codacb FROM seg_usuario" << 4;
    QTest::newRow("enablements' agents") << "codacb" << "SELECT tqx_codacb FROM tqx_habil_tiex" << 4;
    QTest::newRow("agents") << "codacb" << "SELECT tmv_codacb FROM tmv_agentes" << 4;
    QTest::newRow("orders' agents") << "codacb" << "SELECT tqx_codacb FROM tqx_ordenes" << 4;
    QTest::newRow("houses") << "codcas" << "SELECT tmv_codcas FROM tmv_casas" << 2;
    QTest::newRow("orders' houses") << "codcas" << "SELECT tqx_codcas FROM tqx_ordenes" << 2;
    QTest::newRow("house accounts: client part") << "ctacli" << "SELECT tmv_ctacli FROM tmv_casas WHERE tmv_ctacli IS NOT NULL" << 4;
    QTest::newRow("house accounts: correlative") << "ctacod" << "SELECT CAST(tmv_ctacod AS VARCHAR(10)) FROM tmv_casas WHERE tmv_ctacod IS NOT NULL" << 4;
    QTest::newRow("house accounts: type") << "ctatcu" << "SELECT tmv_ctatcu FROM tmv_casas WHERE tmv_ctatcu IS NOT NULL" << 2;
    QTest::newRow("client accounts: client part") << "ctacli" << "SELECT tqx_ctacli FROM tqx_cuenta_cli" << 4;
    QTest::newRow("client accounts: correlative") << "ctacod" << "SELECT CAST(tqx_ctacod AS VARCHAR(10)) FROM tqx_cuenta_cli" << 5;
    QTest::newRow("client accounts: type") << "ctatcu" << "SELECT tqx_ctatcu FROM tqx_cuenta_cli" << 2;
    QTest::newRow("clients") << "codclc" << "SELECT tqx_codcli FROM tqx_inform_cli" << 6;
    // clang-format on
}

void TestDemoRecords::demoValuesFitTheOrderRecord()
{
    QFETCH(QString, field);
    QFETCH(QString, sql);
    QFETCH(int, longest);
    db::Recordset rows = m_db->query(sql);
    QVERIFY(rows.recordCount() > 0);
    const QByteArray name = field.toLatin1();
    QStringList misfits;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const QString value = rows.value(0).toString();
        if (value.isEmpty() || value.size() > longest || !fitsWhole(name.constData(), value))
            misfits << value;
    }
    QCOMPARE(misfits, QStringList());
}

void TestDemoRecords::everyAgentIsOneTextInEveryTable()
{
    const QString sql = QStringLiteral("SELECT x.codacb FROM ("
                                       "SELECT seg_codacb AS codacb, seg_codcas AS codcas FROM seg_usuario "
                                       "UNION SELECT tqx_codacb, tqx_codcas FROM tqx_habil_tiex "
                                       "UNION SELECT tqx_codacb, tqx_codcas FROM tqx_ordenes) x "
                                       "LEFT JOIN tmv_agentes a ON a.tmv_codacb = x.codacb AND a.tmv_codcas = x.codcas "
                                       "WHERE a.tmv_codacb IS NULL");
    db::Recordset strays = m_db->query(sql);
    QStringList codes;
    for (; !strays.eof(); strays.moveNext())
        codes << strays.value(0).toString();
    QCOMPARE(codes, QStringList());
    // The board's levels find the type of the agent of every side that has one.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM vqx_niveles_cv n "
                                         "WHERE NOT EXISTS (SELECT 1 FROM tqx_ordenes o JOIN tmv_agentes a "
                                         "ON a.tmv_codacb = o.tqx_codacb WHERE o.tqx_numord = n.tqx_numord)"))
                 .toInt(),
             0);
}

void TestDemoRecords::demoClientsServeEveryHouseAndMarket()
{
    // Each house has clients in every market, each client exactly one default account.
    db::Recordset perHouse = m_db->query(
        QStringLiteral("SELECT tqx_codcas, COUNT(DISTINCT tqx_codmer) FROM vqx_inform_cli WHERE tqx_ctadef = ? "
                       "GROUP BY tqx_codcas ORDER BY tqx_codcas"),
        {QStringLiteral("S")});
    QStringList houses;
    for (; !perHouse.eof(); perHouse.moveNext())
        houses << perHouse.value(0).toString() + QLatin1Char(':') + perHouse.value(1).toString();
    QCOMPARE(houses, QStringList({"01:5", "02:5", "03:5"}));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT tqx_codcli FROM tqx_cuenta_cli "
                                         "WHERE tqx_ctadef = 'S' GROUP BY tqx_codcli HAVING COUNT(*) <> 1) x"))
                 .toInt(),
             0);
    // Every client code begins with its house, and the sectors the rules name are there.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_inform_cli "
                                         "WHERE SUBSTR(tqx_codcli, 1, 2) <> tqx_codcas"))
                 .toInt(),
             0);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tmv_clientes WHERE tmv_codcli IN "
                                         "('01', '02', '03', '04', '05', '06', '07', '40', '41')"))
                 .toInt(),
             9);
    // A client saved now serves the order windows at once, through the view.
    m_db->exec(QStringLiteral("INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES "
                              "('02', '020099', '05')"));
    m_db->exec(QStringLiteral("INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, "
                              "tqx_ctatcu, tqx_ctadef) VALUES ('02', '020099', '02', 99, '01', 'S')"));
    m_db->exec(QStringLiteral("INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_codmer, tqx_comccc, tqx_comccv) VALUES "
                              "('020099', 's', 0.5, 0.6)"));
    QCOMPARE(
        m_db->scalar(QStringLiteral("SELECT tqx_comccv FROM vqx_inform_cli WHERE tqx_codcli = '020099'")).toDouble(),
        0.6);
}

QTEST_GUILESS_MAIN(TestDemoRecords)
#include "tst_demorecords.moc"
