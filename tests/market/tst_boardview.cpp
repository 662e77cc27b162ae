// The board's query against its straightforward form, on the demo book and on generated books:
// the view carries each side's operator type that the straightforward form asks fqx_tipo_ope for,
// one call per row and side. Every row, every field and the order must be the same.
#include "market/boardquery.h"
#include "tests/support/testdatabase.h"

#include <QRandomGenerator>
#include <QtTest>

using testing::TestDatabase;

namespace {

const QLatin1String kCarried("TQX_TIPOPV, TQX_TIPOPC ");
const QLatin1String kByFunction(
    "CASE WHEN TQX_CANORV IS NULL THEN NULL ELSE FQX_TIPO_OPE(TQX_CODMER, TQX_VALORX, TQX_PRECIV) END AS TQX_TIPOPV, "
    "CASE WHEN TQX_CANORC IS NULL THEN NULL ELSE FQX_TIPO_OPE(TQX_CODMER, TQX_VALORX, TQX_PRECIC) END AS TQX_TIPOPC ");

QStringList rowsOf(db::Recordset rows)
{
    QStringList texts;
    for (; !rows.eof(); rows.moveNext()) {
        QStringList fields;
        for (int field = 0; field < rows.fieldCount(); ++field) {
            const QVariant value = rows.value(field);
            fields << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        }
        texts << fields.join(QLatin1Char('|'));
    }
    return texts;
}

// A book where levels meet: few prices, so that the same price stands on both sides, on other
// terms, modalities and all-or-none groups of the issue, and in the other market of the family;
// several orders a level, entry times that tie or are missing, and each agent's operator type.
void generateBook(TestDatabase &db, quint32 seed)
{
    QRandomGenerator random(seed);
    const QString insert = QStringLiteral(
        "INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, "
        "tqx_valorx, tqx_rentax, tqx_codsec, tqx_plaord, tqx_tn_ord, tqx_valnom, tqx_monto, tqx_precio, tqx_rendim, "
        "tqx_plarep, tqx_plaliq, tqx_tipope, tqx_ctapro) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?)");
    const QStringList markets = {"p", "1", "s", "2", "r", "R"};
    const QStringList modalities = {"N", "n", "R", "r"};
    const QStringList states = {"P", "P", "P", "P", "E"};
    const QVariant none;
    auto pick = [&](const QStringList &values) { return values.at(random.bounded(int(values.size()))); };
    db::Transaction unit(db.owner());
    for (int number = 1; number <= 400; ++number) {
        const QString market = pick(markets);
        const bool repo = market == QLatin1String("r") || market == QLatin1String("R");
        const int priceStep = random.bounded(6);
        const QVariant price = priceStep == 5 ? none : QVariant(95.0 + priceStep * 0.5);
        const QVariant hour = random.bounded(8) == 0 ? none
                                                     : QVariant(QStringLiteral("09:%1:00").arg(random.bounded(3)));
        db.exec(insert, {number, QDate(2026, 3, 9 + random.bounded(2)), hour, pick(states), market, pick(modalities),
                         random.bounded(2) ? QStringLiteral("C") : QStringLiteral("V"),
                         QStringLiteral("ISSUE%1").arg(random.bounded(3)), random.bounded(2) ? "F" : "V",
                         random.bounded(2) ? "PC" : "P", repo ? none : QVariant(random.bounded(2) * 3),
                         random.bounded(4) == 0 ? 1 : 0, 100 * (1 + random.bounded(5)), 1000 * (1 + random.bounded(5)),
                         repo ? none : price, repo ? QVariant(4.0 + random.bounded(3)) : none,
                         repo ? QVariant(15 * (1 + random.bounded(2))) : none, repo ? QVariant(random.bounded(2)) : none,
                         random.bounded(2) ? "L" : "R", random.bounded(2)});
    }
    unit.commit();
}

} // namespace

class TestBoardView : public QObject {
    Q_OBJECT
private slots:
    void sameBoardAsTheFunctionBasedForm_data();
    void sameBoardAsTheFunctionBasedForm();
};

void TestBoardView::sameBoardAsTheFunctionBasedForm_data()
{
    QTest::addColumn<bool>("demo");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("demo book") << true << 0u;
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u})
        QTest::addRow("generated book %u", seed) << false << seed;
}

void TestBoardView::sameBoardAsTheFunctionBasedForm()
{
    QFETCH(bool, demo);
    QFETCH(quint32, seed);
    TestDatabase db(demo);
    if (!demo)
        generateBook(db, seed);
    int compared = 0;
    for (int market : {0, 1, 2}) {
        vaduru::BoardFilters filters;
        filters.tipoMercado = QStringLiteral("O");
        filters.modulo = QStringLiteral("O");
        filters.mer = market;
        const vaduru::BoardQuery board = vaduru::boardQuery(filters);
        QVERIFY(board.sql.contains(kCarried));
        QString byFunction = board.sql;
        byFunction.replace(kCarried, kByFunction);
        const QStringList expected = rowsOf(db.query(byFunction, board.values));
        QCOMPARE(rowsOf(db.query(board.sql, board.values)), expected);
        compared += int(expected.size());
    }
    QVERIFY(compared > 0);
}

QTEST_GUILESS_MAIN(TestBoardView)
#include "tst_boardview.moc"
