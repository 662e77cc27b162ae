// The auction box and the condition boxes of the secondary order window: each writes the state
// fields the record reads and re-lays the window. A change made by code runs the same rule as a
// click, once.

#include "orders/secondary/FrmOBRIX110200.h"

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/containers.h"

#include <QLabel>
#include <QRadioButton>

using namespace vaduru;
using namespace vaduru::orderfields;

// ---- auction box -------------------------------------------------------------------------------

void FrmOBRIX110200::REMATE_Click()
{
    if (text(TIPORD) == QLatin1String("C") || AccionOrden == QLatin1String("M"))
        return;
    if (REMATE->value() == 1)
        auctionChecked();
    else
        auctionCleared();
}

void FrmOBRIX110200::auctionChecked()
{
    OptCVC[Buy]->setEnabled(false);
    // Cleared while MODNEG is still "N": its rule resets the all-or-nothing of the order.
    BANDER[0]->setValue(0);
    BANDER[0]->setEnabled(true);
    LblEtiqueta[13]->setVisible(false);
    LblEtiqueta[16]->setVisible(true);
    if (text(TIPORD) == QLatin1String("V")) {
        CODCCP->setVisible(true);
        LblEtiqueta[10]->setVisible(true);
        fixValidityDate();
        setCaption("KAV - MSecundario - Ingreso Venta Remate");
    } else if (text(TIPORD) == QLatin1String("*")) {
        BANDER[1]->setValue(0);
        BANDER[1]->setVisible(false);
        LblEtiqueta[14]->setVisible(false);
        setCaption("KAV - MSecundario - Ingreso Operación Cruzada Remate");
    }
    MODNEG->setText(QStringLiteral("R"));
    PLAORD->setValue(gParTR1);
    if (CODCCP->isEnabled() && shown(CODCCP))
        CODCCP->setFocus();
}

void FrmOBRIX110200::auctionCleared()
{
    OptCVC[Buy]->setEnabled(true);
    // Cleared while MODNEG is still "R": its rule resets the special operation.
    BANDER[0]->setValue(0);
    BANDER[0]->setEnabled(false);
    LblEtiqueta[13]->setVisible(true);
    LblEtiqueta[16]->setVisible(false);
    if (text(TIPORD) != QLatin1String("V")) {
        BANDER[1]->setVisible(true);
        LblEtiqueta[14]->setVisible(true);
        LblEtiqueta[13]->setText(QStringLiteral("Todo o Nada Venta"));
        setCaption("KAV - MSecundario - Ingreso Operación Cruzada Normal");
    } else {
        // Emptied with its mark: a counterparty typed later is checked afresh.
        CODCCP->setAccepted(false);
        CODCCP->setText(QString());
        CODCCP->setVisible(false);
        LblEtiqueta[10]->setVisible(false);
        setValidityEditable();
        LblEtiqueta[13]->setText(QStringLiteral("Todo o Nada"));
        setCaption("KAV - MSecundario - Ingreso Venta Normal");
    }
    MODNEG->setText(QStringLiteral("N"));
    PLAORD->setValue(gParT21);
    if (VALORX->isEnabled())
        VALORX->setFocus();
}

// ---- condition boxes ---------------------------------------------------------------------------

void FrmOBRIX110200::BANDER_Click(int index)
{
    ui::CheckBox *box = BANDER[index];
    const bool checked = box->value() == 1;
    const QString modality = text(MODNEG);
    const bool normal = modality == QLatin1String("N");
    const bool special =
        modality == QLatin1String("R") || modality == QLatin1String("C") || modality == QLatin1String("P");
    // The two all-or-nothing boxes of a new normal cross: one checked locks the other.
    const auto lockTwin = [checked](ui::CheckBox *twin) {
        if (AccionOrden != QLatin1String("I") || !shown(twin))
            return;
        if (checked && twin->isEnabled())
            twin->setEnabled(false);
        else if (!checked && !twin->isEnabled())
            twin->setEnabled(true);
    };
    if (index == 0) {
        if (special) {
            OP_ESP->setValue(checked ? 1 : 0);
            if (checked && AccionOrden != QLatin1String("M"))
                box->setEnabled(false);
        } else if (normal) {
            TN_ORD->setValue(checked ? 1 : 0);
            lockTwin(BANDER[1]);
        } else if (checked) {
            box->setValue(0);
        }
    } else if (index == 1) {
        if (normal) {
            TN_ORC->setValue(checked ? 1 : 0);
            lockTwin(BANDER[0]);
        } else if (checked) {
            box->setValue(0);
        }
    } else if (index == 2) {
        const QString side = text(TIPORD);
        if (side == QLatin1String("*") || side == QLatin1String("V")) {
            if (checked) {
                NUMREF->setVisible(true);
                OP_INT->setValue(1);
                if (AccionOrden == QLatin1String("M"))
                    NUMREF->setEnabled(false);
                else if (NUMREF->isEnabled())
                    NUMREF->setFocus();
            } else {
                NUMREF->setVisible(false);
                NUMREF->clear();
                OP_INT->setValue(0);
            }
        } else if (side == QLatin1String("C") && checked) {
            box->setValue(0);
        }
    }
}
