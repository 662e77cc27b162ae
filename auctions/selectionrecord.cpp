#include "auctions/selectionrecord.h"

#include "core/marketparameters.h"
#include "core/messagingcodes.h"
#include "platform/ui/displayformat.h"

namespace vaduru::auctionselection {

namespace {

QString marketName(const QString &codmer)
{
    if (codmer == QLatin1String("1"))
        return QStringLiteral("accionario primario");
    if (codmer == QLatin1String("p"))
        return QStringLiteral("primario");
    if (codmer == QLatin1String("2"))
        return QStringLiteral("accionario secundario");
    return QStringLiteral("secundario");
}

QString modalityText(const QString &modneg)
{
    if (modneg == QLatin1String("R"))
        return QStringLiteral(" remate");
    if (modneg == QLatin1String("r"))
        return QStringLiteral(" remate saldo");
    if (modneg == QLatin1String("N"))
        return QStringLiteral(" normal");
    return QStringLiteral(" saldo");
}

QString trimmedText(const QVariant &value)
{
    return value.toString().trimmed();
}

} // namespace

Selection selectionOf(const SelectedAuction &auction, auctionrules::Mark mark, const Selector &selector)
{
    Selection selection;
    RegistroSubasta &record = selection.record;
    const QString codmer = selector.repo ? repoMarketCode(selector.repoSession) : auction.codmer;
    const QString modneg = selector.repo ? QStringLiteral("N") : auction.modneg;
    const QString numsub = QString::number(auction.numsub);
    const bool partir = mark == auctionrules::Mark::Partir;
    record.setText("codusu", selector.usuario);
    record.setText("codope", CodigoSubasta::SelectAuction);
    record.setText("numsub", numsub);
    record.setDate("fecsub", auction.fecsub);
    record.setText("codmer", codmer);
    record.setText("modneg", modneg);
    record.setText("codmie", selector.usuario);
    record.setText("codacb", selector.agente);
    record.setText("codcas", selector.casa);
    record.setText("accion", partir ? AccionSubasta::Partition : AccionSubasta::Bid);

    const QString part = partir ? QStringLiteral(" para partir Emision:") : QStringLiteral(" para pujar Emision:");
    if (selector.repo) {
        const QVariant plaliq = auction.plaliq.isNull() ? QVariant(0) : auction.plaliq;
        selection.eventText = QStringLiteral("Selección de subasta de reporto No ") + numsub + part + auction.valorx +
                              QStringLiteral(" T + :") + trimmedText(plaliq) + QStringLiteral(" Plazo:") +
                              trimmedText(auction.plaord) + QStringLiteral(" Rendimiento:") +
                              ui::formatNumber(auction.rendim, QStringLiteral("##0.00")) + QStringLiteral(" Monto:") +
                              ui::formatNumber(auction.valnom, QStringLiteral("###########0.00"));
        return selection;
    }
    const bool shares = codmer == QLatin1String("1") || codmer == QLatin1String("2");
    selection.eventText =
        QStringLiteral("Selección de subasta ") + QStringLiteral(" de ") + marketName(codmer) + modalityText(modneg) +
        QStringLiteral(" No ") + numsub + part + auction.valorx + QStringLiteral(" Plazo:") +
        trimmedText(auction.plaord) + QStringLiteral(" Precio:") +
        ui::formatNumber(auction.precio, QStringLiteral("###,##0.00")) +
        (shares ? QStringLiteral(" Acciones:") + ui::formatNumber(auction.valnom, QStringLiteral("###########0"))
                : QStringLiteral(" Monto:") + ui::formatNumber(auction.valnom, QStringLiteral("###########0.00")));
    return selection;
}

} // namespace vaduru::auctionselection
