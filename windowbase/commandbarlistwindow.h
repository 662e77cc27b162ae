#pragma once

#include "windowbase/windowbase.h"

#include <QDialog>
#include <QStringList>

class QResizeEvent;

namespace ui {
class CommandBar;
class CommandItem;
class Grid;
class GridRow;
} // namespace ui

namespace vaduru {

// How a command-bar list window lays itself out, in twips of its outer size (borders and title
// bar included): a fixed width, a least height, the command bar's top above the window's foot,
// the margin between the grid and the bar, and the legend strip's top above the foot (0: none).
struct ListFrameSizes {
    int width = 0;
    int minimumHeight = 0;
    int barOffset = 0;
    int gridMargin = 0;
    int legendOffset = 0;
};

// The sizes of the four windows on this frame.
namespace listframe {
inline constexpr ListFrameSizes kOfferAdministration{13050, 7755, 1125, 10, 0};
inline constexpr ListFrameSizes kOfferAdministrationRepo{11600, 7755, 1125, 10, 0};
inline constexpr ListFrameSizes kAgreedPrice{12045, 8130, 1073, 0, 332};
// Both previous-offer windows are wider than their design's 13200: their shown columns alone
// take more, and the mark column, the last, must show at the opening width without scrolling.
inline constexpr ListFrameSizes kPreviousOffers{14400, 8025, 1073, 0, 332};
inline constexpr ListFrameSizes kPreviousOfferTransfer{14400, 8025, 1410, 0, 700};
} // namespace listframe

// The frame the list windows with a command bar share: a modal, sizable window holding the grid
// GEXConsulta over the command bar SUIComandos (and, in some, the legend strip Picture4 under
// it), placed under the main window when it loads. Its layout (DisponerGrilla) holds it at its
// width and above its least height; its keys (ManejoTeclas), from the window, the grid or the
// bar: Esc closes, F5 reloads through FillGrid, and each function key the window maps runs the
// bar's item of that key's name while the item is enabled, shown or not, exactly as a click.
// Every command goes through the window's dispatcher, SUIComandos_ItemClick, by the item's tag.
class CommandBarListWindow : public WindowBase<QDialog> {
    Q_OBJECT
public:
    ui::Grid *GEXConsulta = nullptr;
    ui::CommandBar *SUIComandos = nullptr;
    QWidget *Picture4 = nullptr; // null in a window without a legend strip

    // The window's public reload: its query, the bind and its column layout.
    virtual void FillGrid() = 0;

    // The grid has a current row whose first column holds a value: the commands that act on a
    // row do nothing without one.
    bool hasCurrentRow() const;

protected:
    CommandBarListWindow(const char *name, const QStringList &functionKeys, bool legendStrip, QWidget *owner);

    virtual ListFrameSizes frameSizes() const = 0;
    // The command dispatcher: a click on an item, or its function key.
    virtual void SUIComandos_ItemClick(ui::CommandItem *item) = 0;
    // The named style of a row; empty: the grid's own look.
    virtual QString FormatoFila(const ui::GridRow &row) const;

    // The size the window opens at: its fixed width and its least height, outer sizes both.
    void resizeToOpeningSize();
    // Lays the window out from its size; a step the window system refuses is skipped.
    void DisponerGrilla();
    // The header style "Titulos" of the list's columns.
    void EstiloTitulos();
    void placeUnderMainWindow();
    QString caption() const { return windowTitle(); }

    bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers shift) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // Where the command bar ends, in client coordinates: the client area's foot, or the legend's
    // top where the legend would cover the bar's items.
    int barFoot(int barTop, int legendTop) const;

    QStringList m_functionKeys;
};

} // namespace vaduru
