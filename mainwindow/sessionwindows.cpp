/*
 * Carries out single steps on windows found by name among the loaded ones, so the session handlers
 * need no window's class. Each step looks its window up again and keeps no pointer, because an
 * earlier step may have unloaded it. Switching items and reading or setting the transfer panel are
 * strict about a missing control, while positioning a list is lenient.
 */
#include "mainwindow/sessionwindows.h"

#include "core/runtimeerrors.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/grid.h"
#include "windowbase/childwindows.h"

#include <QVariant>
#include <QWidget>

namespace vaduru::sessionwindows {

namespace {

// What the workstation's run-time says of a key that names no item of a collection.
constexpr RuntimeError::Error ElementNotFound{35601, "Elemento no encontrado"};

QString nameOf(const char *window)
{
    return QString::fromLatin1(window);
}

// The search goes by type as well as name, so a child of that name but of another class counts as
// missing. Callers may use the result without a null test.
template <class Control> Control *control(QWidget *window, const char *name)
{
    auto *found = window->findChild<Control *>(QString::fromLatin1(name));
    if (!found)
        throw RuntimeFailure(ElementNotFound);
    return found;
}

QWidget *offerBook()
{
    return loadedWindow(nameOf(names::offerBook));
}

} // namespace

bool loaded(const char *window)
{
    return loadedWindow(nameOf(window)) != nullptr;
}

void setItems(const char *window, Keys keys, bool enabled)
{
    QWidget *target = loadedWindow(nameOf(window));
    if (!target)
        return;
    auto *bar = control<ui::CommandBar>(target, "SUIComandos");
    // Items are switched one by one: a key without an item throws after the keys before it have
    // already changed.
    for (const char *key : keys) {
        ui::CommandItem *item = bar->item(QString::fromLatin1(key));
        if (!item)
            throw RuntimeFailure(ElementNotFound);
        item->setEnabled(enabled);
    }
}

void reload(const char *window)
{
    refreshLoaded(nameOf(window));
}

void position(const char *window)
{
    try {
        // Looks for the grid directly instead of through control(), so a window without one is
        // passed over without an exception.
        if (QWidget *target = loadedWindow(nameOf(window)))
            if (auto *grid = target->findChild<ui::Grid *>(QStringLiteral("GEXConsulta")))
                grid->moveFirst();
    } catch (const std::exception &) {
        // A list that cannot be positioned stays where it was; the event goes on.
    }
}

void reloadAndPosition(const char *window)
{
    reload(window);
    position(window);
}

void close(const char *window)
{
    unloadWindow(nameOf(window));
}

void closeOrderWindow(const char *window, Pickers pickers)
{
    // Pickers open over another window are not this window's to close.
    if (!loaded(window))
        return;
    // One group of pickers at most is closed, and before the window itself. The issue detail goes
    // with the issue list; without any picker loaded it goes only on WithPickersAndIssueDetail.
    if (pickers != Pickers::Alone) {
        if (loaded(names::issueList)) {
            close(names::issueSearch);
            close(names::issueDetail);
            close(names::issueList);
        } else if (loaded(names::clientAccounts)) {
            close(names::clientAccounts);
        } else if (loaded(names::valueList)) {
            close(names::valueList);
        } else if (pickers == Pickers::WithPickersAndIssueDetail) {
            close(names::issueDetail);
        }
    }
    close(window);
}

bool transferPanelVisible()
{
    QWidget *book = offerBook();
    // isHidden tells whether the panel itself was hidden, so it still counts as visible while the
    // book around it is not on screen.
    return book && !control<QWidget>(book, "PctIngreso")->isHidden();
}

QString offerBookMarket()
{
    QWidget *book = offerBook();
    // Without a loaded book the market is empty, and both tests below answer false.
    return book ? book->property("CODMER").toString() : QString();
}

bool offerBookIsPrimary()
{
    const QString market = offerBookMarket();
    return market == QLatin1String("1") || market == QLatin1String("p");
}

bool offerBookIsSecondary()
{
    const QString market = offerBookMarket();
    return market == QLatin1String("2") || market == QLatin1String("s");
}

void setTransferPanelEnabled(bool enabled)
{
    if (QWidget *book = offerBook())
        control<QWidget>(book, "PctIngreso")->setEnabled(enabled);
}

void closeOfferBookPicker()
{
    if (loaded(names::clientAccounts))
        close(names::clientAccounts);
    else
        close(names::valueList);
}

} // namespace vaduru::sessionwindows
