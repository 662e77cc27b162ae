#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace desktop {

// Lets the running programs of one desktop session find each other's top-level windows by
// their exact title and bring them to the front. A program that publishes itself answers on a
// local socket in the user's runtime folder, which only its user can reach. A program that
// answers is alive, whatever windows it shows; one that does not answer in time is not.
class WindowDirectory {
public:
    // This process answers for its visible top-level windows under the program's name. The
    // entries that processes of the program which no longer exist left behind are removed.
    static void publish(const QString &program);

    // The titles, in the order given, of which process pid of the program shows a visible
    // window (empty when none). Nothing when it has not answered by the deadline: not yet
    // published, or not answering. A process never asks itself.
    static std::optional<QStringList> ask(const QString &program, qint64 pid, const QStringList &titles,
                                          QDeadlineTimer deadline);
    // The display on which process pid of the program shows its windows (as ownDisplay gives
    // it); empty when it does not say (a program that predates the question). Nothing when it
    // has not answered by the deadline.
    static std::optional<QString> displayOf(const QString &program, qint64 pid, QDeadlineTimer deadline);
    // This process's display: the X display's name (screen 0 without its ".0"), the Wayland
    // socket's, or the platform's name for one without either ("offscreen").
    static QString ownDisplay();

    // Brings those windows of process pid to the front, in the order given.
    static void bringToFront(const QString &program, qint64 pid, const QStringList &titles);

    // Where the entry of process pid of the program lies; empty without a usable runtime folder.
    static QString entryPath(const QString &program, qint64 pid);

    // Tests: answer in place of the other processes (empty functions: back to the sockets).
    struct Stand {
        std::function<std::optional<QStringList>(const QString &program, qint64 pid, const QStringList &titles)> ask;
        std::function<void(const QString &program, qint64 pid, const QStringList &titles)> bringToFront;
    };
    static void setStand(Stand stand);
    // Tests: the display another process answers (empty function: this process's own display
    // while a Stand answers for the others, else the sockets').
    static void setDisplayStand(std::function<QString(const QString &program, qint64 pid)> display);
};

} // namespace desktop
