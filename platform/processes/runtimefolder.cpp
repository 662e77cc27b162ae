/*
 * Works out the folder where this user's programs share sockets and locks, creates it if it is
 * missing, and accepts it only when it is a real directory, owned by this user and closed to
 * everybody else.
 */
#include "platform/processes/runtimefolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace processes {

QString runtimeFolderFor(const QString &xdgRuntimeDir, const QString &tmpDir, uint uid)
{
    if (QDir::isAbsolutePath(xdgRuntimeDir))
        return QDir::cleanPath(xdgRuntimeDir);
    // With no absolute first path, a tmpDir of "/var/tmp/" and uid 1000 give
    // "/var/tmp/dud2-runtime-1000".
    const QString base = QDir::isAbsolutePath(tmpDir) ? QDir::cleanPath(tmpDir) : QStringLiteral("/tmp");
    return base + QStringLiteral("/dud2-runtime-") + QString::number(uid);
}

QString userRuntimeFolder(QString *error)
{
    const uid_t uid = ::getuid();
    const QString folder =
        runtimeFolderFor(qEnvironmentVariable("XDG_RUNTIME_DIR"), qEnvironmentVariable("TMPDIR"), uint(uid));
    const QByteArray path = QFile::encodeName(folder);
    // EEXIST is not a failure: the checks below decide whether what is already there will do.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    // The mask 077 picks the group and other bits: mode 0700 passes, 0750 leaves 050 and is
    // refused.
    struct stat info = {};
    // lstat: a link planted in the shared temporary folder must not lead us elsewhere.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid ||
        (info.st_mode & 077) != 0) {
        if (error)
            *error = folder + QStringLiteral(": not a folder of this user's own with mode 0700");
        return QString();
    }
    return folder;
}

} // namespace processes
