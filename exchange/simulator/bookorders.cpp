// The book's order operations: each one runs inside the record's transaction and returns the
// reply; a refusal throws nothing and changes nothing (the transaction is rolled back).

#include "core/messagingcodes.h"
#include "core/money.h"
#include "exchange/simulator/bookwork.h"

#include <QDateTime>

using namespace vaduru;

namespace {

// Order states of the book: pending, traded whole, withdrawn, rejected by the counterpart
// house (agreed price); a previous offer sent to the market leaves the pending ones.
constexpr const char *kPending = "P";
constexpr const char *kTraded = "E";
constexpr const char *kWithdrawn = "B";
constexpr const char *kRejected = "R";
constexpr const char *kPreviousTransferred = "T";

// Why a change was refused; thrown inside the transaction so that it is rolled back whole.
struct Refusal {
    qint16 reply;
};

// A repo is told by its market code, in either case. The answer decides which columns hold an
// order's amount, price and term, so orderAt, insertOrder and insertOperation must all ask it
// here.
bool isRepo(const QString &codmer)
{
    return codmer == u"r" || codmer == u"R";
}

bool isShares(const QString &codmer)
{
    return codmer == u"1" || codmer == u"2";
}

// The amount in money, to the cent the book keeps: nominal value at a price in percent, shares
// at a price each, or the repo's own amount. Computed in decimal: in binary floating point
// 100,000,000,000,000 shares at 2.45 come to 245,000,000,000,000.03.
double moneyOf(const QString &codmer, double amount, double price)
{
    if (isRepo(codmer))
        return amount;
    money::Decimal value = money::product(price, amount);
    // Only prices in percent are scaled by 0.01: a nominal value of 1,000,000 at 98.5 gives
    // 98,500,000 and then 985,000.00, while 100 shares at 2.45 give 245.00 as they are.
    if (!isShares(codmer))
        value = value * *money::Decimal::parse(u"0.01");
    return value.toText(2).toDouble();
}

QVariant orNull(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// An absent number becomes an empty QVariant and not 0. In insertOrder that lets COALESCE fall
// back to the issue's own tqx_codemi when the record brings none.
QVariant orNull(const std::optional<qint32> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant orNull(const QDate &value)
{
    return value.isValid() ? QVariant(value) : QVariant();
}

// An absent flag counts as 0, so these columns are written with a number even when the record
// leaves the field blank.
QVariant flag(BookRecord &record, std::string_view field)
{
    return record.integer(field).value_or(0);
}

// Orders an order-wide change may touch: the pending ones, of the named family and side.
QString familyCondition(const QString &codmer, const QString &modneg)
{
    // The number of placeholders is a contract with withdrawAll, which appends the values: one for
    // a repo, two for the agreed-price sales, none for the rest. The repo test comes first, so
    // modneg plays no part in a repo's condition.
    if (isRepo(codmer))
        return QStringLiteral("tqx_codmer = ?");
    if (modneg == u"P") // the agreed-price sales of one market
        return QStringLiteral("tqx_codmer IN (?, ?) AND tqx_modneg = 'P'");
    return QStringLiteral("tqx_codmer IN ('p', '1', 's', '2') AND tqx_modneg <> 'P'");
}

} // namespace

// Runs the change in a transaction of its own and commits only on Accepted. A database error that
// is neither a lost database nor an unknown outcome gets one more attempt, and failureReply is the
// answer if that fails too. The change may therefore run twice, so it must read the rows it
// depends on again and keep nothing in Work that a second run would spoil.
template <typename Change> qint16 ExchangeBook::inTransaction(qint16 failureReply, Change change)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            // The transaction lives inside the try block, so it is already closed, without a
            // commit, when a catch clause below decides on the reply or the loop starts again.
            db::Transaction transaction(m_db);
            const qint16 reply = change();
            if (reply == CodigoRespuesta::Accepted)
                transaction.commit(); // a refusal leaves nothing behind, whatever it wrote first
            return reply;
        } catch (const Refusal &refusal) {
            // A refusal is a decision about the order and not a failure of the database, so it is
            // answered at once and never tried again.
            return refusal.reply;
        } catch (const db::DbError &failure) {
            if (failure.isLostDatabase())
                return 5; // "El servidor no esta disponible"
            // A commit cut off by the server may have gone through: the record is not applied twice.
            if (failure.outcomeUnknown())
                return failureReply;
        }
    }
    return failureReply;
}

qint16 ExchangeBook::apply(Work &work)
{
    // Date and time come from the database's clock, read once before the transaction. The date
    // stored with a row and the date its number is counted under are then the same, also when
    // inTransaction repeats the change.
    const db::Recordset clock =
        m_db.openRecordset(QStringLiteral("SELECT fqx_hoy() AS hoy, fqx_hora() AS hora FROM dual"));
    work.today = clock.date(QStringLiteral("hoy"));
    work.time = clock.text(QStringLiteral("hora"));
    // This first value comes from the record alone. The operations may later raise it to true,
    // when the stored order turns out to be at an agreed price or the action implies it, but none
    // of them clears it.
    work.agreedOrPrevious = work.record.text("modneg") == ModalidadNegociacion::AgreedPrice;
    const QByteArray &action = work.action;
    // The number given to inTransaction is the reply for a failed database operation, and it
    // differs by action. Refusals carry replies of their own, and an action not listed here ends
    // in 60.
    if (action == "transfer")
        return inTransaction(37, [&] { return transfer(work); });
    if (action == "new")
        return inTransaction(37, [&] { return newOrder(work); });
    if (action == "take")
        return inTransaction(38, [&] { return takeOrder(work); });
    if (action == "cross")
        return inTransaction(57, [&] { return cross(work); });
    if (action == "modify")
        return inTransaction(69, [&] { return modify(work); });
    if (action == "withdraw")
        return inTransaction(69, [&] { return withdraw(work); });
    if (action == "withdraw-all")
        return inTransaction(69, [&] { return withdrawAll(work); });
    if (action == "reject")
        return inTransaction(69, [&] { return reject(work); });
    return 60;
}

// An order is named by number and date together, because numbers start again with each date. A
// missing or unreadable key, an unknown order and one that is no longer pending all give nullopt,
// and the callers answer 31 to each of them alike.
std::optional<ExchangeBook::Order> ExchangeBook::pendingOrderNamed(BookRecord &record)
{
    const std::optional<qint32> number = record.integer("numord");
    const QDate date = record.date("fecord");
    std::optional<Order> order = number && date.isValid() ? orderAt(*number, date) : std::nullopt;
    if (!order || order->state != QLatin1String(kPending))
        return std::nullopt;
    return order;
}

// The order must have been found pending by pendingOrderNamed in the same transaction: the UPDATE
// goes by the key alone and does not look at the state it replaces.
void ExchangeBook::setState(const Order &order, const char *state)
{
    m_db.execute(QStringLiteral("UPDATE tqx_ordenes SET tqx_estado = ? WHERE tqx_numord = ? AND tqx_fecord = ?"),
                 {QString::fromLatin1(state), order.number, order.date});
}

std::optional<ExchangeBook::Order> ExchangeBook::orderAt(qint32 number, const QDate &date)
{
    const db::Recordset row = m_db.openRecordset(
        QStringLiteral("SELECT tqx_estado, tqx_tipord, tqx_codmer, tqx_modneg, tqx_codtit, tqx_cserie, tqx_valnom, "
                       "tqx_monto, tqx_precio, tqx_rendim, tqx_plaord, tqx_plarep, tqx_plaliq, tqx_codcas, tqx_codacb, "
                       "tqx_codmie, tqx_codclc, tqx_codccp FROM tqx_ordenes WHERE tqx_numord = ? AND tqx_fecord = ?"),
        {number, date});
    if (row.eof())
        return std::nullopt;
    Order order;
    order.number = number;
    order.date = date;
    order.state = row.text(QStringLiteral("tqx_estado"));
    order.side = row.text(QStringLiteral("tqx_tipord"));
    order.market = row.text(QStringLiteral("tqx_codmer"));
    order.modality = row.text(QStringLiteral("tqx_modneg"));
    order.titleCode = row.text(QStringLiteral("tqx_codtit"));
    order.series = row.text(QStringLiteral("tqx_cserie"));
    // One Order serves both kinds of market: a repo's amount, price and term come from tqx_monto,
    // tqx_rendim and tqx_plarep, the others' from tqx_valnom, tqx_precio and tqx_plaord.
    // insertOrder writes by the same split, so the two must change together.
    const bool repo = isRepo(order.market);
    order.amount = row.number(repo ? QStringLiteral("tqx_monto") : QStringLiteral("tqx_valnom"));
    order.price = row.number(repo ? QStringLiteral("tqx_rendim") : QStringLiteral("tqx_precio"));
    const QString term = repo ? QStringLiteral("tqx_plarep") : QStringLiteral("tqx_plaord");
    // A NULL term stays an empty optional, so that orNull can carry it into an operation as no
    // term instead of a term of 0.
    if (!row.isNull(term))
        order.term = qint32(row.integer(term));
    if (!row.isNull(QStringLiteral("tqx_plaliq")))
        order.settlement = qint32(row.integer(QStringLiteral("tqx_plaliq")));
    order.house = row.text(QStringLiteral("tqx_codcas"));
    order.agent = row.text(QStringLiteral("tqx_codacb"));
    order.owner = row.text(QStringLiteral("tqx_codmie"));
    order.client = row.text(QStringLiteral("tqx_codclc"));
    order.counterpart = row.text(QStringLiteral("tqx_codccp"));
    return order;
}

// The administrator acts on any order; a house that administers its offers per house on the
// house's; any other user on his own.
bool ExchangeBook::inScope(const Order &order, const Sender &sender) const
{
    if (sender.administrator)
        return true;
    // The house is compared before the user, so a matching user name in another house gives no
    // right to the order, and a house-level sender reaches no further than his own house.
    if (order.house != sender.house)
        return false;
    return sender.houseLevel || order.owner == sender.user;
}

// Numbers run from 1 within each date: COALESCE makes the first row of a day 1, and a day whose
// highest is 7 gives 8. A gap below the highest is not filled. Call it in the transaction that
// inserts the row.
qint32 ExchangeBook::nextNumber(const QString &table, const QString &numberColumn, const QString &dateColumn,
                                const QDate &date)
{
    // The names are the book's own constants, never a record's text.
    return qint32(m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(%2), 0) + 1 FROM %1 WHERE %3 = ?")
                                  .arg(table, numberColumn, dateColumn),
                              {date})
                      .toLongLong());
}

// Builds one side of the record's order without touching the database. A missing amount or price
// becomes 0 here, so code that must tell missing from zero has to ask the record itself, as
// insertOrder does. Number, date and state are not filled in.
ExchangeBook::Order ExchangeBook::orderOfRecord(Work &work, const QString &side)
{
    BookRecord &r = work.record;
    Order order;
    order.side = side;
    order.market = r.text("codmer");
    order.modality = r.text("modneg");
    order.titleCode = r.text("codtit");
    order.series = r.text("cserie");
    order.amount = r.number("valnom").value_or(0);
    order.price = r.number("precio").value_or(0);
    order.term = r.integer("plaord");
    order.settlement = r.integer("plaliq");
    // The administrator may name the house and agent he acts for; everybody else acts as himself.
    const bool named = work.sender.administrator && r.has("codcas");
    // An administrator who names a house but no agent keeps his own agent. The owner is the
    // sender's user in both cases, whatever house is named.
    order.house = named ? r.text("codcas") : work.sender.house;
    order.agent = named && r.has("codacb") ? r.text("codacb") : work.sender.agent;
    order.owner = work.sender.user;
    // A record with tipord "*" describes both sides at once: the buyer's client is then in c_dclc
    // and the seller's in codclc. With any other tipord the client is in codclc for either side.
    order.client = side == u"C" && r.text("tipord") == u"*" ? r.text("c_dclc") : r.text("codclc");
    order.counterpart = r.text("codccp");
    return order;
}

void ExchangeBook::insertOrder(Work &work, const QString &side)
{
    BookRecord &r = work.record;
    const Order order = orderOfRecord(work, side);
    const bool repo = isRepo(order.market);
    const qint32 number = nextNumber(QStringLiteral("tqx_ordenes"), QStringLiteral("tqx_numord"),
                                     QStringLiteral("tqx_fecord"), work.today);
    // Taken from the record and not from the Order, whose 0 would hide a missing field: an order
    // sent without a price is stored with NULL as its price.
    const QVariant amount = orNull(r.number("valnom"));
    const QVariant price = orNull(r.number("precio"));
    // The money can be computed only from an amount and a price, so it stays NULL if either is
    // missing. A repo needs the amount alone, since moneyOf returns it unchanged.
    const QVariant money = r.number("valnom") && (repo || r.number("precio"))
                               ? QVariant(moneyOf(order.market, order.amount, order.price))
                               : QVariant();
    // Selecting from tqx_emisiones checks that the issue exists and copies its title and series in
    // one statement: an unknown issue inserts no row. The values bind by position, so the list
    // must follow the order of the question marks, with the issue's key for the WHERE clause last.
    const int inserted = m_db.execute(
        QStringLiteral(
            "INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, "
            "tqx_tipord, tqx_valorx, tqx_codemi, tqx_rentax, tqx_codsec, tqx_plaord, tqx_tn_ord, tqx_valnom, "
            "tqx_monto, "
            "tqx_precio, tqx_rendim, tqx_plarep, tqx_plaliq, tqx_codcas, tqx_codacb, tqx_tipope, tqx_codccp, "
            "tqx_op_esp, tqx_conamo, tqx_codclb, tqx_f_vent, tqx_tasvig, tqx_period, tqx_t_indv, tqx_no_mul, "
            "tqx_codmie, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_comccb, tqx_codclc, tqx_fecven, tqx_codtit, "
            "tqx_cserie, tqx_op_int, tqx_numref, tqx_titref) "
            "SELECT ?, ?, ?, ?, ?, ?, ?, e.tqx_codtit || e.tqx_cserie, COALESCE(?, e.tqx_codemi), "
            "COALESCE(?, e.tqx_tipren), COALESCE(?, e.tqx_tiptit), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, e.tqx_codtit, e.tqx_cserie, ?, ?, ? "
            "FROM tqx_emisiones e WHERE e.tqx_codtit = ? AND e.tqx_cserie = ?"),
        {number,
         work.today,
         work.time,
         QString::fromLatin1(kPending),
         order.market,
         order.modality,
         side,
         orNull(r.integer("codemi")),
         r.text("rentax"),
         r.text("tiptit"),
         repo ? QVariant() : orNull(order.term),
         r.has("tn_ord") ? 1 : 0,
         repo ? QVariant() : amount,
         money,
         repo ? QVariant() : price,
         repo ? price : QVariant(),
         repo ? orNull(order.term) : QVariant(),
         orNull(order.settlement),
         order.house,
         order.agent,
         work.sender.operatorType,
         order.counterpart,
         flag(r, "op_esp"),
         r.text("conamo").left(1),
         r.text("codclb"),
         orNull(r.date("f_vent")),
         orNull(r.number("tasvig")),
         r.text("period"),
         flag(r, "t_indv"),
         flag(r, "no_mul"),
         order.owner,
         r.text("ctacli"),
         orNull(r.integer("ctacod")),
         r.text("ctatcu"),
         orNull(r.number("comccb")),
         r.text("codclc"),
         orNull(r.date("fecven")),
         flag(r, "op_int"),
         r.text("numref"),
         r.text("titref"),
         order.titleCode,
         order.series});
    // Thrown and not returned, so that everything done earlier in the transaction is undone as
    // well, such as transfer's change to the previous offer.
    if (inserted != 1)
        throw Refusal{70}; // no such issue
}

// One closed operation between a sell and a buy, at the terms of the order that was there first.
void ExchangeBook::insertOperation(Work &work, const Order &terms, const Order &sell, const Order &buy, double amount)
{
    // Market, modality, title, price and terms come from `terms` alone; `sell` and `buy` supply
    // only their client, agent and house. A repo puts its settlement in tqx_plaope and its term in
    // tqx_diaope, while other markets put the term in tqx_plaope and leave tqx_diaope NULL.
    const bool repo = isRepo(terms.market);
    const qint32 number = nextNumber(QStringLiteral("tqx_operaciones"), QStringLiteral("tqx_numopc"),
                                     QStringLiteral("tqx_fecopc"), work.today);
    // For shares tqx_valnox holds the quantity and tqx_valnoy the money: 100 shares at 2.45 store
    // 100 and 245.00. Other markets leave tqx_valnox NULL and store the amount itself in
    // tqx_valnoy. In each pair of party columns the buyer comes first, and exchanging the two
    // would reverse the operation.
    m_db.execute(
        QStringLiteral(
            "INSERT INTO tqx_operaciones (tqx_numopc, tqx_fecopc, tqx_codmer, tqx_modneg, tqx_plaope, tqx_diaope, "
            "tqx_codtit, tqx_cserie, tqx_valnox, tqx_valnoy, tqx_renbto, tqx_precio, tqx_codtcc, tqx_codtcv, "
            "tqx_codmic, tqx_codmiv, tqx_codccc, tqx_codccv, tqx_subccc, tqx_subccv, tqx_subacc, tqx_subacv) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {number,
         work.today,
         terms.market,
         terms.modality,
         repo ? orNull(terms.settlement) : orNull(terms.term),
         repo ? orNull(terms.term) : QVariant(),
         terms.titleCode,
         terms.series,
         isShares(terms.market) ? QVariant(amount) : QVariant(),
         isShares(terms.market) ? moneyOf(terms.market, amount, terms.price) : amount,
         repo ? QVariant(terms.price) : QVariant(),
         repo ? QVariant() : QVariant(terms.price),
         buy.client,
         sell.client,
         buy.agent,
         sell.agent,
         buy.house,
         sell.house,
         buy.house,
         sell.house,
         buy.agent,
         sell.agent});
}

qint16 ExchangeBook::newOrder(Work &work)
{
    const QString side = work.record.text("tipord");
    // A new order has one side, so the "*" of a two-sided record is refused here along with
    // anything else that is not "C" or "V".
    if (side != u"C" && side != u"V")
        return 60;
    insertOrder(work, side);
    return CodigoRespuesta::Accepted;
}

qint16 ExchangeBook::takeOrder(Work &work)
{
    BookRecord &r = work.record;
    const std::optional<Order> taken = pendingOrderNamed(r);
    if (!taken)
        return 31;
    const QString side = r.text("tipord");
    // The record's side is the taker's own and must be opposite to the stored order's: a "C" takes
    // a "V".
    if ((side != u"C" && side != u"V") || side == taken->side)
        return 60;
    if (taken->modality == ModalidadNegociacion::AgreedPrice) {
        work.agreedOrPrevious = true;
        // The house is read through orderOfRecord, so an administrator who acts for a named house
        // is measured by that house and not by his own.
        if (taken->counterpart != orderOfRecord(work, side).house)
            return 61;
    }
    // No amount in the record means the whole order. More than is left is refused with 35 and not
    // cut down to what remains.
    const double amount = r.number("valnom").value_or(taken->amount);
    if (amount <= 0 || amount > taken->amount)
        return 35;
    // Taking 400 of an order for 1,000 shares leaves 600, still pending under the same number, and
    // closes an operation for 400. Only when nothing is left does the order become traded, and its
    // stored amount then stays as it was.
    const double left = taken->amount - amount;
    const bool repo = isRepo(taken->market);
    if (left > 0) {
        m_db.execute(
            QStringLiteral("UPDATE tqx_ordenes SET %1 = ?, tqx_monto = ? WHERE tqx_numord = ? AND tqx_fecord = ?")
                .arg(repo ? QStringLiteral("tqx_monto") : QStringLiteral("tqx_valnom")),
            {left, moneyOf(taken->market, left, taken->price), taken->number, taken->date});
    } else {
        setState(*taken, kTraded);
    }
    const Order taker = orderOfRecord(work, side);
    // The resting order gives the terms, so a different price in the taker's record has no effect.
    // When the taker buys, the resting order is the sale, and the other way round.
    insertOperation(work, *taken, side == u"C" ? *taken : taker, side == u"C" ? taker : *taken, amount);
    return CodigoRespuesta::Accepted;
}

qint16 ExchangeBook::cross(Work &work)
{
    // Both sides come from the same record and share amount, price and title, so either could
    // serve as the terms. The operation is closed directly, and no row is written to tqx_ordenes.
    const Order sell = orderOfRecord(work, QStringLiteral("V"));
    const Order buy = orderOfRecord(work, QStringLiteral("C"));
    // Also catches a record without an amount, which orderOfRecord turns into 0.
    if (sell.amount <= 0)
        return 35;
    insertOperation(work, sell, sell, buy, sell.amount);
    return CodigoRespuesta::Accepted;
}

// The pending order a modification or withdrawal names, when it is the sender's to change.
std::optional<ExchangeBook::Order> ExchangeBook::orderToChange(Work &work, qint16 *refusal)
{
    // On nullopt *refusal holds the reply, 31 for no such pending order and 10 for one outside the
    // sender's rights. On success *refusal is left untouched, so callers must test the returned
    // order and not the number.
    std::optional<Order> order = pendingOrderNamed(work.record);
    if (!order) {
        *refusal = 31;
        return std::nullopt;
    }
    if (!inScope(*order, work.sender)) {
        *refusal = 10;
        return std::nullopt;
    }
    // The stored order's modality counts as well as the record's, so the flag is right even if a
    // change record leaves modneg out.
    work.agreedOrPrevious = work.agreedOrPrevious || order->modality == ModalidadNegociacion::AgreedPrice;
    return order;
}

qint16 ExchangeBook::modify(Work &work)
{
    BookRecord &r = work.record;
    qint16 refusal = 0;
    const std::optional<Order> order = orderToChange(work, &refusal);
    if (!order)
        return refusal;
    // A field left blank keeps the order's present value: 500 nominal at 98, changed with only a
    // price of 99, stays at 500 and its money becomes 495.00.
    const double amount = r.number("valnom").value_or(order->amount);
    const double price = r.number("precio").value_or(order->price);
    if (amount <= 0)
        return 35;
    const bool repo = isRepo(order->market);
    m_db.execute(QStringLiteral("UPDATE tqx_ordenes SET %1 = ?, %2 = ?, tqx_monto = ? WHERE tqx_numord = ? AND "
                                "tqx_fecord = ?")
                     .arg(repo ? QStringLiteral("tqx_monto") : QStringLiteral("tqx_valnom"),
                          repo ? QStringLiteral("tqx_rendim") : QStringLiteral("tqx_precio")),
                 {amount, price, moneyOf(order->market, amount, price), order->number, order->date});
    return CodigoRespuesta::Accepted;
}

qint16 ExchangeBook::withdraw(Work &work)
{
    qint16 refusal = 0;
    const std::optional<Order> order = orderToChange(work, &refusal);
    if (!order)
        return refusal;
    setState(*order, kWithdrawn);
    return CodigoRespuesta::Accepted;
}

// Whose orders go is what condic and codcas name, within the sender's rights (checked before):
// the administrator's all, a house's, or the sender's own.
qint16 ExchangeBook::withdrawAll(Work &work)
{
    BookRecord &r = work.record;
    const QString codmer = r.text("codmer");
    const QString modneg = r.text("modneg");
    QString sql = QStringLiteral("UPDATE tqx_ordenes SET tqx_estado = ? WHERE tqx_estado = 'P' AND ") +
                  familyCondition(codmer, modneg);
    // The values must be appended in the order their placeholders enter the SQL text: the new
    // state, the family, the side, then the scope. A new condition needs its value added at the
    // same point.
    QVariantList values{QString::fromLatin1(kWithdrawn)};
    if (isRepo(codmer)) {
        values << codmer;
    } else if (modneg == u"P") {
        // Either code of a market stands for the pair: "p" or "1" selects both of those, and any
        // other code that gets here selects "s" and "2".
        const bool primary = codmer == u"p" || codmer == u"1";
        values << (primary ? QStringLiteral("p") : QStringLiteral("s"))
               << (primary ? QStringLiteral("1") : QStringLiteral("2"));
    }
    if (r.has("tipord")) {
        sql += QStringLiteral(" AND tqx_tipord = ?");
        values << r.text("tipord");
    }
    // Without a condic the sender's rights set the widest reach he has: "A" for an administrator,
    // "C" for a house-level sender, "M" for anybody else.
    const QString scope = work.condic.isEmpty() ? (work.sender.administrator ? QStringLiteral("A")
                                                   : work.sender.houseLevel  ? QStringLiteral("C")
                                                                             : QStringLiteral("M"))
                                                : work.condic;
    // Only an administrator may name another house through codcas; for other senders the field is
    // ignored and their own house is used.
    if (scope == CondicionOrden::HouseLevel) {
        sql += QStringLiteral(" AND tqx_codcas = ?");
        values << (work.sender.administrator && r.has("codcas") ? r.text("codcas") : work.sender.house);
    } else if (scope != CondicionOrden::Administrator) {
        // Any scope that is neither the house's nor the administrator's ends in the narrowest one,
        // the user's own orders within his house, so an unexpected condic does not widen the
        // withdrawal.
        sql += QStringLiteral(" AND tqx_codcas = ? AND tqx_codmie = ?");
        values << work.sender.house << work.sender.user;
    }
    if (m_db.execute(sql, values) == 0)
        return 32;
    return CodigoRespuesta::Accepted;
}

qint16 ExchangeBook::reject(Work &work)
{
    BookRecord &r = work.record;
    work.agreedOrPrevious = true;
    const std::optional<Order> order = pendingOrderNamed(r);
    // Only a pending sale at an agreed price can be rejected; any other order is answered with 31,
    // as if it did not exist.
    if (!order || order->modality != ModalidadNegociacion::AgreedPrice || order->side != u"V")
        return 31;
    // Only the counterpart house the sale names may reject it.
    if (order->counterpart != work.sender.house && !work.sender.administrator)
        return 10;
    setState(*order, kRejected);
    return CodigoRespuesta::Accepted;
}

// A previous offer of the sender's house goes to the market once: a pending repo order, or a
// closed operation for a crossed one.
qint16 ExchangeBook::transfer(Work &work)
{
    BookRecord &r = work.record;
    work.agreedOrPrevious = true;
    const std::optional<qint32> number = r.integer("numord");
    const QDate date = r.date("fecord");
    if (!number || !date.isValid() || !isRepo(r.text("codmer")))
        return 45;
    // The test for state 'P' makes the transfer happen once: the first changes the state, and a
    // second finds no row and is refused with 45. An offer of another house is refused in the same
    // way.
    const int moved = m_db.execute(
        QStringLiteral("UPDATE tqx_ordenes_p SET tqx_estado = ?, tqx_f_proc = ? WHERE tqx_numord = ? AND "
                       "tqx_fecord = ? AND tqx_estado = 'P' AND tqx_codcas = ?"),
        {QString::fromLatin1(kPreviousTransferred), QDateTime(work.today, QTime::fromString(work.time, u"HH:mm:ss")),
         *number, date, work.sender.house});
    if (moved != 1)
        throw Refusal{45};
    // The previous offer is already marked at this point. If cross or newOrder returns a refusal,
    // inTransaction does not commit, so the offer is pending again and can still be sent.
    if (work.codope == CodigoOperacion::NewCross)
        return cross(work);
    return newOrder(work);
}
