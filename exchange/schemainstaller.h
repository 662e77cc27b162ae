#pragma once

#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace exchange {

// The roles of one installation as the database knows them: the owner of its objects (it
// cannot log in), the terminal's two accounts and, when named, the exchange simulator's book.
struct Accounts {
    QString ownerRole;
    QString bootstrapUser;
    QString bootstrapPassword;
    QString databaseAccount;
    QString databasePassword;
    // The exchange simulator's book (empty: no such account, and its grants are left out).
    QString bookAccount;
    QString bookPassword;
    // The most connections the terminal's account holds at once (PostgreSQL's CONNECTION LIMIT).
    // Not given: a role that has a limit keeps it, one without gets kDefaultConnectionLimit.
    std::optional<int> connectionLimit;
};

// What one terminal holds of the database account at most: the 5 it holds with every window open
// (the sign-on's, the one its reading windows share, those of the two windows that write in
// transactions of their own and of the voluntary password change) and the short-lived ones that
// may meet them (a value list, the main window's clock, a log row).
constexpr int kConnectionsPerTerminal = 8;
// The workstations the default limit is sized for: with the bootstrap account's, 90 of the 97
// connections a server with PostgreSQL's default max_connections (100) takes beside the 3 it
// keeps for its superusers, so that the exchange's book and other roles still find some.
constexpr int kDefaultWorkstations = 10;
constexpr int kDefaultConnectionLimit = kDefaultWorkstations * kConnectionsPerTerminal;
// The bootstrap account is held only while a terminal starts: one connection a workstation that
// the terminal's limit is sized for.
int bootstrapConnectionLimit(int databaseAccountLimit);

// Splits a script into statements at the semicolons outside quotes, comments, PostgreSQL
// dollar-quoted bodies and SQLite trigger bodies (BEGIN ... END).
QStringList splitStatements(const QString &script);

// Runs every schema script in file order on a connection with the owner's rights:
// the portable ones, then those of the connection's backend (schema/postgres or schema/sqlite),
// and records the schema's version. The backend's scripts may run again on a database that has
// what they make (an upgrade runs them so): they replace their functions, views and triggers.
void installSchema(db::Connection &owner);

// The SCRAM-SHA-256 verifier of a password, in the form PostgreSQL stores it, so that a role's
// password can be set without the server ever seeing the text. Printable ASCII only (throws
// DbError otherwise).
QString scramSha256Verifier(const QString &password, const QByteArray &salt, int iterations = 4096);
// The statement that gives a role its password, as a verifier made with a fresh salt.
QString rolePasswordStatement(const QString &role, const QString &password);

// The role of one installation's purpose ("owner", "login", "englclqiov", "book"), named from its
// database: two installations on one server never share a role. Empty when the database's name
// leaves no room for the purpose within the server's 63 characters of a name.
QString installationRole(const QString &databaseName, const QString &purpose);
// The roles a new installation of that database gets by default.
Accounts installationAccounts(const QString &databaseName);

// The mark an installation leaves on each of its roles (as the role's comment), by which create
// tells its own roles from those of another installation or of nobody's.
QString roleMark(const QString &databaseName);

// PostgreSQL: the roles among the installation's that exist and are not marked as this
// installation's, each with what it is ("another installation's (database X)", "not a role of
// an installation"). Empty when every role is free or the installation's own.
QStringList rolesOfOthers(db::Connection &server, const Accounts &accounts, const QString &databaseName);
// Throws DbError, saying which and why, when rolesOfOthers finds any.
void refuseRolesOfOthers(db::Connection &server, const Accounts &accounts, const QString &databaseName);

// PostgreSQL: creates the installation's roles when missing, marks them as its own and sets the
// passwords of those that log in; the owner role cannot log in. Refuses (DbError, nothing
// changed) when one of them belongs to another installation or to nobody's: roles belong to the
// whole server, and another installation's accounts must keep working. SQLite has no accounts:
// nothing to do.
void ensureAccounts(db::Connection &server, const Accounts &accounts, const QString &databaseName);
// PostgreSQL: the connection limits of the terminal's two accounts (as Accounts::connectionLimit
// says) and the limits in force afterwards, the terminal's account first. The roles never become
// superusers: the server's reserved connections (superuser_reserved_connections) stay with its
// administrators whatever the accounts hold. Called by ensureAccounts.
std::pair<int, int> limitConnections(db::Connection &server, const Accounts &accounts);

// PostgreSQL: each connection to the server is logged with the address it came from
// (log_connections, which the server takes only for the whole server, not per role). A superuser
// sets it (ALTER SYSTEM) when it is off; for another administrative role the answer is a warning.
// Returns what was done, for the administrator.
QString logConnectionAddresses(db::Connection &server);

// PostgreSQL: drops the installation's roles that carry its mark (once its database is gone).
void dropAccounts(db::Connection &server, const Accounts &accounts, const QString &databaseName);

// PostgreSQL: the connection works as the installation's owner role from now on (SET ROLE), so
// that what it creates belongs to the owner and the database's functions that run with their
// owner's rights never run as a superuser. SQLite: nothing to do.
void actAsOwner(db::Connection &connection, const Accounts &accounts);

// PostgreSQL: grants each account the least it needs in one database.
void grantAccounts(db::Connection &owner, const QString &databaseName, const Accounts &accounts);
// PostgreSQL: the book's grants alone, for a book account added to a database that has the
// terminal's already.
void grantBookAccount(db::Connection &owner, const QString &databaseName, const Accounts &accounts);

// Stores the database account's password as the terminal reads it back (table seg_clavedbu), in
// a transaction of its own; writeDatabasePassword does it inside the caller's.
void storeDatabasePassword(db::Connection &owner, const QString &password, int scramblerKey, const QDate &date);
void writeDatabasePassword(db::Connection &owner, const QString &password, int scramblerKey, const QDate &date);

// What every installation holds from the start: the fixed catalogues the terminal reads (the
// groups with their module and access, the markets' parameters and colours, the kinds of market
// and of period; base/) and the version of these programs as the active one.
void installBaseData(db::Connection &owner);

// Gives a user a new password, stored as the server's own change stores it: derived with the
// user's salt, kept across changes (a fresh one for a user who has no password yet), and with the
// installation's work factor or the current hash's, the greater; of the derived key only its
// digest is kept. The password falls due on that day.
void setUserPassword(db::Connection &owner, const QString &user, const QString &password, const QDate &fallsDue);

// The server's day (fqx_hoy, the pinned clock included).
QDate serverDay(db::Connection &owner);

// The demonstration data: every installation's data, then the demo scripts in file order (the
// reference data, then the data of the server's day, demo/day), then the demo users' passwords.
void installDemoData(db::Connection &owner);

// Brings a demo database up to date: what an earlier version of the demo had otherwise (its
// server's ports), then the demonstration's data of the day for the server's day when that day
// has none yet (a demo database made on an earlier day); the rows of earlier days stay as they are. Returns
// whether it made them. Throws DbError on a database without the demonstration data.
bool bringDemoToToday(db::Connection &owner);

// The offers of the day whose term runs to a repurchase (the repo offers, the previous offers) get
// their terms drawn out day by day until the repurchase, counted from the settlement day as the
// windows count it, falls on a business day of the database's calendar: the demo's usual terms
// would end on a weekend or a holiday on some days of the year, and no operator could then take
// such an offer or transfer it. The demo's day runs it once its data is made.
void endDemoTermsOnBusinessDays(db::Connection &owner, const QDate &day);

struct DemoUser {
    QString code;
    QString password;
    QString role;         // what the README says of the user
    bool expired = false; // the password fell due the day before the demonstration was made
};
QList<DemoUser> demoUsers();

// The settings-file template with the defaults of an installation.
QString settingsTemplate();
// The template of the exchange simulator's book file.
QString bookFileTemplate();

} // namespace exchange
