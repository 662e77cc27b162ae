#pragma once

#include "platform/db/recordset.h"
#include "windowbase/commandbarlistwindow.h"
#include "windowbase/windownames.h"

// The offer administration: the pending offers of one side (gLado "C" buy, else sell) in the
// session's market family, the house's own unless the user is of module "M". From the list the
// operator modifies an offer through the order window of its market (F7), withdraws one (F9) or
// all of the side (F12), and copies the list into a spreadsheet. The board opens it modally; the
// main window reloads it on the exchange's notification 01 and sets its F7, F9 and F12 when a
// trading session changes state. It never reloads itself after a command.
class FrmOBRIX120100 : public vaduru::CommandBarListWindow {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::offerAdministration;
    static constexpr const char *kSheetName = "KAV Administración de Ofertas";

    explicit FrmOBRIX120100(QWidget *owner = nullptr);

    void FillGrid() override;
    // The command rule on the items F7, F9 and F12, for the session as it stands now.
    void applyCommandRule();

protected:
    void Form_Load() override;
    vaduru::ListFrameSizes frameSizes() const override;
    void SUIComandos_ItemClick(ui::CommandItem *item) override;
    QString FormatoFila(const ui::GridRow &row) const override;

private:
    void buildCommandBar();
    void CargarEstilos();
    bool SelectOfertas(db::Recordset &rows);
    void FormatoGrid();
    void ModificarOferta();
    void BajaOferta();
    void BajaGeneral();
    void ExportarHojaCalculo();
};
