// The accept of the secondary order window: the whole-order check, then the order record built
// from the window's fields and sent to the exchange.

#include "orders/secondary/FrmOBRIX110200.h"

#include "core/vaduru.h"
#include "orders/secondary/secondaryorderrecord.h"
#include "orders/shared/orderfields.h"
#include "orders/shared/ordersending.h"
#include "platform/ui/inputfields.h"

using namespace vaduru;
using namespace vaduru::orderfields;

// Copies the window's controls into a plain SecondaryOrderFields and drives the accept from it.
// The whole-order check runs first; the fields are then read, turned into a record and sent, and
// the window closes if the send is accepted. The read has to follow the check, because the check
// can write a reloaded maturity, rate and period into F_VENT, TASVIG and PERIOD, which the record
// takes.
SecondaryOrderFields FrmOBRIX110200::orderFields() const
{
    SecondaryOrderFields f;
    f.AccionOrden = AccionOrden;
    f.TIPORD = text(TIPORD);
    f.CODMER = text(CODMER);
    f.MODNEG = text(MODNEG);
    f.CODTIT = text(CODTIT);
    f.CSERIE = text(CSERIE);
    f.TIPTIT = text(TIPTIT);
    f.NUMTIT = text(NUMTIT);
    f.PERIOD = text(PERIOD);
    f.CODCLI = text(CODCLI);
    f.CODSEC = text(CODSEC);
    f.CTACLI = text(CTACLI);
    f.CTATCU = text(CTATCU);
    f.CODCLC = text(CODCLC);
    f.CODSE1 = text(CODSE1);
    f.CTACLC = text(CTACLC);
    f.CTATCC = text(CTATCC);
    f.CODCCP = text(CODCCP);
    f.CODMIE = text(CODMIE);
    f.CODACB = text(CODACB);
    f.CODEMI = number(CODEMI);
    f.PLAORD = number(PLAORD);
    f.PRECIO = number(PRECIO);
    f.VALNOM = number(VALNOM);
    f.T_INDV = number(T_INDV);
    f.NO_MUL = number(NO_MUL);
    f.TASVIG = number(TASVIG);
    f.CTACOD = number(CTACOD);
    f.COMCCB = number(COMCCB);
    f.CTACOC = number(CTACOC);
    f.COMCCC = number(COMCCC);
    f.OP_INT = number(OP_INT);
    f.NUMREF = number(NUMREF);
    f.OP_ESP = number(OP_ESP);
    f.TN_ORD = number(TN_ORD);
    f.TN_ORC = number(TN_ORC);
    f.TN_IND = number(TN_IND);
    f.NUMORD = number(NUMORD);
    f.PRECIO2 = number(PRECIO2);
    f.PLAORD2 = number(PLAORD2);
    f.FECVEN = FECVEN->date();
    f.F_VENT = F_VENT->date();
    f.FECORD = FECORD->date();
    return f;
}

void FrmOBRIX110200::AceptarOrden()
{
    runAsking([this] {
        // Emptied first, so an accept that stops at the check leaves no text of an earlier one
        // behind.
        TextoEvento.clear();
        if (!runWholeOrderCheck([this] { return orderPassesItsChecks(); }))
            return;
        // A close from outside (the session's end) while the check asked: nothing goes.
        if (closeAskedMeanwhile())
            return;
        // The controls are read here and not before the check, so the record carries what the
        // check wrote back.
        const SecondaryOrder order = secondaryOrderRecord(orderFields());
        TextoEvento = order.TextoEvento;
        // A send that is not accepted leaves the window open with its entries in place.
        if (sendOrderRecord(windowTitle(), order.record, order.refusal, TextoEvento, order.TextoReferencia).accepted)
            close();
    });
}
