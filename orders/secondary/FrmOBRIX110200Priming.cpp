// The priming of the secondary order window by caller code: what the opener left in the hand-off
// state, the session and the market parameters go into the fields, from building blocks that
// each caller code runs in its own order.

#include "orders/secondary/FrmOBRIX110200.h"

#include "core/marketparameters.h"
#include "core/ordertext.h"
#include "core/vaduru.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/containers.h"

#include <QLabel>

using namespace vaduru;
using namespace vaduru::orderfields;

namespace {

// Primes the secondary order window's fields from the hand-off block, the session globals and the
// market parameters. CargarOpcion matches CodigoOpcion to one routine per caller code; that
// routine sets market, modality and side, then runs the shared blocks. Several blocks read fields
// rather than the source data, so order matters: primeShares and primeTitle test CODMER,
// primeTitle also tests T_INDV, which primeFlags writes, and primeHouse copies CODCCM. A block
// that runs later overwrites what an earlier one put in the same field.
QDate dateOf(const QString &text)
{
    // Day first, two digits each: "05/03/2030" is 5 March. Text that does not fit the pattern,
    // empty text included, gives an invalid QDate, not an error.
    return QDate::fromString(text, u"dd/MM/yyyy");
}

// Returns a reference to the global block, not a copy, so each call reads the block as it stands
// at that moment.
const SelectedOfferBlock &offer()
{
    return OfertaSeleccionada;
}

} // namespace

// Runs the routine of the matching code and stops; a code that is not in the table leaves the
// fields as they were.
void FrmOBRIX110200::CargarOpcion()
{
    // A new caller code needs a row here as well as its routine, since the pointer in the row is
    // what gets called.
    const struct {
        const char *code;
        void (FrmOBRIX110200::*prime)();
    } byCode[] = {
        {optioncode::kBoardNewOrder, &FrmOBRIX110200::primeBoardNewOrder},
        {optioncode::kBoardOffer, &FrmOBRIX110200::primeBoardOffer},
        {optioncode::kBoardAuctionOffer, &FrmOBRIX110200::primeBoardAuctionOffer},
        {optioncode::kOfferModification, &FrmOBRIX110200::primeOrderModification},
        {optioncode::kAgreedSale, &FrmOBRIX110200::primeAgreedSale},
        {optioncode::kAgreedConfirmation, &FrmOBRIX110200::primeAgreedMatch},
        {optioncode::kAgreedModification, &FrmOBRIX110200::primeAgreedModification},
        {optioncode::kMenuSecondaryCross, &FrmOBRIX110200::primeMenuCross},
    };
    for (const auto &entry : byCode) {
        if (CodigoOpcion == QLatin1String(entry.code)) {
            (this->*entry.prime)();
            return;
        }
    }
}

// ---- building blocks ---------------------------------------------------------------------------

void FrmOBRIX110200::primeSession()
{
    CODMIE->setText(gOperador);
    CODCCM->setText(gCasa);
    CODACB->setText(gAgente);
    FECVEN->setDate(gFechaServidor.date());
}

// SES with HOUSE between its halves: the owner and house, the house's account client part, then
// the agent and the server date.
void FrmOBRIX110200::primeSessionWithHouse()
{
    CODMIE->setText(gOperador);
    CODCCM->setText(gCasa);
    // Has to follow the CODCCM write, because primeHouse copies that field and not gCasa.
    primeHouse();
    CODACB->setText(gAgente);
    FECVEN->setDate(gFechaServidor.date());
}

// The chosen sell offer taken by a buy: its terms, its individual title and its order.
void FrmOBRIX110200::primeChosenOffer()
{
    primeOffer();
    primeTotal();
    // The flags go in before the title: primeTitle reads T_INDV from its field, not from the
    // offer.
    primeFlags();
    primeTitle();
    NUMORD->setValue(offer().numord);
    FECORD->setDate(dateOf(offer().fecord));
}

// Fills only the client part of the account; CTACOD and CTATCU keep their contents.
void FrmOBRIX110200::primeHouse()
{
    CTACLI->setText(CODCCM->text());
}

// Used by the routines that start with no chosen offer, where these flags have no other source.
void FrmOBRIX110200::primeZero()
{
    for (ui::NumberField *flag : {OP_INT, T_INDV, NO_MUL, TASVIG, OP_ESP})
        flag->setValue(0);
}

// Changes the layout one way only: outside market "2" it returns without restoring the other
// labels. CODMER must therefore be set before the call. setUpNewEntryIssue relies on it too and
// calls setFixedIncomeLayout for the other case.
void FrmOBRIX110200::primeShares()
{
    if (text(CODMER) != QLatin1String("2"))
        return;
    LblEtiqueta[3]->setText(QStringLiteral("Precio $"));
    LblEtiqueta[4]->setText(QStringLiteral("No. Acciones"));
    LblEtiqueta[5]->setVisible(true);
    VALTRA->setVisible(true);
    setNumberFormat(VALNOM, kSharesFormat);
}

void FrmOBRIX110200::primeOffer()
{
    VALORX->setText(offer().valorx);
    PLAORD->setValue(offer().plaord);
    PRECIO->setValue(offer().precio);
    VALNOM->setValue(offer().valnom);
}

// Each caller runs this after primeOffer, so the term, price and nominal amount are already in
// their fields when showTotalAmount runs.
void FrmOBRIX110200::primeTotal()
{
    showTotalAmount();
}

void FrmOBRIX110200::primeFlags()
{
    T_INDV->setValue(offer().t_indv);
    NO_MUL->setValue(offer().no_mul);
}

void FrmOBRIX110200::primeTitle()
{
    // Both fields must be primed already. Market "s" with T_INDV 1 goes on; market "2", or "s"
    // with T_INDV 0, leaves the title fields untouched.
    if (text(CODMER) != QLatin1String("s") || !isOne(T_INDV))
        return;
    F_VENT->setDate(dateOf(offer().f_vent));
    PERIOD->setText(offer().period);
    TASVIG->setValue(offer().tasvig);
    // The title number is carried over only when an order is modified; otherwise NUMTIT keeps its
    // contents.
    if (AccionOrden == QLatin1String("M"))
        NUMTIT->setText(offer().numtit);
}

void FrmOBRIX110200::primeSpecial()
{
    // With op_esp 1 only BANDER[0] is written here; in the other case OP_ESP is cleared explicitly
    // along with it.
    if (offer().op_esp == 1) {
        BANDER[0]->setValue(1);
        return;
    }
    BANDER[0]->setValue(0);
    OP_ESP->setValue(0);
}

void FrmOBRIX110200::primeInternational()
{
    if (offer().op_int == 1) {
        BANDER[2]->setValue(1);
        // The reference is copied only with op_int 1; otherwise NUMREF is not touched.
        NUMREF->setValue(offer().numref);
        return;
    }
    BANDER[2]->setValue(0);
    OP_INT->setValue(0);
}

// The house account a remote operator deals on, in the first block, locked.
void FrmOBRIX110200::primeRemote()
{
    const HouseAccount account = sessionHouseAccount();
    CTACLI->setText(account.client);
    CTACOD->setValue(account.code);
    CTATCU->setText(account.type);
    for (QWidget *field : QList<QWidget *>{CTACLI, CTACOD, CTATCU})
        field->setEnabled(false);
}

// The order being modified: its number, client, account, commission and validity. The account is
// the order's, from the hand-off block; the session's house account stays the session's.
void FrmOBRIX110200::primeModification()
{
    NUMORD->setValue(offer().numord);
    FECORD->setDate(dateOf(offer().fecord));
    CODCLI->setText(offer().codcli);
    CODSEC->setText(offer().codsec);
    CTACLI->setText(offer().ctacli);
    CTACOD->setValue(offer().ctacod);
    CTATCU->setText(offer().ctatcu);
    COMCCB->setValue(offer().comccb);
    FECVEN->setDate(dateOf(offer().fecven));
}

// ---- by caller code ----------------------------------------------------------------------------

void FrmOBRIX110200::primeBoardNewOrder()
{
    CODMER->setText(QStringLiteral("s"));
    MODNEG->setText(QStringLiteral("N"));
    TIPORD->setText(QStringLiteral("V"));
    CODMIE->setText(gOperador);
    CODCCM->setText(gCasa);
    // A local operator gets just the house code in both client fields; a remote one gets the full
    // session house account in both blocks, locked.
    if (!isRemoteOperator()) {
        primeHouse();
        CTACLC->setText(CODCCM->text());
    } else {
        primeRemote();
        const HouseAccount account = sessionHouseAccount();
        CTACLC->setText(account.client);
        CTACOC->setValue(account.code);
        CTATCC->setText(account.type);
        for (QWidget *field : QList<QWidget *>{CTACLC, CTACOC, CTATCC})
            field->setEnabled(false);
    }
    CODACB->setText(gAgente);
    FECVEN->setDate(gFechaServidor.date());
    primeZero();
    // There is no offer to supply a term, so it starts from the market parameter.
    PLAORD->setValue(gParT21);
    appendCaption(" Ingreso Venta Normal");
}

void FrmOBRIX110200::primeBoardOffer()
{
    CODMER->setText(offer().codmer);
    MODNEG->setText(offer().modneg);
    TIPORD->setText(offer().tipord);
    // Needs the offer's market in CODMER, set just above.
    primeShares();
    primeSession();
    primeOffer();
    primeTotal();
    primeFlags();
    // Runs after primeSession, which puts the house into CODCCM.
    primeHouse();
    if (text(TIPORD) == QLatin1String("V")) {
        appendCaption(" Ingreso Venta Normal");
    } else {
        // An individual title bought in market "s" also fills the second set of fields. With term
        // 30, price 101 and amount 5000, PLAORD2 gets 30 and PRECIO2 gets 101; VALNOM2 gets 5000
        // only when NO_MUL is 0. With NO_MUL 1, VALNOM2 and TN_IND stay as they are.
        if (text(CODMER) == QLatin1String("s") && isOne(T_INDV)) {
            primeTitle();
            PLAORD2->setValue(PLAORD->value());
            PRECIO2->setValue(PRECIO->value());
            if (number(NO_MUL) == 0.0) {
                VALNOM2->setValue(VALNOM->value());
                TN_IND->setValue(offer().tn_ind);
            }
        }
        appendCaption(" Ingreso Compra Normal");
    }
    // Comes last so that the remote operator's account replaces the client part written by
    // primeHouse.
    if (isRemoteOperator())
        primeRemote();
}

void FrmOBRIX110200::primeBoardAuctionOffer()
{
    CODMER->setText(offer().codmer);
    MODNEG->setText(offer().modneg);
    primeShares();
    // The side is fixed to "C", not read from the offer, because this order is the buy that
    // answers the offer.
    TIPORD->setText(QStringLiteral("C"));
    primeSessionWithHouse();
    primeChosenOffer();
    REMATE->setValue(1);
    primeSpecial();
    setCaption("KAV - MSecundario - Ingreso Compra Remate");
}

void FrmOBRIX110200::primeOrderModification()
{
    CODMER->setText(offer().codmer);
    MODNEG->setText(offer().modneg);
    primeShares();
    TIPORD->setText(offer().tipord);
    primeOffer();
    // PRECIO2 receives the same offer price as PRECIO.
    PRECIO2->setValue(offer().precio);
    primeTotal();
    primeModification();
    F_VENT->setDate(dateOf(offer().f_vent));
    // Owner, house and agent come from the order being modified, not from the session.
    CODCCM->setText(offer().codccm);
    CODMIE->setText(offer().codmie);
    CODACB->setText(offer().codacb);
    primeFlags();
    // Read back from TIPORD, so it depends on the side having been set above.
    const bool sale = text(TIPORD) == QLatin1String("V");
    if (sale && text(CODMER) == QLatin1String("s") && isOne(T_INDV)) {
        NUMTIT->setText(offer().numtit);
        TASVIG->setValue(offer().tasvig);
        PERIOD->setText(offer().period);
        F_VENT->setDate(dateOf(offer().f_vent));
    }
    // Only "N" and "R" have a branch; another modality keeps its caption and its special and
    // international flags.
    const QString modality = text(MODNEG);
    if (modality == QLatin1String("N")) {
        if (offer().tn_ord == 1) {
            BANDER[0]->setValue(1);
        } else {
            BANDER[0]->setValue(0);
            TN_ORD->setValue(0);
        }
        // A normal buy skips this, leaving BANDER[2], NUMREF and OP_INT alone.
        if (sale)
            primeInternational();
        setCaption(sale ? "KAV - MSecundario - Modificación Venta Normal"
                        : "KAV - MSecundario - Modificación Compra Normal");
    } else if (modality == QLatin1String("R")) {
        REMATE->setValue(1);
        CODCCP->setText(offer().codccp);
        primeSpecial();
        primeInternational();
        setCaption("KAV - MSecundario - Modificación Venta Remate");
    }
}

void FrmOBRIX110200::primeAgreedSale()
{
    CODMER->setText(QStringLiteral("s"));
    MODNEG->setText(QStringLiteral("P"));
    TIPORD->setText(QStringLiteral("V"));
    primeSessionWithHouse();
    primeZero();
    PLAORD->setValue(gParTP1);
    appendCaption(" Ingreso Venta Precios Convenidos");
}

void FrmOBRIX110200::primeAgreedMatch()
{
    CODMER->setText(offer().codmer);
    MODNEG->setText(QStringLiteral("P"));
    primeShares();
    TIPORD->setText(QStringLiteral("C"));
    // setText does not emit textEdited, so this write does not run counterpartyEdited.
    CODCCP->setText(offer().codccp);
    primeSessionWithHouse();
    primeChosenOffer();
    primeSpecial();
    setCaption("KAV - MSecundario - Ingreso Compra Precios Convenidos");
}

void FrmOBRIX110200::primeAgreedModification()
{
    CODMER->setText(offer().codmer);
    primeShares();
    MODNEG->setText(QStringLiteral("P"));
    TIPORD->setText(QStringLiteral("V"));
    primeOffer();
    PRECIO2->setValue(offer().precio);
    primeTotal();
    CODCCP->setText(offer().codccp);
    CODCCM->setText(offer().codccm);
    CODMIE->setText(offer().codmie);
    CODACB->setText(offer().codacb);
    primeModification();
    primeFlags();
    // Follows primeFlags because it tests T_INDV.
    primeTitle();
    primeSpecial();
    primeInternational();
    setCaption("KAV - MSecundario - Modificación Venta Precios Convenidos");
}

void FrmOBRIX110200::primeMenuCross()
{
    CODMER->setText(QStringLiteral("s"));
    MODNEG->setText(QStringLiteral("C"));
    TIPORD->setText(QStringLiteral("*"));
    CODMIE->setText(gOperador);
    CODCCM->setText(gCasa);
    primeHouse();
    // Both client fields start with the house code, and unlike primeBoardNewOrder there is no
    // separate path for a remote operator.
    CTACLC->setText(CODCCM->text());
    CODACB->setText(gAgente);
    FECVEN->setDate(gFechaServidor.date());
    primeZero();
    PLAORD->setValue(gParTC1);
    appendCaption(" Ingreso Operación Cruzada Cruce");
}
