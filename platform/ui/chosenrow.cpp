#include "platform/ui/chosenrow.h"

#include "platform/ui/gridmodel.h"

#include <algorithm>
#include <optional>

namespace ui {

namespace {

// The positions of the fields among the model's, or nothing when the rows lack one of them.
// Found once for a search, so that the rows are compared value by value, with no look-up or copy
// a row.
std::optional<QVector<int>> indexesOf(const GridModel &model, const QStringList &fields)
{
    QVector<int> indexes;
    indexes.reserve(fields.size());
    for (const QString &field : fields) {
        const int index = model.fieldIndex(field);
        if (index < 0)
            return std::nullopt;
        indexes << index;
    }
    return indexes;
}

QVariantList valuesAt(const GridModel &model, int record, const QVector<int> &indexes)
{
    QVariantList values;
    values.reserve(indexes.size());
    for (const int index : indexes)
        values << model.value(record, index);
    return values;
}

bool matches(const GridModel &model, int record, const QVector<int> &indexes, const QVariantList &values)
{
    for (int i = 0; i < indexes.size(); ++i)
        if (model.value(record, indexes[i]) != values[i])
            return false;
    return true;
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
        const std::optional<QVector<int>> indexes = indexesOf(model, fields);
        if (!indexes)
            continue;
        const QVariantList values = valuesAt(model, record, *indexes);
        int rank = 0;
        for (int before = 0; before < place; ++before)
            rank += matches(model, model.recordAt(before), *indexes, values) ? 1 : 0;
        chosen.m_keys.append({fields, values, rank});
    }
    return chosen;
}

int ChosenRow::placeIn(const GridModel &model) const
{
    const int rows = model.recordCount();
    if (m_place < 0 || rows == 0)
        return -1;
    for (const Key &key : m_keys) {
        const std::optional<QVector<int>> indexes = indexesOf(model, key.fields);
        if (!indexes)
            continue; // the new rows lack one of the set's fields
        int found = -1;
        int matched = 0;
        for (int place = 0; place < rows && matched <= key.rank; ++place) {
            if (matches(model, model.recordAt(place), *indexes, key.values)) {
                found = place;
                ++matched;
            }
        }
        if (found >= 0)
            return found;
    }
    return std::min(m_place, rows - 1);
}

} // namespace ui
