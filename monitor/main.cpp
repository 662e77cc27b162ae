// ckav: the connection monitor the terminal starts beside itself.

#include "monitor/frmsemaforo.h"
#include "platform/base/messagebox.h"
#include "platform/ui/widgetmessagebox.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ckav"));
    QApplication::setApplicationVersion(QStringLiteral(DUD2_VERSION));
    // The window is hidden most of its life; the program ends when the window unloads.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::installWidgetMessageBoxes();
    ui::installResponderFromEnvironment(); // end-to-end runs answer in place of the user

    // The terminal passes one argument; blanks a shell split apart are put back.
    const QStringList arguments = QApplication::arguments().mid(1);
    ckav::FrmSemaforo window;
    QObject::connect(&window, &ckav::FrmSemaforo::unloaded, &app, &QApplication::quit, Qt::QueuedConnection);
    if (!window.Form_Load(arguments.join(QLatin1Char(' '))))
        return 0;
    return QApplication::exec();
}
