// The priming of the repo order window: the fields primed for the caller's mode, and the base
// date.

#include "orders/repo/FrmObrix110000.h"

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/inputfields.h"

#include <QLabel>
#include <QRadioButton>

using namespace vaduru;
using namespace vaduru::orderfields;

namespace {

QDate handOffDate(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

using orderrules::is;

} // namespace

void FrmObrix110000::PrepararIngreso()
{
    const QString code = CodigoOpcion;
    EsOfertaPrevia = is(code, optioncode::kPreviousOfferEntry) || is(code, optioncode::kPreviousOfferModification);
    if (is(code, optioncode::kBoardNewOrder))
        primeNewEntry(true);
    else if (is(code, optioncode::kBoardOffer))
        primeBoardOffer();
    else if (is(code, optioncode::kOfferModification))
        primeModification(false);
    else if (is(code, optioncode::kPreviousOfferEntry))
        primeNewEntry(false);
    else if (is(code, optioncode::kPreviousOfferModification))
        primeModification(true);
    FechaBase = gFechaServidor.date().addDays(EsOfertaPrevia ? gDiasHabil : 0);
    if (EsOfertaPrevia)
        prepareSignal();
}

// A new order from the board's command bar, or a new previous offer: the house's identity and
// the validity date; the settlement term only for the order.
void FrmObrix110000::primeNewEntry(bool withSettlementTerm)
{
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    CODMER->setText(repoMarketCode(gSesion));
    MODNEG->setText(QStringLiteral("N"));
    T_INDV->setValue(0);
    TASVIG->setValue(0);
    CODMIE->setText(gOperador);
    CODCCM->setText(gCasa);
    CODACB->setText(gAgente);
    FECVEN->setDate(gFechaServidor.date().addDays(EsOfertaPrevia ? gDiasHabil : 0));
    CTACLI->setText(gCasa);
    CTACLC->setText(gCasa);
    TIPORD->setText(offer.tipord);
    if (withSettlementTerm) {
        PLALIQ->setValue(gParT31);
        if (is(offer.tipord, "C") || is(offer.tipord, "*"))
            selectOption(offer.tipord);
    } else if (is(offer.tipord, "C") || is(offer.tipord, "V")) {
        selectOption(offer.tipord);
    }
}

// An order against the offer chosen on the board: the offer's issue, terms, yield and amount.
void FrmObrix110000::primeBoardOffer()
{
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    CODMER->setText(repoMarketCode(gSesion));
    MODNEG->setText(QStringLiteral("N"));
    CODMIE->setText(gOperador);
    CODCCM->setText(gCasa);
    CODACB->setText(gAgente);
    FECVEN->setDate(gFechaServidor.date());
    CTACLI->setText(gCasa);
    CTACLC->setText(gCasa);
    T_INDV->setValue(offer.t_indv);
    TASVIG->setValue(0);
    VALORX->setText(offer.valorx);
    PLAORD->setValue(offer.plaord);
    PLALIQ->setValue(offer.plaliq);
    RENDIM->setValue(offer.rendim);
    VALNOM->setValue(offer.valnom);
    TIPORD->setText(offer.tipord);
    if (is(offer.tipord, "C") || is(offer.tipord, "V"))
        selectOption(offer.tipord);
}

// The modification of a pending order or of a previous offer: the row as its administration
// window handed it over, with the copies of the values the clear command goes back to.
void FrmObrix110000::primeModification(bool previousOffer)
{
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    CODMER->setText(offer.codmer);
    MODNEG->setText(offer.modneg);
    TIPORD->setText(offer.tipord);
    VALORX->setText(offer.valorx);
    PLAORD->setValue(offer.plaord);
    PLAORD2->setValue(offer.plaord);
    PLALIQ->setValue(offer.plaliq);
    PLALIQ2->setValue(offer.plaliq);
    RENDIM->setValue(offer.rendim);
    RENDIM2->setValue(offer.rendim);
    VALNOM->setValue(offer.valnom);
    if (previousOffer)
        VALNOM2->setValue(offer.valnom);
    FECVEN->setDate(handOffDate(offer.fecven));
    CODSEC->setText(offer.codsec);
    CTACLI->setText(offer.ctacli);
    CTACOD->setValue(offer.ctacod);
    CTATCU->setText(offer.ctatcu);
    COMCCB->setValue(offer.comccb);
    if (previousOffer)
        COMCCB2->setValue(offer.comccb);
    CODCLI->setText(offer.codcli);
    NUMORD->setValue(offer.numord);
    FECORD->setDate(handOffDate(offer.fecord));
    m_modifiedNumber = offer.numord;
    m_modifiedDate = FECORD->date();
    CODMIE->setText(offer.codmie);
    CODCCM->setText(offer.codccm);
    CODACB->setText(offer.codacb);
    if (previousOffer) {
        TIPTRA->setText(offer.tiptra);
        primeBuyerBlock();
    }
    T_INDV->setValue(offer.t_indv);
    TASVIG->setValue(0);
    primeIndividualTitle();
    const bool crossAllowed = previousOffer && is(offer.tipord, "*");
    if (is(offer.tipord, "C") || is(offer.tipord, "V") || crossAllowed)
        selectOption(offer.tipord);
}

// The title a sell or a cross names, when the issue is dealt in by individual titles.
void FrmObrix110000::primeIndividualTitle()
{
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    if (is(text(TIPORD), "C") || !isOne(T_INDV))
        return;
    NUMTIT->setText(offer.numtit);
    TASVIG->setValue(offer.tasvig);
    PERIOD->setText(offer.period);
    F_VENT->setDate(handOffDate(offer.f_vent));
}

// The buyer of a crossed previous offer; a maturity offer that is not a cross may become one,
// and its buyer's account then starts from the house.
void FrmObrix110000::primeBuyerBlock()
{
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    if (is(text(TIPORD), "*")) {
        CODSE1->setText(offer.codse1);
        CTACLC->setText(offer.ctaclc);
        CTACOC->setValue(offer.ctacoc);
        CTATCC->setText(offer.ctatcc);
        COMCCC->setValue(offer.comccc);
        COMCCC2->setValue(offer.comccc);
        CODCLC->setText(offer.codclc);
    } else if (is(text(TIPTRA), "V")) {
        CTACLC->setText(gCasa);
    }
}
