// The window base and the registry of windows, as a new window meets them: a class and one
// line of the table are all it takes to be opened, refreshed, closed and opened again; and the
// listener that feeds the windows never goes deaf behind a handler's own event loop.

#include "tests/mainwindow/mainwindowfixture.h"

#include "core/windowsloaded.h"
#include "windowbase/childwindows.h"
#include "windowbase/notificationlistener.h"
#include "windowbase/windowbase.h"
#include "platform/ui/grid.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

using namespace vaduru;
using testing::MarketSession;

namespace {

// What happened to the test windows, by window name.
struct Life {
    int loads = 0;
    int unloads = 0;
    int fills = 0;
};
QMap<QString, Life> gLife;

// A window made of nothing but its class: the name, its load and unload, its refresh.
template <const char *Name> class TestWindow : public WindowBase<QWidget> {
public:
    static constexpr const char *kName = Name;
    TestWindow()
        : WindowBase(kName)
    {
    }
    void FillGrid() { ++gLife[QString::fromLatin1(kName)].fills; }

protected:
    void Form_Load() override { ++gLife[QString::fromLatin1(kName)].loads; }
    void Form_Unload() override { ++gLife[QString::fromLatin1(kName)].unloads; }
};

constexpr char kBoardName[] = "FrmOBRIX101000";
constexpr char kOfferAdministrationName[] = "FrmOBRIX120100";
using BoardWindow = TestWindow<kBoardName>;
using OfferAdministrationWindow = TestWindow<kOfferAdministrationName>;

void send(const QByteArray &payload, quint16 port)
{
    QUdpSocket sender;
    QVERIFY(sender.bind(QHostAddress::LocalHost, 0));
    QCOMPARE(sender.writeDatagram(payload, QHostAddress::LocalHost, port), qint64(payload.size()));
}

// A window that gives its grid a rule, and a neighbour widget whose teardown reaches the grid
// after the window's own class was destroyed (as Qt's hiding and repainting of the children does).
int gRuleCallsAfterTheWindowWent = 0;
class GridOwner : public WindowBase<QWidget> {
public:
    static constexpr const char *kName = "FrmOBRIX101000";
    GridOwner()
        : WindowBase(kName)
    {
        auto *lateNeighbour = new QWidget(this);
        auto *grid = new ui::Grid(this);
        grid->bind(db::Recordset({QStringLiteral("a")}, {{1}, {2}}));
        grid->setRowFormat([this](const ui::GridRow &) { return styleOfRow(); });
        grid->setCellFormat([this](const ui::GridRow &, int) { return styleOfRow(); });
        connect(lateNeighbour, &QObject::destroyed, grid, [grid] { grid->rowStyleName(1); });
    }
    ~GridOwner() override { m_gone = true; }

private:
    QString styleOfRow() const
    {
        if (m_gone)
            ++gRuleCallsAfterTheWindowWent;
        return QString();
    }
    bool m_gone = false;
};

bool loaded(const char *name)
{
    return IsLoaded(QString::fromLatin1(name)) > 0;
}

} // namespace

class TestWindowBase : public QObject {
    Q_OBJECT

private slots:
    void init() { gLife.clear(); }

    void aWindowIsItsClassAndOneLine();
    void listenerHearsWhatArrivedDuringAHandler();
    void gridRulesAreDroppedWithTheWindow();
};

void TestWindowBase::gridRulesAreDroppedWithTheWindow()
{
    gRuleCallsAfterTheWindowWent = 0;
    auto *window = new GridOwner;
    window->show();
    delete window;
    QCOMPARE(gRuleCallsAfterTheWindowWent, 0);
}

void TestWindowBase::aWindowIsItsClassAndOneLine()
{
    MarketSession fixture;
    setChildWindowsForTesting({childWindow<BoardWindow>(), childWindow<OfferAdministrationWindow>()});
    FrmOBRIXMenu *menu = fixture.open();
    const Life &board = gLife[QString::fromLatin1(kBoardName)];

    menu->EjecutarMenu(QStringLiteral("Ofertas"));
    QVERIFY(loaded(kBoardName));
    QCOMPARE(loadedWindow(QString::fromLatin1(kBoardName))->objectName(), QString::fromLatin1(kBoardName));
    QCOMPARE(board.loads, 1);

    send("01", quint16(gPuerto1));
    QTRY_COMPARE(board.fills, 1);

    menu->EjecutarMenu(QStringLiteral("Cerrar_Todas"));
    QVERIFY(!loaded(kBoardName));
    QCOMPARE(board.unloads, 1);
    QTRY_VERIFY(!ui::WindowRegistry::window(QString::fromLatin1(kBoardName)));

    menu->EjecutarMenu(QStringLiteral("Ofertas"));
    QVERIFY(loaded(kBoardName));
    QCOMPARE(board.loads, 2);

    // A window the main window closes in order, opened by its name.
    QVERIFY(openChildWindow(QString::fromLatin1(kOfferAdministrationName)));
    menu->CerrarVentanas();
    QVERIFY(!loaded(kOfferAdministrationName));
    QCOMPARE(gLife[QString::fromLatin1(kOfferAdministrationName)].unloads, 1);
    QVERIFY(loaded(kBoardName)); // not one of the windows that close in order
}

void TestWindowBase::listenerHearsWhatArrivedDuringAHandler()
{
    gIpServidor = QStringLiteral("127.0.0.1");
    QStringList handled;
    NotificationListener *listener = nullptr;
    NotificationListener listening(
        [&](const QByteArray &datagram) {
            handled << QString::fromLatin1(datagram);
            if (datagram != "first")
                return;
            // The handler runs an event loop of its own (as a box does) while the next
            // datagram arrives: the socket does not signal it again while its signal runs.
            send("during", listener->socket()->localPort());
            QTRY_VERIFY(listener->socket()->hasPendingDatagrams());
        },
        64);
    listener = &listening;
    QVERIFY(listening.bind(0));
    send("first", listening.socket()->localPort());
    QTRY_COMPARE(handled, (QStringList{"first", "during"}));
    send("later", listening.socket()->localPort());
    QTRY_COMPARE(handled, (QStringList{"first", "during", "later"}));
}

QTEST_MAIN(TestWindowBase)
#include "tst_windowbase.moc"
