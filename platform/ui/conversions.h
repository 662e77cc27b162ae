#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

namespace ui {

// Colours come from the database as Windows colour numbers: 0x00BBGGRR, or a system colour
// 0x800000nn that follows the workstation's colour scheme (here: the application palette).
QColor windowsColor(quint32 number);

// A colour number held as decimal text (the colour parameters). ok is false when the text is
// not a number; the result is then an invalid colour.
QColor windowsColorFromText(const QString &text, bool *ok = nullptr);

// Positions and sizes are kept in twips: 15 twips make one pixel at 96 dpi.
inline constexpr int TwipsPerPixel = 15;
int twipsToPixels(int twips);   // to the nearest pixel
int pixelsToTwips(int pixels);
// A place and size given in twips, as the windows' layouts give them.
QRect rectFromTwips(int left, int top, int width, int height);
QSize sizeFromTwips(int width, int height);

// Windows virtual-key code of a Qt key (Enter 13, Esc 27, arrows 37-40, F1 112 ... F12 123,
// digits and letters as their upper-case character); 0 for a key without one.
int virtualKeyCode(int qtKey);

} // namespace ui
