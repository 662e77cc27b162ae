#pragma once

// The trading-session notifications (codes 12 to 16) as the main window follows them: whose
// market the event is, its message, the state the refreshed sessions must show before any window
// is touched, and the window updates of each code, row by row as the terminal's market family
// has them. The main window refreshes the sessions or the clock first and shows the message last.

#include <QString>

namespace vaduru::sessionevents {

enum class Market { Own, Other, None };

// By the terminal's market family: digits 1 and 2 are the primary and secondary markets, 3 and
// 4 the repo market's two sessions; any other digit names no market.
Market marketOf(int digit);

// The event's message, the same for the own and another market.
QString message(int code, int digit);

// Whether the refreshed sessions show what the event announces (code 16 has no test).
bool stateHolds(int code);

// The window updates of the own market's event whose state test passed.
void updateWindows(int code, int digit);

// Each code's updates, in the order its table gives.
void sessionStarted(int digit);  // 12
void sessionFinished(int digit); // 13
void sessionStopped(int digit);  // 14
void sessionResumed(int digit);  // 15

// Rules several codes share on the primary-secondary terminal.
// The board's F2/F3 (new orders) and F4/F6 (offer administration) follow the user's rights and
// the sessions in process, by the board's own rule, on either terminal.
void applyBoardKeys();
// The board's dealing keys off, whatever the rights.
void takeBoardKeysAway();
// The offer administration's F7 (modify) and F9/F12 (withdrawals), by the window's own rule, on
// either terminal.
void applyOfferAdministrationKeys();

// "A" in process of either market (primary-secondary) or of the running repo session.
bool primaryInProcess();
bool secondaryInProcess();
bool mayDeal();         // gAcceso "C"
bool operatorMayDeal(); // gModulo "O" and gAcceso "C"
bool adminMayDeal();    // gModulo "M" and gAcceso "C"

} // namespace vaduru::sessionevents
