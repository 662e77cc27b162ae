#pragma once

#include <QHash>
#include <QPalette>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

namespace ui {

class GridModel;
class InputField;

// Opens a number or a text field on an editable cell and writes what the operator typed through
// the model's gate. A refused value stays in the editor, which keeps the focus; Esc closes it
// and the cell keeps its value. The grid's window may hold a FocusGuard: the editor is an
// InputField whose check is the same write, so the guard's veto covers Tab and clicks.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CellDelegate(GridModel *model, QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A plain text cell's size is measured once for its text and font, and kept.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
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
    QPalette paletteWithText(const QPalette &palette, const QVariant &foreground) const;

    GridModel *m_model;
    QAbstractItemView *m_view;
    mutable QPointer<InputField> m_editor;
    mutable QPersistentModelIndex m_index;
    mutable bool m_committing = false;
    bool m_plainTextShortcut = true;
    mutable QHash<QRgb, QPalette> m_textPalettes; // by text colour, for the palette of m_textPalettesOf
    mutable qint64 m_textPalettesOf = 0;
};

} // namespace ui
