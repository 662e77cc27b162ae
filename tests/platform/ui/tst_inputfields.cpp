#include "platform/ui/conversions.h"
#include "platform/ui/displayformat.h"
#include "platform/ui/inputfields.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

class TestInputFields : public QObject {
    Q_OBJECT

private slots:
    void numberFormats_data();
    void numberFormats();
    void dateFormats_data();
    void dateFormats();
    void emptiedNumberIsNullNotZero();
    void numberShowsEditFormatWhileFocused();
    void numberRefusesAboveLargestValue_data();
    void numberRefusesAboveLargestValue();
    void programWritesRaiseOneChange();
    void dateMayBeEmpty();
    void throwingCheckLetsFocusGo();
    void maskTextWithoutLiterals();
    void windowsColours_data();
    void windowsColours();
    void twips();
};

void TestInputFields::numberFormats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    const QVariant null;
    QTest::newRow("amount") << QVariant(1234567.5) << "###,###,##0.00;;" << "1,234,567.50";
    QTest::newRow("amount zero falls back to positive") << QVariant(0) << "###,###,##0.00;;" << "0.00";
    QTest::newRow("amount zero section") << QVariant(0) << "###,###,##0.00;;0" << "0";
    QTest::newRow("amount null") << null << "###,###,##0.00;;0" << "";
    QTest::newRow("negative without its section") << QVariant(-1500.25) << "###,###,##0.00;;" << "-1,500.25";
    QTest::newRow("rounds half up") << QVariant(2.345) << "##0.00" << "2.35";
    QTest::newRow("optional decimals") << QVariant(12.5) << "###,###,##0.##" << "12.5";
    QTest::newRow("optional decimals, whole") << QVariant(12.0) << "###,###,##0.##" << "12";
    QTest::newRow("issuer zero") << QVariant(0) << "##0;;0" << "0";
    QTest::newRow("issuer") << QVariant(47) << "##0;;0" << "47";
    QTest::newRow("shares no decimals") << QVariant(1234) << "###,###,###" << "1,234";
    QTest::newRow("shares rounding") << QVariant(999.6) << "###,###,##0" << "1,000";
    QTest::newRow("price six decimals") << QVariant(99.125) << "###,##0.000000" << "99.125000";
    QTest::newRow("commission zero as 0") << QVariant(0.0000001) << "#,##0.000000;;0" << "0";
    QTest::newRow("numeric text from database") << QVariant(QStringLiteral("1500.5")) << "##,###,##0.00" << "1,500.50";
    QTest::newRow("literal text not a number") << QVariant(QStringLiteral("N/A")) << "##0.00" << "N/A";
    QTest::newRow("null section") << null << "##0;;0;-" << "-";
    QTest::newRow("leading hash hides zero integer") << QVariant(0.5) << "#.00" << ".50";
}

void TestInputFields::numberFormats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    QCOMPARE(ui::formatValue(value, format), shown);
}

void TestInputFields::dateFormats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short year") << QVariant(QDate(2026, 3, 9)) << "dd/mm/yy" << "09/03/26";
    QTest::newRow("long year") << QVariant(QDate(2026, 3, 9)) << "dd/mm/yyyy" << "09/03/2026";
    QTest::newRow("date-time with minutes") << QVariant(QDateTime(QDate(2026, 3, 9), QTime(14, 5)))
                                            << "dd/mm/yyyy hh:nn" << "09/03/2026 14:05";
    QTest::newRow("ISO text from database") << QVariant(QStringLiteral("2026-12-31")) << "dd/mm/yy" << "31/12/26";
    QTest::newRow("null") << QVariant() << "dd/mm/yy" << "";
}

void TestInputFields::dateFormats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    QCOMPARE(ui::formatValue(value, format), shown);
}

void TestInputFields::emptiedNumberIsNullNotZero()
{
    ui::NumberField field;
    field.setDisplayFormat(QStringLiteral("###,###,##0.00;;0"));
    field.show();
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("0"));
    QVERIFY(!field.isNull());
    QCOMPARE(field.value().toDouble(), 0.0);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QVERIFY(field.isNull());
    QVERIFY(!field.value().isValid());

    field.setValue(0);
    QVERIFY(!field.isNull());
    field.setValue(QVariant());
    QVERIFY(field.isNull());
    QCOMPARE(field.text(), QString());
}

void TestInputFields::numberShowsEditFormatWhileFocused()
{
    QWidget window;
    auto *field = new ui::NumberField(&window);
    auto *other = new ui::TextField(&window);
    other->move(0, 40);
    field->setDisplayFormat(QStringLiteral("###,###,##0.00;;0"));
    field->setEditFormat(QStringLiteral("###,###,##0.##"));
    field->setValue(1234.5);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QCOMPARE(field->text(), QStringLiteral("1,234.50"));
    field->setFocus();
    QCOMPARE(field->text(), QStringLiteral("1234.5"));
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral("6"));
    QCOMPARE(field->value().toDouble(), 1234.56);
    other->setFocus();
    QCOMPARE(field->text(), QStringLiteral("1,234.56"));
}

void TestInputFields::numberRefusesAboveLargestValue_data()
{
    QTest::addColumn<double>("largest");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("amount") << 999999999.99 << "###,###,##0.##" << "9999999999" << "999999999";
    QTest::newRow("reference") << 9999999999.0 << "##########" << "99999999999" << "9999999999";
    QTest::newRow("decimals of the edit format") << 999.0 << "##0.##" << "1.234" << "1.23";
    QTest::newRow("whole numbers take no point") << 999.0 << "##0" << "1.5" << "15";
}

void TestInputFields::numberRefusesAboveLargestValue()
{
    QFETCH(double, largest);
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    ui::NumberField field;
    field.setMaxValue(largest);
    field.setEditFormat(format);
    field.show();
    field.setFocus();
    QTest::keyClicks(&field, typed);
    QCOMPARE(field.text(), kept);
}

void TestInputFields::programWritesRaiseOneChange()
{
    ui::NumberField number;
    number.setDisplayFormat(QStringLiteral("###,###,##0.00"));
    QSignalSpy numberChanges(&number, &ui::InputField::changed);
    number.setAccepted(true);
    number.setValue(25);
    QCOMPARE(numberChanges.count(), 1);
    QVERIFY(number.isAccepted());
    QCOMPARE(number.text(), QStringLiteral("25.00"));

    // Text written straight into the field is its value by the time the change is reported.
    QVariant seen;
    connect(&number, &ui::InputField::changed, this, [&] { seen = number.value(); });
    number.setText(QStringLiteral("1,234.5"));
    QCOMPARE(seen.toDouble(), 1234.5);
    number.setText(QString());
    QVERIFY(!seen.isValid());

    ui::TextField text;
    QSignalSpy textChanges(&text, &ui::InputField::changed);
    text.setText(QStringLiteral("A"));
    QCOMPARE(textChanges.count(), 1);
}

void TestInputFields::dateMayBeEmpty()
{
    ui::DateField field;
    QVERIFY(field.isEmpty());
    QVERIFY(!field.date().isValid());
    field.setDate(QDate(2026, 12, 15));
    QCOMPARE(field.text(), QStringLiteral("15/12/2026"));
    QCOMPARE(field.date(), QDate(2026, 12, 15));
    field.setText(QStringLiteral("31/02/2026"));
    QVERIFY(!field.date().isValid());
    QVERIFY(!field.isEmpty());
    field.setDate(QDate());
    QVERIFY(field.isEmpty());
}

void TestInputFields::throwingCheckLetsFocusGo()
{
    ui::TextField field;
    field.setCheck([]() -> bool { throw std::runtime_error("lookup failed"); });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("lookup failed")));
    QVERIFY(field.runCheck());
}

void TestInputFields::maskTextWithoutLiterals()
{
    ui::MaskField field;
    field.setMask(QStringLiteral("99-9999"));
    field.show();
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("123456"));
    QCOMPARE(field.formattedText(), QStringLiteral("12-3456"));
    QCOMPARE(field.clipText(), QStringLiteral("123456"));
}

void TestInputFields::windowsColours_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red is the low byte") << "255" << QColor(255, 0, 0);
    QTest::newRow("0xBBGGRR") << QString::number(0x8080FF) << QColor(0xFF, 0x80, 0x80);
    QTest::newRow("black") << "0" << QColor(0, 0, 0);
    QTest::newRow("window text system colour")
        << QString::number(0x80000008u) << QApplication::palette().color(QPalette::Text);
    QTest::newRow("system colour as negative Long")
        << QString::number(qint32(0x8000000F)) << QApplication::palette().color(QPalette::Button);
}

void TestInputFields::windowsColours()
{
    QFETCH(QString, number);
    QFETCH(QColor, colour);
    bool ok = false;
    QCOMPARE(ui::windowsColorFromText(number, &ok), colour);
    QVERIFY(ok);
    QVERIFY(!ui::windowsColorFromText(QStringLiteral("rojo"), &ok).isValid());
    QVERIFY(!ok);
}

void TestInputFields::twips()
{
    QCOMPARE(ui::twipsToPixels(1440), 96);
    QCOMPARE(ui::twipsToPixels(345), 23);
    QCOMPARE(ui::twipsToPixels(7), 0);
    QCOMPARE(ui::twipsToPixels(8), 1);
    QCOMPARE(ui::pixelsToTwips(100), 1500);
}

QTEST_MAIN(TestInputFields)
#include "tst_inputfields.moc"
