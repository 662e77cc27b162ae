/*
 * Turns the fields of the primary order window into the order record to be sent, a reference to
 * the order it concerns and a Spanish sentence for the event text. The fields are first sorted
 * into a cross, a special order, a normal order or a modification, and that case decides both
 * which record fields are filled and which sentence is composed. The sentence is largely read back
 * from the finished record, so the record must be complete before any text is composed. Amounts,
 * dates and previous values come straight from the window fields instead. A value that does not
 * fit its record field does not stop the work; the first such window field is remembered in the
 * result.
 */
#include "orders/primary/primaryorderrecord.h"

#include "core/messagingcodes.h"
#include "core/ordertext.h"
#include "platform/ui/displayformat.h"

#include <QLocale>

namespace vaduru {

namespace {

bool isEmpty(const QVariant &number)
{
    // Text made only of blanks counts as empty, just like an invalid or null variant, while 0 does
    // not. Callers that treat zero as absent use emptyOrZero.
    return !number.isValid() || number.isNull() || number.toString().trimmed().isEmpty();
}

// Plain decimal text with a point, whatever the workstation's locale.
QString plain(const QVariant &number)
{
    // Shortest precision with the 'f' form gives as many digits as the value needs and no
    // exponent: 98.50 becomes "98.5" and 1250000 becomes "1250000".
    return isEmpty(number) ? QString() : QString::number(number.toDouble(), 'f', QLocale::FloatingPointShortest);
}

bool emptyOrZero(const QVariant &number)
{
    return isEmpty(number) || number.toDouble() == 0;
}

// Numbers in the event text follow the window's pictures with a point and a comma, never the
// workstation's separators.
QString picture(const QVariant &number, const char *format)
{
    return ui::formatNumber(isEmpty(number) ? QVariant() : QVariant(number.toDouble()), QString::fromLatin1(format));
}

bool sameNumber(const QVariant &a, const QVariant &b)
{
    if (isEmpty(a) || isEmpty(b))
        return isEmpty(a) == isEmpty(b);
    // Comparing as doubles makes the texts "5" and "5.00" equal, so a mere difference in notation
    // is not shown as a change.
    return a.toDouble() == b.toDouble();
}

enum class Case { Cross, Special, Normal, Modification };

// Fills the record field by field, keeping the first window field whose value does not fit.
class Writer {
public:
    // Keeps a reference to the order, which must therefore outlive the writer.
    explicit Writer(PrimaryOrder &order)
        : m_order(order)
    {
    }

    // Every other write method ends here, so the order of the calls decides which window field is
    // reported when several values are too long. The value is handed to the record even when it
    // does not fit.
    void text(const char *field, const char *windowField, const QString &value)
    {
        if (m_order.overlongField.isEmpty() && !m_order.record.fits(field, value))
            m_order.overlongField = QString::fromLatin1(windowField);
        m_order.record.setText(field, value);
    }
    // An empty number leaves the field blank unless whenEmpty supplies a text. Passing kZero there
    // makes an absent correlative or commission go out as "0".
    void number(const char *field, const char *windowField, const QVariant &value, const QString &whenEmpty = {})
    {
        text(field, windowField, isEmpty(value) ? whenEmpty : plain(value));
    }
    void date(const char *field, const char *windowField, const QString &value)
    {
        // Only a full day/month/year text such as 05/03/2024 is converted to the record's date
        // form. Anything else, including an empty text, is written as it stands apart from outer
        // blanks.
        const QDate day = QDate::fromString(value.trimmed(), u"dd/MM/yyyy");
        text(field, windowField, day.isValid() ? orderDateText(day) : value.trimmed());
    }

    // The record field as the event text reads it: trimmed, nothing for zero bytes.
    QString get(const char *field) const
    {
        QString value = QString::fromLatin1(m_order.record.field(field));
        // Zero bytes go before the trimming because trimmed() does not strip them: a blank in
        // front of a trailing zero byte would otherwise survive.
        value.remove(QChar(u'\0'));
        return value.trimmed();
    }

private:
    PrimaryOrder &m_order;
};

const QString kZero = QStringLiteral("0");

// Composes the event text from the window fields, the filled record and the order reference. It
// holds references only, so all three must outlive it, and the reference must be set before a
// sentence is asked for.
struct Composer {
    const PrimaryOrderFields &f;
    const Writer &w;
    const QString &reference;

    // Works for new entries and modifications alike because both write codmer. The answer changes
    // the market's wording, the label of the amount and whether the amount shows decimals.
    bool shares() const { return w.get("codmer") == QLatin1String("1"); }
    QString marketWord() const
    {
        return shares() ? QStringLiteral(" accionario primario") : QStringLiteral(" primario");
    }
    QString amountPart() const
    {
        return shares() ? QStringLiteral(" Acciones:") + picture(f.VALNOM, "###########0")
                        : QStringLiteral(" Monto:") + picture(f.VALNOM, "###########0.00");
    }
    QString issuePart() const
    {
        return QStringLiteral(" :: Emision:") + w.get("codtit") + w.get("cserie") + QStringLiteral(" T+:") +
               w.get("plaord") + QStringLiteral(" Precio:") + picture(w.get("precio"), "##0.000000") + amountPart() +
               QStringLiteral(" Vigencia:") + orderDateText(f.FECVEN);
    }
    QString accountPart() const
    {
        return w.get("ctacli") + u' ' + picture(w.get("ctacod"), "####0") + u' ' + w.get("ctatcu");
    }
    QString accountOrNothing() const
    {
        // The test looks at the window fields because the record no longer tells an absent
        // correlative from a zero one: writeNewEntry stores "0" for both. With no account type and
        // correlative 0, nothing follows "Cuenta:".
        return f.seller.accountType.isEmpty() && emptyOrZero(f.seller.correlative) ? QString() : accountPart();
    }
    QString clientPart() const
    {
        return w.get("codclc") + QStringLiteral(" Sector:") + w.get("codclb") + QStringLiteral(" Cuenta:") +
               accountPart();
    }
    // A buy has a single side, which the window keeps in the seller fields and the record in
    // codclc and codclb. It differs from clientPart only in leaving out the account when there is
    // none.
    QString buyerClientPart() const
    {
        return w.get("codclc") + QStringLiteral(" Sector:") + w.get("codclb") + QStringLiteral(" Cuenta:") +
               accountOrNothing();
    }
    QString commissionPart() const { return QStringLiteral(" Comision:") + picture(w.get("comccb"), "##0.000000"); }
    QString specialPart() const
    {
        // Reads op_esp, which writeCaseFields fills for crosses and special orders but not for
        // normal ones; the normal sentence therefore does not use this part.
        return QStringLiteral(" Op.Especial:") +
               (w.get("op_esp") == QLatin1String("1") ? QStringLiteral("Si") : QStringLiteral("No"));
    }
    QString amortisationPart() const
    {
        // Appears only for market "p" with CONAMO equal to 1. It reads the window fields, so it
        // also serves a modification, whose record gets no conamo.
        const bool applied = !isEmpty(f.CONAMO) && f.CONAMO.toDouble() == 1 && f.CODMER == QLatin1String("p");
        return applied ? QStringLiteral(" :: Con amortización aplicada") : QString();
    }
    // Used for the sale of a remainder ("r" or "n"), the new entries for which writeCaseFields
    // fills condic.
    QString whoPart() const
    {
        return QStringLiteral(" :: Casa:") + w.get("codcas") + QStringLiteral(" Usuario:") + w.get("codmie") +
               QStringLiteral(" Agente:") + w.get("codacb") + QStringLiteral(" Condición:") +
               (w.get("condic") == QLatin1String("A") ? QStringLiteral("Administrador") : QString());
    }
    QString buyerAccount() const
    {
        // Same rule as for the single side: writeBuyer stores "0" for an empty correlative, so
        // absence has to be judged from the window fields.
        if (f.buyer.accountType.isEmpty() && emptyOrZero(f.buyer.correlative))
            return {};
        return w.get("c_acli") + u' ' + picture(w.get("c_acod"), "####0") + u' ' + w.get("c_atcu");
    }

    QString cross() const
    {
        return QStringLiteral("Ingreso de operacion cruzada de") + marketWord() +
               (w.get("modneg") == QLatin1String("R") ? QStringLiteral(" remate") : QStringLiteral(" cruce")) +
               issuePart() + QStringLiteral(" Cliente Venta:") + clientPart() + commissionPart() +
               QStringLiteral(" Cliente Compra:") + w.get("c_dclc") + QStringLiteral(" Sector:") + w.get("c_dclb") +
               QStringLiteral(" Cuenta:") + buyerAccount() + QStringLiteral(" Comision:") +
               picture(w.get("c_mccb"), "##0.000000") + specialPart();
    }

    QString special() const
    {
        const QString modneg = w.get("modneg");
        // A buy names the sale order it is matched with, so its sentence carries the reference; a
        // sale has none to name. Mode "C" has no wording of its own and reads as "precios
        // convenidos".
        if (f.TIPORD == QLatin1String("C")) {
            const QString mode = modneg == QLatin1String("R")   ? QStringLiteral(" remate")
                                 : modneg == QLatin1String("r") ? QStringLiteral(" remate saldo")
                                                                : QStringLiteral(" precios convenidos");
            return QStringLiteral("Ingreso de orden de compra de") + marketWord() + mode +
                   QStringLiteral(" para calzar con orden de venta") + reference + issuePart() +
                   QStringLiteral(" Cliente:") + buyerClientPart() + commissionPart() + specialPart() +
                   (f.MODNEG == QLatin1String("r") ? amortisationPart() : QString());
        }
        if (f.MODNEG == QLatin1String("r"))
            return QStringLiteral("Ingreso de orden de venta de") + marketWord() + QStringLiteral(" remate saldo") +
                   issuePart() + QStringLiteral(" Cliente:") + clientPart() + commissionPart() +
                   QStringLiteral(" Contraparte:") + w.get("codccp") + specialPart() + amortisationPart() + whoPart();
        // Mode "r" has already returned above, so only "R" gives "remate" here.
        const QString mode =
            modneg.toUpper() == QLatin1String("R") ? QStringLiteral(" remate") : QStringLiteral(" precios convenidos");
        return QStringLiteral("Ingreso de orden de venta de") + marketWord() + mode + issuePart() +
               QStringLiteral(" Cliente:") + clientPart() + commissionPart() + QStringLiteral(" Contraparte:") +
               w.get("codccp") + specialPart();
    }

    QString normal() const
    {
        // Lower-case "n" marks the remainder of a normal order, so the comparison must stay
        // case-sensitive. Both directions then add the amortisation, but only the sale adds house,
        // user and agent, since a buy gets no condic.
        const bool remainder = f.MODNEG == QLatin1String("n");
        const QString mode = marketWord() + (remainder ? QStringLiteral(" normal saldo") : QStringLiteral(" normal"));
        if (f.TIPORD == QLatin1String("V"))
            return QStringLiteral("Ingreso de orden de venta de") + mode + issuePart() + QStringLiteral(" Cliente:") +
                   clientPart() + commissionPart() + (remainder ? amortisationPart() + whoPart() : QString());
        return QStringLiteral("Ingreso de orden de compra de") + mode +
               QStringLiteral(" para calzar con orden de venta") + reference + issuePart() +
               QStringLiteral(" Cliente:") + buyerClientPart() + commissionPart() +
               (remainder ? amortisationPart() : QString());
    }

    // The issue, term and special mark are taken from the window fields because writeModification
    // does not put them in the record. Previous values appear in brackets only where they differ
    // from the present ones.
    QString modification() const
    {
        const QString modneg = w.get("modneg");
        const QString mode = modneg == QLatin1String("R")   ? QStringLiteral(" remate")
                             : modneg == QLatin1String("r") ? QStringLiteral(" remate saldo")
                             : modneg == QLatin1String("P") ? QStringLiteral(" precios convenidos")
                             : modneg == QLatin1String("N") ? QStringLiteral(" normal")
                                                            : QStringLiteral(" normal saldo");
        const QString oldPrice = sameNumber(f.PRECIO2, f.PRECIO)
                                     ? QString()
                                     : QStringLiteral(" (") + picture(f.PRECIO2, "##0.000000") + u')';
        const char *amountPicture = shares() ? "###########0" : "###########0.00";
        QString amount =
            (shares() ? QStringLiteral(" Acciones:") : QStringLiteral(" Monto:")) + picture(f.VALNOM, amountPicture);
        // With 1000 before and 1500 now, the new amount is followed by the old one in brackets;
        // with 1000 in both, it stands alone.
        if (!sameNumber(f.VALNOM2, f.VALNOM))
            amount += QStringLiteral(" (") + picture(f.VALNOM2, amountPicture) + u')';
        QString specialText;
        if (f.MODNEG.toUpper() != QLatin1String("N"))
            specialText =
                QStringLiteral(" Op.Especial:") +
                (!isEmpty(f.OP_ESP) && f.OP_ESP.toDouble() == 1 ? QStringLiteral("Si") : QStringLiteral("No"));
        // A user changed from "X1" to "X2" reads "X2 (X1)"; an unchanged code adds nothing.
        const auto old = [](const QString &before, const QString &now) {
            return before == now ? QString() : QStringLiteral(" (") + before.trimmed() + u')';
        };
        return QStringLiteral("Actualización de orden de venta de") + marketWord() + mode + reference +
               QStringLiteral(" :: Emision:") + f.CODTIT.trimmed() + f.CSERIE.trimmed() + QStringLiteral(" T+:") +
               plain(f.PLAORD) + QStringLiteral(" Precio:") + picture(w.get("precio"), "##0.000000") + oldPrice +
               amount + specialText + amortisationPart() + QStringLiteral(" :: Casa:") + w.get("codcas") +
               QStringLiteral(" Usuario:") + w.get("codmie") + old(f.CODMIE2, f.CODMIE) + QStringLiteral(" Agente:") +
               w.get("codacb") + old(f.CODACB2, f.CODACB) + QStringLiteral(" Condición:") +
               QStringLiteral("Administrador");
    }
};

// The modification is tested first because it overrides the mode and the order type. Among new
// entries, "R", "r", "P" and "C" are special, and type "*" turns a special one into a cross. Type
// "*" with mode "N" is still a normal order.
Case caseOf(const PrimaryOrderFields &f)
{
    if (f.AccionOrden == QLatin1String("M"))
        return Case::Modification;
    const bool special =
        f.MODNEG.toUpper() == QLatin1String("R") || f.MODNEG == QLatin1String("P") || f.MODNEG == QLatin1String("C");
    if (!special)
        return Case::Normal;
    return f.TIPORD == QLatin1String("*") ? Case::Cross : Case::Special;
}

// Gives "0" outside market "p" or when CONAMO is empty, so a leftover CONAMO from another market
// does not reach the record.
QString amortisationValue(const PrimaryOrderFields &f)
{
    return f.CODMER == QLatin1String("p") && !isEmpty(f.CONAMO) ? plain(f.CONAMO) : kZero;
}

// Writes only what identifies the order and what a modification carries; client, account, issue
// and expiry fields are not filled.
void writeModification(Writer &w, const PrimaryOrderFields &f)
{
    w.text("codusu", "gUsuario", f.gUsuario);
    w.text("codope", "codope", CodigoOperacion::ModifyPrimaryAgreedAuction.toString());
    w.number("numord", "NUMORD", f.NUMORD);
    w.date("fecord", "FECORD", f.FECORD);
    w.text("tipord", "TIPORD", f.TIPORD);
    w.text("codmer", "CODMER", f.CODMER);
    w.text("modneg", "MODNEG", f.MODNEG);
    // The price keeps the place of its sign: a blank before a positive price.
    const double price = f.PRECIO.toDouble();
    // For example, 98.5 is written as " 98.5" and -0.25 as "-0.25"; zero gets the blank too, and
    // an empty price stays empty. Writer::get trims the blank away before the event text uses the
    // price.
    w.text("precio", "PRECIO",
           isEmpty(f.PRECIO) ? QString() : (price < 0 ? QString() : QStringLiteral(" ")) + plain(f.PRECIO));
    w.number("valnom", "VALNOM", f.VALNOM);
    w.text("condic", "condic", CondicionOrden::Administrator.toString());
    if (f.MODNEG == QLatin1String("P"))
        w.text("codccp", "CODCCP", f.CODCCP);
    w.text("codcas", "CODCCM", f.CODCCM);
    w.text("codmie", "CODMIE", f.CODMIE);
    w.text("codacb", "CODACB", f.CODACB);
}

// Fills the fields common to every new entry. The single side of a buy goes into the same client
// and account fields as a seller; what depends on the case is left to writeCaseFields.
void writeNewEntry(Writer &w, const PrimaryOrderFields &f)
{
    w.text("codusu", "gUsuario", f.gUsuario);
    w.text("tipord", "TIPORD", f.TIPORD);
    w.text("codmer", "CODMER", f.CODMER);
    w.text("modneg", "MODNEG", f.MODNEG);
    w.text("codcas", "CODCCM", f.CODCCM);
    w.text("codmie", "CODMIE", f.CODMIE);
    w.text("codacb", "CODACB", f.CODACB);
    w.text("codtit", "CODTIT", f.CODTIT);
    w.text("cserie", "CSERIE", f.CSERIE);
    w.text("tiptit", "TIPTIT", f.TIPTIT);
    w.number("codemi", "CODEMI", f.CODEMI);
    w.number("plaord", "PLAORD", f.PLAORD);
    w.number("precio", "PRECIO", f.PRECIO);
    w.number("valnom", "VALNOM", f.VALNOM);
    w.text("fecven", "FECVEN", orderDateText(f.FECVEN));
    w.text("codclb", "CODSEC", f.seller.sector);
    w.text("codclc", "CODCLI", f.seller.client);
    // A buy may have no account, and its account client is then blanked while ctacod still goes
    // out as "0". A sale or a cross keeps the account client whatever the other two account fields
    // hold.
    const bool buyWithoutAccount =
        f.TIPORD == QLatin1String("C") && f.seller.accountType.isEmpty() && emptyOrZero(f.seller.correlative);
    w.text("ctacli", "CTACLI", buyWithoutAccount ? QString() : f.seller.accountClient);
    w.number("ctacod", "CTACOD", f.seller.correlative, kZero);
    w.text("ctatcu", "CTATCU", f.seller.accountType);
    w.number("comccb", "COMCCB", f.seller.commission, kZero);
}

// Only a cross has this second side. Its account client is blanked on type and correlative alone,
// without looking at the order type.
void writeBuyer(Writer &w, const OrderSideFields &buyer)
{
    w.text("c_dclb", "CODSE1", buyer.sector);
    w.text("c_dclc", "CODCLC", buyer.client);
    w.number("c_acod", "CTACOC", buyer.correlative, kZero);
    w.text("c_atcu", "CTATCC", buyer.accountType);
    const bool withoutAccount = buyer.accountType.isEmpty() && emptyOrZero(buyer.correlative);
    w.text("c_acli", "CTACLC", withoutAccount ? QString() : buyer.accountClient);
    w.number("c_mccb", "COMCCC", buyer.commission, kZero);
}

// For a new buy these are the number and date of the sale order it is matched with. They also feed
// the reference in the event text, which is read back from the record.
void writeOrderNumber(Writer &w, const PrimaryOrderFields &f)
{
    w.number("numord", "NUMORD", f.NUMORD);
    w.date("fecord", "FECORD", f.FECORD);
}

// The operation code, the condition and the fields of each case of a new entry.
void writeCaseFields(Writer &w, const PrimaryOrderFields &f, Case kind)
{
    const bool sale = f.TIPORD == QLatin1String("V");
    const bool buy = f.TIPORD == QLatin1String("C");
    const auto administrator = [&w] { w.text("condic", "condic", CondicionOrden::Administrator.toString()); };
    const auto amortisation = [&w, &f] { w.text("conamo", "CONAMO", amortisationValue(f)); };
    // Must be written before the event text is composed, as specialPart answers "No" for anything
    // but "1" in the record. An empty value goes out as "0".
    if (kind != Case::Normal)
        w.number("op_esp", "OP_ESP", f.OP_ESP, kZero);
    switch (kind) {
    case Case::Cross:
        w.text("codope", "codope", CodigoOperacion::NewCross.toString());
        writeBuyer(w, f.buyer);
        return;
    case Case::Special:
        w.text("codope", "codope", CodigoOperacion::AuctionOrAgreedOrder.toString());
        if (buy) {
            writeOrderNumber(w, f);
            // A special buy carries the counterparty only in mode "P", whereas a special sale
            // carries it in every mode.
            if (f.MODNEG == QLatin1String("P"))
                w.text("codccp", "CODCCP", f.CODCCP);
            if (f.MODNEG == QLatin1String("r"))
                amortisation();
            return;
        }
        w.text("codccp", "CODCCP", f.CODCCP);
        if (f.MODNEG == QLatin1String("r")) {
            amortisation();
            administrator();
        }
        return;
    case Case::Normal:
        w.text("codope", "codope", CodigoOperacion::PrimaryOrder.toString());
        if (!sale)
            writeOrderNumber(w, f);
        if (f.MODNEG == QLatin1String("n")) {
            amortisation();
            if (sale)
                administrator();
        }
        return;
    // buildPrimaryOrder sends modifications to writeModification instead, so there is nothing to
    // add for them here.
    case Case::Modification: return;
    }
}

} // namespace

// Returns an order even when a value did not fit, so a caller has to look at overlongField before
// using the record.
PrimaryOrder buildPrimaryOrder(const PrimaryOrderFields &fields)
{
    PrimaryOrder order;
    Writer writer(order);
    const Case kind = caseOf(fields);
    if (kind == Case::Modification) {
        writeModification(writer, fields);
    } else {
        writeNewEntry(writer, fields);
        writeCaseFields(writer, fields, kind);
    }
    // These are the cases whose number and date are in the record: a modification, and a buy that
    // answers a sale. A new sale and a cross keep an empty reference.
    const bool numbered = kind == Case::Modification ||
                          ((kind == Case::Special || kind == Case::Normal) && fields.TIPORD != QLatin1String("V"));
    // Read back from the record, so the date shows in the record's form. Order 123 gives " No 123
    // del " followed by that date; the leading blank lets the sentences append it directly.
    if (numbered)
        order.reference =
            QStringLiteral(" No ") + writer.get("numord") + QStringLiteral(" del ") + writer.get("fecord");
    const Composer text{fields, writer, order.reference};
    switch (kind) {
    case Case::Cross: order.eventText = text.cross(); break;
    case Case::Special: order.eventText = text.special(); break;
    case Case::Normal: order.eventText = text.normal(); break;
    case Case::Modification: order.eventText = text.modification(); break;
    }
    return order;
}

} // namespace vaduru
