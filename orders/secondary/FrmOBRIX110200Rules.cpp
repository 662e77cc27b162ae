// The field rules of the secondary order window: each copies the window's fields into the form
// the rules read, runs the rule and writes its answer back; the pickers of the issue field, the
// counterparty house and the individual title's detail.

#include "orders/secondary/FrmOBRIX110200.h"

#include "core/marketparameters.h"
#include "core/ordertext.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "orders/shared/fieldrefusal.h"
#include "orders/shared/houserules.h"
#include "orders/shared/issuelist.h"
#include "orders/shared/orderfields.h"
#include "orders/shared/orderlookups.h"
#include "platform/base/messagebox.h"
#include "platform/ui/containers.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"
#include "windowbase/childwindows.h"
#include "windowbase/entrykeys.h"
#include "windowbase/windownames.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace vaduru;
using namespace vaduru::orderfields;

namespace {

using orderrules::is;

} // namespace

// Connects the window's inputs to their rules and carries the answers back into the fields. Except
// for the counterparty, a validation takes a snapshot through secondaryForm, passes it to an
// orderrules function and applies the outcome; its bool says whether the field is accepted. A new
// entry's issue decides what opens next: the individual title's block first, or the term, price
// and amount directly. The term and the counterparty also carry an accepted mark, set by their
// validation and dropped when the operator edits them.
void FrmOBRIX110200::connectFieldRules()
{
    bindRule(VALORX, [this] { return VALORX_Validate(); });
    bindRule(NUMTIT, [this] { return NUMTIT_Validate(); });
    bindRule(PLAORD, [this] { return PLAORD_Validate(); });
    bindRule(PRECIO, [this] { return PRECIO_Validate(); });
    bindRule(VALNOM, [this] { return VALNOM_Validate(); });
    bindRule(FECVEN, [this] { return FECVEN_Validate(); });
    bindRule(CODCCP, [this] { return CODCCP_Validate(); });
    connect(VALORX, &ui::InputField::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
        if (keyCode == entrykeys::kF9)
            trapped(windowTitle(), [this] { ListaEmisiones(); });
    });
    connect(CODCCP, &ui::InputField::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
        if (keyCode == entrykeys::kF9)
            trapped(windowTitle(), [this] { ListaCasas(); });
    });
    connect(cmdDetalle, &QPushButton::clicked, this,
            [this] { trapped(windowTitle(), [this] { cmdDetalle_Click(); }); });
    // The operator's edits only: the program's own writes keep an accepted value.
    connect(PLAORD, &QLineEdit::textEdited, this, [this] { trapped(windowTitle(), [this] { termEdited(); }); });
    connect(CODCCP, &QLineEdit::textEdited, this, [this] { counterpartyEdited(); });
}

// Builds a new snapshot at each call. Rules work on these copies, so a field changed afterwards is
// not seen until the next call, and nothing a rule decides reaches the window unless the caller
// writes it back.
orderrules::SecondaryForm FrmOBRIX110200::secondaryForm() const
{
    orderrules::SecondaryForm form;
    form.orderAction = AccionOrden;
    form.today = gFechaServidor.date();
    form.revalidating = ValidandoActivacion();
    form.rights.titex1 = gTitex1;
    form.rights.titex2 = gTitex2;
    form.modneg = text(MODNEG);
    form.tipord = text(TIPORD);
    form.codmer = text(CODMER);
    form.codccm = text(CODCCM);
    form.valorx = text(VALORX);
    // setUpNewEntryIssue closes VALORX once the issue is settled, so the rule receives the field's
    // state as well as its text.
    form.issueFieldEnabled = VALORX->isEnabled();
    form.plaord = valueOf(PLAORD);
    form.termAccepted = PLAORD->isAccepted();
    form.precio = valueOf(PRECIO);
    form.valnom = valueOf(VALNOM);
    form.opEsp = valueOf(OP_ESP);
    form.mulneg = valueOf(MULNEG);
    form.monmin = valueOf(MONMIN);
    form.prcmin = valueOf(PRCMIN);
    form.prcmax = valueOf(PRCMAX);
    form.tIndv = valueOf(T_INDV);
    form.noMul = valueOf(NO_MUL);
    form.peramo = valueOf(PERAMO);
    // Two separate maturities: F_VENEMI is filled from the issue row, F_VENT from the individual
    // title or the primed offer.
    form.issueMaturity = F_VENEMI->date();
    form.titleMaturity = F_VENT->date();
    form.fecven = FECVEN->date();
    form.numtit = text(NUMTIT);
    form.titleFieldEnabled = NUMTIT->isEnabled();
    form.tiptas = text(TIPTAS);
    form.tasvig = valueOf(TASVIG);
    form.period = text(PERIOD);
    return form;
}

bool FrmOBRIX110200::refuse(ui::InputField *field, const orderrules::Refusal &refusal)
{
    return orderrules::refuseField(field, refusal);
}

// ---- issue -------------------------------------------------------------------------------------

bool FrmOBRIX110200::VALORX_Validate()
{
    // The lookups reference points into this local object, which has to live until the rule has
    // returned.
    RuleLookups rule(*this);
    orderrules::SecondaryLookups &lookups = rule.lookups;
    const orderrules::SecondaryIssueOutcome outcome = orderrules::validateSecondaryIssue(secondaryForm(), lookups);
    // The rule's version of the key is shown even when the issue is then refused. Equal text is
    // not written again, since setText would move the cursor and drop the undo history.
    if (VALORX->text() != outcome.valorx)
        VALORX->setText(outcome.valorx);
    if (outcome.refusal)
        return refuse(VALORX, *outcome.refusal);
    // An empty key is accepted without touching the issue block or the price limits.
    if (VALORX->text().isEmpty())
        return true;
    fillIssueBlock(outcome.issue);
    MULNEG->setValue(outcome.mulneg);
    MONMIN->setValue(outcome.monmin);
    PRCMIN->setValue(outcome.prcmin);
    PRCMAX->setValue(outcome.prcmax);
    // The steps above run for each accepted issue; this one opens and closes fields and is kept to
    // new entries.
    if (outcome.newEntry)
        setUpNewEntryIssue(outcome);
    return true;
}

// The issue block from the issue row; the defaults stand where the row has no value.
void FrmOBRIX110200::fillIssueBlock(const orderrules::SecondaryIssue &issue)
{
    const orderrules::IssueData &row = issue.data;
    CODTIT->setText(row.codtit);
    CSERIE->setText(row.cserie);
    TIPTIT->setText(row.tiptit);
    F_VENEMI->setDate(row.maturityDate);
    COLOCA->setText(row.coloca);
    CODTVA->setText(row.tipren.toString());
    // A row without an issuer code shows 0.
    CODEMI->setValue(orderrules::hasValue(row.codemi) ? row.codemi : QVariant(0));
    TIPTAS->setText(issue.tiptas);
    // A missing value becomes 5; one that is present is converted to an integer, so "3" shows as
    // 3.
    PERAMO->setValue(orderrules::hasValue(issue.peramo) ? QVariant(issue.peramo.toInt()) : QVariant(5));
    F_EMIS->setDate(row.issueDate);
}

// A new order's issue sets the order up for the market and the individual title, and closes the
// issue field.
void FrmOBRIX110200::setUpNewEntryIssue(const orderrules::SecondaryIssueOutcome &outcome)
{
    T_INDV->setValue(outcome.issue.individualTitle);
    NO_MUL->setValue(outcome.noMul);
    // Written before the layout is chosen, because primeShares reads the market from this field.
    CODMER->setText(outcome.codmer);
    if (is(outcome.codmer, "2"))
        primeShares();
    else
        setFixedIncomeLayout();
    const QString side = text(TIPORD);
    const QString modality = text(MODNEG);
    // The auction box closes for modality "R" on either side, and for "N" unless the order is a
    // buy: side "V" with "N" closes it, side "C" with "N" leaves it as it was.
    if ((!is(side, "C") && is(modality, "N")) || is(modality, "R"))
        REMATE->setEnabled(false);
    const bool individual = outcome.issue.individualTitle == 1;
    // Needs modality "N" and gParTN "S". An individual title with noMul 1 is the one exclusion;
    // with noMul 0 it still opens both boxes.
    if (is(modality, "N") && is(gParTN, "S") && !(individual && outcome.noMul == 1)) {
        BANDER[0]->setEnabled(true);
        BANDER[1]->setEnabled(true);
    }
    // A sale or a cross of an individual title must name the title first, so term, price and
    // amount are not opened here; closeTitleBlock does that once the title is known.
    if (!is(side, "C") && individual) {
        LblEtiqueta[11]->setVisible(true);
        NUMTIT->setVisible(true);
        cmdDetalle->setVisible(true);
        if (is(modality, "N"))
            OptCVC[2]->setEnabled(false);
    } else {
        for (QWidget *field : QList<QWidget *>{PLAORD, PRECIO, VALNOM})
            field->setEnabled(true);
        // For a normal buy of an individual title the first two options close; the branch above
        // closes the third one instead.
        if (is(side, "C") && is(modality, "N") && individual) {
            OptCVC[0]->setEnabled(false);
            OptCVC[1]->setEnabled(false);
        }
    }
    // termEdited takes a closed issue field as the sign that the issue is settled.
    VALORX->setEnabled(false);
    // Once the focus has left the issue field: the term when it is open, else what follows.
    QTimer::singleShot(0, this, [this] {
        if (PLAORD->isEnabled())
            PLAORD->setFocus();
        else
            Text1->setFocus();
    });
}

void FrmOBRIX110200::ListaEmisiones()
{
    // The market and modality on screen go into the shared search context before the list is
    // shown.
    ContextoBusqueda.CODMER = text(CODMER);
    ContextoBusqueda.MODNEG = text(MODNEG);
    orderrules::showIssueList(this, VALORX);
}

// Only places the key; the issue block is filled when VALORX_Validate accepts it.
void FrmOBRIX110200::receiveIssue(const QString &issueKey)
{
    VALORX->setText(issueKey);
}

// ---- individual title --------------------------------------------------------------------------

bool FrmOBRIX110200::NUMTIT_Validate()
{
    RuleLookups rule(*this);
    orderrules::SecondaryLookups &lookups = rule.lookups;
    const orderrules::TitleOutcome outcome = orderrules::validateIndividualTitle(secondaryForm(), lookups);
    if (outcome.refusal)
        return refuse(NUMTIT, *outcome.refusal);
    // The rule can accept without a fill, and then the title block stays open and nothing is
    // copied.
    if (outcome.fill) {
        F_VENT->setDate(outcome.fill->maturity);
        TASVIG->setValue(outcome.fill->rate);
        PERIOD->setText(outcome.fill->period);
        closeTitleBlock();
    }
    return true;
}

// The title is known: its block closes and the term, price and amount open.
void FrmOBRIX110200::closeTitleBlock()
{
    cmdDetalle->setEnabled(false);
    for (QWidget *field : QList<QWidget *>{PLAORD, PRECIO, VALNOM})
        field->setEnabled(true);
    // Besides locking the number, this lets termEdited act, as it does nothing while NUMTIT is
    // enabled and visible.
    NUMTIT->setEnabled(false);
}

void FrmOBRIX110200::cmdDetalle_Click()
{
    if (VALORX->text().isEmpty())
        return;
    // The mode, issue and rate type are handed over through globals, so they must be set before
    // the child window opens. The issue and rate type replace those in OfertaSeleccionada.
    gModoDetalle = QString::fromLatin1(detailmode::kIndividualTitle);
    OfertaSeleccionada.valorx = VALORX->text();
    OfertaSeleccionada.tiptas = TIPTAS->text();
    // Reset first, so that a window closed without a choice reads as "0"; receiveIndividualTitle
    // is what changes it to "1".
    CodErrDetalle->setText(QStringLiteral("0"));
    openChildWindow(QString::fromLatin1(names::issueDetail), this);
    // Read as soon as openChildWindow returns, so the title has to have been received by then.
    if (CodErrDetalle->text() != QLatin1String("1"))
        return;
    closeTitleBlock();
    Text1->setFocus();
}

void FrmOBRIX110200::receiveIndividualTitle(const IndividualTitle &title)
{
    F_VENT->setDate(title.maturity);
    TASVIG->setValue(title.rate);
    PERIOD->setText(title.period);
    // Tells cmdDetalle_Click that the title fields above were filled.
    CodErrDetalle->setText(QStringLiteral("1"));
}

// ---- term and validity -------------------------------------------------------------------------

bool FrmOBRIX110200::PLAORD_Validate()
{
    RuleLookups rule(*this);
    orderrules::SecondaryLookups &lookups = rule.lookups;
    const orderrules::TermOutcome outcome = orderrules::validateSecondaryTerm(secondaryForm(), lookups);
    if (outcome.refusal)
        return refuse(PLAORD, *outcome.refusal);
    // An accepted term that is not marked passes without opening the validity date.
    if (outcome.mark) {
        PLAORD->setAccepted(true);
        FECVEN->setEnabled(true);
    }
    return true;
}

// Editing an accepted term of a new order starts it again; the validity closes at the day.
void FrmOBRIX110200::termEdited()
{
    // Three cases leave the edit alone: the title is still being chosen, the term has not been
    // accepted, or the issue field is still open.
    if ((NUMTIT->isEnabled() && shown(NUMTIT)) || !PLAORD->isAccepted() || VALORX->isEnabled())
        return;
    PLAORD->setAccepted(false);
    // The whole text goes, the new keystroke included: an accepted 30 edited to 305 becomes empty.
    // clear() does not emit textEdited, so this does not call itself.
    PLAORD->clear();
    // Limited to new orders ("I") of modality "N" that are not crosses. The date stays closed
    // until PLAORD_Validate marks a term again.
    if (!is(text(TIPORD), "*") && is(text(MODNEG), "N") && is(AccionOrden, "I")) {
        FECVEN->setDate(gFechaServidor.date());
        FECVEN->setEnabled(false);
    }
}

bool FrmOBRIX110200::FECVEN_Validate()
{
    RuleLookups rule(*this);
    orderrules::SecondaryLookups &lookups = rule.lookups;
    const std::optional<orderrules::Refusal> refusal = orderrules::validateValidity(secondaryForm(), lookups);
    if (!refusal)
        return true;
    // A refusal without a message still returns false, but shows no box.
    if (!refusal->message.isEmpty())
        ui::messageBox(refusal->message, ui::Buttons::Ok);
    // A refused validity goes back to the day.
    if (refusal->field == orderrules::OnRefusal::Clear)
        FECVEN->setDate(gFechaServidor.date());
    return false;
}

// ---- price and amount --------------------------------------------------------------------------

bool FrmOBRIX110200::PRECIO_Validate()
{
    RuleLookups rule(*this);
    orderrules::SecondaryLookups &lookups = rule.lookups;
    // VALTRA is passed along with the price so that applyFieldOutcome can work on both fields.
    return orderrules::applyFieldOutcome(PRECIO, VALTRA, orderrules::validateSecondaryPrice(secondaryForm(), lookups));
}

bool FrmOBRIX110200::VALNOM_Validate()
{
    // Unlike the price, the amount is judged from the form alone, with no lookups.
    return orderrules::applyFieldOutcome(VALNOM, VALTRA, orderrules::validateSecondaryAmount(secondaryForm()));
}

// ---- counterparty house ------------------------------------------------------------------------

bool FrmOBRIX110200::CODCCP_Validate()
{
    // An accepted code is not checked again, which holds only because counterpartyEdited drops the
    // mark at the operator's first edit.
    if (CODCCP->text().isEmpty() || CODCCP->isAccepted())
        return true;
    // The validity is the auction box's here, not the counterparty's.
    const orderrules::CounterpartyOutcome outcome =
        orderrules::validateCounterparty(connection(), CODCCP->text(), CODCCM->text(), MODNEG->text());
    if (outcome.refusal)
        return refuse(CODCCP, *outcome.refusal);
    CODCCP->setAccepted(true);
    return true;
}

void FrmOBRIX110200::counterpartyEdited()
{
    // Without a mark the typing is left alone. Once "012" is accepted, typing a 5 empties the
    // field and drops the mark, so the digits typed next stay.
    if (!CODCCP->isAccepted())
        return;
    CODCCP->setAccepted(false);
    CODCCP->setText(QString());
}

void FrmOBRIX110200::ListaCasas()
{
    // The picker gets the modality and the order's own house, the same two values CODCCP_Validate
    // gives its rule.
    orderrules::pickCounterpartyHouse(CODCCP, text(MODNEG), text(CODCCM));
}
