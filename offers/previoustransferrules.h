#pragma once

// The check a previous offer passes before its transfer mark may change (ValidarTraslado): the
// guarantee, the ownership and the lock for an unmark; for a mark also the offer's own data, its
// issue and individual title, the repo terms and the repurchase date's calendar, amortisations
// and maturity, and the client rules of each side. A plain function over the offer's cells, the
// session's values and a set of look-ups, so that each refusal can be shown on a small fixture.
// A look-up that fails refuses (it has been reported already, the text is then empty).

#include "offers/offerbooklookups.h"
#include "offers/previousofferlocks.h"
#include "core/refusal.h"
#include "orders/repo/repofieldrules.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vaduru::prevoffer {

// The cells of one list row, by lower-case column name (tqx_numord, ...); a missing or Null cell
// is empty.
using TransferRow = QVariantMap;

// What the check reads of the session and the market's parameters.
struct TransferSettings {
    QString opeGar, operatorCode, parCas, house;
    QString titex1, titex2, repAcc, negAfp, parPA;
    int parRA1 = 0, parRA2 = 0, parT31 = 0, parT32 = 0;
    QDate today; // gFechaServidor: the settlement and repurchase dates start from it

    static TransferSettings current();
};

class TransferLookups {
public:
    virtual ~TransferLookups() = default;
    // EstadoBloqueo; No: the offer is gone.
    virtual orderrules::Found lockState(const OfferKey &key, LockState &state) = 0;
    // SelectEmision of the repo market: the issue in force, shares only of the repo categories.
    virtual orderrules::Found issue(const QString &key, orderrules::RepoIssue &issue) = 0;
    virtual std::optional<bool> issueBlocked(const QString &key) = 0;
    // The event row of a blocked issue ("Se intento marcar la emisión ...").
    virtual void logBlockedIssue(const QString &key) = 0;
    virtual orderrules::Found individualTitle(const QString &key, int yearBasis, const QString &numtit,
                                              orderrules::IndividualTitleRow &title) = 0;
    // BuscarPeriodo and BuscarSector of this window: empty codes, "0" and "03" are none.
    virtual std::optional<bool> periodExists(const QString &code) = 0;
    virtual std::optional<bool> sectorExists(const QString &code) = 0;
    // The non-business days spanned by that many business days after the date.
    virtual std::optional<int> nonBusinessDays(const QDate &from, int businessDays) = 0;
    virtual std::optional<bool> holiday(const QDate &day) = 0;
    virtual std::optional<int> daysToBusinessDay(const QDate &day) = 0;
    // Hay_Amortizacion in the repo's form.
    virtual std::optional<bool> amortisation(const orderrules::AmortisationWindow &window) = 0;
};

// The look-ups on the window's connection, failures reported under its caption.
class DatabaseTransferLookups : public TransferLookups {
public:
    DatabaseTransferLookups(WindowConnection &connection, QString caption);
    ~DatabaseTransferLookups() override;

    orderrules::Found lockState(const OfferKey &key, LockState &state) override;
    orderrules::Found issue(const QString &key, orderrules::RepoIssue &issue) override;
    std::optional<bool> issueBlocked(const QString &key) override;
    void logBlockedIssue(const QString &key) override;
    orderrules::Found individualTitle(const QString &key, int yearBasis, const QString &numtit,
                                      orderrules::IndividualTitleRow &title) override;
    std::optional<bool> periodExists(const QString &code) override;
    std::optional<bool> sectorExists(const QString &code) override;
    std::optional<int> nonBusinessDays(const QDate &from, int businessDays) override;
    std::optional<bool> holiday(const QDate &day) override;
    std::optional<int> daysToBusinessDay(const QDate &day) override;
    std::optional<bool> amortisation(const orderrules::AmortisationWindow &window) override;

private:
    WindowConnection &m_connection;
    QString m_caption;
    DatabaseOfferBookLookups m_shared;
};

// The right to mark and transfer, asked again at each use: module "O", access "C", the repo
// session "A" and a house setting that gives a scope.
bool transferAllowed();

// ValidarTraslado: full runs every check (a mark), otherwise only those up to the lock (an unmark).
// The first refusal, without a message for a look-up that failed (reported already); none when
// the offer may change its mark.
std::optional<Refusal> ValidarTraslado(bool full, const TransferRow &row, const TransferSettings &settings,
                                       TransferLookups &lookups);

} // namespace vaduru::prevoffer
