#pragma once

// The marking check of the offer book: whether a click in the mark column of an offer may change
// its mark. Unmarking is always allowed to a user who may deal while the guarantee holds; marking
// asks the offer, its issue, the user's rights and the market parameters, with the repo rules or
// the primary and secondary market rules after the common ones. A look-up that fails refuses.

#include "offers/offerbooklookups.h"
#include "orders/shared/termrules.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace vaduru {

// An offer row's cells by column number (1-based, the place of the column in the list's select
// list); a cell without a value is Null.
class OfferCells {
public:
    explicit OfferCells(std::function<QVariant(int)> cell)
        : m_cell(std::move(cell))
    {
    }
    QVariant at(int column) const { return m_cell(column); }
    // Null, or empty text.
    bool empty(int column) const;
    QString text(int column) const;
    double number(int column) const; // Null as 0
    QDate date(int column) const;    // invalid when empty

private:
    std::function<QVariant(int)> m_cell;
};

// The grid's mark: a cell is marked when it holds a value other than 0 (the grid stores 1).
bool isMarked(const QVariant &mark);

// The signed-on user, his enablements and the market parameters the check reads.
struct MarkingContext {
    QString acceso, modulo, marketFamily, house;
    QString opeGar, titex1, titex2, repAcc;
    QString parSR, parPA;
    orderrules::TermRange primaryNormal, secondaryNormal, auction; // T1, T2, TR
    orderrules::TermRange repoDays, repoSettlement;                // RA, T3
    double parRF = 0, parRV = 0;
    QDate today;    // the server date
    QString codmer; // the header's market, for the auction-minimum messages
    QString origin; // the window's caption, under which the blocked issue is logged
    // Writes the warning event of a click on a blocked issue (WriteLogEvento by default).
    std::function<void(const QString &origin, const QString &text)> logWarning;
};
MarkingContext markingContext(const QString &codmer, const QString &origin); // from the session

struct MarkingOutcome {
    enum class Kind {
        Accept,
        Refuse,   // with the message; an empty message refuses silently
        Undecided // neither market family: the click is left as the grid makes it
    };
    Kind kind = Kind::Refuse;
    QString message;
    std::optional<int> nonBusinessDays; // the repo rules' non-business days of the settlement term
};

// ValidarMarca for the click on a column of the row, whose cells still hold their old values.
MarkingOutcome markingCheck(int column, const OfferCells &row, const MarkingContext &context,
                            OfferBookLookups &lookups);

// The repurchase date of a repo offer: the server date plus the settlement days, the
// non-business days they span, and the repo days. Nullopt when the calendar could not be read.
struct Repurchase {
    int nonBusinessDays = 0;
    QDate date;
};
std::optional<Repurchase> repurchaseDate(OfferBookLookups &lookups, const QDate &today, int plaliq, int plaord);

} // namespace vaduru
