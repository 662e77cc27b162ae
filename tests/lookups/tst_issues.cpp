#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "lookups/FrmOBRIXBEmisiones.h"
#include "lookups/FrmOBRIXEmisiones.h"
#include "lookups/frmOBRIX120001.h"
#include "lookups/issuereceivers.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/modal.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"
#include "windowbase/childwindows.h"

#include "platform/ui/conversions.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QListWidget>
#include <QPointer>
#include <QtTest>

using namespace vaduru;
using testing::TestDatabase;

namespace {

// An order window as the lookups see it: it takes an issue key and an individual title.
class StandInOrderWindow : public QDialog, public IssueReceiver, public IndividualTitleReceiver {
public:
    // Takes the object name as a parameter so that one class can play several order windows at
    // once. It has no parent: the tests keep it on the stack and hand its address to the lookup as
    // the opener.
    explicit StandInOrderWindow(const QString &name) { setObjectName(name); }
    // Both receivers append instead of overwriting, so a test sees a second delivery as an extra
    // entry and a missing one as an empty list.
    void receiveIssue(const QString &issueKey) override { issues << issueKey; }
    void receiveIndividualTitle(const IndividualTitle &title) override { titles << title; }

    QStringList issues;
    QList<IndividualTitle> titles;
};

// Each of these keys must also be in the secondary market listing, because
// detailOpensForEveryBoardKey looks it up in the grid before it opens the detail.
const QStringList kBoardKeys = {"BE2031A", "OBLIT27B", "CEMAND", "ELSUR", "BELSUR29"};

} // namespace

// Qt Test runs the private slots as tests in the order of declaration. A slot ending in _data
// supplies the rows for the slot of the same name, and init and cleanup run around each row, not
// just around each function. Helpers belong in the plain private section, or they would be run as
// tests too.
class TestIssues : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void listAdmitsPerMarketAndModule_data();
    void listAdmitsPerMarketAndModule();
    void listSearchesTheKeyInUpperCase();
    void choiceGoesToTheOpenerAmongTwoOrderWindows();
    void emptyListChoosesNothingAndDetailOpensNothing();
    void searchDialogFillsTheList_data();
    void searchDialogFillsTheList();
    void searchDialogLeftWithSalirKeepsTheRows();

    void detailOpensForEveryBoardKey();
    void detailPerMode_data();
    void detailPerMode();
    void entryAcceptWritesTheTitleAndLogs_data();
    void entryAcceptWritesTheTitleAndLogs();
    void entryAcceptRefuses_data();
    void entryAcceptRefuses();
    void entryWithoutIssueRowSaysSoBeforeTheRateType();
    void entryRateTypeMismatchClosesWritingNothing();
    void entryFailedPeriodLookupRefusesWithoutSayingInvalid();
    void entryClearAndPeriodList();
    void displayModesIgnoreAcceptAndClear();

private:
    void setMarket(const QString &marketType, const QString &modulo);
    // The secondary window's detail command: mode "I" for the issue and the order's rate type.
    static void handIndividualTitle(const QString &valorx, const QString &tiptas)
    {
        // Only the mode and these two fields are written, and the tests call this before they
        // create the detail window.
        gModoDetalle = QStringLiteral("I");
        OfertaSeleccionada.valorx = valorx;
        OfertaSeleccionada.tiptas = tiptas;
    }
    QStringList listedKeys(FrmOBRIXEmisiones &list);
    // The detail window for the hand-off, loaded and shown; its first activation has run.
    frmOBRIX120001 *openDetail(QWidget *owner);
    QStringList logTexts();

    // The database lasts from initTestCase to cleanupTestCase, whereas the recorder is replaced
    // for each test, so message counts start from zero. The date comes from the database, not from
    // the local clock.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<testing::MessageRecorder> m_messages;
    QDate m_today;
};

// One demonstration database for the whole run: the tests read it, and put back what they change.
void TestIssues::initTestCase()
{
    m_db = std::make_unique<TestDatabase>(true);
}

void TestIssues::cleanupTestCase()
{
    m_db.reset();
}

void TestIssues::init()
{
    // Tests compare the whole log with the events they expect, so entries of an earlier test must
    // be gone first.
    m_db->exec(QStringLiteral("DELETE FROM tqx_log_cliente"));
    // The windows under test find their connection in these globals, so they are pointed at the
    // test database's own alias and account.
    gBaseDatos = QString::fromLatin1(kDataSourceAlias);
    gDbUsuario = m_db->accounts().databaseAccount;
    gDbClave = m_db->accounts().databasePassword;
    m_messages = std::make_unique<testing::MessageRecorder>();
    // Each test's, since the reset after it empties the seams.
    setChildWindowsForTesting({childWindow<frmOBRIX120001>(), childWindow<FrmOBRIXBEmisiones>()});
    for (QString *colour : {&gColorB1, &gColorB2, &gColorR1, &gColorR2, &gColorFB, &gColorHB})
        *colour = QStringLiteral("16777215");
    // The demonstration placed its primary issues on the server's day.
    m_today = m_db->scalar(QStringLiteral("SELECT fqx_hoy() FROM dual")).toDate();
    // The server time is set to midnight of the database's day, so maturities counted from m_today
    // and the session's idea of today cannot drift apart.
    gFechaServidor = m_today.startOfDay();
    gCasa = QStringLiteral("01");
    // Everything is enabled by default; the list tests switch single settings off to see which
    // issues disappear.
    gTitex1 = gTitex2 = gRepAcc = QStringLiteral("S");
    gNomMercado = QStringLiteral("Secundario");
    setMarket(QStringLiteral("O"), QStringLiteral("O"));
}

void TestIssues::cleanup()
{
    // The drivers capture local variables of the test by reference, so none may stay installed
    // once that test has returned.
    ui::setModalDriver({});
    m_messages.reset();
    testing::resetSession();
}

void TestIssues::setMarket(const QString &marketType, const QString &modulo)
{
    gTipoMercado = marketType;
    gModulo = modulo;
}

QStringList TestIssues::listedKeys(FrmOBRIXEmisiones &list)
{
    QStringList keys;
    // Column 1 holds the issue key. Rows are taken in grid order, so comparing the result with a
    // list checks the sorting as well as the content.
    for (int row = 0; row < list.GEXConsulta->rowCount(); ++row)
        keys << list.GEXConsulta->value(row, 1).toString();
    return keys;
}

QStringList TestIssues::logTexts()
{
    QStringList texts;
    // The query sets no order, so the result suits tests that expect one event or none.
    db::Recordset rows = m_db->query(QStringLiteral("SELECT tqx_suceso FROM tqx_log_cliente WHERE tqx_tiplog = '1'"));
    for (; !rows.eof(); rows.moveNext())
        texts << rows.text(QStringLiteral("tqx_suceso"));
    return texts;
}

// ---- issue list ------------------------------------------------------------------------------

void TestIssues::listAdmitsPerMarketAndModule_data()
{
    // clang-format off
    QTest::addColumn<QString>("marketType");
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("codmer");
    QTest::addColumn<QString>("modneg");
    QTest::addColumn<QString>("codccm");
    QTest::addColumn<QString>("enablements"); // gTitex1, gTitex2, gRepAcc, CATIEX, COTIEX
    // The expected keys in the order the grid shows them, which is ascending by key.
    QTest::addColumn<QStringList>("listed");

    const QStringList secondary = {"BANLITACC",  "BE2031A", "BELSUR29", "BEXT30A", "BONOREPPUT", "CEMAND",
                                   "CUPON30---", "ELSUR",   "OBLIT27B", "PAGINDT", "SINCONA",    "TEXPARACC"};
    // BEXT30A is the foreign issue of the demonstration data; the national lists are the full
    // lists without it.
    QStringList secondaryNational = secondary;
    secondaryNational.removeAll("BEXT30A");
    const QStringList repoFixed = {"BE2031A",  "BELSUR29", "BEXT30A",  "BONOREPPUT", "CUPON30---",
                                   "OBLIT27B", "PAGINDT",  "PAPCOMUN", "SINCONA"};
    QStringList repoWithShares = repoFixed;
    repoWithShares << "BANLITACC"
                   << "CEMAND"
                   << "ELSUR";
    // The three shares were appended at the end, but the grid is ordered by key. Sorting puts
    // BANLITACC first and CEMAND before CUPON30---.
    repoWithShares.sort();
    QStringList repoNational = repoFixed;
    repoNational.removeAll("BEXT30A");

    // Issued before today or never: not blocked, active; foreign only while both allow it.
    QTest::newRow("secondary") << "O" << "O" << "s" << "N" << "" << "SSSSS" << secondary;
    // The market code appears both as a letter and as a digit in these rows: s and 2 for the
    // secondary market, p and 1 for the primary one. Both forms must select the same rule.
    QTest::newRow("secondary, house not enabled abroad") << "O" << "O" << "2" << "N" << "" << "NSSSS" << secondaryNational;
    QTest::newRow("secondary, agent not enabled abroad") << "O" << "O" << "s" << "N" << "" << "SNSSS" << secondaryNational;
    // The own house's placements of today in the window's modality (upper case).
    QTest::newRow("primary operator") << "O" << "O" << "p" << "n" << "" << "SSSSS" << QStringList{"BE2031A", "BEXT30A", "CEMAND", "PAPCOMUN"};
    // Compared with the operator row above, the second enablement is N and BEXT30A drops out,
    // while the other three placements stay.
    QTest::newRow("primary operator, not abroad") << "O" << "O" << "1" << "N" << "" << "SNSSS" << QStringList{"BE2031A", "CEMAND", "PAPCOMUN"};
    QTest::newRow("primary operator, auction") << "O" << "O" << "p" << "R" << "" << "SSSSS" << QStringList{};
    // The order's house's placements before today, normal or auction only; its enablements.
    QTest::newRow("primary administrator") << "O" << "M" << "p" << "r" << "03" << "NNSSS" << QStringList{"OBLIT27B"};
    // The house is the same 03 that lists OBLIT27B in the row above; only the modality differs,
    // and that alone empties the list.
    QTest::newRow("primary administrator, agreed price") << "O" << "M" << "p" << "P" << "03" << "SSSSS" << QStringList{};
    QTest::newRow("primary administrator, other house") << "O" << "M" << "p" << "R" << "01" << "SSSSS" << QStringList{};
    // Fixed income; shares of categories 012-014 only for repos on shares.
    QTest::newRow("repo") << "R" << "O" << "" << "" << "" << "SSNSS" << repoFixed;
    // Only the third letter differs from the plain repo row: with gRepAcc at S the shares
    // BANLITACC, CEMAND and ELSUR join the fixed income issues.
    QTest::newRow("repo with shares") << "R" << "O" << "" << "" << "" << "SSSSS" << repoWithShares;
    QTest::newRow("repo, not abroad") << "R" << "M" << "" << "" << "" << "NSNSS" << repoNational;
    // clang-format on
}

void TestIssues::listAdmitsPerMarketAndModule()
{
    QFETCH(QString, marketType);
    QFETCH(QString, modulo);
    QFETCH(QString, codmer);
    QFETCH(QString, modneg);
    QFETCH(QString, codccm);
    QFETCH(QString, enablements);
    QFETCH(QStringList, listed);
    setMarket(marketType, modulo);
    // Each letter of the text feeds one setting by position. For "SNSSS", gTitex1 becomes S,
    // gTitex2 becomes N and the remaining three become S.
    gTitex1 = enablements.mid(0, 1);
    gTitex2 = enablements.mid(1, 1);
    gRepAcc = enablements.mid(2, 1);
    ContextoBusqueda.CATIEX = enablements.mid(3, 1);
    ContextoBusqueda.COTIEX = enablements.mid(4, 1);
    ContextoBusqueda.CODMER = codmer;
    ContextoBusqueda.MODNEG = modneg;
    ContextoBusqueda.CODCCM = codccm;

    FrmOBRIXEmisiones list;
    list.show();
    // Showing the window does not search: until the first search there is a hint and no rows.
    QVERIFY(list.hintShown());
    QCOMPARE(list.GEXConsulta->rowCount(), 0);
    // Return on an empty search text lists every issue the market and module admit, with no
    // restriction on the key.
    QTest::keyClick(list.txtBuscar, Qt::Key_Return);
    QCOMPARE(listedKeys(list), listed);
    // A search that finds nothing also takes the hint away and raises no message, as the rows with
    // an empty expected list show.
    QVERIFY(!list.hintShown());
    QCOMPARE(m_messages->count(), 0);
}

void TestIssues::listSearchesTheKeyInUpperCase()
{
    ContextoBusqueda.CODMER = QStringLiteral("s");
    FrmOBRIXEmisiones list;
    list.show();
    // The text matches anywhere in the key and regardless of case: "sur" becomes SUR, which is
    // inside BELSUR29 and at the end of ELSUR.
    list.txtBuscar->setText(QStringLiteral("sur"));
    QTest::keyClick(list.txtBuscar, Qt::Key_Return);
    QCOMPARE(listedKeys(list), (QStringList{"BELSUR29", "ELSUR"}));
    // A stored zero multiple or minimum shows empty; an issue without consolidated data too.
    list.txtBuscar->setText(QStringLiteral("o'"));
    // The quote is ordinary search text. No key contains it, so the search ends in an empty list.
    QTest::keyClick(list.txtBuscar, Qt::Key_Return);
    QCOMPARE(list.GEXConsulta->rowCount(), 0);
    list.txtBuscar->setText(QStringLiteral("cupon"));
    // F5 runs the same search as Return.
    QTest::keyClick(list.txtBuscar, Qt::Key_F5);
    QCOMPARE(listedKeys(list), QStringList{"CUPON30---"});
    QVERIFY(list.GEXConsulta->value(0, 4).isNull());
    QCOMPARE(list.GEXConsulta->value(0, 3).toDouble(), 1000.0);
    // A search by key shows this column with six decimals; after the search dialog the same column
    // has two, which searchDialogFillsTheList checks.
    QCOMPARE(list.GEXConsulta->column(3).format(), QStringLiteral("###,###,##0.000000"));
    list.txtBuscar->setText(QStringLiteral("SINCON"));
    QTest::keyClick(list.txtBuscar, Qt::Key_Return);
    QCOMPARE(listedKeys(list), QStringList{"SINCONA"});
    QVERIFY(list.GEXConsulta->value(0, 3).isNull() && list.GEXConsulta->value(0, 4).isNull());
}

void TestIssues::choiceGoesToTheOpenerAmongTwoOrderWindows()
{
    ContextoBusqueda.CODMER = QStringLiteral("s");
    StandInOrderWindow repo(QStringLiteral("FrmObrix110000"));
    StandInOrderWindow secondary(QStringLiteral("FrmOBRIX110200"));
    // Both order windows are visible, so the list cannot find its receiver merely by looking for
    // an open one; it has to go by its opener.
    for (QWidget *window : {static_cast<QWidget *>(&repo), static_cast<QWidget *>(&secondary)})
        window->show();
    // The list deletes itself after a choice, so it must be on the heap. The QPointer turns null
    // at that moment, which is how the test notices the closing.
    QPointer<FrmOBRIXEmisiones> list = new FrmOBRIXEmisiones(&secondary);
    list->show();
    list->txtBuscar->setText(QStringLiteral("ELSUR"));
    QTest::keyClick(list->txtBuscar, Qt::Key_Return);
    // ELSUR is also part of BELSUR29, so the search returns two rows and the wanted one has to be
    // selected explicitly.
    QVERIFY(list->GEXConsulta->setCurrentRow(1)); // BELSUR29, ELSUR
    QTest::keyClick(list->GEXConsulta->view(), Qt::Key_Return);
    // The deletion may need a turn of the event loop, hence the polling check instead of an
    // immediate one.
    QTRY_VERIFY(!list);
    QCOMPARE(secondary.issues, QStringList{"ELSUR"});
    QVERIFY(repo.issues.isEmpty());
}

void TestIssues::emptyListChoosesNothingAndDetailOpensNothing()
{
    StandInOrderWindow opener(QStringLiteral("FrmOBRIX110200"));
    QPointer<FrmOBRIXEmisiones> list = new FrmOBRIXEmisiones(&opener);
    list->show();
    int opened = 0;
    // Counts any dialog that appears and closes it at once, so that an unexpected detail window
    // fails the check below instead of blocking the run.
    ui::setModalDriver([&](QDialog *dialog) {
        ++opened;
        dialog->close();
    });
    // No search has run, so there is no current row. Choosing must then neither write to the
    // opener nor close the list, and the detail command must open nothing.
    list->chooseIssue();
    list->SUIComandos->click(list->SUIComandos->item(QStringLiteral("Detalle")));
    QVERIFY(list);
    QCOMPARE(opened, 0);
    QVERIFY(opener.issues.isEmpty());
    // Esc closes the list with nothing written.
    QTest::keyClick(list->GEXConsulta->view(), Qt::Key_Escape);
    QTRY_VERIFY(!list);
    QVERIFY(opener.issues.isEmpty());
}

void TestIssues::searchDialogFillsTheList_data()
{
    // clang-format off
    QTest::addColumn<QString>("marketType");
    // Index into the dialog's parameter list: 0 is Emisor, 1 is Renta Fija and 2 is Renta
    // Variable. The repo market offers only index 0.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    // Issuer 412 is the ELECTRICA DEL SUR; an issue without an issuer is never found by it.
    QTest::newRow("issuer by name, lower case") << "O" << 0 << "del sur" << QStringList{"BELSUR29", "ELSUR", "SINCONA"};
    // The issuer field takes a code as well as a part of the name.
    QTest::newRow("issuer by code") << "O" << 0 << "310" << QStringList{"CEMAND"};
    QTest::newRow("fixed income") << "O" << 1 << "BE" << QStringList{"BE2031A", "BELSUR29", "BEXT30A"};
    // An empty text is a valid search here: the chosen kind of income alone selects the issues.
    QTest::newRow("equity") << "O" << 2 << "" << QStringList{"BANLITACC", "CEMAND", "ELSUR", "TEXPARACC"};
    QTest::newRow("repo issuer") << "R" << 0 << "FINANZAS" << QStringList{"BE2031A", "BEXT30A", "BONOREPPUT", "CUPON30---"};
    // clang-format on
}

void TestIssues::searchDialogFillsTheList()
{
    QFETCH(QString, marketType);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    setMarket(marketType, QStringLiteral("O"));
    gRepAcc = QStringLiteral("N");
    ContextoBusqueda.CODMER = QStringLiteral("s");
    FrmOBRIXEmisiones list;
    list.show();
    // Text left over from a key search must not narrow the dialog's result. No expected key
    // contains XYZ, and the box has to be empty afterwards.
    list.txtBuscar->setText(QStringLiteral("XYZ"));
    QStringList offered;
    // The driver acts as the user while the dialog is open, within the command click below. By the
    // time the click returns, the offered names are collected and the list is filled.
    ui::setModalDriver([&](QDialog *dialog) {
        auto *search = static_cast<FrmOBRIXBEmisiones *>(dialog);
        for (int row = 0; row < search->LstParametro->count(); ++row)
            offered << search->LstParametro->item(row)->text();
        // Inside a lambda a failed QCOMPARE leaves only the lambda. The test is marked as failed
        // but carries on after the command click.
        QCOMPARE(search->LstParametro->currentRow(), 0);
        search->LstParametro->setCurrentRow(field);
        search->TxtParametro->setText(text);
        QTest::keyClick(search->TxtParametro, Qt::Key_Return);
    });
    list.SUIComandos->click(list.SUIComandos->item(QStringLiteral("Filtro")));
    QCOMPARE(offered,
             marketType == "R" ? QStringList{"Emisor"} : (QStringList{"Emisor", "Renta Fija", "Renta Variable"}));
    QCOMPARE(listedKeys(list), listed);
    QVERIFY(list.txtBuscar->text().isEmpty());
    QVERIFY(!list.hintShown());
    QCOMPARE(list.GEXConsulta->column(3).format(), QStringLiteral("###,###,##0.00"));
    // The width goes through whole pixels, so it need not come back exactly. At 96 dpi a pixel is
    // 15 twips: 1700 becomes 113 pixels, which is 1695 twips.
    QVERIFY(list.GEXConsulta->column(1).width() > 1500); // 1700 twips, to the pixel
    QCOMPARE(m_messages->count(), 0);
}

void TestIssues::searchDialogLeftWithSalirKeepsTheRows()
{
    ContextoBusqueda.CODMER = QStringLiteral("s");
    FrmOBRIXEmisiones list;
    list.show();
    ui::setModalDriver([](QDialog *dialog) { static_cast<FrmOBRIXBEmisiones *>(dialog)->CmdSalir->click(); });
    list.SUIComandos->click(list.SUIComandos->item(QStringLiteral("Filtro")));
    // Going through the dialog removes the hint even when it is left without a search, but it
    // loads no rows.
    QVERIFY(!list.hintShown());
    QCOMPARE(list.GEXConsulta->rowCount(), 0);
}

// ---- issue detail ----------------------------------------------------------------------------

frmOBRIX120001 *TestIssues::openDetail(QWidget *owner)
{
    // Allocated on the heap because the window may delete itself when it closes. Tests that expect
    // this hold it in a QPointer; those that leave it open must delete it or keep it in a
    // unique_ptr.
    auto *detail = new frmOBRIX120001(owner);
    detail->show();
    QCoreApplication::processEvents(); // the first activation
    return detail;
}

void TestIssues::detailOpensForEveryBoardKey()
{
    ContextoBusqueda.CODMER = QStringLiteral("s");
    FrmOBRIXEmisiones list;
    list.show();
    QTest::keyClick(list.txtBuscar, Qt::Key_Return);
    for (const QString &key : kBoardKeys) {
        const QString cell = key;
        int row = 0;
        // If the key is not listed, the loop ends with row equal to the row count. Selecting that
        // row fails, and the check below reports the key.
        while (row < list.GEXConsulta->rowCount() && list.GEXConsulta->value(row, 1).toString() != key)
            ++row;
        QVERIFY2(list.GEXConsulta->setCurrentRow(row), qPrintable(key));
        QString shown;
        // Installed anew for each key because it writes to a variable that lives for one pass of
        // the loop only. It has to leave through Salir so that the detail command can return.
        ui::setModalDriver([&](QDialog *dialog) {
            auto *detail = static_cast<frmOBRIX120001 *>(dialog);
            shown = detail->VALORX->text();
            QVERIFY(!detail->MINIMO->isNull() && !detail->PRECIO->isNull());
            QCOMPARE(detail->windowTitle(), QString::fromUtf8(frmOBRIX120001::kDetailCaption));
            detail->SUIComandos->click(detail->SUIComandos->item(QStringLiteral("Salir")));
        });
        list.SUIComandos->click(list.SUIComandos->item(QStringLiteral("Detalle")));
        QCOMPARE(shown, key);
        // The test never sets the mode itself; the list's detail command must have put E there.
        QCOMPARE(gModoDetalle, QStringLiteral("E"));
    }
    QCOMPARE(m_messages->count(), 0);
}

void TestIssues::detailPerMode_data()
{
    // clang-format off
    QTest::addColumn<QString>("marketType");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("codmer");
    QTest::addColumn<QString>("modneg");
    QTest::addColumn<QString>("tipord");
    QTest::addColumn<int>("numord");
    QTest::addColumn<QString>("valorx");
    QTest::addColumn<double>("precio");
    // Eight parts joined by bars; a hidden or empty field leaves its part empty. A trailing space
    // marks a row where the characteristics must be hidden, not just empty.
    QTest::addColumn<QString>("expected"); // VALORX|MINIMO|PRECIO|price caption|F_VENT|TASVIG|PERIOD|FECPAM

    // An administrator reads a primary order by its number: the base price, the amortisation.
    QTest::newRow("M primary order") << "O" << "M" << "p" << "N" << "V" << 1001 << "" << 0.0 << "BE2031A|10000|100|Precio Base:|30/06/2031|7.5|6|30/06/2027";
    // An operator's secondary level by its values: the reference price.
    QTest::newRow("O secondary level")
        << "O" << "O" << "s" << "N" << "V" << 0 << "BE2031A" << 98.5
        << "BE2031A|10000|98.25|Precio de Referencia:|30/06/2031|7.5|6|30/06/2027";
    // An auction level is read by its order number.
    QTest::newRow("O auction level") << "O" << "O" << "s" << "R" << "V" << 1011 << "" << 0.0 << "OBLIT27B|5000|100.25|Precio de Referencia:|15/12/2027|8.25|3|";
    // Shares show the general data and the price only.
    QTest::newRow("O shares level") << "O" << "O" << "2" << "N" << "V" << 0 << "CEMAND" << 2.5 << "CEMAND|100|2.48|Precio de Referencia:|||| ";
    // The repo market shows no price; the amortisation takes the price's row.
    QTest::newRow("O repo level")
        << "R" << "O" << "r" << "N" << "V" << 0 << "BE2031A" << 5.1
        << "BE2031A|50000||Precio de Referencia:|30/06/2031|7.5|6|30/06/2027";
    // The issue is of the discounted kind, so after the maturity the rate, the period and the
    // payment date stay empty.
    QTest::newRow("E listed issue") << "O" << "E" << "s" << "" << "" << 0 << "BELSUR29" << 0.0 << "BELSUR29|10000|95.1|Precio de Referencia:|01/09/2029|||";
    // The minimum depends on the market: OBLIT27B shows 20000 here but 5000 in the auction row.
    // The same holds for BE2031A, with 50000 for the repo and 10000 otherwise.
    QTest::newRow("E repo issue") << "R" << "E" << "" << "" << "" << 0 << "OBLIT27B" << 0.0 << "OBLIT27B|20000||Precio de Referencia:|15/12/2027|8.25|3|";
    // An order number that no longer exists still opens the window, without a message; only the
    // price caption has text.
    QTest::newRow("M order gone") << "O" << "M" << "s" << "N" << "V" << 9999 << "" << 0.0 << "|||Precio de Referencia:||||";
    // clang-format on
}

void TestIssues::detailPerMode()
{
    QFETCH(QString, marketType);
    QFETCH(QString, mode);
    QFETCH(QString, codmer);
    QFETCH(QString, modneg);
    QFETCH(QString, tipord);
    QFETCH(int, numord);
    QFETCH(QString, valorx);
    QFETCH(double, precio);
    QFETCH(QString, expected);
    // Mode M is tested in module M, and modes O and E in module O.
    setMarket(marketType, mode == "M" ? "M" : "O");
    gSesion = 1;
    gModoDetalle = mode;
    // Start from an empty selection, so that the window sees only the values of this row.
    OfertaSeleccionada = {};
    OfertaSeleccionada.codmer = codmer;
    OfertaSeleccionada.modneg = modneg;
    OfertaSeleccionada.tipord = tipord;
    OfertaSeleccionada.numord = numord;
    OfertaSeleccionada.fecord = m_today.toString(QStringLiteral("dd/MM/yyyy")); // the demo's day
    OfertaSeleccionada.valorx = valorx;
    OfertaSeleccionada.precio = precio;
    // The row has one figure for both fields, so whichever of them the window reads, it gets the
    // same number.
    OfertaSeleccionada.rendim = precio;
    // The repo level is house 03's sale 2003, whose term the demo draws out to a business day.
    OfertaSeleccionada.plaord =
        marketType == "R"
            ? m_db->scalar(
                      QStringLiteral("SELECT tqx_plarep FROM tqx_ordenes WHERE tqx_numord = 2003 AND tqx_fecord = ?"),
                      {m_today})
                  .toInt()
            : 0;
    ContextoBusqueda.CODMER = codmer;

    std::unique_ptr<frmOBRIX120001> detail(openDetail(nullptr));
    // Field visibility also depends on the window being shown, which openDetail has already done.
    // QString::number drops trailing zeros, so a price of 100.00 reads as 100 and a rate of 7.50
    // as 7.5.
    const auto shownNumber = [](ui::NumberField *field) {
        return field->isVisible() && !field->isNull() ? QString::number(field->value().toDouble()) : QString();
    };
    const auto shownDate = [](ui::DateField *field) {
        return field->isVisible() ? field->date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    const QStringList parts = {detail->VALORX->text(),
                               shownNumber(detail->MINIMO),
                               shownNumber(detail->PRECIO),
                               detail->Label1[1]->text(),
                               shownDate(detail->F_VENT),
                               shownNumber(detail->TASVIG),
                               detail->PERIOD->isVisible() ? detail->PERIOD->text() : QString(),
                               shownDate(detail->FECPAM)};
    QString shown = parts.join(QLatin1Char('|'));
    if (expected.endsWith(QLatin1Char(' '))) { // general data only: the characteristics stay hidden
        QVERIFY(!detail->F_VENT->isVisible() && !detail->TASVIG->isVisible());
        // Without the marker the expected text has the same eight parts as the joined one, the
        // last four of them empty.
        expected.chop(1);
    }
    QCOMPARE(shown, expected);
    // The position is defined in twips while y() returns pixels, hence the conversion. OBLIT27B
    // has no payment date to show, so the row is checked only where the field is visible.
    if (marketType == "R" && detail->FECPAM->isVisible())
        QCOMPARE(detail->FECPAM->y(), ui::twipsToPixels(1950));
    QVERIFY(detail->F_VENT->isReadOnly() && detail->TASVIG->isReadOnly());
    QCOMPARE(m_messages->count(), 0);
}

void TestIssues::entryAcceptWritesTheTitleAndLogs_data()
{
    QTest::addColumn<QString>("valorx");
    QTest::addColumn<QString>("tiptas");
    QTest::addColumn<QString>("period");
    QTest::addColumn<double>("rate");
    // What the order window receives, which can differ from what was typed: an empty period
    // arrives as 0.
    QTest::addColumn<QString>("expectedPeriod");
    QTest::addColumn<double>("expectedRate");
    QTest::addColumn<QString>("event");
    const QString maturity = QStringLiteral("15/03/2030");
    QTest::newRow("rate and period") << "BE2031A"
                                     << "F"
                                     << "6" << 7.25 << "6" << 7.25
                                     << QString::fromUtf8("Ingreso de características específicas para la emisión "
                                                          "BE2031A F.Vto:15/03/2030 Tasa:7.250000 Pagos:6");
    // A discounted title has neither rate nor period. Both arrive as zero, and the event text ends
    // after the maturity, without the Tasa and Pagos parts.
    QTest::newRow("discounted") << "BELSUR29"
                                << "D"
                                << "" << 0.0 << "0" << 0.0
                                << QString::fromUtf8("Ingreso de característica específica para la emisión "
                                                     "BELSUR29 F.Vto:15/03/2030");
}

void TestIssues::entryAcceptWritesTheTitleAndLogs()
{
    QFETCH(QString, valorx);
    QFETCH(QString, tiptas);
    QFETCH(QString, period);
    QFETCH(double, rate);
    QFETCH(QString, expectedPeriod);
    QFETCH(double, expectedRate);
    QFETCH(QString, event);
    handIndividualTitle(valorx, tiptas);
    StandInOrderWindow order(QStringLiteral("FrmOBRIX110200"));
    QPointer<frmOBRIX120001> detail = openDetail(&order);
    // The last part of the caption is gNomMercado, which init sets to Secundario.
    QCOMPARE(detail->windowTitle(), QString::fromUtf8("KAV - Ingreso de Titulos Individuales - Secundario"));
    QVERIFY(detail->SUIComandos->item(QStringLiteral("Aceptar"))->isVisible());
    QVERIFY(!detail->F_VENT->isReadOnly() && detail->F_VENT->isCalendarButtonVisible());
    // With rate type D the rate and the period are locked and only the maturity can be entered, so
    // the test fills them in for other types only.
    QCOMPARE(detail->TASVIG->isReadOnly(), tiptas == "D");
    QCOMPARE(detail->PERIOD->isReadOnly(), tiptas == "D");
    QVERIFY(detail->F_VENT->text().isEmpty()); // shown empty, not filled from the issue
    detail->F_VENT->setDate(QDate(2030, 3, 15));
    if (tiptas != "D") {
        detail->TASVIG->setValue(rate);
        detail->PERIOD->setText(period);
    }
    QTest::keyClick(detail->VALORX, Qt::Key_F10);
    QTRY_VERIFY(!detail);
    // Accepting must deliver the title exactly once, before the window has gone.
    QCOMPARE(order.titles.size(), 1);
    QCOMPARE(order.titles[0].maturity, QDate(2030, 3, 15));
    QCOMPARE(order.titles[0].period, expectedPeriod);
    QCOMPARE(order.titles[0].rate, expectedRate);
    QCOMPARE(logTexts(), QStringList{event});
    QCOMPARE(m_messages->count(), 0);
}

void TestIssues::entryAcceptRefuses_data()
{
    // clang-format off
    QTest::addColumn<int>("maturityDays"); // from the server date; 0: empty
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no maturity") << 0 << "7" << "6" << "Falta ingresar la fecha de vencimiento del título individual  ...Verifique" << "F_VENT";
    // The value -1 stands for today itself. It is refused because the maturity must be later than
    // the server date, not equal to it.
    QTest::newRow("maturity today") << -1 << "7" << "6" << "La fecha de vencimiento debe ser mayor a la fecha del sistema  ...Verifique" << "F_VENT";
    // The rate is kept as text so that an empty one can leave the field untouched, which is
    // different from entering zero.
    QTest::newRow("no rate") << 30 << "" << "6" << "Falta ingresar la tasa vigente del título individual  ...Verifique" << "TASVIG";
    // Zero counts as a missing period and gets its own message, unlike a number that is not in the
    // period table.
    QTest::newRow("period 0") << 30 << "7" << "0" << "Falta ingresar el período de pago de intereses del título individual  ...Verifique" << "PERIOD";
    // The periods known to the table are 1, 2, 3, 6 and 12, as entryClearAndPeriodList shows, so 5
    // passes the check for a missing value and fails the lookup.
    QTest::newRow("unknown period") << 30 << "7" << "5" << "Período de pago de intereses inválido  ...Verifique" << "PERIOD";
    // clang-format on
}

void TestIssues::entryAcceptRefuses()
{
    QFETCH(int, maturityDays);
    QFETCH(QString, rate);
    QFETCH(QString, period);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    handIndividualTitle(QStringLiteral("BE2031A"), QStringLiteral("F"));
    StandInOrderWindow order(QStringLiteral("FrmOBRIX110200"));
    QPointer<frmOBRIX120001> detail = openDetail(&order);
    // Translates the column: 0 gives an invalid date, which empties the field; -1 gives today plus
    // 0 days; 30 gives the day 30 days from today.
    detail->F_VENT->setDate(maturityDays == 0 ? QDate() : m_today.addDays(maturityDays < 0 ? 0 : maturityDays));
    if (!rate.isEmpty())
        detail->TASVIG->setValue(rate);
    detail->PERIOD->setText(period);
    // Called directly instead of through F10, so the message, the focus and the open window can be
    // checked as soon as it returns.
    detail->AceptarTitulo();
    QCOMPARE(m_messages->texts(), QStringList{QString::fromUtf8(message.toUtf8())});
    QVERIFY(detail && detail->isVisible());
    // The focus must land on the field that caused the refusal. With no focused widget the name is
    // empty, and the comparison fails instead of crashing.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    QVERIFY(order.titles.isEmpty());
    QVERIFY(logTexts().isEmpty());
    // A refused entry leaves the window open, so the test has to delete it.
    delete detail;
}

void TestIssues::entryWithoutIssueRowSaysSoBeforeTheRateType()
{
    handIndividualTitle(QStringLiteral("NOEXISTE1"), QStringLiteral("F"));
    StandInOrderWindow order(QStringLiteral("FrmOBRIX110200"));
    // Created here and not through openDetail, because the window is expected to close itself on
    // opening; the test then only waits for the pointer to turn null.
    QPointer<frmOBRIX120001> detail = new frmOBRIX120001(&order);
    detail->show();
    QTRY_VERIFY(!detail);
    // Exactly one message: once the issue is found missing, the rate type is not reported as well.
    QCOMPARE(m_messages->texts(), QStringList{QString::fromUtf8("Falta información de la emisión... Verifique")});
    QVERIFY(order.titles.isEmpty());
}

void TestIssues::entryRateTypeMismatchClosesWritingNothing()
{
    // The same issue opens normally with rate type F in the other entry tests, so only the type
    // handed over by the order causes the refusal.
    handIndividualTitle(QStringLiteral("BE2031A"), QStringLiteral("D"));
    StandInOrderWindow order(QStringLiteral("FrmOBRIX110200"));
    QPointer<frmOBRIX120001> detail = new frmOBRIX120001(&order);
    detail->show();
    QTRY_VERIFY(!detail);
    QCOMPARE(m_messages->texts(),
             QStringList{QString::fromUtf8(
                 "El tipo de tasa de la emisión no coincide con el definido en la orden ...Verifique")});
    QVERIFY(order.titles.isEmpty());
}

void TestIssues::entryFailedPeriodLookupRefusesWithoutSayingInvalid()
{
    handIndividualTitle(QStringLiteral("BE2031A"), QStringLiteral("F"));
    StandInOrderWindow order(QStringLiteral("FrmOBRIX110200"));
    QPointer<frmOBRIX120001> detail = openDetail(&order);
    // Renaming the table makes the period query itself fail, which differs from a query that runs
    // and finds no row.
    m_db->exec(QStringLiteral("ALTER TABLE tmv_tpo_period RENAME TO tmv_tpo_period_aparte"));
    detail->F_VENT->setDate(m_today.addDays(90));
    detail->TASVIG->setValue(6.5);
    // The period 6 is a valid one and the other fields are filled in, so only the failed lookup
    // can stop the acceptance.
    detail->PERIOD->setText(QStringLiteral("6"));
    m_messages->clear();
    detail->AceptarTitulo();
    // The failure is reported as such, never as an invalid period, and nothing is accepted.
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().title, QStringLiteral("Error de sistema"));
    // The database is shared by the whole run, and the tests that follow need the table under its
    // own name.
    m_db->exec(QStringLiteral("ALTER TABLE tmv_tpo_period_aparte RENAME TO tmv_tpo_period"));
    QVERIFY(detail && order.titles.isEmpty());
    delete detail;
}

void TestIssues::entryClearAndPeriodList()
{
    handIndividualTitle(QStringLiteral("BE2031A"), QStringLiteral("F"));
    std::unique_ptr<frmOBRIX120001> detail(openDetail(nullptr));
    detail->F_VENT->setDate(m_today.addDays(5));
    detail->TASVIG->setValue(4);
    QTest::keyClick(detail->TASVIG, Qt::Key_F11);
    // Clearing puts 0 in the period, while the date and the rate become truly empty.
    QCOMPARE(detail->PERIOD->text(), QStringLiteral("0"));
    QVERIFY(detail->F_VENT->isEmpty() && detail->TASVIG->isNull());
    // F9 in the period lists the periods by their number; the choice and its description come back.
    QStringList listed;
    ui::setModalDriver([&](QDialog *dialog) {
        auto *grid = dialog->findChild<ui::Grid *>(QStringLiteral("GridEX1"));
        for (int row = 0; row < grid->rowCount(); ++row)
            listed << grid->value(row, 1).toString();
        // Rows count from zero, so row 2 is the third period, 3, whose description is Trimestral.
        grid->setCurrentRow(2);
        QTest::keyClick(grid->view(), Qt::Key_Return);
    });
    QTest::keyClick(detail->PERIOD, Qt::Key_F9);
    // The order is numeric: sorted as text, 12 would come directly after 1.
    QCOMPARE(listed, (QStringList{"1", "2", "3", "6", "12"}));
    QCOMPARE(detail->PERIOD->text(), QStringLiteral("3"));
    QCOMPARE(detail->Label1[10]->text(), QStringLiteral("Trimestral"));
    QCOMPARE(m_messages->count(), 0);
}

void TestIssues::displayModesIgnoreAcceptAndClear()
{
    gModoDetalle = QStringLiteral("E");
    OfertaSeleccionada.valorx = QStringLiteral("BE2031A");
    ContextoBusqueda.CODMER = QStringLiteral("s");
    QPointer<frmOBRIX120001> detail = openDetail(nullptr);
    // The focus checks below need a window that is really on screen, not merely marked as shown.
    QVERIFY(QTest::qWaitForWindowExposed(detail.data()));
    // Enter moves one field on, through the checked move of the Tab it sends.
    detail->VALORX->setFocus();
    QTest::keyClick(detail->VALORX, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(detail->F_VENT));
    QCoreApplication::processEvents(); // a second Tab would have arrived by now
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(detail->F_VENT));
    // F11 would change the period to 0 in entry mode, so an unchanged text shows that the clear
    // command was ignored.
    const QString period = detail->PERIOD->text();
    QTest::keyClick(detail->VALORX, Qt::Key_F10);
    QTest::keyClick(detail->VALORX, Qt::Key_F11);
    detail->SUIComandos->click(detail->SUIComandos->item(QStringLiteral("Aceptar")));
    QCOMPARE(detail->PERIOD->text(), period);
    // An accepted title would have left an event in the log.
    QVERIFY(logTexts().isEmpty());
    // F12 still closes the window in the display modes, and the window then deletes itself.
    QTest::keyClick(detail->PERIOD, Qt::Key_F12);
    QTRY_VERIFY(!detail);
}

// Creates the QApplication that the widgets need and runs the slots. The moc include has to follow
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestIssues)
#include "tst_issues.moc"
