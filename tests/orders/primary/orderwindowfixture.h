#pragma once

// The primary order window as its callers open it: a signed-on user, a hand-off written, the
// window shown. What the window holds is read back by control name.

#include "orders/primary/FrmOBRIX110100.h"
#include "tests/orders/shared/ordersession.h"

namespace testing {

// "NAME=value" for each control named, joined by blanks.
inline QString valuesOf(const QWidget *window, const QString &names)
{
    QStringList shown;
    for (const QString &name : names.split(u' ', Qt::SkipEmptyParts)) {
        const QWidget *control = window->findChild<QWidget *>(name);
        shown << name + u'=' + (control ? valueOf(control) : QStringLiteral("<none>"));
    }
    return shown.join(u' ');
}

// The controls among those named whose state is not as expected.
inline QStringList notMatching(const QWidget *window, const QString &names, bool (*state)(const QWidget *),
                               bool expected)
{
    QStringList wrong;
    for (const QString &name : names.split(u' ', Qt::SkipEmptyParts)) {
        const QWidget *control = window->findChild<QWidget *>(name);
        if (!control || state(control) != expected)
            wrong << name;
    }
    return wrong;
}

inline bool enabledState(const QWidget *control)
{
    return control->isEnabled();
}

inline bool shownState(const QWidget *control)
{
    return !control->isHidden();
}

// The window's field rules letting the primed and typed values stand, for the tests of its
// priming, layout, keys and sending; the rules themselves are tested on their own fixture. The
// whole-order check has tests of its own; these test the sending that follows it.
inline vaduru::StandIns primedValuesStand(const FrmOBRIX110100 *window)
{
    const vaduru::StandIns::Steps house =
        standingIn(QStringLiteral("CODCCM"), [window] { return !window->CODCCM->text().isEmpty(); });
    return vaduru::StandIns().steps(house).stepsFirst(
        passing({QStringLiteral("CODMIE"), QStringLiteral("VALORX"), QStringLiteral("PLAORD"), QStringLiteral("PRECIO"),
                 QStringLiteral("VALNOM"), QString::fromLatin1(vaduru::kWholeOrderCheck)}));
}

class PrimaryOrderFixture : public SignedOnUser {
public:
    explicit PrimaryOrderFixture(const QStringList &simulatorArguments = {})
        : SignedOnUser(simulatorArguments)
        , session(*this, QTime(0, 0), {QStringLiteral("0099"), 12, QStringLiteral("01")})
    {
        vaduru::gTitex1 = vaduru::gTitex2 = vaduru::gNegAfp = vaduru::gOpeGar = QStringLiteral("S");
    }

    // The window as its caller shows it, once its first activation has run, with the stand-ins
    // standIns gives it for some of its rules.
    using RuleStandIns = std::function<vaduru::StandIns(const FrmOBRIX110100 *window)>;
    QPointer<FrmOBRIX110100> open(const RuleStandIns &standIns)
    {
        QPointer<FrmOBRIX110100> window = new FrmOBRIX110100;
        window->setStandIns(standIns(window));
        window->show();
        waitForFirstActivation(window);
        QCoreApplication::processEvents();
        if (window && !window->isWindowUnloaded() && !QTest::qWaitForWindowActive(window))
            qWarning("the order window did not become active");
        return window;
    }

    // The window with every rule its own.
    QPointer<FrmOBRIX110100> openWithItsRules()
    {
        return open([](const FrmOBRIX110100 *) { return vaduru::StandIns(); });
    }

    // The window whose field rules let the primed values stand.
    QPointer<FrmOBRIX110100> open() { return open(&primedValuesStand); }

    // A board double click on house 02's normal sale 1002 of BE2031A.
    static void chosenSale(const char *codmer = "p", const char *modneg = "N")
    {
        using namespace vaduru;
        SelectedOfferBlock &offer = OfertaSeleccionada;
        offer.codmer = QString::fromLatin1(codmer);
        offer.modneg = QString::fromLatin1(modneg);
        offer.valorx = QStringLiteral("BE2031A");
        offer.plaord = 3;
        offer.precio = 99.25;
        offer.valnom = 250000;
        offer.numord = 1002;
        offer.fecord = QStringLiteral("14/12/2026");
        offer.conamo = QStringLiteral("1");
    }

    OrderSession session;
};

} // namespace testing
