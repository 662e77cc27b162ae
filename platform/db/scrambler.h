#pragma once

#include <QDate>
#include <QString>

namespace db::scrambler {

// The database account's password is stored as one number per character position (1..20),
// shifted by an offset that depends on the position, the row's date and the installation's key;
// 0 stands for a blank. The workstation reads the numbers as they are and undoes them itself
// (core/connections.cpp), so the key never travels to the server; the schema installer writes them.
constexpr int kPositions = 20;

inline int offset(int position, const QDate &date, int key)
{
    const int safeKey = ((key % 9973) + 9973) % 9973;
    return (safeKey + position * 31 + date.day() * 7 + date.month() * 3) % 97 + 1;
}

inline int scrambled(QChar character, int position, const QDate &date, int key)
{
    return character == QLatin1Char(' ') ? 0 : character.unicode() + offset(position, date, key);
}

inline QChar unscrambled(qint64 number, int position, const QDate &date, int key)
{
    if (number <= 0)
        return QLatin1Char(' ');
    const qint64 code = number - offset(position, date, key);
    return code > 0 && code <= 0xffff ? QChar(char16_t(code)) : QLatin1Char('?');
}

} // namespace db::scrambler
