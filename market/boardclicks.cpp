// The board's double click (an offer taken as the counterpart of a new order) and its header
// click (the offers behind a price level, or the issue's detail). Both read the current row by
// field name and write the hand-off state before they open a window through the window table.

#include "market/FrmOBRIX101000.h"

#include "core/marketparameters.h"
#include "core/runtimeerrors.h"
#include "core/vaduru.h"
#include "platform/base/messagebox.h"
#include "platform/ui/grid.h"
#include "windowbase/childwindows.h"
#include "windowbase/windownames.h"

#include <cmath>
#include <limits>

using namespace vaduru;
namespace {

// Both limits are tested with a strict "greater than", so a value equal to the limit still passes.
constexpr double kAmountLimit = 999999999.99;
constexpr double kSharesLimit = 999999999;

// The refusals, each alone in an OK box.
const char *const kGuaranteeExpired = "Garantía para operar vencida";
const char *const kIncomplete = "La oferta no pueden ser presentada por falta de información ...Verifique";
const char *const kAmountTooLarge = "El Monto no debe de exceder de 999,999,999.99";
const char *const kSharesTooMany = "El Número de acciones no debe de exceder de 999,999,999";
const char *const kNotAvailable = "Oferta no disponible ...Verifique";
const char *const kOtherHouse = "La oferta no puede ser negociada por la casa ...Verifique";
const char *const kReferenceOnly = "Las ordenes de compra de títulos individulales son de referencia";
const char *const kIndividualTitleIncomplete = "Faltan características específicas del título individual";
const char *const kNoSecondaryAuction = "No opera modalidad remate en mercado secundario ...Verifique";

// Returns nothing so that a void handler can write "return refuse(...)" and stop in one statement.
// The texts hold accented letters, hence the UTF-8 decoding.
void refuse(const char *message)
{
    ui::messageBox(QString::fromUtf8(message), ui::Buttons::Ok);
}

// The grid's current row, read by field name.
class Level {
public:
    // Keeps a reference to the grid and no copy of the row, so each read goes to the row that is
    // current at that moment, and the grid must outlive the object.
    explicit Level(const ui::Grid &grid)
        : m_grid(grid)
    {
    }
    // A column the grid does not have gives an invalid value, which present() counts as missing.
    // The repo and the primary and secondary layouts can thus be asked for the same field names.
    QVariant value(const char *field) const
    {
        const QString name = QString::fromLatin1(field);
        return m_grid.hasColumn(name) ? m_grid.value(name) : QVariant();
    }
    // Zero counts as present: only an invalid, null or empty value is missing. Where a zero must
    // not pass, the caller adds its own test, as withOffers does.
    bool present(const char *field) const
    {
        const QVariant cell = value(field);
        return cell.isValid() && !cell.isNull() && !cell.toString().isEmpty();
    }
    bool allPresent(std::initializer_list<const char *> fields) const
    {
        return std::all_of(fields.begin(), fields.end(), [this](const char *field) { return present(field); });
    }
    QString text(const char *field) const { return present(field) ? value(field).toString() : QString(); }
    // A missing or non-numeric field reads as 0, so a caller for whom 0 and "missing" differ has
    // to ask present() first.
    double number(const char *field) const { return value(field).toDouble(); }
    // A side is with offers when its count is there and above 0.
    bool withOffers(const char *count) const { return present(count) && number(count) > 0; }
    // Rounds to the nearest whole number, halves away from zero, so 2.5 becomes 3. A value outside
    // the 16-bit range throws: 40000 would otherwise wrap to -25536 and go over as a wrong term. A
    // missing field gives 0.
    qint16 int16(const char *field) const
    {
        const qint64 whole = std::llround(number(field));
        if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
            throw RuntimeFailure(RuntimeError::Overflow);
        return qint16(whole);
    }
    // Read as 64 bits first so that the range can be tested before narrowing: 3000000000 throws
    // instead of turning into another order's number.
    qint32 int32(const char *field) const
    {
        const qint64 whole = value(field).toLongLong();
        if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
            throw RuntimeFailure(RuntimeError::Overflow);
        return qint32(whole);
    }
    QDate date(const char *field) const { return db::Recordset::toDateTime(value(field)).date(); }
    // Day first, with leading zeros; a missing date becomes empty text, not a formatted invalid
    // date.
    QString dateText(const char *field) const
    {
        return present(field) ? date(field).toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }

private:
    const ui::Grid &m_grid;
};

bool isPrimary(const QString &market)
{
    return market == QLatin1String("p") || market == QLatin1String("1");
}

// Cuts across isPrimary: "1" is primary and shares, "2" is shares but not primary, "p" is primary
// but not shares, and "s" is neither.
bool isShares(const QString &market)
{
    return market == QLatin1String("1") || market == QLatin1String("2");
}

// The size limit of the chosen side: shares for the share markets, the amount otherwise.
bool withinSizeLimit(const QString &market, double shares, double amount)
{
    // Just one measure counts for a market. In market "2", 1,000,000,000 shares are refused
    // whatever the amount; in market "s" the amount decides and the shares are not looked at. The
    // refusal is shown here, so a caller that gets false just returns.
    if (isShares(market) && shares > kSharesLimit) {
        refuse(kSharesTooMany);
        return false;
    }
    if (!isShares(market) && amount > kAmountLimit) {
        refuse(kAmountTooLarge);
        return false;
    }
    return true;
}

// The individual title's fields of a secondary fixed-income sell level.
void writeIndividualTitle(const Level &level, SelectedOfferBlock &block)
{
    // Any other level leaves the block untouched. Below, TQX_TASVIG, TQX_PERIOD and TQX_F_VENT are
    // optional: a missing one is skipped, so the block keeps what it held instead of taking a zero
    // or empty text.
    if (level.text("TQX_CODMER") != QLatin1String("s") || level.number("TQX_T_INDV") != 1)
        return;
    block.t_indv = level.int16("TQX_T_INDV");
    block.no_mul = level.int16("TQX_NO_MUL");
    if (level.present("TQX_TASVIG"))
        block.tasvig = level.number("TQX_TASVIG");
    if (level.present("TQX_PERIOD"))
        block.period = level.text("TQX_PERIOD");
    if (level.present("TQX_F_VENT"))
        block.f_vent = level.dateText("TQX_F_VENT");
}

// The columns of one side of a repo level.
struct RepoSide {
    const char *tipord, *count, *yield, *term, *settlement;
};
// Here tipord names the level's own side, because the header click shows the offers that stand
// there. The double click writes the opposite side, as it answers the offer.
constexpr RepoSide kRepoBuy{"C", "TQX_CANORC", "TQX_RENCOM", "TQX_PLACOM", "TQX_PLALIC"};
constexpr RepoSide kRepoSell{"V", "TQX_CANORV", "TQX_RENVEN", "TQX_PLAVEN", "TQX_PLALIV"};

// Writes the side of a repo level with offers; the offer book also takes its settlement days,
// which the issue detail neither needs nor requires. False, writing nothing, when a value lacks.
bool writeRepoSide(const Level &level, const RepoSide &side, bool withSettlement)
{
    // All tests come before the first write. issueOfLevel relies on this: it tries the sell side
    // and then the buy side, and a refused sell side must leave nothing behind in the block.
    if (!level.allPresent({side.yield, "TQX_VALORX", side.term}) || !level.withOffers(side.count) ||
        (withSettlement && !level.present(side.settlement)))
        return false;
    SelectedOfferBlock &block = OfertaSeleccionada;
    block.tipord = QString::fromLatin1(side.tipord);
    block.plaord = level.int16(side.term);
    if (withSettlement)
        block.plaliq = level.int16(side.settlement);
    block.valorx = level.text("TQX_VALORX");
    block.rendim = level.number(side.yield);
    block.t_indv = level.int16("TQX_T_INDV");
    return true;
}

// The call passes just the window's name and its owner; the offer itself travels in
// OfertaSeleccionada, so the block has to be filled before this is called.
void openModal(const char *window, QWidget *owner)
{
    openChildWindow(QString::fromLatin1(window), owner);
}

} // namespace

// ---- double click --------------------------------------------------------------------------

// The pending order behind the level's best sell offer; false when it is gone (refused) or the
// query failed (reported by the opener: a failed look-up never passes as "still pending").
bool FrmOBRIX101000::pendingSellOrder(db::Recordset &order, bool checkCounterpart)
{
    // The look-up needs the order's number and date together, and neither is tested here. Callers
    // first pass sellSideComplete(true) or check both fields themselves; a missing number would be
    // read as 0.
    const Level level(*GEXConsulta);
    const BoardQuery query = pendingOrderQuery(level.int32("TQX_NUMORV"), level.date("TQX_FECORV"));
    if (!connection().gOpenRSVentana(order, query.sql, query.values))
        return false;
    if (order.isEmpty()) {
        refuse(kNotAvailable);
        return false;
    }
    order.moveFirst();
    // An order without a counterpart is open to any house; one with a counterpart can be taken
    // only by that house, compared with gCasa. Callers that merely show the offers pass false and
    // skip this test. On success the recordset stays on its first row, from which the callers read
    // further fields.
    const QString counterpart = order.text(QStringLiteral("tqx_codccp"));
    if (checkCounterpart && !counterpart.isEmpty() && counterpart != gCasa) {
        refuse(kOtherHouse);
        return false;
    }
    return true;
}

int FrmOBRIX101000::clickedHalf(int column) const
{
    if (column < 1 || column > GEXConsulta->columnCount())
        return 0;
    if (repoTerminal()) {
        // Repo columns are recognised by key, whatever their place and the key's letter case. A
        // column outside both lists belongs to neither half and gives 0.
        const QString name = GEXConsulta->column(column).key().toUpper();
        if (QStringList{QStringLiteral("TQX_PLALIC"), QStringLiteral("TQX_CANORC"), QStringLiteral("TQX_VALNOC"),
                        QStringLiteral("TQX_RENCOM"), QStringLiteral("TQX_PLACOM")}
                .contains(name))
            return kBuyHalf;
        if (QStringList{QStringLiteral("TQX_PLAVEN"), QStringLiteral("TQX_RENVEN"), QStringLiteral("TQX_VALNOV"),
                        QStringLiteral("TQX_CANORV"), QStringLiteral("TQX_PLALIV")}
                .contains(name))
            return kSellHalf;
        return 0;
    }
    // Between the dividers at 4 and 10 the buy columns; from 11 to 15 the sell columns.
    const int position = GEXConsulta->column(column).position();
    // Position 7 is in the buy half and 12 in the sell half; 4, 10 and 16 give 0, for which no
    // double-click handler opens a window.
    return position >= 5 && position <= 9 ? kBuyHalf : position >= 11 && position <= 15 ? kSellHalf : 0;
}

void FrmOBRIX101000::GEXConsulta_DblClick(int column)
{
    // Runs ahead of every test, so a double click that ends early has gone through it too.
    startBoardOfferHandOff();
    const Level level(*GEXConsulta);
    // A row whose first column is blank is treated like an empty grid.
    if (GEXConsulta->rowCount() == 0 || !level.present(GEXConsulta->column(1).key().toLatin1().constData()))
        return;
    const bool dealing = gModulo == QLatin1String("O") && gAcceso == QLatin1String("C");
    if (dealing && repoTerminal() && gEstadoPrimario == QLatin1String("A"))
        return repoDoubleClick(clickedHalf(column));
    // For the primary and secondary terminal one open session is enough to get past this point;
    // the session of the level's own market is tested further down. With only the secondary
    // session open, a double click on a "p" level therefore does nothing.
    const bool anySession = gEstadoPrimario == QLatin1String("A") || gEstadoSecundario == QLatin1String("A");
    if (!dealing || !primarySecondaryTerminal() || !anySession)
        return;
    if (!level.present("TQX_MODNEG") || !level.present("TQX_CODMER"))
        return;
    // Written here for both markets, because writeSellSide carries neither the market nor the
    // modality.
    OfertaSeleccionada.codmer = level.text("TQX_CODMER");
    OfertaSeleccionada.modneg = level.text("TQX_MODNEG");
    const QString market = OfertaSeleccionada.codmer;
    if (gEstadoPrimario == QLatin1String("A") && isPrimary(market))
        return primaryDoubleClick(clickedHalf(column));
    if (gEstadoSecundario == QLatin1String("A") && (market == QLatin1String("s") || market == QLatin1String("2")))
        return secondaryDoubleClick(clickedHalf(column));
}

// Turns the clicked half into an order on the other side: a buy offer is answered with "V", a sell
// offer with "C". Each half is checked in full before its first write to the block, so a refused
// offer leaves no half-filled one.
void FrmOBRIX101000::repoDoubleClick(int half)
{
    if (gOpeGar == QLatin1String("N"))
        return refuse(kGuaranteeExpired);
    CodigoOpcion = QString::fromLatin1(optioncode::kBoardOffer);
    const Level level(*GEXConsulta);
    SelectedOfferBlock &block = OfertaSeleccionada;
    if (half == kBuyHalf) {
        if (!level.allPresent({"TQX_PLALIC", "TQX_PLACOM", "TQX_RENCOM", "TQX_VALNOC", "TQX_VALORX"}))
            return refuse(kIncomplete);
        if (level.number("TQX_VALNOC") > kAmountLimit)
            return refuse(kAmountTooLarge);
        block.tipord = QStringLiteral("V");
        block.valorx = level.text("TQX_VALORX");
        block.plaord = level.int16("TQX_PLACOM");
        block.rendim = level.number("TQX_RENCOM");
        block.valnom = level.number("TQX_VALNOC");
        block.t_indv = level.int16("TQX_T_INDV");
        block.plaliq = level.int16("TQX_PLALIC");
        return openModal(names::repoOrder, this);
    }
    if (half != kSellHalf)
        return;
    if (!level.allPresent({"TQX_PLAVEN", "TQX_RENVEN", "TQX_VALNOV", "TQX_VALORX"}))
        return refuse(kIncomplete);
    if (level.number("TQX_VALNOV") > kAmountLimit)
        return refuse(kAmountTooLarge);
    // Taking a sell offer means buying. With the rounding below, a sell yield of 7.126 goes over
    // as 7.13, while the buy half hands its yield over unrounded.
    block.tipord = QStringLiteral("C");
    block.valorx = level.text("TQX_VALORX");
    block.plaord = level.int16("TQX_PLAVEN");
    // The sell yield goes over as the window shows it, to two decimals.
    block.rendim = std::round(level.number("TQX_RENVEN") * 100) / 100;
    block.valnom = level.number("TQX_VALNOV");
    block.t_indv = level.int16("TQX_T_INDV");
    block.plaliq = level.int16("TQX_PLALIV");
    openModal(names::repoOrder, this);
}

// The sell side of a level as an order's counterpart: complete, of a positive price and size.
bool FrmOBRIX101000::sellSideComplete(bool withOrder) const
{
    const Level level(*GEXConsulta);
    const QString market = level.text("TQX_CODMER");
    // The size sits in a different column for shares than for amounts, and just the one that
    // applies to the market has to be filled.
    const char *size = isShares(market) ? "TQX_VALNOV" : "TQX_MONTOV";
    if (!level.allPresent({"TQX_PLAORD", "TQX_VALORX", "TQX_PREVEN", size}))
        return false;
    if (withOrder && !level.allPresent({"TQX_FECORV", "TQX_NUMORV"}))
        return false;
    // A term of 0 is accepted, while price and size must be above 0: term 0, price 98.5 and amount
    // 50000 pass, and the same level at price 0 does not.
    return level.number("TQX_PLAORD") >= 0 && level.number("TQX_PREVEN") > 0 && level.number(size) > 0;
}

// Tests nothing itself: call it after sellSideComplete has passed with the same withOrder, or
// missing fields go over as zeros. The side, the market and the modality are left to the caller.
void FrmOBRIX101000::writeSellSide(bool withOrder)
{
    const Level level(*GEXConsulta);
    SelectedOfferBlock &block = OfertaSeleccionada;
    if (withOrder) {
        block.numord = level.int32("TQX_NUMORV");
        block.fecord = level.dateText("TQX_FECORV");
    }
    block.plaord = level.int16("TQX_PLAORD");
    block.valorx = level.text("TQX_VALORX");
    block.precio = level.number("TQX_PREVEN");
    block.valnom = level.number(isShares(level.text("TQX_CODMER")) ? "TQX_VALNOV" : "TQX_MONTOV");
}

void FrmOBRIX101000::primaryDoubleClick(int half)
{
    if (gOpeGar == QLatin1String("N"))
        return refuse(kGuaranteeExpired);
    const Level level(*GEXConsulta);
    // Only the sell half can be taken in the primary market; a click elsewhere ends silently.
    if (half != kSellHalf || !level.present("TQX_CANORV"))
        return;
    const QString market = level.text("TQX_CODMER");
    const QString modality = level.text("TQX_MODNEG");
    // Upper-casing lets "r" and "n" in along with "R" and "N"; the original case matters again for
    // the amortisation flag below.
    const bool auction = modality.toUpper() == QLatin1String("R");
    if (modality.toUpper() != QLatin1String("N") && !auction)
        return;
    if (!sellSideComplete(true))
        return refuse(kIncomplete);
    const double shares = level.number("TQX_VALNOV");
    const double amount = level.number("TQX_MONTOV");
    // The size is tested before the look-up for "N" and after it for an auction, which settles the
    // message a user gets: an oversized auction offer that is already gone is reported as not
    // available, not as too large.
    if (!auction && !withinSizeLimit(market, shares, amount))
        return;
    db::Recordset order;
    // Only an auction offer is held to its counterpart house here.
    if (!pendingSellOrder(order, auction))
        return;
    if (auction && !withinSizeLimit(market, shares, amount))
        return;
    CodigoOpcion = QString::fromLatin1(auction ? optioncode::kBoardAuctionOffer : optioncode::kBoardOffer);
    writeSellSide(true);
    SelectedOfferBlock &block = OfertaSeleccionada;
    if (auction && !order.text(QStringLiteral("tqx_op_esp")).isEmpty())
        block.op_esp = qint16(order.integer(QStringLiteral("tqx_op_esp")));
    // The amortisation flag travels with the remainders only.
    if ((modality == QLatin1String("n") || modality == QLatin1String("r")) &&
        !order.text(QStringLiteral("tqx_conamo")).isEmpty())
        block.conamo = order.text(QStringLiteral("tqx_conamo"));
    openModal(names::primaryOrder, this);
}

void FrmOBRIX101000::secondaryDoubleClick(int half)
{
    if (gOpeGar == QLatin1String("N"))
        return refuse(kGuaranteeExpired);
    const Level level(*GEXConsulta);
    const QString market = level.text("TQX_CODMER");
    const QString modality = level.text("TQX_MODNEG");
    // Needs market "s" as well as the flag, so a share level in market "2" is never an individual
    // title.
    const bool individualTitle = market == QLatin1String("s") && level.number("TQX_T_INDV") == 1;
    SelectedOfferBlock &block = OfertaSeleccionada;
    // Shared by the two sell paths, which check TQX_F_VENT before calling it; that is why the date
    // is written without a test while TQX_PERIOD and TQX_TASVIG have one. TQX_TN_ORD goes into
    // tn_ind for any title, not just individual ones, and only when asked for.
    const auto writeIndividualSell = [&](bool withAllOrNone) {
        if (individualTitle) {
            block.t_indv = level.int16("TQX_T_INDV");
            block.no_mul = level.int16("TQX_NO_MUL");
            block.f_vent = level.dateText("TQX_F_VENT");
            if (level.present("TQX_PERIOD"))
                block.period = level.text("TQX_PERIOD");
            if (level.present("TQX_TASVIG"))
                block.tasvig = level.number("TQX_TASVIG");
        }
        if (withAllOrNone && level.present("TQX_TN_ORD"))
            block.tn_ind = level.int16("TQX_TN_ORD");
    };
    // The modality is compared exactly here, so a lower-case "n" or "r" that the primary market
    // accepts does nothing in the secondary.
    if (modality == QLatin1String("N")) {
        CodigoOpcion = QString::fromLatin1(optioncode::kBoardOffer);
        if (half == kBuyHalf && level.present("TQX_CANORC")) {
            const char *size = isShares(market) ? "TQX_VALNOC" : "TQX_MONTOC";
            if (!level.allPresent({"TQX_PLAORD", "TQX_VALORX", "TQX_PRECOM", size}) || level.number("TQX_PLAORD") < 0 ||
                level.number("TQX_PRECOM") <= 0 || level.number(size) <= 0)
                return refuse(kIncomplete);
            // Stands after the completeness test, so an incomplete buy level of an individual
            // title is reported as incomplete and not as reference only.
            if (individualTitle)
                return refuse(kReferenceOnly);
            if (!withinSizeLimit(market, level.number("TQX_VALNOC"), level.number("TQX_MONTOC")))
                return;
            block.tipord = QStringLiteral("V");
            block.plaord = level.int16("TQX_PLAORD");
            block.valorx = level.text("TQX_VALORX");
            block.precio = level.number("TQX_PRECOM");
            block.valnom = level.number(size);
            return openModal(names::secondaryOrder, this);
        }
        if (half != kSellHalf || !level.present("TQX_CANORV"))
            return;
        // An "N" level goes over by term, price and size: its order number and date are neither
        // required nor handed over, and no pending order is looked up.
        if (!sellSideComplete(false))
            return refuse(kIncomplete);
        if (individualTitle && !level.present("TQX_F_VENT"))
            return refuse(kIndividualTitleIncomplete);
        if (!withinSizeLimit(market, level.number("TQX_VALNOV"), level.number("TQX_MONTOV")))
            return;
        block.tipord = QStringLiteral("C");
        writeSellSide(false);
        writeIndividualSell(true);
        return openModal(names::secondaryOrder, this);
    }
    if (modality != QLatin1String("R") || half != kSellHalf || !level.present("TQX_CANORV"))
        return;
    if (!sellSideComplete(true))
        return refuse(kIncomplete);
    // Tested before the look-up, so no query is run when the parameter rules out secondary
    // auctions.
    if (gParSR == QLatin1String("N"))
        return refuse(kNoSecondaryAuction);
    db::Recordset order;
    if (!pendingSellOrder(order, true))
        return;
    if (individualTitle && !level.present("TQX_F_VENT"))
        return refuse(kIndividualTitleIncomplete);
    if (!withinSizeLimit(market, level.number("TQX_VALNOV"), level.number("TQX_MONTOV")))
        return;
    // The last refusal lies behind this point, so the option code and the block change only for an
    // offer that goes on to the order window.
    CodigoOpcion = QString::fromLatin1(optioncode::kBoardAuctionOffer);
    writeSellSide(true);
    if (!order.text(QStringLiteral("tqx_op_esp")).isEmpty())
        block.op_esp = qint16(order.integer(QStringLiteral("tqx_op_esp")));
    writeIndividualSell(false);
    openModal(names::secondaryOrder, this);
}

// ---- header click --------------------------------------------------------------------------

void FrmOBRIX101000::GEXConsulta_ColumnHeaderClick(int column)
{
    startBoardLevelHandOff();
    const Level level(*GEXConsulta);
    if (GEXConsulta->rowCount() == 0 || !level.present(GEXConsulta->column(1).key().toLatin1().constData()))
        return;
    if (column < 1 || column > GEXConsulta->columnCount())
        return;
    const QString caption = GEXConsulta->column(column).caption();
    // The buy and sell count columns have captions that differ only by a trailing space. Trimming
    // the caption, or dropping the space where the columns are defined, would send clicks on the
    // sell count to the buy offers.
    if (caption == QLatin1String("#Ofs"))
        return buyOffersOfLevel();
    if (caption == QLatin1String("#Ofs "))
        return sellOffersOfLevel();
    if (caption == QLatin1String("Emision"))
        return issueOfLevel();
}

void FrmOBRIX101000::buyOffersOfLevel()
{
    const Level level(*GEXConsulta);
    SelectedOfferBlock &block = OfertaSeleccionada;
    block.tipord = QStringLiteral("C");
    if (repoTerminal()) {
        if (writeRepoSide(level, kRepoBuy, true))
            openModal(names::offerBook, this);
        return;
    }
    // These fields must all be filled because together they describe the price level; a level
    // without buy offers ends silently, with no message.
    if (!level.allPresent({"TQX_VALORX", "TQX_PLAORD", "TQX_PRECOM", "TQX_MODNEG", "TQX_CODMER", "TQX_TN_ORD"}) ||
        !level.withOffers("TQX_CANORC"))
        return;
    block.codmer = level.text("TQX_CODMER");
    block.modneg = level.text("TQX_MODNEG");
    block.precio = level.number("TQX_PRECOM");
    block.plaord = level.int16("TQX_PLAORD");
    block.valorx = level.text("TQX_VALORX");
    block.tn_ord = level.int16("TQX_TN_ORD");
    block.t_indv = level.int16("TQX_T_INDV");
    // The offer book of a primary or auction level selects by order: hand it the buy order.
    if ((isPrimary(block.codmer) || block.modneg.toUpper() == QLatin1String("R")) &&
        level.allPresent({"TQX_NUMORC", "TQX_FECORC"})) {
        // The order is optional on the buy side: when its number or date is missing the offer book
        // still opens, without them.
        block.numord = level.int32("TQX_NUMORC");
        block.fecord = level.dateText("TQX_FECORC");
    }
    openModal(names::offerBook, this);
}

void FrmOBRIX101000::sellOffersOfLevel()
{
    const Level level(*GEXConsulta);
    SelectedOfferBlock &block = OfertaSeleccionada;
    block.tipord = QStringLiteral("V");
    if (repoTerminal()) {
        if (writeRepoSide(level, kRepoSell, true))
            openModal(names::offerBook, this);
        return;
    }
    if (!primarySecondaryTerminal())
        return;
    if (!level.allPresent({"TQX_MODNEG", "TQX_CODMER"}) || !level.withOffers("TQX_CANORV"))
        return;
    const QString market = level.text("TQX_CODMER");
    const QString modality = level.text("TQX_MODNEG");
    // Splits the levels in two. An auction or primary level, such as "s" with "R" or "p" with "N",
    // is handed over by its sell order; a plain secondary level, such as "2" with "N", by price,
    // term and TQX_TN_ORD.
    if (modality.toUpper() == QLatin1String("R") || isPrimary(market)) {
        if (!level.allPresent({"TQX_VALORX", "TQX_FECORV", "TQX_NUMORV"}))
            return;
        db::Recordset order;
        // Looking is allowed to every house, so the counterpart is not checked; it is passed on in
        // the block further down. The look-up comes before the writes, so an order that is gone
        // leaves only tipord set.
        if (!pendingSellOrder(order, false))
            return;
        block.codmer = market;
        block.modneg = modality;
        block.valorx = level.text("TQX_VALORX");
        block.fecord = level.dateText("TQX_FECORV");
        block.numord = level.int32("TQX_NUMORV");
        writeIndividualTitle(level, block);
        const QString specialOperation = order.text(QStringLiteral("tqx_op_esp"));
        const QString amortisation = order.text(QStringLiteral("tqx_conamo"));
        const QString counterpart = order.text(QStringLiteral("tqx_codccp"));
        if (modality == QLatin1String("n") && !amortisation.isEmpty())
            block.conamo = amortisation;
        // The three order fields depend on the exact modality: "n" can carry the amortisation
        // flag, "R" the special operation and the counterpart, "r" all of them, and a primary "N"
        // none. Empty ones are not written.
        if (modality == QLatin1String("r") || modality == QLatin1String("R")) {
            if (!specialOperation.isEmpty())
                block.op_esp = qint16(order.integer(QStringLiteral("tqx_op_esp")));
            if (!counterpart.isEmpty())
                block.codccp = counterpart;
            if (modality == QLatin1String("r") && !amortisation.isEmpty())
                block.conamo = amortisation;
        }
        return openModal(names::offerBook, this);
    }
    // No order number is asked for, since this kind of level is selected by its price and terms.
    if (!level.allPresent({"TQX_TN_ORD", "TQX_VALORX", "TQX_PLAORD", "TQX_PREVEN"}))
        return;
    block.codmer = market;
    block.modneg = modality;
    block.precio = level.number("TQX_PREVEN");
    block.plaord = level.int16("TQX_PLAORD");
    block.valorx = level.text("TQX_VALORX");
    block.tn_ord = level.int16("TQX_TN_ORD");
    writeIndividualTitle(level, block);
    openModal(names::offerBook, this);
}

void FrmOBRIX101000::issueOfLevel()
{
    const Level level(*GEXConsulta);
    SelectedOfferBlock &block = OfertaSeleccionada;
    const bool monitor = gModulo == QLatin1String("M");
    // Set before any of the tests below, so it changes even when the level turns out to have
    // nothing to open.
    gModoDetalle = QString::fromLatin1(monitor ? detailmode::kMonitor : detailmode::kOperator);
    // Reads number and date without testing them; both must have been found present by the caller.
    const auto side = [&](const char *tipord, const char *number, const char *date) {
        block.tipord = QString::fromLatin1(tipord);
        block.numord = level.int32(number);
        block.fecord = level.dateText(date);
    };
    const bool repo = repoTerminal();
    if (!repo && !primarySecondaryTerminal())
        return;
    // The monitor identifies a repo level by order, the sell order first and the buy order only if
    // the sell one lacks its number or date. The numbers come from TQX_NUMVEN and TQX_NUMCOM here,
    // not from the TQX_NUMORV and TQX_NUMORC used for the other markets.
    if (monitor && repo) {
        if (level.allPresent({"TQX_NUMVEN", "TQX_FECORV"}))
            side("V", "TQX_NUMVEN", "TQX_FECORV");
        else if (level.allPresent({"TQX_NUMCOM", "TQX_FECORC"}))
            side("C", "TQX_NUMCOM", "TQX_FECORC");
        else
            return;
        return openModal(names::issueDetail, this);
    }
    if (repo) {
        // The buy side is tried only when the sell side returns false. For a level with buy offers
        // alone the first call writes nothing and the second fills the block with "C".
        if (writeRepoSide(level, kRepoSell, false) || writeRepoSide(level, kRepoBuy, false))
            openModal(names::issueDetail, this);
        return;
    }
    if (!level.allPresent({"TQX_MODNEG", "TQX_CODMER"}))
        return;
    const QString market = level.text("TQX_CODMER");
    const QString modality = level.text("TQX_MODNEG");
    const auto level0 = [&](const char *tipord) {
        block.tipord = QString::fromLatin1(tipord);
        block.codmer = market;
        block.modneg = modality;
    };
    if (monitor) {
        if (level.allPresent({"TQX_NUMORV", "TQX_FECORV"}))
            side("V", "TQX_NUMORV", "TQX_FECORV");
        else if (level.allPresent({"TQX_NUMORC", "TQX_FECORC"}))
            side("C", "TQX_NUMORC", "TQX_FECORC");
        else
            return;
        // Passes back the side just chosen, so only the market and the modality really change. The
        // temporary bytes live until the call ends, and level0 builds its own string from them
        // before assigning.
        level0(block.tipord.toLatin1().constData());
        return openModal(names::issueDetail, this);
    }
    // Goes by the sell order alone: with no sell offers nothing opens, even if buy offers exist.
    // Unlike the offer book, the issue detail does not look up whether the order is still pending.
    if (modality.toUpper() == QLatin1String("R") || isPrimary(market)) {
        if (!level.allPresent({"TQX_NUMORV", "TQX_FECORV"}) || !level.withOffers("TQX_CANORV"))
            return;
        level0("V");
        block.numord = level.int32("TQX_NUMORV");
        block.fecord = level.dateText("TQX_FECORV");
        return openModal(names::issueDetail, this);
    }
    // The sell side wins when it is complete and has offers; otherwise the buy side is used. A
    // level with a sell price but a sell count of 0 therefore opens with the buy price and "C".
    if (level.allPresent({"TQX_TN_ORD", "TQX_VALORX", "TQX_PLAORD", "TQX_PREVEN"}) && level.withOffers("TQX_CANORV")) {
        level0("V");
        block.precio = level.number("TQX_PREVEN");
        writeIndividualTitle(level, block);
    } else if (level.allPresent({"TQX_VALORX", "TQX_PLAORD", "TQX_PRECOM", "TQX_TN_ORD"}) &&
               level.withOffers("TQX_CANORC")) {
        level0("C");
        block.precio = level.number("TQX_PRECOM");
        block.t_indv = level.int16("TQX_T_INDV");
    } else {
        return;
    }
    // Common to both sides: each branch above has already required these three fields, so they are
    // read without another test.
    block.plaord = level.int16("TQX_PLAORD");
    block.valorx = level.text("TQX_VALORX");
    block.tn_ord = level.int16("TQX_TN_ORD");
    openModal(names::issueDetail, this);
}
