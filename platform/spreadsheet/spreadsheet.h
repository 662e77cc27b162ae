#pragma once

// The export of what a list window's grid shows into a spreadsheet: one sheet named by the
// window, a bold header line with the captions of the visible columns, one line per row. The
// workbook is an .xlsx file in a private temporary folder, opened with the desktop's default
// program; nothing is saved anywhere else.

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

// Hands the written file to the desktop; false when no program took it.
using Opener = std::function<bool(const QString &path)>;
void setOpener(Opener opener); // empty: the desktop's default program

// The whole export: the sheet, its file in a new private folder, the opener. Shows the busy
// pointer while it runs. Returns the file written. A failing step stops the export and throws
// ExportFailure: kCannotWriteFile when the file cannot be written, kCannotOpenSpreadsheet when
// no program opens it.
QString ExportarHojaCalculo(ui::Grid &grid, const QString &sheetName, ColumnPlacement placement);

} // namespace spreadsheet
