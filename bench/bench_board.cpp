// A refresh of the market board (the query, the bind, the column layout, the row formats of the
// rows shown and the repaint) against the least a refresh can cost: the board's own statement run
// with the sqlite3 C API on a connection opened as the board opens its own, every value of every
// row read as text, timed in turns. The refresh's parts are stamped inside the refresh itself, by
// the grid's own signals: the query through the driver (up to the model's reset), the bind (up to
// the new current row), the layout (to the end of FillGrid), the row formats and the paint; the
// chosen-row search the bind makes is timed again on its own, on the rows just bound. The rows a
// refresh let go of are gone, untimed, before the next side runs.
// The backend is the tests' (DUD2_TEST_BACKEND, SQLite unless set; on PostgreSQL the reference is
// the same statement read forward through the driver); the book's size is DUD2_BENCH_BOARD_ROWS
// board rows (20,000 and 2,000 unless set), two orders a row, in DUD2_BENCH_BOARD_ROUNDS rounds
// (15 unless set; a few under callgrind).
#include "bench/benchbook.h"
#include "bench/interleaved.h"
#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "market/FrmOBRIX101000.h"
#include "market/boardquery.h"
#include "platform/db/recordset.h"
#include "platform/ui/chosenrow.h"
#include "platform/ui/grid.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeView>
#include <QWindow>

#include <sqlite3.h>

#include <map>

namespace {

testing::TestDatabase *gDatabase = nullptr;
QList<int> gBoardRows = {20000, 2000};
int gRounds = 15;

void setSession()
{
    using namespace vaduru;
    gBaseDatos = QString::fromLatin1(kDataSourceAlias);
    gDbUsuario = gDatabase->accounts().databaseAccount;
    gDbClave = gDatabase->accounts().databasePassword;
    gTipoMercado = QStringLiteral("O");
    gModulo = QStringLiteral("O");
    gAcceso = QStringLiteral("C");
    gSesion = 1;
    LoadColores(QStringLiteral("O"));
}

// The board's statement with no filter chosen, as the board runs it.
vaduru::BoardQuery boardStatement()
{
    vaduru::BoardFilters filters;
    filters.marketType = vaduru::gTipoMercado;
    filters.module = vaduru::gModulo;
    filters.session = vaduru::gSesion;
    return vaduru::boardQuery(filters);
}

sqlite3 *sqliteHandle(db::Connection &connection)
{
    const QVariant handle = QSqlDatabase::database(connection.connectionName()).driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The board's statement prepared, bound and stepped through with the sqlite3 C API, every value
// read as text: what the database hands over at least. Returns the rows read.
std::size_t sqliteTextFetch(sqlite3 *database, const vaduru::BoardQuery &query)
{
    const QByteArray sql = query.sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        return 0;
    for (int i = 0; i < query.values.size(); ++i) {
        const QByteArray value = query.values.at(i).toString().toUtf8();
        sqlite3_bind_text(statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    std::size_t rows = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            benchmark::DoNotOptimize(sqlite3_column_bytes(statement, column));
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

// The same statement read forward through the driver, every value read: the reference where
// there is no sqlite3 handle.
std::size_t driverFetch(db::Connection &connection, const vaduru::BoardQuery &query)
{
    QSqlQuery sql(QSqlDatabase::database(connection.connectionName()));
    sql.setForwardOnly(true);
    sql.prepare(query.sql);
    for (const QVariant &value : query.values)
        sql.addBindValue(value);
    sql.exec();
    std::size_t rows = 0;
    const int columns = sql.record().count();
    while (sql.next()) {
        for (int column = 0; column < columns; ++column)
            benchmark::DoNotOptimize(sql.value(column));
        ++rows;
    }
    return rows;
}

// The moments of one refresh, stamped by the grid's signals as FillGrid goes through them.
class RefreshStamps : public QObject {
public:
    explicit RefreshStamps(ui::Grid *grid)
    {
        connect(grid->model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { stamp(m_queried); });
        connect(grid, &ui::Grid::currentRowChanged, this, [this] {
            if (m_queried >= 0)
                stamp(m_bound);
        });
    }
    void start()
    {
        m_queried = m_bound = -1;
        m_clock.start();
    }
    qint64 now() const { return m_clock.nsecsElapsed(); }
    qint64 queried() const { return m_queried; }
    qint64 bound() const { return m_bound; }

private:
    void stamp(qint64 &moment)
    {
        if (moment < 0)
            moment = m_clock.nsecsElapsed();
    }
    QElapsedTimer m_clock;
    qint64 m_queried = -1;
    qint64 m_bound = -1;
};

// Each part's samples in seconds, and their medians printed as shares of the reference's median.
struct Parts {
    std::map<std::string, std::vector<double>> samples;
    std::vector<std::string> order;
    void add(const std::string &part, qint64 nanoseconds)
    {
        if (!samples.count(part))
            order.push_back(part);
        samples[part].push_back(double(nanoseconds) * 1e-9);
    }
    void report(benchmark::State &state, double referenceMedian) const
    {
        std::printf("  parts (median ms, x the reference's median):");
        for (const std::string &part : order) {
            const double median = bench::summarize(samples.at(part)).median;
            state.counters[part + "_ms"] = median * 1e3;
            std::printf(" %s %.2f (%.2f)", part.c_str(), median * 1e3,
                        referenceMedian > 0 ? median / referenceMedian : 0);
        }
        std::printf("\n");
    }
};

// The row and cell formats of the rows the board shows, as its paint looks for them: a row's
// format is found when the row is first drawn after a bind, and kept for the next paints.
void formatShownRows(ui::Grid &grid)
{
    const QTreeView *view = grid.view();
    const int bottom = view->viewport()->height();
    for (QModelIndex index = view->indexAt(QPoint(0, 0)); index.isValid() && view->visualRect(index).top() < bottom;
         index = view->indexBelow(index)) {
        const int record = grid.model()->recordOf(index);
        benchmark::DoNotOptimize(grid.model()->rowStyleName(record));
        benchmark::DoNotOptimize(grid.model()->cellStyleName(record, 6));
    }
}

void BM_BoardRefreshVsSqliteTextFetch(benchmark::State &state)
{
    const int boardRows = int(state.range(0));
    bench::fillBook(*gDatabase, boardRows);
    FrmOBRIX101000 board;
    board.show();
    // A repaint paints nothing until the window is exposed, offscreen as on a display.
    const QDeadlineTimer exposed(30000);
    while (!(board.windowHandle() && board.windowHandle()->isExposed()) && !exposed.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ui::Grid *grid = board.GEXConsulta;
    db::Connection connection;
    connection.open(QString::fromLatin1(vaduru::kDataSourceAlias), gDatabase->accounts().databaseAccount,
                    gDatabase->accounts().databasePassword);
    const vaduru::BoardQuery statement = boardStatement();
    sqlite3 *handle = sqliteHandle(connection);
    RefreshStamps stamps(grid);
    Parts parts;
    board.FillGrid(); // the first paint of a new book happens once a day, not at every refresh
    grid->view()->viewport()->repaint();
    auto refresh = [&] {
        stamps.start();
        board.FillGrid();
        const qint64 laidOut = stamps.now();
        formatShownRows(*grid);
        const qint64 formatted = stamps.now();
        grid->view()->viewport()->repaint();
        const qint64 painted = stamps.now();
        parts.add("query", stamps.queried());
        parts.add("bind", stamps.bound() - stamps.queried());
        parts.add("layout", laidOut - stamps.bound());
        parts.add("row_formats", formatted - laidOut);
        parts.add("paint", painted - formatted);
    };
    std::size_t fetched = 0;
    const std::string reference = handle ? "sqlite3 text fetch" : "driver fetch";
    const bench::Samples samples = bench::interleave(
        state,
        "board refresh " + std::to_string(boardRows) + " rows (" + testing::TestDatabase::backendName().toStdString() +
            ") vs the board's statement by " + reference,
        refresh, [&] { fetched = handle ? sqliteTextFetch(handle, statement) : driverFetch(connection, statement); },
        {}, db::waitForReleasedRows);
    // The chosen-row search of a bind, on its own: the row found again among the same rows.
    for (int round = 0; round < int(samples.subject.size()); ++round) {
        QElapsedTimer clock;
        clock.start();
        const ui::ChosenRow chosen = ui::ChosenRow::remember(*grid->model(), grid->currentRow(), grid->rowKeys());
        benchmark::DoNotOptimize(chosen.placeIn(*grid->model()));
        parts.add("chosen_row", clock.nsecsElapsed());
    }
    parts.report(state, bench::summarize(samples.reference).median);
    if (grid->rowCount() != boardRows || fetched != std::size_t(boardRows))
        state.SkipWithError("the board or the fetch does not show the whole book");
    state.counters["rows"] = double(grid->rowCount());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    if (qEnvironmentVariableIsEmpty("DUD2_TEST_BACKEND"))
        qputenv("DUD2_TEST_BACKEND", "sqlite");
    if (const int rows = qEnvironmentVariableIntValue("DUD2_BENCH_BOARD_ROWS"); rows >= bench::kLevelsPerIssue)
        gBoardRows = {rows / bench::kLevelsPerIssue * bench::kLevelsPerIssue};
    if (const int rounds = qEnvironmentVariableIntValue("DUD2_BENCH_BOARD_ROUNDS"); rounds > 0)
        gRounds = rounds;
    QApplication application(argc, argv);
    testing::TestDatabase database;
    gDatabase = &database;
    setSession();
    for (const int rows : gBoardRows)
        benchmark::RegisterBenchmark("BM_BoardRefreshVsSqliteTextFetch", BM_BoardRefreshVsSqliteTextFetch)
            ->Arg(rows)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(gRounds);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
