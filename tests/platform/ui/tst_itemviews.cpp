// The tree and the report list of the client screen, driven by the keys and the mouse.
#define QTEST_QPA_MOUSE_HANDLING

#include "platform/ui/reportlist.h"
#include "platform/ui/treeview.h"
#include "tests/platform/ui/keynames.h"

#include <QHeaderView>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// A single solid colour fills the icon, so one pixel read back from it is enough to tell which
// image a node is showing. The fill also matters because a new QPixmap starts with undefined
// contents.
QIcon swatch(Qt::GlobalColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// The image list of the client screen, cut down: 10 and 11 the root, 17 the empty mark, 19 a client.
QList<QIcon> images()
{
    QList<QIcon> list;
    // Image numbers count from one while list positions count from zero: image 11, the red one, is
    // at index 10. Starting this loop at 0 would shift the colours and break the icon checks in
    // treeMouseAndKeys.
    for (int i = 1; i <= 19; ++i)
        list.append(swatch(i == 11 ? Qt::red : (i == 19 ? Qt::blue : Qt::gray)));
    return list;
}

// The house's clients, as the screen loads them: the root "Clientes" over one node per client.
void loadClients(ui::TreeView &tree, const QStringList &clients)
{
    // Clearing first lets the same tree be loaded twice. The root's key is fixed, and addNode
    // throws when a key is already in use.
    tree.clearNodes();
    tree.setImages(images());
    QTreeWidgetItem *root = tree.addNode(nullptr, QStringLiteral("Clientes"), QStringLiteral("Clientes"), 10, 11);
    // Clients are added with an empty key, so node() cannot find them; tests reach them by
    // position, through root->child().
    for (const QString &client : clients)
        tree.addNode(root, QString(), client, 19);
    // The root has to be open for the arrow keys to reach a client; on a closed root, Down leaves
    // the selection where it is.
    root->setExpanded(true);
}

void press(QWidget *widget, const QStringList &names)
{
    for (const QString &name : names)
        testkeys::press(widget, name);
}

// Takes the first argument of each recorded signal as text, in the order raised, so a Down
// followed by an Up reads "40", "38".
QStringList reported(const QSignalSpy &keys)
{
    QStringList codes;
    for (const QList<QVariant> &key : keys)
        codes.append(key.at(0).toString());
    return codes;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. Each test builds its own view, so none depends on what another left
// behind.
class TestItemViews : public QObject {
    Q_OBJECT

private slots:
    void treeKeys_data();
    void treeKeys();
    void treeMouseAndKeys();
    void emptyHouseAndRemoval();
    void listKeys_data();
    void listKeys();
    void listColumnsSortAndRows();
};

// Every row starts from an open root, already selected, over three clients. The expected choices
// therefore count only the selection moves made by the keys, while the codes list every key
// pressed, whether or not it moved anything.
void TestItemViews::treeKeys_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<int>("choices");       // nodeClicked raised
    QTest::addColumn<QStringList>("codes"); // keys reported to the window
    QTest::newRow("Down goes to the first client") << QStringList{"Down"} << "C00001" << true << 1 << QStringList{"40"};
    QTest::newRow("End goes to the last") << QStringList{"End"} << "C00003" << true << 1 << QStringList{"35"};
    // The selection goes to C00001, C00002, back to C00001 and then to the root: four moves, so
    // four choices.
    QTest::newRow("Up back to the root") << QStringList{"Down", "Down", "Up", "Up"} << "Clientes" << true << 4 << QStringList{"40", "40", "38", "38"};
    QTest::newRow("Left closes the root") << QStringList{"Left"} << "Clientes" << false << 0 << QStringList{"37"};
    QTest::newRow("keypad - closes, + opens") << QStringList{"Pad-", "Pad+"} << "Clientes" << true << 0 << QStringList{"109", "107"};
    QTest::newRow("Right opens a closed root") << QStringList{"Left", "Right"} << "Clientes" << true << 0 << QStringList{"37", "39"};
    // With the clients hidden there is nowhere to go, so no choice is raised, yet the Down key is
    // still reported as 40.
    QTest::newRow("closed root: Down finds no client") << QStringList{"Pad-", "Down"} << "Clientes" << false << 0 << QStringList{"109", "40"};
    // Only Down moves the selection, hence one choice for four reported keys; the other three
    // leave the tree as it was.
    QTest::newRow("Enter, Esc and F10 are the window's")
        << QStringList{"Down", "Enter", "Esc", "F10"} << "C00001" << true << 1 << QStringList{"40", "13", "27", "121"};
    // clang-format on
}

void TestItemViews::treeKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, selected);
    QFETCH(bool, expanded);
    QFETCH(int, choices);
    QFETCH(QStringList, codes);
    ui::TreeView tree;
    loadClients(tree, {QStringLiteral("C00001"), QStringLiteral("C00002"), QStringLiteral("C00003")});
    tree.setSelectedNode(tree.node(QStringLiteral("Clientes")));
    tree.show();
    QVERIFY(QTest::qWaitForWindowActive(&tree));
    // The spies are attached after the starting selection is made and the window is active, so
    // they record only what the keys cause.
    QSignalSpy chosen(&tree, &ui::TreeView::nodeClicked);
    QSignalSpy reports(&tree, &ui::TreeView::keyDown);
    press(&tree, keys);
    QCOMPARE(tree.selectedNode()->text(0), selected);
    QCOMPARE(tree.node(QStringLiteral("Clientes"))->isExpanded(), expanded);
    QCOMPARE(chosen.count(), choices);
    QCOMPARE(reported(reports), codes);
}

void TestItemViews::treeMouseAndKeys()
{
    ui::TreeView tree;
    tree.resize(300, 300);
    loadClients(tree, {QStringLiteral("C00001"), QStringLiteral("C00002")});
    tree.show();
    QVERIFY(QTest::qWaitForWindowActive(&tree));
    QSignalSpy chosen(&tree, &ui::TreeView::nodeClicked);
    QSignalSpy doubleClicks(&tree, &ui::TreeView::nodeDoubleClicked);

    // The program's selection raises nothing; the root shows its selected image.
    QTreeWidgetItem *root = tree.node(QStringLiteral("Clientes"));
    tree.setSelectedNode(root);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(root->icon(0).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));

    QTreeWidgetItem *second = root->child(1);
    // The rectangle is in viewport coordinates, which is why the clicks go to tree.viewport() and
    // not to the tree itself. It is taken once the tree is shown and the root is open, so the row
    // has a place on screen.
    const QPoint secondPoint = tree.visualItemRect(second).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, secondPoint);
    QCOMPARE(chosen.count(), 1); // once, though the selection moved as well
    QCOMPARE(chosen.at(0).at(0).value<QTreeWidgetItem *>(), second);
    QCOMPARE(tree.selectedNode(), second);
    QCOMPARE(root->icon(0).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::gray)); // back to its image
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, secondPoint);
    QCOMPARE(doubleClicks.count(), 1);
    QCOMPARE(doubleClicks.at(0).at(0).value<QTreeWidgetItem *>(), second);

    // Keys: unique where given; nodes without a key have none to find.
    QCOMPARE(ui::TreeView::key(root), QStringLiteral("Clientes"));
    QVERIFY(ui::TreeView::key(second).isEmpty());
    QVERIFY(!tree.node(QString()));
    // A key already in use is refused with an exception, and the refused node leaves no trace: the
    // count stays at three, the root and its two clients.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             tree.addNode(root, QStringLiteral("Clientes"), QStringLiteral("x")));
    QCOMPARE(tree.nodeCount(), 3);
}

void TestItemViews::emptyHouseAndRemoval()
{
    ui::TreeView tree;
    loadClients(tree, {});
    QTreeWidgetItem *root = tree.node(QStringLiteral("Clientes"));
    tree.addNode(root, QString(), QString::fromUtf8("<< Vacío >>"), 17);
    QCOMPARE(tree.nodeCount(), 2);
    // Reloading starts afresh: the root's key is free again.
    loadClients(tree, {QStringLiteral("C00001"), QStringLiteral("C00002")});
    // The root is looked up again because the reload cleared the node the earlier pointer referred
    // to. A count of three shows that the old root and its empty mark are gone.
    root = tree.node(QStringLiteral("Clientes"));
    QCOMPARE(tree.nodeCount(), 3);
    tree.removeNode(root->child(0));
    QCOMPARE(root->childCount(), 1);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("C00002"));
    // Removing a node takes its children along: the root and its one remaining client go together,
    // and the count drops from two to zero.
    tree.removeNode(root);
    QCOMPARE(tree.nodeCount(), 0);
    QVERIFY(!tree.node(QStringLiteral("Clientes"))); // the key went with the node
    QVERIFY(tree.addNode(nullptr, QStringLiteral("Clientes"), QStringLiteral("Clientes")));
}

void TestItemViews::listKeys_data()
{
    // clang-format off
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("Down") << 0 << QStringList{"Down"} << 1 << QStringList{"40"};
    // Rows count from 0, so the five rows end at 4. From row 3 the first Down reaches 4 and the
    // second stays there, but both are reported.
    QTest::newRow("Down stops at the last") << 3 << QStringList{"Down", "Down"} << 4 << QStringList{"40", "40"};
    QTest::newRow("End") << 0 << QStringList{"End"} << 4 << QStringList{"35"};
    QTest::newRow("Home") << 3 << QStringList{"Home"} << 0 << QStringList{"36"};
    QTest::newRow("Up") << 2 << QStringList{"Up"} << 1 << QStringList{"38"};
    QTest::newRow("Enter and Esc are the window's") << 1 << QStringList{"Enter", "Esc"} << 1 << QStringList{"13", "27"};
    // clang-format on
}

void TestItemViews::listKeys()
{
    QFETCH(int, start);
    QFETCH(QStringList, keys);
    QFETCH(int, selected);
    QFETCH(QStringList, codes);
    ui::ReportList list;
    list.addColumn(QStringLiteral("Cuenta"), 3000);
    // The number is padded to five digits: row 0 becomes 05-00001-01 and row 4 becomes
    // 05-00005-01.
    for (int row = 0; row < 5; ++row)
        list.addRow(QStringLiteral("05-%1-01").arg(row + 1, 5, 10, QLatin1Char('0')), {QStringLiteral("N")});
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    list.setSelectedRow(start);
    QSignalSpy reports(&list, &ui::ReportList::keyDown);
    press(&list, keys);
    QCOMPARE(list.selectedRow(), selected);
    QCOMPARE(reported(reports), codes);
}

void TestItemViews::listColumnsSortAndRows()
{
    ui::ReportList list;
    list.resize(500, 200);
    // Widths are not given in pixels: 3000 comes out as a section of 200, fifteen units to the
    // pixel.
    list.addColumn(QStringLiteral("Cuenta"), 3000);
    list.addColumn(QStringLiteral("Defecto"), 1740);
    // A width of zero makes a hidden column that still holds data. These three take indexes 2 to
    // 4.
    for (const char *hidden : {"ctacli", "ctacod", "ctatcu"})
        list.addColumn(QString::fromLatin1(hidden), 0);
    // The row's text fills column 0 and the sub items follow from column 1, so "00123" is read
    // back as sub item 3.
    list.addRow(QStringLiteral("05-00123-01"), {"S", "05", "00123", "01"});
    list.addRow(QStringLiteral("05-00007-02"), {"N", "05", "00007", "02"});
    list.addRow(QStringLiteral("1304-00050-03"), {"N", "1304", "00050", "03"});
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QCOMPARE(list.header()->sectionSize(0), 200);
    QVERIFY(list.isColumnHidden(2) && list.isColumnHidden(3) && list.isColumnHidden(4));
    QCOMPARE(list.subItem(0, 3), QStringLiteral("00123"));

    // A click anywhere on a row selects the whole row.
    QSignalSpy rowClicks(&list, &ui::ReportList::rowClicked);
    // Only the vertical centre of this rectangle is used; the horizontal position comes from
    // column 1, so the click lands outside the first column.
    const QRect flag = list.visualItemRect(list.topLevelItem(2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(list.header()->sectionViewportPosition(1) + 10, flag.center().y()));
    QCOMPARE(list.selectedRow(), 2);
    QCOMPARE(rowClicks.count(), 1);
    QVERIFY(list.selectionModel()->isRowSelected(2, QModelIndex()));

    // Header clicks sort as text, then the other way; the selection stays with its row.
    const auto texts = [&list] {
        QStringList shown;
        for (int row = 0; row < list.rowCount(); ++row)
            shown << list.text(row);
        return shown;
    };
    QHeaderView *header = list.header();
    // The point lies 20 pixels inside the first section, away from its edge, where a press could
    // start a resize instead of a click.
    const QPoint account(header->sectionViewportPosition(0) + 20, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, account);
    QCOMPARE(texts(), (QStringList{"05-00007-02", "05-00123-01", "1304-00050-03"}));
    QCOMPARE(list.text(list.selectedRow()), QStringLiteral("1304-00050-03"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, account);
    QCOMPARE(texts(), (QStringList{"1304-00050-03", "05-00123-01", "05-00007-02"}));
    // With sorting off, a header click leaves the order alone but still raises headerClicked, so
    // the window can act on it.
    list.setSortOnHeaderClick(false);
    QSignalSpy headerClicks(&list, &ui::ReportList::headerClicked);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, account);
    QCOMPARE(texts(), (QStringList{"1304-00050-03", "05-00123-01", "05-00007-02"}));
    QCOMPARE(headerClicks.count(), 1);

    // Rows and columns go as the screen resets the list.
    QVERIFY(list.removeRow(0));
    // An index past the end returns false and removes nothing, so two of the three rows remain.
    QVERIFY(!list.removeRow(5));
    QCOMPARE(list.rowCount(), 2);
    list.setSubItem(0, 1, QStringLiteral("S"));
    QCOMPARE(list.subItem(0, 1), QStringLiteral("S"));
    // Clearing the columns takes the rows with them, and with no row left selectedRow() gives -1.
    list.clearColumns();
    QCOMPARE(list.rowCount(), 0);
    QCOMPARE(list.columnCount(), 0);
    QCOMPARE(list.selectedRow(), -1);
}

// The test class is declared in this .cpp file, so the code moc generates for its Q_OBJECT is
// included below, after the class is complete.
QTEST_MAIN(TestItemViews)
#include "tst_itemviews.moc"
