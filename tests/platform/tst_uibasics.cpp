#include "platform/base/messagebox.h"
#include "platform/base/programexit.h"
#include "platform/ui/modal.h"
#include "platform/ui/placement.h"
#include "platform/ui/widgetmessagebox.h"
#include "platform/ui/windowregistry.h"
#include "tests/support/messagerecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

class TestUiBasics : public QObject {
    Q_OBJECT

private slots:
    void recorderAnswersAndRecords();
    void environmentResponderReadsAnswersAndWritesLog();
    void realBoxClosedByCodeGivesTheAnswer();
    void codeClosesTheInnermostBoxOnly();
    void respondersSeeABoxClosedByCode();
    void registryKnowsLoadedWindowsOnly();
    void programEndIsReplaceable();
    void modalDriverDrivesTheDialog();
    void realBoxesReadSpanishButtons_data();
    void realBoxesReadSpanishButtons();
    void modalWindowsHaveATitleAndACloseButtonOnly();
    void placementWaitsForTheFrame();
    void placementKeepsTheFrameOnTheScreen_data();
    void placementKeepsTheFrameOnTheScreen();
    void frameFitsTheWorkArea_data();
    void frameFitsTheWorkArea();
    void everyWindowShownOrGrownStaysOnTheScreen();
};

namespace {

// The responder of end-to-end runs, installed from an answers file while it lives.
class EnvironmentResponder {
public:
    explicit EnvironmentResponder(const QByteArray &answers)
    {
        QFile file(m_dir.filePath(QStringLiteral("answers.txt")));
        m_installed = file.open(QIODevice::WriteOnly) && file.write(answers) == answers.size();
        file.close();
        qputenv("DUD2_MSGBOX_ANSWERS", file.fileName().toLocal8Bit());
        qputenv("DUD2_MSGBOX_LOG", logPath().toLocal8Bit());
        ui::installResponderFromEnvironment();
    }
    ~EnvironmentResponder()
    {
        ui::setMessageResponder({});
        qunsetenv("DUD2_MSGBOX_ANSWERS");
        qunsetenv("DUD2_MSGBOX_LOG");
    }
    bool installed() const { return m_installed; }
    bool readLog(QStringList *lines) const
    {
        QFile written(logPath());
        if (!written.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        *lines = QString::fromUtf8(written.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return true;
    }

private:
    QString logPath() const { return m_dir.filePath(QStringLiteral("boxes.log")); }

    QTemporaryDir m_dir;
    bool m_installed = false;
};

// Real boxes over a shown window, for one test.
struct RealBoxes {
    RealBoxes()
    {
        ui::installWidgetMessageBoxes();
        beneath->show();
        beneath->activateWindow();
    }
    ~RealBoxes()
    {
        ui::setMessagePresenter({});
        delete beneath.data();
    }
    static QString shownText()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        return box && box->isVisible() ? box->text() : QString();
    }
    QPointer<QWidget> beneath = new QWidget;
};

} // namespace

void TestUiBasics::recorderAnswersAndRecords()
{
    testing::MessageRecorder recorder;
    recorder.answerNext(ui::Answer::Yes);
    QCOMPARE(ui::messageBox(QStringLiteral("¿Continuar?"), ui::Buttons::YesNo, ui::Icon::Question,
                            QStringLiteral("Título"), 2),
             ui::Answer::Yes);
    // Queue empty: the default button answers (No, the second button).
    QCOMPARE(ui::messageBox(QStringLiteral("¿Otra vez?"), ui::Buttons::YesNo, ui::Icon::Question, QString(), 2),
             ui::Answer::No);
    QCOMPARE(recorder.count(), 2);
    QCOMPARE(recorder.shown().at(0).title, QStringLiteral("Título"));
    QCOMPARE(recorder.shown().at(0).icon, ui::Icon::Question);
    QCOMPARE(recorder.last().text, QStringLiteral("¿Otra vez?"));
}

void TestUiBasics::environmentResponderReadsAnswersAndWritesLog()
{
    EnvironmentResponder environment("No\n");
    QVERIFY(environment.installed());
    QCOMPARE(ui::messageBox(QStringLiteral("uno\ndos"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("T")),
             ui::Answer::No);
    QCOMPARE(ui::messageBox(QStringLiteral("fin"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("E")),
             ui::Answer::Ok);
    QStringList lines;
    QVERIFY(environment.readLog(&lines));
    QCOMPARE(lines, (QStringList{QStringLiteral("uno\\ndos\tT\tQuestion\tYesNo\tNo"),
                                 QStringLiteral("fin\tE\tCritical\tOk\tOk")}));
}

void TestUiBasics::realBoxClosedByCodeGivesTheAnswer()
{
    RealBoxes boxes;
    QString shownWhenClosed;
    int openWhenClosed = 0;
    bool closed = false;
    QTimer::singleShot(0, [&] {
        shownWhenClosed = RealBoxes::shownText();
        openWhenClosed = ui::openMessageBoxCount();
        closed = ui::closeOpenMessageBox(ui::Answer::Yes);
    });
    // The user would have had No as the default button.
    QCOMPARE(ui::messageBox(QStringLiteral("¿Confirma la puja?"), ui::Buttons::YesNo, ui::Icon::Question,
                            QStringLiteral("Subasta"), 2),
             ui::Answer::Yes);
    QCOMPARE(shownWhenClosed, QStringLiteral("¿Confirma la puja?"));
    QCOMPARE(openWhenClosed, 1);
    QVERIFY(closed);
    QCOMPARE(ui::openMessageBoxCount(), 0);
    QVERIFY(!ui::closeOpenMessageBox(ui::Answer::No));    // nothing open any more
    QVERIFY(boxes.beneath && boxes.beneath->isVisible()); // only the box went
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestUiBasics::codeClosesTheInnermostBoxOnly()
{
    RealBoxes boxes;
    QStringList shownInner;
    ui::Answer inner = ui::Answer::Ok;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            shownInner << RealBoxes::shownText();
            ui::closeOpenMessageBox(ui::Answer::No);
        });
        // A second box opens over the first; code closes the one on top, then the first.
        inner = ui::messageBox(QStringLiteral("interior"), ui::Buttons::YesNoCancel);
        shownInner << RealBoxes::shownText();
        ui::closeOpenMessageBox(ui::Answer::Retry);
    });
    QCOMPARE(ui::messageBox(QStringLiteral("exterior"), ui::Buttons::RetryCancel), ui::Answer::Retry);
    QCOMPARE(inner, ui::Answer::No);
    QCOMPARE(shownInner, (QStringList{QStringLiteral("interior"), QStringLiteral("exterior")}));
    QCOMPARE(ui::openMessageBoxCount(), 0);
}

void TestUiBasics::respondersSeeABoxClosedByCode()
{
    // The recorder leaves the box open until code closes it.
    {
        testing::MessageRecorder recorder;
        recorder.leaveOpenNext();
        QTimer::singleShot(0, [] { ui::closeOpenMessageBox(ui::Answer::Cancel); });
        QCOMPARE(ui::messageBox(QStringLiteral("¿Enviar?"), ui::Buttons::OkCancel), ui::Answer::Cancel);
        QCOMPARE(ui::messageBox(QStringLiteral("Enviado")), ui::Answer::Ok);
        QCOMPARE(recorder.count(), 2);
        QVERIFY(recorder.closedByCode(0));
        QCOMPARE(recorder.answer(0), ui::Answer::Cancel);
        QVERIFY(!recorder.closedByCode(1));
    }

    // End-to-end runs: "Wait" in the answers file, and the log says who closed the box.
    EnvironmentResponder environment("Wait\nNo\n");
    QVERIFY(environment.installed());
    QTimer::singleShot(0, [] { ui::closeOpenMessageBox(ui::Answer::Yes); });
    QCOMPARE(
        ui::messageBox(QStringLiteral("¿Confirma?"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("T"), 2),
        ui::Answer::Yes);
    QCOMPARE(ui::messageBox(QStringLiteral("¿Otra?"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("T")),
             ui::Answer::No);
    QStringList lines;
    QVERIFY(environment.readLog(&lines));
    QCOMPARE(lines, (QStringList{QStringLiteral("¿Confirma?\tT\tQuestion\tYesNo\tYes\tcode"),
                                 QStringLiteral("¿Otra?\tT\tQuestion\tYesNo\tNo")}));
}

void TestUiBasics::registryKnowsLoadedWindowsOnly()
{
    QVERIFY(!ui::WindowRegistry::isLoaded(QStringLiteral("frmPrueba")));
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("frmPrueba"));
    ui::WindowRegistry::add(QStringLiteral("frmPrueba"), window);
    QVERIFY(ui::WindowRegistry::isLoaded(QStringLiteral("FRMPRUEBA")));
    QCOMPARE(ui::WindowRegistry::window(QStringLiteral("frmPrueba")), window);
    delete window;
    QVERIFY(!ui::WindowRegistry::isLoaded(QStringLiteral("frmPrueba")));
}

void TestUiBasics::programEndIsReplaceable()
{
    testing::MessageRecorder recorder;
    ui::endProgram(3);
    QCOMPARE(recorder.programEnds(), 1);
}

void TestUiBasics::modalDriverDrivesTheDialog()
{
    QDialog dialog;
    ui::setModalDriver([](QDialog *shown) { shown->accept(); });
    QCOMPARE(ui::runModal(&dialog), int(QDialog::Accepted));
    ui::setModalDriver({});
}

// The buttons of the real box on screen, by the answer each gives, with their captions; then
// one of them is pressed.
struct ShownButtons {
    QMap<QMessageBox::StandardButton, QString> captions;
    Qt::WindowFlags flags;
    void readAndPress(QMessageBox::StandardButton pressed)
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        flags = box->windowFlags();
        for (QAbstractButton *button : box->buttons())
            captions.insert(box->standardButton(button), button->text());
        if (QAbstractButton *button = box->button(pressed))
            button->click();
    }
};

// A window's frame offers a title and a close button and nothing to minimise or maximise it.
void verifyDialogFrame(Qt::WindowFlags flags)
{
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testAnyFlags(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
}

// The tests run in the C locale with no translation loaded: the captions are the boxes' own.
void TestUiBasics::realBoxesReadSpanishButtons_data()
{
    // clang-format off
    using SB = QMessageBox::StandardButton;
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("captions"); // in the order of the standard buttons' values
    const auto row = [](const char *name, ui::Buttons buttons, SB pressed, ui::Answer answer,
                        const QStringList &captions) {
        QTest::newRow(name) << int(buttons) << int(pressed) << int(answer) << captions;
    };
    row("yes no", ui::Buttons::YesNo, SB::Yes, ui::Answer::Yes, {QStringLiteral("Sí"), QStringLiteral("No")});
    row("yes no cancel", ui::Buttons::YesNoCancel, SB::No, ui::Answer::No,
        {QStringLiteral("Sí"), QStringLiteral("No"), QStringLiteral("Cancelar")});
    row("ok", ui::Buttons::Ok, SB::Ok, ui::Answer::Ok, {QStringLiteral("Aceptar")});
    row("ok cancel", ui::Buttons::OkCancel, SB::Cancel, ui::Answer::Cancel,
        {QStringLiteral("Aceptar"), QStringLiteral("Cancelar")});
    row("abort retry ignore", ui::Buttons::AbortRetryIgnore, SB::Ignore, ui::Answer::Ignore,
        {QStringLiteral("Anular"), QStringLiteral("Reintentar"), QStringLiteral("Omitir")});
    row("retry cancel", ui::Buttons::RetryCancel, SB::Retry, ui::Answer::Retry,
        {QStringLiteral("Reintentar"), QStringLiteral("Cancelar")});
    // clang-format on
}

void TestUiBasics::realBoxesReadSpanishButtons()
{
    QFETCH(int, buttons);
    QFETCH(int, pressed);
    QFETCH(int, answer);
    QFETCH(QStringList, captions);
    RealBoxes boxes;
    ShownButtons shown;
    QTimer::singleShot(0, [&] { shown.readAndPress(QMessageBox::StandardButton(pressed)); });
    QCOMPARE(ui::messageBox(QStringLiteral("¿Confirma?"), ui::Buttons(buttons), ui::Icon::Question),
             ui::Answer(answer));
    QCOMPARE(shown.captions.values(), captions);
}

// A window run modally and a message box alike.
void TestUiBasics::modalWindowsHaveATitleAndACloseButtonOnly()
{
    QWidget owner;
    auto *dialog = new QDialog(&owner);
    dialog->setWindowFlag(Qt::WindowMaximizeButtonHint);
    Qt::WindowFlags shownWith;
    ui::setModalDriver([&](QDialog *shown) {
        shownWith = shown->windowFlags();
        shown->accept();
    });
    QCOMPARE(ui::runModal(dialog), int(QDialog::Accepted));
    ui::setModalDriver({});
    verifyDialogFrame(shownWith);
    QCOMPARE(dialog->parentWidget(), &owner);

    // A window that set its own frame without a close button gets none, and loses the maximise.
    QDialog ownFrame(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    ui::setModalDriver([&](QDialog *shown) {
        shownWith = shown->windowFlags();
        shown->accept();
    });
    ui::runModal(&ownFrame);
    ui::setModalDriver({});
    QCOMPARE(shownWith & ~Qt::WindowType_Mask, Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    RealBoxes boxes;
    ShownButtons box;
    QTimer::singleShot(0, [&] { box.readAndPress(QMessageBox::Ok); });
    QCOMPARE(ui::messageBox(QStringLiteral("Hecho")), ui::Answer::Ok);
    verifyDialogFrame(box.flags);
}

// A window placed before it exists is placed by the frame it gets once shown, at the place asked
// for last; its own child widgets are left alone.
void TestUiBasics::placementWaitsForTheFrame()
{
    QWidget above;
    above.setGeometry(0, 0, 400, 100);
    above.show();
    QVERIFY(QTest::qWaitForWindowExposed(&above));
    QWidget window;
    auto *label = new QLabel(QStringLiteral("contenido"), &window);
    window.resize(200, 120);
    ui::placeFrameAt(&window, 30, 200);
    const QRect aimed = ui::placeFrameBelow(&window, &above);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect aboveFrame = above.frameGeometry();
    QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(aboveFrame.left(), aboveFrame.bottom() + 1));
    QCOMPARE(aimed.topLeft(), window.frameGeometry().topLeft());
    QCOMPARE(window.size(), QSize(200, 120));
    QCOMPARE(label->text(), QStringLiteral("contenido"));
}

// Where the room below runs out, the window first gives up height down to its minimum, then
// moves up; it never leaves the screen's available area sideways.
void TestUiBasics::placementKeepsTheFrameOnTheScreen_data()
{
    // clang-format off
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("roomBelow"); // from the frame's top to the area's bottom
    QTest::addColumn<int>("minimumHeight");
    QTest::addColumn<int>("expectedHeight");
    QTest::addColumn<bool>("keepsItsTop");
    QTest::newRow("room enough") << 10 << 400 << 50 << 200 << true;
    QTest::newRow("shrinks") << 10 << 150 << 50 << -1 << true;
    QTest::newRow("moves up at its minimum") << 10 << 150 << 180 << 180 << false;
    QTest::newRow("kept off the right edge") << 100000 << 400 << 50 << 200 << true;
    // clang-format on
}

void TestUiBasics::placementKeepsTheFrameOnTheScreen()
{
    QFETCH(int, left);
    QFETCH(int, roomBelow);
    QFETCH(int, minimumHeight);
    QFETCH(int, expectedHeight);
    QFETCH(bool, keepsItsTop);
    QWidget window;
    window.setMinimumHeight(minimumHeight);
    window.resize(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    const int top = area.bottom() + 1 - roomBelow;
    ui::placeFrameAt(&window, left, top);
    const QRect frame = window.frameGeometry();
    QVERIFY2(
        area.contains(frame),
        qPrintable(
            QStringLiteral("frame %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    const int margins = frame.height() - window.height();
    QCOMPARE(window.height(), expectedHeight >= 0 ? expectedHeight : roomBelow - margins);
    QCOMPARE(frame.top() == top, keepsItsTop);
    QCOMPARE(frame.left(), std::min(left, area.right() + 1 - frame.width()));
}

// Where the window manager's frame goes on the screens the operators have, with and without a
// taskbar: a frame that fits stays where it was placed; the strip as wide as the screen's client
// loses its frame's width; a window beside the board at the right edge moves in keeping its
// width; a window low on the screen gives up height down to its minimum, then moves up.
void TestUiBasics::frameFitsTheWorkArea_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QSize>("minimum"); // the client's
    QTest::addColumn<QRect>("expected");
    const QRect wide(0, 0, 1366, 768);
    const QRect wideWithTaskbar(0, 0, 1366, 742);
    const QRect narrow(0, 0, 1024, 768);
    const QRect narrowWithTaskbarAbove(0, 26, 1024, 742);
    // clang-format off
    QTest::newRow("fits") << wide << QRect(0, 152, 797, 500) << QSize(0, 0) << QRect(0, 152, 797, 500);
    QTest::newRow("strip of the screen's width") << wide << QRect(0, 0, 1366 + 4, 152) << QSize(0, 0)
                                                 << QRect(0, 0, 1366, 152);
    QTest::newRow("strip under a taskbar above") << narrowWithTaskbarAbove << QRect(0, 0, 1024 + 4, 152)
                                                 << QSize(0, 0) << QRect(0, 26, 1024, 152);
    QTest::newRow("strip no narrower than its minimum") << QRect(0, 0, 800, 600) << QRect(0, 0, 827, 152)
                                                        << QSize(823, 0) << QRect(0, 0, 827, 152);
    QTest::newRow("beside the board, moved in") << narrow << QRect(797, 152, 600, 400) << QSize(600, 0)
                                                << QRect(424, 152, 600, 400);
    QTest::newRow("beside the board, fits") << wide << QRect(797, 152, 560, 400) << QSize(0, 0)
                                            << QRect(797, 152, 560, 400);
    QTest::newRow("low, gives up height") << wideWithTaskbar << QRect(0, 500, 797, 400) << QSize(0, 100)
                                          << QRect(0, 500, 797, 242);
    QTest::newRow("low, at its minimum moves up") << wideWithTaskbar << QRect(0, 600, 797, 400) << QSize(0, 300)
                                                  << QRect(0, 416, 797, 326);
    QTest::newRow("taller than the area") << narrow << QRect(0, 0, 600, 900) << QSize(0, 874) << QRect(0, 0, 600, 900);
    // clang-format on
}

void TestUiBasics::frameFitsTheWorkArea()
{
    QFETCH(QRect, area);
    QFETCH(QRect, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QRect, expected);
    const QMargins frame(2, 24, 2, 2);
    QCOMPARE(ui::fitFrameInArea(wanted, frame, minimum, area), expected);
}

// Windows no placement of their own put anywhere: a dialog Qt centres on a window low on the
// screen (the client administration's 600x460 over a window at the right, once seen at 766,327),
// and a window that grows after it was placed, come back inside the screen's available area,
// keeping the place they had where it fits.
void TestUiBasics::everyWindowShownOrGrownStaysOnTheScreen()
{
    ui::keepWindowsOnScreen();
    QWidget window;
    window.resize(300, 200);
    window.move(40, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    const auto onScreen = [&area](const QWidget &shown) { return area.contains(shown.frameGeometry()); };
    QTRY_VERIFY(onScreen(window));
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(40, 100));
    window.resize(300, area.height() - 50); // grows past the bottom
    QTRY_VERIFY(onScreen(window));
    QCOMPARE(window.frameGeometry().left(), 40);

    QDialog dialog;
    dialog.resize(600, 460);
    dialog.move(area.right() + 1 - 600, area.bottom() + 1 - 441);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY2(
        onScreen(dialog),
        qPrintable(QStringLiteral("dialog at %1,%2").arg(dialog.frameGeometry().x()).arg(dialog.frameGeometry().y())));
    QCOMPARE(dialog.frameGeometry().right(), area.right());
}

QTEST_MAIN(TestUiBasics)
#include "tst_uibasics.moc"
