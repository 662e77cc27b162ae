/*
 * Moves accounts between AccountRow values and the rows of a report list. resetAccountList fixes
 * the column order that appendAccount writes and accountsOf reads back, so these three must change
 * together. showAccounts replaces the rows and leaves the columns alone.
 */
#include "clients/accountlist.h"

#include "platform/ui/reportlist.h"

namespace vaduru::clients {

void resetAccountList(ui::ReportList &list)
{
    list.clearColumns();
    list.addColumn(QStringLiteral("Cuenta"), 3000);
    list.addColumn(QStringLiteral("Defecto"), 1740);
    list.addColumn(QStringLiteral("ctacli"), 0);
    list.addColumn(QStringLiteral("ctacod"), 0);
    list.addColumn(QStringLiteral("ctatcu"), 0);
}

void appendAccount(ui::ReportList &list, const AccountRow &row)
{
    list.addRow(row.text, {row.ctadef, row.ctacli, row.ctacod, row.ctatcu});
}

QList<AccountRow> accountsOf(const ui::ReportList &list)
{
    QList<AccountRow> rows;
    // Sub-items 1 to 4 come back in the order appendAccount passed them, ctadef first and ctatcu
    // last.
    for (int row = 0; row < list.rowCount(); ++row)
        rows.append(
            {list.text(row), list.subItem(row, 1), list.subItem(row, 2), list.subItem(row, 3), list.subItem(row, 4)});
    return rows;
}

void showAccounts(ui::ReportList &list, const QList<AccountRow> &rows)
{
    list.clearRows();
    for (const AccountRow &row : rows)
        appendAccount(list, row);
}

} // namespace vaduru::clients
