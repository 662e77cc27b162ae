#pragma once

// The rules of the agreed-price window: which command items the user's rights and the market's
// session allow, its list, the style of a row, the hand-offs of a new sale, a modification and a
// confirmation to the order windows, and the withdrawals and the rejection with their records.
// Plain functions over the session's values and the list's current row.

#include "offers/offercommon.h"

#include <QVariantList>

namespace vaduru::agreedprice {

using offeradmin::AdminSession;
using offeradmin::Modification;
using offeradmin::OfferRow;
using offeradmin::Withdrawal;

// The command items by tag: Ventas F2, Modificación F3, Eliminar F4, Eliminar Todas F6,
// Confirmar F8, Rechazar F11; Salir has no key.
enum Command { NewSale = 1, Modify = 2, DeleteOne = 3, DeleteAll = 4, Confirm = 5, Reject = 6, Close = 9 };
// The item key of a command ("F2" ... "F11").
QString itemKey(Command command);
inline constexpr Command kItems[] = {NewSale, Modify, DeleteOne, DeleteAll, Confirm, Reject};

// The window's market is primary for "p", secondary for any other value.
bool primaryWindow(const AdminSession &session);
// The window's market session is in process.
bool marketOpen(const AdminSession &session);

// The items the user's access and module allow in the window's market, whatever its session.
bool mayRun(Command command, const AdminSession &session);

// How the window opens: the items enabled (the rights, with the market's session in process),
// and for a consulting user of module "M" the read-only variant with its own caption.
struct Opening {
    QList<Command> enabled;
    bool readOnly = false;
    QString caption; // empty: the window's own
};
Opening opening(const AdminSession &session);

struct ListQuery {
    QString sql;
    QVariantList values;
};
// The agreed-price offers (modality "P") of the window's market in every state, oldest first;
// for module "O" only those of which the house is the seller or the counterparty.
ListQuery agreedListQuery(const AdminSession &session);

// The style of a row by its market (11th column), state (12th) and own-account flag (34th):
// rejected "Estilo_F5", primary "Estilo_F1", secondary "Estilo_F2", each "B9" for the own account.
QString rowStyle(const QVariant &codmer, const QVariant &state, const QVariant &ctapro);

// Ventas: mode "I" and code "2700001" for the market whose session is in process, refused when the
// guarantee has expired; nothing at all with the session closed.
Modification newSale(const AdminSession &session);
// Modificación: mode "M", code "2700003"; the offer's own account into the hand-off.
Modification ModificarPrecioConvenido(const OfferRow &row, const AdminSession &session);
// Confirmar: mode "C", code "2700002"; the seller's house becomes the hand-off's counterparty.
Modification ConfirmarPrecioConvenido(const OfferRow &row, const AdminSession &session);

// The checks of the withdrawals and of the rejection, in their order.
std::optional<Refusal> deleteOneCheck(const OfferRow &row, const AdminSession &session);
std::optional<Refusal> deleteAllCheck(const OfferRow &row, const AdminSession &session);
std::optional<Refusal> rejectCheck(const OfferRow &row, const AdminSession &session);
// The records: "3" one offer, "8" every agreed-price sale of the market, "35" the rejection.
Withdrawal EliminarOferta(const OfferRow &row, const AdminSession &session);
Withdrawal EliminarTodas(const AdminSession &session);
Withdrawal RechazarOferta(const OfferRow &row, const AdminSession &session);

} // namespace vaduru::agreedprice
