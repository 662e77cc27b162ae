/*
 * Gives a frame, a push button and a check box settable colours and a few drawing and signal
 * additions. Background colours go into each widget's own palette, together with automatic
 * filling. FlatButton lets the base class paint first and then draws its edges and focus rectangle
 * on top, reading the state afresh at each paint.
 */
#include "platform/ui/containers.h"

#include <QPainter>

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
    // Makes Qt repaint the button when the pointer enters or leaves, so that the hover edge comes
    // and goes.
    setAttribute(Qt::WA_Hover);
}

void FlatButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRect edge = rect().adjusted(0, 0, -1, -1);
    if (isDefault() || underMouse() || isDown()) {
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(isDefault() ? QPalette::Shadow : QPalette::Dark);
        // Light on the top and left looks raised; swapping the two pens while the button is down
        // makes it look sunken.
        painter.setPen(isDown() ? dark : light);
        painter.drawLine(edge.topLeft(), edge.topRight());
        painter.drawLine(edge.topLeft(), edge.bottomLeft());
        painter.setPen(isDown() ? light : dark);
        painter.drawLine(edge.bottomLeft(), edge.bottomRight());
        painter.drawLine(edge.topRight(), edge.bottomRight());
    }
    if (hasFocus()) {
        // Styles draw no focus rectangle on a flat button: draw one in the text's colour.
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        // The outline drawn by drawRect reaches one pixel beyond the rectangle's width, so -4
        // leaves the same 3 pixels as on the left: a button 80 wide gets it from 3 to 76.
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void FlatButton::setColors(const QColor &text, const QColor &background)
{
    QPalette palette = this->palette();
    // An invalid colour leaves that part of the palette as it was.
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
    // Since toggled fires only when the state changes, setValue(2) on a ticked box emits nothing.
    connect(this, &QCheckBox::toggled, this, [this] { emit changed(); });
}

void CheckBox::setBackgroundColor(const QColor &color)
{
    paintBackground(this, color);
}

} // namespace ui
