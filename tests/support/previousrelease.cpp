/*
 * Builds a database as an earlier release left it, from that release's own SQL scripts. The schema
 * comes first, then on PostgreSQL the roles and their grants, then the stored database password,
 * and last the demo data. Scripts pass through one runner that splits them into statements, and
 * its first failure ends the installation with an exception. Passwords of the demo users are not
 * left as the scripts set them: they are hashed here, with dates relative to the day of the run.
 */
#include "tests/support/previousrelease.h"

#include "core/passwordhash.h"
#include "exchange/schemainstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace testing {

namespace {

QString releaseFolder(const QString &part)
{
    return QDir(QStringLiteral(DUD2_RELEASE_2_0_0)).filePath(part);
}

// Paths come back sorted by file name, which sets the order of execution. A folder that does not
// exist gives an empty list, not an error.
QStringList scriptsOf(const QString &part)
{
    QDir folder(releaseFolder(part));
    QStringList paths;
    for (const QString &name : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        paths << folder.filePath(name);
    return paths;
}

QString textOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw db::DbError(db::ErrorNumber::CommandFailed, QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

// prepare sees the whole text of a script before it is split, so placeholders are filled in before
// a statement runs. By default the text passes unchanged.
void run(
    db::Connection &connection, const QStringList &paths,
    const std::function<QString(QString)> &prepare = [](QString script) { return script; })
{
    for (const QString &path : paths) {
        for (const QString &statement : exchange::splitStatements(prepare(textOf(path)))) {
            try {
                connection.execute(statement);
            } catch (const db::DbError &error) {
                // The error keeps its number and gains the path, since a statement alone would not
                // tell which script failed.
                throw db::DbError(error.number(), path + QStringLiteral(": ") + error.description());
            }
        }
    }
}

QString quoted(const QString &role)
{
    return QLatin1Char('"') + role + QLatin1Char('"');
}

// That release's schema: its portable scripts and its backend's in one sequence by file name.
void installSchema(db::Connection &admin)
{
    QStringList paths = scriptsOf(QStringLiteral("schema/common"));
    paths << scriptsOf(admin.backend() == config::Backend::Postgres ? QStringLiteral("schema/postgres")
                                                                    : QStringLiteral("schema/sqlite"));
    // Compares names without their folders, so a backend script 020 runs between common scripts
    // 010 and 030. Being stable, the sort leaves a common script ahead of a backend script of the
    // same name.
    std::stable_sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).fileName() < QFileInfo(b).fileName();
    });
    run(admin, paths);
}

void installRoles(db::Connection &admin, const QString &databaseName, const PreviousReleaseRoles &roles)
{
    for (const auto &[role, password] :
         {std::pair{roles.bootstrapUser, roles.bootstrapPassword},
          std::pair{roles.databaseAccount, roles.databasePassword}, std::pair{roles.bookAccount, roles.bookPassword}}) {
        // PostgreSQL roles belong to the whole server, so one may remain from another database;
        // the duplicate is ignored and the password is set below in either case.
        admin.execute(QStringLiteral("DO $body$ BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN duplicate_object THEN "
                                     "NULL; END $body$")
                          .arg(quoted(role)));
        admin.execute(exchange::rolePasswordStatement(role, password));
    }
    // The grants name roles, so they run after the roles exist.
    run(admin, scriptsOf(QStringLiteral("schema/postgres/grants")), [&](QString script) {
        return script.replace(QLatin1String("{database}"), quoted(databaseName))
            .replace(QLatin1String("{bootstrap}"), quoted(roles.bootstrapUser))
            .replace(QLatin1String("{account}"), quoted(roles.databaseAccount))
            .replace(QLatin1String("{book}"), quoted(roles.bookAccount));
    });
}

// The derived record with a fresh salt: what that release stored.
QString storedThen(const QString &password)
{
    QByteArray salt(16, '\0');
    // The 16 random bytes are passed on as base64 text after the iteration count, joined by a
    // dollar sign.
    QRandomGenerator::global()->generate(salt.begin(), salt.end());
    return vaduru::PasswordHash::derived(password, QStringLiteral("%1$%2")
                                                       .arg(vaduru::PasswordHash::kDefaultIterations)
                                                       .arg(QString::fromLatin1(salt.toBase64())));
}

void installDemoData(db::Connection &admin)
{
    run(admin, scriptsOf(QStringLiteral("demo")));
    run(admin, scriptsOf(QStringLiteral("demo/day")));
    const QDate today = exchange::serverDay(admin);
    for (const exchange::DemoUser &user : exchange::demoUsers()) {
        // The validity is read from the row the demo scripts inserted, so they must run first.
        // With 90 days, a normal user's password expires 90 days from today; an expired user's
        // date is yesterday.
        const int validDays =
            admin.scalar(QStringLiteral("SELECT seg_vigclv FROM seg_usuario WHERE seg_codusu = ?"), {user.code})
                .toInt();
        admin.execute(
            QStringLiteral("UPDATE seg_usuario SET seg_clvhash = ?, seg_feccam = ? WHERE seg_codusu = ?"),
            {storedThen(user.password), user.expired ? today.addDays(-1) : today.addDays(validDays), user.code});
    }
    // A password OPER01 replaced, kept in the history as that release's terminal kept it.
    admin.execute(QStringLiteral("INSERT INTO seg_histoclave (seg_codusu, seg_feccam, seg_clvhash) VALUES (?, ?, ?)"),
                  {QStringLiteral("OPER01"), QDateTime(today.addDays(-30), QTime(9, 0)),
                   storedThen(QStringLiteral("Demo2025a"))});
}

} // namespace

void installPreviousRelease(db::Connection &admin, const QString &databaseName, const PreviousReleaseRoles &roles,
                            int scramblerKey)
{
    installSchema(admin);
    if (admin.backend() == config::Backend::Postgres)
        installRoles(admin, databaseName, roles);
    exchange::storeDatabasePassword(admin, roles.databasePassword, scramblerKey, QDate::currentDate());
    installDemoData(admin);
}

} // namespace testing
