#include "core/vaduru.h"
#include "core/connections.h"

#include <QStringList>

namespace vaduru {

void Variables(const QString &userName)
{
    gSistema = QStringLiteral("KAV");
    gBaseDatos = QString::fromLatin1(kBaseDatos);
    gError = QStringLiteral("N");
    gUsuario = userName.toUpper();
    gOrden = QStringLiteral("A");
}

db::Recordset SelectFecha()
{
    db::Recordset rs;
    gOpenRS(rs, QStringLiteral("SELECT fqx_ahora() AS fecha FROM dual"));
    return rs;
}

db::Recordset Selectparcas(const QString &casa)
{
    gSql = QStringLiteral("SELECT tmv_parkav AS parcas FROM tmv_casas WHERE tmv_codcas = ?");
    db::Recordset rs;
    gOpenRS(rs, gSql, {casa});
    return rs;
}

db::Recordset Select_Habilita(const QString &casa, const QString &usuario)
{
    db::Recordset rs;
    gOpenRS(rs,
            QStringLiteral("SELECT tqx_titex1, tqx_titex2, tqx_repacc, tqx_negafp, tqx_opegar FROM tqx_habil_tiex "
                           "WHERE tqx_codcas = ? AND tqx_codusu = ?"),
            {casa, usuario});
    return rs;
}

QString VersionNumber()
{
    QStringList parts = QString::fromLatin1(DUD2_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 3)
        parts << QStringLiteral("0");
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers << QString::number(parts.at(i).toInt());
    return numbers.join(QLatin1Char('.'));
}

} // namespace vaduru
