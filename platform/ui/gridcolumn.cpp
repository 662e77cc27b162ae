/*
 * Gives the chainable calls on one grid column their effect. Captions, formats, alignments, styles
 * and the edit flags go into the column's entry in the grid's model, and each such setter then
 * calls changed() so that the view redraws. Width, visibility and place are kept by the view's
 * header instead, and changing them makes the grid adjust what depends on the layout. Only the
 * grid and the field number are held here, so the getters read the current state.
 */
#include "platform/ui/gridcolumn.h"

#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace ui {

// Looked up anew at each call, because a bind lays the columns out afresh and a kept reference
// would not survive it.
GridModel::Column &GridColumn::settings() const
{
    return m_grid->m_model->column(m_field);
}

void GridColumn::changed() const
{
    m_grid->m_model->columnChanged(m_field);
}

QString GridColumn::key() const
{
    return m_grid->m_model->fieldNames().value(m_field);
}

QString GridColumn::caption() const
{
    return settings().caption;
}

GridColumn &GridColumn::setCaption(const QString &caption)
{
    settings().caption = caption;
    changed();
    return *this;
}

GridColumn &GridColumn::setWidth(int twips)
{
    // The width given now is the column's own; the fit adds to it again what it needs.
    settings().fitPixels = 0;
    // On a hidden column the header only remembers the size and applies it once the column is
    // shown.
    m_grid->m_view->header()->resizeSection(m_field, twipsToPixels(twips));
    m_grid->fitColumns();
    m_grid->keepCurrentCellShown();
    return *this;
}

// Reads the size on screen, with whatever the fit added; a hidden column gives 0.
int GridColumn::width() const
{
    return pixelsToTwips(m_grid->m_view->header()->sectionSize(m_field));
}

GridColumn &GridColumn::setFormat(const QString &format)
{
    settings().format = format;
    changed();
    return *this;
}

QString GridColumn::format() const
{
    return settings().format;
}

GridColumn &GridColumn::setAlignment(Qt::Alignment alignment)
{
    // The vertical centring added here is masked off again by alignment(), so a caller who sets
    // Qt::AlignRight reads back just that.
    settings().alignment = alignment | Qt::AlignVCenter;
    changed();
    return *this;
}

Qt::Alignment GridColumn::alignment() const
{
    return settings().alignment & Qt::AlignHorizontal_Mask;
}

GridColumn &GridColumn::setHeaderAlignment(Qt::Alignment alignment)
{
    settings().headerAlignment = alignment | Qt::AlignVCenter;
    changed();
    return *this;
}

GridColumn &GridColumn::setHeaderStyle(const QString &style)
{
    settings().headerStyle = style;
    changed();
    return *this;
}

GridColumn &GridColumn::setCellStyle(const QString &style)
{
    settings().cellStyle = style;
    changed();
    return *this;
}

GridColumn &GridColumn::setVisible(bool visible)
{
    m_grid->m_view->setColumnHidden(m_field, !visible);
    m_grid->updateCaptionColumn();
    m_grid->keepCurrentCellShown();
    return *this;
}

bool GridColumn::isVisible() const
{
    return !m_grid->m_view->isColumnHidden(m_field);
}

GridColumn &GridColumn::setPosition(int position)
{
    QHeaderView *header = m_grid->m_view->header();
    // Turns the 1-based place into a visual index within range: of five columns, 0 gives index 0,
    // 3 gives 2 and 9 gives 4.
    const int target = std::clamp(position - 1, 0, header->count() - 1);
    header->moveSection(header->visualIndex(m_field), target);
    m_grid->updateCaptionColumn();
    return *this;
}

int GridColumn::position() const
{
    return m_grid->m_view->header()->visualIndex(m_field) + 1;
}

GridColumn &GridColumn::setEditable(bool editable)
{
    settings().editable = editable;
    changed();
    return *this;
}

bool GridColumn::isEditable() const
{
    return settings().editable;
}

GridColumn &GridColumn::setCheckBox(bool checkBox)
{
    settings().checkBox = checkBox;
    changed();
    return *this;
}

bool GridColumn::isCheckBox() const
{
    return settings().checkBox;
}

GridColumn &GridColumn::setGroupCaptionPrefix(const QString &prefix)
{
    settings().groupPrefix = prefix;
    changed();
    return *this;
}

} // namespace ui
