#include "windowbase/orderwindow.h"

#include "windowbase/childwindows.h"

#include "core/trap.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/placement.h"
#include "platform/ui/windowregistry.h"
#include "windowbase/fieldcheck.h"
#include "windowbase/windownames.h"

#include <QKeyEvent>
#include <QCloseEvent>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>

#include <stdexcept>

namespace vaduru {

FocusSink::FocusSink(QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("Text1"));
    // Below the visible area: it only passes the focus on.
    setGeometry(0, -100, 1, 1);
}

void FocusSink::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Whatever fails here, the focus must go on.
    try {
        ui::sendTab(window());
    } catch (...) {
    }
}

OrderWindow::OrderWindow(const char *name, entrykeys::EntryWindow keyTable, QWidget *owner)
    : WindowBase(name, owner)
    , m_keyTable(keyTable)
{
    Text1 = new FocusSink(this);
    m_focusGuard = new ui::FocusGuard(this);
}

void OrderWindow::dockUnderMainWindow()
{
    if (const QWidget *menu = ui::WindowRegistry::window(QString::fromLatin1(names::mainWindow)))
        ui::placeFrameBelow(this, menu);
}

void OrderWindow::bindRule(ui::InputField *field, std::function<bool()> rule)
{
    bindCheck(this, field, addRule(field, std::move(rule)));
}

std::function<bool()> OrderWindow::addRule(ui::InputField *field, std::function<bool()> rule)
{
    const QString name = field->objectName();
    if (name.isEmpty())
        throw std::invalid_argument("a field rule of " + objectName().toStdString() +
                                    " is bound to a nameless control");
    if (m_rules.contains(name))
        throw std::invalid_argument("the field " + name.toStdString() + " of " + objectName().toStdString() +
                                    " has a rule already");
    m_rules.insert(name, std::move(rule));
    return [this, name] { return runRule(name); };
}

bool OrderWindow::runRule(const QString &field) const
{
    const auto found = m_rules.constFind(field);
    if (found == m_rules.constEnd())
        throw std::out_of_range("the window " + objectName().toStdString() + " has no rule for a field named " +
                                field.toStdString());
    const std::function<bool()> &rule = *found;
    return runStep(field, [&rule] { return rule(); });
}

bool OrderWindow::hasStep(const QString &name) const
{
    return m_rules.contains(name) || name == QLatin1String(kWholeOrderCheck);
}

bool OrderWindow::runWholeOrderCheck(const std::function<bool()> &check) const
{
    return runStep(QString::fromLatin1(kWholeOrderCheck), check);
}

void OrderWindow::setEntryOrder(const QList<QWidget *> &order)
{
    m_entryOrder = order;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Qt gives an activated window's focus to whichever control follows the window in its focus
// chain, which setTabOrder leaves wherever it stood when the controls were made: a check box or
// a side option, where typed text is lost. The focus goes where the operator starts instead.
void OrderWindow::focusFirstEntryField()
{
    // The focus sink passes the focus on by itself, along the tab order.
    if (isWindowUnloaded() || ui::isShownEntryField(focusWidget(), this) || qobject_cast<FocusSink *>(focusWidget()))
        return;
    if (QWidget *first = ui::firstShownEntryField(m_entryOrder, this))
        first->setFocus(Qt::TabFocusReason);
}

bool OrderWindow::openOwnConnection()
{
    if (connection().ConecVentana())
        return true;
    closeLater();
    return false;
}

namespace {

// The window-level keys of the inputs that have no key handler of their own: each key with an
// action acts once and goes no further.
class WindowLevelKeys : public QObject {
public:
    WindowLevelKeys(QWidget *window, std::function<bool(int)> handler)
        : QObject(window)
        , m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int keyCode = ui::virtualKeyCode(static_cast<QKeyEvent *>(event));
        return keyCode != 0 && m_handler(keyCode);
    }

private:
    std::function<bool(int)> m_handler;
};

} // namespace

void OrderWindow::routeKeys(const entrykeys::EntryActions &actions, const QList<QWidget *> &windowLevelControls)
{
    m_keys = new entrykeys::EntryKeyRouter(this, m_keyTable, actions);
    QList<QWidget *> controls = findChildren<QWidget *>();
    auto *windowLevel = new WindowLevelKeys(this, [this](int keyCode) { return runWindowKey(keyCode); });
    for (QWidget *control : windowLevelControls) {
        controls.removeAll(control);
        control->installEventFilter(windowLevel);
    }
    m_keys->route(controls);
}

entrykeys::EntryActions OrderWindow::orderActions(const OrderCommands &commands)
{
    using entrykeys::EntryAction;
    entrykeys::EntryActions actions;
    actions.on(EntryAction::NextField, [this] { ui::sendTab(this); })
        .on(EntryAction::PreviousField, [this] { ui::sendBackTab(this); })
        .on(EntryAction::Unload, [this] { close(); })
        .on(EntryAction::Close, commands.close)
        // A window closed from outside (the end of its session) sends nothing any more, whatever
        // key or command still reaches it before it goes. A value the field in hand refuses is
        // told as that field's, not as a value missing from the order.
        .on(EntryAction::Accept,
            [this, accept = commands.accept] {
                if (!hasBeenUnloaded(this) && accept && ui::focusedFieldAcceptsItsText(this))
                    accept();
            })
        .on(EntryAction::Clear, commands.clear);
    return actions;
}

ui::CommandBar *OrderWindow::addOrderCommandBar(const QString &acceptKey, const QString &clearKey,
                                                const QRect &geometry)
{
    enum Command { Accept = 1, Clear = 2, Leave = 3 };
    auto *bar = new ui::CommandBar(this);
    bar->setObjectName(QStringLiteral("SUIComandos"));
    bar->addItem(acceptKey, QStringLiteral("Aceptar"), Accept, QStringLiteral("F10 Aceptar"));
    bar->addItem(clearKey, QStringLiteral("Limpiar"), Clear, QStringLiteral("F11 Limpiar"));
    bar->addItem(QStringLiteral("Salir"), QStringLiteral("Salir"), Leave, QStringLiteral("F12 Salir"));
    bar->setGeometry(geometry);
    connect(bar, &ui::CommandBar::itemClicked, this, [this](ui::CommandItem *item) { runCommand(*item); });
    return bar;
}

bool OrderWindow::runWindowKey(int keyCode)
{
    const entrykeys::EntryAction action = entrykeys::windowKeyAction(m_keyTable, keyCode);
    if (action == entrykeys::EntryAction::None || !m_keys)
        return false;
    trapped(windowTitle(), [&] { m_keys->actions().run(action); });
    return true;
}

bool OrderWindow::ManejoTeclas(int keyCode, Qt::KeyboardModifiers)
{
    const QWidget *focus = focusWidget();
    if (focus && focus != this)
        return false;
    return runWindowKey(keyCode);
}

void OrderWindow::runCommand(const ui::CommandItem &item)
{
    if (m_keys)
        entrykeys::EjecutarComando(m_keyTable, item, m_keys->actions(), windowTitle());
}

void OrderWindow::closeLater()
{
    QTimer::singleShot(0, this, [this] { close(); });
}

void OrderWindow::showEvent(QShowEvent *event)
{
    WindowBase::showEvent(event);
    // The activation runs once the window is on screen after its load, and only once.
    if (m_firstActivationPending && !m_activationQueued && !isWindowUnloaded()) {
        m_activationQueued = true;
        QTimer::singleShot(0, this, [this] {
            const QPointer<OrderWindow> self(this);
            trapped(windowTitle(), [this] { runFirstActivation(); });
            if (self)
                m_revalidating = false;
        });
    }
}

void OrderWindow::runFirstActivation()
{
    if (!m_firstActivationPending || isWindowUnloaded())
        return;
    m_revalidating = true;
    m_firstActivationPending = false;
    const QPointer<OrderWindow> self(this);
    if (beforeActivationChecks()) {
        for (const ActivationCheck &check : activationChecks()) {
            const bool passes = check.passes();
            if (!self || isWindowUnloaded())
                return;
            if (!passes && check.onFailure == ActivationCheck::OnFailure::Close) {
                closeLater();
                return;
            }
        }
        afterActivationChecks();
    }
    // Once the events the checks set off have come in (the Tab of a focus sink among them).
    if (self && !isWindowUnloaded())
        QTimer::singleShot(0, this, [this] { focusFirstEntryField(); });
}

bool OrderWindow::runAsking(const std::function<void()> &step)
{
    ++m_askingDepth;
    const QPointer<OrderWindow> self(this);
    const bool ran = trapped(windowTitle(), step);
    if (!self)
        return false;
    if (--m_askingDepth > 0)
        return ran && !m_closeAsked;
    if (m_closeAsked)
        close(); // its destruction waits for the event loop: the caller's handler may finish
    // The destruction held back: a second deleteLater would not be posted again, so the window
    // goes from the event loop, once the running handler has returned.
    if (m_deleteAsked)
        QTimer::singleShot(0, this, [this] { delete this; });
    return ran && !m_closeAsked;
}

void OrderWindow::closeEvent(QCloseEvent *event)
{
    if (m_askingDepth > 0) {
        m_closeAsked = true;
        event->ignore();
        return;
    }
    WindowBase::closeEvent(event);
}

bool OrderWindow::event(QEvent *event)
{
    // The destruction that an unload from outside asks for waits, like its close, for the step.
    if (event->type() == QEvent::DeferredDelete && m_askingDepth > 0) {
        m_deleteAsked = true;
        return true;
    }
    return WindowBase::event(event);
}

} // namespace vaduru
