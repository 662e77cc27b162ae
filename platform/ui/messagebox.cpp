/*
 * Asks the operator a question in a modal box and returns the button chosen as an Answer, or lets
 * a responder give the answer with no box on screen. A call to messageBox() builds one request,
 * counts itself as open, then hands the request to the installed responder or, when there is none,
 * to a QMessageBox. The responder is one slot shared by the whole program, so it must be set
 * before the boxes it is to answer. One such responder can be set up from environment variables:
 * it takes its answers from a text file, logs each box, or does both.
 */
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>

namespace ui {

namespace {

// Created on first use, so it is ready whenever it is first called. An empty function means that
// real boxes are shown.
MessageResponder &responder()
{
    static MessageResponder instance;
    return instance;
}

struct ButtonSpec {
    Answer answer;
    QMessageBox::StandardButton standard;
};

// The order counts: defaultButton is a position in this list, starting at 1, and the last entry is
// the Esc button of a set without Cancel.
QList<ButtonSpec> buttonsOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return {{Answer::Ok, QMessageBox::Ok}};
    case Buttons::OkCancel: return {{Answer::Ok, QMessageBox::Ok}, {Answer::Cancel, QMessageBox::Cancel}};
    case Buttons::AbortRetryIgnore:
        return {{Answer::Abort, QMessageBox::Abort}, {Answer::Retry, QMessageBox::Retry}, {Answer::Ignore, QMessageBox::Ignore}};
    case Buttons::YesNoCancel:
        return {{Answer::Yes, QMessageBox::Yes}, {Answer::No, QMessageBox::No}, {Answer::Cancel, QMessageBox::Cancel}};
    case Buttons::YesNo: return {{Answer::Yes, QMessageBox::Yes}, {Answer::No, QMessageBox::No}};
    case Buttons::RetryCancel: return {{Answer::Retry, QMessageBox::Retry}, {Answer::Cancel, QMessageBox::Cancel}};
    }
    return {{Answer::Ok, QMessageBox::Ok}};
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString oneLine(QString text)
{
    // Backslashes go first. Done later, this would double the backslash of an escaped line break,
    // which would then read like a typed backslash followed by n.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return text;
}

Answer showRealBox(const MessageRequest &request)
{
    QMessageBox box(qtIcon(request.icon), request.title, request.text, QMessageBox::NoButton, QApplication::activeWindow());
    const QList<ButtonSpec> choices = buttonsOf(request.buttons);
    for (const ButtonSpec &choice : choices)
        box.addButton(choice.standard);
    // A position out of range is moved to the nearest button: for YesNo, 0 becomes 1 (Yes) and 5
    // becomes 2 (No).
    const int defaultIndex = qBound(1, request.defaultButton, int(choices.size())) - 1;
    box.setDefaultButton(choices.at(defaultIndex).standard);
    // Esc presses Cancel where the set has it; YesNo has none, so Esc falls to its last button,
    // No.
    const QMessageBox::StandardButton escape = QMessageBox::StandardButton(
        cancelAnswer(request.buttons) == Answer::Cancel && request.buttons != Buttons::Ok ? QMessageBox::Cancel
                                                                                         : choices.last().standard);
    box.setEscapeButton(escape);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (const ButtonSpec &choice : choices)
        if (choice.standard == pressed)
            return choice.answer;
    // Reached when the clicked button is none of the choices, so that the caller still gets an
    // answer.
    return cancelAnswer(request.buttons);
}

} // namespace

// Limits the position as showRealBox() does, so an unattended box gets the answer its preselected
// button would give.
Answer defaultAnswer(const MessageRequest &request)
{
    const QList<ButtonSpec> choices = buttonsOf(request.buttons);
    return choices.at(qBound(1, request.defaultButton, int(choices.size())) - 1).answer;
}

Answer cancelAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    default: return Answer::Cancel;
    }
}

namespace {
int &openBoxes()
{
    static int count = 0;
    return count;
}
// Counts a box for as long as the object lives, so the count drops again even when a responder
// throws. A copy would be subtracted without having been added, hence no copying.
struct OpenBox {
    OpenBox() { ++openBoxes(); }
    ~OpenBox() { --openBoxes(); }
    OpenBox(const OpenBox &) = delete;
    OpenBox &operator=(const OpenBox &) = delete;
};
} // namespace

// Above 1 when a box is opened while another still waits; a box being answered by a responder
// counts too.
int openMessageBoxCount()
{
    return openBoxes();
}

Answer messageBox(const QString &text, Buttons buttons, Icon icon, const QString &title, int defaultButton)
{
    MessageRequest request{text, buttons, icon,
                           title.isEmpty() ? QCoreApplication::applicationName() : title, defaultButton};
    const OpenBox open;
    if (responder())
        return responder()(request);
    return showRealBox(request);
}

// An empty function brings the real boxes back.
void setMessageResponder(MessageResponder newResponder)
{
    responder() = std::move(newResponder);
}

QString buttonsName(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return QStringLiteral("Ok");
    case Buttons::OkCancel: return QStringLiteral("OkCancel");
    case Buttons::AbortRetryIgnore: return QStringLiteral("AbortRetryIgnore");
    case Buttons::YesNoCancel: return QStringLiteral("YesNoCancel");
    case Buttons::YesNo: return QStringLiteral("YesNo");
    case Buttons::RetryCancel: return QStringLiteral("RetryCancel");
    }
    return {};
}

QString iconName(Icon icon)
{
    switch (icon) {
    case Icon::None: return QStringLiteral("None");
    case Icon::Critical: return QStringLiteral("Critical");
    case Icon::Question: return QStringLiteral("Question");
    case Icon::Exclamation: return QStringLiteral("Exclamation");
    case Icon::Information: return QStringLiteral("Information");
    }
    return {};
}

namespace {
// One table serves both directions, so a name written by answerName() is read back by
// answerFromString().
const QList<std::pair<Answer, QString>> &answerNames()
{
    static const QList<std::pair<Answer, QString>> names = {
        {Answer::Ok, QStringLiteral("Ok")},       {Answer::Cancel, QStringLiteral("Cancel")},
        {Answer::Abort, QStringLiteral("Abort")}, {Answer::Retry, QStringLiteral("Retry")},
        {Answer::Ignore, QStringLiteral("Ignore")}, {Answer::Yes, QStringLiteral("Yes")},
        {Answer::No, QStringLiteral("No")}};
    return names;
}
} // namespace

QString answerName(Answer answer)
{
    for (const auto &[value, name] : answerNames())
        if (value == answer)
            return name;
    return {};
}

// Surrounding spaces and case are ignored: " yes " gives Yes. On false, *answer is left untouched,
// so check the result before using it.
bool answerFromString(const QString &text, Answer *answer)
{
    for (const auto &[value, name] : answerNames()) {
        if (name.compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
            *answer = value;
            return true;
        }
    }
    return false;
}

// Either variable alone is enough; with neither, the current responder stays.
void installResponderFromEnvironment()
{
    const QString answersPath = qEnvironmentVariable("DUD2_MSGBOX_ANSWERS");
    const QString logPath = qEnvironmentVariable("DUD2_MSGBOX_LOG");
    if (answersPath.isEmpty() && logPath.isEmpty())
        return;
    // Shared because the responder outlives this function and may be copied: every copy must draw
    // from the same queue.
    auto answers = std::make_shared<QList<Answer>>();
    QFile answersFile(answersPath);
    if (!answersPath.isEmpty() && answersFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&answersFile);
        while (!in.atEnd()) {
            Answer answer;
            // A line that names no answer, a blank one included, is skipped and uses up no box.
            if (answerFromString(in.readLine(), &answer))
                answers->append(answer);
        }
    }
    setMessageResponder([answers, logPath](const MessageRequest &request) {
        // Answers are used in file order, one per box. With "Yes" and "No" in the file, the third
        // box gets its own default.
        const Answer answer = answers->isEmpty() ? defaultAnswer(request) : answers->takeFirst();
        if (!logPath.isEmpty()) {
            QFile log(logPath);
            // Opened and closed for each box, so earlier entries are already written if the
            // program ends abruptly. A log that cannot be opened does not change the answer.
            if (log.open(QIODevice::Append | QIODevice::Text)) {
                QTextStream out(&log);
                // Text and title are escaped so that their own tabs and line breaks cannot split
                // the five columns or the line.
                out << oneLine(request.text) << '\t' << oneLine(request.title) << '\t' << iconName(request.icon) << '\t'
                    << buttonsName(request.buttons) << '\t' << answerName(answer) << '\n';
            }
        }
        return answer;
    });
}

} // namespace ui
