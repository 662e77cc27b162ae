#pragma once

class QWidget;

namespace ui {

// Places the window's frame right below the frame of the window above, at its left edge, and
// within the screen's available area. A window that the window manager has not framed yet is
// placed again once it is framed, so that its title bar never covers the window above.
void placeFrameBelow(QWidget *window, const QWidget *above);

// The same at a given left edge and top, for windows placed beside others.
void placeFrameAt(QWidget *window, int left, int top);

} // namespace ui
