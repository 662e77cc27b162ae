#pragma once

// What the grid is built from beside its model: the header, the group-by box above it and the
// editor of typed cells. Only grid.cpp builds them; tests reach them through the grid.

#include <QFrame>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QProxyStyle>
#include <QStyledItemDelegate>
#include <QTreeView>

class QHBoxLayout;
class QLabel;

namespace ui {

class GridModel;
class InputField;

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

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &options, const QModelIndex &index) const override;
};

// Whether the cell is a group row's caption, which the view draws across its row.
bool isGroupCaption(const QModelIndex &index);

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
    void replayPress();
    void takeBackFromQt();
    void startGrouping(QMouseEvent *event);

    GridModel *m_model;
    Drag m_drag = Drag::None;
    QPoint m_pressPos;
    int m_pressed = -1;
    Qt::KeyboardModifiers m_pressModifiers;
    bool m_groupDragEnabled = false;
};

// The band above the headers where the operator drops the headers of the columns to group by:
// the prompt while there is no group, else one chip per group in their order. A chip dragged
// off the band asks for its group to go.
class GroupByBox : public QFrame {
    Q_OBJECT
public:
    explicit GroupByBox(QWidget *parent = nullptr);

    void setPrompt(const QString &prompt);
    QString prompt() const;
    void showGroups(const QStringList &captions);
    void setDropHighlight(bool highlighted);
    bool containsGlobal(const QPoint &globalPos) const;

signals:
    void chipDraggedOff(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QLabel *m_prompt;
    QList<QLabel *> m_chips;
    int m_pressedChip = -1;
    QPoint m_pressPos;
    bool m_chipDragging = false;
};

// The style of the grid's rows: the application's, with the narrow cell margins of a compact
// grid, for which the windows' column widths were made.
class CompactCellStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;

private:
    mutable bool m_placingCheckBox = false;
};

// Opens a number or a text field on an editable cell and writes what the operator typed through
// the model's gate. A refused value stays in the editor, which keeps the focus; Esc closes it
// and the cell keeps its value. The grid's window may hold a FocusGuard: the editor is an
// InputField whose check is the same write, so the guard's veto covers Tab and clicks.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CellDelegate(GridModel *model, QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    // A number shown as "###" tells its whole text in a tool tip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    InputField *openEditor() const { return m_editor; }
    // Off: every cell is painted through the style's own item drawing (the tests compare the two).
    void setPlainTextShortcut(bool enabled) { m_plainTextShortcut = enabled; }
    // Writes the open editor's value; false when the gate refused it.
    bool commit() const;

signals:
    void editorOpened(ui::InputField *editor);
    void editorKeyDown(int keyCode, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static int textMargin(const QStyleOptionViewItem &opt); // on each side of a cell's text
    static int wholeRoom(const QStyleOptionViewItem &opt);
    bool handleKey(InputField *editor, QKeyEvent *key);
    bool paintPlainText(QPainter *painter, const QStyleOptionViewItem &option) const;

    GridModel *m_model;
    QAbstractItemView *m_view;
    mutable QPointer<InputField> m_editor;
    mutable QPersistentModelIndex m_index;
    mutable bool m_committing = false;
    bool m_plainTextShortcut = true;
};

} // namespace ui
