#pragma once

// The client, sector and account fields of an order side as the order windows hold them: what the
// side rules read from them, and what their answers write back (the default account filled and
// locked, the client part opened or locked to the house, a side started again when its validated
// client is edited, a block moved between the sides of a cross, the picker's choice). Each order
// window names its two sides' controls and calls these with its own configuration of the rules.

#include "lookups/clientpickercaller.h"
#include "orders/shared/siderules.h"

#include <functional>

class QLineEdit;
class QObject;
class QWidget;

namespace ui {
class NumberField;
class TextField;
} // namespace ui

namespace orderrules {

struct SideControls {
    ui::TextField *client = nullptr;
    ui::TextField *sector = nullptr;
    ui::TextField *accountClient = nullptr;
    ui::NumberField *correlative = nullptr;
    ui::TextField *accountType = nullptr;
    ui::NumberField *commission = nullptr;
};

SideFields sideFieldsOf(const SideControls &controls);

// The order fields an order window's side context reads.
struct OrderKeyFields {
    QString tipord;
    QString codmer;
    QString codccm;
    QString valorx;
};
// An order window's side context: its order fields as they stand, the signed-on house, operator
// type and market, the fund enablement the window tests, and the other side's sector.
SideContext windowSideContext(const OrderKeyFields &order, const QString &negAfp, bool revalidating,
                              const SideControls &otherSide);

// CODCLI_Validate's answer at the side: the refusal shown (false), or the default account written
// and locked with the commission it has, and the client marked validated.
bool applyClientOutcome(const SideControls &controls, const ClientOutcome &outcome);
// CODSEC_Validate's answer at the side: the refusal shown (false), or the client part set up.
bool applySectorOutcome(const SideControls &controls, const SectorOutcome &outcome);
// The client and sector rules run on the side's fields, their answers applied.
bool validateClientAt(const SideControls &controls, const SideContext &context, Side side, ClientLookups &lookups,
                      const SideRules &rules);
bool validateSectorAt(const SideControls &controls, const SideContext &context, Side side, ClientLookups &lookups,
                      const SideRules &rules);
// CTACLI_Validate and CTATCU_Validate at the side, against the signed-on house.
bool validateAccountClientAt(const SideControls &controls, const QString &house);
bool validateAccountTypeAt(const SideControls &controls, const QString &house, const SideRules &rules);
// CTACOD_GotFocus: the correlative follows its client part.
void correlativeEntered(const SideControls &controls);
// LimpiarCuentaCliente: a validated client that is edited starts its side again; nothing while
// the client is not validated.
void startSideAgain(const SideControls &controls, const ClearedClientPart &clientPart);
// A side cleared for a new order: the client (no longer validated) and its sector emptied and
// open, the commission emptied, and, unless the accounts are kept (a remote operator's are the
// house's), the account fields open again on the house's client part; where the window locks the
// client part to the house (the repo window), it stays locked.
enum class SideAccounts { Reset, ResetClientPartLocked, Keep };
void clearSide(const SideControls &controls, const QString &house, SideAccounts accounts);
// The client-account picker's choice, one part at a time: the sector and the account locked.
void writePickedField(const SideControls &controls, vaduru::ClientField field, const QVariant &value);
// ListaSectores: the sector list, its choice into the field gCampoSector names.
void pickSector(ui::TextField *sellerSector, ui::TextField *buyerSector);

// How a client block moves to the other side of a cross.
enum class ClientPartLock {
    Moves,   // as the other fields' locks: the receiving part locks and the part left opens
    Follows, // the receiving part locks; the part left keeps its own state
};
struct BlockMove {
    QString house;        // what the client part of the block left starts with
    bool accounts = true; // false: the remote operator's account fields stay where they are
    ClientPartLock clientPartLock = ClientPartLock::Moves;
    bool openReceiving = false; // the receiving sector, type and correlative open first
};
// Moves the client block `from` into `to`: the validated mark first, so that the moved code keeps
// it; then the code and the sector, and (unless they stay) the account and the commission. Each
// value leaves its field empty, and where the field left was locked its lock goes with the value.
void moveClientBlock(const SideControls &from, const SideControls &to, const BlockMove &move);

// What a window runs at the events of one side's fields.
struct SideEvents {
    std::function<bool()> client, sector, accountClient, accountType; // the fields' rules
    std::function<void()> clientPicker;                               // F9 in the client
    std::function<void()> clientEdited;                               // the operator's edit of the client
    std::function<void()> sectorList;                                 // F9 in the sector
    std::function<void()> correlativeEntered; // the correlative takes the focus (none: correlativeEntered)
};
// What the sector and account fields of a side take as typed.
enum class SideEntry { DigitsOnly, AnyText };
// Binds the side's fields of the window: their rules, F9 in the client and the sector, the
// operator's edits of the client, the correlative's focus. The rules and actions run through the
// window's trap, under its caption.
void connectSide(QWidget *window, const SideControls &controls, const SideEvents &events,
                 SideEntry entry = SideEntry::DigitsOnly);

// gCampoSector: the sector field the sector list fills, the seller's (1) or the buyer's (2).
void listSectorsFor(Side side);

// The events of a window whose side rules are its members under their own names (CODCLI_Validate
// to CTATCC_Validate, ListaClientes, LimpiarCuentaCliente, ListaSectores).
template <class Window> SideEvents namedSideEvents(Window *window, Side side)
{
    const bool seller = side == Side::Seller;
    SideEvents events;
    events.client = [window, seller] { return seller ? window->CODCLI_Validate() : window->CODCLC_Validate(); };
    events.sector = [window, seller] { return seller ? window->CODSEC_Validate() : window->CODSE1_Validate(); };
    events.accountClient = [window, seller] { return seller ? window->CTACLI_Validate() : window->CTACLC_Validate(); };
    events.accountType = [window, seller] { return seller ? window->CTATCU_Validate() : window->CTATCC_Validate(); };
    events.clientPicker = [window, side] { window->ListaClientes(side); };
    events.clientEdited = [window, side] { window->LimpiarCuentaCliente(side); };
    events.sectorList = [window, side] {
        listSectorsFor(side);
        window->ListaSectores();
    };
    return events;
}

// The client-account picker's side of the hand-off, for a window whose client blocks are side
// controls: the hidden Text1 says which block the picker works on ("1" the buyer's), and the
// picker reads and writes that block's fields. The window names its blocks and its Text1.
class SideControlsPickerCaller : public vaduru::ClientPickerCaller {
public:
    QString pickerBlock() const override;
    void setPickerBlock(const QString &text1) override;
    bool isClientValidated(vaduru::ClientBlock block) const override;
    void markClientValidated(vaduru::ClientBlock block) override;
    void writeClientField(vaduru::ClientBlock block, vaduru::ClientField field, const QVariant &value) override;
    QString sector(vaduru::ClientBlock block) const override;

protected:
    virtual SideControls controlsOf(Side side) const = 0;
    virtual QLineEdit *pickerBlockField() const = 0;

private:
    SideControls controlsOf(vaduru::ClientBlock block) const;
};

} // namespace orderrules
