#pragma once

// The transfer of the marked offers of the offer book: the final checks of the panel against the
// marked offers, and the order record and event text of each offer taken. Plain functions over
// the window's values, so that each path can be checked field by field.

#include "core/messagingrecords.h"
#include "offers/offerbooklookups.h"
#include "offers/offerlevel.h"
#include "offers/offermarking.h"
#include "offers/offerpanelrules.h"
#include "offers/transfersession.h"
#include "orders/shared/ordercheck.h"
#include "orders/shared/siderules.h"

#include <functional>

class QWidget;

namespace ui {
class Grid;
} // namespace ui

namespace vaduru {

// The panel as the transfer reads it.
struct TransferPanel {
    QVariant valnom; // Null when empty
    QVariant numref;
    QString numtit;
    QDate fVent; // the title's, once loaded
    double tasvig = 0;
    QString period = QStringLiteral("0");
    int dv = 0; // the days to maturity the window holds: the issue's, or the loaded title's
    QString codcli, codsec, ctacli, ctatcu;
    QVariant ctacod, comccb;
};

// What the final checks read of the list: the marks counted by the counting walk and the row the
// grid stands on after it.
struct MarkedList {
    int marks = 0; // 0, 1, or 2 for two or more
    MarkedOffer first;
    int term = 0;            // column 3
    int individualTitle = 0; // repo: column 4
    OfferIssue issue;        // of the list's issue key
};

struct TransferContext {
    QString marketFamily, negAfp, parTN, house;
    QDate today;
    // Group B of the primary market asks whether to take the whole amount; true: Yes.
    std::function<bool(const QString &)> askWholeAmount;
};

struct FinalOutcome {
    std::optional<Refusal> refusal;
    int daysToMaturity = 0; // repo: D for the send walk
    // Repo: the operator's individual title, loaded by the checks into F_VENT, TASVIG, PERIOD, DV.
    std::optional<orderrules::IndividualTitleFields> title;
};

// The checks of the panel before the send walk; the client look-ups with the offer book's rules.
FinalOutcome finalChecks(const OfferLevel &level, const TransferPanel &panel, const MarkedList &list,
                         const TransferContext &context, OfferBookLookups &lookups, orderrules::ClientLookups &clients);

// The values of one marked offer the send walk reads.
struct TransferOffer {
    QVariant numord;    // column 1
    QDate fecord;       // column 14
    double amount = 0;  // column 28
    QString house;      // column 30
    QString sector;     // column 18
    int individual = 0; // repo: column 4
    QString titref;     // repo: column 34
};

// The list fields: the same on every row, read from the row the grid stands on.
struct TransferList {
    QString codtit, cserie, tiptit, rentax;
    QVariant codemi, plaord, precio;
    QVariant tIndv, noMul;  // columns 40 and 32 (repo: column 4 and nothing)
    int issueYearBasis = 0; // repo: tqx_tipano of the issue
};

// The record of one run, filled with the list fields once; each offer then adds its own.
class TransferRecord {
public:
    TransferRecord(const OfferLevel &level, const TransferPanel &panel, const TransferList &list,
                   const TransferSession &session);

    // The check of the walk: its refusal, or nothing when the offer may go.
    std::optional<Refusal> walkRefusal(const TransferOffer &offer, int daysToMaturity) const;
    // Writes the offer's fields and answers the event text of the offer.
    QString putOffer(const TransferOffer &offer);
    // The offer reference: " No " + number + " del " + date.
    static QString reference(const TransferOffer &offer);

    const RegistroOrden &record() const { return m_record; }
    // The first value put that the record would cut, as the operator knows the field; empty when
    // every value fits.
    QString overlongField() const { return m_overlong; }

private:
    void put(const char *field, const QString &value);
    QString trimmed(const char *field) const;
    void putListFields();
    void buildLogTexts();
    QString primaryOrSecondaryOffer(const TransferOffer &offer);
    QString repoOffer(const TransferOffer &offer);

    OfferLevel m_level;
    TransferPanel m_panel;
    TransferList m_list;
    TransferSession m_session;
    RegistroOrden m_record;
    QHash<QString, QString> m_values;
    QString m_overlong;
    QString m_listText, m_clientText;
};

// The columns of the offer list the transfer reads, by their place in the list's select list
// (1-based). The repo list places the individual-title flag, the issuer and the reference title
// apart from the primary and secondary list.
namespace offercolumn {
constexpr int kNumord = 1;
constexpr int kPlaord = 3;
constexpr int kValorx = 5;
constexpr int kPrecio = 12; // the repo list: the yield
constexpr int kFecord = 14;
constexpr int kCodsec = 15; // the record's title type
constexpr int kCodclb = 18;
constexpr int kCodtit = 26;
constexpr int kCserie = 27;
constexpr int kValnop = 28;
constexpr int kCodccm = 30;
constexpr int kBander = 31;
constexpr int kNoMul = 32;
constexpr int kCodemi = 36;
constexpr int kTIndv = 40;
constexpr int kRepoTIndv = 4;
constexpr int kRepoCodemi = 32;
constexpr int kRepoTitref = 34;
constexpr int kRepoRentax = 35;
} // namespace offercolumn

// One row of the offer list as the transfer reads it, its columns by name.
class TransferRow {
public:
    TransferRow(std::function<QVariant(int column)> cell, bool repo);

    bool marked() const;
    bool issueKeyMissing() const;
    QString issueKey() const;
    int term() const;
    int individualTitle() const; // repo; 0 on the other lists
    TransferList listFields(int issueYearBasis) const;
    TransferOffer offer() const;

private:
    OfferCells m_cells;
    bool m_repo;
};

// The offer book window as the transfer uses it. The list is read live: a taken offer's row leaves
// it, and the next row takes its place.
struct TransferWindow {
    QWidget *window = nullptr;
    QWidget *focusSink = nullptr; // takes the focus after a refusal
    ui::Grid *list = nullptr;
    QString caption;
    std::function<MarkedOffer()> markedOffer; // of the marked offers, once the list stands on the first
    std::function<TransferPanel()> panel;
    std::function<TransferSession()> session;
};

// The transfer of the marked offers: the counting walk, the common checks, the final checks of the
// panel, then one order record per marked offer, sent and answered one after the other, the taken
// offer's row leaving the list. True when every marked offer was taken: the window then closes.
bool transferMarkedOffers(const TransferWindow &window, OfferLevel &level, const TransferContext &context,
                          OfferBookLookups &lookups, orderrules::ClientLookups &clients);

} // namespace vaduru
