/*
 * Builds the order record and event text of one previous offer, and tells which rows an operator
 * may transfer. Cells are read through Fill as trimmed text, plain decimals or order dates and
 * written into the record by field name. The event text then reads most of its values back from
 * the record, so the fields must be put before the text is assembled. The cross, title and
 * reference flags worked out at the start steer both halves.
 */
#include "offers/previoustransferrecord.h"

#include "core/ordertext.h"
#include "core/vaduru.h"
#include "orders/shared/orderrecordwriter.h"
#include "platform/ui/displayformat.h"

namespace vaduru::prevoffer {

namespace {

// Keeps the row by reference and writes into out.record through its writer, so both must outlive
// it. The accessors up to date() take row column names ("tqx_..."); put() and trimmed() take
// record field names.
class Fill {
public:
    Fill(const TransferRow &row, TransferredOffer &out)
        : m_row(row)
        , m_writer(out.record)
    {
    }

    QVariant cell(const char *name) const { return m_row.value(QString::fromLatin1(name)); }
    bool empty(const char *name) const
    {
        // A stored 0 is not empty, because its text is "0". A cell of blanks is not empty either,
        // though text() trims it to nothing.
        const QVariant value = cell(name);
        return !value.isValid() || value.isNull() || value.toString().isEmpty();
    }
    QString text(const char *name) const { return empty(name) ? QString() : cell(name).toString().trimmed(); }
    // A number as plain decimal text; orElse for an empty cell.
    QString number(const char *name, const char *orElse = "") const
    {
        // The fallback separates fields that may stay blank from those that need a figure: an
        // empty tqx_plaord puts "", an empty tqx_codemi puts "0".
        return empty(name) ? QString::fromLatin1(orElse) : numberText(cell(name).toDouble(), 15);
    }
    QString date(const char *name) const { return empty(name) ? QString() : orderDateText(cell(name).toDate()); }

    void put(const char *field, const QString &value) { m_writer.put(field, value); }
    QString trimmed(const char *field) const { return m_writer.trimmed(field); }
    QString overlong() const { return m_writer.overlongField(); }

private:
    const TransferRow &m_row;
    OrderRecordWriter m_writer;
};

QString formatted(const QString &value, const char *format)
{
    // An empty field is formatted as the number 0, so an amount never drops out of the event text.
    return ui::formatNumber(value.isEmpty() ? QVariant(0) : QVariant(value.toDouble()), QString::fromLatin1(format));
}

// The arguments after the label are record fields, not row columns, which lets one routine
// describe either side of a cross.
QString clientText(const Fill &f, const char *label, const char *codclc, const char *codclb, const char *ctacli,
                   const char *ctacod, const char *ctatcu, const char *comccb)
{
    return QString::fromUtf8(label) + f.trimmed(codclc) + QStringLiteral(" Sector:") + f.trimmed(codclb) +
           QStringLiteral(" Cuenta:") + f.trimmed(ctacli) + QStringLiteral(" ") +
           formatted(f.trimmed(ctacod), "####0") + QStringLiteral(" ") + f.trimmed(ctatcu) +
           QStringLiteral(" Comision:") + formatted(f.trimmed(comccb), "##0.000000");
}

} // namespace

bool markedForTransferBy(const TransferRow &row, const QString &operatorCode, const QString &parCas)
{
    // Any value other than 0 counts as marked, so -1 and 1 both do. The lock must be of type "T"
    // and held by this operator; a row whose tqx_codmie is someone else passes only with parCas
    // "S".
    const QVariant mark = row.value(QStringLiteral("tqx_bander"));
    return !mark.isNull() && mark.toDouble() != 0 && row.value(QStringLiteral("tqx_tipblo")).toString() == u"T" &&
           row.value(QStringLiteral("tqx_codmib")).toString() == operatorCode &&
           (row.value(QStringLiteral("tqx_codmie")).toString() == operatorCode || parCas == QLatin1String("S"));
}

TransferredOffer transferRecord(const TransferRow &row, const TransferSession &session)
{
    TransferredOffer out;
    Fill f(row, out);
    const QString side = f.text("tqx_tipord");
    const bool cross = side == QLatin1String("*");
    // A purchase never carries an individual title, whatever its tqx_t_indv says; a sale or a
    // cross does when that cell is 1.
    const bool title = side != QLatin1String("C") && f.number("tqx_t_indv", "0") == QLatin1String("1");
    const bool reference = title && !f.empty("tqx_titref");
    f.put("codusu", session.user);
    f.put("codope", cross ? QStringLiteral("6") : QStringLiteral("2"));
    f.put("numord", f.number("tqx_numord"));
    f.put("fecord", f.date("tqx_fecord"));
    f.put("tipord", side);
    f.put("codmer", session.sessionNumber > 1 ? QStringLiteral("R") : QStringLiteral("r"));
    f.put("modneg", QStringLiteral("N"));
    f.put("codtit", f.text("tqx_codtit"));
    f.put("cserie", f.text("tqx_cserie"));
    f.put("codemi", f.number("tqx_codemi", "0"));
    f.put("tiptit", f.text("tqx_codsec"));
    f.put("plaord", f.number("tqx_plaord"));
    f.put("plaliq", f.number("tqx_plaliq", "0"));
    f.put("valnom", f.number("tqx_valnom"));
    // The yield is stored in precio, which is why the text below reads "Rendimiento" from that
    // field.
    f.put("precio", f.number("tqx_rendim"));
    f.put("fecven", f.date("tqx_fecven"));
    // The session's operator goes in, not the row's tqx_codmie, so an offer entered by a colleague
    // is sent under whoever transfers it.
    f.put("codmie", session.operatorCode);
    f.put("codacb", session.agent);
    f.put("codcas", session.house);
    f.put("codclb", f.text("tqx_codclb"));
    f.put("ctacli", f.text("tqx_ctacli"));
    f.put("ctacod", f.number("tqx_ctacod"));
    f.put("ctatcu", f.text("tqx_ctatcu"));
    f.put("comccb", f.number("tqx_comccb", "0"));
    f.put("codclc", f.text("tqx_codclc"));
    if (cross) {
        f.put("c_dclb", f.text("tqx_c_dclb"));
        f.put("c_acli", f.text("tqx_c_acli"));
        f.put("c_acod", f.number("tqx_c_acod"));
        f.put("c_atcu", f.text("tqx_c_atcu"));
        f.put("c_mccb", f.number("tqx_c_mccb", "0"));
        f.put("c_dclc", f.text("tqx_c_dclc"));
    }
    f.put("condic", QStringLiteral("P"));
    if (reference)
        f.put("f_vent", f.date("tqx_f_vent"));
    f.put("t_indv", f.number("tqx_t_indv", "0"));
    if (title)
        f.put("titref", f.text("tqx_titref"));
    if (reference) {
        f.put("period", f.number("tqx_period", "0"));
        f.put("tasvig", f.number("tqx_tasvig", "0"));
    }
    f.put("rentax", f.text("tqx_rentax"));
    // Read after the last put, so that it covers every field written.
    out.overlong = f.overlong();

    out.reference = QStringLiteral(" No ") + f.trimmed("numord") + QStringLiteral(" del ") + f.trimmed("fecord");
    QString &t = out.text;
    t = QStringLiteral("Traslado de ") +
        (f.text("tqx_tiptra") == QLatin1String("V") ? QStringLiteral("vencimiento") : QStringLiteral("oferta previa"));
    t += out.reference;
    // Whatever is neither "*" nor "V" is worded as a purchase.
    t += QStringLiteral(" Tipo:") + (cross                        ? QStringLiteral("Cruzada")
                                     : side == QLatin1String("V") ? QStringLiteral("Venta")
                                                                  : QStringLiteral("Compra"));
    t += QStringLiteral(" Emision:") + f.trimmed("codtit") + f.trimmed("cserie");
    if (title)
        t += QStringLiteral(" Título Referencia:") + f.trimmed("titref");
    t += QStringLiteral(" Plazo:") + f.trimmed("plaord") + QStringLiteral(" Rendimiento:") +
         formatted(f.trimmed("precio"), "##0.00") + QStringLiteral(" Monto:") +
         formatted(f.trimmed("valnom"), "###########0.00");
    // In a cross the main account fields are the seller's, hence the label; the buyer's c_ fields
    // follow in a second block.
    t += clientText(f, cross ? " Cliente Venta:" : " Cliente:", "codclc", "codclb", "ctacli", "ctacod", "ctatcu",
                    "comccb");
    if (cross)
        t += clientText(f, " Cliente Compra:", "c_dclc", "c_dclb", "c_acli", "c_acod", "c_atcu", "c_mccb");
    return out;
}

} // namespace vaduru::prevoffer
