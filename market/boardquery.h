#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vaduru {

// The order book's query for the board's market family, module and filters: its text, fixed in
// the code, and the values bound to it.
struct BoardFilters {
    QString marketType; // "R" repo, anything else primary and secondary
    QString module;     // "O" operator, anything else administrator
    int session = 0;    // the repo session: its market code is repoMarketCode(session)
    int market = 0;     // 0 all, 1 primary, 2 secondary (primary and secondary family only)
    int incomeType = 0; // 0 all, 1 fixed income, 2 variable income
    int titleType = 0;  // 0 all, 1 public, 2 private
    qint64 issuer = 0;  // issuer; 0 or less: all
};

struct BoardQuery {
    QString sql;
    QVariantList values;
};

BoardQuery boardQuery(const BoardFilters &filters);

// The fields that name a board row across a reload (ui::Grid::setRowKeys): a row is one level of
// a line of the book (market, term, issue, settlement and modality), named by its pair of orders,
// else by its line at the same depth.
QList<QStringList> boardRowKeys();

// The pending order with that number and date: tqx_codccp, tqx_op_esp, tqx_conamo, tqx_codclb.
BoardQuery pendingOrderQuery(qint32 numord, const QDate &fecord);

} // namespace vaduru
