// The base of the order windows as a window built on it meets it: its connection, its first
// activation, its focus sink and its keys.

#include "tests/session/signedonuser.h"

#include "orders/shared/ordercheck.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/windowregistry.h"
#include "windowbase/orderwindow.h"

#include <QPointer>
#include <QtTest>

using namespace vaduru;
using testing::SignedOnUser;

namespace {

// An order window of nothing but the base, its connection and a log of its first activation.
class TestOrderWindow : public OrderWindow {
public:
    // Serves both as the name handed to the base and as the key for looking the window up in the
    // registry after it has closed.
    static constexpr const char *kName = "FrmOBRIX110100";

    explicit TestOrderWindow(QList<QString> *log)
        : OrderWindow(kName, entrykeys::EntryWindow::PrimaryOrder, nullptr)
        , m_log(log)
    {
        setWindowTitle(QStringLiteral(" KAV - MPrimario -"));
        first = new QLineEdit(this);
        // Refusals find their control by object name, so these strings must match the names used
        // in the focus test.
        first->setObjectName(QStringLiteral("first"));
        second = new QLineEdit(this);
        second->setObjectName(QStringLiteral("second"));
        // Puts Text1 between the two fields in the tab chain, which is why focus landing on it is
        // expected to move on to second.
        setTabOrder(first, Text1);
        setTabOrder(Text1, second);
        entrykeys::EntryActions actions;
        // Logs before closing, because close() can lead to the window's deletion.
        actions.on(entrykeys::EntryAction::Close, [this] {
            m_log->append(QStringLiteral("close"));
            close();
        });
        routeKeys(actions);
    }

    using OrderWindow::bindRule;
    using OrderWindow::runRule;

    // Filled in by the test after construction and before show(), since the first activation is
    // what asks for them.
    QList<ActivationCheck> checks;
    bool stopBeforeChecks = false;
    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;

protected:
    // The connection is opened here and not in the constructor, so a test can still set the window
    // up before a failure closes it.
    void Form_Load() override { openOwnConnection(); }
    // Returning false skips the checks but leaves the window open, unlike a failed check that
    // closes it.
    bool beforeActivationChecks() override
    {
        m_log->append(QStringLiteral("before"));
        return !stopBeforeChecks;
    }
    QList<ActivationCheck> activationChecks() override { return checks; }

private:
    // Not owned. The log must outlive the window, so the tests declare it first, and they still
    // read it once the window is gone.
    QList<QString> *m_log;
};

// Builds a check that logs its field and returns a fixed result. The sign records whether the
// window said it was revalidating at that moment: "VALORX+" if so, "VALORX-" if not. The log and
// window are captured as pointers and must be alive when the check runs.
ActivationCheck check(QList<QString> *log, const OrderWindow *window, const QString &field, bool passes,
                      ActivationCheck::OnFailure onFailure = ActivationCheck::OnFailure::Close)
{
    return {field,
            [=] {
                // Logged before the result is returned, so a failing check appears in the log as
                // well.
                log->append(field + (window->revalidating() ? QStringLiteral("+") : QStringLiteral("-")));
                return passes;
            },
            onFailure};
}

} // namespace

class TestOrderWindowBase : public QObject {
    Q_OBJECT

private slots:
    void firstActivationRunsTheChecksInOrderOnce_data();
    void firstActivationRunsTheChecksInOrderOnce();
    void failedConnectionClosesAfterOneMessage();
    void focusSinkPassesTheFocusOn();
    void keyActsOnceFromTheTable();
    void stepsAreBoundByNamesThatExist();
    void refusalFocusNamesAControl();
};

void TestOrderWindowBase::firstActivationRunsTheChecksInOrderOnce_data()
{
    // clang-format off
    QTest::addColumn<QList<bool>>("results"); // of VALORX, PLAORD, PRECIO (goes on), VALNOM
    QTest::addColumn<bool>("stopBefore");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("stays");
    const QStringList all{QStringLiteral("before"), QStringLiteral("VALORX+"), QStringLiteral("PLAORD+"),
                          QStringLiteral("PRECIO+"), QStringLiteral("VALNOM+")};
    QTest::newRow("all pass") << QList<bool>{true, true, true, true} << false << all << true;
    // VALORX fails with the default outcome, so the log stops after "before" and "VALORX+", the
    // first two entries of the full list.
    QTest::newRow("issue fails: closes, nothing after") << QList<bool>{false, true, true, true} << false << all.mid(0, 2) << false;
    QTest::newRow("price fails and goes on") << QList<bool>{true, true, false, true} << false << all << true;
    QTest::newRow("amount fails last") << QList<bool>{true, true, true, false} << false << all << false;
    QTest::newRow("own step stops") << QList<bool>{true, true, true, true} << true << all.mid(0, 1) << true;
    // clang-format on
}

void TestOrderWindowBase::firstActivationRunsTheChecksInOrderOnce()
{
    QFETCH(QList<bool>, results);
    QFETCH(bool, stopBefore);
    QFETCH(QStringList, log);
    QFETCH(bool, stays);
    SignedOnUser user;
    QList<QString> seen;
    // The window deletes itself on closing. QPointer then turns null, which is how the test sees
    // that it is gone.
    QPointer<TestOrderWindow> window = new TestOrderWindow(&seen);
    window->stopBeforeChecks = stopBefore;
    window->checks = {check(&seen, window, QStringLiteral("VALORX"), results[0]),
                      check(&seen, window, QStringLiteral("PLAORD"), results[1]),
                      check(&seen, window, QStringLiteral("PRECIO"), results[2], ActivationCheck::OnFailure::GoOn),
                      check(&seen, window, QStringLiteral("VALNOM"), results[3])};
    window->show();
    // Polls while events are processed, because activation needn't be finished when show()
    // returns. The exact entries are compared further down.
    QTRY_COMPARE(seen.size(), log.size());
    if (stays) {
        // A later activation (after a picker or a box) runs nothing again.
        window->hide();
        window->show();
        QCoreApplication::processEvents();
        QCOMPARE(QStringList(seen), log);
        QVERIFY(!window->revalidating());
        QVERIFY(!window->firstActivationPending());
        // Hiding isn't closing, so a window that stays has to be deleted by hand.
        delete window;
    } else {
        QTRY_VERIFY(window.isNull());
        QCOMPARE(QStringList(seen), log);
    }
    // In these rows a failed check closes the window without any message from the base.
    QCOMPARE(user.messages->count(), 0);
}

// Every rule would fail on a window without its connection: it closes after the one message.
void TestOrderWindowBase::failedConnectionClosesAfterOneMessage()
{
    SignedOnUser user;
    // Must come before show(), so that the connection attempt made while loading is the one that
    // fails.
    user.database->makeUnreachable();
    QList<QString> seen;
    QPointer<TestOrderWindow> window = new TestOrderWindow(&seen);
    // This check would pass, so if the window closes it can't be because of a failed check.
    window->checks = {check(&seen, window, QStringLiteral("VALORX"), true)};
    window->show();
    QTRY_VERIFY(window.isNull());
    QCOMPARE(user.messages->count(), 1);
    QVERIFY(!seen.contains(QStringLiteral("VALORX+")));
    // The name must be free again, or the registry would go on reporting a window that no longer
    // exists.
    QVERIFY(!ui::WindowRegistry::isLoaded(QString::fromLatin1(TestOrderWindow::kName)));
}

void TestOrderWindowBase::focusSinkPassesTheFocusOn()
{
    SignedOnUser user;
    QList<QString> seen;
    auto *window = new TestOrderWindow(&seen);
    window->show();
    // QApplication::focusWidget() reports a widget of the active window, so the focus can't be
    // judged before activation.
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->Text1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window->second);
    delete window;
}

void TestOrderWindowBase::keyActsOnceFromTheTable()
{
    SignedOnUser user;
    QList<QString> seen;
    QPointer<TestOrderWindow> window = new TestOrderWindow(&seen);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->first->setFocus();
    // F12 is close in the PrimaryOrder table. The press goes to a field, so a second run at the
    // window would add another "close" to the log.
    QTest::keyClick(window->first, Qt::Key_F12);
    QTRY_VERIFY(window.isNull());
    QCOMPARE(seen.count(QStringLiteral("close")), 1);
}

// A rule or a stand-in bound by a name that matches nothing (a control renamed) fails at once
// instead of leaving the rule or the test unhooked.
void TestOrderWindowBase::stepsAreBoundByNamesThatExist()
{
    QList<QString> seen;
    TestOrderWindow window(&seen);
    // The window lives on the stack, so Qt must not delete it when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    auto *rated = new ui::TextField(&window);
    rated->setObjectName(QStringLiteral("RATED"));
    int runs = 0;
    window.bindRule(rated, [&runs] { return ++runs > 0; });
    QVERIFY(window.runRule(QStringLiteral("RATED")));
    QCOMPARE(runs, 1);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, window.runRule(QStringLiteral("RATE")));
    // Binding is refused for a control that already has a rule, and for one without an object
    // name, which runRule could not be asked for.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, window.bindRule(rated, [] { return true; }));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, window.bindRule(new ui::TextField(&window), [] { return true; }));

    window.setStandIns(StandIns().steps({{QStringLiteral("RATED"), [] { return false; }},
                                         {QString::fromLatin1(kWholeOrderCheck), [] { return true; }}}));
    QVERIFY(!window.runRule(QStringLiteral("RATED")));
    // A stand-in for a step the window lacks is refused whole; the stand-ins given before stay.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             window.setStandIns(StandIns().steps({{QStringLiteral("RATE"), [] { return true; }}})));
    // A control called "first" does exist, but no rule was bound to it, so it isn't a step that
    // can be replaced.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             window.setStandIns(StandIns().steps({{QStringLiteral("first"), [] { return true; }}})));
    QVERIFY(!window.runRule(QStringLiteral("RATED")));
    QCOMPARE(runs, 1);
}

// A refusal's focus goes to the controls it names; a name that matches none is the rule's fault
// and is reported, not passed over to the next name or the focus sink.
void TestOrderWindowBase::refusalFocusNamesAControl()
{
    SignedOnUser user;
    QList<QString> seen;
    TestOrderWindow window(&seen);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A disabled control can't take the focus, so the refusal has to fall through to its second
    // name.
    window.first->setEnabled(false);
    orderrules::CheckRefusal refusal(1, QString(), {QStringLiteral("first"), QStringLiteral("second")});
    orderrules::focusAfterCheck(&window, window.Text1, refusal);
    QTRY_COMPARE(QApplication::focusWidget(), window.second);
    // The misspelling is deliberate. "second" is there and could take the focus, yet the unknown
    // name before it must still throw.
    refusal.focus = QStringList{QStringLiteral("firts"), QStringLiteral("second")};
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, orderrules::focusAfterCheck(&window, window.Text1, refusal));
    // The same unknown name must throw under this focus rule as well as under the refusal's
    // initial one.
    refusal.rule = vaduru::FocusRule::Only;
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, orderrules::focusAfterCheck(&window, window.Text1, refusal));
}

QTEST_MAIN(TestOrderWindowBase)
#include "tst_orderwindow.moc"
