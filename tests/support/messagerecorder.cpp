/*
 * Installs one handler for message boxes and one for program exit, both writing into this
 * recorder, and takes them away again on destruction.
 */
#include "tests/support/messagerecorder.h"

namespace testing {

MessageRecorder::MessageRecorder()
{
    ui::setMessageResponder([this](const ui::MessageRequest &request) {
        // The ending's place is taken now: a box opened while this one waits ends first.
        const qsizetype index = m_shown.size();
        m_shown.append(request);
        m_endings.append(Ending{});
        const std::optional<ui::Answer> scripted =
            m_script.isEmpty() ? ui::defaultAnswer(request) : m_script.takeFirst();
        const Ending ending = scripted ? Ending{*scripted, false} : Ending{ui::waitUntilClosedByCode(), true};
        // clear() may have emptied the list while the box waited, so the place reserved above can
        // be gone.
        if (index < m_endings.size())
            m_endings[index] = ending;
        return ending.answer;
    });
    ui::setProgramEnder([this](int exitCode) {
        ++m_programEnds;
        m_exitCodes.append(exitCode);
    });
}

MessageRecorder::~MessageRecorder()
{
    ui::setMessageResponder({});
    ui::setProgramEnder({});
}

QStringList MessageRecorder::texts() const
{
    QStringList result;
    for (const ui::MessageRequest &request : m_shown)
        result << request.text;
    return result;
}

// Drops the boxes and their endings together to keep both lists aligned; queued answers and
// recorded program ends stay.
void MessageRecorder::clear()
{
    m_shown.clear();
    m_endings.clear();
}

} // namespace testing
