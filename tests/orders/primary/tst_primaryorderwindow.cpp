// The primary order window as an operator meets it: primed by its caller, laid out by mode,
// side and modality, re-checked on its first activation, driven by its keys, cleared, closed,
// and sending its order to the exchange.

#include "tests/orders/primary/orderwindowfixture.h"

#include "core/marketparameters.h"
#include "core/messagingcodes.h"
#include "platform/base/messagebox.h"
#include "platform/ui/commandbar.h"
#include "windowbase/childwindows.h"

#include <QApplication>

using namespace vaduru;
using testing::PrimaryOrderFixture;

namespace {

// The offer values an administration window would hand over with a modification; a code that
// does not read them must leave them out.
void modifiedOffer()
{
    // OfertaSeleccionada is a global that the window reads, so this must run before the window
    // opens. House 02, user OPER2, agent A201 and counterpart 03 differ on purpose from the
    // signed-on user's 01, OPER1 and A01: if a code wrongly takes over one of these values, the
    // expected field shows it.
    SelectedOfferBlock &offer = OfertaSeleccionada;
    offer.codcli = QStringLiteral("100200");
    offer.codsec = QStringLiteral("01");
    offer.ctacli = QStringLiteral("01");
    offer.ctacod = 5;
    offer.ctatcu = QStringLiteral("02");
    offer.comccb = 0.5;
    offer.fecven = QStringLiteral("20/03/2026");
    offer.codccm = QStringLiteral("02");
    offer.codmie = QStringLiteral("OPER2");
    offer.codacb = QStringLiteral("A201");
    offer.codccp = QStringLiteral("03");
}

// Field rules that answer as the test says, and tell when they ran.
struct ScriptedRules {
    // Static because the rules are handed over through a plain function pointer and have no object
    // to keep state in. The values outlive a test, so whoever uses the scripted rules has to set
    // or clear what it depends on before opening its window.
    static inline QStringList failing;
    static inline QStringList ran;
    static inline bool houseFound = true;

    static std::optional<bool> rule(const QString &step)
    {
        // The house check is logged as "house" and answers from houseFound, not from the failing
        // list, so a row can make the house invalid independently of the field rules.
        if (step == u"CODCCM") {
            ran << QStringLiteral("house");
            return houseFound;
        }
        // An empty optional means the step is not scripted, which differs from a rule that ran and
        // answered false.
        if (!QStringList{"CODMIE", "VALORX", "PLAORD", "PRECIO", "VALNOM"}.contains(step))
            return std::nullopt;
        ran << step;
        return !failing.contains(step);
    }
    static vaduru::StandIns standIns(const FrmOBRIX110100 *)
    {
        // Dereferencing the optional is sound because the names registered here are exactly the
        // six that rule() knows. A step added to this list must be added there too, or an empty
        // optional would be dereferenced. Each lambda holds its own copy of the name.
        vaduru::StandIns::Steps steps;
        for (const char *step : {"CODCCM", "CODMIE", "VALORX", "PLAORD", "PRECIO", "VALNOM"})
            steps.insert(QString::fromLatin1(step), [name = QString::fromLatin1(step)] { return *rule(name); });
        return vaduru::StandIns().steps(steps);
    }
};

} // namespace

// The tests share one pattern: create the fixture, set AccionOrden, CodigoOpcion and the chosen
// offer as a caller would, then open the window, which primes itself from those globals. Windows
// are held in a QPointer because closing destroys them, so a null pointer is how a test sees that
// the window has gone.
class TestPrimaryOrderWindow : public QObject {
    Q_OBJECT

private slots:
    void primingByCallerCode_data();
    void primingByCallerCode();
    void firstActivation_data();
    void firstActivation();
    void failedConnectionClosesTheWindow();

    void keysActOnceWhereTheyBelong();
    void commandBarItems();
    void clearByMode_data();
    void clearByMode();

    void acceptedOrderIsLoggedAndCloses();
    void refusedOrderIsShownAndStays();
    void overlongPrimedValueIsRefusedBeforeSending();
    void typedFieldsStopAtTheirLimit();
    void closeFromOutsideWaitsForTheOpenBox();
};

// One row per caller code, mode and kind of user. In the values column "NAME=" with nothing behind
// it expects an empty field, which matters as much as a filled one, because the offer globals are
// filled in every row. The remaining columns list control names separated by blanks.
void TestPrimaryOrderWindow::primingByCallerCode_data()
{
    // clang-format off
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("user");   // operator, administrator, remote (a remote house's operator)
    QTest::addColumn<QString>("market"); // of the chosen offer
    QTest::addColumn<QString>("modality");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("rights");

    // A new sale starts empty even though an offer lies in the globals, hence the blank VALORX,
    // PRECIO and NUMORD. VALNOM is disabled at first.
    QTest::newRow("operator's new sale ignores the last modification's offer")
        << "1010002" << "I" << "operator" << "p" << "N" << " Ingreso Venta Normal"
        << "CODMER=p TIPORD=V MODNEG=N CONAMO=0 MONTO=0 OP_ESP=0 CODMIE=OPER1 CODCCM=01 CTACLI=01 CTACLC=01 "
           "CODACB=A01 VALORX= PRECIO= VALNOM= NUMORD= CODCLI= FECVEN= LblEtiqueta_8=Cuenta Venta LblVinetacv=Venta"
        << "VALORX REMATE CODCLI CTACLI PRECIO" << "VALNOM" << "REMATE"
        << "CODMIE CODCCM LblEtiqueta_15 CODCCP BANDER CODCLC VALTRA" << "SSSS";
    // The offer says N, but an administrator's new sale turns into the remainder modality n. User,
    // house, account and agent stay blank, and the four rights read N where an operator has S.
    QTest::newRow("administrator's new sale")
        << "1010002" << "I" << "administrator" << "p" << "N" << " Ingreso Venta Normal Saldo"
        << "MODNEG=n CODMIE= CODCCM= CTACLI= CODACB=" << ""
        << "VALORX REMATE BANDER CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB" << "LblEtiqueta_15 CODMIE CODCCM REMATE"
        << "" << "NNNN";
    // The house's account 0099, 12, 01 is filled in on both the selling and the buying side and
    // locked, so the remote operator cannot choose another.
    QTest::newRow("remote operator's new sale takes the house's account")
        << "1010002" << "I" << "remote" << "p" << "N" << " Ingreso Venta Normal"
        << "CTACLI=0099 CTACOD=12 CTATCU=01 CTACLC=0099 CTACOC=12 CTATCC=01" << ""
        << "CTACLI CTACOD CTATCU CTACLC CTACOC CTATCC" << "" << "" << "SSSS";
    // MONTO takes the offered 250000 while VALNOM stays blank and enabled, as the operator types
    // how much to buy. FECVEN is the server's date, 09/03/2026, and not the 20/03/2026 left in the
    // offer.
    QTest::newRow("remote purchase on a normal offer")
        << "1010003" << "C" << "remote" << "p" << "N" << " Ingreso Compra Normal"
        << "CODMER=p MODNEG=N TIPORD=C CODMIE=OPER1 CODCCM=01 CODACB=A01 FECVEN=09/03/2026 VALORX=BE2031A PLAORD=3 "
           "PRECIO=99.25 VALNOM= MONTO=250000 NUMORD=1002 FECORD=14/12/2026 CONAMO=0 CTACLI=0099 CTACOD=12 "
           "CTATCU=01 LblEtiqueta_8=Cuenta Compra LblVinetacv=Compra LblEtiqueta_3=Precio % LblEtiqueta_4=Monto $"
        << "VALNOM CODCLI" << "VALORX CTACLI CTACOD CTATCU" << "" << "REMATE BANDER VALTRA CODCLC" << "SSSS";
    QTest::newRow("purchase on a normal remainder offer")
        << "1010003" << "C" << "operator" << "p" << "n" << " Ingreso Compra Normal Saldo"
        << "MODNEG=n PLAORD2=3 CONAMO=1 CTACLI=01" << "CTACLI CTACOD VALNOM" << "VALORX" << "" << "REMATE" << "SSSS";
    // VALTRA is price times number of shares: 99.25 x 250000 = 24,812,500.00. The auction amount
    // is taken over whole into VALNOM, and the remote operator keeps account 01 with its fields
    // enabled, unlike in the normal purchase above.
    QTest::newRow("remote purchase of shares on a special auction offer")
        << "1010004" << "C" << "remote" << "1" << "R" << " Ingreso Compra Remate"
        << "CODMER=1 TIPORD=C VALNOM=250000 MONTO=250000 REMATE=1 BANDER=1 CONAMO=0 LblEtiqueta_3=Precio $ "
           "LblEtiqueta_4=No. Acciones VALTRA=24,812,500.00 CTACLI=01"
        << "CTACLI CTACOD CTATCU" << "VALORX REMATE BANDER" << "REMATE BANDER LblEtiqueta_12 VALTRA LblEtiqueta_5"
        << "" << "SSSS";
    // The same code in market p: VALTRA stays hidden, the special-operation box is off, and the
    // lower-case r sets CONAMO.
    QTest::newRow("purchase on an auction remainder offer")
        << "1010004" << "C" << "operator" << "p" << "r" << " Ingreso Compra Remate Saldo"
        << "CONAMO=1 BANDER=0 OP_ESP=0 REMATE=1" << "" << "REMATE BANDER" << "REMATE BANDER" << "VALTRA" << "SSSS";
    // This code does read the offer block, so the client, validity, house, user and counterpart of
    // modifiedOffer() are expected here. The offer's price, amount, user and agent are also kept
    // in PRECIO2, VALNOM2, CODMIE2 and CODACB2, and just price and amount can be edited.
    QTest::newRow("modification of an auction sale")
        << "1201001" << "M" << "operator" << "p" << "R" << " Modificación Venta Remate"
        << "TIPORD=V PRECIO=99.25 PRECIO2=99.25 VALNOM=250000 VALNOM2=250000 MONTO=250000 NUMORD=1002 "
           "FECORD=14/12/2026 CODCLI=100200 CODSEC=01 CTACLI=01 CTACOD=5 CTATCU=02 COMCCB=0.5 FECVEN=20/03/2026 "
           "CODCCM=02 CODMIE=OPER2 CODMIE2=OPER2 CODACB=A201 CODACB2=A201 CODCCP=03 CONAMO=0 REMATE=1 OP_ESP=0 "
           "LblEtiqueta_8=Cuenta Venta"
        << "PRECIO VALNOM" << "VALORX CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB CODCCP REMATE BANDER"
        << "CODMIE CODCCM LblEtiqueta_15 CODCCP LblEtiqueta_10 REMATE BANDER LblEtiqueta_12" << "" << "SSSS";
    // The offer carries counterpart 03, but a normal modality has none: CODCCP must be hidden and
    // also empty.
    QTest::newRow("modification of a normal remainder sale")
        << "1201001" << "M" << "operator" << "p" << "n" << " Modificación Venta Normal Saldo" << "CONAMO=1 CODCCP="
        << "PRECIO VALNOM" << "VALORX CODCLI" << "CODMIE CODCCM" << "CODCCP REMATE BANDER" << "SSSS";
    // The chosen offer is modality N, yet the code alone decides that the sale is an agreed-price
    // one, so MODNEG must be P.
    QTest::newRow("agreed-price sale")
        << "2700001" << "I" << "operator" << "p" << "N" << " Ingreso Venta Precios Convenidos"
        << "CODMER=p MODNEG=P TIPORD=V CODMIE=OPER1 FECVEN=09/03/2026 OP_ESP=0 CONAMO=0 MONTO=0 VALORX= CODCCP="
        << "VALNOM CODCCP" << "" << "CODCCP LblEtiqueta_10 BANDER LblEtiqueta_12" << "REMATE" << "SSSS";
    // CODCCP is hidden from the buyer but still has to hold 03, because the order is built from
    // it.
    QTest::newRow("confirmation of an agreed-price sale")
        << "2700002" << "C" << "operator" << "p" << "P" << " Ingreso Compra Precios Convenidos"
        << "MODNEG=P TIPORD=C CODCCP=03 VALNOM=250000 MONTO=250000 NUMORD=1002 BANDER=1 CONAMO=0 VALORX=BE2031A" << ""
        << "VALORX BANDER" << "BANDER LblEtiqueta_12" << "CODCCP REMATE" << "SSSS";
    QTest::newRow("modification of an agreed-price share sale")
        << "2700003" << "M" << "operator" << "1" << "P" << " Modificación Venta Precios Convenidos"
        << "CODMER=1 MODNEG=P TIPORD=V LblEtiqueta_3=Precio $ VALTRA=24,812,500.00 CODCCP=03 CODCLI=100200 CONAMO=0"
        << "PRECIO VALNOM" << "CODCCP BANDER VALORX" << "CODCCP LblEtiqueta_10 BANDER VALTRA" << "REMATE" << "SSSS";
    // A cross has two clients, so the buyer's controls are shown and enabled besides the seller's,
    // TIPORD is * and both accounts start at 01.
    QTest::newRow("cross from the menu")
        << "Menu1" << "I" << "operator" << "p" << "N" << " Ingreso Operación Cruzada Cruce"
        << "CODMER=p MODNEG=C TIPORD=* CODMIE=OPER1 CODCCM=01 CTACLI=01 CTACLC=01 CODACB=A01 FECVEN=09/03/2026 "
           "OP_ESP=0 CONAMO=0 MONTO=0 LblVinetacv=Cruzada VALORX="
        << "VALNOM CODCLC CTACLC"
        << "" << "CODCLC CODSE1 CTACLC CTACOC CTATCC COMCCC LblVinetaV LBLVinetaC BANDER LblEtiqueta_12" << "REMATE"
        << "SSSS";
    // A code the window does not know leaves the caption as designed and the fields blank, yet the
    // window still opens and the rights are still read.
    QTest::newRow("unknown code primes nothing but the rights")
        << "1234567" << "I" << "operator" << "p" << "N" << "" << "CODMER= TIPORD= MODNEG= VALORX= CODMIE= PRECIO=" << ""
        << "" << "" << "REMATE CODCCP" << "SSSS";
    // clang-format on
}

void TestPrimaryOrderWindow::primingByCallerCode()
{
    QFETCH(QString, code);
    QFETCH(QString, mode);
    QFETCH(QString, user);
    QFETCH(QString, market);
    QFETCH(QString, modality);
    QFETCH(QString, caption);
    QFETCH(QString, values);
    QFETCH(QString, enabled);
    QFETCH(QString, disabled);
    QFETCH(QString, shown);
    QFETCH(QString, hidden);
    QFETCH(QString, rights);
    PrimaryOrderFixture fixture;
    if (user == QLatin1String("administrator"))
        gModulo = QStringLiteral("M");
    if (user == QLatin1String("remote"))
        gTipoOperador = QStringLiteral("R");
    AccionOrden = mode;
    CodigoOpcion = code;
    PrimaryOrderFixture::chosenSale(market.toLatin1().constData(), modality.toLatin1().constData());
    modifiedOffer();
    // Decides what BANDER must show. The flag is on for the two share rows and for the
    // agreed-price confirmation, and is written after modifiedOffer() because the window reads it
    // when it opens.
    OfertaSeleccionada.op_esp = market == QLatin1String("1") || code == QLatin1String("2700002") ? 1 : 0;

    QPointer<FrmOBRIX110100> window = fixture.open();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QString::fromLatin1(FrmOBRIX110100::kDesignCaption) + caption);
    // Each expected value ("NAME=value", the value running to the next name), so that a failure
    // shows the field.
    const QRegularExpression item(QStringLiteral("(\\w+)=((?:(?! \\w+=).)*)"));
    // Counts the pairs the pattern found. For "LblEtiqueta_8=Cuenta Venta LblVinetacv=Venta" it
    // finds two, the first with the value "Cuenta Venta", because a blank ends a value only if
    // another name and equals sign follow.
    int compared = 0;
    for (auto match = item.globalMatch(values); match.hasNext(); ++compared) {
        const auto found = match.next();
        const QWidget *control = window->findChild<QWidget *>(found.captured(1));
        QVERIFY2(control, qPrintable(found.captured(1)));
        QCOMPARE(found.captured(1) + u'=' + testing::valueOf(control), found.captured(0));
    }
    // Guards the loop above: a mistyped entry that the pattern skips would otherwise go unchecked
    // without a failure. It relies on the expected values containing no equals sign of their own.
    QCOMPARE(compared, int(values.count(u'=')));
    // notMatching() returns the names whose state is not the expected one. Comparing with an empty
    // list makes a failure print the controls concerned and not a bare false.
    QCOMPARE(testing::notMatching(window, enabled, testing::enabledState, true), QStringList());
    QCOMPARE(testing::notMatching(window, disabled, testing::enabledState, false), QStringList());
    QCOMPARE(testing::notMatching(window, shown, testing::shownState, true), QStringList());
    QCOMPARE(testing::notMatching(window, hidden, testing::shownState, false), QStringList());
    // The four rights are joined in this order, so one differing letter tells by its position
    // which right is wrong.
    QCOMPARE(window->mTitex1 + window->mTitex2 + window->mNegAfp + window->mOpeGar, rights);
    QCOMPARE(fixture.messages->count(), 0);
}

// The ran column gives the checks in the order in which they must run, up to the one that stops
// the sequence. A row that ends with the window closed therefore also proves that the later checks
// did not start.
void TestPrimaryOrderWindow::firstActivation_data()
{
    // clang-format off
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<bool>("houseFound");
    QTest::addColumn<QStringList>("ran");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<QString>("focus");

    const QStringList none;
    // An auction purchase takes its amount from the offer, so VALNOM is checked with the others. A
    // normal purchase opens with a blank amount, and the next row expects no check of it.
    QTest::newRow("purchase on an auction offer re-checks all four")
        << "1010004" << false << none << true << QStringList{"VALORX", "PLAORD", "PRECIO", "VALNOM"} << true << "";
    QTest::newRow("purchase on a normal offer leaves the amount to the operator")
        << "1010003" << false << none << true << QStringList{"VALORX", "PLAORD", "PRECIO"} << true << "";
    QTest::newRow("an issue no longer valid closes the window") << "1010003" << false << QStringList{"VALORX"} << true << QStringList{"VALORX"} << false << "";
    // PRECIO fails, so VALNOM, which would come next for this code, is missing from the list.
    QTest::newRow("a price no longer valid closes a purchase")
        << "1010004" << false << QStringList{"PRECIO"} << true << QStringList{"VALORX", "PLAORD", "PRECIO"} << false
        << "";
    // Failures do not stop a modification: VALNOM runs although PRECIO has already failed, and the
    // window stays open, as price and amount are what the user came to correct. Focus ends on
    // CODMIE.
    QTest::newRow("a modification keeps its window and goes to the user")
        << "1201001" << true << QStringList{"PRECIO", "VALNOM"} << true
        << QStringList{"house", "CODMIE", "VALORX", "PLAORD", "PRECIO", "VALNOM"} << true << "CODMIE";
    // The house check comes before the field rules, so nothing else may run after it fails. This
    // is also the one row that expects a message box.
    QTest::newRow("an administrator's modification of an invalid house closes first")
        << "1201001" << true << none << false << QStringList{"house"} << false << "";
    QTest::newRow("a new sale without issue re-checks nothing") << "1010002" << false << none << true << QStringList{} << true << "";
    // clang-format on
}

void TestPrimaryOrderWindow::firstActivation()
{
    QFETCH(QString, code);
    QFETCH(bool, administrator);
    QFETCH(QStringList, failing);
    QFETCH(bool, houseFound);
    QFETCH(QStringList, ran);
    QFETCH(bool, stays);
    QFETCH(QString, focus);
    PrimaryOrderFixture fixture;
    if (administrator)
        gModulo = QStringLiteral("M");
    // The mode follows from the code: 1201001 is a modification, 1010002 a new sale, and the other
    // codes purchases. A row with a new code gets C unless this is extended.
    AccionOrden = code == QLatin1String("1201001") ? QStringLiteral("M") : QStringLiteral("C");
    if (code == QLatin1String("1010002"))
        AccionOrden = QStringLiteral("I");
    CodigoOpcion = code;
    PrimaryOrderFixture::chosenSale("p", code == QLatin1String("1010004") ? "R" : "N");
    modifiedOffer();
    // Set before the window opens, because the rules run on its first activation and the list has
    // to start empty for each row.
    ScriptedRules::failing = failing;
    ScriptedRules::ran.clear();
    ScriptedRules::houseFound = houseFound;

    QPointer<FrmOBRIX110100> window = fixture.open(&ScriptedRules::standIns);
    // A window that stays has finished its checks when open() returns, so the list is compared at
    // once. One that closes does so a little later through the event loop, hence the waiting
    // check.
    if (stays) {
        QVERIFY(window);
        QCOMPARE(ScriptedRules::ran, ran);
        if (!focus.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        // The re-check marker must be down again by now, also after rules have failed.
        QVERIFY(!window->revalidating());
    } else {
        QTRY_VERIFY(!window);
        QCOMPARE(ScriptedRules::ran, ran);
    }
    const QStringList expectedBoxes =
        houseFound ? QStringList{}
                   : QStringList{QString::fromUtf8("La Casa corredora a la que le pertenece la oferta es inválida "
                                                   "...Verifique")};
    QCOMPARE(fixture.messages->texts(), expectedBoxes);
}

// Every rule would fail without the window's connection: one message, and the window goes.
void TestPrimaryOrderWindow::failedConnectionClosesTheWindow()
{
    PrimaryOrderFixture fixture;
    AccionOrden = QStringLiteral("C");
    CodigoOpcion = QString::fromLatin1(optioncode::kBoardOffer);
    PrimaryOrderFixture::chosenSale();
    // The connection is broken before the window exists, so its own attempt to connect is the
    // first thing to fail.
    fixture.database->makeUnreachable();
    ScriptedRules::ran.clear();
    // Created directly and not through fixture.open(), with the rules installed before show().
    // Should a rule run in spite of the failure, it would leave its name in the list, which is
    // checked to be empty. The window destroys itself on closing, so nothing here deletes it.
    QPointer<FrmOBRIX110100> window = new FrmOBRIX110100;
    window->setStandIns(ScriptedRules::standIns(window));
    window->show();
    QTRY_VERIFY(!window);
    QCOMPARE(fixture.messages->count(), 1);
    QCOMPARE(ScriptedRules::ran, QStringList());
}

namespace {

QString focusName()
{
    // Without a focus widget the name is empty, so a waiting comparison can poll through the
    // moment when focus is between two controls.
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// The issue's data as the issue rule leaves it in the window.
void fillIssue(FrmOBRIX110100 *window)
{
    window->CODTIT->setText(QStringLiteral("BE2031"));
    window->CSERIE->setText(QStringLiteral("A"));
    window->TIPTIT->setText(QStringLiteral("BON"));
    window->CODEMI->setValue(101);
}

QList<testing::JournalEntry> orders(const testing::SignedOnUser &fixture)
{
    // The journal holds the simulator's calls of other functions too; filtering by function name
    // lets the tests count orders alone.
    QList<testing::JournalEntry> sent;
    for (const testing::JournalEntry &entry : fixture.simulator->journal())
        if (entry.function == QLatin1String("enviar_orden"))
            sent << entry;
    return sent;
}

// A purchase on house 02's sale 1002 from the board, its amount typed.
QPointer<FrmOBRIX110100> openPurchase(PrimaryOrderFixture &fixture)
{
    // The board offer is of normal modality, so the window opens with a blank amount and one has
    // to be typed here. If the window did not open, the null pointer goes back to the caller,
    // which must check it.
    AccionOrden = QStringLiteral("C");
    CodigoOpcion = QString::fromLatin1(optioncode::kBoardOffer);
    PrimaryOrderFixture::chosenSale();
    QPointer<FrmOBRIX110100> window = fixture.open();
    if (window) {
        fillIssue(window);
        window->VALNOM->setValue(100000);
    }
    return window;
}

} // namespace

void TestPrimaryOrderWindow::keysActOnceWhereTheyBelong()
{
    PrimaryOrderFixture fixture;
    AccionOrden = QStringLiteral("I");
    // The cross is used because it opens with price, amount and the special-operation box all
    // enabled, so the focus has somewhere to move.
    CodigoOpcion = QString::fromLatin1(optioncode::kMenuPrimaryCross);
    QPointer<FrmOBRIX110100> window = fixture.open();
    QVERIFY(window);
    // Enter moves on from an input; an arrow in an input is the input's and does nothing.
    window->PRECIO->setFocus();
    QTest::keyClick(window->PRECIO, Qt::Key_Return);
    QTRY_COMPARE(focusName(), QStringLiteral("VALNOM"));
    QTest::keyClick(window->VALNOM, Qt::Key_Down);
    QTest::keyClick(window->VALNOM, Qt::Key_Up);
    // A focus change may be queued, so pending events are run before claiming that nothing moved.
    // A waiting comparison would prove nothing here, as it would be satisfied on its first look.
    QCoreApplication::processEvents();
    QCOMPARE(focusName(), QStringLiteral("VALNOM"));
    // The validity date has no handler of its own: its keys are the window's, arrows included.
    window->FECVEN->setFocus();
    QTest::keyClick(window->FECVEN, Qt::Key_Up);
    QTRY_COMPARE(focusName(), QStringLiteral("BANDER"));
    // F11 in an input clears once and the focus sink passes the focus on to the issue.
    window->CODCLI->setText(QStringLiteral("100200"));
    window->PRECIO->setFocus();
    QTest::keyClick(window->PRECIO, Qt::Key_F11);
    // The clearing takes effect within the key press and is checked directly, whereas the focus
    // goes through the sink first and has to be waited for.
    QCOMPARE(window->CODCLI->text(), QString());
    QTRY_COMPARE(focusName(), QStringLiteral("VALORX"));
    // F10 accepts once: one record at the exchange, and the accepted order closes the window.
    fillIssue(window);
    // F11 has just emptied the issue fields, so they were refilled above. The count of one order
    // shows that the input and the window do not both act on the same key press.
    QTest::keyClick(window->PRECIO, Qt::Key_F10);
    QTRY_VERIFY(!window);
    QCOMPARE(orders(fixture).size(), 1);

    // The mode and code globals are still set, so the same cross window can be opened again for
    // each key. Both keys have to close it from inside an input, and the order count afterwards
    // must still be one.
    for (Qt::Key key : {Qt::Key_F12, Qt::Key_Escape}) {
        QPointer<FrmOBRIX110100> next = fixture.open();
        QVERIFY(next);
        next->VALORX->setFocus();
        QTest::keyClick(next->VALORX, key);
        QTRY_VERIFY2(!next, qPrintable(QKeySequence(key).toString()));
    }
    QCOMPARE(orders(fixture).size(), 1);
    QCOMPARE(fixture.messages->count(), 0);
}

void TestPrimaryOrderWindow::commandBarItems()
{
    PrimaryOrderFixture fixture;
    AccionOrden = QStringLiteral("I");
    CodigoOpcion = QString::fromLatin1(optioncode::kBoardNewOrder);
    QPointer<FrmOBRIX110100> window = fixture.open();
    QVERIFY(window);
    // Items are looked up by key and not by position, so the bar can be rearranged without
    // touching this test.
    const auto item = [&](const char *key) { return window->SUIComandos->item(QString::fromLatin1(key)); };
    QCOMPARE(item("Aceptar")->toolTip(), QStringLiteral("F10 Aceptar"));
    QCOMPARE(item("Limpiar")->toolTip(), QStringLiteral("F11 Limpiar"));
    QCOMPARE(item("Salir")->toolTip(), QStringLiteral("F12 Salir"));
    window->VALORX->setText(QStringLiteral("BE2031A"));
    // Goes through the bar's own click path instead of calling the window's method, so the wiring
    // between item and action is tested. Clearing leaves the window open; leaving closes it, and
    // neither sends an order.
    window->SUIComandos->click(item("Limpiar"));
    QCOMPARE(window->VALORX->text(), QString());
    QVERIFY(window);
    window->SUIComandos->click(item("Salir"));
    QTRY_VERIFY(!window);
    QCOMPARE(orders(fixture).size(), 0);
}

// The expected values tell what clearing keeps from what it empties. amountLocked is compared with
// the accepted flag of VALNOM after clearing and is not read for a modification.
void TestPrimaryOrderWindow::clearByMode_data()
{
    // clang-format off
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<bool>("amountLocked");

    QTest::newRow("normal sale: amount locked away, validity emptied")
        << "1010002" << "I" << false
        << "VALORX= CODTIT= PRECIO= PLAORD= VALNOM= FECVEN= CODCLI= CODSEC= CTACLI=01 CTACOD= CTATCU= COMCCB= VALTRA=0 "
           "CODMER=p MODNEG=N TIPORD=V CODMIE=OPER1"
        << "VALORX REMATE CODSEC CTACLI CTACOD CTATCU" << "VALNOM" << false;
    // The counterpart gets "02" and is marked accepted before the clearing; afterwards it must be
    // empty and open for input again. The validity keeps the server's date, while the normal sale
    // above loses it.
    QTest::newRow("agreed-price sale: validity kept, counterpart unlocked and emptied")
        << "2700001" << "I" << false << "FECVEN=09/03/2026 CODCCP= VALORX= CODCLI= CTACLI=01 BANDER=0"
        << "VALORX BANDER CODCCP" << "" << true;
    QTest::newRow("cross: both clients emptied, both account parts refilled")
        << "Menu1" << "I" << false << "CODCLI= CODCLC= CTACLI=01 CTACLC=01 CODSE1= CTACOC= COMCCC= FECVEN=09/03/2026"
        << "CODSE1 CTACLC CTACOC CTATCC BANDER" << "" << true;
    // The locked house account comes back as 0099, 12, 01, while the client typed over it is
    // emptied.
    QTest::newRow("remote operator's sale keeps the house's account")
        << "1010002" << "I" << true << "CTACLI=0099 CTACOD=12 CTATCU=01 CTACLC=0099 CODCLI=" << "CODSEC"
        << "CTACLI CTACOD CTATCU" << false;
    // PRECIO stays at 101, the value the test wrote, so clearing a purchase neither empties the
    // price nor reloads it. The amount is what goes.
    QTest::newRow("purchase on a normal offer: amount emptied, the offer kept")
        << "1010003" << "C" << false << "VALNOM= VALORX=BE2031A PRECIO=101 CODCLI= NUMORD=1002 MODNEG=N" << "VALNOM"
        << "VALORX" << false;
    // Price 101 and amount 999 were typed over the offer and must return to 99.25 and 250000.
    // Client, account and user are not the modifier's to change and are left alone.
    QTest::newRow("modification: the offer's price and amount back, all else kept")
        << "1201001" << "M" << false << "PRECIO=99.25 VALNOM=250000 CODCLI=100200 CTACLI=01 CODMIE=OPER2 VALORX=BE2031A"
        << "PRECIO VALNOM" << "CODCLI" << false;
    // clang-format on
}

void TestPrimaryOrderWindow::clearByMode()
{
    QFETCH(QString, code);
    QFETCH(QString, mode);
    QFETCH(bool, remote);
    QFETCH(QString, values);
    QFETCH(QString, enabled);
    QFETCH(QString, disabled);
    QFETCH(bool, amountLocked);
    PrimaryOrderFixture fixture;
    if (remote)
        gTipoOperador = QStringLiteral("R");
    AccionOrden = mode;
    CodigoOpcion = code;
    PrimaryOrderFixture::chosenSale();
    modifiedOffer();
    QPointer<FrmOBRIX110100> window = fixture.open();
    QVERIFY(window);
    // What an operator typed before clearing.
    if (window->VALORX->isEnabled())
        window->VALORX->setText(QStringLiteral("BE2031A"));
    fillIssue(window);
    window->PRECIO->setValue(101);
    window->VALNOM->setValue(999);
    window->CODCCP->setText(QStringLiteral("02"));
    // Marking the field accepted reproduces the state after its rule has passed; clearing has to
    // undo this mark as well as the text.
    window->CODCCP->setAccepted(true);
    // Runs over the seller's and then the buyer's pair. The buyer's client is enabled in the cross
    // alone, and a modification has neither enabled. The account number is checked separately
    // because a remote operator's is locked while the client is open.
    for (auto [client, number] :
         {std::pair{window->CODCLI, window->CTACOD}, std::pair{window->CODCLC, window->CTACOC}}) {
        if (!client->isEnabled())
            continue;
        client->setText(QStringLiteral("300400"));
        client->setAccepted(true);
        if (number->isEnabled())
            number->setValue(7);
    }
    window->CODSEC->setText(QStringLiteral("01"));
    window->CODSE1->setText(QStringLiteral("01"));
    window->COMCCB->setValue(0.3);
    window->COMCCC->setValue(0.3);

    window->LimpiarOrden();
    // Splitting at blanks is enough here because no expected value contains one, unlike the
    // captions in the priming table. A value with a blank would need the pattern used there.
    for (const QString &pair : values.split(u' ')) {
        const QString name = pair.section(u'=', 0, 0);
        QCOMPARE(name + u'=' + testing::valueOf(window->findChild<QWidget *>(name)), pair);
    }
    QCOMPARE(testing::notMatching(window, enabled, testing::enabledState, true), QStringList());
    QCOMPARE(testing::notMatching(window, disabled, testing::enabledState, false), QStringList());
    // A modification does not release its client, so the accepted flags are compared for new
    // orders and purchases alone.
    if (mode != QLatin1String("M")) {
        QVERIFY(!window->CODCLI->isAccepted());
        QCOMPARE(window->VALNOM->isAccepted(), amountLocked);
    }
}

// ---- sending ---------------------------------------------------------------------------------

void TestPrimaryOrderWindow::acceptedOrderIsLoggedAndCloses()
{
    PrimaryOrderFixture fixture;
    AccionOrden = QStringLiteral("C");
    CodigoOpcion = QString::fromLatin1(optioncode::kBoardOffer);
    PrimaryOrderFixture::chosenSale();
    // Order numbers above 32767 are ordinary.
    OfertaSeleccionada.numord = 70000;
    QPointer<FrmOBRIX110100> window = fixture.open();
    QVERIFY(window);
    fillIssue(window);
    window->VALNOM->setValue(100000);
    window->CODCLI->setText(QStringLiteral("100200"));
    window->CODSEC->setText(QStringLiteral("01"));
    // Caption and expected order are taken now, because the window is gone by the time they are
    // compared.
    const QString caption = window->windowTitle();
    // Built from literal field values and the signed-on user, not read from the window. Since
    // window and test use the same builder, a difference in the bytes means that the window handed
    // over a wrong field.
    const PrimaryOrder expected = buildPrimaryOrder([&] {
        PrimaryOrderFields f;
        f.AccionOrden = QStringLiteral("C");
        f.gUsuario = gUsuario;
        f.TIPORD = QStringLiteral("C");
        f.CODMER = QStringLiteral("p");
        f.MODNEG = QStringLiteral("N");
        f.CODCCM = QStringLiteral("01");
        f.CODMIE = gOperador;
        f.CODACB = QStringLiteral("A01");
        f.CODTIT = QStringLiteral("BE2031");
        f.CSERIE = QStringLiteral("A");
        f.TIPTIT = QStringLiteral("BON");
        f.CODEMI = 101;
        f.PLAORD = 3;
        f.PRECIO = 99.25;
        f.VALNOM = 100000;
        // A purchase from the board is valid for the server's day, whatever date the offer
        // carried.
        f.FECVEN = testing::kServerDate;
        f.CONAMO = 0;
        f.OP_ESP = 0;
        f.NUMORD = 70000;
        f.FECORD = QStringLiteral("14/12/2026");
        // The window holds account type 01 and no correlative or commission at this point, so
        // those are passed as null values just as the empty controls give them.
        f.seller = {
            QStringLiteral("100200"), QStringLiteral("01"), QStringLiteral("01"), QVariant(), QString(), QVariant()};
        return f;
    }());
    window->AceptarOrden();
    QTRY_VERIFY(!window);

    const QList<testing::JournalEntry> sent = orders(fixture);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].port, int(fixture.simulator->port(1)));
    // Bytes and lengths are compared separately, since the lengths travel beside the record and
    // could be wrong while the text is right.
    QCOMPARE(sent[0].record, expected.record.bytes());
    QCOMPARE(sent[0].lengths, expected.record.lengths());
    // These two pin the expected record itself: codope is padded to three bytes and numord to
    // seven, so the five digits of 70000 fit whole.
    QCOMPARE(expected.record.field("codope"), QByteArray("32 "));
    QCOMPARE(expected.record.field("numord"), QByteArray("70000  "));
    db::Recordset events = fixture.events(0);
    QCOMPARE(events.recordCount(), 1);
    // An accepted order is logged with type 1, a refused one with type 2, as the next test
    // expects.
    QCOMPARE(events.text(QStringLiteral("tqx_tiplog")), QStringLiteral("1"));
    QCOMPARE(events.text(QStringLiteral("tqx_orilog")), caption);
    QCOMPARE(events.text(QStringLiteral("tqx_suceso")), expected.eventText);
    QVERIFY(expected.eventText.startsWith(
        QStringLiteral("Ingreso de orden de compra de primario normal para calzar con orden de venta No 70000 del "
                       "14/12/2026 :: Emision:BE2031A T+:3 Precio:99.250000 Monto:100000.00 Vigencia:09/03/2026 ")));
    QCOMPARE(fixture.messages->count(), 0);
}

void TestPrimaryOrderWindow::refusedOrderIsShownAndStays()
{
    // The simulator is started to answer an order with codope 32 by code 39. The purchase below is
    // of normal modality and so goes out as 32.
    PrimaryOrderFixture fixture({QStringLiteral("--reply-for"), QStringLiteral("enviar_orden:32=39")});
    QPointer<FrmOBRIX110100> window = openPurchase(fixture);
    QVERIFY(window);
    window->AceptarOrden();
    QVERIFY(window);
    // The message is made from the reply code and the order's reference, so the operator reads
    // which order was refused.
    const QString text = Manejo_Errores(39, QStringLiteral(" No 1002 del 14/12/2026"));
    QCOMPARE(fixture.messages->texts(), QStringList{text});
    // The typed amount survives the refusal, so the operator can correct the order and accept
    // again without retyping it.
    QCOMPARE(window->VALNOM->value().toDouble(), 100000.0);
    QCOMPARE(orders(fixture).size(), 1);
    db::Recordset events = fixture.events(0);
    QCOMPARE(events.recordCount(), 1);
    QCOMPARE(events.text(QStringLiteral("tqx_tiplog")), QStringLiteral("2"));
    // The event keeps the order's own text and appends the code and the message that was shown.
    QCOMPARE(events.text(QStringLiteral("tqx_suceso")), window->mTextoEvento + QStringLiteral(" :: ERR-39: ") + text);
}

// A value handed over longer than its record field would go out cut as another value.
void TestPrimaryOrderWindow::overlongPrimedValueIsRefusedBeforeSending()
{
    PrimaryOrderFixture fixture;
    AccionOrden = QStringLiteral("M");
    CodigoOpcion = QString::fromLatin1(optioncode::kOfferModification);
    PrimaryOrderFixture::chosenSale();
    modifiedOffer();
    // Replaces the OPER2 that modifiedOffer() has just written, so the order of these calls
    // matters. The 22 characters are more than codmie can take.
    OfertaSeleccionada.codmie = QString(22, u'U');
    QPointer<FrmOBRIX110100> window = fixture.open();
    QVERIFY(window);
    QCOMPARE(window->CODMIE->text(), OfertaSeleccionada.codmie); // whole, not cut by the field
    window->AceptarOrden();
    QVERIFY(window);
    QCOMPARE(fixture.messages->texts(),
             QStringList{QStringLiteral("El valor de CODMIE excede el largo permitido ...Verifique")});
    // The length check stands before both the sending and the logging: nothing reaches the
    // exchange, and no event is written either.
    QCOMPARE(orders(fixture).size(), 0);
    QCOMPARE(fixture.events(0).recordCount(), 0);
}

void TestPrimaryOrderWindow::typedFieldsStopAtTheirLimit()
{
    PrimaryOrderFixture fixture;
    AccionOrden = QStringLiteral("I");
    CodigoOpcion = QString::fromLatin1(optioncode::kMenuPrimaryCross);
    QPointer<FrmOBRIX110100> window = fixture.open();
    QVERIFY(window);
    // Each pair holds a field and a text of exactly its permitted length, for instance six
    // characters for a client and two for a sector.
    const QList<QPair<ui::TextField *, QString>> limits = {
        {window->VALORX, QString(29, u'V')},      {window->CODCLI, QStringLiteral("100200")},
        {window->CODSEC, QStringLiteral("01")},   {window->CTACLI, QStringLiteral("0123")},
        {window->CTATCU, QStringLiteral("01")},   {window->CODCLC, QStringLiteral("200300")},
        {window->CTACLC, QStringLiteral("0123")}, {window->CTATCC, QStringLiteral("01")},
    };
    for (const auto &[field, kept] : limits) {
        field->clear();
        field->setFocus();
        // Types three characters more than fit. They must be dropped at the end, without replacing
        // what is already there.
        QTest::keyClicks(field, kept + QStringLiteral("999"));
        QCOMPARE(field->text(), kept);
    }
    // A long value the program wrote may be shortened, and then the limit holds again.
    window->CODCLI->setText(QStringLiteral("10020030"));
    window->CODCLI->setFocus();
    window->CODCLI->end(false);
    QTest::keyClick(window->CODCLI, Qt::Key_Backspace);
    QTest::keyClick(window->CODCLI, Qt::Key_Backspace);
    QTest::keyClicks(window->CODCLI, QStringLiteral("77"));
    QCOMPARE(window->CODCLI->text(), QStringLiteral("100200"));
}

// The listener closes the windows only once no box is open; the refusal's handler then ends
// before the window goes, and nothing more is sent.
void TestPrimaryOrderWindow::closeFromOutsideWaitsForTheOpenBox()
{
    PrimaryOrderFixture fixture({QStringLiteral("--reply-for"), QStringLiteral("enviar_orden:32=39")});
    QPointer<FrmOBRIX110100> window = openPurchase(fixture);
    QVERIFY(window);
    bool loadedUnderTheBox = false;
    // Without this the fixture would answer the refusal's box itself, and there would be no open
    // box to wait for.
    fixture.messages->leaveOpenNext();
    // Armed before AceptarOrden(), because that call does not return while the box is open; the
    // timers fire in the event loop running beneath it.
    QTimer::singleShot(0, [&] {
        // The close asked for while the box is open waits for it, as the listener does.
        QTimer::singleShot(0, [&] {
            // Recorded while the box is still up, to show that the window outlives the request to
            // close for as long as the box is open.
            loadedUnderTheBox = ui::WindowRegistry::isLoaded(QString::fromLatin1(FrmOBRIX110100::kName));
            ui::closeOpenMessageBox(ui::Answer::Ok);
            // Queued and not called directly, so the box's loop can end and the order handler can
            // return before the window is destroyed under it.
            QTimer::singleShot(0, [] { unloadWindow(QString::fromLatin1(FrmOBRIX110100::kName)); });
        });
    });
    window->AceptarOrden();
    // Read straight after the call returns, so a true flag also proves that the timers ran during
    // the call and not later.
    QVERIFY(loadedUnderTheBox);
    QTRY_VERIFY(!window);
    // One order and one box: neither closing the box nor unloading the window started a second
    // attempt.
    QCOMPARE(orders(fixture).size(), 1);
    QCOMPARE(fixture.messages->count(), 1);
}

// This variant creates a QApplication, which the widgets, focus changes and key events of these
// tests need.
QTEST_MAIN(TestPrimaryOrderWindow)
#include "tst_primaryorderwindow.moc"
