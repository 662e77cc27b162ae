// The side options of the secondary order window: a sale, a cross or a buy, each writing the side
// the record reads, moving the client blocks with the side and re-laying the window. A change made
// by code runs the same rule as a click, once.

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

// ---- shared steps ------------------------------------------------------------------------------

void FrmOBRIX110200::resetBuyerBlock()
{
    clearSide(orderrules::Side::Buyer);
    showBuyerBlock(false);
}

void FrmOBRIX110200::resetBothBlocks()
{
    clearSide(orderrules::Side::Seller);
    clearSide(orderrules::Side::Buyer);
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
