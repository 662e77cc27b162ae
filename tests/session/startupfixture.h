/*
 * Builds, for the length of one test, the machine a terminal starts on. The Workstation
 * constructor sets environment variables, registry values, database rows and process-wide hooks,
 * and its destructor puts the environment and the hooks back. A test calls start(), lets the
 * timers run in waitForChain(), and then reads the outcome from the recorder, the opened and
 * started lists and the client log in the database. Because the hooks and the environment belong
 * to the whole process, only one Workstation may live at a time.
 */
#pragma once

// A workstation ready for the terminal's start: a fresh exchange database with the active
// version and a server row on free ports, correct regional settings, an empty local log file,
// and stand-ins that record what the start-up would open, start and bring to the front.

#include "core/locallog.h"
#include "core/passwordhash.h"
#include "core/regionsettings.h"
#include "core/vaduru.h"
#include "platform/desktop/windowdirectory.h"
#include "platform/ui/modal.h"
#include "platform/ui/windowregistry.h"
#include "session/frmInicio.h"
#include "session/frmLogin.h"
#include "session/FrmOBRIX800000.h"
#include "session/frmMercado.h"
#include "session/monitorlaunch.h"
#include "windowbase/childwindows.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/processtable.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <memory>

namespace startup {

inline bool udpPortIsFree(quint16 port)
{
    QUdpSocket probe;
    // DontShareAddress makes the bind fail while another socket holds the port. The probe closes
    // on return, so asking does not keep the port taken.
    return probe.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress);
}

// A UDP port that nobody holds right now.
inline quint16 freeUdpPort()
{
    QUdpSocket probe;
    // Port 0 lets the system choose; localPort() then tells which port it gave. The socket closes
    // on return, so that the code under test can bind the same number.
    probe.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress);
    return probe.localPort();
}

// One row of tqx_log_cliente as events() reads it: code is tqx_idsuce, text is tqx_suceso and kind
// is tqx_tiplog.
struct LoggedEvent {
    qint64 code;
    QString text;
    QString kind;
};

// The windows that follow an accepted sign-on, as the stand-ins record their opening.
enum class NextWindow { PasswordChange, MarketSelection };

// One call of the program starter, recorded instead of run.
struct StartedProgram {
    QString program;
    QStringList arguments;
};

// Holds everything a start-up test needs. The hooks it installs capture this object, so it must
// outlive the windows and is the one to delete them.
class Workstation {
public:
    explicit Workstation(
        const QString &databaseAccount = QString::fromLatin1(config::InstallationSettings::kDefaultDatabaseAccount))
        : database(false, databaseAccount)
    {
        // The start-up's own files (its window-directory entry) stay in a folder of the test's.
        m_savedRuntimeFolder = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder.path()));
        resetSession();
        // The two registry files are named before setRegional() writes, so that the values go to
        // the test's own folder.
        qputenv("DUD2_REGISTRY_MACHINE",
                QDir(database.programFolder()).filePath(QStringLiteral("machine.reg")).toLocal8Bit());
        qputenv("DUD2_REGISTRY_USER",
                QDir(database.programFolder()).filePath(QStringLiteral("user.reg")).toLocal8Bit());
        setRegional(QStringLiteral("dd/MM/yyyy"), QStringLiteral(","), QStringLiteral("."),
                    QStringLiteral("dd/MM/yyyy"));
        vaduru::LocalLogFile::create(vaduru::localLogPath(), database.settings().localLogPassword);
        database.exec(
            QStringLiteral("INSERT INTO tqx_version (tqx_aplica, tqx_versio, tqx_estado) VALUES ('OPE', ?, 'A')"),
            {vaduru::VersionNumber()});
        // Chosen before the insert because the server row carries it as tqx_port_1, and kept in
        // the member so that a test can use the same port.
        notificationPort = freeUdpPort();
        database.exec(
            QStringLiteral("INSERT INTO tqx_ip_server (tqx_numeip, tqx_puerto, tqx_tiempo, tqx_port_0, tqx_port_1, "
                           "tqx_port_2) VALUES ('127.0.0.1', 52125, 5000, 52120, ?, 52122)"),
            {int(notificationPort)});
        // Makes a child-window entry whose create function only notes which window was asked for.
        // It returns null, so no real window follows the sign-on.
        const auto standIn = [this](const char *name, NextWindow next) {
            vaduru::ChildWindow entry;
            entry.name = QString::fromLatin1(name);
            entry.create = [this, next](QWidget *) -> QWidget * {
                opened << next;
                return nullptr;
            };
            return entry;
        };
        vaduru::setChildWindowsForTesting({standIn(FrmOBRIX800000::kName, NextWindow::PasswordChange),
                                           standIn(frmMercado::kName, NextWindow::MarketSelection)});
        // Returning true tells the caller that the program started, although only its name and
        // arguments were noted.
        setProgramStarter([this](const QString &program, const QStringList &arguments) {
            started << StartedProgram{program, arguments};
            return true;
        });
        // Other terminals, where a test puts one in the process table, do not answer unless told.
        desktop::WindowDirectory::setStand(
            {[](const QString &, qint64, const QStringList &) { return std::optional<QStringList>(); },
             [](const QString &, qint64, const QStringList &) {}});
    }

    ~Workstation()
    {
        // The windows go first, while the hooks and the database they may use are still there.
        // Deleting a null pointer does nothing, so no check is needed.
        for (const QString &name : {QStringLiteral("frmLogin"), QStringLiteral("frmInicio")})
            delete ui::WindowRegistry::window(name);
        vaduru::setChildWindowsForTesting({});
        setProgramStarter({});
        desktop::WindowDirectory::setStand({});
        desktop::WindowDirectory::setDisplayStand({});
        ui::setModalDriver({});
        resetSession();
        qunsetenv("DUD2_REGISTRY_MACHINE");
        qunsetenv("DUD2_REGISTRY_USER");
        // qgetenv() gives a null array for a variable that was not set. Such a variable is removed
        // again, while one that was set but empty gets its empty value back.
        if (m_savedRuntimeFolder.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_savedRuntimeFolder);
    }

    static void resetSession()
    {
        // Runs at both ends of the fixture's life, so that neither the session state nor the count
        // of program ends passes from one test to the next.
        testing::resetSession();
        ui::resetProgramEndCount();
    }

    static void setRegional(const QString &oracle, const QString &thousands, const QString &decimal,
                            const QString &date)
    {
        // Each QVERIFY here leaves only this function when it fails: the test is marked as failed,
        // but the caller goes on. A test can call this again before start() to try other settings.
        const QString international = QString::fromLatin1(vaduru::kInternationalKey);
        QVERIFY(vaduru::WriteStringToRegistry(registry::kLocalMachine, QString::fromLatin1(vaduru::kOracleKey),
                                              QString::fromLatin1(vaduru::kNlsDateFormat), oracle));
        QVERIFY(vaduru::WriteStringToRegistry(registry::kCurrentUser, international, QStringLiteral("sThousand"),
                                              thousands));
        QVERIFY(
            vaduru::WriteStringToRegistry(registry::kCurrentUser, international, QStringLiteral("sDecimal"), decimal));
        QVERIFY(
            vaduru::WriteStringToRegistry(registry::kCurrentUser, international, QStringLiteral("sShortDate"), date));
    }

    // Loads the program's first window, as the terminal's start does.
    frmLogin *start()
    {
        // The caller does not own the window; the destructor finds it by its registered name and
        // deletes it.
        auto *login = new frmLogin;
        login->loadWindow();
        return login;
    }

    // Looked up afresh on each call, because the windows can go away while the chain runs. The
    // result may be null, and callers have to check it.
    static frmInicio *startupWindow() { return ui::WindowRegistry::find<frmInicio>(QStringLiteral("frmInicio")); }
    static frmLogin *login() { return ui::WindowRegistry::find<frmLogin>(QStringLiteral("frmLogin")); }

    // True once the check chain has made the sign-on visible.
    static bool signOnVisible()
    {
        frmLogin *window = login();
        return window && window->isVisible();
    }

    // The chain is over when the sign-on shows, the program ended, or it stopped: no timer of
    // the chain is due any more (exactly one is while it runs).
    bool chainOver() const
    {
        if (signOnVisible() || recorder.programEnds() > 0)
            return true;
        // No start-up window counts as over, which also keeps the timers below from being read
        // through a null pointer. It means that the question makes sense only after start();
        // before it the answer is true at once.
        const frmInicio *window = startupWindow();
        if (!window)
            return true;
        // One active timer is enough to say that the chain still runs.
        for (const QTimer *timer : {window->chk01, window->chk02, window->chk03, window->chk04, window->chk05}) {
            if (timer->isActive())
                return false;
        }
        return true;
    }

    // Runs the event loop while it waits, without which the chain's timers would not fire. On a
    // timeout the failure is recorded and only this function returns.
    void waitForChain(int milliseconds = 30000) { QTRY_VERIFY_WITH_TIMEOUT(chainOver(), milliseconds); }

    QList<LoggedEvent> events()
    {
        QList<LoggedEvent> result;
        // Reads the client log table in the database, oldest event first, not the local log file.
        db::Recordset rows = database.query(
            QStringLiteral("SELECT tqx_idsuce, tqx_suceso, tqx_tiplog FROM tqx_log_cliente ORDER BY tqx_feclog"));
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            result << LoggedEvent{rows.integer(QStringLiteral("tqx_idsuce")), rows.text(QStringLiteral("tqx_suceso")),
                                  rows.text(QStringLiteral("tqx_tiplog"))};
        return result;
    }

    QList<qint64> eventCodes()
    {
        QList<qint64> codes;
        for (const LoggedEvent &event : events())
            codes << event.code;
        return codes;
    }

    // A user of the sign-on: house 01, group with the module and access given.
    void addUser(const QString &code, const QString &password, const QString &modulo = QStringLiteral("O"),
                 const QString &acceso = QStringLiteral("C"))
    {
        // The house is shared by the users a test adds, so it is inserted only for the first of
        // them.
        if (database.scalar(QStringLiteral("SELECT COUNT(*) FROM tmv_casas WHERE tmv_codcas = '01'")).toInt() == 0) {
            database.exec(
                QStringLiteral("INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope, tmv_ctacli, "
                               "tmv_ctacod, tmv_ctatcu, tmv_parkav) VALUES ('01', 'VALPAC', 'Valores del Pacífico', "
                               "'L', '0100001', 7, 'P', 'S')"));
        }
        // Each user gets a group of its own, named with G and at most nine characters of the code:
        // OPER1 gives GOPER1. Codes that agree in their first nine characters would give the same
        // group.
        const QString group = QStringLiteral("G") + code.left(9);
        database.exec(QStringLiteral("INSERT INTO seg_grupo (seg_codgrp, seg_nomgrp) VALUES (?, 'Grupo')"), {group});
        database.exec(QStringLiteral("INSERT INTO tqx_grupo_rol (tqx_codgrp, tqx_modulo, tqx_acceso) VALUES (?, ?, ?)"),
                      {group, modulo, acceso});
        // The change date in 2099 lies far ahead and seg_camclv is N, so the sign-on has no reason
        // to ask this user for a new password.
        database.exec(
            QStringLiteral("INSERT INTO seg_usuario (seg_codusu, seg_nomusu, seg_codgrp, seg_codcas, seg_codacb, "
                           "seg_estado, seg_camclv, seg_feccam, seg_fecreg, seg_vigclv, seg_clvhash) "
                           "VALUES (?, 'Usuario', ?, '01', 'A01', 'A', 'N', ?, ?, 90, ?)"),
            {code, group, QDate(2099, 1, 1), QDate(2025, 1, 6), vaduru::PasswordHash::make(password, 1000)});
        // Uses the same house 01 and agent A01 as the user row above; the two rows have to agree.
        database.exec(
            QStringLiteral("INSERT INTO tqx_habil_tiex (tqx_codcas, tqx_codusu, tqx_codacb, tqx_titex1, tqx_titex2, "
                           "tqx_repacc, tqx_negafp, tqx_opegar) VALUES ('01', ?, 'A01', 'S', 'N', 'S', 'N', 'S')"),
            {code});
    }

    // Members are built in this order and destroyed in reverse after the destructor's body, so the
    // folder and the database outlast the clean-up of windows and hooks.
    QTemporaryDir runtimeFolder;
    testing::TestDatabase database;
    testing::MessageRecorder recorder;
    testing::ProcessTable processTable; // the processes the start-up sees: only the test's
    quint16 notificationPort = 0;
    QList<NextWindow> opened;
    QList<StartedProgram> started;

private:
    QByteArray m_savedRuntimeFolder;
};

// A stand-in process with the image name given (a copy of sleep), for the process checks.
class NamedProcess {
public:
    NamedProcess(const QString &folder, const QString &imageName)
    {
        // The running number gives each process a folder of its own, process1, process2 and so on,
        // so that two of them can have the same image name.
        static int made = 0;
        const QString own = QDir(folder).filePath(QStringLiteral("process%1").arg(++made));
        QDir().mkpath(own);
        const QString copy = QDir(own).filePath(imageName);
        QFile::copy(QStringLiteral("/bin/sleep"), copy);
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The copy sleeps for 60 seconds, so it ends by itself even if nothing stops it. Waiting
        // for the start ensures that the process is there when the constructor returns.
        process.start(copy, {QStringLiteral("60")});
        process.waitForStarted();
    }
    ~NamedProcess()
    {
        // Waiting after the kill collects the child, so that it has left the system's process
        // table before the next check and QProcess is not destroyed while it runs.
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
};

} // namespace startup
