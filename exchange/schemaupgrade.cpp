#include "exchange/schemaupgrade.h"

#include "core/passwordhash.h"
#include "exchange/schemascripts.h"

#include <QRegularExpression>
#include <QSet>
#include <QVersionNumber>

namespace exchange {

using namespace detail;

namespace {

const QString kProgramsVersion = QStringLiteral(DUD2_VERSION);

// The first schema is known by these tables of its own, and by none of those that came after it.
const QStringList kFirstSchemaTables = {
    QStringLiteral("seg_clavedbu"),  QStringLiteral("seg_usuario"),     QStringLiteral("seg_histoclave"),
    QStringLiteral("tqx_version"),   QStringLiteral("tqx_log_cliente"), QStringLiteral("tqx_ordenes"),
    QStringLiteral("tqx_ordenes_p"), QStringLiteral("sim_terminales"),
};
const QStringList kLaterTables = {QStringLiteral("seg_sesion"), QStringLiteral("seg_politica_clave"),
                                  QStringLiteral("tqx_esquema")};

[[noreturn]] void refuse(const QString &why)
{
    throw db::DbError(db::ErrorNumber::CommandFailed, why + QStringLiteral("; nothing was changed"));
}

bool isServer(db::Connection &connection)
{
    return connection.backend() == config::Backend::Postgres;
}

// A table or view of the installation's schema.
bool relationExists(db::Connection &connection, const QString &name)
{
    const QString sql =
        isServer(connection)
            ? QStringLiteral("SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE n.nspname = current_schema() AND c.relname = ?")
            : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?");
    return connection.scalar(sql, {name}).toInt() > 0;
}

QString newestOf(const QStringList &versions)
{
    QString newest;
    for (const QString &version : versions)
        if (newest.isEmpty() || QVersionNumber::fromString(version) > QVersionNumber::fromString(newest))
            newest = version;
    return newest;
}

QString activeProgramsVersion(db::Connection &connection)
{
    if (!relationExists(connection, QStringLiteral("tqx_version")))
        return QString();
    QStringList active;
    for (db::Recordset rows = connection.openRecordset(
             QStringLiteral("SELECT tqx_versio FROM tqx_version WHERE tqx_aplica = 'OPE' AND tqx_estado = 'A'"));
         !rows.eof(); rows.moveNext())
        active << rows.text(QStringLiteral("tqx_versio"));
    return newestOf(active);
}

// --- The statements of the portable scripts an earlier schema lacks ---------------------------

// What a portable statement makes or fills, and of which table or view.
struct StatementTarget {
    enum class Kind { MakesTable, MakesView, ShapesTable, Other };
    Kind kind = Kind::Other;
    QString name;
};

StatementTarget targetOf(const QString &statement)
{
    const auto form = [](const char *pattern) {
        return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption);
    };
    static const QList<std::pair<StatementTarget::Kind, QRegularExpression>> forms = {
        {StatementTarget::Kind::MakesTable, form("^CREATE\\s+TABLE\\s+(\\w+)")},
        {StatementTarget::Kind::MakesView, form("^CREATE\\s+VIEW\\s+(\\w+)")},
        // The indexes, the added columns and the first rows of a table go with the table.
        {StatementTarget::Kind::ShapesTable, form("^CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+\\w+\\s+ON\\s+(\\w+)")},
        {StatementTarget::Kind::ShapesTable, form("^ALTER\\s+TABLE\\s+(\\w+)")},
        {StatementTarget::Kind::ShapesTable, form("^INSERT\\s+INTO\\s+(\\w+)")},
    };
    for (const auto &[kind, pattern] : forms) {
        const QRegularExpressionMatch match = pattern.match(statement);
        if (match.hasMatch())
            return {kind, match.captured(1).toLower()};
    }
    return {};
}

// Runs the statements of a portable script that make what the database lacks: a missing table
// with its indexes, columns and first rows, a missing view. What is there stays as it is; what
// changed in a table that is there is a step of its version (schema/upgrade).
void addMissing(db::Connection &owner, const QString &path, QSet<QString> *made)
{
    for (const QString &statement : splitStatements(readResource(path))) {
        const StatementTarget target = targetOf(statement);
        bool run = false;
        switch (target.kind) {
        case StatementTarget::Kind::MakesTable:
        case StatementTarget::Kind::MakesView:
            run = !relationExists(owner, target.name);
            if (run)
                made->insert(target.name);
            break;
        case StatementTarget::Kind::ShapesTable: run = made->contains(target.name); break;
        case StatementTarget::Kind::Other: break;
        }
        if (!run)
            continue;
        try {
            owner.execute(statement);
        } catch (const db::DbError &error) {
            throw db::DbError(error.number(), QStringLiteral("%1: %2").arg(path, error.description()));
        }
    }
}

// The steps of each version after `from` (schema/upgrade/<version>, then its backend's), then the
// schema as the installation runs it: the portable scripts for what is missing, the backend's
// whole (they replace their functions, views, triggers and policies).
void upgradeTables(db::Connection &owner, int from)
{
    const QString backend = isServer(owner) ? QStringLiteral("postgres") : QStringLiteral("sqlite");
    for (int version = from + 1; version <= kSchemaVersion; ++version) {
        const QString steps = QStringLiteral("schema/upgrade/%1").arg(version);
        runScriptsIn(owner, steps);
        runScriptsIn(owner, steps + QLatin1Char('/') + backend);
    }
    QSet<QString> made;
    const QString portable = QStringLiteral(":/") + QString::fromLatin1(kPortableSchema) + QLatin1Char('/');
    for (const QString &path : schemaScripts(owner.backend())) {
        if (path.startsWith(portable))
            addMissing(owner, path, &made);
        else
            runScripts(owner, {path});
    }
}

// The base catalogues (groups, market parameters, kinds) for the tables of them an installation
// holds no row of: an earlier installation made without the demo had none, and one made with it
// keeps its own.
void fillEmptyCatalogues(db::Connection &owner)
{
    for (const QString &path : scriptsIn(QStringLiteral("base"))) {
        for (const QString &statement : splitStatements(readResource(path))) {
            const StatementTarget target = targetOf(statement);
            if (target.kind == StatementTarget::Kind::ShapesTable &&
                owner.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quotedIdentifier(target.name))).toInt() == 0)
                owner.execute(statement);
        }
    }
}

// The users' hashes stored as derived records, as an earlier release kept them, take the digest
// form in place. The server's schema does so as it is installed (fqx_convertir_claves); the
// embedded database's check would only at its next call.
void convertEmbeddedHashes(db::Connection &owner)
{
    if (isServer(owner))
        return;
    for (const QString &table : {QStringLiteral("seg_usuario"), QStringLiteral("seg_histoclave")}) {
        const db::Recordset old = owner.openRecordset(
            QStringLiteral("SELECT DISTINCT seg_clvhash FROM %1 WHERE seg_clvhash LIKE 'pbkdf2-sha256$%'").arg(table));
        for (const db::Recordset::Row &row : old.rows()) {
            const QString stored = vaduru::PasswordHash::storedFrom(row.at(0).toString());
            if (!stored.isEmpty())
                owner.execute(QStringLiteral("UPDATE %1 SET seg_clvhash = ? WHERE seg_clvhash = ?").arg(table),
                              {stored, row.at(0)});
        }
    }
}

// --- The roles of an earlier installation ------------------------------------------------------

// The roles an installation of the first schema works with. That release named them in its
// settings file ("login", "englclqiov", "dud2book" by default) and marked none: they are found by
// what each was granted on the database (the stored password, the log, the simulator's table).
struct EarlierRoles {
    QString bootstrapUser;
    QString databaseAccount;
    QString bookAccount;
};

// The roles, no superuser and not the table's owner, that hold the right on the table itself.
QStringList granteesOf(db::Connection &server, const QString &table, const QString &right)
{
    QStringList roles;
    for (db::Recordset rows = server.openRecordset(
             QStringLiteral("SELECT DISTINCT r.rolname FROM pg_class c CROSS JOIN LATERAL aclexplode(c.relacl) a "
                            "JOIN pg_roles r ON r.oid = a.grantee JOIN pg_namespace n ON n.oid = c.relnamespace "
                            "WHERE n.nspname = current_schema() AND c.relname = ? AND a.privilege_type = ? "
                            "AND a.grantee <> c.relowner AND NOT r.rolsuper ORDER BY r.rolname"),
             {table, right});
         !rows.eof(); rows.moveNext())
        roles << rows.text(QStringLiteral("rolname"));
    return roles;
}

QString oneGrantee(db::Connection &server, const QString &table, const QString &right, const QString &what,
                   const QStringList &others)
{
    QStringList roles = granteesOf(server, table, right);
    for (const QString &other : others)
        roles.removeAll(other);
    if (roles.size() > 1)
        refuse(QStringLiteral("the roles %1 all hold %2 on %3: which one is the %4 is not known")
                   .arg(roles.join(QStringLiteral(", ")), right, table, what));
    return roles.value(0);
}

EarlierRoles earlierRoles(db::Connection &server)
{
    EarlierRoles roles;
    roles.bootstrapUser = oneGrantee(server, QStringLiteral("seg_clavedbu"), QStringLiteral("SELECT"),
                                     QStringLiteral("bootstrap account"), {});
    roles.databaseAccount = oneGrantee(server, QStringLiteral("tqx_log_cliente"), QStringLiteral("INSERT"),
                                       QStringLiteral("terminal's account"), {roles.bootstrapUser});
    roles.bookAccount =
        oneGrantee(server, QStringLiteral("sim_terminales"), QStringLiteral("INSERT"),
                   QStringLiteral("exchange simulator's book"), {roles.bootstrapUser, roles.databaseAccount});
    return roles;
}

// The earlier roles, each with the name it takes in the installation, the bootstrap account first.
QList<std::pair<QString, QString>> renamings(const EarlierRoles &earlier, const Accounts &accounts)
{
    return {{earlier.bootstrapUser, accounts.bootstrapUser},
            {earlier.databaseAccount, accounts.databaseAccount},
            {earlier.bookAccount, accounts.bookAccount}};
}

// Everything that would stop the earlier roles from becoming the installation's, before anything
// changes: a role that another database works with too (the earlier release's names were the same
// for every installation of a server), a book account and no book file to take it in, a name the
// installation is to use that another role has.
void refuseEarlierRoles(db::Connection &server, const EarlierRoles &earlier, const Accounts &accounts,
                        const QString &databaseName)
{
    if (!server.scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = session_user")).toBool())
        refuse(QStringLiteral("the upgrade hands the earlier release's tables and functions to the installation's "
                              "owner role: run it as a superuser (the cluster's owner: runuser -u postgres -- "
                              "dud2-dbtool upgrade ...)"));
    if (!earlier.bookAccount.isEmpty() && accounts.bookAccount.isEmpty())
        refuse(QStringLiteral("the role %1 is the earlier release's book account: give its new book file with --book "
                              "FILE (dud2-dbtool book writes one) to take it into the installation")
                   .arg(earlier.bookAccount));
    const QString mine = roleMark(databaseName);
    for (const auto &[old, name] : renamings(earlier, accounts)) {
        if (old.isEmpty())
            continue;
        quotedIdentifier(old);
        const QString mark = markOf(server, old).value_or(QString());
        if (!mark.isEmpty() && mark != mine)
            refuse(whoseRole(old, mark));
        const db::Recordset others = server.openRecordset(
            QStringLiteral("SELECT DISTINCT d.datname FROM pg_database d CROSS JOIN LATERAL aclexplode(d.datacl) a "
                           "JOIN pg_roles r ON r.oid = a.grantee WHERE r.rolname = ? AND d.datname <> ? "
                           "AND a.privilege_type = 'CONNECT' ORDER BY d.datname"),
            {old, databaseName});
        if (!others.eof())
            refuse(QStringLiteral("the role %1 of the earlier release serves the database %2 as well: renamed for "
                                  "this installation, it would leave that one without its account")
                       .arg(old, others.text(QStringLiteral("datname"))));
    }
    QStringList taken;
    for (const QString &name :
         {accounts.ownerRole, accounts.bootstrapUser, accounts.databaseAccount, accounts.bookAccount}) {
        if (name.isEmpty())
            continue;
        quotedIdentifier(name);
        const bool takenInFromEarlier =
            name == earlier.bootstrapUser || name == earlier.databaseAccount || name == earlier.bookAccount;
        const std::optional<QString> mark = markOf(server, name);
        if (!mark || takenInFromEarlier || (name == accounts.ownerRole && *mark == mine))
            continue;
        taken << (*mark == mine ? QStringLiteral("the role %1 exists already beside the earlier release's").arg(name)
                                : whoseRole(name, *mark));
    }
    if (!taken.isEmpty())
        refuse(taken.join(QStringLiteral("; ")));
}

// The earlier roles under the installation's names and marked as its own; ensureAccounts then
// makes the owner and gives every account its password and connection limit.
void takeInRoles(db::Connection &server, const EarlierRoles &earlier, const Accounts &accounts,
                 const QString &databaseName, QStringList *done)
{
    for (const auto &[old, name] : renamings(earlier, accounts)) {
        if (old.isEmpty())
            continue;
        if (old != name) {
            server.execute(
                QStringLiteral("ALTER ROLE %1 RENAME TO %2").arg(quotedIdentifier(old), quotedIdentifier(name)));
            *done << QStringLiteral("the role %1 is now %2").arg(old, name);
        }
        server.execute(QStringLiteral("COMMENT ON ROLE %1 IS %2")
                           .arg(quotedIdentifier(name), quotedLiteral(roleMark(databaseName))));
    }
    ensureAccounts(server, accounts, databaseName);
    // What the earlier release granted them goes; what they get is today's (grantAccounts).
    QStringList roles;
    for (const QString &role : {accounts.bootstrapUser, accounts.databaseAccount, accounts.bookAccount})
        if (!role.isEmpty())
            roles << quotedIdentifier(role);
    for (const char *kind : {"TABLES", "SEQUENCES", "FUNCTIONS"})
        server.execute(QStringLiteral("REVOKE ALL ON ALL %1 IN SCHEMA public FROM %2")
                           .arg(QString::fromLatin1(kind), roles.join(QStringLiteral(", "))));
}

// The earlier release made the database and its objects as the administrator: they become the
// owner role's, as create makes them, so that the functions that run with their owner's rights
// never run as a superuser.
void handOverToOwner(db::Connection &server, const QString &ownerRole, const QString &databaseName)
{
    const QString owner = quotedIdentifier(ownerRole);
    server.execute(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(quotedIdentifier(databaseName), owner));
    // Sequences that belong to a column move with their table.
    server.execute(QStringLiteral(R"sql(DO $body$
DECLARE
    thing record;
BEGIN
    FOR thing IN
        SELECT c.relname, CASE c.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW'
                                         WHEN 'S' THEN 'SEQUENCE' ELSE 'TABLE' END AS kind
          FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
         WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'S')
           AND c.relowner <> %1::regrole
           AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid
                                                       AND d.deptype IN ('a', 'i'))
    LOOP
        EXECUTE format('ALTER %s %I OWNER TO %I', thing.kind, thing.relname, %1);
    END LOOP;
    FOR thing IN
        SELECT CAST(p.oid AS regprocedure) AS routine
          FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
         WHERE n.nspname = current_schema() AND p.proowner <> %1::regrole
    LOOP
        EXECUTE format('ALTER ROUTINE %s OWNER TO %I', thing.routine, %1);
    END LOOP;
END $body$)sql")
                       .arg(quotedLiteral(ownerRole)));
}

QString schemaName(int version)
{
    return version == kFirstSchemaVersion ? QStringLiteral("schema version 1 (release 2.0.0)")
                                          : QStringLiteral("schema version %1").arg(version);
}

void refuseWhatIsNotKnown(const InstalledSchema &found, const QString &databaseName)
{
    switch (found.state) {
    case InstalledSchema::State::Empty:
        refuse(QStringLiteral("%1 holds no installation (dud2-dbtool create makes one)").arg(databaseName));
    case InstalledSchema::State::Unknown:
        refuse(QStringLiteral("%1 holds tables of no schema version this tool knows (it upgrades schema versions %2 "
                              "to %3)")
                   .arg(databaseName)
                   .arg(kFirstSchemaVersion)
                   .arg(kSchemaVersion));
    case InstalledSchema::State::Known: break;
    }
    if (found.version > kSchemaVersion)
        refuse(QStringLiteral("%1 holds schema version %2, newer than this tool's %3: upgrade with the tool of its "
                              "release or a later one")
                   .arg(databaseName)
                   .arg(found.version)
                   .arg(kSchemaVersion));
    if (QVersionNumber::fromString(found.activeVersion) > QVersionNumber::fromString(kProgramsVersion))
        refuse(QStringLiteral("%1's active version is %2, newer than this tool's %3")
                   .arg(databaseName, found.activeVersion, kProgramsVersion));
}

} // namespace

InstalledSchema installedSchema(db::Connection &connection)
{
    InstalledSchema found;
    found.activeVersion = activeProgramsVersion(connection);
    if (relationExists(connection, QStringLiteral("tqx_esquema"))) {
        const QVariant version = connection.scalar(QStringLiteral("SELECT MAX(tqx_versio) FROM tqx_esquema"));
        found.state = version.isNull() || version.toInt() < kFirstSchemaVersion ? InstalledSchema::State::Unknown
                                                                                : InstalledSchema::State::Known;
        found.version = version.toInt();
        return found;
    }
    qsizetype present = 0;
    for (const QString &table : kFirstSchemaTables)
        present += relationExists(connection, table) ? 1 : 0;
    bool later = false;
    for (const QString &table : kLaterTables)
        later = later || relationExists(connection, table);
    if (present == 0 && !later)
        return found;
    found.state = present == kFirstSchemaTables.size() && !later ? InstalledSchema::State::Known
                                                                 : InstalledSchema::State::Unknown;
    found.version = found.state == InstalledSchema::State::Known ? kFirstSchemaVersion : 0;
    return found;
}

void recordSchemaVersion(db::Connection &owner)
{
    owner.execute(QStringLiteral("DELETE FROM tqx_esquema"));
    owner.execute(QStringLiteral("INSERT INTO tqx_esquema (tqx_versio) VALUES (?)"), {kSchemaVersion});
}

void activateProgramsVersion(db::Connection &owner)
{
    owner.execute(
        QStringLiteral("UPDATE tqx_version SET tqx_estado = 'I' WHERE tqx_aplica = 'OPE' AND tqx_estado = 'A' "
                       "AND tqx_versio <> ?"),
        {kProgramsVersion});
    if (owner.execute(QStringLiteral("UPDATE tqx_version SET tqx_estado = 'A' WHERE tqx_aplica = 'OPE' AND "
                                     "tqx_versio = ?"),
                      {kProgramsVersion}) == 0)
        owner.execute(
            QStringLiteral("INSERT INTO tqx_version (tqx_aplica, tqx_versio, tqx_estado) VALUES ('OPE', ?, 'A')"),
            {kProgramsVersion});
}

UpgradeOutcome upgradeInstallation(db::Connection &admin, const QString &databaseName, const Accounts &accounts,
                                   int scramblerKey)
{
    const InstalledSchema found = installedSchema(admin);
    refuseWhatIsNotKnown(found, databaseName);
    if (found.version == kSchemaVersion && found.activeVersion == kProgramsVersion)
        return {false, QStringLiteral("%1 is at %2 and version %3 already; nothing was changed")
                           .arg(databaseName, schemaName(kSchemaVersion), kProgramsVersion)};
    const bool schemaChanges = found.version < kSchemaVersion;
    EarlierRoles earlier;
    if (schemaChanges && isServer(admin)) {
        earlier = earlierRoles(admin);
        refuseEarlierRoles(admin, earlier, accounts, databaseName);
    }
    QStringList done;
    db::Transaction work(admin);
    if (schemaChanges) {
        if (isServer(admin)) {
            takeInRoles(admin, earlier, accounts, databaseName, &done);
            handOverToOwner(admin, accounts.ownerRole, databaseName);
        }
        actAsOwner(admin, accounts);
        upgradeTables(admin, found.version);
        convertEmbeddedHashes(admin);
        if (isServer(admin)) {
            grantAccounts(admin, databaseName, accounts);
            writeDatabasePassword(admin, accounts.databasePassword, scramblerKey, QDate::currentDate());
            done << QStringLiteral("the accounts have the passwords of the settings (and of the book file)");
        }
        fillEmptyCatalogues(admin);
        recordSchemaVersion(admin);
        done.prepend(QStringLiteral("%1 is at %2 (it was at %3)")
                         .arg(databaseName, schemaName(kSchemaVersion), schemaName(found.version)));
    } else {
        actAsOwner(admin, accounts);
    }
    activateProgramsVersion(admin);
    done << QStringLiteral("the active version is %1 (it was %2)")
                .arg(kProgramsVersion, found.activeVersion.isEmpty() ? QStringLiteral("none") : found.activeVersion);
    work.commit();
    // The connection goes back to the administrator it was opened as (SET ROLE outlives a commit).
    if (isServer(admin))
        admin.execute(QStringLiteral("RESET ROLE"));
    return {true, done.join(u'\n')};
}

} // namespace exchange
