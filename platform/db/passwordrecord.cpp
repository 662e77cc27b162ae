/*
 * Turns a password record's text into its parts and back. Reading splits at the dollar signs and
 * checks each part's form before any is used; read() checks scheme and key itself and leaves
 * iterations and salt to readParameters(). No salt or key is decoded, so text() gives back exactly
 * what was read.
 */
#include "platform/db/passwordrecord.h"

#include <QRegularExpression>
#include <QStringList>

namespace db {

namespace {

const QString kDerivedScheme = QStringLiteral("pbkdf2-sha256");
const QString kStoredScheme = QStringLiteral("pbkdf2-sha256-digest");

// At most nine digits, so the later toInt() cannot overflow: 999999999 is below 2147483647.
bool isIterations(const QString &text)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,8}")));
    return form.match(text).hasMatch();
}

// The length test enforces the padding: "QUI=" passes, while "QUI" fits the pattern but has three
// characters. Empty text has a fitting length and is refused by the pattern.
bool isBase64(const QString &text)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9+/]+={0,2}")));
    return text.size() % 4 == 0 && form.match(text).hasMatch();
}

} // namespace

std::optional<PasswordRecord> PasswordRecord::read(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || !isBase64(parts.at(3)))
        return std::nullopt;
    std::optional<PasswordRecord> record = readParameters(parts.at(1) + QLatin1Char('$') + parts.at(2));
    if (!record)
        return std::nullopt;
    // The derived scheme sets nothing, as a new record's kind is already Derived.
    if (parts.at(0) == kStoredScheme)
        record->kind = Kind::Stored;
    else if (parts.at(0) != kDerivedScheme)
        return std::nullopt;
    record->key = parts.at(3);
    return record;
}

std::optional<PasswordRecord> PasswordRecord::readParameters(const QString &parameters)
{
    const QStringList parts = parameters.split(QLatin1Char('$'));
    if (parts.size() != 2 || !isIterations(parts.at(0)) || !isBase64(parts.at(1)))
        return std::nullopt;
    PasswordRecord record;
    record.iterations = parts.at(0).toInt();
    record.salt = parts.at(1);
    return record;
}

QString PasswordRecord::schemeOf(Kind kind)
{
    return kind == Kind::Stored ? kStoredScheme : kDerivedScheme;
}

QString PasswordRecord::parameters() const
{
    return QString::number(iterations) + QLatin1Char('$') + salt;
}

QString PasswordRecord::text() const
{
    return QStringList{schemeOf(kind), QString::number(iterations), salt, key}.join(QLatin1Char('$'));
}

} // namespace db
