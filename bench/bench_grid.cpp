// Binding 20,000 rows of 40 columns into our grid and laying the columns out, against Qt's own
// QSqlQueryModel and QTableView over the same rows of the same SQLite file.
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int Rows = 20000;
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
    QVector<db::Recordset::Row> rows;
    rows.reserve(Rows);
    while (query.next()) {
        db::Recordset::Row row(Columns);
        for (int c = 0; c < Columns; ++c)
            row[c] = query.value(c);
        rows.append(std::move(row));
    }
    return db::Recordset(fields, rows);
}

void BM_Grid(benchmark::State &state)
{
    ui::Grid grid;
    grid.resize(1200, 700);
    grid.show();
    for (auto _ : state) {
        grid.bind(fetchRecordset());
        for (int c = 1; c <= Columns; ++c) {
            ui::GridColumn column = grid.column(c);
            column.setCaption(QStringLiteral("Col %1").arg(c))
                .setWidth(900)
                .setFormat(c % 4 == 3 ? QStringLiteral("dd/mm/yy")
                                      : (c % 4 == 2 ? QString() : QStringLiteral("###,###,##0.00")))
                .setAlignment(c % 4 == 2 ? Qt::AlignLeft : Qt::AlignRight)
                .setHeaderAlignment(Qt::AlignHCenter);
        }
        grid.view()->viewport()->repaint();
        benchmark::DoNotOptimize(grid.rowCount());
    }
}

void BM_QSqlQueryModel(benchmark::State &state)
{
    QTableView view;
    view.resize(1200, 700);
    view.show();
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(selectAll(), QSqlDatabase::database(Connection));
        while (model.canFetchMore())
            model.fetchMore();
        view.setModel(&model);
        for (int c = 0; c < Columns; ++c) {
            model.setHeaderData(c, Qt::Horizontal, QStringLiteral("Col %1").arg(c + 1));
            view.horizontalHeader()->resizeSection(c, 60);
        }
        view.viewport()->repaint();
        benchmark::DoNotOptimize(model.rowCount());
        view.setModel(nullptr);
    }
}

// Prints as usual and keeps each run's time per iteration, for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(BM_Grid)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QSqlQueryModel)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    createRows(folder.filePath(QStringLiteral("offers.db")));

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ours = reporter.times.find("BM_Grid/iterations:5");
    const auto qts = reporter.times.find("BM_QSqlQueryModel/iterations:5");
    if (ours != reporter.times.end() && qts != reporter.times.end() && qts->second > 0)
        std::printf("%d rows x %d columns: grid %.1f ms, QSqlQueryModel + QTableView %.1f ms, ratio %.2f\n", Rows,
                    Columns, ours->second, qts->second, ours->second / qts->second);
    QSqlDatabase::removeDatabase(Connection);
    return 0;
}
