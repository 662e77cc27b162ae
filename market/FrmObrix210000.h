#pragma once

#include "windowbase/marketlistwindow.h"
#include "windowbase/windownames.h"

#include <QWidget>

class QLabel;

namespace ui {
class CommandBar;
class CommandItem;
class Grid;
class GridRow;
} // namespace ui

// The offers about to go to auction in the market family the user entered, one row per offer,
// the house's part in each marked; read only. Placed below the board (or the main window) and
// refreshed by the main window through FillGrid.
class FrmObrix210000 : public vaduru::MarketListWindow {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::auctionOffers;
    static constexpr const char *kCaption = "KAV - Ofertas Próximas a Subasta";
    static constexpr int kWidth = 11895; // twips
    static constexpr int kMinimumHeight = 3900;

    explicit FrmObrix210000(QWidget *parent = nullptr);

    // Reloads the list.
    void FillGrid();

    QLabel *Label1 = nullptr;

protected:
    void Form_Load() override;
    void resizeEvent(QResizeEvent *event) override;
    bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers shift) override;

private:
    void placeInTheMarketWindows();
    void CargarEstilos();
    void FormatoGrid();
    QString FormatoFila(const ui::GridRow &row) const override;
    QString cellStyle(const ui::GridRow &row, int column) const override;
    void SUIComandos_ItemClick(ui::CommandItem *item) override;
};
