/*
 * Shows the data of one issue read-only or, in entry mode, takes the maturity, rate and interest
 * period of an individual title and hands them to the parent window. Form_Load copies the selected
 * offer into m_hidden, paints by the mode, opens the connection and reads the row, which
 * fillDetail passes to one of four fill methods. Once the window is on screen, firstActivation
 * compares what was loaded with the order. Typed fields are checked when left, and again together
 * in AceptarTitulo, because the leave checks let empty fields pass.
 */
#include "lookups/frmOBRIX120001.h"

#include "core/logging.h"
#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "lookups/clListaValores.h"
#include "lookups/issuereceivers.h"
#include "lookups/lookupplacement.h"
#include "platform/base/messagebox.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/containers.h"
#include "platform/ui/conversions.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"
#include "windowbase/childwindows.h"
#include "windowbase/listwindow.h"

#include <QLabel>
#include <QShowEvent>
#include <QTimer>

using namespace vaduru;
using entrykeys::EntryAction;

namespace {

using ui::px;

// The rows and columns of the frame, in twips.
constexpr int kLabelLeft = 120;
constexpr int kFieldLeft = 2280;
constexpr int kRightLabelLeft = 4200;
constexpr int kRightFieldLeft = 5880;
constexpr int kFieldHeight = 315;
constexpr int kDateWidth = 925;
constexpr int kDateWithCalendarWidth = 1175;
constexpr int kPriceRow = 1950;
constexpr int kAmortisationRow = 2400;

enum Command { Accept = 1, Clear = 2, Leave = 3 };

// The values are positions in the caption list of buildControls, so the two must change together.
// Position 8 has no name: its label has no text and stays hidden, but it keeps PeriodLabel and
// PeriodDescription at 9 and 10.
enum LabelIndex {
    IssueLabel = 0,
    PriceLabel = 1,
    AdvanceNote = 2,
    MinimumLabel = 3,
    RateLabel = 4,
    MultipleLabel = 5,
    AmortisationLabel = 6,
    MaturityLabel = 7,
    PeriodLabel = 9,
    PeriodDescription = 10,
};

// Takes exactly these two codes, and the comparison is case-sensitive.
bool isPrimary(const QString &codmer)
{
    return codmer == QLatin1String("p") || codmer == QLatin1String("1");
}

QDate serverDate()
{
    return gFechaServidor.date();
}

} // namespace

frmOBRIX120001::frmOBRIX120001(QWidget *owner)
    : WindowBase(kName, owner)
{
    setWindowTitle(QString::fromUtf8(kDetailCaption));
    buildControls();
    buildCommandBar();
    routeKeys();
}

void frmOBRIX120001::buildControls()
{
    resize(px(8400), px(3700));
    TDBContainer3D1 = new ui::Frame3D(this);
    TDBContainer3D1->setObjectName(QStringLiteral("TDBContainer3D1"));
    TDBContainer3D1->setGeometry(px(60), px(60), px(8280), px(2900));

    Label2 = new QLabel(QStringLiteral("Datos Generales de la Emision:"), TDBContainer3D1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(px(kLabelLeft), px(150), px(8000), px(285));

    const QList<QPair<QString, QPoint>> labels = {
        {QStringLiteral("Emisión:"), {kLabelLeft, 600}},
        {QStringLiteral("Precio de Referencia:"), {kLabelLeft, kPriceRow}},
        {QStringLiteral("Amortización aplicada por adelantado"), {kRightLabelLeft, kAmortisationRow}},
        {QStringLiteral("Mínimo de Contratación:"), {kLabelLeft, 1050}},
        {QStringLiteral("Tasa Vigente:"), {kRightLabelLeft, 1050}},
        {QStringLiteral("Múltiplo de Contratación:"), {kLabelLeft, 1500}},
        {QStringLiteral(" Próxima Amortización:"), {kLabelLeft, kAmortisationRow}},
        {QStringLiteral("Fecha Vencimiento:"), {kRightLabelLeft, 600}},
        {QString(), {kRightLabelLeft, 1950}},
        {QStringLiteral("Pago de Intereses:"), {kRightLabelLeft, 1500}},
        {QString(), {kRightFieldLeft + 600, 1500}},
    };
    for (int index = 0; index < labels.size(); ++index) {
        auto *label = new QLabel(labels[index].first, TDBContainer3D1);
        label->setObjectName(QStringLiteral("Label1_%1").arg(index));
        const int width = index == AdvanceNote || index == PeriodDescription ? 3000 : 2100;
        label->setGeometry(px(labels[index].second.x()), px(labels[index].second.y()), px(width), px(kFieldHeight));
        // Only the captions that every issue has start visible. The price, amortisation and
        // characteristics appear when a fill method finds that they apply.
        label->setVisible(index == IssueLabel || index == MinimumLabel || index == MultipleLabel);
        Label1 << label;
    }

    auto place = [](QWidget *field, const char *name, int left, int top, int width, bool visible) {
        field->setObjectName(QString::fromLatin1(name));
        field->setGeometry(px(left), px(top), px(width), px(kFieldHeight));
        field->setVisible(visible);
    };
    auto number = [this](const char *format) {
        auto *field = new ui::NumberField(TDBContainer3D1);
        field->setDisplayFormat(QString::fromLatin1(format));
        // Number fields are born read-only; fillEntry alone unlocks the rate.
        field->setReadOnly(true);
        return field;
    };
    VALORX = new ui::TextField(TDBContainer3D1);
    VALORX->setReadOnly(true);
    place(VALORX, "VALORX", kFieldLeft, 600, 1700, true);
    F_VENT = new ui::DateField(TDBContainer3D1);
    F_VENT->setReadOnly(true);
    F_VENT->setCalendarButtonVisible(false);
    place(F_VENT, "F_VENT", kRightFieldLeft, 600, kDateWidth, false);
    MINIMO = number("###,###,##0.00;;");
    place(MINIMO, "MINIMO", kFieldLeft, 1050, 1700, true);
    TASVIG = number("##0.000000;;");
    place(TASVIG, "TASVIG", kRightFieldLeft, 1050, 1175, false);
    MULTIPLO = number("###,###,##0.000000;;");
    place(MULTIPLO, "MULTIPLO", kFieldLeft, 1500, 1700, true);
    PERIOD = new ui::TextField(TDBContainer3D1);
    PERIOD->setReadOnly(true);
    PERIOD->setMaxLength(2);
    place(PERIOD, "PERIOD", kRightFieldLeft, 1500, 500, false);
    PRECIO = number("###,##0.000000;;");
    place(PRECIO, "PRECIO", kFieldLeft, kPriceRow, 1700, false);
    FECPAM = new ui::DateField(TDBContainer3D1);
    FECPAM->setReadOnly(true);
    place(FECPAM, "FECPAM", kFieldLeft, kAmortisationRow, kDateWidth, false);

    fitColumns();

    // The issue, then the characteristics, then the rest of the general data: in mode "I" Enter
    // and Tab go from the maturity to the rate and the period the operator types, not into the
    // read-only data between them.
    setTabOrder(VALORX, F_VENT);
    setTabOrder(F_VENT, TASVIG);
    setTabOrder(TASVIG, PERIOD);
    setTabOrder(PERIOD, MINIMO);
    setTabOrder(MINIMO, MULTIPLO);
    setTabOrder(MULTIPLO, PRECIO);
    setTabOrder(PRECIO, FECPAM);

    // The fields check themselves when the focus leaves them; the guard holds the focus on a refusal.
    m_focusGuard = new ui::FocusGuard(this);
    PERIOD->setCheck([this] { return leavePeriod(); });
    F_VENT->setCheck([this] { return leaveMaturity(); });
    TASVIG->setCheck([this] { return leaveRate(); });
    connect(PERIOD, &ui::InputField::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
        if (keyCode == entrykeys::kF9)
            trapped(caption(), [this] { ListaPeriodos(); });
    });
}

// The design's columns are drawn for a smaller font than the desktop's: each label column widens
// to its longest caption, the columns to its right move along, and the date fields widen to a
// whole date, so that no caption runs under its field and no date shows cut short.
void frmOBRIX120001::fitColumns()
{
    const int gap = px(60);
    const auto fitLabels = [this](std::initializer_list<int> indices) {
        int widest = 0;
        for (int index : indices) {
            QLabel *label = Label1[index];
            label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
            widest = std::max(widest, label->sizeHint().width());
        }
        // Returns the widest caption, not the widest label box. The boxes are built 2100 twips
        // wide, and measuring those would push the right column away without need.
        return widest;
    };
    const auto moveRight = [](std::initializer_list<QWidget *> widgets, int by) {
        for (QWidget *widget : widgets)
            widget->move(widget->x() + by, widget->y());
    };
    const int leftLabels = fitLabels({IssueLabel, PriceLabel, MinimumLabel, MultipleLabel, AmortisationLabel});
    // The left column has room for 2280 - 120 - 60 = 2100 twips of caption. One of 2400 shifts
    // everything to its right by 300, and a shorter one shifts nothing, as the maximum with 0
    // keeps the fields from moving left.
    const int leftShift = std::max(0, px(kLabelLeft) + leftLabels + gap - px(kFieldLeft));
    moveRight({VALORX, MINIMO, MULTIPLO, PRECIO, FECPAM, F_VENT, TASVIG, PERIOD, Label1[PeriodDescription],
               Label1[MaturityLabel], Label1[RateLabel], Label1[PeriodLabel], Label1[AdvanceNote], Label1[8]},
              leftShift);
    const int rightLabels = fitLabels({MaturityLabel, RateLabel, PeriodLabel});
    // The right-hand labels and fields have already moved by leftShift together, so their distance
    // is still 5880 - 4200 = 1680 twips, of which 1620 can hold a caption. This shift must be
    // worked out after the first one and moves the fields only.
    const int rightShift = std::max(0, Label1[MaturityLabel]->x() + rightLabels + gap - F_VENT->x());
    moveRight({F_VENT, TASVIG, PERIOD, Label1[PeriodDescription]}, rightShift);

    const int wholeDate = F_VENT->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + px(150);
    // Kept in a member because fillEntry widens F_VENT from this width when it adds the calendar
    // button.
    m_dateWidth = std::max(px(kDateWidth), wholeDate);
    F_VENT->resize(m_dateWidth, F_VENT->height());
    FECPAM->resize(m_dateWidth, FECPAM->height());
    const int grown = leftShift + rightShift + (m_dateWidth - px(kDateWidth));
    TDBContainer3D1->resize(TDBContainer3D1->width() + grown, TDBContainer3D1->height());
    Label2->resize(Label2->width() + grown, Label2->height());
    resize(width() + grown, height());
    // The period's description is a short word: its box ends at the frame's edge, however far
    // the captions moved it.
    QLabel *description = Label1[PeriodDescription];
    // Without any shift the description starts at 5880 + 600 = 6480 twips in a frame 8280 wide, so
    // the 3000 it was built with would run past the edge. The frame has to be widened before this
    // room is measured.
    const int room = TDBContainer3D1->contentsRect().right() - description->x();
    description->resize(std::max(1, std::min(description->width(), room)), description->height());
}

void frmOBRIX120001::buildCommandBar()
{
    // Aceptar and Limpiar stay hidden until fillEntry shows them. Their keys are routed in every
    // mode all the same, which is why AceptarTitulo and LimpiarTitulo test entryMode themselves.
    SUIComandos = new ui::CommandBar(this);
    SUIComandos->setObjectName(QStringLiteral("SUIComandos"));
    SUIComandos->addItem(QStringLiteral("Aceptar"), QStringLiteral("Aceptar"), Accept, QStringLiteral("F10 Aceptar"))
        ->setVisible(false);
    SUIComandos->addItem(QStringLiteral("Limpiar"), QStringLiteral("Limpiar"), Clear, QStringLiteral("F11 Limpiar"))
        ->setVisible(false);
    SUIComandos->addItem(QStringLiteral("Salir"), QStringLiteral("Salir"), Leave, QStringLiteral("F12 Salir"));
    SUIComandos->setGeometry(width() - px(3600), px(3030), px(3540), px(500));
}

void frmOBRIX120001::routeKeys()
{
    entrykeys::EntryActions actions;
    actions.on(EntryAction::NextField, [this] { ui::sendTab(this); })
        .on(EntryAction::Unload, [this] { close(); })
        .on(EntryAction::Close, [this] { close(); })
        .on(EntryAction::Accept,
            [this] {
                // A shortcut key does not move the focus, so the field being typed in has not been
                // through its leave check yet. If it refuses its text, the accept stops here.
                if (ui::focusedFieldAcceptsItsText(this))
                    AceptarTitulo();
            })
        .on(EntryAction::Clear, [this] { LimpiarTitulo(); });
    m_keys = new entrykeys::EntryKeyRouter(this, entrykeys::EntryWindow::IssueDetail, actions);
    m_keys->route({VALORX, F_VENT, MINIMO, TASVIG, MULTIPLO, PERIOD, PRECIO, FECPAM, TDBContainer3D1, SUIComandos});
    // A click runs the same action table as the keys, so a change to an action reaches both.
    connect(SUIComandos, &ui::CommandBar::itemClicked, this, [this](ui::CommandItem *item) {
        entrykeys::EjecutarComando(entrykeys::EntryWindow::IssueDetail, *item, m_keys->actions(), caption());
    });
}

// ---- loading ---------------------------------------------------------------------------------

void frmOBRIX120001::Form_Load()
{
    // The order of these steps matters. PrepararDetalle sets the mode and the keys that the
    // painting and the query read, and the connection must be open before loadDetail, which also
    // looks up the period's description over it.
    placeBesideOpener(this);
    trapped(caption(), [this] { PrepararDetalle(); });
    trapped(caption(), [this] { ColoresDetalle(); });
    m_firstActivation = true;
    connection().ConecVentana();
    trapped(caption(), [this] { loadDetail(); });
}

// Form_Load sets the flag, and the zero timer puts the step behind the events already waiting.
// Naming this window as the timer's context drops the call if the window is destroyed first. Two
// shows in a row can queue two calls, so firstActivation tests the flag again.
void frmOBRIX120001::showEvent(QShowEvent *event)
{
    WindowBase::showEvent(event);
    // The activation's step runs once the window is on screen, after its load.
    if (m_firstActivation)
        QTimer::singleShot(0, this, [this] { trapped(caption(), [this] { firstActivation(); }); });
}

// The only mode in which the user types. Accepting, clearing and the leave checks do nothing in
// the others.
bool frmOBRIX120001::entryMode() const
{
    return m_hidden.keys.mode == QLatin1String(detailmode::kIndividualTitle);
}

// TIPTAS is read from the issue's row by fillEntry alone, so this answer counts only in entry mode
// and after the load. A discounted issue takes a maturity but no rate and no period.
bool frmOBRIX120001::discounted() const
{
    return m_hidden.TIPTAS == QLatin1String("D");
}

void frmOBRIX120001::PrepararDetalle()
{
    // Each mode fills only the keys its query needs and leaves the rest at their defaults. A mode
    // that matches no branch gets just the mode and the repo flag.
    IssueDetailKeys &keys = m_hidden.keys;
    const SelectedOfferBlock &offer = OfertaSeleccionada;
    keys.mode = gModoDetalle;
    keys.repo = repoTerminal();
    const auto orderNumber = [&] {
        keys.NUMORD = offer.numord;
        // A text that is not in this format gives an invalid date, not an error.
        keys.FECORD = QDate::fromString(offer.fecord, QStringLiteral("dd/MM/yyyy"));
    };
    if (keys.mode == QLatin1String(detailmode::kMonitor)) {
        keys.TIPORD = offer.tipord;
        keys.CODMER = offer.codmer;
        keys.MODNEG = offer.modneg;
        orderNumber();
    } else if (keys.mode == QLatin1String(detailmode::kOperator) && keys.repo) {
        keys.RENPRE = offer.rendim;
        keys.PLAORD = offer.plaord;
        keys.EMISION = offer.valorx;
        keys.TIPORD = offer.tipord;
        // The repo market comes from the session, not from the offer: session 1 gives "r", any
        // other gives "R".
        keys.CODMER = gSesion == 1 ? QStringLiteral("r") : QStringLiteral("R");
        keys.T_INDV = offer.t_indv;
    } else if (keys.mode == QLatin1String(detailmode::kOperator)) {
        keys.CODMER = offer.codmer;
        keys.MODNEG = offer.modneg;
        keys.TIPORD = offer.tipord;
        // detailByOrderNumber decides from the keys set so far, so the market, modality and side
        // must be filled before this call. When it answers true, the order's number and date take
        // the place of the price, term and issue.
        if (detailByOrderNumber(keys)) {
            orderNumber();
        } else {
            keys.RENPRE = offer.precio;
            keys.PLAORD = offer.plaord;
            keys.TN_ORD = offer.tn_ord;
            keys.EMISION = offer.valorx;
            keys.T_INDV = offer.t_indv;
            // Only a sell or a cross of an individual title brings its own rate, period and
            // maturity along; for a buy these keys stay unset.
            if (keys.T_INDV == 1 && keys.TIPORD != QLatin1String("C")) {
                keys.TASA = offer.tasvig;
                keys.PERIODO = offer.period;
                keys.FVENT = QDate::fromString(offer.f_vent, QStringLiteral("dd/MM/yyyy"));
            }
        }
    } else if (keys.mode == QLatin1String(detailmode::kIssue)) {
        keys.EMISION = offer.valorx;
        if (primarySecondaryTerminal())
            keys.CODMER = ContextoBusqueda.CODMER;
    } else if (entryMode()) {
        keys.EMISION = offer.valorx;
        // The rate type the order was defined with. ColoresDetalle uses it before the row is read,
        // and firstActivation compares it with the issue's own type.
        m_hidden.TIPTASA = offer.tiptas;
    }
}

void frmOBRIX120001::ColoresDetalle()
{
    const QColor background = listwindow::colourOf(gColorB1);
    listwindow::paintBackground(*this, background);
    TDBContainer3D1->setBackgroundColor(background);
    SUIComandos->setBackgroundColor(background);
    listwindow::paintBackground(*Label2, listwindow::colourOf(gColorB2));
    if (!entryMode())
        return;
    // In entry mode the fields the user cannot type in take the window's colour, so the open ones
    // stand out. The order's rate type has to serve here, as the issue's is not loaded yet; if the
    // two differ, firstActivation closes the window anyway.
    QList<QWidget *> fixed = {VALORX, MINIMO, MULTIPLO, PRECIO, FECPAM};
    if (m_hidden.TIPTASA == QLatin1String("D"))
        fixed << TASVIG << PERIOD;
    for (QWidget *field : fixed)
        listwindow::paintEntryField(*field, background);
}

void frmOBRIX120001::loadDetail()
{
    db::Recordset rows;
    const LookupQuery query = issueDetailQuery(m_hidden.keys);
    // After a failed query m_issueFound stays false, and entry mode then ends in firstActivation
    // with the missing-data message.
    if (!connection().gOpenRSVentana(rows, query.sql, query.values))
        return;
    fillDetail(rows);
}

// ---- filling ---------------------------------------------------------------------------------

void frmOBRIX120001::fillDetail(const db::Recordset &row)
{
    // A row without an issue key or without its income type counts as not found: the fields stay
    // empty and m_issueFound stays false.
    if (row.eof() || row.text(QStringLiteral("TQX_VALORX")).isEmpty() ||
        row.text(QStringLiteral("tqx_rentax")).isEmpty())
        return;
    m_issueFound = true;
    VALORX->setText(row.text(QStringLiteral("TQX_VALORX")));
    m_hidden.RENTAX = row.text(QStringLiteral("tqx_rentax"));
    if (!row.isNull(QStringLiteral("TQX_MINNEG")))
        MINIMO->setValue(row.value(QStringLiteral("TQX_MINNEG")));
    if (!row.isNull(QStringLiteral("TQX_MULNEG")))
        MULTIPLO->setValue(row.value(QStringLiteral("TQX_MULNEG")));
    // The order of the tests decides: entry mode comes before everything, and a repo terminal uses
    // fillRepo whatever the market code is.
    if (entryMode())
        fillEntry(row);
    else if (m_hidden.keys.repo)
        fillRepo(row);
    else if (isPrimary(m_hidden.keys.CODMER))
        fillPrimary(row);
    else
        fillOther(row);
}

namespace {

// A result set may lack this column. The issue then counts as not individual, which gives 0 here.
int flagOf(const db::Recordset &row)
{
    return row.hasField(QStringLiteral("TQX_T_INDV")) ? int(row.integer(QStringLiteral("TQX_T_INDV"))) : 0;
}

bool variableIncome(const QString &rentax)
{
    return rentax == QLatin1String("V");
}

} // namespace

void frmOBRIX120001::fillRepo(const db::Recordset &row)
{
    if (variableIncome(m_hidden.RENTAX))
        return;
    // This layout shows no price, so the amortisation moves up into the free price row at 1950
    // instead of 2400.
    fillAmortisation(row, false, kPriceRow);
    const QString &mode = m_hidden.keys.mode;
    const bool individual = flagOf(row) == 1;
    // An operator looking at an individual title sees the characteristics fields, but empty: they
    // are shown below whether or not they were filled here.
    if (mode != QLatin1String(detailmode::kOperator) || !individual)
        fillCharacteristics(row);
    showCharacteristics();
    if (mode == QLatin1String(detailmode::kMonitor) && individual && m_hidden.keys.TIPORD != QLatin1String("C"))
        appendHeaderSuffix();
}

void frmOBRIX120001::fillPrimary(const db::Recordset &row)
{
    showPrice(row, QStringLiteral("tqx_prcbas"));
    // The new caption is shorter than the one fitColumns measured, so the column still fits.
    Label1[PriceLabel]->setText(QStringLiteral("Precio Base:"));
    if (variableIncome(m_hidden.RENTAX))
        return;
    // The note on an amortisation applied in advance is read in every mode but the plain issue
    // detail.
    fillAmortisation(row, m_hidden.keys.mode != QLatin1String(detailmode::kIssue), kAmortisationRow);
    fillCharacteristics(row);
    showCharacteristics();
}

void frmOBRIX120001::fillOther(const db::Recordset &row)
{
    showPrice(row, QStringLiteral("tqx_prcref"));
    if (variableIncome(m_hidden.RENTAX))
        return;
    fillAmortisation(row, false, kAmortisationRow);
    // For an operator, flag 1 with side "C" shows empty fields under the plain heading, flag 1
    // with "V" fills them and extends the heading, and flag 0 fills them without extending it.
    const bool individual = flagOf(row) == 1;
    if (m_hidden.keys.mode == QLatin1String(detailmode::kIssue)) {
        fillCharacteristics(row);
    } else if (!(individual && m_hidden.keys.TIPORD == QLatin1String("C"))) {
        // A buy of individual titles has no characteristics of its own to show.
        fillCharacteristics(row);
        if (individual)
            appendHeaderSuffix();
    }
    showCharacteristics();
}

void frmOBRIX120001::fillEntry(const db::Recordset &row)
{
    showPrice(row, QStringLiteral("tqx_prcref"));
    // Must be set before the discounted() calls further down, which decide whether the rate and
    // the period can be typed. The row's own characteristics are not copied, so the user starts
    // from empty fields.
    m_hidden.TIPTAS = row.text(QStringLiteral("tqx_tiptas"));
    fillAmortisation(row, false, kAmortisationRow);
    setWindowTitle(QString::fromUtf8(kEntryCaption) + QStringLiteral(" - ") + gNomMercado);
    appendHeaderSuffix();
    // Adds 1175 - 925 = 250 twips for the calendar button to the width fitted to a whole date.
    F_VENT->resize(m_dateWidth + px(kDateWithCalendarWidth - kDateWidth), F_VENT->height());
    F_VENT->setCalendarButtonVisible(true);
    SUIComandos->item(QStringLiteral("Aceptar"))->setVisible(true);
    SUIComandos->item(QStringLiteral("Limpiar"))->setVisible(true);
    showCharacteristics();
    F_VENT->setReadOnly(false);
    TASVIG->setReadOnly(discounted());
    PERIOD->setReadOnly(discounted());
}

void frmOBRIX120001::showPrice(const db::Recordset &row, const QString &column)
{
    // A null price leaves the field blank, but the field and its caption appear all the same.
    if (!row.isNull(column))
        PRECIO->setValue(row.value(column));
    PRECIO->setVisible(true);
    Label1[PriceLabel]->setVisible(true);
}

void frmOBRIX120001::fillAmortisation(const db::Recordset &row, bool withConamo, int top)
{
    const QDate next = row.date(QStringLiteral("tqx_fecpam"));
    // Without a next amortisation the date, its caption and the advance note all stay hidden, and
    // CONAMO keeps its earlier value.
    if (!next.isValid())
        return;
    FECPAM->setDate(next);
    FECPAM->move(FECPAM->x(), px(top));
    Label1[AmortisationLabel]->move(Label1[AmortisationLabel]->x(), px(top));
    FECPAM->setVisible(true);
    Label1[AmortisationLabel]->setVisible(true);
    if (!withConamo)
        return;
    // An empty or non-numeric text converts to 0, which hides the note.
    m_hidden.CONAMO = row.text(QStringLiteral("tqx_conamo")).toInt();
    Label1[AdvanceNote]->setVisible(m_hidden.CONAMO == 1);
}

void frmOBRIX120001::fillCharacteristics(const db::Recordset &row)
{
    // A missing value leaves its field blank, so it cannot be mistaken for a real zero. The period
    // also costs a query, since setPeriod looks up its description.
    const QDate maturity = row.date(QStringLiteral("TQX_F_VENT"));
    if (maturity.isValid())
        F_VENT->setDate(maturity);
    if (!row.isNull(QStringLiteral("tqx_tasvig")))
        TASVIG->setValue(row.value(QStringLiteral("tqx_tasvig")));
    const QString period = row.text(QStringLiteral("tqx_period"));
    if (!period.isEmpty())
        setPeriod(period);
}

void frmOBRIX120001::setPeriod(const QString &code)
{
    PERIOD->setText(code);
    Label1[PeriodDescription]->setText(DescripcionPeriodo(code));
}

void frmOBRIX120001::showCharacteristics()
{
    for (QWidget *widget :
         {static_cast<QWidget *>(F_VENT), static_cast<QWidget *>(TASVIG), static_cast<QWidget *>(PERIOD)})
        widget->setVisible(true);
    for (int index : {MaturityLabel, RateLabel, PeriodLabel, PeriodDescription})
        Label1[index]->setVisible(true);
}

void frmOBRIX120001::appendHeaderSuffix()
{
    // Adds to the present text, so a second call would repeat the second heading. The fill methods
    // exclude one another and call this at most once for a load.
    Label2->setText(Label2->text() + QStringLiteral("                       Características Específicas:"));
}

// ---- activation, accept and clear -------------------------------------------------------------

void frmOBRIX120001::firstActivation()
{
    // The step was queued, so the window may have been closed before it runs.
    if (!m_firstActivation || isWindowUnloaded())
        return;
    // Cleared before any message box opens, because a box runs its own event loop and another
    // queued call could otherwise enter here during it.
    m_firstActivation = false;
    if (!entryMode())
        return;
    // Without the issue's row there is no rate type to compare: the missing data is the reason.
    if (!m_issueFound) {
        ui::messageBox(QStringLiteral("Falta información de la emisión... Verifique"));
        close();
        return;
    }
    // An order defined with "D" on an issue of any other type ends here, before a title with the
    // wrong set of fields can be entered.
    if (m_hidden.TIPTASA != m_hidden.TIPTAS) {
        ui::messageBox(
            QStringLiteral("El tipo de tasa de la emisión no coincide con el definido en la orden ...Verifique"));
        close();
        return;
    }
    F_VENT->setFocus();
}

bool frmOBRIX120001::refuse(const QString &message, QWidget *focus)
{
    ui::messageBox(message);
    // The focus is set after the box has closed, so it lands on the field to be corrected. With a
    // null field it stays where it was.
    if (focus)
        focus->setFocus();
    return false;
}

// The checks of the accept, in order; false at the first refusal, which has been shown.
bool frmOBRIX120001::titleComplete()
{
    // The rate type is empty when no row was loaded, and without it the checks below could not
    // tell which fields are required.
    if (m_hidden.TIPTAS.isEmpty()) {
        refuse(QStringLiteral("Falta información de la emisión... Verifique"), nullptr);
        return false;
    }
    const QDate maturity = F_VENT->date();
    if (!maturity.isValid()) {
        refuse(QStringLiteral("Falta ingresar la fecha de vencimiento del título individual  ...Verifique"), F_VENT);
        return false;
    }
    // The server's date itself is refused; the earliest maturity taken is the day after it.
    if (maturity <= serverDate()) {
        refuse(QStringLiteral("La fecha de vencimiento debe ser mayor a la fecha del sistema  ...Verifique"), F_VENT);
        return false;
    }
    if (!discounted()) {
        if (TASVIG->isNull() || TASVIG->value().toDouble() <= 0) {
            refuse(QStringLiteral("Falta ingresar la tasa vigente del título individual  ...Verifique"), TASVIG);
            return false;
        }
        // "0" is what LimpiarTitulo leaves in the field, so it counts as not entered.
        if (PERIOD->text().isEmpty() || PERIOD->text() == QLatin1String("0")) {
            refuse(QStringLiteral("Falta ingresar el período de pago de intereses del título individual  ...Verifique"),
                   PERIOD);
            return false;
        }
        // Looked up again here, since a failed query has to be told apart from an unknown code:
        // the first stops the accept without a second message, the second names the period as
        // invalid.
        const LookupAnswer period = BuscarPeriodo(connection(), PERIOD->text());
        if (period == LookupAnswer::Failed)
            return false; // the failed lookup was reported; nothing is accepted on it
        if (period == LookupAnswer::NotFound) {
            refuse(QStringLiteral("Período de pago de intereses inválido  ...Verifique"), PERIOD);
            return false;
        }
    }
    return true;
}

void frmOBRIX120001::AceptarTitulo()
{
    if (!entryMode() || !titleComplete())
        return;
    // The order window closed from outside while the detail waited takes no title any more.
    if (hasBeenUnloaded(parentWidget())) {
        close();
        return;
    }
    const QDate maturity = F_VENT->date();
    // Starts with period "0" and rate 0, which is what the receiver gets for a discounted issue.
    // The other branch replaces both with the typed values.
    IndividualTitle title{maturity, QStringLiteral("0"), 0};
    const QString dated = QStringLiteral(" F.Vto:") + maturity.toString(QStringLiteral("dd/MM/yyyy"));
    QString event;
    if (discounted()) {
        event =
            QStringLiteral("Ingreso de característica específica para la emisión ") + VALORX->text().trimmed() + dated;
    } else {
        title.period = PERIOD->text();
        title.rate = TASVIG->value().toDouble();
        event = QStringLiteral("Ingreso de características específicas para la emisión ") + VALORX->text().trimmed() +
                dated + QStringLiteral(" Tasa:") + QString::number(title.rate, 'f', 6) + QStringLiteral(" Pagos:") +
                PERIOD->text().trimmed();
    }
    // The title is handed over before the event is logged and the window closes. A parent that is
    // not an IndividualTitleReceiver gets nothing.
    if (auto *receiver = dynamic_cast<IndividualTitleReceiver *>(parentWidget()))
        receiver->receiveIndividualTitle(title);
    WriteLogEvento(0, caption(), event, QStringLiteral("1"));
    close();
}

void frmOBRIX120001::LimpiarTitulo()
{
    if (!entryMode())
        return;
    PERIOD->setText(QStringLiteral("0"));
    // An invalid date empties the field, and titleComplete then asks for the maturity again.
    F_VENT->setDate(QDate());
    TASVIG->clear();
}

// ---- interest period -------------------------------------------------------------------------

void frmOBRIX120001::ListaPeriodos()
{
    // The period can be typed only in entry mode for an issue that is not discounted; elsewhere
    // the field is read-only and F9 does nothing.
    if (PERIOD->isReadOnly())
        return;
    gListaValores = std::make_unique<clListaValores>();
    if (!gListaValores->CargarLista(valuelists::interestPeriods(), QStringLiteral("Código"),
                                    QStringLiteral("Descripción"), QStringLiteral("Lista de Valores de Períodos"))) {
        showValueListNotFound();
    } else if (!gListaValores->CodIte.isEmpty()) {
        // An empty code means the user left the list without choosing, and the period then stays
        // as it was. The description comes with the choice and needs no further query.
        PERIOD->setText(gListaValores->CodIte);
        Label1[PeriodDescription]->setText(gListaValores->DesIte);
    }
    // The list is shared by all lookups, so it is released whether or not this one succeeded.
    gListaValores.reset();
}

QString frmOBRIX120001::DescripcionPeriodo(const QString &code)
{
    db::Recordset rows;
    // A failed query and an unknown code both give an empty description; the code itself stays on
    // display.
    if (!SelectPeriodo(connection(), code, rows) || rows.eof())
        return QString();
    return rows.text(QStringLiteral("destpe"));
}

bool frmOBRIX120001::leavePeriod()
{
    // An empty period may be left, so the user can move about freely; titleComplete is what
    // insists on it.
    if (!entryMode() || PERIOD->isReadOnly() || PERIOD->text().isEmpty())
        return true;
    // Cleared before the query, so the old description cannot stand beside a new code if the
    // lookup fails or finds nothing.
    Label1[PeriodDescription]->clear();
    db::Recordset rows;
    // A failed lookup was reported; the code is neither taken nor thrown away on it.
    if (!SelectPeriodo(connection(), PERIOD->text(), rows))
        return false;
    if (rows.eof()) {
        ui::messageBox(QStringLiteral("Período de pago de intereses inválido. Presione F9 para Lista de Valores"));
        PERIOD->clear();
        return false;
    }
    if (!rows.text(QStringLiteral("destpe")).isEmpty())
        Label1[PeriodDescription]->setText(rows.text(QStringLiteral("destpe")));
    return true;
}

bool frmOBRIX120001::leaveMaturity()
{
    // An empty date passes, as with the period. A date that is not after the server's is emptied
    // after the message, and false keeps the focus on the field.
    if (!entryMode() || F_VENT->isReadOnly() || F_VENT->isEmpty())
        return true;
    if (F_VENT->date() > serverDate())
        return true;
    ui::messageBox(QStringLiteral("La fecha de vencimiento debe ser mayor a la fecha del sistema  ...Verifique"));
    F_VENT->setDate(QDate());
    return false;
}

bool frmOBRIX120001::leaveRate()
{
    // Here too an empty field passes. Zero and negative rates are refused and cleared, so a typed
    // 0 never leaves this field as a rate.
    if (!entryMode() || TASVIG->isReadOnly() || TASVIG->isNull())
        return true;
    if (TASVIG->value().toDouble() > 0)
        return true;
    ui::messageBox(QStringLiteral("La tasa vigente debe ser mayor que cero"));
    TASVIG->clear();
    return false;
}
