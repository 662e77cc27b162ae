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
#include "windowbase/listwindow.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QUdpSocket>
#include <QtTest>

using namespace vaduru;
using namespace Qt::Literals::StringLiterals;
using testing::SignedOnUser;

namespace {

// Gives the global colours distinct values before a window is built, because the panel test
// compares drawn pixels with gColorB8 and gColorB7.
void setColours()
{
    testing::setColours({&gColorB1, &gColorB7, &gColorB8, &gColorB9, &gColorFM, &gColorR1, &gColorR2, &gColorF1,
                         &gColorF2, &gColorF3, &gColorF4, &gColorF6, &gColorFX, &gColorRemotoFondo});
    // The colour is kept as decimal text: 0x80000009 becomes "2147483657".
    gColorRemotoTexto = QString::number(0x80000009u);
}

// Auctions of the primary and secondary markets, house 01 signed on: 11 open to selection and in
// process, 12 awarded, 13 of auction modality, 14 sold by house 01 through an unknown agent; repo
// 21 of the first session, 22 of the second.
void insertAuctions(SignedOnUser &user)
{
    // House 02 and its agent A21 are of type "L", house 03 and A31 of type "R"; the list test
    // expects these letters in the buyer and seller type columns.
    user.exec("INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope) VALUES "
              "('02', 'DOS', 'CASA DOS', 'L'), ('03', 'TRES', 'CASA TRES', 'R')");
    user.exec("INSERT INTO tmv_agentes (tmv_codacb, tmv_codcas, tmv_nomacb, tmv_tipope) VALUES "
              "('A21', '02', 'DOS', 'L'), ('A31', '03', 'TRES', 'R')");
    user.exec("INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_coloca, tqx_tipren, tqx_especi, tqx_estado) "
              "VALUES ('BE2031', 'A', 'N', 'F', 'N', 'A')");
    // The ten placeholders are number, date, state, market, modality, the two agents, the two
    // houses and the minimum. The rest is the same for every auction: term 3, 200000 at 99.5 or a
    // yield of 5.25, multiple 1000. The expected event texts quote these numbers.
    const QString sql =
        u"INSERT INTO tqx_subastas (tqx_numsub, tqx_fecsub, tqx_estado, tqx_codmer, tqx_modneg, tqx_plaord, "
        "tqx_valorx, tqx_codtit, tqx_cserie, tqx_valnoy, tqx_precio, tqx_rendim, tqx_plaliq, tqx_codacc, tqx_codacv, "
        "tqx_codccc, tqx_codccv, tqx_minneg, tqx_mulneg, tqx_ctapro) "
        "VALUES (?, ?, ?, ?, ?, 3, 'BE2031A', 'BE2031', 'A', 200000, 99.5, 5.25, NULL, ?, ?, ?, ?, ?, 1000, 0)"_s;
    // The case of the market letter carries the repo session: "r" for the first and "R" for the
    // second. Agent A99 of auction 14 is not inserted above, and its minimum is 0; the list test
    // relies on both.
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

// The auction in process: 11 (or another) in the given state, 150000 still available, last
// position 99.45 upward, one partition and no bid.
void putInProcess(SignedOnUser &user, int state, int numsub = 11)
{
    // Buyer 02 and seller 03 leave house 01 as a third house, so the state alone picks its phase:
    // state 2 gives phase 4, 3 gives 3, 4 gives 2 and 9 gives 0. House 02 with OPER2 holds the
    // initial position, house 01 with OPER1 the last one. With one partition and no bid stored,
    // the next partition is No 2 and the next bid is No 1 of partition No 1.
    user.database->exec(
        u"INSERT INTO tqx_subasta_proceso (tqx_numsub, tqx_fecsub, tqx_estado, tqx_partio, tqx_partir, tqx_monpar, "
        "tqx_monacu, tqx_monnue, tqx_posini, tqx_posult, tqx_phacia, tqx_codcca, tqx_codccp, tqx_codccm, tqx_codmim, "
        "tqx_codmia, tqx_codmip, tqx_numpar, tqx_numpuj, tqx_subccc, tqx_subccv) "
        "VALUES (?, ?, ?, 0, 1, 50000, 50000, 150000, 99.4, 99.45, 1, '02', '01', '02', 'OPER2', 'OPER2', "
        "'OPER1', 1, 0, '02', '03')"_s,
        {numsub, testing::kServerDate, state});
}

QString fieldsOpen(const FrmObrix230000 &window)
{
    // Reads the widgets themselves, not the phase, because a user without the right to enter can
    // have a phase and still find every field closed.
    return QStringList{window.MONPAR->isEnabled() ? u"MONPAR"_s : u"-"_s,
                       window.POSAPE->isEnabled() ? u"POSAPE"_s : u"-"_s,
                       window.POSPUJ->isEnabled() ? u"POSPUJ"_s : u"-"_s}
        .join(u' ');
}

// Rows count from 0 and columns from 1. A null cell comes out as an empty string, so use value()
// directly where null and empty must be told apart.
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
    // The map sorts by display position, which can differ from the column number, so the captions
    // come out as the operator reads them from left to right.
    QMap<int, QString> byPlace;
    for (int number = 1; number <= grid->columnCount(); ++number) {
        ui::GridColumn column = grid->column(number);
        if (column.isVisible())
            byPlace.insert(column.position(), column.caption());
    }
    return byPlace.values();
}

// Column 1 holds the auction number. An auction that is not listed gives -1, which the callers
// pass on unchecked, so a test must ask for one the current family shows.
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
    // The row is translated to its record first and then to a model index. Grid columns count from
    // 1 and model columns from 0, hence the subtraction. The checks and the send run inside
    // setData, so the result can be read right after the call.
    ui::GridModel *model = grid->model();
    const QModelIndex index =
        model->indexOfRecord(model->recordAt(rowOfAuction(grid, numsub)), grid->column(field).number() - 1);
    model->setData(index, Qt::Checked, Qt::CheckStateRole);
}

// Despite the name this returns every call of enviar_subasta, partitions and bids included. An
// empty result therefore proves that nothing at all was sent.
QList<testing::JournalEntry> selectionsOf(const SignedOnUser &user)
{
    QList<testing::JournalEntry> sent;
    for (const testing::JournalEntry &entry : user.simulator->journal())
        if (entry.function == QLatin1String("enviar_subasta"))
            sent << entry;
    return sent;
}

// The auction records of one operation code the server received.
QList<testing::JournalEntry> recordsOf(const SignedOnUser &user, const QByteArray &codope)
{
    // The operation code sits right after the user field of 21 bytes: "20" is a selection, "21" a
    // partition with its initial position, and "22" a bid.
    QList<testing::JournalEntry> sent;
    for (const testing::JournalEntry &entry : selectionsOf(user))
        if (entry.record.mid(21, 2) == codope)
            sent << entry;
    return sent;
}

// The texts of the event rows of code 0, oldest first.
QStringList eventTexts(SignedOnUser &user)
{
    // Each text starts with the type of the row, so "1 Envío..." is a normal event and "2
    // Envío..." one that ended in an error.
    QStringList texts;
    for (db::Recordset events = user.events(0); !events.eof(); events.moveNext())
        texts << events.text(u"tqx_tiplog"_s) + u' ' + events.text(u"tqx_suceso"_s);
    return texts;
}

QByteArray padded(const QByteArray &text, int width)
{
    // leftJustified pads but does not cut here: a text longer than its width would push all later
    // fields to the right.
    return text.leftJustified(width, ' ');
}

// The record the house operator OPER1 of house 01 (agent A01) sends for auction 11 of today.
QByteArray auctionRecord(const QByteArray &codope, const QByteArray &numsub, const QByteArray &market,
                         const QByteArray &monpar, const QByteArray &posici, const QByteArray &numpar,
                         const QByteArray &numpuj)
{
    // A null value means a field that was never filled and travels as zero bytes; an empty but
    // non-null one would be padded with blanks. Callers therefore pass QByteArray() and not "".
    auto fieldOrZeros = [](const QByteArray &value, int width) {
        return value.isNull() ? QByteArray(width, '\0') : padded(value, width);
    };
    // The parts add up to 121 bytes. The mark is byte 72, the partition value starts at 73, the
    // position at 88, the partition number at 103 and the bid number at 110. Other tests cut the
    // record at 72 and 88, so these offsets must move together.
    return padded("OPER1", 21) + padded(codope, 3) + padded(numsub, 7) + "09/03/2026 " + market + padded("OPER1", 21) +
           "A01 " + "01 " + QByteArray(1, '\0') + fieldOrZeros(monpar, 15) + padded(posici, 15) + padded(numpar, 7) +
           fieldOrZeros(numpuj, 11);
}

} // namespace

// Each test gets its own session from init, puts an auction in process if it needs one, and opens
// the window last, because loading reads the database and the globals. It then acts as the
// operator (ticks, keys) or as the server (datagrams) and looks at four places: the panel, the
// message line, the records in the simulator's journal and the event rows in the database. Tests
// that need another simulator reply start the session a second time.
class TestAuctionWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listAndPanelOfTheFamily();
    void usersOfThePositions_data();
    void usersOfThePositions();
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
    void leavingAFieldChecksIt();
    void enterSendsThePosture_data();
    void enterSendsThePosture();
    void repoPostureRecord();
    void datagramEndsTheQuestion();
    void enterOutsideThePhaseAsksNothing();
    void serverRefusalReachesTheLine();
    void aReadOnlyUserSendsNothing();
    void bidSentOnce();
    void keystrokeTheFieldCannotTakeSendsNothing();
    void newPositionAfterARefusal_data();
    void newPositionAfterARefusal();
    void quickBidAndTheSignKeys();
    void bidConfirmation();
    void repoBidRecord();

private:
    void startSession(const QStringList &simulatorArguments);
    // A QPointer does not own the window; it turns null if closing deletes it, which
    // portInUseStillLoads allows for.
    QPointer<FrmObrix230000> openWindow();
    // Goes to gPuerto0, where the window listens. A failed QVERIFY in a helper ends the helper
    // only, not the test that called it.
    void sendFromServer(const QString &text) { QVERIFY(testing::Simulator::notify(quint16(gPuerto0), text)); }

    // The window on screen and active, as the operator has it.
    QPointer<FrmObrix230000> openActiveWindow();
    // Types the partition value (empty: none) and the initial position and presses Enter there.
    void enterPosture(FrmObrix230000 &window, const QString &monpar, const QString &posape);
    void enterBid(FrmObrix230000 &window, const QString &bid);

    // Holds the database, the simulator and the message recorder of the running test, so every
    // helper reads from the same session.
    std::unique_ptr<SignedOnUser> m_user;
};

void TestAuctionWindow::init()
{
    startSession({});
}

// A signed-on house operator of house 01 in the primary and secondary markets.
void TestAuctionWindow::startSession(const QStringList &simulatorArguments)
{
    // Releases the old session before the new one is built. With the assignment alone, make_unique
    // would construct the second session while the first was still alive.
    m_user.reset();
    m_user = std::make_unique<SignedOnUser>(simulatorArguments);
    // These globals are set after the sign-on and before a test opens its window. A test that
    // needs another value overwrites it after init or after its own startSession.
    gTipoMercado = u"O"_s;
    gNomMercado = u"Mercado Primario-Secundario"_s;
    gSesion = 1;
    gAgente = u"A01"_s;
    // With every right at "S" no mark or bid is refused for a missing one; a test takes away the
    // one it needs.
    gOpeGar = gTitex1 = gTitex2 = gRepAcc = u"S"_s;
    gParVM = u"S"_s;
    gParMP = 100; // a move of a whole point asks
    // The step of a quick bid, in hundredths of a point.
    gParIP = 1;
    gFechaServidor = QDateTime(testing::kServerDate, QTime(10, 0));
    // Repo records go to this port, so it has to be the one the simulator really opened.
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
    // Loads without showing, which is enough for ticks and datagrams. Tests on keys and focus use
    // openActiveWindow.
    QPointer<FrmObrix230000> window = new FrmObrix230000();
    window->loadWindow();
    return window;
}

void TestAuctionWindow::listAndPanelOfTheFamily()
{
    putInProcess(*m_user, 3);
    const QPointer<FrmObrix230000> window = openWindow();
    QCOMPARE(window->windowTitle(), u"Mercado Primario-Secundario - KAV - Subastas - Particiones - Pujas"_s);
    ui::Grid *grid = window->GEXConsulta;
    // The repos 21 and 22 stay out of this family's list, while the awarded auction 12 is in it.
    QCOMPARE(columnTexts(grid, u"tqx_numsub"_s), (QStringList{"11", "12", "13", "14"}));
    // House 01 is the seller of 14, marked "V", and takes part in no other listed auction.
    QCOMPARE(columnTexts(grid, u"PROPIE"_s), (QStringList{"", "", "", "V"}));
    // The unknown agent loses no row; a minimum of 0 reads empty.
    QCOMPARE(columnTexts(grid, u"tqx_tipopc"_s), (QStringList{"L", "L", "R", "L"}));
    QCOMPARE(columnTexts(grid, u"tqx_tipopv"_s), (QStringList{"R", "R", "L", ""}));
    QVERIFY(grid->value(3, grid->column(u"tqx_minneg"_s).number()).isNull());
    // The first row, auction 11, is the current one after loading, and its state is "R".
    QCOMPARE(window->EstadoFilaActual, u"R"_s);
    QCOMPARE(grid->column(u"tqx_bander"_s).caption(), u"Partir"_s);
    QVERIFY(grid->column(u"tqx_bander"_s).isCheckBox() && grid->column(u"tqx_bander"_s).isEditable());
    QVERIFY(!grid->column(u"tqx_codacm"_s).isVisible());
    // Auction 11 sells through A31, an agent of type "R", so that cell gets the remote style.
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
    // An open field is drawn on B8, a closed one on B7 (not on the style's disabled grey).
    for (ui::NumberField *field : {window->MONPAR, window->POSAPE, window->POSPUJ}) {
        // The sample point is half way across and three pixels down, to hit the ground of the
        // field and neither its frame nor a digit.
        const QColor ground = field->grab().toImage().pixelColor(field->width() / 2, 3);
        QCOMPARE(ground, listwindow::colourOf(field->isEnabled() ? gColorB8 : gColorB7));
    }
    // In the font on screen every caption ends before the value beside it.
    const QList<QPair<int, QLabel *>> captionsAndValues = {
        {18, window->CODME2}, {19, window->MODNE2}, {0, window->NUMSU2},  {1, window->VALORX},
        {3, window->PROPIE},  {4, window->VALNO2},  {6, window->MONAC2},  {7, window->MULNE2},
        {8, window->MONNU2},  {10, window->TN_SU2}, {11, window->MONPA2}, {12, window->POSAP2},
        {9, window->CODMIA},  {17, window->POSPU2}, {16, window->PHACI2}, {2, window->PLAORD},
    };
    for (const auto &[index, value] : captionsAndValues) {
        // The pairs above join a caption's index in LblEtiqueta with the value at its right; a
        // caption that is moved or renumbered has to be changed there too.
        const QLabel *caption = window->LblEtiqueta[index];
        const int textWidth = caption->fontMetrics().horizontalAdvance(caption->text());
        // A right-aligned caption draws its text against its box's right edge.
        const int textEnd =
            caption->alignment() & Qt::AlignRight ? caption->x() + caption->width() : caption->x() + textWidth;
        // Two conditions: the text ends left of the value, and the box is wide enough for it,
        // since a narrow box would cut the caption while still clearing the value.
        QVERIFY2(textEnd < value->x() && caption->width() >= textWidth, qPrintable(caption->text()));
    }
}

// One caption "Usuario" heads the users of the initial and of the last position, each under its
// position; a user shows to his own house and to the administrator only.
void TestAuctionWindow::usersOfThePositions_data()
{
    // clang-format off
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("house");
    QTest::addColumn<QString>("initialUser");
    QTest::addColumn<QString>("lastUser");
    QTest::newRow("operator of the last position's house") << "O" << "01" << "" << "OPER1";
    QTest::newRow("operator of the initial position's house") << "O" << "02" << "OPER2" << "";
    QTest::newRow("operator of a third house") << "O" << "03" << "" << "";
    QTest::newRow("administrator") << "M" << "01" << "OPER2" << "OPER1";
    // clang-format on
}

void TestAuctionWindow::usersOfThePositions()
{
    QFETCH(QString, modulo);
    QFETCH(QString, house);
    QFETCH(QString, initialUser);
    QFETCH(QString, lastUser);
    // Module and house are set before the window opens, because the users are filled in while
    // loading.
    gModulo = modulo;
    gCasa = house;
    putInProcess(*m_user, 3);
    const QPointer<FrmObrix230000> window = openWindow();
    QCOMPARE(window->CODMIA->text(), initialUser);
    QCOMPARE(window->CODMIP->text(), lastUser);
    const QLabel *caption = window->LblEtiqueta[9];
    QCOMPARE(caption->text(), u"Usuario"_s);
    // The left edges must match and the user must start below the position. Both users share the
    // height of the one caption, so it reads as the heading of the whole line.
    for (const auto &[position, user] : {std::pair{window->POSAP2, window->CODMIA}, {window->POSPU2, window->CODMIP}}) {
        QCOMPARE(user->x(), position->x());
        QVERIFY2(user->y() >= position->y() + position->height(), qPrintable(user->objectName()));
        QCOMPARE(user->y(), caption->y());
    }
    // The caption must also end before the first of the two users.
    QVERIFY(caption->x() + caption->fontMetrics().horizontalAdvance(caption->text()) < window->CODMIA->x());
}

void TestAuctionWindow::columnsByRights_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("acceso");
    QTest::addColumn<QString>("parVM");
    QTest::addColumn<QString>("captions");
    QTest::addColumn<bool>("tickable");
    // These captions close every row, since both families and all users see the terms and the two
    // mark columns, whether or not they may tick.
    const QString terms = u"Tasa,Pago,F.Vto.,Minimo,Multiplo,Partir,Pujar"_s;
    const QString leading = u"No,M,T +,ToN,Emision,#Acc,Monto,Precio"_s;
    // The administrator sees the agent columns AC, AV and AM but not P, even with VM at "N". An
    // operator has P, and AC with AV only when VM is "S". An observer gets none of them, although
    // VM is "S" in his row. Only the operators can tick.
    QTest::newRow("administrator") << "O" << "M" << "C" << "N" << leading + u",AC,AV,AM,"_s + terms << false;
    QTest::newRow("operator, VM N") << "O" << "O" << "C" << "N" << leading + u",P,"_s + terms << true;
    QTest::newRow("operator, VM S") << "O" << "O" << "C" << "S" << leading + u",P,AC,AV,"_s + terms << true;
    QTest::newRow("observer") << "O" << "O" << "O" << "S" << leading + u","_s + terms << false;
    QTest::newRow("repo operator") << "R" << "O" << "C" << "N" << u"No,T +,Emision,Monto,Rdto.,Plazo,P,"_s + terms << true;
    // clang-format on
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
    // Joining the captions checks which columns are shown and their order in one comparison.
    QTEST(shownCaptions(window->GEXConsulta).join(u','), "captions");
    QTEST(window->GEXConsulta->column(u"tqx_bande2"_s).isEditable(), "tickable");
}

// State 5: a house that already entered a partition gets the initial position only.
void TestAuctionWindow::partitionsOfTheHouseCount()
{
    // The partition stored first belongs to house 04, so house 01 still counts as new and gets
    // phase 3 with both fields.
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
    // The panel does not see the new row by itself; this call reads the process again and finds
    // the partition of 01, which lowers the phase to 2.
    window->ActualizarPuja();
    QCOMPARE(window->KAV_PUJA, 2);
    QCOMPARE(fieldsOpen(*window), u"- POSAPE -"_s);
    // The repo count does not see the auctions of the other family.
    gTipoMercado = u"R"_s;
    // The same house and auction now give false, because 11 is a primary auction and the family is
    // repo.
    QVERIFY(!window->HayParticion(11, testing::kServerDate, u"01"_s));
}

void TestAuctionWindow::repoListFollowsTheSession_data()
{
    // clang-format off
    QTest::addColumn<int>("session");
    QTest::addColumn<QString>("auction");
    QTest::newRow("first session") << 1 << u"21"_s;
    QTest::newRow("second session") << 2 << u"22"_s;
    // clang-format on
}

void TestAuctionWindow::repoListFollowsTheSession()
{
    QFETCH(int, session);
    gTipoMercado = u"R"_s;
    // The session has to be set before the window opens, as it decides which repos are listed:
    // session 1 takes market "r" with auction 21, session 2 takes "R" with 22.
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
    // Built by hand and not through auctionRecord, which leaves the mark byte at zero. Here the
    // mark is "1" for partition, and the 48 zero bytes are the four fields a selection does not
    // fill: 15 + 15 + 7 + 11.
    const QByteArray expected = QByteArray("OPER1").leftJustified(21, ' ') + "20 " + QByteArray("11").leftJustified(7) +
                                "09/03/2026 " + "p" + "N" + QByteArray("OPER1").leftJustified(21, ' ') + "A01 " +
                                "01 " + "1" + QByteArray(48, '\0');
    QCOMPARE(sent[0].record, expected);
    // One length for each of the 14 fields of the record, counting the text without padding: 5 for
    // "OPER1", 10 for the date. The single letters of market and modality and the mark are
    // reported as 0.
    QCOMPARE(sent[0].lengths, (QList<qint32>{5, 2, 2, 10, 0, 0, 5, 3, 2, 0, 0, 0, 0, 0}));
    QCOMPARE(sent[0].flag, std::optional<int>(0));
    db::Recordset events = m_user->events(0);
    QVERIFY(!events.eof());
    events.moveLast();
    QCOMPARE(events.text(u"tqx_suceso"_s), u"Selección de subasta  de primario normal No 11 para partir "
                                           "Emision:BE2031A Plazo:3 Precio:99.50 Monto:200000.00"_s);
    // Type 1 marks a selection that the server accepted; refusedSelectionUnticks expects 2.
    QCOMPARE(events.text(u"tqx_tiplog"_s), u"1"_s);
    QVERIFY(window->TDBMensaje->toPlainText().isEmpty());
    // Column 22 is the partition mark. The tick stays once the server has accepted the record.
    QVERIFY(window->GEXConsulta->value(rowOfAuction(window->GEXConsulta, 11), 22).toInt() != 0);
    // The acceptance flag holds for one tick and must be down again afterwards, so that it cannot
    // let the next one pass.
    QVERIFY(!window->MarcaAceptada);
}

void TestAuctionWindow::marksJudgedRowByRow()
{
    const QPointer<FrmObrix230000> window = openWindow();
    ui::Grid *grid = window->GEXConsulta;
    // An awarded auction takes no mark, with no message, though its column is tickable.
    tick(grid, 12, u"tqx_bander"_s);
    // The state "A" of auction 12 stops the tick before the checks that produce messages.
    QCOMPARE(grid->value(rowOfAuction(grid, 12), 22).toInt(), 0);
    QVERIFY(window->TDBMensaje->toPlainText().isEmpty());
    // A refusal is told in the message line and leaves the cell.
    tick(grid, 13, u"tqx_bander"_s);
    QCOMPARE(grid->value(rowOfAuction(grid, 13), 22).toInt(), 0);
    QVERIFY(window->TDBMensaje->toPlainText().contains(
        u" : La operación no puede ser partida por ser de modalidad Remate ...Verifique"_s));
    QVERIFY(window->TDBMensaje->toPlainText().startsWith(u"09/03/2026 "_s));
    // House 01 is the seller of auction 14, so the side check refuses the bid mark.
    tick(grid, 14, u"tqx_bande2"_s);
    QVERIFY(window->TDBMensaje->toPlainText().contains(
        u" : La casa que compra/vende no puede marcar para pujar ...Verifique"_s));
    // Bidding is open on the auction-modality row.
    tick(grid, 13, u"tqx_bande2"_s);
    // An accepted mark clears the refusal left in the line by the tick before.
    QVERIFY(window->TDBMensaje->toPlainText().isEmpty());
    // One record in all: none of the three ticks before this one reached the server.
    QCOMPARE(selectionsOf(*m_user).size(), 1);
    // Byte 72 is the mark: "2" for a bid, where a partition sends "1".
    QCOMPARE(selectionsOf(*m_user)[0].record.mid(72, 1), QByteArray("2"));
    // A read-only user changes nothing.
    gAcceso = u"R"_s;
    tick(grid, 11, u"tqx_bander"_s);
    QCOMPARE(grid->value(rowOfAuction(grid, 11), 22).toInt(), 0);
    QCOMPARE(selectionsOf(*m_user).size(), 1);
}

void TestAuctionWindow::refusedSelectionUnticks()
{
    // Replaces the session from init with one whose simulator answers every auction record with
    // code 39.
    startSession({u"--reply-for"_s, u"enviar_subasta=39"_s});
    const QPointer<FrmObrix230000> window = openWindow();
    tick(window->GEXConsulta, 11, u"tqx_bander"_s);
    // The record did go out. The tick is taken back because of the reply and not because of a
    // check in the window.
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
    // Dropped after the list was loaded, so the failure comes from a query made during the checks
    // of the tick.
    m_user->exec("DROP VIEW vqx_tit_esp");
    tick(window->GEXConsulta, 11, u"tqx_bander"_s);
    QCOMPARE(window->GEXConsulta->value(rowOfAuction(window->GEXConsulta, 11), 22).toInt(), 0);
    QVERIFY(!window->MarcaAceptada);
    // A check that could not be made counts as a refusal: no tick, no acceptance flag and nothing
    // sent. The operator sees an error box and not a line about the auction.
    QVERIFY(selectionsOf(*m_user).isEmpty());
    QVERIFY(m_user->messages->count() >= 1); // the error routine's box
    QCOMPARE(m_user->messages->last().title, u"Error de sistema"_s);
}

void TestAuctionWindow::datagramsMoveThePanel_data()
{
    // clang-format off
    QTest::addColumn<QString>("datagram");
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("acceso");
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("message");
    // The first two digits are the code and the rest is an auction number. Codes 31 to 34 set
    // phases 1 to 4, and 27 and 30 set phase 0.
    QTest::newRow("27") << "27" << "O" << "C" << 0 << "- - -" << QString();
    QTest::newRow("28 with number") << "28015" << "O" << "C" << 0 << "- - -" << "Particion - Posicion de la subasta No 15 descartada por el servidor";
    // 99999 does not fit in 16 bits and must come out whole. In the row above, "015" loses its
    // leading zero, and in the one below a missing number leaves two blanks in the text.
    QTest::newRow("28 beyond 16 bits") << "2899999" << "O" << "C" << 0 << "- - -" << "Particion - Posicion de la subasta No 99999 descartada por el servidor";
    QTest::newRow("28 alone") << "28" << "O" << "C" << 0 << "- - -" << "Particion - Posicion de la subasta No  descartada por el servidor";
    QTest::newRow("29") << "2900015" << "O" << "C" << 0 << "- - -" << "Puja de la subasta No 15 descartada por el servidor";
    QTest::newRow("30") << "30" << "O" << "C" << 0 << "- - -" << QString();
    QTest::newRow("31 operator") << "31" << "O" << "C" << 1 << "MONPAR POSAPE -" << QString();
    // The phase is taken over for every user, but the fields open only for an operator with full
    // access: read-only, observer and administrator reach phase 1 with everything closed.
    QTest::newRow("31 read only") << "31" << "O" << "R" << 1 << "- - -" << QString();
    QTest::newRow("31 observer") << "31" << "O" << "O" << 1 << "- - -" << QString();
    QTest::newRow("31 administrator") << "31" << "M" << "C" << 1 << "- - -" << QString();
    QTest::newRow("32") << "32" << "O" << "C" << 2 << "- POSAPE -" << QString();
    QTest::newRow("33") << "33" << "O" << "C" << 3 << "MONPAR POSAPE -" << QString();
    QTest::newRow("34") << "34" << "O" << "C" << 4 << "- - POSPUJ" << QString();
    // clang-format on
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
    // A value no datagram sets, so phase 0 after "27" or "30" proves a change, and 7 after "28" or
    // "29" proves that the phase was left alone.
    window->KAV_PUJA = 7; // nothing sets this: the datagram's own phase shows
    // A row added meanwhile shows once a datagram reloads the list.
    m_user->database->exec(u"UPDATE tqx_subastas SET tqx_estado = 'R' WHERE tqx_numsub = 12"_s);
    sendFromServer(datagram);
    // Codes 28 and 29 are notices: they write to the message line and to the event log under code
    // 1450, and the test ends here without looking at the fields.
    if (datagram.startsWith(u"28"_s) || datagram.startsWith(u"29"_s)) {
        QFETCH(QString, message);
        QTRY_VERIFY(window->TDBMensaje->toPlainText().contains(u" : "_s + message));
        QCOMPARE(window->KAV_PUJA, 7); // the phase and the panel stay
        db::Recordset events = m_user->events(1450);
        QVERIFY(!events.eof());
        QCOMPARE(events.text(u"tqx_suceso"_s), u"Mensaje del servidor: "_s + message);
        QCOMPARE(events.text(u"tqx_tiplog"_s), u"2"_s);
        QCOMPARE(events.text(u"tqx_orilog"_s), u"Mercado Primario-Secundario - KAV - Subastas - Particiones - Pujas"_s);
        return;
    }
    // The datagram arrives through the event loop, so the phase has to be waited for. The checks
    // below can then read the panel at once.
    QTRY_COMPARE(window->KAV_PUJA, phase);
    QTEST(fieldsOpen(*window), "fields");
    // Code 27 empties the panel, while the phases keep auction 11 in view.
    QCOMPARE(window->NUMSU2->text(), datagram == u"27"_s ? QString() : u"11"_s);
    if (datagram == u"27"_s)
        QCOMPARE(window->EstadoFilaActual, u"R"_s); // reloaded
}

void TestAuctionWindow::datagramsOfOthersAreIgnored()
{
    putInProcess(*m_user, 9);
    const QPointer<FrmObrix230000> window = openWindow();
    // A valid "34" from another address of the machine. If the sender were not checked, the phase
    // would become 4.
    QUdpSocket other;
    QVERIFY(other.bind(QHostAddress(u"127.0.0.2"_s), 0));
    other.writeDatagram("34", QHostAddress::LocalHost, quint16(gPuerto0));
    QUdpSocket server;
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    // These come from the right address but hold no known code: signs, letters, a single digit, an
    // empty datagram and the neighbours 26 and 35 of the valid range.
    for (const char *ignored : {"3a", "-31", "+34", "35", "26", "5", "ab", ""})
        server.writeDatagram(QByteArray(ignored), QHostAddress::LocalHost, quint16(gPuerto0));
    // A valid notice sent last serves as the end mark. Once its text shows, the datagrams before
    // it have been read too, and the phase can be checked without a fixed pause.
    sendFromServer(u"2807"_s);
    QTRY_VERIFY(window->TDBMensaje->toPlainText().contains(u"subasta No 7 descartada"_s));
    QCOMPARE(window->KAV_PUJA, 0);
    QCOMPARE(fieldsOpen(*window), u"- - -"_s);
}

void TestAuctionWindow::phaseEndsAPendingConfirmationWithNo()
{
    putInProcess(*m_user, 9);
    const QPointer<FrmObrix230000> window = openWindow();
    // Tells the recorder to leave the next box on screen instead of answering it, so that
    // something else has to close it.
    m_user->messages->leaveOpenNext();
    // Set by hand, because here the test opens the box itself and not the window.
    gConfirmacionPendiente = true;
    // messageBox blocks until it is answered, so the datagram is queued first and goes out from
    // the box's own event loop.
    QTimer::singleShot(0, this, [this] { sendFromServer(u"34"_s); });
    const ui::Answer answer =
        ui::messageBox(u"¿Confirma la puja?"_s, ui::Buttons::YesNo, ui::Icon::Question, window->windowTitle(), 2);
    QCOMPARE(answer, ui::Answer::No);
    QVERIFY(m_user->messages->closedByCode(0));
    QVERIFY(!gConfirmacionPendiente);
    // The phase that closed the box must still be applied to the panel, and not be lost with the
    // question.
    QTRY_COMPARE(window->KAV_PUJA, 4);
    QCOMPARE(fieldsOpen(*window), u"- - POSPUJ"_s);
}

void TestAuctionWindow::portInUseStillLoads()
{
    putInProcess(*m_user, 3);
    QUdpSocket holder;
    // The port is taken without sharing and before the window opens, so the window's own bind has
    // to fail.
    QVERIFY(holder.bind(QHostAddress::Any, quint16(gPuerto0), QAbstractSocket::DontShareAddress));
    const QPointer<FrmObrix230000> window = openWindow();
    QCOMPARE(window->GEXConsulta->rowCount(), 4);
    QCOMPARE(window->KAV_PUJA, 3);
    // The operator is told the port in the message line. A box would hold up the loading, so none
    // may appear.
    QVERIFY(window->TDBMensaje->toPlainText().contains(u"puerto %1"_s.arg(gPuerto0)));
    QCOMPARE(m_user->messages->count(), 0);
    window->close();
    // Closing must work without a bound socket. Afterwards the window is either gone or has closed
    // its database connection.
    QVERIFY(!window || !window->connection().isOpen());
}

QPointer<FrmObrix230000> TestAuctionWindow::openActiveWindow()
{
    QPointer<FrmObrix230000> window = openWindow();
    window->show();
    window->activateWindow();
    // Focus and keystrokes need an active window. This only warns, so on a desktop that refuses
    // activation the focus checks that follow are the ones that fail.
    if (!QTest::qWaitForWindowActive(window))
        qWarning("the auction window did not become active");
    return window;
}

void TestAuctionWindow::enterPosture(FrmObrix230000 &window, const QString &monpar, const QString &posape)
{
    // The partition value is set directly, which skips its own checks on leaving. Only the
    // position is typed, and the Enter pressed there sends both.
    window.MONPAR->setValue(monpar.isEmpty() ? QVariant() : QVariant(monpar));
    window.POSAPE->setFocus();
    window.POSAPE->clear();
    QTest::keyClicks(window.POSAPE, posape);
    QTest::keyClick(window.POSAPE, Qt::Key_Return);
}

void TestAuctionWindow::enterBid(FrmObrix230000 &window, const QString &bid)
{
    // The focus comes before the clearing, as for an operator who overwrites an earlier bid. The
    // new position is left alone: the window computes it from the bid when Enter is pressed.
    window.POSPUJ->setFocus();
    window.POSPUJ->clear();
    QTest::keyClicks(window.POSPUJ, bid);
    QTest::keyClick(window.POSPUJ, Qt::Key_Return);
}

// A refused value is emptied and keeps the focus with its message; an accepted one lets it go
// and the line empties. Enter in the partition value leaves it the same way.
void TestAuctionWindow::leavingAFieldChecksIt()
{
    putInProcess(*m_user, 3);
    const QPointer<FrmObrix230000> window = openActiveWindow();
    QCOMPARE(window->KAV_PUJA, 3);
    QCOMPARE(QApplication::focusWidget(), window->MONPAR); // the window's activation puts it there
    // A sign the field does not take is said in the message line, naming the field, not dropped
    // unseen.
    QTest::keyClicks(window->MONPAR, u"-"_s);
    QVERIFY(window->MONPAR->text().isEmpty());
    QVERIFY(window->TDBMensaje->toPlainText().contains(
        u" : El campo Valor de Partición no admite valores negativos ...Verifique"_s));
    // 250 is below the minimum of 1000 of auction 11.
    QTest::keyClicks(window->MONPAR, u"250"_s);
    QTest::keyClick(window->MONPAR, Qt::Key_Tab);
    QVERIFY(window->TDBMensaje->toPlainText().contains(
        u" : La operación no puede ser partida porque el valor de partición (250.00) es menor al mínimo de "
        "contratación ...Verifique"_s));
    QVERIFY(window->MONPAR->isNull());
    QCOMPARE(QApplication::focusWidget(), window->MONPAR);
    // 10000 clears the minimum, is a multiple of 1000 and fits in the 150000 still available.
    QTest::keyClicks(window->MONPAR, u"10000"_s);
    QTest::keyClick(window->MONPAR, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), window->POSAPE);
    QVERIFY(window->TDBMensaje->toPlainText().isEmpty());
    QCOMPARE(window->MONPAR->value().toDouble(), 10000.0);
    // The original price of auction 11 is 99.50, and an initial position has to move away from it.
    QTest::keyClicks(window->POSAPE, u"99.5"_s);
    QTest::keyClick(window->POSAPE, Qt::Key_Tab);
    QVERIFY(window->TDBMensaje->toPlainText().contains(
        u" : La puja inicial (99.50) es igual al precio original ...Verifique"_s));
    QVERIFY(window->POSAPE->isNull());
    QCOMPARE(QApplication::focusWidget(), window->POSAPE);
    // Phase 3: an empty position lets the focus go, silently.
    QTest::keyClick(window->POSAPE, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != window->POSAPE);
    QVERIFY(window->TDBMensaje->toPlainText().isEmpty());
    // Phase 1: a partition value of 0 is emptied and holds the focus, with no message.
    sendFromServer(u"31"_s);
    // The new phase has to be in force before typing, since the same empty or zero value is
    // treated differently in phase 3 and in phase 1.
    QTRY_COMPARE(window->KAV_PUJA, 1);
    window->MONPAR->setFocus();
    QTest::keyClicks(window->MONPAR, u"0"_s);
    QTest::keyClick(window->MONPAR, Qt::Key_Tab);
    QVERIFY(window->MONPAR->isNull());
    QCOMPARE(QApplication::focusWidget(), window->MONPAR);
    QVERIFY(window->TDBMensaje->toPlainText().isEmpty());
    // Tab and the Enter in the partition value check without sending; only Enter in the position
    // sends.
    QVERIFY(selectionsOf(*m_user).isEmpty());
}

void TestAuctionWindow::enterSendsThePosture_data()
{
    // clang-format off
    QTest::addColumn<int>("parMP");
    QTest::addColumn<QString>("posape");
    QTest::addColumn<QString>("answer"); // the box's answer; empty: no box
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("logged"); // the answer's event row
    const QString upward = u"KAV - PUJA HACIA ARRIBA"_s;
    // The three places take the answer, the move and the typed position. The text starts with "1 "
    // because eventTexts puts the row type first.
    const QString text = u"1 %1aumentar %2 puntos el precio para la partición No 2 de la subasta No 11 de primario "
                         "normal Emision:BE2031A Plazo:3 Precio Original:99.50 Posicion digitada:%3"_s;
    // gParMP counts hundredths and the original price is 99.50. 100.49 moves it by 0.99 and goes
    // without a question; 100.50 moves it by exactly 1.00 and already asks.
    QTest::newRow("under the threshold") << 100 << "100.49" << "" << "" << true << "";
    QTest::newRow("at the threshold, Yes") << 100 << "100.50" << "Yes" << upward << true << text.arg(u"Aceptó "_s, u"1.00"_s, u"100.50"_s);
    QTest::newRow("over the threshold, No") << 100 << "101.25" << "No" << upward << false << text.arg(u"Rechazó "_s, u"1.75"_s, u"101.25"_s);
    // With the threshold at 0 even the smallest move, 0.01, asks.
    QTest::newRow("threshold 0 asks every move") << 0 << "99.51" << "Yes" << upward << true << text.arg(u"Aceptó "_s, u"0.01"_s, u"99.51"_s);
    // clang-format on
}

// Phase 3 of auction 11: 10,000.00 of the available 150,000.00 at an initial position above the
// original 99.50.
void TestAuctionWindow::enterSendsThePosture()
{
    QFETCH(int, parMP);
    QFETCH(QString, posape);
    QFETCH(QString, answer);
    QFETCH(bool, sent);
    QFETCH(QString, logged);
    // The threshold and the process are set before the window opens.
    gParMP = qint16(parMP);
    putInProcess(*m_user, 3);
    const QPointer<FrmObrix230000> window = openActiveWindow();
    // Only Yes has to be arranged: a box left to itself gives its default button, the second one,
    // which is No.
    if (answer == u"Yes"_s)
        m_user->messages->answerNext(ui::Answer::Yes);
    enterPosture(*window, u"10000"_s, posape);
    QCOMPARE(m_user->messages->count(), answer.isEmpty() ? 0 : 1);
    if (!answer.isEmpty()) {
        const ui::MessageRequest box = m_user->messages->last();
        QTEST(box.title, "title");
        QCOMPARE(box.text, u"El precio aumentará en una unidad o más.\r\n¿Desea ingresar su postura?"_s);
        QCOMPARE(box.buttons, ui::Buttons::YesNo);
        QCOMPARE(box.icon, ui::Icon::Question);
        QCOMPARE(box.defaultButton, 2);
    }
    // The pending flag must be down whatever the answer was, or a later datagram would try to end
    // a box that is gone.
    QVERIFY(!gConfirmacionPendiente);
    const QList<testing::JournalEntry> records = recordsOf(*m_user, "21");
    QCOMPARE(records.size(), sent ? 1 : 0);
    const QStringList events = eventTexts(*m_user);
    if (sent) {
        QCOMPARE(records[0].port, int(m_user->simulator->port(0)));
        QCOMPARE(records[0].flag, std::optional<int>(0));
        // The record carries the shortest form of the number: "100.50" travels as "100.5" with
        // length 5, "100.49" with length 6. The event row keeps the two decimals that were typed.
        const QByteArray posici = QByteArray::number(posape.toDouble(), 'g', 15);
        // Partition No 2, because the process has one already. The bid number is not filled, so
        // the null value expects zero bytes there.
        QCOMPARE(records[0].record, auctionRecord("21", "11", "pN", "10000", posici, "2", QByteArray()));
        QCOMPARE(records[0].lengths, (QList<qint32>{5, 2, 2, 10, 0, 0, 5, 3, 2, 0, 5, int(posici.size()), 1, 0}));
        QVERIFY(events.contains(u"1 Envío de  partición No 2 de la subasta No 11 de primario normal "
                                "Emision:BE2031A Plazo:3 Posicion Inicial:"_s +
                                posape + u" Partición:10,000.00"_s));
        QCOMPARE(window->MONPAR->value().toDouble(), 10000.0); // the typed values stay
        QCOMPARE(window->POSAPE->value().toDouble(), posape.toDouble());
    } else {
        // After No both fields are emptied and the focus stays on the position, ready for another
        // try.
        QVERIFY(window->MONPAR->isNull() && window->POSAPE->isNull());
        QCOMPARE(QApplication::focusWidget(), window->POSAPE);
    }
    // Without a box there is no answer to log, so no row may speak of one.
    if (logged.isEmpty())
        QVERIFY(std::none_of(events.begin(), events.end(), [](const QString &e) { return e.contains(u"Aceptó"_s); }));
    else
        QCOMPARE(events.last(), logged); // after the send's own row
}

// The repo market's second session: code "R", modality "N", the auction port 2, and a position
// without partition goes with the value 0.
void TestAuctionWindow::repoPostureRecord()
{
    gTipoMercado = u"R"_s;
    gSesion = 2;
    gParMP = 100;
    // State 4 gives a third house phase 2, in which the partition value is closed.
    putInProcess(*m_user, 4, 22);
    const QPointer<FrmObrix230000> window = openActiveWindow();
    QCOMPARE(window->KAV_PUJA, 2);
    enterPosture(*window, QString(), u"5.5"_s);
    const QList<testing::JournalEntry> records = recordsOf(*m_user, "21");
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].port, int(gPuerto2));
    // The empty partition value travels as "0" with length 1, not as zero bytes, while the event
    // text below leaves the partition out.
    QCOMPARE(records[0].record, auctionRecord("21", "22", "RN", "0", "5.5", "2", QByteArray()));
    QCOMPARE(records[0].lengths, (QList<qint32>{5, 2, 2, 10, 0, 0, 5, 3, 2, 0, 1, 3, 1, 0}));
    QCOMPARE(eventTexts(*m_user).last(), u"1 Envío de  partición No 2 de la subasta No 22 de reporto "
                                         "Emision:BE2031A Plazo:3 Posicion Inicial:5.50"_s);
}

// A phase that comes while the question is open ends it with No: nothing is sent or logged by
// the question.
void TestAuctionWindow::datagramEndsTheQuestion()
{
    // A threshold of 0 makes sure that the question comes.
    gParMP = 0;
    putInProcess(*m_user, 3);
    const QPointer<FrmObrix230000> window = openActiveWindow();
    m_user->messages->leaveOpenNext();
    // A discarded bid's notice leaves the question open; the phase ends it.
    bool openAfterTheDiscard = false;
    QTimer::singleShot(0, this, [&] {
        // The lambda runs in the event loop of the open box, while enterPosture below is still
        // waiting for the key to be handled. That is why capturing the local variables by
        // reference works.
        sendFromServer(u"2911"_s);
        // Waits for the event row of the notice, so that the box is looked at after the notice was
        // handled and not before it arrived.
        const bool logged = QTest::qWaitFor([&] { return !m_user->events(1450).eof(); });
        openAfterTheDiscard = logged && ui::openMessageBoxCount() == 1 && gConfirmacionPendiente;
        sendFromServer(u"34"_s);
    });
    enterPosture(*window, u"10000"_s, u"100.50"_s);
    QVERIFY(openAfterTheDiscard);
    QVERIFY(m_user->messages->closedByCode(0));
    // The recorder tells a box closed by the program from one answered by a person, yet the code
    // that asked sees a plain No.
    QCOMPARE(m_user->messages->answer(0), ui::Answer::No);
    QVERIFY(!gConfirmacionPendiente);
    QTRY_COMPARE(window->KAV_PUJA, 4);
    // A No from the operator would log "Rechzó" or send nothing; one forced by a phase must leave
    // no trace of an answer, since the operator gave none.
    QVERIFY(recordsOf(*m_user, "21").isEmpty());
    const QStringList events = eventTexts(*m_user);
    QVERIFY(std::none_of(events.begin(), events.end(),
                         [](const QString &e) { return e.contains(u"Aceptó"_s) || e.contains(u"Rechazó"_s); }));
}

void TestAuctionWindow::enterOutsideThePhaseAsksNothing()
{
    gParMP = 0;
    putInProcess(*m_user, 3);
    const QPointer<FrmObrix230000> window = openActiveWindow();
    // The field stays enabled while the phase is set to 0 by hand, so what stops the send is the
    // phase and not a closed field. With the threshold at 0, a question would show if the order of
    // the two were wrong.
    window->KAV_PUJA = 0; // the phase ended while the field was open
    enterPosture(*window, u"10000"_s, u"100.50"_s);
    QCOMPARE(m_user->messages->count(), 0);
    QVERIFY(recordsOf(*m_user, "21").isEmpty());
    QVERIFY(eventTexts(*m_user).isEmpty());
    // The bid field too: the checks run, nothing is asked or sent.
    window->KAV_PUJA = 3;
    // Bids belong to phase 4. The field is opened by hand in phase 3 to reach the same check for
    // the bid.
    window->POSPUJ->setEnabled(true);
    enterBid(*window, u"80"_s);
    QCOMPARE(m_user->messages->count(), 0);
    QVERIFY(recordsOf(*m_user, "22").isEmpty());
}

void TestAuctionWindow::serverRefusalReachesTheLine()
{
    // Starts again with a simulator that refuses every auction record with code 35.
    startSession({u"--reply-for"_s, u"enviar_subasta=35"_s});
    gParMP = 100;
    putInProcess(*m_user, 3);
    const QPointer<FrmObrix230000> window = openActiveWindow();
    // 100.40 moves the price by 0.90, below the threshold of 1.00, so no question gets in the way.
    enterPosture(*window, u"10000"_s, u"100.40"_s);
    QCOMPARE(recordsOf(*m_user, "21").size(), 1);
    const QString reason = Manejo_Errores(35, QString());
    QVERIFY(window->TDBMensaje->toPlainText().contains(u" : "_s + reason));
    // The row keeps the text of the attempt and turns to type 2, with the code and the reason of
    // the server added at the end.
    QVERIFY(eventTexts(*m_user).last().startsWith(u"2 Envío de  partición No 2"_s));
    QVERIFY(eventTexts(*m_user).last().endsWith(u" :: ERR-35: "_s + reason));
    QCOMPARE(m_user->messages->count(), 0);
}

// Fields a read-only user still finds open (the access changed under them) send nothing.
void TestAuctionWindow::aReadOnlyUserSendsNothing()
{
    gParMP = 100;
    putInProcess(*m_user, 3);
    const QPointer<FrmObrix230000> window = openActiveWindow();
    // Taken away after the fields were opened, so the check has to be made when sending and not
    // only when loading.
    gAcceso = u"R"_s;
    enterPosture(*window, u"10000"_s, u"100.40"_s);
    window->POSPUJ->setValue(80);
    window->POSNUE->setValue(99.8);
    // Called directly with a bid and a position already filled in, past the keys and the checks on
    // leaving the field.
    window->EnviarPuja();
    QVERIFY(selectionsOf(*m_user).isEmpty());
}

// Enter sends the bid; leaving the field with the same bid sends nothing more; a changed bid
// goes again as the focus leaves.
void TestAuctionWindow::bidSentOnce()
{
    gParMP = 100;
    putInProcess(*m_user, 2);
    const QPointer<FrmObrix230000> window = openActiveWindow();
    QCOMPARE(window->KAV_PUJA, 4);
    QCOMPARE(QApplication::focusWidget(), window->POSPUJ);
    // The bid gives the decimals of the new position: going up from 99.45, a bid of 80 means
    // 99.80.
    enterBid(*window, u"80"_s);
    QCOMPARE(window->POSNUE->value().toDouble(), 99.8);
    QCOMPARE(QApplication::focusWidget(), window->POSPUJ);
    QList<testing::JournalEntry> records = recordsOf(*m_user, "22");
    QCOMPARE(records.size(), 1);
    // Bid No 1 of partition No 1. The partition value is not filled and expects zero bytes, unlike
    // the "0" that a position without partition sends.
    QCOMPARE(records[0].record, auctionRecord("22", "11", "pN", QByteArray(), "99.8", "1", "1"));
    QCOMPARE(records[0].lengths, (QList<qint32>{5, 2, 2, 10, 0, 0, 5, 3, 2, 0, 0, 4, 1, 1}));
    QCOMPARE(eventTexts(*m_user).last(), u"1 Envío de puja No 1 partición No 1 de la subasta No 11 de primario normal "
                                         "Emision:BE2031A Plazo:3 Puja Ingresada:80 Precio:99.80"_s);
    // Leaving the field runs the same check as Enter, so the window has to remember the bid it
    // sent. Otherwise each bid would go out twice.
    QTest::keyClick(window->POSPUJ, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != window->POSPUJ);
    QCOMPARE(recordsOf(*m_user, "22").size(), 1);
    window->POSPUJ->setFocus();
    // Two Backspaces take out "80". Editing by key, as the operator does, is what marks the bid as
    // changed.
    QTest::keyClick(window->POSPUJ, Qt::Key_Backspace);
    QTest::keyClick(window->POSPUJ, Qt::Key_Backspace);
    QTest::keyClicks(window->POSPUJ, u"90"_s);
    QTest::keyClick(window->POSPUJ, Qt::Key_Tab);
    records = recordsOf(*m_user, "22");
    QCOMPARE(records.size(), 2);
    // Byte 88 starts the position: a bid of 90 gives 99.90, sent as "99.9".
    QCOMPARE(records[1].record.mid(88, 15), padded("99.9", 15));
    // A refused bid is emptied and holds the focus.
    window->POSPUJ->setFocus();
    QTest::keyClick(window->POSPUJ, Qt::Key_Backspace);
    QTest::keyClick(window->POSPUJ, Qt::Key_Backspace);
    // 45 leads back to 99.45, the last position itself, which is no move.
    QTest::keyClicks(window->POSPUJ, u"45"_s);
    QTest::keyClick(window->POSPUJ, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->POSPUJ);
    QVERIFY(window->POSPUJ->isNull());
    QVERIFY(window->TDBMensaje->toPlainText().contains(
        u" : Para la puja (45) la nueva posición (99.45) es igual a la ultima posición ...Verifique"_s));
    QCOMPARE(recordsOf(*m_user, "22").size(), 2);
}

// A bid typed past the field's two digits ("150") is never sent as the part the field kept ("15"):
// the dropped key is said at once, Enter and leaving the field refuse it, emptied, and the bid
// typed again goes out. The same holds for the initial position that Enter sends.
void TestAuctionWindow::keystrokeTheFieldCannotTakeSendsNothing()
{
    gParMP = 100;
    putInProcess(*m_user, 2);
    const QPointer<FrmObrix230000> window = openActiveWindow();
    QCOMPARE(window->KAV_PUJA, 4);
    const QString dropped = u"El campo Ultima Puja admite hasta 99 ...Verifique"_s;
    window->POSPUJ->setFocus();
    QTest::keyClicks(window->POSPUJ, u"150"_s);
    QCOMPARE(window->POSPUJ->text(), u"15"_s);
    QVERIFY(window->TDBMensaje->toPlainText().contains(u" : "_s + dropped));
    // The field shows a valid "15", but the lost key still counts against it: Enter empties it and
    // repeats the message.
    QTest::keyClick(window->POSPUJ, Qt::Key_Return);
    QVERIFY(window->POSPUJ->isNull());
    QVERIFY(window->TDBMensaje->toPlainText().contains(u" : "_s + dropped));
    QCOMPARE(recordsOf(*m_user, "22").size(), 0);
    QTest::keyClicks(window->POSPUJ, u"159"_s);
    QTest::keyClick(window->POSPUJ, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->POSPUJ);
    QVERIFY(window->POSPUJ->isNull());
    QCOMPARE(recordsOf(*m_user, "22").size(), 0);
    // Mended by the operator (a key too many, taken back), the bid goes out as typed.
    QTest::keyClicks(window->POSPUJ, u"158"_s);
    QTest::keyClick(window->POSPUJ, Qt::Key_Backspace);
    QTest::keyClicks(window->POSPUJ, u"2"_s);
    QCOMPARE(window->POSPUJ->text(), u"12"_s);
    QTest::keyClick(window->POSPUJ, Qt::Key_Return);
    const QList<testing::JournalEntry> records = recordsOf(*m_user, "22");
    QCOMPARE(records.size(), 1);
    // 12 is below the 45 of the last position 99.45, and the direction is upward, so the bid
    // passes to the next whole point: 100.12. The move of 0.67 is under the threshold.
    QCOMPARE(records[0].record.mid(88, 15), padded("100.12", 15));

    // The process is replaced in the database and announced by a datagram, so the open window goes
    // from bidding to phase 3 without being loaded again.
    m_user->exec("DELETE FROM tqx_subasta_proceso");
    putInProcess(*m_user, 3);
    sendFromServer(u"33"_s);
    QTRY_COMPARE(window->KAV_PUJA, 3);
    // Seven digits are more than the field takes. The part it kept must not be sent as a position.
    enterPosture(*window, u"10000"_s, u"9999999"_s);
    QVERIFY(window->POSAPE->isNull());
    QVERIFY(
        window->TDBMensaje->toPlainText().contains(u" : El campo Puja Inicial admite hasta 999,999.99 ...Verifique"_s));
    QCOMPARE(recordsOf(*m_user, "21").size(), 0);
}

// Every run empties the new position first; a refusal from the computation on leaves the refused
// position in view, as its message names it, and an earlier refusal leaves the field empty.
void TestAuctionWindow::newPositionAfterARefusal_data()
{
    // clang-format off
    QTest::addColumn<QString>("bid");
    QTest::addColumn<bool>("foreignIssue");
    QTest::addColumn<QString>("posnue");
    QTest::addColumn<QString>("message");
    QTest::newRow("no bid") << "" << false << "" << "Debe ingresar la puja";
    // 80 gives 99.80 before the issue is judged, so the refused position stays in view.
    QTest::newRow("foreign issue") << "80" << true << "99.80"
                                   << "El Agente Corredor no esta autorizado a operar con emisiones extranjeras "
                                      "...Verifique";
    // The message names the position 99.45, and the field shows the same number.
    QTest::newRow("the last position again")
        << "45" << false << "99.45"
        << "Para la puja (45) la nueva posición (99.45) es igual a la ultima posición ...Verifique";
    // clang-format on
}

void TestAuctionWindow::newPositionAfterARefusal()
{
    QFETCH(QString, bid);
    QFETCH(bool, foreignIssue);
    QFETCH(QString, posnue);
    QFETCH(QString, message);
    gParMP = 100;
    putInProcess(*m_user, 2);
    const QPointer<FrmObrix230000> window = openActiveWindow();
    // A value left from before makes the emptying visible: in the row with no bid, this 99.90
    // would otherwise still be there.
    window->POSNUE->setValue(99.9); // a bid of an earlier run
    if (foreignIssue) {
        // Changed after loading, so the issue has to be looked up again when the bid is made.
        // gTitex2 takes away the agent's right to foreign issues.
        m_user->exec("UPDATE tqx_emisiones SET tqx_coloca = 'I'");
        gTitex2 = u"N"_s;
    }
    enterBid(*window, bid);
    QVERIFY(window->TDBMensaje->toPlainText().contains(u" : "_s + message));
    QVERIFY(window->POSPUJ->isNull());
    QCOMPARE(window->POSNUE->text(), posnue);
    QVERIFY(recordsOf(*m_user, "22").isEmpty());
}

// The keypad's "+" bids one step of IP from the last position; the main keyboard's "+" and the
// keypad's "-" make no bid; a step outside the range is refused.
void TestAuctionWindow::quickBidAndTheSignKeys()
{
    gParMP = 100;
    gParIP = 5;
    putInProcess(*m_user, 2);
    const QPointer<FrmObrix230000> window = openActiveWindow();
    window->POSPUJ->setFocus();
    // Without the keypad modifier "+" is an ordinary key for the field and must leave it empty.
    QTest::keyClick(window->POSPUJ, Qt::Key_Plus);
    QTest::keyClick(window->POSPUJ, Qt::Key_Minus, Qt::KeypadModifier);
    QVERIFY(window->POSPUJ->isNull());
    QVERIFY(recordsOf(*m_user, "22").isEmpty());
    QTest::keyClick(window->POSPUJ, Qt::Key_Plus, Qt::KeypadModifier);
    // The last position is 99.45 and the step 5, so the quick bid is 45 + 5 = 50 and the new
    // position 99.50.
    QCOMPARE(window->POSPUJ->value().toInt(), 50);
    QCOMPARE(window->POSNUE->value().toDouble(), 99.5);
    QCOMPARE(recordsOf(*m_user, "22").size(), 1);
    QCOMPARE(window->POSPUJ->text(), u"50"_s); // the key typed nothing
    gParIP = 160;                              // 45 + 160 wraps once to 105
    QTest::keyClick(window->POSPUJ, Qt::Key_Plus, Qt::KeypadModifier);
    QVERIFY(window->TDBMensaje->toPlainText().contains(u" : Puja fuera del rángo válido de valores"_s));
    // The refused step leaves the earlier bid of 50 in place and sends nothing. 105 is beyond the
    // 99 that two decimals allow.
    QCOMPARE(window->POSPUJ->value().toInt(), 50);
    QCOMPARE(QApplication::focusWidget(), window->POSPUJ);
    QCOMPARE(recordsOf(*m_user, "22").size(), 1);
}

void TestAuctionWindow::bidConfirmation()
{
    gParMP = 0;
    putInProcess(*m_user, 2);
    const QPointer<FrmObrix230000> window = openActiveWindow();
    // 99.80 less 99.45 is the 0.35 in the text. With the threshold at 0 this small move asks.
    const QString text = u"aumentar 0.35 puntos el precio para la puja No 1 partición No 1 de la subasta No 11 "
                         "Emision:BE2031A Plazo:3 Ultima Posición:99.45 Nueva Posición:99.80"_s;
    enterBid(*window, u"80"_s); // No, the default
    QCOMPARE(m_user->messages->count(), 1);
    QCOMPARE(m_user->messages->last().title, u"KAV - PUJA HACIA ARRIBA"_s);
    QCOMPARE(m_user->messages->last().defaultButton, 2);
    QVERIFY(window->POSPUJ->isNull());
    QCOMPARE(window->POSNUE->text(), u"99.80"_s); // the position the operator declined
    QCOMPARE(eventTexts(*m_user).last(), u"1 Rechazó "_s + text);
    QVERIFY(recordsOf(*m_user, "22").isEmpty());
    // The declined bid was never sent, so the second try is again bid No 1 and the same text
    // applies.
    m_user->messages->answerNext(ui::Answer::Yes);
    enterBid(*window, u"80"_s);
    QCOMPARE(recordsOf(*m_user, "22").size(), 1);
    QCOMPARE(eventTexts(*m_user).last(), u"1 Aceptó "_s + text);
    // The send writes its row first and the answer follows it, so the bid is found one row before
    // the last.
    QVERIFY(eventTexts(*m_user).at(eventTexts(*m_user).size() - 2).startsWith(u"1 Envío de puja No 1"_s));
}

// The repo market's first session: code "r" on the auction port 2, the yield in the text.
void TestAuctionWindow::repoBidRecord()
{
    gTipoMercado = u"R"_s;
    gSesion = 1;
    gParMP = 100;
    // State 2 gives house 01 phase 4, as in the primary market. The last position 99.45 is stored
    // in the process, so 80 again leads to 99.80, shown here as a yield.
    putInProcess(*m_user, 2, 21);
    const QPointer<FrmObrix230000> window = openActiveWindow();
    QCOMPARE(window->KAV_PUJA, 4);
    enterBid(*window, u"80"_s);
    const QList<testing::JournalEntry> records = recordsOf(*m_user, "22");
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].port, int(gPuerto2));
    // The lower-case "r" tells the server which session the repo belongs to; the second one sends
    // "R", as repoPostureRecord shows.
    QCOMPARE(records[0].record, auctionRecord("22", "21", "rN", QByteArray(), "99.8", "1", "1"));
    QCOMPARE(eventTexts(*m_user).last(), u"1 Envío de puja No 1 partición No 1 de la subasta No 21 de reporto "
                                         "Emision:BE2031A Plazo:3 Puja Ingresada:80 Rendimiento:99.80"_s);
}

QTEST_MAIN(TestAuctionWindow)
#include "tst_auctionwindow.moc"
#include "tests/support/terminalstate.h"
