#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

namespace dbtool {

// Who a file of the installation belongs to. Empty names: the user who runs the tool.
struct FileOwner {
    QString user;
    QString group;
};

// The numeric ids of an owner; nothing, with a message, when the system knows no such user or
// group.
struct OwnerIds {
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
};
std::optional<OwnerIds> resolveOwner(const FileOwner &owner, QString *error);

// Writes a file that holds secrets whole or not at all: made beside the target readable by its
// owner only (and by the group when one is named: 0640), given to the owner, then renamed into
// place. Never replaces a file that exists. False with a message.
bool writeSecretFile(const QString &path, const QByteArray &content, const FileOwner &owner, QString *error);

// What a workstation needs for its first start, in the program folder of its settings: the
// folder itself, the local log file, the machine's registry file and the help pages; and the
// dealer's own registry file. Made for the dealer's account when one is named.
struct WorkstationFiles {
    QString settingsFile;
    QString programFolder;
    QString localLogPassword;
    QString dealer;      // the Unix account that runs the terminal; empty: the one running the tool
    QString helpSource;  // the help pages that come with the tool
    QString machineFile; // where the machine's registry file goes
    QString userFile;    // where the dealer's registry file goes; empty: his configuration folder
};
// Makes what is missing (the help pages always come anew) and says each thing it made; false
// with a message at the first thing it cannot make.
bool prepareWorkstation(const WorkstationFiles &files, QStringList *made, QString *error);

} // namespace dbtool
