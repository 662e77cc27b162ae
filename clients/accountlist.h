#pragma once

// The account lists of the client administration screen and the client detail dialog: the same
// five columns (the account, its default flag and, hidden, its three parts), read and written
// as AccountRow.

#include "clients/clientdata.h"

namespace ui {
class ReportList;
}

namespace vaduru::clients {

// Removes rows and columns and sets up the five columns.
void resetAccountList(ui::ReportList &list);
void appendAccount(ui::ReportList &list, const AccountRow &row);
QList<AccountRow> accountsOf(const ui::ReportList &list);
void showAccounts(ui::ReportList &list, const QList<AccountRow> &rows); // rows replaced, columns kept

} // namespace vaduru::clients
