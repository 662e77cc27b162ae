// The field rules of the primary order window that its first activation and its accept call.
// Until each field's own rule is in place it lets the primed or typed value stand.

#include "orders/FrmOBRIX110100.h"

bool FrmOBRIX110100::CODMIE_Validate()
{
    return true;
}

bool FrmOBRIX110100::VALORX_Validate()
{
    return true;
}

bool FrmOBRIX110100::PLAORD_Validate()
{
    return true;
}

bool FrmOBRIX110100::PRECIO_Validate()
{
    return true;
}

bool FrmOBRIX110100::VALNOM_Validate()
{
    return true;
}

bool FrmOBRIX110100::BuscarCasa(const QString &casa)
{
    return !casa.isEmpty();
}

bool FrmOBRIX110100::orderPassesItsChecks()
{
    return true;
}
