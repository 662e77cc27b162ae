/*
 * Runs the last checks on a counter-order before marked offers are sent, then builds the order
 * record and its log sentence for each offer. finalChecks goes through the primary and secondary
 * rules or the repo rules by market family and stops at the first refusal. TransferRecord fills
 * the fields common to the list and the fixed log texts when constructed; putOffer then sets the
 * fields of one offer and returns its sentence. walkRefusal judges a single offer against the
 * client and leaves the record untouched. Log texts are read back from the stored fields, so a
 * field has to be put before a text mentions it.
 */
#include "offers/offertransfer.h"

#include "core/clientrules.h"
#include "core/ordertext.h"
#include "core/sharedroutines.h"
#include "platform/ui/displayformat.h"

namespace vaduru {

using orderrules::is;

using orderrules::Found;

namespace {

bool hasNumber(const QVariant &value)
{
    return value.isValid() && !value.isNull();
}

// Null counts as 0 here, which lets the two helpers below treat an empty cell like a zero one.
double numberOf(const QVariant &value)
{
    return hasNumber(value) ? value.toDouble() : 0;
}

bool nullOrZero(const QVariant &value)
{
    return numberOf(value) == 0;
}

// Differs from nullOrZero on negative values: -1 counts as missing here but as a given value
// there.
bool nullOrNotAbove0(const QVariant &value)
{
    return numberOf(value) <= 0;
}

// The checks before the send walk keep every value; the focus goes to the first field named that
// can take it, else to the focus sink.
Refusal refusalOf(const QString &message, QStringList focus = {})
{
    return Refusal{message, OnRefusal::Keep, std::move(focus)};
}

// The client and account fields send the focus to the client code when they are locked.
QStringList clientFocus(const char *field)
{
    return {QString::fromLatin1(field), QStringLiteral("CODCLI")};
}

// Refusals of a look-up that failed: nothing more to say, the focus to the neutral field.
Refusal failedLookup()
{
    return refusalOf(QString());
}

// One use per check: the members are references to the caller's objects, so an instance must not
// outlive the call that made it. Each step returns nullopt when it passes and a Refusal when it
// does not, and callers return the first refusal they get, so the order of the steps decides which
// message the user sees.
class FinalChecks {
public:
    FinalChecks(const OfferLevel &level, const TransferPanel &panel, const MarkedList &list,
                const TransferContext &context, OfferBookLookups &lookups, orderrules::ClientLookups &clients)
        : v(level)
        , p(panel)
        , m(list)
        , c(context)
        , l(lookups)
        , k(clients)
    {
    }

    // Starts daysToMaturity with the issue's own days; only repoTitle replaces them, with those of
    // the named title. A family other than O or R gets no checks and no refusal.
    FinalOutcome run()
    {
        FinalOutcome outcome;
        outcome.daysToMaturity = m.issue.dv;
        std::optional<Refusal> refusal;
        if (is(c.marketFamily, "O"))
            refusal = primaryAndSecondary();
        else if (is(c.marketFamily, "R"))
            refusal = repo(outcome);
        outcome.refusal = refusal;
        return outcome;
    }

private:
    using Step = std::optional<Refusal>;

    // The client stands on the opposite side of the offers, so V offers give "Compra" in the
    // messages.
    QString side() const { return is(v.TIPORD, "V") ? QStringLiteral("Compra") : QStringLiteral("Vende"); }
    bool fundsRefused() const { return is(c.negAfp, "N") && orderrules::isFundSector(p.codsec); }
    Step t0Hours() const;
    Step amountRules(bool withAccent) const;
    Step primaryAndSecondary();
    Step clientRulesOfOffers() const;
    Step repo(FinalOutcome &outcome);
    Step repoTitle(FinalOutcome &outcome);
    Step repoClientRules(int daysToMaturity) const;
    Step clientCode() const;
    Step registeredAccount() const;
    Step accountOwner(const char *tail) const;
    Step accountType() const;
    Step enablements() const;

    const OfferLevel &v;
    const TransferPanel &p;
    const MarkedList &m;
    const TransferContext &c;
    OfferBookLookups &l;
    orderrules::ClientLookups &k;
};

// The hours are asked for before the term is looked at, so a failed look-up refuses offers of any
// term, while being outside the hours refuses only term 0.
FinalChecks::Step FinalChecks::t0Hours() const
{
    const std::optional<bool> hours = l.withinT0Hours();
    if (!hours)
        return failedLookup();
    if (!*hours && m.term == 0)
        return refusalOf(orderrules::t0HoursText());
    return std::nullopt;
}

// Checks a partial amount against the first marked offer. With 1000 available, minimum 200 and
// multiple 50, 800 passes (200 remain), 850 is refused (150 remain) and 1000 passes because a full
// take skips the balance test. withAccent picks only the spelling of the balance message.
FinalChecks::Step FinalChecks::amountRules(bool withAccent) const
{
    const double amount = numberOf(p.valnom);
    const QStringList focus{QStringLiteral("VALNOM")};
    if (!Es_multiplo(amount, m.first.multiple))
        return refusalOf(QStringLiteral("El monto no es multiplo ...Verifique"), focus);
    if (amount < m.first.minimum)
        return refusalOf(QStringLiteral("El monto es menor al monto mínimo ...Verifique"), focus);
    if (amount > m.first.amount)
        return refusalOf(QStringLiteral("No existe suficiente disponibilidad ...Verifique"), focus);
    if (amount != m.first.amount && m.first.amount - amount < m.first.minimum)
        return refusalOf(withAccent ? QStringLiteral("El saldo es menor al monto mínimo")
                                    : QStringLiteral("El saldo es menor al monto minimo"),
                         focus);
    return std::nullopt;
}

FinalChecks::Step FinalChecks::primaryAndSecondary()
{
    // MODNEG R counts in either case of the letter. What falls outside this group is primary and
    // not auctioned, and only there does an empty amount need the user's confirmation.
    const bool groupA = v.MODNEG.toUpper() == QLatin1String("R") || v.isSecondary();
    if (Step refusal = t0Hours())
        return refusal;
    if (groupA) {
        // All-or-none has no place in the R mode of the secondary market, nor with individual
        // titles flagged NO_MUL, for which the record later carries no tn_ord or tn_ind.
        if (v.TN_ORD == 1 && v.isSecondary() &&
            (is(v.MODNEG, "R") || (OfferLevel::isOne(v.NO_MUL) && OfferLevel::isOne(v.T_INDV))))
            return refusalOf(
                QStringLiteral("La condición todo o nada solo aplica a la modalidad normal y no se permite para los "
                               "titulos individuales sin minimo ni multiplo...Verifique"));
        if (v.isSecondary() && is(v.MODNEG, "N")) {
            if (is(c.parTN, "N") && v.TN_ORD == 1)
                return refusalOf(
                    QStringLiteral("La condición todo o nada ha sido deshabilitada por el administrador ...Verifique"));
            // Only C levels can be international operations, the same limit internationalAllowed
            // sets for the box; a reference of 0 or less counts as missing.
            if (is(v.TIPORD, "C") && v.OP_INT == 1 && nullOrNotAbove0(p.numref))
                return refusalOf(
                    QStringLiteral("Debe ingresar el número de referencia de la operación internacional ...Verifique"),
                    {QStringLiteral("NUMREF")});
            // An amount is checked here only where the record will use it: one marked offer of
            // individual titles with a minimum and without all-or-none on the level. In the other
            // secondary cases the whole offer goes out and the typed amount is not looked at.
            if (is(v.CODMER, "s") && m.marks == 1 && OfferLevel::isOne(v.T_INDV) &&
                OfferLevel::isZeroOrEmpty(v.NO_MUL) && !nullOrZero(p.valnom) && OfferLevel::isZeroOrEmpty(v.TN_IND))
                if (Step refusal = amountRules(true))
                    return refusal;
        }
    } else if (nullOrZero(p.valnom)) {
        // The question shows the amount available in the first offer, without decimals for CODMER
        // 1, which counts shares, and with two for the rest.
        const QString text =
            is(v.CODMER, "1")
                ? QStringLiteral(
                      "No ha especificado el No. Acciones. ¿Desea negociar todas las acciones disponibles [") +
                      ui::formatNumber(m.first.amount, QStringLiteral("###,###,##0")) + QStringLiteral("] ?")
                : QStringLiteral("No ha especificado el Monto. ¿Desea negociar todo el monto disponible [") +
                      ui::formatNumber(m.first.amount, QStringLiteral("###,###,##0.00")) + QStringLiteral("] ?");
        // A missing callback is treated like a "no": a refusal without text that takes the focus
        // back to the amount. On "yes" the amount stays empty, and primaryOrSecondaryOffer later
        // fills in the whole offer.
        if (!c.askWholeAmount || !c.askWholeAmount(text))
            return refusalOf(QString(), {QStringLiteral("VALNOM")});
    } else if (Step refusal = amountRules(false)) {
        return refusal;
    }
    return clientRulesOfOffers();
}

// Both tests hang on negAfp being N: sector 04 is named first with its own message, then the fund
// sectors.
FinalChecks::Step FinalChecks::enablements() const
{
    if (is(p.codsec, "04") && is(c.negAfp, "N"))
        return refusalOf(QStringLiteral("La Casa corredora no esta autorizada a operar con AFP's ... Verifique "),
                         clientFocus("CODSEC"));
    if (fundsRefused())
        return refusalOf(
            QStringLiteral("La Casa corredora no esta autorizada a operar con Fondos de Inversión ... Verifique "),
            clientFocus("CODSEC"));
    return std::nullopt;
}

// The client code, when there is one: six characters beginning with the house.
FinalChecks::Step FinalChecks::clientCode() const
{
    const QStringList code{QStringLiteral("CODCLI")};
    if (!p.codcli.isEmpty() && !clientrules::isSixRecordCharacters(p.codcli))
        return refusalOf(QStringLiteral("El Cliente casa que ") + side() +
                             QStringLiteral(" debe tener 6 dígitos ...Verifique"),
                         code);
    if (!p.codcli.isEmpty() && !clientrules::startsWithHouse(p.codcli, c.house))
        return refusalOf(QStringLiteral("El Cliente casa que ") + side() + QStringLiteral(" debe de iniciar con ") +
                             c.house + QStringLiteral(" ...Verifique"),
                         code);
    return std::nullopt;
}

// The account is compared with the register only when the code is known as a client of the house.
// An unknown client passes, since there is nothing registered to compare it with.
FinalChecks::Step FinalChecks::registeredAccount() const
{
    const Found client = k.clientOfHouse(p.codcli);
    if (client == Found::Failed)
        return failedLookup();
    if (client == Found::No)
        return std::nullopt;
    switch (k.account({p.codcli, p.codsec, p.ctacli, p.ctacod, p.ctatcu})) {
    case Found::Failed: return failedLookup();
    case Found::No:
        return refusalOf(QStringLiteral("La información del cliente ") + p.codcli +
                             QStringLiteral(" no corresponde con la registrada ...Verifique"),
                         {QStringLiteral("CODCLI")});
    case Found::Yes: break;
    }
    return std::nullopt;
}

// The account's client part: the house outside the free sectors; a fund's may also be one of
// the funds' own parts.
FinalChecks::Step FinalChecks::accountOwner(const char *tail) const
{
    // Free sectors accept any owner, and the house itself is accepted in every sector, so the
    // tests below see only a foreign client part in a restricted sector.
    if (orderrules::isFreeSector(p.codsec) || p.ctacli == c.house)
        return std::nullopt;
    if (orderrules::isFundSector(p.codsec)) {
        if (orderrules::kFundClientParts.contains(p.ctacli))
            return std::nullopt;
        return refusalOf(QStringLiteral("El cliente de la cuenta debe ser ") + c.house +
                             QStringLiteral(", 1304, 1305 o 1306 para el sector económico especificado...Verifique"),
                         clientFocus("CTACLI"));
    }
    // The tail is supplied by the caller because the two markets punctuate this sentence
    // differently.
    return refusalOf(QStringLiteral("El cliente de la cuenta debe ser ") + c.house + QString::fromUtf8(tail),
                     clientFocus("CTACLI"));
}

FinalChecks::Step FinalChecks::accountType() const
{
    if (orderrules::isFreeSector(p.codsec))
        return std::nullopt;
    // Sectors beginning with 3 need account type 03, sector 02 needs 02 and sector 01 needs 01;
    // for funds the type also depends on the client part, which fundTypeFits decides.
    const bool wrong = (p.codsec.startsWith(QLatin1Char('3')) && !is(p.ctatcu, "03")) ||
                       (is(p.codsec, "02") && !is(p.ctatcu, "02")) || (is(p.codsec, "01") && !is(p.ctatcu, "01")) ||
                       !orderrules::fundTypeFits(p.codsec, p.ctacli, c.house, p.ctatcu);
    if (wrong)
        return refusalOf(
            QStringLiteral("El tipo de cuenta no corresponde con el Sector Economico especificado ...Verifique"),
            clientFocus("CTATCU"));
    return std::nullopt;
}

FinalChecks::Step FinalChecks::clientRulesOfOffers() const
{
    if (p.codsec.isEmpty())
        return refusalOf(
            QStringLiteral("A la oferta le falta ingresar el sector económico del Cliente que Compra ...Verifique"),
            clientFocus("CODSEC"));
    switch (k.sector(p.codsec)) {
    case Found::Failed: return failedLookup();
    case Found::No:
        return refusalOf(QStringLiteral("El Sector Económico del Cliente que Compra No Existe ...Verifique"),
                         clientFocus("CODSEC"));
    case Found::Yes: break;
    }
    if (Step refusal = enablements())
        return refusal;
    if (Step refusal = clientCode())
        return refusal;
    // With a term other than 0, an account lacking both type and number may stay out if the client
    // is not registered with the house. That ends the checks with success, so the account rules
    // below are not applied. A registered client, or term 0, goes on and must give the full
    // account.
    if (m.term != 0 && p.ctatcu.isEmpty() && nullOrNotAbove0(p.ctacod)) {
        const Found client = k.clientOfHouse(p.codcli);
        if (client == Found::Failed)
            return failedLookup();
        if (client == Found::No)
            return std::nullopt;
    }
    if (p.ctacli.isEmpty())
        return refusalOf(QStringLiteral("A la oferta le falta ingresar el cliente de la cuenta del Cliente que Compra "
                                        "...Verifique"),
                         clientFocus("CTACLI"));
    if (nullOrNotAbove0(p.ctacod))
        return refusalOf(QStringLiteral("A la oferta le falta ingresar el correlativo de cuenta del Cliente que Compra "
                                        "...Verifique"),
                         clientFocus("CTACOD"));
    if (p.ctatcu.isEmpty())
        return refusalOf(
            QStringLiteral("A la oferta le falta ingresar el tipo de la cuenta del Cliente que Compra ...Verifique"),
            clientFocus("CTATCU"));
    // Comes after the tests for missing parts, so the register is asked about a complete account
    // and a gap gets its own message instead of a mismatch.
    if (Step refusal = registeredAccount())
        return refusal;
    if (Step refusal = accountOwner(" para el sector económico especificado ...Verifique"))
        return refusal;
    return accountType();
}

// ---- the repo market -----------------------------------------------------------------------

FinalChecks::Step FinalChecks::repo(FinalOutcome &outcome)
{
    // A variable issue does not need its year type; any other one is refused when it is null or 0.
    const bool variable = is(m.issue.tipren.toString(), "V");
    if (m.issue.tipren.isNull())
        return refusalOf(QStringLiteral("Falta información de la emisión sobre el tipo de valor ...Verifique"));
    if (!variable && nullOrZero(m.issue.tipano))
        return refusalOf(QStringLiteral("Falta información de la emisión sobre el tipo de año  ...Verifique"));
    // Repeats amountCheck's repo rules at the moment of sending. They apply to a single marked
    // offer with an amount given; an empty or zero amount passes, and repoOffer then takes each
    // offer whole.
    if (m.marks == 1 && !nullOrZero(p.valnom)) {
        const double amount = numberOf(p.valnom);
        const QStringList focus{QStringLiteral("VALNOM")};
        if (amount >= m.first.amount)
            return refusalOf(QStringLiteral("El nuevo monto es mayor o igual al monto negociable"), focus);
        // Multiple, minimum and remainder bind only on V offers; against C offers any amount below
        // the available one passes.
        if (is(v.TIPORD, "V")) {
            if (!Es_multiplo(amount, m.first.multiple))
                return refusalOf(QStringLiteral("Monto no es multiplo"), focus);
            if (amount < m.first.minimum)
                return refusalOf(QStringLiteral("El nuevo monto es menor al minimo de negociación"), focus);
            if (m.first.amount - amount < m.first.minimum)
                return refusalOf(QStringLiteral("El remanente es menor al minimo de negociación"), focus);
        }
    }
    // The title is checked only if the client sells individual titles and has named one. Without a
    // number the checks go on with the issue's days to maturity.
    if (is(v.TIPORD, "C") && m.individualTitle == 1 && !p.numtit.isEmpty()) {
        if (Step refusal = repoTitle(outcome))
            return refusal;
    }
    return repoClientRules(outcome.daysToMaturity);
}

FinalChecks::Step FinalChecks::repoTitle(FinalOutcome &outcome)
{
    if (m.issue.tiptas.isEmpty())
        return refusalOf(QStringLiteral("Falta información de la emisión sobre el tipo de tasa ... Verifique"));
    const QStringList focus{QStringLiteral("NUMTIT")};
    orderrules::IndividualTitleRow row;
    switch (l.individualTitle(v.VALORX, m.issue.tipano.toInt(), p.numtit, row)) {
    case Found::Failed: return failedLookup();
    case Found::No: return refusalOf(QStringLiteral("Título de referencia no encontrado ...Verifique"), focus);
    case Found::Yes: break;
    }
    const bool discount = is(m.issue.tiptas, "D");
    orderrules::IndividualTitleFields title;
    title.maturity = row.fecven;
    title.rate = !discount && hasNumber(row.tasvig) ? row.tasvig.toDouble() : 0;
    // Null, empty and discount all become "0", so the single test for "0" further down covers a
    // missing period as well as a stored zero.
    title.period = !discount && hasNumber(row.period) && !row.period.toString().isEmpty() ? row.period.toString()
                                                                                          : QStringLiteral("0");
    title.dv = hasNumber(row.days) ? row.days.toInt() : 0;
    // Set before the tests below, so a refusal over the maturity, rate, period or term still hands
    // the title's values back. If the title was not found, this line is not reached.
    outcome.title = title;
    if (!title.maturity.isValid())
        return refusalOf(QStringLiteral("El titulo de referencia no tiene fecha de vencimiento  ...Verifique"), focus);
    if (title.maturity <= c.today)
        return refusalOf(
            QStringLiteral("La fecha de vencimiento del titulo de referencia debe ser mayor a la fecha del "
                           "sistema  ...Verifique"),
            focus);
    if (!discount && title.rate <= 0)
        return refusalOf(QStringLiteral("El titulo de referencia no tiene tasa vigente ...Verifique"), focus);
    if (!discount && is(title.period, "0"))
        return refusalOf(QStringLiteral("El titulo de referencia no tiene período de pago de intereses  ...Verifique"),
                         focus);
    // Discount titles pay no periodic interest, so their period is not looked up and a failing
    // period table cannot stop them.
    if (!discount) {
        const std::optional<bool> known = l.periodExists(title.period);
        if (!known)
            return failedLookup();
        if (!*known)
            return refusalOf(QStringLiteral("El Período de pago de intereses del titulo de referencia es inválido  "
                                            "...Verifique"),
                             focus);
    }
    // Takes the repo days from the marked list's term. An unread calendar, here or in
    // termFitsTitle, leaves fits empty and ends in the silent refusal.
    const std::optional<Repurchase> end = repurchaseDate(l, c.today, v.PLALIQ, m.term);
    const std::optional<bool> fits = end ? termFitsTitle(l, end->date, title.maturity) : std::nullopt;
    if (!fits)
        return failedLookup();
    if (!*fits)
        return refusalOf(
            QStringLiteral("Número de días a reportar excede la vigencia del título individual ...Verifique"), focus);
    // Reached only when every test passed, so a refused title never replaces the issue's days.
    outcome.daysToMaturity = *title.dv;
    return std::nullopt;
}

// Asks much the same as clientRulesOfOffers but in another order: the client code first, then the
// missing parts, the register and only then the sector. The account is required here in all cases,
// with no exception for unregistered clients.
FinalChecks::Step FinalChecks::repoClientRules(int daysToMaturity) const
{
    if (Step refusal = clientCode())
        return refusal;
    const auto missing = [this](const char *part, const char *field) {
        return refusalOf(QStringLiteral("A la oferta le falta ingresar el ") + QString::fromUtf8(part) +
                             QStringLiteral(" del cliente que ") + side() + QStringLiteral(" ...Verifique"),
                         clientFocus(field));
    };
    if (p.codsec.isEmpty())
        return missing("sector económico", "CODSEC");
    if (p.ctacli.isEmpty())
        return missing("cliente de la cuenta", "CTACLI");
    if (nullOrNotAbove0(p.ctacod))
        return missing("correlativo de cuenta", "CTACOD");
    if (p.ctatcu.isEmpty())
        return missing("tipo de la cuenta", "CTATCU");
    if (Step refusal = registeredAccount())
        return refusal;
    switch (k.sector(p.codsec)) {
    case Found::Failed: return failedLookup();
    case Found::No:
        return refusalOf(QStringLiteral("El Sector Económico del Cliente que ") + side() +
                             QStringLiteral(" No es válido ...Verifique"),
                         clientFocus("CODSEC"));
    case Found::Yes: break;
    }
    if (Step refusal = enablements())
        return refusal;
    // Sector 02 may not buy beyond one year, measured by TIPANO: with 1, 360 days pass and 361 are
    // refused; with 2, 365 pass and 366 are refused. Other values set no limit. Since this
    // concerns V levels and repoTitle runs only on C levels, the days are the issue's.
    if (is(p.codsec, "02") && is(v.TIPORD, "V") &&
        ((daysToMaturity > 360 && v.TIPANO == 1) || (daysToMaturity > 365 && v.TIPANO == 2)))
        return refusalOf(
            QStringLiteral("La operacion  no se puede realizar porque la Cuenta de Admon de Cartera no puede "
                           "adquirir titulos mayores a ") +
                (v.TIPANO == 1 ? QStringLiteral("360") : QStringLiteral("365")) + QStringLiteral(" días ...Verifique"),
            clientFocus("CODSEC"));
    if (Step refusal = accountOwner(" para el sector económico especificado...Verifique"))
        return refusal;
    return accountType();
}

} // namespace

FinalOutcome finalChecks(const OfferLevel &level, const TransferPanel &panel, const MarkedList &list,
                         const TransferContext &context, OfferBookLookups &lookups, orderrules::ClientLookups &clients)
{
    return FinalChecks(level, panel, list, context, lookups, clients).run();
}

// ---- the record ----------------------------------------------------------------------------

namespace {

QString numberOrZero(const QVariant &value)
{
    return numberText(numberOf(value));
}

QString yesNo(bool yes)
{
    return yes ? QStringLiteral("Si") : QStringLiteral("No");
}

} // namespace

TransferRecord::TransferRecord(const OfferLevel &level, const TransferPanel &panel, const TransferList &list,
                               const TransferSession &session)
    : m_level(level)
    , m_panel(panel)
    , m_list(list)
    , m_session(session)
{
    // The order matters: buildLogTexts reads the list fields back through trimmed and would find
    // them empty if it ran first.
    putListFields();
    buildLogTexts();
}

// Keeps a second copy of each value in m_values, from which the log texts are built. m_overlong
// remembers just the first field that did not fit, so the order of the puts decides which one is
// named.
void TransferRecord::put(const char *field, const QString &value)
{
    m_record.setText(field, value);
    m_values.insert(QString::fromLatin1(field), value);
    if (m_overlong.isEmpty() && !m_record.fits(field, value))
        m_overlong = QString::fromLatin1(field);
}

// A field that has not been put reads as empty text, which is how conditions on optional fields
// come out false.
QString TransferRecord::trimmed(const char *field) const
{
    return m_values.value(QString::fromLatin1(field)).trimmed();
}

void TransferRecord::putListFields()
{
    const bool repo = is(m_session.marketFamily, "R");
    const TransferPanel &p = m_panel;
    put("codusu", m_session.user);
    // The order takes the side opposite to the offers: C offers are met with a V order, and the
    // rest with C.
    put("tipord", is(m_level.TIPORD, "C") ? QStringLiteral("V") : QStringLiteral("C"));
    // In the repo market the letter's case carries the session: session 1 writes r, session 2 and
    // later write R.
    if (repo)
        put("codmer", m_session.sessionNumber > 1 ? QStringLiteral("R") : QStringLiteral("r"));
    else
        put("codmer", m_level.CODMER);
    put("modneg", repo ? QStringLiteral("N") : m_level.MODNEG);
    put("codtit", m_list.codtit);
    put("cserie", m_list.cserie);
    put("codemi", numberOrZero(m_list.codemi));
    put("tiptit", m_list.tiptit);
    put("plaord", numberOrZero(m_list.plaord));
    put("precio", numberOrZero(m_list.precio));
    // The order expires on the day it is entered.
    put("fecven", orderDateText(m_session.today));
    put("codmie", m_session.operatorCode);
    put("codacb", m_session.agent);
    put("codcas", m_session.house);
    put("codclb", p.codsec);
    // Matches the case in which clientRulesOfOffers lets an order through without an account.
    // Outside repo, an order that buys then drops the client part too, so no partial account is
    // stored; an order that sells keeps whatever client part was typed.
    const bool withoutAccount = p.ctatcu.isEmpty() && nullOrZero(p.ctacod);
    const bool noClientPart = p.ctacli.isEmpty() || (!is(m_level.TIPORD, "C") && withoutAccount);
    put("ctacli", repo || !noClientPart ? p.ctacli : QString());
    put("ctacod", numberOrZero(p.ctacod));
    put("ctatcu", p.ctatcu);
    put("comccb", numberOrZero(p.comccb));
    put("codclc", p.codcli);
    if (repo) {
        put("codope", QStringLiteral("9"));
        put("t_indv", numberOrZero(m_list.tIndv));
        put("rentax", m_list.rentax);
        // Title fields are put only for a client who sells an individual title and gave its
        // number; otherwise they stay unset.
        if (is(m_level.TIPORD, "C") && numberOf(m_list.tIndv) == 1 && !p.numtit.isEmpty()) {
            put("titref", p.numtit);
            put("f_vent", orderDateText(p.fVent));
            put("tasvig", numberText(p.tasvig));
            put("period", p.period);
        }
    } else if (m_level.isSecondary()) {
        put("t_indv", numberOrZero(m_list.tIndv));
        // no_mul has a meaning only for individual titles, so it is written after t_indv and only
        // when that reads 1.
        if (trimmed("t_indv") == QLatin1String("1"))
            put("no_mul", numberOrZero(m_list.noMul));
    }
}

// Builds the parts of the log sentence that are the same for each offer of the list, once, so that
// putOffer adds only the reference and the amount. Repo texts give the term and a yield with two
// decimals; the others give T+ and a price with six.
void TransferRecord::buildLogTexts()
{
    const TransferPanel &p = m_panel;
    const double ctacod = numberOf(p.ctacod);
    const QString account =
        trimmed("ctacli") + QLatin1Char(' ') + eventNumberText(ctacod, 0) + QLatin1Char(' ') + trimmed("ctatcu");
    const QString commission = QStringLiteral(" Comision:") + eventNumberText(numberOf(p.comccb), 6);
    if (is(m_session.marketFamily, "R")) {
        const bool titleSold = trimmed("tipord") == QLatin1String("V") && trimmed("t_indv") == QLatin1String("1");
        m_listText = QStringLiteral(" :: Emision:") + trimmed("codtit") + trimmed("cserie") +
                     (titleSold ? QStringLiteral(" Título Referencia:") + p.numtit : QString()) +
                     QStringLiteral(" Plazo:") + trimmed("plaord") + QStringLiteral(" Rendimiento:") +
                     eventNumberText(numberOf(m_list.precio), 2);
        m_clientText = QStringLiteral(" Cliente:") + trimmed("codclc") + QStringLiteral(" Sector:") +
                       trimmed("codclb") + QStringLiteral(" Cuenta:") + account + commission;
        return;
    }
    m_listText = QStringLiteral(" :: Emision:") + trimmed("codtit") + trimmed("cserie") + QStringLiteral(" T+:") +
                 trimmed("plaord") + QStringLiteral(" Precio:") + eventNumberText(numberOf(m_list.precio), 6);
    // With neither account type nor number the account is left blank, as the joined text would
    // otherwise show a bare 0.
    const bool withoutAccount = p.ctatcu.isEmpty() && ctacod == 0;
    m_clientText = QStringLiteral(" Vigencia:") + trimmed("fecven") + QStringLiteral(" Cliente:") + trimmed("codclc") +
                   QStringLiteral(" Sector:") + trimmed("codclb") + QStringLiteral(" Cuenta:") +
                   (withoutAccount ? QString() : account) + commission;
}

QString TransferRecord::reference(const TransferOffer &offer)
{
    return QStringLiteral(" No ") + numberText(numberOf(offer.numord)) + QStringLiteral(" del ") +
           orderDateText(offer.fecord);
}

// Judges one offer by what its counterpart is, which the checks on the list as a whole do not look
// at. In repo the limits on days come first, so an offer that breaks both rules is reported for
// its days.
std::optional<Refusal> TransferRecord::walkRefusal(const TransferOffer &offer, int daysToMaturity) const
{
    // Sectors 01 and 02 of the same house may not deal with each other, whichever side each is on.
    // Two accounts both in 02 are not caught, nor are 01 and 02 of different houses.
    const bool ownAgainstPortfolio =
        offer.house == m_session.house &&
        ((is(m_panel.codsec, "01") && is(offer.sector, "02")) || (is(m_panel.codsec, "02") && is(offer.sector, "01")));
    if (!is(m_session.marketFamily, "R")) {
        if (ownAgainstPortfolio)
            return Refusal{
                QStringLiteral("La operacion con la orden ") + reference(offer) +
                QStringLiteral(" no se puede realizar entre Cuenta Propia y Cuenta de Admon de Cartera  ...Verifique")};
        return std::nullopt;
    }
    const QString number = numberText(numberOf(offer.numord));
    const QString limit = m_level.TIPANO == 1 ? QStringLiteral("360") : QStringLiteral("365");
    // Basis 1 allows up to 360 days and basis 2 up to 365, so 362 days are over with 1 and within
    // with 2; any other basis is never over.
    const int basis = m_list.issueYearBasis;
    const bool over = (basis == 1 && daysToMaturity > 360) || (basis == 2 && daysToMaturity > 365);
    // Here the panel's client is the buyer and receives the title named in the offer.
    if (is(m_panel.codsec, "02") && is(m_level.TIPORD, "V") && offer.individual == 1 && !offer.titref.isEmpty() && over)
        return Refusal{
            QStringLiteral("La operacion con orden No ") + number +
            QStringLiteral(
                " no se puede realizar porque la Cuenta de Admon de Cartera no puede adquirir titulos mayores a ") +
            limit + QStringLiteral(" días ...Verifique")};
    // The mirror case: the panel's client sells the title and the offer's side, in sector 02,
    // would receive it.
    if (is(m_level.TIPORD, "C") && offer.individual == 1 && !m_panel.numtit.isEmpty() && is(offer.sector, "02") && over)
        return Refusal{
            QStringLiteral("La operacion con orden No ") + number +
            QStringLiteral(" no se puede realizar porque el cliente comprador no puede adquirir titulos mayores a  ") +
            limit + QStringLiteral(" días ...Verifique")};
    if (ownAgainstPortfolio)
        return Refusal{
            QStringLiteral("La operacion con orden No ") + number +
            QStringLiteral(" no se puede realizar entre Cuenta Propia y Cuenta de Admon de Cartera  ...Verifique")};
    return std::nullopt;
}

// May be called for one offer after another: numord, fecord and valnom are overwritten each time,
// while the list fields from the constructor stay.
QString TransferRecord::putOffer(const TransferOffer &offer)
{
    put("numord", numberText(numberOf(offer.numord)));
    put("fecord", orderDateText(offer.fecord));
    return is(m_session.marketFamily, "R") ? repoOffer(offer) : primaryOrSecondaryOffer(offer);
}

QString TransferRecord::repoOffer(const TransferOffer &offer)
{
    // The typed amount replaces the offer's only if it is not 0. With an offer of 5000, an empty
    // amount writes 5000 and a typed 2000 writes 2000.
    const bool whole = nullOrZero(m_panel.valnom);
    put("valnom", numberText(whole ? offer.amount : numberOf(m_panel.valnom)));
    // The offer taken is on the other side: a buy takes a sale offer.
    const QString side = trimmed("tipord");
    const bool buys = side == QLatin1String("C");
    const bool sells = side == QLatin1String("V");
    return QStringLiteral("Traslado de orden acordada con orden de ") +
           (buys ? QStringLiteral("venta") : QStringLiteral("compra")) + reference(offer) + QStringLiteral(" Tipo:") +
           (sells ? QStringLiteral("Venta") : QStringLiteral("Compra")) + m_listText + QStringLiteral(" Monto:") +
           eventNumberText(trimmed("valnom").toDouble(), 2) + m_clientText;
}

// Picks the fields and the sentence by auction, secondary sale, secondary purchase and primary, in
// that order. The helper lambdas below write fields as well as return text, so their results are
// stored in variables before the sentence is joined: the operands of + have no fixed order of
// evaluation, and put depends on order for m_overlong.
QString TransferRecord::primaryOrSecondaryOffer(const TransferOffer &offer)
{
    const OfferLevel &v = m_level;
    const QString codmer = trimmed("codmer");
    const QString modneg = trimmed("modneg");
    const bool auction = modneg.toUpper() == QLatin1String("R");
    const bool secondary = is(codmer, "s") || is(codmer, "2");
    const bool operatorSells = trimmed("tipord") == QLatin1String("V");
    const QString whole = numberText(offer.amount);
    // An amount that is null, 0 or negative falls back to the whole offer, which is how a "yes" to
    // the whole-amount question takes effect.
    const QString typed = nullOrNotAbove0(m_panel.valnom) ? whole : numberText(numberOf(m_panel.valnom));
    const QString ms = is(codmer, "2") ? QStringLiteral(" accionario secundario") : QStringLiteral(" secundario");
    const QString mp = is(codmer, "1") ? QStringLiteral(" accionario primario") : QStringLiteral(" primario");
    const QString ref = reference(offer);
    // Reads valnom back from the record, so it may be called only after the branch has put it;
    // called earlier it would show 0 or the previous offer's amount.
    const auto amountText = [&] {
        const double amount = trimmed("valnom").toDouble();
        return is(codmer, "2") || is(codmer, "1") ? QStringLiteral(" Acciones:") + eventNumberText(amount, 0)
                                                  : QStringLiteral(" Monto:") + eventNumberText(amount, 2);
    };
    const auto specialOperation = [&] {
        put("op_esp", numberText(v.OP_ESP));
        return QStringLiteral(" Op.Especial:") + yesNo(trimmed("op_esp") == QLatin1String("1"));
    };
    // conamo is written as 0 outside CODMER p, whatever the level holds, and the text appears only
    // when p and CONAMO 1 come together.
    const auto amortisation = [&] {
        put("conamo", is(v.CODMER, "p") ? numberText(v.CONAMO) : QStringLiteral("0"));
        return is(v.CODMER, "p") && v.CONAMO == 1 ? QStringLiteral(" :: Con amortización aplicada") : QString();
    };
    // The flags are stored as side letters, not as 1: a selling order passes V for itself and C
    // for the offers' level, a buying one the reverse. A flag that is off is stored as empty text.
    const auto allOrNone = [&](const char *orderLetter, const char *levelLetter) {
        put("tn_ord", v.TN_ORD == 1 ? QString::fromLatin1(orderLetter) : QString());
        put("tn_ind", OfferLevel::isOne(v.TN_IND) ? QString::fromLatin1(levelLetter) : QString());
        return QStringLiteral(" Todo/nada:") + yesNo(!trimmed("tn_ord").isEmpty());
    };
    // Auctions take the whole offer and ignore a typed amount. The test accepts both cases of the
    // letter; the lower-case r marks the remainder in the primary market, which adds the
    // amortisation.
    if (auction) {
        put("codope", QStringLiteral("33"));
        put("valnom", whole);
        const QString head = QStringLiteral("Traslado de orden de compra de");
        if (secondary) {
            const QString special = specialOperation();
            return head + ms + QStringLiteral(" remate para calzar con orden de venta") + ref + m_listText +
                   amountText() + m_clientText + special;
        }
        const bool remainder = is(modneg, "r");
        const QString special = specialOperation();
        const QString amortised = remainder ? amortisation() : QString();
        return head + mp + (remainder ? QStringLiteral(" remate saldo") : QStringLiteral(" remate")) +
               QStringLiteral(" para calzar con orden de venta") + ref + m_listText + amountText() + m_clientText +
               special + amortised;
    }
    if (secondary) {
        put("codope", QStringLiteral("9"));
        if (operatorSells) {
            put("valnom", whole);
            const QString condition = allOrNone("V", "C");
            // op_int belongs to secondary sales alone, and the reference number is stored only
            // when the operation is international.
            put("op_int", numberText(v.OP_INT));
            if (v.OP_INT == 1)
                put("numref", numberOrZero(m_panel.numref));
            const QString international =
                v.OP_INT == 1 ? QStringLiteral("Si No.Ope.Reg:") + trimmed("numref") : QStringLiteral("No");
            return QStringLiteral("Traslado de orden de venta de") + ms +
                   QStringLiteral(" normal acordada con orden de venta") + ref + m_listText + amountText() +
                   m_clientText + condition + QStringLiteral(" Op.Int:") + international;
        }
        const bool individual = OfferLevel::isOne(v.T_INDV);
        const bool noMinimum = OfferLevel::isOne(v.NO_MUL);
        const QString head = QStringLiteral("Traslado de orden de compra de") + ms +
                             QStringLiteral(" normal acordada con orden de venta");
        // Individual titles flagged NO_MUL go whole and without all-or-none fields, in line with
        // primaryAndSecondary, which refuses that condition for them.
        if (individual && noMinimum) {
            put("valnom", whole);
            return head + ref + m_listText + amountText() + m_clientText;
        }
        // The typed amount counts only for individual titles whose level is not all-or-none. With
        // an offer of 5000 and 2000 typed, TN_IND 1 still writes 5000.
        const bool partial = individual && !OfferLevel::isOne(v.TN_IND);
        put("valnom", partial ? typed : whole);
        const QString condition = allOrNone("C", "V");
        return head + ref + m_listText + amountText() + m_clientText + condition;
    }
    put("codope", QStringLiteral("32"));
    put("valnom", typed);
    // Lower-case n is the remainder of a normal primary issue: it changes the wording and, unlike
    // N, also writes conamo.
    const bool remainder = is(modneg, "n");
    const QString amortised = remainder ? amortisation() : QString();
    return QStringLiteral("Traslado de orden de compra de") + mp +
           (remainder ? QStringLiteral(" normal saldo para calzar con orden de venta")
                      : QStringLiteral(" normal para calzar con orden de venta")) +
           ref + m_listText + amountText() + m_clientText + amortised;
}

} // namespace vaduru
