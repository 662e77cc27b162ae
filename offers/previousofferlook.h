#pragma once

// What the two previous-offer windows share of their look: the legend strip under the list
// ("Vencimiento", "Digitada", "Bloqueada" beside their swatches), its colours and the row styles,
// and the style of a row (locked by another user, from a maturity, typed; "B9" for own account).

#include <QString>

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

} // namespace vaduru::prevoffer
