// The side options of the primary order window: within the auction the order is a sale or a
// cross, and the choice shows or hides the buyer's block and the counterparty.

#include "orders/primary/FrmOBRIX110100.h"

#include "core/vaduru.h"
#include "platform/ui/containers.h"
#include "platform/ui/inputfields.h"

#include <QLabel>
#include <QRadioButton>

using namespace vaduru;

void FrmOBRIX110100::connectSideOptions()
{
    for (int index = 0; index < OptCVC.size(); ++index) {
        connect(OptCVC[index], &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                OptCVC_Click();
        });
    }
}

void FrmOBRIX110100::hideBuyerBlock()
{
    for (QWidget *field :
         std::initializer_list<QWidget *>{CODCLC, CODSE1, CTACLC, CTACOC, CTATCC, COMCCC, LBLVinetaC, LblVinetaV})
        field->setVisible(false);
}

void FrmOBRIX110100::OptCVC_Click()
{
    if (REMATE->value() != 1)
        return;
    if (OptCVC[0]->isChecked()) {
        // A remote operator's buyer account stays as it is.
        clearSide(orderrules::Side::Buyer);
        hideBuyerBlock();
        LblEtiqueta[CounterpartLabel]->setVisible(true);
        CODCCP->setVisible(true);
        auctionSaleValidity();
        TIPORD->setText(QStringLiteral("V"));
        setCaption("KAV - MPrimario - Ingreso Venta Remate");
    } else if (OptCVC[1]->isChecked()) {
        CODCLC->setAccepted(false);
        for (QWidget *field :
             std::initializer_list<QWidget *>{CODCLC, CODSE1, CTACLC, CTACOC, CTATCC, COMCCC, LBLVinetaC, LblVinetaV})
            field->setVisible(true);
        LblEtiqueta[CounterpartLabel]->setVisible(false);
        CODCCP->setVisible(false);
        CODCCP->setAccepted(false);
        CODCCP->setText(QString());
        FECVEN->setDate(gFechaServidor.date());
        TIPORD->setText(QStringLiteral("*"));
        setCaption("KAV - MPrimario - Ingreso Operacion Cruzada Remate ");
    }
}
