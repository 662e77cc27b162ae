#pragma once

#include "platform/db/connection.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class BookRecord;

// The exchange's book as the simulator keeps it: a stand-in, not a matching engine. It records
// who is signed on from which address (in its own table, so that a restart of the simulator
// leaves the terminals signed on), checks each order record against the sender's own rows
// (signed on, his house, his rights, the market's session) and applies it to the orders, the
// closed operations and the previous offers, one transaction per record. It matches nothing by
// price or time, holds no auctions and settles nothing.
class ExchangeBook {
public:
    // What one record did: the reply, the book's action for the journal, and the notifications
    // to send when the record changed something.
    struct Outcome {
        qint16 reply = 1;
        QByteArray action;
        QList<QByteArray> notifications;
    };

    // Opens the database that the settings file's data source KORD_CONT names, with the book's
    // own account (PostgreSQL); false with a message.
    bool open(const QString &settingsFile, QString *error);

    Outcome session(qint32 code, const QByteArray &record);
    Outcome order(const QByteArray &record);
    Outcome signal(const QByteArray &record);

    // The notification addresses of the signed-on terminals, each once (none when they cannot
    // be read).
    QList<QString> terminalAddresses();

    // The connection the book works on, with the book's own account.
    db::Connection &connection() { return m_db; }

private:
    // A signed-on terminal: its user's house and the address it gave.
    struct Terminal {
        QString house;
        QString address;
    };
    // The sender as his own rows tell him.
    struct Sender {
        QString user;
        QString house;
        QString agent;
        QString operatorType;
        bool active = false;
        bool administrator = false;
        bool mayDeal = false;
        bool houseLevel = false; // the house administers its offers per house, not per user
    };
    // A pending or former order as the book reads it back.
    struct Order;
    struct Work;

    std::optional<Sender> senderOf(const QString &user);
    // The user's signed-on terminal, if any; throws DbError when the table cannot be read.
    std::optional<Terminal> terminalOf(const QString &user);
    void signOn(const QString &user, const Terminal &terminal);
    qint16 refusalOf(BookRecord &record, const Sender &sender);
    qint16 sessionRefusal(const QString &codmer);
    qint16 apply(Work &work);
    // Runs one record's change in a transaction of its own; a failed one is tried once more in
    // a fresh transaction (another writer may have taken the number it chose).
    template <typename Change> qint16 inTransaction(qint16 failureReply, Change change);

    qint16 newOrder(Work &work);
    qint16 takeOrder(Work &work);
    qint16 cross(Work &work);
    qint16 modify(Work &work);
    qint16 withdraw(Work &work);
    qint16 withdrawAll(Work &work);
    qint16 reject(Work &work);
    qint16 transfer(Work &work);

    std::optional<Order> orderAt(qint32 number, const QDate &date);
    // The pending order the record names by numord and fecord.
    std::optional<Order> pendingOrderNamed(BookRecord &record);
    void setState(const Order &order, const char *state);
    std::optional<Order> orderToChange(Work &work, qint16 *refusal);
    bool inScope(const Order &order, const Sender &sender) const;
    qint32 nextNumber(const QString &table, const QString &numberColumn, const QString &dateColumn, const QDate &date);
    void insertOrder(Work &work, const QString &side);
    void insertOperation(Work &work, const Order &terms, const Order &sell, const Order &buy, double amount);
    Order orderOfRecord(Work &work, const QString &side);

    db::Connection m_db;
};
