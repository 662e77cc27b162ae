/*
 * Turns two programmatic identifiers, compared without regard to case, into new library objects,
 * and holds at most one Nuvik control, which it owns; Create and setControl destroy the control
 * held before.
 */
#include "trayicon/notifyiconobject.h"

#include "trayicon/ctrlpopupmenu.h"
#include "trayicon/nuvik.h"

namespace nuvik {

std::unique_ptr<QObject> createObject(const QString &programmaticId)
{
    if (programmaticId.compare(QLatin1String("Nuvik_ActiveX.Nuvik"), Qt::CaseInsensitive) == 0)
        return std::make_unique<Nuvik>();
    if (programmaticId.compare(QLatin1String("Nuvik_ActiveX.CtrlPopupMenu"), Qt::CaseInsensitive) == 0)
        return std::make_unique<CtrlPopupMenu>();
    return nullptr;
}

// Both are defined here because unique_ptr needs the complete Nuvik type, which the header only
// declares.
NotifyIconObject::NotifyIconObject() = default;
NotifyIconObject::~NotifyIconObject() = default;

void NotifyIconObject::setControl(std::unique_ptr<Nuvik> control)
{
    m_control = std::move(control);
}

void NotifyIconObject::Create()
{
    std::unique_ptr<QObject> made = createObject(QStringLiteral("Nuvik_ActiveX.Nuvik"));
    m_control.reset(qobject_cast<Nuvik *>(made.release()));
}

void NotifyIconObject::Destroy()
{
    m_control.reset();
}

} // namespace nuvik
