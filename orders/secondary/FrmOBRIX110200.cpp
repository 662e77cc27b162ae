/*
 * Brings the order window up in stages: the constructor builds the controls and connects keys and
 * rules to them, loading primes the values and lays the window out, and the first activation runs
 * the field rules over what was primed. A failed check either closes the window or leaves it open
 * for correction, and m_refocus carries that second outcome from the checks to the step after
 * them.
 */
#include "orders/secondary/FrmOBRIX110200.h"

#include "core/trap.h"
#include "core/vaduru.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/inputfields.h"

using namespace vaduru;
using namespace vaduru::orderfields;

FrmOBRIX110200::FrmOBRIX110200(QWidget *owner)
    : OrderWindow(kName, entrykeys::EntryWindow::SecondaryOrder, owner)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    buildControls();
    bindKeys();
    connectFieldRules();
    connectClientRules();
}

// ---- loading -----------------------------------------------------------------------------------

void FrmOBRIX110200::Form_Load()
{
    dockUnderMainWindow();
    setFirstActivationPending(true);
    // Priming comes before layoutByMode(), which arranges the controls by the mode primed here.
    trapped(windowTitle(), [this] { CargarOpcion(); });
    trapped(windowTitle(), [this] { ColoresOrden(); });
    openOwnConnection();
    trapped(windowTitle(), [this] { layoutByMode(); });
}

// ---- the caption -------------------------------------------------------------------------------

void FrmOBRIX110200::appendCaption(const char *text)
{
    setWindowTitle(windowTitle() + QString::fromUtf8(text));
}

void FrmOBRIX110200::setCaption(const char *text)
{
    setWindowTitle(QString::fromUtf8(text));
}

// ---- first activation --------------------------------------------------------------------------

QList<ActivationCheck> FrmOBRIX110200::activationChecks()
{
    // Cleared first, so that only a failure in this round of checks can move the focus.
    m_refocus = false;
    if (VALORX->text().isEmpty())
        return {}; // nothing was primed
    const bool normal = text(MODNEG) == QLatin1String("N");
    const bool modification = AccionOrden == QLatin1String("M");
    const bool fixedTitleAmount =
        AccionOrden == QLatin1String("C") && isOne(T_INDV) && isOne(NO_MUL); // an individual title taken whole
    // A primed value the operator may correct keeps the window open, with the focus to correct it.
    const auto check = [this](const char *field, bool correctable) {
        ActivationCheck made{QString::fromLatin1(field), {}, ActivationCheck::OnFailure::Close};
        made.passes = [this, name = made.field, correctable] {
            const bool passes = runRule(name);
            if (!passes && correctable)
                m_refocus = true;
            // The name is copied into the lambda because the check runs after this function has
            // returned.
            return passes;
        };
        if (correctable)
            made.onFailure = ActivationCheck::OnFailure::GoOn;
        return made;
    };
    QList<ActivationCheck> checks{check("VALORX", false)};
    if (isOne(T_INDV) && text(TIPORD) == QLatin1String("V") && !NUMTIT->text().isEmpty() && modification)
        checks << check("NUMTIT", false);
    // A new normal order may correct all three, except the amount of a title taken whole. A
    // modification may correct only the price; a refused term or amount closes the window.
    checks << check("PLAORD", normal && !modification) << check("PRECIO", normal || modification)
           << check("VALNOM", normal && !modification && !fixedTitleAmount);
    return checks;
}

void FrmOBRIX110200::afterActivationChecks()
{
    if (!m_refocus)
        return;
    // The first enabled field of the three takes the focus, whichever of them was refused.
    for (QWidget *field : QList<QWidget *>{PLAORD, PRECIO, VALNOM}) {
        if (field->isEnabled()) {
            field->setFocus();
            return;
        }
    }
}
