#pragma once

// A user the server has accepted, in a fresh exchange database, with the session state a
// sign-on leaves behind; the exchange simulator stands in for the server.

#include "core/connections.h"
#include "core/locallog.h"
#include "core/messaging.h"
#include "core/passwordcheck.h"
#include "core/passwordhash.h"
#include "core/vaduru.h"
#include "platform/ui/windowregistry.h"
#include "tests/support/databasesession.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/simulator.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace testing {

inline const QString kUser = QStringLiteral("OPER1");
inline const QString kPassword = QStringLiteral("Actual123");
inline const QString kWorkstation = QStringLiteral("10.1.2.3");
inline const QDate kServerDate(2026, 3, 9);

// A UDP port nobody holds right now.
inline quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// The user's password as the server keeps it: one he works with, or one he must change before
// the server lets him reach his house's rows (the forced change's fixtures).
enum class PasswordState { Current, MustChange };

class SignedOnUser {
public:
    explicit SignedOnUser(const QStringList &simulatorArguments = {}, PasswordState password = PasswordState::Current)
        : database(std::make_unique<TestDatabase>())
        , simulator(std::make_unique<Simulator>(simulatorArguments))
    {
        using namespace vaduru;
        resetSession();
        LocalLogFile::create(localLogPath(), database->settings().localLogPassword);
        database->pinServerClock(QDateTime(kServerDate, QTime(10, 15, 42)));
        exec("INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope) VALUES ('01', 'CASA1', 'Casa Uno  "
             "', 'L')");
        exec("INSERT INTO seg_grupo (seg_codgrp, seg_nomgrp) VALUES ('OPECAS', 'Operadores')");
        exec("INSERT INTO tqx_grupo_rol (tqx_codgrp, tqx_modulo, tqx_acceso) VALUES ('OPECAS', 'O', 'C')");
        const QString hash = PasswordHash::make(kPassword, 1000);
        database->exec(
            QStringLiteral("INSERT INTO seg_usuario (seg_codusu, seg_nomusu, seg_codgrp, seg_codcas, seg_codacb, "
                           "seg_estado, seg_camclv, seg_feccam, seg_fecreg, seg_vigclv, seg_clvhash) "
                           "VALUES (?, 'Operador Uno', 'OPECAS', '01', 'A01', 'A', ?, ?, ?, 45, ?)"),
            {kUser, password == PasswordState::MustChange ? QStringLiteral("S") : QStringLiteral("N"),
             password == PasswordState::MustChange ? kServerDate : kServerDate.addDays(45), QDate(2025, 1, 6), hash});
        // What the sign-on keeps for a forced change: the password as the server checked it.
        keepSignOnProof(PasswordHash::derived(kPassword, PasswordHash::parametersOf(hash)));
        exec("INSERT INTO tqx_habil_tiex (tqx_codcas, tqx_codusu, tqx_codacb, tqx_titex1, tqx_titex2, tqx_repacc, "
             "tqx_negafp, tqx_opegar) VALUES ('01', 'OPER1', 'A01', 'S', 'S', 'S', 'S', 'S')");

        gSistema = QStringLiteral("KAV");
        gBaseDatos = QString::fromLatin1(kDataSourceAlias);
        gDbUsuario = database->accounts().databaseAccount;
        gDbClave = database->accounts().databasePassword;
        gError = QStringLiteral("N");
        gUsuario = kUser;
        gOperador = kUser;
        gCasa = QStringLiteral("01");
        gNomCasa = QStringLiteral("Casa Uno  ");
        gModulo = QStringLiteral("O");
        gAcceso = QStringLiteral("C");
        gTipoOperador = QStringLiteral("L");
        gIp = kWorkstation;
        gIpServidor = simulator->host();
        gPuerto0 = simulator->port(0);
        gPuerto1 = freeUdpPort();
        gCnnGeneral.open(QString::fromLatin1(kDataSourceAlias), gDbUsuario, gDbClave);
        signOnToDatabase(*database, kUser);
    }

    ~SignedOnUser()
    {
        messages.reset();
        // Windows a test left behind go before the next test starts.
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            windows.append(window);
        for (const QPointer<QWidget> &window : windows)
            delete window.data();
        vaduru::gCnnLocal.close();
        vaduru::forgetSignOnProof();
        resetSession();
    }

    void exec(const char *sql) { database->exec(QString::fromUtf8(sql)); }

    // The event rows written with this code, oldest first.
    db::Recordset events(int code)
    {
        return database->query(QStringLiteral("SELECT tqx_tiplog, tqx_orilog, tqx_suceso FROM tqx_log_cliente "
                                              "WHERE tqx_idsuce = ? ORDER BY tqx_feclog"),
                               {code});
    }

    // The session messages the server received, with the given code.
    QList<JournalEntry> sessionMessages(int code) const
    {
        QList<JournalEntry> found;
        for (const JournalEntry &entry : simulator->journal()) {
            if (entry.function == QLatin1String("enviar_datos") && entry.code == code)
                found.append(entry);
        }
        return found;
    }

    // The 64 bytes of the session record of this user, with the market group when given.
    static QByteArray sessionRecord(const QByteArray &tipmer = QByteArray())
    {
        return QByteArray("OPER1").leftJustified(21, ' ') + QByteArray("10.1.2.3").leftJustified(16, ' ') +
               QByteArray("OPER1").leftJustified(21, ' ') + QByteArray("01 ") + "O" + "C" +
               (tipmer.isEmpty() ? QByteArray(1, '\0') : tipmer);
    }

    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<Simulator> simulator;
    std::unique_ptr<MessageRecorder> messages = std::make_unique<MessageRecorder>();
};

} // namespace testing
