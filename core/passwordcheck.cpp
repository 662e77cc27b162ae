#include "core/passwordcheck.h"
#include "core/passwordhash.h"

#include "platform/db/dberror.h"
#include "platform/db/unloggedcall.h"

namespace vaduru {

namespace {

// The server's parameters of the user's hashes: the current one first, then the history's.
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
    return readAnswer(
        db::unloggedScalar(connection, QStringLiteral("SELECT fqx_verificar_clave(?, ?) FROM dual"), {user, derived}));
}

PasswordAnswer checkCurrentPassword(db::Connection &connection, const QString &user, const QString &derived)
{
    return readAnswer(
        db::unloggedScalar(connection, QStringLiteral("SELECT fqx_comprobar_clave(?, ?) FROM dual"), {user, derived}));
}

PasswordAnswer changePassword(db::Connection &connection, const QString &user, const QString &currentDerived,
                              const QString &newPassword, MustChangeFlag flag)
{
    // The new password derived with every salt the server keeps, so that it can tell the current
    // and the kept passwords without any hash leaving it.
    QStringList candidates;
    for (const QString &parameters : hashParameters(connection, user))
        candidates << PasswordHash::derived(newPassword, parameters);
    const QString newHash = PasswordHash::make(newPassword);
    const QString clear = flag == MustChangeFlag::Clear ? QStringLiteral("S") : QStringLiteral("N");
    return readAnswer(db::unloggedScalar(connection,
                                         QStringLiteral("SELECT fqx_cambiar_clave(?, ?, ?, ?, ?) FROM dual"),
                                         {user, currentDerived, newHash, candidates.join(QLatin1Char(',')), clear}));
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
