#pragma once

// The terminal's side of the server's password check (exchange/schema/postgres/016_passwords.sql
// and its SQLite twins): the server hands out a user's salts and work factors, the workstation
// derives the typed text with them (core/passwordhash.h), and only the derived record travels.
// The server compares its digest with the stored one, counts wrong checks per user and address,
// keeps the password history's rule, and writes a changed password itself. Every check is two
// statements, each committed on its own (the connection must not be inside a transaction): the
// first counts the check, the second compares. No stored hash is read here.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace vaduru {

// What the server answered.
struct PasswordAnswer {
    enum class Outcome {
        Accepted,      // the password is the user's
        Refused,       // it is not (or there is no such user)
        Inactive,      // the sign-on's right password of an inactive user: no session opened
        Wait,          // too many wrong ones lately: refused uncompared, for waitSeconds more
        SameAsCurrent, // a change: the new password is the current one
        UsedBefore,    // a change: the new password is a kept one
    };
    Outcome outcome = Outcome::Refused;
    int waitSeconds = 0;
    QString secret; // an accepted sign-on: the secret of the session the server opened
};

// The record the password derives to with the user's current salt; empty when the user has no
// password the server knows (the check then refuses).
QString deriveForUser(db::Connection &connection, const QString &user, const QString &password);

// The sign-on's check of a derived record; on acceptance the server opened the user's session.
PasswordAnswer checkSignOnPassword(db::Connection &connection, const QString &user, const QString &derived);

// A check that opens nothing (the voluntary change's first step).
PasswordAnswer checkCurrentPassword(db::Connection &connection, const QString &user, const QString &derived);

// How a saved change treats the must-change flag of the user row.
enum class MustChangeFlag { Clear, Keep };

// The change of the user's password, made by the server only when currentDerived proves the
// current password, and then whole: the current hash into the history, the history cut to its
// three newest rows, the new hash, due the user's validity after the server's date.
PasswordAnswer changePassword(db::Connection &connection, const QString &user, const QString &currentDerived,
                              const QString &newPassword, MustChangeFlag flag);

// The refusal of a check made too soon after wrong ones: when the user may try again.
QString waitMessage(int seconds);

// The sign-on's derived record, kept in this process's memory only while a forced change needs
// it as the proof of the current password.
void keepSignOnProof(const QString &derived);
QString signOnProof();
void forgetSignOnProof();

} // namespace vaduru
