#include "orders/primary/FrmOBRIX110100.h"

#include "core/ordertext.h"
#include "core/vaduru.h"
#include "orders/shared/orderfields.h"
#include "orders/shared/ordersending.h"
#include "platform/base/messagebox.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"

#include <QLabel>
#include <QTimer>

using namespace vaduru;
using namespace vaduru::orderfields;
using entrykeys::EntryAction;

namespace {

using orderrules::is;

} // namespace

FrmOBRIX110100::FrmOBRIX110100(QWidget *owner)
    : OrderWindow(kName, entrykeys::EntryWindow::PrimaryOrder, owner)
{
    setWindowTitle(text(kDesignCaption));
    buildControls();
    buildCommandBar();
    setTabOrders();
    bindKeys();
    connectFieldRules();
}

void FrmOBRIX110100::bindKeys()
{
    entrykeys::EntryActions actions =
        orderActions({[this] { CerrarVentana(); }, [this] { AceptarOrden(); }, [this] { LimpiarOrden(); }});
    actions.on(EntryAction::ClearThenIssue, [this] {
        LimpiarOrden();
        // After the focus sink has passed the focus on.
        QTimer::singleShot(0, this, [this] {
            if (VALORX->isEnabled())
                VALORX->setFocus();
        });
    });
    // The validity date has no key handler of its own: its keys are the window's.
    routeKeys(actions, {FECVEN});
}

// ---- loading ---------------------------------------------------------------------------------

void FrmOBRIX110100::Form_Load()
{
    dockUnderMainWindow();
    PrepararOrden();
    ColoresVentana();
    if (!openOwnConnection())
        return;
    layOutOrder();
}

bool FrmOBRIX110100::isOperator() const
{
    return is(gAcceso, "C") && is(gModulo, "O");
}

bool FrmOBRIX110100::isAdministrator() const
{
    return is(gAcceso, "C") && is(gModulo, "M");
}

QString FrmOBRIX110100::modality() const
{
    return MODNEG->text();
}

QString FrmOBRIX110100::side() const
{
    return TIPORD->text();
}

void FrmOBRIX110100::appendCaption(const QString &suffix)
{
    setWindowTitle(windowTitle() + suffix);
}

// ---- first activation --------------------------------------------------------------------------

bool FrmOBRIX110100::beforeActivationChecks()
{
    if (isAdministrator()) {
        if (is(AccionOrden, "M") && !BuscarCasa(CODCCM->text())) {
            ui::messageBox(text("La Casa corredora a la que le pertenece la oferta es inválida ...Verifique"),
                           ui::Buttons::Ok);
            setFirstActivationPending(true);
            closeLater();
            return false;
        }
        if (!CODMIE->text().isEmpty())
            CODMIE_Validate();
        setFirstActivationPending(false);
    }
    return !VALORX->text().isEmpty();
}

QList<ActivationCheck> FrmOBRIX110100::activationChecks()
{
    using Failure = ActivationCheck::OnFailure;
    const bool modification = is(AccionOrden, "M");
    const Failure priceOrAmount = modification ? Failure::GoOn : Failure::Close;
    QList<ActivationCheck> checks = {
        {QStringLiteral("VALORX"), [this] { return VALORX_Validate(); }, Failure::Close},
        {QStringLiteral("PLAORD"), [this] { return PLAORD_Validate(); }, Failure::Close},
        {QStringLiteral("PRECIO"), [this] { return PRECIO_Validate(); }, priceOrAmount},
    };
    const QString mode = modality();
    if (is(mode.toUpper(), "R") || is(mode, "P") || modification) {
        checks.append({QStringLiteral("VALNOM"),
                       [this, modification] {
                           const bool passes = VALNOM_Validate();
                           if (modification && CODMIE->isEnabled())
                               CODMIE->setFocus();
                           return passes;
                       },
                       priceOrAmount});
    }
    return checks;
}

// ---- commands ----------------------------------------------------------------------------------

void FrmOBRIX110100::CerrarVentana()
{
    close();
}

void FrmOBRIX110100::clearIssueBlock()
{
    for (ui::TextField *field :
         {VALORX, FECVIG, CODTIT, CSERIE, TIPTIT, F_VENEMI, COLOCA, CODTVA, F_COLO, F_EMIS, COLCAS})
        field->clear();
    CODEMI->setValue(0);
    DISPOB->setValue(0);
    for (ui::NumberField *field : {PRECIO, PLAORD, MULNEG, MONMIN})
        field->clear();
}

void FrmOBRIX110100::clearSide(orderrules::Side side)
{
    // A remote operator's account is the house's and stays as it is.
    orderrules::clearSide(controlsOf(side), CODCCM->text(),
                          isRemoteOperator() ? orderrules::SideAccounts::Keep : orderrules::SideAccounts::Reset);
}

void FrmOBRIX110100::clearSaleOrCross()
{
    clearIssueBlock();
    CODMER->setText(QStringLiteral("p"));
    VALNOM->clear();
    VALTRA->setText(QStringLiteral("0"));
    BANDER->setValue(0);
    showShares(false);
    VALORX->setEnabled(true);
    const QString mode = modality().toUpper();
    if (is(mode, "N")) {
        VALNOM->setEnabled(false);
        FECVEN->clear();
        REMATE->setEnabled(true);
        return;
    }
    BANDER->setEnabled(true);
    VALNOM->setAccepted(true);
    if (!is(side(), "V"))
        clearSide(orderrules::Side::Buyer);
    else {
        CODCCP->setAccepted(false);
        CODCCP->clear();
    }
    if (is(mode, "R")) {
        REMATE->setEnabled(true);
        if (is(side(), "V"))
            FECVEN->clear();
    }
}

void FrmOBRIX110100::LimpiarOrden()
{
    if (is(AccionOrden, "M")) {
        PRECIO->setValue(PRECIO2->value());
        VALNOM->setValue(VALNOM2->value());
        totalAmountStep();
    } else {
        if (!is(side(), "C"))
            clearSaleOrCross();
        else if (is(modality().toUpper(), "N")) {
            VALNOM->clear();
            VALTRA->setText(QStringLiteral("0"));
        }
        clearSide(orderrules::Side::Seller);
        Text1->clear();
    }
    Text1->setFocus();
}

// ---- sending -----------------------------------------------------------------------------------

PrimaryOrderFields FrmOBRIX110100::orderFields() const
{
    PrimaryOrderFields f;
    f.AccionOrden = AccionOrden;
    f.gUsuario = gUsuario;
    f.TIPORD = TIPORD->text();
    f.CODMER = CODMER->text();
    f.MODNEG = MODNEG->text();
    f.CODCCM = CODCCM->text();
    f.CODMIE = CODMIE->text();
    f.CODACB = CODACB->text();
    f.CODTIT = CODTIT->text();
    f.CSERIE = CSERIE->text();
    f.TIPTIT = TIPTIT->text();
    f.CODEMI = CODEMI->value();
    f.PLAORD = PLAORD->value();
    f.PRECIO = PRECIO->value();
    f.VALNOM = VALNOM->value();
    f.FECVEN = FECVEN->date();
    f.OP_ESP = OP_ESP->value();
    f.CONAMO = CONAMO->value();
    f.CODCCP = CODCCP->text();
    f.NUMORD = NUMORD->value();
    f.FECORD = FECORD->text();
    f.seller = {CODCLI->text(), CODSEC->text(), CTACLI->text(), CTACOD->value(), CTATCU->text(), COMCCB->value()};
    f.buyer = {CODCLC->text(), CODSE1->text(), CTACLC->text(), CTACOC->value(), CTATCC->text(), COMCCC->value()};
    f.PRECIO2 = PRECIO2->value();
    f.VALNOM2 = VALNOM2->value();
    f.CODMIE2 = CODMIE2->text();
    f.CODACB2 = CODACB2->text();
    return f;
}

QWidget *FrmOBRIX110100::fieldNamed(const QString &name) const
{
    return findChild<QWidget *>(name);
}

void FrmOBRIX110100::AceptarOrden()
{
    mTextoEvento.clear();
    if (!orderPassesItsChecks() || isWindowUnloaded())
        return;
    const PrimaryOrder order = buildPrimaryOrder(orderFields());
    if (!order.overlongField.isEmpty()) {
        // A value cut at its field's width would go out as another value.
        ui::messageBox(overlongValueText(order.overlongField), ui::Buttons::Ok);
        QWidget *field = fieldNamed(order.overlongField);
        if (field && field->isVisible() && field->isEnabled())
            field->setFocus();
        else
            Text1->setFocus();
        return;
    }
    mTextoEvento = order.eventText;
    if (sendOrderRecord(windowTitle(), order.record, QString(), mTextoEvento, order.reference).accepted)
        close();
}
