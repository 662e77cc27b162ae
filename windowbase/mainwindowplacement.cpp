#include "windowbase/mainwindowplacement.h"

#include "platform/ui/placement.h"
#include "platform/ui/windowregistry.h"

namespace vaduru {

QRect placeUnderMainWindow(QWidget &window)
{
    const QWidget *menu = ui::WindowRegistry::window(QStringLiteral("FrmOBRIXMenu"));
    if (!menu)
        return {};
    return ui::placeFrameBelow(&window, menu);
}

} // namespace vaduru
