/*
 * Reads the book's account and password from the INI file at the given path; a missing key gives
 * an empty string, which isValid refuses.
 */
#include "exchange/booksettings.h"

#include <QSettings>

namespace exchange {

namespace Key {
const QString account = QStringLiteral("ExchangeBook/Account");
const QString password = QStringLiteral("ExchangeBook/Password");
} // namespace Key

BookAccount bookAccountFrom(const QString &settingsFile)
{
    const QSettings file(settingsFile, QSettings::IniFormat);
    return {file.value(Key::account).toString(), file.value(Key::password).toString()};
}

} // namespace exchange
