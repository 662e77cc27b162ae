#include "windowbase/fieldcheck.h"

#include "core/trap.h"
#include "platform/ui/inputfields.h"

#include <QWidget>

namespace vaduru {

void bindCheck(const QWidget *window, ui::InputField *field, std::function<bool()> rule)
{
    if (!rule) {
        field->setCheck({});
        return;
    }
    // The field is the window's child: the check never outlives the window it reports under.
    field->setCheck([window, rule = std::move(rule)] {
        bool passes = true;
        trapped(window->windowTitle(), [&] { passes = rule(); });
        return passes;
    });
}

} // namespace vaduru
