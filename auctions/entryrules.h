#pragma once

// What a house enters in the auction in process, judged without the window: the partition value
// and the initial position when the operator leaves their fields and when he sends them with
// Enter, the bid's new position, the quick bid, the checks of a bid, the move that asks for
// confirmation, and the texts of the question and of its log row.

#include "auctions/auctionrules.h"
#include "core/refusal.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace vaduru::auctionentry {

using auctionrules::IssueLookup;
using auctionrules::MarkUser;

// ---- leaving the partition value or the initial position --------------------------------

// Whether an empty field (or one not above 0) keeps the focus in the phase.
bool emptyPartitionHoldsTheFocus(int phase);
bool emptyPositionHoldsTheFocus(bool repo, int phase);

// The first refusal of a partition value above 0, which empties the field; none when it passes.
std::optional<Refusal> partitionValueRefusal(bool repo, const AuctionInProcess &panel, double monpar,
                                             const MarkUser &user, const IssueLookup &lookup);
// The first refusal of an initial position above 0 beside the partition value as typed (Null or
// not above 0: a position without partition), which empties the field; none when it passes.
std::optional<Refusal> initialPositionRefusal(bool repo, const AuctionInProcess &panel, const QVariant &monpar,
                                              double posape, const MarkUser &user, const IssueLookup &lookup);

// ---- Enter in the initial position ------------------------------------------------------

// The first refusal of the partition value and initial position about to be sent; nullopt when
// every check passes. The refusal sends the focus back to its field, MONPAR or POSAPE, or empties
// the partition value where it stands.
std::optional<Refusal> postureRefusal(bool repo, int phase, const AuctionInProcess &panel, const QVariant &monpar,
                                      const QVariant &posape, const MarkUser &user, const IssueLookup &lookup);

// ---- the move and its question ----------------------------------------------------------

// To hundredths, halves away from zero.
double roundedMove(double move);
// A move of parMP hundredths of a point or more asks first (every move, when parMP is 0).
bool moveAsks(double move, int parMP);
QString confirmationTitle(double move);
QString confirmationPrompt(bool repo, double move);

// The text logged with the answer to a partition value and initial position.
QString postureLogText(bool repo, const AuctionInProcess &panel, double move, double posape);

// ---- bids -------------------------------------------------------------------------------

// The new position of a bid of the given hundredths from the last position, in the auction's
// direction (1 up, any other down), crossing into the next whole number where it must.
double newPosition(double posult, const QVariant &phacia, int bid);

// The bid one step of gParIP from the last position, wrapped once; nullopt outside 0 to 99.
std::optional<int> quickBid(double posult, const QVariant &phacia, int step);

struct BidCheck {
    std::optional<Refusal> refusal; // none when the bid passes (or the check ended silently)
    bool endsSilently = false;      // repo, no bid outside the bidding phase: nothing at all
    std::optional<double> posnue;   // once the checks reached it
};
BidCheck bidCheck(bool repo, int phase, const AuctionInProcess &panel, const QVariant &pospuj, const MarkUser &user,
                  const IssueLookup &lookup);

// The text logged with the answer to a bid.
QString bidLogText(bool repo, const AuctionInProcess &panel, double move, double posnue);

// ---- texts both the rules and the records use -------------------------------------------

// A whole or decimal value as plain text without blanks ("0" for Null).
QString plainNumber(const QVariant &value);
// " de " and the market and modality words of the primary and secondary markets.
QString marketAndModality(const QString &codmer, const QString &modneg);
// " partición No " for an auction of partitions, " posición No " otherwise.
QString partitionOrPosition(const QVariant &partitionFlag);

} // namespace vaduru::auctionentry
