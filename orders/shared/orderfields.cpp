/*
 * Builds the order windows' controls from positions given in twips, which the ui helpers turn into
 * pixels. A builder creates the control as a child of the given parent, which then owns it by Qt's
 * rules, and place() names and positions it. HolderRow reuses the same builders and afterwards
 * overrides the geometry to line its fields up. The reading helpers keep an empty number field
 * apart from one holding zero, and the colour helpers edit a copy of the control's palette so that
 * the roles they do not set survive.
 */
#include "orders/shared/orderfields.h"

#include "platform/ui/conversions.h"

#include <QLabel>
#include <QLocale>

namespace vaduru::orderfields {

int px(int twips)
{
    return ui::twipsToPixels(twips);
}

void place(QWidget *control, const char *name, const Place &where)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(ui::rectFromTwips(where.left, where.top, where.width, where.height));
}

ui::TextField *textField(QWidget *parent, const char *name, const Place &where, int maxLength, LengthLimit limit)
{
    // With the default maxLength of 0 and LengthLimit::Every no limit is set at all, while Typed
    // passes the number on even when it is 0.
    auto *field = placed<ui::TextField>(parent, name, where);
    // No longer than its record field: what the operator types goes out whole.
    if (limit == LengthLimit::Typed)
        field->setTypedLimit(maxLength);
    else if (maxLength > 0)
        field->setMaxLength(maxLength);
    return field;
}

ui::NumberField *numberField(QWidget *parent, const char *name, const Place &where, const NumberFormat &format,
                             const std::optional<NumberRange> &range)
{
    auto *field = placed<ui::NumberField>(parent, name, where);
    if (range) {
        field->setMinValue(range->minimum);
        field->setMaxValue(range->maximum);
    }
    setNumberFormat(field, format);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

ui::DateField *dateField(QWidget *parent, const char *name, const Place &where)
{
    auto *field = placed<ui::DateField>(parent, name, where);
    field->setFormat(QStringLiteral("dd/mm/yyyy"));
    field->setTextMargins(0, 0, 0, 0);
    // Its drop-down calendar names the days and months in Spanish, whatever the workstation.
    field->setLocale(QLocale(QLocale::Spanish, QLocale::Ecuador));
    return field;
}

QLabel *caption(QWidget *parent, const char *name, const QString &value, const Place &where)
{
    // placed() gives the constructor only a parent, so a control that also takes its text is
    // created here and then placed.
    auto *label = new QLabel(value, parent);
    place(label, name, where);
    return label;
}

ui::CheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, const Place &where)
{
    auto *box = new ui::CheckBox(caption, parent);
    place(box, name, where);
    return box;
}

void setNumberFormat(ui::NumberField *field, const NumberFormat &format)
{
    field->setEditFormat(QString::fromLatin1(format.edit));
    field->setDisplayFormat(QString::fromLatin1(format.display));
}

void setWidthTwips(QWidget *field, int widthTwips)
{
    field->resize(ui::twipsToPixels(widthTwips), field->height());
}

HolderRow::HolderRow(QWidget *parent, int topTwips)
    : m_parent(parent)
    , m_top(topTwips)
{
}

// Makes a holder 300 twips wide and moves the row on by 320, so three calls land at 0, 320 and 640
// with a gap of 20 between them. The empty Place the callers pass yields a zero width, which this
// geometry replaces.
template <class Field> Field *HolderRow::held(Field *field)
{
    field->setGeometry(ui::rectFromTwips(m_left, m_top, 300, kFieldHeight));
    field->setFocusPolicy(Qt::NoFocus);
    m_left += 320;
    return field;
}

ui::TextField *HolderRow::text(const char *name)
{
    return held(textField(m_parent, name, {}));
}

ui::NumberField *HolderRow::number(const char *name, const NumberFormat &format)
{
    return held(numberField(m_parent, name, {}, format));
}

ui::DateField *HolderRow::date(const char *name)
{
    return held(dateField(m_parent, name, {}));
}

QString text(const QLineEdit *field)
{
    return field->text();
}

std::optional<double> number(const ui::NumberField *field)
{
    if (field->isNull())
        return std::nullopt;
    return field->value().toDouble();
}

QVariant valueOf(const ui::NumberField *field)
{
    return field->isNull() ? QVariant() : field->value();
}

bool isOne(const ui::NumberField *field)
{
    return !field->isNull() && field->value().toDouble() == 1;
}

bool shown(const QWidget *control)
{
    return !control->isHidden();
}

void moveNumber(ui::NumberField *from, ui::NumberField *to)
{
    // The copy comes before the clearing; the other way round an empty value would be moved.
    to->setValue(from->value());
    from->setValue(QVariant());
}

void moveLock(QWidget *from, QWidget *to)
{
    // An unlocked source leaves the receiving field's own lock alone. Qt also answers false here
    // while a parent is disabled, so the parent must be enabled for this to reflect the field's
    // own lock.
    if (from->isEnabled())
        return;
    to->setEnabled(false);
    from->setEnabled(true);
}

void setColors(QWidget *control, const QColor &background, const QColor &foreground)
{
    QPalette palette = control->palette();
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::Button, background);
        // A disabled caption stays readable on the window's colour (a disabled "Compra").
        palette.setColor(QPalette::Disabled, QPalette::WindowText, background.darker(170));
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, background.darker(170));
        control->setAutoFillBackground(true);
    }
    if (foreground.isValid()) {
        // setColor without a group covers the disabled state too, so when both colours are given
        // this foreground replaces the darkened shade set above.
        palette.setColor(QPalette::WindowText, foreground);
        palette.setColor(QPalette::ButtonText, foreground);
    }
    control->setPalette(palette);
}

void setBackground(QWidget *control, const QColor &color)
{
    // Unlike setColors(), this leaves the button face and the disabled text as they were.
    if (!color.isValid())
        return;
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, color);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

void setTextColor(QWidget *control, const QColor &color)
{
    if (!color.isValid())
        return;
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, color);
    control->setPalette(palette);
}

void setUnderlined(QLabel *label, bool underlined)
{
    QFont font = label->font();
    font.setUnderline(underlined);
    label->setFont(font);
}

} // namespace vaduru::orderfields
