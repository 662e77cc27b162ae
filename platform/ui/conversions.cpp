#include "platform/ui/conversions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>

namespace ui {

namespace {

// Windows system colour indexes (COLOR_*) and the palette role that plays the same part.
QColor systemColor(int index)
{
    const QPalette palette = QApplication::palette();
    switch (index) {
    case 0: return palette.color(QPalette::Window);                          // scroll bar
    case 1: return palette.color(QPalette::Shadow);                          // desktop
    case 2: return palette.color(QPalette::Active, QPalette::Highlight);     // active caption
    case 3: return palette.color(QPalette::Inactive, QPalette::Highlight);   // inactive caption
    case 4: return palette.color(QPalette::Window);                          // menu
    case 5: return palette.color(QPalette::Base);                            // window
    case 6: return palette.color(QPalette::Shadow);                          // window frame
    case 7: return palette.color(QPalette::WindowText);                      // menu text
    case 8: return palette.color(QPalette::Text);                            // window text
    case 9: return palette.color(QPalette::Active, QPalette::HighlightedText); // caption text
    case 10: case 11: return palette.color(QPalette::Mid);                   // borders
    case 12: return palette.color(QPalette::Dark);                           // MDI background
    case 13: return palette.color(QPalette::Highlight);
    case 14: return palette.color(QPalette::HighlightedText);
    case 15: return palette.color(QPalette::Button);                         // 3-D face
    case 16: return palette.color(QPalette::Dark);                           // 3-D shadow
    case 17: return palette.color(QPalette::Disabled, QPalette::Text);       // grey text
    case 18: return palette.color(QPalette::ButtonText);
    case 19: return palette.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return palette.color(QPalette::Light);                          // 3-D highlight
    case 21: return palette.color(QPalette::Shadow);                         // 3-D dark shadow
    case 22: return palette.color(QPalette::Midlight);                       // 3-D light
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    default: return palette.color(QPalette::Window);
    }
}

} // namespace

QColor windowsColor(quint32 number)
{
    if (number & 0x80000000u)
        return systemColor(int(number & 0xFFu));
    return QColor(int(number & 0xFFu), int((number >> 8) & 0xFFu), int((number >> 16) & 0xFFu));
}

QColor windowsColorFromText(const QString &text, bool *ok)
{
    bool converted = false;
    // Colour numbers are stored as decimal text; system colours exceed a signed 32-bit value
    // and some rows hold them negative, as a 32-bit Long would print them. Colours from the
    // colour table come as "&H" and hexadecimal digits.
    const QString trimmed = text.trimmed();
    const bool hexadecimal = trimmed.startsWith(QLatin1String("&H"), Qt::CaseInsensitive);
    const qint64 value = hexadecimal && trimmed.size() <= 10 ? trimmed.mid(2).toLongLong(&converted, 16)
                                                             : trimmed.toLongLong(&converted);
    if (ok)
        *ok = converted && value >= -0x80000000LL && value <= 0xFFFFFFFFLL;
    if (!converted || value < -0x80000000LL || value > 0xFFFFFFFFLL)
        return QColor();
    return windowsColor(quint32(value));
}

int twipsToPixels(int twips)
{
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                      : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

int pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

QRect rectFromTwips(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QSize sizeFromTwips(int width, int height)
{
    return QSize(twipsToPixels(width), twipsToPixels(height));
}

namespace {

// The keypad's own codes; with Num Lock off its keys come as the navigation keys and take
// theirs.
int keypadKeyCode(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 96 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period: case Qt::Key_Comma: return 110;   // the decimal key, whatever it types
    case Qt::Key_Slash: return 111;
    default: return 0;
    }
}

} // namespace

int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        if (const int code = keypadKeyCode(qtKey))
            return code;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;   // Qt uses the same codes for these
    switch (qtKey) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // The main keyboard's signs have codes apart from the keypad's (a bid takes keypad + only).
    case Qt::Key_Plus: case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    default: return 0;
    }
}

int virtualKeyCode(const QKeyEvent *event)
{
    return virtualKeyCode(event->key(), event->modifiers());
}

bool isWindowKey(int qtKey)
{
    return qtKey == Qt::Key_Escape || (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24);
}

bool reportKey(const QKeyEvent *event, const std::function<void(int, Qt::KeyboardModifiers)> &report)
{
    if (const int code = virtualKeyCode(event))
        report(code, event->modifiers());
    return isWindowKey(event->key());
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
           | (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace ui
