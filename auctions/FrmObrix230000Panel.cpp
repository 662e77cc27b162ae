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
using namespace Qt::Literals::StringLiterals;

namespace {

bool isRepo()
{
    return gTipoMercado == QLatin1String("R");
}

double positiveOrZero(const QVariant &value)
{
    return value.isNull() || value.toDouble() <= 0 ? 0.0 : value.toDouble();
}

double roundedToCents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

QString textOrEmpty(const db::Recordset &row, const QString &field)
{
    return row.isNull(field) ? QString() : row.text(field).trimmed();
}

// A row that names its auction, partition and bid, none of them negative.
bool isValidAuction(const db::Recordset &row, bool repo)
{
    QStringList required = {u"tqx_numsub"_s, u"tqx_fecsub"_s, u"tqx_numpar"_s, u"tqx_numpuj"_s,
                            u"tqx_partio"_s, u"tqx_codtit"_s, u"tqx_cserie"_s, u"tqx_partir"_s};
    if (!repo)
        required << u"tqx_codmer"_s << u"tqx_modneg"_s;
    for (const QString &field : required) {
        if (row.isNull(field))
            return false;
    }
    for (const QString &field : {u"tqx_numsub"_s, u"tqx_numpar"_s, u"tqx_numpuj"_s}) {
        if (row.integer(field) < 0)
            return false;
    }
    return true;
}

} // namespace

void FrmObrix230000::ActualizarPuja()
{
    trapped(caption(), [this] {
        FillGrid();
        LimpiarSubasta();
        db::Recordset row;
        if (!loadAuctionInProcess(&row))
            return;
        if (gModulo != QLatin1String("O") || gAcceso != QLatin1String("C"))
            return;
        const auctionrules::AuctionParties parties{gCasa,        gUsuario,     panel.CODCCC, panel.CODCCV,
                                                   panel.CODCCM, panel.CODMIM, panel.PHACIA};
        applyOpening(auctionrules::openingOfState(
            panel.ESTADO, isRepo(), parties,
            [this] { return HayParticion(panel.NUMSUB.toLongLong(), panel.FECSUB, gCasa); },
            [this] { return MenorMinimo(panel.MONNUE, panel.MONMIN); }));
    });
}

bool FrmObrix230000::SelectEstadoSubasta(db::Recordset &rows)
{
    const BoardQuery query = auctionqueries::SelectEstadoSubasta(gTipoMercado, gCasa, gSesion);
    return connection().gOpenRSVentana(rows, query.sql, query.values);
}

bool FrmObrix230000::loadAuctionInProcess(db::Recordset *row)
{
    if (!SelectEstadoSubasta(*row) || row->eof() || !isValidAuction(*row, isRepo()))
        return false;
    fillPanel(*row);
    return true;
}

void FrmObrix230000::fillPanel(const db::Recordset &row)
{
    const bool repo = isRepo();
    AuctionInProcess &p = panel;
    p.NUMSUB = row.value(u"tqx_numsub"_s);
    p.FECSUB = row.date(u"tqx_fecsub"_s);
    p.NUMPAR = row.value(u"tqx_numpar"_s);
    p.NUMPUJ = row.value(u"tqx_numpuj"_s);
    p.PARTIO = row.value(u"tqx_partio"_s);
    p.PARTIR = row.value(u"tqx_partir"_s);
    p.ESTADO = int(row.integer(u"tqx_estado"_s));
    p.CODTIT = row.text(u"tqx_codtit"_s);
    p.CSERIE = row.text(u"tqx_cserie"_s);
    p.CODMER = textOrEmpty(row, u"tqx_codmer"_s);
    p.MODNEG = textOrEmpty(row, u"tqx_modneg"_s);
    p.CODCCC = textOrEmpty(row, u"tqx_codccc"_s);
    p.CODCCV = textOrEmpty(row, u"tqx_codccv"_s);
    p.CODCCM = textOrEmpty(row, u"tqx_codccm"_s);
    p.CODMIM = textOrEmpty(row, u"tqx_codmim"_s);
    p.CODCCA = textOrEmpty(row, u"tqx_codcca"_s);
    p.CODCCP = textOrEmpty(row, u"tqx_codccp"_s);
    p.T_INDV = int(row.integer(u"tqx_t_indv"_s));
    p.NO_MUL = repo ? 0 : int(row.integer(u"tqx_no_mul"_s));
    p.CONAMO = repo ? 0 : int(row.integer(u"tqx_conamo"_s));
    const bool secondary = p.CODMER == QLatin1String("2") || p.CODMER == QLatin1String("s");
    p.TN_SUB = !repo && secondary && p.MODNEG == QLatin1String("N") ? textOrEmpty(row, u"tqx_tn_sub"_s) : QString();
    p.VALNOM = positiveOrZero(row.value(u"tqx_valnom"_s));
    p.RENPRE = positiveOrZero(row.value(repo ? u"tqx_rendim"_s : u"tqx_precio"_s));
    p.MONMIN = positiveOrZero(row.value(u"tqx_minneg"_s));
    p.MULNEG = positiveOrZero(row.value(u"tqx_mulneg"_s));
    p.MONACU = positiveOrZero(row.value(u"tqx_monacu"_s));
    p.MONNUE = positiveOrZero(row.value(u"tqx_monnue"_s));
    p.POSULT = positiveOrZero(row.value(u"tqx_posult"_s));
    if (!repo) {
        p.MONNUE = roundedToCents(p.MONNUE);
        p.POSULT = roundedToCents(p.POSULT);
    }
    p.PHACIA = row.value(u"tqx_phacia"_s);

    const bool shares = !repo && (p.CODMER == QLatin1String("1") || p.CODMER == QLatin1String("2"));
    const QString amount = shares ? u"###,###,##0"_s : u"###,###,##0.00"_s;
    const QString position = repo ? u"##0.00"_s : u"###,##0.00"_s;
    if (repo) {
        CODME2->setText(u"Reporto"_s);
        MODNE2->setText(u"Normal"_s);
        PLALIQ->setText(row.isNull(u"tqx_plaliq"_s) ? u"0"_s : row.text(u"tqx_plaliq"_s));
        p.MONMI3 = auctionrules::effectiveMinimum(p.MONMIN, p.MULNEG, gParPR);
        MONMI2->setText(ui::formatNumber(p.MONMI3, u"###,###,##0.00"_s));
    } else {
        const bool primary = p.CODMER == QLatin1String("1") || p.CODMER == QLatin1String("p");
        CODME2->setText(primary ? u"Primario"_s : u"Secundario"_s);
        MODNE2->setText(p.MODNEG == QLatin1String("R") ? u"Remate"_s : u"Normal"_s);
        const bool allOrNothing = secondary && p.MODNEG == QLatin1String("N");
        LblEtiqueta[10]->setVisible(allOrNothing);
        TN_SU2->setVisible(allOrNothing);
        TN_SU2->setText(p.TN_SUB == QLatin1String("C")   ? u"Compra"_s
                        : p.TN_SUB == QLatin1String("V") ? u"Venta"_s
                        : p.TN_SUB == QLatin1String("*") ? u"Cruzada"_s
                                                         : QString());
        CONAM2->setVisible(p.CONAMO == 1 && (p.CODMER == QLatin1String("p") || p.CODMER == QLatin1String("1")));
        MONMI2->setText(ui::formatNumber(p.MONMIN, amount));
    }
    NUMSU2->setText(ui::formatNumber(p.NUMSUB, u"###"_s));
    p.VALORX = textOrEmpty(row, u"tqx_valorx"_s);
    p.PLAORD = row.isNull(u"tqx_plaord"_s) ? QString() : ui::formatNumber(row.value(u"tqx_plaord"_s), u"##0"_s);
    VALORX->setText(p.VALORX);
    PLAORD->setText(p.PLAORD);
    PROPIE->setText(textOrEmpty(row, u"PROPIE"_s));
    VALNO2->setText(ui::formatNumber(p.VALNOM, amount));
    RENPR2->setText(ui::formatNumber(p.RENPRE, repo ? u"##0.00"_s : u"###,##0.00"_s));
    MONAC2->setText(ui::formatNumber(p.MONACU, amount));
    MULNE2->setText(ui::formatNumber(p.MULNEG, shares ? u"###,###,##0"_s : u"###,###,##0.000000"_s));
    MONNU2->setText(ui::formatNumber(p.MONNUE, amount));
    const double monpar = positiveOrZero(row.value(u"tqx_monpar"_s));
    MONPA2->setText(monpar > 0 ? ui::formatNumber(monpar, amount) : u"0"_s);
    const double posini = positiveOrZero(row.value(u"tqx_posini"_s));
    POSAP2->setText(posini > 0 ? ui::formatNumber(posini, position) : (repo ? u"0.00"_s : u"0"_s));
    POSPU2->setText(ui::formatNumber(p.POSULT, position));
    const bool monitor = gModulo == QLatin1String("M");
    auto userOf = [&](const QString &field, const QString &house) {
        return (monitor || house == gCasa) && !row.isNull(field) ? row.text(field) : QString();
    };
    CODMIA->setText(userOf(u"tqx_codmia"_s, p.CODCCA));
    CODMIP->setText(userOf(u"tqx_codmip"_s, p.CODCCP));
    const bool showsDirection = (p.ESTADO == 2 || p.ESTADO == 6) && !p.PHACIA.isNull();
    PHACI2->setText(!showsDirection ? QString() : p.PHACIA.toInt() == 1 ? u"ARRIBA"_s : u"ABAJO"_s);
}

void FrmObrix230000::applyOpening(const auctionrules::Opening &opening)
{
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
        logPuja(u"Partición no permitida por estar en valores mínimos"_s);
    if (gSubastaActiva)
        Text1->setFocus();
}

void FrmObrix230000::setEntryField(ui::NumberField *field, bool open)
{
    listwindow::paintEntryField(*field, listwindow::colourOf(open ? gColorB8 : gColorB7));
    field->setEnabled(open);
}

QWidget *FrmObrix230000::openEntryField() const
{
    for (ui::NumberField *field : {MONPAR, POSAPE, POSPUJ}) {
        if (field->isEnabled())
            return field;
    }
    return nullptr;
}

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
        label->setText(u"0"_s);
    for (QLabel *label : {RENPR2, POSAP2, POSPU2})
        label->setText(u"0.00"_s);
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
    if (gConfirmacionPendiente) {
        gConfirmacionPendiente = false;
        ui::closeOpenMessageBox(ui::Answer::No);
    }
    KAV_PUJA = 0;
    PctParticion->setFocus();
}

bool FrmObrix230000::HayParticion(qint64 numsub, const QDate &fecsub, const QString &house)
{
    db::Recordset count;
    const BoardQuery query = auctionqueries::SelectPartir(gTipoMercado, numsub, fecsub, house);
    if (!connection().gOpenRSVentana(count, query.sql, query.values) || count.eof())
        return false;
    return count.number(u"Numero"_s) > 0;
}

bool FrmObrix230000::MenorMinimo(double value, double minimum) const
{
    return auctionrules::MenorMinimo(value, minimum, isRepo(), gParPR);
}
