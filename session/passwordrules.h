#pragma once

// The rules both password windows apply to a new password, and the stored form they keep:
// a salted hash in seg_usuario.seg_clvhash and, for every replaced password, one row in
// seg_histoclave with the replaced hash. Only the three newest history rows are kept.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/base/messagebox.h"

#include <QString>

class QWidget;
namespace ui {
class TextField;
}

#include <optional>

namespace vaduru {

// Which of the two entry fields takes the focus after a refusal.
enum class PasswordField { NewPassword, Confirmation };

// A refusal of the password rules: the box to show and where the focus goes.
struct PasswordRefusal {
    QString text;
    QString title;
    ui::Icon icon = ui::Icon::Exclamation;
    PasswordField focus = PasswordField::NewPassword;
};

// The rules that need no database, in their fixed order: both fields filled, equal (with
// regard to case), at least eight characters, and at least one digit and one letter (A-Z, a-z;
// other characters are allowed and count as neither). The first rule broken is returned.
std::optional<PasswordRefusal> checkNewPassword(const QString &password, const QString &confirmation);

// The refusals that follow the user and history queries.
PasswordRefusal wrongPasswordRefusal(); // "Clave de acceso incorrecta"
PasswordRefusal sameAsCurrentRefusal(); // the new password is the current one
PasswordRefusal usedBeforeRefusal();    // the new password is one of the kept ones

// Whether the password matches any hash of the history rows (column "clave").
bool usedBefore(const QString &password, const db::Recordset &history);

// How a password window finds the user's enablement row: the forced change by the user code
// (and it also reads the must-change flag seg_camclv), the voluntary change by the user's house
// and agent. Either way a user without the row is still found, so that he can change the
// password the sign-on accepted.
enum class EnablementRow { ByUser, ByHouseAndAgent };

// The user query of one user (one bound parameter): seg_codusu, seg_nomusu, seg_codgrp,
// seg_codcas, seg_feccam, seg_vigclv, seg_estado, seg_fecreg, seg_clvhash, seg_codacb,
// seg_nomgrp, tmv_nomcas, tqx_titex1, tqx_titex2, tqx_repacc, tqx_negafp (and seg_camclv by
// user).
QString userQuery(EnablementRow row);

// The history query of one user (one bound parameter), newest first: seg_codusu, clave (the
// kept hash), seg_feccam, seg_idhist.
QString historyQuery();

// How a saved change treats the must-change flag of the user row.
enum class MustChangeFlag { Clear, Keep };

// Stores a new password as one unit of work: the current hash moves into the history, the
// history is cut to its three newest rows, and the user row takes the new hash and falls due
// validityDays after the server's date. Throws DbError; nothing is kept when a step fails.
void saveNewPassword(db::Connection &connection, const QString &user, const QString &password, int validityDays,
                     MustChangeFlag flag);

// The box both windows show when a change is cancelled.
void showChangeCancelled();

// Shows a refusal as its box: the text under its title, with its icon and an OK button.
void showPasswordRefusal(const PasswordRefusal &refusal);

// A masked entry field for a password of at most 20 characters, as both password windows use.
ui::TextField *makePasswordField(QWidget *parent, const char *objectName);

} // namespace vaduru
