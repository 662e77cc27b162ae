#include "platform/ui/modal.h"

#include "platform/base/modaldriver.h"

#include <QList>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace ui {

namespace {

int gModalRunDepth = 0;

QList<QPointer<QObject>> &heldForDeletion()
{
    static QList<QPointer<QObject>> held;
    return held;
}

// The held objects go from the event loop once the outermost modal run has returned.
void releaseHeld()
{
    const QList<QPointer<QObject>> held = std::exchange(heldForDeletion(), {});
    for (const QPointer<QObject> &object : held)
        if (object)
            object->deleteLater();
}

struct ModalRun {
    ModalRun() { ++gModalRunDepth; }
    ~ModalRun()
    {
        if (--gModalRunDepth == 0)
            releaseHeld();
    }
};

} // namespace

int modalRunDepth()
{
    return gModalRunDepth;
}

void deleteOutsideModalRuns(QObject *object)
{
    if (gModalRunDepth == 0)
        object->deleteLater();
    else
        heldForDeletion().append(object);
}

void setDialogFrame(QWidget *window)
{
    constexpr Qt::WindowFlags kOffered = Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint |
                                         Qt::WindowShadeButtonHint | Qt::WindowFullscreenButtonHint |
                                         Qt::WindowSystemMenuHint;
    const Qt::WindowFlags own = window->windowFlags();
    Qt::WindowFlags framed = own & ~kOffered;
    // A window that chose its frame already (one without a close button) keeps that choice.
    if (!own.testFlag(Qt::CustomizeWindowHint))
        framed |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    // Setting the flags again would take a window already on screen down and make it anew.
    if (framed != own)
        window->setWindowFlags(framed);
}

int runModal(QDialog *dialog)
{
    setDialogFrame(dialog);
    if (const ModalWindowDriver driver = modalWindowDriver()) {
        QPointer<QDialog> guarded(dialog);
        QTimer::singleShot(0, dialog, [guarded, driver] {
            if (guarded)
                driver(guarded.data());
        });
    }
    const ModalRun run;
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
