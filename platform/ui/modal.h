#pragma once

#include <QDialog>
#include <functional>

namespace ui {

// Every window shown modally goes through runModal. Tests install a driver that receives the
// window once it is on screen and drives it (fills it in, accepts or rejects it).
int runModal(QDialog *dialog);

using ModalDriver = std::function<void(QDialog *dialog)>;
void setModalDriver(ModalDriver driver); // empty: the user drives the window

} // namespace ui
