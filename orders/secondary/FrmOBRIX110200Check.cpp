// The whole-order check of the secondary order window's accept: the window's controls copied into
// the form the check reads, what the check reloads written back, and where a refusal sends the
// focus.

#include "orders/secondary/FrmOBRIX110200.h"

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "orders/shared/orderlookups.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/inputfields.h"

#include <QLabel>

using namespace vaduru;
using namespace vaduru::orderfields;
using orderrules::Side;

orderrules::SecondaryCheckForm FrmOBRIX110200::checkForm() const
{
    orderrules::SecondaryCheckForm form;
    form.order = secondaryForm();
    form.order.rights.negAfp = gNegAfp;
    form.order.rights.opeGar = gOpeGar;
    form.acceso = gAcceso;
    form.modulo = gModulo;
    form.operatorType = gTipoOperador;
    form.house = gCasa;
    form.operatorCode = gOperador;
    form.parCas = gParCas;
    form.secondarySession = gEstadoSecundario;
    form.parSP = gParSP;
    form.parSC = gParSC;
    form.parSR = gParSR;
    form.parTN = gParTN;
    form.numord = valueOf(NUMORD);
    form.fecord = FECORD->date();
    form.codmie = text(CODMIE);
    form.coloca = text(COLOCA);
    form.codtva = text(CODTVA);
    form.fEmis = F_EMIS->date();
    form.codccp = text(CODCCP);
    form.opInt = valueOf(OP_INT);
    form.numref = valueOf(NUMREF);
    form.tnOrd = valueOf(TN_ORD);
    form.tnOrc = valueOf(TN_ORC);
    form.previousPrice = valueOf(PRECIO2);
    form.seller = orderrules::sideFieldsOf(controlsOf(Side::Seller));
    form.buyer = orderrules::sideFieldsOf(controlsOf(Side::Buyer));
    return form;
}

void FrmOBRIX110200::writeCheckEffects(const orderrules::SecondaryCheckEffects &effects)
{
    if (effects.issue) {
        fillIssueBlock(*effects.issue);
        T_INDV2->setValue(effects.issue->individualTitle);
    }
    if (effects.band) {
        PRCMIN->setValue(effects.band->first);
        PRCMAX->setValue(effects.band->second);
    }
    if (effects.multiples) {
        MULNEG->setValue(effects.multiples->first);
        MONMIN->setValue(effects.multiples->second);
    }
    if (effects.title) {
        F_VENT->setDate(effects.title->maturity);
        TASVIG->setValue(effects.title->rate);
        PERIOD->setText(effects.title->period);
    }
    if (effects.valtra)
        VALTRA->setText(*effects.valtra);
}

bool FrmOBRIX110200::orderPassesItsChecks()
{
    RuleLookups rule(*this);
    orderrules::DatabaseClientLookups clients = clientLookups();
    const orderrules::SecondaryCheckOutcome outcome =
        orderrules::checkSecondaryOrder(checkForm(), rule.lookups, lookupsOr<orderrules::ClientLookups>(clients));
    writeCheckEffects(outcome.effects);
    return orderrules::answerCheck(this, Text1, outcome.verdict, outcome.refusal);
}
