/*
 * Drives the input fields, the value formatter and the colour, length and key code conversions
 * through QtTest, checking both what a program reads back and what an operator sees while typing.
 * Table-driven tests take rows from a slot of the same name ending in _data; the others build
 * their own small window. Where a message may appear, a responder collects its text in a local
 * list and answers Ok, so no dialog stops the run, and a scope guard takes the responder away
 * again. Tests that depend on focus show the window and wait until it is active before moving the
 * focus, because fields reformat, check themselves and hand over to the calendar as the focus
 * moves.
 */
#include "platform/base/messagebox.h"
#include "platform/ui/altletters.h"
#include "platform/ui/conversions.h"
#include "platform/ui/displayformat.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"
#include "tests/platform/ui/keynames.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sends a key where the operator's key would go: to the widget that has the focus.
void press(const QString &name)
{
    // The focus widget is looked up anew for each key, so one list of keys can start in a field,
    // go on in its open calendar and end in the field again. Some widget must have the focus
    // before the first call.
    testkeys::press(QApplication::focusWidget(), name);
}

// A day in the middle of December suits the calendar tests: two weeks back is still the same month
// (01/12/2026), while one month on crosses into the next year (15/01/2027).
const QDate kDay(2026, 12, 15);

} // namespace

// QtTest runs the private slots in the order declared here and calls a _data slot first to fill
// the table for its partner. A new table-driven test needs both slots, with exactly matching
// names.
class TestInputFields : public QObject {
    Q_OBJECT

private slots:
    void numberFormats_data();
    void numberFormats();
    void dateFormats_data();
    void dateFormats();
    void emptiedNumberIsNullNotZero();
    void numberShowsEditFormatWhileFocused();
    void numberRefusesWhatItCannotHold_data();
    void numberRefusesWhatItCannotHold();
    void numberNamesItselfInItsRefusals();
    void numberReadsCommasOnlyAsGrouping_data();
    void numberReadsCommasOnlyAsGrouping();
    void programWritesRaiseOneChange();
    void altWithALetterTypesNothing_data();
    void altWithALetterTypesNothing();
    void typedTextIsTheOperatorsUntilWritten();
    void dateMayBeEmpty();
    void dateTypedThroughItsMask_data();
    void dateTypedThroughItsMask();
    void notADateRefusedOnLeaving();
    void throwingCheckLetsFocusGo();
    void maskTextWithoutLiterals();
    void windowsColours_data();
    void windowsColours();
    void twips();
    void keyCodes_data();
    void keyCodes();
    void calendarKeys_data();
    void calendarKeys();
    void calendarPicksWithTheMouse();
    void pickedDayGoesThroughTheCheck();
};

void TestInputFields::numberFormats_data()
{
    // clang-format off
    QTest::addColumn<QVariant>("value");
    // A format holds up to four sections parted by semicolons: positive, negative, zero and null.
    // An empty or absent negative or zero section falls back to the first one, with a minus sign
    // for negatives; a null without a section of its own shows as empty text.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    const QVariant null;
    QTest::newRow("amount") << QVariant(1234567.5) << "###,###,##0.00;;" << "1,234,567.50";
    QTest::newRow("amount zero falls back to positive") << QVariant(0) << "###,###,##0.00;;" << "0.00";
    QTest::newRow("amount zero section") << QVariant(0) << "###,###,##0.00;;0" << "0";
    QTest::newRow("amount null") << null << "###,###,##0.00;;0" << "";
    QTest::newRow("negative without its section") << QVariant(-1500.25) << "###,###,##0.00;;" << "-1,500.25";
    // The number of decimal places in the format decides where rounding happens: two places turn
    // 2.345 into 2.35.
    QTest::newRow("rounds half up") << QVariant(2.345) << "##0.00" << "2.35";
    // A # after the point shows a digit only where there is one, so 12.5 keeps one decimal and
    // 12.0 loses the point as well.
    QTest::newRow("optional decimals") << QVariant(12.5) << "###,###,##0.##" << "12.5";
    QTest::newRow("optional decimals, whole") << QVariant(12.0) << "###,###,##0.##" << "12";
    QTest::newRow("issuer zero") << QVariant(0) << "##0;;0" << "0";
    QTest::newRow("issuer") << QVariant(47) << "##0;;0" << "47";
    QTest::newRow("shares no decimals") << QVariant(1234) << "###,###,###" << "1,234";
    // Rounding has to come before grouping: 999.6 becomes 1000, and only then is there a thousand
    // to set a comma after.
    QTest::newRow("shares rounding") << QVariant(999.6) << "###,###,##0" << "1,000";
    QTest::newRow("price six decimals") << QVariant(99.125) << "###,##0.000000" << "99.125000";
    // The section is chosen by the rounded value, not the raw one: 0.0000001 is zero at six
    // decimals, so the zero section gives "0" instead of "0.000000".
    QTest::newRow("commission zero as 0") << QVariant(0.0000001) << "#,##0.000000;;0" << "0";
    // Text that reads as a number is formatted like one, with the point as its decimal sign. Text
    // that does not, such as "N/A" or "A01" below, passes through unchanged whatever the format.
    QTest::newRow("numeric text from database") << QVariant(QStringLiteral("1500.5")) << "##,###,##0.00" << "1,500.50";
    QTest::newRow("literal text not a number") << QVariant(QStringLiteral("N/A")) << "##0.00" << "N/A";
    QTest::newRow("null section") << null << "##0;;0;-" << "-";
    // With # as the sole integer placeholder, a zero before the point is not printed; a 0 there
    // would give "0.50".
    QTest::newRow("leading hash hides zero integer") << QVariant(0.5) << "#.00" << ".50";
    // The leading 0 forces its own position and those to its right, so "7" is padded to three
    // digits. The format sets a least width, not a greatest: "1234" in the next row keeps its four
    // digits.
    QTest::newRow("agent code as text") << QVariant(QStringLiteral("7")) << "0##" << "007";
    QTest::newRow("agent code of four digits") << QVariant(QStringLiteral("1234")) << "0##" << "1234";
    QTest::newRow("agent code not a number") << QVariant(QStringLiteral("A01")) << "0##" << "A01";
    // clang-format on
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
    // clang-format off
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    // In these formats mm is the month and nn the minutes, unlike Qt's own date formats, where mm
    // means minutes and MM the month. The two notations must not be mixed.
    QTest::newRow("short year") << QVariant(QDate(2026, 3, 9)) << "dd/mm/yy" << "09/03/26";
    QTest::newRow("long year") << QVariant(QDate(2026, 3, 9)) << "dd/mm/yyyy" << "09/03/2026";
    QTest::newRow("date-time with minutes") << QVariant(QDateTime(QDate(2026, 3, 9), QTime(14, 5))) << "dd/mm/yyyy hh:nn" << "09/03/2026 14:05";
    // A date arriving as ISO text is recognised and laid out as a date, so 2026-12-31 does not
    // pass through as plain text.
    QTest::newRow("ISO text from database") << QVariant(QStringLiteral("2026-12-31")) << "dd/mm/yy" << "31/12/26";
    QTest::newRow("null") << QVariant() << "dd/mm/yy" << "";
    // clang-format on
}

void TestInputFields::dateFormats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    QCOMPARE(ui::formatValue(value, format), shown);
}

// What the operator types is his until the program writes the field again; the number field's
// reformatting when the focus leaves is no write.
void TestInputFields::typedTextIsTheOperatorsUntilWritten()
{
    QWidget window;
    ui::TextField text(&window);
    ui::NumberField number(&window);
    number.move(0, 40);
    number.setDisplayFormat(QStringLiteral("###,##0.00"));
    window.show();
    text.setText(QStringLiteral("01"));
    // Text set by the program before any typing must not count as typed.
    QVERIFY(!text.isTypedByOperator());
    text.setFocus();
    QTest::keyClicks(&text, QStringLiteral("1304"));
    QVERIFY(text.isTypedByOperator());
    // Writing the field again clears the flag that typing had set.
    text.setText(QStringLiteral("01"));
    QVERIFY(!text.isTypedByOperator());
    // Focus events reach the widgets reliably only in an active window, and the reformatting
    // checked below depends on the number field really losing the focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    number.setFocus();
    QTest::keyClicks(&number, QStringLiteral("1500"));
    text.setFocus();
    // Leaving turns the typed 1500 into 1,500.00. The field rewrites its own text here, which must
    // not be taken for a write by the program, so the flag checked next is still set.
    QTRY_COMPARE(number.text(), QStringLiteral("1,500.00"));
    QVERIFY(number.isTypedByOperator());
}

void TestInputFields::emptiedNumberIsNullNotZero()
{
    ui::NumberField field;
    // The zero section lets the display tell the two cases apart: a zero shows as "0", a null as
    // nothing.
    field.setDisplayFormat(QStringLiteral("###,###,##0.00;;0"));
    field.show();
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("0"));
    QVERIFY(!field.isNull());
    QCOMPARE(field.value().toDouble(), 0.0);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QVERIFY(field.isNull());
    // A null is reported as an invalid QVariant, so callers must test for it first; converting it
    // straight to a number would yield 0.
    QVERIFY(!field.value().isValid());

    // The same distinction holds for program writes: 0 is a value, while an invalid QVariant
    // empties the field and its text.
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
    // The focus is put in the other field first, so that the number field is certain to be showing
    // its display format.
    other->setFocus();
    QCOMPARE(field->text(), QStringLiteral("1,234.50"));
    field->setFocus();
    // While edited, the number follows the edit format without its grouping commas and, because of
    // the ##, without the trailing zero: 1,234.50 becomes 1234.5.
    QCOMPARE(field->text(), QStringLiteral("1234.5"));
    // End drops any selection and puts the cursor behind the last digit, so the 6 is appended to
    // give 1234.56 instead of replacing the text.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral("6"));
    QCOMPARE(field->value().toDouble(), 1234.56);
    other->setFocus();
    QCOMPARE(field->text(), QStringLiteral("1,234.56"));
}

void TestInputFields::numberRefusesWhatItCannotHold_data()
{
    // clang-format off
    QTest::addColumn<double>("smallest");
    QTest::addColumn<double>("largest");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // The messages are listed in the order expected, one for each refused keystroke; an empty list
    // means that nothing may be said.
    QTest::addColumn<QStringList>("told");
    const QStringList none;
    // Nine nines are within the bound; the tenth would make 9999999999, so that one keystroke is
    // refused and the nine digits stay.
    QTest::newRow("amount") << -1e15 << 999999999.99 << "###,###,##0.##" << "9999999999" << "999999999"
                            << QStringList{"El campo Monto admite hasta 999,999,999.99 ...Verifique"};
    // The bound quoted in the message follows the field's format: this format has no commas, so
    // neither has the number in the text, while the row above shows them.
    QTest::newRow("reference") << -1e15 << 9999999999.0 << "##########" << "99999999999" << "9999999999"
                               << QStringList{"El campo Monto admite hasta 9999999999 ...Verifique"};
    // The decimal places in the edit format are a limit on typing too: the 4 in 1.234 is a third
    // decimal and is refused, not rounded away.
    QTest::newRow("decimals of the edit format") << -1e15 << 999.0 << "##0.##" << "1.234" << "1.23"
                                                 << QStringList{"El campo Monto admite hasta 2 decimales ...Verifique"};
    // A refused character does not end the entry. The point is dropped and the 5 after it still
    // goes in, which leaves 15.
    QTest::newRow("whole numbers take no point") << -1e15 << 999.0 << "##0" << "1.5" << "15"
                                                 << QStringList{"El campo Monto no admite decimales ...Verifique"};
    QTest::newRow("no sign below a minimum of 0") << 0.0 << 9999.999999 << "###0.######" << "-5" << "5"
                                                  << QStringList{"El campo Monto no admite valores negativos ...Verifique"};
    // Four nines fit below 9999.999999. The fifth and the sixth would each make 99999, so the same
    // message is expected twice.
    QTest::newRow("each refused keystroke is told") << 0.0 << 9999.999999 << "###0.######" << "999999" << "9999"
                                                    << QStringList(2, "El campo Monto admite hasta 9999.999999 ...Verifique");
    // The sign and the first 1 are accepted because -1 lies within the range; the second 1 would
    // make -11, below -10.
    QTest::newRow("below the smallest") << -10.0 << 10.0 << "#0" << "-11" << "-1"
                                        << QStringList{"El campo Monto admite desde -10 ...Verifique"};
    // Unfinished text has to be let through on the way to a number: "-" and "-." are not numbers
    // yet, but refusing them would make -.5 impossible to type.
    QTest::newRow("a sign where one may stand") << -10.0 << 10.0 << "#0.##" << "-.5" << "-.5" << none;
    const QString notANumber = QStringLiteral("El campo Monto admite solo números, con la coma entre miles ...Verifique");
    // Of the six characters, the a, the apostrophe, the semicolon and the x are refused, hence
    // four messages and a remaining 12.
    QTest::newRow("letters refused and told") << 0.0 << 999.0 << "##0" << "1a2';x" << "12" << QStringList(4, notANumber);
    // The comma cannot follow four digits in a grouped number, so it is refused at once, and the 5
    // then joins the digits as 12345.
    QTest::newRow("a comma after four digits") << -1e15 << 1e12 << "###,###,##0.##" << "1234,5" << "12345" << QStringList{notANumber};
    // clang-format on
}

// What the operator typed is either what the field holds or refused at once, with a message that
// names the field by the label beside it: nothing is changed behind his back.
void TestInputFields::numberRefusesWhatItCannotHold()
{
    QFETCH(double, smallest);
    QFETCH(double, largest);
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QStringList, told);
    QStringList shown;
    ui::setMessageResponder([&shown](const ui::MessageRequest &request) {
        shown << request.text;
        return ui::Answer::Ok;
    });
    // A failed QCOMPARE returns from the test at once, so the responder is removed by a guard.
    // Left in place, it would keep a reference to the local list after that list is gone.
    const auto restore = qScopeGuard([] { ui::setMessageResponder({}); });
    QWidget window;
    auto *label = new QLabel(u"Monto"_s, &window);
    // The label ends at x = 70 and the field starts at x = 80 on the same line. That position is
    // what ties them together: the expected messages say Monto, not the object name VALNOM.
    label->setGeometry(10, 10, 60, 20);
    auto *field = new ui::NumberField(&window);
    field->setObjectName(u"VALNOM"_s);
    field->setGeometry(80, 10, 120, 20);
    // The bounds and the format are set before any key is sent, because each keystroke is judged
    // against them as it arrives.
    field->setMinValue(smallest);
    field->setMaxValue(largest);
    field->setEditFormat(format);
    window.show();
    field->setFocus();
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), kept);
    QCOMPARE(shown, told);
}

// The program's own writes are not the operator's: a value beyond the field's bounds read back
// from elsewhere says nothing while it is written.
void TestInputFields::numberNamesItselfInItsRefusals()
{
    QStringList shown;
    ui::setMessageResponder([&shown](const ui::MessageRequest &request) {
        shown << request.text;
        return ui::Answer::Ok;
    });
    const auto restore = qScopeGuard([] { ui::setMessageResponder({}); });
    QWidget window;
    auto *field = new ui::NumberField(&window);
    // With neither a label nor a caption, the object name is what the message falls back on; the
    // caption set further down takes its place.
    field->setObjectName(u"TDBComi_0"_s);
    field->setMinValue(0);
    field->setValue(-5);
    QVERIFY(shown.isEmpty());
    // The refusal can be asked for without typing. It comes back as the text of the message, and
    // as empty text when the value is acceptable, as for "5" at the end.
    QCOMPARE(field->refusalOf(u"-5"_s), u"El campo TDBComi_0 no admite valores negativos ...Verifique"_s);
    field->setCaption(u"Comisión de compra"_s);
    QCOMPARE(field->refusalOf(u"-5"_s), u"El campo Comisión de compra no admite valores negativos ...Verifique"_s);
    QVERIFY(field->refusalOf(u"5"_s).isEmpty());
}

void TestInputFields::altWithALetterTypesNothing_data()
{
    QTest::addColumn<QString>("field");
    // Each row holds an object name, which the test looks up with findChild. The names must
    // therefore match those given to the four widgets there.
    QTest::newRow("number field") << u"TPLUS"_s;
    QTest::newRow("text field") << u"CODCLI"_s;
    QTest::newRow("plain line edit") << u"txtPassword"_s;
    QTest::newRow("text box") << u"TDBMensaje"_s;
}

// In a modal window Alt with a letter that is none of the window's access keys types nothing, says
// nothing and reaches no key handler; the window's own access key still presses its button, and
// the letters without Alt are still typed.
void TestInputFields::altWithALetterTypesNothing()
{
    QFETCH(QString, field);
    QStringList shown;
    ui::setMessageResponder([&shown](const ui::MessageRequest &request) {
        shown << request.text;
        return ui::Answer::Ok;
    });
    const auto restore = qScopeGuard([] { ui::setMessageResponder({}); });
    // This is called again for each row within the same process, so the test also relies on the
    // call being repeatable.
    ui::keepAltLettersOutOfFields();
    QDialog dialog;
    // Modality is set before show(), and show() is used instead of exec() so that control returns
    // to the test while the dialog is modal.
    dialog.setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(&dialog);
    auto *number = new ui::NumberField(&dialog);
    number->setObjectName(u"TPLUS"_s);
    number->setCaption(u"T +"_s);
    auto *text = new ui::TextField(&dialog);
    text->setObjectName(u"CODCLI"_s);
    auto *plain = new QLineEdit(&dialog);
    plain->setObjectName(u"txtPassword"_s);
    auto *box = new QPlainTextEdit(&dialog);
    box->setObjectName(u"TDBMensaje"_s);
    auto *accept = new QPushButton(u"&Aceptar"_s, &dialog);
    // The casts give the braced list a single element type, which the widgets' different classes
    // would otherwise prevent.
    for (QWidget *widget : {static_cast<QWidget *>(number), static_cast<QWidget *>(text), static_cast<QWidget *>(plain),
                            static_cast<QWidget *>(box), static_cast<QWidget *>(accept)})
        layout->addWidget(widget);
    // These two watch the widgets that have a keyDown signal. For the plain line edit and the text
    // box, the proof rests on their text and on the absence of messages.
    QSignalSpy keyDowns(number, &ui::InputField::keyDown);
    QSignalSpy textKeyDowns(text, &ui::InputField::keyDown);
    QSignalSpy pressed(accept, &QPushButton::clicked);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::activeModalWidget(), &dialog);
    auto *target = dialog.findChild<QWidget *>(field);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    // Reads whichever widget the row has chosen. The text box is the one of the four that is no
    // line edit, so a failed cast means the box.
    const auto typed = [&] {
        if (auto *edit = qobject_cast<QLineEdit *>(target))
            return edit->text();
        return box->toPlainText();
    };

    // The button's access key is A, so none of these keys belongs to the window. The 5 is included
    // because a number field would otherwise accept it, so letters alone would not show that Alt
    // is what stops it.
    for (const Qt::Key key : {Qt::Key_P, Qt::Key_M, Qt::Key_Y, Qt::Key_5})
        QTest::keyClick(target, key, Qt::AltModifier);
    QTest::keyClick(target, Qt::Key_P, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(typed(), QString());
    QCOMPARE(shown, QStringList());
    QCOMPARE(keyDowns.count() + textKeyDowns.count(), 0);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(target, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(pressed.count(), 1); // the button shows itself pressed a moment first
    // The focus is set again so that the typing below does not depend on what pressing the button
    // did to it.
    target->setFocus();
    QTest::keyClicks(target, u"5"_s);
    QCOMPARE(typed(), u"5"_s);
    QCOMPARE(shown, QStringList());
}

void TestInputFields::numberReadsCommasOnlyAsGrouping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value"); // after leaving the field; empty: Null
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<int>("told"); // refusals said
    // Commas are accepted while the number grows, since "1," may still become 1,234; whether each
    // group is complete is judged on leaving.
    QTest::newRow("grouped by threes") << "1,234,567.5"
                                       << "1234567.5" << true << 0;
    QTest::newRow("grouped, negative") << "-12,345"
                                       << "-12345" << true << 0;
    QTest::newRow("plain digits") << "5500.25"
                                  << "5500.25" << true << 0;
    // Typing raises no message here, because two more digits could still complete the group. Tab
    // is what brings the refusal; the text then counts as Null and the focus stays.
    QTest::newRow("a comma before one digit") << "5,5"
                                              << "" << false << 1;
    QTest::newRow("a comma before two digits") << "1,23"
                                               << "" << false << 1;
    QTest::newRow("a comma at the end") << "12,"
                                        << "" << false << 1;
    // Two refusals at different moments: the x at its keystroke, then the short group 5,5 on
    // leaving.
    QTest::newRow("a letter after a short group") << "5,5x"
                                                  << "" << false << 2;
    // A comma behind the decimal point can never be grouping, so it is refused at once. The 0
    // still goes in, and 1.50 leaves the field as 1.5.
    QTest::newRow("a comma among the decimals") << "1.5,0"
                                                << "1.5" << true << 1;
    // A sign with no digits is Null, not an error, so the focus may go without a message.
    QTest::newRow("a sign alone is nothing") << "-"
                                             << "" << true << 0;
}

// A comma is read only where it groups three digits: "5,5" is neither 55 nor 5.5, but refused
// with the field's message, and the focus stays until the operator types a number.
void TestInputFields::numberReadsCommasOnlyAsGrouping()
{
    QFETCH(QString, typed);
    QFETCH(QString, value);
    QFETCH(bool, leaves);
    QFETCH(int, told);
    QStringList shown;
    ui::setMessageResponder([&shown](const ui::MessageRequest &request) {
        shown << request.text;
        return ui::Answer::Ok;
    });
    const auto restore = qScopeGuard([] { ui::setMessageResponder({}); });
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *yield = new ui::NumberField(&window);
    yield->setCaption(u"Rendimiento"_s);
    yield->setEditFormat(u"###,###,##0.00"_s);
    auto *next = new ui::TextField(&window);
    layout->addWidget(yield);
    layout->addWidget(next);
    // The guard is built over the window once the fields are in place, as in the other tests here
    // that expect Tab to be refused.
    ui::FocusGuard guard(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    yield->setFocus();
    QTest::keyClicks(yield, typed);
    QTest::keyClick(yield, Qt::Key_Tab);
    QCOMPARE(!yield->hasFocus(), leaves);
    // Null is turned into empty text before any conversion, so it cannot pass for 0. The shortest
    // fixed notation keeps every needed digit and avoids an exponent: 1234567.5 stays as it is.
    const QString held =
        yield->isNull() ? QString() : QString::number(yield->value().toDouble(), 'f', QLocale::FloatingPointShortest);
    QCOMPARE(held, value);
    QCOMPARE(shown.size(), told);
    // A character refused while typing and a short group refused on leaving are worded alike.
    for (const QString &text : std::as_const(shown))
        QCOMPARE(text, u"El campo Rendimiento admite solo números, con la coma entre miles ...Verifique"_s);
}

void TestInputFields::programWritesRaiseOneChange()
{
    ui::NumberField number;
    number.setDisplayFormat(QStringLiteral("###,###,##0.00"));
    QSignalSpy numberChanges(&number, &ui::InputField::changed);
    // The flag is set before the write to show that a value set by the program leaves it standing,
    // in contrast to a day picked from the calendar.
    number.setAccepted(true);
    number.setValue(25);
    // Setting 25 also produces the text 25.00, yet the two steps together must be reported as one
    // change.
    QCOMPARE(numberChanges.count(), 1);
    QVERIFY(number.isAccepted());
    QCOMPARE(number.text(), QStringLiteral("25.00"));

    // Text written straight into the field is its value by the time the change is reported.
    QVariant seen;
    // The value is read inside the handler, not after setText() returns, because listeners must
    // not see the previous value next to the new text.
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
    // Two questions are kept apart here: whether the field holds any text, and whether that text
    // is a date. An empty field has no valid date, but so has a field with a wrong one.
    ui::DateField field;
    QVERIFY(field.isEmpty());
    QVERIFY(!field.date().isValid());
    field.setDate(QDate(2026, 12, 15));
    QCOMPARE(field.text(), QStringLiteral("15/12/2026"));
    QCOMPARE(field.date(), QDate(2026, 12, 15));
    // February has no 31st, so date() is invalid while isEmpty() is false. Code that checks the
    // date alone would mistake this entry for an empty field.
    field.setText(QStringLiteral("31/02/2026"));
    QVERIFY(!field.date().isValid());
    QVERIFY(!field.isEmpty());
    field.setDate(QDate());
    QVERIFY(field.isEmpty());
}

void TestInputFields::dateTypedThroughItsMask_data()
{
    // clang-format off
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digits only") << u"15122026"_s << u"15/12/2026"_s;
    // A separator typed where one is due is taken as that separator and not doubled, so both ways
    // of typing end in the same text.
    QTest::newRow("separators typed too") << u"15/12/2026"_s << u"15/12/2026"_s;
    // After "15" nothing is added yet; the third digit brings the slash with it, giving 15/1.
    QTest::newRow("separator comes with the next digit") << u"151"_s << u"15/1"_s;
    QTest::newRow("typed separator kept") << u"15/"_s << u"15/"_s;
    // The a, the blank and the x are dropped and typing goes on, leaving the digits 1512, which
    // show as 15/12.
    QTest::newRow("letters and blanks refused") << u"1a5 12x"_s << u"15/12"_s;
    // After a single digit the day is incomplete, so the slash is dropped and the 5 completes the
    // day as 15.
    QTest::newRow("separator out of place refused") << u"1/5"_s << u"15"_s;
    QTest::newRow("no ninth digit") << u"151220269"_s << u"15/12/2026"_s;
    // clang-format on
}

void TestInputFields::dateTypedThroughItsMask()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QWidget window;
    auto *field = new ui::DateField(&window);
    field->setFormat(u"dd/mm/yyyy"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), shown);
    // Inserted separators lengthen the text, so the cursor must move past them too; otherwise the
    // next digit would land in the wrong place.
    QCOMPARE(field->cursorPosition(), int(shown.size()));
    // The rows that end in a full date go on to delete the year's four digits one by one.
    if (shown == u"15/12/2026") {
        QCOMPARE(field->date(), QDate(2026, 12, 15));
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), u"15/12/"_s); // taking digits back leaves the separator before them
    }
}

// A text that is no date does not leave the field: the field says so with its own message, before
// the window's check is asked; an empty field and a real date go.
void TestInputFields::notADateRefusedOnLeaving()
{
    QStringList shown;
    ui::setMessageResponder([&shown](const ui::MessageRequest &request) {
        shown << request.text;
        return ui::Answer::Ok;
    });
    const auto restore = qScopeGuard([] { ui::setMessageResponder({}); });
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *validity = new ui::DateField(&window);
    auto *next = new ui::TextField(&window);
    layout->addWidget(validity);
    layout->addWidget(next);
    ui::FocusGuard guard(&window);
    // Counting the calls shows whether the window's check was asked at all, which its result alone
    // would not tell.
    int windowChecks = 0;
    validity->setCheck([&windowChecks] {
        ++windowChecks;
        return true;
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    validity->setFocus();
    QTest::keyClicks(validity, u"31022026"_s);
    QTest::keyClick(validity, Qt::Key_Tab);
    QVERIFY(validity->hasFocus());
    // The expected text is taken from the field itself, so the wording can change without touching
    // this test.
    QCOMPARE(shown, QStringList{validity->invalidDateMessage()});
    QCOMPARE(windowChecks, 0);
    QCOMPARE(validity->selectedText(), u"31/02/2026"_s); // typing replaces it

    // The wrong date is still selected, so these digits replace it and need no deleting first;
    // 28/02/2026 is a real date, and the window's check is now asked once.
    QTest::keyClicks(validity, u"28022026"_s);
    QTest::keyClick(validity, Qt::Key_Tab);
    QVERIFY(next->hasFocus());
    QCOMPARE(windowChecks, 1);
    QCOMPARE(shown.size(), 1);

    validity->setFocus();
    // Everything is selected before Delete so that the separators go as well and the field is
    // really empty.
    validity->selectAll();
    QTest::keyClick(validity, Qt::Key_Delete);
    QTest::keyClick(validity, Qt::Key_Tab);
    QVERIFY(next->hasFocus()); // empty: the window's check judges whether that may be
    QCOMPARE(shown.size(), 1);
}

void TestInputFields::throwingCheckLetsFocusGo()
{
    ui::TextField field;
    // The return type has to be written out: a lambda that does nothing but throw would be deduced
    // as returning void, not the bool a check gives.
    field.setCheck([]() -> bool { throw std::runtime_error("lookup failed"); });
    // This must come before the call. It also makes the warning a requirement, since QtTest fails
    // a test whose expected message never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("lookup failed")));
    // An exception counts as a pass, so an operator is not locked into a field whose check cannot
    // be carried out.
    QVERIFY(field.runCheck());
}

void TestInputFields::maskTextWithoutLiterals()
{
    ui::MaskField field;
    // Each 9 stands for a digit and the hyphen is a literal. The six digits typed fill the mask as
    // 12-3456, while clipText() gives them back without the hyphen.
    field.setMask(QStringLiteral("99-9999"));
    field.show();
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("123456"));
    QCOMPARE(field.formattedText(), QStringLiteral("12-3456"));
    QCOMPARE(field.clipText(), QStringLiteral("123456"));
}

void TestInputFields::windowsColours_data()
{
    // clang-format off
    QTest::addColumn<QString>("number");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red is the low byte") << "255" << QColor(255, 0, 0);
    // Bytes are read from the low end as red, green and blue: 0x8080FF has FF lowest, so red is
    // 255 and the other two are 128.
    QTest::newRow("0xBBGGRR") << QString::number(0x8080FF) << QColor(0xFF, 0x80, 0x80);
    QTest::newRow("black") << "0" << QColor(0, 0, 0);
    // A set top bit marks a Windows system colour, with its index in the low byte. The expected
    // colour comes from the running application's palette, so the test follows the style in use.
    QTest::newRow("window text system colour") << QString::number(0x80000008u) << QApplication::palette().color(QPalette::Text);
    // The same kind of number stored in a signed 32-bit value is written as -2147483633, so
    // negative text has to be accepted too.
    QTest::newRow("system colour as negative Long") << QString::number(qint32(0x8000000F)) << QApplication::palette().color(QPalette::Button);
    // clang-format on
}

void TestInputFields::windowsColours()
{
    QFETCH(QString, number);
    QFETCH(QColor, colour);
    bool ok = false;
    QCOMPARE(ui::windowsColorFromText(number, &ok), colour);
    QVERIFY(ok);
    // ok is still true from the call above, so this also shows that a failure sets it to false and
    // does not merely leave it alone.
    QVERIFY(!ui::windowsColorFromText(QStringLiteral("rojo"), &ok).isValid());
    QVERIFY(!ok);
}

void TestInputFields::twips()
{
    // At 96 pixels to the inch and 1440 twips to the inch, a pixel is 15 twips.
    QCOMPARE(ui::twipsToPixels(1440), 96);
    QCOMPARE(ui::twipsToPixels(345), 23);
    // Conversion rounds to the nearest pixel: 7/15 is below a half and gives 0, 8/15 is above it
    // and gives 1. Very small lengths can therefore vanish.
    QCOMPARE(ui::twipsToPixels(7), 0);
    QCOMPARE(ui::twipsToPixels(8), 1);
    QCOMPARE(ui::pixelsToTwips(100), 1500);
}

void TestInputFields::keyCodes_data()
{
    // clang-format off
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // The codes are Windows virtual key codes. Qt uses one key value for both plus keys, so the
    // keypad modifier alone separates 107 here from 187 for the main keyboard further down.
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << pad << 107 << 0;
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << pad << 109 << 0;
    QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << pad << 106 << 0;
    QTest::newRow("keypad /") << int(Qt::Key_Slash) << pad << 111 << 0;
    // Keypad digits run from 96 to 105, so the code is 96 plus the digit, while the main digits
    // use their character codes: 7 is 55.
    QTest::newRow("keypad 0") << int(Qt::Key_0) << pad << 96 << 0;
    QTest::newRow("keypad 9") << int(Qt::Key_9) << pad << 105 << 0;
    // The keypad's decimal key sends a point or a comma depending on the keyboard layout; both
    // must give 110.
    QTest::newRow("keypad decimal point") << int(Qt::Key_Period) << pad << 110 << 0;
    QTest::newRow("keypad decimal comma") << int(Qt::Key_Comma) << pad << 110 << 0;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << pad << 13 << 0;
    // With Num Lock off the keypad modifier is still set, but these are navigation keys and keep
    // their ordinary codes, the same as the rows without the modifier.
    QTest::newRow("keypad Home, Num Lock off") << int(Qt::Key_Home) << pad << 36 << 0;
    QTest::newRow("keypad Insert, Num Lock off") << int(Qt::Key_Insert) << pad << 45 << 0;
    QTest::newRow("main + is not the keypad's") << int(Qt::Key_Plus) << none << 187 << 0;
    QTest::newRow("main - is not the keypad's") << int(Qt::Key_Minus) << none << 189 << 0;
    QTest::newRow("main digit") << int(Qt::Key_7) << none << 55 << 0;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << none << 45 << 0;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 46 << 0;
    QTest::newRow("Home") << int(Qt::Key_Home) << none << 36 << 0;
    QTest::newRow("End") << int(Qt::Key_End) << none << 35 << 0;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << 33 << 0;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << 34 << 0;
    QTest::newRow("Left") << int(Qt::Key_Left) << none << 37 << 0;
    QTest::newRow("Up") << int(Qt::Key_Up) << none << 38 << 0;
    QTest::newRow("Right") << int(Qt::Key_Right) << none << 39 << 0;
    QTest::newRow("Down") << int(Qt::Key_Down) << none << 40 << 0;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << 112 << 0;
    // Function keys count up from 112 for F1, so F5 is 116. The shift state is a sum of bits:
    // Shift 1, Ctrl 2, Alt 4, which makes Ctrl+Shift 3.
    QTest::newRow("Shift+F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 116 << 1;
    QTest::newRow("Ctrl+F9") << int(Qt::Key_F9) << Qt::KeyboardModifiers(Qt::ControlModifier) << 120 << 2;
    QTest::newRow("Ctrl+Shift+F12") << int(Qt::Key_F12) << (Qt::ShiftModifier | Qt::ControlModifier) << 123 << 3;
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier) << 40 << 4;
    // clang-format on
}

void TestInputFields::keyCodes()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, code);
    QFETCH(int, shift);
    QCOMPARE(ui::virtualKeyCode(key, modifiers), code);
    QCOMPARE(ui::shiftState(modifiers), shift);
    // A field reports the same code for the real key press.
    ui::TextField field;
    field.show();
    QSignalSpy keys(&field, &ui::InputField::keyDown);
    QTest::keyClick(&field, Qt::Key(key), modifiers);
    // keyClick sends a press and a release; one report shows that the release is not taken for a
    // second key down.
    QCOMPARE(keys.count(), 1);
    QCOMPARE(keys.at(0).at(0).toInt(), code);
}

void TestInputFields::calendarKeys_data()
{
    // clang-format off
    QTest::addColumn<QDate>("start");
    // A null date as minimum or maximum means no bound on that side.
    QTest::addColumn<QDate>("minimum");
    QTest::addColumn<QDate>("maximum");
    QTest::addColumn<bool>("button");
    QTest::addColumn<bool>("emptyAllowed");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("reported"); // keys the field reported to its window
    const QDate none;
    // This is Qt's own notation, so the month is MM here, not the mm used by the display formats.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QTest::newRow("Alt+Down opens, Enter takes the day")
        << kDay << none << none << true << true << QStringList{"Alt+Down", "Right", "Enter"} << "16/12/2026" << 0;
    QTest::newRow("F4 opens, next month") << kDay << none << none << true << true << QStringList{"F4", "PgDown", "Enter"} << "15/01/2027" << 0;
    QTest::newRow("Esc closes with no change") << kDay << none << none << true << true << QStringList{"F4", "Right", "Down", "Esc"} << "15/12/2026" << 0;
    // From the 15th, two steps reach the 17th and the third is held there. Down would go a week
    // further and is held as well, so Enter takes the 17th.
    QTest::newRow("stops at the latest day")
        << kDay << none << QDate(2026, 12, 17) << true << true
        << QStringList{"F4", "Right", "Right", "Right", "Down", "Enter"} << "17/12/2026" << 0;
    QTest::newRow("stops at the earliest day")
        << kDay << QDate(2026, 12, 14) << none << true << true << QStringList{"F4", "Left", "Left", "Left", "Enter"}
        << "14/12/2026" << 0;
    QTest::newRow("empty field opens on today") << none << none << none << true << true << QStringList{"F4", "Enter"} << today << 0;
    // Today lies ten days before the earliest day allowed, so the calendar has to open on that
    // earliest day instead.
    QTest::newRow("empty field opens within the range")
        << none << QDate::currentDate().addDays(10) << none << true << true << QStringList{"F4", "Enter"}
        << QDate::currentDate().addDays(10).toString(QStringLiteral("dd/MM/yyyy")) << 0;
    // Delete empties the field and closes the calendar by itself: no Enter follows, yet the
    // calendar must be gone at the end.
    QTest::newRow("Delete empties where the field may be empty") << kDay << none << none << true << true << QStringList{"F4", "Del"} << "" << 0;
    // Where the field needs a date, Delete leaves both the date and the calendar alone, so Esc is
    // needed to close it.
    QTest::newRow("Delete keeps a date the field needs") << kDay << none << none << true << false << QStringList{"F4", "Del", "Esc"} << "15/12/2026" << 0;
    // Neither key opens anything here, so both stay with the field and are reported to the window,
    // hence 2. With the button shown, opening keys and keys pressed in the calendar are not
    // reported.
    QTest::newRow("without its button F4 is the window's") << kDay << none << none << false << true << QStringList{"F4", "Alt+Down"} << "15/12/2026" << 2;
    // clang-format on
}

void TestInputFields::calendarKeys()
{
    QFETCH(QDate, start);
    QFETCH(QDate, minimum);
    QFETCH(QDate, maximum);
    QFETCH(bool, button);
    QFETCH(bool, emptyAllowed);
    QFETCH(QStringList, keys);
    QFETCH(QString, shown);
    QFETCH(int, reported);
    QWidget window;
    auto *field = new ui::DateField(&window);
    field->setCalendarButtonVisible(button);
    field->setDateRange(minimum, maximum);
    field->setEmptyAllowed(emptyAllowed);
    field->setDate(start);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QSignalSpy reports(field, &ui::InputField::keyDown);
    for (const QString &key : std::as_const(keys))
        press(key);
    QCOMPARE(field->text(), shown);
    // There is no waiting here: the last key must already have closed the calendar, after which
    // calendar() returns null.
    QVERIFY(!field->calendar());
    QCOMPARE(reports.count(), reported);
    QTRY_VERIFY(field->hasFocus()); // the focus is back in the field
}

void TestInputFields::calendarPicksWithTheMouse()
{
    QWidget window;
    auto *field = new ui::DateField(&window);
    // A narrow field is used on purpose, because the button must still end inside its right edge.
    field->resize(90, 24);
    field->setDate(kDay);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(!field->findChild<QToolButton *>(QStringLiteral("calendarButton"))); // shown only where asked
    field->setCalendarButtonVisible(true);
    auto *button = field->findChild<QToolButton *>(QStringLiteral("calendarButton"));
    QVERIFY(button->isVisible());
    QVERIFY(button->geometry().right() < field->width());

    // A read-only field opens nothing.
    field->setReadOnly(true);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!field->calendar());
    field->setReadOnly(false);

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(field->calendar());
    // The days are shown by an item view inside the calendar, which is looked up by its base class
    // because its own class is internal to Qt.
    auto *days = field->calendar()->findChild<QAbstractItemView *>();
    QModelIndex twentieth;
    // The grid also shows days of the neighbouring months, but those are the last or first few of
    // their month, so the text 20 belongs to the month shown. The 20th cannot stand in the first
    // week, so the search may start below the top rows.
    for (int row = 2; row < days->model()->rowCount() && !twentieth.isValid(); ++row)
        for (int column = 0; column < days->model()->columnCount(); ++column)
            if (days->model()->index(row, column).data().toString() == u"20")
                twentieth = days->model()->index(row, column);
    QVERIFY(twentieth.isValid());
    // Watching starts after the calendar is open, so the count covers the pick alone.
    QSignalSpy changes(field, &ui::InputField::changed);
    // An item view takes mouse events on its viewport, and visualRect() is given in the viewport's
    // coordinates, so the click must go there and not to the view.
    QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier, days->visualRect(twentieth).center());
    QCOMPARE(field->date(), QDate(2026, 12, 20));
    QCOMPARE(changes.count(), 1);
    QVERIFY(!field->calendar());
}

// A day taken from the calendar is the operator's edit: an accepted field loses its flag and
// the check judges the new day when the focus leaves; a refusal keeps it from the record.
void TestInputFields::pickedDayGoesThroughTheCheck()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *maturity = new ui::DateField(&window);
    auto *next = new ui::TextField(&window);
    layout->addWidget(maturity);
    layout->addWidget(next);
    maturity->setCalendarButtonVisible(true);
    ui::FocusGuard guard(&window);
    QDate record = kDay; // what the window keeps once the check has accepted the field
    const QDate serverDate(2026, 12, 10);
    // Days up to 10/12/2026 are refused and leave the record untouched. The check is also what
    // sets the accepted flag again, after an edit has cleared it.
    maturity->setCheck([&] {
        if (maturity->date() <= serverDate)
            return false;
        record = maturity->date();
        maturity->setAccepted(true);
        return true;
    });
    maturity->setDate(kDay);
    // The field starts out as already accepted, so a pick that failed to clear the flag would show
    // below.
    maturity->setAccepted(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    maturity->setFocus();

    press(QStringLiteral("F4"));
    // Up moves one week, so twice takes 15/12 to 01/12, which is before the server date and will
    // be refused.
    for (int week = 0; week < 2; ++week)
        press(QStringLiteral("Up")); // back two weeks: 01/12/2026
    press(QStringLiteral("Enter"));
    QCOMPARE(maturity->text(), QStringLiteral("01/12/2026"));
    QVERIFY(!maturity->isAccepted());
    // The focus may return from the calendar a moment later, and Tab tests leaving the field only
    // once the field has it.
    QTRY_VERIFY(maturity->hasFocus());
    QTest::keyClick(maturity, Qt::Key_Tab);
    QVERIFY(maturity->hasFocus()); // refused: the focus stays
    QCOMPARE(record, kDay);

    // The refused day is still in the field, so the calendar opens on 01/12/2026 and Page Down
    // leads to 01/01/2027, which the check accepts and records.
    press(QStringLiteral("F4"));
    press(QStringLiteral("PgDown"));
    press(QStringLiteral("Enter"));
    QTRY_VERIFY(maturity->hasFocus());
    QTest::keyClick(maturity, Qt::Key_Tab);
    QVERIFY(next->hasFocus());
    QCOMPARE(record, QDate(2027, 1, 1));
}

// The generated main() creates the QApplication before any slot runs, which the widgets and the
// palette lookups need. The moc output is included below because the class with Q_OBJECT is
// defined in a .cpp and not in a header.
QTEST_MAIN(TestInputFields)
#include "tst_inputfields.moc"
