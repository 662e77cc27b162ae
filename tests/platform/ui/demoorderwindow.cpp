/*
 * Builds a small order form whose checks and commands leave counts behind, so a test can tell
 * which handler ran and how often. The two checks are callbacks installed on their fields, and a
 * false result refuses the move. Keys reach handleKey through the fields' and the grid's keyDown
 * signals or through keyPressEvent, while clicks on the bar reach runCommand; both raise the same
 * accepts and clears.
 */
#include "demoorderwindow.h"

#include "platform/base/messagebox.h"
#include "platform/ui/conversions.h"

#include <QKeyEvent>
#include <QVBoxLayout>

// Qt's default tab chain follows creation order, which the member declarations in the header
// decide: CODCLI, VALNOM, FECVEN, BANDER, then the grid. PctIngreso must come first because the
// fields take it as parent.
DemoOrderWindow::DemoOrderWindow()
    : PctIngreso(new ui::Frame3D(this)),
      CODCLI(new ui::TextField(PctIngreso)),
      VALNOM(new ui::NumberField(PctIngreso)),
      FECVEN(new ui::DateField(PctIngreso)),
      BANDER(new ui::CheckBox(QStringLiteral("TN"), PctIngreso)),
      GEXConsulta(new ui::Grid(this)),
      SUIComandos(new ui::CommandBar(this)),
      guard(new ui::FocusGuard(this))
{
    setObjectName(QStringLiteral("DemoOrderWindow"));
    CODCLI->setObjectName(QStringLiteral("CODCLI"));
    CODCLI->setMaxLength(7);
    VALNOM->setObjectName(QStringLiteral("VALNOM"));
    VALNOM->setDisplayFormat(QStringLiteral("###,###,##0.00;;0"));
    VALNOM->setEditFormat(QStringLiteral("###,###,##0.##"));
    VALNOM->setMaxValue(999999999.99);
    FECVEN->setObjectName(QStringLiteral("FECVEN"));
    BANDER->setObjectName(QStringLiteral("BANDER"));
    GEXConsulta->setObjectName(QStringLiteral("GEXConsulta"));
    SUIComandos->setObjectName(QStringLiteral("SUIComandos"));
    SUIComandos->addItem(QStringLiteral("F10"), QStringLiteral("Aceptar"), 1, QStringLiteral("F10 Aceptar"));
    SUIComandos->addItem(QStringLiteral("F11"), QStringLiteral("Limpiar"), 2, QStringLiteral("F11 Limpiar"));
    SUIComandos->addItem(QStringLiteral("Salir"), QStringLiteral("Salir  "), 9);

    auto *fields = new QVBoxLayout(PctIngreso);
    fields->addWidget(CODCLI);
    fields->addWidget(VALNOM);
    fields->addWidget(FECVEN);
    fields->addWidget(BANDER);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GEXConsulta);
    layout->addWidget(PctIngreso);
    layout->addWidget(SUIComandos);

    guard->setMoveKeys(ui::FocusGuard::EnterMovesNext | ui::FocusGuard::DownMovesNext
                       | ui::FocusGuard::UpMovesPrevious);
    CODCLI->setCheck([this] { return checkClient(); });
    VALNOM->setCheck([this] { return checkAmount(); });

    // The casts give the braced list one common element type. BANDER is not in it; its unhandled
    // keys arrive through keyPressEvent.
    for (ui::InputField *field : {static_cast<ui::InputField *>(CODCLI), static_cast<ui::InputField *>(VALNOM),
                                  static_cast<ui::InputField *>(FECVEN)})
        connect(field, &ui::InputField::keyDown, this, [this](int code) { handleKey(code); });
    connect(GEXConsulta, &ui::Grid::keyDown, this, [this](int code) { handleKey(code); });
    connect(SUIComandos, &ui::CommandBar::itemClicked, this, &DemoOrderWindow::runCommand);
}

bool DemoOrderWindow::checkClient()
{
    // Counted before any decision, so refused and closing runs count too.
    ++clientChecks;
    if (closeInCheck) {
        close();
        return false;
    }
    if (CODCLI->text() != validClient) {
        ui::messageBox(QStringLiteral("Cliente no existe...Verifique"));
        return false;
    }
    // Marks the text as checked, so leaving the field again runs no check until the operator edits
    // it.
    CODCLI->setAccepted(true);
    return true;
}

bool DemoOrderWindow::checkAmount()
{
    ++amountChecks;
    // An empty amount passes; 0 and negative amounts are refused, 0.01 is accepted.
    if (!VALNOM->isNull() && VALNOM->value().toDouble() <= 0) {
        ui::messageBox(QStringLiteral("Monto debe ser mayor que cero...Verifique"));
        return false;
    }
    return true;
}

void DemoOrderWindow::handleKey(int keyCode)
{
    switch (keyCode) {
    case 27: close(); break;
    case 121: ++accepts; break;
    case 122: ++clears; break;
    default: break;
    }
}

void DemoOrderWindow::runCommand(ui::CommandItem *item)
{
    switch (item->value()) {
    case 1: ++accepts; break;
    case 2: ++clears; break;
    case 9: close(); break;
    default: break;
    }
}

void DemoOrderWindow::keyPressEvent(QKeyEvent *event)
{
    // A code of 0 skips the handler.
    if (const int code = ui::virtualKeyCode(event))
        handleKey(code);
    QWidget::keyPressEvent(event);
}
