#pragma once

// The fixture of the offer lists whose commands hand offers over to the order windows (the offer
// administration, the agreed prices): a signed-on user whose simulator takes the orders, the
// day's book, the session's house account, and stand-ins for the order windows, each of which
// records the hand-off as it finds it.

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "tests/offers/orderwindowstandins.h"
#include "tests/session/signedonuser.h"
#include "tests/support/gridprobe.h"
#include "windowbase/childwindows.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace testing {

// An order window as the hand-off leaves it for the window to read.
struct OpenedOrderWindow {
    QString window;
    QString handOff;
};

template <class Window> class OfferListFixture {
public:
    struct Setup {
        QStringList orderWindows;                       // the stand-ins' names
        std::function<void(TestDatabase &)> insertBook; // the day's offers
        std::function<void()> setColours;               // the session's colours
        std::function<QString()> handOffText;           // what an opened order window reads
    };

    explicit OfferListFixture(Setup setup)
        : m_setup(std::move(setup))
    {
    }

    // The signed-on user, whose simulator takes the arguments given, and the session's state the
    // tests share; the user's start resets every global and seam, so a test that starts another
    // user starts it here.
    void startSession(const QStringList &simulatorArguments = {})
    {
        using namespace vaduru;
        m_user = std::make_unique<SignedOnUser>(simulatorArguments);
        m_setup.insertBook(*m_user->database);
        gPuerto1 = m_user->simulator->port(1);
        gFechaServidor = QDateTime(kServerDate, QTime(10, 30));
        // The session's house account, which no hand-off may touch.
        gCtaCli = QStringLiteral("0199");
        gCtaCod = 42;
        gCtaTcu = QStringLiteral("03");
        m_setup.setColours();
        m_opened.clear();
        standInOrderWindows(m_setup.orderWindows, [this](const QString &window) {
            m_opened << OpenedOrderWindow{window, m_setup.handOffText()};
        });
    }

    void endSession()
    {
        ui::setModalDriver({});
        vaduru::setChildWindowsForTesting({});
        spreadsheet::setOpener({});
        m_user.reset();
        vaduru::OfertaSeleccionada = {};
    }

    void select(Window *window, int numord)
    {
        QVERIFY2(selectRowWith(window->GEXConsulta, QStringLiteral("tqx_numord"), QString::number(numord)),
                 qPrintable(columnValues(window->GEXConsulta, QStringLiteral("tqx_numord")).join(u',')));
    }

    void press(Window *window, Qt::Key key) { QTest::keyClick(window->GEXConsulta->view(), key); }

    QList<JournalEntry> orders() const { return ordersReceived(*m_user->simulator); }

protected:
    std::unique_ptr<SignedOnUser> m_user;
    QList<OpenedOrderWindow> m_opened;

private:
    Setup m_setup;
};

} // namespace testing
