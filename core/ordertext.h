#pragma once

// What the order windows share of writing an order: the texts of dates and numbers in the
// record and in the event text, and the house account that a remote operator deals on.

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace vaduru {

// A date as the records and the event texts carry it, dd/mm/yyyy whatever the workstation's
// settings; an invalid date gives empty text.
QString orderDateText(const QDate &date);

// A number with a fixed count of decimals for the event text ("##0.000000" is 6, "0.00" is 2,
// "0" is 0), with a point and no thousands separator.
QString eventNumberText(double value, int decimals);

// The account a remote operator deals on: the house's own depository account that the sign-on
// keeps in the session. It is the session's, never an offer's or an order's: an opener writes
// the chosen order's account into the hand-off block, not here.
struct HouseAccount {
    QString client;  // CTACLI
    qint32 code = 0; // CTACOD
    QString type;    // CTATCU
};
HouseAccount sessionHouseAccount();

// Whether the signed-on operator deals on the house's account ("L" is local, any other remote).
bool isRemoteOperator();

} // namespace vaduru
