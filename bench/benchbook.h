#pragma once

// The order book the board benchmarks fill: issues of ten price levels, one buy and one sell
// order a level (two orders a board row), alternately of the primary and the secondary market,
// and a plain fetch of it as the reference a board refresh is measured against.
#include "tests/support/testdatabase.h"

#include <benchmark/benchmark.h>

#include <QSqlQuery>
#include <QSqlRecord>

namespace bench {

constexpr int kLevelsPerIssue = 10;

inline void fillBook(testing::TestDatabase &database, int boardRows)
{
    db::Transaction unit(database.owner());
    database.exec(QStringLiteral("DELETE FROM tqx_ordenes"));
    const QString insert = QStringLiteral(
        "INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, "
        "tqx_valorx, tqx_rentax, tqx_codsec, tqx_plaord, tqx_tn_ord, tqx_valnom, tqx_monto, tqx_precio, tqx_tipope, "
        "tqx_ctapro) VALUES (?, ?, '09:00:00', 'P', ?, 'N', ?, ?, 'F', 'PC', 0, 0, 1000, ?, ?, 'L', ?)");
    const QDate day(2026, 3, 9);
    int number = 0;
    for (int issue = 0; issue < boardRows / kLevelsPerIssue; ++issue) {
        const QString code = QStringLiteral("BONO%1").arg(issue, 6, 10, QLatin1Char('0'));
        const QString market = issue % 2 ? QStringLiteral("s") : QStringLiteral("p");
        for (int level = 0; level < kLevelsPerIssue; ++level) {
            const double buy = 95.0 - level * 0.25;
            const double sell = 96.0 + level * 0.25;
            database.exec(insert,
                          {++number, day, market, QStringLiteral("C"), code, buy * 10, buy, level % 3 == 0 ? 1 : 0});
            database.exec(insert, {++number, day, market, QStringLiteral("V"), code, sell * 10, sell, 0});
        }
    }
    unit.commit();
    // Forty thousand fresh orders, each of which rewrote its issue's board rows through the
    // trigger, leave the board table full of dead rows and both tables without statistics:
    // PostgreSQL's autovacuum would clean and analyse them at some moment of the timed runs,
    // taking a core and changing the plans there. It is done here, once, before the first run.
    if (testing::TestDatabase::backend() == config::Backend::Postgres)
        for (const char *table : {"tqx_ordenes", "tqx_tablero_cv"})
            database.exec(QStringLiteral("VACUUM ANALYZE ") + QLatin1String(table));
}

// Every value of every pending order, read forward only: what the database hands over at least.
inline std::size_t plainFetch(db::Connection &connection)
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

} // namespace bench
