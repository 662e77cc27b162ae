/*
 * Decides what the client, sector and account fields of an order side may hold, without touching a
 * control. Each validate function takes a context, a snapshot of the fields and a SideRules
 * configuration, runs its steps in a fixed order and returns the first refusal, or else what is to
 * be written back. The four SideRules factories hold the differences between the windows, so that
 * the steps themselves are shared. Data comes through ClientLookups; DatabaseClientLookups answers
 * with queries and tells "not found" apart from "failed", and a failure stops the rule with an
 * empty message.
 */
#include "orders/shared/siderules.h"

#include "core/vaduru.h"

namespace orderrules {

namespace {

// A failed look-up has been reported where it failed: the rule stops, says nothing more and
// keeps the value, so that nothing passes on an answer that never came.
Refusal failedLookup()
{
    return Refusal{QString(), OnRefusal::Keep};
}

// The message of a client rule of the shared module, the steps here compose their own refusals.
std::optional<QString> stepText(const std::optional<Refusal> &refusal)
{
    // Only the message passes; what happens to the field's value is decided by the rule that makes
    // the final refusal.
    return refusal ? std::optional<QString>(refusal->message) : std::nullopt;
}

// The repo window re-validating names the side in its messages. firstFour: the wording of the
// code, sector and type steps ("vende"), else that of the account steps ("venta").
QString sideWord(const SideContext &context, Side side, bool firstFour)
{
    // A buyer side is always "compra", and so is a seller side when tipord is "C". A seller side
    // with tipord "*" gives "vende" or "venta", depending on firstFour.
    if (side == Side::Buyer || is(context.tipord, "C"))
        return QStringLiteral("compra");
    return firstFour ? QStringLiteral("vende") : QStringLiteral("venta");
}

bool sideNamed(const SideContext &context, const SideRules &rules)
{
    // Both are needed: a window with this rule still uses the general wording, and clears a
    // refused client, while it is not re-validating.
    return rules.sideNamedRevalidation && context.revalidating;
}

bool maturityLimitApplies(const SideContext &context, Side side, const SideRules &rules)
{
    switch (rules.maturity) {
    case MaturityLimit::RepoOrder:
        // For a repo order the limit holds for one side only: the seller side when tipord is "C",
        // the buyer side when it is "*". Without a valorx it holds for neither.
        return !context.valorx.isEmpty() &&
               ((side == Side::Seller && is(context.tipord, "C")) || (side == Side::Buyer && is(context.tipord, "*")));
    // The offer book does not look at the side: the market type must be "R" and tipord anything
    // but "C".
    case MaturityLimit::OfferBook: return is(context.marketType, "R") && !is(context.tipord, "C");
    case MaturityLimit::None: return false;
    }
    return false;
}

std::optional<QString> maturityLimit(const SideContext &context, Side side, const SideRules &rules,
                                     const QString &sector)
{
    // An empty answer means either that the limit does not apply or that the sector passes it; the
    // callers treat both alike.
    if (!maturityLimitApplies(context, side, rules))
        return std::nullopt;
    return stepText(vaduru::clientrules::portfolioTerm(sector, context.yearBasis, context.daysToMaturity));
}

QString afpText()
{
    // The order windows word it with a trailing blank, on either side.
    return vaduru::clientrules::afpClient(QStringLiteral("N"), QStringLiteral("04"), true)->message;
}

QString fundsText()
{
    return QStringLiteral("La Casa corredora no esta autorizada a operar con Fondos de Inversión ... Verifique ");
}

QString typeAgainstSectorText()
{
    // The wording is taken from the shared rule by giving it a pair it refuses, sector "01" with
    // an empty type. That pair must go on being refused, because the message is read without
    // testing for an answer. afpText leans on "N" with "04" in the same way.
    return vaduru::clientrules::sectorAccountType(QStringLiteral("01"), QString())->message;
}

// The client rule's steps that test the default account, in their order; the first refusal.
class ClientSteps {
public:
    // The context and the rules are kept by reference, so an object of this class must not outlive
    // the call that made it. The account's parts are copied as text.
    ClientSteps(const SideContext &context, Side side, const SideRules &rules, const DefaultAccount &account)
        : m_context(context)
        , m_side(side)
        , m_rules(rules)
        , m_sector(account.sector.toString())
        , m_ctacli(account.ctacli.toString())
        , m_ctatcu(account.ctatcu.toString())
    {
    }

    std::optional<QString> enablement() const
    {
        // Sector "04" is tested whatever fundRules says, and has a message of its own; the fund
        // sectors are tested only where fundRules is on.
        if (is(m_context.negAfp, "N") && is(m_sector, "04"))
            return afpText();
        if (m_rules.fundRules && is(m_context.negAfp, "N") && isFundSector(m_sector))
            return fundsText();
        return std::nullopt;
    }

    std::optional<QString> accountType() const
    {
        // With sellerAccountRulesLocalOnly, a seller side is spared the sector and type test
        // unless the operator type is "L". The fund test that follows is not spared: a non-local
        // operator's seller with sector "40", a client part other than the house and type "01" is
        // still refused, because that needs "02".
        const bool tested = !m_rules.sellerAccountRulesLocalOnly || m_side == Side::Buyer || local();
        const bool wrong = (tested && vaduru::clientrules::sectorAccountType(m_sector, m_ctatcu)) ||
                           (m_rules.fundRules && isFundSector(m_sector) &&
                            !fundTypeFits(m_sector, m_ctacli, m_context.house, m_ctatcu));
        if (!wrong)
            return std::nullopt;
        if (sideNamed(m_context, m_rules))
            return QStringLiteral("El Sector Economico del cliente que ") + sideWord(m_context, m_side, true) +
                   QStringLiteral(" no corresponde al tipo de cuenta declarada ...Verifique");
        return typeAgainstSectorText();
    }

    std::optional<QString> cross() const
    {
        if (!m_rules.crossRule)
            return std::nullopt;
        // Holds this side's sector against the one on the other side of the order.
        return stepText(vaduru::clientrules::ownAgainstPortfolio(m_context.tipord, m_sector, m_context.otherSector));
    }

    std::optional<QString> houseClientPart() const
    {
        // Here the flag spares a non-local operator on both sides, unlike in accountType, where
        // the buyer side is always tested.
        if (m_rules.sellerAccountRulesLocalOnly && !local())
            return std::nullopt;
        const QString house = houseOf(m_rules.accountHouse, m_context);
        // The client part must equal the whole house code unless the rules list its sector as
        // free.
        if (m_rules.accountClientFreeSectors.contains(m_sector) || m_ctacli == house)
            return std::nullopt;
        return accountOwner() + house + QStringLiteral(" para el sector económico especificado...Verifique");
    }

    std::optional<QString> fundClientPart() const
    {
        // Measured against the signed-on house, not the one accountHouse names. For a fund sector
        // the client part is either that house or one of kFundClientParts.
        if (!m_rules.fundRules || !isFundSector(m_sector) || m_ctacli == m_context.house ||
            kFundClientParts.contains(m_ctacli))
            return std::nullopt;
        const QString joint = m_rules.fundClientsOr ? QStringLiteral("o") : QStringLiteral("y");
        // The codes are written out in the message, so a change to kFundClientParts has to be made
        // here and in validateAccountClient as well.
        return accountOwner() + m_context.house + QStringLiteral(", 1304, 1305 ") + joint +
               QStringLiteral(" 1306 para el sector económico especificado...Verifique");
    }

private:
    bool local() const { return is(m_context.operatorType, "L"); }

    QString accountOwner() const
    {
        if (sideNamed(m_context, m_rules))
            return QStringLiteral("El cliente de la cuenta de la ") + sideWord(m_context, m_side, false) +
                   QStringLiteral(" debe ser ");
        return QStringLiteral("El cliente de la cuenta debe ser ");
    }

    const SideContext &m_context;
    Side m_side;
    const SideRules &m_rules;
    QString m_sector, m_ctacli, m_ctatcu;
};

bool complete(const DefaultAccount &account)
{
    // The commissions are not asked for: an account without one still fills the side, and
    // applyClientOutcome then leaves the commission field alone.
    for (const QVariant *part : {&account.ctacod, &account.ctacli, &account.sector, &account.ctatcu})
        if (!part->isValid() || part->isNull())
            return false;
    return true;
}

QVariant commissionOf(const SideContext &context, Side side, const SideRules &rules, const DefaultAccount &account)
{
    if (rules.defaultAccount == DefaultAccountForm::OfferBook)
        // The counter-order's side: a buy when the shown offers are not purchases.
        return is(context.tipord, "C") ? account.comccv : account.comccc;
    if (side == Side::Buyer || is(context.tipord, "C"))
        return account.comccc;
    return account.comccv;
}

} // namespace

SideRules primarySideRules()
{
    // The plain defaults of SideRules are this window's rules, so changing a default there changes
    // this window and each factory below that does not set the field.
    return SideRules{};
}

SideRules secondarySideRules()
{
    SideRules rules;
    // Only the house that a client code must start with differs from the primary rules.
    rules.prefixHouse = HouseOf::SignedOn;
    return rules;
}

SideRules repoSideRules()
{
    SideRules rules;
    rules.prefixHouse = rules.accountHouse = rules.queryHouse = HouseOf::SignedOn;
    // Set together with a default account form other than Market: from the second session on, that
    // form also narrows the default account query.
    rules.sectorRule = vaduru::SectorRule::DirectClientsAfterFirstSession;
    rules.defaultAccount = DefaultAccountForm::Repo;
    rules.sellerAccountRulesLocalOnly = false;
    rules.fundClientsOr = true;
    rules.maturity = MaturityLimit::RepoOrder;
    rules.sideNamedRevalidation = true;
    // clearedClientPart then answers with the signed-on house and a locked field.
    rules.clearedClientPartLocked = true;
    rules.sectorFillHouse = HouseOf::SignedOn;
    // Handed on by validateSector as moveOn when it fills and locks the client part.
    rules.sectorFillMovesOn = false;
    return rules;
}

SideRules offerBookSideRules()
{
    SideRules rules;
    rules.prefixHouse = rules.accountHouse = rules.queryHouse = HouseOf::SignedOn;
    rules.sectorRule = vaduru::SectorRule::DirectClientsAfterFirstSession;
    rules.defaultAccount = DefaultAccountForm::OfferBook;
    rules.sellerAccountRulesLocalOnly = false;
    // The fund sectors are held to the enablement and their client parts as in the order windows.
    rules.crossRule = false;
    rules.maturity = MaturityLimit::OfferBook;
    rules.clearedClientPartLocked = true;
    rules.sectorFillHouse = HouseOf::SignedOn;
    // In validateSector this leaves out the comparison with the other side, opens a locked client
    // part without emptying it, and lets the house replace a client part the operator typed.
    rules.reducedSectorCheck = true;
    return rules;
}

QString houseOf(HouseOf which, const SideContext &context)
{
    // Order is the house in the order's codccm; any other value is the signed-on house.
    return which == HouseOf::Order ? context.codccm : context.house;
}

bool isFundSector(const QString &sector)
{
    // The fund, free and house sectors do not overlap, and a sector in none of the three, such as
    // "08", meets only the general tests.
    return is(sector, "07") || is(sector, "40") || is(sector, "41");
}

bool isFreeSector(const QString &sector)
{
    return is(sector, "04") || is(sector, "05") || is(sector, "06");
}

bool isHouseSector(const QString &sector)
{
    // Besides "01" and "02", every code that begins with 3 counts, for example "31".
    return is(sector, "01") || is(sector, "02") || sector.startsWith(QLatin1Char('3'));
}

bool fundTypeFits(const QString &sector, const QString &ctacli, const QString &house, const QString &ctatcu)
{
    if (!isFundSector(sector))
        return true;
    // The house comes first: on its own client part all fund sectors need "03". On another client
    // part "07" needs "01", while "40" and "41" need "02". A sector that is not a fund's fits any
    // type as far as this test goes.
    if (ctacli == house)
        return is(ctatcu, "03");
    return is(sector, "07") ? is(ctatcu, "01") : is(ctatcu, "02");
}

// ---- look-ups ----------------------------------------------------------------------------------

DatabaseClientLookups::DatabaseClientLookups(vaduru::WindowConnection &connection, const SideRules &rules,
                                             QString house, QString market, QString caption, QString negAfp)
    : m_connection(connection)
    , m_sectorRule(rules.sectorRule)
    , m_defaultForm(rules.defaultAccount)
    , m_house(std::move(house))
    , m_market(std::move(market))
    , m_caption(std::move(caption))
    , m_negAfp(std::move(negAfp))
{
}

bool DatabaseClientLookups::open(db::Recordset &rows, const QString &sql, const QVariantList &params)
{
    // All the queries of the class open here, under the window's caption, and each caller turns a
    // false into Found::Failed.
    const vaduru::OpenerRules rules{m_caption, vaduru::LostDatabaseRule::ThroughErrorRoutine, false, {}};
    return vaduru::openRecordset(m_connection.connection(), rows, sql, params, rules);
}

Found DatabaseClientLookups::sector(const QString &code)
{
    switch (vaduru::BuscarSector(m_connection, code, m_sectorRule)) {
    case vaduru::SectorLookup::Found: return Found::Yes;
    case vaduru::SectorLookup::NotFound: return Found::No;
    case vaduru::SectorLookup::Failed: return Found::Failed;
    }
    // Reached only for a value outside the enumeration; it counts as a failure, so that the rule
    // stops instead of accepting the sector.
    return Found::Failed;
}

// SelectClienteCasa
Found DatabaseClientLookups::clientOfHouse(const QString &codcli)
{
    // An empty code is answered without going to the database.
    if (codcli.isEmpty())
        return Found::No;
    db::Recordset rows;
    if (!open(rows,
              QStringLiteral("SELECT DISTINCT tqx_codcli FROM vqx_inform_cli WHERE tqx_codcas = ? "
                             "AND tqx_codcli = ?"),
              {m_house, codcli}))
        return Found::Failed;
    return rows.isEmpty() ? Found::No : Found::Yes;
}

// SelectCuentaDefecto. The first row is the lowest account, so that the answer does not hang on
// the database's choice when a client has more than one default.
Found DatabaseClientLookups::defaultAccount(const QString &codcli, DefaultAccount &account)
{
    QString sql = QStringLiteral("SELECT tqx_codclb, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_comccc, tqx_comccv "
                                 "FROM vqx_inform_cli WHERE tqx_codcas = ? AND tqx_codcli = ? AND tqx_ctadef = ?");
    // The values are bound by position, so each condition added below must append its own in the
    // same order. A repo look-up in session 2 ends with six: house, client, "S", "r", "R", "S".
    QVariantList params{m_house, codcli, QStringLiteral("S")};
    if (m_defaultForm == DefaultAccountForm::Repo) {
        // The repo form asks for both spellings of the market code and does not use m_market.
        sql += QStringLiteral(" AND tqx_codmer IN (?, ?)");
        params << QStringLiteral("r") << QStringLiteral("R");
    } else {
        sql += QStringLiteral(" AND tqx_codmer = ?");
        params << m_market;
    }
    // In the first session no such condition is added. From the second on, the repo and offer book
    // forms keep only rows whose tqx_codclb is among the tmv_clientes entries with tmv_clidir "S".
    if (m_defaultForm != DefaultAccountForm::Market && vaduru::gSesion > 1) {
        sql += QStringLiteral(" AND tqx_codclb IN (SELECT tmv_codcli FROM tmv_clientes WHERE tmv_clidir = ?)");
        params << QStringLiteral("S");
    }
    // Leaving "04" out of the query means that another default of the client can be found, or
    // none, instead of the client being refused later for that sector. m_negAfp is the value given
    // at construction, not the one in the context.
    if (m_defaultForm == DefaultAccountForm::OfferBook && m_negAfp == QLatin1String("N")) {
        sql += QStringLiteral(" AND tqx_codclb <> ?");
        params << QStringLiteral("04");
    }
    db::Recordset rows;
    if (!open(rows, sql + QStringLiteral(" ORDER BY tqx_ctacli, tqx_ctacod"), params))
        return Found::Failed;
    if (rows.isEmpty())
        return Found::No;
    rows.moveFirst();
    // Filled by position, so the order here must follow the members of DefaultAccount. The account
    // is written only when the answer is Yes.
    account = {rows.value(QStringLiteral("tqx_codclb")),
               rows.value(QStringLiteral("tqx_ctacli")),
               rows.value(QStringLiteral("tqx_ctacod")),
               rows.value(QStringLiteral("tqx_ctatcu")),
               rows.value(QStringLiteral("tqx_comccc")),
               rows.value(QStringLiteral("tqx_comccv")),
               QVariant()};
    return Found::Yes;
}

// SelectCuentaCliente: the correlative goes in as a whole number written without leading zeros.
Found DatabaseClientLookups::account(const AccountKey &key)
{
    if (key.codcli.isEmpty())
        return Found::No;
    // A correlative entered as "0012" becomes 12 and is compared as "12". A missing one becomes an
    // empty text, which matches no number, so the answer is No.
    const QString correlative =
        key.ctacod.isValid() && !key.ctacod.isNull() ? QString::number(qRound64(key.ctacod.toDouble())) : QString();
    db::Recordset rows;
    if (!open(rows,
              QStringLiteral("SELECT DISTINCT tqx_codcli FROM vqx_inform_cli WHERE tqx_codcas = ? "
                             "AND tqx_codcli = ? AND tqx_codclb = ? AND tqx_ctacli = ? "
                             "AND CAST(tqx_ctacod AS VARCHAR(10)) = ? AND tqx_ctatcu = ?"),
              {m_house, key.codcli, key.sector, key.ctacli, correlative, key.ctatcu}))
        return Found::Failed;
    return rows.isEmpty() ? Found::No : Found::Yes;
}

// ---- the field rules ---------------------------------------------------------------------------

ClientOutcome validateClient(const SideContext &context, const SideFields &fields, Side side, ClientLookups &lookups,
                             const SideRules &rules)
{
    ClientOutcome outcome;
    // A validated client is not looked up again, so leaving the field a second time does not
    // overwrite the account or the commission.
    if (fields.codcli.isEmpty() || fields.clientValidated)
        return outcome;
    // When the side is named in the messages a refused code stays in the field; otherwise it is
    // cleared.
    const OnRefusal onRefusal = sideNamed(context, rules) ? OnRefusal::Keep : OnRefusal::Clear;
    // The lambda fills the outcome it captures and returns a copy, so each step can refuse in a
    // single return.
    const auto refuse = [&](const QString &message) {
        outcome.refusal = Refusal{message, onRefusal};
        return outcome;
    };
    const QString &code = fields.codcli;
    // The length is tested before the prefix, and both before any look-up, so a malformed code
    // costs no query.
    if (!vaduru::clientrules::isSixRecordCharacters(code)) {
        if (sideNamed(context, rules))
            return refuse(QStringLiteral("El Cliente casa que ") + sideWord(context, side, true) +
                          QStringLiteral(" debe tener 6 dígitos ...Verifique"));
        return refuse(vaduru::clientrules::clientCodeSixCharacters(code)->message);
    }
    const QString prefixHouse = houseOf(rules.prefixHouse, context);
    if (!vaduru::clientrules::startsWithHouse(code, prefixHouse)) {
        // Only the seller side has a named wording for this step; a named buyer side gets the
        // general message, though its code is still kept.
        if (sideNamed(context, rules) && side == Side::Seller)
            return refuse(QStringLiteral("El Cliente casa que ") + sideWord(context, side, true) +
                          QStringLiteral(" debe de iniciar con ") + prefixHouse + QStringLiteral(" ...Verifique"));
        return refuse(vaduru::clientrules::clientOfHouse(code, prefixHouse)->message);
    }
    DefaultAccount account;
    switch (lookups.defaultAccount(code, account)) {
    case Found::Failed: outcome.refusal = failedLookup(); return outcome;
    // A client without a default account is no error: nothing is filled and the operator enters
    // the account by hand.
    case Found::No: return outcome;
    case Found::Yes: break;
    }
    // A default account with a part missing is treated as if there were none, since filling it
    // would lock an empty field.
    if (!complete(account))
        return outcome;
    const QString sector = account.sector.toString();
    // The sector comes from the stored account, not from the sector field, so it is looked up
    // before the steps rely on it.
    switch (lookups.sector(sector)) {
    case Found::Failed: outcome.refusal = failedLookup(); return outcome;
    case Found::No:
        if (sideNamed(context, rules))
            return refuse(QStringLiteral("Sector Económico del cliente que ") + sideWord(context, side, true) +
                          QStringLiteral(" no encontrado ... Verifique"));
        return refuse(vaduru::clientrules::sectorNotFoundText());
    case Found::Yes: break;
    }
    const ClientSteps steps(context, side, rules, account);
    // The offer book tests the maturity before the account's house; the repo window after the
    // account type.
    const bool maturityLate = rules.maturity == MaturityLimit::OfferBook;
    // All steps are worked out before the loop begins, and their place in the list decides only
    // which message wins. A new step must therefore not count on an earlier one having passed.
    for (const std::optional<QString> &refusal :
         {steps.enablement(), steps.accountType(),
          maturityLate ? std::optional<QString>() : maturityLimit(context, side, rules, sector), steps.cross(),
          maturityLate ? maturityLimit(context, side, rules, sector) : std::optional<QString>(),
          steps.houseClientPart(), steps.fundClientPart()}) {
        if (refusal)
            return refuse(*refusal);
    }
    // Set only after every step has passed, so an outcome never carries both a refusal and an
    // account.
    outcome.fill = account;
    outcome.commission = commissionOf(context, side, rules, account);
    return outcome;
}

SectorOutcome validateSector(const SideContext &context, const SideFields &fields, Side side, ClientLookups &lookups,
                             const SideRules &rules)
{
    SectorOutcome outcome;
    const QString &sector = fields.codsec;
    // An empty sector passes, so that the operator can leave the field and come back to it.
    if (sector.isEmpty())
        return outcome;
    const auto refuse = [&](const QString &message) {
        outcome.refusal = Refusal{message, OnRefusal::Clear};
        return outcome;
    };
    switch (lookups.sector(sector)) {
    case Found::Failed: outcome.refusal = failedLookup(); return outcome;
    case Found::No: return refuse(QStringLiteral("Sector Económico no encontrado. Presione F9 para Lista de Valores."));
    case Found::Yes: break;
    }
    if (is(context.negAfp, "N") && is(sector, "04"))
        return refuse(afpText());
    const bool full = !rules.reducedSectorCheck;
    const bool funds = rules.fundRules;
    if (funds && is(context.negAfp, "N") && isFundSector(sector))
        return refuse(fundsText());
    // The type may still be empty when the sector is left. The tests that need it then wait, and
    // validateAccountType makes them once it is entered.
    const bool typed = !fields.ctatcu.isEmpty();
    if (typed && vaduru::clientrules::sectorAccountType(sector, fields.ctatcu))
        return refuse(typeAgainstSectorText());
    // The offer book tests the maturity before the fund type and the repo window after it, so
    // where both fail the two windows show different messages.
    if (rules.maturity == MaturityLimit::OfferBook)
        if (const std::optional<QString> limit = maturityLimit(context, side, rules, sector))
            return refuse(*limit);
    if (funds && typed && !fundTypeFits(sector, fields.ctacli, context.house, fields.ctatcu))
        return refuse(typeAgainstSectorText());
    if (rules.maturity == MaturityLimit::RepoOrder)
        if (const std::optional<QString> limit = maturityLimit(context, side, rules, sector))
            return refuse(*limit);
    // With the other side's sector still empty there is nothing to compare.
    if (full && !context.otherSector.isEmpty())
        if (const std::optional<Refusal> cross =
                vaduru::clientrules::ownAgainstPortfolio(context.tipord, sector, context.otherSector))
            return refuse(cross->message);
    // The client part: a locked one is opened for the sectors whose account is the client's (or the
    // fund's) to name; an open one is filled with the house and locked for all but the free
    // sectors. What the operator typed into it since it was last filled stays: leaving the sector
    // again must not put the house over a fund's "1304" to "1306".
    const bool opens = isFreeSector(sector) || (funds && isFundSector(sector));
    const bool typedKept = full && fields.accountClientTyped;
    // Sector "40" with a locked client part opens it. If the operator leaves the sector again
    // without typing a client part, the next branch fills in the house and locks it; with "1305"
    // typed, neither branch applies and the part stays.
    if (opens && !fields.accountClientEnabled) {
        outcome.clientPart = full ? ClientPartSetUp::OpenEmpty : ClientPartSetUp::OpenAsItIs;
    } else if (!isFreeSector(sector) && fields.accountClientEnabled && !typedKept) {
        outcome.clientPart = ClientPartSetUp::FillAndLock;
        // Set only in this branch; the other set-ups do not use the house.
        outcome.house = houseOf(rules.sectorFillHouse, context);
        outcome.moveOn = rules.sectorFillMovesOn;
    }
    return outcome;
}

std::optional<Refusal> validateAccountClient(const QString &sector, const QString &ctacli, const QString &house)
{
    // With either part missing there is nothing to compare yet, so the field passes.
    if (ctacli.isEmpty() || sector.isEmpty())
        return std::nullopt;
    // The whole client part is compared, although the message speaks of its beginning. Sector "01"
    // refuses "1304", sector "40" accepts it, and sector "05" accepts anything.
    if (isHouseSector(sector) && ctacli != house)
        return Refusal{QStringLiteral("La cuenta debe de iniciar con ") + house + QStringLiteral(" ...Verifique")};
    if (isFundSector(sector) && ctacli != house && !kFundClientParts.contains(ctacli))
        return Refusal{QStringLiteral("La cuenta debe de iniciar con ") + house +
                       QStringLiteral(", 1304, 1305 o 1306 ...Verifique")};
    return std::nullopt;
}

AccountTypeOutcome validateAccountType(const QString &sector, const QString &ctacli, const QString &ctatcu,
                                       const QString &house, const SideRules &rules)
{
    AccountTypeOutcome outcome{ctatcu, std::nullopt};
    // For a free sector the type goes back as typed, without the leading zero.
    if (ctatcu.isEmpty() || isFreeSector(sector))
        return outcome;
    // One character is completed with a zero, "3" to "03", because the types are compared as two
    // characters. A refusal further down still carries the completed text.
    if (ctatcu.size() == 1)
        outcome.ctatcu = QLatin1Char('0') + ctatcu;
    // A reference to the outcome's text, so the tests below see the completed type and not the one
    // passed in.
    const QString &type = outcome.ctatcu;
    const auto refuse = [&](const char *message) {
        outcome.refusal = Refusal{QString::fromUtf8(message)};
        return outcome;
    };
    // Without a sector this test is left out, and the fund tests below do not apply either.
    if (!sector.isEmpty() && vaduru::clientrules::sectorAccountType(sector, type))
        return refuse("El tipo de cuenta no corresponde al Sector Economico declarado...Verifique");
    if (!rules.fundRules)
        return outcome;
    // Sector "07" has messages that name the type it needs: "01" on another client part, "03" on
    // the house's own.
    if (is(sector, "07") && ctacli != house && !is(type, "01"))
        return refuse("El tipo de cuenta debe de ser 01 para el Sector Economico declarado...Verifique");
    if (is(sector, "07") && ctacli == house && !is(type, "03"))
        return refuse("El tipo de cuenta debe de ser 03 para el Sector Economico declarado...Verifique");
    // Sector "07" has been settled by the two tests above, so only "40" and "41" can be refused
    // here: "03" on the house's client part, "02" on any other.
    if (!fundTypeFits(sector, ctacli, house, type))
        return refuse("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique");
    return outcome;
}

ClearedClientPart clearedClientPart(const SideContext &context, const SideRules &rules)
{
    // The answer is the text and the open state that startSideAgain writes into the client part:
    // the signed-on house and locked, or the order's codccm and open.
    if (rules.clearedClientPartLocked)
        return {context.house, false};
    return {context.codccm, true};
}

} // namespace orderrules
