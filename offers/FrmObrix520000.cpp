/*
 * Sets up the previous-offer transfer window, loads and formats its list, and passes its commands
 * to their methods. Form_Load settles the mode from the module, the primary market's state and the
 * access right before it fills the list, because the command items and the opening release depend
 * on it. The release on opening and the one on closing go through the same call and differ in the
 * moment they pass. Query, row style and check of a tick come from the prevoffer functions, to
 * which this window supplies the session's values and the cells of the current row.
 */
#include "offers/FrmObrix520000.h"

#include "core/trap.h"
#include "core/vaduru.h"
#include "offers/previousofferlist.h"
#include "offers/previousofferlook.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "windowbase/listwindow.h"

#include <QTreeView>

using namespace vaduru;
using ui::ColumnLayout, ui::kCentre, ui::kLeft, ui::kRight;

namespace {

// The dispatcher accepts the range from transferCommand to excelCommand, so a new list command
// belongs inside that run and closeCommand outside it.
enum Command { transferCommand = 1, markAllCommand = 2, unmarkAllCommand = 3, excelCommand = 4, closeCommand = 5 };

// These are also the items' keys in the command bar: Form_Load walks this list to enable them.
const QStringList kFunctionKeys = {QStringLiteral("F10"), QStringLiteral("F11"), QStringLiteral("F12")};
const char *const kSheetName = "KAV Adm. de Ofertas Previas";

bool administrator()
{
    return gModulo == QLatin1String("M");
}

// The shown columns left to right; every other column is hidden. The house column "Casa" shows
// to an administrator only, the mark to an operator while the primary market's state is "A".
QList<ColumnLayout> columnLayout()
{
    // Read at each call, so the formatting after a later fill follows the market state of that
    // moment.
    const bool markShown = gEstadoPrimario == QLatin1String("A") && !administrator();
    return {
        {"tqx_numord", "No", 400, "", kRight},
        {"tqx_fecord", "Fecha", 900, "dd/mm/yy", kCentre},
        {"tqx_plaliq", "T +", 335, "", kCentre},
        {"tqx_valorx", "Emision", 1500, "", kLeft},
        {"tqx_valnom", "Monto", 1300, "##,###,##0.00", kRight},
        {"tqx_rendim", "Rdto.", 600, "##0.00", kRight},
        {"tqx_plaord", "Plazo", 550, "", kCentre},
        {"tqx_trakav", "Vto", 400, "", kCentre},
        {"tqx_tipord", "C/V", 400, "", kCentre},
        {"tqx_codclc", "Cte.1", 675, "", kCentre},
        {"tqx_c_dclc", "Cte.2", 675, "", kCentre},
        {"tqx_codacb", "Agte", 500, "", kCentre},
        {"tqx_codcas", "Casa", 500, "", kCentre, "", administrator()},
        {"tqx_tasvig", "Tasa", 1000, "##0.000000", kRight},
        {"tqx_period", "Pago", 600, "##0", kCentre},
        {"tqx_f_vent", "F.Vto.", 1000, "dd/mm/yy", kCentre},
        {"tqx_minneg", "Minimo", 1000, "###,##0.00", kRight},
        {"tqx_mulneg", "Multiplo", 1300, "###,##0.000000", kRight},
        {"tqx_bander", "Marca", 650, "", kCentre, "", markShown},
    };
}

} // namespace

FrmObrix520000::FrmObrix520000(QWidget *owner)
    : PreviousOfferWindow(kName, kFunctionKeys, listframe::kPreviousOfferTransfer, prevoffer::Mark::Transfer, owner)
{
    setWindowTitle(QStringLiteral("KAV - Traslado de Ofertas Previas"));
    buildCommandBar();
    GEXConsulta->setNavigatorVisible(true); // "Registro: n de m"
}

void FrmObrix520000::buildCommandBar()
{
    // The three transfer items start disabled and only Form_Load's active mode enables them, which
    // is why the inactive transfer needs no branch of its own there.
    SUIComandos->addItem(QStringLiteral("F10"), QStringLiteral("Trasladar      "), transferCommand)->setEnabled(false);
    SUIComandos->addSpacer(QStringLiteral("Espacio1"));
    SUIComandos->addItem(QStringLiteral("F11"), QStringLiteral("Marcar Todas       "), markAllCommand)
        ->setEnabled(false);
    SUIComandos->addSpacer(QStringLiteral("Espacio2"));
    SUIComandos->addItem(QStringLiteral("F12"), QStringLiteral("Desmarcar Todas "), unmarkAllCommand)
        ->setEnabled(false);
    SUIComandos->addSeparator(QStringLiteral("Separador"));
    SUIComandos->addSpacer();
    SUIComandos->addItem(QStringLiteral("Excel"), QStringLiteral("Excel"), excelCommand, QStringLiteral("Excel"));
    SUIComandos->addSpacer();
    SUIComandos->addItem(QString(), QStringLiteral("Salir  "), closeCommand, QStringLiteral("Salir"));
}

// ---- loading and closing -------------------------------------------------------------------

QString FrmObrix520000::helpTopic() const
{
    return m_consultation ? QStringLiteral("FrmObrix520000Consulta") : PreviousOfferWindow::helpTopic();
}

void FrmObrix520000::Form_Load()
{
    trapped(caption(), [this] { placeUnderMainWindow(); });
    m_validated = false;
    // The styles have to exist before FillGrid, whose formatting names "Titulos" and whose rows
    // receive the style names FormatoFila returns.
    trapped(caption(), [this] {
        EstiloTitulos();
        CargarEstilos();
    });
    connection().ConecVentana();
    // Any module other than "O" gets the consultation, the administrator's "M" included; helpTopic
    // reads the flag afterwards.
    m_consultation = gModulo != QLatin1String("O");
    if (m_consultation) {
        // The spacers go with their items, so that no gap stays in front of the separator, "Excel"
        // and "Salir", which the consultation keeps.
        for (const char *key : {"F10", "F11", "F12", "Espacio1", "Espacio2"})
            SUIComandos->item(QString::fromLatin1(key))->setVisible(false);
        setWindowTitle(QStringLiteral("KAV - Consulta de Ofertas Previas"));
    } else if (gEstadoPrimario == QLatin1String("A") && gAcceso == QLatin1String("C")) {
        for (const QString &key : kFunctionKeys)
            SUIComandos->item(key)->setEnabled(true);
        // The release comes before FillGrid, so that the list is read after the user's old marks
        // and locks have been dealt with.
        trapped(caption(), [this] { releaseOnOpening(); });
    }
    // The list is filled in every mode, also after a release: the notification its signal asks
    // for may never come.
    FillGrid();
    setWindowTitle(caption() + QStringLiteral(" - ") + gNomMercado);
    GEXConsulta->view()->setFocus();
}

void FrmObrix520000::CargarEstilos()
{
    listwindow::colourWindow(*this);
    listwindow::colourCommandBar(
        *SUIComandos, {QStringLiteral("F10"), QStringLiteral("F11"), QStringLiteral("F12"), QStringLiteral("Excel")});
    listwindow::colourGrid(*GEXConsulta);
    listwindow::useListFont(*GEXConsulta);
    colourLegendAndStyles();
}

// What the user still holds from an earlier visit is freed; the event row carries the caption as
// it stands before the market name.
void FrmObrix520000::releaseOnOpening()
{
    prevoffer::releaseAndSignal(connection().connection(), prevoffer::Window::Transfer, prevoffer::Moment::Opening,
                                caption());
}

void FrmObrix520000::Form_Unload()
{
    trapped(caption(), [this] { DesmarcarAlSalir(); });
}

// Whatever the session's state now: a mark taken while it was open must not outlive the window.
void FrmObrix520000::DesmarcarAlSalir()
{
    // Module and access are the conditions GEXConsulta_BeforeColEdit sets for a tick, so other
    // users have no tick of their own to free. The primary state, which Form_Load does ask for, is
    // left out on purpose of the rule above.
    if (!connection().isOpen() || gModulo != QLatin1String("O") || gAcceso != QLatin1String("C"))
        return;
    prevoffer::releaseAndSignal(connection().connection(), prevoffer::Window::Transfer, prevoffer::Moment::Closing,
                                caption());
}

// ---- the list ------------------------------------------------------------------------------

void FrmObrix520000::FillGrid()
{
    listwindow::refreshGrid(
        *GEXConsulta,
        [this](db::Recordset &rows) {
            // The lock scope is taken at each fill and not kept in the window.
            const prevoffer::ListQuery query =
                prevoffer::transferListQuery(prevoffer::LockScope::current(), administrator());
            return connection().gOpenRSVentana(rows, query.sql, query.values);
        },
        [this] { FormatoGrid(); }, caption());
}

void FrmObrix520000::FormatoGrid()
{
    // Columns are numbered from 1. Everything is hidden and locked first, then the layout shows
    // its own columns and last the mark may become editable; in another order this loop would undo
    // the layout. A column added to the query therefore stays hidden until columnLayout names it.
    for (int number = 1; number <= GEXConsulta->columnCount(); ++number) {
        GEXConsulta->column(number).setHeaderStyle(QStringLiteral("Titulos"));
        GEXConsulta->column(number).setVisible(false).setEditable(false);
    }
    GEXConsulta->applyColumns(columnLayout());
    // The market state is not asked here, since columnLayout already hides the mark outside state
    // "A". An operator without access "C" sees the mark in state "A" but cannot edit it.
    const bool mayMark = gAcceso == QLatin1String("C") && gModulo == QLatin1String("O");
    GEXConsulta->column(QStringLiteral("tqx_bander")).setCheckBox(true).setEditable(mayMark);
}

QString FrmObrix520000::FormatoFila(const ui::GridRow &row) const
{
    return prevoffer::previousOfferRowStyle(row);
}

void FrmObrix520000::ExportarHojaCalculo()
{
    listwindow::exportGrid(*GEXConsulta, QString::fromUtf8(kSheetName), spreadsheet::ColumnPlacement::DisplayPosition,
                           caption());
}

prevoffer::TransferRow FrmObrix520000::currentCells() const
{
    // Takes every column, hidden ones too, since the transfer rules need more than the operator
    // sees. The keys are put in lower case to match lookups such as "tqx_numord" whatever case the
    // query delivers. The row is the grid's current one, so a loop must call setCurrentRow before
    // it.
    prevoffer::TransferRow row;
    for (int number = 1; number <= GEXConsulta->columnCount(); ++number)
        row.insert(GEXConsulta->column(number).key().toLower(), GEXConsulta->value(number));
    return row;
}

// ---- commands ------------------------------------------------------------------------------

void FrmObrix520000::SUIComandos_ItemClick(ui::CommandItem *item)
{
    const int command = item->value();
    if (command == closeCommand) {
        close();
        return;
    }
    // Closing is handled above, so that an empty list can still be left. The other commands need a
    // current row: with no rows even "Excel" does nothing.
    if (command < transferCommand || command > excelCommand || !hasCurrentRow())
        return;
    switch (command) {
    case transferCommand: TrasladarOfertas(); return;
    case markAllCommand: MarcarTodas(); return;
    case unmarkAllCommand: DesmarcarTodas(); return;
    case excelCommand: ExportarHojaCalculo(); return;
    default: return;
    }
}
