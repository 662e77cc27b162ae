#include "platform/ui/chosenrow.h"

#include "platform/ui/gridmodel.h"

#include <algorithm>
#include <optional>

namespace ui {

namespace {

// The record's values of the fields, or nothing when the rows lack one of them.
std::optional<QVariantList> valuesOf(const GridModel &model, int record, const QStringList &fields)
{
    QVariantList values;
    values.reserve(fields.size());
    for (const QString &field : fields) {
        const int index = model.fieldIndex(field);
        if (index < 0)
            return std::nullopt;
        values << model.value(record, index);
    }
    return values;
}

} // namespace

ChosenRow ChosenRow::remember(const GridModel &model, int place, const QList<QStringList> &keys)
{
    ChosenRow chosen;
    const int record = model.recordAt(place);
    if (record < 0 || keys.isEmpty())
        return chosen;
    chosen.m_place = place;
    for (const QStringList &fields : keys) {
        const std::optional<QVariantList> values = valuesOf(model, record, fields);
        if (!values)
            continue;
        int rank = 0;
        for (int before = 0; before < place; ++before)
            rank += valuesOf(model, model.recordAt(before), fields) == values ? 1 : 0;
        chosen.m_keys.append({fields, *values, rank});
    }
    return chosen;
}

int ChosenRow::placeIn(const GridModel &model) const
{
    const int rows = model.recordCount();
    if (m_place < 0 || rows == 0)
        return -1;
    for (const Key &key : m_keys) {
        if (!valuesOf(model, model.recordAt(0), key.fields))
            continue; // the new rows lack one of the set's fields
        int found = -1;
        int matches = 0;
        for (int place = 0; place < rows && matches <= key.rank; ++place) {
            if (valuesOf(model, model.recordAt(place), key.fields) == key.values) {
                found = place;
                ++matches;
            }
        }
        if (found >= 0)
            return found;
    }
    return std::min(m_place, rows - 1);
}

} // namespace ui
