/*
 * Counts and ends processes by image name, tests amounts against a multiple and replaces missing
 * values. The process routines read processes::table() on each call and narrow the list to this
 * session; ending by name picks a pid and hands it to the overload that ends it, which checks it
 * once more. Failures go through report() to the error routine and come back as 0 or false, so the
 * result alone does not tell them from an ordinary 0 or false.
 */
#include "core/sharedroutines.h"

#include "core/logging.h"
#include "core/runtimeerrors.h"
#include "core/vaduru.h"
#include "platform/base/messagebox.h"
#include "platform/processes/processes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vaduru {

namespace {

void report(const RuntimeError::Error &error, const QString &origin, const QString &detail = QString())
{
    const QString text = detail.isEmpty() ? error.text() : error.text() + QLatin1String(": ") + detail;
    WriteLogError(error.number, text, origin, true);
}

// The plain box of the routines that do not log: the number (a blank before a non-negative
// one), a blank and the description.
// Round half up by truncation, as the amounts have always been rounded.
double roundedAt(double x, double scale)
{
    // With x 12.346 and scale 100, 1234.6 + 0.5 truncates to 1235, which gives 12.35.
    return std::trunc(x * scale + 0.5) / scale;
}
double cents(double x)
{
    return roundedAt(x, 100.0);
}
double six(double x)
{
    return roundedAt(x, 1000000.0);
}
double whole(double x)
{
    return std::trunc(x + 0.5);
}

bool isNullOrEmpty(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

} // namespace

qint16 OpenProceso(const QString &imageName)
{
    QString error;
    const std::optional<QList<processes::Process>> all = processes::table().list(&error);
    if (!all) {
        report(RuntimeError::FileNotFound, QStringLiteral("OpenProceso"), error);
        return 0;
    }
    const qsizetype count = processes::inThisSession(*all, imageName).size();
    // Checked before the narrowing, since 32768 would turn negative in 16 bits.
    if (count > std::numeric_limits<qint16>::max()) {
        report(RuntimeError::Overflow, QStringLiteral("OpenProceso"));
        return 0;
    }
    return qint16(count);
}

namespace {

// This session's live processes of that image name, the caller's included; nothing when the
// table cannot be read (reported).
std::optional<QList<processes::Process>> inThisSession(const QString &imageName)
{
    QString error;
    const std::optional<QList<processes::Process>> all = processes::table().list(&error);
    if (!all) {
        report(RuntimeError::FileNotFound, QStringLiteral("KillProceso"), error);
        return std::nullopt;
    }
    return processes::inThisSession(*all, imageName);
}

} // namespace

// The table is read again here because a pid chosen earlier may have passed to another program
// since. The caller's own pid takes the same way out as a vanished one: nothing is ended and the
// answer is true.
bool KillProceso(const QString &imageName, qint64 pid)
{
    const std::optional<QList<processes::Process>> session = inThisSession(imageName);
    if (!session)
        return false;
    const bool stillThere = pid != processes::currentProcess() &&
                            std::any_of(session->cbegin(), session->cend(),
                                        [pid](const processes::Process &process) { return process.pid == pid; });
    if (!stillThere)
        return true; // gone meanwhile, or its number now belongs to another program
    QString error;
    // AlreadyGone covers a process that exits between the listing above and this call; it counts
    // as success.
    switch (processes::table().end(pid, &error)) {
    case processes::EndResult::Ended:
    case processes::EndResult::AlreadyGone: return true;
    case processes::EndResult::Refused: break;
    }
    report(RuntimeError::PermissionDenied, QStringLiteral("KillProceso"), error);
    return false;
}

// The list is read once to choose and again in the pid overload, so a process that exits in
// between still yields true.
bool KillProceso(const QString &imageName)
{
    const std::optional<QList<processes::Process>> session = inThisSession(imageName);
    if (!session)
        return false;
    const std::optional<processes::Process> first =
        processes::firstToEnd(*session, imageName, processes::currentUser(), processes::currentProcess());
    return first && KillProceso(imageName, first->pid);
}

bool Es_multiplo(double value, double multiple)
{
    if (!(multiple > 0)) // also a multiple that is not a number
        return false;
    const double m = six(multiple);
    // A multiple of 0.0000004 passes the test above but is 0 at six decimals; stopping here keeps
    // it out of the division.
    if (m == 0) {
        report(RuntimeError::DivisionByZero, QStringLiteral("Es_multiplo"));
        return false;
    }
    const double amount = cents(value);
    // For 1500 and a multiple of 1000, n is whole(1.5) = 2 and p is 2000, so the answer is false;
    // for 3000, n is 3 and p is 3000, so it is true.
    const double n = whole(amount / m);
    const double p = cents(cents(m * n));
    // Catches an amount that is infinite or not a number, and also an infinite multiple, where m *
    // n is infinity times 0.
    if (!std::isfinite(amount) || !std::isfinite(n) || !std::isfinite(p)) {
        report(RuntimeError::Overflow, QStringLiteral("Es_multiplo"));
        return false;
    }
    // Exact equality is usable because both sides come out of cents(), whose last step is the same
    // division by 100.
    return amount == p;
}

bool Es_multiplo(const QVariant &amountValue, const QVariant &multipleValue)
{
    if (isNullOrEmpty(amountValue) || isNullOrEmpty(multipleValue))
        return false;
    bool amountIsNumber = false;
    bool multipleIsNumber = false;
    const double amount = amountValue.toDouble(&amountIsNumber);
    const double multiple = multipleValue.toDouble(&multipleIsNumber);
    if (!amountIsNumber || !multipleIsNumber) {
        report(RuntimeError::TypeMismatch, QStringLiteral("Es_multiplo"));
        return false;
    }
    return Es_multiplo(amount, multiple);
}

QVariant Nvl(const QVariant &value, const QVariant &fallback)
{
    return isNullOrEmpty(value) ? fallback : value;
}

} // namespace vaduru
