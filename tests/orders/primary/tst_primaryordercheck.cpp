// The primary order window's accept with its whole-order check: an operator's normal sale of
// BE2031A for client 010001 that reaches the exchange, and one change to it per check that makes
// exactly that check refuse, with its message and the field that gets the focus; the client
// fields' own rules in the window; the modification that changes nothing; a failed look-up.

#include "tests/orders/shared/choosingclientpicker.h"
#include "tests/orders/shared/housewithletters.h"
#include "tests/orders/shared/orderdesk.h"
#include "tests/orders/primary/orderwindowfixture.h"

#include "core/marketparameters.h"
#include "platform/ui/focusguard.h"
#include "windowbase/childwindows.h"

using namespace vaduru;
using testing::ChoosingClientPicker;
using testing::fieldsOf;
using testing::focusName;
using testing::kServerDate;
using testing::PrimaryOrderFixture;

namespace {

// The expected messages carry accented letters and are compared whole, so their bytes must be
// decoded as UTF-8; a text such as "sesión" decoded otherwise would differ from what the window
// shows.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The sale desk: the issue placed today by house 01, issued on Wednesday, in multiples of 1000
// from 10000; the sectors; client 010001 (own account 01-1-01) and 010002 (portfolio 01-2-02) of
// house 01, and house 02.
class SaleDesk : public PrimaryOrderFixture {
public:
    // Builds the state in which the sale of openSale() passes the whole check. Each case then
    // spoils one part of it, so a row or value changed here can turn a later refusal into another
    // one, or into a sent order.
    SaleDesk()
    {
        // These market values are globals and some cases change them (gParPC, gParPP, gParRF,
        // gParPF, gParCF). Setting them for each new desk keeps the change of one row from leaking
        // into the next. The four term ranges are equal, 0 to 3, so a term of 5 is refused with
        // "[0 - 3]" in case 31.
        gParT11 = 0, gParT12 = 3;
        gParTR1 = 0, gParTR2 = 3;
        gParTP1 = 0, gParTP2 = 3;
        gParTC1 = 0, gParTC2 = 3;
        // "S" lets crosses and agreed prices into the primary market; the two cases of check 11
        // set one of them to "N".
        gParPC = gParPP = QStringLiteral("S");
        // With minimum amounts of 0 no market minimum gets in the way; cases 46 to 48 raise one of
        // them to 2,000,000, above the 1,000,000 of the sale.
        gParRF = gParPF = gParCF = gParRV = gParPV = gParCV = 0;
        // "A" is the open session; with "C" the accept refuses before it looks at the order.
        gEstadoPrimario = QStringLiteral("A");
        db::Connection &db = database->owner();
        // House 02 exists so that it can serve as a valid counterparty in case 53 and as the
        // foreign placing house in case 27. Code 09 is left unregistered for case 51.
        db.execute(QStringLiteral("INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope) "
                                  "VALUES ('02', 'CASA2', 'Casa Dos', 'L')"));
        // The dates bind in the order issue, placement, maturity. The price of 100 and the
        // 1,000,000 available are also what the window offers as price and amount: the tests type
        // neither, yet the order goes out with valnom=1000000 and precio=100.
        db.execute(
            QStringLiteral("INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_tipren, tqx_coloca, tqx_modneg, "
                           "tqx_colcas, tqx_f_emis, tqx_f_colo, tqx_f_vent, tqx_precio, tqx_dispob, tqx_estado) "
                           "VALUES ('BE2031', 'A', 'F', 'N', 'N', '01', ?, ?, ?, 100, 1000000, 'A')"),
            {QDate(2026, 3, 11), kServerDate, QDate(2031, 6, 30)});
        // Minimum 10000 and multiple 1000 give checks 42 and 43 separate failures: 100500 is above
        // the minimum but no multiple, 5000 is a multiple but below the minimum.
        db.execute(QStringLiteral("INSERT INTO tqx_consolidado (tqx_codtit, tqx_cserie, tqx_minkav, tqx_mulkav) "
                                  "VALUES ('BE2031', 'A', 10000, 1000)"));
        // The sectors a client can have. Code 99 is left out on purpose of cases 55 and 71, which
        // need a sector that is not found.
        db.execute(QStringLiteral("INSERT INTO tmv_clientes (tmv_codcli, tmv_nomcli, tmv_clidir) VALUES "
                                  "('01', 'Cuenta Propia', 'S'), ('02', 'Cartera', 'S'), ('03', 'Bolsa', 'S'), "
                                  "('04', 'AFP', 'N'), ('05', 'Naturales', 'S'), ('07', 'Fondos', 'S'), "
                                  "('31', 'Publico', 'N'), ('40', 'Mutuos', 'S'), ('41', 'Colectivos', 'N')"));
        db.execute(QStringLiteral("INSERT INTO tmv_tipo_merca (tmv_codmer, tmv_nommer) VALUES ('p', 'Primario')"));
        // The last column is the client's sector: 010001 gets 01 and 010002 gets 02. Client 010009
        // must stay out of this table, because unregisteredClient() relies on the house not
        // knowing it.
        db.execute(QStringLiteral("INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES "
                                  "('01', '010001', '01'), ('01', '010002', '02')"));
        // Each client has one account, marked as its default with the final 'S'. The client rule
        // copies it into the window, so 010001 yields client part 01, correlative 1 and type 01,
        // and 010002 yields 01, 2 and 02.
        db.execute(QStringLiteral("INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, "
                                  "tqx_ctatcu, tqx_ctadef) VALUES ('01', '010001', '01', 1, '01', 'S'), "
                                  "('01', '010002', '01', 2, '02', 'S')"));
        // The two commissions differ so that a mix-up of the sides shows: the sale by 010001 must
        // carry 0.32, the second value, and not 0.27.
        db.execute(QStringLiteral("INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_codmer, tqx_comccc, tqx_comccv) "
                                  "VALUES ('010001', 'p', 0.27, 0.32), ('010002', 'p', 0.22, NULL)"));
    }

    // Changes the database behind an open window. The cases use it after the issue and the client
    // were validated, which proves that the accept reads these rows again and does not rely on
    // what the window loaded before. Values for the question marks go in params, in order.
    void sql(const char *statement, const QVariantList &params = {})
    {
        database->owner().execute(QString::fromUtf8(statement), params);
    }

    // The operator's new sale, its issue typed and validated, client 010001 validated.
    QPointer<FrmOBRIX110100> openSale()
    {
        // Both globals describe the action to the window and must be set before it opens: "I"
        // enters a new order, while the modification test uses "M" with another option code.
        AccionOrden = QStringLiteral("I");
        CodigoOpcion = QStringLiteral("1010002");
        QPointer<FrmOBRIX110100> window = openWithItsRules();
        // A window that did not open is handed back as null, so that the caller's QVERIFY fails
        // cleanly instead of the lines below using a null pointer.
        if (!window)
            return window;
        // setText() alone does not run a field's rule, so each rule is called by hand. The issue
        // comes first, as an operator would enter it, and then the client, whose rule fills
        // sector, account and commission.
        window->VALORX->setText(QStringLiteral("BE2031A"));
        window->VALORX_Validate();
        window->CODCLI->setText(QStringLiteral("010001"));
        window->CODCLI_Validate();
        return window;
    }

    // Picks the order messages out of the simulator's journal, in the order they arrived. The
    // journal covers the life of the desk, so a test with two windows counts the orders of both
    // together.
    QList<testing::JournalEntry> sentOrders() const
    {
        QList<testing::JournalEntry> sent;
        for (const testing::JournalEntry &entry : simulator->journal())
            if (entry.function == QLatin1String("enviar_orden"))
                sent << entry;
        return sent;
    }
    int ordersSent() const { return int(sentOrders().size()); }
};

// Writes a value past the field's own rule: no validation is called, so the accept is the first to
// judge it. The name must be that of an existing line edit in the window, because the pointer
// found is used without a check.
void setText(FrmOBRIX110100 *window, const char *name, const QString &value)
{
    window->findChild<QLineEdit *>(QString::fromLatin1(name))->setText(value);
}

// The counterpart of setText() for number fields, with the same demand on the name. A QVariant
// takes whole numbers such as 5 and fractions such as 99.5 alike; an empty number is made with
// clear() on the field itself.
void setNumber(FrmOBRIX110100 *window, const char *name, const QVariant &value)
{
    window->findChild<ui::NumberField *>(QString::fromLatin1(name))->setValue(value);
}

// The sale becomes a cross whose buyer is 010001 too, the buyer's block on show.
void makeCross(FrmOBRIX110100 *window)
{
    // The side "*" is what makes the accept look at the buyer's block as well; the modality stays
    // as it was.
    window->TIPORD->setText(QStringLiteral("*"));
    // A hidden widget cannot take the focus, and the buyer's cases expect it in one of these
    // fields after the refusal. The list names its element type because the fields are of
    // different classes and the compiler could not deduce a common one.
    for (QWidget *field : std::initializer_list<QWidget *>{window->CODCLC, window->CODSE1, window->CTACLC,
                                                           window->CTACOC, window->CTATCC, window->COMCCC})
        field->setVisible(true);
    // These values repeat the registered default account of 010001, so the buyer passes every
    // check from 70 on until a case spoils one field.
    window->CODCLC->setText(QStringLiteral("010001"));
    window->CODSE1->setText(QStringLiteral("01"));
    window->CTACLC->setText(QStringLiteral("01"));
    window->CTACOC->setValue(1);
    window->CTATCC->setText(QStringLiteral("01"));
}

// A side's client the house has not registered, with the sector and account given.
void unregisteredClient(FrmOBRIX110100 *window, bool buyer, const char *sector, const char *clientPart,
                        const char *type)
{
    // The cross has to be made first, since makeCross() writes the buyer's fields itself and would
    // overwrite the values set below. Code 010009 has six characters and starts with 01, so it
    // passes the checks on length and house; being unregistered, it is not compared with a stored
    // account, and the rules that tie sector, client part and type are reached. The correlative
    // stays at 1.
    if (buyer)
        makeCross(window);
    (buyer ? window->CODCLC : window->CODCLI)->setText(QStringLiteral("010009"));
    (buyer ? window->CODSE1 : window->CODSEC)->setText(QString::fromLatin1(sector));
    (buyer ? window->CTACLC : window->CTACLI)->setText(QString::fromLatin1(clientPart));
    (buyer ? window->CTATCC : window->CTATCU)->setText(QString::fromLatin1(type));
}

// One row of the refusal table: the tag starts with the number of the check, the change is applied
// to a window that would otherwise pass, and the message must match to the last space and dot.
struct CheckCase {
    const char *tag;
    std::function<void(SaleDesk &, FrmOBRIX110100 *)> change;
    QString message;
    QString focus; // "Text1": where the focus sink passes it on; "=": where it was
};

// Hands out the same list to the data function and to the test, so an index stored by one finds
// the same row in the other.
const QList<CheckCase> &checkCases()
{
    using W = FrmOBRIX110100 *;
    // Built once, at the first call. The lambdas capture nothing and work on the desk and window
    // passed in, or on the globals, so a row can run alone or in any position. A change must leave
    // the checks before its own content, or an earlier message would appear. Check 33 has no row
    // here: failedLookupEndsTheAcceptWithOneReport() reaches it.
    static const QList<CheckCase> cases = {
        {"0 session closed", [](SaleDesk &, W) { gEstadoPrimario = QStringLiteral("C"); },
         utf8("La sesión del mercado primario no esta activa ...Verifique"), "Text1"},
        {"0 no dealing access", [](SaleDesk &, W) { gAcceso = QStringLiteral("Q"); },
         QStringLiteral("El usuario no esta autorizado a ingresar ofertas ...Verifique"), "Text1"},
        {"3 administrator without acting user",
         [](SaleDesk &, W w) {
             // As administrator the window demands the acting user. The field is made visible so
             // that it can receive the focus the case expects.
             gModulo = QStringLiteral("M");
             w->CODMIE->setVisible(true);
             setText(w, "CODMIE", {});
         },
         QStringLiteral("No se le ha asignado un agente corredor a la oferta ...Verifique"), "CODMIE"},
        {"4 administrator's acting user typed, not validated",
         [](SaleDesk &, W w) {
             // Here the user's code stays filled in but the field is still enabled, which the
             // accept takes as typed and not yet validated. Compare the next case, which disables
             // the field to get past this check.
             gModulo = QStringLiteral("M");
             w->CODMIE->setVisible(true);
         },
         QStringLiteral("Los valores asociados al usuario no han sido asignados ...Presione <Enter> "), "CODMIE"},
        {"22 administrator's sale placed today",
         [](SaleDesk &, W w) {
             // The same issue that an operator may sell, placed today, is refused to the
             // administrator, for whom the placement must lie before today. Check 21 states the
             // opposite rule for the operator.
             gModulo = QStringLiteral("M");
             w->CODMIE->setEnabled(false);
         },
         utf8("La fecha de negociación de la emisión debe ser menor al día de hoy ...Verifique"), "Text1"},
        {"23 administrator's sale placed on a holiday",
         [](SaleDesk &d, W w) {
             // The placement moves to 6 March 2026, a Friday, so that it is earlier than today and
             // passes check 22. The holiday row, stored as day, month and year, is then the sole
             // reason why it is no working day.
             gModulo = QStringLiteral("M");
             w->CODMIE->setEnabled(false);
             d.sql("INSERT INTO tmv_d_feriados (tmv_fecdia, tmv_fecmes, tmv_fecano) VALUES (6, 3, 2026)");
             d.sql("UPDATE tqx_emisiones SET tqx_f_colo = ?", {QDate(2026, 3, 6)});
         },
         utf8("La fecha de negociación debe ser dia habil ...Verifique"), "Text1"},
        {"5 the operator no longer active", [](SaleDesk &d, W) { d.sql("UPDATE seg_usuario SET seg_estado = 'I'"); },
         QStringLiteral("Agente Corredor no encontrado ...Verifique"), "Text1"},
        {"6 the operator's enablements gone", [](SaleDesk &d, W) { d.sql("DELETE FROM tqx_habil_tiex"); },
         QStringLiteral("Falta información sobre los parámetros del agente corredor ...Verifique"), "Text1"},
        {"7 guarantee expired since the sign-on",
         [](SaleDesk &d, W) { d.sql("UPDATE tqx_habil_tiex SET tqx_opegar = 'N'"); },
         utf8("Garantía para operar vencida"), "Text1"},
        {"8 no market", [](SaleDesk &, W w) { setText(w, "CODMER", {}); },
         QStringLiteral("A la oferta le falta el código de mercado ...Verifique"), "Text1"},
        {"9 no modality", [](SaleDesk &, W w) { setText(w, "MODNEG", {}); },
         utf8("A la oferta le falta la modalidad de negociación ...Verifique"), "Text1"},
        {"10 no side", [](SaleDesk &, W w) { setText(w, "TIPORD", {}); },
         QStringLiteral("A la oferta le falta ingresar el tipo de oferta ...Verifique"), "Text1"},
        {"11 no crosses in the primary market",
         [](SaleDesk &, W w) {
             // The parameter and the modality must change together: "N" in the parameter does not
             // trouble a normal sale, and a cross is allowed while it is "S".
             gParPC = QStringLiteral("N");
             setText(w, "MODNEG", QStringLiteral("C"));
         },
         QStringLiteral("No opera modalidad cruces en mercado primario ...Verifique"), "Text1"},
        {"11 no agreed prices",
         [](SaleDesk &, W w) {
             gParPP = QStringLiteral("N");
             setText(w, "MODNEG", QStringLiteral("P"));
         },
         QStringLiteral("No opera modalidad precios convenidos en mercado primario ...Verifique"), "Text1"},
        {"12 a buy without the sale's number", [](SaleDesk &, W w) { setText(w, "TIPORD", QStringLiteral("C")); },
         utf8("A la oferta le falta el número de la orden de venta  ...Verifique"), "Text1"},
        {"13 no issue", [](SaleDesk &, W w) { setText(w, "VALORX", {}); },
         utf8("A la oferta le falta ingresar código de la emisión a negociar ...Verifique"), "Text1"},
        {"14 issue not validated", [](SaleDesk &, W w) { w->VALORX->setEnabled(true); },
         utf8("Los valores asociados a la emisión no han sido asignados ...Presione <Enter> "), "VALORX"},
        {"15 issue no longer in force", [](SaleDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_estado = 'I'"); },
         utf8("Emisión no encontrada ...Verifique"), "Text1"},
        {"16 issue blocked since its validation",
         [](SaleDesk &d, W) {
             // The block is entered after the issue was validated in the window, so the accept has
             // to look for it again.
             d.sql("INSERT INTO tqx_emision_blq (tqx_codtit, tqx_cserie, tqx_valorx) "
                   "VALUES ('BE2031', 'A', 'BE2031A')");
         },
         utf8("La emisión seleccionda se encuentra bloqueada por el administrador"), "Text1"},
        {"17 foreign issue, agent not enabled",
         [](SaleDesk &d, W) {
             // Placement "I" makes the issue foreign, which brings the two enablements into play.
             // tqx_titex2 is the agent's and tqx_titex1, used in the next case, is the house's;
             // the one not withdrawn stays as the fixture left it, so each case gets its own
             // message.
             d.sql("UPDATE tqx_emisiones SET tqx_coloca = 'I'");
             d.sql("UPDATE tqx_habil_tiex SET tqx_titex2 = 'N'");
         },
         QStringLiteral("El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique"),
         "Text1"},
        {"18 foreign issue, house not enabled",
         [](SaleDesk &d, W) {
             d.sql("UPDATE tqx_emisiones SET tqx_coloca = 'I'");
             d.sql("UPDATE tqx_habil_tiex SET tqx_titex1 = 'N'");
         },
         QStringLiteral("La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique"),
         "Text1"},
        {"20 no placement date", [](SaleDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_f_colo = NULL"); },
         utf8("La fecha de negociación de la emisión no se ha definido ...Verifique"), "Text1"},
        {"21 placed yesterday",
         [](SaleDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_f_colo = ?", {kServerDate.addDays(-3)}); },
         utf8("La fecha de negociación de la emisión no es hoy ...Verifique"), "Text1"},
        {"24 issued before its placement",
         [](SaleDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_f_emis = ?", {kServerDate.addDays(-1)}); },
         utf8("La fecha de emisión es inválida ...Verifique"), "Text1"},
        {"25 issued on a Saturday",
         [](SaleDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_f_emis = ?", {QDate(2026, 3, 14)}); },
         utf8("La fecha de emisión debe ser dia habil ...Verifique"), "Text1"},
        {"26 maturing before its issue",
         [](SaleDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_f_vent = ?", {QDate(2026, 3, 10)}); },
         utf8("La fecha de vencimiento de la emisión es inválida ...Verifique"), "Text1"},
        {"27 placed by another house", [](SaleDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_colcas = '02'"); },
         utf8("La Casa corredora de la oferta no coincide con la que colocará la emisión ...Verifique"), "Text1"},
        {"28 the issue's primary sale entered by another user",
         [](SaleDesk &d, W) {
             // An order in the primary market ('p') for the sale side ('V') of the same issue and
             // date already stands in the table, though not sent from this window.
             d.sql("INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, "
                   "tqx_valorx, tqx_rentax, tqx_codsec) VALUES (1, ?, 'E', 'p', 'N', 'V', 'BE2031A', 'F', '01')",
                   {kServerDate});
         },
         utf8("La orden de venta de primario para la emisión ya fue ingresada ...Verifique"), "Text1"},
        {"29 nothing available", [](SaleDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_dispob = 0"); },
         QStringLiteral("La emisión no tiene monto disponible en bolsa ...Verifique"), "Text1"},
        {"30 no term", [](SaleDesk &, W w) { w->PLAORD->clear(); },
         utf8("A la oferta le falta el plazo de liquidación ...Verifique"), "PLAORD"},
        {"31 term outside the modality's", [](SaleDesk &, W w) { setNumber(w, "PLAORD", 5); },
         QStringLiteral("El plazo debe estar en el rango de [0 - 3] ...Verifique"), "PLAORD"},
        {"32 a T+0 buy after the cut-off",
         [](SaleDesk &d, W w) {
             // The database's clock stands at 10:15:42.
             d.sql("INSERT INTO tqx_parametros (tqx_parmer, tqx_tippar, tqx_parca1, tqx_estado) "
                   "VALUES ('O', 'H0', '10:00:00', 'A')");
             // The cut-off applies to a buy at T+0. The buy also needs the number and date of the
             // sale it answers, or check 12 would refuse it first. The clock's 10:15:42 lies after
             // the cut-off of 10:00:00.
             setText(w, "TIPORD", QStringLiteral("C"));
             setNumber(w, "NUMORD", 1002);
             setText(w, "FECORD", QStringLiteral("09/03/2026"));
             setNumber(w, "PLAORD", 0);
         },
         QStringLiteral("La oferta esta fuera de horario para negociar a T+0 ...Verifique"), "PLAORD"},
        {"34 remainder settling after the maturity",
         [](SaleDesk &d, W w) {
             // The maturity of 12 March is still later than the issue date of 11 March, so the
             // date order of check 26 holds and the refusal comes from the term of 3 in a
             // remainder modality, "n".
             d.sql("UPDATE tqx_emisiones SET tqx_f_vent = ?", {QDate(2026, 3, 12)});
             setText(w, "MODNEG", QStringLiteral("n"));
             setNumber(w, "PLAORD", 3);
         },
         utf8("El plazo de liquidación excede la vigencia de la emisión ...Verifique"), "PLAORD"},
        {"35 amortisation outside the remainder modalities", [](SaleDesk &, W w) { setNumber(w, "CONAMO", 1); },
         utf8("La amortización solo se aplica a las emisiones de renta fija en las modalidades de normal saldo y "
              "remate saldo ...Verifique"),
         "Text1"},
        {"36 amortisation applied where none falls",
         [](SaleDesk &, W w) {
             // The modality "n" admits an amortisation and so gets past check 35; the refusal then
             // comes from there being none to apply within this term.
             setText(w, "MODNEG", QStringLiteral("n"));
             setNumber(w, "CONAMO", 1);
         },
         utf8("No se debe aplicar la amortización a la emisión para el plazo de liquidación especificado..."
              "Verifique"),
         "Text1"},
        {"37 no multiple for the issue", [](SaleDesk &d, W) { d.sql("DELETE FROM tqx_consolidado"); },
         utf8("La emisión seleccionda no tiene definido el Múltiplo y Mínimo para la negociación ...Verifique"),
         "Text1"},
        {"38 a multiple of 0", [](SaleDesk &d, W) { d.sql("UPDATE tqx_consolidado SET tqx_mulkav = 0"); },
         utf8("La emisión seleccionda no tiene definido el Múltiplo y/o Mínimo para la negociación ...Verifique"),
         "Text1"},
        {"39 no price", [](SaleDesk &, W w) { w->PRECIO->clear(); },
         QStringLiteral("A la oferta le falta el precio ...Verifique"), "PRECIO"},
        {"40 another price than the exchange's", [](SaleDesk &, W w) { setNumber(w, "PRECIO", 99.5); },
         QStringLiteral("El precio debe coincidir con el especificado en bolsa ...Verifique"), "PRECIO"},
        {"41 no amount", [](SaleDesk &, W w) { w->VALNOM->clear(); },
         QStringLiteral("A la oferta le falta el monto  ...Verifique"), "Text1"},
        {"42 not a multiple", [](SaleDesk &, W w) { setNumber(w, "VALNOM", 100500); },
         QStringLiteral("El monto no es multiplo  ...Verifique"), "Text1"},
        {"43 below the minimum", [](SaleDesk &, W w) { setNumber(w, "VALNOM", 5000); },
         utf8("El monto es menor al monto mínimo ...Verifique"), "Text1"},
        {"44 more than available", [](SaleDesk &, W w) { setNumber(w, "VALNOM", 2000000); },
         utf8("No existe suficiente disponibilidad en bolsa para la emisión...Verifique"), "Text1"},
        {"45 a buy beyond the sale",
         [](SaleDesk &, W w) {
             // The buy asks for the 1,000,000 still in VALNOM while MONTO says that 500,000 is
             // left of the sale. The issue itself has 1,000,000 available, so check 44 passes and
             // this one refuses.
             setText(w, "TIPORD", QStringLiteral("C"));
             setNumber(w, "NUMORD", 1002);
             setText(w, "FECORD", QStringLiteral("09/03/2026"));
             setNumber(w, "MONTO", 500000);
         },
         QStringLiteral("No existe suficiente disponibilidad ...Verifique"), "Text1"},
        {"46 auction below the market minimum",
         [](SaleDesk &d, W w) {
             // The minimum of 2,000,000 exceeds the order's 1,000,000, and the message prints it
             // with separators and two decimals. The modality is changed both in the issue's row
             // and in the window so that the two agree; the cases for "P" and "C" do likewise.
             gParRF = 2000000;
             d.sql("UPDATE tqx_emisiones SET tqx_modneg = 'R'");
             setText(w, "MODNEG", QStringLiteral("R"));
         },
         utf8("El monto ingresado es menor al monto mínimo ($2,000,000.00) para remate ...Verifique"), "Text1"},
        {"47 agreed price below the market minimum",
         [](SaleDesk &d, W w) {
             gParPF = 2000000;
             d.sql("UPDATE tqx_emisiones SET tqx_modneg = 'P'");
             setText(w, "MODNEG", QStringLiteral("P"));
         },
         utf8("El monto ingresado es menor al monto mínimo ($2,000,000.00) para precios convenidos ...Verifique"),
         "Text1"},
        {"48 cross below the market minimum",
         [](SaleDesk &d, W w) {
             gParCF = 2000000;
             d.sql("UPDATE tqx_emisiones SET tqx_modneg = 'C'");
             setText(w, "MODNEG", QStringLiteral("C"));
         },
         utf8("El monto ingresado es menor al monto mínimo ($2,000,000.00) para cruces ...Verifique"), "Text1"},
        {"49 agreed sale without counterparty",
         [](SaleDesk &d, W w) {
             // No minimum is set here, so the agreed price passes check 47 and arrives at the
             // counterparty, still empty. The three counterparty refusals leave the focus where it
             // was, which "=" stands for.
             d.sql("UPDATE tqx_emisiones SET tqx_modneg = 'P'");
             setText(w, "MODNEG", QStringLiteral("P"));
         },
         QStringLiteral("A la oferta le falta ingresar la Casa Corredora Contraparte ...Verifique"), "="},
        {"50 agreed sale to the own house",
         [](SaleDesk &d, W w) {
             d.sql("UPDATE tqx_emisiones SET tqx_modneg = 'P'");
             setText(w, "MODNEG", QStringLiteral("P"));
             setText(w, "CODCCP", QStringLiteral("01"));
         },
         QStringLiteral("No se permite colocar la casa que vende como contraparte ...Verifique"), "="},
        {"51 unknown counterparty",
         [](SaleDesk &d, W w) {
             // House 09 is not in tmv_casas, whereas 01 would be stopped by the check before this
             // one.
             d.sql("UPDATE tqx_emisiones SET tqx_modneg = 'P'");
             setText(w, "MODNEG", QStringLiteral("P"));
             setText(w, "CODCCP", QStringLiteral("09"));
         },
         utf8("Código de casa corredora de la contraparte no encontrado ...Verifique"), "="},
        {"52 no validity", [](SaleDesk &, W w) { w->FECVEN->setDate(QDate()); },
         QStringLiteral("Falta la fecha de vigencia de la oferta ...Verifique"), "Text1"},
        {"53 auction with counterparty valid beyond the day",
         [](SaleDesk &d, W w) {
             // House 02 is a known counterparty, so check 51 is passed; the validity of one day
             // past today is what an auction with counterparty does not allow.
             d.sql("UPDATE tqx_emisiones SET tqx_modneg = 'R'");
             setText(w, "MODNEG", QStringLiteral("R"));
             setText(w, "CODCCP", QStringLiteral("02"));
             w->FECVEN->setDate(kServerDate.addDays(1));
         },
         QStringLiteral("La vigencia de la oferta deberia ser del dia ...Verifique"), "Text1"},
        {"54 no sector", [](SaleDesk &, W w) { setText(w, "CODSEC", {}); },
         utf8("A la oferta le falta ingresar el sector económico del cliente que Vende ...Verifique"), "CODCLI"},
        {"55 unknown sector", [](SaleDesk &, W w) { setText(w, "CODSEC", QStringLiteral("99")); },
         utf8("El Sector Económico del Cliente que Vende No es válido ...Verifique"), "CODCLI"},
        {"56 AFP, enablement withdrawn",
         [](SaleDesk &d, W w) {
             // One enablement governs both pension funds and investment funds: withdrawing
             // tqx_negafp refuses sector 04 here and sector 41 in the next case, each with its own
             // text.
             d.sql("UPDATE tqx_habil_tiex SET tqx_negafp = 'N'");
             setText(w, "CODSEC", QStringLiteral("04"));
         },
         QStringLiteral("La Casa Corredora no esta autorizada a operar con AFP's ... Verifique "), "CODCLI"},
        {"57 fund, enablement withdrawn",
         [](SaleDesk &d, W w) {
             d.sql("UPDATE tqx_habil_tiex SET tqx_negafp = 'N'");
             setText(w, "CODSEC", QStringLiteral("41"));
         },
         utf8("La Casa Corredora no esta autorizada a operar con Fondos de Inversión ... Verifique "), "CODCLI"},
        {"58 five-character client", [](SaleDesk &, W w) { setText(w, "CODCLI", QStringLiteral("01001")); },
         utf8("El Cliente casa que Vende debe tener 6 dígitos ...Verifique"), "CODCLI"},
        {"59 another house's client", [](SaleDesk &, W w) { setText(w, "CODCLI", QStringLiteral("020001")); },
         QStringLiteral("El Cliente casa que Vende debe de iniciar con 01 ...Verifique"), "CODCLI"},
        {"60 no account client part", [](SaleDesk &, W w) { setText(w, "CTACLI", {}); },
         QStringLiteral("A la oferta le falta ingresar el cliente de la cuenta del cliente que Vende ...Verifique"),
         "CODCLI"},
        {"61 no correlative", [](SaleDesk &, W w) { w->CTACOD->clear(); },
         QStringLiteral("A la oferta le falta ingresar el correlativo de cuenta del cliente que Vende ...Verifique"),
         "CODCLI"},
        {"62 no account type", [](SaleDesk &, W w) { setText(w, "CTATCU", {}); },
         QStringLiteral("A la oferta le falta ingresar el tipo de la cuenta del cliente que Vende ...Verifique"),
         "CODCLI"},
        {"63 not the registered account", [](SaleDesk &, W w) { setNumber(w, "CTACOD", 2); },
         utf8("La información del cliente 010001 no corresponde con la registrada ...Verifique"), "CODCLI"},
        {"64 own account on another client part",
         [](SaleDesk &, W w) { unregisteredClient(w, false, "01", "02", "01"); },
         utf8("El cliente de la cuenta debe ser 01 para el sector económico especificado...Verifique"), "CODCLI"},
        {"65 fund on 1307", [](SaleDesk &, W w) { unregisteredClient(w, false, "41", "1307", "02"); },
         utf8("El cliente de la cuenta debe ser 01, 1304, 1305 y 1306 para el sector económico especificado..."
              "Verifique"),
         "CODCLI"},
        {"66 portfolio of type 01", [](SaleDesk &, W w) { unregisteredClient(w, false, "02", "01", "01"); },
         QStringLiteral("El tipo de cuenta no corresponde con el Sector Economico especificado ...Verifique"), "Text1"},
        {"67 fund 07 on 1304 of type 02", [](SaleDesk &, W w) { unregisteredClient(w, false, "07", "1304", "02"); },
         QStringLiteral("El tipo de cuenta debe de ser 01 para el Sector Economico declarado...Verifique"), "Text1"},
        {"68 fund 07 on the house of type 01", [](SaleDesk &, W w) { unregisteredClient(w, false, "07", "01", "01"); },
         QStringLiteral("El tipo de cuenta debe de ser 03 para el Sector Economico declarado...Verifique"), "Text1"},
        {"69 fund 40 on 1304 of type 03", [](SaleDesk &, W w) { unregisteredClient(w, false, "40", "1304", "03"); },
         QStringLiteral("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique"), "Text1"},
        {"70 cross, buyer without sector",
         [](SaleDesk &, W w) {
             // The seller remains the valid 010001, so the checks up to 69 pass and the buyer's
             // block is the first thing to fail. The cases below follow the same pattern, with
             // makeCross() before the change because it fills these fields.
             makeCross(w);
             setText(w, "CODSE1", {});
         },
         utf8("A la oferta le falta ingresar el sector económico del cliente que Compra ...Verifique"), "CODSE1"},
        {"71 cross, buyer's unknown sector",
         [](SaleDesk &, W w) {
             makeCross(w);
             setText(w, "CODSE1", QStringLiteral("99"));
         },
         utf8("El Sector Económico del Cliente que Compra No Existe ...Verifique"), "CODSE1"},
        {"72 cross, AFP buyer without enablement",
         [](SaleDesk &d, W w) {
             d.sql("UPDATE tqx_habil_tiex SET tqx_negafp = 'N'");
             makeCross(w);
             setText(w, "CODSE1", QStringLiteral("04"));
         },
         QStringLiteral("La Casa corredora no esta autorizada a operar con AFP's ... Verifique "), "CODSE1"},
        {"73 cross, fund buyer without enablement",
         [](SaleDesk &d, W w) {
             d.sql("UPDATE tqx_habil_tiex SET tqx_negafp = 'N'");
             makeCross(w);
             setText(w, "CODSE1", QStringLiteral("40"));
         },
         utf8("La Casa corredora no esta autorizada a operar con Fondos de Inversión ... Verifique "), "CODSE1"},
        {"74 cross of own account and portfolio",
         [](SaleDesk &, W w) {
             // The seller's sector is 01, own account, and the buyer's becomes 02, portfolio; the
             // two may not meet in one cross. The case needs no other client, since this check
             // comes before the comparison with the registered account.
             makeCross(w);
             setText(w, "CODSE1", QStringLiteral("02"));
         },
         QStringLiteral("La operacion no se puede realizar entre Cuenta Propia y Cuenta de Admon de Cartera "
                        "...Verifique"),
         "CODSE1"},
        {"75 cross, five-character buyer",
         [](SaleDesk &, W w) {
             // Five characters that still start with 01, so that the length alone is wrong; the
             // next case has six characters and the wrong start.
             makeCross(w);
             setText(w, "CODCLC", QStringLiteral("01001"));
         },
         utf8("El Cliente casa debe tener 6 dígitos ...Verifique"), "CODCLC"},
        {"76 cross, another house's buyer",
         [](SaleDesk &, W w) {
             makeCross(w);
             setText(w, "CODCLC", QStringLiteral("020001"));
         },
         QStringLiteral("El Cliente casa debe de iniciar con 01 ...Verifique"), "CODCLC"},
        {"77 cross, buyer without client part",
         [](SaleDesk &, W w) {
             makeCross(w);
             setText(w, "CTACLC", {});
         },
         QStringLiteral("A la oferta le falta ingresar el cliente de la cuenta del cliente que compra ...Verifique"),
         "CTACLC"},
        {"78 cross, buyer without correlative",
         [](SaleDesk &, W w) {
             makeCross(w);
             w->CTACOC->clear();
         },
         QStringLiteral("A la oferta le falta ingresar el correlativo de la cuenta del cliente que compra "
                        "...Verifique"),
         "CTACOC"},
        {"79 cross, buyer without type",
         [](SaleDesk &, W w) {
             makeCross(w);
             setText(w, "CTATCC", {});
         },
         QStringLiteral("A la oferta le falta ingresar el tipo de cuenta del cliente que compra ...Verifique"),
         "CTATCC"},
        {"80 cross, buyer's account not registered",
         [](SaleDesk &, W w) {
             // 010001 is registered with correlative 1, so 3 contradicts the stored account. Case
             // 63 does the same to the seller with 2.
             makeCross(w);
             setNumber(w, "CTACOC", 3);
         },
         utf8("La información del cliente casa no corresponde ...Verifique"), "CODCLC"},
        {"81 cross, buyer's own account on another part",
         [](SaleDesk &, W w) { unregisteredClient(w, true, "01", "02", "01"); },
         utf8("El cliente de la cuenta debe ser 01 para el sector económico especificado...Verifique"), "CODCLC"},
        {"82 cross, buyer's own account of type 02",
         [](SaleDesk &, W w) { unregisteredClient(w, true, "01", "01", "02"); },
         utf8("El tipo de cuenta no corresponde con el Sector Económico especificado ...Verifique"), "CTATCC"},
        {"83 cross, buyer's fund 07 on 1305 of type 02",
         [](SaleDesk &, W w) { unregisteredClient(w, true, "07", "1305", "02"); },
         QStringLiteral("El tipo de cuenta debe de ser 01 para el Sector Economico declarado...Verifique"), "CTATCC"},
        {"84 cross, buyer's fund 07 on the house of type 01",
         [](SaleDesk &, W w) { unregisteredClient(w, true, "07", "01", "01"); },
         QStringLiteral("El tipo de cuenta debe de ser 03 para el Sector Economico declarado...Verifique"), "CTATCC"},
        {"85 cross, buyer's fund 41 on the house of type 02",
         [](SaleDesk &, W w) { unregisteredClient(w, true, "41", "01", "02"); },
         QStringLiteral("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique"), "CTATCC"},
    };
    return cases;
}

} // namespace

// Qt Test runs the private slots in the order declared and takes the rows of a slot from the one
// with the same name and "_data". Each test, and each row, makes its own SaleDesk and so starts
// from the state its constructor sets up.
class TestPrimaryOrderCheck : public QObject {
    Q_OBJECT

private slots:
    void saleThatPassesReachesTheExchange();
    void houseWithLettersDeals();
    void eachCheckRefuses_data();
    void eachCheckRefuses();
    void buyAtTermWithoutAccountGoesOn();
    void unchangedModificationClosesUnsent();
    void failedLookupEndsTheAcceptWithOneReport_data();
    void failedLookupEndsTheAcceptWithOneReport();
    void clientRuleFillsLocksAndEditClears();
    void clientPickerFillsTheSide();
    void fundClientPartTypedStays();
    void correlativeFollowsItsClientPart();
};

// The reference for the refusal cases: the unchanged sale must go through, otherwise a refusal
// there would not prove that the one change caused it.
void TestPrimaryOrderCheck::saleThatPassesReachesTheExchange()
{
    SaleDesk desk;
    QPointer<FrmOBRIX110100> window = desk.openSale();
    QVERIFY(window);
    window->AceptarOrden();
    // Compared before the window is awaited, so that a refusal shows its text here instead of a
    // time-out below.
    QCOMPARE(desk.messages->texts(), QStringList());
    // The closed window is deleted through the event loop, and the QPointer turns null when that
    // has happened, hence the wait instead of a plain check.
    QTRY_VERIFY(!window);
    const QList<testing::JournalEntry> sent = desk.sentOrders();
    QCOMPARE(sent.size(), 1);
    // The issue's maximum validity, as its rule left it.
    const QString fields = QStringLiteral(
        "codusu=OPER1|codope=32|tipord=V|codmer=p|modneg=N|codtit=BE2031|cserie=A|codemi=0|tiptit=|plaord=2|"
        "valnom=1000000|precio=100|fecven=25/06/2031|codmie=OPER1|codacb=A01|codcas=01|codclb=01|ctacli=01|"
        "ctacod=1|ctatcu=01|comccb=0.32|codclc=010001");
    // The listed fields are compared first because a difference is readable there; the next line
    // then holds the entire record against one built from the same fields. The validity of
    // 25/06/2031 lies five days before the maturity, and codclc carries the selling client
    // although the window field of that name is the buyer's.
    QCOMPARE(fieldsOf(sent[0].record), fields);
    QCOMPARE(sent[0].record, testing::expectedOrder(fields));
}

// A house whose code has letters deals as any house does: its operator types AB0001, the rule
// fills the client's default account, and the sale goes out for house AB and is logged.
void TestPrimaryOrderCheck::houseWithLettersDeals()
{
    SaleDesk desk;
    // openSale() cannot serve here: it types 010001, which does not start with this house's code.
    // The test therefore signs on the other operator and enters the client itself.
    testing::signOnHouseWithLetters(desk, {QStringLiteral("p")});
    // Check 27 wants the issue placed by the house of the order, so the issue has to move from 01
    // to AB.
    desk.sql("UPDATE tqx_emisiones SET tqx_colcas = ?", {testing::kLettersHouse});
    AccionOrden = QStringLiteral("I");
    CodigoOpcion = QStringLiteral("1010002");
    QPointer<FrmOBRIX110100> window = desk.openWithItsRules();
    QVERIFY(window);
    window->VALORX->setText(QStringLiteral("BE2031A"));
    window->VALORX_Validate();
    // Typed key by key and left, so that the field itself must accept letters and its rule must
    // run on leaving, which a call of the rule would not show.
    QVERIFY(testing::typeAndLeave(window->CODCLI, testing::kLettersClient));
    QCOMPARE(testing::valuesOf(window, QStringLiteral("CODCCM CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB")),
             QStringLiteral("CODCCM=AB CODCLI=AB0001 CODSEC=01 CTACLI=AB CTACOD=1 CTATCU=01 COMCCB=0.32"));
    window->AceptarOrden();
    QCOMPARE(desk.messages->texts(), QStringList());
    QTRY_VERIFY(!window);
    const QList<testing::JournalEntry> sent = desk.sentOrders();
    QCOMPARE(sent.size(), 1);
    const QString fields = QStringLiteral(
        "codusu=OPERAB|codope=32|tipord=V|codmer=p|modneg=N|codtit=BE2031|cserie=A|codemi=0|tiptit=|plaord=2|"
        "valnom=1000000|precio=100|fecven=25/06/2031|codmie=OPERAB|codacb=AB1|codcas=AB|codclb=01|ctacli=AB|"
        "ctacod=1|ctatcu=01|comccb=0.32|codclc=AB0001");
    QCOMPARE(fieldsOf(sent[0].record), fields);
    QCOMPARE(sent[0].record, testing::expectedOrder(fields));
    // The logged event must be the one entry, written with fixed decimals: six for price and
    // commission, two for the amount.
    db::Recordset events = desk.events(0);
    QCOMPARE(events.recordCount(), 1);
    QCOMPARE(
        events.text(QStringLiteral("tqx_suceso")),
        QStringLiteral(
            "Ingreso de orden de venta de primario normal :: Emision:BE2031A T+:2 Precio:100.000000 Monto:1000000.00 "
            "Vigencia:25/06/2031 Cliente:AB0001 Sector:01 Cuenta:AB 1 01 Comision:0.320000"));
}

void TestPrimaryOrderCheck::eachCheckRefuses_data()
{
    // A row carries the position of its case, and the test looks the case up again. The tag
    // becomes the row's name, so a failure names the check at once.
    QTest::addColumn<int>("index");
    for (int index = 0; index < checkCases().size(); ++index)
        QTest::newRow(checkCases()[index].tag) << index;
}

// Runs one case in four steps: find out where the focus sink leads, park the focus in COMCCB,
// apply the change, accept. The accept must give exactly one message, leave the window open and
// send nothing.
void TestPrimaryOrderCheck::eachCheckRefuses()
{
    QFETCH(int, index);
    const CheckCase &check = checkCases()[index];
    SaleDesk desk;
    QPointer<FrmOBRIX110100> window = desk.openSale();
    QVERIFY(window);
    // Opening and validating must be silent, because the message list is compared as a whole after
    // the accept and would hold any earlier text as well.
    QCOMPARE(desk.messages->texts(), QStringList());
    // Where the focus sink hands the focus on in this window.
    window->Text1->setFocus();
    // Text1 passes the focus on by way of the event loop. Where it ends is measured in the window
    // itself, before the change, so the table does not depend on the tab order.
    QTRY_VERIFY(focusName() != QLatin1String("Text1"));
    const QString afterSink = focusName();
    // A neutral starting point: no row expects the focus in COMCCB by name, so finding it there
    // afterwards means that the refusal did not move it.
    window->COMCCB->setFocus();
    QTRY_COMPARE(focusName(), QStringLiteral("COMCCB"));
    // The change comes last, directly before the accept, so the test moves the focus through no
    // field in between whose rule could repair or refuse the new value.
    check.change(desk, window);
    window->AceptarOrden();
    // A list of one text proves two things, that this check refused and that the accept stopped
    // there without going on to a second refusal.
    QCOMPARE(desk.messages->texts(), QStringList{check.message});
    QVERIFY(window);
    QCOMPARE(desk.ordersSent(), 0);
    // Turns the table's two marks into field names: "=" into the starting field and "Text1" into
    // the field the sink led to. Other entries are names already.
    QString focus = check.focus;
    if (focus == QLatin1String("="))
        focus = QStringLiteral("COMCCB");
    else if (focus == QLatin1String("Text1"))
        focus = afterSink;
    QTRY_COMPARE(focusName(), focus);
}

// A buy at T+2 for a client the house has not registered, with no correlative and no type, goes
// on without account.
void TestPrimaryOrderCheck::buyAtTermWithoutAccountGoesOn()
{
    SaleDesk desk;
    QPointer<FrmOBRIX110100> window = desk.openSale();
    QVERIFY(window);
    // Turning the sale into a buy takes the number and date of the sale, demanded by check 12, and
    // in MONTO what is left of it. With 1,000,000 there and in VALNOM, check 45 just passes.
    setText(window, "TIPORD", QStringLiteral("C"));
    setNumber(window, "NUMORD", 1002);
    setText(window, "FECORD", QStringLiteral("09/03/2026"));
    setNumber(window, "MONTO", 1000000);
    // Sector 05 with empty client part and type, and the correlative cleared below. In a sale such
    // gaps are refused by checks 60 to 62; the term was left at the window's 2, and for this buy
    // the order must go out.
    unregisteredClient(window, false, "05", "", "");
    window->CTACOD->clear();
    window->AceptarOrden();
    QCOMPARE(desk.messages->texts(), QStringList());
    QTRY_VERIFY(!window);
    QCOMPARE(desk.ordersSent(), 1);
}

void TestPrimaryOrderCheck::unchangedModificationClosesUnsent()
{
    SaleDesk desk;
    // Check 40 wants the order's price to equal the exchange's. The second accept below changes
    // nothing but the amount and is sent, so this price has to agree with that of the offer
    // prepared by chosenSale().
    desk.sql("UPDATE tqx_emisiones SET tqx_precio = 99.25");
    AccionOrden = QStringLiteral("M");
    CodigoOpcion = QStringLiteral("1201001");
    // Called before the assignments below, which complete the chosen offer and must not be
    // overwritten by it.
    PrimaryOrderFixture::chosenSale();
    // A reference to the global block, not a copy: the window reads what is written here when it
    // opens.
    SelectedOfferBlock &offer = OfertaSeleccionada;
    offer.conamo = QStringLiteral("0");
    offer.codmie = QStringLiteral("OPER1");
    offer.codccm = QStringLiteral("01");
    offer.fecven = QStringLiteral("09/03/2026");
    offer.codcli = QStringLiteral("010001");
    offer.codsec = QStringLiteral("01");
    offer.ctacli = QStringLiteral("01");
    offer.ctacod = 1;
    offer.ctatcu = QStringLiteral("01");
    QPointer<FrmOBRIX110100> window = desk.openWithItsRules();
    QVERIFY(window);
    QCOMPARE(desk.messages->texts(), QStringList());
    window->AceptarOrden();
    // A notice and not a refusal: the window closes after it, although nothing was sent.
    QCOMPARE(desk.messages->texts(), QStringList{QStringLiteral("La oferta mantiene los valores originales")});
    QTRY_VERIFY(!window);
    QCOMPARE(desk.ordersSent(), 0);

    // The same modification with another amount goes out.
    QPointer<FrmOBRIX110100> changed = desk.openWithItsRules();
    QVERIFY(changed);
    // 200000 is a multiple of 1000, above the minimum of 10000 and within the 1,000,000 available,
    // so the changed order passes the amount checks.
    changed->VALNOM->setValue(200000);
    changed->AceptarOrden();
    QTRY_VERIFY(!changed);
    // Counts from the start of the desk, so 1 also confirms that the first window added nothing.
    QCOMPARE(desk.ordersSent(), 1);
}

void TestPrimaryOrderCheck::failedLookupEndsTheAcceptWithOneReport_data()
{
    // clang-format off
    QTest::addColumn<bool>("buyAtTerm");
    // Holds the kind of object together with its name, as the text is placed directly after DROP.
    QTest::addColumn<QString>("drop");
    // Check 63: not sent as a client without account.
    QTest::newRow("client tables") << false << "VIEW vqx_inform_cli";
    // Check 33: a buy skips the issue's dates, so the calendar days of its term are the first to
    // read the holidays.
    QTest::newRow("calendar days of the term") << true << "TABLE tmv_d_feriados";
    // clang-format on
}

// A table cannot be read: the error routine reports it once, and the order is neither refused a
// second time nor sent.
void TestPrimaryOrderCheck::failedLookupEndsTheAcceptWithOneReport()
{
    QFETCH(bool, buyAtTerm);
    QFETCH(QString, drop);
    SaleDesk desk;
    QPointer<FrmOBRIX110100> window = desk.openSale();
    QVERIFY(window);
    // The same complete buy as in the test of the client without account, so that no refusal comes
    // before the holidays are read.
    if (buyAtTerm) {
        setText(window, "TIPORD", QStringLiteral("C"));
        setNumber(window, "NUMORD", 1002);
        setText(window, "FECORD", QStringLiteral("09/03/2026"));
        setNumber(window, "MONTO", 1000000);
    }
    // Postgres refuses to drop a table or view on which others depend unless CASCADE is given; for
    // another backend the word is left out.
    const bool postgres = testing::TestDatabase::backend() == config::Backend::Postgres;
    // Dropped after the window was opened and its fields validated, so that the first reading to
    // fail is one made by the accept.
    desk.database->owner().execute(QStringLiteral("DROP ") + drop +
                                   (postgres ? QStringLiteral(" CASCADE") : QString()));
    window->AceptarOrden();
    // Exactly one report: a second box would mean that the accept took the failed reading for a
    // "not found" and refused on top of it. The count also makes sure that there is a first text
    // to look at below.
    QCOMPARE(desk.messages->count(), 1);
    // The error routine's box, and no refusal after it.
    QVERIFY2(!desk.messages->texts().constFirst().contains(QStringLiteral("Verifique")),
             qPrintable(desk.messages->texts().constFirst()));
    // The failure must leave the order on screen, like a refusal, so that the operator loses
    // nothing typed.
    QVERIFY(window);
    QCOMPARE(desk.ordersSent(), 0);
}

// A typed client fills its side from its default account and locks it; a keystroke in the
// accepted client throws the client away and starts the side again from the order's house.
void TestPrimaryOrderCheck::clientRuleFillsLocksAndEditClears()
{
    SaleDesk desk;
    QPointer<FrmOBRIX110100> window = desk.openSale();
    QVERIFY(window);
    QCOMPARE(testing::valuesOf(window, QStringLiteral("CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB")),
             QStringLiteral("CODCLI=010001 CODSEC=01 CTACLI=01 CTACOD=1 CTATCU=01 COMCCB=0.32"));
    // The helper returns the fields whose enabled state is not the one given, so an empty list
    // means that all four are locked.
    QCOMPARE(testing::notMatching(window, QStringLiteral("CODSEC CTACLI CTACOD CTATCU"), testing::enabledState, false),
             QStringList());
    QVERIFY(window->CODCLI->isAccepted());

    window->CODCLI->setFocus();
    // One Backspace empties the entire code, not just its last digit, because the client was
    // accepted. The client part falls back to 01, the house of the order, and the other fields of
    // the side become empty and open again.
    QTest::keyClick(window->CODCLI, Qt::Key_Backspace);
    QCOMPARE(testing::valuesOf(window, QStringLiteral("CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB")),
             QStringLiteral("CODCLI= CODSEC= CTACLI=01 CTACOD= CTATCU= COMCCB="));
    QCOMPARE(testing::notMatching(window, QStringLiteral("CODSEC CTACLI CTACOD CTATCU"), testing::enabledState, true),
             QStringList());
    QVERIFY(!window->CODCLI->isAccepted());

    // A refused code is emptied and keeps the focus.
    QTest::keyClicks(window->CODCLI, QStringLiteral("02000"));
    QTest::keyClick(window->CODCLI, Qt::Key_Tab);
    QCOMPARE(desk.messages->texts(), QStringList{utf8("El Cliente casa debe tener 6 dígitos ...Verifique")});
    QCOMPARE(window->CODCLI->text(), QString());
    QTRY_COMPARE(focusName(), QStringLiteral("CODCLI"));
}

// F9 in the empty client field hands the side, market, house and enablement to the picker, the
// choice is left accepted without a second run of the rule, and F9 on it opens nothing.
void TestPrimaryOrderCheck::clientPickerFillsTheSide()
{
    SaleDesk desk;
    // Opened by hand instead of with openSale(), which would leave an accepted client in the
    // field, and F9 does nothing on one.
    AccionOrden = QStringLiteral("I");
    CodigoOpcion = QStringLiteral("1010002");
    setChildWindowsForTesting({childWindow<ChoosingClientPicker>(QStringLiteral("FrmOBRIX620001"))});
    QPointer<FrmOBRIX110100> window = desk.openWithItsRules();
    QVERIFY(window);
    window->CODCLI->setFocus();
    QTest::keyClick(window->CODCLI, Qt::Key_F9);
    QTRY_VERIFY(window->CODCLI->isAccepted());
    // Reads as side V, market p, house 01 and enablement S, followed by the number of the calling
    // window.
    QCOMPARE(ChoosingClientPicker::seen, QStringLiteral("Vp01S 110100"));
    QCOMPARE(window->Text1->text(), QStringLiteral("0"));
    // The account is the one registered for 010002: sector 02, client part 01, correlative 2, type
    // 02.
    QCOMPARE(testing::valuesOf(window, QStringLiteral("CODCLI CODSEC CTACLI CTACOD CTATCU")),
             QStringLiteral("CODCLI=010002 CODSEC=02 CTACLI=01 CTACOD=2 CTATCU=02"));
    QTRY_VERIFY(focusName() != QLatin1String("CODCLI"));
    // The text is static and keeps the first call, so it is emptied to make a second opening
    // visible.
    ChoosingClientPicker::seen.clear();
    window->CODCLI->setFocus();
    QTest::keyClick(window->CODCLI, Qt::Key_F9);
    // Gives a picker that opens by way of the event loop its chance to do so; without this the
    // comparison below could pass too early.
    QCoreApplication::processEvents();
    QCOMPARE(ChoosingClientPicker::seen, QString());
    // The replacement list belongs to the whole process, so it is emptied again before another
    // test opens child windows.
    setChildWindowsForTesting({});
    QCOMPARE(desk.messages->texts(), QStringList());
}

// A fund sector opens the locked client part empty; the fund account typed there stays when the
// operator leaves the sector again.
void TestPrimaryOrderCheck::fundClientPartTypedStays()
{
    SaleDesk desk;
    QPointer<FrmOBRIX110100> window = desk.openSale();
    QVERIFY(window);
    window->CODCLI->setFocus();
    QTest::keyClick(window->CODCLI, Qt::Key_Backspace); // the block starts again, its client part open
    // After the restart the client part is open and holds 01. Locking it by hand sets up the state
    // in question, where the sector's rule has to open the field and empty it.
    window->CTACLI->setEnabled(false);
    window->CODSEC->setFocus();
    // Sector 07 is a fund, whose account may lie on another client part than the house's own; on
    // leaving the sector the focus goes to the client part for that reason.
    QTest::keyClicks(window->CODSEC, QStringLiteral("07"));
    QTest::keyClick(window->CODSEC, Qt::Key_Tab);
    QTRY_COMPARE(focusName(), QStringLiteral("CTACLI"));
    QVERIFY(window->CTACLI->isEnabled());
    QCOMPARE(window->CTACLI->text(), QString());
    // 1304 is one of the client parts check 65 names for funds, so the rule has no ground to
    // reject it.
    QTest::keyClicks(window->CTACLI, QStringLiteral("1304"));
    // Entering and leaving the sector unchanged runs its rule a second time; it must not empty the
    // client part again as it did the first time.
    window->CODSEC->setFocus();
    QTest::keyClick(window->CODSEC, Qt::Key_Tab);
    QCOMPARE(window->CTACLI->text(), QStringLiteral("1304"));
    QVERIFY(window->CTACLI->isEnabled());
    QCOMPARE(desk.messages->texts(), QStringList());
}

// Entering the correlative while the client part is empty puts the focus back in the client part.
void TestPrimaryOrderCheck::correlativeFollowsItsClientPart()
{
    SaleDesk desk;
    QPointer<FrmOBRIX110100> window = desk.openSale();
    QVERIFY(window);
    window->CODCLI->setFocus();
    QTest::keyClick(window->CODCLI, Qt::Key_Backspace);
    // The restart leaves the house's 01 in the client part, so it has to be emptied for the rule
    // of the correlative to have something to object to.
    window->CTACLI->setText(QString());
    window->CTACOD->setFocus();
    QTRY_COMPARE(focusName(), QStringLiteral("CTACLI"));
    window->CTACLI->setText(QStringLiteral("01"));
    window->CTACOD->setFocus();
    // Here the focus must not move, so waiting with QTRY_COMPARE would prove little: it would
    // succeed at the first look. Handling the pending events first lets an unwanted return to the
    // client part show.
    QCoreApplication::processEvents();
    QCOMPARE(focusName(), QStringLiteral("CTACOD"));
}

// Creates the application object the widgets need and runs the slots. The class is declared in
// this source file, so its moc output has to be included at the end.
QTEST_MAIN(TestPrimaryOrderCheck)
#include "tst_primaryordercheck.moc"
