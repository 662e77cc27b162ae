#pragma once

// What the issue lookups write back into the window that opened them. The order windows
// implement these; the lookups find them as the owner they were opened with, so the choice goes
// to the window that asked for it whatever other order windows are loaded.

#include <QDate>
#include <QString>

namespace vaduru {

// An order window whose issue field VALORX takes the issue chosen in the issue list.
class IssueReceiver {
public:
    virtual ~IssueReceiver() = default;
    virtual void receiveIssue(const QString &issueKey) = 0;
};

// The characteristics of an individual title, as the issue detail accepted them.
struct IndividualTitle {
    QDate maturity;  // F_VENT
    QString period;  // PERIOD: "0" for a discounted issue
    double rate = 0; // TASVIG: 0 for a discounted issue
};

// The secondary order window: its F_VENT, PERIOD and TASVIG take the title's characteristics and
// its CodErrDetalle becomes "1".
class IndividualTitleReceiver {
public:
    virtual ~IndividualTitleReceiver() = default;
    virtual void receiveIndividualTitle(const IndividualTitle &title) = 0;
};

} // namespace vaduru
