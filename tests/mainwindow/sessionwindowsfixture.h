#pragma once

// Stand-ins for the windows the session events reach, each with what the main window addresses
// by name: the command bar "SUIComandos" with the real window's item keys, the list "GEXConsulta"
// with a few rows whose current row is not the first, and for the offer book the transfer panel
// "PctIngreso" and the level's market "CODMER". The order windows and pickers are modal dialogs
// shown as the real ones are, so a close from the listener ends their modal run.

#include "core/marketparameters.h"
#include "mainwindow/sessionwindows.h"
#include "platform/db/recordset.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/grid.h"
#include "platform/ui/windowregistry.h"
#include "tests/mainwindow/mainwindowfixture.h"

#include <QDialog>
#include <QTest>
#include <QFrame>
#include <QUdpSocket>
#include <QVBoxLayout>

namespace testing {

// One datagram from the exchange's address to the terminal's notification port.
inline void sendNotification(const QByteArray &payload)
{
    QUdpSocket sender;
    QVERIFY(sender.bind(QHostAddress::LocalHost, 0));
    QCOMPARE(sender.writeDatagram(payload, QHostAddress::LocalHost, quint16(vaduru::gPuerto1)), qint64(payload.size()));
}

// Once a parameter reload sent behind them has been handled, so have the datagrams before it.
inline void waitForTheDatagramsSent()
{
    vaduru::gParVM = QStringLiteral("X");
    sendNotification("05");
    QTRY_COMPARE(vaduru::gParVM, QStringLiteral("S"));
}

// "P=A S=D" or "R=C": today's session of each market in that state ("-" not started).
inline void writeSessions(MarketSession &fixture, const QString &states)
{
    for (const QString &pair : states.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString market = pair.section(QLatin1Char('='), 0, 0);
        const QString state = pair.section(QLatin1Char('='), 1);
        fixture.session(market.toLatin1().constData(), 1, state == QLatin1String("-") ? QVariant() : QVariant(state),
                        120, 10);
    }
}

// The item keys of each list window's command bar, as the real windows build them.
inline QStringList itemKeysOf(const QString &window)
{
    namespace names = vaduru::names;
    if (window == QLatin1String(names::board))
        return {QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4"), QStringLiteral("F6")};
    if (window == QLatin1String(names::offerBook))
        return {QStringLiteral("Traslado"), QStringLiteral("Limpiar")};
    if (window == QLatin1String(names::offerAdministration))
        return {QStringLiteral("F7"), QStringLiteral("F9"), QStringLiteral("F12")};
    if (window == QLatin1String(names::agreedPrice))
        return {QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4"),
                QStringLiteral("F6"), QStringLiteral("F8"), QStringLiteral("F11")};
    if (window == QLatin1String(names::previousOffers))
        return {QStringLiteral("F2"), QStringLiteral("F4"), QStringLiteral("F6"), QStringLiteral("F8"),
                QStringLiteral("F12")};
    if (window == QLatin1String(names::previousTransfer))
        return {QStringLiteral("F10"), QStringLiteral("F11"), QStringLiteral("F12")};
    return {};
}

// A list window: its bar's items start in the given state, its list on its last row.
class StandInListWindow : public StandInWindow {
public:
    StandInListWindow(const QString &name, bool itemsEnabled)
        : StandInWindow(name)
    {
        auto *layout = new QVBoxLayout(this);
        bar = new ui::CommandBar(this);
        bar->setObjectName(QStringLiteral("SUIComandos"));
        for (const QString &key : itemKeysOf(name))
            bar->addItem(key, key)->setEnabled(itemsEnabled);
        layout->addWidget(bar);
        grid = new ui::Grid(this);
        grid->setObjectName(QStringLiteral("GEXConsulta"));
        grid->bind(db::Recordset({QStringLiteral("n")}, {{1}, {2}, {3}}));
        grid->setCurrentRow(2);
        layout->addWidget(grid);
        if (name == QLatin1String(vaduru::names::offerBook)) {
            panel = new QFrame(this);
            panel->setObjectName(QStringLiteral("PctIngreso"));
            layout->addWidget(panel);
        }
    }

    bool enabled(const char *key) const { return bar->item(QString::fromLatin1(key))->isEnabled(); }

    ui::CommandBar *bar = nullptr;
    ui::Grid *grid = nullptr;
    QFrame *panel = nullptr;
};

// An order window or picker: a modal dialog under its name.
class StandInDialog : public QDialog {
public:
    explicit StandInDialog(const QString &name)
    {
        setObjectName(name);
        ui::WindowRegistry::add(name, this);
        ++gCalls[name].created;
    }
    ~StandInDialog() override { ui::WindowRegistry::remove(objectName(), this); }
};

} // namespace testing
