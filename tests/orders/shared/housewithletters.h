#pragma once

// House AB, whose code has letters, at an order window's desk: the house, its operator signed on
// for it in place of the desk's user, and its client AB0001 with a default account in the
// markets given.

#include "platform/ui/inputfields.h"
#include "tests/session/signedonuser.h"

#include <QtTest>

namespace testing {

inline const QString kLettersHouse = QStringLiteral("AB");
inline const QString kLettersOperator = QStringLiteral("OPERAB");
inline const QString kLettersAgent = QStringLiteral("AB1");
inline const QString kLettersClient = QStringLiteral("AB0001");

// Adds house AB and its operator OPERAB (agent AB1, every enablement) and signs him on, as the
// database and as the session; adds AB0001, an own-account client (sector 01) whose default
// account is AB 1 01, buying at 0.27 and selling at 0.32 in each market given. The desk's own
// house and clients stay; the sectors and markets are the desk's.
inline void signOnHouseWithLetters(SignedOnUser &user, const QStringList &markets)
{
    using namespace vaduru;
    TestDatabase &database = *user.database;
    database.exec(QStringLiteral("INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope) "
                                 "VALUES (?, 'CASAAB', 'Casa AB', 'L')"),
                  {kLettersHouse});
    database.exec(QStringLiteral("INSERT INTO seg_usuario (seg_codusu, seg_nomusu, seg_codgrp, seg_codcas, seg_codacb, "
                                 "seg_estado, seg_camclv, seg_fecreg, seg_vigclv) "
                                 "VALUES (?, 'Operador AB', 'OPECAS', ?, ?, 'A', 'N', ?, 45)"),
                  {kLettersOperator, kLettersHouse, kLettersAgent, QDate(2025, 1, 6)});
    database.exec(QStringLiteral("INSERT INTO tqx_habil_tiex (tqx_codcas, tqx_codusu, tqx_codacb, tqx_titex1, "
                                 "tqx_titex2, tqx_repacc, tqx_negafp, tqx_opegar) "
                                 "VALUES (?, ?, ?, 'S', 'S', 'S', 'S', 'S')"),
                  {kLettersHouse, kLettersOperator, kLettersAgent});
    database.exec(QStringLiteral("INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES (?, ?, '01')"),
                  {kLettersHouse, kLettersClient});
    database.exec(QStringLiteral("INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, "
                                 "tqx_ctatcu, tqx_ctadef) VALUES (?, ?, ?, 1, '01', 'S')"),
                  {kLettersHouse, kLettersClient, kLettersHouse});
    for (const QString &market : markets)
        database.exec(QStringLiteral("INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_codmer, tqx_comccc, tqx_comccv) "
                                     "VALUES (?, ?, 0.27, 0.32)"),
                      {kLettersClient, market});

    gCasa = kLettersHouse;
    gNomCasa = QStringLiteral("Casa AB");
    gUsuario = gOperador = kLettersOperator;
    gAgente = kLettersAgent;
    signOnToDatabase(database, kLettersOperator, kLettersHouse);
}

// The operator types the code into the field and leaves it with Tab: true when the field's rule
// let the focus go.
inline bool typeAndLeave(ui::TextField *field, const QString &code)
{
    field->setFocus();
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Tab);
    return QApplication::focusWidget() != field;
}

} // namespace testing
