/*
 * Drives the tray icon control against a recording backend instead of the desktop's tray. Calls
 * from the control are logged with their records, and simulated mouse messages travel the other
 * way and come out as signals. The control sends nothing until it has a picture and Visible is set
 * to true after that, so tests interested in later calls go through Fixture::shown() first. Menu
 * choice, modal dialogs, backend creation and opening of links run through process-wide hooks,
 * which cleanup() empties after each test. The later tests cover the 3D label, the property page,
 * creation by name and the about form.
 */
#include "platform/ui/modal.h"
#include "trayicon/allgemein.h"
#include "trayicon/ctrlpopupmenu.h"
#include "trayicon/frmabout.h"
#include "trayicon/label3d.h"
#include "trayicon/notifyiconobject.h"
#include "trayicon/nuvik.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace nuvik;
using namespace Qt::StringLiterals;

namespace {

// The picture must not be null, since a control without one sends nothing to the tray.
QIcon someIcon(Qt::GlobalColor colour = Qt::green)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// A control on a recording tray; extended when the tray shows messages.
struct Fixture {
    // The flag decides the control's mode, and with it the record size (488 or 88) and the tooltip
    // limit (127 or 63).
    explicit Fixture(bool supportsMessages = true)
    {
        auto backend = std::make_unique<RecordingTrayBackend>(supportsMessages);
        // Both the bare pointer and the log are taken before the backend is moved into the
        // control; afterwards the local pointer is empty.
        tray = backend.get();
        calls = backend->log();
        control = std::make_unique<Nuvik>(nullptr, std::move(backend));
    }
    // The picture has to come before Visible, because setting a picture sends nothing by itself.
    // The log is emptied at the end, so a test finds only the calls it caused.
    void shown()
    {
        control->setIcon(someIcon());
        control->setVisible(true);
        calls->clear();
    }
    // Reduces the log to the kinds of call in the order they were made, for tests that care about
    // the sequence and not the records.
    QList<TrayOperation> operations() const
    {
        QList<TrayOperation> result;
        for (const TrayCall &call : *calls)
            result << call.operation;
        return result;
    }
    // Borrowed from the control, which owns the backend: not to be used once control has been
    // reset.
    RecordingTrayBackend *tray = nullptr;
    // Shared, so the log can still be read after the control and its backend are gone.
    std::shared_ptr<RecordingTrayBackend::CallLog> calls;
    std::unique_ptr<Nuvik> control;
};

} // namespace

class TestTrayIcon : public QObject {
    Q_OBJECT
private slots:
    void newControlDefaults();
    void textsAreCutToTheirLimits_data();
    void textsAreCutToTheirLimits();
    void tooltipOfExactlyTheLimitReachesTheTray();
    void noIconMeansNothingReachesTheTray();
    void showingAddsOnceThenModifies();
    void refusedAddKeepsVisibleAsSet();
    void tooltipReachesTheTrayOnlyWhileVisible();
    void balloonGoesWithTheStateTexts();
    void balloonIsSilentWithoutMessageSupport();
    void mouseMessagesBecomeEvents_data();
    void mouseMessagesBecomeEvents();
    void disabledControlRaisesNoEvents();
    void desktopActivationsBecomeEvents_data();
    void desktopActivationsBecomeEvents();
    void trackMenuReturnsTheChosenItem();
    void propertiesRoundTripThroughTheBag();
    void endingRemovesTheIcon();
    void settersReportTheirProperty();
    void desktopWithoutTrayRefusesQuietly();

    void label3dDefaultsAndShadow();
    void label3dSizesToItsFace();
    void propertyPageEditsTheFirstControlOnly();
    void notifyIconObjectCreatesByIdentifier();
    void aboutFormClosesOnlyThroughOk();
    void aboutLinks();

    // Qt Test runs this after every test function and every data row, also after a failed one.
    // Several hooks capture locals of the test by reference, so one left in place would later
    // reach into a finished function.
    void cleanup()
    {
        Nuvik::setMenuRunner({});
        ui::setModalDriver({});
        setDefaultTrayBackendFactory({});
        frmAbout::setUrlOpener({});
    }
};

void TestTrayIcon::newControlDefaults()
{
    Fixture f;
    const Nuvik &c = *f.control;
    QVERIFY(c.ExtendedMode());
    // Visible and Enabled read true from the start, although nothing has been sent to a tray yet.
    QVERIFY(c.Visible());
    QVERIFY(c.Enabled());
    QCOMPARE(c.hIcon(), 0);
    QVERIFY(c.Icon().isNull());
    QCOMPARE(c.ToolTip(), QString());
    QCOMPARE(c.BalloonIcon(), NII::NONE);
    QCOMPARE(c.DisabledBalloonIcon(), NII::NONE);
    QVERIFY(c.PopupMenu());
    QCOMPARE(c.record().cbSize, 488u);
    QCOMPARE(c.record().uID, 1u);
    QCOMPARE(c.record().uCallbackMessage, 512u);
    // The field shared by timeout and version holds the version while no balloon is being sent.
    QCOMPARE(c.record().uTimeoutOrVersion, 3u);
    QVERIFY(f.calls->isEmpty());

    Fixture plain(false);
    // The mode comes from the backend's support for messages, not from a setting on the control.
    QVERIFY(!plain.control->ExtendedMode());
    QCOMPARE(plain.control->record().cbSize, 88u);
}

void TestTrayIcon::textsAreCutToTheirLimits_data()
{
    // clang-format off
    QTest::addColumn<bool>("extended");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("length");
    // Number of leading characters that survive the setter. The mode changes only the tooltip
    // limit in these rows: a title stops at 63 in both.
    QTest::addColumn<int>("kept");
    QTest::newRow("tooltip 200, extended") << true << "ToolTip" << 200 << 127;
    QTest::newRow("tooltip 200, plain") << false << "ToolTip" << 200 << 63;
    QTest::newRow("disabled tooltip 200, plain") << false << "DisabledToolTip" << 200 << 63;
    QTest::newRow("tooltip 127 kept whole") << true << "ToolTip" << 127 << 127;
    QTest::newRow("balloon text 300") << true << "BalloonText" << 300 << 255;
    QTest::newRow("disabled balloon text 300") << true << "DisabledBalloonText" << 300 << 255;
    QTest::newRow("balloon title 80") << true << "BalloonTitle" << 80 << 63;
    QTest::newRow("disabled balloon title 80") << false << "DisabledBalloonTitle" << 80 << 63;
    QTest::newRow("short title untouched") << true << "BalloonTitle" << 10 << 10;
    // clang-format on
}

void TestTrayIcon::textsAreCutToTheirLimits()
{
    QFETCH(bool, extended);
    QFETCH(QString, property);
    QFETCH(int, length);
    QFETCH(int, kept);
    Fixture f(extended);
    Nuvik &c = *f.control;
    QString text;
    // The letters run through the alphabet, so text cut at the wrong end would differ from the
    // expected start; one repeated letter would hide that.
    for (int i = 0; i < length; ++i)
        text += QChar(u'a' + i % 26);
    // Pairs each property name with its setter and getter, so one test body serves all rows. A row
    // naming a property that is not listed here makes at() throw.
    const std::map<QString, std::pair<void (Nuvik::*)(const QString &), QString (Nuvik::*)() const>> members{
        {u"ToolTip"_s, {&Nuvik::setToolTip, &Nuvik::ToolTip}},
        {u"DisabledToolTip"_s, {&Nuvik::setDisabledToolTip, &Nuvik::DisabledToolTip}},
        {u"BalloonText"_s, {&Nuvik::setBalloonText, &Nuvik::BalloonText}},
        {u"DisabledBalloonText"_s, {&Nuvik::setDisabledBalloonText, &Nuvik::DisabledBalloonText}},
        {u"BalloonTitle"_s, {&Nuvik::setBalloonTitle, &Nuvik::BalloonTitle}},
        {u"DisabledBalloonTitle"_s, {&Nuvik::setDisabledBalloonTitle, &Nuvik::DisabledBalloonTitle}},
    };
    const auto &[set, get] = members.at(property);
    (c.*set)(text);
    QCOMPARE((c.*get)(), text.left(kept));
}

void TestTrayIcon::tooltipOfExactlyTheLimitReachesTheTray()
{
    Fixture f;
    f.shown();
    const QString tip(127, u'x');
    f.control->setToolTip(tip);
    QCOMPARE(f.calls->last().operation, TrayOperation::Modify);
    // The flags mark the tooltip as the only changed part of the record.
    QCOMPARE(f.calls->last().record.uFlags, quint32(NIF_TIP));
    QCOMPARE(f.calls->last().record.szTip, tip.toLatin1());

    Fixture plain(false);
    plain.shown();
    plain.control->setToolTip(QString(200, u'y'));
    // The record carries the text as already cut by the setter: 200 characters in, 63 out.
    QCOMPARE(plain.calls->last().record.szTip, QByteArray(63, 'y'));
}

void TestTrayIcon::noIconMeansNothingReachesTheTray()
{
    Fixture f;
    // Without a picture, setting either property to false does not stick.
    f.control->setVisible(false);
    f.control->setEnabled(false);
    QVERIFY(f.control->Visible()); // without a picture both read true
    QVERIFY(f.control->Enabled());
    f.control->setVisible(true);
    f.control->setIcon(someIcon());
    QVERIFY(f.calls->isEmpty()); // the picture waits for the next Visible = true
    // The control holds the picture at this point, though the tray knows nothing of it.
    QVERIFY(f.control->hIcon() != 0);
    f.control->setVisible(true);
    QVERIFY(f.tray->iconInTray());
}

void TestTrayIcon::showingAddsOnceThenModifies()
{
    Fixture f;
    f.control->setToolTip(QStringLiteral("tip"));
    f.control->setIcon(someIcon());
    f.control->setVisible(true);
    // Neither setter before Visible left a call. Showing starts with a Modify; no icon is there
    // yet, so an Add follows, and then the version is set.
    QCOMPARE(f.operations(),
             (QList<TrayOperation>{TrayOperation::Modify, TrayOperation::Add, TrayOperation::SetVersion}));
    // Index 1 is the Add in the sequence above. The reference is good only until the log is
    // cleared below.
    const NotifyIconRecord &added = f.calls->at(1).record;
    QCOMPARE(added.uFlags, quint32(NIF_MESSAGE | NIF_ICON)); // the tooltip is not part of the add
    QCOMPARE(added.cbSize, 488u);
    QCOMPARE(added.uTimeoutOrVersion, 3u);

    f.calls->clear();
    f.control->setVisible(true);
    // The icon is in the tray by now, so the Modify is enough and no second Add follows.
    QCOMPARE(f.operations(), QList<TrayOperation>{TrayOperation::Modify});

    f.calls->clear();
    f.control->setVisible(false);
    QCOMPARE(f.operations(), QList<TrayOperation>{TrayOperation::Delete});
    QVERIFY(!f.control->Visible());
    QVERIFY(!f.tray->iconInTray());

    Fixture plain(false);
    plain.control->setIcon(someIcon());
    plain.control->setVisible(true);
    // Without message support no version is set after the Add.
    QCOMPARE(plain.operations(), (QList<TrayOperation>{TrayOperation::Modify, TrayOperation::Add}));
}

void TestTrayIcon::refusedAddKeepsVisibleAsSet()
{
    Fixture f;
    f.tray->setRefuseAdd(true);
    f.control->setIcon(someIcon());
    f.control->setVisible(true);
    // Visible tells what was asked for, not whether the tray took the icon; only the backend knows
    // that.
    QVERIFY(f.control->Visible());
    QVERIFY(!f.tray->iconInTray());
}

void TestTrayIcon::tooltipReachesTheTrayOnlyWhileVisible()
{
    Fixture f;
    f.control->setIcon(someIcon());
    // Done after the picture is set, as it would have no effect before. The log is emptied next,
    // so only the tooltip call could show up in it.
    f.control->setVisible(false);
    f.calls->clear();
    f.control->setToolTip(QStringLiteral("hidden"));
    QVERIFY(f.calls->isEmpty());

    f.shown();
    // Setting the text of the other state still sends a Modify, but with the text of the current
    // state.
    f.control->setDisabledToolTip(QStringLiteral("off"));
    QCOMPARE(f.calls->last().record.szTip, QByteArray("hidden")); // enabled: the enabled tooltip
    f.control->setEnabled(false);
    // The one call is the Modify from setDisabledToolTip above.
    QCOMPARE(f.calls->size(), 1); // Enabled sends nothing
    f.control->setToolTip(QStringLiteral("on"));
    // The new text "on" is stored for the enabled state; while disabled, the tray is sent "off"
    // again.
    QCOMPARE(f.calls->last().record.szTip, QByteArray("off"));
}

void TestTrayIcon::balloonGoesWithTheStateTexts()
{
    Fixture f;
    f.shown();
    Nuvik &c = *f.control;
    c.setToolTip(QStringLiteral("KAV Conectado"));
    c.setBalloonIcon(NII::Info);
    c.setBalloonTitle(QStringLiteral("Conexion KAV"));
    c.setBalloonText(QStringLiteral("Se ha establecido la conexion con el servidor"));
    c.setDisabledToolTip(QStringLiteral("disabled tip"));
    c.setDisabledBalloonIcon(NII::Warning);
    c.setDisabledBalloonTitle(QStringLiteral("disabled title"));
    c.setDisabledBalloonText(QStringLiteral("disabled text"));
    // The setters above may have sent tooltip calls of their own; the checks below index the log
    // from the balloon on.
    f.calls->clear();

    c.ShowBalloon(1000);
    // A balloon takes two calls: the first carries only the balloon, the second puts the state's
    // tooltip in place.
    QCOMPARE(f.operations(), (QList<TrayOperation>{TrayOperation::Modify, TrayOperation::Modify}));
    const NotifyIconRecord balloon = f.calls->at(0).record;
    QCOMPARE(balloon.uFlags, quint32(NIF_INFO));
    // For this call the shared field holds the timeout instead of the version.
    QCOMPARE(balloon.uTimeoutOrVersion, 1000u);
    QCOMPARE(balloon.szInfo, QByteArray("Se ha establecido la conexion con el servidor"));
    QCOMPARE(balloon.szInfoTitle, QByteArray("Conexion KAV"));
    // The balloon icon goes out as its number: Info is 1 and, for the disabled state below,
    // Warning is 2.
    QCOMPARE(balloon.dwInfoFlags, 1u);
    QCOMPARE(f.calls->at(1).record.uFlags, quint32(NIF_TIP));
    QCOMPARE(f.calls->at(1).record.szTip, QByteArray("KAV Conectado"));

    f.calls->clear();
    c.setEnabled(false);
    // Without an argument the timeout is 30000. Changing Enabled sends nothing, so index 0 is
    // still the balloon.
    c.ShowBalloon();
    const NotifyIconRecord disabled = f.calls->at(0).record;
    QCOMPARE(disabled.uTimeoutOrVersion, 30000u);
    QCOMPARE(disabled.szInfo, QByteArray("disabled text"));
    QCOMPARE(disabled.szInfoTitle, QByteArray("disabled title"));
    QCOMPARE(disabled.dwInfoFlags, 2u);
    QCOMPARE(f.calls->at(1).record.szTip, QByteArray("disabled tip"));
}

void TestTrayIcon::balloonIsSilentWithoutMessageSupport()
{
    Fixture f(false);
    f.shown();
    f.control->setBalloonText(QStringLiteral("text"));
    f.calls->clear();
    f.control->ShowBalloon(1000);
    // The tooltip call that normally follows a balloon is left out as well.
    QVERIFY(f.calls->isEmpty());
}

void TestTrayIcon::mouseMessagesBecomeEvents_data()
{
    // clang-format off
    QTest::addColumn<int>("message");
    // Expected signals in order, with the button number behind the name: 1 left, 2 right, 3
    // middle. A release gives MouseUp and then Click, while a double click gives DblClick alone.
    QTest::addColumn<QStringList>("events");
    QTest::newRow("move") << 512 << QStringList{u"MouseMove"_s};
    QTest::newRow("left down") << 513 << QStringList{u"MouseDown 1"_s};
    QTest::newRow("left up") << 514 << QStringList{u"MouseUp 1"_s, u"Click 1"_s};
    QTest::newRow("left double") << 515 << QStringList{u"DblClick 1"_s};
    QTest::newRow("right down") << 516 << QStringList{u"MouseDown 2"_s};
    QTest::newRow("right up") << 517 << QStringList{u"MouseUp 2"_s, u"Click 2"_s};
    QTest::newRow("right double") << 518 << QStringList{u"DblClick 2"_s};
    QTest::newRow("middle down") << 519 << QStringList{u"MouseDown 3"_s};
    QTest::newRow("middle up") << 520 << QStringList{u"MouseUp 3"_s, u"Click 3"_s};
    QTest::newRow("middle double") << 521 << QStringList{u"DblClick 3"_s};
    QTest::newRow("context menu") << 123 << QStringList{u"ContextMenu"_s};
    QTest::newRow("other") << 1024 << QStringList{};
    // clang-format on
}

namespace {

// Writes each signal into the list as text, such as "MouseDown 1". The connections keep the bare
// pointer, so the list must exist for as long as messages are simulated.
QStringList *recordEvents(Nuvik &control, QStringList *events)
{
    QObject::connect(&control, &Nuvik::MouseMove, [events] { events->append(u"MouseMove"_s); });
    QObject::connect(&control, &Nuvik::ContextMenu, [events] { events->append(u"ContextMenu"_s); });
    // Makes a slot for one signal name. Only the pointer to the name is captured, which is enough
    // because the callers pass string literals.
    auto withButton = [events](const char *name) {
        return
            [events, name](int button) { events->append(QString::fromLatin1(name) + u' ' + QString::number(button)); };
    };
    QObject::connect(&control, &Nuvik::MouseDown, withButton("MouseDown"));
    QObject::connect(&control, &Nuvik::MouseUp, withButton("MouseUp"));
    QObject::connect(&control, &Nuvik::Click, withButton("Click"));
    QObject::connect(&control, &Nuvik::DblClick, withButton("DblClick"));
    return events;
}

} // namespace

void TestTrayIcon::mouseMessagesBecomeEvents()
{
    QFETCH(int, message);
    QFETCH(QStringList, events);
    Fixture f;
    f.shown();
    QStringList seen;
    recordEvents(*f.control, &seen);
    f.tray->simulateMouse(message);
    QCOMPARE(seen, events);
}

void TestTrayIcon::disabledControlRaisesNoEvents()
{
    Fixture f;
    f.shown();
    f.control->setEnabled(false);
    QStringList seen;
    recordEvents(*f.control, &seen);
    // Covers the move, the left and right buttons and the context menu; each of the left and right
    // messages raises a signal on an enabled control.
    for (int message : {512, 513, 514, 515, 516, 517, 123})
        f.tray->simulateMouse(message);
    QVERIFY(seen.isEmpty());
}

void TestTrayIcon::desktopActivationsBecomeEvents_data()
{
    // clang-format off
    QTest::addColumn<int>("reason");
    // QSystemTrayIcon reports one activation per click, without separate press and release, so one
    // reason has to unfold into several signals. A right click also ends with ContextMenu.
    QTest::addColumn<QStringList>("events");
    QTest::newRow("left click") << int(QSystemTrayIcon::Trigger) << QStringList{u"MouseDown 1"_s, u"MouseUp 1"_s, u"Click 1"_s};
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << QStringList{u"DblClick 1"_s};
    QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << QStringList{u"MouseDown 3"_s, u"MouseUp 3"_s, u"Click 3"_s};
    QTest::newRow("right click") << int(QSystemTrayIcon::Context) << QStringList{u"MouseDown 2"_s, u"MouseUp 2"_s, u"Click 2"_s, u"ContextMenu"_s};
    QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown) << QStringList{};
    // clang-format on
}

// What the desktop's tray reports reaches the host as the events of the messages it stands for.
void TestTrayIcon::desktopActivationsBecomeEvents()
{
    QFETCH(int, reason);
    QFETCH(QStringList, events);
    Fixture f;
    f.shown();
    QStringList seen;
    recordEvents(*f.control, &seen);
    // Goes the same way as real messages: the reason is turned into message numbers, and these are
    // fed to the control one by one.
    for (int message : mouseMessagesFor(QSystemTrayIcon::ActivationReason(reason)))
        f.tray->simulateMouse(message);
    QCOMPARE(seen, events);
}

void TestTrayIcon::trackMenuReturnsTheChosenItem()
{
    Fixture f;
    Nuvik &c = *f.control;
    QCOMPARE(c.TrackMenu(), nullptr); // no items, no menu

    CtrlPopupMenu *show = c.PopupMenu()->Add(QStringLiteral("Mostrar"));
    CtrlPopupMenu *other = c.PopupMenu()->Add(QStringLiteral("Other"));
    QPoint openedAt;
    // Entries are shown with two leading blanks, so the text to match needs them too.
    QString choose = QStringLiteral("  Other");
    // Replaces showing the menu: notes the position and returns the entry whose text is in choose,
    // or null as if the menu had been closed without a choice. It captures by reference, so
    // changing choose steers the next call.
    Nuvik::setMenuRunner([&](QMenu *menu, const QPoint &at) -> QAction * {
        openedAt = at;
        for (QAction *action : menu->actions())
            if (action->text() == choose)
                return action;
        return nullptr;
    });
    // TrackMenu turns the action it gets back into the item it belongs to.
    QCOMPARE(c.TrackMenu(100, 200), other);
    QCOMPARE(openedAt, QPoint(100, 200));
    // Moves the cursor away from the explicit positions, so the fall-back to the cursor can be
    // told from them.
    QCursor::setPos(QPoint(7, 9));
    choose = QStringLiteral("  Mostrar");
    // The zero drops the 250 as well: the menu opens at the cursor, not at a mix of the two.
    QCOMPARE(c.TrackMenu(0, 250), show);
    QCOMPARE(openedAt, QCursor::pos()); // both coordinates must be non-zero to be used

    choose = QStringLiteral("dismissed");
    QCOMPARE(c.TrackMenu(), nullptr);

    c.PopupMenu()->Remove(1); // its entry stays in the menu but finds no item
    choose = QStringLiteral("  Mostrar");
    QCOMPARE(c.TrackMenu(), nullptr);
}

void TestTrayIcon::propertiesRoundTripThroughTheBag()
{
    Fixture f;
    QVariantMap defaults;
    f.control->writeProperties(defaults);
    QCOMPARE(defaults.keys(), QStringList{u"Icon"_s}); // only the picture is always stored

    f.control->setIcon(someIcon());
    f.control->setToolTip(QStringLiteral("tip"));
    f.control->setBalloonText(QStringLiteral("text"));
    f.control->setBalloonIcon(NII::Error);
    // Comes after the picture, because Enabled cannot be switched off without one.
    f.control->setEnabled(false);
    QVariantMap bag;
    f.control->writeProperties(bag);
    QCOMPARE(bag.value(u"ToolTip"_s).toString(), u"tip"_s);
    // Stored as a plain number, Error being 3.
    QCOMPARE(bag.value(u"BalloonIcon"_s).toInt(), 3);
    QCOMPARE(bag.value(u"Enabled"_s).toBool(), false);
    // Visible still has its default of true and is therefore left out; a restored control falls
    // back to that default.
    QVERIFY(!bag.contains(u"Visible"_s));

    Fixture restored;
    restored.control->readProperties(bag);
    QCOMPARE(restored.control->ToolTip(), u"tip"_s);
    QCOMPARE(restored.control->BalloonText(), u"text"_s);
    QCOMPARE(restored.control->BalloonIcon(), NII::Error);
    QVERIFY(!restored.control->Enabled());
    // The picture came through the bag too, not just the texts.
    QVERIFY(restored.control->hIcon() != 0);
}

void TestTrayIcon::endingRemovesTheIcon()
{
    Fixture f;
    f.shown();
    auto calls = f.calls;
    // Ends the backend along with the control, so f.tray must not be used from here on.
    f.control.reset();
    QCOMPARE(calls->last().operation, TrayOperation::Delete);

    Fixture never; // no picture: nothing to remove
    auto none = never.calls;
    never.control.reset();
    QVERIFY(none->isEmpty());
}

void TestTrayIcon::settersReportTheirProperty()
{
    Fixture f;
    QSignalSpy spy(f.control.get(), &Nuvik::propertyChanged);
    f.control->setIcon(someIcon());
    f.control->setToolTip(u"a"_s);
    f.control->setDisabledToolTip(u"a"_s);
    f.control->setBalloonTitle(u"a"_s);
    f.control->setBalloonText(u"a"_s);
    f.control->setBalloonIcon(NII::Info);
    f.control->setDisabledBalloonTitle(u"a"_s);
    f.control->setDisabledBalloonText(u"a"_s);
    f.control->setDisabledBalloonIcon(NII::Info);
    // Visible and Enabled are already true here, yet both setters report: the signal tells of a
    // set, not of a changed value.
    f.control->setVisible(true);
    f.control->setEnabled(true);
    QStringList names;
    for (const auto &args : spy)
        names << args.at(0).toString();
    QCOMPARE(names, (QStringList{u"Icon"_s, u"ToolTip"_s, u"DisabledToolTip"_s, u"BalloonTitle"_s, u"BalloonText"_s,
                                 u"BalloonIcon"_s, u"DisabledBalloonTitle"_s, u"DisabledBalloonText"_s,
                                 u"DisabledBalloonIcon"_s, u"Visible"_s, u"Enabled"_s}));
}

void TestTrayIcon::desktopWithoutTrayRefusesQuietly()
{
    // The offscreen platform has no tray: the desktop backend must refuse, not fail.
    Nuvik control(nullptr, std::make_unique<SystemTrayBackend>());
    // This backend offers no messages here, so the control works in plain mode and the tooltip of
    // 100 characters is cut to 63.
    QVERIFY(!control.ExtendedMode());
    control.setIcon(someIcon());
    control.setToolTip(QString(100, u'x'));
    QCOMPARE(control.ToolTip().size(), 63);
    control.setVisible(true);
    // As with a refused Add, Visible keeps what was set.
    QVERIFY(control.Visible());
    control.ShowBalloon();
    control.setVisible(false);
    QVERIFY(!control.Visible());
}

void TestTrayIcon::label3dDefaultsAndShadow()
{
    Label3D label;
    QCOMPARE(label.Caption(), u"Label3D"_s);
    QCOMPARE(label.BackColor(), 0x8000000Fu);
    QCOMPARE(label.FaceColor(), 0x80000012u);
    QCOMPARE(label.ShadowColor(), 0xFFFFFFu);
    QVERIFY(label.Shadow());
    QCOMPARE(Label3D::toColor(0x0000C0), QColor(0xC0, 0, 0)); // 0xBBGGRR: dark red
    QVariantMap bag;
    label.writeProperties(bag);
    QVERIFY(bag.isEmpty()); // defaults are not stored

    label.setShadow(false);
    QVERIFY(!label.Shadow());
    // The bag was empty before, so what it holds now comes from the changed shadow alone.
    label.writeProperties(bag);
    QCOMPARE(bag.value(u"Shadow"_s), QVariant(false));

    QSignalSpy down(&label, &Label3D::MouseDown);
    // The press lands on the inner face widget, and the label has to pass it on as its own signal.
    QTest::mousePress(label.face(), Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 3));
    QCOMPARE(down.size(), 1);
    QCOMPARE(down.first().at(0).toInt(), 1);
    // The second argument is the modifier state, where Shift alone gives 1.
    QCOMPARE(down.first().at(1).toInt(), 1);
}

void TestTrayIcon::label3dSizesToItsFace()
{
    Label3D label;
    // Taken before caption and font change, to compare with at the end.
    const QPoint offset = label.shadowOffset();
    label.setCaption(QStringLiteral("A much longer caption than before"));
    // At 15 twips to the pixel, 200 twips are 13.3 and round to 13; the 100 twips of the height
    // are 6.7 and round to 7.
    QCOMPARE(label.width(), label.face()->width() + 13);  // 200 twips
    QCOMPARE(label.height(), label.face()->height() + 7); // 100 twips
    const int widthBefore = label.width();
    QFont big = label.Font();
    big.setPointSize(30);
    label.setFont(big);
    QVERIFY(label.width() > widthBefore);
    QCOMPARE(label.shadowOffset(), offset); // the offset stays as computed at start
    // Qt holds back the resize event of a hidden widget until it is shown, so the label is made
    // visible before the resize.
    label.show();
    label.resize(500, 500);
    // A size given from outside does not last: the label goes back to its face plus 13 pixels.
    QCOMPARE(label.width(), label.face()->width() + 13);
}

void TestTrayIcon::propertyPageEditsTheFirstControlOnly()
{
    Fixture first;
    Fixture second;
    first.control->setToolTip(u"first tip"_s);
    first.control->setDisabledBalloonText(u"first disabled text"_s);
    Allgemein page;
    // With two controls selected, the fields are filled from the first one.
    page.setSelectedObjects({first.control.get(), second.control.get()});
    QCOMPARE(page.txtToolTip->text(), u"first tip"_s);
    QCOMPARE(page.txtDisabledBalloonText->text(), u"first disabled text"_s);
    // Filling the fields while loading must not count as an edit.
    QVERIFY(!page.Changed());

    QTest::keyClicks(page.txtBalloonTitle, QString(80, u't'));
    QVERIFY(page.Changed());
    page.txtDisabledToolTip->setText(u"off"_s);
    // Writes the fields back to the first control only. The 80 typed characters end up as 63, the
    // limit of the title.
    page.ApplyChanges();
    QCOMPARE(first.control->BalloonTitle(), QString(63, u't'));
    QCOMPARE(first.control->DisabledToolTip(), u"off"_s);
    QCOMPARE(second.control->BalloonTitle(), QString());
    QCOMPARE(second.control->DisabledToolTip(), QString());
}

void TestTrayIcon::notifyIconObjectCreatesByIdentifier()
{
    // Has to be set before Create, which makes its control with the default backend.
    setDefaultTrayBackendFactory([] { return std::make_unique<RecordingTrayBackend>(); });
    NotifyIconObject holder;
    QCOMPARE(holder.Control(), nullptr);
    holder.Create();
    QVERIFY(holder.Control());
    QVERIFY(holder.Control()->ExtendedMode()); // the recording tray shows messages
    holder.Destroy();
    QCOMPARE(holder.Control(), nullptr);
    // The returned owner is a temporary and deletes the object at the end of the statement, so the
    // pointer is only tested, not kept.
    QVERIFY(qobject_cast<CtrlPopupMenu *>(createObject(u"Nuvik_ActiveX.CtrlPopupMenu"_s).get()));
    // An unknown name gives null.
    QCOMPARE(createObject(u"Nuvik_ActiveX.Other"_s), nullptr);
}

void TestTrayIcon::aboutFormClosesOnlyThroughOk()
{
    Fixture f;
    bool sawForm = false;
    // Receives the dialog in place of a user, so the test does not block. A failing QVERIFY in
    // here leaves only the lambda, not the test function.
    ui::setModalDriver([&](QDialog *dialog) {
        auto *about = qobject_cast<frmAbout *>(dialog);
        QVERIFY(about);
        sawForm = true;
        QCOMPARE(about->windowTitle(), u"Info zu Nuvik ActiveX (Freeware)"_s);
        QVERIFY(!(about->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(about->Label3D1->Caption(), u"Nuvik ActiveX 1.2"_s);
        QCOMPARE(about->Label3D1->FaceColor(), 0x00FF00u);
        QCOMPARE(about->Label3D2->FaceColor(), 0x0000C0u);
        // Esc normally closes a QDialog through reject(); this form has to stay open until its
        // button is clicked.
        about->reject(); // Esc
        QVERIFY(about->isVisible());
        about->Command1->click();
    });
    f.control->ShowAbout();
    // Without this the test would pass even if the driver had never run, since the checks on the
    // form are inside it.
    QVERIFY(sawForm);
}

void TestTrayIcon::aboutLinks()
{
    // The scheme is put in front only when missing; the next line shows that an address which has
    // it is left alone.
    QCOMPARE(frmAbout::webAddress(u"www.site.example"_s), QUrl(u"http://www.site.example"_s));
    QCOMPARE(frmAbout::webAddress(u"http://www.site.example"_s), QUrl(u"http://www.site.example"_s));
    // Blanks in the subject are encoded as %20, and the body parameter is present but empty.
    QCOMPARE(frmAbout::mailAddress(u"a@b.example"_s, u"Nuvik ActiveX 1.2"_s).toString(QUrl::FullyEncoded),
             u"mailto:a@b.example?subject=Nuvik%20ActiveX%201.2&body="_s);

    frmAbout about;
    QList<QUrl> opened;
    // Collects the addresses, so no browser or mail program is started.
    frmAbout::setUrlOpener([&](const QUrl &url) { opened << url; });
    about.show();
    // Sends a move event straight to the widget with no button held, so the hover effect does not
    // depend on where the real cursor is.
    auto moveOver = [](QWidget *widget) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    };
    moveOver(about.Label5);
    QVERIFY(about.Label5->font().underline());
    QCOMPARE(about.Label5->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // The highlight ends when a move arrives over another part of the form, so the test needs a
    // second widget to undo it.
    moveOver(about.Image1);
    QVERIFY(!about.Label5->font().underline());
    // Label5 leads to the web address and Label2 to the mail address; the order of the clicks is
    // the order in opened.
    QTest::mouseClick(about.Label5, Qt::LeftButton);
    QTest::mouseClick(about.Label2, Qt::LeftButton);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.at(0).scheme(), u"http"_s);
    QCOMPARE(opened.at(1).scheme(), u"mailto"_s);
    QVERIFY(opened.at(1).query().contains(u"subject="_s));
}

// The tests create widgets, so they need the QApplication this macro sets up, not just a core
// application.
QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
