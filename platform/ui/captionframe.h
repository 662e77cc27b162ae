#pragma once

#include <QSize>

class QWidget;

namespace ui {

// A top-level window of a fixed size with a single border and a caption, and no buttons: the
// user can neither minimise, maximise nor close it from its frame.
//
// Window managers put their minimise, maximise and close buttons on every frame they draw,
// whatever a window asks (openbox keeps all three against the Motif hints and the window's
// type), so such a window asks for no frame at all and draws its own: a one-pixel border and a
// caption bar that shows the window's title and moves the window when dragged.
//
// Makes the window frameless and of the fixed size that holds the border, the caption and a
// body of bodySize below it; returns the body, the parent of the window's controls.
QWidget *frameWithCaptionOnly(QWidget &window, QSize bodySize);

// The caption bar of such a window, or null for any other window.
QWidget *captionOf(const QWidget &window);

} // namespace ui
