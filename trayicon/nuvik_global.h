#pragma once

#include <QtGlobal>

// Export macro of the Nuvik library: only what carries it is its public API.
#if defined(NUVIK_BUILD)
#define NUVIK_EXPORT Q_DECL_EXPORT
#else
#define NUVIK_EXPORT Q_DECL_IMPORT
#endif
