// What the operator does to a grid with the mouse and the keys: dragging headers onto the
// group-by box and chips off it, typing into editable cells; and the header bands and emphases
// that the windows' header styles give. Mouse events travel through the window, as the window
// system delivers them (a pressed widget keeps the mouse until the release).
#define QTEST_QPA_MOUSE_HANDLING

#include "platform/ui/focusguard.h"
#include "platform/ui/grid.h"
#include "platform/ui/gridheader.h"
#include "platform/ui/groupbybox.h"
#include "platform/ui/inputfields.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kNumber = QStringLiteral("TQX_NUMORD");
const QString kMarket = QStringLiteral("TQX_CODMER");
const QString kAmount = QStringLiteral("TQX_VALNOM");
const QString kMark = QStringLiteral("MARCA");
const QString kDate = QStringLiteral("TQX_FECORD");

db::Recordset offers()
{
    const QDate day(2026, 12, 15);
    return db::Recordset({kNumber, kMarket, kAmount, kMark, kDate},
                         {{101, QStringLiteral("p"), 1500.5, 0, day},
                          {102, QStringLiteral("1"), 200.0, 0, day},
                          {103, QStringLiteral("p"), 300.25, 1, day.addDays(1)},
                          {104, QStringLiteral("1"), QVariant(), 0, day}});
}

// A window holding a grid (and a field after it, for the focus to go to).
struct GridWindow {
    GridWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        grid = new ui::Grid(&window);
        grid->setObjectName(QStringLiteral("GEXConsulta"));
        after = new ui::TextField(&window);
        after->setObjectName(QStringLiteral("after"));
        layout->addWidget(grid);
        layout->addWidget(after);
        window.resize(700, 400);
        grid->bind(offers());
    }
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    ui::Grid *grid;
    ui::TextField *after;
};

QWidget *headerViewport(ui::Grid &grid)
{
    return grid.view()->header()->viewport();
}

QPoint headerPoint(ui::Grid &grid, const QString &field)
{
    QHeaderView *header = grid.view()->header();
    const int logical = grid.model()->fieldIndex(field);
    return {header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() - 5};
}

// A point of `target` in the coordinates of `widget`.
QPoint pointIn(QWidget *widget, QWidget *target, QPoint at = {})
{
    return widget->mapFromGlobal(target->mapToGlobal(at.isNull() ? target->rect().center() : at));
}

void press(QWidget *widget, QPoint at)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
}
void moveTo(QWidget *widget, QPoint at)
{
    QTest::mouseMove(widget, at);
}
void release(QWidget *widget, QPoint at)
{
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// Drags a header up out of the header and lets it go at `target` (the box, by default).
void dragHeaderUp(ui::Grid &grid, const QString &field, QWidget *target = nullptr)
{
    QWidget *viewport = headerViewport(grid);
    const QPoint start = headerPoint(grid, field);
    press(viewport, start);
    moveTo(viewport, start - QPoint(0, 8));
    const QPoint end = pointIn(viewport, target ? target : grid.groupByBox());
    moveTo(viewport, end);
    release(viewport, end);
}

QWidget *chip(ui::Grid &grid, int number)
{
    return grid.groupByBox()->findChild<QWidget *>(QStringLiteral("groupChip%1").arg(number));
}

// Drags a group's chip and lets it go at `target`, in the chip's coordinates.
void dragChip(ui::Grid &grid, int number, QPoint target)
{
    QWidget *dragged = chip(grid, number);
    const QPoint start = dragged->rect().center();
    press(dragged, start);
    moveTo(dragged, start + QPoint(10, 0));
    moveTo(dragged, target);
    release(dragged, target);
}

const QString kSplit = QStringLiteral("PARTIR");
const QString kBid = QStringLiteral("PUJAR");

// Auctions with their two marks behind the issue and a hidden field between, as the auction list
// lays them out.
db::Recordset auctions()
{
    return db::Recordset({kNumber, kMarket, kAmount, kSplit, kBid}, {{401, QStringLiteral("s"), 1500.5, 0, 0},
                                                                     {402, QStringLiteral("p"), 200.0, 0, 0},
                                                                     {403, QStringLiteral("s"), 300.25, 0, 0}});
}

// The window's list of auctions: number, amount, then the marks, the market hidden among them.
void layOutAuctions(ui::Grid &grid, bool bidTickable)
{
    grid.bind(auctions());
    grid.applyColumns({{"TQX_NUMORD", "No", 600},
                       {"TQX_VALNOM", "Monto", 1500},
                       {"TQX_CODMER", "M", 400, "", Qt::AlignLeft, "", false},
                       {"PARTIR", "Partir", 600},
                       {"PUJAR", "Pujar", 600}});
    grid.column(kMarket).setPosition(3); // hidden, between the amount and the marks
    grid.column(kSplit).setCheckBox(true).setEditable(true);
    grid.column(kBid).setCheckBox(true).setEditable(bidTickable);
}

QPoint cellPoint(ui::Grid &grid, int row, const QString &field)
{
    const QModelIndex index = grid.model()->indexOfRecord(grid.model()->recordAt(row), grid.model()->fieldIndex(field));
    return grid.view()->visualRect(index).center();
}

} // namespace

class TestGridActions : public QObject {
    Q_OBJECT

private slots:
    void headerGroupsAndEmphases();
    void groupByBox_data();
    void groupByBox();
    void groupByBoxShowsPromptAndCaptions();
    void rebindKeepsOrDropsGroups_data();
    void rebindKeepsOrDropsGroups();
    void refreshDuringHeaderDragGroupsNothing();
    void typedCells_data();
    void typedCells();
    void refusedCellKeepsFocusAgainstTabAndClicks();
    void editorDroppedUnwrittenByRebind();
    void checkThatRebindsWritesNothing();
    void spaceTicksTheCurrentRowAsAClick();
    void arrowKeysChooseTheCheckCellSpaceTicks_data();
    void arrowKeysChooseTheCheckCellSpaceTicks();
    void currentCheckCellIsFramed();
};

void TestGridActions::headerGroupsAndEmphases()
{
    GridWindow w;
    ui::Grid &grid = *w.grid;
    const QColor buy(0xC4, 0xCC, 0xD2);
    grid.addStyle(QStringLiteral("Titulos"), ui::GridStyle{.text = Qt::black, .bold = true});
    grid.addStyle(QStringLiteral("Titulos1"), ui::GridStyle{.text = Qt::black, .bold = true, .underline = true});
    grid.addStyle(QStringLiteral("Titulos-Compras"), ui::GridStyle{.text = Qt::black, .background = buy, .bold = true});
    grid.column(kNumber).setHeaderStyle(QStringLiteral("Titulos"));
    grid.column(kMarket).setHeaderStyle(QStringLiteral("Titulos1"));
    const int plainHeight = grid.view()->header()->sizeHint().height();
    grid.setHeaderGroups({{QStringLiteral("C O M P R A S"), QStringLiteral("Titulos-Compras"), kMarket, kAmount}});
    QVERIFY(w.show());

    ui::GridModel *model = grid.model();
    const auto groupOf = [&](const QString &field) {
        return model->headerData(model->fieldIndex(field), Qt::Horizontal, ui::GridModel::HeaderGroupRole);
    };
    QCOMPARE(groupOf(kMarket).toString(), QStringLiteral("C O M P R A S"));
    QCOMPARE(groupOf(kAmount).toString(), QStringLiteral("C O M P R A S"));
    QVERIFY(groupOf(kNumber).isNull());
    QVERIFY(groupOf(kMark).isNull());
    QCOMPARE(
        model->headerData(model->fieldIndex(kAmount), Qt::Horizontal, ui::GridModel::HeaderGroupStyleRole).toString(),
        QStringLiteral("Titulos-Compras"));
    QCOMPARE(model->headerGroupData(0, Qt::BackgroundRole).value<QColor>(), buy);
    // Both emphases: the styles ending in "1" stand out from the others by the second.
    const QFont plain = model->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>();
    const QFont marked = model->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>();
    QVERIFY(plain.bold() && !plain.underline());
    QVERIFY(marked.bold() && marked.underline());
    QVERIFY(!model->headerData(3, Qt::Horizontal, Qt::FontRole).isValid()); // no style: the grid's font

    // The band doubles the header and spans the run of columns.
    ui::GridHeader *header = grid.header();
    QCOMPARE(header->sizeHint().height(), 2 * plainHeight);
    const QRect band = header->headerGroupRect(0);
    QCOMPARE(band.left(), header->sectionViewportPosition(1));
    QCOMPARE(band.right(), header->sectionViewportPosition(2) + header->sectionSize(2) - 1);

    // A column moved into the run stands under the band; a hidden one widens nothing.
    grid.column(kMark).setPosition(3);
    QCOMPARE(groupOf(kMark).toString(), QStringLiteral("C O M P R A S"));
    const int withMark = header->headerGroupRect(0).width();
    const int markWidth = header->sectionSize(3);
    grid.column(kMark).setVisible(false);
    QCOMPARE(header->headerGroupRect(0).width(), withMark - markWidth);
    grid.setHeaderGroups({});
    QCOMPARE(header->sizeHint().height(), plainHeight);
}

void TestGridActions::groupByBox_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<int>("changes");
    const QString market = QStringLiteral("drop ") + kMarket;
    const QString number = QStringLiteral("drop ") + kNumber;
    const QString amount = QStringLiteral("drop ") + kAmount;
    const QString mark = QStringLiteral("drop ") + kMark;
    const QString date = QStringLiteral("drop ") + kDate;
    QTest::newRow("header onto the box groups") << QStringList{market} << QStringList{kMarket} << 1;
    QTest::newRow("four groups in drop order") << QStringList{market, number, amount, mark} << QStringList{kMarket, kNumber, kAmount, kMark} << 4;
    QTest::newRow("a fifth is refused") << QStringList{market, number, amount, mark, date} << QStringList{kMarket, kNumber, kAmount, kMark} << 4;
    QTest::newRow("a column once only") << QStringList{market, market} << QStringList{kMarket} << 1;
    QTest::newRow("let go off the box") << QStringList{QStringLiteral("miss ") + kMarket} << QStringList{} << 0;
    QTest::newRow("along the header moves the column") << QStringList{QStringLiteral("slide ") + kMarket} << QStringList{} << 0;
    QTest::newRow("along the header, then up into the box, groups") << QStringList{QStringLiteral("diagonal ") + kMarket} << QStringList{kMarket} << 1;
    QTest::newRow("along the header, then up off the box, does nothing") << QStringList{QStringLiteral("diagonal-miss ") + kMarket} << QStringList{} << 0;
    QTest::newRow("chip off the box ungroups") << QStringList{market, number, QStringLiteral("off 1")} << QStringList{kNumber} << 3;
    QTest::newRow("chip back onto the header ungroups") << QStringList{market, QStringLiteral("back 1")} << QStringList{} << 2;
    QTest::newRow("chip let go inside the box stays") << QStringList{market, QStringLiteral("inside 1")} << QStringList{kMarket} << 1;
    // clang-format on
}

void TestGridActions::groupByBox()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, groups);
    QFETCH(int, changes);
    GridWindow w;
    ui::Grid &grid = *w.grid;
    grid.setGroupByBoxVisible(true);
    QVERIFY(w.show());
    QSignalSpy groupsChanged(&grid, &ui::Grid::groupsChanged);
    QSignalSpy headerClicks(&grid, &ui::Grid::headerClicked);
    for (const QString &action : std::as_const(actions)) {
        const QString verb = action.section(u' ', 0, 0);
        const QString argument = action.section(u' ', 1);
        if (verb == u"drop") {
            dragHeaderUp(grid, argument);
        } else if (verb == u"miss") {
            dragHeaderUp(grid, argument, &w.window); // let go over the window's margin, off the box
        } else if (verb == u"slide") {
            QWidget *viewport = headerViewport(grid);
            const QPoint start = headerPoint(grid, argument);
            press(viewport, start);
            moveTo(viewport, start + QPoint(20, 0));
            moveTo(viewport, headerPoint(grid, kDate));
            release(viewport, headerPoint(grid, kDate));
            QVERIFY(grid.column(argument).position() != 2); // Qt's own move took place
        } else if (verb.startsWith(u"diagonal")) {
            // Qt's move has begun along the header when the pointer leaves it upwards.
            QWidget *viewport = headerViewport(grid);
            const int before = grid.column(argument).position();
            const QPoint start = headerPoint(grid, argument);
            press(viewport, start);
            moveTo(viewport, start + QPoint(20, -2));
            moveTo(viewport, start + QPoint(40, -start.y() - 4));
            const QPoint end = pointIn(viewport, verb == u"diagonal" ? grid.groupByBox() : &w.window);
            moveTo(viewport, end);
            release(viewport, end);
            QCOMPARE(grid.column(argument).position(), before); // no column moved
        } else if (verb == u"off") {
            dragChip(grid, argument.toInt(), pointIn(chip(grid, argument.toInt()), grid.view()->viewport()));
        } else if (verb == u"back") {
            dragChip(grid, argument.toInt(), pointIn(chip(grid, argument.toInt()), headerViewport(grid)));
        } else if (verb == u"inside") {
            QWidget *box = grid.groupByBox();
            dragChip(grid, argument.toInt(), pointIn(chip(grid, argument.toInt()), box, {box->width() - 10, 5}));
        }
    }
    QCOMPARE(grid.groupFields(), groups);
    QCOMPARE(groupsChanged.count(), changes);
    QCOMPARE(headerClicks.count(), 0); // a drag is no click
}

void TestGridActions::groupByBoxShowsPromptAndCaptions()
{
    GridWindow w;
    ui::Grid &grid = *w.grid;
    QVERIFY(!grid.isGroupByBoxVisible());
    grid.column(kMarket).setCaption(QStringLiteral("M"));
    grid.setGroupByBoxVisible(true);
    QVERIFY(w.show());
    auto *prompt = grid.groupByBox()->findChild<QLabel *>(QStringLiteral("groupByPrompt"));
    QCOMPARE(prompt->text(), QString::fromUtf8("Coloque filtros aqui (máximo 4)"));
    QVERIFY(prompt->isVisible());

    // A click on a header still sorts, with the box shown.
    QSignalSpy headerClicks(&grid, &ui::Grid::headerClicked);
    QTest::mouseClick(headerViewport(grid), Qt::LeftButton, Qt::NoModifier, headerPoint(grid, kAmount));
    QCOMPARE(headerClicks.count(), 1);
    QCOMPARE(grid.model()->sortField(), 2);

    dragHeaderUp(grid, kMarket);
    QVERIFY(!prompt->isVisible());
    QCOMPARE(qobject_cast<QLabel *>(chip(grid, 1))->text(), QStringLiteral("M"));
    // The grid's own group captions and totals.
    grid.setTotal(kAmount, ui::TotalKind::Sum, QStringLiteral("#,##0.00"));
    QCOMPARE(grid.model()->index(0, 0).data().toString(), QStringLiteral("M: 1 (2)"));
    QCOMPARE(grid.model()->index(1, 2).data().toString(), QStringLiteral("1,800.75"));
    grid.column(kMarket).setGroupCaptionPrefix(QStringLiteral("MERCADO: "));
    QCOMPARE(grid.model()->index(0, 0).data().toString(), QStringLiteral("MERCADO: 1 (2)"));
}

void TestGridActions::rebindKeepsOrDropsGroups_data()
{
    // clang-format off
    QTest::addColumn<ui::Grid::GroupsOnBind>("rule");
    QTest::addColumn<bool>("withoutMarket");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("kept") << ui::Grid::GroupsOnBind::Keep << false << QStringList{kMarket, kDate};
    QTest::newRow("dropped") << ui::Grid::GroupsOnBind::Drop << false << QStringList{};
    QTest::newRow("kept but the field is gone") << ui::Grid::GroupsOnBind::Keep << true << QStringList{kDate};
    // clang-format on
}

void TestGridActions::rebindKeepsOrDropsGroups()
{
    QFETCH(ui::Grid::GroupsOnBind, rule);
    QFETCH(bool, withoutMarket);
    QFETCH(QStringList, after);
    GridWindow w;
    ui::Grid &grid = *w.grid;
    grid.setGroupByBoxVisible(true);
    grid.setGroupsOnBind(rule);
    QVERIFY(w.show());
    dragHeaderUp(grid, kMarket);
    dragHeaderUp(grid, kDate);
    QSignalSpy groupsChanged(&grid, &ui::Grid::groupsChanged);
    if (withoutMarket)
        grid.bind(db::Recordset({kNumber, kDate}, {{1, QDate(2026, 1, 2)}}));
    else
        grid.bind(offers());
    QCOMPARE(grid.groupFields(), after);
    QCOMPARE(groupsChanged.count(), 0); // a bind is the program's, not the operator's
    QTRY_COMPARE(grid.groupByBox()->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^groupChip"))).size(),
                 after.size());

    // A window restores what it kept in one change: one report, all groups or none.
    QVERIFY(grid.setGroups({{kDate, QString()}, {kNumber, QStringLiteral("NO: ")}}));
    QCOMPARE(groupsChanged.count(), 1);
    QCOMPARE(grid.groupFields(), (QStringList{kDate, kNumber}));
    QVERIFY(!grid.setGroups({{kDate, {}}, {kNumber, {}}, {kDate, {}}}));
    QVERIFY(!grid.setGroups({{QStringLiteral("TQX_NADA"), {}}}));
    QCOMPARE(grid.groupFields(), (QStringList{kDate, kNumber}));
    QCOMPARE(groupsChanged.count(), 1);
}

// A refresh (a notification rebinding the rows) while the operator drags a header: the drag
// ends unfinished, and the grid keeps the groups the refresh gave it.
void TestGridActions::refreshDuringHeaderDragGroupsNothing()
{
    GridWindow w;
    ui::Grid &grid = *w.grid;
    grid.setGroupByBoxVisible(true);
    QVERIFY(w.show());
    dragHeaderUp(grid, kDate);
    QSignalSpy groupsChanged(&grid, &ui::Grid::groupsChanged);

    QWidget *viewport = headerViewport(grid);
    const QPoint start = headerPoint(grid, kMarket);
    const QPoint box = pointIn(viewport, grid.groupByBox());
    press(viewport, start);
    moveTo(viewport, start - QPoint(0, 8));
    moveTo(viewport, box);
    QVERIFY(grid.header()->isGroupDragging());
    // The refresh brings other rows: the pressed place now holds another column.
    grid.bind(db::Recordset({kDate, kAmount, kNumber, kMarket}, {{QDate(2026, 1, 2), 5.0, 1, QStringLiteral("s")}}));
    QVERIFY(!grid.header()->isGroupDragging());
    release(viewport, box);
    QCOMPARE(grid.groupFields(), QStringList{kDate});
    QCOMPARE(groupsChanged.count(), 0);
    QCOMPARE(grid.groupByBox()->backgroundRole(), QPalette::Mid); // no drop highlight left behind

    // The next drag works as ever.
    dragHeaderUp(grid, kAmount);
    QCOMPARE(grid.groupFields(), (QStringList{kDate, kAmount}));
}

void TestGridActions::typedCells_data()
{
    // clang-format off
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed"); // "\b" empties the editor first
    QTest::addColumn<int>("finalKey");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("checks");
    QTest::addColumn<bool>("stillEditing");
    QTest::newRow("number written with Enter") << kAmount << "2500.5" << int(Qt::Key_Return) << false << QVariant(2500.5) << 1 << false;
    QTest::newRow("number refused keeps the old one") << kAmount << "2500.5" << int(Qt::Key_Return) << true << QVariant(1500.5) << 1 << true;
    QTest::newRow("Esc undoes the edit") << kAmount << "99" << int(Qt::Key_Escape) << false << QVariant(1500.5) << 0 << false;
    QTest::newRow("emptied number is Null") << kAmount << "\b" << int(Qt::Key_Return) << false << QVariant() << 1 << false;
    QTest::newRow("the same value checks nothing") << kAmount << "1500.5" << int(Qt::Key_Return) << false << QVariant(1500.5) << 0 << false;
    QTest::newRow("grouped by threes") << kAmount << "2,500.5" << int(Qt::Key_Return) << false << QVariant(2500.5) << 1 << false;
    QTest::newRow("a comma that groups nothing is no number") << kAmount << "5,5" << int(Qt::Key_Return) << false << QVariant(1500.5) << 0 << true;
    QTest::newRow("letters do not go into a number") << kAmount << "7x" << int(Qt::Key_Return) << false << QVariant(7.0) << 1 << false;
    QTest::newRow("whole number stays whole") << kNumber << "205" << int(Qt::Key_Return) << false << QVariant(qlonglong(205)) << 1 << false;
    QTest::newRow("text written with Tab") << kMarket << "s" << int(Qt::Key_Tab) << false << QVariant(QStringLiteral("s")) << 1 << false;
    QTest::newRow("text refused with Tab") << kMarket << "s" << int(Qt::Key_Tab) << true << QVariant(QStringLiteral("p")) << 1 << true;
    QTest::newRow("Down writes and moves on") << kMarket << "2" << int(Qt::Key_Down) << false << QVariant(QStringLiteral("2")) << 1 << false;
    // clang-format on
}

void TestGridActions::typedCells()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, finalKey);
    QFETCH(bool, refuse);
    QFETCH(QVariant, stored);
    QFETCH(int, checks);
    QFETCH(bool, stillEditing);
    GridWindow w;
    ui::Grid &grid = *w.grid;
    grid.column(field).setEditable(true);
    grid.column(kAmount).setFormat(QStringLiteral("###,##0.00"));
    QVERIFY(w.show());
    QVariant seenOld;
    QVariant seenNew;
    connect(&grid, &ui::Grid::beforeChange, this, [&](int, bool *cancel) {
        seenOld = grid.value(field);
        seenNew = grid.pendingValue();
        *cancel = refuse;
    });
    QSignalSpy before(&grid, &ui::Grid::beforeChange);
    QSignalSpy after(&grid, &ui::Grid::afterChange);
    const QVariant old = grid.value(0, grid.model()->fieldIndex(field) + 1);

    QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(grid, 0, field));
    QTRY_VERIFY(grid.cellEditor());
    ui::InputField *editor = grid.cellEditor();
    QTRY_VERIFY(editor->hasFocus());
    if (typed == u"\b")
        QTest::keyClick(editor, Qt::Key_Backspace);
    else
        QTest::keyClicks(editor, typed); // the editor opens with its text selected: typing replaces it
    QTest::keyClick(editor, Qt::Key(finalKey));

    QCOMPARE(before.count(), checks);
    QCOMPARE(grid.value(0, grid.model()->fieldIndex(field) + 1), stored);
    QCOMPARE(after.count(), checks == 1 && !refuse ? 1 : 0);
    if (checks == 1) {
        QCOMPARE(seenOld, old); // the check sees the cell as it was and the value it would take
        if (refuse)
            QCOMPARE(seenNew.toString(), typed);
        else
            QCOMPARE(seenNew, stored);
    }
    QCOMPARE(bool(grid.cellEditor()), stillEditing);
    if (stillEditing) {
        QVERIFY(grid.cellEditor()->hasFocus());
        QCOMPARE(grid.cellEditor()->text(), typed);
        QTest::keyClick(grid.cellEditor(), Qt::Key_Escape); // and Esc gives the old value back
        QTRY_VERIFY(!grid.cellEditor());
        QCOMPARE(grid.value(0, grid.model()->fieldIndex(field) + 1), old);
    } else if (finalKey == Qt::Key_Down) {
        QTRY_COMPARE(grid.currentRow(), 1);
    }
    // The program's own writes raise no change events.
    grid.setCurrentRow(0);
    grid.setValue(field, old);
    QCOMPARE(before.count(), checks);
}

// In a window with a FocusGuard neither Tab nor a click elsewhere takes the focus out of a
// cell whose value the check refuses; once accepted, both move on.
void TestGridActions::refusedCellKeepsFocusAgainstTabAndClicks()
{
    GridWindow w;
    ui::Grid &grid = *w.grid;
    auto *guard = new ui::FocusGuard(&w.window);
    guard->setMoveKeys(ui::FocusGuard::EnterMovesNext);
    grid.column(kAmount).setEditable(true);
    QVERIFY(w.show());
    bool refuse = true;
    int checks = 0;
    connect(&grid, &ui::Grid::beforeChange, this, [&](int, bool *cancel) {
        ++checks;
        *cancel = refuse && grid.pendingValue().toDouble() > 1000000;
    });

    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(grid, 1, kAmount));
    QTest::keyClick(grid.view(), Qt::Key_5); // typing on the cell opens its editor
    QTRY_VERIFY(grid.cellEditor());
    ui::InputField *editor = grid.cellEditor();
    QTest::keyClicks(editor, QStringLiteral("000000"));
    QCOMPARE(editor->text(), QStringLiteral("5000000"));

    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(checks, 1);
    QVERIFY(editor->hasFocus());
    QTest::mouseClick(w.after, Qt::LeftButton);
    QCOMPARE(checks, 2);
    QVERIFY(editor->hasFocus());
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(grid, 3, kAmount));
    QVERIFY(editor->hasFocus());
    QCOMPARE(grid.value(1, 3).toDouble(), 200.0);
    QCOMPARE(grid.currentRow(), 1);

    // Enter belongs to the cell, not to the window's move keys.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QStringLiteral("75"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(grid.value(1, 3).toDouble(), 75.0);
    QTRY_VERIFY(!grid.cellEditor());
    QVERIFY(grid.view()->hasFocus());

    // Tab out of an accepted edit goes on to the control after the grid.
    QTest::keyClick(grid.view(), Qt::Key_8);
    QTRY_VERIFY(grid.cellEditor());
    QTest::keyClicks(grid.cellEditor(), QStringLiteral("0"));
    QTest::keyClick(grid.cellEditor(), Qt::Key_Tab);
    QTRY_VERIFY(w.after->hasFocus());
    QCOMPARE(grid.value(1, 3).toDouble(), 80.0);
    QTRY_VERIFY(!grid.cellEditor());
}

void TestGridActions::editorDroppedUnwrittenByRebind()
{
    GridWindow w;
    ui::Grid &grid = *w.grid;
    grid.column(kAmount).setEditable(true);
    QVERIFY(w.show());
    QSignalSpy before(&grid, &ui::Grid::beforeChange);
    QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(grid, 0, kAmount));
    QTRY_VERIFY(grid.cellEditor());
    QTest::keyClicks(grid.cellEditor(), QStringLiteral("42"));
    // F5 in the cell is the window's: it reloads the list.
    connect(&grid, &ui::Grid::keyDown, this, [&grid](int keyCode) {
        if (keyCode == 116) {
            grid.bind(offers());
            grid.column(kAmount).setEditable(true);
        }
    });
    QTest::keyClick(grid.cellEditor(), Qt::Key_F5);
    QTRY_VERIFY(!grid.cellEditor());
    QCOMPARE(before.count(), 0);
    QCOMPARE(grid.value(0, 3).toDouble(), 1500.5);
}

// A check that refreshes the grid (its window reloads the list) lets the change through; the
// value was typed into rows that are gone and reaches none of the new ones.
void TestGridActions::checkThatRebindsWritesNothing()
{
    GridWindow w;
    ui::Grid &grid = *w.grid;
    grid.column(kAmount).setEditable(true);
    QVERIFY(w.show());
    connect(&grid, &ui::Grid::beforeChange, this, [&](int, bool *) {
        grid.bind(offers());
        grid.column(kAmount).setEditable(true);
    });
    QSignalSpy after(&grid, &ui::Grid::afterChange);
    QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(grid, 0, kAmount));
    QTRY_VERIFY(grid.cellEditor());
    QTest::keyClicks(grid.cellEditor(), QStringLiteral("42"));
    QTest::keyClick(grid.cellEditor(), Qt::Key_Return);
    QCOMPARE(after.count(), 0);
    for (int row = 0; row < grid.rowCount(); ++row)
        QVERIFY(grid.value(row, 3).toDouble() != 42.0);
}

// Space on the current row ticks its check cell and unticks it again, through the same
// before-update check and after-update event as a click; a refused tick stays as it was, and a
// list whose check column the operator may not tick takes Space as any other key.
void TestGridActions::spaceTicksTheCurrentRowAsAClick()
{
    GridWindow w;
    ui::Grid &grid = *w.grid;
    grid.column(kMark).setCheckBox(true).setEditable(true);
    QVERIFY(w.show());
    bool refuse = false;
    QList<int> checkedRows;
    connect(&grid, &ui::Grid::beforeChange, this, [&](int column, bool *cancel) {
        QCOMPARE(column, 4);
        checkedRows << grid.currentRow();
        *cancel = refuse;
    });
    QSignalSpy after(&grid, &ui::Grid::afterChange);
    QSignalSpy keys(&grid, &ui::Grid::keyDown);
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_Down);
    QCOMPARE(grid.currentRow(), 1);

    QTest::keyClick(grid.view(), Qt::Key_Space);
    QCOMPARE(grid.value(1, 4).toInt(), 1);
    QCOMPARE(after.count(), 1);
    QTest::keyClick(grid.view(), Qt::Key_Space);
    QCOMPARE(grid.value(1, 4).toInt(), 0);
    QCOMPARE(after.count(), 2);
    refuse = true;
    QTest::keyClick(grid.view(), Qt::Key_Space);
    QCOMPARE(grid.value(1, 4).toInt(), 0);
    QCOMPARE(after.count(), 2);
    QCOMPARE(checkedRows, (QList<int>{1, 1, 1}));
    QCOMPARE(grid.currentRow(), 1); // the row stays, the list does not page on
    QCOMPARE(keys.count(), 4);      // the window hears each key as before

    grid.column(kMark).setEditable(false);
    refuse = false;
    QTest::keyClick(grid.view(), Qt::Key_Space);
    QCOMPARE(grid.value(1, 4).toInt(), 0);
    QCOMPARE(checkedRows.size(), 3);
}

// Keys, one letter each: Left, Right, Down, Space, and F a reload of the same rows laid out again.
void TestGridActions::arrowKeysChooseTheCheckCellSpaceTicks_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("bidTickable");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QString>("currentField"); // the current cell's at the end
    QTest::addColumn<QStringList>("ticked");   // "row field" of each ticked cell at the end
    QTest::addColumn<int>("afterChanges");
    // clang-format off
    QTest::newRow("right to the bid, past the hidden field") << "RRRS" << true << false << kBid
        << QStringList{QStringLiteral("0 PUJAR")} << 1;
    QTest::newRow("right stops at the row's last cell") << "RRRRRRRS" << true << false << kBid
        << QStringList{QStringLiteral("0 PUJAR")} << 1;
    QTest::newRow("left back to the split") << "RRRRLS" << true << false << kSplit
        << QStringList{QStringLiteral("0 PARTIR")} << 1;
    QTest::newRow("left stops at the first cell") << "LLS" << true << false << kNumber << QStringList{} << 0;
    QTest::newRow("both marks, one after the other") << "RRSRS" << true << false << kBid
        << QStringList{QStringLiteral("0 PARTIR"), QStringLiteral("0 PUJAR")} << 2;
    QTest::newRow("space twice unticks") << "RRRSS" << true << false << kBid << QStringList{} << 2;
    QTest::newRow("a text cell ticks nothing") << "RS" << true << false << kAmount << QStringList{} << 0;
    QTest::newRow("refused by the check") << "RRRS" << true << true << kBid << QStringList{} << 0;
    QTest::newRow("down keeps the column") << "RRRDS" << true << false << kBid
        << QStringList{QStringLiteral("1 PUJAR")} << 1;
    QTest::newRow("a reload keeps the column") << "RRRFS" << true << false << kBid
        << QStringList{QStringLiteral("0 PUJAR")} << 1;
    QTest::newRow("one mark to tick: the keys stay the list's") << "RRRS" << false << false << kNumber
        << QStringList{QStringLiteral("0 PARTIR")} << 1;
    // clang-format on
}

// Where a row has more than one check cell, the arrow keys move the current cell along the
// row's shown cells and Space ticks the current one, through the window's before-update check
// and after-update event as a click does.
void TestGridActions::arrowKeysChooseTheCheckCellSpaceTicks()
{
    QFETCH(QString, keys);
    QFETCH(bool, bidTickable);
    QFETCH(bool, refuse);
    QFETCH(QString, currentField);
    QFETCH(QStringList, ticked);
    QFETCH(int, afterChanges);
    GridWindow w;
    ui::Grid &grid = *w.grid;
    layOutAuctions(grid, bidTickable);
    QVERIFY(w.show());
    QList<int> checkedColumns;
    connect(&grid, &ui::Grid::beforeChange, this, [&](int column, bool *cancel) {
        checkedColumns << column;
        *cancel = refuse;
    });
    QList<int> changedColumns;
    connect(&grid, &ui::Grid::afterChange, this, [&](int column) { changedColumns << column; });
    grid.setFocus();
    QTRY_VERIFY(grid.view()->hasFocus());
    static const QHash<QChar, Qt::Key> named = {
        {u'L', Qt::Key_Left}, {u'R', Qt::Key_Right}, {u'D', Qt::Key_Down}, {u'S', Qt::Key_Space}};
    for (const QChar key : keys) {
        if (key == u'F')
            layOutAuctions(grid, bidTickable); // as the window lays out the rows of a reload
        else
            QTest::keyClick(grid.view(), named.value(key));
    }

    const int current = grid.view()->currentIndex().column();
    QCOMPARE(grid.model()->fieldNames().value(current), currentField);
    QStringList tickedNow;
    for (int row = 0; row < grid.rowCount(); ++row)
        for (const QString &field : {kSplit, kBid})
            if (grid.value(row, grid.column(field).number()).toInt() != 0)
                tickedNow << QString::number(row) + u' ' + field;
    QCOMPARE(tickedNow, ticked);
    QCOMPARE(changedColumns.size(), afterChanges);
    for (int column : std::as_const(changedColumns))
        QVERIFY(checkedColumns.contains(column));
    const QRect place = grid.view()->visualRect(grid.view()->currentIndex());
    QVERIFY2(grid.view()->viewport()->rect().contains(place.center()), "the current cell is out of view");
}

// The current cell of a list with two marks is framed, dark around light, so that the operator
// sees which cell Space ticks; a list with one mark frames no cell.
void TestGridActions::currentCheckCellIsFramed()
{
    GridWindow w;
    ui::Grid &grid = *w.grid;
    layOutAuctions(grid, true);
    QVERIFY(w.show());
    grid.setFocus();
    QTRY_VERIFY(grid.view()->hasFocus());
    QTreeView *view = grid.view();
    const auto framed = [view](const QString &field) {
        const auto *model = qobject_cast<ui::GridModel *>(view->model());
        const QModelIndex cell = view->currentIndex().siblingAtColumn(model->fieldIndex(field));
        const QImage image = view->viewport()->grab().toImage();
        const QRect rect = view->visualRect(cell);
        const qreal ratio = image.devicePixelRatio();
        const auto at = [&](QPoint point) { return image.pixelColor((QPointF(point) * ratio).toPoint()); };
        const QPoint middleLeft(rect.left(), rect.center().y());
        return at(middleLeft) == QColor(Qt::black) && at(middleLeft + QPoint(1, 0)) == QColor(Qt::black) &&
               at(middleLeft + QPoint(2, 0)) == QColor(Qt::white) &&
               at(QPoint(rect.center().x(), rect.top())) == QColor(Qt::black);
    };
    QVERIFY(!framed(kBid));
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(view, Qt::Key_Right);
    QTRY_VERIFY2(framed(kBid), "the current mark is not framed");
    QVERIFY(!framed(kSplit));
    QTest::keyClick(view, Qt::Key_Left);
    QTRY_VERIFY(framed(kSplit));
    QVERIFY(!framed(kBid));

    grid.column(kBid).setEditable(false);
    QTRY_VERIFY(!framed(kSplit));
}

QTEST_MAIN(TestGridActions)
#include "tst_gridactions.moc"
