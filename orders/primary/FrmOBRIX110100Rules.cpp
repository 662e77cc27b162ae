// The field rules of the primary order window: each copies the window's controls into the form
// the shared rules read, runs the rule and writes its answer back.

#include "orders/primary/FrmOBRIX110100.h"

#include "core/trap.h"
#include "core/vaduru.h"
#include "lookups/clListaValores.h"
#include "lookups/valuelistcatalogue.h"
#include "orders/shared/amountrules.h"
#include "orders/shared/fieldrefusal.h"
#include "orders/shared/houserules.h"
#include "orders/shared/issuelist.h"
#include "orders/shared/termrules.h"
#include "platform/base/messagebox.h"
#include "platform/ui/containers.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"
#include "windowbase/entrykeys.h"

#include <QLabel>

using namespace vaduru;

namespace {

// dateText writes with this format and dateOf reads with it, so a date put into a text field such
// as F_VENEMI or FECVIG comes back the same only while both share it.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(kDateFormat) : QString();
}

// An empty or unreadable text gives an invalid QDate and no error, so callers pass on "no date"
// without a test of their own.
QDate dateOf(const ui::TextField *field)
{
    return QDate::fromString(field->text().trimmed(), kDateFormat);
}

using orderrules::is;

} // namespace

void FrmOBRIX110100::connectFieldRules()
{
    bindRule(VALORX, [this] { return VALORX_Validate(); });
    bindRule(PLAORD, [this] { return PLAORD_Validate(); });
    bindRule(PRECIO, [this] { return PRECIO_Validate(); });
    bindRule(VALNOM, [this] { return VALNOM_Validate(); });
    bindRule(CODCCP, [this] { return CODCCP_Validate(); });
    bindRule(CODMIE, [this] { return CODMIE_Validate(); });
    // The house of a modified offer, checked by the first activation of an administrator.
    addRule(CODCCM, [this] { return BuscarCasa(CODCCM->text()); });
    connectSwitches();
    connectSideOptions();
    connectClientRules();
    // Whoever signs on as an operator acts for himself only.
    CODMIE->setReadOnly(isOperator());
    connect(VALORX, &ui::InputField::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
        if (keyCode == entrykeys::kF9)
            trapped(windowTitle(), [this] { ListaEmisiones(); });
    });
    connect(CODCCP, &ui::InputField::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
        // An accepted house must first be edited, which makes counterpartyEdited clear it, before
        // F9 opens the list again.
        if (keyCode == entrykeys::kF9 && !CODCCP->isAccepted())
            trapped(windowTitle(), [this] { ListaCasas(); });
    });
    connect(CODMIE, &ui::InputField::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
        // Read-only stops typing but not setText, and ListaUsuarios writes the picked code by
        // setText; the operator test here keeps another user out of his field.
        if (keyCode == entrykeys::kF9 && !CODMIE->isAccepted() && !isOperator())
            trapped(windowTitle(), [this] { ListaUsuarios(); });
    });
    // The operator's edits only: the program's own writes keep an accepted value.
    connect(CODCCP, &QLineEdit::textEdited, this, [this] { trapped(windowTitle(), [this] { counterpartyEdited(); }); });
    connect(CODMIE, &QLineEdit::textEdited, this, [this] { trapped(windowTitle(), [this] { actingUserEdited(); }); });
}

orderrules::DatabaseOrderLookups FrmOBRIX110100::lookups()
{
    return orderrules::DatabaseOrderLookups(connection(), windowTitle());
}

// A snapshot of the controls, taken anew for each rule. PRECIB, DISPOB, MULNEG, MONMIN and
// F_VENEMI hold what fillIssue wrote, so the term, price and amount rules judge against the issue
// last filled in.
orderrules::OrderForm FrmOBRIX110100::orderForm() const
{
    orderrules::OrderForm form;
    form.orderAction = AccionOrden;
    form.modulo = gModulo;
    form.acceso = gAcceso;
    form.today = gFechaServidor.date();
    form.revalidating = revalidating();
    form.modneg = MODNEG->text();
    form.tipord = TIPORD->text();
    form.codmer = CODMER->text();
    form.codccm = CODCCM->text();
    form.codccp = CODCCP->text();
    // Filled by position: the order must stay titex1, titex2, negAfp, opeGar, the same pairs that
    // CODMIE_Validate copies back into these members.
    form.rights = {mTitex1, mTitex2, mNegAfp, mOpeGar};
    form.valorx = VALORX->text();
    form.issueFieldEnabled = VALORX->isEnabled();
    form.plaord = PLAORD->value();
    form.conamo = CONAMO->value();
    form.opEsp = OP_ESP->value();
    form.precio = PRECIO->value();
    form.valnom = VALNOM->value();
    form.precib = PRECIB->value();
    form.dispob = DISPOB->value();
    form.offerAmount = MONTO->value();
    form.mulneg = MULNEG->value();
    form.monmin = MONMIN->value();
    form.issueMaturity = dateOf(F_VENEMI);
    return form;
}

// Shows the refusal (an empty message: the error routine has spoken, or nothing is to be said)
// and empties the field when the rule says so. Always false: the focus stays.
bool FrmOBRIX110100::refuse(ui::InputField *field, const orderrules::Refusal &refusal)
{
    return orderrules::refuseField(field, refusal);
}

void FrmOBRIX110100::fillIssue(const orderrules::IssueOutcome &outcome)
{
    writeIssueData(outcome.issue);
    MULNEG->setValue(outcome.mulneg);
    MONMIN->setValue(outcome.monmin);
}

void FrmOBRIX110100::writeIssueData(const orderrules::IssueData &issue)
{
    CODTIT->setText(issue.codtit);
    CSERIE->setText(issue.cserie);
    TIPTIT->setText(issue.tiptit);
    // An issue without maturity shows an empty text, which dateOf turns into an invalid date again
    // when orderForm reads the field.
    F_VENEMI->setText(dateText(issue.maturityDate));
    COLOCA->setText(issue.coloca);
    CODTVA->setText(issue.tipren.toString());
    // An absent number is written as 0, so that nothing of the previous issue stays in the
    // control. DISPOB and PRECIB are read again by orderForm and fillNewEntry.
    CODEMI->setValue(orderrules::hasValue(issue.codemi) ? issue.codemi : QVariant(0));
    DISPOB->setValue(orderrules::hasValue(issue.dispob) ? issue.dispob : QVariant(0));
    PRECIB->setValue(orderrules::hasValue(issue.precio) ? issue.precio : QVariant(0));
    F_COLO->setText(dateText(issue.placementDate));
    F_EMIS->setText(dateText(issue.issueDate));
    COLCAS->setText(issue.colcas.toString());
}

// Needs outcome.newEntry to be set and fillIssue to have run first, because the price is copied
// from PRECIB and the whole amount from DISPOB, both written there.
void FrmOBRIX110100::fillNewEntry(const orderrules::IssueOutcome &outcome)
{
    const orderrules::NewEntryValues &values = *outcome.newEntry;
    PLAORD->setValue(values.plaord);
    CONAMO->setValue(values.conamo);
    if (orderrules::hasValue(values.fecvig))
        FECVIG->setText(dateText(values.fecvig.toDate()));
    CODMER->setText(values.codmer);
    PRECIO->setValue(PRECIB->value());
    const bool shares = is(values.codmer, "1");
    showShares(shares);
    // FECVIG has to be written before this point, since the maximum validity is read back from its
    // text. An answer that is neither of the two leaves FECVEN as it stands.
    if (outcome.fecven == orderrules::ValidityDate::FromMaximum)
        FECVEN->setDate(dateOf(FECVIG));
    else if (outcome.fecven == orderrules::ValidityDate::Empty)
        FECVEN->setDate(QDate());
    // The whole available amount becomes the order amount: with DISPOB at 200 and a price of
    // 12.50, VALNOM takes 200, and for shares VALTRA is worked out from 12.50 and 200.
    if (outcome.wholeAvailableAmount) {
        VALNOM->setValue(DISPOB->value());
        if (shares)
            VALTRA->setText(orderrules::cashAmountText(PRECIO->value().toDouble(), VALNOM->value().toDouble()));
    } else {
        // Takes back the acceptance that auctionOn gave the amount, so that it can now be typed.
        VALNOM->setAccepted(false);
    }
    if (outcome.lockModality)
        REMATE->setEnabled(false);
    // A disabled issue field stands for an issue already taken over: step 14 of PrimaryCheck
    // refuses an order whose field is still enabled. emptyOrderValues opens it again when the
    // modality changes.
    if (outcome.disableIssueField)
        VALORX->setEnabled(false);
}

bool FrmOBRIX110100::VALORX_Validate()
{
    orderrules::DatabaseOrderLookups databaseLookups = lookups();
    const orderrules::IssueOutcome outcome =
        orderrules::validateIssue(orderForm(), lookupsOr<orderrules::OrderLookups>(databaseLookups), windowTitle());
    // The rule may rewrite the code. Its text goes back before the refusal is looked at, so the
    // field shows the rewritten code in either case.
    if (VALORX->text() != outcome.valorx)
        VALORX->setText(outcome.valorx);
    if (outcome.refusal)
        return refuse(VALORX, *outcome.refusal);
    // An empty code that was not refused has no issue behind it, so there is nothing to fill in.
    if (VALORX->text().isEmpty())
        return true;
    fillIssue(outcome);
    if (outcome.newEntry)
        fillNewEntry(outcome);
    return true;
}

void FrmOBRIX110100::ListaEmisiones()
{
    // The search context is shared, so it is filled before the list opens. The house and the two
    // rights are added for an administrator, whose acting user can change from order to order.
    ContextoBusqueda.CODMER = CODMER->text();
    ContextoBusqueda.MODNEG = MODNEG->text();
    if (isAdministrator()) {
        ContextoBusqueda.CODCCM = CODCCM->text();
        // The first right is the house's permission for foreign issues and the second the agent's,
        // as the messages of steps 18 and 17 in PrimaryCheck show.
        ContextoBusqueda.CATIEX = mTitex1;
        ContextoBusqueda.COTIEX = mTitex2;
    }
    orderrules::showIssueList(this, VALORX);
}

// Writes the code alone; the issue's data reach the window when VALORX_Validate runs on it.
void FrmOBRIX110100::receiveIssue(const QString &issueKey)
{
    VALORX->setText(issueKey);
}

bool FrmOBRIX110100::PLAORD_Validate()
{
    orderrules::DatabaseOrderLookups databaseLookups = lookups();
    if (const std::optional<orderrules::Refusal> refusal =
            orderrules::validateTerm(orderForm(), lookupsOr<orderrules::OrderLookups>(databaseLookups)))
        return refuse(PLAORD, *refusal);
    return true;
}

// Price and amount both pass VALTRA along, because the cash amount depends on the two together.
// Neither rule makes a look-up here: they judge the values orderForm has read from the window.
bool FrmOBRIX110100::PRECIO_Validate()
{
    return orderrules::applyFieldOutcome(PRECIO, VALTRA, orderrules::validatePrice(orderForm()));
}

bool FrmOBRIX110100::VALNOM_Validate()
{
    return orderrules::applyFieldOutcome(VALNOM, VALTRA, orderrules::validateAmount(orderForm()));
}

// An operator's acting user is himself: the field is read-only and his rights stay his own.
bool FrmOBRIX110100::CODMIE_Validate()
{
    // An accepted user is not read again; in a modification actingUserEdited has to clear the
    // acceptance first.
    if (isOperator() || !CODMIE->isEnabled() || CODMIE->text().isEmpty() || CODMIE->isAccepted())
        return true;
    const bool modification = is(AccionOrden, "M");
    const orderrules::ActingUserOutcome outcome =
        orderrules::validateActingUser(connection(), AccionOrden, CODMIE->text(), CODCCM->text());
    if (CODMIE->text() != outcome.codmie)
        CODMIE->setText(outcome.codmie);
    if (CODCCM->text() != outcome.codccm)
        CODCCM->setText(outcome.codccm);
    if (outcome.refusal)
        return refuse(CODMIE, *outcome.refusal);
    // A new order takes its house from the acting user, so both accounts start with that house. A
    // modified offer keeps the accounts it has.
    if (!modification) {
        CTACLI->setText(CODCCM->text());
        CTACLC->setText(CODCCM->text());
    }
    CODACB->setText(outcome.codacb);
    // orderForm hands these rights to the other field rules, so they must be stored before the
    // issue is validated for this user.
    mTitex1 = outcome.rights.titex1;
    mTitex2 = outcome.rights.titex2;
    mNegAfp = outcome.rights.negAfp;
    mOpeGar = outcome.rights.opeGar;
    // A disabled issue field here means the window was waiting for the acting user. A modification
    // just marks him accepted, while a new order opens its entry fields.
    if (!VALORX->isEnabled() && isAdministrator()) {
        if (modification) {
            CODMIE->setAccepted(true);
        } else {
            for (QWidget *field : std::initializer_list<QWidget *>{VALORX, REMATE, BANDER, CODCLI, CODSEC, CTACLI,
                                                                   CTACOD, CTATCU, COMCCB})
                field->setEnabled(true);
            // Once disabled, the field makes this method return at its first test, and step 4 of
            // PrimaryCheck takes a new order's disabled CODMIE as validated.
            CODMIE->setEnabled(false);
        }
    }
    return true;
}

// Editing the validated acting user of a modification starts him again, with no rights.
void FrmOBRIX110100::actingUserEdited()
{
    if (!CODMIE->isAccepted() || !CODMIE->isEnabled() || !is(AccionOrden, "M"))
        return;
    CODMIE->setAccepted(false);
    CODMIE->setText(QString());
    CODACB->setText(QString());
    // Replaces the former user's rights at once, so no field rule that reads orderForm goes on
    // working with them.
    mTitex1 = mTitex2 = mNegAfp = mOpeGar = QStringLiteral("N");
}

void FrmOBRIX110100::ListaUsuarios()
{
    // A modified offer stays with its house, so the list is narrowed to that house's users; a new
    // order passes no house.
    const std::optional<QString> house = is(AccionOrden, "M") ? std::optional<QString>(CODCCM->text()) : std::nullopt;
    gListaValores = std::make_unique<clListaValores>();
    if (!gListaValores->CargarLista(valuelists::dealingUsers(house), QString::fromUtf8("Código"),
                                    QStringLiteral("Nombre"), QStringLiteral("Lista de Valores de Usuarios"))) {
        showValueListNotFound();
    } else if (!gListaValores->CodIte.isEmpty()) {
        // setText does not emit textEdited, so actingUserEdited stays out of it and the rule has
        // to be run by name. Without a choice CodIte is empty and the field keeps its user.
        CODMIE->setText(gListaValores->CodIte);
        runRule(QStringLiteral("CODMIE"));
    }
    gListaValores.reset();
}

bool FrmOBRIX110100::BuscarCasa(const QString &house)
{
    return orderrules::BuscarCasa(connection(), house);
}

bool FrmOBRIX110100::CODCCP_Validate()
{
    // An empty counterparty passes here; step 49 of PrimaryCheck refuses it for a sale in modality
    // P.
    if (CODCCP->text().isEmpty() || CODCCP->isAccepted())
        return true;
    const orderrules::CounterpartyOutcome outcome =
        orderrules::validateCounterparty(connection(), CODCCP->text(), CODCCM->text(), MODNEG->text());
    if (outcome.refusal)
        return refuse(CODCCP, *outcome.refusal);
    // Step 53 of PrimaryCheck demands today's date for an auction sale with a counterparty, and
    // this keeps the window in line with it.
    if (outcome.validityToday)
        FECVEN->setDate(gFechaServidor.date());
    CODCCP->setAccepted(true);
    return true;
}

// An auction sale without counterparty is valid up to the issue's maximum validity.
void FrmOBRIX110100::auctionSaleValidity()
{
    // With market p and FECVIG at 30/06/2030, FECVEN becomes that day; another market or an empty
    // FECVIG leaves the order without a validity date.
    if (is(CODMER->text(), "p") && !FECVIG->text().isEmpty())
        FECVEN->setDate(dateOf(FECVIG));
    else
        FECVEN->setDate(QDate());
}

// Editing an accepted counterparty empties it; an auction order loses the day's validity.
void FrmOBRIX110100::counterpartyEdited()
{
    if (!CODCCP->isAccepted())
        return;
    CODCCP->setAccepted(false);
    CODCCP->setText(QString());
    // The upper case takes in both auction modalities, R of an operator and r of an administrator.
    if (is(MODNEG->text().toUpper(), "R"))
        auctionSaleValidity();
}

void FrmOBRIX110100::ListaCasas()
{
    orderrules::pickCounterpartyHouse(CODCCP, MODNEG->text(), CODCCM->text());
}
