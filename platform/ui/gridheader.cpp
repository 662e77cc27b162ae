#include "platform/ui/gridheader.h"

#include "platform/ui/gridmodel.h"
#include "platform/ui/textfit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTimer>

#include <algorithm>

namespace ui {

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
    option.palette = keptPalette(option.palette);
    const QFont font = sectionFont(logicalIndex);
    option.fontMetrics = QFontMetrics(font);
    painter->save();
    painter->setFont(font);
    painter->setBrushOrigin(option.rect.topLeft());
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
}

// The style keeps what it drew of a section under its palette's key, and a palette given a
// section's colours is a new key at every paint: every coloured section was drawn whole again at
// every refresh, and the style's cache filled with drawings never asked for again. The same colours
// get the same palette, and with it the drawing made the first time.
QPalette GridHeader::keptPalette(const QPalette &palette) const
{
    constexpr int kPalettesKept = 16; // a header shows a few header styles; a change of theme adds as many
    for (const QPalette &kept : std::as_const(m_palettes))
        if (kept == palette)
            return kept;
    if (m_palettes.size() >= kPalettesKept)
        m_palettes.removeFirst();
    m_palettes.append(palette);
    return palette;
}

// The band of a group spans its shown columns that stand side by side; a group whose columns
// another column splits gets one band per run.
QList<QRect> GridHeader::headerGroupRuns(int group) const
{
    QList<QRect> runs;
    QRect run;
    const int height = bandHeight(); // measures every caption whenever a column was resized
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical))
            continue;
        if (m_model->headerGroupOf(logical) == group) {
            const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height);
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
    option.palette = keptPalette(option.palette);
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

} // namespace ui
