#pragma once

// What the list windows share: the named format styles their rows take, the colours of the
// window, its grid and its command bar, the refresh of the grid, and the list key handlers.

#include "core/connections.h"
#include "core/trap.h"
#include "platform/db/recordset.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace ui {
class CommandBar;
class Grid;
class GridRow;
} // namespace ui

namespace vaduru::listwindow {

// A colour parameter converted; throws RuntimeError::TypeMismatch for text that is no colour.
QColor colourOf(const QString &parameter);

// The window, panel or label takes the colour as its background.
void paintBackground(QWidget &widget, const QColor &colour);
// An entry field takes the colour as the ground its text is typed on, enabled or not: a field
// paints its base, not the window colour, and a disabled one would otherwise show the style's grey.
void paintEntryField(QWidget &field, const QColor &colour);

// B1 on the window; B1, FB and HB on the command bar and the listed items; B1, R1 and R2 on the grid.
void colourWindow(QWidget &window);
void colourCommandBar(ui::CommandBar &bar, const QStringList &itemKeys);
void colourGrid(ui::Grid &grid);

// The small cell font the lists' column widths are drawn for (Arial 7.5 points): in the desktop's
// larger default font, codes, dates and amounts no longer fit their columns and show cut short.
void useListFont(ui::Grid &grid);

// Creates the named styles ("Estilo_F1", "Estilo_F2B9", "Nuevo7", "EsOperadorRemoto", ...) from
// the colour parameters, in the order given; throws at the first colour that does not convert,
// leaving the styles before it in place.
void defineStyles(ui::Grid &grid, const QStringList &styleNames);

// The header style "Titulos" of the offer lists: black, bold header text.
void EstiloTitulos(ui::Grid &grid);

// The common steps of FillGrid: the window's query, the bind and the layout. A query that fails
// (reported by the window's opener) binds nothing: the grid keeps its last rows.
bool refreshGrid(ui::Grid &grid, const std::function<bool(db::Recordset &)> &query, const std::function<void()> &layout,
                 const QString &origin);

// The fields that name the lists' rows (ui::Grid::setRowKeys), so that a reload keeps the row
// the operator is on current: an offer by its number and day, an auction by its number (and day
// where the list has it), a closed operation by its number.
QList<QStringList> offerRowKeys();
QList<QStringList> auctionRowKeys();
QList<QStringList> operationRowKeys();

// Windows key codes the list windows act on.
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kF5 = 116;
inline constexpr int kF9 = 120;

// The list key handler: Enter, F5 and Esc run the window's actions (an empty one does nothing);
// every other key is ignored.
struct ListKeys {
    std::function<void()> enter;
    std::function<void()> f5;
    std::function<void()> escape;
};
void ManejoTeclasLista(int keyCode, const ListKeys &keys);
// The same as a window's ManejoTeclas: the action trapped under the window's caption; true for
// the keys that have an action here, so that they go no further.
bool handleListKey(int keyCode, const ListKeys &keys, const QString &origin);

// A market list window: fixed at its width, never lower than its least height (twips).
void fixListWindowSize(QWidget &window, int widthTwips, int minimumHeightTwips);
// The list's grid GEXConsulta: read only, no navigator, the window's row and cell styles, and its
// keys handed to the window's key handler.
ui::Grid *createListGrid(QWidget &window, std::function<QString(const ui::GridRow &)> rowFormat,
                         std::function<QString(const ui::GridRow &, int column)> cellFormat,
                         std::function<void(int keyCode)> keyHandler);

// The key handler of the command-bar windows: Esc closes, F5 refreshes, the window's function
// keys run the command item of the same name while it is enabled; Enter only where the window
// gives an action for it.
struct CommandKeys {
    ui::CommandBar *bar = nullptr;
    QStringList functionKeys;    // "F2", "F3", ...
    std::function<void()> enter; // empty: Enter is not handled
    std::function<void()> refresh;
    std::function<void()> close;
};
void ManejoTeclas(int keyCode, const CommandKeys &keys);

// The export of the list to a spreadsheet. A workbook no program opens reaches the error
// routine under the window's caption, the kept workbook named in its description, whenever the
// desktop says so; the other failures are thrown to the caller, as the export's own.
QString exportGrid(ui::Grid &grid, const QString &sheetName, spreadsheet::ColumnPlacement placement,
                   const QString &caption);

} // namespace vaduru::listwindow
