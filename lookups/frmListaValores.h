#pragma once

#include <optional>

#include "windowbase/windowbase.h"

#include "lookups/valuelistcatalogue.h"
#include "core/connections.h"
#include "platform/db/recordset.h"
#include "windowbase/windownames.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace ui {
class Grid;
class TextField;
} // namespace ui

namespace vaduru {

class clListaValores;

// The dialog of the value list: the rows of one lookup, a search that narrows them, and the
// choice that goes back into the value list that opened it.
class frmListaValores : public vaduru::WindowBase<QDialog> {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::valueList;
    static constexpr int kCodeWidth = 1200; // twips
    static constexpr int kDescriptionWidth = 4755;
    static constexpr int kMinimumWidth = 6450;
    static constexpr int kMinimumHeight = 5260;

    // target: the value list that receives the choice.
    explicit frmListaValores(clListaValores *target, QWidget *parent = nullptr);

    // The lookup's select; with search, the two contains-tests bound after the condition's values.
    static QString listQuery(const ValueListQuery &lookup, bool search);
    // The box of the value list's own errors: " number description", titled "Error".
    static void showError(qint32 number, const QString &description);

    void load(const ValueListQuery &lookup, const db::Recordset &rows, const QString &capItmCod,
              const QString &capItmDes, const QString &cTitulo);
    void BuscarLista();
    void searchOrChoose();
    void SeleccionarItem();
    void ManejoTeclasLista(int keyCode);

    QLabel *Label1 = nullptr;
    ui::TextField *txtBuscar = nullptr;
    ui::Grid *GridEX1 = nullptr;
    QPushButton *cmdCancelar = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ColoresLista();
    void layOutColumns();
    void openConnection();
    void trap(const std::function<void()> &step);

    clListaValores *m_target;
    ValueListQuery m_lookup;
    std::optional<QString> m_searchedText; // the text of the last search, none before the first
    db::Connection m_connection;
};

} // namespace vaduru
