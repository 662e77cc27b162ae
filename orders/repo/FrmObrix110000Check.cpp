// The whole-order check of the repo order window's accept: the window's controls copied into the
// form the check reads, what the check reloads written back, and where a refusal sends the focus.

#include "orders/repo/FrmObrix110000.h"

#include "core/vaduru.h"
#include "orders/shared/orderlookups.h"
#include "orders/repo/repoordercheck.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/inputfields.h"

using namespace vaduru;
using namespace vaduru::orderfields;
using orderrules::Side;

// Nothing is written here: the check works on this copy, and what it reloads reaches the controls
// only through writeCheckEffects.
orderrules::RepoCheckForm FrmObrix110000::checkForm() const
{
    orderrules::RepoCheckForm form;
    form.order = repoForm();
    // The form holds no widgets, so the enabled state of these two fields travels as plain flags.
    form.issueFieldEnabled = VALORX->isEnabled();
    form.titleFieldEnabled = NUMTIT->isEnabled();
    form.opeGar = gOpeGar;
    form.negAfp = gNegAfp;
    form.house = gCasa;
    form.numord = valueOf(NUMORD);
    form.fecord = FECORD->date();
    form.fecven = FECVEN->date();
    form.rendim = valueOf(RENDIM);
    form.valnom = valueOf(VALNOM);
    form.coloca = text(COLOCA);
    form.codtva = text(CODTVA);
    form.tIndv = valueOf(T_INDV);
    form.tIndv2 = valueOf(T_INDV2);
    form.dv = valueOf(DV);
    // Both sides are copied whatever the order's side, so on a one-way order the unused side's
    // fields go along as they stand.
    form.seller = orderrules::sideFieldsOf(controlsOf(Side::Seller));
    form.buyer = orderrules::sideFieldsOf(controlsOf(Side::Buyer));
    return form;
}

void FrmObrix110000::writeCheckEffects(const orderrules::RepoCheckEffects &effects)
{
    if (effects.issue)
        fillIssueBlock(*effects.issue, T_INDV2);
    // Follows the issue block so that, when both effects are present, the title's values are the
    // ones that stay.
    if (effects.title) {
        // A title without a day count writes 0, which daysToMaturity also returns for a null DV.
        DV->setValue(effects.title->dv.value_or(0));
        F_VENT->setDate(effects.title->maturity);
        TASVIG->setValue(effects.title->rate);
        PERIOD->setText(effects.title->period);
    }
    if (effects.tdias)
        Tdias = qint16(*effects.tdias);
}

bool FrmObrix110000::orderPassesItsChecks()
{
    RuleLookups rule(*this);
    orderrules::DatabaseClientLookups clients = clientLookups();
    const orderrules::RepoCheckOutcome outcome =
        orderrules::checkRepoOrder(checkForm(), rule.lookups, lookupsOr<orderrules::ClientLookups>(clients));
    // Written before the answer, so a refused order also leaves the reloaded values in the window.
    writeCheckEffects(outcome.effects);
    return orderrules::answerCheck(this, Text1, outcome.verdict, outcome.refusal);
}
