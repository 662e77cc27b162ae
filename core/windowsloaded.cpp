/*
 * Searches the registry's loaded window names, ignoring case; adding 1 keeps 0 free to mean not
 * loaded.
 */
#include "core/windowsloaded.h"

#include "platform/ui/windowregistry.h"

namespace vaduru {

qint16 IsLoaded(const QString &windowName)
{
    const QStringList loaded = ui::WindowRegistry::loadedNames();
    for (int position = 0; position < loaded.size(); ++position)
        if (loaded.at(position).compare(windowName, Qt::CaseInsensitive) == 0)
            return qint16(position + 1);
    return 0;
}

} // namespace vaduru
