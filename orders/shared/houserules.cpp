/*
 * Looks up broker houses, agents and their rights on the window's connection and turns the answers
 * into outcomes for the counterparty and acting user fields. The Select functions return Found,
 * which keeps a failed query apart from one without rows, while the Buscar functions fold both
 * into false. validateActingUser chains SelectAgente and SelectHabilita in that order, because the
 * rights are looked up under a house that the first query may have to supply.
 */
#include "orders/shared/houserules.h"

namespace orderrules {

namespace {

bool openUnder(vaduru::WindowConnection &connection, db::Recordset &rows, const QString &sql,
               const QVariantList &params, const QString &origin)
{
    // gError is the terminal's chain flag; a window's look-up failing does not fail the chain.
    const vaduru::OpenerRules rules{origin, vaduru::LostDatabaseRule::ThroughErrorRoutine, false, {}};
    return vaduru::openRecordset(connection.connection(), rows, sql, params, rules);
}

Refusal refusal(const char *message)
{
    return Refusal{QString::fromUtf8(message), OnRefusal::Clear};
}

// The failed query has already been reported, so the empty message keeps refuseField from showing
// a second box, and Keep leaves the typed code in the field.
Refusal failedLookup()
{
    return Refusal{QString(), OnRefusal::Keep};
}

} // namespace

QString grantOf(const QVariant &value)
{
    // The match is exact: "s" or "S" followed by a space gives "N".
    return value.toString() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
}

bool BuscarCasa(vaduru::WindowConnection &connection, const QString &house)
{
    if (house.isEmpty())
        return false;
    db::Recordset rows;
    // The row count is read only if the query opened; a failed query and a house without a row
    // both give false.
    return connection.gOpenRSVentana(
               rows,
               QStringLiteral("SELECT tmv_nomcor FROM tmv_casas WHERE tmv_codcas = ? AND tmv_codtin = ? "
                              "AND tmv_estado = ?"),
               {house, QStringLiteral("C"), QStringLiteral("S")}) &&
           rows.recordCount() > 0;
}

Found SelectCasa(vaduru::WindowConnection &connection, const QString &house)
{
    if (house.isEmpty())
        return Found::No;
    db::Recordset rows;
    if (!connection.gOpenRSVentana(
            rows,
            QStringLiteral("SELECT tmv_nomcor FROM tmv_casas WHERE tmv_codcas = ? AND tmv_codtin = ? "
                           "AND tmv_estado = ?"),
            {house, QStringLiteral("C"), QStringLiteral("S")}))
        return Found::Failed;
    return rows.isEmpty() ? Found::No : Found::Yes;
}

Found SelectAgente(vaduru::WindowConnection &connection, const QString &user, const QString &house, bool modification,
                   Agent &agent)
{
    // The aliases Casa and Agente are the names read from the row below, so the two places must
    // change together.
    QString sql =
        QStringLiteral("SELECT seg_codcas AS Casa, seg_codacb AS Agente FROM seg_usuario WHERE seg_estado = ? "
                       "AND seg_codgrp IN (SELECT tqx_codgrp FROM tqx_grupo_rol WHERE tqx_modulo = ? "
                       "AND tqx_acceso = ?) AND seg_codusu = ?");
    QVariantList params{QStringLiteral("A"), QStringLiteral("O"), QStringLiteral("C"), user};
    // The placeholders are positional, so the extra clause and its value are both added at the
    // end. Outside a modification house is not read, and the user's own house comes back in agent.
    if (modification) {
        sql += QStringLiteral(" AND seg_codcas = ?");
        params << house;
    }
    db::Recordset rows;
    if (!openUnder(connection, rows, sql, params, QStringLiteral("SelectAgente")))
        return Found::Failed;
    if (rows.isEmpty())
        return Found::No;
    rows.moveFirst();
    agent = {rows.text(QStringLiteral("Casa")), rows.text(QStringLiteral("Agente"))};
    return Found::Yes;
}

bool BuscarAgente(vaduru::WindowConnection &connection, const QString &user, QString &house, bool modification,
                  QString &codacb)
{
    // In a modification the house filters the query and must be given. Otherwise it is an output,
    // overwritten below with the agent's house, and may come in empty.
    if (user.isEmpty() || (house.isEmpty() && modification))
        return false;
    Agent agent;
    if (SelectAgente(connection, user, house, modification, agent) != Found::Yes)
        return false;
    if (!modification)
        house = agent.house;
    codacb = agent.agentCode;
    return true;
}

Found SelectHabilita(vaduru::WindowConnection &connection, const QString &house, const QString &user, Rights &rights)
{
    db::Recordset rows;
    if (!openUnder(
            connection, rows,
            QStringLiteral("SELECT tqx_titex1, tqx_titex2, tqx_repacc, tqx_negafp, tqx_opegar FROM tqx_habil_tiex "
                           "WHERE tqx_codcas = ? AND tqx_codusu = ?"),
            {house, user}, QStringLiteral("SelectHabilita")))
        return Found::Failed;
    if (rows.isEmpty())
        return Found::No;
    rows.moveFirst();
    // The values follow the member order of Rights. Each column passes through grantOf, so the
    // rights hold only "S" or "N" and a Null column becomes "N".
    rights = {grantOf(rows.value(QStringLiteral("TQX_TITEX1"))), grantOf(rows.value(QStringLiteral("TQX_TITEX2"))),
              grantOf(rows.value(QStringLiteral("TQX_NEGAFP"))), grantOf(rows.value(QStringLiteral("TQX_OPEGAR")))};
    return Found::Yes;
}

bool BuscarHabilita(vaduru::WindowConnection &connection, const QString &user, const QString &house, Rights &rights)
{
    if (user.isEmpty() || house.isEmpty())
        return false;
    Rights found;
    if (SelectHabilita(connection, house, user, found) != Found::Yes)
        return false;
    rights = found;
    return true;
}

CounterpartyOutcome validateCounterparty(vaduru::WindowConnection &connection, const QString &codccp,
                                         const QString &codccm, const QString &modneg)
{
    CounterpartyOutcome outcome;
    // An empty code is accepted without a query, and validityToday then stays false even in
    // modality "R".
    if (codccp.isEmpty())
        return outcome;
    // BuscarCasa also gives false when its query failed, so that case ends in this same refusal
    // and the field is emptied.
    if (!BuscarCasa(connection, codccp)) {
        outcome.refusal = refusal("Código de casa no encontrado. Presione F9 para Lista de Valores.");
        return outcome;
    }
    if (codccp == codccm && modneg == QLatin1String("P")) {
        outcome.refusal = refusal("No se permite colocar la casa que vende como contraparte ...Verifique");
        return outcome;
    }
    // Reached only with a house that was found and allowed, so a refused outcome never sets the
    // flag. Both "R" and "r" count.
    outcome.validityToday = modneg.toUpper() == QLatin1String("R");
    return outcome;
}

ActingUserOutcome validateActingUser(vaduru::WindowConnection &connection, const QString &orderAction,
                                     const QString &codmie, const QString &codccm)
{
    ActingUserOutcome outcome;
    const bool modification = orderAction == QLatin1String("M");
    // Filled in before the first check, so that a refusal hands back the codes it was given and
    // not blank ones.
    outcome.codmie = codmie;
    outcome.codccm = codccm;
    if (modification && codccm.isEmpty()) {
        outcome.refusal =
            refusal("Falta información sobre la casa corredora a la que pertenece el agente corredor ...Verifique");
        return outcome;
    }
    // Both queries search for the upper-case form, and the caller gets it back: "ab12" is looked
    // up and returned as "AB12".
    outcome.codmie = codmie.toUpper();
    Agent agent;
    const Found user = SelectAgente(connection, outcome.codmie, codccm, modification, agent);
    if (user != Found::Yes) {
        // A failed query says nothing about the user, so the code is kept; only a code that was
        // really searched for and not found is cleared with a message.
        outcome.refusal = user == Found::Failed
                              ? failedLookup()
                              : refusal("Agente corredor no encontrado. Presione F9 para Lista de Valores.");
        return outcome;
    }
    // Has to come before SelectHabilita, which filters by this house. In a modification the query
    // was already limited to the given house, so codccm stands.
    if (!modification)
        outcome.codccm = agent.house;
    Rights rights;
    const Found enablements = SelectHabilita(connection, outcome.codccm, outcome.codmie, rights);
    if (enablements != Found::Yes) {
        outcome.refusal = enablements == Found::Failed
                              ? failedLookup()
                              : refusal("Falta información sobre los parámetros del agente corredor ...Verifique");
        return outcome;
    }
    if (rights.opeGar != QLatin1String("S")) {
        outcome.refusal = refusal("Garantía para operar vencida");
        return outcome;
    }
    // Set only after the last check, so a refused outcome carries no agent code and only default
    // rights.
    outcome.codacb = agent.agentCode;
    outcome.rights = rights;
    return outcome;
}

} // namespace orderrules
