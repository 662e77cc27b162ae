#include "orders/shared/ordercheck.h"

#include "core/clientrules.h"
#include "orders/shared/amountrules.h"
#include "orders/shared/siderules.h"
#include "platform/base/messagebox.h"

#include <cmath>
#include <stdexcept>

#include <QWidget>

namespace orderrules {

QString unchangedModificationText()
{
    return QStringLiteral("La oferta mantiene los valores originales");
}

bool CheckAnswer::passes(const QList<CheckStep> &steps)
{
    for (const CheckStep &step : steps) {
        switch (step.test()) {
        case StepTest::Passes: continue;
        case StepTest::Refuses:
            verdict = CheckVerdict::Refused;
            refusal = {step.number, step.message(), step.focus, step.rule};
            return false;
        case StepTest::Failed: return failedAt(step.number);
        }
    }
    return true;
}

bool CheckAnswer::failedAt(int number)
{
    verdict = CheckVerdict::Refused;
    refusal = {number, QString(), {}, FocusRule::IfEnabled};
    return false;
}

namespace {

// The window's control that a refusal names for the focus. A name that matches none is a fault
// of the rule that gave it (a control renamed, say), not a field to pass over.
QWidget *controlNamed(const QWidget *window, const QString &name)
{
    QWidget *control = name.isEmpty() ? nullptr : window->findChild<QWidget *>(name);
    if (!control)
        throw std::out_of_range("the window has no control named \"" + name.toStdString() +
                                "\" to take a refusal's focus");
    return control;
}

} // namespace

void focusAfterCheck(const QWidget *window, QWidget *sink, const Refusal &refusal)
{
    // The focus sink's own name stands for the sink, which the first rule falls back on anyway.
    const auto isSink = [sink](const QString &name) { return name == sink->objectName(); };
    if (refusal.rule == FocusRule::Only) {
        const QString name = refusal.focus.value(0);
        (isSink(name) ? sink : controlNamed(window, name))->setFocus();
        return;
    }
    for (const QString &name : refusal.focus) {
        if (isSink(name))
            continue;
        QWidget *field = controlNamed(window, name);
        if (field->isEnabled() && field->isVisible()) {
            field->setFocus();
            return;
        }
    }
    if (refusal.rule == FocusRule::FirstEnabled)
        sink->setFocus();
}

bool answerCheck(QWidget *window, QWidget *sink, CheckVerdict verdict, const Refusal &refusal)
{
    switch (verdict) {
    case CheckVerdict::Send: return true;
    case CheckVerdict::Unchanged:
        ui::messageBox(unchangedModificationText(), ui::Buttons::Ok);
        window->close();
        return false;
    case CheckVerdict::Refused:
        if (!refusal.message.isEmpty())
            ui::messageBox(refusal.message, ui::Buttons::Ok);
        focusAfterCheck(window, sink, refusal);
        return false;
    }
    return false;
}

std::optional<std::pair<int, QString>> fundAccountType(const QString &sector, const QString &ctacli,
                                                       const QString &house, const QString &ctatcu)
{
    if (is(sector, "07") && ctacli != house && !is(ctatcu, "01"))
        return std::make_pair(
            0, QStringLiteral("El tipo de cuenta debe de ser 01 para el Sector Economico declarado...Verifique"));
    if (is(sector, "07") && ctacli == house && !is(ctatcu, "03"))
        return std::make_pair(
            1, QStringLiteral("El tipo de cuenta debe de ser 03 para el Sector Economico declarado...Verifique"));
    if ((is(sector, "40") || is(sector, "41")) && !fundTypeFits(sector, ctacli, house, ctatcu))
        return std::make_pair(
            2, QStringLiteral("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique"));
    return std::nullopt;
}

namespace {

std::function<QString()> fixed(const QString &message)
{
    return fixedText(message);
}

// The side's message: the seller's wording with its word in place of %1, or the cross buyer's.
std::function<QString()> worded(const SideWord &word, const char *seller, const char *crossBuyer)
{
    return fixed(word.crossBuyer ? QString::fromUtf8(crossBuyer) : QString::fromUtf8(seller).arg(word.word));
}

// The side's message where the seller's wording names no side.
std::function<QString()> wordedAlike(const SideWord &word, const char *seller, const char *crossBuyer)
{
    return fixed(QString::fromUtf8(word.crossBuyer ? crossBuyer : seller));
}

QString houseRightText(HouseTitle title, const char *what)
{
    return (title == HouseTitle::Capitalised ? QStringLiteral("La Casa Corredora")
                                             : QStringLiteral("La Casa corredora")) +
           QStringLiteral(" no esta autorizada a operar con ") + QString::fromUtf8(what) +
           QStringLiteral(" ... Verifique ");
}

} // namespace

StepTest refusesWhen(bool refused)
{
    return refused ? StepTest::Refuses : StepTest::Passes;
}

StepTest answerOf(Found answer, Found refusesOn)
{
    if (answer == Found::Failed)
        return StepTest::Failed;
    return refusesWhen(answer == refusesOn);
}

StepTest answered(const std::optional<bool> &refuses)
{
    return !refuses ? StepTest::Failed : refusesWhen(*refuses);
}

std::function<QString()> fixedText(const QString &message)
{
    return [message] { return message; };
}

std::function<QString()> fixedText(const char *message)
{
    return fixedText(QString::fromUtf8(message));
}

CheckStep sectorMissing(int number, const SideFields &side, const QString &word, QStringList focus)
{
    return {number, [side] { return refusesWhen(side.codsec.isEmpty()); },
            fixed(QStringLiteral("A la oferta le falta ingresar el sector económico del cliente que ") + word +
                  QStringLiteral(" ...Verifique")),
            std::move(focus)};
}

CheckStep sectorKnown(int number, ClientLookups &clients, const SideFields &side, const SideWord &word,
                      QStringList focus)
{
    return {number, [&clients, side] { return answerOf(clients.sector(side.codsec), Found::No); },
            worded(word, "El Sector Económico del Cliente que %1 No es válido ...Verifique",
                   "El Sector Económico del Cliente que Compra No Existe ...Verifique"),
            std::move(focus)};
}

CheckStep afpRight(int number, const SideFields &side, const QString &negAfp, HouseTitle title, QStringList focus)
{
    return {number, [side, negAfp] { return refusesWhen(is(side.codsec, "04") && is(negAfp, "N")); },
            fixed(houseRightText(title, "AFP's")), std::move(focus)};
}

CheckStep fundRight(int number, const SideFields &side, const QString &negAfp, HouseTitle title, QStringList focus)
{
    return {number, [side, negAfp] { return refusesWhen(isFundSector(side.codsec) && is(negAfp, "N")); },
            fixed(houseRightText(title, "Fondos de Inversión")), std::move(focus)};
}

CheckStep sixDigits(int number, const SideFields &side, const SideWord &word, QStringList focus)
{
    return {number,
            [side] {
                return refusesWhen(!side.codcli.isEmpty() && !vaduru::clientrules::isSixRecordCharacters(side.codcli));
            },
            worded(word, "El Cliente casa que %1 debe tener 6 dígitos ...Verifique",
                   "El Cliente casa debe tener 6 dígitos ...Verifique"),
            std::move(focus)};
}

CheckStep housePrefix(int number, const SideFields &side, const QString &house, const SideWord &word, QStringList focus)
{
    const QString opening = word.crossBuyer
                                ? QStringLiteral("El Cliente casa debe de iniciar con ")
                                : QStringLiteral("El Cliente casa que %1 debe de iniciar con ").arg(word.word);
    return {number,
            [side, house] {
                return refusesWhen(!side.codcli.isEmpty() && !vaduru::clientrules::startsWithHouse(side.codcli, house));
            },
            fixed(opening + house + QStringLiteral(" ...Verifique")), std::move(focus)};
}

QList<CheckStep> accountPartSteps(int first, const SideFields &side, const SideWord &word, Side fieldsOf,
                                  bool thenClient)
{
    const bool buyer = fieldsOf == Side::Buyer;
    const auto focus = [buyer, thenClient](const char *seller, const char *buyerField) {
        QStringList names{QString::fromLatin1(buyer ? buyerField : seller)};
        if (thenClient)
            names << (buyer ? QStringLiteral("CODCLC") : QStringLiteral("CODCLI"));
        return names;
    };
    return {
        {first, [side] { return refusesWhen(side.ctacli.isEmpty()); },
         fixed(QStringLiteral("A la oferta le falta ingresar el cliente de la cuenta del cliente que ") + word.word +
               QStringLiteral(" ...Verifique")),
         focus("CTACLI", "CTACLC")},
        {first + 1, [side] { return refusesWhen(!hasValue(side.ctacod) || numberOf(side.ctacod) <= 0); },
         worded(word, "A la oferta le falta ingresar el correlativo de cuenta del cliente que %1 ...Verifique",
                "A la oferta le falta ingresar el correlativo de la cuenta del cliente que compra ...Verifique"),
         focus("CTACOD", "CTACOC")},
        {first + 2, [side] { return refusesWhen(side.ctatcu.isEmpty()); },
         worded(word, "A la oferta le falta ingresar el tipo de la cuenta del cliente que %1 ...Verifique",
                "A la oferta le falta ingresar el tipo de cuenta del cliente que compra ...Verifique"),
         focus("CTATCU", "CTATCC")},
    };
}

CheckStep registeredAccount(int number, ClientLookups &clients, const SideFields &side, const SideWord &word,
                            UnknownClient unknown, QStringList focus)
{
    const auto test = [&clients, side, unknown] {
        if (unknown == UnknownClient::Refused && side.codcli.isEmpty())
            return StepTest::Passes;
        const Found registered = clients.clientOfHouse(side.codcli);
        if (registered == Found::Failed)
            return StepTest::Failed;
        if (registered == Found::No)
            return refusesWhen(unknown == UnknownClient::Refused);
        return answerOf(clients.account({side.codcli, side.codsec, side.ctacli, side.ctacod, side.ctatcu}), Found::No);
    };
    const QString message = word.crossBuyer
                                ? QStringLiteral("La información del cliente casa no corresponde ...Verifique")
                                : QStringLiteral("La información del cliente ") + side.codcli +
                                      QStringLiteral(" no corresponde con la registrada ...Verifique");
    return {number, test, fixed(message), std::move(focus)};
}

CheckStep housePart(int number, const SideFields &side, const QString &house, bool applies, QStringList focus)
{
    return {number,
            [side, house, applies] {
                return refusesWhen(applies && !freeOrFundSector(side.codsec) && side.ctacli != house);
            },
            fixed(QStringLiteral("El cliente de la cuenta debe ser ") + house +
                  QStringLiteral(" para el sector económico especificado...Verifique")),
            std::move(focus)};
}

CheckStep fundClientPart(int number, const SideFields &side, const QString &house, bool applies, QStringList focus)
{
    return {number,
            [side, house, applies] {
                return refusesWhen(applies && isFundSector(side.codsec) && side.ctacli != house &&
                                   !kFundClientParts.contains(side.ctacli));
            },
            fixed(QStringLiteral("El cliente de la cuenta debe ser ") + house +
                  QStringLiteral(", 1304, 1305 y 1306 para el sector económico especificado...Verifique")),
            std::move(focus)};
}

CheckStep typeAgainstSector(int number, const SideFields &side, bool ownAccountRule, const SideWord &word,
                            QStringList focus)
{
    const auto test = [side, ownAccountRule] {
        const QString &sector = side.codsec;
        const QString &type = side.ctatcu;
        const bool wrong = (is(sector, "01") && !is(type, "01") && ownAccountRule) ||
                           (is(sector, "02") && !is(type, "02")) ||
                           (sector.startsWith(QLatin1Char('3')) && !is(type, "03"));
        return refusesWhen(!freeOrFundSector(sector) && wrong);
    };
    return {number, test,
            wordedAlike(word, "El tipo de cuenta no corresponde con el Sector Economico especificado ...Verifique",
                        "El tipo de cuenta no corresponde con el Sector Económico especificado ...Verifique"),
            std::move(focus)};
}

QList<CheckStep> fundTypes(int first, const SideFields &side, const QString &house, const QStringList &focus)
{
    const auto failing = [side, house] { return fundAccountType(side.codsec, side.ctacli, house, side.ctatcu); };
    QList<CheckStep> steps;
    for (int which = 0; which < 3; ++which)
        steps.append({first + which, [failing, which] { return refusesWhen(failing() && failing()->first == which); },
                      [failing] { return failing()->second; }, focus});
    return steps;
}

QList<CheckStep> dealingSellerClientSteps(int first, ClientLookups &clients, const SideFields &side,
                                          const QString &word, const QString &negAfp, const QString &prefixHouse)
{
    const SideWord named = SideWord::of(word);
    const QStringList sectorFocus{QStringLiteral("CODSEC"), QStringLiteral("CODCLI")};
    const QStringList clientFocus{QStringLiteral("CODCLI")};
    return {
        sectorMissing(first, side, word, sectorFocus),
        sectorKnown(first + 1, clients, side, named, sectorFocus),
        afpRight(first + 2, side, negAfp, HouseTitle::Capitalised, sectorFocus),
        fundRight(first + 3, side, negAfp, HouseTitle::Capitalised, sectorFocus),
        sixDigits(first + 4, side, named, clientFocus),
        housePrefix(first + 5, side, prefixHouse, named, clientFocus),
    };
}

QList<CheckStep> dealingSellerAccountSteps(int first, ClientLookups &clients, const SideFields &side,
                                           const QString &word, const DealingAccount &account)
{
    const SideWord named = SideWord::of(word);
    const QStringList accountFocus{QStringLiteral("CTACLI"), QStringLiteral("CODCLI")};
    const QStringList typeFocus{QStringLiteral("CTATCU"), QStringLiteral("CTACLI")};
    const bool local = account.localOperator;
    return accountPartSteps(first, side, named, Side::Seller, true) +
           QList<CheckStep>{
               registeredAccount(first + 3, clients, side, named, UnknownClient::Passes, {QStringLiteral("CODCLI")}),
               housePart(first + 4, side, account.orderHouse, local && account.dealingModule, accountFocus),
               fundClientPart(first + 5, side, account.house, account.dealingModule, accountFocus),
               typeAgainstSector(first + 6, side, local, named, typeFocus),
           } +
           fundTypes(first + 7, side, account.house, typeFocus);
}

QList<CheckStep> dealingBuyerSectorSteps(int first, ClientLookups &clients, const SideFields &buyer,
                                         const QString &negAfp)
{
    const QStringList sectorFocus{QStringLiteral("CODSE1"), QStringLiteral("CODCLC")};
    return {
        sectorMissing(first, buyer, QStringLiteral("Compra"), sectorFocus),
        sectorKnown(first + 1, clients, buyer, SideWord::buyerOfCross(), sectorFocus),
        afpRight(first + 2, buyer, negAfp, HouseTitle::LowerCase, sectorFocus),
    };
}

CheckStep ownAccountAgainstPortfolio(int number, const SideFields &seller, const SideFields &buyer, QStringList focus)
{
    return {number,
            [seller, buyer] {
                return refusesWhen((is(buyer.codsec, "01") && is(seller.codsec, "02")) ||
                                   (is(buyer.codsec, "02") && is(seller.codsec, "01")));
            },
            fixed(QStringLiteral("La operacion no se puede realizar entre Cuenta Propia y Cuenta de Admon de Cartera "
                                 "...Verifique")),
            std::move(focus)};
}

bool sameAmount(const QVariant &a, const QVariant &b)
{
    if (!hasValue(a) || !hasValue(b))
        return hasValue(a) == hasValue(b);
    return std::llround(a.toDouble() * 1e6) == std::llround(b.toDouble() * 1e6);
}

bool freeOrFundSector(const QString &sector)
{
    return isFreeSector(sector) || isFundSector(sector);
}

} // namespace orderrules
