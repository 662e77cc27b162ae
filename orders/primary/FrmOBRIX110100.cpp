#include "orders/primary/FrmOBRIX110100.h"

#include "core/marketparameters.h"
#include "core/ordertext.h"
#include "core/vaduru.h"
#include "orders/shared/ordersending.h"
#include "platform/base/messagebox.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/containers.h"
#include "platform/ui/conversions.h"
#include "platform/ui/displayformat.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"

#include <QLabel>
#include <QRadioButton>
#include <QTimer>

using namespace vaduru;
using entrykeys::EntryAction;

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

int px(int twips)
{
    return ui::twipsToPixels(twips);
}

// The window's client area and its columns, in twips.
constexpr int kWidth = 5220;
constexpr int kHeight = 6330;
constexpr int kLabelLeft = 120;
constexpr int kSellerLeft = 1440;
constexpr int kBuyerLeft = 3360;
constexpr int kRowHeight = 315;
constexpr int kDataTop = kHeight + 300; // below the visible area

// The labels of LblEtiqueta by index, where they stand, and whether they show at design.
struct LabelDesign {
    const char *caption;
    int left, top, width;
    bool visible;
    bool underlined;
};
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

enum Label {
    SideLabel = 0,
    PriceLabel = 3,
    AmountLabel = 4,
    TotalLabel = 5,
    AccountLabel = 8,
    CounterpartLabel = 10,
    SpecialLabel = 12,
    UserHouseLabel = 15,
};

const QString kAmountEntryFormat = QStringLiteral("###,###,##0.##");
const QString kAmountDisplayFormat = QStringLiteral("###,###,##0.00;;0");
const QString kSharesEntryFormat = QStringLiteral("###,###,##0");
const QString kSharesDisplayFormat = QStringLiteral("###,###,##0;;0");

using orderrules::is;

void setBackground(QWidget *widget, const QColor &color)
{
    if (!color.isValid())
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColor(QWidget *widget, const QColor &color)
{
    if (!color.isValid())
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void setUnderlined(QLabel *label, bool underlined)
{
    QFont font = label->font();
    font.setUnderline(underlined);
    label->setFont(font);
}

void setNumber(ui::NumberField *field, const QVariant &value)
{
    field->setValue(value);
}

} // namespace

FrmOBRIX110100::FrmOBRIX110100(QWidget *owner)
    : OrderWindow(kName, entrykeys::EntryWindow::PrimaryOrder, owner)
{
    setWindowTitle(text(kDesignCaption));
    buildControls();
    buildCommandBar();
    setTabOrders();
    bindKeys();
    connectFieldRules();
}

// ---- controls --------------------------------------------------------------------------------

void FrmOBRIX110100::buildControls()
{
    setFixedSize(px(kWidth), px(kHeight));
    // The layout is drawn for an eight-point font; a larger one would clip the labels.
    QFont designFont = font();
    designFont.setPointSizeF(8);
    setFont(designFont);
    for (int index = 0; index < int(std::size(kLabels)); ++index) {
        const LabelDesign &design = kLabels[index];
        auto *label = new QLabel(text(design.caption), this);
        label->setObjectName(QStringLiteral("LblEtiqueta_%1").arg(index));
        label->setGeometry(px(design.left), px(design.top), px(design.width), px(kRowHeight - 60));
        label->setVisible(design.visible);
        setUnderlined(label, design.underlined);
        LblEtiqueta << label;
    }
    buildRows();
    buildSides();
    buildDataFields();
}

namespace {

template <class Field> Field *placed(QWidget *parent, const char *name, int left, int top, int width)
{
    auto *field = new Field(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(px(left), px(top), px(width), px(kRowHeight));
    return field;
}

QLabel *caption(QWidget *parent, const char *name, const QString &value, int left, int top, int width)
{
    auto *label = new QLabel(value, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(px(left), px(top), px(width), px(kRowHeight - 60));
    return label;
}

// A text field of at most the characters its record field (or its own rule) takes, as typed.
ui::TextField *textField(QWidget *parent, const char *name, int left, int top, int width, int maxLength)
{
    auto *field = placed<ui::TextField>(parent, name, left, top, width);
    field->setTypedLimit(maxLength);
    return field;
}

ui::CheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, int left, int top, int width)
{
    auto *box = new ui::CheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(px(left), px(top), px(width), px(kRowHeight - 45));
    return box;
}

ui::NumberField *numberField(QWidget *parent, const char *name, int left, int top, int width, double maximum,
                             const char *display, const char *entry)
{
    auto *field = placed<ui::NumberField>(parent, name, left, top, width);
    field->setMinValue(0);
    field->setMaxValue(maximum);
    field->setDisplayFormat(QString::fromLatin1(display));
    field->setEditFormat(QString::fromLatin1(entry));
    return field;
}

} // namespace

void FrmOBRIX110100::buildRows()
{
    REMATE = checkBox(this, "REMATE", QStringLiteral("Remate"), kSellerLeft, 60, 1200);
    REMATE->setVisible(false);
    CODCCP = textField(this, "CODCCP", 4800, 0, 375, 3);
    CODCCP->setVisible(false);

    LblVinetacv = caption(this, "LblVinetacv", QStringLiteral("Venta"), kSellerLeft, 420, 1500);
    for (const char *option : {"Venta", "Cruzada"}) {
        auto *button = new QRadioButton(QString::fromLatin1(option), this);
        button->setObjectName(QStringLiteral("OptCVC_%1").arg(OptCVC.size()));
        button->setGeometry(px(OptCVC.isEmpty() ? kSellerLeft : 2640), px(420), px(1150), px(kRowHeight - 45));
        button->setVisible(false);
        OptCVC << button;
    }

    CODMIE = textField(this, "CODMIE", kBuyerLeft, 960, 1140, 21);
    CODMIE->setVisible(false);
    CODCCM = textField(this, "CODCCM", 4560, 960, 540, 3);
    CODCCM->setVisible(false);
    CODCCM->setEnabled(false);

    // An issue key is its title code (16) followed by its series (13).
    VALORX = textField(this, "VALORX", kSellerLeft, 915, 1800, 29);
    PLAORD = numberField(this, "PLAORD", kSellerLeft, 1440, 600, 9999, "###0", "###0");
    BANDER = checkBox(this, "BANDER", QString(), kBuyerLeft, 1440, 300);
    BANDER->setVisible(false);
    PRECIO = numberField(this, "PRECIO", kSellerLeft, 1920, 1800, 99999999.999999, "##0.000000;;0", "##0.######");
    VALNOM =
        numberField(this, "VALNOM", kSellerLeft, 2520, 1800, 999999999999.99, "###,###,##0.00;;0", "###,###,##0.##");
    VALNOM->setEnabled(false);
    VALTRA = caption(this, "VALTRA", QStringLiteral("0"), kBuyerLeft, 2520, 1740);
    VALTRA->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    VALTRA->setVisible(false);
    FECVEN = placed<ui::DateField>(this, "FECVEN", kSellerLeft, 3000, 1300);

    LblVinetaV = caption(this, "LblVinetaV", QStringLiteral("Venta"), kSellerLeft, 3400, 1500);
    LblVinetaV->setVisible(false);
    LBLVinetaC = caption(this, "LBLVinetaC", QStringLiteral("Compra"), kBuyerLeft, 3400, 1500);
    LBLVinetaC->setVisible(false);

    Label2 = caption(this, "Label2", QStringLiteral("Campo Subrayado es Obligatorio"), kLabelLeft, 5565, 4900);
    // The key legend beside the command bar.
    int left = kLabelLeft;
    for (const char *legend : {"F10", "Aceptar", "F11", "Limpiar", "F12", "Salir"}) {
        const bool key = legend[0] == 'F';
        auto *label =
            caption(this, key ? "LblTecla" : "LblAccion", QString::fromLatin1(legend), left, 5880, key ? 280 : 560);
        QFont small = label->font();
        small.setPointSizeF(7);
        small.setBold(key);
        label->setFont(small);
        left += key ? 280 : 560;
    }
}

void FrmOBRIX110100::buildSides()
{
    struct Side {
        ui::TextField **client, **sector, **accountClient, **accountType;
        ui::NumberField **correlative, **commission;
        const char *names[6];
        int left;
    };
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
    for (const Side &side : sides) {
        // A house client code has six digits; sector and account parts hold what their rules take.
        *side.client = textField(this, side.names[0], side.left, 3640, 900, 6);
        *side.sector = textField(this, side.names[1], side.left, 4120, 500, 2);
        *side.accountClient = textField(this, side.names[2], side.left, 4600, 600, 4);
        *side.correlative = numberField(this, side.names[3], side.left + 630, 4600, 720, 99999, "####0", "####0");
        *side.accountType = textField(this, side.names[4], side.left + 1380, 4600, 420, 2);
        *side.commission =
            numberField(this, side.names[5], side.left, 5080, 1500, 9999.999999, "#,##0.000000;;0", "#,##0.######");
        if (side.left == kBuyerLeft) {
            for (QWidget *field :
                 {static_cast<QWidget *>(*side.client), static_cast<QWidget *>(*side.sector),
                  static_cast<QWidget *>(*side.accountClient), static_cast<QWidget *>(*side.correlative),
                  static_cast<QWidget *>(*side.accountType), static_cast<QWidget *>(*side.commission)})
                field->setVisible(false);
        }
    }
}

void FrmOBRIX110100::buildDataFields()
{
    int top = kDataTop;
    const auto hidden = [&](QWidget *field) {
        field->move(0, px(top));
        field->setFocusPolicy(Qt::NoFocus);
        field->setVisible(false);
        top += kRowHeight;
    };
    const auto textData = [&](const char *name) {
        auto *field = textField(this, name, 0, 0, 1000, 0);
        hidden(field);
        return field;
    };
    const auto numberData = [&](const char *name) {
        auto *field = placed<ui::NumberField>(this, name, 0, 0, 1000);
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
    SUIComandos = addOrderCommandBar(QStringLiteral("Aceptar"), QStringLiteral("Limpiar"),
                                     QRect(px(2640), px(5790), px(kWidth - 2700), px(500)));
}

void FrmOBRIX110100::setTabOrders()
{
    const QList<QWidget *> order = {REMATE, CODCCP, OptCVC[0], OptCVC[1], CODMIE, Text1,  VALORX, PLAORD, PRECIO,
                                    VALNOM, CODCLI, CODSEC,    CTACLI,    CTACOD, CTATCU, COMCCB, CODCLC, CODSE1,
                                    CTACLC, CTACOC, CTATCC,    COMCCC,    BANDER, CODCCM, FECVEN};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void FrmOBRIX110100::bindKeys()
{
    entrykeys::EntryActions actions =
        orderActions({[this] { CerrarVentana(); }, [this] { AceptarOrden(); }, [this] { LimpiarOrden(); }});
    actions.on(EntryAction::ClearThenIssue, [this] {
        LimpiarOrden();
        // After the focus sink has passed the focus on.
        QTimer::singleShot(0, this, [this] {
            if (VALORX->isEnabled())
                VALORX->setFocus();
        });
    });
    // The validity date has no key handler of its own: its keys are the window's.
    routeKeys(actions, {FECVEN});
}

// ---- loading ---------------------------------------------------------------------------------

void FrmOBRIX110100::Form_Load()
{
    dockUnderMainWindow();
    PrepararOrden();
    ColoresVentana();
    if (!openOwnConnection())
        return;
    layOutOrder();
}

bool FrmOBRIX110100::isOperator() const
{
    return is(gAcceso, "C") && is(gModulo, "O");
}

bool FrmOBRIX110100::isAdministrator() const
{
    return is(gAcceso, "C") && is(gModulo, "M");
}

QString FrmOBRIX110100::modality() const
{
    return MODNEG->text();
}

QString FrmOBRIX110100::side() const
{
    return TIPORD->text();
}

void FrmOBRIX110100::appendCaption(const QString &suffix)
{
    setWindowTitle(windowTitle() + suffix);
}

void FrmOBRIX110100::PrepararOrden()
{
    const QString code = CodigoOpcion;
    using namespace optioncode;
    if (code == QLatin1String(kBoardNewOrder))
        primeBoardNewSale();
    else if (code == QLatin1String(kBoardOffer))
        primeOfferPurchase(false);
    else if (code == QLatin1String(kBoardAuctionOffer))
        primeOfferPurchase(true);
    else if (code == QLatin1String(kOfferModification))
        primeModification();
    else if (code == QLatin1String(kAgreedSale))
        primeAgreedSale();
    else if (code == QLatin1String(kAgreedConfirmation))
        primeAgreedConfirmation();
    else if (code == QLatin1String(kAgreedModification))
        primeAgreedModification();
    else if (code == QLatin1String(kMenuPrimaryCross))
        primeCross();
    primeRights();
}

void FrmOBRIX110100::ownUserStep()
{
    CODMIE->setText(gOperador);
    CODCCM->setText(gCasa);
    CTACLI->setText(CODCCM->text());
    CODACB->setText(gAgente);
    FECVEN->setDate(gFechaServidor.date());
}

void FrmOBRIX110100::shareStep()
{
    if (is(CODMER->text(), "1"))
        showShares(true);
}

void FrmOBRIX110100::showShares(bool shares)
{
    LblEtiqueta[PriceLabel]->setText(shares ? QStringLiteral("Precio $") : QStringLiteral("Precio %"));
    LblEtiqueta[AmountLabel]->setText(shares ? QStringLiteral("No. Acciones") : QStringLiteral("Monto $"));
    LblEtiqueta[TotalLabel]->setVisible(shares);
    VALTRA->setVisible(shares);
    VALNOM->setEditFormat(shares ? kSharesEntryFormat : kAmountEntryFormat);
    VALNOM->setDisplayFormat(shares ? kSharesDisplayFormat : kAmountDisplayFormat);
}

void FrmOBRIX110100::totalAmountStep()
{
    if (!is(CODMER->text(), "1") || PRECIO->isNull() || VALNOM->isNull())
        return;
    const double price = PRECIO->value().toDouble();
    const double amount = VALNOM->value().toDouble();
    if (price >= 0 && amount >= 0)
        VALTRA->setText(ui::formatNumber(price * amount, QStringLiteral("###,###,###,###,##0.00")));
}

void FrmOBRIX110100::specialOperationStep()
{
    if (OfertaSeleccionada.op_esp == 1) {
        BANDER->setValue(1);
        return;
    }
    BANDER->setValue(0);
    setNumber(OP_ESP, 0);
}

void FrmOBRIX110100::remoteAccountStep(bool bothSides, bool correlativeAsFiveDigits)
{
    if (!isOperator() || !is(gTipoOperador, "R"))
        return;
    Q_UNUSED(correlativeAsFiveDigits); // a number field shows its own format; the value is the same
    QList<std::tuple<ui::TextField *, ui::NumberField *, ui::TextField *>> blocks = {{CTACLI, CTACOD, CTATCU}};
    if (bothSides)
        blocks.append({CTACLC, CTACOC, CTATCC});
    const HouseAccount account = sessionHouseAccount();
    for (const auto &[accountClient, correlative, accountType] : blocks) {
        accountClient->setText(account.client);
        correlative->setValue(account.code);
        accountType->setText(account.type);
        for (QWidget *field : {static_cast<QWidget *>(accountClient), static_cast<QWidget *>(correlative),
                               static_cast<QWidget *>(accountType)})
            field->setEnabled(false);
    }
}

// The issue, term and price of the chosen offer, and its order number and date.
void FrmOBRIX110100::primeOfferKey()
{
    const OfertaSeleccionadaBlock &offer = OfertaSeleccionada;
    VALORX->setText(offer.valorx);
    setNumber(PLAORD, offer.plaord);
    setNumber(PRECIO, offer.precio);
}

// The seller's block of an offer being modified.
void FrmOBRIX110100::primeSellerSide()
{
    const OfertaSeleccionadaBlock &offer = OfertaSeleccionada;
    setNumber(NUMORD, offer.numord);
    FECORD->setText(offer.fecord);
    CODCLI->setText(offer.codcli);
    CODSEC->setText(offer.codsec);
    CTACLI->setText(offer.ctacli);
    setNumber(CTACOD, offer.ctacod);
    CTATCU->setText(offer.ctatcu);
    setNumber(COMCCB, offer.comccb);
    FECVEN->setDate(QDate::fromString(offer.fecven, u"dd/MM/yyyy"));
}

// The modified offer's issue, term, price and amount; the price and amount also as they were.
void FrmOBRIX110100::primeModifiedOffer()
{
    const OfertaSeleccionadaBlock &offer = OfertaSeleccionada;
    VALORX->setText(offer.valorx);
    setNumber(PLAORD, offer.plaord);
    setNumber(PRECIO, offer.precio);
    setNumber(PRECIO2, offer.precio);
    setNumber(VALNOM, offer.valnom);
    setNumber(VALNOM2, offer.valnom);
    setNumber(MONTO, offer.valnom);
    totalAmountStep();
}

// The modified offer's house, user and agent; the user and agent also as they were.
void FrmOBRIX110100::primeOfferOwner()
{
    const OfertaSeleccionadaBlock &offer = OfertaSeleccionada;
    CODCCM->setText(offer.codccm);
    CODMIE->setText(offer.codmie);
    CODMIE2->setText(offer.codmie);
    CODACB->setText(offer.codacb);
    CODACB2->setText(offer.codacb);
}

void FrmOBRIX110100::primeBoardNewSale()
{
    CODMER->setText(QStringLiteral("p"));
    TIPORD->setText(QStringLiteral("V"));
    setNumber(CONAMO, 0);
    setNumber(MONTO, 0);
    setNumber(OP_ESP, 0);
    if (isOperator()) {
        MODNEG->setText(QStringLiteral("N"));
        CODMIE->setText(gOperador);
        CODCCM->setText(gCasa);
        CTACLI->setText(CODCCM->text());
        CTACLC->setText(CODCCM->text());
        CODACB->setText(gAgente);
    } else {
        MODNEG->setText(QStringLiteral("n"));
    }
    remoteAccountStep(true, false);
    appendCaption(isOperator() ? QStringLiteral(" Ingreso Venta Normal")
                               : QStringLiteral(" Ingreso Venta Normal Saldo"));
}

void FrmOBRIX110100::primeOfferPurchase(bool auction)
{
    const OfertaSeleccionadaBlock &offer = OfertaSeleccionada;
    CODMER->setText(offer.codmer);
    MODNEG->setText(offer.modneg);
    shareStep();
    TIPORD->setText(QStringLiteral("C"));
    ownUserStep();
    primeOfferKey();
    if (auction)
        setNumber(VALNOM, offer.valnom);
    setNumber(MONTO, offer.valnom);
    if (auction)
        totalAmountStep();
    setNumber(NUMORD, offer.numord);
    FECORD->setText(offer.fecord);
    const QString mode = modality();
    const bool remainder = is(mode, auction ? "r" : "n");
    if (auction) {
        REMATE->setValue(1);
        specialOperationStep();
    } else if (remainder) {
        setNumber(PLAORD2, offer.plaord);
    }
    if (remainder)
        setNumber(CONAMO, offer.conamo);
    else if (is(mode, auction ? "R" : "N"))
        setNumber(CONAMO, 0);
    if (!auction)
        remoteAccountStep(false, true);
    if (auction)
        appendCaption(is(mode, "r")   ? QStringLiteral(" Ingreso Compra Remate Saldo")
                      : is(mode, "R") ? QStringLiteral(" Ingreso Compra Remate")
                                      : QString());
    else
        appendCaption(is(mode, "n")   ? QStringLiteral(" Ingreso Compra Normal Saldo")
                      : is(mode, "N") ? QStringLiteral(" Ingreso Compra Normal")
                                      : QString());
}

void FrmOBRIX110100::primeModification()
{
    const OfertaSeleccionadaBlock &offer = OfertaSeleccionada;
    CODMER->setText(offer.codmer);
    MODNEG->setText(offer.modneg);
    shareStep();
    TIPORD->setText(QStringLiteral("V"));
    primeModifiedOffer();
    primeSellerSide();
    primeOfferOwner();
    const QString mode = modality();
    if (is(mode, "N")) {
        BANDER->setValue(0);
        setNumber(CONAMO, 0);
    } else if (is(mode, "n")) {
        setNumber(CONAMO, offer.conamo);
    } else if (is(mode, "R") || is(mode, "r")) {
        CODCCP->setText(offer.codccp);
        setNumber(CONAMO, is(mode, "r") ? QVariant(offer.conamo) : QVariant(0));
        specialOperationStep();
    }
    appendCaption(is(mode, "N")   ? QStringLiteral(" Modificación Venta Normal")
                  : is(mode, "n") ? QStringLiteral(" Modificación Venta Normal Saldo")
                  : is(mode, "R") ? QStringLiteral(" Modificación Venta Remate")
                  : is(mode, "r") ? QStringLiteral(" Modificación Venta Remate Saldo")
                                  : QString());
}

void FrmOBRIX110100::primeAgreedSale()
{
    CODMER->setText(QStringLiteral("p"));
    MODNEG->setText(QStringLiteral("P"));
    TIPORD->setText(QStringLiteral("V"));
    ownUserStep();
    setNumber(OP_ESP, 0);
    setNumber(CONAMO, 0);
    setNumber(MONTO, 0);
    appendCaption(QStringLiteral(" Ingreso Venta Precios Convenidos"));
}

void FrmOBRIX110100::primeAgreedConfirmation()
{
    const OfertaSeleccionadaBlock &offer = OfertaSeleccionada;
    CODMER->setText(offer.codmer);
    MODNEG->setText(QStringLiteral("P"));
    shareStep();
    TIPORD->setText(QStringLiteral("C"));
    CODCCP->setText(offer.codccp);
    ownUserStep();
    setNumber(CONAMO, 0);
    primeOfferKey();
    setNumber(VALNOM, offer.valnom);
    setNumber(MONTO, offer.valnom);
    totalAmountStep();
    setNumber(NUMORD, offer.numord);
    FECORD->setText(offer.fecord);
    specialOperationStep();
    appendCaption(QStringLiteral(" Ingreso Compra Precios Convenidos"));
}

void FrmOBRIX110100::primeAgreedModification()
{
    const OfertaSeleccionadaBlock &offer = OfertaSeleccionada;
    CODMER->setText(offer.codmer);
    shareStep();
    MODNEG->setText(QStringLiteral("P"));
    TIPORD->setText(QStringLiteral("V"));
    primeModifiedOffer();
    CODCCP->setText(offer.codccp);
    primeOfferOwner();
    specialOperationStep();
    primeSellerSide();
    setNumber(CONAMO, 0);
    appendCaption(QStringLiteral(" Modificación Venta Precios Convenidos"));
}

void FrmOBRIX110100::primeCross()
{
    CODMER->setText(QStringLiteral("p"));
    MODNEG->setText(QStringLiteral("C"));
    TIPORD->setText(QStringLiteral("*"));
    CODMIE->setText(gOperador);
    CODCCM->setText(gCasa);
    CTACLI->setText(CODCCM->text());
    CTACLC->setText(CODCCM->text());
    CODACB->setText(gAgente);
    FECVEN->setDate(gFechaServidor.date());
    setNumber(OP_ESP, 0);
    setNumber(CONAMO, 0);
    setNumber(MONTO, 0);
    appendCaption(text(" Ingreso Operación Cruzada Cruce"));
}

// An administrator's rights come with the acting user he names.
void FrmOBRIX110100::primeRights()
{
    const bool own = isOperator();
    mTitex1 = own ? gTitex1 : QStringLiteral("N");
    mTitex2 = own ? gTitex2 : QStringLiteral("N");
    mNegAfp = own ? gNegAfp : QStringLiteral("N");
    mOpeGar = own ? gOpeGar : QStringLiteral("N");
}

// ---- layout and colours ------------------------------------------------------------------------

void FrmOBRIX110100::layOutOrder()
{
    const QString mode = modality();
    const QString orderSide = side();
    if (is(AccionOrden, "M"))
        return layoutModification();
    if (is(orderSide, "C"))
        return layoutPurchase();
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
    const QString mode = modality().toUpper();
    setUnderlined(LblEtiqueta[AccountLabel], false);
    LblEtiqueta[AccountLabel]->setText(QStringLiteral("Cuenta Compra"));
    LblVinetacv->setText(QStringLiteral("Compra"));
    VALORX->setEnabled(false);
    if (is(mode, "N"))
        VALNOM->setEnabled(true);
    if (is(mode, "R")) {
        REMATE->setVisible(true);
        REMATE->setEnabled(false);
    }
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
    if (!isAdministrator())
        return;
    // The order fields open once the acting user is validated.
    LblEtiqueta[UserHouseLabel]->setVisible(true);
    CODMIE->setVisible(true);
    CODCCM->setVisible(true);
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
    for (QWidget *field : std::initializer_list<QWidget *>{CODCLI, CODSEC, CTACLI, CTACOD, CTATCU, COMCCB})
        field->setEnabled(false);
    LblEtiqueta[UserHouseLabel]->setVisible(true);
    CODMIE->setVisible(true);
    CODCCM->setVisible(true);
    LblEtiqueta[AccountLabel]->setText(QStringLiteral("Cuenta Venta"));
    const bool auction = is(mode.toUpper(), "R");
    if (!auction && !is(mode, "P"))
        return;
    if (auction) {
        REMATE->setVisible(true);
        REMATE->setValue(1);
        REMATE->setEnabled(false);
    } else {
        setUnderlined(LblEtiqueta[CounterpartLabel], true);
    }
    CODCCP->setVisible(true);
    CODCCP->setEnabled(false);
    LblEtiqueta[CounterpartLabel]->setVisible(true);
    BANDER->setVisible(true);
    BANDER->setEnabled(false);
    LblEtiqueta[SpecialLabel]->setVisible(true);
}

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
    if (is(modality(), "C"))
        setTextColor(LblVinetacv, sides);
    for (QWidget *widget : std::initializer_list<QWidget *>{OptCVC[1], LBLVinetaC, LblVinetaV})
        setTextColor(widget, sides);
    setTextColor(REMATE, ui::windowsColorFromText(gColorF3));
}

// ---- first activation --------------------------------------------------------------------------

bool FrmOBRIX110100::beforeActivationChecks()
{
    if (isAdministrator()) {
        if (is(AccionOrden, "M") && !BuscarCasa(CODCCM->text())) {
            ui::messageBox(text("La Casa corredora a la que le pertenece la oferta es inválida ...Verifique"),
                           ui::Buttons::Ok);
            setFirstActivationPending(true);
            closeLater();
            return false;
        }
        if (!CODMIE->text().isEmpty())
            CODMIE_Validate();
        setFirstActivationPending(false);
    }
    return !VALORX->text().isEmpty();
}

QList<ActivationCheck> FrmOBRIX110100::activationChecks()
{
    using Failure = ActivationCheck::OnFailure;
    const bool modification = is(AccionOrden, "M");
    const Failure priceOrAmount = modification ? Failure::GoOn : Failure::Close;
    QList<ActivationCheck> checks = {
        {QStringLiteral("VALORX"), [this] { return VALORX_Validate(); }, Failure::Close},
        {QStringLiteral("PLAORD"), [this] { return PLAORD_Validate(); }, Failure::Close},
        {QStringLiteral("PRECIO"), [this] { return PRECIO_Validate(); }, priceOrAmount},
    };
    const QString mode = modality();
    if (is(mode.toUpper(), "R") || is(mode, "P") || modification) {
        checks.append({QStringLiteral("VALNOM"),
                       [this, modification] {
                           const bool passes = VALNOM_Validate();
                           if (modification && CODMIE->isEnabled())
                               CODMIE->setFocus();
                           return passes;
                       },
                       priceOrAmount});
    }
    return checks;
}

// ---- commands ----------------------------------------------------------------------------------

void FrmOBRIX110100::CerrarVentana()
{
    close();
}

void FrmOBRIX110100::clearIssueBlock()
{
    for (ui::TextField *field :
         {VALORX, FECVIG, CODTIT, CSERIE, TIPTIT, F_VENEMI, COLOCA, CODTVA, F_COLO, F_EMIS, COLCAS})
        field->clear();
    setNumber(CODEMI, 0);
    setNumber(DISPOB, 0);
    for (ui::NumberField *field : {PRECIO, PLAORD, MULNEG, MONMIN})
        field->clear();
}

void FrmOBRIX110100::clearSide(ui::TextField *client, ui::TextField *sector, ui::TextField *accountClient,
                               ui::NumberField *correlative, ui::TextField *accountType, ui::NumberField *commission)
{
    client->setAccepted(false);
    client->clear();
    sector->setEnabled(true);
    sector->clear();
    // A remote operator's account is the house's and stays as it is.
    if (!isRemoteOperator()) {
        accountClient->setText(CODCCM->text());
        accountClient->setEnabled(true);
        correlative->setEnabled(true);
        correlative->clear();
        accountType->setEnabled(true);
        accountType->clear();
    }
    commission->clear();
}

void FrmOBRIX110100::clearSaleOrCross()
{
    clearIssueBlock();
    CODMER->setText(QStringLiteral("p"));
    VALNOM->clear();
    VALTRA->setText(QStringLiteral("0"));
    BANDER->setValue(0);
    showShares(false);
    VALORX->setEnabled(true);
    const QString mode = modality().toUpper();
    if (is(mode, "N")) {
        VALNOM->setEnabled(false);
        FECVEN->clear();
        REMATE->setEnabled(true);
        return;
    }
    BANDER->setEnabled(true);
    VALNOM->setAccepted(true);
    if (!is(side(), "V"))
        clearSide(CODCLC, CODSE1, CTACLC, CTACOC, CTATCC, COMCCC);
    else {
        CODCCP->setAccepted(false);
        CODCCP->clear();
    }
    if (is(mode, "R")) {
        REMATE->setEnabled(true);
        if (is(side(), "V"))
            FECVEN->clear();
    }
}

void FrmOBRIX110100::LimpiarOrden()
{
    if (is(AccionOrden, "M")) {
        PRECIO->setValue(PRECIO2->value());
        VALNOM->setValue(VALNOM2->value());
        totalAmountStep();
    } else {
        if (!is(side(), "C"))
            clearSaleOrCross();
        else if (is(modality().toUpper(), "N")) {
            VALNOM->clear();
            VALTRA->setText(QStringLiteral("0"));
        }
        clearSide(CODCLI, CODSEC, CTACLI, CTACOD, CTATCU, COMCCB);
        Text1->clear();
    }
    Text1->setFocus();
}

// ---- sending -----------------------------------------------------------------------------------

PrimaryOrderFields FrmOBRIX110100::orderFields() const
{
    PrimaryOrderFields f;
    f.AccionOrden = AccionOrden;
    f.gUsuario = gUsuario;
    f.TIPORD = TIPORD->text();
    f.CODMER = CODMER->text();
    f.MODNEG = MODNEG->text();
    f.CODCCM = CODCCM->text();
    f.CODMIE = CODMIE->text();
    f.CODACB = CODACB->text();
    f.CODTIT = CODTIT->text();
    f.CSERIE = CSERIE->text();
    f.TIPTIT = TIPTIT->text();
    f.CODEMI = CODEMI->value();
    f.PLAORD = PLAORD->value();
    f.PRECIO = PRECIO->value();
    f.VALNOM = VALNOM->value();
    f.FECVEN = FECVEN->date();
    f.OP_ESP = OP_ESP->value();
    f.CONAMO = CONAMO->value();
    f.CODCCP = CODCCP->text();
    f.NUMORD = NUMORD->value();
    f.FECORD = FECORD->text();
    f.seller = {CODCLI->text(), CODSEC->text(), CTACLI->text(), CTACOD->value(), CTATCU->text(), COMCCB->value()};
    f.buyer = {CODCLC->text(), CODSE1->text(), CTACLC->text(), CTACOC->value(), CTATCC->text(), COMCCC->value()};
    f.PRECIO2 = PRECIO2->value();
    f.VALNOM2 = VALNOM2->value();
    f.CODMIE2 = CODMIE2->text();
    f.CODACB2 = CODACB2->text();
    return f;
}

QWidget *FrmOBRIX110100::fieldNamed(const QString &name) const
{
    return findChild<QWidget *>(name);
}

void FrmOBRIX110100::AceptarOrden()
{
    mTextoEvento.clear();
    if (!orderPassesItsChecks() || isWindowUnloaded())
        return;
    const PrimaryOrder order = buildPrimaryOrder(orderFields());
    if (!order.overlongField.isEmpty()) {
        // A value cut at its field's width would go out as another value.
        ui::messageBox(overlongValueText(order.overlongField), ui::Buttons::Ok);
        QWidget *field = fieldNamed(order.overlongField);
        if (field && field->isVisible() && field->isEnabled())
            field->setFocus();
        else
            Text1->setFocus();
        return;
    }
    mTextoEvento = order.eventText;
    if (sendOrderRecord(windowTitle(), order.record, QString(), mTextoEvento, order.reference).accepted)
        close();
}
