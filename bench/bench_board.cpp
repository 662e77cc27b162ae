// A refresh of the market board over 20,000 rows of the order book on SQLite (the query, the bind,
// the column layout and the row formats of every row), against fetching the same query's rows
// straight through the sqlite3 C API.
#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "market/FrmOBRIX101000.h"
#include "market/boardquery.h"
#include "platform/db/sqlitefunctions.h"
#include "platform/ui/grid.h"
#include "tests/support/testdatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int Issues = 2000;
constexpr int LevelsPerIssue = 10; // one buy and one sell offer per level: 20,000 board rows

testing::TestDatabase *gDatabase = nullptr;
std::map<std::string, double> gMeanSeconds;

void fillBook(testing::TestDatabase &database)
{
    db::Transaction unit(database.owner());
    const QString insert = QStringLiteral(
        "INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, "
        "tqx_valorx, tqx_rentax, tqx_codsec, tqx_plaord, tqx_tn_ord, tqx_valnom, tqx_monto, tqx_precio, tqx_tipope, "
        "tqx_ctapro) VALUES (?, ?, '09:00:00', 'P', ?, 'N', ?, ?, 'F', 'PC', 0, 0, 1000, ?, ?, 'L', ?)");
    const QDate day(2026, 3, 9);
    int number = 0;
    for (int issue = 0; issue < Issues; ++issue) {
        const QString code = QStringLiteral("BONO%1").arg(issue, 5, 10, QLatin1Char('0'));
        const QString market = issue % 2 ? QStringLiteral("s") : QStringLiteral("p");
        for (int level = 0; level < LevelsPerIssue; ++level) {
            const double buy = 95.0 - level * 0.25;
            const double sell = 96.0 + level * 0.25;
            database.exec(insert,
                          {++number, day, market, QStringLiteral("C"), code, buy * 10, buy, level % 3 == 0 ? 1 : 0});
            database.exec(insert, {++number, day, market, QStringLiteral("V"), code, sell * 10, sell, 0});
        }
    }
    unit.commit();
}

void setSession()
{
    using namespace vaduru;
    gBaseDatos = QString::fromLatin1(kBaseDatos);
    gDbUsuario = gDatabase->accounts().databaseAccount;
    gDbClave = gDatabase->accounts().databasePassword;
    gTipoMercado = QStringLiteral("O");
    gModulo = QStringLiteral("O");
    gAcceso = QStringLiteral("C");
    gSesion = 1;
    LoadColores(QStringLiteral("O"));
}

void BM_BoardRefresh(benchmark::State &state)
{
    FrmOBRIX101000 board;
    board.show();
    ui::Grid *grid = board.GEXConsulta;
    std::size_t rows = 0;
    for (auto _ : state) {
        board.FillGrid();
        for (int row = 0; row < grid->rowCount(); ++row) {
            const int record = grid->model()->recordAt(row);
            benchmark::DoNotOptimize(grid->model()->rowStyleName(record));
            benchmark::DoNotOptimize(grid->model()->cellStyleName(record, 6));
        }
        QApplication::processEvents();
        rows = std::size_t(grid->rowCount());
    }
    if (rows != std::size_t(Issues * LevelsPerIssue))
        state.SkipWithError("the board does not show the whole book");
    state.counters["rows"] = double(rows);
}

void BM_RawFetch(benchmark::State &state)
{
    const QByteArray path = gDatabase->settings().dataSource(QString::fromLatin1(vaduru::kBaseDatos)).path.toUtf8();
    sqlite3 *handle = nullptr;
    sqlite3_open_v2(path.constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    db::registerSqliteFunctions(handle);
    vaduru::BoardFilters filters;
    filters.tipoMercado = QStringLiteral("O");
    filters.modulo = QStringLiteral("O");
    const vaduru::BoardQuery query = vaduru::boardQuery(filters);
    const QByteArray sql = query.sql.toUtf8();
    std::size_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr);
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                benchmark::DoNotOptimize(sqlite3_column_value(statement, column));
            ++rows;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    if (rows != std::size_t(Issues * LevelsPerIssue))
        state.SkipWithError("the raw fetch does not return the whole book");
    state.counters["rows"] = double(rows);
}

// Keeps each benchmark's mean time per iteration for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.iterations > 0)
                gMeanSeconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e3; // ms to s
    }
};

} // namespace

BENCHMARK(BM_BoardRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawFetch)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    qputenv("DUD2_TEST_BACKEND", "sqlite");
    QApplication application(argc, argv);
    testing::TestDatabase database;
    gDatabase = &database;
    fillBook(database);
    setSession();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double board = gMeanSeconds["BM_BoardRefresh/iterations:5"];
    const double raw = gMeanSeconds["BM_RawFetch/iterations:5"];
    if (board > 0 && raw > 0)
        std::printf("board refresh %.1f ms, raw fetch %.1f ms, ratio %.2f\n", board * 1e3, raw * 1e3, board / raw);
    benchmark::Shutdown();
    return 0;
}
