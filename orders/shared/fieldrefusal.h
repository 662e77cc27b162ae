#pragma once

// What the order windows do alike at a field: show a field rule's refusal, and fill the field
// from the value list its F9 opens.

#include "orders/shared/amountrules.h"
#include "orders/shared/orderform.h"

class QLabel;

namespace ui {
class InputField;
}

namespace orderrules {

// The refusal's message (none when the error routine has already spoken, or nothing is to be
// said) and, when the rule says so, the field emptied. Always false: the focus stays in the field.
bool refuseField(ui::InputField *field, const Refusal &refusal);

// A price or amount rule's outcome at its field: the cash amount shown in `valtra` when the rule
// gives one, then the refusal, if any. False when refused.
bool applyFieldOutcome(ui::InputField *field, QLabel *valtra, const FieldOutcome &outcome);

// ListaCasas: the broker houses, without the selling house in modality "P"; the chosen house's
// code goes into the counterparty field.
void pickCounterpartyHouse(ui::InputField *codccp, const QString &modneg, const QString &sellingHouse);

} // namespace orderrules
