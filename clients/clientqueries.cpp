/*
 * Builds SQL texts paired with their values and executes nothing. Placeholders are positional, so
 * each value list must follow the question marks of its text, an order that in several statements
 * differs from the parameters. Commission rows are matched by client code, so reading and deleting
 * them bring the house in through a subquery or a database function, while their insert and update
 * take no house.
 */
#include "clients/clientqueries.h"

namespace vaduru::clientqueries {

namespace {

// The inner join leaves out a client whose tqx_codclb has no row in tmv_clientes. The text ends
// inside its WHERE clause so that callers can append a further condition or an ordering, and the
// house must stay the first bound value.
const QString kClientWithSector = QStringLiteral("SELECT i.tqx_codcli, i.tqx_codclb, s.tmv_nomcli "
                                                 "FROM tqx_inform_cli i JOIN tmv_clientes s "
                                                 "ON i.tqx_codclb = s.tmv_codcli WHERE i.tqx_codcas = ?");

} // namespace

Statement houseClients(const QString &house)
{
    return {kClientWithSector + QStringLiteral(" ORDER BY i.tqx_codcli"), {house}};
}

Statement houseClient(const QString &house, const QString &codcli)
{
    return {kClientWithSector + QStringLiteral(" AND i.tqx_codcli = ?"), {house, codcli}};
}

// Without the sector join, this also finds a client that houseClient leaves out because its sector
// is unknown.
Statement clientOfHouse(const QString &house, const QString &codcli)
{
    return {QStringLiteral("SELECT tqx_codcli FROM tqx_inform_cli WHERE tqx_codcas = ? AND tqx_codcli = ?"),
            {house, codcli}};
}

Statement commissions(const QString &house, const QString &codcli)
{
    // The join with tmv_tipo_merca drops commissions of markets not listed there. EXISTS ties the
    // code to the house, so once the client's tqx_inform_cli row is deleted this returns nothing.
    // The code is bound before the house here.
    return {QStringLiteral("SELECT m.tqx_codmer, m.tqx_comccc, m.tqx_comccv FROM tqx_comisi_cli m "
                           "JOIN tmv_tipo_merca t ON t.tmv_codmer = m.tqx_codmer WHERE m.tqx_codcli = ? "
                           "AND EXISTS (SELECT 1 FROM tqx_inform_cli i WHERE i.tqx_codcas = ? "
                           "AND i.tqx_codcli = m.tqx_codcli)"),
            {codcli, house}};
}

// For correlative 123 the sum is 100123, and SUBSTR from position 2 leaves "00123". This holds for
// correlatives from 0 to 99999. The type is joined as stored, without padding.
Statement accounts(const QString &house, const QString &codcli)
{
    // 100000 + the correlative, less its first digit: the correlative with leading zeros to five
    // digits, in the SQL both backends speak. The database keeps no order of writing: the accounts
    // come by their parts, the same on every backend and every reading.
    return {QStringLiteral("SELECT tqx_ctacli || '-' || SUBSTR(CAST(100000 + tqx_ctacod AS VARCHAR(10)), 2) || '-' "
                           "|| tqx_ctatcu AS tqx_cuenta, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_ctadef "
                           "FROM tqx_cuenta_cli WHERE tqx_codcas = ? AND tqx_codcli = ? "
                           "ORDER BY tqx_codcli, tqx_ctacli, tqx_ctacod"),
            {house, codcli}};
}

Statement accountOfAnotherClient(const QString &house, const QString &ctacli, int ctacod, const QString &codcli)
{
    Statement statement{QStringLiteral("SELECT tqx_codcli FROM tqx_cuenta_cli "
                                       "WHERE tqx_codcas = ? AND tqx_ctacli = ? AND tqx_ctacod = ?"),
                        {house, ctacli, ctacod}};
    // An empty code is bound as NULL, which no comparison passes: it is left out instead.
    if (!codcli.isEmpty()) {
        // The condition and its value are added together, keeping placeholders and values equal in
        // number: three without a code, four with one.
        statement.sql += QStringLiteral(" AND tqx_codcli <> ?");
        statement.values << codcli;
    }
    return statement;
}

Statement insertClient(const QString &house, const QString &codcli, const QString &sector)
{
    return {QStringLiteral("INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES (?, ?, ?)"),
            {house, codcli, sector}};
}

Statement insertCommission(const QString &codcli, const QString &market, double buy, double sell)
{
    return {QStringLiteral("INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_comccc, tqx_comccv, tqx_codmer) "
                           "VALUES (?, ?, ?, ?)"),
            {codcli, buy, sell, market}};
}

Statement updateCommission(const QString &codcli, const QString &market, double buy, double sell)
{
    // The new values are bound first and the key last. A client with no row for the market is left
    // without one, since an UPDATE adds nothing.
    return {QStringLiteral("UPDATE tqx_comisi_cli SET tqx_comccc = ?, tqx_comccv = ? "
                           "WHERE tqx_codcli = ? AND tqx_codmer = ?"),
            {buy, sell, codcli, market}};
}

Statement insertAccount(const QString &house, const QString &codcli, const QString &ctacli, int ctacod,
                        const QString &ctatcu, const QString &ctadef)
{
    return {QStringLiteral("INSERT INTO tqx_cuenta_cli (tqx_codcli, tqx_codcas, tqx_ctacli, tqx_ctacod, tqx_ctatcu, "
                           "tqx_ctadef) VALUES (?, ?, ?, ?, ?, ?)"),
            {codcli, house, ctacli, ctacod, ctatcu, ctadef}};
}

Statement deleteAccounts(const QString &house, const QString &codcli)
{
    return {QStringLiteral("DELETE FROM tqx_cuenta_cli WHERE tqx_codcas = ? AND tqx_codcli = ?"), {house, codcli}};
}

Statement deleteClient(const QString &house, const QString &codcli)
{
    return {QStringLiteral("DELETE FROM tqx_inform_cli WHERE tqx_codcas = ? AND tqx_codcli = ?"), {house, codcli}};
}

// codcli is bound twice, first to select the rows and then, with the house, as the function's
// arguments. When the function answers true, the condition fails for every row and nothing is
// deleted.
Statement deleteCommissions(const QString &house, const QString &codcli)
{
    // Another house's clients are out of this house's sight: the database answers whether one
    // holds the code.
    return {QStringLiteral("DELETE FROM tqx_comisi_cli WHERE tqx_codcli = ? AND NOT fqx_cliente_otra_casa(?, ?)"),
            {codcli, codcli, house}};
}

} // namespace vaduru::clientqueries
