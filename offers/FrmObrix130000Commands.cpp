// The commands of the previous-offer administration: a new previous offer, the modification of
// one under its modification lock, and the two deletions.

#include "offers/FrmObrix130000.h"

#include "core/businessdays.h"
#include "core/ordertext.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "orders/repo/FrmObrix110000.h"
#include "platform/base/messagebox.h"
#include "platform/ui/grid.h"
#include "windowbase/childwindows.h"

using namespace vaduru;
namespace {

const QString kDeletionTitle = QStringLiteral("KAV - Eliminación de Ofertas Previas");

QString dateText(const QVariant &value)
{
    // A null date gives empty text instead of being converted to an invalid date and formatted.
    return value.isNull() ? QString() : orderDateText(value.toDate());
}

// The members of the chosen offer the modification fills, emptied; the title's rate, period and
// maturity keep what an earlier hand-off left (the repo window reads them only with a title).
void clearChosenOffer()
{
    SelectedOfferBlock &o = OfertaSeleccionada;
    const double tasvig = o.tasvig;
    const QString period = o.period;
    const QString fVent = o.f_vent;
    // Because o refers to the global block, this empties every member at once; the three values to
    // keep must be copied out before it and put back after it.
    o = {};
    o.tasvig = tasvig;
    o.period = period;
    o.f_vent = fVent;
}

} // namespace

void FrmObrix130000::newPreviousOffer(const QString &side)
{
    // The hand-off is prepared before the window opens, so that side and option are in place when
    // it starts.
    startPreviousOfferEntryHandOff(side);
    openChildWindow(QString::fromLatin1(FrmObrix110000::kName), this);
}

// The lock is the guard, not the lock query: of two users starting on one offer, one lock
// statement changes the row. The release runs whatever became of the modification.
void FrmObrix130000::modifyOffer()
{
    const std::optional<prevoffer::OfferKey> key = currentKey();
    if (!key)
        return;
    // Lock and release use this one scope, so the release addresses the offer in the same way as
    // the lock did, even if a setting changes while the order window is open.
    const prevoffer::LockScope scope = prevoffer::LockScope::current();
    const std::optional<prevoffer::LockState> state = prevoffer::EstadoBloqueo(connection().connection(), *key);
    if (!state)
        return;
    // This test takes no operator, unlike the check before a tick, which lets the user's own mark
    // through.
    if (state->locked()) {
        ui::messageBox(prevoffer::lockRefusalText(*state), ui::Buttons::Ok);
        return;
    }
    // Zero changed rows means that someone else took the offer between the query above and this
    // statement.
    if (prevoffer::lockForModification(connection().connection(), *key, scope) == 0) {
        showLostRace(*key);
        return;
    }
    // Built from the saved key and not from the grid, whose current row may be another one after a
    // reload. Offer 15 gives " No 15 del " followed by its date, in both signals.
    const QString reference =
        QStringLiteral(" No ") + QString::number(key->numord) + QStringLiteral(" del ") + orderDateText(key->fecord);
    signal(QStringLiteral("Bloqueo para modificar oferta previa") + reference);
    trapped(caption(), [this] { ModificarOfertaPrevia(); });
    // The second signal is sent only when the release changed a row; if the lock was already gone,
    // there is nothing to announce.
    if (prevoffer::releaseModification(connection().connection(), *key, scope) > 0)
        signal(QStringLiteral("Desbloqueo de oferta previa") + reference);
}

void FrmObrix130000::ModificarOfertaPrevia()
{
    // Must come before the filling: several members below are set only under a condition and would
    // otherwise keep the values of the offer chosen before.
    clearChosenOffer();
    AccionOrden = QStringLiteral("M");
    CodigoOpcion = QString::fromLatin1(optioncode::kPreviousOfferModification);
    const auto value = [this](const char *field) { return GEXConsulta->value(QString::fromLatin1(field)); };
    const auto text = [&](const char *field) { return value(field).toString(); };
    // If one of these five is null, the order window does not open; modifyOffer still releases the
    // lock afterwards.
    for (const char *required : {"tqx_numord", "tqx_codmer", "tqx_tipord", "tqx_modneg", "tqx_fecord"})
        if (value(required).isNull())
            return;
    SelectedOfferBlock &o = OfertaSeleccionada;
    o.codmer = text("tqx_codmer");
    o.modneg = text("tqx_modneg");
    o.tipord = text("tqx_tipord");
    o.numord = qint32(value("tqx_numord").toLongLong());
    o.fecord = dateText(value("tqx_fecord"));
    o.valorx = text("tqx_valorx");
    o.plaord = qint16(value("tqx_plaord").toInt());
    o.plaliq = qint16(value("tqx_plaliq").toInt());
    o.rendim = value("tqx_rendim").toDouble();
    o.valnom = value("tqx_valnom").toDouble();
    o.fecven = dateText(value("tqx_fecven"));
    // Members and columns do not pair up by name: codsec takes tqx_codclb, not tqx_codsec, and
    // codcli below takes tqx_codclc.
    o.codsec = text("tqx_codclb");
    o.ctacli = text("tqx_ctacli");
    o.ctacod = qint32(value("tqx_ctacod").toLongLong());
    o.ctatcu = text("tqx_ctatcu");
    o.comccb = value("tqx_comccb").toDouble();
    o.codcli = text("tqx_codclc");
    // The second client's data is copied only for type "*"; for other types these members stay as
    // clearChosenOffer left them.
    if (o.tipord == QLatin1String("*")) {
        o.codse1 = text("tqx_c_dclb");
        o.ctaclc = text("tqx_c_acli");
        o.ctacoc = qint32(value("tqx_c_acod").toLongLong());
        o.ctatcc = text("tqx_c_atcu");
        o.comccc = value("tqx_c_mccb").toDouble();
        o.codclc = text("tqx_c_dclc");
    }
    o.codmie = text("tqx_codmie");
    o.codccm = text("tqx_codcas");
    o.codacb = text("tqx_codacb");
    o.tiptra = text("tqx_tiptra");
    o.t_indv = qint16(value("tqx_t_indv").toInt());
    // The title's data counts only when t_indv is 1 and the type is not "C". Each null column is
    // skipped, so a missing rate, for example, leaves the rate clearChosenOffer kept.
    if (o.t_indv == 1 && o.tipord != QLatin1String("C")) {
        if (!value("tqx_titref").isNull())
            o.numtit = text("tqx_titref");
        if (!value("tqx_tasvig").isNull())
            o.tasvig = value("tqx_tasvig").toDouble();
        if (!value("tqx_period").isNull())
            o.period = text("tqx_period");
        if (!value("tqx_f_vent").isNull())
            o.f_vent = dateText(value("tqx_f_vent"));
    }
    // Counted from the server's date, not the terminal's clock, and captured by value for the
    // callback that hands it to the order window.
    const qint16 nonBusinessDays = DiasNoHabiles(gFechaServidor.date(), o.plaliq);
    openChildWindow(QString::fromLatin1(FrmObrix110000::kName), this, [nonBusinessDays](QWidget *window) {
        // The cast gives null for a window of another class, and then nothing is set.
        if (auto *repo = dynamic_cast<FrmObrix110000 *>(window))
            repo->Tdias = nonBusinessDays;
    });
}

bool FrmObrix130000::confirmDeletion(const QString &question)
{
    // Any answer other than Yes counts as a refusal.
    return ui::messageBox(question, ui::Buttons::YesNo, ui::Icon::Question, kDeletionTitle, 2) == ui::Answer::Yes;
}

// The marks are counted on the list as last loaded, with the lock cells of the marks made since.
void FrmObrix130000::EliminarMarcadas()
{
    // This looks at the loaded list only and spares the user a pointless question; the deletion
    // itself goes by scope in the database.
    if (ContarMarcadas() == 0) {
        ui::messageBox(
            QStringLiteral("No hay oferta marcadas por el usuario para eliminar o la pantalla no se está actualizando "
                           "...Verifique"),
            ui::Buttons::Ok);
        return;
    }
    if (!confirmDeletion(QStringLiteral("Esta seguro que desea eliminar las ofertas previas marcadas?")))
        return;
    const prevoffer::LockScope scope = prevoffer::LockScope::current();
    const int deleted = prevoffer::deleteMarked(connection().connection(), scope, gAgente);
    // Zero is possible although the list showed a mark, because the table may have changed since.
    // Then nothing is logged or signalled.
    if (deleted == 0) {
        ui::messageBox(prevoffer::nothingMarkedDeletedText(scope), ui::Buttons::Ok);
        return;
    }
    const QString text = prevoffer::deleteMarkedEventText(deleted, scope);
    prevoffer::logAndSignal(caption(), text);
}

void FrmObrix130000::EliminarOfertasPrevias()
{
    // No mark is needed here, so this question is the one barrier before the deletion of
    // everything in the scope.
    if (!confirmDeletion(QStringLiteral("Esta seguro que desea eliminar todas las ofertas previas?")))
        return;
    const prevoffer::LockScope scope = prevoffer::LockScope::current();
    const int deleted = prevoffer::deleteAll(connection().connection(), scope, gAgente);
    // An empty result ends without log or signal, since no other list has to be reloaded.
    if (deleted == 0) {
        ui::messageBox(QString::fromLatin1(prevoffer::kNothingDeleted), ui::Buttons::Ok);
        return;
    }
    const QString text = prevoffer::deleteAllEventText(deleted, scope);
    prevoffer::logAndSignal(caption(), text);
}
