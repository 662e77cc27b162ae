// The dealing terminal DUD2: it starts at the sign-on dialog, which opens the start-up window.

#include "core/signedonsession.h"
#include "mainwindow/HelpWindow.h"
#include "mainwindow/terminalwindows.h"
#include "platform/base/messagebox.h"
#include "platform/ui/altletters.h"
#include "platform/ui/placement.h"
#include "platform/ui/widgetmessagebox.h"
#include "session/frmLogin.h"
#include "windowbase/windowhelp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DUD2"));
    QApplication::setApplicationVersion(QStringLiteral(DUD2_VERSION));
    vaduru::installSignedOnSessionSteps(); // before the first connection: every one can join
    ui::installWidgetMessageBoxes();
    ui::keepWindowsOnScreen();
    ui::keepAltLettersOutOfFields();       // Alt with a letter is an access key or a menu's, never text
    ui::installResponderFromEnvironment(); // end-to-end runs answer in place of the user

    vaduru::installTerminalWindows();
    vaduru::setHelpViewer(&HelpWindow::showHelp); // F1 in every window: its page in the help window
    auto *login = new frmLogin;
    login->loadWindow();
    const int exitCode = app.exec();
    vaduru::endSignedOnSession(); // a road out that did not pass the market selection's close
    return exitCode;
}
