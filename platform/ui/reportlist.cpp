/*
 * Builds a flat table on a tree widget: each row is a top-level item, addressed by its present
 * position. The tree's mouse and header signals are turned into row and column numbers here, and
 * key presses go through reportKey before the tree sees them. Sorting and removal move items, so a
 * row number kept by a caller holds only until the next of either.
 */
#include "platform/ui/reportlist.h"

#include "platform/ui/conversions.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace ui {

ReportList::ReportList(QWidget *parent)
    : QTreeWidget(parent)
{
    // A tree widget starts with one column; from zero, the first addColumn gets index 0.
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        emit headerClicked(column);
        // headerClicked goes out first, so a directly connected handler still sees the rows in
        // their old order.
        if (m_sortOnHeaderClick)
            sortOnHeader(column);
    });
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { emit rowClicked(indexOfTopLevelItem(item)); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { emit rowDoubleClicked(indexOfTopLevelItem(item)); });
}

void ReportList::addColumn(const QString &caption, int widthTwips)
{
    // The count before growing is the new column's index: with two columns present, the new one is
    // 2.
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, caption);
    header()->resizeSection(column, twipsToPixels(widthTwips));
    setColumnHidden(column, widthTwips <= 0);
}

void ReportList::clearColumns()
{
    clearRows();
    setColumnCount(0);
    header()->setSortIndicatorShown(false);
    // With no column remembered, the next header click sorts ascending, whatever m_sortOrder still
    // holds.
    m_sortColumn = -1;
}

void ReportList::clearRows()
{
    clear();
}

int ReportList::addRow(const QString &text, const QStringList &subItems)
{
    auto *item = new QTreeWidgetItem(QStringList{text} + subItems);
    addTopLevelItem(item);
    return indexOfTopLevelItem(item);
}

QString ReportList::text(int row) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    return item ? item->text(0) : QString();
}

QString ReportList::subItem(int row, int index) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    // Index 0 is refused because column 0 holds the row's own text, which text() returns.
    return item && index >= 1 ? item->text(index) : QString();
}

void ReportList::setSubItem(int row, int index, const QString &text)
{
    if (QTreeWidgetItem *item = topLevelItem(row); item && index >= 1)
        item->setText(index, text);
}

bool ReportList::removeRow(int row)
{
    // Taking an item out hands its ownership to the caller, hence the delete. A row out of range
    // gives null, which delete ignores, and the result is false.
    QTreeWidgetItem *item = takeTopLevelItem(row);
    delete item;
    return item != nullptr;
}

int ReportList::selectedRow() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ReportList::setSelectedRow(int row)
{
    // In single selection, making an item current also selects it. A row out of range, such as -1,
    // clears the selection.
    if (QTreeWidgetItem *item = topLevelItem(row))
        setCurrentItem(item);
    else
        clearSelection();
}

// Qt turns the header's indicator round on a click by itself: the list keeps its own order.
void ReportList::sortOnHeader(int column)
{
    // Clicks on column 2, 2, 2 and then 0 sort ascending, descending, ascending, and ascending
    // again for the new column.
    m_sortOrder = m_sortColumn == column && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder;
    m_sortColumn = column;
    sortItems(column, m_sortOrder);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, m_sortOrder);
}

void ReportList::keyPressEvent(QKeyEvent *event)
{
    // A true result means the key ends here; otherwise the tree handles it too, for example to
    // move the selection.
    if (reportKey(event, [this](int code, Qt::KeyboardModifiers modifiers) { emit keyDown(code, modifiers); })) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace ui
