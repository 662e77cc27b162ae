/*
 * Decides whether a sender is the configured server by comparing it with the addresses that
 * gIpServidor yields.
 */
#include "core/serveraddress.h"

#include "core/vaduru.h"

#include <QHostInfo>

#include <algorithm>

namespace vaduru {

bool isFromServer(const QHostAddress &sender)
{
    // A name lookup holds up the caller; a name that does not resolve leaves the list empty, and
    // no sender matches.
    QList<QHostAddress> addresses;
    const QHostAddress address(gIpServidor);
    if (!address.isNull())
        addresses.append(address);
    else if (!gIpServidor.isEmpty())
        addresses = QHostInfo::fromName(gIpServidor).addresses();
    return std::any_of(addresses.begin(), addresses.end(), [&sender](const QHostAddress &candidate) {
        return candidate.isEqual(sender, QHostAddress::ConvertV4MappedToIPv4 | QHostAddress::ConvertLocalHost);
    });
}

} // namespace vaduru
