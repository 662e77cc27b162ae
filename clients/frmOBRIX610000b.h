#pragma once

#include "clients/clientdata.h"
#include "clients/clientqueries.h"
#include "windowbase/windowbase.h"
#include "windowbase/windownames.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidgetItem;

namespace ui {
class CommandBar;
class CommandItem;
class NumberField;
class ReportList;
class TextField;
class TreeView;
} // namespace ui

class frmOBRIX610001b;

// The client administration of a house: its clients as a tree, the selected client's sector,
// commissions per market and accounts, and the commands that create, change and delete a client.
// The screen owns the connection on which the client detail dialog reads and writes.
class frmOBRIX610000b : public vaduru::WindowBase<QWidget> {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::clientAdministration;
    static constexpr const char *kCaption = "KAV - Admón de Información Auxiliar de Clientes";

    explicit frmOBRIX610000b(QWidget *parent = nullptr);
    ~frmOBRIX610000b() override;

    // Resets the account list and fills it from the query on the screen's connection; without a
    // query the list is only reset.
    void DetalleCtas(ui::ReportList &list, const vaduru::clientqueries::Statement *query);
    // Opens the detail dialog on the client shown, to change it.
    void proModificarCta();

    // The screen's commands, as the command bar runs them.
    void addClient();
    void changeClient();
    void deleteClient();

    // The client shown, as the dialog takes it.
    vaduru::clients::Commissions commissions() const;
    QList<vaduru::clients::AccountRow> accounts() const;
    // After a save in the dialog: the new client's node, or the changed client's values.
    void addClientNode(const QString &codcli);
    void showSaved(const vaduru::clients::Commissions &commissions, const QList<vaduru::clients::AccountRow> &rows);

    // The dialog while it is open (tests drive it), else null.
    frmOBRIX610001b *detailDialog() const { return m_dialog; }

    ui::TreeView *TV = nullptr;
    ui::TextField *TDBCtaCli = nullptr;
    ui::TextField *TDBSector = nullptr;
    QLabel *lblNomSec = nullptr;
    QList<ui::NumberField *> TDBComi; // 0 to 9
    ui::ReportList *LV = nullptr;
    ui::CommandBar *SmartUI2 = nullptr;
    QPushButton *cmdCancelar = nullptr;

protected:
    void Form_Load() override;
    bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildCommandBar();
    void routeKeys();
    void offerCommandsByRights();
    void ColoresClientes();
    void CargarClientes();
    void showClient(QTreeWidgetItem *node);
    void clearClient();
    // The selected node's client code, or empty for none, the root and the placeholder's text.
    QString selectedClient() const;
    // The selected client once the house is found to hold it still; empty otherwise (the
    // operator has been told when it is gone).
    QString selectedExistingClient();
    QString deletionEventText() const;
    void deleteClient(const QString &codcli);
    void runDialog(frmOBRIX610001b &dialog);
    void SmartUI2_ItemClick(ui::CommandItem *item);
    bool handleKey(int keyCode);
    QString caption() const { return windowTitle(); }

    frmOBRIX610001b *m_dialog = nullptr;
};
