#include "platform/ui/containers.h"

namespace ui {

namespace {

void paintBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

Frame3D::Frame3D(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
}

void Frame3D::setBackgroundColor(const QColor &color)
{
    paintBackground(this, color);
}

FlatButton::FlatButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setFlat(true);
}

void FlatButton::setColors(const QColor &text, const QColor &background)
{
    QPalette palette = this->palette();
    if (text.isValid())
        palette.setColor(QPalette::ButtonText, text);
    if (background.isValid()) {
        palette.setColor(QPalette::Button, background);
        setAutoFillBackground(true);
    }
    setPalette(palette);
}

CheckBox::CheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    connect(this, &QCheckBox::toggled, this, [this] { emit changed(); });
}

void CheckBox::setBackgroundColor(const QColor &color)
{
    paintBackground(this, color);
}

} // namespace ui
