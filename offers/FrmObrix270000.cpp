/*
 * Lists the agreed-price offers and offers commands on them according to the current session. The
 * rules sit in the agreedprice functions: they decide which items are enabled, whether the window
 * is read-only, which query fills the list and which style a row gets, while the class applies the
 * answers to its widgets. The constructor builds the bar with its commands switched off, and
 * Form_Load then styles the window, applies the opening rules, connects and fills the list. A
 * later session change goes through applySessionState, which sets the items again.
 */
#include "offers/FrmObrix270000.h"

#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "offers/agreedpricerules.h"
#include "offers/offercommands.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "windowbase/listwindow.h"

#include <QFont>
#include <QLabel>
#include <QTreeView>

using namespace vaduru;
using ui::ColumnLayout, ui::kCentre, ui::kLeft, ui::kRight;

namespace {

// Used for the base window and the colouring of the bar; the items themselves take their keys from
// agreedprice::itemKey.
const QStringList kFunctionKeys = {QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4"),
                                   QStringLiteral("F6"), QStringLiteral("F8"), QStringLiteral("F11")};
// These must match the spacer keys in buildCommandBar, because applyOpening looks each one up to
// hide it.
const char *const kSpacers[] = {"Espacio1", "Espacio2", "Espacio4"};

// The shown columns left to right, then the hidden ones.
const QList<ColumnLayout> kColumns = {
    {"tqx_numord", "No", 345, "", kCentre},
    {"tqx_merkav", "M", 240, "", kCentre},
    {"tqx_plaord", "T +", 420, "", kCentre},
    {"tqx_valorx", "Emision", 1455, "", kLeft},
    {"tqx_valnox", "#Acc", 990, "###,###,###", kRight},
    {"tqx_valnoy", "Monto", 1515, "##,###,##0.00", kRight},
    {"tqx_precio", "Precio", 1260, "###,##0.000000", kRight},
    {"tqx_codacb", "AV", 360, "", kCentre},
    {"tqx_codccp", "CC", 345, "", kCentre},
    {"tqx_codccm", "CV", 345, "", kCentre},
    {"tqx_tasvig", "Tasa", 855, "##0.000000", kRight},
    {"tqx_period", "Pago", 510, "##0", kCentre},
    {"tqx_f_vent", "F.Vto.", 720, "dd/mm/yy", kCentre},
    {"tqx_minneg", "Minimo", 900, "###,##0.00", kRight},
    {"tqx_mulneg", "Multiplo", 1250, "###,##0.000000", kRight},
    {"tqx_t_indv", "Op.Int", 900, "", kLeft, "", false},
    {"tqx_codmer", "M", 300, "", kCentre, "", false},
    {"tqx_estado", "Estado", 500, "", kCentre, "", false},
    {"tqx_op_esp", "Op.Esp", 500, "", kCentre, "", false},
    {"tqx_codclc", "Cliente", 500, "", kCentre, "", false},
    {"tqx_codclb", "Sector", 500, "", kCentre, "", false},
    {"tqx_ctacli", "Cta.Cte", 500, "", kCentre, "", false},
    {"tqx_ctacod", "Cta.Código", 500, "", kCentre, "", false},
    {"tqx_ctatcu", "Cta.Tipo", 500, "", kCentre, "", false},
    {"tqx_comccb", "Comisión", 500, "", kCentre, "", false},
    {"tqx_fecven", "F.Vence", 500, "", kCentre, "", false},
    {"tqx_op_int", "Op.Int", 500, "", kCentre, "", false},
    {"tqx_fecord", "F.Orden", 500, "", kCentre, "", false},
    {"tqx_valnop", "Monto", 1000, "##,###,##0.00", kRight, "", false},
    {"tqx_numref", "Numref", 500, "", kCentre, "", false},
    {"tqx_titref", "No.Op.Int", 900, "", kLeft, "", false},
    {"tqx_codmie", "Agte", 400, "", kCentre, "", false},
    {"tqx_no_mul", "no_mul", 1300, "", kLeft, "", false},
    {"tqx_ctapro", "ctapro", 900, "", kLeft, "", false},
};

} // namespace

FrmObrix270000::FrmObrix270000(QWidget *owner)
    : CommandBarListWindow(kName, kFunctionKeys, true, owner)
{
    setWindowTitle(QStringLiteral("KAV - Administración de Precios Convenidos"));
    buildCommandBar();
    buildLegend();
    GEXConsulta->setNavigatorVisible(true); // "Registro: n de m"
    // The cell numbers of the click are ignored, so the handler has to work from the grid's
    // current row. It is trapped like the loading steps.
    connect(GEXConsulta, &ui::Grid::doubleClicked, this,
            [this](int, int) { trapped(caption(), [this] { GEXConsulta_DblClick(); }); });
    resizeToOpeningSize();
}

ListFrameSizes FrmObrix270000::frameSizes() const
{
    // buildLegend takes the width of its strip from the same constant, so window and legend change
    // together.
    return listframe::kAgreedPrice;
}

void FrmObrix270000::buildCommandBar()
{
    using namespace agreedprice;
    // The keys are stored in lower case; the frame finds them without regard to case.
    const auto add = [this](Command command, const QString &caption) {
        // Every command starts disabled. applyOpening relies on this, as it only switches items on
        // and never off.
        SUIComandos->addItem(itemKey(command).toLower(), caption, command)->setEnabled(false);
    };
    add(NewSale, QStringLiteral("Ventas"));
    add(Modify, QStringLiteral("Modificación"));
    SUIComandos->addSpacer(QStringLiteral("Espacio1"));
    add(DeleteOne, QStringLiteral("Eliminar"));
    add(DeleteAll, QStringLiteral("Eliminar Todas"));
    SUIComandos->addSpacer(QStringLiteral("Espacio2"));
    add(Confirm, QStringLiteral("Confirmar"));
    add(Reject, QStringLiteral("Rechazar"));
    SUIComandos->addSpacer(QStringLiteral("Espacio4"));
    // Hidden at first; applyOpening shows it in the read-only variant, where the three spacers
    // disappear.
    SUIComandos->addSeparator(QStringLiteral("Separador"))->setVisible(false);
    // Not made through add, so it starts enabled, and its empty key keeps it apart from the items
    // looked up by command.
    SUIComandos->addItem(QString(), QStringLiteral("Salir"), Close);
    SUIComandos->addSeparator();
}

// The legend of the rejected rows: a colour square and its text on the strip under the bar.
void FrmObrix270000::buildLegend()
{
    Picture4->resize(ui::px(listframe::kAgreedPrice.width), ui::px(300));
    // Picture4 is the parent of the square and of the text, so Qt deletes them with it and their
    // positions are relative to the strip.
    Picture3 = new QWidget(Picture4);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setGeometry(ui::px(120), ui::px(75), ui::px(180), ui::px(150));
    Label2 = new QLabel(QStringLiteral("Rechazada por comprador"), Picture4);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(QFont(QStringLiteral("Tahoma")));
    Label2->move(ui::px(360), ui::px(30));
    // Must follow the choice of font, since the label's size is worked out from its text in that
    // font.
    Label2->adjustSize();
    // Brings the strip in front of its sibling widgets, so that they do not cover the legend.
    Picture4->raise();
}

// ---- loading -------------------------------------------------------------------------------

void FrmObrix270000::Form_Load()
{
    // Styles and placement are trapped one by one, so that a failure in either still leaves a
    // window that loads its list.
    trapped(caption(), [this] { CargarEstilos(); });
    trapped(caption(), [this] { placeUnderMainWindow(); });
    // Runs before the list is filled, so that the window already has its variant and its items
    // when the rows appear.
    applyOpening();
    // The query in selectAgreedPrices runs on this connection, so it must be made before FillGrid.
    connection().ConecVentana();
    FillGrid();
    // The market name is added after applyOpening, because the read-only variant replaces the
    // whole title there and would drop a name added earlier.
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + gNomMercado);
    // The list has the focus, so that the arrow keys choose the offer the commands act on.
    GEXConsulta->view()->setFocus();
}

void FrmObrix270000::CargarEstilos()
{
    listwindow::colourWindow(*this);
    listwindow::colourCommandBar(*SUIComandos, kFunctionKeys);
    listwindow::colourGrid(*GEXConsulta);
    listwindow::useListFont(*GEXConsulta);
    // The palette is copied, changed in one role and set back, which leaves the label's other
    // colours as they were.
    QPalette text = Label2->palette();
    text.setColor(QPalette::WindowText, listwindow::colourOf(gColorF5));
    Label2->setPalette(text);
    listwindow::paintBackground(*Label2, listwindow::colourOf(gColorB1));
    listwindow::paintBackground(*Picture4, listwindow::colourOf(gColorR2));
    // The square has the same gColorF5 as the text of the legend; a change to one needs the other
    // to follow.
    listwindow::paintBackground(*Picture3, listwindow::colourOf(gColorF5));
    listwindow::defineStyles(*GEXConsulta, {QStringLiteral("Estilo_F1"), QStringLiteral("Estilo_F1B9"),
                                            QStringLiteral("Estilo_F2"), QStringLiteral("Estilo_F2B9"),
                                            QStringLiteral("Estilo_F5"), QStringLiteral("Estilo_F5B9")});
}

QString FrmObrix270000::helpTopic() const
{
    // The answer depends on m_consultation, so the read-only topic applies from applyOpening
    // onwards.
    return m_consultation ? QStringLiteral("FrmObrix270000Consulta") : CommandBarListWindow::helpTopic();
}

// The items by market, access, module and session; the read-only variant keeps "Salir" only.
void FrmObrix270000::applyOpening()
{
    const agreedprice::Opening opening = agreedprice::opening(offeradmin::AdminSession::current());
    m_consultation = opening.readOnly;
    // The read-only variant hides the commands instead of leaving them grey, and returns before
    // any of them is enabled.
    if (opening.readOnly) {
        for (agreedprice::Command command : agreedprice::kItems)
            SUIComandos->item(agreedprice::itemKey(command))->setVisible(false);
        for (const char *spacer : kSpacers)
            SUIComandos->item(QString::fromLatin1(spacer))->setVisible(false);
        SUIComandos->item(QStringLiteral("Separador"))->setVisible(true);
        // Replaces the title set in the constructor; the other variant keeps that one.
        setWindowTitle(opening.caption);
        return;
    }
    // Only the permitted items are touched; the rest keep the disabled state from buildCommandBar.
    for (agreedprice::Command command : opening.enabled)
        SUIComandos->item(agreedprice::itemKey(command))->setEnabled(true);
}

void FrmObrix270000::applySessionState()
{
    // Only the enabled state follows the new session. Visibility, title and m_consultation stay as
    // the opening set them, so items hidden in the read-only variant remain hidden.
    const offeradmin::AdminSession session = offeradmin::AdminSession::current();
    const QList<agreedprice::Command> enabled = agreedprice::opening(session).enabled;
    // Sets each item both ways, unlike applyOpening, because an item may be on from the earlier
    // session. If the new list held just Confirm, that item would go on and all others off.
    for (agreedprice::Command command : agreedprice::kItems)
        SUIComandos->item(agreedprice::itemKey(command))->setEnabled(enabled.contains(command));
}

// ---- the list ------------------------------------------------------------------------------

bool FrmObrix270000::selectAgreedPrices(db::Recordset &rows)
{
    // Built from the session at each fill, so a reload after a session change uses the new
    // session's query.
    const agreedprice::ListQuery query = agreedprice::agreedListQuery(offeradmin::AdminSession::current());
    return connection().gOpenRSVentana(rows, query.sql, query.values);
}

void FrmObrix270000::FillGrid()
{
    // The refresh gets the query and the formatting as callbacks, so it decides when each of them
    // runs.
    listwindow::refreshGrid(
        *GEXConsulta, [this](db::Recordset &rows) { return selectAgreedPrices(rows); }, [this] { FormatoGrid(); },
        caption());
}

void FrmObrix270000::FormatoGrid()
{
    // Hidden columns are part of the layout too, so their values stay readable in the grid by key.
    GEXConsulta->applyColumns(kColumns);
}

QString FrmObrix270000::FormatoFila(const ui::GridRow &row) const
{
    // The cells are taken by number and not by key, so the order of the columns must stay in step
    // with these three numbers; a column inserted before one of them would change what the style
    // is judged by.
    return agreedprice::rowStyle(row.value(11), row.value(12), row.value(34));
}
