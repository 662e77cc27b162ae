// The marking of the previous offers for transfer: the check before a tick, the mark or unmark
// after it, mark all and unmark all. Each is one conditional update of the protocol; a change is
// logged and followed by the refresh signal.

#include "offers/FrmObrix520000.h"

#include "core/trap.h"
#include "core/vaduru.h"
#include "platform/base/messagebox.h"
#include "offers/previousofferlook.h"
#include "platform/ui/grid.h"

using namespace vaduru;
namespace {

const QString kMark = QStringLiteral("tqx_bander");

} // namespace

std::optional<Refusal> FrmObrix520000::ValidarTraslado(bool full)
{
    // Works on the grid's current row. The argument is true when a mark is about to be set and
    // false when one is to be removed; an empty result means the row passes.
    const prevoffer::TransferRow row = currentCells();
    const prevoffer::TransferSettings settings = prevoffer::TransferSettings::current();
    prevoffer::DatabaseTransferLookups database(connection(), caption());
    return prevoffer::ValidarTraslado(full, row, settings, lookupsOr<prevoffer::TransferLookups>(database));
}

void FrmObrix520000::GEXConsulta_BeforeColEdit(int column, bool *cancel)
{
    // The edit is refused until all checks have passed, so each early return leaves it cancelled,
    // and a pass left over from an earlier edit cannot reach MarcarOferta.
    m_validated = false;
    *cancel = true;
    if (!tickableCell(column) || gAcceso != QLatin1String("C") || gModulo != QLatin1String("O"))
        return;
    // The cell still holds the value before the edit: an unset mark means a tick is coming and
    // asks for the full check.
    if (const std::optional<Refusal> refusal = ValidarTraslado(!prevoffer::markSet(GEXConsulta->value(column)))) {
        if (!refusal->message.isEmpty())
            ui::messageBox(refusal->message, ui::Buttons::Ok);
        return;
    }
    m_validated = true;
    *cancel = false;
}

void FrmObrix520000::MarcarOferta(int column)
{
    if (column != GEXConsulta->column(kMark).number() || GEXConsulta->eof() || !m_validated)
        return;
    // A pass is good for one write; the next edit needs a check of its own.
    m_validated = false;
    const std::optional<prevoffer::OfferKey> key = currentKey();
    // Asked again because the session may have changed between the check and this write.
    if (!key || !prevoffer::transferAllowed())
        return;
    // The cell now holds the edited value, so it tells whether to mark or to unmark.
    writeMark(prevoffer::markSet(GEXConsulta->value(kMark)), *key);
}

void FrmObrix520000::followMark(bool marked)
{
    GEXConsulta->setValue(kMark, marked ? -1 : 0);
    PreviousOfferWindow::followMark(marked);
}

// Every unmarked offer that passes the check is marked; a refused one is passed over in silence.
void FrmObrix520000::MarcarTodas()
{
    if (!prevoffer::transferAllowed())
        return;
    const prevoffer::LockScope scope = prevoffer::LockScope::current();
    const int mark = GEXConsulta->column(kMark).number();
    int marked = 0;
    const int rows = GEXConsulta->rowCount();
    for (int row = 0; row < rows; ++row) {
        // The check, the key and followMark all read or write the current row, so the loop has to
        // move it.
        GEXConsulta->setCurrentRow(row);
        if (prevoffer::markSet(GEXConsulta->value(mark)))
            continue;
        // Only a check that ran to its end without a refusal turns this true.
        bool accepted = false;
        trapped(caption(), [&] { accepted = !ValidarTraslado(true); });
        const std::optional<prevoffer::OfferKey> key = currentKey();
        if (!accepted || !key ||
            prevoffer::markOffer(connection().connection(), prevoffer::Mark::Transfer, *key, scope) == 0)
            continue;
        followMark(true);
        ++marked;
    }
    // With nothing marked there is no event and no signal, and the list returns to its first row.
    if (marked < 1) {
        GEXConsulta->moveFirst();
        return;
    }
    const QString text = prevoffer::markAllEventText(marked, scope);
    prevoffer::logAndSignal(caption(), text);
}

void FrmObrix520000::DesmarcarTodas()
{
    if (!prevoffer::transferAllowed())
        return;
    const prevoffer::LockScope scope = prevoffer::LockScope::current();
    // One update covers all the user's marks; the loop below only brings the shown cells into
    // line. The event text takes this count, not the number of rows found in the list.
    const int unmarked = prevoffer::unmarkAllTransfers(connection().connection(), scope);
    if (unmarked == 0)
        return;
    // Kept because the loop moves the current row.
    const int current = GEXConsulta->currentRow();
    for (int row = 0; row < GEXConsulta->rowCount(); ++row) {
        GEXConsulta->setCurrentRow(row);
        if (GEXConsulta->value(QStringLiteral("tqx_tipblo")).toString() == QLatin1String("T") &&
            GEXConsulta->value(QStringLiteral("tqx_codmib")).toString() == gOperador)
            followMark(false);
    }
    GEXConsulta->setCurrentRow(current);
    const QString text = prevoffer::unmarkAllEventText(unmarked, scope);
    prevoffer::logAndSignal(caption(), text);
}
