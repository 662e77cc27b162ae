#pragma once

#include "platform/ui/gridmodel.h"

namespace ui {

class Grid;

// One column of a grid, found by field name (without regard to case) or by its 1-based field
// position. Settings last until the next bind, which lays every column out afresh.
class GridColumn {
public:
    GridColumn(Grid *grid, int field)
        : m_grid(grid)
        , m_field(field)
    {
    }

    int number() const { return m_field + 1; }
    QString key() const;
    QString caption() const;
    GridColumn &setCaption(const QString &caption);
    GridColumn &setWidth(int twips);
    int width() const; // twips
    GridColumn &setFormat(const QString &format);
    QString format() const;
    GridColumn &setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const;
    GridColumn &setHeaderAlignment(Qt::Alignment alignment);
    GridColumn &setHeaderStyle(const QString &style);
    GridColumn &setCellStyle(const QString &style);
    GridColumn &setVisible(bool visible);
    bool isVisible() const;
    // Moves the column to a 1-based place among all columns, hidden ones included; the columns
    // from that place on move one place to the right.
    GridColumn &setPosition(int position);
    int position() const;
    // An editable column: a check box column when set so, else one the operator types into,
    // as a number when its format (or else its values) are numbers, as text otherwise.
    GridColumn &setEditable(bool editable);
    bool isEditable() const;
    GridColumn &setCheckBox(bool checkBox);
    bool isCheckBox() const;
    // The caption prefix of the group rows when the rows are grouped on this column (null: its
    // caption and ": "); a prefix given with the group stands over it.
    GridColumn &setGroupCaptionPrefix(const QString &prefix);

private:
    GridModel::Column &settings() const;
    void changed() const;

    Grid *m_grid;
    int m_field;
};

} // namespace ui
