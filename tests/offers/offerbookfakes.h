/*
 * Answers the order rules from public fields that a test sets beforehand, without a database. A
 * look-up first checks whether its name is in failing and then returns the stored value;
 * calendarDays is the exception and fails through its own empty field. Failure, given as
 * Found::Failed or an empty optional, stays distinct from a plain no.
 */
#pragma once

// The offer book's look-ups answered from memory, for the rule tables: an issue, its titles, the
// calendar (weekends and a list of holidays), the price band and the primary price, and the
// look-ups that fail when a test says so.

#include "offers/offerbooklookups.h"

#include <QHash>
#include <QSet>

namespace testing {

class FakeOfferBookLookups : public vaduru::OfferBookLookups {
public:
    using Found = orderrules::Found;

    vaduru::OfferIssue issueRow;
    Found issueFound = Found::Yes;
    bool blocked = false;
    QHash<QString, orderrules::IndividualTitleRow> titles; // by title number
    QSet<QString> periods{QStringLiteral("3"), QStringLiteral("6")};
    QSet<QDate> holidays;
    std::optional<int> calendarDaysOf = 0; // none: BuscarDiasReales finds no count; else n + this
    bool t0Hours = true;
    bool amortisationInTerm = false; // BuscarMultiploAmortizacion
    bool amortisationBefore = false; // Hay_Amortizacion
    Found bandFound = Found::Yes;
    double bandLower = 90, bandUpper = 110;
    Found primaryFound = Found::No;
    double primaryPriceOf = 0;
    // One name can cover two look-ups: calendar stops daysToBusinessDay and nonBusinessDays,
    // amortisation stops both amortisation queries. A misspelt name matches nothing and goes
    // unnoticed.
    QSet<QString> failing; // the names of the look-ups that fail

    Found issue(const QString &, vaduru::OfferIssue &issue) override
    {
        if (failing.contains(QStringLiteral("issue")))
            return Found::Failed;
        // The row is filled in even when issueFound is No; the price band and the primary price do
        // the same. A missing title, by contrast, leaves the caller's row untouched.
        issue = issueRow;
        return issueFound;
    }
    std::optional<bool> issueBlocked(const QString &) override
    {
        return fail("blocked") ? std::nullopt : std::optional<bool>(blocked);
    }
    Found individualTitle(const QString &, int, const QString &numtit, orderrules::IndividualTitleRow &title) override
    {
        if (fail("title"))
            return Found::Failed;
        if (!titles.contains(numtit))
            return Found::No;
        title = titles.value(numtit);
        return Found::Yes;
    }
    std::optional<bool> periodExists(const QString &code) override
    {
        return fail("period") ? std::nullopt : std::optional<bool>(periods.contains(code));
    }
    // Looks only at the list: a Saturday that is not in it is no holiday here, though business()
    // rejects it.
    std::optional<bool> holiday(const QDate &day) override
    {
        return fail("holiday") ? std::nullopt : std::optional<bool>(holidays.contains(day));
    }
    std::optional<int> daysToBusinessDay(const QDate &day) override
    {
        if (fail("calendar"))
            return std::nullopt;
        // A business day gives 0; a Saturday gives 2, or 3 if the Monday is a holiday.
        int days = 0;
        while (!business(day.addDays(days)))
            ++days;
        return days;
    }
    std::optional<int> nonBusinessDays(const QDate &from, int businessDays) override
    {
        if (fail("calendar"))
            return std::nullopt;
        // The starting day is not counted. From a Friday, one business day walks over Saturday and
        // Sunday to Monday: 3 walked, less 1, gives 2.
        int walked = 0, counted = 0;
        while (counted < businessDays) {
            ++walked;
            if (business(from.addDays(walked)))
                ++counted;
        }
        return walked - businessDays;
    }
    std::optional<int> calendarDays(int businessDays) override
    {
        if (!calendarDaysOf)
            return std::nullopt;
        return businessDays + *calendarDaysOf;
    }
    std::optional<bool> withinT0Hours() override { return fail("hours") ? std::nullopt : std::optional<bool>(t0Hours); }
    std::optional<bool> amortisationWithin(const QString &, int, const QDate &) override
    {
        return fail("amortisation") ? std::nullopt : std::optional<bool>(amortisationInTerm);
    }
    std::optional<bool> amortisation(const orderrules::AmortisationWindow &) override
    {
        return fail("amortisation") ? std::nullopt : std::optional<bool>(amortisationBefore);
    }
    Found priceBand(const QString &, double &lower, double &upper) override
    {
        if (fail("band"))
            return Found::Failed;
        lower = bandLower;
        upper = bandUpper;
        return bandFound;
    }
    Found primaryPrice(const QString &, double &price) override
    {
        if (fail("primary"))
            return Found::Failed;
        price = primaryPriceOf;
        return primaryFound;
    }

private:
    bool fail(const char *name) const { return failing.contains(QString::fromLatin1(name)); }
    // QDate numbers the days from Monday as 1, so below 6 means Monday to Friday.
    bool business(const QDate &day) const { return day.dayOfWeek() < 6 && !holidays.contains(day); }
};

} // namespace testing
