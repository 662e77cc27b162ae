/*
 * Shows a tree whose nodes carry their key and image numbers as item data, with a hash beside it
 * to find nodes by key. Adding, removing and clearing must change tree and hash together, or the
 * hash would point at deleted items. Each change of the current item swaps the icons of the old
 * and new nodes. Clicks are passed on as they come, while a change of current node counts as a
 * click only during the tree's own handling of a key.
 */
#include "platform/ui/treeview.h"

#include "platform/ui/conversions.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <stdexcept>

namespace ui {

namespace {

constexpr int KeyRole = Qt::UserRole + 1;
constexpr int ImageRole = Qt::UserRole + 2;
constexpr int SelectedImageRole = Qt::UserRole + 3;

} // namespace

TreeView::TreeView(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { emit nodeClicked(item); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { emit nodeDoubleClicked(item); });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
        showImage(previous, false);
        showImage(current, true);
        // A click reports itself once it is over; a move by the keys reports here.
        if (m_operatorKey && current)
            emit nodeClicked(current);
    });
}

void TreeView::setImages(const QList<QIcon> &images)
{
    // Nodes store numbers, not icons, so a new list needs only this redraw of each node.
    m_images = images;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        showImage(*it, *it == currentItem());
}

QIcon TreeView::image(int index) const
{
    // Number 1 is the first icon in the list; 0 or a number past the end gives an empty icon.
    return index >= 1 && index <= m_images.size() ? m_images.at(index - 1) : QIcon();
}

void TreeView::showImage(QTreeWidgetItem *node, bool selected)
{
    if (!node)
        return;
    const int selectedImage = node->data(0, SelectedImageRole).toInt();
    // A node without a selected image keeps its normal one: with image 2 and selected image 0, it
    // shows 2 either way.
    const int index = selected && selectedImage > 0 ? selectedImage : node->data(0, ImageRole).toInt();
    node->setIcon(0, image(index));
}

QTreeWidgetItem *TreeView::addNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image,
                                   int selectedImage)
{
    // Checked before anything is created, so a refused key leaves the tree as it was. Nodes
    // without a key may repeat.
    if (!key.isEmpty() && m_keys.contains(key))
        throw std::invalid_argument("the tree has a node with the key " + key.toStdString() + " already");
    auto *node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, KeyRole, key);
    node->setData(0, ImageRole, image);
    node->setData(0, SelectedImageRole, selectedImage);
    showImage(node, false);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    if (!key.isEmpty())
        m_keys.insert(key, node);
    return node;
}

QTreeWidgetItem *TreeView::node(const QString &key) const
{
    return key.isEmpty() ? nullptr : m_keys.value(key);
}

QString TreeView::key(const QTreeWidgetItem *node)
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

int TreeView::nodeCount() const
{
    int count = 0;
    // The iterator takes only a non-const tree; the walk changes nothing.
    for (QTreeWidgetItemIterator it(const_cast<TreeView *>(this)); *it; ++it)
        ++count;
    return count;
}

void TreeView::removeNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The list grows while it is walked, so it ends up holding the node and its descendants at
    // every depth.
    QList<QTreeWidgetItem *> gone{node};
    for (int i = 0; i < gone.size(); ++i)
        for (int child = 0; child < gone[i]->childCount(); ++child)
            gone.append(gone[i]->child(child));
    // The keys are read from the items, so this must come before the delete, which takes the
    // children too.
    for (QTreeWidgetItem *item : std::as_const(gone))
        m_keys.remove(key(item));
    delete node;
}

void TreeView::clearNodes()
{
    m_keys.clear();
    clear();
}

void TreeView::setSelectedNode(QTreeWidgetItem *node)
{
    // Outside a key press m_operatorKey is false, so this swaps the icons without raising
    // nodeClicked.
    setCurrentItem(node);
}

void TreeView::keyPressEvent(QKeyEvent *event)
{
    if (reportKey(event, [this](int code, Qt::KeyboardModifiers modifiers) { emit keyDown(code, modifiers); })) {
        event->accept();
        return;
    }
    // The keypad's + and - open and close the node, as the tree controls of Windows do.
    const bool plusOrMinus = event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus;
    if ((event->modifiers() & Qt::KeypadModifier) && plusOrMinus && currentItem()) {
        currentItem()->setExpanded(event->key() == Qt::Key_Plus);
        event->accept();
        return;
    }
    // Set just around the base class call, where the arrow keys move the current item, so that the
    // handler can tell such a move from one made by the program.
    m_operatorKey = true;
    QTreeWidget::keyPressEvent(event);
    m_operatorKey = false;
}

} // namespace ui
