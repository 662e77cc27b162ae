#pragma once

#include <QString>

// Where the user's programs keep the files they share with each other on this machine (local
// sockets, locks): never in the temporary folder that every user shares.
namespace processes {

// The runtime folder a process with that environment uses: $XDG_RUNTIME_DIR when it names an
// absolute path, else a folder of the user's own under its temporary folder ($TMPDIR, else
// /tmp). The terminals that use one runtime folder are one desktop session's.
QString runtimeFolderFor(const QString &xdgRuntimeDir, const QString &tmpDir, uint uid);

// This process's runtime folder, made (mode 0700) when it is the fallback and missing. Empty,
// with the reason in *error, when it is not a folder that only this user may enter: files put
// there could be read or replaced by others.
QString userRuntimeFolder(QString *error = nullptr);

} // namespace processes
