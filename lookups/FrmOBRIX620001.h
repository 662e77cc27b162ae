#pragma once

#include "lookups/clientpickercaller.h"
#include "lookups/pickerframe.h"

#include "core/clientrules.h"
#include "windowbase/windownames.h"

namespace ui {
class TextField;
} // namespace ui

namespace vaduru {

// The client-account picker: the accounts of the house's clients for one market, each with its
// sector and the client's commission for the side asked for, narrowed by a search text. A chosen
// row passes the client rules of the window that opened the picker and goes into that window's
// client block, the client code marked validated.
class FrmOBRIX620001 : public PickerFrame {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::clientAccounts;
    static constexpr const char *kCaption = "KAV - Informacion Auxiliar de Clientes";
    static constexpr int kWidth = 6390; // twips
    static constexpr int kCommandOffset = 1000;

    explicit FrmOBRIX620001(QWidget *owner = nullptr);

    // The account query of the search text: the house's and market's accounts, with the side's
    // commission; the text, the house and the market are bound.
    static QString clientAccountsQuery(bool directClientsOnly, bool withoutAfp, bool buyCommission);

    // The choice of the current row: checks the rules of the calling window, writes its block
    // and closes; a refusal shows its one message and writes nothing.
    void SeleccionarCliente();

    // The hand-off, copied on loading.
    ui::TextField *TIPORD = nullptr;
    ui::TextField *CODMER = nullptr;
    ui::TextField *CODCCM = nullptr;
    ui::TextField *CAOPAF = nullptr;
    ui::TextField *PIZARA = nullptr;

protected:
    void Form_Load() override;
    bool queryRows(db::Recordset &rows) override;
    void layOutGrid() override;
    void ManejoTeclasLista(int &keyCode) override;

private:
    void CargarContexto();
    void FormatoGridClientes();
    bool SelectCuentasClientes(db::Recordset &rows);
    // The checks of the chosen row, in order; false at the first that fails, with its message in
    // refusal (empty after a failed sector lookup, whose failure has been shown already).
    bool checkRow(const ClientPickerCaller &caller, ClientBlock block, QString &refusal);
    void writeRow(ClientPickerCaller &caller, ClientBlock block);
    ClientPickerCaller *caller() const;
};

} // namespace vaduru
