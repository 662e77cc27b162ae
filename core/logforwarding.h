#pragma once

// The forwarding of the local log file's unsent rows to the server's log: batch after batch, each
// committed on the server in one transaction and then marked sent in the file, idempotent by the
// rows' own ids, so that a forwarding cut off anywhere sends each row to the server once.

#include "core/locallog.h"

#include <QList>
#include <QString>

#include <functional>

namespace vaduru {

// How far the forwarding has gone: the rows sent so far of those it found unsent.
struct ForwardingProgress {
    int sent = 0;
    int total = 0;
};
using ForwardingReport = std::function<void(const ForwardingProgress &)>;

// The rows that go to the server in one transaction (and one statement): large enough that the
// server's commit and the round trips are paid rarely, small enough that the start-up window is
// repainted (and this terminal answers another one's question) often, and that the statement's
// values stay well within both backends' limits.
inline constexpr int kForwardBatchRows = 500;

// Forwards every unsent local row to the server's log, in batches: each batch goes in one server
// transaction and is then marked sent in one local statement; report hears after each batch.
void EnvioLocLocal(const ForwardingReport &report = {});

// The same on a log file the caller has opened (the start-up's maintenance opens it once for all
// its steps): a failure is reported through WriteLogError, origin "EnvioLocLocal".
void forwardUnsentRows(LocalLogFile &file, const ForwardingReport &report = {});

// The status text of the forwarding with its count, as the start-up window shows it.
QString forwardingStatus(const ForwardingProgress &progress);

// Tests: where a batch's forwarding can be cut, as a crash would cut it.
enum class ForwardingPoint {
    ServerCommitted, // the server holds the batch, the local file does not know it yet
    MarkedSent,      // the batch is marked sent; the next batch has not begun
};
// Runs at each point with the local ids of the batch; empty: nothing runs there (the tests'
// state reset empties it too).
void setForwardingCutForTesting(std::function<void(ForwardingPoint point, const QList<qint64> &localRows)> step);
// Rows per batch (0: kForwardBatchRows).
void setForwardBatchRowsForTesting(int rows);

} // namespace vaduru
