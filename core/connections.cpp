/*
 * Opens the program's database connections and recordsets and decides what follows a failure. The
 * openers hand an OpenerRules to openConnection or openRecordset, which catch DbError, let
 * handleFailure log and show it, and return false. They log in with the globals gDbUsuario and
 * gDbClave, which openLogConnection fills when they are empty, so those must be set before the
 * other connections are opened. WindowConnection gives windows the same service, with one link
 * shared among the reading windows.
 */
#include "core/connections.h"
#include "core/logging.h"
#include "core/vaduru.h"

#include "platform/base/messagebox.h"
#include "platform/base/programexit.h"
#include "platform/config/installationsettings.h"
#include "platform/db/scrambler.h"

namespace vaduru {

namespace {

QString alias()
{
    return gBaseDatos.isEmpty() ? QString::fromLatin1(kDataSourceAlias) : gBaseDatos;
}

// Reads the account from the globals at the moment of the call, so a later change to them affects
// only connections opened afterwards.
void openWithDatabaseAccount(db::Connection &connection)
{
    connection.open(alias(), gDbUsuario, gDbClave);
}

// None of the openers sets gError back, so an earlier failure stays marked after a later success.
void markChainFailed()
{
    gError = QStringLiteral("S");
}

// The stored numbers and their date, read as they are: the workstation unscrambles them, so the
// scrambler's key never travels to the server (nor into its statement log).
QString passwordQuery()
{
    QStringList columns;
    // Pads the position to three digits, so position 7 reads seg_clv007. readDatabasePassword
    // builds the same names to fetch the values; the two patterns must change together.
    for (int position = 1; position <= db::scrambler::kPositions; ++position)
        columns << QStringLiteral("seg_clv%1").arg(position, 3, 10, QLatin1Char('0'));
    return QStringLiteral("SELECT ") + columns.join(QLatin1String(", ")) +
           QStringLiteral(", seg_fecdbu FROM seg_clavedbu");
}

QString readDatabasePassword(db::Connection &bootstrap)
{
    const db::Recordset rs = bootstrap.openRecordset(passwordQuery());
    // No row gives an empty password rather than an error. When there are rows, only the current
    // one is read.
    if (rs.eof())
        return QString();
    const int key = config::InstallationSettings::current().scramblerKey;
    // The date takes part in unscrambling every position, along with the position and the key, so
    // it must come from the same row as the numbers.
    const QDate date = rs.date(QStringLiteral("seg_fecdbu"));
    QString password;
    for (int position = 1; position <= db::scrambler::kPositions; ++position) {
        const qint64 number = rs.integer(QStringLiteral("seg_clv%1").arg(position, 3, 10, QLatin1Char('0')));
        password += db::scrambler::unscrambled(number, position, date, key);
    }
    // A blank position is stored as 0, so trailing blanks are padding, not part of the password.
    while (password.endsWith(QLatin1Char(' ')))
        password.chop(1);
    return password;
}

// Applies the rules in a fixed order: gError first, then the log and the message, then the
// caller's hook, and the program's end last.
void handleFailure(const db::DbError &error, const OpenerRules &rules)
{
    const bool lost = error.isLostDatabase();
    // A lost database under GoOn marks gError even when failureSetsError is false, since the
    // program carries on after it.
    if (rules.failureSetsError || (lost && rules.lostDatabase == LostDatabaseRule::GoOn))
        markChainFailed();
    // An error that is not a lost database takes this path whatever lostDatabase says, so
    // EndProgram never ends the program over, for example, a faulty statement.
    if (!lost || rules.lostDatabase == LostDatabaseRule::ThroughErrorRoutine) {
        WriteLogError(error.number(), error.description(), rules.origin, true);
        return;
    }
    WriteLogLocal(error.number(), error.description(), rules.origin);
    detail::showLostDatabase(true);
    // Runs before the program may end, so the hook still gets its turn under EndProgram.
    if (rules.afterLostDatabase)
        rules.afterLostDatabase();
    if (rules.lostDatabase == LostDatabaseRule::EndProgram)
        ui::endProgram(1);
}

OpenerRules moduleConnectionRules(const QString &origin)
{
    return OpenerRules{origin, LostDatabaseRule::EndProgram, true, {}};
}

// Differs from the connection rules in one point: a failed query does not touch gError, so the
// caller learns of it only from the false result.
OpenerRules moduleRecordsetRules(const QString &origin)
{
    return OpenerRules{origin, LostDatabaseRule::EndProgram, false, {}};
}

} // namespace

namespace detail {

QString lostDatabaseText(bool withPeriod)
{
    QString text = QStringLiteral("No hay conexión con la base de datos. Contacte con el Administrador del sistema");
    if (withPeriod)
        text += QLatin1Char('.');
    return text;
}

void showLostDatabase(bool withPeriod)
{
    ui::messageBox(lostDatabaseText(withPeriod), ui::Buttons::Ok, ui::Icon::Critical,
                   QString::fromUtf8(kConnectionErrorTitle));
}

// Throws DbError instead of reporting it; ConexionLOG catches it and applies its rules.
void openLogConnection()
{
    if (gDbUsuario.isEmpty())
        gDbUsuario = config::InstallationSettings::current().databaseAccount;
    // The stored password is fetched only while gDbClave is empty. This also puts gBaseDatos back
    // to the default alias, which later openings then use.
    if (gDbClave.isEmpty()) {
        gBaseDatos = QString::fromLatin1(kDataSourceAlias);
        const auto &settings = config::InstallationSettings::current();
        try {
            // gCnn is borrowed for the bootstrap login and closed again on both paths, so it must
            // be opened anew before gOpenRS can use it.
            gCnn.open(alias(), settings.bootstrapUser, settings.bootstrapPassword);
            gDbClave = readDatabasePassword(gCnn);
        } catch (...) {
            // Closed before rethrowing, so that gCnn is not left logged in with the bootstrap
            // account.
            gCnn.close();
            throw;
        }
        gCnn.close();
    }
    openWithDatabaseAccount(gCnnLog);
}

} // namespace detail

bool openConnection(db::Connection &connection, const OpenerRules &rules)
{
    try {
        openWithDatabaseAccount(connection);
        return true;
    } catch (const db::DbError &error) {
        handleFailure(error, rules);
        return false;
    }
}

bool openRecordset(db::Connection &connection, db::Recordset &recordset, const QString &sql, const QVariantList &params,
                   const OpenerRules &rules)
{
    // Emptied first, so that after a failure the caller finds no rows left over from an earlier
    // query.
    recordset = db::Recordset();
    try {
        recordset = connection.openRecordset(sql, params);
        return true;
    } catch (const db::DbError &error) {
        handleFailure(error, rules);
        return false;
    }
}

bool Abrir_Conexion()
{
    return openConnection(gCnn, moduleConnectionRules(QStringLiteral("Abrir_Conexion")));
}

bool ConecPara()
{
    return openConnection(gCnnPara, moduleConnectionRules(QStringLiteral("ConecPara")));
}

bool ConecEstadoSesion()
{
    return openConnection(gCnnEstadoSesion, moduleConnectionRules(QStringLiteral("ConecEstadoSesion")));
}

bool gOpenEstadoSesion(db::Recordset &recordset, const QString &sql, const QVariantList &params)
{
    return openRecordset(gCnnEstadoSesion, recordset, sql, params,
                         moduleRecordsetRules(QStringLiteral("gOpenEstadoSesion")));
}

bool ConecMercado()
{
    return openConnection(gCnnMercado, moduleConnectionRules(QStringLiteral("ConecMercado")));
}

bool gOpenMercado(db::Recordset &recordset, const QString &sql, const QVariantList &params)
{
    return openRecordset(gCnnMercado, recordset, sql, params, moduleRecordsetRules(QStringLiteral("gOpenMercado")));
}

// Logs in with the bootstrap account from the settings, not with gDbUsuario, so it works before
// the database password is known. It has its own failure handling: gError is marked for every
// error, and only a lost database ends the program.
bool Abrir_Conexion_ini()
{
    const QString origin = QStringLiteral("Abrir_Conexion_ini");
    const auto &settings = config::InstallationSettings::current();
    try {
        gCnn.open(alias(), settings.bootstrapUser, settings.bootstrapPassword);
        return true;
    } catch (const db::DbError &error) {
        markChainFailed();
        if (error.isLostDatabase()) {
            detail::showLostDatabase(true);
            WriteLogLocal(error.number(), error.description(), origin);
            ui::endProgram(1);
            return false;
        }
        // This box shows the number as the workstation's number-to-text did: a blank in
        // place of the sign of a non-negative number.
        const QString number =
            error.number() >= 0 ? QLatin1Char(' ') + QString::number(error.number()) : QString::number(error.number());
        ui::messageBox(number + QLatin1Char(' ') + error.description(), ui::Buttons::Ok, ui::Icon::Critical,
                       QString::fromUtf8(kSystemErrorTitle));
        WriteLogLocal(error.number(), error.description(), origin);
        return false;
    }
}

bool ConexionLOG()
{
    try {
        detail::openLogConnection();
        return true;
    } catch (const db::DbError &error) {
        // A failure here leaves gError alone; the caller must test the result.
        OpenerRules rules{QStringLiteral("ConexionLOG"), LostDatabaseRule::EndProgram, false, {}};
        handleFailure(error, rules);
        return false;
    }
}

// Needs gCnn already open, under an account that can read seg_clavedbu. An empty answer can mean
// either that there is no row or that the query failed; only the failure is logged.
QString ClaveAdmin()
{
    try {
        return readDatabasePassword(gCnn);
    } catch (const db::DbError &error) {
        WriteLogError(error.number(), error.description(), QStringLiteral("ClaveAdmin"), true);
        return QString();
    }
}

bool gOpenRS(db::Recordset &recordset, const QString &sql, const QVariantList &params)
{
    return openRecordset(gCnn, recordset, sql, params, moduleRecordsetRules(QStringLiteral("gOpenRS")));
}

namespace {

// The connection the reading windows share, while one of them holds it.
std::weak_ptr<db::Connection> &sharedWindowLink()
{
    // Held weakly, so this static does not keep the connection alive: once the last window lets
    // go, lock() gives nothing and the next window opens a new one.
    static std::weak_ptr<db::Connection> link;
    return link;
}

} // namespace

WindowConnection::WindowConnection(QString caption, bool failureSetsError, ConnectionUse use)
    : m_caption(std::move(caption))
    , m_failureSetsError(failureSetsError)
    , m_use(use)
{
}

bool WindowConnection::ConecVentana()
{
    // What the window held before is given back first, as a new connection object replaces the
    // old one.
    Form_Unload();
    if (m_use == ConnectionUse::Shared) {
        // lock() takes a share before isOpen() is tested, so another window's release can't
        // destroy the connection in between. A link that is no longer open is passed over, and the
        // new one replaces it for later windows.
        if (std::shared_ptr<db::Connection> shared = sharedWindowLink().lock(); shared && shared->isOpen()) {
            m_link = std::move(shared);
            return true;
        }
    }
    auto link = std::make_shared<db::Connection>();
    // The window's caption serves as the origin in the log, and a lost database goes through the
    // error routine, so a window's failure does not end the program.
    OpenerRules rules{m_caption, LostDatabaseRule::ThroughErrorRoutine, m_failureSetsError, {}};
    // The old link was already given back, so after a failure the window holds no connection at
    // all.
    if (!openConnection(*link, rules))
        return false;
    if (m_use == ConnectionUse::Shared)
        sharedWindowLink() = link;
    m_link = std::move(link);
    return true;
}

bool WindowConnection::gOpenRSVentana(db::Recordset &recordset, const QString &sql, const QVariantList &params)
{
    // Failed queries leave gError alone even when the window was built with failureSetsError,
    // which applies only to opening the connection.
    OpenerRules rules{m_caption, LostDatabaseRule::ThroughErrorRoutine, false, {}};
    return openRecordset(connection(), recordset, sql, params, rules);
}

// Can be called before any connection exists or twice in a row, since an empty link is simply
// reset again. A connection with its own transactions is closed at once, without waiting for its
// destructor.
void WindowConnection::Form_Unload()
{
    // The last window to give back the shared connection closes it (its destructor does).
    if (m_link && m_use == ConnectionUse::OwnTransactions)
        m_link->close();
    m_link.reset();
}

} // namespace vaduru
