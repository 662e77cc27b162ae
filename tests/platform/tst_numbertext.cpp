/*
 * Runs numbertext::readNumber over a table of typed texts and checks both the kind of reading and
 * the plain text it gives back. Qt Test calls the _data function first and then the test function
 * once for each row, so a new case needs only a new row. In the rows a number keeps its digits,
 * sign and point but loses commas and outer blanks, and the other readings leave the plain text
 * empty.
 */
#include "platform/base/numbertext.h"

#include <QtTest>

using numbertext::Reading;

Q_DECLARE_METATYPE(numbertext::Reading)

// How a typed number reads, on its own: the number fields, the money type and the order windows
// all take these readings as they are.
class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    void readings_data();
    void readings();
};

void TestNumberText::readings_data()
{
    // Each row must stream its values in this column order and with these types.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Reading>("reading");
    QTest::addColumn<QString>("plain");
    // clang-format off
    QTest::newRow("nothing") << "" << Reading::Empty << "";
    QTest::newRow("blanks") << "   " << Reading::Empty << "";
    QTest::newRow("whole") << "1234567" << Reading::Number << "1234567";
    QTest::newRow("blanks around") << " 42 " << Reading::Number << "42";
    QTest::newRow("grouped") << "1,234,567.5" << Reading::Number << "1234567.5";
    QTest::newRow("negative grouped") << "-12,345" << Reading::Number << "-12345";
    QTest::newRow("decimals only") << ".5" << Reading::Number << ".5";
    // The point stays in the plain text, so whoever converts it must accept "5." as well as ".5".
    QTest::newRow("point at the end") << "5." << Reading::Number << "5.";
    QTest::newRow("leading zeros kept") << "007" << Reading::Number << "007";
    QTest::newRow("sign alone") << "-" << Reading::Unfinished << "";
    QTest::newRow("point alone") << "." << Reading::Unfinished << "";
    QTest::newRow("sign and point") << "-." << Reading::Unfinished << "";
    // One more digit would make this 1,234, so it is unfinished rather than wrong.
    QTest::newRow("group still short") << "1,23" << Reading::Unfinished << "";
    QTest::newRow("group just begun") << "1," << Reading::Unfinished << "";
    QTest::newRow("comma as a decimal point") << "5,5" << Reading::Unfinished << "";
    // The point closes the group at two digits, and nothing typed after it can complete the group.
    QTest::newRow("short group before the point") << "1,23.5" << Reading::NoNumber << "";
    QTest::newRow("group too long") << "1,2345" << Reading::NoNumber << "";
    QTest::newRow("first group too long") << "1234,567" << Reading::NoNumber << "";
    QTest::newRow("comma first") << ",123" << Reading::NoNumber << "";
    QTest::newRow("two commas together") << "1,,234" << Reading::NoNumber << "";
    QTest::newRow("comma among decimals") << "1.234,5" << Reading::NoNumber << "";
    QTest::newRow("second point") << "1.2.3" << Reading::NoNumber << "";
    QTest::newRow("letter") << "12a" << Reading::NoNumber << "";
    QTest::newRow("plus sign") << "+5" << Reading::NoNumber << "";
    QTest::newRow("sign after digits") << "5-" << Reading::NoNumber << "";
    QTest::newRow("blank inside") << "1 234" << Reading::NoNumber << "";
    QTest::newRow("other digits") << QString::fromUtf8("١٢") << Reading::NoNumber << "";
    // clang-format on
}

void TestNumberText::readings()
{
    QFETCH(QString, typed);
    QFETCH(Reading, reading);
    QFETCH(QString, plain);
    const numbertext::Read read = numbertext::readNumber(typed);
    QCOMPARE(read.reading, reading);
    // QCOMPARE treats null and empty text as equal, so this does not tell them apart.
    QCOMPARE(read.plain, plain);
}

QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
