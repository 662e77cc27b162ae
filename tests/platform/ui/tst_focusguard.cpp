// Mouse clicks go through the window system, as the operator's do: the focus veto takes them
// where they enter the window.
#define QTEST_QPA_MOUSE_HANDLING
#include "demoorderwindow.h"

#include "tests/support/messagerecorder.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

// Drives DemoOrderWindow with key and mouse events and reads the outcome from the focus widget,
// the recorded boxes and the window's counters. QTest calls init and cleanup around each test and
// each data row, so the counters start at zero and CODCLI starts with the focus.
class TestFocusGuard : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusedCheckKeepsFocus_data();
    void refusedCheckKeepsFocus();
    void refusedCheckKeepsFocusOnClick();
    void acceptedCheckMovesOn_data();
    void acceptedCheckMovesOn();
    void acceptedFlagSkipsCheckUntilEdited();
    void functionKeyRunsWithoutCheck();
    void functionKeyReachesHandlerOnce();
    void postedTabMovesFromControlThatHasFocus();
    void checkThatClosesWindowEndsMove();
    void clickOnCommandBarRunsNoCheck();
    void realModalBoxInsideCheckKeepsFocus();

private:
    std::unique_ptr<DemoOrderWindow> m_window;
    std::unique_ptr<testing::MessageRecorder> m_boxes;
};

void TestFocusGuard::init()
{
    // The recorder is in place before the window exists, so no check can run without it.
    m_boxes = std::make_unique<testing::MessageRecorder>();
    m_window = std::make_unique<DemoOrderWindow>();
    m_window->show();
    // QApplication::focusWidget() follows the active window, so activation has to be awaited
    // before the focus is set and compared.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->CODCLI->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_window->CODCLI);
}

void TestFocusGuard::cleanup()
{
    // The window goes first, while the recorder still exists.
    m_window.reset();
    m_boxes.reset();
}

void TestFocusGuard::refusedCheckKeepsFocus_data()
{
    // clang-format off
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // Down and Up are moves here because the window's guard is given DownMovesNext and
    // UpMovesPrevious.
    QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier);
    QTest::newRow("Up") << int(Qt::Key_Up) << int(Qt::NoModifier);
    // clang-format on
}

void TestFocusGuard::refusedCheckKeepsFocus()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QTest::keyClicks(m_window->CODCLI, QStringLiteral("999"));
    QTest::keyClick(m_window->CODCLI, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget(), m_window->CODCLI);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Cliente no existe...Verifique")});
    // Exactly one run: keeping the focus must not start the check a second time.
    QCOMPARE(m_window->clientChecks, 1);
    QCOMPARE(m_window->CODCLI->text(), QStringLiteral("999"));
}

void TestFocusGuard::refusedCheckKeepsFocusOnClick()
{
    QTest::keyClicks(m_window->CODCLI, QStringLiteral("999"));
    QTest::mouseClick(m_window->VALNOM, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), m_window->CODCLI);
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_window->clientChecks, 1);

    // Clicking the grid is a move as well.
    QTest::mouseClick(m_window->GEXConsulta->view()->viewport(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), m_window->CODCLI);
    // A refusal is not remembered: the second attempt runs the check again, taking the count from
    // 1 to 2.
    QCOMPARE(m_window->clientChecks, 2);

    // Once the check accepts, the click moves the focus.
    m_window->CODCLI->setText(QStringLiteral("123"));
    QTest::mouseClick(m_window->VALNOM, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), m_window->VALNOM);
    // Still the two boxes of the refused clicks, since an accepting check shows none.
    QCOMPARE(m_boxes->count(), 2);
}

void TestFocusGuard::acceptedCheckMovesOn_data()
{
    // clang-format off
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << QStringLiteral("VALNOM");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << QStringLiteral("VALNOM");
    QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << QStringLiteral("VALNOM");
    // Going back from the first field wraps round to the end of the tab chain, the grid, where the
    // focus lands on its inner view, named "view".
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << QStringLiteral("view");
    // clang-format on
}

void TestFocusGuard::acceptedCheckMovesOn()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    QTest::keyClicks(m_window->CODCLI, QStringLiteral("123"));
    QTest::keyClick(m_window->CODCLI, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Guards the dereference on the next line, as focusWidget() may be null.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), expected);
    QCOMPARE(m_window->clientChecks, 1);
    QCOMPARE(m_boxes->count(), 0);
}

void TestFocusGuard::acceptedFlagSkipsCheckUntilEdited()
{
    // Neither 555 nor 556 is the valid client, so a check that did run would refuse and show up in
    // the count.
    m_window->CODCLI->setText(QStringLiteral("555"));
    m_window->CODCLI->setAccepted(true);
    m_window->CODCLI->setText(QStringLiteral("556")); // the program's writes keep the flag
    QVERIFY(m_window->CODCLI->isAccepted());
    QTest::keyClick(m_window->CODCLI, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_window->VALNOM);
    QCOMPARE(m_window->clientChecks, 0);

    // The operator's edit clears the flag, after the change handlers saw it still set.
    QList<bool> flagSeenByChange;
    // The handler runs directly inside the keystroke, so it records the flag as it stands at the
    // moment of the change.
    connect(m_window->CODCLI, &ui::InputField::changed, this,
            [this, &flagSeenByChange] { flagSeenByChange.append(m_window->CODCLI->isAccepted()); });
    m_window->CODCLI->setFocus();
    QTest::keyClick(m_window->CODCLI, Qt::Key_7);
    // One entry means one change signal for one typed character.
    QCOMPARE(flagSeenByChange, QList<bool>{true});
    QVERIFY(!m_window->CODCLI->isAccepted());
    QTest::keyClick(m_window->CODCLI, Qt::Key_Tab);
    // The flag is gone, so Tab runs the check again, and the edited text is still not "123".
    QCOMPARE(QApplication::focusWidget(), m_window->CODCLI);
    QCOMPARE(m_window->clientChecks, 1);
}

void TestFocusGuard::functionKeyRunsWithoutCheck()
{
    QTest::keyClicks(m_window->CODCLI, QStringLiteral("999"));
    QTest::keyClick(m_window->CODCLI, Qt::Key_F10);
    QCOMPARE(m_window->accepts, 1);
    // The text 999 would be refused, so a count of 0 and no box show that the command key is not
    // treated as a move.
    QCOMPARE(m_window->clientChecks, 0);
    QCOMPARE(m_boxes->count(), 0);
    QCOMPARE(QApplication::focusWidget(), m_window->CODCLI);
}

void TestFocusGuard::functionKeyReachesHandlerOnce()
{
    // From a field, from the grid and from a control that passes keys on to the window.
    m_window->SUIComandos->item(QStringLiteral("F11"))->setEnabled(false);
    // The disabled bar item does not stop the key: clears is raised by handleKey, which the
    // field's keyDown calls. A count of exactly 1 also rules out a second delivery through the
    // window's keyPressEvent.
    QTest::keyClick(m_window->CODCLI, Qt::Key_F11);
    QCOMPARE(m_window->clears, 1);
    m_window->GEXConsulta->setFocus();
    QTest::keyClick(m_window->GEXConsulta->view(), Qt::Key_F10);
    QCOMPARE(m_window->accepts, 1);
    m_window->BANDER->setFocus();
    // The check box has no keyDown connection in the window, so this key arrives by way of
    // keyPressEvent.
    QTest::keyClick(m_window->BANDER, Qt::Key_F10);
    QCOMPARE(m_window->accepts, 2);
    // Typing is never swallowed.
    m_window->CODCLI->setFocus();
    QTest::keyClicks(m_window->CODCLI, QStringLiteral("12"));
    QCOMPARE(m_window->CODCLI->text(), QStringLiteral("12"));
}

void TestFocusGuard::postedTabMovesFromControlThatHasFocus()
{
    m_window->CODCLI->setText(QStringLiteral("123"));
    ui::sendTab(m_window->CODCLI);
    // Not yet: the keystroke waits until the current handler returns.
    QCOMPARE(QApplication::focusWidget(), m_window->CODCLI);
    m_window->FECVEN->setFocus(); // the focus moves before the keystroke is handled
    // The Tab starts from where the focus is when it is handled: from FECVEN it reaches BANDER,
    // whereas from CODCLI it would have reached VALNOM.
    QTRY_COMPARE(QApplication::focusWidget(), m_window->BANDER);
    // Moving the focus with setFocus() runs no check either.
    QCOMPARE(m_window->clientChecks, 0);

    // The target may be the window itself; the move still starts from the focused control, here
    // from BANDER back to FECVEN.
    ui::sendBackTab(m_window.get());
    QTRY_COMPARE(QApplication::focusWidget(), m_window->FECVEN);
}

void TestFocusGuard::checkThatClosesWindowEndsMove()
{
    m_window->closeInCheck = true;
    QTest::keyClicks(m_window->CODCLI, QStringLiteral("1"));
    QTest::keyClick(m_window->CODCLI, Qt::Key_Tab);
    QVERIFY(!m_window->isVisible());
    // close() only hides the window, which m_window still owns, so its counters can be read. One
    // run shows that the move is not tried again after the close.
    QCOMPARE(m_window->clientChecks, 1);
}

void TestFocusGuard::clickOnCommandBarRunsNoCheck()
{
    QTest::keyClicks(m_window->CODCLI, QStringLiteral("999"));
    // Item keys are found regardless of case: the item was added as "F10".
    QWidget *accept = m_window->SUIComandos->item(QStringLiteral("f10"))->widget();
    QTest::mouseClick(accept, Qt::LeftButton);
    // The click counts through runCommand, not handleKey, and the focus stays in the field
    // although its text would be refused.
    QCOMPARE(m_window->accepts, 1);
    QCOMPARE(m_window->clientChecks, 0);
    QCOMPARE(QApplication::focusWidget(), m_window->CODCLI);
}

void TestFocusGuard::realModalBoxInsideCheckKeepsFocus()
{
    // A box that really runs modally takes the activation and the focus while it is open; when
    // it closes the field has the focus again and no second check ran.
    m_boxes.reset();
    int shown = 0;
    ui::setMessageResponder([&shown](const ui::MessageRequest &) {
        ++shown;
        QDialog box;
        // The timer fires inside the event loop that exec() starts; without it exec() would wait
        // for an operator and the test would hang.
        QTimer::singleShot(50, &box, &QDialog::accept);
        box.exec();
        return ui::Answer::Ok;
    });
    QTest::keyClicks(m_window->CODCLI, QStringLiteral("999"));
    QTest::keyClick(m_window->CODCLI, Qt::Key_Tab);
    // Cleared before the local counter goes out of scope, because the responder holds a reference
    // to it.
    ui::setMessageResponder({});
    // Activation comes back through the window system after the box closes, so the focus is polled
    // for.
    QTRY_COMPARE(QApplication::focusWidget(), m_window->CODCLI);
    QCOMPARE(shown, 1);
    QCOMPARE(m_window->clientChecks, 1);
}

QTEST_MAIN(TestFocusGuard)
#include "tst_focusguard.moc"
