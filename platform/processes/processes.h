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
};

// Every process of the machine that /proc lets us see, by ascending process id. Nothing, with
// the reason in *error, when /proc cannot be read.
std::optional<QList<Process>> list(QString *error);

// The image names the terminal asks for carry the ".exe" of their origin ("Ckav.exe"); the
// executables here have none. Case is ignored, as it is for image names there.
bool imageNameMatches(const QString &imageName, const QString &wanted);

// The live processes of user uid with that image name.
QList<Process> matching(const QList<Process> &all, const QString &wanted, uint uid);

// The process to end for that image name: the first live match of user uid that is not the
// caller (callerPid). Nothing when there is none.
std::optional<Process> firstToEnd(const QList<Process> &all, const QString &wanted, uint uid, qint64 callerPid);

uint currentUser();
qint64 currentProcess();

enum class EndResult { Ended, AlreadyGone, Refused };

// Ends the process at once (it gets no chance to refuse) and waits a moment for it to go, so
// that what it held (its ports) is free when this returns. *error says why it was refused.
EndResult end(qint64 pid, QString *error);

} // namespace processes
