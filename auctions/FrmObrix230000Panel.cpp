// The panel of the auction in process: its reload, its clearing and the entry fields it opens.

#include "auctions/FrmObrix230000.h"

#include "auctions/auctionqueries.h"
#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "platform/base/messagebox.h"
#include "platform/db/recordset.h"
#include "platform/ui/displayformat.h"
#include "platform/ui/inputfields.h"
#include "windowbase/listwindow.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <cmath>

using namespace vaduru;
namespace {

// Null, zero and negative values all become 0.0, so -5 gives 0 and 12.5 stays 12.5. The panel's
// amounts therefore never go below zero, but a missing value can no longer be told from a real
// zero.
double positiveOrZero(const QVariant &value)
{
    return value.isNull() || value.toDouble() <= 0 ? 0.0 : value.toDouble();
}

// Rounds to two decimals with halves away from zero: 1234.567 becomes 123456.7, then 123457, then
// 1234.57.
double roundedToCents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// A null field gives an empty string, which lets fillPanel compare codes without a null check at
// each place.
QString textOrEmpty(const db::Recordset &row, const QString &field)
{
    return row.isNull(field) ? QString() : row.text(field).trimmed();
}

// A row that names its auction, partition and bid, none of them negative.
bool isValidAuction(const db::Recordset &row, bool repo)
{
    // Only these fields must be present; the others may be null and are given fallbacks or blanks
    // in fillPanel. Dropping one from this list would let a null reach code that reads it
    // directly, such as the title and series.
    QStringList required = {QStringLiteral("tqx_numsub"), QStringLiteral("tqx_fecsub"), QStringLiteral("tqx_numpar"),
                            QStringLiteral("tqx_numpuj"), QStringLiteral("tqx_partio"), QStringLiteral("tqx_codtit"),
                            QStringLiteral("tqx_cserie"), QStringLiteral("tqx_partir")};
    // Market and mode are required outside repo because they decide the labels, number formats and
    // visible fields there.
    if (!repo)
        required << QStringLiteral("tqx_codmer") << QStringLiteral("tqx_modneg");
    for (const QString &field : required) {
        if (row.isNull(field))
            return false;
    }
    for (const QString &field :
         {QStringLiteral("tqx_numsub"), QStringLiteral("tqx_numpar"), QStringLiteral("tqx_numpuj")}) {
        // Zero is allowed, so an auction whose partition or bid number is still 0 passes.
        if (row.integer(field) < 0)
            return false;
    }
    return true;
}

} // namespace

// Reloads the list and the panel, then opens the entry fields that suit the auction's stored
// state. It differs from showPhase, which takes the phase from the datagram and does not refill
// the list.
void FrmObrix230000::ActualizarPuja()
{
    trapped(caption(), [this] {
        FillGrid();
        // Clearing comes before the load, so when no valid auction is found the panel stays empty
        // and the entry fields stay closed.
        LimpiarSubasta();
        db::Recordset row;
        if (!loadAuctionInProcess(&row))
            return;
        // Other users still get the filled panel; they leave here, with the fields closed by
        // LimpiarSubasta.
        if (gModulo != QLatin1String("O") || gAcceso != QLatin1String("C"))
            return;
        // The parties are copied from the panel, so this has to follow a successful
        // loadAuctionInProcess.
        const auctionrules::AuctionParties parties{gCasa,        gUsuario,     panel.CODCCC, panel.CODCCV,
                                                   panel.CODCCM, panel.CODMIM, panel.PHACIA};
        // The partition count and the minimum test are passed as callbacks, which leaves it to the
        // rules to run them. The first one costs a database query.
        applyOpening(auctionrules::openingOfState(
            panel.ESTADO, repoTerminal(), parties,
            [this] { return HayParticion(panel.NUMSUB.toLongLong(), panel.FECSUB, gCasa); },
            [this] { return MenorMinimo(panel.MONNUE, panel.MONMIN); }));
    });
}

bool FrmObrix230000::SelectEstadoSubasta(db::Recordset &rows)
{
    const BoardQuery query = auctionqueries::SelectEstadoSubasta(gTipoMercado, gCasa, gSesion);
    return connection().gOpenRSVentana(rows, query.sql, query.values);
}

// Looks at the first row alone, which is the lowest auction number given the query's ordering. The
// tests short-circuit, so a failed query is never read, and on false the panel is left exactly as
// it was.
bool FrmObrix230000::loadAuctionInProcess(db::Recordset *row)
{
    if (!SelectEstadoSubasta(*row) || row->eof() || !isValidAuction(*row, repoTerminal()))
        return false;
    fillPanel(*row);
    return true;
}

// Copies the row into the panel's state first, then derives the labels from that state. It expects
// a row that isValidAuction has accepted and does not touch the entry fields.
void FrmObrix230000::fillPanel(const db::Recordset &row)
{
    const bool repo = repoTerminal();
    AuctionInProcess &p = panel;
    p.NUMSUB = row.value(QStringLiteral("tqx_numsub"));
    p.FECSUB = row.date(QStringLiteral("tqx_fecsub"));
    p.NUMPAR = row.value(QStringLiteral("tqx_numpar"));
    p.NUMPUJ = row.value(QStringLiteral("tqx_numpuj"));
    p.PARTIO = row.value(QStringLiteral("tqx_partio"));
    p.PARTIR = row.value(QStringLiteral("tqx_partir"));
    p.ESTADO = int(row.integer(QStringLiteral("tqx_estado")));
    p.CODTIT = row.text(QStringLiteral("tqx_codtit"));
    p.CSERIE = row.text(QStringLiteral("tqx_cserie"));
    p.CODMER = textOrEmpty(row, QStringLiteral("tqx_codmer"));
    p.MODNEG = textOrEmpty(row, QStringLiteral("tqx_modneg"));
    p.CODCCC = textOrEmpty(row, QStringLiteral("tqx_codccc"));
    p.CODCCV = textOrEmpty(row, QStringLiteral("tqx_codccv"));
    p.CODCCM = textOrEmpty(row, QStringLiteral("tqx_codccm"));
    p.CODMIM = textOrEmpty(row, QStringLiteral("tqx_codmim"));
    p.CODCCA = textOrEmpty(row, QStringLiteral("tqx_codcca"));
    p.CODCCP = textOrEmpty(row, QStringLiteral("tqx_codccp"));
    p.T_INDV = int(row.integer(QStringLiteral("tqx_t_indv")));
    // The repo query does not select tqx_no_mul or tqx_conamo, so reading them there is avoided
    // and both count as 0.
    p.NO_MUL = repo ? 0 : int(row.integer(QStringLiteral("tqx_no_mul")));
    p.CONAMO = repo ? 0 : int(row.integer(QStringLiteral("tqx_conamo")));
    // Two codes stand for the secondary market, "2" and "s". The sub-type is kept only for a
    // secondary auction in mode "N"; in every other case it is emptied, even if the row carries
    // one.
    const bool secondary = p.CODMER == QLatin1String("2") || p.CODMER == QLatin1String("s");
    p.TN_SUB = !repo && secondary && p.MODNEG == QLatin1String("N") ? textOrEmpty(row, QStringLiteral("tqx_tn_sub"))
                                                                    : QString();
    p.VALNOM = positiveOrZero(row.value(QStringLiteral("tqx_valnom")));
    p.RENPRE = positiveOrZero(row.value(repo ? QStringLiteral("tqx_rendim") : QStringLiteral("tqx_precio")));
    p.MONMIN = positiveOrZero(row.value(QStringLiteral("tqx_minneg")));
    p.MULNEG = positiveOrZero(row.value(QStringLiteral("tqx_mulneg")));
    p.MONACU = positiveOrZero(row.value(QStringLiteral("tqx_monacu")));
    p.MONNUE = positiveOrZero(row.value(QStringLiteral("tqx_monnue")));
    p.POSULT = positiveOrZero(row.value(QStringLiteral("tqx_posult")));
    // Outside repo the new amount and last position are held rounded to cents, so later
    // comparisons use the rounded figures, not just the display.
    if (!repo) {
        p.MONNUE = roundedToCents(p.MONNUE);
        p.POSULT = roundedToCents(p.POSULT);
    }
    p.PHACIA = row.value(QStringLiteral("tqx_phacia"));

    // Codes "1" and "2" show amounts without decimals, whereas "p" and "s" and repo show two. An
    // amount of 1500 thus appears as 1,500 or 1,500.00.
    const bool shares = !repo && (p.CODMER == QLatin1String("1") || p.CODMER == QLatin1String("2"));
    const QString amount = shares ? QStringLiteral("###,###,##0") : QStringLiteral("###,###,##0.00");
    const QString position = repo ? QStringLiteral("##0.00") : QStringLiteral("###,##0.00");
    if (repo) {
        CODME2->setText(QStringLiteral("Reporto"));
        MODNE2->setText(QStringLiteral("Normal"));
        PLALIQ->setText(row.isNull(QStringLiteral("tqx_plaliq")) ? QStringLiteral("0")
                                                                 : row.text(QStringLiteral("tqx_plaliq")));
        // The repo minimum on screen is derived from the minimum, the multiple and gParPR and kept
        // in MONMI3. MONMIN keeps the row's own figure, which is what the callbacks pass to
        // MenorMinimo.
        p.MONMI3 = auctionrules::effectiveMinimum(p.MONMIN, p.MULNEG, gParPR);
        MONMI2->setText(ui::formatNumber(p.MONMI3, QStringLiteral("###,###,##0.00")));
    } else {
        const bool primary = p.CODMER == QLatin1String("1") || p.CODMER == QLatin1String("p");
        CODME2->setText(primary ? QStringLiteral("Primario") : QStringLiteral("Secundario"));
        MODNE2->setText(p.MODNEG == QLatin1String("R") ? QStringLiteral("Remate") : QStringLiteral("Normal"));
        const bool allOrNothing = secondary && p.MODNEG == QLatin1String("N");
        LblEtiqueta[10]->setVisible(allOrNothing);
        TN_SU2->setVisible(allOrNothing);
        TN_SU2->setText(p.TN_SUB == QLatin1String("C")   ? QStringLiteral("Compra")
                        : p.TN_SUB == QLatin1String("V") ? QStringLiteral("Venta")
                        : p.TN_SUB == QLatin1String("*") ? QStringLiteral("Cruzada")
                                                         : QString());
        // Needs both the flag at 1 and a primary market code; visibility is set either way, so an
        // earlier auction's state does not linger.
        CONAM2->setVisible(p.CONAMO == 1 && (p.CODMER == QLatin1String("p") || p.CODMER == QLatin1String("1")));
        MONMI2->setText(ui::formatNumber(p.MONMIN, amount));
    }
    NUMSU2->setText(ui::formatNumber(p.NUMSUB, QStringLiteral("###")));
    // The value and term are stored in the panel as well as shown, with the term already formatted
    // as text and empty when null.
    p.VALORX = textOrEmpty(row, QStringLiteral("tqx_valorx"));
    p.PLAORD = row.isNull(QStringLiteral("tqx_plaord"))
                   ? QString()
                   : ui::formatNumber(row.value(QStringLiteral("tqx_plaord")), QStringLiteral("##0"));
    VALORX->setText(p.VALORX);
    PLAORD->setText(p.PLAORD);
    PROPIE->setText(textOrEmpty(row, QStringLiteral("PROPIE")));
    VALNO2->setText(ui::formatNumber(p.VALNOM, amount));
    RENPR2->setText(ui::formatNumber(p.RENPRE, repo ? QStringLiteral("##0.00") : QStringLiteral("###,##0.00")));
    MONAC2->setText(ui::formatNumber(p.MONACU, amount));
    MULNE2->setText(
        ui::formatNumber(p.MULNEG, shares ? QStringLiteral("###,###,##0") : QStringLiteral("###,###,##0.000000")));
    MONNU2->setText(ui::formatNumber(p.MONNUE, amount));
    const double monpar = positiveOrZero(row.value(QStringLiteral("tqx_monpar")));
    // Zero, null and negative amounts show a bare "0" instead of the formatted "0.00".
    MONPA2->setText(monpar > 0 ? ui::formatNumber(monpar, amount) : QStringLiteral("0"));
    const double posini = positiveOrZero(row.value(QStringLiteral("tqx_posini")));
    POSAP2->setText(posini > 0 ? ui::formatNumber(posini, position)
                               : (repo ? QStringLiteral("0.00") : QStringLiteral("0")));
    POSPU2->setText(ui::formatNumber(p.POSULT, position));
    const bool monitor = gModulo == QLatin1String("M");
    // A user code is shown only to the monitoring module or to the house it belongs to; for anyone
    // else the label is blank, as it is when the field is null. Loosening this would reveal one
    // house's users to another.
    auto userOf = [&](const QString &field, const QString &house) {
        return (monitor || house == gCasa) && !row.isNull(field) ? row.text(field) : QString();
    };
    CODMIA->setText(userOf(QStringLiteral("tqx_codmia"), p.CODCCA));
    CODMIP->setText(userOf(QStringLiteral("tqx_codmip"), p.CODCCP));
    // The direction appears only in states 2 and 6 and when the row has one. Then 1 reads ARRIBA
    // and any other value ABAJO, so the null test must come first or a null would read as ABAJO.
    const bool showsDirection = (p.ESTADO == 2 || p.ESTADO == 6) && !p.PHACIA.isNull();
    PHACI2->setText(!showsDirection         ? QString()
                    : p.PHACIA.toInt() == 1 ? QStringLiteral("ARRIBA")
                                            : QStringLiteral("ABAJO"));
}

// Turns the decision of the rules into enabled fields and a phase number. Callers check beforehand
// that the user may deal, since nothing here does.
void FrmObrix230000::applyOpening(const auctionrules::Opening &opening)
{
    // A phase outside 1 to 4 closes all three fields and leaves KAV_PUJA as the caller set it.
    // After code 30, for example, showPhase has set it to 0.
    if (opening.phase < 1 || opening.phase > 4) {
        for (ui::NumberField *field : {MONPAR, POSAPE, POSPUJ})
            setEntryField(field, false);
        return;
    }
    KAV_PUJA = opening.phase;
    setEntryField(MONPAR, opening.monpar);
    setEntryField(POSAPE, opening.posape);
    setEntryField(POSPUJ, opening.pospuj);
    if (opening.belowMinimum)
        logPuja(QStringLiteral("Partición no permitida por estar en valores mínimos"));
    // Focus is moved only while gSubastaActiva is set, so a notification does not pull it
    // otherwise.
    if (gSubastaActiva)
        Text1->setFocus();
}

// Colour and enabled state change together, so the look of a field matches whether it takes input.
// openEntryField relies on the enabled state.
void FrmObrix230000::setEntryField(ui::NumberField *field, bool open)
{
    listwindow::paintEntryField(*field, listwindow::colourOf(open ? gColorB8 : gColorB7));
    field->setEnabled(open);
}

// Returns the first enabled field in the order partition, opening position, bid position, or
// nullptr when all are closed. The caller must allow for the null.
QWidget *FrmObrix230000::openEntryField() const
{
    for (ui::NumberField *field : {MONPAR, POSAPE, POSPUJ}) {
        if (field->isEnabled())
            return field;
    }
    return nullptr;
}

// Resets the state along with the labels, including the phase and the remembered bid. Whatever is
// needed from the old auction must be read before this call, and a new phase set after it, as
// showPhase does.
void FrmObrix230000::LimpiarSubasta()
{
    TDBMensaje->clear();
    panel = AuctionInProcess();
    KAV_PUJA = 0;
    m_sentBid.reset();
    POSNUE->clear();
    for (QLabel *label : {NUMSU2, CODME2, MODNE2, TN_SU2, VALORX, PLAORD, PLALIQ, PROPIE, CODMIA, CODMIP, PHACI2})
        label->clear();
    for (QLabel *label : {MONMI2, VALNO2, MULNE2, MONAC2, MONNU2, MONPA2})
        label->setText(QStringLiteral("0"));
    for (QLabel *label : {RENPR2, POSAP2, POSPU2})
        label->setText(QStringLiteral("0.00"));
    // Entry fields are emptied and closed, so a figure typed for the previous auction cannot
    // remain for the next one.
    for (ui::NumberField *field : {POSPUJ, POSAPE, MONPAR}) {
        field->clear();
        trapped(caption(), [&] { setEntryField(field, false); });
    }
    for (QWidget *widget :
         {static_cast<QWidget *>(LblEtiqueta[10]), static_cast<QWidget *>(TN_SU2), static_cast<QWidget *>(CONAM2)})
        widget->setVisible(false);
}

// The pending confirmation ends as No: code closes its box, never a keystroke, which could land
// in an entry field and send.
void FrmObrix230000::CancelarConfirmacion()
{
    // The flag drops before the box closes, so code that runs as a result of the closing already
    // finds no confirmation pending.
    if (gConfirmacionPendiente) {
        gConfirmacionPendiente = false;
        ui::closeOpenMessageBox(ui::Answer::No);
    }
    // Runs even when no box was open: the phase returns to 0 and focus leaves the entry fields.
    KAV_PUJA = 0;
    PctParticion->setFocus();
}

// Asks the database how many partitions the house has in this auction. A failed query and an empty
// result both come back as false, the same as a count of 0.
bool FrmObrix230000::HayParticion(qint64 numsub, const QDate &fecsub, const QString &house)
{
    db::Recordset count;
    const BoardQuery query = auctionqueries::SelectPartir(gTipoMercado, numsub, fecsub, house);
    if (!connection().gOpenRSVentana(count, query.sql, query.values) || count.eof())
        return false;
    return count.number(QStringLiteral("Numero")) > 0;
}

// Adds the market kind and gParPR to the two figures, so callers need only supply the amount and
// the minimum.
bool FrmObrix230000::MenorMinimo(double value, double minimum) const
{
    return auctionrules::MenorMinimo(value, minimum, repoTerminal(), gParPR);
}
