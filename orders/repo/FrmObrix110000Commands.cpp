// The commands of the repo order window: its keys (F7, F8 and F9 choose the side, but open the
// picker in a field that has one), the clear command (an entry starts again from an empty issue
// and empty clients; a modification goes back to the values it was opened with) and the close.

#include "orders/repo/FrmObrix110000.h"

#include "core/vaduru.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/conversions.h"
#include "platform/ui/inputfields.h"

#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>

using namespace vaduru;
using namespace vaduru::orderfields;

using entrykeys::EntryAction;
using orderrules::is;

namespace {

// The keys that open a field's picker rather than choose the cross side.
class LookupKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (ui::virtualKeyCode(key) != entrykeys::kF9)
            return QObject::eventFilter(watched, event);
        emit static_cast<ui::InputField *>(watched)->keyDown(entrykeys::kF9, key->modifiers());
        return true;
    }
};

} // namespace

void FrmObrix110000::LimpiarIngreso()
{
    if (AccionOrden != QLatin1String("M"))
        clearEntry();
    else if (maturityOfferModified())
        clearMaturityOffer();
    else
        clearModification();
}

// The entry modes keep the side, the house's identity and the validity date.
void FrmObrix110000::clearEntry()
{
    CODCLI->setAccepted(false);
    for (QWidget *field : QList<QWidget *>{CODCLI, CODSEC, CTATCU, CTACOD, CODSE1})
        field->setEnabled(true);
    CTACLI->setEnabled(false);
    CODCLC->setAccepted(false);
    for (QWidget *field : QList<QWidget *>{CODCLC, CTATCC, CTACOC})
        field->setEnabled(true);
    CTACLC->setEnabled(false);

    VALORX->setAccepted(false);
    for (ui::TextField *field : {VALORX, CODTIT, CSERIE, TIPTIT, COLOCA, CODTVA, RENTAX, TIPTAS})
        field->setText(QString());
    F_VENEMI->setDate(QDate());
    for (ui::NumberField *field : {DV, CODEMI, TIPANO})
        field->setValue(0);
    PERAMO->setValue(QVariant());

    NUMTIT->setText(QString());
    F_VENT->setDate(QDate());
    TASVIG->setValue(0);
    T_INDV->setValue(0);
    PERIOD->setText(QStringLiteral("0"));
    PLALIQ->setValue(QVariant());
    NUMTIT->setAccepted(false);
    if (!LblEtiqueta[11]->isHidden())
        showIndividualTitleRow(false);

    for (ui::TextField *field : {CODSEC, CTATCU, CODCLI, CODSE1, CODCLC, CTATCC})
        field->setText(QString());
    CTACLI->setText(gCasa);
    CTACLC->setText(gCasa);
    Text1->setText(QString());
    for (ui::NumberField *field : {PLAORD, RENDIM, VALNOM, CTACOD, COMCCB, COMCCC, CTACOC})
        field->setValue(QVariant());
    VALORX->setFocus();
}

// A pending order, or a typed previous offer: the three terms it was opened with.
void FrmObrix110000::clearModification()
{
    PLAORD->setValue(PLAORD2->value());
    PLALIQ->setValue(PLALIQ2->value());
    RENDIM->setValue(RENDIM2->value());
    PLAORD->setFocus();
}

// A previous offer generated at maturity: its side, clients and title as it was opened, the side
// again one-way.
void FrmObrix110000::clearMaturityOffer()
{
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    PLAORD->setValue(PLAORD2->value());
    PLALIQ->setValue(PLALIQ2->isNull() ? QVariant(0) : PLALIQ2->value());
    RENDIM->setValue(RENDIM2->value());
    VALNOM->setValue(VALNOM2->value());
    selectOption(offer.tipord);
    CODSEC->setText(offer.codsec);
    CTACLI->setText(offer.ctacli);
    CTACOD->setValue(offer.ctacod);
    CTATCU->setText(offer.ctatcu);
    COMCCB->setValue(COMCCB2->value());
    CODCLI->setText(offer.codcli);
    const bool cross = is(text(TIPORD), "*");
    if (cross) {
        CODSE1->setText(offer.codse1);
        CTACLC->setText(offer.ctaclc);
        CTACOC->setValue(offer.ctacoc);
        CTATCC->setText(offer.ctatcc);
        COMCCC->setValue(COMCCC2->value());
        CODCLC->setText(offer.codclc);
    }
    OptCompra->setEnabled(!is(text(TIPORD), "V"));
    OptVenta->setEnabled(!is(text(TIPORD), "C"));
    OptCruzada->setEnabled(true);
    for (QWidget *field : QList<QWidget *>{CODCLI, CODSEC, CTACLI, CTACOD, CTATCU})
        field->setEnabled(false);
    if (cross) {
        for (QWidget *field : QList<QWidget *>{CODCLC, CODSE1, CTACOC, CTATCC, CTACLC})
            field->setEnabled(false);
    }
    const bool sideNamesTitle = !is(text(TIPORD), "C");
    if (isOne(T_INDV)) {
        if (!offer.numtit.isEmpty() && sideNamesTitle) {
            NUMTIT->setText(offer.numtit);
            // The title is checked again as at the opening; its refusal has been shown and the
            // number stays for the operator to correct.
            m_clearRevalidating = true;
            const auto revalidated = qScopeGuard([this] { m_clearRevalidating = false; });
            runRule(QStringLiteral("NUMTIT"));
        } else {
            NUMTIT->setText(QString());
            F_VENT->setDate(QDate());
            TASVIG->setValue(0);
            PERIOD->setText(QStringLiteral("0"));
            NUMTIT->setAccepted(false);
        }
    }
    if (isOne(T_INDV) && sideNamesTitle && !NUMTIT->isHidden() && NUMTIT->isEnabled())
        NUMTIT->setFocus();
    else
        PLAORD->setFocus();
}

void FrmObrix110000::bindKeys()
{
    entrykeys::EntryActions actions =
        orderActions({[this] { CerrarVentana(); }, [this] { AceptarIngreso(); }, [this] { LimpiarIngreso(); }});
    actions.on(EntryAction::SelectBuy, [this] { chooseSide(OptCompra); })
        .on(EntryAction::SelectSell, [this] { chooseSide(OptVenta); })
        .on(EntryAction::SelectCross, [this] { chooseSide(OptCruzada); });
    routeKeys(actions);
    // Installed after the key table, so that these fields see their F9 first.
    auto *lookups = new LookupKeys(this);
    for (QWidget *field : QList<QWidget *>{VALORX, CODCLI, CODCLC, CODSEC, CODSE1})
        field->installEventFilter(lookups);
}

void FrmObrix110000::CerrarVentana()
{
    close();
}
