// The client, sector and account fields of the repo order window's two sides: their rules run as
// the shared side rules say with the repo configuration (the default repo account, the direct
// clients after the first session, the portfolio-management limit of the buyer, the messages that
// name the side while the primed values are checked again); F9 opens the client-account picker or
// the sector list, and the picker writes its choice back through the caller interface.

#include "orders/FrmObrix110000.h"

#include "core/trap.h"
#include "core/vaduru.h"
#include "lookups/clListaValores.h"
#include "lookups/valuelistcatalogue.h"
#include "orders/fieldrefusal.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"
#include "windowbase/entrykeys.h"

#include <QApplication>
#include <QTimer>

using namespace vaduru;
using orderrules::Side;

namespace {

// Any block other than Buyer maps to the seller's side.
Side sideOf(ClientBlock block)
{
    return block == ClientBlock::Buyer ? Side::Buyer : Side::Seller;
}

// Puts the focus into the field once the move under way has ended.
void focusLater(QWidget *field)
{
    // A zero timer fires once control is back in the event loop; setting the focus at once could
    // be undone by the focus change still in progress. The field is the timer's context, so
    // nothing runs if it is destroyed first, and its state is tested at that later moment because
    // it may have been locked in between.
    QTimer::singleShot(0, field, [field] {
        if (field->isEnabled() && field->isVisible())
            field->setFocus();
    });
}

// Built at the first call and then shared for the life of the program. The configuration must
// therefore hold nothing that varies with the session or the form; such values reach the rules
// through sideContext.
const orderrules::SideRules &rules()
{
    static const orderrules::SideRules repo = orderrules::repoSideRules();
    return repo;
}

} // namespace

// Wires the key, edit and focus reactions. The checks that decide whether a value passes are not
// set here but in connectFieldRules, through the rule table.
void FrmObrix110000::connectClientRules()
{
    for (Side side : {Side::Seller, Side::Buyer}) {
        const SideControls controls = controlsOf(side);
        connect(controls.client, &ui::InputField::keyDown, this, [this, side](int keyCode, Qt::KeyboardModifiers) {
            if (keyCode == entrykeys::kF9)
                trapped(windowTitle(), [this, side] { ListaClientes(side); });
        });
        // The operator's edits only: the picker's and the program's writes keep a validated client.
        connect(controls.client, &QLineEdit::textEdited, this,
                [this, side] { trapped(windowTitle(), [this, side] { LimpiarCuentaCliente(side); }); });
        connect(controls.sector, &ui::InputField::keyDown, this, [this, side](int keyCode, Qt::KeyboardModifiers) {
            if (keyCode != entrykeys::kF9)
                return;
            // Has to be set before the list opens, since ListaSectores reads its target from here:
            // 1 for the seller, 2 for the buyer.
            gLadoSector = side == Side::Seller ? 1 : 2;
            trapped(windowTitle(), [this] { ListaSectores(); });
        });
    }
    // The signal reports focus changes of the whole application, so the new widget is compared
    // with this window's two correlatives. When the focus leaves the application the pointer is
    // null and matches neither. With this window as the receiver, the connection ends when the
    // window is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == CTACOD)
            CTACOD_GotFocus();
        else if (now == CTACOC)
            CTACOC_GotFocus();
    });
}

FrmObrix110000::SideControls FrmObrix110000::controlsOf(Side side) const
{
    // The order is positional: client, sector, client part of the account, correlative, account
    // type, commission. It must match the struct, because the code below addresses the controls by
    // those roles.
    if (side == Side::Buyer)
        return {CODCLC, CODSE1, CTACLC, CTACOC, CTATCC, COMCCC};
    return {CODCLI, CODSEC, CTACLI, CTACOD, CTATCU, COMCCB};
}

// Read from the form and the session at each call, so the rules judge the values of the moment.
// The year basis and the days to maturity come as 0 when their cells are null.
orderrules::SideContext FrmObrix110000::sideContext(Side side) const
{
    orderrules::SideContext context;
    context.tipord = TIPORD->text();
    context.codmer = CODMER->text();
    context.codccm = CODCCM->text();
    context.casa = gCasa;
    context.tipoOperador = gTipoOperador;
    context.negAfp = gNegAfp;
    context.valorx = VALORX->text();
    context.yearBasis = yearBasis();
    context.daysToMaturity = daysToMaturity();
    context.tipoMercado = gTipoMercado;
    context.revalidating = Revalidando();
    // The sector of the opposite side: CODSE1 when the seller is checked, CODSEC when the buyer
    // is.
    context.otherSector = controlsOf(side == Side::Seller ? Side::Buyer : Side::Seller).sector->text();
    return context;
}

// Copies the side's values together with two control states, whether the client is accepted and
// whether the client part is open, so that the shared rules can decide without touching a widget.
orderrules::SideFields FrmObrix110000::sideFields(Side side) const
{
    const SideControls controls = controlsOf(side);
    orderrules::SideFields fields;
    fields.codcli = controls.client->text();
    fields.clientValidated = controls.client->isAccepted();
    fields.codsec = controls.sector->text();
    fields.ctacli = controls.accountClient->text();
    fields.accountClientEnabled = controls.accountClient->isEnabled();
    fields.ctacod = controls.correlative->value();
    fields.ctatcu = controls.accountType->text();
    return fields;
}

orderrules::DatabaseClientLookups FrmObrix110000::clientLookups()
{
    // The session's house goes where the primary order window passes its CODCCM field.
    return orderrules::DatabaseClientLookups(connection(), rules(), gCasa, CODMER->text(), windowTitle());
}

// ---- clients -----------------------------------------------------------------------------------

bool FrmObrix110000::validateClientOf(Side side)
{
    // There are three ways out: a refusal, a pass that leaves the form as it is, and a pass with
    // an account that fills and locks the side.
    const SideControls controls = controlsOf(side);
    orderrules::DatabaseClientLookups databaseLookups = clientLookups();
    const orderrules::ClientOutcome outcome =
        orderrules::validateClient(sideContext(side), sideFields(side), side, databaseLookups, rules());
    // Tested before anything is written, so a refused client leaves the sector, account and
    // commission as they were.
    if (outcome.refusal)
        return orderrules::refuseField(controls.client, *outcome.refusal);
    // Without an account to fill in, the value passes but the client is not marked accepted here,
    // and the remaining fields keep their text and their enabled state.
    if (!outcome.fill)
        return true;
    const orderrules::DefaultAccount &account = *outcome.fill;
    controls.sector->setText(account.sector.toString());
    controls.accountClient->setText(account.ctacli.toString());
    controls.correlative->setValue(account.ctacod);
    controls.accountType->setText(account.ctatcu.toString());
    // The four fields belong to one account and are locked together, so that none can be edited
    // out of step with the others. The commission is not among them and stays editable.
    for (QWidget *field : std::initializer_list<QWidget *>{controls.sector, controls.accountClient,
                                                           controls.correlative, controls.accountType})
        field->setEnabled(false);
    // A look-up without a commission leaves the present one in place instead of blanking it.
    if (orderrules::hasValue(outcome.commission))
        controls.commission->setValue(outcome.commission);
    // With this flag set, the operator's next edit of the client unlocks the side through
    // LimpiarCuentaCliente.
    controls.client->setAccepted(true);
    return true;
}

bool FrmObrix110000::CODCLI_Validate()
{
    return validateClientOf(Side::Seller);
}

bool FrmObrix110000::CODCLC_Validate()
{
    return validateClientOf(Side::Buyer);
}

// The first edit of a validated client starts its side afresh: the client part back to the house,
// locked; sector, correlative, type and commission empty.
void FrmObrix110000::LimpiarCuentaCliente(Side side)
{
    const SideControls controls = controlsOf(side);
    // Edits of a client not accepted yet end here; otherwise each typed character would wipe the
    // side.
    if (!controls.client->isAccepted())
        return;
    // Dropping the flag makes the following keystrokes take the early return above. The edit that
    // brought us here is lost with the old code: typing 4 after an accepted 123 leaves the field
    // empty, and the next key starts the new code. The setText calls don't emit textEdited, so
    // this method is not entered again.
    controls.client->setAccepted(false);
    controls.client->setText(QString());
    controls.sector->setEnabled(true);
    controls.sector->setText(QString());
    // The context carries the other side's sector and none of the fields being reset, so clearing
    // those first does not change the answer.
    const orderrules::ClearedClientPart part = orderrules::clearedClientPart(sideContext(side), rules());
    controls.accountClient->setText(part.ctacli);
    controls.accountClient->setEnabled(part.enabled);
    controls.correlative->setEnabled(true);
    controls.correlative->clear();
    controls.accountType->setEnabled(true);
    controls.accountType->setText(QString());
    controls.commission->clear();
}

void FrmObrix110000::ListaClientes(Side side)
{
    const SideControls controls = controlsOf(side);
    // An accepted client must be edited before F9 opens the picker again.
    if (controls.client->isAccepted())
        return;
    const ClientBlock block = side == Side::Buyer ? ClientBlock::Buyer : ClientBlock::Seller;
    openClientPicker(*this, *this, {pickercaller::kRepoOrder, block, TIPORD->text(), CODMER->text(), gCasa, gNegAfp});
    // Decided by the field's text, so a code typed before F9 moves on as well.
    if (!controls.client->text().isEmpty())
        ui::sendTab(this);
}

// Yes is the one answer that counts; an absent client and a look-up without a result both give
// false.
bool FrmObrix110000::BuscarClienteCasa(const QString &client)
{
    return clientLookups().clientOfHouse(client) == orderrules::Found::Yes;
}

// The five values are looked up together as one account, and again anything but Yes is false.
bool FrmObrix110000::BuscarCuentaCliente(const QString &client, const QString &sector, const QString &accountClient,
                                         qint32 accountCode, const QString &accountType)
{
    return clientLookups().account({client, sector, accountClient, accountCode, accountType}) ==
           orderrules::Found::Yes;
}

// ---- sectors and accounts ----------------------------------------------------------------------

bool FrmObrix110000::validateSectorOf(Side side)
{
    // A refusal changes no field. Otherwise the outcome says what becomes of the client part, the
    // one control of the side that a sector can open, empty or lock here.
    const SideControls controls = controlsOf(side);
    orderrules::DatabaseClientLookups databaseLookups = clientLookups();
    const orderrules::SectorOutcome outcome =
        orderrules::validateSector(sideContext(side), sideFields(side), side, databaseLookups, rules());
    if (outcome.refusal)
        return orderrules::refuseField(controls.sector, *outcome.refusal);
    switch (outcome.clientPart) {
    case orderrules::ClientPartSetUp::OpenEmpty:
        // Enabled before the focus is asked for, because a disabled field can't take it. The move
        // is deferred, as this check runs while the focus is leaving the sector.
        controls.accountClient->setEnabled(true);
        controls.accountClient->setText(QString());
        focusLater(controls.accountClient);
        break;
    // Text already entered survives, in contrast to the case above.
    case orderrules::ClientPartSetUp::OpenAsItIs: controls.accountClient->setEnabled(true); break;
    case orderrules::ClientPartSetUp::FillAndLock:
        // The text comes from the outcome and not from gCasa, so the rule stays in charge of which
        // house is written.
        controls.accountClient->setText(outcome.house);
        controls.accountClient->setEnabled(false);
        break;
    case orderrules::ClientPartSetUp::Unchanged: break;
    }
    return true;
}

bool FrmObrix110000::CODSEC_Validate()
{
    return validateSectorOf(Side::Seller);
}

bool FrmObrix110000::CODSE1_Validate()
{
    return validateSectorOf(Side::Buyer);
}

// ListaSectores: the sectors the window may use (no "03", the direct clients only after the first
// session), into the sector field gLadoSector names.
void FrmObrix110000::ListaSectores()
{
    // The global list object exists for this call alone and is released below on each of the three
    // branches.
    gListaValores = std::make_unique<clListaValores>();
    // In session 1 the argument is false, from session 2 on it is true and brings in the direct
    // clients.
    if (!gListaValores->CargarLista(valuelists::sectors(gSesion > 1), QString::fromUtf8("Código"),
                                    QStringLiteral("Nombre"), QStringLiteral("Lista de Valores de Sectores")))
        showValueListNotFound();
    else if (!gListaValores->CodIte.isEmpty())
        (gLadoSector == 1 ? CODSEC : CODSE1)->setText(gListaValores->CodIte);
    gListaValores.reset();
}

bool FrmObrix110000::validateAccountClientOf(Side side)
{
    // Judged from the sector, the client part and the session's house, without a database look-up;
    // the value is refused or left as typed, never replaced.
    const SideControls controls = controlsOf(side);
    if (const std::optional<orderrules::Refusal> refusal =
            orderrules::validateAccountClient(controls.sector->text(), controls.accountClient->text(), gCasa))
        return orderrules::refuseField(controls.accountClient, *refusal);
    return true;
}

bool FrmObrix110000::CTACLI_Validate()
{
    return validateAccountClientOf(Side::Seller);
}

bool FrmObrix110000::CTACLC_Validate()
{
    return validateAccountClientOf(Side::Buyer);
}

bool FrmObrix110000::validateAccountTypeOf(Side side)
{
    const SideControls controls = controlsOf(side);
    const orderrules::AccountTypeOutcome outcome = orderrules::validateAccountType(
        controls.sector->text(), controls.accountClient->text(), controls.accountType->text(), gCasa, rules());
    // The rule may hand back another text than the one typed, and it is written even when a
    // refusal follows, so the field then shows the value that the rule settled on. Equal text is
    // not written again, since setText would move the cursor and clear the undo history.
    if (controls.accountType->text() != outcome.ctatcu)
        controls.accountType->setText(outcome.ctatcu);
    if (outcome.refusal)
        return orderrules::refuseField(controls.accountType, *outcome.refusal);
    return true;
}

bool FrmObrix110000::CTATCU_Validate()
{
    return validateAccountTypeOf(Side::Seller);
}

bool FrmObrix110000::CTATCC_Validate()
{
    return validateAccountTypeOf(Side::Buyer);
}

// CTACOD_GotFocus: the correlative follows its client part.
void FrmObrix110000::correlativeEntered(Side side)
{
    const SideControls controls = controlsOf(side);
    // An account number needs its client part first, so an empty one calls the focus back. The
    // move is deferred because this runs inside the focus change, and if the client part is locked
    // the focus stays on the correlative.
    if (controls.accountClient->text().isEmpty())
        focusLater(controls.accountClient);
}

void FrmObrix110000::CTACOD_GotFocus()
{
    correlativeEntered(Side::Seller);
}

void FrmObrix110000::CTACOC_GotFocus()
{
    correlativeEntered(Side::Buyer);
}

// ---- the client-account picker's side of the hand-off ----------------------------------------

QString FrmObrix110000::pickerBlock() const
{
    return Text1->text();
}

void FrmObrix110000::setPickerBlock(const QString &text1)
{
    // Text1 keeps the picker's block text between this call and pickerBlock.
    Text1->setText(text1);
}

bool FrmObrix110000::isClientValidated(ClientBlock block) const
{
    return controlsOf(sideOf(block)).client->isAccepted();
}

void FrmObrix110000::markClientValidated(ClientBlock block)
{
    // Separate from writing the fields: writeClientField does not set this flag, so a side that
    // was filled but not marked would still open the picker on F9.
    controlsOf(sideOf(block)).client->setAccepted(true);
}

void FrmObrix110000::writeClientField(ClientBlock block, ClientField field, const QVariant &value)
{
    // The sector and the three account parts are locked as they are written, like the default
    // account in validateClientOf; the code and the commission stay open. These writes don't emit
    // textEdited, so they don't set off LimpiarCuentaCliente.
    const SideControls controls = controlsOf(sideOf(block));
    switch (field) {
    case ClientField::Code: controls.client->setText(value.toString()); return;
    case ClientField::Sector:
        controls.sector->setText(value.toString());
        controls.sector->setEnabled(false);
        return;
    case ClientField::AccountCode:
        // Handed over as a variant, without the text conversion the line edits get.
        controls.correlative->setValue(value);
        controls.correlative->setEnabled(false);
        return;
    case ClientField::AccountType:
        controls.accountType->setText(value.toString());
        controls.accountType->setEnabled(false);
        return;
    case ClientField::AccountClient:
        controls.accountClient->setText(value.toString());
        controls.accountClient->setEnabled(false);
        return;
    case ClientField::Commission: controls.commission->setValue(value); return;
    }
}

QString FrmObrix110000::sector(ClientBlock block) const
{
    return controlsOf(sideOf(block)).sector->text();
}

QString FrmObrix110000::orderSide() const
{
    return TIPORD->text();
}

QString FrmObrix110000::issueKey() const
{
    return VALORX->text();
}

// A null cell becomes 0, so the rules cannot tell a missing term from one of zero days.
int FrmObrix110000::daysToMaturity() const
{
    return DV->isNull() ? 0 : DV->value().toInt();
}

// Here too a null cell is given as 0, the value a rule receives when no basis is filled in.
int FrmObrix110000::yearBasis() const
{
    return TIPANO->isNull() ? 0 : TIPANO->value().toInt();
}
