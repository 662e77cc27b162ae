#include "platform/ui/gridview.h"

#include "platform/ui/gridmodel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace ui {

void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QScrollBar *sideways = horizontalScrollBar();
    const int offset = sideways->value();
    QTreeView::scrollTo(index, hint);
    sideways->setValue(offset);
}

bool isGroupCaption(const QModelIndex &index)
{
    const auto *model = qobject_cast<const GridModel *>(index.model());
    return model && index.column() == model->captionColumn() && index.data(GridModel::RecordRole).toInt() == -1;
}

QRect GridView::groupCaptionRect(const QModelIndex &index) const
{
    QRect rect = visualRect(index);
    const QHeaderView *columns = header();
    for (int visual = columns->visualIndex(index.column()) + 1; visual < columns->count(); ++visual) {
        const int logical = columns->logicalIndex(visual);
        if (columns->isSectionHidden(logical) || columns->sectionSize(logical) == 0)
            continue;
        if (!index.siblingAtColumn(logical).data(Qt::DisplayRole).toString().isEmpty())
            break;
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
    painter->setPen(selected        ? palette().color(QPalette::HighlightedText)
                    : ink.isValid() ? ink.value<QBrush>().color()
                                    : palette().color(QPalette::Text));
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, room.width()));
    painter->restore();
}

} // namespace ui
