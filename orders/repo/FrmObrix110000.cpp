#include "orders/repo/FrmObrix110000.h"

#include "core/trap.h"
#include "core/vaduru.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/inputfields.h"

using namespace vaduru;
using namespace vaduru::orderfields;

FrmObrix110000::FrmObrix110000(QWidget *owner)
    : OrderWindow(kName, entrykeys::EntryWindow::RepoOrder, owner)
{
    setWindowTitle(QString::fromUtf8(kDesignCaption));
    // A previous offer is numbered and stored in one transaction of the window's own.
    useConnectionOfItsOwn();
    buildControls();
    bindKeys();
    connectFieldRules();
}

bool FrmObrix110000::Revalidando() const
{
    return revalidating() || m_clearRevalidating;
}

// ---- loading -----------------------------------------------------------------------------------

void FrmObrix110000::Form_Load()
{
    dockUnderMainWindow();
    trapped(windowTitle(), [this] { PrepararIngreso(); });
    trapped(windowTitle(), [this] { ColoresIngreso(); });
    setFirstActivationPending(true);
    m_clearRevalidating = false;
    // Without its connection every rule of the window would fail: the window closes.
    if (!openOwnConnection())
        return;
    trapped(windowTitle(), [this] { layoutByMode(); });
}

// ---- first activation --------------------------------------------------------------------------

QList<ActivationCheck> FrmObrix110000::activationChecks()
{
    if (VALORX->text().isEmpty())
        return {};
    QList<ActivationCheck> checks{{QStringLiteral("VALORX"), [this] { return runRule(QStringLiteral("VALORX")); }}};
    // The sell side of a modification names its title: it must still hold. The check may
    // have read the flag again, so the condition is taken once it has run.
    checks << ActivationCheck{QStringLiteral("NUMTIT"), [this] {
                                  const bool titleNamed = AccionOrden == QLatin1String("M") && isOne(T_INDV) &&
                                                          text(TIPORD) != QLatin1String("C");
                                  return !titleNamed || runRule(QStringLiteral("NUMTIT"));
                              }};
    return checks;
}

void FrmObrix110000::afterActivationChecks()
{
    if (VALORX->text().isEmpty())
        return;
    if (text(TIPORD) != QLatin1String("C") && AccionOrden != QLatin1String("M") && isOne(T_INDV) &&
        !NUMTIT->isHidden() && NUMTIT->isEnabled())
        NUMTIT->setFocus();
}
