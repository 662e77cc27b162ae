#include "tests/support/databasesession.h"

#include "core/signedonsession.h"
#include "core/vaduru.h"
#include "tests/support/testdatabase.h"

namespace testing {

namespace {

// A fixture without the demo's users: the user becomes an operator of the house.
void addUserWhenUnknown(TestDatabase &database, const QString &user, const QString &house)
{
    if (database.scalar(QStringLiteral("SELECT COUNT(*) FROM seg_usuario WHERE seg_codusu = ?"), {user}).toInt() > 0)
        return;
    database.exec(QStringLiteral("INSERT INTO seg_grupo (seg_codgrp, seg_nomgrp) VALUES ('PRUEBAS', 'Pruebas') "
                                 "ON CONFLICT DO NOTHING"));
    database.exec(QStringLiteral("INSERT INTO tqx_grupo_rol (tqx_codgrp, tqx_modulo, tqx_acceso) "
                                 "VALUES ('PRUEBAS', 'O', 'C') ON CONFLICT DO NOTHING"));
    database.exec(QStringLiteral("INSERT INTO seg_usuario (seg_codusu, seg_codgrp, seg_codcas, seg_estado, seg_camclv, "
                                 "seg_fecreg, seg_vigclv) VALUES (?, 'PRUEBAS', ?, 'A', 'N', CURRENT_DATE, 90)"),
                  {user, house});
}

} // namespace

void signOnToDatabase(TestDatabase &database, const QString &user, const QString &house)
{
    // Each test database has accounts of its own: the connections that join are those of this one.
    vaduru::gDbUsuario = database.accounts().databaseAccount;
    QString secret = QStringLiteral("embedded");
    if (TestDatabase::backend() == config::Backend::Postgres) {
        addUserWhenUnknown(database, user, house.isEmpty() ? vaduru::gCasa : house);
        secret = database.scalar(QStringLiteral("SELECT fqx_abrir_sesion(?)"), {user}).toString();
    }
    vaduru::beginSignedOnSession(secret);
}

} // namespace testing
