#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace ui {

class InputField;

// A field the operator types into, as he sees it: a text input shown inside its window (not a
// holder placed out of view), enabled, writable and on the tab chain.
bool isShownEntryField(const QWidget *widget, const QWidget *window);
// The first of the controls, in the order given, that is such a field; null when none is.
QWidget *firstShownEntryField(const QList<QWidget *> &tabOrder, const QWidget *window);

// Gives a window's fields a veto on losing the focus. Qt moves the focus without asking, so the
// guard watches the window's key presses and mouse presses that would move it (Tab, Shift+Tab,
// the keys chosen with setMoveKeys, a click on another control that takes the focus on click),
// runs the check of the field that has the focus (InputField::runCheck) and only then lets the
// move happen. A refusal keeps the focus in the field and the move does not happen.
// Function keys and other keys are never held back: F10 in a field reaches the window's key
// handler without the field's check. Focus changes the guard did not cause (a message box, the
// window closing or going inactive) run no check. One move runs at most one check.
class FocusGuard : public QObject {
    Q_OBJECT
public:
    enum MoveKey { NoMoveKeys = 0, EnterMovesNext = 1, DownMovesNext = 2, UpMovesPrevious = 4 };
    Q_DECLARE_FLAGS(MoveKeys, MoveKey)

    explicit FocusGuard(QWidget *window);
    ~FocusGuard() override;

    QWidget *window() const { return m_window; }
    void setMoveKeys(MoveKeys keys) { m_moveKeys = keys; }
    MoveKeys moveKeys() const { return m_moveKeys; }

    // Moves the focus to the next (or previous) control in tab order once the current field's
    // check accepts; false when the check refused.
    bool moveFocus(bool forward);
    // Runs the check of the field that has the focus; true when there is none.
    bool checkCurrent();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool belongsToWindow(QObject *object) const;
    bool handleKey(QEvent *event);
    bool handleMousePress(QMouseEvent *event);

    QPointer<QWidget> m_window;
    MoveKeys m_moveKeys = NoMoveKeys;
    bool m_checking = false;
};

// Sends the window a Tab (or Shift+Tab) keystroke; it is handled after the current handler
// returns and moves the focus on from the control that has it then.
void sendTab(QWidget *window);
void sendBackTab(QWidget *window);

// The control that the next Tab (forward) or Shift+Tab reaches from `from`, or null.
QWidget *nextInTabOrder(QWidget *window, QWidget *from, bool forward);

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::FocusGuard::MoveKeys)
