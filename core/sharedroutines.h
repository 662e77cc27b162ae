#pragma once

#include "core/businessdays.h"

#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace vaduru {

// The number of running processes with that image name in this desktop session ("Ckav.exe"
// finds "ckav"; case is ignored): this user's, with this process's runtime folder. 0 when the
// processes cannot be listed; the failure is reported. Read through processes::table().
qint16 OpenProceso(const QString &imageName);

// Ends the process pid if it is still one of this session's with that image name, never the
// calling process. True when it was ended or had gone (or is no longer that program); false
// when the end was refused (reported).
bool KillProceso(const QString &imageName, qint64 pid);
// The same for the first such process. False when there is none (nothing reported).
bool KillProceso(const QString &imageName);

// Whether the amount, to the cent, is a whole number of multiples (the multiple taken to six
// decimals). False for a multiple of 0, below 0 or Null; a multiple that is 0 at six decimals
// is reported as a division by zero.
bool Es_multiplo(double value, double multiple);
bool Es_multiplo(const QVariant &amountValue, const QVariant &multipleValue);

// The value, or the default when the value is Null or was never given (an invalid QVariant).
// 0 and empty text are values.
QVariant Nvl(const QVariant &value, const QVariant &fallback);

} // namespace vaduru
