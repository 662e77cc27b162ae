// The grid's named styles and the rules that pick them: one per row (its row format), one per
// cell (its cell format, over the column's own cell style), and the header's and the header
// bands' styles. A row's style name is kept until its values or the rule change.
#include "platform/ui/gridmodel.h"

#include <QFont>

namespace ui {

// The style is looked up at most once per CellStyles object. The test asks whether the lookup has
// run, not whether it found a style, so a null result is kept too.
const GridStyle *GridModel::CellStyles::cell()
{
    if (!m_cell)
        m_cell = m_model.cellStyle(m_record, m_field);
    return *m_cell;
}

const GridStyle *GridModel::CellStyles::row()
{
    if (!m_row)
        m_row = m_model.rowStyle(m_record);
    return *m_row;
}

// A cell style's colours and emphases stand over the row style's; what it leaves unset the row
// style gives.
QVariant GridModel::CellStyles::data(int role)
{
    switch (role) {
    // For a colour the row style is asked only when the cell style leaves it unset, so the row
    // rule need not run for a cell with its own colour.
    case Qt::ForegroundRole:
        if (const GridStyle *style = cell(); style && style->text.isValid())
            return style->text;
        if (const GridStyle *style = row(); style && style->text.isValid())
            return style->text;
        return QVariant();
    case Qt::BackgroundRole:
        if (const GridStyle *style = cell(); style && style->background)
            return *style->background;
        if (const GridStyle *style = row(); style && style->background)
            return *style->background;
        return QVariant();
    case Qt::FontRole: {
        const GridStyle *cellStyle = cell();
        const GridStyle *rowStyle = row();
        // Emphases add up instead of replacing each other: an underlined cell in a bold row is
        // both, and a cell style without bold cannot switch off the row's.
        const bool bold = (cellStyle && cellStyle->bold) || (rowStyle && rowStyle->bold);
        const bool underline = (cellStyle && cellStyle->underline) || (rowStyle && rowStyle->underline);
        if (!bold && !underline)
            return QVariant();
        QFont font;
        font.setBold(bold);
        font.setUnderline(underline);
        return font;
    }
    default: return QVariant();
    }
}

QVariant GridModel::styleData(const GridStyle *style, int role) const
{
    if (!style)
        return QVariant();
    switch (role) {
    case Qt::ForegroundRole: return style->text.isValid() ? QVariant(style->text) : QVariant();
    case Qt::BackgroundRole: return style->background ? QVariant(*style->background) : QVariant();
    case Qt::FontRole: {
        if (!style->bold && !style->underline)
            return QVariant();
        QFont font;
        font.setBold(style->bold);
        font.setUnderline(style->underline);
        return font;
    }
    default: return QVariant();
    }
}

void GridModel::setStyle(const QString &name, const GridStyle &style)
{
    m_styles.insert(name, style);
    allCellsChanged();
    allHeadersChanged();
}

// The result points into m_styles, so use it at once and do not hold it across a setStyle call. An
// empty or unregistered name gives null.
const GridStyle *GridModel::style(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    auto it = m_styles.constFind(name);
    return it == m_styles.cend() ? nullptr : &it.value();
}

void GridModel::setRowFormat(std::function<QString(const GridRow &)> rule)
{
    m_rowFormat = std::move(rule);
    // The kept names came from the former rule; they are dropped before the views are told, so
    // that a repaint asks the new one.
    m_styleKnown.fill(false);
    allCellsChanged();
}

// Unlike the setters, this does not announce the change to the views.
void GridModel::clearFormatRules()
{
    m_rowFormat = nullptr;
    m_cellFormat = nullptr;
    m_styleKnown.fill(false);
}

QString GridModel::rowStyleName(int record) const
{
    if (!m_rowFormat || record < 0 || record >= m_rows.size())
        return QString();
    // A separate flag marks a kept name because an empty one is a valid answer: a rule that gives
    // record 3 no style is not run again for it. Both lists are indexed by record and must keep
    // pace with m_rows.
    if (!m_styleKnown[record]) {
        m_styleCache[record] = m_rowFormat(GridRow(&m_fieldIndex, &m_rows[record]));
        m_styleKnown[record] = true;
    }
    return m_styleCache[record];
}

const GridStyle *GridModel::rowStyle(int record) const
{
    return style(rowStyleName(record));
}

// Nothing is reset here, as cell style names are not kept: cellStyleName runs the rule on each
// call.
void GridModel::setCellFormat(std::function<QString(const GridRow &, int column)> rule)
{
    m_cellFormat = std::move(rule);
    allCellsChanged();
}

QString GridModel::cellStyleName(int record, int field) const
{
    if (record < 0 || record >= m_rows.size() || field < 0 || field >= m_columns.size())
        return QString();
    if (m_cellFormat) {
        // The rule counts columns from 1, so field 0 reaches it as column 1. An empty answer falls
        // back to the column's own style.
        const QString chosen = m_cellFormat(GridRow(&m_fieldIndex, &m_rows[record]), field + 1);
        if (!chosen.isEmpty())
            return chosen;
    }
    return m_columns[field].cellStyle;
}

const GridStyle *GridModel::cellStyle(int record, int field) const
{
    return style(cellStyleName(record, field));
}

} // namespace ui
