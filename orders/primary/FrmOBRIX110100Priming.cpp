// The primary order window primed from the hand-off state, by the code of the option that
// opened it.

#include "orders/primary/FrmOBRIX110100.h"

#include "core/marketparameters.h"
#include "core/ordertext.h"
#include "core/vaduru.h"
#include "orders/shared/amountrules.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/inputfields.h"

#include <QLabel>

using namespace vaduru;
using namespace vaduru::orderfields;

namespace {

using orderrules::is;

} // namespace

// One option code leads to one priming method. A code that matches none leaves the order fields as
// built, but the rights are still set, because primeRights stands after the chain and runs for
// every code.
void FrmOBRIX110100::PrepararOrden()
{
    const QString code = CodigoOpcion;
    using namespace optioncode;
    if (code == QLatin1String(kBoardNewOrder))
        primeBoardNewSale();
    else if (code == QLatin1String(kBoardOffer))
        primeOfferPurchase(false);
    else if (code == QLatin1String(kBoardAuctionOffer))
        primeOfferPurchase(true);
    else if (code == QLatin1String(kOfferModification))
        primeModification();
    else if (code == QLatin1String(kAgreedSale))
        primeAgreedSale();
    else if (code == QLatin1String(kAgreedConfirmation))
        primeAgreedConfirmation();
    else if (code == QLatin1String(kAgreedModification))
        primeAgreedModification();
    else if (code == QLatin1String(kMenuPrimaryCross))
        primeCross();
    primeRights();
}

// For orders entered in the session user's own name, as opposed to primeOfferOwner, which takes
// the owner from the offer.
void FrmOBRIX110100::ownUserStep()
{
    CODMIE->setText(gOperador);
    CODCCM->setText(gCasa);
    // The account client starts out as the house code. It is read back from CODCCM, so CODCCM has
    // to be filled first.
    CTACLI->setText(CODCCM->text());
    CODACB->setText(gAgente);
    // The validity starts as the server's day and not the workstation's, whose clock may differ.
    FECVEN->setDate(gFechaServidor.date());
}

// Reads CODMER, so it must follow the line that sets the market. It only switches to shares; any
// other market keeps the percent and amount captions the window was built with.
void FrmOBRIX110100::shareStep()
{
    if (is(CODMER->text(), "1"))
        showShares(true);
}

// Changes captions, total and number format together, so that they cannot disagree. With true,
// "Precio %" and "Monto $" become "Precio $" and "No. Acciones", and the total appears; false puts
// them back, as the clear command does.
void FrmOBRIX110100::showShares(bool shares)
{
    LblEtiqueta[PriceLabel]->setText(shares ? QStringLiteral("Precio $") : QStringLiteral("Precio %"));
    LblEtiqueta[AmountLabel]->setText(shares ? QStringLiteral("No. Acciones") : QStringLiteral("Monto $"));
    LblEtiqueta[TotalLabel]->setVisible(shares);
    VALTRA->setVisible(shares);
    setNumberFormat(VALNOM, shares ? kSharesFormat : kAmountFormat);
}

void FrmOBRIX110100::totalAmountStep()
{
    // There is a total only for shares with both price and amount present. In the other cases
    // VALTRA keeps its last text.
    if (!is(CODMER->text(), "1") || PRECIO->isNull() || VALNOM->isNull())
        return;
    const double price = PRECIO->value().toDouble();
    const double amount = VALNOM->value().toDouble();
    // Zero is accepted and gives a total; a negative value leaves the old text in place.
    if (price >= 0 && amount >= 0)
        VALTRA->setText(orderrules::cashAmountText(price, amount));
}

// Only the value 1 in the offer ticks the box. Any other value unticks it and sets OP_ESP to 0.
void FrmOBRIX110100::specialOperationStep()
{
    if (OfertaSeleccionada.op_esp == 1) {
        BANDER->setValue(1);
        return;
    }
    BANDER->setValue(0);
    OP_ESP->setValue(0);
}

void FrmOBRIX110100::remoteAccountStep(bool bothSides, bool correlativeAsFiveDigits)
{
    // Applies only to an operator whose type is R; for everybody else the account fields stay as
    // primed and open.
    if (!isOperator() || !is(gTipoOperador, "R"))
        return;
    Q_UNUSED(correlativeAsFiveDigits); // a number field shows its own format; the value is the same
    // Client, correlative and account type of one side form a block. The buyer's block is added
    // only on request, so a purchase from the board changes the seller's fields alone.
    QList<std::tuple<ui::TextField *, ui::NumberField *, ui::TextField *>> blocks = {{CTACLI, CTACOD, CTATCU}};
    if (bothSides)
        blocks.append({CTACLC, CTACOC, CTATCC});
    const HouseAccount account = sessionHouseAccount();
    for (const auto &[accountClient, correlative, accountType] : blocks) {
        accountClient->setText(account.client);
        correlative->setValue(account.code);
        accountType->setText(account.type);
        // Closed because the account is given by the session's house and not by the person
        // entering the order.
        for (QWidget *field : {static_cast<QWidget *>(accountClient), static_cast<QWidget *>(correlative),
                               static_cast<QWidget *>(accountType)})
            field->setEnabled(false);
    }
}

// The issue, term and price of the chosen offer, and its order number and date.
void FrmOBRIX110100::primeOfferKey()
{
    // Amount, order number and date are not set here; the callers do that, as they differ in which
    // amount is shown.
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    VALORX->setText(offer.valorx);
    PLAORD->setValue(offer.plaord);
    PRECIO->setValue(offer.precio);
}

// The seller's block of an offer being modified.
void FrmOBRIX110100::primeSellerSide()
{
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    NUMORD->setValue(offer.numord);
    FECORD->setText(offer.fecord);
    CODCLI->setText(offer.codcli);
    CODSEC->setText(offer.codsec);
    CTACLI->setText(offer.ctacli);
    CTACOD->setValue(offer.ctacod);
    CTATCU->setText(offer.ctatcu);
    COMCCB->setValue(offer.comccb);
    // An offer date that is not in day/month/year form gives an invalid QDate, which is what the
    // field then receives.
    FECVEN->setDate(QDate::fromString(offer.fecven, u"dd/MM/yyyy"));
}

// The modified offer's issue, term, price and amount; the price and amount also as they were.
void FrmOBRIX110100::primeModifiedOffer()
{
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    VALORX->setText(offer.valorx);
    PLAORD->setValue(offer.plaord);
    PRECIO->setValue(offer.precio);
    PRECIO2->setValue(offer.precio);
    VALNOM->setValue(offer.valnom);
    VALNOM2->setValue(offer.valnom);
    MONTO->setValue(offer.valnom);
    // Comes last because it reads the price and amount just set. It also needs CODMER, which both
    // callers fill beforehand.
    totalAmountStep();
}

// The modified offer's house, user and agent; the user and agent also as they were.
void FrmOBRIX110100::primeOfferOwner()
{
    // orderFields passes both copies on, so the order carries the user and agent before and after
    // a change.
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    CODCCM->setText(offer.codccm);
    CODMIE->setText(offer.codmie);
    CODMIE2->setText(offer.codmie);
    CODACB->setText(offer.codacb);
    CODACB2->setText(offer.codacb);
}

void FrmOBRIX110100::primeBoardNewSale()
{
    CODMER->setText(QStringLiteral("p"));
    TIPORD->setText(QStringLiteral("V"));
    CONAMO->setValue(0);
    MONTO->setValue(0);
    OP_ESP->setValue(0);
    // An operator gets his own codes and modality N. Anyone else gets n and no user, house or
    // agent; for an administrator layoutSale then keeps the entry fields closed until an acting
    // user is validated.
    if (isOperator()) {
        MODNEG->setText(QStringLiteral("N"));
        CODMIE->setText(gOperador);
        CODCCM->setText(gCasa);
        CTACLI->setText(CODCCM->text());
        CTACLC->setText(CODCCM->text());
        CODACB->setText(gAgente);
    } else {
        MODNEG->setText(QStringLiteral("n"));
    }
    // Runs after the account clients are set, as it replaces the house code in them with the
    // account of a remote operator's house.
    remoteAccountStep(true, false);
    appendCaption(isOperator() ? QStringLiteral(" Ingreso Venta Normal")
                               : QStringLiteral(" Ingreso Venta Normal Saldo"));
}

// Serves the normal and the auction offer; the flag decides which modality letters count and
// whether the amount is taken over.
void FrmOBRIX110100::primeOfferPurchase(bool auction)
{
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    CODMER->setText(offer.codmer);
    MODNEG->setText(offer.modneg);
    shareStep();
    TIPORD->setText(QStringLiteral("C"));
    ownUserStep();
    primeOfferKey();
    // An auction is bought for the offered amount. In a normal purchase VALNOM stays unset for the
    // buyer to enter, while MONTO keeps the offered amount in both cases.
    if (auction)
        VALNOM->setValue(offer.valnom);
    MONTO->setValue(offer.valnom);
    if (auction)
        totalAmountStep();
    NUMORD->setValue(offer.numord);
    FECORD->setText(offer.fecord);
    const QString mode = modality();
    // A lower-case letter stands for a remaining balance. With auction true, r gives true and R
    // gives false; without it, n and N do the same.
    const bool remainder = is(mode, auction ? "r" : "n");
    if (auction) {
        REMATE->setValue(1);
        specialOperationStep();
    } else if (remainder) {
        PLAORD2->setValue(offer.plaord);
    }
    // A remainder keeps the offer's CONAMO and a full order starts at 0. With any other letter the
    // field is not touched.
    if (remainder)
        CONAMO->setValue(offer.conamo);
    else if (is(mode, auction ? "R" : "N"))
        CONAMO->setValue(0);
    if (!auction)
        remoteAccountStep(false, true);
    // A letter outside the expected pair appends an empty text, so the title stays as it was.
    if (auction)
        appendCaption(is(mode, "r")   ? QStringLiteral(" Ingreso Compra Remate Saldo")
                      : is(mode, "R") ? QStringLiteral(" Ingreso Compra Remate")
                                      : QString());
    else
        appendCaption(is(mode, "n")   ? QStringLiteral(" Ingreso Compra Normal Saldo")
                      : is(mode, "N") ? QStringLiteral(" Ingreso Compra Normal")
                                      : QString());
}

void FrmOBRIX110100::primeModification()
{
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    CODMER->setText(offer.codmer);
    MODNEG->setText(offer.modneg);
    // Before the amounts are set, so that VALNOM already has the share format when
    // primeModifiedOffer fills it.
    shareStep();
    TIPORD->setText(QStringLiteral("V"));
    // The order of these three does not matter among themselves, as they fill different fields.
    primeModifiedOffer();
    primeSellerSide();
    primeOfferOwner();
    const QString mode = modality();
    if (is(mode, "N")) {
        BANDER->setValue(0);
        CONAMO->setValue(0);
    } else if (is(mode, "n")) {
        // The remaining balance of a normal sale keeps its CONAMO, whereas N above starts at 0.
        CONAMO->setValue(offer.conamo);
    } else if (is(mode, "R") || is(mode, "r")) {
        CODCCP->setText(offer.codccp);
        // Both arms are wrapped in QVariant so that the conditional has a single type. For r the
        // offer's CONAMO is kept, for R it is 0.
        CONAMO->setValue(is(mode, "r") ? QVariant(offer.conamo) : QVariant(0));
        specialOperationStep();
    }
    appendCaption(is(mode, "N")   ? QStringLiteral(" Modificación Venta Normal")
                  : is(mode, "n") ? QStringLiteral(" Modificación Venta Normal Saldo")
                  : is(mode, "R") ? QStringLiteral(" Modificación Venta Remate")
                  : is(mode, "r") ? QStringLiteral(" Modificación Venta Remate Saldo")
                                  : QString());
}

// Takes nothing from a chosen offer: the seller starts the agreement, so issue, price and amount
// are left for entry.
void FrmOBRIX110100::primeAgreedSale()
{
    CODMER->setText(QStringLiteral("p"));
    MODNEG->setText(QStringLiteral("P"));
    TIPORD->setText(QStringLiteral("V"));
    ownUserStep();
    OP_ESP->setValue(0);
    CONAMO->setValue(0);
    MONTO->setValue(0);
    appendCaption(QStringLiteral(" Ingreso Venta Precios Convenidos"));
}

// The buyer's answer to an agreed sale. Issue, term, price, amount and counterpart come from the
// offer, while user, house, agent and validity are the session's own through ownUserStep.
void FrmOBRIX110100::primeAgreedConfirmation()
{
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    CODMER->setText(offer.codmer);
    MODNEG->setText(QStringLiteral("P"));
    shareStep();
    TIPORD->setText(QStringLiteral("C"));
    CODCCP->setText(offer.codccp);
    ownUserStep();
    CONAMO->setValue(0);
    primeOfferKey();
    VALNOM->setValue(offer.valnom);
    MONTO->setValue(offer.valnom);
    // Needs market, price and amount, all set above it.
    totalAmountStep();
    NUMORD->setValue(offer.numord);
    FECORD->setText(offer.fecord);
    specialOperationStep();
    appendCaption(QStringLiteral(" Ingreso Compra Precios Convenidos"));
}

void FrmOBRIX110100::primeAgreedModification()
{
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    CODMER->setText(offer.codmer);
    shareStep();
    // Fixed to P and not read from the offer, as the option code already says that this is an
    // agreed order.
    MODNEG->setText(QStringLiteral("P"));
    TIPORD->setText(QStringLiteral("V"));
    primeModifiedOffer();
    CODCCP->setText(offer.codccp);
    primeOfferOwner();
    specialOperationStep();
    // Fills the seller's account and the validity date from the offer, so the date here is the
    // offer's and not the server's day.
    primeSellerSide();
    CONAMO->setValue(0);
    appendCaption(QStringLiteral(" Modificación Venta Precios Convenidos"));
}

// One house stands on both sides, so both account clients start with the same house code. There is
// no offer behind a cross, and issue, price and amount are left for entry.
void FrmOBRIX110100::primeCross()
{
    CODMER->setText(QStringLiteral("p"));
    MODNEG->setText(QStringLiteral("C"));
    TIPORD->setText(QStringLiteral("*"));
    CODMIE->setText(gOperador);
    CODCCM->setText(gCasa);
    CTACLI->setText(CODCCM->text());
    CTACLC->setText(CODCCM->text());
    CODACB->setText(gAgente);
    FECVEN->setDate(gFechaServidor.date());
    OP_ESP->setValue(0);
    CONAMO->setValue(0);
    MONTO->setValue(0);
    appendCaption(QStringLiteral(" Ingreso Operación Cruzada Cruce"));
}

// An administrator's rights come with the acting user he names.
void FrmOBRIX110100::primeRights()
{
    // An operator takes the session's rights. For anyone else all four start as N, the restrictive
    // answer until writeCheckEffects brings in others.
    const bool own = isOperator();
    mTitex1 = own ? gTitex1 : QStringLiteral("N");
    mTitex2 = own ? gTitex2 : QStringLiteral("N");
    mNegAfp = own ? gNegAfp : QStringLiteral("N");
    mOpeGar = own ? gOpeGar : QStringLiteral("N");
}
