#pragma once

// The monitor's module: its globals, the checks of its command line and of the running
// programs, and its writer of rows into the terminal's local log file.

#include "core/logging.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ckav {

inline constexpr const char *kTitle = "Conexión KAV";         // title of every box, origin of every row
inline constexpr qint32 kPortInUseError = vaduru::kPortInUse; // the guard is held: another monitor runs
inline constexpr qint32 kGuardFileError = 75;                 // the guard file cannot be had (path/file access)
inline constexpr const char *kTerminalImage = "DUD2.exe";
inline constexpr const char *kAdministrativeImage = "DUD2ADM.exe";

inline QString gIpServidor;
inline qint32 gPuertoChequeo = 0;
inline qint32 gTiempoChequeo = 0;
inline QString gIp;             // the workstation's own address, may be empty
inline bool gExisteLog = false; // log.kav was there at start; never looked at again

QString title();

// A dotted address of four numbers: the first 1 to 254, the others 0 to 255.
bool IpValida(const QString &text);

// The image names of the processes of this desktop session (the user's, with this process's
// runtime folder); nothing, with the reason, when the process list cannot be read. Tests
// replace it.
using ProcessSource = std::function<std::optional<QStringList>(QString *error)>;
void setProcessSource(ProcessSource source); // empty: /proc
// Whether a process with that image name runs (".exe" and case aside). A failed query shows
// its error, logs it and answers false.
bool ProcesoActivo(const QString &imageName);

// The command line's values once accepted; otherwise the text of the refusal.
struct Parameters {
    QString server;
    qint32 port = 0;
    qint32 interval = 0;
};
struct CommandLineReading {
    std::optional<Parameters> parameters;
    QString refusal;
};
CommandLineReading readCommandLine(const QString &commandLine);

// Whole-number rounding with halves to the even number (2.5 gives 2, 3.5 gives 4).
qint64 roundHalfToEven(double value);

// Appends one unsent row to log.kav. Never raises; a file that cannot be opened shows its
// error, any other failure loses the row silently.
void WriteLogLocal(qint32 number, const QString &text, const QString &origin, const QString &type);

// The box every message of the monitor is shown in.
void showError(const QString &text);

} // namespace ckav
