#include "platform/ui/grid.h"

#include "platform/ui/chosenrow.h"
#include "platform/ui/columnfit.h"
#include "platform/ui/conversions.h"
#include "platform/ui/celldelegate.h"
#include "platform/ui/compactcellstyle.h"
#include "platform/ui/gridheader.h"
#include "platform/ui/groupbybox.h"
#include "platform/ui/gridview.h"
#include "platform/ui/inputfields.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWindow>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <stdexcept>

namespace ui {

namespace {

// The settings of each listed column, and the places of the shown ones.
void layColumnsOut(Grid &grid, const QList<ColumnLayout> &layout)
{
    for (int number = 1; number <= grid.columnCount(); ++number)
        grid.column(number).setHeaderAlignment(Qt::AlignHCenter);
    int position = 0;
    for (const ColumnLayout &entry : layout) {
        GridColumn laidOut = grid.column(QString::fromLatin1(entry.field));
        laidOut.setCaption(QString::fromUtf8(entry.caption))
            .setWidth(entry.width)
            .setAlignment(entry.alignment)
            .setCellStyle(QString::fromLatin1(entry.cellStyle))
            .setEditable(false)
            .setVisible(entry.visible);
        if (*entry.format)
            laidOut.setFormat(QString::fromLatin1(entry.format));
        if (*entry.headerStyle)
            laidOut.setHeaderStyle(QString::fromLatin1(entry.headerStyle));
        // A hidden column takes no place: those shown after it keep the places they are given.
        if (entry.visible)
            laidOut.setPosition(++position);
    }
}

} // namespace

Grid::Grid(QWidget *parent)
    : QWidget(parent)
    , m_model(new GridModel(this))
    , m_view(new GridView(this))
    , m_header(new GridHeader(m_model, m_view))
    , m_delegate(new CellDelegate(m_model, m_view))
    , m_groupBox(new GroupByBox(this))
    , m_navigator(new QWidget(this))
    , m_navigatorLabel(new QLabel(m_navigator))
{
    setUpView();
    buildNavigator();
    m_groupBox->setPrompt(QString::fromUtf8("Coloque filtros aqui (máximo 4)"));
    m_groupBox->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_view);
    layout->addWidget(m_navigator);

    connectModel();
    connectView();
    connectHeaderAndGroups();
}

void Grid::setUpView()
{
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setHeader(m_header);
    m_view->setItemDelegate(m_delegate);
    // The grid owns the rows' style; the view only uses it.
    auto *cellStyle = new CompactCellStyle;
    cellStyle->setParent(this);
    m_view->setStyle(cellStyle);
    m_view->setModel(m_model);
    m_view->setUniformRowHeights(true); // keeps long lists fast: no height per row
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(true);
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only typed cells have editors; F2 (the edit key) is the window's and never reaches the view.
    m_view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::SelectedClicked);
    m_view->setTabKeyNavigation(false);
    m_view->setAllColumnsShowFocus(true);
    m_view->setExpandsOnDoubleClick(false);
    m_view->header()->setSectionsMovable(true);
    m_view->header()->setSectionsClickable(true);
    m_view->header()->setStretchLastSection(false);
    // Columns keep the widths the windows give them, down to the thin dividers of the board.
    m_view->header()->setMinimumSectionSize(1);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this); // its width changes as the scroll bar comes and goes
    setFocusProxy(m_view);
}

void Grid::buildNavigator()
{
    auto *navigatorLayout = new QHBoxLayout(m_navigator);
    navigatorLayout->setContentsMargins(0, 0, 0, 0);
    const auto addNavigatorButton = [this, navigatorLayout](const QString &name, Qt::ArrowType arrow, auto action) {
        auto *button = new QToolButton(m_navigator);
        button->setObjectName(name);
        button->setArrowType(arrow);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, action);
        navigatorLayout->addWidget(button);
    };
    addNavigatorButton(QStringLiteral("navigatorFirst"), Qt::UpArrow, [this] { moveFirst(); });
    addNavigatorButton(QStringLiteral("navigatorPrevious"), Qt::LeftArrow, [this] {
        if (m_current > 0)
            setCurrentRow(std::min(m_current, rowCount()) - 1);
    });
    navigatorLayout->addWidget(m_navigatorLabel);
    addNavigatorButton(QStringLiteral("navigatorNext"), Qt::RightArrow, [this] {
        if (m_current + 1 < rowCount())
            setCurrentRow(m_current + 1);
    });
    addNavigatorButton(QStringLiteral("navigatorLast"), Qt::DownArrow, [this] {
        if (rowCount() > 0)
            setCurrentRow(rowCount() - 1);
    });
    navigatorLayout->addStretch();
    m_navigator->hide();
}

void Grid::connectModel()
{
    m_model->setChangeGate([this](int record, int field) { return gateChange(record, field); });
    connect(m_model, &GridModel::cellEdited, this, [this](int record, int field) {
        if (m_model->positionOf(record) == m_current)
            emit afterChange(field + 1);
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A new model reset makes a new selection model in no case, but drops the current index.
        updateCaptionColumn();
    });
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] {
        if (!m_groupBox->isHidden())
            showGroupsInBox(); // a caption changed: the chips show captions
    });
}

void Grid::connectView()
{
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { followView(current); });
    connect(m_view, &GridView::painted, m_model, &GridModel::releaseReplacedRows);
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const int row = rowOfIndex(index);
        if (row >= 0)
            emit cellClicked(row, index.column() + 1);
    });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const int row = rowOfIndex(index);
        if (row >= 0)
            emit doubleClicked(row, index.column() + 1);
    });
    connect(m_delegate, &CellDelegate::editorOpened, this, &Grid::watchPressesWhileEditing);
    connect(m_delegate, &CellDelegate::editorKeyDown, this, &Grid::keyDown);
}

void Grid::connectHeaderAndGroups()
{
    connect(m_view->header(), &QHeaderView::sectionClicked, this, [this](int logical) {
        emit headerClicked(logical + 1);
        if (!m_sortOnHeaderClick)
            return;
        const Qt::SortOrder order = m_model->sortField() == logical && m_model->sortOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        sortBy(logical + 1, order);
    });
    connect(m_view->header(), &QHeaderView::sectionMoved, this, [this] {
        updateCaptionColumn();
        updateHeaderGroups();
    });
    connect(m_header, &GridHeader::groupDragMoved, this, &Grid::groupDragMoved);
    connect(m_header, &GridHeader::groupDragDropped, this, &Grid::groupDragDropped);
    connect(m_header, &GridHeader::groupDragEnded, this, [this] { m_groupBox->setDropHighlight(false); });
    connect(m_groupBox, &GroupByBox::chipDraggedOff, this, [this](int index) {
        const QStringList fields = groupFields();
        if (index >= 0 && index < fields.size())
            removeGroup(fields.at(index));
    });
}

void Grid::bind(const db::Recordset &recordset)
{
    ++m_generation;
    unfitColumns(*m_model, *m_view->header()); // the rows to come decide what the columns need
    m_header->cancelDrag();
    const ChosenRow chosen = ChosenRow::remember(*m_model, m_current, m_rowKeys);
    // The current cell stays in its column, found by its field in the new rows.
    const QString currentField = m_model->fieldNames().value(m_view->currentIndex().column());
    m_syncing = true;
    m_model->bind(recordset, m_groupsOnBind == GroupsOnBind::Drop);
    const QScopedValueRollback keepColumn(m_columnAfterBind, m_model->fieldIndex(currentField));
    m_view->setRootIsDecorated(!m_model->groupFields().isEmpty());
    m_view->header()->setSortIndicatorShown(false); // the rows are in the recordset's order again
    expandGroups();
    m_syncing = false;
    updateHeaderGroups();
    showGroupsInBox();
    m_current = -1;
    if (chosen.isChosen() && rowCount() > 0) {
        setCurrentRow(chosen.placeIn(*m_model));
    } else if (rowCount() > 0) {
        setCurrentRow(0);
    } else {
        emit currentRowChanged(-1);
    }
    updateNavigator();
    fitColumns();
}

int Grid::columnCount() const
{
    return m_model->columnCount();
}

int Grid::requireField(const QString &field) const
{
    const int index = m_model->fieldIndex(field);
    if (index < 0)
        throw std::out_of_range("the grid has no column " + field.toStdString());
    return index;
}

void Grid::applyColumns(const QList<ColumnLayout> &layout)
{
    // The views hear of all the settings at once, even when an unknown field ends the layout.
    const GridModel::ChangeBatch batch(*m_model);
    layColumnsOut(*this, layout);
}

bool Grid::hasColumn(const QString &field) const
{
    return m_model->fieldIndex(field) >= 0;
}

GridColumn Grid::column(const QString &field)
{
    return GridColumn(this, requireField(field));
}

GridColumn Grid::column(int number)
{
    if (number < 1 || number > columnCount())
        throw std::out_of_range("the grid has no column " + std::to_string(number));
    return GridColumn(this, number - 1);
}

void Grid::addStyle(const QString &name, const QColor &text, const std::optional<QColor> &background, bool bold)
{
    m_model->setStyle(name, GridStyle{text, background, bold});
}

QString Grid::rowStyleName(int row) const
{
    return m_model->rowStyleName(m_model->recordAt(row));
}

void Grid::setBackgroundColor(const QColor &color)
{
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Window, color);
    m_view->setPalette(palette);
    m_view->setAutoFillBackground(true);
}

void Grid::setEmptyAreaColor(const QColor &color)
{
    QPalette palette = m_view->viewport()->palette();
    palette.setColor(QPalette::Window, color);
    m_view->viewport()->setPalette(palette);
}

void Grid::setRowColors(const QColor &first, const QColor &second)
{
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Base, first);
    palette.setColor(QPalette::AlternateBase, second);
    m_view->setPalette(palette);
}

bool Grid::setCurrentRow(int row)
{
    const int record = m_model->recordAt(row);
    if (record < 0)
        return false;
    m_current = row;
    showCurrent();
    return true;
}

void Grid::showCurrent()
{
    m_syncing = true;
    const int record = m_model->recordAt(m_current);
    if (record >= 0)
        m_view->setCurrentIndex(m_model->indexOfRecord(record, currentColumn()));
    m_syncing = false;
    updateNavigator();
    emit currentRowChanged(m_current);
}

bool Grid::isColumnShown(int logical) const
{
    return m_view->isColumnShown(logical);
}

int Grid::currentColumn() const
{
    const QHeaderView *header = m_view->header();
    const int current = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : m_columnAfterBind;
    if (isColumnShown(current))
        return current;
    for (int visual = 0; visual < header->count(); ++visual) {
        if (isColumnShown(header->logicalIndex(visual)))
            return header->logicalIndex(visual);
    }
    return 0;
}

// The view paints the selection and scrolls by the current cell: a current cell in a column
// that is hidden (or has no width) has no place on the screen, so the highlight would stay where
// it was and the list would not follow the arrow keys while the current row moved on.
void Grid::keepCurrentCellShown()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid() || isColumnShown(current.column()))
        return;
    const int column = currentColumn();
    if (!isColumnShown(column))
        return; // no column shows: nothing to move to
    m_syncing = true;
    m_view->setCurrentIndex(current.siblingAtColumn(column));
    m_syncing = false;
}

void Grid::followView(const QModelIndex &current)
{
    if (m_syncing)
        return;
    const int row = rowOfIndex(current);
    if (row < 0 || row == m_current)
        return;
    m_current = row;
    updateNavigator();
    emit currentRowChanged(m_current);
}

void Grid::moveFirst()
{
    if (rowCount() > 0)
        setCurrentRow(0);
    else
        m_current = -1;
}

bool Grid::moveNext()
{
    if (m_current + 1 < rowCount())
        return setCurrentRow(m_current + 1);
    m_current = rowCount(); // past the end, as a walk expects
    updateNavigator();
    return false;
}

qint64 Grid::bookmark() const
{
    const int record = m_model->recordAt(m_current);
    return record < 0 ? -1 : (m_generation << 32) | record;
}

bool Grid::moveToBookmark(qint64 bookmark)
{
    if (bookmark < 0 || (bookmark >> 32) != m_generation)
        return false;
    const int position = m_model->positionOf(int(bookmark & 0xFFFFFFFF));
    return position >= 0 && setCurrentRow(position);
}

int Grid::currentColumnPosition() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? m_view->header()->visualIndex(current.column()) + 1 : 0;
}

QVariant Grid::value(int row, int column) const
{
    const int record = m_model->recordAt(row);
    if (record < 0 || column < 1 || column > columnCount())
        return QVariant();
    return m_model->value(record, column - 1);
}

QVariant Grid::value(int column) const
{
    return value(m_current, column);
}

QVariant Grid::value(const QString &field) const
{
    return value(m_current, requireField(field) + 1);
}

void Grid::setValue(const QString &field, const QVariant &value)
{
    const int record = m_model->recordAt(m_current);
    if (record >= 0)
        m_model->setValue(record, requireField(field), value);
}

bool Grid::removeRow(int row)
{
    if (!m_allowRemove)
        return false;
    const int record = m_model->recordAt(row);
    if (record < 0)
        return false;
    m_syncing = true;
    m_model->removeRecord(record);
    m_syncing = false;
    // The row that followed takes the removed row's place; past the last row the position is
    // past the end.
    if (m_current > row)
        --m_current;
    if (m_current >= 0 && m_current < rowCount())
        showCurrent();
    else
        updateNavigator();
    return true;
}

// Expanding walks every row of the view; rows without groups have nothing to expand.
void Grid::expandGroups()
{
    if (!m_model->groupFields().isEmpty())
        m_view->expandAll();
}

void Grid::sortBy(int column, Qt::SortOrder order)
{
    const int record = m_model->recordAt(m_current);
    m_syncing = true;
    m_model->sortBy(column - 1, order);
    expandGroups();
    m_view->header()->setSortIndicatorShown(column > 0);
    if (column > 0)
        m_view->header()->setSortIndicator(column - 1, order);
    m_syncing = false;
    const int position = m_model->positionOf(record);
    if (position >= 0)
        setCurrentRow(position);
}

// One change of the groups: the current row stays with its record, and a change is reported.
template <typename Change> bool Grid::changeGroups(Change change)
{
    const int record = m_model->recordAt(m_current);
    m_syncing = true;
    const bool done = change();
    m_view->setRootIsDecorated(!m_model->groupFields().isEmpty());
    fitColumns();
    expandGroups();
    m_syncing = false;
    if (m_model->positionOf(record) >= 0)
        setCurrentRow(m_model->positionOf(record));
    showGroupsInBox();
    if (done)
        emit groupsChanged();
    return done;
}

bool Grid::addGroup(const QString &field, const QString &captionPrefix)
{
    return changeGroups([&] { return m_model->addGroup(field, captionPrefix); });
}

bool Grid::removeGroup(const QString &field)
{
    return changeGroups([&] { return m_model->removeGroup(field); });
}

bool Grid::setGroups(const QList<GridGroup> &groups)
{
    return changeGroups([&] { return m_model->setGroups(groups); });
}

void Grid::clearGroups()
{
    changeGroups([this] {
        m_model->clearGroups();
        return true;
    });
}

void Grid::setGroupByBoxVisible(bool visible)
{
    m_groupBox->setVisible(visible);
    m_header->setGroupDragEnabled(visible);
    if (visible)
        showGroupsInBox();
}

bool Grid::isGroupByBoxVisible() const
{
    return !m_groupBox->isHidden();
}

void Grid::setGroupByBoxPrompt(const QString &prompt)
{
    m_groupBox->setPrompt(prompt);
}

QString Grid::groupByBoxPrompt() const
{
    return m_groupBox->prompt();
}

QWidget *Grid::groupByBox() const
{
    return m_groupBox;
}

void Grid::showGroupsInBox()
{
    QStringList captions;
    for (const QString &field : m_model->groupFields()) {
        const int index = m_model->fieldIndex(field);
        captions.append(index >= 0 ? m_model->column(index).caption : field);
    }
    m_groupBox->showGroups(captions);
}

void Grid::groupDragMoved(const QPoint &globalPos)
{
    m_groupBox->setDropHighlight(m_groupBox->containsGlobal(globalPos));
}

// A header dropped on the box groups by its column, after the groups there are. A fifth group
// is refused; the header knows its column for the rows it was pressed on, since a bind during
// the drag ends the drag.
void Grid::groupDragDropped(int logicalIndex, const QPoint &globalPos)
{
    m_groupBox->setDropHighlight(false);
    if (!m_groupBox->containsGlobal(globalPos) || logicalIndex < 0 || logicalIndex >= columnCount())
        return;
    const QString field = m_model->fieldNames().at(logicalIndex);
    if (groupFields().contains(field, Qt::CaseInsensitive))
        return;
    if (groupFields().size() >= GridModel::MaxGroups) {
        QApplication::beep();
        emit groupLimitReached();
        return;
    }
    addGroup(field);
}

void Grid::setHeaderGroups(const QList<HeaderGroup> &groups)
{
    m_model->setHeaderGroups(groups);
    updateHeaderGroups();
    // The header grows or shrinks by the band: the view lays itself out again.
    m_header->updateGeometry();
    QMetaObject::invokeMethod(m_view, "updateGeometries");
}

// Which band stands over each column, from the columns' shown order.
void Grid::updateHeaderGroups()
{
    QVector<int> groupOf(columnCount(), -1);
    const QList<HeaderGroup> &groups = m_model->headerGroups();
    for (int group = 0; group < groups.size(); ++group) {
        const int first = m_model->fieldIndex(groups[group].firstField);
        const int last = m_model->fieldIndex(groups[group].lastField);
        if (first < 0 || last < 0)
            continue;
        const int from = std::min(m_header->visualIndex(first), m_header->visualIndex(last));
        const int to = std::max(m_header->visualIndex(first), m_header->visualIndex(last));
        for (int visual = from; visual <= to; ++visual) {
            const int logical = m_header->logicalIndex(visual);
            if (groupOf[logical] < 0)
                groupOf[logical] = group;
        }
    }
    m_model->setHeaderGroupMembership(groupOf);
    m_header->viewport()->update();
}

void Grid::setTotal(const QString &field, TotalKind kind, const QString &format)
{
    m_model->setTotal(field, kind, format);
}

void Grid::setNavigatorVisible(bool visible)
{
    m_navigator->setVisible(visible);
}

void Grid::setNavigatorText(const QString &text)
{
    m_navigatorText = text;
    updateNavigator();
}

QString Grid::navigatorText() const
{
    return m_navigatorLabel->text();
}

void Grid::updateNavigator()
{
    const QString before = m_navigatorText.section(u'|', 0, 0);
    const QString between = m_navigatorText.section(u'|', 1, 1);
    const int shown = m_current >= 0 && m_current < rowCount() ? m_current + 1 : 0;
    m_navigatorLabel->setText(QStringLiteral("%1 %2 %3 %4").arg(before).arg(shown).arg(between).arg(rowCount()));
}

void Grid::updateCaptionColumn()
{
    QHeaderView *header = m_view->header();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) {
            m_model->setCaptionColumn(logical);
            break;
        }
    }
    fitColumns(); // the first shown column may be another
}

int Grid::rowOfIndex(const QModelIndex &index) const
{
    return m_model->positionOf(m_model->recordOf(index));
}

InputField *Grid::cellEditor() const
{
    return m_delegate->openEditor();
}

// While a cell is edited, a press anywhere else in the window first writes the cell; a refused
// value keeps the press from happening, so the focus stays in the cell. (Qt gives the focus on
// press before any widget sees it: the press is taken where it enters the window.)
// An editor still open goes down with the grid's children, after the grid's own class: its end
// must not call back into the grid.
Grid::~Grid()
{
    disconnect(m_editorGone);
    qApp->removeEventFilter(this);
}

void Grid::watchPressesWhileEditing(InputField *editor)
{
    qApp->installEventFilter(this);
    disconnect(m_editorGone);
    m_editorGone = connect(editor, &QObject::destroyed, this, [this] {
        if (!m_delegate->openEditor())
            qApp->removeEventFilter(this);
    });
}

bool Grid::pressOutsideEditor(QObject *watched, QEvent *event)
{
    InputField *editor = m_delegate->openEditor();
    if (!editor || !editor->isVisible() || watched != editor->window()->windowHandle())
        return false;
    QWidget *pressed = editor->window()->childAt(static_cast<QMouseEvent *>(event)->position().toPoint());
    if (pressed == editor || (pressed && editor->isAncestorOf(pressed)))
        return false;
    return !m_delegate->commit();
}

bool Grid::gateChange(int record, int field)
{
    // The window's check reads the changed cell's row as the current one.
    const int position = m_model->positionOf(record);
    if (position != m_current)
        setCurrentRow(position);
    bool cancel = false;
    emit beforeChange(field + 1, &cancel);
    return !cancel;
}

// The fit is undone and made again whenever the rows, the groups, the columns or the list's width
// change; resizing a column on the way must not start another.
void Grid::fitColumns()
{
    if (m_fittingColumns)
        return;
    QScopedValueRollback fitting(m_fittingColumns, true);
    ui::fitColumns(*m_model, *m_view);
}

bool Grid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        return pressOutsideEditor(watched, event) || QWidget::eventFilter(watched, event);
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Esc and the function keys stop here once reported, so that one press reaches one
        // handler; the view has no use for them.
        if (reportKey(key, [this](int code, Qt::KeyboardModifiers modifiers) { emit keyDown(code, modifiers); }))
            return true;
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && tickCurrentRow())
            return true;
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_view->hasCellCursor()) {
            moveCurrentCell(key->key() == Qt::Key_Right ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// To the next cell shown in the list's order of columns; at the row's first or last cell it stays.
void Grid::moveCurrentCell(int step)
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return;
    const QHeaderView *header = m_view->header();
    for (int shown = header->visualIndex(currentColumn()) + step; shown >= 0 && shown < header->count();
         shown += step) {
        const int logical = header->logicalIndex(shown);
        if (!isColumnShown(logical))
            continue;
        const QModelIndex cell = current.siblingAtColumn(logical);
        m_view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        m_view->scrollTo(cell);
        return;
    }
}

// In a list with a cell cursor Space ticks the current cell, and only when it is a check cell: the
// frame shows which one. A list with one check cell ticks it from any cell of the row (the
// current one when the operator clicked into that column, else the first one he may tick in the
// order the list shows its columns). The tick goes through the model's change as a click's does,
// so the window's before-update check may refuse it and its after-update event follows an
// accepted one.
bool Grid::tickCurrentRow()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid() || rowOfIndex(current) != m_current)
        return false;
    const auto tickable = [](const QModelIndex &cell) { return bool(cell.flags() & Qt::ItemIsUserCheckable); };
    QModelIndex cell = tickable(current) ? current : QModelIndex();
    const QHeaderView *header = m_view->header();
    const bool anyCellOfTheRow = !m_view->hasCellCursor();
    for (int shown = 0; anyCellOfTheRow && !cell.isValid() && shown < header->count(); ++shown) {
        const int logical = header->logicalIndex(shown);
        const QModelIndex candidate = current.siblingAtColumn(logical);
        if (!header->isSectionHidden(logical) && tickable(candidate))
            cell = candidate;
    }
    if (!cell.isValid())
        return false;
    const bool checked = cell.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    m_view->model()->setData(cell, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

} // namespace ui
