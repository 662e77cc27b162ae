/*
 * Builds the primary order window, loads it and supplies the checks of its first activation. The
 * constructor creates the controls before it sets tab orders, keys and rules on them. Form_Load
 * then primes the order, and the layout follows only if the connection opens. The activation
 * checks run the field rules by name and read mode and modality when the list is built.
 */
#include "orders/primary/FrmOBRIX110100.h"

#include "core/vaduru.h"
#include "orders/shared/orderfields.h"
#include "platform/base/messagebox.h"
#include "platform/ui/inputfields.h"

using namespace vaduru;
using namespace vaduru::orderfields;

namespace {

using orderrules::is;

} // namespace

FrmOBRIX110100::FrmOBRIX110100(QWidget *owner)
    : OrderWindow(kName, entrykeys::EntryWindow::PrimaryOrder, owner)
{
    setWindowTitle(QString::fromUtf8(kDesignCaption));
    buildControls();
    buildCommandBar();
    setTabOrders();
    bindKeys();
    connectFieldRules();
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

// The text is read as Latin-1, unlike the design caption, which is read as UTF-8; accented UTF-8
// passed here would come out garbled.
void FrmOBRIX110100::setCaption(const char *caption)
{
    setWindowTitle(QString::fromLatin1(caption));
}

// ---- first activation --------------------------------------------------------------------------

bool FrmOBRIX110100::beforeActivationChecks()
{
    if (isAdministrator()) {
        // In an administrator's modification a house that fails its rule ends the activation: the
        // first activation is left pending and the window closes later.
        if (is(AccionOrden, "M") && !runRule(QStringLiteral("CODCCM"))) {
            ui::messageBox(QStringLiteral("La Casa corredora a la que le pertenece la oferta es inválida ...Verifique"),
                           ui::Buttons::Ok);
            setFirstActivationPending(true);
            closeLater();
            return false;
        }
        // The answer of this rule is not used, so a failure here does not stop the activation.
        if (!CODMIE->text().isEmpty())
            runRule(QStringLiteral("CODMIE"));
        setFirstActivationPending(false);
    }
    // An empty VALORX answers false for every user, not just the administrator.
    return !VALORX->text().isEmpty();
}

QList<ActivationCheck> FrmOBRIX110100::activationChecks()
{
    using Failure = ActivationCheck::OnFailure;
    const bool modification = is(AccionOrden, "M");
    // In a modification a failed price or amount does not close the window; VALORX and PLAORD
    // close it in either case.
    const Failure priceOrAmount = modification ? Failure::GoOn : Failure::Close;
    QList<ActivationCheck> checks = {
        {QStringLiteral("VALORX"), [this] { return runRule(QStringLiteral("VALORX")); }, Failure::Close},
        {QStringLiteral("PLAORD"), [this] { return runRule(QStringLiteral("PLAORD")); }, Failure::Close},
        {QStringLiteral("PRECIO"), [this] { return runRule(QStringLiteral("PRECIO")); }, priceOrAmount},
    };
    const QString mode = modality();
    if (is(mode.toUpper(), "R") || is(mode, "P") || modification) {
        // The flag is captured by value because the check runs after this function has returned.
        checks.append({QStringLiteral("VALNOM"),
                       [this, modification] {
                           // The result is kept first, so the focus moves to CODMIE whether the
                           // rule passes or fails.
                           const bool passes = runRule(QStringLiteral("VALNOM"));
                           if (modification && CODMIE->isEnabled())
                               CODMIE->setFocus();
                           return passes;
                       },
                       priceOrAmount});
    }
    return checks;
}
