/*
 * Reads the process list from /proc, narrows it by user, program name or session, and ends single
 * processes with SIGKILL. list() builds each Process from several separate reads, so a process may
 * vanish between them; one whose status cannot be read is left out. The filters work on such a
 * list and touch no process themselves. Callers that go through table() reach these same functions
 * unless setTable() has put another Table in their place.
 */
#include "platform/processes/processes.h"

#include "platform/processes/runtimefolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>

#include <sys/types.h>
#include <unistd.h>

namespace processes {

namespace {

constexpr int kEndWaitMilliseconds = 2000;

// Read with plain system calls: a listing reads four files of every process of the machine, and
// a start-up lists the processes twice before its first window shows.
QByteArray readProcFile(qint64 pid, const char *name)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/%s", static_cast<long long>(pid), name);
    // O_CLOEXEC keeps the descriptor from leaking into a program started by another thread
    // meanwhile.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray content;
    char chunk[4096];
    // Files in /proc report no useful size, so the content is read in chunks until read() returns
    // 0. A read interrupted by a signal is repeated; any other error ends the loop with what was
    // read so far.
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        content.append(chunk, got);
    }
    ::close(fd);
    return content;
}

// The executable's name: from the link to it, else from the first argument of the command
// line, else the kernel's short name.
QString imageNameOf(qint64 pid, const QByteArray &shortName)
{
    QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    // The kernel appends this 10-character suffix once the executable file has been removed or
    // replaced, as an update does. Without the cut, "/usr/bin/app (deleted)" would give "app
    // (deleted)" and no longer match "app".
    if (target.endsWith(QLatin1String(" (deleted)")))
        target.chop(10);
    if (!target.isEmpty())
        return QFileInfo(target).fileName();
    const QByteArray commandLine = readProcFile(pid, "cmdline");
    // Arguments are separated by NUL bytes. Without any NUL, indexOf() gives -1 and left() keeps
    // the whole text.
    const QByteArray first = commandLine.left(commandLine.indexOf('\0'));
    if (!first.isEmpty())
        return QFileInfo(QString::fromLocal8Bit(first)).fileName();
    return QString::fromLocal8Bit(shortName);
}

// Name, state and real user from /proc/<pid>/status. False when the process has gone.
bool readStatus(qint64 pid, Process *process, QByteArray *shortName)
{
    const QByteArray status = readProcFile(pid, "status");
    if (status.isEmpty())
        return false;
    // Stays false unless a Uid line with a valid number is found, so a caller never takes the
    // default uid for a real one.
    bool haveUid = false;
    for (const QByteArray &line : status.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray field = line.left(colon);
        const QByteArray rest = line.mid(colon + 1).trimmed();
        if (field == "Name") {
            *shortName = rest;
        } else if (field == "State") {
            // Z is a zombie, ended but not yet collected by its parent, and X is dead; both still
            // have a /proc entry.
            process->finished = rest.startsWith('Z') || rest.startsWith('X');
        } else if (field == "Uid") {
            // The line holds the real, effective, saved and file system user, in that order; the
            // first is taken.
            const QList<QByteArray> ids = rest.simplified().split(' ');
            process->uid = ids.value(0).toUInt(&haveUid);
        }
    }
    return haveUid;
}

// The runtime folder the process's environment names. Only the user's own processes let us
// read their environment; the others stay unknown.
QString runtimeFolderOf(qint64 pid, uint uid)
{
    QString xdgRuntimeDir;
    QString tmpDir;
    const QByteArray environment = readProcFile(pid, "environ");
    if (environment.isEmpty())
        return QString();
    for (const QByteArray &entry : environment.split('\0')) {
        // 16 and 7 are the lengths of the prefixes including "=", so only the value remains.
        if (entry.startsWith("XDG_RUNTIME_DIR="))
            xdgRuntimeDir = QFile::decodeName(entry.mid(16));
        else if (entry.startsWith("TMPDIR="))
            tmpDir = QFile::decodeName(entry.mid(7));
    }
    return runtimeFolderFor(xdgRuntimeDir, tmpDir, uid);
}

bool isGoneOrFinished(qint64 pid)
{
    Process process;
    QByteArray shortName;
    return !readStatus(pid, &process, &shortName) || process.finished;
}

QString withoutExe(const QString &name)
{
    // Removes one suffix in any case, so "Tool.EXE" and "tool" compare equal in
    // imageNameMatches().
    return name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? name.chopped(4) : name;
}

} // namespace

std::optional<QList<Process>> list(QString *error)
{
    const QDir proc(QStringLiteral("/proc"));
    if (!proc.exists()) {
        *error = QStringLiteral("/proc is not available");
        return std::nullopt;
    }
    QList<Process> result;
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        // Only the entries of /proc with a numeric name are processes.
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        Process process;
        process.pid = pid;
        QByteArray shortName;
        if (!readStatus(pid, &process, &shortName))
            continue; // it ended while we looked
        process.imageName = imageNameOf(pid, shortName);
        process.startTicks = startTicksOf(pid);
        if (process.uid == currentUser())
            process.runtimeFolder = runtimeFolderOf(pid, process.uid);
        result.append(process);
    }
    // entryList() sorts by name, which puts "10" before "9"; firstToEnd() takes the first match,
    // so this order makes it the lowest process number.
    std::sort(result.begin(), result.end(), [](const Process &a, const Process &b) { return a.pid < b.pid; });
    return result;
}

qint64 startTicksOf(qint64 pid)
{
    // The fields after the command name, which is in parentheses and may hold blanks; the start
    // time is the 22nd field of the line, the 20th after the name.
    const QByteArray stat = readProcFile(pid, "stat");
    // The last parenthesis is searched because the name itself may contain one: in "42 (a) b) S 1"
    // the fields start at S. That state is index 0 and field 3 of the line, so field 22 is index
    // 19.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    return fields.size() > 19 ? fields.at(19).toLongLong() : 0;
}

bool imageNameMatches(const QString &imageName, const QString &wanted)
{
    // An empty wanted name matches nothing, rather than processes whose name came out empty.
    return !wanted.isEmpty() && withoutExe(imageName).compare(withoutExe(wanted), Qt::CaseInsensitive) == 0;
}

QList<Process> matching(const QList<Process> &all, const QString &wanted, uint uid)
{
    QList<Process> result;
    for (const Process &process : all) {
        if (!process.finished && process.uid == uid && imageNameMatches(process.imageName, wanted))
            result.append(process);
    }
    return result;
}

std::optional<Process> firstToEnd(const QList<Process> &all, const QString &wanted, uint uid, qint64 callerPid)
{
    // Skips the caller, so a program looking for other copies of itself does not pick its own
    // process.
    for (const Process &process : matching(all, wanted, uid)) {
        if (process.pid != callerPid)
            return process;
    }
    return std::nullopt;
}

bool isInThisSession(const Process &process)
{
    if (process.finished || process.uid != currentUser())
        return false;
    const QString folder =
        runtimeFolderFor(qEnvironmentVariable("XDG_RUNTIME_DIR"), qEnvironmentVariable("TMPDIR"), currentUser());
    // An empty folder means the environment could not be read or named none that is usable; such a
    // process counts as belonging to this session.
    return process.runtimeFolder.isEmpty() || process.runtimeFolder == folder;
}

QList<Process> inThisSession(const QList<Process> &all, const QString &wanted)
{
    QList<Process> result;
    for (const Process &process : all) {
        if (isInThisSession(process) && imageNameMatches(process.imageName, wanted))
            result.append(process);
    }
    return result;
}

uint currentUser()
{
    return uint(::getuid());
}

qint64 currentProcess()
{
    return qint64(::getpid());
}

EndResult end(qint64 pid, QString *error)
{
    // Besides the caller itself this refuses 0 and negative numbers, which kill() takes as a
    // process group or, for -1, as every process it may signal.
    if (pid <= 0 || pid == currentProcess()) {
        *error = QStringLiteral("a process does not end itself here");
        return EndResult::Refused;
    }
    if (::kill(pid_t(pid), SIGKILL) != 0) {
        // The process ended before the signal, which is a result of its own and leaves error
        // untouched.
        if (errno == ESRCH)
            return EndResult::AlreadyGone;
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return EndResult::Refused;
    }
    // SIGKILL takes effect asynchronously, so this polls every 10 ms for at most 2000 ms. A zombie
    // counts as ended, since it stays until its parent collects it. Ended is also returned when
    // the time runs out, so it means that the signal was sent.
    QDeadlineTimer deadline(kEndWaitMilliseconds);
    while (!isGoneOrFinished(pid) && !deadline.hasExpired())
        QThread::msleep(10);
    return EndResult::Ended;
}

namespace {

class MachineTable final : public Table {
public:
    // The qualified names reach the free functions; unqualified, these methods would call
    // themselves.
    std::optional<QList<Process>> list(QString *error) override { return processes::list(error); }
    EndResult end(qint64 pid, QString *error) override { return processes::end(pid, error); }
};

Table *&installedTable()
{
    static Table *installed = nullptr;
    return installed;
}

} // namespace

Table &table()
{
    static MachineTable machine;
    // A null pointer selects the real machine, so setTable(nullptr) undoes a replacement.
    return installedTable() ? *installedTable() : machine;
}

void setTable(Table *replacement)
{
    // Only the pointer is kept: the caller owns the replacement and must reset it before
    // destroying it.
    installedTable() = replacement;
}

} // namespace processes
