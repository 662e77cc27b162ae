/*
 * Fills a grid with the offers of one market and side, gives each row its style and runs the
 * operator's commands. Form_Load sets the title, styles and rights, then calls FillGrid, which
 * hands SelectOfertas and FormatoGrid to the shared refresh as callbacks. The market family, asked
 * through repoTerminal(), picks the column layout, frame sizes, style names and row rule, so these
 * must change together. A command passes from SUIComandos_ItemClick through the session's rights
 * to a method that checks the request, then sends a withdrawal or opens an order window.
 */
#include "offers/FrmOBRIX120100.h"

#include "core/businessdays.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "offers/offeradminqueries.h"
#include "offers/offeradminrules.h"
#include "offers/offercommands.h"
#include "orders/repo/FrmObrix110000.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "windowbase/listwindow.h"

#include <QTreeView>

using namespace vaduru;
using offeradmin::AdminSession;
using offeradmin::OfferRow;
using ui::kCentre, ui::kLeft, ui::kRight;

namespace {

// The click handler tests the range from modifyCommand to excelCommand, so a new command that
// needs a current row has to lie inside it. Closing has a value outside and is handled before that
// test.
enum Command { modifyCommand = 1, withdrawCommand = 2, withdrawAllCommand = 3, excelCommand = 4, closeCommand = 9 };

const QStringList kFunctionKeys = {QStringLiteral("F7"), QStringLiteral("F9"), QStringLiteral("F12")};

using ui::ColumnLayout;

// The hidden columns of both layouts.
QList<ColumnLayout> hiddenInBoth()
{
    // Hidden columns stay in the layout with their visibility flag, the last value of each entry,
    // set to false. The header style is left empty because FormatoGrid gives the headers theirs.
    return {
        {"tqx_codmer", "M", 300, "", kCentre, "", false},
        {"tqx_codsec", "Sector", 250, "", kCentre, "", false},
        {"tqx_codmie", "CCB", 500, "", kCentre, "", false},
        {"tqx_tipord", "T.Oferta", 900, "", kCentre, "", false},
        {"tqx_codclb", "Cliente", 900, "", kLeft, "", false},
        {"tqx_ctacli", "Cuenta", 900, "", kLeft, "", false},
        {"tqx_ctacod", "Cuenta", 900, "", kLeft, "", false},
        {"tqx_ctatcu", "Cuenta", 900, "", kLeft, "", false},
        {"tqx_comccb", "C.Com", 1200, "##,##0.00", kRight, "", false},
        {"tqx_codclc", "Cte.Casa", 1200, "", kLeft, "", false},
        {"tqx_estado", "Estado", 700, "", kCentre, "", false},
        {"tqx_codtit", "Titulo", 1100, "", kLeft, "", false},
        {"tqx_cserie", "Serie", 900, "", kLeft, "", false},
        {"tqx_valnop", "V.Nominal", 900, "", kRight, "", false},
        {"tqx_valnod", "V.Nominal", 900, "", kRight, "", false},
        {"tqx_modneg", "M.Negocia", 900, "", kLeft, "", false},
        {"tqx_t_indv", "Op.Int", 900, "", kLeft, "", false},
        {"tqx_titref", "No.Op.Int", 900, "", kLeft, "", false},
        {"tqx_ctapro", "ctapro", 900, "", kLeft, "", false},
    };
}

// The shown columns left to right, then the hidden ones. The agent and house captions follow the
// side ("AC", "CC" for buys; "AV", "CV" for sells); the house column shows for module "M" only.
QList<ColumnLayout> repoLayout(bool buys, bool administrator)
{
    // "T +" is taken from tqx_plaliq here and tqx_plaord is the "Plazo" column; in the other
    // layout tqx_plaord is the one under "T +". Entries without a seventh value keep the default
    // visibility.
    const QList<ColumnLayout> own = {
        {"tqx_numord", "No", 500, "", kRight},
        {"tqx_fecord", "Fecha", 1000, "dd/mm/yy", kCentre},
        {"tqx_plaliq", "T +", 360, "", kCentre},
        {"tqx_valorx", "Emision", 1500, "", kLeft},
        {"tqx_valnom", "Monto", 1300, "##,###,##0.00", kRight},
        {"tqx_rendim", "Rdto.", 600, "##0.00", kRight},
        {"tqx_plaord", "Plazo", 600, "", kCentre},
        {"tqx_codacb", buys ? "AC" : "AV", 500, "", kCentre},
        {"tqx_codccm", buys ? "CC" : "CV", 400, "", kCentre, "", administrator},
        {"tqx_tasvig", "Tasa", 900, "##0.000000", kRight},
        {"tqx_period", "Pago", 600, "##0", kCentre},
        {"tqx_f_vent", "F.Vto.", 1000, "dd/mm/yy", kCentre},
        {"tqx_minneg", "Minimo", 1000, "###,##0.00", kRight},
        {"tqx_mulneg", "Multiplo", 1300, "###,##0.000000", kRight},
        {"tqx_fecven", "Vigencia", 1000, "dd/mm/yy", kCentre, "", false},
    };
    // 15 columns of its own and the 19 common ones make 34.
    return own + hiddenInBoth();
}

// The columns for the markets other than repo, with the price, the number of shares and the amount
// in separate columns. It follows the same rules as repoLayout for the captions and the house
// column.
QList<ColumnLayout> primarySecondaryLayout(bool buys, bool administrator)
{
    const QList<ColumnLayout> own = {
        {"tqx_numord", "No", 345, "", kRight},
        {"tqx_fecord", "Fecha", 705, "dd/mm/yy", kCentre},
        {"tqx_fecven", "Vigencia", 705, "dd/mm/yy", kCentre},
        {"tqx_merkav", "M", 220, "", kCentre},
        {"tqx_plaord", "T +", 360, "", kCentre},
        {"tqx_tn_sub", "ToN", 360, "", kCentre},
        {"tqx_valorx", "Emision", 1375, "", kLeft},
        {"tqx_valnox", "#Acc", 975, "###,###,###", kRight},
        {"tqx_valnoy", "Monto", 1515, "###,###,##0.00", kRight},
        {"tqx_precio", "Precio", 1245, "###,##0.000000", kRight},
        {"tqx_codacb", buys ? "AC" : "AV", 355, "", kCentre},
        {"tqx_codccm", buys ? "CC" : "CV", 290, "", kCentre, "", administrator},
        {"tqx_tasvig", "Tasa", 840, "##0.000000", kRight},
        {"tqx_period", "Pago", 435, "##0", kCentre},
        {"tqx_f_vent", "F.Vto.", 705, "dd/mm/yy", kCentre},
        {"tqx_minneg", "Minimo", 885, "###,##0.00", kRight},
        {"tqx_mulneg", "Multiplo", 1260, "###,##0.000000", kRight},
        {"tqx_codccp", "Contraparte", 900, "", kLeft, "", false},
        {"tqx_conamo", "C/Amortiza", 900, "", kLeft, "", false},
        {"tqx_op_esp", "T+0", 900, "", kLeft, "", false},
        {"tqx_tn_ord", "ToN", 900, "", kLeft, "", false},
        {"tqx_op_int", "Op.Int", 900, "", kLeft, "", false},
        {"tqx_numref", "No.Op.Int", 900, "", kLeft, "", false},
        {"tqx_no_mul", "no_mul", 900, "", kLeft, "", false},
    };
    // 24 columns of its own and the 19 common ones make 43.
    return own + hiddenInBoth();
}

// Reads a flag column: a null, a text that is no number and any number but 1 count as not set.
bool isOne(const QVariant &value)
{
    return !value.isNull() && value.toInt() == 1;
}

} // namespace

// Builds the bar and the size but reads no offers; that waits for Form_Load. The title given here
// is provisional, since Form_Load replaces it with the one for the side and market.
FrmOBRIX120100::FrmOBRIX120100(QWidget *owner)
    : CommandBarListWindow(kName, kFunctionKeys, false, owner)
{
    setWindowTitle(QStringLiteral("KAV - Administración de Ofertas"));
    buildCommandBar();
    resizeToOpeningSize();
}

// The repo list has other columns and widths, hence its own frame sizes.
ListFrameSizes FrmOBRIX120100::frameSizes() const
{
    return repoTerminal() ? listframe::kOfferAdministrationRepo : listframe::kOfferAdministration;
}

// The three offer commands start disabled and stay so until applyCommandRule has asked the
// session's rights. The keys "F7", "F9", "F12" and "Excel" are also used to find the items again
// in applyCommandRule and CargarEstilos, so they must match there. The closing item has an empty
// key and is known by its value alone.
void FrmOBRIX120100::buildCommandBar()
{
    SUIComandos->addItem(QStringLiteral("F7"), QStringLiteral("Modificar      "), modifyCommand)->setEnabled(false);
    SUIComandos->addSeparator();
    SUIComandos->addItem(QStringLiteral("F9"), QStringLiteral("Baja           "), withdrawCommand)->setEnabled(false);
    SUIComandos->addSeparator();
    SUIComandos->addItem(QStringLiteral("F12"), QStringLiteral("Baja General"), withdrawAllCommand)->setEnabled(false);
    SUIComandos->addSeparator();
    SUIComandos->addItem(QStringLiteral("Excel"), QStringLiteral("Excel"), excelCommand,
                         QStringLiteral("Exportar a Excel"));
    SUIComandos->addSeparator();
    SUIComandos->addItem(QString(), QStringLiteral("Salir  "), closeCommand, QStringLiteral("Salir"));
}

// ---- loading -------------------------------------------------------------------------------

void FrmOBRIX120100::Form_Load()
{
    trapped(caption(), [this] { placeUnderMainWindow(); });
    // Any side other than "C" is titled as sales, the same test that FormatoGrid uses for the
    // captions.
    const QString side = gLado == QLatin1String("C") ? QStringLiteral("KAV - Administración de Ofertas de Compra")
                                                     : QStringLiteral("KAV - Administración de Ofertas de Venta");
    setWindowTitle(side + QStringLiteral(" - ") + gNomMercado);
    trapped(caption(), [this] {
        EstiloTitulos();
        CargarEstilos();
    });
    // The rights are applied before the list is read, so the items are already right when the rows
    // appear. ConecVentana has to come before FillGrid, because SelectOfertas runs its query on
    // the same connection().
    applyCommandRule();
    connection().ConecVentana();
    FillGrid();
    // The list has the focus, so that the arrow keys choose the offer the commands act on.
    GEXConsulta->view()->setFocus();
}

void FrmOBRIX120100::CargarEstilos()
{
    listwindow::colourWindow(*this);
    listwindow::colourCommandBar(
        *SUIComandos, {QStringLiteral("F7"), QStringLiteral("F9"), QStringLiteral("F12"), QStringLiteral("Excel")});
    listwindow::colourGrid(*GEXConsulta);
    listwindow::useListFont(*GEXConsulta);
    // Each family gives a plain name and one ending in B9. Repo needs the pair Estilo_F1 and
    // Estilo_F1B9; the other markets get five families, so ten names. Any name FormatoFila can
    // return has to be in this list.
    QStringList styles;
    const QList<const char *> families =
        repoTerminal() ? QList<const char *>{"1"} : QList<const char *>{"1", "2", "3", "4", "6"};
    for (const char *family : families)
        styles << QStringLiteral("Estilo_F%1").arg(QLatin1String(family))
               << QStringLiteral("Estilo_F%1B9").arg(QLatin1String(family));
    listwindow::defineStyles(*GEXConsulta, styles);
}

// One withdrawal right governs both F9 and F12. The method only switches items and keeps no state,
// so it can be called again whenever the session changes.
void FrmOBRIX120100::applyCommandRule()
{
    const offeradmin::CommandRights rights = offeradmin::commandRights(AdminSession::current());
    SUIComandos->item(QStringLiteral("F7"))->setEnabled(rights.modify);
    SUIComandos->item(QStringLiteral("F9"))->setEnabled(rights.withdraw);
    SUIComandos->item(QStringLiteral("F12"))->setEnabled(rights.withdraw);
}

// ---- the list ------------------------------------------------------------------------------

bool FrmOBRIX120100::SelectOfertas(db::Recordset &rows)
{
    // The query comes as text and separate values, built from the globals as they are now, so a
    // reload follows a changed session. The result tells the refresh whether the rows could be
    // opened.
    const offeradmin::ListQuery query = offeradmin::offerListQuery(gTipoMercado, gLado, gModulo, gCasa, gSesion);
    return connection().gOpenRSVentana(rows, query.sql, query.values);
}

void FrmOBRIX120100::FillGrid()
{
    listwindow::refreshGrid(
        *GEXConsulta, [this](db::Recordset &rows) { return SelectOfertas(rows); }, [this] { FormatoGrid(); },
        caption());
}

void FrmOBRIX120100::FormatoGrid()
{
    // Columns are numbered from 1, so the loop includes columnCount().
    for (int number = 1; number <= GEXConsulta->columnCount(); ++number)
        GEXConsulta->column(number).setHeaderStyle(QStringLiteral("Titulos"));
    const bool buys = gLado == QLatin1String("C");
    const bool administrator = gModulo == QLatin1String("M");
    GEXConsulta->applyColumns(repoTerminal() ? repoLayout(buys, administrator)
                                             : primarySecondaryLayout(buys, administrator));
}

// By market and modality: the primary market compares the modality without regard to case, the
// secondary exactly, so its remainders keep the grid's look; own-account offers take the B9 look.
QString FrmOBRIX120100::FormatoFila(const ui::GridRow &row) const
{
    // Column 33 is the own-account flag in the repo rows; the other markets have it in column 43.
    if (repoTerminal())
        return isOne(row.value(33)) ? QStringLiteral("Estilo_F1B9") : QStringLiteral("Estilo_F1");
    // These numbers are not places in primarySecondaryLayout, whose first entry is tqx_numord,
    // while number 1 here holds the market code. Check them whenever the columns of the query
    // change, as a wrong number gives a wrong style without an error.
    const QString codmer = row.text(1);
    const QString modneg = row.text(26);
    const bool primary = codmer == QLatin1String("p") || codmer == QLatin1String("1");
    const bool secondary = codmer == QLatin1String("s") || codmer == QLatin1String("2");
    QString style;
    // With market "p" and modality "r" the upper-cased text matches "R" and gives Estilo_F3. With
    // market "s" the same "r" matches neither secondary test and the style stays empty.
    if (primary && modneg.toUpper() == QLatin1String("N"))
        style = QStringLiteral("Estilo_F1");
    else if (primary && modneg.toUpper() == QLatin1String("R"))
        style = QStringLiteral("Estilo_F3");
    else if (secondary && modneg == QLatin1String("R"))
        style = QStringLiteral("Estilo_F4");
    else if (secondary && modneg == QLatin1String("N"))
        style = isOne(row.value(31)) ? QStringLiteral("Estilo_F6") : QStringLiteral("Estilo_F2");
    // An empty style must leave before the suffix is added, or the row would ask for a style named
    // just "B9", which CargarEstilos does not define.
    if (style.isEmpty())
        return style;
    return isOne(row.value(43)) ? style + QStringLiteral("B9") : style;
}

// ---- commands ------------------------------------------------------------------------------

// Each command asks the session's rights again: a key reaches a hidden item, and the main
// window's switching of the items may lag the session.
void FrmOBRIX120100::SUIComandos_ItemClick(ui::CommandItem *item)
{
    const int command = item->value();
    // Closing is handled ahead of the row test so that it also works on an empty list.
    if (command == closeCommand) {
        close();
        return;
    }
    // Without a current row nothing below runs, and that includes the general withdrawal and the
    // export, although neither reads the row itself.
    if (command < modifyCommand || command > excelCommand || !hasCurrentRow())
        return;
    const offeradmin::CommandRights rights = offeradmin::commandRights(AdminSession::current());
    switch (command) {
    case modifyCommand:
        if (rights.modify)
            ModificarOferta();
        return;
    case withdrawCommand:
        if (rights.withdraw)
            BajaOferta();
        return;
    case withdrawAllCommand:
        if (rights.withdraw)
            BajaGeneral();
        return;
    case excelCommand: ExportarHojaCalculo(); return;
    default: return;
    }
}

// Takes the current row and the session, lets modifyCheck decide, and turns both into a
// description of the order window to open. A refusal ends here, before any window is made.
void FrmOBRIX120100::ModificarOferta()
{
    const OfferRow row = offeradmin::currentOffer(*GEXConsulta);
    const AdminSession session = AdminSession::current();
    if (!offeradmin::goesOn(offeradmin::modifyCheck(row, session)))
        return;
    const offeradmin::Modification modification = offeradmin::ModificarOferta(row, session);
    // Only the repo window needs the count of non-business days, so the others open without a
    // preparation step.
    if (modification.window != offeradmin::OrderWindow::Repo) {
        offeradmin::openHandOff(modification, this);
        return;
    }
    // Counted from the server's date over the settlement days of the offer, not from the
    // workstation's clock.
    const qint16 nonBusinessDays = DiasNoHabiles(gFechaServidor.date(), modification.plaliq);
    offeradmin::openHandOff(modification, this, [nonBusinessDays](QWidget *window) {
        // The callback receives a plain QWidget. The cast gives null for any other window type,
        // and then nothing is set.
        if (auto *repo = dynamic_cast<FrmObrix110000 *>(window))
            repo->Tdias = nonBusinessDays;
    });
}

// Acts on the row the grid stands on at this moment. The check comes before the command is built,
// and the list is not reloaded here afterwards.
void FrmOBRIX120100::BajaOferta()
{
    const OfferRow row = offeradmin::currentOffer(*GEXConsulta);
    const AdminSession session = AdminSession::current();
    if (offeradmin::goesOn(offeradmin::withdrawOneCheck(row, session)))
        offeradmin::sendWithdrawal(offeradmin::BajaOferta(row, session), caption());
}

// Takes no row: the check and the command depend on the session alone, so the offer selected in
// the list has no influence on what is withdrawn.
void FrmOBRIX120100::BajaGeneral()
{
    const AdminSession session = AdminSession::current();
    if (offeradmin::goesOn(offeradmin::withdrawAllCheck(session)))
        offeradmin::sendWithdrawal(offeradmin::BajaGeneral(session), caption());
}

void FrmOBRIX120100::ExportarHojaCalculo()
{
    // The sheet name holds an accented letter in UTF-8 bytes, hence fromUtf8. DisplayPosition asks
    // for the columns by their place on the screen.
    listwindow::exportGrid(*GEXConsulta, QString::fromUtf8(kSheetName), spreadsheet::ColumnPlacement::DisplayPosition,
                           caption());
}
