/*
 * Changes the state of one of today's sessions in tqx_sesion, driven by a table that holds each
 * action's allowed states, SET list and notification code. The parsers turn text into an action
 * and a session; changeTradingSession then looks up the rule, builds one UPDATE from it and runs
 * it in a transaction. The result carries either a refusal in words or the notification and
 * elapsed minutes. Sending the notification is left to the caller, which gets it only after the
 * commit.
 */
#include "exchange/tradingsession.h"

namespace exchange {

namespace {

struct ActionRule {
    SessionAction action;
    const char *name;
    int code;
    const char *states;   // the states it acts on, as an SQL list; null: any but in process or stopped
    const char *assigned; // the SET list; RUN stands for the minutes run up to now
    const char *onlyWhen; // the rule in words, for a refusal
};

// The minutes a session in process has run up to now on the server's clock, as the view
// vqx_sesiones counts them.
constexpr char kRunMinutes[] = "COALESCE(tqx_tietra, 0) + COALESCE(fqx_minutos_desde(tqx_fectra), 0)";

// Each SessionAction needs a row here, because ruleOf falls back to the first one, Start. The
// right-hand sides of an UPDATE read the row's old values, so RUN still counts from the previous
// tqx_fectra although the same statement resets it. With tqx_tietra 30 and tqx_fectra 20 minutes
// ago, a stop stores 50; a resume then renews only tqx_fectra, which keeps the pause out of the
// count.
const ActionRule kRules[] = {
    {SessionAction::Start, "start", 12, nullptr,
     "tqx_estado = 'A', tqx_tietra = 0, tqx_horini = fqx_hora(), tqx_fectra = fqx_ahora()",
     "a session in process or stopped does not start again"},
    {SessionAction::Finish, "finish", 13, "'A', 'D'",
     "tqx_estado = 'C', tqx_tietra = CASE WHEN tqx_estado = 'A' THEN RUN ELSE tqx_tietra END, "
     "tqx_fectra = fqx_ahora()",
     "only a session in process or stopped finishes"},
    {SessionAction::Stop, "stop", 14, "'A'", "tqx_estado = 'D', tqx_tietra = RUN, tqx_fectra = fqx_ahora()",
     "only a session in process stops"},
    {SessionAction::Resume, "resume", 15, "'D'", "tqx_estado = 'A', tqx_fectra = fqx_ahora()",
     "only a stopped session resumes"},
};

const ActionRule &ruleOf(SessionAction action)
{
    for (const ActionRule &rule : kRules)
        if (rule.action == action)
            return rule;
    return kRules[0];
}

QString stateWords(const QVariant &state)
{
    const QString letter = state.toString();
    if (letter == QLatin1String("A"))
        return QStringLiteral("in process");
    if (letter == QLatin1String("D"))
        return QStringLiteral("stopped");
    if (letter == QLatin1String("C"))
        return QStringLiteral("finished");
    if (letter == QLatin1String("F"))
        return QStringLiteral("closed");
    // A null state reads as an empty string and ends here, as does any letter not listed above.
    return QStringLiteral("not started");
}

// The two placeholders take the market and the number, in the order of the key list in
// changeTradingSession.
const QString kOfTheDay = QStringLiteral("tqx_fecses = fqx_hoy() AND tqx_parmer = ? AND tqx_numses = ?");

} // namespace

std::optional<TradingSession> TradingSession::named(const QString &name)
{
    const QString upper = name.toUpper();
    if (upper == QLatin1String("P") || upper == QLatin1String("S"))
        return TradingSession{upper, 1};
    if (upper == QLatin1String("R1") || upper == QLatin1String("R2"))
        return TradingSession{QStringLiteral("R"), upper.back() == u'2' ? 2 : 1};
    return std::nullopt;
}

int TradingSession::digit() const
{
    if (market == QLatin1String("R"))
        return number == 2 ? 4 : 3;
    return market == QLatin1String("S") ? 2 : 1;
}

QString TradingSession::name() const
{
    return market == QLatin1String("R") ? market + QString::number(number) : market;
}

// Matches the exact lower-case word, unlike session names, which are accepted in either case.
std::optional<SessionAction> sessionActionNamed(const QString &name)
{
    for (const ActionRule &rule : kRules)
        if (name == QLatin1String(rule.name))
            return rule.action;
    return std::nullopt;
}

SessionChange changeTradingSession(db::Connection &connection, SessionAction action, const TradingSession &session)
{
    const ActionRule &rule = ruleOf(action);
    const QVariantList key{session.market, session.number};
    SessionChange change;
    db::Transaction work(connection);
    const db::Recordset before =
        connection.openRecordset(QStringLiteral("SELECT tqx_estado FROM tqx_sesion WHERE ") + kOfTheDay, key);
    if (before.eof()) {
        change.refusal = QStringLiteral("there is no session %1 today").arg(session.name());
        return change;
    }
    // NOT IN yields null for a null state, so a session not yet started needs the IS NULL test.
    // Finished and closed sessions pass too and can start again.
    const QString states = rule.states ? QStringLiteral("tqx_estado IN (%1)").arg(QLatin1String(rule.states))
                                       : QStringLiteral("(tqx_estado IS NULL OR tqx_estado NOT IN ('A', 'D'))");
    const QString assigned =
        QString::fromLatin1(rule.assigned).replace(QLatin1String("RUN"), QLatin1String(kRunMinutes));
    // The state is tested in the UPDATE itself; the one read earlier only words the refusal.
    const int changed = connection.execute(
        QStringLiteral("UPDATE tqx_sesion SET %1 WHERE %2 AND %3").arg(assigned, kOfTheDay, states), key);
    if (changed == 0) {
        change.refusal = QStringLiteral("session %1 is %2: %3")
                             .arg(session.name(), stateWords(before.value(QStringLiteral("tqx_estado"))),
                                  QLatin1String(rule.onlyWhen));
        return change;
    }
    // The minutes were counted just now: the table's are the session's.
    change.elapsed =
        connection.scalar(QStringLiteral("SELECT COALESCE(tqx_tietra, 0) FROM tqx_sesion WHERE ") + kOfTheDay, key)
            .toInt();
    work.commit();
    change.done = true;
    // Stopping R2 gives 14 and digit 4, so "144".
    change.notification = QByteArray::number(rule.code) + QByteArray::number(session.digit());
    return change;
}

} // namespace exchange
