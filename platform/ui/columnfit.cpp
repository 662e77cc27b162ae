/*
 * Fits a tree view's column widths to the room that group indentation and the vertical scroll bar
 * take. Each fit starts by undoing the last one, then widens the first shown column for the
 * groups, and only then measures the right edge, so that the indentation counts towards the
 * overlap. The model's fitPixels for a column holds the sum of its adjustments, which is what the
 * undo subtracts.
 */
#include "platform/ui/columnfit.h"

#include "platform/ui/gridmodel.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

namespace ui {

namespace {

// Resizes the section and books the same pixels in the model, negative ones for narrowing. A
// resize that skipped the booking could not be undone.
void widen(GridModel &model, QHeaderView &header, int section, int pixels)
{
    model.column(section).fitPixels += pixels;
    header.resizeSection(section, header.sectionSize(section) + pixels);
}

// The first shown column, or -1.
int firstShown(const QHeaderView &header)
{
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical))
            return logical;
    }
    return -1;
}

} // namespace

void unfitColumns(GridModel &model, QHeaderView &header)
{
    const int sections = std::min(header.count(), model.columnCount());
    for (int section = 0; section < sections; ++section) {
        int &pixels = model.column(section).fitPixels;
        // Subtracting the booked pixels, rather than restoring a stored width, keeps a resize made
        // since the fit.
        if (pixels != 0)
            header.resizeSection(section, header.sectionSize(section) - pixels);
        pixels = 0;
    }
}

void fitColumns(GridModel &model, QTreeView &view)
{
    QHeaderView &header = *view.header();
    unfitColumns(model, header);
    const int depth = int(model.groupFields().size());
    const int first = firstShown(header);
    // Two group fields at an indentation of 20 add 60 pixels.
    if (depth > 0 && first >= 0)
        widen(model, header, first, view.indentation() * (depth + 1));
    int right = 0;
    int widest = -1;
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section) || header.sectionSize(section) == 0)
            continue;
        right = std::max(right, header.sectionPosition(section) + header.sectionSize(section));
        if (widest < 0 || header.sectionSize(section) > header.sectionSize(widest))
            widest = section;
    }
    const QScrollBar *bar = view.verticalScrollBar();
    const int overlap = right - view.viewport()->width();
    // With a viewport of 500, a right edge of 510 and a bar of 16, the overlap is 10 and a widest
    // column of 200 becomes 190. An overlap of 20 exceeds the bar, so nothing changes. The widest
    // column must also keep more than half its width.
    if (widest < 0 || overlap <= 0 || !bar->isVisible() || overlap > bar->width() ||
        overlap >= header.sectionSize(widest) / 2)
        return;
    widen(model, header, widest, -overlap);
}

} // namespace ui
