/*
 * Turns the repo window's values and the signed-on user's globals into one order record and the
 * texts that describe it. A single-use builder first writes the fields shared by the three kinds
 * of order, then takes one path: modification, cross or one-sided. Much of the event text is read
 * back from the record rather than from the window, so a field has to be put before the text that
 * shows it. A refusal, for an undefined house setting or an overlong value, travels in the result
 * beside whatever was already filled in.
 */
#include "orders/repo/reporecord.h"

#include "core/messagingcodes.h"
#include "core/ordertext.h"
#include "core/vaduru.h"
#include "orders/shared/orderrecordwriter.h"

#include <QHash>

#include <cmath>

namespace vaduru {

namespace {

using Number = std::optional<double>;

bool isOne(const Number &value)
{
    return value && *value == 1;
}

// The repo records' number text: at most 15 significant digits, no zero before the point.
QString num(const Number &value)
{
    return value ? numberText(*value, 15) : QString();
}

// For the fields where an empty entry has to go out as 0 and not as empty text.
QString num0(const Number &value)
{
    return numberText(value.value_or(0), 15);
}

// The event text's masks read the field as it went, as a number.
QString masked(const OrderRecordWriter &w, const char *field, int decimals)
{
    // An empty field converts to 0 here, so the event text shows a number where the record field
    // is blank.
    return eventNumberText(w.trimmed(field).toDouble(), decimals);
}

// The keys are record field names, as the overlong check returns them, not the window's names.
// That is why the yield is found under "precio", the field it travels in.
QString fieldCaption(const QString &field)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("plaord"), QStringLiteral("Plazo")},
        {QStringLiteral("plaliq"), QStringLiteral("T +")},
        {QStringLiteral("precio"), QStringLiteral("Rendimiento")},
        {QStringLiteral("f_vent"), QStringLiteral("Título Referencia")},
        {QStringLiteral("tasvig"), QStringLiteral("Título Referencia")},
        {QStringLiteral("period"), QStringLiteral("Título Referencia")},
        {QStringLiteral("numord"), QStringLiteral("No. de Oferta")},
    };
    return orderFieldCaption(field, captions);
}

// Serves one order: build() fills the builder's own result and returns it. The window's values are
// held by reference and must outlive the builder.
class Builder {
public:
    explicit Builder(const RepoOrderFields &fields)
        : f(fields)
        , w(order.record)
    {
    }

    RepoOrder build()
    {
        putCommon();
        // Tested before the side, so a modification takes its own path whatever side it has.
        if (f.AccionOrden == QLatin1String("M"))
            putModification();
        else if (sideIs("*"))
            putCross();
        else
            putOneSide();
        // Runs once the fields are in place, and leaves an earlier refusal as the one to report.
        if (!order.refusal) {
            const QString overlong = w.overlongField();
            if (!overlong.isEmpty())
                order.refusal = overlongValueText(fieldCaption(overlong));
        }
        return order;
    }

private:
    bool sideIs(const char *side) const { return f.TIPORD == QLatin1String(side); }
    // The reference title travels with a sell or a cross on an individual title that names one.
    bool namesTitle() const { return isOne(f.T_INDV) && !sideIs("C") && !f.NUMTIT.isEmpty(); }

    void putCommon()
    {
        w.put("codusu", gUsuario);
        w.put("tipord", f.TIPORD);
        w.put("codmer", f.CODMER);
        w.put("modneg", QStringLiteral("N"));
        w.put("codtit", f.CODTIT);
        w.put("cserie", f.CSERIE);
        w.put("codemi", num(f.CODEMI));
        w.put("tiptit", f.TIPTIT);
        w.put("plaord", num(f.PLAORD));
        // An empty settlement term goes as 0, as an empty commission does below; the other numbers
        // put here stay empty.
        w.put("plaliq", num0(f.PLALIQ));
        w.put("valnom", num(f.VALNOM));
        w.put("precio", num(f.RENDIM));
        w.put("fecven", orderDateText(f.FECVEN));
        w.put("codmie", gOperador); // the sender, also when he modifies another user's order
        w.put("codacb", gAgente);
        w.put("codcas", gCasa);
        w.put("codclb", f.CODSEC);
        w.put("ctacli", f.CTACLI);
        w.put("ctacod", num(f.CTACOD));
        w.put("ctatcu", f.CTATCU);
        w.put("comccb", num0(f.COMCCB));
        // The names cross over here: the record's codclc takes the window's CODCLI, while the
        // window's CODCLC is the buyer of a cross and goes to c_dclc.
        w.put("codclc", f.CODCLI);
        w.put("t_indv", num(f.T_INDV));
        w.put("rentax", f.RENTAX);
        // Without a named title the four reference fields below are not put at all.
        if (!namesTitle())
            return;
        w.put("f_vent", orderDateText(f.F_VENT));
        w.put("titref", f.NUMTIT);
        w.put("period", f.PERIOD);
        w.put("tasvig", num(f.TASVIG));
    }

    QString sideWord() const
    {
        return w.trimmed("tipord") == QLatin1String("V") ? QStringLiteral("Venta") : QStringLiteral("Compra");
    }

    QString issueText(bool cross) const
    {
        QString text = w.trimmed("codtit") + w.trimmed("cserie");
        if (isOne(f.T_INDV) && (cross || !sideIs("C")))
            text += QStringLiteral(" Título Referencia:") + f.NUMTIT.trimmed();
        return text;
    }

    // The arguments are record field names, not values, so one layout serves both sides of a
    // cross. The fields must already be in the record.
    QString accountText(const char *client, const char *sector, const char *part, const char *code, const char *type,
                        const char *commission) const
    {
        return w.trimmed(client) + QStringLiteral(" Sector:") + w.trimmed(sector) + QStringLiteral(" Cuenta:") +
               w.trimmed(part) + QStringLiteral(" ") + masked(w, code, 0) + QStringLiteral(" ") + w.trimmed(type) +
               QStringLiteral(" Comision:") + masked(w, commission, 6);
    }

    QString sellerText() const { return accountText("codclc", "codclb", "ctacli", "ctacod", "ctatcu", "comccb"); }

    QString termsText() const
    {
        return QStringLiteral(" Plazo:") + w.trimmed("plaord") + QStringLiteral(" Rendimiento:") +
               masked(w, "precio", 2) + QStringLiteral(" Monto:") + masked(w, "valnom", 2);
    }

    // The one account of the order sits in the common fields whether it sells or buys, so
    // sellerText() describes a buyer here too.
    void putOneSide()
    {
        w.put("codope", CodigoOperacion::NewOrder.toString());
        order.TextoEvento = QStringLiteral("Ingreso de orden Tipo:") + sideWord() + QStringLiteral(" Emision:") +
                            issueText(false) + termsText() + QStringLiteral(" Cliente:") + sellerText();
    }

    void putCross()
    {
        // The common fields already hold the seller; the buyer goes into the parallel c_ fields,
        // which have to be put before accountText() reads them below.
        w.put("codope", CodigoOperacion::NewCross.toString());
        w.put("c_dclb", f.CODSE1);
        w.put("c_acli", f.CTACLC);
        w.put("c_acod", num(f.CTACOC));
        w.put("c_atcu", f.CTATCC);
        w.put("c_mccb", num0(f.COMCCC));
        w.put("c_dclc", f.CODCLC);
        order.TextoEvento = QStringLiteral("Ingreso de orden Tipo:Cruzada Emision:") + issueText(true) + termsText() +
                            QStringLiteral(" Cliente Venta:") + sellerText() + QStringLiteral(" Cliente Compra:") +
                            accountText("c_dclc", "c_dclb", "c_acli", "c_acod", "c_atcu", "c_mccb");
    }

    // Who acts on the modification, by the house's setting; a house without one is not sent for.
    bool putCondition()
    {
        // Any other setting, an empty one included, ends in a refusal.
        if (gParCas == QLatin1String("S"))
            w.put("condic", CondicionOrden::HouseLevel.toString());
        else if (gParCas == QLatin1String("N"))
            w.put("condic", CondicionOrden::MemberLevel.toString());
        else
            order.refusal = undefinedConditionText();
        return !order.refusal;
    }

    // " (" + the value as opened + ")" where it changed.
    static QString old(const QString &now, const QString &before)
    {
        // Compares the finished texts, not the numbers: a term of 7 opened as 5 gives "7 (5)", and
        // one opened empty gives "7 ()".
        return now == before ? QString() : QStringLiteral(" (") + before + QStringLiteral(")");
    }

    void putModification()
    {
        // A refused modification stops here, with both texts still empty and no operation code in
        // the record.
        if (!putCondition())
            return;
        w.put("numord", num(f.NUMORD));
        w.put("fecord", orderDateText(f.FECORD));
        w.put("codope", CodigoOperacion::ModifyOrder.toString());
        // Built from the record, so number and date read exactly as they are sent; both have to be
        // put first.
        order.TextoReferencia =
            QStringLiteral(" No ") + w.trimmed("numord") + QStringLiteral(" del ") + w.trimmed("fecord");
        // Taken from the window, so that the present and the opened value pass through the same
        // formatting before old() compares them.
        const QString plaord = num(f.PLAORD);
        const QString plaliq = num(f.PLALIQ);
        const QString rendim = eventNumberText(f.RENDIM.value_or(0), 2);
        // The yield is compared as a number and not through old(), because its text has only two
        // decimals: a change in the third decimal still gets its bracket. An empty yield against 0
        // counts as a change as well.
        QString text = QStringLiteral("Actualización de orden") + order.TextoReferencia + QStringLiteral(" Tipo:") +
                       sideWord() + QStringLiteral(" Emision:") + issueText(false) + QStringLiteral(" Plazo:") +
                       plaord + old(plaord, num(f.PLAORD2)) + QStringLiteral(" T + :") + plaliq +
                       old(plaliq, num(f.PLALIQ2)) + QStringLiteral(" Rendimiento:") + rendim +
                       (f.RENDIM == f.RENDIM2
                            ? QString()
                            : QStringLiteral(" (") + eventNumberText(f.RENDIM2.value_or(0), 2) + QStringLiteral(")")) +
                       QStringLiteral(" Monto:") + masked(w, "valnom", 2) + QStringLiteral(" Cliente:") + sellerText();
        text += QStringLiteral(" :: Casa:") + gCasa.trimmed() + QStringLiteral(" Usuario:") + w.trimmed("codmie");
        // The record carries the sender; the owner as opened follows in brackets when he is
        // someone else, and the agent below is treated the same way.
        if (f.CODMIE != gOperador)
            text += QStringLiteral(" (") + f.CODMIE.trimmed() + QStringLiteral(")");
        text += QStringLiteral(" Agente:") + w.trimmed("codacb");
        if (f.CODACB != gAgente)
            text += QStringLiteral(" (") + f.CODACB.trimmed() + QStringLiteral(")");
        text += QStringLiteral(" Condición:") +
                (w.trimmed("condic") == QLatin1String("C") ? QStringLiteral("Casa") : QStringLiteral("Miembro"));
        order.TextoEvento = text;
    }

    // Members are initialised in the order declared, and the writer is constructed on
    // order.record, so order must stay above w.
    const RepoOrderFields &f;
    RepoOrder order;
    OrderRecordWriter w;
};

} // namespace

// Rounds both to whole millionths before comparing, which absorbs floating-point noise: 7.25 and
// 7.2500004 both give 7250000 and are alike, while 7.250001 gives 7250001 and is not.
bool sameRepoNumber(const Number &a, const Number &b)
{
    return a && b && std::llround(*a * 1e6) == std::llround(*b * 1e6);
}

// The owner is part of the test because the record carries the sender as its user: the same terms
// sent by somebody else still change the order.
bool repoModificationUnchanged(const RepoOrderFields &fields)
{
    return gOperador == fields.CODMIE && fields.AccionOrden == QLatin1String("M") &&
           sameRepoNumber(fields.PLAORD, fields.PLAORD2) && sameRepoNumber(fields.RENDIM, fields.RENDIM2) &&
           sameRepoNumber(fields.PLALIQ, fields.PLALIQ2);
}

RepoOrder repoOrderRecord(const RepoOrderFields &fields)
{
    return Builder(fields).build();
}

} // namespace vaduru
