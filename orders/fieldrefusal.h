#pragma once

// How an order window shows a field rule's refusal: the message (none when the error routine has
// already spoken, or nothing is to be said) and, when the rule says so, the field emptied.

#include "orders/orderform.h"

namespace ui {
class InputField;
}

namespace orderrules {

// Always false: the focus stays in the field.
bool refuseField(ui::InputField *field, const Refusal &refusal);

} // namespace orderrules
