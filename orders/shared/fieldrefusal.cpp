/*
 * Carries the results of the field rules to the widgets. applyFieldOutcome writes the cash amount
 * and passes a refusal on to refuseField, which shows the message and empties the field if told
 * to; pickCounterpartyHouse fills its field from a value list.
 */
#include "orders/shared/fieldrefusal.h"

#include "lookups/clListaValores.h"
#include "lookups/valuelistcatalogue.h"
#include "platform/base/messagebox.h"
#include "platform/ui/inputfields.h"

#include <QLabel>

namespace orderrules {

bool refuseField(ui::InputField *field, const Refusal &refusal)
{
    if (!refusal.message.isEmpty())
        ui::messageBox(refusal.message, ui::Buttons::Ok);
    if (refusal.field == OnRefusal::Clear) {
        if (auto *number = qobject_cast<ui::NumberField *>(field))
            number->clear();
        else
            field->setText(QString());
    }
    return false;
}

bool applyFieldOutcome(ui::InputField *field, QLabel *valtra, const FieldOutcome &outcome)
{
    // Done before the refusal, so the label already holds its new text when the message appears.
    if (outcome.valtra)
        valtra->setText(*outcome.valtra);
    if (outcome.refusal)
        return refuseField(field, *outcome.refusal);
    return true;
}

void pickCounterpartyHouse(ui::InputField *codccp, const QString &modneg, const QString &sellingHouse)
{
    using namespace vaduru;
    const std::optional<QString> except = is(modneg, "P") ? std::optional<QString>(sellingHouse) : std::nullopt;
    // The list lives in a global, so CodIte has to be read before the reset below destroys it. An
    // empty CodIte leaves codccp unchanged.
    gListaValores = std::make_unique<clListaValores>();
    if (!gListaValores->CargarLista(valuelists::brokerHouses(except), QString::fromUtf8("Código"),
                                    QStringLiteral("Nombre"), QStringLiteral("Lista de Valores de Casas Corredoras")))
        showValueListNotFound();
    else if (!gListaValores->CodIte.isEmpty())
        codccp->setText(gListaValores->CodIte);
    gListaValores.reset();
}

} // namespace orderrules
