#pragma once

#include "platform/db/recordset.h"

#include <QDialog>
#include <QString>

class QLabel;

namespace ui {
class FlatButton;
class Frame3D;
class TextField;
}

// The voluntary password change, opened modally from the main window: the user first proves
// the current password, then types the new one twice. Three wrong current passwords end the
// change.
class FrmOBRIX632000 : public QDialog {
    Q_OBJECT

public:
    static constexpr const char *kCaption = "KAV -Cambio de Clave de Acceso";
    static constexpr int kMaximoIntentos = 3;

    explicit FrmOBRIX632000(QWidget *parent = nullptr);
    ~FrmOBRIX632000() override;

    // The user row with its house, group and the enablement of its house and agent.
    db::Recordset SelectUsuarioClave(const QString &usuario);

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
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void Form_Unload();
    void ColoresVentana();
    void placeUnderMainWindow();
    void cmdAceptar1_Click();
    void cmdAceptar2_Click();
    void cmdCancelar1_Click();
    void cmdCancelar2_Click();
    void escapeFrom(int keyCode);
    void refuseCurrentPassword();
    void showSecondStep();
    bool saveChange(const db::Recordset &usuario);

    int m_intentosFallidos = 0;
    bool m_loaded = false;
    bool m_unloaded = false;
};
