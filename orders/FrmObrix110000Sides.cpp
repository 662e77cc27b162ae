// The sides of the repo order window: the option chosen rearranges the two client blocks, shows
// or hides the reference title, and sets the caption and the account label. TIPORD holds the
// side; each handler reads the side it leaves from there before it writes the new one.

#include "orders/FrmObrix110000.h"

#include "core/vaduru.h"
#include "orders/secondaryorderwindow.h"
#include "platform/ui/inputfields.h"

#include <QLabel>
#include <QRadioButton>

using namespace vaduru;
using namespace vaduru::secondary;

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
    CODCLI->setAccepted(false);
    for (QWidget *field : QList<QWidget *>{CODSEC, CTATCU, CTACOD, CODSE1, CTATCC, CTACOC})
        field->setEnabled(true);
    CTACLI->setEnabled(false);
    CTACLC->setEnabled(false);
    CODCLI->setText(QString());
    CODSEC->setText(QString());
    CTATCU->setText(QString());
    CTACLI->setText(gCasa);
    CTACOD->setValue(QVariant());
    CODSE1->setText(QString());
    CODCLC->setText(QString());
    CTATCC->setText(QString());
    CTACLC->setText(gCasa);
    COMCCB->setValue(QVariant());
    COMCCC->setValue(QVariant());
    CTACOC->setValue(QVariant());
}

// Buy to cross: the buyer's data go to the second block, the seller's block starts empty.
void FrmObrix110000::moveIntoBuyerBlock()
{
    // The mark goes first, so that the moved code keeps it.
    if (CODCLI->isAccepted()) {
        CODCLI->setAccepted(false);
        CODCLC->setAccepted(true);
    }
    CODCLC->setText(CODCLI->text());
    CODCLI->setText(QString());
    CODSE1->setText(CODSEC->text());
    CODSEC->setText(QString());
    moveLock(CODSEC, CODSE1);
    CTACLC->setText(CTACLI->text());
    CTACLI->setText(gCasa);
    if (!CTACLI->isEnabled())
        CTACLC->setEnabled(false);
    CTATCC->setText(CTATCU->text());
    CTATCU->setText(QString());
    moveLock(CTATCU, CTATCC);
    moveNumber(CTACOD, CTACOC);
    moveLock(CTACOD, CTACOC);
    moveNumber(COMCCB, COMCCC);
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
    for (QWidget *field : QList<QWidget *>{CODSEC, CTATCU, CTACOD})
        field->setEnabled(true);
    if (CODCLC->isAccepted()) {
        CODCLC->setAccepted(false);
        CODCLI->setAccepted(true);
    }
    CODCLI->setText(CODCLC->text());
    CODCLC->setText(QString());
    CODSEC->setText(CODSE1->text());
    CODSE1->setText(QString());
    moveLock(CODSE1, CODSEC);
    CTACLI->setText(CTACLC->text());
    CTACLC->setText(gCasa);
    if (!CTACLC->isEnabled())
        CTACLI->setEnabled(false);
    CTATCU->setText(CTATCC->text());
    CTATCC->setText(QString());
    moveLock(CTATCC, CTATCU);
    moveNumber(CTACOC, CTACOD);
    moveLock(CTACOC, CTACOD);
    moveNumber(COMCCC, COMCCB);
    showBuyerBlock(false);
    if (maturityOfferModified()) {
        OptVenta->setEnabled(false);
        OptCruzada->setEnabled(false);
    }
}

// Cross to sell: the seller stays, the buyer's block starts empty and is hidden.
void FrmObrix110000::clearBuyerBlock()
{
    CODCLC->setAccepted(false);
    for (QWidget *field : QList<QWidget *>{CODSE1, CTATCC, CTACOC})
        field->setEnabled(true);
    CTACLC->setEnabled(false);
    CODSE1->setText(QString());
    CODCLC->setText(QString());
    CTATCC->setText(QString());
    CTACLC->setText(gCasa);
    COMCCC->setValue(QVariant());
    CTACOC->setValue(QVariant());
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
    QFont font = account->font();
    font.setUnderline(true);
    account->setFont(font);
    if (cross)
        account->setText(QStringLiteral("Cuenta"));
    else
        account->setText(OptCompra->isChecked() ? QStringLiteral("Cuenta Compra") : QStringLiteral("Cuenta Venta"));
}
