/*
 * Checks a client as a dialog holds it, writes it in one transaction and hands back an outcome
 * with either a reason for stopping or the audit text. saveClient leads: a new client goes through
 * checkNewClient, an existing one is looked up and its stored values are read, and both then pass
 * checkAccounts. The reads of the checks run before the transaction starts, through a path that
 * reports failures itself; the writes go through a Writer, whose failures travel as exceptions
 * back to saveClient. The values stored before the write serve twice, to skip unchanged
 * commissions and to put the old values in the audit.
 */
#include "clients/clientsave.h"

#include "clients/clientqueries.h"
#include "clients/detailrules.h"
#include "core/clientrules.h"
#include "core/connections.h"
#include "orders/shared/siderules.h"
#include "platform/base/testseam.h"
#include "platform/db/dberror.h"

#include <stdexcept>

namespace vaduru::clients {

namespace {

using clientqueries::Statement;
namespace rules = detailrules;

// The hook lives in a function-local static, so it is created at first use and is the same object
// for setWriteHookForTesting and for each Writer.
ui::TestSeam<std::function<void(int statement)>> &writeHook()
{
    static ui::TestSeam<std::function<void(int statement)>> hook;
    return hook;
}

// The checks' reads: nullopt when the query failed (reported under the connection's caption).
std::optional<db::Recordset> read(WindowConnection &connection, const Statement &statement)
{
    // The recordset is filled in place and handed back only when the query ran. A query that ran
    // and found nothing gives an empty recordset, not nullopt, and callers tell the two apart.
    db::Recordset rows;
    if (!connection.gOpenRSVentana(rows, statement.sql, statement.values))
        return std::nullopt;
    return rows;
}

// Has three answers: nullopt when the query failed, false for no row, true for at least one.
// Callers must test the optional before its value, because `!result` means "the lookup failed" and
// not "no row".
std::optional<bool> hasRow(WindowConnection &connection, const Statement &statement)
{
    const auto rows = read(connection, statement);
    if (!rows)
        return std::nullopt;
    return !rows->isEmpty();
}

// A refusal comes with the text to show and the field that gets the focus; the error number and
// text keep their defaults, since nothing failed in the database.
SaveOutcome refused(const QString &message, FocusTarget focus)
{
    SaveOutcome outcome;
    outcome.result = SaveResult::Refused;
    outcome.refusal = message;
    outcome.focus = focus;
    return outcome;
}

// Carries no message, as the failed read has been reported by then. Callers must not take it for a
// refusal, which has a text to show.
SaveOutcome checkFailed()
{
    SaveOutcome outcome;
    outcome.result = SaveResult::CheckFailed;
    return outcome;
}

// The account checks of the rows in list order; the accounts text of the audit when every row
// passes. Only a local operator's rows are checked.
struct AccountChecks {
    // Set when the save must end here. The accounts text is then incomplete, and saveClient
    // returns before using it.
    std::optional<SaveOutcome> stop;
    QString accountsText;
};

// Tests one account row by itself, without the database, and answers the first rule it breaks. The
// order matters: the emptiness test comes first, so the later tests compare parts that are all
// filled in.
std::optional<Refusal> accountRowRefusal(const AccountRow &row, const ClientEntry &entry, const SaveContext &context)
{
    const QString &sector = entry.sector;
    const QString prefix = QStringLiteral("La cuenta ") + row.text;
    if (row.ctatcu.isEmpty() || row.ctacod.isEmpty() || row.ctacli.isEmpty())
        return Refusal{prefix + QStringLiteral(" está incompleta ...Verifique")};
    // The client part the sector demands, by the order windows' rule; the save names the account.
    if (orderrules::validateAccountClient(sector, row.ctacli, context.house))
        return Refusal{prefix + QStringLiteral(" debe de iniciar con ") + context.house +
                       (orderrules::isFundSector(sector) ? QStringLiteral(", 1304, 1305 o 1306 ...Verifique")
                                                         : QStringLiteral(" ...Verifique"))};
    // A sector starting with 3 takes type "03" alone: sector "31" with type "02" is refused, with
    // "03" it passes.
    if (sector.startsWith(QLatin1Char('3')) && row.ctatcu != QLatin1String("03"))
        return Refusal{prefix + QStringLiteral(" debe de finalizar con 03 ...Verifique")};
    // Sectors "01" and "02" take the type equal to themselves: sector "01" with type "02" is
    // refused with "debe de finalizar con 01". A sector that neither this test nor the one above
    // names gets no type test here.
    if ((sector == QLatin1String("01") || sector == QLatin1String("02")) && row.ctatcu != sector)
        return Refusal{prefix + QStringLiteral(" debe de finalizar con ") + sector + QStringLiteral(" ...Verifique")};
    return std::nullopt;
}

// Goes through the rows once, checking them for a local operator and gathering the audit text for
// any operator. The first row that fails ends the loop, so the operator sees one message at a
// time.
AccountChecks checkAccounts(WindowConnection &connection, const ClientEntry &entry, const SaveContext &context)
{
    AccountChecks checks;
    const bool local = context.operatorType == QLatin1String("L");
    bool hasDefault = false;
    for (int index = 0; index < entry.accounts.size(); ++index) {
        const AccountRow &row = entry.accounts.at(index);
        // Gathered over the rows so far, so that at the last row it tells whether any row of the
        // list is the default one.
        hasDefault = hasDefault || row.isDefault();
        if (local) {
            if (const auto refusal = accountRowRefusal(row, entry, context)) {
                checks.stop = refused(refusal->message, FocusTarget::AccountField);
                return checks;
            }
            // An existing client's own accounts are stored already and must not count as taken, so
            // its code goes into the query. A new client has no stored accounts to leave out.
            // isDuplicate makes the same choice and has to stay in step.
            const QString owner = entry.newClient ? QString() : entry.codcli;
            const auto taken = hasRow(connection, clientqueries::accountOfAnotherClient(context.house, row.ctacli,
                                                                                        row.ctacod.toInt(), owner));
            if (!taken) {
                checks.stop = checkFailed();
                return checks;
            }
            if (*taken) {
                checks.stop = refused(QStringLiteral("La cuenta ") + row.text +
                                          QStringLiteral(" ya existe en el sistema ...Verifique"),
                                      FocusTarget::AccountField);
                return checks;
            }
            // Asked at the last row, after that row's own checks, so a faulty row is reported
            // ahead of a missing default. With three rows and no default, rows 0, 1 and 2 are
            // checked first and the refusal comes at index 2.
            if (index == entry.accounts.size() - 1 && !hasDefault) {
                checks.stop = refused(QStringLiteral("No existe una cuenta por defecto asignada para el cliente "
                                                     "...Verifique"),
                                      FocusTarget::AccountField);
                return checks;
            }
        }
        // One row's text is added per pass. changedClientAudit compares the result with the text
        // made from the whole stored list at once, so the text of a list has to equal the joined
        // texts of its rows.
        checks.accountsText += accountsAuditText({row});
    }
    return checks;
}

// The checks that only a new client needs, from the cheapest on: missing values, then the form of
// the code, then the lookups, then what the house may take. nullopt means that all passed. The
// accounts themselves are left to checkAccounts; here the list just has to hold one.
std::optional<SaveOutcome> checkNewClient(WindowConnection &connection, const ClientEntry &entry,
                                          const SaveContext &context)
{
    if (entry.codcli.isEmpty())
        return refused(QStringLiteral("No ha definido el código del cliente ...Verifique"), FocusTarget::ClientCode);
    if (entry.sector.isEmpty())
        return refused(QStringLiteral("No ha definido el sector del cliente ...Verifique"), FocusTarget::Sector);
    if (entry.accounts.isEmpty())
        return refused(QStringLiteral("El cliente no tiene cuenta asociada ...Verifique"), FocusTarget::AccountField);
    if (const auto refusal = rules::clientCodeRule(entry.codcli, context.house))
        return refused(refusal->message, FocusTarget::ClientCode);
    // Looked up after the code's form has passed, so a code with the wrong length or house never
    // reaches the database. The same lookup runs again in isDuplicate, for a client that another
    // terminal adds after this point.
    const auto taken = hasRow(connection, clientqueries::clientOfHouse(context.house, entry.codcli));
    if (!taken)
        return checkFailed();
    if (*taken)
        return refused(rules::clientCodeTakenText(), FocusTarget::ClientCode);
    // A failed lookup and an unknown sector part here: the first stops without a message of its
    // own, the second is refused with the focus on the sector. Found goes on to the enablement
    // tests.
    switch (BuscarSector(connection, entry.sector, SectorRule::Any)) {
    case SectorLookup::Failed: return checkFailed();
    case SectorLookup::NotFound:
        return refused(QStringLiteral("Sector Económico no encontrado ...Verifique"), FocusTarget::Sector);
    case SectorLookup::Found: break;
    }
    // Both refusals below hang on the same "N". The operator type plays no part here, so local and
    // remote operators are treated alike.
    const bool withoutEnablement = context.negAfp == QLatin1String("N");
    if (rules::isAfpSector(entry.sector) && withoutEnablement)
        return refused(rules::afpText(), FocusTarget::Sector);
    if (orderrules::isFundSector(entry.sector) && withoutEnablement)
        return refused(rules::fundText(), FocusTarget::Sector);
    return std::nullopt;
}

// The client as stored: its commissions by field index and its accounts.
struct StoredClient {
    Commissions commissions{};
    QList<AccountRow> accounts;
};

// Reads commissions and accounts with two queries and answers nullopt when either fails, so a
// caller never works with half a client.
std::optional<StoredClient> readStoredClient(WindowConnection &connection, const QString &house, const QString &codcli)
{
    StoredClient stored;
    const auto commissions = read(connection, clientqueries::commissions(house, codcli));
    if (!commissions)
        return std::nullopt;
    // Column 0 is the market code, 1 the buy and 2 the sell commission. A market without a row
    // keeps the 0 it was initialised with, and a row whose code is not in commissionMarkets() is
    // passed over.
    for (const auto &row : commissions->rows())
        for (const CommissionMarket &market : commissionMarkets())
            if (row.value(0).toString() == QLatin1String(market.code)) {
                stored.commissions[market.buyIndex] = row.value(1).toDouble();
                stored.commissions[market.sellIndex] = row.value(2).toDouble();
            }
    auto accounts = read(connection, clientqueries::accounts(house, codcli));
    if (!accounts)
        return std::nullopt;
    // The rows are built by accountRow, with the default mark turned into a bool ("S" is true),
    // and keep the order of the query; the audit compares them in that order.
    for (accounts->moveFirst(); !accounts->eof(); accounts->moveNext())
        stored.accounts.append(accountRow(accounts->text(QStringLiteral("tqx_ctacli")),
                                          accounts->text(QStringLiteral("tqx_ctacod")),
                                          accounts->text(QStringLiteral("tqx_ctatcu")),
                                          accounts->text(QStringLiteral("tqx_ctadef")) == QLatin1String("S")));
    return stored;
}

// Compares the two as they are written out, not as doubles, so a difference too small to appear in
// the text does not count as a change and causes no write.
bool sameCommission(double a, double b)
{
    return commissionText(a) == commissionText(b);
}

// The client was deleted by another terminal between the checks and the writing.
struct ClientGoneError : std::runtime_error {
    ClientGoneError()
        : std::runtime_error("client gone")
    {
    }
};

// Runs the statements of one save, counting them and calling the test hook before each. It neither
// opens nor commits a transaction: the caller keeps one open on the same connection for as long as
// the Writer is used.
class Writer {
public:
    explicit Writer(db::Connection &connection)
        : m_connection(connection)
    {
    }
    // Answers the count that execute gives, which writeChangedClient reads as the number of rows
    // touched. A failing statement leaves as an exception, so the statements after it are not run.
    int run(const Statement &statement)
    {
        beforeStatement();
        return m_connection.execute(statement.sql, statement.values);
    }
    // Unlike the free function of the same name, this one has no "failed" answer: an error is
    // thrown and ends the transaction.
    bool hasRow(const Statement &statement)
    {
        beforeStatement();
        return !m_connection.openRecordset(statement.sql, statement.values).isEmpty();
    }

private:
    // The hook gets the number before it is raised, so counting starts at 0. For a new client with
    // five markets the client row is statement 0, the commissions are 1 to 5 and the first account
    // is 6. Adding or moving a statement shifts the numbers that tests rely on.
    void beforeStatement()
    {
        if (writeHook().standIn())
            writeHook().standIn()(m_statements);
        ++m_statements;
    }

    db::Connection &m_connection;
    // Starts again at 0 with each save, because saveClient makes a new Writer each time.
    int m_statements = 0;
};

// Inserts the whole list and removes nothing, so the client's earlier accounts must be gone before
// it runs: a new client has none, and writeChangedClient deletes them first.
void writeAccounts(Writer &writer, const ClientEntry &entry, const QString &house)
{
    for (const AccountRow &row : entry.accounts)
        writer.run(
            clientqueries::insertAccount(house, entry.codcli, row.ctacli, row.ctacod.toInt(), row.ctatcu, row.ctadef));
}

// The client row goes in first, then one commission row per market even where both values are 0,
// then the accounts. A later change therefore normally finds a row to update for each market.
void writeNewClient(Writer &writer, const ClientEntry &entry, const QString &house)
{
    writer.run(clientqueries::insertClient(house, entry.codcli, entry.sector));
    for (const CommissionMarket &market : commissionMarkets())
        writer.run(clientqueries::insertCommission(entry.codcli, QLatin1String(market.code),
                                                   entry.commissions[market.buyIndex],
                                                   entry.commissions[market.sellIndex]));
    writeAccounts(writer, entry, house);
}

// Writes the commissions that differ and replaces the accounts. The client row is read but not
// written, so a sector changed in the entry is not stored by this path.
void writeChangedClient(Writer &writer, const ClientEntry &entry, const StoredClient &stored, const QString &house)
{
    // The checks ran before the transaction: a client deleted since then is not written again.
    if (!writer.hasRow(clientqueries::clientOfHouse(house, entry.codcli)))
        throw ClientGoneError();
    for (const CommissionMarket &market : commissionMarkets()) {
        const double buy = entry.commissions[market.buyIndex];
        const double sell = entry.commissions[market.sellIndex];
        // Buy and sell share a row, so the market is skipped only when both are unchanged. For a
        // market without a stored row, 0 and 0 match the initial zeros and write nothing; a buy of
        // 2.5 differs, the update touches 0 rows and the insert adds the row.
        if (sameCommission(buy, stored.commissions[market.buyIndex]) &&
            sameCommission(sell, stored.commissions[market.sellIndex]))
            continue;
        const QString code = QLatin1String(market.code);
        // A market the client had no row for gets one: the change must not be lost.
        if (writer.run(clientqueries::updateCommission(entry.codcli, code, buy, sell)) == 0)
            writer.run(clientqueries::insertCommission(entry.codcli, code, buy, sell));
    }
    // The list replaces what is stored. Without this delete, accounts taken off the list would
    // stay, and those kept would be inserted a second time.
    writer.run(clientqueries::deleteAccounts(house, entry.codcli));
    writeAccounts(writer, entry, house);
}

// After a refused statement: whether the database already holds what the save tried to add.
bool isDuplicate(db::Connection &connection, const ClientEntry &entry, const QString &house)
{
    // An existing client is expected to be in the database, so its own row proves nothing; only
    // its accounts can clash with another client's.
    if (entry.newClient) {
        const Statement client = clientqueries::clientOfHouse(house, entry.codcli);
        if (!connection.openRecordset(client.sql, client.values).isEmpty())
            return true;
    }
    for (const AccountRow &row : entry.accounts) {
        const Statement taken = clientqueries::accountOfAnotherClient(house, row.ctacli, row.ctacod.toInt(),
                                                                      entry.newClient ? QString() : entry.codcli);
        if (!connection.openRecordset(taken.sql, taken.values).isEmpty())
            return true;
    }
    return false;
}

// Turns a database error into an outcome. The number and text are filled in first and stay in
// place for Duplicate as well, so the caller has the first error in either case.
SaveOutcome transactionFailed(db::Connection &connection, const ClientEntry &entry, const QString &house,
                              const db::DbError &error)
{
    SaveOutcome outcome;
    outcome.result = SaveResult::Failed;
    outcome.errorNumber = error.number();
    outcome.errorText = error.description();
    // With the database lost, the duplicate lookups could not be answered either, so the failure
    // is returned as it is.
    if (error.isLostDatabase())
        return outcome;
    // Reads on the plain connection, which throws instead of reporting, so that an error during
    // this second look adds no message of its own.
    try {
        if (isDuplicate(connection, entry, house))
            outcome.result = SaveResult::Duplicate;
    } catch (const db::DbError &) {
        // The failure stands as it was: the error routine gets the first one.
    }
    return outcome;
}

QString newClientAudit(const ClientEntry &entry, const QString &accountsText)
{
    return QStringLiteral("Ingreso de un nuevo cliente :: Generales del cliente :: Código de Cliente:") + entry.codcli +
           QStringLiteral(" Sector Económico:") + entry.sector + commissionsAuditText(entry.commissions) +
           QStringLiteral(" :: Cuentas :: ") + accountsText;
}

// The old accounts follow the new ones in brackets when the two texts differ, as in "new( old)";
// when they are equal the text appears once. The old commissions go to commissionsAuditText, which
// gets both sets.
QString changedClientAudit(const ClientEntry &entry, const StoredClient &stored, const QString &accountsText)
{
    const QString oldAccounts = accountsAuditText(stored.accounts);
    const QString accountsPart = accountsText == oldAccounts
                                     ? accountsText
                                     : accountsText + QStringLiteral("( ") + oldAccounts + QLatin1Char(')');
    return QStringLiteral("Modificación del cliente ") + entry.codcli + QStringLiteral(" con Sector Económico ") +
           entry.sector + commissionsAuditText(entry.commissions, &stored.commissions) +
           QStringLiteral(" :: Cuentas :: ") + accountsPart;
}

} // namespace

// Returns at the first check that stops. Stored values exist only for an existing client, and both
// places that dereference them lie on that branch, so a new use has to keep to the same condition.
SaveOutcome saveClient(WindowConnection &connection, const ClientEntry &entry, const SaveContext &context)
{
    std::optional<StoredClient> stored;
    if (entry.newClient) {
        if (auto stop = checkNewClient(connection, entry, context))
            return *stop;
    } else {
        // The client may have been deleted since the dialog was opened. This check catches the
        // usual case with a plain refusal; writeChangedClient repeats it for a deletion that falls
        // between here and the transaction.
        const auto present = hasRow(connection, clientqueries::clientOfHouse(context.house, entry.codcli));
        if (!present)
            return checkFailed();
        if (!*present)
            return refused(QStringLiteral("El cliente no está disponible ...Verifique"), FocusTarget::FirstCommission);
        // A change deletes the stored accounts and inserts the list, so an empty list would leave
        // the client with no account.
        if (entry.accounts.isEmpty())
            return refused(QStringLiteral("El cliente no tiene cuenta asociada ...Verifique"),
                           FocusTarget::AccountField);
        // The audit's old values and the changed commissions are those stored, not those a
        // screen happened to show.
        stored = readStoredClient(connection, context.house, entry.codcli);
        if (!stored)
            return checkFailed();
    }
    const AccountChecks accounts = checkAccounts(connection, entry, context);
    if (accounts.stop)
        return *accounts.stop;

    db::Connection &database = connection.connection();
    try {
        // Declared inside the try block so that it is destroyed before a catch handler runs. The
        // duplicate lookups of transactionFailed thus start after the uncommitted work has been
        // given up and do not find this save's own rows.
        db::Transaction transaction(database);
        Writer writer(database);
        if (entry.newClient)
            writeNewClient(writer, entry, context.house);
        else
            writeChangedClient(writer, entry, *stored, context.house);
        // The last statement of the block: anything thrown earlier skips it, and then nothing of
        // the save remains.
        transaction.commit();
    } catch (const ClientGoneError &) {
        SaveOutcome outcome;
        outcome.result = SaveResult::ClientGone;
        outcome.errorNumber = db::ErrorNumber::CommandFailed;
        outcome.errorText = QStringLiteral("El cliente no está en la base de datos");
        return outcome;
    } catch (const db::DbError &error) {
        return transactionFailed(database, entry, context.house, error);
    }

    // Reached only after the commit, so an audit text exists only for a client that was really
    // written. Recording it is left to the caller.
    SaveOutcome outcome;
    outcome.result = SaveResult::Saved;
    outcome.auditText = entry.newClient ? newClientAudit(entry, accounts.accountsText)
                                        : changedClientAudit(entry, *stored, accounts.accountsText);
    return outcome;
}

void setWriteHookForTesting(std::function<void(int statement)> hook)
{
    writeHook().set(std::move(hook));
}

} // namespace vaduru::clients
