#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>

#include <functional>

class QPushButton;
class QCalendarWidget;
class QFrame;
class QToolButton;

namespace ui {

// An entry field. Besides its text it carries:
// - a check that runs when the focus is about to leave it (see FocusGuard); the check returns
//   false to refuse, and the focus then stays in the field;
// - the accepted flag: while it is set the check does not run. The program sets it once a check
//   has accepted the field; writes by the program keep it, and the operator's first edit clears
//   it (after the changed() handlers of that edit have run, so they still see it set).
// Key presses are reported by keyDown() with their Windows key code. Esc and the function keys
// stop at the field once reported, so that each press reaches one handler only. Enter stops there
// too, unless the field's dialog has a default button and no keyDown() handler moved the focus
// away: then the dialog gets it and presses that button.
class InputField : public QLineEdit {
    Q_OBJECT
public:
    using Check = std::function<bool()>;

    explicit InputField(QWidget *parent = nullptr);

    void setCheck(Check check) { m_check = std::move(check); }
    bool hasCheck() const { return bool(m_check); }
    // Runs the check unless the flag is set. A check that throws lets the focus go: an error
    // inside a check never locks the operator into a field.
    bool runCheck();

    // The field's own rule on its text, run before the window's check whatever the accepted
    // flag: false refuses, with the field's own message, and keeps the focus. Fields whose text
    // has a shape of its own (a number, a date) refuse a text that is not of that shape.
    virtual bool acceptsOwnText() { return true; }

    bool isAccepted() const { return m_accepted; }
    void setAccepted(bool accepted) { m_accepted = accepted; }
    // The text is the operator's: he has typed (or picked) it since the program last wrote the
    // field. Reformatting the shown text does not count as a write.
    bool isTypedByOperator() const { return m_typed; }

signals:
    void changed();
    void keyDown(int keyCode, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The edit a key makes once the key handlers have seen it (QLineEdit's own handling).
    virtual void editByKey(QKeyEvent *event);
    // Called on every reported change of the text, before changed() goes out.
    virtual void takeText() {}
    // Replaces the shown text without reporting a change (reformatting on focus in and out).
    void setTextSilently(const QString &text);
    // Puts in text the operator chose another way than by typing (a pick from a list or a
    // calendar): it counts as his edit, so the accepted flag goes and the check runs again.
    void setTextAsOperator(const QString &text);

private:
    Check m_check;
    bool m_accepted = false;
    bool m_typed = false;
    bool m_silent = false;
    bool m_operatorEdit = false;
};

// A command that ends the entry by a key or a click (an accept) asks this first: the field that
// has the window's focus holds a text of its own shape, or it has said why not, with its own
// message, and keeps the focus. True when no such field has the focus.
bool focusedFieldAcceptsItsText(const QWidget *window);

// The visible, enabled default button of the dialog that holds `widget`, or null.
QPushButton *defaultButtonOf(const QWidget *widget);

// Plain text entry; maxLength() and readOnly come from QLineEdit.
class TextField : public InputField {
    Q_OBJECT
public:
    explicit TextField(QWidget *parent = nullptr);

    // The most characters the operator may type. A longer value the program writes (one handed
    // over by another window or read from the database) stays whole, so that whoever uses it can
    // see it is too long, rather than being cut here into another value; the operator may only
    // shorten it. 0: no limit of this kind.
    void setTypedLimit(int limit);
    int typedLimit() const { return m_typedLimit; }
    // Hides QLineEdit::setText so that the program's writes keep the whole value (see above).
    void setText(const QString &text);

private:
    int m_typedLimit = 0;
};

// A number that may be Null. Empty text is Null, never 0. The display format shows while the
// field does not have the focus, the edit format while the operator types in it.
// The text is always a value the field holds. What the operator types or pastes that it cannot
// hold (a sign below a minimum of 0, a value beyond its largest or smallest, more decimals than
// its format has) is not taken, and he is told so at once, in a message that names the field;
// so a typed "-5" never becomes 5 unseen. Nor is other text read as another number: a letter,
// or a comma that groups no three digits ("5,5"), is refused with the field's message, as it is
// typed or when the operator leaves the field.
class NumberField : public InputField {
    Q_OBJECT
public:
    explicit NumberField(QWidget *parent = nullptr);

    QVariant value() const { return m_value; } // Null: an invalid QVariant
    bool isNull() const { return !m_value.isValid(); }
    void setValue(const QVariant &value); // Null, a number or numeric text
    void clear() { setValue(QVariant()); }

    QString displayFormat() const { return m_displayFormat; }
    QString editFormat() const { return m_editFormat; }
    void setDisplayFormat(const QString &format);
    void setEditFormat(const QString &format);

    double maxValue() const { return m_maxValue; }
    double minValue() const { return m_minValue; }
    void setMaxValue(double value);
    void setMinValue(double value);

    // The field's name in its refusals. Empty: the text of the label the operator reads beside
    // it (the nearest one to its left on its row, else the one just above it), else its object
    // name.
    void setCaption(const QString &caption) { m_caption = caption; }
    QString caption() const;

    // Where the field's refusals are said: a message box unless the window has a place of its
    // own for them (a message line).
    void setRefusalTeller(std::function<void(const QString &)> teller) { m_teller = std::move(teller); }

    // Why the operator's text is refused, or empty when the field holds it or it is on its way
    // to a number it holds.
    QString refusalOf(const QString &typed) const;
    // Refuses, with the field's message, a text left on its way to a number ("5,5"); a cell's
    // editor asks it before it writes the cell.
    bool acceptsOwnText() override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void editByKey(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void showValue();
    void takeText() override;
    QString notANumberText() const;
    // Runs the operator's edit; what the field refused of it is said once it is done.
    void takeOperatorEdit(const std::function<void()> &edit);
    void noteRefusal(const QString &refusal);

    QVariant m_value;
    QString m_caption;
    std::function<void(const QString &)> m_teller;
    bool m_operatorEdit = false;
    QString m_refusal;
    QString m_displayFormat;
    QString m_editFormat;
    double m_maxValue = 1e15;
    double m_minValue = -1e15;
};

// A date that may be empty, typed as "dd/mm/yyyy" through that mask: the operator types the
// digits and the separators come by themselves as the digits reach them; a text that is not a
// date is refused, with the field's message, when the focus is about to leave. An optional
// drop-down calendar: its
// button, shown per field, or Alt+Down or F4 opens a month view on the field's date; Enter or a
// click takes the day, Esc or a click elsewhere closes it with no change, and Delete empties the
// field where the field may be empty. A day taken counts as typed by the operator: the field's
// check runs on it when the focus leaves, as on a typed date. The calendar offers only the days
// between the minimum and maximum dates; what the operator types is the window's check's to judge.
class DateField : public InputField {
    Q_OBJECT
public:
    explicit DateField(QWidget *parent = nullptr);

    QDate date() const; // invalid while empty or not a date
    bool isEmpty() const { return text().trimmed().isEmpty(); }
    void setDate(const QDate &date); // an invalid date empties the field
    QString format() const { return m_format; }
    void setFormat(const QString &format);

    void setCalendarButtonVisible(bool visible);
    bool isCalendarButtonVisible() const;
    void setDateRange(const QDate &minimum, const QDate &maximum); // an invalid date: no limit
    QDate minimumDate() const { return m_minimum; }
    QDate maximumDate() const { return m_maximum; }
    void setEmptyAllowed(bool allowed) { m_emptyAllowed = allowed; }
    bool isEmptyAllowed() const { return m_emptyAllowed; }
    // What the operator is told when he leaves a text that is not a date.
    void setInvalidDateMessage(const QString &message) { m_invalidDateMessage = message; }
    QString invalidDateMessage() const { return m_invalidDateMessage; }

    // Opens the calendar on the field's date, or on today while it holds none, within the
    // range; nothing happens while the field is read-only or disabled.
    void openCalendar();
    QCalendarWidget *calendar() const; // while the calendar is open, else null

    bool acceptsOwnText() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeCalendarButton();
    void takeDay(const QDate &day);
    void closeCalendar();

    QString m_format = QStringLiteral("dd/mm/yyyy");
    QToolButton *m_calendarButton = nullptr;
    QPointer<QFrame> m_popup;
    QCalendarWidget *m_calendar = nullptr;
    QDate m_minimum;
    QDate m_maximum;
    bool m_emptyAllowed = true;
    QString m_invalidDateMessage = QStringLiteral("La fecha ingresada no es válida  ...Verifique");
};

// Text typed through an input mask (QLineEdit's mask characters). text() gives the typed text
// without the mask's literals; formattedText() gives it with them.
class MaskField : public InputField {
    Q_OBJECT
public:
    explicit MaskField(QWidget *parent = nullptr)
        : InputField(parent)
    {
    }

    void setMask(const QString &mask) { setInputMask(mask); }
    QString mask() const { return inputMask(); }
    QString formattedText() const { return QLineEdit::displayText(); }
    QString clipText() const;
};

} // namespace ui
