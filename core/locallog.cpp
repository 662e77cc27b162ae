/*
 * Keeps log rows in an SQLite file on the workstation, and runs the start-up pass that compacts
 * the file, forwards its unsent rows and purges old sent ones. A LocalLogFile holds no database
 * handle, just the name of a Qt connection: open() registers it, the other methods look it up by
 * that name, and close() unregisters it. Failures inside the class travel as DbError; the free
 * functions at the end turn them into a message box or a log entry and a false answer. A row
 * starts with tqx_logenv 0, becomes -1 once marked sent, and can be purged only then.
 */
#include "core/locallog.h"
#include "core/logforwarding.h"
#include "core/connections.h"
#include "core/logging.h"
#include "core/passwordhash.h"
#include "core/vaduru.h"

#include "platform/base/messagebox.h"
#include "platform/base/programexit.h"
#include "platform/base/testseam.h"
#include "platform/config/installationsettings.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vaduru {

namespace {

// Year first and zero-padded, so that stamps compared as text sort in time order; purgeSentBefore
// relies on it.
constexpr const char *kStampFormat = "yyyy-MM-dd HH:mm:ss";

// create() runs these in order on an empty file, so the index must follow its table. AUTOINCREMENT
// never hands out the id of a deleted row again, so a new row's id is above all earlier ones even
// after a purge. tqx_local_id is also added by addMissingIdColumn to files that lack it: a change
// to the column belongs in both places.
const char *const kSchema[] = {
    "CREATE TABLE tqx_log_cliente ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " tqx_tiplog VARCHAR(1),"
    " tqx_feclog TIMESTAMP,"
    " tqx_orilog VARCHAR(100),"
    " tqx_idsuce INTEGER,"
    " tqx_modulo VARCHAR(10),"
    " tqx_acceso VARCHAR(10),"
    " tqx_suceso VARCHAR(255),"
    " tqx_codusu VARCHAR(30),"
    " tqx_numipe VARCHAR(50),"
    " tqx_logenv INTEGER NOT NULL DEFAULT 0,"
    " tqx_codcas VARCHAR(10),"
    " tqx_tipmer VARCHAR(10),"
    " tqx_numses VARCHAR(10),"
    " tqx_local_id VARCHAR(36))",
    "CREATE INDEX tqx_log_cliente_envio ON tqx_log_cliente (tqx_logenv, tqx_feclog)",
    // The file's password, kept only as a salted hash.
    "CREATE TABLE kav_acceso (clave VARCHAR(200) NOT NULL)",
};

// Qt keeps connections by name for the whole program, and adding one under a name in use replaces
// the earlier one. Each open therefore takes a fresh name.
QString nextName()
{
    static QAtomicInt counter;
    // fetchAndAddRelaxed answers the value before the addition, so the first name ends in 1.
    return QStringLiteral("dud2-kav-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// Registers and configures the connection but does not open it; the caller opens it and must also
// remove the name again when that fails.
QSqlDatabase addFile(const QString &name, const QString &path, bool mayCreate)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // The monitor may hold the file for a moment while it writes its own row.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    // The path is percent-encoded because SQLite reads this name as a URI: a "?" in a folder name
    // would otherwise start the parameters. With mode=rw a missing file is an error, whereas rwc
    // would create an empty one.
    db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                       (mayCreate ? QLatin1String("?mode=rwc") : QLatin1String("?mode=rw")));
    return db;
}

// Prefers the database's own message and falls back to the driver's when that is blank.
QString describe(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText().trimmed() : text;
}

// Empty text is stored as NULL, here a null that still carries the string type.
QVariant orNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// Prepares, binds by position and executes, and turns a failure of either step into a DbError with
// the given number. The query is the caller's, so its rows or last insert id can be read
// afterwards.
void runOn(QSqlQuery &query, const QString &sql, const QVariantList &params, qint32 number)
{
    bool ok = query.prepare(sql);
    // After a failed prepare nothing is executed, so lastError still tells why the statement was
    // refused.
    if (ok) {
        for (const QVariant &param : params)
            query.addBindValue(param);
        ok = query.exec();
    }
    if (!ok)
        throw db::DbError(number, describe(query.lastError()));
}

void showSystemError(const db::DbError &error)
{
    ui::messageBox(errorText(error.number(), error.description()), ui::Buttons::Ok, ui::Icon::Critical,
                   QString::fromUtf8(kSystemErrorTitle));
}

// The file is replaced in one step, so that a crash or a full disk leaves the original intact.
void replaceFile(const QString &replacement, const QString &target)
{
    if (std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(target).constData()) != 0) {
        // Saved at once, because the calls that build the message may change errno.
        const int code = errno;
        throw db::DbError(code, QString::fromLocal8Bit(std::strerror(code)) + QLatin1String(": ") + target);
    }
}

// Needs gCnn open. The workstation's date stands in only when the query gives no row; a failed
// query throws.
QDate serverDate()
{
    const db::Recordset rs = gCnn.openRecordset(QStringLiteral("SELECT fqx_ahora() AS fecha FROM dual"));
    return rs.eof() ? QDate::currentDate() : rs.date(QStringLiteral("fecha"));
}

} // namespace

LocalLogFile::LocalLogFile() = default;

LocalLogFile::~LocalLogFile()
{
    close();
}

// Fills a temporary file beside the target, with the tables and the password's hash, and renames
// it once its connection is closed. A failure while the tables are filled removes the temporary
// file and passes the error on.
void LocalLogFile::create(const QString &path, const QString &password)
{
    if (QFileInfo::exists(path))
        throw db::DbError(db::ErrorNumber::CommandFailed, QStringLiteral("The file exists already: %1").arg(path));
    // Built beside the target and renamed into place: there is never a half-made log file.
    const QString building = path + QLatin1String(".new");
    // A leftover from an interrupted attempt would make the NewOnly open below fail.
    QFile::remove(building);
    // Readable by its owner only, from its first byte: the rows tell what the dealer did.
    QFile empty(building);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw db::DbError(LocalLogError::FileNotFound, empty.errorString() + QLatin1String(": ") + building);
    // SQLite takes a file of zero length as an empty database, so the connection opened next keeps
    // this file and its permissions.
    empty.close();
    const QString name = nextName();
    {
        QSqlDatabase db = addFile(name, building, true);
        if (!db.open()) {
            const QString why = describe(db.lastError());
            // removeDatabase wants no handle or query left on the connection, so the handle is
            // emptied first. The inner blocks in this file serve the same purpose.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw db::DbError(LocalLogError::FileNotFound, why);
        }
        try {
            QSqlQuery query(db);
            for (const char *statement : kSchema)
                runOn(query, QString::fromLatin1(statement), {}, db::ErrorNumber::CommandFailed);
            runOn(query, QStringLiteral("INSERT INTO kav_acceso (clave) VALUES (?)"), {PasswordHash::make(password)},
                  db::ErrorNumber::CommandFailed);
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            QFile::remove(building);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    replaceFile(building, path);
}

// Closes whatever this object had open, then checks in order: the file exists, it opens, it holds
// a password hash, the password fits. Any failure leaves the object closed.
void LocalLogFile::open(const QString &path, const QString &password)
{
    close();
    if (!QFileInfo(path).isFile())
        throw db::DbError(LocalLogError::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
    // Set before the open, so that close() can find and remove the connection on each failure
    // below.
    m_name = nextName();
    QSqlDatabase db = addFile(m_name, path, false);
    if (!db.open()) {
        // Read before the handle is emptied, as the message goes with it.
        const QString why = describe(db.lastError());
        db = QSqlDatabase();
        close();
        throw db::DbError(LocalLogError::FileNotFound, why);
    }
    QString stored;
    {
        QSqlQuery query(db);
        // SQLite does not read the file's content when it opens it, so a file of another kind is
        // first noticed at this query. A database without the kav_acceso table, or with no row in
        // it, ends here too.
        if (!query.exec(QStringLiteral("SELECT clave FROM kav_acceso")) || !query.next()) {
            query = QSqlQuery();
            db = QSqlDatabase();
            close();
            throw db::DbError(LocalLogError::NotALogFile,
                              QStringLiteral("Unrecognized database format '%1'.").arg(path));
        }
        stored = query.value(0).toString();
    }
    // Checked before the id column is added, so a wrong password leaves the file unchanged.
    if (!PasswordHash::verify(password, stored)) {
        db = QSqlDatabase();
        close();
        throw db::DbError(LocalLogError::WrongPassword, QStringLiteral("Not a valid password."));
    }
    // From here on the connection is reached by name; a handle kept here would still be in use if
    // the catch below calls close().
    db = QSqlDatabase();
    try {
        addMissingIdColumn();
    } catch (...) {
        close();
        throw;
    }
}

// A file made before the rows had ids gains the column the first time it is opened; the
// transaction keeps two programs that open it at once from adding it twice.
void LocalLogFile::addMissingIdColumn()
{
    const auto hasIdColumn = [this] {
        const db::Recordset columns = openRecordset(QStringLiteral("PRAGMA table_info(tqx_log_cliente)"));
        for (db::Recordset rs = columns; !rs.eof(); rs.moveNext()) {
            if (rs.text(QStringLiteral("name")) == QLatin1String(kLocalIdColumn))
                return true;
        }
        return false;
    };
    // The usual case ends here, without taking the file's write lock.
    if (hasIdColumn())
        return;
    inImmediateTransaction([this, &hasIdColumn] {
        // Asked again under the lock: another program may have added the column since the first
        // look, and adding it twice is an error.
        if (!hasIdColumn())
            execute(QStringLiteral("ALTER TABLE tqx_log_cliente ADD COLUMN tqx_local_id VARCHAR(36)"));
    });
}

// May be called at any time and more than once: with no name there is nothing to do.
void LocalLogFile::close()
{
    if (m_name.isEmpty())
        return;
    {
        // The false keeps Qt from opening a closed connection just because it is looked up.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

bool LocalLogFile::isOpen() const
{
    return !m_name.isEmpty() && QSqlDatabase::database(m_name, false).isOpen();
}

// Answers the number of rows the statement changed; an UPDATE that matches nothing is no failure.
int LocalLogFile::execute(const QString &sql, const QVariantList &params)
{
    if (!isOpen())
        throw db::DbError(db::ErrorNumber::ObjectClosed,
                          QStringLiteral("Operation is not allowed when the object is closed."));
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    runOn(query, sql, params, db::ErrorNumber::CommandFailed);
    return query.numRowsAffected();
}

// Copies the whole result into memory. No read stays open on the file afterwards, so a caller can
// update rows while it walks through the copy.
db::Recordset LocalLogFile::openRecordset(const QString &sql, const QVariantList &params)
{
    if (!isOpen())
        throw db::DbError(db::ErrorNumber::ObjectClosed,
                          QStringLiteral("Operation is not allowed when the object is closed."));
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    query.setForwardOnly(true);
    runOn(query, sql, params, db::ErrorNumber::CommandFailed);
    QStringList names;
    // Taken before the rows, so that an empty result still has its column names.
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    QVector<db::Recordset::Row> rows;
    while (query.next()) {
        db::Recordset::Row row;
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        rows << row;
    }
    return db::Recordset(names, rows);
}

QString LocalLogFile::dateTimeText(const QDateTime &stamp)
{
    return stamp.toString(QString::fromLatin1(kStampFormat));
}

// Fourteen columns but thirteen parameters, since tqx_logenv is the literal 0 between tqx_numipe
// and tqx_codcas: the list must keep the order of the columns. The UUID without braces has 36
// characters, the declared width of tqx_local_id.
qint64 LocalLogFile::insert(const LocalLogRow &row)
{
    if (!isOpen())
        throw db::DbError(db::ErrorNumber::ObjectClosed,
                          QStringLiteral("Operation is not allowed when the object is closed."));
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    runOn(query,
          QStringLiteral("INSERT INTO tqx_log_cliente (tqx_tiplog, tqx_feclog, tqx_orilog, tqx_idsuce, tqx_modulo, "
                         "tqx_acceso, tqx_suceso, tqx_codusu, tqx_numipe, tqx_logenv, tqx_codcas, tqx_tipmer, "
                         "tqx_numses, tqx_local_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"),
          {orNull(row.tiplog), dateTimeText(row.feclog), orNull(row.orilog), row.idsuce, orNull(row.modulo),
           orNull(row.acceso), orNull(row.suceso), orNull(row.codusu), orNull(row.numipe), orNull(row.codcas),
           orNull(row.tipmer), orNull(row.numses), QUuid::createUuid().toString(QUuid::WithoutBraces)},
          db::ErrorNumber::CommandFailed);
    // Read from this same query, which is why the insert does not go through execute().
    return query.lastInsertId().toLongLong();
}

void LocalLogFile::markSent(qint64 id)
{
    execute(QStringLiteral("UPDATE tqx_log_cliente SET tqx_logenv = -1 WHERE id = ?"), {id});
}

// Builds one placeholder for each id: 4 and 7 give "IN (?, ?)" with 4 and 7 bound in that order.
// An empty list runs no statement.
void LocalLogFile::markSent(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    QStringList marks;
    QVariantList params;
    marks.reserve(ids.size());
    params.reserve(ids.size());
    for (qint64 id : ids) {
        marks << QStringLiteral("?");
        params << id;
    }
    execute(QStringLiteral("UPDATE tqx_log_cliente SET tqx_logenv = -1 WHERE id IN (%1)")
                .arg(marks.join(QStringLiteral(", "))),
            params);
}

// In one transaction: a file of many such rows is not written (and synced) once per row.
void LocalLogFile::giveIdsToRowsWithout()
{
    // Read before the write lock is taken. The UPDATE therefore repeats the IS NULL test, so an id
    // given by another program in between is kept; the server recognises a repeated row by that
    // id, so it must not change.
    const db::Recordset without =
        openRecordset(QStringLiteral("SELECT id FROM tqx_log_cliente WHERE tqx_local_id IS NULL ORDER BY id"));
    if (without.isEmpty())
        return;
    inImmediateTransaction([this, &without] {
        for (db::Recordset rs = without; !rs.eof(); rs.moveNext()) {
            execute(QStringLiteral("UPDATE tqx_log_cliente SET tqx_local_id = ? WHERE id = ? AND tqx_local_id IS NULL"),
                    {QUuid::createUuid().toString(QUuid::WithoutBraces), rs.integer(QStringLiteral("id"))});
        }
    });
}

// The immediate transaction takes the file's write lock at once, so that two programs that
// begin one together do not both read and then fail to write.
void LocalLogFile::inImmediateTransaction(const std::function<void()> &work)
{
    // Outside the try: when the lock cannot be had, no transaction has begun and there is nothing
    // to roll back. SQLite does not nest transactions, so work must not begin another.
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        work();
        execute(QStringLiteral("COMMIT"));
    } catch (...) {
        // Run directly and not through execute(), which could throw: a failed rollback must not
        // hide the error that caused it.
        QSqlQuery(QSqlDatabase::database(m_name, false)).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// Compares as text. A stamp of the given day is that date followed by a time, so it is longer,
// sorts after the bare date and stays; stamps of earlier days sort before it. Unsent rows stay
// whatever their age.
int LocalLogFile::purgeSentBefore(const QDate &date)
{
    return execute(QStringLiteral("DELETE FROM tqx_log_cliente WHERE tqx_feclog < ? AND tqx_logenv = -1"),
                   {date.toString(QStringLiteral("yyyy-MM-dd"))});
}

// With no unsent row MAX(id) is NULL, so test the count before using lastId.
LocalLogFile::Unsent LocalLogFile::unsent()
{
    const db::Recordset rs = openRecordset(
        QStringLiteral("SELECT COUNT(*) AS rows_unsent, MAX(id) AS last_id FROM tqx_log_cliente WHERE tqx_logenv = 0"));
    return {int(rs.integer(QStringLiteral("rows_unsent"))), rs.integer(QStringLiteral("last_id"))};
}

// after is exclusive and last inclusive. With unsent ids 3, 5, 8 and 9, last 8 and limit 2, after
// 0 gives 3 and 5, after 5 gives 8, and after 8 gives nothing. Row 9, written later, waits.
db::Recordset LocalLogFile::unsentRows(qint64 after, qint64 last, int limit)
{
    return openRecordset(QStringLiteral("SELECT * FROM tqx_log_cliente WHERE tqx_logenv = 0 AND id > ? AND id <= ? "
                                        "ORDER BY id LIMIT ?"),
                         {after, last, limit});
}

void LocalLogFile::compactInto(const QString &destination)
{
    // Also protects the file from the catch below, which deletes the destination after a failure.
    if (QFileInfo::exists(destination))
        throw db::DbError(db::ErrorNumber::CommandFailed,
                          QStringLiteral("The file exists already: %1").arg(destination));
    try {
        execute(QStringLiteral("VACUUM INTO ?"), {destination});
    } catch (...) {
        QFile::remove(destination);
        throw;
    }
}

// SQLite refuses VACUUM inside a transaction, so this must not be called from the work of
// inImmediateTransaction.
void LocalLogFile::compact()
{
    execute(QStringLiteral("VACUUM"));
}

QString localLogPath()
{
    return QDir(config::InstallationSettings::current().programFolder)
        .absoluteFilePath(QString::fromLatin1(kLogFileName));
}

// maintainLocalLog just deletes this file when it finds one; it compacts log.kav in place.
QString compactLogPath()
{
    return QDir(config::InstallationSettings::current().programFolder)
        .absoluteFilePath(QString::fromLatin1(kCompactFileName));
}

// Trims before it looks for the quotes, so spaces inside them stay. Two quotes alone give an empty
// text.
QString QuitaComillas(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A lone quote is no pair: it stays as it came.
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"')) && trimmed.endsWith(QLatin1Char('"')))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

// Drops one trailing slash or backslash before looking. An empty path or a folder answers false,
// and the trial open tells whether the account may read the file.
bool ExisteArchivo(const QString &path)
{
    QString file = QuitaComillas(path);
    if (file.endsWith(QLatin1Char('\\')) || file.endsWith(QLatin1Char('/')))
        file.chop(1);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    QFile reader(file);
    return reader.open(QIODevice::ReadOnly);
}

// The source keeps its rows, though opening it can add the id column. Its connection is closed
// when file goes out of scope, on success and on failure.
bool CompactarBase(const QString &source, const QString &destination)
{
    QCoreApplication::processEvents(); // lets the start-up window repaint its status
    try {
        LocalLogFile file;
        file.open(source, config::InstallationSettings::current().localLogPassword);
        file.compactInto(destination);
        return true;
    } catch (const db::DbError &error) {
        showSystemError(error);
        return false;
    }
}

bool openLocalLog(LocalLogFile &file)
{
    try {
        file.open(localLogPath(), config::InstallationSettings::current().localLogPassword);
        return true;
    } catch (const db::DbError &error) {
        showSystemError(error);
        return false;
    }
}

// Reads the stored hash here and hands just the comparison to verifyAhead. It does not use
// LocalLogFile::open, which would wait for the comparison itself and may write to the file.
void checkLocalLogPasswordAhead()
{
    const QString name = nextName();
    QString stored;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Read-only here and in the URI: this early look neither creates nor changes the file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(QUrl::fromLocalFile(localLogPath()).toString(QUrl::FullyEncoded) +
                           QLatin1String("?mode=ro"));
        if (QFileInfo(localLogPath()).isFile() && db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT clave FROM kav_acceso")) && query.next())
                stored = query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Nothing is stored when the file is missing, does not open or has no hash; then there is
    // nothing to compare.
    if (!stored.isEmpty())
        PasswordHash::verifyAhead(config::InstallationSettings::current().localLogPassword, stored);
}

// Order matters: rows are forwarded before the purge, so those sent now and stamped before today
// can go in the same start. The space the purge frees is won back by the compaction of the next
// start.
bool maintainLocalLog(const std::function<void(const QString &)> &status, const QString &origin)
{
    const QString logPath = localLogPath();
    const QString tmpPath = compactLogPath();
    status(QStringLiteral("Revisando Archivo de registro de operaciones..."));
    // A file that is there but that the dealer's account may not read and write is not missing:
    // say which file it is.
    if (QFileInfo(logPath).isFile() && !(QFileInfo(logPath).isReadable() && QFileInfo(logPath).isWritable())) {
        ui::messageBox(QStringLiteral("No se puede leer o escribir el archivo de registro de operaciones %1. "
                                      "Contacte al administrador del sistema")
                           .arg(QDir::toNativeSeparators(logPath)),
                       ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Atención"));
        ui::endProgram(1);
        // Keeps the start from going on should endProgram return.
        return false;
    }
    if (!ExisteArchivo(logPath)) {
        ui::messageBox(
            QStringLiteral("Archivo de registro de operaciones no encontrado. Contacte al administrador del sistema"),
            ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Atención"));
        ui::endProgram(1);
        return false;
    }
    // A copy left by a start that compacted into a second file is of no use any more.
    if (QFileInfo::exists(tmpPath) && !QFile::remove(tmpPath)) {
        WriteLogError(db::ErrorNumber::CommandFailed, QStringLiteral("Cannot delete %1").arg(tmpPath), origin, true);
        return false;
    }
    status(QStringLiteral("Compactando archivo de registro de operaciones..."));
    QCoreApplication::processEvents(); // lets the start-up window repaint its status
    // One open of the file (and one check of its password) serves the compaction, the
    // forwarding and the purge. Without it none of them could run: the start goes no further.
    LocalLogFile file;
    if (!openLocalLog(file))
        return false;
    // Compacted where it lies, so that a row the monitor writes meanwhile is never left behind
    // in a file that is then replaced. A compaction that fails keeps the file as it was.
    try {
        file.compact();
    } catch (const db::DbError &error) {
        // Shown but not fatal: forwarding and purging work on an uncompacted file as well.
        showSystemError(error);
    }

    status(QStringLiteral("Enviando registro de operaciones fuera de conexión..."));
    // Reports its own database errors, so a failed forwarding does not stop the start; the rows
    // not sent stay in the file.
    forwardUnsentRows(file, [&status](const ForwardingProgress &progress) { status(forwardingStatus(progress)); });

    // Opened anew, because forwarding closes gCnn when it ends and does not open it when no row is
    // unsent.
    if (!Abrir_Conexion())
        return false;
    try {
        // The server's day decides, so a wrong clock on the workstation does not move the limit of
        // the purge.
        const QDate today = serverDate();
        status(QStringLiteral("Borrando Log de archivo de registro de operaciones..."));
        file.purgeSentBefore(today);
    } catch (const db::DbError &error) {
        file.close();
        WriteLogError(error.number(), error.description(), origin, true);
        return false;
    }
    status(QStringLiteral("Archivo de registro de operaciones OK..."));
    return true;
}

} // namespace vaduru
