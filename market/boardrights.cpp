/*
 * Decides from the current access, module and session states whether a board command may run, and
 * carries that answer to the command bar's items. Nothing is kept between calls, so the items show
 * the rights as they were at the last refresh and need another after those globals change.
 */
#include "market/boardrights.h"

#include "core/vaduru.h"
#include "platform/ui/commandbar.h"

namespace vaduru::boardrights {

bool commandAllowed(int command)
{
    if (command == Close)
        return true; // "Salir" is every user's, the only item a consulting user has
    if (gAcceso != QLatin1String("C"))
        return false;
    const bool operatorModule = gModulo == QLatin1String("O");
    const bool repo = repoTerminal();
    const bool primary = gEstadoPrimario == QLatin1String("A");
    // A repo terminal reads its session from the primary state alone: secondary is forced false
    // there, and F2 follows primary instead.
    const bool secondary = !repo && gEstadoSecundario == QLatin1String("A");
    switch (command) {
    case SecondaryOrRepoBuy: return operatorModule && (repo ? primary : secondary);
    case PrimaryOrRepoCross: return primary && (operatorModule || !repo);
    case BuyAdministration:
    case SellAdministration: return primary || secondary;
    default: return true;
    }
}

QStringList dealingKeys()
{
    QStringList keys;
    for (const DealingItem &entry : kDealingItems)
        keys << QString::fromLatin1(entry.key);
    return keys;
}

void enableDealingItems(ui::CommandBar &bar)
{
    for (const DealingItem &entry : kDealingItems)
        if (ui::CommandItem *item = bar.item(QString::fromLatin1(entry.key)))
            item->setEnabled(commandAllowed(entry.command));
}

} // namespace vaduru::boardrights
