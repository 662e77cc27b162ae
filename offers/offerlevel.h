#pragma once

// The price level an offer book detail shows: the hand-off of the board's header click as the
// window's hidden header fields keep it, named after the columns they mirror.

#include <QDate>
#include <QString>
#include <QVariant>

namespace vaduru {

struct OfferLevel {
    QString CODMER;    // "p", "1", "s", "2", "r", "R"
    QString MODNEG;    // "N", "n", "R", "r"
    QString TIPORD;    // side of the listed offers: "C" buy offers, "V" sell offers
    QString VALORX;    // issue key: title code followed by series
    int PLAORD = 0;    // term (T+n); in the repo market the repo term
    int PLALIQ = 0;    // settlement days of a repo level
    double RENPRE = 0; // price of the level; yield in the repo market
    // The flags below may be empty: the opening leaves a flag the level does not give unset.
    QVariant TN_IND; // all-or-none flag of the level
    QVariant T_INDV; // individual-title flag
    QVariant NO_MUL; // individual title without minimum or multiple
    double TASVIG = 0;
    QString PERIOD = QStringLiteral("0");
    QDate F_VENT;
    qint32 NUMORD = 0; // the one offer of a primary or auction level, by number and date
    QDate FECORD;
    QString CODCCP; // counterpart house named by an auction offer
    int OP_ESP = 0;
    int CONAMO = 0;
    int TN_ORD = 0; // all-or-none flag of the counter-order
    int OP_INT = 0; // international-operation flag of the counter-order
    int TIPANO = 0; // year basis of the issue
    QString TIPTAS; // rate type of the issue
    int DV = 0;     // days to maturity of the issue

    bool isRepo() const { return CODMER == QLatin1String("r") || CODMER == QLatin1String("R"); }
    bool isPrimary() const { return CODMER == QLatin1String("p") || CODMER == QLatin1String("1"); }
    bool isSecondary() const { return CODMER == QLatin1String("s") || CODMER == QLatin1String("2"); }
    bool isAuction() const { return MODNEG.toUpper() == QLatin1String("R"); }
    // A flag equal to 1; an empty flag is not.
    static bool isOne(const QVariant &flag) { return !flag.isNull() && flag.toInt() == 1; }
    static bool isZeroOrEmpty(const QVariant &flag) { return flag.isNull() || flag.toInt() == 0; }
};

} // namespace vaduru
