/*
 * Adds houses and users, and lists users, deactivates them or gives them a new password, by SQL on
 * the caller's connection. The checks end in refuse, whose exception leaves the function before
 * anything is written. Adding a user and resetting a password take several writes, so both open a
 * transaction once the checks are through and commit at the end. Both also set the flag that
 * listUsers reports as mustChange.
 */
#include "exchange/dbtool/firstusers.h"

#include "exchange/schemainstaller.h"
#include "session/passwordrules.h"

#include <QRegularExpression>

namespace dbtool {

namespace {

[[noreturn]] void refuse(const QString &message)
{
    throw db::DbError(db::ErrorNumber::CommandFailed, message);
}

// Codes are what a dealer types at the sign-on, which reads them in capitals.
void checkCode(const QString &what, const QString &code, int longest)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z0-9]+$"));
    if (!plain.match(code).hasMatch() || code.size() > longest)
        refuse(QStringLiteral("%1 takes capitals and digits, at most %2: %3").arg(what).arg(longest).arg(code));
}

// Blanks count towards the length, although a text of blanks alone is refused: with a limit of 20,
// eighteen letters and two blanks at the end pass.
void checkText(const QString &what, const QString &text, int longest)
{
    if (text.trimmed().isEmpty() || text.size() > longest)
        refuse(QStringLiteral("%1 takes a text of 1 to %2 characters").arg(what).arg(longest));
}

bool exists(db::Connection &owner, const QString &query, const QVariantList &values)
{
    return !owner.openRecordset(query, values).eof();
}

// The group that carries the module and the access; the installation's own groups come first, a
// new one is made for a pair none of them has.
QString groupFor(db::Connection &owner, const QString &module, const QString &access)
{
    const db::Recordset group = owner.openRecordset(
        QStringLiteral(
            "SELECT tqx_codgrp FROM tqx_grupo_rol WHERE tqx_modulo = ? AND tqx_acceso = ? ORDER BY tqx_codgrp"),
        {module, access});
    if (!group.eof())
        return group.text(QStringLiteral("tqx_codgrp"));
    // Module O with access C gives GRPOC. Both inserts are needed: the second row is the one the
    // lookup above finds, so the next user with the same pair reuses the group.
    const QString code = QStringLiteral("GRP%1%2").arg(module, access);
    // addUser calls this inside its transaction, so a new group is committed together with its
    // first user.
    owner.execute(QStringLiteral("INSERT INTO seg_grupo (seg_codgrp, seg_nomgrp) VALUES (?, ?)"),
                  {code, QStringLiteral("Módulo %1, acceso %2").arg(module, access)});
    owner.execute(QStringLiteral("INSERT INTO tqx_grupo_rol (tqx_codgrp, tqx_modulo, tqx_acceso) VALUES (?, ?, ?)"),
                  {code, module, access});
    return code;
}

// A password the sign-on takes as typed: no longer than its fields hold, no line ends and no
// blanks at either end. The user's own password, chosen at his first sign-on, is held to the
// password windows' rules.
void checkPassword(const QString &password)
{
    // Comparing with the trimmed copy catches a blank, tab or carriage return at either end, while
    // a blank inside, as in "a b", passes; a line end inside needs the test of its own.
    if (password.isEmpty() || password != password.trimmed() || password.contains(u'\n') ||
        password.size() > vaduru::kLongestPassword)
        refuse(QStringLiteral("the password must be 1 to %1 characters, without blanks at either end")
                   .arg(vaduru::kLongestPassword));
}

// An UPDATE that matches no row is no error in SQL, so without this check a mistyped code would
// look like success.
void requireUser(db::Connection &owner, const QString &code)
{
    if (!exists(owner, QStringLiteral("SELECT seg_codusu FROM seg_usuario WHERE seg_codusu = ?"), {code}))
        refuse(QStringLiteral("there is no user %1").arg(code));
}

} // namespace

void addHouse(db::Connection &owner, const NewHouse &house)
{
    checkCode(QStringLiteral("--code"), house.code, 5);
    checkText(QStringLiteral("--short-name"), house.shortName, 20);
    checkText(QStringLiteral("--name"), house.name, 100);
    if (exists(owner, QStringLiteral("SELECT tmv_codcas FROM tmv_casas WHERE tmv_codcas = ?"), {house.code}))
        refuse(QStringLiteral("the house %1 exists already").arg(house.code));
    owner.execute(QStringLiteral("INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope, tmv_parkav) "
                                 "VALUES (?, ?, ?, ?, 'N')"),
                  {house.code, house.shortName, house.name, house.remote ? QStringLiteral("R") : QStringLiteral("L")});
}

void addUser(db::Connection &owner, const NewUser &user)
{
    checkCode(QStringLiteral("--code"), user.code, 20);
    checkText(QStringLiteral("--name"), user.name, 60);
    const QString agent = user.agent.isEmpty() ? user.code : user.agent;
    // The agent code falls back to the user's code but has the shorter limit: a user code of 12
    // characters passes at 20, then is refused here at 10 unless an agent is given.
    checkCode(QStringLiteral("--agent"), agent, 10);
    static const QStringList modules{QStringLiteral("O"), QStringLiteral("M"), QStringLiteral("A")};
    static const QStringList accesses{QStringLiteral("C"), QStringLiteral("R"), QStringLiteral("O")};
    if (!modules.contains(user.module))
        refuse(QStringLiteral("--module takes O (a house's operator), M (the market's administrator) or A"));
    if (!accesses.contains(user.access))
        refuse(QStringLiteral("--access takes C (may deal), R (consultation) or O (observation)"));
    checkPassword(user.password);
    // The house code gets no checkCode: finding its row is the check, and the value is bound as a
    // parameter.
    if (!exists(owner, QStringLiteral("SELECT tmv_codcas FROM tmv_casas WHERE tmv_codcas = ?"), {user.house}))
        refuse(QStringLiteral("there is no house %1 (dud2-dbtool house add makes one)").arg(user.house));
    if (exists(owner, QStringLiteral("SELECT seg_codusu FROM seg_usuario WHERE seg_codusu = ?"), {user.code}))
        refuse(QStringLiteral("the user %1 exists already").arg(user.code));

    db::Transaction work(owner);
    // Read once, so the two dates in the user's row and the day handed to setUserPassword agree
    // even if midnight passes during the work.
    const QDate today = exchange::serverDay(owner);
    // groupFor runs while the argument list is built, hence before this INSERT: a group made for
    // the pair is there when the user's row names it.
    owner.execute(QStringLiteral("INSERT INTO seg_usuario (seg_codusu, seg_nomusu, seg_codgrp, seg_codcas, seg_codacb, "
                                 "seg_estado, seg_camclv, seg_feccam, seg_fecreg, seg_vigclv) "
                                 "VALUES (?, ?, ?, ?, ?, 'A', 'S', ?, ?, ?)"),
                  {user.code, user.name, groupFor(owner, user.module, user.access), user.house, agent, today, today,
                   user.validDays});
    // No foreign issues, repos with shares or AFP clients until the house enables them; the
    // guarantee to operate is the exchange's, in force.
    owner.execute(QStringLiteral("INSERT INTO tqx_habil_tiex (tqx_codcas, tqx_codusu, tqx_codacb, tqx_titex1, "
                                 "tqx_titex2, tqx_repacc, tqx_negafp, tqx_opegar) VALUES (?, ?, ?, 'N', 'N', 'N', 'N', "
                                 "'S')"),
                  {user.house, user.code, agent});
    // Comes before the commit, so that the user, his row in tqx_habil_tiex and his password are
    // committed together.
    exchange::setUserPassword(owner, user.code, user.password, today);
    work.commit();
}

QList<UserRow> listUsers(db::Connection &owner)
{
    QList<UserRow> rows;
    // The LEFT JOIN keeps users whose group has no row in tqx_grupo_rol; an inner join would drop
    // them from the list without a word.
    db::Recordset users = owner.openRecordset(
        QStringLiteral("SELECT u.seg_codusu, u.seg_nomusu, u.seg_codcas, r.tqx_modulo, r.tqx_acceso, u.seg_estado, "
                       "u.seg_camclv FROM seg_usuario u LEFT JOIN tqx_grupo_rol r ON r.tqx_codgrp = u.seg_codgrp "
                       "ORDER BY u.seg_codcas, u.seg_codusu"));
    for (; !users.eof(); users.moveNext())
        rows.append({users.text(QStringLiteral("seg_codusu")), users.text(QStringLiteral("seg_nomusu")),
                     users.text(QStringLiteral("seg_codcas")), users.text(QStringLiteral("tqx_modulo")),
                     users.text(QStringLiteral("tqx_acceso")), users.text(QStringLiteral("seg_estado")),
                     users.text(QStringLiteral("seg_camclv")) == QLatin1String("S")});
    return rows;
}

void deactivateUser(db::Connection &owner, const QString &code)
{
    requireUser(owner, code);
    owner.execute(QStringLiteral("UPDATE seg_usuario SET seg_estado = 'I' WHERE seg_codusu = ?"), {code});
}

void resetPassword(db::Connection &owner, const QString &code, const QString &password)
{
    checkPassword(password);
    requireUser(owner, code);
    db::Transaction work(owner);
    exchange::setUserPassword(owner, code, password, exchange::serverDay(owner));
    // Set in the same transaction as the password, so that the new password is not committed
    // without the duty to change it.
    owner.execute(QStringLiteral("UPDATE seg_usuario SET seg_camclv = 'S' WHERE seg_codusu = ?"), {code});
    work.commit();
}

} // namespace dbtool
