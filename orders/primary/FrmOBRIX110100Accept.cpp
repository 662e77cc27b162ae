// The accept of the primary order window: the whole-order check, then the order record built
// from the window's fields and sent to the exchange.

#include "orders/primary/FrmOBRIX110100.h"

#include "core/ordertext.h"
#include "core/vaduru.h"
#include "orders/shared/ordersending.h"
#include "platform/base/messagebox.h"
#include "platform/ui/inputfields.h"

using namespace vaduru;

// Copies the controls into one value, so buildPrimaryOrder works from that copy and not from live
// fields. AceptarOrden calls it after the check, so a CODACB or issue data that the check reloaded
// is already in the controls when they are read.
PrimaryOrderFields FrmOBRIX110100::orderFields() const
{
    PrimaryOrderFields f;
    f.AccionOrden = AccionOrden;
    f.gUsuario = gUsuario;
    f.TIPORD = TIPORD->text();
    f.CODMER = CODMER->text();
    f.MODNEG = MODNEG->text();
    f.CODCCM = CODCCM->text();
    f.CODMIE = CODMIE->text();
    f.CODACB = CODACB->text();
    f.CODTIT = CODTIT->text();
    f.CSERIE = CSERIE->text();
    f.TIPTIT = TIPTIT->text();
    f.CODEMI = CODEMI->value();
    f.PLAORD = PLAORD->value();
    f.PRECIO = PRECIO->value();
    f.VALNOM = VALNOM->value();
    f.FECVEN = FECVEN->date();
    f.OP_ESP = OP_ESP->value();
    f.CONAMO = CONAMO->value();
    f.CODCCP = CODCCP->text();
    f.NUMORD = NUMORD->value();
    f.FECORD = FECORD->text();
    // Both lists are positional: client, sector, account client, correlative, account type,
    // commission. Swapping two texts would still compile and put a value in the wrong part of the
    // order.
    f.seller = {CODCLI->text(), CODSEC->text(), CTACLI->text(), CTACOD->value(), CTATCU->text(), COMCCB->value()};
    f.buyer = {CODCLC->text(), CODSE1->text(), CTACLC->text(), CTACOC->value(), CTATCC->text(), COMCCC->value()};
    f.PRECIO2 = PRECIO2->value();
    f.VALNOM2 = VALNOM2->value();
    f.CODMIE2 = CODMIE2->text();
    f.CODACB2 = CODACB2->text();
    return f;
}

QWidget *FrmOBRIX110100::fieldNamed(const QString &name) const
{
    return findChild<QWidget *>(name);
}

void FrmOBRIX110100::AceptarOrden()
{
    mTextoEvento.clear();
    // The unloaded test comes second because it must see the state after the check has run.
    if (!runWholeOrderCheck([this] { return orderPassesItsChecks(); }) || isWindowUnloaded())
        return;
    const PrimaryOrder order = buildPrimaryOrder(orderFields());
    if (!order.overlongField.isEmpty()) {
        // A value cut at its field's width would go out as another value.
        ui::messageBox(overlongValueText(order.overlongField), ui::Buttons::Ok);
        QWidget *field = fieldNamed(order.overlongField);
        // The named field may be one of the hidden data fields, such as CODTIT, which cannot take
        // the focus; Text1 takes it instead.
        if (field && field->isVisible() && field->isEnabled())
            field->setFocus();
        else
            Text1->setFocus();
        return;
    }
    mTextoEvento = order.eventText;
    // Only an accepted order closes the window. Otherwise it stays open with its values, ready for
    // another accept.
    if (sendOrderRecord(windowTitle(), order.record, std::nullopt, mTextoEvento, order.reference).accepted)
        close();
}
