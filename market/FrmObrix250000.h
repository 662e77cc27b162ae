#pragma once

#include "windowbase/marketlistwindow.h"
#include "windowbase/windownames.h"

#include <QWidget>

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace ui {
class CommandBar;
class CommandItem;
class Grid;
class GridRow;
} // namespace ui

// The operations the exchange closed today, newest first, filtered by market and, where the
// user's rights allow, by the own house or all houses; the own house's won and lost operations
// marked. The rows may be grouped by up to four columns, which every reload through
// ActualizarGrid keeps, and copied to a spreadsheet. Never refreshed by a notification.
class FrmObrix250000 : public vaduru::MarketListWindow {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::closedOperations;
    static constexpr const char *kCaption = "KAV - Operaciones Cerradas";
    static constexpr const char *kSheetName = "KAV Operaciones Cerradas";
    static constexpr int kWidth = 13030; // twips
    static constexpr int kMinimumHeight = 5530;

    explicit FrmObrix250000(QWidget *parent = nullptr);

    // Reloads the list and restores its grouping.
    void ActualizarGrid();
    // Reloads the list, ungrouped.
    void FillGrid();

    QString FiltroMercado = QStringLiteral("t"); // "t", "r", "p", "s"
    qint16 FiltroCasa = 2;                       // 1 own house, 2 all houses
    std::array<qint16, 4> GruposGuardados{};     // grid column of groups 1 to 4; 0 none

    QFrame *Picture3 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QFrame *Picture1 = nullptr;
    std::array<QFrame *, 3> Picture2{};
    std::array<QLabel *, 3> Label1{};
    QRadioButton *OptGeneral = nullptr;
    QRadioButton *OptPropias = nullptr;
    QRadioButton *OptTodos = nullptr;
    QRadioButton *OptReportos = nullptr;
    QRadioButton *OptPrimario = nullptr;
    QRadioButton *OptSecundario = nullptr;

protected:
    void Form_Load() override;
    void resizeEvent(QResizeEvent *event) override;
    bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers shift) override;

private:
    void buildBottomPanel();
    void buildCommandBar();
    void CargarEstilos();
    void FormatoGrid();
    void GEXConsulta_GroupChange();
    QString FormatoFila(const ui::GridRow &row) const override;
    QString cellStyle(const ui::GridRow &row, int column) const override;
    void SUIComandos_ItemClick(ui::CommandItem *item) override;
    void ExportarHojaCalculo();

    bool m_restoringGroups = false;
};
