#pragma once

#include <QHeaderView>

namespace ui {

class GridModel;

// The grid's column headers. Over the columns of a header group it paints the group's band (its
// caption in its header style) and the columns' own headers below it; columns outside any group
// take the whole height. A header dragged out of the header upwards, onto the group-by box, is
// a grouping drag and not one of Qt's own column moves: the press is held back until the
// pointer shows which of the two it is, and then handed to Qt unchanged when it is Qt's. A move
// handed to Qt that then leaves the header upwards (a diagonal drag) becomes a grouping drag,
// the columns back as they were.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(GridModel *model, QWidget *parent = nullptr);

    void setGroupDragEnabled(bool enabled) { m_groupDragEnabled = enabled; }
    bool isGroupDragging() const { return m_drag == Drag::Grouping; }
    // Forgets a drag in progress: the rows were bound anew and the pressed column may be
    // another one now.
    void cancelDrag();
    QSize sizeHint() const override;
    // Where a header group's band is painted (its first run of shown columns), in the
    // header's coordinates; empty when none of its columns shows.
    QRect headerGroupRect(int group) const;
    // What a column's header shows: its caption without the blanks at its ends, in its header
    // style's font, made smaller where the caption would not fit the column otherwise.
    QString sectionCaption(int logicalIndex) const;
    QFont sectionFont(int logicalIndex) const;

signals:
    void groupDragMoved(const QPoint &globalPos);
    void groupDragDropped(int logicalIndex, const QPoint &globalPos);
    void groupDragEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Drag { None, Pending, Handed, Grouping };
    bool hasHeaderGroups() const;
    int bandHeight() const;
    bool onResizeHandle(int x) const;
    QList<QRect> headerGroupRuns(int group) const;
    void paintHeaderGroup(QPainter &painter, int group, const QRect &rect);
    QPalette keptPalette(const QPalette &palette) const;
    void replayPress();
    void takeBackFromQt();
    void startGrouping(QMouseEvent *event);

    GridModel *m_model;
    Drag m_drag = Drag::None;
    QPoint m_pressPos;
    int m_pressed = -1;
    Qt::KeyboardModifiers m_pressModifiers;
    bool m_groupDragEnabled = false;
    mutable QList<QPalette> m_palettes; // the palettes of the coloured sections, see keptPalette()
};

} // namespace ui
