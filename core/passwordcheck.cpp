#include "core/passwordcheck.h"
#include "core/passwordhash.h"

#include "platform/db/dberror.h"
#include "platform/db/unloggedcall.h"

#include <optional>

namespace vaduru {

namespace {

// The server's parameters of the user's hashes: the current one first, then the ones a new
// password is derived with, then those of kept passwords that the server cannot compare itself.
QStringList hashParameters(db::Connection &connection, const QString &user)
{
    const QVariant answer = db::unloggedScalar(connection, QStringLiteral("SELECT fqx_sal_clave(?) FROM dual"), {user});
    return answer.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// "S", "S:<secret>", "N", "I", "A", "U" or "E:<seconds>".
PasswordAnswer readAnswer(const QVariant &answer)
{
    const QString text = answer.toString();
    PasswordAnswer read;
    if (text == QLatin1String("S")) {
        read.outcome = PasswordAnswer::Outcome::Accepted;
    } else if (text.startsWith(QLatin1String("S:"))) {
        read.outcome = PasswordAnswer::Outcome::Accepted;
        read.secret = text.mid(2);
    } else if (text == QLatin1String("I")) {
        read.outcome = PasswordAnswer::Outcome::Inactive;
    } else if (text == QLatin1String("A")) {
        read.outcome = PasswordAnswer::Outcome::SameAsCurrent;
    } else if (text == QLatin1String("U")) {
        read.outcome = PasswordAnswer::Outcome::UsedBefore;
    } else if (text.startsWith(QLatin1String("E:"))) {
        read.outcome = PasswordAnswer::Outcome::Wait;
        read.waitSeconds = qMax(1, text.mid(2).toInt());
    }
    return read;
}

// The first of a check's two statements, each its own transaction: the server counts the check
// and keeps the guess for this connection; it answers a wait when the check comes too soon.
std::optional<PasswordAnswer> askCheck(db::Connection &connection, const QString &user, const QString &derived)
{
    const PasswordAnswer asked = readAnswer(
        db::unloggedScalar(connection, QStringLiteral("SELECT fqx_pedir_clave(?, ?) FROM dual"), {user, derived}));
    if (asked.outcome == PasswordAnswer::Outcome::Wait)
        return asked;
    return std::nullopt;
}

QString &keptProof()
{
    static QString proof;
    return proof;
}

} // namespace

QString deriveForUser(db::Connection &connection, const QString &user, const QString &password)
{
    const QStringList parameters = hashParameters(connection, user);
    return parameters.isEmpty() ? QString() : PasswordHash::derived(password, parameters.first());
}

PasswordAnswer checkSignOnPassword(db::Connection &connection, const QString &user, const QString &derived)
{
    if (const std::optional<PasswordAnswer> wait = askCheck(connection, user, derived))
        return *wait;
    return readAnswer(
        db::unloggedScalar(connection, QStringLiteral("SELECT fqx_verificar_clave(?) FROM dual"), {user}));
}

PasswordAnswer checkCurrentPassword(db::Connection &connection, const QString &user, const QString &derived)
{
    if (const std::optional<PasswordAnswer> wait = askCheck(connection, user, derived))
        return *wait;
    return readAnswer(
        db::unloggedScalar(connection, QStringLiteral("SELECT fqx_comprobar_clave(?) FROM dual"), {user}));
}

PasswordAnswer changePassword(db::Connection &connection, const QString &user, const QString &currentDerived,
                              const QString &newPassword, MustChangeFlag flag)
{
    // The new password derived with the user's own salt and the rounds the server asks for; the
    // server compares it with the current and the kept passwords itself. Kept passwords of other
    // salts (from before the salt was the user's) it can tell only by the candidates.
    const QStringList parameters = hashParameters(connection, user);
    const QString newDerived = parameters.size() > 1 ? PasswordHash::derived(newPassword, parameters.at(1)) : QString();
    QStringList candidates;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        if (i != 1 && parameters.at(i) != parameters.value(1))
            candidates << PasswordHash::derived(newPassword, parameters.at(i));
    }
    candidates.removeDuplicates();
    if (const std::optional<PasswordAnswer> wait = askCheck(connection, user, currentDerived))
        return *wait;
    const QString clear = flag == MustChangeFlag::Clear ? QStringLiteral("S") : QStringLiteral("N");
    return readAnswer(db::unloggedScalar(connection, QStringLiteral("SELECT fqx_cambiar_clave(?, ?, ?, ?) FROM dual"),
                                         {user, newDerived, candidates.join(QLatin1Char(',')), clear}));
}

QString waitMessage(int seconds)
{
    return QStringLiteral("Se ha ingresado una clave incorrecta demasiadas veces. Intente nuevamente dentro de %1 %2 "
                          "...Verifique")
        .arg(seconds)
        .arg(seconds == 1 ? QStringLiteral("segundo") : QStringLiteral("segundos"));
}

void keepSignOnProof(const QString &derived)
{
    keptProof() = derived;
}

QString signOnProof()
{
    return keptProof();
}

void forgetSignOnProof()
{
    keptProof().clear();
}

} // namespace vaduru
