#pragma once

#include "windowbase/windowbase.h"
#include "windowbase/windownames.h"

#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

// The settings dialog of the start-up: lists the workstation settings that are wrong and lets
// the user have them corrected ("Actualizar") or leave the program ("Salir"). Its answer reaches
// the start-up window through gError.
class frmConfiguracion : public vaduru::WindowBase<QDialog> {
    Q_OBJECT

public:
    static constexpr const char *kName = vaduru::names::configuration;
    explicit frmConfiguracion(QWidget *parent = nullptr);

    QListWidget *Lista = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    // "S" from load, "N" once "Actualizar" was pressed.
    QString answer() const { return m_answer; }

protected:
    // Every way out (the buttons, Esc, the close box) ends here: the answer goes to gError.
    void done(int result) override;
    void showEvent(QShowEvent *event) override;

private:
    void cmdOk_Click();
    void fitList();

    QString m_answer = QStringLiteral("S");
};
