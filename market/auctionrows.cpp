/*
 * Decides how an auction list looks to a user: which optional columns appear, which named styles
 * the grid holds, and which style a row or an agent cell takes. Column visibility follows the
 * session globals; styling follows the row, the market type and the field places the calling list
 * passes in. The row and cell rules return bare names, and each is one that styleNames lists for
 * the same market type, so a new name has to be added in both places.
 */
#include "market/auctionrows.h"

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "platform/ui/grid.h"
#include "windowbase/listwindow.h"

namespace vaduru::auctionrows {

bool showsHousePart()
{
    return gAcceso != QLatin1String("O") && gModulo != QLatin1String("M");
}

bool showsAgents()
{
    // The module test stands outside the parameter test, so module "M" sees the agents whatever
    // gParVM holds.
    return (gParVM == QLatin1String("S") && gAcceso != QLatin1String("O")) || gModulo == QLatin1String("M");
}

QStringList styleNames(const QString &marketType)
{
    if (marketType == QLatin1String("R"))
        return {QStringLiteral("Estilo_F1"), QStringLiteral("Estilo_F1B9"), QStringLiteral("Estilo_FX"),
                QStringLiteral("Estilo_FXB9")};
    QStringList styles;
    // Each number gives a plain style and its "B9" twin; 5 is left out, and rowStyle never returns
    // it.
    for (const char *number : {"1", "2", "3", "4", "6"})
        styles << QStringLiteral("Estilo_F%1").arg(QLatin1String(number))
               << QStringLiteral("Estilo_F%1B9").arg(QLatin1String(number));
    styles << QStringLiteral("EsOperadorRemoto");
    return styles;
}

void defineStyles(ui::Grid &grid, const QString &marketType)
{
    listwindow::defineStyles(grid, styleNames(marketType));
}

QString rowStyle(const ui::GridRow &row, const QString &marketType, const Ordinals &at)
{
    QString style;
    int ownPortfolio = at.ctapro;
    if (marketType == QLatin1String("R")) {
        const QVariant buyer = row.value(at.repoBuyHouse);
        const QVariant seller = row.value(at.repoSellHouse);
        // Both houses must be there, as two nulls would compare equal as empty text and pass for a
        // cross.
        const bool oneHouse = !buyer.isNull() && !seller.isNull() && buyer.toString() == seller.toString();
        style = oneHouse ? QStringLiteral("Estilo_FX") : QStringLiteral("Estilo_F1");
        ownPortfolio = at.repoCtapro;
    } else {
        const QString modality = row.text(at.modneg);
        const QString market = row.text(at.codmer);
        const bool primary = market == QLatin1String("p") || market == QLatin1String("1");
        const bool secondary = market == QLatin1String("s") || market == QLatin1String("2");
        if (primary && modality.toUpper() == QLatin1String("N"))
            style = QStringLiteral("Estilo_F1");
        else if (primary && modality.toUpper() == QLatin1String("R"))
            style = QStringLiteral("Estilo_F3");
        else if (secondary && modality == QLatin1String("R"))
            style = QStringLiteral("Estilo_F4");
        else if (secondary && modality == QLatin1String("N"))
            style = row.text(at.tnSub).isEmpty() ? QStringLiteral("Estilo_F2") : QStringLiteral("Estilo_F6");
    }
    // A place of 0 means the list has no own-portfolio field. A row without a style stays so,
    // since "B9" alone names nothing; a secondary "N" row with empty tnSub and the flag at 1 gets
    // Estilo_F2B9.
    if (!style.isEmpty() && ownPortfolio > 0 && row.value(ownPortfolio).toInt() == 1)
        style += QStringLiteral("B9");
    return style;
}

QString cellStyle(const ui::GridRow &row, int column, const QString &marketType, const Ordinals &at)
{
    if (marketType == QLatin1String("R"))
        return QString();
    if ((column == at.buyAgent && row.text(at.buyOperatorType) == QLatin1String("R")) ||
        (column == at.sellAgent && row.text(at.sellOperatorType) == QLatin1String("R")))
        return QStringLiteral("EsOperadorRemoto");
    return QString();
}

} // namespace vaduru::auctionrows
