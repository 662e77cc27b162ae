/*
 * Exports a grid to an .xlsx workbook and hands it to the desktop. The grid is first copied into a
 * Sheet of typed cells, which libxlsxwriter then writes into a new temporary folder; the path goes
 * to the installed opener or, without one, to xdg-open. Failures to write are thrown as
 * ExportFailure before anything is opened. Failures to open come through a verdict callback,
 * perhaps after the export has returned, and the workbook is then moved to a lasting folder. The
 * installed opener is shared by the whole process.
 */
#include "platform/spreadsheet/spreadsheet.h"

#include "platform/ui/busypointer.h"
#include "platform/ui/displayformat.h"
#include "platform/ui/grid.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

namespace spreadsheet {

namespace {

const char *const kFont = "MS Sans Serif";
constexpr double kFontSize = 8;
const char *const kDateFormat = "dd/mm/yyyy";

// Made on first use; while it is empty, ExportarHojaCalculo falls back on openOnDesktop.
Opener &opener()
{
    static Opener installed;
    return installed;
}

QDate dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString();
    // The first ten characters are enough for an ISO date and cut off a time that follows it. The
    // second form must match the whole text; when neither fits, the result is an invalid date and
    // the caller goes on to other kinds.
    QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    return date;
}

// Chooses the cell's kind, and the order decides: check box, missing value, date, number, text.
Cell cellOf(const QVariant &value, const QString &format, bool checkBox)
{
    if (checkBox) {
        // A missing value counts as not ticked, so a check box column says "No" where other
        // columns stay empty.
        const bool ticked = value.isValid() && !value.isNull() && value.toInt() != 0;
        return {Cell::Kind::Text, ticked ? QStringLiteral("Si") : QStringLiteral("No")};
    }
    if (!value.isValid() || value.isNull())
        return {};
    const bool dateColumn = ui::isDateFormat(format);
    // A date column may deliver its dates as text. What cannot be read as a date falls through and
    // is exported as a number or text instead of being lost.
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime || dateColumn) {
        const QDate date = dateOf(value);
        if (date.isValid())
            return {Cell::Kind::Date, date};
    }
    if (ui::isNumericValue(value))
        return {Cell::Kind::Number, value.toDouble()};
    const QString text = value.toString();
    return text.isEmpty() ? Cell{} : Cell{Cell::Kind::Text, text};
}

// The sheet column of each grid column (0-based; -1: not exported), in the grid's column order.
QList<int> sheetColumns(ui::Grid &grid, ColumnPlacement placement)
{
    // With three columns at positions 1 to 3 and the second hidden, PackedVisible gives 0, -1, 1;
    // the other placement gives 0, -1, 2 and leaves a gap in the sheet.
    QList<int> result;
    int packed = 0;
    for (int number = 1; number <= grid.columnCount(); ++number) {
        const ui::GridColumn column = grid.column(number);
        if (!column.isVisible())
            result << -1;
        else if (placement == ColumnPlacement::PackedVisible)
            result << packed++;
        else
            result << column.position() - 1;
    }
    return result;
}

// The width of a cell's text in characters, for the column widths.
int textWidth(const Cell &cell)
{
    switch (cell.kind) {
    case Cell::Kind::Empty: return 0;
    case Cell::Kind::Date: return 10;
    // Measured with two decimals and two characters to spare: 1234.5 counts as "1234.50", 7 + 2 =
    // 9.
    case Cell::Kind::Number: return int(QString::number(cell.value.toDouble(), 'f', 2).size()) + 2;
    case Cell::Kind::Text: return int(cell.value.toString().size());
    }
    return 0;
}

[[noreturn]] void cannotWrite(const QString &path, const QString &reason)
{
    throw ExportFailure(
        kCannotWriteFile,
        QStringLiteral("No se pudo escribir el archivo %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

// Frees the workbook when an exception leaves writeWorkbook early. The result of closing is
// dropped here, so the normal path closes the workbook itself to see it.
struct WorkbookCloser {
    void operator()(lxw_workbook *workbook) const
    {
        if (workbook)
            workbook_close(workbook);
    }
};

} // namespace

// Reads the rows by moving the grid's own current row from first to last, and leaves the grid on
// its first row.
Sheet sheetFromGrid(ui::Grid &grid, const QString &sheetName, ColumnPlacement placement)
{
    Sheet sheet;
    sheet.name = sheetName;
    const QList<int> targets = sheetColumns(grid, placement);
    // One more than the highest target: 0, -1, 2 gives 3. When every column is hidden the highest
    // is -1 and the width 0.
    const int width = targets.isEmpty() ? 0 : *std::max_element(targets.begin(), targets.end()) + 1;
    // A header that stays null marks a sheet column with no grid column behind it; writeWorkbook
    // writes no caption there.
    sheet.header = QStringList(width, QString());
    for (int number = 1; number <= grid.columnCount(); ++number)
        if (targets[number - 1] >= 0)
            sheet.header[targets[number - 1]] = grid.column(number).caption();
    grid.moveFirst();
    while (!grid.eof()) {
        // Each row is as wide as the header, which writeWorkbook counts on.
        QList<Cell> row(width);
        for (int number = 1; number <= grid.columnCount(); ++number) {
            if (targets[number - 1] < 0)
                continue;
            const ui::GridColumn column = grid.column(number);
            row[targets[number - 1]] = cellOf(grid.value(number), column.format(), column.isCheckBox());
        }
        sheet.rows << row;
        grid.moveNext();
    }
    grid.moveFirst();
    return sheet;
}

void writeWorkbook(const Sheet &sheet, const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    // The library's own temporary files go beside the workbook instead of into its default folder.
    options.tmpdir = const_cast<char *>(folder.constData());
    lxw_workbook *raw = workbook_new_opt(file.constData(), &options);
    if (!raw)
        cannotWrite(path, QStringLiteral("no se pudo crear el libro"));
    // From here on every throw closes the workbook, which also frees its sheets and formats.
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(raw);
    lxw_worksheet *worksheet = workbook_add_worksheet(raw, sheet.name.toUtf8().constData());
    if (!worksheet)
        cannotWrite(path, QStringLiteral("nombre de hoja no válido"));

    // The formats belong to the workbook and must not be freed here.
    const auto font = [raw](bool bold, const char *numberFormat = nullptr) {
        lxw_format *format = workbook_add_format(raw);
        format_set_font_name(format, kFont);
        format_set_font_size(format, kFontSize);
        if (bold)
            format_set_bold(format);
        if (numberFormat)
            format_set_num_format(format, numberFormat);
        return format;
    };
    lxw_format *header = font(true);
    lxw_format *plain = font(false);
    lxw_format *date = font(false, kDateFormat);

    // One entry for each header, indexed below by the cells' columns too: no row may be wider than
    // the header.
    QList<int> widths(sheet.header.size(), 0);
    // Turns an error code of the library into an ExportFailure that names the file.
    const auto check = [&](lxw_error error) {
        if (error != LXW_NO_ERROR)
            cannotWrite(path, QString::fromUtf8(lxw_strerror(error)));
    };
    for (int column = 0; column < sheet.header.size(); ++column) {
        if (sheet.header[column].isNull())
            continue;
        check(
            worksheet_write_string(worksheet, 0, lxw_col_t(column), sheet.header[column].toUtf8().constData(), header));
        widths[column] = int(sheet.header[column].size());
    }
    for (int line = 0; line < sheet.rows.size(); ++line) {
        // Row 0 holds the captions, so the first data row is row 1.
        const auto row = lxw_row_t(line + 1);
        for (int column = 0; column < sheet.rows[line].size(); ++column) {
            const Cell &cell = sheet.rows[line][column];
            const auto col = lxw_col_t(column);
            widths[column] = std::max(widths[column], textWidth(cell));
            switch (cell.kind) {
            // The library ignores a blank cell that has no format, so the plain one is passed.
            case Cell::Kind::Empty: check(worksheet_write_blank(worksheet, row, col, plain)); break;
            case Cell::Kind::Text:
                check(worksheet_write_string(worksheet, row, col, cell.value.toString().toUtf8().constData(), plain));
                break;
            case Cell::Kind::Number:
                check(worksheet_write_number(worksheet, row, col, cell.value.toDouble(), plain));
                break;
            case Cell::Kind::Date: {
                const QDate day = cell.value.toDate();
                // A sheet stores a date as a number; the date format is what makes it show as day,
                // month and year.
                lxw_datetime when{day.year(), day.month(), day.day(), 0, 0, 0};
                check(worksheet_write_datetime(worksheet, row, col, &when, date));
                break;
            }
            }
        }
    }
    // Done last, when the longest text of each column is known: a caption of 6 characters over
    // cells of 10 gives 10 + 2 = 12. Columns without any text keep the default width.
    for (int column = 0; column < widths.size(); ++column)
        if (widths[column] > 0)
            check(worksheet_set_column(worksheet, lxw_col_t(column), lxw_col_t(column), widths[column] + 2, nullptr));
    // Given up by the pointer first, or its closer would close the workbook a second time. The
    // file is put together only in this call, so a full disk shows up here.
    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR)
        cannotWrite(path, QString::fromUtf8(lxw_strerror(closed)));
}

// Replaces the opener for all later exports; an empty one brings openOnDesktop back.
void setOpener(Opener installed)
{
    opener() = std::move(installed);
}

// Calls verdict only with false; a successful opening is never reported. The call may come at
// once, when xdg-open is not installed, or later from the event loop.
void openOnDesktop(const QString &path, const OpenVerdict &verdict)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        verdict(false);
        return;
    }
    // xdg-open may run the program it found in its own foreground, for as long as the user works
    // in it: the export does not wait for it. Its failures are its exit codes 1 to 4 (no program
    // for the file's type among them). The process has no parent, so that the program it started
    // outlives the terminal; it deletes itself when it ends.
    auto *process = new QProcess;
    // The verdict is captured by copy, as this function has long returned when the process ends.
    QObject::connect(process, &QProcess::finished, process, [process, verdict](int code, QProcess::ExitStatus) {
        process->deleteLater();
        if (code >= 1 && code <= 4)
            verdict(false);
    });
    // A process that did not start never emits finished, so it is deleted and reported here. Other
    // errors are left to the handler above, or the verdict could come twice.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, verdict](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        verdict(false);
    });
    // Started after both connections, so that no early failure is missed. The path is an argument
    // of its own, without a shell, so blanks in the sheet's name need no quoting.
    process->start(program, {path});
}

QString keptWorkbooksFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents folder the home folder serves.
    return documents.isEmpty() ? QDir::homePath() : documents;
}

namespace {

// Moves the workbook out of its temporary folder into the kept workbooks' folder, under a name
// of its own (the sheet's and the time of the export); the path it has then.
QString keepWorkbook(const QString &path, const QString &sheetName)
{
    const QDir folder(keptWorkbooksFolder());
    // Whenever the move fails the old path is returned, so the message to the user still names the
    // place where the workbook is.
    if (!folder.mkpath(QStringLiteral(".")))
        return path;
    const QString stem = sheetName + QDateTime::currentDateTime().toString(QStringLiteral(" yyyy-MM-dd HH.mm.ss"));
    QString kept = folder.absoluteFilePath(stem + QStringLiteral(".xlsx"));
    // A second export of the same sheet within the same second gets " (2)" before the extension,
    // the next one " (3)".
    for (int copy = 2; QFileInfo::exists(kept); ++copy)
        kept = folder.absoluteFilePath(QStringLiteral("%1 (%2).xlsx").arg(stem).arg(copy));
    if (!QFile::rename(path, kept))
        return path;
    QDir().rmdir(QFileInfo(path).absolutePath()); // the private folder, now empty
    return kept;
}

ExportFailure noProgramFor(const QString &path)
{
    return ExportFailure(kCannotOpenSpreadsheet,
                         QStringLiteral("No hay un programa que abra la hoja de cálculo; el libro quedó guardado en %1")
                             .arg(QDir::toNativeSeparators(path)));
}

} // namespace

// Copies the whole grid before it touches the disk, then writes, then opens. Failures up to the
// writing are thrown; a failure to open goes to openFailed, if there is one.
QString ExportarHojaCalculo(ui::Grid &grid, const QString &sheetName, ColumnPlacement placement,
                            const OpenFailed &openFailed)
{
    ui::BusyPointer busy; // for as long as the export runs, whichever way it ends
    const Sheet sheet = sheetFromGrid(grid, sheetName, placement);
    // A folder of its own for each export, readable by the user alone, left for the program
    // that opens the file.
    // A temporary folder that does not exist reads as empty: never write into the working folder.
    const QString temporary = QDir::tempPath();
    // The message names TMPDIR, as there is no folder to name.
    if (temporary.isEmpty())
        cannotWrite(qEnvironmentVariable("TMPDIR"), QStringLiteral("la carpeta temporal no existe"));
    QTemporaryDir folder(QDir(temporary).filePath(QStringLiteral("dud2-export-XXXXXX")));
    if (!folder.isValid())
        cannotWrite(temporary, folder.errorString());
    // The program that opens the file reads it after this function has returned, when the folder
    // would otherwise be deleted with its object.
    folder.setAutoRemove(false);
    const QString path = folder.filePath(sheetName + QStringLiteral(".xlsx"));
    writeWorkbook(sheet, path);
    // Everything is captured by copy, because the verdict may come after this function has
    // returned.
    const OpenVerdict verdict = [path, sheetName, openFailed](bool opened) {
        if (opened)
            return;
        // The workbook is moved even when nobody listens for the failure, so it does not stay
        // behind in the temporary folder.
        const ExportFailure failure = noProgramFor(keepWorkbook(path, sheetName));
        if (openFailed)
            openFailed(failure);
    };
    if (opener())
        opener()(path, verdict);
    else
        openOnDesktop(path, verdict);
    return path;
}

} // namespace spreadsheet
