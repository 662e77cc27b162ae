/*
 * Changes the marks, locks and state of previous offers, and words the events that report those
 * changes. The writing functions supply a SET part and a required row state to conditionalUpdate,
 * which adds the key, the pending state and the scope and returns the number of rows changed. A
 * caller reads 0 as a refusal and can ask EstadoBloqueo who holds the row. After a change come the
 * event row and the refresh signal, which releaseAtSignOn sends itself; the other writing
 * functions leave both to their callers.
 */
#include "offers/previousofferlocks.h"

#include "core/logging.h"
#include "core/messaging.h"
#include "core/messagingcodes.h"
#include "core/ordertext.h"
#include "core/replyhandling.h"
#include "core/vaduru.h"

#include <QLocale>
#include <QVariantList>

namespace vaduru::prevoffer {

namespace {

const QString kWarning = QStringLiteral("2");

// The scope as a condition with its value.
struct Condition {
    QString sql;
    QVariantList values;
};

// A scope that is not the house's falls through to the user's rows, so conditionalUpdate and
// heldForTransfer test valid() before they call this.
Condition scopeCondition(const LockScope &scope)
{
    if (scope.house())
        return {QStringLiteral("tqx_codcas = ?"), {scope.houseCode}};
    return {QStringLiteral("tqx_codmie = ?"), {scope.operatorCode}};
}

// One conditional update: SET, the row's key (when one is given), the row's required state and
// the scope. Nothing runs for a scope that is not valid.
int conditionalUpdate(db::Connection &connection, const QString &set, const QVariantList &setValues,
                      const std::optional<OfferKey> &key, const QString &state, const QVariantList &stateValues,
                      const LockScope &scope)
{
    if (!scope.valid())
        return 0;
    const Condition inScope = scopeCondition(scope);
    QString sql = QStringLiteral("UPDATE tqx_ordenes_p SET ") + set + QStringLiteral(" WHERE ");
    // The values must follow the question marks from left to right: SET, key, state, scope.
    // Unmarking offer 7 for deletion in house scope binds 7, its date, "B", the operator and the
    // house, as that SET part has no placeholder.
    QVariantList values = setValues;
    // Without a key the update reaches all rows of the scope that meet the state, which is how the
    // mass releases and deletions work.
    if (key) {
        sql += QStringLiteral("tqx_numord = ? AND tqx_fecord = ? AND ");
        values << key->numord << key->fecord;
    }
    // Requiring 'P' keeps a deleted row, whose state is 'B', from being marked, released or
    // deleted again. The state text is joined by AND without parentheses, so one that contains an
    // OR must bring its own, as deleteAll's does.
    sql += QStringLiteral("tqx_estado = 'P' AND ") + state + QStringLiteral(" AND ") + inScope.sql;
    values << stateValues << inScope.values;
    return connection.execute(sql, values);
}

QString markColumn(Mark mark)
{
    return mark == Mark::Deletion ? QStringLiteral("tqx_bande2") : QStringLiteral("tqx_bander");
}

// These letters are also written out in the SQL of heldForTransfer, unmarkAllTransfers and
// deleteMarked, in lockName and in PreviousOfferWindow::followMark; a change here has to be made
// there too.
QString lockKind(Mark mark)
{
    return mark == Mark::Deletion ? QStringLiteral("B") : QStringLiteral("T");
}

// Both columns must be NULL, which is why the releases reset the two together. A row with just one
// of them reset could be neither marked nor locked for modification.
const QString kFree = QStringLiteral("tqx_tipblo IS NULL AND tqx_codmib IS NULL");

// A mark counts as set when it is not 0: the protocol writes -1, a grid tick stores 1.
QString markSet(const QString &column)
{
    return QStringLiteral("COALESCE(") + column + QStringLiteral(", 0) <> 0");
}

// A NULL mark counts as clear. A bare "= 0" is not true for NULL, so a row whose mark had never
// been written could not be marked.
QString markClear(const QString &column)
{
    return QStringLiteral("COALESCE(") + column + QStringLiteral(", 0) = 0");
}

QString groupedAmount(double value)
{
    // Qt's C locale leaves out group separators; restoring the default options brings them back,
    // so 1234567.5 becomes "1,234,567.50" whatever the terminal's regional settings.
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(value, 'f', 2);
}

QString sideWord(const QString &tipord)
{
    // Surrounding blanks are dropped before the comparison. Whatever is neither "*" nor "V", an
    // empty side included, reads as "Compra".
    const QString side = tipord.trimmed();
    if (side == QLatin1String("*"))
        return QStringLiteral("Cruzada");
    return side == QLatin1String("V") ? QStringLiteral("Venta") : QStringLiteral("Compra");
}

// Takes two values, first the deleting operator and then the agent. The time comes from the
// database, so terminals with differing clocks write comparable times. The mark and lock columns
// keep what they held.
const QString kDeletionSet =
    QStringLiteral("tqx_estado = 'B', tqx_codmie = ?, tqx_codacb = ?, tqx_f_proc = (SELECT fqx_ahora() FROM dual)");

} // namespace

// Copies the three globals as they are now. A scope kept across a change of user or setting would
// go on addressing the old rows, so take a new one for each operation.
LockScope LockScope::current()
{
    return {gCasa, gOperador, gParCas};
}

bool LockScope::valid() const
{
    // The operator code is needed in house scope too, because it is bound as the lock holder and
    // as the owner of deleted rows. The house code matters only there: "N" with an operator and no
    // house is valid, "S" without a house is not.
    return (parCas == QLatin1String("S") || parCas == QLatin1String("N")) && !operatorCode.isEmpty() &&
           (!house() || !houseCode.isEmpty());
}

bool LockState::freeOrHeldAs(const QString &operatorCode, const char *kind) const
{
    // Kind and holder must both match: a row the user holds under "M" is not available to him as
    // "B".
    return !locked() || (tipblo == QLatin1String(kind) && codmib == operatorCode);
}

QString lockName(const QString &tipblo)
{
    if (tipblo == QLatin1String("M"))
        return QStringLiteral("modificar");
    if (tipblo == QLatin1String("T"))
        return QStringLiteral("trasladar");
    if (tipblo == QLatin1String("B"))
        return QStringLiteral("borrar");
    return {};
}

std::optional<LockState> EstadoBloqueo(db::Connection &connection, const OfferKey &key)
{
    db::Recordset row = connection.openRecordset(
        QStringLiteral("SELECT tqx_tipblo, tqx_codmib FROM tqx_ordenes_p WHERE tqx_numord = ? AND tqx_fecord = ?"),
        {key.numord, key.fecord});
    // A missing row gives nullopt, which a caller can tell from an existing row without a lock,
    // whose state has empty fields.
    if (row.isEmpty())
        return std::nullopt;
    row.moveFirst();
    LockState state{row.text(QStringLiteral("tqx_tipblo")), row.text(QStringLiteral("tqx_codmib")), {}};
    state.nomblo = lockName(state.tipblo);
    return state;
}

QString lockRefusalText(const LockState &state)
{
    return QStringLiteral("La oferta ha sido bloqueada para ") + state.nomblo + QStringLiteral(" por ") + state.codmib +
           QStringLiteral(" ...Verifique");
}

int markOffer(db::Connection &connection, Mark mark, const OfferKey &key, const LockScope &scope)
{
    const QString column = markColumn(mark);
    // Mark and lock are set in one statement, so no other terminal sees one without the other. The
    // row must be free of the user's own locks as well: marking it twice, or while he holds it
    // under "M", changes 0 rows.
    return conditionalUpdate(connection, column + QStringLiteral(" = -1, tqx_tipblo = ?, tqx_codmib = ?"),
                             {lockKind(mark), scope.operatorCode}, key,
                             markClear(column) + QStringLiteral(" AND ") + kFree, {}, scope);
}

int unmarkOffer(db::Connection &connection, Mark mark, const OfferKey &key, const LockScope &scope)
{
    const QString column = markColumn(mark);
    // The lock kind is tested along with the holder, so unmarking for deletion cannot free a row
    // the user holds for transfer.
    return conditionalUpdate(connection, column + QStringLiteral(" = 0, tqx_tipblo = NULL, tqx_codmib = NULL"), {}, key,
                             markSet(column) + QStringLiteral(" AND tqx_tipblo = ? AND tqx_codmib = ?"),
                             {lockKind(mark), scope.operatorCode}, scope);
}

bool heldForTransfer(db::Connection &connection, const OfferKey &key, const LockScope &scope)
{
    if (!scope.valid())
        return false;
    const Condition inScope = scopeCondition(scope);
    // Tests the same state that unmarkOffer requires for a transfer mark, but as a read: the
    // answer holds for the moment of the query and reserves nothing. The bound values again follow
    // the placeholders, with the scope's value last.
    db::Recordset rows = connection.openRecordset(
        QStringLiteral("SELECT tqx_numord FROM tqx_ordenes_p WHERE tqx_numord = ? AND tqx_fecord = ? AND "
                       "tqx_estado = 'P' AND ") +
            markSet(QStringLiteral("tqx_bander")) + QStringLiteral(" AND tqx_tipblo = 'T' AND tqx_codmib = ? AND ") +
            inScope.sql,
        QVariantList{key.numord, key.fecord, scope.operatorCode} << inScope.values);
    return !rows.isEmpty();
}

int unmarkAllTransfers(db::Connection &connection, const LockScope &scope)
{
    // Deletion marks and modification locks of the same user stay, because the state asks for lock
    // 'T'.
    return conditionalUpdate(
        connection, QStringLiteral("tqx_bander = 0, tqx_tipblo = NULL, tqx_codmib = NULL"), {}, std::nullopt,
        markSet(QStringLiteral("tqx_bander")) + QStringLiteral(" AND tqx_tipblo = 'T' AND tqx_codmib = ?"),
        {scope.operatorCode}, scope);
}

int lockForModification(db::Connection &connection, const OfferKey &key, const LockScope &scope)
{
    // Neither mark column is tested or written; being free of a lock is what counts here.
    return conditionalUpdate(connection, QStringLiteral("tqx_tipblo = 'M', tqx_codmib = ?"), {scope.operatorCode}, key,
                             kFree, {}, scope);
}

int releaseModification(db::Connection &connection, const OfferKey &key, const LockScope &scope)
{
    // The test for 'M' matters: without it, this release could strip the lock from a row the user
    // has marked and leave the mark set with no holder.
    return conditionalUpdate(connection, QStringLiteral("tqx_tipblo = NULL, tqx_codmib = NULL"), {}, key,
                             QStringLiteral("tqx_tipblo = 'M' AND tqx_codmib = ?"), {scope.operatorCode}, scope);
}

int releaseAll(db::Connection &connection, const LockScope &scope)
{
    // The state names the holder but no lock kind, so "B", "T" and "M" locks all go, including
    // those the same operator took in another window or on another terminal. Both marks are
    // cleared in the same step so that none outlives its lock.
    return conditionalUpdate(connection,
                             QStringLiteral("tqx_bande2 = 0, tqx_bander = 0, tqx_tipblo = NULL, tqx_codmib = NULL"), {},
                             std::nullopt, QStringLiteral("tqx_codmib = ?"), {scope.operatorCode}, scope);
}

int deleteMarked(db::Connection &connection, const LockScope &scope, const QString &agent)
{
    // The operator is bound twice, in the SET part as the new owner and in the state as the lock
    // holder.
    return conditionalUpdate(connection, kDeletionSet, {scope.operatorCode, agent}, std::nullopt,
                             markSet(QStringLiteral("tqx_bande2")) +
                                 QStringLiteral(" AND tqx_tipblo = 'B' AND tqx_codmib = ?"),
                             {scope.operatorCode}, scope);
}

// Take house scope and three pending rows: one free, one under the user's own "T" and one that
// another user holds under "B". Only the free one is deleted and the result is 1.
int deleteAll(db::Connection &connection, const LockScope &scope, const QString &agent)
{
    // In house scope the rows another user holds, and the user's own transfer and modification
    // locks, stay; the user's own rows go whatever they carry.
    if (scope.house())
        return conditionalUpdate(connection, kDeletionSet, {scope.operatorCode, agent}, std::nullopt,
                                 QStringLiteral("((") + kFree +
                                     QStringLiteral(") OR (tqx_tipblo = 'B' AND tqx_codmib = ?))"),
                                 {scope.operatorCode}, scope);
    // conditionalUpdate places the state between two ANDs, so an empty text would break the
    // statement; this condition is true for each row and leaves the choice to the scope.
    return conditionalUpdate(connection, kDeletionSet, {scope.operatorCode, agent}, std::nullopt,
                             QStringLiteral("1 = 1"), {}, scope);
}

QString markEventText(Mark mark, bool marking, const MarkedOffer &offer)
{
    QString text = marking ? QStringLiteral("Marco ") : QStringLiteral("Desmarco ");
    // Only a trimmed "V" is worded as a maturity; another or empty type reads as a previous offer.
    text += offer.tiptra.trimmed() == QLatin1String("V") ? QStringLiteral("vencimiento ")
                                                         : QStringLiteral("oferta previa ");
    text += mark == Mark::Deletion ? QStringLiteral("para eliminar No ") : QStringLiteral("para trasladar No ");
    text += QString::number(offer.numord) + QStringLiteral(" del ") + orderDateText(offer.fecord);
    text += QStringLiteral(" Tipo:") + sideWord(offer.tipord);
    text += QStringLiteral(" Emision:") + offer.valorx;
    text += QStringLiteral(" Plazo:") + QString::number(offer.plaord);
    text += QStringLiteral(" Rendimiento:") + eventNumberText(offer.rendim, 2);
    text += QStringLiteral(" Monto:") + (marking ? eventNumberText(offer.valnom, 2) : groupedAmount(offer.valnom));
    return text;
}

QString releaseEventText(int count, Window window, Moment moment)
{
    QString text = QStringLiteral("Desmarco y desbloqueo ") + QString::number(count);
    if (moment == Moment::Opening)
        text += window == Window::Administration
                    ? QStringLiteral(" ofertas al ingresar a la administracion de "
                                     "ofertas previas  ")
                    : QStringLiteral(" ofertas al ingresar al traslado de ofertas previas  ");
    else
        text += window == Window::Administration
                    ? QStringLiteral(" ofertas al salir de la administracion de ofertas previas  ")
                    : QStringLiteral(" ofertas al salir del traslado de ofertas previas  ");
    return text;
}

QString signOnReleaseEventText(int count)
{
    return QStringLiteral("Desmarco y desbloqueo ") + QString::number(count) +
           QStringLiteral(" ofertas previas al ingresar al sistema");
}

int releaseAtSignOn(db::Connection &connection, const QString &origin)
{
    int released = 0;
    try {
        // The globals behind LockScope::current() must be set before this runs; with no operator
        // the scope is not valid, no statement runs and the result is 0.
        released = releaseAll(connection, LockScope::current());
    } catch (const db::DbError &error) {
        // A database error ends here with 0, so the caller cannot tell it from a sign-on with
        // nothing to free.
        WriteLogError(error.number(), error.description(), origin, true);
        return 0;
    }
    // With no row changed the other terminals have nothing to reload, so neither an event nor a
    // signal goes out.
    if (released > 0) {
        const QString text = signOnReleaseEventText(released);
        WriteLogEvento(0, origin, text, QStringLiteral("1"));
        sendRefreshSignal(origin, text);
    }
    return released;
}

QString markAllEventText(int count, const LockScope &scope)
{
    // In house scope with 12 rows this gives "Marcar todas las ofertas previas y/o vencimientos de
    // la casa para trasladar: 12 marcadas".
    return QStringLiteral("Marcar todas las ofertas previas y/o vencimientos ") +
           (scope.house() ? QStringLiteral("de la casa para trasladar: ")
                          : QStringLiteral("del usuario para trasladar: ")) +
           QString::number(count) + QStringLiteral(" marcadas");
}

QString unmarkAllEventText(int count, const LockScope &scope)
{
    return QStringLiteral("Desmarcar todas las ofertas previas y/o vencimientos ") +
           (scope.house() ? QStringLiteral("de la casa marcadas para trasladar: ")
                          : QStringLiteral("del usuario marcadas para trasladar: ")) +
           QString::number(count) + QStringLiteral(" desmarcadas");
}

QString deleteMarkedEventText(int count, const LockScope &scope)
{
    return (scope.house() ? QStringLiteral("Eliminación de ofertas previas y/o vencimientos marcados de la casa: ")
                          : QStringLiteral("Eliminación de ofertas previas y/o vencimientos marcados del usuario: ")) +
           QString::number(count) + QStringLiteral(" eliminadas");
}

QString deleteAllEventText(int count, const LockScope &scope)
{
    return (scope.house() ? QStringLiteral("Eliminación de todas las ofertas previas y/o vencimientos de la casa: ")
                          : QStringLiteral("Eliminación de todas las ofertas previas y/o vencimientos del usuario: ")) +
           QString::number(count) + QStringLiteral(" eliminadas");
}

QString nothingMarkedDeletedText(const LockScope &scope)
{
    // The two scopes differ in wording: the house's text is singular, the user's is the shared
    // plural constant.
    return scope.house() ? QStringLiteral("No hay oferta para eliminar ...Verifique")
                         : QString::fromLatin1(kNothingDeleted);
}

void sendRefreshSignal(const QString &origin, const QString &what)
{
    RegistroSenal record;
    record.setText("codusu", gUsuario);
    record.setText("codope", CodigoSenal::Refresh);
    record.setText("codcas", gCasa);
    // The rows are already changed when this is called, so a messaging failure is logged and not
    // passed on. Other kinds of exception still reach the caller.
    try {
        const qint16 reply = enviar_senal(record, gIpServidor, gPuerto1, 0);
        if (reply != CodigoRespuesta::Accepted)
            handleReply(reply, origin, what, QString(), ReplyMessage::LogOnly);
    } catch (const MessagingError &error) {
        WriteLogEvento(0, origin,
                       what + QStringLiteral(" :: ERR-") + QString::number(error.number()) + QStringLiteral(": ") +
                           error.description(),
                       kWarning);
    }
}

} // namespace vaduru::prevoffer
