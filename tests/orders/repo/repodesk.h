#pragma once

// The repo order window on a small exchange database of its own, for the tests of its accept:
// the whole-order check, the order record and the previous offers.

#include "core/marketparameters.h"
#include "orders/repo/FrmObrix110000.h"
#include "tests/orders/shared/orderdesk.h"

namespace testing {

// The desk of house 01 in the repo market on Monday 09/03/2026: issue REPOA (fixed income, basis
// 1, maturing 30/06/2027), the individual titles of TINDT, the shares ACCX, the sectors, client
// 010001 (own account 01-1-01) and 010002 (portfolio 01-2-02); settlement T+1 to T+3, repo days
// 1 to 120, amortisations bound the repo.
class RepoDesk : public Desk {
public:
    explicit RepoDesk(const QStringList &simulatorArguments = {})
        : Desk(simulatorArguments)
    {
        using namespace vaduru;
        gTipoMercado = QStringLiteral("R");
        gSesion = 1;
        gDiasHabil = 0;
        gParT31 = 1, gParT32 = 3;
        gParRA1 = 1, gParRA2 = 120;
        gParPA = QStringLiteral("S");
        gParCas = QStringLiteral("S");
        gOpeGar = gNegAfp = gTitex1 = gTitex2 = gRepAcc = QStringLiteral("S");
        gColorB1 = QStringLiteral("12632256");
        gColorE1 = QStringLiteral("8388608");
        gColorFX = QStringLiteral("32768");
        sql("INSERT INTO tmv_tpo_period (tmv_codtpe, tmv_destpe) VALUES ('0', 'Sin pago'), ('6', 'Semestral')");
        sql("INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_tiptit, tqx_coloca, tqx_tipren, tqx_codcat, "
            "tqx_f_vent, tqx_tiptas, tqx_tipano, tqx_codemi, tqx_estado) VALUES "
            "('REPO', 'A', 'BE', 'N', 'F', NULL, '2027-06-30', 'F', 1, NULL, 'A'), "
            "('TIND', 'T', 'PAG', 'N', 'F', NULL, NULL, 'F', 1, NULL, 'A'), "
            "('ACC', 'X', 'ACC', 'N', 'V', '012', NULL, NULL, NULL, NULL, 'A')");
        sql("INSERT INTO tmv_tit_ind (tmv_codtit, tmv_cserie, tmv_numtit, tmv_fecven, tmv_tasvig, tmv_period) VALUES "
            "('TIND', 'T', 'T1', '2030-12-31', 6.5, '6'), ('TIND', 'T', 'BASE', '2026-03-09', 6.5, '6'), "
            "('TIND', 'T', 'NODATE', NULL, 6.5, '6'), ('TIND', 'T', 'NORATE', '2030-12-31', NULL, '6'), "
            "('TIND', 'T', 'NOPERIOD', '2030-12-31', 6.5, '0'), ('TIND', 'T', 'ODDPERIOD', '2030-12-31', 6.5, '9')");
        sql("INSERT INTO tmv_clientes (tmv_codcli, tmv_nomcli, tmv_clidir) VALUES "
            "('01', 'Cuenta Propia', 'S'), ('02', 'Cartera', 'S'), ('04', 'AFP', 'N'), ('05', 'Naturales', 'S'), "
            "('07', 'Fondos', 'S'), ('31', 'Publico', 'N'), ('40', 'Mutuos', 'S'), ('41', 'Colectivos', 'N')");
        sql("INSERT INTO tmv_tipo_merca (tmv_codmer, tmv_nommer) VALUES ('r', 'Reporto'), ('R', 'Reporto')");
        sql("INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES "
            "('01', '010001', '01'), ('01', '010002', '02')");
        sql("INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_ctadef) "
            "VALUES ('01', '010001', '01', 1, '01', 'S'), ('01', '010002', '01', 2, '02', 'S')");
        sql("INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_codmer, tqx_comccc, tqx_comccv) "
            "VALUES ('010001', 'r', 0.27, 0.32), ('010002', 'r', 0.22, 0.12)");
    }
    ~RepoDesk()
    {
        vaduru::gTipoMercado.clear();
        vaduru::gSesion = 0;
        vaduru::gDiasHabil = 0;
    }

    // The window as its opener leaves it, shown, its first activation run, its rules its own.
    QPointer<FrmObrix110000> open(const char *code, const char *accion, const char *side)
    {
        vaduru::CodigoOpcion = QString::fromLatin1(code);
        vaduru::AccionOrden = QString::fromLatin1(accion);
        if (side)
            vaduru::OfertaSeleccionada.tipord = QString::fromLatin1(side);
        return shown(new FrmObrix110000(), "repo window");
    }

    // The hand-off of a repo buy of REPOA for 010001 (T+1, 7 days, 5.40, 100000, account 01-1-01,
    // commission 0.27) of the given number and date 09/03/2026, owner and agent, as an
    // administration window writes it before it opens the window for a modification.
    static void handOverBuy(int number, const char *owner, const char *agent)
    {
        vaduru::SelectedOfferBlock &offer = vaduru::OfertaSeleccionada;
        offer = {};
        offer.codmer = QStringLiteral("r");
        offer.modneg = QStringLiteral("N");
        offer.tipord = QStringLiteral("C");
        offer.valorx = QStringLiteral("REPOA");
        offer.plaord = 7;
        offer.plaliq = 1;
        offer.rendim = 5.4;
        offer.valnom = 100000;
        offer.fecven = QStringLiteral("09/03/2026");
        offer.codsec = QStringLiteral("01");
        offer.ctacli = QStringLiteral("01");
        offer.ctacod = 1;
        offer.ctatcu = QStringLiteral("01");
        offer.comccb = 0.27;
        offer.codcli = QStringLiteral("010001");
        offer.numord = number;
        offer.fecord = QStringLiteral("09/03/2026");
        offer.codmie = QString::fromLatin1(owner);
        offer.codccm = QStringLiteral("01");
        offer.codacb = QString::fromLatin1(agent);
    }

    // A side's client as the operator leaves the field: the rule fills its account.
    static void client(FrmObrix110000 *window, bool buyer, const char *code)
    {
        (buyer ? window->CODCLC : window->CODCLI)->setText(QString::fromLatin1(code));
        if (buyer)
            window->CODCLC_Validate();
        else
            window->CODCLI_Validate();
    }

    // The terms, yield and amount of every test order: T+1, 7 days (repurchase Tuesday 17/03).
    static void terms(FrmObrix110000 *window, double yield = 5.4)
    {
        window->PLALIQ->setValue(1);
        window->PLAORD->setValue(7);
        window->RENDIM->setValue(yield);
        window->VALNOM->setValue(100000);
    }

    // The operator's new repo buy of REPOA for client 010001, as the board's command opens it.
    QPointer<FrmObrix110000> openBuy(const char *code = "1010002")
    {
        QPointer<FrmObrix110000> window = open(code, "I", "C");
        if (!window)
            return window;
        window->VALORX->setText(QStringLiteral("REPOA"));
        window->VALORX_Validate();
        terms(window);
        client(window, false, "010001");
        return window;
    }

    // The same window turned into a sale (or a cross) of title T1 of TINDT, or of the title given,
    // its title taken as validated.
    static void titleSale(FrmObrix110000 *window, const char *title = "T1", bool cross = false)
    {
        (cross ? window->OptCruzada : window->OptVenta)->setChecked(true);
        window->VALORX->setAccepted(false);
        window->VALORX->setText(QStringLiteral("TINDT"));
        window->VALORX_Validate();
        // The check reads the title again whatever its field rule left.
        window->NUMTIT->setText(QString::fromLatin1(title));
        window->NUMTIT->setAccepted(true);
        client(window, false, "010001");
        if (cross)
            client(window, true, "010001");
    }

    // The same window turned into a cross whose buyer is 010001 too.
    static void cross(FrmObrix110000 *window)
    {
        window->OptCruzada->setChecked(true);
        client(window, false, "010001");
        client(window, true, "010001");
    }

    QList<JournalEntry> journal(const char *function) const
    {
        QList<JournalEntry> found;
        for (const JournalEntry &entry : user.simulator->journal()) {
            if (entry.function == QLatin1String(function))
                found.append(entry);
        }
        return found;
    }

    // The event rows the window wrote (code 0), oldest first: "type|text".
    QStringList events()
    {
        QStringList rows;
        db::Recordset found = user.events(0);
        for (found.moveFirst(); !found.eof(); found.moveNext())
            rows << found.text(QStringLiteral("tqx_tiplog")) + u'|' + found.text(QStringLiteral("tqx_suceso"));
        return rows;
    }
};

} // namespace testing
