/*
 * Checks LoadParametros and LoadColores, which fill global variables from database rows for one
 * terminal family, "R" (repo) or "O" (the other). A test puts rows in a test database through
 * parameter() or colour(), calls a loader, then compares the gPar or gColor globals. Those globals
 * outlive a test, so init() clears the parameter ones and several tests dirty them on purpose to
 * see what a load overwrites. Failures are observed in two places: messages shown to the user,
 * caught by a recorder, and error rows written to the log table. Several tests also require that
 * gCnnPara is closed again after the call.
 */
#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "platform/ui/conversions.h"
#include "tests/core/sessionfixture.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

using namespace vaduru;
using testing::resetSession;
using testing::TestDatabase;

class TestMarketParameters : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and, for data-driven tests,
    // around each data row, so rows inserted by one case are not there for the next.
    void init();
    void cleanup();

    void repoFamilyReadsItsOwnRows();
    void otherFamilyReadsEveryLetterButRepo();
    void nullColumnsGiveNAndZero();
    void termsRoundHalfToEven_data();
    void termsRoundHalfToEven();
    void switchingFamilyLeavesNothingBehind();
    void unknownFamilyChangesNothing();
    void unreadableViewChangesNothingAndIsShown();

    void builtInColoursOfEachFamily_data();
    void builtInColoursOfEachFamily();
    void tableColoursOverrideWithAmpersand();
    void nullOrUnreadableColourRowIsSkipped();
    void demonstrationDataLoadsWhole();

private:
    // The state "A" marks a row in force and is the default here; a row stored with "I" is ignored
    // by the load, as the SP row of the "O" test shows. Numbers go in as QVariant so that a
    // fraction such as 2.5, or a null, reaches the column unchanged.
    void parameter(const QString &letter, const QString &code, const QVariant &nu1, const QVariant &nu2,
                   const QVariant &ca1, const QString &state = QStringLiteral("A"))
    {
        m_db->exec(QStringLiteral("INSERT INTO tqx_parametros (tqx_parmer, tqx_tippar, tqx_parnu1, tqx_parnu2, "
                                  "tqx_parca1, tqx_estado) VALUES (?, ?, ?, ?, ?, ?)"),
                   {letter, code, nu1, nu2, ca1, state});
    }
    // The colour text is stored without the leading ampersand: "HFF0000" in the table becomes
    // "&HFF0000" in the global.
    void colour(const QString &letter, const QString &code, const QVariant &rgb)
    {
        m_db->exec(QStringLiteral("INSERT INTO tqx_para_color (tqx_parmer, tqx_tippar, tqx_vb_rgb) VALUES (?, ?, ?)"),
                   {letter, code, rgb});
    }
    // The error rows the loads wrote: origin and description.
    QStringList loggedErrors()
    {
        // Only rows of type '3' are read, and they are sorted by description, so callers can
        // compare the whole list without depending on the order in which errors were logged.
        QStringList rows;
        db::Recordset rs = m_db->query(QStringLiteral(
            "SELECT tqx_orilog, tqx_suceso FROM tqx_log_cliente WHERE tqx_tiplog = '3' ORDER BY tqx_suceso"));
        for (; !rs.eof(); rs.moveNext())
            rows << rs.text(QStringLiteral("tqx_orilog")) + QLatin1String(": ") + rs.text(QStringLiteral("tqx_suceso"));
        return rows;
    }

    // A null that still carries the type double, used for the number columns, whereas a plain
    // QVariant() has no type at all.
    const QVariant null = QVariant(QMetaType::fromType<double>());
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<testing::MessageRecorder> m_messages;
};

void TestMarketParameters::init()
{
    // The database has to exist before its accounts can be copied into the globals below.
    m_db = std::make_unique<TestDatabase>();
    resetSession();
    gDbUsuario = m_db->accounts().databaseAccount;
    gDbClave = m_db->accounts().databasePassword;
    // The recorder is new for each test, so a count of 0 or 1 refers to that test alone.
    m_messages = std::make_unique<testing::MessageRecorder>();
    // Text flags start empty, which is neither "S" nor "N". A later "N" was therefore written by
    // the load and is not a leftover.
    for (QString *text : {&gParVM, &gParPA, &gParPC, &gParPP, &gParSC, &gParSP, &gParSR, &gParTN})
        text->clear();
    for (qint16 *number : {&gParRA1, &gParRA2, &gParIP, &gParMP, &gParT31, &gParT32, &gParT11, &gParT12, &gParT21,
                           &gParT22, &gParTC1, &gParTC2, &gParTP1, &gParTP2, &gParTR1, &gParTR2})
        *number = 0;
    for (double *number : {&gParPR, &gParCF, &gParCV, &gParPF, &gParPV, &gParRF, &gParRV})
        *number = 0;
}

void TestMarketParameters::cleanup()
{
    // Teardown runs in the reverse order of init(): the recorder goes first and the database last.
    m_messages.reset();
    resetSession();
    m_db.reset();
}

void TestMarketParameters::repoFamilyReadsItsOwnRows()
{
    // Rows of the repo family, with three decoys at the end. Each decoy would change a checked
    // value if the filter on letter or code were dropped: MP would risk becoming 99 and IP 7.
    parameter(QStringLiteral("R"), QStringLiteral("VM"), null, null, QStringLiteral("S"));
    parameter(QStringLiteral("R"), QStringLiteral("PA"), null, null, QStringLiteral("S"));
    parameter(QStringLiteral("R"), QStringLiteral("RA"), 1, 365, QVariant());
    parameter(QStringLiteral("R"), QStringLiteral("IP"), 5, null, QVariant());
    parameter(QStringLiteral("R"), QStringLiteral("MP"), 50, null, QVariant());
    parameter(QStringLiteral("R"), QStringLiteral("PR"), 1000.75, null, QVariant());
    // A zero in the first column is a real value; the pair must come out as 0 and 3.
    parameter(QStringLiteral("R"), QStringLiteral("T3"), 0, 3, QVariant());
    parameter(QStringLiteral("R"), QStringLiteral("PC"), null, null, QStringLiteral("S")); // not a repo code
    parameter(QStringLiteral("T"), QStringLiteral("MP"), 99, null, QVariant());            // not the repo letter
    parameter(QStringLiteral("O"), QStringLiteral("IP"), 7, null, QVariant());

    LoadParametros(QStringLiteral("R"));

    QCOMPARE(gParVM, QStringLiteral("S"));
    QCOMPARE(gParPA, QStringLiteral("S"));
    QCOMPARE((QList<qint16>{gParRA1, gParRA2, gParIP, gParMP, gParT31, gParT32}), (QList<qint16>{1, 365, 5, 50, 0, 3}));
    QCOMPARE(gParPR, 1000.75);
    // PC is not read for this family, yet it changes from empty to "N": the load resets flags
    // outside its own family too.
    QCOMPARE(gParPC, QStringLiteral("N"));
    QVERIFY(!gCnnPara.isOpen());
    QCOMPARE(m_messages->count(), 0);
}

// For "O" the rows of the letters O, P, S, T and X count, and only those of R are left out. Codes
// are still filtered, so PA is ignored even under the letter O.
void TestMarketParameters::otherFamilyReadsEveryLetterButRepo()
{
    parameter(QStringLiteral("O"), QStringLiteral("VM"), null, null, QStringLiteral("S"));
    parameter(QStringLiteral("O"), QStringLiteral("TN"), null, null, QStringLiteral("S"));
    parameter(QStringLiteral("P"), QStringLiteral("PC"), null, null, QStringLiteral("S"));
    parameter(QStringLiteral("S"), QStringLiteral("SR"), null, null, QStringLiteral("S"));
    parameter(QStringLiteral("O"), QStringLiteral("CF"), 100000, null, QVariant());
    parameter(QStringLiteral("O"), QStringLiteral("RV"), 2500.5, null, QVariant());
    parameter(QStringLiteral("O"), QStringLiteral("T1"), 30, 360, QVariant());
    parameter(QStringLiteral("O"), QStringLiteral("TR"), 1, 90, QVariant());
    parameter(QStringLiteral("R"), QStringLiteral("T2"), 5, 6, QVariant());                // repo only
    parameter(QStringLiteral("O"), QStringLiteral("PA"), null, null, QStringLiteral("S")); // not an "O" code
    parameter(QStringLiteral("O"), QStringLiteral("SP"), null, null, QStringLiteral("S"),
              QStringLiteral("I")); // not in force
    // One code under three letters: the family's own row wins, whatever order the rows come in.
    parameter(QStringLiteral("T"), QStringLiteral("IP"), 1, null, QVariant());
    // The family's own row is inserted between the two others, so neither "first row wins" nor
    // "last row wins" would give the expected 2.
    parameter(QStringLiteral("O"), QStringLiteral("IP"), 2, null, QVariant());
    parameter(QStringLiteral("X"), QStringLiteral("IP"), 3, null, QVariant());

    LoadParametros(QStringLiteral("O"));

    // PA stays "N" because it is no code of this family, and SP because its row is not in force.
    QCOMPARE((QStringList{gParVM, gParTN, gParPC, gParSR, gParPA, gParSP}),
             (QStringList{"S", "S", "S", "S", "N", "N"}));
    QCOMPARE(gParCF, 100000.0);
    QCOMPARE(gParRV, 2500.5);
    // The T2 pair is 0 and 0 although a row with 5 and 6 exists, because that row has the letter
    // R.
    QCOMPARE((QList<qint16>{gParT11, gParT12, gParTR1, gParTR2, gParT21, gParT22}),
             (QList<qint16>{30, 360, 1, 90, 0, 0}));
    QCOMPARE(gParIP, qint16(2));
}

void TestMarketParameters::nullColumnsGiveNAndZero()
{
    // These start with values that differ from the expected ones, so the test fails if a null
    // column merely leaves the old value in place.
    gParVM = QStringLiteral("S");
    gParTC1 = 4;
    gParPF = 9;
    parameter(QStringLiteral("O"), QStringLiteral("VM"), null, null, QVariant());
    // The two numbers of one row are handled separately: the null gives 0 while the 8 beside it is
    // still taken.
    parameter(QStringLiteral("O"), QStringLiteral("TC"), null, 8, QVariant());
    // PF takes its value from the number column, so the "S" in the text column has no effect and
    // the result is 0.
    parameter(QStringLiteral("O"), QStringLiteral("PF"), null, null, QStringLiteral("S"));
    LoadParametros(QStringLiteral("O"));
    QCOMPARE(gParVM, QStringLiteral("N"));
    QCOMPARE(gParTC1, qint16(0));
    QCOMPARE(gParTC2, qint16(8));
    QCOMPARE(gParPF, 0.0);
}

void TestMarketParameters::termsRoundHalfToEven_data()
{
    // clang-format off
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("expected"); // -1: the row does not fit and is skipped

    QTest::newRow("2.5 to 2") << 2.5 << 2;
    QTest::newRow("3.5 to 4") << 3.5 << 4;
    QTest::newRow("2.4 to 2") << 2.4 << 2;
    QTest::newRow("2.6 to 3") << 2.6 << 3;
    // The next two rows mark the upper limit of a qint16. 32767.4 rounds down to 32767 and fits;
    // 32767.5 lies halfway, goes to the even neighbour 32768 and no longer fits. The range
    // therefore has to be checked after rounding.
    QTest::newRow("largest") << 32767.4 << 32767;
    QTest::newRow("rounds past the largest") << 32767.5 << -1;
    QTest::newRow("far too large") << 100000.0 << -1;
    QTest::newRow("below the smallest") << -32769.0 << -1;
    // clang-format on
}

void TestMarketParameters::termsRoundHalfToEven()
{
    QFETCH(double, stored);
    QFETCH(int, expected);
    // A start value of 77 tells the outcomes apart: a skipped row must leave the reset value 0,
    // not the 77 from before the load.
    gParT11 = 77;
    parameter(QStringLiteral("O"), QStringLiteral("T1"), stored, 10, QVariant());
    parameter(QStringLiteral("O"), QStringLiteral("TR"), 3, 4, QVariant()); // comes after the bad row
    LoadParametros(QStringLiteral("O"));

    // A row that does not fit costs only itself. The TR row is still loaded, and the user sees no
    // message because the problem goes to the log.
    QCOMPARE((QList<qint16>{gParTR1, gParTR2}), (QList<qint16>{3, 4}));
    QCOMPARE(m_messages->count(), 0);
    // -1 can serve as the marker for a skipped row because no fitting value in the table is
    // negative.
    if (expected >= 0) {
        QCOMPARE((QList<int>{gParT11, gParT12}), (QList<int>{expected, 10}));
        QVERIFY(loggedErrors().isEmpty());
    } else {
        // Neither number of the skipped row is taken: the pair keeps its reset value.
        QCOMPARE((QList<qint16>{gParT11, gParT12}), (QList<qint16>{0, 0}));
        const QStringList errors = loggedErrors();
        QCOMPARE(errors.size(), 1);
        // Only the start of the text is compared, up to the code that names the offending row.
        QVERIFY2(errors.first().startsWith(QStringLiteral("LoadParametros: Desbordamiento (VQX_PARAMETROS T1")),
                 qPrintable(errors.first()));
    }
}

void TestMarketParameters::switchingFamilyLeavesNothingBehind()
{
    parameter(QStringLiteral("O"), QStringLiteral("VM"), null, null, QStringLiteral("S"));
    parameter(QStringLiteral("O"), QStringLiteral("IP"), 5, null, QVariant());
    parameter(QStringLiteral("O"), QStringLiteral("PC"), null, null, QStringLiteral("S"));
    parameter(QStringLiteral("O"), QStringLiteral("CF"), 500, null, QVariant());
    parameter(QStringLiteral("R"), QStringLiteral("MP"), 20, null, QVariant());
    parameter(QStringLiteral("R"), QStringLiteral("RA"), 1, 30, QVariant());

    // Loads O, then R, then O again. Each load must first reset what the previous family set, or
    // IP would still be 5 and PC still "S" on a repo terminal.
    LoadParametros(QStringLiteral("O"));
    QCOMPARE((QStringList{gParVM, gParPC}), (QStringList{"S", "S"}));
    QCOMPARE(gParIP, qint16(5));

    LoadParametros(QStringLiteral("R"));
    // VM is a code of both families, but there is no VM row for R here, so it falls back to "N"
    // instead of keeping the "S" loaded for O.
    QCOMPARE((QStringList{gParVM, gParPC}), (QStringList{"N", "N"}));
    QCOMPARE((QList<qint16>{gParIP, gParMP, gParRA1, gParRA2}), (QList<qint16>{0, 20, 1, 30}));
    QCOMPARE(gParCF, 0.0);

    LoadParametros(QStringLiteral("O"));
    // The way back is checked too: IP returns to 5, while MP (20) and RA2 (30) from the repo load
    // drop to 0.
    QCOMPARE((QList<qint16>{gParIP, gParMP, gParRA2}), (QList<qint16>{5, 0, 0}));
}

// A family other than the known ones must return before any reset, so even the old values survive
// and no connection stays open.
void TestMarketParameters::unknownFamilyChangesNothing()
{
    parameter(QStringLiteral("O"), QStringLiteral("VM"), null, null, QStringLiteral("S"));
    gParVM = QStringLiteral("kept");
    gColorB1 = QStringLiteral("kept");
    LoadParametros(QString());
    LoadColores(QStringLiteral("X"));
    QCOMPARE(gParVM, QStringLiteral("kept"));
    QCOMPARE(gColorB1, QStringLiteral("kept"));
    QVERIFY(!gCnnPara.isOpen());
}

// The old values survive when the view cannot be read, so the reset may only happen once the rows
// are available. Unlike a single bad row, which is only logged, this failure is shown to the user,
// and the connection must be closed on this path as well.
void TestMarketParameters::unreadableViewChangesNothingAndIsShown()
{
    parameter(QStringLiteral("O"), QStringLiteral("VM"), null, null, QStringLiteral("S"));
    gParVM = QStringLiteral("kept");
    gParIP = 3;
    m_db->exec(QStringLiteral("DROP VIEW vqx_parametros"));
    LoadParametros(QStringLiteral("O"));
    QCOMPARE(gParVM, QStringLiteral("kept"));
    QCOMPARE(gParIP, qint16(3));
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().title, QStringLiteral("Error de sistema"));
    QVERIFY(!gCnnPara.isOpen());
}

void TestMarketParameters::builtInColoursOfEachFamily_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("expected"); // B1 B2 B9 HB R1 E1 E2 F2 F5 F6, remote text and back

    // The empty entries are E2, F5 and F6. The "O" family sets them to 0, 255 and 32768 and is
    // loaded just before, so the repo load has to clear them actively.
    QTest::newRow("repo") << QStringLiteral("R") << QStringList{"13814980", "-2147483646", "-2147483624",
                                                                "16711680", "16316657",    "32768",
                                                                "",         "10485760",    "",
                                                                "",         "-2147483639", "8421631"};
    QTest::newRow("other") << QStringLiteral("O")
                           << QStringList{"13422527", "8421376", "-2147483624", "0",     "-2147483643", "16711680",
                                          "0",        "0",       "255",         "32768", "-2147483639", "8421631"};
}

void TestMarketParameters::builtInColoursOfEachFamily()
{
    QFETCH(QString, family);
    QFETCH(QStringList, expected);
    // Whatever the other family left behind is replaced.
    LoadColores(family == QLatin1String("R") ? QStringLiteral("O") : QStringLiteral("R"));
    LoadColores(family);
    QCOMPARE((QStringList{gColorB1, gColorB2, gColorB9, gColorHB, gColorR1, gColorE1, gColorE2, gColorF2, gColorF5,
                          gColorF6, gColorRemotoTexto, gColorRemotoFondo}),
             expected);
    QVERIFY(!gCnnPara.isOpen());
}

// A family's own row beats the shared row of letter T, a shared row beats the built-in colour, and
// the built-in colour remains where neither exists.
void TestMarketParameters::tableColoursOverrideWithAmpersand()
{
    // The insertion order varies on purpose: for B4 the own row comes before the shared one, for
    // B2 it comes after. Precedence must follow the letter, not the position.
    colour(QStringLiteral("R"), QStringLiteral("B1"), QStringLiteral("HFF0000"));
    colour(QStringLiteral("T"), QStringLiteral("B2"), QStringLiteral("H00FF00"));
    colour(QStringLiteral("R"), QStringLiteral("B4"), QStringLiteral("H4")); // wins over the shared row
    colour(QStringLiteral("T"), QStringLiteral("B4"), QStringLiteral("H44"));
    colour(QStringLiteral("R"), QStringLiteral("F5"), QStringLiteral("H55")); // the repo terminal has no F5
    colour(QStringLiteral("O"), QStringLiteral("B3"), QStringLiteral("H33"));
    colour(QStringLiteral("O"), QStringLiteral("B2"), QStringLiteral("H22")); // wins over the shared row
    colour(QStringLiteral("P"), QStringLiteral("F6"), QStringLiteral("H66"));
    colour(QStringLiteral("T"), QStringLiteral("ZZ"), QStringLiteral("H99")); // no such colour

    LoadColores(QStringLiteral("R"));
    QCOMPARE((QStringList{gColorB1, gColorB2, gColorB4, gColorF5, gColorB3}),
             (QStringList{"&HFF0000", "&H00FF00", "&H4", "", "16761024"}));
    bool readable = false;
    // Windows colour numbers hold blue in the high byte and red in the low one, the reverse of the
    // usual RRGGBB notation.
    QCOMPARE(ui::windowsColorFromText(gColorB1, &readable), QColor(0, 0, 0xFF)); // 0xFF0000 is blue
    QVERIFY(readable);

    LoadColores(QStringLiteral("O"));
    // B1 is back to its built-in value since only R has a row for it, while B4 now takes the
    // shared "&H44" because the stronger row belongs to R.
    QCOMPARE((QStringList{gColorB1, gColorB2, gColorB4, gColorF5, gColorB3, gColorF6}),
             (QStringList{"13422527", "&H22", "&H44", "255", "&H33", "&H66"}));
    // Rows for a code the family does not have, such as ZZ, are passed over silently, without a
    // message or a log entry.
    QCOMPARE(m_messages->count(), 0);
    QVERIFY(loggedErrors().isEmpty());
}

void TestMarketParameters::nullOrUnreadableColourRowIsSkipped()
{
    // A table without the Null guard, as an exchange's own database may have it.
    m_db->exec(QStringLiteral("DROP TABLE tqx_para_color"));
    m_db->exec(QStringLiteral("CREATE TABLE tqx_para_color (tqx_parmer VARCHAR(1), tqx_tippar VARCHAR(2), "
                              "tqx_vb_rgb VARCHAR(12))"));
    // Dropping a table also drops its privileges. On PostgreSQL the account the loader uses needs
    // the right to read the new table, or the load would fail before reaching any row.
    if (TestDatabase::backend() == config::Backend::Postgres)
        m_db->exec(QStringLiteral("GRANT SELECT ON tqx_para_color TO \"%1\"").arg(m_db->accounts().databaseAccount));
    // Three rows are unusable: a null, a number without the H, and nine hexadecimal digits, which
    // exceed 32 bits. The fourth is accepted with its lower-case h and leading zeros, and its
    // spelling is kept.
    colour(QStringLiteral("O"), QStringLiteral("B1"), QVariant());
    colour(QStringLiteral("O"), QStringLiteral("B2"), QStringLiteral("255"));
    colour(QStringLiteral("O"), QStringLiteral("B3"), QStringLiteral("H123456789"));
    colour(QStringLiteral("O"), QStringLiteral("B4"), QStringLiteral("h0000ff"));

    LoadColores(QStringLiteral("O"));

    // The skipped rows leave the built-in colours of B1, B2 and B3 in place.
    QCOMPARE((QStringList{gColorB1, gColorB2, gColorB3, gColorB4}),
             (QStringList{"13422527", "8421376", "11446919", "&h0000ff"}));
    QCOMPARE(m_messages->count(), 0);
    // The list is sorted by text, so the B1 entry comes last although its row was inserted first:
    // "No" sorts before "Uso".
    QCOMPARE(loggedErrors(), (QStringList{"LoadColores: No coinciden los tipos (tqx_para_color O B2: 255)",
                                          "LoadColores: No coinciden los tipos (tqx_para_color O B3: H123456789)",
                                          "LoadColores: Uso no válido de Null (tqx_para_color O B1)"}));
}

void TestMarketParameters::demonstrationDataLoadsWhole()
{
    // The old database is released first. Assigning directly would build the second one while the
    // first still exists.
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(true);
    // A database of its own has accounts of its own.
    gDbUsuario = m_db->accounts().databaseAccount;
    gDbClave = m_db->accounts().databasePassword;
    for (const QString &family : {QStringLiteral("R"), QStringLiteral("O")}) {
        LoadParametros(family);
        LoadColores(family);
    }
    QCOMPARE(loggedErrors(), QStringList());
    QCOMPARE(m_messages->texts(), QStringList());
    // The globals now hold the state of "O", the last family loaded. The built-in B2 of that
    // family is 8421376, which is the same number as hexadecimal 808000, so the "&H" form shows
    // that the colour was read from the table.
    QCOMPARE(gParPC, QStringLiteral("S"));
    QCOMPARE(gColorB2, QStringLiteral("&H808000"));
}

// Runs with a QCoreApplication, so no display is needed; QColor works without a GUI application.
QTEST_GUILESS_MAIN(TestMarketParameters)
#include "tst_marketparameters.moc"
