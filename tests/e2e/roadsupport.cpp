/*
 * Holds the work the end-to-end tests have in common: running tools, making an installation with
 * its database and exchange, acting on the terminal's windows, and describing or clearing up a
 * road that failed. createDemoInstallation() joins most of the database part: it runs dud2-dbtool
 * inside a host, has firstDayServingTheDemo() choose a day, makes the demo again when that day
 * differs, and pins the server's clock to it. The caller must have registered the named database
 * connection beforehand. The tool and the simulator get their ports from the same function, so
 * they agree.
 */
#include "tests/e2e/roadsupport.h"

#include "platform/processes/processes.h"
#include "tests/e2e/netns.h"
#include "tests/support/businessdays.h"
#include "tests/support/simulator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUdpSocket>

namespace e2e {

namespace {

// Replaces what the file held; its folder must exist. A short write counts as a failure.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// How a terminal stands, for a failure's message.
QString stateOf(const QProcess &terminal)
{
    // Asked first, because the exit status and code tell something only about a process that has
    // ended.
    if (terminal.state() != QProcess::NotRunning)
        return QStringLiteral("running");
    return terminal.exitStatus() == QProcess::NormalExit ? QStringLiteral("ended (code %1)").arg(terminal.exitCode())
                                                         : QStringLiteral("ended (crashed or killed)");
}

} // namespace

QString binary(const char *name)
{
    // The folder is fixed when the test is compiled. The path is only put together, not checked,
    // so a program that was not built shows up when it is started.
    return QDir(QStringLiteral(DUD2_E2E_BIN_DIR)).filePath(QString::fromLatin1(name));
}

// The environment replaces the inherited one as a whole, so a caller adds to a copy of the
// system's. A tool still running at the timeout is killed when the local QProcess is destroyed.
bool runTool(const QString &program, const QStringList &arguments, QString *output,
             const QProcessEnvironment &environment, int timeoutMs)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    return toolSucceeded(tool, output, timeoutMs);
}

bool toolSucceeded(QProcess &tool, QString *output, int timeoutMs)
{
    // waitForFinished() answers false for a process whose end was already noticed, so call this
    // before an event loop has had the chance to see the tool end. After a timeout the output is
    // what had been written by then.
    const bool finished = tool.waitForFinished(timeoutMs);
    *output = QString::fromLocal8Bit(tool.readAll());
    return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

ScriptRun runScript(const QString &script, const QProcessEnvironment &environment)
{
    ScriptRun run;
    // -u also makes an unset variable an error, and pipefail makes a pipe fail with any of its
    // parts: "false | true" ends the script.
    run.ok = runTool(QStringLiteral("bash"),
                     {QStringLiteral("-euo"), QStringLiteral("pipefail"), QStringLiteral("-c"), script}, &run.output,
                     environment);
    return run;
}

QStringList guideShellBlocks(const QString &guide, const QString &heading)
{
    QFile file(guide);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    // The heading has to be a whole line, so "Install" does not find "## Installing"; it also
    // needs a line before it, as the leading line break is part of the match.
    const qsizetype start = text.indexOf(QStringLiteral("\n## ") + heading + u'\n');
    if (start < 0)
        return {};
    // Starting one character on skips the section's own heading. A "### " line does not end the
    // section, since a space must follow the second #. Without a further heading the section runs
    // to the end of the file.
    const qsizetype end = text.indexOf(QLatin1String("\n## "), start + 1);
    const QString section = text.mid(start, end < 0 ? -1 : end - start);
    // The shortest match ends each block at its first closing fence; a greedy one would swallow
    // everything up to the section's last. The captured text leaves the fences out.
    static const QRegularExpression block(QStringLiteral("```sh\\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList blocks;
    for (auto match = block.globalMatch(section); match.hasNext();)
        blocks << match.next().captured(1);
    return blocks;
}

QVariant onTheDatabase(const QString &connection, const QString &sql, const QVariantList &values)
{
    // database() tries to open a registered connection that is closed, so isOpen() tells whether
    // that worked. The values fill the statement's ? marks in order.
    QSqlDatabase database = QSqlDatabase::database(connection);
    if (!database.isOpen())
        return {};
    QSqlQuery query(database);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return {};
    }
    // A SELECT that finds no row also gives true, not an invalid value; a caller that expects a
    // date gets an invalid one from toDate().
    return query.next() ? query.value(0) : QVariant(true);
}

QDate firstDayServingTheDemo(const QSqlDatabase &database, const QDate &madeFor, const QList<int> &furtherDays)
{
    QList<int> offsets = furtherDays;
    QSqlQuery rows(database);
    // The first column is the days to settlement, the second those plus the term. A single row of
    // 1 and 8 leaves longest at 2 and gives the offsets 8, 1 and 2, after any further days passed
    // in; a settlement of 3 days would add 3 as well.
    if (!rows.exec(QStringLiteral("SELECT tqx_plaliq, tqx_plaliq + tqx_plarep FROM tqx_ordenes WHERE tqx_numord = "
                                  "2002 UNION SELECT tqx_plaliq, tqx_plaliq + tqx_plaord FROM tqx_ordenes_p")))
        return {};
    int longest = 2;
    while (rows.next()) {
        longest = std::max(longest, rows.value(0).toInt());
        offsets << rows.value(1).toInt();
    }
    for (int day = 1; day <= longest; ++day)
        offsets << day;
    return testing::BusinessCalendar::of(database).firstDayServing(madeFor, offsets);
}

bool pinServerClock(const QString &connection, const QDate &day)
{
    // Deleting first leaves the new row as the only one. An already empty table is no failure,
    // because onTheDatabase() gives true for a statement without rows; the insert runs only if the
    // delete did.
    return onTheDatabase(connection, QStringLiteral("DELETE FROM tqx_reloj")).isValid() &&
           onTheDatabase(connection, QStringLiteral("INSERT INTO tqx_reloj (fijo) VALUES (?)"),
                         {QDateTime(day, QTime::currentTime())})
               .isValid();
}

QStringList exchangePortArguments()
{
    // Gives --ports 52120,52121,52122 --check-port 52125.
    return {QStringLiteral("--ports"),
            QStringLiteral("%1,%2,%3").arg(kExchangePorts[0]).arg(kExchangePorts[1]).arg(kExchangePorts[2]),
            QStringLiteral("--check-port"), QString::number(kExchangeCheckPort)};
}

bool startExchange(QProcess &exchange, const TestNetwork &network, const QString &host, const QString &installation,
                   QByteArray *firstLine)
{
    TestNetwork::endsWithTheTest(exchange);
    // Errors go straight to the test's own error output, so the standard output read below starts
    // with the simulator's first line.
    exchange.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QDir folder(installation);
    network.start(exchange, host, testing::Simulator::program(),
                  QStringList{QStringLiteral("--host"), network.address(host)} + exchangePortArguments() +
                      QStringList{QStringLiteral("--journal"), folder.filePath(QStringLiteral("journal.jsonl")),
                                  QStringLiteral("--book"), folder.filePath(QStringLiteral("exchange-book.ini"))});
    // Output can arrive in pieces, so this waits for a whole line or for the process to end. In
    // the second case readLine() gives whatever is left, perhaps nothing, and the check for
    // "listening " answers false.
    while (!exchange.canReadLine() && exchange.state() != QProcess::NotRunning)
        exchange.waitForReadyRead(kWindowMs);
    *firstLine = exchange.readLine();
    return firstLine->startsWith("listening ");
}

bool createDemoInstallation(const TestNetwork &network, const DemoInstallation &installation, QString *failure)
{
    const QDir folder(installation.folder);
    const QString settings = folder.filePath(QStringLiteral("dud2.ini"));
    const QString book = folder.filePath(QStringLiteral("exchange-book.ini"));
    // The administrator's password travels in the environment, and only to the create and exchange
    // commands; settings and book run without it.
    QProcessEnvironment administrator = QProcessEnvironment::systemEnvironment();
    administrator.insert(QStringLiteral("DUD2_ADMIN_PASSWORD"), installation.adminPassword);
    const QStringList create{
        QStringLiteral("create"), QStringLiteral("--settings"), settings, QStringLiteral("--book"), book,
        QStringLiteral("--demo")};
    // Each run puts its output into *failure, successful ones too, so the text means a failure
    // only when the function returns false.
    const auto tool = [&](const QStringList &arguments, const QProcessEnvironment &environment) {
        return network.run(installation.host, binary("dud2-dbtool"), arguments, failure, environment);
    };
    // The order matters: the settings file is named to both later commands, and the book's file to
    // create. The first command that fails ends the chain with its output in *failure.
    if (!tool({QStringLiteral("settings"), QStringLiteral("--file"), settings, QStringLiteral("--postgres"),
               installation.servers, QStringLiteral("--program-folder"), QStringLiteral(".")},
              QProcessEnvironment::systemEnvironment()) ||
        !tool({QStringLiteral("book"), QStringLiteral("--settings"), settings, QStringLiteral("--file"), book},
              QProcessEnvironment::systemEnvironment()) ||
        !tool(create, administrator))
        return false;

    // Passing false fetches the connection without opening it, so that open() is called here,
    // after create has made the database, and its error can be reported.
    QSqlDatabase database = QSqlDatabase::database(installation.connection, false);
    if (!database.open()) {
        *failure = database.lastError().text();
        return false;
    }
    const QDate madeFor =
        onTheDatabase(installation.connection, QStringLiteral("SELECT MAX(tqx_fecha) FROM tqx_demo_dia")).toDate();
    const QDate day = firstDayServingTheDemo(database, madeFor);
    if (!day.isValid()) {
        *failure = QStringLiteral("no day serves the demo of ") + madeFor.toString(Qt::ISODate);
        return false;
    }
    if (day != madeFor) {
        // The test's own session is closed while the tool replaces the database, and opened again
        // on the new one.
        database.close();
        // The same create command again, now told to replace the database and to make the demo for
        // the chosen day instead of its own choice.
        if (!tool(create + QStringList{QStringLiteral("--replace"), QStringLiteral("--day"), day.toString(Qt::ISODate)},
                  administrator))
            return false;
        if (!database.open()) {
            *failure = database.lastError().text();
            return false;
        }
    }
    // Comes after the last create: the pin is a row in the database, and a replacement made later
    // would not keep it.
    if (!pinServerClock(installation.connection, day)) {
        *failure = QStringLiteral("the server's clock was not pinned");
        return false;
    }
    return tool(QStringList{QStringLiteral("exchange"), QStringLiteral("--settings"), settings,
                            QStringLiteral("--address"), installation.exchangeAddress} +
                    exchangePortArguments(),
                administrator);
}

bool writeRegistries(const QString &folder)
{
    const QDir dir(folder);
    // REGEDIT4 is the first line of the older, 8-bit .reg format. With these settings an amount
    // reads 1,234.50. The user's file is written only if the machine's was.
    return writeFile(dir.filePath(QStringLiteral("machine.reg")),
                     "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\n\"NLS_DATE_FORMAT\"=\"dd/MM/yyyy\"\n") &&
           writeFile(dir.filePath(QStringLiteral("user.reg")),
                     "REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\International]\n\"sDecimal\"=\".\"\n"
                     "\"sThousand\"=\",\"\n\"sShortDate\"=\"dd/MM/yyyy\"\n");
}

bool copyHelpPages(const QString &folder)
{
    const QDir target(QDir(folder).filePath(QStringLiteral("help")));
    if (!QDir().mkpath(target.path()))
        return false;
    const QDir help(binary("help"));
    for (const QString &page : help.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        // QFile::copy() does not overwrite, so a second call for the same folder fails at the
        // first page. Only .html files directly in the build's help folder are taken.
        if (!QFile::copy(help.filePath(page), target.filePath(page)))
            return false;
    }
    return true;
}

QStringList boxesShown(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Skipping empty parts drops the piece after the last line break: "a\nb\n" gives two boxes,
    // not three.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QString sceneOf(const X11Session &desktop, const QList<QProcess *> &terminals, const QStringList &boxes)
{
    QStringList states;
    for (const QProcess *terminal : terminals)
        states << stateOf(*terminal);
    // Reads, for instance, "windows: [Kavora]; terminals: [running, ended (code 1)]; boxes: []".
    return QStringLiteral("windows: [%1]; terminals: [%2]; boxes: [%3]")
        .arg(desktop.visibleTitles().join(QStringLiteral(", ")), states.join(QStringLiteral(", ")),
             boxes.join(QStringLiteral(" | ")));
}

QByteArray situation(const char *what, const X11Session &desktop, const QList<QProcess *> &terminals,
                     const QStringList &boxes)
{
    // The bytes are returned by value; a caller that takes constData() for QVERIFY2 must do so
    // within the same expression or keep the array.
    return (QString::fromLatin1(what) + QStringLiteral("; ") + sceneOf(desktop, terminals, boxes)).toLocal8Bit();
}

QString shot(const X11Session &desktop, const QString &folder, const QString &name, std::optional<WindowId> window)
{
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!desktop.screenshot(file, window))
        qWarning("screenshot %s not taken", qPrintable(name));
    return file;
}

bool typeSignOn(X11Session &desktop, const QString &user, const QString &password)
{
    // Stops at the first input that fails, so Return is not pressed on a half-filled form. True
    // means the keys were sent, not that the sign-on was accepted.
    return desktop.type(user) && desktop.keys({QStringLiteral("Tab")}) && desktop.type(password) &&
           desktop.keys({QStringLiteral("Return")});
}

std::optional<WindowId> openOfferBookToTransfer(X11Session &desktop, WindowId board)
{
    // Both points are tied to the board's layout, so a change to its rows or columns has to be
    // followed here.
    if (!desktop.click(board, QPoint(300, 152)) || !desktop.click(board, QPoint(769, 77)))
        return std::nullopt;
    return desktop.waitForWindow(titles::kOfferBookTransfer, kWindowMs);
}

void endEverythingStarted(const QList<QProcess *> &terminals, const QString &runtimeFolder)
{
    // The road's own terminals go first and are waited for through their QProcess, up to 5 seconds
    // each, before the list of the remaining processes is taken.
    for (QProcess *terminal : terminals) {
        if (terminal->state() != QProcess::NotRunning) {
            terminal->kill();
            terminal->waitForFinished(5000);
        }
    }
    QString error;
    const std::optional<QList<processes::Process>> all = processes::list(&error);
    if (!all)
        return;
    // Folders are compared as text, so a trailing slash is cleaned off first: "/tmp/road/" becomes
    // "/tmp/road".
    const QString ours = QDir::cleanPath(runtimeFolder);
    for (const processes::Process &process : *all) {
        // The test may itself carry the runtime folder, so it must leave itself out. A process
        // that cannot be ended does not stop the others from being tried.
        if (process.runtimeFolder == ours && process.pid != processes::currentProcess())
            processes::end(process.pid, &error);
    }
}

bool udpPortIsFree(quint16 port)
{
    QUdpSocket probe;
    // DontShareAddress makes the bind fail when another socket holds the port. The probe lets go
    // of it on return, so the answer holds only for that moment.
    return probe.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress);
}

} // namespace e2e
