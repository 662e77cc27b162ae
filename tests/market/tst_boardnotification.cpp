// The board inside a market session: opened from the main window's menu, placed under it, and
// refreshed by the exchange's notification.

#include "tests/mainwindow/mainwindowfixture.h"

#include "core/marketparameters.h"
#include "core/windowsloaded.h"
#include "market/FrmOBRIX101000.h"
#include "market/FrmObrix210000.h"
#include "market/FrmObrix250000.h"
#include "platform/ui/grid.h"

#include <QPlainTextEdit>

using namespace testing;
using namespace vaduru;

namespace {

// Number and price are all that vary between calls: the order is pending ('P'), on the sell side
// ('V') of market 's', for BONO1. Two calls with different prices therefore make two price levels,
// and the board shows two rows; two calls with the same price would share one level and the row
// counts below would not grow.
void insertSellOrder(TestDatabase &db, int number, double price)
{
    db.exec(QStringLiteral("INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_estado, tqx_codmer, tqx_modneg, "
                           "tqx_tipord, tqx_valorx, tqx_rentax, tqx_codsec, tqx_plaord, tqx_tn_ord, tqx_valnom, "
                           "tqx_monto, tqx_precio, tqx_codcas, tqx_tipope, tqx_ctapro) "
                           "VALUES (?, ?, 'P', 's', 'N', 'V', 'BONO1', 'F', 'PC', 0, 0, 100, 99, ?, '01', 'L', 0)"),
            {number, kServerDate, price});
}

} // namespace

class TestBoardNotification : public QObject {
    Q_OBJECT
private slots:
    void menuOpensTheBoardAndDatagram01RefreshesIt();
    void nearAuctionReloadsOnDatagram02AndClosedLogsEveryEntry();
};

void TestBoardNotification::menuOpensTheBoardAndDatagram01RefreshesIt()
{
    MarketSession fixture;
    QList<ChildWindow> windows = {childWindow<FrmOBRIX101000>("FrmOBRIX101000")};
    for (const QString &name : kStandInNames.mid(1))
        windows.append(standIn(name));
    // The window list is installed before the menu is opened and used, since the menu commands
    // below have to find these windows.
    setChildWindowsForTesting(windows);
    fixture.session("P", 1, "A", 240, 45);
    fixture.session("S", 1, "A", 300, 75);
    insertSellOrder(*fixture.database, 1, 99.5);
    FrmOBRIXMenu *menu = fixture.open();
    LoadColores(QStringLiteral("O"));

    menu->EjecutarMenu(QStringLiteral("Ofertas"));
    auto *board = ui::WindowRegistry::find<FrmOBRIX101000>(QStringLiteral("FrmOBRIX101000"));
    QVERIFY(board);
    QCOMPARE(board->GEXConsulta->rowCount(), 1);
    QCOMPARE(board->frameGeometry().top(), menu->frameGeometry().top() + menu->frameGeometry().height());
    QCOMPARE(board->frameGeometry().left(), menu->frameGeometry().left());

    // The second price, 99.75, adds a level beside 99.5. Nothing in the test touches the board
    // after this insert except the datagram, so a count of 2 comes from the notification.
    insertSellOrder(*fixture.database, 2, 99.75);
    QVERIFY(Simulator::notify(quint16(gPuerto1), QStringLiteral("01")));
    // The datagram is handled by the event loop after notify has returned, so the count is polled;
    // a plain QCOMPARE here could still see 1.
    QTRY_COMPARE(board->GEXConsulta->rowCount(), 2);
    QCOMPARE(fixture.messages->count(), 0);

    // A second menu command leaves the loaded board alone.
    menu->EjecutarMenu(QStringLiteral("Ofertas"));
    // Comparing pointers shows that the same window object is still registered, which a row count
    // or a title could not tell from a newly loaded one.
    QCOMPARE(ui::WindowRegistry::find<FrmOBRIX101000>(QStringLiteral("FrmOBRIX101000")), board);
    board->close();
}

void TestBoardNotification::nearAuctionReloadsOnDatagram02AndClosedLogsEveryEntry()
{
    MarketSession fixture;
    QList<ChildWindow> windows = {childWindow<FrmObrix210000>(), childWindow<FrmObrix250000>()};
    for (const QString &name : kStandInNames)
        if (name != QLatin1String("FrmObrix210000") && name != QLatin1String("FrmObrix250000"))
            windows.append(standIn(name));
    setChildWindowsForTesting(windows);
    fixture.session("P", 1, "A", 240, 45);
    FrmOBRIXMenu *menu = fixture.open();
    LoadColores(QStringLiteral("O"));
    // Captures the fixture by reference and writes pending rows of market 'p'; the number is the
    // sole difference between them.
    const auto insertNearAuction = [&](int number) {
        fixture.database->exec(QStringLiteral("INSERT INTO tqx_subastas (tqx_numsub, tqx_fecsub, tqx_estado, "
                                              "tqx_codmer, tqx_modneg, tqx_valorx) VALUES (?, ?, 'P', 'p', 'R', 'B')"),
                               {number, kServerDate});
    };
    insertNearAuction(1);

    menu->EjecutarMenu(QStringLiteral("Proximas_Subasta"));
    auto *near = ui::WindowRegistry::find<FrmObrix210000>(QStringLiteral("FrmObrix210000"));
    QVERIFY(near);
    QCOMPARE(near->GEXConsulta->rowCount(), 1);
    QVERIFY(menu->blog->toPlainText().contains(QString::fromUtf8("Ingreso a pantalla de próximas a subasta")));
    insertNearAuction(2);
    QVERIFY(Simulator::notify(quint16(gPuerto1), QStringLiteral("02")));
    QTRY_COMPARE(near->GEXConsulta->rowCount(), 2);

    // The closed operations log their entry each time, also while they are open.
    menu->EjecutarMenu(QStringLiteral("Cerradas"));
    auto *closed = ui::WindowRegistry::find<FrmObrix250000>(QStringLiteral("FrmObrix250000"));
    QVERIFY(closed);
    menu->EjecutarMenu(QStringLiteral("Cerradas"));
    QCOMPARE(ui::WindowRegistry::find<FrmObrix250000>(QStringLiteral("FrmObrix250000")), closed);
    // One entry for each of the two commands, although the pointer check above shows that the
    // second command loaded no new window.
    QCOMPARE(menu->blog->toPlainText().count(QStringLiteral("Ingreso a pantalla de cerradas")), 2);
    QCOMPARE(fixture.messages->count(), 0);
    near->close();
    closed->close();
}

QTEST_MAIN(TestBoardNotification)
#include "tst_boardnotification.moc"
