// The reference of bench_startup: the least a Qt Widgets program does before its first window
// is on the screen.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ventana mínima"));
    window.resize(400, 300);
    window.show();
    return application.exec();
}
