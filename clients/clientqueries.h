#pragma once

// The statements of the client administration, fixed in the code with every value bound. Every
// read and write names the house: a client code belongs to one house, and another house's client
// of the same code is never read, changed or deleted from here.

#include <QString>
#include <QVariantList>

namespace vaduru::clientqueries {

struct Statement {
    QString sql;
    QVariantList values;
};

// The house's clients with a known sector, by client code: tqx_codcli, tqx_codclb, tmv_nomcli.
Statement houseClients(const QString &house);
// The same for one client.
Statement houseClient(const QString &house, const QString &codcli);
// The client's row in the house: tqx_codcli.
Statement clientOfHouse(const QString &house, const QString &codcli);
// The client's commissions of the known markets: tqx_codmer, tqx_comccc, tqx_comccv.
Statement commissions(const QString &house, const QString &codcli);
// The client's accounts as the account lists show them: tqx_cuenta, tqx_ctacli, tqx_ctacod,
// tqx_ctatcu, tqx_ctadef, by client part and correlative.
Statement accounts(const QString &house, const QString &codcli);
// An account of the house held by another client than `codcli` (any client when it is empty).
Statement accountOfAnotherClient(const QString &house, const QString &ctacli, int ctacod, const QString &codcli);

// Writes.
Statement insertClient(const QString &house, const QString &codcli, const QString &sector);
Statement insertCommission(const QString &codcli, const QString &market, double buy, double sell);
Statement updateCommission(const QString &codcli, const QString &market, double buy, double sell);
Statement insertAccount(const QString &house, const QString &codcli, const QString &ctacli, int ctacod,
                        const QString &ctatcu, const QString &ctadef);
Statement deleteAccounts(const QString &house, const QString &codcli);
Statement deleteClient(const QString &house, const QString &codcli);
// The commissions are kept by client code alone: they go only when no other house has a client
// of that code (whose commissions they are as well).
Statement deleteCommissions(const QString &house, const QString &codcli);

} // namespace vaduru::clientqueries
