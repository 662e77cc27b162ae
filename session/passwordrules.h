#pragma once

// The rules of the password fields: the longest password, which the sign-on and both password
// windows hold every typed text to; the rules both password windows apply to a new password; and
// the answers of the server's change (core/passwordcheck.h), which alone reads and writes the
// stored hashes and the history of the three newest replaced ones.

#include "core/passwordcheck.h"
#include "core/refusal.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>

class QWidget;
namespace ui {
class TextField;
}

#include <optional>

namespace vaduru {

// The longest password the system keeps. Every password field, the sign-on's too, takes whatever
// is typed, and a longer text is refused with a message before anything is compared or saved:
// a field that cut it as it was typed would save another password than the one the user knows.
constexpr int kLongestPassword = 20;

// The refusal of a text longer than the longest password; field: the field that typed it, which
// keeps it and takes the focus.
std::optional<Refusal> overlongPassword(const QString &typed, const QString &field);

// The rules that need no database, in their fixed order: both fields filled, equal (with
// regard to case), at least eight characters and at most the longest password, and at least one
// digit and one letter (A-Z, a-z; other characters are allowed and count as neither). The first
// rule broken is returned; its focus names the window's field TDBClave1 or TDBClave2.
std::optional<Refusal> checkNewPassword(const QString &password, const QString &confirmation);

// "Clave de acceso incorrecta"; field: the field that takes the focus.
Refusal wrongPasswordRefusal(const QString &field);

// The refusal of the server's answer to a change, in the rules' order: the current password not
// proved (as a missing user row is), a check made too soon, the new password is the current one
// (event 1520), it is one of the kept ones (event 1521). None when the change was made. origin:
// the window's caption, under which the events are written; field: the field that takes the
// focus after a refusal of the current password.
std::optional<Refusal> refusalOfChange(const PasswordAnswer &answer, const QString &origin, const QString &field);

// How a password window finds the user's enablement row: the forced change by the user code
// (and it also reads the must-change flag seg_camclv), the voluntary change by the user's house
// and agent. Either way a user without the row is still found, so that he can change the
// password the sign-on accepted.
enum class EnablementRow { ByUser, ByHouseAndAgent };

// The user query of one user (one bound parameter): seg_codusu, seg_nomusu, seg_codgrp,
// seg_codcas, seg_feccam, seg_vigclv, seg_estado, seg_fecreg, seg_codacb, seg_nomgrp,
// tmv_nomcas, tqx_titex1, tqx_titex2, tqx_repacc, tqx_negafp (and seg_camclv by user). No
// stored hash: the server compares.
QString userQuery(EnablementRow row);

// The box both windows show when a change is cancelled.
void showChangeCancelled();

// The answer of the sign-on or a password window to a refusal: its box (none when the message is
// empty), then the focus to the field it names among the window's controls.
void answerRefusal(QWidget *window, const Refusal &refusal);

// A masked entry field for a password, as both password windows use: it keeps every character
// typed, a text longer than a password included, so that the rules can refuse it whole.
ui::TextField *makePasswordField(QWidget *parent, const char *objectName);

} // namespace vaduru
