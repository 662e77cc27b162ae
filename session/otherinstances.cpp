#include "session/otherinstances.h"

#include "platform/config/installationsettings.h"
#include "platform/desktop/windowdirectory.h"
#include "platform/processes/processes.h"

namespace {

// Beyond the messaging time limit: the reply handling and a busy machine.
constexpr int kAnswerMarginMs = 5000;
// Each copy gets at least this long, even once a hung one has used up the deadline.
constexpr int kLeastAnswerMs = 1000;

// Whether the other copy started before this process (an unknown start counts as earlier:
// the doubt never ends a running program).
bool startedBefore(const processes::Process &other, qint64 ownTicks)
{
    if (other.startTicks == 0 || ownTicks == 0)
        return true;
    if (other.startTicks != ownTicks)
        return other.startTicks < ownTicks;
    return other.pid < processes::currentProcess();
}

// A copy that answered once is alive: when it does not say where it shows its windows, or does
// not answer this second question in time, it counts as one of this display.
void noteDisplay(OtherInstances &result, const std::optional<QString> &display)
{
    if (!display || display->isEmpty() || *display == desktop::WindowDirectory::ownDisplay()) {
        result.answeredOnThisDisplay = true;
        return;
    }
    if (!result.otherDisplays.contains(*display))
        result.otherDisplays << *display;
}

} // namespace

int answerTimeMilliseconds()
{
    return config::InstallationSettings::current().messagingTimeoutSeconds * 1000 + kAnswerMarginMs;
}

OtherInstances lookAtOtherInstances(const QString &program, const QStringList &titles, QDeadlineTimer deadline)
{
    OtherInstances result;
    QString error;
    const std::optional<QList<processes::Process>> all = processes::table().list(&error);
    if (!all)
        return result; // the count before this has reported the failure
    const qint64 ownTicks = processes::startTicksOf(processes::currentProcess());
    QStringList shown;
    for (const processes::Process &other : processes::inThisSession(*all, program)) {
        if (other.pid == processes::currentProcess())
            continue;
        const QDeadlineTimer ownTurn =
            deadline.remainingTime() < kLeastAnswerMs ? QDeadlineTimer(kLeastAnswerMs) : deadline;
        const std::optional<QStringList> answer = desktop::WindowDirectory::ask(program, other.pid, titles, ownTurn);
        if (!answer) {
            if (!result.hung)
                result.hung = other.pid;
            continue;
        }
        result.anyAnswered = true;
        result.olderAnswered = result.olderAnswered || startedBefore(other, ownTicks);
        noteDisplay(result, desktop::WindowDirectory::displayOf(program, other.pid, ownTurn));
        if (!answer->isEmpty())
            result.showing << other.pid;
        shown << *answer;
    }
    for (const QString &title : titles) {
        if (shown.contains(title))
            result.titlesShown << title;
    }
    return result;
}
