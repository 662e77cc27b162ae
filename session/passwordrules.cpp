/*
 * Decides whether a password can be accepted and turns each failure into a Refusal, a value
 * carrying the message, title, icon and field to focus. The checks open no box themselves: an
 * empty optional means go on, and a filled one can be handed to answerRefusal, which shows it and
 * moves the focus. checkNewPassword covers what the typed texts alone can tell, while
 * refusalOfChange translates the server's PasswordAnswer. The user query of the password windows
 * is put together here too.
 */
#include "session/passwordrules.h"

#include "core/logging.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "platform/base/failure.h"
#include "platform/base/messagebox.h"
#include "platform/ui/inputfields.h"

namespace vaduru {

namespace {

const QString kAttentionTitle = QStringLiteral("Atención");
const QString kNoticeTitle = QStringLiteral("Aviso");

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool hasDigitsAndLetters(const QString &password)
{
    bool digit = false;
    bool letter = false;
    for (const QChar c : password) {
        digit = digit || isAsciiDigit(c);
        letter = letter || isAsciiLetter(c);
    }
    return digit && letter;
}

constexpr int kMinimumLength = 8;

// The fields of a new password, named alike in both windows.
const QString kNewPasswordField = QStringLiteral("TDBClave1");
const QString kConfirmationField = QStringLiteral("TDBClave2");

// A password rule's refusal: its box, and the field (none: the focus stays where it is) that
// keeps what was typed and takes the focus.
Refusal passwordRefusal(const QString &message, const QString &title, const QString &field = kNewPasswordField,
                        ui::Icon icon = ui::Icon::Exclamation)
{
    // Leaving field out means TDBClave1, not no field: a caller that wants the focus left alone
    // has to pass an empty string.
    return Refusal{.message = message,
                   .field = OnRefusal::Keep,
                   .focus = field.isEmpty() ? QStringList() : QStringList{field},
                   .rule = FocusRule::Only,
                   .title = title,
                   .icon = icon};
}

} // namespace

std::optional<Refusal> overlongPassword(const QString &typed, const QString &field)
{
    // size() counts UTF-16 units: 20 still pass, 21 are refused.
    if (typed.size() <= kLongestPassword)
        return std::nullopt;
    return passwordRefusal(
        QStringLiteral("La longitud de la clave de acceso debe de ser menor o igual a %1 caracteres.")
            .arg(kLongestPassword),
        kAttentionTitle, field);
}

// Equality is tested before length and content, so the later rules need to look at password alone,
// which by then stands for both fields. Typing abc12 twice passes the first three tests and fails
// on 5 < 8; abcdefgh typed twice gets to the last test and fails for want of a digit.
std::optional<Refusal> checkNewPassword(const QString &password, const QString &confirmation)
{
    if (password.isEmpty())
        return passwordRefusal(QStringLiteral("No ha definido la clave de acceso"), kAttentionTitle);
    if (confirmation.isEmpty())
        return passwordRefusal(QStringLiteral("No ha definido la confirmación de la clave de acceso"), kAttentionTitle,
                               kConfirmationField);
    if (password != confirmation)
        return passwordRefusal(QStringLiteral("La clave de acceso y la confirmación de la clave no son iguales"),
                               kAttentionTitle);
    if (password.size() < kMinimumLength)
        return passwordRefusal(
            QStringLiteral("La longitud de la clave de acceso debe de ser mayor o igual a 8 caracteres."),
            kAttentionTitle);
    if (const std::optional<Refusal> overlong = overlongPassword(password, kNewPasswordField))
        return overlong;
    if (!hasDigitsAndLetters(password))
        return passwordRefusal(QStringLiteral("La clave de acceso debe de incluir números y letras"), kNoticeTitle);
    return std::nullopt;
}

Refusal wrongPasswordRefusal(const QString &field)
{
    return passwordRefusal(QStringLiteral("Clave de acceso incorrecta"), kAttentionTitle, field);
}

// Refused and Inactive leave the switch together and end in the wrong-password message, so the
// user sees no difference between them. With no default case, a value not listed here would also
// end as a refusal, never as an accepted change.
std::optional<Refusal> refusalOfChange(const PasswordAnswer &answer, const QString &origin, const QString &field)
{
    switch (answer.outcome) {
    case PasswordAnswer::Outcome::Accepted: return std::nullopt;
    case PasswordAnswer::Outcome::Wait: return passwordRefusal(waitMessage(answer.waitSeconds), kAttentionTitle, field);
    case PasswordAnswer::Outcome::SameAsCurrent:
        WriteLogEvento(1520, origin, gUsuario, QString());
        return passwordRefusal(
            QStringLiteral("La nueva clave ingresada es igual a la clave actual, debe ingresar una clave diferente"),
            kNoticeTitle, QString());
    case PasswordAnswer::Outcome::UsedBefore:
        WriteLogEvento(1521, origin, gUsuario, QString());
        // A plain box: no icon and no title of its own.
        return passwordRefusal(QStringLiteral("La nueva clave ingresada ya ha sido utilizada anteriormente"), QString(),
                               QString(), ui::Icon::None);
    case PasswordAnswer::Outcome::Refused:
    case PasswordAnswer::Outcome::Inactive: break;
    }
    return wrongPasswordRefusal(field);
}

// Only the join to tqx_habil_tiex and the extra seg_camclv column depend on row. That join is a
// left one, so a user without enablement comes back with nulls in the tqx_ columns; the joins to
// tmv_casas and seg_grupo are inner, so a user whose house or group row is absent gives no row at
// all.
QString userQuery(EnablementRow row)
{
    const bool byUser = row == EnablementRow::ByUser;
    return QStringLiteral("SELECT a.seg_codusu, a.seg_nomusu, a.seg_codgrp, a.seg_codcas, a.seg_feccam, a.seg_vigclv, "
                          "a.seg_estado, a.seg_fecreg, a.seg_codacb, c.seg_nomgrp, b.tmv_nomcas, "
                          "d.tqx_titex1, d.tqx_titex2, d.tqx_repacc, d.tqx_negafp") +
           (byUser ? QStringLiteral(", a.seg_camclv") : QString()) +
           QStringLiteral(" FROM seg_usuario a "
                          "JOIN tmv_casas b ON a.seg_codcas = b.tmv_codcas "
                          "JOIN seg_grupo c ON a.seg_codgrp = c.seg_codgrp "
                          "LEFT JOIN tqx_habil_tiex d ON ") +
           (byUser ? QStringLiteral("d.tqx_codusu = a.seg_codusu AND d.tqx_codcas = a.seg_codcas")
                   : QStringLiteral("a.seg_codcas = d.tqx_codcas AND a.seg_codacb = d.tqx_codacb")) +
           QStringLiteral(" WHERE a.seg_codusu = ?");
}

void showChangeCancelled()
{
    ui::messageBox(QStringLiteral("Proceso de cambio de clave se ha cancelado"), ui::Buttons::Ok, ui::Icon::Exclamation,
                   kAttentionTitle);
}

// An empty message skips the box but the focus still moves. Only the first name in focus is tried,
// and it is matched against the objectName of the window's descendants.
void answerRefusal(QWidget *window, const Refusal &refusal)
{
    if (!refusal.message.isEmpty())
        ui::messageBox(refusal.message, ui::Buttons::Ok, refusal.icon, refusal.title);
    if (refusal.focus.isEmpty())
        return;
    QWidget *field = window->findChild<QWidget *>(refusal.focus.first());
    if (!field) {
        // A rule names a control the window does not have: said, not passed over.
        reportFailure(window->windowTitle(),
                      ui::Failure(kUnnumberedFailure, QStringLiteral("No existe el control ") + refusal.focus.first()));
        return;
    }
    field->setFocus();
}

// The objectName has to be the one the rules use, such as TDBClave1, or answerRefusal will not
// find the field. The parent owns the field.
ui::TextField *makePasswordField(QWidget *parent, const char *objectName)
{
    auto *field = new ui::TextField(parent);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setEchoMode(QLineEdit::Password);
    return field;
}

} // namespace vaduru
