#pragma once

#include <QString>

namespace vaduru {

// Users' passwords are kept only in this form: PBKDF2-HMAC-SHA256 with a random salt, and of the
// derived key only its SHA-256, stored as
// "pbkdf2-sha256-digest$<iterations>$<salt base64>$<SHA-256 of the key, base64>". What is stored
// is then no derived record (derived()): sent to the server's check as one, it matches nothing.
// verify() also reads the older form, the derived record itself. Both forms are read by
// db::PasswordRecord, as the database's functions read them.
class PasswordHash {
public:
    static constexpr int kDefaultIterations = 60000;

    static QString make(const QString &password, int iterations = kDefaultIterations);
    // The stored form of a derived record (empty: not one).
    static QString storedFrom(const QString &derived);
    static bool verify(const QString &password, const QString &stored);
    // Starts the check of that pair on another thread; a verify() of the same pair later takes
    // its answer (waiting for it if need be) instead of deriving the hash again. The start-up
    // checks the local log's password so while it goes through its other steps.
    static void verifyAhead(const QString &password, const QString &stored);
    static bool isHash(const QString &stored);

    // The parameters of a stored hash that are not secret, "<iterations>$<salt base64>" (empty:
    // not a hash). The server hands them out so that the workstation can derive the typed text.
    static QString parametersOf(const QString &stored);
    // The record the password gives with those parameters, "pbkdf2-sha256$<iterations>$<salt>$<key>":
    // what a check sends; its stored form is the stored hash exactly when it is that hash's
    // password. Empty when the parameters are not readable.
    static QString derived(const QString &password, const QString &parameters);
};

} // namespace vaduru
