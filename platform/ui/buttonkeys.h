#pragma once

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace ui {

// The button that Enter presses while it has the focus: an enabled, visible push or tool button.
// A check box, an option or a toggle button is not pressed by Enter (Space changes those); null
// for them and for every other control.
QAbstractButton *buttonEnterPresses(QWidget *focus);

// An Enter that reached the window unused presses the window's focused button, as Space does,
// and is accepted; true when it did. Qt itself presses a focused button on Enter only where the
// button is a dialog's default candidate; elsewhere the key would be dropped, or would press the
// dialog's default button in place of the one that has the focus.
bool pressFocusedButton(QWidget *window, QKeyEvent *event);

} // namespace ui
