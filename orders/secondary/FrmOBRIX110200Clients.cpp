// The client, sector and account fields of the secondary order window's two sides: the shared side
// rules in this window's configuration (the client code's prefix against the signed-on house, the
// account and the look-ups against the order's house), F9 opens the client-account picker or the
// sector list, and the picker writes its choice back through the caller interface.

#include "orders/secondary/FrmOBRIX110200.h"

#include "core/vaduru.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"

using namespace vaduru;
using namespace vaduru::orderfields;
using orderrules::Side;

// Binds the shared client, sector and account rules to this window's seller and buyer. The choice
// of controls for a side is made in one place, and validation, clearing, signal connection and the
// picker start from it. Validators that look something up build their look-ups afresh on each
// call, so they work with the CODCCM and CODMER of that moment.
orderrules::SideControls FrmOBRIX110200::controlsOf(Side side) const
{
    // The initializer is positional: client, sector, the account's three parts, commission. Both
    // sides must keep this order, or a rule would read the wrong control.
    if (side == Side::Buyer)
        return {CODCLC, CODSE1, CTACLC, CTACOC, CTATCC, COMCCC};
    return {CODCLI, CODSEC, CTACLI, CTACOD, CTATCU, COMCCB};
}

orderrules::SideContext FrmOBRIX110200::sideContext(Side side) const
{
    // The last argument is the opposite side: validating the seller hands over the buyer's
    // controls, and the reverse.
    return orderrules::windowSideContext({text(TIPORD), text(CODMER), text(CODCCM), text(VALORX)}, gNegAfp,
                                         ValidandoActivacion(),
                                         controlsOf(side == Side::Seller ? Side::Buyer : Side::Seller));
}

orderrules::DatabaseClientLookups FrmOBRIX110200::clientLookups()
{
    return orderrules::DatabaseClientLookups(connection(), orderrules::secondarySideRules(), text(CODCCM), text(CODMER),
                                             windowTitle());
}

// The controls of both sides must be built before this runs, since their pointers are read here.
void FrmOBRIX110200::connectClientRules()
{
    for (Side side : {Side::Seller, Side::Buyer})
        orderrules::connectSide(this, controlsOf(side), orderrules::namedSideEvents(this, side));
}

bool FrmOBRIX110200::CODCLI_Validate()
{
    orderrules::DatabaseClientLookups lookups = clientLookups();
    return orderrules::validateClientAt(controlsOf(Side::Seller), sideContext(Side::Seller), Side::Seller,
                                        lookupsOr<orderrules::ClientLookups>(lookups),
                                        orderrules::secondarySideRules());
}

bool FrmOBRIX110200::CODCLC_Validate()
{
    orderrules::DatabaseClientLookups lookups = clientLookups();
    return orderrules::validateClientAt(controlsOf(Side::Buyer), sideContext(Side::Buyer), Side::Buyer,
                                        lookupsOr<orderrules::ClientLookups>(lookups),
                                        orderrules::secondarySideRules());
}

// Takes the same context and look-ups as the client code's validation, so both judge the side from
// the same state.
bool FrmOBRIX110200::CODSEC_Validate()
{
    orderrules::DatabaseClientLookups lookups = clientLookups();
    return orderrules::validateSectorAt(controlsOf(Side::Seller), sideContext(Side::Seller), Side::Seller,
                                        lookupsOr<orderrules::ClientLookups>(lookups),
                                        orderrules::secondarySideRules());
}

bool FrmOBRIX110200::CODSE1_Validate()
{
    orderrules::DatabaseClientLookups lookups = clientLookups();
    return orderrules::validateSectorAt(controlsOf(Side::Buyer), sideContext(Side::Buyer), Side::Buyer,
                                        lookupsOr<orderrules::ClientLookups>(lookups),
                                        orderrules::secondarySideRules());
}

// The account checks take gCasa and the side's controls, with no look-up object, unlike the client
// and sector checks.
bool FrmOBRIX110200::CTACLI_Validate()
{
    return orderrules::validateAccountClientAt(controlsOf(Side::Seller), gCasa);
}

bool FrmOBRIX110200::CTACLC_Validate()
{
    return orderrules::validateAccountClientAt(controlsOf(Side::Buyer), gCasa);
}

bool FrmOBRIX110200::CTATCU_Validate()
{
    return orderrules::validateAccountTypeAt(controlsOf(Side::Seller), gCasa, orderrules::secondarySideRules());
}

bool FrmOBRIX110200::CTATCC_Validate()
{
    return orderrules::validateAccountTypeAt(controlsOf(Side::Buyer), gCasa, orderrules::secondarySideRules());
}

// Resets the client part of one side. What goes is worked out from the side's context and the
// secondary rules, whereas clearSide works from CODCCM and the choice to keep or reset the
// accounts.
void FrmOBRIX110200::LimpiarCuentaCliente(Side side)
{
    orderrules::startSideAgain(controlsOf(side),
                               orderrules::clearedClientPart(sideContext(side), orderrules::secondarySideRules()));
}

void FrmOBRIX110200::ListaClientes(Side side)
{
    // The side's controls are fetched once; the same client field is tested before the picker and
    // after it.
    const orderrules::SideControls controls = controlsOf(side);
    // A client field already marked accepted opens no picker.
    if (controls.client->isAccepted())
        return;
    const ClientBlock block = side == Side::Buyer ? ClientBlock::Buyer : ClientBlock::Seller;
    openClientPicker(*this, *this,
                     {pickercaller::kSecondaryOrder, block, text(TIPORD), text(CODMER), text(CODCCM), gNegAfp});
    // The text is read after the picker call: with a code in the field the entry moves on by a
    // Tab, and with an empty field the focus is left alone. A code that was there beforehand
    // counts too.
    if (!controls.client->text().isEmpty())
        ui::sendTab(this);
}

// One handler serves both sides, so it passes both sector fields.
void FrmOBRIX110200::ListaSectores()
{
    orderrules::pickSector(CODSEC, CODSE1);
}

// ---- the client-account picker's side of the hand-off ----------------------------------------

QLineEdit *FrmOBRIX110200::pickerBlockField() const
{
    return Text1;
}

QString FrmOBRIX110200::orderSide() const
{
    return text(TIPORD);
}
