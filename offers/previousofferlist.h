#pragma once

// The previous-offer administration's list: a fixed text, every value bound.

#include "offers/previousofferlocks.h"

#include <QString>
#include <QVariantList>

namespace vaduru::prevoffer {

struct ListQuery {
    QString sql;
    QVariantList values;
};

// SelectOfertasPrevias: the 45 columns of the pending previous offers (vqx_orden_p_ar), the
// house's when gParCas is "S", else the user's own, oldest first. The columns are read by name.
ListQuery administrationListQuery(const LockScope &scope);

// The transfer window's SelectOfertasPrevias: the same rows with the transfer mark tqx_bander in
// place of the deletion mark; every house's for an administrator (all true).
ListQuery transferListQuery(const LockScope &scope, bool all);

} // namespace vaduru::prevoffer
