#pragma once

// The auction records the window sends, each with the text of its event row: the selection of an
// auction for partition or bid (code "20"), the partition value and initial position ("21") and
// the bid ("22").

#include "auctions/auctionrules.h"
#include "core/messagingrecords.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace vaduru::auctionselection {

// The auction's values as the list's row gives them.
struct SelectedAuction {
    qint64 numsub = 0;
    QDate fecsub;
    QString codmer;
    QString modneg;
    QString valorx;
    QVariant plaord;
    QVariant precio; // primary and secondary
    QVariant rendim; // repo
    QVariant valnom;
    QVariant plaliq; // repo; Null reads as 0
};

// Who selects it.
struct Selector {
    QString user;
    QString agent;
    QString house;
    bool repo = false;
    int repoSession = 0; // the repo market code follows it
};

struct Selection {
    RegistroSubasta record;
    QString eventText;
    // The caption of the first value the record could not carry whole, or empty: such a record
    // is refused, never sent cut.
    QString overlongField;
};

Selection selectionOf(const SelectedAuction &auction, auctionrules::Mark mark, const Selector &selector);

// The partition value (Null or not above 0: none, sent as 0) and the initial position of the
// auction in process, for its next partition.
Selection postureOf(const AuctionInProcess &auction, const QVariant &monpar, double posape, const Selector &selector);

// The bid (the hundredths typed) and the new position it gives, for the auction's next bid.
Selection bidOf(const AuctionInProcess &auction, int pospuj, double posnue, const Selector &selector);

} // namespace vaduru::auctionselection
