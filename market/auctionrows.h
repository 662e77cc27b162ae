#pragma once

// What the two lists of auctions share (the offers about to go to auction and the auction
// window's list): which of the house's and the agents' columns a user sees, the set of named
// styles, and the rule that gives a row and the agents' cells their style. The two queries put
// the same fields at different places, so each list passes the places of its own query.

#include <QString>
#include <QStringList>

namespace ui {
class Grid;
class GridRow;
} // namespace ui

namespace vaduru::auctionrows {

// The 1-based places, in a list's query, of the fields the row rule reads.
struct Ordinals {
    // primary and secondary
    int tnSub = 4;
    int buyAgent = 10;
    int sellAgent = 11;
    int codmer = 19;
    int modneg = 20;
    int ctapro = 0;
    int buyOperatorType = 0;
    int sellOperatorType = 0;
    // repo
    int repoBuyHouse = 10;
    int repoSellHouse = 11;
    int repoCtapro = 0;
};

// The house's part ("P"): neither an observer nor the administrator module.
bool showsHousePart();
// The agents ("AC", "AV"): the administrator, or parameter VM "S" for anyone but an observer.
bool showsAgents();

// The named styles of the family ("R" repo, anything else primary and secondary), in order.
QStringList styleNames(const QString &marketType);
// Creates them on the grid from the colour parameters.
void defineStyles(ui::Grid &grid, const QString &marketType);

// The row's style by modality and market (the primary market compares the modality without
// regard to case, the secondary exactly), on the own-portfolio background where it applies;
// repo: the cross of one house apart from the others.
QString rowStyle(const ui::GridRow &row, const QString &marketType, const Ordinals &at);
// The agent cells of remote operators (primary and secondary only).
QString cellStyle(const ui::GridRow &row, int column, const QString &marketType, const Ordinals &at);

} // namespace vaduru::auctionrows
