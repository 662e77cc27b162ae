#pragma once

// Saving a client of the detail dialog: the checks of the whole client, the writing in one
// transaction on the administration screen's connection, and the audit text. Widget-free: the
// dialog hands in what its fields hold and shows what comes back.

#include "clients/clientdata.h"

#include <QString>

#include <functional>
#include <optional>

namespace vaduru {
class WindowConnection;
}

namespace vaduru::clients {

// The client as the dialog holds it.
struct ClientEntry {
    bool newClient = true;
    QString codcli;
    QString sector;
    Commissions commissions{};
    QList<AccountRow> accounts;
};

// The signed-on user's house and what the checks read of the session.
struct SaveContext {
    QString house;
    QString operatorType; // "L" local
    QString negAfp;       // "N": no AFP and fund clients
};

// Where the focus goes after a refusal.
enum class FocusTarget { ClientCode, Sector, AccountField, FirstCommission };

enum class SaveResult {
    Saved,
    Refused,     // a check refused: `refusal` says why
    CheckFailed, // a check's lookup failed, reported already
    Duplicate,   // the database already holds the client or one of its accounts
    ClientGone,  // the client was deleted meanwhile
    Failed,      // any other failure inside the transaction: `errorNumber`, `errorText`
};

struct SaveOutcome {
    SaveResult result = SaveResult::Failed;
    QString refusal;
    FocusTarget focus = FocusTarget::ClientCode;
    QString auditText; // Saved
    qint32 errorNumber = 0;
    QString errorText;
};

// Checks and writes the client; nothing is written unless every check passed, and the writing is
// whole or not at all.
SaveOutcome saveClient(WindowConnection &connection, const ClientEntry &entry, const SaveContext &context);

// Tests: runs before each statement of the transaction (0-based), so that a failure can be put
// in between two writes; empty: none (the tests' state reset empties it too).
void setWriteHookForTesting(std::function<void(int statement)> hook);

} // namespace vaduru::clients
