// The sides of the repo order window: the option chosen rearranges the two client blocks, shows
// or hides the reference title, and sets the caption and the account label. TIPORD holds the
// side; each handler reads the side it leaves from there before it writes the new one.

#include "orders/repo/FrmObrix110000.h"

#include "core/vaduru.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/inputfields.h"

#include <QLabel>
#include <QRadioButton>

using namespace vaduru;
using namespace vaduru::orderfields;

using orderrules::is;

// A previous offer generated at maturity, being modified: every change of side is one way.
bool FrmObrix110000::maturityOfferModified() const
{
    return is(text(TIPTRA), "V") && EsOfertaPrevia;
}

void FrmObrix110000::OptCompra_Click()
{
    if (!OptCompra->isChecked())
        return;
    const QString previous = text(TIPORD);
    if (is(previous, "V"))
        clearBothBlocks();
    else if (is(previous, "*"))
        moveBackFromBuyerBlock();
    // A buy names no individual title.
    if (isOne(T_INDV)) {
        showIndividualTitleRow(false);
        NUMTIT->setText(QString());
        TASVIG->setValue(0);
        PERIOD->setText(QStringLiteral("0"));
        F_VENT->setDate(QDate());
        NUMTIT->setAccepted(false);
    }
    TIPORD->setText(QStringLiteral("C"));
    setSideCaption();
}

void FrmObrix110000::OptVenta_Click()
{
    if (!OptVenta->isChecked())
        return;
    const QString previous = text(TIPORD);
    if (is(previous, "C") || previous.isEmpty()) {
        clearBothBlocks();
        if (isOne(T_INDV))
            showIndividualTitleRow(true);
    } else if (is(previous, "*")) {
        clearBuyerBlock();
    }
    TIPORD->setText(QStringLiteral("V"));
    setSideCaption();
}

void FrmObrix110000::OptCruzada_Click()
{
    if (!OptCruzada->isChecked())
        return;
    const QString previous = text(TIPORD);
    if (is(previous, "C"))
        moveIntoBuyerBlock();
    else if (is(previous, "V") && maturityOfferModified())
        OptVenta->setEnabled(false);
    showBuyerBlock(true);
    setSideCaption();
    TIPORD->setText(QStringLiteral("*"));
}

// F7, F8, F9: the option is chosen as a click would, but only one the layout offers. In the
// modifications the layout hides or disables the options that would change a fixed side.
void FrmObrix110000::chooseSide(QRadioButton *option)
{
    if (option->isHidden() || !option->isEnabled())
        return;
    option->setChecked(true);
}

// Buy to sell and sell to buy: both blocks start again.
void FrmObrix110000::clearBothBlocks()
{
    clearSide(orderrules::Side::Seller);
    clearSide(orderrules::Side::Buyer);
}

// A side starts again on the signed-on house, its client part locked to it.
void FrmObrix110000::clearSide(orderrules::Side side)
{
    orderrules::clearSide(controlsOf(side), gCasa, orderrules::SideAccounts::ResetClientPartLocked);
}

// A client block moving between the sides: the client part left starts again with the signed-on
// house; a locked client part locks the one it moves into and stays locked itself.
orderrules::BlockMove FrmObrix110000::blockMove(bool backIntoFirstBlock) const
{
    return {gCasa, true, orderrules::ClientPartLock::Follows, backIntoFirstBlock};
}

// Buy to cross: the buyer's data go to the second block, the seller's block starts empty.
void FrmObrix110000::moveIntoBuyerBlock()
{
    orderrules::moveClientBlock(controlsOf(orderrules::Side::Seller), controlsOf(orderrules::Side::Buyer),
                                blockMove(false));
    if (isOne(T_INDV))
        showIndividualTitleRow(true);
    if (maturityOfferModified()) {
        OptCompra->setEnabled(false);
        CODCLI->setEnabled(true);
    }
}

// Cross to buy: the buyer's data come back to the first block; the second is hidden.
void FrmObrix110000::moveBackFromBuyerBlock()
{
    orderrules::moveClientBlock(controlsOf(orderrules::Side::Buyer), controlsOf(orderrules::Side::Seller),
                                blockMove(true));
    showBuyerBlock(false);
    if (maturityOfferModified()) {
        OptVenta->setEnabled(false);
        OptCruzada->setEnabled(false);
    }
}

// Cross to sell: the seller stays, the buyer's block starts empty and is hidden.
void FrmObrix110000::clearBuyerBlock()
{
    clearSide(orderrules::Side::Buyer);
    showBuyerBlock(false);
    if (maturityOfferModified()) {
        OptCompra->setEnabled(false);
        OptCruzada->setEnabled(false);
    }
}

void FrmObrix110000::showBuyerBlock(bool visible)
{
    for (QWidget *buyer : buyerBlock())
        buyer->setVisible(visible);
    LblVinetaVenta->setVisible(visible);
    LblVinetaCompra->setVisible(visible);
}

void FrmObrix110000::showIndividualTitleRow(bool visible)
{
    NUMTIT->setVisible(visible);
    LblEtiqueta[11]->setVisible(visible);
}

// The caption and the account label of the side being chosen (the cross's is set before
// TIPORD, so the option tells the side).
void FrmObrix110000::setSideCaption()
{
    const bool cross = OptCruzada->isChecked();
    QString caption;
    if (!EsOfertaPrevia)
        caption = QStringLiteral(" Ingreso de Oferta");
    else if (AccionOrden == QLatin1String("M"))
        caption = QString::fromUtf8("Actualización de Oferta Previa");
    else
        caption = QStringLiteral("Ingreso de Oferta Previa");
    if (cross)
        caption += QStringLiteral(" Cruzada");
    setWindowTitle(QString::fromUtf8(kDesignCaption) + caption);
    QLabel *account = LblEtiqueta[7];
    setUnderlined(account, true);
    if (cross)
        account->setText(QStringLiteral("Cuenta"));
    else
        account->setText(OptCompra->isChecked() ? QStringLiteral("Cuenta Compra") : QStringLiteral("Cuenta Venta"));
}

// Selects the side's option: its side rule runs as for a click.
void FrmObrix110000::selectOption(const QString &side)
{
    if (is(side, "C"))
        OptCompra->setChecked(true);
    else if (is(side, "V"))
        OptVenta->setChecked(true);
    else if (is(side, "*"))
        OptCruzada->setChecked(true);
}
