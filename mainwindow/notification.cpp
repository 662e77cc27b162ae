#include "mainwindow/notification.h"

#include <QString>

namespace vaduru {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Plain decimal text: blanks around it, an optional sign, at least one digit, nothing else.
bool isPlainNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    int start = 0;
    if (!trimmed.isEmpty() && (trimmed.at(0) == QLatin1Char('-') || trimmed.at(0) == QLatin1Char('+')))
        start = 1;
    if (start >= trimmed.size())
        return false;
    for (int i = start; i < trimmed.size(); ++i)
        if (!isDigit(trimmed.at(i)))
            return false;
    return true;
}

} // namespace

std::optional<Notificacion> decodeNotification(const QByteArray &datagram)
{
    if (datagram.isEmpty() || datagram.size() > kLongestNotification)
        return std::nullopt;
    const QString text = QString::fromLatin1(datagram);
    if (!isPlainNumber(text))
        return std::nullopt;
    bool ok = false;
    const int code = text.left(2).trimmed().toInt(&ok);
    // "1-" or "- " hold a sign without a digit in the code's two places.
    if (!ok)
        return std::nullopt;
    Notificacion result;
    result.CodigoNotificacion = qint16(code);
    if (text.size() >= 3 && isDigit(text.at(2)))
        result.DigitoSesion = text.at(2).digitValue();
    return result;
}

} // namespace vaduru
