/*
 * Carries values between a side's widgets and the side rules, which never touch a widget
 * themselves. A validation reads the fields into plain values, has the rules decide, and writes
 * the answer back; a refusal goes through refuseField and ends the step before anything else is
 * set, except that the account type is first shown in its completed form. Enabled state is part of
 * the result: a field filled from a default account, the house or the picker is locked, and
 * restartSide reopens the side. Focus changes are queued, because these functions can run while a
 * focus move is still in progress.
 */
#include "orders/sideblock.h"

#include "orders/amountrules.h"
#include "orders/fieldrefusal.h"
#include "platform/ui/inputfields.h"

#include <QTimer>

namespace orderrules {

namespace {

// Puts the focus into the field once the move under way has ended.
void focusLater(QWidget *field)
{
    // The zero timer runs on the next pass of the event loop, by which time the field may have
    // been locked or hidden, hence the test inside. Passing the field as context drops the call if
    // the field is destroyed first.
    QTimer::singleShot(0, field, [field] {
        if (field->isEnabled() && field->isVisible())
            field->setFocus();
    });
}

} // namespace

SideFields sideFieldsOf(const SideBlock &block)
{
    // accountClientTyped has no widget to be read from and keeps its default of false; a caller
    // whose rules depend on it must set it on the result.
    SideFields fields;
    fields.codcli = block.client->text();
    fields.clientValidated = block.client->isAccepted();
    fields.codsec = block.sector->text();
    fields.ctacli = block.accountClient->text();
    fields.accountClientEnabled = block.accountClient->isEnabled();
    fields.ctacod = block.correlative->value();
    fields.ctatcu = block.accountType->text();
    return fields;
}

bool applyClientOutcome(const SideBlock &block, const ClientOutcome &outcome)
{
    if (outcome.refusal)
        return refuseField(block.client, *outcome.refusal);
    // Accepted without a complete default account: the fields stay open for typing, and the client
    // is not marked as accepted here.
    if (!outcome.fill)
        return true;
    const DefaultAccount &account = *outcome.fill;
    block.sector->setText(account.sector.toString());
    block.accountClient->setText(account.ctacli.toString());
    block.correlative->setValue(account.ctacod);
    block.accountType->setText(account.ctatcu.toString());
    for (QWidget *field :
         std::initializer_list<QWidget *>{block.sector, block.accountClient, block.correlative, block.accountType})
        field->setEnabled(false);
    // A Null commission means the account has none, so the value already in the field survives.
    if (hasValue(outcome.commission))
        block.commission->setValue(outcome.commission);
    block.client->setAccepted(true);
    return true;
}

bool applySectorOutcome(const SideBlock &block, const SectorOutcome &outcome)
{
    if (outcome.refusal)
        return refuseField(block.sector, *outcome.refusal);
    // Only the client part is handled here; outcome.moveOn is not read, so a caller that needs it
    // must look at the outcome itself.
    switch (outcome.clientPart) {
    case ClientPartSetUp::OpenEmpty:
        // Enabled before the focus is queued, since focusLater skips a field that is disabled when
        // its timer fires.
        block.accountClient->setEnabled(true);
        block.accountClient->setText(QString());
        focusLater(block.accountClient);
        break;
    case ClientPartSetUp::OpenAsItIs: block.accountClient->setEnabled(true); break;
    case ClientPartSetUp::FillAndLock:
        // The focus moves on past the locked client part with the move under way.
        block.accountClient->setText(outcome.house);
        block.accountClient->setEnabled(false);
        break;
    case ClientPartSetUp::Unchanged: break;
    }
    return true;
}

bool applyAccountClientRule(const SideBlock &block, const QString &casa)
{
    if (const std::optional<Refusal> refusal =
            validateAccountClient(block.sector->text(), block.accountClient->text(), casa))
        return refuseField(block.accountClient, *refusal);
    return true;
}

bool applyAccountTypeRule(const SideBlock &block, const QString &casa, const SideRules &rules)
{
    const AccountTypeOutcome outcome = validateAccountType(block.sector->text(), block.accountClient->text(),
                                                           block.accountType->text(), casa, rules);
    // Written before the refusal is looked at, so a refused type is also shown as the rule
    // returned it. The comparison avoids rewriting a text that has not changed.
    if (block.accountType->text() != outcome.ctatcu)
        block.accountType->setText(outcome.ctatcu);
    if (outcome.refusal)
        return refuseField(block.accountType, *outcome.refusal);
    return true;
}

void restartSide(const SideBlock &block, const ClearedClientPart &clientPart)
{
    // The accepted mark is withdrawn first, so the side no longer counts as validated while its
    // fields are being emptied.
    block.client->setAccepted(false);
    block.client->setText(QString());
    block.sector->setEnabled(true);
    block.sector->setText(QString());
    // The client part is the one field that may restart filled and locked; clientPart carries the
    // window's choice, while the other account fields always reopen empty.
    block.accountClient->setText(clientPart.ctacli);
    block.accountClient->setEnabled(clientPart.enabled);
    block.correlative->setEnabled(true);
    block.correlative->clear();
    block.accountType->setEnabled(true);
    block.accountType->setText(QString());
    block.commission->clear();
}

void followClientPart(const SideBlock &block)
{
    if (block.accountClient->text().isEmpty())
        focusLater(block.accountClient);
}

// Takes one picked value per call. The code and the commission stay editable, whereas the sector
// and account parts are locked, and the accepted mark is left as it was.
void writePickedField(const SideBlock &block, vaduru::ClientField field, const QVariant &value)
{
    using vaduru::ClientField;
    switch (field) {
    case ClientField::Code: block.client->setText(value.toString()); return;
    case ClientField::Sector:
        block.sector->setText(value.toString());
        block.sector->setEnabled(false);
        return;
    case ClientField::AccountCode:
        block.correlative->setValue(value);
        block.correlative->setEnabled(false);
        return;
    case ClientField::AccountType:
        block.accountType->setText(value.toString());
        block.accountType->setEnabled(false);
        return;
    case ClientField::AccountClient:
        block.accountClient->setText(value.toString());
        block.accountClient->setEnabled(false);
        return;
    case ClientField::Commission: block.commission->setValue(value); return;
    }
}

} // namespace orderrules
