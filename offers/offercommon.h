#pragma once

// What the offer administration and the agreed-price window share: the session values they read,
// the list's current row read by column key, the refusal of a command's checks, the withdrawal
// ready to send with the condition it carries, and the small tests and copies both make of a row.

#include "core/messagingrecords.h"
#include "core/refusal.h"
#include "core/vaduru.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace vaduru::offeradmin {

// The session values the windows read.
struct AdminSession {
    QString marketFamily;
    QString modulo;
    QString acceso;
    QString primaryState;
    QString secondaryState;
    QString opeGar;
    QString house;
    QString operatorCode;
    QString user;
    QString parCas;
    QString parSR;
    QString side;
    QString agreedMarket;
    int sessionNumber = 0;

    static AdminSession current();
    bool repo() const { return marketFamily == QLatin1String("R"); }
    // Access "C" with module "M": the exchange's administrator.
    bool administrator() const;
};

// The current row of the list, read by column key; a key the row lacks reads as empty.
class OfferRow {
public:
    using Reader = std::function<QVariant(const QString &key)>;
    explicit OfferRow(Reader read)
        : m_read(std::move(read))
    {
    }

    QVariant value(const char *key) const;
    QString text(const char *key) const;
    bool isEmpty(const char *key) const;
    double number(const char *key) const;
    // dd/mm/yyyy; empty for an empty value.
    QString dateText(const char *key) const;
    // A whole number as the records and texts write it; empty for an empty value.
    QString wholeText(const char *key) const;

private:
    Reader m_read;
};

// What a command makes of the row before it acts: no refusal goes on; a refusal shows its text,
// and one without a text ends the command without a word.
using vaduru::Refusal;

// A withdrawal ready to send: the record, the texts of the question and of the event row, the
// reference the reply texts name, and the first field whose value does not fit the record.
struct Withdrawal {
    RegistroOrden record;
    QString reference;
    QString question;
    QString action;
    QString overlongField;
};

// Fills a withdrawal's record, keeping the first field whose value would be cut at its width.
class WithdrawalWriter {
public:
    explicit WithdrawalWriter(Withdrawal &withdrawal)
        : m_withdrawal(withdrawal)
    {
    }
    // known: the field's name as the list shows it, for the message. An empty value leaves the
    // field unset (zero bytes, length 0).
    void put(const char *field, const QString &value, const char *known);

private:
    Withdrawal &m_withdrawal;
};

// The condition of the withdrawals: "A" the administrator, "C" per house, "M" per user; empty
// when the house's setting is neither "S" nor "N".
QString conditionOf(const AdminSession &session);
// A withdrawal names nobody's offers without a condition: it is refused, not sent.
std::optional<Refusal> conditionCheck(const AdminSession &session);

// The markets by code: "p" and "1" primary, "s" and "2" secondary, "1" and "2" shares.
bool isPrimaryMarket(const QString &codmer);
bool isSecondaryMarket(const QString &codmer);
bool isShares(const QString &codmer);
// The market's name in the event texts: "accionario primario", "primario", "accionario
// secundario", or "secundario" for any other code.
QString marketName(const QString &codmer);
// A number of the event text; an empty value writes nothing.
QString eventNumber(const OfferRow &row, const char *key, int decimals);
// " Acciones:" and the whole number for the share markets, else " Monto:" with two decimals.
QString amountPart(const QString &codmer, const OfferRow &row, const char *key);

// The house test: an empty house never matches.
bool foreignHouse(const OfferRow &row, const AdminSession &session, const char *key = "tqx_codccm");
// The owner test: an empty owner never matches; per house any owner of the house will do.
bool foreignOwner(const OfferRow &row, const AdminSession &session);
bool isOne(const OfferRow &row, const char *key);

// Whole numbers for the hand-off's fields; beyond the field's range RuntimeFailure (overflow).
qint16 toShort(double value);
qint32 toLong(double value);

// The copies of a row into the hand-off that take place only when the column has a value.
void copyText(const OfferRow &row, const char *key, QString &into);
void copyDate(const OfferRow &row, const char *key, QString &into);
void copyNumber(const OfferRow &row, const char *key, double &into);
void copyShort(const OfferRow &row, const char *key, qint16 &into);
// The client's account of the offer, into the hand-off's own account fields: always, or only
// the parts that have a value.
void copyAccount(const OfferRow &row, SelectedOfferBlock &offer, bool always);
// The seller's side of an offer handed to a modification: its price and special operation, the
// two houses, the sector, the account (whole or only its parts with a value), the agent, the
// owner, the client, the commission and the maturity. The callers have refused a row without a
// sector first.
void copySellerSide(const OfferRow &row, SelectedOfferBlock &offer, bool wholeAccount);

template <typename... Keys> bool anyEmpty(const OfferRow &row, Keys... keys)
{
    return (row.isEmpty(keys) || ...);
}

// The order windows a hand-off opens.
enum class OrderWindow { None, Primary, Secondary, Repo };
const char *orderWindowName(OrderWindow window);

// A hand-off made: the order window to open (none: nothing opens), or the refusal to show.
struct Modification {
    OrderWindow window = OrderWindow::None;
    std::optional<Refusal> refusal;
    qint16 plaliq = 0; // repo: the settlement days Tdias is counted over
};

} // namespace vaduru::offeradmin
