// The offer book's marking and entry panel: the marking check on the grid's change of a mark,
// the amount field opened or closed by the marks, the condition boxes, the amount and title
// checks, and the client block on the shared side rules with the offer book's configuration.

#include "offers/FrmObrix120000.h"

#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "lookups/clListaValores.h"
#include "lookups/valuelistcatalogue.h"
#include "offers/offerbooklookups.h"
#include "offers/offermarking.h"
#include "orders/shared/fieldrefusal.h"
#include "platform/base/messagebox.h"
#include "platform/ui/containers.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"
#include "windowbase/fieldcheck.h"

#include <QLabel>
#include <QLineEdit>

using namespace vaduru;

namespace {

// The first call builds the rules and later calls return the same object, so the client checks,
// the clearing of the client part and the lookups all work on one configuration.
const orderrules::SideRules &sideRules()
{
    static const orderrules::SideRules rules = orderrules::offerBookSideRules();
    return rules;
}

} // namespace

// The fields must exist before this runs: both boxes are dereferenced here, and the side controls
// are collected once for the wiring. The handlers collect controls and context again at each
// event, so a check sees the level as it stands then, for instance with the days to maturity an
// accepted title has just written.
void FrmObrix120000::connectPanel()
{
    connect(GEXConsulta, &ui::Grid::beforeChange, this, [this](int column, bool *cancel) {
        // Whatever fails inside the check refuses the click: a mark goes only where it passed.
        *cancel = true;
        trapped(caption(), [&] { ValidarMarca(column, cancel); });
    });
    connect(GEXConsulta, &ui::Grid::afterChange, this,
            [this](int column) { trapped(caption(), [&] { GEXConsulta_AfterColEdit(column); }); });
    // The index is captured by value and tells the boxes apart in BANDER_Click: 0 is the
    // all-or-none condition, 1 the international one.
    for (int index = 0; index < 2; ++index)
        connect(BANDER[index], &ui::CheckBox::changed, this,
                [this, index] { trapped(caption(), [&] { BANDER_Click(index); }); });
    bindCheck(this, VALNOM, [this] { return VALNOM_Validate(); });
    bindCheck(this, NUMTIT, [this] { return NUMTIT_Validate(); });
    // Qt emits textEdited for the operator's typing but not for setText, so the emptying of the
    // field inside LimpiarTituloIndividual does not come back here.
    connect(NUMTIT, &QLineEdit::textEdited, this,
            [this] { trapped(caption(), [this] { LimpiarTituloIndividual(); }); });
    const orderrules::SideControls controls = clientControls();
    orderrules::SideEvents events;
    events.client = [this] {
        orderrules::DatabaseClientLookups lookups = clientLookups();
        return orderrules::validateClientAt(clientControls(), clientContext(), orderrules::Side::Seller,
                                            lookupsOr<orderrules::ClientLookups>(lookups), sideRules());
    };
    events.sector = [this] {
        orderrules::DatabaseClientLookups lookups = clientLookups();
        return orderrules::validateSectorAt(clientControls(), clientContext(), orderrules::Side::Seller,
                                            lookupsOr<orderrules::ClientLookups>(lookups), sideRules());
    };
    events.accountType = [this] {
        // A free sector passes at once, and the account type is then not checked at all.
        if (orderrules::isFreeSector(CODSEC->text()))
            return true;
        return orderrules::validateAccountTypeAt(clientControls(), gCasa, sideRules());
    };
    events.clientPicker = [this] { ListaClientes(); };
    events.sectorList = [this] {
        // Set before the list opens, because ListaSectores writes the chosen code into CODSEC only
        // while this is 1.
        gCampoSector = 1;
        ListaSectores();
    };
    events.clientEdited = [this] {
        orderrules::startSideAgain(clientControls(), orderrules::clearedClientPart(clientContext(), sideRules()));
    };
    // The book's correlative sends no one back: its account client part has no check, so the
    // order windows' rule (an empty client part takes the focus back) would hold Tab between the
    // two boxes without a word while a secondary level leaves the client part open and empty.
    events.correlativeEntered = [] {};
    orderrules::connectSide(this, controls, events);
}

// ---- the marking ---------------------------------------------------------------------------

void FrmObrix120000::ValidarMarca(int column, bool *cancel)
{
    // Dropped before the check, so that a refused or undecided click cannot leave an earlier
    // acceptance for GEXConsulta_AfterColEdit to act on.
    MarcaAceptada = false;
    const OfferCells row([this](int number) { return GEXConsulta->value(number); });
    DatabaseOfferBookLookups lookups(connection(), caption());
    const MarkingOutcome outcome =
        markingCheck(column, row, markingContext(m_level.CODMER, caption()), lookupsOr<OfferBookLookups>(lookups));
    // An outcome without a count leaves the value of an earlier offer in place.
    if (outcome.nonBusinessDays)
        Tdias = qint16(*outcome.nonBusinessDays);
    switch (outcome.kind) {
    case MarkingOutcome::Kind::Accept:
        MarcaAceptada = true;
        *cancel = false;
        return;
    // The edit goes through, but MarcaAceptada stays false, so the amount field is not opened or
    // closed by it.
    case MarkingOutcome::Kind::Undecided: *cancel = false; return;
    // A refusal may come without a message; the click is then undone in silence.
    case MarkingOutcome::Kind::Refuse:
        if (!outcome.message.isEmpty())
            ui::messageBox(outcome.message, ui::Buttons::Ok);
        *cancel = true;
        return;
    }
}

// Column 31 holds the mark. Rows are read by index, which is why the current row need not move; an
// empty list gives 0.
int FrmObrix120000::ContarMarcadas()
{
    int marks = 0;
    for (int row = 0; row < GEXConsulta->rowCount(); ++row)
        if (isMarked(GEXConsulta->value(row, 31)))
            ++marks;
    return marks;
}

// The one marked offer's minimum, multiple, amount and price: the first marked when several, the
// list's current row when none is marked.
MarkedOffer FrmObrix120000::markedOffer()
{
    int marked = GEXConsulta->currentRow();
    for (int row = 0; row < GEXConsulta->rowCount(); ++row) {
        if (isMarked(GEXConsulta->value(row, 31))) {
            marked = row;
            break;
        }
    }
    // With no mark the current row decides, and it may lie outside the list, as when the list is
    // empty; the caller then gets a default offer.
    if (marked < 0 || marked >= GEXConsulta->rowCount())
        return {};
    // A null cell counts as 0 in the three numeric columns. The price in column 12 is handed on as
    // the raw variant, so a null stays visible there.
    const auto number = [&](int column) {
        const QVariant value = GEXConsulta->value(marked, column);
        return value.isNull() ? 0.0 : value.toDouble();
    };
    return {number(8), number(9), number(28), GEXConsulta->value(marked, 12)};
}

void FrmObrix120000::GEXConsulta_AfterColEdit(int column)
{
    // Beyond an accepted mark in column 31, the amount field follows the marks only when the row's
    // column 1 is filled and the session has access "C" in module "O".
    if (column != 31 || !MarcaAceptada || GEXConsulta->value(1).isNull() || gAcceso != QLatin1String("C") ||
        gModulo != QLatin1String("O"))
        return;
    // One acceptance serves one change: the flag is used up here.
    MarcaAceptada = false;
    // The count is taken after the change and so includes it. With marks on rows 2 and 5 it is 2,
    // while markedOffer() describes row 2.
    const int marks = ContarMarcadas();
    const SessionStates session{gTipoMercado, gEstadoPrimario, gEstadoSecundario};
    switch (amountFieldAfterMarking(m_level, session, marks, markedOffer())) {
    case AmountField::Open: VALNOM->setEnabled(true); break;
    // The amount is cleared as well as locked, because transferPanel() reads the field whether or
    // not it is enabled.
    case AmountField::Close:
        VALNOM->clear();
        VALNOM->setEnabled(false);
        break;
    case AmountField::Keep: break;
    }
}

// ---- the condition boxes, the amount and the title -----------------------------------------

void FrmObrix120000::BANDER_Click(int index)
{
    ui::CheckBox *box = BANDER[index];
    if (index == 0) {
        // In the auction layout the box shows the offer's special operation: no condition of its own.
        if (m_level.isAuction())
            return;
        // A condition the level does not allow is unticked again. If that raises another change,
        // the box already reads 0 and the second pass ends here without touching the level.
        if (!allOrNoneAllowed(m_level)) {
            if (box->value() == 1)
                box->setValue(0);
            return;
        }
        m_level.TN_ORD = box->value();
        ui::sendTab(this);
        return;
    }
    if (!internationalAllowed(m_level)) {
        if (box->value() == 1)
            box->setValue(0);
        return;
    }
    if (box->value() == 1) {
        NUMREF->show();
        m_level.OP_INT = 1;
        NUMREF->setFocus();
    } else {
        // Hiding alone would not do: transferPanel() reads NUMREF even while it is hidden, so its
        // number goes too.
        NUMREF->hide();
        NUMREF->clear();
        m_level.OP_INT = 0;
    }
    ui::sendTab(this);
}

bool FrmObrix120000::VALNOM_Validate()
{
    const AmountOutcome outcome =
        amountCheck(m_level, gTipoMercado, VALNOM->value(), VALNOM->isEnabled(), markedOffer());
    // The label is updated even when the amount is refused; an outcome without a text leaves it as
    // it was.
    if (outcome.valtra)
        VALTRA->setText(*outcome.valtra);
    return !outcome.refusal || orderrules::refuseField(VALNOM, *outcome.refusal);
}

bool FrmObrix120000::NUMTIT_Validate()
{
    // An empty title is allowed, and an accepted one is not looked up again until an edit
    // withdraws the acceptance.
    if (NUMTIT->text().isEmpty() || NUMTIT->isAccepted())
        return true;
    DatabaseOfferBookLookups lookups(connection(), caption());
    const TitleOutcome outcome =
        titleCheck(m_level, NUMTIT->text(), gFechaServidor.date(), lookupsOr<OfferBookLookups>(lookups));
    // Leaves before the level is touched, so a refused title changes none of its terms.
    if (outcome.refusal)
        return orderrules::refuseField(NUMTIT, *outcome.refusal);
    m_level.F_VENT = outcome.maturity;
    m_level.TASVIG = outcome.rate;
    m_level.PERIOD = outcome.period;
    // The client checks and the client picker read these days from the level, so they follow the
    // accepted title.
    m_level.DV = outcome.dv;
    NUMTIT->setAccepted(true);
    return true;
}

void FrmObrix120000::LimpiarTituloIndividual()
{
    // Only the first edit after an acceptance clears the field, the typed character included. The
    // next keystroke finds the title no longer accepted and is kept as ordinary typing.
    if (!NUMTIT->isAccepted())
        return;
    NUMTIT->setAccepted(false);
    NUMTIT->setText(QString());
    m_level.TASVIG = 0;
    m_level.PERIOD = QStringLiteral("0");
    m_level.F_VENT = QDate();
}

// ---- the client block ----------------------------------------------------------------------

orderrules::SideControls FrmObrix120000::clientControls() const
{
    return {CODCLI, CODSEC, CTACLI, CTACOD, CTATCU, COMCCB};
}

// A snapshot of the level and the session globals, to be taken anew for each check. The house
// fills both codccm and house.
orderrules::SideContext FrmObrix120000::clientContext() const
{
    orderrules::SideContext context;
    context.tipord = m_level.TIPORD;
    context.codmer = m_level.CODMER;
    context.codccm = gCasa;
    context.house = gCasa;
    context.operatorType = gTipoOperador;
    context.negAfp = gNegAfp;
    context.valorx = m_level.VALORX;
    context.yearBasis = m_level.TIPANO;
    context.daysToMaturity = m_level.DV;
    context.marketType = gTipoMercado;
    return context;
}

orderrules::DatabaseClientLookups FrmObrix120000::clientLookups()
{
    // The lookups receive market "R" in lower case and any other market unchanged; the context
    // from clientContext() keeps the level's own spelling.
    const QString market = m_level.CODMER == QLatin1String("R") ? QStringLiteral("r") : m_level.CODMER;
    return orderrules::DatabaseClientLookups(connection(), sideRules(), gCasa, market, caption(), gNegAfp);
}

void FrmObrix120000::ListaClientes()
{
    // An accepted client is not picked again; its acceptance must be withdrawn first.
    if (CODCLI->isAccepted())
        return;
    // The picker gets the window also as its caller, and hands the choice back through
    // writeClientField and markClientValidated.
    openClientPicker(
        *this, *this,
        {pickercaller::kOfferBookDetail, ClientBlock::Seller, m_level.TIPORD, m_level.CODMER, gCasa, gNegAfp});
    // Focus moves on only if the client field is filled once the picker returns; otherwise it
    // stays for another try.
    if (!CODCLI->text().isEmpty())
        ui::sendTab(this);
}

void FrmObrix120000::ListaSectores()
{
    // The list lives in a global for the length of this call and is released at the end on every
    // path, whether it failed to load, was left without a choice or gave a code.
    gListaValores = std::make_unique<clListaValores>();
    if (!gListaValores->CargarLista(valuelists::sectors(gSesion > 1), QString::fromUtf8("Código"),
                                    QStringLiteral("Nombre"), QStringLiteral("Lista de Valores de Sectores")))
        showValueListNotFound();
    else if (!gListaValores->CodIte.isEmpty() && gCampoSector == 1)
        CODSEC->setText(gListaValores->CodIte);
    gListaValores.reset();
}

// The panel has a single client block, so the block argument is ignored here and in the other
// picker overrides.
bool FrmObrix120000::isClientValidated(ClientBlock) const
{
    return CODCLI->isAccepted();
}

void FrmObrix120000::markClientValidated(ClientBlock)
{
    CODCLI->setAccepted(true);
}

void FrmObrix120000::writeClientField(ClientBlock, ClientField field, const QVariant &value)
{
    orderrules::writePickedField(clientControls(), field, value);
}

QString FrmObrix120000::sector(ClientBlock) const
{
    return CODSEC->text();
}
