#pragma once

// The field rules' look-ups on a window's own connection. Every value is a bound parameter; a
// failed query is reported through the error routine (under the window's caption, or under the
// name the procedure reports with) and answers "failed", never "not found".

#include "core/connections.h"
#include "orders/shared/orderform.h"

namespace orderrules {

// The columns every issue query of the order windows reads, from the current row: the key's two
// parts, the title type, the placement, the income type, the issuer and the maturity.
void readIssueRow(const db::Recordset &rows, IssueData &data);

class DatabaseOrderLookups : public OrderLookups {
public:
    // caption: the window's caption, under which most failures are reported.
    DatabaseOrderLookups(vaduru::WindowConnection &connection, QString caption);

    std::optional<QStringList> completingSeries(const QString &codtit, const QString &modality) override;
    Found issue(const QString &key, const QString &modality, IssueData &data) override;
    std::optional<bool> issueBlocked(const QString &key) override;
    std::optional<int> primarySales(const QString &key) override;
    std::optional<bool> holiday(const QDate &day) override;
    Found settlementTerm(const QDate &negotiation, const QDate &issueDate, QVariant &term) override;
    Found maximumValidity(const QDate &maturity, int term, QVariant &validity) override;
    std::optional<int> calendarDays(int businessDays) override;
    std::optional<bool> withinT0Hours() override;
    Found multiples(const QString &key, Multiples &multiples) override;
    std::optional<bool> amortisationWithin(const QString &key, int term, const QDate &today) override;

private:
    // Opens the query; a failure is reported under origin (the caption when empty).
    bool open(db::Recordset &rows, const QString &sql, const QVariantList &params, const QString &origin = {});

    vaduru::WindowConnection &m_connection;
    QString m_caption;
};

} // namespace orderrules
