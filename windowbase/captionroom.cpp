#include "windowbase/captionroom.h"

#include <QLabel>

#include <algorithm>
#include <tuple>

namespace vaduru {

namespace {

// The nearest sibling to the right of the caption, on the caption's own row.
QWidget *widgetAfter(const QLabel &caption)
{
    QWidget *nearest = nullptr;
    for (QObject *child : caption.parentWidget()->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget == &caption || widget->y() != caption.y() || widget->x() <= caption.x())
            continue;
        if (!nearest || widget->x() < nearest->x())
            nearest = widget;
    }
    return nearest;
}

bool leftAligned(const QLabel &caption)
{
    return !(caption.alignment() & (Qt::AlignRight | Qt::AlignHCenter));
}

bool rightAligned(const QLabel &caption)
{
    return caption.alignment() & Qt::AlignRight;
}

// A right-aligned caption reads as the value's own heading only when its box ends just before
// the value: its text is drawn against the box's right edge.
void endBeforeTheValue(QLabel &caption, int gap)
{
    const QWidget *next = widgetAfter(caption);
    if (!next || next->x() - gap >= caption.x() + caption.width())
        return;
    const int textWidth = caption.fontMetrics().horizontalAdvance(caption.text());
    const int right = next->x() - gap;
    const int left = std::min(caption.x(), right - textWidth);
    caption.setGeometry(left, caption.y(), right - left, caption.height());
}

} // namespace

void makeRoomForCaptions(const QList<QLabel *> &captions, int gap)
{
    for (QLabel *caption : captions)
        if (caption && caption->parentWidget() && rightAligned(*caption))
            endBeforeTheValue(*caption, gap);
    // Left to right within each row, so that a value moved by one caption is where the next
    // caption on the row looks for it.
    QList<QLabel *> ordered;
    for (QLabel *caption : captions)
        if (caption && caption->parentWidget() && leftAligned(*caption))
            ordered << caption;
    std::sort(ordered.begin(), ordered.end(), [](const QLabel *a, const QLabel *b) {
        return std::tuple(a->parentWidget(), a->y(), a->x()) < std::tuple(b->parentWidget(), b->y(), b->x());
    });
    for (QLabel *caption : std::as_const(ordered)) {
        const int textEnd = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text());
        QWidget *next = widgetAfter(*caption);
        const bool nextIsCaption = captions.contains(qobject_cast<QLabel *>(next));
        if (next && !nextIsCaption && next->x() < textEnd + gap) {
            const int right = next->geometry().right();
            const int left = textEnd + gap;
            next->setGeometry(left, next->y(), std::max(1, right - left + 1), next->height());
        }
        const int room = next ? next->x() - caption->x() - (nextIsCaption ? gap : 0)
                              : caption->parentWidget()->width() - caption->x();
        const int wanted = textEnd - caption->x();
        if (caption->width() < wanted)
            caption->resize(std::min(wanted, std::max(caption->width(), room)), caption->height());
    }
}

} // namespace vaduru
