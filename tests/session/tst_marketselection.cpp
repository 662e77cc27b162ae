/*
 * Checks the window in which a signed-on user chooses a market, and the about box. A market test
 * calls start() for the user and the server simulator, opens the window with openSelection(), and
 * drives it with clicks, timer ticks or datagrams. The result is read from the session globals,
 * the messages the simulator received, the client log and the recorded boxes. start() must come
 * before any global is changed, because it resets them, and before the window opens. The about box
 * tests work without a signed-on user.
 */
#include "session/frmAcerca.h"
#include "session/frmMercado.h"
#include "windowbase/childwindows.h"
#include "tests/session/signedonuser.h"

#include "platform/ui/containers.h"
#include "platform/ui/windowregistry.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace vaduru;
using testing::SignedOnUser;

class TestMarketSelection : public QObject {
    Q_OBJECT

private slots:
    // The test object serves all the test functions in turn, so the count has to be cleared before
    // each.
    void init() { m_sessionsOpened = 0; }
    void cleanup()
    {
        setChildWindowsForTesting({});
        delete loadedWindow(QString::fromLatin1(frmMercado::kMarketSessionWindow));
        m_user.reset();
    }

    void clockAlignsToTheServersMinute_data();
    void clockAlignsToTheServersMinute();
    void clockStopsWhileInactive();
    void marketEntrySendsTheRecord_data();
    void marketEntrySendsTheRecord();
    void enterOnTheFocusedButtonEntersTheMarket();
    void refusedEntryIsShownAndLogged();
    void remoteOperatorsHaveNoRepoMarket();
    void returnFromTheMarketSession();
    void exitSignsOff();
    void comesBackWhereItWasWithOneTitle();
    void administratorCloses_data();
    void administratorCloses();
    void notificationsFromElsewhereAreIgnored();
    void secondTerminalOnThePortEnds();

    void aboutBoxShowsModuleVersionAndHouse_data();
    void aboutBoxShowsModuleVersionAndHouse();
    void aboutBoxHasNoSystemInformation();

private:
    // The signed-on user (whose start resets the seams), then the stand-in for the main window:
    // it records that the market session was opened.
    void start(const QStringList &simulatorArguments = {})
    {
        m_user = std::make_unique<SignedOnUser>(simulatorArguments);
        ChildWindow mainWindow;
        mainWindow.name = QString::fromLatin1(frmMercado::kMarketSessionWindow);
        // Stands for the market session: it counts the opening and registers a plain widget under
        // the real window's name, so that the code under test finds that window loaded.
        mainWindow.create = [this](QWidget *) -> QWidget * {
            ++m_sessionsOpened;
            auto *standIn = new QWidget;
            standIn->setAttribute(Qt::WA_DeleteOnClose);
            ui::WindowRegistry::add(QString::fromLatin1(frmMercado::kMarketSessionWindow), standIn);
            return standIn;
        };
        setChildWindowsForTesting({mainWindow});
    }

    // Gives a guarded pointer because the window deletes itself when it closes. Tests wait for
    // isNull() to see that it is gone, where a plain pointer would dangle.
    QPointer<frmMercado> openSelection()
    {
        auto *window = new frmMercado;
        window->show();
        return window;
    }

    // Fires the timer's signal at once, so that no test waits for a real minute. It is invoked by
    // name because QTimer's timeout is a private signal, and the interval of the timer is left as
    // it is.
    static void tick(frmMercado *window) { QMetaObject::invokeMethod(window->Timer1, "timeout"); }

    // Whether another socket could take the notification port now.
    static bool portIsFree()
    {
        // The bind fails while the selection window holds gPuerto1. The probe lets the port go on
        // return, so the question can be repeated.
        QUdpSocket probe;
        return probe.bind(QHostAddress::Any, quint16(gPuerto1), QAbstractSocket::DontShareAddress);
    }

    std::unique_ptr<SignedOnUser> m_user;
    int m_sessionsOpened = 0;
};

void TestMarketSelection::clockAlignsToTheServersMinute_data()
{
    // clang-format off
    QTest::addColumn<QTime>("serverTime");
    // The first tick is due after the rest of the minute: at 10:15:42 that is 60 - 42 = 18
    // seconds, or 18000 ms. Exactly on the minute it is a whole 60000 ms, not zero. At 23:59:30 it
    // is 30000 ms, and the hour then wraps to 00:00.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("firstTick");
    QTest::addColumn<QString>("afterTick");
    QTest::newRow("seconds into the minute") << QTime(10, 15, 42) << "Hora : 10:15" << 18000 << "Hora : 10:16";
    QTest::newRow("on the minute") << QTime(10, 15, 0) << "Hora : 10:15" << 60000 << "Hora : 10:16";
    QTest::newRow("midnight") << QTime(23, 59, 30) << "Hora : 23:59" << 30000 << "Hora : 00:00";
    // clang-format on
}

void TestMarketSelection::clockAlignsToTheServersMinute()
{
    QFETCH(QTime, serverTime);
    QFETCH(QString, shown);
    QFETCH(int, firstTick);
    QFETCH(QString, afterTick);
    start();
    // Pinned before the window opens, so that the time the window reads is the row's.
    m_user->database->pinServerClock(QDateTime(testing::kServerDate, serverTime));

    const auto window = openSelection();
    // Called directly, so that the clock is set whether or not the window manager has made the
    // window active.
    window->EstadoSesion();
    QCOMPARE(window->lblFecha->text(), QStringLiteral("Fecha : 09/03/2026"));
    QCOMPARE(window->lblHora->text(), shown);
    QVERIFY(window->Timer1->isActive());
    QCOMPARE(window->Timer1->interval(), firstTick);
    // Reading the server's time leaves no market connection open.
    QVERIFY(!gCnnMercado.isOpen());

    // The server's clock is still pinned, so the minute gained here is counted by the window and
    // not read again. From this tick on the interval is a full minute.
    tick(window);
    QCOMPARE(window->lblHora->text(), afterTick);
    QCOMPARE(window->Timer1->interval(), 60000);
    tick(window);
    QVERIFY(window->lblHora->text() != afterTick);
    // Only the hour moves with the ticks. In the midnight row the date label still shows the day
    // that was read when the clock was set.
    QCOMPARE(window->lblFecha->text(), QStringLiteral("Fecha : 09/03/2026"));
}

void TestMarketSelection::clockStopsWhileInactive()
{
    start();
    const auto window = openSelection();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The clock starts when the window becomes active; this test does not call EstadoSesion()
    // itself.
    QTRY_VERIFY(window->Timer1->isActive());
    QCOMPARE(window->lblHora->text(), QStringLiteral("Hora : 10:15"));

    // A second top-level window takes the activation away, and that alone must stop the timer.
    auto *other = new QWidget;
    other->show();
    other->activateWindow();
    QTRY_VERIFY(!window->isActiveWindow());
    QVERIFY(!window->Timer1->isActive());
}

void TestMarketSelection::marketEntrySendsTheRecord_data()
{
    // clang-format off
    QTest::addColumn<bool>("repo");
    // The market type is checked twice, in the record sent to the server and in gTipoMercado: O
    // for primary and secondary, R for repo.
    QTest::addColumn<QByteArray>("tipmer");
    QTest::addColumn<QString>("event");
    QTest::newRow("primary and secondary") << false << QByteArray("O") << "Ingreso al Mercado Primario-Secundario";
    QTest::newRow("repo") << true << QByteArray("R") << "Ingreso al Mercado de Reporto";
    // clang-format on
}

void TestMarketSelection::marketEntrySendsTheRecord()
{
    QFETCH(bool, repo);
    QFETCH(QByteArray, tipmer);
    QFETCH(QString, event);
    start();
    gSubastaActiva = true; // as an auction window of an earlier market session left it
    const auto window = openSelection();
    // Until a market is entered the window holds the notification port and gSalir is true. The
    // checks after the click expect both to be reversed.
    QVERIFY(!portIsFree());
    QVERIFY(gSalir);
    (repo ? window->ButtonMac2 : window->ButtonMac1)->click();

    // Exactly one message 30 may go out for one click, sent to gPuerto0 with the flag 1.
    const QList<testing::JournalEntry> entries = m_user->sessionMessages(30);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().flag, 1);
    QCOMPARE(entries.first().port, int(gPuerto0));
    QCOMPARE(entries.first().record, SignedOnUser::sessionRecord(tipmer));
    QCOMPARE(entries.first().lengths, (QList<qint32>{5, 8, 5, 2, 0, 0, 0}));

    // Entries are logged under event code 0. Kind 1 marks a success here, and the refused entry
    // below is logged with kind 2.
    db::Recordset logged = m_user->events(0);
    QCOMPARE(logged.recordCount(), 1);
    QCOMPARE(logged.text(QStringLiteral("tqx_suceso")), event);
    QCOMPARE(logged.text(QStringLiteral("tqx_tiplog")), QStringLiteral("1"));
    QCOMPARE(logged.text(QStringLiteral("tqx_orilog")), QStringLiteral("KAV - Selección de Mercado"));

    QCOMPARE(gTipoMercado, QString::fromLatin1(tipmer));
    QVERIFY(!gSalir);
    QVERIFY(!gSubastaActiva);
    // The window is hidden, not closed, because the user comes back to it after the market
    // session. Its port has to be free by then, since the session takes it over.
    QVERIFY(!window->isVisible());
    QVERIFY(portIsFree());
    QCOMPARE(m_sessionsOpened, 1);
    QCOMPARE(m_user->messages->count(), 0);
}

// The window opens with the focus on its first button, and Enter presses it as Space does.
void TestMarketSelection::enterOnTheFocusedButtonEntersTheMarket()
{
    start();
    const auto window = openSelection();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Focus arrives through the event loop after the window is active, so it is waited for before
    // the key is sent.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->ButtonMac1));
    QTest::keyClick(window->ButtonMac1, Qt::Key_Return);

    QCOMPARE(m_sessionsOpened, 1);
    QCOMPARE(gTipoMercado, QStringLiteral("O"));
    // One message and one session show that the key counts as a single press.
    QCOMPARE(m_user->sessionMessages(30).size(), 1);
    QVERIFY(!window->isVisible());
}

void TestMarketSelection::refusedEntryIsShownAndLogged()
{
    // Makes the simulator answer message 30 with code 53. The window turns that code into the text
    // of the box and into the ERR-53 part of the log entry.
    start({QStringLiteral("--reply-for"), QStringLiteral("enviar_datos:30=53")});
    const auto window = openSelection();
    window->ButtonMac2->click();

    const QString reason = QStringLiteral("Usuario conectado a ese mercado en otro equipo.");
    QCOMPARE(m_user->messages->texts(), QStringList{reason});
    db::Recordset logged = m_user->events(0);
    QCOMPARE(logged.text(QStringLiteral("tqx_suceso")),
             QStringLiteral("Ingreso al Mercado de Reporto :: ERR-53: ") + reason);
    QCOMPARE(logged.text(QStringLiteral("tqx_tiplog")), QStringLiteral("2"));
    // After a refusal the window must stay usable: it is still shown, still holds the port and can
    // still be left, and no session was opened.
    QVERIFY(window->isVisible());
    QVERIFY(!portIsFree());
    QVERIFY(gSalir);
    // The chosen type is set before the answer arrives and is kept after a refusal.
    QCOMPARE(gTipoMercado, QStringLiteral("R"));
    QCOMPARE(m_sessionsOpened, 0);
}

void TestMarketSelection::remoteOperatorsHaveNoRepoMarket()
{
    start();
    // Set after start(), which would otherwise clear it. R marks a remote operator.
    gTipoOperador = QStringLiteral("R");
    const auto window = openSelection();
    window->ButtonMac2->click();

    QCOMPARE(m_user->messages->texts(),
             QStringList{QStringLiteral("Acceso a Mercado de Reportos no aplica para Operadores Remotos")});
    QCOMPARE(m_user->messages->last().title, QStringLiteral("Atención"));
    QCOMPARE(m_user->messages->last().icon, ui::Icon::Exclamation);
    // This refusal is decided in the window: nothing is sent, and gTipoMercado stays empty, unlike
    // after a refusal by the server.
    QVERIFY(m_user->sessionMessages(30).isEmpty());
    QVERIFY(window->isVisible());
    QVERIFY(gTipoMercado.isEmpty());
}

// The main window hands the notification port back when it closes in order.
void TestMarketSelection::returnFromTheMarketSession()
{
    start();
    const auto window = openSelection();
    window->ButtonMac1->click();
    QVERIFY(portIsFree());

    // Stands for the return from the session: the hidden window takes the port again and must
    // react to a close order as before.
    QVERIFY(window->bindNotificationPort());
    QVERIFY(!portIsFree());
    QVERIFY(testing::Simulator::notify(quint16(gPuerto1), QStringLiteral("09")));
    QTRY_VERIFY(window.isNull());
    // A close ordered through the port sends no sign-off; message 5 belongs to the exit button.
    QVERIFY(m_user->sessionMessages(5).isEmpty());
}

void TestMarketSelection::comesBackWhereItWasWithOneTitle()
{
    start();
    const auto window = openSelection();
    // An unusual position, so that a default placement is not taken for a remembered one.
    const QPoint placed(137, 91);
    window->move(placed);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Label2 is the shadow of Label1: the same title, in the same place, under it.
    QCOMPARE(window->Label2->text(), window->Label1->text());
    QCOMPARE(window->Label2->geometry(), window->Label1->geometry());
    const auto textColour = [](const QLabel *label) { return label->palette().color(QPalette::WindowText); };
    // With equal colours the two labels would look like one, and the shadow would not show.
    QVERIFY(textColour(window->Label2) != textColour(window->Label1));
    QVERIFY(window->lblFecha->y() >= window->Label1->geometry().bottom());

    window->ButtonMac1->click();
    QVERIFY(!window->isVisible());
    window->move(10, 10); // a window manager may place a window shown again anywhere
    window->show();
    // The place from before the hiding is restored. The move made while the window was hidden must
    // not replace it.
    QCOMPARE(window->pos(), placed);
    window->close();
}

void TestMarketSelection::exitSignsOff()
{
    start();
    const auto window = openSelection();
    // As a market session would leave it, so that the test can see the exit clear it and send a
    // record without a market type.
    gTipoMercado = QStringLiteral("O");
    window->ButtonMac3->click();

    QTRY_VERIFY(window.isNull());
    const QList<testing::JournalEntry> signOffs = m_user->sessionMessages(5);
    QCOMPARE(signOffs.size(), 1);
    // The sign-off carries the flag 0, where the market entry carries 1.
    QCOMPARE(signOffs.first().flag, 0);
    QCOMPARE(signOffs.first().record, SignedOnUser::sessionRecord());
    db::Recordset logged = m_user->events(0);
    QCOMPARE(logged.text(QStringLiteral("tqx_suceso")), QStringLiteral("Salida del sistema"));
    QCOMPARE(logged.text(QStringLiteral("tqx_tiplog")), QStringLiteral("1"));
    QVERIFY(gTipoMercado.isEmpty());
    // Leaving gives up the database connection and the notification port, so nothing is held after
    // the window is gone.
    QVERIFY(!gCnnGeneral.isOpen());
    QVERIFY(portIsFree());
    QCOMPARE(m_user->messages->count(), 0);
}

void TestMarketSelection::administratorCloses_data()
{
    // clang-format off
    QTest::addColumn<QString>("datagram");
    // The rows agree with taking the first two characters as a number and comparing it with 9: 091
    // is cut to 09 and closes, 9A is no number, and a leading blank leaves only the 0 of 09.
    QTest::addColumn<bool>("closes");
    QTest::newRow("09") << "09" << true;
    QTest::newRow("9") << "9" << true;
    QTest::newRow("091") << "091" << true;
    QTest::newRow("10") << "10" << false;
    QTest::newRow("9A") << "9A" << false;
    QTest::newRow("blank then 09") << " 09" << false;
    // clang-format on
}

void TestMarketSelection::administratorCloses()
{
    QFETCH(QString, datagram);
    QFETCH(bool, closes);
    start();
    const auto window = openSelection();
    QVERIFY(testing::Simulator::notify(quint16(gPuerto1), datagram));

    if (!closes) {
        // Read and left alone; a close order after it still works.
        QTRY_VERIFY(!window || !window->socket->hasPendingDatagrams());
        // Checked only after the datagram has been read; before that, a visible window would prove
        // nothing.
        QVERIFY(window && window->isVisible());
        QCOMPARE(m_user->messages->count(), 0);
        QVERIFY(testing::Simulator::notify(quint16(gPuerto1), QStringLiteral("09")));
        QTRY_VERIFY(window.isNull());
        QCOMPARE(m_user->messages->count(), 1);
        return;
    }
    QTRY_VERIFY(window.isNull());
    QCOMPARE(m_user->messages->texts(),
             QStringList{QStringLiteral("La Aplicacion se cerrara por el Administrador ...")});
    // The order is logged as event 1450. The window clears gSalir and closes without sending a
    // sign-off.
    QCOMPARE(m_user->events(1450).recordCount(), 1);
    QVERIFY(!gSalir);
    QVERIFY(m_user->sessionMessages(5).isEmpty());
}

void TestMarketSelection::notificationsFromElsewhereAreIgnored()
{
    start();
    // The datagram still comes from this machine, so with another server address set the window
    // has to take it for a stranger's.
    gIpServidor = QStringLiteral("127.0.0.2");
    const auto window = openSelection();
    QVERIFY(testing::Simulator::notify(quint16(gPuerto1), QStringLiteral("09")));
    // An empty queue shows that the datagram was read and dropped, not merely still waiting.
    QTRY_VERIFY(!window || !window->socket->hasPendingDatagrams());
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(m_user->messages->count(), 0);
}

void TestMarketSelection::secondTerminalOnThePortEnds()
{
    start();
    // Plays the first terminal: it takes the port before the window opens, so the window's own
    // bind fails.
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::Any, quint16(gPuerto1), QAbstractSocket::DontShareAddress));
    const auto window = openSelection();

    QCOMPARE(m_user->messages->texts(), QStringList{QStringLiteral("Existe una Aplicación Activa ...Verifique")});
    // The end of the program is only counted by the recorder, so the test itself goes on running.
    QCOMPARE(m_user->messages->programEnds(), 1);
}

void TestMarketSelection::aboutBoxShowsModuleVersionAndHouse_data()
{
    // clang-format off
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("monitor") << "M" << "KAV Monitoreo";
    QTest::newRow("operator") << "O" << "KAV Operativo";
    // clang-format on
}

void TestMarketSelection::aboutBoxShowsModuleVersionAndHouse()
{
    QFETCH(QString, module);
    QFETCH(QString, subtitle);
    gModulo = module;
    // The trailing blanks are there to be trimmed: the label has to show the name without them.
    gNomCasa = QStringLiteral("Casa Uno  ");
    frmAcerca about;
    QCOMPARE(about.lblSubtitulo->text(), subtitle);
    QCOMPARE(about.lblVersion->text(), QStringLiteral("Versión : ") + VersionNumber());
    QCOMPARE(about.lblAutoriza->text(), QStringLiteral("Casa Uno"));
    // Cleared by hand because no signed-on user exists in this test whose end would do it.
    gModulo.clear();
    gNomCasa.clear();
}

void TestMarketSelection::aboutBoxHasNoSystemInformation()
{
    // Needs a recorder of its own, since the usual one belongs to the signed-on user. Without it
    // the box would wait for an answer.
    testing::MessageRecorder messages;
    frmAcerca about;
    about.cmdInfoSistema->click();
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("La información del sistema no esta disponible en este momento")});
    QCOMPARE(messages.last().buttons, ui::Buttons::Ok);
}

QTEST_MAIN(TestMarketSelection)
#include "tst_marketselection.moc"
