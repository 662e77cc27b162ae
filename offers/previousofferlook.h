#pragma once

// What the two previous-offer windows share of their look: the legend strip under the list
// ("Vencimiento", "Digitada", "Bloqueada" beside their swatches), its colours and the row styles,
// and the style of a row (locked by another user, from a maturity, typed; "B9" for own account);
// and their frame, PreviousOfferWindow: the legend, the mark cell's two events and the write of
// a mark into the shared table.

#include "offers/previousofferlocks.h"
#include "windowbase/commandbarlistwindow.h"

#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace ui {
class Grid;
class GridRow;
} // namespace ui

namespace vaduru::prevoffer {

struct Legend {
    QLabel *LblEtiqueta = nullptr; // "Vencimiento"
    QLabel *Label1 = nullptr;      // "Digitada"
    QLabel *Label2 = nullptr;      // "Bloqueada"
};

Legend buildLegend(QWidget &strip);
// The legend's colours (F3, F2, F4 on B1, the strip R2) and the grid's six row styles.
void colourLegendAndStyles(const Legend &legend, QWidget &strip, ui::Grid &grid);
// FormatoFila of both windows; the lock holder compared is gOperador.
QString previousOfferRowStyle(const ui::GridRow &row);

// The current row's key (nullopt without a number or a date) and the offer its event rows describe.
std::optional<OfferKey> currentOfferKey(const ui::Grid &grid);
MarkedOffer currentMarkedOffer(const ui::Grid &grid);
// A mark that changed no row: who holds the offer now, or that it is gone.
void showLostRace(db::Connection &connection, const OfferKey &key);
// A change of previous offers: its information event row under the origin, then the refresh
// signal that has the other terminals reload.
void logAndSignal(const QString &origin, const QString &text);
// Every mark and lock the user holds freed; when there were any, the event row under the origin
// and the refresh signal.
void releaseAndSignal(db::Connection &connection, Window window, Moment moment, const QString &origin);

// A mark cell's value counts as set when it holds anything but 0.
bool markSet(const QVariant &value);

// A previous-offer list window: the list over the command bar and the legend strip, with a mark
// column of one kind (deletion or transfer) that the operator ticks. The check before the edit
// of a cell may refuse it; whatever fails inside the check refuses it as well, so that a mark
// changes only where it passed. The write after it (MarcarOferta) takes or frees the row's mark
// in the shared table.
class PreviousOfferWindow : public CommandBarListWindow {
    Q_OBJECT
public:
    QLabel *LblEtiqueta = nullptr; // "Vencimiento"
    QLabel *Label1 = nullptr;      // "Digitada"
    QLabel *Label2 = nullptr;      // "Bloqueada"

protected:
    PreviousOfferWindow(const char *name, const QStringList &functionKeys, const ListFrameSizes &sizes, Mark mark,
                        QWidget *owner);

    ListFrameSizes frameSizes() const override { return m_sizes; }

    virtual void GEXConsulta_BeforeColEdit(int column, bool *cancel) = 0;
    virtual void MarcarOferta(int column) = 0;

    // The field of the window's mark column.
    const QString &markField() const { return m_markField; }
    // The edit is of the mark cell and its value is one a tick may change (empty, 0, -1 or 1).
    bool tickableCell(int column) const;

    // The legend's colours and the grid's row styles.
    void colourLegendAndStyles();

    // The current row's mark taken (marking) or freed in the table. A change no row took (another
    // terminal was first, or the row is gone) puts the cell back and says why; otherwise the
    // row's cells follow the table and the change is logged and signalled.
    void writeMark(bool marking, const OfferKey &key);
    // The current row's lock cells as the table holds them after this user's change.
    virtual void followMark(bool marked);

    std::optional<OfferKey> currentKey() const;
    MarkedOffer currentOffer() const;
    void showLostRace(const OfferKey &key);
    // The refresh signal "28", its refusal logged under the window's caption.
    void signal(const QString &what);

private:
    ListFrameSizes m_sizes;
    Mark m_mark;
    QString m_markField;
};

} // namespace vaduru::prevoffer
