#pragma once

// What the two previous-offer windows share of their look: the legend strip under the list
// ("Vencimiento", "Digitada", "Bloqueada" beside their swatches), its colours and the row styles,
// and the style of a row (locked by another user, from a maturity, typed; "B9" for own account).

#include "offers/previousofferlocks.h"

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
// Every mark and lock the user holds freed; when there were any, the event row under the origin
// and the refresh signal.
void releaseAndSignal(db::Connection &connection, Window window, Moment moment, const QString &origin);

} // namespace vaduru::prevoffer
