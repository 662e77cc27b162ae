// The secondary order window's accept with its whole-order check: a normal sale of BSECA for
// client 010001 that reaches the exchange, and one change to it per step that makes exactly that
// step refuse, with its message and the field that gets the focus; an order of each operation
// code that passes and goes out byte for byte; the user's own rights re-checked at the accept;
// the unchanged modification; a failed look-up.

#include "tests/orders/secondary/secondarydesk.h"
#include "tests/orders/shared/housewithletters.h"

using namespace vaduru;
using testing::CheckDesk;
using testing::day;
using testing::fieldsOf;
using testing::focusName;
using testing::kServerDate;

namespace {

// Turns the source text's bytes into a QString as UTF-8, so that accents such as those in
// "Garantía" compare equal to the window's messages.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

using W = FrmOBRIX110200 *;

// Sets the text from code, which neither moves the focus nor counts as leaving the field;
// validation that runs on leaving has to be called separately. The name must be that of a line
// edit in the window, because the result of findChild is used at once. Passing {} gives a null
// string and empties the field.
void setText(W window, const char *name, const QString &value)
{
    window->findChild<QLineEdit *>(QString::fromLatin1(name))->setText(value);
}

// An invalid QVariant, which is what {} becomes here, empties the field, while 0 is a real entry.
// The difference decides cases: PLAORD set to {} is refused at step 33 as having no term, PLAORD
// set to 0 is a T+0 order and gets as far as step 38.
void setNumber(W window, const char *name, const QVariant &value)
{
    // As with setText, the name must be that of an existing field, here a NumberField; a line
    // edit's name would not be found.
    auto *field = window->findChild<ui::NumberField *>(QString::fromLatin1(name));
    if (value.isValid())
        field->setValue(value);
    else
        field->clear();
}

// The sale becomes a normal cross whose buyer is 010001 too.
void makeCross(W window)
{
    setText(window, "TIPORD", QStringLiteral("*"));
    // A hidden widget cannot hold the keyboard focus, and the cross rows expect it on buyer's
    // fields such as CODSE1 or CTACOC, so the fields are shown before the accept runs.
    for (QWidget *field : std::initializer_list<QWidget *>{window->CODCLC, window->CODSE1, window->CTACLC,
                                                           window->CTACOC, window->CTATCC, window->COMCCC})
        field->setVisible(true);
    // The buyer gets the seller's own client and account: sector 01, client part 01, correlative
    // 1, type 01. As that account is registered, an unaltered cross passes the whole check, and a
    // row has to spoil one buyer's field only. COMCCC gets no value, which is why the expected
    // cross record carries c_mccb=0.
    setText(window, "CODCLC", QStringLiteral("010001"));
    setText(window, "CODSE1", QStringLiteral("01"));
    setText(window, "CTACLC", QStringLiteral("01"));
    setNumber(window, "CTACOC", 1);
    setText(window, "CTATCC", QStringLiteral("01"));
}

// A side's client the house has not registered, with the sector and account given, correlative 1.
void unregisteredClient(W window, bool buyer, const char *sector, const char *clientPart, const char *type)
{
    // The cross has to come first: makeCross writes the registered client 010001 and its account
    // into the buyer's fields, and the lines below then replace them.
    if (buyer)
        makeCross(window);
    // A client without a registered account is needed to reach the rules that pair sector, client
    // part and type (steps 74 to 79, and 91 to 96 for the buyer). Under 010001 a different account
    // is refused before them, as row 73 shows with correlative 2.
    setText(window, buyer ? "CODCLC" : "CODCLI", QStringLiteral("010009"));
    setText(window, buyer ? "CODSE1" : "CODSEC", QString::fromLatin1(sector));
    setText(window, buyer ? "CTACLC" : "CTACLI", QString::fromLatin1(clientPart));
    setNumber(window, buyer ? "CTACOC" : "CTACOD", 1);
    setText(window, buyer ? "CTATCC" : "CTATCU", QString::fromLatin1(type));
}

// The sale on individual title T1 of TINDT, its title accepted, without minimum or multiple.
void individualTitle(CheckDesk &, W window, const char *title = "T1")
{
    // The fields are written directly and no validation of the issue runs. T_INDV and NO_MUL go
    // together: they say that the issue is an individual title and that it has neither minimum nor
    // multiple, and the check compares both claims with the issue at steps 18 and 22.
    setText(window, "VALORX", QStringLiteral("TINDT"));
    setNumber(window, "T_INDV", 1);
    setNumber(window, "NO_MUL", 1);
    // NUMTIT must be visible because row 24 expects the focus on it.
    window->NUMTIT->setVisible(true);
    setText(window, "NUMTIT", QString::fromLatin1(title));
    // A disabled field is how the window marks a title as accepted. Row 24 enables it again and is
    // refused for exactly that, as row 8 is with VALORX.
    window->NUMTIT->setEnabled(false);
}

// One row of the refusal table. The number in front of the tag is the step expected to refuse, so
// the change has to leave the order acceptable to the steps with lower numbers.
struct CheckCase {
    // Becomes the name of the data row, by which one case can be run alone. Where a step has two
    // rows, as 0, 6 and 16 have, the words after the number keep the names apart.
    const char *tag;
    // Runs once the window is open and its issue accepted, just before the accept. A change to the
    // database or to a global therefore stands for something that happened while the user was
    // filling in the order.
    std::function<void(CheckDesk &, W)> change;
    // Compared as a whole, so doubled blanks, a blank at the end and differences in capitals
    // between similar messages all count.
    QString message;
    QString focus; // "Text1": where the focus sink passes it on; "=": where it was
};

// The rows follow the order of the check's steps. Several of them change globals and do not put
// them back; the test builds a new CheckDesk for each row, and the later rows depend on starting
// from its settings again.
const QList<CheckCase> &checkCases()
{
    // Built at the first call, and not during static initialisation, so it does not depend on the
    // order in which other source files set up their globals. The list lives until the program
    // ends, which keeps the references and tags taken from it valid.
    static const QList<CheckCase> cases = {
        {"0 session finished", [](CheckDesk &, W) { gEstadoSecundario = QStringLiteral("C"); },
         utf8("La sesión del mercado secundario no esta activa ...Verifique"), "Text1"},
        {"0 read-only user", [](CheckDesk &, W) { gAcceso = QStringLiteral("R"); },
         QStringLiteral("El usuario no esta autorizado a ingresar ofertas ...Verifique"), "Text1"},
        {"1 guarantee expired", [](CheckDesk &, W) { gOpeGar = QStringLiteral("N"); },
         utf8("Garantía para operar vencida"), "Text1"},
        {"2 no market", [](CheckDesk &, W w) { setText(w, "CODMER", {}); },
         QStringLiteral("A la oferta le falta el código de mercado ...Verifique"), "Text1"},
        {"3 no modality", [](CheckDesk &, W w) { setText(w, "MODNEG", {}); },
         utf8("A la oferta le falta la modalidad de negociación ...Verifique"), "Text1"},
        {"4 no side", [](CheckDesk &, W w) { setText(w, "TIPORD", {}); },
         QStringLiteral("A la oferta le falta ingresar el tipo de oferta ...Verifique"), "Text1"},
        {"5 no auctions",
         [](CheckDesk &, W w) {
             // Both changes are needed. With auctions in operation a sale of modality R passes
             // this step: row 54 gets to the amount with it.
             gParSR = QStringLiteral("N");
             setText(w, "MODNEG", QStringLiteral("R"));
         },
         QStringLiteral("No opera modalidad remate en mercado secundario ...Verifique"), "Text1"},
        {"6 agreed-price buy without the sale's date",
         [](CheckDesk &, W w) {
             // The number of the sale is filled in so that only its date is left to complain
             // about. An agreed-price buy answers an existing sale and has to name it by number
             // and date.
             setText(w, "TIPORD", QStringLiteral("C"));
             setText(w, "MODNEG", QStringLiteral("P"));
             setNumber(w, "NUMORD", 1008);
         },
         QStringLiteral("A la oferta le falta la fecha de la orden de venta  ...Verifique"), "Text1"},
        {"6 modification without the order's number", [](CheckDesk &, W) { AccionOrden = QStringLiteral("M"); },
         utf8("A la oferta le falta el número de la orden  ...Verifique"), "Text1"},
        {"7 no issue", [](CheckDesk &, W w) { setText(w, "VALORX", {}); },
         utf8("A la oferta le falta ingresar código de la emisión a negociar ...Verifique"), "Text1"},
        {"8 issue not accepted", [](CheckDesk &, W w) { w->VALORX->setEnabled(true); },
         utf8("Los valores asociados a la emisión no han sido asignados ...Presione <Enter> "), "VALORX"},
        {"9 issue no longer in force", [](CheckDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_estado = 'I'"); },
         utf8("Emisión no encontrada ...Verifique"), "Text1"},
        {"10 issue blocked since its validation",
         [](CheckDesk &d, W) {
             // The issue was accepted before this row of the block table existed, so the refusal
             // proves that the accept looks the block up again and does not rely on the earlier
             // validation.
             d.sql("INSERT INTO tqx_emision_blq (tqx_codtit, tqx_cserie, tqx_valorx) VALUES ('BSEC', 'A', 'BSECA')");
         },
         utf8("La emisión seleccionda se encuentra bloqueada por el administrador"), "Text1"},
        {"11 foreign issue, agent not enabled",
         [](CheckDesk &d, W) {
             // A foreign issue takes two permissions, tested one at a time: gTitex2 for the agent
             // here, gTitex1 for the house in the next row. The switch alone would not matter for
             // an issue that is not foreign.
             d.sql("UPDATE tqx_emisiones SET tqx_coloca = 'I'");
             gTitex2 = QStringLiteral("N");
         },
         QStringLiteral("El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique"),
         "Text1"},
        {"12 foreign issue, house not enabled",
         [](CheckDesk &d, W) {
             // gTitex2 keeps the desk's value; were it "N" as well, step 11 would refuse first and
             // this step would not be reached.
             d.sql("UPDATE tqx_emisiones SET tqx_coloca = 'I'");
             gTitex1 = QStringLiteral("N");
         },
         QStringLiteral("La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique"),
         "Text1"},
        {"14 band gone", [](CheckDesk &d, W) { d.sql("DELETE FROM tqx_banda_precios"); },
         utf8("No se puede obtener la banda de precio para la emisión ...Verifique"), "Text1"},
        {"15 band of 0", [](CheckDesk &d, W) { d.sql("UPDATE tqx_banda_precios SET tqx_prcini = 0"); },
         utf8("La emisión no tiene definido una banda de precios válida para la negociación ...Verifique"), "Text1"},
        {"16 multiple gone", [](CheckDesk &d, W) { d.sql("DELETE FROM tqx_consolidado"); },
         utf8("No se puede obtener el Múltiplo y Mínimo para la negociación ...Verifique"), "Text1"},
        {"16 individual-title flag empty", [](CheckDesk &, W w) { setNumber(w, "T_INDV", {}); },
         utf8("No se puede obtener el Múltiplo y Mínimo para la negociación ...Verifique"), "Text1"},
        {"17 multiple of 0", [](CheckDesk &d, W) { d.sql("UPDATE tqx_consolidado SET tqx_mulkav = 0"); },
         utf8("La emisión no tiene definido un Múltiplo y/o Mínimo válido para la negociación ...Verifique"), "Text1"},
        {"18 said without minimum or multiple",
         [](CheckDesk &, W w) {
             // T_INDV alone is not enough for this step: row 22 sets only that and passes here, to
             // be refused four steps later with another message.
             setNumber(w, "T_INDV", 1);
             setNumber(w, "NO_MUL", 1);
         },
         utf8("La emisión no es un título individual sin minimo ni multiplo y esta  identificada de esa forma "
              "...Verifique"),
         "Text1"},
        {"19 no issue date", [](CheckDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_f_emis = NULL"); },
         utf8("La emisión no tiene fecha de emisión ...Verifique"), "Text1"},
        {"20 issued tomorrow",
         [](CheckDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_f_emis = ?", {kServerDate.addDays(1)}); },
         utf8("La emisión no puede ser negociada en el mercado secundario antes de su fecha de emisión "
              "...Verifique"),
         "Text1"},
        {"21 fixed income in the shares market", [](CheckDesk &, W w) { setText(w, "CODMER", QStringLiteral("2")); },
         utf8("La emisión no es de Renta Variable y esta identificada de esa forma ...Verifique"), "Text1"},
        {"22 said individual title", [](CheckDesk &, W w) { setNumber(w, "T_INDV", 1); },
         utf8("La emisión no es un título individual y esta identificada de esa forma ...Verifique"), "Text1"},
        {"23 individual title without rate type",
         [](CheckDesk &d, W w) {
             // Steps 23 to 30 judge the individual title, so their rows first move the sale from
             // BSECA to TINDT. The update is limited to TIND, the title code of that issue.
             individualTitle(d, w);
             d.sql("UPDATE tqx_emisiones SET tqx_tiptas = NULL WHERE tqx_codtit = 'TIND'");
         },
         utf8("Falta información de la emisión sobre el tipo de tasa ... Verifique"), "Text1"},
        {"24 title not accepted",
         [](CheckDesk &d, W w) {
             // The order of the two calls matters, since individualTitle itself disables NUMTIT.
             individualTitle(d, w);
             w->NUMTIT->setEnabled(true);
         },
         utf8("Las características del título de referencia no han sido asignadas ...Presione <Enter> "), "NUMTIT"},
        {"25 title gone", [](CheckDesk &d, W w) { individualTitle(d, w, "T9"); },
         utf8("Título de referencia no encontrado ...Verifique"), "Text1"},
        {"26 no title maturity", [](CheckDesk &d, W w) { individualTitle(d, w, ""); },
         utf8("Falta la fecha de vencimiento del título individual  ...Verifique"), "Text1"},
        {"27 title maturing today", [](CheckDesk &d, W w) { individualTitle(d, w, "TODAY"); },
         utf8("La fecha de vencimiento debe ser mayor a la fecha del sistema  ...Verifique"), "Text1"},
        {"28 title without rate", [](CheckDesk &d, W w) { individualTitle(d, w, "NORATE"); },
         utf8("Falta ingresar la tasa vigente del título individual  ...Verifique"), "Text1"},
        {"29 title without period", [](CheckDesk &d, W w) { individualTitle(d, w, "NOPERIOD"); },
         utf8("Falta ingresar el período de pago de intereses del título individual  ...Verifique"), "Text1"},
        {"30 title of an unknown period", [](CheckDesk &d, W w) { individualTitle(d, w, "ODDPERIOD"); },
         utf8("Período de pago de intereses inválido  ...Verifique"), "Text1"},
        {"33 no term", [](CheckDesk &, W w) { setNumber(w, "PLAORD", {}); },
         utf8("A la oferta le falta el plazo de liquidación ...Verifique"), "PLAORD"},
        {"34 term outside the modality's", [](CheckDesk &, W w) { setNumber(w, "PLAORD", 5); },
         QStringLiteral("El plazo debe estar en el rango de [0 - 3] ...Verifique"), "PLAORD"},
        {"36 settling after the maturity",
         [](CheckDesk &d, W) { d.sql("UPDATE tqx_emisiones SET tqx_f_vent = ?", {day(3, 10)}); },
         utf8("El plazo de liquidación excede la vigencia de la emisión ...Verifique"), "PLAORD"},
        {"37 settling after an amortisation",
         [](CheckDesk &d, W) {
             // The sale is dated Monday 9 March 2026 and settles at T+2, on the 11th, which is
             // past the amortisation of the 10th. The maturity is left alone so that step 36 lets
             // the order through.
             d.sql("UPDATE tqx_emisiones SET tqx_peramo = '6'");
             d.sql("INSERT INTO tqx_amortizacion (tqx_codtit, tqx_cserie, tqx_fecpam, tqx_peramo) "
                   "VALUES ('BSEC', 'A', ?, '6')",
                   {day(3, 10)});
         },
         utf8("El plazo de liquidación excede la fecha de la próxima amortización de la emisión ...Verifique"),
         "PLAORD"},
        {"38 T+0 after the cut-off",
         [](CheckDesk &d, W w) {
             // The cut-off concerns only same-day settlement, and the opened sale is at T+2, so
             // the term has to become 0 as well. The row counts on the desk's clock being past
             // 10:00:00.
             d.sql("UPDATE tqx_parametros SET tqx_parca1 = '10:00:00'");
             setNumber(w, "PLAORD", 0);
         },
         QStringLiteral("La oferta esta fuera de horario para negociar a T+0 ...Verifique"), "PLAORD"},
        {"39 no validity", [](CheckDesk &, W w) { w->FECVEN->setDate(QDate()); },
         QStringLiteral("A la oferta le falta ingresar la fecha de vigencia  ...Verifique"), "Text1"},
        {"40 valid until yesterday", [](CheckDesk &, W w) { w->FECVEN->setDate(kServerDate.addDays(-1)); },
         QStringLiteral("La vigencia de la orden es inferior al dia de hoy  ...Verifique"), "Text1"},
        {"41 agreed price valid tomorrow",
         [](CheckDesk &, W w) {
             // An agreed-price order is valid on its own day only, while a normal one may run
             // longer, as rows 42 to 47 presuppose. CODCCP can stay empty because the counterparty
             // is not asked for until step 57.
             setText(w, "MODNEG", QStringLiteral("P"));
             w->FECVEN->setDate(kServerDate.addDays(1));
         },
         QStringLiteral("La vigencia de la oferta deberia ser del dia ...Verifique"), "Text1"},
        {"42 valid until a holiday",
         [](CheckDesk &d, W w) {
             // 13 March 2026 is a Friday, so the weekend steps 43 and 44 cannot be the cause. It
             // also lies after the T+2 settlement on the 11th and leaves the term's own calendar
             // alone. The table keeps day, month and year in separate columns.
             d.sql("INSERT INTO tmv_d_feriados (tmv_fecdia, tmv_fecmes, tmv_fecano) VALUES (13, 3, 2026)");
             w->FECVEN->setDate(day(3, 13));
         },
         utf8("La vigencia de la orden es día feriado ...Verifique"), "Text1"},
        {"43 valid until Saturday", [](CheckDesk &, W w) { w->FECVEN->setDate(day(3, 14)); },
         utf8("La vigencia de la orden es Sábado ...Verifique"), "Text1"},
        {"44 valid until Sunday", [](CheckDesk &, W w) { w->FECVEN->setDate(day(3, 15)); },
         QStringLiteral("La vigencia de la orden es Domingo ...Verifique"), "Text1"},
        {"46 valid past the maturity less the term",
         [](CheckDesk &d, W w) {
             // Validity and term are added together: an order still open on 19 March would settle
             // at T+2 on the 21st at the earliest, after the maturity on the 20th. Dealt today it
             // settles on the 11th, so step 36 is passed.
             d.sql("UPDATE tqx_emisiones SET tqx_f_vent = ?", {day(3, 20)});
             w->FECVEN->setDate(day(3, 19));
         },
         utf8("La vigencia de la orden más el plazo de liquidación exceden la vigencia de la emisión ...Verifique"),
         "Text1"},
        {"47 valid past an amortisation",
         [](CheckDesk &d, W w) {
             // The same sum against an amortisation: valid until the 16th plus two days gives the
             // 18th, past the 17th. Settlement from today falls on the 11th, which keeps step 37
             // satisfied.
             d.sql("UPDATE tqx_emisiones SET tqx_peramo = '6'");
             d.sql("INSERT INTO tqx_amortizacion (tqx_codtit, tqx_cserie, tqx_fecpam, tqx_peramo) "
                   "VALUES ('BSEC', 'A', ?, '6')",
                   {day(3, 17)});
             w->FECVEN->setDate(day(3, 16));
         },
         utf8("La vigencia de la orden más el plazo de liquidación excede la fecha de la próxima amortización de "
              "la emisión ...Verifique"),
         "Text1"},
        {"48 no price", [](CheckDesk &, W w) { setNumber(w, "PRECIO", {}); },
         QStringLiteral("A la oferta le falta el precio ...Verifique"), "PRECIO"},
        {"49 price above the band", [](CheckDesk &, W w) { setNumber(w, "PRECIO", 99.5); },
         QStringLiteral("Precio fuera de la banda de precios [97.000000% - 99.000000%] ...Verifique"), "PRECIO"},
        {"50 price above the primary market's",
         [](CheckDesk &d, W) {
             // A primary-market sale of the same issue at 98 caps the secondary price. The order's
             // 98.5 lies inside its band of 97 to 99, so step 49 passes and only the cap can
             // refuse it.
             d.sql("INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, "
                   "tqx_valorx, tqx_rentax, tqx_codsec, tqx_precio) VALUES (1, ?, 'P', 'p', 'N', 'V', 'BSECA', 'F', "
                   "'01', 98)",
                   {kServerDate});
         },
         QStringLiteral("No puede exceder el precio [98.000000%] disponible en mercado primario ...Verifique"),
         "PRECIO"},
        {"51 no amount", [](CheckDesk &, W w) { setNumber(w, "VALNOM", {}); },
         QStringLiteral("A la oferta le falta el monto  ...Verifique"), "VALNOM"},
        {"52 not a multiple", [](CheckDesk &, W w) { setNumber(w, "VALNOM", 100500); },
         QStringLiteral("El monto no es multiplo ...Verifique"), "VALNOM"},
        {"53 below the minimum", [](CheckDesk &, W w) { setNumber(w, "VALNOM", 5000); },
         utf8("El monto es menor al monto mínimo ...Verifique"), "VALNOM"},
        {"54 auction below the market minimum",
         [](CheckDesk &, W w) {
             // The market minimum depends on the modality: gParRF for auctions, gParPF for agreed
             // prices, gParCF for crosses. The amount of 100000 meets the issue's own multiple and
             // minimum at steps 52 and 53 and falls short only of the 2000000 set here.
             gParRF = 2000000;
             setText(w, "MODNEG", QStringLiteral("R"));
         },
         utf8("El monto ingresado es menor al monto mínimo ($2,000,000.00) para remate ...Verifique"), "VALNOM"},
        {"55 agreed price below the market minimum",
         [](CheckDesk &, W w) {
             // The amount is judged before the counterparty, so this agreed sale can leave CODCCP
             // empty and still be refused for its amount.
             gParPF = 2000000;
             setText(w, "MODNEG", QStringLiteral("P"));
         },
         utf8("El monto ingresado es menor al monto mínimo ($2,000,000.00) para precios convenidos ...Verifique"),
         "VALNOM"},
        {"56 cross below the market minimum",
         [](CheckDesk &, W w) {
             // Here the modality C makes it a cross for the minimum, with TIPORD still a sale. The
             // cross of makeCross is the other kind: modality N and TIPORD "*".
             gParCF = 2000000;
             setText(w, "MODNEG", QStringLiteral("C"));
         },
         utf8("El monto ingresado es menor al monto mínimo ($2,000,000.00) para cruces ...Verifique"), "VALNOM"},
        {"57 agreed sale without counterparty", [](CheckDesk &, W w) { setText(w, "MODNEG", QStringLiteral("P")); },
         QStringLiteral("A la oferta le falta ingresar la Casa Corredora Contraparte ...Verifique"), "Text1"},
        {"58 agreed sale to the own house",
         [](CheckDesk &, W w) {
             // The signed-on house is 01. The agreed sale that passes in orderOfEachCodeGoesOut
             // differs from this one only in naming house 02.
             setText(w, "MODNEG", QStringLiteral("P"));
             setText(w, "CODCCP", QStringLiteral("01"));
         },
         QStringLiteral("No se permite colocar la casa que vende como contraparte ...Verifique"), "Text1"},
        {"59 unknown counterparty",
         [](CheckDesk &, W w) {
             // House 09 is filled in and is not the user's own, so steps 57 and 58 let it through
             // and the look-up of the house has to fail.
             setText(w, "MODNEG", QStringLiteral("P"));
             setText(w, "CODCCP", QStringLiteral("09"));
         },
         utf8("Código de casa corredora de la contraparte no encontrado ...Verifique"), "Text1"},
        {"60 international without reference", [](CheckDesk &, W w) { setNumber(w, "OP_INT", 1); },
         utf8("Debe ingresar el número de referencia de la operación internacional ...Verifique"), "Text1"},
        {"61 all-or-nothing withdrawn",
         [](CheckDesk &, W w) {
             // The modality stays normal, where all-or-nothing is otherwise allowed, so the switch
             // alone causes the refusal.
             gParTN = QStringLiteral("N");
             setNumber(w, "TN_ORD", 1);
         },
         utf8("La condición todo o nada ha sido deshabilitada por el administrador ...Verifique"), "Text1"},
        {"62 all-or-nothing at auction",
         [](CheckDesk &, W w) {
             // The reverse of the row above: the switch stays as the desk has it and the modality
             // is wrong. gParRF is not raised, so the auction's 100000 gets past step 54.
             setText(w, "MODNEG", QStringLiteral("R"));
             setNumber(w, "TN_ORD", 1);
         },
         utf8("La condición todo o nada solo aplica a la modalidad normal y no se permite para los titulos "
              "individuales sin minimo ni multiplo ...Verifique"),
         "Text1"},
        {"63 all-or-nothing on both sides of a cross",
         [](CheckDesk &, W w) {
             // TN_ORD is the condition of the sale and TN_ORC that of the buy. Each is acceptable
             // alone; the refusal is for both at once.
             makeCross(w);
             setNumber(w, "TN_ORD", 1);
             setNumber(w, "TN_ORC", 1);
         },
         utf8("La condición todo o nada en una operación cruzada solo se puede aplicar a la compra o a la venta "
              "pero no a ambas ...Verifique"),
         "Text1"},
        {"64 no sector", [](CheckDesk &, W w) { setText(w, "CODSEC", {}); },
         utf8("A la oferta le falta ingresar el sector económico del cliente que Vende ...Verifique"), "CODCLI"},
        {"65 unknown sector", [](CheckDesk &, W w) { setText(w, "CODSEC", QStringLiteral("99")); },
         utf8("El Sector Económico del Cliente que Vende No es válido ...Verifique"), "CODCLI"},
        {"66 AFP without enablement",
         [](CheckDesk &, W w) {
             // gNegAfp matters only together with certain sectors: the sale's own sector 01 would
             // pass with the same setting. Sector 04 gives the AFP message here, and sector 41 in
             // the next row gives the one for funds under the same switch.
             gNegAfp = QStringLiteral("N");
             setText(w, "CODSEC", QStringLiteral("04"));
         },
         QStringLiteral("La Casa Corredora no esta autorizada a operar con AFP's ... Verifique "), "CODCLI"},
        {"67 fund without enablement",
         [](CheckDesk &, W w) {
             gNegAfp = QStringLiteral("N");
             setText(w, "CODSEC", QStringLiteral("41"));
         },
         utf8("La Casa Corredora no esta autorizada a operar con Fondos de Inversión ... Verifique "), "CODCLI"},
        {"68 five-character client", [](CheckDesk &, W w) { setText(w, "CODCLI", QStringLiteral("01001")); },
         utf8("El Cliente casa que Vende debe tener 6 dígitos ...Verifique"), "CODCLI"},
        {"69 a buy for another house's client",
         [](CheckDesk &, W w) {
             // A plain buy keeps its client in CODCLI too; the separate buyer's fields serve
             // crosses. The side only changes the message, from "Vende" to "Compra". 020001 has
             // the six characters that step 68 wants but starts with another house's code.
             setText(w, "TIPORD", QStringLiteral("C"));
             setText(w, "CODCLI", QStringLiteral("020001"));
         },
         QStringLiteral("El Cliente casa que Compra debe de iniciar con 01 ...Verifique"), "CODCLI"},
        {"70 no account client part", [](CheckDesk &, W w) { setText(w, "CTACLI", {}); },
         QStringLiteral("A la oferta le falta ingresar el cliente de la cuenta del cliente que Vende ...Verifique"),
         "CODCLI"},
        {"71 no correlative", [](CheckDesk &, W w) { setNumber(w, "CTACOD", {}); },
         QStringLiteral("A la oferta le falta ingresar el correlativo de cuenta del cliente que Vende ...Verifique"),
         "CODCLI"},
        {"72 no account type", [](CheckDesk &, W w) { setText(w, "CTATCU", {}); },
         QStringLiteral("A la oferta le falta ingresar el tipo de la cuenta del cliente que Vende ...Verifique"),
         "CODCLI"},
        {"73 not the registered account", [](CheckDesk &, W w) { setNumber(w, "CTACOD", 2); },
         utf8("La información del cliente 010001 no corresponde con la registrada ...Verifique"), "CODCLI"},
        {"74 own account on another client part",
         [](CheckDesk &, W w) { unregisteredClient(w, false, "01", "02", "01"); },
         utf8("El cliente de la cuenta debe ser 01 para el sector económico especificado...Verifique"), "CODCLI"},
        {"75 fund on 1307", [](CheckDesk &, W w) { unregisteredClient(w, false, "41", "1307", "02"); },
         utf8("El cliente de la cuenta debe ser 01, 1304, 1305 y 1306 para el sector económico especificado..."
              "Verifique"),
         "CODCLI"},
        {"76 portfolio of type 01", [](CheckDesk &, W w) { unregisteredClient(w, false, "02", "01", "01"); },
         QStringLiteral("El tipo de cuenta no corresponde con el Sector Economico especificado ...Verifique"), "Text1"},
        {"77 fund 07 on 1304 of type 02", [](CheckDesk &, W w) { unregisteredClient(w, false, "07", "1304", "02"); },
         QStringLiteral("El tipo de cuenta debe de ser 01 para el Sector Economico declarado...Verifique"), "Text1"},
        {"78 fund 07 on the house of type 01", [](CheckDesk &, W w) { unregisteredClient(w, false, "07", "01", "01"); },
         QStringLiteral("El tipo de cuenta debe de ser 03 para el Sector Economico declarado...Verifique"), "Text1"},
        {"79 fund 41 on the house of type 02", [](CheckDesk &, W w) { unregisteredClient(w, false, "41", "01", "02"); },
         QStringLiteral("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique"), "Text1"},
        {"80 cross, buyer without sector",
         [](CheckDesk &, W w) {
             // From here on the seller's side stays as opened and passes steps 64 to 79, so what
             // is refused is the buyer. Each change has to follow makeCross, which would otherwise
             // overwrite it.
             makeCross(w);
             setText(w, "CODSE1", {});
         },
         utf8("A la oferta le falta ingresar el sector económico del cliente que Compra ...Verifique"), "CODSE1"},
        {"81 cross, buyer's unknown sector",
         [](CheckDesk &, W w) {
             makeCross(w);
             setText(w, "CODSE1", QStringLiteral("99"));
         },
         utf8("El Sector Económico del Cliente que Compra No Existe ...Verifique"), "CODSE1"},
        {"82 cross, buyer AFP without enablement",
         [](CheckDesk &, W w) {
             // The seller's sector 01 is untouched by gNegAfp, so steps 66 and 67 pass and only
             // the buyer's 04 is caught. The expected text has "corredora" in small letters where
             // step 66 has a capital; the two are not interchangeable.
             makeCross(w);
             gNegAfp = QStringLiteral("N");
             setText(w, "CODSE1", QStringLiteral("04"));
         },
         QStringLiteral("La Casa corredora no esta autorizada a operar con AFP's ... Verifique "), "CODSE1"},
        {"83 cross, own account against portfolio",
         [](CheckDesk &, W w) {
             // The seller deals for sector 01 and the buyer for 02. Both sectors are valid in
             // themselves; it is the pair that is refused.
             makeCross(w);
             setText(w, "CODSE1", QStringLiteral("02"));
         },
         QStringLiteral("La operacion no se puede realizar entre Cuenta Propia y Cuenta de Admon de Cartera "
                        "...Verifique"),
         "CODSE1"},
        {"84 cross, buyer of five characters",
         [](CheckDesk &, W w) {
             // The buyer's messages for length and prefix leave out the side, unlike those of
             // steps 68 and 69, and the focus goes to CODCLC.
             makeCross(w);
             setText(w, "CODCLC", QStringLiteral("01001"));
         },
         utf8("El Cliente casa debe tener 6 dígitos ...Verifique"), "CODCLC"},
        {"85 cross, another house's buyer",
         [](CheckDesk &, W w) {
             makeCross(w);
             setText(w, "CODCLC", QStringLiteral("020001"));
         },
         QStringLiteral("El Cliente casa debe de iniciar con 01 ...Verifique"), "CODCLC"},
        {"87 cross, buyer without client part",
         [](CheckDesk &, W w) {
             // Each gap in the buyer's account puts the focus on the field concerned, in this row
             // and the next two, whereas the same gaps on the seller's side (rows 70 to 72) all
             // send it to CODCLI.
             makeCross(w);
             setText(w, "CTACLC", {});
         },
         QStringLiteral("A la oferta le falta ingresar el cliente de la cuenta del cliente que compra ...Verifique"),
         "CTACLC"},
        {"88 cross, buyer without correlative",
         [](CheckDesk &, W w) {
             makeCross(w);
             setNumber(w, "CTACOC", {});
         },
         QStringLiteral("A la oferta le falta ingresar el correlativo de la cuenta del cliente que compra "
                        "...Verifique"),
         "CTACOC"},
        {"89 cross, buyer without type",
         [](CheckDesk &, W w) {
             makeCross(w);
             setText(w, "CTATCC", {});
         },
         QStringLiteral("A la oferta le falta ingresar el tipo de cuenta del cliente que compra ...Verifique"),
         "CTATCC"},
        {"90 cross, buyer's account not registered",
         [](CheckDesk &, W w) {
             // 010001 is registered with correlative 1, so 3 fills the field, which satisfies step
             // 88, without matching the registered account.
             makeCross(w);
             setNumber(w, "CTACOC", 3);
         },
         utf8("La información del cliente casa no corresponde ...Verifique"), "CODCLC"},
        {"91 cross, buyer's own account on another part",
         [](CheckDesk &, W w) { unregisteredClient(w, true, "01", "02", "01"); },
         utf8("El cliente de la cuenta debe ser 01 para el sector económico especificado...Verifique"), "CODCLC"},
        {"92 cross, buyer's fund on 1307", [](CheckDesk &, W w) { unregisteredClient(w, true, "41", "1307", "02"); },
         utf8("El cliente de la cuenta debe ser 01, 1304, 1305 y 1306 para el sector económico especificado..."
              "Verifique"),
         "CODCLC"},
        {"93 cross, buyer's own account of type 02",
         [](CheckDesk &, W w) { unregisteredClient(w, true, "01", "01", "02"); },
         utf8("El tipo de cuenta no corresponde con el Sector Económico especificado ...Verifique"), "CTATCC"},
        {"94 cross, buyer's fund 07 on 1305 of type 02",
         [](CheckDesk &, W w) { unregisteredClient(w, true, "07", "1305", "02"); },
         QStringLiteral("El tipo de cuenta debe de ser 01 para el Sector Economico declarado...Verifique"), "CTATCC"},
        {"95 cross, buyer's fund 07 on the house of type 01",
         [](CheckDesk &, W w) { unregisteredClient(w, true, "07", "01", "01"); },
         QStringLiteral("El tipo de cuenta debe de ser 03 para el Sector Economico declarado...Verifique"), "CTATCC"},
        {"96 cross, buyer's fund 41 on the house of type 02",
         [](CheckDesk &, W w) { unregisteredClient(w, true, "41", "01", "02"); },
         QStringLiteral("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique"), "CTATCC"},
    };
    return cases;
}

// The offer administration hands over the normal sale 1008 of BSECA by `owner`, client 010001.
void chosenSale(const char *owner)
{
    // Writes the global block from which a modification window takes its order, so it has to be
    // called before desk.open. It does not set the order's number, date or price.
    SelectedOfferBlock &offer = OfertaSeleccionada;
    offer.codmer = QStringLiteral("s");
    offer.modneg = QStringLiteral("N");
    offer.tipord = QStringLiteral("V");
    offer.valorx = QStringLiteral("BSECA");
    // The owner reaches the window's CODMIE. Compared with the signed-on OPER1, it decides whether
    // the modification is of the user's own order or of another's.
    offer.codmie = QString::fromLatin1(owner);
    offer.codsec = QStringLiteral("01");
    offer.ctacli = QStringLiteral("01");
    offer.ctacod = 1;
    offer.ctatcu = QStringLiteral("01");
    offer.codcli = QStringLiteral("010001");
    offer.fecven = QStringLiteral("09/03/2026");
    offer.valnom = 100000;
}

} // namespace

// Every test builds its own CheckDesk, so no test sees another's orders, messages or database
// changes. The windows are held in a QPointer, which becomes null when the window is destroyed;
// that is how the tests tell an accept that closed the window from one that left it open.
class TestSecondaryOrderCheck : public QObject {
    Q_OBJECT

private slots:
    void saleThatPassesReachesTheExchange();
    void houseWithLettersDeals();
    void eachStepRefuses_data();
    void eachStepRefuses();
    void orderOfEachCodeGoesOut_data();
    void orderOfEachCodeGoesOut();
    void unregisteredClientAtTermGoesWithoutAccount();
    void unchangedModificationClosesUnsent();
    void modificationsByTheOwnerRule_data();
    void modificationsByTheOwnerRule();
    void readOnlyUsersF10SendsNothing();
    void failedLookupEndsTheAcceptWithOneReport_data();
    void failedLookupEndsTheAcceptWithOneReport();
    void acceptReadsTheIssueAgainIntoTheWindow();
};

// The base case for the refusal table: only because this sale passes untouched can a refusal there
// be put down to the one change made.
void TestSecondaryOrderCheck::saleThatPassesReachesTheExchange()
{
    CheckDesk desk;
    QPointer<FrmOBRIX110200> window = desk.openSale();
    QVERIFY(window);
    // Checked before the accept so that a message found later must come from the accept itself.
    QCOMPARE(desk.user.messages->texts(), QStringList());
    window->AceptarOrden();
    QCOMPARE(desk.user.messages->texts(), QStringList());
    // Waits, since the window need not be destroyed by the time AceptarOrden returns.
    QTRY_VERIFY(!window);
    const QList<testing::JournalEntry> sent = desk.orders();
    QCOMPARE(sent.size(), 1);
    // Details that are easy to get wrong: the commission is written .32 without its leading zero,
    // an unset tn_ord is empty while op_int is 0, and codclc repeats the client although the order
    // has one side only.
    const QString fields = QStringLiteral(
        "codusu=OPER1|codope=2|tipord=V|codmer=s|modneg=N|codtit=BSEC|cserie=A|codemi=0|tiptit=BE|plaord=2|"
        "valnom=100000|precio=98.5|fecven=09/03/2026|codmie=OPER1|codacb=A01|codcas=01|codclb=01|ctacli=01|"
        "ctacod=1|ctatcu=01|comccb=.32|codclc=010001|op_int=0|tn_ord=|t_indv=0");
    QCOMPARE(fieldsOf(sent[0].record), fields);
    // Two comparisons of the same order: the one above shows a readable difference field by field,
    // this one holds the raw record to the exact bytes.
    QCOMPARE(sent[0].record, testing::expectedOrder(fields));
    // An order without a reply would hold an empty optional, so this also proves that the exchange
    // answered.
    QCOMPARE(sent[0].reply, std::optional<int>(1));
}

// A house whose code has letters deals as any house does: its operator types AB0001, the rule
// fills the client's default account, and the sale goes out for house AB and is logged.
void TestSecondaryOrderCheck::houseWithLettersDeals()
{
    CheckDesk desk;
    // Replaces the user the desk signed on, so it has to come after the desk is built and before
    // the window is opened.
    testing::signOnHouseWithLetters(desk.user, {QStringLiteral("s")});
    QPointer<FrmOBRIX110200> window = desk.open("1010002", "I", true, true);
    QVERIFY(window);
    // Setting the text from code does not count as leaving the field, so the validation that
    // accepts the issue is called by hand. Without it step 8 would refuse the order.
    window->VALORX->setText(QStringLiteral("BSECA"));
    window->VALORX_Validate();
    window->PLAORD->setValue(2);
    window->PRECIO->setValue(98.5);
    window->VALNOM->setValue(100000);
    // Typed and left like real input, unlike the fields above, because leaving the field is what
    // triggers the rule that fills in sector, account and commission.
    QVERIFY(testing::typeAndLeave(window->CODCLI, testing::kLettersClient));
    // The client part of the account is AB here, where house 01 has 01: the default comes from the
    // house's code. A "01" fixed in the code would show up in this comparison.
    QCOMPARE(testing::mismatches(window, QStringLiteral("CODCCM=AB CODCLI=AB0001 CODSEC=01 CTACLI=AB CTACOD=1 "
                                                        "CTATCU=01 COMCCB=0.32")),
             QStringList());
    window->AceptarOrden();
    QCOMPARE(desk.user.messages->texts(), QStringList());
    QTRY_VERIFY(!window);
    const QList<testing::JournalEntry> sent = desk.orders();
    QCOMPARE(sent.size(), 1);
    const QString fields = QStringLiteral(
        "codusu=OPERAB|codope=2|tipord=V|codmer=s|modneg=N|codtit=BSEC|cserie=A|codemi=0|tiptit=BE|plaord=2|"
        "valnom=100000|precio=98.5|fecven=09/03/2026|codmie=OPERAB|codacb=AB1|codcas=AB|codclb=01|ctacli=AB|"
        "ctacod=1|ctatcu=01|comccb=.32|codclc=AB0001|op_int=0|tn_ord=|t_indv=0");
    QCOMPARE(fieldsOf(sent[0].record), fields);
    QCOMPARE(sent[0].record, testing::expectedOrder(fields));
    QCOMPARE(sent[0].reply, std::optional<int>(1));
    // The log keeps another number format than the record: price and commission with six decimals
    // and the amount with two, so the .32 sent to the exchange appears as 0.320000.
    db::Recordset events = desk.user.events(0);
    QCOMPARE(events.recordCount(), 1);
    QCOMPARE(
        events.text(QStringLiteral("tqx_suceso")),
        QStringLiteral(
            "Ingreso de venta de secundario normal :: Emision:BSECA T+:2 Precio:98.500000 Monto:100000.00 "
            "Vigencia:09/03/2026 Cliente:AB0001 Sector:01 Cuenta:AB 1 01 Comision:0.320000 Op.Int:No Todo/nada:No"));
}

void TestSecondaryOrderCheck::eachStepRefuses_data()
{
    // The column carries the index instead of the case, because a struct holding a std::function
    // would first have to be made known to Qt's meta-type system.
    QTest::addColumn<int>("index");
    for (int index = 0; index < checkCases().size(); ++index)
        QTest::newRow(checkCases()[index].tag) << index;
}

void TestSecondaryOrderCheck::eachStepRefuses()
{
    QFETCH(int, index);
    const CheckCase &step = checkCases()[index];
    CheckDesk desk;
    QPointer<FrmOBRIX110200> window = desk.openSale();
    QVERIFY(window);
    QCOMPARE(desk.user.messages->texts(), QStringList());
    // The accepted issue has moved the focus on to the term.
    QTRY_COMPARE(focusName(), QStringLiteral("PLAORD"));
    // Where the focus sink hands the focus on in this window.
    window->Text1->setFocus();
    // Text1 passes the focus on by itself. Where it ends up is measured in the live window and
    // kept in afterSink, so the table can say "Text1" without fixing a field name.
    QTRY_VERIFY(focusName() != QLatin1String("Text1"));
    const QString afterSink = focusName();
    // The focus is parked on a field that the table names nowhere. A refusal that fails to move it
    // to an expected field would leave it here and be noticed.
    window->COMCCB->setFocus();
    QTRY_COMPARE(focusName(), QStringLiteral("COMCCB"));
    // Comes after the focus has settled and directly before the accept, so that nothing in between
    // can react to the changed state.
    step.change(desk, window);
    window->AceptarOrden();
    // The whole list is compared: a second message, from a later step that ran on after the
    // refusal, would fail the test too.
    QCOMPARE(desk.user.messages->texts(), QStringList{step.message});
    QVERIFY(window);
    QCOMPARE(desk.ordersSent(), 0);
    // Turns the two special marks of the table into real field names; other values already are
    // field names.
    QString focus = step.focus;
    if (focus == QLatin1String("="))
        focus = QStringLiteral("COMCCB");
    else if (focus == QLatin1String("Text1"))
        focus = afterSink;
    QTRY_COMPARE(focusName(), focus);
}

void TestSecondaryOrderCheck::orderOfEachCodeGoesOut_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("fields");
    // A cross is one record with both sides in it: the seller in the usual fields, the buyer in
    // those starting with c_. Both describe the same client, since makeCross copies the account.
    QTest::newRow("6 a normal cross") << "cross"
                                      << "codusu=OPER1|codope=6|tipord=*|codmer=s|modneg=N|codtit=BSEC|cserie=A|"
                                         "codemi=0|tiptit=BE|plaord=2|valnom=100000|precio=98.5|fecven=09/03/2026|"
                                         "codmie=OPER1|codacb=A01|codcas=01|codclb=01|ctacli=01|ctacod=1|ctatcu=01|"
                                         "comccb=.32|codclc=010001|c_dclb=01|c_acli=01|c_acod=1|c_atcu=01|"
                                         "c_mccb=0|c_dclc=010001|op_int=0|tn_ord=|t_indv=0";
    // An agreed-price order has its own set of fields: op_esp and codccp are added, and tn_ord,
    // which applies to the normal modality only, is absent.
    QTest::newRow("33 an agreed-price sale") << "agreed"
                                             << "codusu=OPER1|codope=33|tipord=V|codmer=s|modneg=P|codtit=BSEC|"
                                                "cserie=A|codemi=0|tiptit=BE|plaord=2|valnom=100000|precio=98.5|"
                                                "fecven=09/03/2026|codmie=OPER1|codacb=A01|codcas=01|codclb=01|"
                                                "ctacli=01|ctacod=1|ctatcu=01|comccb=.32|codclc=010001|op_esp=0|"
                                                "op_int=0|codccp=02|t_indv=0";
    // Much shorter than the modification with code 4: term, amount, validity and client are not
    // sent. The blank after "precio=" is part of the record.
    QTest::newRow("34 a modification of an agreed-price sale")
        << "agreed modification"
        << "codusu=OPER1|codope=34|numord=1008|fecord=09/03/2026|tipord=V|codmer=s|modneg=P|codtit=BSEC|cserie=A|"
           "precio= 98.25|codmie=OPER1|codacb=A01|codcas=01|op_esp=0|codccp=02|condic=C";
    // The title's own data (f_vent, titref, period, tasvig) goes along, since the issue alone does
    // not describe it, and condic is I.
    QTest::newRow("36 a sale of an individual title")
        << "title"
        << "codusu=OPER1|codope=36|tipord=V|codmer=s|modneg=N|codtit=TIND|cserie=T|codemi=0|tiptit=PAG|plaord=2|"
           "valnom=123456|precio=101|fecven=09/03/2026|codmie=OPER1|codacb=A01|codcas=01|codclb=01|ctacli=01|"
           "ctacod=1|ctatcu=01|comccb=.32|codclc=010001|op_int=0|condic=I|f_vent=31/12/2030|t_indv=1|titref=T1|"
           "period=6|tasvig=6.5|no_mul=1";
}

// One order of each further path passes the check and reaches the exchange as its record says.
void TestSecondaryOrderCheck::orderOfEachCodeGoesOut()
{
    QFETCH(QString, order);
    QFETCH(QString, fields);
    CheckDesk desk;
    // The block has to be complete before the window is opened, including the modality P that
    // replaces the N set by chosenSale.
    if (order == QLatin1String("agreed modification")) {
        chosenSale("OPER1");
        OfertaSeleccionada.modneg = QStringLiteral("P");
    }
    QPointer<FrmOBRIX110200> window = order == QLatin1String("agreed modification")
                                          ? QPointer(desk.open("2700003", "M", true, true))
                                          : desk.openSale();
    QVERIFY(window);
    // The modification must differ from the original in something, or the accept would close the
    // window unsent as in unchangedModificationClosesUnsent.
    if (order == QLatin1String("agreed modification")) {
        setNumber(window, "PRECIO", 98.25);
    } else if (order == QLatin1String("cross")) {
        makeCross(window);
    } else if (order == QLatin1String("agreed")) {
        // Modality P calls for a counterparty other than the own house (steps 57 to 59). The
        // validity is already today, as step 41 demands.
        setText(window, "MODNEG", QStringLiteral("P"));
        setText(window, "CODCCP", QStringLiteral("02"));
    } else {
        individualTitle(desk, window);
        // Price and amount are chosen to break BSECA's limits: 101 lies above its band of 97 to
        // 99, and 123456 is no round amount. They pass because the sale is now on TINDT, which has
        // neither minimum nor multiple.
        setNumber(window, "PRECIO", 101);
        setNumber(window, "VALNOM", 123456);
    }
    window->AceptarOrden();
    QCOMPARE(desk.user.messages->texts(), QStringList());
    QTRY_VERIFY(!window);
    const QList<testing::JournalEntry> sent = desk.orders();
    QCOMPARE(sent.size(), 1);
    // The modification's price keeps the blank before a positive number.
    QCOMPARE(fieldsOf(sent[0].record), QString(fields).replace(QStringLiteral("= "), QStringLiteral("=")));
    // Uses the text as given, with its blank, because the raw record must contain it. The
    // comparison by fields above works on a copy without the blank.
    QCOMPARE(sent[0].record, testing::expectedOrder(fields));
}

// A client the house has not registered, at T+2 with no correlative and no type, goes without
// account; the same order at T+0 needs the account.
void TestSecondaryOrderCheck::unregisteredClientAtTermGoesWithoutAccount()
{
    CheckDesk desk;
    QPointer<FrmOBRIX110200> window = desk.openSale();
    QVERIFY(window);
    unregisteredClient(window, false, "05", "", "");
    // unregisteredClient always writes correlative 1, so it is cleared here to leave the account
    // entirely empty.
    setNumber(window, "CTACOD", {});
    // T+0 comes first on purpose: the refusal leaves the window open, so the same order can be
    // accepted again with nothing but its term changed.
    setNumber(window, "PLAORD", 0);
    window->AceptarOrden();
    QCOMPARE(desk.user.messages->texts(),
             QStringList{QStringLiteral(
                 "A la oferta le falta ingresar el cliente de la cuenta del cliente que Vende ...Verifique")});
    setNumber(window, "PLAORD", 2);
    window->AceptarOrden();
    QTRY_VERIFY(!window);
    QCOMPARE(desk.ordersSent(), 1);
    // Still the one message from the T+0 attempt; the second accept added none.
    QCOMPARE(desk.user.messages->count(), 1);
}

void TestSecondaryOrderCheck::unchangedModificationClosesUnsent()
{
    CheckDesk desk;
    // The block stays filled for the whole test, so both windows open on the same order.
    chosenSale("OPER1");
    QPointer<FrmOBRIX110200> window = desk.open("1201001", "M", true, true);
    QVERIFY(window);
    QCOMPARE(desk.user.messages->texts(), QStringList());
    window->AceptarOrden();
    // A notice and not a refusal: unlike in the cases of the table, the window closes afterwards.
    QCOMPARE(desk.user.messages->texts(), QStringList{QStringLiteral("La oferta mantiene los valores originales")});
    QTRY_VERIFY(!window);
    QCOMPARE(desk.ordersSent(), 0);

    // At another price the modification goes out: code "4", the order named, the house acting.
    QPointer<FrmOBRIX110200> changed = desk.open("1201001", "M", true, true);
    QVERIFY(changed);
    // The price is the only difference from the first run, yet code 4 sends the complete order.
    // Its commission is expected as .25, where a new sale of the same client has .32.
    changed->PRECIO->setValue(98.25);
    changed->AceptarOrden();
    QTRY_VERIFY(!changed);
    const QList<testing::JournalEntry> sent = desk.orders();
    QCOMPARE(sent.size(), 1);
    const QString fields = QStringLiteral(
        "codusu=OPER1|codope=4|numord=1008|fecord=09/03/2026|tipord=V|codmer=s|modneg=N|codtit=BSEC|cserie=A|"
        "codemi=0|tiptit=BE|plaord=2|valnom=100000|precio=98.25|fecven=09/03/2026|codmie=OPER1|codacb=A01|"
        "codcas=01|codclb=01|ctacli=01|ctacod=1|ctatcu=01|comccb=.25|codclc=010001|op_int=0|tn_ord=|condic=C|"
        "t_indv=0");
    QCOMPARE(fieldsOf(sent[0].record), fields);
    QCOMPARE(sent[0].record, testing::expectedOrder(fields));
}

void TestSecondaryOrderCheck::modificationsByTheOwnerRule_data()
{
    // clang-format off
    QTest::addColumn<QString>("parCas");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("message"); // empty: sent
    QTest::newRow("another user's order, the house acting") << "S" << "O" << QString();
    QTest::newRow("another user's order, each user for his own")
        << "N" << "O"
        << QStringLiteral("Usuario No esta autorizado a modificar ofertas que no sean propias ...Verifique");
    // gParCas is "S" here, as in the first row, so the refusal can come only from the user's
    // module.
    QTest::newRow("an administrator") << "S"
                                      << "M"
                                      << QStringLiteral("Usuario No esta autorizado a modificar ofertas en este "
                                                        "mercado ...Verifique");
    // clang-format on
}

// Another user's modification goes only where the house acts for its users' orders, and only an
// operator modifies in this market, whatever opened the window.
void TestSecondaryOrderCheck::modificationsByTheOwnerRule()
{
    QFETCH(QString, parCas);
    QFETCH(QString, module);
    QFETCH(QString, message);
    CheckDesk desk;
    // Set after the desk is built, so that its own settings cannot overwrite the value.
    gParCas = parCas;
    chosenSale("OPER2");
    QPointer<FrmOBRIX110200> window = desk.open("1201001", "M", true, true);
    QVERIFY(window);
    // Makes sure that the window really holds another user's order, without which the owner rule
    // would not be tested.
    QCOMPARE(testing::valueOf(window, QStringLiteral("CODMIE")), QStringLiteral("OPER2"));
    // Changed only once the window is open, which shows that the accept asks for the module itself
    // and does not rely on what was checked at opening.
    gModulo = module;
    window->AceptarOrden();
    if (message.isEmpty()) {
        QTRY_VERIFY(!window);
        QCOMPARE(desk.ordersSent(), 1);
        QCOMPARE(desk.user.messages->texts(), QStringList());
        return;
    }
    QCOMPARE(desk.user.messages->texts(), QStringList{message});
    QVERIFY(window);
    QCOMPARE(desk.ordersSent(), 0);
}

// A read-only user reaches the accept through F10 (the key does not ask the button): nothing goes.
void TestSecondaryOrderCheck::readOnlyUsersF10SendsNothing()
{
    CheckDesk desk;
    QPointer<FrmOBRIX110200> window = desk.openSale();
    QVERIFY(window);
    // Withdrawn after opening, so whatever the window decided from the earlier rights is out of
    // date and the accept has to read gAcceso again.
    gAcceso = QStringLiteral("R");
    window->COMCCB->setFocus();
    QTest::keyClick(window->COMCCB, Qt::Key_F10);
    QTRY_COMPARE(desk.user.messages->texts(),
                 QStringList{QStringLiteral("El usuario no esta autorizado a ingresar ofertas ...Verifique")});
    QVERIFY(window);
    QCOMPARE(desk.ordersSent(), 0);
}

void TestSecondaryOrderCheck::failedLookupEndsTheAcceptWithOneReport_data()
{
    // clang-format off
    QTest::addColumn<QString>("drop");
    // The T+0 hours are read only for term 0, so that row needs it; the others keep the term the
    // sale was opened with.
    QTest::addColumn<int>("term");
    QTest::newRow("issue (step 9)") << "VIEW vqx_tit_esp" << 2;
    QTest::newRow("calendar days of the term (step 35)") << "TABLE tmv_d_feriados" << 2;
    QTest::newRow("T+0 hours (step 38)") << "TABLE tqx_parametros" << 0;
    QTest::newRow("client tables (step 73)") << "VIEW vqx_inform_cli" << 2;
    // clang-format on
}

// A table cannot be read: the error routine reports it once, and the order is neither refused a
// second time nor sent.
void TestSecondaryOrderCheck::failedLookupEndsTheAcceptWithOneReport()
{
    QFETCH(QString, drop);
    QFETCH(int, term);
    CheckDesk desk;
    QPointer<FrmOBRIX110200> window = desk.openSale();
    QVERIFY(window);
    // Term and drop both come after opening, because opening the sale already reads the issue and
    // would fail first.
    setNumber(window, "PLAORD", term);
    const bool postgres = testing::TestDatabase::backend() == config::Backend::Postgres;
    // PostgreSQL refuses to drop an object that others depend on unless CASCADE is given; the
    // other backend gets the plain statement.
    desk.user.database->exec(QStringLiteral("DROP ") + drop + (postgres ? QStringLiteral(" CASCADE") : QString()));
    window->AceptarOrden();
    // A step that treated the failed look-up as "not found" would add its own refusal and make the
    // count 2.
    QCOMPARE(desk.user.messages->count(), 1);
    // The error routine's box, and no refusal after it.
    QVERIFY2(!desk.user.messages->texts().constFirst().contains(QStringLiteral("Verifique")),
             qPrintable(desk.user.messages->texts().constFirst()));
    QVERIFY(window);
    QCOMPARE(desk.ordersSent(), 0);
}

// The band and the multiple changed since the issue was accepted: the accept reads them again
// into the window's fields, and the later steps judge the order by what was read.
void TestSecondaryOrderCheck::acceptReadsTheIssueAgainIntoTheWindow()
{
    CheckDesk desk;
    QPointer<FrmOBRIX110200> window = desk.openSale();
    QVERIFY(window);
    // The wider band of 95 to 105 keeps the price of 98.5 valid, so the refusal has to come from
    // the multiple: 100000 is not divisible by 3000, the nearest lower multiple being 99000. With
    // the values read when the issue was accepted the order would have been sent.
    desk.sql("UPDATE tqx_banda_precios SET tqx_prcini = 95, tqx_prcfin = 105");
    desk.sql("UPDATE tqx_consolidado SET tqx_mulkav = 3000");
    window->AceptarOrden();
    QCOMPARE(desk.user.messages->texts(), QStringList{QStringLiteral("El monto no es multiplo ...Verifique")});
    QVERIFY(window);
    QCOMPARE(desk.ordersSent(), 0);
    // The fields keep the newly read values although the order was refused, so the user sees the
    // limits by which it was judged.
    QCOMPARE(testing::valueOf(window, QStringLiteral("PRCMIN")) + u' ' +
                 testing::valueOf(window, QStringLiteral("PRCMAX")) + u' ' +
                 testing::valueOf(window, QStringLiteral("MULNEG")) + u' ' +
                 testing::valueOf(window, QStringLiteral("T_INDV2")),
             QStringLiteral("95 105 3000 0"));
}

// Supplies main with the application object that widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestSecondaryOrderCheck)
#include "tst_secondaryordercheck.moc"
