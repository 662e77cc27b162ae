/*
 * Runs a table of check rows and turns the outcome into what the user sees. runCheckSteps fills
 * the refusal from the first row that does not pass; answerCheck takes it with the verdict, shows
 * its message and leaves the choice of field to focusAfterCheck. The other functions answer from
 * their arguments alone and keep no state.
 */
#include "orders/ordercheck.h"

#include "orders/amountrules.h"
#include "orders/siderules.h"
#include "platform/base/messagebox.h"

#include <cmath>

#include <QWidget>

namespace orderrules {

QString unchangedModificationText()
{
    return QStringLiteral("La oferta mantiene los valores originales");
}

bool runCheckSteps(const QList<CheckStep> &steps, CheckRefusal &refusal)
{
    for (const CheckStep &step : steps) {
        switch (step.test()) {
        case StepTest::Passes: continue;
        case StepTest::Refuses: refusal = {step.number, step.message(), step.focus, step.rule}; return false;
        // The empty message keeps answerCheck silent, and with no field names under IfEnabled the
        // focus stays where it is.
        case StepTest::Failed: refusal = {step.number, QString(), {}, FocusRule::IfEnabled}; return false;
        }
    }
    return true;
}

void focusAfterCheck(const QWidget *window, QWidget *sink, const CheckRefusal &refusal)
{
    const auto named = [window](const QString &name) {
        // Text1 stands for the sink that the caller passes in, so it is not searched for; the loop
        // over several names passes it over.
        return name == QLatin1String("Text1") ? nullptr : window->findChild<QWidget *>(name);
    };
    if (refusal.rule == FocusRule::Only) {
        QWidget *field = refusal.focus.value(0) == QLatin1String("Text1") ? sink : named(refusal.focus.value(0));
        if (field)
            field->setFocus();
        return;
    }
    for (const QString &name : refusal.focus) {
        QWidget *field = named(name);
        if (field && field->isEnabled() && field->isVisible()) {
            field->setFocus();
            return;
        }
    }
    // Under IfEnabled nothing happens here, so the focus does not move.
    if (refusal.rule == FocusRule::FirstEnabled)
        sink->setFocus();
}

bool answerCheck(QWidget *window, QWidget *sink, CheckVerdict verdict, const CheckRefusal &refusal)
{
    switch (verdict) {
    case CheckVerdict::Send: return true;
    case CheckVerdict::Unchanged:
        ui::messageBox(unchangedModificationText(), ui::Buttons::Ok);
        window->close();
        return false;
    case CheckVerdict::Refused:
        if (!refusal.message.isEmpty())
            ui::messageBox(refusal.message, ui::Buttons::Ok);
        focusAfterCheck(window, sink, refusal);
        return false;
    }
    return false;
}

std::optional<std::pair<int, QString>> fundAccountType(const QString &sector, const QString &ctacli,
                                                       const QString &casa, const QString &ctatcu)
{
    const auto text = [](const char *utf8) { return QString::fromUtf8(utf8); };
    // Sector 07 needs type 01 when the client part differs from the house and 03 when it equals
    // it, so steps 0 and 1 exclude each other. With the house's own account and type 01, step 1 is
    // the one that fails.
    if (is(sector, "07") && ctacli != casa && !is(ctatcu, "01"))
        return std::make_pair(0,
                              text("El tipo de cuenta debe de ser 01 para el Sector Economico declarado...Verifique"));
    if (is(sector, "07") && ctacli == casa && !is(ctatcu, "03"))
        return std::make_pair(1,
                              text("El tipo de cuenta debe de ser 03 para el Sector Economico declarado...Verifique"));
    if ((is(sector, "40") || is(sector, "41")) && !fundTypeFits(sector, ctacli, casa, ctatcu))
        return std::make_pair(2, text("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique"));
    return std::nullopt;
}

bool sameAmount(const QVariant &a, const QVariant &b)
{
    // An empty value matches only another empty one.
    if (!hasValue(a) || !hasValue(b))
        return hasValue(a) == hasValue(b);
    // Rounding to whole millionths absorbs binary fractions: 0.1 + 0.2 and 0.3 both give 300000,
    // while 1.0000006 gives 1000001 and differs from 1.
    return std::llround(a.toDouble() * 1e6) == std::llround(b.toDouble() * 1e6);
}

bool freeOrFundSector(const QString &sector)
{
    return isFreeSector(sector) || isFundSector(sector);
}

} // namespace orderrules
