#pragma once

#include "platform/ui/commandbar.h"
#include "platform/ui/containers.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"

#include <QWidget>

// A small order window built the way the order windows use the controls: entry fields with
// checks in a frame, a grid with a mark column, a command bar, and one key handler that the
// fields, the grid and the window hand their keys to.
class DemoOrderWindow : public QWidget {
    Q_OBJECT
public:
    DemoOrderWindow();

    void handleKey(int keyCode);
    void runCommand(ui::CommandItem *item);

    ui::Frame3D *PctIngreso;
    ui::TextField *CODCLI;
    ui::NumberField *VALNOM;
    ui::DateField *FECVEN;
    ui::CheckBox *BANDER;
    ui::Grid *GEXConsulta;
    ui::CommandBar *SUIComandos;
    ui::FocusGuard *guard;

    int accepts = 0; // accept command runs
    int clears = 0;
    int clientChecks = 0; // runs of CODCLI's check
    int amountChecks = 0;
    QString validClient = QStringLiteral("123");
    bool closeInCheck = false;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool checkClient();
    bool checkAmount();
};
