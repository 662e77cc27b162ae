// The dealing terminal DUD2: it starts at the sign-on dialog, which opens the start-up window.

#include "mainwindow/terminalwindows.h"
#include "platform/ui/messagebox.h"
#include "session/frmLogin.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DUD2"));
    QApplication::setApplicationVersion(QStringLiteral(DUD2_VERSION));
    ui::installResponderFromEnvironment();

    vaduru::installTerminalWindows();
    auto *login = new frmLogin;
    login->loadWindow();
    return app.exec();
}
