/*
 * Resets the sign-on values, runs small parameterised queries and prepares the hand-off state that
 * an order window reads. A start routine has to run before its caller fills OfertaSeleccionada, or
 * it wipes the new values. The routines clear different sets of fields, and what one leaves out
 * keeps an earlier writer's value; a field that a writer newly fills therefore belongs in its
 * routine too.
 */
#include "core/vaduru.h"
#include "core/connections.h"

#include <QStringList>

namespace vaduru {

// The house, the operator and the database credentials are not touched here and keep what they
// held.
void Variables(const QString &userName)
{
    gSistema = QStringLiteral("KAV");
    gBaseDatos = QString::fromLatin1(kDataSourceAlias);
    gError = QStringLiteral("N");
    gUsuario = userName.toUpper();
    gOrden = QStringLiteral("A");
}

db::Recordset SelectFecha()
{
    db::Recordset rs;
    gOpenRS(rs, QStringLiteral("SELECT fqx_ahora() AS fecha FROM dual"));
    return rs;
}

db::Recordset Selectparcas(const QString &house)
{
    // The text goes through the shared gSql and replaces what was there; the other two queries
    // leave gSql alone.
    gSql = QStringLiteral("SELECT tmv_parkav AS parcas FROM tmv_casas WHERE tmv_codcas = ?");
    db::Recordset rs;
    gOpenRS(rs, gSql, {house});
    return rs;
}

db::Recordset Select_Habilita(const QString &house, const QString &user)
{
    db::Recordset rs;
    gOpenRS(rs,
            QStringLiteral("SELECT tqx_titex1, tqx_titex2, tqx_repacc, tqx_negafp, tqx_opegar FROM tqx_habil_tiex "
                           "WHERE tqx_codcas = ? AND tqx_codusu = ?"),
            {house, user});
    return rs;
}

namespace {

// The fields of the individual title, cleared together by every writer that hands one over; the
// title number only travels with a modification of an agreed-price offer.
void clearIndividualTitle(SelectedOfferBlock &block)
{
    // numtit is not cleared here; startAgreedModificationHandOff does that itself.
    block.f_vent.clear();
    block.t_indv = 0;
    block.no_mul = 0;
    block.tasvig = 0;
    block.period = QStringLiteral("0");
}

// The fields every agreed-price confirmation fills.
void clearAgreedOffer(SelectedOfferBlock &block)
{
    block.codmer.clear();
    block.plaord = 0;
    block.valorx.clear();
    block.valnom = 0;
    block.precio = 0;
    block.op_esp = 0;
    block.codccp.clear();
    block.numord = 0;
    block.fecord.clear();
    clearIndividualTitle(block);
}

// The selling (or only) side's client, its validity date and the offer's owner.
void clearOwnSide(SelectedOfferBlock &block)
{
    block.codcli.clear();
    block.codsec.clear();
    block.ctacli.clear();
    block.ctacod = 0;
    block.ctatcu.clear();
    block.comccb = 0;
    block.fecven.clear();
    block.codmie.clear();
    block.codccm.clear();
    block.codacb.clear();
}

// Both values are replaced together, so a code from an earlier writer cannot stay beside a new
// mode.
void setMode(const char *action, const char *code)
{
    AccionOrden = QString::fromLatin1(action);
    CodigoOpcion = QString::fromLatin1(code);
}

} // namespace

// Clears tn_ind but not tn_ord, the reverse of startBoardLevelHandOff. The client fields of both
// sides stay as they were.
void startBoardOfferHandOff()
{
    setMode("C", "");
    SelectedOfferBlock &block = OfertaSeleccionada;
    block.codmer.clear();
    block.modneg.clear();
    block.valorx.clear();
    block.plaord = 0;
    block.plaliq = 0;
    block.precio = 0;
    block.op_esp = 0;
    block.valnom = 0;
    block.codccp.clear();
    block.tipord.clear();
    block.fecven.clear();
    block.fecord.clear();
    block.numord = 0;
    clearIndividualTitle(block);
    block.tn_ind = 0;
    block.conamo = QStringLiteral("0");
    block.rendim = 0;
}

// AccionOrden is left alone, so only the code is cleared instead of calling setMode. valnom,
// fecven and tn_ind also keep their values.
void startBoardLevelHandOff()
{
    CodigoOpcion.clear();
    SelectedOfferBlock &block = OfertaSeleccionada;
    block.codmer.clear();
    block.modneg.clear();
    block.plaord = 0;
    block.valorx.clear();
    block.precio = 0;
    block.op_esp = 0;
    block.codccp.clear();
    block.conamo = QStringLiteral("0");
    block.numord = 0;
    block.fecord.clear();
    block.tipord.clear();
    block.tn_ord = 0;
    clearIndividualTitle(block);
    block.plaliq = 0;
    block.rendim = 0;
}

// The widest reset: the agreed-price fields, the own side's client and the repo values. The buying
// side of a cross (codclc to comccc) is still left as it was.
void startOfferModificationHandOff()
{
    setMode("M", optioncode::kOfferModification);
    SelectedOfferBlock &block = OfertaSeleccionada;
    clearAgreedOffer(block);
    clearOwnSide(block);
    block.modneg.clear();
    block.tipord.clear();
    block.conamo = QStringLiteral("0");
    block.tn_ord = 0;
    block.op_int = 0;
    block.numref.clear();
    block.plaliq = 0;
    block.rendim = 0;
}

// Unlike the modification below, this keeps the own side's client, validity date and owner, along
// with op_int and numref.
void startAgreedConfirmationHandOff()
{
    setMode("C", optioncode::kAgreedConfirmation);
    clearAgreedOffer(OfertaSeleccionada);
}

void startAgreedModificationHandOff()
{
    setMode("M", optioncode::kAgreedModification);
    clearAgreedOffer(OfertaSeleccionada);
    clearOwnSide(OfertaSeleccionada);
    OfertaSeleccionada.op_int = 0;
    OfertaSeleccionada.numref.clear();
    OfertaSeleccionada.numtit.clear();
}

// Of the offer block only tipord changes; every other field keeps its earlier value.
void startPreviousOfferEntryHandOff(const QString &tipord)
{
    CodigoOpcion.clear();
    OfertaSeleccionada.tipord.clear();
    setMode("I", optioncode::kPreviousOfferEntry);
    OfertaSeleccionada.tipord = tipord;
}

void startNewOrderHandOff(const char *code)
{
    setMode("I", code);
}

QString VersionNumber()
{
    QStringList parts = QString::fromLatin1(DUD2_VERSION).split(QLatin1Char('.'));
    // Padding to three parts keeps at(i) below within range. "2.05" becomes "2.5.0", a fourth part
    // is dropped, and a part that is not a number turns into 0.
    while (parts.size() < 3)
        parts << QStringLiteral("0");
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers << QString::number(parts.at(i).toInt());
    return numbers.join(QLatin1Char('.'));
}

} // namespace vaduru
