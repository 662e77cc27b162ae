// The client auxiliary information: the administration screen over a fixture of two houses that
// both hold a client 010001, the detail dialog's field rules and account list, and the save with
// its checks, its rows, its audit and its failures.

#include "clients/accountlist.h"
#include "clients/clientsave.h"
#include "clients/frmOBRIX610000b.h"
#include "clients/frmOBRIX610001b.h"
#include "core/connections.h"
#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/modal.h"
#include "platform/ui/reportlist.h"
#include "platform/ui/treeview.h"
#include "tests/support/databasesession.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vaduru;
using testing::TestDatabase;

namespace {

// Expected texts with accents are decoded here as UTF-8, so that they compare by character with
// what the windows show.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Empty when no widget holds the focus, so a comparison with a field's name then fails as a plain
// mismatch instead of reading through a null pointer.
QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// The rows of a query, one text per row with the columns joined by blanks.
QStringList rowsOf(TestDatabase &db, const QString &sql)
{
    QStringList rows;
    db::Recordset recordset = db.query(sql);
    for (recordset.moveFirst(); !recordset.eof(); recordset.moveNext()) {
        QStringList values;
        for (int column = 0; column < recordset.fieldCount(); ++column) {
            // Decimals read as numbers: PostgreSQL gives its numeric columns as text with every
            // decimal of the column.
            const QVariant value = recordset.value(column);
            bool number = false;
            const double decimal = value.toDouble(&number);
            // The point tells a decimal from a code: "0.250000" is shortened to "0.25" and
            // "0.000000" to "0", while "010001" also converts to a number but has no point and so
            // keeps its leading zero.
            const bool fraction = value.toString().contains(QLatin1Char('.'));
            values << (number && fraction ? QString::number(decimal) : value.toString());
        }
        rows << values.join(QLatin1Char(' '));
    }
    return rows;
}

// The window takes the keyboard, as the one the operator works in.
void activate(QWidget *window)
{
    // Focus checks depend on the window being active. The QTRY_VERIFY below waits for that; when
    // it fails it returns from this helper alone, and the caller goes on with the test already
    // marked as failed.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTRY_VERIFY(window->isActiveWindow());
}

// Gives one text per row: the account as shown, the default mark, then the client part, the
// correlative and the type that make it up, as in "01-00012-01 N 01 00012 01".
QStringList listRows(const ui::ReportList &list)
{
    QStringList rows;
    for (int row = 0; row < list.rowCount(); ++row)
        rows << QStringList{list.text(row), list.subItem(row, 1), list.subItem(row, 2), list.subItem(row, 3),
                            list.subItem(row, 4)}
                    .join(QLatin1Char(' '));
    return rows;
}

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one, and
// for a test with a _data slot around each of its rows. A test therefore starts from a new
// database and a new session and may change both freely.
class TestClients : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void screenShowsTheOwnHouseOnly();
    void houseWithoutClients();
    void deleteTouchesOnlyTheOwnHouse_data();
    void deleteTouchesOnlyTheOwnHouse();
    void deleteOfAClientGoneMeanwhile();
    void otherHouseIsAskedOnlyOfTheHousesCodes_data();
    void otherHouseIsAskedOnlyOfTheHousesCodes();
    void screenKeys();

    void fieldRules_data();
    void fieldRules();
    void editingALockedSectorStartsAgain();
    void addAccount_data();
    void addAccount();
    void removeAndMakeDefault();
    void unloadAsksOnlyWhenAClientWouldBeLost();

    void saveChecks_data();
    void saveChecks();
    void commissionsTakeOnlyWhatTheyHold_data();
    void commissionsTakeOnlyWhatTheyHold();
    void newClientSaved();
    void remoteHouseNewClient();
    void houseWithLettersSavesItsClient();
    void changedClientSaved();
    void saveFailures_data();
    void saveFailures();
    void rightsAreTestedByTheCommands();
    void consultationUserOnlyReads();

private:
    frmOBRIX610000b *openScreen();
    // Clicks as the mouse does, so that the selection handling of the screen runs and fills its
    // fields and its account list.
    void clickNode(frmOBRIX610000b *screen, const QString &text);
    // Opens the dialog through the screen's command and drives it while it is on screen.
    void runDialog(const std::function<void()> &command, const std::function<void(frmOBRIX610001b *)> &drive);
    // Opens the dialog without a modal command, so that the test itself drives it. The dialog
    // deletes itself when closed, and the pointer must not be used after that.
    frmOBRIX610001b *newDialog(frmOBRIX610000b *screen);
    bool leave(ui::InputField *field);
    // The audit rows of type '1', each as its origin and its text. A failed save leaves a row of
    // type '3' instead, which this does not return.
    QStringList events();

    std::unique_ptr<TestDatabase> m_db;
    // Takes the messages the windows show, keeps them for the checks and gives the answers queued
    // with answerNext().
    std::unique_ptr<testing::MessageRecorder> m_messages;
    // Guarded, because the screen can delete itself when Esc closes it: the pointer then reads
    // null, and the delete in cleanup() does nothing.
    QPointer<frmOBRIX610000b> m_screen;
};

void TestClients::init()
{
    // The database comes first: the account and the password set below are read from it, and the
    // sign-on needs it.
    m_db = std::make_unique<TestDatabase>();
    gBaseDatos = QString::fromLatin1(TestDatabase::kAlias);
    gDbUsuario = m_db->accounts().databaseAccount;
    gDbClave = m_db->accounts().databasePassword;
    gCasa = QStringLiteral("01");
    gTipoOperador = QStringLiteral("L");
    gNegAfp = QStringLiteral("S");
    gModulo = QStringLiteral("O");
    // With "C" the commands of the screen may write. The tests of the rights set "R", which only
    // reads, and "O", which does not even list the clients.
    gAcceso = QStringLiteral("C");
    gUsuario = QStringLiteral("OPER01");
    testing::signOnToDatabase(*m_db, gUsuario);
    gColorB1 = QString::number(0xC0FFFF);
    m_messages = std::make_unique<testing::MessageRecorder>();
    // House 03 gets no client and no account below, for the tests that start from an empty house.
    m_db->exec(QStringLiteral("INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope) VALUES "
                              "('01', 'UNO', 'CASA UNO', 'L'), ('02', 'DOS', 'CASA DOS', 'L'), "
                              "('03', 'TRES', 'CASA TRES', 'L')"));
    // Sector 03 is stored like the others, yet the field and the save are expected not to find it.
    // That refusal is thus a rule about the sector and not the effect of a missing row.
    m_db->exec(QStringLiteral("INSERT INTO tmv_clientes (tmv_codcli, tmv_nomcli, tmv_clidir) VALUES "
                              "('01', 'Cuenta Propia', 'S'), ('02', 'Cartera', 'S'), ('03', 'Bolsa', 'S'), "
                              "('04', 'AFP', 'S'), ('05', 'Naturales', 'S'), ('07', 'Fondos', 'S'), "
                              "('31', 'Publico', 'S'), ('40', 'Mutuos', 'S'), ('41', 'Colectivos', 'S')"));
    // The five markets, in the order the ten commission fields follow: TDBComi[0] to [4] are the
    // buy commissions of 1, 2, p, s and r, and [5] to [9] the sell commissions of the same five.
    m_db->exec(QStringLiteral("INSERT INTO tmv_tipo_merca (tmv_codmer, tmv_nommer) VALUES ('1', 'A1'), ('2', 'A2'), "
                              "('p', 'P'), ('s', 'S'), ('r', 'R')"));
    // House 02 holds a client of the same code: nothing of it may move from house 01's screen.
    m_db->exec(QStringLiteral("INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES "
                              "('01', '010001', '01'), ('01', '010002', '05'), ('02', '010001', '05'), "
                              "('02', '020001', '01')"));
    // Account 01-12 of client 010001 is the one other tests try to give to somebody else, and 02-7
    // belongs to house 02, so that house 01 can use the same numbers without a clash.
    m_db->exec(QStringLiteral("INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, "
                              "tqx_ctatcu, tqx_ctadef) VALUES ('01', '010001', '01', 1, '01', 'S'), "
                              "('01', '010001', '01', 12, '01', 'N'), ('01', '010002', '01', 2, '05', 'S'), "
                              "('02', '010001', '02', 7, '05', 'S')"));
    // 010001 has rows for two markets only; the others show 0.
    m_db->exec(QStringLiteral("INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_codmer, tqx_comccc, tqx_comccv) VALUES "
                              "('010001', '1', 0.25, 0.3), ('010001', 'p', 0.5, 0.125), "
                              "('010002', 's', 0.1, 0.2)"));
}

// Runs after a failed test as well, so nothing here relies on the test having reached its end.
void TestClients::cleanup()
{
    // The hook and the driver go first: they may hold references to local variables of the test
    // that has just ended, and a later call would reach them.
    clients::setWriteHookForTesting({});
    ui::setModalDriver({});
    // The screen goes while the recorder and the database are still there, so that whatever
    // closing it sets off finds both.
    delete m_screen;
    m_messages.reset();
    testing::resetSession();
    m_db.reset();
}

// Hands out a screen that m_screen also follows. A test opens one at most, since a second call
// would overwrite the pointer by which cleanup() deletes the first.
frmOBRIX610000b *TestClients::openScreen()
{
    m_screen = new frmOBRIX610000b;
    m_screen->show();
    // QVERIFY leaves its function with a bare return, which a function returning a pointer does
    // not accept; the lambda gives it a void one. A failure is recorded, but the screen is still
    // returned.
    [&] { QVERIFY(QTest::qWaitForWindowActive(m_screen.data())); }();
    return m_screen;
}

void TestClients::clickNode(frmOBRIX610000b *screen, const QString &text)
{
    // Searches below the root too, as the clients are its children. The text must match whole, so
    // "010001" cannot find a longer code.
    const auto found = screen->TV->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    // The rectangle is in the coordinates of the viewport, and the viewport is also the widget
    // that receives the mouse events of a tree, so the click goes there and not to the tree
    // itself.
    const QRect place = screen->TV->visualItemRect(found.first());
    QTest::mouseClick(screen->TV->viewport(), Qt::LeftButton, {}, place.center());
}

void TestClients::runDialog(const std::function<void()> &command, const std::function<void(frmOBRIX610001b *)> &drive)
{
    ui::setModalDriver([drive](QDialog *dialog) {
        // The cast is not checked: while this driver is set, the command and the drive must open
        // no modal window but the detail dialog. A test that expects a list of values sets a
        // driver of its own.
        auto *detail = static_cast<frmOBRIX610001b *>(dialog);
        activate(detail);
        drive(detail);
        // A drive that leaves the dialog open, because the save keeps it open or because a check
        // failed half way, ends here, so that the command can return. What a test wants to know of
        // the open dialog it must therefore note inside the drive.
        if (detail->isVisible())
            detail->reject();
    });
    // The command returns once the dialog is done, so the local variables the drive captures by
    // reference are still alive while it runs.
    command();
    ui::setModalDriver({});
}

frmOBRIX610001b *TestClients::newDialog(frmOBRIX610000b *screen)
{
    auto *dialog = new frmOBRIX610001b(*screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The window is loaded before anything is written into it, so that loading cannot wipe the
    // values the test sets.
    dialog->loadWindow();
    // Through the screen's command a new client's dialog already shows the house here, as
    // newClientSaved() checks; this way of opening puts it in by hand.
    dialog->TDBCta_Cli->setText(gCasa);
    dialog->show();
    activate(dialog);
    return dialog;
}

// Leaves the field as Tab does: true when its check let the focus go.
bool TestClients::leave(ui::InputField *field)
{
    // The check of a field runs when the focus goes away, so the field must hold it first. A
    // refused value keeps the focus, and that is what the comparison below reads.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    return QApplication::focusWidget() != field;
}

QStringList TestClients::events()
{
    return rowsOf(*m_db, QStringLiteral("SELECT tqx_orilog, tqx_suceso FROM tqx_log_cliente "
                                        "WHERE tqx_tiplog = '1' ORDER BY tqx_feclog"));
}

// ---- the screen ------------------------------------------------------------------------------

void TestClients::screenShowsTheOwnHouseOnly()
{
    frmOBRIX610000b *screen = openScreen();
    QCOMPARE(screen->windowTitle(), utf8("KAV - Admón de Información Auxiliar de Clientes"));
    QTreeWidgetItem *root = screen->TV->node(QStringLiteral("Clientes"));
    QVERIFY(root);
    QStringList nodes;
    for (int child = 0; child < root->childCount(); ++child)
        nodes << root->child(child)->text(0);
    // House 02 has 020001 and a 010001 of its own: the first must be absent and the shared code
    // must appear once.
    QCOMPARE(nodes, (QStringList{"010001", "010002"}));

    clickNode(screen, QStringLiteral("010001"));
    QCOMPARE(screen->TDBCtaCli->text(), QStringLiteral("010001"));
    // Sector 01 is the one of house 01; the client of the same code in house 02 has 05, so a read
    // by the code alone could show the wrong one here.
    QCOMPARE(screen->TDBSector->text(), QStringLiteral("01"));
    QCOMPARE(screen->lblNomSec->text(), QStringLiteral("Cuenta Propia"));
    QStringList shown;
    for (ui::NumberField *field : screen->TDBComi)
        shown << field->text();
    // Five buys, then five sells. The rows of market 1 (0.25 and 0.3) land at positions 0 and 5
    // and those of market p (0.5 and 0.125) at 2 and 7; the other six have no row and show zero.
    QCOMPARE(shown, (QStringList{"0.250000", "0.000000", "0.500000", "0.000000", "0.000000", "0.300000", "0.000000",
                                 "0.125000", "0.000000", "0.000000"}));
    // The correlatives are stored as the numbers 1 and 12 and shown with five digits. Account
    // 02-7, which house 02 has under the same code, must not be listed.
    QCOMPARE(listRows(*screen->LV), (QStringList{"01-00001-01 S 01 00001 01", "01-00012-01 N 01 00012 01"}));
    QCOMPARE(screen->LV->columnCount(), 5);
    QCOMPARE(screen->LV->headerItem()->text(1), QStringLiteral("Defecto"));
    // The client part is kept in the list for the code but not shown; a hidden column and one of
    // zero width both count as that.
    QVERIFY(screen->LV->isColumnHidden(2) || screen->LV->columnWidth(2) == 0);

    clickNode(screen, QStringLiteral("Clientes"));
    QVERIFY(screen->TDBCtaCli->text().isEmpty());
    QCOMPARE(screen->LV->rowCount(), 0);
    // This field held 0.125 a moment ago, so the check shows that selecting the root clears the
    // commissions and does not just leave zeros that were already there.
    QCOMPARE(screen->TDBComi[7]->text(), QStringLiteral("0.000000"));
    QCOMPARE(m_messages->count(), 0);
}

void TestClients::houseWithoutClients()
{
    // Set before the screen opens, because the tree is filled for the house of the session.
    gCasa = QStringLiteral("03");
    frmOBRIX610000b *screen = openScreen();
    QTreeWidgetItem *root = screen->TV->node(QStringLiteral("Clientes"));
    QCOMPARE(root->childCount(), 1);
    QCOMPARE(root->child(0)->text(0), utf8("<< Vacío >>"));
    clickNode(screen, utf8("<< Vacío >>"));
    // The click on the placeholder has already given the first message. The change and the
    // deletion are called directly and add one each with the other wording, which makes the three
    // texts below.
    screen->changeClient();
    screen->deleteClient();
    QCOMPARE(m_messages->texts(),
             (QStringList{"Cliente no esta disponible ...Verifique", utf8("El cliente no está disponible ...Verifique"),
                          utf8("El cliente no está disponible ...Verifique")}));
    QCOMPARE(m_messages->last().title, utf8("Atención"));
    QCOMPARE(m_messages->last().icon, ui::Icon::Exclamation);
}

void TestClients::deleteTouchesOnlyTheOwnHouse_data()
{
    // clang-format off
    QTest::addColumn<QString>("client");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QStringList>("clients");
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<QStringList>("commissions");

    // 010001 of house 02 keeps its row and its account; the commissions kept by the code alone
    // stay for it.
    QTest::newRow("shared code")
        << "010001" << true << QStringList{"01 010002", "02 010001", "02 020001"}
        << QStringList{"01 010002", "02 010001"} << QStringList{"010001 1", "010001 p", "010002 s"};
    // No other house holds 010002, so its commission goes along with it; in the row above the two
    // commissions of 010001 remain because house 02 still uses that code.
    QTest::newRow("own code")
        << "010002" << true << QStringList{"01 010001", "02 010001", "02 020001"}
        << QStringList{"01 010001", "01 010001", "02 010001"} << QStringList{"010001 1", "010001 p"};
    QTest::newRow("not confirmed")
        << "010002" << false << QStringList{"01 010001", "01 010002", "02 010001", "02 020001"}
        << QStringList{"01 010001", "01 010001", "01 010002", "02 010001"}
        << QStringList{"010001 1", "010001 p", "010002 s"};
    // clang-format on
}

void TestClients::deleteTouchesOnlyTheOwnHouse()
{
    QFETCH(QString, client);
    QFETCH(bool, confirmed);
    frmOBRIX610000b *screen = openScreen();
    clickNode(screen, client);
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    m_messages->answerNext(confirmed ? ui::Answer::Yes : ui::Answer::No);
    screen->SmartUI2->click(screen->SmartUI2->item(QStringLiteral("Eliminar")));

    QCOMPARE(m_messages->shown().first().text, utf8("¿ Seguro que desea borrar el cliente ") + client + " ?");
    // The second button is No, so an Enter pressed by habit does not delete.
    QCOMPARE(m_messages->shown().first().defaultButton, 2);
    QCOMPARE(m_messages->shown().first().buttons, ui::Buttons::YesNo);
    // The three queries read the tables of all houses without a filter, so a row lost in house 02
    // shows up as well as one left behind in house 01.
    QTEST(rowsOf(*m_db, "SELECT tqx_codcas, tqx_codcli FROM tqx_inform_cli ORDER BY 1, 2"), "clients");
    QTEST(rowsOf(*m_db, "SELECT tqx_codcas, tqx_codcli FROM tqx_cuenta_cli ORDER BY 1, 2"), "accounts");
    QTEST(rowsOf(*m_db, "SELECT tqx_codcli, tqx_codmer FROM tqx_comisi_cli ORDER BY 1, 2"), "commissions");
    const QTreeWidgetItem *root = screen->TV->node(QStringLiteral("Clientes"));
    // After a No the question is the only message, and both the tree and the fields stay as they
    // were.
    if (!confirmed) {
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(root->childCount(), 2);
        QCOMPARE(screen->TDBCtaCli->text(), client);
        return;
    }
    QCOMPARE(m_messages->last().text, QStringLiteral("Cliente borrado satisfactoriamente"));
    QCOMPARE(m_messages->last().icon, ui::Icon::Information);
    QCOMPARE(root->childCount(), 1);
    QVERIFY(screen->TDBCtaCli->text().isEmpty());
    QCOMPARE(screen->LV->rowCount(), 0);
    const QStringList logged = events();
    QCOMPARE(logged.size(), 1);
    // The audit keeps what was shown before the deletion: markets without a row appear as 0.000000
    // and the default account stands in brackets. The whole text is compared for one client,
    // enough to fix its form.
    if (client == QLatin1String("010001"))
        QCOMPARE(logged.first(),
                 utf8("KAV - Admón de Información Auxiliar de Clientes Eliminación del cliente 010001 con Sector "
                      "Económico 01 :: Comisiones :: Accionario Primario Compra:0.250000 Venta:0.300000 Accionario "
                      "Secundario Compra:0.000000 Venta:0.000000 Primario Compra:0.500000 Venta:0.125000 "
                      "Secundario Compra:0.000000 Venta:0.000000 Reporto Compra:0.000000 Venta:0.000000 :: Cuentas "
                      ":: [01-00001-01 por defecto] 01-00012-01 "));
}

void TestClients::otherHouseIsAskedOnlyOfTheHousesCodes_data()
{
    QTest::addColumn<QString>("code");
    // A QVariant rather than a bool, since there are three outcomes: shared, not shared, and no
    // answer at all, which the empty QVariant stands for.
    QTest::addColumn<QVariant>("answer");
    QTest::newRow("shared with house 02") << "010001" << QVariant(true);
    QTest::newRow("the house's alone") << "010002" << QVariant(false);
    QTest::newRow("another house's") << "020001" << QVariant();
    QTest::newRow("nobody's") << "019999" << QVariant();
}

// The deletion's question, as the terminal's account asks it: a code the house does not hold
// gets no answer, so another house's codes cannot be told from unused ones.
void TestClients::otherHouseIsAskedOnlyOfTheHousesCodes()
{
    QFETCH(QString, code);
    QFETCH(QVariant, answer);
    db::Connection account;
    account.open(QString::fromLatin1(TestDatabase::kAlias), m_db->accounts().databaseAccount,
                 m_db->accounts().databasePassword);
    const QVariant given = account.scalar(QStringLiteral("SELECT fqx_cliente_otra_casa(?, ?)"), {code, gCasa});
    // Compared before the value, because a null converts to false: without this check, no answer
    // would pass for "not shared".
    QCOMPARE(given.isNull(), answer.isNull());
    if (!answer.isNull())
        QCOMPARE(given.toBool(), answer.toBool());
}

void TestClients::deleteOfAClientGoneMeanwhile()
{
    frmOBRIX610000b *screen = openScreen();
    clickNode(screen, QStringLiteral("010002"));
    // Another terminal deletes the client between the check and the transaction.
    m_db->exec(QStringLiteral("DELETE FROM tqx_inform_cli WHERE tqx_codcas = '01' AND tqx_codcli = '010002'"));
    // The screen still shows 010002 when the command runs. The refusal is the only message
    // expected, so no confirmation is asked and none is queued.
    screen->deleteClient();
    QCOMPARE(m_messages->texts(), QStringList{utf8("El cliente no está disponible ...Verifique")});
    // The account is still there: once the client's own row is missing, the command must not go on
    // to delete what hangs from it.
    QCOMPARE(rowsOf(*m_db, "SELECT tqx_codcli FROM tqx_cuenta_cli WHERE tqx_codcli = '010002'").size(), 1);
    QCOMPARE(screen->TDBCtaCli->text(), QStringLiteral("010002"));
    QVERIFY(events().isEmpty());
}

void TestClients::screenKeys()
{
    frmOBRIX610000b *screen = openScreen();
    int dialogs = 0;
    // Rejecting at once is enough, as the test counts how often a dialog opens and looks at its
    // title; the counter tells an ignored Enter from one that opened the change.
    ui::setModalDriver([&](QDialog *dialog) {
        ++dialogs;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Modificar Cliente"));
        dialog->reject();
    });
    // Enter on the root does nothing; on a client it opens the change.
    screen->TV->setFocus();
    // Selected by code and not with a click, which leaves the focus where the line above put it
    // for the key that follows.
    screen->TV->setSelectedNode(screen->TV->node(QStringLiteral("Clientes")));
    QTest::keyClick(screen->TV, Qt::Key_Return);
    QCOMPARE(dialogs, 0);
    clickNode(screen, QStringLiteral("010001"));
    QTest::keyClick(screen->TV, Qt::Key_Return);
    QCOMPARE(dialogs, 1);
    // Enter in a field moves on, F5 does nothing, Esc closes.
    activate(screen);
    screen->TDBCtaCli->setFocus();
    QTest::keyClick(screen->TDBCtaCli, Qt::Key_Return);
    QTRY_COMPARE(focusName(), QStringLiteral("TDBSector"));
    QTest::keyClick(screen->TDBSector, Qt::Key_F5);
    QVERIFY(screen->isVisible());
    QTest::keyClick(screen->TDBSector, Qt::Key_Escape);
    // Closing deletes the screen, perhaps only once events have been processed, hence the wait.
    // From here on the local pointer is dangling and m_screen is the one to ask.
    QTRY_VERIFY(!m_screen);
    QVERIFY(!testing::isLoaded(QStringLiteral("frmOBRIX610000b")));
}

// ---- the dialog's field rules -----------------------------------------------------------------

void TestClients::fieldRules_data()
{
    // clang-format off
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("operatorType");
    QTest::addColumn<QString>("negAfp");
    QTest::addColumn<QString>("sector"); // of the dialog, for the account fields' rules
    QTest::addColumn<QString>("clientPart");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("after");   // the field's text afterwards

    // Short names for the flags, to keep the table readable: L and R are operator types, S and N
    // tell whether the house may deal for AFPs and funds.
    const QString L = QStringLiteral("L"), R = QStringLiteral("R"), S = QStringLiteral("S"), N = QStringLiteral("N");
    const QString length = utf8("El código de cliente debe ser de 6 caracteres ...Verifique");
    // The last column is empty in the refused rows: a refused value is wiped, and the operator
    // starts over in the same field.
    QTest::newRow("code of 5") << "TDBCtaCli" << L << S << "" << "" << "01001" << length << "";
    // "0200" breaks two rules, being short and belonging to another house; the message shows that
    // the length is tested first.
    QTest::newRow("code of 4, other house") << "TDBCtaCli" << L << S << "" << "" << "0200" << length << "";
    QTest::newRow("code of another house")
        << "TDBCtaCli" << L << S << "" << "" << "020099"
        << utf8("El código de cliente debe de iniciar con 01 ...Verifique") << "";
    QTest::newRow("code taken in the house")
        << "TDBCtaCli" << L << S << "" << "" << "010002"
        << utf8("El código de cliente ya existe en el sistema ...Verifique") << "";
    QTest::newRow("code new in the house") << "TDBCtaCli" << L << S << "" << "" << "010099" << "" << "010099";
    // Six characters are a code whatever they are, as the order windows take it; what no record
    // carries whole is not six characters of a code.
    QTest::newRow("code with letters") << "TDBCtaCli" << L << S << "" << "" << "01ABCD" << "" << "01ABCD";
    QTest::newRow("code with a quote, kept as typed") << "TDBCtaCli" << L << S << "" << "" << "01';--" << "" << "01';--";
    QTest::newRow("sector 03") << "TDBSector" << L << S << "" << "" << "03" << utf8("Sector Económico no encontrado. Presione F9 para Lista de Valores.") << "";
    QTest::newRow("AFP without enablement")
        << "TDBSector" << L << N << "" << "" << "04"
        << "La Casa corredora no esta autorizada a operar con AFP's ...Verifique" << "";
    // The same house without the enablement is refused for a local operator in the row above and
    // accepted for a remote one here. For the funds below, the operator type makes no difference.
    QTest::newRow("AFP, remote operator") << "TDBSector" << R << N << "" << "" << "04" << "" << "04";
    QTest::newRow("AFP with enablement") << "TDBSector" << L << S << "" << "" << "04" << "" << "04";
    const QString funds = utf8("La Casa corredora no esta autorizada a operar con Fondos de Inversión ...Verifique");
    QTest::newRow("fund without enablement") << "TDBSector" << L << N << "" << "" << "40" << funds << "";
    QTest::newRow("fund without enablement, remote") << "TDBSector" << R << N << "" << "" << "07" << funds << "";
    QTest::newRow("own account") << "TDBSector" << L << S << "" << "" << "01" << "" << "01";
    // "0101" does begin with 01 as text and is refused all the same: in the own account sector the
    // client part has to be 01 as a whole.
    QTest::newRow("client part of own account") << "TDBCta_Cli" << L << S << "01" << "" << "0101" << "La cuenta debe de iniciar con 01 ...Verifique" << "";
    QTest::newRow("client part of a fund")
        << "TDBCta_Cli" << L << S << "40" << "" << "1307"
        << "La cuenta debe de iniciar con 01, 1304, 1305 o 1306 ...Verifique" << "";
    QTest::newRow("fund code of a fund") << "TDBCta_Cli" << L << S << "40" << "" << "1305" << "" << "1305";
    QTest::newRow("any client part, free sector") << "TDBCta_Cli" << L << S << "05" << "" << "0909" << "" << "0909";
    // The type is completed to two digits before it is tested: "7" becomes "07", which is refused
    // here because sector 01 asks for 01, and accepted further down, where sector 05 is free.
    QTest::newRow("type completed, then refused") << "TDBCta_Tcu" << L << S << "01" << "01" << "7" << "Cuenta debe de finalizar con 01 ...Verifique" << "";
    QTest::newRow("type of the 3 family") << "TDBCta_Tcu" << L << S << "31" << "01" << "01" << "Cuenta debe de finalizar con 03 ...Verifique" << "";
    // In a fund sector the type depends on the client part: with sector 40, 1305 asks for 02 while
    // the house code 01 asks for 03. Sector 07 differs again and asks for 01 with a fund code.
    QTest::newRow("fund code needs 02") << "TDBCta_Tcu" << L << S << "40" << "1305" << "03" << "Cuenta debe de finalizar con 02 ...Verifique" << "";
    QTest::newRow("house code of a fund needs 03") << "TDBCta_Tcu" << L << S << "40" << "01" << "01" << "Cuenta debe de finalizar con 03 ...Verifique" << "";
    QTest::newRow("fund 07, fund code needs 01") << "TDBCta_Tcu" << L << S << "07" << "1304" << "02" << "Cuenta debe de finalizar con 01 ...Verifique" << "";
    QTest::newRow("free sector takes any type") << "TDBCta_Tcu" << L << S << "05" << "01" << "7" << "" << "07";
    QTest::newRow("correlative with zeros") << "TDBCta_Cod" << L << S << "05" << "01" << "123" << "" << "00123";
    // clang-format on
}

void TestClients::fieldRules()
{
    QFETCH(QString, field);
    QFETCH(QString, operatorType);
    QFETCH(QString, negAfp);
    QFETCH(QString, sector);
    QFETCH(QString, clientPart);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, after);
    // Set before the screen and the dialog open, so that both see the operator and the enablement
    // of this row from the start.
    gTipoOperador = operatorType;
    gNegAfp = negAfp;
    frmOBRIX610001b *dialog = newDialog(openScreen());
    // Written directly and not typed, so the checks these two fields make on leaving do not run
    // and the only message can be that of the field under test.
    dialog->TDBSector->setText(sector);
    dialog->TDBCta_Cli->setText(clientPart);
    // The column holds the object name of the field, so one test body serves five different
    // fields; a misspelt name in the table ends at the check below.
    auto *input = dialog->findChild<ui::TextField *>(field);
    QVERIFY(input);
    input->setFocus();
    QTest::keyClicks(input, typed);
    const bool left = leave(input);
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(m_messages->last().buttons, ui::Buttons::Ok);
        QCOMPARE(m_messages->last().icon, ui::Icon::None);
    }
    // Focus and message go together: a refused value holds the focus, an accepted one lets it go.
    QCOMPARE(left, message.isEmpty());
    QCOMPARE(input->text(), after);
    dialog->close();
}

void TestClients::editingALockedSectorStartsAgain()
{
    frmOBRIX610001b *dialog = newDialog(openScreen());
    int lists = 0;
    // F9 opens the list of values as a modal window; counting and rejecting it tells whether the
    // key was obeyed without choosing anything.
    ui::setModalDriver([&](QDialog *list) {
        ++lists;
        list->reject();
    });
    dialog->TDBSector->setFocus();
    QTest::keyClicks(dialog->TDBSector, QStringLiteral("01"));
    QVERIFY(leave(dialog->TDBSector));
    // Own account: the client part is the house's, locked; the sector is locked with its name.
    QVERIFY(dialog->isSectorLocked());
    QCOMPARE(dialog->lblNomSec->text(), QStringLiteral("Cuenta Propia"));
    QCOMPARE(dialog->TDBCta_Cli->text(), QStringLiteral("01"));
    QVERIFY(!dialog->TDBCta_Cli->isEnabled());
    dialog->TDBCta_Cod->setText(QStringLiteral("5"));
    dialog->TDBCta_Tcu->setText(QStringLiteral("01"));
    dialog->addAccount();
    QCOMPARE(dialog->LV->rowCount(), 1);
    // The client part is disabled in this sector, so after an account is added the focus goes to
    // the next field the operator can fill.
    QCOMPARE(focusName(), QStringLiteral("TDBCta_Cod"));

    // While the sector is locked, F9 opens nothing. Offering the list would let the sector change
    // under accounts that were entered for it.
    QTest::keyClick(dialog->TDBSector, Qt::Key_F9);
    QCOMPARE(lists, 0);
    // A digit typed into the locked sector replaces "01" and does not add to it, unlocks it and
    // empties the account list and the client part, since both followed from the old sector.
    QTest::keyClick(dialog->TDBSector, Qt::Key_5);
    QVERIFY(!dialog->isSectorLocked());
    QCOMPARE(dialog->TDBSector->text(), QStringLiteral("5"));
    QCOMPARE(dialog->LV->rowCount(), 0);
    QVERIFY(dialog->TDBCta_Cli->text().isEmpty());
    QVERIFY(dialog->TDBCta_Cli->isEnabled());
    QVERIFY(dialog->lblNomSec->text().isEmpty());
    // The same key that did nothing before now opens the list, which shows that the lock and not
    // the field was in the way.
    QTest::keyClick(dialog->TDBSector, Qt::Key_F9);
    QCOMPARE(lists, 1);
    QCOMPARE(m_messages->count(), 0);
    dialog->close();
}

// ---- the account list ----------------------------------------------------------------------------

void TestClients::addAccount_data()
{
    // clang-format off
    QTest::addColumn<QString>("sector");
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("ctacli");
    QTest::addColumn<QString>("ctacod");
    QTest::addColumn<QString>("ctatcu");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // The type is left out. The two parts that are present do not make an account, and the focus
    // returns to its first field.
    QTest::newRow("no type") << "05" << "010099" << "01" << "9" << "" << "No ha definido la cuenta ...Verifique" << "TDBCta_Cli";
    QTest::newRow("no sector")
        << "" << "010099" << "01" << "9" << "05"
        << utf8("Para ingresar cuentas debe de definir el Sector Económico ...Verifique") << "TDBSector";
    // The list already holds 01-00123-01 and the type here is 02, yet the account counts as
    // present: the client part and the correlative alone identify it, whatever the type and the
    // leading zeros.
    QTest::newRow("in the list") << "05" << "010099" << "01" << "123" << "02" << "Cuenta ya existe ...Verifique" << "TDBCta_Cli";
    // 01-12 is stored for 010001. The same account under the code of its owner is accepted in the
    // next row, so the client code decides.
    QTest::newRow("another client's")
        << "05" << "010099" << "01" << "12" << "01"
        << "La cuenta ya existe en el sistema asignada a otro cliente ...Verifique" << "TDBCta_Cli";
    QTest::newRow("the client's own") << "05" << "010001" << "01" << "12" << "01" << "" << "TDBCta_Cli";
    // House 02 holds 02-7; house 01 may hold the same numbers.
    QTest::newRow("another house's") << "05" << "010099" << "02" << "7" << "05" << "" << "TDBCta_Cli";
    // clang-format on
}

void TestClients::addAccount()
{
    QFETCH(QString, sector);
    QFETCH(QString, client);
    QFETCH(QString, ctacli);
    QFETCH(QString, ctacod);
    QFETCH(QString, ctatcu);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    frmOBRIX610001b *dialog = newDialog(openScreen());
    dialog->TDBCtaCli->setText(client);
    // The first account is added under sector 05 whatever the row says, so that the list holds one
    // entry before the case itself begins; the sector of the row comes in further down.
    dialog->TDBSector->setText(QStringLiteral("05"));
    dialog->TDBCta_Cli->setText(QStringLiteral("01"));
    dialog->TDBCta_Cod->setText(QStringLiteral("00123"));
    dialog->TDBCta_Tcu->setText(QStringLiteral("01"));
    dialog->addAccount();
    dialog->TDBSector->setText(sector);
    dialog->TDBCta_Cli->setText(ctacli);
    dialog->TDBCta_Cod->setText(ctacod);
    dialog->TDBCta_Tcu->setText(ctatcu);
    dialog->addAccount();
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    // Two rows when the second account was taken, one when it was refused and only the first is
    // there.
    QCOMPARE(dialog->LV->rowCount(), message.isEmpty() ? 2 : 1);
    // The added account is marked N and has its correlative filled to five digits, so "7" appears
    // as "00007".
    if (message.isEmpty())
        QCOMPARE(listRows(*dialog->LV).last(),
                 QStringLiteral("%1-%2-%3 N %1 %2 %3").arg(ctacli, ctacod.rightJustified(5, QLatin1Char('0')), ctatcu));
    // The first account of a list becomes the default by itself and stays so when a second one is
    // added or refused.
    QCOMPARE(listRows(*dialog->LV).first(), QStringLiteral("01-00123-01 S 01 00123 01"));
    // The fields start again from the house, whatever came of the add.
    QCOMPARE(dialog->TDBCta_Cli->text(), QStringLiteral("01"));
    QVERIFY(dialog->TDBCta_Cod->text().isEmpty() && dialog->TDBCta_Tcu->text().isEmpty());
    QCOMPARE(focusName(), focus);
    dialog->close();
}

void TestClients::removeAndMakeDefault()
{
    frmOBRIX610001b *dialog = newDialog(openScreen());
    dialog->TDBSector->setText(QStringLiteral("05"));
    // Each add puts the house back into the client part, so only the correlative and the type are
    // set here. 51 comes first and so becomes the default.
    for (const char *correlative : {"51", "52"}) {
        dialog->TDBCta_Cod->setText(QString::fromLatin1(correlative));
        dialog->TDBCta_Tcu->setText(QStringLiteral("05"));
        dialog->addAccount();
    }
    // Row 0 is the default, which cannot be removed, as the client would be left without one; the
    // operator has to name another first.
    dialog->LV->setSelectedRow(0);
    dialog->removeAccount();
    QCOMPARE(m_messages->texts(), QStringList{"La cuenta por defecto no puede ser eliminada "});
    QCOMPARE(m_messages->last().title, utf8("Atención"));
    QCOMPARE(dialog->LV->rowCount(), 2);
    dialog->makeDefault(); // already the default: nothing changes
    QCOMPARE(listRows(*dialog->LV), (QStringList{"01-00051-05 S 01 00051 05", "01-00052-05 N 01 00052 05"}));
    dialog->LV->setSelectedRow(1);
    // The mark moves: the old default turns to N in the same step, so the list has one default
    // before and after.
    dialog->makeDefault();
    QCOMPARE(listRows(*dialog->LV), (QStringList{"01-00051-05 N 01 00051 05", "01-00052-05 S 01 00052 05"}));
    dialog->LV->setSelectedRow(0);
    dialog->removeAccount();
    QCOMPARE(listRows(*dialog->LV), QStringList{"01-00052-05 S 01 00052 05"});
    // Still the one message of the refused removal: moving the default and then removing the old
    // one are silent.
    QCOMPARE(m_messages->count(), 1);
    dialog->close();
}

void TestClients::unloadAsksOnlyWhenAClientWouldBeLost()
{
    frmOBRIX610001b *dialog = newDialog(openScreen());
    // The dialog deletes itself on closing; this pointer turns null then, and that is how the test
    // sees the end of it.
    QPointer<frmOBRIX610001b> alive = dialog;
    dialog->TDBCtaCli->setText(QStringLiteral("010099"));
    dialog->TDBSector->setText(QStringLiteral("05"));
    dialog->TDBCta_Cod->setText(QStringLiteral("9"));
    dialog->TDBCta_Tcu->setText(QStringLiteral("05"));
    dialog->addAccount();
    // No keeps the dialog and its data. The question has No as its second and default button, as
    // with the deletion.
    m_messages->answerNext(ui::Answer::No);
    QTest::keyClick(dialog->TDBCtaCli, Qt::Key_Escape);
    QCOMPARE(m_messages->texts(),
             QStringList{utf8("¿Seguro que desea cancelar este proceso, perderá la información digitada?")});
    QCOMPARE(m_messages->last().defaultButton, 2);
    QVERIFY(alive && alive->isVisible());
    // Without an account nothing would be lost: no question.
    dialog->LV->clearRows();
    // The code and the sector are still filled in, so it is the account list that decides whether
    // the question is asked.
    QTest::keyClick(dialog->TDBCtaCli, Qt::Key_Escape);
    QTRY_VERIFY(!alive);
    QCOMPARE(m_messages->count(), 1);
}

// ---- saving ------------------------------------------------------------------------------------

void TestClients::saveChecks_data()
{
    // clang-format off
    QTest::addColumn<QString>("operatorType");
    QTest::addColumn<QString>("negAfp");
    QTest::addColumn<QString>("codcli");
    QTest::addColumn<QString>("sector");
    QTest::addColumn<QStringList>("accounts"); // ctacli ctacod ctatcu ctadef
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");

    const QString L = QStringLiteral("L"), R = QStringLiteral("R"), S = QStringLiteral("S"), N = QStringLiteral("N");
    // A complete default account that no client has, for the rows where something other than the
    // accounts is at fault.
    const QStringList one{"01 00009 05 S"};
    using F = clients::FocusTarget;
    QTest::newRow("nothing") << L << S << "" << "" << QStringList{} << utf8("No ha definido el código del cliente ...Verifique") << int(F::ClientCode);
    QTest::newRow("no sector") << L << S << "010099" << "" << one << utf8("No ha definido el sector del cliente ...Verifique") << int(F::Sector);
    // The code is too short as well, but the missing account is reported first. This fixes the
    // order: first whether things are present, then whether they are right.
    QTest::newRow("no account before the length")
        << L << S << "0100" << "05" << QStringList{} << "El cliente no tiene cuenta asociada ...Verifique"
        << int(F::AccountField);
    QTest::newRow("length") << L << S << "0100" << "05" << one << utf8("El código de cliente debe ser de 6 caracteres ...Verifique") << int(F::ClientCode);
    QTest::newRow("prefix") << L << S << "020099" << "05" << one << utf8("El código de cliente debe de iniciar con 01 ...Verifique") << int(F::ClientCode);
    QTest::newRow("a control character")
        << L << S << "01\t099" << "05" << one << utf8("El código de cliente debe ser de 6 caracteres ...Verifique")
        << int(F::ClientCode);
    QTest::newRow("taken") << L << S << "010002" << "05" << one << utf8("El código de cliente ya existe en el sistema ...Verifique") << int(F::ClientCode);
    QTest::newRow("taken only in another house")
        << L << S << "020001" << "05" << one << utf8("El código de cliente debe de iniciar con 01 ...Verifique")
        << int(F::ClientCode);
    QTest::newRow("sector 03") << L << S << "010099" << "03" << one << utf8("Sector Económico no encontrado ...Verifique") << int(F::Sector);
    // The field lets a remote operator enter sector 04, as fieldRules() checks, but the save
    // refuses it for him too.
    QTest::newRow("AFP, remote too")
        << R << N << "010099" << "04" << one << "La Casa corredora no esta autorizada a operar con AFP's ...Verifique"
        << int(F::Sector);
    QTest::newRow("fund") << L << N << "010099" << "40" << one
                          << utf8("La Casa corredora no esta autorizada a operar con Fondos de Inversión "
                                  "...Verifique")
                          << int(F::Sector);
    // The two blanks before the S leave an empty part between them when the text is split, which
    // gives an account without a type; the message names it as "01-00009-".
    QTest::newRow("a: incomplete")
        << L << S << "010099" << "05" << QStringList{"01 00009  S"}
        << utf8("La cuenta 01-00009- está incompleta ...Verifique") << int(F::AccountField);
    QTest::newRow("b: own account of the house")
        << L << S << "010099" << "01" << QStringList{"0101 00009 01 S"}
        << "La cuenta 0101-00009-01 debe de iniciar con 01 ...Verifique" << int(F::AccountField);
    QTest::newRow("c: fund client part") << L << S << "010099" << "41" << QStringList{"1307 00009 02 S"}
                                         << "La cuenta 1307-00009-02 debe de iniciar con 01, 1304, 1305 o 1306 "
                                            "...Verifique"
                                         << int(F::AccountField);
    QTest::newRow("d: 3 family")
        << L << S << "010099" << "31" << QStringList{"01 00009 01 S"}
        << "La cuenta 01-00009-01 debe de finalizar con 03 ...Verifique" << int(F::AccountField);
    // The account has a client part that fits and a type that does not, so this refusal comes from
    // the rule on the type; in row b the client part was wrong.
    QTest::newRow("e: names the sector")
        << L << S << "010099" << "01" << QStringList{"01 00009 02 S"}
        << "La cuenta 01-00009-02 debe de finalizar con 01 ...Verifique" << int(F::AccountField);
    QTest::newRow("f: another client's")
        << L << S << "010099" << "05" << QStringList{"01 00012 01 S"}
        << "La cuenta 01-00012-01 ya existe en el sistema ...Verifique" << int(F::AccountField);
    // Both accounts pass the checks made row by row, and only then is the missing default noticed.
    QTest::newRow("g: no default after the rows")
        << L << S << "010099" << "05" << QStringList{"01 00009 05 N", "01 00010 05 N"}
        << "No existe una cuenta por defecto asignada para el cliente ...Verifique" << int(F::AccountField);
    // The one row expected to be saved. Its account is marked N and there is no other, which a
    // local operator is refused for in the row above.
    QTest::newRow("remote rows unchecked") << R << S << "010099" << "05" << QStringList{"01 00090 01 N"} << "" << 0;
    // clang-format on
}

void TestClients::saveChecks()
{
    QFETCH(QString, operatorType);
    QFETCH(QString, negAfp);
    QFETCH(QString, codcli);
    QFETCH(QString, sector);
    QFETCH(QStringList, accounts);
    QFETCH(QString, message);
    QFETCH(int, focus);
    // The entry is built without the dialog, so the rules of the fields play no part and each
    // refusal comes from saveClient() itself.
    clients::ClientEntry entry;
    entry.codcli = codcli;
    entry.sector = sector;
    for (const QString &account : accounts) {
        // The split keeps empty parts, so there are four parts even when the type is left out.
        const QStringList parts = account.split(QLatin1Char(' '));
        entry.accounts << clients::AccountRow{parts[0] + '-' + parts[1] + '-' + parts[2], parts[3], parts[0], parts[1],
                                              parts[2]};
    }
    WindowConnection connection(QStringLiteral("Nuevo Cliente"));
    // The connection must be open before the save is called; without it the outcome below would
    // say nothing about the rules.
    QVERIFY(connection.ConecVentana());
    const clients::SaveOutcome outcome = clients::saveClient(connection, entry, {"01", operatorType, negAfp});
    const int stored =
        m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_inform_cli WHERE tqx_codcli = '010099'")).toInt();
    if (message.isEmpty()) {
        QCOMPARE(outcome.result, clients::SaveResult::Saved);
        QCOMPARE(stored, 1);
        return;
    }
    QCOMPARE(outcome.result, clients::SaveResult::Refused);
    QCOMPARE(outcome.refusal, message);
    QCOMPARE(int(outcome.focus), focus);
    QCOMPARE(stored, 0);
    // The save hands its refusal back as a text and a field to go to, and shows nothing itself:
    // that is left to the dialog.
    QCOMPARE(m_messages->count(), 0);
}

void TestClients::commissionsTakeOnlyWhatTheyHold_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // as the field shows it, and as it is stored
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("messages");
    // The minus is refused when it is typed and the 5 after it is taken, so the field ends with a
    // positive value.
    QTest::newRow("a sign") << 0 << "-5"
                            << "5.000000"
                            << utf8("El campo Comisión Compra Accionario Primario no admite valores negativos "
                                    "...Verifique")
                            << 1;
    // Of the fourteen nines the first four fit, and each of the other ten is refused with a
    // message of its own.
    QTest::newRow("huge") << 9 << "99999999999999"
                          << "9999.000000"
                          << utf8("El campo Comisión Venta Reportos admite hasta 9999.999999 ...Verifique") << 10;
    // The seventh decimal is refused as a key and not rounded in: the value stays 1.123456 and
    // does not become 1.123457.
    QTest::newRow("seven decimals") << 3 << "1.1234567"
                                    << "1.123456"
                                    << utf8("El campo Comisión Compra Secundario admite hasta 6 decimales "
                                            "...Verifique")
                                    << 1;
    // Of the five keys, the letter, the quote and the semicolon are refused one by one, and the 2
    // and the 5 are left as 25.
    QTest::newRow("letters and quotes, each told") << 5 << "2a';5"
                                                   << "25.000000"
                                                   << utf8("El campo Comisión Venta Accionario Primario admite solo "
                                                           "números, con la coma entre miles ...Verifique")
                                                   << 3;
    QTest::newRow("in bounds") << 6 << "9999.999999"
                               << "9999.999999" << QString() << 0;
}

// A commission the field cannot hold is refused as it is typed, naming the commission; what is
// saved is what the field shows.
void TestClients::commissionsTakeOnlyWhatTheyHold()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    QFETCH(int, messages);
    frmOBRIX610001b *dialog = newDialog(openScreen());
    dialog->TDBCtaCli->setText(QStringLiteral("010099"));
    dialog->TDBSector->setText(QStringLiteral("05"));
    // Put straight into the list, so that the save finds a default account and the commission is
    // the only thing this test is about.
    clients::appendAccount(*dialog->LV, clients::accountRow("01", "99", "05", true));
    ui::NumberField *field = dialog->TDBComi[index];
    field->setFocus();
    // The field already shows zeros; with them selected, the first accepted key replaces them.
    field->selectAll();
    QTest::keyClicks(field, typed);
    QCOMPARE(m_messages->count(), messages);
    if (messages > 0)
        QCOMPARE(m_messages->texts().first(), message);
    QVERIFY(leave(field));
    QCOMPARE(field->text(), stored);
    // The messages given while typing have been checked; clearing them leaves the message of the
    // save alone for the comparison that follows.
    m_messages->clear();
    dialog->cmdSalvar_Click();
    QCOMPARE(m_messages->texts(), QStringList{"Cliente creado satisfactoriamente"});
    // The position gives both the market and the side. For 9, the remainder by 5 is 4, the fifth
    // market, and from 5 on the sell column applies, so its value is looked for in tqx_comccv.
    const char *market = clients::commissionMarkets()[index % 5].code;
    const char *column = index < 5 ? "tqx_comccc" : "tqx_comccv";
    const QString sql =
        QStringLiteral("SELECT %1 FROM tqx_comisi_cli WHERE tqx_codcli = '010099' AND tqx_codmer = '%2'")
            .arg(QLatin1String(column), QLatin1String(market));
    // The stored number is put back into the form of the field, so 9999 compares as "9999.000000"
    // and a value lost or rounded on the way would show.
    QCOMPARE(clients::commissionText(m_db->scalar(sql).toDouble()), stored);
}

void TestClients::newClientSaved()
{
    frmOBRIX610000b *screen = openScreen();
    QStringList texts;
    runDialog([screen] { screen->addClient(); },
              [&](frmOBRIX610001b *dialog) {
                  QCOMPARE(dialog->windowTitle(), QStringLiteral("Nuevo Cliente"));
                  QCOMPARE(dialog->TDBCta_Cli->text(), QStringLiteral("01"));
                  dialog->TDBCtaCli->setFocus();
                  QTest::keyClicks(dialog->TDBCtaCli, QStringLiteral("010099"));
                  QVERIFY(leave(dialog->TDBCtaCli));
                  QTest::keyClicks(dialog->TDBSector, QStringLiteral("05"));
                  QVERIFY(leave(dialog->TDBSector));
                  dialog->TDBComi[0]->setValue(0.5);
                  dialog->TDBComi[9]->setValue(1.25);
                  for (const char *correlative : {"99", "100"}) {
                      dialog->TDBCta_Cod->setText(QString::fromLatin1(correlative));
                      dialog->TDBCta_Tcu->setText(QStringLiteral("05"));
                      dialog->addAccount();
                  }
                  // F10 saves from the list too, so the key works wherever the focus is and not
                  // just in the text fields.
                  QTest::keyClick(dialog->LV, Qt::Key_F10);
                  // Noted before the drive ends, because runDialog() then rejects the dialog that
                  // is still open, and anything said at that point does not belong to the save.
                  texts = m_messages->texts();
                  // Ready for the next client.
                  QVERIFY(dialog->isVisible());
                  QVERIFY(dialog->TDBCtaCli->text().isEmpty() && dialog->TDBSector->text().isEmpty());
                  QVERIFY(!dialog->isSectorLocked());
                  QCOMPARE(dialog->LV->rowCount(), 0);
                  QCOMPARE(dialog->TDBCta_Cli->text(), QStringLiteral("01"));
                  QCOMPARE(dialog->TDBComi[0]->value().toDouble(), 0.0);
                  QCOMPARE(focusName(), QStringLiteral("TDBCtaCli"));
              });
    QCOMPARE(texts, QStringList{"Cliente creado satisfactoriamente"});
    QCOMPARE(m_messages->shown().first().title, utf8("Atención"));
    QCOMPARE(rowsOf(*m_db, "SELECT tqx_codcas, tqx_codclb FROM tqx_inform_cli WHERE tqx_codcli = '010099'"),
             QStringList{"01 05"});
    // A new client gets a row for each of the five markets, including the four whose buy
    // commission was left at zero.
    QCOMPARE(rowsOf(*m_db, "SELECT tqx_codmer, CAST(tqx_comccc AS VARCHAR(20)), CAST(tqx_comccv AS VARCHAR(20)) "
                           "FROM tqx_comisi_cli WHERE tqx_codcli = '010099' ORDER BY 1")
                 .size(),
             5);
    // Position 9 is the sell commission of the fifth market, r.
    QCOMPARE(m_db->scalar("SELECT tqx_comccv FROM tqx_comisi_cli WHERE tqx_codcli = '010099' AND tqx_codmer = 'r'")
                 .toDouble(),
             1.25);
    // The correlative is stored as a number without its zeros, so 99 comes before 100 in the
    // order. The first account added carries the default mark.
    QCOMPARE(rowsOf(*m_db, "SELECT tqx_codcas, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_ctadef FROM tqx_cuenta_cli "
                           "WHERE tqx_codcli = '010099' ORDER BY tqx_ctacod"),
             (QStringList{"01 01 99 05 S", "01 01 100 05 N"}));
    QCOMPARE(events(), QStringList{utf8("Nuevo Cliente Ingreso de un nuevo cliente :: Generales del cliente :: Código "
                                        "de Cliente:010099 Sector Económico:05 :: Comisiones :: Accionario Primario "
                                        "Compra:0.500000 Venta:0.000000 Accionario Secundario Compra:0.000000 "
                                        "Venta:0.000000 Primario Compra:0.000000 Venta:0.000000 Secundario "
                                        "Compra:0.000000 Venta:0.000000 Reporto Compra:0.000000 Venta:1.250000 :: "
                                        "Cuentas :: [01-00099-05 por defecto] 01-00100-05 ")});
    const QTreeWidgetItem *root = screen->TV->node(QStringLiteral("Clientes"));
    // The screen behind the dialog takes the new client up at the end of the tree without being
    // opened again.
    QCOMPARE(root->child(root->childCount() - 1)->text(0), QStringLiteral("010099"));
}

void TestClients::remoteHouseNewClient()
{
    gCasa = QStringLiteral("03");
    gTipoOperador = QStringLiteral("R");
    // The operator is signed on again for house 03, because init() signed one on for the house set
    // at the start.
    testing::signOnToDatabase(*m_db, QStringLiteral("OPER03R"), gCasa);
    frmOBRIX610000b *screen = openScreen();
    // Without a depository account no dialog opens.
    int dialogs = 0;
    // Counts and nothing else: any dialog that came up here would already be a failure.
    ui::setModalDriver([&](QDialog *) { ++dialogs; });
    screen->addClient();
    QCOMPARE(dialogs, 0);
    QCOMPARE(m_messages->texts(), QStringList{"La Casa no tiene definida la cuenta de QUISTEL, favor de contactar "
                                              "con el administrador"});
    m_messages->clear();
    // The account a remote house works with comes from the session. The dialog lists it as the
    // default, with 42 shown as 00042.
    gCtaCli = QStringLiteral("0303");
    gCtaCod = 42;
    gCtaTcu = QStringLiteral("01");
    runDialog([screen] { screen->addClient(); },
              [&](frmOBRIX610001b *dialog) {
                  QCOMPARE(listRows(*dialog->LV), QStringList{"0303-00042-01 S 0303 00042 01"});
                  // A remote operator cannot choose accounts: the fields and the buttons are
                  // closed, and the one account of the house is what gets saved.
                  QVERIFY(!dialog->TDBCta_Cli->isEnabled() && !dialog->cmdAdd[0]->isEnabled());
                  dialog->TDBCtaCli->setText(QStringLiteral("030001"));
                  dialog->TDBSector->setText(QStringLiteral("05"));
                  dialog->cmdSalvar->click();
              });
    QCOMPARE(m_messages->texts(), QStringList{"Cliente creado satisfactoriamente"});
    QCOMPARE(rowsOf(*m_db, "SELECT tqx_codcas, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_ctadef FROM tqx_cuenta_cli "
                           "WHERE tqx_codcli = '030001'"),
             QStringList{"03 0303 42 01 S"});
    // The placeholder gave way to the first client of the house.
    const QTreeWidgetItem *root = screen->TV->node(QStringLiteral("Clientes"));
    // One child before and one after: the placeholder for an empty house must not stay beside the
    // real client.
    QCOMPARE(root->childCount(), 1);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("030001"));
}

// A house whose code has letters keeps its clients as any house does: AB0001 is typed, saved
// with its account and shown on the screen.
void TestClients::houseWithLettersSavesItsClient()
{
    gCasa = QStringLiteral("AB");
    // The house has to exist before an operator signs on for it, and it is local, so the account
    // is typed in as usual.
    m_db->exec(QStringLiteral("INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope) VALUES "
                              "('AB', 'AB', 'CASA AB', 'L')"));
    testing::signOnToDatabase(*m_db, QStringLiteral("OPERAB"), gCasa);
    frmOBRIX610000b *screen = openScreen();
    runDialog([screen] { screen->addClient(); },
              [&](frmOBRIX610001b *dialog) {
                  dialog->TDBCtaCli->setFocus();
                  QTest::keyClicks(dialog->TDBCtaCli, QStringLiteral("AB0001"));
                  QVERIFY(leave(dialog->TDBCtaCli));
                  QTest::keyClicks(dialog->TDBSector, QStringLiteral("05"));
                  QVERIFY(leave(dialog->TDBSector));
                  // The client part is not set here: it comes from the house, and the account is
                  // stored with AB in it, letters included.
                  dialog->TDBCta_Cod->setText(QStringLiteral("1"));
                  dialog->TDBCta_Tcu->setText(QStringLiteral("01"));
                  dialog->addAccount();
                  dialog->cmdSalvar->click();
              });
    QCOMPARE(m_messages->texts(), QStringList{"Cliente creado satisfactoriamente"});
    QCOMPARE(rowsOf(*m_db, "SELECT tqx_codcas, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_ctadef FROM tqx_cuenta_cli "
                           "WHERE tqx_codcli = 'AB0001'"),
             QStringList{"AB AB 1 01 S"});
    const QTreeWidgetItem *root = screen->TV->node(QStringLiteral("Clientes"));
    QCOMPARE(root->child(root->childCount() - 1)->text(0), QStringLiteral("AB0001"));
}

void TestClients::changedClientSaved()
{
    frmOBRIX610000b *screen = openScreen();
    // The change works on the client selected in the tree, so one has to be clicked first.
    clickNode(screen, QStringLiteral("010001"));
    bool closed = false;
    runDialog([screen] { screen->changeClient(); },
              [&](frmOBRIX610001b *dialog) {
                  QCOMPARE(dialog->windowTitle(), QStringLiteral("Modificar Cliente"));
                  QCOMPARE(dialog->TDBCtaCli->text(), QStringLiteral("010001"));
                  QVERIFY(!dialog->TDBCtaCli->isEnabled() && !dialog->TDBSector->isEnabled());
                  QVERIFY(!dialog->TDBCta_Cli->isEnabled()); // sector 01
                  QCOMPARE(dialog->TDBComi[7]->value().toDouble(), 0.125);
                  // Market "p" sell changes; market "2", without a row, gets a buy commission.
                  dialog->TDBComi[7]->setValue(0.3);
                  dialog->TDBComi[1]->setValue(0.75);
                  // Row 1 is account 12, which is not the default and can therefore be removed; 13
                  // takes its place.
                  dialog->LV->setSelectedRow(1);
                  dialog->removeAccount();
                  dialog->TDBCta_Cod->setText(QStringLiteral("13"));
                  dialog->TDBCta_Tcu->setText(QStringLiteral("01"));
                  dialog->addAccount();
                  dialog->cmdSalvar->click();
                  // Read inside the drive, since runDialog() would close an open dialog
                  // afterwards. Unlike the save of a new client, the save of a change closes the
                  // window by itself.
                  closed = !dialog->isVisible();
              });
    QVERIFY(closed);
    QCOMPARE(m_messages->texts(), QStringList{"Cliente modificado satisfactoriamente"});
    // The row of p is updated and one for 2 is added, while s and r, still at zero and never
    // stored, get none. A new client, by contrast, gets all five rows.
    QCOMPARE(rowsOf(*m_db, "SELECT tqx_codmer, tqx_comccc, tqx_comccv FROM tqx_comisi_cli "
                           "WHERE tqx_codcli = '010001' ORDER BY 1"),
             (QStringList{"1 0.25 0.3", "2 0.75 0", "p 0.5 0.3"}));
    // Account 7 belongs to the client of the same code in house 02 and must survive the
    // replacement of the accounts of house 01.
    QCOMPARE(rowsOf(*m_db, "SELECT tqx_codcas, tqx_ctacod, tqx_ctadef FROM tqx_cuenta_cli "
                           "WHERE tqx_codcli = '010001' ORDER BY 1, 2"),
             (QStringList{"01 1 S", "01 13 N", "02 7 S"}));
    // A changed commission is followed by its old value in parentheses, as in 0.300000 (0.125000),
    // and one that stays the same stands alone. For the accounts, the whole old list follows the
    // new one.
    QCOMPARE(events(), QStringList{utf8("Modificar Cliente Modificación del cliente 010001 con Sector Económico 01 "
                                        ":: Comisiones :: Accionario Primario Compra:0.250000 Venta:0.300000 "
                                        "Accionario Secundario Compra:0.750000 (0.000000) Venta:0.000000 Primario "
                                        "Compra:0.500000 Venta:0.300000 (0.125000) Secundario Compra:0.000000 "
                                        "Venta:0.000000 Reporto Compra:0.000000 Venta:0.000000 :: Cuentas :: "
                                        "[01-00001-01 por defecto] 01-00013-01 ( [01-00001-01 por defecto] "
                                        "01-00012-01 )")});
    // The screen reads the client again after the save, so it shows the new values without another
    // click.
    QCOMPARE(screen->TDBComi[7]->value().toDouble(), 0.3);
    QCOMPARE(listRows(*screen->LV), (QStringList{"01-00001-01 S 01 00001 01", "01-00013-01 N 01 00013 01"}));
}

void TestClients::saveFailures_data()
{
    // clang-format off
    QTest::addColumn<bool>("newClient");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("programEnds");

    // Both kinds of clash, a client code and an account taken by another terminal, give the
    // operator the same message.
    const QString duplicate = QStringLiteral("Ya existe información en el sistema ...Verifique");
    QTest::newRow("duplicate client") << true << "client" << utf8(duplicate.toUtf8()) << false;
    QTest::newRow("account taken meanwhile") << false << "account" << utf8(duplicate.toUtf8()) << false;
    QTest::newRow("client deleted meanwhile") << false << "delete" << utf8("El cliente no está disponible ...Verifique") << false;
    QTest::newRow("database lost, new") << true << "lost"
                                        << utf8("No hay conexión con la base de datos. Contacte con el Administrador "
                                                "del sistema")
                                        << true;
    QTest::newRow("database lost, change") << false << "lost"
                                           << utf8("No hay conexión con la base de datos. Contacte con el "
                                                   "Administrador del sistema")
                                           << true;
    // clang-format on
}

void TestClients::saveFailures()
{
    QFETCH(bool, newClient);
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(bool, programEnds);
    // A new client uses a code that is free, and a change the client selected below; the hook
    // plants its conflicts for exactly these two.
    const QString codcli = newClient ? QStringLiteral("010099") : QStringLiteral("010001");
    const QString before =
        rowsOf(*m_db, "SELECT tqx_codcas, tqx_codcli, tqx_ctacod FROM tqx_cuenta_cli ORDER BY 1, 2, 3")
            .join(QLatin1Char(','));
    // What another terminal does, or what goes wrong, between the checks and the commit.
    clients::setWriteHookForTesting([&](int statement) {
        // The hook is told the number of the statement. At 0 the checks are over, so the row
        // planted here can only be met by the write itself.
        if (failure == QLatin1String("client") && statement == 0)
            m_db->exec("INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES ('01', '010099', '01')");
        // 13 is the very account the dialog adds further down, given to 010002 after the check has
        // found it free.
        if (failure == QLatin1String("account") && statement == 0)
            m_db->exec("INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, tqx_ctatcu, "
                       "tqx_ctadef) VALUES ('01', '010002', '01', 13, '01', 'N')");
        if (failure == QLatin1String("delete") && statement == 0)
            m_db->exec("DELETE FROM tqx_inform_cli WHERE tqx_codcas = '01' AND tqx_codcli = '010001'");
        // A later statement than the first is chosen, so that part of the work may already have
        // been sent and has to be undone as a whole.
        if (failure == QLatin1String("lost") && statement == 3)
            throw db::DbError(db::ErrorNumber::LostDatabase, QStringLiteral("server closed the connection"));
    });
    frmOBRIX610000b *screen = openScreen();
    clickNode(screen, QStringLiteral("010001"));
    bool open = false;
    QString shownCode;
    const auto command = [screen, newClient] { newClient ? screen->addClient() : screen->changeClient(); };
    runDialog(command, [&](frmOBRIX610001b *dialog) {
        if (newClient) {
            dialog->TDBCtaCli->setText(codcli);
            dialog->TDBSector->setText(QStringLiteral("05"));
            dialog->TDBComi[3]->setValue(0.2);
        }
        dialog->TDBCta_Cod->setText(QStringLiteral("13"));
        dialog->TDBCta_Tcu->setText(QStringLiteral("01"));
        dialog->addAccount();
        dialog->cmdSalvar->click();
        // Both values are noted here because the dialog is closed, and may be gone, once
        // runDialog() returns.
        open = dialog->isVisible();
        shownCode = dialog->TDBCtaCli->text();
    });
    clients::setWriteHookForTesting({});
    const QStringList shown = m_messages->texts();
    // The text need only begin with the expected message and may come among others, as the error
    // can be followed by details and closing the dialog may ask a question.
    QVERIFY2(std::any_of(shown.begin(), shown.end(), [&](const QString &text) { return text.startsWith(message); }),
             qPrintable(shown.join(QLatin1Char('|'))));
    // Losing the database ends the program, once; the other failures let the operator go on
    // working.
    QCOMPARE(m_messages->programEnds(), programEnds ? 1 : 0);
    // The dialog keeps what the operator typed; nothing of the save is stored.
    QVERIFY(open);
    QCOMPARE(shownCode, codcli);
    QVERIFY(events().isEmpty());
    QString expected = before;
    if (failure == QLatin1String("account"))
        expected = rowsOf(*m_db, "SELECT tqx_codcas, tqx_codcli, tqx_ctacod FROM tqx_cuenta_cli "
                                 "WHERE NOT (tqx_codcli = '010002' AND tqx_ctacod = 13) ORDER BY 1, 2, 3")
                       .join(QLatin1Char(','));
    QCOMPARE(rowsOf(*m_db, "SELECT tqx_codcas, tqx_codcli, tqx_ctacod FROM tqx_cuenta_cli "
                           "WHERE NOT (tqx_codcli = '010002' AND tqx_ctacod = 13) ORDER BY 1, 2, 3")
                 .join(QLatin1Char(',')),
             expected);
    // The commission entered for the new client must not be left behind without its client.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM tqx_comisi_cli WHERE tqx_codcli = '010099'").toInt(), 0);
    // The failure itself is recorded, in one row of type '3' that is kept although the work of the
    // save is undone.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM tqx_log_cliente WHERE tqx_tiplog = '3'").toInt(), 1);
}

void TestClients::rightsAreTestedByTheCommands()
{
    // Set before the screen opens: with "O" the tree shows its root alone, although the house has
    // two clients.
    gAcceso = QStringLiteral("O");
    frmOBRIX610000b *screen = openScreen();
    QCOMPARE(screen->TV->node(QStringLiteral("Clientes"))->childCount(), 0);
    int dialogs = 0;
    ui::setModalDriver([&](QDialog *) { ++dialogs; });
    screen->addClient();
    screen->TV->setSelectedNode(screen->TV->node(QStringLiteral("Clientes")));
    screen->deleteClient();
    QCOMPARE(dialogs, 0);
    QCOMPARE(m_messages->count(), 0);
    // A dialog open when the rights went saves nothing.
    gAcceso = QStringLiteral("C");
    runDialog([screen] { screen->addClient(); },
              [&](frmOBRIX610001b *dialog) {
                  // The dialog was opened with the right to write; taking the right away now shows
                  // that the save asks again and does not rely on the check made at opening.
                  gAcceso = QStringLiteral("O");
                  dialog->TDBCtaCli->setText(QStringLiteral("010099"));
                  dialog->TDBSector->setText(QStringLiteral("05"));
                  dialog->TDBCta_Cod->setText(QStringLiteral("13"));
                  dialog->TDBCta_Tcu->setText(QStringLiteral("01"));
                  dialog->addAccount();
                  dialog->cmdSalvar_Click();
                  // Queued after the save for the question that closing may ask, since an account
                  // is in the list and the dialog is still open.
                  m_messages->answerNext(ui::Answer::Yes);
              });
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM tqx_inform_cli WHERE tqx_codcli = '010099'").toInt(), 0);
}

// Access "R" reads every client of the house; nothing it can reach writes, a save forced through
// the dialog (its button disabled, its key and its command run all the same) included.
void TestClients::consultationUserOnlyReads()
{
    gAcceso = QStringLiteral("R");
    // The counts of the three tables in one text, "4/3/4" with the rows of init(), so a single
    // comparison covers them for all houses.
    const QString stored = QStringLiteral("SELECT (SELECT COUNT(*) FROM tqx_inform_cli) || '/' || "
                                          "(SELECT COUNT(*) FROM tqx_comisi_cli) || '/' || "
                                          "(SELECT COUNT(*) FROM tqx_cuenta_cli)");
    const QString before = m_db->scalar(stored).toString();
    frmOBRIX610000b *screen = openScreen();
    QCOMPARE(screen->TV->node(QStringLiteral("Clientes"))->childCount(), 2);
    clickNode(screen, QStringLiteral("010001"));
    QCOMPARE(screen->TDBSector->text(), QStringLiteral("01"));
    QCOMPARE(screen->TDBComi[5]->value().toDouble(), 0.3);
    QCOMPARE(screen->LV->rowCount(), 2);
    for (const char *key : {"Nuevo", "Modificar", "Eliminar"})
        QVERIFY2(!screen->SmartUI2->item(QLatin1String(key))->isEnabled(), key);

    int dialogs = 0;
    ui::setModalDriver([&](QDialog *) { ++dialogs; });
    screen->addClient();
    screen->changeClient();
    // With a Yes waiting, a deletion that did ask would go through and be noticed; the count of
    // messages below shows that it does not even ask.
    m_messages->answerNext(ui::Answer::Yes);
    screen->deleteClient();
    QTest::keyClick(screen->TV, Qt::Key_Return);
    QCOMPARE(dialogs, 0);
    QCOMPARE(m_messages->count(), 0);
    ui::setModalDriver({});

    // Opened past the command, which refuses this user, to see what the dialog itself holds back.
    frmOBRIX610001b *dialog = newDialog(screen);
    QVERIFY(!dialog->cmdSalvar->isEnabled());
    for (QPushButton *button : dialog->cmdAdd)
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    dialog->TDBCtaCli->setText(QStringLiteral("010099"));
    dialog->TDBSector->setText(QStringLiteral("05"));
    // The entry is made complete, with code, sector and a free default account, so that nothing
    // but the missing right can stop the save.
    clients::appendAccount(*dialog->LV,
                           clients::accountRow(QStringLiteral("01"), QStringLiteral("13"), QStringLiteral("01"), true));
    dialog->cmdSalvar_Click();
    QTest::keyClick(dialog->TDBComi[0], Qt::Key_F10);
    QCOMPARE(m_messages->count(), 0);
    // No message and no change: the save ends silently, and the audit has no row of it either.
    QCOMPARE(m_db->scalar(stored).toString(), before);
    QVERIFY(events().isEmpty());
    dialog->close();
}

// Supplies main() with a QApplication, which the windows need. The include after it brings in the
// meta-object code that moc writes for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestClients)
#include "tst_clients.moc"
