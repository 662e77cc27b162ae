/*
 * Signs a user on: reads the user's row, has the password checked, announces the sign-on to the
 * exchange and wakes the start-up window. Steps report mainly through the global gError, "N" to go
 * on and "S" to stop, so callers test it after a step. The user's row fills session globals that
 * later steps read, so the lookup must come first. Both ways out, hand-over and cancel, close gCnn
 * and set m_handedOver, which keeps the closing dialog from cancelling again.
 */
#include "session/frmLogin.h"

#include "core/connections.h"
#include "core/logging.h"
#include "core/messaging.h"
#include "core/messagingcodes.h"
#include "core/messagingrecords.h"
#include "core/vaduru.h"
#include "offers/previousofferlocks.h"
#include "platform/ui/conversions.h"
#include "platform/base/messagebox.h"
#include "platform/base/programexit.h"
#include "platform/ui/windowregistry.h"
#include "session/frmInicio.h"
#include "session/passwordrules.h"
#include "core/signedonsession.h"
#include "windowbase/windownames.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Also the origin given to the log entries and the connection rules, so changing the title changes
// what the log shows.
const QString kCaption = QStringLiteral("Login - Módulo Operativo");
// Shared by the accepted and the refused entry of sendSignOn; the waiting entry in UsuarioBase
// spells the same text out itself.
const QString kSignOnEvent = QStringLiteral("Ingreso al sistema");

// Refused attempts after which the program ends, and the exit code it ends with: a sign-on
// given up after refusals is a failure to whoever started the program.
constexpr qint16 kMaxAttempts = 3;
constexpr int kExitAfterRefusals = 1;

bool chainOk()
{
    return vaduru::gError == QLatin1String("N");
}

// Sets the flag and nothing more: the caller still has to return or skip its remaining steps.
void fail()
{
    vaduru::gError = QStringLiteral("S");
}

// A column the sign-on copies without a default: a Null there fails the sign-on.
QString required(const db::Recordset &user, const QString &column)
{
    // Only Null fails here, an empty text passes. The error ends in UsuarioBase's catch, after the
    // globals copied before this column have already changed.
    if (user.isNull(column))
        throw db::DbError(94, QStringLiteral("Invalid use of Null"));
    return user.text(column);
}

} // namespace

frmLogin::frmLogin(QWidget *parent)
    : WindowBase(kName, parent)
{
    setWindowTitle(kCaption);

    auto *layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("Login KAV Operativo"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont title = lblTitulo->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 3);
    lblTitulo->setFont(title);
    layout->addWidget(lblTitulo);

    auto *fields = new QGridLayout;
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPassword = new QLineEdit(this);
    // UsuarioBase passes this object name to overlongPassword along with the typed text, so it is
    // more than a label for the widget.
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    fields->addWidget(new QLabel(QStringLiteral("Usuario:"), this), 0, 0);
    fields->addWidget(txtUserName, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Contraseña:"), this), 1, 0);
    fields->addWidget(txtPassword, 1, 1);
    layout->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOk = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // As the default button, it is pressed by Enter in either text field.
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &frmLogin::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    resize(360, 170);
}

void frmLogin::Form_Load()
{
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->geometry();
        // Centred, then shifted left by 1000 twips and down by 400. On a 1920 x 1080 screen a 360
        // x 170 dialog starts from 780, 455 before the shift.
        move((area.width() - width()) / 2 - ui::twipsToPixels(1000),
             (area.height() - height()) / 2 + ui::twipsToPixels(400));
    }
    // Reset before the start-up window exists, so the three attempts are counted from this load.
    vaduru::gIntentos = 0;
    // No parent and no pointer kept: signalStartUp later finds this window by its name in the
    // registry.
    auto *startup = new frmInicio;
    // Showing the start-up window loads it: its checks start there.
    startup->show();
}

// Reached by Esc and also by close(), since QDialog's close event rejects a visible dialog.
void frmLogin::reject()
{
    if (m_handedOver) { // closing after the hand-over or the cancel: just go
        QDialog::reject();
        return;
    }
    // The cancel sets m_handedOver and calls close(), which comes back here and then takes the
    // branch above, so this does not recurse.
    cmdCancel_Click();
}

// ---- Aceptar ------------------------------------------------------------------------------

void frmLogin::cmdOk_Click()
{
    // Starts as true so that an exception on the way counts as a refusal too.
    bool refused = true;
    try {
        vaduru::Variables(txtUserName->text());
        UsuarioBase();
        if (chainOk()) {
            // Only the presence of a row matters here; the date itself is not read.
            const db::Recordset date = vaduru::SelectFecha();
            if (!date.isOpen() || date.eof())
                fail();
        }
        if (chainOk() && sendSignOn()) {
            // Cleared as soon as the server accepts: an error in the steps below is logged but
            // cannot end the program as a third refusal.
            refused = false;
            // Works on gCnn, so it has to run before handOver closes that connection.
            vaduru::prevoffer::releaseAtSignOn(vaduru::gCnn, kCaption);
            loadEnablements();
            // gOpeGar was loaded by the call just above; with the two swapped, the warning would
            // judge an older value. It informs and does not stop the sign-on.
            if ((vaduru::gAcceso == QLatin1String("R") || vaduru::gAcceso == QLatin1String("C")) &&
                vaduru::gModulo == QLatin1String("O") && vaduru::gOpeGar == QLatin1String("N"))
                ui::messageBox(QStringLiteral("Garantía para operar vencida"), ui::Buttons::Ok, ui::Icon::Exclamation,
                               QStringLiteral("Atención"));
            handOver();
        }
    } catch (const db::DbError &error) {
        vaduru::WriteLogError(error.number(), error.description(), kCaption, true);
    } catch (const vaduru::MessagingError &error) {
        vaduru::WriteLogError(error.number(), error.description(), kCaption, true);
    }
    // Every refusal counts, the server's included, so that guessing ends at the third.
    if (refused && !m_handedOver && vaduru::gIntentos >= kMaxAttempts) {
        // UsuarioBase raises the count before it checks anything, so refusals see 1, 2 and 3, and
        // the third gets here. A lost database has already cancelled the dialog by then;
        // m_handedOver keeps it from being handled twice.
        vaduru::WriteLogEvento(6, kCaption, QString(), QString());
        cmdCancel_Click();
        ui::endProgram(kExitAfterRefusals);
    }
}

// The sign-on record goes to the server; true when the server accepted it. A refusal is logged
// and shown, and the dialog stays as typed.
bool frmLogin::sendSignOn()
{
    // Built from globals that copyUser filled, apart from the user, address and port. codusu and
    // codmie both carry gUsuario.
    vaduru::RegistroSesion record;
    record.setText("codusu", vaduru::gUsuario);
    record.setText("numipe", vaduru::gIp);
    record.setText("codmie", vaduru::gUsuario);
    record.setText("codcas", vaduru::gCasa);
    record.setText("modulo", vaduru::gModulo);
    record.setText("acceso", vaduru::gAcceso);
    const qint16 result =
        vaduru::enviar_datos(record, vaduru::gIpServidor, vaduru::gPuerto0, vaduru::CodigoSesion::SignOn,
                             vaduru::CodigoSesion::flagFor(vaduru::CodigoSesion::SignOn));
    if (result == vaduru::CodigoRespuesta::Accepted) {
        vaduru::WriteLogEvento(0, kCaption, kSignOnEvent, QStringLiteral("1"));
        return true;
    }
    // gError stays as it is on this path; the false result alone tells cmdOk_Click of the refusal.
    // The session opened by the password check stays until the next attempt or the cancel.
    const QString message = vaduru::Manejo_Errores(result, QString());
    // A result of 12 with the message "X" is logged as "Ingreso al sistema :: ERR-12: X".
    vaduru::WriteLogEvento(0, kCaption,
                           kSignOnEvent + QStringLiteral(" :: ERR-") + QString::number(result) + QStringLiteral(": ") +
                               message,
                           QStringLiteral("2"));
    ui::messageBox(message);
    return false;
}

void frmLogin::loadEnablements()
{
    const db::Recordset rights = vaduru::Select_Habilita(vaduru::gCasa, vaduru::gUsuario);
    // Without a row, or with a recordset that did not open, all five enablements become "N"
    // instead of keeping values from an earlier attempt.
    const bool found = rights.isOpen() && !rights.eof();
    auto enablement = [&](const char *column) {
        return found ? rights.text(QString::fromLatin1(column)) : QStringLiteral("N");
    };
    vaduru::gTitex1 = enablement("TQX_TITEX1");
    vaduru::gTitex2 = enablement("TQX_TITEX2");
    vaduru::gNegAfp = enablement("TQX_NEGAFP");
    vaduru::gRepAcc = enablement("TQX_REPACC");
    vaduru::gOpeGar = enablement("TQX_OPEGAR");
}

// The general connection, then back to the start-up window, which opens what follows.
void frmLogin::handOver()
{
    vaduru::OpenerRules rules;
    rules.origin = kCaption;
    // Stricter than gOpenLogin, which goes on and cancels the dialog: here the sign-on is already
    // accepted and cannot be taken back by a cancel.
    rules.lostDatabase = vaduru::LostDatabaseRule::EndProgram;
    rules.failureSetsError = true;
    vaduru::openConnection(vaduru::gCnnGeneral, rules);
    // Must be set before close(): otherwise reject() would treat the closing as "Cancelar", end
    // the session just opened and report a cancelled sign-on.
    m_handedOver = true;
    close();
    vaduru::gCnn.close();
    // Tells whether the general connection opened. If not, the program ends and the start-up
    // window is not signalled.
    if (!chainOk()) {
        ui::endProgram();
        return;
    }
    signalStartUp(QStringLiteral("Ingreso OK."));
}

// Shared by both ways out. The start-up window gets the text only; what happened must be read from
// gError.
void frmLogin::signalStartUp(const QString &status)
{
    if (auto *startup = ui::WindowRegistry::find<frmInicio>(QString::fromLatin1(frmInicio::kName))) {
        startup->lblLogin->setText(status);
        // This only arms the timer. Its slot runs from the event loop, so the cancel can still
        // close the dialog after this call.
        startup->chkLogin->start();
    }
}

// ---- The user's checks --------------------------------------------------------------------

void frmLogin::UsuarioBase()
{
    // Counted before the query, so an unknown user or a database error uses up an attempt as well
    // as a wrong password.
    ++vaduru::gIntentos;
    try {
        // Upper-cased as in checkPassword and gOperador: "ana" is looked up, derived and recorded
        // as "ANA".
        const db::Recordset user = ConsultaUsuario(txtUserName->text().toUpper());
        if (!chainOk())
            return;
        if (user.eof()) {
            fail();
            txtUserName->clear();
            vaduru::WriteLogEvento(3, kCaption, QString(), QString());
            ui::messageBox(QStringLiteral("Usuario No Existe ...Verifique"), ui::Buttons::Ok, ui::Icon::Critical,
                           vaduru::gSistema);
            return;
        }
        // From here the globals describe this user although the password is still unchecked;
        // gError, not their content, tells whether the sign-on holds.
        copyUser(user);
        // A text longer than any password is said as such, and kept, so that the user can see
        // what he typed was more than a password holds.
        if (const std::optional<vaduru::Refusal> overlong =
                vaduru::overlongPassword(txtPassword->text(), txtPassword->objectName())) {
            fail();
            vaduru::WriteLogEvento(4, kCaption, QString(), QString());
            vaduru::answerRefusal(this, *overlong);
            return;
        }
        // The server compares what the typed text derives to, trailing blanks included; on
        // acceptance it has opened the user's session.
        const vaduru::PasswordAnswer answer = checkPassword();
        // The password was not compared, because of earlier wrong ones. The attempt has still been
        // counted above.
        if (answer.outcome == vaduru::PasswordAnswer::Outcome::Wait) {
            fail();
            txtPassword->clear();
            vaduru::WriteLogEvento(0, kCaption,
                                   QStringLiteral("Ingreso al sistema :: clave no comparada, espera de %1 s por claves "
                                                  "incorrectas")
                                       .arg(answer.waitSeconds),
                                   QStringLiteral("2"));
            ui::messageBox(vaduru::waitMessage(answer.waitSeconds));
            return;
        }
        if (answer.outcome == vaduru::PasswordAnswer::Outcome::Refused) {
            fail();
            txtPassword->clear();
            vaduru::WriteLogEvento(4, kCaption, QString(), QString());
            ui::messageBox(QStringLiteral("Clave Incorrecta ...Verifique"));
            return;
        }
        // Has to precede the two refusals below: refuseSignedOn can end only a session that has
        // been begun.
        if (!answer.secret.isEmpty())
            vaduru::beginSignedOnSession(answer.secret);
        // Tested before the inactive state, so an inactive user whose group also lacks a module or
        // access gets this message. The user name is left in its field because the message quotes
        // it.
        if (vaduru::gAcceso.isEmpty() || vaduru::gModulo.isEmpty()) {
            refuseSignedOn();
            vaduru::WriteLogEvento(6, kCaption, QString(), QString());
            ui::messageBox(QStringLiteral("El usuario ") + txtUserName->text() +
                           QStringLiteral(" no tiene definido los parámetros de modulo de acceso...contacte con el "
                                          "administrador"));
            return;
        }
        // Either source is enough: the server's answer or the state in the user's row, read before
        // the password was checked.
        if (answer.outcome == vaduru::PasswordAnswer::Outcome::Inactive ||
            user.text(QStringLiteral("seg_estado")) == QLatin1String("I")) {
            refuseSignedOn();
            txtUserName->clear();
            txtPassword->clear();
            txtUserName->setFocus();
            vaduru::WriteLogEvento(7, kCaption, QString(), QString());
            ui::messageBox(QStringLiteral("Usuario se encuentra inactivo"));
            return;
        }
        // A forced change proves the current password with this record; nothing else keeps it.
        if (vaduru::gCambiarClave || vaduru::gClaveVencida)
            vaduru::keepSignOnProof(m_derivedPassword);
        // Cleared only after keepSignOnProof has been given the value; the other order would hand
        // over an empty proof.
        m_derivedPassword.clear();
        // The one place that declares the user accepted; the refusals above return after setting
        // "S".
        vaduru::gError = QStringLiteral("N");
    } catch (const db::DbError &error) {
        // The error stops here and does not reach cmdOk_Click's own handler, so the flag is what
        // tells the caller. A MessagingError is not caught here and does go up.
        fail();
        vaduru::WriteLogError(error.number(), error.description(), kCaption, true);
    }
}

// What the typed password derives to with the user's salt, checked by the server.
vaduru::PasswordAnswer frmLogin::checkPassword()
{
    // An earlier attempt the exchange refused leaves a session the server opened: it ends first.
    if (vaduru::hasSignedOnSession())
        vaduru::endSignedOnSession(kCaption);
    const QString user = txtUserName->text().toUpper();
    // Kept in a member because UsuarioBase may need it after the check, as the proof for a forced
    // password change.
    m_derivedPassword = vaduru::deriveForUser(vaduru::gCnn, user, txtPassword->text());
    return vaduru::checkSignOnPassword(vaduru::gCnn, user, m_derivedPassword);
}

// A refusal after the server accepted the password: the session it opened ends at once.
void frmLogin::refuseSignedOn()
{
    // Used once the password has been accepted but the user may not enter; the message and the log
    // entry are left to the caller.
    fail();
    m_derivedPassword.clear();
    if (vaduru::hasSignedOnSession())
        vaduru::endSignedOnSession(kCaption);
}

// The user's identity and rights go into the session state before the password is compared.
bool frmLogin::copyUser(const db::Recordset &user)
{
    vaduru::gCasa = required(user, QStringLiteral("Casa"));
    vaduru::gNomCortoCasa = required(user, QStringLiteral("Ncasa"));
    vaduru::gNomCasa = required(user, QStringLiteral("tmv_nomcas"));
    vaduru::gOperador = txtUserName->text().toUpper();
    vaduru::gAgente = required(user, QStringLiteral("Agente"));
    vaduru::gTipoOperador = required(user, QStringLiteral("tmv_tipope"));
    vaduru::gCtaCli = user.text(QStringLiteral("tmv_ctacli"));
    vaduru::gCtaCod = qint32(user.integer(QStringLiteral("tmv_ctacod")));
    vaduru::gCtaTcu = user.text(QStringLiteral("tmv_ctatcu"));
    // A group without its module or access is told as such below, Null or empty alike.
    const QString module = user.text(QStringLiteral("Modulo"));
    // Module "A" is stored as "M"; other values pass unchanged, so code that reads gModulo after
    // this does not meet "A".
    vaduru::gModulo = module == QLatin1String("A") ? QStringLiteral("M") : module;
    vaduru::gAcceso = user.text(QStringLiteral("Acceso"));
    // Expiry is judged by the server's date, read with the user's row.
    const QDate expiry = user.date(QStringLiteral("seg_feccam"));
    const QDate today = user.dateTime(QStringLiteral("ahora")).date();
    // The expiry day itself counts as expired: a date equal to today gives true, tomorrow's gives
    // false. A missing or invalid date on either side means not expired.
    vaduru::gClaveVencida = expiry.isValid() && today.isValid() && expiry <= today;
    vaduru::gCambiarClave = user.text(QStringLiteral("seg_camclv")) == QLatin1String("S");
    const db::Recordset parcas = vaduru::Selectparcas(vaduru::gCasa);
    // No row, a Null or a recordset that did not open all give "N".
    vaduru::gParCas = parcas.isOpen() && !parcas.eof() && !parcas.isNull(QStringLiteral("parcas"))
                          ? parcas.text(QStringLiteral("parcas"))
                          : QStringLiteral("N");
    return true;
}

db::Recordset frmLogin::ConsultaUsuario(const QString &userName)
{
    db::Recordset user;
    // The inner joins need a matching house and group: a user lacking either yields no row and is
    // reported as not existing. The name is bound to the placeholder, not pasted into the text.
    gOpenLogin(user,
               QStringLiteral("SELECT a.seg_codcas Casa, a.seg_codacb Agente, "
                              "c.tqx_modulo Modulo, c.tqx_acceso Acceso, a.seg_camclv, a.seg_feccam, a.seg_estado, "
                              "b.tmv_nomcor Ncasa, b.tmv_nomcas, b.tmv_tipope, b.tmv_ctacli, b.tmv_ctacod, "
                              "b.tmv_ctatcu, fqx_ahora() ahora "
                              "FROM seg_usuario a "
                              "INNER JOIN tmv_casas b ON a.seg_codcas = b.tmv_codcas "
                              "INNER JOIN tqx_grupo_rol c ON a.seg_codgrp = c.tqx_codgrp "
                              "WHERE a.seg_codusu = ?"),
               {userName});
    return user;
}

bool frmLogin::gOpenLogin(db::Recordset &recordset, const QString &sql, const QVariantList &params)
{
    vaduru::OpenerRules rules;
    rules.origin = kCaption;
    rules.lostDatabase = vaduru::LostDatabaseRule::GoOn;
    rules.failureSetsError = true;
    // Runs while UsuarioBase is still waiting for its query. The cancel sets gError to "S", so
    // UsuarioBase returns at its first test and the rest of the sign-on is skipped.
    rules.afterLostDatabase = [this] { cmdCancel_Click(); };
    return vaduru::openRecordset(vaduru::gCnn, recordset, sql, params, rules);
}

// ---- Cancelar -----------------------------------------------------------------------------

void frmLogin::cmdCancel_Click()
{
    // Makes a second call harmless, such as one from the third refusal or a lost database after
    // the dialog is finished.
    if (m_handedOver)
        return;
    // Stops a sign-on still in progress further up the call, and marks the outcome as refused
    // before the start-up window is signalled.
    fail();
    m_derivedPassword.clear();
    if (vaduru::hasSignedOnSession())
        vaduru::endSignedOnSession(kCaption);
    vaduru::gCnn.close();
    signalStartUp(QStringLiteral("Ingreso Cancelado."));
    // Set before close() for the same reason as in handOver: the close event calls reject(), which
    // would otherwise cancel once more.
    m_handedOver = true;
    close();
}
