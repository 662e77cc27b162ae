#pragma once

// The client, economic sector and account rules of an order side, written once for every order
// window: the primary and secondary order windows, the repo order window and the offer book's
// transfer panel each run them with a configuration of their own (SideRules) that says where
// their copy differs. The rules are plain functions of the side's values; the look-ups they ask
// for go through ClientLookups, where a failed query is told apart from "not found".

#include "core/clientrules.h"
#include "core/connections.h"
#include "orders/shared/orderform.h"

#include <optional>

namespace orderrules {

// The seller (or the only side) of an order, and the buyer of a cross.
enum class Side { Seller, Buyer };

// Which house a rule reads: the order's house field (CODCCM) or the signed-on user's (gCasa).
enum class HouseOf { Order, SignedOn };

// The default-account query of a window.
enum class DefaultAccountForm {
    Market,   // the window's market, the house of the queries
    Repo,     // the repo market ("r" or "R"), direct-client sectors only after the first session
    OfferBook // the offer book's own query, with the commission of the counter-order's side
};

// When a portfolio-management client ("02") may not buy beyond the year of the issue's basis.
enum class MaturityLimit {
    None,
    RepoOrder, // a buy (the seller block) or the buyer of a cross, once an issue is entered
    OfferBook  // in the repo market, when the shown offers are not purchases
};

// How one window's copy of the rules differs.
struct SideRules {
    HouseOf prefixHouse = HouseOf::Order;  // the client code's first two characters
    HouseOf accountHouse = HouseOf::Order; // the account client part outside the free and fund sectors
    HouseOf queryHouse = HouseOf::Order;   // the client, default-account and account look-ups
    vaduru::SectorRule sectorRule = vaduru::SectorRule::Any;
    DefaultAccountForm defaultAccount = DefaultAccountForm::Market;
    // The seller's account type and either side's house client part are tested for local
    // operators only.
    bool sellerAccountRulesLocalOnly = true;
    bool fundRules = true;      // the AFP-and-fund enablement for funds, the fund account rules
    bool crossRule = true;      // own account against portfolio management
    bool fundClientsOr = false; // the fund client-part message lists "1304, 1305 o 1306" ("y" otherwise)
    MaturityLimit maturity = MaturityLimit::None;
    bool sideNamedRevalidation = false; // re-validation keeps the code and names the side
    // The sectors whose client part need not be the house (client rule).
    QStringList accountClientFreeSectors = {QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
                                            QStringLiteral("07"), QStringLiteral("40"), QStringLiteral("41")};
    // Editing a validated client puts the house into the client part and leaves it locked
    // (the windows whose account client part is always the signed-on house).
    bool clearedClientPartLocked = false;
    // The sector field: where its client part set-up takes the house from, and whether it moves on.
    HouseOf sectorFillHouse = HouseOf::Order;
    bool sectorFillMovesOn = true;
    bool reducedSectorCheck = false; // the offer book: the client part opened as it is
};

SideRules primarySideRules();
SideRules secondarySideRules();
SideRules repoSideRules();
SideRules offerBookSideRules();

// What the side rules read besides the side's own fields.
struct SideContext {
    QString tipord;         // "V", "C", "*"; in the offer book the side of the shown offers
    QString codmer;         // the window's market
    QString codccm;         // the order's house
    QString house;          // the signed-on user's house
    QString operatorType;   // "L" local
    QString negAfp;         // the AFP-and-fund enablement the window tests
    QString valorx;         // the issue key
    int yearBasis = 0;      // TIPANO
    int daysToMaturity = 0; // DV
    QString marketType;     // gTipoMercado
    bool revalidating = false;
    QString otherSector; // the other side's sector field
};

QString houseOf(HouseOf which, const SideContext &context);

// One side's fields.
struct SideFields {
    QString codcli;
    bool clientValidated = false;
    QString codsec;
    QString ctacli;
    bool accountClientEnabled = true;
    bool accountClientTyped = false; // the operator typed the client part since it was last filled
    QVariant ctacod;
    QString ctatcu;
};

// A client's default account as its query gives it; any part may be Null.
struct DefaultAccount {
    QVariant sector, ctacli, ctacod, ctatcu;
    QVariant comccc, comccv, comccb;
};

// The account a side names, as the account look-up compares it.
struct AccountKey {
    QString codcli, sector, ctacli;
    QVariant ctacod;
    QString ctatcu;
};

// The database's answers the side rules ask for; Found::Failed when the query failed (and was
// reported where it failed).
class ClientLookups {
public:
    virtual ~ClientLookups() = default;
    // BuscarSector: the sector may be used ("03" never; an empty code is not found).
    virtual Found sector(const QString &code) = 0;
    // BuscarClienteCasa: the client is registered for the house (an empty code is not).
    virtual Found clientOfHouse(const QString &codcli) = 0;
    // SelectCuentaDefecto: the first default account of the client.
    virtual Found defaultAccount(const QString &codcli, DefaultAccount &account) = 0;
    // BuscarCuentaCliente: the client's sector and account are registered (an empty code is not).
    virtual Found account(const AccountKey &key) = 0;
};

// The look-ups on a window's own connection, every value bound.
class DatabaseClientLookups : public ClientLookups {
public:
    // house: the house of the queries; market: the window's market; negAfp: the enablement the
    // offer book's default-account query leaves the AFP clients out by; caption: under which
    // failures are reported.
    DatabaseClientLookups(vaduru::WindowConnection &connection, const SideRules &rules, QString house, QString market,
                          QString caption, QString negAfp = {});

    Found sector(const QString &code) override;
    Found clientOfHouse(const QString &codcli) override;
    Found defaultAccount(const QString &codcli, DefaultAccount &account) override;
    Found account(const AccountKey &key) override;

private:
    bool open(db::Recordset &rows, const QString &sql, const QVariantList &params);

    vaduru::WindowConnection &m_connection;
    vaduru::SectorRule m_sectorRule;
    DefaultAccountForm m_defaultForm;
    QString m_house;
    QString m_market;
    QString m_caption;
    QString m_negAfp;
};

// CODCLI_Validate / CODCLC_Validate. On acceptance with a complete default account, `fill` holds
// the account that goes into the side and locks it, with the commission when it has one.
struct ClientOutcome {
    std::optional<Refusal> refusal; // an empty message: a failed look-up, reported already
    std::optional<DefaultAccount> fill;
    QVariant commission; // Null: the commission field keeps what it holds
};
ClientOutcome validateClient(const SideContext &context, const SideFields &fields, Side side, ClientLookups &lookups,
                             const SideRules &rules);

// CODSEC_Validate / CODSE1_Validate: what becomes of the client part when the sector passes.
enum class ClientPartSetUp {
    Unchanged,
    OpenEmpty,  // enabled, emptied, the focus goes there
    OpenAsItIs, // enabled only (the offer book)
    FillAndLock // the house put in, disabled, the focus moves on when the window's copy says so
};
struct SectorOutcome {
    std::optional<Refusal> refusal;
    ClientPartSetUp clientPart = ClientPartSetUp::Unchanged;
    QString house; // for FillAndLock
    bool moveOn = false;
};
SectorOutcome validateSector(const SideContext &context, const SideFields &fields, Side side, ClientLookups &lookups,
                             const SideRules &rules);

// CTACLI_Validate / CTACLC_Validate: the client part against the sector.
std::optional<Refusal> validateAccountClient(const QString &sector, const QString &ctacli, const QString &house);

// CTATCU_Validate / CTATCC_Validate: the type completed to two digits, or refused.
struct AccountTypeOutcome {
    QString ctatcu;
    std::optional<Refusal> refusal;
};
AccountTypeOutcome validateAccountType(const QString &sector, const QString &ctacli, const QString &ctatcu,
                                       const QString &house, const SideRules &rules);

// LimpiarCuentaCliente: the client part a side starts again with, and whether it stays locked.
struct ClearedClientPart {
    QString ctacli;
    bool enabled = true;
};
ClearedClientPart clearedClientPart(const SideContext &context, const SideRules &rules);

// Sector codes as the rules name them.
bool isFundSector(const QString &sector);  // "07", "40", "41"
bool isFreeSector(const QString &sector);  // "04", "05", "06"
bool isHouseSector(const QString &sector); // "01", "02", "3x": the account is the house's own
// The client parts of the funds' own accounts, which a fund sector's account may have in place
// of the house.
inline const QStringList kFundClientParts{QStringLiteral("1304"), QStringLiteral("1305"), QStringLiteral("1306")};
// The fund sectors' account type: "03" on the house's own client part, else "01" ("07") or "02".
bool fundTypeFits(const QString &sector, const QString &ctacli, const QString &house, const QString &ctatcu);

} // namespace orderrules
