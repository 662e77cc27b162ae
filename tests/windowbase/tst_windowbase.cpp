// The window base and the registry of windows, as a new window meets them: a class and one
// line of the table are all it takes to be opened, refreshed, closed and opened again; and the
// listener that feeds the windows never goes deaf behind a handler's own event loop.

#include "tests/mainwindow/mainwindowfixture.h"

#include "core/windowsloaded.h"
#include "windowbase/childwindows.h"
#include "windowbase/notificationlistener.h"
#include "windowbase/windowbase.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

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

// A window with a default button and the control under test, whose key handler may keep Enter
// for itself (as a window does whose Enter moves to the next field).
enum class Focused { PushButton, AutoDefaultButton, FlatButton, ToolButton, CheckBox, Field };

template <class QtWindow> class EnterWindow : public WindowBase<QtWindow> {
public:
    EnterWindow(Focused kind, bool keepsEnter)
        : WindowBase<QtWindow>("frmPrueba", nullptr, WindowLifetime::Kept)
        , m_keepsEnter(keepsEnter)
    {
        auto *layout = new QVBoxLayout(this);
        defaultButton = new QPushButton(QStringLiteral("Aceptar"), this);
        defaultButton->setDefault(true);
        focused = makeControl(kind);
        layout->addWidget(focused);
        layout->addWidget(defaultButton);
        if (auto *button = qobject_cast<QAbstractButton *>(focused))
            QObject::connect(button, &QAbstractButton::clicked, this, [this] { ++focusedPresses; });
        QObject::connect(defaultButton, &QPushButton::clicked, this, [this] { ++defaultPresses; });
    }

    QWidget *focused = nullptr;
    QPushButton *defaultButton = nullptr;
    int focusedPresses = 0;
    int defaultPresses = 0;
    int keptEnters = 0;

protected:
    bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers) override
    {
        if (keyCode != 13 || !m_keepsEnter)
            return false;
        ++keptEnters;
        return true;
    }

private:
    QWidget *makeControl(Focused kind)
    {
        switch (kind) {
        case Focused::PushButton: {
            auto *button = new QPushButton(QStringLiteral("Otro"), this);
            button->setAutoDefault(false);
            return button;
        }
        case Focused::AutoDefaultButton: {
            auto *button = new QPushButton(QStringLiteral("Otro"), this);
            button->setAutoDefault(true);
            return button;
        }
        case Focused::FlatButton: return new ui::FlatButton(QStringLiteral("Primario - Secundario"), this);
        case Focused::ToolButton: {
            auto *button = new QToolButton(this);
            button->setFocusPolicy(Qt::StrongFocus);
            return button;
        }
        case Focused::CheckBox: return new QCheckBox(QStringLiteral("Marca"), this);
        case Focused::Field: return new ui::TextField(this);
        }
        return nullptr;
    }

    bool m_keepsEnter;
};

struct EnterPresses {
    int focused = 0;
    int defaultButton = 0;
    int kept = 0;
    bool operator==(const EnterPresses &) const = default;
};

char *toString(const EnterPresses &presses)
{
    return QTest::toString(QStringLiteral("focused %1, default %2, kept by the window %3")
                               .arg(presses.focused)
                               .arg(presses.defaultButton)
                               .arg(presses.kept));
}

// Shows the window, presses the key in its control and counts what the press did.
template <class QtWindow> EnterPresses pressEnter(Focused kind, bool keepsEnter, Qt::Key key)
{
    EnterWindow<QtWindow> window(kind, keepsEnter);
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        return {-1, -1, -1};
    window.focused->setFocus();
    if (QApplication::focusWidget() != window.focused)
        return {-1, -1, -1};
    QTest::keyClick(window.focused, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    if (auto *box = qobject_cast<QCheckBox *>(window.focused); box && box->isChecked())
        return {-1, -1, -1}; // Enter is no way to tick a box
    return {window.focusedPresses, window.defaultPresses, window.keptEnters};
}

} // namespace

Q_DECLARE_METATYPE(Focused)
Q_DECLARE_METATYPE(EnterPresses)

class TestWindowBase : public QObject {
    Q_OBJECT

private slots:
    void init() { gLife.clear(); }

    void aWindowIsItsClassAndOneLine();
    void listenerHearsWhatArrivedDuringAHandler();
    void gridRulesAreDroppedWithTheWindow();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
};

// Enter on a focused button presses it once in any window, a plain one as a dialog; Enter in a
// field still reaches the dialog's default button, and a window that keeps Enter for its own
// handler gets it alone.
void TestWindowBase::enterPressesTheFocusedButton_data()
{
    // clang-format off
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<Focused>("focused");
    QTest::addColumn<bool>("keepsEnter");
    QTest::addColumn<int>("key");
    QTest::addColumn<EnterPresses>("expected");
    const int enter = Qt::Key_Return;
    QTest::newRow("plain window, push button") << false << Focused::PushButton << false << enter << EnterPresses{1, 0, 0};
    QTest::newRow("plain window, flat button") << false << Focused::FlatButton << false << enter << EnterPresses{1, 0, 0};
    QTest::newRow("plain window, tool button") << false << Focused::ToolButton << false << enter << EnterPresses{1, 0, 0};
    QTest::newRow("plain window, keypad Enter") << false << Focused::PushButton << false << int(Qt::Key_Enter) << EnterPresses{1, 0, 0};
    QTest::newRow("plain window, check box") << false << Focused::CheckBox << false << enter << EnterPresses{0, 0, 0};
    QTest::newRow("plain window keeps Enter") << false << Focused::PushButton << true << enter << EnterPresses{0, 0, 1};
    QTest::newRow("dialog, button no default candidate") << true << Focused::PushButton << false << enter << EnterPresses{1, 0, 0};
    QTest::newRow("dialog, auto-default button") << true << Focused::AutoDefaultButton << false << enter << EnterPresses{1, 0, 0};
    QTest::newRow("dialog, tool button") << true << Focused::ToolButton << false << enter << EnterPresses{1, 0, 0};
    QTest::newRow("dialog, field") << true << Focused::Field << false << enter << EnterPresses{0, 1, 0};
    QTest::newRow("dialog keeps Enter") << true << Focused::PushButton << true << enter << EnterPresses{0, 0, 1};
    // clang-format on
}

void TestWindowBase::enterPressesTheFocusedButton()
{
    QFETCH(bool, dialog);
    QFETCH(Focused, focused);
    QFETCH(bool, keepsEnter);
    QFETCH(int, key);
    QFETCH(EnterPresses, expected);
    const EnterPresses presses = dialog ? pressEnter<QDialog>(focused, keepsEnter, Qt::Key(key))
                                        : pressEnter<QWidget>(focused, keepsEnter, Qt::Key(key));
    QCOMPARE(presses, expected);
}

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
