#include "core/ordertext.h"

#include "core/vaduru.h"

namespace vaduru {

QString orderDateText(const QDate &date)
{
    return date.isValid() ? date.toString(u"dd/MM/yyyy") : QString();
}

QString eventNumberText(double value, int decimals)
{
    // QString::number ignores the locale: the text reads the same on every workstation.
    return QString::number(value, 'f', decimals);
}

HouseAccount sessionHouseAccount()
{
    return {gCtaCli, gCtaCod, gCtaTcu};
}

bool isRemoteOperator()
{
    return gTipoOperador != QLatin1String("L");
}

} // namespace vaduru
