#include "platform/ui/celldelegate.h"

#include "platform/ui/focusguard.h"
#include "platform/ui/gridview.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/textfit.h"

#include <QApplication>
#include <QCache>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionFocusRect>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <array>

namespace ui {

namespace {

// What the cells of every grid work out from a text in a font (how it fits, its layout, its
// size), kept for the text, the font and the few numbers of the cell the answer depends on; the
// least used go when it is full. Each is held in a static that is never destroyed: the fonts it
// holds must not outlive the application's font engines.
template <typename Value> class TextFontCache {
public:
    using Cell = std::array<qintptr, 4>;

    explicit TextFontCache(int kept)
        : m_kept(kept)
    {
    }

    // The value kept for the text, the font and the cell, made by make() when there is none.
    template <typename Make> const Value &value(const QString &text, const QFont &font, const Cell &cell, Make make)
    {
        const Key key{text, font, cell};
        if (const Value *known = m_kept.object(key))
            return *known;
        Value *made = make();
        m_kept.insert(key, made);
        return *made;
    }

private:
    struct Key {
        QString text;
        QFont font;
        Cell cell;
        friend bool operator==(const Key &a, const Key &b)
        {
            return a.cell == b.cell && a.text == b.text && a.font == b.font;
        }
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(qHashRange(key.cell.begin(), key.cell.end(), seed), key.text, key.font.pointSizeF(),
                              key.font.bold(), key.font.underline());
        }
    };

    QCache<Key, Value> m_kept;
};

} // namespace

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
namespace {

// How a cell's text shows in its cell: the font it fits in and, for a number, the text shown
// (the number whole, or "###").
struct CellFit {
    QFont font;
    QFontMetrics metrics;
    QString shown;
};

constexpr int kCellFitsKept = 4096;

// Measuring a text is most of what fitting it costs, and a refresh paints mostly the texts it
// painted before, in the same columns: a fit is judged once for a text, its font and its cell's
// width, and again only when one of them changes.
const CellFit &fitOf(const QString &text, const QFont &font, int room, int wholeRoom)
{
    static auto *const fits = new TextFontCache<CellFit>(kCellFitsKept);
    return fits->value(text, font, {room, wholeRoom, 0, 0}, [&] {
        const QFont fitted = fontToFit(font, text, room);
        return new CellFit{fitted, QFontMetrics(fitted), wholeRoom < 0 ? text : numberToFit(fitted, text, wholeRoom)};
    });
}

} // namespace

// Qt hands a cell's text colour to its options by setting it in their palette, and a palette set
// anew is a copy: about a quarter of what painting a cell cost. The options start from a palette
// that has the colour already, one kept for each colour, and setting it again copies nothing.
QPalette CellDelegate::paletteWithText(const QPalette &palette, const QVariant &foreground) const
{
    constexpr int kTextPalettesKept = 64; // a window's styles have a few colours
    if (!foreground.canConvert<QColor>())
        return palette;
    if (m_textPalettesOf != palette.cacheKey() || m_textPalettes.size() >= kTextPalettesKept) {
        m_textPalettes.clear();
        m_textPalettesOf = palette.cacheKey();
    }
    const QColor colour = foreground.value<QColor>();
    auto kept = m_textPalettes.constFind(colour.rgba());
    if (kept == m_textPalettes.cend()) {
        QPalette withText = palette;
        withText.setBrush(QPalette::Text, colour);
        kept = m_textPalettes.insert(colour.rgba(), withText);
    }
    return kept.value();
}

void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    opt.palette = paletteWithText(option.palette, index.data(Qt::ForegroundRole));
    initStyleOption(&opt, index);
    if (isGroupCaption(index))
        opt.text.clear(); // the view draws it across the row (GridView::drawRow)
    opt.textElideMode = Qt::ElideNone;
    if (!opt.text.isEmpty() && !(opt.features & QStyleOptionViewItem::WrapText)) {
        const int room = opt.rect.width() - 2 * textMargin(opt);
        const int numberRoom = m_model->isNumericColumn(index.column()) ? std::max(0, wholeRoom(opt)) : -1;
        const CellFit &fit = fitOf(opt.text, opt.font, room, numberRoom);
        opt.font = fit.font;
        opt.fontMetrics = fit.metrics;
        opt.text = fit.shown;
    }
    if (m_plainTextShortcut && paintPlainText(painter, opt))
        return;
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

bool CellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid() || !m_model->isNumericColumn(index.column()))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int room = opt.rect.width() - 2 * textMargin(opt);
    if (opt.text.isEmpty() || fitOf(opt.text, opt.font, room, std::max(0, wholeRoom(opt))).shown == opt.text)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), opt.text, view);
    return true;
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
    static auto *const texts = new TextFontCache<CellText>(kCellTextsKept);
    return texts->value(text, font, {width, int(alignment), 0, 0}, [&] {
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
        return laidOut;
    });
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

namespace {

constexpr int kCellSizesKept = 4096;

} // namespace

// The view measures the cells of its first row at every bind (its rows are of one height), and
// measuring a text is laying it out: the size is kept for the text, its font and the style.
QSize CellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (const QVariant size = index.data(Qt::SizeHintRole); size.isValid())
        return qvariant_cast<QSize>(size);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    constexpr auto others =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    if (opt.features & others)
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget);
    // What the style measures a cell of one line of text by (a check box, a decoration or wrapping
    // went to the style above, every time).
    static auto *const sizes = new TextFontCache<QSize>(kCellSizesKept);
    const TextFontCache<QSize>::Cell cell{int(opt.features), int(opt.decorationPosition), int(opt.direction),
                                          reinterpret_cast<qintptr>(style)};
    return sizes->value(opt.text, opt.font, cell, [&] {
        return new QSize(style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget));
    });
}

QWidget *CellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int field = index.column();
    InputField *editor = nullptr;
    if (m_model->isNumericColumn(field)) {
        auto *number = new NumberField(parent);
        number->setDisplayFormat(m_model->column(field).format);
        number->setCaption(m_model->column(field).caption.trimmed()); // its refusals name the column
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
        if (!number->acceptsOwnText())
            return false; // no number: the cell keeps its value, the editor its text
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
