// The repo order window's controls, built at their design places, its colours, and the layout of
// a modification once it is primed (the entry modes keep the design, as the side left it).

#include "orders/repo/FrmObrix110000.h"

#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/inputfields.h"
#include "windowbase/widgethelpers.h"

#include <QLabel>
#include <QRadioButton>

#include <tuple>

using namespace vaduru;
using namespace vaduru::orderfields;

using orderrules::is;

namespace {

// The places of the client area, in twips.
constexpr int kClientWidth = 5100;
// The rows have to end above this: the command bar starts at 5900 and is 585 high, so it ends at
// 6485 and leaves 70 twips.
constexpr int kClientHeight = 6555;
// The captions run from 60 to 1380, which leaves 60 twips before the entry column at 1440.
constexpr int kLabelLeft = 60;
constexpr int kLabelWidth = 1320;
constexpr int kEntryLeft = 1440;
// A client column is at most 1700 wide, on its account row: the seller's ends at 3140, 100 short
// of this, and the buyer's at 4940, inside the width of 5100.
constexpr int kBuyerLeft = 3240;
// Below the client area: the fields that carry the entry's data for the rules and the accept.
constexpr int kOutOfView = kClientHeight + 400;

// The rows, top of each.
enum Row {
    // The enum is unscoped so that a row converts to int and can be passed straight as a top. A
    // new row means moving every row below it by hand.
    kOrderNumberRow = 60,
    kSideRow = 420,
    kIssueRow = 780,
    kTitleRow = 1140,
    kSettlementRow = 1500,
    kRepoTermRow = 1860,
    kYieldRow = 2220,
    kAmountRow = 2580,
    kValidityRow = 2940,
    kHeadingRow = 3300,
    kClientRow = 3600,
    kSectorRow = 3960,
    kAccountRow = 4320,
    kCommissionRow = 4680,
    kSideKeysRow = 5100,
    kCommandKeysRow = 5340,
    kLegendRow = 5640,
    kCommandBarRow = 5900,
};

// An entry field and the holder of its opening value share one format, as PLAORD and PLAORD2 do
// here and RENDIM and RENDIM2 do with the yield format.
inline constexpr NumberFormat kDaysFormat{"###0;;0", "###0"};
inline constexpr NumberFormat kYieldFormat{"##0.00;;0", "##0.00"};
inline constexpr NumberFormat kRateFormat{"##0.000000;;0", "#,##0.######"};
inline constexpr NumberFormat kDaysToMaturityFormat{"######0;;0", "######0"};

// The position of a caption in kLabels is its index in LblEtiqueta, and other methods use fixed
// indexes: 0 for the order number, 11 for the reference title. A new caption therefore goes at the
// end, whatever its row. Only those two start hidden, so only they spell out the last member.
struct Caption {
    const char *text;
    bool underlined;
    int top;
    bool visible = true;
};

// LblEtiqueta, by item.
const Caption kLabels[] = {
    {"No. de Oferta", true, kOrderNumberRow, false},
    {"Emisión", true, kIssueRow},
    {"Plazo", true, kRepoTermRow},
    {"Rendimiento", true, kYieldRow},
    {"Monto", true, kAmountRow},
    {"Vigencia ", true, kValidityRow},
    {"Sector Econ. ", true, kSectorRow},
    {"Cuenta ", false, kAccountRow},
    {"Comisión Casa ", false, kCommissionRow},
    {"Cliente Casa ", false, kClientRow},
    {"C/V", true, kSideRow},
    {"Título Referencia", false, kTitleRow, false},
    {"T +", true, kSettlementRow},
};

// Takes plain widgets so that one braced list can mix text, number and date fields.
void enable(const QList<QWidget *> &controls, bool enabled)
{
    for (QWidget *control : controls)
        control->setEnabled(enabled);
}

} // namespace

// ---- building ----------------------------------------------------------------------------------

void FrmObrix110000::buildControls()
{
    // Changing a window flag hides a window that is already showing, so this belongs to the
    // building, before the first show.
    setWindowFlag(Qt::Tool);
    // The children have absolute places and no layout manager, so the window must not be resized.
    setFixedSize(ui::sizeFromTwips(kClientWidth, kClientHeight));
    setAutoFillBackground(true);
    QFont font = this->font();
    // Children without a font of their own inherit these 7 points; the LblEtiqueta captions set
    // their own Arial 8.25.
    font.setPointSizeF(7);
    setFont(font);
    buildLabels();
    buildSideOptions();
    buildEntryFields();
    buildClientBlocks();
    buildHolders();
    SUIComandos = addOrderCommandBar(QStringLiteral("aceptar"), QStringLiteral("cancelar"),
                                     ui::rectFromTwips(kLabelLeft, kCommandBarRow, 2820, 585));

    // Each control here must exist by now, so the list comes after the builders. It follows the
    // rows, the seller's column before the buyer's, except for NUMORD, which is at the top of the
    // window but last in the order.
    const QList<QWidget *> order = {OptCompra, OptVenta, OptCruzada, VALORX, Text1,  NUMTIT, PLALIQ, PLAORD,
                                    RENDIM,    VALNOM,   FECVEN,     CODCLI, CODSEC, CTACLI, CTACOD, CTATCU,
                                    COMCCB,    CODCLC,   CODSE1,     CTACLC, CTACOC, CTATCC, COMCCC, NUMORD};
    setEntryOrder(order);
}

void FrmObrix110000::buildLabels()
{
    for (int item = 0; item < int(std::size(kLabels)); ++item) {
        const Caption &caption = kLabels[item];
        // The captions hold accented letters as UTF-8, as in Emisión, so a Latin-1 conversion
        // would garble them.
        QLabel *label = ui::namedLabel(this, "", QString::fromUtf8(caption.text));
        label->setObjectName(QStringLiteral("LblEtiqueta_%1").arg(item));
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(8.25);
        font.setBold(true);
        font.setUnderline(caption.underlined);
        label->setFont(font);
        label->setGeometry(ui::rectFromTwips(kLabelLeft, caption.top, kLabelWidth, kFieldHeight - 40));
        label->setVisible(caption.visible);
        // Appending in table order is what keeps the list index equal to the item number in the
        // object name.
        LblEtiqueta << label;
    }
    // Returns the label so that a caller can keep the ones that change later; the key hints below
    // drop it and leave the label to its parent window.
    const auto label = [this](const char *name, const char *text, int left, int top, int width) {
        QLabel *made = ui::namedLabel(this, name, QString::fromUtf8(text));
        made->setGeometry(ui::rectFromTwips(left, top, width, kFieldHeight - 40));
        return made;
    };
    // Shares the place of the side options. It stays hidden until a modification hides the options
    // and names the side as fixed text.
    LblVinetacv = label("LblVinetacv", "", kEntryLeft, kSideRow, 1600);
    QFont bold = LblVinetacv->font();
    bold.setBold(true);
    LblVinetacv->setFont(bold);
    LblVinetacv->setVisible(false);
    // Headings of the two client columns: the seller's at the entry column, the buyer's over the
    // second one. Both start hidden, as the buyer's fields do.
    LblVinetaVenta = label("LblVineta_4", "Venta", kEntryLeft, kHeadingRow, 1000);
    LblVinetaCompra = label("LblVineta_5", "Compra", kBuyerLeft, kHeadingRow, 1000);
    LblVinetaVenta->setVisible(false);
    LblVinetaCompra->setVisible(false);
    // These are texts only. The keys themselves are bound in bindKeys, so a change of key has to
    // be made in both places.
    const struct {
        const char *name;
        const char *text;
        int left, top, width;
    } hints[] = {
        {"Label1", "F7", kLabelLeft, kSideKeysRow, 300},     {"Label3", "Compra", 360, kSideKeysRow, 700},
        {"Label4", "F8", 1100, kSideKeysRow, 300},           {"Label6", "Vta", 1400, kSideKeysRow, 500},
        {"Label7", "F9", 1950, kSideKeysRow, 300},           {"Label8", "Cruzada", 2250, kSideKeysRow, 800},
        {"Label5", "F10", kLabelLeft, kCommandKeysRow, 360}, {"Label11", "Aceptar", 420, kCommandKeysRow, 800},
        {"Label9", "F11", 1300, kCommandKeysRow, 360},       {"Label12", "Limpiar", 1660, kCommandKeysRow, 800},
        {"Label10", "F12", 2540, kCommandKeysRow, 360},      {"Label13", "Salir", 2900, kCommandKeysRow, 800},
    };
    for (const auto &hint : hints)
        label(hint.name, hint.text, hint.left, hint.top, hint.width);
    Label2 = label("Label2", "Campo Subrayado es Obligatorio", 2400, kLegendRow, 2640);
}

void FrmObrix110000::buildSideOptions()
{
    // The options are 950 wide and start 960 apart, at 1440, 2400 and 3360, so a longer caption
    // has no room to grow. As radio buttons of one parent they exclude each other.
    const auto option = [this](const char *name, const char *caption, int left) {
        auto *made = new QRadioButton(QString::fromLatin1(caption), this);
        made->setObjectName(QString::fromLatin1(name));
        made->setGeometry(ui::rectFromTwips(left, kSideRow, 950, kFieldHeight));
        made->setAutoFillBackground(true);
        return made;
    };
    OptCompra = option("OptCompra", "Compra", kEntryLeft);
    OptVenta = option("OptVenta", "Venta", 2400);
    OptCruzada = option("OptCruzada", "Cruzada", 3360);
    // No side at design: the opening selects the primed one.
    const struct {
        QRadioButton *option;
        void (FrmObrix110000::*handler)();
    } sides[] = {{OptCompra, &FrmObrix110000::OptCompra_Click},
                 {OptVenta, &FrmObrix110000::OptVenta_Click},
                 {OptCruzada, &FrmObrix110000::OptCruzada_Click}};
    for (const auto &side : sides) {
        // A change of side toggles two buttons, the one switched off and the one switched on, and
        // the test lets only the second run its handler. Unlike clicked, toggled also fires when
        // code checks a button, so a side selected by the program runs the same handler. The
        // handler is captured by value because the table is local to this method.
        connect(side.option, &QRadioButton::toggled, this, [this, handler = side.handler](bool selected) {
            if (selected)
                trapped(windowTitle(), [this, handler] { (this->*handler)(); });
        });
    }
}

void FrmObrix110000::buildEntryFields()
{
    NUMORD = numberField(this, "NUMORD", {kEntryLeft, kOrderNumberRow, 900}, kOrderNumberFormat);
    // Shown again, with its caption, only when a previous offer is modified.
    NUMORD->setVisible(false);
    VALORX = textField(this, "VALORX", {kEntryLeft, kIssueRow, 1575}, 29);
    NUMTIT = textField(this, "NUMTIT", {kEntryLeft, kTitleRow, 1300}, 11);
    // Hidden like its caption, item 11, whose visibility clearEntry takes as the state of the
    // whole title row.
    NUMTIT->setVisible(false);
    PLALIQ = numberField(this, "PLALIQ", {kEntryLeft, kSettlementRow, 600}, kDaysFormat);
    // The limit matches the four digits of the days format; the repo days below follow the same
    // rule.
    PLALIQ->setMaxValue(9999);
    PLAORD = numberField(this, "PLAORD", {kEntryLeft, kRepoTermRow, 600}, kDaysFormat);
    PLAORD->setMaxValue(9999);
    RENDIM = numberField(this, "RENDIM", {kEntryLeft, kYieldRow, 900}, kYieldFormat);
    VALNOM = numberField(this, "VALNOM", {kEntryLeft, kAmountRow, 1575}, kAmountFormat);
    FECVEN = dateField(this, "FECVEN", {kEntryLeft, kValidityRow, kFixedDateWidth});
    FECVEN->setCalendarButtonVisible(false);
}

void FrmObrix110000::buildClientBlocks()
{
    // Builds one column from its left edge, so both sides keep the same offsets. On the account
    // row of the seller, at 1440, the client part ends at 1980, the correlative runs from 2000 to
    // 2700 and the type from 2720 to 3140.
    const auto block = [this](int left, const char *client, const char *sector, const char *accountClient,
                              const char *accountCode, const char *accountType, const char *commission) {
        auto *code = textField(this, client, {left, kClientRow, 1000}, 7);
        auto *sectorField = textField(this, sector, {left, kSectorRow, 500}, 3);
        auto *part = textField(this, accountClient, {left, kAccountRow, 540}, 5);
        auto *correlative = numberField(this, accountCode, {left + 560, kAccountRow, 700}, kAccountFormat);
        correlative->setMaxValue(999999);
        auto *type = textField(this, accountType, {left + 1280, kAccountRow, 420}, 3);
        auto *house = numberField(this, commission, {left, kCommissionRow, 1200}, kCommissionFormat);
        return std::tuple{code, sectorField, part, correlative, type, house};
    };
    // The names on the left must follow the order of the tuple. Four of the six are text fields of
    // the same type, so two swapped names would still compile and put a rule on the wrong field.
    std::tie(CODCLI, CODSEC, CTACLI, CTACOD, CTATCU, COMCCB) =
        block(kEntryLeft, "CODCLI", "CODSEC", "CTACLI", "CTACOD", "CTATCU", "COMCCB");
    std::tie(CODCLC, CODSE1, CTACLC, CTACOC, CTATCC, COMCCC) =
        block(kBuyerLeft, "CODCLC", "CODSE1", "CTACLC", "CTACOC", "CTATCC", "COMCCC");
    // Has to follow the second tie, because buyerBlock reads the members that it assigns.
    for (QWidget *buyer : buyerBlock())
        buyer->setVisible(false);
}

// Builds its list from the members on each call, so it is usable only once buildClientBlocks has
// set them. The layouts use it to hide the buyer's column as a whole.
QList<QWidget *> FrmObrix110000::buyerBlock() const
{
    return {CODCLC, CODSE1, CTACLC, CTACOC, CTATCC, COMCCC};
}

// The holders are real fields with a format and a null state, so the rules and the clear commands
// read and write them just like the visible ones.
void FrmObrix110000::buildHolders()
{
    HolderRow holders(this, kOutOfView);
    CODMER = holders.text("CODMER");
    MODNEG = holders.text("MODNEG");
    TIPORD = holders.text("TIPORD");
    CODMIE = holders.text("CODMIE");
    CODCCM = holders.text("CODCCM");
    CODACB = holders.text("CODACB");
    FECORD = holders.date("FECORD");
    TIPTRA = holders.text("TIPTRA");
    CODTIT = holders.text("CODTIT");
    CSERIE = holders.text("CSERIE");
    COLOCA = holders.text("COLOCA");
    TIPTIT = holders.text("TIPTIT");
    CODTVA = holders.text("CODTVA");
    DV = holders.number("DV", kDaysToMaturityFormat);
    F_VENEMI = holders.date("F_VENEMI");
    RENTAX = holders.text("RENTAX");
    CODEMI = holders.number("CODEMI", kDaysFormat);
    TIPANO = holders.number("TIPANO", kFlagFormat);
    TIPTAS = holders.text("TIPTAS");
    PERAMO = holders.number("PERAMO", kPeriodFormat);
    T_INDV2 = holders.number("T_INDV2", kFlagFormat);
    T_INDV = holders.number("T_INDV", kFlagFormat);
    TASVIG = holders.number("TASVIG", kRateFormat);
    PERIOD = holders.text("PERIOD");
    F_VENT = holders.date("F_VENT");
    // From here on, the fields ending in 2 keep the terms a modification was opened with. The
    // clear commands copy them back into PLAORD, PLALIQ, RENDIM, VALNOM and the two commissions.
    PLAORD2 = holders.number("PLAORD2", kDaysFormat);
    PLALIQ2 = holders.number("PLALIQ2", kDaysFormat);
    RENDIM2 = holders.number("RENDIM2", kYieldFormat);
    VALNOM2 = holders.number("VALNOM2", kAmountFormat);
    COMCCB2 = holders.number("COMCCB2", kCommissionFormat);
    COMCCC2 = holders.number("COMCCC2", kCommissionFormat);
}

// Needs the labels, options and command bar already built. An empty QColor stands in for whichever
// of the two colours, background or text, is not being given.
void FrmObrix110000::ColoresIngreso()
{
    const QColor background = ui::windowsColorFromText(gColorB1);
    const QColor captions = ui::windowsColorFromText(gColorE1);
    const QColor crossText = ui::windowsColorFromText(gColorFX);
    setColors(this, background, QColor());
    setColors(SUIComandos, background, QColor());
    // The cross option takes the text colour that the two column headings get below.
    for (QRadioButton *option : {OptCompra, OptVenta, OptCruzada})
        setColors(option, background, option == OptCruzada ? crossText : QColor());
    for (int item = 1; item <= 11; ++item)
        setColors(LblEtiqueta[item], QColor(), captions);
    setColors(LblVinetaVenta, QColor(), crossText);
    setColors(LblVinetaCompra, QColor(), crossText);
}

// ---- layout by mode ----------------------------------------------------------------------------

void FrmObrix110000::layoutByMode()
{
    if (AccionOrden != QLatin1String("M"))
        return; // the entry modes keep the design, as the side's selection left it
    if (EsOfertaPrevia)
        layoutPreviousOfferModification();
    else
        layoutOrderModification();
}

// The options are hidden, not disabled, because the side label is then shown in the same place.
void FrmObrix110000::hideSideOptions()
{
    for (QRadioButton *option : {OptCompra, OptVenta, OptCruzada})
        option->setVisible(false);
}

// A side other than the three known ones gives an empty label, not a wrong caption.
void FrmObrix110000::showSideLabel(const QString &side)
{
    QString caption;
    if (is(side, "C"))
        caption = QStringLiteral("Compra");
    else if (is(side, "V"))
        caption = QStringLiteral("Venta");
    else if (is(side, "*"))
        caption = QStringLiteral("Cruzada");
    LblVinetacv->setText(caption);
    LblVinetacv->setVisible(true);
}

// A pending order: only the settlement days, the repo days and the yield can change.
void FrmObrix110000::layoutOrderModification()
{
    hideSideOptions();
    // Two captions are possible here: C reads Compra and any other side reads Venta.
    showSideLabel(is(text(TIPORD), "C") ? QStringLiteral("C") : QStringLiteral("V"));
    enable({VALORX, Text1, NUMTIT, VALNOM, FECVEN, CODCLI, CODSEC, CTACLI, CTACOD, CTATCU, COMCCB}, false);
    enable({PLALIQ, PLAORD, RENDIM}, true);
    // The buyer's fields are missing from the lists above because hiding them already keeps them
    // out of the operator's reach.
    for (QWidget *buyer : buyerBlock())
        buyer->setVisible(false);
}

// A previous offer: a typed one keeps its side and amount; one generated at maturity may become a
// cross, and its amount and commission stay the operator's.
void FrmObrix110000::layoutPreviousOfferModification()
{
    const QString side = text(TIPORD);
    // The offer's kind decides most of what follows: D marks a typed offer, anything else counts
    // as generated at maturity.
    const bool typed = is(text(TIPTRA), "D");
    // The number only names the row being modified: it shows, and cannot be typed into.
    NUMORD->setVisible(true);
    NUMORD->setReadOnly(true);
    LblEtiqueta[0]->setVisible(true);
    if (!typed) {
        // Only the opposite side is closed. An offer opened as C can stay Compra or become
        // Cruzada, but not Venta; one opened as a cross has all three open.
        OptCompra->setEnabled(!is(side, "V"));
        OptVenta->setEnabled(!is(side, "C"));
        OptCruzada->setEnabled(true);
    } else {
        hideSideOptions();
        showSideLabel(side);
    }
    TIPORD->setVisible(false);
    enable({VALORX, Text1}, false);
    // The title can be entered only on a maturity offer that came without one; a number already
    // loaded stays locked.
    NUMTIT->setEnabled(!typed && NUMTIT->text().isEmpty());
    enable({PLALIQ, PLAORD, RENDIM}, true);
    enable({VALNOM, COMCCB}, !typed);
    enable({FECVEN, CODCLI, CODSEC, CTACLI, CTACOD, CTATCU}, false);
    if (!is(side, "*")) {
        // Set even though the field is hidden just below, so it has the right state if the offer
        // becomes a cross: open when the offer was a sale, closed when it was a purchase.
        CODCLC->setEnabled(!is(side, "C"));
        for (QWidget *buyer : buyerBlock())
            buyer->setVisible(false);
        return;
    }
    // Reached only by a cross: the buyer's client and account are locked like the seller's, and
    // the buyer's commission follows the seller's rule, open only on a maturity offer.
    enable({CODCLC, CODSE1, CTACOC, CTATCC, CTACLC}, false);
    COMCCC->setEnabled(!typed);
}
