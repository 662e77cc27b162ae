// The board inside a market session: opened from the main window's menu, placed under it, and
// refreshed by the exchange's notification.

#include "tests/mainwindow/mainwindowfixture.h"

#include "core/marketparameters.h"
#include "core/windowsloaded.h"
#include "market/FrmOBRIX101000.h"
#include "platform/ui/grid.h"

using namespace testing;
using namespace vaduru;

namespace {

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
};

void TestBoardNotification::menuOpensTheBoardAndDatagram01RefreshesIt()
{
    MarketSession fixture;
    QList<ChildWindow> windows = {childWindow<FrmOBRIX101000>("FrmOBRIX101000")};
    for (const QString &name : kStandInNames.mid(1))
        windows.append(standIn(name));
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

    insertSellOrder(*fixture.database, 2, 99.75);
    QVERIFY(Simulator::notify(quint16(gPuerto1), QStringLiteral("01")));
    QTRY_COMPARE(board->GEXConsulta->rowCount(), 2);
    QCOMPARE(fixture.messages->count(), 0);

    // A second menu command leaves the loaded board alone.
    menu->EjecutarMenu(QStringLiteral("Ofertas"));
    QCOMPARE(ui::WindowRegistry::find<FrmOBRIX101000>(QStringLiteral("FrmOBRIX101000")), board);
    board->close();
}

QTEST_MAIN(TestBoardNotification)
#include "tst_boardnotification.moc"
