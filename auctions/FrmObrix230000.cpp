/*
 * Builds the auction window and keeps its list, panel and message box presentable; it holds no
 * bidding rules. The constructor creates the grid above and the panel below, then wires the grid,
 * the entry fields and the notification listener to trapped handlers. Form_Load applies what
 * depends on the session globals (market family, module, access), binds the listener's port and
 * ends in ActualizarPuja for the first data. A reload of the list runs from FillGrid through
 * SelectSubastas to FormatoGrid, which lays out the columns again. On activation, changeEvent
 * sends the focus through the off-screen Text1 to whichever entry field is open.
 */
#include "auctions/FrmObrix230000.h"

#include "auctions/auctionqueries.h"
#include "core/logging.h"
#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "market/auctionrows.h"
#include "platform/db/recordset.h"
#include "platform/ui/conversions.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/placement.h"
#include "platform/ui/windowregistry.h"
#include "windowbase/captionroom.h"
#include "windowbase/listwindow.h"
#include "windowbase/notificationlistener.h"
#include "windowbase/windownames.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTime>

#include <utility>

using namespace vaduru;
namespace {

using ui::ColumnLayout, ui::kCentre, ui::kLeft, ui::kRight;
using ui::px;

// Serves as both minimum and maximum width, so the window can grow only in height.
constexpr int kClientWidth = 11070; // twips
constexpr int kClientMinimumHeight = 6000;
// At the minimum client height the list keeps 6000 - 3393 = 2607 twips. The tallest frame ends at
// 120 + 3225 = 3345, just inside the panel, so a taller frame needs a larger value here.
constexpr int kPanelFromBottom = 3393; // the panel's top, measured from the client area's foot
// The longest auction datagram taken: a code and an auction number.
constexpr qint64 kLongestDatagram = 32;

// Where the row rule finds its fields in the auction list's query.
constexpr auctionrows::Ordinals kOrdinals = [] {
    // These are column positions, not names: a change in the order of the auction query's columns
    // must be repeated here, and the compiler will not notice if it is not. The repo family has
    // its own position for ctapro.
    auctionrows::Ordinals at;
    at.ctapro = 36;
    at.buyOperatorType = 37;
    at.sellOperatorType = 38;
    at.repoCtapro = 30;
    return at;
}();

// The closing false is the visibility flag, the same slot that showsHousePart() and showsAgents()
// fill for the optional columns.
ColumnLayout hidden(const char *field, const char *caption, const char *format = "")
{
    return {field, caption, 300, format, kLeft, "", false};
}

// Only the place and width are given here; FormatoGrid turns the column into a check box and
// decides whether it can be edited.
ColumnLayout mark(const char *field, const char *caption, int width)
{
    return {field, caption, width, "", kCentre};
}

// The widths (twips) of the columns both families show after their own leading ones.
struct SharedWidths {
    // The layouts fill this by position with plain numbers, so a member moved or inserted shifts
    // the widths silently. One agent width serves up to three columns, and one mark width serves
    // two.
    int part, agent, rate, period, maturity, minimum, multiple, mark;
};

// The house's part, the agents, the issue's terms and the two marks, in display order.
QList<ColumnLayout> partAgentsTermsAndMarks(const SharedWidths &w)
{
    using auctionrows::showsAgents, auctionrows::showsHousePart;
    // The visibility flags are worked out at each call. Since FormatoGrid asks for the layout
    // again on a reload, they follow the session's current values.
    return {
        {"PROPIE", "P", w.part, "", kCentre, "", showsHousePart()},
        {"tqx_codacc", "AC", w.agent, "", kCentre, "", showsAgents()},
        {"tqx_codacv", "AV", w.agent, "", kCentre, "", showsAgents()},
        {"tqx_codacm", "AM", w.agent, "", kCentre, "", gModulo == QLatin1String("M")},
        {"tqx_tasvig", "Tasa", w.rate, "##0.000000", kRight},
        {"tqx_period", "Pago", w.period, "##0", kCentre},
        {"tqx_f_vent", "F.Vto.", w.maturity, "dd/mm/yy", kCentre},
        {"tqx_minneg", "Minimo", w.minimum, "###,##0.00", kRight},
        {"tqx_mulneg", "Multiplo", w.multiple, "###,##0.000000", kRight},
        mark("tqx_bander", "Partir", w.mark),
        mark("tqx_bande2", "Pujar", w.mark),
    };
}

// The hidden columns of both families, with the captions they carry.
QList<ColumnLayout> hiddenInBoth()
{
    return {
        hidden("tqx_codmer", "M"),
        hidden("tqx_codccc", "CC"),
        hidden("tqx_codccv", "CV"),
        hidden("tqx_modneg", "No"),
        hidden("tqx_fecsub", "Fecha", "dd/mm/yyyy"),
        hidden("tqx_codtit", "titulo"),
        hidden("tqx_cserie", "Serie"),
        hidden("tqx_numorc", "No.Of.Compra"),
        hidden("tqx_fecorc", "F.Of.Compra", "dd/mm/yyyy"),
        hidden("tqx_numorv", "No.Of.Vta"),
        hidden("tqx_fecorv", "F.Of.Vta", "dd/mm/yyyy"),
        hidden("tqx_t_indv", "Op.Int"),
        hidden("tqx_estado", "Estado"),
        hidden("tqx_ctapro", "ctapro"),
    };
}

// With each optional column showing, the widths add up to 5400 for the leading columns and 5470
// for the shared ones: 10870 of the window's 11070 twips. Widening a column has some 200 twips to
// spend, less whatever a scroll bar takes.
QList<ColumnLayout> primaryAndSecondaryLayout()
{
    QList<ColumnLayout> layout = {
        {"tqx_numsub", "No", 315, "", kRight},
        {"tqx_merkav", "M", 200, "", kCentre},
        {"tqx_plaord", "T +", 315, "", kCentre},
        {"tqx_tn_sub", "ToN", 315, "", kCentre},
        {"tqx_valorx", "Emision", 1260, "", kLeft},
        {"tqx_valnox", "#Acc", 840, "###,###,###", kRight},
        {"tqx_valnoy", "Monto", 1155, "###,###,##0.00", kRight},
        {"tqx_precio", "Precio", 1000, "###,##0.000000", kRight},
    };
    layout << partAgentsTermsAndMarks({200, 315, 725, 375, 615, 765, 1065, 390}) << hiddenInBoth();
    // tqx_valnom is hidden here but visible in the repo layout, so it cannot move into
    // hiddenInBoth() without appearing twice there.
    layout << hidden("tqx_conamo", "Amortiza") << hidden("tqx_no_mul", "no_mul")
           << hidden("tqx_valnom", "Monto", "##,###,##0.00") << hidden("tqx_tipopc", "Ope.Compra")
           << hidden("tqx_tipopv", "OPe.Venta");
    return layout;
}

// The same sum gives 4605 + 5930 = 10535 twips, which leaves 535 of the window's width.
QList<ColumnLayout> repoLayout()
{
    QList<ColumnLayout> layout = {
        {"tqx_numsub", "No", 330, "", kRight},
        {"tqx_plaliq", "T +", 315, "", kCentre}, // the repo settlement days second
        {"tqx_valorx", "Emision", 1530, "", kLeft},
        {"tqx_valnom", "Monto", 1260, "##,###,##0.00", kRight},
        {"tqx_rendim", "Rdto.", 600, "##0.00", kRight},
        {"tqx_plaord", "Plazo", 570, "", kCentre}, // and the repo term sixth
    };
    layout << partAgentsTermsAndMarks({270, 330, 780, 500, 750, 840, 1000, 400}) << hiddenInBoth();
    return layout;
}

// The design captions of the panel's labels, by index.
const char *const kLabelCaptions[] = {
    "No",           "Emisión",
    "Plazo",        "Posición",
    "Monto ",       "Rendimiento",
    "Acumulado",    "Múltiplo",
    "Disponible",   "Usuario",
    "Todo/Nada",    "Valor en Negociación",
    "Puja Inicial", "Valor de Partición",
    "Puja Inicial", "Ultima Puja",
    "Puja Hacia",   "Ultima Puja",
    "Mercado",      "Modalidad",
    "Mínimo",       "T +",
};

} // namespace

namespace vaduru {

// Takes a function rather than a field because the open field changes with the auction's phase; it
// is asked again each time the focus arrives.
AuctionFocusSink::AuctionFocusSink(QWidget *parent, std::function<QWidget *()> openEntryField)
    : QLineEdit(parent)
    , m_openEntryField(std::move(openEntryField))
{
}

// Straight to the field: the next control in tab order from the sink would be the list's.
void AuctionFocusSink::focusInEvent(QFocusEvent *event)
{
    // The base class finishes its own focus handling before the focus moves on. With no function,
    // or no open field, the focus simply stays in this box.
    QLineEdit::focusInEvent(event);
    if (QWidget *field = m_openEntryField ? m_openEntryField() : nullptr)
        field->setFocus(Qt::TabFocusReason);
}

} // namespace vaduru

// Creates and connects everything but reads no data: queries, colours and the socket's port wait
// for Form_Load.
FrmObrix230000::FrmObrix230000(QWidget *parent)
    : WindowBase(kName, parent)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    setMinimumSize(px(kClientWidth), px(kClientMinimumHeight));
    setMaximumWidth(px(kClientWidth));
    // Qt holds back the resize event of a window not yet shown. That matters because resizeEvent
    // uses the panel and the grid, which do not exist at this point.
    resize(px(kClientWidth), px(kClientMinimumHeight));
    // Both style rules read gTipoMercado each time they run, so they need no renewal when the
    // market family changes.
    GEXConsulta = listwindow::createListGrid(
        *this, [](const ui::GridRow &row) { return auctionrows::rowStyle(row, gTipoMercado, kOrdinals); },
        [](const ui::GridRow &row, int column) { return auctionrows::cellStyle(row, column, gTipoMercado, kOrdinals); },
        [this](int keyCode) {
            // Enter goes on to the window by itself; the keys the list keeps come here.
            if (keyCode != listwindow::kEnter)
                ManejoTeclas(keyCode, {});
        });
    // A reload keeps the auction the operator chose, by mouse or by key.
    GEXConsulta->setRowKeys(listwindow::auctionRowKeys());
    connect(GEXConsulta, &ui::Grid::beforeChange, this, [this](int column, bool *cancel) {
        if (!trapped(caption(), [&] { GEXConsulta_BeforeUpdate(column, cancel); }))
            *cancel = true; // a check that failed must not let the mark through
    });
    connect(GEXConsulta, &ui::Grid::afterChange, this,
            [this](int column) { trapped(caption(), [&] { GEXConsulta_AfterUpdate(column); }); });
    // The panel comes first: connectEntryFields uses the three entry fields made there. It also
    // creates m_focusGuard, which ManejoTeclas needs for moving the focus.
    buildPanel();
    connectEntryFields();
    // The listener hears nothing until Form_Load binds it to a port.
    socketpuja = new NotificationListener(
        [this](const QByteArray &datagram) { trapped(caption(), [&] { socketpuja_DataArrival(datagram); }); },
        kLongestDatagram, this);
    // A phase ends a confirmation the user has not answered yet.
    socketpuja->setHandledUnderOpenBoxes(true);
}

FrmObrix230000::~FrmObrix230000()
{
    // The grid still exists here; as a child widget it is deleted later, by the QWidget base
    // destructor.
    GEXConsulta->clearFormatRules();
}

// Positions are twips within the parent, and the height is the same 240 for each label. The parent
// owns the label; the window only keeps a pointer.
QLabel *FrmObrix230000::addLabel(QWidget *parent, const char *name, int left, int top, int width)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(px(left), px(top), px(width), px(240));
    return label;
}

// The frames are placed within PctParticion and the labels and fields within their frames, so
// resizeEvent moves them all by setting the geometry of PctParticion alone.
void FrmObrix230000::buildPanel()
{
    PctParticion = new QWidget(this);
    PctParticion->setObjectName(QStringLiteral("PctParticion"));
    PctParticion->setFocusPolicy(Qt::StrongFocus);
    PctParticion->setAutoFillBackground(true);
    // The heading takes the strip from 20 to 260 twips, which is why the contents of the frames
    // start at 300.
    auto frame = [this](const char *name, const QString &title, int left, int top, int width, int height) {
        auto *box = new QFrame(PctParticion);
        box->setObjectName(QString::fromLatin1(name));
        box->setFrameShape(QFrame::StyledPanel);
        box->setGeometry(px(left), px(top), px(width), px(height));
        box->setAutoFillBackground(true);
        auto *heading = new QLabel(title, box);
        heading->setGeometry(px(60), px(20), px(width - 120), px(240));
        return box;
    };
    FrameSubasta = frame("FrameSubasta", QStringLiteral("Subasta en Proceso"), 100, 120, 5640, 3225);
    FramePosturas = frame("FramePosturas", QStringLiteral("Area de Posturas"), 5865, 120, 5100, 1575);
    FrameMensaje = frame("FrameMensaje", QStringLiteral("Area de Mensajes"), 5865, 1780, 5100, 1560);

    // "Subasta en Proceso": captions in the left half, their values beside them.
    struct Place {
        // The position in kLabelCaptions, which is also the position in LblEtiqueta.
        int index;
        int left;
        int top;
    };
    const Place captions[] = {{18, 100, 300},  {19, 2900, 300},  {0, 100, 580},    {1, 1300, 580},  {2, 3700, 580},
                              {21, 4600, 580}, {3, 100, 860},    {4, 1300, 860},   {5, 3700, 860},  {6, 100, 1140},
                              {7, 2900, 1140}, {8, 100, 1420},   {20, 2900, 1420}, {10, 100, 1700}, {11, 100, 1980},
                              {12, 100, 2260}, {17, 2900, 2260}, {9, 100, 2540},   {13, 100, 300},  {14, 1750, 300},
                              {15, 3400, 300}, {16, 100, 1000}};
    // Labels are made in caption order, without a parent, so that an index means the same in both
    // lists. Each index needs an entry in the table above: a label without one would get no parent
    // and never show.
    for (int index = 0; index < int(std::size(kLabelCaptions)); ++index) {
        auto *label = new QLabel(QString::fromUtf8(kLabelCaptions[index]));
        label->setObjectName(QStringLiteral("LblEtiqueta_%1").arg(index));
        LblEtiqueta << label;
    }
    for (const Place &place : captions) {
        // Indexes 13 to 16 caption the entry area. Coordinates count within the frame, so 13 and
        // 18 can both stand at (100, 300): one over MONPAR, the other beside CODME2.
        QWidget *parent = place.index >= 13 && place.index <= 16 ? FramePosturas : FrameSubasta;
        LblEtiqueta[place.index]->setParent(parent);
        // The long captions of the amounts in negotiation and of the entry fields take their room.
        const int width = place.index == 11 ? 1750 : parent == FramePosturas ? 1550 : 1150;
        LblEtiqueta[place.index]->setGeometry(px(place.left), px(place.top), px(width), px(240));
    }
    CODME2 = addLabel(FrameSubasta, "CODME2", 1000, 300, 1800);
    MODNE2 = addLabel(FrameSubasta, "MODNE2", 3800, 300, 1700);
    NUMSU2 = addLabel(FrameSubasta, "NUMSU2", 500, 580, 750);
    VALORX = addLabel(FrameSubasta, "VALORX", 2100, 580, 1550);
    PLAORD = addLabel(FrameSubasta, "PLAORD", 4200, 580, 400);
    PLALIQ = addLabel(FrameSubasta, "PLALIQ", 5000, 580, 500);
    PROPIE = addLabel(FrameSubasta, "PROPIE", 900, 860, 350);
    VALNO2 = addLabel(FrameSubasta, "VALNO2", 2000, 860, 1650);
    RENPR2 = addLabel(FrameSubasta, "RENPR2", 4700, 860, 850);
    MONAC2 = addLabel(FrameSubasta, "MONAC2", 1100, 1140, 1750);
    MULNE2 = addLabel(FrameSubasta, "MULNE2", 3800, 1140, 1700);
    MONNU2 = addLabel(FrameSubasta, "MONNU2", 1100, 1420, 1750);
    MONMI2 = addLabel(FrameSubasta, "MONMI2", 3800, 1420, 1700);
    TN_SU2 = addLabel(FrameSubasta, "TN_SU2", 1100, 1700, 1700);
    CONAM2 = addLabel(FrameSubasta, "CONAM2", 2900, 1700, 2600);
    CONAM2->setText(QStringLiteral("Amortización aplicada"));
    MONPA2 = addLabel(FrameSubasta, "MONPA2", 1900, 1980, 1700);
    // The initial and the last position side by side, and under each the user who entered it:
    // the one caption "Usuario" heads both users.
    POSAP2 = addLabel(FrameSubasta, "POSAP2", 1300, 2260, 1500);
    POSPU2 = addLabel(FrameSubasta, "POSPU2", 4100, 2260, 1400);
    CODMIA = addLabel(FrameSubasta, "CODMIA", 1300, 2540, 1500);
    CODMIP = addLabel(FrameSubasta, "CODMIP", 4100, 2540, 1400);
    PHACI2 = addLabel(FramePosturas, "PHACI2", 1300, 1000, 1500);

    // The fields' left edges, 100, 1750 and 3400, repeat those of captions 13, 14 and 15, so each
    // field stands under its caption; move them together.
    auto entry = [this](const char *name, int left) {
        auto *field = new ui::NumberField(FramePosturas);
        field->setObjectName(QString::fromLatin1(name));
        field->setGeometry(px(left), px(560), px(1500), px(315));
        return field;
    };
    MONPAR = entry("MONPAR", 100);
    POSAPE = entry("POSAPE", 1750);
    POSPUJ = entry("POSPUJ", 3400);
    // No field takes input until a phase opens it.
    for (ui::NumberField *field : {MONPAR, POSAPE, POSPUJ})
        field->setEnabled(false);
    // The new position a bid gives, shown beside the bid.
    POSNUE = new ui::NumberField(FramePosturas);
    POSNUE->setObjectName(QStringLiteral("POSNUE"));
    POSNUE->setGeometry(px(3400), px(960), px(1500), px(315));
    POSNUE->setReadOnly(true);
    // A calculated value: neither Tab nor a click stops here.
    POSNUE->setFocusPolicy(Qt::NoFocus);

    TDBMensaje = new QPlainTextEdit(FrameMensaje);
    TDBMensaje->setObjectName(QStringLiteral("TDBMensaje"));
    TDBMensaje->setReadOnly(true);
    TDBMensaje->setGeometry(px(60), px(300), px(4980), px(1200));

    // Put out of sight rather than hidden, because Qt gives no focus to a hidden widget.
    Text1 = new AuctionFocusSink(this, [this] { return openEntryField(); });
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(-px(2000), 0, px(100), px(100)); // outside the visible area
}

// The title is set first because caption() returns it and the traps and logs below name the window
// by it. The steps are trapped one by one, so a failure in the colours, for example, does not keep
// the auctions from loading.
void FrmObrix230000::Form_Load()
{
    setWindowTitle(gNomMercado + QStringLiteral(" - ") + QString::fromUtf8(kCaption));
    trapped(caption(), [this] { placeBesideTheMarketWindows(); });
    MarcaAceptada = false;
    gSubastaActiva = false;
    EstadoFilaActual.clear();
    trapped(caption(), [this] { CargarEstilos(); });
    trapped(caption(), [this] { connection().ConecVentana(); });
    // Runs before room is made for the captions, since it changes the text of some of them.
    trapped(caption(), [this] { presentByMarketAndUser(); });
    vaduru::makeRoomForCaptions(LblEtiqueta, px(60));
    // The users stay under their positions, wherever the captions moved those.
    for (const auto &[position, user] : {std::pair{POSAP2, CODMIA}, {POSPU2, CODMIP}})
        user->setGeometry(position->x(), user->y(), position->width(), user->height());
    // The same choice of port by market family as sendAuctionRecord makes when it sends.
    const quint16 port = quint16(repoTerminal() ? gPuerto2 : gPuerto0);
    const bool bound = socketpuja->bind(port);
    if (!bound)
        WriteLogError(10048, socketpuja->errorString(), caption(), false);
    // Without the auction notices the list and the panel still load; the line says what is missing.
    ActualizarPuja();
    // Said last because the message box holds a single message: one written before the reload
    // could be replaced by it.
    if (!bound)
        logPuja(
            QStringLiteral("No se reciben los avisos de subastas del servidor: el puerto %1 está en uso").arg(port));
}

// Undoes what Form_Load and activation set up: the auction no longer counts as active, and the
// port is released for the next opening.
void FrmObrix230000::Form_Unload()
{
    gSubastaActiva = false;
    socketpuja->close();
}

// Below the main window, to the right of the board, else of the offers about to go to auction,
// else at the main window's left edge.
void FrmObrix230000::placeBesideTheMarketWindows()
{
    const QWidget *menu = ui::WindowRegistry::window(QString::fromLatin1(names::mainWindow));
    // Without a main window there is nothing to align to, and the window stays where it is.
    if (!menu)
        return;
    const QRect menuFrame = ui::expectedFrameGeometry(menu);
    int left = menuFrame.left();
    for (const char *name : {names::board, names::auctionOffers}) {
        if (const QWidget *market = ui::WindowRegistry::window(QString::fromLatin1(name))) {
            // Left plus width, not QRect::right(), which is one pixel less: a frame at 200 with
            // width 500 ends at 700, while right() gives 699. The first window found wins, so the
            // board goes before the offers.
            const QRect frame = ui::expectedFrameGeometry(market);
            left = frame.left() + frame.width();
            break;
        }
    }
    ui::placeFrameAt(this, left, menuFrame.top() + menuFrame.height());
}

void FrmObrix230000::presentByMarketAndUser()
{
    const bool repo = repoTerminal();
    POSAPE->setEditFormat(repo ? QStringLiteral("##0.00") : QStringLiteral("###,##0.00"));
    POSAPE->setDisplayFormat(repo ? QStringLiteral("##0.00;;0") : QStringLiteral("###,##0.00;;0"));
    POSNUE->setDisplayFormat(repo ? QStringLiteral("##0.00") : QStringLiteral("###,##0.00"));
    // The same field means different things: in repo this label heads the term, and label 21 with
    // PLALIQ adds the settlement days; elsewhere it heads the settlement days itself. The grid's
    // tqx_plaord and tqx_plaliq columns follow the same split.
    LblEtiqueta[2]->setText(repo ? QStringLiteral("Plazo") : QStringLiteral("T + "));
    LblEtiqueta[2]->setAlignment(repo ? Qt::AlignLeft : Qt::AlignRight);
    LblEtiqueta[5]->setText(repo ? QStringLiteral("Rendimiento") : QStringLiteral("Precio"));
    LblEtiqueta[21]->setVisible(repo);
    PLALIQ->setVisible(repo);
    PROPIE->setVisible(gModulo == QLatin1String("O"));
    LblEtiqueta[3]->setVisible(gModulo == QLatin1String("O") && gAcceso != QLatin1String("O"));
}

void FrmObrix230000::CargarEstilos()
{
    listwindow::colourWindow(*this);
    listwindow::colourGrid(*GEXConsulta);
    listwindow::useListFont(*GEXConsulta);
    const QColor background = listwindow::colourOf(gColorB1);
    // The casts give the braced list one element type; QWidget and QFrame pointers mixed would not
    // compile.
    for (QWidget *widget : {PctParticion, static_cast<QWidget *>(FrameMensaje), static_cast<QWidget *>(FramePosturas),
                            static_cast<QWidget *>(FrameSubasta)})
        listwindow::paintBackground(*widget, background);
    QPalette palette = TDBMensaje->palette();
    palette.setColor(QPalette::Text, listwindow::colourOf(gColorFM));
    TDBMensaje->setPalette(palette);
    auctionrows::defineStyles(*GEXConsulta, gTipoMercado);
}

// Returns whether the query opened; refreshGrid calls it to fetch the rows.
bool FrmObrix230000::SelectSubastas(db::Recordset &rows)
{
    const BoardQuery query = auctionqueries::SelectSubastas(gTipoMercado, gCasa, gSesion);
    return connection().gOpenRSVentana(rows, query.sql, query.values);
}

void FrmObrix230000::FillGrid()
{
    listwindow::refreshGrid(
        *GEXConsulta, [this](db::Recordset &rows) { return SelectSubastas(rows); },
        [this] {
            // An empty list or a null state leaves EstadoFilaActual empty, so the state of a row
            // from before the reload does not linger.
            const QVariant state = GEXConsulta->eof() ? QVariant() : GEXConsulta->value(QStringLiteral("tqx_estado"));
            EstadoFilaActual = state.isNull() ? QString() : state.toString();
            FormatoGrid();
        },
        caption());
}

// The marks can be ticked by a house operator who may deal; whether a row's auction takes its
// mark is decided row by row when it is ticked.
void FrmObrix230000::FormatoGrid()
{
    // For any other market family the columns stay as they are.
    if (!repoTerminal() && !primarySecondaryTerminal())
        return;
    GEXConsulta->applyColumns(repoTerminal() ? repoLayout() : primaryAndSecondaryLayout());
    // The same condition as mayDeal(), which is checked again before a posture or bid is sent. The
    // check boxes must follow applyColumns, because the layouts describe the marks as ordinary
    // columns.
    const bool marksOpen = gAcceso == QLatin1String("C") && gModulo == QLatin1String("O");
    for (const QString &field : {QStringLiteral("tqx_bander"), QStringLiteral("tqx_bande2")})
        GEXConsulta->column(field).setCheckBox(true).setEditable(marksOpen);
}

// Asks the server for the time at each message. If that query cannot be opened, the box keeps its
// former text; if it opens without a time, the stamp joins the date of gFechaServidor to this
// machine's clock.
void FrmObrix230000::logPuja(const QString &text)
{
    db::Recordset clock;
    const BoardQuery query = auctionqueries::serverClock();
    if (!connection().gOpenRSVentana(clock, query.sql, query.values))
        return;
    QString stamp;
    if (!clock.eof() && !clock.isNull(QStringLiteral("ahora"))) {
        const QDateTime now = db::Recordset::toDateTime(clock.value(QStringLiteral("ahora")));
        stamp = now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    } else {
        stamp = gFechaServidor.date().toString(QStringLiteral("dd/MM/yyyy")) + u' ' +
                QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    }
    // Replaces the text rather than adding to it, so only the latest message is visible.
    TDBMensaje->setPlainText(stamp + QStringLiteral(" : ") + text + QStringLiteral("\r\n"));
}

void FrmObrix230000::LimpiarMensaje()
{
    TDBMensaje->clear();
}

// Receives the list's keys except Enter, all keys of MONPAR, and those that POSAPE and POSPUJ do
// not use themselves. The three actions go by position: move the focus on, reload, close.
bool FrmObrix230000::ManejoTeclas(int keyCode, Qt::KeyboardModifiers)
{
    return listwindow::handleListKey(
        keyCode, {[this] { m_focusGuard->moveFocus(true); }, [this] { ActualizarPuja(); }, [this] { close(); }},
        caption());
}

void FrmObrix230000::changeEvent(QEvent *event)
{
    WindowBase::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    const bool active = isActiveWindow();
    // While another window is active the fields leave the Tab order but still take a click.
    for (ui::NumberField *field : {MONPAR, POSAPE, POSPUJ})
        field->setFocusPolicy(active ? Qt::StrongFocus : Qt::ClickFocus);
    gSubastaActiva = active;
    // Text1 passes the focus to the open entry field, or keeps it when there is none.
    if (active)
        Text1->setFocus();
}

// The width is fixed; the panel keeps its height at the foot and the list takes the rest.
void FrmObrix230000::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A client area 8000 twips high gives the list 8000 - 3393 = 4607 and the panel its usual
    // 3393. The lower bound of zero keeps the list's height from turning negative in a very low
    // window.
    const int panelTop = std::max(0, height() - px(kPanelFromBottom));
    PctParticion->setGeometry(0, panelTop, width(), height() - panelTop);
    GEXConsulta->setGeometry(0, 0, width(), panelTop);
}
