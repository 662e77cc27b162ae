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
using namespace Qt::Literals::StringLiterals;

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
        {u"tqx_numsub"_s, u"No"_s, 345, QString(), kRight},
        {u"tqx_merkav"_s, u"M"_s, 215, QString(), kCentre},
        {u"tqx_plaord"_s, u"T +"_s, 350, QString(), kCentre},
        {u"tqx_tn_sub"_s, u"ToN"_s, 350, QString(), kCentre},
        {u"tqx_valorx"_s, u"Emision"_s, 1395, QString(), kLeft},
        {u"tqx_valnox"_s, u"#Acc"_s, 975, u"###,###,###"_s, kRight},
        {u"tqx_valnoy"_s, u"Monto"_s, 1200, u"###,###,##0.00"_s, kRight},
        {u"tqx_precio"_s, u"Precio"_s, 1245, u"###,##0.000000"_s, kRight},
        {u"PROPIE"_s, u"P"_s, 215, QString(), kCentre, QString(), showsHousePart()},
        {u"tqx_codacc"_s, u"AC"_s, 350, QString(), kCentre, QString(), showsAgents()},
        {u"tqx_codacv"_s, u"AV"_s, 350, QString(), kCentre, QString(), showsAgents()},
        {u"tqx_codccc"_s, u"CC"_s, 435, QString(), kCentre, QString(), false},
        {u"tqx_codccv"_s, u"CV"_s, 435, QString(), kCentre, QString(), false},
        {u"tqx_tasvig"_s, u"Tasa"_s, 840, u"##0.000000"_s, kRight},
        {u"tqx_period"_s, u"Pago"_s, 450, u"##0"_s, kCentre},
        {u"tqx_f_vent"_s, u"F.Vto."_s, 705, u"dd/mm/yy"_s, kCentre},
        {u"tqx_minneg"_s, u"Minimo"_s, 885, u"###,##0.00"_s, kRight},
        {u"tqx_mulneg"_s, u"Multiplo"_s, 1200, u"###,##0.000000"_s, kRight},
        {u"tqx_codmer"_s, u"M"_s, 300, QString(), kCentre, QString(), false},
        {u"tqx_modneg"_s, u"Mo"_s, 300, QString(), kCentre, QString(), false},
        {u"tqx_ctapro"_s, u"ctapro"_s, 300, QString(), kCentre, QString(), false},
        {u"tqx_tipopc"_s, u"tqx_tipopc"_s, 300, QString(), kCentre, QString(), false},
        {u"tqx_tipopv"_s, u"tqx_tipopv"_s, 300, QString(), kCentre, QString(), false},
    };
}

// The repo settlement days come second and the repo term sixth of the visible columns.
QList<ui::ColumnLayout> repoLayout()
{
    return {
        {u"tqx_numsub"_s, u"No"_s, 500, QString(), kRight},
        {u"tqx_plaliq"_s, u"T +"_s, 350, QString(), kCentre},
        {u"tqx_valorx"_s, u"Emision"_s, 1600, QString(), kLeft},
        {u"tqx_valnom"_s, u"Monto"_s, 1300, u"##,###,##0.00"_s, kRight},
        {u"tqx_rendim"_s, u"Rdto."_s, 600, u"##0.00"_s, kRight},
        {u"tqx_plaord"_s, u"Plazo"_s, 600, QString(), kCentre},
        {u"PROPIE"_s, u"P"_s, 300, QString(), kCentre, QString(), showsHousePart()},
        {u"tqx_codacc"_s, u"AC"_s, 500, QString(), kCentre, QString(), showsAgents()},
        {u"tqx_codacv"_s, u"AV"_s, 500, QString(), kCentre, QString(), showsAgents()},
        {u"tqx_tasvig"_s, u"Tasa"_s, 1000, u"##0.000000"_s, kRight},
        {u"tqx_period"_s, u"Pago"_s, 600, u"##0"_s, kCentre},
        {u"tqx_f_vent"_s, u"F.Vto."_s, 1000, u"dd/mm/yy"_s, kCentre},
        {u"tqx_minneg"_s, u"Minimo"_s, 1000, u"###,##0.00"_s, kRight},
        {u"tqx_mulneg"_s, u"Multiplo"_s, 1300, u"###,##0.000000"_s, kRight},
        {u"tqx_codmer"_s, u"M"_s, 300, QString(), kCentre, QString(), false},
        {u"tqx_codccc"_s, u"CC"_s, 300, QString(), kCentre, QString(), false},
        {u"tqx_codccv"_s, u"CV"_s, 300, QString(), kCentre, QString(), false},
        {u"tqx_modneg"_s, u"Mo"_s, 300, QString(), kCentre, QString(), false},
        {u"tqx_ctapro"_s, u"ctapro"_s, 300, QString(), kCentre, QString(), false},
    };
}

} // namespace

FrmObrix210000::FrmObrix210000(QWidget *parent)
    : WindowBase(kName, parent)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    listwindow::fixListWindowSize(*this, kWidth, kMinimumHeight);
    GEXConsulta = listwindow::createListGrid(
        *this, [this](const ui::GridRow &row) { return FormatoFila(row); },
        [this](const ui::GridRow &row, int column) { return cellStyle(row, column); },
        [this](int keyCode) { ManejoTeclas(keyCode, {}); });

    Label1 = new QLabel(u"K O R D"_s, this);
    Label1->setObjectName(u"Label1"_s);

    SUIComandos = new ui::CommandBar(this);
    SUIComandos->setObjectName(u"SUIComandos"_s);
    SUIComandos->addItem(u"Salir"_s, u"Salir"_s, kClose, u"Salir"_s);
    connect(SUIComandos, &ui::CommandBar::itemClicked, this,
            [this](ui::CommandItem *item) { trapped(caption(), [&] { SUIComandos_ItemClick(item); }); });
}

void FrmObrix210000::Form_Load()
{
    setWindowTitle(QString::fromUtf8(kCaption) + u" - "_s + gNomMercado);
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
    if (gTipoMercado == QLatin1String("O"))
        GEXConsulta->applyColumns(primaryAndSecondaryLayout());
    else if (gTipoMercado == QLatin1String("R"))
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
