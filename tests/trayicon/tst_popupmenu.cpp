/*
 * Checks a tree of popup menu items against the QMenu it builds. Two views are kept apart: the
 * item collection, read through Count, Item and Search, and the actions of the QMenu, which can
 * still hold entries the collection has dropped or refused. An action is matched to its item by
 * the id stored in its data. Ids are counted per root from 4132, so a test that builds its own
 * root can expect fixed numbers whatever ran before it.
 */
#include "trayicon/ctrlpopupmenu.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace nuvik;
using namespace Qt::StringLiterals;

namespace {

// Looks only at this menu's own actions and does not descend, so the entry of an item in a
// sub-list has to be asked for on that sub-list's menu. Gives null when no action carries the id.
QAction *entryWithId(QMenu *menu, int id)
{
    for (QAction *action : menu->actions())
        if (action->data().toInt() == id)
            return action;
    return nullptr;
}

// Lookups go by the type inside the variant: a 16-bit value is taken as an id, a plain int is not.
// The id must fit into qint16, so at most 32767.
QVariant id16(int id)
{
    return QVariant::fromValue<qint16>(qint16(id));
}

} // namespace

class TestPopupMenu : public QObject {
    Q_OBJECT
private slots:
    void idsAndKeysComeFromTheWholeTree();
    void searchAndItem_data();
    void searchAndItem();
    void entriesMirrorTheItems();
    void menuTypeFollowsTheTree();
    void duplicateKeyKeepsTheEntryOutOfTheCollection();
    void removeAndClearLeaveTheMenu();
    void destroyTakesDownTheTree();

private:
    // Root with "Open" (4133), "Tools" (4134) holding "Deep" (4135), and "Quit" (4136, key "quit").
    struct Tree {
        // Has to stay the first member: the initialisers below call Add on it, and their order
        // fixes the ids.
        CtrlPopupMenu root;
        CtrlPopupMenu *open = root.Add(u"Open"_s);
        CtrlPopupMenu *tools = root.Add(u"Tools"_s);
        CtrlPopupMenu *deep = tools->Add(u"Deep"_s, QPixmap(), u"deepKey"_s);
        CtrlPopupMenu *quit = root.Add(u"Quit"_s, QPixmap(), u"quit"_s);
    };
};

void TestPopupMenu::idsAndKeysComeFromTheWholeTree()
{
    Tree t;
    QCOMPARE(t.root.MenuId(), 4132);
    QCOMPARE(t.open->MenuId(), 4133);
    // An item added without a key gets "H" and its id in hexadecimal: 4133 is 0x1025.
    QCOMPARE(t.open->Key(), u"H1025"_s);
    QCOMPARE(t.tools->MenuId(), 4134);
    QCOMPARE(t.tools->Key(), u"H1026"_s);
    QCOMPARE(t.deep->MenuId(), 4135); // the root hands out ids, not the sub-list
    QCOMPARE(t.quit->MenuId(), 4136);
    QCOMPARE(t.deep->Parent(), t.tools);
    QCOMPARE(t.open->Parent(), &t.root);
    QCOMPARE(t.root.Parent(), nullptr);
}

void TestPopupMenu::searchAndItem_data()
{
    // clang-format off
    QTest::addColumn<bool>("useItem");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("found"); // caption, "root", or empty for nothing
    QTest::newRow("search 16-bit id") << false << id16(4133) << u"Open"_s;
    // The same number as the row above, but as an int, which Search does not accept as an id.
    QTest::newRow("search 32-bit id") << false << QVariant(4133) << QString();
    QTest::newRow("search root id") << false << id16(4132) << u"root"_s;
    QTest::newRow("search id in sub-list") << false << id16(4135) << u"Deep"_s;
    QTest::newRow("search unknown id") << false << id16(5000) << QString();
    QTest::newRow("search key in sub-list") << false << QVariant(u"deepKey"_s) << u"Deep"_s;
    QTest::newRow("search key any case") << false << QVariant(u"QUIT"_s) << u"Quit"_s;
    QTest::newRow("search unknown key") << false << QVariant(u"nope"_s) << QString();
    QTest::newRow("search double") << false << QVariant(4133.0) << QString();
    QTest::newRow("item by position") << true << QVariant(1) << u"Open"_s;
    QTest::newRow("item last position") << true << QVariant(3) << u"Quit"_s;
    QTest::newRow("item by id when no such position") << true << id16(4134) << u"Tools"_s;
    QTest::newRow("item by key in sub-list") << true << QVariant(u"deepKey"_s) << u"Deep"_s;
    // The root has three items of its own, since Deep counts under Tools, so 4 is one past the
    // end.
    QTest::newRow("item position past the end") << true << QVariant(4) << QString();
    // clang-format on
}

void TestPopupMenu::searchAndItem()
{
    QFETCH(bool, useItem);
    QFETCH(QVariant, value);
    QFETCH(QString, found);
    Tree t;
    CtrlPopupMenu *result = useItem ? t.root.Item(value) : t.root.Search(value);
    if (found.isEmpty())
        QCOMPARE(result, nullptr);
    else if (found == u"root"_s)
        QCOMPARE(result, &t.root);
    else {
        QVERIFY(result);
        QCOMPARE(result->Caption(), found);
    }
}

void TestPopupMenu::entriesMirrorTheItems()
{
    Tree t;
    QMenu *menu = t.root.hMenu();
    QVERIFY(menu);
    // Three and not four: the entry of Deep is in the menu of Tools.
    QCOMPARE(menu->actions().size(), 3);
    QAction *open = entryWithId(menu, 4133);
    QCOMPARE(open->text(), u"  Open"_s); // shown with two leading blanks
    QCOMPARE(t.open->Caption(), u"Open"_s);
    QCOMPARE(entryWithId(menu, 4134)->menu(), t.tools->hMenu());

    // A lone hyphen as caption makes a separator, which still gets an id.
    CtrlPopupMenu *separator = t.root.Add(u"-"_s);
    QVERIFY(entryWithId(menu, separator->MenuId())->isSeparator());

    t.open->setEnabled(false);
    QVERIFY(!open->isEnabled());
    QVERIFY(!t.open->Enabled());
    open->setEnabled(true); // the state is read back from the entry
    QVERIFY(t.open->Enabled());

    t.quit->setDefault(true);
    QCOMPARE(menu->defaultAction(), entryWithId(menu, 4136));
    QVERIFY(t.quit->Default());
    t.quit->setDefault(false);
    QCOMPARE(menu->defaultAction(), nullptr);

    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    t.open->setPicture(picture);
    QVERIFY(!open->icon().isNull());
    t.open->setPicture(QPixmap());
    QVERIFY(open->icon().isNull());
}

// The type is worked out from the tree: no children gives an item, children without a parent a
// menu, children below a parent a sub-menu. The QMenu itself is absent until the first Add.
void TestPopupMenu::menuTypeFollowsTheTree()
{
    CtrlPopupMenu root;
    QCOMPARE(root.MenuType(), CpmMenuTypes::cpmItem);
    QCOMPARE(root.hMenu(), nullptr);
    CtrlPopupMenu *item = root.Add(u"One"_s);
    QCOMPARE(root.MenuType(), CpmMenuTypes::cpmMenu);
    QCOMPARE(item->MenuType(), CpmMenuTypes::cpmItem);
    item->Add(u"Two"_s);
    QCOMPARE(item->MenuType(), CpmMenuTypes::cpmSubMenu);
}

void TestPopupMenu::duplicateKeyKeepsTheEntryOutOfTheCollection()
{
    CtrlPopupMenu root;
    root.Add(u"First"_s, QPixmap(), u"k"_s);
    // Keys clash regardless of case. The refused item is still returned, has its entry in the menu
    // and uses up id 4134, so the next one gets 4135.
    CtrlPopupMenu *twin = root.Add(u"Second"_s, QPixmap(), u"K"_s);
    QVERIFY(twin);
    QCOMPARE(root.Count(), 1);
    QCOMPARE(root.hMenu()->actions().size(), 2);
    QCOMPARE(root.Search(id16(twin->MenuId())), nullptr);
    QCOMPARE(root.Add(u"Third"_s)->MenuId(), 4135);
}

void TestPopupMenu::removeAndClearLeaveTheMenu()
{
    Tree t;
    t.root.Remove(u"quit"_s);
    QCOMPARE(t.root.Count(), 2);
    QVERIFY(entryWithId(t.root.hMenu(), 4136));
    QCOMPARE(t.root.Search(id16(4136)), nullptr);
    // Takes Open away by position; Tools moves up from 2 to 1.
    t.root.Remove(1);
    QCOMPARE(t.root.Item(1), t.tools);
    t.root.Remove(9); // no such position: nothing happens
    QCOMPARE(t.root.Count(), 1);
    t.root.Clear();
    QCOMPARE(t.root.Count(), 0);
    // Open, Tools and Quit have left the collection, yet their entries remain.
    QCOMPARE(t.root.hMenu()->actions().size(), 3);
}

void TestPopupMenu::destroyTakesDownTheTree()
{
    CtrlPopupMenu lone;
    lone.Add(u"Gone"_s);
    lone.Clear();
    QMenu *kept = lone.hMenu();
    lone.Destroy(); // an empty collection: nothing is done, the menu stays
    QCOMPARE(lone.hMenu(), kept);

    Tree t;
    // A QPointer turns null when its object is deleted, so the check touches no freed memory.
    QPointer<QMenu> rootMenu = t.root.hMenu();
    QPointer<QMenu> subMenu = t.tools->hMenu();
    t.root.Destroy();
    QVERIFY(rootMenu.isNull());
    QVERIFY(subMenu.isNull());
    QCOMPARE(t.root.Count(), 0);
    CtrlPopupMenu *late = t.root.Add(u"Late"_s); // no collection any more: the item is not kept
    QVERIFY(late);
    QCOMPARE(t.root.Count(), 0);
}

QTEST_MAIN(TestPopupMenu)
#include "tst_popupmenu.moc"
