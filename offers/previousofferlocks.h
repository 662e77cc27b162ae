#pragma once

// The marks and locks of the previous offers (tqx_ordenes_p), shared by the administration and
// the transfer windows of every terminal of a house. There is no lock server: each step is one
// UPDATE whose WHERE states the state the row must be in, and the count of rows it changed says
// whether the step took effect; of two terminals racing for one row exactly one changes it. The
// lock query only explains a refusal. A mark is -1 (a grid tick, stored 1, reads as set too).
// Every value is bound; the numbers are 32-bit.

#include "platform/db/connection.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vaduru::prevoffer {

// Whose rows a user may mark, lock, release and delete: the house's (tqx_codcas) when the
// house's setting gParCas is "S", the user's own (tqx_codmie) when it is "N". Any other setting
// is no scope: every write is refused (no statement runs).
struct LockScope {
    QString houseCode;
    QString operatorCode;
    QString parCas;

    static LockScope current(); // gCasa, gOperador, gParCas
    bool valid() const;
    bool house() const { return parCas == QLatin1String("S"); }
};

// The row: its number and its date.
struct OfferKey {
    qint32 numord = 0;
    QDate fecord;
};

// The two marks: each goes with the lock of its window, "B" deletion, "T" transfer.
enum class Mark { Deletion, Transfer };

// EstadoBloqueo: the row's lock kind, holder and the kind's name ("modificar", "trasladar",
// "borrar", else empty); whatever its state, house or owner. Nullopt: no such row.
struct LockState {
    QString tipblo;
    QString codmib;
    QString nomblo;
    bool locked() const { return !tipblo.isEmpty() || !codmib.isEmpty(); }
    // Free, or held by this user with this lock kind.
    bool freeOrHeldAs(const QString &operatorCode, const char *kind) const;
};
std::optional<LockState> EstadoBloqueo(db::Connection &connection, const OfferKey &key);
QString lockName(const QString &tipblo);

// "La oferta ha sido bloqueada para " + nomblo + " por " + codmib + " ...Verifique".
QString lockRefusalText(const LockState &state);
inline constexpr const char *kOfferGone = "La oferta no existe...Verifique";

// Each returns the rows it changed; 0 too for a scope that is not valid.
// The mark of a free pending row of the scope that is not marked: -1, its lock, the user.
int markOffer(db::Connection &connection, Mark mark, const OfferKey &key, const LockScope &scope);
// The unmark of a row the user holds under that mark: 0, free.
int unmarkOffer(db::Connection &connection, Mark mark, const OfferKey &key, const LockScope &scope);
// Whether the pending row of the scope is marked for transfer under the user's own lock "T", as
// the table holds it now (the transfer's last look before it sends the offer).
bool heldForTransfer(db::Connection &connection, const OfferKey &key, const LockScope &scope);
// Every transfer mark the user holds in his scope.
int unmarkAllTransfers(db::Connection &connection, const LockScope &scope);
// The modification lock "M" of a free pending row of the scope, and its release by its holder.
int lockForModification(db::Connection &connection, const OfferKey &key, const LockScope &scope);
int releaseModification(db::Connection &connection, const OfferKey &key, const LockScope &scope);
// Both marks cleared and every lock the user holds on pending rows of his scope released.
int releaseAll(db::Connection &connection, const LockScope &scope);
// Deletion (state "B" with the deleting user as owner, his agent and the server's time): the
// rows the user marked for deletion; or every pending row of the scope, in house scope only the
// free ones and the user's own deletion marks.
int deleteMarked(db::Connection &connection, const LockScope &scope, const QString &agent);
int deleteAll(db::Connection &connection, const LockScope &scope, const QString &agent);

// The offer a mark's event row describes, as the grid's row holds it.
struct MarkedOffer {
    qint32 numord = 0;
    QDate fecord;
    qint32 plaord = 0;
    QString valorx;
    double rendim = 0;
    QString tipord;
    double valnom = 0;
    QString tiptra;
};
// "Marco " / "Desmarco " + "oferta previa " or "vencimiento " + "para eliminar No " or "para
// trasladar No " + the offer; the amount ungrouped for a mark, grouped in thousands for an unmark.
QString markEventText(Mark mark, bool marking, const MarkedOffer &offer);

// The release's event text, by window and moment, with its two trailing blanks.
enum class Window { Administration, Transfer };
enum class Moment { Opening, Closing };
QString releaseEventText(int count, Window window, Moment moment);

// The release at a sign-on: a terminal that ended (killed, cut off) while its user held marks
// or locks left them behind, and nobody else may touch those rows; the user's next sign-on frees
// them as his windows' opening would. Runs releaseAll on the connection for the signed-on user
// (LockScope::current()); when it freed any, one event row (type "1") under the origin and the
// refresh signal. A failure goes to the error routine and leaves the sign-on as it is. The count
// freed.
int releaseAtSignOn(db::Connection &connection, const QString &origin);
QString signOnReleaseEventText(int count);

// The transfer window's mark all and unmark all: "Marcar todas ..." + count + " marcadas",
// "Desmarcar todas ..." + count + " desmarcadas", of the house or of the user.
QString markAllEventText(int count, const LockScope &scope);
QString unmarkAllEventText(int count, const LockScope &scope);

// The deletions' event texts and their refusals when nothing was deleted.
QString deleteMarkedEventText(int count, const LockScope &scope);
QString deleteAllEventText(int count, const LockScope &scope);
QString nothingMarkedDeletedText(const LockScope &scope);
inline constexpr const char *kNothingDeleted = "No hay ofertas para eliminar  ...Verifique";

// The refresh signal "28" of the user and his house to the exchange (gIpServidor, gPuerto1,
// flag 0), after a step that changed rows. Its reply changes nothing here; one that is not 1, or a
// library that cannot be called, is logged as a warning (type "2") under the origin.
void sendRefreshSignal(const QString &origin, const QString &what);

} // namespace vaduru::prevoffer
