#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace e2e {

// A network of the test's own: one network namespace per host, each with one interface on a
// bridge that lives in a namespace of its own, on 10.231.0.0/24 (the first host .1, the next
// .2, ...). Nothing is routed anywhere else: the hosts reach each other and nobody outside. A
// program runs inside a host with `ip netns exec`. Everything made is removed again by
// remove() or the destructor; what an earlier run of a test left behind when it was killed (its
// process is gone) goes at the next create().
class TestNetwork {
public:
    TestNetwork() = default;
    ~TestNetwork();
    TestNetwork(const TestNetwork &) = delete;
    TestNetwork &operator=(const TestNetwork &) = delete;

    // Why no network can be made here (not root, no `ip`), or empty when one can.
    static QString unavailableReason();

    // Makes the namespaces, the bridge and one interface per host; false with the failed
    // command's words (and nothing left behind).
    bool create(const QStringList &hosts, QString *error);
    void remove();

    QString address(const QString &host) const;
    QString namespaceOf(const QString &host) const;
    // The command line that runs the program inside the host's namespace.
    QStringList commandIn(const QString &host, const QString &program, const QStringList &arguments) const;
    // Starts the program inside the host's namespace with the process's own settings; the
    // process must not outlive the test (see endsWithTheTest).
    void start(QProcess &process, const QString &host, const QString &program, const QStringList &arguments) const;

    // Runs the program inside the host to its end with the environment given; true when it ended
    // with code 0 in time, its output and errors either way.
    bool run(const QString &host, const QString &program, const QStringList &arguments, QString *output,
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) const;

    // Sets the process up to get SIGTERM when the test ends, however it ends.
    static void endsWithTheTest(QProcess &process);

private:
    bool ip(const QStringList &arguments, QString *error) const;
    // The hosts' names and the bridge's, each the end of a namespace's name.
    QStringList namespaces() const;

    QString m_prefix;
    QStringList m_hosts;
    bool m_made = false;
};

} // namespace e2e
