#pragma once

#include <QTreeWidget>

namespace ui {

// A list in report view: columns with a caption and a width in twips (0 hides the column), one
// row per item with its text in the first column and sub-items in the others. Whole rows are
// selected; a click on a header sorts by that column as text, a second click the other way; the
// labels are the program's to write, never the operator's. Rows are counted 0-based in the order
// shown, sub-items 1-based as the columns after the first. keyDown reports every key pressed in
// the list; Esc and the function keys stop there. The program's own changes raise no events.
class ReportList : public QTreeWidget {
    Q_OBJECT
public:
    explicit ReportList(QWidget *parent = nullptr);

    void addColumn(const QString &caption, int widthTwips);
    void clearColumns();   // the rows go with them
    void clearRows();

    int addRow(const QString &text, const QStringList &subItems = {});   // the new row's place
    int rowCount() const { return topLevelItemCount(); }
    QString text(int row) const;
    QString subItem(int row, int index) const;
    void setSubItem(int row, int index, const QString &text);
    bool removeRow(int row);

    int selectedRow() const;   // -1 without one
    void setSelectedRow(int row);

    void setSortOnHeaderClick(bool sort) { m_sortOnHeaderClick = sort; }

signals:
    void rowClicked(int row);
    void rowDoubleClicked(int row);
    void headerClicked(int column);   // 0-based
    void keyDown(int keyCode, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void sortOnHeader(int column);

    bool m_sortOnHeaderClick = true;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace ui
