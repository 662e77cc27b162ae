#pragma once

// The one-letter codes the session and the rows carry (a state, a market, an access, a module, a
// side), compared as the rules read them.

#include <QString>

namespace vaduru {

// A code against its value: is(gAcceso, "C").
inline bool is(const QString &value, const char *code)
{
    return value == QLatin1String(code);
}

} // namespace vaduru
