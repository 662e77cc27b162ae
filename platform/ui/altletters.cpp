#include "platform/ui/altletters.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace ui {

namespace {

// The filter each text entry gets as Qt polishes it. It sits on the entry itself, so every
// application-wide filter (the main menu reached from another window, the menu bar's own Alt
// navigation) sees the key first, whatever the order they were installed in.
class AltLetterGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && isTextEntry(widget))
                widget->installEventFilter(this);
            return false;
        }
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
            !isTextEntry(static_cast<QWidget *>(watched)))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isAltLetter(*key))
            return false;
        key->accept(); // used up here: no text, and no window handler hears it
        return true;
    }
};

QPointer<AltLetterGuard> installedGuard;

} // namespace

bool isAltLetter(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (!(modifiers & Qt::AltModifier) || (modifiers & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QString text = key.text();
    if (!text.isEmpty())
        return text.at(0).isPrint();
    // Some platforms send no text with Alt: the key itself says whether it types one.
    return key.key() >= Qt::Key_Space && key.key() <= Qt::Key_ydiaeresis;
}

bool isTextEntry(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

void keepAltLettersOutOfFields()
{
    if (installedGuard || !qApp)
        return;
    installedGuard = new AltLetterGuard(qApp);
    qApp->installEventFilter(installedGuard);
    // Entries polished before now get the filter at once.
    for (QWidget *widget : QApplication::allWidgets())
        if (isTextEntry(widget) && widget->testAttribute(Qt::WA_WState_Polished))
            widget->installEventFilter(installedGuard);
}

} // namespace ui
