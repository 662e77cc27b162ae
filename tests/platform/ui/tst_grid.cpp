#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "platform/ui/celldelegate.h"
#include "platform/ui/gridview.h"
#include "platform/ui/inputfields.h"

#include "tests/support/gridprobe.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeView>

#include <array>
#include <functional>
#include <utility>

namespace {

// Offers as a list window gets them: number, market, amount, mark (0/1), date.
db::Recordset offers(const QVector<QVector<QVariant>> &rows)
{
    return db::Recordset({QStringLiteral("TQX_NUMORD"), QStringLiteral("TQX_CODMER"), QStringLiteral("TQX_VALNOM"),
                          QStringLiteral("MARCA"), QStringLiteral("TQX_FECORD")},
                         rows);
}

db::Recordset fiveOffers()
{
    const QDate day(2026, 12, 15);
    return offers({{101, QStringLiteral("p"), 1500.5, 0, day},
                   {102, QStringLiteral("1"), 200.0, 0, day},
                   {103, QStringLiteral("p"), 300.25, 1, day.addDays(1)},
                   {104, QStringLiteral("1"), QVariant(), 0, day},
                   {105, QStringLiteral("p"), 10.0, 0, day}});
}

QList<int> numbersInOrder(const ui::Grid &grid)
{
    QList<int> numbers;
    for (int row = 0; row < grid.rowCount(); ++row)
        numbers.append(grid.value(row, 1).toInt());
    return numbers;
}

using testing::clickCheckBox;

} // namespace

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    void modelStaysConsistent();
    void bindReplacesRowsAndFirstRowIsCurrent();
    void replacedRowsGoOnceTheNewOnesArePainted();
    void columnsByNameOrNumber();
    void positionsShiftFollowingColumns();
    void rowStylesChosenPerRow();
    void paintedTextsTakeTheirRowsColours();
    void checkBoxChangeCanBeCancelled();
    void groupsWithTotalsSurviveRebind();
    void removalDuringWalk();
    void bookmarks();
    void headerClickSorts();
    void navigatorAndEvents();
    void currentRowKeepsTheColumnsInPlace();
    void highlightFollowsTheKeysWhenTheFirstColumnGoes_data();
    void highlightFollowsTheKeysWhenTheFirstColumnGoes();
    void dateTextsFollowValueFormatAndRows();
    void cellsPaintAsTheStyleDrawsThem();
    void cellsMeasureAsTheStyleMeasuresThem();
    void numbersTooWideShowAsMarksNeverCut();
    void keptCellTextsFollowValuesStylesAndWidths();
    void columnsStayClearOfTheScrollBar_data();
    void columnsStayClearOfTheScrollBar();
    void groupedRowsShowCaptionsAndValuesWhole();
    void reloadKeepsTheChosenRow_data();
    void reloadKeepsTheChosenRow();
    void reloadKeepsTheScrollAndTheGroups();
    void layoutThatReplacesTheRowsLeavesNoStaleRows_data();
    void layoutThatReplacesTheRowsLeavesNoStaleRows();
};

void TestGrid::modelStaysConsistent()
{
    ui::Grid grid;
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.bind(fiveOffers());
    grid.setTotal(QStringLiteral("tqx_valnom"), ui::TotalKind::Sum, QStringLiteral("###,##0.00"));
    QVERIFY(grid.addGroup(QStringLiteral("tqx_codmer")));
    QVERIFY(grid.addGroup(QStringLiteral("tqx_fecord")));
    grid.sortBy(3, Qt::DescendingOrder);
    grid.setAllowRemove(true);
    QVERIFY(grid.removeRow(0));
    QVERIFY(grid.removeRow(grid.rowCount() - 1));
    grid.clearGroups();
    grid.bind(offers({}));
    QCOMPARE(grid.rowCount(), 0);
    QCOMPARE(grid.currentRow(), -1);
}

void TestGrid::bindReplacesRowsAndFirstRowIsCurrent()
{
    ui::Grid grid;
    grid.bind(fiveOffers());
    QCOMPARE(grid.rowCount(), 5);
    QCOMPARE(grid.columnCount(), 5);
    QCOMPARE(grid.currentRow(), 0);
    QCOMPARE(grid.value(1).toInt(), 101);
    QCOMPARE(grid.value(QStringLiteral("tqx_codmer")).toString(), QStringLiteral("p"));
    QVERIFY(grid.value(3, 3).isNull()); // Null stays Null
    grid.setCurrentRow(3);
    grid.column(QStringLiteral("tqx_numord")).setCaption(QStringLiteral("No"));

    grid.bind(offers({{201, QStringLiteral("2"), 5.0, 0, QDate(2026, 1, 2)}}));
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.currentRow(), 0);
    QCOMPARE(grid.value(1).toInt(), 201);
    // A bind lays the columns out afresh: one per field, named after it, shown, in query order.
    QCOMPARE(grid.column(1).caption(), QStringLiteral("TQX_NUMORD"));
    QCOMPARE(grid.column(1).position(), 1);
}

void TestGrid::replacedRowsGoOnceTheNewOnesArePainted()
{
    ui::Grid grid;
    grid.resize(400, 200);
    const auto boundAndKept = [&grid] {
        const db::Recordset rows = fiveOffers();
        grid.bind(rows);
        return rows.rows(); // shared with the grid for as long as it holds them
    };
    const QVector<db::Recordset::Row> first = boundAndKept();
    const QVector<db::Recordset::Row> second = boundAndKept();
    QVERIFY(!first.isDetached()); // replaced, but the new rows are not painted yet
    grid.grab();
    QVERIFY(first.isDetached());
    QVERIFY(!second.isDetached()); // shown

    // Binds with no paint between them hold one list replaced at most.
    const QVector<db::Recordset::Row> third = boundAndKept();
    boundAndKept();
    QVERIFY(second.isDetached());
    QVERIFY(!third.isDetached());
    grid.grab();
    QVERIFY(third.isDetached());
}

void TestGrid::columnsByNameOrNumber()
{
    ui::Grid grid;
    grid.bind(fiveOffers());
    ui::GridColumn amount = grid.column(QStringLiteral("tqx_valnom")); // keys match without regard to case
    amount.setCaption(QStringLiteral("Monto"))
        .setWidth(1515)
        .setFormat(QStringLiteral("###,###,##0.00"))
        .setAlignment(Qt::AlignRight)
        .setHeaderAlignment(Qt::AlignHCenter);
    grid.column(QStringLiteral("TQX_FECORD")).setFormat(QStringLiteral("dd/mm/yy"));
    grid.column(2).setVisible(false);

    QCOMPARE(amount.number(), 3);
    QCOMPARE(amount.width(), 1515);
    QCOMPARE(grid.view()->header()->sectionSize(2), 101);
    const QModelIndex first = grid.model()->index(0, 2);
    QCOMPARE(first.data().toString(), QStringLiteral("1,500.50"));
    QCOMPARE(first.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(grid.model()->index(3, 2).data().toString(), QString()); // a Null cell stays empty
    QCOMPARE(grid.model()->index(0, 4).data().toString(), QStringLiteral("15/12/26"));
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Monto"));
    QVERIFY(!grid.column(2).isVisible());
    QCOMPARE(grid.value(2).toString(), QStringLiteral("p")); // hidden columns keep their values
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.column(QStringLiteral("tqx_nada")));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.column(6));
}

void TestGrid::positionsShiftFollowingColumns()
{
    // Positions set in field order, then the third field moved to place 2 last: it ends second
    // and the columns from there on stand one place to the right.
    ui::Grid grid;
    grid.bind(fiveOffers());
    grid.column(QStringLiteral("tqx_fecord")).setPosition(1);
    grid.column(QStringLiteral("tqx_numord")).setPosition(2);
    grid.column(QStringLiteral("tqx_valnom")).setPosition(2);
    QStringList shown;
    QHeaderView *header = grid.view()->header();
    for (int visual = 0; visual < header->count(); ++visual)
        shown.append(grid.model()->fieldNames().at(header->logicalIndex(visual)));
    QCOMPARE(shown, (QStringList{QStringLiteral("TQX_FECORD"), QStringLiteral("TQX_VALNOM"),
                                 QStringLiteral("TQX_NUMORD"), QStringLiteral("TQX_CODMER"), QStringLiteral("MARCA")}));
    QCOMPARE(grid.column(QStringLiteral("tqx_valnom")).position(), 2);
}

void TestGrid::rowStylesChosenPerRow()
{
    ui::Grid grid;
    grid.addStyle(QStringLiteral("Estilo_F1"), Qt::blue);
    grid.addStyle(QStringLiteral("Estilo_F1B9"), Qt::blue, QColor(Qt::yellow));
    grid.addStyle(QStringLiteral("Titulos"), Qt::black, {}, true);
    int calls = 0;
    grid.setRowFormat([&calls](const ui::GridRow &row) {
        ++calls;
        return row.text(2) == u"p" ? QStringLiteral("Estilo_F1B9") : QStringLiteral("Estilo_F1");
    });
    grid.bind(fiveOffers());
    grid.column(1).setHeaderStyle(QStringLiteral("Titulos"));
    ui::GridModel *model = grid.model();
    QCOMPARE(grid.rowStyleName(0), QStringLiteral("Estilo_F1B9"));
    QCOMPARE(grid.rowStyleName(1), QStringLiteral("Estilo_F1"));
    QCOMPARE(model->index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    QCOMPARE(model->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    QVERIFY(!model->index(1, 3).data(Qt::BackgroundRole).isValid()); // no background: the grid's
    QVERIFY(model->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

    // A view reads all the roles of a cell in one call: each cell takes its own row's style and
    // its own cell style over it, cell by cell.
    grid.addStyle(QStringLiteral("Marca"), Qt::red, QColor(Qt::green), true);
    grid.setCellFormat([](const ui::GridRow &row, int column) {
        return column == 4 && row.value(4).toInt() == 1 ? QStringLiteral("Marca") : QString();
    });
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            const bool marked = column == 3 && grid.value(row, 4).toInt() == 1;
            const bool onYellow = grid.value(row, 2).toString() == u"p";
            std::array<QModelRoleData, 3> roles = {QModelRoleData(Qt::ForegroundRole),
                                                   QModelRoleData(Qt::BackgroundRole), QModelRoleData(Qt::FontRole)};
            model->multiData(model->index(row, column), roles);
            QCOMPARE(roles[0].data().value<QColor>(), marked ? QColor(Qt::red) : QColor(Qt::blue));
            QCOMPARE(roles[1].data().value<QColor>(),
                     marked ? QColor(Qt::green) : (onYellow ? QColor(Qt::yellow) : QColor()));
            QCOMPARE(roles[2].data().value<QFont>().bold(), marked);
        }
    }

    // A row's style follows a change of its cells.
    const int before = calls;
    grid.setCurrentRow(1);
    grid.setValue(QStringLiteral("tqx_codmer"), QStringLiteral("p"));
    QCOMPARE(grid.rowStyleName(1), QStringLiteral("Estilo_F1B9"));
    QVERIFY(calls > before);
}

// The row as painted, across the list.
QImage paintedRow(const ui::Grid &grid, int row)
{
    const QRect cell = grid.view()->visualRect(grid.model()->indexOfRecord(grid.model()->recordAt(row)));
    const QImage painted = grid.view()->viewport()->grab().toImage();
    return painted.copy(0, cell.top(), painted.width(), cell.height());
}

bool rowShows(const ui::Grid &grid, int row, const QColor &colour)
{
    const QImage painted = paintedRow(grid, row);
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            if (painted.pixelColor(x, y) == colour)
                return true;
    return false;
}

QColor mostPaintedIn(const ui::Grid &grid, int row)
{
    const QImage painted = paintedRow(grid, row);
    QHash<QRgb, int> counts;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            ++counts[painted.pixel(x, y)];
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    return QColor::fromRgba(most);
}

void TestGrid::paintedTextsTakeTheirRowsColours()
{
    const QColor red(200, 0, 0);
    const QColor green(0, 140, 0);
    ui::Grid grid;
    grid.resize(520, 200);
    grid.addStyle(QStringLiteral("red"), red, {}, true);
    grid.addStyle(QStringLiteral("green"), green, {}, true);
    QString chosen = QStringLiteral("red");
    const auto fourthRowIn = [&chosen](const ui::GridRow &row) {
        return row.value(1).toInt() == 104 ? chosen : QString();
    };
    grid.setRowFormat(fourthRowIn);
    grid.bind(fiveOffers());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(rowShows(grid, 3, red));
    QVERIFY(!rowShows(grid, 4, red)); // painted after a red row, in the list's own colour
    QVERIFY(rowShows(grid, 4, grid.view()->palette().color(QPalette::Active, QPalette::Text)));

    chosen = QStringLiteral("green");
    grid.setRowFormat(fourthRowIn);
    QVERIFY(rowShows(grid, 3, green));
    QVERIFY(!rowShows(grid, 3, red));

    // A styled row takes the list's new colours too: here its highlight, as an unstyled row has it.
    QPalette palette = grid.view()->palette();
    palette.setColor(QPalette::Highlight, QColor(150, 90, 220));
    grid.view()->setPalette(palette);
    grid.setCurrentRow(4);
    const QColor highlight = mostPaintedIn(grid, 4);
    grid.setCurrentRow(3);
    QCOMPARE(mostPaintedIn(grid, 3), highlight);
}

void TestGrid::checkBoxChangeCanBeCancelled()
{
    ui::Grid grid;
    grid.resize(600, 300);
    grid.bind(fiveOffers());
    grid.column(QStringLiteral("marca")).setCheckBox(true).setEditable(true).setPosition(1);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    bool refuse = true;
    QVariant seenInCheck;
    int seenRow = -1;
    connect(&grid, &ui::Grid::beforeChange, this, [&](int column, bool *cancel) {
        QCOMPARE(column, 4);
        seenInCheck = grid.value(column); // the cell still holds its old value
        seenRow = grid.currentRow();      // and its row is the current one
        *cancel = refuse;
    });
    QSignalSpy after(&grid, &ui::Grid::afterChange);

    clickCheckBox(grid, 2 - 1, 4);
    QCOMPARE(seenInCheck.toInt(), 0);
    QCOMPARE(seenRow, 1);
    QCOMPARE(grid.value(1, 4).toInt(), 0);
    QCOMPARE(after.count(), 0);

    refuse = false;
    clickCheckBox(grid, 1, 4);
    QCOMPARE(grid.value(1, 4).toInt(), 1);
    QCOMPARE(after.count(), 1);
    QCOMPARE(after.at(0).at(0).toInt(), 4);
    QCOMPARE(grid.currentRow(), 1);

    // The program's writes raise no change events.
    grid.setValue(QStringLiteral("marca"), 0);
    QCOMPARE(after.count(), 1);

    // A column that is not editable does not change at all.
    grid.column(QStringLiteral("marca")).setEditable(false);
    clickCheckBox(grid, 0, 4);
    QCOMPARE(grid.value(0, 4).toInt(), 0);
}

void TestGrid::groupsWithTotalsSurviveRebind()
{
    ui::Grid grid;
    grid.bind(fiveOffers());
    grid.column(QStringLiteral("tqx_codmer")).setCaption(QStringLiteral("M"));
    grid.setTotal(QStringLiteral("tqx_numord"), ui::TotalKind::Count, QStringLiteral("#,###"));
    grid.setTotal(QStringLiteral("tqx_valnom"), ui::TotalKind::Sum, QStringLiteral("##,###,###,##0.00"));
    QSignalSpy groupsChanged(&grid, &ui::Grid::groupsChanged);
    QVERIFY(grid.addGroup(QStringLiteral("tqx_codmer"), QStringLiteral("M: ")));
    QCOMPARE(groupsChanged.count(), 1);

    ui::GridModel *model = grid.model();
    const auto groupRow = [model](int row, int column) { return model->index(row, column).data().toString(); };
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(groupRow(0, 0), QStringLiteral("M: 1 (2)")); // groups ascending by key
    QCOMPARE(groupRow(0, 2), QStringLiteral("200.00"));   // Null adds nothing
    QCOMPARE(groupRow(1, 0), QStringLiteral("M: p (3)"));
    QCOMPARE(groupRow(1, 2), QStringLiteral("1,810.75"));
    // Rows are walked group by group.
    QCOMPARE(numbersInOrder(grid), (QList<int>{102, 104, 101, 103, 105}));

    grid.bind(offers({{301, QStringLiteral("p"), 7.0, 0, QDate()},
                      {302, QStringLiteral("p"), 3.0, 0, QDate()},
                      {303, QStringLiteral("2"), 4000.0, 0, QDate()}}));
    QCOMPARE(grid.groupFields(), QStringList{QStringLiteral("tqx_codmer")});
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(groupRow(0, 0), QStringLiteral("M: 2 (1)"));
    QCOMPARE(groupRow(0, 2), QStringLiteral("4,000.00"));
    QCOMPARE(groupRow(1, 0), QStringLiteral("M: p (2)"));
    QCOMPARE(groupRow(1, 1), QString()); // a column without a total
    QCOMPARE(groupRow(1, 2), QStringLiteral("10.00"));
    QCOMPARE(grid.currentRow(), 0);
    QCOMPARE(grid.value(1).toInt(), 303);

    // The caption goes to the first shown column; at most four groups.
    grid.column(1).setVisible(false);
    QCOMPARE(groupRow(1, 1), QStringLiteral("M: p (2)"));
    QVERIFY(grid.addGroup(QStringLiteral("tqx_numord")));
    QVERIFY(grid.addGroup(QStringLiteral("tqx_valnom")));
    QVERIFY(grid.addGroup(QStringLiteral("marca")));
    QVERIFY(!grid.addGroup(QStringLiteral("tqx_fecord")));
    QCOMPARE(grid.groupFields().size(), 4);
    grid.clearGroups();
    QCOMPARE(model->rowCount(), 3);
}

void TestGrid::removalDuringWalk()
{
    ui::Grid grid;
    grid.bind(fiveOffers());
    QVERIFY(!grid.removeRow(0)); // removal must be switched on first
    QCOMPARE(grid.rowCount(), 5);
    grid.setAllowRemove(true);

    // Take every offer but the marked one, as the transfer walks and removes what it sent.
    QList<int> sent;
    grid.moveFirst();
    while (!grid.eof()) {
        if (grid.value(4).toInt() == 1) {
            grid.moveNext();
            continue;
        }
        const int row = grid.currentRow();
        sent.append(grid.value(1).toInt());
        QVERIFY(grid.removeRow(row));
        QCOMPARE(grid.currentRow(), row); // the same position, now the next offer (or past the end)
    }
    QCOMPARE(sent, (QList<int>{101, 102, 104, 105}));
    QCOMPARE(numbersInOrder(grid), QList<int>{103});
    QVERIFY(grid.eof());
    QVERIFY(grid.value(1).isNull());

    // Removing the last row leaves the position past the end.
    grid.moveFirst();
    QVERIFY(grid.removeRow(0));
    QCOMPARE(grid.rowCount(), 0);
    QVERIFY(grid.eof());
}

void TestGrid::bookmarks()
{
    ui::Grid grid;
    grid.bind(fiveOffers());
    grid.setAllowRemove(true);
    grid.setCurrentRow(2);
    const qint64 third = grid.bookmark();
    grid.setCurrentRow(4);
    const qint64 fifth = grid.bookmark();
    grid.sortBy(1, Qt::DescendingOrder);
    QVERIFY(grid.moveToBookmark(third));
    QCOMPARE(grid.value(1).toInt(), 103);
    QVERIFY(grid.removeRow(grid.currentRow()));
    QVERIFY(!grid.moveToBookmark(third)); // the row is gone
    QVERIFY(grid.moveToBookmark(fifth));
    QCOMPARE(grid.value(1).toInt(), 105);
    grid.bind(fiveOffers());
    QVERIFY(!grid.moveToBookmark(fifth)); // a bookmark names a row of one bind only
}

void TestGrid::headerClickSorts()
{
    ui::Grid grid;
    grid.resize(600, 300);
    grid.bind(fiveOffers());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentRow(0); // offer 101
    QSignalSpy headerClicks(&grid, &ui::Grid::headerClicked);
    QHeaderView *header = grid.view()->header();
    const QPoint amountHeader(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, amountHeader);
    QCOMPARE(headerClicks.count(), 1);
    QCOMPARE(headerClicks.at(0).at(0).toInt(), 3);
    QCOMPARE(numbersInOrder(grid), (QList<int>{104, 105, 102, 103, 101})); // numbers by value, Null first
    QCOMPARE(grid.value(1).toInt(), 101);                                  // the current row stays with its offer

    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, amountHeader);
    QCOMPARE(numbersInOrder(grid), (QList<int>{101, 103, 102, 105, 104}));

    grid.setSortOnHeaderClick(false);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, amountHeader);
    QCOMPARE(numbersInOrder(grid), (QList<int>{101, 103, 102, 105, 104}));
    QCOMPARE(headerClicks.count(), 3);
}

void TestGrid::navigatorAndEvents()
{
    ui::Grid grid;
    grid.resize(600, 300);
    grid.setNavigatorVisible(true);
    grid.bind(fiveOffers());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.navigatorText(), QStringLiteral("Registro: 1 de 5"));

    QSignalSpy clicks(&grid, &ui::Grid::cellClicked);
    QSignalSpy doubleClicks(&grid, &ui::Grid::doubleClicked);
    QSignalSpy keys(&grid, &ui::Grid::keyDown);
    const QRect cell = grid.view()->visualRect(grid.model()->index(2, 1));
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 2);
    QCOMPARE(clicks.at(0).at(1).toInt(), 2);
    QCOMPARE(grid.currentRow(), 2);
    QCOMPARE(grid.currentColumnPosition(), 2);
    QCOMPARE(grid.navigatorText(), QStringLiteral("Registro: 3 de 5"));
    QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(doubleClicks.count(), 1);

    QTest::keyClick(grid.view(), Qt::Key_Down);
    QCOMPARE(grid.currentRow(), 3);
    QTest::keyClick(grid.view(), Qt::Key_F5);
    QCOMPARE(keys.count(), 2);
    QCOMPARE(keys.at(1).at(0).toInt(), 116);
}

// A date column's shown text is kept once made: it must follow the cell's new value, a new
// format and new rows, and dates kept as text read as the dates they are.
void TestGrid::dateTextsFollowValueFormatAndRows()
{
    ui::Grid grid;
    grid.bind(offers({{1, QStringLiteral("p"), 1.0, 0, QStringLiteral("2026-12-15")},
                      {2, QStringLiteral("p"), 2.0, 0, QStringLiteral("2026-12-15 14:05:09")},
                      {3, QStringLiteral("p"), 3.0, 0, QStringLiteral("2026-02-30")},
                      {4, QStringLiteral("p"), 4.0, 0, QVariant()}}));
    grid.column(QStringLiteral("TQX_FECORD")).setFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    const auto shown = [&grid](int row) {
        const QModelIndex index = grid.model()->indexOfRecord(grid.model()->recordAt(row), 4);
        return grid.model()->data(index, Qt::DisplayRole).toString();
    };
    QCOMPARE(shown(0), QStringLiteral("15/12/2026 00:00"));
    QCOMPARE(shown(1), QStringLiteral("15/12/2026 14:05"));
    QCOMPARE(shown(2), QStringLiteral("2026-02-30")); // not a date: shown as it is
    QCOMPARE(shown(3), QString());

    QVERIFY(grid.setCurrentRow(0));
    grid.setValue(QStringLiteral("TQX_FECORD"), QDate(2027, 1, 2));
    QCOMPARE(shown(0), QStringLiteral("02/01/2027 00:00"));
    grid.column(QStringLiteral("TQX_FECORD")).setFormat(QStringLiteral("yyyy"));
    QCOMPARE(shown(0), QStringLiteral("2027"));
    QCOMPARE(shown(1), QStringLiteral("2026"));

    grid.bind(offers({{9, QStringLiteral("p"), 1.0, 0, QStringLiteral("2025-07-01")}}));
    grid.column(QStringLiteral("TQX_FECORD")).setFormat(QStringLiteral("dd/mm/yy"));
    QCOMPARE(shown(0), QStringLiteral("01/07/25"));
}

// The window draws titles over the grid's columns: making a row current, a new bind and the focus
// keep the columns where they are, even with the first field hidden at the far right.
void TestGrid::currentRowKeepsTheColumnsInPlace()
{
    ui::Grid grid;
    grid.resize(300, 120);
    const QList<ui::ColumnLayout> layout = {{"TQX_VALNOM", "Monto", 2500},
                                            {"TQX_FECORD", "Fecha", 2500},
                                            {"TQX_CODMER", "M", 1000},
                                            {"TQX_NUMORD", "No.", 800, "", Qt::AlignLeft, "", false}};
    grid.bind(fiveOffers());
    grid.applyColumns(layout);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QScrollBar *sideways = grid.view()->horizontalScrollBar();
    QVERIFY(sideways->maximum() > 0);

    grid.setCurrentRow(3);
    QCOMPARE(sideways->value(), 0);
    grid.bind(fiveOffers());
    grid.applyColumns(layout);
    QCOMPARE(sideways->value(), 0);
    grid.view()->clearFocus();
    grid.setFocus();
    QTRY_VERIFY(grid.view()->hasFocus());
    QCOMPARE(sideways->value(), 0);
    QTest::keyClick(grid.view(), Qt::Key_Down);
    QCOMPARE(grid.currentRow(), 1);
    QCOMPARE(sideways->value(), 0);
}

// A window lays its columns out after the bind, which made the first field's cell current; when
// that column is hidden (or given no width) the highlight must still move with the arrow keys and
// the list scroll to the row the commands act on.
void TestGrid::highlightFollowsTheKeysWhenTheFirstColumnGoes_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("width");
    // clang-format off
    QTest::newRow("hidden") << true << 800;
    QTest::newRow("no width") << false << 0;
    // clang-format on
}

void TestGrid::highlightFollowsTheKeysWhenTheFirstColumnGoes()
{
    QFETCH(bool, hidden);
    QFETCH(int, width);
    ui::Grid grid;
    grid.bind(fiveOffers());
    grid.applyColumns({{"TQX_VALNOM", "Monto", 1500},
                       {"TQX_CODMER", "M", 1000},
                       {"TQX_NUMORD", "No.", width, "", Qt::AlignLeft, "", !hidden}});
    QTreeView *view = grid.view();
    grid.resize(300, view->header()->sizeHint().height() + 3 * view->sizeHintForRow(0));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
    QTRY_VERIFY(view->hasFocus());
    for (int row = 1; row < grid.rowCount(); ++row) {
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(grid.currentRow(), row);
        const QModelIndexList selected = view->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(grid.model()->positionOf(grid.model()->recordOf(selected.first())), row);
        const QRect place = view->visualRect(view->currentIndex());
        QVERIFY2(!place.isEmpty(), "the current cell has no place on the screen");
        QVERIFY2(view->viewport()->rect().contains(place.center()), "the current row is scrolled out of view");
    }
}

// Plain text cells are drawn by the grid itself, for speed: every pixel must be the style's. The rows
// cover the three placements, bold and underlined rows, a cell style's colours, a text too long for
// its cell, empty cells, a check box column and the selected current row, with and without focus.
// The sizes the grid keeps for its cells are the style's, for each text and font: after a change
// of the font, and for texts of every width.
void TestGrid::cellsMeasureAsTheStyleMeasuresThem()
{
    ui::Grid grid;
    grid.bind(offers({{101, QStringLiteral("p"), 1500.5, 0, QDate(2026, 12, 15)},
                      {1020304, QStringLiteral("secundario"), 2.0, 1, QVariant()}}));
    QTreeView *view = grid.view();
    QAbstractItemDelegate *kept = view->itemDelegate();
    QStyledItemDelegate plain;
    const auto sizes = [&](QAbstractItemDelegate *delegate) {
        view->setItemDelegate(delegate);
        QList<QSize> measured;
        for (int row = 0; row < grid.rowCount(); ++row)
            for (int column = 0; column < grid.columnCount(); ++column)
                measured << view->sizeHintForIndex(grid.model()->index(row, column));
        return measured;
    };
    for (const qreal points : {7.5, 20.0}) {
        QFont font = grid.font();
        font.setPointSizeF(points);
        grid.setFont(font);
        const QList<QSize> byStyle = sizes(&plain);
        QCOMPARE(sizes(kept), byStyle);
        QCOMPARE(sizes(kept), byStyle); // and again, from what was kept
    }
    view->setItemDelegate(kept);
}

void TestGrid::cellsPaintAsTheStyleDrawsThem()
{
    ui::Grid grid;
    grid.resize(520, 200);
    grid.bind(offers({{101, QStringLiteral("p"), 1500.5, 0, QDate(2026, 12, 15)},
                      {102, QStringLiteral("a text far too long for its narrow cell"), 2.0, 1, QDate(2026, 1, 2)},
                      {103, QString(), QVariant(), 0, QVariant()},
                      {104, QStringLiteral("1"), -7.25, 1, QDate(2027, 6, 30)},
                      {105, QStringLiteral(" p "), 99999999.99, 0, QDate(2026, 3, 4)}}));
    grid.column(1).setAlignment(ui::kRight).setWidth(900);
    grid.column(2).setAlignment(ui::kCentre).setWidth(1200);
    grid.column(3).setFormat(QStringLiteral("###,###,##0.00")).setAlignment(ui::kRight).setWidth(1400);
    grid.column(4).setCheckBox(true).setWidth(600);
    grid.column(5).setFormat(QStringLiteral("dd/mm/yyyy")).setWidth(1500);
    grid.column(3).setCellStyle(QStringLiteral("marked"));
    grid.addStyle(QStringLiteral("marked"), QColor(Qt::darkRed), QColor(255, 255, 200));
    grid.addStyle(QStringLiteral("strong"), ui::GridStyle{QColor(Qt::blue), std::nullopt, true, true});
    grid.setRowFormat(
        [](const ui::GridRow &row) { return row.value(1).toInt() % 2 == 0 ? QStringLiteral("strong") : QString(); });
    grid.setCurrentRow(1);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    auto *delegate = qobject_cast<ui::CellDelegate *>(grid.view()->itemDelegate());
    QVERIFY(delegate);
    const auto paintBothWays = [&](const char *when) {
        delegate->setPlainTextShortcut(false);
        const QImage byStyle = grid.view()->viewport()->grab().toImage();
        delegate->setPlainTextShortcut(true);
        const QImage byGrid = grid.view()->viewport()->grab().toImage();
        QVERIFY2(byGrid == byStyle, when);
    };
    paintBothWays("unfocused");
    grid.activateWindow();
    grid.view()->setFocus();
    QTRY_VERIFY(grid.view()->hasFocus());
    paintBothWays("focused");
    grid.setEnabled(false);
    paintBothWays("disabled");
}

// A number wider than its cell even in the smaller font shows as "###", whole in the tool tip:
// right-aligned and clipped, 245,000,000,000,000.03 read as 5,000,000,000,000.03.
void TestGrid::numbersTooWideShowAsMarksNeverCut()
{
    const QDate day(2026, 12, 15);
    ui::Grid grid;
    grid.resize(520, 200);
    grid.bind(offers({{100, QStringLiteral("2"), 1.0, 0, day}, // the current row, drawn marked
                      {101, QStringLiteral("2"), 245000000000000.03, 0, day},
                      {103, QStringLiteral("2"), 7.5, 0, day},
                      {102, QStringLiteral("2"), 999999999999999.99, 0, day},
                      {104, QStringLiteral("2"), 8.5, 0, day}}));
    grid.column(3).setFormat(QStringLiteral("###,###,##0.00")).setAlignment(ui::kRight).setWidth(1545);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTreeView *view = grid.view();
    const auto cell = [&](int row) {
        const QRect place = view->visualRect(view->model()->index(row, 2));
        return std::make_pair(view->viewport()->grab(place).toImage(), place.center());
    };
    QCOMPARE(view->model()->index(1, 2).data().toString(), QStringLiteral("245,000,000,000,000.03"));
    // Two different numbers too wide for the cell draw the same marks; two that fit do not.
    QVERIFY(cell(1).first == cell(3).first);
    QVERIFY(cell(2).first != cell(4).first);

    QHelpEvent help(QEvent::ToolTip, cell(1).second, view->viewport()->mapToGlobal(cell(1).second));
    QApplication::sendEvent(view->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("245,000,000,000,000.03"));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QHelpEvent fits(QEvent::ToolTip, cell(2).second, view->viewport()->mapToGlobal(cell(2).second));
    QApplication::sendEvent(view->viewport(), &fits);
    QVERIFY(QToolTip::text().isEmpty());
}

// The grid keeps each cell's laid-out text for its next paint. A paint from what it kept must be
// the style's own, and still so once a value, a row's style (bold and underlined) or a column's
// width changed under it.
void TestGrid::keptCellTextsFollowValuesStylesAndWidths()
{
    ui::Grid grid;
    grid.resize(520, 200);
    grid.bind(fiveOffers());
    grid.column(1).setAlignment(ui::kRight).setWidth(900);
    grid.column(2).setAlignment(ui::kCentre).setWidth(1200);
    grid.column(3).setFormat(QStringLiteral("###,###,##0.00")).setAlignment(ui::kRight).setWidth(1400);
    grid.column(5).setFormat(QStringLiteral("dd/mm/yyyy")).setWidth(1500);
    grid.addStyle(QStringLiteral("strong"), ui::GridStyle{QColor(Qt::blue), std::nullopt, true, true});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    auto *delegate = qobject_cast<ui::CellDelegate *>(grid.view()->itemDelegate());
    QVERIFY(delegate);
    QImage byStyle;
    const auto paintAsTheStyle = [&](const char *when) {
        delegate->setPlainTextShortcut(false);
        byStyle = grid.view()->viewport()->grab().toImage();
        delegate->setPlainTextShortcut(true);
        const QImage first = grid.view()->viewport()->grab().toImage();
        const QImage again = grid.view()->viewport()->grab().toImage();
        QVERIFY2(first == byStyle, when);
        QVERIFY2(again == byStyle, when);
    };
    paintAsTheStyle("as bound");
    const QImage before = byStyle;
    grid.setCurrentRow(2);
    grid.setValue(QStringLiteral("TQX_VALNOM"), 7.5);
    grid.setValue(QStringLiteral("TQX_CODMER"), QStringLiteral("q"));
    paintAsTheStyle("new values");
    QVERIFY(byStyle != before);
    grid.setRowFormat(
        [](const ui::GridRow &row) { return row.value(1).toInt() == 103 ? QStringLiteral("strong") : QString(); });
    paintAsTheStyle("a bold and underlined row");
    grid.column(1).setWidth(1300);
    grid.column(3).setWidth(1800);
    paintAsTheStyle("wider columns");
}

void TestGrid::columnsStayClearOfTheScrollBar_data()
{
    QTest::addColumn<int>("spare"); // what the columns leave of the list's width without the bar
    QTest::addColumn<bool>("fitted");
    QTest::newRow("fits but for the bar") << 4 << true;
    QTest::newRow("fills the list as if it had no bar") << 0 << true;
    QTest::newRow("wider than the list") << -30 << false;
}

// Columns laid out to fill a list of many rows: the vertical scroll bar must not hide the last
// one. The widest gives up the overlap, and gets it back when the bar goes; a list laid out wider
// than itself still scrolls sideways.
void TestGrid::columnsStayClearOfTheScrollBar()
{
    QFETCH(int, spare);
    QFETCH(bool, fitted);
    QVector<QVector<QVariant>> rows;
    for (int number = 1; number <= 60; ++number)
        rows.append({number, QStringLiteral("p"), 100.0 * number, 0, QDate(2026, 12, 15)});
    ui::Grid grid;
    grid.resize(400, 200);
    grid.bind(offers(rows));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTreeView *view = grid.view();
    QHeaderView *header = view->header();
    QTRY_VERIFY(view->verticalScrollBar()->isVisible());
    const int inside = view->viewport()->width() + view->verticalScrollBar()->width();
    const auto layOut = [&] {
        // The amount is the widest; the date is the last column.
        const int others = inside - spare;
        grid.column(1).setWidth(ui::pixelsToTwips(others / 5));
        grid.column(2).setWidth(ui::pixelsToTwips(others / 5));
        grid.column(4).setWidth(ui::pixelsToTwips(others / 5));
        grid.column(5).setWidth(ui::pixelsToTwips(others / 5));
        grid.column(3).setWidth(ui::pixelsToTwips(others - 4 * (others / 5)));
    };
    layOut();
    const int others = inside - spare;
    const int amount = ui::twipsToPixels(ui::pixelsToTwips(others - 4 * (others / 5))); // as laid out
    const auto lastEnd = [&] { return header->sectionPosition(4) + header->sectionSize(4); };
    if (fitted) {
        QTRY_COMPARE(lastEnd(), view->viewport()->width());
        QCOMPARE(header->sectionSize(0), ui::twipsToPixels(grid.column(1).width()));
        QVERIFY(header->sectionSize(2) < amount);
    } else {
        QVERIFY(lastEnd() > view->viewport()->width());
        QCOMPARE(header->sectionSize(2), amount);
    }
    // Few rows: no bar, and the widest has its own width again; many rows again: it gives way again.
    grid.bind(offers(rows.mid(0, 2)));
    layOut();
    QTRY_VERIFY(!view->verticalScrollBar()->isVisible());
    QTRY_COMPARE(header->sectionSize(2), amount);
    grid.bind(offers(rows));
    QTRY_VERIFY(view->verticalScrollBar()->isVisible());
    if (fitted)
        QTRY_COMPARE(lastEnd(), view->viewport()->width());
    QVERIFY(header->sectionSize(2) >= amount - view->verticalScrollBar()->width()); // never more than the bar
}

// A list whose first column is narrow (an operation number) grouped by another: the rows' values
// keep the width the window gave the column, indented or not, and the group rows' captions read
// whole across the empty cells beside them, up to the first total. A reload that lays the columns
// out again and restores the groups keeps both.
void TestGrid::groupedRowsShowCaptionsAndValuesWhole()
{
    ui::Grid grid;
    grid.resize(600, 300);
    const auto reload = [&grid] {
        grid.bind(fiveOffers());
        grid.applyColumns({{"TQX_NUMORD", "No", 405},
                           {"TQX_CODMER", "Titulo", 1400},
                           {"MARCA", "Marca", 900},
                           {"TQX_FECORD", "Fecha", 1200},
                           {"TQX_VALNOM", "Monto", 1500}});
        grid.setTotal(QStringLiteral("tqx_valnom"), ui::TotalKind::Sum, QStringLiteral("###,##0.00"));
        QVERIFY(grid.setGroups({{QStringLiteral("tqx_codmer"), QStringLiteral("Titulo: ")}}));
        grid.column(QStringLiteral("tqx_codmer")).setVisible(false); // as the closed operations do
    };
    reload();
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    auto *view = qobject_cast<ui::GridView *>(grid.view());
    QVERIFY(view);
    for (int pass = 0; pass < 2; ++pass) {
        const QModelIndex group = view->model()->index(0, 0);
        const QModelIndex record = view->model()->index(0, 0, group);
        QVERIFY(record.isValid());
        QVERIFY2(view->visualRect(record).width() >= ui::twipsToPixels(405),
                 qPrintable(QString::number(view->visualRect(record).width())));
        QVERIFY(ui::isGroupCaption(group));
        const QString caption = group.data().toString();
        QVERIFY(caption.startsWith(QStringLiteral("Titulo: ")));
        const QRect room = view->groupCaptionRect(group);
        QVERIFY2(QFontMetrics(group.data(Qt::FontRole).value<QFont>()).horizontalAdvance(caption) < room.width(),
                 qPrintable(QStringLiteral("%1 in %2 px").arg(caption).arg(room.width())));
        // Up to the first total: the amount's column stays the sum's.
        const QHeaderView *header = view->header();
        QCOMPARE(room.right() + 1, header->sectionViewportPosition(2));
        reload();
    }
}

// A layout tells the views of its settings once, at its end; rows that a slot woken during the
// layout replaces (a bind, a sort, a change of groups) are told at once, or the view would go on
// drawing rows the model has let go of.
void TestGrid::layoutThatReplacesTheRowsLeavesNoStaleRows_data()
{
    QTest::addColumn<std::function<void(ui::Grid &)>>("change");
    QTest::addColumn<int>("viewRows"); // the rows the view lays out after it, group rows included
    // clang-format off
    QTest::newRow("new rows") << std::function<void(ui::Grid &)>([](ui::Grid &grid) {
        grid.bind(offers({{201, QStringLiteral("p"), 1.0, 0, QDate(2026, 12, 15)},
                          {202, QStringLiteral("1"), 2.0, 0, QDate(2026, 12, 15)}}));
    }) << 2;
    QTest::newRow("sorted") << std::function<void(ui::Grid &)>([](ui::Grid &grid) {
        grid.sortBy(3, Qt::DescendingOrder);
    }) << 5;
    QTest::newRow("grouped") << std::function<void(ui::Grid &)>([](ui::Grid &grid) {
        grid.addGroup(QStringLiteral("tqx_codmer"));
    }) << 7;
    // clang-format on
}

void TestGrid::layoutThatReplacesTheRowsLeavesNoStaleRows()
{
    QFETCH(std::function<void(ui::Grid &)>, change);
    QFETCH(int, viewRows);
    ui::Grid grid;
    grid.resize(500, 300);
    grid.bind(fiveOffers());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTreeView *view = grid.view();
    bool changed = false;
    connect(view->header(), &QHeaderView::sectionResized, this, [&] {
        if (!std::exchange(changed, true))
            change(grid);
    });
    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy headers(grid.model(), &QAbstractItemModel::headerDataChanged);
    QSignalSpy cells(grid.model(), &QAbstractItemModel::dataChanged);
    grid.applyColumns({{"TQX_NUMORD", "No", 600}, {"TQX_CODMER", "M", 400}, {"TQX_VALNOM", "Monto", 1500}});
    QVERIFY(changed);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(headers.count(), 1);
    QCOMPARE(cells.count(), 1);
    int laidOut = 0;
    for (QModelIndex row = grid.model()->index(0, 0); row.isValid(); row = view->indexBelow(row))
        ++laidOut;
    QCOMPARE(laidOut, viewRows);
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"

namespace {

// Offers of one market each, numbered; the amount and the date are left out of the keys.
db::Recordset offersOf(const QList<std::pair<int, QString>> &numbersAndMarkets)
{
    QVector<QVector<QVariant>> rows;
    for (const auto &[number, market] : numbersAndMarkets)
        rows.append({number, market, 100.0, 0, QDate(2026, 12, 15)});
    return offers(rows);
}

} // namespace

using Offers = QList<std::pair<int, QString>>;

void TestGrid::reloadKeepsTheChosenRow_data()
{
    QTest::addColumn<Offers>("before");
    QTest::addColumn<int>("chosen"); // the place of the row the operator is on
    QTest::addColumn<Offers>("after");
    QTest::addColumn<QList<QStringList>>("keys");
    QTest::addColumn<int>("current"); // the number current after the reload
    const QString p = QStringLiteral("p");
    const QString s = QStringLiteral("s");
    const QList<QStringList> byNumber{{QStringLiteral("tqx_numord")}};
    const QList<QStringList> byNumberThenMarket{{QStringLiteral("tqx_numord")}, {QStringLiteral("tqx_codmer")}};
    // clang-format off
    QTest::newRow("a row comes before it") << Offers{{101, p}, {102, p}, {103, p}} << 2 << Offers{{100, p}, {101, p}, {102, p}, {103, p}} << byNumber << 103;
    QTest::newRow("a row before it goes") << Offers{{101, p}, {102, p}, {103, p}} << 2 << Offers{{102, p}, {103, p}} << byNumber << 103;
    QTest::newRow("it goes: the next takes its place") << Offers{{101, p}, {102, p}, {103, p}} << 1 << Offers{{101, p}, {103, p}} << byNumber << 103;
    QTest::newRow("it goes and was last: the new last") << Offers{{101, p}, {102, p}, {103, p}} << 2 << Offers{{101, p}, {102, p}} << byNumber << 102;
    QTest::newRow("no keys: the first row") << Offers{{101, p}, {102, p}, {103, p}} << 2 << Offers{{101, p}, {102, p}, {103, p}} << QList<QStringList>{} << 101;
    QTest::newRow("a key the rows lack is passed over") << Offers{{101, p}, {102, p}} << 1 << Offers{{100, p}, {101, p}, {102, p}} << QList<QStringList>{{QStringLiteral("nothing")}, {QStringLiteral("tqx_numord")}} << 102;
    QTest::newRow("the looser key at the same rank") << Offers{{101, p}, {102, s}, {103, s}, {104, s}} << 2 << Offers{{201, p}, {202, p}, {203, s}, {204, s}} << byNumberThenMarket << 204;
    QTest::newRow("the looser key, fewer left: its last") << Offers{{101, s}, {102, s}, {103, s}} << 2 << Offers{{201, s}, {202, p}} << byNumberThenMarket << 201;
    // clang-format on
}

// A notification reloads the list under the operator's hands: the offer he chose stays current,
// found by its keys, or the row nearest to where it stood.
void TestGrid::reloadKeepsTheChosenRow()
{
    QFETCH(Offers, before);
    QFETCH(int, chosen);
    QFETCH(Offers, after);
    QFETCH(QList<QStringList>, keys);
    QFETCH(int, current);
    ui::Grid grid;
    grid.setRowKeys(keys);
    grid.bind(offersOf(before));
    QCOMPARE(grid.currentRow(), 0); // nothing was chosen before the first bind
    QVERIFY(grid.setCurrentRow(chosen));
    grid.bind(offersOf(after));
    QCOMPARE(grid.value(QStringLiteral("tqx_numord")).toInt(), current);
    QCOMPARE(grid.view()->currentIndex().data(ui::GridModel::RawValueRole).toInt(), current);
}

// Scrolled down a long list, the operator's row stays where he sees it when rows change below
// it; grouped rows keep it too.
void TestGrid::reloadKeepsTheScrollAndTheGroups()
{
    QList<std::pair<int, QString>> many;
    for (int number = 1; number <= 80; ++number)
        many.append({number, number % 2 ? QStringLiteral("p") : QStringLiteral("s")});
    ui::Grid grid;
    grid.setRowKeys({{QStringLiteral("tqx_numord")}});
    grid.resize(400, 200);
    grid.bind(offersOf(many));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTreeView *view = grid.view();
    QVERIFY(grid.setCurrentRow(50));
    const int scrolled = view->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    const QRect seen = view->visualRect(view->currentIndex());
    QVERIFY(view->viewport()->rect().contains(seen));

    many.removeLast();
    many.append({81, QStringLiteral("p")});
    grid.bind(offersOf(many));
    QCOMPARE(grid.value(QStringLiteral("tqx_numord")).toInt(), 51);
    QCOMPARE(view->verticalScrollBar()->value(), scrolled);
    QCOMPARE(view->visualRect(view->currentIndex()).top(), seen.top());

    QVERIFY(grid.addGroup(QStringLiteral("tqx_codmer")));
    QCOMPARE(grid.value(QStringLiteral("tqx_numord")).toInt(), 51);
    grid.bind(offersOf(many.mid(1)));
    QCOMPARE(grid.groupFields(), QStringList{QStringLiteral("tqx_codmer")});
    QCOMPARE(grid.value(QStringLiteral("tqx_numord")).toInt(), 51);
    QVERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));
}
