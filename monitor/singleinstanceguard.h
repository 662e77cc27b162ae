#pragma once

#include <QString>

namespace ckav {

// Keeps a second monitor of the same user from starting: an exclusive lock on a file in the
// user's runtime folder. Each user has a folder of his own, so the monitors of other users on
// the same machine are not in the way (a machine-wide port would be). The lock goes with the
// process, however it ends.
class SingleInstanceGuard {
public:
    enum class Result { Acquired, HeldByAnother, Failed };

    // The guard file; empty: "ckav.lock" in the user's runtime folder.
    explicit SingleInstanceGuard(QString file = QString());
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    // *error says what failed, or which file another monitor holds.
    Result acquire(QString *error);
    void release();
    bool isHeld() const { return m_descriptor >= 0; }

private:
    QString m_file;
    int m_descriptor = -1;
};

} // namespace ckav
