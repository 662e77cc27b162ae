#pragma once

// The selection of an auction for partition or bid (code "20"): its record and the text of its
// event row.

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
    QString usuario;
    QString agente;
    QString casa;
    bool repo = false;
    int repoSession = 0; // the repo market code follows it
};

struct Selection {
    RegistroSubasta record;
    QString eventText;
};

Selection selectionOf(const SelectedAuction &auction, auctionrules::Mark mark, const Selector &selector);

} // namespace vaduru::auctionselection
