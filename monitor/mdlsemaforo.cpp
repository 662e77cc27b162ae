/*
 * Holds the monitor's helpers: reading the command line, looking for running programs, showing
 * errors and writing rows to the local log file. FrmSemaforo calls them at start-up and at its
 * ticks. ProcesoActivo and WriteLogLocal use the globals gExisteLog and gIp, which Form_Load has
 * to set beforehand. Failures are reported through return values or a message box; database errors
 * are caught here and do not reach the window.
 */
#include "monitor/mdlsemaforo.h"

#include "core/locallog.h"
#include "platform/base/messagebox.h"
#include "platform/config/installationsettings.h"
#include "platform/db/dberror.h"
#include "platform/processes/processes.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace ckav {

namespace {

// Reported when the process list cannot be read, as the workstation's run-time numbers it.
constexpr qint32 kProcessListError = 70;

ProcessSource &processSource()
{
    // Created on first use. While it is empty, ProcesoActivo reads the real process table.
    static ProcessSource source;
    return source;
}

// No value means the list could not be read, with the reason in error; an empty list is a valid
// answer. Processes of other sessions are left out.
std::optional<QStringList> runningImageNames(QString *error)
{
    const std::optional<QList<processes::Process>> all = processes::table().list(error);
    if (!all)
        return std::nullopt;
    QStringList names;
    for (const processes::Process &process : *all)
        if (processes::isInThisSession(process))
            names << process.imageName;
    return names;
}

bool isNumeric(const QString &text, double *value)
{
    bool ok = false;
    // The C locale makes the decimal sign a point whatever the workstation's settings. "1e3" is
    // read as 1000; infinity and NaN are turned down below.
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && value)
        *value = number;
    return ok && std::isfinite(number);
}

bool readAddressPart(const QString &part, int *value)
{
    if (part.isEmpty() || part.size() > 3)
        return false;
    // isDigit also accepts digits of other scripts, so the second test limits them to 0 to 9.
    // Signs and blanks fail too. With at most three digits toInt cannot overflow, and "010" is
    // read as 10.
    for (QChar c : part)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    *value = part.toInt();
    return true;
}

} // namespace

QString title()
{
    return QString::fromUtf8(kTitle);
}

void showError(const QString &text)
{
    ui::messageBox(text, ui::Buttons::Ok, ui::Icon::Critical, title());
}

bool IpValida(const QString &text)
{
    if (!text.contains(QLatin1Char('.')))
        return false;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        int value = 0;
        if (!readAddressPart(parts.at(i), &value))
            return false;
        const int lowest = i == 0 ? 1 : 0;
        const int highest = i == 0 ? 254 : 255;
        if (value < lowest || value > highest)
            return false;
    }
    return true;
}

void setProcessSource(ProcessSource source)
{
    processSource() = std::move(source);
}

// An unreadable process list is shown, logged if there is a log file, and answered with false, so
// callers treat it like a program that is not running.
bool ProcesoActivo(const QString &imageName)
{
    QString error;
    const std::optional<QStringList> names = processSource() ? processSource()(&error) : runningImageNames(&error);
    if (!names) {
        showError(QString::number(kProcessListError) + QLatin1Char(' ') + error);
        if (gExisteLog)
            WriteLogLocal(kProcessListError, error, title(), QStringLiteral("3"));
        return false;
    }
    for (const QString &name : *names)
        if (processes::imageNameMatches(name, imageName))
            return true;
    return false;
}

qint64 roundHalfToEven(double value)
{
    return qint64(std::nearbyint(value)); // the default rounding mode takes halves to even
}

CommandLineReading readCommandLine(const QString &commandLine)
{
    if (commandLine.isEmpty())
        return {std::nullopt, QStringLiteral("Esta aplicación requiere parámetros")};
    const QStringList parts = commandLine.split(QLatin1Char(','));
    if (parts.size() != 3)
        return {std::nullopt, QStringLiteral("Número de parámetros invalido")};
    double port = 0;
    double interval = 0;
    const bool addressValid = IpValida(parts.at(0));
    const bool portNumeric = isNumeric(parts.at(1), &port);
    const bool intervalNumeric = isNumeric(parts.at(2), &interval);
    if (!addressValid || !portNumeric || !intervalNumeric)
        return {std::nullopt, QStringLiteral("Valores invalidos")};
    // A port exists from 1 to 65535; a larger number could never be checked.
    if (roundHalfToEven(port) < 1 || roundHalfToEven(port) > 65535 || interval < 1000 || interval > 60000)
        return {std::nullopt, QStringLiteral("Valores fuera de rango")};
    // The port was tested after rounding, so "65535.5" becomes 65536 and is refused. The interval
    // was tested before it, so "999.6" is refused although it would round to 1000.
    return {Parameters{parts.at(0), qint32(roundHalfToEven(port)), qint32(roundHalfToEven(interval))}, QString()};
}

// Opens and closes the file for each row. The callers test gExisteLog first; this function does
// not.
void WriteLogLocal(qint32 number, const QString &text, const QString &origin, const QString &type)
{
    const config::InstallationSettings &settings = config::InstallationSettings::current();
    vaduru::LocalLogFile file;
    try {
        file.open(vaduru::localLogPath(), settings.localLogPassword);
    } catch (const db::DbError &error) {
        showError(QString::number(error.number()) + QLatin1Char(' ') + error.description());
        return;
    }
    const QString unknown = QStringLiteral("?");
    vaduru::LocalLogRow row;
    row.tiplog = type;
    row.feclog = QDateTime::currentDateTime();
    row.orilog = origin;
    row.idsuce = number;
    row.modulo = unknown;
    row.acceso = unknown;
    // Longer texts are cut to their first 100 characters.
    row.suceso = text.left(100);
    row.codusu = unknown;
    row.numipe = gIp.isEmpty() ? unknown : gIp;
    row.codcas = unknown;
    row.tipmer = unknown;
    row.numses = QStringLiteral("0");
    try {
        file.insert(row);
    } catch (const db::DbError &) {
        // A row that cannot be written is lost: the writer never stops the monitor.
    }
    // Reached after a failed insert too, since the handler above falls through.
    file.close();
}

} // namespace ckav
