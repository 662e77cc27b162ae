#include "platform/spreadsheet/spreadsheet.h"
#include "platform/ui/grid.h"
#include "tests/support/sheetreader.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using spreadsheet::ColumnPlacement;
using testing::SheetReader;

namespace {

// Four columns: a number, a check box, a date shown dd/mm/yyyy and a hidden text, moved so
// that the display order differs from the column order.
void fill(ui::Grid &grid, int rows = 2)
{
    QVector<db::Recordset::Row> values;
    for (int row = 1; row <= rows; ++row)
        values << db::Recordset::Row{row * 1000.5, row == 1 ? QVariant(-1) : QVariant(), u"2010-12-31"_s, u"oculto"_s,
                                     u"casa %1"_s.arg(row)};
    grid.bind(db::Recordset({u"monto"_s, u"marca"_s, u"fecha"_s, u"secreto"_s, u"casa"_s}, values));
    grid.column(u"monto"_s).setCaption(u"Monto"_s).setFormat(u"###,##0.00"_s);
    grid.column(u"marca"_s).setCaption(u"M"_s).setCheckBox(true);
    grid.column(u"fecha"_s).setCaption(u"Fecha"_s).setFormat(u"dd/mm/yyyy"_s);
    grid.column(u"secreto"_s).setCaption(u"S"_s).setVisible(false);
    grid.column(u"casa"_s).setCaption(u"Casa"_s).setPosition(1);
}

} // namespace

class TestSpreadsheet : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test's exports land in a folder of its own, removed with the test.
        m_temporary = std::make_unique<QTemporaryDir>();
        qputenv("TMPDIR", QFile::encodeName(m_temporary->path()));
        m_opened.clear();
        spreadsheet::setOpener([this](const QString &path, const spreadsheet::OpenVerdict &verdict) {
            m_opened << path;
            verdict(true);
        });
    }
    void cleanup()
    {
        spreadsheet::setOpener({});
        qunsetenv("TMPDIR");
        m_temporary.reset();
    }
    void exportReadBack_data();
    void exportReadBack();
    void valuesFontsAndDates();
    void failingWriteIsReported();
    void noProgramToOpenIsReported();
    void desktopOpenerFailures();

private:
    std::unique_ptr<QTemporaryDir> m_temporary;
    QStringList m_opened;
};

void TestSpreadsheet::exportReadBack_data()
{
    // clang-format off
    QTest::addColumn<int>("placement");
    QTest::addColumn<QStringList>("header");
    // Display positions keep the hidden column's place empty; packing closes it up.
    QTest::newRow("display position") << int(ColumnPlacement::DisplayPosition) << QStringList{u"Casa"_s, u"Monto"_s, u"M"_s, u"Fecha"_s, QString()};
    QTest::newRow("packed visible") << int(ColumnPlacement::PackedVisible) << QStringList{u"Monto"_s, u"M"_s, u"Fecha"_s, u"Casa"_s, QString()};
    // clang-format on
}

void TestSpreadsheet::exportReadBack()
{
    QFETCH(int, placement);
    QFETCH(QStringList, header);
    ui::Grid grid;
    fill(grid);
    const QString path =
        spreadsheet::ExportarHojaCalculo(grid, u"KAV Operaciones Cerradas"_s, ColumnPlacement(placement), {});
    QCOMPARE(m_opened, QStringList{path});
    QVERIFY(QFileInfo(path).dir().dirName().startsWith(u"dud2-export-"_s));
    QCOMPARE(QFile(QFileInfo(path).absolutePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    const SheetReader sheet(path);
    QVERIFY2(sheet.error().isEmpty(), qPrintable(sheet.error()));
    QCOMPARE(sheet.sheetName(), u"KAV Operaciones Cerradas"_s);
    QStringList read;
    for (int column = 1; column <= header.size(); ++column)
        read << sheet.text(1, column);
    QCOMPARE(read, header);
    QCOMPARE(sheet.rowCount(), 3);
    for (int column = 1; column <= sheet.columnCount(); ++column)
        QVERIFY(sheet.text(2, column) != u"oculto"_s);
    QCOMPARE(grid.currentRow(), 0);
}

void TestSpreadsheet::valuesFontsAndDates()
{
    ui::Grid grid;
    fill(grid, 1);
    const QString path = spreadsheet::ExportarHojaCalculo(grid, u"Hoja"_s, ColumnPlacement::PackedVisible, {});
    const SheetReader sheet(path);
    const testing::SheetCell title = sheet.cell(1, 1);
    QCOMPARE(title.font, u"MS Sans Serif"_s);
    QVERIFY(title.bold);
    QCOMPARE(title.size, 8.0);
    const testing::SheetCell amount = sheet.cell(2, 1);
    QCOMPARE(amount.value, QVariant(1000.5));
    QVERIFY(!amount.bold);
    QCOMPARE(amount.size, 8.0);
    QCOMPARE(sheet.text(2, 2), u"Si"_s);
    // A date is a real date shown day first: 31 December reads as 31/12/2010, never 12/31/2010.
    const testing::SheetCell day = sheet.cell(2, 3);
    QVERIFY(day.isDate());
    QCOMPARE(day.numberFormat, u"dd/mm/yyyy"_s);
    QCOMPARE(day.date(), QDate(2010, 12, 31));
    QCOMPARE(sheet.text(2, 4), u"casa 1"_s);

    ui::Grid unticked;
    fill(unticked, 2);
    unticked.setCurrentRow(1);
    const SheetReader second(spreadsheet::ExportarHojaCalculo(unticked, u"Hoja"_s, ColumnPlacement::PackedVisible, {}));
    QCOMPARE(second.text(3, 2), u"No"_s); // an empty check box
    QCOMPARE(second.rowCount(), 3);       // every row, whatever row was current
}

void TestSpreadsheet::failingWriteIsReported()
{
    ui::Grid grid;
    fill(grid);
    QTemporaryDir scratch;
    QFile plainFile(scratch.filePath(u"file"_s));
    QVERIFY(plainFile.open(QIODevice::WriteOnly));
    // A temporary folder that is missing, or is a file: nothing written, nothing opened.
    for (const QString &folder : {scratch.filePath(u"missing/folder"_s), plainFile.fileName()}) {
        qputenv("TMPDIR", QFile::encodeName(folder));
        try {
            spreadsheet::ExportarHojaCalculo(grid, u"Hoja"_s, ColumnPlacement::PackedVisible, {});
            QFAIL("the export reported success");
        } catch (const spreadsheet::ExportFailure &failure) {
            QCOMPARE(failure.number(), spreadsheet::kCannotWriteFile);
        }
    }
    QVERIFY(m_opened.isEmpty());
    QVERIFY(!QFileInfo::exists(u"Hoja.xlsx"_s));

    // The workbook itself refuses a place it cannot write.
    spreadsheet::Sheet sheet{u"Hoja"_s, {u"A"_s}, {}};
    QVERIFY_THROWS_EXCEPTION(spreadsheet::ExportFailure,
                             spreadsheet::writeWorkbook(sheet, scratch.filePath(u"no/such/libro.xlsx"_s)));
}

// No program takes the workbook: the failure names it whole, kept in the documents folder and
// not in the temporary one, which goes.
void TestSpreadsheet::noProgramToOpenIsReported()
{
    const QString home = m_temporary->filePath(u"home"_s);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + u"/config"_s));
    const auto restoreHome = qScopeGuard([home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME")] {
        qputenv("HOME", home);
        config.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", config);
    });
    spreadsheet::OpenVerdict pending;
    spreadsheet::setOpener([&pending](const QString &, const spreadsheet::OpenVerdict &verdict) { pending = verdict; });
    QList<spreadsheet::ExportFailure> failures;
    ui::Grid grid;
    fill(grid);
    const QString written = spreadsheet::ExportarHojaCalculo(
        grid, u"Hoja"_s, ColumnPlacement::PackedVisible,
        [&failures](const spreadsheet::ExportFailure &failure) { failures << failure; });
    QVERIFY(failures.isEmpty()); // no verdict yet: the export has returned
    QVERIFY(pending);
    pending(false);
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures[0].number(), spreadsheet::kCannotOpenSpreadsheet);
    const QString kept = failures[0].description().section(u" en "_s, -1);
    QVERIFY2(kept.startsWith(spreadsheet::keptWorkbooksFolder() + u'/'), qPrintable(failures[0].description()));
    QVERIFY2(kept.startsWith(home), qPrintable(kept));
    QVERIFY(kept.endsWith(u".xlsx"_s));
    QCOMPARE(SheetReader(kept).sheetName(), u"Hoja"_s);
    QVERIFY(!QFileInfo::exists(written));
    QVERIFY(!QFileInfo::exists(QFileInfo(written).absolutePath()));

    // A second export of the same sheet keeps a workbook of its own.
    spreadsheet::ExportarHojaCalculo(grid, u"Hoja"_s, ColumnPlacement::PackedVisible,
                                     [&failures](const spreadsheet::ExportFailure &failure) { failures << failure; });
    pending(false);
    QCOMPARE(failures.size(), 2);
    QVERIFY(failures[1].description() != failures[0].description());
    QCOMPARE(QDir(spreadsheet::keptWorkbooksFolder()).entryList({u"*.xlsx"_s}, QDir::Files).size(), 2);
}

// The desktop's opener: xdg-open's own failure (exit 3, no program for the type) and an xdg-open
// that is not there say the file was not opened.
void TestSpreadsheet::desktopOpenerFailures()
{
    const QByteArray path = qgetenv("PATH");
    const auto restorePath = qScopeGuard([path] { qputenv("PATH", path); });
    const QString bin = m_temporary->filePath(u"bin"_s);
    QVERIFY(QDir().mkpath(bin));
    const auto opener = [&bin](const QByteArray &exitCode) {
        QFile script(bin + u"/xdg-open"_s);
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\nexit " + exitCode + "\n");
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    };
    qputenv("PATH", QFile::encodeName(bin));
    QList<bool> verdicts;
    const auto record = [&verdicts](bool opened) { verdicts << opened; };

    spreadsheet::openOnDesktop(u"/nowhere/libro.xlsx"_s, record); // no xdg-open at all
    QCOMPARE(verdicts, QList<bool>{false});

    opener("3");
    spreadsheet::openOnDesktop(u"/nowhere/libro.xlsx"_s, record);
    QTRY_COMPARE(verdicts, (QList<bool>{false, false}));
}

QTEST_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
