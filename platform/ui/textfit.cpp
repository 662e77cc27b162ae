/*
 * Shrinks the font of a caption wider than its label, and replaces a number too wide for its cell
 * with marks. fitCaptions picks the labels, measures each text against its room and hands the wide
 * ones to fontToFit. numberToFit only measures, so its font must have been fitted first.
 */
#include "platform/ui/textfit.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace ui {

namespace {

constexpr qreal kSmallestScale = 0.75;
constexpr qreal kStep = 0.5; // points

// The room a label gives its text: its box less its frame, margins and indent.
int labelRoom(const QLabel &label)
{
    int room = label.contentsRect().width() - 2 * label.margin();
    // The indent costs room only on a left or right aligned text. A negative one stands for Qt's
    // own choice, worked out here.
    if (label.alignment() & (Qt::AlignLeft | Qt::AlignRight)) {
        const int indent = label.indent() >= 0
                               ? label.indent()
                               : (label.frameWidth() > 0 ? label.fontMetrics().horizontalAdvance(u'x') / 2 : 0);
        room -= indent;
    }
    return room;
}

bool isPlainCaption(const QLabel &label)
{
    return !label.text().isEmpty() && label.pixmap().isNull() && !label.wordWrap() &&
           label.textFormat() != Qt::RichText &&
           !(label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text())) && !label.text().contains(u'\n');
}

} // namespace

QFont fontToFit(const QFont &font, const QString &text, int room)
{
    QFont fitted = font;
    // A font sized in pixels reports no point size, so there is nothing to step down.
    if (fitted.pointSizeF() <= 0)
        return fitted;
    const qreal smallest = fitted.pointSizeF() * kSmallestScale;
    // The next size is tested before it is taken: from 9 points the floor is 6.75, so the steps
    // end at 7.
    while (fitted.pointSizeF() - kStep >= smallest && QFontMetrics(fitted).horizontalAdvance(text) > room)
        fitted.setPointSizeF(fitted.pointSizeF() - kStep);
    return fitted;
}

QString numberToFit(const QFont &fitted, const QString &text, int room)
{
    const QFontMetrics metrics(fitted);
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    // At least 1, so the division below cannot be by zero. A room of 50 with marks 8 wide gives 6.
    const int mark = std::max(1, metrics.horizontalAdvance(u'#'));
    return QString(std::max(1, room / mark), u'#');
}

void fitCaptions(QWidget &window)
{
    for (QLabel *label : window.findChildren<QLabel *>()) {
        // A hidden label in a layout has no place of its own yet: it is measured once shown.
        const bool placed = label->isVisible() || !label->parentWidget() || !label->parentWidget()->layout();
        if (!placed || !isPlainCaption(*label))
            continue;
        QString shown = label->text();
        // With a buddy, the ampersand marks the shortcut key and takes no width.
        if (label->buddy())
            shown.remove(u'&');
        const int room = labelRoom(*label);
        if (label->fontMetrics().horizontalAdvance(shown) > room)
            label->setFont(fontToFit(label->font(), shown, room));
    }
}

} // namespace ui
