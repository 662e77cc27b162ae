// A refresh of the market board (the query, the bind, the column layout, the row formats of
// every row and the repaint) against a plain fetch of the same book's pending orders through the
// same driver, timed in turns. The backend is the tests' (DUD2_TEST_BACKEND, SQLite unless set);
// the book's size is DUD2_BENCH_BOARD_ROWS board rows (20,000 unless set), two orders a row.
#include "bench/benchbook.h"
#include "bench/interleaved.h"
#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "market/FrmOBRIX101000.h"
#include "platform/ui/grid.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QTreeView>

namespace {

testing::TestDatabase *gDatabase = nullptr;
int gBoardRows = 20000;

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

void BM_BoardRefreshVsPlainFetch(benchmark::State &state)
{
    FrmOBRIX101000 board;
    board.show();
    ui::Grid *grid = board.GEXConsulta;
    db::Connection connection;
    connection.open(QString::fromLatin1(vaduru::kDataSourceAlias), gDatabase->accounts().databaseAccount,
                    gDatabase->accounts().databasePassword);
    std::size_t orders = 0;
    auto refresh = [&] {
        board.FillGrid();
        for (int row = 0; row < grid->rowCount(); ++row) {
            const int record = grid->model()->recordAt(row);
            benchmark::DoNotOptimize(grid->model()->rowStyleName(record));
            benchmark::DoNotOptimize(grid->model()->cellStyleName(record, 6));
        }
        grid->view()->viewport()->repaint();
    };
    bench::interleave(state,
                      "board refresh " + std::to_string(gBoardRows) + " rows (" +
                          testing::TestDatabase::backendName().toStdString() + ") vs plain fetch",
                      refresh, [&] { orders = bench::plainFetch(connection); });
    if (grid->rowCount() != gBoardRows || orders < std::size_t(2 * gBoardRows))
        state.SkipWithError("the board or the fetch does not show the whole book");
    state.counters["rows"] = double(grid->rowCount());
}

} // namespace

BENCHMARK(BM_BoardRefreshVsPlainFetch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    if (qEnvironmentVariableIsEmpty("DUD2_TEST_BACKEND"))
        qputenv("DUD2_TEST_BACKEND", "sqlite");
    if (const int rows = qEnvironmentVariableIntValue("DUD2_BENCH_BOARD_ROWS"); rows >= bench::kLevelsPerIssue)
        gBoardRows = rows / bench::kLevelsPerIssue * bench::kLevelsPerIssue;
    QApplication application(argc, argv);
    testing::TestDatabase database;
    gDatabase = &database;
    bench::fillBook(database, gBoardRows);
    setSession();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
