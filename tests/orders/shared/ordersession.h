#pragma once

// What the tests of every order window share: the session state an order window reads besides
// the sign-on, the wait for a shown window's first activation, and its controls read back by name.

#include "core/ordertext.h"
#include "core/vaduru.h"
#include "platform/ui/containers.h"
#include "platform/ui/inputfields.h"
#include "tests/session/signedonuser.h"
#include "windowbase/orderwindow.h"

#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QtTest>

namespace testing {

// The order port of the simulator, the agent, the server's clock, the house account a remote
// operator deals on, and an empty hand-off; the hand-off is emptied again at the end, so that no
// test opens a window on what the one before left.
class OrderSession {
public:
    OrderSession(const SignedOnUser &user, QTime serverTime, const vaduru::HouseAccount &houseAccount)
    {
        using namespace vaduru;
        gPuerto1 = user.simulator->port(1);
        gFechaServidor = QDateTime(kServerDate, serverTime);
        gAgente = QStringLiteral("A01");
        gCtaCli = houseAccount.client;
        gCtaCod = houseAccount.code;
        gCtaTcu = houseAccount.type;
        clearHandOff();
    }
    ~OrderSession() { clearHandOff(); }
    OrderSession(const OrderSession &) = delete;
    OrderSession &operator=(const OrderSession &) = delete;

private:
    static void clearHandOff()
    {
        vaduru::OfertaSeleccionada = {};
        vaduru::AccionOrden.clear();
        vaduru::CodigoOpcion.clear();
    }
};

// Stand-ins for an order window's own rules, by the step's name (a field's name, or
// vaduru::kWholeOrderCheck): the rules named let every value stand without running; the others
// are the window's own.
inline vaduru::StandIns::Steps passing(const QStringList &rules)
{
    vaduru::StandIns::Steps steps;
    for (const QString &rule : rules)
        steps.insert(rule, [] { return true; });
    return steps;
}

// One rule's stand-in: the step named runs the test's own in place of the window's.
inline vaduru::StandIns::Steps standingIn(const QString &rule, std::function<bool()> standIn)
{
    return {{rule, std::move(standIn)}};
}

// Waits until a shown order window has run its first activation, or that activation closed it.
template <class Window> void waitForFirstActivation(const QPointer<Window> &window)
{
    const auto done = [&] { return !window || window->isWindowUnloaded() || !window->firstActivationPending(); };
    if (!QTest::qWaitFor(done, 10000))
        qWarning("the order window's first activation did not run");
}

// A control's value as the tests compare it: a text, a number, a check box's 0 or 1.
inline QString valueOf(const QWidget *control)
{
    if (const auto *number = qobject_cast<const ui::NumberField *>(control))
        return number->isNull() ? QString()
                                : QString::number(number->value().toDouble(), 'f', QLocale::FloatingPointShortest);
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

// The value of the window's control of that name; "?" when it has none.
inline QString valueOf(const QWidget *window, const QString &name)
{
    const QWidget *control = window->findChild<QWidget *>(name);
    return control ? valueOf(control) : QStringLiteral("?");
}

// The "NAME=value" pairs (blank-separated) that differ from the window, as "NAME=shown (expected)".
inline QStringList mismatches(const QWidget *window, const QString &expected)
{
    QStringList wrong;
    for (const QString &pair : expected.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        const QString name = pair.left(equals);
        const QString value = pair.mid(equals + 1);
        if (valueOf(window, name) != value)
            wrong << name + QStringLiteral("=") + valueOf(window, name) + QStringLiteral(" (") + value +
                         QStringLiteral(")");
    }
    return wrong;
}

} // namespace testing
