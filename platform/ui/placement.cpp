#include "platform/ui/placement.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

bool isFramed(const QWidget *window)
{
    return window->frameGeometry().size() != window->geometry().size();
}

void moveFrame(QWidget *window, int left, int top)
{
    const QRect frame = window->frameGeometry();
    if (const QScreen *screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        left = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
        top = std::clamp(top, area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    }
    // A top-level window's position is its frame's.
    window->move(left, top);
}

// Places the window once more when the window manager has framed it, then goes. It is found
// again by its name: the class has no meta-object of its own, so findChild would take any child.
constexpr const char *kFramedPlacementName = "dud2-framed-placement";
class FramedPlacement : public QObject {
public:
    FramedPlacement(QWidget *window, int left, int top)
        : QObject(window)
        , m_left(left)
        , m_top(top)
    {
        setObjectName(QString::fromLatin1(kFramedPlacementName));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        const bool settled =
            event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show;
        if (settled && isFramed(window)) {
            window->removeEventFilter(this);
            moveFrame(window, m_left, m_top);
            deleteLater();
        }
        return false;
    }

private:
    int m_left;
    int m_top;
};

} // namespace

void placeFrameAt(QWidget *window, int left, int top)
{
    if (!window)
        return;
    moveFrame(window, left, top);
    if (!isFramed(window) &&
        !window->findChild<QObject *>(QString::fromLatin1(kFramedPlacementName), Qt::FindDirectChildrenOnly))
        new FramedPlacement(window, left, top);
}

void placeFrameBelow(QWidget *window, const QWidget *above)
{
    if (!window || !above)
        return;
    const QRect frame = above->frameGeometry();
    placeFrameAt(window, frame.left(), frame.top() + frame.height());
}

} // namespace ui
