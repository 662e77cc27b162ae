#include "orders/primary/primaryordercheck.h"

#include "core/marketparameters.h"
#include "core/sharedroutines.h"
#include "orders/shared/houserules.h"
#include "orders/shared/issuerules.h"

#include <cmath>

namespace orderrules {

namespace {

bool empty(const QVariant &value)
{
    return !hasValue(value);
}

// An empty number, or one of 0 or less.
bool missing(const QVariant &value)
{
    return !hasValue(value) || value.toDouble() <= 0;
}

// The checks in their order. Each step answers true when the accept may go on; a refusal is
// kept in the outcome.
class PrimaryCheck {
public:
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
        const bool passes = sessionAndRights() && actingUser() && header() && issue() && issueDates() && term() &&
                            multiples() && priceAndAmount() && marketMinimum() && counterparty() && sides();
        if (!passes && m_outcome.verdict == CheckVerdict::Send)
            m_outcome.verdict = CheckVerdict::Refused;
        return m_outcome;
    }

private:
    bool refuse(int check, const QString &message, QStringList focus, FocusRule rule = FocusRule::FirstEnabled)
    {
        m_outcome.verdict = CheckVerdict::Refused;
        m_outcome.refusal = {check, message, std::move(focus), rule};
        return false;
    }
    bool refuse(int check, const char *message, QStringList focus, FocusRule rule = FocusRule::FirstEnabled)
    {
        return refuse(check, QString::fromUtf8(message), std::move(focus), rule);
    }
    // A failed look-up has been reported: the accept ends with no second message.
    bool lookupFailed(int check) { return refuse(check, QString(), {}, FocusRule::IfEnabled); }

    bool administrator() const { return is(m_order.acceso, "C") && is(m_order.modulo, "M"); }
    bool dealer() const { return is(m_order.acceso, "C") && is(m_order.modulo, "O"); }
    bool modification() const { return is(m_order.orderAction, "M"); }
    QString key() const { return m_order.valorx; }
    QString mode() const { return m_order.modneg; }
    QString side() const { return m_order.tipord; }

    // The command checks the user's rights and the market's session when it runs, whatever the
    // state of the button or key that reached it.
    bool sessionAndRights()
    {
        if (!administrator() && !dealer())
            return refuse(0, "El usuario no esta autorizado a ingresar ofertas ...Verifique", {QStringLiteral("Text1")},
                          FocusRule::Only);
        if (!is(m_form.primarySession, "A"))
            return refuse(0, "La sesión del mercado primario no esta activa ...Verifique", {QStringLiteral("Text1")},
                          FocusRule::Only);
        return true;
    }

    bool actingUser()
    {
        if (!administrator())
            return signedOnUserStillDeals();
        const QStringList focus{QStringLiteral("CODMIE")};
        if (modification()) {
            if (m_order.codccm.isEmpty())
                return refuse(1,
                              "Falta información sobre la casa corredora a la que le pertenece la oferta "
                              "...Verifique",
                              focus);
            const Found house = SelectCasa(m_connection, m_order.codccm);
            if (house == Found::Failed)
                return lookupFailed(2);
            if (house == Found::No)
                return refuse(2, "La Casa corredora a la que le pertenece la oferta es inválida ...Verifique", focus);
        }
        if (m_form.codmie.isEmpty())
            return refuse(3, "No se le ha asignado un agente corredor a la oferta ...Verifique", focus);
        const bool unvalidated =
            (is(m_order.orderAction, "I") && m_form.codmieEnabled) || (modification() && !m_form.codmieValidated);
        if (unvalidated)
            return refuse(4, "Los valores asociados al usuario no han sido asignados ...Presione <Enter> ", focus);
        return agentAndEnablements(m_form.codmie, modification());
    }

    // An operator acts for himself: his rights came with the sign-on and are read again here, so
    // that an enablement withdrawn since then stops the order.
    bool signedOnUserStillDeals()
    {
        if (!dealer())
            return true;
        return agentAndEnablements(m_form.signedOnUser, true);
    }

    bool agentAndEnablements(const QString &user, bool houseFixed)
    {
        const QStringList focus{QStringLiteral("CODMIE")};
        Agent agent;
        const Found found = SelectAgente(m_connection, user, m_order.codccm, houseFixed, agent);
        if (found == Found::Failed)
            return lookupFailed(5);
        if (found == Found::No)
            return refuse(5, "Agente Corredor no encontrado ...Verifique", focus);
        // The house goes in as a copy: the order's house field stays as it is.
        const QString house = houseFixed ? m_order.codccm : agent.house;
        if (administrator())
            m_outcome.effects.codacb = agent.agentCode;
        Rights rights;
        const Found enablements = SelectHabilita(m_connection, house, user, rights);
        if (enablements == Found::Failed)
            return lookupFailed(6);
        if (enablements == Found::No)
            return refuse(6, "Falta información sobre los parámetros del agente corredor ...Verifique", focus);
        m_rights = rights;
        m_outcome.effects.rights = rights;
        return true;
    }

    bool header()
    {
        const QStringList issueField{QStringLiteral("VALORX")};
        if (is(m_rights.opeGar, "N"))
            return refuse(7, "Garantía para operar vencida", issueField);
        if (m_order.codmer.isEmpty())
            return refuse(8, "A la oferta le falta el código de mercado ...Verifique", issueField);
        if (mode().isEmpty())
            return refuse(9, "A la oferta le falta la modalidad de negociación ...Verifique", issueField);
        if (side().isEmpty())
            return refuse(10, "A la oferta le falta ingresar el tipo de oferta ...Verifique", issueField);
        const bool cross = is(mode(), "C") && is(vaduru::gParPC, "N");
        if (cross || (is(mode(), "P") && is(vaduru::gParPP, "N")))
            return refuse(11,
                          QStringLiteral("No opera modalidad ") +
                              (cross ? QStringLiteral("cruces ") : QStringLiteral("precios convenidos ")) +
                              QStringLiteral("en mercado primario ...Verifique"),
                          {QStringLiteral("Text1")}, FocusRule::Only);
        const bool numberMissing = empty(m_form.numord);
        if ((is(side(), "C") || modification()) && (numberMissing || m_form.fecord.isEmpty()))
            return refuse(12,
                          QStringLiteral("A la oferta le falta ") +
                              (numberMissing ? QStringLiteral("el número") : QStringLiteral("la fecha")) +
                              QStringLiteral(" de la orden") +
                              (is(side(), "C") ? QStringLiteral(" de venta") : QString()) +
                              QStringLiteral("  ...Verifique"),
                          {QStringLiteral("Text1")}, FocusRule::Only);
        return true;
    }

    bool issue()
    {
        const QStringList focus{QStringLiteral("VALORX")};
        if (key().isEmpty())
            return refuse(13, "A la oferta le falta ingresar código de la emisión a negociar ...Verifique", focus);
        if (m_order.issueFieldEnabled)
            return refuse(14, "Los valores asociados a la emisión no han sido asignados ...Presione <Enter> ", focus,
                          FocusRule::Only);
        IssueData reloaded;
        const Found found = m_lookups.issue(key(), mode(), reloaded);
        if (found == Found::Failed)
            return lookupFailed(15);
        if (found == Found::No)
            return refuse(15, "Emisión no encontrada ...Verifique", focus);
        m_issue = reloaded;
        m_outcome.effects.issue = reloaded;
        const std::optional<bool> blocked = EmisionBloqueada(m_lookups, key());
        if (!blocked)
            return lookupFailed(16);
        if (*blocked)
            return refuse(16, "La emisión seleccionda se encuentra bloqueada por el administrador", focus);
        const bool foreign = is(m_issue.coloca, "I");
        if (foreign && is(m_rights.titex2, "N"))
            return refuse(17, "El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique",
                          focus);
        if (foreign && is(m_rights.titex1, "N"))
            return refuse(18, "La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique",
                          focus);
        if (m_issue.tipren.toString().isEmpty())
            return refuse(19, "Falta información de la emisión sobre el tipo de valor ...Verifique", focus);
        return true;
    }

    std::optional<bool> businessDay(int check, const QDate &day)
    {
        const std::optional<bool> answer = EsDiaHabil(m_lookups, day);
        if (!answer)
            lookupFailed(check);
        return answer;
    }

    bool issueDates()
    {
        if (modification() || is(side(), "C"))
            return takeComputedValues();
        const QStringList focus{QStringLiteral("VALORX")};
        const QDate placed = m_issue.placementDate;
        const QDate today = m_order.today;
        if (!placed.isValid())
            return refuse(20, "La fecha de negociación de la emisión no se ha definido ...Verifique", focus);
        if (is(m_order.modulo, "O") && placed != today)
            return refuse(21, "La fecha de negociación de la emisión no es hoy ...Verifique", focus);
        if (is(m_order.modulo, "M") && placed >= today)
            return refuse(22, "La fecha de negociación de la emisión debe ser menor al día de hoy ...Verifique", focus);
        const std::optional<bool> placedOnBusinessDay = businessDay(23, placed);
        if (!placedOnBusinessDay)
            return false;
        if (!*placedOnBusinessDay)
            return refuse(23, "La fecha de negociación debe ser dia habil ...Verifique", focus);
        const QDate issued = m_issue.issueDate;
        if (!issued.isValid() || issued < placed)
            return refuse(24, "La fecha de emisión es inválida ...Verifique", focus);
        const std::optional<bool> issuedOnBusinessDay = businessDay(25, issued);
        if (!issuedOnBusinessDay)
            return false;
        if (!*issuedOnBusinessDay)
            return refuse(25, "La fecha de emisión debe ser dia habil ...Verifique", focus);
        const QDate maturity = m_issue.maturityDate;
        if (!is(m_issue.tipren.toString(), "V") && (!maturity.isValid() || maturity <= issued || maturity <= today))
            return refuse(26, "La fecha de vencimiento de la emisión es inválida ...Verifique", focus);
        const QString colcas = m_issue.colcas.toString();
        if (colcas.isEmpty() || colcas != m_order.codccm)
            return refuse(27, "La Casa corredora de la oferta no coincide con la que colocará la emisión ...Verifique",
                          focus);
        if (is(mode().toUpper(), "N")) {
            const std::optional<bool> sold = ExisteVentaPrimario(m_lookups, key());
            if (!sold)
                return lookupFailed(28);
            if (*sold)
                return refuse(28, "La orden de venta de primario para la emisión ya fue ingresada ...Verifique", focus);
        }
        if (missing(m_issue.dispob))
            return refuse(29, "La emisión no tiene monto disponible en bolsa ...Verifique", focus);
        return takeComputedValues();
    }

    // The order amount the minimums compare (price times shares, or the nominal amount).
    bool takeComputedValues()
    {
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

    bool term()
    {
        const QStringList focus{QStringLiteral("PLAORD")};
        if (empty(m_order.plaord))
            return refuse(30, "A la oferta le falta el plazo de liquidación ...Verifique", focus);
        const int plaord = m_order.plaord.toInt();
        if (const std::optional<TermRange> range = rangeOf(m_ranges, mode());
            range && (plaord < range->lower || plaord > range->upper))
            return refuse(31,
                          QStringLiteral("El plazo debe estar en el rango de [") + QString::number(range->lower) +
                              QStringLiteral(" - ") + QString::number(range->upper) + QStringLiteral("] ...Verifique"),
                          focus);
        if (!is(side(), "V") && plaord == 0) {
            const std::optional<bool> within = m_lookups.withinT0Hours();
            if (!within)
                return lookupFailed(32);
            if (!*within)
                return refuse(32, t0HoursText(), focus);
        }
        const std::optional<int> days = m_lookups.calendarDays(plaord);
        const bool remainder = (is(mode(), "r") || is(mode(), "n")) && is(m_order.codmer, "p") && plaord != 0;
        if (!days)
            return lookupFailed(33);
        if (!remainder)
            return true;
        // An issue without maturity counts as the zero date: no remainder order reaches past it.
        const QDate settlement = m_order.today.addDays(*days);
        const QDate maturity = m_issue.maturityDate;
        if (!maturity.isValid() || maturity <= settlement)
            return refuse(34, QStringLiteral("El plazo de liquidación excede la vigencia de la emisión ...Verifique"),
                          focus);
        return true;
    }

    bool multiples()
    {
        const QStringList focus{QStringLiteral("VALORX")};
        const bool amortised = hasValue(m_order.conamo) && m_order.conamo.toInt() == 1;
        const bool remainder = is(mode(), "r") || is(mode(), "n");
        if (amortised && (!remainder || is(m_order.codmer, "1")))
            return refuse(
                35,
                QStringLiteral("La amortización solo se aplica a las emisiones de renta fija en las modalidades de "
                               "normal saldo y remate saldo ...Verifique"),
                focus);
        if (remainder && is(m_order.codmer, "p")) {
            const std::optional<bool> within =
                BuscarMultiploAmortizacion(m_lookups, key(), m_order.plaord.toInt(), m_order.today);
            if (!within)
                return lookupFailed(36);
            if (*within != amortised)
                return refuse(
                    36,
                    (amortised ? QStringLiteral("No se") : QStringLiteral("Se")) +
                        QStringLiteral(" debe aplicar la amortización a la emisión para el plazo de liquidación "
                                       "especificado...Verifique"),
                    focus);
        }
        const QString purpose =
            amortised ? QStringLiteral("despues de aplicar amortización") : QStringLiteral("para la negociación");
        WatchedLookups watched(m_lookups);
        QVariant mulneg, monmin;
        if (!BuscarMultiplo(watched, key(), amortised ? 1 : 0, mulneg, monmin)) {
            if (watched.failed())
                return lookupFailed(37);
            return refuse(37,
                          QStringLiteral("La emisión seleccionda no tiene definido el Múltiplo y Mínimo ") + purpose +
                              QStringLiteral(" ...Verifique"),
                          focus);
        }
        m_mulneg = mulneg;
        m_monmin = monmin;
        m_outcome.effects.multiples = std::make_pair(mulneg, monmin);
        if (missing(mulneg) || missing(monmin))
            return refuse(38,
                          QStringLiteral("La emisión seleccionda no tiene definido el Múltiplo y/o Mínimo ") + purpose +
                              QStringLiteral(" ...Verifique"),
                          focus);
        return true;
    }

    bool priceAndAmount()
    {
        const QStringList priceField{QStringLiteral("PRECIO")};
        const QStringList amountField{QStringLiteral("VALNOM")};
        if (missing(m_order.precio))
            return refuse(39, "A la oferta le falta el precio ...Verifique", priceField);
        if (!is(side(), "C") && !sameAmount(m_order.precio, m_issue.precio))
            return refuse(40, "El precio debe coincidir con el especificado en bolsa ...Verifique", priceField);
        if (missing(m_order.valnom))
            return refuse(41, "A la oferta le falta el monto  ...Verifique", amountField);
        const bool amortised = hasValue(m_order.conamo) && m_order.conamo.toInt() == 1;
        if (!vaduru::Es_multiplo(m_order.valnom, m_mulneg))
            return refuse(42,
                          QStringLiteral("El monto no es multiplo ") +
                              (amortised && is(m_order.modulo, "M") ? QStringLiteral("despues de aplicar amortización")
                                                                    : QString()) +
                              QStringLiteral(" ...Verifique"),
                          amountField);
        const double amount = m_order.valnom.toDouble();
        if (amount < m_monmin.toDouble())
            return refuse(43, QStringLiteral("El monto es menor al monto mínimo ...Verifique"), amountField);
        if (!is(side(), "C") && (empty(m_issue.dispob) || amount > m_issue.dispob.toDouble()))
            return refuse(44, "No existe suficiente disponibilidad en bolsa para la emisión...Verifique", amountField);
        if (is(mode().toUpper(), "N") && is(side(), "C") &&
            (empty(m_order.offerAmount) || amount > m_order.offerAmount.toDouble()))
            return refuse(45, "No existe suficiente disponibilidad ...Verifique", amountField);
        return true;
    }

    bool marketMinimum()
    {
        if (hasValue(m_order.opEsp) && m_order.opEsp.toDouble() != 0)
            return true;
        const std::optional<Refusal> below = marketMinimumRefusal(m_order.codmer, mode(), m_orderAmount, m_minimums);
        if (!below)
            return true;
        const int check = is(mode(), "P") ? 47 : is(mode(), "C") ? 48 : 46;
        return refuse(check, below->message, {QStringLiteral("VALNOM")});
    }

    bool counterparty()
    {
        const QStringList focus{QStringLiteral("CODCCP")};
        const QString &codccp = m_order.codccp;
        const bool agreedSale = is(side(), "V") && is(mode(), "P");
        if (agreedSale && codccp.isEmpty())
            return refuse(49, "A la oferta le falta ingresar la Casa Corredora Contraparte ...Verifique", focus,
                          FocusRule::IfEnabled);
        if (agreedSale && codccp == m_order.codccm)
            return refuse(50, "No se permite colocar la casa que vende como contraparte ...Verifique", focus,
                          FocusRule::IfEnabled);
        const bool auction = is(mode().toUpper(), "R");
        if (!codccp.isEmpty() && (is(mode(), "P") || auction)) {
            const Found house = SelectCasa(m_connection, codccp);
            if (house == Found::Failed)
                return lookupFailed(51);
            if (house == Found::No)
                return refuse(51,
                              QStringLiteral("Código de casa corredora de la contraparte no encontrado ...Verifique"),
                              focus, FocusRule::IfEnabled);
        }
        if (is(m_order.codmer, "p") && !m_form.fecven.isValid())
            return refuse(52, "Falta la fecha de vigencia de la oferta ...Verifique", {QStringLiteral("Text1")},
                          FocusRule::Only);
        if (is(side(), "V") && !codccp.isEmpty() && auction && m_form.fecven != m_order.today)
            return refuse(53, "La vigencia de la oferta deberia ser del dia ...Verifique", focus);
        return true;
    }

    bool sides();
    bool sellerSide();
    bool unchangedModification();
    bool buyerSide();
    // The look-up of a side's client; false ends the accept.
    std::optional<bool> registered(int check, const QString &codcli);
    // Runs the steps in their order; false at the first that refuses or whose look-up failed.
    bool steps(const QList<CheckStep> &steps);

    const PrimaryCheckForm &m_form;
    const OrderForm &m_order;
    vaduru::WindowConnection &m_connection;
    OrderLookups &m_lookups;
    ClientLookups &m_clients;
    const TermRanges &m_ranges;
    const MarketMinimums &m_minimums;
    Rights m_rights;
    IssueData m_issue;
    QVariant m_mulneg;
    QVariant m_monmin;
    double m_orderAmount = 0;
    bool m_withoutAccount = false; // a buy at T+n for an unregistered client, without account
    PrimaryCheckOutcome m_outcome;
};

std::optional<bool> PrimaryCheck::registered(int check, const QString &codcli)
{
    const Found found = m_clients.clientOfHouse(codcli);
    if (found == Found::Failed) {
        // A client whose registration could not be read is not one the house has not registered.
        lookupFailed(check);
        return std::nullopt;
    }
    return found == Found::Yes;
}

bool PrimaryCheck::sides()
{
    if (!sellerSide())
        return false;
    if (m_withoutAccount)
        return true;
    if (is(side(), "V") && modification())
        return unchangedModification();
    if (!is(side(), "*"))
        return true;
    return buyerSide();
}

bool PrimaryCheck::steps(const QList<CheckStep> &steps)
{
    if (runCheckSteps(steps, m_outcome.refusal))
        return true;
    m_outcome.verdict = CheckVerdict::Refused;
    return false;
}

bool PrimaryCheck::sellerSide()
{
    const SideFields &seller = m_form.seller;
    const QString word = is(side(), "C") ? QStringLiteral("Compra") : QStringLiteral("Vende");
    // The client code begins with the order's house.
    if (!steps(dealingSellerClientSteps(54, m_clients, seller, word, m_rights.negAfp, m_order.codccm)))
        return false;
    if (is(side(), "C") && m_order.plaord.toInt() != 0 && missing(seller.ctacod) && seller.ctatcu.isEmpty()) {
        const std::optional<bool> known = registered(60, seller.codcli);
        if (!known)
            return false;
        if (!*known) {
            m_withoutAccount = true;
            return true;
        }
    }
    const DealingAccount account{m_order.codccm, m_form.house, is(m_form.operatorType, "L"), is(m_order.modulo, "O")};
    return steps(dealingSellerAccountSteps(60, m_clients, seller, word, account));
}

bool PrimaryCheck::unchangedModification()
{
    const bool unchanged = sameAmount(m_order.valnom, m_form.previousAmount) &&
                           sameAmount(m_order.precio, m_form.previousPrice) && m_form.codmie == m_form.offerActingUser;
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
    const bool passes = steps(dealingBuyerSectorSteps(70, m_clients, buyer, m_rights.negAfp) +
                              QList<CheckStep>{
                                  fundRight(73, buyer, m_rights.negAfp, HouseTitle::LowerCase, sectorFocus),
                                  ownAccountAgainstPortfolio(74, m_form.seller, buyer, sectorFocus),
                                  sixDigits(75, buyer, crossBuyer, clientFocus),
                                  housePrefix(76, buyer, m_order.codccm, crossBuyer, clientFocus),
                              });
    if (!passes)
        return false;
    if (m_order.plaord.toInt() != 0 && missing(buyer.ctacod) && buyer.ctatcu.isEmpty()) {
        const std::optional<bool> known = registered(77, buyer.codcli);
        if (!known)
            return false;
        if (!*known)
            return true;
    }
    const QStringList typeFocus{QStringLiteral("CTATCC"), QStringLiteral("CODCLC")};
    return steps(accountPartSteps(77, buyer, crossBuyer, Side::Buyer, true) +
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
    return PrimaryCheck(form, connection, lookups, clients, ranges, minimums).run();
}

} // namespace orderrules
