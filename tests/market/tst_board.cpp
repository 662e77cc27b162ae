/*
 * Drives the market board window against a small order book in a test database and checks what its
 * grid, header, filters and commands show. Each test starts from init, which connects the session
 * globals to a new database and inserts the book, and ends in cleanup, which takes all of it down
 * again. Tests change globals such as gTipoMercado, gModulo or gSesion before they open the board,
 * because the board reads them while it loads. The expected rows, styles and amounts all follow
 * from the orders in insertBook, so a change to one order reaches several tests.
 */
#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "market/FrmOBRIX101000.h"
#include "windowbase/childwindows.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/modal.h"
#include "platform/ui/grid.h"
#include "platform/ui/gridheader.h"
#include "platform/ui/inputfields.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/orderbook.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

using namespace vaduru;
using testing::TestDatabase;

namespace {

// A small book: every market, both sides, own-account and remote offers, zero prices, a level of
// two offers, a remainder modality in each market, and an order no longer pending.
void insertBook(TestDatabase &db)
{
    // The filter by issuer and the issuer list both rest on these two codes: 101 issues BONO1 and
    // REP1, 205 issues BONO2, ACC1 and REP2.
    db.exec(QStringLiteral("INSERT INTO tmv_emisores (tmv_codemi, tmv_nomemi, tmv_estado) VALUES "
                           "(101, 'MINISTERIO', 'A'), (205, 'BANCO', 'A')"));
    // Only BONO1 gets an adjustment unit. The adjusted-amount test depends on it: 1000 is the step
    // its level of two offers is cut down to.
    db.exec(QStringLiteral("INSERT INTO tqx_unidad_ajuste (tqx_valorx, tqx_unidad) VALUES ('BONO1', 1000)"));
    // The values of each order below are matched to these names by position, so every row must
    // carry all 23, with none where a field does not apply. A column added here needs a value at
    // the same place in every row.
    const QStringList columns = {"tqx_numord", "tqx_fecord", "tqx_hora",   "tqx_estado", "tqx_codmer", "tqx_modneg",
                                 "tqx_tipord", "tqx_valorx", "tqx_codemi", "tqx_rentax", "tqx_codsec", "tqx_plaord",
                                 "tqx_tn_ord", "tqx_valnom", "tqx_monto",  "tqx_precio", "tqx_rendim", "tqx_plarep",
                                 "tqx_plaliq", "tqx_codcas", "tqx_codacb", "tqx_tipope", "tqx_ctapro"};
    const QDate day(2026, 3, 9);
    // An invalid QVariant goes to the database as NULL. Orders 1 to 11 leave yield and repo terms
    // null, while 21 to 25 leave term, nominal and price null instead, so each family fills only
    // the fields it trades on.
    const QVariant none;
    // Orders meant to share a level repeat market, modality, side, issue, term and price: 3 and 4
    // are both secondary buys of BONO1 at 98. Order 11 is the one with state E, and it must not
    // appear in any expected row. In the secondary market, BONO1 and BONO2 have offers on both
    // sides of modality N.
    const QList<QVariantList> orders = {
        {1, day,  "09:00:01", "P",  "p",  "N",  "V",  "BONO1", 101, "F", "PC", 3,
         0, 1000, 990,        99.0, none, none, none, "01",    11,  "L", 0},
        {2, day, "09:00:02", "P",   "p",  "r",  "V",  "BONO1", 101, "F", "PC", 3,
         0, 500, 500,        100.0, none, none, none, "02",    22,  "R", 0},
        {3, day, "09:00:03", "P",  "s",  "N",  "C",  "BONO1", 101, "F", "PC", 0,
         0, 100, 980.40,     98.0, none, none, none, "01",    11,  "L", 1},
        {4, day, "09:00:04", "P",  "s",  "N",  "C",  "BONO1", 101, "F", "PC", 0,
         0, 200, 1960.20,    98.0, none, none, none, "02",    22,  "L", 0},
        {5, day, "09:00:05", "P",  "s",  "N",  "V",  "BONO1", 101, "F", "PC", 0,
         0, 300, 2970,       99.0, none, none, none, "02",    22,  "R", 0},
        {6, day, "09:00:06", "P",  "s",  "n",  "V",  "BONO1", 101, "F", "PC", 0,
         0, 50,  49.25,      98.5, none, none, none, "01",    11,  "L", 0},
        {7, day,  "09:00:07", "P", "2",  "N",  "C",  "ACC1", 205, "V", "P", 0,
         1, 1000, 2500,       2.5, none, none, none, "01",   11,  "L", 0},
        {8, day, "09:00:08", "P", "2",  "R",  "V",  "ACC1", 205, "V", "P", 0,
         0, 400, 1040,       2.6, none, none, none, "02",   22,  "L", 1},
        {9, day, "09:00:09", "P", "s",  "N",  "C",  "BONO2", 205, "F", "P", 0,
         0, 100, 0,          0,   none, none, none, "01",    11,  "L", 0},
        {10, day, "09:00:10", "P", "s",  "N",  "V",  "BONO2", 205, "F", "P", 0,
         0,  100, 0,          0,   none, none, none, "02",    22,  "L", 0},
        {11, day, "09:00:11", "E", "s",  "N",  "V",  "BONO2", 205, "F", "P", 0,
         0,  100, 90,         0.9, none, none, none, "02",    22,  "L", 0},
        {21, day,  "09:01:01", "P",  "r", "N", "C", "REP1", 101, "F", "PC", none,
         0,  none, 1000,       none, 5.0, 30,  0,   "01",   11,  "L", 1},
        {22, day,  "09:01:02", "P",  "r", "N", "C", "REP1", 101, "F", "PC", none,
         0,  none, 500,        none, 5.5, 30,  0,   "02",   22,  "L", 0},
        {23, day,  "09:01:03", "P",  "r", "N", "V", "REP1", 101, "F", "PC", none,
         0,  none, 800,        none, 4.0, 30,  1,   "02",   22,  "L", 0},
        {24, day,  "09:01:04", "P",  "R", "N", "V", "REP2", 205, "V", "P", none,
         0,  none, 300,        none, 0,   15,  0,   "02",   22,  "L", 0},
        {25, day,  "09:01:05", "P",  "R", "N", "C", "REP2", 205, "V", "P", none,
         0,  none, 200,        none, 0,   15,  0,   "01",   11,  "L", 0},
    };
    // Agent 11 belongs to house 01 and agent 22 to house 02. The two differ in type, L and R, but
    // the remote marks checked below follow the type written on each order: order 4 is of agent 22
    // and still carries L.
    testing::insertBook(db, {.houses = {{"01", "UNO", "CASA UNO", "L"}, {"02", "DOS", "CASA DOS", "R"}},
                             .agents = {{"11", "01", "UNO", "L"}, {"22", "02", "DOS", "R"}},
                             .orders = {{columns, orders}}});
}

// The globals are passed by address so that the shared helper can write them in place. They must
// be set before a board opens, since the style checks compare painted colours with these same
// globals.
void setColours()
{
    testing::setColours({&gColorB1, &gColorB3, &gColorB4, &gColorB5, &gColorB6, &gColorB9, &gColorFB, &gColorHB,
                         &gColorR1, &gColorR2, &gColorF1, &gColorF2, &gColorF3, &gColorF4, &gColorF6, &gColorFX,
                         &gColorRemotoFondo});
    // The colour globals hold decimal text, here "2147483657". That is above the range of a signed
    // int, which is why the checks below read colours back with toUInt and not toInt.
    gColorRemotoTexto = QString::number(0x80000009u);
}

} // namespace

// Qt Test runs the private slots in the order declared, with init before and cleanup after each
// one, and once per data row for those with a _data partner. No test may therefore rely on what an
// earlier one left in the database or the globals.
class TestBoard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bookByFamilyModuleAndFilter_data();
    void bookByFamilyModuleAndFilter();
    void operatorLayoutAndCellStyles();
    void zeroPricesAndYields();
    void adjustedAmountOnSecondaryLevelsOfSeveralOffers();
    void administratorSeesAgentsAndStoredAmounts();
    void loadQueriesOnceAndRefreshWhileLoadingDoesNothing();
    void failedQueryKeepsLastRowsAndIsReported();
    void commandRights_data();
    void commandRights();
    void functionKeysRunOnlyEnabledItems();
    void repoCommandsHandTheSideInTheBlock();
    void issuerListFillsTheFilter();
    void headerGroupsAndEmphases_data();
    void headerGroupsAndEmphases();
    void sidesStayUnderTheirTitles();

private:
    // Call it only after the globals are set, because showing the board loads it. m_board is
    // overwritten without deleting what it held, so a test that opens a second board has to delete
    // the first.
    FrmOBRIX101000 *openBoard()
    {
        m_board = new FrmOBRIX101000;
        m_board->show();
        return m_board;
    }
    // codmer|issue|term|modality|buy count or agent|sell count or agent|row style, row by row.
    QStringList rows() const
    {
        // The two families number their columns differently. Outside repo the modality is column 5
        // and the sides are 6 and 13; in repo there is no term in the text, the modality is column
        // 2 and the sides are 4 and 11.
        const bool repo = repoTerminal();
        QStringList result;
        ui::Grid *grid = m_board->GEXConsulta;
        for (int row = 0; row < grid->rowCount(); ++row) {
            // The style belongs to the record and not to its place on screen, so the row is first
            // translated to its record. Values are read by row directly, with columns counted from
            // 1.
            const int record = grid->model()->recordAt(row);
            QStringList cells;
            for (int column : repo ? QList<int>{1, 3, 2, 4, 11} : QList<int>{1, 3, 2, 5, 6, 13})
                cells << (grid->value(row, column).isNull() ? QString() : grid->value(row, column).toString());
            cells << grid->model()->rowStyleName(record);
            result << cells.join(QLatin1Char('|'));
        }
        return result;
    }
    // Returns the text the grid displays, after formatting, and not the raw value: a price of 0
    // can come back as "0.000000" or as an empty string. Rows count from 0.
    QString cell(int row, const char *field) const
    {
        ui::Grid *grid = m_board->GEXConsulta;
        const int field0 = grid->model()->fieldIndex(QString::fromLatin1(field));
        return grid->model()->data(grid->model()->indexOfRecord(grid->model()->recordAt(row), field0)).toString();
    }
    // Takes the column number counted from 1, as the grid does, and subtracts 1 for the model,
    // which counts fields from 0. An empty result means that the cell has no style of its own and
    // takes the row's.
    QString cellStyle(int row, int column) const
    {
        return m_board->GEXConsulta->model()->cellStyleName(m_board->GEXConsulta->model()->recordAt(row), column - 1);
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<testing::MessageRecorder> m_messages;
    // A guarded pointer, because the board can delete itself when it closes. It then turns null,
    // which is what the tests of "Salir" and Esc wait for and what keeps the delete in cleanup
    // harmless.
    QPointer<FrmOBRIX101000> m_board;
};

// Sets the common starting point: an operator with full access in the primary and secondary
// family, session 1, both markets active. Tests override only what they are about.
void TestBoard::init()
{
    m_db = std::make_unique<TestDatabase>();
    // The board finds its database through these globals, so they have to name the accounts of the
    // database just created before any board opens.
    gBaseDatos = QString::fromLatin1(kDataSourceAlias);
    gDbUsuario = m_db->accounts().databaseAccount;
    gDbClave = m_db->accounts().databasePassword;
    gTipoMercado = QStringLiteral("O");
    gNomMercado = QStringLiteral("Mercado Primario-Secundario");
    gModulo = QStringLiteral("O");
    gAcceso = QStringLiteral("C");
    gSesion = 1;
    gEstadoPrimario = QStringLiteral("A");
    gEstadoSecundario = QStringLiteral("A");
    // With "S" orders may be opened. The function-key test switches it to "N" on an open board and
    // F2 is then refused with a message.
    gOpeGar = QStringLiteral("S");
    setColours();
    // Messages are recorded from here on, so a test can count them; it is in place before a board
    // exists, so that a failure while loading is seen as well.
    m_messages = std::make_unique<testing::MessageRecorder>();
    insertBook(*m_db);
}

// Runs after a failed test too, so it must cope with any state. The board goes first, while the
// database, the globals and the recorder it may use still exist, and the database goes last.
// Deleting a board that has already closed itself is a delete of null and does nothing.
void TestBoard::cleanup()
{
    delete m_board;
    setChildWindowsForTesting({});
    ui::setModalDriver({});
    m_messages.reset();
    testing::resetSession();
    m_db.reset();
}

void TestBoard::bookByFamilyModuleAndFilter_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("module");
    QTest::addColumn<int>("session");
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("income");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("issuer");
    QTest::addColumn<QStringList>("expected");

    // The seven rows an operator sees, where offers at one level are counted together:
    // "s|BONO1|0|N|2|1" is orders 3 and 4 on the buy side and order 5 on the sell side. pick
    // refers to these rows by index from 0, so inserting or moving a row shifts the expectations
    // of the filter cases below.
    const QStringList all = {
        "s|BONO1|0|n||1|Estilo_F0", "s|BONO1|0|N|2|1|Estilo_F2", "p|BONO1|3|N||1|Estilo_F1",
        "p|BONO1|3|r||1|Estilo_F3", "s|BONO2|0|N|1|1|Estilo_F2", "2|ACC1|0|N|1||Estilo_F6",
        "2|ACC1|0|R||1|Estilo_F4",
    };
    // Keeps the order of the full list, since the indexes are given ascending: a filter is
    // expected to drop rows but not to rearrange them. For example pick({2, 3}) gives the two
    // primary rows of BONO1.
    auto pick = [&](std::initializer_list<int> indexes) {
        QStringList chosen;
        for (int i : indexes)
            chosen << all.at(i);
        return chosen;
    };
    QTest::newRow("operator, all") << "O" << "O" << 1 << "Todos" << "Todos" << "Todos" << 0 << all;
    QTest::newRow("operator, primary") << "O" << "O" << 1 << "Primario" << "Todos" << "Todos" << 0 << pick({2, 3});
    QTest::newRow("operator, secondary variable") << "O" << "O" << 1 << "Secundario" << "Variable" << "Todos" << 0 << pick({5, 6});
    QTest::newRow("operator, fixed public") << "O" << "O" << 1 << "Todos" << "Fija" << "Publico" << 0 << pick({0, 1, 2, 3});
    QTest::newRow("operator, private") << "O" << "O" << 1 << "Todos" << "Todos" << "Privado" << 0 << pick({4, 5, 6});
    QTest::newRow("operator, issuer") << "O" << "O" << 1 << "Todos" << "Todos" << "Todos" << 205 << pick({4, 5, 6});
    // An administrator sees offers one by one with the agent's code in place of the count. The
    // level of two buys splits: agent 11 stands beside the sell of agent 22, and agent 22's own
    // buy takes a second row with an empty sell side, which makes eight rows from the operator's
    // seven.
    QTest::newRow("administrator, all") << "O"
                                        << "M" << 1 << "Todos"
                                        << "Todos"
                                        << "Todos" << 0
                                        << QStringList{"s|BONO1|0|n||11|Estilo_F0", "s|BONO1|0|N|11|22|Estilo_F2",
                                                       "s|BONO1|0|N|22||Estilo_F2", "p|BONO1|3|N||11|Estilo_F1",
                                                       "p|BONO1|3|r||22|Estilo_F3", "s|BONO2|0|N|11|22|Estilo_F2",
                                                       "2|ACC1|0|N|11||Estilo_F6",  "2|ACC1|0|R||22|Estilo_F4"};
    QTest::newRow("administrator, secondary shares")
        << "O" << "M" << 1 << "Secundario" << "Variable" << "Todos" << 0
        << QStringList{"2|ACC1|0|N|11||Estilo_F6", "2|ACC1|0|R||22|Estilo_F4"};
    // Repo: codmer|issue|modality|buy|sell|style
    QTest::newRow("repo operator, session 1")
        << "R" << "O" << 1 << "Reportos" << "Todos" << "Todos" << 0
        << QStringList{"r|REP1|N|1|1|Estilo_F1", "r|REP1|N|1||Estilo_F1"};
    // Session 2 shows the orders of market R, session 1 those of market r. REP2 is of variable
    // income, so the next case, which asks for fixed income in session 2, expects no rows at all.
    QTest::newRow("repo operator, other session") << "R" << "O" << 2 << "Reportos" << "Todos" << "Todos" << 0 << QStringList{"R|REP2|N|1|1|Estilo_F1"};
    QTest::newRow("repo operator, fixed income of another session") << "R" << "O" << 2 << "Reportos" << "Fija" << "Todos" << 0 << QStringList();
    // Buys 21 and 22 have different yields, 5.0 and 5.5, and so form two levels. The only sell,
    // order 23, is set beside the first, which leaves the sell side of the second row empty.
    QTest::newRow("repo administrator")
        << "R" << "M" << 1 << "Reportos" << "Todos" << "Publico" << 101
        << QStringList{"r|REP1|N|11|22|Estilo_F1", "r|REP1|N|22||Estilo_F1"};
    // clang-format on
}

// Opens the board for one family, module and session, applies the filters as a user would and
// compares the rows in order.
void TestBoard::bookByFamilyModuleAndFilter()
{
    QFETCH(QString, family);
    QFETCH(QString, module);
    QFETCH(int, session);
    QFETCH(QString, market);
    QFETCH(QString, income);
    QFETCH(QString, title);
    QFETCH(int, issuer);
    QFETCH(QStringList, expected);
    gTipoMercado = family;
    gModulo = module;
    gSesion = qint16(session);
    openBoard();
    // Nothing calls FillGrid after these three when no issuer is given, so the expected rows also
    // prove that a change in a filter list refreshes the grid by itself.
    m_board->MERCADO->setCurrentText(market);
    m_board->RENTA->setCurrentText(income);
    m_board->TITULO->setCurrentText(title);
    // 0 in the data means no issuer filter. Setting the value from code is followed by an explicit
    // refresh, so this case does not test whether the field refreshes on its own.
    if (issuer) {
        m_board->EMISOR->setValue(issuer);
        m_board->FillGrid();
    }
    QStringList wanted = expected;
    // Estilo_F0 marks in the data a row that matches no style rule. The model gives such a row an
    // empty style name, so the marker is blanked before comparing: "s|BONO1|0|n||1|Estilo_F0"
    // becomes "s|BONO1|0|n||1|".
    wanted.replaceInStrings(QStringLiteral("Estilo_F0"), QString());
    QCOMPARE(rows(), wanted);
    QCOMPARE(m_messages->count(), 0);
}

// Checks the operator's column order, then the cell styles from rule to paint. Row arguments count
// from 0, while the remarks below count rows from 1, so "Row 2" is index 1.
void TestBoard::operatorLayoutAndCellStyles()
{
    openBoard();
    ui::Grid *grid = m_board->GEXConsulta;
    QStringList shown;
    // Walks the places from left to right and looks up which column stands at each, since a
    // column's number stays the same wherever it is placed. Hidden columns are left out; the empty
    // captions are the dividers.
    for (int place = 1; place <= grid->columnCount(); ++place)
        for (int number = 1; number <= grid->columnCount(); ++number)
            if (grid->column(number).position() == place && grid->column(number).isVisible())
                shown << grid->column(number).caption();
    QCOMPARE(shown, QStringList({"M", "T +", "Emision", "", "#Ofs", "Ope.", "#Acc", "Monto", "Precio", "", "Precio",
                                 "Monto", "#Acc", "OPe.", "#Ofs "}));
    QCOMPARE(grid->column(QStringLiteral("TQX_MONTOC")).width(), 1545);
    QCOMPARE(grid->column(QStringLiteral("TQX_PRECOM")).format(), QStringLiteral("###,##0.000000"));
    QVERIFY(!grid->column(QStringLiteral("TQX_NUMORV")).isVisible());
    // Row 2: s BONO1 N, the buy level's earliest offer own-account, the sell offer remote.
    for (int column : {6, 7, 8, 9})
        QCOMPARE(cellStyle(1, column), QStringLiteral("Estilo_F2B9"));
    // The sell side of this row is order 5, which has 0 in tqx_ctapro, so it gets no own-account
    // style. The buy side gets one from order 3, the earlier of the two buys, although order 4 at
    // the same level has 0.
    for (int column : {10, 11, 12, 13, 29})
        QCOMPARE(cellStyle(1, column), QString());
    // Order 5 is of type R, hence the remote style on the sell side's operator column, 28. Column
    // 29, checked just above, is the buy side's and stays plain because order 3 is of type L.
    QCOMPARE(cellStyle(1, 28), QStringLiteral("EsOperadorRemoto"));
    QCOMPARE(cellStyle(1, 19), QStringLiteral("Nuevo7")); // the divider keeps its own style
    // Row 1 matches no rule (a secondary remainder): no own-account colour, remote cells still marked.
    QCOMPARE(cellStyle(0, 6), QString());
    // Row 7: secondary auction, own-account sell side.
    for (int column : {10, 11, 12, 13})
        QCOMPARE(cellStyle(6, column), QStringLiteral("Estilo_F4B9"));
    // Index 3 is the primary remainder of order 2, also of type R: the remote mark does not depend
    // on the market.
    QCOMPARE(cellStyle(3, 28), QStringLiteral("EsOperadorRemoto"));
    // The name joins the row style and the colour: Estilo_F4B9 is used on rows styled Estilo_F4
    // and brings the background of gColorB9.
    QCOMPARE(grid->style(QStringLiteral("Estilo_F4B9"))->background,
             std::optional<QColor>(ui::windowsColor(gColorB9.toUInt())));
    // What the grid paints: a cell style's colours over the row's; what it leaves unset, the row's.
    ui::GridModel *model = grid->model();
    // The model takes fields from 0, so 6 here is column 7, one of the own-account cells checked
    // above, and 18 further down is column 19, the divider.
    const QModelIndex ownAccount = model->indexOfRecord(model->recordAt(1), 6);
    QCOMPARE(model->data(ownAccount, Qt::ForegroundRole).value<QColor>(), ui::windowsColor(gColorF2.toUInt()));
    QCOMPARE(model->data(ownAccount, Qt::BackgroundRole).value<QColor>(), ui::windowsColor(gColorB9.toUInt()));
    const QModelIndex divider = model->indexOfRecord(model->recordAt(1), 18);
    QCOMPARE(model->data(divider, Qt::ForegroundRole).value<QColor>(), ui::windowsColor(gColorF2.toUInt()));
    QCOMPARE(model->data(divider, Qt::BackgroundRole).value<QColor>(), ui::windowsColor(gColorB3.toUInt()));
}

// Index 4 is BONO2, where orders 9 and 10 both have price 0. Zero is treated differently by side
// and family: the price is blank on the buy side and shown on the sell side, and the repo yield
// the other way round.
void TestBoard::zeroPricesAndYields()
{
    openBoard();
    QCOMPARE(cell(4, "TQX_PRECOM"), QString()); // a zero buy price reads empty
    QCOMPARE(cell(4, "TQX_PREVEN"), QStringLiteral("0.000000"));
    // The first board has to go before the second opens, since openBoard would only drop the
    // pointer. The family and session are changed between the two, as a board takes them when it
    // loads.
    delete m_board;
    gTipoMercado = QStringLiteral("R");
    gSesion = 2;
    openBoard();
    QCOMPARE(cell(0, "TQX_RENCOM"), QStringLiteral("0.00")); // a zero buy yield is kept
    QCOMPARE(cell(0, "TQX_RENVEN"), QString());
}

// The cut is made on the level's total and not on each offer: 980.40 + 1960.20 = 2940.60, cut to
// whole thousands, is 2000. Cutting each offer first would give 0 + 1000 = 1000 and fail here.
void TestBoard::adjustedAmountOnSecondaryLevelsOfSeveralOffers()
{
    openBoard();
    // s BONO1 at 98: two offers of 980.40 and 1,960.20 adjusted down to the issue's unit of 1,000.
    QCOMPARE(m_board->GEXConsulta->value(1, 8).toDouble(), 2000.0);
    QCOMPARE(m_board->GEXConsulta->value(1, 11).toDouble(), 2970.0); // one offer: as stored
    QCOMPARE(m_board->GEXConsulta->value(2, 11).toDouble(), 990.0);  // primary: as stored
}

// Uses the same book with the module set to M: codes replace counts, and each offer keeps its
// stored amount, so index 1 shows 980.40 where the operator reads 2000.
void TestBoard::administratorSeesAgentsAndStoredAmounts()
{
    gModulo = QStringLiteral("M");
    openBoard();
    ui::Grid *grid = m_board->GEXConsulta;
    QCOMPARE(grid->column(QStringLiteral("TQX_CODACC")).caption(), QStringLiteral("Agte"));
    QCOMPARE(grid->column(QStringLiteral("TQX_CODACC")).format(), QStringLiteral("0##"));
    QCOMPARE(grid->column(QStringLiteral("TQX_CODACC")).position(), 5);
    // The agent code shows with its leading zeros.
    const int agentField = grid->column(QStringLiteral("TQX_CODACC")).number() - 1;
    // The display text is needed here, because the format "0##" acts only on what is shown: agent
    // 11 reads "011", while the value itself remains 11.
    const QModelIndex agent = grid->model()->indexOfRecord(grid->model()->recordAt(1), agentField);
    QCOMPARE(grid->model()->data(agent, Qt::DisplayRole).toString(), QStringLiteral("011"));
    QCOMPARE(grid->value(1, 8).toDouble(), 980.40);
    QCOMPARE(grid->value(1, 29).toString(), QStringLiteral("L")); // each side its own agent's type
    QCOMPARE(grid->value(1, 28).toString(), QStringLiteral("R"));
    // The hint about countering an offer by double click is shown to operators, as the next test
    // checks, and must be absent for an administrator.
    QVERIFY(m_board->GEXConsulta->view()->toolTip().isEmpty());
}

void TestBoard::loadQueriesOnceAndRefreshWhileLoadingDoesNothing()
{
    // Built by hand and not through openBoard, because the spy has to be connected before the
    // first load. Each time the grid is bound to new rows the model resets once, so the resets
    // count the loads.
    m_board = new FrmOBRIX101000;
    QSignalSpy binds(m_board->GEXConsulta->model(), &QAbstractItemModel::modelReset);
    // While Cargando is set FillGrid must return without touching the grid. Without that guard,
    // filling the filter lists during the load would run the query again for each of them.
    m_board->Cargando = true;
    m_board->FillGrid();
    QCOMPARE(binds.count(), 0);
    m_board->Cargando = false;
    m_board->show();
    QCOMPARE(binds.count(), 1); // the filter lists filled without a refresh each
    QCOMPARE(m_board->windowTitle(), QStringLiteral("Mercado Primario-Secundario - KAV - Estado de Mercado"));
    QCOMPARE(m_board->GEXConsulta->view()->toolTip(), QStringLiteral("Doble Click Contra oferta"));
    QCOMPARE(m_board->GEXConsulta->rowCount(), 7);
}

void TestBoard::failedQueryKeepsLastRowsAndIsReported()
{
    openBoard();
    QCOMPARE(m_board->GEXConsulta->rowCount(), 7);
    // Dropping the view makes the next query fail for certain. It harms no other test, because
    // init creates a new database each time.
    m_db->exec(QStringLiteral("DROP VIEW vqx_ordenes_cv"));
    m_board->FillGrid();
    // A failed refresh must leave the seven old rows in place and report the error exactly once.
    QCOMPARE(m_board->GEXConsulta->rowCount(), 7);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().title, QStringLiteral("Error de sistema"));
}

void TestBoard::commandRights_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("secondary");
    // One digit for each of F2, F3, F4 and F6, 1 when the item is enabled. "1011" for a closed
    // primary market therefore means that only F3 is off, and "0011" for a repo administrator that
    // F2 and F3 are.
    QTest::addColumn<QString>("enabled"); // F2 F3 F4 F6
    QTest::addColumn<bool>("visible");
    QTest::newRow("operator, both active") << "O" << "O" << "C" << "A" << "A" << "1111" << true;
    QTest::newRow("administrator") << "O" << "M" << "C" << "A" << "A" << "0111" << true;
    QTest::newRow("secondary only") << "O" << "O" << "C" << "C" << "A" << "1011" << true;
    QTest::newRow("none active") << "O" << "O" << "C" << "C" << "C" << "0000" << true;
    // Without full access the items are disabled and hidden as well, whereas an operator with no
    // active market still sees them greyed.
    QTest::newRow("read only") << "O" << "O" << "R" << "A" << "A" << "0000" << false;
    QTest::newRow("repo operator") << "R" << "O" << "C" << "A" << "" << "1111" << true;
    QTest::newRow("repo administrator") << "R" << "M" << "C" << "A" << "" << "0011" << true;
    // clang-format on
}

void TestBoard::commandRights()
{
    QFETCH(QString, family);
    QFETCH(QString, module);
    QFETCH(QString, access);
    QFETCH(QString, primary);
    QFETCH(QString, secondary);
    QFETCH(QString, enabled);
    QFETCH(bool, visible);
    gTipoMercado = family;
    gModulo = module;
    gAcceso = access;
    gEstadoPrimario = primary;
    gEstadoSecundario = secondary;
    openBoard();
    QString seen;
    // Visibility is compared item by item, but the enabled state is gathered into one string, so a
    // failure shows the whole pattern at once.
    for (const char *key : {"F2", "F3", "F4", "F6"}) {
        const ui::CommandItem *item = m_board->SUIComandos->item(QString::fromLatin1(key));
        seen += item->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(item->isVisible(), visible);
    }
    QCOMPARE(seen, enabled);
    if (family == QLatin1String("R"))
        QCOMPARE(m_board->SUIComandos->item(QStringLiteral("F3"))->caption(), QStringLiteral("Cruzada"));
    // "Salir" closes the board for every user, a consulting one included.
    m_board->SUIComandos->click(m_board->SUIComandos->item(QStringLiteral("5")));
    // The board is not gone when the click returns, so this runs the event loop until the guarded
    // pointer turns null, and fails if it does not within the timeout.
    QTRY_VERIFY(!m_board);
}

// Sends real keys to the open board and compares the windows it asked for, in order, with the
// block it handed over.
void TestBoard::functionKeysRunOnlyEnabledItems()
{
    QStringList opened;
    // Stand-ins of the order and administration windows record how the board asked for them.
    QList<ChildWindow> standIns;
    for (const char *name : {"FrmOBRIX110100", "FrmOBRIX110200", "FrmOBRIX120100", "FrmObrix110000"}) {
        ChildWindow entry;
        entry.name = QString::fromLatin1(name);
        entry.modal = true;
        entry.create = [&opened, window = entry.name](QWidget *owner) -> QWidget * {
            const bool ownedByBoard = owner && owner->objectName() == QLatin1String(FrmOBRIX101000::kName);
            // Ownership is written only when it is wrong, so the expected lines stay short. The
            // double space in them is the empty tipord: this family hands over no side in the
            // block and uses gLado instead.
            opened << (ownedByBoard ? QString() : QStringLiteral("(not owned by the board) ")) + window +
                          QLatin1Char(' ') + OfertaSeleccionada.tipord + QLatin1Char(' ') + AccionOrden + CodigoOpcion;
            // No window is created; the request is recorded and the board has to carry on with a
            // null result.
            return nullptr;
        };
        standIns << entry;
    }
    setChildWindowsForTesting(standIns);
    // A closed primary market disables F3 and leaves F2, F4 and F6 on, the "1011" case of the
    // command rights. F2 then opens the secondary order window.
    gEstadoPrimario = QStringLiteral("C");
    openBoard();
    QWidget *grid = m_board->GEXConsulta->view();
    QTest::keyClick(grid, Qt::Key_F3); // disabled: nothing
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(grid, Qt::Key_F4);
    QCOMPARE(gLado, QStringLiteral("C"));
    // Sent to a filter list and not to the grid, to show that the function keys work wherever the
    // focus is in the board.
    QTest::keyClick(m_board->MERCADO, Qt::Key_F6);
    QCOMPARE(gLado, QStringLiteral("V"));
    QCOMPARE(opened, QStringList({"FrmOBRIX110200  I1010002", "FrmOBRIX120100  I1010002", "FrmOBRIX120100  I1010002"}));
    // Changed while the board is open, so the guarantee has to be checked at each key press. The
    // list must stay at three, because the refusal comes before any window is asked for.
    gOpeGar = QStringLiteral("N");
    QTest::keyClick(grid, Qt::Key_F2);
    QCOMPARE(m_messages->last().text, QString::fromUtf8("Garantía para operar vencida"));
    QCOMPARE(opened.size(), 3);
    QTest::keyClick(grid, Qt::Key_Escape);
    QTRY_VERIFY(!m_board);
}

void TestBoard::repoCommandsHandTheSideInTheBlock()
{
    QStringList opened;
    ChildWindow repo;
    repo.name = QStringLiteral("FrmObrix110000");
    repo.modal = true;
    repo.create = [&opened](QWidget *) -> QWidget * {
        opened << OfertaSeleccionada.tipord + AccionOrden + CodigoOpcion;
        return nullptr;
    };
    setChildWindowsForTesting({repo});
    gTipoMercado = QStringLiteral("R");
    gEstadoPrimario = QStringLiteral("A");
    // A modification handed over earlier keeps every field the new order does not own.
    OfertaSeleccionada.numord = 40000;
    // A leftover side that F2 must replace: the expected "C" for F2 and "*" for F3 show that the
    // side is set anew by each command, while numord keeps its 40000.
    OfertaSeleccionada.tipord = QStringLiteral("V");
    openBoard();
    QWidget *grid = m_board->GEXConsulta->view();
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(grid, Qt::Key_F3);
    QCOMPARE(opened, QStringList({"CI1010002", "*I1010002"}));
    QCOMPARE(OfertaSeleccionada.numord, 40000);
}

void TestBoard::issuerListFillsTheFilter()
{
    openBoard();
    // The driver acts in place of the user on the modal list and must be installed before F9 is
    // pressed. Row 1, counted from 0, is the second issuer, 205.
    ui::setModalDriver([](QDialog *dialog) {
        auto *list = dialog->findChild<ui::Grid *>(QStringLiteral("GridEX1"));
        list->setCurrentRow(1);
        QTest::keyClick(list->view(), Qt::Key_Return);
    });
    QTest::keyClick(m_board->EMISOR, Qt::Key_F9);
    QCOMPARE(m_board->EMISOR->value().toInt(), 205);
    m_board->FillGrid();
    // The three rows of issuer 205 are BONO2 and the two modalities of ACC1.
    QCOMPARE(m_board->GEXConsulta->rowCount(), 3);
}

void TestBoard::headerGroupsAndEmphases_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("module");
    // An entry such as "#Ofs|Titulos-Compras|BU" reads caption, group, bold and underlined. "||"
    // is a divider, which has no caption, group or font. Some captions differ only in a trailing
    // space or a capital, and the comparison is exact.
    QTest::addColumn<QStringList>("headers"); // shown columns in order: caption, header group, emphases
    QTest::newRow("primary and secondary, operator") << "O"
                                                     << "O"
                                                     << QStringList{"M||B",
                                                                    "T +||B",
                                                                    "Emision||BU",
                                                                    "||",
                                                                    "#Ofs|Titulos-Compras|BU",
                                                                    "Ope.|Titulos-Compras|B",
                                                                    "#Acc|Titulos-Compras|B",
                                                                    "Monto|Titulos-Compras|B",
                                                                    "Precio|Titulos-Compras|B",
                                                                    "||",
                                                                    "Precio|Titulos-Ventas|B",
                                                                    "Monto|Titulos-Ventas|B",
                                                                    "#Acc|Titulos-Ventas|B",
                                                                    "OPe.|Titulos-Ventas|B",
                                                                    "#Ofs |Titulos-Ventas|BU"};
    QTest::newRow("primary and secondary, administrator") << "O"
                                                          << "M"
                                                          << QStringList{"M||B",
                                                                         "T +||B",
                                                                         "Emision||BU",
                                                                         "||",
                                                                         "Agte|Titulos-Compras|B",
                                                                         "Ope.|Titulos-Compras|B",
                                                                         "#Acc|Titulos-Compras|B",
                                                                         "Monto|Titulos-Compras|B",
                                                                         "Precio|Titulos-Compras|B",
                                                                         "||",
                                                                         "Precio|Titulos-Ventas|B",
                                                                         "Monto|Titulos-Ventas|B",
                                                                         "#Acc|Titulos-Ventas|B",
                                                                         "OPe.|Titulos-Ventas|B",
                                                                         "Agte|Titulos-Ventas|B"};
    QTest::newRow("repo, operator") << "R"
                                    << "O"
                                    << QStringList{"Emision||BU",
                                                   "||",
                                                   "T +|Titulos-Compras|B",
                                                   "#Ofs|Titulos-Compras|BU",
                                                   "Monto|Titulos-Compras|B",
                                                   "Rdto.|Titulos-Compras|B",
                                                   "Plazo|Titulos-Compras|B",
                                                   "||",
                                                   "Plazo|Titulos-Ventas|B",
                                                   "Rdto.|Titulos-Ventas|B",
                                                   "Monto|Titulos-Ventas|B",
                                                   "#Ofs |Titulos-Ventas|BU",
                                                   "T +|Titulos-Ventas|B"};
}

// The header data the board's grid paints from: each side's columns under the header group of
// that side, in its colour; every title in bold, and the issue and offer-count titles, whose
// cells open a detail, underlined as well.
void TestBoard::headerGroupsAndEmphases()
{
    QFETCH(QString, family);
    QFETCH(QString, module);
    QFETCH(QStringList, headers);
    gTipoMercado = family;
    gModulo = module;
    openBoard();
    ui::Grid *grid = m_board->GEXConsulta;
    ui::GridModel *model = grid->model();
    QStringList shown;
    QHeaderView *header = grid->view()->header();
    // Goes through the header as it is laid out on screen and turns each visual place into its
    // section, so the result also fixes the order of the columns.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (header->isSectionHidden(section))
            continue;
        // A divider gives no font at all, and the check on its validity keeps that apart from a
        // font that is neither bold nor underlined only in reading the letters: both leave the
        // last part empty.
        const QVariant font = model->headerData(section, Qt::Horizontal, Qt::FontRole);
        const QFont shownFont = font.value<QFont>();
        const QString emphases = QString(shownFont.bold() ? "B" : "") + (shownFont.underline() ? "U" : "");
        shown << model->headerData(section, Qt::Horizontal).toString() + u'|' +
                     model->headerData(section, Qt::Horizontal, ui::GridModel::HeaderGroupStyleRole).toString() + u'|' +
                     (font.isValid() ? emphases : QString());
    }
    QCOMPARE(shown, headers);
    // Group 0 is the buy side and group 1 the sell side. The rectangles below must be valid and
    // must not overlap, with the buys on the left.
    QCOMPARE(model->headerGroupData(0, Qt::BackgroundRole).value<QColor>(), ui::windowsColor(gColorB5.toUInt()));
    QCOMPARE(model->headerGroupData(1, Qt::BackgroundRole).value<QColor>(), ui::windowsColor(gColorB6.toUInt()));
    QVERIFY(grid->header()->headerGroupRect(0).isValid() && grid->header()->headerGroupRect(1).isValid());
    QVERIFY(grid->header()->headerGroupRect(0).right() < grid->header()->headerGroupRect(1).left());
}

// A book longer than the grid: refreshes and the focus leave the columns where they are, each
// side's title stands centred over its columns, and every title fits its column.
void TestBoard::sidesStayUnderTheirTitles()
{
    // Thirty buys of BONO1 at prices from 90 down to 61. Each price differs, so each order forms a
    // level of its own and the grid becomes long enough to need its vertical scroll bar.
    for (int level = 0; level < 30; ++level) {
        m_db->exec(QStringLiteral("INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, "
                                  "tqx_modneg, tqx_tipord, tqx_valorx, tqx_codemi, tqx_rentax, tqx_codsec, tqx_plaord, "
                                  "tqx_tn_ord, tqx_valnom, tqx_monto, tqx_precio, tqx_codcas, tqx_codacb, tqx_tipope, "
                                  "tqx_ctapro) VALUES (?, ?, '10:00:00', 'P', 's', 'N', 'C', 'BONO1', 101, 'F', 'PC', "
                                  "0, 0, 100, 90, ?, '01', 11, 'L', 0)"),
                   {100 + level, QDate(2026, 3, 9), 90.0 - level});
    }
    openBoard();
    QVERIFY(QTest::qWaitForWindowExposed(m_board));
    ui::Grid *grid = m_board->GEXConsulta;
    QVERIFY(grid->view()->verticalScrollBar()->isVisible());
    QScrollBar *sideways = grid->view()->horizontalScrollBar();
    // Refreshes once before the grid has the focus and once after, since either a new set of rows
    // or a focused cell could scroll the columns sideways and move them away from the titles
    // above.
    m_board->FillGrid();
    grid->setFocus();
    QTRY_VERIFY(grid->view()->hasFocus());
    m_board->FillGrid();
    QCOMPARE(sideways->value(), 0);

    ui::GridHeader *header = grid->header();
    for (int side = 0; side < 2; ++side) {
        const QLabel *title = side == 0 ? m_board->Label5 : m_board->Label6;
        const QRect columns = header->headerGroupRect(side);
        // The group's rectangle is in the coordinates of the header's viewport and the title is a
        // label of the board, so both centres are mapped to the board before they are compared.
        // One pixel of difference is allowed for rounding in the integer centres.
        const QPoint centre = header->viewport()->mapTo(m_board, columns.center());
        QVERIFY(std::abs(title->mapTo(m_board, title->rect().center()).x() - centre.x()) <= 1);
    }
    // The style's header margin applies on both sides of a caption, hence twice. The width is
    // measured with the section's own font, as bold titles need more room than the default font
    // would suggest.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionCaption(section).isEmpty())
            continue; // the dividers have no title
        const int needed =
            QFontMetrics(header->sectionFont(section)).horizontalAdvance(header->sectionCaption(section));
        QVERIFY2(needed + margins <= header->sectionSize(section), qPrintable(header->sectionCaption(section)));
    }
}

// Supplies a main that creates the application object the widgets need. The test class is declared
// in this source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestBoard)
#include "tst_board.moc"
