#pragma once

#include "windowbase/windowbase.h"

#include "platform/db/recordset.h"
#include "windowbase/windownames.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace ui {
class Frame3D;
class TextField;
} // namespace ui

// The forced password change: shown instead of the market selection to a user whose password
// must change or has fallen due. A saved change opens the market selection when the window
// closes; any other close ends the terminal, signing the user off first.
class FrmOBRIX800000 : public vaduru::WindowBase<QDialog> {
    Q_OBJECT

public:
    static constexpr const char *kName = vaduru::names::forcedPasswordChange;
    static constexpr const char *kCaption = "Cambio de clave de acceso";

    explicit FrmOBRIX800000(QWidget *parent = nullptr);

    // The user query of the change, on the window's own connection. The history and the
    // stored hash stay on the server, which checks and saves the change.
    db::Recordset SelectUsuario(const QString &user);

    ui::Frame3D *TDBConCam = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label5 = nullptr;
    ui::TextField *TDBClave1 = nullptr;
    ui::TextField *TDBClave2 = nullptr;
    QPushButton *cmdAceptar = nullptr;
    QPushButton *cmdCancelar = nullptr;
    QLabel *Image1 = nullptr;

protected:
    void Form_Unload() override;
    void Form_Load() override;
    bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers shift) override;

private:
    void buildControls();
    void cmdAceptar_Click();
    void CancelarCambioClave();
    bool openRecordset(db::Recordset &recordset, const QString &sql, const QString &user);
    bool stopOnFailedQuery();
    void saveChange();
    void endTerminal();

    // "S" until the change has been saved (or has stopped on a failed query).
    QString CambioPendiente = QStringLiteral("S");
};
