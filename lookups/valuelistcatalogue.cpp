/*
 * Builds the queries behind the value lists, each naming its columns, table, condition and bound
 * values. The entries with an option start from a base condition and append a clause when asked. A
 * clause and its value must be added together and in the same order, because the values meet the
 * "?" marks by position.
 */
#include "lookups/valuelistcatalogue.h"

namespace vaduru::valuelists {

ValueListQuery activeIssuers()
{
    return {QStringLiteral("tmv_codemi"),
            QStringLiteral("tmv_nomemi"),
            QStringLiteral("tmv_emisores"),
            QStringLiteral(" tmv_estado = ? "),
            {QStringLiteral("A")}};
}

// The code is listed as a number, so that the periods sort by their length; the code taken is
// that number written without leading zeros, as the periods are stored.
ValueListQuery interestPeriods()
{
    return {QStringLiteral("CAST(tmv_codtpe AS INTEGER)"),
            QStringLiteral("tmv_destpe"),
            QStringLiteral("tmv_tpo_period"),
            QStringLiteral("tmv_codtpe <> ?"),
            {QStringLiteral("0")}};
}

ValueListQuery sectors(bool directClientsOnly)
{
    ValueListQuery query{QStringLiteral("tmv_codcli"),
                         QStringLiteral("tmv_nomcli"),
                         QStringLiteral("tmv_clientes"),
                         QStringLiteral(" tmv_codcli <> ? "),
                         {QStringLiteral("03")}};
    if (directClientsOnly) {
        // The base condition ends in a blank, so the joined text reads "tmv_codcli <> ? and
        // tmv_clidir = ?", with "03" bound first and "S" second.
        query.condition += QStringLiteral("and tmv_clidir = ? ");
        query.values << QStringLiteral("S");
    }
    return query;
}

ValueListQuery clientSectors(bool withoutAfp)
{
    // Starting from sectors keeps the "03" exclusion in one place; without AFP the bound values
    // are "03" and "04".
    ValueListQuery query = sectors(false);
    if (withoutAfp) {
        query.condition += QStringLiteral("and tmv_codcli <> ? ");
        query.values << QStringLiteral("04");
    }
    return query;
}

ValueListQuery brokerHouses(const std::optional<QString> &exceptHouse)
{
    ValueListQuery query{QStringLiteral("tmv_codcas"),
                         QStringLiteral("tmv_nomcas"),
                         QStringLiteral("tmv_casas"),
                         QStringLiteral(" tmv_codtin = ? and tmv_estado = ? "),
                         {QStringLiteral("C"), QStringLiteral("S")}};
    // Only an absent house drops the clause: an empty string is still a value and is compared like
    // any other.
    if (exceptHouse) {
        query.condition += QStringLiteral("and tmv_codcas <> ? ");
        query.values << *exceptHouse;
    }
    return query;
}

ValueListQuery dealingUsers(const std::optional<QString> &ofHouse)
{
    ValueListQuery query{QStringLiteral("seg_codusu"),
                         QStringLiteral("seg_nomusu"),
                         QStringLiteral("seg_usuario"),
                         QStringLiteral(" seg_estado = ? and seg_codgrp in (select tqx_codgrp from tqx_grupo_rol "
                                        "where tqx_modulo = ? and tqx_acceso = ?) "),
                         {QStringLiteral("A"), QStringLiteral("O"), QStringLiteral("C")}};
    if (ofHouse) {
        query.condition += QStringLiteral("and seg_codcas = ? ");
        // The house must be the fourth value, after the user state and the two values of the inner
        // select, since its mark is the last one.
        query.values << *ofHouse;
    }
    return query;
}

} // namespace vaduru::valuelists
