#include "platform/base/testseam.h"

#include <map>

namespace ui {

namespace {

// Keyed by the seam, so that a seam set many times is emptied once.
std::map<const void *, std::function<void()>> &seamResets()
{
    static std::map<const void *, std::function<void()>> resets;
    return resets;
}

} // namespace

void detail::registerSeamReset(const void *seam, std::function<void()> reset)
{
    seamResets().try_emplace(seam, std::move(reset));
}

void resetTestSeams()
{
    for (const auto &[seam, reset] : seamResets())
        reset();
}

} // namespace ui
