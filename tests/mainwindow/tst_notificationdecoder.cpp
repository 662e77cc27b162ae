// The decoding of the exchange's datagrams: a table of shapes and a bounded random run.

#include "mainwindow/notification.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace vaduru;

// Checks decodeNotification in two ways. The table fixes the result for chosen datagrams, while
// the random run checks rules that must hold for any datagram that is accepted. The code comes
// from the first two characters and the session digit from the third, so "121" is code 12 with
// digit 1.
class TestNotificationDecoder : public QObject {
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void randomDatagramsKeepTheRules();
};

void TestNotificationDecoder::decodes_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("isNotification");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("digit");

    QTest::newRow("two digits") << QByteArray("05") << true << 5 << 0;
    QTest::newRow("one digit") << QByteArray("7") << true << 7 << 0;
    QTest::newRow("session digit") << QByteArray("121") << true << 12 << 1;
    // Later characters do not change the result, though they must still be digits.
    QTest::newRow("fourth character not read") << QByteArray("1234") << true << 12 << 3;
    QTest::newRow("blank third character") << QByteArray("12 ") << true << 12 << 0;
    // The blank takes one of the two places of the code: " 9" is 9.
    QTest::newRow("leading blank") << QByteArray(" 9") << true << 9 << 0;
    QTest::newRow("negative") << QByteArray("-5") << true << -5 << 0;
    QTest::newRow("letters") << QByteArray("1A") << false << 0 << 0;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0;
    QTest::newRow("blanks only") << QByteArray("   ") << false << 0 << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0 << 0;
    QTest::newRow("sign after digit") << QByteArray("1-") << false << 0 << 0;
    QTest::newRow("decimal point") << QByteArray("1.2") << false << 0 << 0;
    // The size is given because the text holds a NUL: the bytes are '1', NUL and '2'.
    QTest::newRow("NUL inside") << QByteArray("1\0002", 3) << false << 0 << 0;
    // The limit itself is still accepted; one byte more is refused in the next row.
    QTest::newRow("longest") << QByteArray(kLongestNotification, '1') << true << 11 << 1;
    QTest::newRow("too long") << QByteArray(kLongestNotification + 1, '1') << false << 0 << 0;
    // clang-format on
}

void TestNotificationDecoder::decodes()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, isNotification);
    QFETCH(int, code);
    QFETCH(int, digit);
    const std::optional<Notification> decoded = decodeNotification(datagram);
    QCOMPARE(decoded.has_value(), isNotification);
    // For a refused datagram the row's code and digit are mere fillers.
    if (decoded) {
        QCOMPARE(int(decoded->CodigoNotificacion), code);
        QCOMPARE(decoded->DigitoSesion, digit);
    }
}

// Whatever arrives, a decoded datagram is a short plain number whose code and digit are the
// ones its first three characters give.
void TestNotificationDecoder::randomDatagramsKeepTheRules()
{
    // A fixed seed makes a failing run repeatable.
    QRandomGenerator random(20261215);
    // The length counts the NUL and the last byte, which would otherwise be lost.
    const QByteArray alphabet("0123456789 -+.A\0\xff", 17);
    for (int run = 0; run < 50000; ++run) {
        // Lengths run from 0 to three above the limit.
        QByteArray datagram(int(random.bounded(kLongestNotification + 4)), '\0');
        // One byte in four is arbitrary; the rest come from characters likely to form near-valid
        // numbers.
        for (char &byte : datagram)
            byte =
                random.bounded(4) == 0 ? char(random.bounded(256)) : alphabet.at(int(random.bounded(alphabet.size())));
        const std::optional<Notification> decoded = decodeNotification(datagram);
        if (!decoded)
            continue;
        QVERIFY(datagram.size() <= kLongestNotification);
        const QByteArray trimmed = datagram.trimmed();
        QVERIFY(!trimmed.isEmpty());
        const QByteArray digits = trimmed.front() == '-' || trimmed.front() == '+' ? trimmed.mid(1) : trimmed;
        QVERIFY(std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }));
        QCOMPARE(int(decoded->CodigoNotificacion), datagram.left(2).trimmed().toInt());
        // Position 2 is counted in the untrimmed datagram, so a leading blank shifts nothing.
        const bool thirdIsDigit = datagram.size() >= 3 && datagram.at(2) >= '0' && datagram.at(2) <= '9';
        QCOMPARE(decoded->DigitoSesion, thirdIsDigit ? datagram.at(2) - '0' : 0);
    }
}

// Plain decoding needs no application object.
QTEST_APPLESS_MAIN(TestNotificationDecoder)
#include "tst_notificationdecoder.moc"
