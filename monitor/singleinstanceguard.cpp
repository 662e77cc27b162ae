#include "monitor/singleinstanceguard.h"

#include "platform/processes/runtimefolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ckav {

SingleInstanceGuard::SingleInstanceGuard(QString file)
    : m_file(std::move(file))
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    release();
}

SingleInstanceGuard::Result SingleInstanceGuard::acquire(QString *error)
{
    if (isHeld())
        return Result::Acquired;
    QString path = m_file;
    if (path.isEmpty()) {
        const QString folder = processes::userRuntimeFolder(error);
        if (folder.isEmpty())
            return Result::Failed;
        path = QDir(folder).filePath(QStringLiteral("ckav.lock"));
    }
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return Result::Failed;
    }
    // flock, not fcntl: its lock belongs to this open file, so a second guard in the same
    // process is refused as well.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        *error = held ? QStringLiteral("Another monitor of this user holds ") + path
                      : path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(descriptor);
        return held ? Result::HeldByAnother : Result::Failed;
    }
    m_descriptor = descriptor;
    return Result::Acquired;
}

void SingleInstanceGuard::release()
{
    if (m_descriptor < 0)
        return;
    ::close(m_descriptor); // the lock goes with it; the file stays for the next monitor
    m_descriptor = -1;
}

} // namespace ckav
