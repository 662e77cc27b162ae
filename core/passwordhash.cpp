#include "core/passwordhash.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QStringList>

#include <future>
#include <optional>
#include <map>
#include <utility>

#include <openssl/evp.h>

namespace vaduru {

namespace {
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
const QString kScheme = QStringLiteral("pbkdf2-sha256");
const QString kStoredScheme = QStringLiteral("pbkdf2-sha256-digest");

QByteArray keyDigest(const QByteArray &key)
{
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256);
}

// libcrypto's PBKDF2 runs the sign-on's 60,000 rounds several times faster than a generic HMAC
// loop; the standard algorithm, so hashes stored before stay valid. An empty result never
// matches a stored hash.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray hash(kHashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char *>(hash.data())) != 1)
        return {};
    return hash;
}

// Compares without stopping at the first difference, so the time taken tells nothing.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}
} // namespace

QString PasswordHash::make(const QString &password, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / int(sizeof(quint32)));
    const QByteArray hash = derive(password, salt, iterations);
    return QStringList{kStoredScheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(keyDigest(hash).toBase64())}
        .join(QLatin1Char('$'));
}

QString PasswordHash::storedFrom(const QString &derived)
{
    QStringList parts = derived.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kScheme || parts.at(1).toInt() <= 0 || parts.at(3).isEmpty())
        return QString();
    parts[0] = kStoredScheme;
    parts[3] = QString::fromLatin1(keyDigest(QByteArray::fromBase64(parts.at(3).toLatin1())).toBase64());
    return parts.join(QLatin1Char('$'));
}

bool PasswordHash::isHash(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    return parts.size() == 4 && (parts.at(0) == kStoredScheme || parts.at(0) == kScheme) && parts.at(1).toInt() > 0;
}

QString PasswordHash::parametersOf(const QString &stored)
{
    if (!isHash(stored))
        return QString();
    const QStringList parts = stored.split(QLatin1Char('$'));
    return parts.at(1) + QLatin1Char('$') + parts.at(2);
}

QString PasswordHash::derived(const QString &password, const QString &parameters)
{
    const QStringList parts = parameters.split(QLatin1Char('$'));
    const int iterations = parts.size() == 2 ? parts.at(0).toInt() : 0;
    if (iterations <= 0 || parts.at(1).isEmpty())
        return QString();
    const QByteArray hash = derive(password, QByteArray::fromBase64(parts.at(1).toLatin1()), iterations);
    if (hash.isEmpty())
        return QString();
    return QStringList{kScheme, parts.at(0), parts.at(1), QString::fromLatin1(hash.toBase64())}.join(QLatin1Char('$'));
}

namespace {

using Pair = std::pair<QString, QString>; // password, stored hash

QMutex gAheadMutex;
std::map<Pair, std::shared_future<bool>> &checksAhead()
{
    static std::map<Pair, std::shared_future<bool>> checks;
    return checks;
}

std::optional<std::shared_future<bool>> takeCheckAhead(const Pair &pair)
{
    QMutexLocker lock(&gAheadMutex);
    auto it = checksAhead().find(pair);
    if (it == checksAhead().end())
        return std::nullopt;
    std::shared_future<bool> check = it->second;
    checksAhead().erase(it);
    return check;
}

bool derivesTo(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    const QByteArray key = derive(password, salt, parts.at(1).toInt());
    return sameBytes(parts.at(0) == kStoredScheme ? keyDigest(key) : key, expected);
}

} // namespace

void PasswordHash::verifyAhead(const QString &password, const QString &stored)
{
    if (!isHash(stored))
        return;
    QMutexLocker lock(&gAheadMutex);
    Pair pair(password, stored);
    if (checksAhead().count(pair) == 0)
        checksAhead().emplace(pair, std::async(std::launch::async, derivesTo, password, stored).share());
}

bool PasswordHash::verify(const QString &password, const QString &stored)
{
    if (!isHash(stored))
        return false;
    if (const auto ahead = takeCheckAhead(Pair(password, stored)))
        return ahead->get();
    return derivesTo(password, stored);
}

} // namespace vaduru
