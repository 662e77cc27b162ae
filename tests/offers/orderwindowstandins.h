#pragma once

// The order windows of the offer lists' hand-offs, as stand-in dialogs: each one, shown modally,
// tells its name to the test (which reads the hand-off there) and closes at once.

#include "platform/ui/modal.h"
#include "tests/support/simulator.h"
#include "windowbase/childwindows.h"

#include <QDialog>

#include <functional>

namespace testing {

inline void standInOrderWindows(const QStringList &names, const std::function<void(const QString &window)> &opened)
{
    QList<vaduru::ChildWindow> standIns;
    for (const QString &name : names)
        standIns << vaduru::childWindow<QDialog>(name, [name](QWidget *owner) -> QWidget * {
            auto *dialog = new QDialog(owner);
            dialog->setObjectName(name);
            return dialog;
        });
    vaduru::setChildWindowsForTesting(standIns);
    ui::setModalDriver([opened](QDialog *dialog) {
        opened(dialog->objectName());
        dialog->reject();
    });
}

// The order records the exchange received, oldest first.
inline QList<JournalEntry> ordersReceived(const Simulator &simulator)
{
    QList<JournalEntry> found;
    for (const JournalEntry &entry : simulator.journal())
        if (entry.function == QLatin1String("enviar_orden"))
            found << entry;
    return found;
}

} // namespace testing
