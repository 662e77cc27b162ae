#include "platform/ui/modal.h"

#include <QPointer>
#include <QTimer>

namespace ui {

namespace {
ModalDriver &driver()
{
    static ModalDriver instance;
    return instance;
}
} // namespace

int runModal(QDialog *dialog)
{
    if (driver()) {
        QPointer<QDialog> guarded(dialog);
        ModalDriver current = driver();
        QTimer::singleShot(0, dialog, [guarded, current] {
            if (guarded)
                current(guarded.data());
        });
    }
    return dialog->exec();
}

void setModalDriver(ModalDriver newDriver) { driver() = std::move(newDriver); }

} // namespace ui
