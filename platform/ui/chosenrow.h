#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace ui {

class GridModel;

// The row the operator was on, remembered across a bind by the values of the fields that name
// it. The keys are sets of fields tried in turn, the most exact first: the first set that both
// the old and the new rows have and that matches a new row decides. Where several rows share a
// set's values (the levels of one issue on the board) the row at the same rank among them is
// taken, or the last of them when fewer are left. When no set finds one, the row at the old
// row's place stands in, or the last row when the list got shorter.
class ChosenRow {
public:
    ChosenRow() = default;
    // place: the 0-based display place of the current row; outside the rows, or without keys,
    // nothing is chosen.
    static ChosenRow remember(const GridModel &model, int place, const QList<QStringList> &keys);

    bool isChosen() const { return m_place >= 0; }
    // The display place of the chosen row among the model's new rows; -1 when nothing was
    // chosen or no row is left.
    int placeIn(const GridModel &model) const;

private:
    struct Key {
        QStringList fields;
        QVariantList values;
        int rank = 0; // how many rows before the chosen one had the same values
    };

    int m_place = -1;
    QList<Key> m_keys; // the sets the old rows had, in the order given
};

} // namespace ui
