#pragma once

#include <QColor>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>

class QAction;
class QKeyEvent;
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

    // Alt with a menu's underlined letter opens that menu from any window of the program, as it
    // does in the bar's own window; Esc in the menu closes it and gives the keyboard back to the
    // window the keys came from. A modal window keeps the keys: the bar's window is out of reach
    // while it runs.
    void reachFromEveryWindow();

    void setBackgroundColor(const QColor &color);
    // Background of an item's menu and its second colour (the highlight of a chosen item).
    void setItemColors(const QString &key, const QColor &background, const QColor &second);

signals:
    void itemClicked(const QString &key);

private:
    bool watchKey(QObject *watched, const QKeyEvent &key);
    QAction *menuOfMnemonic(const QKeyEvent &key) const;
    bool openFromAnotherWindow(QObject *watched, const QKeyEvent &key);
    void menuClosed();

    QList<QAction *> m_actions;
    QObject *m_keysOfEveryWindow = nullptr;
    // The window a menu was opened from, and where its keyboard was, until the menu closes.
    QPointer<QWidget> m_origin;
    QPointer<QWidget> m_originFocus;
    bool m_escaped = false;
};

} // namespace ui
