#pragma once

// The order record of the repo order window and the event text that describes it, made from the
// window's field values and the signed-on user's globals: a new one-sided order ("2"), a new
// cross ("6") and the modification of a pending order ("4"). The yield travels in the price
// field; numbers go as the repo records write them (at most 15 significant digits, ".5").

#include "core/messagingrecords.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vaduru {

// The window's values; a number field without a value is nullopt, a date without one invalid.
struct RepoOrderFields {
    QString AccionOrden; // "I", "C" new, "M" modification
    QString TIPORD, CODMER;
    QString CODTIT, CSERIE, TIPTIT, RENTAX;
    QString NUMTIT, PERIOD;
    QString CODCLI, CODSEC, CTACLI, CTATCU;
    QString CODCLC, CODSE1, CTACLC, CTATCC;
    QString CODMIE, CODACB; // the owner and agent of the order as the window was opened
    std::optional<double> CODEMI, PLAORD, PLALIQ, RENDIM, VALNOM, T_INDV, TASVIG;
    std::optional<double> CTACOD, COMCCB, CTACOC, COMCCC;
    std::optional<double> NUMORD, PLAORD2, PLALIQ2, RENDIM2;
    QDate FECVEN, F_VENT, FECORD;
};

struct RepoOrder {
    RegistroOrden record;
    QString TextoEvento;
    QString TextoReferencia;        // a modification's " No " + number + " del " + date; else empty
    std::optional<QString> refusal; // the order cannot go as it is, and this says why
};

// A modification by the order's owner that keeps the repo days, the yield and the settlement
// days: nothing to send. A field without a value is never equal.
bool repoModificationUnchanged(const RepoOrderFields &fields);

RepoOrder repoOrderRecord(const RepoOrderFields &fields);

// The two numbers alike as the repo fields keep them (to the millionth); an empty one is never.
bool sameRepoNumber(const std::optional<double> &a, const std::optional<double> &b);

} // namespace vaduru
