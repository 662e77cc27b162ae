// The side options, the auction box and the condition boxes of the secondary order window: each
// writes the state fields the record reads, moves the client blocks with the side and re-lays the
// window. A change made by code runs the same rule as a click, once.

#include "orders/secondary/FrmOBRIX110200.h"

#include "core/marketparameters.h"
#include "core/ordertext.h"
#include "core/vaduru.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/containers.h"

#include <QLabel>
#include <QRadioButton>

using namespace vaduru;
using namespace vaduru::orderfields;

namespace {

enum Side { Sale = 0, Cross = 1, Buy = 2 };

// Shown by the program: its own flag, whether or not the window is on screen yet.
bool shown(const QWidget *control)
{
    return !control->isHidden();
}

} // namespace

int FrmOBRIX110200::selectedSide() const
{
    for (int index = 0; index < OptCVC.size(); ++index) {
        if (OptCVC[index]->isChecked())
            return index;
    }
    return -1;
}

void FrmOBRIX110200::showBuyerBlock(bool visible)
{
    for (QWidget *field : buyerBlock())
        field->setVisible(visible);
    LBLVinetaC->setVisible(visible);
    LblVinetaV->setVisible(visible);
}

void FrmOBRIX110200::setValidityEditable()
{
    setWidthTwips(FECVEN, kEditableDateWidth);
    FECVEN->setCalendarButtonVisible(true);
}

void FrmOBRIX110200::fixValidityDate()
{
    FECVEN->setDate(gFechaServidor.date());
    setWidthTwips(FECVEN, kFixedDateWidth);
    FECVEN->setCalendarButtonVisible(false);
    FECVEN->setEnabled(false);
}

// ---- shared steps ------------------------------------------------------------------------------

void FrmOBRIX110200::resetBuyerBlock()
{
    CODCLC->setAccepted(false);
    CODCLC->setText(QString());
    CODSE1->setEnabled(true);
    CODSE1->setText(QString());
    if (!isRemoteOperator()) {
        CTACLC->setText(CODCCM->text());
        CTACLC->setEnabled(true);
        CTACOC->setEnabled(true);
        CTACOC->clear();
        CTATCC->setEnabled(true);
        CTATCC->setText(QString());
    }
    COMCCC->clear();
    showBuyerBlock(false);
}

void FrmOBRIX110200::resetBothBlocks()
{
    CODCLI->setAccepted(false);
    CODSEC->setEnabled(true);
    CODSE1->setEnabled(true);
    for (ui::TextField *field : {CODCLI, CODSEC, CODCLC, CODSE1})
        field->setText(QString());
    COMCCB->clear();
    COMCCC->clear();
    if (!isRemoteOperator()) {
        for (QWidget *field : QList<QWidget *>{CTATCU, CTACOD, CTATCC, CTACOC, CTACLI, CTACLC})
            field->setEnabled(true);
        CTATCU->setText(QString());
        CTATCC->setText(QString());
        CTACOD->clear();
        CTACOC->clear();
        CTACLI->setText(CODCCM->text());
        CTACLC->setText(CODCCM->text());
    }
    BANDER[0]->setValue(0);
}

// A client block moving between the sides: the client part left starts again with the order's
// house; a remote operator's accounts stay where they are.
orderrules::BlockMove FrmOBRIX110200::blockMove(bool backIntoFirstBlock) const
{
    return {CODCCM->text(), !isRemoteOperator(), orderrules::ClientPartLock::Moves, backIntoFirstBlock};
}

// A buy becomes a cross: the buyer typed in the first block becomes the cross's buyer.
void FrmOBRIX110200::moveIntoBuyerBlock()
{
    if (BANDER[0]->value() == 1) {
        BANDER[0]->setValue(0);
        BANDER[1]->setValue(1);
    }
    orderrules::moveClientBlock(controlsOf(orderrules::Side::Seller), controlsOf(orderrules::Side::Buyer),
                                blockMove(false));
    BANDER[2]->setVisible(true);
    LblEtiqueta[15]->setVisible(true);
    REMATE->setVisible(true);
    LblEtiqueta[8]->setText(QStringLiteral("Cuenta Venta"));
}

// A cross becomes a buy: the cross's buyer becomes the buy order's client.
void FrmOBRIX110200::moveBackFromBuyerBlock()
{
    if (BANDER[1]->value() == 1) {
        BANDER[1]->setValue(0);
        BANDER[0]->setValue(1);
    } else if (BANDER[0]->value() == 1) {
        BANDER[0]->setValue(0);
    }
    orderrules::moveClientBlock(controlsOf(orderrules::Side::Buyer), controlsOf(orderrules::Side::Seller),
                                blockMove(true));
    showBuyerBlock(false);
}

void FrmOBRIX110200::leaveCross(bool toSale)
{
    if (toSale)
        BANDER[1]->setValue(0);
    BANDER[1]->setVisible(false);
    if (gParTN == QLatin1String("S") && !VALORX->isEnabled())
        BANDER[1]->setEnabled(true);
    LblEtiqueta[14]->setVisible(false);
    LblEtiqueta[13]->setText(QStringLiteral("Todo o Nada"));
    setValidityEditable();
    const bool issueAccepted = !VALORX->isEnabled();
    if (toSale)
        FECVEN->setEnabled(PLAORD->isAccepted() && issueAccepted && !PLAORD->isNull());
    else
        FECVEN->setEnabled(issueAccepted);
}

// ---- side options ------------------------------------------------------------------------------

void FrmOBRIX110200::OptCVC_Click()
{
    if (AccionOrden != QLatin1String("I"))
        return;
    if (REMATE->value() == 1)
        sideChangedInAuction(selectedSide());
    else
        sideChangedInNormal(selectedSide());
}

void FrmOBRIX110200::sideChangedInAuction(int selected)
{
    if (selected == Sale) {
        resetBuyerBlock();
        LblEtiqueta[10]->setVisible(true);
        CODCCP->setVisible(true);
        LblEtiqueta[8]->setText(QStringLiteral("Cuenta Venta"));
        TIPORD->setText(QStringLiteral("V"));
        setCaption("KAV - MSecundario - Ingreso Venta Remate");
    } else if (selected == Cross) {
        CODCLC->setAccepted(false);
        showBuyerBlock(true);
        LblEtiqueta[10]->setVisible(false);
        CODCCP->setAccepted(false);
        CODCCP->setText(QString());
        CODCCP->setVisible(false);
        LblEtiqueta[8]->setText(QStringLiteral("Cuenta Venta"));
        TIPORD->setText(QStringLiteral("*"));
        setCaption("KAV - MSecundario - Ingreso Operación Cruzada Remate");
    }
}

void FrmOBRIX110200::sideChangedInNormal(int selected)
{
    if (selected == Sale)
        toSaleNormal();
    else if (selected == Cross)
        toCrossNormal();
    else if (selected == Buy)
        toBuyNormal();
}

void FrmOBRIX110200::toSaleNormal()
{
    const QString from = text(TIPORD);
    if (from == QLatin1String("*")) {
        resetBuyerBlock();
        leaveCross(true);
    } else if (from == QLatin1String("C")) {
        resetBothBlocks();
        BANDER[2]->setVisible(true);
        LblEtiqueta[15]->setVisible(true);
        REMATE->setVisible(true);
    }
    LblEtiqueta[8]->setText(QStringLiteral("Cuenta Venta"));
    TIPORD->setText(QStringLiteral("V"));
    setCaption("KAV - MSecundario - Ingreso Venta Normal");
}

void FrmOBRIX110200::toCrossNormal()
{
    BANDER[1]->setVisible(true);
    if (text(TIPORD) == QLatin1String("C"))
        moveIntoBuyerBlock();
    else if (BANDER[0]->value() == 1)
        BANDER[1]->setEnabled(false); // the two all-or-nothing boxes of a cross are never both checked
    fixValidityDate();
    showBuyerBlock(true);
    LblEtiqueta[14]->setVisible(true);
    LblEtiqueta[13]->setText(QStringLiteral("Todo o Nada Venta"));
    TIPORD->setText(QStringLiteral("*"));
    setCaption("KAV - MSecundario - Ingreso Operación Cruzada Normal");
}

void FrmOBRIX110200::toBuyNormal()
{
    const QString from = text(TIPORD);
    if (from == QLatin1String("*")) {
        moveBackFromBuyerBlock();
        leaveCross(false);
    } else if (from == QLatin1String("V")) {
        resetBothBlocks();
    }
    REMATE->setVisible(false);
    LblEtiqueta[8]->setText(QStringLiteral("Cuenta Compra"));
    // Cleared while TIPORD still holds the side being left, so that its rule resets the operation.
    BANDER[2]->setValue(0);
    BANDER[2]->setVisible(false);
    LblEtiqueta[15]->setVisible(false);
    TIPORD->setText(QStringLiteral("C"));
    setCaption("KAV - MSecundario - Ingreso Compra Normal");
}

// ---- auction box -------------------------------------------------------------------------------

void FrmOBRIX110200::REMATE_Click()
{
    if (text(TIPORD) == QLatin1String("C") || AccionOrden == QLatin1String("M"))
        return;
    if (REMATE->value() == 1)
        auctionChecked();
    else
        auctionCleared();
}

void FrmOBRIX110200::auctionChecked()
{
    OptCVC[Buy]->setEnabled(false);
    // Cleared while MODNEG is still "N": its rule resets the all-or-nothing of the order.
    BANDER[0]->setValue(0);
    BANDER[0]->setEnabled(true);
    LblEtiqueta[13]->setVisible(false);
    LblEtiqueta[16]->setVisible(true);
    if (text(TIPORD) == QLatin1String("V")) {
        CODCCP->setVisible(true);
        LblEtiqueta[10]->setVisible(true);
        fixValidityDate();
        setCaption("KAV - MSecundario - Ingreso Venta Remate");
    } else if (text(TIPORD) == QLatin1String("*")) {
        BANDER[1]->setValue(0);
        BANDER[1]->setVisible(false);
        LblEtiqueta[14]->setVisible(false);
        setCaption("KAV - MSecundario - Ingreso Operación Cruzada Remate");
    }
    MODNEG->setText(QStringLiteral("R"));
    PLAORD->setValue(gParTR1);
    if (CODCCP->isEnabled() && shown(CODCCP))
        CODCCP->setFocus();
}

void FrmOBRIX110200::auctionCleared()
{
    OptCVC[Buy]->setEnabled(true);
    // Cleared while MODNEG is still "R": its rule resets the special operation.
    BANDER[0]->setValue(0);
    BANDER[0]->setEnabled(false);
    LblEtiqueta[13]->setVisible(true);
    LblEtiqueta[16]->setVisible(false);
    if (text(TIPORD) != QLatin1String("V")) {
        BANDER[1]->setVisible(true);
        LblEtiqueta[14]->setVisible(true);
        LblEtiqueta[13]->setText(QStringLiteral("Todo o Nada Venta"));
        setCaption("KAV - MSecundario - Ingreso Operación Cruzada Normal");
    } else {
        // Emptied with its mark: a counterparty typed later is checked afresh.
        CODCCP->setAccepted(false);
        CODCCP->setText(QString());
        CODCCP->setVisible(false);
        LblEtiqueta[10]->setVisible(false);
        setValidityEditable();
        LblEtiqueta[13]->setText(QStringLiteral("Todo o Nada"));
        setCaption("KAV - MSecundario - Ingreso Venta Normal");
    }
    MODNEG->setText(QStringLiteral("N"));
    PLAORD->setValue(gParT21);
    if (VALORX->isEnabled())
        VALORX->setFocus();
}

// ---- condition boxes ---------------------------------------------------------------------------

void FrmOBRIX110200::BANDER_Click(int index)
{
    ui::CheckBox *box = BANDER[index];
    const bool checked = box->value() == 1;
    const QString modality = text(MODNEG);
    const bool normal = modality == QLatin1String("N");
    const bool special =
        modality == QLatin1String("R") || modality == QLatin1String("C") || modality == QLatin1String("P");
    // The two all-or-nothing boxes of a new normal cross: one checked locks the other.
    const auto lockTwin = [this, checked](ui::CheckBox *twin) {
        if (AccionOrden != QLatin1String("I") || !shown(twin))
            return;
        if (checked && twin->isEnabled())
            twin->setEnabled(false);
        else if (!checked && !twin->isEnabled())
            twin->setEnabled(true);
    };
    if (index == 0) {
        if (special) {
            OP_ESP->setValue(checked ? 1 : 0);
            if (checked && AccionOrden != QLatin1String("M"))
                box->setEnabled(false);
        } else if (normal) {
            TN_ORD->setValue(checked ? 1 : 0);
            lockTwin(BANDER[1]);
        } else if (checked) {
            box->setValue(0);
        }
    } else if (index == 1) {
        if (normal) {
            TN_ORC->setValue(checked ? 1 : 0);
            lockTwin(BANDER[0]);
        } else if (checked) {
            box->setValue(0);
        }
    } else if (index == 2) {
        const QString side = text(TIPORD);
        if (side == QLatin1String("*") || side == QLatin1String("V")) {
            if (checked) {
                NUMREF->setVisible(true);
                OP_INT->setValue(1);
                if (AccionOrden == QLatin1String("M"))
                    NUMREF->setEnabled(false);
                else if (NUMREF->isEnabled())
                    NUMREF->setFocus();
            } else {
                NUMREF->setVisible(false);
                NUMREF->clear();
                OP_INT->setValue(0);
            }
        } else if (side == QLatin1String("C") && checked) {
            box->setValue(0);
        }
    }
}
