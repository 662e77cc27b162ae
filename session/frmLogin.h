#pragma once

#include "windowbase/windowbase.h"

#include "core/passwordcheck.h"
#include "platform/db/recordset.h"
#include "windowbase/windownames.h"

#include <QDialog>
#include <QVariantList>

class QLabel;
class QLineEdit;
class QPushButton;

// The sign-on dialog, the terminal's first window. Loading it opens the start-up window, whose
// checks end by making this dialog visible. An accepted sign-on is announced to the exchange
// and handed back to the start-up window; three refused attempts end the program.
class frmLogin : public vaduru::WindowBase<QDialog> {
    Q_OBJECT

public:
    static constexpr const char *kName = vaduru::names::login;
    explicit frmLogin(QWidget *parent = nullptr);

    // Checks the typed user against the database and loads the user's globals; the outcome is
    // gError ("N" accepted, "S" refused).
    void UsuarioBase();
    db::Recordset ConsultaUsuario(const QString &userName);
    bool gOpenLogin(db::Recordset &recordset, const QString &sql, const QVariantList &params);

    void cmdOk_Click();
    void cmdCancel_Click();

    QLabel *lblTitulo = nullptr;
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    // Places the dialog, resets the attempts and opens the start-up window; stays hidden.
    void Form_Load() override;
    void reject() override; // Esc: as "Cancelar"

private:
    bool copyUser(const db::Recordset &user);
    vaduru::PasswordAnswer checkPassword();
    void refuseSignedOn();
    bool sendSignOn();
    void loadEnablements();
    void handOver();
    void signalStartUp(const QString &status);

    bool m_handedOver = false; // handed back to the start-up, or cancelled
    QString m_derivedPassword; // the typed password as the server checks it, for one attempt
};
