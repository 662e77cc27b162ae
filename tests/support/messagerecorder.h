#pragma once

#include "platform/ui/messagebox.h"
#include "platform/ui/programexit.h"

#include <QList>

namespace testing {

// Stands in for the user at every message box while it lives: records each box and answers
// from the queue, or with the box's default button once the queue is empty. It also records
// the program's requests to end instead of ending the test.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();

    void answerNext(ui::Answer answer) { m_answers.append(answer); }
    const QList<ui::MessageRequest> &shown() const { return m_shown; }
    int count() const { return int(m_shown.size()); }
    ui::MessageRequest last() const { return m_shown.isEmpty() ? ui::MessageRequest{} : m_shown.last(); }
    QStringList texts() const;
    void clear() { m_shown.clear(); }
    int programEnds() const { return m_programEnds; }
    const QList<int> &exitCodes() const { return m_exitCodes; }   // of each request to end

private:
    QList<ui::Answer> m_answers;
    QList<ui::MessageRequest> m_shown;
    int m_programEnds = 0;
    QList<int> m_exitCodes;
};

} // namespace testing
