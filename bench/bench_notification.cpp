// A notification "01" sent to the main window's port, until the board it refreshes has painted
// its new rows, at 2,000, 20,000 and 100,000 board rows on the tests' backend, against a plain
// fetch of the same book's pending orders, timed in turns. The figure that counts is the 99th
// percentile of the notification's runs against the plain fetch's median.
#include "bench/benchbook.h"
#include "bench/interleaved.h"
#include "tests/mainwindow/mainwindowfixture.h"

#include "core/marketparameters.h"
#include "market/FrmOBRIX101000.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"

#include <QTreeView>

namespace {

testing::MarketSession *gSession = nullptr;
FrmOBRIX101000 *gBoard = nullptr;

// Tells when the board's grid has painted after its rows were replaced: once the paint is over.
class PaintAfterBind : public QObject {
public:
    explicit PaintAfterBind(ui::Grid *grid)
    {
        connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] { m_bound = true; });
        connect(qobject_cast<ui::GridView *>(grid->view()), &ui::GridView::painted, this, [this] {
            if (m_bound)
                m_painted = true;
        });
    }
    void arm() { m_bound = m_painted = false; }
    bool painted() const { return m_painted; }

private:
    bool m_bound = false;
    bool m_painted = false;
};

bool notifyAndWaitForPaint(PaintAfterBind &watch)
{
    watch.arm();
    if (!testing::Simulator::notify(quint16(vaduru::gPuerto1), QStringLiteral("01")))
        return false;
    const QDeadlineTimer deadline(120000);
    while (!watch.painted() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return watch.painted();
}

void BM_Notification01ToRepaintedBoard(benchmark::State &state)
{
    const int rows = int(state.range(0));
    bench::fillBook(*gSession->database, rows);
    gBoard->FillGrid();
    PaintAfterBind watch(gBoard->GEXConsulta);
    db::Connection connection;
    connection.open(QString::fromLatin1(vaduru::kDataSourceAlias), gSession->database->accounts().databaseAccount,
                    gSession->database->accounts().databasePassword);
    // One round before the timed ones: the board's first paint of a new book (the glyphs of its
    // texts, its styles' fonts, the events the filling left) happens once in a terminal's day,
    // and the slowest of the timed runs is to tell how long a notification can take, not that.
    bool allPainted = notifyAndWaitForPaint(watch);
    const std::string name = "notification 01 to repainted board, " + std::to_string(rows) + " rows (" +
                             testing::TestDatabase::backendName().toStdString() + ") vs plain fetch";
    const bench::Samples samples = bench::interleave(
        state, name, [&] { allPainted &= notifyAndWaitForPaint(watch); },
        [&] { benchmark::DoNotOptimize(bench::plainFetch(connection)); }, {}, db::waitForReleasedRows);
    const double p99 = bench::percentile(samples.subject, 0.99);
    const double fetch = bench::summarize(samples.reference).median;
    state.counters["subject_p99_ms"] = p99 * 1e3;
    state.counters["ratio_p99_to_fetch_median"] = fetch > 0 ? p99 / fetch : 0;
    std::printf("  p99 %.2f ms, %.2f x the plain fetch's median\n", p99 * 1e3, fetch > 0 ? p99 / fetch : 0);
    if (!allPainted || gBoard->GEXConsulta->rowCount() != rows)
        state.SkipWithError("the board did not show the whole book after the notification");
}

// The process's resident memory in MB, from /proc.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The main window and a 20,000-row board refreshed again and again (DUD2_BENCH_RSS_REFRESHES
// times, 250 unless set): what the terminal holds after a day of notifications.
void BM_ResidentMemoryAfterRefreshes(benchmark::State &state)
{
    const int refreshes = qEnvironmentVariableIntValue("DUD2_BENCH_RSS_REFRESHES") > 0
                              ? qEnvironmentVariableIntValue("DUD2_BENCH_RSS_REFRESHES")
                              : 250;
    bench::fillBook(*gSession->database, 20000);
    for (auto _ : state) {
        for (int i = 0; i < refreshes; ++i) {
            gBoard->FillGrid();
            gBoard->GEXConsulta->view()->viewport()->repaint();
            QCoreApplication::processEvents();
        }
    }
    state.counters["refreshes"] = refreshes;
    state.counters["rss_mb"] = residentMegabytes();
    std::printf("resident memory with the main window and a %d-row board after %d refreshes: %.1f MB\n",
                gBoard->GEXConsulta->rowCount(), refreshes, residentMegabytes());
}

} // namespace

BENCHMARK(BM_ResidentMemoryAfterRefreshes)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Notification01ToRepaintedBoard)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Arg(2000)
    ->Iterations(101);
BENCHMARK(BM_Notification01ToRepaintedBoard)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Arg(20000)
    ->Iterations(21);
BENCHMARK(BM_Notification01ToRepaintedBoard)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Arg(100000)
    ->Iterations(5);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("DUD2_TEST_BACKEND"))
        qputenv("DUD2_TEST_BACKEND", "sqlite");
    QApplication application(argc, argv);
    testing::MarketSession session;
    QList<vaduru::ChildWindow> windows = {vaduru::childWindow<FrmOBRIX101000>("FrmOBRIX101000")};
    for (const QString &name : testing::kStandInNames.mid(1))
        windows.append(testing::standIn(name));
    vaduru::setChildWindowsForTesting(windows);
    session.session("P", 1, "A", 240, 45);
    session.session("S", 1, "A", 300, 75);
    FrmOBRIXMenu *menu = session.open();
    vaduru::LoadColores(QStringLiteral("O"));
    menu->EjecutarMenu(QStringLiteral("Ofertas"));
    gBoard = ui::WindowRegistry::find<FrmOBRIX101000>(QStringLiteral("FrmOBRIX101000"));
    if (!gBoard) {
        std::fprintf(stderr, "the board did not open\n");
        return 1;
    }
    gSession = &session;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gBoard->close();
    return 0;
}
