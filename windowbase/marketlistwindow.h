#pragma once

#include "windowbase/windowbase.h"

#include <QList>
#include <QStringList>
#include <QWidget>

namespace ui {
class CommandBar;
class CommandItem;
class Grid;
class GridRow;
} // namespace ui

namespace vaduru {

// How a market list window opens: its name, its caption, its fixed width and least height
// (twips), and the fields that name its rows across a reload.
struct MarketListFrame {
    const char *name = nullptr;
    const char *caption = nullptr;
    int width = 0;
    int minimumHeight = 0;
    QList<QStringList> rowKeys;
};

// The frame of the market's read-only lists that stand beside the board: a window titled with
// its caption, fixed at its width above its least height, holding the grid GEXConsulta with the
// window's row and cell styles, its keys handed to the window's ManejoTeclas. The command bar
// SUIComandos comes where the window adds it (addCommandBar), its clicks going to the window's
// SUIComandos_ItemClick, trapped under the caption; the window adds its items and lays it out.
class MarketListWindow : public WindowBase<QWidget> {
    Q_OBJECT
public:
    ui::Grid *GEXConsulta = nullptr;
    ui::CommandBar *SUIComandos = nullptr;

protected:
    MarketListWindow(const MarketListFrame &frame, QWidget *parent);

    void addCommandBar();

    virtual QString FormatoFila(const ui::GridRow &row) const = 0;
    virtual QString cellStyle(const ui::GridRow &row, int column) const = 0;
    virtual void SUIComandos_ItemClick(ui::CommandItem *item) = 0;
    QString caption() const { return windowTitle(); }
};

} // namespace vaduru
