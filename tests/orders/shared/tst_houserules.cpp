// The counterparty house, acting user and enablement rules on a small fixture of houses, users
// and enablements.

#include "core/vaduru.h"
#include "lookups/valuelistcatalogue.h"
#include "orders/shared/houserules.h"
#include "tests/session/signedonuser.h"

#include <QtTest>

using namespace orderrules;

namespace {

const QString kCaption = QStringLiteral("KAV - MPrimario - Ingreso Venta Normal Saldo");

} // namespace

class TestHouseRules : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void counterparty_data();
    void counterparty();
    void actingUser_data();
    void actingUser();
    void rightsFailClosed_data();
    void rightsFailClosed();
    void failedAgentLookupLeavesTheChainAlone();
    void valueListsBindTheHouse();

private:
    void exec(const QString &sql, const QVariantList &params = {}) { m_user->database->exec(sql, params); }

    std::unique_ptr<testing::SignedOnUser> m_user;
    std::unique_ptr<vaduru::WindowConnection> m_connection;
};

void TestHouseRules::init()
{
    m_user = std::make_unique<testing::SignedOnUser>();
    // House 01 (the signed-on user's) exists already; 02 a broker house, 03 inactive, 04 not a
    // broker house.
    exec(QStringLiteral(
        "INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope, tmv_codtin, tmv_estado) "
        "VALUES ('02', 'CASA2', 'Casa Dos', 'L', 'C', 'S'), ('03', 'CASA3', 'Casa Tres', 'L', 'C', 'N'), "
        "('04', 'BANCO', 'Banco', 'L', 'B', 'S')"));
    exec(QStringLiteral("INSERT INTO seg_grupo (seg_codgrp, seg_nomgrp) VALUES ('CONSUL', 'Consulta'), "
                        "('ADMIN', 'Administradores')"));
    exec(QStringLiteral("INSERT INTO tqx_grupo_rol (tqx_codgrp, tqx_modulo, tqx_acceso) VALUES ('CONSUL', 'O', 'Q'), "
                        "('ADMIN', 'M', 'C')"));
    const QString user = QStringLiteral(
        "INSERT INTO seg_usuario (seg_codusu, seg_nomusu, seg_codgrp, seg_codcas, seg_codacb, seg_estado, "
        "seg_camclv, seg_feccam, seg_fecreg, seg_vigclv) VALUES (?, 'Usuario', ?, ?, ?, ?, 'N', ?, ?, 45)");
    const QDate date = testing::kServerDate;
    exec(user, {QStringLiteral("OPER2"), QStringLiteral("OPECAS"), QStringLiteral("02"), QStringLiteral("A201"),
                QStringLiteral("A"), date, date});
    exec(user, {QStringLiteral("BAJA"), QStringLiteral("OPECAS"), QStringLiteral("02"), QStringLiteral("A202"),
                QStringLiteral("I"), date, date});
    exec(user, {QStringLiteral("MIRON"), QStringLiteral("CONSUL"), QStringLiteral("02"), QStringLiteral("A203"),
                QStringLiteral("A"), date, date});
    exec(user, {QStringLiteral("JEFE"), QStringLiteral("ADMIN"), QStringLiteral("02"), QStringLiteral("A204"),
                QStringLiteral("A"), date, date});
    exec(user, {QStringLiteral("SINHAB"), QStringLiteral("OPECAS"), QStringLiteral("02"), QStringLiteral("A205"),
                QStringLiteral("A"), date, date});
    exec(user, {QStringLiteral("SINGAR"), QStringLiteral("OPECAS"), QStringLiteral("02"), QStringLiteral("A206"),
                QStringLiteral("A"), date, date});
    exec(
        QStringLiteral("INSERT INTO tqx_habil_tiex (tqx_codcas, tqx_codusu, tqx_titex1, tqx_titex2, tqx_negafp, "
                       "tqx_opegar) VALUES ('02', 'OPER2', 'S', 'N', 'S', 'S'), ('02', 'SINGAR', 'S', 'S', 'S', 'N')"));
    m_connection = std::make_unique<vaduru::WindowConnection>(kCaption);
    QVERIFY(m_connection->ConecVentana());
}

void TestHouseRules::cleanup()
{
    if (m_connection)
        m_connection->Form_Unload();
    m_connection.reset();
    m_user.reset();
}

void TestHouseRules::counterparty_data()
{
    // clang-format off
    QTest::addColumn<QString>("codccp");
    QTest::addColumn<QString>("modneg");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("validityToday");

    const QString notFound = QStringLiteral("Código de casa no encontrado. Presione F9 para Lista de Valores.");
    QTest::newRow("empty") << "" << "P" << "" << false;
    QTest::newRow("agreed price, another house") << "02" << "P" << "" << false;
    QTest::newRow("agreed price, own house") << "01" << "P" << "No se permite colocar la casa que vende como contraparte ...Verifique" << false;
    QTest::newRow("auction, own house: valid today") << "01" << "R" << "" << true;
    QTest::newRow("auction remainder: valid today") << "02" << "r" << "" << true;
    QTest::newRow("unknown") << "99" << "R" << notFound << false;
    QTest::newRow("inactive") << "03" << "R" << notFound << false;
    QTest::newRow("not a broker house") << "04" << "R" << notFound << false;
    QTest::newRow("an apostrophe is a code like any other") << "0'" << "R" << notFound << false;
    // clang-format on
}

void TestHouseRules::counterparty()
{
    QFETCH(QString, codccp);
    QFETCH(QString, modneg);
    QFETCH(QString, message);
    QFETCH(bool, validityToday);

    const CounterpartyOutcome outcome = validateCounterparty(*m_connection, codccp, QStringLiteral("01"), modneg);
    QCOMPARE(outcome.refusal ? outcome.refusal->message : QString(), message);
    if (outcome.refusal)
        QCOMPARE(outcome.refusal->field, OnRefusal::Clear);
    QCOMPARE(outcome.validityToday, validityToday);
    QCOMPARE(m_user->messages->count(), 0);
}

void TestHouseRules::actingUser_data()
{
    // clang-format off
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("codmie");
    QTest::addColumn<QString>("codccm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("house"); // what CODCCM holds afterwards
    QTest::addColumn<QString>("agent");

    const QString notFound = QStringLiteral("Agente corredor no encontrado. Presione F9 para Lista de Valores.");
    QTest::newRow("new sale: the user's house is taken, lower case accepted") << "I" << "oper2" << "" << "" << "02" << "A201";
    QTest::newRow("inactive user") << "I" << "BAJA" << "" << notFound << "" << "";
    QTest::newRow("group without dealing access") << "I" << "MIRON" << "" << notFound << "" << "";
    QTest::newRow("administrators' group") << "I" << "JEFE" << "" << notFound << "" << "";
    QTest::newRow("no enablements: the house stays")
        << "I" << "SINHAB" << "" << "Falta información sobre los parámetros del agente corredor ...Verifique" << "02"
        << "";
    QTest::newRow("guarantee expired: the house stays") << "I" << "SINGAR" << "" << "Garantía para operar vencida" << "02" << "";
    QTest::newRow("modification within the offer's house") << "M" << "OPER2" << "02" << "" << "02" << "A201";
    QTest::newRow("modification: a user of another house") << "M" << "OPER2" << "01" << notFound << "01" << "";
    QTest::newRow("modification without house")
        << "M" << "OPER2" << ""
        << "Falta información sobre la casa corredora a la que pertenece el agente corredor ...Verifique" << "" << "";
    // clang-format on
}

void TestHouseRules::actingUser()
{
    QFETCH(QString, accion);
    QFETCH(QString, codmie);
    QFETCH(QString, codccm);
    QFETCH(QString, message);
    QFETCH(QString, house);
    QFETCH(QString, agent);

    const ActingUserOutcome outcome = validateActingUser(*m_connection, accion, codmie, codccm);
    QCOMPARE(outcome.refusal ? outcome.refusal->message : QString(), message);
    QCOMPARE(outcome.codccm, house);
    QCOMPARE(outcome.codacb, agent);
    if (message.isEmpty()) {
        QCOMPARE(outcome.codmie, codmie.toUpper());
        QCOMPARE(outcome.rights.titex1 + outcome.rights.titex2 + outcome.rights.negAfp + outcome.rights.opeGar,
                 QStringLiteral("SNSS"));
    } else {
        QCOMPARE(outcome.refusal->field, OnRefusal::Clear);
    }
}

void TestHouseRules::rightsFailClosed_data()
{
    // clang-format off
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("granted");

    QTest::newRow("S grants") << QVariant(QStringLiteral("S")) << "S";
    QTest::newRow("N refuses") << QVariant(QStringLiteral("N")) << "N";
    QTest::newRow("Null refuses") << QVariant() << "N";
    QTest::newRow("another value refuses") << QVariant(QStringLiteral("X")) << "N";
    // clang-format on
}

// Every enablement is granted only by "S"; the guarantee refuses the acting user as well.
void TestHouseRules::rightsFailClosed()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, granted);

    exec(QStringLiteral("INSERT INTO tqx_habil_tiex (tqx_codcas, tqx_codusu, tqx_titex1, tqx_titex2, tqx_negafp, "
                        "tqx_opegar) VALUES ('02', 'SINHAB', ?, ?, ?, ?)"),
         {stored, stored, stored, stored});
    Rights rights{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
    QVERIFY(BuscarHabilita(*m_connection, QStringLiteral("SINHAB"), QStringLiteral("02"), rights));
    QCOMPARE(rights.titex1 + rights.titex2 + rights.negAfp + rights.opeGar, granted.repeated(4));
    const ActingUserOutcome outcome =
        validateActingUser(*m_connection, QStringLiteral("I"), QStringLiteral("SINHAB"), QString());
    QCOMPARE(outcome.refusal.has_value(), granted != QLatin1String("S"));
    // No row: the rights stay as they were.
    Rights unchanged = rights;
    QVERIFY(!BuscarHabilita(*m_connection, QStringLiteral("OPER2"), QStringLiteral("01"), unchanged));
    QCOMPARE(unchanged.titex1, rights.titex1);
}

// A failed look-up of the acting user is reported once, keeps the typed user and leaves the
// terminal's chain flag as it was.
void TestHouseRules::failedAgentLookupLeavesTheChainAlone()
{
    vaduru::gError = QStringLiteral("N");
    const bool postgres = testing::TestDatabase::backend() == config::Backend::Postgres;
    exec(QStringLiteral("DROP TABLE tqx_grupo_rol") + (postgres ? QStringLiteral(" CASCADE") : QString()));
    const ActingUserOutcome outcome =
        validateActingUser(*m_connection, QStringLiteral("I"), QStringLiteral("OPER2"), QString());
    QVERIFY(outcome.refusal);
    QCOMPARE(outcome.refusal->message, QString());
    QCOMPARE(outcome.refusal->field, OnRefusal::Keep);
    QCOMPARE(m_user->messages->count(), 1);
    QCOMPARE(vaduru::gError, QStringLiteral("N"));
    QString house, agent;
    QVERIFY(!BuscarAgente(*m_connection, QStringLiteral("OPER2"), house, false, agent));
}

void TestHouseRules::valueListsBindTheHouse()
{
    const vaduru::ValueListQuery agreed = vaduru::valuelists::brokerHouses(QStringLiteral("01' OR '1'='1"));
    QVERIFY(!agreed.condition.contains(QStringLiteral("01")));
    QCOMPARE(agreed.values.last().toString(), QStringLiteral("01' OR '1'='1"));
    QCOMPARE(agreed.values.size(), agreed.condition.count(u'?'));
    QCOMPARE(vaduru::valuelists::brokerHouses().values.size(), 2);
    const vaduru::ValueListQuery modification = vaduru::valuelists::dealingUsers(QStringLiteral("02"));
    QCOMPARE(modification.values.size(), modification.condition.count(u'?'));
    QCOMPARE(modification.values.last().toString(), QStringLiteral("02"));
    // The lists read on the database: active broker houses, dealing users of the house.
    db::Recordset houses = m_user->database->query(QStringLiteral("SELECT tmv_codcas FROM tmv_casas WHERE ") +
                                                       agreed.condition + QStringLiteral(" ORDER BY tmv_codcas"),
                                                   agreed.values);
    QCOMPARE(houses.recordCount(), 2); // 01 and 02: the spliced text matched nothing
    db::Recordset users = m_user->database->query(QStringLiteral("SELECT seg_codusu FROM seg_usuario WHERE ") +
                                                      modification.condition + QStringLiteral(" ORDER BY seg_codusu"),
                                                  modification.values);
    QStringList codes;
    for (users.moveFirst(); !users.eof(); users.moveNext())
        codes << users.text(QStringLiteral("seg_codusu"));
    QCOMPARE(codes, (QStringList{QStringLiteral("OPER2"), QStringLiteral("SINGAR"), QStringLiteral("SINHAB")}));
}

QTEST_MAIN(TestHouseRules)
#include "tst_houserules.moc"
