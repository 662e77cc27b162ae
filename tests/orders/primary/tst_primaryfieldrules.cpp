// The primary order window with its own field rules: the issue typed into a new sale fills the
// order, the auction, sale-or-cross and special-operation switches move the window between its
// layouts, and an operator cannot change the acting user.

#include "tests/orders/primary/orderwindowfixture.h"

#include "core/marketparameters.h"
#include "lookups/issuereceivers.h"
#include "platform/base/failure.h"
#include "windowbase/childwindows.h"

#include <QDialog>
#include <QTimer>

using namespace vaduru;
using testing::kServerDate;
using testing::PrimaryOrderFixture;

class TestPrimaryFieldRules : public QObject {
    Q_OBJECT

private slots:
    void typedIssueFillsTheNewSale();
    void refusedIssueKeepsTheFocus();
    void failingRuleIsReportedUnderTheCaption();
    void issueListHandsTheChoiceOnAndValidatesIt();
    void auctionSaleCrossAndBack();
    void administratorsAuctionIsARemainder();
    void specialOperationOnlyOutsideTheNormalModality();
    void switchesDoNothingInAModification();
    void operatorCannotChangeTheActingUser();
};

namespace {

// The operator's new sale from the board; BE2031A placed today by house 01 and issued on
// Wednesday (T+2), 1,000,000 available in multiples of 1000.
void newSale(PrimaryOrderFixture &fixture)
{
    AccionOrden = QStringLiteral("I");
    CodigoOpcion = QStringLiteral("1010002");
    // These are the bounds the refusal quotes as [0 - 3]: a term of 2 passes, a term of 5 does
    // not.
    gParT11 = 0, gParT12 = 3;
    // Title BE2031 and series A together make the typed code BE2031A. The three bound dates are
    // issue, placing and maturity, in the column order above.
    fixture.database->exec(
        QStringLiteral("INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_tipren, tqx_coloca, tqx_modneg, "
                       "tqx_colcas, tqx_f_emis, tqx_f_colo, tqx_f_vent, tqx_precio, tqx_dispob, tqx_estado) "
                       "VALUES ('BE2031', 'A', 'F', 'N', 'N', '01', ?, ?, ?, 100, 1000000, 'A')"),
        {QDate(2026, 3, 11), kServerDate, QDate(2031, 6, 30)});
    // The minimum 10000 and the multiple 1000 come back in the window as MONMIN and MULNEG.
    fixture.database->exec(QStringLiteral("INSERT INTO tqx_consolidado (tqx_codtit, tqx_cserie, tqx_minkav, "
                                          "tqx_mulkav) VALUES ('BE2031', 'A', 10000, 1000)"));
}

} // namespace

void TestPrimaryFieldRules::typedIssueFillsTheNewSale()
{
    PrimaryOrderFixture fixture;
    newSale(fixture);
    QPointer<FrmOBRIX110100> window = fixture.openWithItsRules();
    QVERIFY(window);
    window->VALORX->setFocus();
    // Typed in lower case on purpose: the field is expected to hold BE2031A afterwards. The Tab
    // that follows leaves the field, which sets its rule going.
    QTest::keyClicks(window->VALORX, QStringLiteral("be2031a"));
    QTest::keyClick(window->VALORX, Qt::Key_Tab);
    // Compared before the values, so that a refusal shows up as its own text and not as a list of
    // empty fields.
    QCOMPARE(fixture.messages->texts(), QStringList());
    // PLAORD is derived, not stored: from Monday the 9th to the issue date, Wednesday 11 March, is
    // 2. Price and nominal are the row's 100 and 1000000.
    QCOMPARE(testing::valuesOf(window, QStringLiteral("VALORX PLAORD MULNEG MONMIN PRECIO VALNOM CODMER CODTIT CSERIE "
                                                      "F_EMIS CONAMO")),
             QStringLiteral("VALORX=BE2031A PLAORD=2 MULNEG=1000 MONMIN=10000 PRECIO=100 VALNOM=1000000 CODMER=p "
                            "CODTIT=BE2031 CSERIE=A F_EMIS=11/03/2026 CONAMO=0"));
    // An accepted issue locks its own field and the auction switch. The other tests use the locked
    // VALORX as the sign of acceptance.
    QVERIFY(!window->VALORX->isEnabled());
    QVERIFY(!window->REMATE->isEnabled());
    QVERIFY(window->FECVEN->date().isValid());
}

// The issue list in place of the real one: it reads the search context and chooses BE2031A.
class ChoosingIssueList : public QDialog {
public:
    explicit ChoosingIssueList(QWidget *owner)
        : QDialog(owner)
    {
        // Read in the constructor, so the window must have filled the search context before it
        // creates the list.
        seenContext = ContextoBusqueda.CODMER + ContextoBusqueda.MODNEG;
        // The choice waits for the event loop, so the dialog is fully constructed and its owner's
        // call has moved on before the issue is handed over and the dialog closes.
        QTimer::singleShot(0, this, [this] {
            // The owner is known here only as a QWidget; the cast finds its receiver side. With an
            // owner that is no receiver nothing is handed on, and the list still closes.
            if (auto *receiver = dynamic_cast<IssueReceiver *>(parentWidget()))
                receiver->receiveIssue(QStringLiteral("BE2031A"));
            accept();
        });
    }
    // Static, so the test can read it after the dialog itself is gone.
    static inline QString seenContext;
};

void TestPrimaryFieldRules::issueListHandsTheChoiceOnAndValidatesIt()
{
    PrimaryOrderFixture fixture;
    newSale(fixture);
    setChildWindowsForTesting({childWindow<ChoosingIssueList>(QStringLiteral("FrmOBRIXEmisiones"))});
    QPointer<FrmOBRIX110100> window = fixture.openWithItsRules();
    QVERIFY(window);
    window->VALORX->setFocus();
    QTest::keyClick(window->VALORX, Qt::Key_F9);
    // The choice arrives through the event loop, so the lock is polled for and not checked once.
    QTRY_VERIFY(!window->VALORX->isEnabled());
    // Withdrawn before the comparisons, since a failing QCOMPARE returns from the test at once.
    setChildWindowsForTesting({});
    QCOMPARE(ChoosingIssueList::seenContext, QStringLiteral("pN"));
    QCOMPARE(testing::valuesOf(window, QStringLiteral("VALORX PLAORD")), QStringLiteral("VALORX=BE2031A PLAORD=2"));
}

void TestPrimaryFieldRules::refusedIssueKeepsTheFocus()
{
    PrimaryOrderFixture fixture;
    newSale(fixture);
    // Monday the 9th to Monday the 16th counts as T+5, not 7: the weekend is left out. That is
    // above the upper bound of 3.
    fixture.database->exec(QStringLiteral("UPDATE tqx_emisiones SET tqx_f_emis = ?"), {QDate(2026, 3, 16)});
    QPointer<FrmOBRIX110100> window = fixture.openWithItsRules();
    QVERIFY(window);
    window->VALORX->setFocus();
    QTest::keyClicks(window->VALORX, QStringLiteral("BE2031A"));
    QTest::keyClick(window->VALORX, Qt::Key_Tab);
    QCOMPARE(fixture.messages->texts(),
             QStringList{QString::fromUtf8("El plazo de liquidación de la emisión (T+5) es invalido. El valor debe "
                                           "estar en el rango de [0 - 3] ...Verifique")});
    // The refused code is cleared from the field as well, so the user starts again from an empty
    // one.
    QCOMPARE(window->VALORX->text(), QString());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->VALORX));
}

// The issue rule fails on the way (a look-up's row short of a column, say).
static vaduru::StandIns failingIssueRule(const FrmOBRIX110100 *window)
{
    // Goes ahead of the passing VALORX step from primedValuesStand, while the other fields keep
    // their passing steps. The lambda spells out bool because a body that only throws would
    // otherwise be deduced as void.
    return testing::primedValuesStand(window).stepsFirst(testing::standingIn(
        QStringLiteral("VALORX"), []() -> bool { throw ui::Failure(3265, QStringLiteral("Item cannot be found")); }));
}

// An error inside a field rule goes to the error routine under the window's caption, like an
// error in any other handler of the window; the rule has refused nothing, so the focus goes on,
// and the issue is not taken: its field stays open.
void TestPrimaryFieldRules::failingRuleIsReportedUnderTheCaption()
{
    PrimaryOrderFixture fixture;
    newSale(fixture);
    QPointer<FrmOBRIX110100> window = fixture.open(&failingIssueRule);
    QVERIFY(window);
    window->VALORX->setFocus();
    QTest::keyClicks(window->VALORX, QStringLiteral("BE2031A"));
    QTest::keyClick(window->VALORX, Qt::Key_Tab);
    // Exactly one message: the error report, with no refusal added to it.
    QCOMPARE(fixture.messages->count(), 1);
    QCOMPARE(fixture.messages->last().title, QStringLiteral("Error de sistema"));
    QCOMPARE(fixture.messages->last().text, QStringLiteral("3265 Item cannot be found"));
    // The same failure must also be logged under its number, with the window's title as its
    // origin.
    db::Recordset errors = fixture.events(3265);
    QCOMPARE(errors.recordCount(), 1);
    errors.moveFirst();
    QCOMPARE(errors.text(QStringLiteral("tqx_tiplog")) + u' ' + errors.text(QStringLiteral("tqx_orilog")),
             QStringLiteral("3 ") + window->windowTitle());
    QTRY_VERIFY(QApplication::focusWidget() != window->VALORX);
    QVERIFY(window->VALORX->isEnabled() && !window->VALORX->isAccepted());
    QCOMPARE(window->PLAORD->text(), QString());
}

void TestPrimaryFieldRules::auctionSaleCrossAndBack()
{
    PrimaryOrderFixture fixture;
    newSale(fixture);
    QPointer<FrmOBRIX110100> window = fixture.openWithItsRules();
    QVERIFY(window);
    window->VALORX->setText(QStringLiteral("BE2031A"));
    // Kept to be seen again: this date returns in FECVEN when the cross goes back to a sale.
    window->FECVIG->setText(QStringLiteral("25/06/2031"));

    // Entering the auction turns MODNEG from N to R and empties the issue and what hangs on it, so
    // the code set above must not survive.
    window->REMATE->setValue(1);
    QCOMPARE(testing::valuesOf(window, QStringLiteral("MODNEG TIPORD VALORX PLAORD PRECIO VALNOM FECVEN")),
             QStringLiteral("MODNEG=R TIPORD=V VALORX= PLAORD= PRECIO= VALNOM= FECVEN="));
    QCOMPARE(window->windowTitle(), QStringLiteral("KAV - MPrimario - Ingreso Venta Remate"));
    QCOMPARE(testing::notMatching(window, QStringLiteral("CODCCP BANDER OptCVC_0 OptCVC_1"), testing::shownState, true),
             QStringList());
    // The nominal is empty yet already counts as accepted, unlike an issue, which has to pass its
    // rule first.
    QVERIFY(window->VALNOM->isEnabled() && window->VALNOM->isAccepted());

    // A cross takes today as its FECVEN, and the CODCLC group is shown while CODCCP is hidden.
    window->OptCVC[1]->setChecked(true);
    QCOMPARE(window->TIPORD->text(), QStringLiteral("*"));
    QCOMPARE(window->FECVEN->date(), kServerDate);
    // The expected title ends in a blank; the comparison is exact, so it has to stay.
    QCOMPARE(window->windowTitle(), QStringLiteral("KAV - MPrimario - Ingreso Operacion Cruzada Remate "));
    QCOMPARE(testing::notMatching(window, QStringLiteral("CODCLC CODSE1 CTACLC LBLVinetaC"), testing::shownState, true),
             QStringList());
    QVERIFY(window->CODCCP->isHidden());

    // Filled only so that the return to a sale has something to clear.
    window->CODCLC->setText(QStringLiteral("010001"));
    window->OptCVC[0]->setChecked(true);
    QCOMPARE(testing::valuesOf(window, QStringLiteral("TIPORD CODCLC FECVEN")),
             QStringLiteral("TIPORD=V CODCLC= FECVEN=25/06/2031"));
    QVERIFY(window->CODCLC->isHidden());

    // In an auction entry the special-operation box locks itself once set; only leaving the
    // auction, below, resets and reopens it.
    window->BANDER->setValue(1);
    QCOMPARE(testing::valueOf(window->OP_ESP), QStringLiteral("1"));
    QVERIFY(!window->BANDER->isEnabled());

    window->REMATE->setValue(0);
    QCOMPARE(testing::valuesOf(window, QStringLiteral("MODNEG TIPORD OP_ESP BANDER FECVEN CODCCP")),
             QStringLiteral("MODNEG=N TIPORD=V OP_ESP=0 BANDER=0 FECVEN= CODCCP="));
    QVERIFY(window->BANDER->isEnabled() && window->BANDER->isHidden());
    QCOMPARE(window->windowTitle(), QStringLiteral("KAV - MPrimario - Ingreso Venta Normal"));
    QVERIFY(window->OptCVC[0]->isHidden() && window->OptCVC[1]->isHidden());
}

void TestPrimaryFieldRules::administratorsAuctionIsARemainder()
{
    PrimaryOrderFixture fixture;
    newSale(fixture);
    // Set before the window opens. With this module the modality letters are lower case, r and n,
    // and the titles end in Saldo.
    gModulo = QStringLiteral("M");
    QPointer<FrmOBRIX110100> window = fixture.openWithItsRules();
    QVERIFY(window);
    window->REMATE->setEnabled(true);
    window->REMATE->setValue(1);
    QCOMPARE(window->MODNEG->text(), QStringLiteral("r"));
    QCOMPARE(window->windowTitle(), QStringLiteral("KAV - MPrimario - Ingreso Venta Remate Saldo"));
    QVERIFY(window->OptCVC[0]->isHidden() && window->OptCVC[1]->isHidden());
    window->REMATE->setValue(0);
    QCOMPARE(window->MODNEG->text(), QStringLiteral("n"));
    QCOMPARE(window->windowTitle(), QStringLiteral("KAV - MPrimario - Ingreso Venta Normal Saldo"));
}

void TestPrimaryFieldRules::specialOperationOnlyOutsideTheNormalModality()
{
    PrimaryOrderFixture fixture;
    newSale(fixture);
    QPointer<FrmOBRIX110100> window = fixture.openWithItsRules();
    QVERIFY(window);
    window->BANDER->setEnabled(true);
    window->BANDER->setValue(1);
    // The box falls back to 0 within the setValue call, because the modality here is still N.
    QCOMPARE(window->BANDER->value(), 0);
    QCOMPARE(testing::valueOf(window->OP_ESP), QStringLiteral("0"));
}

void TestPrimaryFieldRules::switchesDoNothingInAModification()
{
    PrimaryOrderFixture fixture;
    AccionOrden = QStringLiteral("M");
    CodigoOpcion = QStringLiteral("1201001");
    PrimaryOrderFixture::chosenSale("p", "R");
    OfertaSeleccionada.codmie = QStringLiteral("OPER1");
    OfertaSeleccionada.codccm = QStringLiteral("01");
    QPointer<FrmOBRIX110100> window = fixture.open();
    QVERIFY(window);
    const QString before = testing::valuesOf(window, QStringLiteral("MODNEG TIPORD VALORX PLAORD"));
    // Flips the box whichever way it was primed, so that its value really changes.
    window->REMATE->setValue(window->REMATE->value() == 1 ? 0 : 1);
    QCOMPARE(testing::valuesOf(window, QStringLiteral("MODNEG TIPORD VALORX PLAORD")), before);
    // A modification keeps its special-operation box enabled.
    window->BANDER->setEnabled(true);
    window->BANDER->setValue(1);
    // OP_ESP still follows the box in both directions, but without the lock seen in a new auction.
    QCOMPARE(testing::valueOf(window->OP_ESP), QStringLiteral("1"));
    QVERIFY(window->BANDER->isEnabled());
    window->BANDER->setValue(0);
    QCOMPARE(testing::valueOf(window->OP_ESP), QStringLiteral("0"));
}

// An operator modifying an offer of his house sees the offer's user, cannot type over it, and
// keeps his own rights whatever the field holds.
void TestPrimaryFieldRules::operatorCannotChangeTheActingUser()
{
    PrimaryOrderFixture fixture;
    newSale(fixture);
    // Replaces the new-sale action and option set by newSale; its table rows stay in use.
    AccionOrden = QStringLiteral("M");
    CodigoOpcion = QStringLiteral("1201001");
    PrimaryOrderFixture::chosenSale();
    OfertaSeleccionada.conamo = QStringLiteral("0");
    OfertaSeleccionada.codmie = QStringLiteral("OPER1");
    OfertaSeleccionada.codccm = QStringLiteral("01");
    // One right differs from the fixture's four S, so the expected NSSS shows that the rights come
    // from the signed-on session and in which order.
    gTitex1 = QStringLiteral("N");
    QPointer<FrmOBRIX110100> window = fixture.openWithItsRules();
    QVERIFY(window);
    QVERIFY(window->CODMIE->isReadOnly());
    // Read-only stops typing but not setText, so the rule can be tried with another user in the
    // field.
    window->CODMIE->setText(QStringLiteral("OTRO"));
    QVERIFY(window->CODMIE_Validate());
    QCOMPARE(window->mTitex1 + window->mTitex2 + window->mNegAfp + window->mOpeGar, QStringLiteral("NSSS"));
}

// Supplies the QApplication the widgets need. The moc include after it is required because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestPrimaryFieldRules)
#include "tst_primaryfieldrules.moc"
