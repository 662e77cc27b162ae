#pragma once

#include <QTreeView>

namespace ui {

// The grid's rows. The grid selects whole rows, so showing a row scrolls up or down only: the
// columns stay under the titles a window draws above them, whatever cell is current (the first
// field may be a hidden one laid out at the far right). The operator still scrolls sideways.
class GridView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // Where a group row's caption is drawn: from its cell on across the empty cells beside it
    // (a group row has values only in its totals), so that a narrow first column does not cut it.
    QRect groupCaptionRect(const QModelIndex &index) const;

signals:
    // The rows shown were painted.
    void painted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &options, const QModelIndex &index) const override;
};

// Whether the cell is a group row's caption, which the view draws across its row.
bool isGroupCaption(const QModelIndex &index);

} // namespace ui
