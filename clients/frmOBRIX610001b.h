#pragma once

#include "clients/clientdata.h"
#include "clients/clientsave.h"
#include "core/refusal.h"
#include "windowbase/entrykeys.h"
#include "windowbase/windowbase.h"
#include "windowbase/windownames.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class frmOBRIX610000b;

namespace ui {
class FocusGuard;
class NumberField;
class ReportList;
class TextField;
} // namespace ui

// The client detail dialog: a new client of the house ("Nuevo Cliente") or a change of one
// ("Modificar Cliente"), by its caption. It has no connection of its own: it reads and writes on
// the administration screen's, and a save brings that screen up to date.
class frmOBRIX610001b : public vaduru::WindowBase<QDialog> {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::clientDetail;
    static constexpr const char *kNewCaption = "Nuevo Cliente";
    static constexpr const char *kChangeCaption = "Modificar Cliente";

    explicit frmOBRIX610001b(frmOBRIX610000b &screen);

    // A remote house's new client: its depository account as the only, default row, and the
    // account fields and buttons closed.
    void showDepositoryAccount();
    // The change of a client: the screen's values copied in, code and sector locked.
    void showClient(const QString &codcli, const QString &sector, const QString &sectorName,
                    const vaduru::clients::Commissions &commissions,
                    const QList<vaduru::clients::AccountRow> &accounts);

    void ListaSectores();
    void addAccount();    // cmdAdd(0)
    void removeAccount(); // cmdAdd(1)
    void makeDefault();   // cmdAdd(2)
    void cmdSalvar_Click();

    bool isSectorLocked() const { return m_sectorLocked; }
    bool isNewClient() const;

    ui::TextField *TDBCtaCli = nullptr;
    ui::TextField *TDBSector = nullptr;
    QLabel *lblNomSec = nullptr;
    QList<ui::NumberField *> TDBComi; // 0 to 9
    ui::TextField *TDBCta_Cli = nullptr;
    ui::TextField *TDBCta_Cod = nullptr;
    ui::TextField *TDBCta_Tcu = nullptr;
    ui::ReportList *LV = nullptr;
    QList<QPushButton *> cmdAdd; // add, remove, make default
    QPushButton *cmdSalvar = nullptr;
    QPushButton *cmdCancelar = nullptr;

protected:
    void Form_Load() override;
    bool Form_QueryUnload() override;
    bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildAccountControls(int top);
    void routeKeys();

    // The checks of the fields when the focus leaves them.
    bool leaveClientCode();
    bool leaveSector();
    bool leaveAccountClient();
    bool leaveCorrelative();
    bool leaveType();
    bool refuse(QWidget *field, const vaduru::Refusal &refusal);

    void lockSector(const QString &name);
    void reopenSector();
    void resetAccountFields(bool afterSectorRefusal);
    void setAccountEditing(bool enabled);
    void offerCommandsByRights();
    void focusAccountField();
    void focus(vaduru::clients::FocusTarget target);
    vaduru::clients::ClientEntry entry() const;
    void saved(const vaduru::clients::SaveOutcome &outcome);
    void clearForNextClient();
    QString caption() const { return windowTitle(); }

    frmOBRIX610000b &m_screen;
    bool m_sectorLocked = false;
    ui::FocusGuard *m_focusGuard = nullptr;
    vaduru::entrykeys::EntryKeyRouter *m_keys = nullptr;
};
