#pragma once

// The auction window's queries, each with its values bound.

#include "market/boardquery.h"

#include <QDate>

namespace vaduru::auctionqueries {

// The auction list of the family ("R" repo, anything else primary and secondary) with the
// house's part and its marks, the repo list of repoSession's market code; by auction number.
BoardQuery SelectSubastas(const QString &marketType, const QString &house, int repoSession);

// The auction in process of the family, with the house's part by its sub-houses.
BoardQuery SelectEstadoSubasta(const QString &marketType, const QString &house, int repoSession);

// Placement, yield type and form of an issue in force.
BoardQuery SelectTituloEsp(const QString &codtit, const QString &cserie);

// The count ("Numero") of the house's partitions in the auction.
BoardQuery SelectPartir(const QString &marketType, qint64 numsub, const QDate &fecsub, const QString &house);

// The database's clock.
BoardQuery serverClock();

} // namespace vaduru::auctionqueries
