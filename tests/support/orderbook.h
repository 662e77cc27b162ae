#pragma once

// An order book as a test writes it: the orders of the exchange's book (tqx_ordenes) and the
// houses and agents they name.

#include "tests/support/testdatabase.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace testing {

// A house of the exchange (tmv_casas), column by column.
struct House {
    QString codcas;
    QString nomcor;
    QString nomcas;
    QString tipope;
};

// An agent of a house (tmv_agentes), column by column.
struct Agent {
    QString codacb;
    QString codcas;
    QString nomacb;
    QString tipope;
};

// Orders that give the same columns: each row holds the values of `columns` in their order, and
// every row has the `alike` columns with the same values besides. A column named in neither keeps
// the table's default.
struct Orders {
    QStringList columns;
    QList<QVariantList> rows;
    QList<std::pair<QString, QVariant>> alike = {};
};

struct Book {
    QList<House> houses = {};
    QList<Agent> agents = {};
    QList<Orders> orders = {};
};

// Inserts the houses, then the agents, then the orders, so that every order finds what it names.
void insertBook(TestDatabase &db, const Book &book);

// Inserts the rows of orders; a row whose size is not that of the columns stops the test program.
void insertOrders(TestDatabase &db, const Orders &orders);

} // namespace testing
