/*
 * Builds the connection monitor's command line and starts programs detached, as two separate
 * steps. monitorLaunch only fills a MonitorLaunch, whose error has to be looked at before its
 * program and arguments go to startProgram. One replaceable starter, held for the whole process,
 * stands in front of the real start.
 */
#include "session/monitorlaunch.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace {

ProgramStarter &starter()
{
    static ProgramStarter instance;
    return instance;
}

} // namespace

bool isMonitorServerAddress(const QString &address)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch match = pattern.match(address);
    if (!match.hasMatch())
        return false;
    for (int part = 1; part <= 4; ++part) {
        // The pattern lets through up to 999, so the range is checked here: 254 passes, 255 fails
        // in any part, 0 fails only in the first.
        const int value = match.captured(part).toInt();
        if (value >= 255 || (part == 1 && value == 0))
            return false;
    }
    return true;
}

MonitorLaunch monitorLaunch(const QString &serverAddress, qint32 checkPort, qint32 checkInterval)
{
    MonitorLaunch launch;
    launch.program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ckav"));
    if (!isMonitorServerAddress(serverAddress)) {
        // program is already filled at this point, so errorNumber, not an empty program, tells a
        // refusal.
        launch.errorNumber = 5; // invalid procedure call or argument
        launch.error = QStringLiteral("Dirección del servidor no válida para el monitor de conexión: ") + serverAddress;
        return launch;
    }
    launch.arguments << serverAddress + QLatin1Char(',') + QString::number(checkPort) + QLatin1Char(',') +
                            QString::number(checkInterval);
    return launch;
}

bool startProgram(const QString &program, const QStringList &arguments)
{
    if (starter())
        return starter()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void setProgramStarter(ProgramStarter newStarter)
{
    starter() = std::move(newStarter);
}
