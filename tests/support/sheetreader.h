#pragma once

// Reads back the first sheet of an .xlsx file the way a spreadsheet program would show it: the
// sheet's name, each cell's value (shared strings resolved, numbers as numbers) and its style
// (font, bold, size, number format). Small: only what the export writes.

#include <QHash>
#include <QString>
#include <QVariant>

namespace testing {

struct SheetCell {
    QVariant value; // QString, or double for a number (a date is the day's serial number)
    QString font;
    bool bold = false;
    double size = 0;
    QString numberFormat; // empty: general
    bool isDate() const { return numberFormat.contains(QLatin1String("yy")); }
    QDate date() const; // a date cell's day
};

class SheetReader {
public:
    // Empty sheet name and no cells when the file cannot be read; error() says why.
    explicit SheetReader(const QString &path);

    QString error() const { return m_error; }
    QString sheetName() const { return m_sheetName; }
    // 1-based row and column; a cell never written is empty.
    SheetCell cell(int row, int column) const { return m_cells.value(key(row, column)); }
    QString text(int row, int column) const;
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

private:
    static qint64 key(int row, int column) { return qint64(row) << 20 | column; }

    QString m_error;
    QString m_sheetName;
    QHash<qint64, SheetCell> m_cells;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace testing
