// The auction window against a fresh exchange database and the exchange simulator: the list and
// the auction in process, the auction notifications, and the selection for partition or bid.

#include "auctions/FrmObrix230000.h"
#include "core/marketparameters.h"
#include "core/messagingcodes.h"
#include "core/vaduru.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"
#include "tests/session/signedonuser.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QUdpSocket>
#include <QtTest>

using namespace vaduru;
using namespace Qt::Literals::StringLiterals;
using testing::SignedOnUser;

namespace {

void setColours()
{
    int number = 0x010101;
    for (QString *colour : {&gColorB1, &gColorB7, &gColorB8, &gColorB9, &gColorFM, &gColorR1, &gColorR2, &gColorF1,
                            &gColorF2, &gColorF3, &gColorF4, &gColorF6, &gColorFX, &gColorRemotoFondo})
        *colour = QString::number(number += 0x030201);
    gColorRemotoTexto = QString::number(0x80000009u);
}

// Auctions of the primary and secondary markets, house 01 signed on: 11 open to selection and in
// process, 12 awarded, 13 of auction modality, 14 sold by house 01 through an unknown agent; repo
// 21 of the first session, 22 of the second.
void insertAuctions(SignedOnUser &user)
{
    user.exec("INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope) VALUES "
              "('02', 'DOS', 'CASA DOS', 'L'), ('03', 'TRES', 'CASA TRES', 'R')");
    user.exec("INSERT INTO tmv_agentes (tmv_codacb, tmv_codcas, tmv_nomacb, tmv_tipope) VALUES "
              "('A21', '02', 'DOS', 'L'), ('A31', '03', 'TRES', 'R')");
    user.exec("INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_coloca, tqx_tipren, tqx_especi, tqx_estado) "
              "VALUES ('BE2031', 'A', 'N', 'F', 'N', 'A')");
    const QString sql =
        u"INSERT INTO tqx_subastas (tqx_numsub, tqx_fecsub, tqx_estado, tqx_codmer, tqx_modneg, tqx_plaord, "
        "tqx_valorx, tqx_codtit, tqx_cserie, tqx_valnoy, tqx_precio, tqx_rendim, tqx_plaliq, tqx_codacc, tqx_codacv, "
        "tqx_codccc, tqx_codccv, tqx_minneg, tqx_mulneg, tqx_ctapro) "
        "VALUES (?, ?, ?, ?, ?, 3, 'BE2031A', 'BE2031', 'A', 200000, 99.5, 5.25, NULL, ?, ?, ?, ?, ?, 1000, 0)"_s;
    const QList<QVariantList> rows = {
        {11, testing::kServerDate, u"R"_s, u"p"_s, u"N"_s, u"A21"_s, u"A31"_s, u"02"_s, u"03"_s, 1000},
        {12, testing::kServerDate, u"A"_s, u"p"_s, u"N"_s, u"A21"_s, u"A31"_s, u"02"_s, u"03"_s, 1000},
        {13, testing::kServerDate, u"R"_s, u"s"_s, u"R"_s, u"A31"_s, u"A21"_s, u"03"_s, u"02"_s, 1000},
        {14, testing::kServerDate, u"R"_s, u"s"_s, u"N"_s, u"A21"_s, u"A99"_s, u"02"_s, u"01"_s, 0},
        {21, testing::kServerDate, u"R"_s, u"r"_s, u"N"_s, u"A21"_s, u"A31"_s, u"02"_s, u"03"_s, 1000},
        {22, testing::kServerDate, u"R"_s, u"R"_s, u"N"_s, u"A31"_s, u"A21"_s, u"03"_s, u"02"_s, 1000},
    };
    for (const QVariantList &row : rows)
        user.database->exec(sql, row);
}

// The auction in process: 11 in the given state, 150000 still available.
void putInProcess(SignedOnUser &user, int estado)
{
    user.database->exec(
        u"INSERT INTO tqx_subasta_proceso (tqx_numsub, tqx_fecsub, tqx_estado, tqx_partio, tqx_partir, tqx_monpar, "
        "tqx_monacu, tqx_monnue, tqx_posini, tqx_posult, tqx_phacia, tqx_codcca, tqx_codccp, tqx_codccm, tqx_codmim, "
        "tqx_codmia, tqx_codmip, tqx_numpar, tqx_numpuj, tqx_subccc, tqx_subccv) "
        "VALUES (11, ?, ?, 0, 1, 50000, 50000, 150000, 99.4, 99.45, 1, '02', '01', '02', 'OPER2', 'OPER2', "
        "'OPER1', 1, 0, '02', '03')"_s,
        {testing::kServerDate, estado});
}

QString fieldsOpen(const FrmObrix230000 &window)
{
    return QStringList{window.MONPAR->isEnabled() ? u"MONPAR"_s : u"-"_s,
                       window.POSAPE->isEnabled() ? u"POSAPE"_s : u"-"_s,
                       window.POSPUJ->isEnabled() ? u"POSPUJ"_s : u"-"_s}
        .join(u' ');
}

QStringList columnTexts(ui::Grid *grid, const QString &field)
{
    QStringList values;
    for (int row = 0; row < grid->rowCount(); ++row)
        values << grid->value(row, grid->column(field).number()).toString();
    return values;
}

// The captions of the shown columns, in display order.
QStringList shownCaptions(ui::Grid *grid)
{
    QMap<int, QString> byPlace;
    for (int number = 1; number <= grid->columnCount(); ++number) {
        ui::GridColumn column = grid->column(number);
        if (column.isVisible())
            byPlace.insert(column.position(), column.caption());
    }
    return byPlace.values();
}

int rowOfAuction(ui::Grid *grid, int numsub)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, 1).toInt() == numsub)
            return row;
    return -1;
}

// Ticks a mark as the operator's click does: through the list's check.
void tick(ui::Grid *grid, int numsub, const QString &field)
{
    ui::GridModel *model = grid->model();
    const QModelIndex index =
        model->indexOfRecord(model->recordAt(rowOfAuction(grid, numsub)), grid->column(field).number() - 1);
    model->setData(index, Qt::Checked, Qt::CheckStateRole);
}

QList<testing::JournalEntry> selectionsOf(const SignedOnUser &user)
{
    QList<testing::JournalEntry> sent;
    for (const testing::JournalEntry &entry : user.simulator->journal())
        if (entry.function == QLatin1String("enviar_subasta"))
            sent << entry;
    return sent;
}

} // namespace

class TestAuctionWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listAndPanelOfTheFamily();
    void columnsByRights_data();
    void columnsByRights();
    void partitionsOfTheHouseCount();
    void repoListFollowsTheSession_data();
    void repoListFollowsTheSession();
    void tickSendsTheSelection();
    void marksJudgedRowByRow();
    void refusedSelectionUnticks();
    void failedCheckRefusesTheMark();
    void datagramsMoveThePanel_data();
    void datagramsMoveThePanel();
    void datagramsOfOthersAreIgnored();
    void phaseEndsAPendingConfirmationWithNo();
    void portInUseStillLoads();

private:
    void startSession(const QStringList &simulatorArguments);
    QPointer<FrmObrix230000> openWindow();
    void sendFromServer(const QString &text) { QVERIFY(testing::Simulator::notify(quint16(gPuerto0), text)); }

    std::unique_ptr<SignedOnUser> m_user;
};

void TestAuctionWindow::init()
{
    startSession({});
}

// A signed-on house operator of house 01 in the primary and secondary markets.
void TestAuctionWindow::startSession(const QStringList &simulatorArguments)
{
    m_user.reset();
    m_user = std::make_unique<SignedOnUser>(simulatorArguments);
    gTipoMercado = u"O"_s;
    gNomMercado = u"Mercado Primario-Secundario"_s;
    gSesion = 1;
    gAgente = u"A01"_s;
    gOpeGar = gTitex1 = gTitex2 = gRepAcc = u"S"_s;
    gParVM = u"S"_s;
    gFechaServidor = QDateTime(testing::kServerDate, QTime(10, 0));
    gPuerto2 = m_user->simulator->port(2);
    setColours();
    insertAuctions(*m_user);
}

void TestAuctionWindow::cleanup()
{
    m_user.reset();
}

QPointer<FrmObrix230000> TestAuctionWindow::openWindow()
{
    QPointer<FrmObrix230000> window = new FrmObrix230000();
    window->loadWindow();
    return window;
}

void TestAuctionWindow::listAndPanelOfTheFamily()
{
    putInProcess(*m_user, 3);
    const QPointer<FrmObrix230000> window = openWindow();
    ui::Grid *grid = window->GEXConsulta;
    QCOMPARE(columnTexts(grid, u"tqx_numsub"_s), (QStringList{"11", "12", "13", "14"}));
    QCOMPARE(columnTexts(grid, u"PROPIE"_s), (QStringList{"", "", "", "V"}));
    // The unknown agent loses no row; a minimum of 0 reads empty.
    QCOMPARE(columnTexts(grid, u"tqx_tipopc"_s), (QStringList{"L", "L", "R", "L"}));
    QCOMPARE(columnTexts(grid, u"tqx_tipopv"_s), (QStringList{"R", "R", "L", ""}));
    QVERIFY(grid->value(3, grid->column(u"tqx_minneg"_s).number()).isNull());
    QCOMPARE(window->EstadoFilaActual, u"R"_s);
    QCOMPARE(grid->column(u"tqx_bander"_s).caption(), u"Partir"_s);
    QVERIFY(grid->column(u"tqx_bander"_s).isCheckBox() && grid->column(u"tqx_bander"_s).isEditable());
    QVERIFY(!grid->column(u"tqx_codacm"_s).isVisible());
    QCOMPARE(grid->model()->cellStyleName(grid->model()->recordAt(0), grid->column(u"tqx_codacv"_s).number() - 1),
             u"EsOperadorRemoto"_s);
    // State 3 to a third house with enough available: partition value and initial position.
    QCOMPARE(window->NUMSU2->text(), u"11"_s);
    QCOMPARE(window->CODME2->text(), u"Primario"_s);
    QCOMPARE(window->MONNU2->text(), u"150,000.00"_s);
    QCOMPARE(window->POSPU2->text(), u"99.45"_s);
    QCOMPARE(window->CODMIP->text(), u"OPER1"_s); // the last position is the house's own
    QCOMPARE(window->CODMIA->text(), QString());  // the initial one another house's
    QCOMPARE(window->KAV_PUJA, 3);
    QCOMPARE(fieldsOpen(*window), u"MONPAR POSAPE -"_s);
}

void TestAuctionWindow::columnsByRights_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("acceso");
    QTest::addColumn<QString>("parVM");
    QTest::addColumn<QString>("captions");
    QTest::addColumn<bool>("tickable");
    const QString terms = u"Tasa,Pago,F.Vto.,Minimo,Multiplo,Partir,Pujar"_s;
    const QString leading = u"No,M,T +,ToN,Emision,#Acc,Monto,Precio"_s;
    QTest::newRow("administrator") << "O"
                                   << "M"
                                   << "C"
                                   << "N" << leading + u",AC,AV,AM,"_s + terms << false;
    QTest::newRow("operator, VM N") << "O"
                                    << "O"
                                    << "C"
                                    << "N" << leading + u",P,"_s + terms << true;
    QTest::newRow("operator, VM S") << "O"
                                    << "O"
                                    << "C"
                                    << "S" << leading + u",P,AC,AV,"_s + terms << true;
    QTest::newRow("observer") << "O"
                              << "O"
                              << "O"
                              << "S" << leading + u","_s + terms << false;
    QTest::newRow("repo operator") << "R"
                                   << "O"
                                   << "C"
                                   << "N" << u"No,T +,Emision,Monto,Rdto.,Plazo,P,"_s + terms << true;
}

void TestAuctionWindow::columnsByRights()
{
    QFETCH(QString, family);
    QFETCH(QString, modulo);
    QFETCH(QString, acceso);
    QFETCH(QString, parVM);
    gTipoMercado = family;
    gModulo = modulo;
    gAcceso = acceso;
    gParVM = parVM;
    const QPointer<FrmObrix230000> window = openWindow();
    QTEST(shownCaptions(window->GEXConsulta).join(u','), "captions");
    QTEST(window->GEXConsulta->column(u"tqx_bande2"_s).isEditable(), "tickable");
}

// State 5: a house that already entered a partition gets the initial position only.
void TestAuctionWindow::partitionsOfTheHouseCount()
{
    putInProcess(*m_user, 5);
    m_user->database->exec(u"INSERT INTO tqx_particiones (tqx_numsub, tqx_fecsub, tqx_numpar, tqx_codcas) "
                           "VALUES (11, ?, 1, '04')"_s,
                           {testing::kServerDate});
    QPointer<FrmObrix230000> window = openWindow();
    QCOMPARE(window->KAV_PUJA, 3);
    QCOMPARE(fieldsOpen(*window), u"MONPAR POSAPE -"_s);
    QVERIFY(!window->HayParticion(11, testing::kServerDate, u"01"_s));
    QVERIFY(window->HayParticion(11, testing::kServerDate, u"04"_s));
    m_user->database->exec(u"INSERT INTO tqx_particiones (tqx_numsub, tqx_fecsub, tqx_numpar, tqx_codcas) "
                           "VALUES (11, ?, 2, '01')"_s,
                           {testing::kServerDate});
    window->ActualizarPuja();
    QCOMPARE(window->KAV_PUJA, 2);
    QCOMPARE(fieldsOpen(*window), u"- POSAPE -"_s);
    // The repo count does not see the auctions of the other family.
    gTipoMercado = u"R"_s;
    QVERIFY(!window->HayParticion(11, testing::kServerDate, u"01"_s));
}

void TestAuctionWindow::repoListFollowsTheSession_data()
{
    QTest::addColumn<int>("session");
    QTest::addColumn<QString>("auction");
    QTest::newRow("first session") << 1 << u"21"_s;
    QTest::newRow("second session") << 2 << u"22"_s;
}

void TestAuctionWindow::repoListFollowsTheSession()
{
    QFETCH(int, session);
    gTipoMercado = u"R"_s;
    gSesion = qint16(session);
    const QPointer<FrmObrix230000> window = openWindow();
    QTEST(columnTexts(window->GEXConsulta, u"tqx_numsub"_s).join(u','), "auction");
    QCOMPARE(window->GEXConsulta->column(2).key().toLower(), u"tqx_codmer"_s);
}

void TestAuctionWindow::tickSendsTheSelection()
{
    const QPointer<FrmObrix230000> window = openWindow();
    tick(window->GEXConsulta, 11, u"tqx_bander"_s);
    const QList<testing::JournalEntry> sent = selectionsOf(*m_user);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].port, int(m_user->simulator->port(0)));
    const QByteArray expected = QByteArray("OPER1").leftJustified(21, ' ') + "20 " + QByteArray("11").leftJustified(7) +
                                "09/03/2026 " + "p" + "N" + QByteArray("OPER1").leftJustified(21, ' ') + "A01 " +
                                "01 " + "1" + QByteArray(48, '\0');
    QCOMPARE(sent[0].record, expected);
    QCOMPARE(sent[0].lengths, (QList<qint32>{5, 2, 2, 10, 0, 0, 5, 3, 2, 0, 0, 0, 0, 0}));
    QCOMPARE(sent[0].flag, std::optional<int>(0));
    db::Recordset events = m_user->events(0);
    QVERIFY(!events.eof());
    events.moveLast();
    QCOMPARE(events.text(u"tqx_suceso"_s), u"Selección de subasta  de primario normal No 11 para partir "
                                           "Emision:BE2031A Plazo:3 Precio:99.50 Monto:200000.00"_s);
    QCOMPARE(events.text(u"tqx_tiplog"_s), u"1"_s);
    QVERIFY(window->TDBMensaje->toPlainText().isEmpty());
    QVERIFY(window->GEXConsulta->value(rowOfAuction(window->GEXConsulta, 11), 22).toInt() != 0);
    QVERIFY(!window->MarcaAceptada);
}

void TestAuctionWindow::marksJudgedRowByRow()
{
    const QPointer<FrmObrix230000> window = openWindow();
    ui::Grid *grid = window->GEXConsulta;
    // An awarded auction takes no mark, with no message, though its column is tickable.
    tick(grid, 12, u"tqx_bander"_s);
    QCOMPARE(grid->value(rowOfAuction(grid, 12), 22).toInt(), 0);
    QVERIFY(window->TDBMensaje->toPlainText().isEmpty());
    // A refusal is told in the message line and leaves the cell.
    tick(grid, 13, u"tqx_bander"_s);
    QCOMPARE(grid->value(rowOfAuction(grid, 13), 22).toInt(), 0);
    QVERIFY(window->TDBMensaje->toPlainText().contains(
        u" : La operación no puede ser partida por ser de modalidad Remate ...Verifique"_s));
    QVERIFY(window->TDBMensaje->toPlainText().startsWith(u"09/03/2026 "_s));
    tick(grid, 14, u"tqx_bande2"_s);
    QVERIFY(window->TDBMensaje->toPlainText().contains(
        u" : La casa que compra/vende no puede marcar para pujar ...Verifique"_s));
    // Bidding is open on the auction-modality row.
    tick(grid, 13, u"tqx_bande2"_s);
    QVERIFY(window->TDBMensaje->toPlainText().isEmpty());
    QCOMPARE(selectionsOf(*m_user).size(), 1);
    QCOMPARE(selectionsOf(*m_user)[0].record.mid(72, 1), QByteArray("2"));
    // A read-only user changes nothing.
    gAcceso = u"R"_s;
    tick(grid, 11, u"tqx_bander"_s);
    QCOMPARE(grid->value(rowOfAuction(grid, 11), 22).toInt(), 0);
    QCOMPARE(selectionsOf(*m_user).size(), 1);
}

void TestAuctionWindow::refusedSelectionUnticks()
{
    startSession({u"--reply-for"_s, u"enviar_subasta=39"_s});
    const QPointer<FrmObrix230000> window = openWindow();
    tick(window->GEXConsulta, 11, u"tqx_bander"_s);
    QCOMPARE(selectionsOf(*m_user).size(), 1);
    QCOMPARE(window->GEXConsulta->value(rowOfAuction(window->GEXConsulta, 11), 22).toInt(), 0);
    QVERIFY(window->TDBMensaje->toPlainText().contains(u" : "_s + Manejo_Errores(39, QString())));
    db::Recordset events = m_user->events(0);
    events.moveLast();
    QCOMPARE(events.text(u"tqx_tiplog"_s), u"2"_s);
    QVERIFY(events.text(u"tqx_suceso"_s).contains(u" :: ERR-39: "_s));
}

void TestAuctionWindow::failedCheckRefusesTheMark()
{
    const QPointer<FrmObrix230000> window = openWindow();
    m_user->exec("DROP VIEW vqx_tit_esp");
    tick(window->GEXConsulta, 11, u"tqx_bander"_s);
    QCOMPARE(window->GEXConsulta->value(rowOfAuction(window->GEXConsulta, 11), 22).toInt(), 0);
    QVERIFY(!window->MarcaAceptada);
    QVERIFY(selectionsOf(*m_user).isEmpty());
    QVERIFY(m_user->messages->count() >= 1); // the error routine's box
    QCOMPARE(m_user->messages->last().title, u"Error de sistema"_s);
}

void TestAuctionWindow::datagramsMoveThePanel_data()
{
    QTest::addColumn<QString>("datagram");
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("acceso");
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("message");
    QTest::newRow("27") << "27"
                        << "O"
                        << "C" << 0 << "- - -" << QString();
    QTest::newRow("28 with number") << "28015"
                                    << "O"
                                    << "C" << 0 << "- - -"
                                    << "Particion - Posicion de la subasta No 15 descartada por el servidor";
    QTest::newRow("28 beyond 16 bits") << "2899999"
                                       << "O"
                                       << "C" << 0 << "- - -"
                                       << "Particion - Posicion de la subasta No 99999 descartada por el servidor";
    QTest::newRow("28 alone") << "28"
                              << "O"
                              << "C" << 0 << "- - -"
                              << "Particion - Posicion de la subasta No  descartada por el servidor";
    QTest::newRow("29") << "2900015"
                        << "O"
                        << "C" << 0 << "- - -"
                        << "Puja de la subasta No 15 descartada por el servidor";
    QTest::newRow("30") << "30"
                        << "O"
                        << "C" << 0 << "- - -" << QString();
    QTest::newRow("31 operator") << "31"
                                 << "O"
                                 << "C" << 1 << "MONPAR POSAPE -" << QString();
    QTest::newRow("31 read only") << "31"
                                  << "O"
                                  << "R" << 1 << "- - -" << QString();
    QTest::newRow("31 observer") << "31"
                                 << "O"
                                 << "O" << 1 << "- - -" << QString();
    QTest::newRow("31 administrator") << "31"
                                      << "M"
                                      << "C" << 1 << "- - -" << QString();
    QTest::newRow("32") << "32"
                        << "O"
                        << "C" << 2 << "- POSAPE -" << QString();
    QTest::newRow("33") << "33"
                        << "O"
                        << "C" << 3 << "MONPAR POSAPE -" << QString();
    QTest::newRow("34") << "34"
                        << "O"
                        << "C" << 4 << "- - POSPUJ" << QString();
}

void TestAuctionWindow::datagramsMoveThePanel()
{
    QFETCH(QString, datagram);
    QFETCH(QString, modulo);
    QFETCH(QString, acceso);
    QFETCH(int, phase);
    // State 9 opens nothing on loading: every field the datagram leaves open, it opened.
    putInProcess(*m_user, 9);
    gModulo = modulo;
    gAcceso = acceso;
    const QPointer<FrmObrix230000> window = openWindow();
    QCOMPARE(fieldsOpen(*window), u"- - -"_s);
    window->KAV_PUJA = 7; // nothing sets this: the datagram's own phase shows
    // A row added meanwhile shows once a datagram reloads the list.
    m_user->database->exec(u"UPDATE tqx_subastas SET tqx_estado = 'R' WHERE tqx_numsub = 12"_s);
    sendFromServer(datagram);
    if (datagram.startsWith(u"28"_s) || datagram.startsWith(u"29"_s)) {
        QFETCH(QString, message);
        QTRY_VERIFY(window->TDBMensaje->toPlainText().contains(u" : "_s + message));
        QCOMPARE(window->KAV_PUJA, 7); // the phase and the panel stay
        db::Recordset events = m_user->events(1450);
        QVERIFY(!events.eof());
        QCOMPARE(events.text(u"tqx_suceso"_s), u"Mensaje del servidor: "_s + message);
        QCOMPARE(events.text(u"tqx_tiplog"_s), u"2"_s);
        return;
    }
    QTRY_COMPARE(window->KAV_PUJA, phase);
    QTEST(fieldsOpen(*window), "fields");
    QCOMPARE(window->NUMSU2->text(), datagram == u"27"_s ? QString() : u"11"_s);
    if (datagram == u"27"_s)
        QCOMPARE(window->EstadoFilaActual, u"R"_s); // reloaded
}

void TestAuctionWindow::datagramsOfOthersAreIgnored()
{
    putInProcess(*m_user, 9);
    const QPointer<FrmObrix230000> window = openWindow();
    QUdpSocket other;
    QVERIFY(other.bind(QHostAddress(u"127.0.0.2"_s), 0));
    other.writeDatagram("34", QHostAddress::LocalHost, quint16(gPuerto0));
    QUdpSocket server;
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    for (const char *ignored : {"3a", "-31", "+34", "35", "26", "5", "ab", ""})
        server.writeDatagram(QByteArray(ignored), QHostAddress::LocalHost, quint16(gPuerto0));
    sendFromServer(u"2807"_s);
    QTRY_VERIFY(window->TDBMensaje->toPlainText().contains(u"subasta No 7 descartada"_s));
    QCOMPARE(window->KAV_PUJA, 0);
    QCOMPARE(fieldsOpen(*window), u"- - -"_s);
}

void TestAuctionWindow::phaseEndsAPendingConfirmationWithNo()
{
    putInProcess(*m_user, 9);
    const QPointer<FrmObrix230000> window = openWindow();
    m_user->messages->leaveOpenNext();
    gConfirmacionPendiente = true;
    QTimer::singleShot(0, this, [this] { sendFromServer(u"34"_s); });
    const ui::Answer answer =
        ui::messageBox(u"¿Confirma la puja?"_s, ui::Buttons::YesNo, ui::Icon::Question, window->windowTitle(), 2);
    QCOMPARE(answer, ui::Answer::No);
    QVERIFY(m_user->messages->closedByCode(0));
    QVERIFY(!gConfirmacionPendiente);
    QTRY_COMPARE(window->KAV_PUJA, 4);
    QCOMPARE(fieldsOpen(*window), u"- - POSPUJ"_s);
}

void TestAuctionWindow::portInUseStillLoads()
{
    putInProcess(*m_user, 3);
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::Any, quint16(gPuerto0), QAbstractSocket::DontShareAddress));
    const QPointer<FrmObrix230000> window = openWindow();
    QCOMPARE(window->GEXConsulta->rowCount(), 4);
    QCOMPARE(window->KAV_PUJA, 3);
    QVERIFY(window->TDBMensaje->toPlainText().contains(u"puerto %1"_s.arg(gPuerto0)));
    QCOMPARE(m_user->messages->count(), 0);
    window->close();
    QVERIFY(!window || !window->connection().isOpen());
}

QTEST_MAIN(TestAuctionWindow)
#include "tst_auctionwindow.moc"
