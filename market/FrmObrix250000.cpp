/*
 * Lists closed operations, filtered by house scope and market, with grouping, totals and export to
 * a spreadsheet. The option buttons set FiltroCasa and FiltroMercado and then call ActualizarGrid,
 * as do the reload command and the reload key. ActualizarGrid runs FillGrid, which queries and
 * binds the rows, and then puts back the groups remembered in GruposGuardados. FormatoFila and
 * cellStyle compare the houses on each side of a row with gCasa to colour operations won and lost.
 * Both read fields by column number, so the Column enum and closedLayout must stay in step.
 */
#include "market/FrmObrix250000.h"

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "market/listqueries.h"
#include "platform/base/messagebox.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "windowbase/listwindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

using namespace vaduru;
namespace {

using ui::ColumnLayout, ui::kCentre, ui::kLeft, ui::kRight;
using ui::px;

// Used for the frames inside the panel and again in resizeEvent for the panel itself, so one
// change moves both.
constexpr int kPanelHeight = 900; // twips

// Command values of the bar's items.
enum Command { Reload = 1, Leave = 5, Excel = 6 };

// Columns of the query the marks and styles address.
enum Column {
    // Numbers count from 1 along closedLayout, hidden entries included: tqx_valnox is the ninth
    // entry, hence kShares = 9, and tqx_ganper the 23rd, hence kWonLost = 23. Inserting or moving
    // a column there means renumbering here, or styles and totals read the wrong field.
    kNumber = 1,
    kShares = 9,
    kNominal = 10,
    kBuyClient = 13,
    kSellClient = 14,
    kBuyUser = 15,
    kSellUser = 16,
    kBuyHouse = 17,
    kSellHouse = 18,
    kBuySubHouse = 19,
    kSellSubHouse = 20,
    kWonLost = 23,
    kBuyOperatorType = 24,
    kSellOperatorType = 25,
};

QList<ColumnLayout> closedLayout()
{
    // The CC and CV columns show only when gModulo is M, and G/P only when it is O. In other
    // modules they are still laid out but hidden, so the column numbers stay the same and won and
    // cellStyle can go on reading the houses.
    const bool monitor = gModulo == QLatin1String("M");
    return {
        {"tqx_numopc", "No", 405, "", kRight},
        {"tqx_merkav", "M", 330, "", kCentre},
        {"tqx_modkav", "Mo", 435, "", kCentre},
        {"tqx_plaope", "T +", 525, "", kCentre},
        {"tqx_diaope", "Plazo", 660, "", kCentre},
        {"tqx_codmer", "M", 300, "", kCentre, "", false},
        {"tqx_codtit", "Titulo", 1395, "", kLeft},
        {"tqx_cserie", "Serie", 615, "", kLeft},
        {"tqx_valnox", "#Acc", 1185, "###,###,###", kRight},
        {"tqx_valnoy", "Nominal", 1455, "###,###,###,##0.00", kRight},
        {"tqx_renbto", "R.Bto", 690, "##0.00", kRight},
        {"tqx_precio", "Precio", 1500, "###,##0.000000", kRight},
        {"tqx_codtcc", "Cte.Com", 870, "", kCentre},
        {"tqx_codtcv", "Cte.Vta", 870, "", kCentre},
        {"tqx_codmic", "AC", 630, "", kCentre},
        {"tqx_codmiv", "AV", 630, "", kCentre},
        {"tqx_codccc", "CC", 435, "", kCentre, "", monitor},
        {"tqx_codccv", "CV", 435, "", kCentre, "", monitor},
        {"tqx_subccc", "C.Compra", 1000, "", kLeft, "", false},
        {"tqx_subccv", "C.Vende", 1000, "", kLeft, "", false},
        {"tqx_subacc", "tqx_submic", 1000, "", kLeft, "", false},
        {"tqx_subacv", "tqx_submiv", 1000, "", kLeft, "", false},
        {"tqx_ganper", "G/P", 435, "", kCentre, "", gModulo == QLatin1String("O")},
        {"tqx_tipopc", "tqx_tipopc", 800, "", kCentre, "", false},
        {"tqx_tipopv", "tqx_tipopv", 800, "", kCentre, "", false},
    };
}

// Turns a column caption into the text before a group's value: Titulo becomes "TITULO: ". Both
// ActualizarGrid and GEXConsulta_GroupChange use it, so restored groups read like new ones.
QString groupPrefix(const QString &caption)
{
    return caption.toUpper() + QStringLiteral(": ");
}

// The own house took the operation from another house on one side: it is the side's house, and
// another house entered the side.
bool won(const ui::GridRow &row)
{
    // With own house 07, a buy side with house 07 and sub-house 12 counts as won; 07 in both
    // fields does not, since no other house is involved. One side is enough to make the whole row
    // won.
    const QString &h = gCasa;
    return (row.text(kBuyHouse) == h && row.text(kBuySubHouse) != h) ||
           (row.text(kSellHouse) == h && row.text(kSellSubHouse) != h);
}

} // namespace

FrmObrix250000::FrmObrix250000(QWidget *parent)
    : MarketListWindow({kName, kCaption, kWidth, kMinimumHeight, listwindow::operationRowKeys()}, parent)
{
    // Binding new rows drops the grid's groups, so keeping them across a reload is left to
    // ActualizarGrid.
    GEXConsulta->setSortOnHeaderClick(false);
    GEXConsulta->setGroupsOnBind(ui::Grid::GroupsOnBind::Drop);
    GEXConsulta->setGroupByBoxVisible(true);
    GEXConsulta->setGroupByBoxPrompt(QString::fromUtf8("Coloque filtros aqui (máximo 4)"));
    connect(GEXConsulta, &ui::Grid::groupsChanged, this, [this] {
        // While ActualizarGrid puts groups back, this signal is ignored; ActualizarGrid calls the
        // handler itself once the groups are set.
        if (!m_restoringGroups)
            trapped(caption(), [this] { GEXConsulta_GroupChange(); });
    });
    // A fifth group is more than the grouping memory keeps: it forgets them all.
    connect(GEXConsulta, &ui::Grid::groupLimitReached, this, [this] { GruposGuardados.fill(0); });

    buildBottomPanel();
    buildCommandBar();
}

void FrmObrix250000::buildBottomPanel()
{
    Picture3 = new QFrame(this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    const auto frame = [this](const char *name, int left, int width) {
        auto *box = new QGroupBox(Picture3);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(px(left), 0, px(width), px(kPanelHeight - 60));
        return box;
    };
    // Qt makes radio buttons exclusive among those with the same parent. The scope buttons belong
    // to Frame2 and the market buttons to Picture1, so a choice in one set leaves the other alone.
    const auto option = [](QWidget *parent, const char *name, const char *text, int left, int top) {
        auto *button = new QRadioButton(QString::fromUtf8(text), parent);
        button->setObjectName(QString::fromLatin1(name));
        button->move(px(left), px(top));
        return button;
    };
    Frame2 = frame("Frame2", 60, 1300);
    OptGeneral = option(Frame2, "OptGeneral", "Todas", 100, 150);
    OptPropias = option(Frame2, "OptPropias", "Propias", 100, 480);
    OptGeneral->setChecked(true);

    Frame1 = frame("Frame1", 1440, 4200);
    const char *const legends[] = {"Ingresadas", "Ganadas", "Perdidas"};
    // Maps each legend's index to its place from the left. Ingresadas, index 0, takes place 1 and
    // starts at 120 + 1350 = 1470 twips; Ganadas starts at 120 and Perdidas at 2820. The index
    // order itself must stay, because CargarEstilos colours the legends by index.
    const int places[] = {1, 0, 2}; // left to right: Ganadas, Ingresadas, Perdidas
    for (int index = 0; index < 3; ++index) {
        const int left = 120 + places[index] * 1350;
        Picture2[index] = new QFrame(Frame1);
        Picture2[index]->setObjectName(QStringLiteral("Picture2_%1").arg(index));
        Picture2[index]->setGeometry(px(left), px(330), px(255), px(255));
        Label1[index] = new QLabel(QString::fromLatin1(legends[index]), Frame1);
        Label1[index]->setObjectName(QStringLiteral("Label1_%1").arg(index));
        Label1[index]->setGeometry(px(left + 330), px(330), px(1000), px(255));
    }

    Frame3 = frame("Frame3", 5720, 5400);
    Picture1 = new QFrame(Frame3);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(px(60), px(150), px(5280), px(600));
    OptTodos = option(Picture1, "OptTodos", "Todos", 60, 150);
    OptReportos = option(Picture1, "OptReportos", "Reportos", 1300, 150);
    OptPrimario = option(Picture1, "OptPrimario", "Primario", 2600, 150);
    OptSecundario = option(Picture1, "OptSecundario", "Secundario", 3900, 150);
    OptTodos->setChecked(true);

    const auto onClick = [this](QRadioButton *button, auto apply) {
        // The signal is clicked and not toggled: setChecked does not emit clicked, so preselecting
        // a button in code starts no query. The filter is set before ActualizarGrid because the
        // query reads it during the reload.
        connect(button, &QRadioButton::clicked, this, [this, apply] {
            apply();
            ActualizarGrid();
        });
    };
    // These values go straight into closedOperationsQuery. Form_Load sets the same codes, 2 and t,
    // to match the buttons checked at construction, so a change of code has to be made in both
    // places.
    onClick(OptPropias, [this] { FiltroCasa = 1; });
    onClick(OptGeneral, [this] { FiltroCasa = 2; });
    onClick(OptTodos, [this] { FiltroMercado = QStringLiteral("t"); });
    onClick(OptReportos, [this] { FiltroMercado = QStringLiteral("r"); });
    onClick(OptPrimario, [this] { FiltroMercado = QStringLiteral("p"); });
    onClick(OptSecundario, [this] { FiltroMercado = QStringLiteral("s"); });
}

void FrmObrix250000::buildCommandBar()
{
    // The bar must be there before items are added; each item carries a Command value that
    // SUIComandos_ItemClick switches on.
    addCommandBar();
    SUIComandos->addItem(QStringLiteral("Excel"), QStringLiteral("Excel"), Excel);
    SUIComandos->addSeparator();
    SUIComandos->addItem(QStringLiteral("Consultar"), QStringLiteral("Consultar"), Reload);
    SUIComandos->addSeparator();
    SUIComandos->addItem(QStringLiteral("Salir"), QStringLiteral("Salir"), Leave, QStringLiteral("Salir"));
}

// ---- loading -------------------------------------------------------------------------------

void FrmObrix250000::Form_Load()
{
    trapped(caption(), [this] { CargarEstilos(); });
    trapped(caption(), [this] {
        FiltroMercado = QStringLiteral("t");
        // Users who may choose start with all houses, matching the checked OptGeneral. The others
        // are held to FiltroCasa = 1, and the scope buttons and the won and lost legend are
        // hidden, so nothing on screen can widen the scope. The market buttons in Frame3 stay
        // available to both.
        if (mayChooseHouseScope(gModulo, gAcceso)) {
            FiltroCasa = 2;
        } else {
            FiltroCasa = 1;
            for (QWidget *widget : {static_cast<QWidget *>(OptGeneral), static_cast<QWidget *>(OptPropias)})
                widget->hide();
            for (int index = 0; index < 3; ++index) {
                Label1[index]->hide();
                Picture2[index]->hide();
            }
            Frame1->hide();
            Frame2->hide();
        }
        // Both filters have to be set by now, since FillGrid passes them to the query.
        FillGrid();
        setWindowTitle(gNomMercado + QStringLiteral(" - ") + QString::fromUtf8(kCaption));
    });
}

void FrmObrix250000::CargarEstilos()
{
    listwindow::colourWindow(*this);
    const QColor b1 = listwindow::colourOf(gColorB1);
    for (QWidget *widget :
         std::initializer_list<QWidget *>{Picture3, Picture1, Frame1, Frame2, Frame3, OptTodos, OptReportos,
                                          OptPrimario, OptSecundario, OptGeneral, OptPropias})
        listwindow::paintBackground(*widget, b1);
    // Listed in the order of the legend indexes: FC for Ingresadas, FG for Ganadas, FP for
    // Perdidas. The suffixes are those of the styles used in the grid, which is how the legend
    // explains the row colours.
    const QString *legendColours[] = {&gColorFC, &gColorFG, &gColorFP};
    for (int index = 0; index < 3; ++index) {
        const QColor colour = listwindow::colourOf(*legendColours[index]);
        QPalette palette = Label1[index]->palette();
        palette.setColor(QPalette::WindowText, colour);
        Label1[index]->setPalette(palette);
        listwindow::paintBackground(*Picture2[index], colour);
    }
    listwindow::colourCommandBar(*SUIComandos, {});
    listwindow::colourGrid(*GEXConsulta);
    listwindow::useListFont(*GEXConsulta);
    // These are the four names FormatoFila and cellStyle return; a new mark needs its name added
    // here as well.
    listwindow::defineStyles(*GEXConsulta, {QStringLiteral("Estilo_FC"), QStringLiteral("Estilo_FG"),
                                            QStringLiteral("Estilo_FP"), QStringLiteral("EsOperadorRemoto")});
}

// ---- the list ------------------------------------------------------------------------------

// Each reload opens the window's connection and closes it again; the grid keeps the rows.
void FrmObrix250000::FillGrid()
{
    // Called alone, this reload does not bring the user's groups back; callers that want them kept
    // go through ActualizarGrid.
    trapped(caption(), [this] { connection().ConecVentana(); });
    listwindow::refreshGrid(
        *GEXConsulta,
        [this](db::Recordset &rows) {
            const BoardQuery query = closedOperationsQuery({gModulo, gAcceso, gCasa, FiltroCasa, FiltroMercado});
            return connection().gOpenRSVentana(rows, query.sql, query.values);
        },
        [this] { FormatoGrid(); }, caption());
    // Closing waits until refreshGrid has returned, because the query callback reads through this
    // connection.
    connection().Form_Unload();
}

void FrmObrix250000::FormatoGrid()
{
    GEXConsulta->applyColumns(closedLayout());
}

void FrmObrix250000::ActualizarGrid()
{
    // The memory is read after FillGrid, so it has to outlive the rebind. Zeros mark unused places
    // and are skipped, as is a number beyond the current column count. With 7 and 8 remembered,
    // the list comes back grouped by Titulo and then Serie.
    trapped(caption(), [this] {
        FillGrid();
        QList<ui::GridGroup> groups;
        for (const qint16 column : GruposGuardados)
            if (column > 0 && column <= GEXConsulta->columnCount())
                groups << ui::GridGroup{GEXConsulta->column(column).key(),
                                        groupPrefix(GEXConsulta->column(column).caption())};
        if (!groups.isEmpty()) {
            // The flag keeps the groupsChanged handler from running in the middle of setGroups,
            // when it would clear and rewrite the memory.
            m_restoringGroups = true;
            GEXConsulta->setGroups(groups);
            m_restoringGroups = false;
        }
        // Needed even after a successful restore: FillGrid has applied the layout again, so the
        // grouped columns must be hidden and the totals set once more. With no groups it just
        // leaves the memory empty.
        GEXConsulta_GroupChange();
    });
}

// The grouping memory follows the grid's groups, up to four; each grouped column leaves the
// rows, and every group counts its operations and sums its shares and nominal amounts.
void FrmObrix250000::GEXConsulta_GroupChange()
{
    // Clearing comes first so that both early exits, no groups or more than the memory holds,
    // leave only zeros. Zero can stand for no group because column numbers start at 1.
    GruposGuardados.fill(0);
    const QStringList fields = GEXConsulta->groupFields();
    if (fields.isEmpty() || fields.size() > int(GruposGuardados.size()))
        return;
    // Every column gets its prefix, not just the grouped ones, so the loop runs from 1 up to and
    // including columnCount().
    for (int number = 1; number <= GEXConsulta->columnCount(); ++number)
        GEXConsulta->column(number).setGroupCaptionPrefix(groupPrefix(GEXConsulta->column(number).caption()));
    GEXConsulta->setTotal(GEXConsulta->column(kNumber).key(), ui::TotalKind::Count, QStringLiteral("###,###"));
    GEXConsulta->setTotal(GEXConsulta->column(kShares).key(), ui::TotalKind::Sum, QStringLiteral("##,###,###,###"));
    GEXConsulta->setTotal(GEXConsulta->column(kNominal).key(), ui::TotalKind::Sum, QStringLiteral("##,###,###,##0.00"));
    for (int group = 0; group < fields.size(); ++group) {
        ui::GridColumn column = GEXConsulta->column(fields[group]);
        // Groups are stored in order, outermost first, by column number: grouping by Titulo and
        // then Serie stores 7, 8, 0, 0. ActualizarGrid depends on that order to rebuild the same
        // nesting.
        GruposGuardados[group] = qint16(column.number());
        column.setVisible(false);
    }
}

QString FrmObrix250000::FormatoFila(const ui::GridRow &row) const
{
    // A lost operation also gets Estilo_FC for the row; cellStyle then marks only the cells of the
    // lost side.
    return won(row) ? QStringLiteral("Estilo_FG") : QStringLiteral("Estilo_FC");
}

// A lost side's client, user and won/lost cells; the users of remote operators.
QString FrmObrix250000::cellStyle(const ui::GridRow &row, int column) const
{
    // The remote operator test comes before the won and lost tests, so a remote user's cell keeps
    // this mark whatever the outcome of the operation.
    if (column == kBuyUser && row.text(kBuyOperatorType) == QLatin1String("R"))
        return QStringLiteral("EsOperadorRemoto");
    if (column == kSellUser && row.text(kSellOperatorType) == QLatin1String("R"))
        return QStringLiteral("EsOperadorRemoto");
    // A won row gets no loss marks, even if its other side was lost; the row style from
    // FormatoFila stands.
    if (won(row))
        return QString();
    const QString &h = gCasa;
    // The reverse of won: the own house entered the side, but another house ended up with it. With
    // own house 07, sub-house 07 and house 12 on the buy side, columns 13, 15 and 23 get Estilo_FP
    // and the rest keep the row style.
    if (row.text(kBuySubHouse) == h && row.text(kBuyHouse) != h)
        return column == kBuyClient || column == kBuyUser || column == kWonLost ? QStringLiteral("Estilo_FP")
                                                                                : QString();
    if (row.text(kSellSubHouse) == h && row.text(kSellHouse) != h)
        return column == kSellClient || column == kSellUser || column == kWonLost ? QStringLiteral("Estilo_FP")
                                                                                  : QString();
    return QString();
}

// ---- commands and keys ---------------------------------------------------------------------

void FrmObrix250000::SUIComandos_ItemClick(ui::CommandItem *item)
{
    switch (item->value()) {
    // Goes through ActualizarGrid so that the groups survive the reload.
    case Reload: ActualizarGrid(); return;
    case Leave: close(); return;
    case Excel:
        // Export needs at least one row and an operation number that is neither invalid nor null;
        // otherwise the command does nothing and shows no message.
        if (GEXConsulta->rowCount() > 0 && GEXConsulta->value(kNumber).isValid() &&
            !GEXConsulta->value(kNumber).isNull())
            ExportarHojaCalculo();
        return;
    default: return;
    }
}

// A file that cannot be written cancels the download in the user's words, unlogged; any other
// failure reaches the error routine.
void FrmObrix250000::ExportarHojaCalculo()
{
    try {
        listwindow::exportGrid(*GEXConsulta, QString::fromLatin1(kSheetName),
                               spreadsheet::ColumnPlacement::PackedVisible, caption());
    } catch (const spreadsheet::ExportFailure &failure) {
        // The bare throw passes on the same exception object, so the failure number is still there
        // for whoever handles it. Exceptions of other types are not caught here at all.
        if (failure.number() != spreadsheet::kCannotWriteFile)
            throw;
        ui::messageBox(QStringLiteral("Descarga cancelada"), ui::Buttons::Ok);
    }
}

bool FrmObrix250000::ManejoTeclas(int keyCode, Qt::KeyboardModifiers)
{
    // The first action is left empty; the second reloads with the groups kept and the third closes
    // the window.
    return listwindow::handleListKey(keyCode, {{}, [this] { ActualizarGrid(); }, [this] { close(); }}, caption());
}

void FrmObrix250000::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int panelHeight = px(kPanelHeight);
    const int barHeight = px(420);
    // The layout is stacked upwards from the foot: the bar, then the panel on top of it, then the
    // grid in what is left. Each step reads the y() just set by the one before, so the order
    // matters.
    SUIComandos->setGeometry(0, height() - barHeight, width(), barHeight);
    Picture3->setGeometry(0, SUIComandos->y() - panelHeight, width(), panelHeight);
    // The grid ends 420 + 900 + 45 = 1365 twips above the foot of the window; in a shorter window
    // the lower bound of 1 keeps its height positive.
    GEXConsulta->setGeometry(0, 0, width(), std::max(1, Picture3->y() - px(45)));
}
