// The previous-offer administration: its list, layout and row colours; the release of the user's
// marks and locks on opening and closing; the deletion mark in the grid with its event row and
// signal, a lost race and the refusals; the rights of the commands; the modification under its
// lock with the repo window (a stand-in); the two deletions per scope; a new previous offer.

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "offers/FrmObrix130000.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "tests/orders/shared/ordersession.h"
#include "tests/support/gridprobe.h"
#include "windowbase/childwindows.h"

#include <QtTest>

using namespace vaduru;
using namespace Qt::Literals::StringLiterals;
using testing::SignedOnUser;

namespace {

// Offers are inserted under the fixtures' server date. The expected event texts and the
// modification hand-off print it as 09/03/2026.
const QDate kToday = testing::kServerDate;
// The window adds the market name to this caption on opening. The release at opening is logged
// under the bare caption, later events under the longer one.
const QString kCaption = u"KAV - Administración de Ofertas Previas"_s;

// number, owner, house, kind ("D"/"V"), side, own account, deletion mark, transfer mark, lock, holder
struct Offer {
    // The fields are filled by position and have defaults from the house on, so {1, "OPER1"} is a
    // free row of house 01 in state P. The state comes last; a deleted row has to spell out the
    // fields before it.
    int numord;
    const char *codmie;
    const char *codcas = "01";
    const char *tiptra = "D";
    const char *tipord = "C";
    int ctapro = 0;
    int bande2 = 0;
    int bander = 0;
    const char *tipblo = "";
    const char *codmib = "";
    const char *state = "P";
};

// The text must not be a null pointer, as it is read without a test. The defaults of Offer are
// empty texts, which become Null.
QVariant textOrNull(const char *text)
{
    return *text ? QVariant(QString::fromLatin1(text)) : QVariant();
}

// Several of the fixed values are read back by the tests: 5.4 and 1234567.5 in the event texts,
// 010001 and T77 in the hand-off to the repo window, 010002 in the selected offer. The two parties
// get different values so that a mix-up shows. Changing one here means changing those
// expectations.
void insert(testing::TestDatabase &db, const Offer &o)
{
    db.exec(u"INSERT INTO tqx_ordenes_p (tqx_numord, tqx_fecord, tqx_plaord, tqx_codmer, tqx_valorx, tqx_codsec, "
            "tqx_valnom, tqx_rendim, tqx_codmie, tqx_tipord, tqx_codclb, tqx_ctacli, tqx_ctacod, tqx_ctatcu, "
            "tqx_comccb, tqx_codclc, tqx_fecven, tqx_estado, tqx_codtit, tqx_cserie, tqx_bander, tqx_tiptra, "
            "tqx_codcas, tqx_c_dclb, tqx_c_mccb, tqx_c_dclc, tqx_c_acli, tqx_c_acod, tqx_c_atcu, tqx_codacb, "
            "tqx_modneg, tqx_t_indv, tqx_titref, tqx_tasvig, tqx_period, tqx_f_vent, tqx_ctapro, tqx_plaliq, "
            "tqx_bande2, tqx_tipblo, tqx_codmib) VALUES (?, ?, 7, 'r', 'REPOA', 'BE', 1234567.5, 5.4, ?, ?, '01', "
            "'01', 1, '01', 0.27, '010001', ?, ?, 'REPO', 'A', ?, ?, ?, '02', 0.22, '010002', '01', 2, '02', 'A01', "
            "'N', 1, 'T77', 6.5, '6', '2030-12-31', ?, NULL, ?, ?, ?)"_s,
            {o.numord, kToday, QString::fromLatin1(o.codmie), QString::fromLatin1(o.tipord), kToday,
             QString::fromLatin1(o.state), o.bander, QString::fromLatin1(o.tiptra), QString::fromLatin1(o.codcas),
             o.ctapro, o.bande2, textOrNull(o.tipblo), textOrNull(o.codmib)});
}

// The colours are globals, so they have to be set before a window opens, and set again when a test
// rebuilds its fixture.
void setColours()
{
    testing::setColours(
        {&gColorB1, &gColorB9, &gColorFB, &gColorHB, &gColorR1, &gColorR2, &gColorF2, &gColorF3, &gColorF4});
}

// Lists the captions as the user sees them, from left to right. For each place it looks for the
// column standing there, since a column's number stays when its position moves. A hidden column is
// left out and leaves no gap.
QStringList shownCaptions(ui::Grid *grid)
{
    QStringList shown;
    for (int place = 1; place <= grid->columnCount(); ++place)
        for (int number = 1; number <= grid->columnCount(); ++number)
            if (grid->column(number).position() == place && grid->column(number).isVisible())
                shown << grid->column(number).caption();
    return shown;
}

} // namespace

class TestPreviousOffers : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listLayoutAndRowStyles();
    void releaseOnOpeningAndClosing();
    void markAndUnmarkForDeletion();
    void lostRaceRestoresTheCell();
    void refusalsBeforeTheEdit_data();
    void refusalsBeforeTheEdit();
    void commandsNeedTheRightToDeal_data();
    void commandsNeedTheRightToDeal();
    void modificationUnderItsLock();
    void modificationOfALockedOfferIsRefused();
    void deletions_data();
    void deletions();
    void newPreviousOffers();
    void refusedSignalIsLoggedAndChangesNothing();

private:
    FrmObrix130000 *open();
    void select(FrmObrix130000 *window, int numord);
    void tick(FrmObrix130000 *window, int numord);
    void press(FrmObrix130000 *window, Qt::Key key);
    QList<testing::JournalEntry> signals_() const;
    QStringList events() const;
    QString lockOf(int numord) const;

    // The session is built on the user, so it is declared after it and goes first. cleanup() keeps
    // the same order by hand.
    std::unique_ptr<SignedOnUser> m_user;
    std::unique_ptr<testing::OrderSession> m_session;
    QStringList m_opened; // each stand-in opened: its hand-off, and the row's lock meanwhile
};

void TestPreviousOffers::init()
{
    // The order counts: the user brings the database and the simulator, the session needs the
    // user, and the globals come afterwards. A test that wants other globals sets them after this
    // and before it opens the window.
    m_user = std::make_unique<SignedOnUser>();
    m_session = std::make_unique<testing::OrderSession>(*m_user, QTime(10, 30), HouseAccount{u"0199"_s, 42, u"03"_s});
    // Deletions take their time from the server, so the clock is pinned to compare with 10:30
    // exactly.
    m_user->database->pinServerClock(QDateTime(kToday, QTime(10, 30)));
    gTipoMercado = u"R"_s;
    gNomMercado = u"Mercado de Reporto"_s;
    // "A" lets the commands work. The layout test sets "C" to see the mark column and the command
    // items go.
    gEstadoPrimario = u"A"_s;
    gParCas = u"S"_s;
    setColours();
    m_opened.clear();
    // The repo window is replaced by a bare dialog of the same object name. The tests look at what
    // is handed to it, not at what it does.
    setChildWindowsForTesting({childWindow<QDialog>(u"FrmObrix110000"_s, [](QWidget *owner) -> QWidget * {
        auto *dialog = new QDialog(owner);
        dialog->setObjectName(u"FrmObrix110000"_s);
        return dialog;
    })});
    // A modal dialog would block the test, so this runs in its place. lockOf() is called while the
    // dialog counts as open, which is how a test can see the lock held during a modification.
    ui::setModalDriver([this](QDialog *dialog) {
        const SelectedOfferBlock &o = OfertaSeleccionada;
        m_opened << u"%1/%2 %3 %4 %5 %6 %7 %8 %9"_s.arg(AccionOrden, CodigoOpcion, o.tipord, QString::number(o.numord),
                                                        o.fecord, o.tiptra, o.codcli, o.numtit, lockOf(o.numord));
        dialog->reject();
    });
}

void TestPreviousOffers::cleanup()
{
    // The driver captures this object and reads the database through it, so it is removed before
    // the user and session go.
    ui::setModalDriver({});
    setChildWindowsForTesting({});
    m_session.reset();
    m_user.reset();
}

FrmObrix130000 *TestPreviousOffers::open()
{
    // The window has no parent. The tests keep it in a QPointer, which turns null if the window
    // deletes itself on closing.
    auto *window = new FrmObrix130000;
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("the window was not exposed");
    return window;
}

// Finds the row by the number shown, since the place in the grid depends on the scope and the
// order of the list. A failed check leaves just this helper; the test then continues and fails at
// its own comparison.
void TestPreviousOffers::select(FrmObrix130000 *window, int numord)
{
    const QStringList numbers = testing::columnValues(window->GEXConsulta, u"tqx_numord"_s);
    QVERIFY2(numbers.contains(QString::number(numord)), qPrintable(numbers.join(u',')));
    window->GEXConsulta->setCurrentRow(int(numbers.indexOf(QString::number(numord))));
}

void TestPreviousOffers::tick(FrmObrix130000 *window, int numord)
{
    const QStringList numbers = testing::columnValues(window->GEXConsulta, u"tqx_numord"_s);
    const int row = int(numbers.indexOf(QString::number(numord)));
    QVERIFY(row >= 0);
    // The mark column is the last one shown and may lie outside the view, so it is scrolled in
    // before the click. Grid columns count from 1 and model columns from 0, hence the subtraction.
    window->GEXConsulta->view()->scrollTo(window->GEXConsulta->model()->indexOfRecord(
        window->GEXConsulta->model()->recordAt(row), window->GEXConsulta->column(u"tqx_bande2"_s).number() - 1));
    // The click toggles: on a ticked cell it takes the mark away again.
    testing::clickCheckBox(*window->GEXConsulta, row, window->GEXConsulta->column(u"tqx_bande2"_s).number());
}

void TestPreviousOffers::press(FrmObrix130000 *window, Qt::Key key)
{
    // The key goes to the grid's view, so these tests also show that the commands answer while the
    // list has the focus.
    QTest::keyClick(window->GEXConsulta->view(), key);
}

// The name ends in an underscore because "signals" is a macro of Qt. The journal runs from the
// start of the simulator, so tests about a single action compare the count before and after it.
QList<testing::JournalEntry> TestPreviousOffers::signals_() const
{
    QList<testing::JournalEntry> found;
    for (const testing::JournalEntry &entry : m_user->simulator->journal())
        if (entry.function == QLatin1String("enviar_senal"))
            found << entry;
    return found;
}

// The event rows of code 0: origin and text.
QStringList TestPreviousOffers::events() const
{
    db::Recordset rows = m_user->events(0);
    QStringList found;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        found << rows.text(u"tqx_orilog"_s) + u" | "_s + rows.text(u"tqx_suceso"_s);
    return found;
}

// Gives state, deletion mark, kind and holder, such as "P/-1/B/OPER1", with "-" for Null. The
// transfer mark is not part of it; such a row shows by its kind T.
QString TestPreviousOffers::lockOf(int numord) const
{
    db::Recordset row = m_user->database->query(
        u"SELECT tqx_estado, tqx_bande2, tqx_tipblo, tqx_codmib FROM tqx_ordenes_p WHERE tqx_numord = ?"_s, {numord});
    // A missing row gets its own text, so it cannot be taken for an unlocked one.
    if (row.isEmpty())
        return u"no row"_s;
    row.moveFirst();
    QStringList parts;
    for (const char *column : {"tqx_estado", "tqx_bande2", "tqx_tipblo", "tqx_codmib"})
        parts << (row.isNull(QString::fromLatin1(column)) ? u"-"_s : row.text(QString::fromLatin1(column)));
    return parts.join(u'/');
}

void TestPreviousOffers::listLayoutAndRowStyles()
{
    insert(*m_user->database, {1, "OPER1"});
    insert(*m_user->database, {2, "OPER2", "01", "V"});
    insert(*m_user->database, {3, "OPER2", "01", "D", "V", 1, 0, -1, "T", "OPER2"});
    insert(*m_user->database, {4, "OPER1", "01", "V", "C", 1});
    insert(*m_user->database, {5, "OPER9", "02"});
    // Rows 5 and 6 must stay out of the list: one belongs to another house, the other is already
    // deleted.
    insert(*m_user->database, {6, "OPER1", "01", "D", "C", 0, 0, 0, "", "", "B"});
    QPointer<FrmObrix130000> window = open();
    QCOMPARE(window->windowTitle(), kCaption + u" - Mercado de Reporto"_s);
    QCOMPARE(testing::columnValues(window->GEXConsulta, u"tqx_numord"_s), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(shownCaptions(window->GEXConsulta),
             (QStringList{"No", "Fecha", "T +", "Emision", "Monto", "Rdto.", "Plazo", "Vto", "C/V", "Cte.1", "Cte.2",
                          "Agte", "Tasa", "Pago", "F.Vto.", "Minimo", "Multiplo", "Marca"}));
    // A reload finds the columns where the last layout left them, and lays them out the same.
    window->FillGrid();
    QCOMPARE(shownCaptions(window->GEXConsulta),
             (QStringList{"No", "Fecha", "T +", "Emision", "Monto", "Rdto.", "Plazo", "Vto", "C/V", "Cte.1", "Cte.2",
                          "Agte", "Tasa", "Pago", "F.Vto.", "Minimo", "Multiplo", "Marca"}));
    QVERIFY(window->GEXConsulta->column(u"tqx_bande2"_s).isCheckBox());
    // The rows differ so that the parts of a style can be told apart: kind D gives F2 and V gives
    // F3, a lock replaces either by F4, and an own-account offer adds B9. Row 3 is locked and own
    // account, so it is F4B9.
    QCOMPARE(testing::rowStyles(window->GEXConsulta),
             (QStringList{"Estilo_F2", "Estilo_F3", "Estilo_F4B9", "Estilo_F3B9"}));
    QCOMPARE(testing::columnValues(window->GEXConsulta, u"tqx_trakav"_s), (QStringList{"N", "S", "N", "S"}));
    QVERIFY(!window->SUIComandos->item(u"Excel"_s)->isVisible());
    for (QLabel *label : {window->LblEtiqueta, window->Label1, window->Label2})
        QVERIFY(label && label->isVisibleTo(window));
    QCOMPARE(window->Label2->text(), u"Bloqueada"_s);
    // The one lock in the table is OPER2's, so the release at opening finds nothing and neither
    // logs nor sends.
    QCOMPARE(signals_().size(), 0);
    QCOMPARE(events(), QStringList());
    // The user's own lock shows as typed; with the session closed the mark column and the items go.
    window->close();
    // The globals change between closing and reopening, so the first window closes under the scope
    // it opened with. N now hides OPER2's rows.
    gEstadoPrimario = u"C"_s;
    gParCas = u"N"_s;
    insert(*m_user->database, {7, "OPER1", "01", "D", "C", 0, -1, 0, "B", "OPER9"});
    window = open();
    QCOMPARE(testing::columnValues(window->GEXConsulta, u"tqx_numord"_s), (QStringList{"1", "4", "7"}));
    // Row 7 is still held by OPER9 after the opening release, which frees just the user's own, and
    // so it gets the locked style.
    QCOMPARE(testing::rowStyles(window->GEXConsulta), (QStringList{"Estilo_F2", "Estilo_F3B9", "Estilo_F4"}));
    QVERIFY(!window->GEXConsulta->column(u"tqx_bande2"_s).isVisible());
    for (const char *key : {"F2", "F4", "F6", "F8", "F12"})
        QVERIFY(!window->SUIComandos->item(QString::fromLatin1(key))->isEnabled());
}

// What the user held from an earlier visit goes at opening, logged once with its count under the
// caption as it stood before the market name, signalled once; the list is filled at once.
void TestPreviousOffers::releaseOnOpeningAndClosing()
{
    // OPER1 holds rows 1 to 3, two for transfer and one for modification, which makes the 3 of the
    // event. Row 1 is owned by OPER2, so the release goes by holder. Row 4 is OPER2's mark and
    // must stay.
    insert(*m_user->database, {1, "OPER2", "01", "D", "C", 0, 0, -1, "T", "OPER1"});
    insert(*m_user->database, {2, "OPER1", "01", "D", "C", 0, 0, -1, "T", "OPER1"});
    insert(*m_user->database, {3, "OPER1", "01", "D", "C", 0, 0, 0, "M", "OPER1"});
    insert(*m_user->database, {4, "OPER2", "01", "D", "C", 0, -1, 0, "B", "OPER2"});
    QPointer<FrmObrix130000> window = open();
    QCOMPARE(events(), QStringList{kCaption + u" | Desmarco y desbloqueo 3 ofertas al ingresar a la administracion "
                                              "de ofertas previas  "_s});
    QCOMPARE(signals_().size(), 1);
    // The record is the user padded to 21 characters, a fixed text and a closing zero byte. The
    // byte is added separately because a literal would be cut off at it.
    QCOMPARE(signals_()[0].record, QByteArray("OPER1").leftJustified(21, ' ') + "28 01 " + QByteArray(1, '\0'));
    QCOMPARE(signals_()[0].port, int(m_user->simulator->port(1)));
    QCOMPARE(window->GEXConsulta->rowCount(), 4);
    QCOMPARE(lockOf(1), u"P/0/-/-"_s);
    QCOMPARE(lockOf(3), u"P/0/-/-"_s);
    QCOMPARE(lockOf(4), u"P/-1/B/OPER2"_s);
    // The opening left OPER1 holding nothing, so this tick gives the closing something to release.
    tick(window, 1);
    QCOMPARE(lockOf(1), u"P/-1/B/OPER1"_s);
    window->close();
    // The pointer is tested first because the window may be deleted on closing, not merely hidden.
    QTRY_VERIFY(!window || !window->isVisible());
    QCOMPARE(events().last(), kCaption + u" - Mercado de Reporto | Desmarco y desbloqueo 1 ofertas al salir de la "
                                         "administracion de ofertas previas  "_s);
    QCOMPARE(signals_().size(), 3); // opening, the tick, closing
    QCOMPARE(lockOf(1), u"P/0/-/-"_s);
    // Nothing held: nothing logged or sent.
    const qsizetype before = events().size();
    window = open();
    window->close();
    QCOMPARE(events().size(), before);
    QCOMPARE(signals_().size(), 3);
}

void TestPreviousOffers::markAndUnmarkForDeletion()
{
    // Kind V and side V lead to the words "vencimiento" and "Venta" in the expected events.
    insert(*m_user->database, {1, "OPER2", "01", "V", "V"});
    QPointer<FrmObrix130000> window = open();
    QCOMPARE(window->ContarMarcadas(), 0);
    tick(window, 1);
    QCOMPARE(lockOf(1), u"P/-1/B/OPER1"_s);
    // Counted at once: the row's lock cells follow the mark.
    QCOMPARE(window->ContarMarcadas(), 1);
    // The second click works on the mark the first one set, so the window must have kept the row's
    // new holder without a reload.
    tick(window, 1);
    QCOMPARE(lockOf(1), u"P/0/-/-"_s);
    QCOMPARE(window->ContarMarcadas(), 0);
    const QString caption = kCaption + u" - Mercado de Reporto | "_s;
    // Setting and removing the mark differ in more than the verb: the amount is grouped by
    // thousands in the second text alone.
    QCOMPARE(events(), (QStringList{caption + u"Marco vencimiento para eliminar No 1 del 09/03/2026 Tipo:Venta "
                                              "Emision:REPOA Plazo:7 Rendimiento:5.40 Monto:1234567.50"_s,
                                    caption + u"Desmarco vencimiento para eliminar No 1 del 09/03/2026 Tipo:Venta "
                                              "Emision:REPOA Plazo:7 Rendimiento:5.40 Monto:1,234,567.50"_s}));
    QCOMPARE(signals_().size(), 2);
    QCOMPARE(m_user->messages->texts(), QStringList());
}

// Another terminal took the row after this list was loaded: the tick goes back, the user learns
// who holds it, and nothing is logged or sent.
void TestPreviousOffers::lostRaceRestoresTheCell()
{
    insert(*m_user->database, {1, "OPER2"});
    QPointer<FrmObrix130000> window = open();
    // Between the check and the write: the check passes on the free row, then the other
    // terminal's mark lands (this runs after the window's own check), and this one's statement
    // changes nothing.
    connect(window->GEXConsulta, &ui::Grid::beforeChange, this, [this](int, bool *) {
        // Slots run in the order they were connected. This one is connected after the window
        // opened, so it comes after the window's own check and before the write.
        m_user->database->exec(
            u"UPDATE tqx_ordenes_p SET tqx_bande2 = -1, tqx_tipblo = 'B', tqx_codmib = 'OPER2' WHERE tqx_numord = 1"_s);
    });
    tick(window, 1);
    // The statement changed no row, so the name OPER2 can just come from a new read of the lock;
    // the loaded list still showed the row as free.
    QCOMPARE(m_user->messages->texts(),
             QStringList{u"La oferta ha sido bloqueada para borrar por OPER2 ...Verifique"_s});
    // A tick left standing would read as nonzero here, while an empty cell and 0 both count as
    // unmarked.
    QVERIFY(!testing::columnValues(window->GEXConsulta, u"tqx_bande2"_s).value(0).toInt());
    QCOMPARE(lockOf(1), u"P/-1/B/OPER2"_s);
    QCOMPARE(events(), QStringList());
    QCOMPARE(signals_().size(), 0);
}

void TestPreviousOffers::refusalsBeforeTheEdit_data()
{
    // clang-format off
    QTest::addColumn<QString>("change"); // what another terminal does after the load
    QTest::addColumn<QString>("refusal");
    QTest::newRow("marked for transfer by another")
        << u"UPDATE tqx_ordenes_p SET tqx_bander = -1, tqx_tipblo = 'T', tqx_codmib = 'OPER2'"_s
        << u"La oferta ha sido bloqueada para trasladar por OPER2 ...Verifique"_s;
    // The user's own lock refuses too when it is of another kind, since a deletion mark would
    // overwrite his transfer mark.
    QTest::newRow("held for transfer by the user himself")
        << u"UPDATE tqx_ordenes_p SET tqx_bander = -1, tqx_tipblo = 'T', tqx_codmib = 'OPER1'"_s
        << u"La oferta ha sido bloqueada para trasladar por OPER1 ...Verifique"_s;
    // The row vanished after the list was loaded. There is no holder to name, so the user gets a
    // text of its own.
    QTest::newRow("gone") << u"DELETE FROM tqx_ordenes_p"_s << u"La oferta no existe...Verifique"_s;
    // clang-format on
}

void TestPreviousOffers::refusalsBeforeTheEdit()
{
    QFETCH(QString, change);
    QFETCH(QString, refusal);
    insert(*m_user->database, {1, "OPER2"});
    QPointer<FrmObrix130000> window = open();
    // The change comes after the load and the grid still shows a free row, so the refusal has to
    // come from the database and not from the list.
    m_user->database->exec(change);
    tick(window, 1);
    QCOMPARE(m_user->messages->texts(), QStringList{refusal});
    QCOMPARE(testing::columnValues(window->GEXConsulta, u"tqx_bande2"_s), QStringList{u"0"_s});
    QCOMPARE(signals_().size(), 0);
    QCOMPARE(events(), QStringList());
}

void TestPreviousOffers::commandsNeedTheRightToDeal_data()
{
    // clang-format off
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("acceso");
    QTest::addColumn<QString>("parCas");
    // Each row breaks one condition and keeps the other two as a dealing user has them: the
    // access, the module and the house setting in turn.
    QTest::newRow("read only") << u"O"_s << u"R"_s << u"S"_s;
    QTest::newRow("administrator") << u"M"_s << u"C"_s << u"S"_s;
    QTest::newRow("house setting neither S nor N") << u"O"_s << u"C"_s << u""_s;
    // clang-format on
}

// No window, question, mark, lock or deletion; the list is still shown.
void TestPreviousOffers::commandsNeedTheRightToDeal()
{
    QFETCH(QString, modulo);
    QFETCH(QString, acceso);
    QFETCH(QString, parCas);
    // These are set before the window opens so that its opening runs under them as well.
    gModulo = modulo;
    gAcceso = acceso;
    gParCas = parCas;
    insert(*m_user->database, {1, "OPER1"});
    insert(*m_user->database, {2, "OPER1", "01", "D", "C", 0, -1, 0, "B", "OPER1"});
    QPointer<FrmObrix130000> window = open();
    // The release at opening runs (it only frees the user's own), unless there is no scope.
    const QString second = parCas.isEmpty() ? u"P/-1/B/OPER1"_s : u"P/0/-/-"_s;
    QCOMPARE(lockOf(2), second);
    // The release at opening has already sent a signal where there is a scope, so the commands are
    // measured against this count and not against 0.
    const int signalsBefore = int(signals_().size());
    QCOMPARE(window->GEXConsulta->rowCount(), 2);
    tick(window, 1);
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F6, Qt::Key_F8, Qt::Key_F12})
        press(window, key);
    QCOMPARE(m_opened, QStringList());
    // No message either: the keys for deletion must stop before they ask, and the tick before it
    // explains.
    QCOMPARE(m_user->messages->texts(), QStringList());
    QCOMPARE(lockOf(1), u"P/0/-/-"_s);
    QCOMPARE(lockOf(2), second);
    QCOMPARE(int(signals_().size()), signalsBefore);
}

void TestPreviousOffers::modificationUnderItsLock()
{
    insert(*m_user->database, {1, "OPER1"});
    // Row 2 is another user's, of kind V and side "*", so the hand-off is checked with values that
    // differ from the defaults of row 1.
    insert(*m_user->database, {2, "OPER2", "01", "V", "*"});
    QPointer<FrmObrix130000> window = open();
    select(window, 2);
    press(window, Qt::Key_F6);
    // While the repo window was open the row carried the user's modification lock.
    QCOMPARE(m_opened, QStringList{u"M/1300003 * 2 09/03/2026 V 010001 T77 P/0/M/OPER1"_s});
    // The value 2 and the client 010002 are stored in the second party's columns alone, so these
    // checks fail if the first party's are copied instead.
    QCOMPARE(OfertaSeleccionada.codse1, u"02"_s);
    QCOMPARE(OfertaSeleccionada.ctacoc, 2);
    QCOMPARE(OfertaSeleccionada.codclc, u"010002"_s);
    QCOMPARE(OfertaSeleccionada.codccm, u"01"_s);
    // The column is Null in the database and arrives as 0.
    QCOMPARE(OfertaSeleccionada.plaliq, qint16(0));
    QCOMPARE(lockOf(2), u"P/0/-/-"_s);
    QCOMPARE(signals_().size(), 2); // lock and release
    // Locking and releasing for a modification is signalled but not logged, unlike a deletion
    // mark.
    QCOMPARE(events(), QStringList());
    QCOMPARE(m_user->messages->texts(), QStringList());
}

void TestPreviousOffers::modificationOfALockedOfferIsRefused()
{
    insert(*m_user->database, {1, "OPER1"});
    QPointer<FrmObrix130000> window = open();
    tick(window, 1);
    // The user's own deletion mark blocks his modification: the lock needs a row that nobody
    // holds, himself included. The refusal comes before the repo window would open.
    press(window, Qt::Key_F6);
    QCOMPARE(m_opened, QStringList());
    QCOMPARE(m_user->messages->texts(),
             QStringList{u"La oferta ha sido bloqueada para borrar por OPER1 ...Verifique"_s});
    QCOMPARE(lockOf(1), u"P/-1/B/OPER1"_s);
    QCOMPARE(signals_().size(), 1); // the mark's only
}

void TestPreviousOffers::deletions_data()
{
    // clang-format off
    QTest::addColumn<QString>("parCas");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("states"); // of rows 1 (OPER1's), 2 (OPER2's, ticked), 3 (OPER2's, locked by OPER2)
    QTest::addColumn<QString>("event");
    const QString marked = u"Esta seguro que desea eliminar las ofertas previas marcadas?"_s;
    const QString all = u"Esta seguro que desea eliminar todas las ofertas previas?"_s;
    // Just row 2 goes, the one OPER1 ticked. Row 3 is marked as well, but by OPER2.
    QTest::newRow("marked, house")
        << u"S"_s << Qt::Key_F8 << marked << QStringList{"P", "B", "P"}
        << u"Eliminación de ofertas previas y/o vencimientos marcados de la casa: 1 eliminadas"_s;
    // The free row 1 joins the ticked row 2, while OPER2's lock keeps row 3.
    QTest::newRow("all, house")
        << u"S"_s << Qt::Key_F12 << all << QStringList{"B", "B", "P"}
        << u"Eliminación de todas las ofertas previas y/o vencimientos de la casa: 2 eliminadas"_s;
    // Under N rows 2 and 3 are OPER2's and lie outside the scope, so one row is deleted.
    QTest::newRow("all, user")
        << u"N"_s << Qt::Key_F12 << all << QStringList{"B", "P", "P"}
        << u"Eliminación de todas las ofertas previas y/o vencimientos del usuario: 1 eliminadas"_s;
    // clang-format on
}

void TestPreviousOffers::deletions()
{
    QFETCH(QString, parCas);
    QFETCH(Qt::Key, key);
    QFETCH(QString, question);
    QFETCH(QStringList, states);
    QFETCH(QString, event);
    gParCas = parCas;
    insert(*m_user->database, {1, "OPER1"});
    insert(*m_user->database, {2, "OPER2"});
    insert(*m_user->database, {3, "OPER2", "01", "D", "C", 0, -1, 0, "B", "OPER2"});
    QPointer<FrmObrix130000> window = open();
    // In the user scope row 2 is not in the list, so there is nothing to tick.
    if (parCas == QLatin1String("S"))
        tick(window, 2);
    // No changes nothing; Yes deletes.
    m_user->messages->answerNext(ui::Answer::No);
    press(window, key);
    QCOMPARE(m_user->messages->last().text, question);
    QCOMPARE(m_user->messages->last().title, u"KAV - Eliminación de Ofertas Previas"_s);
    // The second button is the default of this question, as it cannot be undone from here by a
    // second press.
    QCOMPARE(m_user->messages->last().defaultButton, 2);
    for (int number = 1; number <= 3; ++number)
        QVERIFY(lockOf(number).startsWith(u"P/"_s));
    const int signalsBefore = int(signals_().size());
    m_user->messages->answerNext(ui::Answer::Yes);
    press(window, key);
    for (int number = 1; number <= 3; ++number)
        QCOMPARE(lockOf(number).left(1), states[number - 1]);
    for (int number = 1; number <= 3; ++number) {
        if (states[number - 1] != QLatin1String("B"))
            continue;
        db::Recordset row = m_user->database->query(
            u"SELECT tqx_codmie, tqx_codacb, tqx_f_proc FROM tqx_ordenes_p WHERE tqx_numord = ?"_s, {number});
        row.moveFirst();
        // Row 2 was inserted as OPER2's, so this shows that the deletion puts the deleting user in
        // the owner's place.
        QCOMPARE(row.text(u"tqx_codmie"_s), u"OPER1"_s);
        QCOMPARE(row.text(u"tqx_codacb"_s), u"A01"_s);
        QCOMPARE(row.dateTime(u"tqx_f_proc"_s), QDateTime(kToday, QTime(10, 30)));
    }
    QCOMPARE(events().last(), kCaption + u" - Mercado de Reporto | "_s + event);
    // One signal per command, not per row: "all, house" deletes two rows and still adds one.
    QCOMPARE(int(signals_().size()), signalsBefore + 1);
    // Again: nothing left to delete, nothing sent.
    m_user->messages->answerNext(ui::Answer::Yes);
    press(window, key);
    // The last message now says there is nothing to delete, so a repeated command ends without an
    // event or a signal.
    QVERIFY(m_user->messages->last().text.startsWith(u"No hay "_s));
    QCOMPARE(int(signals_().size()), signalsBefore + 1);
}

void TestPreviousOffers::newPreviousOffers()
{
    QPointer<FrmObrix130000> window = open();
    // F2 opens the repo window for side C and F4 for side V. Both pass action "I" with option
    // 1300002, where a modification passes "M" with 1300003.
    press(window, Qt::Key_F2);
    press(window, Qt::Key_F4);
    // An empty list: the commands on a row do nothing.
    press(window, Qt::Key_F6);
    press(window, Qt::Key_F8);
    // Two openings for four keys: F6 found no offer to modify, and F8 neither asked nor reported
    // anything.
    QCOMPARE(m_opened.size(), 2);
    QVERIFY2(m_opened[0].startsWith(u"I/1300002 C "_s), qPrintable(m_opened[0]));
    QVERIFY2(m_opened[1].startsWith(u"I/1300002 V "_s), qPrintable(m_opened[1]));
    QCOMPARE(m_user->messages->texts(), QStringList());
}

// The exchange refuses the signal (39): the mark stands, and the refusal is a warning of the log.
void TestPreviousOffers::refusedSignalIsLoggedAndChangesNothing()
{
    // The fixture's user goes first: its end puts the session back.
    m_session.reset();
    m_user.reset();
    // The simulator is told when it starts to answer this call with 39, so the user from init()
    // cannot be reused.
    m_user = std::make_unique<SignedOnUser>(QStringList{u"--reply-for"_s, u"enviar_senal=39"_s});
    m_session = std::make_unique<testing::OrderSession>(*m_user, QTime(10, 30), HouseAccount{u"0199"_s, 42, u"03"_s});
    // The globals from init() went with the old session, so they are set again before the window
    // opens.
    gTipoMercado = u"R"_s;
    gNomMercado = u"Mercado de Reporto"_s;
    gEstadoPrimario = u"A"_s;
    gParCas = u"S"_s;
    setColours();
    insert(*m_user->database, {1, "OPER2"});
    QPointer<FrmObrix130000> window = open();
    tick(window, 1);
    // The mark is written whatever the exchange answers; a refused signal does not undo it.
    QCOMPARE(lockOf(1), u"P/-1/B/OPER1"_s);
    QCOMPARE(signals_().size(), 1);
    db::Recordset rows = m_user->events(0);
    QStringList kinds;
    // The type goes in front of the first 28 characters, enough to tell the event from the warning
    // without comparing the whole text.
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        kinds << rows.text(u"tqx_tiplog"_s) + u' ' + rows.text(u"tqx_suceso"_s).left(28);
    QCOMPARE(kinds.size(), 2);
    QCOMPARE(kinds[0], u"1 Marco oferta previa para eli"_s);
    // The mark gives a row of type 1, and the refusal a second row of type 2 that begins with the
    // same text.
    QVERIFY2(kinds[1].startsWith(u"2 Marco oferta previa para eli"_s), qPrintable(kinds[1]));
    // The refusal stays in the log; the user is not interrupted, as his mark took effect.
    QCOMPARE(m_user->messages->texts(), QStringList());
}

// These tests show real widgets, so the main function has to create a GUI application.
QTEST_MAIN(TestPreviousOffers)
#include "tst_previousoffers.moc"
#include "tests/support/terminalstate.h"
