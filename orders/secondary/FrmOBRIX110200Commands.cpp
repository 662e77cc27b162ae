// The commands of the secondary order window: its keys, the clear command (back to a new order,
// by mode; a modification goes back to its price) and the close.

#include "orders/secondary/FrmOBRIX110200.h"

#include "core/marketparameters.h"
#include "core/ordertext.h"
#include "core/vaduru.h"
#include "orders/shared/amountrules.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/containers.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace vaduru;
using namespace vaduru::orderfields;
using entrykeys::EntryAction;

// Carries out the window's commands: it binds the keys, clears the order by mode and closes. The
// clear branches first on AccionOrden and then on MODNEG, and the issue block is emptied before
// the modality puts its own defaults back. Clearing an entry against a normal offer also changes
// the window's state, turning AccionOrden from "C" into "I".
void FrmOBRIX110200::showTotalAmount()
{
    const std::optional<double> price = number(PRECIO);
    const std::optional<double> amount = number(VALNOM);
    // Computed for CODMER "2" with both numbers present; zero is accepted. Otherwise VALTRA keeps
    // its text.
    if (text(CODMER) != QLatin1String("2") || !price || !amount || *price < 0 || *amount < 0)
        return;
    VALTRA->setText(orderrules::cashAmountText(*price, *amount));
}

// A disabled widget does not take the focus in Qt, so Text1 receives it when the issue field is
// closed.
void FrmOBRIX110200::focusIssueOrSink()
{
    if (VALORX->isEnabled())
        VALORX->setFocus();
    else
        Text1->setFocus();
}

void FrmOBRIX110200::setFixedIncomeLayout()
{
    LblEtiqueta[3]->setText(QStringLiteral("Precio %"));
    LblEtiqueta[4]->setText(QStringLiteral("Monto $"));
    LblEtiqueta[5]->setVisible(false);
    VALTRA->setVisible(false);
    setNumberFormat(VALNOM, kAmountFormat);
}

void FrmOBRIX110200::LimpiarOrden()
{
    if (AccionOrden == QLatin1String("M")) {
        // A modification keeps the order: only the price goes back to the order's.
        PRECIO->setValue(PRECIO2->value());
        // Follows the price's reset, because the total is computed from PRECIO.
        showTotalAmount();
        focusIssueOrSink();
        return;
    }
    // An entry against a chosen auction, agreed-price or cross offer keeps the offer's terms.
    const bool keepsOffer = AccionOrden == QLatin1String("C") && text(MODNEG) != QLatin1String("N");
    // With AccionOrden "C" and MODNEG "R" the issue stays and the seller side is cleared; with "C"
    // and "N" the issue goes too.
    if (!keepsOffer) {
        clearIssueBlock();
        if (clearByModality())
            clearBuyerSide();
    }
    clearSellerSide();
    focusIssueOrSink();
}

void FrmOBRIX110200::clearIssueBlock()
{
    for (ui::InputField *field :
         QList<ui::InputField *>{VALORX, CODTIT, CSERIE, TIPTIT, F_VENEMI, COLOCA, CODTVA, TIPTAS, NUMTIT, F_VENT})
        field->setText(QString());
    // These four go back to 0, while the numbers of the next loop are left empty.
    for (ui::NumberField *field : {CODEMI, T_INDV, NO_MUL, TASVIG})
        field->setValue(0);
    PERIOD->setText(QStringLiteral("0"));
    for (ui::NumberField *field :
         {PERAMO, MULNEG, MONMIN, PRCMIN, PRCMAX, PRECIO, PLAORD, VALNOM, PRECIO2, PLAORD2, VALNOM2})
        field->clear();
    CODMER->setText(QStringLiteral("s"));
    // Reset by hand, as showTotalAmount does nothing once CODMER is "s".
    VALTRA->setText(QStringLiteral("0"));
    for (ui::CheckBox *box : BANDER)
        box->setValue(0);
    CodErrDetalle->setText(QString());
    // Undoes the captions and the VALTRA display of the other layout, to match the CODMER just
    // set.
    setFixedIncomeLayout();
    VALORX->setEnabled(true);
    PLAORD->setAccepted(false);
    for (QWidget *field : QList<QWidget *>{PLAORD, PRECIO, VALNOM})
        field->setEnabled(false);
    NUMTIT->setEnabled(true);
    NUMTIT->setVisible(false);
    LblEtiqueta[11]->setVisible(false);
    cmdDetalle->setEnabled(true);
    cmdDetalle->setVisible(false);
}

// The modality's own clearing; true when the buyer side of a cross goes too.
bool FrmOBRIX110200::clearByModality()
{
    const QString modality = text(MODNEG);
    // An agreed-price order loses its counterparty and gets no default term, so PLAORD stays
    // empty.
    if (modality == QLatin1String("P")) {
        BANDER[0]->setEnabled(true);
        CODCCP->setAccepted(false);
        CODCCP->setText(QString());
        return false;
    }
    if (modality == QLatin1String("C")) {
        BANDER[0]->setEnabled(true);
        return false; // the buyer side of the cross keeps its values
    }
    if (modality == QLatin1String("R")) {
        REMATE->setEnabled(true);
        BANDER[0]->setEnabled(true);
        // The counterparty is cleared for a sale; an auction on another side keeps it.
        if (text(TIPORD) == QLatin1String("V")) {
            CODCCP->setAccepted(false);
            CODCCP->setText(QString());
        }
        // Relies on clearIssueBlock having run already, since that empties PLAORD.
        PLAORD->setValue(gParTR1);
        return true;
    }
    clearNormalModality();
    return true;
}

void FrmOBRIX110200::clearNormalModality()
{
    if (AccionOrden == QLatin1String("C")) {
        // The entry against a chosen offer becomes a new one on the same side.
        LblVinetacv->setVisible(false);
        for (QRadioButton *option : OptCVC)
            option->setVisible(true);
        // Checking an option that was not selected emits toggled at once, so OptCVC_Click runs
        // while AccionOrden is still "C"; it becomes "I" afterwards.
        if (text(TIPORD) == QLatin1String("V")) {
            OptCVC[0]->setChecked(true);
            REMATE->setEnabled(true);
            REMATE->setVisible(true);
        } else {
            OptCVC[2]->setChecked(true);
        }
        AccionOrden = QStringLiteral("I");
    } else {
        for (QRadioButton *option : OptCVC)
            option->setEnabled(true);
    }
    BANDER[0]->setEnabled(false);
    BANDER[1]->setEnabled(false);
    if (text(TIPORD) != QLatin1String("C"))
        REMATE->setEnabled(true);
    // A cross keeps its validity date. Other sides return to the server's date, with the field
    // widened but disabled.
    if (text(TIPORD) != QLatin1String("*")) {
        FECVEN->setDate(gFechaServidor.date());
        setValidityEditable();
        FECVEN->setEnabled(false);
    }
    PLAORD->setValue(gParT21);
}

void FrmOBRIX110200::clearSide(orderrules::Side side)
{
    // A remote operator's account is the house's and stays.
    orderrules::clearSide(controlsOf(side), CODCCM->text(),
                          isRemoteOperator() ? orderrules::SideAccounts::Keep : orderrules::SideAccounts::Reset);
}

// The buyer side is in use for a cross, TIPORD "*"; for other orders this does nothing.
void FrmOBRIX110200::clearBuyerSide()
{
    if (text(TIPORD) == QLatin1String("*"))
        clearSide(orderrules::Side::Buyer);
}

void FrmOBRIX110200::clearSellerSide()
{
    clearSide(orderrules::Side::Seller);
    Text1->setText(QString());
}

void FrmOBRIX110200::bindKeys()
{
    // The three actions are positional: close, accept, clear.
    entrykeys::EntryActions actions =
        orderActions({[this] { CerrarVentana(); }, [this] { AceptarOrden(); }, [this] { LimpiarOrden(); }});
    actions.on(EntryAction::ClearThenIssue, [this] {
        LimpiarOrden();
        if (VALORX->isEnabled())
            VALORX->setFocus();
    });
    // Routed last, once ClearThenIssue has been added to the actions.
    routeKeys(actions);
}

void FrmOBRIX110200::CerrarVentana()
{
    close();
}
