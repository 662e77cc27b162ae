#pragma once

// What the session events do to the terminal's open windows, step by step: set command-bar items
// by key, reload and position a list, close an order-entry window alone or with its pickers, and
// the offer book's transfer panel. Every step acts only on a loaded window and never loads one.
//
// A window reached by name is addressed as the main window addresses the others: its command bar
// is the child "SUIComandos", its list the grid "GEXConsulta", the offer book's transfer panel the
// child "PctIngreso" and its market the property "CODMER". A step that finds a loaded window
// without the control or item it addresses throws, so that the event's handling ends there.

#include <QString>

#include <initializer_list>

class QWidget;

namespace vaduru::sessionwindows {

// The windows the session events reach, by name.
namespace names {
inline constexpr const char *board = "FrmOBRIX101000";
inline constexpr const char *offerBook = "FrmObrix120000";
inline constexpr const char *offerAdministration = "FrmOBRIX120100";
inline constexpr const char *agreedPrice = "FrmObrix270000";
inline constexpr const char *previousOffers = "FrmObrix130000";
inline constexpr const char *previousTransfer = "FrmObrix520000";
inline constexpr const char *auctionOffers = "FrmObrix210000";
inline constexpr const char *auctions = "FrmObrix230000";
inline constexpr const char *primaryOrder = "FrmOBRIX110100";
inline constexpr const char *secondaryOrder = "FrmOBRIX110200";
inline constexpr const char *repoOrder = "FrmObrix110000";
inline constexpr const char *issueList = "FrmOBRIXEmisiones";
inline constexpr const char *issueSearch = "FrmOBRIXBEmisiones";
inline constexpr const char *issueDetail = "frmOBRIX120001";
inline constexpr const char *clientAccounts = "FrmOBRIX620001";
inline constexpr const char *valueList = "frmListaValores";
} // namespace names

using Keys = std::initializer_list<const char *>;

bool loaded(const char *window);

// Sets each keyed item of the window's command bar; nothing when the window is not loaded.
void setItems(const char *window, Keys keys, bool enabled);
inline void enableItems(const char *window, Keys keys)
{
    setItems(window, keys, true);
}
inline void disableItems(const char *window, Keys keys)
{
    setItems(window, keys, false);
}

// The window's public FillGrid; a failure inside it is reported by the window itself.
void reload(const char *window);
// Moves the window's list to its first row and shows it; any failure is ignored.
void position(const char *window);
void reloadAndPosition(const char *window);

// Unloads the window if it is loaded; its own unload handling runs.
void close(const char *window);

// How an order-entry window is closed: alone, or with the pickers over it first (the issue list
// with its search and detail, else the client accounts, else the value list) and, where the
// event asks for it, the issue detail the window opened itself. Nothing is closed while the
// window is not loaded: pickers open then belong to another window.
enum class Pickers { Alone, WithPickers, WithPickersAndIssueDetail };
void closeOrderWindow(const char *window, Pickers pickers);

// The offer book's transfer panel and the market of its row ("1"/"p" primary, "2"/"s" secondary).
bool transferPanelVisible();
QString offerBookMarket();
bool offerBookIsPrimary();
bool offerBookIsSecondary();
void setTransferPanelEnabled(bool enabled);
// The picker the transfer panel may have open: the client accounts, else the value list.
void closeOfferBookPicker();

} // namespace vaduru::sessionwindows
