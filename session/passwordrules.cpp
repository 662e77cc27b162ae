#include "session/passwordrules.h"

#include "core/passwordhash.h"
#include "platform/ui/inputfields.h"

#include <QDateTime>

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
constexpr int kKeptHistoryRows = 3;

// The server's date: the new password falls due counted from it, not from the workstation's.
QDate serverDate(db::Connection &connection)
{
    return db::Recordset::toDateTime(connection.scalar(QStringLiteral("SELECT fqx_ahora() FROM dual"))).date();
}

} // namespace

std::optional<PasswordRefusal> checkNewPassword(const QString &password, const QString &confirmation)
{
    if (password.isEmpty())
        return PasswordRefusal{QStringLiteral("No ha definido la clave de acceso"), kAttentionTitle};
    if (confirmation.isEmpty())
        return PasswordRefusal{QStringLiteral("No ha definido la confirmación de la clave de acceso"), kAttentionTitle,
                               ui::Icon::Exclamation, PasswordField::Confirmation};
    if (password != confirmation)
        return PasswordRefusal{QStringLiteral("La clave de acceso y la confirmación de la clave no son iguales"),
                               kAttentionTitle};
    if (password.size() < kMinimumLength)
        return PasswordRefusal{
            QStringLiteral("La longitud de la clave de acceso debe de ser mayor o igual a 8 caracteres."),
            kAttentionTitle};
    if (!hasDigitsAndLetters(password))
        return PasswordRefusal{QStringLiteral("La clave de acceso debe de incluir números y letras"), kNoticeTitle};
    return std::nullopt;
}

PasswordRefusal wrongPasswordRefusal()
{
    return {QStringLiteral("Clave de acceso incorrecta"), kAttentionTitle};
}

PasswordRefusal sameAsCurrentRefusal()
{
    return {QStringLiteral("La nueva clave ingresada es igual a la clave actual, debe ingresar una clave diferente"),
            kNoticeTitle};
}

PasswordRefusal usedBeforeRefusal()
{
    // A plain box: no icon and no title of its own.
    return {QStringLiteral("La nueva clave ingresada ya ha sido utilizada anteriormente"), QString(), ui::Icon::None};
}

bool usedBefore(const QString &password, const db::Recordset &history)
{
    for (const db::Recordset::Row &row : history.rows()) {
        if (PasswordHash::verify(password, row.value(history.fieldIndex(QStringLiteral("clave"))).toString()))
            return true;
    }
    return false;
}

QString userQuery(EnablementRow row)
{
    const bool byUser = row == EnablementRow::ByUser;
    return QStringLiteral("SELECT a.seg_codusu, a.seg_nomusu, a.seg_codgrp, a.seg_codcas, a.seg_feccam, a.seg_vigclv, "
                          "a.seg_estado, a.seg_fecreg, a.seg_clvhash, a.seg_codacb, c.seg_nomgrp, b.tmv_nomcas, "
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

QString historyQuery()
{
    return QStringLiteral("SELECT seg_codusu, seg_clvhash AS clave, seg_feccam, seg_idhist FROM seg_histoclave "
                          "WHERE seg_codusu = ? ORDER BY seg_feccam DESC, seg_idhist DESC");
}

void saveNewPassword(db::Connection &connection, const QString &user, const QString &password, int validityDays,
                     MustChangeFlag flag)
{
    const QString newHash = PasswordHash::make(password);
    db::Transaction transaction(connection);
    connection.execute(
        QStringLiteral("INSERT INTO seg_histoclave (seg_codusu, seg_feccam, seg_clvhash) "
                       "SELECT seg_codusu, fqx_ahora(), seg_clvhash FROM seg_usuario WHERE seg_codusu = ?"),
        {user});
    // Keeps the three newest rows, the one just written among them.
    const db::Recordset history = connection.openRecordset(historyQuery(), {user});
    const int idColumn = history.fieldIndex(QStringLiteral("seg_idhist"));
    for (int index = kKeptHistoryRows; index < history.recordCount(); ++index)
        connection.execute(QStringLiteral("DELETE FROM seg_histoclave WHERE seg_idhist = ?"),
                           {history.row(index).value(idColumn)});
    const QDate due = serverDate(connection).addDays(validityDays);
    if (flag == MustChangeFlag::Clear)
        connection.execute(
            QStringLiteral(
                "UPDATE seg_usuario SET seg_clvhash = ?, seg_camclv = 'N', seg_feccam = ? WHERE seg_codusu = ?"),
            {newHash, due, user});
    else
        connection.execute(
            QStringLiteral("UPDATE seg_usuario SET seg_clvhash = ?, seg_feccam = ? WHERE seg_codusu = ?"),
            {newHash, due, user});
    transaction.commit();
}

void showChangeCancelled()
{
    ui::messageBox(QStringLiteral("Proceso de cambio de clave se ha cancelado"), ui::Buttons::Ok, ui::Icon::Exclamation,
                   kAttentionTitle);
}

void showPasswordRefusal(const PasswordRefusal &refusal)
{
    ui::messageBox(refusal.text, ui::Buttons::Ok, refusal.icon, refusal.title);
}

ui::TextField *makePasswordField(QWidget *parent, const char *objectName)
{
    constexpr int kPasswordWidth = 20;
    auto *field = new ui::TextField(parent);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setMaxLength(kPasswordWidth);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

} // namespace vaduru
