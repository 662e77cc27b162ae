#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QKeyEvent;

namespace ui {

// Colours come from the database as Windows colour numbers: 0x00BBGGRR, or a system colour
// 0x800000nn that follows the workstation's colour scheme (here: the application palette).
QColor windowsColor(quint32 number);

// A colour number held as decimal text (the colour parameters). ok is false when the text is
// not a number; the result is then an invalid colour.
QColor windowsColorFromText(const QString &text, bool *ok = nullptr);

// Positions and sizes are kept in twips: 15 twips make one pixel at 96 dpi.
inline constexpr int TwipsPerPixel = 15;
int twipsToPixels(int twips); // to the nearest pixel
// The same, under the short name the windows' layouts use for their many places and sizes.
inline int px(int twips)
{
    return twipsToPixels(twips);
}
int pixelsToTwips(int pixels);
// A place and size given in twips, as the windows' layouts give them.
QRect rectFromTwips(int left, int top, int width, int height);
QSize sizeFromTwips(int width, int height);

// Windows virtual-key code of a Qt key (Enter 13, Esc 27, arrows 37-40, F1 112 ... F12 123,
// digits and letters as their upper-case character); 0 for a key without one. The keypad has
// codes of its own (digits 96-105, * 106, + 107, - 109, decimal 110, / 111), told apart by the
// keypad modifier that Qt sets on its keys: pass the event's modifiers, or the event itself.
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
int virtualKeyCode(const QKeyEvent *event);

// Esc and the function keys: a list or an entry field reports them to its window and lets them
// go no further, so that one press reaches one handler.
bool isWindowKey(int qtKey);
// What a list does with a key press first: reports its Windows key code (when it has one);
// true when the key is a window key and stops there.
bool reportKey(const QKeyEvent *event, const std::function<void(int, Qt::KeyboardModifiers)> &report);

// The shift state a Windows key handler gets beside the key code: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState(Qt::KeyboardModifiers modifiers);

} // namespace ui
