/*
 * Plain functions that test a client's code, sector and account type and answer with a refusal
 * text or with what to do next. They hold no state and read nothing from the database: lookups are
 * made by the caller, which passes in the result. What a sector demands comes from the order
 * rules; the texts are put together here, in part shared with the save.
 */
#include "clients/detailrules.h"

#include "clients/clientdata.h"
#include "core/clientrules.h"
#include "orders/shared/siderules.h"

namespace vaduru::clients::detailrules {

namespace {

bool isOneOf(const QString &value, std::initializer_list<const char *> codes)
{
    for (const char *code : codes)
        if (value == QLatin1String(code))
            return true;
    return false;
}

std::optional<Refusal> refused(const QString &message)
{
    return Refusal{message};
}

// Takes the type that would have been right, so the operator reads what to enter and not just that
// the entry was wrong.
std::optional<Refusal> endsWith(const QString &type)
{
    return refused(QStringLiteral("Cuenta debe de finalizar con ") + type + QStringLiteral(" ...Verifique"));
}

} // namespace

// Length comes before house, so a short code is told about its length even when its start is wrong
// too. Whether the code is taken needs a lookup and is left to the caller.
std::optional<Refusal> clientCodeRule(const QString &codcli, const QString &house)
{
    // Six characters a record cannot carry whole are no six characters of a code.
    if (!clientrules::isSixRecordCharacters(codcli))
        return refused(QStringLiteral("El código de cliente debe ser de 6 caracteres ...Verifique"));
    if (!clientrules::startsWithHouse(codcli, house))
        return refused(QStringLiteral("El código de cliente debe de iniciar con ") + house +
                       QStringLiteral(" ...Verifique"));
    return std::nullopt;
}

QString clientCodeTakenText()
{
    return QStringLiteral("El código de cliente ya existe en el sistema ...Verifique");
}

QString afpText()
{
    return QStringLiteral("La Casa corredora no esta autorizada a operar con AFP's ...Verifique");
}

QString fundText()
{
    return QStringLiteral("La Casa corredora no esta autorizada a operar con Fondos de Inversión ...Verifique");
}

bool isAfpSector(const QString &sector)
{
    return sector == QLatin1String("04");
}

// Tests in a fixed order: an unknown sector, then the house's enablement, then what the sector
// unlocks. The AFP refusal here concerns local operators, while the fund refusal holds for any
// operator.
SectorOutcome sectorRule(const QString &sector, bool found, const QString &operatorType, const QString &negAfp)
{
    const bool local = operatorType == QLatin1String("L");
    const bool withoutEnablement = negAfp == QLatin1String("N");
    if (!found)
        return {refused(QStringLiteral("Sector Económico no encontrado. Presione F9 para Lista de Valores.")), {}};
    if (isAfpSector(sector) && local && withoutEnablement)
        return {refused(afpText()), {}};
    if (orderrules::isFundSector(sector) && withoutEnablement)
        return {refused(fundText()), {}};
    // "40" and "07" open the client part for any operator, "41" and the free sectors for a local
    // one only. This must stand ahead of the plain local test, which would otherwise fill in the
    // house for them.
    if ((local && (orderrules::isFreeSector(sector) || sector == QLatin1String("41"))) || isOneOf(sector, {"40", "07"}))
        return {std::nullopt, SectorAcceptance::OpenClientPart};
    if (local)
        return {std::nullopt, SectorAcceptance::FillClientPart};
    return {std::nullopt, SectorAcceptance::NotLocked};
}

std::optional<Refusal> accountClientRule(const QString &sector, const QString &ctacli, const QString &house)
{
    return orderrules::validateAccountClient(sector, ctacli, house);
}

TypeOutcome accountTypeRule(const QString &sector, const QString &ctacli, const QString &ctatcu, const QString &house)
{
    // The type goes back to the caller in each case, refused or not. With no type or no sector
    // there is nothing to compare, and it returns just as it was entered.
    TypeOutcome outcome{ctatcu, std::nullopt};
    if (ctatcu.isEmpty() || sector.isEmpty())
        return outcome;
    // Written out before the tests because they compare text: with sector "01", an entered "1"
    // becomes "01" and passes.
    outcome.ctatcu = typeText(ctatcu);
    const QString &type = outcome.ctatcu;
    if (orderrules::isFundSector(sector)) {
        // The type a fund's account takes: "03" on the house's own client part, else "01" for
        // "07" and "02" for "40" and "41"; the message names it.
        if (!orderrules::fundTypeFits(sector, ctacli, house, type)) {
            // The client part decides before the sector: a client part equal to the house asks for
            // "03" even in sector "07". With another client part, "07" asks for "01" and "40" for
            // "02".
            const QString required = ctacli == house                 ? QStringLiteral("03")
                                     : sector == QLatin1String("07") ? QStringLiteral("01")
                                                                     : QStringLiteral("02");
            outcome.refusal = endsWith(required);
        }
    } else if (!orderrules::isFreeSector(sector)) {
        // Free sectors never get here. Of the rest, "31" asks for "03", "01" and "02" ask for
        // themselves, and a sector outside these groups takes any type.
        if (sector.startsWith(QLatin1Char('3')) && type != QLatin1String("03"))
            outcome.refusal = endsWith(QStringLiteral("03"));
        else if (isOneOf(sector, {"01", "02"}) && type != sector)
            outcome.refusal = endsWith(sector);
    }
    return outcome;
}

} // namespace vaduru::clients::detailrules
