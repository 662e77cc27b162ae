#pragma once

// The issue list opened from an order window's issue key (F9 or a double click on the key).

class QLineEdit;
class QWidget;

namespace orderrules {

// Opens the issue list over the window, unless the window is minimised; a key chosen in the list
// lands in issueKey, and the focus then moves on so that the key is validated as if typed.
void showIssueList(QWidget *window, const QLineEdit *issueKey);

} // namespace orderrules
