#include "core/logforwarding.h"
#include "core/connections.h"
#include "core/logging.h"
#include "core/vaduru.h"

#include "platform/base/testseam.h"

namespace vaduru {

namespace {

QVariant sessionNumber(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? QVariant(number) : QVariant(QMetaType(QMetaType::Int));
}

// A row the server holds already (sent before a crash cut the forwarding short) is skipped:
// the server's unique index on tqx_local_id keeps one copy of each local row. The conflict names
// no column, so the insert reads nothing of the server's log (the account may read none of it).
QString forwardInsert(int rows)
{
    QStringList values;
    values.reserve(rows);
    for (int i = 0; i < rows; ++i)
        values << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, fqx_ahora())");
    return QStringLiteral("INSERT INTO tqx_log_cliente (tqx_tiplog, tqx_feclog, tqx_orilog, tqx_idsuce, "
                          "tqx_modulo, tqx_acceso, tqx_suceso, tqx_codusu, tqx_numipe, tqx_codcas, "
                          "tqx_tipmer, tqx_numses, tqx_local_id, tqx_f_tran) VALUES ") +
           values.join(QStringLiteral(", ")) + QStringLiteral(" ON CONFLICT DO NOTHING");
}

// The values of the current row, in the order of forwardInsert.
void appendForwardedValues(QVariantList &values, const db::Recordset &rows)
{
    QString ip = rows.text(QStringLiteral("tqx_numipe"));
    if (ip == QLatin1String("127.0.0.1")) // written while the workstation had no address
        ip = gIp;
    values << rows.text(QStringLiteral("tqx_tiplog")) << rows.dateTime(QStringLiteral("tqx_feclog"))
           << rows.text(QStringLiteral("tqx_orilog")) << rows.integer(QStringLiteral("tqx_idsuce"))
           << rows.text(QStringLiteral("tqx_modulo")) << rows.text(QStringLiteral("tqx_acceso"))
           << rows.text(QStringLiteral("tqx_suceso")) << rows.text(QStringLiteral("tqx_codusu")) << ip
           << rows.text(QStringLiteral("tqx_codcas")) << rows.text(QStringLiteral("tqx_tipmer"))
           << sessionNumber(rows.text(QStringLiteral("tqx_numses"))) << rows.text(QLatin1String(kLocalIdColumn));
}

using ForwardingCut = std::function<void(ForwardingPoint, const QList<qint64> &)>;

ui::TestSeam<ForwardingCut> &forwardingCut()
{
    static ui::TestSeam<ForwardingCut> step;
    return step;
}

ui::TestSeam<int> &batchRowsForTesting()
{
    static ui::TestSeam<int> rows;
    return rows;
}

int batchRows()
{
    const int rows = batchRowsForTesting().standIn();
    return rows > 0 ? rows : kForwardBatchRows;
}

void cutAt(ForwardingPoint point, const QList<qint64> &ids)
{
    if (forwardingCut().standIn())
        forwardingCut().standIn()(point, ids);
}

QList<qint64> idsOf(const db::Recordset &rows)
{
    QList<qint64> ids;
    ids.reserve(rows.recordCount());
    for (db::Recordset rs = rows; !rs.eof(); rs.moveNext())
        ids << rs.integer(QStringLiteral("id"));
    return ids;
}

// The batch in one statement: on a busy machine each round trip to the server waits for its
// turn, so a batch takes as few of them as it can.
void insertOnServer(db::Recordset rows)
{
    QVariantList values;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        appendForwardedValues(values, rows);
    gCnn.execute(forwardInsert(rows.recordCount()), values);
}

// One row alone, committed by itself on the server and then marked sent.
void forwardAlone(LocalLogFile &file, const db::Recordset &row)
{
    QVariantList values;
    appendForwardedValues(values, row);
    gCnn.execute(forwardInsert(1), values);
    const QList<qint64> id{row.integer(QStringLiteral("id"))};
    cutAt(ForwardingPoint::ServerCommitted, id);
    file.markSent(id);
    cutAt(ForwardingPoint::MarkedSent, id);
}

// A batch the server refused as a whole (one of its rows is refused) goes again row by row, so
// that the rows before the refused one arrive and are marked; the refused row's failure is
// thrown, and it and the rows after it stay unsent for the next start.
void forwardRowByRow(LocalLogFile &file, db::Recordset batch)
{
    for (batch.moveFirst(); !batch.eof(); batch.moveNext())
        forwardAlone(file, batch);
}

// One batch: the server commits it in one transaction, then the local file marks it sent in
// one statement. A crash between the two leaves the batch unsent here and held on the server;
// the next start sends it again and the server's unique index keeps one copy of each row.
void forwardBatch(LocalLogFile &file, const db::Recordset &batch, const QList<qint64> &ids)
{
    try {
        db::Transaction work(gCnn);
        insertOnServer(batch);
        work.commit();
    } catch (const db::DbError &error) {
        // Without the server nothing more can be sent: the batch waits for the next start (its
        // commit may have gone through; the unique index takes care of that).
        if (error.number() == db::ErrorNumber::LostDatabase)
            throw;
        forwardRowByRow(file, batch);
        return;
    }
    cutAt(ForwardingPoint::ServerCommitted, ids);
    file.markSent(ids);
    cutAt(ForwardingPoint::MarkedSent, ids);
}

// Forwards the rows unsent when it begins (a row the monitor writes meanwhile waits for the
// next start), batch after batch, oldest first; only one batch is held in memory. A failure
// leaves exactly the rows not yet forwarded unsent. Throws on that failure.
void forwardUnsent(LocalLogFile &file, const ForwardingReport &report)
{
    file.giveIdsToRowsWithout();
    const LocalLogFile::Unsent unsent = file.unsent();
    if (unsent.count == 0)
        return;
    if (!Abrir_Conexion())
        return;
    ForwardingProgress progress{0, unsent.count};
    qint64 after = 0;
    for (;;) {
        const db::Recordset batch = file.unsentRows(after, unsent.lastId, batchRows());
        if (batch.isEmpty())
            break;
        const QList<qint64> ids = idsOf(batch);
        forwardBatch(file, batch, ids);
        after = ids.last();
        progress.sent += int(ids.size());
        if (report)
            report(progress);
    }
    gCnn.close();
}

} // namespace

void forwardUnsentRows(LocalLogFile &file, const ForwardingReport &report)
{
    try {
        forwardUnsent(file, report);
    } catch (const db::DbError &error) {
        gCnn.close();
        WriteLogError(error.number(), error.description(), QStringLiteral("EnvioLocLocal"), true);
    }
}

void EnvioLocLocal(const ForwardingReport &report)
{
    if (!ConexionLocal())
        return;
    forwardUnsentRows(gCnnLocal, report);
    gCnnLocal.close();
}

QString forwardingStatus(const ForwardingProgress &progress)
{
    return QStringLiteral("Enviando registro de operaciones fuera de conexión... %1 de %2")
        .arg(progress.sent)
        .arg(progress.total);
}

void setForwardingCutForTesting(std::function<void(ForwardingPoint point, const QList<qint64> &localRows)> step)
{
    forwardingCut().set(std::move(step));
}

void setForwardBatchRowsForTesting(int rows)
{
    batchRowsForTesting().set(rows);
}

} // namespace vaduru
