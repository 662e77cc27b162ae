// The client, sector and account fields of the primary order window's two sides: their rules run
// as the shared side rules say with this window's configuration, F9 opens the client-account
// picker or the sector list, and the picker writes its choice back through the caller interface.

#include "orders/primary/FrmOBRIX110100.h"

#include "core/vaduru.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"

using namespace vaduru;
using orderrules::Side;

// The one place that maps a side to its controls; the other methods here go through it. The order
// is client, sector, account client, correlative, account type, commission, and must match
// SideControls.
orderrules::SideControls FrmOBRIX110100::controlsOf(Side side) const
{
    if (side == Side::Buyer)
        return {CODCLC, CODSE1, CTACLC, CTACOC, CTATCC, COMCCC};
    return {CODCLI, CODSEC, CTACLI, CTACOD, CTATCU, COMCCB};
}

orderrules::SideContext FrmOBRIX110100::sideContext(Side side) const
{
    // The last argument is the opposite side: the rules for the seller receive the buyer's
    // controls, and the reverse, so that one side can be judged against the other.
    return orderrules::windowSideContext({TIPORD->text(), CODMER->text(), CODCCM->text(), VALORX->text()}, mNegAfp,
                                         revalidating(), controlsOf(side == Side::Seller ? Side::Buyer : Side::Seller));
}

orderrules::SideFields FrmOBRIX110100::sideFields(Side side) const
{
    return orderrules::sideFieldsOf(controlsOf(side));
}

// Built anew for each call, so the lookups carry the house and market that CODCCM and CODMER hold
// at that moment. Keeping one across a change of either field would search with old values.
orderrules::DatabaseClientLookups FrmOBRIX110100::clientLookups()
{
    return orderrules::DatabaseClientLookups(connection(), orderrules::primarySideRules(), CODCCM->text(),
                                             CODMER->text(), windowTitle());
}

void FrmOBRIX110100::connectClientRules()
{
    // Both sides are connected here, even though the buyer's fields are hidden outside a cross.
    for (Side side : {Side::Seller, Side::Buyer})
        orderrules::connectSide(this, controlsOf(side), orderrules::namedSideEvents(this, side));
}

// Seller and buyer share this path and differ only in the controls and context chosen by side, so
// a rule changed here changes for both.
bool FrmOBRIX110100::validateClientOf(Side side)
{
    orderrules::DatabaseClientLookups databaseLookups = clientLookups();
    return orderrules::validateClientAt(controlsOf(side), sideContext(side), side,
                                        lookupsOr<orderrules::ClientLookups>(databaseLookups),
                                        orderrules::primarySideRules());
}

bool FrmOBRIX110100::CODCLI_Validate()
{
    return validateClientOf(Side::Seller);
}

bool FrmOBRIX110100::CODCLC_Validate()
{
    return validateClientOf(Side::Buyer);
}

// Follows the same path as validateClientOf, with the sector rule in place of the client rule.
bool FrmOBRIX110100::validateSectorOf(Side side)
{
    orderrules::DatabaseClientLookups databaseLookups = clientLookups();
    return orderrules::validateSectorAt(controlsOf(side), sideContext(side), side,
                                        lookupsOr<orderrules::ClientLookups>(databaseLookups),
                                        orderrules::primarySideRules());
}

bool FrmOBRIX110100::CODSEC_Validate()
{
    return validateSectorOf(Side::Seller);
}

bool FrmOBRIX110100::CODSE1_Validate()
{
    return validateSectorOf(Side::Buyer);
}

// The account rules work from the side's controls and the session's house gCasa; unlike the client
// and sector rules they are given no database lookups.
bool FrmOBRIX110100::CTACLI_Validate()
{
    return orderrules::validateAccountClientAt(controlsOf(Side::Seller), gCasa);
}

bool FrmOBRIX110100::CTACLC_Validate()
{
    return orderrules::validateAccountClientAt(controlsOf(Side::Buyer), gCasa);
}

bool FrmOBRIX110100::CTATCU_Validate()
{
    return orderrules::validateAccountTypeAt(controlsOf(Side::Seller), gCasa, orderrules::primarySideRules());
}

bool FrmOBRIX110100::CTATCC_Validate()
{
    return orderrules::validateAccountTypeAt(controlsOf(Side::Buyer), gCasa, orderrules::primarySideRules());
}

// Works in two steps: the shared rules first compute what a cleared client part holds in this
// side's context, then startSideAgain puts that into the controls.
void FrmOBRIX110100::LimpiarCuentaCliente(Side side)
{
    orderrules::startSideAgain(controlsOf(side),
                               orderrules::clearedClientPart(sideContext(side), orderrules::primarySideRules()));
}

void FrmOBRIX110100::ListaClientes(Side side)
{
    const orderrules::SideControls controls = controlsOf(side);
    // A client already accepted is not picked again, so the key does nothing until the field loses
    // that state.
    if (controls.client->isAccepted())
        return;
    const ClientBlock block = side == Side::Buyer ? ClientBlock::Buyer : ClientBlock::Seller;
    // The picker gets the order's type, market, house and mNegAfp along with the block, so its
    // choice can be written to the right side.
    openClientPicker(*this, *this,
                     {pickercaller::kPrimaryOrder, block, TIPORD->text(), CODMER->text(), CODCCM->text(), mNegAfp});
    // With a client in the field the focus moves on as if Tab had been pressed; with the field
    // empty it stays for another try.
    if (!controls.client->text().isEmpty())
        ui::sendTab(this);
}

void FrmOBRIX110100::ListaSectores()
{
    orderrules::pickSector(CODSEC, CODSE1);
}

// Only Found::Yes gives true. Every other answer of the lookup comes back as false, so the caller
// cannot tell those apart.
bool FrmOBRIX110100::BuscarClienteCasa(const QString &client)
{
    orderrules::DatabaseClientLookups databaseLookups = clientLookups();
    return lookupsOr<orderrules::ClientLookups>(databaseLookups).clientOfHouse(client) == orderrules::Found::Yes;
}

// The five parts form one account key, passed by position in the order of the parameters. As in
// BuscarClienteCasa, anything but Found::Yes is false.
bool FrmOBRIX110100::BuscarCuentaCliente(const QString &client, const QString &sector, const QString &accountClient,
                                         const QVariant &correlative, const QString &accountType)
{
    orderrules::DatabaseClientLookups databaseLookups = clientLookups();
    return lookupsOr<orderrules::ClientLookups>(databaseLookups)
               .account({client, sector, accountClient, correlative, accountType}) == orderrules::Found::Yes;
}

// ---- the client-account picker's side of the hand-off ----------------------------------------

QLineEdit *FrmOBRIX110100::pickerBlockField() const
{
    return Text1;
}

// Returns the code as TIPORD holds it: V for a sale, C for a purchase, * for a cross.
QString FrmOBRIX110100::orderSide() const
{
    return TIPORD->text();
}
