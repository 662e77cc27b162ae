/*
 * Checks the sector, client code and account of an order side. The sector lookup queries
 * tmv_clientes through the window's connection, while the functions in clientrules work on their
 * arguments alone and answer a Refusal carrying the message, or nothing. Several of them let
 * values outside their scope pass, so a pass means only that this one rule has no objection, and
 * the caller has to combine the rules it needs.
 */
#include "core/clientrules.h"

#include "core/messagingrecords.h"
#include "core/vaduru.h"

namespace vaduru {

// The values are bound by position, so their order must follow the question marks in the
// statement.
bool SelectSector(WindowConnection &connection, db::Recordset &rows, const QString &code, SectorRule rule)
{
    QString sql = QStringLiteral("SELECT tmv_nomcli FROM tmv_clientes WHERE tmv_codcli = ? AND tmv_codcli <> ?");
    QVariantList values{code, QStringLiteral("03")};
    // The condition and its value are added together to keep marks and values paired. With gSesion
    // at 1 the rule adds nothing; from 2 on, only rows with tmv_clidir "S" qualify.
    if (rule == SectorRule::DirectClientsAfterFirstSession && gSesion > 1) {
        sql += QStringLiteral(" AND tmv_clidir = ?");
        values << QStringLiteral("S");
    }
    return connection.gOpenRSVentana(rows, sql, values);
}

SectorLookup BuscarSector(WindowConnection &connection, const QString &code, SectorRule rule)
{
    if (code.isEmpty())
        return SectorLookup::NotFound;
    db::Recordset rows;
    // A failed query leaves the recordset empty, so without this test the count below would report
    // a failure as NotFound.
    if (!SelectSector(connection, rows, code, rule))
        return SectorLookup::Failed;
    return rows.recordCount() > 0 ? SectorLookup::Found : SectorLookup::NotFound;
}

namespace clientrules {

namespace {

std::optional<Refusal> refused(const QString &message)
{
    return Refusal{message};
}

} // namespace

QString sectorNotFoundText()
{
    return QStringLiteral("Sector Económico no encontrado ... Verifique");
}

bool isSixRecordCharacters(const QString &codcli)
{
    // The length must match exactly: codes of five or seven characters fail here before their text
    // is examined.
    return codcli.size() == 6 && isRecordText(codcli);
}

std::optional<Refusal> clientCodeSixCharacters(const QString &codcli)
{
    if (!isSixRecordCharacters(codcli))
        return refused(QStringLiteral("El Cliente casa debe tener 6 dígitos ...Verifique"));
    return std::nullopt;
}

bool startsWithHouse(const QString &codcli, const QString &house)
{
    // left(2) gives the whole string when the code is shorter, so "A" does not match house "AB".
    // The comparison is exact, including case.
    return codcli.left(2) == house;
}

std::optional<Refusal> clientOfHouse(const QString &codcli, const QString &house)
{
    if (!startsWithHouse(codcli, house))
        return refused(QStringLiteral("El Cliente casa debe de iniciar con ") + house +
                       QStringLiteral(" ...Verifique"));
    return std::nullopt;
}

std::optional<Refusal> afpClient(const QString &caopaf, const QString &sector, bool buyerSide)
{
    // Both conditions are needed to refuse: any value of caopaf other than "N", a blank one
    // included, lets sector "04" through.
    if (caopaf != QLatin1String("N") || sector != QLatin1String("04"))
        return std::nullopt;
    const QString text = QStringLiteral("La Casa corredora no esta autorizada a operar con AFP's ... Verifique");
    return refused(buyerSide ? text + QLatin1Char(' ') : text);
}

std::optional<Refusal> sectorAccountType(const QString &sector, const QString &accountType)
{
    // Each line ties a sector to the one account type it accepts. Sector "31" with type "03"
    // passes and with "01" is refused; a sector named in none of the lines, such as "04", passes
    // with any type. Sector "03" is not caught by the last line, since its first character is 0.
    const bool wrong = (sector == QLatin1String("01") && accountType != QLatin1String("01")) ||
                       (sector == QLatin1String("02") && accountType != QLatin1String("02")) ||
                       (sector.startsWith(QLatin1Char('3')) && accountType != QLatin1String("03"));
    if (wrong)
        return refused(QStringLiteral("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique"));
    return std::nullopt;
}

std::optional<Refusal> portfolioTerm(const QString &sector, int yearBasis, int daysToMaturity)
{
    if (sector != QLatin1String("02"))
        return std::nullopt;
    // The limits are inclusive: with basis 1, 360 days pass and 361 are refused. A basis other
    // than 1 or 2 has no limit here.
    const bool beyond = (yearBasis == 1 && daysToMaturity > 360) || (yearBasis == 2 && daysToMaturity > 365);
    if (!beyond)
        return std::nullopt;
    return refused(QStringLiteral("La Cuenta de Admon de Cartera no puede adquirir titulos mayores a ") +
                   (yearBasis == 1 ? QStringLiteral("360") : QStringLiteral("365")) +
                   QStringLiteral(" días ...Verifique"));
}

std::optional<Refusal> ownAgainstPortfolio(const QString &tipord, const QString &sector, const QString &otherSector)
{
    // Only orders whose tipord is "*" are compared; for others the two sectors are not looked at.
    if (tipord != QLatin1String("*"))
        return std::nullopt;
    // Equal sectors pass, as does a pair in which either side is neither "01" nor "02".
    const bool mixed = (sector == QLatin1String("01") && otherSector == QLatin1String("02")) ||
                       (sector == QLatin1String("02") && otherSector == QLatin1String("01"));
    if (mixed)
        return refused(QStringLiteral(
            "La operacion no se puede realizar entre Cuenta Propia y Cuenta de Admon de Cartera ...Verifique"));
    return std::nullopt;
}

std::optional<Refusal> accountOfHouse(const QString &sector, const QString &accountClient, const QString &house)
{
    static const QStringList exempt = {QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
                                       QStringLiteral("07"), QStringLiteral("40"), QStringLiteral("41")};
    // The account's client is compared whole, not by its prefix: for house "AB" and sector "01",
    // "AB" passes and "AB0001" is refused. For an exempt sector any account client passes.
    if (exempt.contains(sector) || accountClient == house)
        return std::nullopt;
    return refused(QStringLiteral("El cliente de la cuenta debe ser ") + house +
                   QStringLiteral(" para el sector económico especificado...Verifique"));
}

} // namespace clientrules

} // namespace vaduru
