#pragma once

// The rules of the offer book's entry panel apart from the client block: the two condition boxes,
// whether the amount field is open after a change of the marks, the amount check, and the check
// of the individual title a repo seller names.

#include "core/refusal.h"
#include "offers/offerbooklookups.h"
#include "offers/offerlevel.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace vaduru {

// Box 0: the counter-order may be all-or-none on this level.
bool allOrNoneAllowed(const OfferLevel &level);
// Box 1: an international operation, selling into buy offers of the secondary market.
bool internationalAllowed(const OfferLevel &level);

// The values of the one offer the amount rules read.
struct MarkedOffer {
    double minimum = 0;  // column 8
    double multiple = 0; // column 9
    double amount = 0;   // column 28
    QVariant price;      // column 12
};

struct SessionStates {
    QString marketFamily, primaryState, secondaryState;
};

// What becomes of VALNOM after an accepted change of a mark, with `marks` offers marked.
enum class AmountField { Open, Close, Keep };
AmountField amountFieldAfterMarking(const OfferLevel &level, const SessionStates &session, int marks,
                                    const MarkedOffer &offer);

// The amount check when the focus leaves VALNOM; a refusal empties it or keeps its value.
struct AmountOutcome {
    std::optional<Refusal> refusal;
    std::optional<QString> valtra; // VALTRA's new text
};
AmountOutcome amountCheck(const OfferLevel &level, const QString &marketFamily, const QVariant &valnom,
                          bool amountEnabled, const MarkedOffer &offer);

// The title check when the focus leaves NUMTIT; a refusal empties the number or keeps it (always
// after a failed look-up, reported already: the refusal has no message).
struct TitleOutcome {
    std::optional<Refusal> refusal;
    // Accepted: the title's maturity, rate, period and days to maturity.
    QDate maturity;
    double rate = 0;
    QString period;
    int dv = 0;
};
TitleOutcome titleCheck(const OfferLevel &level, const QString &numtit, const QDate &today, OfferBookLookups &lookups);

// Whether a repo term ending at `end` fits a title maturing on `maturity`: on or before it, or on
// the first business day from it. Nullopt when the calendar could not be read.
std::optional<bool> termFitsTitle(OfferBookLookups &lookups, const QDate &end, const QDate &maturity);

} // namespace vaduru
