#include "platform/ui/menubar.h"

#include <QAction>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace ui {

namespace {

// The application's look, with the menu bar reached by Alt alone as on the desktop the operators
// know: Alt pressed and let go highlights the first menu, and the menu the arrows go to shows the
// highlight a chosen menu has, those without an underlined letter too. The desktop's style marks
// only an open menu, so that the keys moved through the bar unseen.
class KeyboardMenuBarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element == CE_MenuBarItem && item && (item->state & State_Selected) && widget && widget->hasFocus()) {
            QStyleOptionMenuItem chosen = *item;
            chosen.state |= State_Sunken;
            QProxyStyle::drawControl(element, &chosen, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};
} // namespace

MenuBar::MenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    setNativeMenuBar(false);
    auto *style = new KeyboardMenuBarStyle;
    style->setParent(this);
    setStyle(style);
}

QMenu *MenuBar::addMenu(const QString &key, const QString &caption)
{
    QMenu *created = QMenuBar::addMenu(caption);
    created->setObjectName(key);
    created->menuAction()->setObjectName(key);
    m_actions.append(created->menuAction());
    return created;
}

QAction *MenuBar::addItem(const QString &menuKey, const QString &key, const QString &caption,
                          const QKeySequence &shortcut)
{
    QMenu *parentMenu = menu(menuKey);
    if (!parentMenu)
        return nullptr;
    QAction *action = parentMenu->addAction(caption);
    action->setObjectName(key);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, key] { emit itemClicked(key); });
    m_actions.append(action);
    return action;
}

QAction *MenuBar::addSeparator(const QString &menuKey, const QString &key)
{
    QMenu *parentMenu = menu(menuKey);
    if (!parentMenu)
        return nullptr;
    QAction *action = parentMenu->addSeparator();
    action->setObjectName(key);
    m_actions.append(action);
    return action;
}

QAction *MenuBar::item(const QString &key) const
{
    for (QAction *action : m_actions)
        if (action->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return action;
    return nullptr;
}

QMenu *MenuBar::menu(const QString &key) const
{
    QAction *action = item(key);
    return action ? action->menu() : nullptr;
}

bool MenuBar::isItemVisible(const QString &key) const
{
    QAction *action = item(key);
    return action && action->isVisible();
}

void MenuBar::setItemVisible(const QString &key, bool visible)
{
    if (QAction *action = item(key))
        action->setVisible(visible);
}

void MenuBar::setItemEnabled(const QString &key, bool enabled)
{
    if (QAction *action = item(key))
        action->setEnabled(enabled);
}

bool MenuBar::isReachable(const QString &key) const
{
    QAction *action = item(key);
    if (!action || !action->isVisible() || !action->isEnabled())
        return false;
    for (QAction *top : actions())
        if (top->menu() && top->menu()->actions().contains(action))
            return top->isVisible() && top->isEnabled();
    return true; // a top-level menu itself
}

bool MenuBar::trigger(const QString &key)
{
    QAction *action = item(key);
    if (!isReachable(key) || action->menu())
        return false;
    action->trigger();
    return true;
}

void MenuBar::setBackgroundColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Button, color);
    setPalette(palette);
    setAutoFillBackground(true);
}

void MenuBar::setItemColors(const QString &key, const QColor &background, const QColor &second)
{
    QAction *action = item(key);
    if (!action)
        return;
    for (QAction *top : actions()) {
        QMenu *owner = top->menu();
        if (!owner || !owner->actions().contains(action))
            continue;
        QPalette palette = owner->palette();
        if (background.isValid())
            palette.setColor(QPalette::Window, background);
        if (second.isValid())
            palette.setColor(QPalette::Highlight, second);
        owner->setPalette(palette);
    }
}

} // namespace ui
