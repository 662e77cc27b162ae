#pragma once

#include "platform/base/messagebox.h"
#include "platform/base/programexit.h"

#include <QList>

#include <optional>

namespace testing {

// Stands in for the user at every message box while it lives: records each box and answers
// from the queue, or with the box's default button once the queue is empty. It also records
// the program's requests to end instead of ending the test.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();

    void answerNext(ui::Answer answer) { m_script.append(answer); }
    // The next box is not answered: it stays open, the events run, until code closes it.
    void leaveOpenNext() { m_script.append(std::nullopt); }
    const QList<ui::MessageRequest> &shown() const { return m_shown; }
    int count() const { return int(m_shown.size()); }
    ui::MessageRequest last() const { return m_shown.isEmpty() ? ui::MessageRequest{} : m_shown.last(); }
    QStringList texts() const;
    // How the box at index ended: the answer, and whether code closed it.
    ui::Answer answer(int index) const { return m_endings.at(index).answer; }
    bool closedByCode(int index) const { return m_endings.at(index).byCode; }
    void clear();
    int programEnds() const { return m_programEnds; }
    const QList<int> &exitCodes() const { return m_exitCodes; } // of each request to end

private:
    struct Ending {
        ui::Answer answer = ui::Answer::Ok;
        bool byCode = false;
    };

    QList<std::optional<ui::Answer>> m_script; // none: left open for code to close
    QList<ui::MessageRequest> m_shown;
    QList<Ending> m_endings; // one a box in m_shown
    int m_programEnds = 0;
    QList<int> m_exitCodes;
};

} // namespace testing
