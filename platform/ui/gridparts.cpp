#include "platform/ui/gridparts.h"

#include "platform/ui/focusguard.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/textfit.h"

#include <QApplication>
#include <QCache>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyleOptionHeader>
#include <QTextLayout>
#include <QToolTip>
#include <QHelpEvent>
#include <QTimer>

#include <algorithm>

namespace ui {

// ---- GridHeader --------------------------------------------------------------------------

void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QScrollBar *sideways = horizontalScrollBar();
    const int offset = sideways->value();
    QTreeView::scrollTo(index, hint);
    sideways->setValue(offset);
}

bool isGroupCaption(const QModelIndex &index)
{
    const auto *model = qobject_cast<const GridModel *>(index.model());
    return model && index.column() == model->captionColumn() && index.data(GridModel::RecordRole).toInt() == -1;
}

QRect GridView::groupCaptionRect(const QModelIndex &index) const
{
    QRect rect = visualRect(index);
    const QHeaderView *columns = header();
    for (int visual = columns->visualIndex(index.column()) + 1; visual < columns->count(); ++visual) {
        const int logical = columns->logicalIndex(visual);
        if (columns->isSectionHidden(logical) || columns->sectionSize(logical) == 0)
            continue;
        if (!index.siblingAtColumn(logical).data(Qt::DisplayRole).toString().isEmpty())
            break;
        rect.setRight(columns->sectionViewportPosition(logical) + columns->sectionSize(logical) - 1);
    }
    return rect;
}

void GridView::drawRow(QPainter *painter, const QStyleOptionViewItem &options, const QModelIndex &index) const
{
    QTreeView::drawRow(painter, options, index); // the caption cell with its background only
    const auto *grid = qobject_cast<const GridModel *>(model());
    if (!grid)
        return;
    const QModelIndex caption = index.siblingAtColumn(grid->captionColumn());
    if (!caption.isValid() || !isGroupCaption(caption) || isColumnHidden(caption.column()))
        return;
    const QString text = caption.data(Qt::DisplayRole).toString();
    const QRect rect = groupCaptionRect(caption);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QRect room = rect.adjusted(margin, 0, -margin, 0);
    const bool selected = selectionModel() && selectionModel()->isSelected(caption);
    const QVariant font = caption.data(Qt::FontRole);
    const QVariant ink = caption.data(Qt::ForegroundRole);
    painter->save();
    painter->setClipRect(rect);
    painter->setFont(font.isValid() ? font.value<QFont>() : options.font);
    painter->setPen(selected        ? palette().color(QPalette::HighlightedText)
                    : ink.isValid() ? ink.value<QBrush>().color()
                                    : palette().color(QPalette::Text));
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, room.width()));
    painter->restore();
}

GridHeader::GridHeader(GridModel *model, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_model(model)
{
}

bool GridHeader::hasHeaderGroups() const
{
    return !m_model->headerGroups().isEmpty();
}

int GridHeader::bandHeight() const
{
    return hasHeaderGroups() ? QHeaderView::sizeHint().height() : 0;
}

QSize GridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.rheight() += bandHeight();
    return size;
}

QString GridHeader::sectionCaption(int logicalIndex) const
{
    // Blanks at a caption's ends show nothing; they only push a centred caption out of a narrow
    // column.
    return m_model->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
}

QFont GridHeader::sectionFont(int logicalIndex) const
{
    const QVariant styled = m_model->headerData(logicalIndex, Qt::Horizontal, Qt::FontRole);
    QFont font = styled.canConvert<QFont>() ? styled.value<QFont>() : this->font();
    // A caption wider than its column shows smaller rather than cut.
    const int room = sectionSize(logicalIndex) - 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    return fontToFit(font, sectionCaption(logicalIndex), room);
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const bool underBand = m_model->headerGroupOf(logicalIndex) >= 0;
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = underBand ? rect.adjusted(0, bandHeight(), 0, 0) : rect;
    option.text = sectionCaption(logicalIndex);
    const QFont font = sectionFont(logicalIndex);
    option.fontMetrics = QFontMetrics(font);
    painter->save();
    painter->setFont(font);
    painter->setBrushOrigin(option.rect.topLeft());
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
}

// The band of a group spans its shown columns that stand side by side; a group whose columns
// another column splits gets one band per run.
QList<QRect> GridHeader::headerGroupRuns(int group) const
{
    QList<QRect> runs;
    QRect run;
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical))
            continue;
        if (m_model->headerGroupOf(logical) == group) {
            const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), bandHeight());
            run = run.isNull() ? section : run.united(section);
        } else if (!run.isNull()) {
            runs.append(run);
            run = QRect();
        }
    }
    if (!run.isNull())
        runs.append(run);
    return runs;
}

QRect GridHeader::headerGroupRect(int group) const
{
    const QList<QRect> runs = headerGroupRuns(group);
    return runs.isEmpty() ? QRect() : runs.first();
}

void GridHeader::paintHeaderGroup(QPainter &painter, int group, const QRect &rect)
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.text = m_model->headerGroupData(group, Qt::DisplayRole).toString();
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::Middle;
    const QVariant background = m_model->headerGroupData(group, Qt::BackgroundRole);
    if (background.canConvert<QColor>()) {
        option.palette.setBrush(QPalette::Button, background.value<QColor>());
        option.palette.setBrush(QPalette::Window, background.value<QColor>());
    }
    const QVariant text = m_model->headerGroupData(group, Qt::ForegroundRole);
    if (text.canConvert<QColor>())
        option.palette.setColor(QPalette::ButtonText, text.value<QColor>());
    const QVariant font = m_model->headerGroupData(group, Qt::FontRole);
    painter.setFont(font.canConvert<QFont>() ? font.value<QFont>() : this->font());
    style()->drawControl(QStyle::CE_Header, &option, &painter, this);
}

void GridHeader::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    if (!hasHeaderGroups())
        return;
    QPainter painter(viewport());
    for (int group = 0; group < m_model->headerGroups().size(); ++group)
        for (const QRect &run : headerGroupRuns(group))
            paintHeaderGroup(painter, group, run);
}

bool GridHeader::onResizeHandle(int x) const
{
    const int logical = logicalIndexAt(x);
    if (logical < 0)
        return true;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int start = sectionViewportPosition(logical);
    return x - start < margin || start + sectionSize(logical) - x <= margin;
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (hasHeaderGroups() && pos.y() < bandHeight() && m_model->headerGroupOf(logicalIndexAt(pos.x())) >= 0) {
        event->accept(); // a band is no column: it neither sorts nor moves
        return;
    }
    if (!m_groupDragEnabled || event->button() != Qt::LeftButton || onResizeHandle(pos.x())) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    m_drag = Drag::Pending;
    m_pressPos = pos;
    m_pressed = logicalIndexAt(pos.x());
    m_pressModifiers = event->modifiers();
    event->accept();
}

void GridHeader::replayPress()
{
    QMouseEvent press(QEvent::MouseButtonPress, m_pressPos, mapToGlobal(m_pressPos), Qt::LeftButton, Qt::LeftButton,
                      m_pressModifiers);
    m_drag = Drag::Handed;
    QHeaderView::mousePressEvent(&press);
}

// Ends the column move handed to Qt with nothing moved: the pointer back where it was pressed
// (Qt's target is then the pressed column itself), released off every column, so that no click
// (and no sort) comes of it either.
void GridHeader::takeBackFromQt()
{
    QMouseEvent back(QEvent::MouseMove, m_pressPos, mapToGlobal(m_pressPos), Qt::NoButton, Qt::LeftButton,
                     m_pressModifiers);
    QHeaderView::mouseMoveEvent(&back);
    const QPoint nowhere(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, nowhere, mapToGlobal(nowhere), Qt::LeftButton, Qt::NoButton,
                        m_pressModifiers);
    QHeaderView::mouseReleaseEvent(&release);
}

void GridHeader::startGrouping(QMouseEvent *event)
{
    m_drag = Drag::Grouping;
    setCursor(Qt::DragMoveCursor);
    emit groupDragMoved(event->globalPosition().toPoint());
}

void GridHeader::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    switch (m_drag) {
    case Drag::None: QHeaderView::mouseMoveEvent(event); return;
    case Drag::Pending:
        if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        if (pos.y() >= 0) {
            // Along the header: Qt's own move or click, as if nothing had held the press back.
            replayPress();
            QHeaderView::mouseMoveEvent(event);
            return;
        }
        startGrouping(event);
        return;
    case Drag::Handed:
        if (pos.y() >= 0) {
            QHeaderView::mouseMoveEvent(event);
            return;
        }
        takeBackFromQt();
        startGrouping(event);
        return;
    case Drag::Grouping: emit groupDragMoved(event->globalPosition().toPoint()); return;
    }
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    switch (m_drag) {
    case Drag::None: QHeaderView::mouseReleaseEvent(event); return;
    case Drag::Pending:
        replayPress();
        m_drag = Drag::None;
        QHeaderView::mouseReleaseEvent(event);
        return;
    case Drag::Handed:
        m_drag = Drag::None;
        QHeaderView::mouseReleaseEvent(event);
        return;
    case Drag::Grouping: {
        const int pressed = m_pressed;
        cancelDrag();
        emit groupDragDropped(pressed, event->globalPosition().toPoint());
        return;
    }
    }
}

void GridHeader::cancelDrag()
{
    if (m_drag == Drag::None)
        return;
    const bool grouping = m_drag == Drag::Grouping;
    m_drag = Drag::None;
    m_pressed = -1;
    if (grouping) {
        unsetCursor();
        emit groupDragEnded();
    }
}

// ---- GroupByBox --------------------------------------------------------------------------

GroupByBox::GroupByBox(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QHBoxLayout(this))
    , m_prompt(new QLabel(this))
{
    setObjectName(QStringLiteral("groupByBox"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Mid);
    m_prompt->setObjectName(QStringLiteral("groupByPrompt"));
    m_prompt->setForegroundRole(QPalette::Light);
    m_layout->setContentsMargins(4, 3, 4, 3);
    m_layout->addWidget(m_prompt);
    m_layout->addStretch();
}

void GroupByBox::setPrompt(const QString &prompt)
{
    m_prompt->setText(prompt);
}

QString GroupByBox::prompt() const
{
    return m_prompt->text();
}

void GroupByBox::showGroups(const QStringList &captions)
{
    // A chip may be the one whose release is being delivered: it goes once that is over.
    for (QLabel *chip : std::as_const(m_chips)) {
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    m_pressedChip = -1;
    m_chipDragging = false;
    for (int i = 0; i < captions.size(); ++i) {
        auto *chip = new QLabel(captions.at(i), this);
        chip->setObjectName(QStringLiteral("groupChip%1").arg(i + 1));
        chip->setFrameShape(QFrame::Panel);
        chip->setFrameShadow(QFrame::Raised);
        chip->setAutoFillBackground(true);
        chip->setBackgroundRole(QPalette::Button);
        chip->setContentsMargins(6, 1, 6, 1);
        chip->installEventFilter(this);
        m_layout->insertWidget(i, chip);
        m_chips.append(chip);
    }
    m_prompt->setVisible(captions.isEmpty());
}

void GroupByBox::setDropHighlight(bool highlighted)
{
    setBackgroundRole(highlighted ? QPalette::Highlight : QPalette::Mid);
}

bool GroupByBox::containsGlobal(const QPoint &globalPos) const
{
    return isVisible() && rect().contains(mapFromGlobal(globalPos));
}

bool GroupByBox::eventFilter(QObject *watched, QEvent *event)
{
    // Compared as objects: the watched one may be a chip half destroyed, no longer a QLabel.
    const auto found =
        std::find_if(m_chips.cbegin(), m_chips.cend(), [watched](const QLabel *label) { return label == watched; });
    const int chip = found == m_chips.cend() ? -1 : int(found - m_chips.cbegin());
    if (chip < 0)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressedChip = chip;
            m_pressPos = mouse->globalPosition().toPoint();
            m_chipDragging = false;
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_pressedChip == chip &&
            (mouse->globalPosition().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            m_chipDragging = true;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool off = m_pressedChip == chip && m_chipDragging && !containsGlobal(mouse->globalPosition().toPoint());
        m_pressedChip = -1;
        m_chipDragging = false;
        if (off)
            emit chipDraggedOff(chip);
        return true;
    }
    default: return QFrame::eventFilter(watched, event);
    }
}

// ---- CellDelegate ------------------------------------------------------------------------

int CompactCellStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // The text of a cell starts one pixel inside it, as in a compact grid.
    if (metric == PM_FocusFrameHMargin && !m_placingCheckBox)
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

// A check box stays where the style puts it, where the operator is used to tick it.
QRect CompactCellStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    if (element != SE_ItemViewItemCheckIndicator)
        return QProxyStyle::subElementRect(element, option, widget);
    const QScopedValueRollback placing(m_placingCheckBox, true);
    return QProxyStyle::subElementRect(element, option, widget);
}

CellDelegate::CellDelegate(GridModel *model, QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_model(model)
    , m_view(view)
{
}

int CellDelegate::textMargin(const QStyleOptionViewItem &opt)
{
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

// The room in which a text aligned to one side still shows whole: the cell less the margin on
// that side (a text wider than its margins overflows into the other one).
int CellDelegate::wholeRoom(const QStyleOptionViewItem &opt)
{
    return opt.rect.width() - textMargin(opt);
}

// The column widths were made for a compact grid: a text that does not fit its cell shows in a
// smaller font, and whole (clipped at worst), never elided: a number cut to "1…" misleads. A number
// too wide even so shows as "###" (its whole text in the cell's tool tip), never with digits cut.
void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (isGroupCaption(index))
        opt.text.clear(); // the view draws it across the row (GridView::drawRow)
    opt.textElideMode = Qt::ElideNone;
    if (!opt.text.isEmpty() && !(opt.features & QStyleOptionViewItem::WrapText)) {
        const int room = opt.rect.width() - 2 * textMargin(opt);
        opt.font = fontToFit(opt.font, opt.text, room);
        opt.fontMetrics = QFontMetrics(opt.font);
        if (m_model->isNumericColumn(index.column()))
            opt.text = numberToFit(opt.font, opt.text, wholeRoom(opt));
    }
    if (m_plainTextShortcut && paintPlainText(painter, opt))
        return;
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

namespace {

// A cell that is one line of text and nothing else, drawn by the style every item view uses here.
bool isPlainTextCell(const QStyleOptionViewItem &opt, const QStyle *style)
{
    constexpr auto others =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    if ((opt.features & others) || (opt.state & QStyle::State_Editing) || opt.direction != Qt::LeftToRight ||
        opt.decorationPosition != QStyleOptionViewItem::Left || opt.text.isEmpty())
        return false;
    for (const QChar c : opt.text)
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == u'\n' || c == u'\r')
            return false;
    if (auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    return qstrcmp(style->metaObject()->className(), "QFusionStyle") == 0;
}

// The laid-out text of plain cells, shared by every grid: laying a text out is about a quarter of
// what painting its cell costs, and a list paints the same texts again and again (a repaint,
// scrolling back, a refresh whose rows mostly did not change). A text is laid out for its font, the width it is laid
// out in and its placement, which is all that the drawing takes from the cell besides the colours.
struct CellTextKey {
    QString text;
    QFont font;
    int width = 0;
    int alignment = 0;
    friend bool operator==(const CellTextKey &a, const CellTextKey &b)
    {
        return a.width == b.width && a.alignment == b.alignment && a.text == b.text && a.font == b.font;
    }
};

size_t qHash(const CellTextKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.width, key.alignment, key.font.pointSizeF(), key.font.bold(),
                      key.font.underline());
}

struct CellText {
    QTextLayout layout;
    QSize size;           // of the laid-out text
    qreal lineHeight = 0; // of its one line
    bool fits = false;    // one line that is no wider than the cell, not elided
};

// Enough for the shown cells of the windows open at once; the least used go when it is full.
constexpr int kCellTextsKept = 4096;

const CellText &laidOutText(const QString &text, const QFont &font, int width, Qt::Alignment alignment)
{
    // Never destroyed: the fonts it holds must not outlive the application's font engines.
    static auto *const texts = new QCache<CellTextKey, CellText>(kCellTextsKept);
    CellTextKey key{text, font, width, int(alignment)};
    if (const CellText *known = texts->object(key))
        return *known;
    auto *laidOut = new CellText;
    QTextLayout &layout = laidOut->layout;
    layout.setText(text);
    layout.setFont(font);
    layout.setCacheEnabled(true); // the glyphs stay for the next drawing
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    textOption.setAlignment(alignment);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    bool oneLine = line.isValid();
    if (oneLine) {
        line.setLineWidth(width);
        oneLine = !layout.createLine().isValid();
    }
    layout.endLayout();
    laidOut->fits = oneLine && line.textLength() == text.size() && line.naturalTextWidth() <= width;
    laidOut->size = layout.boundingRect().size().toSize();
    laidOut->lineHeight = line.isValid() ? line.height() : 0;
    texts->insert(key, laidOut);
    return *laidOut;
}

} // namespace

// The style's own drawing of a text cell lays the text out three times (to size it, to see
// whether it needs eliding, and to draw it), which is most of what painting a long list costs.
// A single line that fits its cell is drawn here from one layout, kept for the next paint, in the
// same steps, places and colours as the style draws it; anything else (a check box, eliding,
// wrapping) goes to the style.
bool CellDelegate::paintPlainText(QPainter *painter, const QStyleOptionViewItem &opt) const
{
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    if (!isPlainTextCell(opt, style))
        return false;
    const int margin = textMargin(opt);
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    const CellText &text =
        laidOutText(opt.text, opt.font, textRect.width(), QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    if (!text.fits || text.lineHeight > textRect.height())
        return false;
    const QRect layoutRect = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment, text.size, textRect);

    // The painter's state is set back by hand where it had no clipping (as in a view's paint):
    // a saved state is a copy of the whole state, made and dropped for every cell.
    const bool clipped = painter->hasClipping();
    const QPen pen = painter->pen();
    if (clipped)
        painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup enabled = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QPalette::ColorGroup group =
        enabled == QPalette::Normal && !(opt.state & QStyle::State_Active) ? QPalette::Inactive : enabled;
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    text.layout.draw(painter, QPointF(textRect.x(), layoutRect.top()));
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = opt.palette.color(enabled, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    if (clipped) {
        painter->restore();
    } else {
        painter->setClipping(false);
        painter->setPen(pen);
    }
    return true;
}

bool CellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid() || !m_model->isNumericColumn(index.column()))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int room = opt.rect.width() - 2 * textMargin(opt);
    if (opt.text.isEmpty() || numberToFit(fontToFit(opt.font, opt.text, room), opt.text, wholeRoom(opt)) == opt.text)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), opt.text, view);
    return true;
}

QWidget *CellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int field = index.column();
    InputField *editor = nullptr;
    if (m_model->isNumericColumn(field)) {
        auto *number = new NumberField(parent);
        number->setDisplayFormat(m_model->column(field).format);
        editor = number;
    } else {
        editor = new TextField(parent);
    }
    editor->setObjectName(QStringLiteral("cellEditor"));
    editor->setFrame(false);
    editor->setAlignment(m_model->column(field).alignment);
    // The same write serves the window's FocusGuard (Tab, clicks) and the editor's own keys.
    editor->setCheck([this] { return commit(); });
    auto *self = const_cast<CellDelegate *>(this); // Qt makes the editor in a const function
    connect(editor, &InputField::keyDown, self, [self](int keyCode, Qt::KeyboardModifiers modifiers) {
        if (keyCode >= 112 && keyCode <= 135) // the function keys are the window's
            emit self->editorKeyDown(keyCode, modifiers);
    });
    m_editor = editor;
    m_index = index;
    emit self->editorOpened(editor);
    return editor;
}

void CellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(GridModel::RawValueRole);
    if (auto *number = qobject_cast<NumberField *>(editor))
        number->setValue(value);
    else if (auto *text = qobject_cast<TextField *>(editor))
        text->setText(value.isNull() ? QString() : value.toString());
}

// Qt writes an editor's value on its own when the current cell moves; what is unchanged or was
// refused already is not checked again.
void CellDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &) const
{
    if (editor == m_editor && !m_committing)
        commit();
}

void CellDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (editor == m_editor) {
        m_editor = nullptr;
        m_index = QPersistentModelIndex();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool CellDelegate::commit() const
{
    if (!m_editor || !m_index.isValid())
        return true; // the row went away: nothing left to write
    QVariant typed;
    if (auto *number = qobject_cast<NumberField *>(m_editor.data())) {
        typed = number->value();
    } else if (!m_editor->text().isEmpty()) {
        typed = m_editor->text();
    }
    m_committing = true;
    QPointer<InputField> editor = m_editor;
    const bool accepted = m_model->setData(m_index, typed, Qt::EditRole);
    m_committing = false;
    if (!accepted && editor)
        editor->selectAll(); // the operator types the value again, or Esc takes the old one back
    return accepted;
}

bool CellDelegate::handleKey(InputField *editor, QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Escape: emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (commit())
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        if (!commit())
            return true;
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        forward ? sendTab(m_view) : sendBackTab(m_view);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Moving to another row writes the cell first; the move follows once it is written.
        if (!commit())
            return true;
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        QCoreApplication::postEvent(m_view, new QKeyEvent(QEvent::KeyPress, key->key(), key->modifiers()));
        return true;
    default: return false;
    }
}

bool CellDelegate::eventFilter(QObject *watched, QEvent *event)
{
    auto *editor = qobject_cast<InputField *>(watched);
    if (!editor || editor != m_editor)
        return QStyledItemDelegate::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: return handleKey(editor, static_cast<QKeyEvent *>(event));
    case QEvent::FocusOut: {
        // A message box or a popup takes the focus for a while: the edit goes on. Another
        // control taking it writes the cell, and a refusal brings the focus back.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (m_committing || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (commit()) {
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        } else {
            QPointer<InputField> guarded(editor);
            QTimer::singleShot(0, editor, [guarded] {
                if (guarded)
                    guarded->setFocus(Qt::OtherFocusReason);
            });
        }
        return false;
    }
    default: return false;
    }
}

} // namespace ui
