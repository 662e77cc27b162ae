#include "orders/shared/orderfields.h"

#include "platform/ui/conversions.h"

#include <QLocale>

namespace vaduru::secondary {

namespace {
constexpr int kFieldHeight = 285;

void place(QWidget *field, const char *name, const Place &where)
{
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(ui::rectFromTwips(where.left, where.top, where.width, kFieldHeight));
}
} // namespace

ui::TextField *textField(QWidget *parent, const char *name, const Place &where, int maxLength)
{
    auto *field = new ui::TextField(parent);
    place(field, name, where);
    // No longer than its record field: what the operator types goes out whole.
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    return field;
}

ui::NumberField *numberField(QWidget *parent, const char *name, const Place &where, const NumberFormat &format)
{
    auto *field = new ui::NumberField(parent);
    place(field, name, where);
    setNumberFormat(field, format);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

ui::DateField *dateField(QWidget *parent, const char *name, const Place &where)
{
    auto *field = new ui::DateField(parent);
    place(field, name, where);
    field->setFormat(QStringLiteral("dd/mm/yyyy"));
    field->setTextMargins(0, 0, 0, 0);
    // Its drop-down calendar names the days and months in Spanish, whatever the workstation.
    field->setLocale(QLocale(QLocale::Spanish, QLocale::Ecuador));
    return field;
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

void moveNumber(ui::NumberField *from, ui::NumberField *to)
{
    to->setValue(from->value());
    from->setValue(QVariant());
}

void moveLock(QWidget *from, QWidget *to)
{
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
        palette.setColor(QPalette::WindowText, foreground);
        palette.setColor(QPalette::ButtonText, foreground);
    }
    control->setPalette(palette);
}

} // namespace vaduru::secondary
