// The hand-off state: each writer that clears before it fills empties exactly the fields it owns,
// keeps the rest of the record, and never touches the house's depository account.

#include "core/vaduru.h"
#include "tests/support/terminalstate.h"

#include <QTest>

#include <functional>

using namespace vaduru;

namespace {

// One checked member of the record, tied to the name that the data rows use for it. The fill
// function gives it a value that its cleared test rejects, so a cleared result after a writer has
// run can only come from that writer.
struct Field {
    const char *name;
    std::function<void(SelectedOfferBlock &)> fill;
    std::function<bool(const SelectedOfferBlock &)> cleared;
};

// Most text members count as cleared when empty, but some are reset to another text, which the
// caller passes as empty. The lambda keeps only the pointer, so it must outlive the Field; the
// string literals used here do.
Field text(const char *name, QString SelectedOfferBlock::*member, const char *empty = "")
{
    return {name, [member](SelectedOfferBlock &b) { b.*member = QStringLiteral("x"); },
            [member, empty](const SelectedOfferBlock &b) { return b.*member == QLatin1String(empty); }};
}

// The value 7 stands for any non-zero content, and only zero counts as cleared. Taking the member
// type as T lets one helper serve numeric members of different types.
template <typename T> Field number(const char *name, T SelectedOfferBlock::*member)
{
    return {name, [member](SelectedOfferBlock &b) { b.*member = T(7); },
            [member](const SelectedOfferBlock &b) { return b.*member == T(0); }};
}

// The list is built on the first call and then shared by the filling and checking loops. A member
// missing here is neither filled nor checked, so a new member of the record needs an entry.
const QList<Field> &fields()
{
    using B = SelectedOfferBlock;
    static const QList<Field> all = {
        text("codmer", &B::codmer),      text("modneg", &B::modneg),   number("plaord", &B::plaord),
        text("valorx", &B::valorx),      number("valnom", &B::valnom), number("precio", &B::precio),
        number("op_esp", &B::op_esp),    text("codccp", &B::codccp),   text("conamo", &B::conamo, "0"),
        number("numord", &B::numord),    text("fecord", &B::fecord),   text("codcli", &B::codcli),
        text("codsec", &B::codsec),      text("ctacli", &B::ctacli),   number("ctacod", &B::ctacod),
        text("ctatcu", &B::ctatcu),      number("comccb", &B::comccb), text("codclc", &B::codclc),
        text("codse1", &B::codse1),      text("ctaclc", &B::ctaclc),   number("ctacoc", &B::ctacoc),
        text("ctatcc", &B::ctatcc),      number("comccc", &B::comccc), text("fecven", &B::fecven),
        text("tipord", &B::tipord),      text("codmie", &B::codmie),   text("codccm", &B::codccm),
        text("codacb", &B::codacb),      text("f_vent", &B::f_vent),   number("op_int", &B::op_int),
        text("numref", &B::numref),      number("tn_ord", &B::tn_ord), number("tn_ind", &B::tn_ind),
        number("t_indv", &B::t_indv),    number("no_mul", &B::no_mul), number("tasvig", &B::tasvig),
        text("period", &B::period, "0"), text("numtit", &B::numtit),   text("tiptas", &B::tiptas),
        text("tiptra", &B::tiptra),      number("plaliq", &B::plaliq), number("rendim", &B::rendim),
    };
    return all;
}

} // namespace

class TestHandOff : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row starts
    // with what an earlier writer left.
    void init() { testing::resetSession(); }
    void writersClearOnlyWhatTheyFill_data();
    void writersClearOnlyWhatTheyFill();
    void orderNumbersAboveSixteenBitsTravelWhole();
};

void TestHandOff::writersClearOnlyWhatTheyFill_data()
{
    // clang-format off
    QTest::addColumn<int>("writer");
    // The writer column is an index into the writers array of the test function, so the numbers
    // here and the order there must change together.
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("cleared");
    const QString title = QStringLiteral("f_vent t_indv no_mul tasvig period");
    // The lists are joined as plain text, so the spaces at their ends matter: without them two
    // names would fuse into one that matches no field.
    const QString agreed = QStringLiteral("codmer plaord valorx valnom precio op_esp codccp numord fecord ") + title;
    const QString ownSide = QStringLiteral(" codcli codsec ctacli ctacod ctatcu comccb fecven codmie codccm codacb");
    QTest::newRow("board double click")
        << 0 << "C"
        << ""
        << "codmer modneg valorx plaord plaliq precio op_esp valnom codccp tipord fecven fecord "
           "numord t_indv no_mul tasvig period f_vent tn_ind conamo rendim";
    QTest::newRow("offer modification") << 1 << "M"
                                        << "1201001"
                                        << agreed + ownSide +
                                               " modneg tipord conamo tn_ord op_int numref plaliq rendim";
    // Only the shared list may be emptied here, so codcli or ctacli, still holding "x", must
    // survive, while the two modification rows expect them cleared.
    QTest::newRow("agreed confirmation") << 2 << "C" << "2700002" << agreed;
    QTest::newRow("agreed modification") << 3 << "M" << "2700003" << agreed + ownSide + " op_int numref numtit";
    // An empty list means that no listed field may end up cleared.
    QTest::newRow("previous offer entry") << 4 << "I" << "1300002" << QString();
    QTest::newRow("board new order") << 5 << "I" << "1010002" << QString();
    // clang-format on
}

void TestHandOff::writersClearOnlyWhatTheyFill()
{
    QFETCH(int, writer);
    QFETCH(QString, accion);
    QFETCH(QString, code);
    QFETCH(QString, cleared);
    for (const Field &field : fields())
        field.fill(OfertaSeleccionada);
    gCtaCli = QStringLiteral("02");
    gCtaCod = 1;
    gCtaTcu = QStringLiteral("01");
    // A leftover code makes the board double click row meaningful: its expected empty code appears
    // only if the writer resets it.
    CodigoOpcion = QStringLiteral("stale");
    const std::function<void()> writers[] = {startBoardOfferHandOff,
                                             startOfferModificationHandOff,
                                             startAgreedConfirmationHandOff,
                                             startAgreedModificationHandOff,
                                             [] { startPreviousOfferEntryHandOff(QStringLiteral("V")); },
                                             [] { startNewOrderHandOff(optioncode::kBoardNewOrder); }};
    writers[writer]();
    QCOMPARE(AccionOrden, accion);
    QCOMPARE(CodigoOpcion, code);
    // Comparing the complete set catches both a field left uncleared and one cleared by mistake.
    // Sorting both lists makes the order of names in the rows irrelevant.
    QStringList seen;
    for (const Field &field : fields())
        if (field.cleared(OfertaSeleccionada))
            seen << QString::fromLatin1(field.name);
    QStringList expected = cleared.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::sort(seen.begin(), seen.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(seen, expected);
    // This writer replaces the filled "x" with its argument, which the cleared check alone would
    // not show.
    if (writer == 4)
        QCOMPARE(OfertaSeleccionada.tipord, QStringLiteral("V"));
    // The three account globals are joined into one text, "02" + "1" + "01", so a change to any of
    // them by a writer shows up here.
    QCOMPARE(gCtaCli + QString::number(gCtaCod) + gCtaTcu, QStringLiteral("02101"));
}

void TestHandOff::orderNumbersAboveSixteenBitsTravelWhole()
{
    // 40000 exceeds 32767, the signed 16-bit maximum, and would wrap to -25536 if narrowed. It
    // must also survive the new order writer, which keeps numord.
    OfertaSeleccionada.numord = 40000;
    startNewOrderHandOff(optioncode::kMenuPrimaryCross);
    QCOMPARE(OfertaSeleccionada.numord, 40000);
    OfertaSeleccionada.numord = 2147483647;
    QCOMPARE(OfertaSeleccionada.numord, 2147483647);
}

QTEST_GUILESS_MAIN(TestHandOff)
#include "tst_handoff.moc"
