/*
 * Turns the fields of the secondary order window into the record sent to the server, with the
 * event and reference texts that describe it, or into a refusal. Builder first splits off
 * modifications outside the normal modality; other orders get common and seller fields, then cross
 * and modality fields. Most of the text is read back from the record just filled, so a value has
 * to be put before the words that quote it. The signed-on house, user and agent come from globals,
 * not from the window's fields. A refusal can leave the record half filled, so it must be looked
 * at before the order is used.
 */
#include "orders/secondary/secondaryorderrecord.h"

#include "core/marketparameters.h"
#include "core/messagingcodes.h"
#include "core/ordertext.h"
#include "core/vaduru.h"
#include "orders/shared/orderrecordwriter.h"

#include <QHash>

namespace vaduru {

namespace {

using Number = std::optional<double>;

bool isOne(const Number &value)
{
    // An empty number is neither one nor an error: it simply answers false, so an unset flag
    // behaves like an unticked one.
    return value && *value == 1;
}

bool emptyOrZero(const Number &value)
{
    return !value || *value == 0;
}

QString num(const Number &value)
{
    // An empty number stays an empty field here, while num0 below writes it as zero. The choice
    // between the two decides whether the record can tell "not given" from 0.
    return value ? numberText(*value) : QString();
}

QString num0(const Number &value)
{
    return numberText(value.value_or(0));
}

QString fixed6(const Number &value)
{
    // For the event text only: an empty number reads as zero there, even where num left the record
    // field blank.
    return eventNumberText(value.value_or(0), 6);
}

// The name the operator knows a record field by, for the refusal of a value too long for it.
QString fieldCaption(const QString &field)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("plaord"), QStringLiteral("T +")},
        {QStringLiteral("precio"), QStringLiteral("Precio")},
        {QStringLiteral("codccp"), QStringLiteral("CCB Contraparte")},
        {QStringLiteral("numref"), QStringLiteral("Op. Int")},
        {QStringLiteral("numord"), QStringLiteral("Número de orden")},
    };
    return orderFieldCaption(field, captions);
}

using Writer = OrderRecordWriter;

// "No account" in the record and in the text: no correlative (or 0) and no account type.
bool withoutAccount(const Number &code, const QString &type)
{
    // Both conditions are needed: a correlative of 0 with an account type still counts as an
    // account, and so does a correlative of 5 without a type.
    return emptyOrZero(code) && type.isEmpty();
}

QString accountField(const QString &client, const Number &code, const QString &type)
{
    // The client's account is blanked when there is no account, even if the window still holds a
    // client value, so the record never names a client account that has neither correlative nor
    // type.
    return client.isEmpty() || withoutAccount(code, type) ? QString() : client;
}

QString accountText(const Writer &w, const char *client, const char *code, const char *type, bool none)
{
    // The caller passes the answer of withoutAccount, because the record alone does not show a
    // missing correlative as empty: num0 has already written it as zero.
    if (none)
        return {};
    // The correlative is read from the record's text and cut to a whole number; client 123,
    // correlative 7 and type A give "123 7 A".
    return w.trimmed(client) + QStringLiteral(" ") + QString::number(qint64(w.value(code).toDouble())) +
           QStringLiteral(" ") + w.trimmed(type);
}

// Builds one order from one set of fields. The put methods fill the record through w, and the text
// methods read it back, so their order in build matters: putCommon and putSeller, then
// eventFirstPart, which starts E, then putSellAndCross and the modality step, which extend and use
// it. It keeps only a reference to the fields, which must outlive it.
class Builder {
public:
    explicit Builder(const SecondaryOrderFields &fields)
        : f(fields)
        , w(order.record)
    {
    }

    SecondaryOrder build();

private:
    bool sideIs(const char *side) const { return f.TIPORD == QLatin1String(side); }
    // Reads the market from the record, so market and amountText give the right words only once
    // codmer has been put; both paths of build do that before they compose any text.
    bool shares() const { return w.value("codmer") == QLatin1String("2"); }
    QString market() const
    {
        return shares() ? QStringLiteral(" accionario secundario") : QStringLiteral(" secundario");
    }
    QString opEsp() const
    {
        // Needs op_esp in the record already; anything but "1" there reads as No.
        return QStringLiteral(" Op.Especial:") +
               (w.value("op_esp") == QLatin1String("1") ? QStringLiteral("Si") : QStringLiteral("No"));
    }
    // A modification names the side it modifies.
    QString modifiedSide() const { return sideIs("C") ? QStringLiteral("compra") : QStringLiteral("venta"); }
    QString amountText() const
    {
        return shares() ? QStringLiteral(" Acciones:") + eventNumberText(f.VALNOM.value_or(0), 0)
                        : QStringLiteral(" Monto:") + eventNumberText(f.VALNOM.value_or(0), 2);
    }
    QString changedPrice() const
    {
        // The former price follows in parentheses only when it differs. Two empty prices are equal
        // and add nothing; one empty and one set do differ, and an empty former price is then
        // shown as zero.
        return f.PRECIO != f.PRECIO2 ? QStringLiteral(" (") + fixed6(f.PRECIO2) + QStringLiteral(")") : QString();
    }
    bool putOrderReference();
    bool putCondition();
    QString owner() const;

    void putCommon();
    void putSeller();
    void eventFirstPart();
    void putSellAndCross();
    void putSpecialModality();
    void putNormalModality();
    void putNormalCross();
    void putNormalOneSide();
    void putIndividualTitleOrder();
    void putModificationOfOtherModality();

    const SecondaryOrderFields &f;
    SecondaryOrder order;
    // Bound to order.record in the constructor, so order must stay declared before w: members are
    // initialised in the order of their declaration.
    Writer w;
    // The shared middle part of the event text. eventFirstPart assigns it and later steps append
    // to it; the modality step then sets it behind the heading.
    QString E;
};

SecondaryOrder Builder::build()
{
    // A modification outside modality "N" has its own short record and shares none of the steps
    // below. Past this test, a modification is therefore always of modality "N", which
    // putNormalOneSide relies on.
    if (f.AccionOrden == QLatin1String("M") && f.MODNEG != QLatin1String("N")) {
        putModificationOfOtherModality();
    } else {
        putCommon();
        putSeller();
        eventFirstPart();
        if (!sideIs("C"))
            putSellAndCross();
        const QString modality = w.value("modneg");
        if (modality == QLatin1String("C") || modality == QLatin1String("P") || modality == QLatin1String("R"))
            putSpecialModality();
        else
            putNormalModality();
    }
    // The length check runs last, over everything that was put, and only when nothing has refused
    // yet, so an earlier refusal keeps its own message.
    if (!order.refusal) {
        const QString overlong = w.overlongField();
        if (!overlong.isEmpty())
            order.refusal = overlongValueText(fieldCaption(overlong));
    }
    return order;
}

void Builder::putCommon()
{
    w.put("tipord", f.TIPORD);
    w.put("codmer", f.CODMER);
    w.put("modneg", f.MODNEG);
    w.put("codusu", gUsuario);
    w.put("codcas", gCasa);
    w.put("codmie", gOperador); // the sender, also when he modifies another user's order
    w.put("codacb", gAgente);
    w.put("codtit", f.CODTIT);
    w.put("cserie", f.CSERIE);
    w.put("tiptit", f.TIPTIT);
    w.put("codemi", num(f.CODEMI));
    w.put("plaord", num(f.PLAORD));
    w.put("precio", num(f.PRECIO));
    w.put("valnom", num(f.VALNOM));
    w.put("fecven", orderDateText(f.FECVEN));
    w.put("t_indv", num(f.T_INDV));
    // Without an individual title the record gets neither no_mul nor the title's fields.
    if (!isOne(f.T_INDV))
        return;
    w.put("no_mul", num0(f.NO_MUL));
    if (sideIs("C"))
        return; // a buy names the title only when it takes an offer's own ("36")
    w.put("titref", f.NUMTIT);
    w.put("f_vent", orderDateText(f.F_VENT));
    w.put("tasvig", num(f.TASVIG));
    w.put("period", f.PERIOD);
}

void Builder::putSeller()
{
    w.put("codclb", f.CODSEC);
    w.put("codclc", f.CODCLI);
    // A missing correlative is written as zero, while ctacli is left blank for the same case; the
    // type is what tells a real account with correlative 0 apart.
    w.put("ctacod", num0(f.CTACOD));
    w.put("ctatcu", f.CTATCU);
    w.put("ctacli", accountField(f.CTACLI, f.CTACOD, f.CTATCU));
    w.put("comccb", num0(f.COMCCB));
}

void Builder::eventFirstPart()
{
    // An assignment, not an append: it must run before any step that adds to E, and after
    // putCommon and putSeller, whose record fields it quotes.
    E = QStringLiteral(" :: Emision:") + w.trimmed("codtit") + w.trimmed("cserie");
    if (isOne(f.T_INDV) && !sideIs("C")) {
        // A reference number stands for the title by itself; the due date, rate and payments are
        // spelled out only when it is blank.
        if (!w.trimmed("titref").isEmpty())
            E += QStringLiteral(" Título Referencia:") + w.trimmed("titref");
        else
            E += QStringLiteral(" Características: F.Vto:") + w.trimmed("f_vent") + QStringLiteral(" Tasa:") +
                 fixed6(f.TASVIG) + QStringLiteral(" Pagos:") + w.trimmed("period") + QStringLiteral(" ::");
    }
    E += QStringLiteral(" T+:") + w.trimmed("plaord") + QStringLiteral(" Precio:") + fixed6(f.PRECIO);
    // Limited to modifications because PRECIO2 has another use: for a buy it is the chosen offer's
    // price, which would otherwise appear as a former price.
    if (f.AccionOrden == QLatin1String("M"))
        E += changedPrice();
    E += amountText();
    E += QStringLiteral(" Vigencia:") + w.value("fecven");
    // A cross names two clients, so the seller's is labelled as the sale here and putSellAndCross
    // adds the buyer's.
    E += QStringLiteral(" Cliente") + (sideIs("*") ? QStringLiteral(" Venta:") : QStringLiteral(":")) +
         w.trimmed("codclc") + QStringLiteral(" Sector:") + w.trimmed("codclb") + QStringLiteral(" Cuenta:") +
         accountText(w, "ctacli", "ctacod", "ctatcu", withoutAccount(f.CTACOD, f.CTATCU)) +
         QStringLiteral(" Comision:") + fixed6(f.COMCCB);
}

void Builder::putSellAndCross()
{
    w.put("op_int", num0(f.OP_INT));
    // The number goes into the record only when the flag is one; otherwise a value left in NUMREF
    // is ignored.
    if (isOne(f.OP_INT))
        w.put("numref", num(f.NUMREF));
    // The seller's side of a cross is already in the fields putSeller filled; the buyer's goes
    // into the parallel c_ fields under the same account rules.
    if (sideIs("*")) {
        w.put("c_dclb", f.CODSE1);
        w.put("c_dclc", f.CODCLC);
        w.put("c_acod", num0(f.CTACOC));
        w.put("c_atcu", f.CTATCC);
        w.put("c_acli", accountField(f.CTACLC, f.CTACOC, f.CTATCC));
        w.put("c_mccb", num0(f.COMCCC));
        E += QStringLiteral(" Cliente Compra:") + w.trimmed("c_dclc") + QStringLiteral(" Sector:") +
             w.trimmed("c_dclb") + QStringLiteral(" Cuenta:") +
             accountText(w, "c_acli", "c_acod", "c_atcu", withoutAccount(f.CTACOC, f.CTATCC)) +
             QStringLiteral(" Comision:") + fixed6(f.COMCCC);
    }
    E += QStringLiteral(" Op.Int:") + (w.value("op_int") == QLatin1String("1")
                                           ? QStringLiteral("Si No.Ope.Reg:") + w.trimmed("numref")
                                           : QStringLiteral("No"));
}

bool Builder::putOrderReference()
{
    w.put("numord", num(f.NUMORD));
    w.put("fecord", orderDateText(f.FECORD));
    // Composed from the record after both puts, so the reference shows the number and date exactly
    // as they are stored.
    order.TextoReferencia =
        QStringLiteral(" No ") + w.trimmed("numord") + QStringLiteral(" del ") + w.trimmed("fecord");
    return true;
}

// Who acts on a modification, by the house's setting. A house without one cannot tell the
// server who acts: the order is not sent (the server would get a NUL condition).
bool Builder::putCondition()
{
    if (gParCas == QLatin1String("S")) {
        w.put("condic", CondicionOrden::HouseLevel.toString());
        return true;
    }
    if (gParCas == QLatin1String("N")) {
        w.put("condic", CondicionOrden::MemberLevel.toString());
        return true;
    }
    order.refusal = undefinedConditionText();
    return false;
}

QString Builder::owner() const
{
    // Must follow the puts of codmie, codacb and condic. The sender comes first, and the order's
    // own user or agent is added in parentheses when it differs, as when one user modifies
    // another's order.
    QString text = QStringLiteral(" :: Casa:") + gCasa.trimmed() + QStringLiteral(" Usuario:") + w.trimmed("codmie");
    if (gOperador != f.CODMIE)
        text += QStringLiteral(" (") + f.CODMIE.trimmed() + QStringLiteral(")");
    text += QStringLiteral(" Agente:") + w.trimmed("codacb");
    if (gAgente != f.CODACB)
        text += QStringLiteral(" (") + f.CODACB.trimmed() + QStringLiteral(")");
    return text + QStringLiteral(" Condición:") +
           (w.value("condic") == QLatin1String("C") ? QStringLiteral("Casa") : QStringLiteral("Miembro"));
}

void Builder::putSpecialModality()
{
    // Put before the branches because each of them ends its text with opEsp, which reads it back.
    w.put("op_esp", num0(f.OP_ESP));
    const QString words = modalityWords(f.MODNEG);
    if (sideIs("*")) {
        w.put("codope", CodigoOperacion::NewCross.toString());
        order.TextoEvento = QStringLiteral("Ingreso de operación cruzada de") + market() + words + E + opEsp();
    } else if (sideIs("C")) {
        w.put("codope", CodigoOperacion::AuctionOrAgreedOrder.toString());
        // For a buy the reference is that of the sell order it is to match, not of the buy itself.
        putOrderReference();
        // A buy names a counterparty only in modality "P", whereas the sell branch below puts it
        // for each of the three modalities.
        if (f.MODNEG == QLatin1String("P"))
            w.put("codccp", f.CODCCP);
        order.TextoEvento = QStringLiteral("Ingreso de orden de compra de") + market() + words +
                            QStringLiteral(" para calzar con orden de venta") + QStringLiteral(" No ") +
                            w.trimmed("numord") + QStringLiteral(" del ") + w.trimmed("fecord") + E + opEsp();
    } else {
        w.put("codope", CodigoOperacion::AuctionOrAgreedOrder.toString());
        w.put("codccp", f.CODCCP);
        order.TextoEvento = QStringLiteral("Ingreso de orden de venta de") + market() + words + E +
                            QStringLiteral(" Contraparte:") + w.trimmed("codccp") + opEsp();
    }
}

void Builder::putNormalModality()
{
    if (sideIs("*"))
        putNormalCross();
    else
        putNormalOneSide();
}

void Builder::putNormalCross()
{
    // All-or-nothing is recorded only when NO_MUL is empty or zero; otherwise tn_ord is not put
    // and the text does not mention it.
    if (emptyOrZero(f.NO_MUL)) {
        const bool sale = isOne(f.TN_ORD);
        const bool buy = isOne(f.TN_ORC);
        // Two flags share one field: both set give "*", the sale alone "V", the buy alone "C",
        // neither a blank. The text below is decoded from that field, so "*" yields Si for both
        // sides.
        w.put("tn_ord", sale && buy ? QStringLiteral("*")
                        : sale      ? QStringLiteral("V")
                        : buy       ? QStringLiteral("C")
                                    : QString());
        const QString flag = w.value("tn_ord").trimmed();
        const auto yesNo = [](bool yes) { return yes ? QStringLiteral("Si") : QStringLiteral("No"); };
        E += QStringLiteral(" Todo/nada venta:") + yesNo(flag == QLatin1String("*") || flag == QLatin1String("V")) +
             QStringLiteral(" Todo/nada compra:") + yesNo(flag == QLatin1String("*") || flag == QLatin1String("C"));
    }
    w.put("codope", CodigoOperacion::NewCross.toString());
    order.TextoEvento = QStringLiteral("Ingreso de operación cruzada de") + market() + modalityWords(f.MODNEG) + E;
}

void Builder::putNormalOneSide()
{
    if (emptyOrZero(f.NO_MUL)) {
        // With one side only, the order's own side letter serves as the flag: a sell with TN_ORD
        // of 1 stores "V", a buy "C", and a blank means no.
        w.put("tn_ord", isOne(f.TN_ORD) ? f.TIPORD : QString());
        E += QStringLiteral(" Todo/nada:") +
             (w.trimmed("tn_ord").isEmpty() ? QStringLiteral("No") : QStringLiteral("Si"));
    }
    const QString words = modalityWords(f.MODNEG);
    if (f.AccionOrden == QLatin1String("M")) {
        putOrderReference();
        // Has to come before owner, which reads condic. On refusal the method leaves at once, with
        // no operation code and no event text set.
        if (!putCondition())
            return;
        w.put("codope", isOne(f.T_INDV) ? CodigoOperacion::ModifyIndividualTitleOrder.toString()
                                        : CodigoOperacion::ModifyOrder.toString());
        order.TextoEvento = QStringLiteral("Actualización de orden de ") + modifiedSide() + QStringLiteral(" de") +
                            market() + words + QStringLiteral(" No ") + w.trimmed("numord") + QStringLiteral(" del ") +
                            w.trimmed("fecord") + E + owner();
        return;
    }
    if (isOne(f.T_INDV))
        return putIndividualTitleOrder();
    w.put("codope", CodigoOperacion::NewOrder.toString());
    order.TextoEvento = QStringLiteral("Ingreso de ") +
                        (w.value("tipord") == QLatin1String("V") ? QStringLiteral("venta") : QStringLiteral("compra")) +
                        QStringLiteral(" de") + market() + words + E;
}

void Builder::putIndividualTitleOrder()
{
    w.put("codope", CodigoOperacion::NewIndividualTitleOrder.toString());
    // A buy at the chosen sell offer's own term and price takes the offer's title.
    const bool takesOffer =
        sideIs("C") && f.AccionOrden == QLatin1String("C") && f.PLAORD == f.PLAORD2 && f.PRECIO == f.PRECIO2;
    // Stricter than emptyOrZero: an empty NO_MUL does not count here, so tn_ind then stays blank
    // and the text says nothing of all-or-nothing.
    const bool noMulZero = f.NO_MUL && *f.NO_MUL == 0;
    if (takesOffer) {
        // putCommon skips these title fields for a buy, so they are filled here, where the buy
        // takes over the offer's title.
        w.put("f_vent", orderDateText(f.F_VENT));
        w.put("tasvig", num(f.TASVIG));
        w.put("period", f.PERIOD);
        w.put("condic", CondicionOrden::HouseLevel.toString());
        w.put("tn_ind", noMulZero && isOne(f.TN_IND) ? QStringLiteral("V") : QString());
    } else {
        w.put("condic", CondicionOrden::Individual.toString());
    }
    order.TextoEvento = QStringLiteral("Ingreso de ") +
                        (w.value("tipord") == QLatin1String("V") ? QStringLiteral("venta") : QStringLiteral("compra")) +
                        QStringLiteral(" de") + market() + modalityWords(f.MODNEG) + E;
    // The condition is read back to recognise a taken offer. Its characteristics are added at the
    // end because eventFirstPart leaves them out for a buy.
    if (w.value("condic") == QLatin1String("C") && f.AccionOrden == QLatin1String("C")) {
        order.TextoEvento += QStringLiteral(" :: Características Venta: F.Vto:") + w.trimmed("f_vent") +
                             QStringLiteral(" Tasa:") + fixed6(f.TASVIG) + QStringLiteral(" Pagos:") +
                             w.trimmed("period");
        if (noMulZero)
            order.TextoEvento +=
                QStringLiteral(" Todo/nada:") +
                (w.value("tn_ind") == QLatin1String("V") ? QStringLiteral("Si") : QStringLiteral("No"));
    }
}

void Builder::putModificationOfOtherModality()
{
    // This path does not run putCommon, so each field the record needs is put here. Term and
    // amount go only into the event text, straight from the window's fields.
    putOrderReference();
    w.put("tipord", f.TIPORD);
    w.put("codmer", f.CODMER);
    w.put("modneg", f.MODNEG);
    // The price keeps the blank that precedes a positive number here.
    const double price = f.PRECIO.value_or(0);
    // Zero gets the blank too: 5 becomes " 5" and 0 becomes " 0", a negative price keeps just its
    // sign, and an empty price leaves the field empty.
    w.put("precio", f.PRECIO ? (price >= 0 ? QStringLiteral(" ") : QString()) + numberText(price) : QString());
    w.put("codtit", f.CODTIT);
    w.put("cserie", f.CSERIE);
    w.put("op_esp", num0(f.OP_ESP));
    // Left before the sender's fields and the operation code are put; the refusal set by
    // putCondition is all the caller should act on.
    if (!putCondition())
        return;
    if (f.MODNEG == QLatin1String("P"))
        w.put("codccp", f.CODCCP);
    w.put("codusu", gUsuario);
    w.put("codcas", gCasa);
    w.put("codmie", gOperador);
    w.put("codacb", gAgente);
    w.put("codope", CodigoOperacion::ModifyPrimaryAgreedAuction.toString());
    QString text = QStringLiteral("Actualización de orden de ") + modifiedSide() + QStringLiteral(" de") + market() +
                   modalityWords(f.MODNEG) + QStringLiteral(" No ") + w.trimmed("numord") + QStringLiteral(" del ") +
                   w.trimmed("fecord") + QStringLiteral(" :: Emision:") + w.trimmed("codtit") + w.trimmed("cserie");
    // Read from the window's fields because titref, f_vent, tasvig and period are not put on this
    // path. The closing marks follow either form here, while eventFirstPart writes them only after
    // the characteristics.
    if (isOne(f.T_INDV) && !sideIs("C")) {
        if (!f.NUMTIT.trimmed().isEmpty())
            text += QStringLiteral(" Título Referencia:") + f.NUMTIT.trimmed();
        else
            text += QStringLiteral(" Características: F.Vto:") + orderDateText(f.F_VENT) + QStringLiteral(" Tasa:") +
                    fixed6(f.TASVIG) + QStringLiteral(" Pagos:") + f.PERIOD.trimmed();
        text += QStringLiteral("::");
    }
    text += QStringLiteral(" T+:") + num(f.PLAORD) + QStringLiteral(" Precio:") + fixed6(f.PRECIO) + changedPrice() +
            amountText() + opEsp() + owner();
    order.TextoEvento = text;
}

} // namespace

QString modalityWords(const QString &modneg)
{
    // Case does not matter here, unlike in build's own comparisons. Any other value, a blank one
    // included, reads as normal, and each result starts with a blank so that it can be joined
    // straight onto the market's words.
    const QString modality = modneg.toUpper();
    if (modality == QLatin1String("R"))
        return QStringLiteral(" remate");
    if (modality == QLatin1String("P"))
        return QStringLiteral(" precios convenidos");
    if (modality == QLatin1String("C"))
        return QStringLiteral(" cruce");
    return QStringLiteral(" normal");
}

SecondaryOrder secondaryOrderRecord(const SecondaryOrderFields &fields)
{
    // The builder lives only for this expression, so its reference to the fields cannot outlast
    // the caller's object; the finished order is returned by value.
    return Builder(fields).build();
}

} // namespace vaduru
