/*
 * Reads regional settings from the registry by index and writes string values to it. The index
 * gives a value name through a fixed table, the name decides which key is opened, and the type of
 * the value found decides how its bytes become text. A key or value that cannot be had gives the
 * caller's default.
 */
#include "core/regionsettings.h"

#include <array>
#include <cstring>

namespace vaduru {

namespace {

// A name's position is its index, so an insertion or a swap changes what callers' numbers mean.
// The array's size must match the list: places left over would hold null pointers.
constexpr std::array<const char *, 38> kNames = {
    "iCountry",         "sCountry",        "iCurrDigits",     "iCurrency",
    "sCurrency",        "iDate",           "sDate",           "iDigits",
    "iLZero",           "iMeasure",        "iNegCurr",        "sTime",
    "iTLZero",          "Locale",          "s1159",           "s2359",
    "sDecimal",         "sLanguage",       "sList",           "sLongDate",
    "sShortDate",       "sThousand",       "iTime",           "sTimeFormat",
    "iTimePrefix",      "sMonDecimalSep",  "sMonThousandSep", "iNegNumber",
    "sNativeDigits",    "NumShape",        "iCalendarType",   "iFirstDayOfWeek",
    "iFirstWeekOfYear", "sGrouping",       "sMonGrouping",    "sPositiveSign",
    "sNegativeSign",    "NLS_DATE_FORMAT",
};

// A binary value read into a four-byte number that starts as zero; longer values do not fit.
std::optional<qint32> asNumber(const QByteArray &data)
{
    if (data.size() > 4)
        return std::nullopt;
    // The zero start fills the bytes that short data leaves out: the single byte 05 gives 5, and
    // no data gives 0. Four FF bytes come out as -1, as the result is signed.
    quint32 number = 0;
    std::memcpy(&number, data.constData(), size_t(data.size())); // the registry's byte order
    return qint32(number);
}

} // namespace

QString RegionSettingName(qint32 index)
{
    if (index < 0 || index >= qint32(kNames.size()))
        return {};
    return QString::fromLatin1(kNames[size_t(index)]);
}

QString RegionSetting(qint32 index, const QString &defaultValue)
{
    const QString name = RegionSettingName(index);
    // Decided by the name, not by the number 37, so the choice of key follows the table.
    const bool oracle = name == QLatin1String(kNlsDateFormat);
    const std::optional<registry::Key> key =
        oracle ? registry::Key::open(registry::kLocalMachine, QString::fromLatin1(kOracleKey))
               : registry::Key::open(registry::kCurrentUser, QString::fromLatin1(kInternationalKey));
    if (!key)
        return defaultValue;
    const std::optional<registry::Value> value = key->value(name);
    if (!value)
        return defaultValue;
    switch (value->type) {
    case registry::kTypeString: {
        // Registry strings usually carry their closing NUL in the data, and it would otherwise
        // become part of the text.
        const int nul = int(value->data.indexOf('\0'));
        return QString::fromLatin1(nul < 0 ? value->data : value->data.left(nul));
    }
    case registry::kTypeBinary:
        if (const std::optional<qint32> number = asNumber(value->data))
            return QString::number(*number);
        return defaultValue;
    default: return {};
    }
}

bool WriteStringToRegistry(qint32 root, const QString &keyPath, const QString &valueName, const QString &value)
{
    std::optional<registry::Key> key = registry::Key::create(root, keyPath);
    if (!key)
        return false;
    const bool written = key->setValue(registry::Value{valueName, registry::kTypeString, value.toLatin1()});
    // close() stands first so that it runs even after a failed write; the other order would skip
    // it.
    return key->close() && written;
}

} // namespace vaduru
