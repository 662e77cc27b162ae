#pragma once

// What the client administration screen and the client detail dialog share about a client: the
// five markets with their commission fields and captions, the account rows of their lists and
// the texts the audit events are made of.

#include <QList>
#include <QString>
#include <QVariant>

#include <array>

namespace vaduru::clients {

// One market of the commission fields: its code, its row label on the screen, the caption of its
// buy value in the audit text, and the indexes of its buy and sell fields.
struct CommissionMarket {
    const char *code;
    const char *label;
    const char *auditCaption;
    int buyIndex;
    int sellIndex;
};

inline constexpr int kCommissionFields = 10;
const std::array<CommissionMarket, 5> &commissionMarkets();

// The ten commission values, by field index; 0 where the client has none.
using Commissions = std::array<double, kCommissionFields>;

// The display and audit format of a commission: at least one integer digit, six decimals.
QString commissionText(double value);

// One row of an account list: the text shown, the default flag "S"/"N", the client part, the
// correlative as five digits and the type as two.
struct AccountRow {
    QString text;
    QString ctadef;
    QString ctacli;
    QString ctacod;
    QString ctatcu;

    bool isDefault() const { return ctadef == QLatin1String("S"); }
};

// A correlative written with leading zeros to five digits, a type to two; text that is not a
// number stays as it is.
QString correlativeText(const QString &correlative);
QString typeText(const QString &type);
// client part "-" correlative "-" type, formatted.
QString accountText(const QString &ctacli, const QString &ctacod, const QString &ctatcu);
AccountRow accountRow(const QString &ctacli, const QString &ctacod, const QString &ctatcu, bool isDefault);

// The accounts of an audit text: "[05-00123-01 por defecto] 05-00124-02 ".
QString accountsAuditText(const QList<AccountRow> &accounts);

// The commissions of an audit text, market by market: caption, buy value, " Venta:", sell value;
// with the old values given, each changed value is followed by the old one in brackets.
QString commissionsAuditText(const Commissions &values, const Commissions *oldValues = nullptr);

} // namespace vaduru::clients
