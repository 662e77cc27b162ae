/*
 * Checks a secondary-market order before it is sent, as a chain of numbered steps that ends in one
 * outcome: a verdict, the refusal if there is one, and values worked out on the way. The entry
 * function builds a checker around the form and the look-ups and runs its stages in order,
 * stopping at the first that does not pass. Early stages reread the issue and the title into the
 * checker's own copy of the order, and later stages judge term, validity, price, amount and sides
 * by that copy. Moving a stage or step can therefore change which values a later one sees.
 */
#include "orders/secondary/secondaryordercheck.h"

#include "core/sharedroutines.h"
#include "lookups/periodlookup.h"
#include "orders/shared/houserules.h"
#include "orders/shared/issuerules.h"
#include "orders/shared/marketlookups.h"
#include "orders/secondary/threevalued.h"

#include <functional>

namespace orderrules {

namespace {

using namespace threevalued;

// Focus target of the refusals that belong to no single field; in these stages it is paired with
// FocusRule::Only.
const QStringList kText1{QStringLiteral("Text1")};

// One object serves one check. It keeps references to the form, client look-ups, issue reads,
// ranges and minimums, so these must outlive it, and its working members carry results from one
// stage to the next.
class SecondaryCheck {
public:
    // The order is copied into m_o, so what the look-ups reload never alters the caller's form.
    // The shared look-ups are wrapped in m_watched, and m_lookups is built on that wrapper, so
    // that a failed read made through m_lookups.shared can be noticed afterwards with
    // m_watched.failed().
    SecondaryCheck(const SecondaryCheckForm &form, SecondaryLookups &lookups, ClientLookups &clients,
                   SecondaryIssueReads &issueReads, const TermRanges &ranges, const MarketMinimums &minimums)
        : m_form(form)
        , m_o(form.order)
        , m_watched(lookups.shared)
        , m_lookups{lookups.connection, m_watched, lookups.caption}
        , m_clients(clients)
        , m_issueReads(issueReads)
        , m_ranges(ranges)
        , m_minimums(minimums)
        , m_coloca(form.coloca)
        , m_codtva(form.codtva)
        , m_fEmis(form.fEmis)
    {
    }

    // Runs the stages and settles the verdict. Stages that only list steps hand them to
    // m_outcome.passes(); the others return a bool because they skip, split or compute between
    // steps.
    SecondaryCheckOutcome run()
    {
        // The short circuit is part of the logic: termStage() needs the maturity that
        // workingValues() derives, which needs the dates reread by issueStage() and titleStage().
        // unchangedModification() comes last, so an order with a real refusal reports that one
        // instead.
        const bool passes = m_outcome.passes(userStage()) && m_outcome.passes(headerStage()) &&
                            m_outcome.passes(issueStage()) && titleStage() && workingValues() && termStage() &&
                            validityStage() && m_outcome.passes(priceStage()) && m_outcome.passes(amountStage()) &&
                            m_outcome.passes(conditionsStage()) && ownSide() && buyerSide() && unchangedModification();
        // A stop that has already set its own verdict keeps it, such as Unchanged from
        // unchangedModification(). Only a verdict still at Send is turned into Refused.
        if (!passes && m_outcome.verdict == CheckVerdict::Send)
            m_outcome.verdict = CheckVerdict::Refused;
        // The outcome also carries effects, the title's fields and the cash amount text, written
        // by the stages that got far enough.
        return m_outcome;
    }

private:
    // Compares the order action with "M"; a new order carries "I", as the issue stage tests.
    bool modification() const { return is(m_o.orderAction, "M"); }
    QString side() const { return m_o.tipord; }
    QString mode() const { return m_o.modneg; }
    bool shares() const { return is(m_o.codmer, "2"); }

    // ---- stage 0: the user ----------------------------------------------------------------------

    // The accept checks the user's right and the market's session when it runs, whatever the
    // state of the key or item that reached it; a modification, the owner rule of its openers.
    QList<CheckStep> userStage() const
    {
        // Every row of this stage has step number 0, so the message is what tells one refusal from
        // another. The condition is captured by value because the step outlives this call.
        const auto row = [](const std::function<bool()> &refused, const char *message) {
            return CheckStep{0, [refused] { return refused() ? StepTest::Refuses : StepTest::Passes; },
                             fixedText(message), kText1, FocusRule::Only};
        };
        // A new order needs acceso "C"; a modification needs acceso "C" and modulo "O" as well.
        // The two rows exclude each other through modification(), so one user problem gives one
        // message.
        return {
            row([this] { return !is(m_form.secondarySession, "A"); },
                "La sesión del mercado secundario no esta activa ...Verifique"),
            row([this] { return !modification() && !is(m_form.acceso, "C"); },
                "El usuario no esta autorizado a ingresar ofertas ...Verifique"),
            row([this] { return modification() && (!is(m_form.acceso, "C") || !is(m_form.modulo, "O")); },
                "Usuario No esta autorizado a modificar ofertas en este mercado ...Verifique"),
            row(
                [this] {
                    // With parCas "S" an operator may modify another's order, but an order with no
                    // codmie is refused even then. For example, codmie "12" against operator "15"
                    // passes with "S" and is refused otherwise, while an empty codmie is refused
                    // in both cases.
                    return modification() && (m_form.codmie.isEmpty() ||
                                              (!is(m_form.parCas, "S") && m_form.codmie != m_form.operatorCode));
                },
                "Usuario No esta autorizado a modificar ofertas que no sean propias ...Verifique"),
        };
    }

    // ---- stage 1: session, order type and modality ---------------------------------------------

    QList<CheckStep> headerStage() const
    {
        const QStringList issueField{QStringLiteral("VALORX")};
        // Used only for the message of step 5, whose test names the modes P, C and R, so the last
        // branch stands for "P".
        const auto modalityWord = [this] {
            return is(mode(), "R")   ? QStringLiteral("remate ")
                   : is(mode(), "C") ? QStringLiteral("cruces ")
                                     : QStringLiteral("precios convenidos ");
        };
        // Computed once when the list is built and captured by both the test and the message of
        // step 6, so the two cannot disagree.
        const bool numberMissing = !hasValue(m_form.numord);
        return {
            {1, [this] { return of(textIs(m_o.rights.opeGar, "N")); }, fixedText("Garantía para operar vencida"),
             issueField},
            {2, [this] { return of(empty(m_o.codmer)); },
             fixedText("A la oferta le falta el código de mercado ...Verifique"), issueField},
            {3, [this] { return of(empty(mode())); },
             fixedText("A la oferta le falta la modalidad de negociación ...Verifique"), issueField},
            {4, [this] { return of(empty(side())); },
             fixedText("A la oferta le falta ingresar el tipo de oferta ...Verifique"), issueField},
            {5,
             [this] {
                 // Each modality has its own market switch, and "N" in the switch closes it. The
                 // normal modality has no switch here.
                 return of((textIs(mode(), "P") && textIs(m_form.parSP, "N")) ||
                           (textIs(mode(), "C") && textIs(m_form.parSC, "N")) ||
                           (textIs(mode(), "R") && textIs(m_form.parSR, "N")));
             },
             [modalityWord] {
                 return QStringLiteral("No opera modalidad ") + modalityWord() +
                        QStringLiteral("en mercado secundario ...Verifique");
             },
             kText1, FocusRule::Only},
            {6,
             [this, numberMissing] {
                 // The order number and date are required for a buy outside the normal modality
                 // and for any modification. A new normal order passes without them.
                 return of(((textIs(side(), "C") && textIsNot(mode(), "N")) || tri(modification())) &&
                           (tri(numberMissing) || tri(!m_form.fecord.isValid())));
             },
             [this, numberMissing] {
                 // When both number and date are missing, the message names the number; the date
                 // is named once the number is there. For a buy the text speaks of the sale's
                 // order, the one being answered.
                 return QStringLiteral("A la oferta le falta ") +
                        (numberMissing ? QStringLiteral("el número") : QStringLiteral("la fecha")) +
                        QStringLiteral(" de la orden") + (is(side(), "C") ? QStringLiteral(" de venta") : QString()) +
                        QStringLiteral("  ...Verifique");
             },
             kText1, FocusRule::Only},
        };
    }

    // ---- stage 2: the issue, read again -------------------------------------------------------

    StepTest reloadIssue()
    {
        // Read into a local first and copied over on Found::Yes alone, so a failed or empty read
        // leaves the form's values in place.
        SecondaryIssue issue;
        const Found answer = m_issueReads.CargarDatosEmision(m_o.valorx, issue);
        if (answer == Found::Yes) {
            m_coloca = issue.data.coloca;
            m_codtva = issue.data.tipren.toString();
            m_fEmis = issue.data.issueDate;
            m_o.issueMaturity = issue.data.maturityDate;
            m_o.tiptas = issue.tiptas;
            // An issue with no peramo gets 5, the value for which amortisation() passes without a
            // look-up.
            m_o.peramo = hasValue(issue.peramo) ? QVariant(issue.peramo.toInt()) : QVariant(5);
            // Kept apart from m_o.tIndv on purpose: step 22 compares the flag the order carries
            // with the one just read.
            m_tIndv2 = issue.individualTitle;
        }
        // The second argument is the answer that counts as the refusal; a failed read stays a
        // failure and is not reported as a missing issue.
        return answerOf(answer, Found::No);
    }

    // Replaces the price limits the form brought with those read now. Step 15 then checks that
    // they are usable, and the price stage compares the order's price with them.
    StepTest reloadBand()
    {
        double lower = 0;
        double upper = 0;
        const Found answer = m_issueReads.BuscarBandaPrecios(m_o.valorx, lower, upper);
        if (answer == Found::Yes) {
            m_o.prcmin = lower;
            m_o.prcmax = upper;
        }
        return answerOf(answer, Found::No);
    }

    // An empty individual-title flag finds no multiple: the step's refusal.
    StepTest reloadMultiples()
    {
        QVariant mulneg, monmin;
        // The multiple is looked up with the order's own individual-title flag, not with m_tIndv2.
        // A flag that differs from the issue's is caught later, at step 22.
        const Found answer = m_issueReads.BuscarMultiplo(m_o.valorx, m_o.tIndv, mulneg, monmin);
        if (answer == Found::Yes) {
            m_o.mulneg = mulneg;
            m_o.monmin = monmin;
        }
        return answerOf(answer, Found::No);
    }

    // The tests and changing messages read the members when a step runs, not when this list is
    // built. That is what lets steps 9, 14 and 16 reload values that the steps after them judge,
    // so the order of the list must be kept.
    QList<CheckStep> issueStage()
    {
        const QStringList focus{QStringLiteral("VALORX")};
        // Reads m_codtva afresh on each call, so after step 9 it goes by the reloaded value and
        // not by the one the form started with.
        const auto variable = [this] { return textIs(m_codtva, "V"); };
        // Limits the issue-date steps 19 and 20 to new orders on issues that are neither variable
        // nor individual titles.
        const auto newFixedIncome = [this, variable] {
            return tri(is(m_o.orderAction, "I")) && !variable() && ne(m_o.tIndv, 1);
        };
        // Both figures must be zero. A multiple of 0 with a minimum of 5000 still counts as having
        // multiples.
        const auto noMultiples = [this] { return eq(m_o.mulneg, 0) && eq(m_o.monmin, 0); };
        return {
            {7, [this] { return of(empty(m_o.valorx)); },
             fixedText("A la oferta le falta ingresar código de la emisión a negociar ...Verifique"), focus},
            {8, [this] { return of(tri(m_o.issueFieldEnabled)); },
             fixedText("Los valores asociados a la emisión no han sido asignados ...Presione <Enter> "), focus},
            {9, [this] { return reloadIssue(); }, fixedText("Emisión no encontrada ...Verifique"), focus},
            {10,
             [this] {
                 // An empty optional means the block could not be read. It ends as a failure,
                 // never as "not blocked".
                 const std::optional<bool> blocked = EmisionBloqueada(m_lookups.shared, m_o.valorx);
                 return !blocked ? StepTest::Failed : *blocked ? StepTest::Refuses : StepTest::Passes;
             },
             fixedText("La emisión seleccionda se encuentra bloqueada por el administrador"), focus},
            {11, [this] { return of(textIs(m_coloca, "I") && textIs(m_o.rights.titex2, "N")); },
             fixedText("El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique"), focus},
            {12, [this] { return of(textIs(m_coloca, "I") && textIs(m_o.rights.titex1, "N")); },
             fixedText("La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique"), focus},
            {13, [this] { return of(empty(m_codtva)); },
             fixedText("Falta información de la emisión sobre el tipo de valor ...Verifique"), focus},
            {14, [this] { return reloadBand(); },
             fixedText("No se puede obtener la banda de precio para la emisión ...Verifique"), focus},
            {15, [this] { return of(le(m_o.prcmin, 0) || le(m_o.prcmax, 0)); },
             fixedText("La emisión no tiene definido una banda de precios válida para la negociación ...Verifique"),
             focus},
            {16, [this] { return reloadMultiples(); },
             fixedText("No se puede obtener el Múltiplo y Mínimo para la negociación ...Verifique"), focus},
            {17,
             [this] {
                 // An ordinary issue needs both figures above zero, while an individual title may
                 // have zeros. With multiple 0 and minimum 0, tIndv 0 is refused and tIndv 1 goes
                 // on to step 18.
                 return of((eq(m_o.tIndv, 0) && (le(m_o.mulneg, 0) || le(m_o.monmin, 0))) ||
                           (eq(m_o.tIndv, 1) && (lt(m_o.mulneg, 0) || lt(m_o.monmin, 0))));
             },
             fixedText("La emisión no tiene definido un Múltiplo y/o Mínimo válido para la negociación ...Verifique"),
             focus},
            {18,
             [this, variable, noMultiples] {
                 // The noMul mark must agree with the figures just read. Marked 1 with multiple
                 // 1000 and minimum 0 is refused, as is marked 0 with both at zero; marked 0 with
                 // multiple 1000 passes.
                 return of(eq(m_o.tIndv, 1) && !variable() &&
                           ((eq(m_o.noMul, 1) && !noMultiples()) || (eq(m_o.noMul, 0) && noMultiples())));
             },
             [this] {
                 return misidentifiedIssueText(
                     isOne(m_o.noMul) ? QStringLiteral("no es un título individual sin minimo ni multiplo y esta ")
                                      : QStringLiteral("es un título individual sin minimo ni multiplo y no esta"));
             },
             focus},
            {19, [this, newFixedIncome] { return of(newFixedIncome() && tri(!m_fEmis.isValid())); },
             fixedText("La emisión no tiene fecha de emisión ...Verifique"), focus},
            {20, [this, newFixedIncome] { return of(newFixedIncome() && dateAfter(m_fEmis, m_o.today)); },
             fixedText("La emisión no puede ser negociada en el mercado secundario antes de su fecha de emisión "
                       "...Verifique"),
             focus},
            {21,
             [this, variable] {
                 // The market code and the kind of value must agree: "s" refuses a variable issue
                 // and "2" refuses any other.
                 return of((textIs(m_o.codmer, "s") && variable()) || (textIs(m_o.codmer, "2") && !variable()));
             },
             [this] {
                 return misidentifiedIssueText(shares() ? QStringLiteral("no es de Renta Variable y esta")
                                                        : QStringLiteral("no es de Renta Fija y esta"));
             },
             focus},
            {22, [this, variable] { return of(!variable() && neValue(m_o.tIndv, m_tIndv2)); },
             [this] { return individualTitleMismatchText(isOne(m_o.tIndv)); }, focus},
            {23, [this] { return of(textIs(m_o.codmer, "s") && eq(m_o.tIndv, 1) && empty(m_o.tiptas)); },
             fixedText("Falta información de la emisión sobre el tipo de tasa ... Verifique"), focus},
        };
    }

    // Turns a three-valued comparison into a plain bool: anything but a definite True counts as
    // not one.
    static bool isOne(const QVariant &value) { return eq(value, 1) == Tri::True; }

    // ---- stage 3: the individual title --------------------------------------------------------

    StepTest reloadTitle()
    {
        // Rereads the individual title. On Found::Yes the maturity, rate and period replace what
        // the order carried, and the same fields go into the outcome's effects for the caller.
        IndividualTitleFields fields;
        const Found answer = CargarTituloIndividual(m_lookups.connection, m_lookups.caption, m_o.valorx, m_o.numtit,
                                                    m_o.tiptas, std::nullopt, fields);
        if (answer == Found::Failed)
            return StepTest::Failed;
        if (answer == Found::Yes) {
            m_o.titleMaturity = fields.maturity;
            m_o.tasvig = fields.rate;
            m_o.period = fields.period;
            m_outcome.effects.title = fields;
        }
        // A title that is not found refuses only when the order is not a buy and a title number
        // was given. A buy goes on with the maturity, rate and period it already had.
        return of(textIsNot(side(), "C") && !empty(m_o.numtit) && tri(answer == Found::No));
    }

    bool titleStage()
    {
        // A buy enters this stage only if it already carries a title maturity; a sale or a cross
        // on an individual title always does in market "s". Comparing with Tri::True makes an
        // undecided answer skip the stage.
        const bool applies = (textIs(m_o.codmer, "s") && eq(m_o.tIndv, 1) &&
                              (textIsNot(side(), "C") || tri(m_o.titleMaturity.isValid()))) == Tri::True;
        if (!applies)
            return true;
        const QStringList focus{QStringLiteral("NUMTIT")};
        // Titles of rate type "D" need neither rate nor payment period, so steps 28 to 30 let them
        // through.
        const auto rated = [this] { return textIsNot(m_o.tiptas, "D"); };
        return m_outcome.passes({
            {24, [this] { return of(textIsNot(side(), "C") && !empty(m_o.numtit) && tri(m_o.titleFieldEnabled)); },
             fixedText("Las características del título de referencia no han sido asignadas ...Presione <Enter> "),
             focus},
            {25, [this] { return reloadTitle(); }, fixedText("Título de referencia no encontrado ...Verifique"), focus},
            {26, [this] { return of(tri(!m_o.titleMaturity.isValid())); },
             fixedText("Falta la fecha de vencimiento del título individual  ...Verifique"), focus},
            {27, [this] { return of(!dateAfter(m_o.titleMaturity, m_o.today)); },
             fixedText("La fecha de vencimiento debe ser mayor a la fecha del sistema  ...Verifique"), focus},
            {28, [this, rated] { return of(missing(m_o.tasvig) && rated()); },
             fixedText("Falta ingresar la tasa vigente del título individual  ...Verifique"), focus},
            {29, [this, rated] { return of((textIs(m_o.period, "0") || empty(m_o.period)) && rated()); },
             fixedText("Falta ingresar el período de pago de intereses del título individual  ...Verifique"), focus},
            {30,
             [this, rated] {
                 // Returns before the look-up, so an unrated title costs no read and cannot fail
                 // on one.
                 if (rated() != Tri::True)
                     return StepTest::Passes;
                 const QString period = m_o.period.isEmpty() ? QStringLiteral("0") : m_o.period;
                 // The three answers stay apart so that a broken connection is not shown to the
                 // user as an invalid period.
                 switch (vaduru::BuscarPeriodo(m_lookups.connection, period)) {
                 case vaduru::LookupAnswer::Found: return StepTest::Passes;
                 case vaduru::LookupAnswer::NotFound: return StepTest::Refuses;
                 case vaduru::LookupAnswer::Failed: return StepTest::Failed;
                 }
                 return StepTest::Failed;
             },
             fixedText("Período de pago de intereses inválido  ...Verifique"), focus},
        });
    }

    // ---- stage 4: working values --------------------------------------------------------------

    bool workingValues()
    {
        // Derives the maturity and the traded amount that later stages read. It refuses nothing
        // and returns true merely to stand in the chain of run(), where it must follow the issue
        // and title reloads and precede the term.
        const bool individual = isOne(m_o.tIndv);
        // For an individual title either date makes the maturity known, yet m_maturity takes the
        // title's own date. It can thus be known and still hold no valid date, which is why step
        // 36 tests isValid() as well.
        m_maturityKnown = m_o.issueMaturity.isValid() || (individual && m_o.titleMaturity.isValid());
        if (m_maturityKnown)
            m_maturity = individual ? m_o.titleMaturity : m_o.issueMaturity;
        // In market "2" the amount is price times quantity, so 2.5 by 100 gives 250; in market "s"
        // it is the nominal value itself. With a figure missing or negative it stays 0, but steps
        // 48 and 51 refuse a missing price or amount before the minimums use it.
        if ((textIs(m_o.codmer, "2") && ge(m_o.precio, 0) && ge(m_o.valnom, 0)) == Tri::True) {
            m_amount = numberOf(m_o.precio) * numberOf(m_o.valnom);
            m_outcome.effects.valtra = cashAmountText(numberOf(m_o.precio), numberOf(m_o.valnom));
        } else if ((textIs(m_o.codmer, "s") && ge(m_o.valnom, 0)) == Tri::True) {
            m_amount = numberOf(m_o.valnom);
        }
        return true;
    }

    QString maturityOwner() const
    {
        return isOne(m_o.tIndv) ? QStringLiteral("del título individual") : QStringLiteral("de la emisión");
    }

    // Asks whether an amortisation falls within the settlement term counted from the given start.
    // Step 37 starts from today and step 47 from the order's last valid day, so a long validity
    // can be refused where the term alone passed.
    StepTest amortisation(const QDate &start)
    {
        // No look-up is made for an empty peramo or for 5, the value reloadIssue() puts in when
        // the issue has none.
        if ((!empty(m_o.peramo) && ne(m_o.peramo, 5)) != Tri::True)
            return StepTest::Passes;
        AmortisationWindow window;
        window.key = m_o.valorx;
        window.term = m_o.plaord.toInt();
        window.start = start;
        window.today = m_o.today;
        const std::optional<bool> falls = Hay_Amortizacion(m_lookups.connection, AmortisationForm::Secondary, window);
        return !falls ? StepTest::Failed : *falls ? StepTest::Refuses : StepTest::Passes;
    }

    // ---- stage 5: the settlement term ---------------------------------------------------------

    bool termStage()
    {
        const QStringList focus{QStringLiteral("PLAORD")};
        // The ranges are asked for these four modalities alone; with any other, range stays empty
        // and step 34 passes.
        const bool ranged = is(mode(), "N") || is(mode(), "R") || is(mode(), "P") || is(mode(), "C");
        const std::optional<TermRange> range = ranged ? rangeOf(m_ranges, mode()) : std::nullopt;
        const bool passes = m_outcome.passes({
            {33, [this] { return of(empty(m_o.plaord)); },
             fixedText("A la oferta le falta el plazo de liquidación ...Verifique"), focus},
            {34,
             [this, range] {
                 // The && between Tri values is an overloaded operator and evaluates both sides,
                 // so the bounds must guard themselves against an empty range. Both ends are
                 // allowed: in a range of 0 to 3, a term of 3 passes and 4 is refused.
                 return of(tri(range.has_value()) &&
                           (lt(m_o.plaord, range ? range->lower : 0) ||
                            compare(m_o.plaord, [range](double v) { return range && v > range->upper; })));
             },
             [range] {
                 // The range can be dereferenced here because step 34 refuses only when there is
                 // one, and the message is needed only for a refusal.
                 return QStringLiteral("El plazo debe estar en el rango de [") + QString::number(range->lower) +
                        QStringLiteral(" - ") + QString::number(range->upper) + QStringLiteral("] ...Verifique");
             },
             focus},
        });
        // Leaving here means the toInt() calls below work on a term that is present and within its
        // range.
        if (!passes)
            return false;
        // A term other than zero in market "s" is checked by dates, in steps 35 to 37. Everything
        // else goes to step 38, which looks at the hour and concerns a term of zero.
        if (is(m_o.codmer, "s") && m_o.plaord.toInt() != 0) {
            return m_outcome.passes({
                {35,
                 [this] {
                     // The term is turned into real days: if a term of 2 spans 4 real days,
                     // settlement is today plus 4. Step 36 compares that date with the maturity,
                     // and a maturity on the settlement day itself is already refused.
                     int days = 0;
                     if (BuscarDiasReales(m_lookups.shared, m_o.plaord.toInt(), days)) {
                         m_settlement = m_o.today.addDays(days);
                         return StepTest::Passes;
                     }
                     // The look-up answers only true or false, so the watcher is asked whether a
                     // false came from a failed read or from a term with no days.
                     return m_watched.failed() ? StepTest::Failed : StepTest::Refuses;
                 },
                 fixedText("No se puede obtener la fecha de liquidación ...Verifique"), focus},
                {36,
                 [this] { return of(tri(m_maturityKnown) && tri(m_maturity.isValid() && m_maturity <= m_settlement)); },
                 [this] {
                     return QStringLiteral("El plazo de liquidación excede la vigencia ") + maturityOwner() +
                            QStringLiteral(" ...Verifique");
                 },
                 focus},
                {37, [this] { return amortisation(m_o.today); },
                 fixedText("El plazo de liquidación excede la fecha de la próxima amortización de la emisión "
                           "...Verifique"),
                 focus},
            });
        }
        return m_outcome.passes({{38,
                                  [this] {
                                      // An individual title is exempt from the hours, unless the
                                      // order action is "C" or the side is a cross.
                                      const Tri exempt =
                                          eq(m_o.tIndv, 1) && textIsNot(m_o.orderAction, "C") && textIsNot(side(), "*");
                                      // The hours matter for a zero term in two cases: a buy or
                                      // cross outside the normal modality, or a normal order that
                                      // is not exempt. A sale in modality "R" therefore passes at
                                      // any hour, while a normal sale of an ordinary issue is
                                      // checked.
                                      const Tri hoursMatter =
                                          eq(m_o.plaord, 0) && ((textIsNot(side(), "V") && textIsNot(mode(), "N")) ||
                                                                (textIs(mode(), "N") && !exempt));
                                      if (hoursMatter != Tri::True)
                                          return StepTest::Passes;
                                      if (ValidaHorario(m_lookups.shared))
                                          return StepTest::Passes;
                                      // As in step 35, a false answer is a refusal only if the
                                      // read itself worked.
                                      return m_watched.failed() ? StepTest::Failed : StepTest::Refuses;
                                  },
                                  [] { return t0HoursText(); }, focus}});
    }

    // ---- stage 6: the validity ----------------------------------------------------------------

    bool validityStage()
    {
        // Checks the date in three groups: present and not past, then a working day, then within
        // the issue's life. Each group relies on the one before having passed.
        const QStringList focus{QStringLiteral("FECVEN")};
        const QDate &fecven = m_o.fecven;
        const bool passes = m_outcome.passes({
            {39, [fecven] { return of(tri(!fecven.isValid())); },
             fixedText("A la oferta le falta ingresar la fecha de vigencia  ...Verifique"), focus},
            {40, [this, fecven] { return of(dateBefore(fecven, m_o.today)); },
             fixedText("La vigencia de la orden es inferior al dia de hoy  ...Verifique"), focus},
            {41,
             [this, fecven] {
                 // Outside the normal modality, or with order action "C", the order may live for
                 // today only.
                 return of((textIsNot(mode(), "N") || textIs(m_o.orderAction, "C")) && dateDiffers(fecven, m_o.today));
             },
             fixedText("La vigencia de la oferta deberia ser del dia ...Verifique"), focus},
        });
        // Those same orders end here, since step 41 has already tied them to today; the holiday,
        // weekend and maximum-validity steps are for normal orders that may last longer.
        if (!passes || !is(mode(), "N") || is(m_o.orderAction, "C"))
            return passes;
        // The weekend by the day's number, whatever language the workstation names its days in.
        if (!m_outcome.passes({
                {42,
                 [this, fecven] {
                     // An empty answer means the calendar could not be read, which is a failure
                     // and not a working day.
                     const std::optional<bool> holiday = m_lookups.shared.holiday(fecven);
                     return !holiday ? StepTest::Failed : *holiday ? StepTest::Refuses : StepTest::Passes;
                 },
                 fixedText("La vigencia de la orden es día feriado ...Verifique"), focus},
                {43, [fecven] { return of(tri(fecven.dayOfWeek() == Qt::Saturday)); },
                 fixedText("La vigencia de la orden es Sábado ...Verifique"), focus},
                {44, [fecven] { return of(tri(fecven.dayOfWeek() == Qt::Sunday)); },
                 fixedText("La vigencia de la orden es Domingo ...Verifique"), focus},
            }))
            return false;
        // The remaining steps compare the validity with maturity and amortisation, and apply to
        // market "s" alone.
        if (!is(m_o.codmer, "s"))
            return true;
        // Step 45 fills m_maximumValidity and step 46 reads it, so they must stay in this order.
        // With an unknown maturity step 45 passes without filling it, and step 46 repeats the test
        // on m_maturityKnown for that reason.
        return m_outcome.passes({
            {45, [this] { return maximumValidity(); },
             fixedText("No se puede obtener la máxima vigencia permitida para el plazo de liquidación ...Verifique"),
             focus},
            {46, [this, fecven] { return of(tri(m_maturityKnown) && dateAfter(fecven, m_maximumValidity)); },
             [this] {
                 return QStringLiteral("La vigencia de la orden más el plazo de liquidación exceden la vigencia ") +
                        maturityOwner() + QStringLiteral(" ...Verifique");
             },
             focus},
            {47, [this, fecven] { return amortisation(fecven); },
             fixedText("La vigencia de la orden más el plazo de liquidación excede la fecha de la próxima "
                       "amortización de la emisión ...Verifique"),
             focus},
        });
    }

    // ObtenerMaxVigencia: only a known maturity has a maximum validity to read.
    StepTest maximumValidity()
    {
        if (!m_maturityKnown)
            return StepTest::Passes;
        QVariant maximum;
        const Found answer = m_lookups.shared.maximumValidity(m_maturity, m_o.plaord.toInt(), maximum);
        if (answer == Found::Failed)
            return StepTest::Failed;
        // An answer that is found but holds no value is refused like one not found, so that no
        // empty date reaches step 46.
        if (answer == Found::No || !hasValue(maximum))
            return StepTest::Refuses;
        m_maximumValidity = maximum.toDate();
        return StepTest::Passes;
    }

    // ---- stage 7: the price -------------------------------------------------------------------

    QList<CheckStep> priceStage()
    {
        const QStringList focus{QStringLiteral("PRECIO")};
        return {
            {48, [this] { return of(missing(m_o.precio)); }, fixedText("A la oferta le falta el precio ...Verifique"),
             focus},
            {49,
             [this] {
                 // The band binds every normal order, and orders of other modalities unless opEsp
                 // is set to something other than zero. A price equal to either limit passes.
                 return of((textIs(mode(), "N") || empty(m_o.opEsp) || eq(m_o.opEsp, 0)) &&
                           (ltValue(m_o.precio, m_o.prcmin) || gtValue(m_o.precio, m_o.prcmax)));
             },
             [this] {
                 return QStringLiteral("Precio fuera de la banda de precios [") +
                        priceText(numberOf(m_o.prcmin), m_o.codmer) + QStringLiteral(" - ") +
                        priceText(numberOf(m_o.prcmax), m_o.codmer) + QStringLiteral("] ...Verifique");
             },
             focus},
            {50,
             [this] {
                 // The read fills m_primaryPrice, which the message then shows. Found::Yes means
                 // the primary market sets a ceiling; Found::No means none applies and the step
                 // passes. A price equal to the ceiling is accepted.
                 const Found capped = ObtenerPrecioPrimario(m_lookups.connection, m_o.valorx, m_primaryPrice);
                 if (capped == Found::Failed)
                     return StepTest::Failed;
                 return of(tri(capped == Found::Yes) && gtValue(m_o.precio, m_primaryPrice));
             },
             [this] {
                 return QStringLiteral("No puede exceder el precio [") + priceText(m_primaryPrice, m_o.codmer) +
                        QStringLiteral("] disponible en mercado primario ...Verifique");
             },
             focus},
        };
    }

    // ---- stage 8: the amount ------------------------------------------------------------------

    QList<CheckStep> amountStage()
    {
        const QStringList focus{QStringLiteral("VALNOM")};
        // An individual title marked as having no multiple is spared steps 52 and 53, as there is
        // nothing to measure it against.
        const auto exempt = [this] { return textIs(m_o.codmer, "s") && eq(m_o.tIndv, 1) && eq(m_o.noMul, 1); };
        // Builds one market-minimum step per modality. The three steps share the same test and
        // differ in the number and the modality they answer for.
        const auto minimum = [this](int step) {
            return CheckStep{step,
                             [this, step] {
                                 // Step 54 answers for "R", 55 for "P" and 56 for "C", so at most
                                 // one can refuse a given order and a normal order meets none of
                                 // them.
                                 const bool inStep = step == 54   ? mode().toUpper() == QLatin1String("R")
                                                     : step == 55 ? is(mode(), "P")
                                                                  : is(mode(), "C");
                                 // A special operation, with opEsp other than zero, is not held to
                                 // the minimum. The refusal is computed even when the modality is
                                 // not this step's, because the overloaded && does not stop early.
                                 return of(tri(inStep) && (empty(m_o.opEsp) || eq(m_o.opEsp, 0)) &&
                                           tri(minimumRefusal().has_value()));
                             },
                             [this] { return minimumRefusal()->message; },
                             {QStringLiteral("VALNOM")}};
        };
        // The missing amount comes first, so that the multiple and the minimums are tested on an
        // amount that exists.
        return {
            {51, [this] { return of(missing(m_o.valnom)); }, fixedText("A la oferta le falta el monto  ...Verifique"),
             focus},
            {52, [this, exempt] { return of(!exempt() && tri(!vaduru::Es_multiplo(m_o.valnom, m_o.mulneg))); },
             fixedText("El monto no es multiplo ...Verifique"), focus},
            {53, [this, exempt] { return of(!exempt() && ltValue(m_o.valnom, m_o.monmin)); },
             fixedText("El monto es menor al monto mínimo ...Verifique"), focus},
            minimum(54),
            minimum(55),
            minimum(56),
        };
    }

    // Called once by the test and again for the message. Both see the same m_amount, set in
    // workingValues(), so the message always exists when the test refuses.
    std::optional<Refusal> minimumRefusal() const
    {
        return marketMinimumRefusal(sharedMarket(m_o.codmer), mode(), m_amount, m_minimums);
    }

    // ---- stage 9: counterparty, international operation, all-or-nothing ----------------------

    QList<CheckStep> conditionsStage()
    {
        const QStringList focus{QStringLiteral("CODCCP")};
        // A sale at an agreed price, side "V" in modality "P", is the case that must name a
        // counterparty, and one other than the selling house.
        const auto agreedSale = [this] { return textIs(side(), "V") && textIs(mode(), "P"); };
        // True when either condition is set, the order's own or that of the other side of a cross.
        const auto allOrNothing = [this] { return eq(m_form.tnOrd, 1) || eq(m_form.tnOrc, 1); };
        return {
            {57, [this, agreedSale] { return of(agreedSale() && empty(m_form.codccp)); },
             fixedText("A la oferta le falta ingresar la Casa Corredora Contraparte ...Verifique"), focus},
            {58, [this, agreedSale] { return of(agreedSale() && tri(m_form.codccp == m_o.codccm)); },
             fixedText("No se permite colocar la casa que vende como contraparte ...Verifique"), focus},
            {59,
             [this] {
                 // A counterparty is looked up in modalities "R" and "P" when one was typed. A
                 // blank one passes here, because step 57 has already refused it where it is
                 // required.
                 if (((textIs(mode(), "R") || textIs(mode(), "P")) && !empty(m_form.codccp)) != Tri::True)
                     return StepTest::Passes;
                 return answerOf(SelectCasa(m_lookups.connection, m_form.codccp), Found::No);
             },
             fixedText("Código de casa corredora de la contraparte no encontrado ...Verifique"), focus},
            {60,
             [this] { return of(eq(m_form.opInt, 1) && textIsNot(side(), "C") && missing(m_form.numref)); },
             fixedText("Debe ingresar el número de referencia de la operación internacional ...Verifique"),
             {QStringLiteral("NUMREF")}},
            {61,
             [this, allOrNothing] {
                 // Modifications are let through, so an order that already has the condition can
                 // still be changed after the market disables it.
                 return of(textIs(m_form.parTN, "N") && textIsNot(m_o.orderAction, "M") && allOrNothing());
             },
             fixedText("La condición todo o nada ha sido deshabilitada por el administrador ...Verifique"), kText1,
             FocusRule::Only},
            {62,
             [this, allOrNothing] {
                 // Applies to modifications too. Only normal orders may carry the condition, and
                 // among them not an individual title marked as having no multiple.
                 return of(allOrNothing() && (textIsNot(mode(), "N") || (eq(m_o.tIndv, 1) && eq(m_o.noMul, 1))));
             },
             fixedText("La condición todo o nada solo aplica a la modalidad normal y no se permite para los titulos "
                       "individuales sin minimo ni multiplo ...Verifique"),
             kText1, FocusRule::Only},
            {63,
             [this] {
                 // Each side of a cross may carry the condition, but not both: tnOrd 1 with tnOrc
                 // 0 passes, and 1 with 1 is refused.
                 return of(textIs(mode(), "N") && textIs(side(), "*") && eq(m_form.tnOrd, 1) && eq(m_form.tnOrc, 1));
             },
             fixedText("La condición todo o nada en una operación cruzada solo se puede aplicar a la compra o a la "
                       "venta pero no a ambas ...Verifique"),
             kText1, FocusRule::Only},
        };
    }

    // ---- stages 10 and 11: the sides ----------------------------------------------------------

    // Whether a side goes without account: a term other than T+0, a client the house has not
    // registered, no correlative and no type. A registration that could not be read is no answer.
    std::optional<bool> withoutAccount(const SideFields &fields)
    {
        // These tests need no read and settle the common cases first: a zero term, an account code
        // or an account type means the account steps must run.
        if (m_o.plaord.toInt() == 0 || missing(fields.ctacod) != Tri::True || !fields.ctatcu.isEmpty())
            return false;
        const Found registered = m_clients.clientOfHouse(fields.codcli);
        if (registered == Found::Failed)
            return std::nullopt;
        // Only a client that is definitely not registered goes without account; the caller then
        // skips the account steps.
        return registered == Found::No;
    }

    // Checks the order's own client, which sits in the seller fields whatever the side is; for a
    // buy only the word used in the messages changes.
    bool ownSide()
    {
        const SideFields &own = m_form.seller;
        const QString word = is(side(), "C") ? QStringLiteral("Compra") : QStringLiteral("Vende");
        // The client code begins with the signed-on house.
        if (!m_outcome.passes(dealingSellerClientSteps(64, m_clients, own, word, m_o.rights.negAfp, m_form.house)))
            return false;
        const std::optional<bool> unregistered = withoutAccount(own);
        // A failed registration read is reported under step 70, the first of the account steps it
        // keeps from running.
        if (!unregistered)
            return m_outcome.failedAt(70);
        if (*unregistered)
            return true;
        const DealingAccount account{m_o.codccm, m_form.house, is(m_form.operatorType, "L"), is(m_form.modulo, "O")};
        return m_outcome.passes(dealingSellerAccountSteps(70, m_clients, own, word, account));
    }

    // Only a cross has a second client, so a sale or a buy passes at once. For a cross the sector
    // and client-code steps come first, as withoutAccount() looks the client up by that code.
    bool buyerSide()
    {
        if (!is(side(), "*"))
            return true;
        const SideFields &buyer = m_form.buyer;
        const SideWord crossBuyer = SideWord::buyerOfCross();
        const QStringList sectorFocus{QStringLiteral("CODSE1"), QStringLiteral("CODCLC")};
        const QStringList clientFocus{QStringLiteral("CODCLC")};
        // The lists are joined in the order of their step numbers, which decides the refusal shown
        // when several would apply. Step 83 needs both sides, since it sets the seller's fields
        // against the buyer's.
        const bool passes = m_outcome.passes(dealingBuyerSectorSteps(80, m_clients, buyer, m_o.rights.negAfp) +
                                             QList<CheckStep>{
                                                 ownAccountAgainstPortfolio(83, m_form.seller, buyer, sectorFocus),
                                                 sixDigits(84, buyer, crossBuyer, clientFocus),
                                                 housePrefix(85, buyer, m_form.house, crossBuyer, clientFocus),
                                             });
        if (!passes)
            return false;
        const std::optional<bool> unregistered = withoutAccount(buyer);
        // The same rule as on the own side: an unread registration fails at 86, the first step of
        // the account group below.
        if (!unregistered)
            return m_outcome.failedAt(86);
        if (*unregistered)
            return true;
        const QStringList typeFocus{QStringLiteral("CTATCC"), QStringLiteral("CODCLC")};
        // Runs once the buyer is known to need an account: sector, account parts and registration
        // come before the steps that weigh house, fund and account type against each other.
        return m_outcome.passes(
            QList<CheckStep>{sectorMissing(86, buyer, QStringLiteral("compra"), sectorFocus)} +
            accountPartSteps(87, buyer, crossBuyer, Side::Buyer, true) +
            QList<CheckStep>{
                registeredAccount(90, m_clients, buyer, crossBuyer, UnknownClient::Passes, clientFocus),
                housePart(91, buyer, m_o.codccm, is(m_form.operatorType, "L"), clientFocus),
                fundClientPart(92, buyer, m_form.house, is(m_form.modulo, "O"), clientFocus),
                typeAgainstSector(93, buyer, true, crossBuyer, typeFocus),
            } +
            fundTypes(94, buyer, m_form.house, typeFocus));
    }

    // ---- stage 12: the modification that changes nothing --------------------------------------

    bool unchangedModification()
    {
        // A cross is never treated as unchanged, whatever its price.
        if (is(side(), "*"))
            return true;
        // Price is the only field compared, and only when the order belongs to the operator. The
        // owner sending 98.5 over 98.5 is stopped; another operator allowed to modify it is not.
        const bool unchanged = modification() && m_form.codmie == m_form.operatorCode && hasValue(m_o.precio) &&
                               hasValue(m_form.previousPrice) && sameAmount(m_o.precio, m_form.previousPrice);
        if (unchanged) {
            // The verdict is set before returning false, so run() does not turn it into Refused.
            m_outcome.verdict = CheckVerdict::Unchanged;
            m_outcome.refusal = {97, unchangedModificationText(), {}, FocusRule::IfEnabled};
        }
        return !unchanged;
    }

    const SecondaryCheckForm &m_form;
    SecondaryForm m_o; // the order's fields, with what the look-ups reload
    // Must stay declared before m_lookups: members are built in declaration order, and m_lookups
    // is initialised with this wrapper.
    WatchedLookups m_watched;
    SecondaryLookups m_lookups;
    ClientLookups &m_clients;
    SecondaryIssueReads &m_issueReads;
    const TermRanges &m_ranges;
    const MarketMinimums &m_minimums;
    // Both start with the form's values and are replaced by step 9 with those of the issue just
    // read.
    QString m_coloca, m_codtva;
    QDate m_fEmis;
    // Empty until step 9 fills it; step 22 is its only reader.
    QVariant m_tIndv2;
    // Set with m_maturity in workingValues(). Test it before using that date, as steps 36, 45 and
    // 46 do.
    bool m_maturityKnown = false;
    QDate m_maturity;
    // Written by step 35 and read by step 36; it stays unset for a zero term and for market "2".
    QDate m_settlement;
    QDate m_maximumValidity;
    // The traded amount for the market minimums, in the terms of the order's market; 0 until
    // workingValues() finds the figures it needs.
    double m_amount = 0;
    double m_primaryPrice = 0;
    SecondaryCheckOutcome m_outcome;
};

} // namespace

// The single way into the check. The caller's objects are held by reference for the length of this
// call, and the result is returned by value, so nothing of the checker remains afterwards.
SecondaryCheckOutcome checkSecondaryOrder(const SecondaryCheckForm &form, SecondaryLookups &lookups,
                                          ClientLookups &clients, SecondaryIssueReads &issueReads,
                                          const TermRanges &ranges, const MarketMinimums &minimums)
{
    return SecondaryCheck(form, lookups, clients, issueReads, ranges, minimums).run();
}

} // namespace orderrules
