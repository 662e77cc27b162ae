// The lists beside the board: the offers about to go to auction and the day's closed operations.

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "market/FrmObrix210000.h"
#include "market/FrmObrix250000.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/grid.h"
#include "platform/ui/windowregistry.h"
#include "tests/support/gridprobe.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/sheetreader.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace vaduru;
using namespace Qt::Literals::StringLiterals;
using testing::TestDatabase;

namespace {

// The one date of these tests: the server clock is pinned to it and the inserted rows are dated by
// it, so the results do not depend on the day of the run.
const QDate kToday(2026, 3, 9);

// The windows take their styles from these session globals, so they are filled before a window is
// made. The remote text colour is set apart from the list and kept as decimal text: 0x80000009
// becomes "2147483657".
void setColours()
{
    testing::setColours({&gColorB1, &gColorB9, &gColorFB, &gColorHB, &gColorR1, &gColorR2, &gColorF1, &gColorF2,
                         &gColorF3, &gColorF4, &gColorF6, &gColorFX, &gColorFC, &gColorFG, &gColorFP,
                         &gColorRemotoFondo});
    gColorRemotoTexto = QString::number(0x80000009u);
}

// Two agents belong to house 01, which lets one house stand on both sides of an operation with
// different users. A33 of house 03 has operator type 'R' and is the source of the remote operator
// styles expected below.
void insertAgents(TestDatabase &db)
{
    db.exec(u"INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope) VALUES "
            "('01', 'UNO', 'CASA UNO', 'L'), ('02', 'DOS', 'CASA DOS', 'L'), ('03', 'TRES', 'CASA TRES', 'R')"_s);
    db.exec(u"INSERT INTO tmv_agentes (tmv_codacb, tmv_codcas, tmv_nomacb, tmv_tipope) VALUES "
            "('A11', '01', 'UNO', 'L'), ('A12', '01', 'UNO B', 'L'), ('A22', '02', 'DOS', 'L'), "
            "('A33', '03', 'TRES', 'R')"_s);
}

// Offers near their auction in every market: number, market, modality, all-or-none, houses,
// agents, own portfolio.
void insertNearAuction(TestDatabase &db)
{
    const QString sql = u"INSERT INTO tqx_subastas (tqx_numsub, tqx_fecsub, tqx_estado, tqx_codmer, tqx_modneg, "
                        "tqx_tn_sub, tqx_valorx, tqx_valnoy, tqx_precio, tqx_rendim, tqx_plaord, tqx_plaliq, "
                        "tqx_codccc, tqx_codccv, tqx_codacc, tqx_codacv, tqx_ctapro, tqx_tasvig) "
                        "VALUES (?, ?, ?, ?, ?, ?, 'BONO1', 1000, 99.5, 5.25, 30, 1, ?, ?, ?, ?, ?, 0)"_s;
    const QVariant none;
    // With house 01 signed on, the houses decide the part column: row 1 has 01 as the buyer and
    // expects "C", row 2 has it as the seller and expects "V", row 6 has it on both sides and
    // expects "*", and row 4 has it on neither and stays blank. The styles ending in B9 belong to
    // the rows whose last value, the own portfolio, is 1.
    const QList<QVariantList> rows = {
        {1, kToday, "P", "p", "n", none, "01", "02", "A11", "A22", 0},  // Estilo_F1
        {2, kToday, "P", "1", "r", none, "02", "01", "A22", "A11", 1},  // Estilo_F3B9
        {3, kToday, "P", "s", "R", none, "03", "03", "A33", "A33", 0},  // Estilo_F4, remote agents
        {4, kToday, "P", "2", "N", "S", "02", "03", "A22", "A33", 0},   // Estilo_F6
        {5, kToday, "P", "s", "N", none, "02", "02", "A22", "A22", 1},  // Estilo_F2B9
        {6, kToday, "P", "s", "r", none, "01", "01", "A11", "A12", 0},  // no style
        {7, kToday, "X", "s", "N", none, "01", "02", "A11", "A22", 0},  // no longer near: not listed
        {8, kToday, "P", "r", "N", none, "01", "01", "A11", "A12", 0},  // repo: one house, Estilo_FX
        {9, kToday, "P", "r", "N", none, "02", "01", "A22", "A11", 1},  // repo: Estilo_F1B9
        {10, kToday, "P", "R", "N", none, "02", "03", "A22", "A33", 0}, // second repo session
    };
    // Iterates over copies because the values are rewritten before binding. Text held as bytes or
    // as a single character becomes a QString, so that it is bound as text; numbers, dates and the
    // null pass unchanged.
    for (QVariantList row : rows) {
        for (QVariant &value : row)
            if (value.typeId() == QMetaType::QByteArray || value.typeId() == QMetaType::Char)
                value = QString::fromLatin1(value.toByteArray());
        db.exec(sql, row);
    }
}

// Closed operations, house 01 signed on: number, market, houses B S, sub-houses b s, clients,
// users and sub-agents of each side.
void insertClosed(TestDatabase &db)
{
    const QString sql = u"INSERT INTO tqx_operaciones (tqx_numopc, tqx_fecopc, tqx_codmer, tqx_modneg, tqx_plaope, "
                        "tqx_diaope, tqx_codtit, tqx_valnox, tqx_valnoy, tqx_renbto, tqx_precio, tqx_codccc, "
                        "tqx_codccv, tqx_subccc, tqx_subccv, tqx_codtcc, tqx_codtcv, tqx_codmic, tqx_codmiv, "
                        "tqx_subacc, tqx_subacv) VALUES (?, ?, ?, 'N', 1, 30, 'BONO', ?, ?, 5.5, 99.5, ?, ?, ?, ?, "
                        "'CLC', 'CLV', ?, ?, ?, ?)"_s;
    // The pairs of house and sub-house make the cases. In operation 2 house 01 sells for sub-house
    // 03, which counts as won; in operation 3 the buyer's sub-house is 01 but the operation went
    // through house 02, which counts as lost. Operation 8 differs by its date and must stay out of
    // every list.
    const QList<QVariantList> rows = {
        {1, kToday, "p", 100, 1000.0, "01", "02", "01", "02", "A11", "A22", "A11", "A22"},             // own buy
        {2, kToday, "s", 200, 2000.0, "02", "01", "02", "03", "A22", "A33", "A22", "A33"},             // won sell
        {3, kToday, "2", 300, 3000.0, "02", "03", "01", "03", "A22", "A33", "A12", "A33"},             // lost buy
        {4, kToday, "1", 400, 4000.0, "02", "03", "02", "03", "A22", "A33", "A22", "A33"},             // other houses
        {5, kToday, "s", 500, 5000.0, "02", "03", "01", "01", "A22", "A33", "A11", "A12"},             // sub-house both
        {6, kToday, "R", 600, 6000.0, "02", "03", "02", "03", "A22", "A33", "A22", "A33"},             // second repo
        {7, kToday, "r", 700, 7000.0, "01", "03", "01", "03", "A11", "A33", "A11", "A33"},             // own repo
        {8, kToday.addDays(-1), "p", 800, 8000.0, "01", "02", "01", "02", "A11", "A22", "A11", "A22"}, // yesterday
    };
    // The rows stay constant and a converted copy is bound, with byte strings turned into text as
    // for the auctions.
    for (const QVariantList &row : rows) {
        QVariantList values;
        for (const QVariant &value : row)
            values << (value.typeId() == QMetaType::QByteArray ? QVariant(QString::fromLatin1(value.toByteArray()))
                                                               : value);
        db.exec(sql, values);
    }
}

using testing::columnValues;
using testing::rowStyles;

// Takes a displayed row and a column number counted from 1, as the grid counts. The model counts
// columns from 0 and asks for the record behind the row, hence recordAt and the minus one.
QString cellStyle(ui::Grid *grid, int row, int column)
{
    return grid->model()->cellStyleName(grid->model()->recordAt(row), column - 1);
}

} // namespace

// Every test starts from a fresh database, a pinned clock and an operator of house 01, adjusts the
// session globals where needed and then creates the window, because rights and market are taken
// from those globals. Rows are inserted before the window is shown, or a reload is asked for
// afterwards. The grid is read through its own columns, so what is checked is what the user would
// see.
class TestMarketLists : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nearAuctionRowsAndStyles_data();
    void nearAuctionRowsAndStyles();
    void nearAuctionColumnsByRights();
    void nearAuctionKeys();
    void closedFilters_data();
    void closedFilters();
    void closedMaskingInTheQuery();
    void closedMonitorMasksEachSide();
    void closedRowStyles();
    void closedScopeHiddenWithoutTheRight();
    void closedGroupsDroppedAndRestored();
    void closedExport();
    void closedExportFailureCancelsTheDownload();
    void demoListsItsRows();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<testing::MessageRecorder> m_messages;
    std::unique_ptr<QTemporaryDir> m_temporary;
    // Paths handed to the spreadsheet opener, in order; its size tells how many exports got as far
    // as opening a file.
    QStringList m_opened;
};

void TestMarketLists::init()
{
    m_db = std::make_unique<TestDatabase>();
    // Pinned before any window exists, so that "today" in the windows' queries is the date of the
    // inserted rows.
    m_db->pinServerClock(QDateTime(kToday, QTime(11, 0)));
    gBaseDatos = QString::fromLatin1(kDataSourceAlias);
    gDbUsuario = m_db->accounts().databaseAccount;
    gDbClave = m_db->accounts().databasePassword;
    gTipoMercado = u"O"_s;
    gNomMercado = u"Mercado Primario-Secundario"_s;
    gModulo = u"O"_s;
    // Access "C" in module "O" is the operator with full rights in these tests; the tests of
    // rights change one or both of them before creating a window.
    gAcceso = u"C"_s;
    gCasa = u"01"_s;
    gSesion = 1;
    gParVM = u"S"_s;
    setColours();
    insertAgents(*m_db);
    m_messages = std::make_unique<testing::MessageRecorder>();
    m_temporary = std::make_unique<QTemporaryDir>();
    // Temporary files go to a folder of this test, which is removed with m_temporary in cleanup.
    qputenv("TMPDIR", QFile::encodeName(m_temporary->path()));
    m_opened.clear();
    // Stands in for the program that would open the workbook: it notes the path and reports
    // success at once. The lambda holds this object, so cleanup has to take it out again.
    spreadsheet::setOpener([this](const QString &path, const spreadsheet::OpenVerdict &verdict) {
        m_opened << path;
        verdict(true);
    });
}

void TestMarketLists::cleanup()
{
    // A test that failed half way leaves its window open, so both names are looked up here. The
    // windows go first, while the database and the message recorder they work with still exist.
    for (const char *name : {FrmObrix210000::kName, FrmObrix250000::kName})
        delete ui::WindowRegistry::window(QString::fromLatin1(name));
    spreadsheet::setOpener({});
    qunsetenv("TMPDIR");
    m_temporary.reset();
    m_messages.reset();
    testing::resetSession();
    // Cleared by hand next to resetSession, so that the value set in init does not reach the next
    // test.
    gParVM.clear();
    m_db.reset();
}

// ---- offers about to go to auction ---------------------------------------------------------

void TestMarketLists::nearAuctionRowsAndStyles_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    // For the repo family the session picks the market: session 1 expects the rows of 'r' (8 and
    // 9) and session 2 the row of 'R' (10). Number 7 appears in no list because its state is 'X'.
    QTest::addColumn<int>("session");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("styles");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("primary and secondary")
        << u"O"_s << 1 << QStringList{"1", "2", "3", "4", "5", "6"}
        << QStringList{"Estilo_F1", "Estilo_F3B9", "Estilo_F4", "Estilo_F6", "Estilo_F2B9", ""}
        << QStringList{"C", "V", "", "", "", "*"};
    QTest::newRow("repo first session") << u"R"_s << 1 << QStringList{"8", "9"} << QStringList{"Estilo_FX", "Estilo_F1B9"} << QStringList{"*", "V"};
    QTest::newRow("repo second session") << u"R"_s << 2 << QStringList{"10"} << QStringList{"Estilo_F1"} << QStringList{""};
    // clang-format on
}

void TestMarketLists::nearAuctionRowsAndStyles()
{
    QFETCH(QString, family);
    QFETCH(int, session);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, styles);
    QFETCH(QStringList, parts);
    // Family and session are set before the window is constructed; changing them afterwards would
    // not be what this test checks.
    gTipoMercado = family;
    gSesion = qint16(session);
    insertNearAuction(*m_db);
    auto *window = new FrmObrix210000;
    window->show();
    QCOMPARE(window->windowTitle(), QString::fromUtf8("KAV - Ofertas Próximas a Subasta - ") + gNomMercado);
    ui::Grid *grid = window->GEXConsulta;
    QCOMPARE(columnValues(grid, u"tqx_numsub"_s), numbers);
    QCOMPARE(rowStyles(grid), styles);
    QCOMPARE(columnValues(grid, u"PROPIE"_s), parts);
    QCOMPARE(m_messages->count(), 0);
    if (family == QLatin1String("O")) {
        // The agents of remote operators.
        QCOMPARE(cellStyle(grid, 2, 10), u"EsOperadorRemoto"_s);
        QCOMPARE(cellStyle(grid, 2, 11), u"EsOperadorRemoto"_s);
        QCOMPARE(cellStyle(grid, 0, 10), QString());
    } else {
        // The map sorts by position on screen, which can differ from the column number, so its
        // values are the captions from left to right. Hidden columns are left out before the
        // comparison.
        QMap<int, QString> byPosition;
        for (int number = 1; number <= grid->columnCount(); ++number)
            if (grid->column(number).isVisible())
                byPosition.insert(grid->column(number).position(), grid->column(number).caption());
        const QStringList visible = byPosition.values();
        QCOMPARE(visible, (QStringList{"No", "T +", "Emision", "Monto", "Rdto.", "Plazo", "P", "AC", "AV", "Tasa",
                                       "Pago", "F.Vto.", "Minimo", "Multiplo"}));
    }
}

void TestMarketLists::nearAuctionColumnsByRights()
{
    insertNearAuction(*m_db);
    struct Case {
        const char *module, *access, *parVM;
        bool part, agents;
    };
    // The four cases separate the rights. Full access shows the part column whatever gParVM says,
    // while the agents also need "S" there. Access "O" hides both even with "S". Module "M" shows
    // the agents with "N" but not the part.
    for (const Case &c : {Case{"O", "C", "S", true, true}, Case{"O", "C", "N", true, false},
                          Case{"O", "O", "S", false, false}, Case{"M", "C", "N", false, true}}) {
        gModulo = QString::fromLatin1(c.module);
        gAcceso = QString::fromLatin1(c.access);
        gParVM = QString::fromLatin1(c.parVM);
        // A new window for every case, since the rights are set before construction; it is deleted
        // at the end of the round so that the next case does not meet it.
        auto *window = new FrmObrix210000;
        window->show();
        const QByteArray what = QByteArray(c.module) + c.access + c.parVM;
        QVERIFY2(window->GEXConsulta->column(u"PROPIE"_s).isVisible() == c.part, what);
        QVERIFY2(window->GEXConsulta->column(u"tqx_codacc"_s).isVisible() == c.agents, what);
        QVERIFY2(!window->GEXConsulta->column(u"tqx_codccc"_s).isVisible(), what);
        delete window;
    }
}

void TestMarketLists::nearAuctionKeys()
{
    // Opened on an empty table on purpose: the rows arrive afterwards, so the count tells which
    // key causes a reload.
    auto *window = new FrmObrix210000;
    window->show();
    QCOMPARE(window->GEXConsulta->rowCount(), 0);
    insertNearAuction(*m_db);
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(window->GEXConsulta->rowCount(), 0);
    QTest::keyClick(window, Qt::Key_F5);
    // Six of the ten rows: one is no longer near its auction and three belong to the repo markets.
    QCOMPARE(window->GEXConsulta->rowCount(), 6);
    // A QPointer turns null when its object is destroyed. The window goes through the event loop
    // after Escape, so the test waits for that instead of touching the raw pointer.
    QPointer<FrmObrix210000> guard(window);
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!guard);
}

// ---- closed operations ---------------------------------------------------------------------

void TestMarketLists::closedFilters_data()
{
    // clang-format off
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("market");
    QTest::addColumn<QStringList>("numbers");
    // Own house: buyer's or seller's house only (not the sub-house alone); repo keeps both sessions.
    QTest::newRow("all houses, all markets") << "O" << "C" << "" << "OptTodos" << QStringList{"7", "6", "5", "4", "3", "2", "1"};
    // Operation 7 and 1 have house 01 as the buyer and 2 has it as the seller. Operations 3 and 5
    // know it as a sub-house alone and are left out.
    QTest::newRow("own house, all markets") << "O" << "C" << "OptPropias" << "OptTodos" << QStringList{"7", "2", "1"};
    QTest::newRow("own house, repo") << "O" << "C" << "OptPropias" << "OptReportos" << QStringList{"7"};
    QTest::newRow("all houses, repo") << "O" << "C" << "" << "OptReportos" << QStringList{"7", "6"};
    QTest::newRow("all houses, primary") << "O" << "C" << "" << "OptPrimario" << QStringList{"4", "1"};
    QTest::newRow("own house, secondary") << "O" << "C" << "OptPropias" << "OptSecundario" << QStringList{"2"};
    // No scope is chosen here, as this access offers none. Markets 's' and '2' both count as
    // secondary, which gives 5, 3 and 2.
    QTest::newRow("read-only access sees all") << "O" << "O" << "" << "OptSecundario" << QStringList{"5", "3", "2"};
    QTest::newRow("monitor sees all") << "M" << "C" << "" << "OptTodos" << QStringList{"7", "6", "5", "4", "3", "2", "1"};
    // clang-format on
}

void TestMarketLists::closedFilters()
{
    QFETCH(QString, module);
    QFETCH(QString, access);
    QFETCH(QString, option);
    QFETCH(QString, market);
    QFETCH(QStringList, numbers);
    // The rights are in place before the window is made, because they decide whether the house
    // filter is offered.
    gModulo = module;
    gAcceso = access;
    insertClosed(*m_db);
    auto *window = new FrmObrix250000;
    window->show();
    QCOMPARE(window->windowTitle(), u"Mercado Primario-Secundario - KAV - Operaciones Cerradas"_s);
    // An empty option keeps the scope the window opens with. The market is clicked after the
    // scope, so the final list has to respect both choices.
    if (!option.isEmpty())
        window->findChild<QRadioButton *>(option)->click();
    window->findChild<QRadioButton *>(market)->click();
    QCOMPARE(columnValues(window->GEXConsulta, u"tqx_numopc"_s), numbers);
    QCOMPARE(m_messages->count(), 0);
}

// Other houses' clients and users never reach the operator's terminal, side by side.
void TestMarketLists::closedMaskingInTheQuery()
{
    insertClosed(*m_db);
    auto *window = new FrmObrix250000;
    window->show();
    ui::Grid *grid = window->GEXConsulta;
    // Joins the columns that can be masked, in buy and sell pairs: clients 13 and 14, users 15 and
    // 16, codes 21 and 22, then the gain or loss mark 23. A masked NULL becomes empty text, so
    // "CLC||A11||A11||" means that the buy side alone is shown.
    const auto cells = [grid](int row) {
        QStringList values;
        for (int number : {13, 14, 15, 16, 21, 22, 23})
            values << grid->value(row, number).toString();
        return values.join(u'|');
    };
    // Rows newest first: 7 6 5 4 3 2 1.
    QCOMPARE(cells(6), u"CLC||A11||A11||"_s);            // own buy side only
    // Operation 2: house 01 sold, so the seller's user A33 is visible, but the client belongs to
    // sub-house 03 and stays blank. The buyer is another house and is blank throughout.
    QCOMPARE(cells(5), u"|||A33|||GV"_s);                // won: the seller's client came through house 03
    QCOMPARE(cells(4), u"CLC||A12||A12||PC"_s);          // lost: own client, own sub-agent as the user
    QCOMPARE(cells(3), u"||||||"_s);                     // other houses only
    QCOMPARE(cells(2), u"CLC|CLV|A11|A12|A11|A12|PV"_s); // sub-house of both sides
    // What the grid shows is what the query brought; the database is not written.
    QCOMPARE(m_db->scalar(u"SELECT tqx_codtcv FROM tqx_operaciones WHERE tqx_numopc = 2"_s).toString(), u"CLV"_s);
}

void TestMarketLists::closedMonitorMasksEachSide()
{
    // The monitor's masking goes by side and not by the signed-on house, so it is checked with the
    // same rows under another module.
    gModulo = u"M"_s;
    insertClosed(*m_db);
    auto *window = new FrmObrix250000;
    window->show();
    ui::Grid *grid = window->GEXConsulta;
    // Row 5: both sides entered through another house: both clients go, the users stay.
    QVERIFY(grid->value(2, 13).isNull());
    QVERIFY(grid->value(2, 14).isNull());
    QCOMPARE(grid->value(2, 15).toString(), u"A22"_s);
    QCOMPARE(grid->value(2, 16).toString(), u"A33"_s);
    QCOMPARE(grid->value(3, 13).toString(), u"CLC"_s); // row 4, direct on both sides
    // The columns themselves depend on the module: this one has column 17 and lacks the gain or
    // loss mark of column 23.
    QVERIFY(grid->column(17).isVisible());
    QVERIFY(!grid->column(23).isVisible());
}

void TestMarketLists::closedRowStyles()
{
    insertClosed(*m_db);
    // Makes the buyer's agent of operations 1 and 7 remote. The change lives in this test's
    // database alone, as init builds a new one each time.
    m_db->exec(u"UPDATE tmv_agentes SET tmv_tipope = 'R' WHERE tmv_codacb = 'A11'"_s);
    auto *window = new FrmObrix250000;
    window->show();
    ui::Grid *grid = window->GEXConsulta;
    // Newest first, so the sixth entry, Estilo_FG, is operation 2, the one won for another house.
    // Lost operations keep the normal row style and are marked in single cells.
    QCOMPARE(rowStyles(grid),
             (QStringList{"Estilo_FC", "Estilo_FC", "Estilo_FC", "Estilo_FC", "Estilo_FC", "Estilo_FG", "Estilo_FC"}));
    // Lost (row 3) and sub-house of both sides (row 5): the buy side's client, user and code.
    for (int row : {4, 2})
        for (int number : {13, 15, 23})
            QCOMPARE(cellStyle(grid, row, number), u"Estilo_FP"_s);
    // In a lost buy the marking stays on the buy side; the seller's client keeps the default
    // style.
    QCOMPARE(cellStyle(grid, 4, 14), QString());
    QCOMPARE(cellStyle(grid, 5, 14), QString()); // won: no lost cells
    // A remote operator's user cell, whatever the row.
    QCOMPARE(cellStyle(grid, 6, 15), u"EsOperadorRemoto"_s);
}

void TestMarketLists::closedScopeHiddenWithoutTheRight()
{
    // Either restriction is enough alone, so each is set while the other right is at its full
    // value.
    for (const char *right : {"access O", "module M"}) {
        gAcceso = QLatin1String(right) == QLatin1String("access O") ? u"O"_s : u"C"_s;
        gModulo = QLatin1String(right) == QLatin1String("module M") ? u"M"_s : u"O"_s;
        auto *window = new FrmObrix250000;
        window->show();
        QCOMPARE(window->FiltroCasa, qint16(1));
        // isHidden asks whether the control itself was hidden. That makes it a stricter check than
        // not being visible, which would also hold for a control in a hidden frame.
        QVERIFY2(window->Frame1->isHidden() && window->Frame2->isHidden(), right);
        QVERIFY2(window->OptPropias->isHidden() && window->Label1[1]->isHidden(), right);
        delete window;
    }
    gAcceso = u"C"_s;
    gModulo = u"O"_s;
    auto *window = new FrmObrix250000;
    window->show();
    // With full rights the window opens on filter 2 and offers the choice; above, without it, the
    // filter is 1.
    QCOMPARE(window->FiltroCasa, qint16(2));
    QVERIFY(window->Frame2->isVisible());
    QCOMPARE(window->Label1[0]->text(), u"Ingresadas"_s);
    QCOMPARE(window->GEXConsulta->groupByBoxPrompt(), QString::fromUtf8("Coloque filtros aqui (máximo 4)"));
}

void TestMarketLists::closedGroupsDroppedAndRestored()
{
    insertClosed(*m_db);
    auto *window = new FrmObrix250000;
    window->show();
    ui::Grid *grid = window->GEXConsulta;
    QVERIFY(grid->addGroup(u"tqx_merkav"_s));
    QVERIFY(grid->addGroup(u"tqx_codtit"_s));
    // The memory holds column numbers in grouping order, tqx_merkav as 2 and tqx_codtit as 7, with
    // 0 for a free slot.
    QCOMPARE(window->GruposGuardados, (std::array<qint16, 4>{2, 7, 0, 0}));
    QVERIFY(!grid->column(2).isVisible());

    // The two reloads differ on purpose. FillGrid leaves the grid without groups but must not
    // clear GruposGuardados, because ActualizarGrid rebuilds the groups from it, and with them the
    // hidden columns.
    window->FillGrid(); // a plain reload drops the groups, the memory stays
    QVERIFY(grid->groupFields().isEmpty());
    QVERIFY(grid->column(2).isVisible());
    window->ActualizarGrid();
    QCOMPARE(grid->groupFields().join(u',').toLower(), u"tqx_merkav,tqx_codtit"_s);
    QCOMPARE(window->GruposGuardados, (std::array<qint16, 4>{2, 7, 0, 0}));
    QVERIFY(!grid->column(7).isVisible());
    // Group rows per market, ascending (P, R, S), with their counts and sums.
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(grid->model()->data(grid->model()->index(2, 0)).toString(), u"M: S (3)"_s);
    // Operations 2, 3 and 5 are in group S: 2000 + 3000 + 5000 gives 10,000.00.
    QCOMPARE(grid->model()->data(grid->model()->index(2, 9)).toString(), u"10,000.00"_s);

    // A fifth group asked for: the memory forgets them all, and the next reload shows none.
    grid->addGroup(u"tqx_cserie"_s);
    // Together with the two restored groups this makes four, the maximum. The request for a fifth
    // is then imitated by emitting the grid's signal directly.
    grid->addGroup(u"tqx_plaope"_s);
    emit grid->groupLimitReached();
    QCOMPARE(window->GruposGuardados, (std::array<qint16, 4>{}));
    window->ActualizarGrid();
    // With the memory emptied there is nothing to restore, so the reload shows a plain list
    // although four groups were active before it.
    QVERIFY(grid->groupFields().isEmpty());

    // Removing every group empties the memory as well.
    grid->addGroup(u"tqx_merkav"_s);
    // The slots fill from the front again after being forgotten, and removing the last group must
    // write the empty state back.
    QCOMPARE(window->GruposGuardados[0], qint16(2));
    grid->removeGroup(u"tqx_merkav"_s);
    QCOMPARE(window->GruposGuardados, (std::array<qint16, 4>{}));
    QCOMPARE(m_messages->count(), 0);
}

void TestMarketLists::closedExport()
{
    auto *window = new FrmObrix250000;
    window->show();
    ui::CommandItem *excel = window->SUIComandos->item(u"Excel"_s);
    // The grid was loaded before any row existed, so there is nothing to write and the opener must
    // not be called.
    window->SUIComandos->click(excel); // an empty list exports nothing
    QVERIFY(m_opened.isEmpty());

    insertClosed(*m_db);
    // The rows were inserted after the window was shown; without this reload the export would
    // still meet an empty list.
    window->ActualizarGrid();
    window->GEXConsulta->addGroup(u"tqx_merkav"_s); // a grouped column leaves the sheet as well
    window->SUIComandos->click(excel);
    QCOMPARE(m_opened.size(), 1);
    const testing::SheetReader sheet(m_opened.first());
    QCOMPARE(sheet.sheetName(), u"KAV Operaciones Cerradas"_s);
    QStringList header;
    for (int number = 1; number <= sheet.columnCount(); ++number)
        header << sheet.text(1, number);
    // The market column is missing because it is grouped and so hidden, which shows that the sheet
    // follows the visible columns.
    QCOMPARE(header, (QStringList{"No", "Mo", "T +", "Plazo", "Titulo", "Serie", "#Acc", "Nominal", "R.Bto", "Precio",
                                  "Cte.Com", "Cte.Vta", "AC", "AV", "G/P"}));
    QVERIFY(sheet.cell(1, 1).bold);
    // One heading row and the seven operations of the day; group rows add nothing to the sheet.
    QCOMPARE(sheet.rowCount(), 8);
    // The masked values are what the sheet gets: operation 4 of other houses has no client.
    int otherHouses = 0;
    // Looks the operation up by its number, since grouping changes the order of the rows. Row 1 is
    // the heading, and 0 remains as "not found", which the check after the loop catches.
    for (int row = 2; row <= sheet.rowCount(); ++row)
        if (sheet.text(row, 1) == QLatin1String("4"))
            otherHouses = row;
    QVERIFY(otherHouses > 0);
    QCOMPARE(sheet.text(otherHouses, 11), QString());
    QCOMPARE(m_messages->count(), 0);
}

void TestMarketLists::closedExportFailureCancelsTheDownload()
{
    insertClosed(*m_db);
    auto *window = new FrmObrix250000;
    window->show();
    const int logRows = m_db->scalar(u"SELECT COUNT(*) FROM tqx_log_cliente"_s).toInt();
    // This folder is not created, so the temporary workbook has nowhere to be written and the
    // export fails before the opener is reached.
    qputenv("TMPDIR", QFile::encodeName(m_temporary->filePath(u"missing"_s)));
    window->SUIComandos->click(window->SUIComandos->item(u"Excel"_s));
    // A failed write is reported to the user as a cancelled download with a plain Ok box; the log
    // count below shows that it does not go through the error routine.
    QCOMPARE(m_messages->texts(), QStringList{u"Descarga cancelada"_s});
    QCOMPARE(m_messages->last().buttons, ui::Buttons::Ok);
    QCOMPARE(m_messages->last().icon, ui::Icon::None);
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM tqx_log_cliente"_s).toInt(), logRows);
    QVERIFY(m_opened.isEmpty());

    // No program to open the file: that failure goes to the error routine, and its message names
    // the workbook, kept in the user's documents.
    qputenv("TMPDIR", QFile::encodeName(m_temporary->path()));
    // The workbook is kept under the user's folders when no program opens it, so home and
    // configuration are moved into the temporary folder first and no file lands in the real ones.
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(m_temporary->filePath(u"home"_s)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_temporary->filePath(u"home/config"_s)));
    // Runs on every way out of the function, including the early return of a failed check. A null
    // value means that the variable was not set, and then it has to be unset again and not set to
    // empty text.
    const auto restoreHome = qScopeGuard([&] {
        qputenv("HOME", home);
        config.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", config);
    });
    spreadsheet::setOpener([](const QString &, const spreadsheet::OpenVerdict &verdict) { verdict(false); });
    // Drops the cancellation message of the first half, so that the count of 1 belongs to this
    // failure.
    m_messages->clear();
    window->SUIComandos->click(window->SUIComandos->item(u"Excel"_s));
    QCOMPARE(m_messages->count(), 1);
    QVERIFY(m_messages->last().text.contains(u"429"_s));
    // The folder is read back from disk to learn the file's name; the message must then contain
    // its full path, which is how the user finds the workbook.
    const QStringList kept = QDir(spreadsheet::keptWorkbooksFolder()).entryList({u"*.xlsx"_s}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY2(m_messages->last().text.contains(QDir(spreadsheet::keptWorkbooksFolder()).filePath(kept[0])),
             qPrintable(m_messages->last().text));
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM tqx_log_cliente WHERE tqx_tiplog = '3'"_s).toInt(), logRows + 1);
}

// The demonstration lists something in both windows for house 01 on the day it is created.
void TestMarketLists::demoListsItsRows()
{
    // The old database is released before the new one is built; assigning directly would have both
    // alive at once. The new one holds the demo book and is not pinned to kToday, so its rows are
    // matched against its own day.
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(true);
    // The accounts come from the database object, so they are read again after it is replaced.
    gDbUsuario = m_db->accounts().databaseAccount;
    gDbClave = m_db->accounts().databasePassword;
    auto *closed = new FrmObrix250000;
    closed->show();
    QCOMPARE(columnValues(closed->GEXConsulta, u"tqx_numopc"_s),
             (QStringList{"5006", "5005", "5004", "5003", "5002", "5001"}));
    // In the order of the numbers above, operation 5003 is the lost buy and 5002 the won sell; the
    // others carry no mark.
    QCOMPARE(columnValues(closed->GEXConsulta, u"tqx_ganper"_s), (QStringList{"", "", "", "PC", "GV", ""}));
    auto *near = new FrmObrix210000;
    near->show();
    QCOMPARE(near->GEXConsulta->rowCount(), 5);
    QCOMPARE(m_messages->count(), 0);
}

QTEST_MAIN(TestMarketLists)
#include "tst_marketlists.moc"
