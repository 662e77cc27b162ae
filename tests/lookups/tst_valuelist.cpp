/*
 * Runs the value list lookup as a user would and checks what is left behind. Most tests hand a
 * driver to runLookup, which installs it for the modal dialog, calls CargarLista on the active
 * issuers and leaves the chosen code and description in the global gListaValores. The driver
 * types, presses keys and notes what it sees while the dialog is open, and the test compares
 * afterwards. Around each test, and each row of a data-driven one, init and cleanup build and drop
 * the database, the login globals and the message recorder.
 */
#include "core/vaduru.h"
#include "lookups/clListaValores.h"
#include "lookups/frmListaValores.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/modal.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"

#include <QPushButton>
#include <QTreeView>
#include <QtTest>

using namespace vaduru;
using testing::TestDatabase;

class TestValueList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void queryText_data();
    void queryText();
    void loadShowsTheLookupAndEnterChooses();
    void cancelWritesNothing();
    void missingArgumentsRefuseWithoutDialog();
    void databaseErrorShowsErrorBoxAndNoDialog();
    void search_data();
    void search();
    void searchKeepsCaptionsAndWidths();
    void emptyResultOpensDialogAndChoiceKeepsItOpen();
    void enterAgainInTheSearchChoosesTheRow();

private:
    // Runs CargarLista on the issuers with a driver that acts on the open dialog.
    bool runLookup(const std::function<void(frmListaValores *)> &drive)
    {
        // The cast is unchecked, so the driver may only meet lookup dialogs. Each driver passed in
        // ends by choosing a row or leaving the dialog.
        ui::setModalDriver([drive](QDialog *dialog) { drive(static_cast<frmListaValores *>(dialog)); });
        // A new object for each run keeps an earlier choice from passing as this one's, which
        // matters where cancelWritesNothing runs the lookup three times in one test. It stays
        // global so that the test can read CodIte and DesIte after the call.
        gListaValores = std::make_unique<clListaValores>();
        return gListaValores->CargarLista(valuelists::activeIssuers(), QString(), QStringLiteral("Nombre"),
                                          QStringLiteral("Lista de Valores de Emisores"));
    }
    // Rows count from 0, but the code is read from column 1. Returning the codes in grid order
    // lets one comparison check both the filter and the sorting.
    static QStringList codes(const ui::Grid *grid)
    {
        QStringList result;
        for (int row = 0; row < grid->rowCount(); ++row)
            result << grid->value(row, 1).toString();
        return result;
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<testing::MessageRecorder> m_messages;
};

// The database comes first because the login globals are taken from its accounts.
void TestValueList::init()
{
    m_db = std::make_unique<TestDatabase>();
    gBaseDatos = QString::fromLatin1(kDataSourceAlias);
    gDbUsuario = m_db->accounts().databaseAccount;
    gDbClave = m_db->accounts().databasePassword;
    m_messages = std::make_unique<testing::MessageRecorder>();
    // The rows are picked for the searches: codes out of order to show the sorting, one name in
    // mixed case, one with a quote (doubled only for SQL) and one inactive issuer that must not be
    // listed.
    m_db->exec(QStringLiteral("INSERT INTO tmv_emisores (tmv_codemi, tmv_nomemi, tmv_estado) VALUES "
                              "(310, 'CEMENTERA ANDINA', 'A'), (101, 'MINISTERIO DE FINANZAS', 'A'), "
                              "(205, 'Banco del Litoral', 'A'), (412, 'O''HARA HERMANOS', 'A'), "
                              "(518, 'TEXTILES ANDINOS', 'I')"));
}

void TestValueList::cleanup()
{
    // The installed driver may hold references to locals of the finished test, so it is removed
    // before anything else. The database goes last, after the lookup object and the session state.
    ui::setModalDriver({});
    gListaValores.reset();
    m_messages.reset();
    testing::resetSession();
    m_db.reset();
}

void TestValueList::queryText_data()
{
    // clang-format off
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("search");
    QTest::addColumn<QString>("expected");
    const QString select = QStringLiteral("SELECT tmv_codemi AS itmCod, tmv_nomemi AS itmDes FROM tmv_emisores");
    // One placeholder for each column: the typed text is bound twice and never becomes part of the
    // SQL.
    const QString contains =
        QStringLiteral("(CAST(tmv_codemi AS VARCHAR(200)) LIKE ? OR CAST(tmv_nomemi AS VARCHAR(200)) LIKE ?)");
    QTest::newRow("no condition") << "tmv_codemi" << "" << false << select + " ORDER BY tmv_codemi";
    // The text is compared exactly, so blanks count. Loading trims the condition, while a search
    // leaves its outer blanks in, hence the double spaces in the next row's expected text.
    QTest::newRow("condition trimmed on load") << "tmv_codemi" << " tmv_estado = ? " << false << select + " WHERE tmv_estado = ? ORDER BY tmv_codemi";
    // The condition's placeholder stands before the two of the search, so its value has to be
    // bound first.
    QTest::newRow("search keeps the condition as given")
        << "tmv_codemi" << " tmv_estado = ? " << true
        << select + " WHERE  tmv_estado = ?  AND " + contains + " ORDER BY tmv_codemi";
    QTest::newRow("search without condition") << "tmv_codemi" << "" << true << select + " WHERE " + contains + " ORDER BY tmv_codemi";
    // An expression is repeated in full in ORDER BY; the alias itmCod is not used there.
    QTest::newRow("expression as code column")
        << "CAST(tmv_codemi AS INTEGER)"
        << "" << false
        << "SELECT CAST(tmv_codemi AS INTEGER) AS itmCod, tmv_nomemi AS itmDes FROM tmv_emisores "
           "ORDER BY CAST(tmv_codemi AS INTEGER)";
    // clang-format on
}

void TestValueList::queryText()
{
    QFETCH(QString, code);
    QFETCH(QString, condition);
    QFETCH(bool, search);
    QFETCH(QString, expected);
    // No values are supplied for the placeholders: listQuery builds text only and needs no
    // database.
    const ValueListQuery lookup{code, QStringLiteral("tmv_nomemi"), QStringLiteral("tmv_emisores"), condition, {}};
    QCOMPARE(frmListaValores::listQuery(lookup, search), expected);
}

void TestValueList::loadShowsTheLookupAndEnterChooses()
{
    QStringList seen;
    QString title, codeCaption, descriptionCaption;
    int codeWidth = 0;
    // The driver only copies values out. A failing QCOMPARE inside the lambda would return from
    // the lambda and not from the test, so the checks wait until the lookup has returned.
    const bool loaded = runLookup([&](frmListaValores *dialog) {
        seen = codes(dialog->GridEX1);
        title = dialog->windowTitle();
        codeCaption = dialog->GridEX1->column(QStringLiteral("itmCod")).caption();
        descriptionCaption = dialog->GridEX1->column(QStringLiteral("itmDes")).caption();
        codeWidth = dialog->GridEX1->column(QStringLiteral("itmCod")).width();
        // Rows count from 0: of 101, 205, 310 and 412, row 1 is 205, the code expected in CodIte
        // below.
        dialog->GridEX1->setCurrentRow(1);
        QTest::keyClick(dialog->GridEX1->view(), Qt::Key_Return);
    });
    QVERIFY(loaded);
    QCOMPARE(seen, QStringList({"101", "205", "310", "412"})); // active only, by code
    QCOMPARE(title, QStringLiteral("Lista de Valores de Emisores"));
    QCOMPARE(codeCaption, QString::fromUtf8("Código")); // empty caption: the default
    QCOMPARE(descriptionCaption, QStringLiteral("Nombre"));
    QCOMPARE(codeWidth, frmListaValores::kCodeWidth);
    QCOMPARE(gListaValores->CodIte, QStringLiteral("205"));
    QCOMPARE(gListaValores->DesIte, QStringLiteral("Banco del Litoral"));
    QCOMPARE(m_messages->count(), 0);
}

void TestValueList::cancelWritesNothing()
{
    // The unary plus turns each captureless lambda into a plain function pointer. Without it the
    // three would have different types and could not share one braced list.
    for (auto leave : {+[](frmListaValores *d) { QTest::keyClick(d->txtBuscar, Qt::Key_Escape); },
                       +[](frmListaValores *d) { QTest::keyClick(d->GridEX1->view(), Qt::Key_Escape); },
                       +[](frmListaValores *d) { d->cmdCancelar->click(); }}) {
        // Leaving without a choice still returns true. A caller learns that nothing was chosen
        // from the empty CodIte, not from the return value.
        QVERIFY(runLookup(leave));
        QVERIFY(gListaValores->CodIte.isEmpty());
        QVERIFY(gListaValores->DesIte.isEmpty());
    }
}

void TestValueList::missingArgumentsRefuseWithoutDialog()
{
    bool shown = false;
    ui::setModalDriver([&](QDialog *) { shown = true; });
    clListaValores list;
    // Only the description column is missing, which is enough to refuse the lookup before a dialog
    // opens.
    QVERIFY(!list.CargarLista({QStringLiteral("tmv_codemi"), QString(), QStringLiteral("tmv_emisores"), {}, {}}, {}, {},
                              {}));
    QVERIFY(!shown);
    QCOMPARE(m_messages->last().text, QString::fromUtf8("Error en parámetros de lista de valores"));
    QCOMPARE(m_messages->last().title, QString::fromUtf8("Atención"));
    QCOMPARE(m_messages->last().icon, ui::Icon::Exclamation);
}

void TestValueList::databaseErrorShowsErrorBoxAndNoDialog()
{
    bool shown = false;
    ui::setModalDriver([&](QDialog *) { shown = true; });
    clListaValores list;
    // All the needed names are given, so the call passes the argument check and fails at the
    // query, on a table that does not exist.
    QVERIFY(!list.CargarLista({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("tmv_no_existe"), {}, {}}, {},
                              {}, QStringLiteral("t")));
    QVERIFY(!shown);
    // CargarLista reports the failure once by itself; the false it returns lets the caller add a
    // message of its own, as done below.
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().title, QStringLiteral("Error"));
    QCOMPARE(m_messages->last().icon, ui::Icon::Critical);
    QVERIFY(m_messages->last().text.startsWith(QLatin1Char(' ')));
    // The caller's own answer to False.
    showValueListNotFound();
    QCOMPARE(m_messages->last().text, QStringLiteral("Lista de valores no encontrada"));
}

void TestValueList::search_data()
{
    // clang-format off
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty lists every active row") << "" << QStringList({"101", "205", "310", "412"});
    // Together with the next row this fixes the case rule: typed text is raised to upper case and
    // the comparison respects case. So "andina" finds CEMENTERA ANDINA, but LITORAL does not match
    // "Banco del Litoral".
    QTest::newRow("lower case finds upper-case data") << "andina" << QStringList({"310"});
    QTest::newRow("mixed-case data is not found") << "litoral" << QStringList();
    QTest::newRow("code matches too") << "41" << QStringList({"412"});
    QTest::newRow("a quote is matched literally") << "o'hara" << QStringList({"412"});
    QTest::newRow("percent stays a wildcard") << "MIN%FIN" << QStringList({"101"});
    // The name matches issuer 518, but that one is inactive, so the search must combine its text
    // with the lookup's condition and not replace it.
    QTest::newRow("the condition still holds") << "TEXTILES" << QStringList();
    // clang-format on
}

void TestValueList::search()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QStringList found;
    QVERIFY(runLookup([&](frmListaValores *dialog) {
        dialog->txtBuscar->setText(typed);
        QTest::keyClick(dialog->txtBuscar, Qt::Key_Return);
        // Read before reject(), while the grid still shows the search result.
        found = codes(dialog->GridEX1);
        dialog->reject();
    }));
    QCOMPARE(found, expected);
    QCOMPARE(m_messages->count(), 0);
}

void TestValueList::searchKeepsCaptionsAndWidths()
{
    QStringList captions;
    QList<int> widths;
    QVERIFY(runLookup([&](frmListaValores *dialog) {
        // Two searches in a row, because each one reloads the grid and could reset its columns.
        // Both letters find 101, 310 and 412, so the columns are checked on a filled list.
        for (const char *text : {"A", "E"}) {
            dialog->txtBuscar->setText(QString::fromLatin1(text));
            QTest::keyClick(dialog->txtBuscar, Qt::Key_Return);
        }
        for (const char *field : {"itmCod", "itmDes"}) {
            captions << dialog->GridEX1->column(QString::fromLatin1(field)).caption();
            widths << dialog->GridEX1->column(QString::fromLatin1(field)).width();
        }
        dialog->reject();
    }));
    QCOMPARE(captions, QStringList({QString::fromUtf8("Código"), QStringLiteral("Nombre")}));
    QCOMPARE(widths, QList<int>({frmListaValores::kCodeWidth, frmListaValores::kDescriptionWidth}));
}

void TestValueList::emptyResultOpensDialogAndChoiceKeepsItOpen()
{
    // Removes the rows init has just inserted, so the lookup succeeds with nothing to show.
    m_db->exec(QStringLiteral("DELETE FROM tmv_emisores"));
    bool stillOpen = false;
    QVERIFY(runLookup([&](frmListaValores *dialog) {
        QCOMPARE(dialog->GridEX1->rowCount(), 0);
        dialog->SeleccionarItem();
        // result() is 0 both before the dialog ends and after a rejection, so isVisible() is what
        // shows it is still open. It has to be read before the reject() below.
        stillOpen = dialog->isVisible() && dialog->result() == 0;
        dialog->reject();
    }));
    QVERIFY(stillOpen);
    QVERIFY(gListaValores->CodIte.isEmpty());
}

// Enter in the search field has two meanings: after new text it searches, and pressed again on the
// same text it takes the current row.
void TestValueList::enterAgainInTheSearchChoosesTheRow()
{
    QStringList listed;
    QVERIFY(runLookup([&](frmListaValores *dialog) {
        dialog->txtBuscar->setFocus();
        QTest::keyClick(dialog->txtBuscar, Qt::Key_Return); // an empty search lists every row again
        // Searched as AND, this leaves only CEMENTERA ANDINA, 310; TEXTILES ANDINOS matches too
        // but is inactive.
        QTest::keyClicks(dialog->txtBuscar, QStringLiteral("and"));
        QTest::keyClick(dialog->txtBuscar, Qt::Key_Return);
        listed = codes(dialog->GridEX1);
        QVERIFY(dialog->isVisible() && dialog->result() == 0);
        // The keypad key has its own code, Key_Enter, unlike the Key_Return used before, and must
        // act the same. No row is selected by hand, so the search itself has to leave 310 current.
        QTest::keyClick(dialog->txtBuscar, Qt::Key_Enter, Qt::KeypadModifier);
    }));
    QCOMPARE(listed, QStringList{QStringLiteral("310")});
    QCOMPARE(gListaValores->CodIte, QStringLiteral("310"));
    QCOMPARE(m_messages->count(), 0);
}

// The moc output is included after this because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestValueList)
#include "tst_valuelist.moc"
