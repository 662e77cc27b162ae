// The client-account picker: its search, its sort, its keys and its choice, written into a
// stand-in of the window that opened it.

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "lookups/FrmOBRIX620001.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/modal.h"
#include "tests/support/databasesession.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"
#include "windowbase/childwindows.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QtTest>

using namespace vaduru;
using testing::TestDatabase;

namespace {

// The window that opens the picker, as the picker sees it: two client blocks whose writes are
// logged in order, the hidden Text1, the side and the issue's term.
class StandInCaller : public QWidget, public ClientPickerCaller {
public:
    QString text1;
    // Both arrays are indexed by int(block), which relies on the ClientBlock values being 0 and 1
    // with the seller first; nothingHappensWithoutATarget sets index 0 for the seller directly.
    bool validated[2] = {false, false};
    QString sectors[2];
    QString tipord = QStringLiteral("V");
    // An empty issue key, with zero days and basis below, is the state of a caller without an
    // issue. The choice rows that test the term fill all three.
    QString valorx;
    int dv = 0;
    int tipano = 0;
    // Tests join this list with blanks and compare the whole text, so the order of the writes is
    // checked as well as their values.
    QStringList writes;

    QString pickerBlock() const override { return text1; }
    void setPickerBlock(const QString &value) override { text1 = value; }
    bool isClientValidated(ClientBlock block) const override { return validated[int(block)]; }
    void markClientValidated(ClientBlock block) override
    {
        validated[int(block)] = true;
        writes << (block == ClientBlock::Seller ? QStringLiteral("CODCLI validated")
                                                : QStringLiteral("CODCLC validated"));
    }
    // The name tables are indexed by int(field), so their order must follow the values of
    // ClientField and a new field needs a name in both. The sector is also kept, so that sector()
    // gives back what was written, as the opposite block's check would need.
    void writeClientField(ClientBlock block, ClientField field, const QVariant &value) override
    {
        static const char *seller[] = {"CODCLI", "CODSEC", "CTACOD", "CTATCU", "CTACLI", "COMCCB"};
        static const char *buyer[] = {"CODCLC", "CODSE1", "CTACOC", "CTATCC", "CTACLC", "COMCCC"};
        const char *name = (block == ClientBlock::Seller ? seller : buyer)[int(field)];
        writes << QString::fromLatin1(name) + QLatin1Char('=') + value.toString();
        if (field == ClientField::Sector)
            sectors[int(block)] = value.toString();
    }
    QString sector(ClientBlock block) const override { return sectors[int(block)]; }
    QString orderSide() const override { return tipord; }
    QString issueKey() const override { return valorx; }
    int daysToMaturity() const override { return dv; }
    int yearBasis() const override { return tipano; }
};

// chosenRow() fills these columns by position, so a change of order here must be made there too.
const QStringList kColumns = {"tqx_codcli", "tqx_cuenta", "tqx_ctadef", "tqx_cliente", "tqx_comccb",
                              "tqx_ctacli", "tqx_ctacod", "tqx_ctatcu", "tqx_codclb"};

// A chosen row: code, sector, account type, account client part, correlative, commission.
db::Recordset chosenRow(const QString &code, const QString &sector, const QString &type, const QString &client,
                        const QVariant &correlative = 1, const QVariant &commission = 0.25)
{
    // The two null values are tqx_cuenta and tqx_cliente, and "S" is tqx_ctadef. The client part,
    // correlative and type go to tqx_ctacli, tqx_ctacod and tqx_ctatcu, and the sector comes last
    // as tqx_codclb.
    return db::Recordset(
        kColumns, {{code, QVariant(), QStringLiteral("S"), QVariant(), commission, client, correlative, type, sector}});
}

} // namespace

// Runs the real picker against a small database and StandInCaller. The picker is modal, so a test
// hands its steps to the modal driver and carries what it saw out in local variables. init()
// rebuilds the database, the session globals, the message recorder and the caller for each test,
// which lets tests change any of them. A failed check inside a driver callback leaves only that
// callback, so the checks after the picker closes still run.
class TestClientPicker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void contextPerCaller_data();
    void contextPerCaller();
    void openingSetsText1AndSkipsAValidatedClient();
    void loadShowsCaptionsAndTheHint();
    void search_data();
    void search();
    void sessionAndAfpNarrowTheList();
    void headerClicksAlternateAcrossPickers();
    void choice_data();
    void choice();
    void nothingHappensWithoutATarget_data();
    void nothingHappensWithoutATarget();
    void emptyListSpeaksOnlyAfterASearch();
    void failingSectorLookupRefuses();
    void keysActOnce();
    void resizeKeepsWidthAndLeastHeight();

private:
    // Opens the picker over the stand-in as the caller's F9 would, and drives it.
    void openPicker(const ClientPickerRequest &request, const std::function<void(FrmOBRIX620001 *)> &drive)
    {
        // The cast holds because init() registers this picker as the one child window. The picker
        // is rejected if the steps left it open, so that the modal call can return. When the
        // picker refuses to open, the steps never run and their checks are skipped without notice.
        ui::setModalDriver([drive](QDialog *dialog) {
            auto *picker = static_cast<FrmOBRIX620001 *>(dialog);
            drive(picker);
            if (picker->isVisible())
                picker->reject();
        });
        openClientPicker(*m_caller, *m_caller, request);
    }
    // Goes through the picker's own search and returns one "code account" text per row. Grid rows
    // count from 0 and columns from 1, so column 1 is the code and column 2 the account, as in
    // "010001 01 1 01".
    QStringList search(FrmOBRIX620001 *picker, const QString &text)
    {
        picker->txtBuscar->setText(text);
        picker->BuscarSelector();
        QStringList rows;
        for (int row = 0; row < picker->GEXConsulta->rowCount(); ++row)
            rows << picker->GEXConsulta->value(row, 1).toString() + QLatin1Char(' ') +
                        picker->GEXConsulta->value(row, 2).toString();
        return rows;
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<testing::MessageRecorder> m_messages;
    std::unique_ptr<StandInCaller> m_caller;
};

void TestClientPicker::init()
{
    m_db = std::make_unique<TestDatabase>();
    gBaseDatos = QString::fromLatin1(kDataSourceAlias);
    gDbUsuario = m_db->accounts().databaseAccount;
    gDbClave = m_db->accounts().databasePassword;
    gCasa = QStringLiteral("01");
    testing::signOnToDatabase(*m_db, QStringLiteral("OPER01"));
    // The starting point that tests depart from: AFP business allowed, an operator who is not
    // remote ("R" is the remote one), the first session, and a sort direction of "A" that the
    // first header click will use.
    gNegAfp = QStringLiteral("S");
    gTipoOperador = QStringLiteral("L");
    gSesion = 1;
    gOrden = QStringLiteral("A");
    // Colours are held as decimal text. The load test expects the picker's window colour to come
    // from gColorB1.
    gColorB1 = QString::number(0xC0FFFF);
    gColorR1 = QString::number(0xFFFFFF);
    gColorR2 = QString::number(0xE0E0E0);
    m_messages = std::make_unique<testing::MessageRecorder>();
    m_caller = std::make_unique<StandInCaller>();
    setChildWindowsForTesting({childWindow<FrmOBRIX620001>()});
    m_db->exec(QStringLiteral("INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope) VALUES "
                              "('01', 'UNO', 'CASA UNO', 'L'), ('02', 'DOS', 'CASA DOS', 'L')"));
    // The choice rules lean on this data: sector 03 exists and is direct yet must be refused, 09
    // is the one that is not direct, and 99 is absent. The search relies on the spelling, with
    // "AFP" in capitals and "Cartera" in mixed case.
    m_db->exec(QStringLiteral("INSERT INTO tmv_clientes (tmv_codcli, tmv_nomcli, tmv_clidir) VALUES "
                              "('01', 'Cuenta Propia', 'S'), ('02', 'Cartera', 'S'), ('03', 'Bolsa', 'S'), "
                              "('04', 'AFP', 'S'), ('05', 'Naturales', 'S'), ('07', 'Fondos', 'S'), "
                              "('08', 'Otros', 'S'), ('09', 'Directo no', 'N'), ('31', 'Publico', 'S')"));
    m_db->exec(QStringLiteral("INSERT INTO tmv_tipo_merca (tmv_codmer, tmv_nommer) VALUES ('p', 'P'), ('s', 'S')"));
    // Each client of house 01 sits in a different sector: 010003 is the AFP client (04) and 010004
    // the one not direct (09). Client 020001 belongs to house 02 and must stay out of the lists
    // below, which are all opened for house 01.
    m_db->exec(QStringLiteral("INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES "
                              "('01', '010001', '01'), ('01', '010002', '02'), ('01', '010003', '04'), "
                              "('01', '010004', '09'), ('01', '010005', '05'), ('02', '020001', '01')"));
    // Client 010005 has two accounts, so the five clients of house 01 give six rows. That is the
    // count the tests expect from an unrestricted list.
    m_db->exec(
        QStringLiteral("INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, tqx_ctatcu, "
                       "tqx_ctadef) VALUES ('01', '010001', '01', 1, '01', 'S'), ('01', '010002', '01', 2, '02', 'S'), "
                       "('01', '010003', '1304', 3, '01', 'S'), ('01', '010004', '01', 4, '01', 'S'), "
                       "('01', '010005', '01', 5, '01', 'N'), ('01', '010005', '01', 15, '02', 'S'), "
                       "('02', '020001', '02', 1, '01', 'S')"));
    // Buy and sale commissions differ for 010002 (0.5 and 0.125), so a search can tell which side
    // is in use. The second row of 010001 is for market s; a list for market p must still show
    // that client once.
    m_db->exec(QStringLiteral("INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_codmer, tqx_comccc, tqx_comccv) VALUES "
                              "('010001', 'p', 0.25, 0.75), ('010002', 'p', 0.5, 0.125), ('010003', 'p', 0.1, 0.2), "
                              "('010004', 'p', 0.3, 0.3), ('010005', 'p', 0.4, 0.45), ('020001', 'p', 0.25, 0.75), "
                              "('010001', 's', 0.6, 0.6)"));
}

// The modal driver and the window registry are cleared first, so nothing from this test can act on
// a later dialog. The database goes last, after the session signed on to it has been reset.
void TestClientPicker::cleanup()
{
    ui::setModalDriver({});
    setChildWindowsForTesting({});
    m_caller.reset();
    m_messages.reset();
    testing::resetSession();
    m_db.reset();
}

void TestClientPicker::contextPerCaller_data()
{
    // clang-format off
    QTest::addColumn<QString>("caller");
    QTest::addColumn<bool>("buyer");
    QTest::addColumn<QString>("tipord");
    QTest::addColumn<QString>("codmer");
    QTest::addColumn<QString>("expected"); // side, market, house, AFP flag, caller code
    // Every request carries house 02, while gCasa is 01, so the third part of the expected text
    // shows where the house came from: the request for the primary and secondary windows, the
    // user's own house for the other two. A side of "*" is settled by the block, V for the seller
    // and C for the buyer.
    QTest::newRow("primary seller of a cross") << "110100" << false << "*" << "p" << "V p 02 N 110100";
    QTest::newRow("primary buyer of a cross") << "110100" << true << "*" << "p" << "C p 02 N 110100";
    QTest::newRow("secondary single buy") << "110200" << false << "C" << "s" << "C s 02 S 110200";
    // The market is handed over as a capital R and must arrive as a small r.
    QTest::newRow("repo: market r, user's house") << "110000" << false << "V" << "R" << "V r 01 S 110000";
    // The offer book turns the side round: an order on sales looks for a client who buys, so V
    // becomes C, and the next row expects the opposite.
    QTest::newRow("offer book on sales: buys") << "120000" << false << "V" << "R" << "C r 01 S 120000";
    QTest::newRow("offer book on buys: sales") << "120000" << false << "C" << "s" << "V s 01 S 120000";
    // clang-format on
}

void TestClientPicker::contextPerCaller()
{
    QFETCH(QString, caller);
    QFETCH(bool, buyer);
    QFETCH(QString, tipord);
    QFETCH(QString, codmer);
    QFETCH(QString, expected);
    // The request is given a pointer into this array, so the array needs a name that outlives the
    // call.
    const QByteArray code = caller.toLatin1();
    // The primary window hands its own AFP right ("N"); the others hand gNegAfp ("S").
    writeClientPickerContext({code.constData(), buyer ? ClientBlock::Buyer : ClientBlock::Seller, tipord, codmer,
                              QStringLiteral("02"), QStringLiteral("N")});
    const QStringList seen = {ContextoBusqueda.TIPORD, ContextoBusqueda.CODMER, ContextoBusqueda.CODCCM,
                              ContextoBusqueda.CAOPAF, gCodigoLlamador};
    QCOMPARE(seen.join(QLatin1Char(' ')), expected);
}

void TestClientPicker::openingSetsText1AndSkipsAValidatedClient()
{
    // Counts how often the picker really opened, since the driver is not called when it is
    // skipped.
    int opened = 0;
    QString pizara, tipord;
    openPicker({pickercaller::kPrimaryOrder, ClientBlock::Buyer, "*", "p", "01", "S"}, [&](FrmOBRIX620001 *picker) {
        ++opened;
        pizara = picker->PIZARA->text();
        tipord = picker->TIPORD->text();
    });
    QCOMPARE(m_caller->text1, QStringLiteral("1"));
    QCOMPARE(pizara + tipord, QStringLiteral("110100C"));
    // With the seller already validated the second call must return before doing anything: the
    // count stays at 1, and Text1 keeps the "1" of the buyer from the first call.
    m_caller->validated[int(ClientBlock::Seller)] = true;
    openPicker({pickercaller::kPrimaryOrder, ClientBlock::Seller, "V", "p", "01", "S"},
               [&](FrmOBRIX620001 *) { ++opened; });
    QCOMPARE(opened, 1);
    QCOMPARE(m_caller->text1, QStringLiteral("1"));
}

void TestClientPicker::loadShowsCaptionsAndTheHint()
{
    openPicker({pickercaller::kPrimaryOrder, ClientBlock::Seller, "V", "p", "01", "S"}, [&](FrmOBRIX620001 *picker) {
        QCOMPARE(picker->windowTitle(), QStringLiteral("KAV - Informacion Auxiliar de Clientes"));
        // Opening does not fill the list; rows appear only after a search.
        QCOMPARE(picker->GEXConsulta->rowCount(), 0);
        QStringList captions;
        for (int column = 1; column <= 5; ++column)
            captions << picker->GEXConsulta->column(column).caption();
        QCOMPARE(captions.join(QLatin1Char('|')), QString::fromUtf8("Código|Cuenta|Def.|Sector Económico|Comisión"));
        // The sector code is carried in the grid but not shown.
        QVERIFY(!picker->GEXConsulta->column(QStringLiteral("tqx_codclb")).isVisible());
        QVERIFY(picker->Label2->isVisible());
        QVERIFY(picker->Advertencia->isVisible());
        QCOMPARE(picker->palette().color(QPalette::Window), ui::windowsColor(0xC0FFFF));
        search(picker, QString());
        QVERIFY(!picker->hintShown());
        QVERIFY(!picker->Label2->isVisible());
        QVERIFY(!picker->Advertencia->isVisible());
        // A later search without results must not bring the hint back; only the first search
        // matters to it.
        search(picker, QStringLiteral("nothing"));
        QVERIFY(!picker->Label2->isVisible());
    });
}

void TestClientPicker::search_data()
{
    // clang-format off
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // code and account of each row, in order
    // Both accounts of 010005 appear, number 5 before number 15, and the client of house 02 is
    // missing.
    QTest::newRow("empty text: the whole list, by code")
        << "V"
        << "" << QStringList{"010001 01 1 01", "010002 01 2 02", "010003 1304 3 01",
                             "010004 01 4 01", "010005 01 5 01", "010005 01 15 02"};
    QTest::newRow("by code") << "V" << "010002" << QStringList{"010002 01 2 02"};
    QTest::newRow("by account") << "V" << "1304" << QStringList{"010003 1304 3 01"};
    // The account is matched as the grid shows it, blanks included, so "01 15" finds "01 15 02"
    // and not the other account of the same client, "01 5 01".
    QTest::newRow("by account with blanks") << "V" << "01 15" << QStringList{"010005 01 15 02"};
    QTest::newRow("by sector code") << "V" << "09 " << QStringList{"010004 01 4 01"};
    // Only the search text is turned to upper case: "afp" finds the sector stored as "AFP".
    QTest::newRow("by sector name, typed in lower case") << "V" << "afp" << QStringList{"010003 1304 3 01"};
    QTest::newRow("a name stored in lower case is not found") << "V" << "cartera" << QStringList{};
    // The side decides which commission is searched. Client 010002 sells at 0.125 and buys at 0.5,
    // so this row and the next find the same account by different numbers.
    QTest::newRow("by sale commission") << "V" << "0.125" << QStringList{"010002 01 2 02"};
    QTest::newRow("by buy commission") << "C" << "0.5" << QStringList{"010002 01 2 02"};
    // The quote must neither break the query nor raise a message; search() also checks that no
    // message was shown.
    QTest::newRow("a quote is searched as text") << "V" << "O'H" << QStringList{};
    // clang-format on
}

void TestClientPicker::search()
{
    QFETCH(QString, side);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QStringList seen;
    openPicker({pickercaller::kSecondaryOrder, ClientBlock::Seller, side, "p", "01", "S"},
               [&](FrmOBRIX620001 *picker) { seen = search(picker, text); });
    QCOMPARE(seen, expected);
    // A search that finds nothing stays silent. The empty list is reported only when the user
    // tries to choose from it.
    QCOMPARE(m_messages->count(), 0);
}

void TestClientPicker::sessionAndAfpNarrowTheList()
{
    QStringList first, later, withoutAfp;
    // The primary window passes its own right, so this "N" must not narrow the first two lists,
    // which are opened with "S".
    gNegAfp = QStringLiteral("N");
    openPicker({pickercaller::kPrimaryOrder, ClientBlock::Seller, "V", "p", "01", "S"},
               [&](FrmOBRIX620001 *picker) { first = search(picker, QStringLiteral("0100")); });
    gSesion = 2;
    openPicker({pickercaller::kPrimaryOrder, ClientBlock::Seller, "V", "p", "01", "S"},
               [&](FrmOBRIX620001 *picker) { later = search(picker, QStringLiteral("0100")); });
    // The session is still 2 here, so both limits apply: of the six rows, 010004 goes because of
    // the session and 010003 because of the AFP right, which leaves four.
    openPicker({pickercaller::kPrimaryOrder, ClientBlock::Seller, "V", "p", "01", "N"},
               [&](FrmOBRIX620001 *picker) { withoutAfp = search(picker, QStringLiteral("0100")); });
    QCOMPARE(first.size(), 6);
    QVERIFY(!later.join(' ').contains(QStringLiteral("010004"))); // sector 09 deals in the first session only
    QCOMPARE(later.size(), 5);
    QVERIFY(!withoutAfp.join(' ').contains(QStringLiteral("010003")));
    QCOMPARE(withoutAfp.size(), 4);
}

void TestClientPicker::headerClicksAlternateAcrossPickers()
{
    QStringList orders;
    const auto clickCode = [&orders](FrmOBRIX620001 *picker) {
        // The header takes its mouse events on its viewport. Section 0 of the view is column 1 of
        // the grid, and the click lands five pixels inside its left edge.
        QTest::mouseClick(picker->GEXConsulta->view()->header()->viewport(), Qt::LeftButton, {},
                          QPoint(picker->GEXConsulta->view()->header()->sectionPosition(0) + 5, 5));
        orders << picker->GEXConsulta->value(0, 1).toString() + QLatin1Char('/') + gOrden;
    };
    openPicker({pickercaller::kPrimaryOrder, ClientBlock::Seller, "V", "p", "01", "S"}, [&](FrmOBRIX620001 *picker) {
        picker->show();
        search(picker, QString());
        clickCode(picker);
        clickCode(picker);
    });
    // A new picker goes on from where the last click left the direction.
    openPicker({pickercaller::kPrimaryOrder, ClientBlock::Seller, "V", "p", "01", "S"}, [&](FrmOBRIX620001 *picker) {
        search(picker, QString());
        clickCode(picker);
    });
    // A click sorts by the current direction and then flips gOrden. It starts at "A", so the first
    // click sorts upwards (010001 on top) and leaves "D", the second sorts downwards (010005) and
    // leaves "A", and the third, in a new picker, sorts upwards again.
    QCOMPARE(orders, QStringList({"010001/D", "010005/A", "010001/D"}));
}

void TestClientPicker::choice_data()
{
    // clang-format off
    QTest::addColumn<QString>("caller");
    // "1" selects the buyer block; "0" and the empty text of the offer book both select the seller
    // block.
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("tipord");
    // The sector already written in the opposite block, which the cross rule compares with the
    // chosen one.
    QTest::addColumn<QString>("otherSector");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("sector");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("afp"); // the picker's CAOPAF, through gNegAfp or the primary window's right
    // "remote" operator, "session2", or the term "b<basis>-<days>" (with "-novalorx", "-repo")
    QTest::addColumn<QString>("special");
    // Either the text of the refusal or the logged writes joined with blanks. choice() compares
    // whichever applies, and a message takes precedence.
    QTest::addColumn<QString>("expected");
    // The correlative 1 and the commission 0.25 are the defaults of chosenRow(). The mark of
    // validation comes after all the fields.
    const QString seller = QStringLiteral("CODCLI=010001 CODSEC=01 CTACOD=1 CTATCU=01 CTACLI=01 COMCCB=0.25 "
                                          "CODCLI validated");
    const auto sellerOf = [](const char *code, const char *sector, const char *type, const char *client) {
        return QStringLiteral("CODCLI=%1 CODSEC=%2 CTACOD=1 CTATCU=%3 CTACLI=%4 COMCCB=0.25 CODCLI validated")
            .arg(QLatin1String(code), QLatin1String(sector), QLatin1String(type), QLatin1String(client));
    };
    const auto buyerOf = [](const char *sector, const char *type) {
        return QStringLiteral("CODCLC=010001 CODSE1=%1 CTACOC=1 CTATCC=%2 CTACLC=01 COMCCC=0.25 CODCLC validated")
            .arg(QLatin1String(sector), QLatin1String(type));
    };
    const QString typeText =
        QStringLiteral("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique");
    const QString afpText = QStringLiteral("La Casa corredora no esta autorizada a operar con AFP's ... Verifique");
    const QString crossText = QStringLiteral(
        "La operacion no se puede realizar entre Cuenta Propia y Cuenta de Admon de Cartera ...Verifique");
    const QString houseText = QString::fromUtf8("El cliente de la cuenta debe ser 01 para el sector económico "
                                                "especificado...Verifique");
    const QString notFound = QString::fromUtf8("Sector Económico no encontrado ... Verifique");

    QTest::newRow("primary single side") << "110100" << "0" << "V" << "" << "010001" << "01" << "01" << "01" << "S" << "" << seller;
    // This code does start with 01, so only the rule on its length can refuse it.
    QTest::newRow("five characters")
        << "110100" << "0" << "V" << "" << "01001" << "01" << "01" << "01" << "S" << ""
        << QString::fromUtf8("El Cliente casa debe tener 6 dígitos ...Verifique");
    QTest::newRow("another house's client")
        << "110100" << "0" << "V" << "" << "020001" << "01" << "01" << "01" << "S" << ""
        << "El Cliente casa debe de iniciar con 01 ...Verifique";
    // Sector 03 is in tmv_clientes and marked direct, so this refusal does not come from missing
    // data, unlike that of sector 99 in the next row.
    QTest::newRow("sector 03 is never found") << "110100" << "0" << "V" << "" << "010001" << "03" << "01" << "01" << "S" << "" << notFound;
    QTest::newRow("unknown sector") << "110100" << "0" << "V" << "" << "010001" << "99" << "01" << "01" << "S" << "" << notFound;
    QTest::newRow("sector not direct, repo, later session")
        << "110000" << "0" << "V" << "" << "010001" << "09" << "01" << "01" << "S" << "session2" << notFound;
    QTest::newRow("the picker asks for direct clients whoever opened it")
        << "110100" << "0" << "V" << "" << "010001" << "09" << "01" << "01" << "S" << "session2" << notFound;
    // Sector 04 depends on the AFP right alone. With "N" it is refused, while with "S" the same
    // row passes with type 02 and client part 1304, a mix that the account rules refuse for a
    // sector such as 08.
    QTest::newRow("AFP refused, seller") << "110100" << "0" << "V" << "" << "010001" << "04" << "02" << "1304" << "N" << "" << afpText;
    // Texts are compared exactly, so the blank at the end of the buyer's message is part of the
    // expected result.
    QTest::newRow("AFP refused, buyer: trailing blank") << "110100" << "1" << "*" << "" << "010001" << "04" << "02" << "1304" << "N" << "" << afpText + " ";
    QTest::newRow("AFP allowed skips the account rules")
        << "110100" << "0" << "V" << "" << "010001" << "04" << "02" << "1304" << "S" << ""
        << sellerOf("010001", "04", "02", "1304");
    // The type has to fit the sector: own account (01) refuses type 02, portfolio (02) refuses
    // type 01, and sector 31 refuses 01 but takes 03.
    QTest::newRow("own account with type 02") << "110100" << "0" << "V" << "" << "010001" << "01" << "02" << "01" << "S" << "" << typeText;
    QTest::newRow("portfolio with type 01") << "110100" << "0" << "V" << "" << "010001" << "02" << "01" << "01" << "S" << "" << typeText;
    QTest::newRow("sector 31 with type 01") << "110100" << "0" << "V" << "" << "010001" << "31" << "01" << "01" << "S" << "" << typeText;
    QTest::newRow("sector 31 with type 03")
        << "110100" << "0" << "V" << "" << "010001" << "31" << "03" << "01" << "S" << ""
        << sellerOf("010001", "31", "03", "01");
    QTest::newRow("fund: any type, any client part")
        << "110100" << "0" << "V" << "" << "010001" << "07" << "02" << "1305" << "S" << ""
        << sellerOf("010001", "07", "02", "1305");
    // The client part must equal the house, 01 here, so 02 is refused for sector 08. Sector 05
    // passes with the very same values in the next row.
    QTest::newRow("other sector needs the house") << "110100" << "0" << "V" << "" << "010001" << "08" << "02" << "02" << "S" << "" << houseText;
    QTest::newRow("sector 05 free") << "110100" << "0" << "V" << "" << "010001" << "05" << "02" << "02" << "S" << "" << sellerOf("010001", "05", "02", "02");
    // The rule works from either block: 02 against 01 is refused whichever side is chosen second.
    // Two own accounts, 01 against 01, may cross.
    QTest::newRow("cross: portfolio buyer against own seller") << "110100" << "1" << "*" << "01" << "010001" << "02" << "02" << "01" << "S" << "" << crossText;
    QTest::newRow("cross: own seller against portfolio buyer") << "110200" << "0" << "*" << "02" << "010001" << "01" << "01" << "01" << "S" << "" << crossText;
    QTest::newRow("cross: two own accounts") << "110000" << "1" << "*" << "01" << "010001" << "01" << "01" << "01" << "S" << "" << buyerOf("01", "01");
    // Sectors 01 and 02 would clash in the other three callers, but here the opposite block is not
    // consulted.
    QTest::newRow("offer book: no cross rule") << "120000" << "" << "*" << "02" << "010001" << "01" << "01" << "01" << "S" << "" << seller;
    // Type 02 with client part 02 breaks the rules for sector 01. It passes only for a remote
    // operator on the seller block of the secondary window; the buyer block and the primary window
    // still refuse it in the next two rows.
    QTest::newRow("secondary remote seller: no account rules")
        << "110200" << "0" << "V" << "" << "010001" << "01" << "02" << "02" << "S" << "remote"
        << sellerOf("010001", "01", "02", "02");
    QTest::newRow("secondary remote buyer: account rules") << "110200" << "1" << "*" << "" << "010001" << "01" << "02" << "02" << "S" << "remote" << typeText;
    QTest::newRow("primary remote seller: account rules") << "110100" << "0" << "V" << "" << "010001" << "01" << "02" << "02" << "S" << "remote" << typeText;
    const QString over360 =
        QString::fromUtf8("La Cuenta de Admon de Cartera no puede adquirir titulos mayores a 360 días ...Verifique");
    // The limit on portfolio accounts follows the year basis: 360 days for basis 1 and 365 for
    // basis 2. The limit itself is allowed, so 365 passes on basis 2, while 361 on basis 1 and 366
    // on basis 2 are refused.
    QTest::newRow("repo cross buyer, basis 1, 361 days") << "110000" << "1" << "*" << "" << "010001" << "02" << "02" << "01" << "S" << "b1-361" << over360;
    QTest::newRow("repo cross buyer, basis 2, 365 days")
        << "110000" << "1" << "*" << "" << "010001" << "02" << "02" << "01" << "S" << "b2-365" << buyerOf("02", "02");
    QTest::newRow("repo cross buyer, basis 2, 366 days")
        << "110000" << "1" << "*" << "" << "010001" << "02" << "02" << "01" << "S" << "b2-366"
        << QString(over360).replace(QStringLiteral("360"), QStringLiteral("365"));
    QTest::newRow("repo cross seller never meets the term")
        << "110000" << "0" << "*" << "" << "010001" << "02" << "02" << "01" << "S" << "b1-361"
        << sellerOf("010001", "02", "02", "01");
    // On a single-sided buy the client sits in the seller block and yet is the one who acquires
    // the issue, so the term applies. The order side counts here, not the block.
    QTest::newRow("repo buy order, single side") << "110000" << "0" << "C" << "" << "010001" << "02" << "02" << "01" << "S" << "b1-361" << over360;
    // Basis and days are the same as in the row above, but without an issue key the term is not
    // checked.
    QTest::newRow("repo, no issue: no term")
        << "110000" << "0" << "C" << "" << "010001" << "02" << "02" << "01" << "S" << "b1-361-novalorx"
        << sellerOf("010001", "02", "02", "01");
    // An offer on sales means a client who buys, so the term applies to V and not to C, the
    // reverse of the repo window. It also needs gTipoMercado to be "R", which the "-repo" ending
    // sets; without it the last row passes.
    QTest::newRow("offer book in the repo family on sales")
        << "120000" << "" << "V" << "" << "010001" << "02" << "02" << "01" << "S" << "b1-361-repo" << over360;
    QTest::newRow("offer book in the repo family on buys")
        << "120000" << "" << "C" << "" << "010001" << "02" << "02" << "01" << "S" << "b1-361-repo"
        << sellerOf("010001", "02", "02", "01");
    QTest::newRow("offer book outside the repo family")
        << "120000" << "" << "V" << "" << "010001" << "02" << "02" << "01" << "S" << "b1-361"
        << sellerOf("010001", "02", "02", "01");
    // clang-format on
}

void TestClientPicker::choice()
{
    QFETCH(QString, caller);
    QFETCH(QString, text1);
    QFETCH(QString, tipord);
    QFETCH(QString, otherSector);
    QFETCH(QString, code);
    QFETCH(QString, sector);
    QFETCH(QString, type);
    QFETCH(QString, client);
    QFETCH(QString, afp);
    QFETCH(QString, special);
    QFETCH(QString, expected);
    // The same right goes into the global and into the request below, so the picker gets it from
    // whichever source its caller uses.
    gNegAfp = afp;
    if (special == QLatin1String("remote"))
        gTipoOperador = QStringLiteral("R");
    if (special.contains(QLatin1String("session2")))
        gSesion = 2;
    if (special.endsWith(QLatin1String("-repo")))
        gTipoMercado = QStringLiteral("R");
    // In "b1-361" the basis is the character at position 1 and the days are the three characters
    // from position 3, so a term must have exactly three digits. Endings such as "-novalorx" do
    // not shift either position.
    if (special.startsWith(QLatin1Char('b'))) {
        m_caller->tipano = special.mid(1, 1).toInt();
        m_caller->dv = special.mid(3, 3).toInt();
        m_caller->valorx = special.contains(QLatin1String("novalorx")) ? QString() : QStringLiteral("BE2031A");
    }
    m_caller->tipord = tipord;
    const ClientBlock block = text1 == QLatin1String("1") ? ClientBlock::Buyer : ClientBlock::Seller;
    // Set directly and not through writeClientField(), so that it leaves no entry in the log of
    // writes.
    m_caller->sectors[int(block == ClientBlock::Buyer ? ClientBlock::Seller : ClientBlock::Buyer)] = otherSector;
    bool stayedOpen = false;
    const QByteArray callerCode = caller.toLatin1();
    openPicker({callerCode.constData(), block, tipord, "p", "01", afp}, [&](FrmOBRIX620001 *picker) {
        // A choice before any search does nothing, so a search has to come first. It finds no
        // rows, and the bound row then becomes the whole list.
        search(picker, QStringLiteral("none at all"));
        picker->GEXConsulta->bind(chosenRow(code, sector, type, client));
        picker->SeleccionarCliente();
        // This has to be read inside the driver, because openPicker() rejects a picker that is
        // still open as soon as these steps end.
        stayedOpen = picker->isVisible();
    });
    const QString seen = m_messages->count() ? m_messages->texts().join(QLatin1Char('|')) : m_caller->writes.join(' ');
    QCOMPARE(seen, expected);
    // A refusal writes nothing and keeps the list open; a choice closes it.
    QCOMPARE(stayedOpen, m_messages->count() > 0);
    // The comparison above looks at the message alone when there is one, so the absence of writes
    // needs its own check.
    if (m_messages->count())
        QVERIFY(m_caller->writes.isEmpty());
}

void TestClientPicker::nothingHappensWithoutATarget_data()
{
    // clang-format off
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<bool>("sellerValidated");
    QTest::addColumn<bool>("buyerValidated");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unknown caller") << "999999" << "0" << false << false << "";
    QTest::newRow("seller already validated") << "110100" << "0" << true << false << "";
    QTest::newRow("buyer already validated") << "110200" << "1" << false << true << "";
    // The offer book leaves Text1 empty and is stopped by the seller's flag.
    QTest::newRow("offer book already validated") << "120000" << "" << true << false << "";
    QTest::newRow("Text1 neither 0 nor 1") << "110000" << "2" << false << false << "";
    // The row is otherwise a good one: all fields but COMCCB are written, the client is marked
    // validated and the picker closes.
    QTest::newRow("null commission keeps the field") << "110100"
                                                     << "0" << false << false
                                                     << "CODCLI=010001 CODSEC=01 CTACOD=1 CTATCU=01 CTACLI=01 "
                                                        "CODCLI validated";
    // clang-format on
}

void TestClientPicker::nothingHappensWithoutATarget()
{
    QFETCH(QString, caller);
    QFETCH(QString, text1);
    QFETCH(bool, sellerValidated);
    QFETCH(bool, buyerValidated);
    QFETCH(QString, expected);
    // A valid context is written first and only the caller's code is replaced, so an unknown
    // caller is the single thing wrong with it.
    writeClientPickerContext({pickercaller::kPrimaryOrder, ClientBlock::Seller, "V", "p", "01", "S"});
    gCodigoLlamador = caller;
    m_caller->text1 = text1;
    m_caller->validated[0] = sellerValidated;
    m_caller->validated[1] = buyerValidated;
    bool stayedOpen = false;
    ui::setModalDriver([&](QDialog *dialog) {
        auto *picker = static_cast<FrmOBRIX620001 *>(dialog);
        search(picker, QStringLiteral("none at all"));
        picker->GEXConsulta->bind(chosenRow("010001", "01", "01", "01", 1, QVariant()));
        picker->SeleccionarCliente();
        stayedOpen = picker->isVisible();
        if (stayedOpen)
            picker->reject();
    });
    // The window is opened by name because openClientPicker() would set Text1 itself and would not
    // open at all for a validated client.
    openChildWindow(QString::fromLatin1(FrmOBRIX620001::kName), m_caller.get());
    QCOMPARE(m_caller->writes.join(' '), expected);
    // No writes means the picker stayed open, and it must do so without a message.
    QCOMPARE(stayedOpen, expected.isEmpty());
    QCOMPARE(m_messages->count(), 0);
}

void TestClientPicker::emptyListSpeaksOnlyAfterASearch()
{
    QStringList incomplete;
    openPicker({pickercaller::kPrimaryOrder, ClientBlock::Seller, "V", "p", "01", "S"}, [&](FrmOBRIX620001 *picker) {
        picker->SeleccionarCliente(); // before any search: nothing
        QCOMPARE(m_messages->count(), 0);
        search(picker, QStringLiteral("none at all"));
        picker->SeleccionarCliente();
        QCOMPARE(m_messages->last().text, QString::fromUtf8("Lista de valores se encuentra vacía"));
        // The comparison is exact, so the three blanks that end the title count.
        QCOMPARE(m_messages->last().title, QString::fromUtf8("Atención   "));
        QCOMPARE(m_messages->last().icon, ui::Icon::Exclamation);
        // A correlative has to be a positive number: zero, a negative value and null each make the
        // row incomplete.
        for (const QVariant &correlative : {QVariant(0), QVariant(-1), QVariant()}) {
            picker->GEXConsulta->bind(chosenRow("010001", "01", "01", "01", correlative));
            picker->SeleccionarCliente();
            incomplete << m_messages->last().text;
        }
        // The fourth incomplete case is a missing account type, with the correlative back at its
        // valid default. The cell is then set to null explicitly.
        picker->GEXConsulta->bind(chosenRow("010001", "01", QString(), "01"));
        picker->GEXConsulta->setValue(QStringLiteral("tqx_ctatcu"), QVariant());
        picker->SeleccionarCliente();
        incomplete << m_messages->last().text;
    });
    QCOMPARE(incomplete,
             QStringList(4, QString::fromUtf8("La información del cliente está incompleta ... Verifique ")));
    QVERIFY(m_caller->writes.isEmpty());
}

void TestClientPicker::failingSectorLookupRefuses()
{
    openPicker({pickercaller::kPrimaryOrder, ClientBlock::Seller, "V", "p", "01", "S"}, [&](FrmOBRIX620001 *picker) {
        search(picker, QString());
        // The table is dropped after the list has been filled, so the search succeeds and only the
        // sector lookup made by the choice can fail.
        m_db->exec(QStringLiteral("DROP TABLE tmv_clientes"));
        picker->SeleccionarCliente();
    });
    QCOMPARE(m_messages->count(), 1);
    QVERIFY(m_messages->last().text.contains(QStringLiteral("Error de sistema")) ||
            m_messages->last().title.contains(QStringLiteral("Error de sistema")));
    // A query that fails must not be reported as a sector that does not exist, since the two mean
    // different things to the user.
    QVERIFY(!m_messages->last().text.contains(QStringLiteral("no encontrado")));
    QVERIFY(m_caller->writes.isEmpty());
}

void TestClientPicker::keysActOnce()
{
    bool closedByEscape = false;
    openPicker({pickercaller::kPrimaryOrder, ClientBlock::Seller, "V", "p", "01", "S"}, [&](FrmOBRIX620001 *picker) {
        picker->activateWindow();
        // Keys and focus depend on the window being active, so the test waits for that before it
        // types.
        QVERIFY(QTest::qWaitForWindowActive(picker));
        picker->txtBuscar->setFocus();
        QTest::keyClicks(picker->txtBuscar, QStringLiteral("0100"));
        QTest::keyClick(picker->txtBuscar, Qt::Key_Return); // searches and moves on
        QCOMPARE(picker->GEXConsulta->rowCount(), 6);
        // The search must leave no override cursor behind once it is done.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(!picker->txtBuscar->hasFocus());
        // A refused row in the grid: Enter shows its one message.
        picker->GEXConsulta->bind(chosenRow("010001", "01", "02", "01"));
        picker->GEXConsulta->setFocus();
        QTest::keyClick(picker->GEXConsulta->view(), Qt::Key_Return);
        QCOMPARE(m_messages->count(), 1);
        // F5 searches again and leaves the focus where it is.
        QTest::keyClick(picker->GEXConsulta->view(), Qt::Key_F5);
        QCOMPARE(picker->GEXConsulta->rowCount(), 6);
        QVERIFY(picker->GEXConsulta->view()->hasFocus());
        QTest::keyClick(picker->GEXConsulta->view(), Qt::Key_Escape);
        // Read before openPicker() rejects the picker, otherwise it would look closed whether or
        // not Escape worked.
        closedByEscape = !picker->isVisible();
    });
    QVERIFY(closedByEscape);
    // Still the one message of the refused row: neither F5 nor Escape added another.
    QCOMPARE(m_messages->count(), 1);
    QVERIFY(m_caller->writes.isEmpty());
    // Enter on a good row chooses it once and closes the list.
    openPicker({pickercaller::kPrimaryOrder, ClientBlock::Seller, "V", "p", "01", "S"}, [&](FrmOBRIX620001 *picker) {
        picker->show();
        search(picker, QStringLiteral("010001"));
        picker->GEXConsulta->setFocus();
        QTest::keyClick(picker->GEXConsulta->view(), Qt::Key_Return);
    });
    // Enter could be handled by both the grid and the dialog, so the count makes sure that one key
    // press gives one choice.
    QCOMPARE(m_caller->writes.count(QStringLiteral("CODCLI validated")), 1);
    QCOMPARE(m_caller->writes.first(), QStringLiteral("CODCLI=010001"));
}

void TestClientPicker::resizeKeepsWidthAndLeastHeight()
{
    openPicker({pickercaller::kPrimaryOrder, ClientBlock::Seller, "V", "p", "01", "S"}, [&](FrmOBRIX620001 *picker) {
        // Both sizes are ones the picker does not accept: the width must return to its fixed value
        // and the height must grow to the minimum.
        picker->resize(ui::twipsToPixels(8000), ui::twipsToPixels(3000));
        // The checks are retried while events are processed, because the corrected size may not be
        // in place as soon as resize() returns.
        QTRY_COMPARE(picker->width(), ui::twipsToPixels(FrmOBRIX620001::kWidth));
        QTRY_COMPARE(picker->height(), ui::twipsToPixels(PickerFrame::kMinimumHeight));
        // A height above the minimum is kept, and the command bar must follow the lower edge at a
        // fixed distance of 900 twips.
        picker->resize(picker->width(), ui::twipsToPixels(7000));
        QTRY_COMPARE(picker->SUIComandos->y(), picker->height() - ui::twipsToPixels(900));
        QCOMPARE(picker->SUIComandos->x(), picker->width() - ui::twipsToPixels(FrmOBRIX620001::kCommandOffset));
    });
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestClientPicker)
#include "tst_clientpicker.moc"
