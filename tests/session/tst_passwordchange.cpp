/*
 * Checks the two windows that change a password: FrmOBRIX800000, forced after the sign-on, and
 * FrmOBRIX632000, which the user opens and which asks for the current password before the new one.
 * init() signs on a new user who must change the password, and each test types, presses a button
 * and reads the boxes, the client log, the user row and the history of replaced passwords. The
 * forced window leads on to the market selection or ends the terminal, while the voluntary one
 * just closes. Both keep the same password rules and write to the same two tables.
 */
#include "session/FrmOBRIX632000.h"
#include "session/FrmOBRIX800000.h"
#include "session/frmMercado.h"
#include "windowbase/childwindows.h"
#include "tests/session/signedonuser.h"

#include "platform/ui/inputfields.h"
#include "platform/ui/containers.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vaduru;
using testing::SignedOnUser;

namespace {

// Nine characters with letters and digits, so it passes the rules on length and content and
// differs from the user's current password.
const QString kNewPassword = QStringLiteral("Nueva2026");
// Shared because both windows, and the field for the current password too, refuse an overlong text
// in the same words.
const QString kOverlong =
    QStringLiteral("La longitud de la clave de acceso debe de ser menor o igual a 20 caracteres.");

// A valid password of that many characters.
QString passwordOfLength(int length)
{
    // Pads the nine characters of the base with x: 20 gives eleven of them, 21 gives twelve.
    // Nothing is cut, so a length below nine would still give nine characters.
    return QStringLiteral("Clave2026").leftJustified(length, u'x');
}

// Which field a refusal leaves the focus in.
enum class Focus { New, Confirmation, Any };

} // namespace

// A data column can only hold a type known to Qt's meta-type system. The macro has to stand
// outside every namespace, which is why it comes after the unnamed one is closed.
Q_DECLARE_METATYPE(ui::Icon)
Q_DECLARE_METATYPE(Focus)

class TestPasswordChange : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A new user for each test, with the flag that a change is due, so no history or event is
        // carried over from the test before.
        m_user = std::make_unique<SignedOnUser>(QStringList(), testing::PasswordState::MustChange);
        // The real market selection is made available, because a successful forced change opens
        // it. The tests recognise the outcome by whether it is loaded.
        setChildWindowsForTesting({childWindow<frmMercado>()});
    }
    void cleanup()
    {
        // The hook goes before the user, so that no window can be opened for a session that is
        // ending.
        setChildWindowsForTesting({});
        m_user.reset();
    }

    void forcedChangeRefusesByTheRules_data();
    void forcedChangeRefusesByTheRules();
    void forcedChangeRefusesTheCurrentPassword();
    void forcedChangeRefusesAKeptPassword();
    void forcedChangeAcceptsAReorderedKeptPassword();
    void forcedChangeSavesAndOpensTheMarketSelection();
    void forcedChangeNeedsNoEnablementRow();
    void forcedChangeNeedsTheSignOnsProof();
    void failedSaveLeavesEverythingAsItWas();
    void forcedCancelSignsOffAndEndsTheTerminal();
    void closeBoxEndsTheTerminalWithoutEvent();
    void lostDatabaseEndsTheTerminal();

    void voluntaryFirstStepRefuses_data();
    void voluntaryFirstStepRefuses();
    void thirdWrongCurrentPasswordEndsTheChange();
    void voluntaryChangeKeepsTheMustChangeFlag_data();
    void voluntaryChangeKeepsTheMustChangeFlag();
    void voluntarySecondStepRefusesKnownPasswords_data();
    void voluntarySecondStepRefusesKnownPasswords();
    void voluntaryChangeTakesThePasswordWholeOrRefusesIt_data();
    void voluntaryChangeTakesThePasswordWholeOrRefusesIt();
    void overlongCurrentPasswordIsSaidAsSuch();
    void voluntaryCancelOnEachStep();
    void escapeClosesOnlyTheSecondStep();
    void enterPressesTheDefaultButtonOfEachWindow();
    void voluntaryStepsShowWhole();

private:
    QPointer<FrmOBRIX800000> openForced()
    {
        // The window deletes itself when it closes, so the test gets a guarded pointer and waits
        // for it to become null.
        auto *window = new FrmOBRIX800000;
        window->show();
        return window;
    }

    QPointer<FrmOBRIX632000> openVoluntary()
    {
        auto *window = new FrmOBRIX632000;
        window->show();
        return window;
    }

    static void enter(ui::TextField *first, ui::TextField *second, const QString &password, const QString &confirmation)
    {
        // Sets both texts at once, without key events. Tests that depend on typing, Tab or Enter
        // send keys instead.
        first->setText(password);
        second->setText(confirmation);
    }

    // Seeds the history with replaced passwords, the first one the oldest.
    void keep(const QStringList &passwords)
    {
        // Each password is dated 30 days after the one before: 1 June, 1 July, 31 July 2025 and so
        // on. The last in the list is therefore the newest, and even five of them stay before the
        // test server's date.
        QDateTime when(QDate(2025, 6, 1), QTime(9, 0));
        for (const QString &password : passwords) {
            m_user->database->exec(
                QStringLiteral("INSERT INTO seg_histoclave (seg_codusu, seg_feccam, seg_clvhash) VALUES (?, ?, ?)"),
                {testing::kUser, when, PasswordHash::make(password, 1000)});
            when = when.addDays(30);
        }
    }

    db::Recordset history()
    {
        // Newest first. seg_idhist decides between rows with the same date, so the order is fixed
        // even then.
        return m_user->database->query(
            QStringLiteral("SELECT seg_clvhash, seg_feccam FROM seg_histoclave WHERE seg_codusu = ? "
                           "ORDER BY seg_feccam DESC, seg_idhist DESC"),
            {testing::kUser});
    }

    db::Recordset userRow()
    {
        return m_user->database->query(
            QStringLiteral("SELECT seg_clvhash, seg_camclv, seg_feccam FROM seg_usuario WHERE seg_codusu = ?"),
            {testing::kUser});
    }

    bool currentPasswordIs(const QString &password)
    {
        // Reads the row again on each call, so it tells what is stored after the window has done
        // its work.
        return PasswordHash::verify(password, userRow().text(QStringLiteral("seg_clvhash")));
    }

    // The text of the event logged under that code. Tests for the absence of an event ask events()
    // directly.
    QString eventText(int code) { return m_user->events(code).text(QStringLiteral("tqx_suceso")); }

    void verifySignOffSent()
    {
        // A failed check leaves only this helper; the calling test is marked as failed but
        // continues with its next line.
        const QList<testing::JournalEntry> signOffs = m_user->sessionMessages(5);
        QCOMPARE(signOffs.size(), 1);
        QCOMPARE(signOffs.first().flag, 0);
        QCOMPARE(signOffs.first().record, SignedOnUser::sessionRecord());
        QCOMPARE(signOffs.first().lengths, (QList<qint32>{5, 8, 5, 2, 0, 0, 0}));
    }

    std::unique_ptr<SignedOnUser> m_user;
};

void TestPasswordChange::forcedChangeRefusesByTheRules_data()
{
    // clang-format off
    QTest::addColumn<QString>("password");
    // Each row breaks one rule and keeps those checked before it, so that the expected text points
    // to a single cause. The title matters too: the rule on numbers and letters is announced as
    // Aviso, the others as Atención.
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Focus>("focus");

    const QString attention = QStringLiteral("Atención");
    const QString rule5 = QStringLiteral("La clave de acceso debe de incluir números y letras");
    QTest::newRow("no new password")
        << QString() << QStringLiteral("abcdefg1") << QStringLiteral("No ha definido la clave de acceso") << attention
        << Focus::New;
    QTest::newRow("no confirmation")
        << QStringLiteral("abcdefg1") << QString()
        << QStringLiteral("No ha definido la confirmación de la clave de acceso") << attention << Focus::Confirmation;
    // The two texts are compared with regard to case.
    QTest::newRow("differ in case only") << QStringLiteral("Abcdefg1") << QStringLiteral("abcdefg1")
                                         << QStringLiteral(
                                                "La clave de acceso y la confirmación de la clave no son iguales")
                                         << attention << Focus::New;
    // Has letters and a digit but is one character short of the minimum of eight.
    QTest::newRow("seven characters")
        << QStringLiteral("abcdef1") << QStringLiteral("abcdef1")
        << QStringLiteral("La longitud de la clave de acceso debe de ser mayor o igual a 8 caracteres.") << attention
        << Focus::New;
    // Eight characters, so the length passes and only the missing digit can be the cause.
    QTest::newRow("letters only") << QStringLiteral("abcdefgh") << QStringLiteral("abcdefgh") << rule5 << QStringLiteral("Aviso") << Focus::New;
    QTest::newRow("digits only") << QStringLiteral("12345678") << QStringLiteral("12345678") << rule5 << QStringLiteral("Aviso") << Focus::New;
    // Eight characters with a digit, but none from a to z. The signs _ and [ lie between Z and a
    // in the character table, so a check over one range from A to z would wrongly count them as
    // letters.
    QTest::newRow("accents and signs are no letters")
        << QStringLiteral("ñáéíó_[1") << QStringLiteral("ñáéíó_[1") << rule5 << QStringLiteral("Aviso") << Focus::New;
    // One more than the longest allowed password: the base of nine characters and twelve x.
    QTest::newRow("twenty-one characters")
        << passwordOfLength(21) << passwordOfLength(21) << kOverlong << attention << Focus::New;
    QTest::newRow("two hundred characters")
        << passwordOfLength(200) << passwordOfLength(200) << kOverlong << attention << Focus::New;
    // clang-format on
}

void TestPasswordChange::forcedChangeRefusesByTheRules()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(Focus, focus);

    const auto window = openForced();
    enter(window->TDBClave1, window->TDBClave2, password, confirmation);
    window->cmdAceptar->click();

    QCOMPARE(m_user->messages->count(), 1);
    QCOMPARE(m_user->messages->last().text, text);
    QCOMPARE(m_user->messages->last().title, title);
    QCOMPARE(m_user->messages->last().icon, ui::Icon::Exclamation);
    // The window's own focusWidget() is asked, not the application's, so the answer does not
    // depend on the window being active. A refusal puts the user in the field to correct.
    QCOMPARE(window->focusWidget(), focus == Focus::New ? window->TDBClave1 : window->TDBClave2);
    QVERIFY(window->isVisible());
    // A refusal must come before anything is written: the old password still holds and the history
    // is still empty.
    QVERIFY(currentPasswordIs(testing::kPassword));
    QCOMPARE(history().recordCount(), 0);
}

void TestPasswordChange::forcedChangeRefusesTheCurrentPassword()
{
    const auto window = openForced();
    // The current password keeps the rules on length and content, so it can only be refused for
    // being the same.
    enter(window->TDBClave1, window->TDBClave2, testing::kPassword, testing::kPassword);
    window->cmdAceptar->click();

    QCOMPARE(m_user->messages->texts(),
             QStringList{QStringLiteral(
                 "La nueva clave ingresada es igual a la clave actual, debe ingresar una clave diferente")});
    QCOMPARE(m_user->messages->last().title, QStringLiteral("Aviso"));
    QCOMPARE(
        eventText(1520),
        QStringLiteral("En el proceso de cambio de clave el usuario OPER1 ingreso la nueva clave igual a la anterior"));
    QCOMPARE(history().recordCount(), 0);
    QVERIFY(window->isVisible());
}

void TestPasswordChange::forcedChangeRefusesAKeptPassword()
{
    keep({QStringLiteral("Vieja0001"), QStringLiteral("Vieja0002"), QStringLiteral("Vieja0003")});
    const auto window = openForced();
    // The oldest of the three kept passwords is tried, which shows that the whole history is
    // searched and not just its newest row.
    enter(window->TDBClave1, window->TDBClave2, QStringLiteral("Vieja0001"), QStringLiteral("Vieja0001"));
    window->cmdAceptar->click();

    QCOMPARE(m_user->messages->count(), 1);
    QCOMPARE(m_user->messages->last().text,
             QStringLiteral("La nueva clave ingresada ya ha sido utilizada anteriormente"));
    // This box differs from the other refusals: it has no icon, and its title is the application's
    // name.
    QCOMPARE(m_user->messages->last().icon, ui::Icon::None);
    QCOMPARE(m_user->messages->last().title, QCoreApplication::applicationName());
    QCOMPARE(
        eventText(1521),
        QStringLiteral("En el proceso de cambio de clave el usuario OPER1 ingreso una clave utilizada anteriormente"));
    // The refused password is not added again, and nothing is trimmed.
    QCOMPARE(history().recordCount(), 3);
    QVERIFY(currentPasswordIs(testing::kPassword));
}

// The kept passwords are compared whole: the same characters in another order are a new password.
void TestPasswordChange::forcedChangeAcceptsAReorderedKeptPassword()
{
    keep({QStringLiteral("Vieja0001")});
    const auto window = openForced();
    // The kept password Vieja0001 written backwards: the same characters, another text.
    enter(window->TDBClave1, window->TDBClave2, QStringLiteral("1000ajeiV"), QStringLiteral("1000ajeiV"));
    window->cmdAceptar->click();

    QCOMPARE(m_user->messages->texts(),
             QStringList{QStringLiteral("Clave de Acceso ha sido cambiada satisfactoriamente")});
    QVERIFY(currentPasswordIs(QStringLiteral("1000ajeiV")));
}

void TestPasswordChange::forcedChangeSavesAndOpensTheMarketSelection()
{
    // More than the history holds after a save, so that the trim has something to remove. The save
    // adds the current password to these five, and of the six the three newest stay.
    keep({QStringLiteral("Vieja0001"), QStringLiteral("Vieja0002"), QStringLiteral("Vieja0003"),
          QStringLiteral("Vieja0004"), QStringLiteral("Vieja0005")});
    const auto window = openForced();
    enter(window->TDBClave1, window->TDBClave2, kNewPassword, kNewPassword);
    window->cmdAceptar->click();

    QCOMPARE(m_user->messages->count(), 1);
    QCOMPARE(m_user->messages->last().text, QStringLiteral("Clave de Acceso ha sido cambiada satisfactoriamente"));
    QCOMPARE(m_user->messages->last().title, QStringLiteral("Atención"));
    QCOMPARE(m_user->messages->last().icon, ui::Icon::Information);

    // The replaced password and the two newest older ones remain.
    db::Recordset kept = history();
    QCOMPARE(kept.recordCount(), 3);
    const QStringList expected{testing::kPassword, QStringLiteral("Vieja0005"), QStringLiteral("Vieja0004")};
    // The recordset is read in step with the list, both from the newest to the oldest. A wrong
    // order fails as surely as a wrong password.
    for (const QString &password : expected) {
        QVERIFY2(PasswordHash::verify(password, kept.text(QStringLiteral("seg_clvhash"))), qPrintable(password));
        kept.moveNext();
    }

    db::Recordset user = userRow();
    QVERIFY(PasswordHash::verify(kNewPassword, user.text(QStringLiteral("seg_clvhash"))));
    // The forced change answers the demand for a new password, so the flag goes from S to N.
    QCOMPARE(user.text(QStringLiteral("seg_camclv")), QStringLiteral("N"));
    // The next change is due 45 days after the server's date: from 9 March 2026 that is 23 April
    // 2026.
    QCOMPARE(user.date(QStringLiteral("seg_feccam")), testing::kServerDate.addDays(45));
    QCOMPARE(eventText(1522),
             QStringLiteral("En el proceso de cambio de clave el usuario OPER1 cambio la clave satisfactoriamente"));

    QTRY_VERIFY(window.isNull());
    QVERIFY(ui::WindowRegistry::isLoaded(QStringLiteral("frmMercado")));
    // The session goes on into the market selection, so the program must not end and no sign-off
    // may be sent.
    QCOMPARE(m_user->messages->programEnds(), 0);
    QVERIFY(m_user->sessionMessages(5).isEmpty());
}

void TestPasswordChange::forcedChangeNeedsNoEnablementRow()
{
    // Takes away the user's enablement rows, on which the change must not depend.
    m_user->exec("DELETE FROM tqx_habil_tiex");
    const auto window = openForced();
    enter(window->TDBClave1, window->TDBClave2, kNewPassword, kNewPassword);
    window->cmdAceptar->click();

    QCOMPARE(m_user->messages->texts(),
             QStringList{QStringLiteral("Clave de Acceso ha sido cambiada satisfactoriamente")});
    // The history was empty, so after the save it holds just the replaced password.
    QCOMPARE(history().recordCount(), 1);
    QVERIFY(PasswordHash::verify(testing::kPassword, history().text(QStringLiteral("seg_clvhash"))));
    QVERIFY(currentPasswordIs(kNewPassword));
}

// The server changes the password only for the proof of the current one the sign-on kept: a
// window opened without it changes nothing.
void TestPasswordChange::forcedChangeNeedsTheSignOnsProof()
{
    // The new password itself is valid, so the missing proof is the only thing that can refuse it.
    forgetSignOnProof();
    const auto window = openForced();
    enter(window->TDBClave1, window->TDBClave2, kNewPassword, kNewPassword);
    window->cmdAceptar->click();

    QCOMPARE(m_user->messages->texts(), QStringList{QStringLiteral("Clave de acceso incorrecta")});
    QCOMPARE(m_user->messages->last().title, QStringLiteral("Atención"));
    QVERIFY(currentPasswordIs(testing::kPassword));
    QCOMPARE(history().recordCount(), 0);
    QVERIFY(m_user->events(1522).isEmpty());
    QVERIFY(window->isVisible());
}

// The history insert, its trim and the user update are one unit: when the update fails, the
// history keeps what it had.
void TestPasswordChange::failedSaveLeavesEverythingAsItWas()
{
    // Three rows fill the history, so a save would both insert a row and trim one before it
    // reaches the failing update.
    keep({QStringLiteral("Vieja0001"), QStringLiteral("Vieja0002"), QStringLiteral("Vieja0003")});
    if (testing::TestDatabase::backend() == config::Backend::Sqlite) {
        // SQLite can raise the error in the body of the trigger itself.
        m_user->exec(
            "CREATE TRIGGER refuse_update BEFORE UPDATE ON seg_usuario BEGIN SELECT RAISE(ABORT, 'refused'); END");
    } else {
        // PostgreSQL needs a function for the trigger to call, so it is created first.
        m_user->exec("CREATE FUNCTION refuse_update() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END; $$ "
                     "LANGUAGE plpgsql");
        m_user->exec(
            "CREATE TRIGGER refuse_update BEFORE UPDATE ON seg_usuario FOR EACH ROW EXECUTE FUNCTION refuse_update()");
    }
    const auto window = openForced();
    enter(window->TDBClave1, window->TDBClave2, kNewPassword, kNewPassword);
    window->cmdAceptar->click();

    QCOMPARE(m_user->messages->count(), 1);
    QCOMPARE(m_user->messages->last().title, QStringLiteral("Error de sistema"));
    db::Recordset kept = history();
    QCOMPARE(kept.recordCount(), 3);
    // The count alone would not do: an insert and a trim left behind would also give three rows.
    // Only the newest row still being Vieja0003, and not the current password, shows that both
    // were undone.
    QVERIFY(PasswordHash::verify(QStringLiteral("Vieja0003"), kept.text(QStringLiteral("seg_clvhash"))));
    QVERIFY(currentPasswordIs(testing::kPassword));
    QVERIFY(m_user->events(1522).isEmpty());
    QVERIFY(window->isVisible());
}

void TestPasswordChange::forcedCancelSignsOffAndEndsTheTerminal()
{
    const auto window = openForced();
    window->cmdCancelar->click();

    QCOMPARE(m_user->messages->count(), 1);
    QCOMPARE(m_user->messages->last().text, QStringLiteral("Proceso de cambio de clave se ha cancelado"));
    QCOMPARE(m_user->messages->last().title, QStringLiteral("Atención"));
    QCOMPARE(m_user->messages->last().icon, ui::Icon::Exclamation);
    QCOMPARE(
        eventText(1523),
        QStringLiteral("En el proceso de cambio de clave el usuario OPER1 cancelo el proceso y el sistema se cerro"));
    // gError carries the S that the session sets when it has to end.
    QCOMPARE(gError, QStringLiteral("S"));
    QTRY_VERIFY(window.isNull());
    QVERIFY(!ui::WindowRegistry::isLoaded(QStringLiteral("frmMercado")));
    // Cancelling tells the server as well: one message 5 with the flag 0 goes out before the
    // terminal ends.
    verifySignOffSent();
    QCOMPARE(m_user->messages->programEnds(), 1);
}

void TestPasswordChange::closeBoxEndsTheTerminalWithoutEvent()
{
    const auto window = openForced();
    // Closing the window by its title bar ends the terminal as the cancel button does, but without
    // the box and without event 1523.
    window->close();

    QCOMPARE(m_user->messages->count(), 0);
    QVERIFY(m_user->events(1523).isEmpty());
    QVERIFY(!ui::WindowRegistry::isLoaded(QStringLiteral("frmMercado")));
    verifySignOffSent();
    QCOMPARE(m_user->messages->programEnds(), 1);
}

// The database was lost by the time the window loaded: the load reports it, and the change
// stops at the first query, closing the window and ending the terminal.
void TestPasswordChange::lostDatabaseEndsTheTerminal()
{
    // Cut off before the window opens, so that the load is the first to meet the failure.
    m_user->database->makeUnreachable();
    const auto window = openForced();
    QCOMPARE(m_user->messages->texts(),
             QStringList{
                 QStringLiteral("No hay conexión con la base de datos. Contacte con el Administrador del sistema.")});
    QCOMPARE(m_user->messages->last().title, QStringLiteral("Error de Conexión"));
    QCOMPARE(m_user->messages->last().icon, ui::Icon::Critical);
    QCOMPARE(gError, QStringLiteral("S"));
    // The load only reports the loss and sets gError. The window stays until the user tries to
    // save.
    QVERIFY(window->isVisible());
    QCOMPARE(m_user->messages->programEnds(), 0);

    enter(window->TDBClave1, window->TDBClave2, kNewPassword, kNewPassword);
    window->cmdAceptar->click();

    QTRY_VERIFY(window.isNull());
    QVERIFY(!ui::WindowRegistry::isLoaded(QStringLiteral("frmMercado")));
    // The sign-off still reaches the server, as it does not need the database.
    QCOMPARE(m_user->sessionMessages(5).size(), 1);
    QVERIFY(m_user->messages->programEnds() >= 1);
    // The connection has to be back before the test can read the user row again.
    m_user->database->makeReachable();
    QVERIFY(currentPasswordIs(testing::kPassword));
}

void TestPasswordChange::voluntaryFirstStepRefuses_data()
{
    // The rows stay close to the right password: nothing at all, the last digit changed, and a
    // blank added at the end. The last one shows that the text is not trimmed before it is
    // compared.
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << QString();
    QTest::newRow("wrong") << QStringLiteral("Actual124");
    QTest::newRow("trailing blank") << QStringLiteral("Actual123 ");
}

void TestPasswordChange::voluntaryFirstStepRefuses()
{
    QFETCH(QString, typed);

    const auto window = openVoluntary();
    QCOMPARE(window->lblUsuario->text(), testing::kUser);
    window->TDBClave->setText(typed);
    window->cmdAceptar1->click();

    QCOMPARE(m_user->messages->count(), 1);
    QCOMPARE(m_user->messages->last().text, QStringLiteral("Clave de acceso incorrecta"));
    QCOMPARE(m_user->messages->last().title, QStringLiteral("Atención"));
    QCOMPARE(m_user->messages->last().icon, ui::Icon::Exclamation);
    // The first step stays on show and the second stays hidden, so the new password cannot be
    // typed yet.
    QVERIFY(window->TDBConVer->isVisible());
    QVERIFY(!window->TDBConCam->isVisible());
    QCOMPARE(window->focusWidget(), window->TDBClave);
}

void TestPasswordChange::thirdWrongCurrentPasswordEndsTheChange()
{
    const auto window = openVoluntary();
    // The first two wrong attempts, Wrong1xx and Wrong2xx, leave the window open.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        window->TDBClave->setText(QStringLiteral("Wrong%1xx").arg(attempt));
        window->cmdAceptar1->click();
        QVERIFY(window->isVisible());
    }
    // The third attempt brings its own box and then closes the window.
    window->TDBClave->setText(QStringLiteral("Wrong3xx"));
    window->cmdAceptar1->click();

    QCOMPARE(m_user->messages->count(), 3);
    QTRY_VERIFY(window.isNull());
    // One entry is logged for the three attempts, of kind 2 and naming the user.
    db::Recordset logged = m_user->events(0);
    QCOMPARE(logged.recordCount(), 1);
    QCOMPARE(logged.text(QStringLiteral("tqx_tiplog")), QStringLiteral("2"));
    QVERIFY(logged.text(QStringLiteral("tqx_suceso")).contains(testing::kUser));
    QVERIFY(currentPasswordIs(testing::kPassword));
    // Only the change ends. The user is already signed on, so the terminal goes on running.
    QCOMPARE(m_user->messages->programEnds(), 0);
}

void TestPasswordChange::voluntaryChangeKeepsTheMustChangeFlag_data()
{
    // A statement to run before the window opens; an empty one changes nothing. The second row
    // gives the enablement to another agent and the third removes it, and neither may hinder the
    // change.
    QTest::addColumn<QString>("enablements");
    QTest::newRow("enabled") << QString();
    QTest::newRow("no enablement of house and agent") << "UPDATE tqx_habil_tiex SET tqx_codacb = 'OTRO'";
    QTest::newRow("no enablement at all") << "DELETE FROM tqx_habil_tiex";
}

void TestPasswordChange::voluntaryChangeKeepsTheMustChangeFlag()
{
    QFETCH(QString, enablements);
    if (!enablements.isEmpty())
        m_user->database->exec(enablements);
    const auto window = openVoluntary();
    window->TDBClave->setText(testing::kPassword);
    window->cmdAceptar1->click();
    // The right password leads on without a box.
    QCOMPARE(m_user->messages->count(), 0);
    QVERIFY(window->TDBConCam->isVisible());
    QVERIFY(!window->TDBConVer->isVisible());
    // The default button has to change with the step, or Enter would press the hidden button of
    // the first.
    QVERIFY(window->cmdAceptar2->isDefault());

    enter(window->TDBClave1, window->TDBClave2, kNewPassword, kNewPassword);
    window->cmdAceptar2->click();

    QCOMPARE(m_user->messages->texts(),
             QStringList{QStringLiteral("Clave de Acceso ha sido cambiada satisfactoriamente")});
    QCOMPARE(m_user->messages->last().icon, ui::Icon::Information);
    db::Recordset user = userRow();
    QVERIFY(PasswordHash::verify(kNewPassword, user.text(QStringLiteral("seg_clvhash"))));
    // Here the flag stays S, where the forced change sets N. The due date still moves 45 days
    // ahead, as it does there.
    QCOMPARE(user.text(QStringLiteral("seg_camclv")), QStringLiteral("S"));
    QCOMPARE(user.date(QStringLiteral("seg_feccam")), testing::kServerDate.addDays(45));
    QCOMPARE(history().recordCount(), 1);
    // The voluntary change has its own event, 1480. Event 1522 belongs to the forced one and must
    // not appear.
    QCOMPARE(eventText(1480), QStringLiteral("Clave de acceso del usuario OPER1 ha sido cambiada satisfactoriamente"));
    QVERIFY(m_user->events(1522).isEmpty());
    QTRY_VERIFY(window.isNull());
    // The user was already at work when the window opened, so no market selection follows.
    QVERIFY(!ui::WindowRegistry::isLoaded(QStringLiteral("frmMercado")));
}

void TestPasswordChange::voluntarySecondStepRefusesKnownPasswords_data()
{
    // clang-format off
    QTest::addColumn<QString>("password");
    // The same two event codes as in the forced window: 1520 for the current password, 1521 for a
    // kept one.
    QTest::addColumn<int>("event");
    QTest::newRow("the current one") << testing::kPassword << 1520;
    QTest::newRow("a kept one") << QStringLiteral("Vieja0002") << 1521;
    // clang-format on
}

void TestPasswordChange::voluntarySecondStepRefusesKnownPasswords()
{
    QFETCH(QString, password);
    QFETCH(int, event);
    keep({QStringLiteral("Vieja0001"), QStringLiteral("Vieja0002")});
    const auto window = openVoluntary();
    window->TDBClave->setText(testing::kPassword);
    window->cmdAceptar1->click();
    enter(window->TDBClave1, window->TDBClave2, password, password);
    window->cmdAceptar2->click();

    QCOMPARE(m_user->messages->count(), 1);
    QCOMPARE(m_user->events(event).recordCount(), 1);
    QVERIFY(currentPasswordIs(testing::kPassword));
    // Still just the two rows that were seeded: a refused password leaves no trace in the history.
    QCOMPARE(history().recordCount(), 2);
    QVERIFY(window->isVisible());
}

void TestPasswordChange::voluntaryChangeTakesThePasswordWholeOrRefusesIt_data()
{
    QTest::addColumn<int>("length");
    // 20 is the longest length that is accepted. 25 and 200 lie beyond it, and differ only in how
    // far.
    QTest::newRow("the longest password") << 20;
    QTest::newRow("25 characters") << 25;
    QTest::newRow("200 characters") << 200;
}

// Typed key by key, the fields keep every character: the longest password is saved whole, a longer
// one is refused before anything is saved, so that what the sign-on later compares is what the
// user typed.
void TestPasswordChange::voluntaryChangeTakesThePasswordWholeOrRefusesIt()
{
    QFETCH(int, length);
    const QString typed = passwordOfLength(length);
    const auto window = openVoluntary();
    // Sent as keys and not set as text, so that the fields are tested as the user fills them.
    QTest::keyClicks(window->TDBClave, testing::kPassword);
    QTest::keyClick(window->TDBClave, Qt::Key_Return);
    QVERIFY(window->TDBConCam->isVisible());
    QTest::keyClicks(window->TDBClave1, typed);
    QTest::keyClick(window->TDBClave1, Qt::Key_Tab);
    QTest::keyClicks(window->TDBClave2, typed);
    // Compared before the save: a field that cut the text would make both copies equal and valid,
    // and the user would end up with a password other than the one typed.
    QCOMPARE(window->TDBClave1->text(), typed);
    QCOMPARE(window->TDBClave2->text(), typed);
    QTest::keyClick(window->TDBClave2, Qt::Key_Return);

    // Twenty characters are within the limit, so here the hash has to match the whole text.
    if (length <= 20) {
        QCOMPARE(m_user->messages->texts(),
                 QStringList{QStringLiteral("Clave de Acceso ha sido cambiada satisfactoriamente")});
        QVERIFY(currentPasswordIs(typed));
        QTRY_VERIFY(window.isNull());
        return;
    }
    QCOMPARE(m_user->messages->texts(), QStringList{kOverlong});
    QCOMPARE(m_user->messages->last().title, QStringLiteral("Atención"));
    QCOMPARE(m_user->messages->last().icon, ui::Icon::Exclamation);
    // The overlong text stays in the field with the focus on it, so that the user can shorten it.
    QCOMPARE(window->focusWidget(), window->TDBClave1);
    QCOMPARE(window->TDBClave1->text(), typed);
    QVERIFY(window->isVisible());
    QVERIFY(currentPasswordIs(testing::kPassword));
    QCOMPARE(history().recordCount(), 0);
    QVERIFY(m_user->events(1480).isEmpty());
}

// The current password's field holds the same rule: a text longer than any password is said as
// such, kept, and counts as a wrong attempt.
void TestPasswordChange::overlongCurrentPasswordIsSaidAsSuch()
{
    // Nine characters and thirteen more make 22, above the limit of 20. The text begins with the
    // right password, so cutting it could let it pass.
    const QString typed = testing::kPassword + QStringLiteral("0123456789xyz");
    const auto window = openVoluntary();
    QTest::keyClicks(window->TDBClave, typed);
    QTest::keyClick(window->TDBClave, Qt::Key_Return);

    QCOMPARE(m_user->messages->texts(), QStringList{kOverlong});
    QCOMPARE(m_user->messages->last().title, QStringLiteral("Atención"));
    QCOMPARE(window->TDBClave->text(), typed);
    QCOMPARE(window->focusWidget(), window->TDBClave);
    QVERIFY(window->TDBConVer->isVisible());
    // The overlong text was the first wrong attempt and is still in the field. Pressing twice more
    // makes three, and the window closes.
    for (int attempt = 2; attempt <= 3; ++attempt)
        window->cmdAceptar1->click();
    QTRY_VERIFY(window.isNull());
}

void TestPasswordChange::voluntaryCancelOnEachStep()
{
    const auto first = openVoluntary();
    first->cmdCancelar1->click();
    QCOMPARE(m_user->messages->texts(), QStringList{QStringLiteral("Proceso de cambio de clave se ha cancelado")});
    // A cancel on the first step is logged as event 1481.
    QCOMPARE(eventText(1481), QStringLiteral("El proceso de cambio de clave para el usuario OPER1 ha sido cancelado"));
    QTRY_VERIFY(first.isNull());

    // On the second step the window is gone before the box shows, and nothing is logged.
    m_user->messages.reset();
    const auto second = openVoluntary();
    second->TDBClave->setText(testing::kPassword);
    second->cmdAceptar1->click();
    // Starts as true, so the check below fails unless the responder runs and finds the window
    // gone.
    bool visibleAtBox = true;
    QStringList shown;
    // The recorder keeps what a box said but not whether the window was visible at that moment, so
    // a responder of the test's own takes its place. The recorder was released beforehand, because
    // the two would answer the same boxes.
    ui::setMessageResponder([&](const ui::MessageRequest &request) {
        visibleAtBox = second && second->isVisible();
        shown.append(request.text);
        return ui::Answer::Ok;
    });
    second->cmdCancelar2->click();
    // Removed before the local variables it refers to go out of scope, and before the new recorder
    // takes over.
    ui::setMessageResponder({});
    m_user->messages = std::make_unique<testing::MessageRecorder>();

    QCOMPARE(shown, QStringList{QStringLiteral("Proceso de cambio de clave se ha cancelado")});
    QVERIFY(!visibleAtBox);
    // Still the single entry from the first step, so the second cancel logged nothing.
    QCOMPARE(m_user->events(1481).recordCount(), 1);
}

void TestPasswordChange::escapeClosesOnlyTheSecondStep()
{
    const auto window = openVoluntary();
    // On the first step Escape has no effect.
    QTest::keyClick(window->TDBClave, Qt::Key_Escape);
    QVERIFY(window->isVisible());

    window->TDBClave->setText(testing::kPassword);
    window->cmdAceptar1->click();
    // On the second step it closes the window silently, with neither the box nor the event of a
    // cancel.
    QTest::keyClick(window->TDBClave1, Qt::Key_Escape);
    QTRY_VERIFY(window.isNull());
    QCOMPARE(m_user->messages->count(), 0);
    QVERIFY(m_user->events(1481).isEmpty());
}

// Enter typed in a field presses the window's default button: the forced change's Aceptar, then
// the voluntary change's first and second step's Aceptar in turn.
void TestPasswordChange::enterPressesTheDefaultButtonOfEachWindow()
{
    const auto forced = openForced();
    forced->TDBClave1->setFocus();
    QTest::keyClicks(forced->TDBClave1, kNewPassword);
    // The confirmation is still empty, so the box about it proves that Enter pressed Aceptar, and
    // the focus moves to the missing field.
    QTest::keyClick(forced->TDBClave1, Qt::Key_Return);
    QCOMPARE(m_user->messages->texts(),
             QStringList{QStringLiteral("No ha definido la confirmación de la clave de acceso")});
    QCOMPARE(forced->focusWidget(), forced->TDBClave2);
    QTest::keyClicks(forced->TDBClave2, kNewPassword);
    // The Enter key of the number pad has a key code of its own and must work like Return.
    QTest::keyClick(forced->TDBClave2, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(m_user->messages->last().text, QStringLiteral("Clave de Acceso ha sido cambiada satisfactoriamente"));
    QTRY_VERIFY(forced.isNull());

    m_user->messages.reset(); // the old recorder leaves before the new one takes the boxes
    m_user->messages = std::make_unique<testing::MessageRecorder>();
    const auto voluntary = openVoluntary();
    QCOMPARE(voluntary->focusWidget(), voluntary->TDBClave);
    QTest::keyClicks(voluntary->TDBClave, kNewPassword); // the forced change saved it
    QTest::keyClick(voluntary->TDBClave, Qt::Key_Return);
    QVERIFY(voluntary->TDBConCam->isVisible());
    // The second step takes the focus to its first field, so that the user can go on typing
    // without the mouse.
    QCOMPARE(voluntary->focusWidget(), voluntary->TDBClave1);
    QTest::keyClicks(voluntary->TDBClave1, QStringLiteral("Otra2026x"));
    QTest::keyClick(voluntary->TDBClave1, Qt::Key_Tab);
    QCOMPARE(voluntary->focusWidget(), voluntary->TDBClave2);
    QTest::keyClicks(voluntary->TDBClave2, QStringLiteral("Otra2026x"));
    QTest::keyClick(voluntary->TDBClave2, Qt::Key_Return);
    QCOMPARE(m_user->messages->texts(),
             QStringList{QStringLiteral("Clave de Acceso ha sido cambiada satisfactoriamente")});
    QTRY_VERIFY(voluntary.isNull());
    QVERIFY(currentPasswordIs(QStringLiteral("Otra2026x")));
}

namespace {

// Every control of the step lies inside its frame and the frame inside the window.
void verifyStepShowsWhole(FrmOBRIX632000 *window, QWidget *step, const char *name)
{
    // Pictures are saved only when this variable names a folder. They are taken before the checks,
    // because a failed check leaves the function at once and the picture is then most useful.
    const QString dir = qEnvironmentVariable("DUD2_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window->grab().save(dir + QStringLiteral("/FrmOBRIX632000-%1.png").arg(QString::fromLatin1(name)));
    QVERIFY(step->isVisible());
    // A child's geometry is given in its parent's coordinates, so it can be compared with the
    // window's own rectangle.
    QVERIFY(window->rect().contains(step->geometry()));
    // Only direct children are compared, since their positions are relative to the step. A deeper
    // control would be measured against another parent.
    for (QWidget *control : step->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Skips controls that are hidden on purpose within the step.
        if (!control->isVisibleTo(step))
            continue;
        QVERIFY2(step->rect().contains(control->geometry()), qPrintable(control->objectName()));
        // Lying inside the frame is not enough: a control that is lower than its minimum would cut
        // its text.
        QVERIFY2(control->height() >= control->minimumSizeHint().height(), qPrintable(control->objectName()));
        // A label has to be wide enough for its whole text on one line.
        if (auto *label = qobject_cast<QLabel *>(control))
            QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(control->objectName()));
    }
}

} // namespace

void TestPasswordChange::voluntaryStepsShowWhole()
{
    const auto window = openVoluntary();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The caption fits the title bar: the window is wider than its text.
    QVERIFY(window->width() >=
            QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(window->windowTitle()) + 120);
    // The steps are checked one after the other because only one is visible at a time. The right
    // current password brings up the second.
    verifyStepShowsWhole(window, window->TDBConVer, "first");
    window->TDBClave->setText(testing::kPassword);
    window->cmdAceptar1->click();
    QVERIFY(!window->TDBConVer->isVisible());
    verifyStepShowsWhole(window, window->TDBConCam, "second");
    // The fields must also be wide enough to type in, which the check on the frame does not
    // ensure.
    for (ui::TextField *field : {window->TDBClave1, window->TDBClave2})
        QVERIFY(field->isVisible() && field->width() >= 100);
    window->close();
}

// Supplies main() with the application object that the windows need. The include after it brings
// in the meta-object code for the test class, which is declared in this source file and not in a
// header.
QTEST_MAIN(TestPasswordChange)
#include "tst_passwordchange.moc"
