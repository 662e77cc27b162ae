#include "platform/base/messagebox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <optional>
#include <vector>

namespace ui {

namespace {

MessageResponder &responder()
{
    static MessageResponder instance;
    return instance;
}

std::shared_ptr<MessagePresenter> &presenter()
{
    static std::shared_ptr<MessagePresenter> instance;
    return instance;
}

// A box between its messageBox call and that call's return. Code may close it meanwhile: then
// its answer is the one code gave, whatever the presenter or the responder returns.
struct OpenBox {
    std::optional<Answer> closedByCode;
    std::function<void()> endShowing; // how the one who shows it ends it early; empty: nothing to end
};

// Innermost last. The boxes live on the stacks of their messageBox calls.
std::vector<OpenBox *> &openBoxes()
{
    static std::vector<OpenBox *> boxes;
    return boxes;
}

class OpenBoxScope {
public:
    OpenBoxScope() { openBoxes().push_back(&m_box); }
    ~OpenBoxScope() { openBoxes().pop_back(); }
    OpenBoxScope(const OpenBoxScope &) = delete;
    OpenBoxScope &operator=(const OpenBoxScope &) = delete;
    OpenBox &box() { return m_box; }

private:
    OpenBox m_box;
};

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return text;
}

// text, title, icon, buttons, answer; a box that code closed gets the column "code".
QString describe(const MessageRequest &request, Answer answer, bool byCode)
{
    QString line = oneLine(request.text) + QLatin1Char('\t') + oneLine(request.title) + QLatin1Char('\t') +
                   iconName(request.icon) + QLatin1Char('\t') + buttonsName(request.buttons) + QLatin1Char('\t') +
                   answerName(answer);
    if (byCode)
        line += QLatin1String("\tcode");
    return line;
}

Answer answerWithoutPresenter(const MessageRequest &request)
{
    const Answer answer = defaultAnswer(request);
    const QByteArray line = QStringLiteral("message box without a presenter, default answer: %1")
                                .arg(describe(request, answer, false))
                                .toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    return answer;
}

Answer ask(const MessageRequest &request, OpenBox &box)
{
    if (responder()) {
        const MessageResponder current = responder(); // the responder may replace itself
        return current(request);
    }
    if (const std::shared_ptr<MessagePresenter> shown = presenter()) {
        box.endShowing = [shown] { shown->closeInnermost(); };
        return shown->present(request);
    }
    return answerWithoutPresenter(request);
}

} // namespace

QList<Answer> answersOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return {Answer::Ok};
    case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    }
    return {Answer::Ok};
}

Answer defaultAnswer(const MessageRequest &request)
{
    const QList<Answer> choices = answersOf(request.buttons);
    return choices.at(qBound(1, request.defaultButton, int(choices.size())) - 1);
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

int openMessageBoxCount()
{
    return int(openBoxes().size());
}

Answer messageBox(const QString &text, Buttons buttons, Icon icon, const QString &title, int defaultButton)
{
    const MessageRequest request{text, buttons, icon, title.isEmpty() ? QCoreApplication::applicationName() : title,
                                 defaultButton};
    OpenBoxScope scope;
    const Answer answer = ask(request, scope.box());
    return scope.box().closedByCode.value_or(answer);
}

bool closeOpenMessageBox(Answer answer)
{
    const std::vector<OpenBox *> &boxes = openBoxes();
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        OpenBox *box = *it;
        if (box->closedByCode)
            continue; // already ended, only its call has not returned yet
        box->closedByCode = answer;
        // Only asks the box to end: it goes once control is back in its own event loop, and its
        // messageBox call returns from there.
        if (box->endShowing)
            box->endShowing();
        return true;
    }
    return false;
}

Answer waitUntilClosedByCode()
{
    if (openBoxes().empty())
        return Answer::Cancel;
    OpenBox &box = *openBoxes().back();
    if (!box.closedByCode) {
        QEventLoop loop;
        box.endShowing = [&loop] { loop.quit(); };
        loop.exec();
        box.endShowing = nullptr;
    }
    // Without code's answer the loop ended only because the program is quitting.
    return box.closedByCode.value_or(Answer::Cancel);
}

void setMessageResponder(MessageResponder newResponder)
{
    responder() = std::move(newResponder);
}

void setMessagePresenter(std::shared_ptr<MessagePresenter> newPresenter)
{
    presenter() = std::move(newPresenter);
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
const QList<std::pair<Answer, QString>> &answerNames()
{
    static const QList<std::pair<Answer, QString>> names = {
        {Answer::Ok, QStringLiteral("Ok")},         {Answer::Cancel, QStringLiteral("Cancel")},
        {Answer::Abort, QStringLiteral("Abort")},   {Answer::Retry, QStringLiteral("Retry")},
        {Answer::Ignore, QStringLiteral("Ignore")}, {Answer::Yes, QStringLiteral("Yes")},
        {Answer::No, QStringLiteral("No")}};
    return names;
}

// One line of an answers file into entry: an answer, or none ("Wait") for a box that only code
// closes. False for a line that is neither.
bool readScriptLine(const QString &line, std::optional<Answer> *entry)
{
    if (line.trimmed().compare(QLatin1String("Wait"), Qt::CaseInsensitive) == 0) {
        entry->reset();
        return true;
    }
    Answer answer = Answer::Ok;
    if (!answerFromString(line, &answer))
        return false;
    *entry = answer;
    return true;
}

void appendToLog(const QString &logPath, const QString &line)
{
    QFile log(logPath);
    if (log.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream out(&log);
        out << line << '\n';
    }
}
} // namespace

QString answerName(Answer answer)
{
    for (const auto &[value, name] : answerNames())
        if (value == answer)
            return name;
    return {};
}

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

void installResponderFromEnvironment()
{
    const QString answersPath = qEnvironmentVariable("DUD2_MSGBOX_ANSWERS");
    const QString logPath = qEnvironmentVariable("DUD2_MSGBOX_LOG");
    if (answersPath.isEmpty() && logPath.isEmpty())
        return;
    // Each entry: the answer to give, or none for a box that waits for code to close it.
    auto script = std::make_shared<QList<std::optional<Answer>>>();
    QFile answersFile(answersPath);
    if (!answersPath.isEmpty() && answersFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&answersFile);
        std::optional<Answer> entry;
        while (!in.atEnd())
            if (readScriptLine(in.readLine(), &entry))
                script->append(entry);
    }
    setMessageResponder([script, logPath](const MessageRequest &request) {
        const std::optional<Answer> scripted = script->isEmpty() ? defaultAnswer(request) : script->takeFirst();
        const Answer answer = scripted ? *scripted : waitUntilClosedByCode();
        if (!logPath.isEmpty())
            appendToLog(logPath, describe(request, answer, !scripted));
        return answer;
    });
}

} // namespace ui
