/*
 * Adds two layers of painting to a tree view over a GridModel: group captions that run across
 * empty cells, and a frame around the current cell. Each row is painted by the base class first,
 * then its caption, then the frame, so the later layers lie on top. Whether the frame exists is
 * worked out from the model and header at each call, and the same answer decides if scrolling to
 * an index may move the view sideways.
 */
#include "platform/ui/gridview.h"

#include "platform/ui/gridmodel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace ui {

void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (hasCellCursor()) {
        QTreeView::scrollTo(index, hint);
        return;
    }
    QScrollBar *sideways = horizontalScrollBar();
    const int offset = sideways->value();
    QTreeView::scrollTo(index, hint);
    // The base call may have moved this bar to reveal the index's column; putting the value back
    // leaves just the vertical move.
    sideways->setValue(offset);
}

bool GridView::isColumnShown(int logical) const
{
    const QHeaderView *columns = header();
    return logical >= 0 && logical < columns->count() && !columns->isSectionHidden(logical) &&
           columns->sectionSize(logical) > 0;
}

bool GridView::hasCellCursor() const
{
    const auto *grid = qobject_cast<const GridModel *>(model());
    if (!grid)
        return false;
    // Columns that are hidden or not editable don't count: three check columns with one hidden and
    // one read-only give 1, so no cursor. Counting stops at two, which settles it.
    int tickable = 0;
    for (int field = 0; field < grid->columnCount() && tickable < 2; ++field) {
        const GridModel::Column &column = grid->column(field);
        if (column.checkBox && column.editable && isColumnShown(field))
            ++tickable;
    }
    return tickable > 1;
}

bool isGroupCaption(const QModelIndex &index)
{
    // The index must come straight from a GridModel; an invalid index has no model and gives
    // false.
    const auto *model = qobject_cast<const GridModel *>(index.model());
    return model && index.column() == model->captionColumn() && index.data(GridModel::RecordRole).toInt() == -1;
}

QRect GridView::groupCaptionRect(const QModelIndex &index) const
{
    QRect rect = visualRect(index);
    const QHeaderView *columns = header();
    // Neighbours are taken in screen order, as the header's sections may have been moved; logical
    // numbers serve for the lookups.
    for (int visual = columns->visualIndex(index.column()) + 1; visual < columns->count(); ++visual) {
        const int logical = columns->logicalIndex(visual);
        // Skipped before the text is tested, so a value in an unseen column doesn't stop the
        // caption.
        if (columns->isSectionHidden(logical) || columns->sectionSize(logical) == 0)
            continue;
        if (!index.siblingAtColumn(logical).data(Qt::DisplayRole).toString().isEmpty())
            break;
        // QRect's right edge is inclusive: a section at 120 that is 80 wide ends at 199.
        rect.setRight(columns->sectionViewportPosition(logical) + columns->sectionSize(logical) - 1);
    }
    return rect;
}

void GridView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    emit painted();
}

void GridView::drawRow(QPainter *painter, const QStyleOptionViewItem &options, const QModelIndex &index) const
{
    QTreeView::drawRow(painter, options, index); // the caption cell with its background only
    drawGroupCaption(painter, options, index);
    drawCellCursor(painter, index);
}

void GridView::drawGroupCaption(QPainter *painter, const QStyleOptionViewItem &options, const QModelIndex &index) const
{
    const auto *grid = qobject_cast<const GridModel *>(model());
    if (!grid)
        return;
    const QModelIndex caption = index.siblingAtColumn(grid->captionColumn());
    if (!caption.isValid() || !isGroupCaption(caption) || isColumnHidden(caption.column()))
        return;
    const QString text = caption.data(Qt::DisplayRole).toString();
    const QRect rect = groupCaptionRect(caption);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QRect room = rect.adjusted(margin, 0, -margin, 0);
    const bool selected = selectionModel() && selectionModel()->isSelected(caption);
    const QVariant font = caption.data(Qt::FontRole);
    const QVariant ink = caption.data(Qt::ForegroundRole);
    painter->save();
    painter->setClipRect(rect);
    painter->setFont(font.isValid() ? font.value<QFont>() : options.font);
    // Selection wins over the cell's own colour, to keep the text readable on the highlight.
    painter->setPen(selected        ? palette().color(QPalette::HighlightedText)
                    : ink.isValid() ? ink.value<QBrush>().color()
                                    : palette().color(QPalette::Text));
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, room.width()));
    painter->restore();
}

// A dark ring two pixels wide around a light one: the frame shows on the row's highlight and on any style's
// background alike, and leaves the check box inside it uncovered.
void GridView::drawCellCursor(QPainter *painter, const QModelIndex &index) const
{
    const QModelIndex current = currentIndex();
    // Row numbers repeat under each parent, so both must match. The loop over the columns in
    // hasCellCursor comes last, for the one row that gets that far.
    if (!current.isValid() || current.row() != index.row() || current.parent() != index.parent() ||
        !isColumnShown(current.column()) || !hasCellCursor())
        return;
    const QRect cell = visualRect(current);
    // Three nested outlines take three pixels from each side, so six is the least that holds them.
    if (cell.width() < 6 || cell.height() < 6)
        return;
    painter->save();
    painter->setClipping(false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::black, 1));
    // A one-pixel pen paints one pixel beyond the rectangle's size: a cell 20 wide needs a
    // rectangle of 19.
    painter->drawRect(cell.adjusted(0, 0, -1, -1));
    painter->drawRect(cell.adjusted(1, 1, -2, -2));
    painter->setPen(QPen(Qt::white, 1));
    painter->drawRect(cell.adjusted(2, 2, -3, -3));
    painter->restore();
}

} // namespace ui
