#pragma once

// The local log file log.kav: an SQLite file beside the program holding the log rows that could
// not reach the server, with their sent flag. Its password is checked against a salted hash kept
// in the file. The terminal and the connection monitor both open it through LocalLogFile.

#include "platform/db/dberror.h"
#include "platform/db/recordset.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

namespace vaduru {

inline constexpr const char *kLogFileName = "log.kav";
inline constexpr const char *kCompactFileName = "tmp.kav";
// The column of a row's own id, which goes with it to the server (see LocalLogRow).
inline constexpr const char *kLocalIdColumn = "tqx_local_id";

// Error numbers of the local file, as the workstation's file engine gives them.
namespace LocalLogError {
constexpr qint32 FileNotFound = 3024;  // "Could not find file"
constexpr qint32 WrongPassword = 3031; // "Not a valid password."
constexpr qint32 NotALogFile = 3343;   // "Unrecognized database format"
} // namespace LocalLogError

// One row of the local table. Rows are born unsent (tqx_logenv 0) and marked -1 once forwarded.
// Each row carries an id of its own (tqx_local_id) that goes with it to the server, where a second
// copy of the same row is refused: a forwarding cut off between the server's insert and the local
// mark sends the row again at the next start, and the server keeps it once.
struct LocalLogRow {
    QString tiplog = QStringLiteral("3");
    QDateTime feclog; // the workstation's clock, to the second
    QString orilog;
    qint64 idsuce = 0;
    QString modulo;
    QString acceso;
    QString suceso;
    QString codusu;
    QString numipe;
    QString codcas;
    QString tipmer;
    QString numses;
};

class LocalLogFile {
public:
    LocalLogFile();
    ~LocalLogFile();
    LocalLogFile(const LocalLogFile &) = delete;
    LocalLogFile &operator=(const LocalLogFile &) = delete;

    // Makes an empty log file protected by the password; refuses to replace an existing file.
    static void create(const QString &path, const QString &password); // throws DbError

    // Opens an existing file; a missing file, another kind of file or a wrong password fail.
    void open(const QString &path, const QString &password); // throws DbError
    void close();
    bool isOpen() const;

    qint64 insert(const LocalLogRow &row); // the new row's id
    void markSent(qint64 id);
    void markSent(const QList<qint64> &ids); // in one statement: all of them or none
    // Rows written by a program that gives no ids (one made before ids existed) get theirs here.
    void giveIdsToRowsWithout();
    int purgeSentBefore(const QDate &date); // sent rows stamped before that day
    // The unsent rows as they stand now: how many, and the id of the newest.
    struct Unsent {
        int count = 0;
        qint64 lastId = 0;
    };
    Unsent unsent();
    // At most limit unsent rows with an id above after and up to last, oldest first: every
    // column and "id".
    db::Recordset unsentRows(qint64 after, qint64 last, int limit);
    void compactInto(const QString &destination); // the destination must not exist
    // Compacts the file where it is, under the file's own lock: another writer waits for the end
    // (up to the busy time-out) and its row lands in the compacted file; a crash leaves the old
    // file, which the file's journal restores at the next open.
    void compact();

    int execute(const QString &sql, const QVariantList &params = {});
    db::Recordset openRecordset(const QString &sql, const QVariantList &params = {});

    static QString dateTimeText(const QDateTime &stamp); // the stored form, to the second

private:
    void addMissingIdColumn();
    void inImmediateTransaction(const std::function<void()> &work); // rolled back on a throw

    QString m_name;
};

// The connection of the terminal's local-log routines (ConexionLocal opens it).
inline LocalLogFile gCnnLocal;

// The program folder's files.
QString localLogPath();
QString compactLogPath();

// Opens the program folder's log.kav with the local-file password into file; shows the
// failure ("Error de sistema") and answers false.
bool openLocalLog(LocalLogFile &file);

// The text trimmed, and one pair of surrounding double quotes removed.
QString QuitaComillas(const QString &text);
// True when the path names a file that can be opened for reading.
bool ExisteArchivo(const QString &path);
// Compacts the log file at source into a new file at destination; shows a failure and answers false.
bool CompactarBase(const QString &source, const QString &destination);
// Starts checking the local log's password on another thread, so that the start-up's open of the
// file finds the answer ready. Quiet: a file it cannot read is left to that open to report.
void checkLocalLogPasswordAhead();

// The start-up maintenance of the local log file. Each step's text goes to status, and while the
// rows are forwarded (core/logforwarding.h) the count sent so far, after each batch; the answer is
// false when the start must go no further (the program may also have been ended).
bool maintainLocalLog(const std::function<void(const QString &)> &status, const QString &origin);

} // namespace vaduru
