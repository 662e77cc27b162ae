#pragma once

// What the field rules of the order windows share: the state of an order form as the rules read
// it, the answer of a rule, and the look-ups they make. The rules are plain functions over these
// (issuerules, termrules, amountrules, houserules); each order window copies its controls into an
// OrderForm, calls the rules with its own differences as arguments and writes back what they
// answer. The look-ups hide the database so that a rule can be run on any connection, and a
// failed query is never mistaken for an answer.

#include "core/codes.h"
#include "core/refusal.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace orderrules {

// A code of the form against its value: is(MODNEG, "P").
using vaduru::is;

// The window's rights ("S"/"N"): foreign issues at house and agent level, AFP and fund clients,
// operating guarantee in force.
struct Rights {
    QString titex1 = QStringLiteral("N");
    QString titex2 = QStringLiteral("N");
    QString negAfp = QStringLiteral("N");
    QString opeGar = QStringLiteral("N");
};

// The issue's data as the order carries it below the visible area. Null dates are invalid.
struct IssueData {
    QString codtit;
    QString cserie;
    QString tiptit;
    QString coloca;
    QVariant tipren; // Null when the issue does not say
    QVariant codemi;
    QVariant dispob; // the available amount: titles for shares
    QVariant precio; // the base price
    QDate placementDate;
    QDate issueDate;
    QDate maturityDate;
    QVariant colcas;
};

// The contracting multiple and minimum, and the pair after amortisation.
struct Multiples {
    QVariant mulkav;
    QVariant minkav;
    QVariant mulamo;
    QVariant minamo;
};

// The state of an order form that the rules read.
struct OrderForm {
    // The entry: "I" new, "M" modification, "C" against a chosen offer.
    QString orderAction;
    QString modulo; // the signed-on user's module: "O" operator, "M" administrator
    QString acceso;
    QDate today;               // the server date
    bool revalidating = false; // the first activation runs the rules again

    QString modneg; // "N", "n", "R", "r", "P", "C"
    QString tipord; // "V", "C", "*"
    QString codmer; // "p" fixed income, "1" shares
    QString codccm; // the house of the order
    QString codccp; // the counterparty house
    Rights rights;

    QString valorx; // the issue key
    bool issueFieldEnabled = true;
    QVariant plaord;
    QVariant conamo;
    QVariant opEsp;
    QVariant precio;
    QVariant valnom;
    QVariant precib;
    QVariant dispob;
    QVariant offerAmount; // MONTO: the amount of the offer being bought
    QVariant mulneg;
    QVariant monmin;
    QDate issueMaturity; // F_VENEMI
};

// What became of a look-up. A failure was reported where it happened; the rule refuses.
enum class Found { Yes, No, Failed };

// The database's answers the field rules ask for. A method answers nullopt when its query
// failed (and was reported); an answer of its own otherwise.
class OrderLookups {
public:
    virtual ~OrderLookups() = default;

    // The series among "---", "UN", "PUT" that complete the title code, of issues in force;
    // listed in the modality when one is given (upper case), in any modality otherwise.
    virtual std::optional<QStringList> completingSeries(const QString &codtit, const QString &modality) = 0;
    // The issue in force under the key, listed in the modality (upper case).
    virtual Found issue(const QString &key, const QString &modality, IssueData &data) = 0;
    virtual std::optional<bool> issueBlocked(const QString &key) = 0;
    // The primary sell orders entered on the issue.
    virtual std::optional<int> primarySales(const QString &key) = 0;
    virtual std::optional<bool> holiday(const QDate &day) = 0;
    // The settlement term of a primary issue negotiated on the first date (Null when the
    // database has none); Found::No when no row came back.
    virtual Found settlementTerm(const QDate &negotiation, const QDate &issueDate, QVariant &term) = 0;
    // The latest validity of an order of that term on an issue of that maturity.
    virtual Found maximumValidity(const QDate &maturity, int term, QVariant &validity) = 0;
    // The calendar days from the server date to the day n business days later.
    virtual std::optional<int> calendarDays(int businessDays) = 0;
    // Whether T+0 orders may still be entered now.
    virtual std::optional<bool> withinT0Hours() = 0;
    virtual Found multiples(const QString &key, Multiples &multiples) = 0;
    // Whether an amortisation payment of the issue falls from the day after `today` up to the
    // settlement date of the term counted from `today`, both included.
    virtual std::optional<bool> amortisationWithin(const QString &key, int term, const QDate &today) = 0;
};

// A field rule's refusal (core/refusal.h): an empty message shows nothing, and the focus stays.
using vaduru::OnRefusal;
using vaduru::Refusal;

// "keep-or-clear": the value stays while the first activation runs the rules again.
inline OnRefusal keepWhileRevalidating(const OrderForm &form)
{
    return form.revalidating ? OnRefusal::Keep : OnRefusal::Clear;
}

} // namespace orderrules
