/*
 * Building the desk first lets the base class set up, then assigns the program's global settings
 * and inserts the reference rows through the inherited sql(). A test can then call openSale() for
 * a window already filled in, change a field, and compare ordersSent() before and after its
 * action. The settings are globals rather than members, so they are shared with the window code
 * and keep their values after the desk is gone.
 */
#pragma once

// The secondary order window on a small exchange database of its own, for the tests of its client
// fields and of its whole-order check.

#include "core/marketparameters.h"
#include "tests/orders/shared/orderdesk.h"

namespace testing {

// Month comes first and the year defaults to 2026, so day(3, 9) is 2026-03-09. An impossible date
// gives an invalid QDate, not an error.
inline QDate day(int month, int dayOfMonth, int year = 2026)
{
    return QDate(year, month, dayOfMonth);
}

// The desk of house 01: a fixed-income issue BSECA maturing in 2027 (band 97-99, multiple 1000
// from 10000), an issue of individual titles TINDT and its titles, the sectors, client 010001
// (own account 01-1-01) and 010002 (portfolio 01-2-02), house 02; T+0 orders until noon.
class CheckDesk : public OrderDesk {
public:
    CheckDesk()
    {
        using namespace vaduru;
        // These assignments run after the base constructor, so they override anything it put in
        // the same globals.
        gParT21 = 0, gParT22 = 3;
        gParTR1 = 0, gParTR2 = 3;
        gParTP1 = 0, gParTP2 = 5;
        gParTC1 = 0, gParTC2 = 3;
        gParSP = gParSC = gParSR = gParTN = QStringLiteral("S");
        gParRF = gParPF = gParCF = gParRV = gParPV = gParCV = 0;
        gOpeGar = gNegAfp = gTitex1 = gTitex2 = QStringLiteral("S");
        gEstadoSecundario = QStringLiteral("A");
        sql("INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope, tmv_codtin, tmv_estado) "
            "VALUES ('02', 'CASA2', 'Casa Dos', 'L', 'C', 'S')");
        sql("INSERT INTO tmv_tpo_period (tmv_codtpe, tmv_destpe) VALUES ('0', 'Sin pago'), ('6', 'Semestral')");
        // The window takes title and series joined, so BSEC with A is typed as BSECA. TIND has no
        // maturity here because each of its titles carries its own.
        sql("INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_tiptit, tqx_coloca, tqx_tipren, tqx_f_emis, "
            "tqx_f_vent, tqx_tiptas, tqx_peramo, tqx_estado) VALUES "
            "('BSEC', 'A', 'BE', 'N', 'F', '2026-01-15', '2027-06-30', 'F', '5', 'A'), "
            "('TIND', 'T', 'PAG', 'N', 'F', '2026-01-15', NULL, 'F', '5', 'A')");
        sql("INSERT INTO tqx_consolidado (tqx_codtit, tqx_cserie, tqx_minkav, tqx_mulkav) VALUES "
            "('BSEC', 'A', 10000, 1000), ('TIND', 'T', NULL, NULL)");
        sql("INSERT INTO tqx_banda_precios (tqx_codtit, tqx_cserie, tqx_prcini, tqx_prcfin) VALUES "
            "('BSEC', 'A', 97, 99), ('TIND', 'T', 95, 105)");
        // Each title after T1 departs from it in one column: maturity, a null rate, period 0 (Sin
        // pago), or period 9, which the insert above does not add.
        sql("INSERT INTO tmv_tit_ind (tmv_codtit, tmv_cserie, tmv_numtit, tmv_fecven, tmv_tasvig, tmv_period) VALUES "
            "('TIND', 'T', 'T1', '2030-12-31', 6.5, '6'), ('TIND', 'T', 'TODAY', '2026-03-09', 6.5, '6'), "
            "('TIND', 'T', 'NORATE', '2030-12-31', NULL, '6'), ('TIND', 'T', 'NOPERIOD', '2030-12-31', 6.5, '0'), "
            "('TIND', 'T', 'ODDPERIOD', '2030-12-31', 6.5, '9')");
        sql("INSERT INTO tqx_parametros (tqx_parmer, tqx_tippar, tqx_parca1, tqx_estado) "
            "VALUES ('O', 'H0', '12:00:00', 'A')");
        sql("INSERT INTO tmv_clientes (tmv_codcli, tmv_nomcli, tmv_clidir) VALUES "
            "('01', 'Cuenta Propia', 'S'), ('02', 'Cartera', 'S'), ('03', 'Bolsa', 'S'), ('04', 'AFP', 'N'), "
            "('05', 'Naturales', 'S'), ('07', 'Fondos', 'S'), ('31', 'Publico', 'N'), ('40', 'Mutuos', 'S'), "
            "('41', 'Colectivos', 'N')");
        sql("INSERT INTO tmv_tipo_merca (tmv_codmer, tmv_nommer) VALUES ('s', 'Secundario')");
        sql("INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES "
            "('01', '010001', '01'), ('01', '010002', '02')");
        // An account reads as house, tqx_ctacod and tqx_ctatcu, so 01, 2 and 02 give 01-2-02.
        sql("INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_ctadef) "
            "VALUES ('01', '010001', '01', 1, '01', 'S'), ('01', '010002', '01', 2, '02', 'S')");
        // All four rates differ, so a mix-up of client or column changes the result.
        sql("INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_codmer, tqx_comccc, tqx_comccv) "
            "VALUES ('010001', 's', 0.27, 0.32), ('010002', 's', 0.22, 0.12)");
    }

    // The operator's new normal sale of BSECA at T+2, 98.5, 100000, valid today, client 010001.
    QPointer<FrmOBRIX110200> openSale()
    {
        QPointer<FrmOBRIX110200> window = open("1010002", "I", true, true);
        // The pointer may be null, so it is returned before any field is touched; callers must
        // check it too.
        if (!window)
            return window;
        window->VALORX->setText(QStringLiteral("BSECA"));
        // Validating the issue before the other fields are set keeps it from overwriting the
        // values below.
        window->VALORX_Validate();
        window->PLAORD->setValue(2);
        window->PRECIO->setValue(98.5);
        // The amount fits the issue: 10000 plus 90 multiples of 1000. The price lies inside 97-99.
        window->VALNOM->setValue(100000);
        window->CODCLI->setText(QStringLiteral("010001"));
        window->CODCLI_Validate();
        return window;
    }

    int ordersSent() const { return int(orders().size()); }
};

} // namespace testing
