#include "tests/support/messagerecorder.h"

namespace testing {

MessageRecorder::MessageRecorder()
{
    ui::setMessageResponder([this](const ui::MessageRequest &request) {
        m_shown.append(request);
        return m_answers.isEmpty() ? ui::defaultAnswer(request) : m_answers.takeFirst();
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

} // namespace testing
