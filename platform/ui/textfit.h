#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace ui {

// The font in which a text fits the room it has: the font itself where the text fits, else the
// same font made smaller in half points, down to three quarters of its size. The text may still
// be wider at the smallest size; whoever draws it draws it whole all the same, never elided.
QFont fontToFit(const QFont &font, const QString &text, int room);

// A number as a cell of that room shows it: whole, in the font that fits it (given), or, when it
// is wider than the room even so, the room filled with "#", as a spreadsheet shows it: a number
// whose leading digits are cut off reads as another number.
QString numberToFit(const QFont &fitted, const QString &text, int room);

// The window's captions measured once they carry their texts and places: a plain one-line label
// whose text is wider than its box shows in the font that fits it, so that no caption is cut.
// Labels the window draws itself (pictures, rich text, wrapped text) are left alone.
void fitCaptions(QWidget &window);

} // namespace ui
