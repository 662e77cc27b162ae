/*
 * Moves a lookup window beside the top-level window that opened it, converting the twips offsets
 * to pixels.
 */
#include "lookups/lookupplacement.h"

#include "platform/ui/conversions.h"
#include "platform/ui/placement.h"

#include <QWidget>

namespace vaduru {

void placeBesideOpener(QWidget *window)
{
    const QWidget *opener = window ? window->parentWidget() : nullptr;
    if (!opener || window->isMinimized())
        return;
    // The opener may be a control inside a window, so its top-level window is measured.
    const QWidget *frame = opener->window();
    ui::placeFrameAt(window, frame->width() + ui::twipsToPixels(5300),
                     ui::expectedFrameGeometry(frame).top() + ui::twipsToPixels(800));
}

} // namespace vaduru
