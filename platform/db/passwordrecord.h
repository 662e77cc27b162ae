#pragma once

#include <QString>

#include <optional>

namespace db {

// The one reading of a password record's form, shared by the workstation (core/passwordhash.h)
// and the database's password functions on SQLite; fqx_parametros_hash in
// exchange/schema/postgres/016_passwords.sql reads it by the same rule:
//
//     <scheme>$<iterations>$<salt>$<key>
//
// the scheme "pbkdf2-sha256" (a derived record: the key itself) or "pbkdf2-sha256-digest" (the
// stored form: the key's SHA-256); the iterations 1 to 999999999 in plain decimal, without a
// sign or a leading zero; the salt and the key standard base64, not empty, padded to whole
// groups of four; nothing before or after. Anything else is no record: it verifies nothing and
// gives no parameters.
struct PasswordRecord {
    enum class Kind { Derived, Stored };

    Kind kind = Kind::Derived;
    int iterations = 0;
    QString salt; // base64, as written
    QString key;  // base64, as written

    static std::optional<PasswordRecord> read(const QString &text);
    // "<iterations>$<salt>", the part of a record that is not secret, read by the same rule.
    static std::optional<PasswordRecord> readParameters(const QString &parameters);

    static QString schemeOf(Kind kind);
    QString parameters() const;
    QString text() const;
};

} // namespace db
