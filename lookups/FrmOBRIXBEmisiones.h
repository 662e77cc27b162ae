#pragma once

#include "windowbase/windowbase.h"

#include "lookups/issuequeries.h"
#include "windowbase/windownames.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace ui {
class TextField;
} // namespace ui

namespace vaduru {

class FrmOBRIXEmisiones;

// The search dialog of the issue list: the listed issues of an issuer, or fixed-income or
// equity issues by their key, under the list's own context; the result goes into the list's
// grid and the dialog closes.
class FrmOBRIXBEmisiones : public WindowBase<QDialog> {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::issueSearch;
    static constexpr const char *kCaption = "KAV Parametros de Busqueda";

    // owner: the issue list that opened the dialog.
    explicit FrmOBRIXBEmisiones(QWidget *owner = nullptr);

    void CmdEjecutar_Click();

    QLabel *LblCampo = nullptr;
    QListWidget *LstParametro = nullptr;
    QLabel *LblTexto = nullptr;
    ui::TextField *TxtParametro = nullptr;
    QPushButton *CmdEjecutar = nullptr;
    QPushButton *CmdSalir = nullptr;

protected:
    void Form_Load() override;

private:
    void EjecutarBusqueda();
    bool SelectEmisionesParametro(db::Recordset &rows);
    IssueSearch searchField() const;
    FrmOBRIXEmisiones *list() const;
    QString caption() const { return windowTitle(); }
};

} // namespace vaduru
