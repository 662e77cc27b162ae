// The repo order window's accept: a buy of REPOA for client 010001 that reaches the exchange, one
// change to it per row of the whole-order check that makes exactly that row refuse (message and
// focus); the orders that pass going out byte for byte (buy, sell and cross on an individual
// title, a modification); the unchanged modification; the server's refusal.

#include "tests/orders/repo/repodesk.h"
#include "tests/orders/shared/housewithletters.h"

using namespace vaduru;
using testing::fieldsOf;
using testing::focusName;
using testing::kServerDate;
using testing::RepoDesk;

namespace {

// Decodes the source's UTF-8 bytes, so that "Garantía" or "número" compares equal to the text the
// window shows. The codes elsewhere go through fromLatin1 because they are plain ASCII; an
// accented message read that way would turn each accented letter into two characters and no
// comparison would match.
QString utf8(const char *text)
{
    // The length comes from the terminating zero, so the text must be a zero-terminated string, as
    // the literals passed here are.
    return QString::fromUtf8(text);
}

using W = FrmObrix110000 *;

// Emptying a field is not the same as setting it to 0. With PLALIQ emptied the check says the T +
// N is missing (C3), while 0 is taken as a value and refused as outside [1 - 3] (C4). For PLAORD
// and VALNOM a 0 already counts as missing (C1, C11).
void clearNumber(ui::NumberField *field)
{
    field->clear();
}

// A side's client 010009, which the house has registered with the sector and the account given
// (correlative 9), so that the check goes past the client to the rule a case wants.
void registeredWith(RepoDesk &desk, W window, bool buyer, const char *sector, const char *clientPart, const char *type)
{
    // The sector, the account and the commission are written before the window's fields, so that
    // by the time the accept compares the client with the register the rows are there. Without
    // them the refusal would be the one of D7 or E7, "no corresponde", and the rule the case is
    // about would not be reached.
    desk.sql("INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES ('01', '010009', ?)",
             {QString::fromLatin1(sector)});
    // Correlative 9 and the type given here must equal what is put into the window below, since
    // the check compares the entry with the registered account: D7 changes just the correlative
    // and is refused.
    desk.sql("INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_ctadef) "
             "VALUES ('01', '010009', ?, 9, ?, 'N')",
             {QString::fromLatin1(clientPart), QString::fromLatin1(type)});
    // The commission is registered under the whole client code and the market 'r', the codmer that
    // the orders of this window carry.
    desk.sql("INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_codmer, tqx_comccc, tqx_comccv) "
             "VALUES ('010009', 'r', 0.2, 0.2)");
    // The buyer's own fields (CODCLC, CODSE1, CTACLC, CTACOC, CTATCC) belong to a cross, so the
    // window is made one first. It must come before the fields are set, because the cross brings a
    // buyer of its own that would overwrite them. With buyer false the order stays the plain buy
    // and its client is in CODCLI.
    if (buyer)
        RepoDesk::cross(window);
    (buyer ? window->CODCLC : window->CODCLI)->setText(QStringLiteral("010009"));
    (buyer ? window->CODSE1 : window->CODSEC)->setText(QString::fromLatin1(sector));
    (buyer ? window->CTACLC : window->CTACLI)->setText(QString::fromLatin1(clientPart));
    (buyer ? window->CTACOC : window->CTACOD)->setValue(9);
    (buyer ? window->CTATCC : window->CTATCU)->setText(QString::fromLatin1(type));
}

// One row of the check: the change is applied to an order that would otherwise pass, and message
// and focus are what the accept must then answer. The change may alter the window, the database or
// a global, but must not itself bring up a message, since eachRowRefuses asks for none before the
// accept.
struct CheckCase {
    const char *tag;
    std::function<void(RepoDesk &, W)> change;
    QString message;
    QString focus; // "Text1": where the focus sink passes it on
};

// Built at the first call and then shared, so the index that eachRowRefuses_data hands out names
// the same row when eachRowRefuses looks it up. As a local static it is also not constructed
// before main, when other globals might not be ready.
const QList<CheckCase> &checkCases()
{
    // Makes a change that turns the order into a sale on the title with the given number; the
    // numbers of the B rows name titles that each lack one thing or have one thing wrong. The
    // inner lambda keeps just the pointer, which stays valid for the life of the list because the
    // callers pass string literals.
    const auto title = [](const char *number) { return [number](RepoDesk &, W w) { RepoDesk::titleSale(w, number); }; };
    // The dates of the C rows follow from the order's base date, Monday 9 March 2026, one
    // settlement day and the repo days. The default 7 days give 10 March + 7 = Tuesday 17 March.
    // With 4 days the repurchase is on the 14th, a Saturday (C6), and with 5 on the 15th, a Sunday
    // (C7).
    static const QList<CheckCase> cases = {
        {"A1 guarantee expired", [](RepoDesk &, W) { gOpeGar = QStringLiteral("N"); },
         utf8("Garantía para operar vencida"), "VALORX"},
        {"A2 modification without number", [](RepoDesk &, W) { AccionOrden = QStringLiteral("M"); },
         utf8("A la oferta le falta el número de la orden  ...Verifique"), "VALORX"},
        {"A2 modification without date",
         [](RepoDesk &, W w) {
             // The order was opened as a new one, so switching the action alone leaves it without
             // number or date. Filling in the number takes this case past the previous rule and
             // makes the missing date the first thing to refuse.
             AccionOrden = QStringLiteral("M");
             w->NUMORD->setValue(2005);
         },
         utf8("A la oferta le falta la fecha de la orden  ...Verifique"), "VALORX"},
        {"A3 no side", [](RepoDesk &, W w) { w->TIPORD->setText({}); },
         utf8("A la oferta le falta ingresar el tipo de oferta ...Verifique"), "VALORX"},
        {"A4 no validity", [](RepoDesk &, W w) { w->FECVEN->setDate(QDate()); },
         utf8("A la oferta le falta ingresar la fecha de vigencia  ...Verifique"), "VALORX"},
        {"A5 no issue", [](RepoDesk &, W w) { w->VALORX->setText({}); },
         utf8("A la oferta le falta ingresar código de la emisión a negociar ...Verifique"), "VALORX"},
        {"A6 issue not validated", [](RepoDesk &, W w) { w->VALORX->setAccepted(false); },
         utf8("Los valores asociados a la emisión no han sido asignados ...Presione <Enter> "), "VALORX"},
        {"A7 issue no longer in force", [](RepoDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_estado = 'I'"); },
         utf8("Emisión no encontrada ...Verifique"), "VALORX"},
        {"A8 issue blocked since",
         [](RepoDesk &d, W) {
             // The block is written after the window has validated REPOA. The row is refused only
             // if the accept asks the database again instead of relying on what the field found
             // earlier; the same holds for the updates of the issue in the neighbouring rows.
             d.sql("INSERT INTO tqx_emision_blq (tqx_codtit, tqx_cserie, tqx_valorx) VALUES ('REPO', 'A', 'REPOA')");
         },
         utf8("La emisión seleccionda se encuentra bloqueada por el administrador"), "VALORX"},
        {"A9 foreign issue, agent not enabled",
         [](RepoDesk &d, W) {
             // The issue has to be foreign for either enablement to matter, so this row and the
             // next mark it 'I' and then each withdraw a different flag.
             d.sql("UPDATE tqx_emisiones SET tqx_coloca = 'I'");
             // gTitex2 is the agent's enablement. The house's flag, gTitex1, is left as it was,
             // which is how the message about the agent is told from the one about the house.
             gTitex2 = QStringLiteral("N");
         },
         utf8("El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique"), "VALORX"},
        {"A10 foreign issue, house not enabled",
         [](RepoDesk &d, W) {
             d.sql("UPDATE tqx_emisiones SET tqx_coloca = 'I'");
             // Here the agent's flag stays as it was and the house's is withdrawn, the reverse of
             // the row above.
             gTitex1 = QStringLiteral("N");
         },
         utf8("La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique"), "VALORX"},
        {"A12 shares without the enablement",
         [](RepoDesk &, W w) {
             // The field already counts as accepted for REPOA, so the mark is dropped before
             // another issue is typed and validated in its place.
             w->VALORX->setAccepted(false);
             w->VALORX->setText(QStringLiteral("ACCX"));
             w->VALORX_Validate();
             // Withdrawn after VALORX_Validate has run, so that the field rule sees the enablement
             // as the window was opened with and the accept is the first to meet it as "N".
             gRepAcc = QStringLiteral("N");
         },
         utf8("Ingreso Cancelado ya que la Casa corredora no esta autorizada a operar en reportos con acciones ... "
              "Verifique"),
         "VALORX"},
        {"A13 said individual title", [](RepoDesk &, W w) { w->T_INDV->setValue(1); },
         utf8("La emisión no es un título individual y esta identificada de esa forma ...Verifique"), "VALORX"},
        {"A13 individual title said not", [](RepoDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_f_vent = NULL"); },
         utf8("La emisión es un título individual y no esta identificada de esa forma ...Verifique"), "VALORX"},
        {"A14 no year type", [](RepoDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_tipano = NULL"); },
         utf8("Falta información de la emisión sobre el tipo de año  ...Verifique"), "VALORX"},
        {"B1 no rate type",
         [](RepoDesk &d, W w) {
             // The sale on a title is set up while the issue still has its rate type; taking the
             // type away afterwards leaves the refusal to the accept. The update is limited to
             // TIND, the issue this sale is on.
             RepoDesk::titleSale(w);
             d.sql("UPDATE tqx_emisiones SET tqx_tiptas = NULL WHERE tqx_codtit = 'TIND'");
         },
         utf8("Falta información de la emisión sobre el tipo de tasa ... Verifique"), "VALORX"},
        {"B2 title not validated",
         [](RepoDesk &, W w) {
             RepoDesk::titleSale(w);
             // The title's number stays in the field and just its accepted mark goes, as for the
             // issue in A6. The refusal is therefore about a title not validated, not about one
             // that is missing.
             w->NUMTIT->setAccepted(false);
         },
         utf8("Las características del título de referencia no han sido asignadas ...Presione <Enter> "), "NUMTIT"},
        {"B3 title gone", title("T9"), utf8("Título de referencia no encontrado ...Verifique"), "NUMTIT"},
        {"B4 no title maturity", title("NODATE"),
         utf8("El titulo individual no tiene fecha de vencimiento  ...Verifique"), "NUMTIT"},
        {"B5 title maturing on the base date", title("BASE"),
         utf8("La fecha de vencimiento del titulo individual debe ser mayor a la fecha del sistema  ...Verifique"),
         "NUMTIT"},
        {"B6 title without rate", title("NORATE"), utf8("El titulo de referencia no tiene tasa vigente ...Verifique"),
         "NUMTIT"},
        {"B7 title without period", title("NOPERIOD"),
         utf8("El titulo de referencia no tiene período de pago de intereses  ...Verifique"), "NUMTIT"},
        {"B8 title of an unknown period", title("ODDPERIOD"),
         utf8("El Período de pago de intereses del titulo de individual es inválido  ...Verifique"), "NUMTIT"},
        {"C1 repo days 0", [](RepoDesk &, W w) { w->PLAORD->setValue(0); },
         utf8("A la oferta le falta ingresar el plazo ...Verifique"), "PLAORD"},
        {"C2 repo days beyond the range", [](RepoDesk &, W w) { w->PLAORD->setValue(121); },
         utf8("Número de días a reportar debe estar en el rango de [1 - 120] ... Verifique"), "PLAORD"},
        {"C3 no settlement days", [](RepoDesk &, W w) { clearNumber(w->PLALIQ); },
         utf8("A la oferta le falta ingresar el T + N ...Verifique"), "PLALIQ"},
        {"C4 settlement days 0 held to the range", [](RepoDesk &, W w) { w->PLALIQ->setValue(0); },
         utf8("El plazo de liquidación debe estar en el rango de [1 - 3] ...Verifique"), "PLALIQ"},
        {"C5 repurchase on a holiday",
         [](RepoDesk &d, W) {
             // 17 March 2026 is the repurchase date of the unchanged order: 9 March, plus 1 day to
             // settle, plus 7 repo days. The holiday table keeps day, month and year in separate
             // columns, in that order here.
             d.sql("INSERT INTO tmv_d_feriados (tmv_fecdia, tmv_fecmes, tmv_fecano) VALUES (17, 3, 2026)");
         },
         utf8("La fecha de recompra de la oferta es día feriado ...Verifique"), "PLAORD"},
        {"C6 repurchase on Saturday", [](RepoDesk &, W w) { w->PLAORD->setValue(4); },
         utf8("La fecha de recompra de la oferta es Sábado ...Verifique"), "PLAORD"},
        {"C7 repurchase on Sunday", [](RepoDesk &, W w) { w->PLAORD->setValue(5); },
         utf8("La fecha de recompra de la oferta es Domingo ...Verifique"), "PLAORD"},
        {"C8 amortisation inside the repo",
         [](RepoDesk &d, W) {
             // 12 March falls between the settlement on the 10th and the repurchase on the 17th,
             // so an amortisation would come due while the repo runs. The same 7 days pass when no
             // such row exists, as the plain buy shows.
             d.sql("INSERT INTO tqx_amortizacion (tqx_codtit, tqx_cserie, tqx_fecpam, tqx_peramo) "
                   "VALUES ('REPO', 'A', '2026-03-12', '6')");
         },
         utf8("Número de días a reportar excede la fecha de la próxima amortización de la emisión ...Verifique"),
         "PLAORD"},
        {"C9 issue maturing before the repurchase",
         [](RepoDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_f_vent = '2026-03-16'"); },
         utf8("Número de días a reportar excede la vigencia de la emisión ...Verifique"), "PLAORD"},
        {"C9 issue maturing today, no days left",
         [](RepoDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_f_vent = '2026-03-09'"); },
         utf8("Número de días a reportar excede la vigencia de la emisión ...Verifique"), "PLAORD"},
        {"C10 no yield", [](RepoDesk &, W w) { clearNumber(w->RENDIM); },
         utf8("A la oferta le falta ingresar el rendimiento ...Verifique"), "RENDIM"},
        {"C11 amount 0", [](RepoDesk &, W w) { w->VALNOM->setValue(0); },
         utf8("A la oferta le falta ingresar el monto ...Verifique"), "VALNOM"},
        {"D1 five-character client", [](RepoDesk &, W w) { w->CODCLI->setText(QStringLiteral("01001")); },
         utf8("El Cliente casa que Compra debe tener 6 dígitos ...Verifique"), "CODCLI"},
        {"D2 another house's client", [](RepoDesk &, W w) { w->CODCLI->setText(QStringLiteral("020001")); },
         utf8("El Cliente casa que Compra debe de iniciar con 01 ...Verifique"), "CODCLI"},
        {"D3 no sector", [](RepoDesk &, W w) { w->CODSEC->setText({}); },
         utf8("A la oferta le falta ingresar el sector económico del cliente que Compra ...Verifique"), "Text1"},
        {"D4 no client part", [](RepoDesk &, W w) { w->CTACLI->setText({}); },
         utf8("A la oferta le falta ingresar el cliente de la cuenta del cliente que Compra ...Verifique"), "Text1"},
        {"D5 no correlative", [](RepoDesk &, W w) { clearNumber(w->CTACOD); },
         utf8("A la oferta le falta ingresar el correlativo de cuenta del cliente que Compra ...Verifique"), "Text1"},
        {"D6 no account type", [](RepoDesk &, W w) { w->CTATCU->setText({}); },
         utf8("A la oferta le falta ingresar el tipo de la cuenta del cliente que Compra ...Verifique"), "Text1"},
        {"D7 not the registered account", [](RepoDesk &, W w) { w->CTACOD->setValue(2); },
         utf8("La información del cliente 010001 no corresponde con la registrada ...Verifique"), "CODCLI"},
        {"D7 a client the house does not have", [](RepoDesk &, W w) { w->CODCLI->setText(QStringLiteral("010009")); },
         utf8("La información del cliente 010009 no corresponde con la registrada ...Verifique"), "CODCLI"},
        {"D8 unknown sector", [](RepoDesk &d, W w) { registeredWith(d, w, false, "99", "01", "01"); },
         utf8("El Sector Económico del Cliente que Compra No es válido ...Verifique"), "Text1"},
        {"D9 AFP without enablement",
         [](RepoDesk &d, W w) {
             // The client is registered in sector 04 first; the accept then gets past the register
             // and the sector's existence to the enablement.
             registeredWith(d, w, false, "04", "01", "01");
             gNegAfp = QStringLiteral("N");
         },
         utf8("La Casa corredora no esta autorizada a operar con AFP's ... Verifique "), "Text1"},
        {"D10 fund without enablement",
         [](RepoDesk &d, W w) {
             // Sector 41 is a fund and hangs on the same gNegAfp flag as the AFP of the row above,
             // but has its own message. The two rows together show that the sector chooses the
             // text.
             registeredWith(d, w, false, "41", "01", "03");
             gNegAfp = QStringLiteral("N");
         },
         utf8("La Casa corredora no esta autorizada a operar con Fondos de Inversión ... Verifique "), "Text1"},
        {"D11 portfolio buying beyond 360 days",
         [](RepoDesk &d, W w) { registeredWith(d, w, false, "02", "01", "02"); },
         utf8("La operacion  no se puede realizar porque la Cuenta de Admon de Cartera no puede adquirir titulos "
              "mayores a 360 días ...Verifique"),
         "Text1"},
        {"D12 own account on another client part",
         [](RepoDesk &d, W w) { registeredWith(d, w, false, "01", "02", "01"); },
         utf8("El cliente de la cuenta debe ser 01 para el sector económico especificado...Verifique"), "Text1"},
        {"D13 sector 3x of type 01", [](RepoDesk &d, W w) { registeredWith(d, w, false, "31", "01", "01"); },
         utf8("El tipo de cuenta no corresponde con el Sector Economico especificado ...Verifique"), "Text1"},
        {"D14 fund 07 on 1304 of type 02", [](RepoDesk &d, W w) { registeredWith(d, w, false, "07", "1304", "02"); },
         utf8("El tipo de cuenta debe de ser 01 para el Sector Economico declarado...Verifique"), "Text1"},
        {"D15 fund 07 on the house of type 01", [](RepoDesk &d, W w) { registeredWith(d, w, false, "07", "01", "01"); },
         utf8("El tipo de cuenta debe de ser 03 para el Sector Economico declarado...Verifique"), "Text1"},
        {"D16 fund 40 on 1305 of type 03", [](RepoDesk &d, W w) { registeredWith(d, w, false, "40", "1305", "03"); },
         utf8("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique"), "Text1"},
        {"E1 buyer of five characters",
         [](RepoDesk &, W w) {
             // RepoDesk::cross gives the window a complete buyer, and each of the E rows that
             // follow damages one of its fields. The cross must come first: called after the
             // change, it would put the good value back.
             RepoDesk::cross(w);
             w->CODCLC->setText(QStringLiteral("01001"));
         },
         utf8("El Cliente casa debe tener 6 dígitos ...Verifique"), "CODCLC"},
        {"E2 another house's buyer",
         [](RepoDesk &, W w) {
             RepoDesk::cross(w);
             // Six characters, so the length rule of E1 passes, and the prefix 02 instead of the
             // house's 01 is what refuses.
             w->CODCLC->setText(QStringLiteral("020001"));
         },
         utf8("El Cliente casa debe de iniciar con 01 ...Verifique"), "CODCLC"},
        {"E3 buyer without sector",
         [](RepoDesk &, W w) {
             RepoDesk::cross(w);
             // From here to E6 the buyer's remaining fields are emptied one by one in the order
             // the check reads them. Their expected focus is the sink Text1 and not the field at
             // fault.
             w->CODSE1->setText({});
         },
         utf8("A la oferta le falta ingresar el sector económico del cliente que compra ...Verifique"), "Text1"},
        {"E4 buyer without client part",
         [](RepoDesk &, W w) {
             RepoDesk::cross(w);
             w->CTACLC->setText({});
         },
         utf8("A la oferta le falta ingresar el cliente de la cuenta del cliente que compra ...Verifique"), "Text1"},
        {"E5 buyer without correlative",
         [](RepoDesk &, W w) {
             RepoDesk::cross(w);
             clearNumber(w->CTACOC);
         },
         utf8("A la oferta le falta ingresar el correlativo de la cuenta del cliente que compra ...Verifique"),
         "Text1"},
        {"E6 buyer without type",
         [](RepoDesk &, W w) {
             RepoDesk::cross(w);
             w->CTATCC->setText({});
         },
         utf8("A la oferta le falta ingresar el tipo de cuenta del cliente que compra ...Verifique"), "Text1"},
        {"E7 buyer's account not registered",
         [](RepoDesk &, W w) {
             RepoDesk::cross(w);
             // The client exists but has no account with correlative 3, so the refusal comes from
             // comparing the whole account and not from the client's code.
             w->CTACOC->setValue(3);
         },
         utf8("La información del cliente casa no corresponde. Presione F9 para Lista de Valores."), "CODCLC"},
        {"E7 a buyer the house does not have",
         [](RepoDesk &, W w) {
             RepoDesk::cross(w);
             // Client 010009 starts with 01 and has six characters, so it passes E1 and E2. It is
             // unknown here because this row does not call registeredWith, which is what adds it
             // to the register.
             w->CODCLC->setText(QStringLiteral("010009"));
         },
         utf8("La información del cliente casa no corresponde. Presione F9 para Lista de Valores."), "CODCLC"},
        {"E8 buyer's unknown sector", [](RepoDesk &d, W w) { registeredWith(d, w, true, "99", "01", "01"); },
         utf8("El Sector Económico del Cliente que Compra No Existe ...Verifique"), "Text1"},
        {"E9 buyer AFP without enablement",
         [](RepoDesk &d, W w) {
             // The third argument, true, makes the window a cross and puts the client on the
             // buyer's side; the rest mirrors D9.
             registeredWith(d, w, true, "04", "01", "01");
             gNegAfp = QStringLiteral("N");
         },
         utf8("La Casa corredora no esta autorizada a operar con AFP's ... Verifique "), "Text1"},
        {"E10 buyer fund without enablement",
         [](RepoDesk &d, W w) {
             // Fund 07 on the house's own part 01 needs account type 03, as E15 shows by being
             // refused with 01. Using 03 here leaves the missing enablement as the one thing
             // wrong.
             registeredWith(d, w, true, "07", "01", "03");
             gNegAfp = QStringLiteral("N");
         },
         utf8("La Casa corredora no esta autorizada a operar con Fondos de Inversión ... Verifique "), "Text1"},
        {"E11 buyer's portfolio beyond 360 days",
         [](RepoDesk &d, W w) { registeredWith(d, w, true, "02", "01", "02"); },
         utf8("La operacion  no se puede realizar porque la Cuenta de Admon de Cartera no puede adquirir titulos "
              "mayores a 360 días ...Verifique"),
         "Text1"},
        {"E12 buyer's own account on another part",
         [](RepoDesk &d, W w) { registeredWith(d, w, true, "01", "02", "01"); },
         utf8("El cliente de la cuenta debe ser 01 para el sector económico especificado...Verifique"), "Text1"},
        {"E13 buyer's own account of type 02", [](RepoDesk &d, W w) { registeredWith(d, w, true, "01", "01", "02"); },
         utf8("El tipo de cuenta no corresponde con el Sector Económico especificado ...Verifique"), "Text1"},
        {"E14 buyer's fund 07 on 1305 of type 02",
         [](RepoDesk &d, W w) { registeredWith(d, w, true, "07", "1305", "02"); },
         utf8("El tipo de cuenta debe de ser 01 para el Sector Economico declarado...Verifique"), "Text1"},
        {"E15 buyer's fund 07 on the house of type 01",
         [](RepoDesk &d, W w) { registeredWith(d, w, true, "07", "01", "01"); },
         utf8("El tipo de cuenta debe de ser 03 para el Sector Economico declarado...Verifique"), "Text1"},
        {"E16 buyer's fund 41 on the house of type 02",
         [](RepoDesk &d, W w) { registeredWith(d, w, true, "41", "01", "02"); },
         utf8("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique"), "Text1"},
        {"E17 own account against portfolio",
         [](RepoDesk &d, W w) {
             // An issue within the portfolio's year, so that its buyer passes the field rules.
             d.sql("UPDATE tqx_emisiones SET tqx_f_vent = '2026-12-31'");
             // REPOA was validated with its former maturity, so the mark is dropped and the rule
             // run again on the same text. The new date, 31 December 2026, is 297 days after 9
             // March and so within the 360 that E11 enforces.
             w->VALORX->setAccepted(false);
             w->VALORX_Validate();
             RepoDesk::cross(w);
             // The buyer as the picker writes it: the field rule would refuse it at once.
             w->CODCLC->setText(QStringLiteral("010002"));
             // Sector 02, correlative 2 and type 02 describe a portfolio account, while the
             // seller's side keeps the own account 01 1 01 that the order was opened with. Each
             // side is acceptable alone; the pair is what the rule refuses.
             w->CODSE1->setText(QStringLiteral("02"));
             w->CTACOC->setValue(2);
             w->CTATCC->setText(QStringLiteral("02"));
         },
         utf8("La operacion no se puede realizar entre Cuenta Propia y Cuenta de Admon de Cartera ...Verifique"),
         "Text1"},
    };
    // A reference to the static list, so rows taken from it stay valid for the rest of the run.
    return cases;
}

// The pending repo buy 2005 of REPOA by `owner`, client 010001, as the offer administration
// hands it over.
void chosenOrder(const char *owner)
{
    // The agent is A02 whoever the owner is, while the user at the desk acts for A01. Tests can
    // thus tell the order's agent from the acting one.
    RepoDesk::handOverBuy(2005, owner, "A02");
}

// What the plain buy sends, as name=value pairs in the order of the record. Numbers drop the zero
// before the point and trailing zeros: 0.27 goes as .27 and 5.40 as 5.4. The sector travels in
// codclb and the whole client code in codclc. A new order has no numord, fecord or condic; those
// appear in a modification.
const QString kBuy = QStringLiteral(
    "codusu=OPER1|codope=2|tipord=C|codmer=r|modneg=N|codtit=REPO|cserie=A|codemi=0|tiptit=BE|plaord=7|plaliq=1|"
    "valnom=100000|precio=5.4|fecven=09/03/2026|codmie=OPER1|codacb=A01|codcas=01|codclb=01|ctacli=01|ctacod=1|"
    "ctatcu=01|comccb=.27|codclc=010001|t_indv=0|rentax=F");

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot ending in _data to supply
// the rows of its namesake. Each test builds its own RepoDesk, so rows and journal entries written
// by one are not counted by another. Because the class is defined in a .cpp file, the .moc include
// at the end is needed for it to link.
class TestRepoCheck : public QObject {
    Q_OBJECT

private slots:
    void buyThatPassesReachesTheExchange();
    void houseWithLettersDeals();
    void eachRowRefuses_data();
    void eachRowRefuses();
    void ordersGoOutByteForByte_data();
    void ordersGoOutByteForByte();
    void modificationNamesWhatChanged();
    void unchangedModificationClosesUnsent();
    void modificationWithoutHouseSettingIsRefused();
    void serversRefusalKeepsTheWindow();
};

// The baseline for the refusals: the order that openBuy prepares passes the whole check unaltered.
// If this test fails, the rows of eachRowRefuses prove little, since their order would already
// have something wrong in it.
void TestRepoCheck::buyThatPassesReachesTheExchange()
{
    RepoDesk desk;
    // A QPointer turns null when the window is destroyed, which is how the tests see that it has
    // closed. A raw pointer would be left dangling after a successful accept.
    QPointer<FrmObrix110000> window = desk.openBuy();
    QVERIFY(window);
    // Asked before the accept as well as after, so that a message raised while the order is being
    // filled in is not mistaken for one of the check.
    QCOMPARE(desk.user.messages->texts(), QStringList());
    window->AceptarIngreso();
    QCOMPARE(desk.user.messages->texts(), QStringList());
    // The destruction may need a pass of the event loop, so the test waits for it instead of
    // asking once.
    QTRY_VERIFY(!window);
    const QList<testing::JournalEntry> sent = desk.journal("enviar_orden");
    QCOMPARE(sent.size(), 1);
    // The order must go to the simulator's port 1, not just reach the simulator.
    QCOMPARE(sent[0].port, int(desk.user.simulator->port(1)));
    // The readable fields are compared before the bytes: when something differs, this line names
    // the field, while the next comparison would show two long records.
    QCOMPARE(fieldsOf(sent[0].record), kBuy);
    QList<qint32> lengths;
    // Builds the exact record from the same text and fills in the length of each piece, so that
    // both the content and the way it was split for sending are checked.
    QCOMPARE(sent[0].record, testing::expectedOrder(kBuy, &lengths));
    QCOMPARE(sent[0].lengths, lengths);
    // The leading 1 marks an order that went through; a refusal by the server is logged with 2.
    // The log has its own formats: the yield 5.4 reads 5.40, the amount has two decimals and the
    // commission six, where the record has .27.
    QCOMPARE(desk.events(),
             QStringList{utf8("1|Ingreso de orden Tipo:Compra Emision:REPOA Plazo:7 Rendimiento:5.40 Monto:100000.00 "
                              "Cliente:010001 Sector:01 Cuenta:01 1 01 Comision:0.270000")});
}

// A house whose code has letters deals as any house does: its operator types AB0001, the rule
// fills the client's default account, and the buy goes out for house AB and is logged.
void TestRepoCheck::houseWithLettersDeals()
{
    RepoDesk desk;
    // The sign-on has to precede the opening, because the window takes its house, operator and
    // agent from the session: CODCCM shows AB and the record carries OPERAB and AB1.
    testing::signOnHouseWithLetters(desk.user, {QStringLiteral("r")});
    QPointer<FrmObrix110000> window = desk.open("1010002", "I", "C");
    QVERIFY(window);
    window->VALORX->setText(QStringLiteral("REPOA"));
    window->VALORX_Validate();
    RepoDesk::terms(window);
    // Typing and leaving the field, unlike setText, sets off the field rule, and that rule is what
    // fills in the sector, the account and the commission checked next.
    QVERIFY(testing::typeAndLeave(window->CODCLI, testing::kLettersClient));
    // Lists the fields whose value differs from the one named, so an empty list means that they
    // all match. The client part of the account is the house's own code, AB here where it is 01
    // for a house with digits.
    QCOMPARE(testing::mismatches(window, QStringLiteral("CODCCM=AB CODCLI=AB0001 CODSEC=01 CTACLI=AB CTACOD=1 "
                                                        "CTATCU=01 COMCCB=0.27")),
             QStringList());
    window->AceptarIngreso();
    QCOMPARE(desk.user.messages->texts(), QStringList());
    QTRY_VERIFY(!window);
    const QList<testing::JournalEntry> sent = desk.journal("enviar_orden");
    QCOMPARE(sent.size(), 1);
    const QString fields = QStringLiteral(
        "codusu=OPERAB|codope=2|tipord=C|codmer=r|modneg=N|codtit=REPO|cserie=A|codemi=0|tiptit=BE|plaord=7|plaliq=1|"
        "valnom=100000|precio=5.4|fecven=09/03/2026|codmie=OPERAB|codacb=AB1|codcas=AB|codclb=01|ctacli=AB|ctacod=1|"
        "ctatcu=01|comccb=.27|codclc=AB0001|t_indv=0|rentax=F");
    QCOMPARE(fieldsOf(sent[0].record), fields);
    QCOMPARE(sent[0].record, testing::expectedOrder(fields));
    QCOMPARE(desk.events(),
             QStringList{utf8("1|Ingreso de orden Tipo:Compra Emision:REPOA Plazo:7 Rendimiento:5.40 Monto:100000.00 "
                              "Cliente:AB0001 Sector:01 Cuenta:AB 1 01 Comision:0.270000")});
}

// The rows carry an index and not the case itself, because a CheckCase holds a std::function and
// would have to be made known to Qt's type system to travel as test data. The tag is what a
// failure prints.
void TestRepoCheck::eachRowRefuses_data()
{
    QTest::addColumn<int>("index");
    for (int index = 0; index < checkCases().size(); ++index)
        QTest::newRow(checkCases()[index].tag) << index;
}

// Opens an order that passes, applies one row's change and accepts. The message list is compared
// whole, so a second message fails the row too: the check must stop at its first refusal.
void TestRepoCheck::eachRowRefuses()
{
    QFETCH(int, index);
    const CheckCase &row = checkCases()[index];
    RepoDesk desk;
    QPointer<FrmObrix110000> window = desk.openBuy();
    // A null window stops the row here, before the change or the focus calls could go through it.
    QVERIFY(window);
    // Where the focus sink hands the focus on in this window.
    window->Text1->setFocus();
    QTRY_VERIFY(focusName() != QLatin1String("Text1"));
    // Text1 does not keep the focus but passes it on, so the place where it ends is measured in
    // the running window and stands in below for the rows that expect "Text1".
    const QString afterSink = focusName();
    // No row names COMCCB as its focus, so the focus starts on a field from which the refusal has
    // to move it. Starting on VALORX, for instance, would let the A rows pass without any move.
    window->COMCCB->setFocus();
    QTRY_COMPARE(focusName(), QStringLiteral("COMCCB"));
    row.change(desk, window);
    // The change alone must stay silent. Otherwise the text compared after the accept could have
    // come from a field's rule.
    QCOMPARE(desk.user.messages->texts(), QStringList());
    window->AceptarIngreso();
    QCOMPARE(desk.user.messages->texts(), QStringList{row.message});
    // A refusal keeps the window with its entry so that the user can correct it. The two
    // comparisons that follow make sure that nothing was sent or logged either.
    QVERIFY(window);
    QCOMPARE(desk.journal("enviar_orden").size(), 0);
    QCOMPARE(desk.events(), QStringList());
    // Focus changes arrive through the event loop, hence the waiting comparison.
    QTRY_COMPARE(focusName(), row.focus == QLatin1String("Text1") ? afterSink : row.focus);
}

// The first column tells ordersGoOutByteForByte how to fill the window. Its texts must match the
// ones compared there, since one it does not know would be treated as a plain sale on a title.
void TestRepoCheck::ordersGoOutByteForByte_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("event");
    // A yield below one tests the number formats: 0.5 is .5 in the record and 0.50 in the log. A
    // sale carries the title's block (f_vent, titref, period, tasvig), and its commission is .32
    // where a buy's is .27.
    QTest::newRow("sell on an individual title, yield 0.5")
        << "sell"
        << "codusu=OPER1|codope=2|tipord=V|codmer=r|modneg=N|codtit=TIND|cserie=T|codemi=0|tiptit=PAG|plaord=7|"
           "plaliq=1|valnom=100000|precio=.5|fecven=09/03/2026|codmie=OPER1|codacb=A01|codcas=01|codclb=01|"
           "ctacli=01|ctacod=1|ctatcu=01|comccb=.32|codclc=010001|f_vent=31/12/2030|t_indv=1|titref=T1|period=6|"
           "tasvig=6.5|rentax=F"
        << utf8("1|Ingreso de orden Tipo:Venta Emision:TINDT Título Referencia:T1 Plazo:7 Rendimiento:0.50 "
                "Monto:100000.00 Cliente:010001 Sector:01 Cuenta:01 1 01 Comision:0.320000");
    // A cross goes out as codope 6 with tipord * and holds two clients. The plain fields are the
    // seller's, with commission .32, and the ones starting with c_ are the buyer's, with .27. The
    // same client may be on both sides.
    QTest::newRow("cross on an individual title")
        << "cross"
        << "codusu=OPER1|codope=6|tipord=*|codmer=r|modneg=N|codtit=TIND|cserie=T|codemi=0|tiptit=PAG|plaord=7|"
           "plaliq=1|valnom=100000|precio=5.4|fecven=09/03/2026|codmie=OPER1|codacb=A01|codcas=01|codclb=01|"
           "ctacli=01|ctacod=1|ctatcu=01|comccb=.32|codclc=010001|c_dclb=01|c_acli=01|c_acod=1|c_atcu=01|"
           "c_mccb=.27|c_dclc=010001|f_vent=31/12/2030|t_indv=1|titref=T1|period=6|tasvig=6.5|rentax=F"
        << utf8("1|Ingreso de orden Tipo:Cruzada Emision:TINDT Título Referencia:T1 Plazo:7 Rendimiento:5.40 "
                "Monto:100000.00 Cliente Venta:010001 Sector:01 Cuenta:01 1 01 Comision:0.320000 Cliente "
                "Compra:010001 Sector:01 Cuenta:01 1 01 Comision:0.270000");
    // The buyer says that he wants an individual title, t_indv=1, but names none: f_vent, titref,
    // period and tasvig are absent from the record, and the log has no "Título Referencia".
    QTest::newRow("buy on an individual title: no title block")
        << "buy of a title"
        << "codusu=OPER1|codope=2|tipord=C|codmer=r|modneg=N|codtit=TIND|cserie=T|codemi=0|tiptit=PAG|plaord=7|"
           "plaliq=1|valnom=100000|precio=5.4|fecven=09/03/2026|codmie=OPER1|codacb=A01|codcas=01|codclb=01|"
           "ctacli=01|ctacod=1|ctatcu=01|comccb=.27|codclc=010001|t_indv=1|rentax=F"
        << utf8("1|Ingreso de orden Tipo:Compra Emision:TINDT Plazo:7 Rendimiento:5.40 Monto:100000.00 "
                "Cliente:010001 Sector:01 Cuenta:01 1 01 Comision:0.270000");
}

void TestRepoCheck::ordersGoOutByteForByte()
{
    QFETCH(QString, order);
    QFETCH(QString, fields);
    QFETCH(QString, event);
    RepoDesk desk;
    QPointer<FrmObrix110000> window = desk.openBuy();
    QVERIFY(window);
    if (order == QLatin1String("buy of a title")) {
        // openBuy has already validated REPOA; without dropping the mark the field would still
        // count as accepted when the new code is put in.
        window->VALORX->setAccepted(false);
        window->VALORX->setText(QStringLiteral("TINDT"));
        window->VALORX_Validate();
    } else {
        // The last argument makes the sale on title T1 a cross. Both kinds need the title
        // validated, which the buy above does without.
        RepoDesk::titleSale(window, "T1", order == QLatin1String("cross"));
    }
    // Set after titleSale, so that nothing done in preparing the sale can replace the yield.
    if (order == QLatin1String("sell"))
        window->RENDIM->setValue(0.5);
    window->AceptarIngreso();
    QCOMPARE(desk.user.messages->texts(), QStringList());
    QTRY_VERIFY(!window);
    const QList<testing::JournalEntry> sent = desk.journal("enviar_orden");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(fieldsOf(sent[0].record), fields);
    QList<qint32> lengths;
    QCOMPARE(sent[0].record, testing::expectedOrder(fields, &lengths));
    QCOMPARE(sent[0].lengths, lengths);
    QCOMPARE(desk.events(), QStringList{event});
}

// Another user's pending order, its repo days and yield changed: code "4", the order named, the
// house acting; the event text shows the values as opened and the order's owner and agent.
void TestRepoCheck::modificationNamesWhatChanged()
{
    RepoDesk desk;
    // The order is handed over before the window opens, because the window reads it while opening
    // for a modification.
    chosenOrder("OPER2");
    // No side is given: a modification takes it from the order handed over, a buy, and the record
    // says tipord=C.
    QPointer<FrmObrix110000> window = desk.open("1201001", "M", nullptr);
    QVERIFY(window);
    QCOMPARE(desk.user.messages->texts(), QStringList());
    // 14 days keep the order valid: 10 March + 14 is Tuesday 24 March, neither weekend nor out of
    // the range of 1 to 120.
    window->PLAORD->setValue(14);
    window->RENDIM->setValue(5.6);
    window->AceptarIngreso();
    QCOMPARE(desk.user.messages->texts(), QStringList());
    QTRY_VERIFY(!window);
    const QList<testing::JournalEntry> sent = desk.journal("enviar_orden");
    QCOMPARE(sent.size(), 1);
    // codope 4 with numord and fecord identifies the order being changed. The record has the new
    // values without the old ones, and OPER1 and A01 as those who act, although the order belongs
    // to OPER2 and A02. The condic=C is the "Casa" of the log.
    const QString fields = QStringLiteral(
        "codusu=OPER1|codope=4|numord=2005|fecord=09/03/2026|tipord=C|codmer=r|modneg=N|codtit=REPO|cserie=A|"
        "codemi=0|tiptit=BE|plaord=14|plaliq=1|valnom=100000|precio=5.6|fecven=09/03/2026|codmie=OPER1|codacb=A01|"
        "codcas=01|codclb=01|ctacli=01|ctacod=1|ctatcu=01|comccb=.27|codclc=010001|condic=C|t_indv=0|rentax=F");
    QCOMPARE(fieldsOf(sent[0].record), fields);
    QCOMPARE(sent[0].record, testing::expectedOrder(fields));
    // An old value stands in brackets behind the new one, and only where the two differ: Plazo:14
    // (7) and Rendimiento:5.60 (5.40), but the amount, the T + 1 and the commission have none.
    QCOMPARE(desk.events(),
             QStringList{utf8("1|Actualización de orden No 2005 del 09/03/2026 Tipo:Compra Emision:REPOA Plazo:14 (7) "
                              "T + :1 Rendimiento:5.60 (5.40) Monto:100000.00 Cliente:010001 Sector:01 Cuenta:01 1 01 "
                              "Comision:0.270000 :: Casa:01 Usuario:OPER1 (OPER2) Agente:A01 (A02) Condición:Casa")});
}

// The owner is the user himself, but the order's agent is still A02 and the acting one A01. That
// difference does not count as a change: what decides is whether the entered values differ from
// the ones opened.
void TestRepoCheck::unchangedModificationClosesUnsent()
{
    RepoDesk desk;
    chosenOrder("OPER1");
    QPointer<FrmObrix110000> window = desk.open("1201001", "M", nullptr);
    QVERIFY(window);
    window->AceptarIngreso();
    // This message is a notice and not a refusal, so the window closes after it. Nothing goes to
    // the server or to the log.
    QCOMPARE(desk.user.messages->texts(), QStringList{QStringLiteral("La oferta mantiene los valores originales")});
    QTRY_VERIFY(!window);
    QCOMPARE(desk.journal("enviar_orden").size(), 0);
    QCOMPARE(desk.events(), QStringList());
}

// A house that has not said who modifies its orders sends no modification: the server would get
// no condition.
void TestRepoCheck::modificationWithoutHouseSettingIsRefused()
{
    RepoDesk desk;
    chosenOrder("OPER1");
    // Cleared after the desk is set up, so that the setting is missing when the window opens and
    // when it accepts.
    gParCas.clear();
    QPointer<FrmObrix110000> window = desk.open("1201001", "M", nullptr);
    QVERIFY(window);
    // Something has to change, or the accept would end with the notice about the original values
    // and never need the setting.
    window->PLAORD->setValue(14);
    window->AceptarIngreso();
    QCOMPARE(desk.user.messages->count(), 1);
    // The beginning of the text is enough to identify the refusal; the test does not fix the rest
    // of the wording.
    QVERIFY(desk.user.messages->texts().constFirst().startsWith(utf8("No está definido")));
    QVERIFY(window);
    QCOMPARE(desk.journal("enviar_orden").size(), 0);
}

// A refusal leaves the window open with the entry, logs the warning and shows the reply's text;
// a new order names no offer in it.
void TestRepoCheck::serversRefusalKeepsTheWindow()
{
    // The arguments go to the simulator and make it answer 34 to what it receives, so the refusal
    // comes after the window's own check has passed.
    RepoDesk desk({QStringLiteral("--reply"), QStringLiteral("34")});
    QPointer<FrmObrix110000> window = desk.openBuy();
    QVERIFY(window);
    window->AceptarIngreso();
    // The two spaces after "Oferta" are meant: the offer's number would stand between them, and a
    // new order has none yet.
    const QString text = utf8("Operación no realizada. Oferta  no está disponible");
    QCOMPARE(desk.user.messages->texts(), QStringList{text});
    QVERIFY(window);
    // The window keeps the server's code as a 16-bit number, and the comparison needs the same
    // type on both sides.
    QCOMPARE(window->RespuestaServidor, qint16(34));
    // The order did reach the server, unlike those refused by the window, whose journal stays
    // empty.
    QCOMPARE(desk.journal("enviar_orden").size(), 1);
    const QStringList events = desk.events();
    QCOMPARE(events.size(), 1);
    // The 2 in front marks the warning. The entry is checked at both ends: the usual description
    // of the order first, then the code and the same text that the user was shown.
    QVERIFY2(events[0].startsWith(utf8("2|Ingreso de orden Tipo:Compra")), qPrintable(events[0]));
    QVERIFY2(events[0].endsWith(utf8(" :: ERR-34: ") + text), qPrintable(events[0]));
}

// Supplies main with the application object that the windows and their focus need, and runs the
// slots of the class.
QTEST_MAIN(TestRepoCheck)
#include "tst_repocheck.moc"
