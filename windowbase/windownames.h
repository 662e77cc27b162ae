#pragma once

// The names of the terminal's windows, the one place they are spelt. A window registers under
// its name (its kName is taken from here), and every other window opens it, finds it loaded,
// refreshes or closes it by the same entry. The registry compares names without regard to case,
// but the help pages are files named after the windows (windowhelp.h), so a name is kept exactly
// as written here.
//
// Header-only: every window folder above the window base reaches it without linking anything.

namespace vaduru::names {

// The start-up, the sign-on and the choice of market.
inline constexpr const char *startup = "frmInicio";
inline constexpr const char *login = "frmLogin";
inline constexpr const char *configuration = "frmConfiguracion";
inline constexpr const char *forcedPasswordChange = "FrmOBRIX800000";
inline constexpr const char *marketSelection = "frmMercado";

// The main window and the windows of its session menu.
inline constexpr const char *mainWindow = "FrmOBRIXMenu";
inline constexpr const char *passwordChange = "FrmOBRIX632000";
inline constexpr const char *about = "frmAcerca";
inline constexpr const char *help = "HelpWindow";

// The market.
inline constexpr const char *board = "FrmOBRIX101000";
inline constexpr const char *auctionOffers = "FrmObrix210000";
inline constexpr const char *closedOperations = "FrmObrix250000";
inline constexpr const char *auctions = "FrmObrix230000";

// The order entry.
inline constexpr const char *primaryOrder = "FrmOBRIX110100";
inline constexpr const char *secondaryOrder = "FrmOBRIX110200";
inline constexpr const char *repoOrder = "FrmObrix110000";

// The offers.
inline constexpr const char *offerBook = "FrmObrix120000";
inline constexpr const char *offerAdministration = "FrmOBRIX120100";
inline constexpr const char *previousOffers = "FrmObrix130000";
inline constexpr const char *previousTransfer = "FrmObrix520000";
inline constexpr const char *agreedPrice = "FrmObrix270000";

// The pickers and lookups.
inline constexpr const char *issueList = "FrmOBRIXEmisiones";
inline constexpr const char *issueSearch = "FrmOBRIXBEmisiones";
inline constexpr const char *issueDetail = "frmOBRIX120001";
inline constexpr const char *clientAccounts = "FrmOBRIX620001";
inline constexpr const char *valueList = "frmListaValores";

// The house's clients.
inline constexpr const char *clientAdministration = "frmOBRIX610000b";
inline constexpr const char *clientDetail = "frmOBRIX610001b";

} // namespace vaduru::names
