#pragma once

#include <QIcon>
#include <QTreeWidget>

namespace ui {

// A tree of nodes, each with an optional key (unique within the tree), a text, an image and an
// image shown while it is selected, from the tree's image list (1-based indexes; 0 none). The
// operator expands and collapses with the mouse or the keys (Right and keypad + expand, Left and
// keypad - collapse), and chooses a node with a click or by moving the selection with the keys:
// either raises nodeClicked. keyDown reports every key pressed in the tree; Esc and the function
// keys stop there. The program's own changes raise no events.
class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget *parent = nullptr);

    void setImages(const QList<QIcon> &images);

    // Adds a node as the last child of `parent` (null: at the top). Throws std::invalid_argument
    // for a key already in use.
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image = 0,
                             int selectedImage = 0);
    QTreeWidgetItem *node(const QString &key) const;   // null for an unknown or empty key
    static QString key(const QTreeWidgetItem *node);
    int nodeCount() const;
    void removeNode(QTreeWidgetItem *node);   // with its children
    void clearNodes();

    QTreeWidgetItem *selectedNode() const { return currentItem(); }
    void setSelectedNode(QTreeWidgetItem *node);

signals:
    void nodeClicked(QTreeWidgetItem *node);
    void nodeDoubleClicked(QTreeWidgetItem *node);
    void keyDown(int keyCode, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showImage(QTreeWidgetItem *node, bool selected);
    QIcon image(int index) const;

    QList<QIcon> m_images;
    QHash<QString, QTreeWidgetItem *> m_keys;
    bool m_operatorKey = false;
};

} // namespace ui
