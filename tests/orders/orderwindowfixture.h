#pragma once

// The primary order window as its callers open it: a signed-on user, a hand-off written, the
// window shown. What the window holds is read back by control name.

#include "core/vaduru.h"
#include "orders/FrmOBRIX110100.h"
#include "platform/ui/containers.h"
#include "platform/ui/inputfields.h"
#include "tests/session/signedonuser.h"

#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QtTest>

namespace testing {

// A control's value as the tests compare it: a text, a number, a check box's 0 or 1.
inline QString valueOf(const QWidget *control)
{
    if (const auto *number = qobject_cast<const ui::NumberField *>(control))
        return number->isNull() ? QString() : QString::number(number->value().toDouble(), 'f', QLocale::FloatingPointShortest);
    if (const auto *box = qobject_cast<const ui::CheckBox *>(control))
        return QString::number(box->value());
    if (const auto *field = qobject_cast<const QLineEdit *>(control))
        return field->text();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *option = qobject_cast<const QRadioButton *>(control))
        return option->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return QStringLiteral("?");
}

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

// The window with its field rules letting the primed and typed values stand, for the tests of its
// priming, layout, keys and sending; the rules themselves are tested on their own fixture.
class PrimedValuesStand : public FrmOBRIX110100 {
public:
    bool CODMIE_Validate() override { return true; }
    bool VALORX_Validate() override { return true; }
    bool PLAORD_Validate() override { return true; }
    bool PRECIO_Validate() override { return true; }
    bool VALNOM_Validate() override { return true; }
    bool BuscarCasa(const QString &casa) override { return !casa.isEmpty(); }
};

class PrimaryOrderFixture : public SignedOnUser {
public:
    explicit PrimaryOrderFixture(const QStringList &simulatorArguments = {})
        : SignedOnUser(simulatorArguments)
    {
        using namespace vaduru;
        gAgente = QStringLiteral("A01");
        gFechaServidor = QDateTime(kServerDate, QTime(0, 0));
        gTitex1 = gTitex2 = gNegAfp = gOpeGar = QStringLiteral("S");
        gCtaCli = QStringLiteral("0099");
        gCtaCod = 12;
        gCtaTcu = QStringLiteral("01");
        gPuerto1 = simulator->port(1);
        OfertaSeleccionada = {};
        AccionOrden.clear();
        CodigoOpcion.clear();
    }

    ~PrimaryOrderFixture()
    {
        vaduru::OfertaSeleccionada = {};
        vaduru::AccionOrden.clear();
        vaduru::CodigoOpcion.clear();
    }

    // The window as its caller shows it, once its first activation has run.
    template <class Window> QPointer<Window> open()
    {
        QPointer<Window> window = new Window;
        window->show();
        // The activation has run, or it closed the window.
        if (!QTest::qWaitFor([&] { return !window || window->isWindowUnloaded() || !window->firstActivationPending(); }))
            qWarning("the order window's first activation did not run");
        QCoreApplication::processEvents();
        if (window && !window->isWindowUnloaded() && !QTest::qWaitForWindowActive(window))
            qWarning("the order window did not become active");
        return window;
    }

    // The window whose field rules let the primed values stand.
    QPointer<FrmOBRIX110100> open() { return QPointer<FrmOBRIX110100>(open<PrimedValuesStand>().data()); }

    // A board double click on house 02's normal sale 1002 of BE2031A.
    static void chosenSale(const char *codmer = "p", const char *modneg = "N")
    {
        using namespace vaduru;
        OfertaSeleccionadaBlock &offer = OfertaSeleccionada;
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
};

} // namespace testing
