#include "platform/db/passwordfunctions.h"
#include "platform/db/sqliteclock.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <initializer_list>
#include <optional>

namespace db {

namespace {

// A statement of the function failed: the message goes back as the function's error.
struct FunctionFailure {
    QByteArray message;
};

// One statement on the function's own connection, its values bound in order; finalized when it
// goes out of scope.
class Statement {
public:
    Statement(sqlite3 *handle, const char *sql, std::initializer_list<QVariant> values)
        : m_handle(handle)
    {
        if (sqlite3_prepare_v2(handle, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            fail();
        int index = 0;
        for (const QVariant &value : values) {
            ++index;
            if (value.isNull()) {
                sqlite3_bind_null(m_statement, index);
                continue;
            }
            const QByteArray utf8 = value.toString().toUtf8();
            sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Steps once: true on a row, false when done; a failure throws.
    bool next()
    {
        const int status = sqlite3_step(m_statement);
        if (status == SQLITE_ROW)
            return true;
        if (status != SQLITE_DONE)
            fail();
        return false;
    }
    void run()
    {
        while (next()) {
        }
    }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    QString text(int column) const
    {
        const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return value ? QString::fromUtf8(value) : QString();
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    [[noreturn]] void fail() const { throw FunctionFailure{QByteArray(sqlite3_errmsg(m_handle))}; }

    sqlite3 *m_handle;
    sqlite3_stmt *m_statement = nullptr;
};

QString textArgument(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text) : QString();
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

constexpr int kFreeWrongChecks = 5;
constexpr int kLongestWaitSeconds = 60;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

// "<iterations>$<salt>" of a stored hash, or nothing when it is not one.
std::optional<QString> parametersOf(const QString &hash)
{
    const QStringList parts = hash.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kScheme || parts.at(3).isEmpty())
        return std::nullopt;
    bool numeric = false;
    const qlonglong iterations = parts.at(1).toLongLong(&numeric);
    if (!numeric || iterations <= 0)
        return std::nullopt;
    return parts.at(1) + QLatin1Char('$') + parts.at(2);
}

QByteArray digest(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

// Compared through their digests, without stopping at the first difference.
bool sameHash(const QString &stored, const QString &derived)
{
    if (stored.isEmpty() || derived.isEmpty())
        return false;
    const QByteArray a = digest(stored);
    const QByteArray b = digest(derived);
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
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
                    "SELECT seg_fallos, seg_ultimo FROM seg_intentos WHERE seg_codusu = ?", {user});
    if (!count.next() || count.integer(0) < kFreeWrongChecks)
        return 0;
    const qint64 doublings = qMin<qint64>(count.integer(0) - kFreeWrongChecks, 6);
    const qint64 wait = qMin<qint64>(kLongestWaitSeconds, qint64(1) << doublings);
    const qint64 since = wallClock(count.text(1)).secsTo(wallClock(serverNow(context)));
    return int(qMax<qint64>(0, wait - since));
}

void noteCheck(sqlite3_context *context, const QString &user, bool right)
{
    sqlite3 *handle = sqlite3_context_db_handle(context);
    if (right) {
        Statement(handle, "DELETE FROM seg_intentos WHERE seg_codusu = ?", {user}).run();
        return;
    }
    Statement(handle,
              "INSERT INTO seg_intentos (seg_codusu, seg_fallos, seg_ultimo) VALUES (?, 1, ?) "
              "ON CONFLICT (seg_codusu) DO UPDATE SET seg_fallos = seg_fallos + 1, seg_ultimo = excluded.seg_ultimo",
              {user, serverNow(context)})
        .run();
}

// The check every road takes: "S", "N" or "E:<seconds>" (see the PostgreSQL twin).
QString probe(sqlite3_context *context, const QString &user, const QString &derived)
{
    Statement row(sqlite3_context_db_handle(context), "SELECT seg_clvhash FROM seg_usuario WHERE seg_codusu = ?",
                  {user});
    if (!row.next())
        return QStringLiteral("N");
    const QString stored = row.text(0);
    if (const int wait = waitSeconds(context, user); wait > 0)
        return QStringLiteral("E:%1").arg(wait);
    const bool right = sameHash(stored, derived);
    noteCheck(context, user, right);
    return right ? QStringLiteral("S") : QStringLiteral("N");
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
        sqlite3_result_error(context, failure.message.constData(), int(failure.message.size()));
    }
}

QString randomSecret()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), int(bytes.size() / 4));
    return QString::fromLatin1(bytes.toHex());
}

// The session row of a user whose password was accepted; answers its secret.
QString openSession(sqlite3_context *context, const QString &user, const QString &house)
{
    const QString secret = randomSecret();
    Statement(sqlite3_context_db_handle(context),
              "INSERT INTO seg_sesion (seg_idses, seg_codusu, seg_codcas, seg_inicio) VALUES (?, ?, ?, ?)",
              {QString::fromLatin1(digest(secret).toHex()), user, house, serverNow(context)})
        .run();
    return secret;
}

QString signOn(sqlite3_context *context, const QString &user, const QString &derived)
{
    const QString answer = probe(context, user, derived);
    if (answer != QLatin1String("S"))
        return answer;
    Statement row(sqlite3_context_db_handle(context),
                  "SELECT seg_estado, seg_codcas FROM seg_usuario WHERE seg_codusu = ?", {user});
    row.next();
    if (row.text(0) == QLatin1String("I"))
        return QStringLiteral("I");
    return QStringLiteral("S:") + openSession(context, user, row.text(1));
}

bool matchesAny(const QString &stored, const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        if (sameHash(stored, candidate))
            return true;
    }
    return false;
}

void storeChange(sqlite3_context *context, const QString &user, const QString &newHash, bool clearMustChange)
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
              {newHash, due.toString(QStringLiteral("yyyy-MM-dd")),
               clearMustChange ? QStringLiteral("S") : QStringLiteral("N"), user})
        .run();
}

QString change(sqlite3_context *context, sqlite3_value **argv)
{
    const QString user = textArgument(argv[0]);
    const QString answer = probe(context, user, textArgument(argv[1]));
    if (answer != QLatin1String("S"))
        return answer;
    const QString newHash = textArgument(argv[2]);
    if (!parametersOf(newHash))
        throw FunctionFailure{QByteArrayLiteral("La nueva clave no tiene la forma de una clave guardada")};
    const QStringList candidates = textArgument(argv[3]).split(QLatin1Char(','), Qt::SkipEmptyParts);
    sqlite3 *handle = sqlite3_context_db_handle(context);
    Statement current(handle, "SELECT seg_clvhash FROM seg_usuario WHERE seg_codusu = ?", {user});
    if (current.next() && matchesAny(current.text(0), candidates))
        return QStringLiteral("A");
    Statement history(handle, "SELECT seg_clvhash FROM seg_histoclave WHERE seg_codusu = ?", {user});
    while (history.next()) {
        if (matchesAny(history.text(0), candidates))
            return QStringLiteral("U");
    }
    storeChange(context, user, newHash, textArgument(argv[4]) == QLatin1String("S"));
    return QStringLiteral("S");
}

} // namespace

void fqxSalClave(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QString user = textArgument(argv[0]);
    sqlite3 *handle = sqlite3_context_db_handle(context);
    try {
        Statement current(handle, "SELECT seg_clvhash FROM seg_usuario WHERE seg_codusu = ?", {user});
        const std::optional<QString> parameters = current.next() ? parametersOf(current.text(0)) : std::nullopt;
        if (!parameters) {
            sqlite3_result_null(context);
            return;
        }
        QStringList answer{*parameters};
        Statement history(handle,
                          "SELECT seg_clvhash FROM seg_histoclave WHERE seg_codusu = ? "
                          "ORDER BY seg_feccam DESC, seg_idhist DESC",
                          {user});
        while (history.next()) {
            if (const std::optional<QString> kept = parametersOf(history.text(0)))
                answer << *kept;
        }
        resultText(context, answer.join(QLatin1Char(',')));
    } catch (const FunctionFailure &failure) {
        sqlite3_result_error(context, failure.message.constData(), int(failure.message.size()));
    }
}

void fqxVerificarClave(sqlite3_context *context, int, sqlite3_value **argv)
{
    answerWhole(context, [&] { return signOn(context, textArgument(argv[0]), textArgument(argv[1])); });
}

void fqxComprobarClave(sqlite3_context *context, int, sqlite3_value **argv)
{
    answerWhole(context, [&] { return probe(context, textArgument(argv[0]), textArgument(argv[1])); });
}

void fqxCambiarClave(sqlite3_context *context, int, sqlite3_value **argv)
{
    answerWhole(context, [&] { return change(context, argv); });
}

} // namespace db
