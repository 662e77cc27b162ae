#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// Places the window's frame right below the frame of the window above, at its left edge, and
// within the screen's available area. Returns the frame's place (nothing when either window is
// missing), so that a window placed under this one can follow before the window manager has
// framed this one.
QRect placeFrameBelow(QWidget *window, const QWidget *above);

// The same at a given left edge and top, for windows placed beside others.
//
// A window manager frames a window only when the window is mapped, and Qt learns the frame's
// size only then. A window not framed yet is placed as if it had the frame of a window already
// framed (the same manager decorates them alike), and once it is framed it is placed once more
// by its real frame, so that its title bar never covers the window above. A window too tall for
// the room left below gives up height (down to its minimum) before it moves up.
QRect placeFrameAt(QWidget *window, int left, int top);

// The frame the window manager puts around the window: its own once it is framed, else that of
// a window already framed (the same manager decorates them alike); nothing while no window is.
// A window that sizes itself by its outer size reads its frame here, never from frameGeometry()
// alone, which Qt can report smaller than the window before the frame is built.
QMargins expectedFrameMargins(const QWidget *window);

// Where a frame asked to stand at `wanted` (its place and size) goes inside the area: there, where
// it fits. A frame beside the area moves in; one wider than the area then gives up client width,
// one reaching below its foot client height, each down to the client's minimum; what still
// reaches beyond moves in. A frame larger than the area even at its minimum starts at the area's
// left or top edge. The margins are the window manager's frame around the client.
QRect fitFrameInArea(const QRect &wanted, const QMargins &margins, const QSize &minimumClient, const QRect &area);

// The frame the window has, or gets once the window manager frames it where it was moved: a
// window placed beside or under another reads the other's frame here, never from
// frameGeometry(), which is the client's until the frame is there.
QRect expectedFrameGeometry(const QWidget *window);

// The rule every window of the program keeps: its frame lies within its screen's available area.
// Once installed, a window or dialog shown, or grown, with part of its frame beyond that area
// (centred by Qt on a window low on the screen, placed beside another) is placed again by
// placeFrameAt at the same place, which fits it in. Menus and tooltips place themselves.
void keepWindowsOnScreen();

} // namespace ui
