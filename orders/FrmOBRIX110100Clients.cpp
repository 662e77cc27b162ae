// The client, sector and account fields of the primary order window's two sides: their rules run
// as the shared side rules say with this window's configuration, F9 opens the client-account
// picker or the sector list, and the picker writes its choice back through the caller interface.

#include "orders/FrmOBRIX110100.h"

#include "core/vaduru.h"
#include "lookups/clListaValores.h"
#include "lookups/valuelistcatalogue.h"
#include "platform/base/messagebox.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"
#include "windowbase/entrykeys.h"

#include <QEvent>
#include <QRegularExpressionValidator>

using namespace vaduru;
using orderrules::Side;

namespace {

// Runs an action when the watched control receives the focus.
class FocusInWatcher : public QObject {
public:
    // The watched control becomes the parent, so the watcher lives as long as the control and the
    // caller need not keep a pointer to it.
    FocusInWatcher(QWidget *watched, std::function<void()> onFocusIn)
        : QObject(watched)
        , m_onFocusIn(std::move(onFocusIn))
    {
        watched->installEventFilter(this);
    }

protected:
    // The base class's answer is returned after the action, so the event is not swallowed and the
    // control still handles its own focus-in.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_onFocusIn();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onFocusIn;
};

// The pattern also matches an empty text, so a field can be cleared. The validator limits typing;
// setText from the program bypasses it, and the rules cannot count on digits there.
void digitsOnly(QLineEdit *field)
{
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
}

// Any block other than Buyer maps to the seller's side.
Side sideOf(ClientBlock block)
{
    return block == ClientBlock::Buyer ? Side::Buyer : Side::Seller;
}

} // namespace

FrmOBRIX110100::SideControls FrmOBRIX110100::controlsOf(Side side) const
{
    // The order is positional: client, sector, client part of the account, correlative, account
    // type, commission. Swapping two entries would compile if their types match, and the rules
    // would then work on the wrong control.
    if (side == Side::Buyer)
        return {CODCLC, CODSE1, CTACLC, CTACOC, CTATCC, COMCCC};
    return {CODCLI, CODSEC, CTACLI, CTACOD, CTATCU, COMCCB};
}

// Built afresh from the form and the session for each check, so a change of TIPORD, CODMER or
// VALORX is seen by the next rule that runs. Nothing is cached between calls.
orderrules::SideContext FrmOBRIX110100::sideContext(Side side) const
{
    orderrules::SideContext context;
    context.tipord = TIPORD->text();
    context.codmer = CODMER->text();
    context.codccm = CODCCM->text();
    context.casa = gCasa;
    context.tipoOperador = gTipoOperador;
    context.negAfp = mNegAfp;
    context.valorx = VALORX->text();
    context.tipoMercado = gTipoMercado;
    context.revalidating = revalidating();
    // The opposite side's sector lets a rule compare the two: for the seller this reads CODSE1,
    // for the buyer CODSEC.
    context.otherSector = controlsOf(side == Side::Seller ? Side::Buyer : Side::Seller).sector->text();
    return context;
}

orderrules::SideFields FrmOBRIX110100::sideFields(Side side) const
{
    return orderrules::sideFieldsOf(controlsOf(side));
}

// The look-ups take CODCCM and CODMER as they stand now. Create them per check; an object kept for
// longer would go on using the codes it was built with.
orderrules::DatabaseClientLookups FrmOBRIX110100::clientLookups()
{
    return orderrules::DatabaseClientLookups(connection(), orderrules::primarySideRules(), CODCCM->text(),
                                             CODMER->text(), windowTitle());
}

// Ties the rules to the controls in two steps: first the checks whose result decides whether a
// field's value passes, then the key, edit and focus reactions that both sides share.
void FrmOBRIX110100::connectClientRules()
{
    CODCLI->setCheck([this] { return CODCLI_Validate(); });
    CODCLC->setCheck([this] { return CODCLC_Validate(); });
    CODSEC->setCheck([this] { return CODSEC_Validate(); });
    CODSE1->setCheck([this] { return CODSE1_Validate(); });
    CTACLI->setCheck([this] { return CTACLI_Validate(); });
    CTACLC->setCheck([this] { return CTACLC_Validate(); });
    CTATCU->setCheck([this] { return CTATCU_Validate(); });
    CTATCC->setCheck([this] { return CTATCC_Validate(); });
    // The client codes are not in this list, so they accept more than digits.
    for (QLineEdit *field : std::initializer_list<QLineEdit *>{CODSEC, CODSE1, CTACLI, CTACLC, CTATCU, CTATCC})
        digitsOnly(field);
    // The lambdas capture the side by value and ask for its controls again when they run, so they
    // don't depend on this loop's locals.
    for (Side side : {Side::Seller, Side::Buyer}) {
        const SideControls controls = controlsOf(side);
        connect(controls.client, &ui::InputField::keyDown, this, [this, side](int keyCode, Qt::KeyboardModifiers) {
            if (keyCode == entrykeys::kF9)
                ListaClientes(side);
        });
        // The operator's edits only: the picker's and the program's writes keep a validated client.
        connect(controls.client, &QLineEdit::textEdited, this, [this, side] { LimpiarCuentaCliente(side); });
        connect(controls.sector, &ui::InputField::keyDown, this, [this, side](int keyCode, Qt::KeyboardModifiers) {
            if (keyCode != entrykeys::kF9)
                return;
            // Set before the list opens, because ListaSectores takes its target from this variable
            // and has no side parameter: 1 is the seller, 2 the buyer.
            gCampoSector = side == Side::Seller ? 1 : 2;
            ListaSectores();
        });
        // No pointer is kept: the correlative control owns the watcher.
        new FocusInWatcher(controls.correlative, [this, side] { correlativeEntered(side); });
    }
}

// The shared rule decides from copies of the form's values, and applying the outcome is a separate
// step that gets the controls. The bool it returns is the result of the field's check.
bool FrmOBRIX110100::validateClientOf(Side side)
{
    const SideControls controls = controlsOf(side);
    orderrules::DatabaseClientLookups databaseLookups = clientLookups();
    return orderrules::applyClientOutcome(controls, orderrules::validateClient(sideContext(side), sideFields(side), side,
                                                                             databaseLookups,
                                                                             orderrules::primarySideRules()));
}

bool FrmOBRIX110100::CODCLI_Validate()
{
    return validateClientOf(Side::Seller);
}

bool FrmOBRIX110100::CODCLC_Validate()
{
    return validateClientOf(Side::Buyer);
}

// Works like validateClientOf: decide from the context and the fields, then apply the outcome to
// the same side's controls.
bool FrmOBRIX110100::validateSectorOf(Side side)
{
    const SideControls controls = controlsOf(side);
    orderrules::DatabaseClientLookups databaseLookups = clientLookups();
    return orderrules::applySectorOutcome(controls, orderrules::validateSector(sideContext(side), sideFields(side), side,
                                                                             databaseLookups,
                                                                             orderrules::primarySideRules()));
}

bool FrmOBRIX110100::CODSEC_Validate()
{
    return validateSectorOf(Side::Seller);
}

bool FrmOBRIX110100::CODSE1_Validate()
{
    return validateSectorOf(Side::Buyer);
}

// Needs no database look-up and no context: the side's own controls and the session's house are
// enough.
bool FrmOBRIX110100::validateAccountClientOf(Side side)
{
    return orderrules::applyAccountClientRule(controlsOf(side), gCasa);
}

bool FrmOBRIX110100::CTACLI_Validate()
{
    return validateAccountClientOf(Side::Seller);
}

bool FrmOBRIX110100::CTACLC_Validate()
{
    return validateAccountClientOf(Side::Buyer);
}

// Unlike the client-part rule, this one also depends on the primary window's configuration.
bool FrmOBRIX110100::validateAccountTypeOf(Side side)
{
    return orderrules::applyAccountTypeRule(controlsOf(side), gCasa, orderrules::primarySideRules());
}

bool FrmOBRIX110100::CTATCU_Validate()
{
    return validateAccountTypeOf(Side::Seller);
}

bool FrmOBRIX110100::CTATCC_Validate()
{
    return validateAccountTypeOf(Side::Buyer);
}

// CTACOD_GotFocus: the correlative follows its client part.
void FrmOBRIX110100::correlativeEntered(Side side)
{
    // Runs on focus entering the control and not as a check, so it has no result with which to
    // refuse a value.
    orderrules::followClientPart(controlsOf(side));
}

// Called on every keystroke in the client field. While the client is not accepted yet, typing
// leaves the rest of the side alone; once it is accepted, an edit makes the filled account stale
// and the side is restarted.
void FrmOBRIX110100::LimpiarCuentaCliente(Side side)
{
    const SideControls controls = controlsOf(side);
    if (controls.client->isAccepted())
        orderrules::restartSide(controls, orderrules::clearedClientPart(sideContext(side), orderrules::primarySideRules()));
}

void FrmOBRIX110100::ListaClientes(Side side)
{
    const SideControls controls = controlsOf(side);
    // F9 does nothing on an accepted client. The operator has to edit the code first, which goes
    // through LimpiarCuentaCliente.
    if (controls.client->isAccepted())
        return;
    const ClientBlock block = side == Side::Buyer ? ClientBlock::Buyer : ClientBlock::Seller;
    openClientPicker(*this, *this,
                     {pickercaller::kPrimaryOrder, block, TIPORD->text(), CODMER->text(), CODCCM->text(), mNegAfp});
    // The test reads the field and not an answer from the picker, so a code that was already there
    // before F9 also sends the Tab.
    if (!controls.client->text().isEmpty())
        ui::sendTab(this);
}

void FrmOBRIX110100::ListaSectores()
{
    // The list object is a global that exists for the length of this call: it is created here and
    // released at the end, whether the load failed, nothing was chosen or a sector was picked.
    gListaValores = std::make_unique<clListaValores>();
    if (!gListaValores->CargarLista(valuelists::sectors(false), QString::fromUtf8("Código"), QStringLiteral("Nombre"),
                                    QStringLiteral("Lista de Valores de Sectores")))
        showValueListNotFound();
    else if (!gListaValores->CodIte.isEmpty())
        (gCampoSector == 1 ? CODSEC : CODSE1)->setText(gListaValores->CodIte);
    gListaValores.reset();
}

// Any answer other than Yes gives false, so a caller cannot tell a client that is absent from a
// look-up that did not succeed.
bool FrmOBRIX110100::BuscarClienteCasa(const QString &client)
{
    return clientLookups().clientOfHouse(client) == orderrules::Found::Yes;
}

// The correlative stays a variant up to the look-up, and as above any answer other than Yes is
// false.
bool FrmOBRIX110100::BuscarCuentaCliente(const QString &client, const QString &sector, const QString &accountClient,
                                         const QVariant &correlative, const QString &accountType)
{
    return clientLookups().account({client, sector, accountClient, correlative, accountType}) == orderrules::Found::Yes;
}

// ---- the client-account picker's side of the hand-off ----------------------------------------

QString FrmOBRIX110100::pickerBlock() const
{
    return Text1->text();
}

// Text1 is the store for the picker's block text; pickerBlock reads back what is written here.
void FrmOBRIX110100::setPickerBlock(const QString &text1)
{
    Text1->setText(text1);
}

bool FrmOBRIX110100::isClientValidated(ClientBlock block) const
{
    return controlsOf(sideOf(block)).client->isAccepted();
}

// Sets the flag that LimpiarCuentaCliente and ListaClientes test: from here on F9 is ignored and
// the next edit by the operator restarts the side.
void FrmOBRIX110100::markClientValidated(ClientBlock block)
{
    controlsOf(sideOf(block)).client->setAccepted(true);
}

void FrmOBRIX110100::writeClientField(ClientBlock block, ClientField field, const QVariant &value)
{
    // Goes to the same control set that the rules read, so the next check sees the picked values.
    orderrules::writePickedField(controlsOf(sideOf(block)), field, value);
}

QString FrmOBRIX110100::sector(ClientBlock block) const
{
    return controlsOf(sideOf(block)).sector->text();
}

QString FrmOBRIX110100::orderSide() const
{
    return TIPORD->text();
}
