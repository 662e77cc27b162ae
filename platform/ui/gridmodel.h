#pragma once

#include "platform/db/recordset.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

// A named format style of the grid: a text colour, an optional background, and two font
// emphases: bold type, and underlining on top of it where a header or cell must stand out.
struct GridStyle {
    QColor text = {};
    std::optional<QColor> background = std::nullopt;
    bool bold = false;
    bool underline = false;
};

// A grouping of the rows: the field, and the caption prefix of its group rows (null: the
// column's own prefix, or else its caption and ": ").
struct GridGroup {
    QString field;
    QString captionPrefix;
};

// A band over the headers of a run of columns: every column shown from the first field's place
// to the last field's, with a caption and a header style of its own.
struct HeaderGroup {
    QString caption;
    QString style;
    QString firstField;
    QString lastField;
};

// The cells of one row as a row-format rule reads them: by 1-based field position or by name.
class GridRow {
public:
    GridRow(const QHash<QString, int> *fieldIndex, const db::Recordset::Row *row)
        : m_fieldIndex(fieldIndex)
        , m_row(row)
    {
    }
    // The rules run for every row drawn: a cell is read in place, not copied. Past the row's
    // fields, Null.
    const QVariant &value(int column) const
    {
        static const QVariant null;
        return column >= 1 && column <= m_row->size() ? m_row->at(column - 1) : null;
    }
    QVariant value(const QString &field) const;
    QString text(int column) const { return value(column).toString(); }
    QString text(const QString &field) const { return value(field).toString(); }

private:
    const QHash<QString, int> *m_fieldIndex;
    const db::Recordset::Row *m_row;
};

enum class TotalKind { None, Count, Sum };

// Rows of a bound recordset, grouped by up to four fields, with per-group totals. Row items are
// the recordset's rows (records), addressed by their index in the bound recordset; group items
// hold the rows that share a key. The model presents, it does not query: bind() replaces the
// rows, and the only change it makes itself is a check-box cell, through a gate that can refuse.
class GridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int MaxGroups = 4;
    static constexpr int RecordRole = Qt::UserRole + 1;   // record index, -1 on a group row
    static constexpr int RawValueRole = Qt::UserRole + 2; // the unformatted value
    // Header data of a column: the caption and the style name of the header group over it.
    static constexpr int HeaderGroupRole = Qt::UserRole + 3;
    static constexpr int HeaderGroupStyleRole = Qt::UserRole + 4;

    struct Column {
        QString caption;
        QString format;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        QString headerStyle;
        QString cellStyle;   // the style of every cell of the column, under a cell rule's choice
        QString groupPrefix; // null: the caption and ": "
        bool editable = false;
        bool checkBox = false;
        // What the grid's fit to the list changed in the width the column was given, in pixels:
        // added for the indentation of grouped rows, taken (negative) for the vertical scroll
        // bar. Given back before the next fit and before a bind.
        int fitPixels = 0;
    };

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    // dropGroups: the new rows come ungrouped; otherwise the groups whose field the new rows
    // have stay, and the others go.
    void bind(const db::Recordset &recordset, bool dropGroups = false);
    // The rows a bind replaced are held until the new ones are shown: letting go of a long list
    // keeps a worker busy for a while, and its frees slow down every allocation of this thread
    // meanwhile, the layout and the paint the operator waits for among them. The grid calls this
    // once its view has painted; a second bind lets go of the rows the first one replaced.
    void releaseReplacedRows();
    const QStringList &fieldNames() const { return m_fields; }
    int fieldIndex(const QString &name) const { return m_fieldIndex.value(name.toLower(), -1); }
    Column &column(int field) { return m_columns[field]; }
    const Column &column(int field) const { return m_columns.at(field); }
    void columnChanged(int field); // after a change of column(field)

    // While one lives, the model tells its views of changed cells and headers once, at its end,
    // for all of them: a layout sets half a dozen settings of every column, and a view told of
    // each one goes through all its rows. Rows that come, go or are replaced meanwhile are told
    // at once, so that no view is left on rows the model no longer has.
    class ChangeBatch {
    public:
        explicit ChangeBatch(GridModel &model);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch &) = delete;
        ChangeBatch &operator=(const ChangeBatch &) = delete;

    private:
        GridModel &m_model;
    };

    // Styles and the rule that picks one per row (its name; empty or unknown: no style).
    void setStyle(const QString &name, const GridStyle &style);
    const GridStyle *style(const QString &name) const;
    void setRowFormat(std::function<QString(const GridRow &)> rule);
    QString rowStyleName(int record) const;
    // A rule that picks a style for single cells (1-based field position; empty: the column's
    // cell style). A cell style's colours stand over the row style's; what it leaves unset the
    // row style gives.
    void setCellFormat(std::function<QString(const GridRow &, int column)> rule);
    void clearFormatRules();                            // quietly: no view is told, the rows simply have no rule styles
    QString cellStyleName(int record, int field) const; // field 0-based

    // Rows in display order (groups flattened, group rows left out).
    int recordCount() const { return int(m_flat.size()); }
    int recordAt(int position) const { return m_flat.value(position, -1); }
    int positionOf(int record) const;
    bool isAlive(int record) const { return record >= 0 && record < m_alive.size() && m_alive[record]; }
    QVariant value(int record, int field) const { return m_rows.at(record).value(field); }
    void setValue(int record, int field, const QVariant &value);
    QModelIndex indexOfRecord(int record, int column = 0) const;
    int recordOf(const QModelIndex &index) const; // -1 for a group row
    bool removeRecord(int record);

    // Sorting applies inside each group; grouping and totals survive bind().
    void sortBy(int field, Qt::SortOrder order);
    int sortField() const { return m_sortField; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    bool addGroup(const QString &field, const QString &captionPrefix = QString());
    bool removeGroup(const QString &field);
    // All groups at once, in one change: false, with the groups unchanged, for more than four,
    // a field twice or a field the rows do not have.
    bool setGroups(const QList<GridGroup> &groups);
    void clearGroups();
    QStringList groupFields() const;
    void setTotal(const QString &field, TotalKind kind, const QString &format = QString());
    void setCaptionColumn(int field); // where a group row shows its caption
    int captionColumn() const { return m_captionField; }

    // Header groups, kept by field name across binds. Which group stands over which field (-1:
    // none) the grid finds from the shown order of the columns and sets as their membership.
    void setHeaderGroups(const QList<HeaderGroup> &groups);
    const QList<HeaderGroup> &headerGroups() const { return m_headerGroups; }
    void setHeaderGroupMembership(const QVector<int> &groupOfField);
    int headerGroupOf(int field) const { return m_headerGroupOf.value(field, -1); }
    // The band's own header data: Qt::DisplayRole, ForegroundRole, BackgroundRole, FontRole.
    QVariant headerGroupData(int group, int role) const;

    // Called before an editable cell (a check box, a typed text or number) takes a new value;
    // false keeps the old one. While it runs, pendingValue() holds the value the cell would take.
    using ChangeGate = std::function<bool(int record, int field)>;
    void setChangeGate(ChangeGate gate) { m_gate = std::move(gate); }
    QVariant pendingValue() const { return m_pending; }
    bool isNumericColumn(int field) const; // typed as a number: by its format, else its values

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // All the roles a view asks of a cell at once: its row and cell styles are looked for once.
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // An editable cell changed by the operator, once the gate let it.
    void cellEdited(int record, int field);

private:
    struct Node;
    using Group = GridGroup;
    struct Total {
        TotalKind kind = TotalKind::None;
        QString format;
    };

    void rebuild();
    // Every cell and header change is told through these, which a ChangeBatch holds.
    void cellsChanged(const QModelIndex &first, const QModelIndex &last);
    void allCellsChanged();
    void headersChanged(int first, int last);
    void allHeadersChanged() { headersChanged(0, std::max(0, columnCount() - 1)); }
    void resetGroups(QVector<Group> groups);
    bool changeCell(int record, int field, const QVariant &value);
    QVariant styleData(const GridStyle *style, int role) const;
    Node *newNode(Node *parent, int level);
    Node *itemNode(const QModelIndex &index) const; // the group an index names, or null
    QModelIndex indexOfNode(const Node *node) const;
    void computeTotals(Node *node);
    QVariant groupData(const Node *node, int field, int role) const;
    // A cell's styles, each looked for at its first use.
    class CellStyles {
    public:
        CellStyles(const GridModel &model, int record, int field)
            : m_model(model)
            , m_record(record)
            , m_field(field)
        {
        }
        const GridStyle *cell();
        const GridStyle *row();
        QVariant data(int role); // Qt::ForegroundRole, BackgroundRole, FontRole

    private:
        const GridModel &m_model;
        int m_record;
        int m_field;
        std::optional<const GridStyle *> m_cell;
        std::optional<const GridStyle *> m_row;
    };
    QVariant recordData(int record, int field, int role, CellStyles &styles) const;
    const GridStyle *rowStyle(int record) const;
    const GridStyle *cellStyle(int record, int field) const;
    bool lessThan(int a, int b) const;
    int groupDepth() const { return int(m_groupIndexes.size()); }

    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;
    QVector<Column> m_columns;
    QVector<db::Recordset::Row> m_rows;
    QVector<db::Recordset::Row> m_replacedRows;
    QVector<bool> m_alive;

    std::vector<std::unique_ptr<Node>> m_nodes;
    Node *m_root = nullptr;
    QVector<Node *> m_leafNode;
    QVector<int> m_leafRow;
    QVector<int> m_flat;
    QVector<int> m_flatPos;

    QHash<QString, GridStyle> m_styles;
    std::function<QString(const GridRow &)> m_rowFormat;
    std::function<QString(const GridRow &, int)> m_cellFormat;
    mutable QVector<QString> m_styleCache;
    mutable QVector<bool> m_styleKnown;
    // The shown text of each cell of a date column, made at its first paint: reading a date out
    // of its text is most of what painting one costs. Dropped with the rows, the column's format
    // or the cell's value.
    struct DateTexts {
        QVector<QString> text;
        QVector<bool> known;
    };
    mutable QVector<DateTexts> m_dateTexts;
    QString dateText(int record, int field) const;
    // Whether a column's format is a date format, known for the format it was found for.
    struct FormatKind {
        QString format;
        bool date = false;
    };
    mutable QVector<FormatKind> m_formatKinds;
    bool hasDateFormat(int field) const;

    QVector<Group> m_groups;     // kept by field name across binds
    QVector<int> m_groupIndexes; // the groups' fields in the bound rows
    QStringList m_groupPrefixes;
    QHash<QString, Total> m_totals; // by lower-case field name, kept across binds
    int m_sortField = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_captionField = 0;
    ChangeGate m_gate;
    QVariant m_pending;
    qint64 m_generation = 0;
    QList<HeaderGroup> m_headerGroups;
    QVector<int> m_headerGroupOf;
    int m_batches = 0; // ChangeBatch objects alive
};

int compareValues(const QVariant &a, const QVariant &b);

} // namespace ui
