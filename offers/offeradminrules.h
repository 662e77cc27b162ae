#pragma once

// The rules of the offer administration: which commands the session may run, the refusals of a
// modification and of the withdrawals, the withdrawal records with their texts, and the copy of
// an offer into the hand-off of the order windows. Plain functions over the session's values and
// the list's current row, so that each can be tried without a window.

#include "offers/offercommon.h"

namespace vaduru::offeradmin {

// The enabled state of F7 (modify) and of F9 and F12 (the withdrawals).
struct CommandRights {
    bool modify = false;
    bool withdraw = false;
};
CommandRights commandRights(const AdminSession &session);

// The window's own checks of Modificar, by the row's market.
std::optional<Refusal> modifyCheck(const OfferRow &row, const AdminSession &session);

// ModificarOferta: resets the hand-off, sets mode "M" and code "1201001", checks the row and
// copies it into OfertaSeleccionada. The offer's account goes into the hand-off's own account
// fields; the session's house account is left alone.
// Throws RuntimeFailure (overflow) for a value beyond its 16-bit hand-off field.
Modification ModificarOferta(const OfferRow &row, const AdminSession &session);

std::optional<Refusal> withdrawOneCheck(const OfferRow &row, const AdminSession &session);
std::optional<Refusal> withdrawAllCheck(const AdminSession &session);
Withdrawal BajaOferta(const OfferRow &row, const AdminSession &session);
Withdrawal BajaGeneral(const AdminSession &session);

} // namespace vaduru::offeradmin
