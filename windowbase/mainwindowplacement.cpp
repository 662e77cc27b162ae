/*
 * Finds the main window by its registered name and sets another window's frame below it, moving
 * nothing when none is found.
 */
#include "windowbase/mainwindowplacement.h"

#include "platform/ui/placement.h"
#include "platform/ui/windowregistry.h"
#include "windowbase/windownames.h"

namespace vaduru {

QRect placeUnderMainWindow(QWidget &window)
{
    const QWidget *menu = ui::WindowRegistry::window(QString::fromLatin1(names::mainWindow));
    if (!menu)
        return {};
    return ui::placeFrameBelow(&window, menu);
}

} // namespace vaduru
