// The repo order window as its openers meet it: primed by caller code, laid out by mode, checked
// again on its first activation, its sides moving the client blocks, its keys and its clear.

#include "orders/repo/FrmObrix110000.h"

#include "core/marketparameters.h"
#include "market/boardquery.h"
#include "market/listqueries.h"
#include "platform/ui/commandbar.h"
#include "tests/orders/shared/ordersession.h"

#include <QPointer>
#include <QtTest>

using namespace vaduru;
using namespace testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// A signed-on repo operator, the repo parameters, and the row an administration window hands
// over for a modification.
class RepoDesk {
public:
    // The side, transaction type and title flag of the hand-off are not set here; a test that
    // depends on them sets them after building the desk and before open(). The same goes for
    // gSesion and gDiasHabil, which a test must change after this constructor, since it writes
    // both.
    RepoDesk()
        : session(user, QTime(10, 15, 42), {QStringLiteral("0199"), 42, QStringLiteral("03")})
    {
        gTipoMercado = QStringLiteral("R");
        gSesion = 1;
        gDiasHabil = 0;
        gParT31 = 2;
        gParT32 = 3;
        gParCas = QStringLiteral("S");
        gColorB1 = QStringLiteral("12632256");
        gColorE1 = QStringLiteral("8388608");
        gColorFX = QStringLiteral("32768");
        SelectedOfferBlock &offer = OfertaSeleccionada;
        offer.codmer = QStringLiteral("r");
        offer.modneg = QStringLiteral("N");
        offer.valorx = QStringLiteral("BE2031A");
        offer.plaord = 30;
        offer.plaliq = 1;
        offer.rendim = 5.4;
        offer.valnom = 100000;
        // One day after the server date of 09/03/2026, so a due date copied from the hand-off can
        // be told from one the window derives itself. OPER2 and A02 below serve the same end
        // against the signed-on OPER1 and A01.
        offer.fecven = QStringLiteral("10/03/2026");
        offer.codsec = QStringLiteral("01");
        offer.ctacli = QStringLiteral("01");
        offer.ctacod = 7;
        offer.ctatcu = QStringLiteral("01");
        offer.comccb = 0.25;
        offer.codcli = QStringLiteral("010001");
        offer.numord = 2005;
        offer.fecord = QStringLiteral("09/03/2026");
        offer.codmie = QStringLiteral("OPER2");
        offer.codccm = QStringLiteral("01");
        offer.codacb = QStringLiteral("A02");
        // The second client block differs from the first in client, sector, account number, CTATCC
        // and commission (account 8 against 7, 0.3 against 0.25), so a value written into the
        // wrong block shows. CTACLI and CTACLC are both 01 and cannot reveal a swap.
        offer.codclc = QStringLiteral("010002");
        offer.codse1 = QStringLiteral("02");
        offer.ctaclc = QStringLiteral("01");
        offer.ctacoc = 8;
        offer.ctatcc = QStringLiteral("02");
        offer.comccc = 0.3;
        offer.numtit = QStringLiteral("T77");
        offer.tasvig = 5.5;
        offer.period = QStringLiteral("6");
        offer.f_vent = QStringLiteral("01/06/2030");
    }
    // Only these three globals are put back. The parameters, the colours and OfertaSeleccionada
    // keep their last values until another desk or test writes them.
    ~RepoDesk()
    {
        gTipoMercado.clear();
        gSesion = 0;
        gDiasHabil = 0;
    }

    // The window as its opener leaves it: loaded (primed and laid out), its rules recording their
    // runs and answering as told; shown, it has run its first activation.
    QPointer<FrmObrix110000> open(const char *code, const char *accion, bool show = false)
    {
        // Caller code and action reach the window through globals, so both are in place before it
        // is constructed and loaded.
        CodigoOpcion = QString::fromLatin1(code);
        AccionOrden = QString::fromLatin1(accion);
        QPointer<FrmObrix110000> window = new FrmObrix110000();
        // The recorded rules go in before the load, so whatever rule the loading or the first
        // activation asks for is already answered by the desk.
        window->setStandIns(vaduru::StandIns().steps(recordedRules()));
        window->loadWindow();
        // Without show the window is primed and laid out but has had no activation, so the primed
        // issue and title have not been checked yet.
        if (show) {
            window->show();
            waitForFirstActivation(window);
        }
        // The pointer turns null once the window is deleted, which is what the closing tests wait
        // for. A window that stays open is the caller's to delete.
        return window;
    }

    // The issue and title rules and the whole-order check record their runs and answer as told;
    // the terms and the sides' rules let every value stand.
    vaduru::StandIns::Steps recordedRules()
    {
        // RENDIM and VALNOM are not in this list and get no recorded answer. The lambdas below
        // hold the desk's address, so a window must not run a rule after its desk is gone; the
        // tests delete their window or see it close before they end.
        vaduru::StandIns::Steps steps = passing({u"PLALIQ"_s, u"PLAORD"_s, u"CODCLI"_s, u"CODCLC"_s, u"CODSEC"_s,
                                                 u"CODSE1"_s, u"CTACLI"_s, u"CTACLC"_s, u"CTATCU"_s, u"CTATCC"_s});
        // The answer is read when the rule runs, not when it is installed, so issuePasses and
        // titlePasses may be set on a finished desk, up to the activation that asks for them.
        steps.insert(u"VALORX"_s, [this] { return ran("VALORX", issuePasses); });
        steps.insert(u"NUMTIT"_s, [this] { return ran("NUMTIT", titlePasses); });
        steps.insert(QString::fromLatin1(vaduru::kWholeOrderCheck), [this] { return ran("whole", true); });
        return steps;
    }

    // Records the name before answering, so a refused rule is listed too. The list keeps the order
    // of the runs: an issue check followed by a title check reads "VALORX NUMTIT" once joined.
    bool ran(const char *rule, bool passes)
    {
        rulesRun << QString::fromLatin1(rule);
        return passes;
    }

    // Must be declared before session, whose constructor takes it: members are built in order of
    // declaration and destroyed in reverse.
    SignedOnUser user;
    OrderSession session;
    // Grows over the desk's whole life and over all the windows it opens. A test that measures one
    // step clears it just before that step.
    QStringList rulesRun;
    bool issuePasses = true;
    bool titlePasses = true;
};

// The order of the names is the order in which locked() reports them, so the expected texts in the
// data tables have to follow it; moving a name here breaks rows that are otherwise right.
const QStringList kLockable = {"OptCompra", "OptVenta", "OptCruzada", "VALORX", "Text1",  "NUMTIT", "PLALIQ", "PLAORD",
                               "RENDIM",    "VALNOM",   "FECVEN",     "CODCLI", "CODSEC", "CTACLI", "CTACOD", "CTATCU",
                               "COMCCB",    "CODCLC",   "CODSE1",     "CTACLC", "CTACOC", "CTATCC", "COMCCC"};
// Ordered like the expected texts of the "shown" column. Labels are listed beside their fields
// because a layout must hide or show both together.
const QStringList kShowable = {"OptCompra", "OptVenta",    "OptCruzada",  "LblVinetacv", "NUMTIT",        "CODCLC",
                               "COMCCC",    "LblVineta_4", "LblVineta_5", "NUMORD",      "LblEtiqueta_0", "TIPORD"};
// Each name here must belong to a ui::InputField, because marked() casts the control without
// checking its type.
const QStringList kMarkable = {"VALORX", "NUMTIT", "CODCLI", "CODCLC"};
// TIPORD comes first and sideTransitionsMoveTheBlocks() drops it with mid(1), which leaves the six
// fields of the first client block and then the six of the second.
const QString kBlocks = u"TIPORD CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB CODCLC CODSE1 CTACLC CTACOC CTATCC COMCCC"_s;

// Looks each name up among the window's descendants and joins those that pass the test with
// blanks, in list order. A name without a control is skipped silently, so a misspelt one reads as
// "not locked" or "not shown" rather than as an error.
QString namesWhere(const QWidget *window, const QStringList &names, const std::function<bool(const QWidget *)> &test)
{
    QStringList found;
    for (const QString &name : names) {
        const auto *control = window->findChild<QWidget *>(name);
        if (control && test(control))
            found << name;
    }
    return found.join(u' ');
}

// Qt also reports a control as disabled when one of its parents is, so a locked container counts
// as locking the fields inside it.
QString locked(const QWidget *window, const QStringList &names = kLockable)
{
    return namesWhere(window, names, [](const QWidget *control) { return !control->isEnabled(); });
}

// isHidden() tells whether the control itself was hidden, whatever the state of its window.
// isVisible() would be false for every control of a window that was loaded but not shown, as
// several tests leave it.
QString shown(const QWidget *window)
{
    return namesWhere(window, kShowable, [](const QWidget *control) { return !control->isHidden(); });
}

// Lists the fields that carry the accepted mark, the one a picked client or a checked title leaves
// on its field.
QString marked(const QWidget *window)
{
    return namesWhere(window, kMarkable, [](const QWidget *control) {
        return static_cast<const ui::InputField *>(control)->isAccepted();
    });
}

// Window title and account label in one text, for example "KAV - VIdadeviz -  Ingreso de
// Oferta|Cuenta Compra", so one comparison covers both things that name the side.
QString captionAndLabel(const FrmObrix110000 *window)
{
    return window->windowTitle() + u'|' + window->LblEtiqueta[7]->text();
}

// The first block as the client picker leaves it: the code marked, sector and account locked.
void pickSeller(FrmObrix110000 *window, const QString &client = u"010003"_s)
{
    // The controls are written directly, with no picker involved. Client 010003 is not in the
    // hand-off, so finding it in CODCLC later proves that the block was moved and not primed anew.
    window->CODCLI->setAccepted(true);
    window->CODCLI->setText(client);
    window->CODSEC->setText(u"01"_s);
    window->CTACLI->setText(u"01"_s);
    window->CTACOD->setValue(7);
    window->CTATCU->setText(u"01"_s);
    window->COMCCB->setValue(0.25);
    // The commission stays open. These four locks belong to the client and are expected to travel
    // with it when its block moves.
    for (QWidget *field : QList<QWidget *>{window->CODSEC, window->CTACLI, window->CTACOD, window->CTATCU})
        field->setEnabled(false);
}

void pickBuyer(FrmObrix110000 *window)
{
    // Each value but CTACLC differs from the one pickSeller() writes, so after a change of side
    // the account number, 7 or 8, tells which client a block holds.
    window->CODCLC->setAccepted(true);
    window->CODCLC->setText(u"010001"_s);
    window->CODSE1->setText(u"02"_s);
    window->CTACLC->setText(u"01"_s);
    window->CTACOC->setValue(8);
    window->CTATCC->setText(u"02"_s);
    window->COMCCC->setValue(0.3);
    for (QWidget *field : QList<QWidget *>{window->CODSE1, window->CTACLC, window->CTACOC, window->CTATCC})
        field->setEnabled(false);
}

// The side keys as the operator presses them, in a field without a picker.
void pressSides(FrmObrix110000 *window, const QString &keys)
{
    // C is F7, V is F8 and any other character, in these tests "*", is F9. The keys are pressed
    // one after the other, so "*C" makes a cross and then a buy.
    for (const QChar key : keys) {
        const Qt::Key code = key == u'C' ? Qt::Key_F7 : key == u'V' ? Qt::Key_F8 : Qt::Key_F9;
        QTest::keyClick(window->PLAORD, code);
    }
}

// The two blanks before "Ingreso" are part of the expected title; the titles of previous offers
// have a single one.
const QString kOrderCaption = u"KAV - VIdadeviz -  Ingreso de Oferta"_s;
const QString kCrossCaption = u"KAV - VIdadeviz -  Ingreso de Oferta Cruzada"_s;

} // namespace

// Opens the real window on a RepoDesk of each test's own and compares its controls by name with
// what a mode, a side key or a clear should leave. The data tables hold those expectations as
// text: "NAME=value" pairs for contents and lists of names for locks, marks and visibility.
class TestRepoWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its table by name, adding "_data", and runs the test once for each
    // row. Renaming one without the other leaves the test without its rows.
    void openingByMode_data();
    void openingByMode();
    void firstActivationClosesOnAFailedCheck_data();
    void firstActivationClosesOnAFailedCheck();
    void previousOfferDatesFromTheNextBusinessDay();
    void marketCodeOfWindowAndBoard_data();
    void marketCodeOfWindowAndBoard();
    void failedConnectionClosesTheWindow();
    void sideTransitionsMoveTheBlocks_data();
    void sideTransitionsMoveTheBlocks();
    void individualTitleRowFollowsTheSide();
    void maturityOfferChangesSideOneWay();
    void sideKeysIgnoreOptionsTheLayoutWithholds();
    void clearByMode_data();
    void clearByMode();
    void keysAndCommands();
    void refusedTypedValueIsToldAsTheFields_data();
    void refusedTypedValueIsToldAsTheFields();
};

// ---- opening -----------------------------------------------------------------------------------

void TestRepoWindow::openingByMode_data()
{
    // clang-format off
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("side");
    QTest::addColumn<int>("session");
    QTest::addColumn<QString>("operatorType");
    QTest::addColumn<int>("title");  // the hand-off's individual-title flag
    QTest::addColumn<QString>("kind"); // the previous offer's transaction type
    // Blank-separated pairs handed to mismatches(), where nothing after the equals sign expects an
    // empty control. Only the controls a row names are compared, so a row says nothing about the
    // others.
    QTest::addColumn<QString>("fields");
    // This column and the three text columns after it are read by QTEST under their names, which
    // is why the test body does not fetch them.
    QTest::addColumn<QString>("locked");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("activation"); // the rules the first activation ran
    // What an entry takes from the sign-on and not from the hand-off: OPER1 and A01 where the
    // hand-off has OPER2 and A02, and the server date where it has 10/03/2026. The closing blank
    // lets rows append further pairs.
    const QString identity = u"CODMIE=OPER1 CODCCM=01 CODACB=A01 FECVEN=09/03/2026 CTACLI=01 CTACLC=01 "_s;
    // A modification does the reverse and keeps the hand-off's operator, agent and due date.
    // PLAORD2, PLALIQ2 and RENDIM2 have to equal their live fields at this point, before the
    // operator changes a term.
    const QString modification =
        u"CODMER=r MODNEG=N VALORX=BE2031A PLAORD=30 PLAORD2=30 PLALIQ=1 PLALIQ2=1 RENDIM=5.4 RENDIM2=5.4 "
        "VALNOM=100000 FECVEN=10/03/2026 CODSEC=01 CTACLI=01 CTACOD=7 CTATCU=01 COMCCB=0.25 CODCLI=010001 "
        "NUMORD=2005 FECORD=09/03/2026 CODMIE=OPER2 CODCCM=01 CODACB=A02 "_s;
    // PLALIQ, PLAORD and RENDIM are missing on purpose: the two terms and the yield are what a
    // pending order leaves open to change.
    const QString orderLocks = u"VALORX Text1 NUMTIT VALNOM FECVEN CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB"_s;

    // The hand-off block names BE2031A, yet a board command must start with an empty issue, and
    // with no issue there is nothing for the first activation to check. PLALIQ is 2, not the
    // hand-off's 1.
    QTest::newRow("board buy, first session") << "1010002" << "I" << "C" << 1 << "L" << 0 << ""
                                              << u"CODMER=r MODNEG=N T_INDV=0 TASVIG=0 "_s + identity +
                                                     u"TIPORD=C PLALIQ=2 VALORX= OptCompra=1 OptVenta=0"_s
                                              << "" << "OptCompra OptVenta OptCruzada TIPORD"
                                              << kOrderCaption + u"|Cuenta Compra"_s << "";
    // The second session gives the capital market code R. A cross also shows the second client
    // block, and its account label names no side because both are present.
    QTest::newRow("board cross, second session, remote operator primed alike")
        << "1010002" << "I" << "*" << 2 << "R" << 0 << "" << u"CODMER=R TIPORD=* PLALIQ=2 OptCruzada=1 "_s + identity
        << "" << "OptCompra OptVenta OptCruzada CODCLC COMCCC LblVineta_4 LblVineta_5 TIPORD"
        << kCrossCaption + u"|Cuenta"_s << "";
    // The side is copied into TIPORD even though this command has no sell: no option gets checked,
    // so the title and the label stay without their endings.
    QTest::newRow("board command with a sell side: no option")
        << "1010002" << "I" << "V" << 0 << "L" << 0 << "" << u"CODMER=r TIPORD=V OptCompra=0 OptVenta=0 OptCruzada=0"_s
        << "" << "OptCompra OptVenta OptCruzada TIPORD" << u"KAV - VIdadeviz - |Cuenta "_s << "";
    // The title flag comes over but the title itself does not: TASVIG is 0, NUMTIT stays hidden
    // and only the issue is checked.
    QTest::newRow("board offer taken as a sell, individual title")
        << "1010003" << "C" << "V" << 0 << "L" << 1 << ""
        << u"CODMER=r MODNEG=N "_s + identity +
               u"T_INDV=1 TASVIG=0 VALORX=BE2031A PLAORD=30 PLALIQ=1 RENDIM=5.4 VALNOM=100000 TIPORD=V OptVenta=1"_s
        << "" << "OptCompra OptVenta OptCruzada TIPORD" << kOrderCaption + u"|Cuenta Venta"_s << "VALORX";
    QTest::newRow("board offer with a cross side: no option")
        << "1010003" << "C" << "*" << 1 << "L" << 0 << "" << u"TIPORD=* OptCruzada=0 VALORX=BE2031A"_s << ""
        << "OptCompra OptVenta OptCruzada TIPORD" << u"KAV - VIdadeviz - |Cuenta "_s << "VALORX";
    // The one order row whose activation checks both rules, since it is a sale and has a title.
    // VALNOM2 and COMCCB2 stay empty here, while the typed previous offer below fills them.
    QTest::newRow("pending sell order on an individual title")
        << "1201001" << "M" << "V" << 2 << "L" << 1 << ""
        << modification + u"TIPORD=V T_INDV=1 NUMTIT=T77 TASVIG=5.5 PERIOD=6 F_VENT=01/06/2030 VALNOM2= COMCCB2="_s
        << orderLocks << "LblVinetacv TIPORD" << kOrderCaption + u"|Cuenta Venta"_s << "VALORX NUMTIT";
    // The flag is 1 as in the row above, but on a buy the title is neither loaded nor checked. The
    // side is told by LblVinetacv, because the options are hidden.
    QTest::newRow("pending buy order: no title, no title check")
        << "1201001" << "M" << "C" << 1 << "L" << 1 << ""
        << modification + u"TIPORD=C LblVinetacv=Compra NUMTIT= TASVIG=0"_s << orderLocks << "LblVinetacv TIPORD"
        << kOrderCaption + u"|Cuenta Compra"_s << "VALORX";
    // Unlike the board command, a new previous offer starts without a settlement term: PLALIQ is
    // empty, not 2.
    QTest::newRow("new previous offer")
        << "1300002" << "I" << "V" << 1 << "L" << 0 << ""
        << u"CODMER=r MODNEG=N TIPORD=V PLALIQ= OptVenta=1 "_s + identity << ""
        << "OptCompra OptVenta OptCruzada TIPORD" << u"KAV - VIdadeviz - Ingreso de Oferta Previa|Cuenta Venta"_s << "";
    // A cross is the case that loads the second client from the hand-off, and both commissions are
    // locked with the blocks. NUMORD and its label appear in place of TIPORD.
    QTest::newRow("typed crossed previous offer")
        << "1300003" << "M" << "*" << 2 << "L" << 0 << "D"
        << modification + u"TIPORD=* TIPTRA=D CODCLC=010002 CODSE1=02 CTACLC=01 CTACOC=8 CTATCC=02 COMCCC=0.3 "
                          "COMCCC2=0.3 VALNOM2=100000 COMCCB2=0.25 LblVinetacv=Cruzada"_s
        << "VALORX Text1 NUMTIT VALNOM FECVEN CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB CODCLC CODSE1 CTACLC "
           "CTACOC CTATCC COMCCC"
        << "LblVinetacv CODCLC COMCCC LblVineta_4 LblVineta_5 NUMORD LblEtiqueta_0"
        << u"KAV - VIdadeviz - Actualización de Oferta Previa Cruzada|Cuenta"_s << "VALORX";
    // The options stay visible with the buy disabled, and the amount and commission remain open,
    // which the typed offer above locks. CODCLC is empty although the hand-off has 010002, since
    // this is no cross.
    QTest::newRow("maturity sell previous offer on a title")
        << "1300003" << "M" << "V" << 1 << "L" << 1 << "V"
        << modification + u"TIPORD=V TIPTRA=V CTACLC=01 CODCLC= NUMTIT=T77 OptVenta=1"_s
        << "OptCompra VALORX Text1 NUMTIT FECVEN CODCLI CODSEC CTACLI CTACOD CTATCU"
        << "OptCompra OptVenta OptCruzada NUMORD LblEtiqueta_0"
        << u"KAV - VIdadeviz - Actualización de Oferta Previa|Cuenta Venta"_s << "VALORX NUMTIT";
    // A valid action and side do not help an unknown code: even the date and the house accounts
    // stay empty.
    QTest::newRow("unknown caller code primes nothing")
        << "9999999" << "I" << "C" << 1 << "L" << 0 << "" << u"CODMER= TIPORD= FECVEN= CTACLI= PLALIQ="_s << ""
        << "OptCompra OptVenta OptCruzada TIPORD" << u"KAV - VIdadeviz - |Cuenta "_s << "";
    // clang-format on
}

void TestRepoWindow::openingByMode()
{
    QFETCH(QString, code);
    QFETCH(QString, accion);
    QFETCH(QString, side);
    QFETCH(int, session);
    QFETCH(QString, operatorType);
    QFETCH(int, title);
    QFETCH(QString, kind);
    QFETCH(QString, fields);
    RepoDesk desk;
    // Written after the desk is built, since its constructor sets the session to 1.
    gSesion = qint16(session);
    gTipoOperador = operatorType;
    OfertaSeleccionada.tipord = side;
    OfertaSeleccionada.t_indv = qint16(title);
    OfertaSeleccionada.tiptra = kind;
    // Shown, because the "activation" column holds the rules that run only once the window has
    // been activated.
    QPointer<FrmObrix110000> window = desk.open(code.toLatin1().constData(), accion.toLatin1().constData(), true);
    QVERIFY(window);
    QCOMPARE(mismatches(window, fields), QStringList());
    QTEST(locked(window), "locked");
    QTEST(shown(window), "shown");
    QTEST(captionAndLabel(window), "caption");
    QTEST(desk.rulesRun.join(u' '), "activation");
    // The base date is the server date because the desk leaves gDiasHabil at 0;
    // previousOfferDatesFromTheNextBusinessDay() covers the shifted case.
    QCOMPARE(window->baseDate(), kServerDate);
    QCOMPARE(window->isPreviousOffer(), code.startsWith(u"1300"_s));
    QCOMPARE(desk.user.messages->count(), 0);
    delete window;
}

// A primed issue or title that no longer holds: the window goes; the title is not checked once
// the issue has failed. A later activation checks nothing again.
void TestRepoWindow::firstActivationClosesOnAFailedCheck_data()
{
    // clang-format off
    QTest::addColumn<bool>("issuePasses");
    QTest::addColumn<bool>("titlePasses");
    QTest::addColumn<QString>("ran");
    QTest::addColumn<bool>("closes");
    QTest::newRow("both hold") << true << true << "VALORX NUMTIT" << false;
    QTest::newRow("issue fails") << false << true << "VALORX" << true;
    QTest::newRow("title fails") << true << false << "VALORX NUMTIT" << true;
    // clang-format on
}

void TestRepoWindow::firstActivationClosesOnAFailedCheck()
{
    QFETCH(bool, issuePasses);
    QFETCH(bool, titlePasses);
    RepoDesk desk;
    desk.issuePasses = issuePasses;
    desk.titlePasses = titlePasses;
    // A pending sale with the title flag makes the first activation run both rules, so each row
    // can fail either one.
    OfertaSeleccionada.tipord = u"V"_s;
    OfertaSeleccionada.t_indv = 1;
    QPointer<FrmObrix110000> window = desk.open("1201001", "M", true);
    QTEST(desk.rulesRun.join(u' '), "ran");
    QFETCH(bool, closes);
    if (closes) {
        // Closing deletes the window through the event loop, so the test has to wait for the
        // pointer to turn null. Nothing after this may touch the window.
        QTRY_VERIFY(!window);
        return;
    }
    QVERIFY(window);
    // Hiding and showing activates the window a second time. The list was not cleared, so a
    // repeated check would make it longer than "VALORX NUMTIT".
    window->hide();
    window->show();
    QCoreApplication::processEvents();
    QCOMPARE(desk.rulesRun.join(u' '), u"VALORX NUMTIT"_s);
    delete window;
}

// While the repo session is closed a previous offer counts from the next business day; an order
// from the server date itself.
void TestRepoWindow::previousOfferDatesFromTheNextBusinessDay()
{
    RepoDesk desk;
    // Three days on from 09/03/2026 give 12/03/2026 for the previous offer. The order is opened
    // with the same 3 in force and must still show 09/03/2026.
    gDiasHabil = 3;
    OfertaSeleccionada.tipord = u"C"_s;
    QPointer<FrmObrix110000> previousOffer = desk.open("1300002", "I");
    QCOMPARE(previousOffer->FECVEN->text(), u"12/03/2026"_s);
    QCOMPARE(previousOffer->baseDate(), kServerDate.addDays(3));
    delete previousOffer;
    QPointer<FrmObrix110000> order = desk.open("1010002", "I");
    QCOMPARE(order->FECVEN->text(), u"09/03/2026"_s);
    QCOMPARE(order->baseDate(), kServerDate);
    delete order;
}

// The window's market code and the board's book and near-auction list agree in every session.
void TestRepoWindow::marketCodeOfWindowAndBoard_data()
{
    // clang-format off
    QTest::addColumn<int>("session");
    QTest::addColumn<QString>("code");
    QTest::newRow("before any session") << 0 << "r";
    QTest::newRow("first session") << 1 << "r";
    QTest::newRow("second session") << 2 << "R";
    // clang-format on
}

void TestRepoWindow::marketCodeOfWindowAndBoard()
{
    QFETCH(int, session);
    QFETCH(QString, code);
    RepoDesk desk;
    gSesion = qint16(session);
    OfertaSeleccionada.tipord = u"C"_s;
    QPointer<FrmObrix110000> window = desk.open("1300002", "I");
    QCOMPARE(window->CODMER->text(), code);
    BoardFilters filters;
    // The market type is R in each row, so the case of the expected code comes from the session
    // alone: r for 0 and 1, R for 2.
    filters.marketType = u"R"_s;
    filters.module = u"O"_s;
    filters.session = session;
    // The code is picked by its place among the bound values, first in the board's query and last
    // in the near-auction one. Reordering either query's parameters fails here even when the code
    // is right.
    QCOMPARE(boardQuery(filters).values.first().toString(), code);
    QCOMPARE(nearAuctionQuery(u"R"_s, u"01"_s, session).values.last().toString(), code);
    delete window;
}

// Every rule would fail without the window's connection: one message, and the window goes.
void TestRepoWindow::failedConnectionClosesTheWindow()
{
    RepoDesk desk;
    OfertaSeleccionada.tipord = u"V"_s;
    // Cut off once the desk stands and before the window opens, so the failure falls on the
    // window's own connection.
    desk.user.database->makeUnreachable();
    QPointer<FrmObrix110000> window = desk.open("1010003", "C", true);
    QTRY_VERIFY(!window);
    QCOMPARE(desk.user.messages->count(), 1);
    // A taken offer normally checks its issue on the first activation, so an empty list shows that
    // the window gave up before any rule ran.
    QCOMPARE(desk.rulesRun, QStringList());
}

// ---- sides -------------------------------------------------------------------------------------

void TestRepoWindow::sideTransitionsMoveTheBlocks_data()
{
    // clang-format off
    QTest::addColumn<QString>("start"); // the primed side, "" for none; "*" with both blocks picked
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("blocks");
    QTest::addColumn<QString>("locked");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("caption");
    // The state pickSeller() leaves. Rows that keep the client expect it unchanged, together with
    // its four locks.
    const QString seller = u"CODCLI=010003 CODSEC=01 CTACLI=01 CTACOD=7 CTATCU=01 COMCCB=0.25 "_s;
    const QString sellerLocks = u"CODSEC CTACLI CTACOD CTATCU"_s;
    // An emptied block is not blank throughout: CTACLI, or CTACLC in the second block, holds 01
    // and is its one locked field.
    const QString emptySeller = u"CODCLI= CODSEC= CTACLI=01 CTACOD= CTATCU= COMCCB= "_s;
    const QString emptyBuyer = u"CODCLC= CODSE1= CTACLC=01 CTACOC= CTATCC= COMCCC="_s;
    const QString buyer = u"CODCLC=010001 CODSE1=02 CTACLC=01 CTACOC=8 CTATCC=02 COMCCC=0.3"_s;
    const QString buyerShown = u"CODCLC COMCCC LblVineta_4 LblVineta_5"_s;
    QTest::newRow("buy to sell empties both blocks")
        << "C" << "V" << u"TIPORD=V "_s + emptySeller + emptyBuyer << "CTACLI CTACLC" << "" << ""
        << kOrderCaption + u"|Cuenta Venta"_s;
    // In a buy the operator's client sits in the first block, but in a cross that block is the
    // seller's. The client therefore moves to the second: 010003 with account 7 and commission
    // 0.25 ends in CODCLC, CTACOC and COMCCC.
    QTest::newRow("buy to cross moves the client, its mark and its locks")
        << "C" << "*"
        << u"TIPORD=* "_s + emptySeller + u"CODCLC=010003 CODSE1=01 CTACLC=01 CTACOC=7 CTATCC=01 COMCCC=0.25"_s
        << "CTACLI CODSE1 CTACLC CTACOC CTATCC" << "CODCLC" << buyerShown << kCrossCaption + u"|Cuenta"_s;
    // The way back has to undo the move completely, contents, mark and locks, or an operator
    // trying out a cross would lose the client already picked.
    QTest::newRow("buy, cross and buy again keeps the client")
        << "C" << "*C" << u"TIPORD=C "_s + seller + emptyBuyer << sellerLocks + u" CTACLC"_s << "CODCLI" << ""
        << kOrderCaption + u"|Cuenta Compra"_s;
    QTest::newRow("cross to sell keeps the seller, empties the buyer")
        << "*" << "V" << u"TIPORD=V "_s + seller + emptyBuyer << sellerLocks + u" CTACLC"_s << "CODCLI" << ""
        << kOrderCaption + u"|Cuenta Venta"_s;
    // The reverse move: account 8 and commission 0.3 of the buyer land in CTACOD and COMCCB,
    // replacing the seller. A sale, in the row above, leaves the first block where it is.
    QTest::newRow("cross to buy: the buyer becomes the client")
        << "*" << "C" << u"TIPORD=C CODCLI=010001 CODSEC=02 CTACLI=01 CTACOD=8 CTATCU=02 COMCCB=0.3 "_s + emptyBuyer
        << sellerLocks + u" CTACLC"_s << "CODCLI" << "" << kOrderCaption + u"|Cuenta Compra"_s;
    // CTACLC is not among the locks here. The second block has only been shown, and it is emptying
    // that leaves CTACLC locked in the other rows.
    QTest::newRow("sell to cross keeps the seller, shows the buyer block as it is")
        << "V" << "*" << u"TIPORD=* "_s + seller + emptyBuyer << sellerLocks << "CODCLI" << buyerShown
        << kCrossCaption + u"|Cuenta"_s;
    QTest::newRow("sell to buy empties both blocks")
        << "V" << "C" << u"TIPORD=C "_s + emptySeller + emptyBuyer << "CTACLI CTACLC" << "" << ""
        << kOrderCaption + u"|Cuenta Compra"_s;
    QTest::newRow("no side to sell empties both blocks")
        << "" << "V" << u"TIPORD=V "_s + emptySeller + emptyBuyer << "CTACLI CTACLC" << "" << ""
        << kOrderCaption + u"|Cuenta Venta"_s;
    // Not the mirror of the row above: starting from no side, a sell empties both blocks and a buy
    // leaves them. Handling both with one "side changed" step would fail one of the two rows.
    QTest::newRow("no side to buy changes no block")
        << "" << "C" << u"TIPORD=C "_s + seller + emptyBuyer << sellerLocks << "CODCLI" << ""
        << kOrderCaption + u"|Cuenta Compra"_s;
    QTest::newRow("the same side again changes no block")
        << "C" << "C" << u"TIPORD=C "_s + seller << sellerLocks << "CODCLI" << ""
        << kOrderCaption + u"|Cuenta Compra"_s;
    // clang-format on
}

void TestRepoWindow::sideTransitionsMoveTheBlocks()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, blocks);
    RepoDesk desk;
    // The board's command primes a buy or a cross, a board offer a sell, an unknown code no side.
    const char *code = start.isEmpty() ? "0000000" : start == u"V"_s ? "1010003" : "1010002";
    OfertaSeleccionada.tipord = start;
    QPointer<FrmObrix110000> window = desk.open(code, start == u"V"_s ? "C" : "I");
    if (start.isEmpty()) {
        // An unknown code primes neither account field. Without these lines "no side to buy",
        // which leaves the blocks alone, would find CTACLC empty where 01 is expected.
        window->CTACLI->setText(u"01"_s);
        window->CTACLC->setText(u"01"_s);
    }
    pickSeller(window);
    if (start == u"*"_s)
        pickBuyer(window);
    pressSides(window, keys);
    QCOMPARE(mismatches(window, blocks), QStringList());
    // Only the twelve block fields are compared; the locks of the other controls belong to
    // openingByMode().
    QTEST(locked(window, kBlocks.split(u' ').mid(1)), "locked");
    QTEST(marked(window), "marked");
    QTEST(namesWhere(window, {"CODCLC", "COMCCC", "LblVineta_4", "LblVineta_5"},
                     [](const QWidget *control) { return !control->isHidden(); }),
          "shown");
    QTEST(captionAndLabel(window), "caption");
    delete window;
}

// The reference title belongs to a selling side only.
void TestRepoWindow::individualTitleRowFollowsTheSide()
{
    RepoDesk desk;
    OfertaSeleccionada.tipord = u"C"_s;
    QPointer<FrmObrix110000> window = desk.open("1010002", "I");
    // True only when the field and its label are both visible, so a false answer does not prove
    // that both are hidden.
    const auto titleShown = [&] { return !window->NUMTIT->isHidden() && !window->LblEtiqueta[11]->isHidden(); };
    pressSides(window, u"V"_s);
    QVERIFY(!titleShown()); // an issue without individual titles
    pressSides(window, u"C"_s);
    // Changing the flag does not show the row by itself: the side is still a buy, and the next
    // sell brings the title up.
    window->T_INDV->setValue(1);
    pressSides(window, u"V"_s);
    QVERIFY(titleShown());
    window->NUMTIT->setAccepted(true);
    window->NUMTIT->setText(u"T77"_s);
    window->TASVIG->setValue(5.5);
    window->PERIOD->setText(u"6"_s);
    window->F_VENT->setDate(QDate(2030, 6, 1));
    pressSides(window, u"C"_s);
    QVERIFY(!titleShown());
    // Leaving the sale must drop the whole title, not just hide it, or a buy would carry T77 and
    // its rate along. PERIOD falls back to 0, not to an empty text.
    QCOMPARE(mismatches(window, u"NUMTIT= TASVIG=0 PERIOD=0 F_VENT="_s), QStringList());
    QCOMPARE(marked(window), QString());
    // A cross has a selling side too, and T_INDV is still 1, so the row returns.
    pressSides(window, u"*"_s);
    QVERIFY(titleShown());
    delete window;
}

// A previous offer generated at maturity may become a cross, and back, but never change its side.
void TestRepoWindow::maturityOfferChangesSideOneWay()
{
    RepoDesk desk;
    OfertaSeleccionada.tiptra = u"V"_s;
    OfertaSeleccionada.tipord = u"V"_s;
    QPointer<FrmObrix110000> sale = desk.open("1300003", "M");
    // Of a maturity sale only the buy is withheld; the sell stays enabled until the offer becomes
    // a cross.
    QCOMPARE(locked(sale, {"OptCompra", "OptVenta", "OptCruzada"}), u"OptCompra"_s);
    pressSides(sale, u"*"_s);
    QCOMPARE(locked(sale, {"OptCompra", "OptVenta", "OptCruzada"}), u"OptCompra OptVenta"_s);
    // With both options disabled F7 and F8 have no effect. The way back to the original side is
    // the clear, tested by the maturity cross row of clearByMode().
    pressSides(sale, u"CV"_s); // both withheld now
    QCOMPARE(sale->TIPORD->text(), u"*"_s);
    delete sale;

    OfertaSeleccionada.tipord = u"C"_s;
    QPointer<FrmObrix110000> purchase = desk.open("1300003", "M");
    QCOMPARE(locked(purchase, {"OptCompra", "OptVenta", "OptCruzada", "CODCLI"}), u"OptVenta CODCLI"_s);
    pressSides(purchase, u"*"_s);
    // Becoming a cross moves the known client to the buyer's block and unlocks CODCLI, because the
    // seller has yet to be entered.
    QCOMPARE(locked(purchase, {"OptCompra", "OptVenta", "OptCruzada", "CODCLI"}), u"OptCompra OptVenta"_s);
    QCOMPARE(mismatches(purchase, u"TIPORD=* CODCLI= CODCLC=010001 CODSE1=01 CTACOC=7"_s), QStringList());
    delete purchase;

    // A typed previous offer: the rule never applies.
    OfertaSeleccionada.tiptra = u"D"_s;
    OfertaSeleccionada.tipord = u"C"_s;
    QPointer<FrmObrix110000> typed = desk.open("1300003", "M");
    // Checked directly, since the options of a typed offer are hidden and the side keys would
    // leave them alone.
    typed->OptCruzada->setChecked(true);
    QCOMPARE(locked(typed, {"OptCompra", "OptVenta", "OptCruzada"}), QString());
    delete typed;
}

// The modifications fix the side by hiding or disabling its options: the side keys leave it.
void TestRepoWindow::sideKeysIgnoreOptionsTheLayoutWithholds()
{
    RepoDesk desk;
    // The client does the proving: a real change from sell to buy empties both blocks, so even
    // "C*V", which ends on the starting side, would lose 010001 if one key got through.
    const QString unchanged = u"TIPORD=V CODCLI=010001 CODSEC=01 CTACOD=7 CODCLC="_s;
    OfertaSeleccionada.tipord = u"V"_s;
    QPointer<FrmObrix110000> pending = desk.open("1201001", "M");
    pressSides(pending, u"C*V"_s);
    QCOMPARE(mismatches(pending, unchanged), QStringList());
    QVERIFY(pending->CODCLC->isHidden());
    delete pending;

    OfertaSeleccionada.tiptra = u"D"_s;
    QPointer<FrmObrix110000> typed = desk.open("1300003", "M");
    pressSides(typed, u"C*"_s);
    QCOMPARE(mismatches(typed, unchanged), QStringList());
    delete typed;

    // The maturity offer of a sale withholds the buy.
    OfertaSeleccionada.tiptra = u"V"_s;
    QPointer<FrmObrix110000> maturity = desk.open("1300003", "M");
    // Only F7 is pressed, because a maturity sale may become a cross and F9 would rightly change
    // it.
    pressSides(maturity, u"C"_s);
    QCOMPARE(mismatches(maturity, unchanged), QStringList());
    delete maturity;
}

// ---- clearing ----------------------------------------------------------------------------------

void TestRepoWindow::clearByMode_data()
{
    // clang-format off
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("title");
    QTest::addColumn<QString>("keys"); // side keys before the clear
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("locked");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("ran");
    // Everything that came from the taken offer goes, but the side, the market code, the operator
    // and the due date stay, so a fresh entry can follow at once.
    QTest::newRow("offer taken: issue, terms and client go, the side stays")
        << "1010003" << "C" << "V" << "" << 0 << ""
        << "VALORX= PLAORD= PLALIQ= RENDIM= VALNOM= TIPORD=V OptVenta=1 FECVEN=09/03/2026 CODCLI= CODSEC= CTACLI=01 "
           "CTACOD= CTATCU= COMCCB= CTACLC=01 T_INDV=0 TASVIG=0 PERIOD=0 NUMTIT= DV=0 TIPANO=0 CODEMI=0 PERAMO= "
           "CODMER=r MODNEG=N CODMIE=OPER1"
        << "CTACLI" << "VALORX" << "";
    QTest::newRow("new order: the primed settlement term goes too")
        << "1010002" << "I" << "C" << "" << 0 << "" << "PLALIQ= TIPORD=C OptCompra=1 VALORX=" << "CTACLI" << "VALORX"
        << "";
    // The terms return from 45, 3 and 6 to 30, 1 and 5.4, while the 5 the test writes into the
    // amount stays: this field is locked in the mode, and the clear does not restore it.
    QTest::newRow("pending order: the terms it was opened with, the amount as it is")
        << "1201001" << "M" << "V" << "" << 0 << "" << "PLAORD=30 PLALIQ=1 RENDIM=5.4 VALNOM=5 CODCLI=010001"
        << "CODCLI CODSEC CTACLI CTACOD CTATCU" << "PLAORD" << "";
    QTest::newRow("typed previous offer: the terms only")
        << "1300003" << "M" << "V" << "D" << 0 << "" << "PLAORD=30 PLALIQ=1 RENDIM=5.4 VALNOM=5"
        << "CODCLI CODSEC CTACLI CTACOD CTATCU" << "PLAORD" << "";
    // Here the amount is open to the operator, so it goes back to 100000 with the terms. The cross
    // is undone too, which returns the client from the second block to the first.
    QTest::newRow("maturity offer made a cross: back to its side and clients")
        << "1300003" << "M" << "C" << "V" << 0 << "*"
        << "TIPORD=C OptCompra=1 OptCruzada=0 CODCLI=010001 CODSEC=01 CTACLI=01 CTACOD=7 CTATCU=01 COMCCB=0.25 "
           "CODCLC= VALNOM=100000 PLAORD=30 PLALIQ=1 RENDIM=5.4"
        << "OptVenta CODCLI CODSEC CTACLI CTACOD CTATCU" << "PLAORD" << "";
    // Restoring the offer runs the title rule with Revalidando() set. A plain check would be
    // recorded as "NUMTIT" and fail the row.
    QTest::newRow("maturity sale on a title: the title checked again")
        << "1300003" << "M" << "V" << "V" << 1 << "" << "TIPORD=V NUMTIT=T77 VALNOM=100000"
        << "OptCompra CODCLI CODSEC CTACLI CTACOD CTATCU" << "PLAORD" << "NUMTIT revalidating";
    // clang-format on
}

void TestRepoWindow::clearByMode()
{
    QFETCH(QString, code);
    QFETCH(QString, accion);
    QFETCH(QString, keys);
    QFETCH(QString, fields);
    RepoDesk desk;
    QFETCH(QString, side);
    QFETCH(QString, kind);
    QFETCH(int, title);
    OfertaSeleccionada.tipord = side;
    OfertaSeleccionada.tiptra = kind;
    OfertaSeleccionada.t_indv = qint16(title);
    // The window is shown and waited for until active, because the test compares the focused
    // control and an inactive window has none.
    QPointer<FrmObrix110000> window = desk.open(code.toLatin1().constData(), accion.toLatin1().constData(), true);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Installed only after the opening, so the first activation still has its title accepted and
    // just the clear meets this refusal.
    window->setStandIns(vaduru::StandIns().steps(desk.recordedRules()).stepsFirst(standingIn(u"NUMTIT"_s, [&] {
        desk.rulesRun << (window->Revalidando() ? u"NUMTIT revalidating"_s : u"NUMTIT"_s);
        return false; // its refusal is the operator's to mend; the clear goes on
    })));
    pressSides(window, keys);
    // What the operator has changed meanwhile: in an entry, the issue and the client checked too.
    if (accion != u"M"_s) {
        // Entries only: in a modification the client came with the offer and is locked, and the
        // clear has to keep it.
        pickSeller(window);
        window->VALORX->setAccepted(true);
    }
    // None of these four values equals the hand-off's 30, 1, 5.4 and 100000, so a term that was
    // not restored cannot pass unnoticed.
    window->PLAORD->setValue(45);
    window->PLALIQ->setValue(3);
    window->RENDIM->setValue(6);
    window->VALNOM->setValue(5);
    desk.rulesRun.clear();
    // Pressed in RENDIM, while the rows expect the focus in VALORX or PLAORD: the clear itself has
    // to move it.
    QTest::keyClick(window->RENDIM, Qt::Key_F11);
    QCOMPARE(mismatches(window, fields), QStringList());
    QTEST(locked(window, {"OptCompra", "OptVenta", "OptCruzada", "CODCLI", "CODSEC", "CTACLI", "CTACOD", "CTATCU"}),
          "locked");
    QTEST(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), "focus");
    QTEST(desk.rulesRun.join(u' '), "ran");
    QCOMPARE(marked(window), QString());
    // The clear must leave the action global alone, or a later accept could run in another mode
    // than the window was opened in.
    QCOMPARE(AccionOrden, accion);
    delete window;
}

// ---- keys --------------------------------------------------------------------------------------

void TestRepoWindow::keysAndCommands()
{
    RepoDesk desk;
    OfertaSeleccionada.tipord = u"V"_s;
    QPointer<FrmObrix110000> window = desk.open("1010003", "C", true);
    QVERIFY(QTest::qWaitForWindowActive(window));
    int lookups = 0;
    // 120 is the key code the field reports for F9. The comparison adds 1 for that key and 0 for
    // others, so the count shows that the lookup key was delivered exactly once.
    connect(window->VALORX, &ui::InputField::keyDown, window,
            [&](int keyCode, Qt::KeyboardModifiers) { lookups += keyCode == 120; });
    // Up and Down move between the fields.
    window->PLAORD->setFocus();
    // Focus changes pass through the event loop, hence the waiting comparison after each move.
    QTRY_COMPARE(QApplication::focusWidget(), window->PLAORD);
    QTest::keyClick(window->PLAORD, Qt::Key_Down);
    QTRY_COMPARE(QApplication::focusWidget(), window->RENDIM);
    QTest::keyClick(window->RENDIM, Qt::Key_Up);
    QTRY_COMPARE(QApplication::focusWidget(), window->PLAORD);
    // F9 in the issue opens its lookup and leaves the side; in a field without one it is the cross.
    QTest::keyClick(window->VALORX, Qt::Key_F9);
    QCOMPARE(lookups, 1);
    QCOMPARE(window->TIPORD->text(), u"V"_s);
    QTest::keyClick(window->PLAORD, Qt::Key_F9);
    QCOMPARE(window->TIPORD->text(), u"*"_s);
    // F10 runs the check of the whole entry once; the command bar's Limpiar clears.
    desk.rulesRun.clear();
    QTest::keyClick(window->PLAORD, Qt::Key_F10);
    // The full list is compared, so a second run of the whole check, or an issue check beside it,
    // would fail.
    QCOMPARE(desk.rulesRun, QStringList{u"whole"_s});
    window->SUIComandos->click(window->SUIComandos->item(u"cancelar"_s));
    QCOMPARE(window->VALORX->text(), QString());
    // Salir, Esc and F12 close at once, whatever was typed, with no question.
    window->VALNOM->setValue(5);
    // The clear has just emptied the entry, so the amount above is typed first; closing an
    // untouched window would not show that no question is asked.
    window->SUIComandos->click(window->SUIComandos->item(u"Salir"_s));
    QTRY_VERIFY(!window);
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_F12}) {
        // Each key needs a window of its own, as the one before has closed and deleted itself.
        QPointer<FrmObrix110000> next = desk.open("1010003", "C", true);
        next->VALNOM->setValue(5);
        QTest::keyClick(next->VALNOM, key);
        QTRY_VERIFY(!next);
    }
    QCOMPARE(desk.user.messages->count(), 0);
    // With no control holding the focus, the window's own keys act as its controls' do.
    QCOMPARE(entrykeys::windowKeyAction(entrykeys::EntryWindow::RepoOrder, entrykeys::kF7),
             entrykeys::EntryAction::SelectBuy);
    QCOMPARE(entrykeys::windowKeyAction(entrykeys::EntryWindow::RepoOrder, entrykeys::kF11),
             entrykeys::EntryAction::Clear);
}

void TestRepoWindow::refusedTypedValueIsToldAsTheFields_data()
{
    QTest::addColumn<QString>("end"); // what ends the entry
    QTest::newRow("F10") << u"F10"_s;
    QTest::newRow("the command bar's Aceptar") << u"aceptar"_s;
    QTest::newRow("Tab") << u"Tab"_s;
    QTest::newRow("Enter") << u"Enter"_s;
}

// "5,75" typed over the yield of a pending order is no number: whatever ends the entry, the
// operator hears the yield's own refusal, and not that the order lacks its yield; the focus stays
// in the field, and nothing is checked or sent.
void TestRepoWindow::refusedTypedValueIsToldAsTheFields()
{
    QFETCH(QString, end);
    RepoDesk desk;
    OfertaSeleccionada.tipord = u"C"_s;
    QPointer<FrmObrix110000> window = desk.open("1201001", "M", true);
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->RENDIM->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window->RENDIM);
    // Selected first so that the typing replaces the primed 5.4 and is not added to it.
    window->RENDIM->selectAll();
    // The comma groups thousands, so "5,75" with two digits after it is neither 5.75 nor 575. The
    // field takes the characters as typed, and the refusal comes only when the entry ends.
    QTest::keyClicks(window->RENDIM, u"5,75"_s);
    QCOMPARE(window->RENDIM->text(), u"5,75"_s);
    desk.rulesRun.clear();
    // Only boxes that appear from here on are compared, so the list must hold exactly one text: a
    // second message, such as a missing yield, fails the test.
    const int boxes = desk.user.messages->count();
    if (end == QLatin1String("aceptar"))
        window->SUIComandos->click(window->SUIComandos->item(end));
    else
        QTest::keyClick(window->RENDIM, end == QLatin1String("F10")
                                            ? Qt::Key_F10
                                            : (end == QLatin1String("Tab") ? Qt::Key_Tab : Qt::Key_Return));
    // Lets pending focus moves and a deferred close happen now, so the checks below cannot pass
    // merely because they came too early.
    QCoreApplication::processEvents();
    QVERIFY(window);
    QCOMPARE(desk.user.messages->texts().mid(boxes),
             QStringList{u"El campo Rendimiento admite solo números, con la coma entre miles ...Verifique"_s});
    QVERIFY2(!desk.rulesRun.contains(u"whole"_s), qPrintable(desk.rulesRun.join(u' ')));
    // Tab and Enter would normally move on to another field; a refused value has to hold the focus
    // so that it can be corrected.
    QCOMPARE(QApplication::focusWidget(), window->RENDIM);
    delete window;
}

// The test class is declared in a source file, so its moc output has to be included after it;
// without that the program does not link.
QTEST_MAIN(TestRepoWindow)
#include "tst_repowindow.moc"
