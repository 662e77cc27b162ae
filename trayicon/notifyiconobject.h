#pragma once

#include "trayicon/nuvik_global.h"

#include <QObject>
#include <QString>
#include <memory>

namespace nuvik {

class Nuvik;

// Makes an object of the library from its programmatic identifier ("Nuvik_ActiveX.Nuvik",
// "Nuvik_ActiveX.CtrlPopupMenu"); nothing for an identifier the library does not know.
NUVIK_EXPORT std::unique_ptr<QObject> createObject(const QString &programmaticId);

// Holds one tray-icon control made by its programmatic identifier.
class NUVIK_EXPORT NotifyIconObject {
public:
    NotifyIconObject();
    ~NotifyIconObject();

    Nuvik *Control() const { return m_control.get(); }
    void setControl(std::unique_ptr<Nuvik> control);
    void Create();
    void Destroy();

private:
    std::unique_ptr<Nuvik> m_control;
};

} // namespace nuvik
