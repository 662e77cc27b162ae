#pragma once

// What the list tests read from a grid and do to it as the operator would.

#include "platform/ui/grid.h"

#include <QStringList>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QtTest>

namespace testing {

// The values of one column, by field name, in display order.
inline QStringList columnValues(ui::Grid *grid, const QString &field)
{
    QStringList values;
    for (int row = 0; row < grid->rowCount(); ++row)
        values << grid->value(row, grid->column(field).number()).toString();
    return values;
}

// The named style each row takes, in display order.
inline QStringList rowStyles(ui::Grid *grid)
{
    QStringList styles;
    for (int row = 0; row < grid->rowCount(); ++row)
        styles << grid->model()->rowStyleName(grid->model()->recordAt(row));
    return styles;
}

// Makes the first row whose field holds the value the current one; false when no row does.
inline bool selectRowWith(ui::Grid *grid, const QString &field, const QString &value)
{
    const qsizetype row = columnValues(grid, field).indexOf(value);
    return row >= 0 && grid->setCurrentRow(int(row));
}

// The captions of the shown columns, from left to right.
inline QStringList shownCaptions(ui::Grid *grid)
{
    QStringList shown;
    for (int place = 1; place <= grid->columnCount(); ++place)
        for (int number = 1; number <= grid->columnCount(); ++number)
            if (grid->column(number).position() == place && grid->column(number).isVisible())
                shown << grid->column(number).caption();
    return shown;
}

// Clicks the check indicator of a cell (row in display order, 1-based column number).
inline void clickCheckBox(ui::Grid &grid, int row, int column)
{
    QTreeView *view = grid.view();
    const QModelIndex index = grid.model()->indexOfRecord(grid.model()->recordAt(row), column - 1);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect indicator = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, indicator.center());
}

} // namespace testing
