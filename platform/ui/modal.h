#pragma once

#include <QDialog>
#include <functional>

namespace ui {

// Every window shown modally goes through runModal. Tests install a driver that receives the
// window once it is on screen and drives it (fills it in, accepts or rejects it). The window is
// framed as a dialog (setDialogFrame).
int runModal(QDialog *dialog);

// The frame of a modal window: a title and a close button, nothing to minimise or maximise it
// (a window manager would otherwise offer them on a dialog). Its kind (a dialog, a tool window)
// and its other hints stay as they are; a window that set its own frame keeps its choice of
// title and close button.
void setDialogFrame(QWidget *window);

// How many modal runs are on the way, the innermost last.
int modalRunDepth();

// Destroys the object once no modal run is on the way any more. A window closed from inside a
// nested modal run (a notification handled while a picker over it waits) may still have its own
// handler on the stack, below that run: Qt would destroy it when the inner loop next delivers
// its posted events, under that handler. Outside every modal run it goes as deleteLater does.
void deleteOutsideModalRuns(QObject *object);

using ModalDriver = std::function<void(QDialog *dialog)>;
void setModalDriver(ModalDriver driver); // empty: the user drives the window

} // namespace ui
