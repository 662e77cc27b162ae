#pragma once

// The previous offers of the repo order window: the number the server hands out for a date and
// the new row under it; the update of a modified row under the modification lock; the unchanged
// test; and the event texts. Every value is bound; only the server's clock is read in SQL.

#include "platform/db/connection.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace vaduru {

using PreviousOfferNumber = std::optional<double>;

// One side's client and account as the window holds them.
struct PreviousOfferSide {
    QString codcli, codsec, ctacli;
    PreviousOfferNumber ctacod;
    QString ctatcu;
    PreviousOfferNumber commission; // empty counts as 0
};

// The window's values; a number field without a value is nullopt, a date without one invalid.
struct PreviousOfferFields {
    QString AccionOrden; // "M" modification, any other a new previous offer
    QString TIPORD, CODMER, VALORX, TIPTIT, CODTIT, CSERIE, RENTAX;
    QString NUMTIT, PERIOD;
    PreviousOfferNumber PLAORD, PLALIQ, RENDIM, VALNOM, CODEMI, T_INDV, TASVIG;
    QDate F_VENT;
    PreviousOfferSide seller, buyer;
    // A modification: the row, its kind, owner and agent, and its values as opened.
    PreviousOfferNumber NUMORD;
    QDate FECORD;
    QString TIPTRA, CODMIE, CODACB;
    PreviousOfferNumber PLAORD2, PLALIQ2, RENDIM2, VALNOM2, COMCCB2, COMCCC2;
    // The row as the administration window handed it over: its side, flag and title.
    QString openedSide;
    int openedIndividual = 0;
    QString openedTitle;
};

// A sell or a cross on an individual title that names its title.
bool namesReferenceTitle(const PreviousOfferFields &fields);

// tqx_ctapro: 1 when a side of the entry is the house's own account (sector "01").
int ownAccountFlag(const PreviousOfferFields &fields);

// " No " + number + " del " + dd/mm/yyyy.
QString previousOfferReference(qint64 number, const QDate &date);

// A modification that changes nothing the row keeps: a typed row ("D") only through its owner
// and its three terms; a maturity row ("V") through its amount, side, commissions and reference
// title as well.
bool previousOfferUnchanged(const PreviousOfferFields &fields);

QString newPreviousOfferText(const PreviousOfferFields &fields, const QString &reference);
QString modifiedPreviousOfferText(const PreviousOfferFields &fields, const QString &reference);

// The next number of the date, handed out by the server to this connection, and the row under
// it. Nullopt when the date gives no number (none left within the 32-bit range); a failed
// statement throws db::DbError (the number stays handed out and unused). beforeInsert (tests)
// runs between taking the number and writing the row.
std::optional<qint32> insertPreviousOffer(db::Connection &connection, const PreviousOfferFields &fields,
                                          const QDate &date, const std::function<void(qint32)> &beforeInsert = {});

// The modified row, only while it is pending and the user holds its modification lock, within
// the house (and the user's own at member level); the count of rows changed.
int updatePreviousOffer(db::Connection &connection, const PreviousOfferFields &fields);

} // namespace vaduru
