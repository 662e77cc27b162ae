/*
 * Fills a read-only grid with the offers close to auction and lays it out for the terminal's kind
 * of market. Form_Load titles and places the window, defines the styles, then opens the connection
 * and calls FillGrid, which can later be called alone to reload. FillGrid runs the query over that
 * connection and has FormatoGrid choose the layout. FormatoFila and cellStyle leave the marking of
 * rows and cells to auctionrows, passing it the market type and the column positions in kOrdinals.
 * Those positions hold only while the layout keeps its column order.
 */
#include "market/FrmObrix210000.h"

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "market/auctionrows.h"
#include "market/listqueries.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "platform/ui/placement.h"
#include "platform/ui/windowregistry.h"
#include "windowbase/listwindow.h"
#include "windowbase/windownames.h"

#include <QLabel>

using namespace vaduru;
namespace {

using ui::ColumnLayout, ui::kCentre, ui::kLeft, ui::kRight;
using ui::px;

// Links the Salir item added in the constructor to the test in SUIComandos_ItemClick; both must
// use the same value.
constexpr int kClose = 5;

using auctionrows::showsAgents;
using auctionrows::showsHousePart;

// Where the row rule finds its fields in this list's query.
constexpr auctionrows::Ordinals kOrdinals = [] {
    // These positions count from 1 along primaryAndSecondaryLayout: tqx_ctapro is its 21st entry,
    // tqx_tipopc the 22nd and tqx_tipopv the 23rd. A column inserted before them shifts all three,
    // so layout and ordinals have to change together.
    auctionrows::Ordinals at;
    at.ctapro = 21;
    at.buyOperatorType = 22;
    at.sellOperatorType = 23;
    at.repoCtapro = 18;
    return at;
}();

QList<ColumnLayout> primaryAndSecondaryLayout()
{
    // Hidden entries still take up a position, and the row rule finds ctapro and the operator
    // types among them, so they cannot be dropped as unused. showsHousePart() and showsAgents()
    // are asked each time the list is built, so a reload follows their current answer.
    return {
        {"tqx_numsub", "No", 345, "", kRight},
        {"tqx_merkav", "M", 215, "", kCentre},
        {"tqx_plaord", "T +", 350, "", kCentre},
        {"tqx_tn_sub", "ToN", 350, "", kCentre},
        {"tqx_valorx", "Emision", 1395, "", kLeft},
        {"tqx_valnox", "#Acc", 975, "###,###,###", kRight},
        {"tqx_valnoy", "Monto", 1200, "###,###,##0.00", kRight},
        {"tqx_precio", "Precio", 1245, "###,##0.000000", kRight},
        {"PROPIE", "P", 215, "", kCentre, "", showsHousePart()},
        {"tqx_codacc", "AC", 350, "", kCentre, "", showsAgents()},
        {"tqx_codacv", "AV", 350, "", kCentre, "", showsAgents()},
        {"tqx_codccc", "CC", 435, "", kCentre, "", false},
        {"tqx_codccv", "CV", 435, "", kCentre, "", false},
        {"tqx_tasvig", "Tasa", 840, "##0.000000", kRight},
        {"tqx_period", "Pago", 450, "##0", kCentre},
        {"tqx_f_vent", "F.Vto.", 705, "dd/mm/yy", kCentre},
        {"tqx_minneg", "Minimo", 885, "###,##0.00", kRight},
        {"tqx_mulneg", "Multiplo", 1200, "###,##0.000000", kRight},
        {"tqx_codmer", "M", 300, "", kCentre, "", false},
        {"tqx_modneg", "Mo", 300, "", kCentre, "", false},
        {"tqx_ctapro", "ctapro", 300, "", kCentre, "", false},
        {"tqx_tipopc", "tqx_tipopc", 300, "", kCentre, "", false},
        {"tqx_tipopv", "tqx_tipopv", 300, "", kCentre, "", false},
    };
}

// The repo settlement days come second and the repo term sixth of the visible columns.
QList<ColumnLayout> repoLayout()
{
    // A position valid in the other layout points to a different field here: the sixth column is
    // #Acc there and Plazo here. The amount is one field, tqx_valnom, where the other layout has
    // separate tqx_valnox and tqx_valnoy.
    return {
        {"tqx_numsub", "No", 500, "", kRight},
        {"tqx_plaliq", "T +", 350, "", kCentre},
        {"tqx_valorx", "Emision", 1600, "", kLeft},
        {"tqx_valnom", "Monto", 1300, "##,###,##0.00", kRight},
        {"tqx_rendim", "Rdto.", 600, "##0.00", kRight},
        {"tqx_plaord", "Plazo", 600, "", kCentre},
        {"PROPIE", "P", 300, "", kCentre, "", showsHousePart()},
        {"tqx_codacc", "AC", 500, "", kCentre, "", showsAgents()},
        {"tqx_codacv", "AV", 500, "", kCentre, "", showsAgents()},
        {"tqx_tasvig", "Tasa", 1000, "##0.000000", kRight},
        {"tqx_period", "Pago", 600, "##0", kCentre},
        {"tqx_f_vent", "F.Vto.", 1000, "dd/mm/yy", kCentre},
        {"tqx_minneg", "Minimo", 1000, "###,##0.00", kRight},
        {"tqx_mulneg", "Multiplo", 1300, "###,##0.000000", kRight},
        {"tqx_codmer", "M", 300, "", kCentre, "", false},
        {"tqx_codccc", "CC", 300, "", kCentre, "", false},
        {"tqx_codccv", "CV", 300, "", kCentre, "", false},
        {"tqx_modneg", "Mo", 300, "", kCentre, "", false},
        {"tqx_ctapro", "ctapro", 300, "", kCentre, "", false},
    };
}

} // namespace

FrmObrix210000::FrmObrix210000(QWidget *parent)
    : MarketListWindow({kName, kCaption, kWidth, kMinimumHeight, listwindow::auctionRowKeys()}, parent)
{
    Label1 = new QLabel(QStringLiteral("K O R D"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    // The bar must be there before addItem can put the Salir item on it.
    addCommandBar();
    SUIComandos->addItem(QStringLiteral("Salir"), QStringLiteral("Salir"), kClose, QStringLiteral("Salir"));
}

void FrmObrix210000::Form_Load()
{
    setWindowTitle(QString::fromUtf8(kCaption) + QStringLiteral(" - ") + gNomMercado);
    trapped(caption(), [this] { placeInTheMarketWindows(); });
    trapped(caption(), [this] { CargarEstilos(); });
    // ConecVentana has to come before FillGrid, because FillGrid does not open the connection
    // itself and reads through it on every reload.
    trapped(caption(), [this] {
        connection().ConecVentana();
        FillGrid();
    });
}

// Below the board when it is open, else below the main window, pushing the auction window to
// the right.
void FrmObrix210000::placeInTheMarketWindows()
{
    if (QWidget *board = ui::WindowRegistry::window(QString::fromLatin1(names::board))) {
        ui::placeFrameBelow(this, board);
        return;
    }
    const QWidget *menu = ui::WindowRegistry::window(QString::fromLatin1(names::mainWindow));
    QRect own = ui::placeFrameBelow(this, menu);
    // A null rectangle means there is no placed frame to measure, so the window's own expected
    // frame supplies the left, width and top used below.
    if (own.isNull())
        own = ui::expectedFrameGeometry(this);
    if (QWidget *auctions = ui::WindowRegistry::window(QString::fromLatin1(names::auctions))) {
        const QRect menuFrame = menu ? ui::expectedFrameGeometry(menu) : QRect();
        // Top plus height gives the first free row under the main window: top 0 and height 120
        // give 120, where QRect::bottom() would return 119. With no main window the auctions align
        // with this window's top.
        const int top = menu ? menuFrame.top() + menuFrame.height() : own.top();
        ui::placeFrameAt(auctions, own.left() + own.width(), top);
    }
}

void FrmObrix210000::CargarEstilos()
{
    listwindow::colourWindow(*this);
    listwindow::colourCommandBar(*SUIComandos, {});
    listwindow::colourGrid(*GEXConsulta);
    listwindow::useListFont(*GEXConsulta);
    // The styles are defined for gTipoMercado, the same value FormatoFila and cellStyle pass when
    // they ask for a style.
    auctionrows::defineStyles(*GEXConsulta, gTipoMercado);
}

void FrmObrix210000::FillGrid()
{
    listwindow::refreshGrid(
        *GEXConsulta,
        [this](db::Recordset &rows) {
            // The market type, house and session are read when the query is built, so a reload
            // uses their values of that moment.
            const BoardQuery query = nearAuctionQuery(gTipoMercado, gCasa, gSesion);
            return connection().gOpenRSVentana(rows, query.sql, query.values);
        },
        [this] { FormatoGrid(); }, caption());
}

void FrmObrix210000::FormatoGrid()
{
    // A terminal that is neither kind gets no layout from here.
    if (primarySecondaryTerminal())
        GEXConsulta->applyColumns(primaryAndSecondaryLayout());
    else if (repoTerminal())
        GEXConsulta->applyColumns(repoLayout());
}

QString FrmObrix210000::FormatoFila(const ui::GridRow &row) const
{
    return auctionrows::rowStyle(row, gTipoMercado, kOrdinals);
}

QString FrmObrix210000::cellStyle(const ui::GridRow &row, int column) const
{
    return auctionrows::cellStyle(row, column, gTipoMercado, kOrdinals);
}

void FrmObrix210000::SUIComandos_ItemClick(ui::CommandItem *item)
{
    if (item->value() == kClose)
        close();
}

bool FrmObrix210000::ManejoTeclas(int keyCode, Qt::KeyboardModifiers)
{
    // The first of the three actions is left empty, the second reloads and the third closes;
    // handleListKey decides which key runs which.
    return listwindow::handleListKey(keyCode, {{}, [this] { FillGrid(); }, [this] { close(); }}, caption());
}

void FrmObrix210000::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window's height counts its client area: the bar sits at its foot, at the right.
    const QSize bar(px(900), px(420));
    // The bar is px(900) wide but starts px(975) from the right edge, which leaves a small margin.
    // It is placed first because the label and the grid take their position from its y().
    SUIComandos->setGeometry(width() - px(975), height() - bar.height(), bar.width(), bar.height());
    Label1->setGeometry(px(60), SUIComandos->y(), px(1500), bar.height());
    // The grid ends px(35) above the bar; the lower bound of 1 keeps its height positive when the
    // window is too short for both.
    GEXConsulta->setGeometry(0, 0, width() - px(100), std::max(1, SUIComandos->y() - px(35)));
}
