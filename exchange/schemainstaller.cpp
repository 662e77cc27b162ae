#include "exchange/schemainstaller.h"

#include "exchange/schemascripts.h"
#include "exchange/schemaupgrade.h"

#include "core/passwordhash.h"
#include "platform/db/scrambler.h"

#include <algorithm>
#include <optional>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

namespace exchange {

namespace detail {

QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw db::DbError(db::ErrorNumber::CommandFailed, QStringLiteral("Missing schema resource %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

// The scripts of one folder, in the order of their numbered names.
QStringList scriptsIn(const QString &folder)
{
    QDir dir(QStringLiteral(":/") + folder);
    QStringList paths;
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

void runScript(db::Connection &connection, const QString &script)
{
    for (const QString &statement : splitStatements(script))
        connection.execute(statement);
}

void runScripts(db::Connection &connection, const QStringList &paths)
{
    for (const QString &path : paths) {
        try {
            runScript(connection, readResource(path));
        } catch (const db::DbError &error) {
            throw db::DbError(error.number(), QStringLiteral("%1: %2").arg(path, error.description()));
        }
    }
}

void runScriptsIn(db::Connection &connection, const QString &folder)
{
    runScripts(connection, scriptsIn(folder));
}

QString quotedIdentifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch())
        throw db::DbError(db::ErrorNumber::CommandFailed,
                          QStringLiteral("Not a valid account or database name: %1").arg(name));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString quotedLiteral(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The mark a role of the server carries; nothing when there is no such role.
std::optional<QString> markOf(db::Connection &server, const QString &role)
{
    const db::Recordset row = server.openRecordset(
        QStringLiteral("SELECT COALESCE(shobj_description(oid, 'pg_authid'), '') AS mark FROM pg_roles "
                       "WHERE rolname = ?"),
        {role});
    if (row.eof())
        return std::nullopt;
    return row.text(QStringLiteral("mark"));
}

} // namespace detail

using namespace detail;

namespace {

// The longest name the server keeps whole.
constexpr qsizetype kLongestName = 63;

// CREATE ROLE takes no bound parameters: the names are checked by quotedIdentifier.
void createMarkedRole(db::Connection &server, const QString &role, const QString &databaseName, bool login)
{
    const QString name = quotedIdentifier(role);
    server.execute(QStringLiteral("DO $body$ BEGIN CREATE ROLE %1 %2; EXCEPTION WHEN duplicate_object THEN NULL; "
                                  "END $body$")
                       .arg(name, login ? QStringLiteral("LOGIN") : QStringLiteral("NOLOGIN")));
    server.execute(QStringLiteral("COMMENT ON ROLE %1 IS %2").arg(name, quotedLiteral(roleMark(databaseName))));
}

// The roles of the installation, the owner first: it is made before the others.
QStringList rolesOf(const Accounts &accounts)
{
    QStringList roles;
    for (const QString &role :
         {accounts.ownerRole, accounts.bootstrapUser, accounts.databaseAccount, accounts.bookAccount})
        if (!role.isEmpty() && !roles.contains(role))
            roles << role;
    return roles;
}

const QString kMarkPrefix = QStringLiteral("DUD2 installation ");

QByteArray randomSalt()
{
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return salt;
}

// A SQLite trigger's statements end with semicolons of their own: the trigger ends only at the
// semicolon after its END, the rule SQLite itself reads a script by.
bool insideTriggerBody(const QString &statement)
{
    static const QRegularExpression trigger(
        QStringLiteral("^\\s*CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\b.*\\bBEGIN\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression end(QStringLiteral("\\bEND\\s*$"), QRegularExpression::CaseInsensitiveOption);
    return trigger.match(statement).hasMatch() && !end.match(statement).hasMatch();
}

} // namespace

QString scramSha256Verifier(const QString &password, const QByteArray &salt, int iterations)
{
    // The server prepares a password with SASLprep before hashing it; for printable ASCII that
    // changes nothing, so only such passwords can be hashed here exactly as the server would.
    const bool printableAscii = std::all_of(password.begin(), password.end(),
                                            [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    if (password.isEmpty() || !printableAscii)
        throw db::DbError(db::ErrorNumber::CommandFailed,
                          QStringLiteral("An account password must be printable ASCII text"));
    const QByteArray salted =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toLatin1(), salt, iterations, 32);
    const QByteArray clientKey =
        QMessageAuthenticationCode::hash(QByteArrayLiteral("Client Key"), salted, QCryptographicHash::Sha256);
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey =
        QMessageAuthenticationCode::hash(QByteArrayLiteral("Server Key"), salted, QCryptographicHash::Sha256);
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(QString::number(iterations), QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(storedKey.toBase64()), QString::fromLatin1(serverKey.toBase64()));
}

QString rolePasswordStatement(const QString &role, const QString &password)
{
    // The server stores a verifier as it comes: the password itself never reaches the server, so
    // it cannot appear in the server's log (statements, or failed ones, are logged there).
    return QStringLiteral("ALTER ROLE %1 LOGIN PASSWORD %2")
        .arg(quotedIdentifier(role), quotedLiteral(scramSha256Verifier(password, randomSalt())));
}

QStringList splitStatements(const QString &script)
{
    QStringList statements;
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;
    auto flush = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            statements << statement;
        current.clear();
    };
    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = script.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            current += script.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('$')) {
            static const QRegularExpression tag(QStringLiteral("\\G\\$[A-Za-z_]*\\$"));
            const QRegularExpressionMatch match = tag.match(script, i);
            if (match.hasMatch()) {
                const QString delimiter = match.captured();
                const qsizetype end = script.indexOf(delimiter, i + delimiter.size());
                const qsizetype stop = end < 0 ? n : end + delimiter.size();
                current += script.mid(i, stop - i);
                i = stop;
                continue;
            }
        }
        if (c == QLatin1Char(';') && !insideTriggerBody(current)) {
            flush();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    flush();
    return statements;
}

namespace detail {

QStringList schemaScripts(config::Backend backend)
{
    // One sequence by file name, the portable script first at an equal name: a view of a later
    // portable script may then call a PostgreSQL function of an earlier number.
    QStringList paths = scriptsIn(QString::fromLatin1(kPortableSchema));
    paths << scriptsIn(backend == config::Backend::Postgres ? QStringLiteral("schema/postgres")
                                                            : QStringLiteral("schema/sqlite"));
    std::stable_sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).fileName() < QFileInfo(b).fileName();
    });
    return paths;
}

} // namespace detail

void installSchema(db::Connection &owner)
{
    runScripts(owner, schemaScripts(owner.backend()));
    recordSchemaVersion(owner);
}

QString installationRole(const QString &databaseName, const QString &purpose)
{
    const QString role = databaseName + QLatin1Char('_') + purpose;
    return role.size() <= kLongestName ? role : QString();
}

Accounts installationAccounts(const QString &databaseName)
{
    Accounts accounts;
    accounts.ownerRole = installationRole(databaseName, QStringLiteral("owner"));
    accounts.bootstrapUser = installationRole(databaseName, QStringLiteral("login"));
    accounts.databaseAccount = installationRole(databaseName, QStringLiteral("englclqiov"));
    return accounts;
}

QString roleMark(const QString &databaseName)
{
    return kMarkPrefix + databaseName;
}

namespace detail {

QString whoseRole(const QString &role, const QString &mark)
{
    return mark.startsWith(kMarkPrefix) ? QStringLiteral("the role %1 belongs to another installation (database %2)")
                                              .arg(role, mark.mid(kMarkPrefix.size()))
                                        : QStringLiteral("the role %1 exists and belongs to no installation").arg(role);
}

} // namespace detail

QStringList rolesOfOthers(db::Connection &server, const Accounts &accounts, const QString &databaseName)
{
    QStringList others;
    for (const QString &role : rolesOf(accounts)) {
        const std::optional<QString> mark = markOf(server, role);
        if (!mark || *mark == roleMark(databaseName))
            continue;
        others << whoseRole(role, *mark);
    }
    return others;
}

void refuseRolesOfOthers(db::Connection &server, const Accounts &accounts, const QString &databaseName)
{
    const QStringList others = rolesOfOthers(server, accounts, databaseName);
    if (!others.isEmpty())
        throw db::DbError(db::ErrorNumber::CommandFailed,
                          others.join(QStringLiteral("; ")) +
                              QStringLiteral(". Nothing was changed: name roles of this installation's own in its "
                                             "settings (Bootstrap/User, Database/Account) or in its book file"));
}

void ensureAccounts(db::Connection &server, const Accounts &accounts, const QString &databaseName)
{
    if (server.backend() != config::Backend::Postgres)
        return;
    for (const QString &role : rolesOf(accounts))
        quotedIdentifier(role); // every name is checked before anything changes
    refuseRolesOfOthers(server, accounts, databaseName);
    if (!accounts.ownerRole.isEmpty()) {
        createMarkedRole(server, accounts.ownerRole, databaseName, false);
        // A role that may create roles but is no superuser acts as the owner only as its member.
        if (!server.scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")).toBool())
            server.execute(QStringLiteral("GRANT %1 TO CURRENT_USER").arg(quotedIdentifier(accounts.ownerRole)));
    }
    const QList<std::pair<QString, QString>> logins = {{accounts.bootstrapUser, accounts.bootstrapPassword},
                                                       {accounts.databaseAccount, accounts.databasePassword},
                                                       {accounts.bookAccount, accounts.bookPassword}};
    for (const auto &[role, password] : logins) {
        if (role.isEmpty())
            continue;
        createMarkedRole(server, role, databaseName, true);
        server.execute(rolePasswordStatement(role, password));
    }
    if (!accounts.databaseAccount.isEmpty()) // the book's account alone has no limit of its own
        limitConnections(server, accounts);
}

int bootstrapConnectionLimit(int databaseAccountLimit)
{
    return std::max(1, (databaseAccountLimit + kConnectionsPerTerminal - 1) / kConnectionsPerTerminal);
}

namespace {

// The role's limit as the server holds it; nothing for a role without one (-1) or no role.
std::optional<int> connectionLimitOf(db::Connection &server, const QString &role)
{
    const QVariant limit = server.scalar(QStringLiteral("SELECT rolconnlimit FROM pg_roles WHERE rolname = ?"), {role});
    if (limit.isNull() || limit.toInt() < 0)
        return std::nullopt;
    return limit.toInt();
}

// A superuser's connections pass every limit and take the reserved slots: an account of the
// terminal is never one (only a superuser may have made it one, and only a superuser undoes it).
void setConnectionLimit(db::Connection &server, const QString &role, int limit)
{
    const QString name = quotedIdentifier(role);
    if (server.scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = ?"), {role}).toBool())
        server.execute(QStringLiteral("ALTER ROLE %1 NOSUPERUSER").arg(name));
    server.execute(QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT %2").arg(name).arg(limit));
}

} // namespace

std::pair<int, int> limitConnections(db::Connection &server, const Accounts &accounts)
{
    if (server.backend() != config::Backend::Postgres)
        return {-1, -1};
    const std::optional<int> given = accounts.connectionLimit;
    if (given && *given < 1)
        throw db::DbError(db::ErrorNumber::CommandFailed,
                          QStringLiteral("the connection limit must be at least 1, not %1").arg(*given));
    const int account =
        given ? *given : connectionLimitOf(server, accounts.databaseAccount).value_or(kDefaultConnectionLimit);
    setConnectionLimit(server, accounts.databaseAccount, account);
    if (accounts.bootstrapUser.isEmpty() || accounts.bootstrapUser == accounts.databaseAccount)
        return {account, account};
    const int bootstrap =
        given ? bootstrapConnectionLimit(account)
              : connectionLimitOf(server, accounts.bootstrapUser).value_or(bootstrapConnectionLimit(account));
    setConnectionLimit(server, accounts.bootstrapUser, bootstrap);
    return {account, bootstrap};
}

QString logConnectionAddresses(db::Connection &server)
{
    if (server.backend() != config::Backend::Postgres)
        return QString();
    if (server.scalar(QStringLiteral("SELECT current_setting('log_connections')")).toString() == QLatin1String("on"))
        return QStringLiteral("the server logs each connection's address already (log_connections = on)");
    if (!server.scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = session_user")).toBool()) {
        qWarning("Aviso: el usuario que instala no es superusuario de PostgreSQL; no se pudo fijar "
                 "log_connections = on. Para que el registro del servidor muestre la dirección de cada "
                 "conexión, un superusuario debe fijarlo en postgresql.conf (o con ALTER SYSTEM) y recargar "
                 "la configuración.");
        return QString();
    }
    // The server takes this setting for all of itself only (a role's own is refused): it logs
    // every connection's address and, once authorized, its account, from the next one on.
    server.execute(QStringLiteral("ALTER SYSTEM SET log_connections = on"));
    server.scalar(QStringLiteral("SELECT pg_reload_conf()"));
    return QStringLiteral("set log_connections = on for the server (ALTER SYSTEM): its log now names each "
                          "connection's address");
}

void dropAccounts(db::Connection &server, const Accounts &accounts, const QString &databaseName)
{
    if (server.backend() != config::Backend::Postgres)
        return;
    QStringList roles = rolesOf(accounts);
    std::reverse(roles.begin(), roles.end()); // the owner last
    for (const QString &role : roles) {
        if (markOf(server, role) == roleMark(databaseName))
            server.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(quotedIdentifier(role)));
    }
}

void actAsOwner(db::Connection &connection, const Accounts &accounts)
{
    if (connection.backend() == config::Backend::Postgres && !accounts.ownerRole.isEmpty())
        connection.execute(QStringLiteral("SET ROLE %1").arg(quotedIdentifier(accounts.ownerRole)));
}

namespace {

// A server that logs statements logs their bound values too, unless the role says otherwise; the
// terminal's roles bind derived passwords and session secrets, so they log none. Only a
// superuser may set that: another owner is told, and the installation goes on.
void keepBoundValuesOutOfTheLog(db::Connection &owner, const Accounts &accounts)
{
    // The schema may be installed acting as the installation's owner role: the settings are made
    // with the rights of the role that logged in, and the owner's are taken up again after.
    const bool superuser =
        owner.scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = session_user")).toBool();
    const QString actingAs = owner.scalar(QStringLiteral("SELECT CAST(current_user AS text)")).toString();
    const QString loggedInAs = owner.scalar(QStringLiteral("SELECT CAST(session_user AS text)")).toString();
    if (superuser && actingAs != loggedInAs)
        owner.execute(QStringLiteral("RESET ROLE"));
    const auto actAgain = qScopeGuard([&] {
        if (!superuser || actingAs == loggedInAs)
            return;
        try {
            owner.execute(QStringLiteral("SET ROLE %1").arg(quotedIdentifier(actingAs)));
        } catch (const db::DbError &error) {
            qWarning("could not act as %s again: %s", qPrintable(actingAs), qPrintable(error.description()));
        }
    });
    if (!superuser) {
        qWarning("Aviso: el usuario que instala no es superusuario de PostgreSQL; no se pudo fijar "
                 "log_parameter_max_length = 0 ni log_parameter_max_length_on_error = 0 para las cuentas del "
                 "terminal. Si el servidor registra las sentencias (log_statement), un superusuario debe ejecutar "
                 "ALTER ROLE ... SET para ambas cuentas.");
        return;
    }
    // Roles belong to the whole server, and installations may be made side by side: one at a time,
    // and only what is not set yet.
    owner.scalar(QStringLiteral("SELECT pg_advisory_lock(hashtext('dud2 role settings'))"));
    const auto unlock = qScopeGuard([&owner] {
        try {
            owner.scalar(QStringLiteral("SELECT pg_advisory_unlock(hashtext('dud2 role settings'))"));
        } catch (const db::DbError &) {
            // The lock goes with the connection anyway.
        }
    });
    for (const QString &role : {accounts.bootstrapUser, accounts.databaseAccount}) {
        for (const QString &setting :
             {QStringLiteral("log_parameter_max_length"), QStringLiteral("log_parameter_max_length_on_error")}) {
            const bool set = owner
                                 .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_db_role_setting s JOIN pg_roles r ON "
                                                        "r.oid = s.setrole WHERE r.rolname = ? AND s.setdatabase = 0 "
                                                        "AND ? = ANY (s.setconfig)"),
                                         {role, setting + QStringLiteral("=0")})
                                 .toInt() > 0;
            if (!set)
                owner.execute(QStringLiteral("ALTER ROLE %1 SET %2 = 0").arg(quotedIdentifier(role), setting));
        }
    }
}

} // namespace

namespace {

// The grant scripts, each with the installation's names; those of the book only when it has one,
// and only those when bookOnly.
void runGrantScripts(db::Connection &owner, const QString &databaseName, const Accounts &accounts, bool bookOnly)
{
    for (const QString &path : scriptsIn(QStringLiteral("schema/postgres/grants"))) {
        QString script = readResource(path);
        const bool forTheBook = script.contains(QLatin1String("{book}"));
        if ((forTheBook && accounts.bookAccount.isEmpty()) || (bookOnly && !forTheBook))
            continue;
        // Each name is checked where its script names it: the book's scripts name no terminal role.
        const auto fill = [&script](const char *placeholder, const QString &role) {
            if (script.contains(QLatin1String(placeholder)))
                script.replace(QLatin1String(placeholder), quotedIdentifier(role));
        };
        fill("{book}", accounts.bookAccount);
        fill("{database}", databaseName);
        if (!accounts.ownerRole.isEmpty())
            fill("{owner}", accounts.ownerRole);
        fill("{bootstrap}", accounts.bootstrapUser);
        fill("{account}", accounts.databaseAccount);
        runScript(owner, script);
    }
}

} // namespace

void grantAccounts(db::Connection &owner, const QString &databaseName, const Accounts &accounts)
{
    if (owner.backend() != config::Backend::Postgres)
        return;
    keepBoundValuesOutOfTheLog(owner, accounts);
    runGrantScripts(owner, databaseName, accounts, false);
}

void grantBookAccount(db::Connection &owner, const QString &databaseName, const Accounts &accounts)
{
    if (owner.backend() == config::Backend::Postgres && !accounts.bookAccount.isEmpty())
        runGrantScripts(owner, databaseName, accounts, true);
}

void writeDatabasePassword(db::Connection &owner, const QString &password, int scramblerKey, const QDate &date)
{
    const QString padded =
        password.left(db::scrambler::kPositions).leftJustified(db::scrambler::kPositions, QLatin1Char(' '));
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (int position = 1; position <= db::scrambler::kPositions; ++position) {
        columns << QStringLiteral("seg_clv%1").arg(position, 3, 10, QLatin1Char('0'));
        marks << QStringLiteral("?");
        values << db::scrambler::scrambled(padded.at(position - 1), position, date, scramblerKey);
    }
    columns << QStringLiteral("seg_fecdbu");
    marks << QStringLiteral("?");
    values << date;
    owner.execute(QStringLiteral("DELETE FROM seg_clavedbu"));
    owner.execute(QStringLiteral("INSERT INTO seg_clavedbu (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')),
                  values);
}

void storeDatabasePassword(db::Connection &owner, const QString &password, int scramblerKey, const QDate &date)
{
    db::Transaction work(owner);
    writeDatabasePassword(owner, password, scramblerKey, date);
    work.commit();
}

namespace {

// The longest a demo offer's term is drawn out to reach a business day: past a holiday that meets
// a weekend.
constexpr int kTermSteps = 10;

// The day that many business days after the date, by the exchange's own settlement function.
QDate businessDaysAfter(db::Connection &owner, const QDate &day, int businessDays)
{
    return db::Recordset::toDateTime(
               owner.scalar(QStringLiteral("SELECT fqx_fecha_liquidacion(?, ?) FROM dual"), {day, businessDays}))
        .date();
}

bool isBusinessDay(db::Connection &owner, const QDate &day)
{
    return businessDaysAfter(owner, day.addDays(-1), 1) == day;
}

void endTermsOnBusinessDays(db::Connection &owner, const QDate &day, const QString &table, const QString &term)
{
    db::Recordset offers = owner.openRecordset(
        QStringLiteral("SELECT tqx_numord, tqx_plaliq, %1 FROM %2 WHERE tqx_fecord = ? AND %1 > 0").arg(term, table),
        {day});
    for (; !offers.eof(); offers.moveNext()) {
        const QDate settlement = businessDaysAfter(owner, day, int(offers.integer(QStringLiteral("tqx_plaliq"))));
        const int usual = int(offers.integer(term));
        int days = usual;
        while (days < usual + kTermSteps && !isBusinessDay(owner, settlement.addDays(days)))
            ++days;
        if (days != usual)
            owner.execute(
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE tqx_numord = ? AND tqx_fecord = ?").arg(table, term),
                {days, offers.integer(QStringLiteral("tqx_numord")), day});
    }
}

// The data of the server's day: the day's scripts, then the terms fitted to the calendar.
void makeTheDay(db::Connection &owner)
{
    runScriptsIn(owner, QStringLiteral("demo/day"));
    endDemoTermsOnBusinessDays(owner, serverDay(owner));
}

} // namespace

QDate serverDay(db::Connection &owner)
{
    return db::Recordset::toDateTime(owner.scalar(QStringLiteral("SELECT fqx_hoy() FROM dual"))).date();
}

void installBaseData(db::Connection &owner)
{
    runScriptsIn(owner, QStringLiteral("base"));
    activateProgramsVersion(owner);
}

void setUserPassword(db::Connection &owner, const QString &user, const QString &password, const QDate &fallsDue)
{
    const db::Recordset current =
        owner.openRecordset(QStringLiteral("SELECT seg_clvhash FROM seg_usuario WHERE seg_codusu = ?"), {user});
    if (current.eof())
        throw db::DbError(db::ErrorNumber::CommandFailed, QStringLiteral("no user %1").arg(user));
    const int rounds = owner
                           .scalar(QStringLiteral("SELECT COALESCE(MAX(seg_rondas), ?) FROM seg_politica_clave"),
                                   {vaduru::PasswordHash::kDefaultIterations})
                           .toInt();
    const QStringList parameters =
        vaduru::PasswordHash::parametersOf(current.text(QStringLiteral("seg_clvhash"))).split(u'$');
    const QString stored =
        parameters.size() == 2
            ? vaduru::PasswordHash::storedFrom(vaduru::PasswordHash::derived(
                  password,
                  QStringLiteral("%1$%2").arg(std::max(rounds, parameters.at(0).toInt())).arg(parameters.at(1))))
            : vaduru::PasswordHash::make(password, rounds);
    if (stored.isEmpty())
        throw db::DbError(db::ErrorNumber::CommandFailed, QStringLiteral("cannot hash the password of %1").arg(user));
    owner.execute(QStringLiteral("UPDATE seg_usuario SET seg_clvhash = ?, seg_feccam = ? WHERE seg_codusu = ?"),
                  {stored, fallsDue, user});
}

void endDemoTermsOnBusinessDays(db::Connection &owner, const QDate &day)
{
    endTermsOnBusinessDays(owner, day, QStringLiteral("tqx_ordenes"), QStringLiteral("tqx_plarep"));
    endTermsOnBusinessDays(owner, day, QStringLiteral("tqx_ordenes_p"), QStringLiteral("tqx_plaord"));
}

QList<DemoUser> demoUsers()
{
    return {
        {QStringLiteral("OPER01"), QStringLiteral("Demo2026a"),
         QStringLiteral("operator of house 01 (module O, may deal)")},
        {QStringLiteral("ADMIN01"), QStringLiteral("Demo2026b"),
         QStringLiteral("administrator of house 01 (module M)")},
        {QStringLiteral("OPER02"), QStringLiteral("Demo2026c"),
         QStringLiteral("operator of house 02 (module O, may deal)")},
        {QStringLiteral("ADMIN02"), QStringLiteral("Demo2026d"),
         QStringLiteral("administrator of house 02 (module M)")},
        {QStringLiteral("BOLSA01"), QStringLiteral("Demo2026e"), QStringLiteral("exchange staff (house 00)")},
        {QStringLiteral("CONS01"), QStringLiteral("Demo2026f"),
         QStringLiteral("consultation user of house 01 (read only)")},
        {QStringLiteral("OPER03"), QStringLiteral("Demo2026g"),
         QStringLiteral("inactive operator of house 03 (refused at sign-on)")},
        {QStringLiteral("OPER04"), QStringLiteral("Demo2026h"),
         QStringLiteral("operator of house 01 who must change the password at sign-on")},
        {QStringLiteral("OPER05"), QStringLiteral("Demo2026i"),
         QStringLiteral("operator of house 01 whose password has expired (changed at sign-on)"), true},
        {QStringLiteral("OPER06"), QStringLiteral("Demo2026j"),
         QStringLiteral("second operator of house 01 (module O, may deal; holds a previous offer's lock)")},
    };
}

void installDemoData(db::Connection &owner)
{
    installBaseData(owner);
    runScriptsIn(owner, QStringLiteral("demo"));
    makeTheDay(owner);
    // Each password falls due its validity in days after the demonstration is created; an
    // expired one fell due the day before. The day is the server's, as the day's data has it.
    const QDate today = serverDay(owner);
    for (const DemoUser &user : demoUsers()) {
        const int validDays =
            owner.scalar(QStringLiteral("SELECT seg_vigclv FROM seg_usuario WHERE seg_codusu = ?"), {user.code})
                .toInt();
        setUserPassword(owner, user.code, user.password, user.expired ? today.addDays(-1) : today.addDays(validDays));
    }
}

bool bringDemoToToday(db::Connection &owner)
{
    runScriptsIn(owner, QStringLiteral("demo/upkeep"));
    const QVariant made = owner.scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_demo_dia WHERE tqx_fecha = fqx_hoy()"));
    if (made.toInt() > 0)
        return false;
    db::Transaction work(owner);
    makeTheDay(owner);
    work.commit();
    return true;
}

QString settingsTemplate()
{
    return readResource(QStringLiteral(":/settings/dud2.ini.in"));
}

QString bookFileTemplate()
{
    return readResource(QStringLiteral(":/settings/exchange-book.ini.in"));
}

} // namespace exchange
