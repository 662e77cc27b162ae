/*
 * Shows the order book of either terminal in one grid, buys on the left and sells on the right,
 * and opens the order and administration windows from it. The filter lists write numbers into
 * hidden fields, filters() gathers these with the terminal's globals, and FillGrid runs the query,
 * lays out the columns and places the side titles. Form_Load has to define the styles and fill the
 * lists before the first FillGrid, and Cargando holds back the queries the lists would start
 * meanwhile. Keys from the grid, the fields and the lists meet in ManejoTeclas.
 */
#include "market/FrmOBRIX101000.h"

#include "market/boardrights.h"

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "core/windowsloaded.h"
#include "lookups/clListaValores.h"
#include "windowbase/listwindow.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/grid.h"
#include "platform/ui/gridheader.h"
#include "platform/ui/inputfields.h"
#include "platform/base/messagebox.h"
#include "platform/ui/placement.h"
#include "platform/ui/windowregistry.h"
#include "windowbase/childwindows.h"
#include "windowbase/mainwindowplacement.h"
#include "windowbase/windownames.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTreeView>

using namespace vaduru;
using namespace vaduru::boardrights;
namespace {

using ui::ColumnLayout, ui::kCentre, ui::kLeft, ui::kRight;
using ui::px;

// The sides' counts: the agents for an administrator, else the number of offers.
ColumnLayout buyCount(bool administrator, int width)
{
    // Both variants take the same place in the layout, but differ in field and header style: the
    // number of offers gets the underlined "Titulos-Compras1", the agent the plain one.
    // FormatoGrid chooses its group borders by the same flag and must name the same field.
    return administrator ? ColumnLayout{"TQX_CODACC", "Agte", width, "0##", kCentre, "Titulos-Compras"}
                         : ColumnLayout{"TQX_CANORC", "#Ofs", width, "##0", kCentre, "Titulos-Compras1"};
}

ColumnLayout sellCount(bool administrator, int width)
{
    return administrator ? ColumnLayout{"TQX_CODACV", "Agte", width, "0##", kCentre, "Titulos-Ventas"}
                         : ColumnLayout{"TQX_CANORV", "#Ofs ", width, "##0", kCentre, "Titulos-Ventas1"};
}

QList<ColumnLayout> primaryAndSecondaryLayout(bool administrator)
{
    // The sides mirror each other around the divider L2: the buy side runs from its count to its
    // price, the sell side from its price to its count, so that the two prices stand next to each
    // other. The entries marked false are not displayed, but stay part of the layout.
    return {
        {"TQX_MERKAV", "M", 225, "", kCentre, "Titulos"},
        {"TQX_PLAORD", "T +", 435, "##0", kCentre, "Titulos"},
        {"TQX_VALORX", "Emision", 1455, "", kLeft, "Titulos1"},
        {"L1", "", 25, "", kCentre, "Division", true, "Nuevo7"},
        buyCount(administrator, 500),
        {"TQX_TIPOPC", "Ope.", 500, "", kCentre, "Titulos-Compras"},
        {"TQX_VALNOC", "#Acc", 1020, "###,###,###", kRight, "Titulos-Compras"},
        {"TQX_MONTOC", "Monto", 1545, "###,###,##0.00", kRight, "Titulos-Compras"},
        {"TQX_PRECOM", "Precio", 1245, "###,##0.000000", kRight, "Titulos-Compras"},
        {"L2", "", 25, "", kCentre, "Division", true, "Nuevo7"},
        {"TQX_PREVEN", "Precio", 1245, "###,##0.000000", kRight, "Titulos-Ventas"},
        {"TQX_MONTOV", "Monto", 1545, "###,###,##0.00", kRight, "Titulos-Ventas"},
        {"TQX_VALNOV", "#Acc", 1020, "###,###,###", kRight, "Titulos-Ventas"},
        {"TQX_TIPOPV", "OPe.", 500, "", kCentre, "Titulos-Ventas"},
        sellCount(administrator, 500),
        {"TQX_CODMER", "M", 250, "", kCentre, "Titulos", false},
        {"TQX_MODNEG", "M.Negocia", 1000, "", kRight, "Titulos-Compras", false},
        {"TQX_TN_ORD", "tn_orv", 800, "", kRight, "Titulos-Ventas", false},
        {"TQX_T_INDV", "t_indv", 800, "", kRight, "Titulos-Ventas", false},
        {"TQX_NUMORC", "No.Orden", 800, "", kRight, "Titulos-Compras", false},
        {"TQX_FECORC", "F.Orden", 900, "dd/mm/yyyy", kCentre, "Titulos-Compras", false},
        {"TQX_NUMORV", "No.Orden", 800, "", kRight, "Titulos-Ventas", false},
        {"TQX_FECORV", "F.Orden", 900, "dd/mm/yyyy", kCentre, "Titulos-Ventas", false},
        {"TQX_F_VENT", "F_VENT", 900, "dd/mm/yyyy", kCentre, "Titulos-Ventas", false},
        {"TQX_TASVIG", "Tasvig", 800, "##0.000000", kRight, "", false},
        {"TQX_PERIOD", "Pago", 650, "##0", kRight, "", false},
        {"TQX_NO_MUL", "no_mul", 800, "", kRight, "Titulos-Ventas", false},
        {"TQX_CTAPRC", "ctaprc", 800, "", kRight, "Titulos-Ventas", false},
        {"TQX_CTAPRV", "ctaprv", 800, "", kRight, "Titulos-Ventas", false},
    };
}

QList<ColumnLayout> repoLayout(bool administrator)
{
    // Here the settlement term "T +" is the outer column of each side and the count stands inside
    // it, unlike the primary and secondary layout, where the count is the outer one. FormatoGrid's
    // header groups depend on this order.
    QList<ColumnLayout> layout = {
        {"tqx_valorx", "Emision", 1455, "", kLeft, "Titulos1"},
        {"L1", "", 25, "", kCentre, "Division", true, "Nuevo7"},
        {"TQX_PLALIC", "T +", 350, "##0", kCentre, "Titulos-Compras"},
        buyCount(administrator, 685),
        {"tqx_valnoc", "Monto", 1300, "###,###,##0.00", kRight, "Titulos-Compras"},
        {"TQX_RENCOM", "Rdto.", 700, "##0.00", kRight, "Titulos-Compras"},
        {"TQX_PLACOM", "Plazo", 600, "##0", kCentre, "Titulos-Compras"},
        {"L2", "", 25, "", kCentre, "Division", true, "Nuevo7"},
        {"TQX_PLAVEN", "Plazo", 600, "##0", kCentre, "Titulos-Ventas"},
        {"TQX_RENVEN", "Rdto.", 700, "##0.00", kRight, "Titulos-Ventas"},
        {"tqx_valnov", "Monto", 1300, "###,###,##0.00", kRight, "Titulos-Ventas"},
        sellCount(administrator, 685),
        {"TQX_PLALIV", "T +", 350, "##0", kCentre, "Titulos-Ventas"},
        {"tqx_codmer", "M", 250, "", kCentre, "Titulos", false},
        {"tqx_modneg", "M.Negocia", 1000, "", kRight, "Titulos-Compras", false},
        {"TQX_T_INDV", "t_indv", 800, "", kRight, "Titulos-Ventas", false},
        {"tqx_rentax", "R", 250, "", kCentre, "Titulos", false},
        {"TQX_CTAPRC", "ctaprc", 800, "", kRight, "Titulos-Ventas", false},
        {"TQX_CTAPRV", "ctaprv", 800, "", kRight, "Titulos-Ventas", false},
    };
    // These four columns are appended at the end, so the positions of the columns before them are
    // the same for both kinds of user.
    if (administrator) {
        layout << ColumnLayout{"TQX_NUMCOM", "No.Orden", 800, "", kRight, "Titulos-Compras", false}
               << ColumnLayout{"tqx_fecorc", "F.Orden", 900, "dd/mm/yyyy", kCentre, "Titulos-Compras", false}
               << ColumnLayout{"TQX_NUMVEN", "No.Orden", 800, "", kRight, "Titulos-Ventas", false}
               << ColumnLayout{"tqx_fecorv", "F.Orden", 900, "dd/mm/yyyy", kCentre, "Titulos-Ventas", false};
    }
    return layout;
}

bool isOne(const ui::GridRow &row, int column)
{
    // An invalid value and a text that is no number both count as not one, since toInt gives 0 for
    // such a text.
    const QVariant &value = row.value(column);
    return value.isValid() && value.toInt() == 1;
}

// The one list of keys that the command bar, the rights, the colours and the key handling share.
// Each entry must name an item of the bar, because buildCommandBar and setCommandRights use the
// item they look up without a null test.
const QStringList kFunctionKeys = dealingKeys();

} // namespace

FrmOBRIX101000::FrmOBRIX101000(QWidget *parent)
    : WindowBase(kName, parent)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    setFixedWidth(px(kWidth));
    setMinimumHeight(px(kMinimumHeight));
    // Qt holds back the resize event of a widget that is not shown yet until just before it is
    // shown, so resizeEvent finds the command bar and the grid that buildControls creates next.
    resize(px(kWidth), px(kMinimumHeight));
    buildControls();
    m_focusGuard = new ui::FocusGuard(this);
}

void FrmOBRIX101000::buildControls()
{
    auto combo = [this](const char *name, int left) {
        auto *list = new QComboBox(this);
        list->setObjectName(QString::fromLatin1(name));
        list->setGeometry(px(left), px(60), px(1600), px(315));
        // The filter sees the list's keys before the list does; eventFilter picks out those that
        // belong to the board.
        list->installEventFilter(this);
        return list;
    };
    MERCADO = combo("MERCADO", 120);
    RENTA = combo("RENTA", 1860);
    TITULO = combo("TITULO", 3600);
    auto hidden = [this](const char *name) {
        auto *field = new ui::NumberField(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setValue(0);
        field->hide();
        connect(field, &ui::InputField::keyDown, this,
                [this](int keyCode, Qt::KeyboardModifiers) { ManejoTeclas(keyCode, {}); });
        return field;
    };
    MER = hidden("MER");
    REN = hidden("REN");
    TIT = hidden("TIT");
    EMISOR = new ui::NumberField(this);
    EMISOR->setObjectName(QStringLiteral("EMISOR"));
    EMISOR->setDisplayFormat(QStringLiteral("##0;;0"));
    EMISOR->setGeometry(px(5340), px(60), px(900), px(315));
    // The check accepts any number: it serves to reload the rows with the issuer just entered.
    EMISOR->setCheck([this] {
        FillGrid();
        return true;
    });
    connect(EMISOR, &ui::InputField::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
        // In this field F9 opens the list of issuers; the other keys go the same way as on the
        // rest of the board.
        if (keyCode == listwindow::kF9)
            ListaEmisores();
        else
            ManejoTeclas(keyCode, {});
    });

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, px(450), px(kWidth), px(285));
    // Placed over their sides' columns once the grid has them (alignSideTitles).
    Label5 = new QLabel(QStringLiteral("C O M P R A S"), Picture1);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(px(3300), px(15), px(2000), px(255));
    Label6 = new QLabel(QStringLiteral("V E N T A S"), Picture1);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(px(7200), px(15), px(2000), px(255));
    for (QLabel *title : {Label5, Label6})
        title->setAlignment(Qt::AlignCenter);

    GEXConsulta = new ui::Grid(this);
    GEXConsulta->setObjectName(QStringLiteral("GEXConsulta"));
    GEXConsulta->setNavigatorVisible(false);
    // A header click runs a command on the current row, so it must not sort the rows as well.
    GEXConsulta->setSortOnHeaderClick(false);
    GEXConsulta->setRowKeys(boardRowKeys());
    GEXConsulta->move(0, px(750));
    // Both callbacks answer with the name of a style, or with an empty text for none. The names
    // have to be among those that CargarEstilos defines.
    GEXConsulta->setRowFormat([this](const ui::GridRow &row) { return FormatoFila(row); });
    GEXConsulta->setCellFormat([this](const ui::GridRow &row, int column) { return cellStyle(row, column); });
    connect(GEXConsulta, &ui::Grid::keyDown, this,
            [this](int keyCode, Qt::KeyboardModifiers) { ManejoTeclas(keyCode, {}); });
    QHeaderView *header = GEXConsulta->header();
    // Resizing, moving or scrolling the columns shifts the two sides under the fixed band, so each
    // of these signals places the titles again.
    connect(header, &QHeaderView::sectionResized, this, [this] { alignSideTitles(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { alignSideTitles(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { alignSideTitles(); });
    connect(GEXConsulta->view()->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { alignSideTitles(); });
    // A header click acts on the current row: a cell click would also fire under every double click.
    connect(GEXConsulta, &ui::Grid::doubleClicked, this,
            [this](int, int column) { trapped(caption(), [&] { GEXConsulta_DblClick(column); }); });
    connect(GEXConsulta, &ui::Grid::headerClicked, this,
            [this](int column) { trapped(caption(), [&] { GEXConsulta_ColumnHeaderClick(column); }); });

    // The signal comes when the index changes, also from code, so filling an empty list in
    // fillFilterLists fires it too. Choosing the entry that is already current reloads nothing.
    connect(MERCADO, &QComboBox::currentIndexChanged, this, [this] { MERCADO_Click(); });
    connect(RENTA, &QComboBox::currentIndexChanged, this, [this] { RENTA_Click(); });
    connect(TITULO, &QComboBox::currentIndexChanged, this, [this] { TITULO_Click(); });
    buildCommandBar();
}

void FrmOBRIX101000::buildCommandBar()
{
    SUIComandos = new ui::CommandBar(this);
    SUIComandos->setObjectName(QStringLiteral("SUIComandos"));
    for (const DealingItem &entry : kDealingItems) {
        // The address tells the first entry apart, so separators stand between the items and not
        // before the first.
        if (&entry != &kDealingItems[0])
            SUIComandos->addSeparator();
        // The command travels as the item's value, and SUIComandos_ItemClick decides by that
        // value, not by key or caption. A caption may therefore change with the terminal, as
        // setCommandRights does.
        SUIComandos->addItem(QString::fromLatin1(entry.key), QString::fromUtf8(entry.caption), entry.command);
    }
    SUIComandos->addSpacer();
    SUIComandos->addItem(QStringLiteral("5"), QStringLiteral("Salir  "), Close, QStringLiteral("Salir"));
    // The dealing keys start disabled and stay so until setCommandRights has looked at the rights
    // during loading; "Salir" is usable from the start.
    for (const QString &key : kFunctionKeys)
        SUIComandos->item(key)->setEnabled(false);
    connect(SUIComandos, &ui::CommandBar::itemClicked, this,
            [this](ui::CommandItem *item) { trapped(caption(), [&] { SUIComandos_ItemClick(item); }); });
}

// ---- loading -------------------------------------------------------------------------------

void FrmOBRIX101000::Form_Load()
{
    // The styles are defined in a step of their own, ahead of the loading, because the first
    // FillGrid already draws with them.
    trapped(caption(), [this] { CargarEstilos(); });
    trapped(caption(), [this] {
        placeUnderMainWindow();
        // While this is set FillGrid returns at once. The three lists each fire their change
        // signal when their first entry arrives, and would otherwise each run the query with
        // filters half filled.
        Cargando = true;
        // Comes before FillGrid because the column layouts name these header styles.
        ColoresTitulos();
        setWindowTitle(gNomMercado + QStringLiteral(" - ") + QString::fromUtf8(kCaption));
        connection().ConecVentana();
        fillFilterLists();
        // Has to be cleared before the FillGrid below, which would otherwise return without
        // loading a row.
        Cargando = false;
        GEXConsulta->view()->setToolTip(gModulo == QLatin1String("O") ? QStringLiteral("Doble Click Contra oferta")
                                                                      : QString());
        FillGrid();
        // The board opens on its rows: the arrow keys move them, not the market filter first in
        // the tab order.
        GEXConsulta->setFocus();
    });
}

void FrmOBRIX101000::CargarEstilos()
{
    listwindow::colourWindow(*this);
    listwindow::paintBackground(*Picture1, listwindow::colourOf(gColorB3));
    listwindow::colourCommandBar(*SUIComandos, kFunctionKeys);
    listwindow::colourGrid(*GEXConsulta);
    // FormatoFila gives repo rows a single style, so that one, its own-account variant and the
    // divider are enough.
    if (repoTerminal()) {
        listwindow::defineStyles(
            *GEXConsulta, {QStringLiteral("Estilo_F1"), QStringLiteral("Estilo_F1B9"), QStringLiteral("Nuevo7")});
        return;
    }
    // cellStyle adds "B9" to the name FormatoFila returns, so each row style needs its twin here.
    // The five numbers are the ones FormatoFila can return: a new row style there needs its number
    // in this list, or its names would be undefined.
    QStringList styles;
    for (const char *number : {"1", "2", "3", "4", "6"})
        styles << QStringLiteral("Estilo_F%1").arg(QLatin1String(number))
               << QStringLiteral("Estilo_F%1B9").arg(QLatin1String(number));
    styles << QStringLiteral("Nuevo7") << QStringLiteral("EsOperadorRemoto");
    listwindow::defineStyles(*GEXConsulta, styles);
}

// The header styles, all in bold; the issue and offer-count headers, whose cells open a detail,
// stand out by their underline.
void FrmOBRIX101000::ColoresTitulos()
{
    const ui::GridStyle title{.text = Qt::black, .bold = true};
    const auto on = [](const QString &colour) {
        return ui::GridStyle{.text = Qt::black, .background = listwindow::colourOf(colour), .bold = true};
    };
    // Works on a copy, so the plain style of the same colour keeps its look and the pair differs
    // in the underline alone.
    const auto underlined = [](ui::GridStyle style) {
        style.underline = true;
        return style;
    };
    GEXConsulta->addStyle(QStringLiteral("Titulos"), title);
    GEXConsulta->addStyle(QStringLiteral("Titulos1"), underlined(title));
    GEXConsulta->addStyle(QStringLiteral("Titulos-Compras"), on(gColorB5));
    GEXConsulta->addStyle(QStringLiteral("Titulos-Compras1"), underlined(on(gColorB5)));
    GEXConsulta->addStyle(QStringLiteral("Titulos-Ventas"), on(gColorB6));
    GEXConsulta->addStyle(QStringLiteral("Titulos-Ventas1"), underlined(on(gColorB6)));
    GEXConsulta->addStyle(QStringLiteral("Division"), QColor(), listwindow::colourOf(gColorB3));
}

// The frames as the window manager will draw them, each window keeping its size: the board under
// the main window, the offers about to go to auction under the board, the auctions beside it.
void FrmOBRIX101000::placeUnderMainWindow()
{
    // The qualifier reaches the free function; the bare name would find this method and call it
    // with the wrong arguments. A null rectangle means there is no place to build on, and the two
    // neighbours stay where they are.
    const QRect board = vaduru::placeUnderMainWindow(*this);
    if (board.isNull())
        return;
    // Top plus height is the first row of pixels below the board: with top 100 and height 400 it
    // is 500, while QRect::bottom() would give 499 and let the frames overlap by one pixel. The
    // same holds for left plus width below.
    if (QWidget *nextToAuction = ui::WindowRegistry::window(QString::fromLatin1(names::auctionOffers)))
        ui::placeFrameAt(nextToAuction, board.left(), board.top() + board.height());
    if (QWidget *auctions = ui::WindowRegistry::window(QString::fromLatin1(names::auctions)))
        ui::placeFrameAt(auctions, board.left() + board.width(), board.top());
}

void FrmOBRIX101000::fillFilterLists()
{
    const bool repo = repoTerminal();
    if (repo)
        MERCADO->addItem(QStringLiteral("Reportos"));
    else
        MERCADO->addItems({QStringLiteral("Todos"), QStringLiteral("Primario"), QStringLiteral("Secundario")});
    // The side the administration starts from until F4 or F6 sets it: buys on the repo terminal,
    // sells on the other.
    gLado = repo ? QStringLiteral("C") : QStringLiteral("V");
    MERCADO->setCurrentIndex(0);
    setCommandRights();
    // The texts are compared word for word in the click handlers, so an entry renamed here has to
    // be renamed there as well.
    RENTA->addItems({QStringLiteral("Todos"), QStringLiteral("Fija"), QStringLiteral("Variable")});
    RENTA->setCurrentIndex(0);
    TITULO->addItems({QStringLiteral("Todos"), QStringLiteral("Publico"), QStringLiteral("Privado")});
    TITULO->setCurrentIndex(0);
}

void FrmOBRIX101000::setCommandRights()
{
    const auto item = [this](const char *key) { return SUIComandos->item(QString::fromLatin1(key)); };
    // Without this right the keys are hidden, not just disabled. Later session events change only
    // whether an item is enabled, so they do not bring a hidden key back.
    if (gAcceso != QLatin1String("C")) {
        for (const QString &key : kFunctionKeys)
            SUIComandos->item(key)->setVisible(false);
        return;
    }
    // The repo terminal uses the same two keys for other orders: F2 enters either side and F3 a
    // crossed one, so the captions are replaced before the keys are enabled.
    if (repoTerminal()) {
        item("F2")->setCaption(QStringLiteral("Compras/Ventas"));
        item("F3")->setCaption(QStringLiteral("Cruzada"));
    }
    boardrights::enableDealingItems(*SUIComandos);
}

// ---- the order book ------------------------------------------------------------------------

vaduru::BoardFilters FrmOBRIX101000::filters() const
{
    BoardFilters result;
    result.marketType = gTipoMercado;
    result.module = gModulo;
    result.session = gSesion;
    result.market = MER->value().toInt();
    result.incomeType = REN->value().toInt();
    result.titleType = TIT->value().toInt();
    // An empty issuer field becomes 0, the same number the three lists use for no choice.
    result.issuer = EMISOR->isNull() ? 0 : EMISOR->value().toLongLong();
    return result;
}

bool FrmOBRIX101000::SelectOrdenes(db::Recordset &rows)
{
    // The query text and its values are handed over separately, so filter values are not written
    // into the SQL here.
    const BoardQuery query = boardQuery(filters());
    return connection().gOpenRSVentana(rows, query.sql, query.values);
}

// The bind and the layout resize, hide and move every column, and each change would place the
// side titles again, measuring every header caption each time: they are placed once, at the end.
void FrmOBRIX101000::FillGrid()
{
    if (Cargando)
        return;
    {
        // The inner block ends the rollback before alignSideTitles is called; with the flag still
        // set that call would return and the titles would keep their old place. The flag is also
        // restored when the refresh throws.
        const QScopedValueRollback refreshing(m_refreshing, true);
        listwindow::refreshGrid(
            *GEXConsulta, [this](db::Recordset &rows) { return SelectOrdenes(rows); }, [this] { FormatoGrid(); },
            caption());
    }
    alignSideTitles();
}

void FrmOBRIX101000::FormatoGrid()
{
    // Any module other than "O" gets the administrator's columns here, while the dealing rules ask
    // for "M" by name.
    const bool administrator = gModulo != QLatin1String("O");
    const bool repo = repoTerminal();
    GEXConsulta->applyColumns(repo ? repoLayout(administrator) : primaryAndSecondaryLayout(administrator));
    // Each side's columns, from the divider on, under a header group in its side's colour; the
    // band above the grid names the sides.
    const QString buyFirst = repo ? QStringLiteral("TQX_PLALIC")
                                  : (administrator ? QStringLiteral("TQX_CODACC") : QStringLiteral("TQX_CANORC"));
    // On the repo layout the outer column is the term, the same for both kinds of user. On the
    // other it is the count itself, whose field depends on the user: TQX_CODACV for an
    // administrator, TQX_CANORV for an operator.
    const QString sellLast = repo ? QStringLiteral("TQX_PLALIV")
                                  : (administrator ? QStringLiteral("TQX_CODACV") : QStringLiteral("TQX_CANORV"));
    // The order matters: alignSideTitles asks for group 0 as the buys and group 1 as the sells.
    GEXConsulta->setHeaderGroups({{QString(), QStringLiteral("Titulos-Compras"), buyFirst,
                                   repo ? QStringLiteral("TQX_PLACOM") : QStringLiteral("TQX_PRECOM")},
                                  {QString(), QStringLiteral("Titulos-Ventas"),
                                   repo ? QStringLiteral("TQX_PLAVEN") : QStringLiteral("TQX_PREVEN"), sellLast}});
}

// Each side's title centred over that side's columns, wherever they stand.
void FrmOBRIX101000::alignSideTitles()
{
    // FillGrid places the titles itself once its refresh is over.
    if (m_refreshing)
        return;
    const ui::GridHeader *header = GEXConsulta->header();
    for (int side = 0; side < 2; ++side) {
        QLabel *title = side == 0 ? Label5 : Label6;
        const QRect columns = header->headerGroupRect(side);
        // A side without visible width leaves its title where it stands instead of shrinking it to
        // nothing.
        if (columns.isEmpty())
            continue;
        // The group's rectangle is in the header viewport's coordinates and the title's in those
        // of Picture1, so the point goes through the board. A group at 300 in a viewport that
        // starts at 2 on the board becomes 302 in a band that starts at 0. Only the left edge and
        // the width are taken over.
        const QPoint left = Picture1->mapFrom(this, header->viewport()->mapTo(this, columns.topLeft()));
        title->setGeometry(left.x(), title->y(), columns.width(), title->height());
    }
}

// The row's style by market and modality: the primary market compares the modality without
// regard to case, the secondary exactly.
QString FrmOBRIX101000::FormatoFila(const ui::GridRow &row) const
{
    if (repoTerminal())
        return QStringLiteral("Estilo_F1");
    // The modality and the market are read by column number, not by field name, so these numbers
    // have to move with any change in the order of the row's columns.
    const QString m = row.text(5);
    const QString c = row.text(1);
    // The market may come as a letter or as a digit, and both forms have to be accepted.
    const bool primary = c == QLatin1String("p") || c == QLatin1String("1");
    const bool secondary = c == QLatin1String("s") || c == QLatin1String("2");
    // Runs for every row drawn: the modality is compared in place, not upper-cased into a copy.
    const auto modalityIs = [&m](const char *modality) {
        return m.compare(QLatin1String(modality), Qt::CaseInsensitive) == 0;
    };
    // A primary row with modality "n" gets Estilo_F1, whereas a secondary row with "n" matches
    // none of the tests and falls through to the empty style at the end.
    if (primary && modalityIs("N"))
        return QStringLiteral("Estilo_F1");
    if (primary && modalityIs("R"))
        return QStringLiteral("Estilo_F3");
    if (secondary && m == QLatin1String("R"))
        return QStringLiteral("Estilo_F4");
    // Column 4 splits the secondary market's "N" rows: the value 1 gives Estilo_F6, anything else,
    // also an empty value, Estilo_F2.
    if (secondary && m == QLatin1String("N"))
        return isOne(row, 4) ? QStringLiteral("Estilo_F6") : QStringLiteral("Estilo_F2");
    return QString();
}

// The own-account variant on each side's cells, and the remote operators' cells.
QString FrmOBRIX101000::cellStyle(const ui::GridRow &row, int column) const
{
    if (repoTerminal()) {
        const bool operatorView = gModulo == QLatin1String("O");
        // The administrator's flag columns are four further on, as many as the order columns
        // repoLayout adds for him: 16 becomes 20 and 17 becomes 21. A column added for one kind of
        // user has to be counted here.
        const int buyFlag = operatorView ? 16 : 20;
        const int sellFlag = operatorView ? 17 : 21;
        // Each flag colours its own side alone: the buy flag cells 4 to 7, the sell flag cells 8
        // to 11. A row may have both set.
        if ((column >= 4 && column <= 7 && isOne(row, buyFlag)) ||
            (column >= 8 && column <= 11 && isOne(row, sellFlag)))
            return QStringLiteral("Estilo_F1B9");
        return QString();
    }
    // These two cells are settled here and do not reach the own-account test.
    if (column == 28 || column == 29)
        return row.text(column) == QLatin1String("R") ? QStringLiteral("EsOperadorRemoto") : QString();
    // The row's style is looked for only where the side's own account asks for its variant.
    if (!(column >= 6 && column <= 9 && isOne(row, 26)) && !(column >= 10 && column <= 13 && isOne(row, 27)))
        return QString();
    const QString rowStyle = FormatoFila(row);
    // A secondary "N" row with 1 in column 4 and in column 26 shows cells 6 to 9 in Estilo_F6B9. A
    // row without a style keeps none, since "B9" alone names no style.
    return rowStyle.isEmpty() ? QString() : rowStyle + QStringLiteral("B9");
}

// ---- filters, issuer list, commands and keys -----------------------------------------------

void FrmOBRIX101000::MERCADO_Click()
{
    // On the repo terminal the list has a single entry and MER keeps its 0.
    if (!primarySecondaryTerminal())
        return;
    const QString chosen = MERCADO->currentText();
    MER->setValue(chosen == QLatin1String("Primario") ? 1 : chosen == QLatin1String("Secundario") ? 2 : 0);
    FillGrid();
}

void FrmOBRIX101000::RENTA_Click()
{
    const QString chosen = RENTA->currentText();
    REN->setValue(chosen == QLatin1String("Fija") ? 1 : chosen == QLatin1String("Variable") ? 2 : 0);
    FillGrid();
}

void FrmOBRIX101000::TITULO_Click()
{
    const QString chosen = TITULO->currentText();
    TIT->setValue(chosen == QLatin1String("Publico") ? 1 : chosen == QLatin1String("Privado") ? 2 : 0);
    FillGrid();
}

void FrmOBRIX101000::ListaEmisores()
{
    // The list object is held by a global owner while it is in use and released on both ways out,
    // so none is left behind for the next user of gListaValores.
    gListaValores = std::make_unique<clListaValores>();
    if (!gListaValores->CargarLista(valuelists::activeIssuers(), QStringLiteral("Código"), QStringLiteral("Nombre"),
                                    QStringLiteral("Lista de Valores de Emisores"))) {
        gListaValores.reset();
        showValueListNotFound();
        return;
    }
    // An empty code means nothing was chosen, and the issuer already in the field stays. The code
    // is copied into the field before the reset below destroys the object that holds it.
    if (!gListaValores->CodIte.isEmpty())
        EMISOR->setValue(gListaValores->CodIte);
    gListaValores.reset();
}

void FrmOBRIX101000::SUIComandos_ItemClick(ui::CommandItem *item)
{
    const bool repo = repoTerminal();
    // On the repo terminal gEstadoPrimario holds the state of the running session.
    const bool repoActive = repo && gEstadoPrimario == QLatin1String("A");
    const auto guaranteeExpired = [] {
        ui::messageBox(QStringLiteral("Garantía para operar vencida"), ui::Buttons::Ok);
    };
    // The order and administration windows are modal and owned by the board.
    const auto open = [this](const char *window) { openChildWindow(QString::fromLatin1(window), this); };
    // A key reaches an item that a session event has not switched yet: the rights and the
    // sessions are asked again.
    if (!commandAllowed(item->value()))
        return;
    switch (item->value()) {
    case SecondaryOrRepoBuy:
    case PrimaryOrRepoCross: {
        // One flag serves both terminals: on the repo terminal it tells buy from crossed, on the
        // other it stands for the secondary market against the primary.
        const bool buy = item->value() == SecondaryOrRepoBuy;
        const bool administrator = gAcceso == QLatin1String("C") && gModulo == QLatin1String("M");
        if (repoActive) {
            // In the repo market an expired guarantee stops the administrator as well; the
            // exception below is for primary sales alone.
            if (gOpeGar == QLatin1String("N"))
                return guaranteeExpired();
            // The repo order window learns its side from the chosen offer's block.
            startNewOrderHandOff(optioncode::kBoardNewOrder);
            OfertaSeleccionada.tipord = buy ? QStringLiteral("C") : QStringLiteral("*");
            return open(names::repoOrder);
        }
        const QString &session = buy ? gEstadoSecundario : gEstadoPrimario;
        // A repo command with no session in process ends here, and so does an order for a market
        // that is not in process, whatever the state of the other one.
        if (repo || session != QLatin1String("A") || !primarySecondaryTerminal())
            return;
        // The administrator may enter a primary sale without a guarantee in force.
        if (gOpeGar == QLatin1String("N") && (buy || !administrator))
            return guaranteeExpired();
        startNewOrderHandOff(optioncode::kBoardNewOrder);
        // With gOpeGar "N" an administrator still gets here for the primary market, but for the
        // secondary he has been stopped by the message above.
        return open(buy ? names::secondaryOrder : names::primaryOrder);
    }
    // The side is set before the window opens: the window is modal, so a value set afterwards
    // would come too late for it.
    case BuyAdministration: gLado = QStringLiteral("C"); return open(names::offerAdministration);
    case SellAdministration: gLado = QStringLiteral("V"); return open(names::offerAdministration);
    case Close: close(); return;
    default: return;
    }
}

bool FrmOBRIX101000::ManejoTeclas(int keyCode, Qt::KeyboardModifiers)
{
    // The modifiers are not passed on, so a key pressed with Shift or Ctrl is treated like the key
    // alone.
    trapped(caption(), [&] {
        listwindow::ManejoTeclas(keyCode, {SUIComandos, kFunctionKeys, [this] { m_focusGuard->moveFocus(true); },
                                           [this] { FillGrid(); }, [this] { close(); }});
    });
    return true; // the list's keys stop here, handled or not
}

// ---- window events -------------------------------------------------------------------------

bool FrmOBRIX101000::eventFilter(QObject *watched, QEvent *event)
{
    const bool list = watched == MERCADO || watched == RENTA || watched == TITULO;
    if (list && event->type() == QEvent::KeyPress) {
        // The list window's key constants are virtual key codes, so the Qt key is converted before
        // it is compared.
        const int code = ui::virtualKeyCode(static_cast<QKeyEvent *>(event)->key());
        if (code == listwindow::kEnter || code == listwindow::kEscape || code == listwindow::kF5 ||
            !ui::functionKeyName(code).isEmpty()) {
            // Returning true keeps the key from the list. Without this F4 would open the list's
            // popup, as Qt does by default, instead of running the board's command. Arrows and
            // letters are not caught and still choose an entry.
            ManejoTeclas(code, {});
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmOBRIX101000::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int barHeight = px(420);
    // The bar goes first, because the grid takes its height from the bar's new position. In a
    // window 400 pixels high, with a bar of 28 and a grid that starts at 50, the bar stands at 372
    // and the grid gets 322.
    SUIComandos->setGeometry(0, height() - barHeight, width(), barHeight);
    // The lower limit of 1 keeps the height positive when the window is too low for both.
    GEXConsulta->resize(width(), std::max(1, SUIComandos->y() - GEXConsulta->y()));
}
