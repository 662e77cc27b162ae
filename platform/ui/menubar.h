#pragma once

#include <QColor>
#include <QKeySequence>
#include <QMenuBar>

class QAction;
class QMenu;

namespace ui {

// The main window's menu bar: top-level menus and their items, each reached by key without
// regard to case. Hiding a top-level menu puts every item in it out of reach. A chosen item
// raises itemClicked with its key.
class MenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit MenuBar(QWidget *parent = nullptr);

    QMenu *addMenu(const QString &key, const QString &caption);
    QAction *addItem(const QString &menuKey, const QString &key, const QString &caption,
                     const QKeySequence &shortcut = QKeySequence());
    QAction *addSeparator(const QString &menuKey, const QString &key);

    QAction *item(const QString &key) const; // items and top-level menus alike; null when none
    QMenu *menu(const QString &key) const;
    bool isItemVisible(const QString &key) const;
    void setItemVisible(const QString &key, bool visible);
    void setItemEnabled(const QString &key, bool visible);
    // True when the item can be chosen: shown and enabled, inside a shown menu.
    bool isReachable(const QString &key) const;
    // Runs an item as a click would; false when it is out of reach.
    bool trigger(const QString &key);

    void setBackgroundColor(const QColor &color);
    // Background of an item's menu and its second colour (the highlight of a chosen item).
    void setItemColors(const QString &key, const QColor &background, const QColor &second);

signals:
    void itemClicked(const QString &key);

private:
    QList<QAction *> m_actions;
};

} // namespace ui
