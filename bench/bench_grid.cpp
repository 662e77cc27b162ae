// Binding 2,000 rows of 40 columns (DUD2_BENCH_GRID_ROWS to change) into our grid, laying the
// columns out and painting, against Qt's own QSqlQueryModel in a QTreeView set up as our grid
// sets up its view (uniform row heights, the same row height, alternating colours, whole-row
// selection), over the same rows of the same SQLite file, timed in turns.
#include "bench/interleaved.h"
#include "platform/db/queryrows.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace {

int Rows = 2000;
constexpr int Columns = 40;
const QString Connection = QStringLiteral("bench");

QString columnName(int column)
{
    return QStringLiteral("c%1").arg(column + 1, 2, 10, QLatin1Char('0'));
}

QString selectAll()
{
    QStringList names;
    for (int c = 0; c < Columns; ++c)
        names.append(columnName(c));
    return QStringLiteral("SELECT %1 FROM offers ORDER BY c01").arg(names.join(u", "));
}

// Every fourth column is text, every fourth a date, the rest numbers: an offer list's mix.
void createRows(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
    db.setDatabaseName(path);
    if (!db.open())
        qFatal("cannot open %s", qPrintable(path));
    QStringList definitions;
    QStringList marks;
    for (int c = 0; c < Columns; ++c) {
        const char *type = c % 4 == 1 ? "VARCHAR(20)" : (c % 4 == 2 ? "DATE" : "NUMERIC");
        definitions.append(columnName(c) + u' ' + QLatin1String(type));
        marks.append(QStringLiteral("?"));
    }
    QSqlQuery query(db);
    query.exec(QStringLiteral("CREATE TABLE offers (%1)").arg(definitions.join(u", ")));
    db.transaction();
    query.prepare(QStringLiteral("INSERT INTO offers VALUES (%1)").arg(marks.join(u", ")));
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            if (c == 0)
                query.bindValue(c, r);
            else if (c % 4 == 1)
                query.bindValue(c, QStringLiteral("BONO%1").arg(r % 97));
            else if (c % 4 == 2)
                query.bindValue(c, QDate(2026, 1, 1).addDays(r % 365).toString(Qt::ISODate));
            else
                query.bindValue(c, (r * 31 + c) % 100000 / 7.0);
        }
        if (!query.exec())
            qFatal("insert failed: %s", qPrintable(query.lastError().text()));
    }
    db.commit();
}

// What db::Connection::openRecordset does: fetch every row into a disconnected recordset.
db::Recordset fetchRecordset()
{
    QSqlQuery query(QSqlDatabase::database(Connection));
    query.setForwardOnly(true);
    query.exec(selectAll());
    QStringList fields;
    const QSqlRecord record = query.record();
    for (int c = 0; c < record.count(); ++c)
        fields.append(record.fieldName(c).toUpper());
    QSqlError error;
    QVector<db::Recordset::Row> rows = db::fetchRows(query, &error);
    if (error.isValid())
        qFatal("fetch failed: %s", qPrintable(error.text()));
    return db::Recordset(fields, std::move(rows));
}

void layOut(ui::Grid &grid)
{
    for (int c = 1; c <= Columns; ++c) {
        ui::GridColumn column = grid.column(c);
        column.setCaption(QStringLiteral("Col %1").arg(c))
            .setWidth(900)
            .setFormat(c % 4 == 3 ? QStringLiteral("dd/mm/yy")
                                  : (c % 4 == 2 ? QString() : QStringLiteral("###,###,##0.00")))
            .setAlignment(c % 4 == 2 ? Qt::AlignLeft : Qt::AlignRight)
            .setHeaderAlignment(Qt::AlignHCenter);
    }
}

// Qt's own delegate, giving rows the height of the grid's.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    RowHeightDelegate(int height, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

// A tree view as the grid's own: what a plain Qt list over the same rows costs.
void setUpLikeOurs(QTreeView &view, const ui::Grid &grid)
{
    view.setItemDelegate(new RowHeightDelegate(grid.view()->sizeHintForRow(0), &view));
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.setAlternatingRowColors(true);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setAllColumnsShowFocus(true);
    view.setFont(grid.view()->font());
    view.header()->setStretchLastSection(false);
    view.header()->setSectionsMovable(true);
}

// Every shown value changes: the numbers and dates move on, the texts take a new number. The rows
// keep their order (c01 stays), and no text a round shows was shown by the round before it.
void changeEveryValue()
{
    QStringList changes;
    for (int c = 1; c < Columns; ++c) {
        const QString name = columnName(c);
        if (c % 4 == 1)
            changes.append(QStringLiteral("%1 = 'BONO' || ((CAST(substr(%1, 5) AS INTEGER) + 1) % 9973)").arg(name));
        else if (c % 4 == 2)
            changes.append(QStringLiteral("%1 = date(%1, '+1 day')").arg(name));
        else
            changes.append(QStringLiteral("%1 = %1 + 0.01").arg(name));
    }
    QSqlQuery query(QSqlDatabase::database(Connection));
    if (!query.exec(QStringLiteral("UPDATE offers SET %1").arg(changes.join(u", "))))
        qFatal("update failed: %s", qPrintable(query.lastError().text()));
}

void compareGridWithQTreeView(benchmark::State &state, const std::string &name,
                              const std::function<void()> &betweenRounds)
{
    ui::Grid grid;
    grid.resize(1200, 700);
    grid.show();
    grid.bind(fetchRecordset());
    QTreeView view;
    setUpLikeOurs(view, grid);
    view.resize(1200, 700);
    view.show();
    QApplication::processEvents();
    const int width = 60; // the grid's 900 twips
    auto ours = [&] {
        grid.bind(fetchRecordset());
        layOut(grid);
        grid.view()->viewport()->repaint();
        benchmark::DoNotOptimize(grid.rowCount());
    };
    auto qts = [&] {
        QSqlQueryModel model;
        model.setQuery(selectAll(), QSqlDatabase::database(Connection));
        while (model.canFetchMore())
            model.fetchMore();
        view.setModel(&model);
        for (int c = 0; c < Columns; ++c) {
            model.setHeaderData(c, Qt::Horizontal, QStringLiteral("Col %1").arg(c + 1));
            view.header()->resizeSection(c, width);
        }
        view.viewport()->repaint();
        benchmark::DoNotOptimize(model.rowCount());
        view.setModel(nullptr);
    };
    bench::interleave(state,
                      "grid bind + paint " + std::to_string(Rows) + " x " + std::to_string(Columns) + name +
                          " vs QTreeView + QSqlQueryModel",
                      ours, qts, betweenRounds);
}

// The same rows bound again and again: a refresh where nothing changed.
void BM_GridVsQTreeView(benchmark::State &state)
{
    compareGridWithQTreeView(state, "", {});
}

// Every value new at every round: nothing the grid laid out for the last paint serves the next.
void BM_GridVsQTreeViewNewValues(benchmark::State &state)
{
    compareGridWithQTreeView(state, ", new values each round", changeEveryValue);
}

} // namespace

BENCHMARK(BM_GridVsQTreeView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(61);
BENCHMARK(BM_GridVsQTreeViewNewValues)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(61);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const int rows = qEnvironmentVariableIntValue("DUD2_BENCH_GRID_ROWS"); rows > 0)
        Rows = rows;
    QApplication app(argc, argv);
    QTemporaryDir folder;
    createRows(folder.filePath(QStringLiteral("offers.db")));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QSqlDatabase::removeDatabase(Connection);
    return 0;
}
