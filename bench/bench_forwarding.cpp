// The start-up's forwarding of the log rows that wait in log.kav, in its batches, against the
// same forwarding one row at a time (each row one server transaction and one local mark, as the
// terminal forwarded before it had batches), timed in turns. Before each run, untimed, every row
// of the file is unsent again and the server's log is empty, so that both sides send the same
// rows to the same table. The file is opened once beforehand (its password check is the open's,
// not the forwarding's). Prints the pair's times and each side's rows per second.
#include "bench/interleaved.h"

#include "core/connections.h"
#include "core/locallog.h"
#include "core/logforwarding.h"
#include "core/vaduru.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>

namespace {

testing::TestDatabase *gDatabase = nullptr;
vaduru::LocalLogFile *gLog = nullptr; // opened once, as the start-up opens it for its steps
int gRows = 2000;

void fillLocalLog()
{
    vaduru::LocalLogFile::create(vaduru::localLogPath(), gDatabase->settings().localLogPassword);
    vaduru::LocalLogFile log;
    log.open(vaduru::localLogPath(), gDatabase->settings().localLogPassword);
    log.execute(QStringLiteral("BEGIN"));
    const QDateTime stamp = QDateTime::currentDateTime().addSecs(-3600);
    for (int i = 1; i <= gRows; ++i) {
        vaduru::LocalLogRow row;
        row.feclog = stamp.addSecs(i / 10);
        row.orilog = QStringLiteral("WriteLogEvento");
        row.idsuce = i;
        row.suceso = QStringLiteral("No hay conexión con la base de datos. Contacte con el Administrador del sistema");
        row.modulo = row.acceso = row.codcas = row.tipmer = QStringLiteral("?");
        row.codusu = QStringLiteral("OPER01");
        row.numipe = QStringLiteral("10.0.0.9");
        row.numses = QStringLiteral("3");
        log.insert(row);
    }
    log.execute(QStringLiteral("COMMIT"));
}

void unsendEverything()
{
    vaduru::LocalLogFile log;
    log.open(vaduru::localLogPath(), gDatabase->settings().localLogPassword);
    log.execute(QStringLiteral("UPDATE tqx_log_cliente SET tqx_logenv = 0"));
    gDatabase->exec(QStringLiteral("DELETE FROM tqx_log_cliente"));
}

// One forwarding of every row, in batches of batchRows (0: the terminal's own size).
double forwardAll(int batchRows)
{
    unsendEverything();
    vaduru::setForwardBatchRowsForTesting(batchRows);
    const double seconds = bench::secondsOf([] { vaduru::forwardUnsentRows(*gLog); });
    if (gDatabase->scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_log_cliente")).toInt() != gRows)
        qFatal("the forwarding did not send every row");
    return seconds;
}

void printRowsPerSecond(const char *side, const std::vector<double> &seconds)
{
    const bench::Summary summary = bench::summarize(seconds);
    std::printf("%s: %.0f rows/s at best, %.0f rows/s at the median\n", side,
                summary.minimum > 0 ? gRows / summary.minimum : 0, summary.median > 0 ? gRows / summary.median : 0);
}

void BM_Forwarding(benchmark::State &state)
{
    std::vector<double> batched;
    std::vector<double> oneByOne;
    bool batchedFirst = true;
    for (auto _ : state) {
        if (batchedFirst) {
            batched.push_back(forwardAll(0));
            oneByOne.push_back(forwardAll(1));
        } else {
            oneByOne.push_back(forwardAll(1));
            batched.push_back(forwardAll(0));
        }
        state.SetIterationTime(batched.back());
        batchedFirst = !batchedFirst;
    }
    bench::report(state,
                  std::to_string(gRows) + " waiting rows forwarded in batches of " +
                      std::to_string(vaduru::kForwardBatchRows) + " (" +
                      testing::TestDatabase::backendName().toStdString() + ") vs one row at a time",
                  batched, oneByOne);
    printRowsPerSecond("batched", batched);
    printRowsPerSecond("one row at a time", oneByOne);
    state.counters["batched_rows_per_s"] = gRows / bench::summarize(batched).median;
}
BENCHMARK(BM_Forwarding)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DUD2_TEST_BACKEND"))
        qputenv("DUD2_TEST_BACKEND", "sqlite");
    if (const int rows = qEnvironmentVariableIntValue("DUD2_BENCH_FORWARD_ROWS"); rows > 0)
        gRows = rows;
    QCoreApplication application(argc, argv);
    testing::TestDatabase database;
    gDatabase = &database;
    testing::resetSession();
    vaduru::gIp = QStringLiteral("10.0.0.9");
    if (!vaduru::ConexionLOG())
        qFatal("the database account cannot be read");
    vaduru::gCnnLog.close();
    fillLocalLog();
    vaduru::LocalLogFile log;
    log.open(vaduru::localLogPath(), database.settings().localLogPassword);
    gLog = &log;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
