// The offer book's transfer of the marked offers as it walks the list: the offer rows read by
// their named columns, the counting walk, then one order record per marked offer, sent and
// answered one after the other. An offer the walk or the server refuses stays listed and marked.

#include "offers/offertransfer.h"

#include "core/marketparameters.h"
#include "core/messaging.h"
#include "core/replyhandling.h"
#include "core/vaduru.h"
#include "platform/base/messagebox.h"
#include "platform/ui/grid.h"

#include <QWidget>

namespace vaduru {

using orderrules::Found;

// The flag picks the column set. The repo list has the individual-title flag in column 4 and the
// issuer in 32, where the other lists use 40 and 36. A row built with the wrong flag would take
// its values from the wrong columns.
TransferRow::TransferRow(std::function<QVariant(int column)> cell, bool repo)
    : m_cells(std::move(cell))
    , m_repo(repo)
{
}

bool TransferRow::marked() const
{
    return isMarked(m_cells.at(offercolumn::kBander));
}

bool TransferRow::issueKeyMissing() const
{
    return m_cells.empty(offercolumn::kValorx);
}

QString TransferRow::issueKey() const
{
    return m_cells.text(offercolumn::kValorx);
}

int TransferRow::term() const
{
    return int(m_cells.number(offercolumn::kPlaord));
}

int TransferRow::individualTitle() const
{
    return m_repo ? int(m_cells.number(offercolumn::kRepoTIndv)) : 0;
}

TransferList TransferRow::listFields(int issueYearBasis) const
{
    using namespace offercolumn;
    TransferList fields;
    fields.codtit = m_cells.text(kCodtit);
    fields.cserie = m_cells.text(kCserie);
    fields.tiptit = m_cells.text(kCodsec);
    fields.codemi = m_cells.at(m_repo ? kRepoCodemi : kCodemi);
    fields.plaord = m_cells.at(kPlaord);
    fields.precio = m_cells.at(kPrecio);
    fields.tIndv = m_cells.at(m_repo ? kRepoTIndv : kTIndv);
    // Column 32 is the issuer on the repo list, so noMul stays null there instead of taking an
    // issuer code.
    fields.noMul = m_repo ? QVariant() : m_cells.at(kNoMul);
    fields.rentax = m_repo ? m_cells.text(kRepoRentax) : QString();
    fields.issueYearBasis = issueYearBasis;
    return fields;
}

TransferOffer TransferRow::offer() const
{
    using namespace offercolumn;
    // Filled by position, so the order must follow the members of TransferOffer. House and sector
    // are both strings, and swapping them would still compile.
    return {m_cells.at(kNumord),
            m_cells.date(kFecord),
            m_cells.number(kValnop),
            m_cells.text(kCodccm),
            m_cells.text(kCodclb),
            individualTitle(),
            m_repo ? m_cells.text(kRepoTitref) : QString()};
}

namespace {

// The panel field of a record field, as the operator knows it.
QString captionOfField(const QString &field)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("codclc"), QStringLiteral("Cliente Casa")},
        {QStringLiteral("codclb"), QStringLiteral("Sector Econ.")},
        {QStringLiteral("comccb"), QString::fromUtf8("Comisión Casa")},
        {QStringLiteral("valnom"), QStringLiteral("Monto")},
        {QStringLiteral("titref"), QString::fromUtf8("Título Referencia")},
        {QStringLiteral("numref"), QStringLiteral("Op. Int")},
    };
    // A field without an entry above is reported as an account. A new record field that is not an
    // account needs its own caption in the table.
    return captions.value(field, QStringLiteral("Cuenta"));
}

TransferRow rowOf(const ui::Grid &list, int row, bool repo)
{
    // The reader holds a reference to the grid and a fixed row number, so it must not outlive the
    // grid. After a removal the same number means the next row, which is why the walk builds a new
    // one at each step.
    return TransferRow([&list, row](int column) { return list.value(row, column); }, repo);
}

// The days to maturity the walk checks a repo sale of an individual title against: its own title's;
// nothing when the title could not be read (reported already).
std::optional<int> walkDaysToMaturity(const OfferLevel &level, const TransferOffer &offer, int issueDays, int yearBasis,
                                      OfferBookLookups &lookups)
{
    if (level.TIPORD != QLatin1String("V") || offer.individual != 1 || offer.titref.isEmpty())
        return issueDays;
    orderrules::IndividualTitleRow title;
    switch (lookups.individualTitle(level.VALORX, yearBasis, offer.titref, title)) {
    case Found::Failed: return std::nullopt;
    case Found::No: return issueDays;
    case Found::Yes: break;
    }
    // A title that was found but has no days counts as 0 days; the issue's days stand in only when
    // no title is found.
    return title.days.isNull() ? 0 : title.days.toInt();
}

enum class Walk { AllTaken, SomeLeft, Stopped };

// The send walk, in list order: a taken offer's row goes and the next takes its place.
Walk sendWalk(const TransferWindow &window, bool repo, TransferRecord &record, const OfferLevel &level, int issueDays,
              int yearBasis, OfferBookLookups &lookups)
{
    ui::Grid &list = *window.list;
    list.setAllowRemove(true);
    bool passed = true;
    const int rows = list.rowCount();
    int position = 0;
    // The position moves only past rows that stay. With rows A, B, C and A and C marked and taken:
    // A goes, B slides to position 0 and is passed, C is then at position 1 and goes. That makes
    // three visits, the row count at the start.
    for (int visit = 0; visit < rows && position < list.rowCount(); ++visit) {
        const TransferRow row = rowOf(list, position, repo);
        if (!row.marked()) {
            ++position;
            continue;
        }
        const TransferOffer offer = row.offer();
        const std::optional<int> days =
            repo ? walkDaysToMaturity(level, offer, issueDays, yearBasis, lookups) : issueDays;
        // Unread days give no refusal here, so the operator sees no second message; the test below
        // still leaves the offer in the list.
        const std::optional<Refusal> refusal = days ? record.walkRefusal(offer, *days) : std::nullopt;
        if (refusal)
            ui::messageBox(refusal->message, ui::Buttons::Ok);
        if (!days || refusal) {
            passed = false;
            ++position;
            continue;
        }
        // One record serves the whole run, so the offer's fields must be written before the send
        // reads it.
        const QString text = record.putOffer(offer);
        const std::optional<qint16> reply =
            callMessaging(window.caption, [&] { return enviar_orden(record.record(), gIpServidor, gPuerto1, 1); });
        // Without a reply the walk ends at once: this row and those after it stay, while rows
        // taken earlier are already gone.
        if (!reply)
            return Walk::Stopped;
        if (handleReply(*reply, window.caption, text, TransferRecord::reference(offer))) {
            list.removeRow(position);
        } else {
            passed = false;
            ++position;
        }
    }
    return passed ? Walk::AllTaken : Walk::SomeLeft;
}

} // namespace

bool transferMarkedOffers(const TransferWindow &window, OfferLevel &level, const TransferContext &context,
                          OfferBookLookups &lookups, orderrules::ClientLookups &clients)
{
    ui::Grid &grid = *window.list;
    const bool repo = context.marketFamily == QLatin1String("R");
    const auto refuse = [&window](const char *message) {
        ui::messageBox(QString::fromUtf8(message), ui::Buttons::Ok);
        window.focusSink->setFocus();
        return false;
    };
    // The counting walk: how many marks, up to two, and the first marked offer.
    MarkedList list;
    int firstRow = -1;
    // Stops at the second mark, as the checks need only none, one or several. With marks on rows
    // 1, 4 and 7 it ends after row 4 with marks 2 and firstRow 1.
    for (int row = 0; row < grid.rowCount() && list.marks < 2; ++row) {
        if (rowOf(grid, row, repo).marked() && ++list.marks == 1)
            firstRow = row;
    }
    if (gOpeGar == QLatin1String("N"))
        return refuse("Garantía para operar vencida");
    if (list.marks == 0)
        return refuse("No existen ofertas marcadas ...Verifique");
    // Must come before the reads below: they take the cells of the grid's current row, not of a
    // row number.
    grid.setCurrentRow(firstRow);
    const TransferRow first([&grid](int column) { return grid.value(column); }, repo);
    list.first = window.markedOffer();
    list.term = first.term();
    list.individualTitle = first.individualTitle();
    if (first.issueKeyMissing())
        return refuse("A la oferta le falta código de la emisión a negociar ...Verifique");
    switch (lookups.issue(first.issueKey(), list.issue)) {
    case Found::Failed: window.focusSink->setFocus(); return false;
    case Found::No: return refuse("Emisión no existe o ha vencido ...Verifique");
    case Found::Yes: break;
    }
    if (!repo && context.marketFamily != QLatin1String("O"))
        return false;

    TransferPanel panel = window.panel();
    const FinalOutcome checked = finalChecks(level, panel, list, context, lookups, clients);
    // Done before the refusal is looked at, so a title the checks loaded stays in the level even
    // when they refuse.
    if (checked.title) {
        level.F_VENT = checked.title->maturity;
        level.TASVIG = checked.title->rate;
        level.PERIOD = checked.title->period;
        level.DV = checked.title->dv.value_or(0);
    }
    if (checked.refusal) {
        orderrules::answerCheck(window.window, window.focusSink, orderrules::CheckVerdict::Refused, *checked.refusal);
        return false;
    }
    // The panel was read before the checks, so it takes these four values again from the level,
    // which now holds any title just loaded.
    panel.fVent = level.F_VENT;
    panel.tasvig = level.TASVIG;
    panel.period = level.PERIOD;
    panel.dv = level.DV;

    const int yearBasis = list.issue.tipano.toInt();
    // The list fields are read here, while the first marked row is still in the grid, and a value
    // too long for the record ends the transfer before any order is sent.
    TransferRecord record(level, panel, first.listFields(yearBasis), window.session());
    if (!record.overlongField().isEmpty()) {
        ui::messageBox(overlongValueText(captionOfField(record.overlongField())), ui::Buttons::Ok);
        return false;
    }
    return sendWalk(window, repo, record, level, checked.daysToMaturity, yearBasis, lookups) == Walk::AllTaken;
}

} // namespace vaduru
