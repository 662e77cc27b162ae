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

ValueListQuery sectors(bool directClientsOnly)
{
    ValueListQuery query{QStringLiteral("tmv_codcli"), QStringLiteral("tmv_nomcli"), QStringLiteral("tmv_clientes"),
                         QStringLiteral(" tmv_codcli <> ? "), {QStringLiteral("03")}};
    if (directClientsOnly) {
        query.condition += QStringLiteral("and tmv_clidir = ? ");
        query.values << QStringLiteral("S");
    }
    return query;
}

} // namespace vaduru::valuelists
