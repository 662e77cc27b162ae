// The accept of the repo order window: the check of the whole entry, then either the order record
// sent to the exchange with its reply handled, or the previous offer numbered and stored (with the
// refresh signal to the other terminals) or updated under its modification lock.

#include "orders/repo/FrmObrix110000.h"

#include "core/logging.h"
#include "core/messaging.h"
#include "core/messagingcodes.h"
#include "core/replyhandling.h"
#include "core/vaduru.h"
#include "orders/shared/ordersending.h"
#include "orders/shared/orderfields.h"
#include "platform/base/messagebox.h"
#include "platform/ui/inputfields.h"

using namespace vaduru;
using namespace vaduru::orderfields;

namespace {

const QString kInformation = QStringLiteral("1");
const QString kWarning = QStringLiteral("2");
// The server's code of a previous offer that is not available: its text names the offer.
constexpr qint16 kPreviousOfferUnavailable = 45;

} // namespace

void FrmObrix110000::AceptarIngreso()
{
    runAsking([this] {
        TextoEvento.clear();
        if (!runWholeOrderCheck([this] { return orderPassesItsChecks(); }))
            return;
        // A close from outside (the session's end) while the check asked: nothing goes.
        if (closeAskedMeanwhile())
            return;
        if (!EsOfertaPrevia)
            sendOrder();
        else if (AccionOrden == QLatin1String("M"))
            modifyPreviousOffer();
        else
            enterPreviousOffer();
    });
}

// ---- the order ---------------------------------------------------------------------------------

RepoOrderFields FrmObrix110000::orderFields() const
{
    RepoOrderFields f;
    f.AccionOrden = AccionOrden;
    f.TIPORD = text(TIPORD);
    f.CODMER = text(CODMER);
    f.CODTIT = text(CODTIT);
    f.CSERIE = text(CSERIE);
    f.TIPTIT = text(TIPTIT);
    f.RENTAX = text(RENTAX);
    f.NUMTIT = text(NUMTIT);
    f.PERIOD = text(PERIOD);
    f.CODCLI = text(CODCLI);
    f.CODSEC = text(CODSEC);
    f.CTACLI = text(CTACLI);
    f.CTATCU = text(CTATCU);
    f.CODCLC = text(CODCLC);
    f.CODSE1 = text(CODSE1);
    f.CTACLC = text(CTACLC);
    f.CTATCC = text(CTATCC);
    f.CODMIE = text(CODMIE);
    f.CODACB = text(CODACB);
    f.CODEMI = number(CODEMI);
    f.PLAORD = number(PLAORD);
    f.PLALIQ = number(PLALIQ);
    f.RENDIM = number(RENDIM);
    f.VALNOM = number(VALNOM);
    f.T_INDV = number(T_INDV);
    f.TASVIG = number(TASVIG);
    f.CTACOD = number(CTACOD);
    f.COMCCB = number(COMCCB);
    f.CTACOC = number(CTACOC);
    f.COMCCC = number(COMCCC);
    f.NUMORD = number(NUMORD);
    f.PLAORD2 = number(PLAORD2);
    f.PLALIQ2 = number(PLALIQ2);
    f.RENDIM2 = number(RENDIM2);
    f.FECVEN = FECVEN->date();
    f.F_VENT = F_VENT->date();
    f.FECORD = FECORD->date();
    return f;
}

void FrmObrix110000::sendOrder()
{
    const RepoOrderFields fields = orderFields();
    if (repoModificationUnchanged(fields)) {
        orderrules::answerCheck(this, Text1, orderrules::CheckVerdict::Unchanged, {});
        return;
    }
    const RepoOrder order = repoOrderRecord(fields);
    TextoEvento = order.TextoEvento;
    const OrderSending sending =
        sendOrderRecord(windowTitle(), order.record, order.refusal, TextoEvento, order.TextoReferencia);
    if (sending.reply)
        RespuestaServidor = *sending.reply;
    if (sending.accepted)
        close();
}

// ---- the previous offer ------------------------------------------------------------------------

PreviousOfferFields FrmObrix110000::previousOfferFields() const
{
    const RepoOrderFields order = orderFields();
    PreviousOfferFields f;
    f.AccionOrden = AccionOrden;
    f.TIPORD = order.TIPORD;
    f.CODMER = order.CODMER;
    f.VALORX = text(VALORX);
    f.TIPTIT = order.TIPTIT;
    f.CODTIT = order.CODTIT;
    f.CSERIE = order.CSERIE;
    f.RENTAX = order.RENTAX;
    f.NUMTIT = order.NUMTIT;
    f.PERIOD = order.PERIOD;
    f.PLAORD = order.PLAORD;
    f.PLALIQ = order.PLALIQ;
    f.RENDIM = order.RENDIM;
    f.VALNOM = order.VALNOM;
    f.CODEMI = order.CODEMI;
    f.T_INDV = order.T_INDV;
    f.TASVIG = order.TASVIG;
    f.F_VENT = order.F_VENT;
    f.seller = {order.CODCLI, order.CODSEC, order.CTACLI, order.CTACOD, order.CTATCU, order.COMCCB};
    f.buyer = {order.CODCLC, order.CODSE1, order.CTACLC, order.CTACOC, order.CTATCC, order.COMCCC};
    f.NUMORD = order.NUMORD;
    f.FECORD = order.FECORD;
    if (AccionOrden == QLatin1String("M")) {
        // A modification rewrites the row the window was opened for, whatever its fields show.
        f.NUMORD = m_modifiedNumber;
        f.FECORD = m_modifiedDate;
    }
    f.TIPTRA = text(TIPTRA);
    f.CODMIE = order.CODMIE;
    f.CODACB = order.CODACB;
    f.PLAORD2 = order.PLAORD2;
    f.PLALIQ2 = order.PLALIQ2;
    f.RENDIM2 = order.RENDIM2;
    f.VALNOM2 = number(VALNOM2);
    f.COMCCB2 = number(COMCCB2);
    f.COMCCC2 = number(COMCCC2);
    const SelectedOfferBlock &opened = OfertaSeleccionada;
    f.openedSide = opened.tipord;
    f.openedIndividual = opened.t_indv;
    f.openedTitle = opened.numtit;
    return f;
}

// The refresh signal of the previous offers, filled once when the window opens.
void FrmObrix110000::prepareSignal()
{
    m_signal.clear();
    m_signal.setText("codusu", gUsuario);
    m_signal.setText("codope", CodigoSenal::Refresh);
    m_signal.setText("codcas", gCasa);
}

void FrmObrix110000::enterPreviousOffer()
{
    const PreviousOfferFields fields = previousOfferFields();
    // The number and the row are taken for the entry's base date.
    const std::optional<qint32> taken =
        insertPreviousOffer(connection().connection(), fields, FechaBase, beforePreviousOfferInsert);
    if (!taken) {
        // The entry stays in the window: the operator may accept it again.
        ui::messageBox(QString::fromUtf8("No se puede obtener el número de orden previa ...Verifique"),
                       ui::Buttons::Ok);
        return;
    }
    NUMORD->setValue(*taken);
    TextoEvento = newPreviousOfferText(fields, previousOfferReference(*taken, FechaBase));
    WriteLogEvento(0, windowTitle(), TextoEvento, kInformation);
    // The row is stored: the window closes whatever becomes of the signal, so that a second accept
    // cannot store it twice; a signal that did not go is logged for the administrator.
    try {
        RespuestaServidor = enviar_senal(m_signal, gIpServidor, gPuerto1, 0);
        if (RespuestaServidor != CodigoRespuesta::Accepted)
            handleReply(RespuestaServidor, windowTitle(), TextoEvento, QString(), ReplyMessage::LogOnly);
    } catch (const MessagingError &error) {
        WriteLogEvento(0, windowTitle(),
                       TextoEvento + QStringLiteral(" :: ERR-") + QString::number(error.number()) +
                           QStringLiteral(": ") + error.description(),
                       kWarning);
    }
    close();
}

void FrmObrix110000::modifyPreviousOffer()
{
    const PreviousOfferFields fields = previousOfferFields();
    if (previousOfferUnchanged(fields)) {
        orderrules::answerCheck(this, Text1, orderrules::CheckVerdict::Unchanged, {});
        return;
    }
    const QString reference = previousOfferReference(fields.NUMORD ? qint64(*fields.NUMORD) : 0, fields.FECORD);
    TextoEvento = modifiedPreviousOfferText(fields, reference);
    // A row no longer pending or no longer locked by this user is not changed: the operator is
    // told the previous offer is not available, and the attempt is logged as a warning.
    if (updatePreviousOffer(connection().connection(), fields) == 0)
        handleReply(kPreviousOfferUnavailable, windowTitle(), TextoEvento, reference);
    else
        WriteLogEvento(0, windowTitle(), TextoEvento, kInformation);
    close();
}
