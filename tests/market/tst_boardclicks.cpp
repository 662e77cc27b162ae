// The board's double click and header click: the refusals, the hand-off written and the window
// asked for through the window table.

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "market/FrmOBRIX101000.h"
#include "platform/ui/grid.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/orderbook.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"
#include "windowbase/childwindows.h"

#include <QtTest>

using namespace vaduru;
using namespace Qt::Literals::StringLiterals;
using testing::TestDatabase;

namespace {

const QDate kDay(2026, 3, 9);

// The book: one issue per case, so that a row is found by its issue and market.
void insertBook(TestDatabase &db)
{
    const QStringList columns = {"tqx_numord", "tqx_codmer", "tqx_modneg", "tqx_tipord", "tqx_valorx",
                                 "tqx_plaord", "tqx_valnom", "tqx_monto",  "tqx_precio", "tqx_rendim",
                                 "tqx_plarep", "tqx_plaliq", "tqx_codccp", "tqx_op_esp", "tqx_conamo",
                                 "tqx_t_indv", "tqx_f_vent", "tqx_tasvig", "tqx_period"};
    const QVariant n;
    // number, market, modality, side, issue, term, quantity, amount, price, yield, repo term,
    // settlement days, counterpart, special operation, amortisation, individual, maturity, rate, period
    const QList<QVariantList> orders = {
        {70000, "p", "N", "V", "PNOR", 3, 1000, 990, 99.0, n, n, n, n, 0, n, 0, n, n, n},
        {2, "p", "n", "V", "PREM", 3, 1000, 990, 99.0, n, n, n, n, 0, "1", 0, n, n, n},
        {3, "p", "R", "V", "PAUC", 3, 500, 500, 100.0, n, n, n, "01", 4, n, 0, n, n, n},
        {4, "p", "R", "V", "POTH", 3, 500, 500, 100.0, n, n, n, "02", 0, n, 0, n, n, n},
        {5, "1", "N", "V", "PBIG", 3, 2000000000.0, 100, 0.5, n, n, n, n, 0, n, 0, n, n, n},
        {6, "p", "N", "V", "PAMT", 3, 100, 2000000000.0, 99.0, n, n, n, n, 0, n, 0, n, n, n},
        {7, "p", "N", "V", "PGONE", 3, 100, 99, 99.0, n, n, n, n, 0, n, 0, n, n, n},
        {8, "p", "R", "C", "PAUC", 3, 100, 99, 99.5, n, n, n, n, 0, n, 0, n, n, n},
        {9, "s", "N", "C", "SNOR", 0, 100, 980, 98.0, n, n, n, n, 0, n, 0, n, n, n},
        {10, "s", "N", "V", "SNOR", 0, 300, 2000000000.0, 99.0, n, n, n, n, 0, n, 0, n, n, n},
        {11, "s", "N", "C", "SIND", 0, 100, 980, 98.0, n, n, n, n, 0, n, 1, n, n, n},
        {12, "s", "N", "V", "SIND", 0, 100, 990, 99.0, n, n, n, n, 0, n, 1, n, n, n},
        {13, "s", "N", "V", "SIND2", 0, 100, 990, 99.0, n, n, n, n, 0, n, 1, QDate(2030, 6, 30), 7.5, "90"},
        {14, "s", "R", "V", "SAUC", 0, 100, 990, 99.0, n, n, n, n, 2, n, 0, n, n, n},
        {15, "s", "n", "V", "SREM", 0, 100, 990, 99.0, n, n, n, n, 0, n, 0, n, n, n},
        {16, "2", "N", "V", "SBIG", 0, 2000000000.0, 100, 0.5, n, n, n, n, 0, n, 0, n, n, n},
        {17, "s", "N", "V", "SNIL", 0, 100, 990, 0.0, n, n, n, n, 0, n, 0, n, n, n},
        {21, "r", "N", "V", "REP1", n, n, 800, n, 4.567, 30, 1, n, 0, n, 0, n, n, n},
        {22, "r", "N", "C", "REP1", n, n, 500, n, 5.123, 15, 2, n, 0, n, 0, n, n, n},
    };
    const QList<std::pair<QString, QVariant>> alike = {
        {"tqx_fecord", kDay}, {"tqx_hora", "09:00:00"}, {"tqx_estado", "P"}, {"tqx_rentax", "F"}, {"tqx_codsec", "PC"},
        {"tqx_tn_ord", 0},    {"tqx_codcas", "02"},     {"tqx_tipope", "L"}, {"tqx_ctapro", 0}};
    testing::insertBook(db, {.houses = {{"01", "UNO", "CASA UNO", "L"}, {"02", "DOS", "CASA DOS", "L"}},
                             .orders = {{columns, orders, alike}}});
}

void setColours()
{
    testing::setColours({&gColorB1, &gColorB3, &gColorB4, &gColorB5, &gColorB6, &gColorB9, &gColorFB, &gColorHB,
                         &gColorR1, &gColorR2, &gColorF1, &gColorF2, &gColorF3, &gColorF4, &gColorF6, &gColorFX,
                         &gColorRemotoFondo});
    gColorRemotoTexto = QString::number(0x80000009u);
}

// What the window table was asked for, with the hand-off as it stood then.
struct Opened {
    QString window;
    QString code;
    QString accion;
    SelectedOfferBlock block;
    QString mode;
};

} // namespace

class TestBoardClicks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void doubleClick_data();
    void doubleClick();
    void doubleClickHandOff();
    void doubleClickNothingForOthers();
    void doubleClickOrderGone();
    void doubleClickWithoutTableLineEndsAfterHandOff();
    void headerClick_data();
    void headerClick();
    void headerClickPendingCheckAndReset();
    void demoOperatorTakesHouse02Offer();

private:
    FrmOBRIX101000 *openBoard()
    {
        m_board = new FrmOBRIX101000;
        m_board->show();
        return m_board;
    }
    // Makes the level of the issue in the market current; false when the board has none.
    bool select(const QString &issue, const QString &market = QString())
    {
        ui::Grid *grid = m_board->GEXConsulta;
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->value(row, grid->column(u"TQX_VALORX"_s).number()).toString() == issue &&
                (market.isEmpty() || grid->value(row, grid->column(u"TQX_CODMER"_s).number()).toString() == market))
                return grid->setCurrentRow(row);
        }
        return false;
    }
    void doubleClick(const QString &field)
    {
        ui::Grid *grid = m_board->GEXConsulta;
        emit grid->doubleClicked(grid->currentRow(), grid->column(field).number());
    }
    void headerClick(const QString &field)
    {
        emit m_board->GEXConsulta->headerClicked(m_board->GEXConsulta->column(field).number());
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<testing::MessageRecorder> m_messages;
    QPointer<FrmOBRIX101000> m_board;
    QList<Opened> m_opened;
};

void TestBoardClicks::init()
{
    m_db = std::make_unique<TestDatabase>();
    gBaseDatos = QString::fromLatin1(kDataSourceAlias);
    gDbUsuario = m_db->accounts().databaseAccount;
    gDbClave = m_db->accounts().databasePassword;
    gTipoMercado = u"O"_s;
    gModulo = u"O"_s;
    gAcceso = u"C"_s;
    gCasa = u"01"_s;
    gSesion = 1;
    gEstadoPrimario = u"A"_s;
    gEstadoSecundario = u"A"_s;
    gOpeGar = u"S"_s;
    gParSR = u"S"_s;
    setColours();
    insertBook(*m_db);
    m_messages = std::make_unique<testing::MessageRecorder>();
    m_opened.clear();
    QList<ChildWindow> windows;
    for (const char *name :
         {"FrmOBRIX110100", "FrmOBRIX110200", "FrmObrix110000", "FrmObrix120000", "frmOBRIX120001"}) {
        ChildWindow entry;
        entry.name = QString::fromLatin1(name);
        entry.modal = true;
        entry.create = [this, entry](QWidget *) -> QWidget * {
            m_opened << Opened{entry.name, CodigoOpcion, AccionOrden, OfertaSeleccionada, gModoDetalle};
            return nullptr;
        };
        windows << entry;
    }
    setChildWindowsForTesting(windows);
}

void TestBoardClicks::cleanup()
{
    delete m_board;
    setChildWindowsForTesting({});
    m_messages.reset();
    testing::resetSession();
    gParSR.clear();
    OfertaSeleccionada = {};
    m_db.reset();
}

void TestBoardClicks::doubleClick_data()
{
    // clang-format off
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("opeGar");
    QTest::addColumn<QString>("parSR");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("code");

    const QString none;
    QTest::newRow("primary normal sell") << "PNOR" << "p" << "TQX_PREVEN" << "S" << "S" << none << "FrmOBRIX110100" << "1010003";
    QTest::newRow("primary remainder sell") << "PREM" << "p" << "TQX_MONTOV" << "S" << "S" << none << "FrmOBRIX110100" << "1010003";
    QTest::newRow("primary buy half: nothing") << "PNOR" << "p" << "TQX_PRECOM" << "S" << "S" << none << none << none;
    QTest::newRow("primary outside the halves: nothing") << "PNOR" << "p" << "TQX_VALORX" << "S" << "S" << none << none << none;
    QTest::newRow("guarantee expired") << "PNOR" << "p" << "TQX_PREVEN" << "N" << "S" << QString::fromUtf8("Garantía para operar vencida") << none << none;
    QTest::newRow("primary auction, own counterpart") << "PAUC" << "p" << "TQX_PREVEN" << "S" << "S" << none << "FrmOBRIX110100" << "1010004";
    QTest::newRow("primary auction, other house")
        << "POTH" << "p" << "TQX_PREVEN" << "S" << "S" << "La oferta no puede ser negociada por la casa ...Verifique"
        << none << none;
    QTest::newRow("primary shares over the limit")
        << "PBIG" << "1" << "TQX_PREVEN" << "S" << "S"
        << QString::fromUtf8("El Número de acciones no debe de exceder de 999,999,999") << none << none;
    QTest::newRow("primary amount over the limit")
        << "PAMT" << "p" << "TQX_PREVEN" << "S" << "S" << "El Monto no debe de exceder de 999,999,999.99" << none
        << none;
    QTest::newRow("secondary buy, small against a large sell") << "SNOR" << "s" << "TQX_PRECOM" << "S" << "S" << none << "FrmOBRIX110200" << "1010003";
    QTest::newRow("secondary sell over the limit")
        << "SNOR" << "s" << "TQX_PREVEN" << "S" << "S" << "El Monto no debe de exceder de 999,999,999.99" << none
        << none;
    QTest::newRow("secondary shares over the limit")
        << "SBIG" << "2" << "TQX_VALNOV" << "S" << "S"
        << QString::fromUtf8("El Número de acciones no debe de exceder de 999,999,999") << none << none;
    QTest::newRow("individual title buy")
        << "SIND" << "s" << "TQX_PRECOM" << "S" << "S"
        << QString::fromUtf8("Las ordenes de compra de títulos individulales son de referencia") << none << none;
    QTest::newRow("individual title without maturity")
        << "SIND" << "s" << "TQX_PREVEN" << "S" << "S"
        << QString::fromUtf8("Faltan características específicas del título individual") << none << none;
    QTest::newRow("individual title complete") << "SIND2" << "s" << "TQX_PREVEN" << "S" << "S" << none << "FrmOBRIX110200" << "1010003";
    QTest::newRow("secondary auction") << "SAUC" << "s" << "TQX_PREVEN" << "S" << "S" << none << "FrmOBRIX110200" << "1010004";
    QTest::newRow("secondary auction not dealt")
        << "SAUC" << "s" << "TQX_PREVEN" << "S" << "N" << "No opera modalidad remate en mercado secundario ...Verifique"
        << none << none;
    QTest::newRow("secondary remainder: nothing") << "SREM" << "s" << "TQX_PREVEN" << "S" << "S" << none << none << none;
    QTest::newRow("secondary price missing")
        << "SNIL" << "s" << "TQX_PREVEN" << "S" << "S"
        << "La oferta no pueden ser presentada por falta de información ...Verifique" << none << none;
    // clang-format on
}

void TestBoardClicks::doubleClick()
{
    QFETCH(QString, issue);
    QFETCH(QString, market);
    QFETCH(QString, field);
    QFETCH(QString, opeGar);
    QFETCH(QString, parSR);
    QFETCH(QString, message);
    QFETCH(QString, window);
    QFETCH(QString, code);
    gOpeGar = opeGar;
    gParSR = parSR;
    openBoard();
    QVERIFY(select(issue, market));
    doubleClick(field);
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(m_messages->last().buttons, ui::Buttons::Ok);
    QCOMPARE(m_opened.size(), window.isEmpty() ? 0 : 1);
    QCOMPARE(AccionOrden, u"C"_s);
    if (!window.isEmpty()) {
        QCOMPARE(m_opened.first().window, window);
        QCOMPARE(m_opened.first().code, code);
    }
}

void TestBoardClicks::doubleClickHandOff()
{
    openBoard();
    // Primary: the best sell order, 32-bit, with its date and the amount of a fixed-income level.
    QVERIFY(select(u"PNOR"_s));
    doubleClick(u"TQX_PREVEN"_s);
    QCOMPARE(m_opened.size(), 1);
    SelectedOfferBlock block = m_opened.last().block;
    QCOMPARE(block.numord, 70000);
    QCOMPARE(block.fecord, u"09/03/2026"_s);
    QCOMPARE(block.codmer, u"p"_s);
    QCOMPARE(block.valorx, u"PNOR"_s);
    QCOMPARE(block.precio, 99.0);
    QCOMPARE(block.valnom, 990.0);
    QCOMPARE(block.plaord, qint16(3));
    QCOMPARE(block.tipord, QString());
    // The remainder hands the pending order's amortisation flag; the auction its special operation.
    QVERIFY(select(u"PREM"_s));
    doubleClick(u"TQX_PREVEN"_s);
    QCOMPARE(m_opened.last().block.conamo, u"1"_s);
    QVERIFY(select(u"PAUC"_s));
    doubleClick(u"TQX_PREVEN"_s);
    QCOMPARE(m_opened.last().block.op_esp, qint16(4));
    QCOMPARE(m_opened.last().block.conamo, u"0"_s);
    // Secondary: the side of the new order is the other half's.
    QVERIFY(select(u"SNOR"_s));
    doubleClick(u"TQX_MONTOC"_s);
    QCOMPARE(m_opened.last().block.tipord, u"V"_s);
    QCOMPARE(m_opened.last().block.valnom, 980.0);
    QVERIFY(select(u"SIND2"_s));
    doubleClick(u"TQX_PREVEN"_s);
    block = m_opened.last().block;
    QCOMPARE(block.tipord, u"C"_s);
    QCOMPARE(block.t_indv, qint16(1));
    QCOMPARE(block.f_vent, u"30/06/2030"_s);
    QCOMPARE(block.tasvig, 7.5);
    QCOMPARE(block.period, u"90"_s);
    // Repo: the sell yield rounded to two decimals, the buy yield as it is.
    gTipoMercado = u"R"_s;
    delete m_board;
    openBoard();
    QVERIFY(select(u"REP1"_s));
    doubleClick(u"TQX_RENVEN"_s);
    block = m_opened.last().block;
    QCOMPARE(m_opened.last().window, u"FrmObrix110000"_s);
    QCOMPARE(block.tipord, u"C"_s);
    QCOMPARE(block.rendim, 4.57);
    QCOMPARE(block.plaord, qint16(30));
    QCOMPARE(block.plaliq, qint16(1));
    doubleClick(u"TQX_RENCOM"_s);
    block = m_opened.last().block;
    QCOMPARE(block.tipord, u"V"_s);
    QCOMPARE(block.rendim, 5.123);
    QCOMPARE(block.plaliq, qint16(2));
    QCOMPARE(m_messages->count(), 0);
}

void TestBoardClicks::doubleClickNothingForOthers()
{
    struct Case {
        const char *module, *access, *primary, *family;
    };
    for (const Case &c :
         {Case{"M", "C", "A", "O"}, Case{"O", "R", "A", "O"}, Case{"O", "C", "C", "O"}, Case{"O", "C", "C", "R"}}) {
        gModulo = QString::fromLatin1(c.module);
        gAcceso = QString::fromLatin1(c.access);
        gEstadoPrimario = QString::fromLatin1(c.primary);
        gEstadoSecundario = gEstadoPrimario;
        gTipoMercado = QString::fromLatin1(c.family);
        OfertaSeleccionada.valorx = u"earlier"_s;
        openBoard();
        QVERIFY(select(repoTerminal() ? u"REP1"_s : u"PNOR"_s));
        doubleClick(repoTerminal() ? u"TQX_RENVEN"_s : u"TQX_PREVEN"_s);
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_messages->count(), 0);
        QCOMPARE(OfertaSeleccionada.valorx, QString()); // reset all the same
        QCOMPARE(AccionOrden, u"C"_s);
        delete m_board;
    }
    // An empty board.
    gModulo = u"O"_s;
    gAcceso = u"C"_s;
    gTipoMercado = u"O"_s;
    m_db->exec(u"DELETE FROM tqx_ordenes"_s);
    openBoard();
    emit m_board->GEXConsulta->doubleClicked(0, 1);
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(m_messages->count(), 0);
}

void TestBoardClicks::doubleClickOrderGone()
{
    openBoard();
    m_db->exec(u"UPDATE tqx_ordenes SET tqx_estado = 'E' WHERE tqx_numord = 7"_s);
    QVERIFY(select(u"PGONE"_s));
    doubleClick(u"TQX_PREVEN"_s);
    QCOMPARE(m_messages->texts(), QStringList{u"Oferta no disponible ...Verifique"_s});
    QVERIFY(m_opened.isEmpty());

    // A look-up that fails is reported, never taken for a pending order.
    m_messages->clear();
    m_db->exec(u"UPDATE tqx_ordenes SET tqx_estado = 'P' WHERE tqx_numord = 7"_s);
    m_db->makeUnreachable();
    m_board->connection().Form_Unload();
    doubleClick(u"TQX_PREVEN"_s);
    QVERIFY(m_opened.isEmpty());
    QVERIFY(!m_messages->texts().contains(u"Oferta no disponible ...Verifique"_s));
    m_db->makeReachable();
}

void TestBoardClicks::doubleClickWithoutTableLineEndsAfterHandOff()
{
    ChildWindow other;
    other.name = u"Other"_s;
    setChildWindowsForTesting({other});
    openBoard();
    QVERIFY(select(u"PNOR"_s));
    doubleClick(u"TQX_PREVEN"_s);
    QCOMPARE(CodigoOpcion, u"1010003"_s);
    QCOMPARE(OfertaSeleccionada.numord, 70000);
    QCOMPARE(m_messages->count(), 0);
}

void TestBoardClicks::headerClick_data()
{
    // clang-format off
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("tipord");
    QTest::addColumn<int>("numord");
    QTest::addColumn<QString>("mode");
    // The buy side of an auction level hands its buy order, so that the offer book finds it.
    QTest::newRow("#Ofs, auction buy") << "O" << "PAUC" << "#Ofs" << "FrmObrix120000" << "C" << 8 << "";
    QTest::newRow("#Ofs, sell offers only") << "O" << "PNOR" << "#Ofs" << "" << "C" << 0 << "";
    QTest::newRow("#Ofs , primary sell") << "O" << "PNOR" << "#Ofs " << "FrmObrix120000" << "V" << 70000 << "";
    QTest::newRow("#Ofs , secondary sell") << "O" << "SNOR" << "#Ofs " << "FrmObrix120000" << "V" << 0 << "";
    QTest::newRow("Emision, operator") << "O" << "PNOR" << "Emision" << "frmOBRIX120001" << "V" << 70000 << "O";
    QTest::newRow("Emision, secondary buy only") << "O" << "SIND" << "Emision" << "frmOBRIX120001" << "V" << 0 << "O";
    QTest::newRow("Emision, monitor by order") << "M" << "PAUC" << "Emision" << "frmOBRIX120001" << "V" << 3 << "M";
    QTest::newRow("Monto: nothing") << "O" << "PNOR" << "Monto" << "" << "" << 0 << "";
    // clang-format on
}

void TestBoardClicks::headerClick()
{
    QFETCH(QString, module);
    QFETCH(QString, issue);
    QFETCH(QString, caption);
    QFETCH(QString, window);
    QFETCH(QString, tipord);
    QFETCH(int, numord);
    QFETCH(QString, mode);
    gModulo = module;
    OfertaSeleccionada.valorx = u"earlier"_s;
    CodigoOpcion = u"1010003"_s;
    openBoard();
    QVERIFY(select(issue));
    ui::Grid *grid = m_board->GEXConsulta;
    int column = 0;
    for (int number = 1; number <= grid->columnCount(); ++number)
        if (grid->column(number).caption() == caption && grid->column(number).isVisible())
            column = number;
    QVERIFY(column > 0);
    emit grid->headerClicked(column);
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(CodigoOpcion, QString());
    QCOMPARE(OfertaSeleccionada.tipord, tipord);
    QCOMPARE(m_opened.size(), window.isEmpty() ? 0 : 1);
    if (window.isEmpty()) {
        QVERIFY(OfertaSeleccionada.valorx.isEmpty());
        return;
    }
    QCOMPARE(m_opened.first().window, window);
    QCOMPARE(m_opened.first().block.numord, numord);
    QCOMPARE(m_opened.first().mode, mode.isEmpty() ? QString() : mode);
}

void TestBoardClicks::headerClickPendingCheckAndReset()
{
    // The administrator's board has no count headers.
    gModulo = u"M"_s;
    openBoard();
    for (int number = 1; number <= m_board->GEXConsulta->columnCount(); ++number)
        QVERIFY(!m_board->GEXConsulta->column(number).caption().startsWith(u"#Ofs"_s));
    delete m_board;

    gModulo = u"O"_s;
    openBoard();
    QVERIFY(select(u"PGONE"_s));
    m_db->exec(u"UPDATE tqx_ordenes SET tqx_estado = 'E' WHERE tqx_numord = 7"_s);
    headerClick(u"TQX_CANORV"_s);
    QCOMPARE(m_messages->texts(), QStringList{u"Oferta no disponible ...Verifique"_s});
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(OfertaSeleccionada.tipord, u"V"_s);
    QCOMPARE(OfertaSeleccionada.numord, 0);
    // A sell auction level hands the counterpart house and the special operation.
    QVERIFY(select(u"PAUC"_s));
    headerClick(u"TQX_CANORV"_s);
    QCOMPARE(m_opened.last().block.codccp, u"01"_s);
    QCOMPARE(m_opened.last().block.op_esp, qint16(4));
    QCOMPARE(m_opened.last().block.numord, 3);

    // A repo level hands its side's term, settlement days and yield, and no price.
    gTipoMercado = u"R"_s;
    delete m_board;
    openBoard();
    QVERIFY(select(u"REP1"_s));
    headerClick(u"TQX_CANORV"_s);
    const SelectedOfferBlock block = m_opened.last().block;
    QCOMPARE(m_opened.last().window, u"FrmObrix120000"_s);
    QCOMPARE(block.tipord, u"V"_s);
    QCOMPARE(block.plaord, qint16(30));
    QCOMPARE(block.plaliq, qint16(1));
    QCOMPARE(block.rendim, 4.567);
    QCOMPARE(block.precio, 0.0);
    headerClick(u"TQX_VALORX"_s);
    QCOMPARE(m_opened.last().window, u"frmOBRIX120001"_s);
    QCOMPARE(m_opened.last().block.tipord, u"V"_s);
    QCOMPARE(m_opened.last().mode, u"O"_s);
}

// OPER01 of house 01 takes house 02's primary sell offer 1002 in the demonstration: the hand-off
// holds it and the primary window is asked for; a click sends nothing to the exchange.
void TestBoardClicks::demoOperatorTakesHouse02Offer()
{
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(true);
    gDbUsuario = m_db->accounts().databaseAccount;
    gDbClave = m_db->accounts().databasePassword;
    openBoard();
    ui::Grid *grid = m_board->GEXConsulta;
    bool found = false;
    for (int row = 0; row < grid->rowCount() && !found; ++row) {
        if (grid->value(row, grid->column(u"TQX_NUMORV"_s).number()).toInt() == 1002)
            found = grid->setCurrentRow(row);
    }
    QVERIFY(found);
    doubleClick(u"TQX_PREVEN"_s);
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().window, u"FrmOBRIX110100"_s);
    QCOMPARE(m_opened.first().block.numord, 1002);
    QCOMPARE(m_opened.first().block.precio, 99.25);
    QCOMPARE(m_opened.first().accion, u"C"_s);
}

QTEST_MAIN(TestBoardClicks)
#include "tst_boardclicks.moc"
