// The main window's menu commands and the closing of the session's windows.

#include "tests/mainwindow/mainwindowfixture.h"

#include "core/marketparameters.h"
#include "core/windowsloaded.h"
#include "mainwindow/HelpWindow.h"
#include "mainwindow/terminalwindows.h"
#include "platform/config/installationsettings.h"
#include "platform/ui/modal.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

using namespace testing;
using namespace vaduru;

namespace {

// Counts the log entries whose whole text is the given one. The entry must follow " : " and run up
// to a line end, so an entry that merely contains the text, or carries more after it, does not
// count. This is what lets the tests compare with exact numbers such as 1 or 2.
int lines(const FrmOBRIXMenu *window, const QString &text)
{
    return int(window->blog->toPlainText().count(QStringLiteral(" : ") + text + QLatin1Char('\n')));
}

// Creates an empty file, or empties an existing one. QVERIFY returns from this helper alone: on a
// failed open the failure is recorded, but the calling test goes on.
void touch(const QString &path)
{
    // For "help/index.html" the folder "help" has to exist before the open, since QFile creates
    // the file but not its folders.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Runs the menu commands; the names of the dialogs they showed modally, each owned by the main
// window and closed at once.
QStringList runModally(FrmOBRIXMenu *menu, const QStringList &keys)
{
    // The names collect in the order the dialogs appear, so the caller can compare the whole list
    // with the order of its keys.
    QStringList shown;
    // Stays false once a single dialog has had another parent, whatever the later ones have.
    bool owned = true;
    ui::setModalDriver([&](QDialog *dialog) {
        shown << dialog->objectName();
        owned = owned && dialog->parentWidget() == menu;
        dialog->reject();
    });
    // The commands run one after another under the same driver, so one list covers them all.
    for (const QString &key : keys)
        menu->EjecutarMenu(key);
    // The driver holds references to this function's locals and must be gone before they are.
    ui::setModalDriver({});
    // QVERIFY returns without a value and cannot be used in a function that returns a list. The
    // extra entry makes the caller's comparison fail instead, with a readable reason.
    if (!owned)
        shown << QStringLiteral("(a dialog not owned by the main window)");
    return shown;
}

} // namespace

// Runs menu commands by their key through EjecutarMenu, and the closing of windows through
// CerrarVentanas, and judges them by what they leave behind: log lines in blog, loaded windows,
// the counters in gCalls and the messages the fixture recorded. Each test builds its own
// MarketSession and gets the main window from open(). Session values are globals, so the tests
// that depend on them set them after open() and right before the command. A slot ending in _data
// fills the rows, and Qt Test runs the slot it is named after once for each row.
class TestMenuCommands : public QObject {
    Q_OBJECT

private slots:
    void openCloseAndRefreshTheMarketWindows();
    void closeWindowsByMarketFamily_data();
    void closeWindowsByMarketFamily();
    void help_data();
    void help();
    void modalWindowsOfTheMenu();
    void previousOfferAdministrationOpensOnce();
    void refreshOfTheSessionBar();
    void secondaryCrossOfTheMenu_data();
    void secondaryCrossOfTheMenu();
    void unknownKeyDoesNothing();
    void clientInformationOpensOnce();
    void auctionsOpenOnce();
    void primaryCross_data();
    void primaryCross();
    void agreedPricesOfTheMenu_data();
    void agreedPricesOfTheMenu();
};

// The three "Todas" commands act on one set of windows. The test opens, refreshes and closes that
// set, with a window from outside it open all the while.
void TestMenuCommands::openCloseAndRefreshTheMarketWindows()
{
    MarketSession fixture;
    FrmOBRIXMenu *menu = fixture.open();
    // Open before the first command, this window does not belong to the set: it must be neither
    // refreshed nor closed below.
    menu->openModeless(QStringLiteral("FrmOBRIX120100"));
    menu->EjecutarMenu(QStringLiteral("Abrir_Todas"));
    // The second run is logged like the first, hence two lines, but finds the windows open, hence
    // one creation each.
    menu->EjecutarMenu(QStringLiteral("Abrir_Todas"));
    QCOMPARE(lines(menu, QStringLiteral("Ejecución de Abrir Todas")), 2);
    for (const char *name : {"FrmOBRIX101000", "FrmObrix210000", "FrmObrix230000"}) {
        QVERIFY2(isLoaded(QString::fromLatin1(name)), name);
        QCOMPARE(gCalls[QString::fromLatin1(name)].created, 1);
    }
    // In this session the window is not part of the set, so the refresh must not create it either.
    QVERIFY(!isLoaded(QStringLiteral("FrmObrix250000")));

    menu->EjecutarMenu(QStringLiteral("Actualizar_Todas"));
    QCOMPARE(lines(menu, QStringLiteral("Ejecución de Actualizar Todas")), 1);
    QCOMPARE(gCalls[QStringLiteral("FrmOBRIX101000")].FillGrid, 1);
    QCOMPARE(gCalls[QStringLiteral("FrmObrix210000")].FillGrid, 1);
    // This window is refreshed through ActualizarPuja; its FillGrid count has to stay at 0.
    QCOMPARE(gCalls[QStringLiteral("FrmObrix230000")].ActualizarPuja, 1);
    QCOMPARE(gCalls[QStringLiteral("FrmObrix230000")].FillGrid, 0);
    QCOMPARE(gCalls[QStringLiteral("FrmObrix250000")].created, 0);
    QCOMPARE(gCalls[QStringLiteral("FrmOBRIX120100")].FillGrid, 0);

    menu->EjecutarMenu(QStringLiteral("Cerrar_Todas"));
    QCOMPARE(lines(menu, QStringLiteral("Ejecución de Cerrar Todas")), 1);
    for (const char *name : {"FrmOBRIX101000", "FrmObrix210000", "FrmObrix230000"})
        QVERIFY2(!isLoaded(QString::fromLatin1(name)), name);
    // The window opened by hand outlives the closing of the set.
    QVERIFY(isLoaded(QStringLiteral("FrmOBRIX120100")));
    QCOMPARE(fixture.messages->count(), 0);
}

// Each row lists the windows that must go and those that must stay for one market. Both lists are
// opened first, so a window that stays was really there to be closed.
void TestMenuCommands::closeWindowsByMarketFamily_data()
{
    // clang-format off
    QTest::addColumn<QString>("market");
    QTest::addColumn<QStringList>("closed");
    QTest::addColumn<QStringList>("kept");
    // These four close in either market.
    const QStringList both = {"frmListaValores", "FrmOBRIXEmisiones", "FrmObrix120000", "FrmOBRIX120100"};
    // These three stay open in either market.
    const QStringList lists = {"FrmOBRIX101000", "FrmObrix210000", "frmOBRIX610000b"};
    // The two rows mirror each other in their last six windows: FrmOBRIX110100, FrmOBRIX110200 and
    // FrmObrix270000 close under "O" and stay under "R", while FrmObrix110000, FrmObrix130000 and
    // FrmObrix520000 do the opposite.
    QTest::newRow("primary and secondary")
        << "O" << both + QStringList{"FrmOBRIX110100", "FrmOBRIX110200", "FrmObrix270000"}
        << lists + QStringList{"FrmObrix110000", "FrmObrix130000", "FrmObrix520000"};
    QTest::newRow("repo")
        << "R" << both + QStringList{"FrmObrix110000", "FrmObrix130000", "FrmObrix520000"}
        << lists + QStringList{"FrmOBRIX110100", "FrmOBRIX110200", "FrmObrix270000"};
    // clang-format on
}

void TestMenuCommands::closeWindowsByMarketFamily()
{
    QFETCH(QString, market);
    QFETCH(QStringList, closed);
    QFETCH(QStringList, kept);
    MarketSession fixture(market);
    FrmOBRIXMenu *menu = fixture.open();
    // Seven windows to close and six to keep, thirteen open at once in either row.
    for (const QString &name : closed + kept)
        menu->openModeless(name);
    // Called directly and not through a menu key, so the test sees the closing rule by itself.
    menu->CerrarVentanas();
    for (const QString &name : closed)
        QVERIFY2(!isLoaded(name), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(isLoaded(name), qPrintable(name));
    // The main window itself must survive the closing of its children.
    QVERIFY(fixture.window);
}

// A row gives the files present in the program folder, the answer of the opener, the file it
// should be asked for and the expected message. An empty "opened" means the opener must not be
// called, an empty "message" that no box may appear.
void TestMenuCommands::help_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("message");
    // With both files present the HTML help is chosen, and the PDF is not asked for.
    QTest::newRow("html help") << QStringList{"help/index.html", "dud2.pdf"} << true << "help/index.html" << "";
    // A failed opening of the HTML help stays silent, whereas the same failure for the PDF, two
    // rows below, brings a message.
    QTest::newRow("html help, no browser") << QStringList{"help/index.html"} << false << "help/index.html" << "";
    QTest::newRow("pdf") << QStringList{"dud2.pdf"} << true << "dud2.pdf" << "";
    QTest::newRow("pdf without a reader") << QStringList{"dud2.pdf"} << false << "dud2.pdf" << "No se encontro programa para leer PDF";
    QTest::newRow("no help") << QStringList{} << true << "" << "Archivo de ayuda no encontrado.";
    // clang-format on
}

void TestMenuCommands::help()
{
    QFETCH(QStringList, files);
    QFETCH(bool, opens);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    MarketSession fixture;
    const QDir folder(config::InstallationSettings::current().programFolder);
    for (const QString &file : files)
        touch(folder.filePath(file));
    QStringList asked;
    // Replaces the opening of a file by a recorder, so no browser or reader starts, and the row
    // decides whether the opening succeeds.
    HelpWindow::setOpenerForTesting([&](const QString &file) {
        asked << file;
        return opens;
    });
    FrmOBRIXMenu *menu = fixture.open();
    menu->EjecutarMenu(QStringLiteral("Ayuda_Contenido"));
    // Reset before the first comparison: a failing QCOMPARE leaves the test at once, and the
    // opener would keep references to locals that no longer exist.
    HelpWindow::setOpenerForTesting({});
    // The call for help is logged in every row, also when no help file is found.
    QCOMPARE(lines(menu, QStringLiteral("Llamado a ayuda de KAV")), 1);
    // Comparing the whole list also proves that the opener was asked once and with the full path.
    // For the "pdf" row that is the program folder's dud2.pdf.
    QCOMPARE(asked, opened.isEmpty() ? QStringList{} : QStringList{folder.filePath(opened)});
    if (message.isEmpty()) {
        QCOMPARE(fixture.messages->count(), 0);
    } else {
        QCOMPARE(fixture.messages->texts(), QStringList{message});
        QCOMPARE(fixture.messages->last().icon, ui::Icon::Exclamation);
        QCOMPARE(fixture.messages->last().title, QStringLiteral("Atención"));
        // The warning is written to the log as well as shown in the box.
        QCOMPARE(lines(menu, message), 1);
    }
}

void TestMenuCommands::modalWindowsOfTheMenu()
{
    MarketSession fixture;
    setChildWindowsForTesting(terminalWindows()); // the real about box and password change
    FrmOBRIXMenu *menu = fixture.open();
    const QStringList shown = runModally(menu, {QStringLiteral("Acerca_Kav"), QStringLiteral("Cambio_Clave")});
    // The list fixes the order, the number and the owner of the dialogs, since runModally adds an
    // entry for a foreign owner.
    QCOMPARE(shown, (QStringList{QStringLiteral("frmAcerca"), QStringLiteral("FrmOBRIX632000")}));
    QCOMPARE(lines(menu, QStringLiteral("Ingreso a Información KAV")), 1);
    QCOMPARE(lines(menu, QStringLiteral("Ingreso a cambio de clave")), 1);
}

// The "box" column has three kinds of value: empty when the cross entry must open, "-" when
// nothing may happen, not even a message, and otherwise the text of the refusal.
void TestMenuCommands::secondaryCrossOfTheMenu_data()
{
    // clang-format off
    QTest::addColumn<QString>("crosses"); // gParSC
    QTest::addColumn<QString>("session"); // gEstadoSecundario
    QTest::addColumn<QString>("guarantee");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("access");
    QTest::newRow("opens a new cross") << "S" << "A" << "S" << "" << "C";
    // Market, session and guarantee are as in the opening row, so the access "R" alone stops the
    // command.
    QTest::newRow("read-only user: nothing") << "S" << "A" << "S" << "-" << "R";
    // The guarantee is "N" here too, and the session is not the "A" of the opening row. The single
    // message expected shows that the market's refusal comes before the other two.
    QTest::newRow("crosses not allowed") << "N" << "C" << "N" << "No opera modalidad cruces en mercado secundario" << "C";
    QTest::newRow("session not in process") << "S" << "S" << "S" << "La sesión del mercado secundario no esta activa ...Verifique" << "C";
    QTest::newRow("guarantee expired") << "S" << "A" << "N" << "Garantía para operar vencida" << "C";
    // clang-format on
}

// No log line; the refusals in their order; then the window's cross entry, modal over the menu.
void TestMenuCommands::secondaryCrossOfTheMenu()
{
    QFETCH(QString, crosses);
    QFETCH(QString, session);
    QFETCH(QString, guarantee);
    QFETCH(QString, box);
    QFETCH(QString, access);
    MarketSession fixture;
    setChildWindowsForTesting(terminalWindows());
    FrmOBRIXMenu *menu = fixture.open();
    // Set after open(), so that nothing done while opening the window can replace the row's
    // values.
    gAcceso = access;
    gParSC = crosses;
    gEstadoSecundario = session;
    gOpeGar = guarantee;
    // A starting value that no successful command leaves behind, so a refusal can be seen to have
    // kept it.
    CodigoOpcion = QStringLiteral("1010002");
    QStringList shown;
    ui::setModalDriver([&](QDialog *dialog) {
        shown << dialog->windowTitle();
        QVERIFY(dialog->parentWidget() == menu);
        dialog->reject();
    });
    const QString before = menu->blog->toPlainText();
    menu->EjecutarMenu(QStringLiteral("Cruces_Secundario"));
    // Reset ahead of the comparisons, which may leave the test early while the driver still refers
    // to its locals.
    ui::setModalDriver({});
    QCOMPARE(menu->blog->toPlainText(), before);
    if (box.isEmpty()) {
        QCOMPARE(shown, QStringList{QString::fromUtf8("KAV - MSecundario - Ingreso Operación Cruzada Cruce")});
        // Checks two globals in one comparison: CodigoOpcion followed by AccionOrden, as in
        // "Menu2" and "I".
        QCOMPARE(CodigoOpcion + AccionOrden, QStringLiteral("Menu2I"));
        QCOMPARE(fixture.messages->count(), 0);
    } else {
        QVERIFY(shown.isEmpty());
        // The marker "-" is turned into an empty list here; any other value must be the one
        // message shown.
        QCOMPARE(fixture.messages->texts(), box == QLatin1String("-") ? QStringList() : QStringList{box});
        QCOMPARE(CodigoOpcion, QStringLiteral("1010002"));
    }
}

// "Ingreso": the previous-offer administration, modal, owned by the main window, logged.
void TestMenuCommands::previousOfferAdministrationOpensOnce()
{
    MarketSession fixture;
    setChildWindowsForTesting(terminalWindows());
    FrmOBRIXMenu *menu = fixture.open();
    // One key must give exactly one dialog, with the main window as its parent.
    QCOMPARE(runModally(menu, {QStringLiteral("Ingreso")}), QStringList{QStringLiteral("FrmObrix130000")});
    QCOMPARE(lines(menu, QStringLiteral("Ingreso a pantalla de ingreso de ofertas")), 1);
}

void TestMenuCommands::refreshOfTheSessionBar()
{
    MarketSession fixture;
    FrmOBRIXMenu *menu = fixture.open();
    // Changed after the window is open, so the bar can show the new state only if the command
    // reads the session again. The state "D" must appear as "Detenida".
    fixture.session("S", 1, QStringLiteral("D"), 60, 20);
    menu->EjecutarMenu(QStringLiteral("Actualizar_Estado"));
    QCOMPARE(lines(menu, QStringLiteral("Ejecución de Actualizar Estado")), 1);
    QCOMPARE(menu->SmartSecundario->text(QStringLiteral("Estado")), QStringLiteral("Estado : Detenida"));
}

// The client administration opens modeless with its log line; asked again while it is open,
// nothing happens.
void TestMenuCommands::clientInformationOpensOnce()
{
    MarketSession fixture;
    FrmOBRIXMenu *menu = fixture.open();
    menu->EjecutarMenu(QStringLiteral("Informacion_Cliente"));
    menu->EjecutarMenu(QStringLiteral("Informacion_Cliente"));
    // Two commands, one log line: the entry is written only when the window is really opened.
    QCOMPARE(lines(menu, QString::fromUtf8("Ingreso a pantalla de información auxiliar de clientes")), 1);
    QVERIFY(isLoaded(QStringLiteral("frmOBRIX610000b")));
    QCOMPARE(gCalls[QStringLiteral("frmOBRIX610000b")].created, 1);
    // The repeated command is silent; it does not warn that the window is open.
    QCOMPARE(fixture.messages->count(), 0);
}

// Same rule as for the client information: the second command finds the window loaded, so it
// neither logs nor creates.
void TestMenuCommands::auctionsOpenOnce()
{
    MarketSession fixture;
    FrmOBRIXMenu *menu = fixture.open();
    menu->EjecutarMenu(QStringLiteral("Particiones_Pujas"));
    menu->EjecutarMenu(QStringLiteral("Particiones_Pujas"));
    QCOMPARE(lines(menu, QStringLiteral("Ingreso a pantalla de Particiones y Pujas")), 1);
    QVERIFY(isLoaded(QStringLiteral("FrmObrix230000")));
    QCOMPARE(gCalls[QStringLiteral("FrmObrix230000")].created, 1);
    // The repeated command is not taken as a request to refresh the open window.
    QCOMPARE(gCalls[QStringLiteral("FrmObrix230000")].FillGrid, 0);
}

void TestMenuCommands::unknownKeyDoesNothing()
{
    MarketSession fixture;
    FrmOBRIXMenu *menu = fixture.open();
    // Taken after open(), so lines written while opening the window do not count as a change.
    const QString before = menu->blog->toPlainText();
    menu->EjecutarMenu(QStringLiteral("No_Existe"));
    QCOMPARE(menu->blog->toPlainText(), before);
    QCOMPARE(fixture.messages->count(), 0);
}

// The plain entry and the "Consulta" entry of a market lead to the same window with the same log
// line. They differ only in the key, and the rows check both.
void TestMenuCommands::agreedPricesOfTheMenu_data()
{
    // clang-format off
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("allowed"); // gParPP for the primary entries, gParSP for the secondary
    QTest::addColumn<QString>("market");  // gMercadoConvenido as the window opens; empty: a warning
    QTest::addColumn<QString>("text");    // the log line, or the warning
    const QString primary = QStringLiteral("Ingreso a pantalla de Precios Convenidos Primario");
    const QString secondary = QStringLiteral("Ingreso a pantalla de Precios Convenidos Secundario");
    QTest::newRow("primary") << "Precios_Convenidos_Primario" << "S" << "p" << primary;
    QTest::newRow("primary consultation") << "Consulta_Precios_Convenidos_Primario" << "S" << "p" << primary;
    QTest::newRow("secondary") << "Precios_Convenidos_Secundario" << "S" << "s" << secondary;
    QTest::newRow("secondary consultation") << "Consulta_Precios_Convenidos_Secundario" << "S" << "s" << secondary;
    QTest::newRow("primary without agreed prices") << "Precios_Convenidos_Primario" << "N" << "" << "No opera modalidad precios convenidos en mercado primario";
    QTest::newRow("secondary without agreed prices")
        << "Consulta_Precios_Convenidos_Secundario" << "N" << ""
        << "No opera modalidad precios convenidos en mercado secundario";
    // clang-format on
}

void TestMenuCommands::agreedPricesOfTheMenu()
{
    QFETCH(QString, key);
    QFETCH(QString, allowed);
    QFETCH(QString, market);
    QFETCH(QString, text);
    MarketSession fixture;
    FrmOBRIXMenu *menu = fixture.open();
    // Both parameters get the row's value, so the row need not say which of them its key depends
    // on.
    gParPP = gParSP = allowed;
    // Emptied first, so that in a refused row the comparison with an empty market proves that
    // nothing was stored.
    gMercadoConvenido.clear();
    menu->EjecutarMenu(key);
    const QString name = QStringLiteral("FrmObrix270000");
    QCOMPARE(gMercadoConvenido, market);
    // An empty market stands for a refusal, so the window may be loaded only when the row names
    // one.
    QCOMPARE(isLoaded(name), !market.isEmpty());
    if (market.isEmpty()) {
        QCOMPARE(fixture.messages->texts(), QStringList{text});
        QCOMPARE(fixture.messages->last().icon, ui::Icon::Exclamation);
        // The remaining checks need an open window, which a refused row does not have.
        return;
    }
    QCOMPARE(lines(menu, text), 1);
    // Open already: the other market's entry neither logs nor changes the window's market.
    menu->EjecutarMenu(market == QLatin1String("p") ? QStringLiteral("Precios_Convenidos_Secundario")
                                                    : QStringLiteral("Precios_Convenidos_Primario"));
    // For a row that opened with "p", the secondary entry has just been run: the value stays "p",
    // and the window is still the one created first.
    QCOMPARE(gMercadoConvenido, market);
    QCOMPARE(gCalls[name].created, 1);
    QCOMPARE(fixture.messages->count(), 0);
}

// An empty refusal does not by itself mean that the window opens: the last row expects neither a
// window nor a message, because its module is not "O".
void TestMenuCommands::primaryCross_data()
{
    // clang-format off
    QTest::addColumn<QString>("pc");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("guarantee");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("opens the cross") << "S" << "A" << "S" << "O" << "";
    QTest::newRow("no crosses in the market") << "N" << "A" << "S" << "O" << "No opera modalidad cruces en mercado primario";
    QTest::newRow("session not in process") << "S"
                                            << "D"
                                            << "S"
                                            << "O"
                                            << QString::fromUtf8("La sesión del mercado primario no esta activa "
                                                                 "...Verifique");
    QTest::newRow("guarantee expired") << "S" << "A" << "N" << "O" << QString::fromUtf8("Garantía para operar vencida");
    QTest::newRow("not a house operator: nothing") << "S" << "A" << "S" << "M" << "";
    // clang-format on
}

void TestMenuCommands::primaryCross()
{
    QFETCH(QString, pc);
    QFETCH(QString, session);
    QFETCH(QString, guarantee);
    QFETCH(QString, module);
    QFETCH(QString, refusal);
    MarketSession fixture;
    FrmOBRIXMenu *menu = fixture.open();
    gParPC = pc;
    gEstadoPrimario = session;
    gOpeGar = guarantee;
    gModulo = module;
    // Both globals start with values that differ from those of a successful command, so a refused
    // one can be seen to leave them untouched.
    AccionOrden = QStringLiteral("M");
    CodigoOpcion = QStringLiteral("1201001");
    const QString before = menu->blog->toPlainText();
    menu->EjecutarMenu(QStringLiteral("Cruces_Primario"));
    // Tells the silent refusal, "M" with an empty text, from the row that opens.
    const bool opens = refusal.isEmpty() && module == QLatin1String("O");
    QCOMPARE(isLoaded(QStringLiteral("FrmOBRIX110100")), opens);
    QCOMPARE(fixture.messages->texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    // The command prepares the order window through these globals: "Menu1" with the action "I". On
    // a refusal both keep their starting values.
    QCOMPARE(CodigoOpcion, opens ? QStringLiteral("Menu1") : QStringLiteral("1201001"));
    QCOMPARE(AccionOrden, opens ? QStringLiteral("I") : QStringLiteral("M"));
    // The primary cross writes no log line, whether it opens or is refused.
    QCOMPARE(menu->blog->toPlainText(), before);
    if (opens) {
        // A second command leaves the open window alone.
        CodigoOpcion.clear();
        menu->EjecutarMenu(QStringLiteral("Cruces_Primario"));
        QCOMPARE(gCalls[QStringLiteral("FrmOBRIX110100")].created, 1);
        // Had the second command passed through the opening again, it would have stored "Menu1";
        // the cleared value shows that it stopped before.
        QCOMPARE(CodigoOpcion, QString());
    }
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMenuCommands)
#include "tst_menucommands.moc"
