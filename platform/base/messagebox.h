#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace ui {

enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

// One message box as the program asks for it. defaultButton is 1-based, as the boxes count them.
struct MessageRequest {
    QString text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QString title;
    int defaultButton = 1;
};

// Every message box of the programs goes through here; the answer is the button pressed.
// The title defaults to the application's name.
//
// Who answers, first match wins:
//  1. a responder (tests, end-to-end runs: setMessageResponder, installResponderFromEnvironment);
//  2. the presenter the program installed (the programs with windows install the widget boxes
//     of platform/ui, installWidgetMessageBoxes());
//  3. nobody: a process without a presenter (a command-line tool, or core code in a process
//     that installed none) has no one to ask. The box is answered with its default button, the
//     answer a user pressing Enter would give and the one the caller chose as the safe course,
//     and the box is written to stderr as one line, so that what it said is not lost.
Answer messageBox(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                  const QString &title = QString(), int defaultButton = 1);

// How many message boxes are open now (nested boxes count each); 0 when none. Work that must not
// run beneath an open box (the notification listener) waits while this is above 0.
int openMessageBoxCount();

// Code ends the innermost box that is still open, as if the user had answered it with answer
// (a notification ends a confirmation the user has not answered yet); its messageBox call then
// returns answer. Only the box goes: the window beneath it and the caller of messageBox carry on
// as after any answer. False when no box is open.
bool closeOpenMessageBox(Answer answer);

// Tests: a responder answers in place of the user and sees what would have been shown.
using MessageResponder = std::function<Answer(const MessageRequest &)>;
void setMessageResponder(MessageResponder responder); // empty: back to the presenter

// For a responder that leaves its box open, as a user who does not answer: runs the event loop
// until code closes the box with closeOpenMessageBox and returns the answer it gave (at once when
// code closed it already). Only inside a responder; outside one it returns Answer::Cancel at once.
Answer waitUntilClosedByCode();

// Shows boxes to the user. present() returns once the user answered; closeInnermost() ends the
// innermost box present() is showing now, whose answer is then the one code gave.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual Answer present(const MessageRequest &request) = 0;
    virtual void closeInnermost() = 0;
};
void setMessagePresenter(std::shared_ptr<MessagePresenter> presenter); // empty: nobody

// The answer Esc or closing the box gives, and the answer of the default button.
Answer defaultAnswer(const MessageRequest &request);
Answer cancelAnswer(Buttons buttons);
// The answers of the buttons, left to right.
QList<Answer> answersOf(Buttons buttons);

QString buttonsName(Buttons buttons);
QString iconName(Icon icon);
QString answerName(Answer answer);
bool answerFromString(const QString &text, Answer *answer);

// End-to-end runs of the whole program: DUD2_MSGBOX_ANSWERS names a file of answers (one a line,
// "Yes", "No", "Ok" ...; "Wait" leaves the box open until code closes it; the default button's
// answer once the file runs out) and DUD2_MSGBOX_LOG a file where each box shown is written as
// one line: text, title, icon, buttons, answer, tab-separated; a box that code closed has a sixth
// column "code".
void installResponderFromEnvironment();

} // namespace ui
