// The client, sector and account rules of an order side in each window's configuration: tables
// of cases on an in-memory stand-in for the look-ups, and the look-ups themselves on a small
// fixture of clients.

#include "core/vaduru.h"
#include "orders/shared/siderules.h"
#include "tests/session/signedonuser.h"

#include <QtTest>

using namespace orderrules;

namespace {

// Decodes the bytes of a literal as UTF-8, so the accented texts compare equal to the messages of
// the rules character by character.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The look-ups answered from memory: the sectors of the demonstration, one default account for
// any client (or none), and every look-up failing at will.
class StandInClients : public ClientLookups {
public:
    // Checked first in each look-up, so once set it wins over the data below and the answer is
    // Found::Failed, which the rules must not take for "not found".
    bool failing = false;
    // Empty means that the client has no default account, which answers Found::No. Tests set it
    // from the short notation that accountOf reads.
    std::optional<DefaultAccount> defaultRow;
    // 03 and 99 are left out, so rows with those sectors meet the "not found" refusal. 31 is the
    // one sector here that the tables use for the 3x group.
    QSet<QString> sectors = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("04"),
                             QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"),
                             QStringLiteral("31"), QStringLiteral("40"), QStringLiteral("41")};

    Found sector(const QString &code) override
    {
        return failing ? Found::Failed : sectors.contains(code) ? Found::Yes : Found::No;
    }
    // Answers No for any code when not failing. The real query is tested in
    // lookupsOnTheClientTables.
    Found clientOfHouse(const QString &) override { return failing ? Found::Failed : Found::No; }
    // Writes to account only when it answers Yes; after No or Failed the caller's value is as it
    // was. The same row is given for any client code, so the tables vary the account and not the
    // client.
    Found defaultAccount(const QString &, DefaultAccount &account) override
    {
        if (failing)
            return Found::Failed;
        if (!defaultRow)
            return Found::No;
        account = *defaultRow;
        return Found::Yes;
    }
    Found account(const AccountKey &) override { return failing ? Found::Failed : Found::No; }
};

// Turns the window column of the tables into its configuration. A name that is none of the three
// tested falls through to the primary rules, so a misspelt window in a row would be judged by
// those.
SideRules rulesNamed(const QString &window)
{
    if (window == QLatin1String("secondary"))
        return secondarySideRules();
    if (window == QLatin1String("repo"))
        return repoSideRules();
    if (window == QLatin1String("offerbook"))
        return offerBookSideRules();
    return primarySideRules();
}

// "sector/client part/type", "-" for a Null part; empty: no default account.
std::optional<DefaultAccount> accountOf(const QString &row)
{
    if (row.isEmpty())
        return std::nullopt;
    // Three parts are expected and read by position, so a text with fewer would run past the end
    // of the list. "01/01/-" gives sector 01, client part 01 and a Null type.
    const QStringList parts = row.split(u'/');
    // A dash becomes an invalid QVariant, the Null of a database column, which is not the same as
    // an empty text. The row "default account without type" uses it: the client is accepted, but
    // nothing is filled in.
    const auto part = [](const QString &value) { return value == QLatin1String("-") ? QVariant() : QVariant(value); };
    // The account number 7 is the same for each row. The two commissions differ, 0.25 for a buy
    // and 0.75 for a sale, so commissionBySide can tell from the number alone which one was taken.
    return DefaultAccount{part(parts[0]), part(parts[1]), QVariant(7), part(parts[2]),
                          QVariant(0.25), QVariant(0.75), QVariant()};
}

// House 01 signed on; the order's house as given.
SideContext contextOf(const QString &tipord, const QString &codccm, const QString &operatorType, const QString &negAfp,
                      const QString &otherSector)
{
    // Only the fields that the rules of a plain order need are set. Revalidation, the issue with
    // its days to maturity, and the market type stay at their defaults until a test sets them.
    SideContext context;
    context.tipord = tipord;
    context.codmer = QStringLiteral("p");
    context.codccm = codccm;
    // Fixed at 01 while the order's house comes from the caller. Rows that give 02 for the order
    // show whose house a rule uses: a fill of 02 comes from the order and one of 01 from the
    // sign-on.
    context.house = QStringLiteral("01");
    context.operatorType = operatorType;
    context.negAfp = negAfp;
    context.otherSector = otherSector;
    return context;
}

// Anything but "buyer" gives the seller, so a misspelt side in a row would be tested as a seller.
Side sideNamed(const QString &side)
{
    return side == QLatin1String("buyer") ? Side::Buyer : Side::Seller;
}

} // namespace

// The first tables run validateClient, validateSector, validateAccountClient and
// validateAccountType with look-ups answered from memory, so they need no database and share no
// state between rows. The configuration is an argument of most of these calls, which lets one
// table compare the windows. Only lookupsOnTheClientTables signs a user on and runs the real
// queries.
class TestSideRules : public QObject {
    Q_OBJECT

private slots:
    void clientRule_data();
    void clientRule();
    void clientCodeOfAHouseWithLetters_data();
    void clientCodeOfAHouseWithLetters();
    void commissionBySide();
    // Complements the tables, where the look-ups succeed: here each of them fails, and neither the
    // client nor the sector may be accepted on that ground.
    void failedLookupRefusesAndKeeps();
    void sectorRule_data();
    void sectorRule();
    void accountClientPart_data();
    void accountClientPart();
    void accountType_data();
    void accountType();
    void editedClientStartsTheSideAgain();
    void lookupsOnTheClientTables();
};

// A row describes an order side, the default account its client has, and the expected answer. In
// the rules the code itself is judged first, then the account's sector, type and client part, so a
// row for a later check needs a code that passes the earlier ones; 010009 does for house 01.
void TestSideRules::clientRule_data()
{
    // clang-format off
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("tipord");
    QTest::addColumn<QString>("operatorType");
    QTest::addColumn<QString>("negAfp");
    // The order's house, as opposed to the signed-on house, which contextOf fixes at 01. The
    // windows differ in which of the two they compare with.
    QTest::addColumn<QString>("codccm");
    QTest::addColumn<QString>("codcli");
    // The default account in the notation of accountOf. An empty text stands for a client without
    // one, which is accepted without a fill.
    QTest::addColumn<QString>("account");
    // The sector already entered on the opposite side. It matters in a cross, where 01 and 02 may
    // not face each other.
    QTest::addColumn<QString>("otherSector");
    QTest::addColumn<QString>("extra");   // "revalidating", "basis/days" of the issue, "repo market"
    QTest::addColumn<QString>("message"); // empty: accepted
    // Not the same as accepted: a client without a default account, or with one that has no type,
    // passes with nothing filled in.
    QTest::addColumn<bool>("filled");

    const QString sixDigits = utf8("El Cliente casa debe tener 6 dígitos ...Verifique");
    const QString notFound = utf8("Sector Económico no encontrado ... Verifique");
    // The trailing space belongs to the text. Messages are compared whole, so trimming it in the
    // rules or in the table makes these rows fail; the same goes for the text on funds below.
    const QString afp = QStringLiteral("La Casa corredora no esta autorizada a operar con AFP's ... Verifique ");
    const QString funds = utf8("La Casa corredora no esta autorizada a operar con Fondos de Inversión ... Verifique ");
    const QString typeWrong =
        QStringLiteral("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique");
    // Refused in both directions, own account against portfolio and portfolio against own account,
    // but only when tipord is "*". The same pair of sectors in a sale passes.
    const QString cross = QStringLiteral(
        "La operacion no se puede realizar entre Cuenta Propia y Cuenta de Admon de Cartera ...Verifique");
    // The text names house 01. The repo row for the remote operator has 02 as the order's house
    // and still expects 01, so that window judges the client part by the signed-on house.
    const QString houseOf01 =
        utf8("El cliente de la cuenta debe ser 01 para el sector económico especificado...Verifique");
    // The repo window words this refusal with "o" before 1306 where this text has "y". That single
    // letter is why the repo row brings its own literal.
    const QString fundParts = utf8(
        "El cliente de la cuenta debe ser 01, 1304, 1305 y 1306 para el sector económico especificado...Verifique");
    const QString p = QStringLiteral("primary");
    const QString S = QStringLiteral("seller"), B = QStringLiteral("buyer");
    const QString L = QStringLiteral("L"), R = QStringLiteral("R");
    const QString V = QStringLiteral("V"), X = QStringLiteral("*");

    // The primary window's table; the secondary window, whose house is the signed-on one here, gives
    // the same answers.
    const auto clientTable = [&](const QString &w, const char *prefix) {
        // The lambda returns a pointer because newRow returns a reference; a plain auto return
        // would drop the reference and ask for a copy of the row. In the rows, sector 01 with type
        // 02 is refused for a local operator and for a remote buyer, but passes for a remote
        // seller, even with client part 09.
        const auto row = [prefix](const char *name) { return &QTest::newRow((QByteArray(prefix) + name).constData()); };
        *row("five characters") << w << S << V << L << "S" << "01" << "01001" << "01/01/01" << "" << "" << sixDigits << false;
        *row("seven characters") << w << S << V << L << "S" << "01" << "0100011" << "01/01/01" << "" << "" << sixDigits << false;
        *row("another house's client")
            << w << S << V << L << "S" << "01" << "020001" << "01/02/01" << "" << ""
            << QStringLiteral("El Cliente casa debe de iniciar con 01 ...Verifique") << false;
        *row("no default account") << w << S << V << L << "S" << "01" << "010009" << "" << "" << "" << "" << false;
        *row("default account without type") << w << S << V << L << "S" << "01" << "010009" << "01/01/-" << "" << "" << "" << false;
        *row("unknown sector") << w << S << V << L << "S" << "01" << "010009" << "99/01/01" << "" << "" << notFound << false;
        *row("sector 03") << w << S << V << L << "S" << "01" << "010009" << "03/01/03" << "" << "" << notFound << false;
        *row("AFP without enablement") << w << S << V << L << "N" << "01" << "010009" << "04/01/01" << "" << "" << afp << false;
        *row("AFP with enablement, any account") << w << S << V << L << "S" << "01" << "010009" << "04/77/09" << "" << "" << "" << true;
        *row("fund without enablement, buyer") << w << B << X << L << "N" << "01" << "010009" << "40/1304/02" << "" << "" << funds << false;
        *row("own account, type 02, local") << w << S << V << L << "S" << "01" << "010009" << "01/01/02" << "" << "" << typeWrong << false;
        *row("own account, type 02, remote seller") << w << S << V << R << "S" << "01" << "010009" << "01/09/02" << "" << "" << "" << true;
        *row("own account, type 02, remote buyer") << w << B << X << R << "S" << "01" << "010009" << "01/01/02" << "" << "" << typeWrong << false;
        *row("fund 07 on the house, type 01") << w << S << V << R << "S" << "01" << "010009" << "07/01/01" << "" << "" << typeWrong << false;
        *row("fund 07 on 1305, type 01") << w << S << V << L << "S" << "01" << "010009" << "07/1305/01" << "" << "" << "" << true;
        *row("fund 07 on 1305, type 03") << w << S << V << L << "S" << "01" << "010009" << "07/1305/03" << "" << "" << typeWrong << false;
        *row("fund 40 on 1307") << w << S << V << R << "S" << "01" << "010009" << "40/1307/02" << "" << "" << fundParts << false;
        *row("own against portfolio, cross") << w << S << X << L << "S" << "01" << "010009" << "01/01/01" << "02" << "" << cross << false;
        *row("own against portfolio, buyer") << w << B << X << L << "S" << "01" << "010009" << "02/01/02" << "01" << "" << cross << false;
        *row("own and portfolio in a sale") << w << S << V << L << "S" << "01" << "010009" << "01/01/01" << "02" << "" << "" << true;
        *row("3x sector, another client part, local") << w << S << V << L << "S" << "01" << "010009" << "31/02/03" << "" << "" << houseOf01 << false;
        *row("free sector, any account") << w << S << V << L << "S" << "01" << "010009" << "05/77/09" << "" << "" << "" << true;
    };
    // The fund rows depend on sector, client part and type together. Sector 07 with type 01 is
    // refused on the house's part 01 and passes on 1305, where type 03 is refused instead. Sector
    // 40 on 1307 falls on the client part itself. Sector 04 passes with any account once the house
    // is enabled, as 04/77/09 shows, and sector 05 needs no enablement.
    clientTable(p, "");
    // The prefix keeps the names of the repeated rows apart. The order's house is 01 throughout
    // this table, equal to the signed-on one, so it cannot show which of them a window uses; the
    // first two rows after it, with 02, do.
    clientTable(QStringLiteral("secondary"), "secondary: ");

    // From here the rows belong to one window each. "1/361" means year basis 1 and 361 days to
    // maturity. A portfolio buyer in the repo window is refused beyond 360 days on basis 1 and
    // beyond 365 on basis 2, so 1/360 passes and 2/366 does not. A portfolio sale of 900 days
    // passes there, yet the offer book refuses 400 days on a sale when the market type is "R".
    const auto row = [](const char *name) { return &QTest::newRow(name); };
    // The secondary window tests the prefix against the signed-on house, the account against the order's.
    *row("secondary: prefix of the signed-on house") << "secondary" << S << V << L << "S" << "02" << "010009" << "01/02/01" << "" << "" << "" << true;
    *row("primary: the same code refused")
        << p << S << V << L << "S" << "02" << "010009" << "01/02/01" << "" << ""
        << QStringLiteral("El Cliente casa debe de iniciar con 02 ...Verifique") << false;
    // The repo window: its own fund wording, every operator, side-named re-validation, the maturity limit.
    *row("repo: fund client parts") << "repo" << S << V << L << "S"
                                    << "01"
                                    << "010009"
                                    << "40/1307/02"
                                    << ""
                                    << ""
                                    << utf8("El cliente de la cuenta debe ser 01, 1304, 1305 o 1306 para el sector "
                                            "económico especificado...Verifique")
                                    << false;
    *row("repo: remote operator, house client part") << "repo" << S << V << R << "S" << "02" << "010009" << "31/02/03" << "" << "" << houseOf01 << false;
    *row("repo re-validating: sale, six digits")
        << "repo" << S << V << L << "S" << "01" << "01001" << "" << "" << "revalidating"
        << utf8("El Cliente casa que vende debe tener 6 dígitos ...Verifique") << false;
    *row("repo re-validating: buy, prefix") << "repo" << S << "C" << L << "S"
                                            << "01"
                                            << "020001"
                                            << ""
                                            << ""
                                            << "revalidating"
                                            << QStringLiteral("El Cliente casa que compra debe de iniciar con 01 "
                                                              "...Verifique")
                                            << false;
    *row("repo re-validating: buyer's prefix unnamed") << "repo" << B << X << L << "S"
                                                       << "01"
                                                       << "020001"
                                                       << ""
                                                       << ""
                                                       << "revalidating"
                                                       << QStringLiteral("El Cliente casa debe de iniciar con 01 "
                                                                         "...Verifique")
                                                       << false;
    *row("repo re-validating: sector")
        << "repo" << S << V << L << "S" << "01" << "010009" << "99/01/01" << "" << "revalidating"
        << utf8("Sector Económico del cliente que vende no encontrado ... Verifique") << false;
    *row("repo re-validating: account of the sale") << "repo" << S << V << L << "S"
                                                    << "01"
                                                    << "010009"
                                                    << "31/02/03"
                                                    << ""
                                                    << "revalidating"
                                                    << utf8("El cliente de la cuenta de la venta debe ser 01 para el "
                                                            "sector económico especificado...Verifique")
                                                    << false;
    *row("repo: portfolio buy beyond 360 days") << "repo" << S << "C" << L << "S"
                                                << "01"
                                                << "010009"
                                                << "02/01/02"
                                                << ""
                                                << "1/361"
                                                << utf8("La Cuenta de Admon de Cartera no puede adquirir titulos "
                                                        "mayores a 360 días ...Verifique")
                                                << false;
    *row("repo: portfolio buy of 360 days") << "repo" << S << "C" << L << "S" << "01" << "010009" << "02/01/02" << "" << "1/360" << "" << true;
    *row("repo: cross buyer beyond 365 days") << "repo" << B << X << L << "S"
                                              << "01"
                                              << "010009"
                                              << "02/01/02"
                                              << ""
                                              << "2/366"
                                              << utf8("La Cuenta de Admon de Cartera no puede adquirir titulos "
                                                      "mayores a 365 días ...Verifique")
                                              << false;
    *row("repo: portfolio sale has no limit") << "repo" << S << V << L << "S" << "01" << "010009" << "02/01/02" << "" << "1/900" << "" << true;
    // The offer book: the fund rules of the order windows, its own maturity case.
    *row("offer book: fund on 1304") << "offerbook" << S << V << R << "S" << "01" << "010009" << "07/1304/01" << "" << "" << "" << true;
    *row("offer book: fund on another client part") << "offerbook" << S << V << R << "S" << "01" << "010009" << "07/1307/01" << "" << "" << fundParts << false;
    *row("offer book: fund without enablement") << "offerbook" << S << V << L << "N" << "01" << "010009" << "07/01/01" << "" << "" << funds << false;
    *row("offer book: AFP without enablement") << "offerbook" << S << V << L << "N" << "01" << "010009" << "04/01/01" << "" << "" << afp << false;
    *row("offer book: portfolio on repo sales") << "offerbook" << S << V << L << "S"
                                                << "01"
                                                << "010009"
                                                << "02/01/02"
                                                << ""
                                                << "1/400 repo market"
                                                << utf8("La Cuenta de Admon de Cartera no puede adquirir titulos "
                                                        "mayores a 360 días ...Verifique")
                                                << false;
    // clang-format on
}

// Turns a row into a context, a client code and an in-memory default account, runs validateClient
// once, and compares the message, what becomes of the field, and whether the account was filled
// in.
void TestSideRules::clientRule()
{
    QFETCH(QString, window);
    QFETCH(QString, side);
    QFETCH(QString, tipord);
    QFETCH(QString, operatorType);
    QFETCH(QString, negAfp);
    QFETCH(QString, codccm);
    QFETCH(QString, codcli);
    QFETCH(QString, account);
    QFETCH(QString, otherSector);
    QFETCH(QString, extra);
    QFETCH(QString, message);
    QFETCH(bool, filled);

    // Made anew for each row, so no default account is carried over from one case to the next.
    StandInClients clients;
    clients.defaultRow = accountOf(account);
    SideContext context = contextOf(tipord, codccm, operatorType, negAfp, otherSector);
    context.revalidating = extra.contains(QLatin1String("revalidating"));
    // The slash marks a row that brings an issue. Without it the issue key, the year basis and the
    // days stay at their defaults, and the maturity limit has nothing to act on.
    if (extra.contains(u'/')) {
        context.valorx = QStringLiteral("BE2031A");
        context.yearBasis = extra.section(u'/', 0, 0).toInt();
        // For "1/400 repo market" the part after the slash is "400 repo market". Cutting it at the
        // first space leaves 400, which toInt can read; with the words attached it would give 0.
        context.daysToMaturity = extra.section(u'/', 1).section(u' ', 0, 0).toInt();
    }
    // Searched for as two words, so the name of the repo window in its own column does not set it.
    // It makes the offer book treat the order as one of market type "R".
    if (extra.contains(QLatin1String("repo market")))
        context.marketType = QStringLiteral("R");
    // Only the client code is given. Sector and account are left empty, so what the outcome holds
    // comes from the default account.
    SideFields fields;
    fields.codcli = codcli;
    const ClientOutcome outcome = validateClient(context, fields, sideNamed(side), clients, rulesNamed(window));

    QCOMPARE(outcome.refusal ? outcome.refusal->message : QString(), message);
    if (outcome.refusal) {
        // Re-validating keeps the code; every other refusal empties it.
        QCOMPARE(outcome.refusal->field, context.revalidating ? OnRefusal::Keep : OnRefusal::Clear);
    }
    // Compared for refused rows too, where it must be empty: a refusal may not hand over an
    // account along with its message.
    QCOMPARE(outcome.fill.has_value(), filled);
    // The client part must arrive exactly as the default account has it, such as 1305 for a fund,
    // and not be replaced by the house.
    if (filled)
        QCOMPARE(outcome.fill->ctacli, clients.defaultRow->ctacli);
}

// A sale takes the sell commission, a buy and a cross's buyer the buy commission; the offer book
// the counter-order's: a buy when the shown offers are sales.
// A house whose code has letters deals for its clients in every window: the code is six
// characters beginning with the house, whatever they are, and is refused beyond that only for
// what a record cannot carry whole, with the six-character words.
void TestSideRules::clientCodeOfAHouseWithLetters_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("codcli");
    QTest::addColumn<QString>("message"); // empty: accepted, its default account filled in
    const QString sixDigits = utf8("El Cliente casa debe tener 6 dígitos ...Verifique");
    // Each of the seven cases runs in the four windows, 28 rows in all, so a window that checked
    // the characters in its own way would show up under its name.
    for (const char *window : {"primary", "secondary", "repo", "offerbook"}) {
        // The window's name goes into the row name, because the same case names come back on each
        // turn of the loop. The codes with a tab and with the Chinese character have six
        // characters, so it is the character and not the length that refuses them. "ab0001" also
        // has six and fails on the prefix, which is compared with regard to case.
        const auto row = [window](const char *name) {
            return &QTest::newRow((QByteArray(window) + ": " + name).constData());
        };
        *row("letters and digits") << window << "AB0001"
                                   << "";
        *row("letters only") << window << "ABCDEF"
                             << "";
        *row("a quote goes as typed") << window << "AB'01;"
                                      << "";
        *row("a character of the code page's upper half") << window << utf8("ABÑ001") << "";
        *row("a tab") << window << "AB	001" << sixDigits;
        *row("a character no record carries") << window << utf8("AB中001") << sixDigits;
        *row("the house in small letters")
            << window << "ab0001" << QStringLiteral("El Cliente casa debe de iniciar con AB ...Verifique");
    }
}

// Sector, account and rights are chosen to pass, so a refusal in this test can only come from the
// client code.
void TestSideRules::clientCodeOfAHouseWithLetters()
{
    QFETCH(QString, window);
    QFETCH(QString, codcli);
    QFETCH(QString, message);
    StandInClients clients;
    // Sector 05 sets no condition on the client part or the type, so the account rules stay out of
    // the way. An account is present for each code, which is why acceptance must bring a fill.
    clients.defaultRow = accountOf(QStringLiteral("05/AB/01"));
    SideContext context =
        contextOf(QStringLiteral("V"), QStringLiteral("AB"), QStringLiteral("L"), QStringLiteral("S"), QString());
    // Both houses are set to AB, since some windows compare the prefix with the order's house and
    // others with the signed-on one. With 01 left here, the secondary window would refuse codes
    // that begin with AB.
    context.house = QStringLiteral("AB");
    SideFields fields;
    fields.codcli = codcli;
    const ClientOutcome outcome = validateClient(context, fields, Side::Seller, clients, rulesNamed(window));
    QCOMPARE(outcome.refusal ? outcome.refusal->message : QString(), message);
    // With an account present for any code, a fill and an empty message have to go together:
    // accepted means filled, refused means nothing filled.
    QCOMPARE(outcome.fill.has_value(), message.isEmpty());
}

// Reads the commission that validateClient returns for each combination of order type, side and
// configuration.
void TestSideRules::commissionBySide()
{
    StandInClients clients;
    clients.defaultRow = accountOf(QStringLiteral("01/01/01"));
    SideFields fields;
    fields.codcli = QStringLiteral("010001");
    // Runs the whole client rule and keeps the commission alone. The account 01/01/01 and the code
    // 010001 pass for house 01, so the number does not come from a refused client.
    const auto commission = [&](const char *tipord, Side side, const SideRules &rules) {
        const SideContext context =
            contextOf(QString::fromLatin1(tipord), QStringLiteral("01"), QStringLiteral("L"), QStringLiteral("S"), {});
        return validateClient(context, fields, side, clients, rules).commission.toDouble();
    };
    QCOMPARE(commission("V", Side::Seller, primarySideRules()), 0.75);
    // In a cross the two sides pay differently: the seller takes 0.75 and the buyer, two lines
    // further down, 0.25.
    QCOMPARE(commission("*", Side::Seller, primarySideRules()), 0.75);
    QCOMPARE(commission("C", Side::Seller, primarySideRules()), 0.25);
    QCOMPARE(commission("*", Side::Buyer, primarySideRules()), 0.25);
    // The offer book turns it round, because the order given is the answer to the offers shown:
    // with sales on show the client buys and takes 0.25, and with buys on show it takes 0.75.
    QCOMPARE(commission("V", Side::Seller, offerBookSideRules()), 0.25);
    QCOMPARE(commission("C", Side::Seller, offerBookSideRules()), 0.75);
}

// A look-up that failed is no answer: the client and the sector are refused without a message of
// their own and keep what was typed.
void TestSideRules::failedLookupRefusesAndKeeps()
{
    // No default account is set either, but that does not matter, since failing is tested before
    // the data.
    StandInClients clients;
    clients.failing = true;
    const SideContext context =
        contextOf(QStringLiteral("V"), QStringLiteral("01"), QStringLiteral("L"), QStringLiteral("S"), {});
    SideFields fields;
    fields.codcli = QStringLiteral("010001");
    // Client, sector and house are values that pass when the look-ups work, so the refusals below
    // come from the failure alone.
    fields.codsec = QStringLiteral("01");
    const ClientOutcome client = validateClient(context, fields, Side::Seller, clients, primarySideRules());
    QVERIFY(client.refusal);
    QCOMPARE(client.refusal->message, QString());
    // The context is not revalidating, and an ordinary refusal would clear the code here. A
    // failure says nothing about what was typed, so the code stays.
    QCOMPARE(client.refusal->field, OnRefusal::Keep);
    QVERIFY(!client.fill);
    // The sector 01 is among those held in memory, so an answer that ignored the failure would
    // accept it.
    const SectorOutcome sector = validateSector(context, fields, Side::Seller, clients, primarySideRules());
    QVERIFY(sector.refusal);
    QCOMPARE(sector.refusal->message, QString());
    QCOMPARE(sector.refusal->field, OnRefusal::Keep);
}

// A row gives the sector typed and the state of the account's client part, and expects a refusal
// or an instruction for that part. The instruction depends on whether the part is locked, open or
// typed by the operator, which is why the clientPart column can begin with a mark.
void TestSideRules::sectorRule_data()
{
    // clang-format off
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("tipord");
    QTest::addColumn<QString>("negAfp");
    QTest::addColumn<QString>("sector");
    QTest::addColumn<QString>("clientPart"); // a leading "!" marks it disabled
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("otherSector");
    QTest::addColumn<QString>("message");
    // The enum is stored as int so that it can be a table column and print as a number when a
    // comparison fails.
    QTest::addColumn<int>("setUp");
    // The house to put into the client part. It is filled only together with FillAndLock; in the
    // other rows nothing is put in and the text is empty.
    QTest::addColumn<QString>("house");

    const QString typeWrong =
        QStringLiteral("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique");
    // OpenEmpty unlocks the part and empties it, OpenAsItIs unlocks it with what it holds, and
    // FillAndLock puts the house in and locks it. Sector 05 with a locked part gives OpenEmpty in
    // the primary window and OpenAsItIs in the offer book.
    const int unchanged = int(ClientPartSetUp::Unchanged), openEmpty = int(ClientPartSetUp::OpenEmpty),
              openAsItIs = int(ClientPartSetUp::OpenAsItIs), fill = int(ClientPartSetUp::FillAndLock);
    const QString p = QStringLiteral("primary"), S = QStringLiteral("seller"), B = QStringLiteral("buyer");
    // An empty sector passes and changes nothing. For a fund, a locked part is opened empty, while
    // an open part that the operator did not type receives the house, even if it held 1304. A part
    // the operator typed stays, so going through the sector field again does not overwrite a
    // chosen fund account. A refused sector leaves the part unchanged.
    const auto row = [](const char *name) { return &QTest::newRow(name); };
    *row("empty") << p << S << "V" << "N" << "" << "01" << "" << "" << "" << unchanged << "";
    *row("03")
        << p << S << "V" << "S" << "03" << "01" << "" << ""
        << utf8("Sector Económico no encontrado. Presione F9 para Lista de Valores.") << unchanged << "";
    *row("AFP without enablement") << p << S << "V"
                                   << "N"
                                   << "04"
                                   << "01"
                                   << ""
                                   << ""
                                   << QStringLiteral("La Casa corredora no esta autorizada a operar con AFP's ... "
                                                     "Verifique ")
                                   << unchanged << "";
    *row("fund without enablement, buyer") << p << B << "*"
                                           << "N"
                                           << "41"
                                           << "01"
                                           << ""
                                           << ""
                                           << utf8("La Casa corredora no esta autorizada a operar con Fondos de "
                                                   "Inversión ... Verifique ")
                                           << unchanged << "";
    *row("own account, type 02") << p << S << "V" << "S" << "01" << "01" << "02" << "" << typeWrong << unchanged << "";
    *row("own account, no type: the house, locked") << p << S << "V" << "S" << "01" << "01" << "" << "" << "" << fill << "02";
    *row("free sector, part locked: opened empty") << p << S << "V" << "S" << "05" << "!01" << "09" << "" << "" << openEmpty << "";
    *row("AFP, part open: left alone") << p << S << "V" << "S" << "04" << "77" << "" << "" << "" << unchanged << "";
    *row("fund 07 on the house, type 01") << p << S << "V" << "S" << "07" << "01" << "01" << "" << typeWrong << unchanged << "";
    *row("fund 40 on the house, type 02") << p << S << "V" << "S" << "40" << "01" << "02" << "" << typeWrong << unchanged << "";
    *row("fund, part locked: opened empty") << p << S << "V" << "S" << "07" << "!01" << "" << "" << "" << openEmpty << "";
    *row("fund, part open: the house put in") << p << S << "V" << "S" << "07" << "" << "" << "" << "" << fill << "02";
    *row("fund, part the program filled: the house put in") << p << S << "V" << "S" << "40" << "1304" << "02" << "" << "" << fill << "02";
    // The typed fund account stays: leaving the sector again does not put the house over 1304.
    *row("fund, typed part stays") << p << S << "V" << "S" << "07" << "~1304" << "01" << "" << "" << unchanged << "";
    *row("own account, typed part stays") << p << S << "V" << "S" << "01" << "~1304" << "" << "" << "" << unchanged << "";
    *row("cross of own and portfolio") << p << B << "*"
                                       << "S"
                                       << "02"
                                       << "01"
                                       << ""
                                       << "01"
                                       << QStringLiteral("La operacion no se puede realizar entre Cuenta Propia y "
                                                         "Cuenta de Admon de Cartera ...Verifique")
                                       << unchanged << "";
    *row("own and portfolio in a sale") << p << S << "V" << "S" << "01" << "01" << "" << "02" << "" << fill << "02";
    *row("repo: the signed-on house") << "repo" << S << "V" << "S" << "01" << "01" << "" << "" << "" << fill << "01";
    *row("repo: fund part open, the signed-on house") << "repo" << S << "V" << "S" << "41" << "" << "" << "" << "" << fill << "01";
    *row("offer book: fund enablement step") << "offerbook" << S << "V"
                                             << "N"
                                             << "07"
                                             << "01"
                                             << ""
                                             << ""
                                             << utf8("La Casa corredora no esta autorizada a operar con Fondos de "
                                                     "Inversión ... Verifique ")
                                             << unchanged << "";
    *row("offer book: free sector only opened") << "offerbook" << S << "V" << "S" << "05" << "!01" << "" << "" << "" << openAsItIs << "";
    // clang-format on
}

// Builds the side from the row, runs validateSector and checks the instruction for the client part
// along with the message.
void TestSideRules::sectorRule()
{
    QFETCH(QString, window);
    QFETCH(QString, side);
    QFETCH(QString, tipord);
    QFETCH(QString, negAfp);
    QFETCH(QString, sector);
    QFETCH(QString, clientPart);
    QFETCH(QString, type);
    QFETCH(QString, otherSector);
    QFETCH(QString, message);
    QFETCH(int, setUp);
    QFETCH(QString, house);

    // No default account is set: the sector rule works on the fields of the side, and of the
    // look-ups it needs the list of sectors.
    StandInClients clients;
    // The order's house 02, the signed-on house 01: the fill shows whose it takes.
    const SideContext context = contextOf(tipord, QStringLiteral("02"), QStringLiteral("L"), negAfp, otherSector);
    SideFields fields;
    // The sector is what the operator has just entered; the client part and the type below stand
    // for what the side held before that.
    fields.codsec = sector;
    // "!": the client part is locked; "~": the operator typed it.
    fields.accountClientEnabled = !clientPart.startsWith(u'!');
    // A part can be open without having been typed, as when the program filled it. The rule
    // overwrites such a part and spares a typed one, so the two flags are kept apart.
    fields.accountClientTyped = clientPart.startsWith(u'~');
    // The mark is cut off before the part reaches the rule: "!01" becomes a locked 01, "~1304" a
    // typed 1304, and "77" stays as it is, open and not typed.
    fields.ctacli = clientPart.startsWith(u'!') || clientPart.startsWith(u'~') ? clientPart.mid(1) : clientPart;
    fields.ctatcu = type;
    const SectorOutcome outcome = validateSector(context, fields, sideNamed(side), clients, rulesNamed(window));
    QCOMPARE(outcome.refusal ? outcome.refusal->message : QString(), message);
    QCOMPARE(int(outcome.clientPart), setUp);
    // With the order's house 02 and the signed-on house 01, a fill of 02 in the primary window and
    // of 01 in the repo window shows which house each one takes.
    QCOMPARE(outcome.house, house);
    // Whether to go on to the next field is checked only where the part was filled and locked. The
    // repo window stays where it is after the fill; the others move on.
    if (outcome.clientPart == ClientPartSetUp::FillAndLock)
        QCOMPARE(outcome.moveOn, window != QLatin1String("repo"));
}

// The client part of the account is judged against the sector: the house's own code in general,
// the three fund accounts as well for funds, and no condition for 04, 05 or an empty sector.
void TestSideRules::accountClientPart_data()
{
    // clang-format off
    QTest::addColumn<QString>("sector");
    QTest::addColumn<QString>("clientPart");
    QTest::addColumn<QString>("message");
    QTest::newRow("the house with own account") << "01" << "01" << "";
    // 011 begins with 01 and is refused all the same: in spite of the word "iniciar" in the
    // message, the part has to equal the house.
    QTest::newRow("the house and a digit") << "01" << "011" << "La cuenta debe de iniciar con 01 ...Verifique";
    QTest::newRow("1305 with fund 40") << "40" << "1305" << "";
    // 1304, 1305 and 1306 are open to the fund sectors only, so 1305 passes with sector 40 in the
    // row above and is refused with 02.
    QTest::newRow("1305 with portfolio") << "02" << "1305" << "La cuenta debe de iniciar con 01 ...Verifique";
    QTest::newRow("1307 with fund 07") << "07" << "1307" << "La cuenta debe de iniciar con 01, 1304, 1305 o 1306 ...Verifique";
    QTest::newRow("any with AFP") << "04" << "77" << "";
    QTest::newRow("any with sector 05") << "05" << "77" << "";
    QTest::newRow("any without sector") << "" << "77" << "";
    // clang-format on
}

// This rule takes neither look-ups nor a configuration. The sector, the part and the house 01 are
// all it is given.
void TestSideRules::accountClientPart()
{
    QFETCH(QString, sector);
    QFETCH(QString, clientPart);
    QFETCH(QString, message);
    const std::optional<Refusal> refusal = validateAccountClient(sector, clientPart, QStringLiteral("01"));
    QCOMPARE(refusal ? refusal->message : QString(), message);
}

// The type is completed first and judged afterwards. Which type is right for a fund depends on the
// sector and the client part together, so those rows come in pairs that change one of them.
void TestSideRules::accountType_data()
{
    // clang-format off
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("sector");
    QTest::addColumn<QString>("clientPart");
    QTest::addColumn<QString>("type");
    // What the field holds afterwards. One digit becomes two where the sector has a rule for the
    // type, so "1" turns into "01" with sector 01 but stays "1" with 04 and 05.
    QTest::addColumn<QString>("completed");
    QTest::addColumn<QString>("message");
    const QString p = QStringLiteral("primary");
    QTest::newRow("1 with own account") << p << "01" << "01" << "1" << "01" << "";
    QTest::newRow("1 with AFP stays 1") << p << "04" << "77" << "1" << "1" << "";
    QTest::newRow("02 with own account") << p << "01" << "01" << "02" << "02" << "El tipo de cuenta no corresponde al Sector Economico declarado...Verifique";
    QTest::newRow("01 with fund 07 on 1304") << p << "07" << "1304" << "01" << "01" << "";
    // Sector 07 needs type 03 on the house's own part and type 01 on 1304 to 1306. The message
    // names the type expected for that part, so this row and the one with 1305 have different
    // texts.
    QTest::newRow("01 with fund 07 on the house")
        << p << "07" << "01" << "01" << "01"
        << "El tipo de cuenta debe de ser 03 para el Sector Economico declarado...Verifique";
    QTest::newRow("03 with fund 07 on 1305")
        << p << "07" << "1305" << "03" << "03"
        << "El tipo de cuenta debe de ser 01 para el Sector Economico declarado...Verifique";
    // With sector 41, type 03 is refused on 1306 but passes on the house's part, and the text of
    // the refusal is another one than for sector 07.
    QTest::newRow("03 with fund 41 on 1306")
        << p << "41" << "1306" << "03" << "03"
        << "El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique";
    QTest::newRow("03 with fund 41 on the house") << p << "41" << "01" << "03" << "03" << "";
    // The typed 9 is completed to 09 before it is refused, so a refused row can also have a
    // changed type.
    QTest::newRow("any with sector 31 but 03")
        << p << "31" << "01" << "9" << "09"
        << "El tipo de cuenta no corresponde al Sector Economico declarado...Verifique";
    QTest::newRow("any with an unnamed sector") << p << "05" << "01" << "9" << "9" << "";
    QTest::newRow("offer book: fund rules")
        << "offerbook" << "41" << "1306" << "03" << "03"
        << "El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique";
    // clang-format on
}

// Runs validateAccountType with house 01, which decides whether the client part counts as the
// house's own or as a fund account.
void TestSideRules::accountType()
{
    QFETCH(QString, window);
    QFETCH(QString, sector);
    QFETCH(QString, clientPart);
    QFETCH(QString, type);
    QFETCH(QString, completed);
    QFETCH(QString, message);
    const AccountTypeOutcome outcome =
        validateAccountType(sector, clientPart, type, QStringLiteral("01"), rulesNamed(window));
    // Compared before the message and for refused rows as well, because the completed type is
    // returned in either case.
    QCOMPARE(outcome.ctatcu, completed);
    QCOMPARE(outcome.refusal ? outcome.refusal->message : QString(), message);
}

// The order windows start the client part again from the order's house, open; the repo and
// offer-book windows from the signed-on house, locked.
void TestSideRules::editedClientStartsTheSideAgain()
{
    // The order's house is 02 and the signed-on house 01, so the client part that comes back names
    // its source.
    const SideContext context =
        contextOf(QStringLiteral("V"), QStringLiteral("02"), QStringLiteral("L"), QStringLiteral("S"), {});
    for (const SideRules &rules : {primarySideRules(), secondarySideRules()}) {
        const ClearedClientPart part = clearedClientPart(context, rules);
        QCOMPARE(part.ctacli, QStringLiteral("02"));
        QVERIFY(part.enabled);
    }
    // Locked here, since the part is the signed-on house's own. Choosing a free sector unlocks it
    // later, as the OpenAsItIs row of sectorRule_data shows for the offer book.
    for (const SideRules &rules : {repoSideRules(), offerBookSideRules()}) {
        const ClearedClientPart part = clearedClientPart(context, rules);
        QCOMPARE(part.ctacli, QStringLiteral("01"));
        QVERIFY(!part.enabled);
    }
}

// The look-ups on a small fixture: client 010001 (own account) with a default account in the
// fixed-income and repo markets, 010004 (sector 41, not a direct-client sector) with one in repo.
void TestSideRules::lookupsOnTheClientTables()
{
    // Brings the database and the message recorder that the last check counts on. This is the one
    // test of the class that needs either.
    testing::SignedOnUser user;
    db::Connection &owner = user.database->owner();
    // tmv_clidir tells the sectors of direct clients, S, from the others, N. It alone decides
    // whether 010004, of sector 41, is still found in the repo form once gSesion is 2.
    owner.execute(QStringLiteral("INSERT INTO tmv_clientes (tmv_codcli, tmv_nomcli, tmv_clidir) VALUES "
                                 "('01', 'Cuenta Propia', 'S'), ('41', 'Fondos Colectivos', 'N')"));
    owner.execute(QStringLiteral("INSERT INTO tmv_tipo_merca (tmv_codmer, tmv_nommer) VALUES ('p', 'Primario'), "
                                 "('r', 'Reporto')"));
    owner.execute(QStringLiteral("INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES "
                                 "('01', '010001', '01'), ('01', '010004', '41')"));
    // Client 010001 has two accounts, and the default is the one with tqx_ctadef S. It is inserted
    // second and has number 12, so a query that took the first row would answer 9.
    owner.execute(QStringLiteral("INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, "
                                 "tqx_ctatcu, tqx_ctadef) VALUES ('01', '010001', '01', 9, '01', 'N'), "
                                 "('01', '010001', '01', 12, '01', 'S'), ('01', '010004', '1306', 2, '02', 'S')"));
    // The commission rows say in which markets a client has an answer: 010001 in p and r, 010004
    // in r only. The NULL is there to show that an unset commission arrives as Null and not as 0.
    owner.execute(
        QStringLiteral("INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_codmer, tqx_comccc, tqx_comccv) VALUES "
                       "('010001', 'p', 0.27, 0.32), ('010001', 'r', 0.29, NULL), ('010004', 'r', 0.2, 0.3)"));
    vaduru::WindowConnection connection(QStringLiteral("KAV - MPrimario - Ingreso Venta Normal"));
    QVERIFY(connection.ConecVentana());

    // Bound to house 01 and market p, so the calls below pass just the client or the account.
    DatabaseClientLookups primary(connection, primarySideRules(), QStringLiteral("01"), QStringLiteral("p"),
                                  QStringLiteral("KAV"));
    // The same variable is passed to several calls, so its fields are read only after a call that
    // answered Found::Yes.
    DefaultAccount account;
    QCOMPARE(primary.defaultAccount(QStringLiteral("010001"), account), Found::Yes);
    QCOMPARE(account.ctacod.toInt(), 12);
    QCOMPARE(account.comccv.toDouble(), 0.32);
    QCOMPARE(primary.defaultAccount(QStringLiteral("010004"), account), Found::No); // repo only
    // The client is known to the house even though the line above finds no default account for it
    // in this market: the two look-ups answer different questions.
    QCOMPARE(primary.clientOfHouse(QStringLiteral("010004")), Found::Yes);
    QCOMPARE(primary.clientOfHouse(QStringLiteral("010009")), Found::No);
    // The account number is given as a floating-point 12.0 and still finds the stored 12. The next
    // call changes nothing but the number to 13 and finds no account, so the number is part of the
    // key.
    QCOMPARE(primary.account({QStringLiteral("010001"), QStringLiteral("01"), QStringLiteral("01"), QVariant(12.0),
                              QStringLiteral("01")}),
             Found::Yes);
    QCOMPARE(primary.account({QStringLiteral("010001"), QStringLiteral("01"), QStringLiteral("01"), QVariant(13),
                              QStringLiteral("01")}),
             Found::No);
    // An empty client code matches no account, although the other parts of the key are those of an
    // existing one.
    QCOMPARE(
        primary.account({QString(), QStringLiteral("01"), QStringLiteral("01"), QVariant(12), QStringLiteral("01")}),
        Found::No);

    // The repo form after the first session: only sectors of direct clients.
    DatabaseClientLookups repo(connection, repoSideRules(), QStringLiteral("01"), QString(), QStringLiteral("KAV"));
    // In session 1 the repo form finds 010004 with its fund account 1306. The same call in session
    // 2 answers No, with nothing changed in the tables.
    vaduru::gSesion = 1;
    QCOMPARE(repo.defaultAccount(QStringLiteral("010004"), account), Found::Yes);
    QCOMPARE(account.ctacli.toString(), QStringLiteral("1306"));
    vaduru::gSesion = 2;
    QCOMPARE(repo.defaultAccount(QStringLiteral("010004"), account), Found::No);
    // The direct client is still found in session 2, so the stricter condition leaves out 010004
    // for its sector and does not close the look-up as a whole.
    QCOMPARE(repo.defaultAccount(QStringLiteral("010001"), account), Found::Yes);
    QVERIFY(account.comccv.isNull());

    // A query that fails is a failure, reported once, never "not found".
    owner.execute(QStringLiteral("DROP VIEW vqx_inform_cli"));
    // clientOfHouse reads through the dropped view, so the query itself now fails. 010001 was in
    // the table all along, which makes No a wrong answer as well as Yes. The drop comes last
    // because the look-up cannot be used after it.
    QCOMPARE(primary.clientOfHouse(QStringLiteral("010001")), Found::Failed);
    // One message in the whole test: the earlier answers of "not found" showed none, and the
    // failed query showed exactly one.
    QCOMPARE(user.messages->count(), 1);
    connection.Form_Unload();
}

// Supplies main for this test program. The moc file included below is needed because the Q_OBJECT
// class is declared in this .cpp and not in a header.
QTEST_MAIN(TestSideRules)
#include "tst_siderules.moc"
