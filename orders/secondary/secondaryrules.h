#pragma once

// The field rules of the secondary order window: the issue, the individual title, the term, the
// validity, the price, the amount and the counterparty house. Like the primary window's they are
// plain functions over the state of the form; they call the shared rules (series, blocked and
// foreign issues, ranges, T+0 hours, multiples, market minimums, houses) with the secondary
// market's differences, and the look-ups of the secondary market's data (marketlookups).

#include "orders/shared/amountrules.h"
#include "orders/shared/marketlookups.h"
#include "orders/shared/orderform.h"

#include <optional>

namespace orderrules {

// What the secondary window's rules read of its fields ("s" fixed income, "2" shares).
struct SecondaryForm {
    QString orderAction;
    QDate today;
    bool revalidating = false;
    Rights rights; // the foreign issues: gTitex1, gTitex2

    QString modneg; // "N", "R", "P", "C"
    QString tipord; // "V", "C", "*"
    QString codmer;
    QString codccm;

    QString valorx;
    bool issueFieldEnabled = true;
    QVariant plaord;
    bool termAccepted = false; // PLAORD's validated mark
    QVariant precio;
    QVariant valnom;
    QVariant opEsp;
    QVariant mulneg;
    QVariant monmin;
    QVariant prcmin;
    QVariant prcmax;
    QVariant tIndv;
    QVariant noMul;
    QVariant peramo;
    QDate issueMaturity; // F_VENEMI
    QDate titleMaturity; // F_VENT
    QDate fecven;

    QString numtit;
    bool titleFieldEnabled = true;
    QString tiptas;
    QVariant tasvig;
    QString period;
};

// Where the rules look: the window's connection and caption, and the shared look-ups on it.
struct SecondaryLookups {
    vaduru::WindowConnection &connection;
    OrderLookups &shared;
    QString caption;
};

// An issue as SelectDatosEmision reads it, with its individual-title flag.
struct SecondaryIssue {
    IssueData data;
    QString tiptas;
    QVariant peramo;
    int individualTitle = 0; // T_INDV: fixed income without a maturity of its own
};

// SelectDatosEmision: the issue in force under the key, in any modality.
Found SelectDatosEmision(SecondaryLookups &lookups, const QString &key, SecondaryIssue &issue);

// BuscarMultiplo: the multiple and minimum of the issue, 0 for an empty one; false (the step's
// refusal) for an empty key, an empty flag, no row, a failed look-up, or an empty value where the
// flag is not 1.
bool BuscarMultiplo(SecondaryLookups &lookups, const QString &key, const QVariant &individualTitle, QVariant &mulneg,
                    QVariant &monmin);

struct SecondaryIssueOutcome {
    QString valorx;
    std::optional<Refusal> refusal;
    // On acceptance: the issue block, its multiples and band (0 for an empty value).
    SecondaryIssue issue;
    double mulneg = 0;
    double monmin = 0;
    double prcmin = 0;
    double prcmax = 0;
    bool newEntry = false; // then also T_INDV, NO_MUL and CODMER, and the screen by market
    int noMul = 0;
    QString codmer;
};

// VALORX_Validate
SecondaryIssueOutcome validateSecondaryIssue(const SecondaryForm &form, SecondaryLookups &lookups);

struct TitleOutcome {
    std::optional<Refusal> refusal;
    // A new entry's accepted title: its characteristics, and the title block closes.
    std::optional<IndividualTitleFields> fill;
};

// NUMTIT_Validate
TitleOutcome validateIndividualTitle(const SecondaryForm &form, SecondaryLookups &lookups);

struct TermOutcome {
    std::optional<Refusal> refusal;
    bool mark = false; // the term takes its validated mark and FECVEN opens
};

// PLAORD_Validate
TermOutcome validateSecondaryTerm(const SecondaryForm &form, SecondaryLookups &lookups);

// FECVEN_Validate: a refusal that clears puts the server date back into the field.
std::optional<Refusal> validateValidity(const SecondaryForm &form, SecondaryLookups &lookups);

// PRECIO_Validate and VALNOM_Validate of the secondary market.
FieldOutcome validateSecondaryPrice(const SecondaryForm &form, SecondaryLookups &lookups,
                                    const MarketMinimums &minimums = marketMinimums());
FieldOutcome validateSecondaryAmount(const SecondaryForm &form, const MarketMinimums &minimums = marketMinimums());

// The market minimums are the shared rule's, which names the markets "p" and "1": the secondary's
// "s" and "2" as it names them.
QString sharedMarket(const QString &codmer);

// A price as the price rule writes it in its messages: "$##0.000000" for shares, else
// "##0.000000%".
QString priceText(double price, const QString &codmer);

} // namespace orderrules
