#pragma once

#include <QString>

namespace vaduru {

// Users' passwords are kept only in this form: PBKDF2-HMAC-SHA256 with a random salt,
// stored as "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
class PasswordHash {
public:
    static constexpr int kDefaultIterations = 60000;

    static QString make(const QString &password, int iterations = kDefaultIterations);
    static bool verify(const QString &password, const QString &stored);
    // Starts the check of that pair on another thread; a verify() of the same pair later takes
    // its answer (waiting for it if need be) instead of deriving the hash again. The start-up
    // checks the local log's password so while it goes through its other steps.
    static void verifyAhead(const QString &password, const QString &stored);
    static bool isHash(const QString &stored);

    // The parameters of a stored hash that are not secret, "<iterations>$<salt base64>" (empty:
    // not a hash). The server hands them out so that the workstation can derive the typed text.
    static QString parametersOf(const QString &stored);
    // The record the password gives with those parameters: equal to the stored hash exactly
    // when it is that hash's password. Empty when the parameters are not readable.
    static QString derived(const QString &password, const QString &parameters);
};

} // namespace vaduru
