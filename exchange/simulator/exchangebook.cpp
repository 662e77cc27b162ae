#include "exchange/simulator/exchangebook.h"

#include "core/messagingcodes.h"
#include "core/messagingrecords.h"
#include "exchange/booksettings.h"
#include "exchange/simulator/bookwork.h"
#include "exchange/simulator/bookrecord.h"

#include <QHostAddress>

using namespace vaduru;

namespace {

constexpr const char *kAlias = "KORD_CONT";

// The market of an order record and the trading session that must be in process for it:
// the session table's market letter and, for the repo market, the session's number (0: any).
struct MarketSession {
    QString market;
    int number = 0;
};

std::optional<MarketSession> sessionOfMarket(const QString &codmer)
{
    if (codmer == u"p" || codmer == u"1")
        return MarketSession{QStringLiteral("P"), 0};
    if (codmer == u"s" || codmer == u"2")
        return MarketSession{QStringLiteral("S"), 0};
    if (codmer == u"r")
        return MarketSession{QStringLiteral("R"), 1};
    if (codmer == u"R")
        return MarketSession{QStringLiteral("R"), 2};
    return std::nullopt;
}

// Every number and date field an order record may carry, read once so that a malformed one
// refuses the record before anything is looked up or written.
constexpr std::string_view kNumberFields[] = {"valnom", "precio", "plaord", "plaliq", "codemi", "ctacod", "comccb",
                                              "c_acod", "c_mccb", "tasvig", "op_esp", "op_int", "t_indv", "no_mul"};
constexpr std::string_view kDateFields[] = {"fecord", "fecven", "f_vent"};

bool wellFormed(BookRecord &record)
{
    record.integer("numord");
    for (const std::string_view field : kNumberFields)
        record.number(field);
    for (const std::string_view field : kDateFields)
        record.date(field);
    return record.malformedField().isEmpty();
}

QByteArray orderAction(const QString &codope, const QString &condic, bool namesAnOrder)
{
    if (condic == CondicionOrden::PreOfferTransfer)
        return "transfer";
    if (codope == CodigoOperacion::NewOrder || codope == CodigoOperacion::NewIndividualTitleOrder)
        return "new";
    if (codope == CodigoOperacion::PrimaryOrder || codope == CodigoOperacion::AuctionOrAgreedOrder)
        return namesAnOrder ? "take" : "new";
    if (codope == CodigoOperacion::TakeOffer)
        return "take";
    if (codope == CodigoOperacion::NewCross)
        return "cross";
    if (codope == CodigoOperacion::ModifyOrder || codope == CodigoOperacion::ModifyPrimaryAgreedAuction ||
        codope == CodigoOperacion::ModifyIndividualTitleOrder)
        return "modify";
    if (codope == CodigoOperacion::DeleteOrder)
        return "withdraw";
    if (codope == CodigoOperacion::DeleteAll)
        return "withdraw-all";
    if (codope == CodigoOperacion::RejectAgreed)
        return "reject";
    return "unknown";
}

// What the exchange tells every terminal after an order record it took: 01 reloads the board and
// the offer administration, which list the pending orders; 07 reloads the agreed-price deals on a
// primary-secondary terminal and the previous offers on a repo terminal, when the record changed
// one of those. The terminals reload nothing else on their own after a record.
QList<QByteArray> notificationsAfterOrder(bool agreedOrPrevious)
{
    QList<QByteArray> notifications{QByteArrayLiteral("01")};
    if (agreedOrPrevious)
        notifications.append(QByteArrayLiteral("07"));
    return notifications;
}

} // namespace

bool ExchangeBook::open(const QString &settingsFile, QString *error)
{
    const config::InstallationSettings settings = config::InstallationSettings::fromFile(settingsFile);
    const config::DataSource source = settings.dataSource(QString::fromLatin1(kAlias));
    if (!source.isValid()) {
        *error = QStringLiteral("the settings file %1 names no data source %2")
                     .arg(settingsFile, QString::fromLatin1(kAlias));
        return false;
    }
    const exchange::BookAccount account = exchange::bookAccountFrom(settingsFile);
    if (source.backend == config::Backend::Postgres && !account.isValid()) {
        *error = QStringLiteral("the settings file %1 names no exchange book account (section ExchangeBook)")
                     .arg(settingsFile);
        return false;
    }
    config::InstallationSettings::setCurrent(settings);
    try {
        m_db.open(QString::fromLatin1(kAlias), account.account, account.password);
    } catch (const db::DbError &failure) {
        *error = QStringLiteral("cannot open the exchange database: %1").arg(failure.description());
        return false;
    }
    return true;
}

QList<QString> ExchangeBook::terminalAddresses()
{
    QList<QString> addresses;
    try {
        for (db::Recordset rows = m_db.openRecordset(
                 QStringLiteral("SELECT DISTINCT sim_numipe FROM sim_terminales ORDER BY sim_numipe"));
             !rows.eof(); rows.moveNext())
            addresses.append(rows.text(QStringLiteral("sim_numipe")));
    } catch (const db::DbError &) {
        // No terminal to tell: the change itself stands.
    }
    return addresses;
}

std::optional<ExchangeBook::Terminal> ExchangeBook::terminalOf(const QString &user)
{
    const db::Recordset row = m_db.openRecordset(
        QStringLiteral("SELECT sim_codcas, sim_numipe FROM sim_terminales WHERE sim_codusu = ?"), {user});
    if (row.eof())
        return std::nullopt;
    return Terminal{row.text(QStringLiteral("sim_codcas")), row.text(QStringLiteral("sim_numipe"))};
}

// A second sign-on of the same user takes the place of the first, as it did in memory.
void ExchangeBook::signOn(const QString &user, const Terminal &terminal)
{
    db::Transaction work(m_db);
    m_db.execute(QStringLiteral("DELETE FROM sim_terminales WHERE sim_codusu = ?"), {user});
    m_db.execute(QStringLiteral("INSERT INTO sim_terminales (sim_codusu, sim_codcas, sim_numipe) VALUES (?, ?, ?)"),
                 {user, terminal.house, terminal.address});
    work.commit();
}

std::optional<ExchangeBook::Sender> ExchangeBook::senderOf(const QString &user)
{
    const db::Recordset row = m_db.openRecordset(
        QStringLiteral("SELECT u.seg_codcas, u.seg_codacb, u.seg_estado, g.tqx_modulo, g.tqx_acceso, c.tmv_parkav, "
                       "c.tmv_tipope FROM seg_usuario u "
                       "LEFT JOIN tqx_grupo_rol g ON g.tqx_codgrp = u.seg_codgrp "
                       "LEFT JOIN tmv_casas c ON c.tmv_codcas = u.seg_codcas WHERE u.seg_codusu = ?"),
        {user});
    if (row.eof())
        return std::nullopt;
    Sender sender;
    sender.user = user;
    sender.house = row.text(QStringLiteral("seg_codcas"));
    sender.agent = row.text(QStringLiteral("seg_codacb"));
    sender.operatorType = row.text(QStringLiteral("tmv_tipope"));
    sender.active = row.text(QStringLiteral("seg_estado")) == u"A";
    const QString module = row.text(QStringLiteral("tqx_modulo"));
    sender.mayDeal = row.text(QStringLiteral("tqx_acceso")) == u"C";
    // Module "A" is read as "M" (the exchange's staff), as the terminal reads it.
    sender.administrator = sender.mayDeal && (module == u"M" || module == u"A");
    sender.houseLevel = row.text(QStringLiteral("tmv_parkav")) == u"S";
    return sender;
}

ExchangeBook::Outcome ExchangeBook::session(qint32 code, const QByteArray &bytes)
{
    BookRecord record(RegistroSesion::layout(), bytes);
    const QString user = record.text("codusu");
    const QString address = record.text("numipe");
    Outcome outcome;
    outcome.action = code == CodigoSesion::SignOn        ? "sign-on"
                     : code == CodigoSesion::SignOff     ? "sign-off"
                     : code == CodigoSesion::MarketEntry ? "market-entry"
                     : code == CodigoSesion::MarketExit  ? "market-exit"
                                                         : "unknown";
    if (!record.isWhole() || outcome.action == "unknown") {
        outcome.reply = 58;
        return outcome;
    }
    if (code == CodigoSesion::SignOn) {
        try {
            const std::optional<Sender> sender = senderOf(user);
            if (!sender || sender->house != record.text("codcas"))
                outcome.reply = 10;
            else if (!sender->active)
                outcome.reply = 6;
            else if (QHostAddress(address).isNull())
                outcome.reply = 4; // the address is where its notifications go: it must be one
            else
                signOn(user, Terminal{sender->house, address});
        } catch (const db::DbError &) {
            outcome.reply = 12; // "No se puede agregar la conexión del usuario."
        }
        return outcome;
    }
    try {
        // The address the terminal signed on from is the only mark of its identity: another one
        // cannot end or move its session.
        const std::optional<Terminal> terminal = terminalOf(user);
        if (!terminal || terminal->address != address) {
            outcome.reply = code == CodigoSesion::SignOff ? 7 : 8;
            return outcome;
        }
        if (code == CodigoSesion::SignOff)
            m_db.execute(QStringLiteral("DELETE FROM sim_terminales WHERE sim_codusu = ?"), {user});
        else
            m_db.execute(QStringLiteral("UPDATE sim_terminales SET sim_tipmer = ? WHERE sim_codusu = ?"),
                         {code == CodigoSesion::MarketEntry ? QVariant(record.text("tipmer")) : QVariant(), user});
    } catch (const db::DbError &) {
        // "No se puede eliminar la conexión del usuario." / "No se puede actualizar el mercado."
        outcome.reply = code == CodigoSesion::SignOff ? 7 : 52;
    }
    return outcome;
}

ExchangeBook::Outcome ExchangeBook::signal(const QByteArray &bytes)
{
    BookRecord record(RegistroSenal::layout(), bytes);
    Outcome outcome;
    outcome.action = "signal";
    if (!record.isWhole() || record.text("codope") != CodigoSenal::Refresh) {
        outcome.reply = 58;
        return outcome;
    }
    try {
        const std::optional<Terminal> terminal = terminalOf(record.text("codusu"));
        if (!terminal)
            outcome.reply = 8;
        else if (terminal->house != record.text("codcas"))
            outcome.reply = 10;
        else
            outcome.notifications = {QByteArrayLiteral("07")};
    } catch (const db::DbError &) {
        outcome.reply = 5; // "El servidor no esta disponible"
    }
    return outcome;
}

qint16 ExchangeBook::refusalOf(BookRecord &record, const Sender &sender)
{
    const QString condic = record.text("condic");
    // Rights come from the sender's rows, never from what the record claims.
    if (!sender.mayDeal)
        return 10;
    if (!sender.administrator) {
        // A rejection is sent by the counterpart house and names the seller's house.
        const QString house =
            record.text("codope") == CodigoOperacion::RejectAgreed ? record.text("codccp") : record.text("codcas");
        if (house != sender.house)
            return 10;
        if (condic == CondicionOrden::Administrator)
            return 10;
        // With "36" the order window's "C" and "I" tell how the title is named, not who acts.
        const bool individualTitle = record.text("codope") == CodigoOperacion::NewIndividualTitleOrder;
        if (condic == CondicionOrden::HouseLevel && !sender.houseLevel && !individualTitle)
            return 10;
    }
    if (!wellFormed(record))
        return 37;
    return sessionRefusal(record.text("codmer"));
}

qint16 ExchangeBook::sessionRefusal(const QString &codmer)
{
    const std::optional<MarketSession> session = sessionOfMarket(codmer);
    if (!session)
        return 58;
    const QVariant open =
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_sesion WHERE tqx_fecses = fqx_hoy() AND tqx_parmer = ? "
                                   "AND tqx_estado = 'A' AND (tqx_numses = ? OR ? = 0)"),
                    {session->market, session->number, session->number});
    return open.toInt() > 0 ? 0 : 20;
}

ExchangeBook::Outcome ExchangeBook::order(const QByteArray &bytes)
{
    BookRecord record(RegistroOrden::layout(), bytes);
    Outcome outcome;
    const QString codope = record.text("codope");
    const QString condic = record.text("condic");
    outcome.action = orderAction(codope, condic, record.has("numord"));
    if (!record.isWhole()) {
        outcome.reply = 37;
        return outcome;
    }
    const QString user = record.text("codusu");
    try {
        if (!terminalOf(user)) {
            outcome.reply = 8;
            return outcome;
        }
        const std::optional<Sender> sender = senderOf(user);
        if (!sender || !sender->active) {
            outcome.reply = 8;
            return outcome;
        }
        if (const qint16 refusal = refusalOf(record, *sender)) {
            outcome.reply = refusal;
            return outcome;
        }
        Work work{record, *sender, codope, condic, outcome.action, {}, {}};
        outcome.reply = apply(work);
        if (outcome.reply == CodigoRespuesta::Accepted)
            outcome.notifications = notificationsAfterOrder(work.agreedOrPrevious);
    } catch (const db::DbError &) {
        outcome.reply = 37;
    }
    return outcome;
}
