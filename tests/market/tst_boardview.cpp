// The board's query against its straightforward form, on the demo book and on generated books:
// the view carries each side's operator type that the straightforward form asks fqx_tipo_ope for,
// one call per row and side, its windows partition in the order that sorts least, and its rows are
// kept in a table by triggers on the orders, checked again after a run of changes to a book. Every
// row, every field and the order must be the same.
#include "market/boardquery.h"
#include "tests/support/testdatabase.h"

#include <QRandomGenerator>
#include <QtTest>

using testing::TestDatabase;

namespace {

// This must match the board's select list to the letter, the trailing space included, because the
// test finds and replaces it as plain text.
const QLatin1String kCarried("TQX_TIPOPV, TQX_TIPOPC ");
// Takes the place of kCarried in the reference query. The guard on the order count keeps a missing
// side NULL instead of asking the function about a price that is not there.
const QLatin1String kByFunction(
    "CASE WHEN TQX_CANORV IS NULL THEN NULL ELSE FQX_TIPO_OPE(TQX_CODMER, TQX_VALORX, TQX_PRECIV) END AS TQX_TIPOPV, "
    "CASE WHEN TQX_CANORC IS NULL THEN NULL ELSE FQX_TIPO_OPE(TQX_CODMER, TQX_VALORX, TQX_PRECIC) END AS TQX_TIPOPC ");

// The levels and their pairs as first written: each window partitioned side first.
void createStraightforwardViews(TestDatabase &db)
{
    // The inner query gives every order its level's count and sums, and numbers the orders of a
    // level by date, time and order number; keeping number 1 leaves one row a level, with the
    // terms of its earliest order. The outer window then ranks the levels of a side from the best
    // price. Buy prices are negated for this: buys at 96.0 and 95.5 sort as -96.0 and -95.5, so
    // 96.0 gets rank 1, while sells at 96.5 and 97.0 rank as they stand.
    db.exec(QStringLiteral(
        "CREATE VIEW ref_niveles_cv AS SELECT n.*, ROW_NUMBER() OVER (PARTITION BY n.tqx_tipord, n.tqx_codmer, "
        "n.tqx_plaord, n.tqx_valorx, n.tqx_tn_ord, n.tqx_modneg "
        "ORDER BY CASE WHEN n.tqx_tipord = 'C' THEN -n.tqx_precio ELSE n.tqx_precio END) AS tqx_rango FROM ("
        "SELECT o.tqx_tipord, o.tqx_codmer, o.tqx_plaord, o.tqx_valorx, o.tqx_tn_ord, o.tqx_modneg, o.tqx_precio, "
        "o.tqx_numord, o.tqx_fecord, o.tqx_rentax, o.tqx_codsec, o.tqx_codemi, o.tqx_ctapro, o.tqx_f_vent, "
        "o.tqx_tasvig, o.tqx_period, o.tqx_t_indv, o.tqx_no_mul, COUNT(*) OVER w AS tqx_canord, "
        "SUM(o.tqx_valnom) OVER w AS tqx_valnom, SUM(o.tqx_monto) OVER w AS tqx_monto, "
        "ROW_NUMBER() OVER (PARTITION BY o.tqx_tipord, o.tqx_codmer, o.tqx_plaord, o.tqx_valorx, o.tqx_tn_ord, "
        "o.tqx_modneg, o.tqx_precio ORDER BY o.tqx_fecord, o.tqx_hora, o.tqx_numord) AS tqx_primera "
        "FROM tqx_ordenes o WHERE o.tqx_estado = 'P' AND o.tqx_codmer IN ('p', '1', 's', '2') "
        "WINDOW w AS (PARTITION BY o.tqx_tipord, o.tqx_codmer, o.tqx_plaord, o.tqx_valorx, o.tqx_tn_ord, "
        "o.tqx_modneg, o.tqx_precio)) n WHERE n.tqx_primera = 1"));
    // Builds one output column from one side's row. A group of the final query holds at most one
    // level per side, so MAX does not choose among values; it lifts the single one out and gives
    // NULL when that side has no level at this rank.
    auto side = [](const char *tipord, const char *column, const char *name) {
        return QStringLiteral("MAX(CASE WHEN tqx_tipord = '%1' THEN %2 END) AS %3")
            .arg(QLatin1String(tipord), QLatin1String(column), QLatin1String(name));
    };
    // For terms shown once per row: the sell level's value, or the buy level's when the sell side
    // is absent or holds NULL. The one argument fills all three places marked %1, the output name
    // included.
    auto sellFirst = [](const char *column) {
        return QStringLiteral("COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN %1 END), "
                              "MAX(CASE WHEN tqx_tipord = 'C' THEN %1 END)) AS %1")
            .arg(QLatin1String(column));
    };
    const QStringList columns = {
        QStringLiteral("tqx_codmer, tqx_plaord, tqx_valorx, tqx_tn_ord, tqx_modneg"),
        side("C", "tqx_canord", "tqx_canorc"),
        side("C", "tqx_valnom", "tqx_valnoc"),
        side("C", "tqx_monto", "tqx_montoc"),
        side("C", "tqx_precio", "tqx_precic"),
        side("V", "tqx_precio", "tqx_preciv"),
        side("V", "tqx_monto", "tqx_montov"),
        side("V", "tqx_valnom", "tqx_valnov"),
        side("V", "tqx_canord", "tqx_canorv"),
        side("C", "tqx_numord", "tqx_numorc"),
        side("C", "tqx_fecord", "tqx_fecorc"),
        side("V", "tqx_numord", "tqx_numorv"),
        side("V", "tqx_fecord", "tqx_fecorv"),
        side("V", "tqx_f_vent", "tqx_f_vent"),
        side("V", "tqx_tasvig", "tqx_tasvig"),
        side("V", "tqx_period", "tqx_period"),
        QStringLiteral("CASE WHEN tqx_codmer IN ('p', '1') THEN 'P' ELSE 'S' END AS tqx_merkav"),
        sellFirst("tqx_t_indv"),
        sellFirst("tqx_no_mul"),
        side("C", "tqx_ctapro", "tqx_ctaprc"),
        side("V", "tqx_ctapro", "tqx_ctaprv"),
        sellFirst("tqx_rentax"),
        sellFirst("tqx_codsec"),
        sellFirst("tqx_codemi")};
    // Grouping by rank is what pairs the sides. With buys at 96.0 and 95.5 and one sell at 96.5,
    // rank 1 holds 96.0 against 96.5, and rank 2 holds 95.5 with every sell column NULL.
    db.exec(QStringLiteral("CREATE VIEW ref_ordenes_cv AS SELECT %1 FROM ref_niveles_cv "
                           "GROUP BY tqx_codmer, tqx_plaord, tqx_valorx, tqx_tn_ord, tqx_modneg, tqx_rango")
                .arg(columns.join(QStringLiteral(", "))));
}

// Reads the recordset to its end and turns each row into one text, so that comparing two lists
// checks values, field order and row order at once. NULL is written as <null> to keep it apart
// from an empty string, which toString would otherwise make equal to it.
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
    // The book depends on the seed alone, so a failing row can be repeated. The draws inside the
    // braced value list below are evaluated from left to right, as the language guarantees; moving
    // one changes the whole book for a given seed.
    QRandomGenerator random(seed);
    const QString insert = QStringLiteral(
        "INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, "
        "tqx_valorx, tqx_rentax, tqx_codsec, tqx_plaord, tqx_tn_ord, tqx_valnom, tqx_monto, tqx_precio, tqx_rendim, "
        "tqx_plarep, tqx_plaliq, tqx_tipope, tqx_ctapro) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?)");
    const QStringList markets = {"p", "1", "s", "2", "r", "R"};
    const QStringList modalities = {"N", "n", "R", "r"};
    // Four entries in five are 'P', so about 80 percent of the orders are pending and the others
    // have to be left out by both forms of the query.
    const QStringList states = {"P", "P", "P", "P", "E"};
    const QVariant none;
    auto pick = [&](const QStringList &values) { return values.at(random.bounded(int(values.size()))); };
    // All 400 inserts share one transaction, which has to be committed at the end for the book to
    // be kept.
    db::Transaction unit(db.owner());
    for (int number = 1; number <= 400; ++number) {
        const QString market = pick(markets);
        const bool repo = market == QLatin1String("r") || market == QLatin1String("R");
        // Steps 0 to 4 give 95.0 to 97.0 in halves, step 3 for example 96.5, and step 5 gives an
        // order without a price. With so few prices many orders fall into the same level.
        const int priceStep = random.bounded(6);
        const QVariant price = priceStep == 5 ? none : QVariant(95.0 + priceStep * 0.5);
        // One order in eight has no time and the others share three times, so the earliest order
        // of a level is often decided by the order number.
        const QVariant hour =
            random.bounded(8) == 0 ? none : QVariant(QStringLiteral("09:%1:00").arg(random.bounded(3)));
        // Repo orders carry no price and no settlement term in tqx_plaord; they have a yield of 4
        // to 6, a term of 15 or 30 and 0 or 1 in tqx_plaliq instead. The other markets have it the
        // other way round, with tqx_plaord 0 or 3.
        db.exec(insert, {number,
                         QDate(2026, 3, 9 + random.bounded(2)),
                         hour,
                         pick(states),
                         market,
                         pick(modalities),
                         random.bounded(2) ? QStringLiteral("C") : QStringLiteral("V"),
                         QStringLiteral("ISSUE%1").arg(random.bounded(3)),
                         random.bounded(2) ? "F" : "V",
                         random.bounded(2) ? "PC" : "P",
                         repo ? none : QVariant(random.bounded(2) * 3),
                         random.bounded(4) == 0 ? 1 : 0,
                         100 * (1 + random.bounded(5)),
                         1000 * (1 + random.bounded(5)),
                         repo ? none : price,
                         repo ? QVariant(4.0 + random.bounded(3)) : none,
                         repo ? QVariant(15 * (1 + random.bounded(2))) : none,
                         repo ? QVariant(random.bounded(2)) : none,
                         random.bounded(2) ? "L" : "R",
                         random.bounded(2)});
    }
    unit.commit();
}

// A run of the changes the book sees after it was filled, each through the orders' table: orders
// that leave and re-enter the pending book, change price (to none as well), time, operator type,
// side or modality, move to another issue or market (a repo one too), are deleted, or are added.
void changeBook(TestDatabase &db, quint32 seed)
{
    // The multiplied seed starts another sequence than the one that filled the book, and the
    // unsigned product wraps harmlessly if it overflows. The same seed gives the same 80 changes.
    QRandomGenerator random(seed * 7919u);
    const QStringList markets = {"p", "1", "s", "2", "r", "R"};
    auto pick = [&](const QStringList &values) { return values.at(random.bounded(int(values.size()))); };
    const QVariant none;
    QVariantList numbers;
    // The list is read once, in a fixed order so that the picks can be repeated, and it must not
    // be empty. It is not kept up to date: a change aimed at an order deleted earlier matches no
    // row, and orders added below are not picked for later changes.
    for (db::Recordset orders = db.query(QStringLiteral("SELECT tqx_numord FROM tqx_ordenes ORDER BY tqx_numord"));
         !orders.eof(); orders.moveNext())
        numbers << orders.value(0);
    for (int change = 0; change < 80; ++change) {
        const QVariant number = numbers.at(random.bounded(int(numbers.size())));
        switch (random.bounded(7)) {
        // Toggles the order: a pending one becomes 'E', and one in any other state comes back as
        // 'P', so a level can disappear and return during one run.
        case 0:
            db.exec(QStringLiteral("UPDATE tqx_ordenes SET tqx_estado = CASE tqx_estado WHEN 'P' THEN 'E' ELSE 'P' END "
                                   "WHERE tqx_numord = ?"),
                    {number});
            break;
        case 1:
            // One change in five removes the price; the rest set 95.0 to 97.0 in halves, which
            // moves the order to another level or back into its own.
            db.exec(QStringLiteral("UPDATE tqx_ordenes SET tqx_precio = ? WHERE tqx_numord = ?"),
                    {random.bounded(5) == 0 ? none : QVariant(95.0 + random.bounded(5) * 0.5), number});
            break;
        case 2:
            // Market and issue move together in one statement, so the order leaves one group and
            // enters another in a single update. A repo market takes it off the board altogether.
            db.exec(QStringLiteral("UPDATE tqx_ordenes SET tqx_codmer = ?, tqx_valorx = ? WHERE tqx_numord = ?"),
                    {pick(markets), QStringLiteral("ISSUE%1").arg(random.bounded(3)), number});
            break;
        case 3: db.exec(QStringLiteral("DELETE FROM tqx_ordenes WHERE tqx_numord = ?"), {number}); break;
        case 4:
            db.exec(QStringLiteral("UPDATE tqx_ordenes SET tqx_hora = ?, tqx_tipope = ? WHERE tqx_numord = ?"),
                    {random.bounded(3) == 0 ? none : QVariant(QStringLiteral("09:%1:30").arg(random.bounded(3))),
                     random.bounded(2) ? "L" : "R", number});
            break;
        case 5:
            db.exec(QStringLiteral("UPDATE tqx_ordenes SET tqx_tipord = ?, tqx_modneg = ?, tqx_valnom = ? "
                                   "WHERE tqx_numord = ?"),
                    {random.bounded(2) ? "C" : "V", pick({"N", "n", "R", "r"}), 100 * (1 + random.bounded(5)), number});
            break;
        // Takes the remaining draw, 6. The number comes from the loop counter, 1000 to 1079, so
        // two additions of one run cannot collide and both stay clear of the generated numbers 1
        // to 400.
        default:
            db.exec(QStringLiteral("INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, "
                                   "tqx_modneg, tqx_tipord, tqx_valorx, tqx_rentax, tqx_codsec, tqx_plaord, "
                                   "tqx_tn_ord, tqx_valnom, tqx_monto, tqx_precio, tqx_tipope) "
                                   "VALUES (?, ?, '09:01:00', 'P', ?, 'N', ?, ?, 'F', 'PC', 0, 0, 100, 1000, ?, 'L')"),
                    {1000 + change, QDate(2026, 3, 10), pick({"p", "1", "s", "2"}), random.bounded(2) ? "C" : "V",
                     QStringLiteral("ISSUE%1").arg(random.bounded(3)), 95.0 + random.bounded(5) * 0.5});
            break;
        }
    }
}

} // namespace

// Each data row prepares a book, optionally changes it, and runs the board's own query and a
// reference query made from its text. The reference reads plain views over the orders' table and
// calls the function for the operator types, so a difference points at the view, the carried types
// or the stored rows behind them.
class TestBoardView : public QObject {
    Q_OBJECT
private slots:
    void sameBoardAsTheFunctionBasedForm_data();
    void sameBoardAsTheFunctionBasedForm();
};

void TestBoardView::sameBoardAsTheFunctionBasedForm_data()
{
    // clang-format off
    QTest::addColumn<bool>("demo");
    // Feeds both the generation and the changes. The unchanged demo book uses it for neither,
    // hence its 0.
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("changed");
    QTest::newRow("demo book") << true << 0u << false;
    QTest::newRow("demo book, changed") << true << 9u << true;
    // Every seed gives two rows, the book as filled and the same book after its changes, so a
    // failure in the second alone points to how the changes were followed.
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        QTest::addRow("generated book %u", seed) << false << seed << false;
        QTest::addRow("generated book %u, changed", seed) << false << seed << true;
    }
    // clang-format on
}

void TestBoardView::sameBoardAsTheFunctionBasedForm()
{
    QFETCH(bool, demo);
    QFETCH(quint32, seed);
    QFETCH(bool, changed);
    TestDatabase db(demo);
    if (!demo)
        generateBook(db, seed);
    // The changes come after the book is filled because they pick their targets from the order
    // numbers already present.
    if (changed)
        changeBook(db, seed);
    createStraightforwardViews(db);
    int compared = 0;
    for (int market : {0, 1, 2}) {
        vaduru::BoardFilters filters;
        filters.marketType = QStringLiteral("O");
        filters.module = QStringLiteral("O");
        filters.market = market;
        const vaduru::BoardQuery board = vaduru::boardQuery(filters);
        // Guards the text replacement below: QString::replace changes nothing and reports nothing
        // when the text is not found, and the reference views have no operator type columns to
        // fall back on.
        QVERIFY(board.sql.contains(kCarried));
        QString straightforward = board.sql;
        // Both replacements work in place on the copy and are case sensitive; filters, remaining
        // columns and sort order stay those of the board, so that only the source of the rows
        // differs.
        straightforward.replace(kCarried, kByFunction)
            .replace(QLatin1String("FROM VQX_ORDENES_CV"), QLatin1String("FROM ref_ordenes_cv"));
        QVERIFY(straightforward.contains(QLatin1String("ref_ordenes_cv")));
        // The same bound values serve both queries, since the replacements neither add nor remove
        // a placeholder.
        const QStringList expected = rowsOf(db.query(straightforward, board.values));
        QCOMPARE(rowsOf(db.query(board.sql, board.values)), expected);
        compared += int(expected.size());
    }
    // Two empty results compare equal, so without this total a book that matched no filter would
    // pass. A single market may still be empty.
    QVERIFY(compared > 0);
}

QTEST_GUILESS_MAIN(TestBoardView)
#include "tst_boardview.moc"
