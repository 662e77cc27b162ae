#pragma once

// The export of what a list window's grid shows into a spreadsheet: one sheet named by the
// window, a bold header line with the captions of the visible columns, one line per row. The
// workbook is an .xlsx file in a private temporary folder, opened with the desktop's default
// program. Where no program opens it, the workbook is kept in the user's documents folder and
// the failure names it there, so that the export is not lost.

#include "platform/base/failure.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace ui {
class Grid;
}

namespace spreadsheet {

// Where a visible grid column lands in the sheet.
enum class ColumnPlacement {
    DisplayPosition, // the column's place in the grid's display order
    PackedVisible,   // the visible columns side by side from column A, in the grid's column order
};

// The failures of an export. The one a window may answer in words of its own is the file that
// cannot be written ("Descarga cancelada").
inline constexpr qint32 kCannotWriteFile = 32755;
inline constexpr qint32 kCannotOpenSpreadsheet = 429;

class ExportFailure : public ui::Failure {
public:
    using ui::Failure::Failure;
};

// One cell as it goes into the sheet.
struct Cell {
    enum class Kind { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    QVariant value; // QString, double or QDate
};

// The sheet built from a grid: the captions and cells by 0-based sheet column (an empty caption
// and empty cells where no grid column lands).
struct Sheet {
    QString name;
    QStringList header;
    QList<QList<Cell>> rows;
};

// The sheet of what the grid shows. Check-box columns read "Si" for a ticked cell and "No"
// otherwise; dates are real dates, shown dd/mm/yyyy; numbers stay numbers; everything else is
// its text. Reading moves the grid's current row through every row and leaves it on the first.
Sheet sheetFromGrid(ui::Grid &grid, const QString &sheetName, ColumnPlacement placement);

// Writes the sheet as the workbook file at path (header font "MS Sans Serif" 8 bold, cells 8,
// columns as wide as their widest text). Throws ExportFailure kCannotWriteFile.
void writeWorkbook(const Sheet &sheet, const QString &path);

// Hands the written file to the desktop. The verdict false says no program took it, and may come
// after the call returned (the desktop's opener says so when it ends); an opener that handed the
// file on need never tell.
using OpenVerdict = std::function<void(bool opened)>;
using Opener = std::function<void(const QString &path, const OpenVerdict &verdict)>;
void setOpener(Opener opener); // empty: the desktop's default program (xdg-open)
// The desktop's default program: xdg-open, whose own failure (no program for the file's type,
// or no xdg-open) is a verdict of false.
void openOnDesktop(const QString &path, const OpenVerdict &verdict);

// Where a workbook that no program opened is kept: the user's documents folder.
QString keptWorkbooksFolder();

// Told when no program opened the workbook: an ExportFailure kCannotOpenSpreadsheet whose
// description names the workbook where it was kept. It may come after the export returned.
using OpenFailed = std::function<void(const ExportFailure &failure)>;

// The whole export: the sheet, its file in a new private folder, the opener. Shows the busy
// pointer while it runs. Returns the file written. A file that cannot be written stops the
// export with ExportFailure kCannotWriteFile; a file no program opens is moved to the kept
// workbooks' folder and reported to openFailed.
QString ExportarHojaCalculo(ui::Grid &grid, const QString &sheetName, ColumnPlacement placement,
                            const OpenFailed &openFailed);

} // namespace spreadsheet
