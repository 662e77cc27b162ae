/*
 * Lays out labels from left to right and finds them again by object name, which holds the panel's
 * key. Reading or changing a panel goes through panel(), so an unknown key gives an empty string
 * or no change. The bar is also the event filter of its labels and turns a mouse release on one
 * into panelClicked.
 */
#include "platform/ui/statusbar.h"

#include "platform/ui/conversions.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>

#include <algorithm>

namespace ui {

StatusBar::StatusBar(QWidget *parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(2, 1, 2, 1);
    m_layout->setSpacing(4);
    // This stretch stays the last layout item and keeps the panels packed to the left.
    m_layout->addStretch();
    setFocusPolicy(Qt::NoFocus);
}

QLabel *StatusBar::addPanel(const QString &key, const QString &text, int widthTwips)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(key);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    // A fixed width sets minimum and maximum alike; fitPanelTo later tells such a panel by its
    // maximum. Without one, the label's width follows its text.
    if (widthTwips > 0)
        label->setFixedWidth(twipsToPixels(widthTwips));
    label->installEventFilter(this);
    // Inserts just before the stretch: with two panels the count is 3, so the new one goes in at
    // 2.
    m_layout->insertWidget(m_layout->count() - 1, label);
    m_panels.append(label);
    return label;
}

QLabel *StatusBar::panel(const QString &key) const
{
    // Where two keys differ only in case or not at all, the panel added first is found.
    for (QLabel *label : m_panels)
        if (label->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return label;
    return nullptr;
}

QString StatusBar::text(const QString &key) const
{
    QLabel *label = panel(key);
    return label ? label->text() : QString();
}

void StatusBar::setText(const QString &key, const QString &text)
{
    if (QLabel *label = panel(key))
        label->setText(text);
}

void StatusBar::setPanelVisible(const QString &key, bool visible)
{
    if (QLabel *label = panel(key))
        label->setVisible(visible);
}

void StatusBar::fitPanelTo(const QString &key, const QStringList &texts)
{
    QLabel *label = panel(key);
    if (!label)
        return;
    int widest = 0;
    // A negative indent, the label's default, counts as 0 below. A widest text of 80 pixels with a
    // frame of 1 and no margin needs 80 + 2 + 4 = 86.
    for (const QString &text : texts)
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(text));
    // The frame and the label's own margins take room from the text.
    const int needed = widest + 2 * label->frameWidth() + 2 * label->margin() + std::max(label->indent(), 0) + 4;
    // A panel fixed at 60 that needs 86 is fixed anew at 86; one fixed at 100 stays.
    if (label->maximumWidth() < QWIDGETSIZE_MAX) {
        if (needed > label->maximumWidth())
            label->setFixedWidth(needed);
    } else {
        // Only the minimum rises here, so the panel can still grow with a longer text.
        label->setMinimumWidth(std::max(needed, label->minimumWidth()));
    }
}

void StatusBar::setPanelToolTip(const QString &key, const QString &toolTip)
{
    if (QLabel *label = panel(key))
        label->setToolTip(toolTip);
}

void StatusBar::setPanelColors(const QString &key, const QColor &text, const QColor &background)
{
    QLabel *label = panel(key);
    if (!label)
        return;
    QPalette palette = label->palette();
    // An invalid colour leaves the panel's present one in place.
    if (text.isValid())
        palette.setColor(QPalette::WindowText, text);
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        // A label does not paint its Window colour unless it is told to fill itself.
        label->setAutoFillBackground(true);
    }
    label->setPalette(palette);
}

void StatusBar::setBackgroundColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAutoFillBackground(true);
}

bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    // Any mouse button counts. The key is sent as addPanel received it, and the label still gets
    // the event.
    if (event->type() == QEvent::MouseButtonRelease)
        if (auto *label = qobject_cast<QLabel *>(watched); label && m_panels.contains(label))
            emit panelClicked(label->objectName());
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
