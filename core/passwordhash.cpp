/*
 * Derives passwords with PBKDF2 and carries the results as text records through
 * db::PasswordRecord. A stored record holds the SHA-256 of the derived key and a derived record
 * the key itself, so storedFrom goes from derived to stored and nothing here goes back.
 * verifyAhead starts a check on another thread and leaves its future in a map; a later verify of
 * the same pair takes it out, or derives the key itself when there is none. A mutex guards that
 * map.
 */
#include "core/passwordhash.h"
#include "platform/db/passwordrecord.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QRandomGenerator>

#include <future>
#include <optional>
#include <map>
#include <utility>

#include <openssl/evp.h>

namespace vaduru {

namespace {
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// Takes the raw key bytes, not their base64 text. make, storedFrom and derivesTo must agree on
// this, or a right password would no longer match its stored hash.
QByteArray keyDigest(const QByteArray &key)
{
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256);
}

// libcrypto's PBKDF2 runs the sign-on's 60,000 rounds several times faster than a generic HMAC
// loop; the standard algorithm, so hashes stored before stay valid. An empty result never
// matches a stored hash.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    // The encoding is part of the hash: with another one, passwords holding accented letters would
    // derive to other keys.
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
    // Gathers the differing bits of all positions: 0x41 against 0x43 leaves 0x02, which later
    // equal bytes cannot clear.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}
} // namespace

QString PasswordHash::make(const QString &password, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // fillRange counts 32-bit words, so 16 bytes are 4 words. The salt length must stay a multiple
    // of 4, or its last bytes would be left uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / int(sizeof(quint32)));
    db::PasswordRecord record;
    record.kind = db::PasswordRecord::Kind::Stored;
    record.iterations = iterations;
    record.salt = QString::fromLatin1(salt.toBase64());
    record.key = QString::fromLatin1(keyDigest(derive(password, salt, iterations)).toBase64());
    return record.text();
}

QString PasswordHash::storedFrom(const QString &derived)
{
    std::optional<db::PasswordRecord> record = db::PasswordRecord::read(derived);
    // A record already in the stored form is refused, since a digest of its digest would match no
    // password.
    if (!record || record->kind != db::PasswordRecord::Kind::Derived)
        return QString();
    record->kind = db::PasswordRecord::Kind::Stored;
    record->key = QString::fromLatin1(keyDigest(QByteArray::fromBase64(record->key.toLatin1())).toBase64());
    return record->text();
}

bool PasswordHash::isHash(const QString &stored)
{
    return db::PasswordRecord::read(stored).has_value();
}

QString PasswordHash::parametersOf(const QString &stored)
{
    const std::optional<db::PasswordRecord> record = db::PasswordRecord::read(stored);
    return record ? record->parameters() : QString();
}

QString PasswordHash::derived(const QString &password, const QString &parameters)
{
    std::optional<db::PasswordRecord> record = db::PasswordRecord::readParameters(parameters);
    if (!record)
        return QString();
    const QByteArray hash = derive(password, QByteArray::fromBase64(record->salt.toLatin1()), record->iterations);
    // A successful derivation has 32 bytes, so empty means that it failed; no record without a key
    // goes out.
    if (hash.isEmpty())
        return QString();
    record->key = QString::fromLatin1(hash.toBase64());
    return record->text();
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
    // The copy keeps the shared state alive past the erase. Dropping the last future of a
    // std::async task waits for the task, which would happen here with the mutex held.
    std::shared_future<bool> check = it->second;
    checksAhead().erase(it);
    return check;
}

bool derivesTo(const QString &password, const db::PasswordRecord &stored)
{
    const QByteArray key = derive(password, QByteArray::fromBase64(stored.salt.toLatin1()), stored.iterations);
    const QByteArray expected = QByteArray::fromBase64(stored.key.toLatin1());
    // The older form keeps the key itself, so it is compared without the digest.
    return sameBytes(stored.kind == db::PasswordRecord::Kind::Stored ? keyDigest(key) : key, expected);
}

} // namespace

void PasswordHash::verifyAhead(const QString &password, const QString &stored)
{
    const std::optional<db::PasswordRecord> record = db::PasswordRecord::read(stored);
    if (!record)
        return;
    QMutexLocker lock(&gAheadMutex);
    Pair pair(password, stored);
    // Tested before emplace because the arguments are evaluated first: a duplicate pair would
    // start a second derivation and then wait for it under the lock.
    if (checksAhead().count(pair) == 0)
        checksAhead().emplace(pair, std::async(std::launch::async, derivesTo, password, *record).share());
}

bool PasswordHash::verify(const QString &password, const QString &stored)
{
    const std::optional<db::PasswordRecord> record = db::PasswordRecord::read(stored);
    if (!record)
        return false;
    // The entry is gone once taken, so it serves one verify. The wait in get() comes after the
    // mutex is released, leaving other pairs free to proceed.
    if (const auto ahead = takeCheckAhead(Pair(password, stored)))
        return ahead->get();
    return derivesTo(password, *record);
}

} // namespace vaduru
