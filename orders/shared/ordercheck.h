#pragma once

// What the whole-order checks of the order windows share: the refusal with where it sends the
// focus, the verdict, the look-ups watched for a failed query, and the steps that every window
// checks an order's side by, each window in its own order, under its own numbers and words.

#include "orders/shared/orderform.h"
#include "orders/shared/siderules.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace orderrules {

using vaduru::FocusRule;

// A whole-order check's refusal: the value of its field stays and the focus goes as the rule says.
// Its message, as any refusal's (core/refusal.h): empty when nothing more is to be said, here
// because a look-up failed and its failure has been reported already.
struct CheckRefusal : Refusal {
    int check = 0; // the number of the check that failed; 0 the session and rights re-check

    CheckRefusal() { field = OnRefusal::Keep; }
    CheckRefusal(int number, QString text, QStringList fields, FocusRule focusRule = FocusRule::FirstEnabled)
        : Refusal{std::move(text), OnRefusal::Keep, std::move(fields), focusRule}
        , check(number)
    {
    }
};

enum class CheckVerdict {
    Send,      // every check passed
    Refused,   // the refusal says why and where the focus goes
    Unchanged, // a modification that changes nothing: "La oferta mantiene los valores originales"
};

// What one row of a check answers: it passes, it refuses, or its look-up failed (and was
// reported where it failed).
enum class StepTest { Passes, Refuses, Failed };

// One row of a check table: its number, its test, its message (composed only when the row
// refuses) and the fields that may take the focus.
struct CheckStep {
    int number = 0;
    std::function<StepTest()> test;
    std::function<QString()> message;
    QStringList focus;
    FocusRule rule = FocusRule::FirstEnabled;
};

// What a whole-order check answers, kept as its tables of steps run one after the other; each
// window's outcome adds what the check leaves in the window on its way.
struct CheckAnswer {
    CheckVerdict verdict = CheckVerdict::Send;
    CheckRefusal refusal;

    // Runs one table's rows in their order and stops at the first that does not pass: true when
    // every row passed; otherwise the check is refused with that row's refusal (with no message
    // when its look-up failed).
    bool passes(const QList<CheckStep> &steps);
    // A look-up the check makes between its tables failed and was reported where it failed: the
    // check ends there, refused under that number with no second message.
    bool failedAt(int number);
};

// The message of the unchanged modification.
QString unchangedModificationText();

// Gives the focus as the refusal says, to the window's fields by name; sink: the focus sink.
void focusAfterCheck(const QWidget *window, QWidget *sink, const Refusal &refusal);

// The check's verdict at the window: true lets the order go; a refusal shows its message (none
// after a failed look-up, which has been reported) and moves the focus; an unchanged modification
// says so and closes the window.
bool answerCheck(QWidget *window, QWidget *sink, CheckVerdict verdict, const Refusal &refusal);

// The look-ups, watched: the helpers that answer a plain Boolean fold a failed query into "no",
// and a failed query must end the accept instead.
class WatchedLookups : public OrderLookups {
public:
    explicit WatchedLookups(OrderLookups &inner)
        : m_inner(inner)
    {
    }

    bool failed() const { return m_failed; }

    std::optional<QStringList> completingSeries(const QString &codtit, const QString &modality) override
    {
        return watch(m_inner.completingSeries(codtit, modality));
    }
    Found issue(const QString &key, const QString &modality, IssueData &data) override
    {
        return watch(m_inner.issue(key, modality, data));
    }
    std::optional<bool> issueBlocked(const QString &key) override { return watch(m_inner.issueBlocked(key)); }
    std::optional<int> primarySales(const QString &key) override { return watch(m_inner.primarySales(key)); }
    std::optional<bool> holiday(const QDate &day) override { return watch(m_inner.holiday(day)); }
    Found settlementTerm(const QDate &negotiation, const QDate &issueDate, QVariant &term) override
    {
        return watch(m_inner.settlementTerm(negotiation, issueDate, term));
    }
    Found maximumValidity(const QDate &maturity, int term, QVariant &validity) override
    {
        return watch(m_inner.maximumValidity(maturity, term, validity));
    }
    std::optional<int> calendarDays(int businessDays) override { return watch(m_inner.calendarDays(businessDays)); }
    std::optional<bool> withinT0Hours() override { return watch(m_inner.withinT0Hours()); }
    Found multiples(const QString &key, Multiples &multiples) override
    {
        return watch(m_inner.multiples(key, multiples));
    }
    std::optional<bool> amortisationWithin(const QString &key, int term, const QDate &today) override
    {
        return watch(m_inner.amortisationWithin(key, term, today));
    }

private:
    template <class T> std::optional<T> watch(std::optional<T> answer)
    {
        m_failed = m_failed || !answer;
        return answer;
    }
    Found watch(Found answer)
    {
        m_failed = m_failed || answer == Found::Failed;
        return answer;
    }

    OrderLookups &m_inner;
    bool m_failed = false;
};

// The fund sectors' account type, on either side: which of the three steps fails (0 to 2) and its
// message.
std::optional<std::pair<int, QString>> fundAccountType(const QString &sector, const QString &ctacli,
                                                       const QString &house, const QString &ctatcu);

// A step's test from its condition, and from a look-up's answer (the step refuses on refusesOn;
// a failed look-up ends the check unanswered); a message that is composed once.
StepTest refusesWhen(bool refused);
StepTest answerOf(Found answer, Found refusesOn);
// A look-up that answers whether the step refuses; none: it failed.
StepTest answered(const std::optional<bool> &refuses);
std::function<QString()> fixedText(const QString &message);
std::function<QString()> fixedText(const char *message); // UTF-8

// ---- the steps of an order's side -----------------------------------------------------------
// Each builds one step of a window's side check, with the window's number and focus for it. The
// steps read the side's fields as the check saw them.

// What a step's message calls the side: the seller or only side by what its client does ("Vende",
// "Compra"); the buyer of a cross has wordings of its own.
struct SideWord {
    QString word;
    bool crossBuyer = false;
    static SideWord of(QString word) { return {std::move(word), false}; }
    static SideWord buyerOfCross() { return {QStringLiteral("compra"), true}; }
};

// How the house's enablement messages write "Casa Corredora".
enum class HouseTitle { Capitalised, LowerCase };

// What a client the house does not have gets from the registered-account step.
enum class UnknownClient {
    Passes,  // it goes without account, or the side's own rules decide
    Refused, // an empty code passes; an unknown one is refused with the account's message
};

// "...el sector económico del cliente que <word>...": no sector.
CheckStep sectorMissing(int number, const SideFields &side, const QString &word, QStringList focus);
// A sector the sector table does not have.
CheckStep sectorKnown(int number, ClientLookups &clients, const SideFields &side, const SideWord &word,
                      QStringList focus);
// An AFP ("04") or a fund sector, for a house without the AFP-and-fund right.
CheckStep afpRight(int number, const SideFields &side, const QString &negAfp, HouseTitle title, QStringList focus);
CheckStep fundRight(int number, const SideFields &side, const QString &negAfp, HouseTitle title, QStringList focus);
// A client code that is not six digits long, or does not begin with the house.
CheckStep sixDigits(int number, const SideFields &side, const SideWord &word, QStringList focus);
CheckStep housePrefix(int number, const SideFields &side, const QString &house, const SideWord &word,
                      QStringList focus);
// The three parts of the account missing, from first: the client part, the correlative (empty or
// not above 0), the type. Each refusal gives the focus to its part of the side's fields, or with
// thenClient to the side's client code when the part cannot take it.
QList<CheckStep> accountPartSteps(int first, const SideFields &side, const SideWord &word, Side fieldsOf,
                                  bool thenClient);
// BuscarClienteCasa and BuscarCuentaCliente: a registered client's account must be the one registered.
CheckStep registeredAccount(int number, ClientLookups &clients, const SideFields &side, const SideWord &word,
                            UnknownClient unknown, QStringList focus);
// Where the rule applies, a client part other than the house outside the free and fund sectors.
CheckStep housePart(int number, const SideFields &side, const QString &house, bool applies, QStringList focus);
// Where the rule applies, a fund sector's client part that is neither the house nor a fund's.
CheckStep fundClientPart(int number, const SideFields &side, const QString &house, bool applies, QStringList focus);
// The type against the sector outside the free and fund sectors: "01" own account (where
// ownAccountRule says), "02" portfolio management, "3x" the house's own.
CheckStep typeAgainstSector(int number, const SideFields &side, bool ownAccountRule, const SideWord &word,
                            QStringList focus);
// The fund sectors' three type steps, numbered from first.
QList<CheckStep> fundTypes(int first, const SideFields &side, const QString &house, const QStringList &focus);
// The seller or only side as the windows of the dealing markets (primary and secondary) check it,
// the side's client named by word ("Vende", "Compra"): its sector, the house's rights and the
// client code, which begins with prefixHouse, from `first` (six steps); and, once the side is
// known to go with an account, its account from `first` (ten steps).
QList<CheckStep> dealingSellerClientSteps(int first, ClientLookups &clients, const SideFields &side,
                                          const QString &word, const QString &negAfp, const QString &prefixHouse);
// The account's client part is the order's house for a local operator of the dealing module; the
// fund rules hold in the dealing module.
struct DealingAccount {
    QString orderHouse; // CODCCM
    QString house;      // the signed-on house
    bool localOperator = false;
    bool dealingModule = false;
};
QList<CheckStep> dealingSellerAccountSteps(int first, ClientLookups &clients, const SideFields &side,
                                           const QString &word, const DealingAccount &account);

// The buyer of a cross in the dealing windows, from `first`: its sector missing, unknown, and an
// AFP's for a house without the right (three steps).
QList<CheckStep> dealingBuyerSectorSteps(int first, ClientLookups &clients, const SideFields &buyer,
                                         const QString &negAfp);

// The buyer of a cross: own account ("01") and portfolio management ("02") do not deal together.
CheckStep ownAccountAgainstPortfolio(int number, const SideFields &seller, const SideFields &buyer, QStringList focus);

// Two amounts or prices alike to the millionth; two empty ones alike too.
bool sameAmount(const QVariant &a, const QVariant &b);

// The sectors whose account client part need not be the order's house.
bool freeOrFundSector(const QString &sector);

} // namespace orderrules
