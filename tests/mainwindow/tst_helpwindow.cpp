/*
 * Drives the help window mostly by keyboard and checks its title, list of contents, history, find
 * field and closing. Most tests write two small HTML pages to a temporary folder and open the
 * first one directly. One test goes through the main window's menu command instead, and the last
 * opens the help pages that ship with the terminal. Windows are activated before keys are sent,
 * since focus and shortcuts depend on it.
 */
#include "mainwindow/HelpWindow.h"
#include "tests/mainwindow/mainwindowfixture.h"

#include "platform/config/installationsettings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

namespace {

// Creates the folder first, because QFile does not create missing directories. The file is closed
// when the function returns, so the page is complete before a window reads it.
void write(const QString &path, const QByteArray &html)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(html);
}

// Two pages: the first with two sections and a link to the second.
struct HelpPages {
    // The folder member already exists when this body runs, and its files go with the struct.
    // "Reportos" stands once in each section, which gives the find test exactly two matches.
    HelpPages()
    {
        write(index(), "<html><head><meta charset=\"utf-8\"><title>Ayuda de prueba</title></head><body>"
                       "<h1>Ayuda</h1><h2 id=\"uno\">Primera parte</h2><p>Mercado de Reportos.</p>"
                       "<p><a href=\"otra.html\">Otra</a></p><h2 id=\"dos\">Segunda parte</h2>"
                       "<p>Reportos otra vez.</p></body></html>");
        // This heading has no id, yet it must still appear in the list of contents.
        write(other(), "<html><head><title>Otra</title></head><body><h2>Otra página</h2></body></html>");
    }
    QString index() const { return folder.filePath(QStringLiteral("help/index.html")); }
    QString other() const { return folder.filePath(QStringLiteral("help/otra.html")); }
    QTemporaryDir folder;
};

QStringList entries(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// A window that takes the keys, as the user's would.
void activate(QWidget *window)
{
    // hasFocus() is true only in the active window, so the tests wait for activation before they
    // send keys.
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT

private slots:
    void contentsLinksAndHistory();
    void findIsDrivenByKeys();
    void escapeCloses();
    void helpCommandShowsTheTerminalsOwnWindow();
    void shippedHelpHasItsContents();
};

void TestHelpWindow::contentsLinksAndHistory()
{
    HelpPages pages;
    HelpWindow window;
    QVERIFY(window.open(pages.index()));
    activate(&window);
    QCOMPARE(window.windowTitle(), QStringLiteral("Ayuda de prueba"));
    QCOMPARE(entries(window.contents), (QStringList{QStringLiteral("Primera parte"), QStringLiteral("Segunda parte")}));
    QVERIFY(!window.backButton->isEnabled());

    window.contents->setFocus();
    QTest::keyClick(window.contents, Qt::Key_Down);
    QTest::keyClick(window.contents, Qt::Key_Return);
    // The second entry leads to a section of the same page: only the fragment changes, but it
    // counts as a step in the history.
    QCOMPARE(window.browser->source().fragment(), QStringLiteral("dos"));

    window.browser->setSource(QUrl::fromLocalFile(pages.other())); // the link
    QCOMPARE(entries(window.contents), QStringList{QStringLiteral("Otra página")});
    QCOMPARE(window.windowTitle(), QStringLiteral("Otra"));

    // The history is now index, index#dos, otra.html, so the first step back lands on the section
    // and the second on the plain page, where Back is disabled.
    QTest::keyClick(&window, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(window.browser->source().fragment(), QStringLiteral("dos"));
    QTest::keyClick(&window, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(window.browser->source(), QUrl::fromLocalFile(pages.index()));
    QVERIFY(!window.backButton->isEnabled());
    QVERIFY(window.forwardButton->isEnabled());
    QTest::keyClick(&window, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(window.browser->source().fragment(), QStringLiteral("dos"));

    // A missing page is reported by the return value.
    QVERIFY(!window.open(pages.folder.filePath(QStringLiteral("help/none.html"))));
}

void TestHelpWindow::findIsDrivenByKeys()
{
    HelpPages pages;
    HelpWindow window;
    QVERIFY(window.open(pages.index()));
    activate(&window);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(window.findText->hasFocus());
    QTest::keyClicks(window.findText, QStringLiteral("Reportos"));
    QTest::keyClick(window.findText, Qt::Key_Return);
    QCOMPARE(window.browser->textCursor().selectedText(), QStringLiteral("Reportos"));
    // The cursor position tells the two matches apart, as the selected text is the same for both.
    const int first = window.browser->textCursor().position();
    QTest::keyClick(&window, Qt::Key_F3);
    const int second = window.browser->textCursor().position();
    QVERIFY(second > first);
    QTest::keyClick(&window, Qt::Key_F3); // round the page to the first again
    QCOMPARE(window.browser->textCursor().position(), first);
    // Going backwards from the first match wraps to the last one, and wrapping leaves the status
    // text empty.
    QTest::keyClick(&window, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(window.browser->textCursor().position(), second);
    QVERIFY(window.findStatus->text().isEmpty());

    window.findText->setFocus();
    // Selecting the old text makes the typing replace it; otherwise the new words would be added
    // to "Reportos".
    window.findText->selectAll();
    QTest::keyClicks(window.findText, QStringLiteral("bolsa de Lima"));
    QTest::keyClick(window.findText, Qt::Key_Return);
    QCOMPARE(window.findStatus->text(), QStringLiteral("No se encontró \"bolsa de Lima\""));
}

void TestHelpWindow::escapeCloses()
{
    HelpPages pages;
    // Allocated with new because the window deletes itself on closing. The QPointer turns null
    // when that happens, and the check retries because the deletion may need the event loop.
    QPointer<HelpWindow> window = new HelpWindow;
    QVERIFY(window->open(pages.index()));
    activate(window);
    // Escape is sent to the find field to show that it closes the window from there too.
    window->findText->setFocus();
    QTest::keyClick(window->findText, Qt::Key_Escape);
    QTRY_VERIFY(window.isNull());
}

// F1 needs no browser: the HTML help opens in the terminal's own window, once.
void TestHelpWindow::helpCommandShowsTheTerminalsOwnWindow()
{
    testing::MarketSession fixture;
    const QDir folder(config::InstallationSettings::current().programFolder);
    const QString index = folder.filePath(QStringLiteral("help/index.html"));
    // Written to the program folder, where the menu command looks for the help.
    write(index, "<html><head><title>KAV - Ayuda</title></head><body><h2 id=\"a\">Uno</h2></body></html>");
    FrmOBRIXMenu *menu = fixture.open();
    menu->EjecutarMenu(QStringLiteral("Ayuda_Contenido"));
    // The second call must reuse the open window; the count of visible help windows below has to
    // stay at 1.
    menu->EjecutarMenu(QStringLiteral("Ayuda_Contenido"));
    QList<HelpWindow *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *help = qobject_cast<HelpWindow *>(widget); help && help->isVisible())
            shown << help;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first()->browser->source(), QUrl::fromLocalFile(index));
    QCOMPARE(fixture.messages->count(), 0);
    shown.first()->close();
}

// The help the terminal ships: each section of its list of contents can be reached.
void TestHelpWindow::shippedHelpHasItsContents()
{
    HelpWindow window;
    // DUD2_HELP_FOLDER is joined to the literal beside it, so the build must define it as a quoted
    // string.
    QVERIFY(window.open(QStringLiteral(DUD2_HELP_FOLDER "/index.html")));
    // The minimum also keeps the loop below from passing on an empty list.
    QVERIFY(window.contents->count() >= 4);
    // Each entry keeps its target under Qt::UserRole. An entry without one leads nowhere, and its
    // heading is printed when the check fails.
    for (int row = 0; row < window.contents->count(); ++row)
        QVERIFY2(!window.contents->item(row)->data(Qt::UserRole).toString().isEmpty(),
                 qPrintable(window.contents->item(row)->text()));
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
