/*
 * Gives Enter to the focused button in two steps: one function judges whether the focused widget
 * is a button Enter may press, the other filters the key and clicks that button.
 */
#include "platform/ui/buttonkeys.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QWidget>

namespace ui {

QAbstractButton *buttonEnterPresses(QWidget *focus)
{
    auto *button = qobject_cast<QAbstractButton *>(focus);
    if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button) || button->isCheckable())
        return nullptr;
    return button->isVisible() && button->isEnabled() ? button : nullptr;
}

bool pressFocusedButton(QWidget *window, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ctrl+Enter and Alt+Enter are not a press; the keypad's Enter is.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QAbstractButton *button = buttonEnterPresses(window ? window->focusWidget() : nullptr);
    // Fails for a window that is not top-level, as the button's window() is then another widget.
    if (!button || button->window() != window)
        return false;
    // Accepted first, as the click runs its handlers before it returns.
    event->accept();
    button->click();
    return true;
}

} // namespace ui
