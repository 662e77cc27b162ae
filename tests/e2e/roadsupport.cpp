#include "tests/e2e/roadsupport.h"

#include "platform/processes/processes.h"
#include "tests/support/businessdays.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUdpSocket>

namespace e2e {

namespace {

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// How a terminal stands, for a failure's message.
QString stateOf(const QProcess &terminal)
{
    if (terminal.state() != QProcess::NotRunning)
        return QStringLiteral("running");
    return terminal.exitStatus() == QProcess::NormalExit ? QStringLiteral("ended (code %1)").arg(terminal.exitCode())
                                                         : QStringLiteral("ended (crashed or killed)");
}

} // namespace

QString binary(const char *name)
{
    return QDir(QStringLiteral(DUD2_E2E_BIN_DIR)).filePath(QString::fromLatin1(name));
}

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
    const bool finished = tool.waitForFinished(timeoutMs);
    *output = QString::fromLocal8Bit(tool.readAll());
    return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

ScriptRun runScript(const QString &script, const QProcessEnvironment &environment)
{
    ScriptRun run;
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
    const qsizetype start = text.indexOf(QStringLiteral("\n## ") + heading + u'\n');
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(QLatin1String("\n## "), start + 1);
    const QString section = text.mid(start, end < 0 ? -1 : end - start);
    static const QRegularExpression block(QStringLiteral("```sh\\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList blocks;
    for (auto match = block.globalMatch(section); match.hasNext();)
        blocks << match.next().captured(1);
    return blocks;
}

QVariant onTheDatabase(const QString &connection, const QString &sql, const QVariantList &values)
{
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
    return query.next() ? query.value(0) : QVariant(true);
}

QDate firstDayServingTheDemo(const QSqlDatabase &database, const QDate &madeFor, const QList<int> &furtherDays)
{
    QList<int> offsets = furtherDays;
    QSqlQuery rows(database);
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
    return onTheDatabase(connection, QStringLiteral("DELETE FROM tqx_reloj")).isValid() &&
           onTheDatabase(connection, QStringLiteral("INSERT INTO tqx_reloj (fijo) VALUES (?)"),
                         {QDateTime(day, QTime::currentTime())})
               .isValid();
}

bool writeRegistries(const QString &folder)
{
    const QDir dir(folder);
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
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QString sceneOf(const X11Session &desktop, const QList<QProcess *> &terminals, const QStringList &boxes)
{
    QStringList states;
    for (const QProcess *terminal : terminals)
        states << stateOf(*terminal);
    return QStringLiteral("windows: [%1]; terminals: [%2]; boxes: [%3]")
        .arg(desktop.visibleTitles().join(QStringLiteral(", ")), states.join(QStringLiteral(", ")),
             boxes.join(QStringLiteral(" | ")));
}

QByteArray situation(const char *what, const X11Session &desktop, const QList<QProcess *> &terminals,
                     const QStringList &boxes)
{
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
    return desktop.type(user) && desktop.keys({QStringLiteral("Tab")}) && desktop.type(password) &&
           desktop.keys({QStringLiteral("Return")});
}

std::optional<WindowId> openOfferBookToTransfer(X11Session &desktop, WindowId board)
{
    if (!desktop.click(board, QPoint(300, 152)) || !desktop.click(board, QPoint(769, 77)))
        return std::nullopt;
    return desktop.waitForWindow(titles::kOfferBookTransfer, kWindowMs);
}

void endEverythingStarted(const QList<QProcess *> &terminals, const QString &runtimeFolder)
{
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
    const QString ours = QDir::cleanPath(runtimeFolder);
    for (const processes::Process &process : *all) {
        if (process.runtimeFolder == ours && process.pid != processes::currentProcess())
            processes::end(process.pid, &error);
    }
}

bool udpPortIsFree(quint16 port)
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress);
}

} // namespace e2e
