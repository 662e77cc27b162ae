/*
 * Carries out a refusal at the field and answers false in every case, after the message has been
 * shown.
 */
#include "orders/fieldrefusal.h"

#include "platform/base/messagebox.h"
#include "platform/ui/inputfields.h"

namespace orderrules {

bool refuseField(ui::InputField *field, const Refusal &refusal)
{
    if (!refusal.message.isEmpty())
        ui::messageBox(refusal.message, ui::Buttons::Ok);
    if (refusal.field == OnRefusal::Clear) {
        // A number field is emptied through its own clear(), the others by empty text.
        if (auto *number = qobject_cast<ui::NumberField *>(field))
            number->clear();
        else
            field->setText(QString());
    }
    return false;
}

} // namespace orderrules
