#pragma once

// The counterparty house, acting user and enablement rules of the order windows. Each look-up
// runs on the window's own connection with its values bound; a failed one is reported and
// refuses. The enablements are granted only by "S": an empty or unknown value refuses.

#include "core/connections.h"
#include "orders/shared/orderform.h"

namespace orderrules {

// "S" for "S", "N" for anything else (Null included).
QString grantOf(const QVariant &value);

// BuscarCasa: a broker house in force; false for an empty code (no query) and when the look-up
// failed (reported under the caption).
bool BuscarCasa(vaduru::WindowConnection &connection, const QString &house);
// The same look-up with a failed query told apart (reported under the window's caption); an
// empty code is not found.
Found SelectCasa(vaduru::WindowConnection &connection, const QString &house);

// What SelectAgente finds for a user: his house and agent code.
struct Agent {
    QString house;
    QString agentCode;
};
// SelectAgente: an active user of an operator group that may deal; in a modification only of
// the given house. The failure is the caller's: it leaves the terminal-wide gError alone.
Found SelectAgente(vaduru::WindowConnection &connection, const QString &user, const QString &house, bool modification,
                   Agent &agent);
// BuscarAgente: unless in a modification, the house takes the user's; the agent code is his.
bool BuscarAgente(vaduru::WindowConnection &connection, const QString &user, QString &house, bool modification,
                  QString &codacb);

// SelectHabilita: the user's enablements in the house (reported under "SelectHabilita").
Found SelectHabilita(vaduru::WindowConnection &connection, const QString &house, const QString &user, Rights &rights);
// BuscarHabilita: the rights change only when the row is found.
bool BuscarHabilita(vaduru::WindowConnection &connection, const QString &user, const QString &house, Rights &rights);

// CODCCP_Validate. validityToday: an auction counterparty makes the order valid for the day.
struct CounterpartyOutcome {
    std::optional<Refusal> refusal;
    bool validityToday = false;
};
CounterpartyOutcome validateCounterparty(vaduru::WindowConnection &connection, const QString &codccp,
                                         const QString &codccm, const QString &modneg);

// CODMIE_Validate for a user who may name the acting user (an administrator). A refusal empties
// CODMIE, except a failed look-up, which keeps it; a house found stays in codccm either way.
struct ActingUserOutcome {
    std::optional<Refusal> refusal;
    QString codmie; // upper case
    QString codccm;
    QString codacb;
    Rights rights;
};
ActingUserOutcome validateActingUser(vaduru::WindowConnection &connection, const QString &orderAction,
                                     const QString &codmie, const QString &codccm);

} // namespace orderrules
