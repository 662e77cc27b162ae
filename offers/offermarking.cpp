/*
 * Decides whether a click on the mark column of an offer list may mark that offer. markingCheck()
 * runs one Marking object per click: run() first tests the user, the column and the guarantee,
 * then common() loads the issue, and the market family leads on to repo() or to
 * primaryAndSecondary(), which hands over to primary() or secondary(). A step returns nothing to
 * go on, a text to refuse, or an empty text when a look-up failed and the refusal stays silent.
 * The steps share the issue, its key and the maturity through members, so common() has to run
 * before the market rules. Session settings arrive in MarkingContext, and database questions go
 * through OfferBookLookups.
 */
#include "offers/offermarking.h"

#include "core/logging.h"
#include "core/marketparameters.h"
#include "core/sharedroutines.h"
#include "core/vaduru.h"
#include "orders/shared/issuerules.h"
#include "orders/shared/ordercheck.h"
#include "orders/secondary/secondaryrules.h"
#include "platform/db/recordset.h"
#include "platform/ui/displayformat.h"

namespace vaduru {

using orderrules::is;

using orderrules::Found;
using orderrules::TermRange;

// A numeric 0 is not empty, since its text is "0"; rules that also reject zero test number() as
// well.
bool OfferCells::empty(int column) const
{
    const QVariant value = at(column);
    return value.isNull() || !value.isValid() || value.toString().isEmpty();
}

QString OfferCells::text(int column) const
{
    const QVariant value = at(column);
    return value.isNull() ? QString() : value.toString();
}

// A null cell, or text that is no number, reads as 0, so a rule for which 0 is a legal value must
// ask empty() first.
double OfferCells::number(int column) const
{
    const QVariant value = at(column);
    return value.isNull() ? 0 : value.toDouble();
}

QDate OfferCells::date(int column) const
{
    return empty(column) ? QDate() : db::Recordset::toDateTime(at(column)).date();
}

bool isMarked(const QVariant &mark)
{
    // Any number other than 0 counts as a mark; text that does not convert reads as 0 and so as
    // unmarked.
    return mark.isValid() && !mark.isNull() && mark.toDouble() != 0;
}

MarkingContext markingContext(const QString &codmer, const QString &origin)
{
    // The globals are copied here, so one check sees the same settings from start to end even if
    // the session changes meanwhile.
    MarkingContext context;
    context.acceso = gAcceso;
    context.modulo = gModulo;
    context.marketFamily = gTipoMercado;
    context.house = gCasa;
    context.opeGar = gOpeGar;
    context.titex1 = gTitex1;
    context.titex2 = gTitex2;
    context.repAcc = gRepAcc;
    context.parSR = gParSR;
    context.parPA = gParPA;
    context.primaryNormal = {gParT11, gParT12};
    context.secondaryNormal = {gParT21, gParT22};
    context.auction = {gParTR1, gParTR2};
    context.repoDays = {gParRA1, gParRA2};
    context.repoSettlement = {gParT31, gParT32};
    context.parRF = gParRF;
    context.parRV = gParRV;
    context.today = gFechaServidor.date();
    context.codmer = codmer;
    context.origin = origin;
    // The lambda captures nothing, so the context can be copied and kept after this function
    // returns.
    context.logWarning = [](const QString &from, const QString &text) {
        WriteLogEvento(0, from, text, QStringLiteral("2"));
    };
    return context;
}

std::optional<Repurchase> repurchaseDate(OfferBookLookups &lookups, const QDate &today, int plaliq, int plaord)
{
    // The settlement term is stretched by the non-business days found in it, then the repo term is
    // added in calendar days. With plaliq 2, an answer of 2 and plaord 30, the repurchase falls 2
    // + 2 + 30 = 34 days after today.
    const std::optional<int> nonBusinessDays = lookups.nonBusinessDays(today, plaliq);
    if (!nonBusinessDays)
        return std::nullopt;
    return Repurchase{*nonBusinessDays, today.addDays(plaliq + *nonBusinessDays + plaord)};
}

namespace {

bool outside(double value, const TermRange &range)
{
    // Both limits belong to the range: with 1 to 30, the terms 1 and 30 pass and 31 is outside.
    return value < range.lower || value > range.upper;
}

// Two numbers of a row and of the database alike to the millionth.
bool same(double a, double b)
{
    return orderrules::sameAmount(a, b);
}

// One click's run through the rules; each step answers its refusal, or nothing to go on.
class Marking {
public:
    Marking(const OfferCells &row, const MarkingContext &context, OfferBookLookups &lookups)
        : r(row)
        , c(context)
        , l(lookups)
    {
    }

    MarkingOutcome run(int column);

private:
    using Step = std::optional<QString>;

    Step common();
    Step repo();
    Step primaryAndSecondary();
    Step primary();
    Step secondary();
    Step individualTitleOfRepo();
    Step secondaryIndividualTitle();
    Step termRange(const TermRange &range) const;
    Step individualTitleFlag(int column) const;
    Step amortisationWithin(int term, const QDate &end, const char *refusal) const;

    // A look-up failed: refuse without a message (the failure has been reported).
    static Step silently() { return QString(); }
    static Step refuse(const char *message) { return QString::fromUtf8(message); }

    bool variableIncome() const { return is(m_issue.tipren.toString(), "V"); }
    bool discountRate() const { return is(m_issue.tiptas, "D"); }
    QString auctionMinimum(bool fixedIncome) const
    {
        return ui::formatNumber(fixedIncome ? c.parRF : c.parRV, QStringLiteral("$###,###,##0.00"));
    }

    const OfferCells &r;
    const MarkingContext &c;
    OfferBookLookups &l;
    // Filled by common() and read by the market rules after it.
    OfferIssue m_issue;
    QString m_key;
    // Set when the rules do not cover the market family or the row's market code; run() then
    // reports Undecided instead of accepting.
    bool m_undecided = false;
    // Set only by repo(), once the repurchase date has been worked out.
    std::optional<int> m_nonBusinessDays;
    // Left by individualTitleOfRepo() for repo(), where it replaces the issue's own days to
    // maturity.
    int m_titleDays = 0;
    QDate m_maturity; // unset: earlier than every date
};

MarkingOutcome Marking::run(int column)
{
    MarkingOutcome outcome;
    const QVariant mark = r.at(31);
    // canConvert looks at the cell's type and not its content, so a text cell passes here and
    // isMarked() then decides what it is worth.
    const bool markCell = mark.isNull() || !mark.isValid() || mark.canConvert<double>();
    if (!is(c.acceso, "C") || !is(c.modulo, "O") || column != 31 || !markCell)
        return outcome; // silently
    // Comes before the test for an existing mark, so the refusal also meets a click on a row that
    // is already marked.
    if (is(c.opeGar, "N")) {
        outcome.message = QStringLiteral("Garantía para operar vencida");
        return outcome;
    }
    // A marked row is accepted without any look-up, so a later change in the issue or the market
    // hours cannot block a click on it.
    if (isMarked(mark)) {
        outcome.kind = MarkingOutcome::Kind::Accept;
        return outcome;
    }
    // common() may set m_undecided without refusing; the market rules are then skipped, because
    // they are written for the known families only.
    Step refusal = common();
    if (!refusal && !m_undecided)
        refusal = is(c.marketFamily, "R") ? repo() : primaryAndSecondary();
    // Handed over before the refusal is looked at, so the caller gets the day count even when a
    // later repo rule refuses.
    outcome.nonBusinessDays = m_nonBusinessDays;
    if (refusal) {
        outcome.message = *refusal;
        return outcome;
    }
    outcome.kind = m_undecided ? MarkingOutcome::Kind::Undecided : MarkingOutcome::Kind::Accept;
    return outcome;
}

// ---- the common rules ----------------------------------------------------------------------

Marking::Step Marking::common()
{
    const bool repoMarket = is(c.marketFamily, "R");
    if (r.empty(1) || r.empty(14))
        return QStringLiteral("A la oferta le falta ") +
               (r.empty(1) ? QStringLiteral("el número") : QStringLiteral("la fecha")) +
               QStringLiteral(" de la orden ...Verifique");
    if (r.empty(27) || r.empty(26) || r.empty(5))
        return refuse("A la oferta le falta información de la emisión a negociar ...Verifique");
    if (r.empty(28) || r.number(28) <= 0)
        return refuse("A la oferta le falta el monto ...Verifique");
    if (r.empty(12) || r.number(12) <= 0)
        return QStringLiteral("A la oferta le falta el ") +
               (repoMarket ? QStringLiteral("rendimiento") : QStringLiteral("precio")) +
               QStringLiteral(" ...Verifique");
    // Zero is a legal settlement term outside the repo market, so only an empty cell is refused
    // there; a repo term must be at least one day.
    if (r.empty(3) || (repoMarket && r.number(3) <= 0))
        return QStringLiteral("A la oferta le falta el plazo ") +
               (repoMarket ? QString() : QStringLiteral("de liquidación")) + QStringLiteral(" ...Verifique");
    m_key = r.text(5);
    // A failed look-up and an issue that does not exist are kept apart: the first ends silently,
    // the second tells the user.
    switch (l.issue(m_key, m_issue)) {
    case Found::Failed: return silently();
    case Found::No: return refuse("Emisión no encontrada ...Verifique");
    case Found::Yes: break;
    }
    // An unset answer means that the look-up failed, not that the issue is free, so the click is
    // refused.
    const std::optional<bool> blocked = l.issueBlocked(m_key);
    if (!blocked)
        return silently();
    // The attempt on a blocked issue is logged as well as refused; the logger is optional in the
    // context, hence the test before the call.
    if (*blocked) {
        if (c.logWarning)
            c.logWarning(c.origin, QStringLiteral("Se intento marcar la emisión ") + m_key +
                                       QStringLiteral(" y se encuentra bloqueada por el administrador"));
        return refuse("La emisión seleccionda se encuentra bloqueada por el administrador");
    }
    // The agent's permission is tested before the house's, so when both are "N" the user reads the
    // agent's message.
    if (is(m_issue.coloca, "I") && is(c.titex2, "N"))
        return refuse("El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique");
    if (is(m_issue.coloca, "I") && is(c.titex1, "N"))
        return refuse("La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique");
    if (m_issue.tipren.isNull())
        return refuse("Falta información de la emisión sobre el tipo de valor ...Verifique");
    // Only families "R" and "O" have rules of their own; for any other family the common rules
    // still apply, and the result is Undecided when they pass.
    m_undecided = !is(c.marketFamily, "R") && !is(c.marketFamily, "O");
    return std::nullopt;
}

// The row's individual-title flag (column 4 of the repo list, 40 of the other) against the issue.
Marking::Step Marking::individualTitleFlag(int column) const
{
    if (r.empty(column))
        return refuse("Falta información de la emisión para identificar a un título individual ...Verifique");
    // A variable-income issue only needs the flag to be present; otherwise it must equal the
    // issue's, so a row with 1 against an issue with 0 is refused.
    if (variableIncome() || int(r.number(column)) == m_issue.tIndv)
        return std::nullopt;
    return orderrules::individualTitleMismatchText(r.number(column) == 1);
}

// ---- the repo rules ------------------------------------------------------------------------

Marking::Step Marking::repo()
{
    if (variableIncome() && is(c.repAcc, "N"))
        return refuse("La Casa corredora no esta autorizada a operar en reportos con acciones ... Verifique ");
    if (Step refusal = individualTitleFlag(4))
        return refusal;
    const bool individual = r.number(4) == 1;
    // The year basis is required before the title look-up below, which takes it as part of its
    // search.
    if (!variableIncome() && (m_issue.tipano.isNull() || m_issue.tipano.toInt() == 0))
        return refuse("Falta información de la emisión sobre el tipo de año  ...Verifique");
    int daysToMaturity = m_issue.dv;
    // Column 34 holds the title's reference in the repo list, while primary() reads the same
    // column as the amortisation flag. Only a row whose side is not "C", which is flagged as
    // individual and names a title, is checked against the title table.
    const bool titleOfASale = !is(r.text(17), "C") && individual && !r.text(34).isEmpty();
    if (titleOfASale) {
        if (Step refusal = individualTitleOfRepo())
            return refusal;
        daysToMaturity = m_titleDays;
    }
    // In the repo list column 3 is the repo term and column 37 the settlement term;
    // secondaryIndividualTitle() reads column 37 of the other list as a maturity date.
    const int plaord = int(r.number(3));
    const int plaliq = int(r.number(37));
    if (outside(plaord, c.repoDays))
        return QStringLiteral("Número de días a reportar debe estar en el rango de [") +
               QString::number(c.repoDays.lower) + QStringLiteral(" - ") + QString::number(c.repoDays.upper) +
               QStringLiteral("] ... Verifique");
    if (outside(plaliq, c.repoSettlement))
        return QStringLiteral("El plazo de liquidación debe estar en el rango de [") +
               QString::number(c.repoSettlement.lower) + QStringLiteral(" - ") +
               QString::number(c.repoSettlement.upper) + QStringLiteral("] ...Verifique");
    const std::optional<Repurchase> repurchase = repurchaseDate(l, c.today, plaliq, plaord);
    if (!repurchase)
        return silently();
    // Stored before the remaining rules so that run() can return it along with a refusal.
    m_nonBusinessDays = repurchase->nonBusinessDays;
    const QDate date = repurchase->date;
    QDate businessMaturity;
    if (m_issue.fVent.isValid() || (individual && !r.text(34).isEmpty())) {
        // An individual title matures on the row's own date, which may differ from the issue's;
        // without a date in column 10 the maturity stays unset.
        m_maturity = individual ? r.date(10) : m_issue.fVent;
        if (m_maturity.isValid()) {
            const std::optional<int> days = l.daysToBusinessDay(m_maturity);
            if (!days)
                return silently();
            // The first business day on which the maturity can be settled: a maturity on Saturday
            // the 15th with an answer of 2 gives Monday the 17th.
            businessMaturity = m_maturity.addDays(*days);
        }
    }
    // The holiday table is asked before the weekend tests, so a holiday that falls on a Saturday
    // is reported as a holiday.
    const std::optional<bool> holiday = l.holiday(date);
    if (!holiday)
        return silently();
    if (*holiday)
        return refuse("La fecha de recompra de la oferta es día feriado ...Verifique");
    if (date.dayOfWeek() == Qt::Saturday)
        return refuse("La fecha de recompra de la oferta es Sábado ...Verifique");
    if (date.dayOfWeek() == Qt::Sunday)
        return refuse("La fecha de recompra de la oferta es Domingo ...Verifique");
    if (Step refusal = amortisationWithin(
            plaord, date,
            "Número de días a reportar excede la fecha de la próxima amortización de la emisión ...Verifique"))
        return refusal;
    // A repurchase after maturity is still allowed on the business day the maturity moves to. With
    // a maturity on Saturday the 15th moved to Monday the 17th, the 17th passes and the 18th is
    // refused. An unset maturity counts as passed, but the whole test is skipped when the days to
    // maturity are 0.
    const bool afterMaturity = !m_maturity.isValid() || date > m_maturity;
    if (daysToMaturity != 0 && afterMaturity && date != businessMaturity)
        return refuse("Número de días a reportar excede la vigencia de la emisión ...Verifique");
    return std::nullopt;
}

// A sell offer on a numbered individual title: the row's title against the title table.
// The issue's next amortisation within the term from today (the repo's form: up to end): the
// refusal when one falls inside, silently when the look-up failed, nothing otherwise.
Marking::Step Marking::amortisationWithin(int term, const QDate &end, const char *refusal) const
{
    orderrules::AmortisationWindow window;
    window.key = m_key;
    window.term = term;
    window.start = c.today;
    // secondary() passes an unset date here and leaves the term alone to bound the window.
    window.end = end;
    window.today = c.today;
    window.market = c.marketFamily;
    window.parPA = c.parPA;
    const std::optional<bool> amortisation = l.amortisation(window);
    if (!amortisation)
        return silently();
    if (*amortisation)
        return refuse(refusal);
    return std::nullopt;
}

// Finds the title by issue key, year basis and reference, then requires the row's maturity, rate
// and interest period to agree with it. m_titleDays is set only when all of them do.
Marking::Step Marking::individualTitleOfRepo()
{
    orderrules::IndividualTitleRow title;
    switch (l.individualTitle(m_key, m_issue.tipano.toInt(), r.text(34), title)) {
    case Found::Failed: return silently();
    case Found::No: return refuse("Título de referencia no encontrado ...Verifique");
    case Found::Yes: break;
    }
    if (m_issue.tiptas.isEmpty())
        return refuse("Falta información de la emisión sobre el tipo de tasa ... Verifique");
    const QDate maturity = r.date(10);
    // Two unset dates are equal, so validity is tested as well. Both unset gives the message about
    // a missing maturity; a date on one side only, or two different dates, gives the mismatch
    // message.
    if (!maturity.isValid() || maturity != title.fecven)
        return maturity.isValid() || title.fecven.isValid()
                   ? refuse("La fecha de vencimiento del titulo individual no coincide con la definida en el sistema "
                            "...Verifique")
                   : refuse("El titulo de referencia no tiene fecha de vencimiento  ...Verifique");
    if (maturity <= c.today)
        return refuse("La fecha de vencimiento del titulo de referencia debe ser mayor a la fecha del sistema  "
                      "...Verifique");
    const double rowRate = r.number(6);
    const double titleRate = title.tasvig.isNull() ? 0 : title.tasvig.toDouble();
    // A zero rate is accepted only for rate type "D", and only when the title's rate is zero too.
    // For other types, 0 on both sides agrees but is refused as a missing rate.
    if ((!discountRate() && rowRate <= 0) || !same(rowRate, titleRate))
        return !same(rowRate, titleRate)
                   ? refuse("La tasa vigente del titulo individual no coincide con la definida en el sistema "
                            "...Verifique")
                   : refuse("El titulo de referencia no tiene tasa vigente ...Verifique");
    // An empty period is read as "0" on both sides, so an empty cell agrees with a stored "0"
    // instead of being reported as a mismatch.
    const QString rowPeriod = r.empty(7) ? QStringLiteral("0") : r.text(7);
    const QString titlePeriod =
        title.period.isNull() || title.period.toString().isEmpty() ? QStringLiteral("0") : title.period.toString();
    if ((!discountRate() && is(rowPeriod, "0")) || rowPeriod != titlePeriod)
        return rowPeriod != titlePeriod
                   ? refuse("El período de pago de interes de titulo individual no coincide con el definido en el "
                            "sistema ...Verifique")
                   : refuse("El titulo de referencia no tiene período de pago de intereses  ...Verifique");
    // Rate type "D" may carry period "0", so the period is looked up only for the other types.
    if (!discountRate()) {
        const std::optional<bool> period = l.periodExists(rowPeriod);
        if (!period)
            return silently();
        if (!*period)
            return refuse("El Período de pago de intereses del titulo de referencia es inválido  ...Verifique");
    }
    // A null count becomes 0, which makes repo() skip its comparison with the maturity.
    m_titleDays = title.days.isNull() ? 0 : title.days.toInt();
    return std::nullopt;
}

// ---- the primary and secondary market rules ------------------------------------------------

Marking::Step Marking::termRange(const TermRange &range) const
{
    // Only words the refusal; the callers have already found the term outside the range.
    return QStringLiteral("El plazo debe estar en el rango de [") + QString::number(range.lower) +
           QStringLiteral(" - ") + QString::number(range.upper) + QStringLiteral("] ...Verifique");
}

Marking::Step Marking::primaryAndSecondary()
{
    const QString market = r.text(2);
    const QString modality = r.text(33);
    const bool shares = is(market, "1") || is(market, "2");
    const bool secondaryMarket = is(market, "2") || is(market, "s");
    if (r.empty(2))
        return refuse("A la oferta le falta código del mercado a negociar ...Verifique");
    // Markets "1" and "2" take variable income only, and "p" and "s" refuse it. A fixed-income
    // issue in market "1" gets the first text, a variable-income issue in "p" the second.
    if ((!variableIncome() && shares) || (variableIncome() && (is(market, "p") || is(market, "s"))))
        return orderrules::misidentifiedIssueText(shares ? QStringLiteral("no es de Renta Variable y esta")
                                                         : QStringLiteral("no es de Renta Fija y esta"));
    if (r.empty(33))
        return refuse("A la oferta le falta la modalidad de negociación ...Verifique");
    if (secondaryMarket && is(modality, "R") && is(c.parSR, "N"))
        return refuse("No opera modalidad remate en mercado secundario ...Verifique");
    // An offer with side "C" can be marked only in a secondary market and only when column 4 is
    // filled.
    if (is(r.text(17), "C") && !(secondaryMarket && !r.empty(4)))
        return refuse("No se permite el traslado de este tipo de orden ...Verifique");
    // Modality "P" is refused in every market. Modality "N" needs column 4 filled in market "2";
    // in market "s" an individual title will do instead, so an empty column 4 with 1 in column 40
    // passes.
    if (is(modality, "P") || (is(modality, "N") && ((is(market, "2") && r.empty(4)) ||
                                                    (is(market, "s") && r.empty(4) && r.number(40) != 1))))
        return refuse("No se permite el traslado para este tipo de mercado y modalidad...Verifique");
    if (is(market, "p") || is(market, "1"))
        return primary();
    if (secondaryMarket)
        return secondary();
    // A market code outside the four known ones is not refused but left undecided.
    m_undecided = true;
    return std::nullopt;
}

Marking::Step Marking::primary()
{
    const QString market = r.text(2);
    const QString modality = r.text(33);
    // The upper-case form joins the remainder modalities "n" and "r" with "N" and "R" for the
    // issue's modality and the term ranges; the raw text is still needed to tell a remainder
    // apart.
    const QString upper = modality.toUpper();
    const int term = int(r.number(3));
    const double multiple = r.number(9), minimum = r.number(8), amount = r.number(28);
    const bool remainder = is(market, "p") && (is(modality, "n") || is(modality, "r"));
    // The flag says whether amortisation has been applied to the row's figures; further down it
    // must agree with the amortisation look-up.
    const bool amortised = r.number(34) == 1;
    m_maturity = m_issue.fVent;
    if (m_issue.modneg.isEmpty() || upper != m_issue.modneg)
        return refuse("Modalidad de Negociación inválida ...Verifique");
    // An auction offer that names a house in column 38 is open to that house only; with the cell
    // empty the rule does not restrict it.
    if (is(upper, "R") && !r.empty(38) && r.text(38) != c.house)
        return refuse("No está autorizado a negociar esta oferta de Remate ...Verifique");
    if (is(upper, "N") && outside(term, c.primaryNormal))
        return termRange(c.primaryNormal);
    if (is(upper, "R") && outside(term, c.auction))
        return termRange(c.auction);
    // The term is turned into calendar days first, and the maturity must fall strictly after
    // settlement. With a term of 2 and an answer of 4 on the 10th, settlement is the 14th: a
    // maturity on the 14th is refused, one on the 15th passes.
    if (term != 0 && remainder) {
        const std::optional<int> days = l.calendarDays(term);
        if (!days)
            return refuse("No se puede obtener la fecha de liquidación ...Verifique");
        if (!m_maturity.isValid() || m_maturity <= c.today.addDays(*days))
            return refuse("El plazo de liquidación excede la vigencia de la emisión ...Verifique");
    }
    // Same-day settlement also depends on the time of the click, so the same offer can pass
    // earlier and be refused later in the day.
    if (term == 0) {
        const std::optional<bool> hours = l.withinT0Hours();
        if (!hours)
            return silently();
        if (!*hours)
            return orderrules::t0HoursText();
    }
    if (amortised && !remainder)
        return refuse("La amortización solo se aplica a las emisiones de primario renta fija en las modalidades de "
                      "normal saldo y remate saldo ...Verifique");
    if (remainder) {
        const std::optional<bool> answer = l.amortisationWithin(m_key, term, c.today);
        if (!answer)
            return silently();
        // The flag must agree with the look-up in both directions: amortisation applied though
        // none falls within the term is refused, and so is amortisation due but not applied.
        if (amortised != *answer)
            return (amortised ? QStringLiteral("No se") : QStringLiteral("Se")) +
                   QStringLiteral(
                       " debe aplicar la amortización a la emisión para el plazo de liquidación especificado..."
                       "Verifique");
    }
    // Both figures must be positive before the amount is measured against them below.
    if (multiple <= 0 || minimum <= 0)
        return QStringLiteral("La emisión seleccionada no tiene definido el Múltiplo y/o Minimo ") +
               (amortised ? QStringLiteral("despues de aplicar amortización") : QStringLiteral("para la negociación")) +
               QStringLiteral(" ...Verifique");
    if (!Es_multiplo(amount, multiple))
        return refuse("El monto no es multiplo ...Verifique");
    if (amount < minimum)
        return refuse("El monto es menor al monto mínimo ...Verifique");
    const bool special = !r.empty(35) && r.number(35) != 0;
    // A special operation is exempt from the auction minimum. Market "p" compares the amount
    // itself, market "1" the price times the number of shares: 1,000 shares at 2.50 count as
    // 2,500.
    if (is(upper, "R") && !special &&
        ((is(market, "p") && amount < c.parRF) || (is(market, "1") && r.number(12) * amount < c.parRV)))
        return QStringLiteral("El monto ingresado es menor al monto mínimo (") + auctionMinimum(is(c.codmer, "p")) +
               QStringLiteral(") para remate ...Verifique");
    return std::nullopt;
}

Marking::Step Marking::secondary()
{
    const QString market = r.text(2);
    const QString modality = r.text(33);
    const int term = int(r.number(3));
    const double multiple = r.number(9), minimum = r.number(8), amount = r.number(28), price = r.number(12);
    const double noMinimum = r.number(32);
    if (is(modality, "R") && !r.empty(38) && r.text(38) != c.house)
        return refuse("No está autorizado a negociar esta oferta de Remate ...Verifique");
    double lower = 0, upper = 0;
    switch (l.priceBand(m_key, lower, upper)) {
    case Found::Failed: return silently();
    case Found::No: return refuse("No se puede obtener la banda de precio para la emisión ...Verifique");
    case Found::Yes: break;
    }
    // A found band with a limit of zero or less is treated as undefined, so the price is not
    // measured against it.
    if (lower <= 0 || upper <= 0)
        return refuse("La emisión no tiene definido una banda de precios válida para la negociación ...Verifique");
    // An individual title may have a multiple and minimum of 0, other issues may not; negative
    // figures are refused for both.
    if ((m_issue.tIndv == 0 && (multiple <= 0 || minimum <= 0)) ||
        (m_issue.tIndv == 1 && (multiple < 0 || minimum < 0)))
        return refuse("La emisión no tiene definido un Múltiplo y/o Mínimo válido para la negociación ...Verifique");
    const bool neither = multiple == 0 && minimum == 0;
    // The row's flag in column 32 must match the figures: 1 requires both to be 0, and 0 requires
    // at least one to differ from 0. A multiple of 0 with a minimum of 1,000 therefore passes only
    // with flag 0.
    if (!variableIncome() && m_issue.tIndv == 1 && ((noMinimum == 1 && !neither) || (noMinimum == 0 && neither)))
        return orderrules::misidentifiedIssueText(
            noMinimum == 1 ? QStringLiteral("no es un título individual sin minimo ni multiplo y esta ")
                           : QStringLiteral("es un título individual sin minimo ni multiplo y no esta"));
    if (Step refusal = individualTitleFlag(40))
        return refusal;
    const bool individual = r.number(40) == 1;
    if (individual && m_issue.tiptas.isEmpty())
        return refuse("Falta información de la emisión sobre el tipo de tasa ... Verifique");
    // Only an individual title whose side is not "C" is checked by its own cells and matures on
    // its own date; a "C" offer on an individual title uses the issue's maturity. Either branch
    // must set m_maturity before the settlement test below.
    if (!is(r.text(17), "C") && individual) {
        if (Step refusal = secondaryIndividualTitle())
            return refusal;
    } else {
        m_maturity = m_issue.fVent;
    }
    if (is(modality, "N") && outside(term, c.secondaryNormal))
        return termRange(c.secondaryNormal);
    if (is(modality, "R") && outside(term, c.auction))
        return termRange(c.auction);
    if (term == 0) {
        const std::optional<bool> hours = l.withinT0Hours();
        if (!hours)
            return silently();
        if (!*hours)
            return orderrules::t0HoursText();
    }
    if (term != 0 && is(market, "s")) {
        const std::optional<int> days = l.calendarDays(term);
        if (!days)
            return refuse("No se puede obtener la fecha de liquidación ...Verifique");
        // An unset maturity is refused as well, since it cannot be shown to lie after settlement.
        if (!m_maturity.isValid() || m_maturity <= c.today.addDays(*days))
            return QStringLiteral("El plazo de liquidación excede la vigencia ") +
                   (individual ? QStringLiteral("del título individual") : QStringLiteral("de la emisión")) +
                   QStringLiteral(" ...Verifique");
        // An issue with an empty amortisation period, or with the value 5, is not asked about
        // amortisation at all.
        const bool amortises =
            !m_issue.peramo.isNull() && !m_issue.peramo.toString().isEmpty() && m_issue.peramo.toInt() != 5;
        if (amortises) {
            if (Step refusal = amortisationWithin(term, QDate(),
                                                  "El plazo de liquidación excede la fecha de la próxima amortización "
                                                  "de la emisión ...Verifique"))
                return refusal;
        }
    }
    const bool special = !r.empty(35) && r.number(35) != 0;
    constexpr double kEpsilon = 1e-9;
    // The special flag lifts the price band only outside modality "N": a special "R" offer may lie
    // beyond the band, a special "N" offer may not. The small tolerance lets through a price that
    // equals a limit except for floating-point rounding, such as 0.1 + 0.2 against 0.3.
    if ((is(modality, "N") || !special) && (price < lower - kEpsilon || price > upper + kEpsilon))
        return QStringLiteral("Precio fuera de la banda de precios [") + orderrules::priceText(lower, market) +
               QStringLiteral(" - ") + orderrules::priceText(upper, market) + QStringLiteral("] ...Verifique");
    double primaryPrice = 0;
    // The primary market's price caps the secondary price only where there is one; not finding it
    // is no error and leaves the band as the only limit.
    switch (l.primaryPrice(m_key, primaryPrice)) {
    case Found::Failed: return silently();
    case Found::Yes:
        if (price > primaryPrice + kEpsilon)
            return QStringLiteral("No puede exceder el precio [") + orderrules::priceText(primaryPrice, market) +
                   QStringLiteral("] disponible en mercado primario ...Verifique");
        break;
    case Found::No: break;
    }
    // A fixed-income title flagged as having no minimum or multiple has 0 in both figures by this
    // point, so there is nothing to measure its amount against.
    if (!(is(market, "s") && individual && noMinimum == 1)) {
        if (!Es_multiplo(amount, multiple))
            return refuse("El monto no es multiplo ...Verifique");
        if (amount < minimum)
            return refuse("El monto es menor al monto mínimo ...Verifique");
    }
    // As in primary(), market "s" compares the amount itself and market "2" the price times the
    // amount, and a special operation is exempt.
    if (is(modality, "R") && !special &&
        ((is(market, "s") && amount < c.parRF) || (is(market, "2") && price * amount < c.parRV)))
        return QStringLiteral("El monto es menor al monto mínimo (") + auctionMinimum(is(c.codmer, "s")) +
               QStringLiteral(") para remate ...Verifique");
    return std::nullopt;
}

// A sell offer on an individual title, from the row's own cells.
Marking::Step Marking::secondaryIndividualTitle()
{
    // Unlike the repo rules, this does not consult the title table; the row's maturity, rate and
    // period are checked for plausibility only.
    const QDate maturity = r.date(37);
    if (!maturity.isValid())
        return refuse("El titulo de referencia no tiene fecha de vencimiento  ...Verifique");
    if (maturity <= c.today)
        return refuse("La fecha de vencimiento del titulo de referencia debe ser mayor a la fecha del sistema  "
                      "...Verifique");
    const QString rowPeriod = r.empty(7) ? QStringLiteral("0") : r.text(7);
    if (!discountRate() && r.number(6) <= 0)
        return refuse("El titulo de referencia no tiene tasa vigente ...Verifique");
    if (!discountRate() && is(rowPeriod, "0"))
        return refuse("El titulo de referencia no tiene período de pago de intereses  ...Verifique");
    if (!discountRate()) {
        const std::optional<bool> period = l.periodExists(rowPeriod);
        if (!period)
            return silently();
        if (!*period)
            return refuse("El Período de pago de intereses del titulo de referencia es inválido  ...Verifique");
    }
    // Set once the title has passed, so that secondary() compares settlement with the title's
    // maturity and not the issue's.
    m_maturity = maturity;
    return std::nullopt;
}

} // namespace

MarkingOutcome markingCheck(int column, const OfferCells &row, const MarkingContext &context, OfferBookLookups &lookups)
{
    // The temporary holds references to the three arguments and ends with this statement. A new
    // object for each call also starts with clear flags, so nothing from an earlier click carries
    // over.
    return Marking(row, context, lookups).run(column);
}

} // namespace vaduru
