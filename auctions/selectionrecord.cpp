/*
 * Turns an auction, the operator's input and the sender's identity into a filled record paired
 * with a Spanish sentence for the log. The choice from the list writes its fields directly, while
 * the partition with its initial position and the bid share one filler for the auction and sender,
 * then add their own numbers. Those two read market and numbers back out of the record to word the
 * sentence, so the fields must be set before the text is built. Nothing is sent or stored here,
 * and the caller has to look at overlongField before using the result.
 */
#include "auctions/selectionrecord.h"

#include "auctions/entryrules.h"

#include "core/marketparameters.h"
#include "core/messagingcodes.h"
#include "platform/ui/displayformat.h"

namespace vaduru::auctionselection {

namespace {

// A Null value comes out as an empty string, so a caller that wants a visible 0 must substitute it
// first.
QString trimmedText(const QVariant &value)
{
    return value.toString().trimmed();
}

} // namespace

// Everything comes from the list's row and the selector, so no auction in process is needed yet.
// The repo sentence returns early because it shows a yield and a settlement term where the others
// show a price.
Selection selectionOf(const SelectedAuction &auction, auctionrules::Mark mark, const Selector &selector)
{
    Selection selection;
    RegistroSubasta &record = selection.record;
    // For repo the row's own market and modality are ignored: the market code follows the session
    // and the modality is fixed to "N".
    const QString codmer = selector.repo ? repoMarketCode(selector.repoSession) : auction.codmer;
    const QString modneg = selector.repo ? QStringLiteral("N") : auction.modneg;
    const QString numsub = QString::number(auction.numsub);
    // Any mark other than Partition counts as a bid, both in the accion field and in the sentence.
    const bool partitioning = mark == auctionrules::Mark::Partition;
    record.setText("codusu", selector.user);
    record.setText("codope", CodigoSubasta::SelectAuction);
    record.setText("numsub", numsub);
    record.setDate("fecsub", auction.fecsub);
    record.setText("codmer", codmer);
    record.setText("modneg", modneg);
    record.setText("codmie", selector.user);
    record.setText("codacb", selector.agent);
    record.setText("codcas", selector.house);
    record.setText("accion", partitioning ? AccionSubasta::Partition : AccionSubasta::Bid);

    const QString part =
        partitioning ? QStringLiteral(" para partir Emision:") : QStringLiteral(" para pujar Emision:");
    if (selector.repo) {
        // Without the 0 put in here, a Null term would leave a blank after "T + :".
        const QVariant plaliq = auction.plaliq.isNull() ? QVariant(0) : auction.plaliq;
        selection.eventText = QStringLiteral("Selección de subasta de reporto No ") + numsub + part + auction.valorx +
                              QStringLiteral(" T + :") + trimmedText(plaliq) + QStringLiteral(" Plazo:") +
                              trimmedText(auction.plaord) + QStringLiteral(" Rendimiento:") +
                              ui::formatNumber(auction.rendim, QStringLiteral("##0.00")) + QStringLiteral(" Monto:") +
                              ui::formatNumber(auction.valnom, QStringLiteral("###########0.00"));
        return selection;
    }
    // Markets "1" and "2" state valnom as a whole number of shares, the others as an amount with
    // two decimals. Repo has already returned, so its market code can't be mistaken for one of
    // these.
    const bool shares = codmer == QLatin1String("1") || codmer == QLatin1String("2");
    selection.eventText =
        QStringLiteral("Selección de subasta ") + auctionentry::marketAndModality(codmer, modneg) +
        QStringLiteral(" No ") + numsub + part + auction.valorx + QStringLiteral(" Plazo:") +
        trimmedText(auction.plaord) + QStringLiteral(" Precio:") +
        ui::formatNumber(auction.precio, QStringLiteral("###,##0.00")) +
        (shares ? QStringLiteral(" Acciones:") + ui::formatNumber(auction.valnom, QStringLiteral("###########0"))
                : QStringLiteral(" Monto:") + ui::formatNumber(auction.valnom, QStringLiteral("###########0.00")));
    return selection;
}

namespace {

// The fields the three records fill alike: who sends, for which auction, in which market.
void fillAuctionAndSender(RegistroSubasta &record, QStringView codope, const AuctionInProcess &p,
                          const Selector &selector)
{
    // The user fills both codusu and codmie. The codmer and modneg written here are read back
    // later for the sentence, so this has to run before any text is composed.
    record.setText("codusu", selector.user);
    record.setText("codope", codope);
    record.setText("numsub", auctionentry::plainNumber(p.NUMSUB));
    record.setDate("fecsub", p.FECSUB);
    record.setText("codmer", selector.repo ? repoMarketCode(selector.repoSession) : p.CODMER);
    record.setText("modneg", selector.repo ? QStringLiteral("N") : p.MODNEG);
    record.setText("codmie", selector.user);
    record.setText("codacb", selector.agent);
    record.setText("codcas", selector.house);
}

QString fieldText(const RegistroSubasta &record, std::string_view field)
{
    // Reading from the record makes the sentence show what the record holds, without surrounding
    // blanks.
    return QString::fromLatin1(record.field(field)).trimmed();
}

QString marketOf(const RegistroSubasta &record, bool repo)
{
    return repo ? QStringLiteral(" de reporto")
                : auctionentry::marketAndModality(fieldText(record, "codmer"), fieldText(record, "modneg"));
}

// A number into its record field; one the field cannot hold whole marks the selection refused.
void putNumber(Selection &selection, const char *field, const QString &text, const char *caption)
{
    // Testing for an empty caption first keeps the first field that did not fit, even if a later
    // one fails too. The text is written to the record either way, so the caption is the sole sign
    // of refusal.
    if (selection.overlongField.isEmpty() && !selection.record.fits(field, text))
        selection.overlongField = QString::fromUtf8(caption);
    selection.record.setText(field, text);
}

} // namespace

Selection postureOf(const AuctionInProcess &p, const QVariant &monpar, double posape, const Selector &selector)
{
    Selection selection;
    RegistroSubasta &record = selection.record;
    fillAuctionAndSender(record, CodigoSubasta::PartitionAndPosition, p, selector);
    // Null, 0 and negative values all mean no partition: the record carries "0" and the sentence
    // leaves out its "Partición" part.
    const bool partition = !monpar.isNull() && monpar.isValid() && monpar.toDouble() > 0;
    putNumber(selection, "monpar", partition ? numberText(monpar.toDouble(), 15) : QStringLiteral("0"),
              "Valor de Partición");
    putNumber(selection, "posici", numberText(posape, 15), "Puja Inicial");
    // The record names the partition about to be opened: with NUMPAR at 3 it carries 4, and with
    // none yet it carries 1.
    record.setText("numpar", auctionentry::plainNumber(p.NUMPAR.toLongLong() + 1));
    const QString codmer = fieldText(record, "codmer");
    // The repo test matters because codmer then holds a repo market code, which must not select
    // the whole-share format.
    const bool shares = !selector.repo && (codmer == QLatin1String("1") || codmer == QLatin1String("2"));
    // The wording follows the auction's PARTIR flag, not whether a partition value was given, and
    // the number is the one already raised by one.
    selection.eventText = QStringLiteral("Envío de ") + auctionentry::partitionOrPosition(p.PARTIR) +
                          fieldText(record, "numpar") + QStringLiteral(" de la subasta No ") +
                          fieldText(record, "numsub") + marketOf(record, selector.repo) + QStringLiteral(" Emision:") +
                          p.VALORX + QStringLiteral(" Plazo:") + p.PLAORD + QStringLiteral(" Posicion Inicial:") +
                          ui::formatNumber(posape, QStringLiteral("##0.00"));
    if (partition)
        selection.eventText +=
            QStringLiteral(" Partición:") +
            ui::formatNumber(monpar, shares ? QStringLiteral("###,###,##0") : QStringLiteral("###,###,##0.00"));
    return selection;
}

Selection bidOf(const AuctionInProcess &p, int pospuj, double posnue, const Selector &selector)
{
    Selection selection;
    RegistroSubasta &record = selection.record;
    fillAuctionAndSender(record, CodigoSubasta::Bid, p, selector);
    // The field carries the resulting position, not the hundredths typed. For a bid of 25 that
    // leads to 101.25, posici gets 101.25 and the 25 appears just in the sentence.
    putNumber(selection, "posici", numberText(posnue, 15), "Puja Hacia");
    record.setText("numpar", auctionentry::plainNumber(p.NUMPAR));
    // A bid belongs to the current partition, so NUMPAR stays as it is while the bid number moves
    // on: NUMPUJ at 4 gives 5. It must be set before the sentence below reads it back.
    record.setText("numpuj", auctionentry::plainNumber(p.NUMPUJ.toLongLong() + 1));
    selection.eventText =
        QStringLiteral("Envío de puja No ") + fieldText(record, "numpuj") +
        auctionentry::partitionOrPosition(p.PARTIR) + fieldText(record, "numpar") +
        QStringLiteral(" de la subasta No ") + fieldText(record, "numsub") + marketOf(record, selector.repo) +
        QStringLiteral(" Emision:") + p.VALORX + QStringLiteral(" Plazo:") + p.PLAORD +
        QStringLiteral(" Puja Ingresada:") + ui::formatNumber(pospuj, QStringLiteral("#0")) +
        (selector.repo ? QStringLiteral(" Rendimiento:") + ui::formatNumber(posnue, QStringLiteral("##0.00"))
                       : QStringLiteral(" Precio:") + ui::formatNumber(posnue, QStringLiteral("###,##0.00")));
    return selection;
}

} // namespace vaduru::auctionselection
