#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <type_traits>
#include <typeindex>

namespace vaduru {

// What a test puts in place of parts of one window; WindowBase::setStandIns gives it to the
// window. Two kinds:
//  - look-ups, by their interface (OrderLookups, ClientLookups, OfferBookLookups,
//    TransferLookups): the window asks for the interface it needs and uses its own on the
//    database where it was given none. The window base knows none of them: they are kept by type.
//  - the window's own steps, by name (a field's rule, a command): the stand-in's answer takes
//    the step's place; a step without one runs as the window's own. The window refuses a
//    stand-in for a step it does not have (WindowBase::setStandIns), so that a renamed control
//    or step cannot leave a test standing in for nothing.
class StandIns {
public:
    // A step's stand-in: its answer in place of the window's own step.
    using Step = std::function<bool()>;
    // Stand-ins by the name of the step each stands in for.
    using Steps = QMap<QString, Step>;

    // The interface is named, not deduced from the stand-in's own class. The test keeps the
    // stand-in alive as long as the window.
    template <class Interface> StandIns &lookups(std::type_identity_t<Interface> &standIn)
    {
        m_lookups[std::type_index(typeid(Interface))] = &standIn;
        return *this;
    }
    StandIns &steps(Steps steps)
    {
        m_steps = std::move(steps);
        return *this;
    }
    // Puts stand-ins ahead of the steps given already: where both name a step, these answer.
    StandIns &stepsFirst(const Steps &first)
    {
        m_steps.insert(first);
        return *this;
    }

    // The stand-in for that interface; null when the test gave none.
    template <class Interface> Interface *lookupsOf() const
    {
        const auto found = m_lookups.find(std::type_index(typeid(Interface)));
        return found == m_lookups.end() ? nullptr : static_cast<Interface *>(found->second);
    }
    // The stand-in's answer for the named step; nullopt where the test gave none.
    std::optional<bool> step(const QString &name) const
    {
        const auto found = m_steps.constFind(name);
        return found == m_steps.constEnd() ? std::nullopt : std::optional<bool>((*found)());
    }
    QStringList stepNames() const { return m_steps.keys(); }

private:
    std::map<std::type_index, void *> m_lookups;
    Steps m_steps;
};

} // namespace vaduru
