/*
 * Shows one label per group and turns mouse events on those labels into a request to remove a
 * group. The labels have no mouse code of their own: the box filters their events, and a label's
 * position in the list is the group index it reports. A press records the chip and the point, a
 * move past the drag distance marks a drag, and a release outside the box emits the signal. The
 * box doesn't remove the chip itself; the chips change when showGroups is called again.
 */
#include "platform/ui/groupbybox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace ui {

GroupByBox::GroupByBox(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QHBoxLayout(this))
    , m_prompt(new QLabel(this))
{
    setObjectName(QStringLiteral("groupByBox"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Mid);
    m_prompt->setObjectName(QStringLiteral("groupByPrompt"));
    m_prompt->setForegroundRole(QPalette::Light);
    m_layout->setContentsMargins(4, 3, 4, 3);
    m_layout->addWidget(m_prompt);
    m_layout->addStretch();
}

void GroupByBox::setPrompt(const QString &prompt)
{
    m_prompt->setText(prompt);
}

QString GroupByBox::prompt() const
{
    return m_prompt->text();
}

void GroupByBox::showGroups(const QStringList &captions)
{
    // A chip may be the one whose release is being delivered: it goes once that is over.
    for (QLabel *chip : std::as_const(m_chips)) {
        chip->hide();
        chip->deleteLater();
    }
    // Once off the list, an old chip's late events match nothing in eventFilter and go to the base
    // class. The drag state is reset with it, since its index referred to the old list.
    m_chips.clear();
    m_pressedChip = -1;
    m_chipDragging = false;
    for (int i = 0; i < captions.size(); ++i) {
        auto *chip = new QLabel(captions.at(i), this);
        chip->setObjectName(QStringLiteral("groupChip%1").arg(i + 1));
        chip->setFrameShape(QFrame::Panel);
        chip->setFrameShadow(QFrame::Raised);
        chip->setAutoFillBackground(true);
        chip->setBackgroundRole(QPalette::Button);
        chip->setContentsMargins(6, 1, 6, 1);
        chip->installEventFilter(this);
        // Inserting at i keeps the new chips in order, ahead of the prompt, the stretch and old
        // chips still awaiting deletion.
        m_layout->insertWidget(i, chip);
        m_chips.append(chip);
    }
    m_prompt->setVisible(captions.isEmpty());
}

void GroupByBox::setDropHighlight(bool highlighted)
{
    setBackgroundRole(highlighted ? QPalette::Highlight : QPalette::Mid);
}

bool GroupByBox::containsGlobal(const QPoint &globalPos) const
{
    return isVisible() && rect().contains(mapFromGlobal(globalPos));
}

bool GroupByBox::eventFilter(QObject *watched, QEvent *event)
{
    // Compared as objects: the watched one may be a chip half destroyed, no longer a QLabel.
    const auto found =
        std::find_if(m_chips.cbegin(), m_chips.cend(), [watched](const QLabel *label) { return label == watched; });
    const int chip = found == m_chips.cend() ? -1 : int(found - m_chips.cbegin());
    if (chip < 0)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Only the left button arms a drag, though presses of other buttons are consumed too.
            m_pressedChip = chip;
            m_pressPos = mouse->globalPosition().toPoint();
            m_chipDragging = false;
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The distance is the sum of both axes: with a drag distance of 10, a move of 6 across and
        // 5 down counts. The mark stays if the pointer comes back, so the release point decides.
        if (m_pressedChip == chip &&
            (mouse->globalPosition().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            m_chipDragging = true;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Worked out before the state is cleared, and the state is cleared before the signal,
        // because a slot may call showGroups and rebuild the chips.
        const bool off = m_pressedChip == chip && m_chipDragging && !containsGlobal(mouse->globalPosition().toPoint());
        m_pressedChip = -1;
        m_chipDragging = false;
        if (off)
            emit chipDraggedOff(chip);
        return true;
    }
    default: return QFrame::eventFilter(watched, event);
    }
}

} // namespace ui
