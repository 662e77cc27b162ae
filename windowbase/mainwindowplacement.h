#pragma once

#include <QRect>

class QWidget;

namespace vaduru {

// Places the window's frame right under the main window's, at its left edge, keeping the
// window's own size. Returns the frame's place (nothing while no main window is loaded), so that
// a caller can place further windows beside or under it.
QRect placeUnderMainWindow(QWidget &window);

} // namespace vaduru
