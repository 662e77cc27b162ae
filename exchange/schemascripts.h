#pragma once

// What the schema installer and its upgrade share: reading and running the scripts
// compiled into the program, and the quoting of the names the server's commands take as text.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace exchange::detail {

// The folder of the portable scripts, in the scripts' resources.
constexpr const char *kPortableSchema = "schema/common";

QString readResource(const QString &path);
// The scripts of one folder, in the order of their numbered names (none: an empty list).
QStringList scriptsIn(const QString &folder);
void runScript(db::Connection &connection, const QString &script);
// Runs the scripts in order; a failure names the script.
void runScripts(db::Connection &connection, const QStringList &paths);
void runScriptsIn(db::Connection &connection, const QString &folder);
// Every script of the schema for that backend, in the order the installation runs them.
QStringList schemaScripts(config::Backend backend);

// A role's or a database's name, checked (letters, digits, underscores) and quoted; throws
// DbError for any other.
QString quotedIdentifier(const QString &name);
QString quotedLiteral(QString text);
// The mark a role of the server carries; nothing when there is no such role.
std::optional<QString> markOf(db::Connection &server, const QString &role);
// Whose a role that carries that mark (or none, empty) is, for the administrator.
QString whoseRole(const QString &role, const QString &mark);

} // namespace exchange::detail
