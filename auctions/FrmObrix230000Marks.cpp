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
namespace {

// A tick reads as any value but zero: the list writes 1, the exchange -1.
bool ticked(const QVariant &value)
{
    return !value.isNull() && value.toDouble() != 0;
}

// These two fields are read to judge a row and written again to take a mark back, so both uses
// must name the same list columns.
const QString kPartitionMark = QStringLiteral("tqx_bander");
const QString kBidMark = QStringLiteral("tqx_bande2");

} // namespace

// The mark columns are found by position, so this must follow the grid layout: 19 and 20 on a repo
// terminal, 22 and 23 on a primary and secondary one. Any other column, and any other kind of
// terminal, gives no mark, which GEXConsulta_BeforeUpdate turns into a cancelled edit.
std::optional<auctionrules::Mark> FrmObrix230000::markOfColumn(int column) const
{
    const int partitionColumn = repoTerminal() ? 19 : 22;
    if (!repoTerminal() && !primarySecondaryTerminal())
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
    row.buyer = grid.value(QStringLiteral("tqx_codccc")).toString().trimmed();
    row.seller = grid.value(QStringLiteral("tqx_codccv")).toString().trimmed();
    row.codtit = grid.value(QStringLiteral("tqx_codtit")).toString().trimmed();
    row.cserie = grid.value(QStringLiteral("tqx_cserie")).toString().trimmed();
    row.amount = grid.value(QStringLiteral("tqx_valnom"));
    row.minimum = grid.value(QStringLiteral("tqx_minneg"));
    row.multiple = grid.value(QStringLiteral("tqx_mulneg"));
    row.partitionTicked = ticked(grid.value(kPartitionMark));
    row.bidTicked = ticked(grid.value(kBidMark));
    // The repo list query selects neither tqx_tn_sub nor tqx_no_mul, so on a repo terminal these
    // members keep their defaults.
    if (!repoTerminal()) {
        row.tnSub = grid.value(QStringLiteral("tqx_tn_sub")).toString().trimmed();
        row.codmer = grid.value(QStringLiteral("tqx_codmer")).toString().trimmed();
        row.modneg = grid.value(QStringLiteral("tqx_modneg")).toString().trimmed();
        row.tIndv = grid.value(QStringLiteral("tqx_t_indv")).toInt();
        row.noMul = grid.value(QStringLiteral("tqx_no_mul")).toInt();
    }
    return row;
}

// There are three outcomes to keep apart: the issue when an active row exists, nullopt when the
// query ran but found none, and an exception when it could not run.
std::optional<auctionrules::IssueOfRow> FrmObrix230000::SelectTituloEsp(const QString &codtit, const QString &cserie)
{
    db::Recordset issue;
    const BoardQuery query = auctionqueries::SelectTituloEsp(codtit, cserie);
    // A lookup that failed is no answer: the mark is refused, not let through.
    if (!connection().gOpenRSVentana(issue, query.sql, query.values))
        throw std::runtime_error("the issue of the auction could not be read");
    if (issue.eof())
        return std::nullopt;
    return auctionrules::IssueOfRow{issue.text(QStringLiteral("tqx_coloca")).trimmed(),
                                    issue.text(QStringLiteral("tqx_tipren")).trimmed(),
                                    issue.text(QStringLiteral("tqx_especi")).trimmed()};
}

// Only the two mark columns change, only for a house operator who may deal, and only on an
// auction that is open to selection ("R"): each row is judged by its own state.
void FrmObrix230000::GEXConsulta_BeforeUpdate(int column, bool *cancel)
{
    // Cleared before any check, so an approval left from an earlier edit cannot carry over to one
    // that is cancelled here.
    MarcaAceptada = false;
    const std::optional<auctionrules::Mark> mark = markOfColumn(column);
    // The test on mark also protects the later *mark, which would be undefined on an empty
    // optional.
    if (!mayDeal() || !mark || !GEXConsulta->column(column).isEditable() || !GEXConsulta->column(column).isCheckBox() ||
        GEXConsulta->value(QStringLiteral("tqx_estado")).toString() != QLatin1String("R")) {
        *cancel = true;
        return;
    }
    LimpiarMensaje();
    // Until every check has passed, the mark stays as it was, also when a check fails.
    *cancel = true;
    const auctionrules::MarkUser user{gCasa, gOpeGar, gTitex1, gTitex2, gRepAcc, gParPR};
    // The issue lookup is handed over as a callback, so the rules decide whether and when the
    // database is read. If it throws, the function is left with *cancel still true.
    if (const std::optional<Refusal> refusal = auctionrules::markRefusal(
            *mark, repoTerminal(), markRowOfCurrent(), user,
            [this](const QString &codtit, const QString &cserie) { return SelectTituloEsp(codtit, cserie); })) {
        logPuja(refusal->message);
        return;
    }
    *cancel = false;
    // Tells GEXConsulta_AfterUpdate that this edit passed the checks; without it that handler
    // sends nothing.
    MarcaAceptada = true;
}

void FrmObrix230000::GEXConsulta_AfterUpdate(int column)
{
    if (GEXConsulta->eof() || !mayDeal() || !MarcaAceptada)
        return;
    const std::optional<auctionrules::Mark> mark = markOfColumn(column);
    if (!mark)
        return;
    // The approval is used up before sending, so one accepted edit leads to at most one selection.
    MarcaAceptada = false;
    const QString &field = *mark == auctionrules::Mark::Partition ? kPartitionMark : kBidMark;
    // Removing a tick stops here: only setting a mark is reported to the exchange.
    if (!ticked(GEXConsulta->value(field)))
        return;
    sendSelection(*mark);
}

// Builds the selection from the current grid row, so the row must still be the one just marked.
// The tick is already showing at this point and is withdrawn unless the exchange accepts.
void FrmObrix230000::sendSelection(auctionrules::Mark mark)
{
    const ui::Grid &grid = *GEXConsulta;
    const bool repo = repoTerminal();
    auctionselection::SelectedAuction auction;
    auction.numsub = grid.value(QStringLiteral("tqx_numsub")).toLongLong();
    auction.fecsub = db::Recordset::toDateTime(grid.value(QStringLiteral("tqx_fecsub"))).date();
    auction.valorx = grid.value(QStringLiteral("tqx_valorx")).toString();
    auction.plaord = grid.value(QStringLiteral("tqx_plaord"));
    auction.valnom = grid.value(QStringLiteral("tqx_valnom"));
    // Each branch reads just the columns its own list query supplies: rate and settlement term for
    // repo; market, mode and price otherwise.
    if (repo) {
        auction.rendim = grid.value(QStringLiteral("tqx_rendim"));
        auction.plaliq = grid.value(QStringLiteral("tqx_plaliq"));
    } else {
        auction.codmer = grid.value(QStringLiteral("tqx_codmer")).toString();
        auction.modneg = grid.value(QStringLiteral("tqx_modneg")).toString();
        auction.precio = grid.value(QStringLiteral("tqx_precio"));
    }
    const auctionselection::Selection selection = auctionselection::selectionOf(auction, mark, sender());
    const QString field = mark == auctionrules::Mark::Partition ? kPartitionMark : kBidMark;
    const std::optional<qint16> reply = sendAuctionRecord(selection);
    // An empty reply never equals Accepted, so a missing answer takes the same path as a refusal
    // and the mark is cleared.
    if (reply == CodigoRespuesta::Accepted)
        return;
    // Not selected: the mark shows what the exchange holds.
    GEXConsulta->setValue(field, 0);
    showServerRefusal(reply);
}
