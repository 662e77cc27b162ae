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

} // namespace vaduru::valuelists
