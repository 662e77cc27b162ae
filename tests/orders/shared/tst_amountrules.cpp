// The price and amount rules of the order windows: what each refuses with, whether the field is
// emptied, and the cash amount shown for shares.

#include "orders/shared/amountrules.h"

#include <QtTest>

using namespace orderrules;

namespace {

const MarketMinimums kMinimums{100000, 250000, 500000, 25000, 50000, 100000};

// A sale of fixed income in the normal modality: multiple 1000, minimum 10000, 1,000,000
// available at a base price of 100.
OrderForm sale()
{
    OrderForm form;
    form.orderAction = QStringLiteral("I");
    form.modulo = QStringLiteral("O");
    form.modneg = QStringLiteral("N");
    form.tipord = QStringLiteral("V");
    form.codmer = QStringLiteral("p");
    form.precio = 100.0;
    form.precib = 100.0;
    form.dispob = 1000000.0;
    form.mulneg = 1000.0;
    form.monmin = 10000.0;
    form.conamo = 0;
    form.opEsp = 0;
    form.offerAmount = 0;
    return form;
}

// "name=value" items over the sale; an empty value is Null.
OrderForm changed(const QString &changes)
{
    OrderForm form = sale();
    for (const QString &item : changes.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = item.section(u'=', 0, 0);
        const QString text = item.section(u'=', 1);
        const QVariant number = text.isEmpty() ? QVariant() : QVariant(text.toDouble());
        if (name == QLatin1String("modneg"))
            form.modneg = text;
        else if (name == QLatin1String("tipord"))
            form.tipord = text;
        else if (name == QLatin1String("codmer"))
            form.codmer = text;
        else if (name == QLatin1String("modulo"))
            form.modulo = text;
        else if (name == QLatin1String("revalidating"))
            form.revalidating = true;
        else if (name == QLatin1String("precio"))
            form.precio = number;
        else if (name == QLatin1String("precib"))
            form.precib = number;
        else if (name == QLatin1String("valnom"))
            form.valnom = number;
        else if (name == QLatin1String("monto"))
            form.offerAmount = number;
        else if (name == QLatin1String("conamo"))
            form.conamo = number;
        else if (name == QLatin1String("opesp"))
            form.opEsp = number;
        else if (name == QLatin1String("monmin"))
            form.monmin = number;
        else if (name == QLatin1String("mulneg"))
            form.mulneg = number;
    }
    return form;
}

} // namespace

class TestAmountRules : public QObject {
    Q_OBJECT

private slots:
    void price_data();
    void price();
    void amount_data();
    void amount();
    void multipleAndMinimumChoice();
};

void TestAmountRules::price_data()
{
    // clang-format off
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QString>("valtra"); // "-": unchanged

    const QString differs = QStringLiteral("El precio debe coincidir con el especificado en bolsa ...Verifique");
    QTest::newRow("base price") << "" << "" << false << "-";
    QTest::newRow("equal at six decimals") << "precio=100.0000001" << "" << false << "-";
    QTest::newRow("sale at another price") << "precio=100.000001" << differs << true << "0";
    QTest::newRow("cross at another price, revalidating") << "tipord=* precio=99 revalidating" << differs << false << "-";
    QTest::newRow("buy at any price") << "tipord=C precio=99" << "" << false << "-";
    QTest::newRow("empty price of shares") << "codmer=1 precio=" << "" << false << "0";
    QTest::newRow("shares: cash amount") << "codmer=1 precio=2.5 precib=2.5 valnom=1000" << "" << false << "2,500.00";
    QTest::newRow("shares auction below its minimum")
        << "codmer=1 modneg=R precio=2.5 precib=2.5 valnom=1000"
        << "El monto ingresado es menor al monto mínimo ($25,000.00) para remate ...Verifique" << true << "0";
    QTest::newRow("special operation is exempt") << "codmer=1 modneg=R precio=2.5 precib=2.5 valnom=1000 opesp=1" << "" << false << "2,500.00";
    QTest::newRow("no cash amount while revalidating") << "codmer=1 precio=2.5 precib=2.5 valnom=1000 revalidating" << "" << false << "-";
    // clang-format on
}

void TestAmountRules::price()
{
    QFETCH(QString, form);
    QFETCH(QString, message);
    QFETCH(bool, cleared);
    QFETCH(QString, valtra);

    const FieldOutcome outcome = validatePrice(changed(form), kMinimums);
    QCOMPARE(outcome.refusal ? outcome.refusal->message : QString(), message);
    QCOMPARE(outcome.refusal && outcome.refusal->field == OnRefusal::Clear, cleared);
    QCOMPARE(outcome.valtra.value_or(QStringLiteral("-")), valtra);
}

void TestAmountRules::amount_data()
{
    // clang-format off
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QString>("valtra"); // "-": unchanged

    const QString notMultiple = QStringLiteral("El monto no es multiplo  ...Verifique");
    const QString belowMinimum = QStringLiteral("El monto es menor al monto mínimo ...Verifique");
    QTest::newRow("empty amount") << "valnom=" << "" << false << "-";
    QTest::newRow("zero shares show 0") << "codmer=1 valnom=0" << "" << false << "0";
    QTest::newRow("the whole available amount") << "valnom=1000000" << "" << false << "-";
    QTest::newRow("one unit above it") << "valnom=1001000" << "No existe suficiente disponibilidad en bolsa para la emisión...Verifique" << true << "0";
    QTest::newRow("buy above the available amount is not compared") << "tipord=C valnom=2000000 monto=2000000" << "" << false << "-";
    QTest::newRow("the minimum itself") << "valnom=10000" << "" << false << "-";
    QTest::newRow("a multiple below the minimum") << "valnom=9000" << belowMinimum << true << "0";
    QTest::newRow("not a multiple, whatever its size") << "valnom=500" << notMultiple << true << "0";
    QTest::newRow("not a multiple while revalidating") << "valnom=10500 revalidating" << notMultiple << false << "-";
    QTest::newRow("administrator after amortisation")
        << "valnom=10500 conamo=1 modulo=M" << "El monto no es multiplo despues de aplicar amortización ...Verifique"
        << true << "0";
    QTest::newRow("operator after amortisation") << "valnom=10500 conamo=1" << notMultiple << true << "0";
    QTest::newRow("normal buy equal to the offer") << "tipord=C valnom=250000 monto=250000" << "" << false << "-";
    QTest::newRow("normal buy above the offer") << "tipord=C valnom=251000 monto=250000" << "No existe suficiente disponibilidad ...Verifique" << true << "0";
    QTest::newRow("normal buy without an offer amount, revalidating")
        << "tipord=C valnom=250000 monto= revalidating" << "No existe suficiente disponibilidad ...Verifique" << true
        << "0";
    QTest::newRow("normal modality has no market minimum") << "valnom=50000" << "" << false << "-";
    QTest::newRow("auction below its minimum")
        << "modneg=r valnom=50000"
        << "El monto ingresado es menor al monto mínimo ($100,000.00) para remate ...Verifique" << true << "-";
    QTest::newRow("agreed price below its minimum")
        << "modneg=P valnom=200000"
        << "El monto ingresado es menor al monto mínimo ($250,000.00) para precios convenidos ...Verifique" << true
        << "-";
    QTest::newRow("cross below its minimum")
        << "modneg=C tipord=* valnom=400000"
        << "El monto ingresado es menor al monto mínimo ($500,000.00) para cruces ...Verifique" << true << "-";
    QTest::newRow("auction special operation") << "modneg=R valnom=50000 opesp=1" << "" << false << "-";
    QTest::newRow("shares cross below its minimum")
        << "codmer=1 modneg=C tipord=* precio=2.5 valnom=30000"
        << "El monto ingresado es menor al monto mínimo ($100,000.00) para cruces ...Verifique" << true << "0";
    QTest::newRow("shares cross at its minimum") << "codmer=1 modneg=C tipord=* precio=2.5 valnom=40000" << "" << false << "100,000.00";
    QTest::newRow("shares normal sale") << "codmer=1 precio=2.5 valnom=40000" << "" << false << "100,000.00";
    // clang-format on
}

void TestAmountRules::amount()
{
    QFETCH(QString, form);
    QFETCH(QString, message);
    QFETCH(bool, cleared);
    QFETCH(QString, valtra);

    const FieldOutcome outcome = validateAmount(changed(form), kMinimums);
    QCOMPARE(outcome.refusal ? outcome.refusal->message : QString(), message);
    QCOMPARE(outcome.refusal && outcome.refusal->field == OnRefusal::Clear, cleared);
    QCOMPARE(outcome.valtra.value_or(QStringLiteral("-")), valtra);
}

namespace {

class FixedMultiples : public OrderLookups {
public:
    Multiples pair;
    std::optional<QStringList> completingSeries(const QString &, const QString &) override { return QStringList(); }
    Found issue(const QString &, const QString &, IssueData &) override { return Found::No; }
    std::optional<bool> issueBlocked(const QString &) override { return false; }
    std::optional<int> primarySales(const QString &) override { return 0; }
    std::optional<bool> holiday(const QDate &) override { return false; }
    Found settlementTerm(const QDate &, const QDate &, QVariant &) override { return Found::No; }
    Found maximumValidity(const QDate &, int, QVariant &) override { return Found::No; }
    std::optional<int> calendarDays(int) override { return 0; }
    std::optional<bool> withinT0Hours() override { return true; }
    Found multiples(const QString &, Multiples &multiples) override
    {
        multiples = pair;
        return Found::Yes;
    }
    std::optional<bool> amortisationWithin(const QString &, int, const QDate &) override { return true; }
};

} // namespace

// The pair after amortisation is never replaced by the normal one.
void TestAmountRules::multipleAndMinimumChoice()
{
    FixedMultiples lookups;
    lookups.pair = {1000, 10000, QVariant(), QVariant()};
    QVariant multiple, minimum;
    QVERIFY(BuscarMultiplo(lookups, QStringLiteral("BNORUN"), 0, multiple, minimum));
    QCOMPARE(multiple.toDouble(), 1000.0);
    QCOMPARE(minimum.toDouble(), 10000.0);
    QVERIFY(!BuscarMultiplo(lookups, QStringLiteral("BNORUN"), 1, multiple, minimum));
    QVERIFY(!BuscarMultiplo(lookups, QString(), 0, multiple, minimum));
    QCOMPARE(BuscarMultiploAmortizacion(lookups, QStringLiteral("BNORUN"), -1, QDate(2026, 3, 9)),
             std::optional<bool>(false));
    QCOMPARE(BuscarMultiploAmortizacion(lookups, QString(), 2, QDate(2026, 3, 9)), std::optional<bool>(false));
    QCOMPARE(BuscarMultiploAmortizacion(lookups, QStringLiteral("BNORUN"), 2, QDate(2026, 3, 9)),
             std::optional<bool>(true));
}

QTEST_MAIN(TestAmountRules)
#include "tst_amountrules.moc"
