#include "platform/ui/modal.h"

#include "platform/base/modaldriver.h"

#include <QPointer>
#include <QTimer>

namespace ui {

int runModal(QDialog *dialog)
{
    if (const ModalWindowDriver driver = modalWindowDriver()) {
        QPointer<QDialog> guarded(dialog);
        QTimer::singleShot(0, dialog, [guarded, driver] {
            if (guarded)
                driver(guarded.data());
        });
    }
    return dialog->exec();
}

void setModalDriver(ModalDriver driver)
{
    if (!driver) {
        setModalWindowDriver({});
        return;
    }
    // Only dialogs reach the driver: runModal is the one place that hands it a window.
    setModalWindowDriver([driver = std::move(driver)](QObject *window) { driver(static_cast<QDialog *>(window)); });
}

} // namespace ui
