#pragma once

#include <QStringList>

namespace ui {
class CommandBar;
}

namespace vaduru::boardrights {

// Command values of the board's items.
enum Command {
    SecondaryOrRepoBuy = 1,
    PrimaryOrRepoCross = 2,
    BuyAdministration = 3,
    SellAdministration = 4,
    Close = 9
};

// Whether the user's rights and the sessions let a dealing command of the board run: new orders
// (a house operator's, or on the primary market anyone's who may deal) while their market's
// session is in process, the offer administration while any is. "Salir" runs for every user.
bool commandAllowed(int command);

// The board's dealing items by key, in the order the bar shows and sets them, with their captions
// (UTF-8) as the primary-secondary terminal shows them.
struct DealingItem {
    const char *key;
    Command command;
    const char *caption;
};
inline constexpr DealingItem kDealingItems[] = {
    {"F2", SecondaryOrRepoBuy, " Compra/Venta Secundario"},
    {"F3", PrimaryOrRepoCross, " Venta Primario"},
    {"F4", BuyAdministration, "Admón Compras"},
    {"F6", SellAdministration, " Admón Ventas"},
};

// The keys of kDealingItems, in their order.
QStringList dealingKeys();

// Enables the board's F2, F3, F4 and F6 as commandAllowed says, now.
void enableDealingItems(ui::CommandBar &bar);

} // namespace vaduru::boardrights
