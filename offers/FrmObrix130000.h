#pragma once

#include "offers/previousofferlook.h"
#include "windowbase/windownames.h"

// The previous-offer administration of the repo terminal: the pending previous offers of the
// house (gParCas "S") or of the user, typed ones ("D") and those from a repo's maturity ("V").
// From it the operator enters a new buy or sell previous offer (F2, F4) and modifies one (F6)
// in the repo order window, ticks offers for deletion in the list and deletes the marked ones
// (F8) or all (F12). Marks and the modification lock are the rows' own, shared with the other
// terminals of the house (offers/previousofferlocks.h); each change is followed by the refresh
// signal, on whose notification 07 the main window reloads this list. Opening and closing free
// every mark and lock the user still holds. The main window opens it modally from "Ingreso".
class FrmObrix130000 : public vaduru::prevoffer::PreviousOfferWindow {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::previousOffers;

    explicit FrmObrix130000(QWidget *owner = nullptr);

    void FillGrid() override;
    // 1 when the list holds a row the user marked for deletion under his own lock, else 0.
    int ContarMarcadas() const;

protected:
    void Form_Load() override;
    void Form_Unload() override;
    void SUIComandos_ItemClick(ui::CommandItem *item) override;
    QString FormatoFila(const ui::GridRow &row) const override;

private:
    void buildCommandBar();
    void CargarEstilos();
    void FormatoGrid();
    void releaseOnOpening();
    void DesmarcarAlSalir();

    // The marking for deletion: the check before the edit of a cell and the write after it.
    void GEXConsulta_BeforeColEdit(int column, bool *cancel) override;
    void MarcarOferta(int column) override;

    void newPreviousOffer(const QString &side);
    void modifyOffer();
    void ModificarOfertaPrevia();
    void EliminarMarcadas();
    void EliminarOfertasPrevias();
    bool confirmDeletion(const QString &question);

    bool m_editAllowed = false; // set by the check before a mark's edit, used by the write after it
};
