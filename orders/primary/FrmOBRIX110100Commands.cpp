// The commands of the primary order window: its keys, the clear command (back to the values a
// modification was opened with, or to a new order of the same side) and the close.

#include "orders/primary/FrmOBRIX110100.h"

#include "core/ordertext.h"
#include "core/vaduru.h"
#include "orders/shared/sidecontrols.h"
#include "platform/ui/containers.h"
#include "platform/ui/inputfields.h"

#include <QLabel>
#include <QTimer>

using namespace vaduru;
using entrykeys::EntryAction;

using orderrules::is;

void FrmOBRIX110100::bindKeys()
{
    entrykeys::EntryActions actions =
        orderActions({[this] { CerrarVentana(); }, [this] { AceptarOrden(); }, [this] { LimpiarOrden(); }});
    actions.on(EntryAction::ClearThenIssue, [this] {
        LimpiarOrden();
        // After the focus sink has passed the focus on.
        QTimer::singleShot(0, this, [this] {
            if (VALORX->isEnabled())
                VALORX->setFocus();
        });
    });
    // The validity date has no key handler of its own: its keys are the window's.
    routeKeys(actions, {FECVEN});
}

void FrmOBRIX110100::CerrarVentana()
{
    close();
}

void FrmOBRIX110100::clearIssueBlock()
{
    for (ui::TextField *field :
         {VALORX, FECVIG, CODTIT, CSERIE, TIPTIT, F_VENEMI, COLOCA, CODTVA, F_COLO, F_EMIS, COLCAS})
        field->clear();
    CODEMI->setValue(0);
    DISPOB->setValue(0);
    for (ui::NumberField *field : {PRECIO, PLAORD, MULNEG, MONMIN})
        field->clear();
}

void FrmOBRIX110100::clearSide(orderrules::Side side)
{
    // A remote operator's account is the house's and stays as it is.
    orderrules::clearSide(controlsOf(side), CODCCM->text(),
                          isRemoteOperator() ? orderrules::SideAccounts::Keep : orderrules::SideAccounts::Reset);
}

void FrmOBRIX110100::clearSaleOrCross()
{
    clearIssueBlock();
    CODMER->setText(QStringLiteral("p"));
    VALNOM->clear();
    VALTRA->setText(QStringLiteral("0"));
    BANDER->setValue(0);
    showShares(false);
    VALORX->setEnabled(true);
    const QString mode = modality().toUpper();
    if (is(mode, "N")) {
        VALNOM->setEnabled(false);
        FECVEN->clear();
        REMATE->setEnabled(true);
        return;
    }
    BANDER->setEnabled(true);
    VALNOM->setAccepted(true);
    if (!is(side(), "V"))
        clearSide(orderrules::Side::Buyer);
    else {
        CODCCP->setAccepted(false);
        CODCCP->clear();
    }
    if (is(mode, "R")) {
        REMATE->setEnabled(true);
        if (is(side(), "V"))
            FECVEN->clear();
    }
}

void FrmOBRIX110100::LimpiarOrden()
{
    if (is(AccionOrden, "M")) {
        PRECIO->setValue(PRECIO2->value());
        VALNOM->setValue(VALNOM2->value());
        totalAmountStep();
    } else {
        if (!is(side(), "C"))
            clearSaleOrCross();
        else if (is(modality().toUpper(), "N")) {
            VALNOM->clear();
            VALTRA->setText(QStringLiteral("0"));
        }
        clearSide(orderrules::Side::Seller);
        Text1->clear();
    }
    Text1->setFocus();
}
