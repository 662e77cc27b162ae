#include "platform/ui/placement.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace ui {

namespace {

// Qt reads a window's frame from the window tree, once, and can do so while the manager's frame
// window still has its first size (1x1): the margins then come out negative (0,0,-869,-516 around
// an 870x517 client) until Qt reads them again. A frame smaller than its client is no frame yet.
QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    const bool whole = margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
    // A frame grown to its size but not yet moved around the client still starts where the client
    // does: taken for the frame, it would place the client where the frame belongs, and the
    // client does not move (so nothing tells the placement) when the real frame arrives.
    const bool aroundTheClient = margins.left() > 0 || margins.top() > 0 || margins.isNull();
    return whole && aroundTheClient ? margins : QMargins();
}

bool isFramed(const QWidget *window)
{
    return !frameMargins(window).isNull();
}

} // namespace

QMargins expectedFrameMargins(const QWidget *window)
{
    if (isFramed(window) || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return frameMargins(window);
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto framed = std::find_if(windows.cbegin(), windows.cend(), [window](const QWidget *other) {
        return other != window && other->isVisible() && isFramed(other);
    });
    return framed == windows.cend() ? QMargins() : frameMargins(*framed);
}

QRect fitFrameInArea(const QRect &wanted, const QMargins &margins, const QSize &minimumClient, const QRect &area)
{
    QRect frame = wanted;
    // Each side first moves in as far as the frame's size lets it, then gives up what still
    // reaches beyond the area: a frame at its client's minimum stays larger than the area, from
    // the area's left or top edge.
    const auto fitSide = [](int start, int length, int areaStart, int areaLength, int margin, int smallest) {
        start = std::max(start, areaStart);
        const int overflow = start + length - (areaStart + areaLength);
        if (overflow > 0)
            length -= std::clamp(length - margin - smallest, 0, overflow);
        start = std::clamp(start, areaStart, std::max(areaStart, areaStart + areaLength - length));
        return std::pair(start, length);
    };
    // Across, a frame moves in before it narrows: windows of a fixed width keep it wherever the
    // area is wide enough.
    const int left = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const auto [x, width] = fitSide(left, frame.width(), area.left(), area.width(), margins.left() + margins.right(),
                                    std::max(minimumClient.width(), 1));
    // Down, a frame low on the screen gives up height before it moves up, so that it stays
    // under the window it was placed under.
    const auto [y, height] = fitSide(frame.top(), frame.height(), area.top(), area.height(),
                                     margins.top() + margins.bottom(), std::max(minimumClient.height(), 1));
    frame.setRect(x, y, width, height);
    return frame;
}

QRect expectedFrameGeometry(const QWidget *window)
{
    if (isFramed(window) || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return window->frameGeometry();
    const QMargins margins = expectedFrameMargins(window);
    // Qt puts the frame of a window it has not created yet where the window was moved to; the
    // manager puts the frame of one created around its client.
    if (!window->testAttribute(Qt::WA_WState_Created))
        return QRect(window->pos(), window->size().grownBy(margins));
    return window->geometry().marginsAdded(margins);
}

namespace {

// The frame at the place asked for, inside the screen's available area.
QRect fittedFrame(const QWidget *window, const QRect &wanted, const QMargins &margins)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return wanted;
    return fitFrameInArea(wanted, margins, window->minimumSize(), screen->availableGeometry());
}

QRect moveFrame(QWidget *window, int left, int top)
{
    const QMargins margins = expectedFrameMargins(window);
    const QRect frame = fittedFrame(window, QRect(QPoint(left, top), window->size().grownBy(margins)), margins);
    const QSize client = frame.size().shrunkBy(margins);
    if (client != window->size())
        window->resize(client);
    if (isFramed(window) || !window->testAttribute(Qt::WA_WState_Created)) {
        // Qt moves a framed window by its frame, and asks the window manager to put the frame
        // of a window it has not created yet where the window is moved to.
        window->move(frame.topLeft());
    } else {
        // A window that exists but is not framed yet moves by its client area: the manager
        // keeps the client where it is and puts the frame around it.
        window->move(frame.topLeft() + QPoint(margins.left(), margins.top()));
    }
    return frame;
}

// Places the window once more when the window manager has framed it, then goes. It watches the
// window's native window too: the frame's arrival changes no client geometry, so the widget
// itself may hear nothing of it.
class FramedPlacement : public QObject {
public:
    static inline const QString kObjectName = QStringLiteral("ui::FramedPlacement");

    // The window's pending placement. Found by name: without its own meta-object, findChild
    // would take any child for one.
    static FramedPlacement *of(const QWidget *window)
    {
        return dynamic_cast<FramedPlacement *>(window->findChild<QObject *>(kObjectName, Qt::FindDirectChildrenOnly));
    }

    FramedPlacement(QWidget *window, QPoint frameTopLeft)
        : QObject(window)
        , m_window(window)
        , m_frameTopLeft(frameTopLeft)
    {
        setObjectName(kObjectName);
        window->installEventFilter(this);
        watchNativeWindow();
    }

    void setTarget(QPoint frameTopLeft) { m_frameTopLeft = frameTopLeft; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_settling)
            return settlingMove(watched, event);
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WinIdChange: watchNativeWindow(); [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
            if (isFramed(m_window))
                finish();
            break;
        case QEvent::Expose:
            // The window is on the screen: framed by now, or never (no window manager).
            if (watched == m_nativeWindow && m_nativeWindow->isExposed())
                finish();
            break;
        default: break;
        }
        return false;
    }

private:
    void watchNativeWindow()
    {
        QWindow *native = m_window->windowHandle();
        if (!native || native == m_nativeWindow)
            return;
        if (m_nativeWindow)
            m_nativeWindow->removeEventFilter(this);
        m_nativeWindow = native;
        native->installEventFilter(this);
    }

    void finish()
    {
        m_window->removeEventFilter(this);
        if (m_nativeWindow)
            m_nativeWindow->removeEventFilter(this);
        // Not from inside the native window's own event: the move goes out after it.
        QMetaObject::invokeMethod(
            this, [this] { placeWhenFramed(kFrameChecks); }, Qt::QueuedConnection);
    }

    // The window can be on the screen before its frame's size has reached the program: then
    // the frame is looked for a few more times before the window is taken as never framed.
    void placeWhenFramed(int checksLeft)
    {
        if (isFramed(m_window)) {
            settle();
            return;
        }
        if (checksLeft > 0) {
            QTimer::singleShot(kFrameCheckMs, this, [this, checksLeft] { placeWhenFramed(checksLeft - 1); });
            return;
        }
        deleteLater();
    }

    // Places the window by its real frame. A busy window manager can still report the frame
    // somewhere else afterwards (a configure answered late, or from before the frame): for a
    // short while, a move that leaves the frame off the place asked for gets the place again.
    void settle()
    {
        m_placed = moveFrame(m_window, m_frameTopLeft.x(), m_frameTopLeft.y()).topLeft();
        if (m_settling)
            return;
        m_settling = true;
        m_window->installEventFilter(this);
        QTimer::singleShot(kSettleMs, this, [this] {
            m_window->removeEventFilter(this);
            deleteLater();
        });
    }

    bool settlingMove(QObject *watched, QEvent *event)
    {
        if (watched != m_window || event->type() != QEvent::Move || m_corrections >= kCorrections ||
            m_window->frameGeometry().topLeft() == m_placed)
            return false;
        ++m_corrections;
        QMetaObject::invokeMethod(
            this, [this] { settle(); }, Qt::QueuedConnection);
        return false;
    }

    // A loaded desktop can take seconds to frame a window; one that has no frame after this
    // long is taken as never framed.
    static constexpr int kFrameChecks = 1500;
    static constexpr int kFrameCheckMs = 20;
    static constexpr int kSettleMs = 3000;
    static constexpr int kCorrections = 5;

    QWidget *m_window;
    QWindow *m_nativeWindow = nullptr;
    QPoint m_frameTopLeft;
    QPoint m_placed;
    bool m_settling = false;
    int m_corrections = 0;
};

} // namespace

QRect placeFrameAt(QWidget *window, int left, int top)
{
    if (!window)
        return {};
    const bool framed = isFramed(window);
    const QRect frame = moveFrame(window, left, top);
    if (FramedPlacement *pending = FramedPlacement::of(window))
        pending->setTarget({left, top});
    else if (!framed)
        new FramedPlacement(window, {left, top});
    return frame;
}

QRect placeFrameBelow(QWidget *window, const QWidget *above)
{
    if (!window || !above)
        return {};
    const QRect frame = expectedFrameGeometry(above);
    return placeFrameAt(window, frame.left(), frame.top() + frame.height());
}

namespace {

bool isPlacedByTheProgram(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
}

// Below, above or beside the area, or larger than it.
bool leavesItsScreen(const QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen || !window->isVisible())
        return false;
    // The window manager places a window the program never moved, once it frames it.
    if (!isFramed(window) && !window->testAttribute(Qt::WA_Moved))
        return false;
    return !screen->availableGeometry().contains(expectedFrameGeometry(window));
}

// Watches every window shown or resized, and places again, once the event is handled, one that
// reaches beyond its screen.
class OnScreenRule : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Resize)
            return false;
        auto *window = qobject_cast<QWidget *>(watched);
        if (!window || !window->isWindow() || !isPlacedByTheProgram(window))
            return false;
        QPointer<QWidget> guarded(window);
        QMetaObject::invokeMethod(
            this,
            [guarded] {
                if (!guarded || !leavesItsScreen(guarded))
                    return;
                // At the frame's own place: a window the manager has not framed yet stands by its
                // client, which is not where its frame goes.
                const QPoint frame = expectedFrameGeometry(guarded).topLeft();
                placeFrameAt(guarded, frame.x(), frame.y());
            },
            Qt::QueuedConnection);
        return false;
    }
};

} // namespace

void keepWindowsOnScreen()
{
    static OnScreenRule *rule = nullptr;
    if (rule || !qApp)
        return;
    rule = new OnScreenRule;
    rule->setParent(qApp);
    qApp->installEventFilter(rule);
}

} // namespace ui
