#pragma once

// The end of an order window's accept, once its whole-order check has passed and its record is
// built: an order that cannot go as it is, is refused with the reason; otherwise its record goes
// to the exchange on the order port and the reply is handled as every sender handles it (logged
// under the window's caption with the event text; any code but 1 shown).

#include "core/messagingrecords.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vaduru {

struct OrderSending {
    std::optional<qint16> reply; // none: refused before the call, or the library failed
    bool accepted = false;       // the server's 1: the window closes
};

// refusal: why the order cannot go as it is (shown, and nothing is sent); none: it goes.
OrderSending sendOrderRecord(const QString &origin, const RegistroOrden &record, const std::optional<QString> &refusal,
                             const QString &eventText, const QString &reference);

} // namespace vaduru
