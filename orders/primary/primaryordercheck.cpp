/*
 * Decides whether a primary market order may be sent, reading its agent, rights, issue and
 * multiples again instead of relying on what the window holds. checkPrimaryOrder builds a
 * PrimaryCheck for one call, and its run method takes the stages in a fixed order until one does
 * not pass. Each stage supplies numbered steps, and the shared outcome collects the verdict and
 * the values read again, for the caller to take over. Later stages lean on earlier ones: rights
 * come before the header, the issue before its dates and price, and the settlement day before the
 * maturity test. The seller's and buyer's sides come last.
 */
#include "orders/primary/primaryordercheck.h"

#include "core/marketparameters.h"
#include "core/sharedroutines.h"
#include "orders/shared/houserules.h"
#include "orders/shared/issuerules.h"

#include <cmath>

namespace orderrules {

namespace {

// Zero is a value here: a term of 0 passes step 30, whereas missing would turn it down.
bool empty(const QVariant &value)
{
    return !hasValue(value);
}

// An empty number, or one of 0 or less.
bool missing(const QVariant &value)
{
    // Used for prices, amounts and multiples, where 0 means nothing was given: an empty value, 0
    // and -5 are missing, 0.01 is not.
    return !hasValue(value) || value.toDouble() <= 0;
}

// The checks in their order, in tables of steps run one after the other; the first step that
// does not pass ends the check. A table is built when its turn comes, so that it reads what the
// tables before it reloaded; within a table, the steps read it when they run.
class PrimaryCheck {
public:
    // Form, look-ups, ranges and minimums are held by reference and must outlive the object.
    // Rights, issue, multiple and minimum are copied, because the stages replace them with what
    // they read again while the form stays as it came.
    PrimaryCheck(const PrimaryCheckForm &form, vaduru::WindowConnection &connection, OrderLookups &lookups,
                 ClientLookups &clients, const TermRanges &ranges, const MarketMinimums &minimums)
        : m_form(form)
        , m_order(form.order)
        , m_connection(connection)
        , m_lookups(lookups)
        , m_clients(clients)
        , m_ranges(ranges)
        , m_minimums(minimums)
        , m_rights(form.order.rights)
        , m_issue(form.issue)
        , m_mulneg(form.order.mulneg)
        , m_monmin(form.order.monmin)
    {
    }

    PrimaryCheckOutcome run()
    {
        // The short circuit of && both stops at the first stage that fails and delays building the
        // next table. Moving a stage changes what its table reads: the market minimum, for
        // instance, is worked out while its table is built and needs the amount from
        // takeComputedValues.
        const bool passes = m_outcome.passes(sessionStage()) && m_outcome.passes(actingUserStage()) &&
                            m_outcome.passes(headerStage()) && m_outcome.passes(issueStage()) &&
                            m_outcome.passes(issueDatesStage()) && takeComputedValues() &&
                            m_outcome.passes(termStage()) && m_outcome.passes(multiplesStage()) &&
                            m_outcome.passes(priceAndAmountStage()) && m_outcome.passes(marketMinimumStage()) &&
                            m_outcome.passes(counterpartyStage()) && sides();
        // A stop that has not set a verdict of its own becomes a refusal. Unchanged, set by
        // unchangedModification, is left alone although it too ends the check with false.
        if (!passes && m_outcome.verdict == CheckVerdict::Send)
            m_outcome.verdict = CheckVerdict::Refused;
        return m_outcome;
    }

private:
    // Access C with module M is an administrator and access C with module O a dealer; every other
    // pair is refused by the first step of sessionStage.
    bool administrator() const { return is(m_order.acceso, "C") && is(m_order.modulo, "M"); }
    bool dealer() const { return is(m_order.acceso, "C") && is(m_order.modulo, "O"); }
    bool modification() const { return is(m_order.orderAction, "M"); }
    // An empty flag counts as not amortised, and so does a number other than 1.
    bool amortised() const { return hasValue(m_order.conamo) && m_order.conamo.toInt() == 1; }
    QString key() const { return m_order.valorx; }
    QString mode() const { return m_order.modneg; }
    QString side() const { return m_order.tipord; }

    // ---- the session and the acting user ------------------------------------------------------

    // The command checks the user's rights and the market's session when it runs, whatever the
    // state of the button or key that reached it.
    QList<CheckStep> sessionStage() const
    {
        // Both steps rest on values already in the form, so an unauthorised user or an inactive
        // session is turned away before the first look-up.
        const QStringList focus{QStringLiteral("Text1")};
        return {
            {0, [this] { return refusesWhen(!administrator() && !dealer()); },
             fixedText("El usuario no esta autorizado a ingresar ofertas ...Verifique"), focus, FocusRule::Only},
            {0, [this] { return refusesWhen(!is(m_form.primarySession, "A")); },
             fixedText("La sesión del mercado primario no esta activa ...Verifique"), focus, FocusRule::Only},
        };
    }

    // An administrator names the acting user; an operator acts for himself: his rights came with
    // the sign-on and are read again here, so that an enablement withdrawn since then stops the
    // order.
    QList<CheckStep> actingUserStage()
    {
        // A dealer's house is fixed to the order's house and the steps about CODMIE do not apply
        // to him. The empty table belongs to a session that sessionStage has already refused.
        if (!administrator())
            return dealer() ? agentSteps(m_form.signedOnUser, true) : QList<CheckStep>{};
        const QStringList focus{QStringLiteral("CODMIE")};
        QList<CheckStep> steps;
        // A modified offer keeps its house, so that house must be given and be found before the
        // agent is looked up in it. In a new order the house comes from the agent.
        if (modification()) {
            steps << CheckStep{1, [this] { return refusesWhen(m_order.codccm.isEmpty()); },
                               fixedText("Falta información sobre la casa corredora a la que le pertenece la oferta "
                                         "...Verifique"),
                               focus}
                  << CheckStep{2, [this] { return answerOf(SelectCasa(m_connection, m_order.codccm), Found::No); },
                               fixedText("La Casa corredora a la que le pertenece la oferta es inválida ...Verifique"),
                               focus};
        }
        // The two actions show validation differently: for a new order CODMIE_Validate disables
        // the field, for a modification it marks the field accepted. Step 3 runs first, so an
        // empty user gets his own message and not the request to press Enter.
        const bool unvalidated =
            (is(m_order.orderAction, "I") && m_form.codmieEnabled) || (modification() && !m_form.codmieValidated);
        steps << CheckStep{3, [this] { return refusesWhen(m_form.codmie.isEmpty()); },
                           fixedText("No se le ha asignado un agente corredor a la oferta ...Verifique"), focus}
              << CheckStep{4, [unvalidated] { return refusesWhen(unvalidated); },
                           fixedText("Los valores asociados al usuario no han sido asignados ...Presione <Enter> "),
                           focus};
        // The second argument fixes the house for a modification. For a new order it is false, and
        // readEnablements then uses the house that readAgent found.
        return steps + agentSteps(m_form.codmie, modification());
    }

    // The acting user's agent and enablements, read again.
    QList<CheckStep> agentSteps(const QString &user, bool houseFixed)
    {
        const QStringList focus{QStringLiteral("CODMIE")};
        // Step 5 must stay before step 6: when the house is not fixed, the enablements are looked
        // up with the house that step 5 puts into m_agent.
        return {
            {5, [this, user, houseFixed] { return readAgent(user, houseFixed); },
             fixedText("Agente Corredor no encontrado ...Verifique"), focus},
            {6, [this, user, houseFixed] { return readEnablements(user, houseFixed); },
             fixedText("Falta información sobre los parámetros del agente corredor ...Verifique"), focus},
        };
    }

    StepTest readAgent(const QString &user, bool houseFixed)
    {
        const Found found = SelectAgente(m_connection, user, m_order.codccm, houseFixed, m_agent);
        // The agent's code goes back to the window for an administrator, who chose the user; a
        // dealer's effects do not receive one.
        if (found == Found::Yes && administrator())
            m_outcome.effects.codacb = m_agent.agentCode;
        return answerOf(found, Found::No);
    }

    StepTest readEnablements(const QString &user, bool houseFixed)
    {
        // The house goes in as a copy: the order's house field stays as it is.
        const QString house = houseFixed ? m_order.codccm : m_agent.house;
        Rights rights;
        const Found found = SelectHabilita(m_connection, house, user, rights);
        // The rights that came with the form are replaced after a successful read. The later steps
        // use m_rights, and the same values go into the effects for the window.
        if (found == Found::Yes) {
            m_rights = rights;
            m_outcome.effects.rights = rights;
        }
        return answerOf(found, Found::No);
    }

    // ---- the header ---------------------------------------------------------------------------

    QList<CheckStep> headerStage() const
    {
        // The first step of this table already judges the enablements readEnablements has just
        // read, so an expired guarantee stops the order even if the window still showed it as
        // valid.
        const QStringList issueField{QStringLiteral("VALORX")};
        const QStringList sink{QStringLiteral("Text1")};
        // Modality C is closed when gParPC is N, modality P when gParPP is N. The cross is worked
        // out beforehand because the test and the wording of step 11 both need it.
        const bool cross = is(mode(), "C") && is(vaduru::gParPC, "N");
        const bool numberMissing = empty(m_form.numord);
        return {
            {7, [this] { return refusesWhen(is(m_rights.opeGar, "N")); }, fixedText("Garantía para operar vencida"),
             issueField},
            {8, [this] { return refusesWhen(m_order.codmer.isEmpty()); },
             fixedText("A la oferta le falta el código de mercado ...Verifique"), issueField},
            {9, [this] { return refusesWhen(mode().isEmpty()); },
             fixedText("A la oferta le falta la modalidad de negociación ...Verifique"), issueField},
            {10, [this] { return refusesWhen(side().isEmpty()); },
             fixedText("A la oferta le falta ingresar el tipo de oferta ...Verifique"), issueField},
            {11, [this, cross] { return refusesWhen(cross || (is(mode(), "P") && is(vaduru::gParPP, "N"))); },
             fixedText(QStringLiteral("No opera modalidad ") +
                       (cross ? QStringLiteral("cruces ") : QStringLiteral("precios convenidos ")) +
                       QStringLiteral("en mercado primario ...Verifique")),
             sink, FocusRule::Only},
            {12,
             [this, numberMissing] {
                 // A buy refers to a sale order and a modification to an existing one, so both
                 // need a number and a date; a new sale has neither yet. If both are missing, the
                 // message names the number.
                 return refusesWhen((is(side(), "C") || modification()) && (numberMissing || m_form.fecord.isEmpty()));
             },
             fixedText(QStringLiteral("A la oferta le falta ") +
                       (numberMissing ? QStringLiteral("el número") : QStringLiteral("la fecha")) +
                       QStringLiteral(" de la orden") + (is(side(), "C") ? QStringLiteral(" de venta") : QString()) +
                       QStringLiteral("  ...Verifique")),
             sink, FocusRule::Only},
        };
    }

    // ---- the issue, read again ----------------------------------------------------------------

    StepTest reloadIssue()
    {
        // Read into a local first, so that a look-up without a result leaves m_issue as it was.
        // From here on the dates, the price and the available amount are judged on the new data,
        // which also go back through the effects.
        IssueData reloaded;
        const Found found = m_lookups.issue(key(), mode(), reloaded);
        if (found == Found::Yes) {
            m_issue = reloaded;
            m_outcome.effects.issue = reloaded;
        }
        return answerOf(found, Found::No);
    }

    // Reads m_issue at the moment of the call, so steps 17 and 18 see the issue that step 15 has
    // loaded.
    bool foreignIssue() const { return is(m_issue.coloca, "I"); }

    QList<CheckStep> issueStage()
    {
        const QStringList focus{QStringLiteral("VALORX")};
        // Step 15 divides the table: the steps before it need just the code and the state of the
        // field, while steps 17 to 19 need the issue it loads. An empty code or an issue not yet
        // taken over is refused without a look-up.
        return {
            {13, [this] { return refusesWhen(key().isEmpty()); },
             fixedText("A la oferta le falta ingresar código de la emisión a negociar ...Verifique"), focus},
            {14, [this] { return refusesWhen(m_order.issueFieldEnabled); },
             fixedText("Los valores asociados a la emisión no han sido asignados ...Presione <Enter> "), focus,
             FocusRule::Only},
            {15, [this] { return reloadIssue(); }, fixedText("Emisión no encontrada ...Verifique"), focus},
            {16, [this] { return answered(EmisionBloqueada(m_lookups, key())); },
             fixedText("La emisión seleccionda se encuentra bloqueada por el administrador"), focus},
            {17, [this] { return refusesWhen(foreignIssue() && is(m_rights.titex2, "N")); },
             fixedText("El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique"), focus},
            {18, [this] { return refusesWhen(foreignIssue() && is(m_rights.titex1, "N")); },
             fixedText("La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique"), focus},
            {19, [this] { return refusesWhen(m_issue.tipren.toString().isEmpty()); },
             fixedText("Falta información de la emisión sobre el tipo de valor ...Verifique"), focus},
        };
    }

    // ---- the issue's dates, for a new sale ----------------------------------------------------

    // Whether the day is a business day; a failed look-up ends the check.
    StepTest notBusinessDay(const QDate &day)
    {
        // Three answers are kept apart: a business day passes, another day refuses with the step's
        // own text, and no answer counts as a failure, not as a holiday.
        const std::optional<bool> answer = EsDiaHabil(m_lookups, day);
        return !answer ? StepTest::Failed : refusesWhen(!*answer);
    }

    QList<CheckStep> issueDatesStage()
    {
        // An empty table passes, so steps 20 to 29 concern new sales and new crosses.
        if (modification() || is(side(), "C"))
            return {};
        const QStringList focus{QStringLiteral("VALORX")};
        const QDate today = m_order.today;
        // Step 20 comes first because the steps after it compare the placement date. With today at
        // 10 June, module O needs a placement on 10 June itself and module M one on 9 June or
        // earlier, so the two modules never accept the same issue on the same day.
        QList<CheckStep> steps{
            {20, [this] { return refusesWhen(!m_issue.placementDate.isValid()); },
             fixedText("La fecha de negociación de la emisión no se ha definido ...Verifique"), focus},
            {21, [this, today] { return refusesWhen(is(m_order.modulo, "O") && m_issue.placementDate != today); },
             fixedText("La fecha de negociación de la emisión no es hoy ...Verifique"), focus},
            {22, [this, today] { return refusesWhen(is(m_order.modulo, "M") && m_issue.placementDate >= today); },
             fixedText("La fecha de negociación de la emisión debe ser menor al día de hoy ...Verifique"), focus},
            {23, [this] { return notBusinessDay(m_issue.placementDate); },
             fixedText("La fecha de negociación debe ser dia habil ...Verifique"), focus},
            {24,
             [this] {
                 // An issue date equal to the placement date passes; one day earlier, or no date,
                 // is refused.
                 const QDate issued = m_issue.issueDate;
                 return refusesWhen(!issued.isValid() || issued < m_issue.placementDate);
             },
             fixedText("La fecha de emisión es inválida ...Verifique"), focus},
            {25, [this] { return notBusinessDay(m_issue.issueDate); },
             fixedText("La fecha de emisión debe ser dia habil ...Verifique"), focus},
            {26,
             [this, today] {
                 // Type V may come without a maturity. For the other types it must lie after both
                 // the issue date and today: issued on 10 June and maturing on 10 June is refused,
                 // 11 June passes if today is the 10th.
                 const QDate maturity = m_issue.maturityDate;
                 return refusesWhen(!is(m_issue.tipren.toString(), "V") &&
                                    (!maturity.isValid() || maturity <= m_issue.issueDate || maturity <= today));
             },
             fixedText("La fecha de vencimiento de la emisión es inválida ...Verifique"), focus},
            {27,
             [this] {
                 // The codes are compared as text, so they must agree character by character. An
                 // issue that names no placing house is refused as well, even if the order's house
                 // is empty too.
                 const QString colcas = m_issue.colcas.toString();
                 return refusesWhen(colcas.isEmpty() || colcas != m_order.codccm);
             },
             fixedText("La Casa corredora de la oferta no coincide con la que colocará la emisión ...Verifique"),
             focus},
        };
        // The upper case takes in N and n. In these modalities an issue takes one sale order,
        // while the auction modalities go without this step.
        if (is(mode().toUpper(), "N"))
            steps << CheckStep{28, [this] { return answered(ExisteVentaPrimario(m_lookups, key())); },
                               fixedText("La orden de venta de primario para la emisión ya fue ingresada ...Verifique"),
                               focus};
        // Appended after the optional step 28, so the steps keep their numeric order. An available
        // amount of 0 is refused just like an absent one.
        steps << CheckStep{29, [this] { return refusesWhen(missing(m_issue.dispob)); },
                           fixedText("La emisión no tiene monto disponible en bolsa ...Verifique"), focus};
        return steps;
    }

    // The order amount the minimums compare (price times shares, or the nominal amount).
    bool takeComputedValues()
    {
        // In market 1 a price of 12.50 and 200 shares give an order amount of 2500; in market p a
        // nominal amount of 50000 is taken as it stands. Missing or negative values leave the
        // amount at 0. The method refuses nothing, since steps 39 and 41 deal with a missing price
        // or amount.
        const QVariant &price = m_order.precio;
        const QVariant &amount = m_order.valnom;
        const bool atLeastZero = hasValue(amount) && amount.toDouble() >= 0;
        if (is(m_order.codmer, "1") && atLeastZero && hasValue(price) && price.toDouble() >= 0) {
            m_orderAmount = price.toDouble() * amount.toDouble();
            m_outcome.effects.valtra = cashAmountText(price.toDouble(), amount.toDouble());
        } else if (is(m_order.codmer, "p") && atLeastZero) {
            m_orderAmount = amount.toDouble();
        }
        return true;
    }

    // ---- the settlement term ------------------------------------------------------------------

    StepTest beyondT0Hours()
    {
        const std::optional<bool> within = m_lookups.withinT0Hours();
        return !within ? StepTest::Failed : refusesWhen(!*within);
    }

    // The calendar days of the term, read for every order: only its failure ends the check.
    StepTest readCalendarDays(int plaord)
    {
        // The term is turned into calendar days by the look-up: if it answers 5 for a term of 3,
        // an order of 10 June settles on 15 June. Step 34 compares that day with the maturity.
        const std::optional<int> days = m_lookups.calendarDays(plaord);
        if (!days)
            return StepTest::Failed;
        m_settlement = m_order.today.addDays(*days);
        return StepTest::Passes;
    }

    QList<CheckStep> termStage()
    {
        const QStringList focus{QStringLiteral("PLAORD")};
        // Both limits belong to the range: with 1 and 3, a term of 3 passes and 4 is refused. A
        // modality without a range leaves step 31 nothing to refuse.
        const std::optional<TermRange> range = rangeOf(m_ranges, mode());
        // An empty term turns into 0 in this number, which does no harm because step 30 tests the
        // original value first and ends the table.
        const int plaord = m_order.plaord.toInt();
        const bool remainder = (is(mode(), "r") || is(mode(), "n")) && is(m_order.codmer, "p") && plaord != 0;
        const QString rangeText = range ? QStringLiteral("El plazo debe estar en el rango de [") +
                                              QString::number(range->lower) + QStringLiteral(" - ") +
                                              QString::number(range->upper) + QStringLiteral("] ...Verifique")
                                        : QString();
        QList<CheckStep> steps{
            {30, [this] { return refusesWhen(empty(m_order.plaord)); },
             fixedText("A la oferta le falta el plazo de liquidación ...Verifique"), focus},
            {31, [range, plaord] { return refusesWhen(range && (plaord < range->lower || plaord > range->upper)); },
             fixedText(rangeText), focus},
        };
        // Buys and crosses settling on the same day must fall within the T+0 hours; a plain sale
        // is not held to them. The text is a call and not a fixed string, so it is fetched when it
        // is needed.
        if (!is(side(), "V") && plaord == 0)
            steps << CheckStep{32, [this] { return beyondT0Hours(); }, [] { return t0HoursText(); }, focus};
        // Has to run before step 34, which reads the settlement day it stores. It carries no text
        // because readCalendarDays can pass or fail but not refuse.
        steps << CheckStep{33, [this, plaord] { return readCalendarDays(plaord); }, {}, focus};
        // An issue without maturity counts as the zero date: no remainder order reaches past it.
        if (remainder)
            steps << CheckStep{34,
                               [this] {
                                   // A maturity on the settlement day itself is too early: with
                                   // settlement on 15 June, the 15th is refused and the 16th
                                   // passes.
                                   const QDate maturity = m_issue.maturityDate;
                                   return refusesWhen(!maturity.isValid() || maturity <= m_settlement);
                               },
                               fixedText("El plazo de liquidación excede la vigencia de la emisión ...Verifique"),
                               focus};
        return steps;
    }

    // ---- the multiple and minimum -------------------------------------------------------------

    StepTest amortisationDiffers()
    {
        // Refuses in both directions: the look-up calls for amortisation and the order has none,
        // or the order applies it without cause. The wording of step 36 follows the order's flag,
        // so it tells which of the two happened.
        const std::optional<bool> within =
            BuscarMultiploAmortizacion(m_lookups, key(), m_order.plaord.toInt(), m_order.today);
        return !within ? StepTest::Failed : refusesWhen(*within != amortised());
    }

    StepTest reloadMultiples()
    {
        // BuscarMultiplo answers false both when nothing is defined and when a look-up breaks
        // down. The watching wrapper remembers the breakdown, so the first case refuses with the
        // text of step 37 and the second counts as a failure.
        WatchedLookups watched(m_lookups);
        QVariant mulneg, monmin;
        if (!BuscarMultiplo(watched, key(), amortised() ? 1 : 0, mulneg, monmin))
            return watched.failed() ? StepTest::Failed : StepTest::Refuses;
        // Replaces the pair taken from the form once both have been read; steps 38, 42 and 43
        // judge against this pair, and the window receives it through the effects.
        m_mulneg = mulneg;
        m_monmin = monmin;
        m_outcome.effects.multiples = std::make_pair(mulneg, monmin);
        return StepTest::Passes;
    }

    QList<CheckStep> multiplesStage()
    {
        const QStringList focus{QStringLiteral("VALORX")};
        const bool remainder = is(mode(), "r") || is(mode(), "n");
        const QString purpose =
            amortised() ? QStringLiteral("despues de aplicar amortización") : QStringLiteral("para la negociación");
        // An amortised order is allowed in modalities r and n and outside market 1. An order
        // without amortisation passes this step in every modality.
        QList<CheckStep> steps{
            {35, [this, remainder] { return refusesWhen(amortised() && (!remainder || is(m_order.codmer, "1"))); },
             fixedText(QStringLiteral("La amortización solo se aplica a las emisiones de renta fija en las modalidades "
                                      "de normal saldo y remate saldo ...Verifique")),
             focus},
        };
        // The flag is compared with the look-up where amortisation can apply, in modalities r and
        // n of market p; elsewhere step 35 has already turned an amortised order away.
        if (remainder && is(m_order.codmer, "p"))
            steps << CheckStep{36, [this] { return amortisationDiffers(); },
                               fixedText((amortised() ? QStringLiteral("No se") : QStringLiteral("Se")) +
                                         QStringLiteral(" debe aplicar la amortización a la emisión para el plazo de "
                                                        "liquidación especificado...Verifique")),
                               focus};
        // Step 37 must come before step 38, which would otherwise judge the multiple and minimum
        // the window sent. One of the two being empty, 0 or negative is enough to refuse.
        steps << CheckStep{37, [this] { return reloadMultiples(); },
                           fixedText(QStringLiteral("La emisión seleccionda no tiene definido el Múltiplo y Mínimo ") +
                                     purpose + QStringLiteral(" ...Verifique")),
                           focus}
              << CheckStep{
                     38, [this] { return refusesWhen(missing(m_mulneg) || missing(m_monmin)); },
                     fixedText(QStringLiteral("La emisión seleccionda no tiene definido el Múltiplo y/o Mínimo ") +
                               purpose + QStringLiteral(" ...Verifique")),
                     focus};
        return steps;
    }

    // ---- the price and the amount -------------------------------------------------------------

    QList<CheckStep> priceAndAmountStage() const
    {
        const QStringList priceField{QStringLiteral("PRECIO")};
        const QStringList amountField{QStringLiteral("VALNOM")};
        const auto amount = [this] { return m_order.valnom.toDouble(); };
        // Steps 39 and 41 come before the comparisons that need a price or an amount. With a
        // multiple of 1000 and a minimum of 5000, 5500 stops at step 42 and 4000 at step 43, while
        // 6000 goes on to the available amount. Step 40 holds sales and crosses to the price of
        // the reloaded issue.
        return {
            {39, [this] { return refusesWhen(missing(m_order.precio)); },
             fixedText("A la oferta le falta el precio ...Verifique"), priceField},
            {40, [this] { return refusesWhen(!is(side(), "C") && !sameAmount(m_order.precio, m_issue.precio)); },
             fixedText("El precio debe coincidir con el especificado en bolsa ...Verifique"), priceField},
            {41, [this] { return refusesWhen(missing(m_order.valnom)); },
             fixedText("A la oferta le falta el monto  ...Verifique"), amountField},
            {42, [this] { return refusesWhen(!vaduru::Es_multiplo(m_order.valnom, m_mulneg)); },
             fixedText(QStringLiteral("El monto no es multiplo ") +
                       (amortised() && is(m_order.modulo, "M") ? QStringLiteral("despues de aplicar amortización")
                                                               : QString()) +
                       QStringLiteral(" ...Verifique")),
             amountField},
            {43, [this, amount] { return refusesWhen(amount() < m_monmin.toDouble()); },
             fixedText("El monto es menor al monto mínimo ...Verifique"), amountField},
            {44,
             [this, amount] {
                 // Sales and crosses draw on the issue's available amount, as reloaded by step 15.
                 // Using it up exactly is allowed; an absent amount is refused.
                 return refusesWhen(!is(side(), "C") &&
                                    (empty(m_issue.dispob) || amount() > m_issue.dispob.toDouble()));
             },
             fixedText("No existe suficiente disponibilidad en bolsa para la emisión...Verifique"), amountField},
            {45,
             [this, amount] {
                 // A buy in modality N or n is limited by the amount of the offer it answers, not
                 // by what the issue has left. With an offer of 10000, a buy of 10000 passes and
                 // 10001 does not.
                 return refusesWhen(is(mode().toUpper(), "N") && is(side(), "C") &&
                                    (empty(m_order.offerAmount) || amount() > m_order.offerAmount.toDouble()));
             },
             fixedText("No existe suficiente disponibilidad ...Verifique"), amountField},
        };
    }

    // The market's minimum for the order's modality, unless the order is a special operation.
    QList<CheckStep> marketMinimumStage() const
    {
        // An empty OP_ESP counts as no special operation, so the minimum applies; a number other
        // than 0 skips it.
        if (hasValue(m_order.opEsp) && m_order.opEsp.toDouble() != 0)
            return {};
        // Worked out while the table is built, from the amount takeComputedValues has set, because
        // the step needs the refusal's own message. The step itself just reports the result.
        const std::optional<Refusal> below = marketMinimumRefusal(m_order.codmer, mode(), m_orderAmount, m_minimums);
        // One test carries three numbers, so that the step number tells the modality: 47 for P, 48
        // for C and 46 for the rest.
        const int number = is(mode(), "P") ? 47 : is(mode(), "C") ? 48 : 46;
        return {{number,
                 [below] { return refusesWhen(below.has_value()); },
                 fixedText(below ? below->message : QString()),
                 {QStringLiteral("VALNOM")}}};
    }

    // ---- the counterparty and the validity ----------------------------------------------------

    QList<CheckStep> counterpartyStage()
    {
        const QStringList focus{QStringLiteral("CODCCP")};
        const QString &codccp = m_order.codccp;
        // Naming a counterparty is compulsory for a sale in modality P, and it may not be the
        // selling house itself. In an auction it may stay empty.
        const bool agreedSale = is(side(), "V") && is(mode(), "P");
        const bool auction = is(mode().toUpper(), "R");
        QList<CheckStep> steps{
            {49, [agreedSale, codccp] { return refusesWhen(agreedSale && codccp.isEmpty()); },
             fixedText("A la oferta le falta ingresar la Casa Corredora Contraparte ...Verifique"), focus,
             FocusRule::IfEnabled},
            {50, [this, agreedSale, codccp] { return refusesWhen(agreedSale && codccp == m_order.codccm); },
             fixedText("No se permite colocar la casa que vende como contraparte ...Verifique"), focus,
             FocusRule::IfEnabled},
        };
        // The house is looked up when one is given and the modality uses it; the look-up is left
        // out for the normal modalities.
        if (!codccp.isEmpty() && (is(mode(), "P") || auction))
            steps << CheckStep{51, [this, codccp] { return answerOf(SelectCasa(m_connection, codccp), Found::No); },
                               fixedText("Código de casa corredora de la contraparte no encontrado ...Verifique"),
                               focus, FocusRule::IfEnabled};
        steps << CheckStep{52,
                           [this] { return refusesWhen(is(m_order.codmer, "p") && !m_form.fecven.isValid()); },
                           fixedText("Falta la fecha de vigencia de la oferta ...Verifique"),
                           {QStringLiteral("Text1")},
                           FocusRule::Only}
              << CheckStep{53,
                           [this, codccp, auction] {
                               // With today at 10 June, an auction sale valid until 30 June passes
                               // without a counterparty and is refused with one. CODCCP_Validate
                               // and counterpartyEdited move the window's date in step with this
                               // rule.
                               return refusesWhen(is(side(), "V") && !codccp.isEmpty() && auction &&
                                                  m_form.fecven != m_order.today);
                           },
                           fixedText("La vigencia de la oferta deberia ser del dia ...Verifique"), focus};
        return steps;
    }

    // ---- the sides and the modification that changes nothing --------------------------------

    bool sides();
    bool sellerSide();
    bool unchangedModification();
    bool buyerSide();
    // Whether a side goes without account: a term other than T+0, no correlative and no type, and
    // a client the house has not registered. A registration that could not be read is no answer.
    std::optional<bool> withoutAccount(const SideFields &fields) const;

    const PrimaryCheckForm &m_form;
    const OrderForm &m_order;
    vaduru::WindowConnection &m_connection;
    OrderLookups &m_lookups;
    ClientLookups &m_clients;
    const TermRanges &m_ranges;
    const MarketMinimums &m_minimums;
    // Filled by readAgent; its house is used by readEnablements when the order's house is not
    // fixed.
    Agent m_agent;
    Rights m_rights;
    IssueData m_issue;
    QVariant m_mulneg;
    QVariant m_monmin;
    // Invalid until readCalendarDays sets it in step 33.
    QDate m_settlement;
    // Stays 0 when takeComputedValues finds no usable price or amount, and marketMinimumStage then
    // compares that 0.
    double m_orderAmount = 0;
    bool m_sellerWithoutAccount = false; // a buy at T+n for an unregistered client, without account
    // The look-ups add their effects as they succeed, so a refused order can still bring back
    // values read before the refusal.
    PrimaryCheckOutcome m_outcome;
};

std::optional<bool> PrimaryCheck::withoutAccount(const SideFields &fields) const
{
    // A term of 0, a correlative or an account type settles the question without a look-up. With a
    // term of 2, both fields empty and a client the house does not know, the answer is true.
    if (m_order.plaord.toInt() == 0 || !missing(fields.ctacod) || !fields.ctatcu.isEmpty())
        return false;
    const Found registered = m_clients.clientOfHouse(fields.codcli);
    if (registered == Found::Failed)
        return std::nullopt;
    return registered == Found::No;
}

// A buy for a client the house has not registered goes without account: nothing more of the
// order is checked.
bool PrimaryCheck::sides()
{
    // Must run first, because it sets m_sellerWithoutAccount for the next test.
    if (!sellerSide())
        return false;
    if (m_sellerWithoutAccount)
        return true;
    // A modified sale is compared with the offer after its client and account have passed, so an
    // invalid side is refused even if nothing was changed.
    if (is(side(), "V") && modification())
        return unchangedModification();
    // Only a cross, side *, fills the buyer's block; for the other sides the check ends here.
    if (!is(side(), "*"))
        return true;
    return buyerSide();
}

bool PrimaryCheck::sellerSide()
{
    // The seller's fields also hold the client of a buy, which is why the word for the messages
    // depends on the side.
    const SideFields &seller = m_form.seller;
    const QString word = is(side(), "C") ? QStringLiteral("Compra") : QStringLiteral("Vende");
    // The client code begins with the order's house.
    if (!m_outcome.passes(dealingSellerClientSteps(54, m_clients, seller, word, m_rights.negAfp, m_order.codccm)))
        return false;
    if (is(side(), "C")) {
        // Asked between the client steps and the account steps: the client code is already known
        // to be well formed, and an order without account must not reach steps that demand one.
        const std::optional<bool> unregistered = withoutAccount(seller);
        // A registration that could not be read is reported under 60, the number at which the
        // account steps begin.
        if (!unregistered)
            return m_outcome.failedAt(60);
        m_sellerWithoutAccount = *unregistered;
        if (m_sellerWithoutAccount)
            return true;
    }
    const DealingAccount account{m_order.codccm, m_form.house, is(m_form.operatorType, "L"), is(m_order.modulo, "O")};
    return m_outcome.passes(dealingSellerAccountSteps(60, m_clients, seller, word, account));
}

bool PrimaryCheck::unchangedModification()
{
    // The amount, the price and the acting user decide. An offer of 5000 at 99.5 sent again with
    // the same user is unchanged; with 6000 the method returns true and the order can be sent.
    const bool unchanged = sameAmount(m_order.valnom, m_form.previousAmount) &&
                           sameAmount(m_order.precio, m_form.previousPrice) && m_form.codmie == m_form.offerActingUser;
    // The verdict is set before false is returned, so that run does not turn the stop into a
    // refusal.
    if (unchanged)
        m_outcome.verdict = CheckVerdict::Unchanged;
    return !unchanged;
}

bool PrimaryCheck::buyerSide()
{
    const SideFields &buyer = m_form.buyer;
    const SideWord crossBuyer = SideWord::buyerOfCross();
    const QStringList sectorFocus{QStringLiteral("CODSE1"), QStringLiteral("CODCLC")};
    const QStringList clientFocus{QStringLiteral("CODCLC")};
    // Sector and client come before the account, as on the seller's side. Step 74 needs both sides
    // at once, so it relies on the seller having passed already.
    const bool passes = m_outcome.passes(dealingBuyerSectorSteps(70, m_clients, buyer, m_rights.negAfp) +
                                         QList<CheckStep>{
                                             fundRight(73, buyer, m_rights.negAfp, HouseTitle::LowerCase, sectorFocus),
                                             ownAccountAgainstPortfolio(74, m_form.seller, buyer, sectorFocus),
                                             sixDigits(75, buyer, crossBuyer, clientFocus),
                                             housePrefix(76, buyer, m_order.codccm, crossBuyer, clientFocus),
                                         });
    if (!passes)
        return false;
    const std::optional<bool> unregistered = withoutAccount(buyer);
    // Reported under 77, the first of the account steps that would have followed.
    if (!unregistered)
        return m_outcome.failedAt(77);
    // The buyer of a cross may also go without account, and the whole check then passes, since no
    // stage follows.
    if (*unregistered)
        return true;
    const QStringList typeFocus{QStringLiteral("CTATCC"), QStringLiteral("CODCLC")};
    // The steps are joined into one table and run in the order written: the parts of the account,
    // its registration, its house, and then its type against sector and fund. Step 80 lets an
    // unknown client pass, so registration is not demanded there.
    return m_outcome.passes(accountPartSteps(77, buyer, crossBuyer, Side::Buyer, true) +
                            QList<CheckStep>{
                                registeredAccount(80, m_clients, buyer, crossBuyer, UnknownClient::Passes, clientFocus),
                                housePart(81, buyer, m_order.codccm, is(m_form.operatorType, "L"), clientFocus),
                                typeAgainstSector(82, buyer, true, crossBuyer, typeFocus),
                            } +
                            fundTypes(83, buyer, m_form.house, typeFocus));
}

} // namespace

PrimaryCheckOutcome checkPrimaryOrder(const PrimaryCheckForm &form, vaduru::WindowConnection &connection,
                                      OrderLookups &lookups, ClientLookups &clients, const TermRanges &ranges,
                                      const MarketMinimums &minimums)
{
    // The object lives for this one call, which keeps its references valid. The outcome is
    // returned by value and can be kept after the form and look-ups are gone.
    return PrimaryCheck(form, connection, lookups, clients, ranges, minimums).run();
}

} // namespace orderrules
