/*
 * Shows an about box whose two link labels open a web page and a mail draft, and which can be
 * dragged by its picture and 3D captions. The constructor installs the dialog as event filter on
 * those children, so eventFilter decides whether a mouse event highlights a link, opens it or
 * starts a move. Both links end in openUrl, which prefers a replaceable opener shared by every
 * dialog over the desktop's own. Only the OK button closes the box, since reject() does nothing.
 */
#include "trayicon/frmabout.h"

#include "platform/ui/conversions.h"
#include "trayicon/label3d.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

namespace nuvik {

namespace {

// What a build may change: the author's notice and the two addresses behind the links.
const char *const kNotice = "Freeware tray icon library / Freeware-Bibliothek";
const char *const kWebAddress = "www.nuvik.example";
const char *const kMailAddress = "author@nuvik.example";

// The opener is created on first use and starts out empty, which openUrl takes as the sign to use
// the desktop service.
frmAbout::UrlOpener &urlOpener()
{
    static frmAbout::UrlOpener opener;
    return opener;
}

QPixmap logo()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x00, 0xA0, 0x00));
    painter.setPen(Qt::NoPen);
    // The disc is 56 pixels wide and starts at 4, which leaves a 4-pixel white margin on all sides
    // of the 64-pixel picture.
    painter.drawEllipse(4, 4, 56, 56);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(36);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("N"));
    return pixmap;
}

void openUrl(const QUrl &url)
{
    if (urlOpener())
        urlOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back the
// title alone, so there is no close button.
frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , Image1(new QLabel(this))
    , Label3D1(new Label3D(this))
    , Label3D2(new Label3D(this))
    , Label5(new QLabel(this))
    , Label2(new QLabel(this))
    , Command1(new QPushButton(QStringLiteral("&OK"), this))
{
    setWindowTitle(QStringLiteral("Info zu Nuvik ActiveX (Freeware)"));
    setFixedSize(ui::sizeFromTwips(5655, 3465));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // Without tracking, Qt reports moves only while a button is held, and the link highlight would
    // not follow the bare pointer. The picture and the links need it for themselves as well.
    setMouseTracking(true);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(logo());
    Image1->setGeometry(QRect(ui::twipsToPixels(240), ui::twipsToPixels(240), 64, 64));
    Image1->setMouseTracking(true);

    Label3D1->setObjectName(QStringLiteral("Label3D1"));
    Label3D1->setCaption(QStringLiteral("Nuvik ActiveX 1.2"));
    QFont title(QStringLiteral("Arial"));
    title.setPointSizeF(27.75);
    Label3D1->setFont(title);
    Label3D1->setFaceColor(0x00FF00);
    Label3D1->setShadowColor(0x000000);
    Label3D1->setBackColor(0xFFFFFF);
    Label3D1->move(ui::twipsToPixels(1440), ui::twipsToPixels(240));

    Label3D2->setObjectName(QStringLiteral("Label3D2"));
    Label3D2->setCaption(QString::fromUtf8(kNotice));
    QFont notice(QStringLiteral("Arial"));
    notice.setPointSizeF(12);
    Label3D2->setFont(notice);
    Label3D2->setFaceColor(0x0000C0);
    Label3D2->setShadowColor(0x000000);
    Label3D2->setBackColor(0xFFFFFF);
    Label3D2->move(ui::twipsToPixels(240), ui::twipsToPixels(1440));

    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setText(QString::fromUtf8(kWebAddress));
    Label5->move(ui::twipsToPixels(240), ui::twipsToPixels(2280));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setText(QString::fromUtf8(kMailAddress));
    Label2->move(ui::twipsToPixels(240), ui::twipsToPixels(2640));
    for (QLabel *link : {Label5, Label2}) {
        link->setMouseTracking(true);
        link->setCursor(Qt::PointingHandCursor);
        // No layout sizes these labels, so each is fitted to its text; that is also the area that
        // reacts to the mouse.
        link->adjustSize();
        link->installEventFilter(this);
    }

    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(ui::rectFromTwips(4200, 2880, 1215, 375));
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    for (QWidget *dragHandle : std::initializer_list<QWidget *>{Image1, Label3D1->face(), Label3D2->face()})
        dragHandle->installEventFilter(this);
    Image1->installEventFilter(this);
}

// The scheme is put in front unless the address already starts with it in upper or lower case.
QUrl frmAbout::webAddress(const QString &address)
{
    const QString full = address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
                             ? address
                             : QStringLiteral("http://") + address;
    return QUrl(full);
}

QUrl frmAbout::mailAddress(const QString &address, const QString &subject)
{
    QUrl url(QStringLiteral("mailto:") + address);
    // The subject is encoded before it joins the query, so that an "&" in it cannot start a new
    // field. "Nuvik ActiveX 1.2" becomes "Nuvik%20ActiveX%201.2"; the body stays empty.
    url.setQuery(QStringLiteral("subject=") + QString::fromUtf8(QUrl::toPercentEncoding(subject)) +
                     QStringLiteral("&body="),
                 QUrl::StrictMode);
    return url;
}

// The opener applies to all dialogs from then on; an empty one brings the desktop service back.
void frmAbout::setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

// QDialog sends Escape and a request to close the window through reject(), so both leave the box
// open.
void frmAbout::reject() {}

void frmAbout::highlightLink(QLabel *link, bool on)
{
    QFont font = link->font();
    font.setUnderline(on);
    link->setFont(font);
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, on ? Qt::blue : Qt::black);
    link->setPalette(palette);
}

void frmAbout::openWeb()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    openUrl(webAddress(Label5->text()));
    QApplication::restoreOverrideCursor();
}

void frmAbout::openMail()
{
    // The title caption doubles as the subject of the mail.
    openUrl(mailAddress(Label2->text(), Label3D1->Caption()));
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    auto *link = qobject_cast<QLabel *>(watched);
    // The 3D captions' faces and the picture are watched too, so each branch has to tell links
    // from drag handles.
    const bool isLink = link && (link == Label5 || link == Label2);
    if (event->type() == QEvent::MouseMove) {
        if (isLink) {
            highlightLink(link, true);
            return true; // the form under the link would take the highlight off again
        }
        // The picture covers the form, so a pointer that goes from a link onto it has the
        // highlight taken off here.
        if (watched == Image1) {
            highlightLink(Label5, false);
            highlightLink(Label2, false);
        }
    } else if (event->type() == QEvent::MouseButtonRelease && isLink) {
        // A link opens on release of the left button. Releases of other buttons on a link are
        // swallowed without effect.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            link == Label5 ? openWeb() : openMail();
        return true;
    } else if (event->type() == QEvent::MouseButtonPress && !isLink) {
        // A press on a drag handle is treated as a press on the form itself, which starts the
        // move.
        mousePressEvent(static_cast<QMouseEvent *>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::mousePressEvent(QMouseEvent *event)
{
    // windowHandle() is null until the dialog has a native window. The window system then carries
    // out the whole move, so no positions are tracked here.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

void frmAbout::mouseMoveEvent(QMouseEvent *event)
{
    // The filter keeps moves over the links from getting here, so a move that arrives means the
    // pointer is on neither of them.
    highlightLink(Label5, false);
    highlightLink(Label2, false);
    QDialog::mouseMoveEvent(event);
}

} // namespace nuvik
