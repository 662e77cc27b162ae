#include "platform/ui/inputfields.h"

#include "platform/base/messagebox.h"
#include "platform/base/numbertext.h"
#include "platform/ui/conversions.h"
#include "platform/ui/displayformat.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace ui {

// ---- InputField --------------------------------------------------------------------------

InputField::InputField(QWidget *parent)
    : QLineEdit(parent)
{
    // QLineEdit reports the operator's edit (textEdited) just before the change (textChanged):
    // the changed() handlers run while the flag still holds, and only then does the edit clear it.
    connect(this, &QLineEdit::textEdited, this, [this] { m_operatorEdit = true; });
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_silent) {
            m_typed = m_operatorEdit;
            takeText();
            emit changed();
        }
        if (m_operatorEdit) {
            m_operatorEdit = false;
            m_accepted = false;
        }
    });
}

bool InputField::runCheck()
{
    if (!acceptsOwnText())
        return false;
    if (m_accepted || !m_check)
        return true;
    try {
        return m_check();
    } catch (const std::exception &error) {
        qWarning("check of %s failed: %s", qPrintable(objectName()), error.what());
        return true;
    } catch (...) {
        qWarning("check of %s failed", qPrintable(objectName()));
        return true;
    }
}

namespace {

bool isEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

bool focusedFieldAcceptsItsText(const QWidget *window)
{
    auto *field = window ? qobject_cast<InputField *>(window->focusWidget()) : nullptr;
    return !field || !field->isEnabled() || field->acceptsOwnText();
}

// The dialog button that Enter presses: a visible, enabled default button of the field's window.
QPushButton *defaultButtonOf(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    if (!qobject_cast<const QDialog *>(window))
        return nullptr;
    const auto buttons = window->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->isDefault() && button->isVisible() && button->isEnabled() && button->window() == window)
            return button;
    }
    return nullptr;
}

void InputField::keyPressEvent(QKeyEvent *event)
{
    const int code = virtualKeyCode(event);
    QPointer<InputField> self(this);
    if (code != 0)
        emit keyDown(code, event->modifiers());
    // Enter that no handler used (the focus is still here) goes on to the dialog, which presses
    // its default button; a handler that moved the focus or closed the window has used it.
    if (isEnterKey(event) && self && window()->focusWidget() == this && isVisible() && defaultButtonOf(this)) {
        event->ignore();
        return;
    }
    const bool stopsHere = isEnterKey(event) || isWindowKey(event->key());
    if (stopsHere) {
        event->accept();
        return;
    }
    editByKey(event);
}

void InputField::editByKey(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
}

void InputField::setTextSilently(const QString &text)
{
    m_silent = true;
    setText(text);
    m_silent = false;
}

void InputField::setTextAsOperator(const QString &text)
{
    if (text == this->text())
        return; // the same text: nothing was edited
    m_operatorEdit = true;
    setText(text);
}

// ---- TextField ---------------------------------------------------------------------------

TextField::TextField(QWidget *parent)
    : InputField(parent)
{
    // Once the operator has shortened a long written value, the typing limit holds again.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (m_typedLimit > 0 && typed.size() <= m_typedLimit)
            setMaxLength(m_typedLimit);
    });
}

void TextField::setTypedLimit(int limit)
{
    m_typedLimit = limit;
    if (limit > 0)
        setMaxLength(qMax<qsizetype>(limit, text().size()));
}

void TextField::setText(const QString &value)
{
    if (m_typedLimit > 0)
        setMaxLength(qMax<qsizetype>(m_typedLimit, value.size()));
    QLineEdit::setText(value);
}

// ---- NumberField -------------------------------------------------------------------------

namespace {

// Lets through what is a number or on its way to one (a sign, a group still short). What the
// field cannot hold of it, and any other text, is refused: the reason goes to the field, which
// tells the operator; nothing typed is taken for another number.
class NumberValidator : public QValidator {
public:
    NumberValidator(NumberField *field, std::function<void(const QString &)> refused)
        : QValidator(field)
        , m_field(field)
        , m_refused(std::move(refused))
    {
    }

    State validate(QString &input, int &) const override
    {
        const numbertext::Reading reading = numbertext::readNumber(input).reading;
        if (reading == numbertext::Reading::Empty)
            return Acceptable;
        const QString refusal = m_field->refusalOf(input);
        if (!refusal.isEmpty()) {
            m_refused(refusal);
            return Invalid;
        }
        return reading == numbertext::Reading::Unfinished ? Intermediate : Acceptable;
    }

private:
    NumberField *m_field;
    std::function<void(const QString &)> m_refused;
};

int allowedDecimals(const NumberField &field)
{
    const QString format = field.editFormat().isEmpty() ? field.displayFormat() : field.editFormat();
    return format.isEmpty() ? 15 : formatDecimals(format);
}

// A bound as the field shows its numbers.
QString boundText(const NumberField &field, double bound)
{
    const QString shown = field.displayFormat().isEmpty() ? field.editFormat() : field.displayFormat();
    const QString format = shown.section(u';', 0, 0);
    return format.isEmpty() ? QString::number(bound, 'f', allowedDecimals(field)) : formatNumber(bound, format);
}

// The label the operator reads as the field's: on its row, the nearest one to its left; else the
// one just above it.
QString labelBeside(const QWidget &field)
{
    const QWidget *parent = field.parentWidget();
    if (!parent)
        return {};
    const QRect place = field.geometry();
    const QLabel *left = nullptr;
    const QLabel *above = nullptr;
    for (const QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->isHidden() || label->text().trimmed().isEmpty())
            continue;
        const QRect at = label->geometry();
        const bool onRow = at.top() <= place.center().y() && place.center().y() <= at.bottom();
        if (onRow && at.left() < place.left() && (!left || at.left() > left->geometry().left()))
            left = label;
        const bool overColumn = at.left() <= place.center().x() && place.center().x() <= at.right();
        const bool justAbove = at.bottom() < place.top() && place.top() - at.bottom() <= place.height();
        if (overColumn && justAbove && (!above || at.bottom() > above->geometry().bottom()))
            above = label;
    }
    const QLabel *label = left ? left : above;
    return label ? label->text().trimmed() : QString();
}

} // namespace

NumberField::NumberField(QWidget *parent)
    : InputField(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new NumberValidator(this, [this](const QString &refusal) { noteRefusal(refusal); }));
}

QString NumberField::caption() const
{
    if (!m_caption.isEmpty())
        return m_caption;
    const QString label = labelBeside(*this);
    return label.isEmpty() ? objectName() : label;
}

QString NumberField::notANumberText() const
{
    return QStringLiteral("El campo ") + caption() +
           QStringLiteral(" admite solo números, con la coma entre miles ...Verifique");
}

QString NumberField::refusalOf(const QString &typed) const
{
    const numbertext::Read read = numbertext::readNumber(typed);
    if (read.reading == numbertext::Reading::NoNumber)
        return notANumberText();
    const QString plain = read.reading == numbertext::Reading::Number ? read.plain : typed.trimmed();
    const QString field = QStringLiteral("El campo ") + caption();
    if (plain.startsWith(u'-') && m_minValue >= 0)
        return field + QStringLiteral(" no admite valores negativos ...Verifique");
    const qsizetype point = plain.indexOf(u'.');
    const int decimals = allowedDecimals(*this);
    if (point >= 0 && decimals == 0)
        return field + QStringLiteral(" no admite decimales ...Verifique");
    if (point >= 0 && plain.size() - point - 1 > decimals)
        return field + QStringLiteral(" admite hasta %1 decimales ...Verifique").arg(decimals);
    if (read.reading != numbertext::Reading::Number)
        return {};
    bool ok = false;
    const double number = plain.toDouble(&ok);
    if (ok && number > m_maxValue)
        return field + QStringLiteral(" admite hasta ") + boundText(*this, m_maxValue) +
               QStringLiteral(" ...Verifique");
    if (ok && number < m_minValue)
        return field + QStringLiteral(" admite desde ") + boundText(*this, m_minValue) +
               QStringLiteral(" ...Verifique");
    return {};
}

// Only the operator's own edits are told: the program's writes (a value read back, a
// reformatting) pass through the validator too, and are not his to hear about.
void NumberField::noteRefusal(const QString &refusal)
{
    if (m_operatorEdit && m_refusal.isEmpty())
        m_refusal = refusal;
}

void NumberField::takeOperatorEdit(const std::function<void()> &edit)
{
    m_operatorEdit = true;
    m_refusal.clear();
    edit();
    m_operatorEdit = false;
    const QString refusal = std::exchange(m_refusal, QString());
    if (refusal.isEmpty())
        return;
    if (m_teller)
        m_teller(refusal);
    else
        messageBox(refusal, Buttons::Ok);
}

void NumberField::editByKey(QKeyEvent *event)
{
    takeOperatorEdit([this, event] { InputField::editByKey(event); });
}

void NumberField::inputMethodEvent(QInputMethodEvent *event)
{
    takeOperatorEdit([this, event] { InputField::inputMethodEvent(event); });
}

void NumberField::contextMenuEvent(QContextMenuEvent *event)
{
    takeOperatorEdit([this, event] { InputField::contextMenuEvent(event); });
}

void NumberField::dropEvent(QDropEvent *event)
{
    takeOperatorEdit([this, event] { InputField::dropEvent(event); });
}

void NumberField::setValue(const QVariant &value)
{
    QVariant number;
    if (value.isValid() && !value.isNull()) {
        bool ok = false;
        number =
            value.typeId() == QMetaType::QString ? parseNumber(value.toString(), &ok) : QVariant(value.toDouble(&ok));
        if (!ok)
            number = QVariant();
    }
    m_value = number;
    // One changed() for the program's write, whatever reformatting follows.
    setTextSilently(QString());
    showValue();
    emit changed();
}

void NumberField::setDisplayFormat(const QString &format)
{
    m_displayFormat = format;
    showValue();
}

void NumberField::setEditFormat(const QString &format)
{
    m_editFormat = format;
    showValue();
}

void NumberField::setMaxValue(double value)
{
    m_maxValue = value;
}

void NumberField::setMinValue(double value)
{
    m_minValue = value;
}

void NumberField::focusInEvent(QFocusEvent *event)
{
    showValue();
    InputField::focusInEvent(event);
}

void NumberField::focusOutEvent(QFocusEvent *event)
{
    InputField::focusOutEvent(event);
    showValue();
}

void NumberField::showValue()
{
    const bool editing = hasFocus() && !isReadOnly();
    const QString format = editing && !m_editFormat.isEmpty() ? m_editFormat : m_displayFormat;
    QString shown;
    if (m_value.isValid())
        shown = format.isEmpty() ? QString::number(m_value.toDouble(), 'g', 15) : formatNumber(m_value, format);
    if (editing)
        shown.remove(u','); // the operator types plain digits; grouping shows once he leaves
    if (shown == text())
        return;
    // Text selected whole (a cell's editor opening, say) stays selected, so typing replaces it.
    const bool wholeSelected = !text().isEmpty() && selectedText() == text();
    setTextSilently(shown);
    if (wholeSelected)
        selectAll();
}

// A text left on its way to a number ("5,5": a group still short) is no number, and is not
// read as one: the operator is told, and types it again.
bool NumberField::acceptsOwnText()
{
    if (isReadOnly())
        return true;
    bool ok = false;
    parseNumber(text(), &ok);
    if (ok)
        return true;
    const QString refusal = notANumberText();
    if (m_teller)
        m_teller(refusal);
    else
        messageBox(refusal, Buttons::Ok);
    selectAll();
    return false;
}

void NumberField::takeText()
{
    bool ok = false;
    const QVariant typed = parseNumber(text(), &ok);
    m_value = ok ? typed : QVariant();
}

// ---- DateField ---------------------------------------------------------------------------

namespace {

// Takes what the date's mask takes: digits into the format's digit places ("dd/mm/yyyy": eight),
// each separator put in as the first digit after it arrives, so the operator types "15122026"
// and reads "15/12/2026". A separator he types himself where one stands is taken as that one.
// Anything else is refused as it is typed. The program's own writes do not pass through here.
class DateMaskValidator : public QValidator {
public:
    explicit DateMaskValidator(DateField *field)
        : QValidator(field)
        , m_field(field)
    {
    }

    State validate(QString &input, int &cursor) const override
    {
        const QString mask = m_field->format();
        QString digits;
        int digitsBeforeCursor = 0;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c.isDigit()) {
                digits += c;
                if (i < cursor)
                    ++digitsBeforeCursor;
            } else if (c.isLetter() || !mask.contains(c)) {
                return Invalid;
            }
        }
        QString masked;
        int place = 0; // in the mask
        int newCursor = 0;
        for (int taken = 0; taken < digits.size(); ++taken) {
            while (place < mask.size() && !mask.at(place).isLetter())
                masked += mask.at(place++);
            if (place >= mask.size())
                return Invalid; // more digits than the mask has places
            masked += digits.at(taken);
            ++place;
            if (taken + 1 == digitsBeforeCursor)
                newCursor = int(masked.size());
        }
        // A separator typed right after the digits it closes stays, so that it is not lost.
        const bool typedSeparator = cursor == input.size() && !input.isEmpty() && !input.back().isDigit();
        if (typedSeparator && place < mask.size() && !mask.at(place).isLetter())
            masked += mask.at(place);
        if (digitsBeforeCursor == digits.size())
            newCursor = int(masked.size());
        input = masked;
        cursor = newCursor;
        return Acceptable;
    }

private:
    DateField *m_field;
};

} // namespace

DateField::DateField(QWidget *parent)
    : InputField(parent)
{
    setMaxLength(10);
    setValidator(new DateMaskValidator(this));
}

bool DateField::acceptsOwnText()
{
    if (isReadOnly() || isEmpty() || date().isValid())
        return true;
    messageBox(m_invalidDateMessage, Buttons::Ok);
    selectAll(); // the operator types the date again over it
    return false;
}

QDate DateField::date() const
{
    const QString typed = text().trimmed();
    if (typed.isEmpty())
        return QDate();
    QDate parsed = QDate::fromString(typed, QStringLiteral("dd/MM/yyyy"));
    if (!parsed.isValid())
        parsed = QDate::fromString(typed, QStringLiteral("d/M/yyyy"));
    return parsed;
}

void DateField::setDate(const QDate &date)
{
    setText(date.isValid() ? formatDate(date, m_format) : QString());
}

void DateField::setFormat(const QString &format)
{
    const QDate current = date();
    m_format = format;
    if (current.isValid())
        setTextSilently(formatDate(current, m_format));
}

void DateField::setCalendarButtonVisible(bool visible)
{
    if (visible && !m_calendarButton) {
        m_calendarButton = new QToolButton(this);
        m_calendarButton->setObjectName(QStringLiteral("calendarButton"));
        m_calendarButton->setArrowType(Qt::DownArrow);
        m_calendarButton->setFocusPolicy(Qt::NoFocus);
        m_calendarButton->setCursor(Qt::ArrowCursor);
        connect(m_calendarButton, &QToolButton::clicked, this, [this] { openCalendar(); });
    }
    if (m_calendarButton)
        m_calendarButton->setVisible(visible);
    placeCalendarButton();
}

bool DateField::isCalendarButtonVisible() const
{
    return m_calendarButton && !m_calendarButton->isHidden();
}

void DateField::setDateRange(const QDate &minimum, const QDate &maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void DateField::placeCalendarButton()
{
    const bool shown = isCalendarButtonVisible();
    const int width = shown ? std::min(height(), 18) : 0;
    if (shown)
        m_calendarButton->setGeometry(this->width() - width - 1, 1, width, height() - 2);
    setTextMargins(0, 0, width, 0);
}

void DateField::resizeEvent(QResizeEvent *event)
{
    InputField::resizeEvent(event);
    placeCalendarButton();
}

void DateField::keyPressEvent(QKeyEvent *event)
{
    const bool opens = (event->key() == Qt::Key_F4 && !(event->modifiers() & ~Qt::KeypadModifier)) ||
                       (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (opens && isCalendarButtonVisible() && !isReadOnly()) {
        event->accept(); // the key opened the calendar: it is nobody else's
        openCalendar();
        return;
    }
    InputField::keyPressEvent(event);
}

void DateField::openCalendar()
{
    if (isReadOnly() || !isEnabled() || calendar())
        return;
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("calendarPopup"));
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
    m_popup->setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    // A popup is a window of its own and inherits no locale: the field's names its days and months.
    m_calendar->setLocale(locale());
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    if (m_minimum.isValid())
        m_calendar->setMinimumDate(m_minimum);
    if (m_maximum.isValid())
        m_calendar->setMaximumDate(m_maximum);
    m_calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate()); // kept within the range
    layout->addWidget(m_calendar);
    connect(m_calendar, &QCalendarWidget::activated, this, &DateField::takeDay);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateField::takeDay);
    if (auto *days = m_calendar->findChild<QAbstractItemView *>())
        days->installEventFilter(this);
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

// A calendar closed by a click elsewhere goes away later; until then it is not open.
QCalendarWidget *DateField::calendar() const
{
    return m_popup && m_popup->isVisible() ? m_calendar : nullptr;
}

void DateField::closeCalendar()
{
    if (m_popup)
        m_popup->close();
    m_popup = nullptr;
    m_calendar = nullptr;
}

void DateField::takeDay(const QDate &day)
{
    if (!calendar() || !day.isValid())
        return;
    closeCalendar();
    setTextAsOperator(formatDate(day, m_format));
}

bool DateField::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::KeyPress && calendar() && m_calendar->isAncestorOf(widget)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            closeCalendar();
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (m_emptyAllowed) {
                closeCalendar();
                setTextAsOperator(QString());
            }
            return true;
        }
    }
    return InputField::eventFilter(watched, event);
}

// ---- MaskField ---------------------------------------------------------------------------

QString MaskField::clipText() const
{
    // QLineEdit::text() already leaves out the blanks of empty positions; drop the literals.
    QString clipped;
    const QString mask = inputMask().section(u';', 0, 0);
    const QString shown = displayText();
    int pos = 0;
    for (int i = 0; i < mask.size() && pos < shown.size(); ++i) {
        const QChar m = mask.at(i);
        if (m == u'\\') {
            ++i;
            ++pos;
            continue;
        }
        if (QStringLiteral("<>!").contains(m))
            continue;
        if (QStringLiteral("AaNnXx90Dd#HhBb").contains(m)) {
            if (shown.at(pos) != u' ' && shown.at(pos) != u'_')
                clipped += shown.at(pos);
        }
        ++pos;
    }
    return clipped;
}

} // namespace ui
