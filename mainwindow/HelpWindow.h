#pragma once

#include "windowbase/windowbase.h"
#include "windowbase/windownames.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextBrowser;
class QToolButton;

// The terminal's own window for its HTML help, so that help needs no browser on the
// workstation: the pages with their links, a list of contents (the page's headings), back and
// forward through the pages seen, and a search in the page. Everything has a key: Alt+Left and
// Alt+Right go back and forward, Alt+Home to the first page, Ctrl+F to the search field, where
// Enter and F3 find the next match and Shift+F3 the previous one; Esc closes the window.
class HelpWindow : public vaduru::WindowBase<QWidget> {
    Q_OBJECT

public:
    static constexpr const char *kName = vaduru::names::help;

    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows the help page in the one help window (made on first use), beside owner, which it
    // follows from window to window, at the element whose id is section (empty: the top);
    // false when the file cannot be read.
    static bool showHelp(const QString &file, const QString &section, QWidget *owner);

    // Opens a help file of the program: an HTML page in the help window, any other file (the
    // manual in PDF) with the desktop's program for it; false when it could not be opened.
    static bool openFile(const QString &file, QWidget *owner);
    // Tests: who opens the help files in place of the help window and the desktop, answering
    // whether the file opened; empty: back to them (the tests' state reset empties it too).
    using Opener = std::function<bool(const QString &file)>;
    static void setOpenerForTesting(Opener opener);

    bool open(const QString &file, const QString &section = QString());

    QTextBrowser *browser = nullptr;
    QListWidget *contents = nullptr;
    QLineEdit *findText = nullptr;
    QLabel *findStatus = nullptr;
    QToolButton *backButton = nullptr;
    QToolButton *forwardButton = nullptr;

public slots:
    void findNext();
    void findPrevious();

protected:
    bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers shift) override;

private:
    void buildContents();
    void goToContentsEntry(QListWidgetItem *item);
    void find(bool backwards);
    QToolButton *toolButton(const QString &name, const QString &text, const QKeySequence &key);

    QUrl m_home;
};
