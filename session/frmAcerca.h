#pragma once

#include "windowbase/windowbase.h"
#include "windowbase/windownames.h"

#include <QDialog>

class QLabel;

namespace ui {
class FlatButton;
}

// The about box: the module the user works in, the program's version and the user's house.
class frmAcerca : public vaduru::WindowBase<QDialog> {
    Q_OBJECT

public:
    static constexpr const char *kName = vaduru::names::about;
    explicit frmAcerca(QWidget *parent = nullptr);

    // Would start the workstation's system information program; this platform has none.
    void StartSysInfo();

    QLabel *lblTitulo = nullptr;
    QLabel *lblSubtitulo = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblAutoriza = nullptr;
    ui::FlatButton *cmdOK = nullptr;
    ui::FlatButton *cmdInfoSistema = nullptr;

protected:
    void Form_Load() override;

private:
    void buildControls();
};
