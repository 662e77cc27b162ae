#pragma once

#include <Qt>

namespace ui {

// The three text placements of the column layouts.
inline constexpr Qt::Alignment kLeft = Qt::AlignLeft;
inline constexpr Qt::Alignment kCentre = Qt::AlignHCenter;
inline constexpr Qt::Alignment kRight = Qt::AlignRight;

// One column of a window's layout, one line of its table (Grid::applyColumns lays a table out):
// the field it shows, its caption (UTF-8), its width in twips, its display format, the
// placement of its values, its header style, whether it shows, and the style of its cells.
// An empty format or header style leaves the column's own.
struct ColumnLayout {
    const char *field;
    const char *caption;
    int width;
    const char *format = "";
    Qt::Alignment alignment = kLeft;
    const char *headerStyle = "";
    bool visible = true;
    const char *cellStyle = "";
};

} // namespace ui
