#include "platform/base/numbertext.h"

namespace numbertext {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

Read readNumber(QStringView typed)
{
    const QStringView text = typed.trimmed();
    if (text.isEmpty())
        return {Reading::Empty, {}};
    Read read{Reading::Number, {}};
    qsizetype at = 0;
    if (text.at(0) == u'-') {
        read.plain += u'-';
        ++at;
    }
    // The whole part: its first group of any length when no comma follows, else of one to three
    // digits, and every later group of exactly three.
    int groupDigits = 0;
    bool grouped = false;
    bool anyDigit = false;
    for (; at < text.size() && text.at(at) != u'.'; ++at) {
        const QChar c = text.at(at);
        if (isDigit(c)) {
            ++groupDigits;
            anyDigit = true;
            read.plain += c;
            if (grouped && groupDigits > 3)
                return {Reading::NoNumber, {}};
        } else if (c == u',') {
            const bool firstGroupFits = grouped ? groupDigits == 3 : groupDigits >= 1 && groupDigits <= 3;
            if (!firstGroupFits)
                return {Reading::NoNumber, {}};
            grouped = true;
            groupDigits = 0;
        } else {
            return {Reading::NoNumber, {}};
        }
    }
    const bool lastGroupShort = grouped && groupDigits < 3;
    if (at < text.size()) { // the point and the decimals, never grouped
        if (lastGroupShort)
            return {Reading::NoNumber, {}};
        read.plain += u'.';
        for (++at; at < text.size(); ++at) {
            const QChar c = text.at(at);
            if (!isDigit(c))
                return {Reading::NoNumber, {}};
            anyDigit = true;
            read.plain += c;
        }
    }
    if (!anyDigit || lastGroupShort)
        return {Reading::Unfinished, {}};
    return read;
}

} // namespace numbertext
