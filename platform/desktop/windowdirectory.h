#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace desktop {

// Lets the running programs of one user find each other's top-level windows by their exact
// title and bring them to the front. A program that publishes itself answers on a local socket
// that only its user can reach; a program that does not answer (hung) has no windows to find.
class WindowDirectory {
public:
    // This process answers for its visible top-level windows under the program's name.
    static void publish(const QString &program);

    // The titles, in the order given, of which some other process of the program shows a window.
    static QStringList findWindows(const QString &program, const QStringList &titles);
    // Brings those windows of the other processes to the front, in the order given.
    static void bringToFront(const QString &program, const QStringList &titles);

    // Tests: answer in place of the other processes (empty functions: back to the sockets).
    struct Stand {
        std::function<QStringList(const QString &program, const QStringList &titles)> find;
        std::function<void(const QString &program, const QStringList &titles)> bringToFront;
    };
    static void setStand(Stand stand);
};

} // namespace desktop
