/*
 * Puts an installation's files on disk for the account they belong to, by two routes. A file of
 * secrets is built under a temporary name and linked into place once it is written, owned and
 * synced; a workstation's files are made directly where they are missing, and its help pages are
 * copied anew. Names become numeric ids before a file is touched, and an id of -1 leaves that half
 * as it is. Failures come back as false with a message in error, which is not tested for null.
 */
#include "exchange/dbtool/installfiles.h"

#include "core/locallog.h"
#include "platform/db/connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbtool {

namespace {

// The settings the start-up checks ask for, so that the first start does not stop at the
// settings dialog.
constexpr const char *kMachineRegistry =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\n\"NLS_DATE_FORMAT\"=\"dd/MM/yyyy\"\n";
constexpr const char *kUserRegistry = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\International]\n"
                                      "\"sDecimal\"=\".\"\n\"sThousand\"=\",\"\n\"sShortDate\"=\"dd/MM/yyyy\"\n";

// Takes its reason from errno, so it must be called before another system call can change it.
QString systemError(const QString &what, const QString &path)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

bool giveTo(const QString &path, const OwnerIds &ids, QString *error)
{
    // chown leaves an id of -1 unchanged, so a user without a group changes just the user; with
    // both at -1 the call is skipped.
    if (ids.uid == uid_t(-1) && ids.gid == gid_t(-1))
        return true;
    if (::chown(QFile::encodeName(path).constData(), ids.uid, ids.gid) == 0)
        return true;
    *error = systemError(QStringLiteral("cannot give"), path);
    return false;
}

// Makes the folder and the missing ones above it, each given to the owner.
bool makeFolder(const QString &path, const OwnerIds &ids, mode_t mode, QString *error)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // Climbs until a folder exists and makes the missing ones on the way back: with /srv there,
    // /srv/a/b makes a, then b. Folders that were there keep their owner and mode. The comparison
    // ends the climb at the root, whose parent is itself.
    const QString parent = QFileInfo(absolute).path();
    if (parent != absolute && !makeFolder(parent, ids, mode, error))
        return false;
    if (::mkdir(QFile::encodeName(absolute).constData(), mode) != 0 && errno != EEXIST) {
        *error = systemError(QStringLiteral("cannot make the folder"), absolute);
        return false;
    }
    return giveTo(absolute, ids, error);
}

bool writePlainFile(const QString &path, const QByteArray &content, const OwnerIds &ids, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther) ||
        file.write(content) != content.size()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    file.close();
    return giveTo(path, ids, error);
}

QString configFolderOf(const QString &user)
{
    // The location Qt reports is that of the running account, so a named dealer's is built from
    // his home folder instead; an unknown name gives an empty string.
    if (user.isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const passwd *entry = ::getpwnam(user.toLocal8Bit().constData());
    return entry ? QDir(QFile::decodeName(entry->pw_dir)).filePath(QStringLiteral(".config")) : QString();
}

bool copyHelpPages(const QString &source, const QString &target, QStringList *made, QString *error)
{
    const QDir pages(source);
    const QStringList names = pages.entryList({QStringLiteral("*.html")}, QDir::Files);
    if (names.isEmpty()) {
        *error = QStringLiteral("no help pages in %1").arg(source);
        return false;
    }
    if (!QDir().mkpath(target)) {
        *error = QStringLiteral("cannot make the folder %1").arg(target);
        return false;
    }
    for (const QString &name : names) {
        const QString copy = QDir(target).filePath(name);
        // QFile::copy refuses to overwrite, so the old page goes first. Pages in the target that
        // the source lacks are left there.
        QFile::remove(copy);
        if (!QFile::copy(pages.filePath(name), copy)) {
            *error = QStringLiteral("cannot copy %1 to %2").arg(pages.filePath(name), target);
            return false;
        }
    }
    *made << QStringLiteral("%1 (%2 help pages)").arg(target).arg(names.size());
    return true;
}

} // namespace

std::optional<OwnerIds> resolveOwner(const FileOwner &owner, QString *error)
{
    OwnerIds ids;
    if (!owner.user.isEmpty()) {
        const passwd *entry = ::getpwnam(owner.user.toLocal8Bit().constData());
        if (!entry) {
            *error = QStringLiteral("no such user: %1").arg(owner.user);
            return std::nullopt;
        }
        ids.uid = entry->pw_uid;
    }
    if (!owner.group.isEmpty()) {
        const group *entry = ::getgrnam(owner.group.toLocal8Bit().constData());
        if (!entry) {
            *error = QStringLiteral("no such group: %1 (make it first on every machine of the installation: "
                                    "groupadd --system %1)")
                         .arg(owner.group);
            return std::nullopt;
        }
        ids.gid = entry->gr_gid;
    }
    return ids;
}

bool writeSecretFile(const QString &path, const QByteArray &content, const FileOwner &owner, QString *error)
{
    // Resolved first, so that an unknown user or group is refused before a folder or file is made.
    const std::optional<OwnerIds> ids = resolveOwner(owner, error);
    if (!ids)
        return false;
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("%1 exists already; it is left as it is").arg(path);
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("cannot make the folder of %1").arg(path);
        return false;
    }
    // Built in the target's own folder because a hard link cannot cross file systems. A leftover
    // from an interrupted run is removed first, or O_EXCL below would refuse.
    const QByteArray building = QFile::encodeName(path + QStringLiteral(".new"));
    ::unlink(building.constData());
    const int fd = ::open(building.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        *error = systemError(QStringLiteral("cannot write"), path);
        return false;
    }
    const mode_t mode = owner.group.isEmpty() ? (S_IRUSR | S_IWUSR) : (S_IRUSR | S_IWUSR | S_IRGRP);
    // The order matters: ownership changes while the mode is still 0600, so the group's read right
    // is granted only once the group is the named one. fsync comes before the link, so that the
    // final name does not appear ahead of the content on disk.
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size() &&
                         ::fchown(fd, ids->uid, ids->gid) == 0 && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // The message is made before close, which may change errno.
    if (!written)
        *error = systemError(QStringLiteral("cannot write"), path);
    ::close(fd);
    // A link never replaces a file that appeared meanwhile.
    const bool placed = written && ::link(building.constData(), QFile::encodeName(path).constData()) == 0;
    if (written && !placed)
        *error = systemError(QStringLiteral("cannot write"), path);
    ::unlink(building.constData());
    // Once the link is made, removing the .new name leaves the content under the target's name, as
    // both name one file.
    return placed;
}

namespace {

// The dealer's account and its own group: what the workstation makes for him is wholly his, as
// what he made himself would be (not left in the group of the administrator who ran the tool).
std::optional<OwnerIds> dealerIds(const QString &dealer, QString *error)
{
    std::optional<OwnerIds> ids = resolveOwner({dealer, QString()}, error);
    // resolveOwner was given no group and left gid at -1; the account's primary group fills it.
    // This second lookup relies on the first having found the name.
    if (ids && !dealer.isEmpty())
        ids->gid = ::getpwnam(dealer.toLocal8Bit().constData())->pw_gid;
    return ids;
}

} // namespace

bool prepareWorkstation(const WorkstationFiles &files, QStringList *made, QString *error)
{
    const std::optional<OwnerIds> dealer = dealerIds(files.dealer, error);
    if (!dealer)
        return false;
    // The dealer's own folder: the terminal writes log.kav and its compaction there.
    if (!QFileInfo(files.programFolder).isDir()) {
        if (!makeFolder(files.programFolder, *dealer, S_IRWXU, error))
            return false;
        *made << files.programFolder;
    }
    const QString localLog = QDir(files.programFolder).filePath(QString::fromLatin1(vaduru::kLogFileName));
    // Each step from here to the dealer's registry file tests for its own file, so a run that
    // stopped at an error can be repeated and goes on with what is missing.
    if (!QFileInfo::exists(localLog)) {
        try {
            vaduru::LocalLogFile::create(localLog, files.localLogPassword);
        } catch (const db::DbError &failure) {
            *error = QStringLiteral("cannot make %1: %2").arg(localLog, failure.description());
            return false;
        }
        if (!giveTo(localLog, *dealer, error))
            return false;
        *made << localLog;
    }
    // The machine's file is the administrator's: the dealer reads it.
    if (!QFileInfo::exists(files.machineFile)) {
        // The empty ids are -1 and -1, so the file stays with the account that runs the tool. Its
        // folder is not made here and must exist.
        if (!writePlainFile(files.machineFile, kMachineRegistry, {}, error))
            return false;
        *made << files.machineFile;
    }
    // For a dealer whose home is /home/dealer this gives /home/dealer/.config/dud2/dud2-user.reg.
    // dealerIds has already refused an unknown name, so configFolderOf is asked about an account
    // that was found.
    const QString userFile = files.userFile.isEmpty()
                                 ? QDir(configFolderOf(files.dealer)).filePath(QStringLiteral("dud2/dud2-user.reg"))
                                 : files.userFile;
    if (!QFileInfo::exists(userFile)) {
        if (!makeFolder(QFileInfo(userFile).path(), *dealer, S_IRWXU, error) ||
            !writePlainFile(userFile, kUserRegistry, *dealer, error))
            return false;
        *made << userFile;
    }
    return copyHelpPages(files.helpSource, QDir(files.programFolder).filePath(QStringLiteral("help")), made, error);
}

} // namespace dbtool
