// Code 13: a session has finished; the means to deal in it go away before the user is told.
//
// Each family's windows form one chain: the first of its windows that is loaded takes the
// update, and the windows after it are not looked at. The order windows of the finished market
// close with the pickers over them, except the one opened from the offer administration, which
// closes alone.

#include "core/vaduru.h"
#include "mainwindow/sessiondealing.h"
#include "mainwindow/sessionevents.h"
#include "mainwindow/sessionwindows.h"

namespace vaduru::sessionevents {

namespace {

using namespace sessionwindows;

constexpr const char *kFinished = "C";

void repoFinished()
{
    if (loaded(names::previousTransfer)) {
        if (operatorMayDeal())
            disableItems(names::previousTransfer, {"F10", "F11", "F12"});
        reloadAndPosition(names::previousTransfer);
        takeBoardKeysAway();
    } else if (loaded(names::previousOffers)) {
        closeOrderWindow(names::repoOrder, Pickers::WithPickers);
        // Whatever the user's rights: no previous offer is written in a finished session.
        disableItems(names::previousOffers, {"F2", "F4", "F6", "F8", "F12"});
        reloadAndPosition(names::previousOffers);
        takeBoardKeysAway();
    } else if (loaded(names::board)) {
        takeRepoBoardWindowsDealingAway();
        takeBoardKeysAway();
    }
}

// Unlike a stop, a finish reloads the board: the finished market's offers leave it.
void primarySecondaryFinished(int digit)
{
    if (loaded(names::agreedPrice)) {
        takeAgreedPriceDealingAway(kFinished, digit);
        if (!loaded(names::board))
            return;
    } else if (loaded(names::board)) {
        takeBoardWindowsDealingAway(kFinished, digit);
    } else {
        return;
    }
    applyBoardKeys();
    reloadAndPosition(names::board);
}

} // namespace

void sessionFinished(int digit)
{
    if (repoTerminal())
        repoFinished();
    else
        primarySecondaryFinished(digit);
}

} // namespace vaduru::sessionevents
