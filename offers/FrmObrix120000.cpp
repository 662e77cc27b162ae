/*
 * Shows the offers behind one selected price level and lets the operator mark some and enter the
 * client, account and commission for a transfer. Form_Load copies OfertaSeleccionada into m_level,
 * and this level then drives the list query, the colours, the mark column and the mode. applyMode
 * decides whether the entry panel appears, and applySessionRule whether it can be used. Keys and
 * bar items run through the one table from entryActions. The issue's data is read later, at the
 * first activation, so the order load, show, activate matters.
 */
#include "offers/FrmObrix120000.h"

#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "offers/offerbookqueries.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/containers.h"
#include "platform/ui/conversions.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/placement.h"
#include "platform/ui/windowregistry.h"
#include "windowbase/entrykeys.h"
#include "windowbase/listwindow.h"
#include "windowbase/windownames.h"

#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace vaduru;
using entrykeys::EntryAction;
using entrykeys::EntryWindow;
using ui::ColumnLayout, ui::kCentre, ui::kLeft, ui::kRight;
using ui::px;

namespace {

constexpr int kBarHeight = 420; // twips
constexpr int kTransfer = 1, kClear = 2, kClose = 9;

// Label indexes of LblEtiqueta.
constexpr int kAmountLabel = 0, kOptionLabel = 3, kAccountLabel = 4, kMoneyLabel = 6, kTitleLabel = 7,
              kInternationalLabel = 8;

// Reads the day first, so 05/03 is the fifth of March. Capital MM is the month in Qt, as small mm
// means minutes. An empty text or another form gives an invalid QDate instead of an error.
QDate handOffDate(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

// The hidden columns both lists have: the offer's owner, client, account, state and issue.
QList<ColumnLayout> sharedHiddenColumns()
{
    // Hidden, yet needed by name: SelectCuentaDefectoCliente reads tqx_tipord and FormatoFila
    // reads tqx_codccm from these columns. Removing an entry because nobody sees it would break
    // such a reading.
    return {
        {"tqx_codsec", "Sector", 2500, "", kLeft, "Titulos", false},
        {"tqx_codmie", "AC", 500, "", kLeft, "Titulos", false},
        {"tqx_tipord", "T.Oferta", 900, "", kCentre, "Titulos", false},
        {"tqx_codclb", "Cliente", 900, "", kLeft, "Titulos", false},
        {"tqx_ctacli", "Cuenta", 900, "", kLeft, "Titulos", false},
        {"tqx_ctacod", "Cuenta", 900, "", kLeft, "Titulos", false},
        {"tqx_ctatcu", "Cuenta", 900, "", kLeft, "Titulos", false},
        {"tqx_comccb", "C Compra", 1200, "##,##0.00", kRight, "Titulos", false},
        {"tqx_codclc", "Cte.Casa", 1200, "", kLeft, "Titulos", false},
        {"tqx_fecven", "F.Vence", 1000, "dd/mm/yyyy", kCentre, "Titulos", false},
        {"tqx_estado", "Estado", 700, "", kCentre, "Titulos", false},
        {"tqx_codtit", "Titulo", 1100, "", kLeft, "Titulos", false},
        {"tqx_cserie", "Serie", 900, "", kLeft, "Titulos", false},
        {"tqx_valnop", "V.Nominal", 900, "", kRight, "Titulos", false},
        {"tqx_valnod", "V.Nominal", 900, "", kRight, "Titulos", false},
        {"tqx_codccm", "Casa", 900, "", kRight, "Titulos", false},
    };
}

// The shown columns left to right (the mark first), then the hidden ones.
QList<ColumnLayout> primarySecondaryLayout(const char *agentCaption, bool agentShown)
{
    // tqx_codccp and tqx_tn_sub exist in this layout but not in the repo one, which is why
    // FormatoGrid and FormatoFila leave them alone on a repo terminal.
    const QList<ColumnLayout> own = {
        {"tqx_bander", "Marca", 500, "", kCentre, "Titulos"},
        {"tqx_numord", "No", 360, "", kCentre, "Titulos"},
        {"tqx_fecord", "Fecha", 705, "dd/mm/yy", kCentre, "Titulos"},
        {"tqx_merkav", "M", 235, "", kCentre, "Titulos"},
        {"tqx_plaord", "T +", 345, "", kCentre, "Titulos"},
        {"tqx_tn_sub", "ToN", 345, "", kCentre, "Titulos"},
        {"tqx_valorx", "Emision", 1375, "", kLeft, "Titulos"},
        {"tqx_valnox", "#Acc", 975, "###,###,###", kRight, "Titulos"},
        {"tqx_valnoy", "Monto", 1470, "##,###,##0.00", kRight, "Titulos"},
        {"tqx_precio", "Precio", 1245, "###,##0.000000", kRight, "Titulos"},
        {"tqx_codacb", agentCaption, 345, "", kCentre, "Titulos", agentShown},
        {"tqx_tasvig", "Tasa", 840, "##0.000000", kRight, "Titulos"},
        {"tqx_period", "Pago", 480, "##0", kCentre, "Titulos"},
        {"tqx_f_vent", "F. Vent.", 705, "dd/mm/yy", kCentre, "Titulos"},
        {"tqx_minneg", "Mínimo", 885, "###,##0.00", kRight, "Titulos"},
        {"tqx_mulneg", "Multiplo", 1300, "###,##0.000000", kRight, "Titulos"},
        {"tqx_codmer", "M", 300, "", kCentre, "Titulos", false},
        {"tqx_no_mul", "no_mul", 900, "", kLeft, "Titulos", false},
        {"tqx_modneg", "Mod.Negocia", 1300, "###,##0.000000", kRight, "Titulos", false},
        {"tqx_conamo", "Amortiza", 500, "", kRight, "Titulos", false},
        {"tqx_op_esp", "Op.Esp", 500, "", kRight, "Titulos", false},
        {"tqx_codemi", "codemi", 500, "", kRight, "Titulos", false},
        {"tqx_codccp", "Casa", 900, "", kRight, "Titulos", false},
        {"tqx_t_indv", "Op.Int", 900, "", kLeft, "Titulos", false},
        {"tqx_titref", "No.Op.Int", 900, "", kLeft, "Titulos", false},
        {"tqx_ctapro", "ctapro", 900, "", kLeft, "Titulos", false},
    };
    // 26 columns of its own and 16 shared ones make 42.
    return own + sharedHiddenColumns();
}

// Here tqx_plaliq is the "T +" column and tqx_plaord the "Plazo" one; the other layout shows
// tqx_plaord as "T +".
QList<ColumnLayout> repoLayout(const char *agentCaption, bool agentShown)
{
    const QList<ColumnLayout> own = {
        {"tqx_bander", "Marca", 650, "", kCentre, "Titulos"},
        {"tqx_numord", "No", 500, "", kCentre, "Titulos"},
        {"tqx_valorx", "Emision", 1600, "", kLeft, "Titulos"},
        {"tqx_valnom", "Monto", 1300, "##,###,##0.00", kRight, "Titulos"},
        {"tqx_rendim", "Rdto.", 600, "##0.00", kRight, "Titulos"},
        {"tqx_plaliq", "T +", 355, "", kCentre, "Titulos"},
        {"tqx_plaord", "Plazo", 600, "", kCentre, "Titulos"},
        {"tqx_codacb", agentCaption, 500, "", kCentre, "Titulos", agentShown},
        {"tqx_tasvig", "Tasa", 900, "##0.000000", kRight, "Titulos"},
        {"tqx_period", "Pago", 600, "##0", kCentre, "Titulos"},
        {"tqx_f_vent", "F.Vto.", 1000, "dd/mm/yy", kCentre, "Titulos"},
        {"tqx_minneg", "Mínimo", 900, "###,##0.00", kRight, "Titulos"},
        {"tqx_mulneg", "Multiplo", 1300, "###,##0.000000", kRight, "Titulos"},
        {"tqx_codmer", "M", 300, "", kCentre, "Titulos", false},
        {"tqx_t_indv", "Op.Int", 900, "", kLeft, "Titulos", false},
        {"tqx_fecord", "Fecha", 1000, "dd/mm/yy", kCentre, "Titulos", false},
        {"tqx_codemi", "codemi", 500, "", kRight, "Titulos", false},
        {"tqx_modneg", "Mod.Negocia", 1100, "##,###,##0.00", kRight, "Titulos", false},
        {"tqx_titref", "No.Op.Int", 900, "", kLeft, "Titulos", false},
        {"tqx_rentax", "Rentax", 700, "", kCentre, "Titulos", false},
        {"tqx_ctapro", "ctapro", 900, "", kLeft, "Titulos", false},
    };
    return own + sharedHiddenColumns();
}

// Makes a child widget and names it. The Qt parent owns it, so the window's raw pointers are never
// deleted by hand.
template <class Field> Field *field(QWidget *parent, const char *name)
{
    auto *made = new Field(parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

} // namespace

// Builds the controls without reading any data. The grid comes first because buildPanel puts it at
// the head of the tab order, and the panel comes before the router, which is given pointers to its
// fields.
FrmObrix120000::FrmObrix120000(QWidget *owner)
    : WindowBase(kName, owner)
{
    setWindowTitle(QString::fromUtf8(kDesignCaption));
    listwindow::fixListWindowSize(*this, kWidth, kMinimumHeight);
    // The grid calls back for the style of each row and for keys pressed in it, so list and panel
    // share one key handling.
    GEXConsulta = listwindow::createListGrid(
        *this, [this](const ui::GridRow &row) { return FormatoFila(row); }, {},
        [this](int keyCode) { ManejoTeclasIngreso(keyCode); });
    GEXConsulta->setRowKeys(listwindow::offerRowKeys());
    GEXConsulta->setSortOnHeaderClick(false);
    // Holds the side of the level as text, never shown; CargarCabecera fills it from
    // m_level.TIPORD.
    TIPORD = field<QLineEdit>(this, "TIPORD");
    TIPORD->hide();
    buildPanel();
    buildCommandBar();
    // The router is a child of the window and lives as long as it does, so no member has to keep
    // it.
    auto *router = new entrykeys::EntryKeyRouter(this, EntryWindow::OfferDetail, entryActions());
    router->route({PctIngreso, NUMTIT, BANDER[0], BANDER[1], NUMREF, VALNOM, CODCLI, CODSEC, CTACLI, CTACOD, CTATCU,
                   COMCCB, Text1});
    connectPanel();
    // The panel's fields check themselves when the focus leaves them; a refusal holds the focus.
    new ui::FocusGuard(this);
}

FrmObrix120000::~FrmObrix120000() = default;

// The panel's fields in their focus order, with the focus sink Text1 between NUMREF and VALNOM.
void FrmObrix120000::buildPanel()
{
    // The panel starts hidden and disabled. applyMode shows it for a transfer, and
    // applySessionRule enables it while the session runs. Disabling the frame disables the fields
    // inside it too, so one switch covers them.
    PctIngreso = field<QFrame>(this, "PctIngreso");
    PctIngreso->hide();
    PctIngreso->setEnabled(false);
    const char *const captions[] = {"Monto",          "Cliente Casa ", "Sector Econ.",      "T + 0",  "Cuenta ",
                                    "Comisión Casa ", "Monto $",       "Título Referencia", "Op. Int"};
    // The count must equal the number of captions and reach index 8, kInternationalLabel, because
    // later code indexes LblEtiqueta directly.
    for (int index = 0; index < 9; ++index) {
        auto *label = new QLabel(QString::fromUtf8(captions[index]), PctIngreso);
        label->setObjectName(QStringLiteral("LblEtiqueta_%1").arg(index));
        LblEtiqueta << label;
    }
    NUMTIT = field<ui::TextField>(PctIngreso, "NUMTIT");
    // The first box stands for the "T + 0" option, the second for the international operation.
    for (int index = 0; index < 2; ++index) {
        auto *box = new ui::CheckBox(QString(), PctIngreso);
        box->setObjectName(QStringLiteral("BANDER_%1").arg(index));
        BANDER << box;
    }
    NUMREF = field<ui::NumberField>(PctIngreso, "NUMREF");
    NUMREF->setDisplayFormat(QStringLiteral("#########0;;0"));
    NUMREF->setEditFormat(QStringLiteral("#########0"));
    // Ten digits go beyond a 32-bit integer, whose largest value is 2147483647, so this number
    // must not be read into one.
    NUMREF->setMaxValue(9999999999.0);
    // The focus sink belongs to the window, not the panel. It lies outside the visible area
    // instead of being hidden, since Qt gives no focus to a hidden widget, and eventFilter waits
    // for that focus.
    Text1 = field<QLineEdit>(this, "Text1");
    Text1->setGeometry(-px(2000), -px(2000), px(100), px(100));
    Text1->installEventFilter(this);
    VALNOM = field<ui::NumberField>(PctIngreso, "VALNOM");
    VALNOM->setDisplayFormat(QStringLiteral("###,###,##0.00;;0"));
    VALNOM->setEditFormat(QStringLiteral("###,###,##0.##"));
    // The limit matches the nine whole digits and two decimals of the display format.
    VALNOM->setMaxValue(999999999.99);
    VALTRA = field<QLabel>(PctIngreso, "VALTRA");
    CODCLI = field<ui::TextField>(PctIngreso, "CODCLI");
    CODSEC = field<ui::TextField>(PctIngreso, "CODSEC");
    CTACLI = field<ui::TextField>(PctIngreso, "CTACLI");
    CTACOD = field<ui::NumberField>(PctIngreso, "CTACOD");
    CTACOD->setDisplayFormat(QStringLiteral("####0;;0"));
    CTACOD->setEditFormat(QStringLiteral("####0"));
    CTATCU = field<ui::TextField>(PctIngreso, "CTATCU");
    COMCCB = field<ui::NumberField>(PctIngreso, "COMCCB");
    COMCCB->setDisplayFormat(QStringLiteral("#,##0.000000;;0"));
    COMCCB->setEditFormat(QStringLiteral("#,##0.######"));
    // These fields belong to particular modes, and applyMode shows the ones its mode asks for. The
    // casts give the list a single element type, which the loop over a braced list needs.
    for (QWidget *hidden :
         {static_cast<QWidget *>(NUMTIT), static_cast<QWidget *>(BANDER[0]), static_cast<QWidget *>(BANDER[1]),
          static_cast<QWidget *>(NUMREF), static_cast<QWidget *>(VALTRA)})
        hidden->hide();
    for (int index : {kOptionLabel, kMoneyLabel, kTitleLabel, kInternationalLabel})
        LblEtiqueta[index]->hide();
    // setTabOrder links two widgets at a time, so the loop starts at 1 and ties each entry to the
    // one before it. A new field has to be put in this list at its place.
    const QList<QWidget *> order = {GEXConsulta, NUMTIT, BANDER[0], BANDER[1], NUMREF, Text1, VALNOM,
                                    CODCLI,      CODSEC, CTACLI,    CTACOD,    CTATCU, COMCCB};
    for (int index = 1; index < order.size(); ++index)
        setTabOrder(order[index - 1], order[index]);
    // Two rows: the option (or the title), amount, client and sector; then the international
    // operation, the amount in money, the account and the commission.
    const auto place = [](QWidget *widget, int left, int top, int width) {
        // Positions and widths are in twips and converted here; each control gets the same height
        // of 285.
        widget->setGeometry(px(left), px(top), px(width), px(285));
    };
    place(LblEtiqueta[kOptionLabel], 120, 120, 1300);
    place(BANDER[0], 1450, 120, 300);
    // The title label covers 60 to 345 from the top and the option label 120 to 405 at the same
    // left edge, so showing both at once would make them overlap.
    place(LblEtiqueta[kTitleLabel], 120, 60, 1500);
    place(NUMTIT, 120, 360, 1500);
    place(LblEtiqueta[kAmountLabel], 1900, 120, 1100);
    place(VALNOM, 3000, 120, 1800);
    place(LblEtiqueta[1], 5100, 120, 1300);
    place(CODCLI, 6400, 120, 1000);
    place(LblEtiqueta[2], 7700, 120, 1200);
    place(CODSEC, 8900, 120, 500);
    // The international reference takes up to ten digits: the amount in money gives it room.
    place(LblEtiqueta[kInternationalLabel], 120, 720, 700);
    place(BANDER[1], 850, 720, 300);
    // Ends at 1150 + 1400 = 2550, just before the money label at 2600; VALTRA in turn ends at
    // 5000, before the account label at 5100.
    place(NUMREF, 1150, 720, 1400);
    place(LblEtiqueta[kMoneyLabel], 2600, 720, 850);
    place(VALTRA, 3450, 720, 1550);
    place(LblEtiqueta[kAccountLabel], 5100, 720, 1300);
    place(CTACLI, 6400, 720, 600);
    place(CTACOD, 7050, 720, 700);
    place(CTATCU, 7800, 720, 400);
    place(LblEtiqueta[5], 8400, 720, 1400);
    place(COMCCB, 9800, 720, 1400);
}

void FrmObrix120000::buildCommandBar()
{
    // Transfer and clear start disabled and are enabled by applySessionRule. The separator and the
    // spacer carry keys as well, because applyMode looks them up to show or hide them.
    SUIComandos = field<ui::CommandBar>(this, "SUIComandos");
    SUIComandos->addItem(QStringLiteral("Traslado"), QStringLiteral("Traslado"), kTransfer)->setEnabled(false);
    SUIComandos->addSeparator(QStringLiteral("Separador"));
    SUIComandos->addItem(QStringLiteral("Limpiar"), QStringLiteral("Limpiar  "), kClear)->setEnabled(false);
    SUIComandos->addSpacer(QStringLiteral("Espacio1"));
    SUIComandos->addItem(QString(), QStringLiteral("Salir    "), kClose, QStringLiteral("Salir"));
    connect(SUIComandos, &ui::CommandBar::itemClicked, this,
            [this](ui::CommandItem *item) { trapped(caption(), [&] { SUIComandos_ItemClick(item); }); });
}

// The table is built anew for the router, for each key and for each click. That does no harm, as
// the lambdas hold nothing but the window and read its state when they run.
entrykeys::EntryActions FrmObrix120000::entryActions()
{
    entrykeys::EntryActions actions;
    actions.on(EntryAction::NextField, [this] { ui::sendTab(this); })
        .on(EntryAction::PreviousField, [this] { ui::sendBackTab(this); })
        .on(EntryAction::Unload, [this] { close(); })
        .on(EntryAction::Refresh,
            [this] {
                // Once the panel is on the screen the refresh key does nothing, so the list is not
                // replaced under an entry in progress.
                if (!PctIngreso->isVisible())
                    FillGrid();
            })
        .on(EntryAction::Accept,
            [this] {
                // Accepting by key leaves the focus in the field, so the check made on leaving it
                // has not run yet. It is asked for here before the transfer starts.
                if (ui::focusedFieldAcceptsItsText(this))
                    TrasladarMarcadas();
            })
        .on(EntryAction::AcceptCurrentRow,
            [this] {
                // The offer test comes first, so without a current offer the field is not checked
                // at all.
                if (hasCurrentOffer() && ui::focusedFieldAcceptsItsText(this))
                    TrasladarMarcadas();
            })
        .on(EntryAction::Clear, [this] { LimpiarIngreso(); });
    return actions;
}

void FrmObrix120000::ManejoTeclasIngreso(int keyCode)
{
    entrykeys::ManejoTeclasIngreso(EntryWindow::OfferDetail, keyCode, entryActions(), caption());
}

// False tells the caller that this window has no use for the key; true means it was handled here,
// even when the action decided to do nothing.
bool FrmObrix120000::ManejoTeclas(int keyCode, Qt::KeyboardModifiers)
{
    if (entrykeys::keyAction(EntryWindow::OfferDetail, keyCode) == EntryAction::None)
        return false;
    ManejoTeclasIngreso(keyCode);
    return true;
}

void FrmObrix120000::SUIComandos_ItemClick(ui::CommandItem *item)
{
    // Items go through the same table as the keys, so a click on transfer and its key meet the
    // same conditions.
    entrykeys::EjecutarComando(EntryWindow::OfferDetail, *item, entryActions(), caption());
}

bool FrmObrix120000::hasCurrentOffer() const
{
    // Both tests come before the reading of column 1, which needs a row to stand on.
    if (GEXConsulta->rowCount() == 0 || GEXConsulta->eof())
        return false;
    const QVariant first = GEXConsulta->value(1);
    // A row whose first column is null or empty does not count as an offer.
    return !first.isNull() && !first.toString().isEmpty();
}

// ---- load ----------------------------------------------------------------------------------

void FrmObrix120000::Form_Load()
{
    // CargarCabecera must come first: colourLabels, the list query and openingMode all read
    // m_level. Styles follow, then the connection and the list. The steps are trapped one by one,
    // not as a block.
    trapped(caption(), [this] { placeBelowTheMainWindow(); });
    trapped(caption(), [this] { CargarCabecera(); });
    trapped(caption(), [this] { CargarEstilos(); });
    // Arms the single reading of the issue data that showEvent starts and Form_Activate ends.
    PrimeraActivacion = true;
    MarcaAceptada = false;
    connection().ConecVentana();
    FillGrid();
    trapped(caption(), [this] { applyMode(); });
    // Added last, because applyMode may replace the whole title and would drop the market name.
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + gNomMercado);
}

// The window keeps its left edge and goes right under the main window.
void FrmObrix120000::placeBelowTheMainWindow()
{
    const QWidget *menu = ui::WindowRegistry::window(QString::fromLatin1(names::mainWindow));
    // Without a main window there is nothing to go under, and the window stays where it is.
    if (!menu)
        return;
    const QRect frame = ui::expectedFrameGeometry(menu);
    // Top plus height is the first row below the menu: top 0 and height 100 give 100, while
    // QRect::bottom() would give 99.
    ui::placeFrameAt(this, ui::expectedFrameGeometry(this).left(), frame.top() + frame.height());
}

// Copies the selected offer into m_level, taking different fields for repo, for primary or
// auction, and for the remaining secondary levels. Two branches return early, so a field meant for
// all cases belongs above them.
void FrmObrix120000::CargarCabecera()
{
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    OfferLevel &level = m_level;
    // Starts from defaults, so a field that a branch does not set cannot keep a value from an
    // earlier load.
    level = OfferLevel();
    if (repoTerminal()) {
        level.RENPRE = offer.rendim;
        level.PLAORD = offer.plaord;
        level.PLALIQ = offer.plaliq;
        level.VALORX = offer.valorx;
        level.TIPORD = offer.tipord;
        // Repo takes its market code from the session, not from the selected offer, and its
        // modality is fixed to "N" below.
        level.CODMER = repoMarketCode(gSesion);
        level.MODNEG = QStringLiteral("N");
        level.T_INDV = offer.t_indv;
        CTACLI->setText(gCasa);
        TIPORD->setText(level.TIPORD);
        return;
    }
    // These come before the questions isSecondary, isPrimary and isAuction, which are put to a
    // level that otherwise holds defaults.
    level.CODMER = offer.codmer;
    level.MODNEG = offer.modneg;
    level.TIPORD = offer.tipord;
    TIPORD->setText(level.TIPORD);
    if (level.isSecondary()) {
        level.T_INDV = offer.t_indv;
        level.NO_MUL = offer.no_mul;
        // On the "C" side the rate, period and due date keep their defaults; LimpiarIngreso puts
        // the same three back when it clears such a level.
        if (offer.t_indv == 1 && level.TIPORD != QLatin1String("C")) {
            level.TASVIG = offer.tasvig;
            level.PERIOD = offer.period;
            level.F_VENT = handOffDate(offer.f_vent);
        }
        // The level's own TN_ORD starts at 0; the flag that came with the selected offer goes into
        // TN_IND further down.
        level.TN_ORD = 0;
        level.OP_INT = 0;
    }
    if (level.isPrimary() || level.isAuction()) {
        level.NUMORD = offer.numord;
        level.FECORD = handOffDate(offer.fecord);
        level.VALORX = offer.valorx;
        CTACLI->setText(gCasa);
        // Shared by modalities "r" and "R". The box mirrors OP_ESP, and any value but 1 leaves it
        // unticked.
        const auto specialOperation = [&] {
            level.CODCCP = offer.codccp;
            level.OP_ESP = offer.op_esp;
            BANDER[0]->setValue(level.OP_ESP == 1 ? 1 : 0);
        };
        // Case matters here: "n" takes the amortisation flag, "r" takes it and the special
        // operation, "R" takes the special operation alone, and anything else sets the flag to 0.
        if (level.MODNEG == QLatin1String("n")) {
            level.CONAMO = offer.conamo.toInt();
        } else if (level.MODNEG == QLatin1String("r")) {
            level.CONAMO = offer.conamo.toInt();
            specialOperation();
        } else if (level.MODNEG == QLatin1String("R")) {
            specialOperation();
        } else {
            level.CONAMO = 0;
        }
        return;
    }
    // A secondary level of normal modality: the hand-off's all-or-none flag is the level's.
    level.RENPRE = offer.precio;
    level.PLAORD = offer.plaord;
    level.VALORX = offer.valorx;
    level.TN_IND = offer.tn_ord;
}

void FrmObrix120000::CargarEstilos()
{
    listwindow::colourWindow(*this);
    // The panel is painted separately, and the check boxes get the same colour below so that they
    // do not stand out from it.
    listwindow::paintBackground(*PctIngreso, listwindow::colourOf(gColorB1));
    listwindow::colourCommandBar(*SUIComandos, {QStringLiteral("Traslado"), QStringLiteral("Limpiar")});
    listwindow::colourGrid(*GEXConsulta);
    listwindow::useListFont(*GEXConsulta);
    for (ui::CheckBox *box : BANDER)
        box->setBackgroundColor(listwindow::colourOf(gColorB1));
    listwindow::EstiloTitulos(*GEXConsulta);
    colourLabels();
    QStringList styles;
    if (repoTerminal()) {
        styles = {QStringLiteral("Estilo_F1"), QStringLiteral("Estilo_F1B4"), QStringLiteral("Estilo_F1B9")};
    } else {
        // Five families with three variants make 15 names, for example Estilo_F3, Estilo_F3B4 and
        // Estilo_F3B9. The names that offerRowStyle gives FormatoFila have to be defined here.
        for (const char *family : {"1", "2", "3", "4", "6"})
            for (const char *variant : {"", "B4", "B9"})
                styles << QStringLiteral("Estilo_F%1%2").arg(QLatin1String(family), QLatin1String(variant));
    }
    listwindow::defineStyles(*GEXConsulta, styles);
}

// Repo: labels 0 to 7 in E1, the account underlined. Otherwise E1 for a primary level, E2 for
// the others, but "T + 0" in F6 on a secondary level of normal modality.
void FrmObrix120000::colourLabels()
{
    // Changes the text colour in a copy of the label's palette, so its other colours stay as they
    // are.
    const auto colour = [](QLabel *label, const QString &parameter) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, listwindow::colourOf(parameter));
        label->setPalette(palette);
    };
    if (repoTerminal()) {
        for (int index = 0; index <= 7; ++index)
            colour(LblEtiqueta[index], gColorE1);
        QFont font = LblEtiqueta[kAccountLabel]->font();
        font.setUnderline(true);
        LblEtiqueta[kAccountLabel]->setFont(font);
        return;
    }
    for (int index = 0; index <= 8; ++index) {
        // The comparison is exact, so a level of modality "n" does not get the F6 colour. A
        // primary level keeps E1 on this label too, as it is tested first.
        const bool allOrNone = index == kOptionLabel && m_level.MODNEG == QLatin1String("N") && !m_level.isPrimary();
        colour(LblEtiqueta[index], m_level.isPrimary() ? gColorE1 : allOrNone ? gColorF6 : gColorE2);
    }
}

// openingMode makes the decision from the level and the session; this method only carries it out
// on the controls. Read-only and list-as-is return early and leave the panel hidden and the
// transfer and clear items disabled.
void FrmObrix120000::applyMode()
{
    m_mode = openingMode(m_level, OfferBookSession::current());
    if (!m_mode.caption.isEmpty())
        setWindowTitle(m_mode.caption);
    switch (m_mode.kind) {
    case OfferBookMode::Kind::ReadOnly:
        // Nothing can be transferred in this mode, so both commands disappear with the spacer,
        // while the separator is kept visible.
        for (const char *key : {"Traslado", "Limpiar", "Espacio1"})
            SUIComandos->item(QString::fromLatin1(key))->setVisible(false);
        SUIComandos->item(QStringLiteral("Separador"))->setVisible(true);
        return;
    case OfferBookMode::Kind::ListAsIs: return;
    case OfferBookMode::Kind::Transfer: break;
    }
    // The repo account's first part was filled with the house code by CargarCabecera and is closed
    // to editing here.
    if (m_mode.repoAccount) {
        VALTRA->hide();
        CTACLI->setEnabled(false);
    }
    if (m_mode.accountLabel)
        LblEtiqueta[kAccountLabel]->setText(*m_mode.accountLabel);
    if (m_mode.titleShown) {
        LblEtiqueta[kTitleLabel]->show();
        NUMTIT->show();
    }
    if (m_mode.sharesLayout)
        useSharesLayout();
    if (m_mode.optionLabel) {
        LblEtiqueta[kOptionLabel]->setText(*m_mode.optionLabel);
        LblEtiqueta[kOptionLabel]->show();
        BANDER[0]->show();
        // The box displays the level's flag and is not an entry. LimpiarIngreso relies on this: it
        // clears the box only when it is enabled.
        BANDER[0]->setEnabled(false);
    }
    if (m_mode.internationalShown) {
        LblEtiqueta[kInternationalLabel]->show();
        BANDER[1]->show();
    }
    PctIngreso->show();
    applySessionRule();
    // Showing the panel does not change the window's size, so Qt sends no resize event. The call
    // places the panel and shortens the list; the null tells resizeEvent that there is no event to
    // pass on.
    resizeEvent(nullptr);
}

// VALNOM then takes a whole number of shares, hence the formats without decimals, and the label
// VALTRA is shown for the amount in money.
void FrmObrix120000::useSharesLayout()
{
    LblEtiqueta[kAmountLabel]->setText(QStringLiteral("No. Acciones"));
    LblEtiqueta[kMoneyLabel]->show();
    VALTRA->show();
    VALNOM->setDisplayFormat(QStringLiteral("###,###,##0;;0"));
    VALNOM->setEditFormat(QStringLiteral("###,###,##0"));
}

// Decided once at load; the main window's session events set the same three controls later.
void FrmObrix120000::applySessionRule()
{
    // One answer drives all three controls, so the panel cannot be open while its commands are
    // closed.
    const bool runs = sessionRuns(m_level, OfferBookSession::current());
    PctIngreso->setEnabled(runs);
    SUIComandos->item(QStringLiteral("Traslado"))->setEnabled(runs);
    SUIComandos->item(QStringLiteral("Limpiar"))->setEnabled(runs);
}

void FrmObrix120000::showEvent(QShowEvent *event)
{
    WindowBase::showEvent(event);
    // Runs from the event loop, after the show has been handled. With the window as context the
    // call is dropped if the window is destroyed first. The flag is tested again in Form_Activate,
    // so two shows in a row still read once.
    if (PrimeraActivacion)
        QTimer::singleShot(0, this, [this] { trapped(caption(), [this] { Form_Activate(); }); });
}

// The first activation reads the issue of the level: its year basis, rate type and days.
void FrmObrix120000::Form_Activate()
{
    // A window closed before it was first activated has no connection left to read on.
    if (!PrimeraActivacion || isWindowUnloaded())
        return;
    // Cleared before the reading, so a failed or empty result is not tried again at the next show.
    PrimeraActivacion = false;
    if (m_level.VALORX.isEmpty())
        return;
    db::Recordset issue = SelectDatosEmision(m_level.VALORX);
    // The year basis, rate type and days then keep the values they had after CargarCabecera.
    if (!issue.isOpen() || issue.isEmpty())
        return;
    issue.moveFirst();
    m_level.TIPANO = issue.value(QStringLiteral("tqx_tipano")).toInt();
    m_level.TIPTAS = issue.text(QStringLiteral("tqx_tiptas"));
    m_level.DV = issue.value(QStringLiteral("DV")).toInt();
}

// Whether the query could be opened is not passed on, so the caller has to test isOpen() and
// isEmpty() before reading a value.
db::Recordset FrmObrix120000::SelectDatosEmision(const QString &key)
{
    db::Recordset rows;
    const OfferQuery query = issueDataQuery(key, gTipoMercado);
    connection().gOpenRSVentana(rows, query.sql, query.values);
    return rows;
}

// The commission is the side's that the transfer takes, by the offer the list stands on.
db::Recordset FrmObrix120000::SelectCuentaDefectoCliente(const QString &codcli)
{
    // Past the last row there is no offer to read, and the query gets an empty side.
    const QString offerSide =
        GEXConsulta->eof() ? QString() : GEXConsulta->value(QStringLiteral("tqx_tipord")).toString();
    db::Recordset rows;
    const OfferQuery query = defaultAccountQuery({m_level.CODMER, gCasa, codcli, gSesion, gNegAfp, offerSide});
    connection().gOpenRSVentana(rows, query.sql, query.values);
    return rows;
}

// ---- the list ------------------------------------------------------------------------------

void FrmObrix120000::FillGrid()
{
    listwindow::refreshGrid(
        *GEXConsulta,
        [this](db::Recordset &rows) {
            // Built from m_level at each refresh, so a reload asks for the same level again, with
            // any values changed in it since.
            const OfferQuery query = offerListQuery(m_level, gTipoMercado, gSesion);
            return connection().gOpenRSVentana(rows, query.sql, query.values);
        },
        [this] { FormatoGrid(); }, caption());
}

void FrmObrix120000::FormatoGrid()
{
    const OfferBookSession session = OfferBookSession::current();
    // The layouts take the caption as a plain pointer into these bytes, so the array must live
    // until applyColumns has returned.
    const QByteArray agent = agentCaption(m_level.TIPORD).toUtf8();
    const bool agentShown = agentColumnShown(session);
    const bool repo = repoTerminal();
    GEXConsulta->applyColumns(repo ? repoLayout(agent.constData(), agentShown)
                                   : primarySecondaryLayout(agent.constData(), agentShown));
    // Taken from the row the list stands on after loading. The conditional avoids reading a column
    // that the repo layout lacks, or a row that an empty list lacks.
    const QString counterpart =
        repo || GEXConsulta->eof() ? QString() : GEXConsulta->value(QStringLiteral("tqx_codccp")).toString();
    const MarkColumn mark = markColumn(m_level, session, counterpart);
    // Has to follow applyColumns, whose layouts show this column in every case; the mark rule then
    // decides whether it is seen and can be ticked.
    GEXConsulta->column(QStringLiteral("tqx_bander"))
        .setCheckBox(true)
        .setEditable(mark.editable)
        .setVisible(mark.shown);
}

// Copies the few values the style rule needs into an OfferRow. On a repo terminal the market,
// remainder and modality fields keep their defaults, as its layout has no tqx_tn_sub to read.
QString FrmObrix120000::FormatoFila(const ui::GridRow &row) const
{
    const bool repo = repoTerminal();
    OfferRow offer;
    offer.codccm = row.text(QStringLiteral("tqx_codccm"));
    offer.ctapro = row.value(QStringLiteral("tqx_ctapro")).toInt();
    if (!repo) {
        offer.codmer = row.text(QStringLiteral("tqx_codmer"));
        offer.tnSub = row.text(QStringLiteral("tqx_tn_sub"));
        offer.modneg = row.text(QStringLiteral("tqx_modneg"));
    }
    return offerRowStyle(offer, gTipoMercado, gCasa);
}

// ---- the clear command ---------------------------------------------------------------------

void FrmObrix120000::LimpiarIngreso()
{
    // The client no longer counts as accepted, so the next one entered is not taken for already
    // checked.
    CODCLI->setAccepted(false);
    CODCLI->setText(QString());
    CODSEC->setEnabled(true);
    CODSEC->setText(QString());
    // The account's first part goes back to the house code and is closed to editing, while the
    // other two parts are opened again.
    CTACLI->setText(gCasa);
    CTACLI->setEnabled(false);
    CTACOD->setEnabled(true);
    CTACOD->clear();
    CTATCU->setEnabled(true);
    CTATCU->setText(QString());
    COMCCB->clear();
    Text1->clear();
    VALNOM->clear();
    VALTRA->setText(QStringLiteral("0"));
    // A box that applyMode disabled shows the level's own flag, which clearing the entry must not
    // change.
    if (BANDER[0]->isEnabled())
        BANDER[0]->setValue(0);
    if (BANDER[1]->isVisibleTo(this))
        BANDER[1]->setValue(0);
    // On such a level the title is part of the entry, so the title and the rate, period and due
    // date held for it are cleared together. Leaving them would mix an old title's terms with a
    // new one.
    if (m_level.TIPORD == QLatin1String("C") && OfferLevel::isOne(m_level.T_INDV)) {
        NUMTIT->setText(QString());
        m_level.TASVIG = 0;
        m_level.PERIOD = QStringLiteral("0");
        m_level.F_VENT = QDate();
        NUMTIT->setAccepted(false);
    }
    // The amount is the natural start, but setting the focus on a field that is disabled or hidden
    // would have no effect, so the client takes its place.
    if (VALNOM->isEnabled() && VALNOM->isVisibleTo(this))
        VALNOM->setFocus();
    else
        CODCLI->setFocus();
}

// ---- size and focus ------------------------------------------------------------------------

// The bar at the foot, the panel (when shown) above it, the list over the rest.
void FrmObrix120000::resizeEvent(QResizeEvent *event)
{
    // applyMode calls this method with null just to lay the controls out again, and the base class
    // must not receive that.
    if (event)
        QDialog::resizeEvent(event);
    const int barTop = height() - px(kBarHeight);
    SUIComandos->setGeometry(0, barTop, width(), px(kBarHeight));
    // isVisibleTo answers whether the panel would show with the window. Plain isVisible is false
    // until the window itself is on the screen, and applyMode lays out during the load.
    const bool panel = PctIngreso->isVisibleTo(this);
    const int panelTop = barTop - (panel ? px(kPanelHeight) : 0);
    if (panel)
        PctIngreso->setGeometry(0, panelTop, width(), px(kPanelHeight));
    // In a very low window the bar and panel may take all the height; the list then still gets one
    // pixel rather than zero or a negative height.
    GEXConsulta->setGeometry(0, 0, width(), std::max(1, panelTop));
}

// The focus sink passes the focus on to the next field.
bool FrmObrix120000::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not swallowed: after the tab is sent it still goes to the base class, like the
    // other events watched here.
    if (watched == Text1 && event->type() == QEvent::FocusIn)
        ui::sendTab(this);
    return WindowBase::eventFilter(watched, event);
}
