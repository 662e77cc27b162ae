/*
 * Gives the previous-offer windows their legend and row colours, and carries a tick in the grid
 * through to the table. The grid announces an edit before and after it happens; the first handler
 * decides whether it may go ahead, the second acts on it. writeMark then runs the conditional
 * update. If a row changed, the grid's lock columns follow and an event and a refresh signal go
 * out; if none did, the cell is set back and the user is told why.
 */
#include "offers/previousofferlook.h"

#include "core/logging.h"
#include "core/trap.h"
#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "platform/base/messagebox.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "windowbase/listwindow.h"

#include <QFont>
#include <QFrame>
#include <QLabel>

namespace vaduru::prevoffer {

// The frames and labels are children of the strip, which deletes them; the returned Legend merely
// points at the labels and must not be used after the strip is gone.
Legend buildLegend(QWidget &strip)
{
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8);
    int left = ui::px(120);
    // Each call places one swatch with its label and moves left on for the next. Before conversion
    // by ui::px the swatches start at 120, 1920 and 3720 and the labels 260 further right; a label
    // 1300 wide ends 240 short of the next swatch.
    const auto entry = [&](const char *swatchName, const char *labelName, const QString &text) {
        auto *swatch = new QFrame(&strip);
        // colourLegendAndStyles finds the swatch again by this object name, so the names in both
        // functions must agree.
        swatch->setObjectName(QString::fromLatin1(swatchName));
        swatch->setGeometry(left, ui::px(60), ui::px(200), ui::px(200));
        auto *label = new QLabel(text, &strip);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setFont(tahoma);
        label->setGeometry(left + ui::px(260), ui::px(30), ui::px(1300), ui::px(260));
        left += ui::px(1800);
        return label;
    };
    Legend legend;
    legend.LblEtiqueta = entry("Picture1", "LblEtiqueta", QStringLiteral("Vencimiento"));
    legend.Label1 = entry("Picture2", "Label1", QStringLiteral("Digitada"));
    legend.Label2 = entry("Picture3", "Label2", QStringLiteral("Bloqueada"));
    return legend;
}

void colourLegendAndStyles(const Legend &legend, QWidget &strip, ui::Grid &grid)
{
    const QColor background = listwindow::colourOf(gColorB1);
    // The pairs follow previousOfferRowStyle: F3 for maturities, F2 for type "D", F4 for rows held
    // by another user.
    const struct {
        QLabel *label;
        const char *swatch;
        const QString &colour;
    } entries[] = {{legend.LblEtiqueta, "Picture1", gColorF3},
                   {legend.Label1, "Picture2", gColorF2},
                   {legend.Label2, "Picture3", gColorF4}};
    for (const auto &entry : entries) {
        const QColor colour = listwindow::colourOf(entry.colour);
        listwindow::paintBackground(*entry.label, background);
        // Read after paintBackground, so that a palette change made there is kept when the text
        // colour is added.
        QPalette palette = entry.label->palette();
        palette.setColor(QPalette::WindowText, colour);
        entry.label->setPalette(palette);
        if (auto *swatch = strip.findChild<QWidget *>(QString::fromLatin1(entry.swatch)))
            listwindow::paintBackground(*swatch, colour);
    }
    listwindow::paintBackground(strip, listwindow::colourOf(gColorR2));
    // These six are the names previousOfferRowStyle can return besides the empty one; a new style
    // there must be defined here as well.
    listwindow::defineStyles(grid, {QStringLiteral("Estilo_F2"), QStringLiteral("Estilo_F2B9"),
                                    QStringLiteral("Estilo_F3"), QStringLiteral("Estilo_F3B9"),
                                    QStringLiteral("Estilo_F4"), QStringLiteral("Estilo_F4B9")});
}

QString previousOfferRowStyle(const ui::GridRow &row)
{
    const QString holder = row.text(QStringLiteral("tqx_codmib"));
    QString style;
    // Another user's lock is tested first and hides the offer's type; the user's own locks do not
    // colour the row. A maturity held by someone else with tqx_ctapro 1 gets "Estilo_F4B9", and
    // the same row held by gOperador gets "Estilo_F3B9".
    if (!row.value(QStringLiteral("tqx_tipblo")).isNull() && !holder.isEmpty() && holder != gOperador)
        style = QStringLiteral("Estilo_F4");
    else if (row.text(QStringLiteral("tqx_tiptra")) == QLatin1String("V"))
        style = QStringLiteral("Estilo_F3");
    else if (row.text(QStringLiteral("tqx_tiptra")) == QLatin1String("D"))
        style = QStringLiteral("Estilo_F2");
    // A row of another type that nobody else holds keeps the default look, even when tqx_ctapro is
    // 1.
    if (style.isEmpty())
        return style;
    const QVariant ctapro = row.value(QStringLiteral("tqx_ctapro"));
    return !ctapro.isNull() && ctapro.toInt() == 1 ? style + QStringLiteral("B9") : style;
}

std::optional<OfferKey> currentOfferKey(const ui::Grid &grid)
{
    const QVariant number = grid.value(QStringLiteral("tqx_numord"));
    const QVariant date = grid.value(QStringLiteral("tqx_fecord"));
    if (number.isNull() || date.isNull())
        return std::nullopt;
    return OfferKey{qint32(number.toLongLong()), date.toDate()};
}

MarkedOffer currentMarkedOffer(const ui::Grid &grid)
{
    // Unlike currentOfferKey this does not report missing values: a NULL cell turns into 0, an
    // empty text or an invalid date, so call it with an offer's row current.
    const auto value = [&grid](const char *field) { return grid.value(QString::fromLatin1(field)); };
    MarkedOffer offer;
    offer.numord = qint32(value("tqx_numord").toLongLong());
    offer.fecord = value("tqx_fecord").toDate();
    offer.plaord = qint32(value("tqx_plaord").toLongLong());
    offer.valorx = value("tqx_valorx").toString();
    offer.rendim = value("tqx_rendim").toDouble();
    offer.tipord = value("tqx_tipord").toString();
    offer.valnom = value("tqx_valnom").toDouble();
    offer.tiptra = value("tqx_tiptra").toString();
    return offer;
}

void showLostRace(db::Connection &connection, const OfferKey &key)
{
    const std::optional<LockState> state = EstadoBloqueo(connection, key);
    if (state && state->locked())
        ui::messageBox(lockRefusalText(*state), ui::Buttons::Ok);
    else
        ui::messageBox(QString::fromLatin1(kOfferGone), ui::Buttons::Ok);
}

void releaseAndSignal(db::Connection &connection, Window window, Moment moment, const QString &origin)
{
    const int released = releaseAll(connection, LockScope::current());
    // Returning early keeps windows that held nothing from writing an event or making other
    // terminals refresh. A database error is not caught here, unlike in releaseAtSignOn.
    if (released == 0)
        return;
    logAndSignal(origin, releaseEventText(released, window, moment));
}

void logAndSignal(const QString &origin, const QString &text)
{
    WriteLogEvento(0, origin, text, QStringLiteral("1"));
    sendRefreshSignal(origin, text);
}

bool markSet(const QVariant &value)
{
    // The grid's counterpart of the SQL test: NULL and 0 are clear, -1 and 1 are set.
    return !value.isNull() && value.toDouble() != 0;
}

PreviousOfferWindow::PreviousOfferWindow(const char *name, const QStringList &functionKeys, const ListFrameSizes &sizes,
                                         Mark mark, QWidget *owner)
    : CommandBarListWindow(name, functionKeys, true, owner)
    , m_sizes(sizes)
    , m_mark(mark)
    , m_markField(mark == Mark::Deletion ? QStringLiteral("tqx_bande2") : QStringLiteral("tqx_bander"))
{
    const Legend legend = buildLegend(*Picture4);
    LblEtiqueta = legend.LblEtiqueta;
    Label1 = legend.Label1;
    Label2 = legend.Label2;
    // The edit is refused before the handler runs, so a handler that throws or returns early
    // leaves the cell unchanged; it has to set cancel to false to let the tick through.
    connect(GEXConsulta, &ui::Grid::beforeChange, this, [this](int column, bool *cancel) {
        *cancel = true;
        trapped(caption(), [&] { GEXConsulta_BeforeColEdit(column, cancel); });
    });
    connect(GEXConsulta, &ui::Grid::afterChange, this,
            [this](int column) { trapped(caption(), [&] { MarcarOferta(column); }); });
    resizeToOpeningSize();
}

bool PreviousOfferWindow::tickableCell(int column) const
{
    const QVariant old = GEXConsulta->value(column);
    // Accepts the values a mark can hold: NULL, 0, -1 from the table and 1 from a tick. A cell
    // holding 2 could not be ticked.
    const bool markable = old.isNull() || old.toDouble() == 0 || old.toDouble() == -1 || old.toDouble() == 1;
    return column == GEXConsulta->column(m_markField).number() && markable;
}

void PreviousOfferWindow::colourLegendAndStyles()
{
    // The namespace is needed because the member of the same name hides the free function.
    prevoffer::colourLegendAndStyles({LblEtiqueta, Label1, Label2}, *Picture4, *GEXConsulta);
}

void PreviousOfferWindow::writeMark(bool marking, const OfferKey &key)
{
    db::Connection &db = connection().connection();
    const LockScope scope = LockScope::current();
    const int changed = marking ? markOffer(db, m_mark, key, scope) : unmarkOffer(db, m_mark, key, scope);
    if (changed == 0) {
        // Another terminal took or changed the row since the list was loaded: the cell goes back.
        GEXConsulta->setValue(m_markField, marking ? 0 : -1);
        showLostRace(key);
        return;
    }
    // The event text is read from the grid's current row and not from key, so the current row must
    // still be the one that was ticked.
    followMark(marking);
    logAndSignal(caption(), markEventText(m_mark, marking, currentOffer()));
}

void PreviousOfferWindow::followMark(bool marked)
{
    const QString lock = m_mark == Mark::Deletion ? QStringLiteral("B") : QStringLiteral("T");
    // Mirrors in the grid what the update wrote to the table, so that later reads of the row see
    // the lock without reloading the list. Unmarking stores null values, as the table then holds
    // NULL.
    GEXConsulta->setValue(QStringLiteral("tqx_tipblo"), marked ? QVariant(lock) : QVariant());
    GEXConsulta->setValue(QStringLiteral("tqx_codmib"), marked ? QVariant(gOperador) : QVariant());
}

std::optional<OfferKey> PreviousOfferWindow::currentKey() const
{
    return currentOfferKey(*GEXConsulta);
}

MarkedOffer PreviousOfferWindow::currentOffer() const
{
    return currentMarkedOffer(*GEXConsulta);
}

void PreviousOfferWindow::showLostRace(const OfferKey &key)
{
    prevoffer::showLostRace(connection().connection(), key);
}

void PreviousOfferWindow::signal(const QString &what)
{
    sendRefreshSignal(caption(), what);
}

} // namespace vaduru::prevoffer
