#pragma once

// The field rules of the repo order window: the issue, the reference title, and the two terms with
// the repurchase date they define. Like the other order windows' rules they are plain functions
// over the state of the form; they call the shared rules (series, blocked and foreign issues, term
// ranges, individual titles, business days, amortisations) with the repo market's differences.
// Every look-up binds its values, and one that fails refuses: a repurchase date is never judged on
// a calendar that could not be read.

#include "core/connections.h"
#include "orders/shared/marketlookups.h"
#include "orders/shared/orderform.h"
#include "orders/shared/termrules.h"

#include <optional>

namespace orderrules {

// What the repo window's rules read of its fields and state.
struct RepoForm {
    QString orderAction;        // "I", "M", "C"
    bool revalidating = false;  // Revalidando
    bool previousOffer = false; // EsOfertaPrevia
    QString tiptra;             // "D" typed, "V" generated at maturity
    QDate baseDate;             // the server date, plus gDiasHabil for a previous offer
    Rights rights;              // the foreign issues: gTitex1, gTitex2
    QString repAcc;             // gRepAcc: repos on shares

    QString tipord; // "C", "V", "*"
    QString valorx;
    bool issueAccepted = false; // VALORX's validated mark
    int yearBasis = 0;          // TIPANO
    QString tiptas;
    int individualTitle = 0; // T_INDV
    QDate issueMaturity;     // F_VENEMI
    QDate titleMaturity;     // F_VENT

    QString numtit;
    bool titleAccepted = false; // NUMTIT's validated mark
    QVariant tasvig;
    QString period;

    QVariant plaliq; // Null when empty
    QVariant plaord;
};

// The repo market's limits: the settlement days (T3), the repo days (RA) and whether the
// repurchase date may pass an amortisation payment (PA).
struct RepoTermLimits {
    TermRange settlement;
    TermRange repo;
    QString parPA;
};
RepoTermLimits repoTermLimits();

// Where the rules look: the window's connection and caption, the shared look-ups on it, and the
// connection the settlement term's non-business days are counted on (gCnnGeneral).
struct RepoLookups {
    vaduru::WindowConnection &connection;
    OrderLookups &shared;
    QString caption;
    db::Connection &general;
};

// An issue as SelectEmision reads it.
struct RepoIssue {
    IssueData data;         // codtit, cserie, tiptit, coloca, tipren, codemi, maturityDate
    int daysToMaturity = 0; // DV: on the issue's year basis, 0 for shares
    int yearBasis = 0;      // TIPANO: 1 = 360 days, 2 = 365 days
    QString tiptas;
    int individualTitle = 0; // T_INDV: fixed income without a maturity of its own
};

// SelectEmision: the issue in force under the key; shares only of the categories repos take.
Found SelectEmision(RepoLookups &lookups, const QString &key, RepoIssue &issue);

struct RepoIssueOutcome {
    QString valorx; // the key as the field shows it from now on
    std::optional<Refusal> refusal;
    bool accepted = false; // the issue block is filled from `issue` and the field takes its mark
    RepoIssue issue;
    bool showTitleRow = false; // a sell or a cross on individual titles
};

// VALORX_Validate
RepoIssueOutcome validateRepoIssue(const RepoForm &form, RepoLookups &lookups);

// CargarEmision: the issue reloaded for the whole-order check; No for an empty key.
Found CargarEmision(RepoLookups &lookups, const QString &key, RepoIssue &issue);

struct RepoTitleOutcome {
    std::optional<Refusal> refusal;
    // Loading: the title's maturity, rate, period and DV, and the field takes its mark.
    std::optional<IndividualTitleFields> fill;
    // Comparing: the screen agrees with the title table; DV refreshed.
    std::optional<int> dv;
};

// NUMTIT_Validate
RepoTitleOutcome validateRepoTitle(const RepoForm &form, RepoLookups &lookups);

// CargarTituloIndividual with the issue's year basis (DV filled).
Found CargarTituloIndividual(RepoLookups &lookups, const QString &key, int yearBasis, const QString &numtit,
                             const QString &rateType, IndividualTitleFields &fields);

// The settlement and repurchase dates of a repo: the settlement date is the base date plus the
// settlement days and the non-business days they span (Tdias), the repurchase date the settlement
// date plus the repo days. Nullopt when the non-business days could not be counted (reported).
struct RepoDates {
    int tdias = 0;
    QDate settlement;
    QDate repurchase;
};
std::optional<RepoDates> repoDates(RepoLookups &lookups, const QDate &baseDate, int plaliq, int plaord);

// Whether a repo ending on `end` stays within a maturity: on it or before it, or on the business
// day a maturity on a weekend day or a holiday rolls over to. Nullopt when the holidays could not
// be read.
std::optional<bool> repoEndWithinMaturity(RepoLookups &lookups, const QDate &end, const QDate &maturity);

// SiguienteDiaHabil on the window's connection; nullopt when the holidays could not be read.
std::optional<int> daysToBusinessDay(RepoLookups &lookups, const QDate &day);

// The term field a refusal empties.
enum class RepoTermField { Settlement, Repo };

struct RepoDaysOutcome {
    std::optional<Refusal> refusal;
    RepoTermField field = RepoTermField::Repo; // the field the refusal empties
    std::optional<int> tdias;                  // computed: Tdias takes it whatever follows
};

// PLAORD_Validate
RepoDaysOutcome validateRepoDays(const RepoForm &form, RepoLookups &lookups,
                                 const RepoTermLimits &limits = repoTermLimits());

struct SettlementOutcome {
    std::optional<Refusal> refusal; // the settlement days stay in the field
    std::optional<int> tdias;
    // The repo days checked again on the new settlement; its refusal does not hold the focus.
    std::optional<RepoDaysOutcome> repoDays;
};

// PLALIQ_Validate
SettlementOutcome validateSettlementDays(const RepoForm &form, RepoLookups &lookups,
                                         const RepoTermLimits &limits = repoTermLimits());

} // namespace orderrules
