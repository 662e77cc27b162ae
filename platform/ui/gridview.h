#pragma once

#include <QTreeView>

namespace ui {

// The grid's rows. The grid selects whole rows, so showing a row scrolls up or down only: the
// columns stay under the titles a window draws above them, whatever cell is current (the first
// field may be a hidden one laid out at the far right). The operator still scrolls sideways.
// A list whose rows hold more than one check cell the operator may tick has a cell cursor: the
// current cell, which the arrow keys move along the row and Space ticks, is framed, and the list
// scrolls sideways to show it.
class GridView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    bool hasCellCursor() const;
    // Whether the column shows on the screen: not hidden, and with a width.
    bool isColumnShown(int logical) const;
    // Where a group row's caption is drawn: from its cell on across the empty cells beside it
    // (a group row has values only in its totals), so that a narrow first column does not cut it.
    QRect groupCaptionRect(const QModelIndex &index) const;

signals:
    // The rows shown were painted.
    void painted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &options, const QModelIndex &index) const override;

private:
    void drawGroupCaption(QPainter *painter, const QStyleOptionViewItem &options, const QModelIndex &index) const;
    void drawCellCursor(QPainter *painter, const QModelIndex &index) const;
};

// Whether the cell is a group row's caption, which the view draws across its row.
bool isGroupCaption(const QModelIndex &index);

} // namespace ui
