/*
 * Builds the common frame of the market lists and forwards grid and command-bar events to the
 * derived window's methods.
 */
#include "windowbase/marketlistwindow.h"

#include "core/trap.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/grid.h"
#include "windowbase/listwindow.h"

namespace vaduru {

MarketListWindow::MarketListWindow(const MarketListFrame &frame, QWidget *parent)
    : WindowBase(frame.name, parent)
{
    setWindowTitle(QString::fromUtf8(frame.caption));
    listwindow::fixListWindowSize(*this, frame.width, frame.minimumHeight);
    // The styles are asked for through lambdas, so the virtual calls are made when the grid needs
    // them; during this constructor they could not reach the derived class.
    GEXConsulta = listwindow::createListGrid(
        *this, [this](const ui::GridRow &row) { return FormatoFila(row); },
        [this](const ui::GridRow &row, int column) { return cellStyle(row, column); },
        [this](int keyCode) { ManejoTeclas(keyCode, {}); });
    GEXConsulta->setRowKeys(frame.rowKeys);
}

void MarketListWindow::addCommandBar()
{
    SUIComandos = new ui::CommandBar(this);
    SUIComandos->setObjectName(QStringLiteral("SUIComandos"));
    // The caption is read at each click, so a later title change shows in error reports.
    connect(SUIComandos, &ui::CommandBar::itemClicked, this,
            [this](ui::CommandItem *item) { trapped(caption(), [&] { SUIComandos_ItemClick(item); }); });
}

} // namespace vaduru
