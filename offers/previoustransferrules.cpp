/*
 * Decides whether a previous offer may be transferred and words the first reason against it.
 * ValidarTraslado runs a Check over the row, a snapshot of the session's settings and a set of
 * look-ups: ownership and lock first, then, for a full check, the offer's data, issue, title,
 * terms, repurchase date and accounts. Steps hand results on through the issue, the days to
 * maturity and the repurchase date, so their order matters. A step passes with nullopt and refuses
 * with a text, which is empty when a look-up failed. DatabaseTransferLookups answers the look-ups
 * through the window's connection.
 */
#include "offers/previoustransferrules.h"

#include "core/businessdays.h"
#include "core/clientrules.h"
#include "core/logging.h"
#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "lookups/periodlookup.h"
#include "orders/shared/issuerules.h"
#include "orders/shared/orderlookups.h"
#include "orders/shared/siderules.h"

namespace vaduru::prevoffer {

using orderrules::Found;

namespace {

// A cell as stored: Null, or an empty text (which the database keeps as Null), is empty.
bool empty(const QVariant &value)
{
    // Only texts are tested for being blank; a numeric 0 is a value, not an empty cell.
    return !value.isValid() || value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

double number(const QVariant &value)
{
    // Empty reads as 0, so the "<= 0" tests in the steps refuse a missing figure together with a
    // zero or negative one.
    return empty(value) ? 0 : value.toDouble();
}

bool sameRate(double left, double right)
{
    // Rates are compared at six decimals, because doubles from two sources may differ in the last
    // bits. 7.1234561 and 7.1234564 both round to 7123456 and match; 7.123457 does not.
    return qRound64(left * 1e6) == qRound64(right * 1e6);
}

// The two sides of a previous offer as the client rules read them.
struct SideCells {
    QVariant sector, ctacli, ctacod, ctatcu;
};

// Serves one validation: it holds the row, settings and look-ups by reference and gathers state as
// the steps run, so it must not outlive the call that made it.
class Check {
public:
    Check(const TransferRow &row, const TransferSettings &settings, TransferLookups &lookups)
        : m_row(row)
        , s(settings)
        , l(lookups)
    {
    }

    std::optional<Refusal> run(bool full)
    {
        // An empty optional means the step passed. A filled one refuses even when its text is
        // empty, so test the optional and not the string.
        if (std::optional<QString> refusal = ownershipAndLock())
            return Refusal{*refusal};
        if (!full)
            return std::nullopt;
        // The order is part of the rules: issueRules fills m_issue, individualTitle may replace
        // m_dv, and terms sets m_repurchase, which repurchase then tests. The account steps need
        // the final m_dv for the portfolio bound.
        for (const auto step : {&Check::offerData, &Check::issueRules, &Check::individualTitle, &Check::terms,
                                &Check::repurchase, &Check::sellerSide, &Check::buyerSide})
            if (std::optional<QString> refusal = (this->*step)())
                return Refusal{*refusal};
        return std::nullopt;
    }

private:
    using Step = std::optional<QString>;

    QVariant cell(const char *name) const { return m_row.value(QString::fromLatin1(name)); }
    QString text(const char *name) const { return empty(cell(name)) ? QString() : cell(name).toString().trimmed(); }
    bool is(const char *name, const char *value) const { return text(name) == QLatin1String(value); }
    bool individual() const { return number(cell("tqx_t_indv")) == 1; }
    // Anything but a purchase gives "Vende", so the main account of a cross is worded as the
    // seller's.
    QString sideWord() const { return is("tqx_tipord", "C") ? QStringLiteral("Compra") : QStringLiteral("Vende"); }

    Step ownershipAndLock();
    Step offerData();
    Step issueRules();
    Step individualTitle();
    Step terms();
    Step repurchase();
    Step sellerSide();
    Step buyerSide();
    Step accountData(const SideCells &side, const QString &word, bool buyer) const;
    Step portfolioLimit(const QString &sector, bool buyer) const;

    // A failed look-up: reported already, the offer is refused without a text of its own.
    static Step failed() { return QString(); }

    const TransferRow &m_row;
    const TransferSettings &s;
    TransferLookups &l;
    orderrules::RepoIssue m_issue;
    // Days to maturity: the issue's after issueRules, then the individual title's where
    // individualTitle checked one.
    int m_dv = 0;
    // Set at the end of terms(); invalid until then.
    QDate m_repurchase;
};

Check::Step Check::ownershipAndLock()
{
    if (s.opeGar == QLatin1String("N"))
        return QStringLiteral("Garantía para operar vencida");
    // An offer without a tqx_codmie passes here. One belonging to another operator needs parCas
    // "S".
    if (!empty(cell("tqx_codmie")) && text("tqx_codmie") != s.operatorCode && s.parCas != QLatin1String("S"))
        return QStringLiteral("Usuario No esta autorizado a trasladar ofertas que no sean propias ...Verifique");
    // The number and the date together form the lock key, so both are required before the look-up.
    // When both are missing the message names the number.
    const bool noNumber = empty(cell("tqx_numord"));
    if (noNumber || empty(cell("tqx_fecord")))
        return QStringLiteral("A la oferta le falta ") +
               (noNumber ? QStringLiteral("el número") : QStringLiteral("la fecha")) +
               QStringLiteral(" de la orden ...Verifique");
    // The number is 32-bit: an offer beyond 32767 is looked up like any other.
    const OfferKey key{qint32(cell("tqx_numord").toLongLong()), cell("tqx_fecord").toDate()};
    LockState state;
    // The lock is asked for again instead of being read from the row's own cells, since another
    // terminal may have taken or removed the offer after the row was loaded.
    switch (l.lockState(key, state)) {
    case Found::Failed: return failed();
    case Found::No: return QString::fromLatin1(kOfferGone);
    case Found::Yes: break;
    }
    // A lock this operator already holds for transfer ("T") does not stop him, so an offer he has
    // marked can be checked again before it is sent.
    if (!state.freeOrHeldAs(s.operatorCode, "T"))
        return lockRefusalText(state);
    return std::nullopt;
}

Check::Step Check::offerData()
{
    if (empty(cell("tqx_tipord")))
        return QStringLiteral("A la oferta le falta el tipo de orden ...Verifique");
    if (empty(cell("tqx_fecven")))
        return QStringLiteral("A la oferta le falta la fecha de vigencia  ...Verifique");
    // These cells must be filled, but a tqx_t_indv of 0 is accepted: it says the offer names no
    // individual title.
    for (const char *name : {"tqx_valorx", "tqx_codtit", "tqx_cserie", "tqx_t_indv"})
        if (empty(cell(name)))
            return QStringLiteral("A la oferta le falta información de la emisión a negociar ...Verifique");
    return std::nullopt;
}

Check::Step Check::issueRules()
{
    const QString key = text("tqx_valorx");
    switch (l.issue(key, m_issue)) {
    case Found::Failed: return failed();
    case Found::No: return QStringLiteral("Emisión no existe o ha vencido ...Verifique");
    case Found::Yes: break;
    }
    // A starting value; individualTitle overwrites it when the offer refers to a title of its own.
    m_dv = m_issue.daysToMaturity;
    const std::optional<bool> blocked = l.issueBlocked(key);
    if (!blocked)
        return failed();
    // The attempt is logged before the refusal is returned, so it leaves an event even though the
    // offer goes no further.
    if (*blocked) {
        l.logBlockedIssue(key);
        return QStringLiteral("La emisión seleccionda se encuentra bloqueada por el administrador");
    }
    orderrules::Rights rights;
    rights.titex1 = s.titex1;
    rights.titex2 = s.titex2;
    if (std::optional<orderrules::Refusal> foreign =
            orderrules::foreignIssueRefusal(rights, m_issue.data.coloca, orderrules::OnRefusal::Keep))
        return foreign->message;
    const QVariant tipren = m_issue.data.tipren;
    // Income type "V" depends only on the house's right to repos on shares. Any other non-empty
    // type needs a year basis instead, and an empty type passes both tests.
    if (!empty(tipren) && tipren.toString() == QLatin1String("V") && s.repAcc == QLatin1String("N"))
        return QStringLiteral("La Casa corredora no esta autorizada a operar en reportos con acciones ... Verifique ");
    if (!empty(tipren) && tipren.toString() != QLatin1String("V") && m_issue.yearBasis == 0)
        return QStringLiteral("Falta información de la emisión sobre el tipo de año  ...Verifique");
    return std::nullopt;
}

Check::Step Check::individualTitle()
{
    // Purchases, offers without an individual title and titles without a reference number skip the
    // step, and m_dv stays the issue's.
    if (is("tqx_tipord", "C") || !individual() || text("tqx_titref").isEmpty())
        return std::nullopt;
    orderrules::IndividualTitleRow title;
    switch (l.individualTitle(text("tqx_valorx"), m_issue.yearBasis, text("tqx_titref"), title)) {
    case Found::Failed: return failed();
    case Found::No: return QStringLiteral("Título de referencia no encontrado ...Verifique");
    case Found::Yes: break;
    }
    const QString tiptas = m_issue.tiptas.trimmed();
    // With rate type "D" the title may have no rate and no interest period. Both must still agree
    // with the system's values.
    const bool discounted = tiptas == QLatin1String("D");
    if (tiptas.isEmpty())
        return QStringLiteral("Falta información de la emisión sobre el tipo de tasa ... Verifique");
    const QDate maturity = cell("tqx_f_vent").toDate();
    if (empty(cell("tqx_f_vent")))
        return QStringLiteral("El titulo de referencia no tiene fecha de vencimiento  ...Verifique");
    if (title.fecven != maturity)
        return QStringLiteral("La fecha de vencimiento del titulo individual no coincide con la definida en el sistema "
                              "...Verifique");
    // A title that matures today is refused; the earliest maturity accepted is tomorrow.
    if (maturity <= s.today)
        return QStringLiteral("La fecha de vencimiento del titulo de referencia debe ser mayor a la fecha del sistema  "
                              "...Verifique");
    const double rate = number(cell("tqx_tasvig"));
    if (!sameRate(number(title.tasvig), rate))
        return QStringLiteral(
            "La tasa vigente del titulo individual no coincide con la definida en el sistema ...Verifique");
    if (!discounted && rate <= 0)
        return QStringLiteral("El titulo de referencia no tiene tasa vigente ...Verifique");
    // An empty period becomes "0" on both sides, so a Null in one place and a 0 in the other count
    // as equal.
    const QString period = empty(cell("tqx_period")) ? QStringLiteral("0") : text("tqx_period");
    const QString titlePeriod = empty(title.period) ? QStringLiteral("0") : title.period.toString().trimmed();
    if (titlePeriod != period)
        return QStringLiteral(
            "El período de pago de interes de titulo individual no coincide con el definido en el sistema "
            "...Verifique");
    if (!discounted && period == QLatin1String("0"))
        return QStringLiteral("El titulo de referencia no tiene período de pago de intereses  ...Verifique");
    if (!discounted) {
        const std::optional<bool> exists = l.periodExists(period);
        if (!exists)
            return failed();
        if (!*exists)
            return QStringLiteral("El Período de pago de intereses del titulo de referencia es inválido  ...Verifique");
    }
    // From here on the title's own days to maturity govern the portfolio bound and the maturity
    // test. An empty value becomes 0, which repurchase() takes as no maturity to test.
    m_dv = empty(title.days) ? 0 : title.days.toInt();
    return std::nullopt;
}

Check::Step Check::terms()
{
    if (number(cell("tqx_valnom")) <= 0)
        return QStringLiteral("A la oferta le falta el monto ...Verifique");
    if (number(cell("tqx_rendim")) <= 0)
        return QStringLiteral("A la oferta le falta el rendimiento ...Verifique");
    if (number(cell("tqx_plaord")) <= 0)
        return QStringLiteral("A la oferta le falta el plazo ...Verifique");
    // The term is cut to whole days before the range test, so 30.7 counts as 30. Both bounds are
    // included: with a range of 1 to 365, 365 passes and 366 is refused.
    const int plaord = int(number(cell("tqx_plaord")));
    if (plaord < s.parRA1 || plaord > s.parRA2)
        return QStringLiteral("Número de días a reportar debe estar en el rango de [") + QString::number(s.parRA1) +
               QStringLiteral(" - ") + QString::number(s.parRA2) + QStringLiteral("] ... Verifique");
    const int plaliq = int(number(cell("tqx_plaliq")));
    // An empty settlement term is accepted and counts as 0 days; a filled one must lie in its
    // range, bounds included.
    if (!empty(cell("tqx_plaliq")) && (plaliq < s.parT31 || plaliq > s.parT32))
        return QStringLiteral("Plazo de liquidación debe estar en el rango de [") + QString::number(s.parT31) +
               QStringLiteral(" - ") + QString::number(s.parT32) + QStringLiteral("] ... Verifique");
    const std::optional<int> spanned = l.nonBusinessDays(s.today, plaliq);
    if (!spanned)
        return failed();
    // Settlement counts business days, so the non-business days spanned are added; the repo term
    // is in calendar days. From a Friday with settlement 1, 2 days spanned and a term of 30, the
    // date is 33 days on, a Wednesday.
    m_repurchase = s.today.addDays(plaliq + *spanned + plaord);
    return std::nullopt;
}

Check::Step Check::repurchase()
{
    // Holidays are tested before weekends, so a holiday that falls on a Saturday is reported as a
    // holiday.
    const std::optional<bool> holiday = l.holiday(m_repurchase);
    if (!holiday)
        return failed();
    if (*holiday)
        return QStringLiteral("La fecha de recompra de la oferta es día feriado ...Verifique");
    // The weekend by the day's number, whatever language the workstation names days in.
    if (m_repurchase.dayOfWeek() == Qt::Saturday)
        return QStringLiteral("La fecha de recompra de la oferta es Sábado ...Verifique");
    if (m_repurchase.dayOfWeek() == Qt::Sunday)
        return QStringLiteral("La fecha de recompra de la oferta es Domingo ...Verifique");
    // The repo may not run past an amortisation of the issue; the window tested goes from today to
    // the repurchase date.
    orderrules::AmortisationWindow window;
    window.key = text("tqx_valorx");
    window.start = s.today;
    window.end = m_repurchase;
    window.market = QStringLiteral("R");
    window.parPA = s.parPA;
    const std::optional<bool> amortises = l.amortisation(window);
    if (!amortises)
        return failed();
    if (*amortises)
        return QStringLiteral(
            "Número de días a reportar excede la fecha de la próxima amortización de la emisión ...Verifique");
    // An individual title is measured by its own maturity in the row, other offers by the maturity
    // of the issue.
    const QDate maturity = individual() ? cell("tqx_f_vent").toDate() : m_issue.data.maturityDate;
    // No days to maturity or no valid date leaves nothing to compare; otherwise a repurchase on or
    // before maturity passes.
    if (m_dv == 0 || !maturity.isValid() || m_repurchase <= maturity)
        return std::nullopt;
    const std::optional<int> toBusinessDay = l.daysToBusinessDay(maturity);
    if (!toBusinessDay)
        return failed();
    // A later repurchase is accepted on one day only: the business day the maturity moves to. For
    // a Saturday maturity with 2 days to the next business day, the Monday passes and the Tuesday
    // is refused.
    if (m_repurchase != maturity.addDays(*toBusinessDay))
        return QStringLiteral("Número de días a reportar excede la vigencia ") +
               (individual() ? QStringLiteral(" del título individual") : QStringLiteral(" de la emisión")) +
               QStringLiteral(" de la emisión ...Verifique");
    return std::nullopt;
}

// The sector, the AFP enablement, the portfolio bound, the house's account and the account type.
Check::Step Check::accountData(const SideCells &side, const QString &word, bool buyer) const
{
    // The tail shared by the four missing-data messages; word tells the operator which client of
    // the offer is meant.
    const QString who = QStringLiteral(" del Cliente que ") + word + QStringLiteral(" ...Verifique");
    if (empty(side.sector))
        return QStringLiteral("A la oferta le falta el Sector Económico") + who;
    if (empty(side.ctacli))
        return QStringLiteral("A la oferta le falta el cliente de la cuenta") + who;
    if (number(side.ctacod) <= 0)
        return QStringLiteral("A la oferta le falta el correlativo de cuenta") + who;
    if (empty(side.ctatcu))
        return QStringLiteral("A la oferta le falta el tipo de la cuenta") + who;
    const QString sector = side.sector.toString().trimmed();
    const std::optional<bool> exists = l.sectorExists(sector);
    if (!exists)
        return failed();
    if (!*exists)
        return buyer ? QStringLiteral("El Sector Económico del Cliente que Compra No Existe ...Verifique")
                     : QStringLiteral("El Sector Económico del Cliente que ") + word +
                           QStringLiteral(" No es válido ...Verifique");
    // Sector "04" is the AFP sector, closed to a house whose negAfp is "N".
    if (sector == QLatin1String("04") && s.negAfp == QLatin1String("N"))
        return QStringLiteral("La Casa corredora no esta autorizada a operar con AFP's ... Verifique ");
    // The bound concerns whoever acquires the titles: the buyer of a cross, or the client of a
    // purchase. The selling side is not tested.
    if (buyer || is("tqx_tipord", "C"))
        if (Step limit = portfolioLimit(sector, buyer))
            return limit;
    // Free sectors skip the two tests below; the others must use the house's own account and an
    // account type that fits the sector.
    if (orderrules::isFreeSector(sector))
        return std::nullopt;
    if (side.ctacli.toString().trimmed() != s.house)
        return QStringLiteral("El cliente de la cuenta de ") + word + QStringLiteral(" debe ser ") + s.house +
               QStringLiteral(" para el sector económico especificado...Verifique");
    // A result that tests true means the type does not fit the sector.
    if (clientrules::sectorAccountType(sector, side.ctatcu.toString().trimmed()))
        return QStringLiteral("El tipo de cuenta no corresponde con el Sector Economico especificado ...Verifique");
    return std::nullopt;
}

Check::Step Check::portfolioLimit(const QString &sector, bool buyer) const
{
    // Works on the m_dv left by the earlier steps, so for an individual title it is the title's
    // days that count and not the issue's.
    if (!clientrules::portfolioTerm(sector, m_issue.yearBasis, m_dv))
        return std::nullopt;
    return QStringLiteral(
               "La operacion  no se puede realizar porque la Cuenta de Admon de Cartera no puede adquirir titulos "
               "mayores a ") +
           (m_issue.yearBasis == 1 ? QStringLiteral("360") : QStringLiteral("365")) +
           (buyer ? QStringLiteral("  días") : QStringLiteral(" días")) + QStringLiteral(" ...Verifique");
}

Check::Step Check::sellerSide()
{
    // Runs for every offer, since the main account cells hold the only client of a one-sided
    // offer. For a purchase that client buys, and sideWord() gives "Compra" even though buyer is
    // false.
    return accountData({cell("tqx_codclb"), cell("tqx_ctacli"), cell("tqx_ctacod"), cell("tqx_ctatcu")}, sideWord(),
                       false);
}

Check::Step Check::buyerSide()
{
    // Only a cross has a second client; the c_ cells of other offers are not looked at.
    if (!is("tqx_tipord", "*"))
        return std::nullopt;
    if (Step refusal = accountData({cell("tqx_c_dclb"), cell("tqx_c_acli"), cell("tqx_c_acod"), cell("tqx_c_atcu")},
                                   QStringLiteral("Compra"), true))
        return refusal;
    // Each side may be valid alone and still not be allowed against the other, so the two sectors
    // are compared once both accounts have passed.
    if (const std::optional<Refusal> cross =
            clientrules::ownAgainstPortfolio(QStringLiteral("*"), text("tqx_codclb"), text("tqx_c_dclb")))
        return cross->message;
    return std::nullopt;
}

} // namespace

TransferSettings TransferSettings::current()
{
    // The globals are copied once, so a check works on the values it was given even if the session
    // changes meanwhile. The day comes from gFechaServidor, not from the workstation's clock.
    TransferSettings settings;
    settings.opeGar = gOpeGar;
    settings.operatorCode = gOperador;
    settings.parCas = gParCas;
    settings.house = gCasa;
    settings.titex1 = gTitex1;
    settings.titex2 = gTitex2;
    settings.repAcc = gRepAcc;
    settings.negAfp = gNegAfp;
    settings.parPA = gParPA;
    settings.parRA1 = gParRA1;
    settings.parRA2 = gParRA2;
    settings.parT31 = gParT31;
    settings.parT32 = gParT32;
    settings.today = gFechaServidor.date();
    return settings;
}

bool transferAllowed()
{
    // The session must match on module, access and primary state; the lock scope is asked for only
    // when those three do.
    return gModulo == QLatin1String("O") && gAcceso == QLatin1String("C") && gEstadoPrimario == QLatin1String("A") &&
           LockScope::current().valid();
}

std::optional<Refusal> ValidarTraslado(bool full, const TransferRow &row, const TransferSettings &settings,
                                       TransferLookups &lookups)
{
    // Without full, only ownership and lock are checked, and the refusals about the offer's
    // content cannot appear. A refusal with an empty text has been reported already by the look-up
    // that failed.
    return Check(row, settings, lookups).run(full);
}

DatabaseTransferLookups::DatabaseTransferLookups(WindowConnection &connection, QString caption)
    : m_connection(connection)
    , m_caption(std::move(caption))
    , m_shared(connection, m_caption)
{
}

DatabaseTransferLookups::~DatabaseTransferLookups() = default;

Found DatabaseTransferLookups::lockState(const OfferKey &key, LockState &state)
{
    const std::optional<LockState> found = EstadoBloqueo(m_connection.connection(), key);
    if (!found)
        return Found::No;
    // state is written only when the offer was found; on Found::No the caller's object is left as
    // it was.
    state = *found;
    return Found::Yes;
}

Found DatabaseTransferLookups::issue(const QString &key, orderrules::RepoIssue &issue)
{
    orderrules::DatabaseOrderLookups shared(m_connection, m_caption);
    // repo is handed the local shared object, so shared must be created first and live until
    // SelectEmision returns.
    orderrules::RepoLookups repo{m_connection, shared, m_caption, m_connection.connection()};
    return orderrules::SelectEmision(repo, key, issue);
}

std::optional<bool> DatabaseTransferLookups::issueBlocked(const QString &key)
{
    return m_shared.issueBlocked(key);
}

void DatabaseTransferLookups::logBlockedIssue(const QString &key)
{
    // The event goes under the window's caption and names the issue key, so the log tells which
    // issue was tried and from where.
    WriteLogEvento(0, m_caption,
                   QStringLiteral("Se intento marcar la emisión ") + key +
                       QStringLiteral(" y se encuentra bloqueada por el administrador"),
                   QStringLiteral("2"));
}

Found DatabaseTransferLookups::individualTitle(const QString &key, int yearBasis, const QString &numtit,
                                               orderrules::IndividualTitleRow &title)
{
    return m_shared.individualTitle(key, yearBasis, numtit, title);
}

std::optional<bool> DatabaseTransferLookups::periodExists(const QString &code)
{
    return m_shared.periodExists(code);
}

std::optional<bool> DatabaseTransferLookups::sectorExists(const QString &code)
{
    // Keeps a failed look-up apart from an unknown sector: nullopt refuses without a text, while
    // false produces the message about the sector.
    switch (BuscarSector(m_connection, code, SectorRule::DirectClientsAfterFirstSession)) {
    case SectorLookup::Found: return true;
    case SectorLookup::NotFound: return false;
    case SectorLookup::Failed: return std::nullopt;
    }
    // Reached only for a value outside the three cases, which then counts as a failed look-up.
    return std::nullopt;
}

std::optional<int> DatabaseTransferLookups::nonBusinessDays(const QDate &from, int businessDays)
{
    return m_shared.nonBusinessDays(from, businessDays);
}

std::optional<bool> DatabaseTransferLookups::holiday(const QDate &day)
{
    return m_shared.holiday(day);
}

std::optional<int> DatabaseTransferLookups::daysToBusinessDay(const QDate &day)
{
    return m_shared.daysToBusinessDay(day);
}

std::optional<bool> DatabaseTransferLookups::amortisation(const orderrules::AmortisationWindow &window)
{
    // The RepoTransfer form selects the transfer's variant of the amortisation test; the dates and
    // the market come from the window filled in repurchase().
    return orderrules::Hay_Amortizacion(m_connection, orderrules::AmortisationForm::RepoTransfer, window);
}

} // namespace vaduru::prevoffer
