#pragma once

#include "platform/registry/registry.h"

#include <QString>
#include <QtGlobal>

namespace vaduru {

// The keys the regional settings and the Oracle client's date format live under.
inline constexpr const char *kInternationalKey = "Control Panel\\International"; // current user
inline constexpr const char *kOracleKey = "SOFTWARE\\ORACLE";                    // local machine
inline constexpr const char *kNlsDateFormat = "NLS_DATE_FORMAT";

// The value name of a regional-settings index: 0 "iCountry" .. 36 "sNegativeSign",
// 37 "NLS_DATE_FORMAT"; empty outside 0 to 37 (the key's unnamed value).
QString RegionSettingName(qint32 index);

// A regional setting (or, for 37, the Oracle date format) as text; defaultValue when it cannot
// be read. String values give their text up to the first NUL, binary values of up to four
// bytes their 32-bit number in decimal, any other type empty text.
QString RegionSetting(qint32 index, const QString &defaultValue);

// Writes a string value under root (registry::kLocalMachine, registry::kCurrentUser), making the
// key when needed. True only when the key was opened or made, the value written and the key closed.
bool WriteStringToRegistry(qint32 root, const QString &keyPath, const QString &valueName, const QString &value);

} // namespace vaduru
