#pragma once

#include <functional>
#include <utility>

namespace ui {

// Empties every seam a test has set since the last call (tests/support's state reset calls it
// between tests), so that no stand-in of one test reaches the next.
void resetTestSeams();

namespace detail {
// Seam registers the way it is emptied the first time a test sets it.
void registerSeamReset(const void *seam, std::function<void()> reset);
} // namespace detail

// The one seam of a service for the tests: the stand-in a test puts in place of the real thing
// (a table of windows, an opener, a hook), empty while the program runs as it is. A service
// keeps its seam as a function-local static and offers one setter beside its own functions:
//
//     void setChildWindowsForTesting(const QList<ChildWindow> &windows); // empty: back
//
// Whatever a test sets is emptied again by resetTestSeams().
template <class StandIn> class TestSeam {
public:
    void set(StandIn standIn)
    {
        detail::registerSeamReset(this, [this] { m_standIn = StandIn(); });
        m_standIn = std::move(standIn);
    }
    const StandIn &standIn() const { return m_standIn; }

private:
    StandIn m_standIn{};
};

} // namespace ui
