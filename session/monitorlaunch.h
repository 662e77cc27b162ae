#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// How the terminal starts the connection monitor: the program beside the terminal, with one
// argument "address,port,interval" and no shell in between.

// True for four dot-separated decimal numbers, the first from 1 to 254, the others from 0 to
// 254: the only addresses the monitor accepts.
bool isMonitorServerAddress(const QString &address);

struct MonitorLaunch {
    QString program;
    QStringList arguments;
    qint32 errorNumber = 0; // with error: why the monitor cannot be started
    QString error;
};

// The monitor's program and argument for a server; an address the monitor would refuse gives
// an error instead.
MonitorLaunch monitorLaunch(const QString &serverAddress, qint32 checkPort, qint32 checkInterval);

// Starts a program detached (nothing waits for it); false when it cannot be started.
bool startProgram(const QString &program, const QStringList &arguments);

// Tests: see the start instead of making it (empty: start for real).
using ProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
void setProgramStarter(ProgramStarter starter);
