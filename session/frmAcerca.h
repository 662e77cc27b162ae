#pragma once

#include <QDialog>

class QLabel;

namespace ui {
class FlatButton;
}

// The about box: the module the user works in, the program's version and the user's house.
class frmAcerca : public QDialog {
    Q_OBJECT

public:
    explicit frmAcerca(QWidget *parent = nullptr);
    ~frmAcerca() override;

    // Would start the workstation's system information program; this platform has none.
    void StartSysInfo();

    QLabel *lblTitulo = nullptr;
    QLabel *lblSubtitulo = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblAutoriza = nullptr;
    ui::FlatButton *cmdOK = nullptr;
    ui::FlatButton *cmdInfoSistema = nullptr;

private:
    void buildControls();
    void Form_Load();
};
