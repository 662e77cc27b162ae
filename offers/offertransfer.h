#pragma once

// The transfer of the marked offers of the offer book: the final checks of the panel against the
// marked offers, and the order record and event text of each offer taken. Plain functions over
// the window's values, so that each path can be checked field by field.

#include "core/messagingrecords.h"
#include "offers/offerbooklookups.h"
#include "offers/offerlevel.h"
#include "offers/offermarking.h"
#include "offers/offerpanelrules.h"
#include "orders/shared/ordercheck.h"
#include "orders/shared/siderules.h"

#include <functional>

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
    QString tipoMercado, negAfp, parTN, casa;
    QDate today;
    // Group B of the primary market asks whether to take the whole amount; true: Yes.
    std::function<bool(const QString &)> askWholeAmount;
};

struct FinalOutcome {
    std::optional<orderrules::CheckRefusal> refusal;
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

struct TransferSession {
    QString tipoMercado, usuario, operador, agente, casa;
    int sesion = 1;
    QDate today;
};

// The record of one run, filled with the list fields once; each offer then adds its own.
class TransferRecord {
public:
    TransferRecord(const OfferLevel &level, const TransferPanel &panel, const TransferList &list,
                   const TransferSession &session);

    // The check of the walk: its refusal, or nothing when the offer may go.
    std::optional<QString> walkRefusal(const TransferOffer &offer, int daysToMaturity) const;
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

} // namespace vaduru
