#pragma once

#include "platform/db/connection.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace exchange {

// What the exchange does to one trading session of the day, and the notification it sends the
// terminals after it: 12 started, 13 finished, 14 stopped, 15 resumed.
enum class SessionAction { Start, Finish, Stop, Resume };

// One session of the day: "P" primary, "S" secondary, "R" repo with its number (1 or 2).
struct TradingSession {
    QString market;
    int number = 1;

    // "P", "S", "R1" or "R2", in either case; nothing for any other text.
    static std::optional<TradingSession> named(const QString &name);
    // The session digit the notifications carry: 1 primary, 2 secondary, 3 and 4 the repo's.
    int digit() const;
    QString name() const;
};

std::optional<SessionAction> sessionActionNamed(const QString &name);

struct SessionChange {
    bool done = false;
    QString refusal;         // why nothing changed
    QByteArray notification; // "142": the code and the session's digit
    int elapsed = 0;         // the session's minutes once changed
};

// Sets the session's state and keeps its elapsed minutes as the terminals count them: a stop or
// a finish of a session in process counts the whole minutes of the server's clock since they
// were last counted and freezes them there; a resume counts on from them; a start counts from 0
// at the server's time, which becomes the session's start. Only a session in process stops, only
// a stopped one resumes, only one in process or stopped finishes, and one in neither starts.
// One transaction; throws DbError when the database fails.
SessionChange changeTradingSession(db::Connection &connection, SessionAction action, const TradingSession &session);

} // namespace exchange
