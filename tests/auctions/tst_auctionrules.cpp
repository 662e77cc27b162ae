// The rules of the auction window that need no window: the entry fields each state of the
// auction in process opens, the repo's effective minimum, and the checks before a mark.

#include "auctions/auctionrules.h"

#include <QtTest>

// Runs the auction rules as plain functions, with lambdas standing in for the lookups that the
// window would make. Two tables drive most of it: each _data method fills rows that the slot of
// the same name fetches by column name, so a renamed column has to change in both. One table goes
// through openingOfState and the other through markRefusal, whose rows start from a row, a user
// and an issue that pass every check and then change what the case is about. The other slots
// compare openingOfPhase, effectiveMinimum and MenorMinimo directly, and check that an exception
// from a lookup is not swallowed.
Q_DECLARE_METATYPE(vaduru::auctionrules::MarkRow)
Q_DECLARE_METATYPE(vaduru::auctionrules::MarkUser)
Q_DECLARE_METATYPE(std::optional<vaduru::auctionrules::IssueOfRow>)

using namespace vaduru::auctionrules;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fields an opening leaves open, as "MONPAR POSAPE POSPUJ" with "-" for a closed one.
QString fieldsOf(const Opening &opening)
{
    // A closed field keeps its place, so an opening with the position alone reads "- POSAPE -" and
    // a failed comparison shows all three flags at once.
    return QStringList{opening.monpar ? u"MONPAR"_s : u"-"_s, opening.posape ? u"POSAPE"_s : u"-"_s,
                       opening.pospuj ? u"POSPUJ"_s : u"-"_s}
        .join(u' ');
}

// An auction of house 02 buying from house 03, selected by house 04's user U4.
AuctionParties partiesFor(const QString &house, const QString &userCode, const QVariant &direction = QVariant())
{
    // The braces fill AuctionParties in its declaration order. With this fixed auction the house
    // alone decides the role in the table: 02 buys, 03 sells, 04 selected it, and 05 is a third
    // house. A null direction means that no bid direction is known yet.
    return {house, userCode, u"02"_s, u"03"_s, u"04"_s, u"U4"_s, direction};
}

// A row that passes for both families and both marks. The amount 5000 is a multiple of 1000, is
// not below the minimum of 1000, and leaves 4000 after taking the minimum off, so it can also be
// partitioned. Changing a value here shifts what many refusal rows prove.
MarkRow sellableRow()
{
    MarkRow row;
    row.buyer = u"02"_s;
    row.seller = u"03"_s;
    row.codmer = u"p"_s;
    row.modneg = u"N"_s;
    row.codtit = u"BE2031"_s;
    row.cserie = u"A"_s;
    row.amount = 5000.0;
    row.minimum = 1000.0;
    row.multiple = 1000.0;
    return row;
}

// House 01 is neither the buyer 02 nor the seller 03, so the side check lets it through. Every
// right starts as "S"; a case takes one away by writing "N".
MarkUser houseOne()
{
    return {u"01"_s, u"S"_s, u"S"_s, u"S"_s, u"S"_s, 0};
}

// The three values are what the cases vary: "I" in the first makes the issue foreign, "V" in the
// second makes it shares, and the third tells physical shares ("N") from book shares ("2").
IssueOfRow fixedIncome()
{
    return {u"N"_s, u"F"_s, u"N"_s};
}

} // namespace

// Qt Test calls each private slot as a test, except that a slot ending in _data is called first to
// supply the rows of its namesake.
class TestAuctionRules : public QObject {
    Q_OBJECT
private slots:
    void openingByState_data();
    void openingByState();
    void openingByPhase();
    void effectiveMinimumAndBelowTheMinimum();
    void markChecks_data();
    void markChecks();
    void failedIssueLookupGoesToTheCaller();
};

// The values streamed into a row must follow the order of the addColumn calls, and their types
// must match too. The phase column is the number that the opening reports; the fields column is
// the text of fieldsOf.
void TestAuctionRules::openingByState_data()
{
    // clang-format off
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("repo");
    QTest::addColumn<QString>("house");
    QTest::addColumn<QString>("userCode");
    QTest::addColumn<QVariant>("direction");
    QTest::addColumn<bool>("partitioned");
    QTest::addColumn<bool>("belowMinimum");
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("message");
    const QVariant none;
    // Here "all" means all closed, "both" the partition value with the initial position,
    // "position" the initial position alone, and "bid" the bid field alone.
    const QString all = u"- - -"_s, both = u"MONPAR POSAPE -"_s, position = u"- POSAPE -"_s, bid = u"- - POSPUJ"_s;
    // In state 1 the user code decides, not just the house: U4 of house 04 gets the fields, U5 of
    // the same house gets none.
    QTest::newRow("1 selecting user") << 1 << false << "04" << "U4" << none << false << false << 1 << both << false;
    QTest::newRow("1 another user") << 1 << false << "04" << "U5" << none << false << false << 0 << all << false;
    // In state 2 both sides of the auction stay closed and a third house may bid.
    QTest::newRow("2 buyer") << 2 << false << "02" << "U2" << none << false << false << 0 << all << false;
    QTest::newRow("2 seller") << 2 << false << "03" << "U3" << none << false << false << 0 << all << false;
    QTest::newRow("2 third house") << 2 << false << "05" << "U5" << none << false << false << 4 << bid << false;
    // In state 3 the selecting house is shut out as well. For a third house a remainder below the
    // minimum keeps phase 3 but closes the partition value and raises the message flag.
    QTest::newRow("3 selecting house") << 3 << false << "04" << "U4" << none << false << false << 0 << all << false;
    QTest::newRow("3 buyer") << 3 << false << "02" << "U2" << none << false << false << 0 << all << false;
    QTest::newRow("3 third, minimum") << 3 << false << "05" << "U5" << none << false << true << 3 << position << true;
    QTest::newRow("3 third") << 3 << false << "05" << "U5" << none << false << false << 3 << both << false;
    QTest::newRow("4 third") << 4 << false << "05" << "U5" << none << false << false << 2 << position << false;
    QTest::newRow("4 seller") << 4 << false << "03" << "U3" << none << false << false << 0 << all << false;
    // State 5 is judged in steps: a side is closed even if it has a partition; the selecting
    // house, or a house that already has one, gets phase 2; the others get phase 3, where the
    // minimum decides on the partition value.
    QTest::newRow("5 buyer partitioned") << 5 << false << "02" << "U2" << none << true << false << 0 << all << false;
    QTest::newRow("5 selecting house") << 5 << false << "04" << "U4" << none << false << false << 2 << position << false;
    QTest::newRow("5 partitioned") << 5 << false << "05" << "U5" << none << true << false << 2 << position << false;
    QTest::newRow("5 minimum") << 5 << false << "05" << "U5" << none << false << true << 3 << position << true;
    QTest::newRow("5 third") << 5 << false << "05" << "U5" << none << false << false << 3 << both << false;
    // In state 6 the direction picks the side that may answer. Outside repo an upward move (1)
    // closes the buyer and lets the seller bid, and a downward one (0) closes the seller. For a
    // repo the two sides swap.
    QTest::newRow("6 up, buyer") << 6 << false << "02" << "U2" << QVariant(1) << false << false << 0 << all << false;
    QTest::newRow("6 up, seller") << 6 << false << "03" << "U3" << QVariant(1) << false << false << 4 << bid << false;
    QTest::newRow("6 down, seller") << 6 << false << "03" << "U3" << QVariant(0) << false << false << 0 << all << false;
    QTest::newRow("6 repo up, seller") << 6 << true << "03" << "U3" << QVariant(1) << false << false << 0 << all << false;
    QTest::newRow("6 repo up, buyer") << 6 << true << "02" << "U2" << QVariant(1) << false << false << 4 << bid << false;
    QTest::newRow("6 repo down, buyer") << 6 << true << "02" << "U2" << QVariant(0) << false << false << 0 << all << false;
    // With a null direction neither side is ruled out, so even the buyer may bid.
    QTest::newRow("6 no direction") << 6 << false << "02" << "U2" << none << false << false << 4 << bid << false;
    QTest::newRow("7") << 7 << false << "05" << "U5" << none << false << false << 0 << all << false;
    // clang-format on
}

void TestAuctionRules::openingByState()
{
    QFETCH(int, state);
    QFETCH(bool, repo);
    QFETCH(QString, house);
    QFETCH(QString, userCode);
    QFETCH(QVariant, direction);
    QFETCH(bool, partitioned);
    QFETCH(bool, belowMinimum);
    // Counts the calls of the partition question, which in the window costs a database query.
    int partitionAsked = 0;
    // Both answers are handed over as callbacks, so the rule decides whether it needs them. The
    // captures by reference hold because they are asked during this call.
    const Opening opening = openingOfState(
        state, repo, partiesFor(house, userCode, direction),
        [&] {
            ++partitionAsked;
            return partitioned;
        },
        [&] { return belowMinimum; });
    QTEST(opening.phase, "phase");
    QTEST(fieldsOf(opening), "fields");
    QTEST(opening.belowMinimum, "message");
    // The partitions are counted only in state 5, once the sides are ruled out.
    QVERIFY(partitionAsked <= (state == 5 ? 1 : 0));
}

void TestAuctionRules::openingByPhase()
{
    // The empty braces pass no minimum question: phases 0, 1, 2 and 4 open their fields without
    // it. Phase 3 is the one that asks, so it gets a real callback.
    QCOMPARE(fieldsOf(openingOfPhase(0, {})), u"- - -"_s);
    QCOMPARE(fieldsOf(openingOfPhase(1, {})), u"MONPAR POSAPE -"_s);
    QCOMPARE(fieldsOf(openingOfPhase(2, {})), u"- POSAPE -"_s);
    QCOMPARE(fieldsOf(openingOfPhase(3, [] { return false; })), u"MONPAR POSAPE -"_s);
    // Same phase with the minimum not covered: the partition value closes, the initial position
    // stays open, and the flag tells the window to show the message.
    const Opening below = openingOfPhase(3, [] { return true; });
    QCOMPARE(fieldsOf(below), u"- POSAPE -"_s);
    QVERIFY(below.belowMinimum);
    QCOMPARE(fieldsOf(openingOfPhase(4, {})), u"- - POSPUJ"_s);
}

void TestAuctionRules::effectiveMinimumAndBelowTheMinimum()
{
    // The first two arguments are the minimum and the step, the third the amount to cover. 120
    // lies between 100 and 150 and gives 150; 100 and 200 fall on a step and stay; 40 is raised to
    // 100. A step of 0 gives the plain minimum instead of a division by zero.
    QCOMPARE(effectiveMinimum(100, 50, 120), 150.0);
    QCOMPARE(effectiveMinimum(100, 50, 100), 100.0);
    QCOMPARE(effectiveMinimum(100, 50, 40), 100.0);
    QCOMPARE(effectiveMinimum(100, 50, 200), 200.0);
    QCOMPARE(effectiveMinimum(100, 0, 500), 100.0);
    // With the third argument true the value is held against the fourth: 150 is below 200. With
    // false the 200 is ignored and 150 passes against 100. A value equal to the limit is not below
    // it.
    QVERIFY(MenorMinimo(150, 100, true, 200));
    QVERIFY(!MenorMinimo(150, 100, false, 200));
    QVERIFY(MenorMinimo(50, 100, false, 0));
    QVERIFY(!MenorMinimo(100, 100, true, 100));
}

// An empty refusal text means that the mark passes. The expected texts are compared whole, so
// their double blanks and the varying dots before "Verifique" are part of the contract.
void TestAuctionRules::markChecks_data()
{
    // clang-format off
    QTest::addColumn<bool>("repo");
    QTest::addColumn<bool>("partition");
    QTest::addColumn<MarkRow>("row");
    QTest::addColumn<MarkUser>("user");
    QTest::addColumn<std::optional<IssueOfRow>>("issue");
    QTest::addColumn<QString>("refusal");

    const MarkRow base = sellableRow();
    const MarkUser user = houseOne();
    const std::optional<IssueOfRow> issue = fixedIncome();
    // Works on a copy, so a change made for one case never reaches the next one.
    auto with = [&](auto change) {
        MarkRow row = base;
        change(row);
        return row;
    };
    auto userWith = [&](auto change) {
        MarkUser changed = user;
        change(changed);
        return changed;
    };
    // The foreign issue is refused only in the rows that also take a right away from the user;
    // with both rights at "S" no case here uses it.
    const std::optional<IssueOfRow> foreign = IssueOfRow{u"I"_s, u"F"_s, u"N"_s};
    const std::optional<IssueOfRow> physicalShares = IssueOfRow{u"N"_s, u"V"_s, u"N"_s};
    const std::optional<IssueOfRow> bookShares = IssueOfRow{u"N"_s, u"V"_s, u"2"_s};

    // Both families, both marks.
    for (bool repo : {false, true}) {
        for (bool partition : {false, true}) {
            // The family and the mark go into the row name, so the same case appears four times
            // under different names.
            const QString name = (repo ? u"repo "_s : u"other "_s) + (partition ? u"Partir: "_s : u"Pujar: "_s);
            const QString sideRefusal = partition ? u"La casa que compra/vende no puede marcar para partir ...Verifique"_s
                                               : u"La casa que compra/vende no puede marcar para pujar ...Verifique"_s;
            // The explicit return type hands back the registered row itself, which the chain of <<
            // then fills; plain auto would deduce a value instead of a reference.
            auto row = [&](const char *caseName) -> QTestData & {
                return QTest::newRow(qPrintable(name + QLatin1String(caseName)));
            };
            row("passes") << repo << partition << base << user << issue << QString();
            row("guarantee") << repo << partition << base << userWith([](MarkUser &u) { u.opeGar = u"N"_s; }) << issue << u"Garantía para operar vencida"_s;
            // A row ticked for partition refuses both marks, while one ticked for bid refuses only
            // a second bid tick: the partition mark still passes there.
            row("marked to partition")
                << repo << partition << with([](MarkRow &r) { r.partitionTicked = true; }) << user << issue
                << u"Marcada para partir ...Verifique"_s;
            row("marked to bid")
                << repo << partition << with([](MarkRow &r) { r.bidTicked = true; }) << user << issue
                << (partition ? QString() : u"Marcada para pujar ...Verifique"_s);
            row("no seller")
                << repo << partition << with([](MarkRow &r) { r.seller.clear(); }) << user << issue
                << u"Falta información de la casa que compra/vende ...Verifique"_s;
            // The buyer becomes 01, the user's own house, which triggers the refusal worded for
            // the mark.
            row("own house") << repo << partition << with([](MarkRow &r) { r.buyer = u"01"_s; }) << user << issue << sideRefusal;
            row("no series")
                << repo << partition << with([](MarkRow &r) { r.cserie.clear(); }) << user << issue
                << u"Falta información de la emisión  ...Verifique"_s;
            // An empty optional means that the lookup worked and found nothing. A lookup that
            // fails throws instead, which the last test covers.
            row("no issue") << repo << partition << base << user << std::optional<IssueOfRow>() << u"Emisión no encontrada ...Verifique"_s;
            // Two separate rights guard foreign issues: titex2 speaks for the agent and titex1 for
            // the house. Each row removes one and leaves the other, so the message shows which was
            // missing.
            row("foreign, agent") << repo << partition << base << userWith([](MarkUser &u) { u.titex2 = u"N"_s; })
                                  << foreign
                                  << u"El Agente Corredor no esta autorizado a operar con emisiones extranjeras "
                                     "...Verifique"_s;
            row("foreign, house") << repo << partition << base << userWith([](MarkUser &u) { u.titex1 = u"N"_s; })
                                  << foreign
                                  << u"La Casa Corredora no esta autorizada a operar con emisiones extranjeras "
                                     "...Verifique"_s;
        }
    }
    // Repo only.
    QTest::newRow("repo Pujar: no yield type")
        << true << false << base << user << std::optional<IssueOfRow>(IssueOfRow{u"N"_s, QString(), u"N"_s})
        << u"Falta información de la emisión sobre el tipo de valor ...Verifique"_s;
    QTest::newRow("repo Pujar: shares without the right")
        << true << false << base << userWith([](MarkUser &u) { u.repAcc = u"N"_s; }) << bookShares
        << u"La Casa corredora no esta autorizada a operar en reportos con acciones ... Verifique "_s;
    // The third issue field decides: physical shares cannot be partitioned in repo, while the book
    // shares of the next row pass.
    QTest::newRow("repo Partir: physical shares")
        << true << true << base << user << physicalShares
        << u"Las emisiones accionarias físicas no se pueden partir ... Verifique"_s;
    QTest::newRow("repo Partir: book shares") << true << true << base << user << bookShares << QString();
    // A null minimum counts as 0, that is, as not defined.
    QTest::newRow("repo Partir: minimum 0")
        << true << true << with([](MarkRow &r) { r.minimum = QVariant(); }) << user << issue
        << u"La operación no puede ser partida porque la emisión no tiene definido el múltiplo y/o mínimo de "
           "contratación ...Verifique"_s;
    // The amount 5000 clears the minimum of 1000 but not parPR, raised here to 6000.
    QTest::newRow("repo Partir: below PR")
        << true << true << base << userWith([](MarkUser &u) { u.parPR = 6000; }) << issue
        << u"La operación no puede ser partida porque el monto es menor al mínimo "
           "de contratación y/ó partición ...Verifique"_s;
    // Taking the minimum off 1000 leaves 0, which cannot cover a second lot of 1000.
    QTest::newRow("repo Partir: amount equal to the minimum")
        << true << true << with([](MarkRow &r) { r.amount = 1000.0; }) << user << issue
        << u"La operación no puede ser partida ya que la diferencia entre el monto y el mínimo no cubre el mínimo "
           "de contratación y/ó partición  ...Verifique"_s;
    // Primary and secondary only.
    QTest::newRow("other Pujar: no market")
        << false << false << with([](MarkRow &r) { r.codmer.clear(); }) << user << issue
        << u"A la operación le falta el código del mercado a negociar ...Verifique"_s;
    QTest::newRow("other Partir: no modality")
        << false << true << with([](MarkRow &r) { r.modneg.clear(); }) << user << issue
        << u"A la operación le falta la modalidad de negociación ...Verifique"_s;
    QTest::newRow("other Partir: auction modality")
        << false << true << with([](MarkRow &r) { r.modneg = u"R"_s; }) << user << issue
        << u"La operación no puede ser partida por ser de modalidad Remate ...Verifique"_s;
    QTest::newRow("other Pujar: auction modality") << false << false << with([](MarkRow &r) { r.modneg = u"R"_s; }) << user << issue << QString();
    // Both conditions at all or nothing refuse a partition in the secondary market "s"; the same
    // "*" in the primary "p" passes two rows below.
    QTest::newRow("other Partir: both all or nothing, secondary")
        << false << true << with([](MarkRow &r) {
               r.codmer = u"s"_s;
               r.tnSub = u"*"_s;
           })
        << user << issue
        << u"La operación no puede ser partida por tener establecida la condición todo o nada para la compra y la "
           "venta ...Verifique"_s;
    QTest::newRow("other Partir: both all or nothing, primary") << false << true << with([](MarkRow &r) { r.tnSub = u"*"_s; }) << user << issue << QString();
    QTest::newRow("other Partir: no multiple")
        << false << true << with([](MarkRow &r) { r.multiple = 0.0; }) << user << issue
        << u"Operación no puede ser partida porque la emisión no tiene definido "
           "el múltiplo y/o mínimo de contratación ...Verifique"_s;
    QTest::newRow("other Partir: below the minimum")
        << false << true << with([](MarkRow &r) { r.amount = 500.0; }) << user << issue
        << u"La operación no puede ser partida porque el monto es menor al mínimo de contratación...Verifique"_s;
    // 5500 clears the minimum of 1000 but leaves 500 over when divided by the multiple of 1000.
    QTest::newRow("other Partir: not a multiple")
        << false << true << with([](MarkRow &r) { r.amount = 5500.0; }) << user << issue
        << u"La operación no puede ser partida porque el monto no es múltiplo ...Verifique"_s;
    QTest::newRow("other Partir: no remainder")
        << false << true << with([](MarkRow &r) { r.amount = 1000.0; }) << user << issue
        << u"La operación no puede ser partida ya que la diferencia entre el "
           "monto y el mínimo no cubre el mínimo de contratación  ...Verifique"_s;
    QTest::newRow("other Pujar: no minimum")
        << false << false << with([](MarkRow &r) { r.minimum = QVariant(); }) << user << issue
        << u"La operación no puede ser pujada porque la emisión no tiene definido "
           "el múltiplo y/o mínimo de contratación ...Verifique"_s;
    QTest::newRow("other Pujar: below the minimum")
        << false << false << with([](MarkRow &r) { r.amount = 500.0; }) << user << issue
        << u"La operación no puede ser pujada porque el monto es menor al mínimo de contratación ...Verifique"_s;
    QTest::newRow("other Pujar: not a multiple")
        << false << false << with([](MarkRow &r) { r.amount = 1500.0; }) << user << issue
        << u"La operación no puede ser pujada porque el monto no es múltiplo ...Verifique"_s;
    // An individual title that is exempt from the multiple: both limits are null and 777 fits no
    // round lot, yet the bid passes, where the row above it without a minimum is refused.
    const MarkRow individual = with([](MarkRow &r) {
        r.codmer = u"s"_s;
        r.tIndv = 1;
        r.noMul = 1;
        r.minimum = QVariant();
        r.multiple = QVariant();
        r.amount = 777.0;
    });
    QTest::newRow("other Pujar: individual title without minimum or multiple") << false << false << individual << user << issue << QString();
    // clang-format on
}

void TestAuctionRules::markChecks()
{
    QFETCH(bool, repo);
    QFETCH(bool, partition);
    QFETCH(MarkRow, row);
    QFETCH(MarkUser, user);
    QFETCH(std::optional<IssueOfRow>, issue);
    // The lookup ignores the codes it is given and returns the issue of the row, so what the case
    // tests is the judgement and not the search.
    const std::optional<vaduru::Refusal> refusal = markRefusal(partition ? Mark::Partition : Mark::Bid, repo, row, user,
                                                               [&](const QString &, const QString &) { return issue; });
    // messageOf turns the optional refusal into text, empty when there is none, which is how
    // passing rows are written.
    QTEST(messageOf(refusal), "refusal");
}

// Were the exception caught inside markRefusal, a lost connection would look like "Emisión no
// encontrada". The caller has to see it to report the real error.
void TestAuctionRules::failedIssueLookupGoesToTheCaller()
{
    bool thrown = false;
    try {
        markRefusal(
            Mark::Partition, false, sellableRow(), houseOne(),
            [](const QString &, const QString &) -> std::optional<IssueOfRow> { throw std::runtime_error("lost"); });
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    QVERIFY(thrown);
}

QTEST_MAIN(TestAuctionRules)
#include "tst_auctionrules.moc"
