#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace vaduru {

enum class ReplyMessage { Show, LogOnly };

// What every sender does with the server's reply code once a messaging call has returned:
// 1 is logged as an information event with the action text; any other code is logged as a
// warning, action + " :: ERR-" + code + ": " + its text, and the text is shown in an OK box
// (unless the sender only logs). The reference goes into the texts that carry one
// (" No " + order number + " del " + order date, or empty). True when the server accepted.
bool handleReply(qint16 result, const QString &origin, const QString &action, const QString &reference = QString(),
                 ReplyMessage message = ReplyMessage::Show);

// Runs one messaging call; a library or function that cannot be found goes to WriteLogError
// under the origin, with a message, and gives no result.
std::optional<qint16> callMessaging(const QString &origin, const std::function<qint16()> &call);

} // namespace vaduru
