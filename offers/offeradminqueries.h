#pragma once

// The offer administration's list: a fixed text, every value bound.

#include <QString>
#include <QVariantList>

namespace vaduru::offeradmin {

struct ListQuery {
    QString sql;
    QVariantList values;
};

// SelectOfertas: the pending offers of the side ("C" buy, any other side sell), oldest first.
// Outside the repo market the 43 columns of vqx_orden_ao in the modalities "N", "n", "R" and
// "r"; in the repo market the 34 columns of vqx_orden_ar of the running session's market code
// ("r" in session 1, "R" after it). Only the house's offers, unless the module is "M".
ListQuery offerListQuery(const QString &marketFamily, const QString &side, const QString &modulo, const QString &house,
                         int sessionNumber);

} // namespace vaduru::offeradmin
