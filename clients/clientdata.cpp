/*
 * Turns client values into the fixed texts used on screen and in audit events. Account parts go
 * through zeroPadded before they are joined, so a row's fields and its display text carry the same
 * digits. The audit texts are built from those same formatters, and commissionMarkets() sets the
 * order in which commissions are listed.
 */
#include "clients/clientdata.h"

namespace vaduru::clients {

const std::array<CommissionMarket, 5> &commissionMarkets()
{
    // The two numbers index a Commissions array: buy values fill 0 to 4 and the matching sell
    // values 5 to 9, so market "p" uses 2 and 7.
    static const std::array<CommissionMarket, 5> markets = {{
        {"1", "Accionario Primario", " :: Comisiones :: Accionario Primario Compra:", 0, 5},
        {"2", "Accionario Secundario", " Accionario Secundario Compra:", 1, 6},
        {"p", "Primario", " Primario Compra:", 2, 7},
        {"s", "Secundario", " Secundario Compra:", 3, 8},
        {"r", "Reportos", " Reporto Compra:", 4, 9},
    }};
    return markets;
}

QString commissionText(double value)
{
    return QString::number(value, 'f', 6);
}

namespace {

QString zeroPadded(const QString &digits, int width)
{
    bool number = false;
    // Spaces are dropped only for parsing: " 123 " at width 5 gives "00123", while text that fails
    // to parse, or a negative number, returns untouched. Padding an already padded value changes
    // nothing.
    const qlonglong value = digits.trimmed().toLongLong(&number);
    if (!number || value < 0)
        return digits;
    // The width is a minimum: "123456" keeps its six digits.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

QString correlativeText(const QString &correlative)
{
    return zeroPadded(correlative, 5);
}

QString typeText(const QString &type)
{
    return zeroPadded(type, 2);
}

QString accountText(const QString &ctacli, const QString &ctacod, const QString &ctatcu)
{
    return ctacli + QLatin1Char('-') + correlativeText(ctacod) + QLatin1Char('-') + typeText(ctatcu);
}

AccountRow accountRow(const QString &ctacli, const QString &ctacod, const QString &ctatcu, bool isDefault)
{
    return {accountText(ctacli, ctacod, ctatcu), isDefault ? QStringLiteral("S") : QStringLiteral("N"), ctacli,
            correlativeText(ctacod), typeText(ctatcu)};
}

QString accountsAuditText(const QList<AccountRow> &accounts)
{
    QString text;
    for (const AccountRow &row : accounts) {
        const QString account = accountText(row.ctacli, row.ctacod, row.ctatcu);
        text += row.isDefault() ? QLatin1Char('[') + account + QStringLiteral(" por defecto] ")
                                : account + QLatin1Char(' ');
    }
    return text;
}

QString commissionsAuditText(const Commissions &values, const Commissions *oldValues)
{
    const auto value = [&](int index) {
        QString text = commissionText(values[index]);
        // Compared as formatted text, so a change too small for six decimals is not reported: 0.5
        // and 0.5000001 both read "0.500000".
        if (oldValues && commissionText((*oldValues)[index]) != text)
            text += QStringLiteral(" (") + commissionText((*oldValues)[index]) + QLatin1Char(')');
        return text;
    };
    QString text;
    for (const CommissionMarket &market : commissionMarkets())
        text += QString::fromUtf8(market.auditCaption) + value(market.buyIndex) + QStringLiteral(" Venta:") +
                value(market.sellIndex);
    return text;
}

} // namespace vaduru::clients
