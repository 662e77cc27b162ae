/*
 * Shows a bound recordset as a tree of nested group rows with the records below them. bind() takes
 * the rows; rebuild() sorts the numbers of the live ones, opens a group wherever a key changes and
 * fills the lookups from record to tree place. A record number is the row's index in m_rows and
 * holds through sorting, grouping and removal until the next bind. Model indexes carry a pointer
 * to their parent node, so once a view is attached, rebuild() has to run inside a model reset.
 * Edits and removals patch the tree in place.
 */
#include "platform/ui/gridmodel.h"

#include "platform/ui/displayformat.h"

#include <QDateTime>
#include <QFont>

#include <algorithm>
#include <utility>

namespace ui {

// A group row, or at level 0 the root, which no view shows. A node above the deepest level holds
// groups and one at the deepest level holds records; without grouping the root itself holds the
// records. The pointers between nodes own nothing: m_nodes does, and drops all nodes together in
// rebuild().
struct GridModel::Node {
    Node *parent = nullptr;
    // Place in parent->groups. indexOfNode() makes the model row from it, so it has to be
    // renumbered when an earlier sibling goes.
    int rowInParent = 0;
    int level = 0; // 0 the root, 1..depth the groups
    QVariant key;
    QVector<Node *> groups; // children while level < depth
    QVector<int> records;   // children at level == depth
    int count = 0;          // records below
    // Keyed by field number, with entries just for fields that have a Sum total.
    QHash<int, double> sums;
};

namespace {

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Decides the tick of a check box cell whatever type it holds. A number is ticked unless it is 0,
// other values unless their text is blank, "0" or "false" in any case, so " False " is unticked
// and "no" is ticked.
bool isTruthy(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return false;
    if (isNumericValue(v))
        return v.toDouble() != 0;
    const QString text = v.toString().trimmed();
    return !text.isEmpty() && text != u"0" && text.compare(u"false", Qt::CaseInsensitive) != 0;
}

} // namespace

// Three-way order used for sorting, for group breaks and for spotting an unchanged edit. Two nulls
// are equal, so rows with a null key share one group. Values of mixed kinds fall through to a
// case-sensitive text comparison, which keeps "Lyon" and "lyon" as separate groups.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1); // Null sorts first
    // Numbers of different types meet as doubles: 9 comes before 10, where text order would put
    // "10" first, and an integer 2 equals 2.0.
    if (isNumericValue(a) && isNumericValue(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const bool aDate = a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime;
    const bool bDate = b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime;
    // A plain date and a date with a time are brought to the same type first, so the two can stand
    // in one column.
    if (aDate && bDate) {
        const QDateTime x = db::Recordset::toDateTime(a);
        const QDateTime y = db::Recordset::toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.toString().compare(b.toString());
}

// The index is keyed by lower-case names, hence the toLower(). An unknown field gives an invalid
// value, which isNull() treats just like a null cell.
QVariant GridRow::value(const QString &field) const
{
    const int index = m_fieldIndex->value(field.toLower(), -1);
    return index >= 0 ? m_row->value(index) : QVariant();
}

GridModel::GridModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    // Creates the empty root, so that itemNode() has a node to give for the invalid index before
    // the first bind.
    rebuild();
}

// Defined here because deleting the nodes needs the complete Node type, which the header only
// declares.
GridModel::~GridModel() = default;

// Replaces the rows and everything counted by field or by record. Fields, groups, rows and m_alive
// have to be in place before rebuild() reads them. Totals and header groups stay, but no column
// belongs to a header group until the membership is set again.
void GridModel::bind(const db::Recordset &recordset, bool dropGroups)
{
    beginResetModel();
    // Lets changeCell() notice that its gate bound new rows while it was running.
    ++m_generation;
    m_fields = recordset.fieldNames();
    m_fieldIndex.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.insert(m_fields.at(i).toLower(), i);
    // A group on a field the new rows lack would be listed but not applied: it goes, so that
    // the groups listed are the groups shown.
    if (dropGroups)
        m_groups.clear();
    else
        m_groups.removeIf([this](const Group &group) { return fieldIndex(group.field) < 0; });
    m_headerGroupOf = QVector<int>(m_fields.size(), -1);
    m_columns = QVector<Column>(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        m_columns[i].caption = m_fields.at(i);
    // Has to come before the exchange below, which overwrites m_replacedRows. The rows replaced
    // now are kept there until the next bind or an explicit release.
    releaseReplacedRows();
    m_replacedRows = std::exchange(m_rows, recordset.rows());
    m_dateTexts = QVector<DateTexts>(m_fields.size());
    m_formatKinds = QVector<FormatKind>(m_fields.size());
    m_alive = QVector<bool>(m_rows.size(), true);
    m_sortField = -1; // the rows keep the recordset's order
    m_captionField = 0;
    rebuild();
    endResetModel();
}

// The member is emptied before its rows are handed on, so a repeated call has nothing left to
// release.
void GridModel::releaseReplacedRows()
{
    db::releaseRows(std::exchange(m_replacedRows, {}));
}

// Each node is an allocation of its own, so the raw pointers stay good while m_nodes grows. The
// caller still has to enter a group in its parent's list and set its rowInParent.
GridModel::Node *GridModel::newNode(Node *parent, int level)
{
    m_nodes.push_back(std::make_unique<Node>());
    Node *node = m_nodes.back().get();
    node->parent = parent;
    node->level = level;
    return node;
}

// Group fields come first, outermost first and in ascending order, because rebuild() needs equal
// keys side by side. The sort field only orders rows inside a group, so sorting on a field that is
// already grouped moves nothing.
bool GridModel::lessThan(int a, int b) const
{
    for (int field : m_groupIndexes) {
        const int c = compareValues(m_rows[a].value(field), m_rows[b].value(field));
        if (c != 0)
            return c < 0;
    }
    if (m_sortField >= 0) {
        const int c = compareValues(m_rows[a].value(m_sortField), m_rows[b].value(m_sortField));
        // Both directions are strict, as the sort requires. Descending order also turns the nulls
        // round, from first to last.
        if (c != 0)
            return m_sortOrder == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    // Rows that tie count as equal, and the stable sort then leaves them in the recordset's order.
    return false;
}

// Builds the tree and its lookups from the rows, the groups and the sort setting. The old nodes
// are freed at the start, so a model index made earlier points at nothing valid afterwards.
void GridModel::rebuild()
{
    m_nodes.clear();
    m_root = newNode(nullptr, 0);
    m_groupIndexes.clear();
    m_groupPrefixes.clear();
    // Groups set before the first bind may name fields that are not there yet; they are passed
    // over. The two lists are filled together, so entry level - 1 of each belongs to the groups of
    // that level.
    for (const Group &group : std::as_const(m_groups)) {
        const int field = fieldIndex(group.field);
        if (field >= 0) {
            m_groupIndexes.append(field);
            m_groupPrefixes.append(group.captionPrefix);
        }
    }
    QVector<int> order;
    order.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_alive[r])
            order.append(r);
    if (!m_groupIndexes.isEmpty() || m_sortField >= 0)
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return lessThan(a, b); });

    // Sized for all records, removed ones included, since they are indexed by record number. A
    // removed record keeps the null and -1 entries.
    m_leafNode = QVector<Node *>(m_rows.size(), nullptr);
    m_leafRow = QVector<int>(m_rows.size(), -1);
    m_flatPos = QVector<int>(m_rows.size(), -1);
    // The live records in the order shown, with group rows left out; positionOf() answers from it.
    m_flat = order;
    const int depth = groupDepth();
    // open[level] is the group the walk is inside at that level. The root at 0 takes the records
    // directly when nothing is grouped.
    QVector<Node *> open(depth + 1, nullptr);
    open[0] = m_root;
    for (int position = 0; position < order.size(); ++position) {
        const int record = order[position];
        m_flatPos[record] = position;
        // Find the first level whose key changes with this row and open new groups from there.
        int level = 1;
        // Grouped by country and city, going from France/Lyon to France/Paris stops at level 2 and
        // opens one group, while going to Spain/Lyon stops at level 1 and opens two, a new Lyon
        // among them. With no key changed, level ends at depth + 1 and no group is opened.
        while (level <= depth && open[level] &&
               compareValues(open[level]->key, m_rows[record].value(m_groupIndexes[level - 1])) == 0)
            ++level;
        for (; level <= depth; ++level) {
            Node *parentNode = open[level - 1];
            Node *group = newNode(parentNode, level);
            group->key = m_rows[record].value(m_groupIndexes[level - 1]);
            group->rowInParent = int(parentNode->groups.size());
            parentNode->groups.append(group);
            open[level] = group;
            for (int deeper = level + 1; deeper <= depth; ++deeper)
                open[deeper] = nullptr;
        }
        Node *leaf = open[depth];
        m_leafNode[record] = leaf;
        m_leafRow[record] = int(leaf->records.size());
        leaf->records.append(record);
    }
    computeTotals(m_root);
    // Row styles are forgotten here. The date texts are not, as they go by record number, which
    // sorting and grouping leave alone.
    m_styleCache = QVector<QString>(m_rows.size());
    m_styleKnown = QVector<bool>(m_rows.size(), false);
}

// Works from the bottom up: the deepest groups add up their records, the others add up their
// children. Cities with sums 5 and 7 give their country 12. The count is kept for every node, so a
// Count total needs no entry in sums.
void GridModel::computeTotals(Node *node)
{
    node->count = 0;
    node->sums.clear();
    if (node->level < groupDepth()) {
        for (Node *child : std::as_const(node->groups)) {
            computeTotals(child);
            node->count += child->count;
            for (auto it = child->sums.cbegin(); it != child->sums.cend(); ++it)
                node->sums[it.key()] += it.value();
        }
        return;
    }
    node->count = int(node->records.size());
    for (auto it = m_totals.cbegin(); it != m_totals.cend(); ++it) {
        const int field = fieldIndex(it.key());
        // A total may name a field that the bound rows lack; it stays listed and is skipped.
        if (field < 0 || it.value().kind != TotalKind::Sum)
            continue;
        double sum = 0;
        // A null or a text that is no number converts to 0 and leaves the sum as it is.
        for (int record : std::as_const(node->records))
            sum += m_rows[record].value(field).toDouble();
        node->sums.insert(field, sum);
    }
}

// An index holds its parent's node, and its row picks the child there. The invalid index stands
// for the root, and a null result means a record row, which is how callers tell the two kinds
// apart.
GridModel::Node *GridModel::itemNode(const QModelIndex &index) const
{
    if (!index.isValid())
        return m_root;
    auto *parentNode = static_cast<Node *>(index.internalPointer());
    if (parentNode->level < groupDepth())
        return parentNode->groups.value(index.row(), nullptr);
    return nullptr; // a record
}

// The counterpart of itemNode(): gives -1 for group rows, for the invalid index and for an index
// of another model, whose internal pointer must not be read as a Node.
int GridModel::recordOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    auto *parentNode = static_cast<Node *>(index.internalPointer());
    if (parentNode->level < groupDepth())
        return -1;
    return parentNode->records.value(index.row(), -1);
}

QModelIndex GridModel::indexOfNode(const Node *node) const
{
    if (!node || node == m_root)
        return QModelIndex();
    return createIndex(node->rowInParent, 0, node->parent);
}

// Gives the invalid index for a removed record.
QModelIndex GridModel::indexOfRecord(int record, int column) const
{
    if (!isAlive(record) || !m_leafNode[record])
        return QModelIndex();
    return createIndex(m_leafRow[record], column, m_leafNode[record]);
}

int GridModel::positionOf(int record) const
{
    return isAlive(record) ? m_flatPos[record] : -1;
}

QModelIndex GridModel::index(int row, int column, const QModelIndex &parent) const
{
    // Only column 0 has children, here as in rowCount().
    if (row < 0 || column < 0 || column >= columnCount() || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    Node *node = itemNode(parent);
    if (!node)
        return QModelIndex();
    const int count = node->level < groupDepth() ? int(node->groups.size()) : int(node->records.size());
    if (row >= count)
        return QModelIndex();
    // The pointer stored is the parent's node and not the item's own, because records have no
    // node.
    return createIndex(row, column, node);
}

// The stored pointer is the parent already, so no search is needed; for top rows it is the root,
// which becomes the invalid index.
QModelIndex GridModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return QModelIndex();
    return indexOfNode(static_cast<Node *>(child.internalPointer()));
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    Node *node = itemNode(parent);
    if (!node)
        return 0;
    return node->level < groupDepth() ? int(node->groups.size()) : int(node->records.size());
}

int GridModel::columnCount(const QModelIndex &) const
{
    return int(m_fields.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (Node *group = itemNode(index))
        return groupData(group, index.column(), role);
    const int record = recordOf(index);
    CellStyles styles(*this, record, index.column());
    return recordData(record, index.column(), role, styles);
}

// Answers several roles of one record cell with a single record lookup and a single CellStyles.
// Group rows go through the base class, which asks data() role by role.
void GridModel::multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const
{
    if (!index.isValid() || itemNode(index)) {
        QAbstractItemModel::multiData(index, roleDataSpan);
        return;
    }
    const int record = recordOf(index);
    CellStyles styles(*this, record, index.column());
    for (QModelRoleData &roleData : roleDataSpan)
        roleData.setData(recordData(record, index.column(), roleData.role(), styles));
}

// The caption column of a group row shows prefix, key and record count, and the other columns show
// their totals. A total on the caption column itself does not appear, as the caption is returned
// first.
QVariant GridModel::groupData(const Node *node, int field, int role) const
{
    if (role == RecordRole)
        return -1;
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role != Qt::DisplayRole && role != RawValueRole)
        return QVariant();
    if (field == m_captionField) {
        const int groupField = m_groupIndexes[node->level - 1];
        // The group's own prefix wins, then the column's, then the caption with a colon, as in
        // "Country: France (12)". The tests are for null and not for empty, so an empty prefix
        // leaves just the key and the count.
        QString prefix = m_groupPrefixes[node->level - 1];
        if (prefix.isNull())
            prefix = m_columns[groupField].groupPrefix;
        if (prefix.isNull())
            prefix = m_columns[groupField].caption + QStringLiteral(": ");
        return QStringLiteral("%1%2 (%3)")
            .arg(prefix, formatValue(node->key, m_columns[groupField].format))
            .arg(node->count);
    }
    const Total total = m_totals.value(m_fields[field].toLower());
    if (total.kind == TotalKind::Count)
        return role == RawValueRole ? QVariant(node->count) : QVariant(formatValue(node->count, total.format));
    if (total.kind == TotalKind::Sum) {
        const double sum = node->sums.value(field);
        return role == RawValueRole ? QVariant(sum) : QVariant(formatValue(sum, total.format));
    }
    return QVariant();
}

// Keeps each formatted date text until setValue() drops it for one record or columnChanged() for
// the whole column. The lists are only allocated once a column first needs them.
QString GridModel::dateText(int record, int field) const
{
    DateTexts &texts = m_dateTexts[field];
    if (texts.known.isEmpty()) {
        texts.text = QVector<QString>(m_rows.size());
        texts.known = QVector<bool>(m_rows.size(), false);
    }
    if (!texts.known[record]) {
        texts.text[record] = formatValue(m_rows[record].at(field), m_columns[field].format);
        texts.known[record] = true;
    }
    return texts.text[record];
}

// Examines a format again only when it differs from the one seen last. Null is compared separately
// because a null QString equals an empty one.
bool GridModel::hasDateFormat(int field) const
{
    FormatKind &kind = m_formatKinds[field];
    const QString &format = m_columns[field].format;
    if (kind.format != format || kind.format.isNull() != format.isNull()) {
        kind.format = format;
        kind.date = isDateFormat(format);
    }
    return kind.date;
}

QVariant GridModel::recordData(int record, int field, int role, CellStyles &styles) const
{
    if (record < 0)
        return QVariant();
    const Column &column = m_columns[field];
    const QVariant &value = m_rows[record].at(field);
    switch (role) {
    case Qt::DisplayRole:
        // A check box column shows no text beside its box; the tick comes from CheckStateRole.
        if (column.checkBox)
            return QVariant();
        return hasDateFormat(field) ? dateText(record, field) : formatValue(value, column.format);
    case Qt::EditRole:
    case RawValueRole: return value;
    case Qt::CheckStateRole:
        return column.checkBox ? QVariant(isTruthy(value) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::TextAlignmentRole: return QVariant::fromValue(column.alignment);
    case RecordRole: return record;
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole: return styles.data(role);
    default: return QVariant();
    }
}

// Takes the operator's edits: a tick for check box columns, a typed value for the others. Either
// way the column must be editable, and the new value goes through changeCell() and its gate.
bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int record = recordOf(index);
    if (record < 0 || !m_columns[index.column()].editable)
        return false;
    const int field = index.column();
    const QVariant old = m_rows[record].at(field);
    if (m_columns[field].checkBox) {
        if (role != Qt::CheckStateRole)
            return false;
        const bool checked = value.toInt() == Qt::Checked;
        if (checked == isTruthy(old))
            return false;
        QVariant stored;
        // The tick takes the type the cell held: true or false for a bool, "1" or "0" for text,
        // and 1 or 0 for the rest, a null cell included.
        if (old.typeId() == QMetaType::Bool)
            stored = checked;
        else if (old.typeId() == QMetaType::QString)
            stored = checked ? QStringLiteral("1") : QStringLiteral("0");
        else
            stored = checked ? 1 : 0;
        return changeCell(record, field, stored);
    }
    if (role != Qt::EditRole)
        return false;
    // A typed cell keeps its kind: a whole number stays whole where the cell held one.
    QVariant stored = isNull(value) ? QVariant() : value;
    // Over an integer 5, a typed 7.0 is stored as the integer 7, while 7.5 stays as typed. A cell
    // that held a double takes 7.0 unchanged.
    if (!isNull(stored) && isNumericValue(old) && old.typeId() != QMetaType::Double && isNumericValue(stored) &&
        stored.toDouble() == double(stored.toLongLong()))
        stored = stored.toLongLong();
    if (isNull(stored) == isNull(old) && (isNull(old) || compareValues(stored, old) == 0))
        return true; // nothing changed: nothing to check
    return changeCell(record, field, stored);
}

// The operator's change of a cell: the gate sees the cell still holding its old value, and
// the new one as pendingValue(). A refusal, or a gate that removed the row or bound new rows,
// leaves the rows as they are.
bool GridModel::changeCell(int record, int field, const QVariant &value)
{
    const qint64 generation = m_generation;
    m_pending = value;
    const bool allowed = !m_gate || m_gate(record, field);
    // Cleared before the outcome is looked at, so that a refusal leaves no pending value behind.
    m_pending = QVariant();
    // The generation is compared before the record is looked up, since after a bind the same
    // number means another row.
    if (!allowed || generation != m_generation || !isAlive(record))
        return false;
    setValue(record, field, value);
    emit cellEdited(record, field);
    return true;
}

// A column is typed as a number when its display format is one, or else when its values are.
bool GridModel::isNumericColumn(int field) const
{
    const QString &format = m_columns[field].format;
    if (!format.isEmpty())
        return !isDateFormat(format) && (format.contains(u'0') || format.contains(u'#'));
    // The first value that is not null decides for the column; with no such value and no format it
    // is typed as text.
    for (const db::Recordset::Row &row : m_rows)
        if (!isNull(row.at(field)))
            return isNumericValue(row.at(field));
    return false;
}

// Writes a cell without asking the gate or the editable flag; a record or field that does not
// exist is ignored.
void GridModel::setValue(int record, int field, const QVariant &value)
{
    if (!isAlive(record) || field < 0 || field >= m_fields.size())
        return;
    m_rows[record][field] = value;
    m_styleKnown[record] = false;
    if (!m_dateTexts[field].known.isEmpty())
        m_dateTexts[field].known[record] = false;
    // The whole row is announced and not just the cell, because the style forgotten above is kept
    // per row.
    const QModelIndex first = indexOfRecord(record, 0);
    cellsChanged(first, first.siblingAtColumn(columnCount() - 1));
}

// A check box column can be ticked but not typed into, and without the editable flag it can be
// neither. Group rows can only be selected.
Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (recordOf(index) < 0)
        return flags;
    const Column &column = m_columns[index.column()];
    if (column.checkBox && column.editable)
        flags |= Qt::ItemIsUserCheckable;
    if (!m_columns[index.column()].checkBox && column.editable)
        flags |= Qt::ItemIsEditable;
    // Tells views that they need not ask a record for children.
    return flags | Qt::ItemNeverHasChildren;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractItemModel::headerData(section, orientation, role);
    const Column &column = m_columns[section];
    switch (role) {
    case Qt::DisplayRole: return column.caption;
    case Qt::TextAlignmentRole: return QVariant::fromValue(column.headerAlignment);
    case HeaderGroupRole: return headerGroupData(headerGroupOf(section), Qt::DisplayRole);
    case HeaderGroupStyleRole: {
        const int group = headerGroupOf(section);
        return group < 0 ? QVariant() : QVariant(m_headerGroups.at(group).style);
    }
    default: return styleData(style(column.headerStyle), role);
    }
}

// A column outside any group arrives here as group -1 and gets an empty value.
QVariant GridModel::headerGroupData(int group, int role) const
{
    if (group < 0 || group >= m_headerGroups.size())
        return QVariant();
    const HeaderGroup &headerGroup = m_headerGroups.at(group);
    if (role == Qt::DisplayRole)
        return headerGroup.caption;
    return styleData(style(headerGroup.style), role);
}

void GridModel::setHeaderGroups(const QList<HeaderGroup> &groups)
{
    m_headerGroups = groups;
    allHeadersChanged();
}

void GridModel::setHeaderGroupMembership(const QVector<int> &groupOfField)
{
    // Setting the same membership again costs no repaint.
    if (groupOfField == m_headerGroupOf)
        return;
    m_headerGroupOf = groupOfField;
    allHeadersChanged();
}

// Holds back the change signals for as long as it lives. Batches may nest: m_batches counts them,
// and the last one to end announces everything once. The model has to outlive the batch.
GridModel::ChangeBatch::ChangeBatch(GridModel &model)
    : m_model(model)
{
    ++m_model.m_batches;
}

// Told even when nothing changed: a layout that an unknown field ended still set what it set.
GridModel::ChangeBatch::~ChangeBatch()
{
    // The count goes down first, whether or not there are columns, since the signals below are
    // only sent when it is 0.
    if (--m_model.m_batches > 0 || m_model.columnCount() == 0)
        return;
    m_model.allHeadersChanged();
    m_model.allCellsChanged();
}

// A change inside a batch is dropped and not queued; the end of the batch refreshes the cells
// instead.
void GridModel::cellsChanged(const QModelIndex &first, const QModelIndex &last)
{
    if (m_batches == 0)
        emit dataChanged(first, last);
}

void GridModel::allCellsChanged()
{
    if (rowCount() > 0)
        cellsChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridModel::headersChanged(int first, int last)
{
    if (m_batches == 0)
        emit headerDataChanged(Qt::Horizontal, first, last);
}

// The change may have been to the format, so the column's kept date texts are dropped before the
// view is told to ask again.
void GridModel::columnChanged(int field)
{
    if (field >= 0 && field < m_dateTexts.size())
        m_dateTexts[field] = DateTexts();
    headersChanged(field, field);
    if (rowCount() > 0)
        cellsChanged(index(0, field), index(rowCount() - 1, field));
}

// Takes a record out of the tree and the flat order but leaves its data in m_rows, marked as not
// alive, so that the other record numbers stay as they are. Returns false for a record already
// removed.
bool GridModel::removeRecord(int record)
{
    if (!isAlive(record))
        return false;
    Node *node = m_leafNode[record];
    const int row = m_leafRow[record];
    beginRemoveRows(indexOfNode(node), row, row);
    node->records.remove(row);
    // The records behind move up one row, so their lookups follow; the same is done for the flat
    // order below. Both must be right before endRemoveRows(), when views start asking again.
    for (int i = row; i < node->records.size(); ++i)
        m_leafRow[node->records[i]] = i;
    m_alive[record] = false;
    const int position = m_flatPos[record];
    m_flat.remove(position);
    for (int i = position; i < m_flat.size(); ++i)
        m_flatPos[m_flat[i]] = i;
    m_flatPos[record] = -1;
    m_leafNode[record] = nullptr;
    endRemoveRows();
    // A group left without rows goes as well, up to the first that still has some.
    while (node != m_root && node->records.isEmpty() && node->groups.isEmpty()) {
        // Each emptied group is a removal of its own, begun after the one before has ended. The
        // node is only unhooked here; its memory goes with the next rebuild().
        Node *parentNode = node->parent;
        const int groupRow = node->rowInParent;
        beginRemoveRows(indexOfNode(parentNode), groupRow, groupRow);
        parentNode->groups.remove(groupRow);
        for (int i = groupRow; i < parentNode->groups.size(); ++i)
            parentNode->groups[i]->rowInParent = i;
        endRemoveRows();
        node = parentNode;
    }
    computeTotals(m_root);
    // By now node is the lowest group that still has rows. It and the groups above it are
    // announced because their counts and sums changed: when the last Lyon row goes, Lyon
    // disappears and France is redrawn with one record fewer.
    for (Node *group = node; group && group != m_root; group = group->parent) {
        const QModelIndex changed = indexOfNode(group);
        cellsChanged(changed, changed.siblingAtColumn(columnCount() - 1));
    }
    return true;
}

// Field -1 ends the sorting and brings back the recordset's order, still within the groups. Any
// other number out of range is ignored.
void GridModel::sortBy(int field, Qt::SortOrder order)
{
    if (field < -1 || field >= columnCount())
        return;
    beginResetModel();
    m_sortField = field;
    m_sortOrder = order;
    rebuild();
    endResetModel();
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    sortBy(column, order);
}

// The new group becomes the innermost. The list is changed as a copy, so a refusal by setGroups()
// leaves the present groups standing.
bool GridModel::addGroup(const QString &field, const QString &captionPrefix)
{
    QList<Group> groups = m_groups;
    groups.append({field, captionPrefix});
    return setGroups(groups);
}

// Returns false, without a reset, when no group is on that field.
bool GridModel::removeGroup(const QString &field)
{
    QList<Group> groups = m_groups;
    if (!groups.removeIf([&field](const Group &group) { return group.field.compare(field, Qt::CaseInsensitive) == 0; }))
        return false;
    resetGroups(groups);
    return true;
}

// All or nothing: one group too many, an unknown field or a field named twice in any case refuses
// the whole list.
bool GridModel::setGroups(const QList<GridGroup> &groups)
{
    if (groups.size() > MaxGroups)
        return false;
    for (int i = 0; i < groups.size(); ++i) {
        // Before the first bind there are no field names to check against, so any name passes;
        // bind() later drops those that its rows lack.
        if (fieldIndex(groups[i].field) < 0 && !m_fields.isEmpty())
            return false;
        for (int j = 0; j < i; ++j)
            if (groups[j].field.compare(groups[i].field, Qt::CaseInsensitive) == 0)
                return false;
    }
    resetGroups(groups);
    return true;
}

void GridModel::resetGroups(QVector<Group> groups)
{
    beginResetModel();
    m_groups = std::move(groups);
    rebuild();
    endResetModel();
}

void GridModel::clearGroups()
{
    resetGroups({});
}

QStringList GridModel::groupFields() const
{
    QStringList fields;
    for (const Group &group : m_groups)
        fields.append(group.field);
    return fields;
}

// A field has one total, and setting another replaces it. The tree keeps its shape, so the sums
// are worked out again without a reset.
void GridModel::setTotal(const QString &field, TotalKind kind, const QString &format)
{
    m_totals.insert(field.toLower(), {kind, format});
    computeTotals(m_root);
    allCellsChanged();
}

void GridModel::setCaptionColumn(int field)
{
    if (field < 0 || field >= columnCount() || field == m_captionField)
        return;
    m_captionField = field;
    // Only group rows show the caption, so without groups nothing on screen depends on its column.
    if (groupDepth() > 0)
        allCellsChanged();
}

} // namespace ui
