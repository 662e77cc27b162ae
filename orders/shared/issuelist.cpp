/*
 * Opens the issue list for a window and, if the key field holds text afterwards, sends a Tab to
 * move the focus on.
 */
#include "orders/shared/issuelist.h"

#include "platform/ui/focusguard.h"
#include "windowbase/childwindows.h"
#include "windowbase/windownames.h"

#include <QLineEdit>

namespace orderrules {

void showIssueList(QWidget *window, const QLineEdit *issueKey)
{
    if (window->isMinimized())
        return;
    vaduru::openChildWindow(QString::fromLatin1(vaduru::names::issueList), window);
    if (!issueKey->text().isEmpty())
        ui::sendTab(window);
}

} // namespace orderrules
