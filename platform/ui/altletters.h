#pragma once

class QKeyEvent;
class QWidget;

namespace ui {

// Alt with a letter (or with any other key that types a character) is a command on the desktop
// the operators know: a window's access key or a menu's letter, never text. Qt hands the key to
// the focused field when no shortcut took it, and a line edit then types the letter (a number
// field refuses it with its message, and the window's checks may run on what was typed).
// Once this is installed, every text entry of the program (line edits, number and text fields,
// spin boxes, text boxes) ignores such a key: it types nothing and reaches no key handler.
// The window's own access keys and the main menu's letters still work, as they are taken before
// the key reaches the field. Installing it again does nothing.
void keepAltLettersOutOfFields();

// The key types a character only because of Alt: Alt (with or without Shift, without Ctrl,
// which would make it AltGr on some desktops) with a key that carries printable text.
bool isAltLetter(const QKeyEvent &key);

// The control takes typed text: the widgets the guard above watches.
bool isTextEntry(const QWidget *widget);

} // namespace ui
