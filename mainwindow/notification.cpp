/*
 * Turns a raw datagram into a code and a session digit, and derives from the code how the datagram
 * waits in a queue. Both readings share one decoder, so text it rejects gets the ordinary rule.
 */
#include "mainwindow/notification.h"

#include <algorithm>

namespace vaduru {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Plain decimal text: ASCII blanks around it, an optional sign, at least one digit, nothing else.
bool isPlainNumber(const QByteArray &text)
{
    const QByteArray trimmed = text.trimmed();
    const bool signed_ = !trimmed.isEmpty() && (trimmed.front() == '-' || trimmed.front() == '+');
    const QByteArray digits = signed_ ? trimmed.mid(1) : trimmed;
    // all_of is true for an empty range, so the emptiness test is what rejects blanks or a lone
    // sign.
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), isDigit);
}

} // namespace

std::optional<Notification> decodeNotification(const QByteArray &datagram)
{
    if (datagram.isEmpty() || datagram.size() > kLongestNotification || !isPlainNumber(datagram))
        return std::nullopt;
    bool ok = false;
    // "082" gives code 8 and session 2. Two leading blanks, as in "  5", pass the check above but
    // leave no digits here.
    const int code = datagram.left(2).trimmed().toInt(&ok);
    // "1-" or "- " hold a sign without a digit in the code's two places.
    if (!ok)
        return std::nullopt;
    Notification result;
    result.CodigoNotificacion = qint16(code);
    if (datagram.size() >= 3 && isDigit(datagram.at(2)))
        result.DigitoSesion = datagram.at(2) - '0';
    return result;
}

WaitingRule waitingRuleOf(const QByteArray &datagram)
{
    const std::optional<Notification> notification = decodeNotification(datagram);
    if (!notification)
        return {WaitingRule::Kind::Ordinary};
    const int code = notification->CodigoNotificacion;
    switch (code) {
    case 1:
    case 2:
    case 5:
    // The rule carries only the code, so "011" and "012" merge although their sessions differ.
    case 7: return {WaitingRule::Kind::Merged, code};
    case 8:
    case 9:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17: return {WaitingRule::Kind::Kept};
    default: return {WaitingRule::Kind::Ordinary};
    }
}

} // namespace vaduru
