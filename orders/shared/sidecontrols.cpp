/*
 * Stands between the input controls of an order side and the side rules. The validate functions
 * take the controls as a plain snapshot, hand it to the rules and write the outcome back as text,
 * locks and the accepted mark on the client field. That mark is the state the functions share: a
 * filled default account or the picker sets it, validateClient skips a client that has it, and
 * editing, clearing or moving the side takes it away. connectSide ties a window's handlers to the
 * controls, and SideControlsPickerCaller lets the client-account picker reach the same controls by
 * block.
 */
#include "orders/shared/sidecontrols.h"

#include "core/trap.h"
#include "core/vaduru.h"
#include "lookups/clListaValores.h"
#include "lookups/valuelistcatalogue.h"
#include "orders/shared/amountrules.h"
#include "orders/shared/fieldrefusal.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/inputfields.h"
#include "windowbase/entrykeys.h"
#include "windowbase/fieldcheck.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace orderrules {

namespace {

// Runs an action when the watched control receives the focus.
class FocusInWatcher : public QObject {
public:
    // The watched control is also the parent, so the watcher is freed with it and no caller keeps
    // a pointer to it.
    FocusInWatcher(QWidget *watched, std::function<void()> onFocusIn)
        : QObject(watched)
        , m_onFocusIn(std::move(onFocusIn))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_onFocusIn();
        // The event is passed on, so the control still handles the focus as usual after the action
        // has run.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onFocusIn;
};

void digitsOnly(QLineEdit *field)
{
    // The star lets the field be empty again. The validator holds back typed characters only: text
    // set by the program does not go through it.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
}

// Puts the focus into the field once the move under way has ended.
void focusLater(QWidget *field)
{
    // A zero timer fires once control is back in the event loop. The field is its context, so
    // nothing runs if the field is destroyed first.
    QTimer::singleShot(0, field, [field] {
        // Tested when the timer fires, not when it is set, because the field may have been locked
        // or hidden in between.
        if (field->isEnabled() && field->isVisible())
            field->setFocus();
    });
}

// An action of the window runs through its trap, under its caption.
std::function<void()> trappedAction(const QWidget *window, std::function<void()> action)
{
    // The caption is read when the action runs, so a title changed after binding is the one used.
    // The window is held as a bare pointer and must outlive each control that can still fire the
    // action.
    return [window, action = std::move(action)] {
        if (action)
            vaduru::trapped(window->windowTitle(), action);
    };
}

void onF9(QObject *context, ui::InputField *field, std::function<void()> action)
{
    QObject::connect(field, &ui::InputField::keyDown, context,
                     [action = std::move(action)](int keyCode, Qt::KeyboardModifiers) {
                         if (keyCode == vaduru::entrykeys::kF9)
                             action();
                     });
}

} // namespace

SideFields sideFieldsOf(const SideControls &controls)
{
    // A copy of the values at this moment: the rules work on it and never see the controls, so a
    // later change to a control needs a new snapshot.
    SideFields fields;
    fields.codcli = controls.client->text();
    fields.clientValidated = controls.client->isAccepted();
    fields.codsec = controls.sector->text();
    fields.ctacli = controls.accountClient->text();
    fields.accountClientEnabled = controls.accountClient->isEnabled();
    fields.accountClientTyped = controls.accountClient->isTypedByOperator();
    fields.ctacod = controls.correlative->value();
    fields.ctatcu = controls.accountType->text();
    return fields;
}

SideContext windowSideContext(const OrderKeyFields &order, const QString &negAfp, bool revalidating,
                              const SideControls &otherSide)
{
    // yearBasis and daysToMaturity, which the maturity limit reads, are not set here. A caller
    // whose rules have such a limit has to set them before it validates.
    SideContext context;
    context.tipord = order.tipord;
    context.codmer = order.codmer;
    context.codccm = order.codccm;
    context.house = vaduru::gCasa;
    context.operatorType = vaduru::gTipoOperador;
    context.negAfp = negAfp;
    context.valorx = order.valorx;
    context.marketType = vaduru::gTipoMercado;
    context.revalidating = revalidating;
    context.otherSector = otherSide.sector->text();
    return context;
}

bool applyClientOutcome(const SideControls &controls, const ClientOutcome &outcome)
{
    if (outcome.refusal)
        return refuseField(controls.client, *outcome.refusal);
    // No refusal and nothing to fill means an empty code, a client already validated, or no
    // complete default account. The side stays as it is and the client is not marked accepted.
    if (!outcome.fill)
        return true;
    const DefaultAccount &account = *outcome.fill;
    controls.sector->setText(account.sector.toString());
    controls.accountClient->setText(account.ctacli.toString());
    controls.correlative->setValue(account.ctacod);
    controls.accountType->setText(account.ctatcu.toString());
    for (QWidget *field : std::initializer_list<QWidget *>{controls.sector, controls.accountClient,
                                                           controls.correlative, controls.accountType})
        field->setEnabled(false);
    // A commission field the window has locked keeps its value, and an account without a
    // commission does not wipe what the field holds.
    if (hasValue(outcome.commission) && controls.commission->isEnabled())
        controls.commission->setValue(outcome.commission);
    // From here validateClient returns at once for this client, until startSideAgain, clearSide or
    // a block move removes the mark.
    controls.client->setAccepted(true);
    return true;
}

bool applySectorOutcome(const SideControls &controls, const SectorOutcome &outcome)
{
    if (outcome.refusal)
        return refuseField(controls.sector, *outcome.refusal);
    switch (outcome.clientPart) {
    case ClientPartSetUp::OpenEmpty:
        controls.accountClient->setEnabled(true);
        controls.accountClient->setText(QString());
        // The sector is still being left at this point, so the focus is asked for afterwards; set
        // now, the move under way could override it.
        focusLater(controls.accountClient);
        break;
    case ClientPartSetUp::OpenAsItIs: controls.accountClient->setEnabled(true); break;
    case ClientPartSetUp::FillAndLock:
        // The focus moves on past the locked client part with the move under way.
        controls.accountClient->setText(outcome.house);
        controls.accountClient->setEnabled(false);
        break;
    case ClientPartSetUp::Unchanged: break;
    }
    return true;
}

bool validateClientAt(const SideControls &controls, const SideContext &context, Side side, ClientLookups &lookups,
                      const SideRules &rules)
{
    return applyClientOutcome(controls, validateClient(context, sideFieldsOf(controls), side, lookups, rules));
}

bool validateSectorAt(const SideControls &controls, const SideContext &context, Side side, ClientLookups &lookups,
                      const SideRules &rules)
{
    return applySectorOutcome(controls, validateSector(context, sideFieldsOf(controls), side, lookups, rules));
}

bool validateAccountClientAt(const SideControls &controls, const QString &house)
{
    // Needs no look-up: the sector, the client part and the house are enough to decide.
    if (const std::optional<Refusal> refusal =
            validateAccountClient(controls.sector->text(), controls.accountClient->text(), house))
        return refuseField(controls.accountClient, *refusal);
    return true;
}

bool validateAccountTypeAt(const SideControls &controls, const QString &house, const SideRules &rules)
{
    const AccountTypeOutcome outcome = validateAccountType(controls.sector->text(), controls.accountClient->text(),
                                                           controls.accountType->text(), house, rules);
    // The rule may complete the type, for example "3" to "03". The field is written only when the
    // text differs, and before a refusal is applied, so that refuseField acts last on it.
    if (controls.accountType->text() != outcome.ctatcu)
        controls.accountType->setText(outcome.ctatcu);
    if (outcome.refusal)
        return refuseField(controls.accountType, *outcome.refusal);
    return true;
}

void correlativeEntered(const SideControls &controls)
{
    // An account is entered client part first. If that part is locked, focusLater drops the
    // request and the focus stays in the correlative.
    if (controls.accountClient->text().isEmpty())
        focusLater(controls.accountClient);
}

void startSideAgain(const SideControls &controls, const ClearedClientPart &clientPart)
{
    // The first edit of a validated client clears the side; the edits after it find the mark gone
    // and pass through, so the operator can type the new code.
    if (!controls.client->isAccepted())
        return;
    controls.client->setAccepted(false);
    // Empties the whole code, the edit just made included. setText does not emit textEdited, so
    // this does not call the handler again.
    controls.client->setText(QString());
    controls.sector->setEnabled(true);
    controls.sector->setText(QString());
    controls.accountClient->setText(clientPart.ctacli);
    controls.accountClient->setEnabled(clientPart.enabled);
    controls.correlative->setEnabled(true);
    controls.correlative->clear();
    controls.accountType->setEnabled(true);
    controls.accountType->setText(QString());
    controls.commission->clear();
}

void clearSide(const SideControls &controls, const QString &house, SideAccounts accounts)
{
    // Unlike startSideAgain, this does not ask for the mark: a side filled by hand is cleared too.
    controls.client->setAccepted(false);
    controls.client->setText(QString());
    controls.sector->setEnabled(true);
    controls.sector->setText(QString());
    if (accounts != SideAccounts::Keep) {
        controls.accountClient->setText(house);
        // Reset leaves the client part open and ResetClientPartLocked locks it; in both cases it
        // already shows the house.
        controls.accountClient->setEnabled(accounts == SideAccounts::Reset);
        controls.correlative->setEnabled(true);
        controls.correlative->clear();
        controls.accountType->setEnabled(true);
        controls.accountType->setText(QString());
    }
    controls.commission->clear();
}

void moveClientBlock(const SideControls &from, const SideControls &to, const BlockMove &move)
{
    using vaduru::orderfields::moveLock;
    using vaduru::orderfields::moveNumber;
    // Opened before anything is moved, so that a lock left from an earlier client does not stay on
    // the receiving fields. The locks that come with the block are applied further down.
    if (move.openReceiving) {
        to.sector->setEnabled(true);
        if (move.accounts) {
            to.accountType->setEnabled(true);
            to.correlative->setEnabled(true);
        }
    }
    if (from.client->isAccepted()) {
        from.client->setAccepted(false);
        to.client->setAccepted(true);
    }
    to.client->setText(from.client->text());
    from.client->setText(QString());
    to.sector->setText(from.sector->text());
    from.sector->setText(QString());
    moveLock(from.sector, to.sector);
    // With the accounts staying put, the commission stays as well: only the mark, the code and the
    // sector have moved.
    if (!move.accounts)
        return;
    to.accountClient->setText(from.accountClient->text());
    from.accountClient->setText(move.house);
    // With Follows, a locked part left behind locks the receiving one and stays locked itself,
    // while an open one changes neither side.
    if (move.clientPartLock == ClientPartLock::Moves)
        moveLock(from.accountClient, to.accountClient);
    else if (!from.accountClient->isEnabled())
        to.accountClient->setEnabled(false);
    to.accountType->setText(from.accountType->text());
    from.accountType->setText(QString());
    moveLock(from.accountType, to.accountType);
    moveNumber(from.correlative, to.correlative);
    moveLock(from.correlative, to.correlative);
    moveNumber(from.commission, to.commission);
}

void writePickedField(const SideControls &controls, vaduru::ClientField field, const QVariant &value)
{
    using vaduru::ClientField;
    // Used for the parts that belong to the chosen account, so that they cannot be edited apart
    // from it. The code and the commission stay as open as they were.
    const auto lockedText = [&value](ui::TextField *target) {
        target->setText(value.toString());
        target->setEnabled(false);
    };
    switch (field) {
    case ClientField::Code: controls.client->setText(value.toString()); return;
    case ClientField::Sector: lockedText(controls.sector); return;
    case ClientField::AccountCode:
        controls.correlative->setValue(value);
        controls.correlative->setEnabled(false);
        return;
    case ClientField::AccountType: lockedText(controls.accountType); return;
    case ClientField::AccountClient: lockedText(controls.accountClient); return;
    case ClientField::Commission: controls.commission->setValue(value); return;
    }
}

void listSectorsFor(Side side)
{
    // Has to run before pickSector, which reads this global to choose the field it fills.
    vaduru::gCampoSector = side == Side::Seller ? 1 : 2;
}

void pickSector(ui::TextField *sellerSector, ui::TextField *buyerSector)
{
    using namespace vaduru;
    // The list lives in a global for the length of the pick, and the reset at the end releases it
    // on both outcomes.
    gListaValores = std::make_unique<clListaValores>();
    if (!gListaValores->CargarLista(valuelists::sectors(false), QString::fromUtf8("Código"), QStringLiteral("Nombre"),
                                    QStringLiteral("Lista de Valores de Sectores")))
        showValueListNotFound();
    else if (!gListaValores->CodIte.isEmpty())
        (gCampoSector == 1 ? sellerSector : buyerSector)->setText(gListaValores->CodIte);
    // An empty CodIte means nothing was chosen, and the sector field then keeps its text.
    gListaValores.reset();
}

void connectSide(QWidget *window, const SideControls &controls, const SideEvents &events, SideEntry entry)
{
    // Call this once for each side: a second call would add a second set of connections and
    // another focus watcher, and F9 would then run its action twice.
    vaduru::bindCheck(window, controls.client, events.client);
    vaduru::bindCheck(window, controls.sector, events.sector);
    vaduru::bindCheck(window, controls.accountClient, events.accountClient);
    vaduru::bindCheck(window, controls.accountType, events.accountType);
    if (entry == SideEntry::DigitsOnly) {
        for (QLineEdit *field :
             std::initializer_list<QLineEdit *>{controls.sector, controls.accountClient, controls.accountType})
            digitsOnly(field);
    }
    onF9(window, controls.client, trappedAction(window, events.clientPicker));
    onF9(window, controls.sector, trappedAction(window, events.sectorList));
    // The operator's edits only: the picker's and the program's writes keep a validated client.
    QObject::connect(controls.client, &QLineEdit::textEdited, window, trappedAction(window, events.clientEdited));
    // The fallback captures the controls by value, because the reference passed in may be gone by
    // the time the correlative gets the focus.
    const std::function<void()> entered =
        events.correlativeEntered ? events.correlativeEntered : [controls] { correlativeEntered(controls); };
    new FocusInWatcher(controls.correlative, trappedAction(window, entered));
}

// ---- the client-account picker's side of the hand-off ----------------------------------------

SideControls SideControlsPickerCaller::controlsOf(vaduru::ClientBlock block) const
{
    // Any block other than Buyer is taken as the seller's.
    return controlsOf(block == vaduru::ClientBlock::Buyer ? Side::Buyer : Side::Seller);
}

QString SideControlsPickerCaller::pickerBlock() const
{
    return pickerBlockField()->text();
}

void SideControlsPickerCaller::setPickerBlock(const QString &text1)
{
    pickerBlockField()->setText(text1);
}

bool SideControlsPickerCaller::isClientValidated(vaduru::ClientBlock block) const
{
    return controlsOf(block).client->isAccepted();
}

void SideControlsPickerCaller::markClientValidated(vaduru::ClientBlock block)
{
    // Sets the mark alone. The picked account is not run through validateClient, and the mark
    // makes that rule skip it afterwards.
    controlsOf(block).client->setAccepted(true);
}

void SideControlsPickerCaller::writeClientField(vaduru::ClientBlock block, vaduru::ClientField field,
                                                const QVariant &value)
{
    // The picker sends its choice one field at a time, and each call finds the block's controls
    // again.
    writePickedField(controlsOf(block), field, value);
}

QString SideControlsPickerCaller::sector(vaduru::ClientBlock block) const
{
    return controlsOf(block).sector->text();
}

} // namespace orderrules
