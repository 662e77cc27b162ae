#pragma once

#include "platform/db/recordset.h"
#include "platform/ui/columnlayout.h"
#include "platform/ui/gridcolumn.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/gridview.h"

#include <QWidget>

class QLabel;
class QToolButton;
class QTreeView;

namespace ui {

class CellDelegate;
class Grid;
class GridHeader;
class GroupByBox;
class InputField;

// The list control of the windows: rows of a disconnected recordset in a view (no widget per
// cell), with columns by field name, named row and header styles, header groups, editable cells
// (check boxes, typed texts and numbers) whose change the window may refuse, sorting, grouping
// with totals and a group-by box, a current row and bookmarks, and a navigator.
// Rows are counted 0-based in display order; columns by their 1-based field position.
// keyDown reports every key pressed in the list; Esc and the function keys stop there. Space ticks
// the row's check cell; where a row has more than one the operator may tick, Left and Right move
// the current cell, which is framed, and Space ticks that one.
// Events report what the operator did; the program's own calls raise none, except that a change
// of the groups through addGroup, removeGroup, setGroups or clearGroups reports groupsChanged.
class Grid : public QWidget {
    Q_OBJECT
public:
    // Whether a bind keeps the groups the rows had or drops them.
    enum class GroupsOnBind { Keep, Drop };

    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    // Replaces the rows with the recordset's, in its order. The first row becomes current,
    // unless the grid has row keys and a row was current: then the row the operator was on stays
    // current (ChosenRow says how it is found again) and the list stays scrolled where it was.
    // Totals stay, and the groups as setGroupsOnBind says (kept by default; a group on a field
    // the new rows lack goes); column settings and sorting do not. A cell being edited is dropped
    // unwritten, and a header drag in progress is forgotten. The bind raises no groupsChanged.
    void bind(const db::Recordset &recordset);
    // The sets of fields that name a row, the most exact first (see ChosenRow).
    void setRowKeys(QList<QStringList> keys) { m_rowKeys = std::move(keys); }
    const QList<QStringList> &rowKeys() const { return m_rowKeys; }
    void setGroupsOnBind(GroupsOnBind rule) { m_groupsOnBind = rule; }
    GroupsOnBind groupsOnBind() const { return m_groupsOnBind; }

    int columnCount() const;
    GridColumn column(const QString &field); // throws std::out_of_range for an unknown field
    GridColumn column(int number);           // 1-based field position; throws when out of range
    bool hasColumn(const QString &field) const;
    // Lays the listed columns out with their settings, read-only, headers centred: the shown
    // ones take the first places in the list's order (the first at place 1); the hidden ones
    // keep their places behind them, and so do the columns not listed, which keep their
    // settings. Throws std::out_of_range for a field the rows do not have.
    void applyColumns(const QList<ColumnLayout> &layout);

    // Styles
    void addStyle(const QString &name, const QColor &text, const std::optional<QColor> &background = {},
                  bool bold = false);
    void addStyle(const QString &name, const GridStyle &style) { m_model->setStyle(name, style); }
    // Bands over runs of columns, each with its caption and header style; they last until the
    // next call and follow the columns' places.
    void setHeaderGroups(const QList<HeaderGroup> &groups);
    const QList<HeaderGroup> &headerGroups() const { return m_model->headerGroups(); }
    const GridStyle *style(const QString &name) const { return m_model->style(name); }
    void setRowFormat(std::function<QString(const GridRow &)> rule) { m_model->setRowFormat(std::move(rule)); }
    void setCellFormat(std::function<QString(const GridRow &, int column)> rule)
    {
        m_model->setCellFormat(std::move(rule));
    }
    // Drops both rules: a window that gave them is being destroyed and must not be called back.
    void clearFormatRules() { m_model->clearFormatRules(); }
    QString rowStyleName(int row) const;
    void setBackgroundColor(const QColor &color);
    void setEmptyAreaColor(const QColor &color);
    void setRowColors(const QColor &first, const QColor &second);

    // Rows and the current row
    int rowCount() const { return m_model->recordCount(); }
    int currentRow() const { return m_current; } // rowCount() once a walk passed the end
    bool eof() const { return m_current >= rowCount(); }
    bool setCurrentRow(int row);
    void moveFirst();
    bool moveNext(); // false once past the last row
    qint64 bookmark() const;
    bool moveToBookmark(qint64 bookmark); // false when the row is gone
    int currentColumnPosition() const;    // 1-based display place; 0 without one
    QVariant value(int column) const;     // of the current row; Null past the end
    QVariant value(const QString &field) const;
    QVariant value(int row, int column) const;
    void setValue(const QString &field, const QVariant &value); // current row; raises no events
    // During beforeChange: the value the operator's change would put in the cell, which
    // value() still gives as it was.
    QVariant pendingValue() const { return m_model->pendingValue(); }
    InputField *cellEditor() const; // the editor open on a typed cell, or null

    // Removal, once allowed: the next row takes the removed row's place.
    void setAllowRemove(bool allow) { m_allowRemove = allow; }
    bool allowRemove() const { return m_allowRemove; }
    bool removeRow(int row);

    // Sorting and grouping
    void setSortOnHeaderClick(bool sort) { m_sortOnHeaderClick = sort; }
    void sortBy(int column, Qt::SortOrder order = Qt::AscendingOrder);
    bool addGroup(const QString &field, const QString &captionPrefix = QString());
    bool removeGroup(const QString &field);
    // All groups in one change (a window restoring its grouping after a bind): false, with the
    // groups unchanged, for more than four, a field twice or a field the rows lack.
    bool setGroups(const QList<GridGroup> &groups);
    void clearGroups();
    QStringList groupFields() const { return m_model->groupFields(); }
    void setTotal(const QString &field, TotalKind kind, const QString &format = QString());

    // The band above the headers onto which the operator drags a header to group by its column
    // (at most four; a fifth is refused); a group's chip dragged off the band ungroups it.
    void setGroupByBoxVisible(bool visible);
    bool isGroupByBoxVisible() const;
    void setGroupByBoxPrompt(const QString &prompt);
    QString groupByBoxPrompt() const;
    QWidget *groupByBox() const;

    // "Registro:|de" gives "Registro: 3 de 120".
    void setNavigatorVisible(bool visible);
    void setNavigatorText(const QString &text);
    QString navigatorText() const;

    QTreeView *view() const { return m_view; }
    GridModel *model() const { return m_model; }
    GridHeader *header() const { return m_header; }

signals:
    void cellClicked(int row, int column);
    void doubleClicked(int row, int column);
    void headerClicked(int column);
    void keyDown(int keyCode, Qt::KeyboardModifiers modifiers);
    void beforeChange(int column, bool *cancel);
    void afterChange(int column);
    void currentRowChanged(int row);
    void groupsChanged();
    // The operator dropped a header on the group-by box that already holds four groups.
    void groupLimitReached();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class GridColumn;
    // The steps of the construction.
    void setUpView();
    void buildNavigator();
    void connectModel();
    void connectView();
    void connectHeaderAndGroups();
    int requireField(const QString &field) const;
    void followView(const QModelIndex &current);
    void showCurrent();
    void expandGroups();
    int currentColumn() const; // the current cell's column, else the first shown one
    bool isColumnShown(int logical) const;
    void keepCurrentCellShown();
    void updateNavigator();
    void updateCaptionColumn();
    void restoreColumnWidths();
    void fitColumns();
    int rowOfIndex(const QModelIndex &index) const;
    bool gateChange(int record, int field);
    template <typename Change> bool changeGroups(Change change);
    void showGroupsInBox();
    void updateHeaderGroups();
    void groupDragMoved(const QPoint &globalPos);
    void groupDragDropped(int logicalIndex, const QPoint &globalPos);
    void watchPressesWhileEditing(InputField *editor);
    QMetaObject::Connection m_editorGone; // the open editor's end, while one is open
    bool pressOutsideEditor(QObject *watched, QEvent *event);
    // Space on the current row: its check cell ticked or unticked as a click does it.
    bool tickCurrentRow();
    // Left and Right in a list with a cell cursor (GridView::hasCellCursor).
    void moveCurrentCell(int step);

    GridModel *m_model;
    GridView *m_view;
    GridHeader *m_header;
    CellDelegate *m_delegate;
    GroupByBox *m_groupBox;
    GroupsOnBind m_groupsOnBind = GroupsOnBind::Keep;
    QList<QStringList> m_rowKeys;
    QWidget *m_navigator;
    QLabel *m_navigatorLabel;
    QString m_navigatorText = QStringLiteral("Registro:|de");
    int m_current = -1;
    bool m_allowRemove = false;
    bool m_sortOnHeaderClick = true;
    bool m_syncing = false;
    qint64 m_generation = 0;
    bool m_fittingColumns = false;
    int m_columnAfterBind = -1; // during a bind: the column of the cell that was current
};

} // namespace ui
