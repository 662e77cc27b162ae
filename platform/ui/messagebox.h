#pragma once

#include <QString>
#include <QStringList>
#include <functional>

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
Answer messageBox(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                  const QString &title = QString(), int defaultButton = 1);

// How many message boxes are open now (nested boxes count each); 0 when none. Work that must not
// run beneath an open box (the notification listener) waits while this is above 0.
int openMessageBoxCount();

// Tests: a responder answers in place of the user and sees what would have been shown.
using MessageResponder = std::function<Answer(const MessageRequest &)>;
void setMessageResponder(MessageResponder responder);   // empty: back to real boxes

// The answer Esc or closing the box gives, and the answer of the default button.
Answer defaultAnswer(const MessageRequest &request);
Answer cancelAnswer(Buttons buttons);

QString buttonsName(Buttons buttons);
QString iconName(Icon icon);
QString answerName(Answer answer);
bool answerFromString(const QString &text, Answer *answer);

// End-to-end runs of the whole program: DUD2_MSGBOX_ANSWERS names a file of answers (one a line,
// "Yes", "No", "Ok" ...; the default button's answer once it runs out) and DUD2_MSGBOX_LOG a file
// where each box shown is written as one line: text, title, icon, buttons, answer, tab-separated.
void installResponderFromEnvironment();

} // namespace ui
