// Money computed exactly: a price times an amount is the product written out by hand, rounded
// once to the cents shown, at any size an order record can carry.

#include "core/money.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <stdexcept>

using money::Decimal;

// Qt Test runs each function that has a _data twin once per row of that twin, matching columns by
// name and type, so a column renamed or retyped there must change in its QFETCH too. The rows feed
// exact texts, which is what catches a result that is off by a single cent.
class TestMoney : public QObject {
    Q_OBJECT

private slots:
    void cashAmount_data();
    void cashAmount();
    void parse_data();
    void parse();
    void roundingAndComparing();
    void beyondWhatItHolds();
};

void TestMoney::cashAmount_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("shown"); // empty: refused, no amount shown
    // In binary floating point this one is 245,000,000,000,000.03.
    QTest::newRow("a hundred million million shares at 2.45") << 2.45 << 1e14 << "245,000,000,000,000.00";
    // By hand: 999.999999 times 10^15 is 999,999,999,000,000,000; taking off one more 999.999999
    // leaves 999,999,998,999,999,000.000001, which rounds to the text below. A double has about 16
    // significant digits and could not keep this.
    QTest::newRow("the largest amount a record carries")
        << 999.999999 << 999999999999999.0 << "999,999,998,999,999,000.00";
    QTest::newRow("a tenth times three") << 0.1 << 3.0 << "0.30";
    // The double nearest 1.005 lies slightly below it, so rounding its binary value would give
    // 1.00. Getting 1.01 needs the factor taken as the short decimal it prints as.
    QTest::newRow("half a cent rounds up") << 1.005 << 1.0 << "1.01";
    QTest::newRow("just below half a cent") << 1.004999 << 1.0 << "1.00";
    QTest::newRow("six decimals of price") << 98.123456 << 300000.0 << "29,437,036.80";
    QTest::newRow("zero") << 0.0 << 500.0 << "0.00";
    QTest::newRow("under a thousand, no comma") << 2.5 << 3.0 << "7.50";
    QTest::newRow("a negative amount keeps its sign") << 2.5 << -3.0 << "-7.50";
    // Half a cent goes away from zero on both sides: -1.005 becomes -1.01, where rounding upwards
    // would give -1.00.
    QTest::newRow("a negative half cent rounds away from zero") << 1.005 << -1.0 << "-1.01";
    // What the type cannot hold is refused, never shown as another amount.
    QTest::newRow("a factor of nineteen digits") << 1e18 << 1.0 << "";
    QTest::newRow("no number") << std::nan("") << 5.0 << "";
    QTest::newRow("an infinity") << 2.5 << std::numeric_limits<double>::infinity() << "";
    // The product is 10^-36, needing 36 decimals. It is held and rounds to zero, so it must show
    // 0.00 and not come out as a refusal.
    QTest::newRow("the smallest factors held") << 1e-18 << 1e-18 << "0.00";
}

void TestMoney::cashAmount()
{
    QFETCH(double, price);
    QFETCH(double, amount);
    QFETCH(QString, shown);
    // A refusal arrives as an empty optional and is turned into an empty text, so that one column
    // can express both outcomes.
    QCOMPARE(money::cashAmountText(price, amount).value_or(QString()), shown);
}

void TestMoney::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("shown"); // with six decimals
    QTest::newRow("grouped as typed") << "1,234,567.50" << true << "1234567.500000";
    QTest::newRow("grouped, negative") << "-12,345" << true << "-12345.000000";
    QTest::newRow("a leading point") << ".25" << true << "0.250000";
    QTest::newRow("negative") << "-2.45" << true << "-2.450000";
    QTest::newRow("whole") << "100000000000000" << true << "100000000000000.000000";
    QTest::newRow("eighteen digits") << "123456789012345678" << true << "123456789012345678.000000";
    // One digit more than the row above: eighteen digits are taken, nineteen are refused rather
    // than cut or rounded.
    QTest::newRow("nineteen digits") << "1234567890123456789" << false << "";
    QTest::newRow("two points") << "1.2.3" << false << "";
    QTest::newRow("letters") << "12a" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("a point alone") << "." << false << "";
    QTest::newRow("a comma alone") << "," << false << "";
    QTest::newRow("a sign alone") << "-" << false << "";
    // A comma is read only where it groups three digits.
    QTest::newRow("a comma before one digit") << "5,5" << false << "";
    QTest::newRow("a comma before two digits") << "1,23" << false << "";
    QTest::newRow("a first group of four") << "1234,567" << false << "";
    QTest::newRow("a group of four after a comma") << "1,2345" << false << "";
    QTest::newRow("a comma in the decimals") << "1.234,5" << false << "";
    QTest::newRow("a leading comma") << ",123" << false << "";
}

void TestMoney::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, shown);
    const std::optional<Decimal> value = Decimal::parse(text);
    QCOMPARE(value.has_value(), valid);
    // Refused rows have nothing to dereference, so their "shown" column is never compared.
    if (value)
        QCOMPARE(value->toText(6), shown);
}

void TestMoney::roundingAndComparing()
{
    // The optionals in this test are dereferenced unchecked, so use only texts that parse()
    // accepts; an empty one would be undefined behaviour.
    const Decimal price = *Decimal::parse(u"2.45");
    const Decimal shares = *Decimal::parse(u"100000000000000");
    QCOMPARE((price * shares).toText(2), QStringLiteral("245000000000000.00"));
    // The sum of these two doubles is not the double 0.3. All 17 decimals of its shortest
    // exact-reading text must survive, so fromDouble() may not tidy it to 0.3.
    QCOMPARE(Decimal::fromDouble(0.1 + 0.2)->toText(17), QStringLiteral("0.30000000000000004"));
    QCOMPARE(Decimal::fromDouble(1234567890123.45)->toText(2), QStringLiteral("1234567890123.45"));
    // Equality goes by value, not by how many decimals were typed.
    QVERIFY(*Decimal::parse(u"0.30") == *Decimal::parse(u"0.3"));
    QVERIFY(*Decimal::parse(u"499.99") < *Decimal::parse(u"500"));
    QVERIFY(!(*Decimal::parse(u"500.00") < *Decimal::parse(u"500")));
    // What rounds to zero loses its minus sign: -0.004 shows as 0.00, not -0.00.
    QCOMPARE(Decimal::parse(u"-0.004")->toText(2), QStringLiteral("0.00"));
}

// The whole range: the largest product shows exact, a comparison across scales never wraps, and
// what would leave the type is refused with an error, never carried on as another number.
void TestMoney::beyondWhatItHolds()
{
    const Decimal largest = *Decimal::parse(u"999999999999999999");
    // (10^18 - 1) squared is 10^36 - 2*10^18 + 1, which has 36 digits, or 38 with the two
    // decimals.
    QCOMPARE((largest * largest).toText(2, true), QStringLiteral("999,999,999,999,999,998,000,000,000,000,000,001.00"));
    // Four decimals would take 40 digits. The product itself is still held; it is the conversion
    // to text that throws.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, (largest * largest).toText(4));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, (largest * largest) * largest);

    const Decimal tiny = *Decimal::parse(u"0.000000000000000001");
    const Decimal thousand = *Decimal::parse(u"1000");
    // The left side is 10^-36. Bringing 1000 to the same 36 decimals would take 40 digits, more
    // than toText() could hold above, so compare() must get its answer without wrapping.
    QVERIFY(tiny * tiny < thousand);
    QVERIFY(-1 == (tiny * tiny).compare(thousand) && thousand.compare(tiny * tiny) == 1);
    const Decimal negativeThousand = *Decimal::parse(u"-1000");
    QVERIFY(negativeThousand < tiny * tiny);
    QVERIFY(!(tiny * tiny < negativeThousand));

    QVERIFY(!Decimal::fromDouble(std::nan("")));
    QVERIFY(!Decimal::fromDouble(-std::numeric_limits<double>::infinity()));
    QVERIFY(!Decimal::fromDouble(1e18));
    // fromDouble() reports a bad number by an empty optional, while product() throws, so callers
    // have to handle the two differently.
    QVERIFY_THROWS_EXCEPTION(std::domain_error, money::product(std::nan(""), 5));
}

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
