/*
 * Shows the pending previous offers in a grid and lets a permitted operator enter, modify, tick
 * and delete them. Loading first frees what the user still holds and then reads the list;
 * unloading frees it again. A tick passes through two steps: the check before the edit asks the
 * database for the offer's lock state and sets m_editAllowed, and the write after it uses up that
 * flag. Clicks on the bar meet in SUIComandos_ItemClick, which clears the hand-off globals and
 * tests the right to act before any command method runs.
 */
#include "offers/FrmObrix130000.h"

#include "core/marketparameters.h"
#include "core/ordertext.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "offers/previousofferlist.h"
#include "offers/previousofferlook.h"
#include "platform/base/messagebox.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "windowbase/listwindow.h"

#include <QTreeView>

using namespace vaduru;
using ui::ColumnLayout, ui::kCentre, ui::kLeft, ui::kRight;

namespace {

// The values 1 to 5 must stay contiguous: SUIComandos_ItemClick takes buyCommand and
// deleteAllCommand as the bounds of the commands that need the right to act. Apart from
// closeCommand, a value outside these bounds is ignored there.
enum Command {
    buyCommand = 1,
    sellCommand = 2,
    modifyCommand = 3,
    deleteMarkedCommand = 4,
    deleteAllCommand = 5,
    excelCommand = 6,
    closeCommand = 9
};

// Each entry must equal an item key given in buildCommandBar, because Form_Load looks the items up
// by these keys to switch them off.
const QStringList kFunctionKeys = {QStringLiteral("F2"), QStringLiteral("F4"), QStringLiteral("F6"),
                                   QStringLiteral("F8"), QStringLiteral("F12")};

// The shown columns left to right, then the hidden ones. The mark shows unless the primary
// market's state is "C".
QList<ColumnLayout> columnLayout()
{
    // Read at each call, which is why the layout is a function and not a constant: every
    // formatting of the list takes the market state of that moment.
    const bool markShown = gEstadoPrimario != QLatin1String("C");
    return {
        {"tqx_numord", "No", 400, "", kRight},
        {"tqx_fecord", "Fecha", 900, "dd/mm/yy", kCentre},
        {"tqx_plaliq", "T +", 315, "", kCentre},
        {"tqx_valorx", "Emision", 1500, "", kLeft},
        {"tqx_valnom", "Monto", 1300, "##,###,##0.00", kRight},
        {"tqx_rendim", "Rdto.", 600, "##0.00", kRight},
        {"tqx_plaord", "Plazo", 550, "", kCentre},
        {"tqx_trakav", "Vto", 400, "", kCentre},
        {"tqx_tipord", "C/V", 400, "", kCentre},
        {"tqx_codclc", "Cte.1", 675, "", kCentre},
        {"tqx_c_dclc", "Cte.2", 675, "", kCentre},
        {"tqx_codacb", "Agte", 500, "", kCentre},
        {"tqx_tasvig", "Tasa", 900, "##0.000000", kRight},
        {"tqx_period", "Pago", 550, "##0", kCentre},
        {"tqx_f_vent", "F.Vto.", 900, "dd/mm/yy", kCentre},
        {"tqx_minneg", "Minimo", 1000, "###,##0.00", kRight},
        {"tqx_mulneg", "Multiplo", 1300, "###,##0.000000", kRight},
        {"tqx_bande2", "Marca", 650, "", kCentre, "", markShown},
        {"tqx_codmer", "Mercado", 1000, "", kLeft, "", false},
        {"tqx_codsec", "Sector", 2500, "", kLeft, "", false},
        {"tqx_codemi", "Codemi", 600, "###", kRight, "", false},
        {"tqx_fecven", "Vigencia", 1000, "dd/mm/yyyy", kCentre, "", false},
        {"tqx_codclb", "Cliente", 900, "", kLeft, "", false},
        {"tqx_ctacli", "Cuenta", 900, "", kLeft, "", false},
        {"tqx_ctacod", "Cuenta", 900, "", kLeft, "", false},
        {"tqx_ctatcu", "Cuenta", 900, "", kLeft, "", false},
        {"tqx_comccb", "C.Com", 1200, "##,##0.00", kRight, "", false},
        {"tqx_codmib", "AgenteB", 800, "", kLeft, "", false},
        {"tqx_estado", "Estado", 700, "", kCentre, "", false},
        {"tqx_codtit", "Titulo", 1100, "", kLeft, "", false},
        {"tqx_cserie", "Serie", 900, "", kLeft, "", false},
        {"tqx_modneg", "No", 400, "", kRight, "", false},
        {"tqx_rentax", "Rentax", 700, "", kCentre, "", false},
        {"tqx_tipblo", "Estado", 700, "", kCentre, "", false},
        {"tqx_codmie", "CCB", 500, "", kLeft, "", false},
        {"tqx_codcas", "Casa", 500, "", kLeft, "", false},
        {"tqx_c_dclb", "Cliente", 900, "", kLeft, "", false},
        {"tqx_c_mccb", "C.Com", 1200, "##,##0.00", kRight, "", false},
        {"tqx_c_acli", "Cuenta", 900, "", kLeft, "", false},
        {"tqx_c_acod", "Cuenta", 900, "", kLeft, "", false},
        {"tqx_c_atcu", "Cuenta", 900, "", kLeft, "", false},
        {"tqx_t_indv", "Op.Int", 900, "", kLeft, "", false},
        {"tqx_titref", "No.Op.Int", 900, "", kLeft, "", false},
        {"tqx_tiptra", "Vto.", 500, "", kCentre, "", false},
        {"tqx_ctapro", "ctapro", 900, "", kLeft, "", false},
    };
}

const QString kMark = QStringLiteral("tqx_bande2");

// The commands and the mark cell act only for an operator who may deal (access "C", module "O")
// in a house whose setting gives a scope; the right is asked again at each use.
bool mayAct()
{
    // The scope is built only when both comparisons hold, since the evaluation stops at the first
    // false one.
    return gAcceso == QLatin1String("C") && gModulo == QLatin1String("O") && prevoffer::LockScope::current().valid();
}

} // namespace

FrmObrix130000::FrmObrix130000(QWidget *owner)
    : PreviousOfferWindow(kName, kFunctionKeys, listframe::kPreviousOffers, prevoffer::Mark::Deletion, owner)
{
    setWindowTitle(QStringLiteral("KAV - Administración de Ofertas Previas"));
    buildCommandBar();
}

void FrmObrix130000::buildCommandBar()
{
    // The first argument is the key by which item() finds the entry later, and the third is the
    // value the click handler switches on.
    SUIComandos->addItem(QStringLiteral("F2"), QStringLiteral("Compras"), buyCommand,
                         QStringLiteral("Ingreso de Ofertas de Compra"));
    SUIComandos->addSeparator();
    SUIComandos->addItem(QStringLiteral("F4"), QStringLiteral("Ventas"), sellCommand,
                         QStringLiteral("Ingreso de Ofertas de Venta"));
    SUIComandos->addSeparator();
    SUIComandos->addItem(QStringLiteral("F6"), QStringLiteral("Modificar"), modifyCommand,
                         QStringLiteral("Actualización de Ofertas"));
    SUIComandos->addSeparator();
    SUIComandos->addItem(QStringLiteral("F8"), QStringLiteral("Eliminar Marcadas"), deleteMarkedCommand,
                         QStringLiteral("Eliminación de Ofertas"));
    SUIComandos->addSeparator();
    SUIComandos->addItem(QStringLiteral("F12"), QStringLiteral("Eliminar Todas"), deleteAllCommand);
    SUIComandos
        ->addItem(QStringLiteral("Excel"), QStringLiteral("Excel"), excelCommand, QStringLiteral("Exportar a Excel"))
        ->setVisible(false);
    SUIComandos->addSeparator();
    // With an empty key this item is not among kFunctionKeys, so the loop that switches the
    // commands off in state "C" leaves the way out usable.
    SUIComandos->addItem(QString(), QStringLiteral("Salir"), closeCommand, QStringLiteral("Salir"));
}

// ---- loading and closing -------------------------------------------------------------------

void FrmObrix130000::Form_Load()
{
    // Placement and styles are trapped separately, so that a failure in one does not keep the
    // other from running.
    trapped(caption(), [this] { placeUnderMainWindow(); });
    trapped(caption(), [this] {
        EstiloTitulos();
        CargarEstilos();
    });
    // Until a check before an edit has passed, MarcarOferta refuses to write.
    m_editAllowed = false;
    // The window's connection comes first, because both the release and the list query below run
    // on it.
    connection().ConecVentana();
    // In market state "C" the list can still be read and the window closed, but the five
    // function-key items are off.
    if (gEstadoPrimario == QLatin1String("C"))
        for (const QString &key : kFunctionKeys)
            SUIComandos->item(key)->setEnabled(false);
    // Freed before the list is read, so that the first list does not show the user's own leftover
    // marks and locks.
    trapped(caption(), [this] { releaseOnOpening(); });
    setWindowTitle(caption() + QStringLiteral(" - ") + gNomMercado);
    // The list is filled at once, also after a release: the refresh notification the release's
    // signal asks for may never come.
    FillGrid();
    GEXConsulta->view()->setFocus();
}

void FrmObrix130000::CargarEstilos()
{
    listwindow::colourWindow(*this);
    // These are the keys of kFunctionKeys and, in addition, the hidden Excel item.
    listwindow::colourCommandBar(*SUIComandos, {QStringLiteral("F2"), QStringLiteral("F4"), QStringLiteral("F6"),
                                                QStringLiteral("F8"), QStringLiteral("F12"), QStringLiteral("Excel")});
    listwindow::colourGrid(*GEXConsulta);
    listwindow::useListFont(*GEXConsulta);
    colourLegendAndStyles();
}

// What the user still holds from an earlier visit (a terminal that ended with the window open)
// is freed; the event row carries the caption as it stands before the market name.
void FrmObrix130000::releaseOnOpening()
{
    prevoffer::releaseAndSignal(connection().connection(), prevoffer::Window::Administration,
                                prevoffer::Moment::Opening, caption());
}

void FrmObrix130000::Form_Unload()
{
    // Trapped, so that a failing release does not stop the window from closing.
    trapped(caption(), [this] { DesmarcarAlSalir(); });
}

void FrmObrix130000::DesmarcarAlSalir()
{
    // Without an open connection nothing can be released; what stays held is freed by
    // releaseOnOpening at the user's next visit.
    if (!connection().isOpen())
        return;
    prevoffer::releaseAndSignal(connection().connection(), prevoffer::Window::Administration,
                                prevoffer::Moment::Closing, caption());
}

// ---- the list ------------------------------------------------------------------------------

void FrmObrix130000::FillGrid()
{
    listwindow::refreshGrid(
        *GEXConsulta,
        [this](db::Recordset &rows) {
            // The scope is asked anew at each refresh, so a changed setting takes effect with the
            // next fill. The statement and its values travel separately to the query.
            const prevoffer::ListQuery query = prevoffer::administrationListQuery(prevoffer::LockScope::current());
            return connection().gOpenRSVentana(rows, query.sql, query.values);
        },
        [this] { FormatoGrid(); }, caption());
}

void FrmObrix130000::FormatoGrid()
{
    // Columns count from 1 up to and including columnCount(), while the rows in ContarMarcadas
    // count from 0.
    for (int number = 1; number <= GEXConsulta->columnCount(); ++number)
        GEXConsulta->column(number).setHeaderStyle(QStringLiteral("Titulos"));
    GEXConsulta->applyColumns(columnLayout());
    // The mark is the one column opened to editing here; GEXConsulta_BeforeColEdit still decides
    // for each cell.
    GEXConsulta->column(kMark).setCheckBox(true).setEditable(true);
}

// A row another user holds shows as locked; the user's own lock leaves it as maturity or typed.
QString FrmObrix130000::FormatoFila(const ui::GridRow &row) const
{
    return prevoffer::previousOfferRowStyle(row);
}

int FrmObrix130000::ContarMarcadas() const
{
    // The column numbers are looked up by key once, before the loop, so the scan does not depend
    // on the order of the layout.
    const int mark = GEXConsulta->column(kMark).number();
    const int tipblo = GEXConsulta->column(QStringLiteral("tqx_tipblo")).number();
    const int codmib = GEXConsulta->column(QStringLiteral("tqx_codmib")).number();
    const int codmie = GEXConsulta->column(QStringLiteral("tqx_codmie")).number();
    // In a house with gParCas "S" the offer may belong to a colleague. Take operator "A1" and a
    // ticked row with tipblo "B", codmib "A1" and codmie "B2": it counts with "S", but not
    // otherwise, because codmie would then have to be "A1" as well.
    const bool house = gParCas == QLatin1String("S");
    for (int row = 0; row < GEXConsulta->rowCount(); ++row) {
        // The tick alone is not enough: the lock must be of type "B" and held by this operator, so
        // a colleague's mark in the same list does not count.
        if (prevoffer::markSet(GEXConsulta->value(row, mark)) &&
            GEXConsulta->value(row, tipblo).toString() == QLatin1String("B") &&
            GEXConsulta->value(row, codmib).toString() == gOperador &&
            (house || GEXConsulta->value(row, codmie).toString() == gOperador))
            return 1;
    }
    return 0;
}

// ---- the marking for deletion --------------------------------------------------------------

void FrmObrix130000::GEXConsulta_BeforeColEdit(int column, bool *cancel)
{
    // Flag and answer start as a refusal, so that every early return below leaves the cell
    // unchanged.
    m_editAllowed = false;
    *cancel = true;
    if (!tickableCell(column) || !mayAct())
        return;
    // Number and date together identify an offer. Both are tested here because currentKey() is
    // dereferenced further down; when both are null, the message names the number.
    const QVariant number = GEXConsulta->value(QStringLiteral("tqx_numord"));
    if (number.isNull() || GEXConsulta->value(QStringLiteral("tqx_fecord")).isNull()) {
        ui::messageBox(QStringLiteral("A la oferta le falta ") +
                           (number.isNull() ? QStringLiteral("el número") : QStringLiteral("la fecha")) +
                           QStringLiteral(" de la orden ...Verifique"),
                       ui::Buttons::Ok);
        return;
    }
    // The lock state comes from the database and not from the row shown, since another terminal
    // may have marked or locked the offer after the list was loaded.
    const std::optional<prevoffer::LockState> state =
        prevoffer::EstadoBloqueo(connection().connection(), *currentKey());
    if (!state) {
        ui::messageBox(QString::fromLatin1(prevoffer::kOfferGone), ui::Buttons::Ok);
        return;
    }
    // A free offer passes, and so does one this operator already holds under "B", so that he can
    // take his own tick off again.
    if (!state->freeOrHeldAs(gOperador, "B")) {
        ui::messageBox(prevoffer::lockRefusalText(*state), ui::Buttons::Ok);
        return;
    }
    // Flag and answer change together: the grid may now edit the cell, and MarcarOferta may store
    // the result.
    m_editAllowed = true;
    *cancel = false;
}

// The write of a deletion mark; the row's lock cells follow the table, so that the deletion of
// the marked finds it at once.
void FrmObrix130000::MarcarOferta(int column)
{
    // An edit of another column, a list without a current row, or a write without a passed check
    // ends here.
    if (column != GEXConsulta->column(kMark).number() || GEXConsulta->eof() || !m_editAllowed)
        return;
    // One check allows one write; the next tick has to pass GEXConsulta_BeforeColEdit again.
    m_editAllowed = false;
    const std::optional<prevoffer::OfferKey> key = currentKey();
    // The right is tested again because the session may have changed between the check and the
    // write.
    if (!key || !mayAct())
        return;
    // The edit is over at this point, so the cell holds the new state: a set tick writes the mark,
    // a cleared one takes it away.
    writeMark(prevoffer::markSet(GEXConsulta->value(kMark)), *key);
}

// ---- commands ------------------------------------------------------------------------------

void FrmObrix130000::SUIComandos_ItemClick(ui::CommandItem *item)
{
    // Emptied on every click, even one that is then refused, so that no later reader takes an
    // earlier command's option or side for the present one.
    CodigoOpcion.clear();
    OfertaSeleccionada.tipord.clear();
    const int command = item->value();
    // Closing is handled before the right is tested, so that every user can leave the window in
    // any market state.
    if (command == closeCommand) {
        close();
        return;
    }
    // A finished session takes the commands away even when its notification never switched the
    // items off.
    if (command < buyCommand || command > deleteAllCommand || !mayAct() || gEstadoPrimario == QLatin1String("C"))
        return;
    // A new offer needs no row and is handled before the row test, so it also works on an empty
    // list. "C" is the buying side, "V" the selling side.
    switch (command) {
    case buyCommand: newPreviousOffer(QStringLiteral("C")); return;
    case sellCommand: newPreviousOffer(QStringLiteral("V")); return;
    default: break;
    }
    // The remaining three commands stop without a current row, the deletion of all included, so on
    // an empty list they do nothing.
    if (!hasCurrentRow())
        return;
    switch (command) {
    case modifyCommand: modifyOffer(); return;
    case deleteMarkedCommand: EliminarMarcadas(); return;
    case deleteAllCommand: EliminarOfertasPrevias(); return;
    default: return;
    }
}
