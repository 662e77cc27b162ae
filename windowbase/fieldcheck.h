#pragma once

// How a window binds the rule of one of its entry fields. Every field rule runs through the
// window's trap: whatever the rule throws reaches the error routine under the window's caption,
// read when the rule runs (some windows change their caption). The rule has then refused nothing,
// so the focus goes on, as it does after an error in any other handler; the field keeps no
// validated mark the rule had not set, and the whole-order check still asks for it.

#include <functional>

class QWidget;

namespace ui {
class InputField;
} // namespace ui

namespace vaduru {

void bindCheck(const QWidget *window, ui::InputField *field, std::function<bool()> rule);

} // namespace vaduru
