// The client, sector and account fields of the secondary order window: a typed client brings in
// its default account for the window's market and house and locks it, an edit starts the side
// again from the order's house, the prefix is the signed-on house's whatever house the order
// names, a remote operator's seller goes without the local-only steps, F9 hands the picker its
// context, the sector and account rules act on each side's own fields.

#include "tests/support/databasesession.h"
#include "tests/orders/shared/choosingclientpicker.h"
#include "tests/orders/secondary/secondarydesk.h"

#include "windowbase/childwindows.h"

using namespace vaduru;
using testing::CheckDesk;
using testing::ChoosingClientPicker;
using testing::focusName;

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

QString values(const FrmOBRIX110200 *window, const QString &names)
{
    QStringList shown;
    for (const QString &name : names.split(u' '))
        shown << name + u'=' + testing::valueOf(window, name);
    return shown.join(u' ');
}

QString lockedOf(const FrmOBRIX110200 *window, const QString &names)
{
    QStringList locked;
    for (const QString &name : names.split(u' '))
        if (!window->findChild<QWidget *>(name)->isEnabled())
            locked << name;
    return locked.join(u' ');
}

// A new normal sale of BSECA with its issue accepted, the client fields still empty.
QPointer<FrmOBRIX110200> openSaleWithoutClient(CheckDesk &desk)
{
    QPointer<FrmOBRIX110200> window = desk.open("1010002", "I", true, true);
    if (window) {
        window->VALORX->setText(QStringLiteral("BSECA"));
        window->VALORX_Validate();
    }
    return window;
}

} // namespace

class TestSecondaryClients : public QObject {
    Q_OBJECT

private slots:
    void clientFillsLocksAndAnEditStartsAgain();
    void prefixOfTheSignedOnHouseAccountOfTheOrders();
    void remoteOperatorsSellerSkipsTheLocalSteps();
    void clientPickerGetsItsContext();
    void sectorRuleSetsUpTheClientPart();
    void accountFieldsFollowTheirSide();
};

// A typed client of house 01 fills its side from its default account in the market "s", locks the
// sector and account and takes the sell commission; a keystroke in it throws the client away and
// starts the side again with the order's house in the client part; a refused code is emptied.
void TestSecondaryClients::clientFillsLocksAndAnEditStartsAgain()
{
    CheckDesk desk;
    QPointer<FrmOBRIX110200> window = openSaleWithoutClient(desk);
    QVERIFY(window);
    window->CODCLI->setFocus();
    QTest::keyClicks(window->CODCLI, QStringLiteral("010001"));
    QTest::keyClick(window->CODCLI, Qt::Key_Tab);
    QCOMPARE(desk.user.messages->texts(), QStringList());
    QCOMPARE(values(window, QStringLiteral("CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB")),
             QStringLiteral("CODCLI=010001 CODSEC=01 CTACLI=01 CTACOD=1 CTATCU=01 COMCCB=0.32"));
    QCOMPARE(lockedOf(window, QStringLiteral("CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB")),
             QStringLiteral("CODSEC CTACLI CTACOD CTATCU"));
    QVERIFY(window->CODCLI->isAccepted());

    window->CODCLI->setFocus();
    QTest::keyClick(window->CODCLI, Qt::Key_Backspace);
    QCOMPARE(values(window, QStringLiteral("CODCLI CODSEC CTACLI CTACOD CTATCU COMCCB")),
             QStringLiteral("CODCLI= CODSEC= CTACLI=01 CTACOD= CTATCU= COMCCB="));
    QCOMPARE(lockedOf(window, QStringLiteral("CODSEC CTACLI CTACOD CTATCU")), QString());
    QVERIFY(!window->CODCLI->isAccepted());

    QTest::keyClicks(window->CODCLI, QStringLiteral("0100011"));
    QTest::keyClick(window->CODCLI, Qt::Key_Tab);
    QCOMPARE(desk.user.messages->texts(), QStringList{utf8("El Cliente casa debe tener 6 dígitos ...Verifique")});
    QCOMPARE(window->CODCLI->text(), QString());
    QTRY_COMPARE(focusName(), QStringLiteral("CODCLI"));
}

// The code's prefix is the signed-on house's: with the order's house 02, 010001 passes the prefix
// and finds no default account of house 02 (no message, nothing filled); 020001 is refused naming
// house 01. The house client part of a local operator is the order's house.
void TestSecondaryClients::prefixOfTheSignedOnHouseAccountOfTheOrders()
{
    CheckDesk desk;
    QPointer<FrmOBRIX110200> window = openSaleWithoutClient(desk);
    QVERIFY(window);
    window->CODCCM->setText(QStringLiteral("02"));
    window->CODCLI->setText(QStringLiteral("010001"));
    QVERIFY(window->CODCLI_Validate());
    QCOMPARE(values(window, QStringLiteral("CODCLI CODSEC")), QStringLiteral("CODCLI=010001 CODSEC="));
    QVERIFY(!window->CODCLI->isAccepted());
    window->CODCLI->setText(QStringLiteral("020001"));
    QVERIFY(!window->CODCLI_Validate());
    QCOMPARE(desk.user.messages->texts(),
             QStringList{QStringLiteral("El Cliente casa debe de iniciar con 01 ...Verifique")});

    // House 02's own client of house 01's code: its client part 01 is not the order's house. The
    // server shows a house's clients to a connection signed on for that house: the order's house
    // here.
    testing::signOnToDatabase(*desk.user.database, QStringLiteral("OPER02X"), QStringLiteral("02"));
    desk.sql("INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES ('02', '010003', '01')");
    desk.sql("INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_ctadef) "
             "VALUES ('02', '010003', '01', 3, '01', 'S')");
    desk.sql("INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_codmer, tqx_comccc, tqx_comccv) "
             "VALUES ('010003', 's', 0.1, 0.2)");
    window->CODCLI->setText(QStringLiteral("010003"));
    QVERIFY(!window->CODCLI_Validate());
    QCOMPARE(desk.user.messages->texts().constLast(),
             utf8("El cliente de la cuenta debe ser 02 para el sector económico especificado...Verifique"));
}

// A remote operator's seller: an own account of type 02 and a client part of another house pass;
// the same account in the buyer block of a cross is refused.
void TestSecondaryClients::remoteOperatorsSellerSkipsTheLocalSteps()
{
    CheckDesk desk;
    desk.sql("INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES ('01', '010008', '01')");
    desk.sql("INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_ctadef) "
             "VALUES ('01', '010008', '0199', 8, '02', 'S')");
    desk.sql("INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_codmer, tqx_comccc, tqx_comccv) "
             "VALUES ('010008', 's', 0.1, NULL)");
    QPointer<FrmOBRIX110200> local = openSaleWithoutClient(desk);
    QVERIFY(local);
    local->CODCLI->setText(QStringLiteral("010008"));
    QVERIFY(!local->CODCLI_Validate());
    QCOMPARE(
        desk.user.messages->texts(),
        QStringList{QStringLiteral("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique")});
    delete local;

    gTipoOperador = QStringLiteral("R");
    QPointer<FrmOBRIX110200> remote = openSaleWithoutClient(desk);
    QVERIFY(remote);
    remote->COMCCB->setValue(0.5);
    remote->CODCLI->setText(QStringLiteral("010008"));
    QVERIFY(remote->CODCLI_Validate());
    // The house account the priming put there gives way to the client's; no sell commission: it stays.
    QCOMPARE(values(remote, QStringLiteral("CODSEC CTACLI CTACOD CTATCU COMCCB")),
             QStringLiteral("CODSEC=01 CTACLI=0199 CTACOD=8 CTATCU=02 COMCCB=0.5"));
    remote->TIPORD->setText(QStringLiteral("*"));
    remote->CODCLC->setText(QStringLiteral("010008"));
    QVERIFY(!remote->CODCLC_Validate());
    QCOMPARE(desk.user.messages->texts().constLast(),
             QStringLiteral("El Sector Economico no corresponde al tipo de cuenta declarada ...Verifique"));
    QCOMPARE(remote->CODCLC->text(), QString());
}

// F9 in the seller's code of a cross hands "V", the market, the order's house and the AFP right,
// caller 110200 and block "0"; in the buyer's, "C" and block "1"; F9 on a validated client opens
// nothing.
void TestSecondaryClients::clientPickerGetsItsContext()
{
    CheckDesk desk;
    setChildWindowsForTesting({childWindow<ChoosingClientPicker>(QStringLiteral("FrmOBRIX620001"))});
    QPointer<FrmOBRIX110200> window = openSaleWithoutClient(desk);
    QVERIFY(window);
    window->TIPORD->setText(QStringLiteral("*"));
    window->CODCLI->setFocus();
    QTest::keyClick(window->CODCLI, Qt::Key_F9);
    QTRY_VERIFY(window->CODCLI->isAccepted());
    QCOMPARE(ChoosingClientPicker::seen + u' ' + ChoosingClientPicker::block, QStringLiteral("Vs01S 110200 0"));
    QCOMPARE(values(window, QStringLiteral("CODCLI CODSEC CTACLI CTACOD CTATCU")),
             QStringLiteral("CODCLI=010002 CODSEC=02 CTACLI=01 CTACOD=2 CTATCU=02"));
    ChoosingClientPicker::seen.clear();
    window->CODCLI->setFocus();
    QTest::keyClick(window->CODCLI, Qt::Key_F9);
    QCoreApplication::processEvents();
    QCOMPARE(ChoosingClientPicker::seen, QString());

    window->CODCLC->setVisible(true);
    window->CODCLC->setFocus();
    QTest::keyClick(window->CODCLC, Qt::Key_F9);
    QTRY_VERIFY(window->CODCLC->isAccepted());
    QCOMPARE(ChoosingClientPicker::seen + u' ' + ChoosingClientPicker::block, QStringLiteral("Cs01S 110200 1"));
    setChildWindowsForTesting({});
    QCOMPARE(desk.user.messages->texts(), QStringList());
}

// Leaving an own-account sector with the client part open puts the order's house there and locks
// it; leaving a fund sector then opens the client part empty. An unknown sector is refused and
// emptied.
void TestSecondaryClients::sectorRuleSetsUpTheClientPart()
{
    CheckDesk desk;
    QPointer<FrmOBRIX110200> window = openSaleWithoutClient(desk);
    QVERIFY(window);
    window->CTACLI->setText(QString());
    window->CODCCM->setText(QStringLiteral("02"));
    window->CODSEC->setText(QStringLiteral("01"));
    QVERIFY(window->CODSEC_Validate());
    QCOMPARE(window->CTACLI->text(), QStringLiteral("02"));
    QVERIFY(!window->CTACLI->isEnabled());
    window->CODSEC->setText(QStringLiteral("07"));
    QVERIFY(window->CODSEC_Validate());
    QCOMPARE(window->CTACLI->text(), QString());
    QVERIFY(window->CTACLI->isEnabled());
    window->CODSEC->setText(QStringLiteral("03"));
    QVERIFY(!window->CODSEC_Validate());
    QCOMPARE(desk.user.messages->texts(),
             QStringList{utf8("Sector Económico no encontrado. Presione F9 para Lista de Valores.")});
    QCOMPARE(window->CODSEC->text(), QString());
}

// The account client part and type are held to each side's own sector; a one-digit type gets its
// leading "0"; the correlative sends the focus back to an empty client part.
void TestSecondaryClients::accountFieldsFollowTheirSide()
{
    CheckDesk desk;
    QPointer<FrmOBRIX110200> window = openSaleWithoutClient(desk);
    QVERIFY(window);
    window->CODSEC->setText(QStringLiteral("07"));
    window->CTACLI->setText(QStringLiteral("1305"));
    QVERIFY(window->CTACLI_Validate());
    window->CTATCU->setText(QStringLiteral("1"));
    QVERIFY(window->CTATCU_Validate());
    QCOMPARE(window->CTATCU->text(), QStringLiteral("01"));
    window->CTATCU->setText(QStringLiteral("03"));
    QVERIFY(!window->CTATCU_Validate());
    QCOMPARE(
        desk.user.messages->texts(),
        QStringList{QStringLiteral("El tipo de cuenta debe de ser 01 para el Sector Economico declarado...Verifique")});
    // The buyer's block against its own sector.
    window->CODSE1->setText(QStringLiteral("01"));
    window->CTACLC->setText(QStringLiteral("1304"));
    QVERIFY(!window->CTACLC_Validate());
    QCOMPARE(desk.user.messages->texts().constLast(), QStringLiteral("La cuenta debe de iniciar con 01 ...Verifique"));
    QCOMPARE(window->CTACLC->text(), QString());

    window->CTACLI->setText(QString());
    window->CTACOD->setFocus();
    QTRY_COMPARE(focusName(), QStringLiteral("CTACLI"));
}

QTEST_MAIN(TestSecondaryClients)
#include "tst_secondaryclients.moc"
