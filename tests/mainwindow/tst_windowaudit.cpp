// Walks every window of the terminal's table, in the modes its callers open it in, over the
// demonstration database on a 1366x768 screen, and checks what an operator reads there: every
// caption shows whole in its font, no two controls cover each other or leave their window,
// every cell of the demonstration rows shows its whole text, and an enabled command item does
// not look like a disabled one. A failure names the window, the mode, the control and the widths.

#include "core/connections.h"
#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "mainwindow/terminalwindows.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/grid.h"
#include "platform/ui/gridheader.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/modal.h"
#include "platform/ui/placement.h"
#include "platform/ui/windowregistry.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"
#include "windowbase/childwindows.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextItem>
#include <QToolButton>
#include <QTreeView>
#include <QUdpSocket>

#include <functional>
#include <memory>

using namespace testing;
using namespace vaduru;

namespace {

// ---- what a painting draws as text ---------------------------------------------------------

// A paint device that keeps the texts drawn on it, each with the place it covers; nothing else
// of the painting is kept.
class TextRecorder : public QPaintEngine {
public:
    struct Drawn {
        QString text;
        QRectF place;
    };

    TextRecorder()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawTextItem(const QPointF &origin, const QTextItem &item) override
    {
        const QRectF place(origin.x(), origin.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        drawn.append({item.text(), painter()->transform().mapRect(place)});
    }
    Type type() const override { return User; }

    QList<Drawn> drawn;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<TextRecorder::Drawn> drawn() const { return m_engine.drawn; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 4000;
        case PdmWidthMM:
        case PdmHeightMM: return 1000;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    mutable TextRecorder m_engine;
};

// ---- the checks ------------------------------------------------------------------------------

QString nameOf(const QWidget *widget)
{
    const QString name = widget->objectName();
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()),
                                       name.isEmpty() ? QStringLiteral("(unnamed)") : name);
}

// What a caption with mnemonics shows: "&&" is one ampersand, a lone "&" marks the next letter.
QString shownText(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        shown.append(text.at(i));
    }
    return shown;
}

bool isShown(const QWidget *widget)
{
    return widget->isVisible() && widget->width() > 0 && widget->height() > 0;
}

class WindowAudit {
public:
    // focusOn: the control the window opens with the focus on, where its design names one.
    // reloads: the window's lists are bound again while it is open (F5, the exchange's
    // notifications), so each must name its rows to keep the operator's.
    WindowAudit(QWidget *window, QString label, QString focusOn, bool reloads)
        : m_window(window)
        , m_label(std::move(label))
        , m_focusOn(std::move(focusOn))
        , m_reloads(reloads)
    {
    }

    QStringList run()
    {
        checkCaptions();
        checkPlacement(m_window);
        checkGrids();
        checkCommandItems();
        checkFocus(); // before the keys below move anything
        checkKeyboardMovesTheHighlight();
        return m_failures;
    }

private:
    void fail(const QString &what) { m_failures << m_label + QStringLiteral(": ") + what; }

    void checkTextFits(const QWidget *control, const QString &text, const QFont &font, int room)
    {
        const int needed = QFontMetrics(font).horizontalAdvance(text);
        if (needed > room)
            fail(QStringLiteral("%1 \"%2\" needs %3 px, has %4 px").arg(nameOf(control), text).arg(needed).arg(room));
    }

    void checkLabel(const QLabel *label)
    {
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText ||
            Qt::mightBeRichText(label->text()))
            return;
        const QFontMetrics metrics(label->font());
        int room = label->contentsRect().width() - 2 * label->margin();
        if (label->alignment() & (Qt::AlignLeft | Qt::AlignRight)) {
            const int indent = label->indent() >= 0
                                   ? label->indent()
                                   : (label->frameWidth() > 0 ? metrics.horizontalAdvance(u'x') / 2 : 0);
            room -= indent;
        }
        for (const QString &line : label->text().split(u'\n'))
            checkTextFits(label, shownText(line), label->font(), room);
    }

    void checkButton(const QAbstractButton *button)
    {
        if (button->text().isEmpty())
            return;
        const QString text = shownText(button->text());
        if (auto *tool = qobject_cast<const QToolButton *>(button)) {
            // A tool button in a bar is laid out at its size hint, which is its text and its frame.
            if (tool->width() < tool->sizeHint().width())
                fail(QStringLiteral("%1 \"%2\" needs %3 px, has %4 px")
                         .arg(nameOf(tool), text)
                         .arg(tool->sizeHint().width())
                         .arg(tool->width()));
            return;
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox *>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton *>(button))
            contents = QStyle::SE_RadioButtonContents;
        int room = button->style()->subElementRect(contents, &option, button).width();
        if (!button->icon().isNull())
            room -= button->iconSize().width() + 4;
        checkTextFits(button, text, button->font(), room);
    }

    void checkCaptions()
    {
        for (QLabel *label : m_window->findChildren<QLabel *>())
            if (isShown(label) && !isShadowLabel(label))
                checkLabel(label);
        for (QAbstractButton *button : m_window->findChildren<QAbstractButton *>())
            if (isShown(button))
                checkButton(button);
        for (QGroupBox *box : m_window->findChildren<QGroupBox *>())
            if (isShown(box) && !box->title().isEmpty())
                checkTextFits(box, shownText(box->title()), box->font(), box->width() - 8);
    }

    // The market selection draws its title in relief: Label2 is Label1's shadow, two pixels
    // lower and to the right, and shows only where the title leaves it room.
    static bool isShadowLabel(const QWidget *label)
    {
        return label->objectName() == QLatin1String("Label2") &&
               label->window()->objectName() == QLatin1String("frmMercado");
    }

    // Controls whose children are their own parts, laid out by the control itself.
    static bool isComposite(const QWidget *widget)
    {
        return qobject_cast<const QAbstractScrollArea *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
               qobject_cast<const QComboBox *>(widget) || qobject_cast<const QLineEdit *>(widget) ||
               qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const ui::Grid *>(widget) ||
               qobject_cast<const ui::CommandBar *>(widget) || qobject_cast<const QLabel *>(widget);
    }

    // Where a control shows something: a caption's text within its box, a bar's items, the
    // whole box of any other control.
    static QRect inkRect(const QWidget *control)
    {
        if (auto *label = qobject_cast<const QLabel *>(control);
            label && label->pixmap().isNull() && !label->text().isEmpty() && !label->wordWrap()) {
            const QRect box =
                label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
            const QSize text(label->fontMetrics().horizontalAdvance(shownText(label->text())),
                             std::min(box.height(), label->fontMetrics().height()));
            return QStyle::alignedRect(label->layoutDirection(), label->alignment(), text, box)
                .translated(label->pos());
        }
        if (auto *bar = qobject_cast<const ui::CommandBar *>(control)) {
            QRect items;
            for (int i = 0; i < bar->itemCount(); ++i)
                if (bar->itemAt(i)->kind() == ui::CommandItem::Kind::Button && isShown(bar->itemAt(i)->widget()))
                    items |= bar->itemAt(i)->widget()->geometry();
            return items.translated(bar->pos());
        }
        return control->geometry();
    }

    // A control wholly outside its window is parked there on purpose (a focus sink, the fields
    // that only hold values): the operator never sees it.
    bool isParked(const QWidget *control) const
    {
        const QRect place(control->mapTo(m_window, QPoint(0, 0)), control->size());
        return !place.intersects(m_window->rect());
    }

    void checkPlacement(QWidget *container)
    {
        QList<QWidget *> shown;
        for (QObject *child : container->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && !widget->isWindow() && isShown(widget) && !isParked(widget))
                shown.append(widget);
        }
        const QRect inside = m_window->rect();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QWidget *control = shown.at(i);
            const QRect place(control->mapTo(m_window, QPoint(0, 0)), control->size());
            if (!inside.contains(place))
                fail(QStringLiteral("%1 at (%2,%3 %4x%5) leaves the window (%6x%7)")
                         .arg(nameOf(control))
                         .arg(place.x())
                         .arg(place.y())
                         .arg(place.width())
                         .arg(place.height())
                         .arg(inside.width())
                         .arg(inside.height()));
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                QWidget *other = shown.at(j);
                if (isShadowLabel(control) || isShadowLabel(other))
                    continue;
                const QRect overlap = inkRect(control).intersected(inkRect(other));
                if (!overlap.isEmpty())
                    fail(QStringLiteral("%1 and %2 overlap by %3x%4 px")
                             .arg(nameOf(control), nameOf(other))
                             .arg(overlap.width())
                             .arg(overlap.height()));
            }
            if (!isComposite(control))
                checkPlacement(control);
        }
    }

    void checkGrids()
    {
        for (ui::Grid *grid : m_window->findChildren<ui::Grid *>())
            if (isShown(grid)) {
                checkHeader(grid);
                checkCells(grid);
                checkTickColumnsInView(grid);
                checkColumnsInView(grid);
                checkRowKeys(grid);
            }
    }

    // A list that keeps the operator's row across a reload names it by fields its rows have: a
    // key the query lost, or no key at all, would leave only the row's place to go by.
    void checkRowKeys(ui::Grid *grid)
    {
        if (grid->rowKeys().isEmpty()) {
            if (m_reloads)
                fail(QStringLiteral("%1: a list that reloads names no row key").arg(grid->objectName()));
            return;
        }
        if (grid->columnCount() == 0)
            return;
        for (const QStringList &fields : grid->rowKeys())
            if (std::all_of(fields.begin(), fields.end(),
                            [grid](const QString &field) { return grid->hasColumn(field); }))
                return;
        fail(QStringLiteral("%1: no row key names columns of its rows").arg(grid->objectName()));
    }

    void checkHeader(ui::Grid *grid)
    {
        ui::GridHeader *header = grid->header();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
                continue;
            const QString caption = header->sectionCaption(section);
            if (caption.isEmpty())
                continue;
            const QFont font = header->sectionFont(section);
            const int needed = QFontMetrics(font).horizontalAdvance(caption);
            const int room = header->sectionSize(section) - 2 * margin;
            if (needed > room)
                fail(QStringLiteral("%1 header \"%2\" needs %3 px, has %4 px")
                         .arg(nameOf(grid), caption)
                         .arg(needed)
                         .arg(room));
        }
    }

    // A column the operator ticks shows at the opening width: he must not scroll to reach it.
    void checkTickColumnsInView(ui::Grid *grid)
    {
        QHeaderView *header = grid->view()->header();
        for (int number = 1; number <= grid->columnCount(); ++number) {
            const ui::GridColumn column = grid->column(number);
            if (!column.isVisible() || !column.isCheckBox())
                continue;
            const int right = header->sectionViewportPosition(number - 1) + header->sectionSize(number - 1);
            if (right > grid->view()->viewport()->width())
                fail(QStringLiteral("%1 column \"%2\" ends at %3 px, past the list's %4 px")
                         .arg(nameOf(grid), column.caption().trimmed())
                         .arg(right)
                         .arg(grid->view()->viewport()->width()));
        }
    }

    // Columns laid out to fit the list show whole at the opening width: only the vertical scroll
    // bar stands between them and the list's edge, and it must not hide the last of them. A list
    // whose columns are wider than the list even without the bar scrolls sideways by design.
    void checkColumnsInView(ui::Grid *grid)
    {
        QTreeView *view = grid->view();
        QHeaderView *header = view->header();
        int right = 0;
        int last = -1;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
                continue;
            const int end = header->sectionPosition(section) + header->sectionSize(section);
            if (end > right) {
                right = end;
                last = section;
            }
        }
        const int bar = view->verticalScrollBar()->isVisible() ? view->verticalScrollBar()->width() : 0;
        const int room = view->viewport()->width();
        if (last < 0 || right <= room || right > room + bar)
            return;
        fail(QStringLiteral("%1 column \"%2\" ends at %3 px, under the scroll bar of the list's %4 px")
                 .arg(nameOf(grid), header->model()->headerData(last, Qt::Horizontal).toString().trimmed())
                 .arg(right)
                 .arg(room));
    }

    // Each cell painted as the view paints it: the text it draws must be the model's, whole,
    // inside the cell.
    void checkCells(ui::Grid *grid)
    {
        QTreeView *view = grid->view();
        QAbstractItemModel *model = view->model();
        QAbstractItemDelegate *delegate = view->itemDelegate();
        const int rows = std::min(model->rowCount(), 200);
        for (int column = 0; column < model->columnCount(); ++column) {
            int cut = 0;
            QString first;
            for (int row = 0; row < rows; ++row) {
                if (view->isColumnHidden(column) || view->columnWidth(column) == 0)
                    continue;
                const QModelIndex index = model->index(row, column);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.trimmed().isEmpty() || index.data(Qt::CheckStateRole).isValid())
                    continue;
                QStyleOptionViewItem option;
                option.initFrom(view->viewport());
                option.state &= ~QStyle::State_MouseOver;
                option.font = view->font();
                option.textElideMode = view->textElideMode();
                option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
                option.widget = view;
                const int height = std::max(view->visualRect(index).height(), view->fontMetrics().height() + 4);
                option.rect = QRect(0, 0, view->columnWidth(column), height);
                RecordingDevice device;
                {
                    QPainter painter(&device);
                    delegate->paint(&painter, option, index);
                }
                QString drawn;
                qreal left = option.rect.width();
                qreal right = 0;
                for (const TextRecorder::Drawn &run : device.drawn()) {
                    drawn += run.text;
                    left = std::min(left, run.place.left());
                    right = std::max(right, run.place.right());
                }
                if (drawn == text && left >= -0.5 && right <= option.rect.right() + 1.5)
                    continue;
                if (cut++ == 0)
                    first = QStringLiteral("row %1 \"%2\" drawn as \"%3\", %4 px in a %5 px cell")
                                .arg(row + 1)
                                .arg(text, drawn)
                                .arg(qRound(right))
                                .arg(option.rect.width());
            }
            if (cut > 0)
                fail(QStringLiteral("%1 column \"%2\": %3 cell(s) cut, the first %4")
                         .arg(nameOf(grid), model->headerData(column, Qt::Horizontal).toString().trimmed())
                         .arg(cut)
                         .arg(first));
        }
    }

    // The row the commands act on is the row the operator sees marked: after each arrow key the
    // grid's current row is the one selected, its cell has a place on the screen, and the list has
    // scrolled to it.
    void checkKeyboardMovesTheHighlight()
    {
        for (ui::Grid *grid : m_window->findChildren<ui::Grid *>()) {
            QTreeView *view = grid->view();
            if (!isShown(grid) || !isShown(view) || grid->rowCount() < 2)
                continue;
            const int presses = std::min(grid->rowCount() - 1, 3);
            for (int press = 0; press <= presses; ++press) {
                QTest::keyClick(view, press < presses ? Qt::Key_Down : Qt::Key_Up);
                const QString step = press < presses ? QStringLiteral("Down %1").arg(press + 1) : QStringLiteral("Up");
                const QModelIndexList selected = view->selectionModel()->selectedRows();
                const int selectedRow =
                    selected.size() == 1 ? grid->model()->positionOf(grid->model()->recordOf(selected.first())) : -1;
                const QRect place = view->visualRect(view->currentIndex());
                if (selectedRow != grid->currentRow())
                    fail(QStringLiteral("%1 after %2: row %3 is current, row %4 selected")
                             .arg(nameOf(grid), step)
                             .arg(grid->currentRow() + 1)
                             .arg(selectedRow + 1));
                else if (place.isEmpty() || !view->viewport()->rect().contains(place.center()))
                    fail(QStringLiteral("%1 after %2: the current row %3 is not in view")
                             .arg(nameOf(grid), step)
                             .arg(grid->currentRow() + 1));
                else
                    continue;
                break; // one finding per grid
            }
        }
    }

    // The colour of the item's text: the pixel that stands out most from its background.
    static QColor inkOf(QWidget *item)
    {
        const QImage image = item->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor background = image.pixelColor(1, image.height() / 2);
        QColor ink = background;
        int strongest = -1;
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                const int distance = std::abs(pixel.red() - background.red()) +
                                     std::abs(pixel.green() - background.green()) +
                                     std::abs(pixel.blue() - background.blue());
                if (distance > strongest) {
                    strongest = distance;
                    ink = pixel;
                }
            }
        return ink;
    }

    void checkCommandItems()
    {
        for (ui::CommandBar *bar : m_window->findChildren<ui::CommandBar *>()) {
            if (!isShown(bar))
                continue;
            for (int i = 0; i < bar->itemCount(); ++i) {
                ui::CommandItem *item = bar->itemAt(i);
                QWidget *widget = item->widget();
                if (item->kind() != ui::CommandItem::Kind::Button || !isShown(widget))
                    continue;
                const bool wasEnabled = widget->isEnabled();
                widget->setEnabled(true);
                const QColor enabled = inkOf(widget);
                widget->setEnabled(false);
                const QColor disabled = inkOf(widget);
                widget->setEnabled(wasEnabled);
                const int difference = std::abs(enabled.lightness() - disabled.lightness());
                if (difference < 60)
                    fail(QStringLiteral("%1 command item \"%2\" reads %3 enabled and %4 disabled")
                             .arg(nameOf(bar), item->caption().trimmed(), enabled.name(), disabled.name()));
            }
        }
    }

    // The operator sees where typing goes: the focus is on a control shown inside the window
    // that takes text or a command, never on a check box, an option button or nowhere.
    void checkFocus()
    {
        QWidget *focus = m_window->focusWidget();
        if (!focus || focus == m_window) {
            fail(QStringLiteral("no control has the focus"));
            return;
        }
        if (!m_focusOn.isEmpty()) {
            // A list's rows take the focus for it (the grid's view inside the named grid).
            const bool inNamed = focus->parentWidget() && focus->parentWidget()->objectName() == m_focusOn;
            if (focus->objectName() != m_focusOn && !inNamed)
                fail(QStringLiteral("the focus is on %1, not on %2").arg(nameOf(focus), m_focusOn));
            return;
        }
        const QRect place(focus->mapTo(m_window, QPoint(0, 0)), focus->size());
        if (!focus->isVisibleTo(m_window) || !m_window->rect().contains(place))
            fail(QStringLiteral("the focus is on %1, not shown in the window").arg(nameOf(focus)));
        else if (qobject_cast<QCheckBox *>(focus) || qobject_cast<QRadioButton *>(focus))
            fail(QStringLiteral("the focus is on %1, a switch").arg(nameOf(focus)));
    }

    QWidget *m_window;
    QString m_label;
    QString m_focusOn;
    bool m_reloads;
    QStringList m_failures;
};

// ---- the sessions the windows are opened in ------------------------------------------------

// Who is signed on: a house operator who may deal, an administrator, or a house user who may
// only look.
enum class User { Operator, Administrator, ReadOnly };

struct Case {
    const char *window;
    const char *mode;
    const char *family; // "O" primary and secondary, "R" repo
    User user;
    std::function<void()> handOff; // what the opening window writes before it opens this one
};

// The control a window opens with the focus on, by window and mode, where one is given: a new
// order starts in its issue; the auction window of a user with no entry field to fill keeps the
// focus in its focus sink; the board opens on its rows, past the filters above them. Every other
// window opens on a control the operator sees.
QString openingFocus(const QString &window, const QString &mode)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("FrmOBRIX101000 operator"), QStringLiteral("GEXConsulta")},
        {QStringLiteral("FrmOBRIX101000 administrator"), QStringLiteral("GEXConsulta")},
        {QStringLiteral("FrmOBRIX101000 read-only"), QStringLiteral("GEXConsulta")},
        {QStringLiteral("FrmOBRIX101000 repo"), QStringLiteral("GEXConsulta")},
        {QStringLiteral("FrmOBRIX110100 buy"), QStringLiteral("VALORX")},
        {QStringLiteral("FrmOBRIX110100 sale"), QStringLiteral("VALORX")},
        {QStringLiteral("FrmOBRIX110200 buy"), QStringLiteral("VALORX")},
        {QStringLiteral("FrmOBRIX110200 sale"), QStringLiteral("VALORX")},
        {QStringLiteral("FrmOBRIX110200 cross"), QStringLiteral("VALORX")},
        {QStringLiteral("FrmObrix110000 buy"), QStringLiteral("VALORX")},
        {QStringLiteral("FrmObrix110000 sale"), QStringLiteral("VALORX")},
        {QStringLiteral("FrmObrix110000 previous offer"), QStringLiteral("VALORX")},
        {QStringLiteral("FrmObrix230000 administrator"), QStringLiteral("Text1")},
        {QStringLiteral("FrmObrix230000 read-only"), QStringLiteral("Text1")},
    };
    return named.value(window + u' ' + mode);
}

// A window the terminal reloads while it is open: the window table names a refresh of its own.
bool reloadsWhileOpen(const QString &window)
{
    const ChildWindow *entry = findChildWindow(window);
    return entry && (entry->FillGrid || entry->ActualizarGrid || entry->ActualizarPuja);
}

void newOrder(const char *optionCode, const char *tipord, const char *codmer)
{
    startNewOrderHandOff(optionCode);
    OfertaSeleccionada.tipord = QString::fromLatin1(tipord);
    OfertaSeleccionada.codmer = QString::fromLatin1(codmer);
    OfertaSeleccionada.modneg = QStringLiteral("N");
}

// The demonstration's sale 1008 of BE2031A at 98.50, as the board's double click hands it on.
void boardOffer()
{
    startBoardOfferHandOff();
    CodigoOpcion = QString::fromLatin1(optioncode::kBoardOffer);
    OfertaSeleccionada.tipord = QStringLiteral("V");
    OfertaSeleccionada.codmer = QStringLiteral("s");
    OfertaSeleccionada.modneg = QStringLiteral("N");
    OfertaSeleccionada.valorx = QStringLiteral("BE2031A");
    OfertaSeleccionada.numord = 1008;
    OfertaSeleccionada.precio = 98.50;
    OfertaSeleccionada.valnom = 300000;
    OfertaSeleccionada.plaord = 0;
}

void offerModification()
{
    boardOffer();
    startOfferModificationHandOff();
    OfertaSeleccionada.numord = 1008;
}

void side(const char *sideCode)
{
    gLado = QString::fromLatin1(sideCode);
}

void detail(const char *mode)
{
    gModoDetalle = QString::fromLatin1(mode);
    OfertaSeleccionada.valorx = QStringLiteral("BE2031A");
    OfertaSeleccionada.codmer = QStringLiteral("s");
    ContextoBusqueda.CODMER = QStringLiteral("s");
}

void pickerFor(const char *caller, const char *tipord)
{
    gCodigoLlamador = QString::fromLatin1(caller);
    ContextoBusqueda.CODCCM = QStringLiteral("01");
    ContextoBusqueda.CODMER = QStringLiteral("s");
    ContextoBusqueda.TIPORD = QString::fromLatin1(tipord);
    ContextoBusqueda.CAOPAF = QStringLiteral("S");
}

void offerLevel(const char *tipord)
{
    startBoardLevelHandOff();
    OfertaSeleccionada.tipord = QString::fromLatin1(tipord);
    OfertaSeleccionada.valorx = QStringLiteral("BE2031A");
    OfertaSeleccionada.codmer = QStringLiteral("s");
    OfertaSeleccionada.modneg = QStringLiteral("N");
    OfertaSeleccionada.precio = 98.50;
}

void nothing() {}

const QList<Case> &cases()
{
    using U = User;
    static const QList<Case> table = {
        {"FrmOBRIX800000", "sign-on", "O", U::Operator, nothing},
        {"frmMercado", "market selection", "O", U::Operator, nothing},
        {"FrmOBRIXMenu", "operator", "O", U::Operator, nothing},
        {"FrmOBRIXMenu", "administrator", "O", U::Administrator, nothing},
        {"FrmOBRIXMenu", "repo", "R", U::Operator, nothing},
        {"FrmOBRIX101000", "operator", "O", U::Operator, nothing},
        {"FrmOBRIX101000", "administrator", "O", U::Administrator, nothing},
        {"FrmOBRIX101000", "read-only", "O", U::ReadOnly, nothing},
        {"FrmOBRIX101000", "repo", "R", U::Operator, nothing},
        {"FrmObrix210000", "operator", "O", U::Operator, nothing},
        {"FrmObrix250000", "operator", "O", U::Operator, nothing},
        {"FrmObrix250000", "administrator", "O", U::Administrator, nothing},
        {"FrmObrix230000", "operator", "O", U::Operator, nothing},
        {"FrmObrix230000", "administrator", "O", U::Administrator, nothing},
        {"FrmObrix230000", "read-only", "O", U::ReadOnly, nothing},
        {"frmAcerca", "about", "O", U::Operator, nothing},
        {"FrmOBRIX632000", "password change", "O", U::Operator, nothing},
        {"FrmOBRIX620001", "buy", "O", U::Operator, [] { pickerFor(pickercaller::kSecondaryOrder, "C"); }},
        {"FrmOBRIX620001", "sale", "O", U::Operator, [] { pickerFor(pickercaller::kSecondaryOrder, "V"); }},
        {"FrmOBRIXEmisiones", "operator", "O", U::Operator, [] { ContextoBusqueda.CODMER = QStringLiteral("s"); }},
        {"FrmOBRIXBEmisiones", "operator", "O", U::Operator, nothing},
        {"frmOBRIX120001", "operator", "O", U::Operator, [] { detail(detailmode::kOperator); }},
        {"frmOBRIX120001", "administrator", "O", U::Administrator, [] { detail(detailmode::kMonitor); }},
        {"frmOBRIX120001", "issue", "O", U::Operator, [] { detail(detailmode::kIssue); }},
        {"FrmOBRIX110100", "buy", "O", U::Operator, [] { newOrder(optioncode::kBoardNewOrder, "C", "p"); }},
        {"FrmOBRIX110100", "sale", "O", U::Operator, [] { newOrder(optioncode::kBoardNewOrder, "V", "p"); }},
        {"FrmOBRIX110100", "cross", "O", U::Operator, [] { newOrder(optioncode::kMenuPrimaryCross, "*", "p"); }},
        {"FrmOBRIX110200", "buy", "O", U::Operator, [] { newOrder(optioncode::kBoardNewOrder, "C", "s"); }},
        {"FrmOBRIX110200", "sale", "O", U::Operator, [] { newOrder(optioncode::kBoardNewOrder, "V", "s"); }},
        {"FrmOBRIX110200", "cross", "O", U::Operator, [] { newOrder(optioncode::kMenuSecondaryCross, "*", "s"); }},
        {"FrmOBRIX110200", "against an offer", "O", U::Operator, boardOffer},
        {"FrmOBRIX110200", "modification", "O", U::Operator, offerModification},
        {"FrmObrix110000", "buy", "R", U::Operator, [] { newOrder(optioncode::kBoardNewOrder, "C", "r"); }},
        {"FrmObrix110000", "sale", "R", U::Operator, [] { newOrder(optioncode::kBoardNewOrder, "V", "r"); }},
        {"FrmObrix110000", "previous offer", "R", U::Operator,
         [] { startPreviousOfferEntryHandOff(QStringLiteral("C")); }},
        {"frmOBRIX610000b", "operator", "O", U::Operator, nothing},
        {"FrmObrix120000", "buy level", "O", U::Operator, [] { offerLevel("C"); }},
        {"FrmObrix120000", "sale level", "O", U::Operator, [] { offerLevel("V"); }},
        {"FrmObrix120000", "administrator", "O", U::Administrator, [] { offerLevel("V"); }},
        {"FrmObrix120000", "read-only", "O", U::ReadOnly, [] { offerLevel("V"); }},
        {"FrmOBRIX120100", "buy", "O", U::Operator, [] { side("C"); }},
        {"FrmOBRIX120100", "sale", "O", U::Operator, [] { side("V"); }},
        {"FrmOBRIX120100", "administrator", "O", U::Administrator, [] { side("C"); }},
        {"FrmObrix130000", "operator", "R", U::Operator, nothing},
        {"FrmObrix130000", "administrator", "R", U::Administrator, nothing},
        {"FrmObrix130000", "read-only", "R", U::ReadOnly, nothing},
        {"FrmObrix270000", "operator", "O", U::Operator, nothing},
        {"FrmObrix270000", "administrator", "O", U::Administrator, nothing},
        {"FrmObrix520000", "operator", "R", U::Operator, nothing},
        {"FrmObrix520000", "administrator", "R", U::Administrator, nothing},
        {"FrmObrix520000", "read-only", "R", U::ReadOnly, nothing},
    };
    return table;
}

// Lets what a key set going run to its end: the Tab a focus sink posts, the focus a field's
// focus-in rule hands on.
void settle()
{
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents();
}

// The next control in tab order that the operator sees: a focus sink parked outside the window
// hands the Tab on and is passed over.
QWidget *nextShownStop(QWidget *window, QWidget *from)
{
    QWidget *next = ui::nextInTabOrder(window, from, true);
    for (int step = 0; next && next != from && step < 500; ++step, next = ui::nextInTabOrder(window, next, true)) {
        const QRect place(next->mapTo(window, QPoint(0, 0)), next->size());
        if (place.intersects(window->rect()))
            return next;
    }
    return nullptr;
}

// Presses Tab in every control the window's tab order reaches, from the one it opens on: each
// Tab moves the focus on, or the control that keeps it says why (a message). A control that keeps
// the focus without a word traps an operator who has nothing to type in it. After a refusal, or a
// trap, the walk goes on from the next control, as a click would take the operator there.
QStringList tabTraps(QWidget *window, const QString &label, const MessageRecorder &messages)
{
    QStringList traps;
    const QPointer<QWidget> open(window);
    QPointer<QWidget> from = window->focusWidget();
    QList<QWidget *> reached{from.data()};
    while (open && from && reached.size() < 200) {
        QWidget *next = nextShownStop(window, from);
        if (!next)
            break; // the only control the operator can go to
        const int boxes = messages.count();
        QTest::keyClick(from.data(), Qt::Key_Tab);
        settle();
        if (!open)
            break;
        QWidget *now = window->focusWidget();
        if (now == from) {
            if (messages.count() == boxes)
                traps << QStringLiteral("%1: Tab keeps the focus in %2 without a message").arg(label, nameOf(now));
            next->setFocus(Qt::OtherFocusReason);
            settle();
            now = open ? window->focusWidget() : nullptr;
        }
        if (!now || reached.contains(now))
            break; // round the whole order
        reached << now;
        from = now;
    }
    return traps;
}

// The windows' modes, and those whose fields open differently enough to walk them apart: the
// offer book of a secondary level taken all or none opens to transfer with its client block
// empty and open.
const QList<Case> &tabWalkCases()
{
    static const QList<Case> table =
        cases() + QList<Case>{{"FrmObrix120000", "all-or-none sale level", "O", User::Operator, [] {
                                   offerLevel("V");
                                   OfertaSeleccionada.tn_ord = 1;
                               }}};
    return table;
}

quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// The globals a sign-on and a market entry leave behind for the demonstration's users of house 01.
void signOn(User user, const QString &family, const TestDatabase &database)
{
    struct Account {
        const char *code, *agent, *module, *access;
    };
    static const Account accounts[] = {
        {"OPER01", "A101", "O", "C"}, {"ADMIN01", "A102", "M", "C"}, {"CONS01", "A103", "O", "R"}};
    const Account &account = accounts[int(user)];
    gSistema = QStringLiteral("KAV");
    gBaseDatos = QString::fromLatin1(kDataSourceAlias);
    gDbUsuario = database.accounts().databaseAccount;
    gDbClave = database.accounts().databasePassword;
    gError = QStringLiteral("N");
    gUsuario = gOperador = QString::fromLatin1(account.code);
    gAgente = QString::fromLatin1(account.agent);
    gCasa = QStringLiteral("01");
    gNomCasa = QStringLiteral("Valores del Pacífico S.A. Casa de Valores");
    gNomCortoCasa = QStringLiteral("VALPACIFICO");
    gModulo = QString::fromLatin1(account.module);
    gAcceso = QString::fromLatin1(account.access);
    gTipoOperador = QStringLiteral("L");
    gTitex1 = gTitex2 = gRepAcc = gNegAfp = gOpeGar = gParCas = QString::fromLatin1(user == User::ReadOnly ? "N" : "S");
    gIp = QStringLiteral("10.1.2.3");
    gIpServidor = QStringLiteral("127.0.0.1");
    gPuerto1 = freeUdpPort();
    gTipoMercado = family;
    gNomMercado = family == QLatin1String("R") ? QStringLiteral("Mercado de Reporto")
                                               : QStringLiteral("Mercado Primario-Secundario");
    gMercadoConvenido = QStringLiteral("s");
    gSesion = 1;
    gEstadoPrimario = gEstadoSecundario = QStringLiteral("A");
    gFechaServidor = gHoraServidor = QDateTime::currentDateTime();
    gCnnGeneral.open(gBaseDatos, gDbUsuario, gDbClave);
    ConecPara();
    LoadParametros(family);
    LoadColores(family);
}

// Signs on, writes what the case's caller hands over and opens its window as that caller does;
// once it is shown and active, with its first activation run, `look` sees it (a modal window
// from inside its run, before it is closed). `looked` tells whether it did.
void openAsItsCallerDoes(const Case &opened, const TestDatabase &database, const std::function<void(QWidget *)> &look,
                         bool *looked)
{
    const QString window = QString::fromLatin1(opened.window);
    resetSession();
    signOn(opened.user, QString::fromLatin1(opened.family), database);
    opened.handOff();
    setChildWindowsForTesting(terminalWindows());
    *looked = false;
    auto lookAt = [&](QWidget *shown) {
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown));
        // The first activation, and the Tab a focus sink posts from it, each come as an event.
        settle();
        look(shown);
        *looked = true;
    };
    ui::setModalDriver([&](QDialog *dialog) {
        if (!*looked && dialog->objectName().compare(window, Qt::CaseInsensitive) == 0)
            lookAt(dialog);
        dialog->reject();
    });
    QWidget *shown = openChildWindow(window);
    if (shown && !*looked)
        lookAt(shown);
}

} // namespace

class TestWindowAudit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void everyWindowReadsWhole_data();
    void everyWindowReadsWhole();
    void everyWindowOpenHoldsFewConnections_data();
    void everyWindowOpenHoldsFewConnections();
    void everyTabMovesOnOrSaysWhy_data();
    void everyTabMovesOnOrSaysWhy();
};

void TestWindowAudit::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    ui::keepWindowsOnScreen(); // as the program does
}

void TestWindowAudit::cleanup()
{
    ui::setModalDriver({});
    setChildWindowsForTesting({});
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
    gCnnGeneral.close();
    resetSession();
}

void TestWindowAudit::everyWindowReadsWhole_data()
{
    QTest::addColumn<int>("row");
    QSet<QString> covered;
    for (int row = 0; row < cases().size(); ++row) {
        const Case &audited = cases().at(row);
        covered.insert(QString::fromLatin1(audited.window));
        QTest::newRow(qPrintable(
            QStringLiteral("%1 %2").arg(QString::fromLatin1(audited.window), QString::fromLatin1(audited.mode))))
            << row;
    }
    // Every window of the terminal has at least one row.
    for (const ChildWindow &entry : terminalWindows())
        QVERIFY2(covered.contains(entry.name), qPrintable(entry.name));
}

void TestWindowAudit::everyWindowReadsWhole()
{
    QFETCH(int, row);
    const Case &audited = cases().at(row);
    const QString window = QString::fromLatin1(audited.window);
    const QString label = QStringLiteral("%1 [%2]").arg(window, QString::fromLatin1(audited.mode));
    TestDatabase database(true);
    MessageRecorder messages;
    QStringList failures;
    bool audited_ = false;
    auto audit = [&](QWidget *shown) {
        failures =
            WindowAudit(shown, label, openingFocus(window, QString::fromLatin1(audited.mode)), reloadsWhileOpen(window))
                .run();
        // Wherever it opens, the whole window stays on the screen, the main window's strip too.
        const QRect area = shown->screen()->availableGeometry();
        const QRect frame = shown->frameGeometry();
        if (!area.contains(frame))
            failures << QStringLiteral("%1: the window at (%2,%3 %4x%5) leaves the screen (%6x%7)")
                            .arg(label)
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(area.width())
                            .arg(area.height());
    };
    openAsItsCallerDoes(audited, database, audit, &audited_);
    QVERIFY2(audited_, qPrintable(label + QStringLiteral(" did not open; messages: ") +
                                  messages.texts().join(QStringLiteral(" | "))));
    // Findings known and not mended yet: each still shows in the log, and fails again once its
    // text changes.
    static const QStringList known = {
        // The session bar's panels are wider than half the screen's width.
        QStringLiteral("FrmOBRIXMenu [operator]: QLabel Transcurrido at (1121,20 247x24) leaves the window (1362x152)"),
        QStringLiteral("FrmOBRIXMenu [administrator]: QLabel Transcurrido at (1121,20 247x24) leaves the window "
                       "(1362x152)"),
        // The legend strip is placed by the outer window's foot, a few pixels below the client's.
        QStringLiteral("FrmObrix270000 [operator]: QFrame Picture4 at (0,522 803x20) leaves the window (799x542)"),
        QStringLiteral("FrmObrix270000 [administrator]: QFrame Picture4 at (0,522 803x20) leaves the window "
                       "(799x542)"),
    };
    const auto isKnown = [](const QString &failure) {
        return known.contains(failure) || (failure.startsWith(QLatin1String("FrmObrix130000 [")) &&
                                           failure.contains(QRegularExpression(
                                               QStringLiteral("(Picture4|Label1|Label2|LblEtiqueta) at \\(\\d+,51[79] "
                                                              "\\d+x\\d+\\) leaves the window \\(\\d+x535\\)"))));
    };
    for (const QString &failure : std::as_const(failures))
        qWarning().noquote() << (isKnown(failure) ? QStringLiteral("known: ") : QString()) + failure;
    failures.removeIf(isKnown);
    QVERIFY2(failures.isEmpty(),
             qPrintable(QStringLiteral("%1 finding(s), the first: %2").arg(failures.size()).arg(failures.value(0))));
}

void TestWindowAudit::everyWindowOpenHoldsFewConnections_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("primary and secondary") << QStringLiteral("O");
    QTest::newRow("repo") << QStringLiteral("R");
}

// Every window of the table open at once after the sign-on (the modal ones each over the one
// before, as an operator stacks them), each in the first mode its rows above give, in one market
// family: the server counts the database account's connections. docs/administration.md names the figure.
void TestWindowAudit::everyWindowOpenHoldsFewConnections()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("the server counts its connections");
    // The business-day lookups' connection of the sign-on, the one the reading windows share,
    // those of the two windows that write in transactions of their own, and the voluntary
    // password change's.
    constexpr int kConnectionsWithEveryWindowOpen = 5;
    QFETCH(QString, family);
    TestDatabase database(true);
    MessageRecorder messages;
    resetSession();
    signOn(User::Operator, family, database);
    setChildWindowsForTesting(terminalWindows());

    QStringList windows;
    for (const ChildWindow &entry : terminalWindows()) {
        if (entry.name != QLatin1String("FrmOBRIX800000")) // the forced password change goes before the market
            windows << entry.name;
    }
    const auto firstCase = [](const QString &window) {
        return *std::find_if(cases().begin(), cases().end(),
                             [&](const Case &row) { return QString::fromLatin1(row.window) == window; });
    };
    int held = -1;
    QStringList notLoaded;
    qsizetype next = 0;
    std::function<void()> openTheRest = [&] {
        while (next < windows.size()) {
            const QString window = windows.at(next++);
            firstCase(window).handOff();
            gTipoMercado = family;
            // A window loads as it is shown (and a modal one runs the rest from its driver).
            openChildWindow(window, ui::WindowRegistry::window(QStringLiteral("FrmOBRIXMenu")));
            if (held >= 0)
                return; // counted from a modal window above this one
        }
        for (const QString &window : std::as_const(windows)) {
            if (!ui::WindowRegistry::window(window))
                notLoaded << window;
        }
        held = database
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = ?"),
                           {database.accounts().databaseAccount})
                   .toInt();
    };
    ui::setModalDriver([&](QDialog *dialog) {
        openTheRest();
        dialog->reject();
    });
    openTheRest();
    QVERIFY2(notLoaded.size() <= 1 && (notLoaded.isEmpty() || notLoaded.first() == QLatin1String("frmAcerca")),
             qPrintable(QStringLiteral("not open: ") + notLoaded.join(QStringLiteral(", ")) + QStringLiteral("; ") +
                        messages.texts().join(QStringLiteral(" | "))));
    QVERIFY2(held > 0 && held <= kConnectionsWithEveryWindowOpen, qPrintable(QString::number(held)));
}

void TestWindowAudit::everyTabMovesOnOrSaysWhy_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < tabWalkCases().size(); ++row) {
        const Case &walked = tabWalkCases().at(row);
        QTest::newRow(qPrintable(
            QStringLiteral("%1 %2").arg(QString::fromLatin1(walked.window), QString::fromLatin1(walked.mode))))
            << row;
    }
}

void TestWindowAudit::everyTabMovesOnOrSaysWhy()
{
    QFETCH(int, row);
    const Case &walked = tabWalkCases().at(row);
    const QString window = QString::fromLatin1(walked.window);
    const QString label = QStringLiteral("%1 [%2]").arg(window, QString::fromLatin1(walked.mode));
    TestDatabase database(true);
    MessageRecorder messages;
    QStringList traps;
    bool walkedThrough = false;
    openAsItsCallerDoes(
        walked, database, [&](QWidget *shown) { traps = tabTraps(shown, label, messages); }, &walkedThrough);
    QVERIFY2(walkedThrough, qPrintable(label + QStringLiteral(" did not open; messages: ") +
                                       messages.texts().join(QStringLiteral(" | "))));
    QVERIFY2(traps.isEmpty(), qPrintable(traps.join(u'\n')));
}

// The offscreen screen is the size of the desktop the operators have.
int main(int argc, char **argv)
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1366, "height": 768,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    QApplication application(argc, argv);
    TestWindowAudit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowaudit.moc"
