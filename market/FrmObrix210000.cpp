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

using ui::kCentre, ui::kLeft, ui::kRight;
using ui::px;

constexpr int kClose = 5;

using auctionrows::showsAgents;
using auctionrows::showsHousePart;

// Where the row rule finds its fields in this list's query.
constexpr auctionrows::Ordinals kOrdinals = [] {
    auctionrows::Ordinals at;
    at.ctapro = 21;
    at.buyOperatorType = 22;
    at.sellOperatorType = 23;
    at.repoCtapro = 18;
    return at;
}();

QList<ui::ColumnLayout> primaryAndSecondaryLayout()
{
    return {
        {QStringLiteral("tqx_numsub"), QStringLiteral("No"), 345, QString(), kRight},
        {QStringLiteral("tqx_merkav"), QStringLiteral("M"), 215, QString(), kCentre},
        {QStringLiteral("tqx_plaord"), QStringLiteral("T +"), 350, QString(), kCentre},
        {QStringLiteral("tqx_tn_sub"), QStringLiteral("ToN"), 350, QString(), kCentre},
        {QStringLiteral("tqx_valorx"), QStringLiteral("Emision"), 1395, QString(), kLeft},
        {QStringLiteral("tqx_valnox"), QStringLiteral("#Acc"), 975, QStringLiteral("###,###,###"), kRight},
        {QStringLiteral("tqx_valnoy"), QStringLiteral("Monto"), 1200, QStringLiteral("###,###,##0.00"), kRight},
        {QStringLiteral("tqx_precio"), QStringLiteral("Precio"), 1245, QStringLiteral("###,##0.000000"), kRight},
        {QStringLiteral("PROPIE"), QStringLiteral("P"), 215, QString(), kCentre, QString(), showsHousePart()},
        {QStringLiteral("tqx_codacc"), QStringLiteral("AC"), 350, QString(), kCentre, QString(), showsAgents()},
        {QStringLiteral("tqx_codacv"), QStringLiteral("AV"), 350, QString(), kCentre, QString(), showsAgents()},
        {QStringLiteral("tqx_codccc"), QStringLiteral("CC"), 435, QString(), kCentre, QString(), false},
        {QStringLiteral("tqx_codccv"), QStringLiteral("CV"), 435, QString(), kCentre, QString(), false},
        {QStringLiteral("tqx_tasvig"), QStringLiteral("Tasa"), 840, QStringLiteral("##0.000000"), kRight},
        {QStringLiteral("tqx_period"), QStringLiteral("Pago"), 450, QStringLiteral("##0"), kCentre},
        {QStringLiteral("tqx_f_vent"), QStringLiteral("F.Vto."), 705, QStringLiteral("dd/mm/yy"), kCentre},
        {QStringLiteral("tqx_minneg"), QStringLiteral("Minimo"), 885, QStringLiteral("###,##0.00"), kRight},
        {QStringLiteral("tqx_mulneg"), QStringLiteral("Multiplo"), 1200, QStringLiteral("###,##0.000000"), kRight},
        {QStringLiteral("tqx_codmer"), QStringLiteral("M"), 300, QString(), kCentre, QString(), false},
        {QStringLiteral("tqx_modneg"), QStringLiteral("Mo"), 300, QString(), kCentre, QString(), false},
        {QStringLiteral("tqx_ctapro"), QStringLiteral("ctapro"), 300, QString(), kCentre, QString(), false},
        {QStringLiteral("tqx_tipopc"), QStringLiteral("tqx_tipopc"), 300, QString(), kCentre, QString(), false},
        {QStringLiteral("tqx_tipopv"), QStringLiteral("tqx_tipopv"), 300, QString(), kCentre, QString(), false},
    };
}

// The repo settlement days come second and the repo term sixth of the visible columns.
QList<ui::ColumnLayout> repoLayout()
{
    return {
        {QStringLiteral("tqx_numsub"), QStringLiteral("No"), 500, QString(), kRight},
        {QStringLiteral("tqx_plaliq"), QStringLiteral("T +"), 350, QString(), kCentre},
        {QStringLiteral("tqx_valorx"), QStringLiteral("Emision"), 1600, QString(), kLeft},
        {QStringLiteral("tqx_valnom"), QStringLiteral("Monto"), 1300, QStringLiteral("##,###,##0.00"), kRight},
        {QStringLiteral("tqx_rendim"), QStringLiteral("Rdto."), 600, QStringLiteral("##0.00"), kRight},
        {QStringLiteral("tqx_plaord"), QStringLiteral("Plazo"), 600, QString(), kCentre},
        {QStringLiteral("PROPIE"), QStringLiteral("P"), 300, QString(), kCentre, QString(), showsHousePart()},
        {QStringLiteral("tqx_codacc"), QStringLiteral("AC"), 500, QString(), kCentre, QString(), showsAgents()},
        {QStringLiteral("tqx_codacv"), QStringLiteral("AV"), 500, QString(), kCentre, QString(), showsAgents()},
        {QStringLiteral("tqx_tasvig"), QStringLiteral("Tasa"), 1000, QStringLiteral("##0.000000"), kRight},
        {QStringLiteral("tqx_period"), QStringLiteral("Pago"), 600, QStringLiteral("##0"), kCentre},
        {QStringLiteral("tqx_f_vent"), QStringLiteral("F.Vto."), 1000, QStringLiteral("dd/mm/yy"), kCentre},
        {QStringLiteral("tqx_minneg"), QStringLiteral("Minimo"), 1000, QStringLiteral("###,##0.00"), kRight},
        {QStringLiteral("tqx_mulneg"), QStringLiteral("Multiplo"), 1300, QStringLiteral("###,##0.000000"), kRight},
        {QStringLiteral("tqx_codmer"), QStringLiteral("M"), 300, QString(), kCentre, QString(), false},
        {QStringLiteral("tqx_codccc"), QStringLiteral("CC"), 300, QString(), kCentre, QString(), false},
        {QStringLiteral("tqx_codccv"), QStringLiteral("CV"), 300, QString(), kCentre, QString(), false},
        {QStringLiteral("tqx_modneg"), QStringLiteral("Mo"), 300, QString(), kCentre, QString(), false},
        {QStringLiteral("tqx_ctapro"), QStringLiteral("ctapro"), 300, QString(), kCentre, QString(), false},
    };
}

} // namespace

FrmObrix210000::FrmObrix210000(QWidget *parent)
    : MarketListWindow({kName, kCaption, kWidth, kMinimumHeight, listwindow::auctionRowKeys()}, parent)
{
    Label1 = new QLabel(QStringLiteral("K O R D"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    addCommandBar();
    SUIComandos->addItem(QStringLiteral("Salir"), QStringLiteral("Salir"), kClose, QStringLiteral("Salir"));
}

void FrmObrix210000::Form_Load()
{
    setWindowTitle(QString::fromUtf8(kCaption) + QStringLiteral(" - ") + gNomMercado);
    trapped(caption(), [this] { placeInTheMarketWindows(); });
    trapped(caption(), [this] { CargarEstilos(); });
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
    ui::placeFrameBelow(this, menu);
    if (QWidget *auctions = ui::WindowRegistry::window(QString::fromLatin1(names::auctions))) {
        const QRect own = frameGeometry();
        const int top = menu ? menu->frameGeometry().top() + menu->frameGeometry().height() : own.top();
        ui::placeFrameAt(auctions, own.left() + own.width(), top);
    }
}

void FrmObrix210000::CargarEstilos()
{
    listwindow::colourWindow(*this);
    listwindow::colourCommandBar(*SUIComandos, {});
    listwindow::colourGrid(*GEXConsulta);
    listwindow::useListFont(*GEXConsulta);
    auctionrows::defineStyles(*GEXConsulta, gTipoMercado);
}

void FrmObrix210000::FillGrid()
{
    listwindow::refreshGrid(
        *GEXConsulta,
        [this](db::Recordset &rows) {
            const BoardQuery query = nearAuctionQuery(gTipoMercado, gCasa, gSesion);
            return connection().gOpenRSVentana(rows, query.sql, query.values);
        },
        [this] { FormatoGrid(); }, caption());
}

void FrmObrix210000::FormatoGrid()
{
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
    return listwindow::handleListKey(keyCode, {{}, [this] { FillGrid(); }, [this] { close(); }}, caption());
}

void FrmObrix210000::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window's height counts its client area: the bar sits at its foot, at the right.
    const QSize bar(px(900), px(420));
    SUIComandos->setGeometry(width() - px(975), height() - bar.height(), bar.width(), bar.height());
    Label1->setGeometry(px(60), SUIComandos->y(), px(1500), bar.height());
    GEXConsulta->setGeometry(0, 0, width() - px(100), std::max(1, SUIComandos->y() - px(35)));
}
