// The secondary order window's controls, built at their design places, its colours, and its
// layout by mode once it is primed.

#include "orders/secondary/FrmOBRIX110200.h"

#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "orders/shared/orderfields.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/containers.h"
#include "platform/ui/conversions.h"
#include "platform/ui/inputfields.h"
#include "windowbase/widgethelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace vaduru;
using namespace vaduru::orderfields;

namespace {

// The rows of the client area, in twips (top of each row).
constexpr int kEntryLeft = 1440;
// Left edge of the second column, 2160 twips right of the entry column (3600 - 1440). It holds the
// buyer's fields and also NUMTIT, VALTRA and the BANDER boxes.
constexpr int kBuyerLeft = 3600;
// Captions start here, which leaves 1380 twips up to the entry column (1440 - 60); the captions of
// that column are 1300 wide.
constexpr int kLabelLeft = 60;
constexpr int kClientWidth = 5580;
// Also fixes where the holders go: their row starts at 6630 + 400 = 7030, so a taller client area
// moves them down with it.
constexpr int kClientHeight = 6630;
// Below the client area: the holders that carry values for the rules and the record.
constexpr int kOutOfView = kClientHeight + 400;

// The starting state of one caption, with its place in twips. A caption's position in kLabels is
// its index in LblEtiqueta, and the layout code uses fixed indexes, so an entry inserted in the
// middle would shift the ones after it. An underlined caption marks a mandatory field, as the text
// of Label2 tells the operator.
struct Caption {
    const char *text;
    bool visible;
    bool underlined;
    int left, top, width;
};

// LblEtiqueta, by index.
const Caption kLabels[] = {
    {"C/V", true, true, kLabelLeft, 420, 1300},
    {"Emisión", true, true, kLabelLeft, 960, 1300},
    {"T +", true, true, kLabelLeft, 1475, 1300},
    {"Precio %", true, true, kLabelLeft, 2035, 1300},
    {"Monto $", true, true, kLabelLeft, 2610, 1300},
    {"Monto $", false, false, kBuyerLeft, 2380, 1300},
    {"Cliente Casa", true, false, kLabelLeft, 3760, 1300},
    {"Sector Econ.", true, true, kLabelLeft, 4240, 1300},
    {"Cuenta", true, false, kLabelLeft, 4720, 1300},
    {"Comisión Casa", true, false, kLabelLeft, 5200, 1300},
    {"CCB Contraparte", false, false, 3000, 60, 1500},
    {"Título Referencia", false, false, kBuyerLeft, 720, 1500},
    {"Vigencia ", true, true, kLabelLeft, 3120, 1300},
    {"Todo o Nada", false, false, 3900, 1475, 1600},
    {"Todo o Nada Compra", false, false, 3900, 1665, 1650},
    {"Op. Int", false, false, 3900, 2035, 700},
    {"Op. Especial", false, false, 3900, 1475, 1600},
};

} // namespace

// ---- building ----------------------------------------------------------------------------------

void FrmOBRIX110200::buildControls()
{
    // The fixed size keeps the holders, placed below this height, out of the operator's sight.
    setFixedSize(ui::sizeFromTwips(kClientWidth, kClientHeight));
    setAutoFillBackground(true);
    // The layout's twips are those of a small font: captions and dates fit their places.
    QFont font = this->font();
    font.setPointSizeF(7);
    // Set before any caption is made, because buildLabels starts from each label's own font and
    // adds bold and underline to it.
    setFont(font);
    buildLabels();
    buildSwitches();
    buildEntryFields();
    buildClientBlocks();
    buildHolders();
    buildCommandBar();

    // The tab order of the entry controls; the holders have no tab stop.
    const QList<QWidget *> order = {CODCCP, OptCVC[2], OptCVC[0], OptCVC[1], VALORX,    NUMTIT,    Text1,
                                    PLAORD, PRECIO,    NUMREF,    VALNOM,    FECVEN,    REMATE,    CODCLI,
                                    CODSEC, CTACLI,    CTACOD,    CTATCU,    COMCCB,    CODCLC,    CODSE1,
                                    CTACLC, CTACOC,    CTATCC,    COMCCC,    BANDER[0], BANDER[1], BANDER[2]};
    // The list above copies pointers and indexes OptCVC and BANDER, so each of these controls,
    // Text1 included, must exist by now. That is why the order is set after the builders have run.
    setEntryOrder(order);
}

// Builds the indexed captions from the table, then the single ones that have a name of their own.
// The indexed captions are appended in table order, so LblEtiqueta[10] is "CCB Contraparte" and
// LblEtiqueta[16] is "Op. Especial".
void FrmOBRIX110200::buildLabels()
{
    for (int index = 0; index < int(std::size(kLabels)); ++index) {
        const Caption &caption = kLabels[index];
        QLabel *label = ui::namedLabel(this, "", QString::fromUtf8(caption.text));
        // The object name carries the index, so a caption can be found by the same number the
        // layout code uses.
        label->setObjectName(QStringLiteral("LblEtiqueta_%1").arg(index));
        QFont font = label->font();
        font.setBold(true);
        font.setUnderline(caption.underlined);
        label->setFont(font);
        label->setGeometry(ui::rectFromTwips(caption.left, caption.top, caption.width, kFieldHeight - 40));
        label->setVisible(caption.visible);
        LblEtiqueta << label;
    }
    // Makes a single named caption. The pointer is kept below for captions that the code changes
    // later; the key hints are made and left as they are.
    const auto label = [this](const char *name, const char *text, int left, int top, int width, bool visible) {
        QLabel *made = ui::namedLabel(this, name, QString::fromUtf8(text));
        made->setGeometry(ui::rectFromTwips(left, top, width, kFieldHeight - 40));
        made->setVisible(visible);
        return made;
    };
    // Made empty and hidden; showSideLabel gives it the side's name when the option buttons are
    // replaced by a fixed side.
    LblVinetacv = label("LblVinetacv", "", kEntryLeft, 420, 1600, false);
    QFont bold = LblVinetacv->font();
    bold.setBold(true);
    LblVinetacv->setFont(bold);
    LblVinetaV = label("LblVinetaV", "Venta", kEntryLeft, 3520, 1000, false);
    LBLVinetaC = label("LBLVinetaC", "Compra", kBuyerLeft, 3520, 1000, false);
    // A label and not an entry field: the total is computed or written back, and cannot be typed.
    VALTRA = label("VALTRA", "0", kBuyerLeft, 2610, 1900, false);
    VALTRA->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label("Label5", "F10", kLabelLeft, 5685, 360, true);
    label("Label11", "Aceptar", 420, 5685, 800, true);
    label("Label6", "F11", 1300, 5685, 360, true);
    label("Label12", "Limpiar", 1660, 5685, 800, true);
    label("Label7", "F12", 2540, 5685, 360, true);
    label("Label13", "Salir", 2900, 5685, 800, true);
    Label2 = label("Label2", "Campo Subrayado es Obligatorio", 3000, 5925, 2520, true);
}

void FrmOBRIX110200::buildSwitches()
{
    REMATE = new ui::CheckBox(QStringLiteral("Remate"), this);
    REMATE->setObjectName(QStringLiteral("REMATE"));
    REMATE->setGeometry(ui::rectFromTwips(kLabelLeft, 60, 1200, kFieldHeight));
    REMATE->setVisible(false);
    // The handler runs inside trapped, which is given the window's title, as the other switches'
    // handlers are.
    connect(REMATE, &ui::CheckBox::changed, this, [this] { trapped(windowTitle(), [this] { REMATE_Click(); }); });

    // The index and the place on screen differ: index 0 is the sale, 1 the cross and 2 the
    // purchase, but from left to right they read purchase (1440), sale (2400), cross (3360). Code
    // that checks OptCVC[0] or OptCVC[2] depends on the index.
    const struct {
        const char *caption;
        int left;
    } sides[] = {{"Venta", 2400}, {"Cruzada", 3360}, {"Compra", kEntryLeft}};
    for (int index = 0; index < 3; ++index) {
        auto *option = new QRadioButton(QString::fromLatin1(sides[index].caption), this);
        option->setObjectName(QStringLiteral("OptCVC_%1").arg(index));
        option->setGeometry(ui::rectFromTwips(sides[index].left, 420, 950, kFieldHeight));
        option->setAutoFillBackground(true);
        OptCVC << option;
    }
    OptCVC[0]->setChecked(true); // the design's selection, before any rule listens
    // Connected in a second loop, after the first selection has been made, so building the window
    // does not run OptCVC_Click.
    for (QRadioButton *option : OptCVC) {
        // The side's rule runs when an option becomes the selected one, by a click or by code.
        connect(option, &QRadioButton::toggled, this, [this](bool selected) {
            // A change of option emits toggled twice, once for the button losing the selection and
            // once for the one gaining it. The test lets the rule run once per change.
            if (selected)
                trapped(windowTitle(), [this] { OptCVC_Click(); });
        });
    }

    const int tops[] = {1475, 1665, 2035};
    for (int index = 0; index < 3; ++index) {
        auto *box = new ui::CheckBox(QString(), this);
        box->setObjectName(QStringLiteral("BANDER_%1").arg(index));
        box->setGeometry(ui::rectFromTwips(kBuyerLeft, tops[index], 255, 195));
        box->setVisible(false);
        // The index is captured by value, since the loop variable is gone by the time a box
        // changes.
        connect(box, &ui::CheckBox::changed, this,
                [this, index] { trapped(windowTitle(), [this, index] { BANDER_Click(index); }); });
        BANDER << box;
    }
}

void FrmOBRIX110200::buildEntryFields()
{
    CODCCP = textField(this, "CODCCP", {4920, 0, 600}, 3);
    CODCCP->setVisible(false);
    VALORX = textField(this, "VALORX", {kEntryLeft, 960, 1575}, 29);
    NUMTIT = textField(this, "NUMTIT", {kBuyerLeft, 960, 1300}, 11);
    NUMTIT->setVisible(false);
    cmdDetalle = new QPushButton(QStringLiteral("..."), this);
    cmdDetalle->setObjectName(QStringLiteral("cmdDetalle"));
    cmdDetalle->setGeometry(ui::rectFromTwips(4950, 960, 300, kFieldHeight));
    // Without a focus policy the button is skipped by Tab, and a click on it leaves the focus in
    // the entry field.
    cmdDetalle->setFocusPolicy(Qt::NoFocus);
    cmdDetalle->setVisible(false);
    PLAORD = numberField(this, "PLAORD", {kEntryLeft, 1475, 600}, kTermFormat);
    // Limits the term to four digits.
    PLAORD->setMaxValue(9999);
    PRECIO = numberField(this, "PRECIO", {kEntryLeft, 2035, 1575}, kPriceFormat);
    NUMREF = numberField(this, "NUMREF", {4620, 2035, 900}, kReferenceFormat);
    NUMREF->setVisible(false);
    VALNOM = numberField(this, "VALNOM", {kEntryLeft, 2610, 1575}, kAmountFormat);
    FECVEN = dateField(this, "FECVEN", {kEntryLeft, 3120, kFixedDateWidth});
    // The date starts in its narrow, fixed form; setValidityEditable widens it and shows the
    // calendar button together.
    FECVEN->setCalendarButtonVisible(false);
}

// Builds the two sides in parallel columns, row by row: client, sector, the account's three parts
// and commission. Each seller field has its buyer counterpart on the same row.
void FrmOBRIX110200::buildClientBlocks()
{
    CODCLI = textField(this, "CODCLI", {kEntryLeft, 3760, 1000}, 7);
    CODSEC = textField(this, "CODSEC", {kEntryLeft, 4240, 500}, 3);
    CTACLI = textField(this, "CTACLI", {kEntryLeft, 4720, 540}, 5);
    CTACOD = numberField(this, "CTACOD", {1990, 4720, 700}, kAccountFormat);
    // Six digits at most; the buyer's CTACOC has the same limit.
    CTACOD->setMaxValue(999999);
    CTATCU = textField(this, "CTATCU", {2700, 4720, 420}, 3);
    COMCCB = numberField(this, "COMCCB", {kEntryLeft, 5200, 1200}, kCommissionFormat);
    CODCLC = textField(this, "CODCLC", {kBuyerLeft, 3760, 1000}, 7);
    CODSE1 = textField(this, "CODSE1", {kBuyerLeft, 4240, 500}, 3);
    CTACLC = textField(this, "CTACLC", {kBuyerLeft, 4720, 540}, 5);
    CTACOC = numberField(this, "CTACOC", {4150, 4720, 700}, kAccountFormat);
    CTACOC->setMaxValue(999999);
    CTATCC = textField(this, "CTATCC", {4860, 4720, 420}, 3);
    COMCCC = numberField(this, "COMCCC", {kBuyerLeft, 5200, 1200}, kCommissionFormat);
    // Hidden from the start, as a single-sided order has no buyer block; layoutCross brings it
    // back for a cross.
    for (QWidget *buyer : buyerBlock())
        buyer->setVisible(false);
}

// The same six controls, in the same order, as controlsOf gives for the buyer. A control added to
// one list belongs in the other, or it would be shown without being validated and cleared, or the
// reverse.
QList<QWidget *> FrmOBRIX110200::buyerBlock() const
{
    return {CODCLC, CODSE1, CTACLC, CTACOC, CTATCC, COMCCC};
}

// The values behind the order are kept in real input fields out of view, so the rules and the
// record read them with the same text(), number() and date() calls as the visible ones. Their
// formats follow the visible partners: PRECIO2 that of PRECIO, PLAORD2 that of PLAORD and VALNOM2
// that of VALNOM.
void FrmOBRIX110200::buildHolders()
{
    HolderRow holders(this, kOutOfView);
    F_VENT = holders.date("F_VENT");
    CODMER = holders.text("CODMER");
    MODNEG = holders.text("MODNEG");
    TIPORD = holders.text("TIPORD");
    CODTIT = holders.text("CODTIT");
    CSERIE = holders.text("CSERIE");
    TIPTIT = holders.text("TIPTIT");
    COLOCA = holders.text("COLOCA");
    CODTVA = holders.text("CODTVA");
    MONMIN = holders.number("MONMIN", kMinimumFormat);
    MULNEG = holders.number("MULNEG", kMultipleFormat);
    CODCCM = holders.text("CODCCM");
    OP_ESP = holders.number("OP_ESP", kFlagFormat);
    PRECIO2 = holders.number("PRECIO2", kPriceFormat);
    CODMIE = holders.text("CODMIE");
    FECORD = holders.date("FECORD");
    PRCMIN = holders.number("PRCMIN", kPriceFormat);
    PRCMAX = holders.number("PRCMAX", kPriceFormat);
    TN_ORD = holders.number("TN_ORD", kFlagFormat);
    OP_INT = holders.number("OP_INT", kFlagFormat);
    NUMORD = holders.number("NUMORD", kOrderNumberFormat);
    F_VENEMI = holders.date("F_VENEMI");
    CODACB = holders.text("CODACB");
    TN_ORC = holders.number("TN_ORC", kFlagFormat);
    TASVIG = holders.number("TASVIG", kCommissionFormat);
    PERIOD = holders.text("PERIOD");
    T_INDV = holders.number("T_INDV", kFlagFormat);
    TIPTAS = holders.text("TIPTAS");
    CODEMI = holders.number("CODEMI", kTermFormat);
    NO_MUL = holders.number("NO_MUL", kFlagFormat);
    PERAMO = holders.number("PERAMO", kPeriodFormat);
    PLAORD2 = holders.number("PLAORD2", kTermFormat);
    VALNOM2 = holders.number("VALNOM2", kAmountFormat);
    F_EMIS = holders.date("F_EMIS");
    T_INDV2 = holders.number("T_INDV2", kFlagFormat);
    TN_IND = holders.number("TN_IND", kFlagFormat);
    // Stands on a line of its own below the holder row, at 7030 + 400 = 7430 twips, and is hidden
    // and out of the focus chain besides.
    CodErrDetalle = textField(this, "CodErrDetalle", {0, kOutOfView + 400, 300});
    CodErrDetalle->setFocusPolicy(Qt::NoFocus);
    CodErrDetalle->setVisible(false);
}

void FrmOBRIX110200::buildCommandBar()
{
    SUIComandos = addOrderCommandBar(QStringLiteral("aceptar"), QStringLiteral("cancelar"),
                                     ui::rectFromTwips(kLabelLeft, 6000, 2820, 585));
}

// Applies the configured colours. It reads MODNEG, so the modality must be in its holder before
// this runs, and a later change of modality needs another call. QColor() is passed where a control
// gets no colour of its own for that part.
void FrmOBRIX110200::ColoresOrden()
{
    const QColor background = ui::windowsColorFromText(gColorB1);
    const QColor captions = ui::windowsColorFromText(gColorE2);
    const QColor crossText = ui::windowsColorFromText(gColorFX);
    const bool normal = text(MODNEG) == QLatin1String("N");
    setColors(this, background, QColor());
    setColors(SUIComandos, background, QColor());
    setColors(REMATE, background, ui::windowsColorFromText(gColorF4));
    // The cross option alone gets the cross text colour, the one also used for the two side
    // headings of a cross.
    for (QRadioButton *option : OptCVC)
        setColors(option, background, option == OptCVC[1] ? crossText : QColor());
    for (ui::CheckBox *box : BANDER)
        setColors(box, background, QColor());
    for (int index = 0; index < LblEtiqueta.size(); ++index) {
        // Captions 13 and 14 are the all-or-nothing pair. With MODNEG "N" they take gColorF6;
        // under another modality they take gColorE2 like the rest.
        const bool allOrNothing = index == 13 || index == 14;
        setColors(LblEtiqueta[index], QColor(), allOrNothing && normal ? ui::windowsColorFromText(gColorF6) : captions);
    }
    if (text(MODNEG) == QLatin1String("C"))
        setColors(LblVinetacv, QColor(), crossText);
    setColors(LBLVinetaC, QColor(), crossText);
    setColors(LblVinetaV, QColor(), crossText);
}

// ---- layout by mode ----------------------------------------------------------------------------

void FrmOBRIX110200::setEntryFourEnabled(bool enabled)
{
    // Term, price, amount and validity are opened and closed together. Modes that need one of them
    // in a different state set it singly instead.
    for (QWidget *field : QList<QWidget *>{PLAORD, PRECIO, VALNOM, FECVEN})
        field->setEnabled(enabled);
}

// Hides the buttons without changing which one is selected. Clearing an entry against a normal
// offer shows them again.
void FrmOBRIX110200::hideSideOptions()
{
    for (QRadioButton *option : OptCVC)
        option->setVisible(false);
}

void FrmOBRIX110200::showSideLabel(const QString &caption)
{
    LblVinetacv->setText(caption);
    LblVinetacv->setVisible(true);
}

// Picks one layout from the action and the side. A modification is tested first, so it wins
// whatever the side is. A purchase that is neither a modification nor an entry against an offer
// matches no branch and keeps the layout as built: TIPORD "C" with AccionOrden "I", for example.
void FrmOBRIX110200::layoutByMode()
{
    const QString side = text(TIPORD);
    if (AccionOrden == QLatin1String("M"))
        layoutModification();
    else if (side == QLatin1String("C") && AccionOrden == QLatin1String("C"))
        layoutBuyAgainstOffer();
    else if (side == QLatin1String("V"))
        layoutSell();
    else if (side == QLatin1String("*"))
        layoutCross();
}

// Only the price stays open in a modification.
void FrmOBRIX110200::layoutModification()
{
    // PRECIO is left out of this list on purpose: it is the field that a modification may change.
    for (QWidget *field :
         QList<QWidget *>{VALORX, PLAORD, VALNOM, FECVEN, CODCLI, CODSEC, CTACLI, CTACOD, CTATCU, COMCCB})
        field->setEnabled(false);
    hideSideOptions();
    const QString modality = text(MODNEG);
    const bool sale = text(TIPORD) == QLatin1String("V");
    // For an individual title, CODMER "s" with T_INDV at 1, the title number and its detail button
    // are shown for reading and kept disabled. For other issues they stay hidden.
    const auto showIndividualTitle = [this] {
        if (text(CODMER) != QLatin1String("s") || !isOne(T_INDV))
            return;
        LblEtiqueta[11]->setVisible(true);
        NUMTIT->setVisible(true);
        cmdDetalle->setVisible(true);
        NUMTIT->setEnabled(false);
        cmdDetalle->setEnabled(false);
    };
    // Shows a control in its current state without letting the operator change it.
    const auto showOff = [](QWidget *control) {
        control->setVisible(true);
        control->setEnabled(false);
    };
    // A normal order is finished inside this block and returns, so the counterparty and
    // special-operation controls further down are not shown for it.
    if (modality == QLatin1String("N")) {
        showOff(BANDER[0]);
        if (sale) {
            showIndividualTitle();
            showOff(BANDER[2]);
            LblEtiqueta[15]->setVisible(true);
            LblEtiqueta[8]->setText(QStringLiteral("Cuenta Venta"));
            LblVinetacv->setText(QStringLiteral("Venta"));
        } else {
            LblEtiqueta[8]->setText(QStringLiteral("Cuenta Compra"));
            LblVinetacv->setText(QStringLiteral("Compra"));
        }
        LblEtiqueta[13]->setVisible(true);
        LblVinetacv->setVisible(true);
        return;
    }
    // A modality other than auction or agreed price, a cross for instance, gets no more than the
    // closed fields and the hidden options.
    if (modality != QLatin1String("R") && modality != QLatin1String("P"))
        return;
    if (modality == QLatin1String("R")) {
        showOff(REMATE);
        // The underline marks a mandatory entry, and here the counterparty is shown but cannot be
        // typed.
        setUnderlined(LblEtiqueta[10], false);
    }
    showOff(CODCCP);
    LblEtiqueta[10]->setVisible(true);
    showOff(BANDER[0]);
    showOff(BANDER[2]);
    // Caption 16 takes the place of 13 beside the first box, which stands for a special operation
    // in these modalities.
    LblEtiqueta[16]->setVisible(true);
    LblEtiqueta[15]->setVisible(true);
    LblEtiqueta[8]->setText(QStringLiteral("Cuenta Venta"));
    showSideLabel(QStringLiteral("Venta"));
    showIndividualTitle();
}

// The all-or-nothing box of an entry against a chosen offer, and its amount, are the operator's
// unless the offer is an individual title without minimum or multiple, taken whole.
static bool takenWhole(const ui::NumberField *individual, const ui::NumberField *noMultiple)
{
    // Both flags have to be 1. With T_INDV 1 and NO_MUL 0 the answer is false, and the amount
    // stays open to the operator.
    return isOne(individual) && isOne(noMultiple);
}

// Lays out a purchase answering a chosen offer. The issue is closed in each of the three
// modalities handled; for an auction or agreed price the four terms are closed as well, while a
// normal offer leaves the amount open unless it is taken whole.
void FrmOBRIX110200::layoutBuyAgainstOffer()
{
    showSideLabel(QStringLiteral("Compra"));
    hideSideOptions();
    LblEtiqueta[8]->setText(QStringLiteral("Cuenta Compra"));
    const QString modality = text(MODNEG);
    if (modality == QLatin1String("R") || modality == QLatin1String("P")) {
        VALORX->setEnabled(false);
        if (modality == QLatin1String("R")) {
            REMATE->setVisible(true);
            REMATE->setEnabled(false);
        }
        BANDER[0]->setVisible(true);
        BANDER[0]->setEnabled(false);
        LblEtiqueta[16]->setVisible(true);
        setEntryFourEnabled(false);
    } else if (modality == QLatin1String("N")) {
        VALORX->setEnabled(false);
        BANDER[0]->setVisible(true);
        // Two conditions open the box: gParTN is "S" and the offer is not taken whole. With gParTN
        // "S", T_INDV 1 and NO_MUL 1 it stays closed.
        BANDER[0]->setEnabled(gParTN == QLatin1String("S") && !takenWhole(T_INDV, NO_MUL));
        LblEtiqueta[13]->setVisible(true);
        FECVEN->setEnabled(false);
        // Does not depend on gParTN, so the amount can be open while the box above is closed.
        VALNOM->setEnabled(!takenWhole(T_INDV, NO_MUL));
    }
}

void FrmOBRIX110200::layoutSell()
{
    LblEtiqueta[8]->setText(QStringLiteral("Cuenta Venta"));
    // The agreed price is tested before the action, so such a sale gets this layout even when
    // AccionOrden is "C".
    if (text(MODNEG) == QLatin1String("P")) {
        CODCCP->setVisible(true);
        // The counterparty is entered by the operator here, so its caption gets the mandatory
        // underline that it is built without.
        setUnderlined(LblEtiqueta[10], true);
        LblEtiqueta[10]->setVisible(true);
        BANDER[0]->setVisible(true);
        BANDER[2]->setVisible(true);
        LblEtiqueta[16]->setVisible(true);
        LblEtiqueta[15]->setVisible(true);
        showSideLabel(QStringLiteral("Venta"));
        setEntryFourEnabled(false);
        hideSideOptions();
    } else if (AccionOrden == QLatin1String("C")) {
        VALORX->setEnabled(false);
        showSideLabel(QStringLiteral("Venta"));
        hideSideOptions();
        BANDER[0]->setVisible(true);
        // The same condition as for a purchase against a normal offer, so both sides treat the box
        // alike.
        BANDER[0]->setEnabled(gParTN == QLatin1String("S") && !takenWhole(T_INDV, NO_MUL));
        LblEtiqueta[13]->setVisible(true);
        BANDER[2]->setVisible(true);
        LblEtiqueta[15]->setVisible(true);
        FECVEN->setEnabled(false);
    } else {
        REMATE->setVisible(true);
        // The auction box is visible in a new sale in any case; gParSR "S" decides whether it can
        // be ticked.
        REMATE->setEnabled(gParSR == QLatin1String("S"));
        BANDER[0]->setVisible(true);
        BANDER[0]->setEnabled(false);
        BANDER[1]->setEnabled(false);
        LblEtiqueta[13]->setVisible(true);
        BANDER[2]->setVisible(true);
        LblEtiqueta[15]->setVisible(true);
        setEntryFourEnabled(false);
        // Changes the date's width and calendar button but not its enabled state, so FECVEN stays
        // closed from the line above.
        setValidityEditable();
    }
}

void FrmOBRIX110200::layoutCross()
{
    LblEtiqueta[8]->setText(QStringLiteral("Cuenta Venta"));
    // Without the cross modality nothing but the account caption is changed.
    if (text(MODNEG) != QLatin1String("C"))
        return;
    showSideLabel(QStringLiteral("Cruzada"));
    BANDER[0]->setVisible(true);
    BANDER[2]->setVisible(true);
    LblEtiqueta[16]->setVisible(true);
    LblEtiqueta[15]->setVisible(true);
    setEntryFourEnabled(false);
    hideSideOptions();
    // Reveals the block that buildClientBlocks hid, since a cross carries both sides in one order.
    showBuyerBlock(true);
}

// Gives the validity date its wide form with the calendar button. Enabling the field is left to
// the caller: clearNormalModality, for one, calls this and then disables the date.
void FrmOBRIX110200::setValidityEditable()
{
    setWidthTwips(FECVEN, kEditableDateWidth);
    FECVEN->setCalendarButtonVisible(true);
}

// The counterpart of setValidityEditable. It also puts the date back to the server's day and
// disables the field, so a date chosen earlier does not survive the switch to the fixed form.
void FrmOBRIX110200::fixValidityDate()
{
    FECVEN->setDate(gFechaServidor.date());
    setWidthTwips(FECVEN, kFixedDateWidth);
    FECVEN->setCalendarButtonVisible(false);
    FECVEN->setEnabled(false);
}
