#include "platform/db/passwordfunctions.h"
#include "platform/db/passwordrecord.h"
#include "platform/db/sqlitestatement.h"
#include "platform/db/sqliteclock.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QMutex>
#include <QRandomGenerator>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <map>
#include <optional>

namespace db {

namespace {

using sqlite::FunctionFailure;
using sqlite::resultText;
using sqlite::Statement;
using sqlite::textArgument;

constexpr int kFreeWrongChecks = 5;
constexpr int kLongestWaitSeconds = 60;
constexpr int kDefaultRounds = 60000;
// SQLite has no client address: every check counts under the one for no address.
const QString kNoAddress = QStringLiteral("local");

// "<iterations>$<salt>" of a stored hash or a derived record, or nothing when it is neither.
std::optional<QString> parametersOf(const QString &hash)
{
    const std::optional<PasswordRecord> record = PasswordRecord::read(hash);
    if (!record)
        return std::nullopt;
    return record->parameters();
}

// The stored form of a derived record (see fqx_resumen_derivado), or nothing.
std::optional<QString> storedFormOf(const QString &derived)
{
    std::optional<PasswordRecord> record = PasswordRecord::read(derived);
    if (!record || record->kind != PasswordRecord::Kind::Derived)
        return std::nullopt;
    record->kind = PasswordRecord::Kind::Stored;
    record->key = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromBase64(record->key.toLatin1()), QCryptographicHash::Sha256)
            .toBase64());
    return record->text();
}

bool sameHash(const QString &stored, const QString &digest)
{
    return !stored.isEmpty() && stored == digest;
}

bool sameHash(const QString &stored, const std::optional<QString> &digest)
{
    return digest && sameHash(stored, *digest);
}

QDateTime wallClock(const QString &text)
{
    QDateTime instant = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!instant.isValid())
        instant = QDateTime::fromString(text.left(19), Qt::ISODate);
    // Both sides are wall-clock texts: compared as such, without a time zone.
    return QDateTime(instant.date(), instant.time(), Qt::UTC);
}

// The seconds a check of the user must still wait (0: none).
int waitSeconds(sqlite3_context *context, const QString &user)
{
    Statement count(sqlite3_context_db_handle(context),
                    "SELECT seg_fallos, seg_ultimo FROM seg_intentos WHERE seg_codusu = ? AND seg_direccion = ?",
                    {user, kNoAddress});
    if (!count.next() || count.integer(0) < kFreeWrongChecks)
        return 0;
    const qint64 doublings = qMin<qint64>(count.integer(0) - kFreeWrongChecks, 6);
    const qint64 wait = qMin<qint64>(kLongestWaitSeconds, qint64(1) << doublings);
    const qint64 since = wallClock(count.text(1)).secsTo(wallClock(serverNow(context)));
    return int(qMax<qint64>(0, wait - since));
}

QString storedHashOf(sqlite3 *handle, const QString &user)
{
    Statement row(handle, "SELECT seg_clvhash FROM seg_usuario WHERE seg_codusu = ?", {user});
    return row.next() ? row.text(0) : QString();
}

// A connection's ticket: the user and the stored form of the guess its first statement counted.
struct Ticket {
    QString user;
    QString digest; // empty: the guess was no derived record
};

QMutex gTicketsMutex;
std::map<sqlite3 *, Ticket> &tickets()
{
    static std::map<sqlite3 *, Ticket> all;
    return all;
}

std::optional<Ticket> takeTicket(sqlite3 *handle, const QString &user)
{
    QMutexLocker lock(&gTicketsMutex);
    const auto it = tickets().find(handle);
    if (it == tickets().end() || it->second.user != user)
        return std::nullopt;
    Ticket ticket = it->second;
    tickets().erase(it);
    return ticket;
}

// Hashes of a file made before only digests were stored take the digest form in place (see
// fqx_convertir_claves); a file has no installation step of its own after it was made.
void convertOldHashes(sqlite3 *handle)
{
    for (const char *table : {"seg_usuario", "seg_histoclave"}) {
        const QByteArray select = QByteArrayLiteral("SELECT DISTINCT seg_clvhash FROM ") + table +
                                  " WHERE seg_clvhash LIKE 'pbkdf2-sha256$%'";
        QStringList old;
        Statement rows(handle, select.constData(), {});
        while (rows.next())
            old << rows.text(0);
        const QByteArray update = QByteArrayLiteral("UPDATE ") + table + " SET seg_clvhash = ? WHERE seg_clvhash = ?";
        for (const QString &hash : old) {
            if (const std::optional<QString> stored = storedFormOf(hash))
                Statement(handle, update.constData(), {*stored, hash}).run();
        }
    }
}

// The first statement of a check (see fqx_pedir_clave). It must run by itself: the count it
// writes is committed with it, before any answer.
QString ask(sqlite3_context *context, const QString &user, const QString &derived)
{
    sqlite3 *handle = sqlite3_context_db_handle(context);
    convertOldHashes(handle);
    {
        QMutexLocker lock(&gTicketsMutex);
        tickets().erase(handle);
    }
    Statement row(handle, "SELECT 1 FROM seg_usuario WHERE seg_codusu = ?", {user});
    if (!row.next())
        return QStringLiteral("P");
    if (const int wait = waitSeconds(context, user); wait > 0)
        return QStringLiteral("E:%1").arg(wait);
    Statement(handle,
              "INSERT INTO seg_intentos (seg_codusu, seg_direccion, seg_fallos, seg_ultimo) VALUES (?, ?, 1, ?) "
              "ON CONFLICT (seg_codusu, seg_direccion) "
              "DO UPDATE SET seg_fallos = seg_fallos + 1, seg_ultimo = excluded.seg_ultimo",
              {user, kNoAddress, serverNow(context)})
        .run();
    QMutexLocker lock(&gTicketsMutex);
    tickets()[handle] = Ticket{user, storedFormOf(derived).value_or(QString())};
    return QStringLiteral("P");
}

// The second statement: "S" the ticket's guess is the current password (its count cleared), "N"
// it is not or there is no ticket.
QString takeAnswer(sqlite3_context *context, const QString &user)
{
    sqlite3 *handle = sqlite3_context_db_handle(context);
    const std::optional<Ticket> ticket = takeTicket(handle, user);
    if (!ticket || !sameHash(storedHashOf(handle, user), ticket->digest))
        return QStringLiteral("N");
    Statement(handle, "DELETE FROM seg_intentos WHERE seg_codusu = ? AND seg_direccion = ?", {user, kNoAddress}).run();
    return QStringLiteral("S");
}

// Runs work inside a savepoint of the function's connection: a failure undoes what it wrote and
// is the function's error; otherwise its text is the answer.
template <typename Work> void answerWhole(sqlite3_context *context, Work work)
{
    sqlite3 *handle = sqlite3_context_db_handle(context);
    if (sqlite3_exec(handle, "SAVEPOINT fqx_clave", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(handle), -1);
        return;
    }
    try {
        const QString answer = work();
        sqlite3_exec(handle, "RELEASE fqx_clave", nullptr, nullptr, nullptr);
        resultText(context, answer);
    } catch (const FunctionFailure &failure) {
        sqlite3_exec(handle, "ROLLBACK TO fqx_clave", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "RELEASE fqx_clave", nullptr, nullptr, nullptr);
        sqlite::resultFailure(context, failure);
    }
}

QString randomSecret()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), int(bytes.size() / 4));
    return QString::fromLatin1(bytes.toHex());
}

// An accepted sign-on answers a session secret as the server does, but the file keeps no session
// row: fqx_unir_sesion takes any secret on SQLite, where no row is kept to a house, so a row
// would be read by nothing and removed by nobody.
QString signOn(sqlite3_context *context, const QString &user)
{
    if (takeAnswer(context, user) != QLatin1String("S"))
        return QStringLiteral("N");
    Statement row(sqlite3_context_db_handle(context), "SELECT seg_estado FROM seg_usuario WHERE seg_codusu = ?",
                  {user});
    row.next();
    if (row.text(0) == QLatin1String("I"))
        return QStringLiteral("I");
    return QStringLiteral("S:") + randomSecret();
}

int installationRounds(sqlite3 *handle)
{
    Statement rounds(handle, "SELECT MAX(seg_rondas) FROM seg_politica_clave", {});
    return rounds.next() && !rounds.isNull(0) ? int(rounds.integer(0)) : kDefaultRounds;
}

// The parameters a new password is derived with (see fqx_parametros_nueva), or nothing.
std::optional<QString> newPasswordParameters(sqlite3 *handle, const QString &user)
{
    const std::optional<QString> current = parametersOf(storedHashOf(handle, user));
    if (!current)
        return std::nullopt;
    const QStringList parts = current->split(QLatin1Char('$'));
    const int rounds = qMax(parts.at(0).toInt(), installationRounds(handle));
    return QString::number(rounds) + QLatin1Char('$') + parts.at(1);
}

// Whether the new password is the one a stored hash stands for (see fqx_clave_usada).
bool passwordUsed(const QString &stored, const QString &newDerived, const QStringList &candidates)
{
    const std::optional<QString> parameters = parametersOf(stored);
    if (parameters && parameters == parametersOf(newDerived))
        return sameHash(stored, storedFormOf(newDerived));
    for (const QString &candidate : candidates) {
        if (parameters && parametersOf(candidate) == parameters && sameHash(stored, storedFormOf(candidate)))
            return true;
    }
    return false;
}

void storeChange(sqlite3_context *context, const QString &user, const QString &newStored, bool clearMustChange)
{
    sqlite3 *handle = sqlite3_context_db_handle(context);
    Statement(handle,
              "INSERT INTO seg_histoclave (seg_codusu, seg_feccam, seg_clvhash) "
              "SELECT seg_codusu, ?, seg_clvhash FROM seg_usuario WHERE seg_codusu = ?",
              {serverNow(context), user})
        .run();
    Statement(handle,
              "DELETE FROM seg_histoclave WHERE seg_codusu = ?1 AND seg_idhist NOT IN (SELECT seg_idhist "
              "FROM seg_histoclave WHERE seg_codusu = ?1 ORDER BY seg_feccam DESC, seg_idhist DESC LIMIT 3)",
              {user})
        .run();
    Statement validity(handle, "SELECT seg_vigclv FROM seg_usuario WHERE seg_codusu = ?", {user});
    validity.next();
    const QDate due = wallClock(serverNow(context)).date().addDays(validity.integer(0));
    Statement(handle,
              "UPDATE seg_usuario SET seg_clvhash = ?, seg_feccam = ?, "
              "seg_camclv = CASE WHEN ? = 'S' THEN 'N' ELSE seg_camclv END WHERE seg_codusu = ?",
              {newStored, due.toString(QStringLiteral("yyyy-MM-dd")),
               clearMustChange ? QStringLiteral("S") : QStringLiteral("N"), user})
        .run();
}

QString change(sqlite3_context *context, sqlite3_value **argv)
{
    const QString user = textArgument(argv[0]);
    if (takeAnswer(context, user) != QLatin1String("S"))
        return QStringLiteral("N");
    sqlite3 *handle = sqlite3_context_db_handle(context);
    const QString newDerived = textArgument(argv[1]);
    const std::optional<QString> newStored = storedFormOf(newDerived);
    if (!newStored || parametersOf(newDerived) != newPasswordParameters(handle, user))
        throw FunctionFailure{QByteArrayLiteral("La nueva clave no está derivada con la sal y las rondas que da "
                                                "fqx_sal_clave")};
    const QStringList candidates = textArgument(argv[2]).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (passwordUsed(storedHashOf(handle, user), newDerived, candidates))
        return QStringLiteral("A");
    Statement history(handle, "SELECT seg_clvhash FROM seg_histoclave WHERE seg_codusu = ?", {user});
    while (history.next()) {
        if (passwordUsed(history.text(0), newDerived, candidates))
            return QStringLiteral("U");
    }
    storeChange(context, user, *newStored, textArgument(argv[3]) == QLatin1String("S"));
    return QStringLiteral("S");
}

} // namespace

void fqxSalClave(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QString user = textArgument(argv[0]);
    sqlite3 *handle = sqlite3_context_db_handle(context);
    sqlite::answerOrFail(context, [&] {
        const std::optional<QString> current = parametersOf(storedHashOf(handle, user));
        const std::optional<QString> fresh = newPasswordParameters(handle, user);
        if (!current || !fresh) {
            sqlite3_result_null(context);
            return;
        }
        QStringList answer{*current, *fresh};
        Statement history(handle,
                          "SELECT seg_clvhash FROM seg_histoclave WHERE seg_codusu = ? "
                          "ORDER BY seg_feccam DESC, seg_idhist DESC",
                          {user});
        while (history.next()) {
            const std::optional<QString> kept = parametersOf(history.text(0));
            if (kept && kept != fresh)
                answer << *kept;
        }
        resultText(context, answer.join(QLatin1Char(',')));
    });
}

void fqxDireccionCliente(sqlite3_context *context, int, sqlite3_value **)
{
    resultText(context, kNoAddress);
}

void fqxPedirClave(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Inside the caller's transaction the count could be rolled back with it.
    if (!sqlite3_get_autocommit(sqlite3_context_db_handle(context))) {
        sqlite3_result_error(context, "La comprobación de la clave no puede pedirse dentro de una transacción", -1);
        return;
    }
    answerWhole(context, [&] { return ask(context, textArgument(argv[0]), textArgument(argv[1])); });
}

void fqxVerificarClave(sqlite3_context *context, int, sqlite3_value **argv)
{
    answerWhole(context, [&] { return signOn(context, textArgument(argv[0])); });
}

void fqxComprobarClave(sqlite3_context *context, int, sqlite3_value **argv)
{
    answerWhole(context, [&] { return takeAnswer(context, textArgument(argv[0])); });
}

void fqxCambiarClave(sqlite3_context *context, int, sqlite3_value **argv)
{
    answerWhole(context, [&] { return change(context, argv); });
}

} // namespace db
