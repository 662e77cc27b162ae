// The help of every window: each window of the terminal has its own page in the help the
// terminal ships, the pages' links lead somewhere, and F1 in a window opens the help window at
// the window's page, wherever the focus is in the window.

#include "mainwindow/HelpWindow.h"
#include "mainwindow/terminalwindows.h"
#include "tests/mainwindow/mainwindowfixture.h"
#include "windowbase/windowhelp.h"

#include "platform/config/installationsettings.h"
#include "platform/ui/windowregistry.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

namespace {

const QDir kShipped(QStringLiteral(DUD2_HELP_FOLDER));

// The windows the program opens before and beside its window table.
const QStringList kOtherWindows = {QStringLiteral("frmLogin"),        QStringLiteral("frmInicio"),
                                   QStringLiteral("frmConfiguracion"), QStringLiteral("frmListaValores"),
                                   QStringLiteral("frmOBRIX610001b")};

QStringList everyWindow()
{
    QStringList names = kOtherWindows;
    for (const vaduru::ChildWindow &entry : vaduru::terminalWindows())
        names << entry.name;
    return names;
}

QString read(const QString &file)
{
    QFile page(file);
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
}

// The shipped pages in the program folder, where the terminal looks for them.
void installShippedHelp()
{
    const QDir folder(vaduru::helpFolder());
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    for (const QString &page : kShipped.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile::remove(folder.filePath(page));
        QVERIFY(QFile::copy(kShipped.filePath(page), folder.filePath(page)));
    }
}

HelpWindow *shownHelp()
{
    auto *help = ui::WindowRegistry::find<HelpWindow>(QString::fromLatin1(HelpWindow::kName));
    return help && help->isVisible() ? help : nullptr;
}

} // namespace

class TestWindowHelp : public QObject {
    Q_OBJECT

private slots:
    void everyWindowHasItsPage();
    void linksLeadToPagesAndSections();
    void f1OpensTheWindowsPage_data();
    void f1OpensTheWindowsPage();
    void helpFollowsTheWindowItServes();
};

void TestWindowHelp::everyWindowHasItsPage()
{
    for (const QString &name : everyWindow()) {
        const QString html = read(kShipped.filePath(vaduru::helpPageName(name)));
        QVERIFY2(!html.isEmpty(), qPrintable(name + QStringLiteral(": no page")));
        HelpWindow window;
        QVERIFY(window.open(kShipped.filePath(vaduru::helpPageName(name))));
        QVERIFY2(!window.browser->documentTitle().isEmpty(), qPrintable(name + QStringLiteral(": no title")));
        QVERIFY2(html.contains(QStringLiteral("href=\"index.html\"")),
                 qPrintable(name + QStringLiteral(": no way back to the contents")));
    }
}

// Every link between the pages names a page that is there, and a section of it that is there.
void TestWindowHelp::linksLeadToPagesAndSections()
{
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#:]*)(?:#([^\"]*))?\""));
    const QStringList pages = kShipped.entryList({QStringLiteral("*.html")}, QDir::Files);
    QVERIFY(pages.contains(QStringLiteral("index.html")));
    for (const QString &page : pages) {
        const QString html = read(kShipped.filePath(page));
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            const QString target = found.captured(1).isEmpty() ? page : found.captured(1);
            const QString where = page + QStringLiteral(" -> ") + found.captured(0);
            QVERIFY2(pages.contains(target), qPrintable(where));
            if (!found.captured(2).isEmpty())
                QVERIFY2(read(kShipped.filePath(target)).contains(QStringLiteral("id=\"%1\"").arg(found.captured(2))),
                         qPrintable(where));
        }
    }
}

// Windows of different kinds, each with the focus where an operator has it: a dialog's button,
// an entry field that keeps the function keys, a list, the auction window's hidden focus sink.
// The main window's F1 is its menu's "Ayuda y Contenido": the contents.
void TestWindowHelp::f1OpensTheWindowsPage_data()
{
    // clang-format off
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("page");
    QTest::newRow("about box") << "frmAcerca" << "frmAcerca.html";
    QTest::newRow("password change, in its field") << "FrmOBRIX632000" << "FrmOBRIX632000.html";
    QTest::newRow("closed operations, in the list") << "FrmObrix250000" << "FrmObrix250000.html";
    QTest::newRow("auction window") << "FrmObrix230000" << "FrmObrix230000.html";
    QTest::newRow("main window") << "FrmOBRIXMenu" << "index.html";
    // clang-format on
}

void TestWindowHelp::f1OpensTheWindowsPage()
{
    QFETCH(QString, window);
    QFETCH(QString, page);
    testing::MarketSession fixture;
    installShippedHelp();
    vaduru::setHelpViewer(&HelpWindow::showHelp);
    const auto noViewer = qScopeGuard([] { vaduru::setHelpViewer({}); });
    QPointer<QWidget> shown;
    if (window == QLatin1String("FrmOBRIXMenu")) {
        shown = fixture.open();
    } else {
        for (const vaduru::ChildWindow &entry : vaduru::terminalWindows())
            if (entry.name == window)
                shown = entry.create(nullptr);
        QVERIFY(shown);
        shown->show();
    }
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : shown.data();
    QTest::keyClick(focus, Qt::Key_F1);
    HelpWindow *help = shownHelp();
    QVERIFY2(help, qPrintable(window + QStringLiteral(" opened no help, focus in ") + focus->objectName()));
    QCOMPARE(help->browser->source(), QUrl::fromLocalFile(QDir(vaduru::helpFolder()).filePath(page)));
    help->close();
    QTRY_VERIFY(!shownHelp());
    if (shown)
        shown->close();
    QTRY_VERIFY(!shown);
}

// One help window: F1 in a modal dialog after a list's F1 brings it over to the dialog, which
// would otherwise block it, and shows the dialog's page.
void TestWindowHelp::helpFollowsTheWindowItServes()
{
    testing::MarketSession fixture;
    installShippedHelp();
    vaduru::setHelpViewer(&HelpWindow::showHelp);
    const auto noViewer = qScopeGuard([] { vaduru::setHelpViewer({}); });
    QWidget *list = nullptr;
    QWidget *dialog = nullptr;
    for (const vaduru::ChildWindow &entry : vaduru::terminalWindows()) {
        if (entry.name == QLatin1String("FrmObrix250000"))
            list = entry.create(nullptr);
        if (entry.name == QLatin1String("frmAcerca"))
            dialog = entry.create(nullptr);
    }
    QVERIFY(list && dialog);
    list->show();
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : list, Qt::Key_F1);
    QPointer<HelpWindow> help = shownHelp();
    QVERIFY(help);
    QCOMPARE(help->parentWidget(), list);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_F1);
    QCOMPARE(shownHelp(), help.data());
    QCOMPARE(help->parentWidget(), dialog);
    QCOMPARE(help->browser->source(), QUrl::fromLocalFile(vaduru::helpPageFile(QStringLiteral("frmAcerca"))));
    help->close();
    dialog->close();
    list->close();
}

QTEST_MAIN(TestWindowHelp)
#include "tst_windowhelp.moc"
