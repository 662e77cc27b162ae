// The marks and locks of the previous offers as two terminals of a database meet them: each step
// on a row in each prior state, by its holder, another user of the house, a user of another house
// and a house of no valid setting; the race of two connections for one row; the deletions by
// scope; the lock query, its refusal and the event texts.

#include "offers/previousofferlocks.h"
#include "tests/support/databasesession.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

using namespace vaduru;
using namespace vaduru::prevoffer;
using namespace Qt::Literals::StringLiterals;

namespace {

// Rows are stored and looked up under this date, because an offer's key is its number and date
// together. The lock query test asks for the day after to get a miss, and the event texts print it
// as 09/03/2026.
const QDate kDate(2026, 3, 9);

// A row: number, owner, house, state, deletion mark, transfer mark, lock kind, holder.
struct Row {
    // run() acts on number 7, so a test that goes through it must insert a row with this number
    // first.
    int numord;
    const char *codmie;
    const char *codcas;
    const char *state;
    // The marks are QVariant, not int, so that a case can store Null beside 0, -1 and 1.
    QVariant bande2;
    QVariant bander;
    // In these cases "B" goes with the deletion mark, "T" with the transfer mark and "M" with a
    // modification lock, which has no mark column of its own. An empty text is stored as Null.
    const char *tipblo;
    const char *codmib;
};

// A free row holds Null, not an empty text, in its lock columns; the refused cases on a free row
// expect "-" back for both. The pointer is tested before it is read, so a null pointer gives Null
// as well.
QVariant textOrNull(const char *text)
{
    return text && *text ? QVariant(QString::fromLatin1(text)) : QVariant();
}

// The agent is fixed at A09, while the deletion tests delete as A01, so a rewritten agent can be
// told from an untouched one. The processing time tqx_f_proc is not in the list, and those tests
// expect it to be Null on rows that were not deleted.
void insert(testing::TestDatabase &db, const Row &row)
{
    db.exec(
        u"INSERT INTO tqx_ordenes_p (tqx_numord, tqx_fecord, tqx_estado, tqx_codmie, tqx_codcas, tqx_codacb, "
        "tqx_bande2, tqx_bander, tqx_tipblo, tqx_codmib, tqx_tiptra) VALUES (?, ?, ?, ?, ?, 'A09', ?, ?, ?, ?, 'D')"_s,
        {row.numord, kDate, QString::fromLatin1(row.state), QString::fromLatin1(row.codmie),
         QString::fromLatin1(row.codcas), row.bande2, row.bander, textOrNull(row.tipblo), textOrNull(row.codmib)});
}

// The row's marks and lock as "bande2/bander/tipblo/codmib" ("-" for Null).
QString stateOf(testing::TestDatabase &db, int numord)
{
    // The row is read through the fixture and not through the terminal's connection, so the check
    // does not depend on the connection that ran the step.
    db::Recordset row = db.query(u"SELECT tqx_bande2, tqx_bander, tqx_tipblo, tqx_codmib FROM tqx_ordenes_p "
                                 "WHERE tqx_numord = ? AND tqx_fecord = ?"_s,
                                 {numord, kDate});
    row.moveFirst();
    QStringList parts;
    for (const char *column : {"tqx_bande2", "tqx_bander", "tqx_tipblo", "tqx_codmib"}) {
        const QString name = QString::fromLatin1(column);
        // Null and an empty text stay distinct: Null gives "-", an empty text would leave nothing
        // between the slashes. A step that wrote "" instead of Null on release would therefore
        // fail.
        parts << (row.isNull(name) ? u"-"_s : row.text(name));
    }
    return parts.join(u'/');
}

// The users of the cases: two of house 01, one of house 02.
LockScope scopeOf(const QString &who)
{
    // The text names the user first, but LockScope takes the house first, hence the order 1, 0, 2
    // below: "OPER1/01/S" becomes house 01, user OPER1, setting S.
    const QStringList parts = who.split(u'/'); // user/house/setting
    return {parts.value(1), parts.value(0), parts.value(2)};
}

// The steps are values so that a table row can name one. A new step also needs a case in run();
// without it run() returns -1.
enum class Step { MarkDeletion, UnmarkDeletion, MarkTransfer, UnmarkTransfer, Lock, Release, ReleaseAll };

// Passes on the number of rows the called function says it changed. With a single row in the table
// that is 1 when the step took effect and 0 when it was refused.
int run(db::Connection &connection, Step step, const LockScope &scope)
{
    // ReleaseAll is the one step that ignores this key: it takes just the scope and finds the
    // user's rows itself.
    const OfferKey key{7, kDate};
    switch (step) {
    case Step::MarkDeletion: return markOffer(connection, Mark::Deletion, key, scope);
    case Step::UnmarkDeletion: return unmarkOffer(connection, Mark::Deletion, key, scope);
    case Step::MarkTransfer: return markOffer(connection, Mark::Transfer, key, scope);
    case Step::UnmarkTransfer: return unmarkOffer(connection, Mark::Transfer, key, scope);
    case Step::Lock: return lockForModification(connection, key, scope);
    case Step::Release: return releaseModification(connection, key, scope);
    case Step::ReleaseAll: return releaseAll(connection, scope);
    }
    // No row count is negative, so a step without a case fails its comparison instead of passing
    // for a refusal.
    return -1;
}

// The connection a terminal opens with the database account, rights and all.
class Terminal {
public:
    // A terminal of house 01, signed on: the house's previous offers are its own.
    explicit Terminal(testing::TestDatabase &db)
    {
        // Every terminal signs on as OPER1, the second one of the race too. Who acts in a step is
        // decided by the LockScope given to run(), not by this sign-on.
        testing::signOnToDatabase(db, QStringLiteral("OPER1"), QStringLiteral("01"));
        connection.open(QString::fromLatin1(testing::TestDatabase::kAlias), db.accounts().databaseAccount,
                        db.accounts().databasePassword);
    }
    // The tests declare the database before the terminal, so the terminal is destroyed first and
    // its connection closes while the database still exists.
    ~Terminal() { connection.close(); }
    // One connection per object: two Terminals in a test are two separate connections to the same
    // database.
    db::Connection connection;
};

} // namespace

// QTest stores table cells by meta type, and addColumn and QFETCH need it declared for a type of
// our own. The macro specialises a Qt template, so it stands outside the namespace.
Q_DECLARE_METATYPE(Step)

class TestPreviousOfferLocks : public QObject {
    Q_OBJECT

private slots:
    void stepByPriorStateHolderAndScope_data();
    void stepByPriorStateHolderAndScope();
    void twoTerminalsRaceForOneRow_data();
    void twoTerminalsRaceForOneRow();
    void deletionsByScope_data();
    void deletionsByScope();
    void unmarkAllFreesOnlyTheUsersTransferMarks();
    void lockQueryAndItsRefusal();
    void eventTexts();
};

// The values of a row must follow the order of the addColumn calls. The first seven columns are
// the step and the row before it, then come the acting user, the expected count and the row after
// it. A refused case repeats its starting state as the result, so a partial write shows up even
// when the count is 0.
void TestPreviousOfferLocks::stepByPriorStateHolderAndScope_data()
{
    // clang-format off
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QVariant>("bande2");
    QTest::addColumn<QVariant>("bander");
    QTest::addColumn<QString>("tipblo");
    QTest::addColumn<QString>("codmib");
    QTest::addColumn<QString>("who"); // user/house/gParCas
    QTest::addColumn<int>("changed");
    QTest::addColumn<QString>("after");

    const QVariant none;
    // Undoing a mark writes 0 to it and Null to kind and holder, so a released row looks the same
    // as one that was never held.
    const QString free = u"0/0/-/-"_s;
    // Setting S opens the rows of the whole house, which is why this user may act on rows of
    // OPER2.
    const QString self = u"OPER1/01/S"_s;
    // The same user under N reaches just the rows he owns. The next pair of cases differs in the
    // owner alone: OPER2's row gives 0, OPER1's gives 1.
    const QString selfAlone = u"OPER1/01/N"_s;
    const QString otherHouse = u"OPER9/02/S"_s;
    // A setting that is neither S nor N selects no row, not even the user's own; it must not fall
    // back to one of the two scopes.
    const QString noSetting = u"OPER1/01/X"_s;
    const Step del = Step::MarkDeletion;
    QTest::newRow("deletion mark, free row of the house") << del << "OPER2" << "P" << QVariant(0) << QVariant(0) << "" << "" << self << 1 << "-1/0/B/OPER1";
    // Null marks count as free. The step writes its own mark and leaves the other one as it was,
    // so tqx_bander is still Null afterwards: "-1/-/B/OPER1".
    QTest::newRow("deletion mark, empty marks") << del << "OPER2" << "P" << none << none << "" << "" << self << 1 << "-1/-/B/OPER1";
    QTest::newRow("deletion mark, another's row, user scope") << del << "OPER2" << "P" << QVariant(0) << QVariant(0) << "" << "" << selfAlone << 0 << free;
    QTest::newRow("deletion mark, own row, user scope") << del << "OPER1" << "P" << QVariant(0) << QVariant(0) << "" << "" << selfAlone << 1 << "-1/0/B/OPER1";
    QTest::newRow("deletion mark, another house") << del << "OPER2" << "P" << QVariant(0) << QVariant(0) << "" << "" << otherHouse << 0 << free;
    QTest::newRow("deletion mark, house setting neither S nor N") << del << "OPER1" << "P" << QVariant(0) << QVariant(0) << "" << "" << noSetting << 0 << free;
    QTest::newRow("deletion mark, transfer mark of another") << del << "OPER1" << "P" << QVariant(0) << QVariant(-1) << "T" << "OPER2" << self << 0 << "0/-1/T/OPER2";
    // Being the holder is not enough. A lock of another kind refuses the mark even when the same
    // user holds it, otherwise the mark would overwrite his modification lock.
    QTest::newRow("deletion mark, own modification lock") << del << "OPER1" << "P" << QVariant(0) << QVariant(0) << "M" << "OPER1" << self << 0 << "0/0/M/OPER1";
    // The row is free and the user's own; its state B alone refuses the mark.
    QTest::newRow("deletion mark, deleted row") << del << "OPER1" << "B" << QVariant(0) << QVariant(0) << "" << "" << self << 0 << free;
    QTest::newRow("deletion unmark, own mark") << Step::UnmarkDeletion << "OPER2" << "P" << QVariant(-1) << QVariant(0) << "B" << "OPER1" << self << 1 << free;
    // A set mark may be stored as 1 as well as -1. An unmark that looked for -1 alone would change
    // nothing here and leave the row held.
    QTest::newRow("deletion unmark, a grid tick stored 1") << Step::UnmarkDeletion << "OPER2" << "P" << QVariant(1) << QVariant(0) << "B" << "OPER1" << self << 1 << free;
    QTest::newRow("deletion unmark, another's mark") << Step::UnmarkDeletion << "OPER2" << "P" << QVariant(-1) << QVariant(0) << "B" << "OPER2" << self << 0 << "-1/0/B/OPER2";
    // The unmark checks the kind as well as the holder: OPER1 holds this row, but for transfer, so
    // undoing a deletion mark leaves it alone.
    QTest::newRow("deletion unmark, own transfer mark") << Step::UnmarkDeletion << "OPER1" << "P" << QVariant(0) << QVariant(-1) << "T" << "OPER1" << self << 0 << "0/-1/T/OPER1";
    QTest::newRow("transfer mark, free row") << Step::MarkTransfer << "OPER2" << "P" << QVariant(0) << QVariant(0) << "" << "" << self << 1 << "0/-1/T/OPER1";
    QTest::newRow("transfer mark, deletion mark of another") << Step::MarkTransfer << "OPER2" << "P" << QVariant(-1) << QVariant(0) << "B" << "OPER2" << self << 0 << "-1/0/B/OPER2";
    QTest::newRow("transfer unmark, own mark") << Step::UnmarkTransfer << "OPER2" << "P" << QVariant(0) << QVariant(-1) << "T" << "OPER1" << self << 1 << free;
    QTest::newRow("transfer unmark, another's mark") << Step::UnmarkTransfer << "OPER2" << "P" << QVariant(0) << QVariant(-1) << "T" << "OPER2" << self << 0 << "0/-1/T/OPER2";
    QTest::newRow("modification lock, free row") << Step::Lock << "OPER2" << "P" << QVariant(0) << QVariant(0) << "" << "" << self << 1 << "0/0/M/OPER1";
    QTest::newRow("modification lock, another house's row") << Step::Lock << "OPER2" << "P" << QVariant(0) << QVariant(0) << "" << "" << otherHouse << 0 << free;
    QTest::newRow("modification lock, another's row, user scope") << Step::Lock << "OPER2" << "P" << QVariant(0) << QVariant(0) << "" << "" << selfAlone << 0 << free;
    QTest::newRow("modification lock, transfer mark of another") << Step::Lock << "OPER1" << "P" << QVariant(0) << QVariant(-1) << "T" << "OPER2" << self << 0 << "0/-1/T/OPER2";
    QTest::newRow("modification release, own lock") << Step::Release << "OPER2" << "P" << QVariant(0) << QVariant(0) << "M" << "OPER1" << self << 1 << free;
    QTest::newRow("modification release, another's lock") << Step::Release << "OPER2" << "P" << QVariant(0) << QVariant(0) << "M" << "OPER2" << self << 0 << "0/0/M/OPER2";
    // The release goes by holder, not owner: the row is OPER2's, the mark OPER1's, and scope S
    // covers both.
    QTest::newRow("release all, own transfer mark") << Step::ReleaseAll << "OPER2" << "P" << QVariant(0) << QVariant(-1) << "T" << "OPER1" << self << 1 << free;
    QTest::newRow("release all, own deletion mark") << Step::ReleaseAll << "OPER1" << "P" << QVariant(-1) << QVariant(0) << "B" << "OPER1" << selfAlone << 1 << free;
    QTest::newRow("release all, another's mark") << Step::ReleaseAll << "OPER2" << "P" << QVariant(-1) << QVariant(0) << "B" << "OPER2" << self << 0 << "-1/0/B/OPER2";
    // Releasing everything passes over rows in state B, so a deleted row keeps the mark and lock
    // it was deleted with.
    QTest::newRow("release all, own lock on a deleted row") << Step::ReleaseAll << "OPER1" << "B" << QVariant(-1) << QVariant(0) << "B" << "OPER1" << self << 0 << "-1/0/B/OPER1";
    // The holder matches, but the row lies in house 01 and the scope is house 02. The release
    // needs both to agree.
    QTest::newRow("release all, own lock in another house") << Step::ReleaseAll << "OPER2" << "P" << QVariant(0) << QVariant(0) << "M" << "OPER9" << otherHouse << 0 << "0/0/M/OPER9";
    // clang-format on
}

void TestPreviousOfferLocks::stepByPriorStateHolderAndScope()
{
    QFETCH(Step, step);
    QFETCH(QString, owner);
    QFETCH(QString, state);
    QFETCH(QVariant, bande2);
    QFETCH(QVariant, bander);
    QFETCH(QString, tipblo);
    QFETCH(QString, codmib);
    QFETCH(QString, who);
    QFETCH(int, changed);
    QFETCH(QString, after);
    testing::TestDatabase db;
    // Row keeps bare pointers, so the byte arrays need names of their own; pointers into
    // temporaries would dangle before insert() reads them.
    const QByteArray ownerText = owner.toLatin1(), stateText = state.toLatin1(), tipbloText = tipblo.toLatin1(),
                     codmibText = codmib.toLatin1();
    insert(db, {7, ownerText.constData(), "01", stateText.constData(), bande2, bander, tipbloText.constData(),
                codmibText.constData()});
    Terminal terminal(db);
    // The count and the stored row are checked separately: the count is what a caller acts on, the
    // row is what the other terminals will see.
    QCOMPARE(run(terminal.connection, step, scopeOf(who)), changed);
    QCOMPARE(stateOf(db, 7), after);
}

// The refusals name OPER1, since that terminal goes first, and the verb follows the kind of lock
// it took: borrar, trasladar or modificar.
void TestPreviousOfferLocks::twoTerminalsRaceForOneRow_data()
{
    // clang-format off
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("deletion marks") << Step::MarkDeletion << u"La oferta ha sido bloqueada para borrar por OPER1 ...Verifique"_s;
    QTest::newRow("transfer marks") << Step::MarkTransfer << u"La oferta ha sido bloqueada para trasladar por OPER1 ...Verifique"_s;
    QTest::newRow("modification locks") << Step::Lock << u"La oferta ha sido bloqueada para modificar por OPER1 ...Verifique"_s;
    // clang-format on
}

// Two users of the house both saw the row free and both act: the first statement takes it, the
// second changes nothing and its user learns who holds it.
void TestPreviousOfferLocks::twoTerminalsRaceForOneRow()
{
    QFETCH(Step, step);
    QFETCH(QString, refusal);
    testing::TestDatabase db;
    // The row belongs to OPER2, who comes second and loses, so owning an offer does not help
    // against the user who holds it.
    insert(db, {7, "OPER2", "01", "P", 0, 0, "", ""});
    Terminal first(db);
    Terminal second(db);
    // The second terminal looks before the first one acts. A free row passes for whatever kind is
    // asked, so "B" serves the three steps alike.
    QVERIFY(EstadoBloqueo(second.connection, {7, kDate})->freeOrHeldAs(u"OPER2"_s, "B"));
    QCOMPARE(run(first.connection, step, scopeOf(u"OPER1/01/S"_s)), 1);
    QCOMPARE(run(second.connection, step, scopeOf(u"OPER2/01/S"_s)), 0);
    // The refused statement returns just 0; the name of the holder comes from reading the row
    // again. The result must be tested for a row before it is dereferenced.
    const std::optional<LockState> state = EstadoBloqueo(second.connection, {7, kDate});
    QVERIFY(state && state->locked());
    QCOMPARE(lockRefusalText(*state), refusal);
    // Nor may the loser's release free what the winner holds.
    QCOMPARE(run(second.connection, Step::ReleaseAll, scopeOf(u"OPER2/01/S"_s)), 0);
    // A count of 1 proves that the winner's lock outlived the loser's release; had it been freed,
    // nothing would be left to change here.
    QCOMPARE(run(first.connection, Step::ReleaseAll, scopeOf(u"OPER1/01/S"_s)), 1);
}

void TestPreviousOfferLocks::deletionsByScope_data()
{
    // clang-format off
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("parCas");
    QTest::addColumn<QList<int>>("deleted");
    // 1 free (OPER1's), 2 OPER1's deletion mark on OPER2's row, 3 OPER2's deletion mark on OPER1's
    // row, 4 OPER1's transfer mark, 5 free of OPER2, 6 another house's free row, 7 OPER1's deletion
    // mark on an already deleted row.
    QTest::newRow("marked, house") << false << "S" << QList<int>{2};
    // Nothing qualifies: OPER1's own deletion mark sits on OPER2's row 2, outside the user scope,
    // and his row 3 is marked by somebody else.
    QTest::newRow("marked, user") << false << "N" << QList<int>{};
    // House-wide, a row must be free or carry the user's own deletion mark. Row 3 is held by OPER2
    // and row 4 is held for transfer, so both stay.
    QTest::newRow("all, house") << true << "S" << QList<int>{1, 2, 5};
    // In the user scope ownership decides and locks do not: row 3 goes although OPER2 marked it,
    // and row 4 although it is held for transfer.
    QTest::newRow("all, user") << true << "N" << QList<int>{1, 3, 4};
    QTest::newRow("all, no setting") << true << "X" << QList<int>{};
    // clang-format on
}

void TestPreviousOfferLocks::deletionsByScope()
{
    QFETCH(bool, all);
    QFETCH(QString, parCas);
    QFETCH(QList<int>, deleted);
    testing::TestDatabase db;
    // The deletion stamps the server's time on the row. With the clock pinned the test can compare
    // it exactly with 11:05:00.
    db.pinServerClock(QDateTime(kDate, QTime(11, 5, 0)));
    insert(db, {1, "OPER1", "01", "P", 0, 0, "", ""});
    insert(db, {2, "OPER2", "01", "P", -1, 0, "B", "OPER1"});
    insert(db, {3, "OPER1", "01", "P", -1, 0, "B", "OPER2"});
    insert(db, {4, "OPER1", "01", "P", 0, -1, "T", "OPER1"});
    insert(db, {5, "OPER2", "01", "P", 0, 0, "", ""});
    insert(db, {6, "OPER9", "02", "P", 0, 0, "", ""});
    insert(db, {7, "OPER1", "01", "B", -1, 0, "B", "OPER1"});
    Terminal terminal(db);
    const LockScope scope{u"01"_s, u"OPER1"_s, parCas};
    const int changed =
        all ? deleteAll(terminal.connection, scope, u"A01"_s) : deleteMarked(terminal.connection, scope, u"A01"_s);
    // The count also speaks for row 7, which the loop below does not read: deleting it a second
    // time would make the count one too high.
    QCOMPARE(changed, int(deleted.size()));
    for (int number = 1; number <= 6; ++number) {
        db::Recordset row = db.query(u"SELECT tqx_estado, tqx_codmie, tqx_codacb, tqx_f_proc, tqx_tipblo FROM "
                                     "tqx_ordenes_p WHERE tqx_numord = ?"_s,
                                     {number});
        row.moveFirst();
        if (deleted.contains(number)) {
            // The deleting user, agent and time; the marks and lock stay as they were.
            QCOMPARE(row.text(u"tqx_estado"_s), u"B"_s);
            QCOMPARE(row.text(u"tqx_codmie"_s), u"OPER1"_s);
            QCOMPARE(row.text(u"tqx_codacb"_s), u"A01"_s);
            QCOMPARE(row.dateTime(u"tqx_f_proc"_s), QDateTime(kDate, QTime(11, 5, 0)));
        } else {
            // The row number goes into the message because a failure inside a loop does not
            // otherwise tell which row it was.
            QVERIFY2(row.text(u"tqx_estado"_s) == QLatin1String("P"), qPrintable(QString::number(number)));
            QVERIFY(row.isNull(u"tqx_f_proc"_s));
        }
    }
}

void TestPreviousOfferLocks::unmarkAllFreesOnlyTheUsersTransferMarks()
{
    testing::TestDatabase db;
    insert(db, {1, "OPER1", "01", "P", 0, -1, "T", "OPER1"});
    insert(db, {2, "OPER2", "01", "P", 0, -1, "T", "OPER1"});
    insert(db, {3, "OPER2", "01", "P", 0, -1, "T", "OPER2"});
    insert(db, {4, "OPER1", "01", "P", -1, 0, "B", "OPER1"});
    Terminal terminal(db);
    // Rows 1 and 2 are counted: both are marked by OPER1, whoever owns them. Row 3 is another
    // user's mark and row 4 a deletion mark, so both must come through unchanged.
    QCOMPARE(unmarkAllTransfers(terminal.connection, {u"01"_s, u"OPER1"_s, u"S"_s}), 2);
    QCOMPARE(stateOf(db, 1), u"0/0/-/-"_s);
    QCOMPARE(stateOf(db, 2), u"0/0/-/-"_s);
    QCOMPARE(stateOf(db, 3), u"0/-1/T/OPER2"_s);
    QCOMPARE(stateOf(db, 4), u"-1/0/B/OPER1"_s);
}

void TestPreviousOfferLocks::lockQueryAndItsRefusal()
{
    testing::TestDatabase db;
    // State B and the kind "X" show that the query filters on neither; it reports the lock it
    // finds.
    insert(db, {7, "OPER1", "01", "B", 0, 0, "X", "OPER2"});
    Terminal terminal(db);
    // Whatever the row's state: an unknown kind has no name.
    const std::optional<LockState> state = EstadoBloqueo(terminal.connection, {7, kDate});
    QVERIFY(state);
    // The two spaces in a row are right: the name of the kind is empty and the text around it
    // stays.
    QCOMPARE(lockRefusalText(*state), u"La oferta ha sido bloqueada para  por OPER2 ...Verifique"_s);
    // The same number on the next day is another offer, so the result is empty. An unknown number
    // gives the same, and callers must tell "no row" from "not locked".
    QVERIFY(!EstadoBloqueo(terminal.connection, {7, kDate.addDays(1)}));
    QVERIFY(!EstadoBloqueo(terminal.connection, {70000, kDate}));
}

void TestPreviousOfferLocks::eventTexts()
{
    // The kind V is worded "vencimiento" and the side V "Venta". With kind D and side "*" below,
    // the same offer reads "oferta previa" and "Cruzada".
    MarkedOffer offer{40001, kDate, 7, u"BE2031A"_s, 5.4, u"V"_s, 1234567.5, u"V"_s};
    QCOMPARE(markEventText(Mark::Deletion, true, offer),
             u"Marco vencimiento para eliminar No 40001 del 09/03/2026 Tipo:Venta Emision:BE2031A Plazo:7 "
             "Rendimiento:5.40 Monto:1234567.50"_s);
    offer.tiptra = u"D"_s;
    offer.tipord = u"*"_s;
    // The amount is grouped by thousands when a mark is removed and not when it is set: 1234567.5
    // gives 1,234,567.50 here and 1234567.50 above.
    QCOMPARE(markEventText(Mark::Transfer, false, offer),
             u"Desmarco oferta previa para trasladar No 40001 del 09/03/2026 Tipo:Cruzada Emision:BE2031A Plazo:7 "
             "Rendimiento:5.40 Monto:1,234,567.50"_s);
    // Window and moment choose the wording. The two spaces at the end belong to the text, and the
    // noun stays plural for a count of 1.
    QCOMPARE(releaseEventText(3, Window::Administration, Moment::Opening),
             u"Desmarco y desbloqueo 3 ofertas al ingresar a la administracion de ofertas previas  "_s);
    QCOMPARE(releaseEventText(1, Window::Transfer, Moment::Closing),
             u"Desmarco y desbloqueo 1 ofertas al salir del traslado de ofertas previas  "_s);
    // The setting of the scope picks the ending: S gives "de la casa", N gives "del usuario".
    const LockScope house{u"01"_s, u"OPER1"_s, u"S"_s};
    QCOMPARE(deleteAllEventText(5, house),
             u"Eliminación de todas las ofertas previas y/o vencimientos de la casa: 5 eliminadas"_s);
    QCOMPARE(markAllEventText(4, house),
             u"Marcar todas las ofertas previas y/o vencimientos de la casa para trasladar: 4 marcadas"_s);
    QCOMPARE(
        unmarkAllEventText(2, {u"01"_s, u"OPER1"_s, u"N"_s}),
        u"Desmarcar todas las ofertas previas y/o vencimientos del usuario marcadas para trasladar: 2 desmarcadas"_s);
    QCOMPARE(deleteMarkedEventText(2, {u"01"_s, u"OPER1"_s, u"N"_s}),
             u"Eliminación de ofertas previas y/o vencimientos marcados del usuario: 2 eliminadas"_s);
}

// These tests need no window, so the main function creates an application object without a GUI.
QTEST_GUILESS_MAIN(TestPreviousOfferLocks)
#include "tst_previousofferlocks.moc"
