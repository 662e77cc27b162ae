#pragma once

#include <QString>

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
//  - the window's own steps, by name (a field's rule, a command): an answer takes the step's
//    place, nullopt lets the window's own step run.
class StandIns {
public:
    using Steps = std::function<std::optional<bool>(const QString &step)>;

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
    // Puts a stand-in ahead of the steps given already, which answer whatever it leaves.
    StandIns &stepsFirst(Steps first)
    {
        m_steps = [first = std::move(first), then = std::move(m_steps)](const QString &step) {
            const std::optional<bool> answer = first(step);
            return answer || !then ? answer : then(step);
        };
        return *this;
    }

    // The stand-in for that interface; null when the test gave none.
    template <class Interface> Interface *lookupsOf() const
    {
        const auto found = m_lookups.find(std::type_index(typeid(Interface)));
        return found == m_lookups.end() ? nullptr : static_cast<Interface *>(found->second);
    }
    std::optional<bool> step(const QString &name) const { return m_steps ? m_steps(name) : std::nullopt; }

private:
    std::map<std::type_index, void *> m_lookups;
    Steps m_steps;
};

} // namespace vaduru
