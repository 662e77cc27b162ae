#include "session/FrmOBRIX800000.h"

#include "core/connections.h"
#include "core/logging.h"
#include "core/vaduru.h"
#include "platform/ui/containers.h"
#include "platform/ui/inputfields.h"
#include "platform/base/messagebox.h"
#include "platform/base/programexit.h"
#include "platform/ui/windowregistry.h"
#include "session/frmMercado.h"
#include "windowbase/childwindows.h"
#include "session/passwordrules.h"
#include "session/sessionmessages.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace vaduru;

namespace {

constexpr int kEscapeKey = 27;

QString caption()
{
    return QString::fromUtf8(FrmOBRIX800000::kCaption);
}

// The window's own openers: a lost database is reported and marks the chain failed, but the
// program goes on so that the window can close in order.
OpenerRules windowRules()
{
    return OpenerRules{caption(), LostDatabaseRule::GoOn, false, {}};
}

} // namespace

FrmOBRIX800000::FrmOBRIX800000(QWidget *parent)
    : WindowBase(kName, parent)
{
    setWindowTitle(caption());
    buildControls();
    connect(cmdAceptar, &QPushButton::clicked, this, &FrmOBRIX800000::cmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &FrmOBRIX800000::CancelarCambioClave);
}

void FrmOBRIX800000::buildControls()
{
    TDBConCam = new ui::Frame3D(this);
    TDBConCam->setObjectName(QStringLiteral("TDBConCam"));

    Label2 = new QLabel(QStringLiteral("¡ ¡ ATENCION !!"), TDBConCam);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(
        QStringLiteral("Para poder ingresar al sistema es necesario que cambie la clave de acceso, por favor "
                       "ingrese su nueva clave de acceso y su confirmación, luego presione el botón Aceptar "
                       "para validar el cambio de clave."),
        TDBConCam);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label1 = new QLabel(QStringLiteral("Nueva Clave"), TDBConCam);
    Label1->setObjectName(QStringLiteral("Label1"));
    TDBClave1 = makePasswordField(TDBConCam, "TDBClave1");
    Label5 = new QLabel(QStringLiteral("Confirmación"), TDBConCam);
    Label5->setObjectName(QStringLiteral("Label5"));
    TDBClave2 = makePasswordField(TDBConCam, "TDBClave2");
    cmdAceptar = new QPushButton(QStringLiteral("Aceptar"), TDBConCam);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("Cancelar"), TDBConCam);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setAutoDefault(false);
    Image1 = new QLabel(TDBConCam);
    Image1->setObjectName(QStringLiteral("Image1"));

    auto *grid = new QGridLayout(TDBConCam);
    grid->addWidget(Image1, 0, 0, 2, 1);
    grid->addWidget(Label2, 0, 1, 1, 3);
    grid->addWidget(Label3, 1, 1, 1, 3);
    grid->addWidget(Label1, 2, 1);
    grid->addWidget(TDBClave1, 2, 2, 1, 2);
    grid->addWidget(Label5, 3, 1);
    grid->addWidget(TDBClave2, 3, 2, 1, 2);
    grid->addWidget(cmdAceptar, 4, 2);
    grid->addWidget(cmdCancelar, 4, 3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TDBConCam);

    setTabOrder(TDBClave1, TDBClave2);
    setTabOrder(TDBClave2, cmdAceptar);
    setTabOrder(cmdAceptar, cmdCancelar);
}

// The window shows even when its connection failed; its queries then stop the change.
void FrmOBRIX800000::Form_Load()
{
    openConnection(gCnnCambioClave, windowRules());
    CambioPendiente = QStringLiteral("S");
    TDBClave1->setFocus();
}

bool FrmOBRIX800000::openRecordset(db::Recordset &recordset, const QString &sql, const QString &user)
{
    if (!gCnnCambioClave.isOpen()) {
        // The load could not open it: a lost database was reported then and marked the chain.
        recordset = db::Recordset();
        if (gError == QLatin1String("N"))
            WriteLogError(db::ErrorNumber::ObjectClosed, QStringLiteral("La conexión no está abierta"), caption(),
                          true);
        return false;
    }
    return vaduru::openRecordset(gCnnCambioClave, recordset, sql, {user}, windowRules());
}

db::Recordset FrmOBRIX800000::SelectUsuario(const QString &user)
{
    db::Recordset recordset;
    openRecordset(recordset, userQuery(EnablementRow::ByUser), user);
    return recordset;
}

// After a lost database the change cannot go on: the window closes and the terminal ends.
bool FrmOBRIX800000::stopOnFailedQuery()
{
    if (gError == QLatin1String("N"))
        return false;
    CambioPendiente = QStringLiteral("N");
    close();
    return true;
}

void FrmOBRIX800000::cmdAceptar_Click()
{
    const QString newPassword = TDBClave1->text();
    if (const std::optional<Refusal> refusal = checkNewPassword(newPassword, TDBClave2->text())) {
        answerRefusal(this, *refusal);
        return;
    }

    const db::Recordset user = SelectUsuario(gUsuario);
    if (stopOnFailedQuery())
        return;
    if (!user.isOpen())
        return; // reported by its opener; the change is refused, not let through
    if (user.eof()) {
        answerRefusal(this, wrongPasswordRefusal(TDBClave1->objectName()));
        return;
    }
    saveChange();
}

// The server saves the change when the sign-on's proof of the current password still holds, and
// tells the rules it broke otherwise.
void FrmOBRIX800000::saveChange()
{
    try {
        const PasswordAnswer answer =
            changePassword(gCnnCambioClave, gUsuario, signOnProof(), TDBClave1->text(), MustChangeFlag::Clear);
        if (const std::optional<Refusal> refusal = refusalOfChange(answer, caption(), TDBClave1->objectName())) {
            answerRefusal(this, *refusal);
            return;
        }
    } catch (const db::DbError &error) {
        if (error.isLostDatabase()) {
            WriteLogLocal(error.number(), error.description(), caption());
            detail::showLostDatabase(true);
            gError = QStringLiteral("S");
            CancelarCambioClave();
        } else {
            WriteLogError(error.number(), error.description(), caption(), true);
        }
        return;
    }
    forgetSignOnProof();
    WriteLogEvento(1522, caption(), gUsuario, QString());
    ui::messageBox(QStringLiteral("Clave de Acceso ha sido cambiada satisfactoriamente"), ui::Buttons::Ok,
                   ui::Icon::Information, QStringLiteral("Atención"));
    CambioPendiente = QStringLiteral("N");
    close();
}

void FrmOBRIX800000::CancelarCambioClave()
{
    if (gError == QLatin1String("N")) {
        WriteLogEvento(1523, caption(), gUsuario, QString());
        showChangeCancelled();
        gError = QStringLiteral("S");
    }
    close();
}

// The window has no keys of its own: Esc does not close it.
bool FrmOBRIX800000::ManejoTeclas(int keyCode, Qt::KeyboardModifiers)
{
    return keyCode == kEscapeKey;
}

void FrmOBRIX800000::Form_Unload()
{
    gCnnCambioClave.close();
    forgetSignOnProof();
    if (CambioPendiente == QLatin1String("N") && gError == QLatin1String("N")) {
        openChildWindow(QString::fromLatin1(frmMercado::kName));
        return;
    }
    endTerminal();
}

// The sign-on was accepted by the server, so leaving here signs the user off before the end.
void FrmOBRIX800000::endTerminal()
{
    sendSignOff(caption());
    ui::endProgram(0);
}
