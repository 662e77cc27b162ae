// The help of every window: each window of the terminal has its own page in the help the
// terminal ships, the pages' links lead somewhere, and F1 in a window opens the help window at
// the window's page, wherever the focus is in the window.

#include "mainwindow/HelpWindow.h"
#include "mainwindow/terminalwindows.h"
#include "tests/mainwindow/mainwindowfixture.h"
#include "windowbase/windowhelp.h"

#include "platform/config/installationsettings.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/windowregistry.h"
#include "windowbase/entrykeys.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QtTest>

namespace {

const QDir kShipped(QStringLiteral(DUD2_HELP_FOLDER));

// The windows the program opens before and beside its window table.
const QStringList kOtherWindows = {QStringLiteral("frmLogin"), QStringLiteral("frmInicio"),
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

// The window a page serves: a mode's own page is named after its window ("FrmObrix520000Consulta").
QString windowOfPage(const QString &page)
{
    QString name = QFileInfo(page).completeBaseName();
    if (name.endsWith(QLatin1String("Consulta")))
        name.chop(8);
    return name;
}

// The keys a page names in its sections (its first paragraph says how the window is reached,
// often by a key of another window).
QSet<QString> keysNamedBy(const QString &html)
{
    const QString body = html.mid(std::max<qsizetype>(0, html.indexOf(QLatin1String("<h2"))));
    static const QRegularExpression bold(
        QStringLiteral("<b>(F\\d{1,2}|Enter|Esc|Tab|Alt|Mayús\\+F\\d+|Ctrl\\+\\w)</b>"));
    QSet<QString> keys;
    for (auto match = bold.globalMatch(body); match.hasNext();)
        keys << match.next().captured(1);
    static const QRegularExpression up(QStringLiteral("flechas? arriba")), down(QStringLiteral("flechas? abajo")),
        arrows(QStringLiteral("\\bflechas\\b(?! arriba| abajo)"));
    if (body.contains(up) || body.contains(arrows))
        keys << QStringLiteral("Up");
    if (body.contains(down) || body.contains(arrows))
        keys << QStringLiteral("Down");
    return keys;
}

QString keyName(int keyCode)
{
    switch (keyCode) {
    case vaduru::entrykeys::kEnter: return QStringLiteral("Enter");
    case vaduru::entrykeys::kEscape: return QStringLiteral("Esc");
    case vaduru::entrykeys::kUp: return QStringLiteral("Up");
    case vaduru::entrykeys::kDown: return QStringLiteral("Down");
    default: return QStringLiteral("F%1").arg(keyCode - 111);
    }
}

// The entry windows' keys come from their one key table, F9 from their pickers.
QSet<QString> entryWindowKeys(const QString &window)
{
    using vaduru::entrykeys::EntryWindow;
    static const QHash<QString, EntryWindow> tables{{QStringLiteral("FrmOBRIX110100"), EntryWindow::PrimaryOrder},
                                                    {QStringLiteral("FrmOBRIX110200"), EntryWindow::SecondaryOrder},
                                                    {QStringLiteral("FrmObrix110000"), EntryWindow::RepoOrder},
                                                    {QStringLiteral("FrmObrix120000"), EntryWindow::OfferDetail},
                                                    {QStringLiteral("frmOBRIX610001b"), EntryWindow::ClientDetail},
                                                    {QStringLiteral("frmOBRIX120001"), EntryWindow::IssueDetail}};
    static const QSet<QString> pickers{QStringLiteral("FrmOBRIX110100"), QStringLiteral("FrmOBRIX110200"),
                                       QStringLiteral("FrmObrix110000"), QStringLiteral("FrmObrix120000"),
                                       QStringLiteral("frmOBRIX610001b")};
    QSet<QString> keys;
    if (!tables.contains(window))
        return keys;
    for (int code : {13, 27, 38, 40, 116, 117, 118, 119, 120, 121, 122, 123})
        if (vaduru::entrykeys::keyAction(tables.value(window), code) != vaduru::entrykeys::EntryAction::None)
            keys << keyName(code);
    if (pickers.contains(window))
        keys << QStringLiteral("F9");
    return keys;
}

// The function keys of the command-bar items the window shows.
QSet<QString> commandBarKeys(const QWidget &window)
{
    QSet<QString> keys;
    static const QRegularExpression functionKey(QStringLiteral("^F\\d{1,2}$"),
                                                QRegularExpression::CaseInsensitiveOption);
    for (const ui::CommandBar *bar : window.findChildren<ui::CommandBar *>())
        for (int index = 0; index < bar->itemCount(); ++index) {
            const ui::CommandItem *item = bar->itemAt(index);
            if (item->isVisible() && functionKey.match(item->key()).hasMatch())
                keys << item->key().toUpper();
        }
    return keys;
}

// Keys handled by Qt's own controls or by a window's own handler, outside the tables above:
// Tab between fields, Enter on a default button, Esc on a dialog, the arrows in lists, trees
// and menus, and the few keys a window handles itself.
QSet<QString> ownKeys(const QString &window)
{
    static const QHash<QString, QStringList> keys{
        {QStringLiteral("FrmOBRIXMenu"), {"Alt", "Enter", "Up", "Down"}},
        {QStringLiteral("frmLogin"), {"Enter", "Esc"}},
        {QStringLiteral("frmMercado"), {"Enter", "Up", "Down"}},
        {QStringLiteral("frmAcerca"), {"Enter", "Esc"}},
        {QStringLiteral("frmConfiguracion"), {"Enter"}},
        {QStringLiteral("frmListaValores"), {"Enter", "Esc"}},
        {QStringLiteral("FrmOBRIX632000"), {"Enter", "Esc"}},
        {QStringLiteral("FrmOBRIX800000"), {"Esc"}}, // taken so that it does not close the window
        {QStringLiteral("FrmOBRIXBEmisiones"), {"Enter"}},
        {QStringLiteral("FrmOBRIXEmisiones"), {"Enter", "Esc", "F5"}},
        {QStringLiteral("FrmOBRIX620001"), {"Enter", "Esc", "F5"}},
        {QStringLiteral("FrmOBRIX101000"), {"Esc", "F5"}},
        {QStringLiteral("FrmObrix210000"), {"Esc", "F5"}},
        {QStringLiteral("FrmObrix250000"), {"Esc", "F5"}},
        {QStringLiteral("FrmObrix230000"), {"Enter", "Esc", "F5"}},
        {QStringLiteral("FrmOBRIX120100"), {"Esc", "F5"}},
        {QStringLiteral("FrmObrix130000"), {"Esc", "F5"}},
        {QStringLiteral("FrmObrix270000"), {"Esc", "F5"}},
        {QStringLiteral("FrmObrix520000"), {"Esc", "F5"}},
        {QStringLiteral("frmOBRIX610000b"), {"Enter", "Esc", "Up", "Down"}},
    };
    const QStringList own = keys.value(window);
    return QSet<QString>(own.begin(), own.end());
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
    void f1OpensTheHelpOfTheModeShown_data();
    void f1OpensTheHelpOfTheModeShown();
    void pagesNameOnlyKeysTheirWindowHandles();
    void pagesTellWhatLeavingAFieldDoes_data();
    void pagesTellWhatLeavingAFieldDoes();

private:
    // The window of the table, loaded and shown in the fixture's session; null when it is not there.
    static QWidget *openWindow(const QString &name);
};

QWidget *TestWindowHelp::openWindow(const QString &name)
{
    for (const vaduru::ChildWindow &entry : vaduru::terminalWindows())
        if (entry.name == name) {
            QWidget *window = entry.create(nullptr);
            window->show();
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window))
                return nullptr;
            return window;
        }
    return nullptr;
}

void TestWindowHelp::everyWindowHasItsPage()
{
    for (const QString &name : everyWindow()) {
        const QString html = read(kShipped.filePath(vaduru::helpPageName(name)));
        QVERIFY2(!html.isEmpty(), qPrintable(name + QStringLiteral(": no page")));
        HelpWindow window;
        QVERIFY(window.open(kShipped.filePath(vaduru::helpPageName(name))));
        QVERIFY2(!window.browser->documentTitle().isEmpty(), qPrintable(name + QStringLiteral(": no title")));
        // The help window's title bar reads as the page's heading.
        QVERIFY2(html.contains(QStringLiteral("<h1>") + window.browser->documentTitle() + QStringLiteral("</h1>")),
                 qPrintable(name + QStringLiteral(": titled ") + window.browser->documentTitle()));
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

// A window that serves several modes under different captions opens the help of the mode shown:
// the page's title is the caption the window shows. The order windows keep one page for all
// their operations (the same fields and commands), whose captions they build as they are primed.
void TestWindowHelp::f1OpensTheHelpOfTheModeShown_data()
{
    // clang-format off
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("titledByCaption");
    QTest::newRow("previous offers' transfer") << "FrmObrix520000" << "R" << "O" << "C" << "FrmObrix520000.html" << true;
    QTest::newRow("previous offers' consultation") << "FrmObrix520000" << "R" << "M" << "C" << "FrmObrix520000Consulta.html" << true;
    QTest::newRow("agreed prices") << "FrmObrix270000" << "O" << "O" << "C" << "FrmObrix270000.html" << true;
    QTest::newRow("agreed prices' consultation") << "FrmObrix270000" << "O" << "M" << "R" << "FrmObrix270000Consulta.html" << true;
    QTest::newRow("repo order window") << "FrmObrix110000" << "R" << "O" << "C" << "FrmObrix110000.html" << false;
    QTest::newRow("primary order window") << "FrmOBRIX110100" << "O" << "O" << "C" << "FrmOBRIX110100.html" << false;
    QTest::newRow("secondary order window") << "FrmOBRIX110200" << "O" << "O" << "C" << "FrmOBRIX110200.html" << false;
    // clang-format on
}

void TestWindowHelp::f1OpensTheHelpOfTheModeShown()
{
    QFETCH(QString, window);
    QFETCH(QString, market);
    QFETCH(QString, module);
    QFETCH(QString, access);
    QFETCH(QString, page);
    QFETCH(bool, titledByCaption);
    testing::MarketSession fixture(market);
    vaduru::gModulo = module;
    vaduru::gAcceso = access;
    installShippedHelp();
    vaduru::setHelpViewer(&HelpWindow::showHelp);
    const auto noViewer = qScopeGuard([] { vaduru::setHelpViewer({}); });
    QPointer<QWidget> shown = openWindow(window);
    QVERIFY(shown);
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : shown.data();
    QTest::keyClick(focus, Qt::Key_F1);
    HelpWindow *help = shownHelp();
    QVERIFY2(help, qPrintable(window + QStringLiteral(" opened no help")));
    QCOMPARE(help->browser->source(), QUrl::fromLocalFile(QDir(vaduru::helpFolder()).filePath(page)));
    QVERIFY2(!titledByCaption || shown->windowTitle().startsWith(help->browser->documentTitle()),
             qPrintable(shown->windowTitle() + QStringLiteral(" | ") + help->browser->documentTitle()));
    help->close();
    QTRY_VERIFY(!shownHelp());
    shown->close();
    QTRY_VERIFY(!shown);
}

// Every key a page names is one its window handles: through the entry windows' key table, a
// command-bar item it shows in the page's mode, or its own handler.
void TestWindowHelp::pagesNameOnlyKeysTheirWindowHandles()
{
    const QStringList pages = kShipped.entryList({QStringLiteral("*.html")}, QDir::Files);
    for (const QString &page : pages) {
        if (page == QLatin1String("index.html"))
            continue;
        const QString window = windowOfPage(page);
        QSet<QString> handled{QStringLiteral("F1"), QStringLiteral("Tab")};
        handled += entryWindowKeys(window);
        handled += ownKeys(window);
        const bool consultation = page.contains(QLatin1String("Consulta"));
        {
            testing::MarketSession fixture(window == QLatin1String("FrmObrix520000") ||
                                                   window == QLatin1String("FrmObrix130000") ||
                                                   window == QLatin1String("FrmObrix110000")
                                               ? QStringLiteral("R")
                                               : QStringLiteral("O"));
            if (consultation) {
                vaduru::gModulo = QStringLiteral("M");
                vaduru::gAcceso = window == QLatin1String("FrmObrix270000") ? QStringLiteral("R") : QStringLiteral("C");
            }
            QPointer<QWidget> shown = openWindow(window);
            if (shown) {
                handled += commandBarKeys(*shown);
                shown->close();
                QTRY_VERIFY(!shown);
            }
        }
        QStringList unhandled;
        for (const QString &key : keysNamedBy(read(kShipped.filePath(page))))
            if (!handled.contains(key))
                unhandled << key;
        unhandled.sort();
        QVERIFY2(unhandled.isEmpty(), qPrintable(page + QStringLiteral(" names ") + unhandled.join(QLatin1Char(' '))));
    }
}

// A field that sends when the focus leaves it surprises an operator who was only passing through:
// its page says so in the section that describes the field.
void TestWindowHelp::pagesTellWhatLeavingAFieldDoes_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("told");
    QTest::newRow("the bid goes when its field is left")
        << "FrmObrix230000.html"
        << "posturas"
        << QString::fromUtf8("Dejar el campo de la puja (con <b>Tab</b> o con el ratón) también la revisa y la envía");
}

void TestWindowHelp::pagesTellWhatLeavingAFieldDoes()
{
    QFETCH(QString, page);
    QFETCH(QString, section);
    QFETCH(QString, told);
    const QString html = read(kShipped.filePath(page));
    const qsizetype start = html.indexOf(QStringLiteral("<h2 id=\"%1\">").arg(section));
    QVERIFY2(start >= 0, qPrintable(section));
    const qsizetype end = html.indexOf(QLatin1String("<h2"), start + 1);
    const QString text = html.mid(start, end < 0 ? -1 : end - start).simplified();
    QVERIFY2(text.contains(told.simplified()), qPrintable(page + u'#' + section));
}

QTEST_MAIN(TestWindowHelp)
#include "tst_windowhelp.moc"
