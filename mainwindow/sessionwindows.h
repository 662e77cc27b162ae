#pragma once

// What the session events do to the terminal's open windows, step by step: set command-bar items
// by key, reload and position a list, close an order-entry window alone or with its pickers, and
// the offer book's transfer panel. Every step acts only on a loaded window and never loads one.
//
// A step names its window by the entries of windowbase/windownames.h. A window reached by name
// is addressed as the main window addresses the others: its command bar is the child
// "SUIComandos", its list the grid "GEXConsulta", the offer book's transfer panel the child
// "PctIngreso" and its market the property "CODMER". A step that finds a loaded window without
// the control or item it addresses throws, so that the event's handling ends there.

#include "windowbase/windownames.h"

#include <QString>

#include <initializer_list>

class QWidget;

namespace vaduru::sessionwindows {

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
