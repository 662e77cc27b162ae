#pragma once

// What the book's order operations share: one order as the book reads it and the record being
// applied. Private to the book's sources.

#include "exchange/simulator/bookrecord.h"
#include "exchange/simulator/exchangebook.h"

struct ExchangeBook::Order {
    qint32 number = 0;
    QDate date;
    QString state;
    QString side;
    QString market;
    QString modality;
    QString titleCode;
    QString series;
    double amount = 0;                // nominal value or shares; the amount of a repo
    double price = 0;                 // the yield of a repo
    std::optional<qint32> term;       // T+ days, the repo's term in the repo market
    std::optional<qint32> settlement; // the repo's settlement days
    QString house;
    QString agent;
    QString owner;
    QString client;
    QString counterpart; // the house an agreed-price sale names
};

struct ExchangeBook::Work {
    BookRecord &record;
    Sender sender;
    QString codope;
    QString condic;
    QByteArray action;
    QDate today;
    QString time;
    bool agreedOrPrevious = false; // the change concerns an agreed-price order or a previous offer
};
