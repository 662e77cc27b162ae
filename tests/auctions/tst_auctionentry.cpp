// What a house enters in the auction in process, judged without the window: the partition value
// and the initial position as their fields are left and as Enter sends them, the move that asks,
// the bid's arithmetic and its checks, and the texts logged with the answers.

#include "auctions/entryrules.h"
#include "auctions/selectionrecord.h"

#include <QtTest>

using namespace vaduru;
using namespace vaduru::auctionentry;
using namespace Qt::Literals::StringLiterals;

namespace {

// Auction 11 of the primary fixed-income market (or the repo market, "r"): 150,000.00 available
// of 200,000.00, minimum and multiple 1,000, original price 99.50, last position 99.45 upward,
// a partition auction with one partition and no bid yet.
AuctionInProcess baseAuction(bool repo)
{
    AuctionInProcess p;
    p.NUMSUB = 11;
    p.FECSUB = QDate(2026, 3, 9);
    p.NUMPAR = 1;
    p.NUMPUJ = 0;
    p.PARTIR = 1;
    p.CODMER = repo ? u"r"_s : u"p"_s;
    p.MODNEG = u"N"_s;
    p.CODTIT = u"BE2031"_s;
    p.CSERIE = u"A"_s;
    p.VALORX = u"BE2031A"_s;
    p.PLAORD = u"3"_s;
    p.VALNOM = 200000;
    p.RENPRE = repo ? 5.25 : 99.5;
    p.MONMIN = 1000;
    p.MULNEG = 1000;
    p.MONNUE = 150000;
    p.POSULT = repo ? 5.2 : 99.45;
    p.PHACIA = 1;
    return p;
}

// Changes as "FIELD=value FIELD=value"; an empty value empties a text or makes a value Null.
AuctionInProcess auctionWith(bool repo, const QString &changes)
{
    AuctionInProcess p = baseAuction(repo);
    const QStringList pairs = changes.split(u' ', Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const QString field = pair.section(u'=', 0, 0);
        const QString value = pair.section(u'=', 1);
        const QVariant number = value.isEmpty() ? QVariant() : QVariant(value.toDouble());
        QHash<QString, QString *> texts = {{u"CODMER"_s, &p.CODMER},
                                           {u"MODNEG"_s, &p.MODNEG},
                                           {u"TN_SUB"_s, &p.TN_SUB},
                                           {u"CODTIT"_s, &p.CODTIT},
                                           {u"CSERIE"_s, &p.CSERIE}};
        QHash<QString, double *> amounts = {{u"VALNOM"_s, &p.VALNOM}, {u"RENPRE"_s, &p.RENPRE},
                                            {u"MONMIN"_s, &p.MONMIN}, {u"MULNEG"_s, &p.MULNEG},
                                            {u"MONNUE"_s, &p.MONNUE}, {u"POSULT"_s, &p.POSULT}};
        QHash<QString, QVariant *> values = {{u"NUMSUB"_s, &p.NUMSUB},
                                             {u"NUMPAR"_s, &p.NUMPAR},
                                             {u"NUMPUJ"_s, &p.NUMPUJ},
                                             {u"PARTIR"_s, &p.PARTIR},
                                             {u"PHACIA"_s, &p.PHACIA}};
        if (texts.contains(field))
            *texts[field] = value;
        else if (amounts.contains(field))
            *amounts[field] = value.toDouble();
        else if (values.contains(field))
            *values[field] = number;
        else if (field == u"T_INDV"_s)
            p.T_INDV = value.toInt();
        else if (field == u"NO_MUL"_s)
            p.NO_MUL = value.toInt();
        else if (field == u"FECSUB"_s)
            p.FECSUB = QDate();
        else
            qFatal("unknown field %s", qPrintable(field));
    }
    return p;
}

// The user's changes ("opeGar=N titex1=N") and the issue ("none", or "coloca,tipren,especi").
MarkUser userWith(const QString &changes)
{
    MarkUser user{u"01"_s, u"S"_s, u"S"_s, u"S"_s, u"S"_s, 0};
    for (const QString &pair : changes.split(u' ', Qt::SkipEmptyParts)) {
        const QString value = pair.section(u'=', 1);
        if (pair.startsWith(u"opeGar"_s))
            user.opeGar = value;
        else if (pair.startsWith(u"titex1"_s))
            user.titex1 = value;
        else if (pair.startsWith(u"titex2"_s))
            user.titex2 = value;
        else if (pair.startsWith(u"repAcc"_s))
            user.repAcc = value;
        else if (pair.startsWith(u"parPR"_s))
            user.parPR = value.toDouble();
    }
    return user;
}

IssueLookup issueOf(const QString &issue)
{
    if (issue == u"none"_s)
        return [](const QString &, const QString &) { return std::optional<auctionrules::IssueOfRow>(); };
    const QStringList parts = (issue.isEmpty() ? u"N,F,"_s : issue).split(u',');
    return [parts](const QString &, const QString &) {
        return std::optional<auctionrules::IssueOfRow>(auctionrules::IssueOfRow{parts[0], parts[1], parts[2]});
    };
}

const QString kVerifique = u" ...Verifique"_s;

} // namespace

class TestAuctionEntry : public QObject {
    Q_OBJECT
private slots:
    void valuesTheRecordCannotHoldAreRefused();
    void leavingThePartitionValue_data();
    void leavingThePartitionValue();
    void leavingTheInitialPosition_data();
    void leavingTheInitialPosition();
    void emptyFieldsHoldTheFocusByPhase();
    void enterChecksThePosture_data();
    void enterChecksThePosture();
    void moveAndQuestion();
    void postureLogText();
    void newPositionOfABid_data();
    void newPositionOfABid();
    void quickBid_data();
    void quickBid();
    void bidChecks_data();
    void bidChecks();
    void bidLogText();
};

void TestAuctionEntry::leavingThePartitionValue_data()
{
    // clang-format off
    QTest::addColumn<bool>("repo");
    QTest::addColumn<QString>("auction");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("issue");
    QTest::addColumn<double>("monpar");
    QTest::addColumn<QString>("refusal");
    const QString prefix = u"La operación no puede ser partida porque el valor de partición ("_s;
    const QString difference =
        u"La operación no puede ser partida porque la diferencia entre el monto disponible y el valor de partición ("_s;
    // List PR, repo.
    QTest::newRow("PR passes") << true << "" << "" << "" << 10000.0 << "";
    QTest::newRow("PR guarantee") << true << "" << "opeGar=N" << "" << 10000.0 << "Garantía para operar vencida";
    QTest::newRow("PR no series") << true << "CSERIE=" << "" << "" << 10000.0 << "Falta información de la emisión  ...Verifique";
    QTest::newRow("PR not found") << true << "" << "" << "none" << 10000.0 << "Emisión no encontrada ...Verifique";
    QTest::newRow("PR foreign, agent")
        << true << "" << "titex2=N" << "I,F," << 10000.0
        << "El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique";
    QTest::newRow("PR foreign, house")
        << true << "" << "titex1=N" << "I,F," << 10000.0
        << "La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique";
    QTest::newRow("PR no value type") << true << "" << "" << "N,," << 10000.0 << "Falta información de la emisión sobre el tipo de valor ...Verifique";
    QTest::newRow("PR shares without the right")
        << true << "" << "repAcc=N" << "N,V,2" << 10000.0
        << "La Casa corredora no esta autorizada a operar en reportos con acciones ... Verifique ";
    QTest::newRow("PR physical shares") << true << "" << "" << "N,V,1" << 10000.0 << "Las emisiones accionarias físicas no se pueden partir ... Verifique";
    QTest::newRow("PR shares 2") << true << "" << "" << "N,V,2" << 10000.0 << "";
    QTest::newRow("PR shares, no especi") << true << "" << "" << "N,V," << 10000.0 << "";
    QTest::newRow("PR no multiple")
        << true << "MULNEG=0"
        << ""
        << "" << 10000.0
        << "La operación no puede ser partida porque la emisión no tiene definido el múltiplo y/o mínimo de "
           "contratación ...Verifique";
    QTest::newRow("PR below PR")
        << true << "MONMIN=100 MULNEG=100" << "parPR=500" << "" << 200.0
        << prefix + u"200.00) es menor el mínimo de contratación y/ó partición ...Verifique"_s;
    QTest::newRow("PR not a multiple") << true << "MONMIN=100 MULNEG=100"
                                       << ""
                                       << "" << 250.0
                                       << prefix + u"250.00) no es múltiplo. Los valores próximos son [200.00 - "
                                                   u"300.00] ...Verifique"_s;
    QTest::newRow("PR nothing available") << true << "MONNUE=0"
                                          << ""
                                          << "" << 10000.0
                                          << "La operación no puede ser partida porque no hay monto disponible "
                                             "...Verifique";
    QTest::newRow("PR above the available") << true << "" << "" << "" << 151000.0 << prefix + u"151,000.00) sobrepasa el monto disponible ...Verifique"_s;
    QTest::newRow("PR the whole available")
        << true << "" << "" << "" << 150000.0
        << difference + u"150,000.00) no cubre el mínimo de contratación y/ó partición  ...Verifique"_s;
    // List PO, primary and secondary.
    QTest::newRow("PO passes") << false << "" << "" << "" << 10000.0 << "";
    QTest::newRow("PO no market") << false << "CODMER=" << "" << "" << 10000.0 << "A la operación le falta el código del mercado a negociar ...Verifique";
    QTest::newRow("PO no modality") << false << "MODNEG=" << "" << "" << 10000.0 << "A la operación le falta la modalidad de negociación ...Verifique";
    QTest::newRow("PO remate")
        << false << "CODMER=s MODNEG=R" << "" << "" << 10000.0
        << "La operación no puede ser partida por ser de modalidad Remate ...Verifique";
    QTest::newRow("PO crossed all or nothing")
        << false << "CODMER=s TN_SUB=*"
        << ""
        << "" << 10000.0
        << "La operación no puede ser partida por tener establecida la condición todo o nada para la compra y la "
           "venta ...Verifique";
    QTest::newRow("PO purchase all or nothing passes") << false << "CODMER=s TN_SUB=C" << "" << "" << 10000.0 << "";
    QTest::newRow("PO foreign, agent")
        << false << "" << "titex2=N" << "I,F," << 10000.0
        << "El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique";
    QTest::newRow("PO shares unchecked") << false << "" << "repAcc=N" << "N,V,1" << 10000.0 << "";
    QTest::newRow("PO no minimum")
        << false << "MONMIN=0"
        << ""
        << "" << 10000.0
        << "La operación no puede ser partida porque la emisión no tiene definido el múltiplo y/o mínimo de "
           "contratación ...Verifique";
    QTest::newRow("PO below the minimum")
        << false << "MONMIN=5000" << "parPR=90000" << "" << 3000.0
        << prefix + u"3,000.00) es menor al mínimo de contratación ...Verifique"_s;
    QTest::newRow("PO PR does not count") << false << "" << "parPR=90000" << "" << 3000.0 << "";
    QTest::newRow("PO not a multiple, fixed income")
        << false << "CODMER=s MONMIN=100 MULNEG=100" << "" << "" << 250.0
        << prefix + u"250.00) no es múltiplo. Los valores próximos son [200.00 - 300.00]  ...Verifique"_s;
    QTest::newRow("PO not a multiple, shares")
        << false << "CODMER=2 MONMIN=100 MULNEG=100" << "" << "" << 250.0
        << prefix + u"250) no es múltiplo. Los valores próximos son [200 - 300]  ...Verifique"_s;
    QTest::newRow("PO below one multiple")
        << false << "MONMIN=10 MULNEG=100" << "" << "" << 50.0
        << prefix + u"50.00) no es múltiplo. Los valores próximos son [0.00 - 100.00]  ...Verifique"_s;
    QTest::newRow("PO above the available") << false << "" << "" << "" << 151000.0 << prefix + u"151,000.00) sobrepasa el monto disponible ...Verifique"_s;
    QTest::newRow("PO the whole available")
        << false << "" << "" << "" << 150000.0
        << difference + u"150,000.00) no cubre el mínimo de contratación  ...Verifique"_s;
    // clang-format on
}

void TestAuctionEntry::leavingThePartitionValue()
{
    QFETCH(bool, repo);
    QFETCH(QString, auction);
    QFETCH(QString, user);
    QFETCH(QString, issue);
    QFETCH(double, monpar);
    QTEST(messageOf(partitionValueRefusal(repo, auctionWith(repo, auction), monpar, userWith(user), issueOf(issue))),
          "refusal");
}

void TestAuctionEntry::leavingTheInitialPosition_data()
{
    // clang-format off
    QTest::addColumn<bool>("repo");
    QTest::addColumn<QString>("auction");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QVariant>("monpar");
    QTest::addColumn<double>("posape");
    QTest::addColumn<QString>("refusal");
    const QVariant none;
    const QVariant partition(10000.0);
    const QString allOrNothingPurchase =
        u"La compra no se puede partir por tener establecida la condición todo o nada ...Verifique"_s;
    // List IR, repo.
    QTest::newRow("IR passes") << true << "" << "" << "" << none << 5.5 << "";
    QTest::newRow("IR guarantee") << true << "" << "opeGar=N" << "" << none << 5.5 << "Garantía para operar vencida";
    QTest::newRow("IR shares without the right")
        << true << "" << "repAcc=N" << "N,V,2" << none << 5.5
        << "La Casa corredora no esta autorizada a operar en reportos con acciones ... Verifique";
    QTest::newRow("IR equal to the original")
        << true << "" << "" << "" << none << 5.25
        << "La puja inicial (5.25) es igual al rendimiento original ...Verifique";
    QTest::newRow("IR nothing available") << true << "MONNUE=0"
                                          << ""
                                          << "" << none << 5.5
                                          << "La operación no puede ser pujada porque no hay monto disponible "
                                             "...Verifique";
    QTest::newRow("IR with a partition, nothing available") << true << "MONNUE=0" << "" << "" << partition << 5.5 << "";
    // List IO, primary and secondary.
    QTest::newRow("IO passes") << false << "" << "" << "" << none << 100.0 << "";
    QTest::newRow("IO no market") << false << "CODMER=" << "" << "" << none << 100.0 << "A la operación le falta el código del mercado a negociar ...Verifique";
    QTest::newRow("IO not found") << false << "" << "" << "none" << none << 100.0 << "Emisión no encontrada ...Verifique";
    QTest::newRow("IO equal to the original") << false << "" << "" << "" << none << 99.5 << "La puja inicial (99.50) es igual al precio original ...Verifique";
    QTest::newRow("IO primary sale, position")
        << false << "" << "" << "" << none << 99.0
        << "La venta no puede ser pujada para el mercado primario ...Verifique";
    QTest::newRow("IO primary sale, partition")
        << false << "" << "" << "" << partition << 99.0
        << "La venta no puede ser partida para el mercado primario ...Verifique";
    QTest::newRow("IO nothing available") << false << "MONNUE=0"
                                          << ""
                                          << "" << none << 100.0
                                          << "La operación no puede ser pujada porque no hay monto disponible "
                                             "...Verifique";
    QTest::newRow("IO no multiple")
        << false << "CODMER=s MULNEG=0"
        << ""
        << "" << none << 100.0
        << "La operación no puede ser pujada porque la emisión no tiene definido el múltiplo y/o mínimo de "
           "contratación ...Verifique";
    QTest::newRow("IO available below the minimum")
        << false << "MONNUE=500"
        << ""
        << "" << none << 100.0
        << "La operación no puede ser pujada porque el monto disponible es menor al mínimo de contratación "
           "...Verifique";
    QTest::newRow("IO available not a multiple")
        << false << "MONNUE=1500" << "" << "" << none << 100.0
        << "La operación no puede ser pujada porque el monto disponible no es múltiplo ...Verifique";
    QTest::newRow("IO individual title without minimum")
        << false << "CODMER=s MONMIN=0 MULNEG=0 T_INDV=1 NO_MUL=1 MONNUE=1500" << "" << "" << none << 100.0 << "";
    QTest::newRow("IO individual title with NO_MUL 0")
        << false << "CODMER=s MONMIN=0 MULNEG=0 T_INDV=1 NO_MUL=0 MONNUE=1500" << "" << "" << none << 100.0
        << "La operación no puede ser pujada porque el monto disponible no es múltiplo ...Verifique";
    QTest::newRow("IO secondary, no original amount")
        << false << "CODMER=s VALNOM=0" << "" << "" << none << 100.0
        << "Falta información sobre el monto original de la operación ...Verifique";
    QTest::newRow("IO secondary purchase, part taken") << false << "CODMER=s TN_SUB=C" << "" << "" << none << 100.0 << allOrNothingPurchase;
    QTest::newRow("IO secondary purchase, nothing taken") << false << "CODMER=s TN_SUB=C VALNOM=150000" << "" << "" << none << 100.0 << "";
    QTest::newRow("IO secondary sale, part taken")
        << false << "CODMER=s TN_SUB=V" << "" << "" << none << 99.0
        << "La venta no se puede partir por tener establecida la condición todo o nada ...Verifique";
    QTest::newRow("IO secondary remate, unchecked") << false << "CODMER=s TN_SUB=C MODNEG=R" << "" << "" << none << 100.0 << "";
    QTest::newRow("IO partition, purchase all or nothing")
        << false << "CODMER=s TN_SUB=C VALNOM=150000" << "" << "" << partition << 100.0 << allOrNothingPurchase;
    // clang-format on
}

void TestAuctionEntry::leavingTheInitialPosition()
{
    QFETCH(bool, repo);
    QFETCH(QString, auction);
    QFETCH(QString, user);
    QFETCH(QString, issue);
    QFETCH(QVariant, monpar);
    QFETCH(double, posape);
    QTEST(messageOf(
              initialPositionRefusal(repo, auctionWith(repo, auction), monpar, posape, userWith(user), issueOf(issue))),
          "refusal");
}

void TestAuctionEntry::emptyFieldsHoldTheFocusByPhase()
{
    QList<int> partition, primary, repo;
    for (int phase = 0; phase <= 4; ++phase) {
        if (emptyPartitionHoldsTheFocus(phase))
            partition << phase;
        if (emptyPositionHoldsTheFocus(false, phase))
            primary << phase;
        if (emptyPositionHoldsTheFocus(true, phase))
            repo << phase;
    }
    QCOMPARE(partition, (QList<int>{1}));
    QCOMPARE(primary, (QList<int>{0, 1, 2, 4}));
    QCOMPARE(repo, (QList<int>{1, 2}));
}

void TestAuctionEntry::enterChecksThePosture_data()
{
    // clang-format off
    QTest::addColumn<bool>("repo");
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("auction");
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QVariant>("monpar");
    QTest::addColumn<QVariant>("posape");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("backTo"); // "MONPAR", "POSAPE" or "emptied"
    const QVariant none, partition(10000.0), position(100.0), repoPosition(5.5);
    const QString noMultiple = u"La operación no puede ser realizada porque la emisión no tiene definido el múltiplo "
                               u"y/o mínimo de contratación ...Verifique"_s;
    const QString prefix = u"La operación no puede ser partida porque el valor de partición ("_s;
    QTest::newRow("passes") << false << 1 << "" << "" << partition << position << "" << "";
    QTest::newRow("position only passes") << false << 2 << "" << "" << none << position << "" << "";
    QTest::newRow("phase 1 needs the partition")
        << false << 1 << "" << "" << none << position << "Debe ingresar el valor de partición ...Verifique" << "MONPAR";
    QTest::newRow("no position") << false << 3 << "" << "" << partition << none << "Debe ingresar la puja inicial ...Verifique" << "POSAPE";
    QTest::newRow("no auction number")
        << false << 3 << "NUMSUB=" << "" << partition << position
        << "Falta información de el número de la operación  ...Verifique" << "POSAPE";
    QTest::newRow("no auction date")
        << false << 3 << "FECSUB=" << "" << partition << position
        << "Falta información de la fecha de la operación  ...Verifique" << "POSAPE";
    QTest::newRow("no transaction type")
        << false << 3 << "PARTIR=" << "" << partition << position
        << "Falta información sobre el tipo de transaccion (partir o pujar) ...Verifique" << "POSAPE";
    QTest::newRow("no market") << false << 3 << "CODMER=" << "" << partition << position << "Falta el código del mercado a negociar ...Verifique" << "POSAPE";
    QTest::newRow("no modality") << false << 3 << "MODNEG=" << "" << partition << position << "Falta la modalidad de negociación ...Verifique" << "POSAPE";
    QTest::newRow("equal to the original")
        << false << 3 << "" << "" << partition << QVariant(99.5)
        << "La puja inicial (99.50) es igual al precio original ...Verifique" << "POSAPE";
    QTest::newRow("no multiple, position too") << false << 2 << "MULNEG=0" << "" << none << position << noMultiple << "POSAPE";
    QTest::newRow("nothing available")
        << false << 2 << "MONNUE=0" << "" << none << position
        << "La operación no puede ser realizada porque no hay monto disponible ...Verifique" << "POSAPE";
    QTest::newRow("remate partition")
        << false << 3 << "CODMER=s MODNEG=R" << "" << partition << position
        << "La operación no puede ser partida por ser de modalidad Remate ...Verifique" << "MONPAR";
    QTest::newRow("below the minimum")
        << false << 3 << "MONMIN=20000" << "" << partition << position
        << prefix + u"10,000.00) es menor al mínimo de contratación ...Verifique"_s << "MONPAR";
    QTest::newRow("not a multiple empties the partition")
        << false << 3 << "MONMIN=100 MULNEG=100" << "" << QVariant(250.0) << position
        << prefix + u"250.00) no es múltiplo. Los valores próximos son [200.00 - 300.00]  ...Verifique"_s << "emptied";
    QTest::newRow("individual title partition, multiple 0")
        << false << 3 << "CODMER=s MONMIN=0 MULNEG=0 T_INDV=1" << "" << partition << position << noMultiple << "POSAPE";
    QTest::newRow("the whole available")
        << false << 3 << ""
        << "" << QVariant(150000.0) << position
        << u"La operación no puede ser partida porque la diferencia entre el monto disponible y el valor de "
           u"partición (150,000.00) no cubre el mínimo de contratación  ...Verifique"_s
        << "MONPAR";
    QTest::newRow("primary sale partition")
        << false << 3 << "" << "" << partition << QVariant(99.0)
        << "La venta no puede ser partida para el mercado primario ...Verifique" << "POSAPE";
    QTest::newRow("secondary purchase partition")
        << false << 3 << "CODMER=s TN_SUB=C" << "" << partition << position
        << "La compra no se puede partir por tener establecida la condición todo o nada ...Verifique" << "POSAPE";
    QTest::newRow("secondary purchase position, nothing taken") << false << 2 << "CODMER=s TN_SUB=C VALNOM=150000" << "" << none << position << "" << "";
    QTest::newRow("secondary purchase position, part taken")
        << false << 2 << "CODMER=s TN_SUB=C" << "" << none << position
        << "La compra no se puede partir por tener establecida la condición todo o nada ...Verifique" << "POSAPE";
    QTest::newRow("primary sale position")
        << false << 2 << "" << "" << none << QVariant(99.0)
        << "La venta no puede ser pujada para el mercado primario ...Verifique" << "POSAPE";
    // Repo.
    QTest::newRow("repo passes") << true << 1 << "" << "" << partition << repoPosition << "" << "";
    QTest::newRow("repo looks at no market") << true << 2 << "CODMER= MODNEG=" << "" << none << repoPosition << "" << "";
    QTest::newRow("repo equal to the original")
        << true << 2 << "" << "" << none << QVariant(5.25)
        << "La puja inicial (5.25) es igual al rendimiento original ...Verifique" << "POSAPE";
    QTest::newRow("repo shares 2 partition") << true << 1 << "" << "N,V,2" << partition << repoPosition << "" << "";
    QTest::newRow("repo physical shares")
        << true << 1 << "" << "N,V,1" << partition << repoPosition
        << "Las emisiones accionarias físicas no se pueden partir ... Verifique" << "MONPAR";
    QTest::newRow("repo not a multiple keeps it")
        << true << 1 << "MONMIN=100 MULNEG=100" << "" << QVariant(250.0) << repoPosition
        << prefix + u"250.00) no es múltiplo. Los valores próximos son [200.00 - 300.00] ...Verifique"_s << "MONPAR";
    QTest::newRow("repo the whole available")
        << true << 1 << ""
        << "" << QVariant(150000.0) << repoPosition
        << u"La operación no puede ser partida porque la diferencia entre el monto disponible y el valor de "
           u"partición (150,000.00) no cubre el mínimo de contratación y/ó partición  ...Verifique"_s
        << "MONPAR";
    // clang-format on
}

void TestAuctionEntry::enterChecksThePosture()
{
    QFETCH(bool, repo);
    QFETCH(int, phase);
    QFETCH(QString, auction);
    QFETCH(QString, issue);
    QFETCH(QVariant, monpar);
    QFETCH(QVariant, posape);
    QFETCH(QString, refusal);
    QFETCH(QString, backTo);
    const std::optional<Refusal> found =
        postureRefusal(repo, phase, auctionWith(repo, auction), monpar, posape, userWith(QString()), issueOf(issue));
    QCOMPARE(found ? found->message : QString(), refusal);
    if (!found)
        return;
    const QString target = found->field == OnRefusal::Clear ? u"emptied"_s : found->focus.value(0);
    QCOMPARE(target, backTo);
}

void TestAuctionEntry::moveAndQuestion()
{
    QCOMPARE(roundedMove(101.0 - 100.0), 1.0);
    QCOMPARE(roundedMove(98.80 - 98.75), 0.05);
    QCOMPARE(roundedMove(-0.005), -0.01); // halves away from zero
    QCOMPARE(roundedMove(0.005), 0.01);
    // A move of the threshold or more asks; every move asks at 0.
    QVERIFY(moveAsks(roundedMove(101.0 - 100.0), 100));
    QVERIFY(!moveAsks(roundedMove(100.99 - 100.0), 100));
    QVERIFY(moveAsks(roundedMove(99.0 - 100.0), 100));
    QVERIFY(moveAsks(0.0, 0));
    QCOMPARE(confirmationTitle(1.0), u"KAV - PUJA HACIA ARRIBA"_s);
    QCOMPARE(confirmationTitle(0.0), u"KAV - PUJA HACIA ARRIBA"_s);
    QCOMPARE(confirmationTitle(-1.0), u"KAV - PUJA HACIA ABAJO"_s);
    QCOMPARE(confirmationPrompt(false, 1.0),
             u"El precio aumentará en una unidad o más.\r\n¿Desea ingresar su postura?"_s);
    QCOMPARE(confirmationPrompt(true, -1.0),
             u"El Rendimiento disminuirá en una unidad o más.\r\n¿Desea ingresar su postura?"_s);
}

// A value longer than its record field would reach the exchange cut, as another value.
void TestAuctionEntry::valuesTheRecordCannotHoldAreRefused()
{
    const AuctionInProcess p = auctionWith(false, QString());
    const auctionselection::Selector selector{u"OPER01"_s, u"A01"_s, u"01"_s};
    QCOMPARE(auctionselection::postureOf(p, 150000.0, 99.5, selector).overlongField, QString());
    QCOMPARE(auctionselection::postureOf(p, 1234567890123.45, 99.5, selector).overlongField, u"Valor de Partición"_s);
    QCOMPARE(auctionselection::postureOf(p, QVariant(), 1234567890123.45, selector).overlongField, u"Puja Inicial"_s);
    QCOMPARE(auctionselection::bidOf(p, 5, 99.55, selector).overlongField, QString());
    QCOMPARE(auctionselection::bidOf(p, 5, 1234567890123.45, selector).overlongField, u"Puja Hacia"_s);
}

void TestAuctionEntry::postureLogText()
{
    AuctionInProcess p = auctionWith(false, QString());
    QCOMPARE(auctionentry::postureLogText(false, p, 1.1, 100.6),
             u"aumentar 1.10 puntos el precio para la partición No 2 de la subasta No 11 de primario normal "
             u"Emision:BE2031A Plazo:3 Precio Original:99.50 Posicion digitada:100.60"_s);
    p = auctionWith(true, u"PARTIR=2 NUMPAR="_s);
    QCOMPARE(auctionentry::postureLogText(true, p, -0.25, 5.0),
             u"disminuir 0.25 puntos el rendimiento para la posición No 1 de la subasta No 11 de reporto "
             u"Emision:BE2031A Plazo:3 Rendimiento Original:5.25 Posicion digitada:5.00"_s);
}

void TestAuctionEntry::newPositionOfABid_data()
{
    // clang-format off
    QTest::addColumn<double>("posult");
    QTest::addColumn<int>("phacia");
    QTest::addColumn<int>("bid");
    QTest::addColumn<double>("posnue");
    QTest::newRow("up 80") << 98.75 << 1 << 80 << 98.80;
    QTest::newRow("up 10 crosses") << 98.75 << 1 << 10 << 99.10;
    QTest::newRow("up 75 the same") << 98.75 << 1 << 75 << 98.75;
    QTest::newRow("down 70") << 98.75 << 0 << 70 << 98.70;
    QTest::newRow("down 80 crosses") << 98.75 << 0 << 80 << 97.80;
    QTest::newRow("down 75 the same") << 98.75 << 0 << 75 << 98.75;
    QTest::newRow("down below zero") << 0.50 << 0 << 60 << 0.0;
    QTest::newRow("beyond 16 bits") << 40000.25 << 1 << 10 << 40001.10;
    // clang-format on
}

void TestAuctionEntry::newPositionOfABid()
{
    QFETCH(double, posult);
    QFETCH(int, phacia);
    QFETCH(int, bid);
    QTEST(newPosition(posult, phacia, bid), "posnue");
}

void TestAuctionEntry::quickBid_data()
{
    // clang-format off
    QTest::addColumn<double>("posult");
    QTest::addColumn<int>("phacia");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("bid"); // -1: out of range
    QTest::newRow("up, wraps") << 98.97 << 1 << 5 << 2;
    QTest::newRow("down, wraps") << 98.03 << 0 << 5 << 98;
    QTest::newRow("up to 99") << 98.94 << 1 << 5 << 99;
    QTest::newRow("down to 0") << 98.05 << 0 << 5 << 0;
    QTest::newRow("step 0 gives the last") << 98.45 << 1 << 0 << 45;
    QTest::newRow("step 150 up") << 98.60 << 1 << 150 << -1;
    QTest::newRow("negative step up") << 98.60 << 1 << -70 << -1;
    QTest::newRow("step 150 down, wraps once") << 98.60 << 0 << 150 << 10;
    QTest::newRow("step 150 down, too far") << 98.20 << 0 << 150 << -1;
    // clang-format on
}

void TestAuctionEntry::quickBid()
{
    QFETCH(double, posult);
    QFETCH(int, phacia);
    QFETCH(int, step);
    QFETCH(int, bid);
    QCOMPARE(auctionentry::quickBid(posult, phacia, step).value_or(-1), bid);
}

void TestAuctionEntry::bidChecks_data()
{
    // clang-format off
    QTest::addColumn<bool>("repo");
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("auction");
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QVariant>("pospuj");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QVariant>("posnue");
    QTest::addColumn<bool>("silent");
    const QVariant none;
    QTest::newRow("passes") << false << 4 << "" << "" << QVariant(80) << "" << QVariant(99.80) << false;
    QTest::newRow("no bid") << false << 2 << "" << "" << none << "Debe ingresar la puja" << none << false;
    QTest::newRow("no number")
        << false << 4 << "NUMSUB=" << "" << QVariant(80)
        << "Falta información de el número de la operación  ...Verifique" << none << false;
    QTest::newRow("no modality")
        << false << 4 << "MODNEG=" << "" << QVariant(80)
        << "A la operación le falta la modalidad de negociación ...Verifique" << none << false;
    QTest::newRow("no last position")
        << false << 4 << "POSULT=0" << "" << QVariant(80) << "Falta información sobre la última posición ...Verifique"
        << none << false;
    QTest::newRow("not found, the position shows")
        << false << 4 << "" << "none" << QVariant(80) << "Emisión no encontrada ...Verifique" << QVariant(99.80)
        << false;
    QTest::newRow("zero")
        << false << 4 << "POSULT=0.5 PHACIA=0" << "" << QVariant(60)
        << "La nueva posición es inferior o igual a cero ...Verifique" << QVariant(0.0) << false;
    QTest::newRow("the last position")
        << false << 4 << "POSULT=98.75" << "" << QVariant(75)
        << "Para la puja (75) la nueva posición (98.75) es igual a la ultima posición ...Verifique" << QVariant(98.75)
        << false;
    QTest::newRow("repo no bid outside phase 4") << true << 2 << "" << "" << none << "" << none << true;
    QTest::newRow("repo no bid in phase 4") << true << 4 << "" << "" << none << "Debe ingresar la puja" << none << false;
    QTest::newRow("repo no market looked at") << true << 4 << "CODMER= MODNEG=" << "" << QVariant(30) << "" << QVariant(5.30) << false;
    QTest::newRow("repo no value type")
        << true << 4 << "" << "N,," << QVariant(30)
        << "Falta información de la emisión sobre el tipo de valor ...Verifique" << QVariant(5.30) << false;
    // clang-format on
}

void TestAuctionEntry::bidChecks()
{
    QFETCH(bool, repo);
    QFETCH(int, phase);
    QFETCH(QString, auction);
    QFETCH(QString, issue);
    QFETCH(QVariant, pospuj);
    QFETCH(QVariant, posnue);
    const BidCheck check =
        bidCheck(repo, phase, auctionWith(repo, auction), pospuj, userWith(QString()), issueOf(issue));
    QTEST(messageOf(check.refusal), "refusal");
    QTEST(check.endsSilently, "silent");
    QCOMPARE(check.posnue.has_value(), posnue.isValid());
    if (check.posnue)
        QCOMPARE(*check.posnue, posnue.toDouble());
}

void TestAuctionEntry::bidLogText()
{
    AuctionInProcess p = auctionWith(false, u"NUMPUJ=6 NUMPAR=3"_s);
    QCOMPARE(auctionentry::bidLogText(false, p, 0.35, 99.8),
             u"aumentar 0.35 puntos el precio para la puja No 7 partición No 3 de la subasta No 11 Emision:BE2031A "
             u"Plazo:3 Ultima Posición:99.45 Nueva Posición:99.80"_s);
    p = auctionWith(true, u"PHACIA=0 PARTIR=2 NUMPUJ= NUMPAR="_s);
    QCOMPARE(auctionentry::bidLogText(true, p, -0.05, 5.15),
             u"disminuir 0.05 puntos el rendimiento para la puja No 1 posición No 0 de la subasta No 11 "
             u"Emision:BE2031A Plazo:3 Ultima Posición:5.20 Nueva Posición:5.15"_s);
}

QTEST_MAIN(TestAuctionEntry)
#include "tst_auctionentry.moc"
