/*
 * Checks a repo order group by group and stops at the first group that does not pass. The work is
 * done on a copy of the order's fields: the rows that read the issue and the title again overwrite
 * that copy, so the rows after them judge what the look-ups returned and not what the form sent.
 * The rows are lambdas that read this shared state when they run, not when the lists are built.
 * That makes their order part of the logic: the issue comes before the title, the two terms before
 * the repurchase date, and that date before the rows that compare it.
 */
#include "orders/repo/repoordercheck.h"

#include "lookups/periodlookup.h"
#include "orders/shared/amountrules.h"
#include "orders/shared/issuerules.h"
#include "orders/shared/marketlookups.h"

namespace orderrules {

namespace {

// Empty, or not above 0.
bool missing(const QVariant &value)
{
    return !hasValue(value) || numberOf(value) <= 0;
}

// An empty value equals no number, not even 0, so an empty T_INDV does not count as an individual
// title.
bool equals(const QVariant &value, double number)
{
    return hasValue(value) && numberOf(value) == number;
}

// A number compared with a bound: an empty one is not out of it.
bool outside(const QVariant &value, const TermRange &range)
{
    // Both bounds belong to the range: with 1 to 360, the values 1 and 360 pass while 0 and 361
    // are out. Because an empty value passes, a field that must be filled needs a row of its own
    // before this test.
    return hasValue(value) && (numberOf(value) < range.lower || numberOf(value) > range.upper);
}

QString rangeText(const char *before, const TermRange &range, const char *after)
{
    // The texts around the range carry accented letters, hence fromUtf8. Bounds of 1 and 360 come
    // out as "1 - 360" between the caller's brackets.
    return QString::fromUtf8(before) + QString::number(range.lower) + QStringLiteral(" - ") +
           QString::number(range.upper) + QString::fromUtf8(after);
}

int whole(const QVariant &value)
{
    // Rounds to the nearest whole number and does not cut, so 2.6 becomes 3. The 0 for an empty
    // value is not reached by the terms of the order, since termRows has refused empty ones before
    // this is called.
    return hasValue(value) ? int(qRound64(numberOf(value))) : 0;
}

// Good for one check: the reloaded fields and the outcome build up in the members, so a second run
// would start from the first one's results. The form, the look-ups, the clients and the limits are
// held by reference and must outlive the object, and the rows capture `this`, so it must stay in
// place while they run.
class RepoCheck {
public:
    // The order is copied into m_o because the look-ups write to it, while m_form stays as the
    // window sent it. The last four members start from the form's values and are replaced once the
    // issue is found.
    RepoCheck(const RepoCheckForm &form, RepoLookups &lookups, ClientLookups &clients, const RepoTermLimits &limits)
        : m_form(form)
        , m_o(form.order)
        , m_lookups(lookups)
        , m_clients(clients)
        , m_limits(limits)
        , m_coloca(form.coloca)
        , m_codtva(form.codtva)
        , m_tIndv2(form.tIndv2)
        , m_dv(form.dv)
    {
    }

    RepoCheckOutcome run()
    {
        // The && chain keeps later groups from being built or run after one has stopped, which
        // matters because their look-ups rely on values the earlier groups have settled. titleRows
        // and buyerRows answer true when the order has no such part, so a plain buy goes straight
        // from the issue to the terms.
        const bool passes = m_outcome.passes(orderRows()) && titleRows() && m_outcome.passes(termRows()) &&
                            m_outcome.passes(repurchaseRows()) && m_outcome.passes(sideRows(m_form.seller, false)) &&
                            buyerRows();
        // The verdict is the same whatever stopped the chain, be it a row that said no or a
        // look-up that could not be read.
        if (!passes)
            m_outcome.verdict = CheckVerdict::Refused;
        return m_outcome;
    }

private:
    // Reads the flag as the form holds it, not the one reloaded with the issue. For fixed income,
    // row a + 13 has already refused a disagreement between the two, so later groups can rely on
    // this one.
    bool individual() const { return equals(m_form.tIndv, 1); }
    QString side() const { return m_o.tipord; }

    // ---- A: the order and its issue -----------------------------------------------------------

    StepTest reloadIssue()
    {
        RepoIssue issue;
        const Found answer = CargarEmision(m_lookups, m_o.valorx, issue);
        // Only an issue that was found replaces anything. On the other answers the members and the
        // effects stay as they were, and the row ends the check.
        if (answer == Found::Yes) {
            // From here on the foreign-issue, type, year-basis and maturity rows use these values.
            // The rate type and the year basis are also what the title look-up in group B is
            // given.
            m_coloca = issue.data.coloca;
            m_codtva = issue.data.tipren.toString();
            m_o.yearBasis = issue.yearBasis;
            m_o.tiptas = issue.tiptas;
            m_o.issueMaturity = issue.data.maturityDate;
            m_tIndv2 = issue.individualTitle;
            m_dv = issue.daysToMaturity;
            m_outcome.effects.issue = issue;
        }
        return answerOf(answer, Found::No);
    }

    QList<CheckStep> orderRows()
    {
        const QStringList focus{QStringLiteral("VALORX")};
        const int a = kRepoOrderRows;
        // Worked out once and captured by value, so the test and its message cannot disagree on
        // which of the two is missing.
        const bool numberMissing = !hasValue(m_form.numord);
        // Kept as a function because row a + 7 may change m_codtva. A bool computed here would
        // hold the form's type of value, not the one just read. "V" marks shares, which have no
        // year basis or individual titles to check.
        const auto fixedIncome = [this] { return !is(m_codtva, "V"); };
        // Rows a + 5 and a + 6 make sure there is an accepted key before a + 7 looks it up, and
        // everything from a + 9 on reads what that look-up stored. Moving a row that uses
        // m_coloca, m_codtva or the year basis above a + 7 would make it judge stale values. A
        // previous offer is exempt from the guarantee row.
        return {
            {a + 1, [this] { return refusesWhen(is(m_form.opeGar, "N") && !m_o.previousOffer); },
             fixedText("Garantía para operar vencida"), focus},
            {a + 2,
             [this, numberMissing] {
                 // Applies to modifications alone, since these must point at an existing order by
                 // number and date; a new offer has neither yet.
                 return refusesWhen(is(m_o.orderAction, "M") && (numberMissing || !m_form.fecord.isValid()));
             },
             [numberMissing] {
                 // When both are missing the number is named; the date is asked for only once the
                 // number is there.
                 return QStringLiteral("A la oferta le falta ") +
                        (numberMissing ? QStringLiteral("el número") : QStringLiteral("la fecha")) +
                        QStringLiteral(" de la orden  ...Verifique");
             },
             focus},
            {a + 3, [this] { return refusesWhen(side().isEmpty()); },
             fixedText("A la oferta le falta ingresar el tipo de oferta ...Verifique"), focus},
            {a + 4, [this] { return refusesWhen(!m_form.fecven.isValid()); },
             fixedText("A la oferta le falta ingresar la fecha de vigencia  ...Verifique"), focus},
            {a + 5, [this] { return refusesWhen(m_o.valorx.isEmpty()); },
             fixedText("A la oferta le falta ingresar código de la emisión a negociar ...Verifique"), focus},
            {a + 6, [this] { return refusesWhen(m_form.issueFieldEnabled && !m_o.issueAccepted); },
             fixedText("Los valores asociados a la emisión no han sido asignados ...Presione <Enter> "), focus},
            {a + 7, [this] { return reloadIssue(); }, fixedText("Emisión no encontrada ...Verifique"), focus},
            {a + 8, [this] { return answered(EmisionBloqueada(m_lookups.shared, m_o.valorx)); },
             fixedText("La emisión seleccionda se encuentra bloqueada por el administrador"), focus},
            {a + 9, [this] { return refusesWhen(is(m_coloca, "I") && is(m_o.rights.titex2, "N")); },
             fixedText("El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique"), focus},
            {a + 10, [this] { return refusesWhen(is(m_coloca, "I") && is(m_o.rights.titex1, "N")); },
             fixedText("La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique"), focus},
            {a + 11, [this] { return refusesWhen(m_codtva.isEmpty()); },
             fixedText("Falta información de la emisión sobre el tipo de valor ...Verifique"), focus},
            {a + 12, [this] { return refusesWhen(is(m_codtva, "V") && is(m_o.repAcc, "N")); },
             fixedText(
                 "Ingreso Cancelado ya que la Casa corredora no esta autorizada a operar en reportos con acciones "
                 "... Verifique"),
             focus},
            {a + 13,
             [this, fixedIncome] {
                 // The flags are compared only when both hold a value. A form with 1 against an
                 // issue with 0 is refused, and the message is worded from the form's flag.
                 return refusesWhen(fixedIncome() && hasValue(m_form.tIndv) && hasValue(m_tIndv2) &&
                                    numberOf(m_form.tIndv) != numberOf(m_tIndv2));
             },
             [this] { return individualTitleMismatchText(individual()); }, focus},
            {a + 14, [this, fixedIncome] { return refusesWhen(fixedIncome() && m_o.yearBasis == 0); },
             fixedText("Falta información de la emisión sobre el tipo de año  ...Verifique"), focus},
        };
    }

    // ---- B: the reference title of a sell or a cross ------------------------------------------

    StepTest reloadTitle()
    {
        IndividualTitleFields fields;
        const Found answer =
            CargarTituloIndividual(m_lookups, m_o.valorx, m_o.yearBasis, m_o.numtit, m_o.tiptas, fields);
        // The title's own data takes over from the form's, and its days to maturity replace the
        // issue's in m_dv, so the portfolio limit of the side rows is measured on the title. A
        // title without that count gives 0, which exceeds no limit.
        if (answer == Found::Yes) {
            m_dv = fields.dv.value_or(0);
            m_o.titleMaturity = fields.maturity;
            m_o.tasvig = fields.rate;
            m_o.period = fields.period;
            m_outcome.effects.title = fields;
        }
        return answerOf(answer, Found::No);
    }

    StepTest periodKnown()
    {
        // An empty period is looked up as "0". When the call comes from titleRows, row b + 7 has
        // already refused both forms, so the look-up gets a real period.
        const QString period = m_o.period.isEmpty() ? QStringLiteral("0") : m_o.period;
        switch (vaduru::BuscarPeriodo(m_lookups.connection, period)) {
        case vaduru::LookupAnswer::Found: return StepTest::Passes;
        case vaduru::LookupAnswer::NotFound: return StepTest::Refuses;
        case vaduru::LookupAnswer::Failed: return StepTest::Failed;
        }
        // Reached only by a value outside the three answers. It counts as a failed look-up, so an
        // unexpected answer cannot let the order through.
        return StepTest::Failed;
    }

    bool titleRows()
    {
        // A buy names no reference title, and without individual titles or a title number there is
        // nothing to reload, so the group passes without a look-up.
        if (is(side(), "C") || !individual() || m_o.numtit.isEmpty())
            return true;
        const QStringList focus{QStringLiteral("NUMTIT")};
        const int b = kRepoTitleRows;
        // A rate type of "D" asks for neither a current rate nor an interest period, so rows b + 6
        // to b + 8 let it pass.
        const auto rated = [this] { return !is(m_o.tiptas, "D"); };
        // Row b + 1 comes first because the title look-up in b + 3 takes the rate type, and rows b
        // + 4 to b + 8 judge what that look-up brought back. A title maturing on the base date
        // itself is refused: with a base date of 10 March, 11 March is the first maturity
        // accepted.
        return m_outcome.passes({
            {b + 1,
             [this] { return refusesWhen(m_o.tiptas.isEmpty()); },
             fixedText("Falta información de la emisión sobre el tipo de tasa ... Verifique"),
             {QStringLiteral("VALORX")}},
            {b + 2, [this] { return refusesWhen(m_form.titleFieldEnabled && !m_o.titleAccepted); },
             fixedText("Las características del título de referencia no han sido asignadas ...Presione <Enter> "),
             focus},
            {b + 3, [this] { return reloadTitle(); }, fixedText("Título de referencia no encontrado ...Verifique"),
             focus},
            {b + 4, [this] { return refusesWhen(!m_o.titleMaturity.isValid()); },
             fixedText("El titulo individual no tiene fecha de vencimiento  ...Verifique"), focus},
            {b + 5, [this] { return refusesWhen(m_o.titleMaturity <= m_o.baseDate); },
             fixedText(
                 "La fecha de vencimiento del titulo individual debe ser mayor a la fecha del sistema  ...Verifique"),
             focus},
            {b + 6, [this, rated] { return refusesWhen(rated() && missing(m_o.tasvig)); },
             fixedText("El titulo de referencia no tiene tasa vigente ...Verifique"), focus},
            {b + 7, [this, rated] { return refusesWhen(rated() && (m_o.period.isEmpty() || is(m_o.period, "0"))); },
             fixedText("El titulo de referencia no tiene período de pago de intereses  ...Verifique"), focus},
            {b + 8, [this, rated] { return rated() ? periodKnown() : StepTest::Passes; },
             fixedText("El Período de pago de intereses del titulo de individual es inválido  ...Verifique"), focus},
        });
    }

    // ---- C: the terms, the repurchase date, the yield and the amount --------------------------

    QList<CheckStep> termRows()
    {
        const QStringList repoDays{QStringLiteral("PLAORD")};
        const QStringList settlement{QStringLiteral("PLALIQ")};
        const int c = kRepoTermRows;
        // Each range row follows the row that refuses an empty field, since outside() lets empty
        // values pass. The two terms differ at zero: 0 repo days are refused as missing, while 0
        // settlement days are a valid entry as far as c + 3 goes and are left to the range in c +
        // 4.
        return {
            {c + 1, [this] { return refusesWhen(missing(m_o.plaord)); },
             fixedText("A la oferta le falta ingresar el plazo ...Verifique"), repoDays},
            {c + 2, [this] { return refusesWhen(outside(m_o.plaord, m_limits.repo)); },
             [this] {
                 return rangeText("Número de días a reportar debe estar en el rango de [", m_limits.repo,
                                  "] ... Verifique");
             },
             repoDays},
            {c + 3, [this] { return refusesWhen(!hasValue(m_o.plaliq) || numberOf(m_o.plaliq) < 0); },
             fixedText("A la oferta le falta ingresar el T + N ...Verifique"), settlement},
            {c + 4, [this] { return refusesWhen(outside(m_o.plaliq, m_limits.settlement)); },
             [this] {
                 return rangeText("El plazo de liquidación debe estar en el rango de [", m_limits.settlement,
                                  "] ...Verifique");
             },
             settlement},
        };
    }

    // Tdias and the repurchase date, once the terms stand; the window keeps Tdias whatever follows.
    StepTest repurchaseDate()
    {
        // With no holidays, a base date on a Monday, 2 settlement days and 7 repo days settle on
        // Wednesday and repurchase on the Wednesday after. Both terms have passed their rows by
        // now, so neither is an empty value turned into 0.
        const std::optional<RepoDates> dates = repoDates(m_lookups, m_o.baseDate, whole(m_o.plaliq), whole(m_o.plaord));
        if (!dates)
            return StepTest::Failed;
        m_outcome.effects.tdias = dates->tdias;
        // Rows c + 6 to c + 9 all read this date. Until it is set here it is an invalid QDate, so
        // none of them may move above c + 5.
        m_repurchase = dates->repurchase;
        const std::optional<bool> holiday = m_lookups.shared.holiday(m_repurchase);
        return answered(holiday);
    }

    StepTest amortisation()
    {
        // The window opens on the base date, not on the settlement date, and closes on the
        // repurchase date. parPA carries the market's setting on whether a repo may pass an
        // amortisation payment.
        AmortisationWindow window;
        window.key = m_o.valorx;
        window.term = whole(m_o.plaord);
        window.start = m_o.baseDate;
        window.end = m_repurchase;
        window.parPA = m_limits.parPA;
        return answered(Hay_Amortizacion(m_lookups.connection, AmortisationForm::Repo, window));
    }

    // A maturity in force bounds the repo, whatever the days to it say: the repurchase date may
    // fall on it, or on the business day it rolls over to.
    StepTest maturity()
    {
        // An individual title matures on its own date, so the issue's date would be the wrong
        // bound for it. Without a valid date there is nothing to exceed and the row passes.
        const QDate maturity = individual() ? m_o.titleMaturity : m_o.issueMaturity;
        if (!maturity.isValid())
            return StepTest::Passes;
        // With a maturity on a Saturday and a working Monday after it, a repo ending on that
        // Monday still passes and one ending on Tuesday is refused. If the holidays could not be
        // read the row fails and does not guess.
        const std::optional<bool> within = repoEndWithinMaturity(m_lookups, m_repurchase, maturity);
        return !within ? StepTest::Failed : refusesWhen(!*within);
    }

    QList<CheckStep> repurchaseRows()
    {
        const QStringList repoDays{QStringLiteral("PLAORD")};
        const int c = kRepoTermRows;
        // The date is computed and tested for a holiday first, so a holiday that falls on a
        // Saturday is reported as a holiday. The yield and the amount come last and depend on
        // nothing computed here.
        return {
            {c + 5, [this] { return repurchaseDate(); },
             fixedText("La fecha de recompra de la oferta es día feriado ...Verifique"), repoDays},
            // The weekend by the day's number, whatever language the workstation names its days in.
            {c + 6, [this] { return refusesWhen(m_repurchase.dayOfWeek() == Qt::Saturday); },
             fixedText("La fecha de recompra de la oferta es Sábado ...Verifique"), repoDays},
            {c + 7, [this] { return refusesWhen(m_repurchase.dayOfWeek() == Qt::Sunday); },
             fixedText("La fecha de recompra de la oferta es Domingo ...Verifique"), repoDays},
            {c + 8, [this] { return amortisation(); },
             fixedText(
                 "Número de días a reportar excede la fecha de la próxima amortización de la emisión ...Verifique"),
             repoDays},
            {c + 9, [this] { return maturity(); },
             [this] {
                 // Makes the same choice as maturity(), so the message names the date that was
                 // really compared.
                 return QStringLiteral("Número de días a reportar excede la vigencia ") +
                        (individual() ? QStringLiteral("del título individual") : QStringLiteral("de la emisión")) +
                        QStringLiteral(" ...Verifique");
             },
             repoDays},
            {c + 10,
             [this] { return refusesWhen(missing(m_form.rendim)); },
             fixedText("A la oferta le falta ingresar el rendimiento ...Verifique"),
             {QStringLiteral("RENDIM")}},
            {c + 11,
             [this] { return refusesWhen(missing(m_form.valnom)); },
             fixedText("A la oferta le falta ingresar el monto ...Verifique"),
             {QStringLiteral("VALNOM")}},
        };
    }

    // ---- D and E: the two sides ---------------------------------------------------------------

    // The portfolio-management account may not buy beyond the year of the issue's basis.
    bool beyondPortfolioYear(const QString &sector) const
    {
        // An empty count of days is taken as 0 and stays within the limit.
        const double days = hasValue(m_dv) ? numberOf(m_dv) : 0;
        // The limit itself is allowed: on basis 1, 360 days pass and 361 are refused; on basis 2
        // the last day accepted is 365. Any other basis sets no limit here.
        return is(sector, "02") && ((m_o.yearBasis == 1 && days > 360) || (m_o.yearBasis == 2 && days > 365));
    }

    QString portfolioYearText() const
    {
        // The text is shown only after beyondPortfolioYear() has answered true, which needs basis
        // 1 or 2, so the second branch always means 365.
        return QStringLiteral(
                   "La operacion  no se puede realizar porque la Cuenta de Admon de Cartera no puede adquirir "
                   "titulos mayores a ") +
               (m_o.yearBasis == 1 ? QStringLiteral("360") : QStringLiteral("365")) +
               QStringLiteral(" días ...Verifique");
    }

    // Everything but a buy reads as a sale, which also suits a cross, because its first side is
    // the seller.
    QString sideWord() const { return is(side(), "C") ? QStringLiteral("Compra") : QStringLiteral("Vende"); }

    // The seller or only side (D1 to D16); the buyer of a cross has the same rows with wordings of
    // its own and no side condition on the portfolio limit (E1 to E16). A client the house does not
    // have is refused: it would otherwise go out in the record and the row unchecked.
    QList<CheckStep> sideRows(const SideFields &own, bool buyer)
    {
        // Both sides keep the same offsets, so one rule has matching numbers: the house part is
        // 412 for the seller and 512 for the buyer.
        const int first = buyer ? kRepoBuyerRows : kRepoSellerRows;
        const SideWord word = buyer ? SideWord::buyerOfCross() : SideWord::of(sideWord());
        // Picks the window field that takes the focus. The buyer of a cross has fields of its own,
        // and a refusal must lead to the side it is about.
        const auto field = [buyer](const char *seller, const char *buyerField) {
            return QStringList{QString::fromLatin1(buyer ? buyerField : seller)};
        };
        const QStringList client = field("CODCLI", "CODCLC");
        const QStringList sector = field("CODSEC", "CODSE1");
        const QStringList accountClient = field("CTACLI", "CTACLC");
        const QStringList type = field("CTATCU", "CTATCC");
        // Built ahead of the list because the buyer's message replaces the shared one; the test
        // inside stays the same for both.
        CheckStep registered = registeredAccount(first + 7, m_clients, own, word, UnknownClient::Refused, client);
        if (buyer)
            registered.message = fixedText("La información del cliente casa no corresponde. Presione F9 para Lista de "
                                           "Valores.");
        // The limit concerns whoever acquires the title: the single side of a buy, or the buyer of
        // a cross. The seller of a cross is checked with "*" as the order's side, so it is not
        // limited.
        const bool limited = buyer || is(side(), "C");
        // The numbers must stay clear of each other: the account parts start at 4 and have to end
        // before the registered account at 7, and the fund types start at 14 and have to end
        // before 17, which buyerRows adds.
        return QList<CheckStep>{
                   sixDigits(first + 1, own, word, client),
                   housePrefix(first + 2, own, m_form.house, word, client),
                   sectorMissing(first + 3, own, word.word, sector),
               } +
               accountPartSteps(first + 4, own, word, buyer ? Side::Buyer : Side::Seller, false) +
               QList<CheckStep>{
                   registered,
                   sectorKnown(first + 8, m_clients, own, word, sector),
                   afpRight(first + 9, own, m_form.negAfp, HouseTitle::LowerCase, sector),
                   fundRight(first + 10, own, m_form.negAfp, HouseTitle::LowerCase, sector),
                   {first + 11,
                    [this, own, limited] { return refusesWhen(limited && beyondPortfolioYear(own.codsec)); },
                    [this] { return portfolioYearText(); }, sector},
                   housePart(first + 12, own, m_form.house, true, accountClient),
                   typeAgainstSector(first + 13, own, true, word, type),
               } +
               fundTypes(first + 14, own, m_form.house, type);
    }

    bool buyerRows()
    {
        // Only a cross has a second side; any other order passes here whatever its buyer fields
        // hold.
        if (!is(side(), "*"))
            return true;
        // Row 517 compares the two sides with each other, so it runs after each has passed its own
        // rows.
        return m_outcome.passes(sideRows(m_form.buyer, true) +
                                QList<CheckStep>{ownAccountAgainstPortfolio(kRepoBuyerRows + 17, m_form.seller,
                                                                            m_form.buyer, {QStringLiteral("CODSE1")})});
    }

    const RepoCheckForm &m_form;
    RepoForm m_o; // the order's fields, with what the look-ups reload
    RepoLookups &m_lookups;
    ClientLookups &m_clients;
    const RepoTermLimits &m_limits;
    QString m_coloca, m_codtva;
    QVariant m_tIndv2;
    // Days to maturity, first the form's, then the issue's, then the reference title's when group
    // B reloads one.
    QVariant m_dv;
    QDate m_repurchase;
    RepoCheckOutcome m_outcome;
};

} // namespace

RepoCheckOutcome checkRepoOrder(const RepoCheckForm &form, RepoLookups &lookups, ClientLookups &clients,
                                const RepoTermLimits &limits)
{
    // The checker lives only for this call and the outcome is returned by value, so no reference
    // to the form or the look-ups is kept afterwards.
    return RepoCheck(form, lookups, clients, limits).run();
}

} // namespace orderrules
