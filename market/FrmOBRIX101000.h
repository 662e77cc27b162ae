#pragma once

#include "core/connections.h"
#include "market/boardquery.h"

#include <QWidget>

#include <functional>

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
class FrmOBRIX101000 : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kCaption = "KAV - Estado de Mercado";
    static constexpr int kWidth = 11895;          // twips
    static constexpr int kMinimumHeight = 5025;

    explicit FrmOBRIX101000(QWidget *parent = nullptr);
    ~FrmOBRIX101000() override;

    // Reloads the order book with the current filters; does nothing while the board loads.
    void FillGrid();

    // How the board opens the order and administration windows (they are modal and owned by the
    // board); tipord is the side a repo order starts with ("C" buy, "*" cross), empty otherwise.
    using WindowOpener = std::function<void(const QString &window, QWidget *owner, const QString &tipord)>;
    static void setWindowOpener(WindowOpener opener);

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
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildCommandBar();
    void Form_Load();
    void CargarEstilos();
    void ColoresTitulos();
    void placeUnderMainWindow();
    void fillFilterLists();
    void setCommandRights();
    void FormatoGrid();
    QString FormatoFila(const ui::GridRow &row) const;
    QString cellStyle(const ui::GridRow &row, int column) const;
    bool SelectOrdenes(db::Recordset &rows);
    void ListaEmisores();
    void ManejoTeclas(int keyCode);
    void SUIComandos_ItemClick(ui::CommandItem *item);
    void MERCADO_Click();
    void RENTA_Click();
    void TITULO_Click();
    vaduru::BoardFilters filters() const;
    QString caption() const { return windowTitle(); }

    vaduru::WindowConnection m_connection;
    ui::FocusGuard *m_focusGuard = nullptr;
    bool m_loaded = false;
};
