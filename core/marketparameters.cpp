/*
 * Loads a market's parameters and colours from the database into the program's global variables.
 * Both loaders open gCnnPara, run their query, set the globals to defaults and then lay the rows
 * over them in rising precedence, so that the last row for a code wins. Because the query comes
 * before the reset, a query that fails leaves the earlier values in place. A row with an unusable
 * value is logged and skipped while the rest go on. A market of neither family changes no
 * variable.
 */
#include "core/marketparameters.h"

#include "core/connections.h"
#include "core/logging.h"
#include "core/runtimeerrors.h"
#include "core/vaduru.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace vaduru {

namespace {

const QString kShared = QStringLiteral("T"); // rows of the table that serve both families

// An exact comparison, case included; it decides which rows are read and which defaults apply.
bool isRepo(const QString &market)
{
    return market == QLatin1String(kRepoMarket);
}
bool isOther(const QString &market)
{
    return market == QLatin1String(kOtherMarkets);
}

// --- parameters -------------------------------------------------------------------------

enum Family { Repo = 1, Other = 2, Both = Repo | Other };

// One code of the view and the variables it feeds: a text, one or two int16 (tqx_parnu1 and
// tqx_parnu2), or a double.
struct Parameter {
    const char *code;
    // A mask of Family bits, tested with &: Both is 3 and so matches Repo (1) as well as Other
    // (2).
    int families;
    // A null pointer means that the code does not feed that kind of variable; reset and apply both
    // skip it.
    QString *text = nullptr;
    qint16 *first = nullptr;
    qint16 *second = nullptr;
    // Filled from tqx_parnu1, the same column as first, but without rounding or a range check.
    double *number = nullptr;
};

// The initializers are positional, in the order text, first, second, number, so the nullptr
// entries hold places: PR needs three of them to reach number. A code added here is also queried
// and reset, since those steps walk this table.
const Parameter kParameters[] = {
    {"VM", Both, &gParVM},
    {"PA", Repo, &gParPA},
    {"RA", Repo, nullptr, &gParRA1, &gParRA2},
    {"IP", Both, nullptr, &gParIP},
    {"MP", Both, nullptr, &gParMP},
    {"PR", Repo, nullptr, nullptr, nullptr, &gParPR},
    {"T3", Repo, nullptr, &gParT31, &gParT32},
    {"PC", Other, &gParPC},
    {"PP", Other, &gParPP},
    {"SC", Other, &gParSC},
    {"SP", Other, &gParSP},
    {"SR", Other, &gParSR},
    {"TN", Other, &gParTN},
    {"CF", Other, nullptr, nullptr, nullptr, &gParCF},
    {"CV", Other, nullptr, nullptr, nullptr, &gParCV},
    {"PF", Other, nullptr, nullptr, nullptr, &gParPF},
    {"PV", Other, nullptr, nullptr, nullptr, &gParPV},
    {"RF", Other, nullptr, nullptr, nullptr, &gParRF},
    {"RV", Other, nullptr, nullptr, nullptr, &gParRV},
    {"T1", Other, nullptr, &gParT11, &gParT12},
    {"T2", Other, nullptr, &gParT21, &gParT22},
    {"TC", Other, nullptr, &gParTC1, &gParTC2},
    {"TP", Other, nullptr, &gParTP1, &gParTP2},
    {"TR", Other, nullptr, &gParTR1, &gParTR2},
};

// What a Null column gives.
const QString kTextWhenNull = QStringLiteral("N");

// Clears the variables of both families, not just the one being loaded, so that after a change of
// market no value of the earlier family remains.
void resetParameters()
{
    for (const Parameter &parameter : kParameters) {
        if (parameter.text)
            *parameter.text = kTextWhenNull;
        if (parameter.first)
            *parameter.first = 0;
        if (parameter.second)
            *parameter.second = 0;
        if (parameter.number)
            *parameter.number = 0;
    }
}

// Returns nullptr for an unknown code and for one that belongs to the other family alone, such as
// PA when family is Other.
const Parameter *parameterFor(const QString &code, int family)
{
    for (const Parameter &parameter : kParameters) {
        if ((parameter.families & family) && code == QLatin1String(parameter.code))
            return &parameter;
    }
    return nullptr;
}

// A number of days or hundredths: the nearest integer, a half going to the even neighbour.
std::optional<qint16> asInt16(const db::Recordset &rs, const QString &column)
{
    // Null is a valid zero; the empty optional is kept for values that do not fit.
    if (rs.isNull(column))
        return qint16(0);
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(rs.number(column));
    // Checked after rounding and before the cast, which is undefined for a value out of range:
    // 32767.4 passes as 32767, while 32767.5 becomes 32768 and is refused. The condition is
    // written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(rounded >= std::numeric_limits<qint16>::min() && rounded <= std::numeric_limits<qint16>::max()))
        return std::nullopt;
    return qint16(rounded);
}

// Logs the row without asking for a message box, so a table with several bad rows does not stop
// the loading at each one. The row's description goes in parentheses after the error text.
void skipRow(const RuntimeError::Error &error, const QString &origin, const QString &row)
{
    WriteLogError(error.number, error.text() + QLatin1String(" (") + row + QLatin1Char(')'), origin, false);
}

// Applies one row to its variables, all of them or none.
void applyParameter(const Parameter &parameter, const db::Recordset &rs)
{
    const QString nu1 = QStringLiteral("tqx_parnu1");
    const QString nu2 = QStringLiteral("tqx_parnu2");
    const QString ca1 = QStringLiteral("tqx_parca1");
    // Both columns are converted before anything is assigned. A column the parameter does not use
    // counts as 0 and cannot cause a refusal. For RA with 10 and 40000 the second conversion
    // fails, so gParRA1 does not take the 10 either.
    std::optional<qint16> first = parameter.first ? asInt16(rs, nu1) : std::optional<qint16>(0);
    std::optional<qint16> second = parameter.second ? asInt16(rs, nu2) : std::optional<qint16>(0);
    if (!first || !second) {
        // The raw column texts go into the log, since the converted value does not exist for the
        // one that overflowed.
        skipRow(
            RuntimeError::Overflow, QStringLiteral("LoadParametros"),
            QStringLiteral("VQX_PARAMETROS %1: %2, %3").arg(QLatin1String(parameter.code), rs.text(nu1), rs.text(nu2)));
        return;
    }
    if (parameter.text)
        *parameter.text = rs.isNull(ca1) ? kTextWhenNull : rs.text(ca1);
    if (parameter.first)
        *parameter.first = *first;
    if (parameter.second)
        *parameter.second = *second;
    if (parameter.number)
        *parameter.number = rs.isNull(nu1) ? 0.0 : rs.number(nu1);
}

// The rows of the family. Where several rows give one code the last applied stays: the shared
// rows come first, then the other letters, the family's own letter last, so that it wins.
db::Recordset readParameters(const QString &market, int family)
{
    // One placeholder for each code of the family, so the IN list follows kParameters: seven codes
    // for the repo family, twenty for the other.
    QStringList placeholders;
    QVariantList params;
    params << QString::fromLatin1(kRepoMarket); // = 'R' for the repo family, <> 'R' for the other
    for (const Parameter &parameter : kParameters) {
        if (parameter.families & family) {
            placeholders << QStringLiteral("?");
            params << QString::fromLatin1(parameter.code);
        }
    }
    // The values are bound by position: the letter of the WHERE first, then the codes, then these
    // two for the ORDER BY. Moving a condition in the SQL means moving its value here.
    params << kShared << market;
    const QString letter = isRepo(market) ? QStringLiteral("tqx_parmer = ?") : QStringLiteral("tqx_parmer <> ?");
    // The CASE ranks a shared row 0, a row with the market's own letter 2 and the rest 1. The
    // caller applies the rows in this order and each overwrites the one before, so the sort
    // decides the value that stays; the further sort columns keep the order steady among rows of
    // equal rank.
    return gCnnPara.openRecordset(
        QStringLiteral("SELECT tqx_tippar, tqx_parnu1, tqx_parnu2, tqx_parca1, tqx_parmer FROM VQX_PARAMETROS "
                       "WHERE %1 AND tqx_tippar IN (%2) "
                       "ORDER BY CASE WHEN tqx_parmer = ? THEN 0 WHEN tqx_parmer = ? THEN 2 ELSE 1 END, "
                       "tqx_parmer, tqx_tippar")
            .arg(letter, placeholders.join(QLatin1Char(','))),
        params);
}

// --- colours ----------------------------------------------------------------------------

// One colour code, its variable and the built-in colours of each family (nullptr: empty text,
// and the table cannot set it for that family).
struct Colour {
    const char *code;
    QString *variable;
    // The built-in colours are decimal texts, while a colour from the table is stored as "&H" and
    // hexadecimal digits, so a reader of the variable must accept both forms.
    const char *repo;
    const char *other;
};

// E2, F5 and F6 have no repo colour: for that family they stay empty and their rows in the table
// are passed over.
const Colour kColours[] = {
    {"B1", &gColorB1, "13814980", "13422527"},
    {"B2", &gColorB2, "-2147483646", "8421376"},
    {"B3", &gColorB3, "16761024", "11446919"},
    {"B4", &gColorB4, "16777184", "16777190"},
    {"B5", &gColorB5, "13814980", "13422527"},
    {"B6", &gColorB6, "13814980", "13422527"},
    {"B7", &gColorB7, "16777215", "16777215"},
    {"B8", &gColorB8, "16777152", "16777152"},
    {"B9", &gColorB9, "-2147483624", "-2147483624"},
    {"FB", &gColorFB, "8421504", "8421504"},
    {"HB", &gColorHB, "16711680", "0"},
    {"FM", &gColorFM, "192", "192"},
    {"R1", &gColorR1, "16316657", "-2147483643"},
    {"R2", &gColorR2, "16053482", "16382455"},
    {"FX", &gColorFX, "192", "192"},
    {"FC", &gColorFC, "0", "0"},
    {"FP", &gColorFP, "255", "255"},
    {"FG", &gColorFG, "8388736", "8388736"},
    {"E1", &gColorE1, "32768", "16711680"},
    {"E2", &gColorE2, nullptr, "0"},
    {"F1", &gColorF1, "0", "16711680"},
    {"F2", &gColorF2, "10485760", "0"},
    {"F3", &gColorF3, "4227072", "33023"},
    {"F4", &gColorF4, "8421504", "8388736"},
    {"F5", &gColorF5, nullptr, "255"},
    {"F6", &gColorF6, nullptr, "32768"},
};

// The same for both families and not listed in kColours, so no row of the table changes them.
constexpr const char *kRemoteTextColour = "-2147483639";
constexpr const char *kRemoteBackColour = "8421631";

const char *defaultOf(const Colour &colour, const QString &market)
{
    return isRepo(market) ? colour.repo : colour.other;
}

// Writes every colour variable, also those without a built-in colour, so that none keeps the value
// of the market loaded before.
void setDefaultColours(const QString &market)
{
    for (const Colour &colour : kColours) {
        const char *builtIn = defaultOf(colour, market);
        *colour.variable = builtIn ? QString::fromLatin1(builtIn) : QString();
    }
    gColorRemotoTexto = QString::fromLatin1(kRemoteTextColour);
    gColorRemotoFondo = QString::fromLatin1(kRemoteBackColour);
}

// The family may set the code from the table when it has a built-in colour for it.
const Colour *colourFor(const QString &code, const QString &market)
{
    for (const Colour &colour : kColours) {
        // The query does not filter by code, so unknown codes reach this loop. They get the same
        // nullptr as a code without a built-in colour, and LoadColores passes over both without
        // logging.
        if (code == QLatin1String(colour.code))
            return defaultOf(colour, market) ? &colour : nullptr;
    }
    return nullptr;
}

// The windows read "&H" and up to eight hexadecimal digits; the table holds what follows the "&".
bool isReadableColour(const QString &text)
{
    // Accepts "H00FF80" and refuses "&H00FF80", "00FF80" and anything with more than eight digits.
    // The anchors make the whole text count, not a part of it.
    static const QRegularExpression hexadecimal(QStringLiteral("^[Hh][0-9A-Fa-f]{1,8}$"));
    return hexadecimal.match(text).hasMatch();
}

db::Recordset readColours(const QString &market)
{
    const QString family = QString::fromLatin1(isRepo(market) ? kRepoMarket : kOtherMarkets);
    const QString where = isRepo(market) ? QStringLiteral("tqx_parmer IN (?, ?)") : QStringLiteral("tqx_parmer <> ?");
    // The WHERE takes two values for the repo family and one for the other, and the two for the
    // ORDER BY follow. Repo thus binds R, T, T, R: its own and the shared rows are read, shared
    // first, so that its own colour replaces the shared one.
    QVariantList params;
    if (isRepo(market))
        params << QString::fromLatin1(kRepoMarket) << kShared;
    else
        params << QString::fromLatin1(kRepoMarket);
    params << kShared << family;
    return gCnnPara.openRecordset(
        QStringLiteral("SELECT tqx_tippar, tqx_vb_rgb, tqx_parmer FROM tqx_para_color WHERE %1 "
                       "ORDER BY CASE WHEN tqx_parmer = ? THEN 0 WHEN tqx_parmer = ? THEN 2 ELSE 1 END, "
                       "tqx_parmer, tqx_tippar")
            .arg(where),
        params);
}

} // namespace

void LoadParametros(const QString &market)
{
    if (!ConecPara())
        return; // reported by ConecPara
    // Zero stands for a market of neither family; the connection is then closed again with nothing
    // read or reset.
    const int family = isRepo(market) ? Repo : isOther(market) ? Other : 0;
    if (family != 0) {
        try {
            // Must stay ahead of resetParameters: if the query throws, the parameters loaded
            // before remain in use.
            db::Recordset rs = readParameters(market, family);
            resetParameters();
            for (; !rs.eof(); rs.moveNext()) {
                if (const Parameter *parameter = parameterFor(rs.text(QStringLiteral("tqx_tippar")), family))
                    applyParameter(*parameter, rs);
            }
        } catch (const db::DbError &error) {
            WriteLogError(error.number(), error.description(), QStringLiteral("LoadParametros"), true);
        }
    }
    // Reached after a reported database error as well, so the connection opened by ConecPara is
    // released either way.
    gCnnPara.close();
}

void LoadColores(const QString &market)
{
    if (!ConecPara())
        return;
    if (isRepo(market) || isOther(market)) {
        try {
            db::Recordset rs = readColours(market);
            // Placed after the query for the same reason as the parameters' reset, and before the
            // loop, which would otherwise have its colours overwritten by the defaults.
            setDefaultColours(market);
            for (; !rs.eof(); rs.moveNext()) {
                const Colour *colour = colourFor(rs.text(QStringLiteral("tqx_tippar")), market);
                if (!colour)
                    continue;
                // Taken as a QVariant so that Null can be told from an empty text; each is logged
                // under its own error.
                const QVariant value = rs.value(QStringLiteral("tqx_vb_rgb"));
                const QString row = QStringLiteral("tqx_para_color %1 %2")
                                        .arg(rs.text(QStringLiteral("tqx_parmer")), QLatin1String(colour->code));
                if (value.isNull()) {
                    // A skipped row leaves the variable as it stands, with the built-in colour or
                    // the one an earlier row of lower rank gave it.
                    skipRow(RuntimeError::InvalidUseOfNull, QStringLiteral("LoadColores"), row);
                    continue;
                }
                // Blanks around the value would fail the pattern. " H00FF80 " is trimmed, accepted
                // and stored as "&H00FF80".
                const QString text = value.toString().trimmed();
                if (!isReadableColour(text)) {
                    skipRow(RuntimeError::TypeMismatch, QStringLiteral("LoadColores"),
                            row + QLatin1String(": ") + text);
                    continue;
                }
                *colour->variable = QLatin1Char('&') + text;
            }
        } catch (const db::DbError &error) {
            WriteLogError(error.number(), error.description(), QStringLiteral("LoadColores"), true);
        }
    }
    gCnnPara.close();
}

// Session 2 and above give the capital letter; 1, 0 and negative numbers give the small one. The
// two differ by case alone, so a comparison that ignores case would merge them.
QString repoMarketCode(int session)
{
    return session > 1 ? QStringLiteral("R") : QStringLiteral("r");
}

} // namespace vaduru
