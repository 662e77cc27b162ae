/*
 * Builds a window's own frame from three sibling child widgets: a border as large as the window
 * and, inside it, a caption bar above the body that is returned. The caption is found again later
 * by its object name, so no pointer to it is kept.
 */
#include "platform/ui/captionframe.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

const char *const kCaptionName = "captionBar";
constexpr int kBorder = 1;

// Paints the window's title on the colours of a selected item, as an active caption, and
// hands a drag to the window manager, which moves the window as it moves framed ones.
class CaptionBar : public QWidget {
public:
    explicit CaptionBar(QWidget &window)
        : QWidget(&window)
    {
        setObjectName(QLatin1String(kCaptionName));
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        // The title is read only while painting, so a new one shows only after a repaint.
        connect(&window, &QWidget::windowTitleChanged, this, qOverload<>(&QWidget::update));
    }

    // Static, as the window's size needs the height before a bar exists; measured in bold like the
    // bar's own text. A font 16 pixels high gives 24.
    static int heightFor(const QWidget &window)
    {
        QFont bold = window.font();
        bold.setBold(true);
        return QFontMetrics(bold).height() + 8;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(rect().adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, window()->windowTitle());
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // The native window handle is null until the platform window is created.
        if (event->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
    }
};

// The single border around the caption and the body.
class Border : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Shadow));
        // A one-pixel outline reaches one pixel beyond its rectangle's size; without the -1 the
        // right and bottom edges would fall outside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

QWidget *frameWithCaptionOnly(QWidget &window, QSize bodySize)
{
    // Changing the flags hides a window already shown, so it has to be shown after this.
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    const int captionHeight = CaptionBar::heightFor(window);
    // A 300x200 body under a 24-pixel caption gives a window of 302x226.
    const QSize outer(bodySize.width() + 2 * kBorder, bodySize.height() + captionHeight + 2 * kBorder);
    window.setFixedSize(outer);

    // Created first, so it lies beneath the caption and the body, which leave only its edge
    // uncovered.
    auto *border = new Border(&window);
    border->setGeometry(QRect(QPoint(0, 0), outer));
    auto *caption = new CaptionBar(window);
    caption->setGeometry(kBorder, kBorder, bodySize.width(), captionHeight);
    auto *body = new QWidget(&window);
    body->setObjectName(QStringLiteral("captionFrameBody"));
    body->setGeometry(QRect(QPoint(kBorder, kBorder + captionHeight), bodySize));
    return body;
}

QWidget *captionOf(const QWidget &window)
{
    return window.findChild<QWidget *>(QLatin1String(kCaptionName), Qt::FindDirectChildrenOnly);
}

} // namespace ui
