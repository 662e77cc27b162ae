/*
 * Shows one text as two stacked labels, the lower one displaced, so that the text seems to cast a
 * shadow. Caption and font changes go to both labels and then refit the widget around the face,
 * while colour changes keep the Windows number and reach the screen through a palette. Each
 * property setter emits propertyChanged, even when the value is the same as before. Presses on the
 * face arrive through an event filter and leave as MouseDown in twips. Saving leaves out values
 * equal to their defaults, and loading puts the same defaults back.
 */
#include "trayicon/label3d.h"

#include "platform/ui/conversions.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

namespace nuvik {

namespace {

// The middle button is 4 here, not 3 as in the events of Nuvik; a button outside these three gives
// 0.
int buttonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// Each modifier has its own bit, so combinations add up: Ctrl with Alt gives 2 | 4 = 6.
int shiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace

QColor Label3D::toColor(quint32 colour)
{
    return ui::windowsColor(colour);
}

Label3D::Label3D(QWidget *parent)
    : QWidget(parent)
    , m_face(new QLabel(QStringLiteral("Label3D"), this))
    , m_shadow(new QLabel(QStringLiteral("Label3D"), this))
{
    // A plain child widget does not paint its Window colour by itself; without this BackColor
    // would not show.
    setAutoFillBackground(true);
    for (QLabel *label : {m_shadow, m_face}) {
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->adjustSize();
    }
    // The shadow label is created second and would lie on top of the face, so the face has to be
    // raised.
    m_face->raise();
    m_face->installEventFilter(this);
    applyColour(this, QPalette::Window, m_backColor);
    applyColour(m_face, QPalette::WindowText, m_faceColor);
    applyColour(m_shadow, QPalette::WindowText, m_shadowColor);

    // The offset is font size squared over two, in twips, taken once from the starting font.
    m_face->move(1, 1);
    // pointSizeF() is -1 for a font set in pixels, hence the fallback of 8 points. That size gives
    // 8 * 8 / 2 = 32 twips, which are then converted to pixels.
    const double size = m_face->font().pointSizeF() > 0 ? m_face->font().pointSizeF() : 8.0;
    const int offset = ui::twipsToPixels(qRound(size * size / 2));
    m_shadow->move(m_face->x() + offset, m_face->y() + offset);
    fitToFace();
}

void Label3D::applyColour(QWidget *widget, QPalette::ColorRole role, quint32 colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, toColor(colour));
    widget->setPalette(palette);
}

QPoint Label3D::shadowOffset() const
{
    return m_shadow->pos() - m_face->pos();
}

void Label3D::fitToFace()
{
    // resize() can lead back here through resizeEvent, and the flag ends that recursion. Because
    // resizeEvent calls this method too, a size set from outside is replaced by the face's size
    // plus the margin.
    if (m_fitting)
        return;
    m_fitting = true;
    resize(m_face->size() + ui::sizeFromTwips(200, 100));
    m_fitting = false;
}

void Label3D::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitToFace();
}

void Label3D::setBackColor(quint32 colour)
{
    m_backColor = colour;
    applyColour(this, QPalette::Window, colour);
    emit propertyChanged(QStringLiteral("BackColor"));
}

QString Label3D::Caption() const
{
    return m_face->text();
}

void Label3D::setCaption(const QString &caption)
{
    for (QLabel *label : {m_face, m_shadow}) {
        label->setText(caption);
        label->adjustSize();
    }
    emit propertyChanged(QStringLiteral("Caption"));
    fitToFace();
}

QFont Label3D::Font() const
{
    return m_face->font();
}

void Label3D::setFont(const QFont &font)
{
    for (QLabel *label : {m_face, m_shadow}) {
        label->setFont(font);
        label->adjustSize();
    }
    emit propertyChanged(QStringLiteral("Font"));
    fitToFace();
}

void Label3D::setFaceColor(quint32 colour)
{
    m_faceColor = colour;
    applyColour(m_face, QPalette::WindowText, colour);
    emit propertyChanged(QStringLiteral("FaceColor"));
}

void Label3D::setShadowColor(quint32 colour)
{
    m_shadowColor = colour;
    applyColour(m_shadow, QPalette::WindowText, colour);
    emit propertyChanged(QStringLiteral("ShadowColor"));
}

bool Label3D::Shadow() const
{
    // isVisible() would be false as long as the parent is not on screen; isHidden() reports only
    // what was asked of the label itself.
    return !m_shadow->isHidden();
}

void Label3D::setShadow(bool shadow)
{
    m_shadow->setHidden(!shadow);
    emit propertyChanged(QStringLiteral("Shadow"));
}

bool Label3D::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the face alone, so presses on the margin emit nothing, and X and Y count
    // from the face's corner. The event is not consumed and goes on to the label.
    if (watched == m_face && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        emit MouseDown(buttonNumber(mouse->button()), shiftState(mouse->modifiers()),
                       mouse->position().x() * ui::TwipsPerPixel, mouse->position().y() * ui::TwipsPerPixel);
    }
    return QWidget::eventFilter(watched, event);
}

void Label3D::writeProperties(QVariantMap &bag) const
{
    auto store = [&bag](const char *name, const QVariant &value, const QVariant &byDefault) {
        if (value != byDefault)
            bag.insert(QString::fromLatin1(name), value);
    };
    store("BackColor", m_backColor, kButtonFace);
    store("Caption", Caption(), QStringLiteral("Label3D"));
    store("Font", Font(), QApplication::font());
    store("FaceColor", m_faceColor, kButtonText);
    store("ShadowColor", m_shadowColor, kWhite);
    store("Shadow", Shadow(), true);
}

void Label3D::readProperties(const QVariantMap &bag)
{
    // Loading goes through the setters, so labels, palettes and size follow at once and listeners
    // get a propertyChanged for each property.
    setBackColor(bag.value(QStringLiteral("BackColor"), kButtonFace).toUInt());
    setCaption(bag.value(QStringLiteral("Caption"), QStringLiteral("Label3D")).toString());
    setFont(bag.value(QStringLiteral("Font"), QApplication::font()).value<QFont>());
    setFaceColor(bag.value(QStringLiteral("FaceColor"), kButtonText).toUInt());
    setShadowColor(bag.value(QStringLiteral("ShadowColor"), kWhite).toUInt());
    setShadow(bag.value(QStringLiteral("Shadow"), true).toBool());
}

} // namespace nuvik
