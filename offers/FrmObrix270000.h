#pragma once

#include "platform/db/recordset.h"
#include "windowbase/commandbarlistwindow.h"
#include "windowbase/windownames.h"

class QLabel;

// The agreed-price deals of one market (gMercadoConvenido "p" primary, else secondary): the
// agreed-price sale offers in which the house is the seller or the counterparty, every house's for
// module "M". From the list the operator opens a new sale (F2) in the order window of the market,
// modifies an offer (F3), withdraws one (F4) or all (F6), confirms (F8, or a double click) or
// rejects (F11) a sale offered to his house. A consulting user of module "M" sees the list with
// "Salir" only. The main window opens it modally, reloads it on the exchange's notification 07 and
// switches its items as the market's session closes and opens; it never reloads itself after a
// command.
//
// Its code lies in two files: the window with its list (FrmObrix270000.cpp) and its commands
// (FrmObrix270000Commands.cpp).
class FrmObrix270000 : public vaduru::CommandBarListWindow {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::agreedPrice;

    explicit FrmObrix270000(QWidget *owner = nullptr);

    void FillGrid() override;
    // The items F2 to F11 as the user's rights and the window's market session allow them now;
    // the main window runs it when a trading session changes state.
    void applySessionState();
    // The consultation, with "Salir" only, has a help page of its own.
    QString helpTopic() const override;

    QWidget *Picture3 = nullptr; // the legend's colour square
    QLabel *Label2 = nullptr;    // the legend's text

protected:
    void Form_Load() override;
    vaduru::ListFrameSizes frameSizes() const override;
    void SUIComandos_ItemClick(ui::CommandItem *item) override;
    QString FormatoFila(const ui::GridRow &row) const override;

private:
    void buildCommandBar();
    void buildLegend();
    void CargarEstilos();
    void applyOpening();
    bool selectAgreedPrices(db::Recordset &rows);
    void FormatoGrid();
    void GEXConsulta_DblClick();
    void newSale();
    void ModificarPrecioConvenido();
    void ConfirmarPrecioConvenido();
    void EliminarOferta();
    void EliminarTodas();
    void RechazarOferta();

    bool m_consultation = false;
};
