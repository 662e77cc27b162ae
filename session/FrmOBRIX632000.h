#pragma once

#include "windowbase/windowbase.h"

#include "core/refusal.h"
#include "platform/db/recordset.h"
#include "windowbase/windownames.h"

#include <QDialog>
#include <QString>

class QLabel;

namespace ui {
class FlatButton;
class Frame3D;
class TextField;
} // namespace ui

// The voluntary password change, opened modally from the main window: the user first proves
// the current password, then types the new one twice. Three wrong current passwords end the
// change.
class FrmOBRIX632000 : public vaduru::WindowBase<QDialog> {
    Q_OBJECT

public:
    static constexpr const char *kName = vaduru::names::passwordChange;
    static constexpr const char *kCaption = "KAV -Cambio de Clave de Acceso";
    static constexpr int kMaxAttempts = 3;

    explicit FrmOBRIX632000(QWidget *parent = nullptr);

    // The user row with its house, group and the enablement of its house and agent.
    db::Recordset SelectUsuarioClave(const QString &user);

    ui::Frame3D *TDBConVer = nullptr;
    QLabel *Label3 = nullptr;
    ui::TextField *TDBClave = nullptr;
    QLabel *lblUsuario = nullptr;
    ui::FlatButton *cmdAceptar1 = nullptr;
    ui::FlatButton *cmdCancelar1 = nullptr;
    QLabel *Image2 = nullptr;
    ui::Frame3D *TDBConCam = nullptr;
    QLabel *Label1 = nullptr;
    ui::TextField *TDBClave1 = nullptr;
    QLabel *Label5 = nullptr;
    ui::TextField *TDBClave2 = nullptr;
    ui::FlatButton *cmdAceptar2 = nullptr;
    ui::FlatButton *cmdCancelar2 = nullptr;
    QLabel *Image1 = nullptr;

protected:
    void Form_Unload() override;
    void Form_Load() override;
    void resizeEvent(QResizeEvent *event) override;
    bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers shift) override;

private:
    void buildControls();
    void fitToBothSteps();
    void ColoresVentana();
    void placeUnderMainWindow();
    void cmdAceptar1_Click();
    void cmdAceptar2_Click();
    void cmdCancelar1_Click();
    void cmdCancelar2_Click();
    void escapeFrom(int keyCode);
    void refuseCurrentPassword(const vaduru::Refusal &refusal);
    void showSecondStep();
    void showStep(QWidget *step);
    bool saveChange();

    int m_failedAttempts = 0;
    QString m_currentProof; // the first step's password as the server checked it, until the window goes
};
