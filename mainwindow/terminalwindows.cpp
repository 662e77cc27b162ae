/*
 * Builds the table that lets the rest of the program open a window by name without knowing its
 * class. Each entry comes from childWindow with the class as template argument, which is why the
 * full header of each window is included here. Two entries depart from the plain form: the
 * sign-on's follower is made modeless and the main window has a creation function of its own.
 */
#include "mainwindow/terminalwindows.h"

#include "auctions/FrmObrix230000.h"
#include "clients/frmOBRIX610000b.h"
#include "lookups/FrmOBRIX620001.h"
#include "lookups/FrmOBRIXBEmisiones.h"
#include "lookups/FrmOBRIXEmisiones.h"
#include "lookups/frmOBRIX120001.h"
#include "mainwindow/FrmOBRIXMenu.h"
#include "market/FrmOBRIX101000.h"
#include "market/FrmObrix210000.h"
#include "market/FrmObrix250000.h"
#include "offers/FrmOBRIX120100.h"
#include "offers/FrmObrix130000.h"
#include "offers/FrmObrix520000.h"
#include "offers/FrmObrix120000.h"
#include "offers/FrmObrix270000.h"
#include "orders/primary/FrmOBRIX110100.h"
#include "orders/secondary/FrmOBRIX110200.h"
#include "orders/repo/FrmObrix110000.h"
#include "platform/ui/windowregistry.h"
#include "session/FrmOBRIX632000.h"
#include "session/FrmOBRIX800000.h"
#include "session/frmAcerca.h"
#include "session/frmMercado.h"

namespace vaduru {

namespace {

// A dialog that the start-up shows modeless, as the first window after the sign-on.
ChildWindow modeless(ChildWindow entry)
{
    // The entry is taken by value, so the change stays in the copy that goes into the table.
    entry.modal = false;
    return entry;
}

// The main window goes back to the market selection that opened it when it closes.
QWidget *createMainWindow(QWidget *)
{
    // The parent offered by the caller is ignored. The market selection is looked up when the main
    // window is created, not when the table is built, since it need not exist yet at that time.
    return new FrmOBRIXMenu(ui::WindowRegistry::find<frmMercado>(QString::fromLatin1(frmMercado::kName)));
}

} // namespace

QList<ChildWindow> terminalWindows()
{
    // A window left out of this list is not installed by installTerminalWindows. The list is built
    // anew at each call.
    return {
        modeless(childWindow<FrmOBRIX800000>()),
        childWindow<frmMercado>(),
        childWindow<FrmOBRIXMenu>(&createMainWindow),
        childWindow<FrmOBRIX101000>(),
        childWindow<FrmObrix210000>(),
        childWindow<FrmObrix250000>(),
        childWindow<FrmObrix230000>(),
        childWindow<frmAcerca>(),
        childWindow<FrmOBRIX632000>(),
        childWindow<FrmOBRIX620001>(),
        childWindow<FrmOBRIXEmisiones>(),
        childWindow<FrmOBRIXBEmisiones>(),
        childWindow<frmOBRIX120001>(),
        childWindow<FrmOBRIX110100>(),
        childWindow<FrmOBRIX110200>(),
        childWindow<FrmObrix110000>(),
        childWindow<frmOBRIX610000b>(),
        childWindow<FrmObrix120000>(),
        childWindow<FrmOBRIX120100>(),
        childWindow<FrmObrix130000>(),
        childWindow<FrmObrix270000>(),
        childWindow<FrmObrix520000>(),
    };
}

void installTerminalWindows()
{
    installChildWindows(terminalWindows());
}

} // namespace vaduru
