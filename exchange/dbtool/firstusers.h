#pragma once

// The houses and users an administrator makes with dud2-dbtool, on a connection with the
// installation owner's rights. Each function checks what it is given before it changes anything
// and throws db::DbError with a message for the administrator when it refuses.

#include "platform/db/connection.h"

#include <QList>
#include <QString>

namespace dbtool {

struct NewHouse {
    QString code;
    QString shortName;
    QString name;
    bool remote = false; // a remote operator's house ("R"), else a local one ("L")
};
void addHouse(db::Connection &owner, const NewHouse &house);

struct NewUser {
    QString code;
    QString name;
    QString house;
    QString module; // "O" a house's operator, "M" the market's administrator, "A" read as "M"
    QString access; // "C" may deal, "R" consultation, "O" observation
    QString agent;  // the user's agent code in the house (empty: the user's code)
    QString password;
    int validDays = 90;
};
// The user gets the group of his module and access (one is made when the installation has none)
// and must change the password at his first sign-on.
void addUser(db::Connection &owner, const NewUser &user);

struct UserRow {
    QString code;
    QString name;
    QString house;
    QString module;
    QString access;
    QString state;   // "A" active, "I" inactive
    bool mustChange; // the next sign-on asks for a new password
};
QList<UserRow> listUsers(db::Connection &owner);

// The user can no longer sign on; his rows stay.
void deactivateUser(db::Connection &owner, const QString &code);
// A new password, which the user must change at his next sign-on.
void resetPassword(db::Connection &owner, const QString &code, const QString &password);

} // namespace dbtool
