// The modality and special-condition switches of the primary order window: the auction box, which
// takes a sale into the auction modality and back, and the special-operation box. A change the
// program makes runs the rule as a click does (the boxes report code writes too).

#include "orders/primary/FrmOBRIX110100.h"

#include "core/vaduru.h"
#include "platform/ui/containers.h"
#include "platform/ui/inputfields.h"

#include <QLabel>
#include <QRadioButton>

using namespace vaduru;

using orderrules::is;

void FrmOBRIX110100::connectSwitches()
{
    connect(REMATE, &ui::CheckBox::changed, this, [this] { REMATE_Click(); });
    connect(BANDER, &ui::CheckBox::changed, this, [this] { BANDER_Click(); });
}

// The issue, term, price and amount start again under the new modality.
void FrmOBRIX110100::emptyOrderValues()
{
    VALORX->setEnabled(true);
    VALORX->setAccepted(false);
    VALORX->setText(QString());
    PLAORD->clear();
    PRECIO->clear();
    VALNOM->clear();
}

void FrmOBRIX110100::REMATE_Click()
{
    if (is(TIPORD->text(), "C") || is(AccionOrden, "M"))
        return;
    if (REMATE->value() == 1)
        auctionOn();
    else
        auctionOff();
}

void FrmOBRIX110100::auctionOn()
{
    emptyOrderValues();
    VALNOM->setEnabled(true);
    VALNOM->setAccepted(true); // it opens for typing once the issue is accepted
    BANDER->setValue(0);
    FECVEN->setDate(QDate());
    CODCCP->setVisible(true);
    BANDER->setVisible(true);
    LblEtiqueta[CounterpartLabel]->setVisible(true);
    LblEtiqueta[SpecialLabel]->setVisible(true);
    LblEtiqueta[T0Label]->setVisible(false);
    if (isOperator()) {
        MODNEG->setText(QStringLiteral("R"));
        LblVinetacv->setVisible(false);
        OptCVC[0]->setVisible(true);
        OptCVC[1]->setVisible(true);
        setCaption("KAV - MPrimario - Ingreso Venta Remate");
        if (CODCCP->isEnabled())
            CODCCP->setFocus();
        return;
    }
    MODNEG->setText(QStringLiteral("r"));
    setCaption("KAV - MPrimario - Ingreso Venta Remate Saldo");
    if (CODMIE->isEnabled())
        CODMIE->setFocus();
    else if (CODCCP->isEnabled())
        CODCCP->setFocus();
}

void FrmOBRIX110100::auctionOff()
{
    OptCVC[0]->setChecked(true);
    OptCVC[1]->setChecked(false);
    if (is(TIPORD->text(), "*")) {
        // The cross's buyer goes with the auction, a remote operator's accounts too.
        orderrules::clearSide(controlsOf(orderrules::Side::Buyer), CODCCM->text(), orderrules::SideAccounts::Reset);
        hideBuyerBlock();
    }
    TIPORD->setText(QStringLiteral("V"));
    emptyOrderValues();
    VALNOM->setEnabled(false);
    VALNOM->setAccepted(false);
    // Still under the auction modality: clearing the box takes OP_ESP back to 0.
    BANDER->setValue(0);
    BANDER->setEnabled(true);
    BANDER->setVisible(false);
    FECVEN->setDate(QDate());
    CODCCP->setText(QString());
    CODCCP->setVisible(false);
    CODCCP->setAccepted(false);
    LblVinetacv->setVisible(true);
    LblEtiqueta[CounterpartLabel]->setVisible(false);
    LblEtiqueta[SpecialLabel]->setVisible(false);
    LblEtiqueta[T0Label]->setVisible(false);
    if (isOperator()) {
        MODNEG->setText(QStringLiteral("N"));
        OptCVC[0]->setVisible(false);
        OptCVC[1]->setVisible(false);
        setCaption("KAV - MPrimario - Ingreso Venta Normal");
    } else {
        MODNEG->setText(QStringLiteral("n"));
        setCaption("KAV - MPrimario - Ingreso Venta Normal Saldo");
    }
    if (VALORX->isEnabled())
        VALORX->setFocus();
}

void FrmOBRIX110100::BANDER_Click()
{
    const QString mode = MODNEG->text();
    const bool special = is(mode.toUpper(), "R") || is(mode, "P") || is(mode, "C");
    if (!special) {
        // No special operation in the normal modalities: the box clears itself.
        if (BANDER->value() == 1)
            BANDER->setValue(0);
        return;
    }
    if (BANDER->value() == 1) {
        OP_ESP->setValue(1);
        if (!is(AccionOrden, "M"))
            BANDER->setEnabled(false);
    } else {
        OP_ESP->setValue(0);
    }
}
