// Marking an auction of the list for partition or bid, and the selection the exchange receives.

#include "auctions/FrmObrix230000.h"

#include "auctions/auctionqueries.h"
#include "auctions/selectionrecord.h"
#include "core/marketparameters.h"
#include "core/messaging.h"
#include "core/messagingcodes.h"
#include "core/replyhandling.h"
#include "core/vaduru.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"

using namespace vaduru;
using namespace Qt::Literals::StringLiterals;

namespace {

bool isRepo()
{
    return gTipoMercado == QLatin1String("R");
}

// A tick reads as any value but zero: the list writes 1, the exchange -1.
bool ticked(const QVariant &value)
{
    return !value.isNull() && value.toDouble() != 0;
}

const QString kPartitionMark = u"tqx_bander"_s;
const QString kBidMark = u"tqx_bande2"_s;

} // namespace

std::optional<auctionrules::Mark> FrmObrix230000::markOfColumn(int column) const
{
    const int partitionColumn = isRepo() ? 19 : 22;
    if (gTipoMercado != QLatin1String("R") && gTipoMercado != QLatin1String("O"))
        return std::nullopt;
    if (column == partitionColumn)
        return auctionrules::Mark::Partition;
    if (column == partitionColumn + 1)
        return auctionrules::Mark::Bid;
    return std::nullopt;
}

auctionrules::MarkRow FrmObrix230000::markRowOfCurrent() const
{
    const ui::Grid &grid = *GEXConsulta;
    auctionrules::MarkRow row;
    row.buyer = grid.value(u"tqx_codccc"_s).toString().trimmed();
    row.seller = grid.value(u"tqx_codccv"_s).toString().trimmed();
    row.codtit = grid.value(u"tqx_codtit"_s).toString().trimmed();
    row.cserie = grid.value(u"tqx_cserie"_s).toString().trimmed();
    row.amount = grid.value(u"tqx_valnom"_s);
    row.minimum = grid.value(u"tqx_minneg"_s);
    row.multiple = grid.value(u"tqx_mulneg"_s);
    row.partitionTicked = ticked(grid.value(kPartitionMark));
    row.bidTicked = ticked(grid.value(kBidMark));
    if (!isRepo()) {
        row.tnSub = grid.value(u"tqx_tn_sub"_s).toString().trimmed();
        row.codmer = grid.value(u"tqx_codmer"_s).toString().trimmed();
        row.modneg = grid.value(u"tqx_modneg"_s).toString().trimmed();
        row.tIndv = grid.value(u"tqx_t_indv"_s).toInt();
        row.noMul = grid.value(u"tqx_no_mul"_s).toInt();
    }
    return row;
}

std::optional<auctionrules::IssueOfRow> FrmObrix230000::SelectTituloEsp(const QString &codtit, const QString &cserie)
{
    db::Recordset issue;
    const BoardQuery query = auctionqueries::SelectTituloEsp(codtit, cserie);
    // A lookup that failed is no answer: the mark is refused, not let through.
    if (!connection().gOpenRSVentana(issue, query.sql, query.values))
        throw std::runtime_error("the issue of the auction could not be read");
    if (issue.eof())
        return std::nullopt;
    return auctionrules::IssueOfRow{issue.text(u"tqx_coloca"_s).trimmed(), issue.text(u"tqx_tipren"_s).trimmed(),
                                    issue.text(u"tqx_especi"_s).trimmed()};
}

// Only the two mark columns change, only for a house operator who may deal, and only on an
// auction that is open to selection ("R"): each row is judged by its own state.
void FrmObrix230000::GEXConsulta_BeforeUpdate(int column, bool *cancel)
{
    MarcaAceptada = false;
    const std::optional<auctionrules::Mark> mark = markOfColumn(column);
    if (!mayDeal() || !mark || !GEXConsulta->column(column).isEditable() || !GEXConsulta->column(column).isCheckBox() ||
        GEXConsulta->value(u"tqx_estado"_s).toString() != QLatin1String("R")) {
        *cancel = true;
        return;
    }
    LimpiarMensaje();
    // Until every check has passed, the mark stays as it was, also when a check fails.
    *cancel = true;
    const auctionrules::MarkUser user{gCasa, gOpeGar, gTitex1, gTitex2, gRepAcc, gParPR};
    if (const std::optional<Refusal> refusal = auctionrules::markRefusal(
            *mark, isRepo(), markRowOfCurrent(), user,
            [this](const QString &codtit, const QString &cserie) { return SelectTituloEsp(codtit, cserie); })) {
        logPuja(refusal->message);
        return;
    }
    *cancel = false;
    MarcaAceptada = true;
}

void FrmObrix230000::GEXConsulta_AfterUpdate(int column)
{
    if (GEXConsulta->eof() || !mayDeal() || !MarcaAceptada)
        return;
    const std::optional<auctionrules::Mark> mark = markOfColumn(column);
    if (!mark)
        return;
    MarcaAceptada = false;
    const QString &field = *mark == auctionrules::Mark::Partition ? kPartitionMark : kBidMark;
    if (!ticked(GEXConsulta->value(field)))
        return;
    sendSelection(*mark);
}

void FrmObrix230000::sendSelection(auctionrules::Mark mark)
{
    const ui::Grid &grid = *GEXConsulta;
    const bool repo = isRepo();
    auctionselection::SelectedAuction auction;
    auction.numsub = grid.value(u"tqx_numsub"_s).toLongLong();
    auction.fecsub = db::Recordset::toDateTime(grid.value(u"tqx_fecsub"_s)).date();
    auction.valorx = grid.value(u"tqx_valorx"_s).toString();
    auction.plaord = grid.value(u"tqx_plaord"_s);
    auction.valnom = grid.value(u"tqx_valnom"_s);
    if (repo) {
        auction.rendim = grid.value(u"tqx_rendim"_s);
        auction.plaliq = grid.value(u"tqx_plaliq"_s);
    } else {
        auction.codmer = grid.value(u"tqx_codmer"_s).toString();
        auction.modneg = grid.value(u"tqx_modneg"_s).toString();
        auction.precio = grid.value(u"tqx_precio"_s);
    }
    const auctionselection::Selection selection = auctionselection::selectionOf(auction, mark, sender());
    const QString field = mark == auctionrules::Mark::Partition ? kPartitionMark : kBidMark;
    const std::optional<qint16> reply = sendAuctionRecord(selection);
    if (reply == CodigoRespuesta::Accepted)
        return;
    // Not selected: the mark shows what the exchange holds.
    GEXConsulta->setValue(field, 0);
    showServerRefusal(reply);
}
