// The secondary-market order window as the operator meets it: primed by the opener's caller
// code, laid out by mode, re-laid by its switches, cleared and driven by its keys.

#include "tests/orders/shared/orderdesk.h"

#include "platform/base/messagebox.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "windowbase/childwindows.h"

#include <QCalendarWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace vaduru;
using namespace testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The order of the names matters: the helpers below walk a list from front to back, so an expected
// string must name its controls in this sequence. Adding a name means extending the rows in which
// that control is disabled.
const QStringList kLockable = {"VALORX", "PLAORD",   "PRECIO",   "VALNOM",   "FECVEN", "CODCLI", "CODSEC",
                               "CTACLI", "CTACOD",   "CTATCU",   "COMCCB",   "CTACLC", "CTACOC", "CTATCC",
                               "REMATE", "BANDER_0", "BANDER_1", "BANDER_2", "NUMREF", "CODCCP"};
// This list also fixes the order of the expected text. It mixes fields, a button, option buttons
// and labels, because a layout is told apart by its captions as much as by its inputs.
const QStringList kShowable = {"REMATE",   "CODCCP",   "NUMTIT",     "cmdDetalle",     "NUMREF",
                               "BANDER_0", "BANDER_1", "BANDER_2",   "CODCLC",         "LblVinetacv",
                               "OptCVC_0", "VALTRA",   "LBLVinetaC", "LblEtiqueta_10", "LblEtiqueta_16"};

// The controls of the list that the program has disabled (or shown), blank-separated.
QString namesWhere(const FrmOBRIX110200 *window, const QStringList &names, bool (*test)(const QWidget *))
{
    // The found names are joined into one string, so a single comparison covers the whole set and
    // a failure prints expected and actual side by side. An empty result is an empty string, which
    // the rows write as "".
    QStringList found;
    for (const QString &name : names) {
        // A name with no control behind it is skipped without a failure, so a renamed control
        // looks here like one that is enabled or hidden. The shown and locked strings notice it
        // only in rows that expect the name.
        const auto *control = window->findChild<QWidget *>(name);
        if (control && test(control))
            found << name;
    }
    return found.join(u' ');
}

QString locked(const FrmOBRIX110200 *window)
{
    // isEnabled() is also false when a parent is disabled, so a control inside a disabled
    // container counts as locked.
    return namesWhere(window, kLockable, [](const QWidget *control) { return !control->isEnabled(); });
}

QString shownControls(const FrmOBRIX110200 *window)
{
    // isHidden() rather than isVisible(): a control in a window that has not been shown yet is not
    // visible, but it is hidden only if that was asked for. This lets the layout be read without
    // showing the window.
    return namesWhere(window, kShowable, [](const QWidget *control) { return !control->isHidden(); });
}

QString validity(const FrmOBRIX110200 *window)
{
    // The width in twips, as near as pixels come to it.
    const int width = window->FECVEN->width();
    // Comparing in pixels avoids the rounding loss of converting back to twips. Any other width
    // comes out as a negative pixel count, so a failing row prints for example "fixed -80" and
    // tells the real width.
    const int twips = width == ui::twipsToPixels(1175) ? 1175 : width == ui::twipsToPixels(925) ? 925 : -width;
    return (window->FECVEN->isCalendarButtonVisible() ? QStringLiteral("editable ") : QStringLiteral("fixed ")) +
           QString::number(twips);
}

} // namespace

// Qt Test calls each private slot as a test. A slot ending in _data runs first and fills the table
// for the slot of the same name, which then runs once per row, so the two names must change
// together. Each test builds its own OrderDesk before it touches the order globals.
class TestSecondaryOrderWindow : public QObject {
    Q_OBJECT

private slots:
    void primingByCallerCode_data();
    void primingByCallerCode();
    void cashAmountIsExact_data();
    void cashAmountIsExact();
    void switchesMoveBetweenTheFiveLayouts_data();
    void switchesMoveBetweenTheFiveLayouts();
    void conditionBoxes();
    void validityCalendarInSpanish();
    void aChangeByCodeRunsItsRuleOnce();
    void clearByMode_data();
    void clearByMode();
    void keysActOnce();
    void firstActivationKeepsOrClosesOnARefusal_data();
    void firstActivationKeepsOrClosesOnARefusal();
    void closeFromOutsideWaitsForTheBoxAndSendsNothing();
};

// ---- priming -----------------------------------------------------------------------------------

void TestSecondaryOrderWindow::primingByCallerCode_data()
{
    // clang-format off
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("accion");
    // Four blank-separated parts are required, and flag words may follow them. An empty text
    // leaves the offer as the desk set it up.
    QTest::addColumn<QString>("offer"); // the offer's market, modality, side, individual title
    // L is a local operator and R a remote one. The difference shows in the account fields: the
    // same new board order gives CTACLI=01 with an empty CTACOD for L, but 0199, 42 and 03 for R.
    QTest::addColumn<QString>("operatorType");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("caption");
    // Blank-separated name=value pairs. A pair with nothing after the equals sign demands an empty
    // field, so "CTACOD=" is a check of its own and not a gap.
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("locked");
    QTest::addColumn<QString>("shown");
    const QString entryFour = QStringLiteral("PLAORD PRECIO VALNOM FECVEN");
    QTest::newRow("board new order, local")
        << "1010002"
        << "I"
        << ""
        << "L"
        << "O"
        << "KAV - MSecundario - Ingreso Venta Normal"
        << "CODMER=s MODNEG=N TIPORD=V PLAORD=2 FECVEN=09/03/2026 CTACLI=01 CTACOD= CTACLC=01 CTACOC= OP_ESP=0 "
           "OP_INT=0 T_INDV=0 NO_MUL=0 TASVIG=0 CODMIE=OPER1 CODCCM=01 CODACB=A01"
        << "PLAORD PRECIO VALNOM FECVEN BANDER_0 BANDER_1"
        << "REMATE BANDER_0 BANDER_2 OptCVC_0";
    // Same input as the row above except for the module, and the same locks and visible controls:
    // the module must not alter this layout.
    QTest::newRow("board new order, administrator module")
        << "1010002" << "I" << "" << "L" << "M" << "KAV - MSecundario - Ingreso Venta Normal"
        << "CODMER=s MODNEG=N TIPORD=V PLAORD=2 CTACLI=01 CTACLC=01" << "PLAORD PRECIO VALNOM FECVEN BANDER_0 BANDER_1"
        << "REMATE BANDER_0 BANDER_2 OptCVC_0";
    // For the remote operator six account fields join the locked list, three in each block, since
    // both blocks are filled with the same account.
    QTest::newRow("board new order, remote: both blocks the house account, locked")
        << "1010002" << "I" << "" << "R" << "O" << "KAV - MSecundario - Ingreso Venta Normal"
        << "CTACLI=0199 CTACOD=42 CTATCU=03 CTACLC=0199 CTACOC=42 CTATCC=03"
        << "PLAORD PRECIO VALNOM FECVEN CTACLI CTACOD CTATCU CTACLC CTACOC CTATCC BANDER_0 BANDER_1"
        << "REMATE BANDER_0 BANDER_2 OptCVC_0";
    // With code 1010003 the window takes over the side held in the offer: C gives TIPORD=C here,
    // and V gives a Venta caption in the shares row below. Codes 1010004 and 2700002 turn it round
    // instead, V becoming C.
    QTest::newRow("board buy of a normal sell offer")
        << "1010003"
        << "C"
        << "s N C 0"
        << "L"
        << "O"
        << "KAV - MSecundario - Ingreso Compra Normal"
        << "CODMER=s MODNEG=N TIPORD=C VALORX=BE2031A PLAORD=2 PRECIO=98.5 VALNOM=300000 FECVEN=09/03/2026 "
           "CTACLI=01 CTACOD= CODCLI= PLAORD2= PRECIO2= LblVinetacv=Compra"
        << "VALORX FECVEN"
        << "BANDER_0 LblVinetacv";
    // The fourth part of the offer, 1, marks the individual title. It brings in the maturity,
    // period and rate and fills the second set of term, price and amount, which the previous row
    // expects empty.
    QTest::newRow("board buy of an individual title, remote: first block only")
        << "1010003"
        << "C"
        << "s N C 1"
        << "R"
        << "O"
        << "KAV - MSecundario - Ingreso Compra Normal"
        << "F_VENT=01/06/2030 PERIOD=6 TASVIG=5.5 PLAORD2=2 PRECIO2=98.5 VALNOM2=300000 TN_IND=1 NUMTIT= "
           "CTACLI=0199 CTACOD=42 CTATCU=03 CTACLC="
        << "VALORX FECVEN CTACLI CTACOD CTATCU"
        << "BANDER_0 LblVinetacv";
    // Market 2 switches the labels to price and number of shares and shows the cash amount: 98.5
    // times 300000 is 29,550,000.00.
    QTest::newRow("board sale to a buy offer of shares")
        << "1010003" << "C" << "2 N V 0" << "L" << "O" << "KAV - MSecundario - Ingreso Venta Normal"
        << "LblEtiqueta_3=Precio$ LblEtiqueta_4=No.Acciones VALTRA=29,550,000.00 LblVinetacv=Venta" << "VALORX FECVEN"
        << "BANDER_0 BANDER_2 LblVinetacv VALTRA";
    // The operator is remote, yet the account stays 01 with CTACOD empty: the auction buy does not
    // take the remote account that the 1010003 rows use. The word "special" ends up in OP_ESP and
    // checks BANDER_0.
    QTest::newRow("board buy of an auction offer")
        << "1010004" << "C" << "s R V 0 special" << "R" << "O" << "KAV - MSecundario - Ingreso Compra Remate"
        << "TIPORD=C MODNEG=R REMATE=1 BANDER_0=1 OP_ESP=1 NUMORD=1008 FECORD=09/03/2026 CTACLI=01 CTACOD="
        << "VALORX PLAORD PRECIO VALNOM FECVEN REMATE BANDER_0" << "REMATE BANDER_0 LblVinetacv LblEtiqueta_16";
    // In a modification the client, account, commission and validity belong to the order itself,
    // so FECVEN is 10/03/2026 and not the 09/03/2026 of a new one. PRECIO is missing from the
    // locked list, as in the other modification rows: it is the field left open.
    QTest::newRow("modification of a normal sale, remote: the order's account")
        << "1201001"
        << "M"
        << "s N V 0 allornothing international"
        << "R"
        << "O"
        << "KAV - MSecundario - Modificación Venta Normal"
        << "BANDER_0=1 TN_ORD=1 BANDER_2=1 OP_INT=1 NUMREF=555 NUMORD=1008 CODCLI=010001 CODSEC=02 CTACLI=01 "
           "CTACOD=7 CTATCU=02 COMCCB=0.25 FECVEN=10/03/2026 CODMIE=OPER2 CODACB=A02 PRECIO2=98.5"
        << "VALORX PLAORD VALNOM FECVEN CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB BANDER_0 BANDER_2 NUMREF"
        << "NUMREF BANDER_0 BANDER_2 LblVinetacv";
    // Without flag words the boxes and their fields must read 0, not empty. The buy also hides
    // BANDER_2, which the sale above shows.
    QTest::newRow("modification of a normal buy")
        << "1201001" << "M" << "s N C 0" << "L" << "O" << "KAV - MSecundario - Modificación Compra Normal"
        << "BANDER_0=0 TN_ORD=0 BANDER_2=0 LblVinetacv=Compra"
        << "VALORX PLAORD VALNOM FECVEN CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB BANDER_0" << "BANDER_0 LblVinetacv";
    // The same BANDER_0 that stood for all-or-nothing in the normal row goes with OP_ESP in an
    // auction, so TN_ORD is not among the fields checked here.
    QTest::newRow("modification of an auction sale")
        << "1201001"
        << "M"
        << "s R V 0"
        << "L"
        << "O"
        << "KAV - MSecundario - Modificación Venta Remate"
        << "REMATE=1 CODCCP=02 OP_ESP=0 OP_INT=0 MODNEG=R"
        << "VALORX PLAORD VALNOM FECVEN CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB REMATE BANDER_0 BANDER_2 "
           "CODCCP"
        << "REMATE CODCCP BANDER_0 BANDER_2 LblVinetacv LblEtiqueta_10 LblEtiqueta_16";
    // The modality is a lower-case n, and the comparison is case-sensitive: it matches neither the
    // normal nor the auction layout. The caption stops after its first part, the flag fields stay
    // empty rather than 0, and none of the listed controls is shown, but the usual modification
    // locks still apply.
    QTest::newRow("modification of a remainder: no flags, first caption")
        << "1201001" << "M" << "s n V 0" << "L" << "O" << "KAV - MSecundario -"
        << "MODNEG=n NUMORD=1008 OP_ESP= OP_INT= TN_ORD="
        << "VALORX PLAORD VALNOM FECVEN CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB" << "";
    // Agreed prices use term 4, where normal orders have 2. The remote operator gets the plain 01
    // account here too.
    QTest::newRow("agreed price, new sale")
        << "2700001" << "I" << "" << "R" << "O" << "KAV - MSecundario - Ingreso Venta Precios Convenidos"
        << "CODMER=s MODNEG=P TIPORD=V PLAORD=4 CTACLI=01 CTACOD= LblVinetacv=Venta" << entryFour
        << "CODCCP BANDER_0 BANDER_2 LblVinetacv LblEtiqueta_10 LblEtiqueta_16";
    // The offer is a sale, so the matching order is a buy: V in the offer, TIPORD=C in the window.
    QTest::newRow("agreed price, match a sale of shares")
        << "2700002" << "C" << "2 P V 0" << "L" << "O" << "KAV - MSecundario - Ingreso Compra Precios Convenidos"
        << "CODMER=2 MODNEG=P TIPORD=C CODCCP=02 NUMORD=1008 VALTRA=29,550,000.00 OP_ESP=0"
        << "VALORX PLAORD PRECIO VALNOM FECVEN BANDER_0" << "BANDER_0 LblVinetacv VALTRA LblEtiqueta_16";
    // The flag for an individual title is what brings NUMTIT and cmdDetalle into view; no other
    // row shows them.
    QTest::newRow("agreed price, modify a sale of an individual title")
        << "2700003"
        << "M"
        << "s P V 1"
        << "L"
        << "O"
        << "KAV - MSecundario - Modificación Venta Precios Convenidos"
        << "MODNEG=P TIPORD=V NUMTIT=T77 F_VENT=01/06/2030 TASVIG=5.5 CODCCP=02 CODMIE=OPER2 PRECIO2=98.5 "
           "FECVEN=10/03/2026"
        << "VALORX PLAORD VALNOM FECVEN CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB BANDER_0 BANDER_2 CODCCP"
        << "CODCCP NUMTIT cmdDetalle BANDER_0 BANDER_2 LblVinetacv LblEtiqueta_10 LblEtiqueta_16";
    // The side of a cross is an asterisk, and its term is 5 when it comes from the menu. Both
    // blocks start on account 01, even for a remote operator.
    QTest::newRow("menu cross")
        << "Menu2" << "I" << "" << "R" << "O" << "KAV - MSecundario - Ingreso Operación Cruzada Cruce"
        << "CODMER=s MODNEG=C TIPORD=* PLAORD=5 CTACLI=01 CTACLC=01 CTACOD= LblVinetacv=Cruzada" << entryFour
        << "BANDER_0 BANDER_2 CODCLC LblVinetacv LBLVinetaC LblEtiqueta_16";
    // A code the window does not know primes nothing and locks nothing: the fields stay empty and
    // the caption keeps only its first part.
    QTest::newRow("unknown caller code")
        << "1234567" << "I" << "" << "L" << "O" << "KAV - MSecundario -"
        << "CODMER= MODNEG= TIPORD= PLAORD= FECVEN= CTACLI=" << "" << "OptCVC_0";
    // clang-format on
}

// Sets the globals that the opener's caller would have left, opens the window, then compares
// caption, field values, locks and visibility in that order. The first mismatch ends the row.
void TestSecondaryOrderWindow::primingByCallerCode()
{
    QFETCH(QString, code);
    QFETCH(QString, accion);
    QFETCH(QString, offer);
    QFETCH(QString, operatorType);
    QFETCH(QString, module);
    QFETCH(QString, caption);
    QFETCH(QString, fields);
    QFETCH(QString, locked);
    QFETCH(QString, shown);
    // The desk comes first and the row's globals after it; both must be in place before
    // desk.open() hands back the primed window.
    OrderDesk desk;
    gTipoOperador = operatorType;
    gModulo = module;
    const QStringList parts = offer.split(u' ', Qt::SkipEmptyParts);
    // The first four parts are read by position, so a shorter text is ignored as a whole instead
    // of being half applied.
    if (parts.size() >= 4) {
        OfertaSeleccionada.codmer = parts[0];
        OfertaSeleccionada.modneg = parts[1];
        OfertaSeleccionada.tipord = parts[2];
        OfertaSeleccionada.t_indv = qint16(parts[3].toInt());
        // The flags are looked up as whole words anywhere in the list, so their order is free and
        // a missing word gives 0.
        OfertaSeleccionada.op_esp = parts.contains(u"special"_s) ? 1 : 0;
        OfertaSeleccionada.tn_ord = parts.contains(u"allornothing"_s) ? 1 : 0;
        OfertaSeleccionada.op_int = parts.contains(u"international"_s) ? 1 : 0;
        // A fixed reference, set for every full offer. It is visible only in the international
        // row, as NUMREF=555.
        OfertaSeleccionada.numref = QStringLiteral("555");
    }
    // A QPointer turns null when the window is destroyed, so the tests can watch a window close
    // without holding a dangling pointer.
    QPointer<FrmOBRIX110200> window = desk.open(code.toLatin1().constData(), accion.toLatin1().constData());
    QCOMPARE(window->windowTitle(), caption);
    // Captions with blanks are written without them in the table.
    QString expected = fields;
    // Values are split at blanks, so a caption holding one would break in two. "Precio$" becomes
    // "Precio", a no-break space and "$", which survives the split, and the loop turns that space
    // back into a plain blank before comparing.
    expected.replace(u"Precio$"_s, u"Precio\u00A0$"_s).replace(u"No.Acciones"_s, u"No.\u00A0Acciones"_s);
    // Mismatches are gathered instead of failing at the first, so one run lists each wrong field
    // as name=actual (expected).
    QStringList wrong;
    for (const QString &pair : expected.split(u' ', Qt::SkipEmptyParts)) {
        // Only the first equals sign separates name and value, so a later one would remain part of
        // the value.
        const QString name = pair.left(pair.indexOf(u'='));
        QString value = pair.mid(pair.indexOf(u'=') + 1).replace(u'\u00A0', u' ');
        if (valueOf(window, name) != value)
            wrong << name + u"="_s + valueOf(window, name) + u" ("_s + value + u")"_s;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", ")));
    // The leading colons reach the helper function; the plain name is the text fetched from the
    // row, which hides it in this scope.
    QCOMPARE(::locked(window), locked);
    QCOMPARE(shownControls(window), shown);
    delete window;
}

void TestSecondaryOrderWindow::cashAmountIsExact_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("shares");
    QTest::addColumn<QString>("shown");
    // In binary 2.45 is stored slightly high, at about 2.45 + 1.8e-16. Times 1e14 the error is
    // near 0.018, and since doubles of this size lie 0.03125 apart the product lands on the next
    // one up, which would print as .03.
    QTest::newRow("a hundred million million shares at 2.45") << 2.45 << 1e14 << "245,000,000,000,000.00";
    // 1.005 is stored just below its decimal value, so rounding the double to two places gives
    // 1.00. Only decimal arithmetic that rounds halves up gives 1.01.
    QTest::newRow("half a cent") << 1.005 << 1.0 << "1.01";
}

// The sale of shares to a chosen buy offer shows price times shares as a clerk would write it,
// not a binary floating point's neighbour of it.
void TestSecondaryOrderWindow::cashAmountIsExact()
{
    QFETCH(double, price);
    QFETCH(double, shares);
    QFETCH(QString, shown);
    OrderDesk desk;
    // Market 2 with side V under code 1010003 is the case that shows VALTRA. Price and shares go
    // into the offer before the window opens, because the amount is worked out while it is primed.
    OfertaSeleccionada.codmer = QStringLiteral("2");
    OfertaSeleccionada.modneg = QStringLiteral("N");
    OfertaSeleccionada.tipord = QStringLiteral("V");
    OfertaSeleccionada.precio = price;
    OfertaSeleccionada.valnom = shares;
    QPointer<FrmOBRIX110200> window = desk.open("1010003", "C");
    QCOMPARE(window->VALTRA->text(), shown);
    delete window;
}

// ---- switches ----------------------------------------------------------------------------------

namespace {

// V, X, C select "Venta", "Cruzada", "Compra"; R+ and R- check and clear "Remate".
void operate(FrmOBRIX110200 *window, const QString &step)
{
    // The options are clicked like an operator would, while the auction box is set by value. A
    // click on a disabled or already selected option changes nothing, and an unknown step is
    // ignored.
    if (step == QLatin1String("V"))
        window->OptCVC[0]->click();
    else if (step == QLatin1String("X"))
        window->OptCVC[1]->click();
    else if (step == QLatin1String("C"))
        window->OptCVC[2]->click();
    else if (step == QLatin1String("R+") || step == QLatin1String("R-"))
        window->REMATE->setValue(step == QLatin1String("R+") ? 1 : 0);
}

// A client accepted by its rule, with its sector and account.
void acceptClient(FrmOBRIX110200 *window, ui::TextField *code, ui::TextField *sector, ui::TextField *account,
                  const char *client)
{
    // Fills the fields and sets the accepted mark directly, so no client lookup has to succeed.
    // The code field is enabled as well, since the layout may have it locked. The account 0101
    // differs from the house value 01, which lets a test see whether it was reset.
    code->setText(QString::fromLatin1(client));
    code->setAccepted(true);
    code->setEnabled(true);
    sector->setText(QStringLiteral("02"));
    account->setText(QStringLiteral("0101"));
    Q_UNUSED(window);
}

QString clients(const FrmOBRIX110200 *window)
{
    // An empty field reads "-" and an accepted one gets a star. "A* -" is thus client A accepted
    // in the first block and nothing in the second.
    const auto one = [](const ui::TextField *field) {
        const QString text = field->text().isEmpty() ? QStringLiteral("-") : field->text();
        return text + (field->isAccepted() ? QStringLiteral("*") : QString());
    };
    return one(window->CODCLI) + u' ' + one(window->CODCLC);
}

} // namespace

void TestSecondaryOrderWindow::switchesMoveBetweenTheFiveLayouts_data()
{
    // clang-format off
    QTest::addColumn<QString>("path");    // from a new normal sale to the starting layout
    // Exactly one step is under test; the path only leads up to it, so a row fails on its own
    // transition as long as the rows for the path's steps hold.
    QTest::addColumn<QString>("step");    // the switch
    // For example "* R 3" is a cross in the auction modality with term 3. The normal layouts have
    // term 2.
    QTest::addColumn<QString>("state");   // TIPORD MODNEG PLAORD
    QTest::addColumn<QString>("caption"); // after "KAV - MSecundario - Ingreso "
    QTest::addColumn<QString>("shown");
    // Before the step the first block holds A, and the second holds B only if the starting layout
    // is a cross.
    QTest::addColumn<QString>("clients"); // CODCLI CODCLC, * marked
    QTest::addColumn<QString>("validity");
    // The expected controls per layout, written in the order of kShowable. OptCVC_0 is in all five
    // because the side options stay available throughout a new entry.
    const QString sale = QStringLiteral("REMATE BANDER_0 BANDER_2 OptCVC_0");
    const QString cross = QStringLiteral("REMATE BANDER_0 BANDER_1 BANDER_2 CODCLC OptCVC_0 LBLVinetaC");
    const QString buy = QStringLiteral("BANDER_0 OptCVC_0");
    const QString saleAuction = QStringLiteral("REMATE CODCCP BANDER_0 BANDER_2 OptCVC_0 LblEtiqueta_10 "
                                               "LblEtiqueta_16");
    // Unlike the normal cross, the auction cross drops BANDER_1, and unlike the auction sale it
    // has no CODCCP.
    const QString crossAuction = QStringLiteral("REMATE BANDER_0 BANDER_2 CODCLC OptCVC_0 LBLVinetaC LblEtiqueta_16");
    QTest::newRow("sale > cross") << "" << "X" << "* N 2" << "Operación Cruzada Normal" << cross << "A* -" << "fixed 925";
    // The client does not follow from sale to buy: a seller is not a buyer, so A is dropped and
    // not moved.
    QTest::newRow("sale > buy") << "" << "C" << "C N 2" << "Compra Normal" << buy << "- -" << "editable 1175";
    QTest::newRow("sale > sale auction") << "" << "R+" << "V R 3" << "Venta Remate" << saleAuction << "A* -" << "fixed 925";
    QTest::newRow("cross > sale") << "X" << "V" << "V N 2" << "Venta Normal" << sale << "A* -" << "editable 1175";
    // The cross holds seller A and buyer B. Turned into a buy, it keeps the buyer, who moves to
    // the first block: "B* -". Turned into a sale, it keeps A.
    QTest::newRow("cross > buy") << "X" << "C" << "C N 2" << "Compra Normal" << buy << "B* -" << "editable 1175";
    QTest::newRow("cross > cross auction") << "X" << "R+" << "* R 3" << "Operación Cruzada Remate" << crossAuction << "A* B*" << "fixed 925";
    QTest::newRow("buy > sale") << "C" << "V" << "V N 2" << "Venta Normal" << sale << "- -" << "editable 1175";
    // The reverse move: the buy's only client, A, becomes the buyer of the cross and goes to the
    // second block, leaving the seller empty.
    QTest::newRow("buy > cross") << "C" << "X" << "* N 2" << "Operación Cruzada Normal" << cross << "- A*" << "fixed 925";
    QTest::newRow("sale auction > sale") << "R+" << "R-" << "V N 2" << "Venta Normal" << sale << "A* -" << "editable 1175";
    QTest::newRow("sale auction > cross auction") << "R+" << "X" << "* R 3" << "Operación Cruzada Remate" << crossAuction << "A* -" << "fixed 925";
    QTest::newRow("cross auction > cross") << "X R+" << "R-" << "* N 2" << "Operación Cruzada Normal" << cross << "A* B*" << "fixed 925";
    QTest::newRow("cross auction > sale auction") << "X R+" << "V" << "V R 3" << "Venta Remate" << saleAuction << "A* -" << "fixed 925";
    // A buy cannot enter the auction modality: the box does nothing there.
    QTest::newRow("buy > auction box") << "C" << "R+" << "C N 2" << "Compra Normal" << buy << "A* -" << "editable 1175";
    // clang-format on
}

// Walks from a new normal sale to the starting layout, plants accepted clients, makes one switch
// and reads the whole state back.
void TestSecondaryOrderWindow::switchesMoveBetweenTheFiveLayouts()
{
    QFETCH(QString, path);
    QFETCH(QString, step);
    QFETCH(QString, state);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(QString, clients);
    QFETCH(QString, validity);
    OrderDesk desk;
    // Every row starts from this one entry, the new normal sale, so an empty path means that the
    // sale itself is the starting layout.
    QPointer<FrmOBRIX110200> window = desk.open("1010002", "I");
    for (const QString &before : path.split(u' ', Qt::SkipEmptyParts))
        operate(window, before);
    // The clients of the starting layout, accepted by their rules.
    acceptClient(window, window->CODCLI, window->CODSEC, window->CTACLI, "A");
    // The side is read from the window after the path has run. Planting a buyer outside a cross
    // would put a client where the layout has none, and "A* -" could no longer show that nothing
    // leaked across.
    if (window->TIPORD->text() == QLatin1String("*"))
        acceptClient(window, window->CODCLC, window->CODSE1, window->CTACLC, "B");
    operate(window, step);
    // The three values are joined so that one comparison shows the complete order type, for
    // example "V R 3".
    QCOMPARE(window->TIPORD->text() + u' ' + window->MODNEG->text() + u' ' + valueOf(window, u"PLAORD"_s), state);
    QCOMPARE(window->windowTitle(), u"KAV - MSecundario - Ingreso "_s + caption);
    QCOMPARE(shownControls(window), shown);
    QCOMPARE(::clients(window), clients);
    QCOMPARE(::validity(window), validity);
    // A local operator's account client parts fall back to the house when their client goes.
    if (window->CODCLI->text().isEmpty())
        QCOMPARE(window->CTACLI->text(), QStringLiteral("01"));
    delete window;
}

void TestSecondaryOrderWindow::conditionBoxes()
{
    OrderDesk desk;
    QPointer<FrmOBRIX110200> window = desk.open("1010002", "I");
    // A cross's two all-or-nothing boxes lock each other.
    operate(window, u"X"_s);
    // BANDER_0 and BANDER_1 start locked in a new order, and click() has no effect on a disabled
    // box, so both are opened by hand first.
    window->BANDER[0]->setEnabled(true);
    window->BANDER[1]->setEnabled(true);
    window->BANDER[0]->click();
    QCOMPARE(valueOf(window, u"TN_ORD"_s), u"1"_s);
    QVERIFY(!window->BANDER[1]->isEnabled());
    window->BANDER[0]->click();
    QVERIFY(window->BANDER[1]->isEnabled());
    // The buy side's box checked, the cross becomes a buy: the order's own all-or-nothing.
    window->BANDER[1]->click();
    operate(window, u"C"_s);
    // Two boxes in one number: 10 means the first is checked and the second clear. The check mark
    // has to move from the buyer's box to the order's own, and the next line wants the same of the
    // fields behind them.
    QCOMPARE(window->BANDER[0]->value() * 10 + window->BANDER[1]->value(), 10);
    QCOMPARE(valueOf(window, u"TN_ORD"_s) + valueOf(window, u"TN_ORC"_s), u"10"_s);
    // The international operation is a sale's or a cross's: on a buy it is undone at once.
    window->BANDER[2]->setValue(1);
    // No events are processed between setting and reading, so the undoing has to happen within
    // setValue itself.
    QCOMPARE(window->BANDER[2]->value(), 0);
    QCOMPARE(valueOf(window, u"OP_INT"_s), u"0"_s);
    operate(window, u"V"_s);
    window->BANDER[2]->setValue(1);
    QVERIFY(!window->NUMREF->isHidden());
    // A number is entered so that the later check for an empty NUMREF shows it was cleared, not
    // just hidden.
    window->NUMREF->setValue(77);
    window->BANDER[2]->setValue(0);
    QVERIFY(window->NUMREF->isHidden());
    // The bar keeps the two values apart: "|0" is an empty reference followed by a flag of 0.
    QCOMPARE(valueOf(window, u"NUMREF"_s) + u'|' + valueOf(window, u"OP_INT"_s), u"|0"_s);
    // In the auction modality the first box is the special operation, and then it stays.
    operate(window, u"R+"_s);
    window->BANDER[0]->click();
    QCOMPARE(valueOf(window, u"OP_ESP"_s), u"1"_s);
    QVERIFY(!window->BANDER[0]->isEnabled());
    // The second box has no meaning in an auction and must fall back to 0 at once.
    window->BANDER[1]->setValue(1);
    QCOMPARE(window->BANDER[1]->value(), 0);
    // Leaving the auction clears it, resetting the special operation.
    operate(window, u"R-"_s);
    QCOMPARE(valueOf(window, u"OP_ESP"_s) + valueOf(window, u"BANDER_0"_s), u"00"_s);
    delete window;
}

void TestSecondaryOrderWindow::validityCalendarInSpanish()
{
    OrderDesk desk;
    QPointer<FrmOBRIX110200> window = desk.open("1010002", "I", true);
    QVERIFY(window->FECVEN->isCalendarButtonVisible()); // a new sale's editable presentation
    // A new order starts with this field locked, so it is enabled by hand before the calendar is
    // opened.
    window->FECVEN->setEnabled(true);
    window->FECVEN->openCalendar();
    // Guards the two lines after it, which use the calendar through the same pointer.
    QVERIFY(window->FECVEN->calendar());
    QCOMPARE(window->FECVEN->calendar()->locale().language(), QLocale::Spanish);
    // The calendar must open on the date the field was primed with, 09/03/2026, not on the day the
    // test runs.
    QCOMPARE(window->FECVEN->calendar()->selectedDate(), QDate(2026, 3, 9));
    delete window;
}

void TestSecondaryOrderWindow::aChangeByCodeRunsItsRuleOnce()
{
    OrderDesk desk;
    QPointer<FrmOBRIX110200> window = desk.open("1010002", "I");
    // The spy counts the signals sent. A change made by code has to send one just as a click does,
    // since the layout rules hang on it.
    QSignalSpy auctionRuns(window->REMATE, &ui::CheckBox::changed);
    window->REMATE->setValue(1);
    window->REMATE->setValue(1); // already so: no rule
    QCOMPARE(auctionRuns.count(), 1);
    QCOMPARE(window->MODNEG->text(), u"R"_s);
    QSignalSpy crossRuns(window->OptCVC[1], &QRadioButton::toggled);
    // The second call finds the option already selected, so toggled is not sent again and the
    // count stays at 1.
    window->OptCVC[1]->setChecked(true);
    window->OptCVC[1]->setChecked(true);
    QCOMPARE(crossRuns.count(), 1);
    // The title carries both changes, the cross and the auction set before it, so the second
    // switch did not undo the first.
    QCOMPARE(window->windowTitle(), u"KAV - MSecundario - Ingreso Operación Cruzada Remate"_s);
    // A side option does nothing outside a new entry, the title included.
    delete window;
    QPointer<FrmOBRIX110200> modification = desk.open("1201001", "M");
    const QString title = modification->windowTitle();
    // The option does become selected here; what must not react is the order behind it, so title
    // and side are compared with their state before.
    modification->OptCVC[2]->setChecked(true);
    QCOMPARE(modification->windowTitle(), title);
    QCOMPARE(modification->TIPORD->text(), OfertaSeleccionada.tipord);
    delete modification;
}

// ---- clearing ----------------------------------------------------------------------------------

void TestSecondaryOrderWindow::clearByMode_data()
{
    // clang-format off
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("accion");
    // Three parts here: market, modality and side. Unlike the priming table there is no fourth
    // part and there are no flag words.
    QTest::addColumn<QString>("offer");
    QTest::addColumn<QString>("before"); // switches first
    // Written as the name=value pairs of the priming table: an empty value demands a cleared
    // field.
    QTest::addColumn<QString>("after");
    // Clearing a match on a normal offer turns it into a new entry, so C becomes I. An auction buy
    // or a modification keeps its mode, because the offer or order behind it still applies.
    QTest::addColumn<QString>("mode"); // AccionOrden afterwards
    QTest::addColumn<QString>("focus");
    QTest::addRow("sale against a chosen buy offer: a new sale")
        << "1010003" << "C" << "s N V" << ""
        << "VALORX= PLAORD=2 PRECIO= VALNOM= CODMER=s CODCLI= CTACLI=01 CTACOD= FECVEN=09/03/2026 OptCVC_0=1" << "I"
        << "VALORX";
    QTest::addRow("buy against a chosen sell offer: a new buy")
        << "1010003" << "C" << "s N C" << "" << "VALORX= PLAORD=2 CODCLI= OptCVC_2=1 TIPORD=C" << "I" << "VALORX";
    // The price typed by the test is 101.25 and the order's is 98.5, so PRECIO=98.5 proves that
    // the original was restored.
    QTest::addRow("modification: the price back, nothing else")
        << "1201001" << "M" << "s N V" << "" << "PRECIO=98.5 VALORX=BE2031A CODCLI=010001 NUMORD=1008" << "M"
        << "Text1";
    // Here the typed price of 101.25 stays and only the client goes, with its account back at 01.
    QTest::addRow("auction buy: the offer's terms stay")
        << "1010004" << "C" << "s R V" << "" << "VALORX=BE2031A PLAORD=2 PRECIO=101.25 CODCLI= CTACLI=01" << "C"
        << "Text1";
    QTest::addRow("new auction sale: the auction's term") << "1010002" << "I" << "" << "R+" << "VALORX= PLAORD=3 CODCCP= MODNEG=R" << "I" << "VALORX";
    QTest::addRow("agreed sale: no term") << "2700001" << "I" << "" << "" << "VALORX= PLAORD= CODCCP=" << "I" << "VALORX";
    // The menu cross keeps 0100BB and its sector while the seller is emptied; in the normal cross
    // below the same call empties both.
    QTest::addRow("menu cross: the buyer stays") << "Menu2" << "I" << "" << "" << "PLAORD= CODCLI= CODCLC=0100BB CODSE1=02" << "I" << "VALORX";
    QTest::addRow("normal cross: the buyer goes") << "1010002" << "I" << "" << "X" << "PLAORD=2 CODCLI= CODCLC= CTACLC=01 FECVEN=09/03/2026" << "I" << "VALORX";
    // clang-format on
}

// Fills the order with values that differ from the primed ones, clears it once and checks fields,
// mode, accepted mark and focus.
void TestSecondaryOrderWindow::clearByMode()
{
    QFETCH(QString, code);
    QFETCH(QString, accion);
    QFETCH(QString, offer);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, mode);
    QFETCH(QString, focus);
    OrderDesk desk;
    const QStringList parts = offer.split(u' ', Qt::SkipEmptyParts);
    // Needs exactly three parts; with an empty offer the desk's own remains.
    if (parts.size() == 3) {
        OfertaSeleccionada.codmer = parts[0];
        OfertaSeleccionada.modneg = parts[1];
        OfertaSeleccionada.tipord = parts[2];
    }
    QPointer<FrmOBRIX110200> window = desk.open(code.toLatin1().constData(), accion.toLatin1().constData(), true);
    // The focus checks at the end depend on this: QApplication::focusWidget() is null while no
    // window of the application is active.
    QVERIFY(QTest::qWaitForWindowActive(window));
    for (const QString &step : before.split(u' ', Qt::SkipEmptyParts))
        operate(window, step);
    OrderDesk::acceptIssue(window);
    window->PRECIO->setValue(101.25);
    // The client field is locked in a modification. Its client is left alone there, which is why
    // that row still expects 010001.
    if (window->CODCLI->isEnabled())
        acceptClient(window, window->CODCLI, window->CODSEC, window->CTACLI, "0100AA");
    // The second block is filled in every mode, also where it is hidden, so the rows for the
    // crosses can tell a kept buyer from a cleared one.
    acceptClient(window, window->CODCLC, window->CODSE1, window->CTACLC, "0100BB");
    window->LimpiarOrden();
    QStringList wrong = mismatches(window, after);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", ")));
    QCOMPARE(AccionOrden, mode);
    // A cleared client must lose its accepted mark as well, or the next order could pass with an
    // empty code. A modification keeps its client and so may keep the mark.
    QVERIFY(!window->CODCLI->isAccepted() || accion == QLatin1String("M"));
    // The sink passes the focus on: it ends on the first control that takes it.
    if (focus == QLatin1String("Text1"))
        QTRY_VERIFY(QApplication::focusWidget() != window->Text1);
    else
        QTRY_COMPARE(QApplication::focusWidget(), window->findChild<QWidget *>(focus));
    delete window;
}

// ---- keys --------------------------------------------------------------------------------------

void TestSecondaryOrderWindow::keysActOnce()
{
    // One window goes through moving, clearing and sending, so the later steps build on the
    // earlier ones; Esc is tried on a second window.
    OrderDesk desk;
    OfertaSeleccionada.codmer = QStringLiteral("s");
    OfertaSeleccionada.modneg = QStringLiteral("N");
    OfertaSeleccionada.tipord = QStringLiteral("C");
    QPointer<FrmOBRIX110200> window = desk.open("1010003", "C", true);
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->PLAORD->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window->PLAORD);
    // Each key is followed by a check that the focus moved by exactly one field. A key handled
    // twice, by the field and again by the window, would overshoot.
    QTest::keyClick(window->PLAORD, Qt::Key_Down);
    QTRY_COMPARE(QApplication::focusWidget(), window->PRECIO);
    QTest::keyClick(window->PRECIO, Qt::Key_Up);
    QTRY_COMPARE(QApplication::focusWidget(), window->PLAORD);
    QTest::keyClick(window->PLAORD, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), window->PRECIO);
    // F9 in a field without a picker does nothing; F11 clears once and the issue takes the focus.
    QTest::keyClick(window->PRECIO, Qt::Key_F9);
    QCOMPARE(QApplication::focusWidget(), window->PRECIO);
    QTest::keyClick(window->PRECIO, Qt::Key_F11);
    // Read without waiting: the clearing has to be finished when the key press returns, and only
    // the focus may arrive later.
    QCOMPARE(AccionOrden, u"I"_s);
    QTRY_COMPARE(QApplication::focusWidget(), window->VALORX);
    // F10 sends one order, from any field; the accepted order closes the window.
    OrderDesk::acceptIssue(window);
    // The cleared window is a new entry, and that layout has PLAORD locked; a disabled field
    // cannot take the focus.
    window->PLAORD->setEnabled(true);
    window->PLAORD->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window->PLAORD);
    QTest::keyClick(window->PLAORD, Qt::Key_F10);
    QTRY_VERIFY(window.isNull());
    // Counted after the window is gone, so a second order sent during the close would also show.
    QCOMPARE(desk.orders().size(), 1);
    // Esc closes at once, with nothing sent.
    QPointer<FrmOBRIX110200> second = desk.open("1010003", "C", true);
    QVERIFY(QTest::qWaitForWindowActive(second));
    second->CODCLI->setFocus();
    QTest::keyClick(second->CODCLI, Qt::Key_Escape);
    QTRY_VERIFY(second.isNull());
    // The desk keeps the order from the first window, so still 1 means that Esc added none.
    QCOMPARE(desk.orders().size(), 1);
    // Zero boxes over the whole test: neither the accepted order nor Esc may ask or tell the
    // operator anything.
    QCOMPARE(desk.user.messages->count(), 0);
}

// ---- first activation --------------------------------------------------------------------------

void TestSecondaryOrderWindow::firstActivationKeepsOrClosesOnARefusal_data()
{
    // clang-format off
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("modality");
    QTest::addColumn<QString>("refused"); // the rule that refuses
    // Also shows where the checks stop: "issue term" means the refusal at the term kept price and
    // amount from running.
    QTest::addColumn<QString>("ran");     // the rules run, in order
    // True if the window survives the refusal and the operator can correct the value, false if it
    // must close itself.
    QTest::addColumn<bool>("stays");
    QTest::newRow("normal: a term to correct") << "1010003" << "C" << "N" << "term" << "issue term price amount" << true;
    // The same refusal as in the row above, with the opposite result: the terms of an auction
    // offer cannot be corrected, so there is no point in staying.
    QTest::newRow("auction: the term closes") << "1010004" << "C" << "R" << "term" << "issue term" << false;
    QTest::newRow("modification: a price to correct") << "1201001" << "M" << "R" << "price" << "issue term price amount" << true;
    QTest::newRow("modification: the amount closes") << "1201001" << "M" << "N" << "amount" << "issue term price amount" << false;
    QTest::newRow("the issue closes") << "1010003" << "C" << "N" << "issue" << "issue" << false;
    // The issue rule would refuse, but a new entry has nothing to check yet, so no rule may run at
    // all.
    QTest::newRow("nothing primed: nothing checked") << "1010002" << "I" << "N" << "issue" << "" << true;
    // clang-format on
}

// Replaces the four field rules by recorders, one of which refuses, and shows the window to set
// off its first activation.
void TestSecondaryOrderWindow::firstActivationKeepsOrClosesOnARefusal()
{
    QFETCH(QString, code);
    QFETCH(QString, accion);
    QFETCH(QString, modality);
    QFETCH(QString, refused);
    QFETCH(QString, ran);
    QFETCH(bool, stays);
    OrderDesk desk;
    OfertaSeleccionada.codmer = QStringLiteral("s");
    OfertaSeleccionada.modneg = modality;
    OfertaSeleccionada.tipord = QStringLiteral("C");
    CodigoOpcion = code;
    AccionOrden = accion;
    QPointer<FrmOBRIX110200> window = new FrmOBRIX110200();
    QStringList seen;
    // Makes one rule per name. It holds references to the two locals, so the window must be gone
    // before this function returns, and both branches at the end see to that.
    const auto rule = [&seen, &refused, window](const char *name) {
        return [&seen, &refused, window, name] {
            // Every rule runs under the re-check state.
            seen << QString::fromLatin1(name) + (window->ValidandoActivacion() ? QString() : QStringLiteral("!"));
            // True accepts and false refuses, so only the rule named in the row refuses.
            return refused != QLatin1String(name);
        };
    };
    window->setStandIns(vaduru::StandIns()
                            .steps(standingIn(u"VALORX"_s, rule("issue")))
                            .stepsFirst(standingIn(u"PLAORD"_s, rule("term")))
                            .stepsFirst(standingIn(u"PRECIO"_s, rule("price")))
                            .stepsFirst(standingIn(u"VALNOM"_s, rule("amount"))));
    window->show();
    if (stays) {
        // The checks run after show() returns, once events are processed, so the test first waits
        // until the activation is no longer pending.
        QTRY_VERIFY(!window->firstActivationPending());
        QTRY_COMPARE(seen.join(u' '), ran);
        // The state has to end with the checks; otherwise later rules started by the operator
        // would still run as if re-checking.
        QVERIFY(!window->ValidandoActivacion());
        // Only one row gets here, the normal order with a refused term: the focus must go to the
        // field to be corrected.
        if (refused == QLatin1String("term") && window->PLAORD->isEnabled())
            QTRY_COMPARE(QApplication::focusWidget(), window->PLAORD);
        delete window;
    } else {
        // The pointer turns null only when the window object is destroyed, so hiding it would not
        // be enough.
        QTRY_VERIFY(window.isNull());
        QCOMPARE(seen.join(u' '), ran);
    }
}

// ---- a close from outside ----------------------------------------------------------------------

void TestSecondaryOrderWindow::closeFromOutsideWaitsForTheBoxAndSendsNothing()
{
    // Runs a close in the middle of a question: the window must outlive the open box, must then
    // go, and must not send the order even though the answer is yes.
    OrderDesk desk;
    QPointer<FrmOBRIX110200> window = desk.open("1010003", "C", true);
    OrderDesk::acceptIssue(window);
    bool waited = false;
    // The check asks; the session ends while the box is open.
    vaduru::StandIns standIns = window->standIns();
    standIns.stepsFirst(standingIn(QString::fromLatin1(vaduru::kWholeOrderCheck), [&] {
        // The timer is started before the box opens and fires inside the box's own event loop. Its
        // captures stay valid because the surrounding check is still waiting in messageBox().
        QTimer::singleShot(0, [&] {
            unloadWindow(QString::fromLatin1(FrmOBRIX110200::kName));
            // Carries out deletions already posted. If the unload had scheduled the window for
            // deletion, it would vanish here and the next line would record it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            waited = !window.isNull() && window->isVisible();
            // Answers Yes on purpose: with No, an empty order list would prove nothing about the
            // close.
            ui::closeOpenMessageBox(ui::Answer::Yes);
        });
        return ui::messageBox(u"¿Confirma?"_s, ui::Buttons::YesNo) == ui::Answer::Yes;
    }));
    window->setStandIns(standIns);
    desk.user.messages->leaveOpenNext();
    // Returns only after the box has been answered, so the flag has its final value on the next
    // line.
    window->AceptarOrden();
    QVERIFY(waited);
    // The close that was held back has to take place now, without a second request.
    QTRY_VERIFY(window.isNull());
    QVERIFY(desk.orders().isEmpty());
}

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because a Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestSecondaryOrderWindow)
#include "tst_secondaryorder.moc"
