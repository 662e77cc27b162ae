/*
 * Turns the literals of a test into one INSERT a row, with the values bound as parameters.
 */
#include "tests/support/orderbook.h"

namespace testing {

void insertBook(TestDatabase &db, const Book &book)
{
    for (const House &house : book.houses)
        db.exec(QStringLiteral("INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope) "
                               "VALUES (?, ?, ?, ?)"),
                {house.codcas, house.nomcor, house.nomcas, house.tipope});
    for (const Agent &agent : book.agents)
        db.exec(QStringLiteral("INSERT INTO tmv_agentes (tmv_codacb, tmv_codcas, tmv_nomacb, tmv_tipope) "
                               "VALUES (?, ?, ?, ?)"),
                {agent.codacb, agent.codcas, agent.nomacb, agent.tipope});
    for (const Orders &orders : book.orders)
        insertOrders(db, orders);
}

void insertOrders(TestDatabase &db, const Orders &orders)
{
    QStringList columns = orders.columns;
    QVariantList alike;
    // Names and values are gathered in the same loop, so the alike values keep the order of their
    // columns.
    for (const auto &[column, value] : orders.alike) {
        columns << column;
        alike << value;
    }
    // Two columns and one alike column give three names and the placeholders (?, ?, ?).
    const QString sql = QStringLiteral("INSERT INTO tqx_ordenes (%1) VALUES (%2)")
                            .arg(columns.join(QStringLiteral(", ")),
                                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    for (const QVariantList &row : orders.rows) {
        // The row is measured before the alike values are added; with a wrong size those values
        // would no longer line up with their placeholders.
        if (row.size() != orders.columns.size())
            qFatal("An order of the book gives %lld values for %lld columns", qlonglong(row.size()),
                   qlonglong(orders.columns.size()));
        db.exec(sql, row + alike);
    }
}

} // namespace testing
