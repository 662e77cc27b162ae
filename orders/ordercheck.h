#pragma once

// What the whole-order checks of the order windows share: the refusal with where it sends the
// focus, the verdict, the look-ups watched for a failed query, and the account-type steps of the
// fund sectors that both sides of every window test alike.

#include "orders/orderform.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace orderrules {

// Where a refusal sends the focus: the first of the named fields that can take it, else the
// focus sink (FirstEnabled); the one field whatever its state (Only); the field when it can take
// it, else the focus stays (IfEnabled).
enum class FocusRule { FirstEnabled, Only, IfEnabled };

struct CheckRefusal {
    int check = 0;   // the number of the check that failed; 0 the session and rights re-check
    QString message; // empty: a look-up failed and its failure has been reported already
    QStringList focus;
    FocusRule rule = FocusRule::FirstEnabled;
};

enum class CheckVerdict {
    Send,      // every check passed
    Refused,   // the refusal says why and where the focus goes
    Unchanged, // a modification that changes nothing: "La oferta mantiene los valores originales"
};

// What one row of a check answers: it passes, it refuses, or its look-up failed (and was
// reported where it failed).
enum class StepTest { Passes, Refuses, Failed };

// One row of a check table: its number, its test, its message (composed only when the row
// refuses) and the fields that may take the focus.
struct CheckStep {
    int number = 0;
    std::function<StepTest()> test;
    std::function<QString()> message;
    QStringList focus;
    FocusRule rule = FocusRule::FirstEnabled;
};

// Runs the rows in their order and stops at the first that does not pass: true when every row
// passed; otherwise the refusal of that row (with no message when its look-up failed).
bool runCheckSteps(const QList<CheckStep> &steps, CheckRefusal &refusal);

// The message of the unchanged modification.
QString unchangedModificationText();

// Gives the focus as the refusal says, to the window's fields by name; sink: the focus sink.
void focusAfterCheck(const QWidget *window, QWidget *sink, const CheckRefusal &refusal);

// The check's verdict at the window: true lets the order go; a refusal shows its message (none
// after a failed look-up, which has been reported) and moves the focus; an unchanged modification
// says so and closes the window.
bool answerCheck(QWidget *window, QWidget *sink, CheckVerdict verdict, const CheckRefusal &refusal);

// The look-ups, watched: the helpers that answer a plain Boolean fold a failed query into "no",
// and a failed query must end the accept instead.
class WatchedLookups : public OrderLookups {
public:
    explicit WatchedLookups(OrderLookups &inner)
        : m_inner(inner)
    {
    }

    bool failed() const { return m_failed; }

    std::optional<QStringList> completingSeries(const QString &codtit, const QString &modality) override
    {
        return watch(m_inner.completingSeries(codtit, modality));
    }
    Found issue(const QString &key, const QString &modality, IssueData &data) override
    {
        return watch(m_inner.issue(key, modality, data));
    }
    std::optional<bool> issueBlocked(const QString &key) override { return watch(m_inner.issueBlocked(key)); }
    std::optional<int> primarySales(const QString &key) override { return watch(m_inner.primarySales(key)); }
    std::optional<bool> holiday(const QDate &day) override { return watch(m_inner.holiday(day)); }
    Found settlementTerm(const QDate &negotiation, const QDate &issueDate, QVariant &term) override
    {
        return watch(m_inner.settlementTerm(negotiation, issueDate, term));
    }
    Found maximumValidity(const QDate &maturity, int term, QVariant &validity) override
    {
        return watch(m_inner.maximumValidity(maturity, term, validity));
    }
    std::optional<int> calendarDays(int businessDays) override { return watch(m_inner.calendarDays(businessDays)); }
    std::optional<bool> withinT0Hours() override { return watch(m_inner.withinT0Hours()); }
    Found multiples(const QString &key, Multiples &multiples) override
    {
        return watch(m_inner.multiples(key, multiples));
    }
    std::optional<bool> amortisationWithin(const QString &key, int term, const QDate &today) override
    {
        return watch(m_inner.amortisationWithin(key, term, today));
    }

private:
    template <class T> std::optional<T> watch(std::optional<T> answer)
    {
        m_failed = m_failed || !answer;
        return answer;
    }
    Found watch(Found answer)
    {
        m_failed = m_failed || answer == Found::Failed;
        return answer;
    }

    OrderLookups &m_inner;
    bool m_failed = false;
};

// The fund sectors' account type, on either side: which of the three steps fails (0 to 2) and its
// message.
std::optional<std::pair<int, QString>> fundAccountType(const QString &sector, const QString &ctacli,
                                                       const QString &casa, const QString &ctatcu);

// Two amounts or prices alike to the millionth; two empty ones alike too.
bool sameAmount(const QVariant &a, const QVariant &b);

// The sectors whose account client part need not be the order's house.
bool freeOrFundSector(const QString &sector);

} // namespace orderrules
