// The field rules of the repo order window: the issue, the reference title and the two terms. Each
// copies the window's fields into the form the rules read, runs the rule and writes its answer
// back; F9 in the issue field opens the list of issues.

#include "orders/repo/FrmObrix110000.h"

#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "orders/shared/fieldrefusal.h"
#include "orders/shared/issuelist.h"
#include "orders/shared/orderfields.h"
#include "orders/shared/orderlookups.h"
#include "platform/base/messagebox.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"
#include "windowbase/entrykeys.h"

#include <QLabel>

using namespace vaduru;
using namespace vaduru::orderfields;

namespace {

// An empty field counts as 0 and a fraction is rounded, so 359.6 becomes 360. The rules that read
// the result cannot tell an empty field from a zero.
int wholeValue(const ui::NumberField *field)
{
    return field->isNull() ? 0 : int(qRound64(field->value().toDouble()));
}

} // namespace

// The initialiser of lookups reads shared, so shared must be declared before it in the class:
// members are built in declaration order. Each method here builds its own RuleLookups as a local,
// so nothing may keep a reference to it after the method returns.
FrmObrix110000::RuleLookups::RuleLookups(FrmObrix110000 &window)
    : shared(window.connection(), window.windowTitle())
    , lookups{window.connection(), window.lookupsOr<orderrules::OrderLookups>(shared), window.windowTitle(),
              gCnnGeneral}
{
}

void FrmObrix110000::connectFieldRules()
{
    // The sides' fields are bound with the sides (connectClientRules).
    bindRule(VALORX, [this] { return VALORX_Validate(); });
    bindRule(NUMTIT, [this] { return NUMTIT_Validate(); });
    bindRule(PLALIQ, [this] { return PLALIQ_Validate(); });
    bindRule(PLAORD, [this] { return PLAORD_Validate(); });
    connect(VALORX, &ui::InputField::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
        if (keyCode == entrykeys::kF9)
            trapped(windowTitle(), [this] { ListaEmisiones(); });
    });
    // The operator's edits only: the program's own writes keep an accepted value.
    connect(VALORX, &QLineEdit::textEdited, this, [this] { trapped(windowTitle(), [this] { clearIssue(); }); });
    // LimpiarTituloIndividual calls setText on this same field. Qt raises textEdited for the
    // user's edits and not for setText, so the handler does not set itself off.
    connect(NUMTIT, &QLineEdit::textEdited, this,
            [this] { trapped(windowTitle(), [this] { LimpiarTituloIndividual(); }); });
    connectClientRules();
}

// The copy is taken at the moment of the call, so a rule does not see what its caller writes to
// the fields afterwards. TIPANO and T_INDV pass through wholeValue and arrive as 0 when empty,
// while the rate and the two terms go through valueOf, and the rules test those with hasValue
// before using them.
orderrules::RepoForm FrmObrix110000::repoForm() const
{
    orderrules::RepoForm form;
    form.orderAction = AccionOrden;
    form.revalidating = Revalidando();
    form.previousOffer = EsOfertaPrevia;
    form.tiptra = text(TIPTRA);
    form.baseDate = FechaBase;
    form.rights.titex1 = gTitex1;
    form.rights.titex2 = gTitex2;
    form.repAcc = gRepAcc;
    form.tipord = text(TIPORD);
    form.valorx = text(VALORX);
    form.issueAccepted = VALORX->isAccepted();
    form.yearBasis = wholeValue(TIPANO);
    form.tiptas = text(TIPTAS);
    form.individualTitle = wholeValue(T_INDV);
    form.issueMaturity = F_VENEMI->date();
    form.titleMaturity = F_VENT->date();
    form.numtit = text(NUMTIT);
    form.titleAccepted = NUMTIT->isAccepted();
    form.tasvig = valueOf(TASVIG);
    form.period = text(PERIOD);
    form.plaliq = valueOf(PLALIQ);
    form.plaord = valueOf(PLAORD);
    return form;
}

// ---- issue -------------------------------------------------------------------------------------

bool FrmObrix110000::VALORX_Validate()
{
    RuleLookups rule(*this);
    const orderrules::RepoIssueOutcome outcome = orderrules::validateRepoIssue(repoForm(), rule.lookups);
    // The rule may answer with a key other than the one typed. It is written back before the
    // refusal is looked at, so a refusal acts on the key the rule judged.
    if (VALORX->text() != outcome.valorx)
        VALORX->setText(outcome.valorx);
    if (outcome.refusal)
        return orderrules::refuseField(VALORX, *outcome.refusal);
    // Neither refused nor accepted means the field was empty or its issue had already been
    // accepted. The issue block then stays as it is.
    if (!outcome.accepted)
        return true;
    fillIssueBlock(outcome.issue, T_INDV);
    if (outcome.showTitleRow)
        showIndividualTitleRow(true);
    // The flag goes up only after the block is filled. From then on validateRepoIssue returns at
    // once for this field, F9 opens no list, and the operator's next edit empties the block.
    VALORX->setAccepted(true);
    return true;
}

// The issue block from the issue row; the flag of individual titles into the field given (T_INDV
// at the field's check, T_INDV2 at the reload).
void FrmObrix110000::fillIssueBlock(const orderrules::RepoIssue &issue, ui::NumberField *individualTitleFlag)
{
    const orderrules::IssueData &row = issue.data;
    CODTIT->setText(row.codtit);
    CSERIE->setText(row.cserie);
    TIPTIT->setText(row.tiptit);
    // The day count, the year basis, the rate type and the individual title flag come from the
    // RepoIssue itself, the remaining values from its shared data row. A missing CODEMI is written
    // as 0.
    DV->setValue(issue.daysToMaturity);
    F_VENEMI->setDate(row.maturityDate);
    COLOCA->setText(row.coloca);
    CODTVA->setText(row.tipren.toString());
    RENTAX->setText(row.tipren.toString());
    CODEMI->setValue(orderrules::hasValue(row.codemi) ? row.codemi : QVariant(0));
    TIPANO->setValue(issue.yearBasis);
    TIPTAS->setText(issue.tiptas);
    individualTitleFlag->setValue(issue.individualTitle);
}

// The first edit of an accepted issue empties it with everything that came with it.
void FrmObrix110000::clearIssue()
{
    // Without this test every keystroke would empty the field. Typing 4 after an accepted ABC12
    // leaves it empty rather than ABC124, and the keys that follow stay because the flag is
    // already down.
    if (!VALORX->isAccepted())
        return;
    VALORX->setAccepted(false);
    for (ui::TextField *field : {VALORX, CODTIT, CSERIE, TIPTIT, COLOCA, CODTVA, NUMTIT, RENTAX, TIPTAS})
        field->setText(QString());
    // With TIPANO at 0 and TIPTAS empty, validateRepoTitle refuses a title number until an issue
    // is loaded again. With T_INDV at 0 the side handlers leave the title row alone.
    for (ui::NumberField *field : {DV, TASVIG, T_INDV, CODEMI, TIPANO})
        field->setValue(0);
    F_VENEMI->setDate(QDate());
    F_VENT->setDate(QDate());
    PERIOD->setText(QStringLiteral("0"));
    showIndividualTitleRow(false);
    // NUMTIT was emptied above. If its flag stayed up, the first key typed there would be taken
    // for an edit of an accepted number and wiped.
    NUMTIT->setAccepted(false);
}

// Fills the block without the checks for blocked, foreign or share issues that VALORX_Validate
// applies. False covers an empty key, an issue not found and a failed read alike. The title flag
// goes to T_INDV2, so T_INDV, which the rules and the side handlers read, keeps its value.
bool FrmObrix110000::CargarEmision(const QString &key)
{
    RuleLookups rule(*this);
    orderrules::RepoIssue issue;
    if (orderrules::CargarEmision(rule.lookups, key, issue) != orderrules::Found::Yes)
        return false;
    fillIssueBlock(issue, T_INDV2);
    return true;
}

void FrmObrix110000::ListaEmisiones()
{
    if (!VALORX->isAccepted())
        orderrules::showIssueList(this, VALORX);
}

// Writes the key alone. The issue block is filled later, when the rule bound to VALORX runs.
void FrmObrix110000::receiveIssue(const QString &issueKey)
{
    VALORX->setText(issueKey);
}

// ---- reference title ---------------------------------------------------------------------------

bool FrmObrix110000::NUMTIT_Validate()
{
    RuleLookups rule(*this);
    const orderrules::RepoTitleOutcome outcome = orderrules::validateRepoTitle(repoForm(), rule.lookups);
    if (outcome.refusal)
        return orderrules::refuseField(NUMTIT, *outcome.refusal);
    // A fill means the title's data are loaded and the number becomes accepted. In a modification
    // that only compares, the rule returns just dv: NUMTIT is not marked accepted, so its next
    // check runs the comparison again.
    if (outcome.fill) {
        F_VENT->setDate(outcome.fill->maturity);
        TASVIG->setValue(outcome.fill->rate);
        PERIOD->setText(outcome.fill->period);
        DV->setValue(outcome.fill->dv.value_or(0));
        NUMTIT->setAccepted(true);
    } else if (outcome.dv) {
        DV->setValue(*outcome.dv);
    }
    return true;
}

// The first edit of an accepted title number discards it with the title's data; DV stays.
void FrmObrix110000::LimpiarTituloIndividual()
{
    if (!NUMTIT->isAccepted())
        return;
    NUMTIT->setAccepted(false);
    NUMTIT->setText(QString());
    TASVIG->setValue(0);
    // "0" is also what validateRepoTitle gives for a title without an interest period, so a
    // cleared title and one without a period look alike here.
    PERIOD->setText(QStringLiteral("0"));
    F_VENT->setDate(QDate());
}

// Loads the title's data from the arguments rather than from the window's fields. NUMTIT and its
// accepted flag are left alone, and nothing is written when the title is not found or the read
// fails.
bool FrmObrix110000::CargarTituloIndividual(const QString &key, int yearType, const QString &titleNumber,
                                            const QString &rateType)
{
    RuleLookups rule(*this);
    orderrules::IndividualTitleFields fields;
    if (orderrules::CargarTituloIndividual(rule.lookups, key, yearType, titleNumber, rateType, fields) !=
        orderrules::Found::Yes)
        return false;
    DV->setValue(fields.dv.value_or(0));
    F_VENT->setDate(fields.maturity);
    TASVIG->setValue(fields.rate);
    PERIOD->setText(fields.period);
    return true;
}

// ---- terms -------------------------------------------------------------------------------------

bool FrmObrix110000::PLALIQ_Validate()
{
    RuleLookups rule(*this);
    const orderrules::SettlementOutcome outcome = orderrules::validateSettlementDays(repoForm(), rule.lookups);
    if (outcome.refusal)
        return orderrules::refuseField(PLALIQ, *outcome.refusal);
    if (outcome.tdias)
        Tdias = qint16(*outcome.tdias);
    if (outcome.repoDays) {
        // The repo days are judged again on the new settlement; the settlement itself is accepted.
        if (outcome.repoDays->tdias)
            Tdias = qint16(*outcome.repoDays->tdias);
        // The result of refuseField is dropped on purpose: the refusal concerns the repo days, and
        // returning it would hold back a settlement term that has passed its own check.
        if (const std::optional<orderrules::Refusal> &refusal = outcome.repoDays->refusal)
            orderrules::refuseField(outcome.repoDays->field == orderrules::RepoTermField::Settlement ? PLALIQ : PLAORD,
                                    *refusal);
    }
    return true;
}

bool FrmObrix110000::PLAORD_Validate()
{
    RuleLookups rule(*this);
    const orderrules::RepoDaysOutcome outcome = orderrules::validateRepoDays(repoForm(), rule.lookups);
    // Stored before the refusal is looked at, because the rule can deliver tdias together with a
    // refused repurchase date. When a term is out of range or the calendar cannot be read, tdias
    // is absent and Tdias keeps its former value.
    if (outcome.tdias)
        Tdias = qint16(*outcome.tdias);
    if (!outcome.refusal)
        return true;
    // A settlement out of range is emptied while the focus stays on the repo days.
    return orderrules::refuseField(outcome.field == orderrules::RepoTermField::Settlement ? PLALIQ : PLAORD,
                                   *outcome.refusal);
}

// Nullopt means the calendar could not be read, which callers must keep apart from 0 days.
std::optional<qint16> FrmObrix110000::SiguienteDiaHabil(const QDate &day)
{
    RuleLookups rule(*this);
    const std::optional<int> days = orderrules::daysToBusinessDay(rule.lookups, day);
    if (!days)
        return std::nullopt;
    return qint16(*days);
}

// Runs the same amortisation check as repurchaseRefusal, but on dates the caller supplies.
std::optional<bool> FrmObrix110000::Hay_Amortizacion(const QString &key, int repoDays, const QDate &from,
                                                     const QDate &to)
{
    orderrules::AmortisationWindow window;
    window.key = key;
    window.term = repoDays;
    window.start = from;
    window.end = to;
    window.parPA = gParPA;
    return orderrules::Hay_Amortizacion(connection(), orderrules::AmortisationForm::Repo, window);
}
