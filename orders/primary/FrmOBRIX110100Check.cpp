// The whole-order check of the primary order window's accept: the window's controls copied into
// the form the check reads, what the check reloads written back, and where a refusal sends the
// focus.

#include "orders/primary/FrmOBRIX110100.h"

#include "core/vaduru.h"
#include "platform/ui/inputfields.h"

#include <QLabel>

using namespace vaduru;

namespace {

// Blanks around the text are dropped first. An empty text, or one not in day/month/year form such
// as 2024-01-31, gives an invalid QDate and no error, so the reader of the form has to test
// isValid().
QDate dateIn(const ui::TextField *field)
{
    return QDate::fromString(field->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Gives the check a plain copy of the window, so the rules never touch a control; what they want
// changed comes back as effects.
orderrules::PrimaryCheckForm FrmOBRIX110100::checkForm() const
{
    orderrules::PrimaryCheckForm form;
    form.order = orderForm();
    form.primarySession = gEstadoPrimario;
    form.signedOnUser = gUsuario;
    form.operatorType = gTipoOperador;
    form.house = gCasa;
    form.codmie = CODMIE->text();
    // The enabled and accepted states travel with the text, because the text alone cannot tell the
    // check whether the user was open to entry or already validated.
    form.codmieEnabled = CODMIE->isEnabled();
    form.codmieValidated = CODMIE->isAccepted();
    form.numord = NUMORD->value();
    form.fecord = FECORD->text();
    form.fecven = FECVEN->date();
    orderrules::IssueData &issue = form.issue;
    issue.codtit = CODTIT->text();
    issue.cserie = CSERIE->text();
    issue.tiptit = TIPTIT->text();
    issue.coloca = COLOCA->text();
    issue.tipren = CODTVA->text();
    issue.codemi = CODEMI->value();
    issue.dispob = DISPOB->value();
    issue.precio = PRECIB->value();
    issue.placementDate = dateIn(F_COLO);
    issue.issueDate = dateIn(F_EMIS);
    issue.maturityDate = dateIn(F_VENEMI);
    issue.colcas = COLCAS->text();
    form.seller = sideFields(orderrules::Side::Seller);
    form.buyer = sideFields(orderrules::Side::Buyer);
    // Amount and price as the offer had them before the modification; primeModifiedOffer fills
    // both fields.
    form.previousAmount = VALNOM2->value();
    form.previousPrice = PRECIO2->value();
    form.offerActingUser = OfertaSeleccionada.codmie;
    return form;
}

// Each effect is optional, and an absent one leaves its controls as they are.
void FrmOBRIX110100::writeCheckEffects(const orderrules::PrimaryCheckEffects &effects)
{
    if (effects.codacb)
        CODACB->setText(*effects.codacb);
    // These replace the rights set by primeRights. mNegAfp is read again by sideContext and by the
    // client picker, so later client rules follow the new value.
    if (effects.rights) {
        mTitex1 = effects.rights->titex1;
        mTitex2 = effects.rights->titex2;
        mNegAfp = effects.rights->negAfp;
        mOpeGar = effects.rights->opeGar;
    }
    if (effects.issue)
        writeIssueData(*effects.issue);
    if (effects.multiples) {
        MULNEG->setValue(effects.multiples->first);
        MONMIN->setValue(effects.multiples->second);
    }
    if (effects.valtra)
        VALTRA->setText(*effects.valtra);
}

bool FrmOBRIX110100::orderPassesItsChecks()
{
    orderrules::DatabaseOrderLookups orderLookups = lookups();
    orderrules::DatabaseClientLookups clients = clientLookups();
    const orderrules::PrimaryCheckOutcome outcome =
        orderrules::checkPrimaryOrder(checkForm(), connection(), lookupsOr<orderrules::OrderLookups>(orderLookups),
                                      lookupsOr<orderrules::ClientLookups>(clients));
    // The effects are written before the verdict is answered, so a refused order also leaves the
    // reloaded values in the window.
    writeCheckEffects(outcome.effects);
    return orderrules::answerCheck(this, Text1, outcome.verdict, outcome.refusal);
}
