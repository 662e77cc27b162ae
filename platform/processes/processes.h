#pragma once

#include <QList>
#include <QString>

#include <optional>

// The running processes, as /proc shows them.
namespace processes {

struct Process {
    qint64 pid = 0;
    uint uid = 0;          // real user id
    QString imageName;     // the executable's file name ("DUD2", "ckav")
    bool finished = false; // a zombie: it has ended and only waits for its parent
    qint64 startTicks = 0; // when it started, in the kernel's clock ticks since boot (0: unknown)
    QString runtimeFolder; // the runtime folder its environment names (the caller's user only; empty: unknown)
};

// Every process of the machine that /proc lets us see, by ascending process id. Nothing, with
// the reason in *error, when /proc cannot be read.
std::optional<QList<Process>> list(QString *error);

// When this process started (see Process::startTicks).
qint64 startTicksOf(qint64 pid);

// The image names the terminal asks for carry the ".exe" of their origin ("Ckav.exe"); the
// executables here have none. Case is ignored, as it is for image names there.
bool imageNameMatches(const QString &imageName, const QString &wanted);

// The live processes of user uid with that image name.
QList<Process> matching(const QList<Process> &all, const QString &wanted, uint uid);

// The process to end for that image name: the first live match of user uid that is not the
// caller (callerPid). Nothing when there is none.
std::optional<Process> firstToEnd(const QList<Process> &all, const QString &wanted, uint uid, qint64 callerPid);

// Whether the process is a live one of this desktop session: this user's, with this process's
// runtime folder (or one that could not be read).
bool isInThisSession(const Process &process);
// The processes of this desktop session with that image name, this process included.
QList<Process> inThisSession(const QList<Process> &all, const QString &wanted);

uint currentUser();
qint64 currentProcess();

enum class EndResult { Ended, AlreadyGone, Refused };

// Ends the process at once (it gets no chance to refuse) and waits a moment for it to go, so
// that what it held (its ports) is free when this returns. *error says why it was refused.
EndResult end(qint64 pid, QString *error);

// Where the process checks read the process table and end processes: the machine's unless a
// test installs a table of its own, so that it neither sees nor ends what it did not start.
class Table {
public:
    virtual ~Table() = default;
    virtual std::optional<QList<Process>> list(QString *error) = 0;
    virtual EndResult end(qint64 pid, QString *error) = 0;
};
Table &table();
void setTable(Table *replacement); // nullptr: the machine's again

} // namespace processes
