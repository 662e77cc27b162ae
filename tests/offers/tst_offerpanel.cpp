// The offer book's entry panel: the condition boxes, the amount field after the marks change,
// the amount check, and the final checks of the transfer with the whole-amount question and the
// client block (the fund sectors held to their enablement and client parts).

#include "offers/offertransfer.h"
#include "tests/offers/offerbookfakes.h"

#include <QtTest>

using namespace vaduru;
using orderrules::Found;

namespace {

// Decodes the literals whose letters carry accents, such as "económico", which have to match the
// refusal texts character by character. Plain ASCII messages stand in the tables without it.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Gives a level with its flags at 0 and PLAORD at 2, so a test switches on just the flag it is
// about. The codes are copied as given and their case is kept; the literals do not have to outlive
// the call.
OfferLevel levelOf(const char *codmer, const char *modneg, const char *tipord)
{
    OfferLevel level;
    level.CODMER = QString::fromLatin1(codmer);
    level.MODNEG = QString::fromLatin1(modneg);
    level.TIPORD = QString::fromLatin1(tipord);
    level.TN_IND = 0;
    level.T_INDV = 0;
    level.NO_MUL = 0;
    level.PLAORD = 2;
    return level;
}

// The house's clients as the final checks ask for them: sectors 01, 02, 04, 07 exist; 010001 is a
// client of the house with the account 01 7 01 in sector 01.
class FakeClients : public orderrules::ClientLookups {
public:
    bool failing = false;
    // Code 09 is absent from the list, which is what lets the "unknown sector" row reach its
    // refusal. A code added here changes what counts as unknown there.
    Found sector(const QString &code) override
    {
        if (failing)
            return Found::Failed;
        return QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("04"), QStringLiteral("07")}
                       .contains(code)
                   ? Found::Yes
                   : Found::No;
    }
    // 010002 answers No here, yet the row "fund on a fund's client part" uses that client and
    // expects no refusal. A No from this look-up is therefore not in itself a reason to stop a
    // transfer.
    Found clientOfHouse(const QString &codcli) override
    {
        return codcli == QLatin1String("010001") || codcli == QLatin1String("AB0001") ? Found::Yes : Found::No;
    }
    // Answers No and leaves the output argument untouched, so a row with a blank account gets no
    // account from here.
    Found defaultAccount(const QString &, orderrules::DefaultAccount &) override { return Found::No; }
    Found account(const orderrules::AccountKey &key) override
    {
        // The account number 7 and the type 01 are fixed in the helper; the caller gives the other
        // three parts. The five parts must match together: "010001 01 01 8 01" fails on the number
        // alone, since 8 is not 7. An empty number converts to 0 and so does not match either.
        const auto is = [&key](const char *codcli, const char *sector, const char *ctacli) {
            return key.codcli == QLatin1String(codcli) && key.sector == QLatin1String(sector) &&
                   key.ctacli == QLatin1String(ctacli) && key.ctacod.toInt() == 7 && key.ctatcu == QLatin1String("01");
        };
        return is("010001", "01", "01") || is("AB0001", "04", "AB") ? Found::Yes : Found::No;
    }
};

} // namespace

// Checks the panel's rules through free functions of vaduru, with fakes in place of the look-ups,
// so no window is opened. A slot ending in _data fills the table for the slot of the same name,
// which QtTest then runs once per row, fetching the columns by name. A column renamed in one of
// the two must be renamed in the other.
class TestOfferPanel : public QObject {
    Q_OBJECT
private slots:
    void allOrNoneBox();
    void amountFieldAfterMarking_data();
    void amountFieldAfterMarking();
    void amountCheck_data();
    void amountCheck();
    void finalChecks_data();
    void finalChecks();
    void wholeAmountQuestion();
};

void TestOfferPanel::allOrNoneBox()
{
    // A level without an individual title gets the box through TN_IND. The primary level further
    // down, with its flags at 0, is refused.
    OfferLevel shares = levelOf("2", "N", "V");
    shares.TN_IND = 1;
    QVERIFY(allOrNoneAllowed(shares));
    // TN_IND stays 0 here, so the individual title is judged by NO_MUL: 1 takes the box away and 0
    // gives it back.
    OfferLevel individual = levelOf("s", "N", "V");
    individual.T_INDV = 1;
    individual.NO_MUL = 1;
    QVERIFY(!allOrNoneAllowed(individual));
    individual.NO_MUL = 0;
    QVERIFY(allOrNoneAllowed(individual));
    QVERIFY(!allOrNoneAllowed(levelOf("p", "N", "V")));
    // The international box needs both the market "s" and the side "C". The two lines after this
    // one change one of them at a time, and either change takes the box away.
    QVERIFY(internationalAllowed(levelOf("s", "N", "C")));
    QVERIFY(!internationalAllowed(levelOf("s", "N", "V")));
    QVERIFY(!internationalAllowed(levelOf("p", "N", "C")));
}

void TestOfferPanel::amountFieldAfterMarking_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    // The words are split at blanks, so the first three must stand in this order; the fourth may
    // be left out.
    QTest::addColumn<QString>("level"); // codmer modneg tipord, and "individual" for T_INDV 1
    QTest::addColumn<QString>("session");
    QTest::addColumn<int>("marks");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<int>("field"); // 0 open, 1 close, 2 keep
    // This row and the next two differ just in the number of marks: 1 opens the field, while 2 and
    // 0 close it.
    QTest::newRow("primary sale, one mark") << "O" << "p N V" << "A" << 1 << 1000.0 << 0;
    QTest::newRow("primary sale, two marks") << "O" << "p N V" << "A" << 2 << 1000.0 << 1;
    QTest::newRow("primary sale, none left") << "O" << "p N V" << "A" << 0 << 1000.0 << 1;
    // Same numbers as the first row, but the modality R closes the field.
    QTest::newRow("primary auction") << "O" << "p R V" << "A" << 1 << 1000.0 << 1;
    QTest::newRow("no minimum") << "O" << "p N V" << "A" << 1 << 0.0 << 1;
    // The pair with the next row shows that T_INDV decides for a secondary sale: both have one
    // mark and a minimum of 1000, and without the flag the field closes.
    QTest::newRow("individual title with minimum") << "O" << "s N V individual" << "A" << 1 << 1000.0 << 0;
    QTest::newRow("secondary, not individual") << "O" << "s N V" << "A" << 1 << 1000.0 << 1;
    // Apart from the session this is the individual title that opened the field in session A. In D
    // the answer is 2, so the field is neither opened nor closed.
    QTest::newRow("secondary session stopped") << "O" << "s N V individual" << "D" << 1 << 1000.0 << 2;
    QTest::newRow("purchases keep it") << "O" << "s N C" << "A" << 1 << 1000.0 << 2;
    // For a repo a zero minimum does not close the field by itself, as it does in the "no minimum"
    // row: the purchase opens it and the sale closes it.
    QTest::newRow("repo purchase, no minimum") << "R" << "r N C" << "A" << 1 << 0.0 << 0;
    QTest::newRow("repo sale, no minimum") << "R" << "r N V" << "A" << 1 << 0.0 << 1;
    // clang-format on
}

void TestOfferPanel::amountFieldAfterMarking()
{
    QFETCH(QString, family);
    QFETCH(QString, level);
    QFETCH(QString, session);
    QFETCH(int, marks);
    QFETCH(double, minimum);
    QFETCH(int, field);
    const QStringList parts = level.split(u' ');
    // The buffers behind qPrintable live until the end of this statement, which is long enough
    // because levelOf copies the text. Keeping the pointers in variables would leave them
    // dangling.
    OfferLevel offers = levelOf(qPrintable(parts[0]), qPrintable(parts[1]), qPrintable(parts[2]));
    if (parts.contains(QStringLiteral("individual")))
        offers.T_INDV = 1;
    // Both state members get the same letter, so the rows do not tell which of the two the
    // function reads.
    const SessionStates states{family, session, session};
    // The vaduru:: is needed: inside the class the bare name would find the test slot instead of
    // the function. The cast ties the column's numbers to the enumerators' values, so reordering
    // the enum means changing the table.
    QCOMPARE(int(vaduru::amountFieldAfterMarking(offers, states, marks, {minimum, 1000, 50000, 99.5})), field);
}

void TestOfferPanel::amountCheck_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("level");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("valtra"); // "-": unchanged
    // The marked offer: minimum 1000, multiple 1000, amount 50000, price 10.5.
    QTest::newRow("part of a primary offer") << "O" << "p N V" << 20000.0 << "" << "-";
    // For shares the cash amount is the quantity times the price: 1000 x 10.5 gives 10,500.00,
    // written with a comma for thousands and two decimals.
    QTest::newRow("shares: its cash amount") << "O" << "1 N V" << 1000.0 << "" << "10,500.00";
    // 20000 is a multiple of 1000 and lies below 50000, so the refusal comes from the auction rule
    // alone. The refusals in family O also put the cash amount to 0.
    QTest::newRow("auction: the whole amount") << "O"
                                               << "p R V" << 20000.0
                                               << utf8("Debe negociar todo el monto disponible para la oferta "
                                                       "...Verifique")
                                               << "0";
    // 20500 leaves 500 over when divided by 1000. The next row uses 51000, a proper multiple, so
    // that it is refused for exceeding 50000 and not for its multiple.
    QTest::newRow("not a multiple") << "O" << "p N V" << 20500.0 << "El monto no es multiplo ...Verifique" << "0";
    QTest::newRow("more than the offer") << "O" << "p N V" << 51000.0 << "No existe suficiente disponibilidad ...Verifique" << "0";
    QTest::newRow("the whole offer") << "O" << "p N V" << 50000.0 << "" << "-";
    // The limit itself differs by family: 50000 of 50000 passes in the row before, but a repo
    // refuses it as equal to the negotiable amount. Refusals of a repo leave the cash amount
    // unchanged.
    QTest::newRow("repo: the whole offer") << "R" << "r N V" << 50000.0 << "El nuevo monto es mayor o igual al monto negociable" << "-";
    QTest::newRow("repo sale, not a multiple") << "R" << "r N V" << 49500.0 << "El Monto no es multiplo" << "-";
    // The same 49500 that a repo sale refuses for its multiple passes on the purchase side, so the
    // multiple is not asked of a repo purchase.
    QTest::newRow("repo purchase, any amount below") << "R" << "r N C" << 49500.0 << "" << "-";
    // clang-format on
}

void TestOfferPanel::amountCheck()
{
    QFETCH(QString, family);
    QFETCH(QString, level);
    QFETCH(double, amount);
    QFETCH(QString, refusal);
    QFETCH(QString, valtra);
    const QStringList parts = level.split(u' ');
    const OfferLevel offers = levelOf(qPrintable(parts[0]), qPrintable(parts[1]), qPrintable(parts[2]));
    const AmountOutcome outcome = vaduru::amountCheck(offers, family, amount, true, {1000, 1000, 50000, 10.5});
    QCOMPARE(outcome.refusal ? outcome.refusal->message : QString(), refusal);
    // A refusal in this table must also clear the field. When nothing is refused the left side
    // stops at its first operand, so the missing refusal is not read, and both sides are false.
    QCOMPARE(outcome.refusal && outcome.refusal->field == OnRefusal::Clear, !refusal.isEmpty());
    // "-" stands for an absent value, which keeps "left unchanged" apart from a cash amount set to
    // "0".
    QCOMPARE(outcome.valtra.value_or(QStringLiteral("-")), valtra);
}

void TestOfferPanel::finalChecks_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("client"); // codcli sector ctacli ctacod ctatcu, "-" empty
    QTest::addColumn<QString>("negAfp");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("focus");
    QTest::newRow("registered account") << "O" << "010001 01 01 7 01" << "S" << "" << "";
    // In family O a sector is enough: client and account may be blank. The row "repo: the account
    // is needed" gives the same client and is refused.
    QTest::newRow("sector only, no client") << "O" << "- 01 - - -" << "S" << "" << "";
    // The focus column is the refusal's list of fields joined with blanks, in the order the
    // refusal gives them.
    QTest::newRow("no sector") << "O"
                               << "- - - - -"
                               << "S"
                               << utf8("A la oferta le falta ingresar el sector económico del Cliente que Compra "
                                       "...Verifique")
                               << "CODSEC CODCLI";
    QTest::newRow("unknown sector")
        << "O" << "- 09 - - -" << "S" << utf8("El Sector Económico del Cliente que Compra No Existe ...Verifique")
        << "CODSEC CODCLI";
    // The right is withheld through negAfp "N". Sector 04 is known to FakeClients, so the refusal
    // is about the right and not about an unknown sector.
    QTest::newRow("AFP without the right")
        << "O" << "- 04 - - -" << "N" << "La Casa corredora no esta autorizada a operar con AFP's ... Verifique "
        << "CODSEC CODCLI";
    QTest::newRow("fund without the right") << "O"
                                            << "- 07 1304 3 01"
                                            << "N"
                                            << utf8("La Casa corredora no esta autorizada a operar con Fondos de "
                                                    "Inversión ... Verifique ")
                                            << "CODSEC CODCLI";
    // With negAfp "S" the client part of the account decides: 1304 passes here and 1399 is refused
    // in the next row, the other parts being equal.
    QTest::newRow("fund on a fund's client part") << "O" << "010002 07 1304 3 01" << "S" << "" << "";
    QTest::newRow("fund on another client part") << "O"
                                                 << "010002 07 1399 3 01"
                                                 << "S"
                                                 << utf8("El cliente de la cuenta debe ser 01, 1304, 1305 o 1306 "
                                                         "para el sector económico especificado...Verifique")
                                                 << "CTACLI CODCLI";
    QTest::newRow("five-digit client") << "O" << "01000 01 - - -" << "S" << utf8("El Cliente casa que Compra debe tener 6 dígitos ...Verifique") << "CODCLI";
    QTest::newRow("a house with letters: its client") << "O" << "AB0001 04 AB 7 01" << "S" << "" << "";
    // The code has six characters, A, B, a tab, 0, 0 and 1, so length alone would let it through;
    // it is refused for the tab. As the row is split at blanks, the tab stays inside the first
    // part.
    QTest::newRow("a house with letters: a tab in the code") << "O" << "AB\t001 04 AB 7 01" << "S" << utf8("El Cliente casa que Compra debe tener 6 dígitos ...Verifique") << "CODCLI";
    QTest::newRow("account not registered") << "O"
                                            << "010001 01 01 8 01"
                                            << "S"
                                            << utf8("La información del cliente 010001 no corresponde con la "
                                                    "registrada ...Verifique")
                                            << "CODCLI";
    // This account is not registered in FakeClients either, yet the expected message is about the
    // type. The type must therefore be checked against the sector before the registration.
    QTest::newRow("type against the sector") << "O"
                                             << "010002 01 01 8 02"
                                             << "S"
                                             << "El tipo de cuenta no corresponde con el Sector Economico "
                                                "especificado ...Verifique"
                                             << "CTATCU CODCLI";
    QTest::newRow("repo: the account is needed") << "R"
                                                 << "- 01 - - -"
                                                 << "S"
                                                 << utf8("A la oferta le falta ingresar el cliente de la cuenta del "
                                                         "cliente que Compra ...Verifique")
                                                 << "CTACLI CODCLI";
    QTest::newRow("repo: registered account") << "R" << "010001 01 01 7 01" << "S" << "" << "";
    // clang-format on
}

void TestOfferPanel::finalChecks()
{
    QFETCH(QString, family);
    QFETCH(QString, client);
    QFETCH(QString, negAfp);
    QFETCH(QString, refusal);
    QFETCH(QString, focus);
    const bool repo = family == QLatin1String("R");
    OfferLevel level = repo ? levelOf("r", "N", "V") : levelOf("s", "N", "V");
    level.TN_IND = 1;
    TransferPanel panel;
    const QStringList parts = client.split(u' ');
    // Turns "-" into an empty string. The parts are read by position, so a row needs its five
    // words even when they are blank.
    const auto part = [&](int index) { return parts[index] == QLatin1String("-") ? QString() : parts[index]; };
    panel.codcli = part(0);
    panel.codsec = part(1);
    panel.ctacli = part(2);
    // The number stays unset for "-". Converting the empty text would store 0, which is a number
    // and not a missing one.
    if (!part(3).isEmpty())
        panel.ctacod = part(3).toInt();
    panel.ctatcu = part(4);
    MarkedList list;
    list.marks = 2;
    list.first = {1000, 1000, 50000, 99.5};
    list.term = 2;
    list.issue.tipren = QStringLiteral("F");
    list.issue.tipano = 1;
    list.issue.dv = 400;
    // House 01 signed on, or house AB for the rows of a house whose code has letters.
    const QString house = panel.codcli.startsWith(QLatin1String("AB")) ? QStringLiteral("AB") : QStringLiteral("01");
    // The last member, which asks the user, is left empty, so these rows have no answer to give;
    // the question has its own test below.
    TransferContext context{family, negAfp, QStringLiteral("S"), house, QDate(2026, 3, 9), {}};
    testing::FakeOfferBookLookups lookups;
    FakeClients clients;
    const FinalOutcome outcome = vaduru::finalChecks(level, panel, list, context, lookups, clients);
    QCOMPARE(outcome.refusal ? outcome.refusal->message : QString(), refusal);
    // The focus exists on a refusal alone, so the empty focus column of the accepted rows is not
    // compared.
    if (outcome.refusal)
        QCOMPARE(outcome.refusal->focus.join(u' '), focus);
}

// A primary sale without an amount asks whether to take the whole offer; No stops with the
// focus on the amount, Yes goes on; a failing look-up stops without a word.
void TestOfferPanel::wholeAmountQuestion()
{
    const OfferLevel level = levelOf("p", "N", "V");
    TransferPanel panel;
    panel.codsec = QStringLiteral("01");
    MarkedList list;
    list.marks = 1;
    list.first = {1000, 1000, 50000, 99.5};
    list.term = 2;
    // Both variables are captured by reference and so must outlive the context. Setting answer
    // later changes the reply of the same context without building it again.
    QStringList asked;
    bool answer = false;
    TransferContext context{QStringLiteral("O"),
                            QStringLiteral("S"),
                            QStringLiteral("S"),
                            QStringLiteral("01"),
                            QDate(2026, 3, 9),
                            [&](const QString &text) {
                                asked << text;
                                return answer;
                            }};
    testing::FakeOfferBookLookups lookups;
    FakeClients clients;
    FinalOutcome outcome = vaduru::finalChecks(level, panel, list, context, lookups, clients);
    // Comparing the whole list proves that the question came exactly once and that the offer's
    // 50000 is shown in it as 50,000.00.
    QCOMPARE(asked, QStringList{utf8("No ha especificado el Monto. ¿Desea negociar todo el monto disponible "
                                     "[50,000.00] ?")});
    QVERIFY(outcome.refusal);
    // A No is a refusal with an empty message: the user has just answered, so the caller must
    // treat the refusal itself as the stop and not look for a text.
    QCOMPARE(outcome.refusal->message, QString());
    QCOMPARE(outcome.refusal->focus, QStringList{QStringLiteral("VALNOM")});
    answer = true;
    QVERIFY(!vaduru::finalChecks(level, panel, list, context, lookups, clients).refusal);
    // The answer is still Yes from the step before, so the stop that follows comes from the failed
    // look-up and not from the question.
    lookups.failing << QStringLiteral("hours");
    outcome = vaduru::finalChecks(level, panel, list, context, lookups, clients);
    QVERIFY(outcome.refusal);
    QCOMPARE(outcome.refusal->message, QString());
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestOfferPanel)
#include "tst_offerpanel.moc"
