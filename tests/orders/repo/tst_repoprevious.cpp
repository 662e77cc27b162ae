// The repo order window's previous offers: a new one numbered by the server after the date's last
// and stored with its event row and the refresh signal; two terminals storing at once get two
// numbers; a date with no number left stores nothing; a modification updates the row only under
// the user's lock; a signal that fails still closes.

#include "orders/repo/repopreviousoffer.h"
#include "tests/orders/repo/repodesk.h"

using namespace vaduru;
using testing::kServerDate;
using testing::RepoDesk;

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The row's columns as text, "name=value" joined by "|" (numbers without trailing zeros, dates
// dd/mm/yyyy, times yyyy-MM-dd HH:mm:ss, Null as "-").
QString rowOf(RepoDesk &desk, qint32 number, const QString &columns)
{
    static const QStringList numbers = {"tqx_numord", "tqx_plaord", "tqx_valnom", "tqx_rendim", "tqx_ctacod",
                                        "tqx_comccb", "tqx_bander", "tqx_c_mccb", "tqx_c_acod", "tqx_codemi",
                                        "tqx_t_indv", "tqx_tasvig", "tqx_ctapro", "tqx_plaliq", "tqx_bande2"};
    static const QStringList dates = {"tqx_fecord", "tqx_fecven", "tqx_f_vent"};
    static const QStringList times = {"tqx_f_crea", "tqx_f_proc"};
    db::Recordset row =
        desk.user.database->query(QStringLiteral("SELECT ") + columns +
                                      QStringLiteral(" FROM tqx_ordenes_p WHERE tqx_numord = ? AND tqx_fecord = ?"),
                                  {number, kServerDate});
    if (row.isEmpty())
        return QStringLiteral("no row");
    row.moveFirst();
    QStringList values;
    for (const QString &column : columns.split(QStringLiteral(", "))) {
        QString text;
        if (row.isNull(column))
            text = QStringLiteral("-");
        else if (dates.contains(column))
            text = row.date(column).toString(QStringLiteral("dd/MM/yyyy"));
        else if (times.contains(column))
            text = row.dateTime(column).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else if (numbers.contains(column))
            text = QString::number(row.number(column), 'f', QLocale::FloatingPointShortest);
        else
            text = row.text(column);
        values << column.mid(4) + u'=' + text;
    }
    return values.join(u'|');
}

const QString kColumns = QStringLiteral(
    "tqx_numord, tqx_fecord, tqx_plaord, tqx_codmer, tqx_valorx, tqx_codsec, tqx_valnom, tqx_rendim, tqx_codmie, "
    "tqx_tipord, tqx_codclb, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_comccb, tqx_codclc, tqx_fecven, tqx_estado, "
    "tqx_codtit, tqx_cserie, tqx_bander, tqx_tiptra, tqx_codcas, tqx_c_dclb, tqx_c_mccb, tqx_c_dclc, tqx_c_acli, "
    "tqx_c_acod, tqx_c_atcu, tqx_codacb, tqx_modneg, tqx_codemi, tqx_rentax, tqx_t_indv, tqx_titref, tqx_f_vent, "
    "tqx_tasvig, tqx_period, tqx_ctapro, tqx_plaliq, tqx_bande2, tqx_tipblo, tqx_codmib");

// The signal record of OPER1 of house 01 with its lengths.
QByteArray signalRecord()
{
    return QByteArray("OPER1").leftJustified(21, ' ') + "28 " + "01 " + QByteArray(1, '\0');
}

// A stored previous offer of OPER1, typed ("D") or from a maturity ("V"), a buy of REPOA for
// 010001, with the user's modification lock when asked.
void insertOffer(RepoDesk &desk, int number, const char *kind, bool locked)
{
    desk.user.database->exec(
        QStringLiteral("INSERT INTO tqx_ordenes_p (tqx_numord, tqx_fecord, tqx_plaord, tqx_codmer, tqx_valorx, "
                       "tqx_codsec, tqx_valnom, tqx_rendim, tqx_codmie, tqx_tipord, tqx_codclb, tqx_ctacli, "
                       "tqx_ctacod, tqx_ctatcu, tqx_comccb, tqx_codclc, tqx_fecven, tqx_estado, tqx_codtit, "
                       "tqx_cserie, tqx_tiptra, tqx_codcas, tqx_codacb, tqx_modneg, tqx_t_indv, tqx_plaliq, "
                       "tqx_tipblo, tqx_codmib) VALUES (?, ?, 7, 'r', 'REPOA', 'BE', 100000, 5.4, 'OPER1', 'C', "
                       "'01', '01', 1, '01', 0.27, '010001', ?, 'P', 'REPO', 'A', ?, '01', 'A01', 'N', 0, 1, ?, ?)"),
        {number, kServerDate, kServerDate, QString::fromLatin1(kind), locked ? QStringLiteral("M") : QString(),
         locked ? QStringLiteral("OPER1") : QString()});
}

// Previous offer 7 as above, handed over for its modification.
void storedOffer(RepoDesk &desk, const char *kind, bool locked)
{
    insertOffer(desk, 7, kind, locked);
    RepoDesk::handOverBuy(7, "OPER1", "A01");
    OfertaSeleccionada.tiptra = QString::fromLatin1(kind);
}

} // namespace

class TestRepoPrevious : public QObject {
    Q_OBJECT

private slots:
    void newOfferIsNumberedStoredAndSignalled();
    void newCrossOnATitleStoresBothSidesAndTheTitle();
    void twoTerminalsAtOnceGetTwoNumbers();
    void usedUpDateStoresNothing();
    void modificationNeedsTheUsersLock_data();
    void modificationNeedsTheUsersLock();
    void modificationWritesOnlyTheOpenedOffer();
    void maturityOfferWithAnAddedTitleIsChanged();
    void failedSignalStillCloses_data();
    void failedSignalStillCloses();
};

void TestRepoPrevious::newOfferIsNumberedStoredAndSignalled()
{
    RepoDesk desk;
    desk.sql("INSERT INTO tqx_ordenes_p (tqx_numord, tqx_fecord, tqx_estado) VALUES (4, ?, 'B'), (9, ?, 'P')",
             {kServerDate, kServerDate.addDays(-1)});
    QPointer<FrmObrix110000> window = desk.openBuy("1300002");
    QVERIFY(window);
    window->AceptarIngreso();
    QCOMPARE(desk.user.messages->texts(), QStringList());
    QTRY_VERIFY(!window);
    QCOMPARE(rowOf(desk, 5, kColumns),
             QStringLiteral("numord=5|fecord=09/03/2026|plaord=7|codmer=r|valorx=REPOA|codsec=BE|valnom=100000|"
                            "rendim=5.4|codmie=OPER1|tipord=C|codclb=01|ctacli=01|ctacod=1|ctatcu=01|comccb=0.27|"
                            "codclc=010001|fecven=09/03/2026|estado=P|codtit=REPO|cserie=A|bander=0|tiptra=D|codcas=01|"
                            "c_dclb=-|c_mccb=-|c_dclc=-|c_acli=-|c_acod=-|c_atcu=-|codacb=A01|modneg=N|codemi=0|"
                            "rentax=F|t_indv=0|titref=-|f_vent=-|tasvig=-|period=-|ctapro=1|plaliq=1|bande2=-|"
                            "tipblo=-|codmib=-"));
    QVERIFY(!desk.user.database->scalar(QStringLiteral("SELECT tqx_f_crea FROM tqx_ordenes_p WHERE tqx_numord = 5"))
                 .isNull());
    QCOMPARE(desk.events(),
             QStringList{utf8("1|Ingreso de oferta previa No 5 del 09/03/2026 Tipo:Compra Emision:REPOA Plazo:7 "
                              "T + :1 Rendimiento:5.40 Monto:100000.00 Cliente:010001 Sector:01 Cuenta:01 1 01 "
                              "Comision:0.270000")});
    const QList<testing::JournalEntry> sent = desk.journal("enviar_senal");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].port, int(desk.user.simulator->port(1)));
    QCOMPARE(sent[0].record, signalRecord());
    QCOMPARE(sent[0].lengths, (QList<qint32>{5, 2, 2, 0}));
    QCOMPARE(sent[0].flag, std::optional<int>(0));
    QCOMPARE(desk.journal("enviar_orden").size(), 0);
}

void TestRepoPrevious::newCrossOnATitleStoresBothSidesAndTheTitle()
{
    RepoDesk desk;
    QPointer<FrmObrix110000> window = desk.openBuy("1300002");
    QVERIFY(window);
    RepoDesk::titleSale(window, "T1", true);
    window->COMCCC->clear();
    window->AceptarIngreso();
    QCOMPARE(desk.user.messages->texts(), QStringList());
    QTRY_VERIFY(!window);
    QCOMPARE(rowOf(desk, 1,
                   QStringLiteral("tqx_tipord, tqx_c_dclb, tqx_c_mccb, tqx_c_dclc, tqx_c_acli, tqx_c_acod, tqx_c_atcu, "
                                  "tqx_t_indv, tqx_titref, tqx_f_vent, tqx_tasvig, tqx_period, tqx_ctapro")),
             QStringLiteral("tipord=*|c_dclb=01|c_mccb=0|c_dclc=010001|c_acli=01|c_acod=1|c_atcu=01|t_indv=1|"
                            "titref=T1|f_vent=31/12/2030|tasvig=6.5|period=6|ctapro=1"));
    QCOMPARE(desk.events(),
             QStringList{utf8("1|Ingreso de oferta previa  No 1 del 09/03/2026 Tipo:Cruzada Emision:TINDT Título "
                              "Referencia:T1 Plazo:7 T + :1 Rendimiento:5.40 Monto:100000.00 Cliente Venta:010001 "
                              "Sector:01 Cuenta:01 1 01 Comision:0.320000 Cliente Compra:010001 Sector:01 Cuenta:01 "
                              "1 01 Comision:0.000000")});
}

// Terminal B stores its previous offer between terminal A's taking a number and storing its row:
// the server handed each its own number, and both rows are stored under them.
void TestRepoPrevious::twoTerminalsAtOnceGetTwoNumbers()
{
    RepoDesk desk;
    testing::TestDatabase &database = *desk.user.database;
    if (testing::TestDatabase::backend() == config::Backend::Sqlite) {
        // Readers and a writer side by side, as terminals of a shared database meet.
        database.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    db::Connection other;
    other.open(QString::fromLatin1(testing::TestDatabase::kAlias), database.accounts().databaseAccount,
               database.accounts().databasePassword);
    QPointer<FrmObrix110000> window = desk.openBuy("1300002");
    QVERIFY(window);
    PreviousOfferFields elsewhere;
    elsewhere.TIPORD = QStringLiteral("V");
    elsewhere.VALORX = QStringLiteral("REPOA");
    std::optional<qint32> otherNumber;
    QList<qint32> numbersTaken;
    window->beforePreviousOfferInsert = [&](qint32 number) {
        numbersTaken << number;
        if (!otherNumber)
            otherNumber = insertPreviousOffer(other, elsewhere, kServerDate);
    };
    window->AceptarIngreso();
    QCOMPARE(desk.user.messages->texts(), QStringList());
    QTRY_VERIFY(!window);
    QCOMPARE(numbersTaken, QList<qint32>{1});
    QCOMPARE(otherNumber, std::optional<qint32>(2));
    QCOMPARE(rowOf(desk, 1, QStringLiteral("tqx_tipord, tqx_codclc")), QStringLiteral("tipord=C|codclc=010001"));
    QCOMPARE(rowOf(desk, 2, QStringLiteral("tqx_tipord")), QStringLiteral("tipord=V"));
    QVERIFY2(desk.events().value(0).contains(QStringLiteral(" No 1 del ")), qPrintable(desk.events().value(0)));
    other.close();
}

// The date's last number of the range is taken: the server hands out none, the window says so
// and stores nothing (the number never wraps to a negative one).
void TestRepoPrevious::usedUpDateStoresNothing()
{
    RepoDesk desk;
    desk.sql("INSERT INTO tqx_ordenes_p (tqx_numord, tqx_fecord, tqx_estado, tqx_codcas) VALUES (2147483647, ?, 'P', "
             "'02')",
             {kServerDate});
    QPointer<FrmObrix110000> window = desk.openBuy("1300002");
    QVERIFY(window);
    window->AceptarIngreso();
    QCOMPARE(desk.user.messages->texts(),
             QStringList{utf8("No se puede obtener el número de orden previa ...Verifique")});
    QCOMPARE(desk.user.database->scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_ordenes_p")).toInt(), 1);
    QCOMPARE(desk.events(), QStringList());
    QCOMPARE(desk.journal("enviar_senal").size(), 0);
}

void TestRepoPrevious::modificationNeedsTheUsersLock_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("locked by the user") << true;
    QTest::newRow("lock gone") << false;
}

// A typed previous offer with its yield changed: the row takes the yield, the user and agent and
// the processing time only while the user holds its lock; without it nothing is written, the
// offer is said unavailable and the attempt is logged as a warning.
void TestRepoPrevious::modificationNeedsTheUsersLock()
{
    QFETCH(bool, locked);
    RepoDesk desk;
    storedOffer(desk, "D", locked);
    QPointer<FrmObrix110000> window = desk.open("1300003", "M", nullptr);
    QVERIFY(window);
    QCOMPARE(desk.user.messages->texts(), QStringList());
    window->RENDIM->setValue(5.6);
    window->AceptarIngreso();
    QTRY_VERIFY(!window);
    const QString text = utf8("Actualización de oferta previa No 7 del 09/03/2026 Tipo:Compra Emision:REPOA Plazo:7 "
                              "T +:1 Rendimiento:5.60 (5.40) Monto:100000.00 Cliente:010001 Sector:01 Cuenta:01 1 01 "
                              "Comision:0.270000 :: Casa:01 Usuario:OPER1 Agente:A01 Condición:Casa");
    const QString processed = QStringLiteral("tqx_rendim, tqx_f_proc");
    if (locked) {
        QCOMPARE(desk.user.messages->texts(), QStringList());
        QCOMPARE(desk.events(), QStringList{QStringLiteral("1|") + text});
        QCOMPARE(rowOf(desk, 7, processed), QStringLiteral("rendim=5.6|f_proc=2026-03-09 10:15:42"));
    } else {
        const QString unavailable = utf8("Operación no realizada. Oferta previa  No 7 del 09/03/2026 no está "
                                         "disponible");
        QCOMPARE(desk.user.messages->texts(), QStringList{unavailable});
        QCOMPARE(desk.events(),
                 QStringList{QStringLiteral("2|") + text + QStringLiteral(" :: ERR-45: ") + unavailable});
        QCOMPARE(rowOf(desk, 7, processed), QStringLiteral("rendim=5.4|f_proc=-"));
    }
    QCOMPARE(desk.journal("enviar_senal").size(), 0);
}

// Opened for offer 7 while the user also holds a lock left behind on offer 4: the number cannot be
// typed over, and whatever the field comes to show, the accept rewrites offer 7 and names it.
void TestRepoPrevious::modificationWritesOnlyTheOpenedOffer()
{
    RepoDesk desk;
    insertOffer(desk, 4, "D", true);
    storedOffer(desk, "D", true);
    QPointer<FrmObrix110000> window = desk.open("1300003", "M", nullptr);
    QVERIFY(window);
    QVERIFY(window->NUMORD->isVisible());
    QVERIFY(window->NUMORD->isReadOnly());
    window->NUMORD->setFocus();
    QTest::keyClick(window->NUMORD, Qt::Key_Backspace);
    QTest::keyClicks(window->NUMORD, QStringLiteral("4"));
    QCOMPARE(window->NUMORD->value().toInt(), 7);
    window->NUMORD->setValue(4);
    window->RENDIM->setValue(5.6);
    window->AceptarIngreso();
    QTRY_VERIFY(!window);
    QCOMPARE(desk.user.messages->texts(), QStringList());
    QCOMPARE(rowOf(desk, 7, QStringLiteral("tqx_rendim")), QStringLiteral("rendim=5.6"));
    QCOMPARE(rowOf(desk, 4, QStringLiteral("tqx_rendim, tqx_f_proc")), QStringLiteral("rendim=5.4|f_proc=-"));
    QVERIFY2(desk.events().value(0).contains(QStringLiteral(" No 7 del 09/03/2026 ")),
             qPrintable(desk.events().value(0)));
}

// A maturity previous offer that was a buy becomes a sale naming a reference title: a change,
// stored with the title.
void TestRepoPrevious::maturityOfferWithAnAddedTitleIsChanged()
{
    PreviousOfferFields f;
    f.TIPTRA = QStringLiteral("V");
    f.CODMIE = gOperador = QStringLiteral("OPER1");
    f.PLAORD = f.PLAORD2 = 7;
    f.PLALIQ = f.PLALIQ2 = 1;
    f.RENDIM = f.RENDIM2 = 5.4;
    f.VALNOM = f.VALNOM2 = 100000;
    f.TIPORD = f.openedSide = QStringLiteral("V");
    f.T_INDV = 1;
    QVERIFY(previousOfferUnchanged(f));
    f.NUMTIT = QStringLiteral("T1");
    QVERIFY(!previousOfferUnchanged(f));
    f.openedTitle = QStringLiteral("T1");
    f.openedIndividual = 1;
    QVERIFY(previousOfferUnchanged(f));
    f.TIPTRA = QStringLiteral("D");
    f.NUMTIT.clear();
    QVERIFY(previousOfferUnchanged(f));
}

void TestRepoPrevious::failedSignalStillCloses_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("refused by the server") << "reply";
    QTest::newRow("messaging library missing") << "library";
}

void TestRepoPrevious::failedSignalStillCloses()
{
    QFETCH(QString, failure);
    RepoDesk desk(failure == QLatin1String("reply")
                      ? QStringList{QStringLiteral("--reply-for"), QStringLiteral("enviar_senal=39")}
                      : QStringList());
    QPointer<FrmObrix110000> window = desk.openBuy("1300002");
    QVERIFY(window);
    if (failure == QLatin1String("library"))
        setMessagingLibraryFile(QStringLiteral("/nonexistent/libruzoz2.so"));
    window->AceptarIngreso();
    setMessagingLibraryFile(QString());
    QTRY_VERIFY(!window);
    QCOMPARE(desk.user.messages->texts(), QStringList());
    QCOMPARE(rowOf(desk, 1, QStringLiteral("tqx_numord")), QStringLiteral("numord=1"));
    const QStringList events = desk.events();
    QCOMPARE(events.size(), 2);
    QVERIFY(events[0].startsWith(utf8("1|Ingreso de oferta previa No 1 del 09/03/2026")));
    QVERIFY2(events[1].startsWith(QStringLiteral("2|") + events[0].mid(2) + QStringLiteral(" :: ERR-")),
             qPrintable(events[1]));
}

QTEST_MAIN(TestRepoPrevious)
#include "tst_repoprevious.moc"
