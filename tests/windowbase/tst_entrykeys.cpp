/*
 * Checks the key and command tables of six entry windows, then the routing that acts on them. The
 * table tests turn each looked-up action into a word and compare a whole row as one string. The
 * routing tests send real key presses and command bar clicks to a small window and look at where
 * the focus went and which actions were logged. Their expectations are computed from the same
 * tables, so a wrong table entry shows up in the table tests and a wrong dispatch in the routing
 * ones.
 */
#include "platform/ui/commandbar.h"
#include "platform/ui/inputfields.h"
#include "windowbase/entrykeys.h"

#include <QtTest>

using namespace vaduru::entrykeys;

namespace {

// The data rows refer to these entries by index, so a window added or moved here shifts what every
// later row number means.
const QList<QPair<const char *, EntryWindow>> kWindows = {
    {"FrmOBRIX110100", EntryWindow::PrimaryOrder},  {"FrmOBRIX110200", EntryWindow::SecondaryOrder},
    {"FrmObrix110000", EntryWindow::RepoOrder},     {"FrmObrix120000", EntryWindow::OfferDetail},
    {"frmOBRIX610001b", EntryWindow::ClientDetail}, {"frmOBRIX120001", EntryWindow::IssueDetail},
};

// The order here is the order of the words in each keyTable row. The last entry is a plain letter,
// which has no action in any window.
const QList<QPair<const char *, int>> kKeys = {
    {"Enter", kEnter}, {"Down", kDown}, {"Up", kUp},   {"Esc", kEscape}, {"F5", kF5},   {"F7", kF7},
    {"F8", kF8},       {"F9", kF9},     {"F10", kF10}, {"F11", kF11},    {"F12", kF12}, {"A", 65},
};

// Gives each action its own word, so that near pairs such as unload and close, or clear and
// clearIssue, can't pass for one another. A value outside the switch becomes an empty word, which
// matches no expected one.
QString actionName(EntryAction action)
{
    switch (action) {
    case EntryAction::None: return QStringLiteral("-");
    case EntryAction::NextField: return QStringLiteral("tab");
    case EntryAction::PreviousField: return QStringLiteral("backtab");
    case EntryAction::Unload: return QStringLiteral("unload");
    case EntryAction::Close: return QStringLiteral("close");
    case EntryAction::Refresh: return QStringLiteral("refresh");
    case EntryAction::SelectBuy: return QStringLiteral("buy");
    case EntryAction::SelectSell: return QStringLiteral("sell");
    case EntryAction::SelectCross: return QStringLiteral("cross");
    case EntryAction::Accept: return QStringLiteral("accept");
    case EntryAction::AcceptCurrentRow: return QStringLiteral("acceptRow");
    case EntryAction::Clear: return QStringLiteral("clear");
    case EntryAction::ClearThenIssue: return QStringLiteral("clearIssue");
    }
    return {};
}

// An entry window of two fields, its keys routed by a window's table; it counts what ran.
class StandInEntryWindow : public QWidget {
public:
    // Takes the table as an argument so one class can play all six windows. The fields are created
    // in the order first, second, third, which is also the order in which Qt moves the focus
    // between them.
    explicit StandInEntryWindow(EntryWindow table)
    {
        first = new ui::TextField(this);
        second = new ui::TextField(this);
        third = new ui::TextField(this);
        bar = new ui::CommandBar(this);
        bar->addItem(QStringLiteral("Aceptar"), QStringLiteral("Aceptar"), 1);
        bar->addItem(QStringLiteral("Salir"), QStringLiteral("Salir"), 3);
        EntryActions actions;
        // These four just log their word. Actions with no handler here, such as ClearThenIssue or
        // SelectBuy, leave no trace in ran, and the expectations below have to leave them out too.
        for (EntryAction action : {EntryAction::Accept, EntryAction::Clear, EntryAction::Unload, EntryAction::Close})
            actions.on(action, [this, action] { ran << actionName(action); });
        actions.on(EntryAction::NextField, [this] { focusNextChild(); }).on(EntryAction::PreviousField, [this] {
            focusPreviousChild();
        });
        router = new EntryKeyRouter(this, table, actions);
        // The window is routed along with its fields because an unaccepted key press travels on to
        // the parent. With both routed, an action run twice would show in the log or in the focus.
        router->route({this, first, second, third, bar});
        // Listens to the field's own signal, apart from the router, to show which presses the
        // field still reports.
        connect(first, &ui::InputField::keyDown, this,
                [this](int keyCode, Qt::KeyboardModifiers) { fieldKeys << keyCode; });
        // A click looks up the item's value in the same window's table and runs the handlers the
        // router holds, so keys and clicks end in the same log.
        connect(bar, &ui::CommandBar::itemClicked, this, [this, table](ui::CommandItem *item) {
            EjecutarComando(table, *item, router->actions(), QStringLiteral("stand-in"));
        });
    }

    ui::TextField *first;
    ui::TextField *second;
    ui::TextField *third;
    ui::CommandBar *bar;
    EntryKeyRouter *router;
    QStringList ran;
    QList<int> fieldKeys;
};

} // namespace

class TestEntryKeys : public QObject {
    Q_OBJECT
private slots:
    void keyTable_data();
    void keyTable();
    void commandTable_data();
    void commandTable();
    void eachKeyActsOnce_data();
    void eachKeyActsOnce();
    void otherKeysReachTheField();
};

void TestEntryKeys::keyTable_data()
{
    // clang-format off
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("actions"); // one per key of kKeys
    // Read against kKeys: Enter is tab, Esc is unload, F10 accept, F11 clear, F12 close, and the
    // remaining seven keys do nothing.
    QTest::newRow("FrmOBRIX110100") << 0 << "tab - - unload - - - - accept clear close -";
    QTest::newRow("FrmOBRIX110200") << 1 << "tab tab backtab unload - - - - accept clearIssue close -";
    QTest::newRow("FrmObrix110000") << 2 << "tab tab backtab unload - buy sell cross accept clear close -";
    QTest::newRow("FrmObrix120000") << 3 << "tab tab backtab unload refresh - - - accept clear - -";
    QTest::newRow("frmOBRIX610001b") << 4 << "tab - - unload - - - - accept - - -";
    QTest::newRow("frmOBRIX120001") << 5 << "tab - - unload - - - - accept clear close -";
    // clang-format on
}

void TestEntryKeys::keyTable()
{
    QFETCH(int, window);
    QFETCH(QString, actions);
    QStringList shown;
    // Joining the words makes a failure print the full row, so the position of the wrong key can
    // be read off.
    for (const auto &key : kKeys)
        shown << actionName(keyAction(kWindows[window].second, key.second));
    QCOMPARE(shown.join(QLatin1Char(' ')), actions);
}

void TestEntryKeys::commandTable_data()
{
    // clang-format off
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("actions"); // items 1, 2, 3, 9, 4
    QTest::newRow("FrmOBRIX110100") << 0 << "accept clear close - -";
    QTest::newRow("FrmOBRIX110200") << 1 << "accept clear close - -";
    QTest::newRow("FrmObrix110000") << 2 << "accept clear unload - -";
    // The one window where item 1 accepts the current row and where leaving is item 9 instead of
    // item 3.
    QTest::newRow("FrmObrix120000") << 3 << "acceptRow clear - unload -";
    QTest::newRow("frmOBRIX610001b") << 4 << "- - - - -";
    QTest::newRow("frmOBRIX120001") << 5 << "accept clear unload - -";
    // clang-format on
}

void TestEntryKeys::commandTable()
{
    QFETCH(int, window);
    QFETCH(QString, actions);
    QStringList shown;
    for (int value : {1, 2, 3, 9, 4})
        shown << actionName(commandAction(kWindows[window].second, value));
    QCOMPARE(shown.join(QLatin1Char(' ')), actions);
}

void TestEntryKeys::eachKeyActsOnce_data()
{
    QTest::addColumn<int>("window");
    for (int window = 0; window < kWindows.size(); ++window)
        QTest::newRow(kWindows[window].first) << window;
}

// A press in a field runs its action once: not again at the window it would travel on to.
void TestEntryKeys::eachKeyActsOnce()
{
    QFETCH(int, window);
    const EntryWindow table = kWindows[window].second;
    StandInEntryWindow stand(table);
    stand.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stand));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Down}) {
        // The focus is put back before each key. A single step ends on second, while a doubled one
        // would go on to third and fail the comparison.
        stand.first->setFocus();
        QTest::keyClick(stand.first, key);
        const bool moves = keyAction(table, key == Qt::Key_Return ? kEnter : kDown) == EntryAction::NextField;
        QCOMPARE(QApplication::focusWidget(), moves ? stand.second : stand.first);
    }
    // Starts from the last field so that a doubled step back would end on first instead of second.
    stand.third->setFocus();
    QTest::keyClick(stand.third, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(),
             keyAction(table, kUp) == EntryAction::PreviousField ? stand.second : stand.third);
    for (Qt::Key key : {Qt::Key_F10, Qt::Key_F11, Qt::Key_F12, Qt::Key_Escape})
        QTest::keyClick(stand.first, key);
    QStringList expected;
    for (int code : {kF10, kF11, kF12, kEscape}) {
        const EntryAction action = keyAction(table, code);
        if (action == EntryAction::Accept || action == EntryAction::Clear || action == EntryAction::Close ||
            action == EntryAction::Unload)
            expected << actionName(action);
    }
    QCOMPARE(stand.ran, expected);
    // The command bar's items run by their values.
    stand.ran.clear();
    stand.bar->click(stand.bar->item(QStringLiteral("Aceptar")));
    stand.bar->click(stand.bar->item(QStringLiteral("Salir")));
    // For FrmObrix120000 item 1 is acceptRow, which has no handler here, and item 3 has no action,
    // so the list is empty and both clicks must log nothing.
    QStringList items;
    for (int value : {1, 3})
        if (const EntryAction action = commandAction(table, value);
            action != EntryAction::None && action != EntryAction::AcceptCurrentRow)
            items << actionName(action);
    QCOMPARE(stand.ran, items);
}

void TestEntryKeys::otherKeysReachTheField()
{
    // In this window's table neither letters nor F9 have an action, so these presses must pass the
    // router untouched.
    StandInEntryWindow stand(EntryWindow::IssueDetail);
    stand.show();
    stand.first->setFocus();
    QTest::keyClicks(stand.first, QStringLiteral("ab"));
    QTest::keyClick(stand.first, Qt::Key_F9);
    QCOMPARE(stand.first->text(), QStringLiteral("ab"));
    // The codes belong to keys, not characters: a lowercase "a" is reported as 65.
    QCOMPARE(stand.fieldKeys, (QList<int>{65, 66, kF9})); // the field still reports them
    QVERIFY(stand.ran.isEmpty());
}

QTEST_MAIN(TestEntryKeys)
#include "tst_entrykeys.moc"
