// The primary order window's controls, built at their design places, and its layout and
// colours once it is primed.

#include "orders/primary/FrmOBRIX110100.h"

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/inputfields.h"

#include <QLabel>
#include <QRadioButton>

using namespace vaduru;
using namespace vaduru::orderfields;

namespace {

// The window's client area and its columns, in twips.
constexpr int kWidth = 5220;
// Also the base of kDataTop, so a taller window pushes the hidden data fields down with it.
constexpr int kHeight = 6330;
constexpr int kLabelLeft = 120;
constexpr int kSellerLeft = 1440;
constexpr int kBuyerLeft = 3360;
constexpr int kRowHeight = 315;
// Captions are 315 - 60 = 255 twips high and check boxes 315 - 45 = 270, both a little lower than
// an entry row.
constexpr int kCaptionHeight = kRowHeight - 60;
constexpr int kBoxHeight = kRowHeight - 45;
// 6330 + 300 = 6630 twips, outside the fixed client area.
constexpr int kDataTop = kHeight + 300; // below the visible area

// The labels of LblEtiqueta by index, where they stand, and whether they show at design.
struct LabelDesign {
    // Held as UTF-8 because of the accented captions; buildControls decodes it with fromUtf8.
    const char *caption;
    // In twips, like the constants above, and turned into pixels only when the label is placed.
    int left, top, width;
    bool visible;
    bool underlined;
};
// The position in this array is the label's index in LblEtiqueta, which the layouts address
// through names such as PriceLabel and AccountLabel. Inserting or moving a row would make them
// change the wrong label. Three captions share the place 3700, 1440; they start hidden, and
// showing two of them together would print one over the other.
constexpr LabelDesign kLabels[] = {
    {"C/V", kLabelLeft, 420, 1200, true, true},
    {"Emisión", kLabelLeft, 915, 1200, true, true},
    {"T +", kLabelLeft, 1440, 1200, true, true},
    {"Precio %", kLabelLeft, 1920, 1200, true, true},
    {"Monto $", kLabelLeft, 2520, 1200, true, true},
    {"Monto $", kBuyerLeft, 2280, 1700, false, false},
    {"Cliente Casa", kLabelLeft, 3640, 1300, true, false},
    {"Sector Econ.", kLabelLeft, 4120, 1300, true, true},
    {"Cuenta", kLabelLeft, 4600, 1300, true, true},
    {"Comisión Casa", kLabelLeft, 5080, 1300, true, false},
    {"CCB Contraparte", 3300, 60, 1450, false, false},
    {"Permitir Saldo T+0", 3700, 1440, 1500, false, false},
    {"Op. Especial", 3700, 1440, 1500, false, false},
    {"T + 0", 3700, 1440, 1500, false, false},
    {"Vigencia", kLabelLeft, 3000, 1200, true, true},
    {" Usuario            Casa", kBuyerLeft, 720, 1800, false, false},
};

using orderrules::is;

} // namespace

// ---- controls --------------------------------------------------------------------------------

void FrmOBRIX110100::buildControls()
{
    // The size is fixed because every control stands at absolute coordinates and nothing moves on
    // a resize.
    setFixedSize(px(kWidth), px(kHeight));
    // The layout is drawn for an eight-point font; a larger one would clip the labels.
    QFont designFont = font();
    designFont.setPointSizeF(8);
    setFont(designFont);
    // Labels are created and appended in array order, which keeps list index, object name and
    // design row equal: row 3, "Precio %", becomes LblEtiqueta_3.
    for (int index = 0; index < int(std::size(kLabels)); ++index) {
        const LabelDesign &design = kLabels[index];
        auto *label = new QLabel(QString::fromUtf8(design.caption), this);
        label->setObjectName(QStringLiteral("LblEtiqueta_%1").arg(index));
        label->setGeometry(px(design.left), px(design.top), px(design.width), px(kCaptionHeight));
        label->setVisible(design.visible);
        setUnderlined(label, design.underlined);
        LblEtiqueta << label;
    }
    // The three builders fill the member pointers that the layouts, the priming and the checks
    // use, so they have to run before any of those.
    buildRows();
    buildSides();
    buildDataFields();
}

void FrmOBRIX110100::buildRows()
{
    // Built hidden, like the other controls that only some orders need; the layout methods show
    // them by side and modality.
    REMATE = checkBox(this, "REMATE", QStringLiteral("Remate"), {kSellerLeft, 60, 1200, kBoxHeight});
    REMATE->setVisible(false);
    CODCCP = textField(this, "CODCCP", {4800, 0, 375, kRowHeight}, 3, LengthLimit::Typed);
    CODCCP->setVisible(false);

    LblVinetacv = caption(this, "LblVinetacv", QStringLiteral("Venta"), {kSellerLeft, 420, 1500, kCaptionHeight});
    // The list size serves as the index while the loop runs. The first button finds the list
    // empty, gets the name OptCVC_0 and stands at 1440; the second becomes OptCVC_1 at 2640.
    // Appending before these reads would shift both.
    for (const char *option : {"Venta", "Cruzada"}) {
        auto *button = new QRadioButton(QString::fromLatin1(option), this);
        button->setObjectName(QStringLiteral("OptCVC_%1").arg(OptCVC.size()));
        button->setGeometry(px(OptCVC.isEmpty() ? kSellerLeft : 2640), px(420), px(1150), px(kBoxHeight));
        button->setVisible(false);
        OptCVC << button;
    }

    CODMIE = textField(this, "CODMIE", {kBuyerLeft, 960, 1140, kRowHeight}, 21, LengthLimit::Typed);
    CODMIE->setVisible(false);
    CODCCM = textField(this, "CODCCM", {4560, 960, 540, kRowHeight}, 3, LengthLimit::Typed);
    CODCCM->setVisible(false);
    CODCCM->setEnabled(false);

    // An issue key is its title code (16) followed by its series (13).
    VALORX = textField(this, "VALORX", {kSellerLeft, 915, 1800, kRowHeight}, 29, LengthLimit::Typed);
    // The format shows the term and the range bounds it, so a term runs from 0 to 9999.
    PLAORD = numberField(this, "PLAORD", {kSellerLeft, 1440, 600, kRowHeight}, kPlainTermFormat, NumberRange{0, 9999});
    BANDER = checkBox(this, "BANDER", QString(), {kBuyerLeft, 1440, 300, kBoxHeight});
    BANDER->setVisible(false);
    PRECIO = numberField(this, "PRECIO", {kSellerLeft, 1920, 1800, kRowHeight}, kPercentPriceFormat,
                         NumberRange{0, 99999999.999999});
    VALNOM = numberField(this, "VALNOM", {kSellerLeft, 2520, 1800, kRowHeight}, kAmountFormat,
                         NumberRange{0, 999999999999.99});
    // The amount starts closed. Layouts such as the normal purchase, the agreed sale, the cross
    // and the modification open it.
    VALNOM->setEnabled(false);
    // A caption and not an entry field, since the total is computed by totalAmountStep; showShares
    // makes it visible when the order is in shares.
    VALTRA = caption(this, "VALTRA", QStringLiteral("0"), {kBuyerLeft, 2520, 1740, kCaptionHeight});
    VALTRA->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    VALTRA->setVisible(false);
    FECVEN = placed<ui::DateField>(this, "FECVEN", {kSellerLeft, 3000, 1300, kRowHeight});

    LblVinetaV = caption(this, "LblVinetaV", QStringLiteral("Venta"), {kSellerLeft, 3400, 1500, kCaptionHeight});
    LblVinetaV->setVisible(false);
    LBLVinetaC = caption(this, "LBLVinetaC", QStringLiteral("Compra"), {kBuyerLeft, 3400, 1500, kCaptionHeight});
    LBLVinetaC->setVisible(false);

    Label2 = caption(this, "Label2", QStringLiteral("Campo Subrayado es Obligatorio"),
                     {kLabelLeft, 5565, 4900, kCaptionHeight});
    // The key legend beside the command bar.
    int left = kLabelLeft;
    for (const char *legend : {"F10", "Aceptar", "F11", "Limpiar", "F12", "Salir"}) {
        // The first letter tells a key from its action: "F10" is a key, narrow and bold, while
        // "Aceptar" is an action, wider and plain. An action text beginning with F would be taken
        // for a key.
        const bool key = legend[0] == 'F';
        auto *label = caption(this, key ? "LblTecla" : "LblAccion", QString::fromLatin1(legend),
                              {left, 5880, key ? 280 : 560, kCaptionHeight});
        QFont small = label->font();
        small.setPointSizeF(7);
        small.setBold(key);
        label->setFont(small);
        // Each pair takes 280 + 560 = 840 twips. From 120, F10 stands at 120, Aceptar at 400 and
        // F11 at 960, and the third pair ends at 2640, exactly where the command bar begins. A
        // fourth pair would run under the bar.
        left += key ? 280 : 560;
    }
}

void FrmOBRIX110100::buildSides()
{
    // Holds the addresses of the member pointers, so one loop can create the controls of both
    // sides and store them in the right members.
    struct Side {
        ui::TextField **client, **sector, **accountClient, **accountType;
        ui::NumberField **correlative, **commission;
        const char *names[6];
        int left;
    };
    // The names follow the order of creation, not that of the pointers: names[3] belongs to the
    // correlative and names[4] to the account type, although the account type's pointer stands
    // earlier. These object names matter beyond the screen, as fieldNamed finds a control by them.
    const Side sides[] = {
        {&CODCLI,
         &CODSEC,
         &CTACLI,
         &CTATCU,
         &CTACOD,
         &COMCCB,
         {"CODCLI", "CODSEC", "CTACLI", "CTACOD", "CTATCU", "COMCCB"},
         kSellerLeft},
        {&CODCLC,
         &CODSE1,
         &CTACLC,
         &CTATCC,
         &CTACOC,
         &COMCCC,
         {"CODCLC", "CODSE1", "CTACLC", "CTACOC", "CTATCC", "COMCCC"},
         kBuyerLeft},
    };
    // The three account parts share one row with 30 twips between them. For the seller they run
    // from 1440 to 2040, 2070 to 2790 and 2820 to 3240, which leaves 120 twips before the buyer's
    // column at 3360.
    for (const Side &side : sides) {
        // A house client code has six digits; sector and account parts hold what their rules take.
        *side.client = textField(this, side.names[0], {side.left, 3640, 900, kRowHeight}, 6, LengthLimit::Typed);
        *side.sector = textField(this, side.names[1], {side.left, 4120, 500, kRowHeight}, 2, LengthLimit::Typed);
        *side.accountClient = textField(this, side.names[2], {side.left, 4600, 600, kRowHeight}, 4, LengthLimit::Typed);
        *side.correlative = numberField(this, side.names[3], {side.left + 630, 4600, 720, kRowHeight},
                                        kPlainAccountFormat, NumberRange{0, 99999});
        *side.accountType =
            textField(this, side.names[4], {side.left + 1380, 4600, 420, kRowHeight}, 2, LengthLimit::Typed);
        *side.commission = numberField(this, side.names[5], {side.left, 5080, 1500, kRowHeight}, kCommissionFormat,
                                       NumberRange{0, 9999.999999});
        // The buyer's column starts hidden and layoutCross shows it. The casts give the mixed text
        // and number fields one common type for the list.
        if (side.left == kBuyerLeft) {
            for (QWidget *field :
                 {static_cast<QWidget *>(*side.client), static_cast<QWidget *>(*side.sector),
                  static_cast<QWidget *>(*side.accountClient), static_cast<QWidget *>(*side.correlative),
                  static_cast<QWidget *>(*side.accountType), static_cast<QWidget *>(*side.commission)})
                field->setVisible(false);
        }
    }
}

// These fields hold order data that has no entry of its own on the screen, yet they are real
// controls, so priming, check and record read them the same way as the visible ones.
void FrmOBRIX110100::buildDataFields()
{
    int top = kDataTop;
    // Places one field and moves top down by a row, so the first stands at 6630 twips and the
    // second at 6945. It captures top by reference; a copy would stack them all in one place.
    // Without a focus policy the keyboard cannot land on them.
    const auto hidden = [&](QWidget *field) {
        field->move(0, px(top));
        field->setFocusPolicy(Qt::NoFocus);
        field->setVisible(false);
        top += kRowHeight;
    };
    const auto textData = [&](const char *name) {
        auto *field = textField(this, name, {0, 0, 1000, kRowHeight}, 0, LengthLimit::Typed);
        hidden(field);
        return field;
    };
    const auto numberData = [&](const char *name) {
        auto *field = placed<ui::NumberField>(this, name, {0, 0, 1000, kRowHeight});
        hidden(field);
        return field;
    };
    CODMER = textData("CODMER");
    MODNEG = textData("MODNEG");
    TIPORD = textData("TIPORD");
    CONAMO = numberData("CONAMO");
    OP_ESP = numberData("OP_ESP");
    NUMORD = numberData("NUMORD");
    FECORD = textData("FECORD");
    PLAORD2 = numberData("PLAORD2");
    // PRECIO2 and VALNOM2 keep the price and amount a modification was opened with; the clear
    // command puts them back into PRECIO and VALNOM.
    PRECIO2 = numberData("PRECIO2");
    VALNOM2 = numberData("VALNOM2");
    MONTO = numberData("MONTO");
    CODMIE2 = textData("CODMIE2");
    CODACB = textData("CODACB");
    CODACB2 = textData("CODACB2");
    CODTIT = textData("CODTIT");
    CSERIE = textData("CSERIE");
    TIPTIT = textData("TIPTIT");
    COLOCA = textData("COLOCA");
    CODTVA = textData("CODTVA");
    CODEMI = numberData("CODEMI");
    F_EMIS = textData("F_EMIS");
    F_COLO = textData("F_COLO");
    F_VENEMI = textData("F_VENEMI");
    COLCAS = textData("COLCAS");
    MONMIN = numberData("MONMIN");
    MULNEG = numberData("MULNEG");
    DISPOB = numberData("DISPOB");
    PRECIB = numberData("PRECIB");
    FECVIG = textData("FECVIG");
    T_CERO = textData("T_CERO");
    T_CERO2 = textData("T_CERO2");
    TVCERO = textData("TVCERO");
}

void FrmOBRIX110100::buildCommandBar()
{
    // The bar starts where the key legend ends, at 2640, and is 5220 - 2700 = 2520 twips wide,
    // which leaves 60 twips to the right edge.
    SUIComandos = addOrderCommandBar(QStringLiteral("Aceptar"), QStringLiteral("Limpiar"),
                                     QRect(px(2640), px(5790), px(kWidth - 2700), px(500)));
}

void FrmOBRIX110100::setTabOrders()
{
    // Needs every listed control to exist, both OptCVC buttons included, so it can run only after
    // the builders. Text1 stands after the acting user and before the issue.
    const QList<QWidget *> order = {REMATE, CODCCP, OptCVC[0], OptCVC[1], CODMIE, Text1,  VALORX, PLAORD, PRECIO,
                                    VALNOM, CODCLI, CODSEC,    CTACLI,    CTACOD, CTATCU, COMCCB, CODCLC, CODSE1,
                                    CTACLC, CTACOC, CTATCC,    COMCCC,    BANDER, CODCCM, FECVEN};
    setEntryOrder(order);
}

// ---- layout and colours ------------------------------------------------------------------------

void FrmOBRIX110100::layOutOrder()
{
    const QString mode = modality();
    const QString orderSide = side();
    // The modification is tested first because a modified order also carries the side V and would
    // otherwise get the layout of a new sale.
    if (is(AccionOrden, "M"))
        return layoutModification();
    if (is(orderSide, "C"))
        return layoutPurchase();
    // Agreed prices have a sale layout of their own, since they need the counterpart house; the
    // other sales share layoutSale.
    if (is(orderSide, "V"))
        return is(mode, "P") ? layoutAgreedSale() : layoutSale();
    if (is(orderSide, "*")) {
        if (is(mode, "C"))
            return layoutCross();
        LblEtiqueta[AccountLabel]->setText(QStringLiteral("Cuenta Venta"));
    }
}

void FrmOBRIX110100::layoutPurchase()
{
    // In upper case, N and n share one branch, as do R and r, so an order on a remaining balance
    // is laid out like the order it belongs to.
    const QString mode = modality().toUpper();
    setUnderlined(LblEtiqueta[AccountLabel], false);
    LblEtiqueta[AccountLabel]->setText(QStringLiteral("Cuenta Compra"));
    LblVinetacv->setText(QStringLiteral("Compra"));
    // The issue is the chosen offer's and cannot be changed by the buyer.
    VALORX->setEnabled(false);
    // A normal purchase enters its own amount. In an auction the field stays closed as built, with
    // the offer's amount put there by primeOfferPurchase.
    if (is(mode, "N"))
        VALNOM->setEnabled(true);
    if (is(mode, "R")) {
        REMATE->setVisible(true);
        REMATE->setEnabled(false);
    }
    // The special-operation box is shown for information only: its value comes from the offer
    // through specialOperationStep, so the buyer cannot change it.
    if (is(mode, "R") || is(modality(), "P")) {
        BANDER->setVisible(true);
        BANDER->setEnabled(false);
        LblEtiqueta[SpecialLabel]->setVisible(true);
    }
}

void FrmOBRIX110100::layoutAgreedSale()
{
    LblEtiqueta[AccountLabel]->setText(QStringLiteral("Cuenta Venta"));
    CODCCP->setVisible(true);
    // The underline marks the counterpart house as mandatory, as the legend at the foot of the
    // window says.
    setUnderlined(LblEtiqueta[CounterpartLabel], true);
    LblEtiqueta[CounterpartLabel]->setVisible(true);
    BANDER->setVisible(true);
    LblEtiqueta[SpecialLabel]->setVisible(true);
    VALNOM->setEnabled(true);
    VALNOM->setAccepted(true);
}

void FrmOBRIX110100::layoutSale()
{
    LblEtiqueta[AccountLabel]->setText(QStringLiteral("Cuenta Venta"));
    REMATE->setVisible(true);
    // Everyone else goes on with the fields open, as they were built.
    if (!isAdministrator())
        return;
    // The order fields open once the acting user is validated.
    LblEtiqueta[UserHouseLabel]->setVisible(true);
    CODMIE->setVisible(true);
    CODCCM->setVisible(true);
    // VALNOM is not in the list because buildRows already left it closed.
    for (QWidget *field :
         std::initializer_list<QWidget *>{VALORX, REMATE, BANDER, CODCLI, CODSEC, CTACLI, CTACOD, CTATCU, COMCCB})
        field->setEnabled(false);
}

void FrmOBRIX110100::layoutCross()
{
    LblEtiqueta[AccountLabel]->setText(QStringLiteral("Cuenta Venta"));
    LblVinetacv->setText(QStringLiteral("Cruzada"));
    BANDER->setVisible(true);
    LblEtiqueta[SpecialLabel]->setVisible(true);
    LblVinetaV->setVisible(true);
    LBLVinetaC->setVisible(true);
    // The buyer's fields were hidden by buildSides; a cross is the layout that needs both sides at
    // once.
    for (QWidget *field : std::initializer_list<QWidget *>{CODCLC, CODSE1, CTACLC, CTACOC, CTATCC, COMCCC})
        field->setVisible(true);
    VALNOM->setEnabled(true);
    VALNOM->setAccepted(true);
}

void FrmOBRIX110100::layoutModification()
{
    const QString mode = modality();
    VALORX->setEnabled(false);
    PRECIO->setEnabled(true);
    VALNOM->setEnabled(true);
    // The seller's data is shown but closed: price and amount are the fields opened explicitly for
    // a change.
    for (QWidget *field : std::initializer_list<QWidget *>{CODCLI, CODSEC, CTACLI, CTACOD, CTATCU, COMCCB})
        field->setEnabled(false);
    LblEtiqueta[UserHouseLabel]->setVisible(true);
    CODMIE->setVisible(true);
    CODCCM->setVisible(true);
    LblEtiqueta[AccountLabel]->setText(QStringLiteral("Cuenta Venta"));
    // True for R and for r, through the upper case.
    const bool auction = is(mode.toUpper(), "R");
    // Normal orders end here, so they show neither the counterpart house nor the special-operation
    // box.
    if (!auction && !is(mode, "P"))
        return;
    if (auction) {
        REMATE->setVisible(true);
        REMATE->setValue(1);
        REMATE->setEnabled(false);
    } else {
        setUnderlined(LblEtiqueta[CounterpartLabel], true);
    }
    // Shared by auction and agreed orders. Both controls are closed, because a modification shows
    // these values as the offer has them.
    CODCCP->setVisible(true);
    CODCCP->setEnabled(false);
    LblEtiqueta[CounterpartLabel]->setVisible(true);
    BANDER->setVisible(true);
    BANDER->setEnabled(false);
    LblEtiqueta[SpecialLabel]->setVisible(true);
}

// Needs the command bar, both OptCVC buttons and all labels to exist, as it uses them without a
// test. The colours come as texts from the market parameters and are converted before use.
void FrmOBRIX110100::ColoresVentana()
{
    const QColor background = ui::windowsColorFromText(gColorB1);
    for (QWidget *widget : std::initializer_list<QWidget *>{this, SUIComandos, REMATE, OptCVC[0], OptCVC[1], BANDER})
        setBackground(widget, background);
    SUIComandos->setBackgroundColor(background);
    const QColor labels = ui::windowsColorFromText(gColorE1);
    for (QLabel *label : LblEtiqueta)
        setTextColor(label, labels);
    const QColor sides = ui::windowsColorFromText(gColorFX);
    // The heading takes the side colour only in a cross; in other orders it keeps its own.
    if (is(modality(), "C"))
        setTextColor(LblVinetacv, sides);
    for (QWidget *widget : std::initializer_list<QWidget *>{OptCVC[1], LBLVinetaC, LblVinetaV})
        setTextColor(widget, sides);
    setTextColor(REMATE, ui::windowsColorFromText(gColorF3));
}
