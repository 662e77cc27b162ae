// The whole-order check of the secondary order window's accept: the window's controls copied into
// the form the check reads, the window's own reads of the issue that the check calls, what else
// the check reloads written back, and where a refusal sends the focus.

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

// Runs the whole-order check on a copy of the window and brings its results back. The controls and
// the session's values are gathered into one form, the check gets that form with the look-ups, and
// it calls this window again to reload the issue, the price band and the multiple. Those reloads
// write their controls at once, while the remaining effects are written after the check returns
// and before its verdict is answered.
orderrules::SecondaryCheckForm FrmOBRIX110200::checkForm() const
{
    orderrules::SecondaryCheckForm form;
    form.order = secondaryForm();
    // Set after secondaryForm() has filled form.order, as that assignment would overwrite them.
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
    // PRECIO2 is the holder from which clearing a modification restores PRECIO.
    form.previousPrice = valueOf(PRECIO2);
    form.seller = orderrules::sideFieldsOf(controlsOf(Side::Seller));
    form.buyer = orderrules::sideFieldsOf(controlsOf(Side::Buyer));
    return form;
}

// Each effect is optional: one that is absent leaves its controls as they stand, so a check that
// reloaded nothing changes nothing here.
void FrmOBRIX110200::writeCheckEffects(const orderrules::SecondaryCheckEffects &effects)
{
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
    // The form is complete before the check starts, so a control that a reload changes during the
    // check does not alter the form already handed over.
    const orderrules::SecondaryCheckOutcome outcome = orderrules::checkSecondaryOrder(
        checkForm(), rule.lookups, lookupsOr<orderrules::ClientLookups>(clients), *this);
    // Written before the verdict is answered, so a refused order also shows the reloaded values.
    writeCheckEffects(outcome.effects);
    return orderrules::answerCheck(this, Text1, outcome.verdict, outcome.refusal);
}

// ---- the issue read again ----------------------------------------------------------------------

orderrules::Found FrmOBRIX110200::CargarDatosEmision(const QString &key, orderrules::SecondaryIssue &issue)
{
    // An empty key is answered as not found, without a look-up and without touching the issue's
    // controls.
    if (key.isEmpty())
        return orderrules::Found::No;
    RuleLookups rule(*this);
    const orderrules::Found answer = orderrules::SelectDatosEmision(rule.lookups, key, issue);
    // The controls are refilled for a found issue; after No or Failed they keep their former
    // values.
    if (answer == orderrules::Found::Yes) {
        fillIssueBlock(issue);
        T_INDV2->setValue(issue.individualTitle);
    }
    return answer;
}

orderrules::Found FrmOBRIX110200::BuscarBandaPrecios(const QString &key, double &lower, double &upper)
{
    const orderrules::Found answer = orderrules::BuscarBandaPrecios(connection(), windowTitle(), key, lower, upper);
    if (answer == orderrules::Found::Yes) {
        PRCMIN->setValue(lower);
        PRCMAX->setValue(upper);
    }
    return answer;
}

orderrules::Found FrmOBRIX110200::BuscarMultiplo(const QString &key, const QVariant &individualTitle,
                                                 QVariant &multiple, QVariant &minimum)
{
    // The shared rule answers false for a failed look-up too: the watch tells the two apart.
    RuleLookups rule(*this);
    orderrules::WatchedLookups watched(rule.shared);
    orderrules::SecondaryLookups lookups{connection(), watched, windowTitle()};
    // A false answer becomes Failed if the watch saw a look-up fail, and No if the look-ups worked
    // but gave no multiple. In both cases MULNEG and MONMIN stay as they were.
    if (!orderrules::BuscarMultiplo(lookups, key, individualTitle, multiple, minimum))
        return watched.failed() ? orderrules::Found::Failed : orderrules::Found::No;
    MULNEG->setValue(multiple);
    MONMIN->setValue(minimum);
    return orderrules::Found::Yes;
}
