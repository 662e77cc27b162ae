#pragma once

#include <QString>

namespace exchange {

// The account with which the exchange simulator's book works on the exchange database, as the
// settings file's section [ExchangeBook] names it (PostgreSQL; SQLite has no accounts).
struct BookAccount {
    QString account;
    QString password;
    bool isValid() const { return !account.isEmpty() && !password.isEmpty(); }
};

BookAccount bookAccountFrom(const QString &settingsFile);

} // namespace exchange
