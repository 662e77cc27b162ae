#pragma once

#include "offers/previousofferlook.h"
#include "offers/previoustransferrules.h"
#include "windowbase/windownames.h"

#include <QSet>

// The transfer of the repo previous offers: the pending previous offers of the house (gParCas
// "S") or of the user, each of which the operator ticks for transfer once it passes
// ValidarTraslado; the tick is the row's transfer lock "T", shared with the other terminals of
// the house (offers/previousofferlocks.h), logged and followed by the refresh signal. F10 sends
// each offer the user marked and locked to the repo market as an order (condic "P"), F11 marks
// every offer that passes, F12 unmarks the user's. Three modes, fixed at load by the user's
// rights and the repo session: consultation (module other than "O": the transfer items hidden,
// "KAV - Consulta de Ofertas Previas"), inactive transfer (items disabled) and active transfer,
// which frees what the user still held on opening. Closing frees the user's marks and locks.
// The main window opens it modally from "Traslado" and "Consulta".
class FrmObrix520000 : public vaduru::prevoffer::PreviousOfferWindow {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::previousTransfer;

    explicit FrmObrix520000(QWidget *owner = nullptr);

    void FillGrid() override;
    // The consultation has a help page of its own: it offers none of the transfer's commands.
    QString helpTopic() const override;

    // The transfer items, public for the session events of the main window.
    void TrasladarOfertas();
    void MarcarTodas();
    void DesmarcarTodas();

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
    void ExportarHojaCalculo();

    // The marking: the check before the edit of the mark cell and the write after it.
    void GEXConsulta_BeforeColEdit(int column, bool *cancel) override;
    void MarcarOferta(int column) override;
    // The current row's mark and lock cells as the table now holds them after a change of this user.
    void followMark(bool marked) override;

    std::optional<vaduru::Refusal> ValidarTraslado(bool full);
    vaduru::prevoffer::TransferRow currentCells() const;

    bool m_consultation = false; // opened for a user outside module "O": the list only
    bool m_validated = false;    // set by the check before a mark's edit, used by the write after it
    // The offers the server accepted from this window: a later transfer does not send them again.
    QSet<QString> m_sent;
};
