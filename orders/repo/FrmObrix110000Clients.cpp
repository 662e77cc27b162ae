// The client, sector and account fields of the repo order window's two sides: their rules run as
// the shared side rules say with the repo configuration (the default repo account, the direct
// clients after the first session, the portfolio-management limit of the buyer, the messages that
// name the side while the primed values are checked again); F9 opens the client-account picker or
// the sector list, and the picker writes its choice back through the caller interface.

#include "orders/repo/FrmObrix110000.h"

#include "core/vaduru.h"
#include "lookups/clListaValores.h"
#include "lookups/valuelistcatalogue.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"
#include "windowbase/entrykeys.h"

using namespace vaduru;
using orderrules::Side;

namespace {

const orderrules::SideRules &rules()
{
    static const orderrules::SideRules repo = orderrules::repoSideRules();
    return repo;
}

} // namespace

// The sides' fields run their rules, by field name, when the focus leaves them.
void FrmObrix110000::connectClientRules()
{
    for (Side side : {Side::Seller, Side::Buyer}) {
        const bool seller = side == Side::Seller;
        orderrules::SideEvents events;
        events.client = seller ? addRule(CODCLI, [this] { return CODCLI_Validate(); })
                               : addRule(CODCLC, [this] { return CODCLC_Validate(); });
        events.sector = seller ? addRule(CODSEC, [this] { return CODSEC_Validate(); })
                               : addRule(CODSE1, [this] { return CODSE1_Validate(); });
        events.accountClient = seller ? addRule(CTACLI, [this] { return CTACLI_Validate(); })
                                      : addRule(CTACLC, [this] { return CTACLC_Validate(); });
        events.accountType = seller ? addRule(CTATCU, [this] { return CTATCU_Validate(); })
                                    : addRule(CTATCC, [this] { return CTATCC_Validate(); });
        events.clientPicker = [this, side] { ListaClientes(side); };
        events.clientEdited = [this, side] { LimpiarCuentaCliente(side); };
        events.sectorList = [this, seller] {
            gLadoSector = seller ? 1 : 2;
            ListaSectores();
        };
        events.correlativeEntered = [this, seller] { seller ? CTACOD_GotFocus() : CTACOC_GotFocus(); };
        orderrules::connectSide(this, controlsOf(side), events, orderrules::SideEntry::AnyText);
    }
}

orderrules::SideControls FrmObrix110000::controlsOf(Side side) const
{
    if (side == Side::Buyer)
        return {CODCLC, CODSE1, CTACLC, CTACOC, CTATCC, COMCCC};
    return {CODCLI, CODSEC, CTACLI, CTACOD, CTATCU, COMCCB};
}

orderrules::SideContext FrmObrix110000::sideContext(Side side) const
{
    orderrules::SideContext context =
        orderrules::windowSideContext({TIPORD->text(), CODMER->text(), CODCCM->text(), VALORX->text()}, gNegAfp,
                                      Revalidando(), controlsOf(side == Side::Seller ? Side::Buyer : Side::Seller));
    context.yearBasis = yearBasis();
    context.daysToMaturity = daysToMaturity();
    return context;
}

orderrules::DatabaseClientLookups FrmObrix110000::clientLookups()
{
    return orderrules::DatabaseClientLookups(connection(), rules(), gCasa, CODMER->text(), windowTitle());
}

// ---- clients -----------------------------------------------------------------------------------

bool FrmObrix110000::validateClientOf(Side side)
{
    const orderrules::SideControls block = controlsOf(side);
    orderrules::DatabaseClientLookups databaseLookups = clientLookups();
    return orderrules::applyClientOutcome(
        block, orderrules::validateClient(sideContext(side), orderrules::sideFieldsOf(block), side,
                                          lookupsOr<orderrules::ClientLookups>(databaseLookups), rules()));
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
    const orderrules::SideControls block = controlsOf(side);
    if (block.client->isAccepted())
        orderrules::startSideAgain(block, orderrules::clearedClientPart(sideContext(side), rules()));
}

void FrmObrix110000::ListaClientes(Side side)
{
    const orderrules::SideControls block = controlsOf(side);
    if (block.client->isAccepted())
        return;
    const ClientBlock picked = side == Side::Buyer ? ClientBlock::Buyer : ClientBlock::Seller;
    openClientPicker(*this, *this, {pickercaller::kRepoOrder, picked, TIPORD->text(), CODMER->text(), gCasa, gNegAfp});
    if (!block.client->text().isEmpty())
        ui::sendTab(this);
}

bool FrmObrix110000::BuscarClienteCasa(const QString &client)
{
    orderrules::DatabaseClientLookups databaseLookups = clientLookups();
    return lookupsOr<orderrules::ClientLookups>(databaseLookups).clientOfHouse(client) == orderrules::Found::Yes;
}

bool FrmObrix110000::BuscarCuentaCliente(const QString &client, const QString &sector, const QString &accountClient,
                                         qint32 accountCode, const QString &accountType)
{
    orderrules::DatabaseClientLookups databaseLookups = clientLookups();
    return lookupsOr<orderrules::ClientLookups>(databaseLookups)
               .account({client, sector, accountClient, accountCode, accountType}) == orderrules::Found::Yes;
}

// ---- sectors and accounts ----------------------------------------------------------------------

bool FrmObrix110000::validateSectorOf(Side side)
{
    const orderrules::SideControls block = controlsOf(side);
    orderrules::DatabaseClientLookups databaseLookups = clientLookups();
    return orderrules::applySectorOutcome(
        block, orderrules::validateSector(sideContext(side), orderrules::sideFieldsOf(block), side,
                                          lookupsOr<orderrules::ClientLookups>(databaseLookups), rules()));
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
    gListaValores = std::make_unique<clListaValores>();
    if (!gListaValores->CargarLista(valuelists::sectors(gSesion > 1), QString::fromUtf8("Código"),
                                    QStringLiteral("Nombre"), QStringLiteral("Lista de Valores de Sectores")))
        showValueListNotFound();
    else if (!gListaValores->CodIte.isEmpty())
        (gLadoSector == 1 ? CODSEC : CODSE1)->setText(gListaValores->CodIte);
    gListaValores.reset();
}

bool FrmObrix110000::CTACLI_Validate()
{
    return orderrules::validateAccountClientAt(controlsOf(Side::Seller), gCasa);
}

bool FrmObrix110000::CTACLC_Validate()
{
    return orderrules::validateAccountClientAt(controlsOf(Side::Buyer), gCasa);
}

bool FrmObrix110000::CTATCU_Validate()
{
    return orderrules::validateAccountTypeAt(controlsOf(Side::Seller), gCasa, rules());
}

bool FrmObrix110000::CTATCC_Validate()
{
    return orderrules::validateAccountTypeAt(controlsOf(Side::Buyer), gCasa, rules());
}

void FrmObrix110000::CTACOD_GotFocus()
{
    orderrules::correlativeEntered(controlsOf(Side::Seller));
}

void FrmObrix110000::CTACOC_GotFocus()
{
    orderrules::correlativeEntered(controlsOf(Side::Buyer));
}

// ---- the client-account picker's side of the hand-off ----------------------------------------

QLineEdit *FrmObrix110000::pickerBlockField() const
{
    return Text1;
}

QString FrmObrix110000::orderSide() const
{
    return TIPORD->text();
}

QString FrmObrix110000::issueKey() const
{
    return VALORX->text();
}

int FrmObrix110000::daysToMaturity() const
{
    return DV->isNull() ? 0 : DV->value().toInt();
}

int FrmObrix110000::yearBasis() const
{
    return TIPANO->isNull() ? 0 : TIPANO->value().toInt();
}
