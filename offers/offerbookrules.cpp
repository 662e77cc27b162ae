/*
 * Decides how the offer book window opens and behaves from the level, the session and single rows,
 * without touching the window or the database. openingMode checks the user's rights, then the
 * market family, then the side of the offers, and passes the level to a helper for that case.
 * sessionRuns and markColumn add the state of the market, which openingMode ignores, so a window
 * can open in Transfer mode while its session is not in process. The row style is worked out
 * separately for each offer.
 */
#include "offers/offerbookrules.h"

#include "core/codes.h"
#include "core/marketparameters.h"
#include "core/vaduru.h"

namespace vaduru {

OfferBookSession OfferBookSession::current()
{
    // Initialised by position, so the globals must follow the field order of OfferBookSession. The
    // result is a snapshot and has to be taken again when a session state changes.
    return {gTipoMercado, gModulo, gAcceso, gCasa, gEstadoPrimario, gEstadoSecundario, gParVM};
}

namespace {

const char *const kBuys = "KAV - Detalle de Compras";
const char *const kSells = "KAV - Detalle de Ventas";
const char *const kBuysTransfer = "KAV - Detalle de Compras - Traslado de Ventas";
const char *const kSellsTransfer = "KAV - Detalle de Ventas - Traslado de Compras";

OfferBookMode readOnly(const QString &caption)
{
    OfferBookMode mode;
    mode.kind = OfferBookMode::Kind::ReadOnly;
    mode.caption = caption;
    return mode;
}

OfferBookMode transfer(const char *caption)
{
    // A null caption leaves the text empty, which keeps the design caption until the caller sets
    // one.
    OfferBookMode mode;
    mode.kind = OfferBookMode::Kind::Transfer;
    mode.caption = caption ? QString::fromUtf8(caption) : QString();
    return mode;
}

OfferBookMode repoMode(const OfferLevel &level)
{
    OfferBookMode mode = transfer(nullptr);
    mode.repoAccount = true;
    // The account label names the user's side, opposite to the offers: buy offers need a selling
    // account. A level of neither side keeps the Transfer kind but gets no caption or label.
    if (is(level.TIPORD, "C")) {
        mode.caption = QString::fromUtf8(kBuysTransfer);
        mode.accountLabel = QStringLiteral("Cuenta Venta");
        mode.titleShown = OfferLevel::isOne(level.T_INDV);
    } else if (is(level.TIPORD, "V")) {
        mode.caption = QString::fromUtf8(kSellsTransfer);
        mode.accountLabel = QStringLiteral("Cuenta Compra");
    }
    return mode;
}

// Buy offers are taken (sold into) only when all-or-none and normal: shares, or fixed income of
// no individual title.
OfferBookMode buyOffersMode(const OfferLevel &level)
{
    const bool allOrNone = OfferLevel::isOne(level.TN_IND);
    // For example, an "s" level with MODNEG "N", TN_IND 1 and T_INDV 0 can be taken; with T_INDV 1
    // it opens read-only.
    const bool takes = is(level.MODNEG, "N") && allOrNone &&
                       (is(level.CODMER, "2") || (is(level.CODMER, "s") && OfferLevel::isZeroOrEmpty(level.T_INDV)));
    if (!takes)
        return readOnly(QString::fromUtf8(kBuys));
    OfferBookMode mode = transfer(kBuysTransfer);
    mode.accountLabel = QStringLiteral("Cuenta Venta");
    mode.sharesLayout = is(level.CODMER, "2");
    mode.optionLabel = QStringLiteral("Todo o Nada");
    mode.internationalShown = true;
    return mode;
}

OfferBookMode sellOffersMode(const OfferLevel &level, const OfferBookSession &session)
{
    const bool allOrNone = OfferLevel::isOne(level.TN_IND);
    const bool individual = OfferLevel::isOne(level.T_INDV);
    // An auction with an empty CODCCP designates no house and stays open to all of them.
    const bool otherHouseAuction = level.isAuction() && !level.CODCCP.isEmpty() && level.CODCCP != session.house;
    const bool normal = is(level.MODNEG, "N");
    // An individual title counts as plain when its NO_MUL is Null and it is not all-or-none, and
    // then opens read-only. With a NO_MUL, even 0, it can be taken.
    const bool plainFixedIncome = is(level.CODMER, "s") && !((!level.NO_MUL.isNull() && individual) || allOrNone);
    const bool plainShares = is(level.CODMER, "2") && !allOrNone;
    // The house test applies whatever the modality, whereas the plain cases close only normal
    // levels. The caption ends in a space here, unlike the one openingMode gives.
    if (otherHouseAuction || (normal && (plainFixedIncome || plainShares)))
        return readOnly(QString::fromUtf8(kSells) + QLatin1Char(' '));
    OfferBookMode mode = transfer(kSellsTransfer);
    mode.accountLabel = QStringLiteral("Cuenta Compra");
    mode.sharesLayout = is(level.CODMER, "1") || is(level.CODMER, "2");
    // Auctions come first, as a level gets only one option label. Levels that fit neither case,
    // such as a normal primary one, leave optionLabel unset.
    if (level.isAuction())
        mode.optionLabel = QStringLiteral("Op. Esp.");
    else if (normal && (((allOrNone || individual) && is(level.CODMER, "s")) || (allOrNone && is(level.CODMER, "2"))))
        mode.optionLabel = QStringLiteral("Todo o Nada");
    return mode;
}

} // namespace

OfferBookMode openingMode(const OfferLevel &level, const OfferBookSession &session)
{
    // Rights are checked before the market, so a user without them gets the plain list in the repo
    // market too.
    if (!is(session.acceso, "C") || !is(session.modulo, "O"))
        return readOnly(QString::fromUtf8(is(level.TIPORD, "V") ? kSells : kBuys));
    if (is(session.marketFamily, "R"))
        return repoMode(level);
    // An unknown market family yields the default mode, ListAsIs, with the design caption.
    if (!is(session.marketFamily, "O"))
        return {};
    if (is(level.TIPORD, "C"))
        return buyOffersMode(level);
    if (is(level.TIPORD, "V"))
        return sellOffersMode(level, session);
    return {};
}

bool sessionRuns(const OfferLevel &level, const OfferBookSession &session)
{
    if (is(session.marketFamily, "R"))
        return is(session.primaryState, "A");
    // Each market needs its own state: an open primary session does not let a secondary level
    // work. A level that is neither is never in process.
    return (level.isPrimary() && is(session.primaryState, "A")) ||
           (level.isSecondary() && is(session.secondaryState, "A"));
}

MarkColumn markColumn(const OfferLevel &level, const OfferBookSession &session, const QString &firstRowCounterpart)
{
    const bool dealer = is(session.acceso, "C") && is(session.modulo, "O");
    if (is(session.marketFamily, "R")) {
        const bool on = dealer && is(session.primaryState, "A");
        return {on, on};
    }
    const bool editable = dealer && sessionRuns(level, session);
    // Outside the repo market a column that takes no clicks is also hidden; the reverse does not
    // hold, since the last return can give editable without shown.
    if (!editable)
        return {};
    const bool allOrNone = OfferLevel::isOne(level.TN_IND);
    const bool individual = OfferLevel::isOne(level.T_INDV);
    const QString modality = level.MODNEG.toUpper();
    // A sell level "s" with T_INDV 1 and TN_IND 0 fails the first three alternatives and is shown
    // by the last. The same level on the buy side shows no marks.
    const bool normalShown =
        modality == QLatin1String("N") && (level.isPrimary() || (allOrNone && is(level.CODMER, "2")) ||
                                           (allOrNone && OfferLevel::isZeroOrEmpty(level.T_INDV)) ||
                                           (is(level.TIPORD, "V") && (individual || allOrNone)));
    const bool auctionShown = modality == QLatin1String("R") && is(level.TIPORD, "V") &&
                              (firstRowCounterpart.isEmpty() || firstRowCounterpart == session.house);
    return {normalShown || auctionShown, true};
}

bool agentColumnShown(const OfferBookSession &session)
{
    // Access "O" overrides both the module and the parameter.
    return (is(session.modulo, "M") || is(session.parVM, "S")) && !is(session.acceso, "O");
}

QString agentCaption(const QString &tipord)
{
    return is(tipord, "C") ? QStringLiteral("AC") : QStringLiteral("AV");
}

QString offerRowStyle(const OfferRow &row, const QString &marketFamily, const QString &house)
{
    QString family;
    if (is(marketFamily, "R")) {
        family = QStringLiteral("Estilo_F1");
    } else {
        const bool primary = is(row.codmer, "1") || is(row.codmer, "p");
        const bool secondary = is(row.codmer, "2") || is(row.codmer, "s");
        const QString upper = row.modneg.toUpper();
        if (primary && upper == QLatin1String("N"))
            family = QStringLiteral("Estilo_F1");
        else if (primary && upper == QLatin1String("R"))
            family = QStringLiteral("Estilo_F3");
        else if (secondary && is(row.modneg, "R"))
            family = QStringLiteral("Estilo_F4");
        else if (secondary && is(row.modneg, "N"))
            family = row.tnSub.isEmpty() ? QStringLiteral("Estilo_F2") : QStringLiteral("Estilo_F6");
    }
    // Returning here keeps a suffix from being used as a style name on its own.
    if (family.isEmpty())
        return family;
    // The test for an empty house stops rows without a codccm from counting as the user's own. A
    // normal secondary offer of the own house gives "Estilo_F2B4", even when ctapro is 1.
    if (!house.isEmpty() && row.codccm == house)
        return family + QStringLiteral("B4");
    if (row.ctapro == 1)
        return family + QStringLiteral("B9");
    return family;
}

} // namespace vaduru
