// The house's entries in the auction in process: the partition value and the initial position,
// checked as the operator leaves their fields and sent with Enter in the initial position; the
// bids, typed as the hundredths of the new position or made with the keypad's "+"; the question
// a large move asks; and the records "21" and "22" with the exchange's reply.

#include "auctions/FrmObrix230000.h"

#include "auctions/entryrules.h"
#include "auctions/selectionrecord.h"
#include "core/logging.h"
#include "core/marketparameters.h"
#include "core/messaging.h"
#include "core/messagingcodes.h"
#include "core/replyhandling.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "platform/base/messagebox.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"
#include "windowbase/fieldcheck.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>

using namespace vaduru;
namespace {

constexpr int kEnter = 13;
constexpr int kKeypadPlus = 107;  // the quick bid
constexpr int kKeypadMinus = 109; // makes no bid
constexpr int kNoIsTheDefault = 2;

bool sendingPhase(int phase)
{
    return phase >= 1 && phase <= 3;
}

} // namespace

bool FrmObrix230000::mayDeal()
{
    return gAcceso == QLatin1String("C") && gModulo == QLatin1String("O");
}

void FrmObrix230000::connectEntryFields()
{
    m_focusGuard = new ui::FocusGuard(this);
    MONPAR->setMinValue(0);
    MONPAR->setMaxValue(999999999.99);
    MONPAR->setEditFormat(QStringLiteral("##0.00"));
    MONPAR->setDisplayFormat(QStringLiteral("###,###,##0.00"));
    POSAPE->setMinValue(0);
    POSAPE->setMaxValue(999999.99);
    POSPUJ->setMinValue(0);
    POSPUJ->setMaxValue(99);
    POSPUJ->setEditFormat(QStringLiteral("#0"));
    POSPUJ->setDisplayFormat(QStringLiteral("#0"));
    for (ui::NumberField *field : {MONPAR, POSAPE, POSPUJ})
        watchRefusedKeystrokes(field);
    // A refusal keeps the focus in its field; an error inside a check lets it go, reported.
    bindCheck(this, MONPAR, [this] { return MONPAR_Validate(); });
    bindCheck(this, POSAPE, [this] { return POSAPE_Validate(); });
    bindCheck(this, POSPUJ, [this] { return POSPUJ_Validate(); });
    connect(MONPAR, &ui::InputField::keyDown, this,
            [this](int keyCode, Qt::KeyboardModifiers shift) { ManejoTeclas(keyCode, shift); });
    connect(POSAPE, &ui::InputField::keyDown, this,
            [this](int keyCode, Qt::KeyboardModifiers) { trapped(caption(), [&] { POSAPE_KeyDown(keyCode); }); });
    connect(POSPUJ, &ui::InputField::keyDown, this,
            [this](int keyCode, Qt::KeyboardModifiers) { trapped(caption(), [&] { POSPUJ_KeyDown(keyCode); }); });
    MONPAR->installEventFilter(this);
    POSAPE->installEventFilter(this);
}

// What an entry field does not take is said in the message line, as the window's refusals are,
// and holds until the field is edited again: Enter and leaving the field then refuse it, so that
// the part of a value the field kept ("15" of "150") never goes out.
void FrmObrix230000::watchRefusedKeystrokes(ui::NumberField *field)
{
    connect(field, &ui::InputField::keyDown, this,
            [this](int keyCode, Qt::KeyboardModifiers) { m_lastEntryKey = keyCode; });
    field->setRefusalTeller([this, field](const QString &refusal) {
        // The keypad's "+" and "-" are the quick bid's keys, never part of a value.
        if (m_lastEntryKey == kKeypadPlus || m_lastEntryKey == kKeypadMinus)
            return;
        m_refusedKeystroke.insert(field, refusal);
        QApplication::beep();
        logPuja(refusal);
    });
    connect(field, &ui::InputField::changed, this, [this, field] { m_refusedKeystroke.remove(field); });
}

std::optional<Refusal> FrmObrix230000::refusedKeystroke(ui::NumberField *field) const
{
    const auto refused = m_refusedKeystroke.constFind(field);
    if (refused == m_refusedKeystroke.constEnd())
        return std::nullopt;
    return Refusal{*refused};
}

// Leaving the partition value or the initial position for another control empties the message
// line; a box or another window taking the focus for a while leaves it.
bool FrmObrix230000::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == MONPAR || watched == POSAPE) && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            LimpiarMensaje();
    }
    return WindowBase::eventFilter(watched, event);
}

auctionrules::MarkUser FrmObrix230000::enablements() const
{
    return {gCasa, gOpeGar, gTitex1, gTitex2, gRepAcc, gParPR};
}

auctionrules::IssueLookup FrmObrix230000::issueLookup()
{
    return [this](const QString &codtit, const QString &cserie) { return SelectTituloEsp(codtit, cserie); };
}

auctionselection::Selector FrmObrix230000::sender() const
{
    return {gUsuario, gAgente, gCasa, repoTerminal(), gSesion};
}

void FrmObrix230000::backTo(ui::NumberField *field)
{
    if (field->isEnabled())
        field->setFocus(Qt::OtherFocusReason);
    else
        Text1->setFocus(Qt::OtherFocusReason);
}

// ---- leaving the fields ---------------------------------------------------------------------

bool FrmObrix230000::refuseField(ui::NumberField *field, const std::optional<Refusal> &refusal)
{
    if (!refusal)
        return true;
    logPuja(refusal->message);
    if (refusal->field == OnRefusal::Clear)
        field->clear();
    return false;
}

bool FrmObrix230000::MONPAR_Validate()
{
    LimpiarMensaje();
    if (const std::optional<Refusal> refusal = refusedKeystroke(MONPAR))
        return refuseField(MONPAR, refusal);
    if (MONPAR->isNull() || !(MONPAR->value().toDouble() > 0)) {
        MONPAR->clear();
        return !auctionentry::emptyPartitionHoldsTheFocus(KAV_PUJA);
    }
    return refuseField(MONPAR, auctionentry::partitionValueRefusal(repoTerminal(), panel, MONPAR->value().toDouble(),
                                                                   enablements(), issueLookup()));
}

bool FrmObrix230000::POSAPE_Validate()
{
    LimpiarMensaje();
    if (const std::optional<Refusal> refusal = refusedKeystroke(POSAPE))
        return refuseField(POSAPE, refusal);
    if (POSAPE->isNull() || !(POSAPE->value().toDouble() > 0)) {
        POSAPE->clear();
        return !auctionentry::emptyPositionHoldsTheFocus(repoTerminal(), KAV_PUJA);
    }
    return refuseField(POSAPE,
                       auctionentry::initialPositionRefusal(repoTerminal(), panel, MONPAR->value(),
                                                            POSAPE->value().toDouble(), enablements(), issueLookup()));
}

// A bid just sent goes once: leaving its field does not send it again until it changes or the
// panel reloads.
bool FrmObrix230000::POSPUJ_Validate()
{
    if (m_sentBid && !POSPUJ->isNull() && POSPUJ->value().toDouble() == *m_sentBid)
        return true;
    bool cancel = false;
    ValidarPuja(cancel);
    return !cancel;
}

// ---- Enter in the initial position ------------------------------------------------------------

void FrmObrix230000::POSAPE_KeyDown(int keyCode)
{
    if (keyCode == kEnter)
        enterPosture();
    else
        ManejoTeclas(keyCode, {});
}

void FrmObrix230000::enterPosture()
{
    LimpiarMensaje();
    for (ui::NumberField *field : {MONPAR, POSAPE}) {
        if (const std::optional<Refusal> refusal = refusedKeystroke(field)) {
            field->clear();
            backTo(field);
            logPuja(refusal->message);
            return;
        }
    }
    const bool repo = repoTerminal();
    if (const std::optional<Refusal> refusal = auctionentry::postureRefusal(
            repo, KAV_PUJA, panel, MONPAR->value(), POSAPE->value(), enablements(), issueLookup())) {
        // The focus moves first: leaving a field empties the message line.
        ui::NumberField *field = refusal->focus.value(0) == MONPAR->objectName() ? MONPAR : POSAPE;
        if (refusal->field == OnRefusal::Clear)
            field->clear();
        else
            backTo(field);
        logPuja(refusal->message);
        return;
    }
    // Outside the phases that take a partition value or a position nothing is asked: nothing
    // would be sent.
    if (!sendingPhase(KAV_PUJA))
        return;
    const double posape = POSAPE->value().toDouble();
    const double move = auctionentry::roundedMove(posape - panel.RENPRE);
    if (!auctionentry::moveAsks(move, gParMP)) {
        EnviarPostura();
        return;
    }
    askBeforeSending(move, auctionentry::postureLogText(repo, panel, move, posape), &FrmObrix230000::EnviarPostura,
                     [this] {
                         MONPAR->clear();
                         POSAPE->clear();
                     });
}

void FrmObrix230000::askBeforeSending(double move, const QString &logText, void (FrmObrix230000::*send)(),
                                      const std::function<void()> &refused)
{
    QPointer<FrmObrix230000> self(this);
    gConfirmacionPendiente = true;
    const ui::Answer answer =
        ui::messageBox(auctionentry::confirmationPrompt(repoTerminal(), move), ui::Buttons::YesNo, ui::Icon::Question,
                       auctionentry::confirmationTitle(move), kNoIsTheDefault);
    // A notification that ended the question has cleared the flag: the question no longer stands.
    if (!self || !gConfirmacionPendiente)
        return;
    gConfirmacionPendiente = false;
    if (answer == ui::Answer::Yes) {
        (this->*send)();
        WriteLogEvento(0, caption(), QStringLiteral("Aceptó ") + logText, QStringLiteral("1"));
    } else {
        refused();
        WriteLogEvento(0, caption(), QStringLiteral("Rechazó ") + logText, QStringLiteral("1"));
    }
}

// ---- bids -------------------------------------------------------------------------------------

void FrmObrix230000::POSPUJ_KeyDown(int keyCode)
{
    switch (keyCode) {
    case kEnter: {
        bool cancel = false; // the focus stays in the bid whatever the checks say
        ValidarPuja(cancel);
        break;
    }
    case kKeypadPlus: quickBid(); break;
    case kKeypadMinus: break; // the field takes no sign: the key does nothing
    default: ManejoTeclas(keyCode, {});
    }
}

void FrmObrix230000::quickBid()
{
    if (!(panel.POSULT > 0)) {
        logPuja(QStringLiteral("Falta información sobre la última posición ...Verifique"));
        backTo(POSPUJ);
        return;
    }
    const std::optional<int> bid = auctionentry::quickBid(panel.POSULT, panel.PHACIA, gParIP);
    if (!bid) {
        logPuja(QStringLiteral("Puja fuera del rángo válido de valores"));
        backTo(POSPUJ);
        return;
    }
    POSPUJ->setValue(*bid);
    bool cancel = false;
    ValidarPuja(cancel);
}

void FrmObrix230000::ValidarPuja(bool &cancel)
{
    LimpiarMensaje();
    POSNUE->clear();
    if (const std::optional<Refusal> refusal = refusedKeystroke(POSPUJ)) {
        refuseField(POSPUJ, refusal);
        cancel = true;
        return;
    }
    const bool repo = repoTerminal();
    const auctionentry::BidCheck check =
        auctionentry::bidCheck(repo, KAV_PUJA, panel, POSPUJ->value(), enablements(), issueLookup());
    if (check.posnue)
        POSNUE->setValue(*check.posnue);
    if (check.endsSilently)
        return;
    if (check.refusal) {
        refuseField(POSPUJ, check.refusal);
        cancel = true;
        return;
    }
    // Outside the bidding phase nothing is asked: nothing would be sent.
    if (KAV_PUJA != 4)
        return;
    const double move = auctionentry::roundedMove(*check.posnue - panel.POSULT);
    if (!auctionentry::moveAsks(move, gParMP)) {
        EnviarPuja();
        return;
    }
    askBeforeSending(move, auctionentry::bidLogText(repo, panel, move, *check.posnue), &FrmObrix230000::EnviarPuja,
                     [this] { POSPUJ->clear(); });
}

// ---- the records ------------------------------------------------------------------------------

// Only a house operator who may deal sends, whatever fields stand open.
void FrmObrix230000::EnviarPostura()
{
    if (!mayDeal() || POSAPE->isNull())
        return;
    showServerRefusal(
        sendAuctionRecord(auctionselection::postureOf(panel, MONPAR->value(), POSAPE->value().toDouble(), sender())));
}

void FrmObrix230000::EnviarPuja()
{
    if (!mayDeal() || POSPUJ->isNull() || POSNUE->isNull())
        return;
    const double bid = POSPUJ->value().toDouble();
    showServerRefusal(
        sendAuctionRecord(auctionselection::bidOf(panel, int(bid), POSNUE->value().toDouble(), sender())));
    m_sentBid = bid;
}

std::optional<qint16> FrmObrix230000::sendAuctionRecord(const auctionselection::Selection &selection)
{
    if (!selection.overlongField.isEmpty()) {
        ui::messageBox(overlongValueText(selection.overlongField), ui::Buttons::Ok);
        return std::nullopt;
    }
    const qint32 port = repoTerminal() ? gPuerto2 : gPuerto0;
    const std::optional<qint16> reply =
        callMessaging(caption(), [&] { return enviar_subasta(selection.record, gIpServidor, port, 0); });
    if (reply)
        handleReply(*reply, caption(), selection.eventText, QString(), ReplyMessage::LogOnly);
    return reply;
}

void FrmObrix230000::showServerRefusal(std::optional<qint16> reply)
{
    if (reply && *reply != CodigoRespuesta::Accepted)
        logPuja(Manejo_Errores(*reply, QString()));
}
