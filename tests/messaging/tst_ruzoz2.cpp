/*
 * Runs the messaging calls against a simulator and compares both ends: the value each call returns
 * and the journal entry the simulator wrote for it. Most tests start a simulator of their own,
 * make calls to its ports and then read its journal, where entries stand in the order they were
 * completed. Three outcomes are kept apart: 0 when no connection can be made, 79 when one is made
 * but no reply comes in time, and a raised MessagingError when the library or a function in it
 * cannot be found. The timeout variable and the library path are shared by the whole process, so
 * they are set and cleared around each test.
 */
#include "core/messaging.h"
#include "core/messagingcodes.h"
#include "core/messagingrecords.h"
#include "messaging/wireprotocol.h"
#include "tests/support/simulator.h"

#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

using namespace vaduru;

namespace {

// A record with a value in its first fields, an accented one among them, the rest left unset.
template <typename Record> Record sampleRecord(QStringView codope)
{
    Record record;
    record.setText("codusu", u"PEÑA01");
    // Field 2 is set by position, and only in records of more than four fields; a shorter record
    // leaves codope out without any error.
    if (record.fieldCount() > 4)
        record.setText(2, codope);
    record.setText("codcas", u"01");
    return record;
}

} // namespace

class TestRuzoz2 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eachCallArrivesByteForByte();
    void scriptedRepliesComeBack_data();
    void scriptedRepliesComeBack();
    void serverDownGivesZero();
    void silentServerGivesNoConfirmation();
    void missingLibraryOrFunctionIsAnError();
    void simulatorSurvivesForeignFramesAndStopsCleanly();
    void frameSentInTwoWritesWaitsWithoutHoldingOthers();
    void notificationArrivesFromTheGivenAddress();
};

// QtTest calls this before each test function and each data row. Five seconds bounds a call that
// gets no answer; silentServerGivesNoConfirmation lowers it for itself.
void TestRuzoz2::init()
{
    qputenv("DUD2_MESSAGING_TIMEOUT_MS", "5000");
}

// Runs even when a failed check has returned early from the test, so a library path or a short
// timeout set there does not reach the next one.
void TestRuzoz2::cleanup()
{
    setMessagingLibraryFile(QString());
    qunsetenv("DUD2_MESSAGING_TIMEOUT_MS");
}

void TestRuzoz2::eachCallArrivesByteForByte()
{
    testing::Simulator simulator;
    QVERIFY(simulator.isRunning());

    RegistroSesion session;
    session.setText("codusu", u"OPER1");
    session.setText("numipe", u"10.1.2.3");
    session.setText("codcas", u"005");
    session.setText("tipmer", u"R");
    const auto order = sampleRecord<RegistroOrden>(CodigoOperacion::NewOrder);
    const auto signal = sampleRecord<RegistroSenal>(CodigoSenal::Refresh);
    const auto auction = sampleRecord<RegistroSubasta>(CodigoSubasta::Bid);

    // One millisecond of slack, so that an entry stamped in the same millisecond as the first call
    // cannot seem to precede it.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    QCOMPARE(enviar_datos(session, simulator.host(), simulator.port(0), CodigoSesion::MarketEntry, 1), 1);
    QCOMPARE(enviar_orden(order, simulator.host(), simulator.port(1), 1), 1);
    QCOMPARE(enviar_senal(signal, simulator.host(), simulator.port(1), 0), 1);
    QCOMPARE(enviar_subasta(auction, simulator.host(), simulator.port(2), 0), 1);
    QCOMPARE(esta_conectado(simulator.host(), simulator.checkPort()), 1);
    const QDateTime after = QDateTime::currentDateTimeUtc();

    // Each line is whole in the journal by the time its reply has come back.
    const QList<testing::JournalEntry> journal = simulator.journal();
    QCOMPARE(journal.size(), 5);
    for (const testing::JournalEntry &entry : journal) {
        // QDateTime compares instants whatever their time zone, so a local time would pass the
        // range check below; the UTC form needs this check of its own.
        QCOMPARE(entry.time.timeSpec(), Qt::UTC);
        QVERIFY2(entry.time >= before && entry.time <= after, qPrintable(entry.time.toString(Qt::ISODateWithMs)));
    }
    // The pointers refer to the local records above, which outlive the list. esta_conectado sends
    // no record, so its entry, the fifth, is checked separately at the end.
    const QList<std::tuple<QString, quint16, const FixedWidthRecord *>> expected = {
        {QStringLiteral("enviar_datos"), simulator.port(0), &session},
        {QStringLiteral("enviar_orden"), simulator.port(1), &order},
        {QStringLiteral("enviar_senal"), simulator.port(1), &signal},
        {QStringLiteral("enviar_subasta"), simulator.port(2), &auction},
    };
    for (int i = 0; i < expected.size(); ++i) {
        const auto &[function, port, record] = expected[i];
        QCOMPARE(journal[i].function, function);
        QCOMPARE(journal[i].port, int(port));
        QCOMPARE(journal[i].record, record->bytes());
        QCOMPARE(journal[i].lengths, record->lengths());
        QCOMPARE(journal[i].reply, std::optional<int>(1));
    }
    // Ñ must travel as the single byte D1; in UTF-8 it would be two. The literal is split because
    // a hex escape takes in every hex digit that follows, and A01 would become part of it.
    QVERIFY(journal[1].record.startsWith("PE\xD1"
                                         "A01"));
    QCOMPARE(journal[0].code, std::optional<int>(30));
    QCOMPARE(journal[0].flag, std::optional<int>(1));
    // An order is sent without a code argument, so the journal must show none rather than zero.
    QCOMPARE(journal[1].code, std::nullopt);
    QCOMPARE(journal[1].flag, std::optional<int>(1));
    QCOMPARE(journal[2].flag, std::optional<int>(0));
    QCOMPARE(journal[4].function, QStringLiteral("esta_conectado"));
    QCOMPARE(journal[4].port, int(simulator.checkPort()));
    QCOMPARE(journal[4].flag, std::nullopt);
}

void TestRuzoz2::scriptedRepliesComeBack_data()
{
    // clang-format off
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("reply");
    QTest::newRow("sign-on falls to the default") << QStringLiteral("datos:1") << 2;
    QTest::newRow("market entry by code") << QStringLiteral("datos:30") << 53;
    QTest::newRow("order by operation") << QStringLiteral("orden:34") << 39;
    QTest::newRow("other order operation") << QStringLiteral("orden:2") << 2;
    QTest::newRow("auction by function") << QStringLiteral("subasta") << 20;
    // A negative reply shows that the sign survives the trip: read as an unsigned 16-bit number,
    // -5 would come back as 65531.
    QTest::newRow("negative code") << QStringLiteral("senal") << -5;
    // clang-format on
}

// --reply sets every answer, --reply-for a function, a session code or an order's operation.
void TestRuzoz2::scriptedRepliesComeBack()
{
    QFETCH(QString, call);
    QFETCH(int, reply);
    // All the rules are in force for every row, so a row also shows that the others leave it
    // alone: datos:1 does not match the rule for code 30 and gets the default 2.
    testing::Simulator simulator({QStringLiteral("--reply"), QStringLiteral("2"), QStringLiteral("--reply-for"),
                                  QStringLiteral("enviar_datos:30=53"), QStringLiteral("--reply-for"),
                                  QStringLiteral("enviar_orden:34=39"), QStringLiteral("--reply-for"),
                                  QStringLiteral("enviar_subasta=20"), QStringLiteral("--reply-for"),
                                  QStringLiteral("enviar_senal=-5")});
    QVERIFY(simulator.isRunning());
    qint16 result = -1;
    if (call.startsWith(u"datos:")) {
        result = enviar_datos(RegistroSesion(), simulator.host(), simulator.port(0), call.mid(6).toInt(), 1);
    } else if (call.startsWith(u"orden:")) {
        // Six characters are cut off, so orden:34 puts 34 in the record's field 2, where the
        // simulator finds the operation. The temporary string lives until the whole statement
        // ends, which keeps the view passed to sampleRecord valid.
        result = enviar_orden(sampleRecord<RegistroOrden>(call.mid(6)), simulator.host(), simulator.port(1), 1);
    } else if (call == u"subasta") {
        result = enviar_subasta(RegistroSubasta(), simulator.host(), simulator.port(0), 0);
    } else {
        result = enviar_senal(RegistroSenal(), simulator.host(), simulator.port(1), 0);
    }
    QCOMPARE(int(result), reply);
    // value(0) yields a default entry when the journal is empty, so a lost call fails the
    // comparison instead of reading out of range.
    QCOMPARE(simulator.journal().value(0).reply, std::optional<int>(reply));
}

void TestRuzoz2::serverDownGivesZero()
{
    quint16 port = 0;
    {
        // Starting and stopping a simulator yields a port that was in use a moment ago and now has
        // no listener.
        testing::Simulator simulator;
        QVERIFY(simulator.isRunning());
        port = simulator.port(1);
        QVERIFY(simulator.stop());
    }
    QCOMPARE(enviar_orden(RegistroOrden(), QStringLiteral("127.0.0.1"), port, 1), 0);
    QCOMPARE(esta_conectado(QStringLiteral("127.0.0.1"), port), 0);
    QCOMPARE(enviar_senal(RegistroSenal(), QString(), port, 0), 0);
    // The .invalid domain is reserved and never resolves, so this covers a failed name lookup
    // rather than a refused connection.
    QCOMPARE(enviar_senal(RegistroSenal(), QStringLiteral("no.such.host.invalid"), port, 0), 0);
    QCOMPARE(enviar_senal(RegistroSenal(), QStringLiteral("127.0.0.1"), 0, 0), 0);
}

void TestRuzoz2::silentServerGivesNoConfirmation()
{
    // Must come before the calls below, replacing the 5000 set by init.
    qputenv("DUD2_MESSAGING_TIMEOUT_MS", "300");
    testing::Simulator silent({QStringLiteral("--no-reply")});
    testing::Simulator orderSilent({QStringLiteral("--reply-for"), QStringLiteral("enviar_orden=none")});
    QVERIFY(silent.isRunning());
    QVERIFY(orderSilent.isRunning());

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(enviar_datos(RegistroSesion(), silent.host(), silent.port(0), CodigoSesion::SignOn, 1), 79);
    // The check also gives 79 here, so a nonzero result alone does not mean that the server
    // answered.
    QCOMPARE(esta_conectado(silent.host(), silent.checkPort()), 79);
    QCOMPARE(enviar_orden(RegistroOrden(), orderSilent.host(), orderSilent.port(1), 1), 79);
    // Only the limit from the environment bounds the wait, not the 30 s default.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    // Only orders are muted in this simulator; other functions still get the usual reply.
    QCOMPARE(enviar_senal(RegistroSenal(), orderSilent.host(), orderSilent.port(1), 0), 1);

    QCOMPARE(silent.journal().value(0).reply, std::nullopt);
    QCOMPARE(orderSilent.journal().value(0).function, QStringLiteral("enviar_orden"));
    QCOMPARE(orderSilent.journal().value(0).reply, std::nullopt);
}

void TestRuzoz2::missingLibraryOrFunctionIsAnError()
{
    setMessagingLibraryFile(QStringLiteral("/nonexistent/libruzoz2.so"));
    try {
        enviar_orden(RegistroOrden(), QStringLiteral("127.0.0.1"), 1, 1);
        QFAIL("a missing library must raise");
    } catch (const MessagingError &error) {
        QCOMPARE(error.number(), 53);
        // The text carries the plain library name, not the path that was set.
        QCOMPARE(error.description(), QStringLiteral("File not found: ruzoz2"));
    }

    // A library that is there but lacks the function.
    setMessagingLibraryFile(QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6"));
    try {
        esta_conectado(QStringLiteral("127.0.0.1"), 1);
        QFAIL("a missing function must raise");
    } catch (const MessagingError &error) {
        QCOMPARE(error.number(), 453);
        QCOMPARE(error.description(), QStringLiteral("Can't find DLL entry point esta_conectado in ruzoz2"));
    }
}

void TestRuzoz2::simulatorSurvivesForeignFramesAndStopsCleanly()
{
    testing::Simulator simulator;
    QVERIFY(simulator.isRunning());
    QTcpSocket foreign;
    foreign.connectToHost(simulator.host(), simulator.port(0));
    QVERIFY(foreign.waitForConnected(5000));
    foreign.write(QByteArray("GET / HTTP/1.0\r\n\r\n"));
    // The simulator has to close the connection itself; the test never does.
    QVERIFY(foreign.waitForDisconnected(5000));

    QCOMPARE(enviar_senal(RegistroSenal(), simulator.host(), simulator.port(0), 0), 1);
    // Only the valid call is journalled; the foreign bytes leave no entry.
    QCOMPARE(simulator.journal().size(), 1);
    QVERIFY(simulator.stop());
}

// A frame sent in two writes is answered once all of it has come, and a connection that waits
// for the rest of its frame keeps no other caller waiting.
void TestRuzoz2::frameSentInTwoWritesWaitsWithoutHoldingOthers()
{
    testing::Simulator simulator;
    QVERIFY(simulator.isRunning());
    const RegistroSenal signal;
    // The frame is built by hand because the library call would send it whole. It holds the magic
    // bytes, one function byte, eight bytes left at zero, two sizes, the record and its lengths.
    QByteArray frame(reinterpret_cast<const char *>(ruzoz2::wire::kMagic), sizeof ruzoz2::wire::kMagic);
    frame.append(char(ruzoz2::wire::Function::EnviarSenal));
    frame.append(QByteArray(8, '\0'));
    uchar sizes[4];
    qToBigEndian<quint16>(quint16(signal.bytes().size()), sizes);
    // The second size counts the lengths, not their bytes; each one then takes four bytes,
    // big-endian like the sizes.
    qToBigEndian<quint16>(quint16(signal.lengths().size()), sizes + 2);
    frame.append(reinterpret_cast<const char *>(sizes), 4);
    frame.append(signal.bytes());
    for (const qint32 length : signal.lengths()) {
        uchar bytes[4];
        qToBigEndian<qint32>(length, bytes);
        frame.append(reinterpret_cast<const char *>(bytes), 4);
    }

    QTcpSocket slow;
    slow.connectToHost(simulator.host(), simulator.port(1));
    QVERIFY(slow.waitForConnected(5000));
    // Ten bytes end before the two sizes, so the simulator cannot yet know how long the frame will
    // be.
    slow.write(frame.left(10));
    // Pushes the first part out before the next call blocks this thread; otherwise the order might
    // be answered with no partial frame pending.
    QVERIFY(slow.waitForBytesWritten(5000));
    QCOMPARE(enviar_orden(RegistroOrden(), simulator.host(), simulator.port(1), 1), 1);

    slow.write(frame.mid(10));
    // The byte count is tested first because a reply already buffered would leave waitForReadyRead
    // waiting for further data.
    QTRY_VERIFY_WITH_TIMEOUT(slow.bytesAvailable() >= 2 || slow.waitForReadyRead(100), 10000);
    QCOMPARE(qFromBigEndian<qint16>(reinterpret_cast<const uchar *>(slow.read(2).constData())), 1);
    const QList<testing::JournalEntry> journal = simulator.journal();
    QCOMPARE(journal.size(), 2);
    // The slow connection was opened first but stands second, since a frame is journalled only
    // once it is complete.
    QCOMPARE(journal[0].function, QStringLiteral("enviar_orden"));
    QCOMPARE(journal[1].function, QStringLiteral("enviar_senal"));
    QCOMPARE(journal[1].record, signal.bytes());
    QCOMPARE(journal[1].lengths, signal.lengths());
}

void TestRuzoz2::notificationArrivesFromTheGivenAddress()
{
    QUdpSocket terminal;
    // Port 0 lets the system pick a free one, which localPort then reports.
    QVERIFY(terminal.bind(QHostAddress::LocalHost, 0));
    QVERIFY(testing::Simulator::notify(terminal.localPort(), QStringLiteral("052")));
    QTRY_VERIFY(terminal.hasPendingDatagrams());
    QHostAddress sender;
    // The buffer is sized from the waiting datagram before reading, as readDatagram drops whatever
    // does not fit.
    QByteArray payload(int(terminal.pendingDatagramSize()), '\0');
    terminal.readDatagram(payload.data(), payload.size(), &sender);
    QCOMPARE(payload, QByteArray("052"));
    QCOMPARE(sender, QHostAddress(QHostAddress::LocalHost));
}

// Runs without a display. The moc output is included below because the Q_OBJECT class is declared
// in a source file, not a header.
QTEST_GUILESS_MAIN(TestRuzoz2)
#include "tst_ruzoz2.moc"
