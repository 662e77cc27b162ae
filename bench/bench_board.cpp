// A refresh of the market board (the query, the bind, the column layout, the row formats of
// every row and the repaint) against a plain fetch of the same book's pending orders through the
// same driver, timed in turns. The backend is the tests' (DUD2_TEST_BACKEND, SQLite unless set);
// the book's size is DUD2_BENCH_BOARD_ROWS board rows (20,000 unless set), two orders a row.
#include "bench/interleaved.h"
#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "market/FrmOBRIX101000.h"
#include "platform/ui/grid.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeView>

namespace {

constexpr int LevelsPerIssue = 10; // one buy and one sell offer per level

testing::TestDatabase *gDatabase = nullptr;
int gBoardRows = 20000;

void fillBook(testing::TestDatabase &database)
{
    db::Transaction unit(database.owner());
    const QString insert = QStringLiteral(
        "INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, "
        "tqx_valorx, tqx_rentax, tqx_codsec, tqx_plaord, tqx_tn_ord, tqx_valnom, tqx_monto, tqx_precio, tqx_tipope, "
        "tqx_ctapro) VALUES (?, ?, '09:00:00', 'P', ?, 'N', ?, ?, 'F', 'PC', 0, 0, 1000, ?, ?, 'L', ?)");
    const QDate day(2026, 3, 9);
    int number = 0;
    for (int issue = 0; issue < gBoardRows / LevelsPerIssue; ++issue) {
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

// Every value of every pending order, read forward only: what the database hands over at least.
std::size_t plainFetch(db::Connection &connection)
{
    QSqlQuery query(QSqlDatabase::database(connection.connectionName()));
    query.setForwardOnly(true);
    query.exec(QStringLiteral("SELECT * FROM tqx_ordenes WHERE tqx_estado = 'P'"));
    std::size_t rows = 0;
    const int columns = query.record().count();
    while (query.next()) {
        for (int column = 0; column < columns; ++column)
            benchmark::DoNotOptimize(query.value(column));
        ++rows;
    }
    return rows;
}

void BM_BoardRefreshVsPlainFetch(benchmark::State &state)
{
    FrmOBRIX101000 board;
    board.show();
    ui::Grid *grid = board.GEXConsulta;
    db::Connection connection;
    connection.open(QString::fromLatin1(vaduru::kBaseDatos), gDatabase->accounts().databaseAccount,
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
    bench::interleave(state, "board refresh " + std::to_string(gBoardRows) + " rows (" +
                                 testing::TestDatabase::backendName().toStdString() + ") vs plain fetch",
                      refresh, [&] { orders = plainFetch(connection); });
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
    if (const int rows = qEnvironmentVariableIntValue("DUD2_BENCH_BOARD_ROWS"); rows >= LevelsPerIssue)
        gBoardRows = rows / LevelsPerIssue * LevelsPerIssue;
    QApplication application(argc, argv);
    testing::TestDatabase database;
    gDatabase = &database;
    fillBook(database);
    setSession();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
