#pragma once

// One side of an order window as the shared side rules meet it: the client, sector, account and
// commission fields, read into the rules' form and written back from their answers. Every order
// window with client blocks runs its rules through these, so that a rule's answer lands in the
// fields the same way in each.

#include "lookups/clientpickercaller.h"
#include "orders/siderules.h"

namespace ui {
class NumberField;
class TextField;
} // namespace ui

namespace orderrules {

struct SideBlock {
    ui::TextField *client;
    ui::TextField *sector;
    ui::TextField *accountClient;
    ui::NumberField *correlative;
    ui::TextField *accountType;
    ui::NumberField *commission;
};

SideFields sideFieldsOf(const SideBlock &block);

// CODCLI_Validate's answer: the refusal shown, or the default account put into the side and
// locked, its commission when it has one, and the client marked validated. False when refused.
bool applyClientOutcome(const SideBlock &block, const ClientOutcome &outcome);
// CODSEC_Validate's answer: the refusal, or the client part opened or locked. False when refused.
bool applySectorOutcome(const SideBlock &block, const SectorOutcome &outcome);
// CTACLI_Validate and CTATCU_Validate on the side's fields. False when refused.
bool applyAccountClientRule(const SideBlock &block, const QString &casa);
bool applyAccountTypeRule(const SideBlock &block, const QString &casa, const SideRules &rules);
// LimpiarCuentaCliente: the first edit of a validated client starts the side afresh.
void restartSide(const SideBlock &block, const ClearedClientPart &clientPart);
// CTACOD_GotFocus: the correlative is not entered while the client part is empty.
void followClientPart(const SideBlock &block);
// The client-account picker's write into the side: the sector and the account parts locked.
void writePickedField(const SideBlock &block, vaduru::ClientField field, const QVariant &value);

} // namespace orderrules
