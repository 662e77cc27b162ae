/*
 * Drives the start-up sign-on as a user would and checks what comes of it: the record that reaches
 * the simulated exchange server, the messages shown, the events logged, the vaduru globals left
 * behind and the window opened next. A test prepares the database first, then calls reachSignOn,
 * then fills in and presses the dialog through attempt, because the chain of start-up windows runs
 * against whatever the fixture holds by then. Results of a click are read straight after it, while
 * the disappearance of windows is awaited with the QTRY macros. Refusals found in the database
 * leave the simulator's journal empty; refusals by the server leave an entry in it.
 */
#include "tests/session/startupfixture.h"

#include "tests/support/simulator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using startup::Workstation;

namespace {

// Shared by the users added here and by the attempts. The refusal rows build on its 10 characters:
// one appended blank must make it wrong, and twelve appended characters bring it to 22, past the
// limit of 20.
const QString kPassword = QStringLiteral("Kavora2026");

// A start with the exchange's simulator as the server, up to the visible sign-on.
class SignOn {
public:
    // The arguments go to the simulator unchanged; a test uses them to make the server answer with
    // a refusal. The body runs once both members exist, so the simulator's port is known when it
    // is written to the database.
    explicit SignOn(const QStringList &simulatorArguments = {})
        : simulator(simulatorArguments)
    {
        // Points the workstation at this simulator's own port. It has to happen before
        // reachSignOn, so that the start already finds the new number.
        station.database.exec(QStringLiteral("UPDATE tqx_ip_server SET tqx_port_0 = ?"), {int(simulator.port(0))});
        station.addUser(QStringLiteral("OPER01"), kPassword);
    }

    // Runs the start-up chain and reports whether the dialog is showing at its end. Call it once,
    // after the database changes a test needs and before attempt.
    bool reachSignOn()
    {
        station.start();
        station.waitForChain();
        return Workstation::signOnVisible();
    }

    // Fills both fields and presses the accept button. click() runs directly connected handlers
    // before it returns, so callers can check messages, events and the journal on the next line.
    void attempt(const QString &user, const QString &password)
    {
        // A missing dialog fails the test here, but QVERIFY returns from attempt alone: the
        // calling test carries on with its next statement.
        frmLogin *login = Workstation::login();
        QVERIFY(login);
        login->txtUserName->setText(user);
        login->txtPassword->setText(password);
        login->cmdOk->click();
    }

    // Declared before the simulator, therefore built first and destroyed last: the simulator is
    // gone before the workstation and its database are torn down.
    Workstation station;
    testing::Simulator simulator;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own SignOn, so users, fixtures and journal don't
// carry over between tests or rows.
class TestSignOn : public QObject {
    Q_OBJECT

private slots:
    void acceptedSignOnSendsTheRecordAndHandsOver();
    void refusalsKeepTheDialogOpen_data();
    void refusalsKeepTheDialogOpen();
    void thirdRefusalEndsTheSignOn();
    void wrongChecksMakeTheSignOnWait();
    void serverRefusalIsShownAndLogged();
    void thirdServerRefusalEndsTheSignOnToo();
    void passwordChangeIsDecidedByTheServerDate_data();
    void passwordChangeIsDecidedByTheServerDate();
    void administratorModuleIsSentAsMonitor();
    void guaranteeWarning_data();
    void guaranteeWarning();
    void cancelAbandonsTheSignOn();
    void enterInEitherFieldPressesAceptar();
    void marksLeftByAnEndedTerminalAreFreedAtTheSignOn();
};

// The name is typed in lower case, yet the record and the globals must carry OPER01 as it is
// stored.
void TestSignOn::acceptedSignOnSendsTheRecordAndHandsOver()
{
    SignOn signOn;
    QVERIFY(signOn.simulator.isRunning());
    QVERIFY(signOn.reachSignOn());
    // QPointer turns null when the window is destroyed, which is how the test later sees that the
    // start-up window has gone.
    QPointer<frmInicio> startupWindow = Workstation::startupWindow();
    signOn.attempt(QStringLiteral("oper01"), kPassword);

    const QList<testing::JournalEntry> journal = signOn.simulator.journal();
    QCOMPARE(journal.size(), 1);
    const testing::JournalEntry &entry = journal.first();
    QCOMPARE(entry.function, QStringLiteral("enviar_datos"));
    QCOMPARE(entry.port, int(signOn.simulator.port(0)));
    QCOMPARE(entry.code, std::optional<int>(1));
    QCOMPARE(entry.flag, std::optional<int>(1));
    const QByteArray ip = vaduru::gIp.toLatin1();
    // Fixed-width record of 64 bytes, padded with blanks: user at 0 (21), address at 21 (16), user
    // again at 37 (21), house at 58 (3), module and access letters at 61 and 62, and a closing
    // zero byte at 63.
    QByteArray expected = QByteArray("OPER01").leftJustified(21, ' ') + ip.leftJustified(16, ' ') +
                          QByteArray("OPER01").leftJustified(21, ' ') + QByteArray("01 ") + "OC" + QByteArray(1, '\0');
    QCOMPARE(entry.record, expected);
    // Text lengths before padding: 6 for OPER01, the address's own length, 6 again and 2 for house
    // 01. The remaining three entries are expected to be zero.
    QCOMPARE(entry.lengths, (QList<qint32>{6, qint32(ip.size()), 6, 2, 0, 0, 0}));

    // An accepted sign-on shows no message at all.
    QCOMPARE(signOn.station.recorder.count(), 0);
    const startup::LoggedEvent event = signOn.station.events().last();
    QCOMPARE(event.code, qint64(0));
    QCOMPARE(event.text, QStringLiteral("Ingreso al sistema"));
    // Kind 1 goes with a successful entry; the refusals logged under the same code 0 carry kind 2.
    QCOMPARE(event.kind, QStringLiteral("1"));

    QCOMPARE(vaduru::gUsuario, QStringLiteral("OPER01"));
    QCOMPARE(vaduru::gOperador, QStringLiteral("OPER01"));
    QCOMPARE(vaduru::gCasa, QStringLiteral("01"));
    QCOMPARE(vaduru::gNomCortoCasa, QStringLiteral("VALPAC"));
    QCOMPARE(vaduru::gCtaCod, 7);
    QCOMPARE(vaduru::gParCas, QStringLiteral("S"));
    // Joined so that one comparison covers five flags. A flag left empty shortens the string, and
    // a flipped one changes its letter.
    QCOMPARE(vaduru::gTitex1 + vaduru::gTitex2 + vaduru::gRepAcc + vaduru::gNegAfp + vaduru::gOpeGar,
             QStringLiteral("SNSNS"));
    // After the hand-over the general connection stays open for the windows that follow, while
    // gCnn must be closed again.
    QVERIFY(vaduru::gCnnGeneral.isOpen());
    QVERIFY(!vaduru::gCnn.isOpen());
    // Waits with the event loop running, since the dialog need not be gone by the time the click
    // returns.
    QTRY_VERIFY(!Workstation::login());

    QTRY_VERIFY(startupWindow.isNull());
    // Comparing the whole list also catches a second window being opened.
    QCOMPARE(signOn.station.opened, QList<startup::NextWindow>{startup::NextWindow::MarketSelection});
    QCOMPARE(signOn.station.started.size(), 1);
}

// Each row gives what is typed, an optional SQL change, the message with its icon and title, the
// event code, and what must remain in the two fields. An empty title stands for the application's
// name.
void TestSignOn::refusalsKeepTheDialogOpen_data()
{
    // clang-format off
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message");
    QTest::addColumn<ui::Icon>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<qint64>("event");
    QTest::addColumn<QString>("userLeft");
    QTest::addColumn<QString>("passwordLeft");

    const QString none;
    // The name is cleared and the password kept, the reverse of a wrong password, where the name
    // stays and the password goes.
    QTest::newRow("unknown user")
        << "nadie" << kPassword << none << "Usuario No Existe ...Verifique" << ui::Icon::Critical << "KAV" << qint64(3)
        << "" << kPassword;
    QTest::newRow("wrong password")
        << "oper01" << "Kavora2027" << none << "Clave Incorrecta ...Verifique" << ui::Icon::None << "" << qint64(4)
        << "oper01" << "";
    // Blanks in a password count: it is compared as typed, not trimmed.
    QTest::newRow("trailing blank")
        << "oper01" << kPassword + " " << none << "Clave Incorrecta ...Verifique" << ui::Icon::None << "" << qint64(4)
        << "oper01" << "";
    // Longer than any password: said as such and kept whole, so that the user sees what he typed
    // is more than a password holds.
    const QString overlong = kPassword + "0123456789xy";
    // 10 + 12 = 22 characters, above 20. It is logged under 4 like a wrong password, but with its
    // own message and without clearing the field.
    QTest::newRow("longer than a password")
        << "oper01" << overlong << none
        << "La longitud de la clave de acceso debe de ser menor o igual a 20 caracteres." << ui::Icon::Exclamation
        << "Atención" << qint64(4) << "oper01" << overlong;
    // A NULL module here and an empty access in the next row lead to the same message and event 6.
    // The message repeats the name as typed, hence oper01 here and Oper01 there.
    QTest::newRow("no module")
        << "oper01" << kPassword << "UPDATE tqx_grupo_rol SET tqx_modulo = NULL"
        << "El usuario oper01 no tiene definido los parámetros de modulo de acceso...contacte con el "
           "administrador"
        << ui::Icon::None << "" << qint64(6) << "oper01" << kPassword;
    QTest::newRow("no access")
        << "Oper01" << kPassword << "UPDATE tqx_grupo_rol SET tqx_acceso = ''"
        << "El usuario Oper01 no tiene definido los parámetros de modulo de acceso...contacte con el "
           "administrador"
        << ui::Icon::None << "" << qint64(6) << "Oper01" << kPassword;
    // The password is right, but an inactive user is still refused, and both fields are emptied.
    QTest::newRow("inactive")
        << "oper01" << kPassword << "UPDATE seg_usuario SET seg_estado = 'I'" << "Usuario se encuentra inactivo"
        << ui::Icon::None << "" << qint64(7) << "" << "";
    // clang-format on
}

void TestSignOn::refusalsKeepTheDialogOpen()
{
    // Fetched ahead of the other columns because the SQL must be in place before the start-up
    // chain runs.
    QFETCH(QString, fixture);
    QFETCH(qint64, event);
    SignOn signOn;
    if (!fixture.isEmpty())
        signOn.station.database.exec(fixture);
    QVERIFY(signOn.reachSignOn());
    QFETCH(QString, user);
    QFETCH(QString, password);
    signOn.attempt(user, password);

    frmLogin *login = Workstation::login();
    QVERIFY(login && login->isVisible());
    QTEST(login->txtUserName->text(), "userLeft");
    QTEST(login->txtPassword->text(), "passwordLeft");
    // The global that tells the rest of the program the sign-on failed; cancelling the dialog sets
    // it as well.
    QCOMPARE(vaduru::gError, QStringLiteral("S"));
    QCOMPARE(signOn.station.recorder.count(), 1);
    QTEST(signOn.station.recorder.last().text, "message");
    QTEST(signOn.station.recorder.last().icon, "icon");
    QFETCH(QString, title); // empty: the program's own name
    QCOMPARE(signOn.station.recorder.last().title, title.isEmpty() ? QCoreApplication::applicationName() : title);
    // Exactly one event per refused attempt, so a refusal logged twice fails too.
    QCOMPARE(signOn.station.eventCodes(), QList<qint64>{event});
    // These refusals are settled before anything is sent to the exchange server.
    QVERIFY(signOn.simulator.journal().isEmpty());
    // A single refusal must not end the program; that takes three.
    QCOMPARE(signOn.station.recorder.programEnds(), 0);
}

// Wrong checks made around the program count on the server: inside the wait even the right
// password is refused, with when to try again; after it, the sign-on goes through.
void TestSignOn::wrongChecksMakeTheSignOnWait()
{
    SignOn signOn;
    // The server's clock is pinned to the same moment as the last recorded failure, which makes
    // the remaining wait exactly 60 seconds instead of depending on how fast the test runs.
    const QDateTime now(QDate(2026, 3, 9), QTime(10, 0, 0));
    signOn.station.database.pinServerClock(now);
    // The address is computed by the database itself, so the row matches the connection the
    // sign-on will use. The 40 failures are there before the program makes any attempt of its own.
    signOn.station.database.exec(
        QStringLiteral("INSERT INTO seg_intentos (seg_codusu, seg_direccion, seg_fallos, seg_ultimo) "
                       "VALUES ('OPER01', fqx_direccion_cliente(), 40, ?)"),
        {now});
    QVERIFY(signOn.reachSignOn());
    signOn.attempt(QStringLiteral("oper01"), kPassword);

    frmLogin *login = Workstation::login();
    QVERIFY(login && login->isVisible());
    // The correct password is cleared as a wrong one would be.
    QCOMPARE(login->txtPassword->text(), QString());
    QCOMPARE(signOn.station.recorder.texts(),
             QStringList{QStringLiteral("Se ha ingresado una clave incorrecta demasiadas veces. Intente nuevamente "
                                        "dentro de 60 segundos ...Verifique")});
    // Logged as code 0 with kind 2, not as the code 4 of a wrong password.
    QCOMPARE(signOn.station.eventCodes(), QList<qint64>{0});
    QCOMPARE(signOn.station.events().last().kind, QStringLiteral("2"));
    QVERIFY(signOn.simulator.journal().isEmpty());

    // Tests the edge: at now + 60 seconds the wait is already over, not one second later.
    signOn.station.database.pinServerClock(now.addSecs(60));
    signOn.attempt(QStringLiteral("oper01"), kPassword);
    QCOMPARE(signOn.simulator.journal().size(), 1);
    QTRY_VERIFY(!Workstation::login());
}

// Refusals of different causes add up to the same limit: an unknown user (3), a wrong password (4)
// and an inactive user (7), followed by the closing event 6.
void TestSignOn::thirdRefusalEndsTheSignOn()
{
    SignOn signOn;
    signOn.station.addUser(QStringLiteral("OPER09"), kPassword);
    // Limited to OPER09, so that OPER01 stays active and its refusal comes from the password.
    signOn.station.database.exec(QStringLiteral("UPDATE seg_usuario SET seg_estado = 'I' WHERE seg_codusu = 'OPER09'"));
    QVERIFY(signOn.reachSignOn());
    QPointer<frmInicio> startupWindow = Workstation::startupWindow();
    signOn.attempt(QStringLiteral("nadie"), kPassword);
    signOn.attempt(QStringLiteral("oper01"), QStringLiteral("otra"));
    // Two refusals must leave the dialog in place; without this check an end after the second one
    // could pass unnoticed.
    QVERIFY(Workstation::login());
    signOn.attempt(QStringLiteral("oper09"), kPassword);

    QCOMPARE(signOn.station.eventCodes(), (QList<qint64>{3, 4, 7, 6}));
    // Code 6 is also used for a user without module or access, so the text is what identifies this
    // event.
    QCOMPARE(signOn.station.events().last().text, QStringLiteral("Salida del sistema por 3 intentos fallidos"));
    // Accepts a dialog that is already destroyed as well as one that is merely hidden and still
    // awaiting deletion.
    QVERIFY(!Workstation::login() || !Workstation::login()->isVisible());
    // If the window were already gone, the comparison would fail on an empty string instead of
    // dereferencing a null pointer.
    QCOMPARE(startupWindow ? startupWindow->lblLogin->text() : QString(), QStringLiteral("Ingreso Cancelado."));
    QTRY_VERIFY(startupWindow.isNull());                          // no window remains: the program ends
    QCOMPARE(signOn.station.recorder.exitCodes(), QList<int>{1}); // as a failure
    QVERIFY(signOn.station.opened.isEmpty());
    QVERIFY(signOn.station.started.isEmpty());
    QVERIFY(!vaduru::gCnn.isOpen());
}

void TestSignOn::serverRefusalIsShownAndLogged()
{
    // Makes the simulator answer 2 to enviar_datos with code 1, the call that carries the sign-on
    // record. The same 2 shows up below as ERR-2 in the logged event.
    SignOn signOn({QStringLiteral("--reply-for"), QStringLiteral("enviar_datos:1=2")});
    QVERIFY(signOn.reachSignOn());
    signOn.attempt(QStringLiteral("oper01"), kPassword);

    // Unlike the refusals found in the database, this one comes after the record has been sent.
    QCOMPARE(signOn.simulator.journal().size(), 1);
    QCOMPARE(signOn.station.recorder.texts(), QStringList{QStringLiteral("El usuario no tiene sesiones disponibles")});
    QCOMPARE(signOn.station.recorder.last().icon, ui::Icon::None);
    const startup::LoggedEvent event = signOn.station.events().last();
    QCOMPARE(event.code, qint64(0));
    QCOMPARE(event.text, QStringLiteral("Ingreso al sistema :: ERR-2: El usuario no tiene sesiones disponibles"));
    QCOMPARE(event.kind, QStringLiteral("2"));
    frmLogin *login = Workstation::login();
    QVERIFY(login && login->isVisible());
    // Both fields keep their contents, since name and password were right and the user can simply
    // try again.
    QCOMPARE(login->txtUserName->text(), QStringLiteral("oper01"));
    QCOMPARE(login->txtPassword->text(), kPassword);
    QVERIFY(signOn.station.opened.isEmpty());
}

void TestSignOn::thirdServerRefusalEndsTheSignOnToo()
{
    SignOn signOn({QStringLiteral("--reply-for"), QStringLiteral("enviar_datos:1=2")});
    QVERIFY(signOn.reachSignOn());
    // Three identical attempts work because the server's refusal leaves the dialog open; each one
    // sends its own record, hence three journal entries.
    for (int attempt = 0; attempt < 3; ++attempt)
        signOn.attempt(QStringLiteral("oper01"), kPassword);
    QCOMPARE(signOn.simulator.journal().size(), 3);
    QTRY_VERIFY(!Workstation::login());
    QCOMPARE(signOn.station.eventCodes().last(), qint64(6));
    QCOMPARE(signOn.station.recorder.exitCodes(), QList<int>{1});
    QVERIFY(signOn.station.opened.isEmpty());
}

// A password has expired when its date is on or before the server's day: against 10 March, the
// 10th and the 1st have expired and the 11th has not. The S mark asks for a change by itself, even
// with the date still in June.
void TestSignOn::passwordChangeIsDecidedByTheServerDate_data()
{
    // clang-format off
    QTest::addColumn<QDate>("falls");
    QTest::addColumn<QString>("camclv");
    QTest::addColumn<bool>("vencida");
    QTest::addColumn<bool>("cambiar");

    // The server's clock stands at 2031-03-10, whatever the workstation's says.
    QTest::newRow("falls due on the server's day") << QDate(2031, 3, 10) << "N" << true << false;
    QTest::newRow("fell due before") << QDate(2031, 3, 1) << "N" << true << false;
    QTest::newRow("falls due tomorrow") << QDate(2031, 3, 11) << "N" << false << false;
    QTest::newRow("must change") << QDate(2031, 6, 1) << "S" << false << true;
    // clang-format on
}

void TestSignOn::passwordChangeIsDecidedByTheServerDate()
{
    QFETCH(QDate, falls);
    QFETCH(QString, camclv);
    SignOn signOn;
    // Pinned before the start, so that the sign-on works with this day and not the real one.
    signOn.station.database.pinServerClock(QDateTime(QDate(2031, 3, 10), QTime(9, 30)));
    signOn.station.database.exec(QStringLiteral("UPDATE seg_usuario SET seg_feccam = ?, seg_camclv = ?"),
                                 {falls, camclv});
    QVERIFY(signOn.reachSignOn());
    QPointer<frmInicio> startupWindow = Workstation::startupWindow();
    signOn.attempt(QStringLiteral("OPER01"), kPassword);
    QTEST(vaduru::gClaveVencida, "vencida");
    QTEST(vaduru::gCambiarClave, "cambiar");
    QTRY_VERIFY(startupWindow.isNull());
    // Either flag sends the user to the password change instead of the market selection, and in
    // that case nothing is started yet.
    const bool mustChange = vaduru::gClaveVencida || vaduru::gCambiarClave;
    QCOMPARE(signOn.station.opened, QList<startup::NextWindow>{mustChange ? startup::NextWindow::PasswordChange
                                                                          : startup::NextWindow::MarketSelection});
    QCOMPARE(signOn.station.started.size(), mustChange ? 0 : 1);
}

// The user is set up with module A and access C, but both the global and the record must say M.
void TestSignOn::administratorModuleIsSentAsMonitor()
{
    SignOn signOn;
    signOn.station.addUser(QStringLiteral("BOLSA01"), kPassword, QStringLiteral("A"), QStringLiteral("C"));
    QVERIFY(signOn.reachSignOn());
    signOn.attempt(QStringLiteral("bolsa01"), kPassword);
    QCOMPARE(vaduru::gModulo, QStringLiteral("M"));
    QCOMPARE(signOn.simulator.journal().size(), 1);
    // Skips 21 + 16 + 21 + 3 = 61 bytes to reach module, access and closing zero. The explicit
    // size 3 is needed because the literal would otherwise end at its zero byte.
    QCOMPARE(signOn.simulator.journal().first().record.mid(61, 3), QByteArray("MC\0", 3));
}

// The warning depends on both guarantee and access: a lapsed guarantee warns access C but not O,
// and having no enablement rows counts as lapsed.
void TestSignOn::guaranteeWarning_data()
{
    // clang-format off
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("acceso");
    QTest::addColumn<bool>("warned");

    QTest::newRow("guarantee lapsed") << "UPDATE tqx_habil_tiex SET tqx_opegar = 'N'" << "C" << true;
    QTest::newRow("no enablements") << "DELETE FROM tqx_habil_tiex" << "R" << true;
    QTest::newRow("observer") << "UPDATE tqx_habil_tiex SET tqx_opegar = 'N'" << "O" << false;
    QTest::newRow("guarantee in force") << "" << "C" << false;
    // clang-format on
}

void TestSignOn::guaranteeWarning()
{
    QFETCH(QString, fixture);
    QFETCH(QString, acceso);
    SignOn signOn;
    signOn.station.database.exec(QStringLiteral("UPDATE tqx_grupo_rol SET tqx_acceso = ?"), {acceso});
    if (!fixture.isEmpty())
        signOn.station.database.exec(fixture);
    QVERIFY(signOn.reachSignOn());
    signOn.attempt(QStringLiteral("oper01"), kPassword);
    QFETCH(bool, warned);
    // Without a warning the list must be empty, so any other message fails the row as well.
    QCOMPARE(signOn.station.recorder.texts(),
             warned ? QStringList{QStringLiteral("Garantía para operar vencida")} : QStringList());
    if (warned) {
        QCOMPARE(signOn.station.recorder.last().icon, ui::Icon::Exclamation);
        QCOMPARE(signOn.station.recorder.last().title, QStringLiteral("Atención"));
    }
    QTRY_VERIFY(!Workstation::login()); // the sign-on goes on
    QTRY_COMPARE(signOn.station.opened.size(), 1);
}

// Cancelling leaves the same marks as a failed sign-on, the error global and the label of the
// start-up window, but opens no window and sends nothing to the server.
void TestSignOn::cancelAbandonsTheSignOn()
{
    SignOn signOn;
    QVERIFY(signOn.reachSignOn());
    QPointer<frmInicio> startupWindow = Workstation::startupWindow();
    Workstation::login()->cmdCancel->click();
    QCOMPARE(vaduru::gError, QStringLiteral("S"));
    QVERIFY(!vaduru::gCnn.isOpen());
    // Read right after the click, before the event loop has run again and the window is gone.
    QCOMPARE(startupWindow->lblLogin->text(), QStringLiteral("Ingreso Cancelado."));
    QTRY_VERIFY(startupWindow.isNull());
    QVERIFY(signOn.station.opened.isEmpty());
    QVERIFY(signOn.simulator.journal().isEmpty());
}

void TestSignOn::enterInEitherFieldPressesAceptar()
{
    SignOn signOn;
    QVERIFY(signOn.reachSignOn());
    frmLogin *login = Workstation::login();
    QVERIFY(login);
    login->txtUserName->setFocus();
    QTest::keyClicks(login->txtUserName, QStringLiteral("nadie"));
    // Return is pressed with the password still empty: the unknown user is reported first.
    QTest::keyClick(login->txtUserName, Qt::Key_Return);
    QCOMPARE(signOn.station.recorder.texts(), QStringList{QStringLiteral("Usuario No Existe ...Verifique")});

    // Typing adds to what the field holds. This works because the refusal of an unknown user has
    // cleared the name; otherwise the field would read nadieoper01.
    QTest::keyClicks(login->txtUserName, QStringLiteral("oper01"));
    login->txtPassword->setFocus();
    QTest::keyClicks(login->txtPassword, QStringLiteral("otra"));
    // The keypad's Enter is a different key code from Return, so both keys are covered, one in
    // each field.
    QTest::keyClick(login->txtPassword, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(signOn.station.recorder.last().text, QStringLiteral("Clave Incorrecta ...Verifique"));
    QCOMPARE(signOn.station.eventCodes(), (QList<qint64>{3, 4}));
}

// OPER01's terminal ended while he held previous offers of house 01 (per-house scope): a deletion
// mark, a transfer mark, a modification lock. His next accepted sign-on frees them, logs it and
// tells the house's terminals; a refused one frees nothing, nor is what another user holds, or a
// deleted row, touched.
void TestSignOn::marksLeftByAnEndedTerminalAreFreedAtTheSignOn()
{
    SignOn signOn;
    const QDate day(2026, 12, 15);
    // Inserts one offer of house 01. The owner goes to tqx_codmie and the holder of the mark or
    // lock to tqx_codmib; the rows below vary them separately, because the holder decides what is
    // freed.
    const auto previousOffer = [&](int number, const char *state, const char *owner, int deletion, int transfer,
                                   const char *lock, const char *holder) {
        signOn.station.database.exec(
            QStringLiteral("INSERT INTO tqx_ordenes_p (tqx_numord, tqx_fecord, tqx_estado, tqx_codmie, tqx_codcas, "
                           "tqx_codacb, tqx_bande2, tqx_bander, tqx_tipblo, tqx_codmib, tqx_tiptra) "
                           "VALUES (?, ?, ?, ?, '01', 'A01', ?, ?, ?, ?, 'D')"),
            {number, day, QString::fromLatin1(state), QString::fromLatin1(owner), deletion, transfer,
             QString::fromLatin1(lock), QString::fromLatin1(holder)});
    };
    previousOffer(3001, "P", "OPER01", -1, 0, "B", "OPER01");
    // Owned by OPER05 but held by OPER01, so it must be freed. Row 3004 is the opposite case,
    // owned by OPER01 and held by OPER05, and must stay.
    previousOffer(3002, "P", "OPER05", 0, -1, "T", "OPER01");
    previousOffer(3003, "P", "OPER01", 0, 0, "M", "OPER01");
    previousOffer(3004, "P", "OPER01", -1, 0, "B", "OPER05");
    // Differs from 3001 in its state alone, which is enough to keep it from being freed.
    previousOffer(3005, "B", "OPER01", -1, 0, "B", "OPER01");
    // Renders each row as number, deletion, transfer, lock and holder: 3001 reads "3001
    // -1/0/B/OPER01" while marked and "3001 0/0//" once freed. Ordering by number keeps the lists
    // comparable.
    const auto marks = [&] {
        QStringList rows;
        for (db::Recordset row = signOn.station.database.query(
                 QStringLiteral("SELECT tqx_numord, tqx_bande2, tqx_bander, tqx_tipblo, tqx_codmib FROM tqx_ordenes_p "
                                "ORDER BY tqx_numord"));
             !row.eof(); row.moveNext())
            rows << QStringLiteral("%1 %2/%3/%4/%5")
                        .arg(row.text(QStringLiteral("tqx_numord")), row.text(QStringLiteral("tqx_bande2")),
                             row.text(QStringLiteral("tqx_bander")), row.text(QStringLiteral("tqx_tipblo")),
                             row.text(QStringLiteral("tqx_codmib")));
        return rows;
    };
    // Snapshot of the untouched rows, compared again after the refused attempt.
    const QStringList left = marks();
    // The signal goes to the server's order port, whose number the terminal also binds on UDP.
    QVERIFY(startup::udpPortIsFree(signOn.simulator.port(1)));
    signOn.station.database.exec(QStringLiteral("UPDATE tqx_ip_server SET tqx_port_1 = ?"),
                                 {int(signOn.simulator.port(1))});
    QVERIFY(signOn.reachSignOn());

    signOn.attempt(QStringLiteral("oper01"), QStringLiteral("Kavora2027"));
    QCOMPARE(marks(), left);
    signOn.attempt(QStringLiteral("oper01"), kPassword);
    // 3001, 3002 and 3003 are cleared, which gives the 3 offers named in the logged event; the
    // other two rows are unchanged.
    QCOMPARE(marks(),
             (QStringList{QStringLiteral("3001 0/0//"), QStringLiteral("3002 0/0//"), QStringLiteral("3003 0/0//"),
                          QStringLiteral("3004 -1/0/B/OPER05"), QStringLiteral("3005 -1/0/B/OPER01")}));
    QStringList texts;
    for (const startup::LoggedEvent &event : signOn.station.events())
        texts << event.kind + QLatin1Char(' ') + event.text;
    // Rows of one second come back in either order.
    QVERIFY(texts.contains(QStringLiteral("1 Ingreso al sistema")));
    QCOMPARE(texts.count(QStringLiteral("1 Desmarco y desbloqueo 3 ofertas previas al ingresar al sistema")), 1);
    const QList<testing::JournalEntry> journal = signOn.simulator.journal();
    // The refused attempt sent nothing, so these are the sign-on record and then the signal. The
    // size check also protects the index 1 below, as QCOMPARE leaves the test on a mismatch.
    QCOMPARE(journal.size(), 2);
    QCOMPARE(journal[1].function, QStringLiteral("enviar_senal"));
    QCOMPARE(journal[1].record.mid(21, 2), QByteArray("28"));
    QTRY_VERIFY(!Workstation::login());
    QTRY_COMPARE(signOn.station.opened, QList<startup::NextWindow>{startup::NextWindow::MarketSelection});
}

// Supplies main() with an application object. The moc output is included afterwards because the
// Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestSignOn)
#include "tst_signon.moc"
