/*
 * Presents message requests as modal QMessageBox windows and turns the pressed button back into an
 * Answer. Each request builds its box, waits in a nested event loop and deletes the box
 * afterwards. As another request can arrive during that wait, the open boxes form a stack, and
 * closeInnermost ends the one on top.
 */
#include "platform/ui/widgetmessagebox.h"

#include "platform/base/messagebox.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <vector>

namespace ui {

namespace {

QMessageBox::StandardButton standardButton(Answer answer)
{
    switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// The captions of a Spanish desktop, whatever the process's locale and translations.
QString caption(Answer answer)
{
    switch (answer) {
    case Answer::Ok: return QStringLiteral("Aceptar");
    case Answer::Cancel: return QStringLiteral("Cancelar");
    case Answer::Abort: return QStringLiteral("Anular");
    case Answer::Retry: return QStringLiteral("Reintentar");
    case Answer::Ignore: return QStringLiteral("Omitir");
    case Answer::Yes: return QStringLiteral("Sí");
    case Answer::No: return QStringLiteral("No");
    }
    return {};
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

class WidgetMessagePresenter : public MessagePresenter {
public:
    Answer present(const MessageRequest &request) override
    {
        // On the heap and watched: a window beneath that goes while the box waits takes the box with
        // it, and nothing here may delete it a second time.
        QPointer<QMessageBox> box = new QMessageBox(qtIcon(request.icon), request.title, request.text,
                                                    QMessageBox::NoButton, QApplication::activeWindow());
        const QList<Answer> choices = answersOf(request.buttons);
        // Standard buttons keep their identity when their text is replaced, so the answer is found
        // later by button, not by caption.
        for (Answer choice : choices)
            box->addButton(standardButton(choice))->setText(caption(choice));
        setDialogFrame(box);
        box->setDefaultButton(standardButton(defaultAnswer(request)));
        const Answer escape = cancelAnswer(request.buttons);
        // Esc needs a button that is in the box: the cancel answer if offered, else the last
        // choice. The list must therefore not be empty.
        box->setEscapeButton(standardButton(choices.contains(escape) ? escape : choices.last()));
        m_shown.push_back(box);
        box->exec();
        // Popped before the check for a lost box, so the stack stays balanced even when the box
        // went with its parent.
        m_shown.pop_back();
        if (!box)
            return cancelAnswer(request.buttons);
        // The clicked button belongs to the box, so it is read before the delete.
        const QMessageBox::StandardButton pressed = box->standardButton(box->clickedButton());
        delete box.data();
        for (Answer choice : choices)
            if (standardButton(choice) == pressed)
                return choice;
        // Reached when no button was clicked, as after closeInnermost.
        return cancelAnswer(request.buttons);
    }

    void closeInnermost() override
    {
        // This only ends the wait; present() then pops the entry and deletes the box.
        if (!m_shown.empty() && m_shown.back())
            m_shown.back()->done(QDialog::Rejected);
    }

private:
    // The entries watch the boxes without owning them: one turns null if its box is destroyed
    // during the wait, hence the check in closeInnermost.
    std::vector<QPointer<QMessageBox>> m_shown; // innermost last
};

} // namespace

void installWidgetMessageBoxes()
{
    setMessagePresenter(std::make_shared<WidgetMessagePresenter>());
}

} // namespace ui
