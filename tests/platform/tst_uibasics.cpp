#include "platform/base/messagebox.h"
#include "platform/ui/modal.h"
#include "platform/base/programexit.h"
#include "platform/ui/windowregistry.h"
#include "tests/support/messagerecorder.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QtTest>

class TestUiBasics : public QObject {
    Q_OBJECT

private slots:
    void recorderAnswersAndRecords();
    void environmentResponderReadsAnswersAndWritesLog();
    void registryKnowsLoadedWindowsOnly();
    void programEndIsReplaceable();
    void modalDriverDrivesTheDialog();
};

void TestUiBasics::recorderAnswersAndRecords()
{
    testing::MessageRecorder recorder;
    recorder.answerNext(ui::Answer::Yes);
    QCOMPARE(ui::messageBox(QStringLiteral("¿Continuar?"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Título"), 2),
             ui::Answer::Yes);
    // Queue empty: the default button answers (No, the second button).
    QCOMPARE(ui::messageBox(QStringLiteral("¿Otra vez?"), ui::Buttons::YesNo, ui::Icon::Question, QString(), 2), ui::Answer::No);
    QCOMPARE(recorder.count(), 2);
    QCOMPARE(recorder.shown().at(0).title, QStringLiteral("Título"));
    QCOMPARE(recorder.shown().at(0).icon, ui::Icon::Question);
    QCOMPARE(recorder.last().text, QStringLiteral("¿Otra vez?"));
}

void TestUiBasics::environmentResponderReadsAnswersAndWritesLog()
{
    QTemporaryDir dir;
    const QString answers = dir.filePath(QStringLiteral("answers.txt"));
    const QString log = dir.filePath(QStringLiteral("boxes.log"));
    QFile file(answers);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("No\n");
    file.close();
    qputenv("DUD2_MSGBOX_ANSWERS", answers.toLocal8Bit());
    qputenv("DUD2_MSGBOX_LOG", log.toLocal8Bit());
    ui::installResponderFromEnvironment();
    QCOMPARE(ui::messageBox(QStringLiteral("uno\ndos"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("T")), ui::Answer::No);
    QCOMPARE(ui::messageBox(QStringLiteral("fin"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("E")), ui::Answer::Ok);
    ui::setMessageResponder({});
    qunsetenv("DUD2_MSGBOX_ANSWERS");
    qunsetenv("DUD2_MSGBOX_LOG");
    QFile written(log);
    QVERIFY(written.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(written.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines, (QStringList{QStringLiteral("uno\\ndos\tT\tQuestion\tYesNo\tNo"), QStringLiteral("fin\tE\tCritical\tOk\tOk")}));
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

QTEST_MAIN(TestUiBasics)
#include "tst_uibasics.moc"
