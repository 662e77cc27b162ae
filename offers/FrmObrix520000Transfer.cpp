// The transfer of the marked previous offers: the rows the user marked and locked, taken from the
// list once before the first send; each is looked at again in the table just before it goes, and
// goes as one order record of its own. A refused offer keeps its mark and lock; an accepted one is
// not sent again from this window.

#include "offers/FrmObrix520000.h"

#include "core/messaging.h"
#include "core/replyhandling.h"
#include "core/vaduru.h"
#include "offers/previoustransferrecord.h"
#include "platform/base/messagebox.h"
#include "platform/ui/grid.h"

using namespace vaduru;
namespace {

QString sentKey(const prevoffer::OfferKey &key)
{
    return QString::number(key.numord) + u'/' + key.fecord.toString(Qt::ISODate);
}

} // namespace

void FrmObrix520000::TrasladarOfertas()
{
    if (!prevoffer::transferAllowed())
        return;
    if (gOpeGar == QLatin1String("N")) {
        ui::messageBox(QStringLiteral("Garantía para operar vencida"), ui::Buttons::Ok);
        return;
    }
    QList<prevoffer::TransferRow> marked;
    const int rows = GEXConsulta->rowCount();
    for (int row = 0; row < rows; ++row) {
        GEXConsulta->setCurrentRow(row);
        const prevoffer::TransferRow cells = currentCells();
        const std::optional<prevoffer::OfferKey> key = currentKey();
        if (key && !m_sent.contains(sentKey(*key)) && prevoffer::markedForTransferBy(cells, gOperador, gParCas))
            marked << cells;
    }
    if (marked.isEmpty()) {
        ui::messageBox(
            QStringLiteral("No hay oferta marcadas para trasladar por el usuario o la pantalla no se está actualizando "
                           "...Verifique"),
            ui::Buttons::Ok);
        return;
    }
    const prevoffer::LockScope scope = prevoffer::LockScope::current();
    const TransferSession session = TransferSession::current();
    for (const prevoffer::TransferRow &cells : marked) {
        const prevoffer::OfferKey key{qint32(cells.value(QStringLiteral("tqx_numord")).toLongLong()),
                                      cells.value(QStringLiteral("tqx_fecord")).toDate()};
        // Unmarked, taken or sent by another terminal since the list was loaded: not sent.
        if (!prevoffer::heldForTransfer(connection().connection(), key, scope))
            continue;
        const prevoffer::TransferredOffer offer = prevoffer::transferRecord(cells, session);
        if (!offer.overlong.isEmpty()) {
            ui::messageBox(overlongValueText(offer.overlong), ui::Buttons::Ok);
            continue;
        }
        const std::optional<qint16> reply =
            callMessaging(caption(), [&] { return enviar_orden(offer.record, gIpServidor, gPuerto1, 1); });
        if (!reply)
            return;
        if (handleReply(*reply, caption(), offer.text, offer.reference))
            m_sent.insert(sentKey(key));
    }
}
