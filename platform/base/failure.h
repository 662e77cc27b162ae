#pragma once

#include <QString>
#include <QtGlobal>

#include <stdexcept>

namespace ui {

// A failure a handler reports through the error routine: the number and the description that
// the log row and the "Error de sistema" box show. Database, messaging and run-time failures
// derive from it, so one trap reads them all alike.
class Failure : public std::runtime_error {
public:
    Failure(qint32 number, const QString &description);
    qint32 number() const { return m_number; }
    QString description() const { return m_description; }

private:
    qint32 m_number;
    QString m_description;
};

} // namespace ui
