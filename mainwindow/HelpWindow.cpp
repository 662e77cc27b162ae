/*
 * Runs a single reusable help window around a QTextBrowser, with a bar of buttons and a search
 * field on top and a list of headings at the side. A request goes from openFile through showHelp,
 * which finds or makes the window, to open, which checks the file and hands its URL to the
 * browser. From there the browser's signals drive the rest: sourceChanged rebuilds the headings
 * and the title, historyChanged enables or disables Back and Forward. Activating a heading sends
 * the browser to a new source or moves its cursor, and searching works from that same cursor.
 */
#include "mainwindow/HelpWindow.h"

#include "platform/base/testseam.h"
#include "platform/ui/windowregistry.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kEscape = 27; // Windows key code
// Each contents entry stores both values: the heading's anchor, which may be empty, and its
// character position in the document, the fallback when there is no anchor.
constexpr int kAnchorRole = Qt::UserRole;
constexpr int kPositionRole = Qt::UserRole + 1;

// Stands in as the window title for pages that have no title of their own.
const QString kTitle = QStringLiteral("KAV - Ayuda");

// The anchor a heading block carries, if any.
QString anchorOf(const QTextBlock &block)
{
    // Anchor names belong to the character format of a fragment, not to the block, so the
    // fragments are searched in order and the first name found wins.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QStringList names = it.fragment().charFormat().anchorNames();
        if (!names.isEmpty())
            return names.first();
    }
    return QString();
}

} // namespace

HelpWindow::HelpWindow(QWidget *parent)
    : WindowBase(kName, parent)
{
    // A window of its own beside its owner, not a widget inside it.
    setWindowFlag(Qt::Window);
    setWindowTitle(kTitle);

    backButton =
        toolButton(QStringLiteral("backButton"), QStringLiteral("< Atrás"), QKeySequence(Qt::ALT | Qt::Key_Left));
    forwardButton = toolButton(QStringLiteral("forwardButton"), QStringLiteral("Adelante >"),
                               QKeySequence(Qt::ALT | Qt::Key_Right));
    QToolButton *homeButton =
        toolButton(QStringLiteral("homeButton"), QStringLiteral("Inicio"), QKeySequence(Qt::ALT | Qt::Key_Home));
    findText = new QLineEdit(this);
    findText->setObjectName(QStringLiteral("findText"));
    findText->setPlaceholderText(QStringLiteral("Buscar (Ctrl+F)"));
    findText->setClearButtonEnabled(true);
    findStatus = new QLabel(this);
    findStatus->setObjectName(QStringLiteral("findStatus"));

    auto *bar = new QHBoxLayout;
    for (QWidget *widget : {static_cast<QWidget *>(backButton), static_cast<QWidget *>(forwardButton),
                            static_cast<QWidget *>(homeButton)})
        bar->addWidget(widget);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("Buscar:"), this));
    bar->addWidget(findText, 1);
    bar->addWidget(findStatus);

    contents = new QListWidget(this);
    contents->setObjectName(QStringLiteral("contents"));
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("browser"));
    // Links to web addresses go to the desktop's handler instead of being loaded into this page.
    browser->setOpenExternalLinks(true);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(contents);
    splitter->addWidget(browser);
    splitter->setStretchFactor(1, 3);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);
    setTabOrder(contents, browser);
    setTabOrder(browser, findText);

    // All signals are connected before open loads the first page, so that page too fills the
    // contents list and sets the buttons.
    connect(backButton, &QToolButton::clicked, browser, &QTextBrowser::backward);
    connect(forwardButton, &QToolButton::clicked, browser, &QTextBrowser::forward);
    connect(homeButton, &QToolButton::clicked, browser, &QTextBrowser::home);
    connect(browser, &QTextBrowser::historyChanged, this, [this] {
        backButton->setEnabled(browser->isBackwardAvailable());
        forwardButton->setEnabled(browser->isForwardAvailable());
    });
    connect(browser, &QTextBrowser::sourceChanged, this, &HelpWindow::buildContents);
    connect(contents, &QListWidget::itemActivated, this, &HelpWindow::goToContentsEntry);
    connect(findText, &QLineEdit::returnPressed, this, &HelpWindow::findNext);
    // The "not found" message belongs to the text that was searched, so it goes as soon as that
    // text is edited.
    connect(findText, &QLineEdit::textChanged, findStatus, &QLabel::clear);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        findText->setFocus();
        findText->selectAll();
    });
    connect(new QShortcut(QKeySequence::FindNext, this), &QShortcut::activated, this, &HelpWindow::findNext);
    connect(new QShortcut(QKeySequence::FindPrevious, this), &QShortcut::activated, this, &HelpWindow::findPrevious);
    // Nothing has been visited yet; from here on the historyChanged handler keeps both states.
    backButton->setEnabled(false);
    forwardButton->setEnabled(false);

    resize(900, 600);
    // Keeps a margin on small screens: with 800 x 600 available the window becomes 760 x 520,
    // while 1920 x 1040 leaves it at 900 x 600.
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        resize(qMin(900, area.width() - 40), qMin(600, area.height() - 80));
    }
}

// Makes a button together with its shortcut, and names the key in the tooltip after the button's
// text. Both are children of the window; the button is also the context of the connection, so the
// lambda cannot run once the button is gone.
QToolButton *HelpWindow::toolButton(const QString &name, const QString &text, const QKeySequence &key)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    button->setAutoRaise(true);
    // The key works wherever the focus is in the window, and whether the button is enabled.
    connect(new QShortcut(key, this), &QShortcut::activated, button, [button] {
        if (button->isEnabled())
            button->click();
    });
    return button;
}

bool HelpWindow::showHelp(const QString &file, const QString &section, QWidget *owner)
{
    auto *window = ui::WindowRegistry::find<HelpWindow>(QString::fromLatin1(kName));
    if (!window || window->isWindowUnloaded()) // one closed goes: a new one takes its place
        window = new HelpWindow(owner);
    else if (owner && window->parentWidget() != owner)
        // Beside the window it serves: a modal window blocks a help window that belongs to another.
        window->setParent(owner, window->windowFlags());
    if (!window->open(file, section)) {
        // This also closes a reused window that was still showing an earlier page.
        window->close();
        return false;
    }
    // setParent hides the widget it moves, so a window that has just changed owner needs this as
    // much as a new one.
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

namespace {

// The seam is built on first use and shared by openFile and setOpenerForTesting.
ui::TestSeam<HelpWindow::Opener> &openerForTesting()
{
    static ui::TestSeam<HelpWindow::Opener> opener;
    return opener;
}

} // namespace

bool HelpWindow::openFile(const QString &file, QWidget *owner)
{
    if (openerForTesting().standIn())
        return openerForTesting().standIn()(file);
    if (file.endsWith(QLatin1String(".html")))
        return showHelp(file, QString(), owner);
    // True here means that the desktop accepted the request, not that the document is on screen.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void HelpWindow::setOpenerForTesting(Opener opener)
{
    openerForTesting().set(std::move(opener));
}

bool HelpWindow::open(const QString &file, const QString &section)
{
    // The file is checked before the browser is touched, so a failed open leaves the current page
    // and its history as they were.
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return false;
    m_home = QUrl::fromLocalFile(info.absoluteFilePath());
    if (!section.isEmpty())
        m_home.setFragment(section);
    browser->clearHistory();
    browser->setSource(m_home);
    return true;
}

// The list of contents: the headings of the page shown, below its title.
void HelpWindow::buildContents()
{
    const QString documentTitle = browser->documentTitle();
    setWindowTitle(documentTitle.isEmpty() ? kTitle : documentTitle);
    // Deletes the items of the previous page, so no pointer to an entry may be kept across a
    // change of page.
    contents->clear();
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        // Body text has level 0 and the page title level 1; only levels 2 and 3 are listed.
        if (level < 2 || level > 3)
            continue;
        // Level 2 gets no indent and level 3 gets four spaces: 4 * (3 - 2).
        auto *item = new QListWidgetItem(QString(4 * (level - 2), QLatin1Char(' ')) + block.text().trimmed(), contents);
        item->setData(kAnchorRole, anchorOf(block));
        item->setData(kPositionRole, block.position());
    }
    // Gives the list a current entry, so that it can be activated from the keyboard at once.
    if (contents->count() > 0)
        contents->setCurrentRow(0);
}

void HelpWindow::goToContentsEntry(QListWidgetItem *item)
{
    const QString anchor = item->data(kAnchorRole).toString();
    if (!anchor.isEmpty()) {
        QUrl target = browser->source();
        target.setFragment(anchor);
        // The call emits sourceChanged, and buildContents then deletes every entry, so item must
        // not be used after this line.
        browser->setSource(target); // a step of the history, like a link
        return;
    }
    // Without an anchor there is no URL to visit: the cursor jumps to the stored position, and the
    // history gains no step.
    QTextCursor cursor(browser->document());
    cursor.setPosition(item->data(kPositionRole).toInt());
    browser->setTextCursor(cursor);
    browser->ensureCursorVisible();
}

void HelpWindow::findNext()
{
    find(false);
}

void HelpWindow::findPrevious()
{
    find(true);
}

// From the current match onwards (or backwards), round the page once.
void HelpWindow::find(bool backwards)
{
    const QString text = findText->text();
    if (text.isEmpty())
        return;
    // No flag asks for matching case, so upper and lower case are treated alike.
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (browser->find(text, flags)) {
        findStatus->clear();
        return;
    }
    // Nothing is left in this direction, so the search starts again from the opposite end. With
    // the cursor on the last of three matches, a forward search fails above and finds the first
    // match below. If that fails too, the cursor stays at that end of the page.
    QTextCursor start(browser->document());
    start.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
    browser->setTextCursor(start);
    if (browser->find(text, flags)) {
        findStatus->clear();
        return;
    }
    findStatus->setText(QStringLiteral("No se encontró \"") + text + QLatin1Char('"'));
}

bool HelpWindow::ManejoTeclas(int keyCode, Qt::KeyboardModifiers)
{
    if (keyCode != kEscape)
        return false;
    close();
    return true;
}
