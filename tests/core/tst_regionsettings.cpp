/*
 * Checks the reading and writing of named settings kept in registry-export text files, one for the
 * user's hive and one for the machine's. init() makes a fresh temporary folder and points two
 * environment variables into it, which is how RegionSetting() and WriteStringToRegistry(), which
 * take no path, reach the test's files. The tests put raw bytes in place with writeAll(), call
 * those functions, and compare the value read or the bytes that readAll() finds afterwards.
 * cleanup() undoes permissions and variables so that no test inherits another's state.
 */
#include "core/regionsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vaduru;

namespace {

// Key paths are given without their root, which WriteStringToRegistry() and Key::open() take as a
// separate argument; in the files the root's name stands in front of the path.
const QString kInternational = QStringLiteral("Control Panel\\International");
const QString kOracle = QStringLiteral("SOFTWARE\\ORACLE");

// A file that is missing or cannot be opened reads as empty, so a test that expects content fails
// on the comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file. The local QFile closes on return, so the bytes are on disk before the
// code under test reads them. A failed QVERIFY leaves only this helper: the test is marked failed,
// but its caller runs on.
void writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

class TestRegionSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsEachKindOfValue_data();
    void readsEachKindOfValue();
    void missingValueKeyOrFileGivesTheDefault();
    void indexOutsideTheTableReadsTheUnnamedValue();
    void writtenValueReadsBackWithoutTerminator();
    void writeKeepsTheRestOfTheFile();
    void readOnlyMachineFileRefusesTheWrite();
    void damagedFileIsNeitherReadNorOverwritten();

private:
    QString machineFile() const { return m_folder->filePath(QStringLiteral("machine.reg")); }
    QString userFile() const { return m_folder->filePath(QStringLiteral("user/user.reg")); }

    // Owns the folder and everything in it; machineFile() and userFile() go through it, so they
    // may be called only between init() and the reset in cleanup().
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestRegionSettings::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // Only the paths are set here. Neither file exists until a test or the code under test makes
    // it, which some tests rely on.
    qputenv(registry::Locations::kMachineVariable, machineFile().toLocal8Bit());
    qputenv(registry::Locations::kUserVariable, userFile().toLocal8Bit());
    // QFile does not create folders, so writeAll() could not open user/user.reg without this.
    QDir().mkpath(m_folder->filePath(QStringLiteral("user")));
}

void TestRegionSettings::cleanup()
{
    // Gives back the write permission that readOnlyMachineFileRefusesTheWrite() takes away, so
    // that the file can be removed on any platform. It has to come before the reset, since
    // machineFile() needs the folder object.
    QFile::setPermissions(machineFile(), QFile::ReadOwner | QFile::WriteOwner);
    m_folder.reset();
    qunsetenv(registry::Locations::kMachineVariable);
    qunsetenv(registry::Locations::kUserVariable);
}

void TestRegionSettings::readsEachKindOfValue_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("string") << QByteArray(R"("sDecimal"=",")") << QStringLiteral(",");
    QTest::newRow("quotes and backslashes") << QByteArray(R"("sDecimal"="a\"b\\c")") << QStringLiteral("a\"b\\c");
    // The text ends at the first NUL: of the bytes 2c,00,2e only the comma is read.
    QTest::newRow("NUL in the middle") << QByteArray("\"sDecimal\"=hex(1):2c,00,2e") << QStringLiteral(",");
    QTest::newRow("terminating NUL") << QByteArray("\"sDecimal\"=hex(1):2e,00") << QStringLiteral(".");
    // A value that exists but is empty gives an empty text, not the default.
    QTest::newRow("zero length") << QByteArray(R"("sDecimal"="")") << QString();
    // One byte is one character, so f1 gives U+00F1; taken as UTF-8 the lone byte would be
    // invalid.
    QTest::newRow("8-bit text") << QByteArray("\"sDecimal\"=hex(1):f1") << QStringLiteral("ñ");
    // Binary data is read as a little-endian number: 2a,01,00,00 is 0x012a, that is 298.
    QTest::newRow("binary, four bytes") << QByteArray("\"sDecimal\"=hex:2a,01,00,00") << QStringLiteral("298");
    QTest::newRow("binary, negative") << QByteArray("\"sDecimal\"=hex:ff,ff,ff,ff") << QStringLiteral("-1");
    // Fewer than four bytes are still a number: 05,01 is 0x0105, that is 261.
    QTest::newRow("binary, two bytes") << QByteArray("\"sDecimal\"=hex:05,01") << QStringLiteral("261");
    // Five bytes do not fit the number, and here the default is given; the row below, a type that
    // is not read, gives an empty text instead.
    QTest::newRow("binary too long") << QByteArray("\"sDecimal\"=hex:01,02,03,04,05") << QStringLiteral("dflt");
    QTest::newRow("other type") << QByteArray("\"sDecimal\"=dword:00000007") << QString();
    QTest::newRow("name in any case") << QByteArray(R"("SDECIMAL"=",")") << QStringLiteral(",");
    // clang-format on
}

void TestRegionSettings::readsEachKindOfValue()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    // The key is spelled in lower case on purpose: finding it shows that key names match in any
    // case.
    writeAll(userFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\control panel\\international]\n" + line + "\n");
    // Index 16 is sDecimal. The default is a text that no row stores, so falling back cannot be
    // mistaken for a value read.
    QCOMPARE(RegionSetting(16, QStringLiteral("dflt")), expected);
}

void TestRegionSettings::missingValueKeyOrFileGivesTheDefault()
{
    // No files at all: a workstation without the keys.
    QCOMPARE(RegionSetting(37, QStringLiteral("no oracle")), QStringLiteral("no oracle"));
    QCOMPARE(RegionSetting(21, QString()), QString());

    writeAll(userFile(), "[HKEY_CURRENT_USER\\Control Panel\\International]\n\"sDecimal\"=\",\"\n");
    writeAll(machineFile(), "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\n\"ORACLE_HOME\"=\"/opt\"\n");
    QCOMPARE(RegionSetting(16, QString()), QStringLiteral(","));
    QCOMPARE(RegionSetting(21, QString()), QString());                           // sThousand missing
    QCOMPARE(RegionSetting(37, QStringLiteral("dflt")), QStringLiteral("dflt")); // NLS_DATE_FORMAT missing

    // Each index reads from its own hive only.
    writeAll(userFile(), "[HKEY_CURRENT_USER\\Control Panel\\International]\n\"NLS_DATE_FORMAT\"=\"x\"\n");
    // The name now stands in the user's file, but index 37 looks only in the machine's, which
    // still holds nothing but ORACLE_HOME.
    QCOMPARE(RegionSetting(37, QStringLiteral("dflt")), QStringLiteral("dflt"));
}

void TestRegionSettings::indexOutsideTheTableReadsTheUnnamedValue()
{
    QCOMPARE(RegionSettingName(0), QStringLiteral("iCountry"));
    QCOMPARE(RegionSettingName(20), QStringLiteral("sShortDate"));
    QCOMPARE(RegionSettingName(36), QStringLiteral("sNegativeSign"));
    QCOMPARE(RegionSettingName(37), QStringLiteral("NLS_DATE_FORMAT"));
    // In this format @ marks a key's unnamed value.
    writeAll(userFile(), "[HKEY_CURRENT_USER\\Control Panel\\International]\n@=\"unnamed\"\n\"sList\"=\";\"\n");
    // Names run from 0 to 37, so 38 and -1 are just outside on either side. Neither is an error:
    // both read the unnamed value of the user's International key, and the default is not used.
    QCOMPARE(RegionSetting(38, QStringLiteral("dflt")), QStringLiteral("unnamed"));
    QCOMPARE(RegionSetting(-1, QStringLiteral("dflt")), QStringLiteral("unnamed"));
    QCOMPARE(RegionSetting(18, QStringLiteral("dflt")), QStringLiteral(";"));
}

void TestRegionSettings::writtenValueReadsBackWithoutTerminator()
{
    // Neither the file nor the keys exist yet: both are made.
    QVERIFY(WriteStringToRegistry(registry::kLocalMachine, kOracle, QStringLiteral("NLS_DATE_FORMAT"),
                                  QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(RegionSetting(37, QString()), QStringLiteral("dd/MM/yyyy"));
    const std::optional<registry::Key> key = registry::Key::open(registry::kLocalMachine, kOracle);
    QVERIFY(key);
    // Compares the stored bytes themselves, since RegionSetting() stops at a NUL and would hide a
    // terminator written by mistake. The name is asked for in lower case to show that lookup
    // ignores case.
    QCOMPARE(key->value(QStringLiteral("nls_date_format"))->data, QByteArray("dd/MM/yyyy"));
    QVERIFY(readAll(machineFile())
                .contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\n\"NLS_DATE_FORMAT\"=\"dd/MM/yyyy\"\n"));

    QVERIFY(
        WriteStringToRegistry(registry::kCurrentUser, kInternational, QStringLiteral("sDecimal"), QStringLiteral(".")));
    QVERIFY(
        WriteStringToRegistry(registry::kCurrentUser, kInternational, QStringLiteral("SDECIMAL"), QStringLiteral(",")));
    // The second write used another case of the name and still replaced what the first one stored.
    QCOMPARE(RegionSetting(16, QString()), QStringLiteral(","));
    QCOMPARE(readAll(userFile()).count("ecimal"), 1); // one value, not two
    QVERIFY(!readAll(machineFile()).contains("sDecimal"));

    // A root that is not kept here takes nothing.
    QVERIFY(!WriteStringToRegistry(qint32(0x80000000u), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")));
}

void TestRegionSettings::writeKeepsTheRestOfTheFile()
{
    // One value of each kind, plus a second key, so that a write which reorders, reformats or
    // drops what it was not asked to change shows up. The "raw" line would lose its bytes after
    // the NUL if it were rewritten as quoted text.
    const QByteArray before =
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\International]\n\"sThousand\"=\".\"\n"
        "\"raw\"=hex(1):2c,00,2e\n\"bin\"=hex:01,02\n\"dw\"=dword:0000002a\n\"odd\"=hex(7):61,00\n"
        "\n[HKEY_CURRENT_USER\\Software\\Other]\n@=\"kept\"\n";
    writeAll(userFile(), before);
    QVERIFY(WriteStringToRegistry(registry::kCurrentUser, kInternational, QStringLiteral("sThousand"),
                                  QStringLiteral(",")));
    QByteArray expected = before;
    expected.replace("\"sThousand\"=\".\"", "\"sThousand\"=\",\"");
    // Compared byte for byte: only the sThousand line may differ.
    QCOMPARE(readAll(userFile()), expected);
}

void TestRegionSettings::readOnlyMachineFileRefusesTheWrite()
{
    const QByteArray before = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\n\"NLS_DATE_FORMAT\"=\"DD-MON-RR\"\n";
    writeAll(machineFile(), before);
    QVERIFY(QFile::setPermissions(machineFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    QVERIFY(!WriteStringToRegistry(registry::kLocalMachine, kOracle, QStringLiteral("NLS_DATE_FORMAT"),
                                   QStringLiteral("dd/MM/yyyy")));
    // Adding a new key is refused just as changing an existing value is.
    QVERIFY(!WriteStringToRegistry(registry::kLocalMachine, QStringLiteral("SOFTWARE\\New"), QStringLiteral("v"),
                                   QStringLiteral("x")));
    QCOMPARE(readAll(machineFile()), before);
    // A refused write does not affect reading: the old value is still found.
    QCOMPARE(RegionSetting(37, QString()), QStringLiteral("DD-MON-RR"));
    // The user's hive is a file of its own and still takes writes.
    QVERIFY(
        WriteStringToRegistry(registry::kCurrentUser, kInternational, QStringLiteral("sDecimal"), QStringLiteral(".")));

    // A machine file that cannot be made at all (its folder would be a file).
    qputenv(registry::Locations::kMachineVariable, (machineFile() + QStringLiteral("/inside.reg")).toLocal8Bit());
    // The path goes through machine.reg as if it were a folder, so the file can be neither found
    // nor created. The write reports false, and the read below falls back to its default.
    QVERIFY(!WriteStringToRegistry(registry::kLocalMachine, kOracle, QStringLiteral("NLS_DATE_FORMAT"),
                                   QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(RegionSetting(37, QStringLiteral("dflt")), QStringLiteral("dflt"));
}

void TestRegionSettings::damagedFileIsNeitherReadNorOverwritten()
{
    // The last line lacks the quotes round its name, which makes the whole file unreadable: even
    // the well-formed sDecimal line above it is not used.
    const QByteArray damaged = "[HKEY_CURRENT_USER\\Control Panel\\International]\n\"sDecimal\"=\",\"\nsThousand=.\n";
    writeAll(userFile(), damaged);
    QCOMPARE(RegionSetting(16, QStringLiteral("dflt")), QStringLiteral("dflt"));
    // Refused because saving would replace the file with only what could be understood of it; the
    // bytes must stay as they were.
    QVERIFY(!WriteStringToRegistry(registry::kCurrentUser, kInternational, QStringLiteral("sDecimal"),
                                   QStringLiteral(".")));
    QCOMPARE(readAll(userFile()), damaged);
}

QTEST_GUILESS_MAIN(TestRegionSettings)
#include "tst_regionsettings.moc"
