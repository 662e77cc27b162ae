#include "session/FrmOBRIX632000.h"

#include "platform/ui/placement.h"
#include "windowbase/widgethelpers.h"

#include "core/connections.h"
#include "core/logging.h"
#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "platform/ui/containers.h"
#include "platform/ui/conversions.h"
#include "platform/ui/inputfields.h"
#include "platform/base/messagebox.h"
#include "platform/ui/windowregistry.h"
#include "session/passwordrules.h"
#include "windowbase/windownames.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>

using namespace vaduru;

namespace {

constexpr int kEscapeKey = 27;          // the Windows key code the fields report for Esc
constexpr int kPasswordWidthChars = 22; // a password of 20 characters and the field's margins
constexpr int kTitleBarControls = 160;  // the title bar's icon and buttons beside the caption

QString caption()
{
    return QString::fromUtf8(FrmOBRIX632000::kCaption);
}

// A failure is reported through the error routine (which ends the program on a lost
// database); a failed open leaves gError as it was.
OpenerRules windowRules()
{
    return OpenerRules{caption(), LostDatabaseRule::ThroughErrorRoutine, false, {}};
}

ui::FlatButton *button(QWidget *parent, const char *name, const QString &text)
{
    ui::FlatButton *result = ui::namedFlatButton(parent, name, text);
    result->setAutoDefault(false);
    return result;
}

ui::Frame3D *frame(QWidget *parent, const char *name)
{
    auto *result = new ui::Frame3D(parent);
    result->setObjectName(QString::fromLatin1(name));
    return result;
}

} // namespace

FrmOBRIX632000::FrmOBRIX632000(QWidget *parent)
    : WindowBase(kName, parent)
{
    setWindowTitle(caption());
    buildControls();
    connect(cmdAceptar1, &QPushButton::clicked, this, &FrmOBRIX632000::cmdAceptar1_Click);
    connect(cmdCancelar1, &QPushButton::clicked, this, &FrmOBRIX632000::cmdCancelar1_Click);
    connect(cmdAceptar2, &QPushButton::clicked, this, &FrmOBRIX632000::cmdAceptar2_Click);
    connect(cmdCancelar2, &QPushButton::clicked, this, &FrmOBRIX632000::cmdCancelar2_Click);
    connect(TDBClave1, &ui::InputField::keyDown, this, &FrmOBRIX632000::escapeFrom);
    connect(TDBClave2, &ui::InputField::keyDown, this, &FrmOBRIX632000::escapeFrom);
}

void FrmOBRIX632000::buildControls()
{
    TDBConVer = frame(this, "TDBConVer");
    Label3 = ui::namedLabel(TDBConVer, "Label3", QStringLiteral("Clave Actual"));
    TDBClave = makePasswordField(TDBConVer, "TDBClave");
    lblUsuario = ui::namedLabel(TDBConVer, "lblUsuario", QString());
    cmdAceptar1 = button(TDBConVer, "cmdAceptar1", QStringLiteral("Aceptar"));
    cmdCancelar1 = button(TDBConVer, "cmdCancelar1", QStringLiteral("Cancelar"));
    Image2 = ui::namedLabel(TDBConVer, "Image2", QString());
    auto *first = new QGridLayout(TDBConVer);
    first->addWidget(Image2, 0, 0, 2, 1);
    first->addWidget(lblUsuario, 0, 1, 1, 2);
    first->addWidget(Label3, 1, 1);
    first->addWidget(TDBClave, 1, 2);
    first->addWidget(cmdAceptar1, 2, 1);
    first->addWidget(cmdCancelar1, 2, 2);

    TDBConCam = frame(this, "TDBConCam");
    Label1 = ui::namedLabel(TDBConCam, "Label1", QStringLiteral("Nueva Clave"));
    TDBClave1 = makePasswordField(TDBConCam, "TDBClave1");
    Label5 = ui::namedLabel(TDBConCam, "Label5", QStringLiteral("Confirmación"));
    TDBClave2 = makePasswordField(TDBConCam, "TDBClave2");
    cmdAceptar2 = button(TDBConCam, "cmdAceptar2", QStringLiteral("Aceptar"));
    cmdCancelar2 = button(TDBConCam, "cmdCancelar2", QStringLiteral("Cancelar"));
    Image1 = ui::namedLabel(TDBConCam, "Image1", QString());
    auto *second = new QGridLayout(TDBConCam);
    second->addWidget(Image1, 0, 0, 2, 1);
    second->addWidget(Label1, 0, 1);
    second->addWidget(TDBClave1, 0, 2);
    second->addWidget(Label5, 1, 1);
    second->addWidget(TDBClave2, 1, 2);
    second->addWidget(cmdAceptar2, 2, 1);
    second->addWidget(cmdCancelar2, 2, 2);

    // Both steps lie on the same place; exactly one is shown.
    auto *steps = new QStackedLayout(this);
    steps->addWidget(TDBConVer);
    steps->addWidget(TDBConCam);

    fitToBothSteps();

    setTabOrder(TDBClave, cmdAceptar1);
    setTabOrder(cmdAceptar1, cmdCancelar1);
    setTabOrder(cmdCancelar1, TDBClave1);
    setTabOrder(TDBClave1, TDBClave2);
    setTabOrder(TDBClave2, cmdAceptar2);
    setTabOrder(cmdAceptar2, cmdCancelar2);
}

// Both steps share the window: it takes the room of the larger one, and is wide enough for its
// caption beside the title bar's icon and buttons. The fields hold a whole password.
void FrmOBRIX632000::fitToBothSteps()
{
    for (ui::TextField *field : {TDBClave, TDBClave1, TDBClave2})
        field->setMinimumWidth(field->fontMetrics().averageCharWidth() * kPasswordWidthChars);
    const QSize steps = layout()->sizeHint().expandedTo(layout()->minimumSize());
    const int captionWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption());
    setMinimumSize(std::max(steps.width(), captionWidth + kTitleBarControls), steps.height());
    resize(minimumSize());
}

void FrmOBRIX632000::Form_Load()
{
    ColoresVentana();
    openConnection(gCnnClave, windowRules());
    showStep(TDBConVer);
    cmdAceptar1->setDefault(true);
    cmdAceptar2->setDefault(false);
    TDBClave->setFocus();
    placeUnderMainWindow();
}

void FrmOBRIX632000::ColoresVentana()
{
    lblUsuario->setText(gUsuario);
    bool ok = false;
    const QColor colour = ui::windowsColorFromText(gColorB1, &ok);
    if (!ok)
        return;
    QPalette background = palette();
    background.setColor(QPalette::Window, colour);
    setPalette(background);
    setAutoFillBackground(true);
    for (ui::FlatButton *flat : {cmdAceptar1, cmdCancelar1, cmdAceptar2, cmdCancelar2})
        flat->setColors(palette().color(QPalette::ButtonText), colour);
    for (ui::Frame3D *step : {TDBConVer, TDBConCam})
        step->setStyleSheet(QStringLiteral("ui--Frame3D { border: 2px solid %1; }").arg(colour.name()));
}

// Sits at the main window's left edge, right under it, keeping its own size.
void FrmOBRIX632000::placeUnderMainWindow()
{
    const QWidget *menu = ui::WindowRegistry::window(QString::fromLatin1(names::mainWindow));
    if (!menu)
        return;
    ui::placeFrameBelow(this, menu);
}

void FrmOBRIX632000::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeUnderMainWindow();
}

db::Recordset FrmOBRIX632000::SelectUsuarioClave(const QString &user)
{
    db::Recordset recordset;
    openRecordset(gCnnClave, recordset, userQuery(EnablementRow::ByHouseAndAgent), {user}, windowRules());
    return recordset;
}

void FrmOBRIX632000::cmdAceptar1_Click()
{
    const QString actual = TDBClave->text();
    if (actual.isEmpty()) {
        refuseCurrentPassword(wrongPasswordRefusal(TDBClave->objectName()));
        return;
    }
    if (const std::optional<Refusal> overlong = overlongPassword(actual, TDBClave->objectName())) {
        refuseCurrentPassword(*overlong);
        return;
    }
    const db::Recordset user = SelectUsuarioClave(gUsuario);
    if (!user.isOpen())
        return; // reported by the opener
    if (user.eof()) {
        refuseCurrentPassword(wrongPasswordRefusal(TDBClave->objectName()));
        return;
    }
    try {
        const QString derived = deriveForUser(gCnnClave, gUsuario, actual);
        const PasswordAnswer answer = checkCurrentPassword(gCnnClave, gUsuario, derived);
        if (answer.outcome != PasswordAnswer::Outcome::Accepted) {
            refuseCurrentPassword(*refusalOfChange(answer, caption(), TDBClave->objectName()));
            return;
        }
        m_currentProof = derived;
    } catch (const db::DbError &error) {
        WriteLogError(error.number(), error.description(), caption(), true);
        return;
    }
    showSecondStep();
}

// Each refusal counts; the third ends the change, so that the window cannot be used to guess
// the password of a session left open.
void FrmOBRIX632000::refuseCurrentPassword(const Refusal &refusal)
{
    ++m_failedAttempts;
    answerRefusal(this, refusal);
    if (m_failedAttempts >= kMaxAttempts) {
        WriteLogEvento(
            0, caption(),
            QStringLiteral("El usuario ") + gUsuario +
                QStringLiteral(" ingreso la clave actual incorrecta tres veces; se cerro el cambio de clave"),
            QStringLiteral("2"));
        close();
    }
}

// The stacked layout alone shows and hides the steps: a step hidden or shown behind its back is
// left out of its geometry and shows as an empty frame.
void FrmOBRIX632000::showStep(QWidget *step)
{
    auto *steps = static_cast<QStackedLayout *>(layout());
    steps->setCurrentWidget(step);
    steps->setGeometry(contentsRect());
}

void FrmOBRIX632000::showSecondStep()
{
    showStep(TDBConCam);
    cmdAceptar1->setDefault(false);
    cmdAceptar2->setDefault(true);
    TDBClave1->setFocus();
}

void FrmOBRIX632000::cmdAceptar2_Click()
{
    const QString newPassword = TDBClave1->text();
    if (const std::optional<Refusal> refusal = checkNewPassword(newPassword, TDBClave2->text())) {
        answerRefusal(this, *refusal);
        return;
    }
    const db::Recordset user = SelectUsuarioClave(gUsuario);
    if (!user.isOpen())
        return; // reported by the opener; the change is refused, not let through
    if (user.eof()) {
        answerRefusal(this, wrongPasswordRefusal(TDBClave1->objectName()));
        return;
    }
    if (!saveChange())
        return;
    WriteLogEvento(1480, caption(), gUsuario, QString());
    ui::messageBox(QStringLiteral("Clave de Acceso ha sido cambiada satisfactoriamente"), ui::Buttons::Ok,
                   ui::Icon::Information, QStringLiteral("Atención"));
    close();
}

// The server saves the change when the first step's proof of the current password still holds,
// and tells the rules it broke otherwise.
bool FrmOBRIX632000::saveChange()
{
    try {
        const PasswordAnswer answer =
            changePassword(gCnnClave, gUsuario, m_currentProof, TDBClave1->text(), MustChangeFlag::Keep);
        if (const std::optional<Refusal> refusal = refusalOfChange(answer, caption(), TDBClave1->objectName())) {
            answerRefusal(this, *refusal);
            return false;
        }
        m_currentProof.clear();
        return true;
    } catch (const db::DbError &error) {
        WriteLogError(error.number(), error.description(), caption(), true);
        return false;
    }
}

void FrmOBRIX632000::cmdCancelar1_Click()
{
    WriteLogEvento(1481, caption(), gUsuario, QString());
    showChangeCancelled();
    close();
}

void FrmOBRIX632000::cmdCancelar2_Click()
{
    close();
    showChangeCancelled();
}

void FrmOBRIX632000::escapeFrom(int keyCode)
{
    if (keyCode == kEscapeKey)
        close();
}

// Esc closes the window from the second step only; the first step has no keys of its own.
bool FrmOBRIX632000::ManejoTeclas(int keyCode, Qt::KeyboardModifiers)
{
    if (keyCode != kEscapeKey)
        return false;
    if (TDBConCam->isVisible() && (focusWidget() == cmdAceptar2 || focusWidget() == cmdCancelar2))
        close();
    return true;
}

void FrmOBRIX632000::Form_Unload()
{
    m_currentProof.clear();
    gCnnClave.close();
}
