#pragma once

#include "windowbase/windowbase.h"

#include "core/connections.h"
#include "market/boardquery.h"
#include "windowbase/windownames.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;

namespace ui {
class CommandBar;
class CommandItem;
class FocusGuard;
class Grid;
class GridRow;
class NumberField;
} // namespace ui

// The market board: the order book of the market family the user entered, one row per issue,
// term, modality and price level, the buy side on the left and the sell side on the right, with
// filters by market, income type, title type and issuer, and the commands that open the order
// windows and the offer administration. One board at a time; the main window refreshes it
// through FillGrid.
class FrmOBRIX101000 : public vaduru::WindowBase<QWidget> {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::board;
    static constexpr const char *kCaption = "KAV - Estado de Mercado";
    static constexpr int kWidth = 11895; // twips
    static constexpr int kMinimumHeight = 5025;

    explicit FrmOBRIX101000(QWidget *parent = nullptr);

    // Reloads the order book with the current filters; does nothing while the board loads.
    void FillGrid();

    bool Cargando = false;

    QComboBox *MERCADO = nullptr;
    QComboBox *RENTA = nullptr;
    QComboBox *TITULO = nullptr;
    ui::NumberField *MER = nullptr;
    ui::NumberField *REN = nullptr;
    ui::NumberField *TIT = nullptr;
    ui::NumberField *EMISOR = nullptr;
    ui::Grid *GEXConsulta = nullptr;
    ui::CommandBar *SUIComandos = nullptr;
    QFrame *Picture1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;

protected:
    void Form_Load() override;
    void resizeEvent(QResizeEvent *event) override;
    bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildCommandBar();
    void CargarEstilos();
    void ColoresTitulos();
    void placeUnderMainWindow();
    void fillFilterLists();
    void setCommandRights();
    void FormatoGrid();
    void alignSideTitles();
    QString FormatoFila(const ui::GridRow &row) const;
    QString cellStyle(const ui::GridRow &row, int column) const;
    bool SelectOrdenes(db::Recordset &rows);
    void ListaEmisores();
    void SUIComandos_ItemClick(ui::CommandItem *item);
    void MERCADO_Click();
    void RENTA_Click();
    void TITULO_Click();
    vaduru::BoardFilters filters() const;

    // The double click and the header click, and their parts.
    enum Half { kBuyHalf = 1, kSellHalf = 2 };
    void GEXConsulta_DblClick(int column);
    void GEXConsulta_ColumnHeaderClick(int column);
    int clickedHalf(int column) const;
    void repoDoubleClick(int half);
    void primaryDoubleClick(int half);
    void secondaryDoubleClick(int half);
    bool sellSideComplete(bool withOrder) const;
    void writeSellSide(bool withOrder);
    bool pendingSellOrder(db::Recordset &order, bool checkCounterpart);
    void buyOffersOfLevel();
    void sellOffersOfLevel();
    void issueOfLevel();
    QString caption() const { return windowTitle(); }

    ui::FocusGuard *m_focusGuard = nullptr;
    // Set while FillGrid binds and lays the grid out: the side titles are placed once at its end.
    bool m_refreshing = false;
};
