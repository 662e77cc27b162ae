/*
 * Drives one tray icon by filling a single shared record and handing it to the backend, with flags
 * that say which fields count in that call. Property setters cut and store values; ShowIcon adds,
 * changes or deletes the icon, UpdateToolTip sends the tooltip and ShowBalloon a message. Mouse
 * messages come back through the handler set in the constructor and leave as signals while the
 * control is enabled. A picture has to be set first: without one nothing is sent to the tray, and
 * setVisible and setEnabled store true whatever they are given.
 */
#include "trayicon/nuvik.h"

#include "platform/ui/conversions.h"
#include "platform/ui/modal.h"
#include "trayicon/ctrlpopupmenu.h"
#include "trayicon/frmabout.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPainter>

namespace nuvik {

namespace {

// One runner serves all controls in the process; while it is empty, TrackMenu shows the real menu.
Nuvik::MenuRunner &menuRunner()
{
    static Nuvik::MenuRunner runner;
    return runner;
}

QPixmap controlPicture()
{
    QPixmap pixmap(233, 87);
    pixmap.fill(QColor(0x20, 0x40, 0x80));
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(28);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("Nuvik"));
    return pixmap;
}

} // namespace

Nuvik::Nuvik(QObject *parent, std::unique_ptr<TrayBackend> backend)
    : QObject(parent)
    , m_backend(backend ? std::move(backend) : makeDefaultTrayBackend())
{
    // The mode is asked for only here, so the record size and the text limits that depend on it
    // hold for the control's whole life.
    m_extendedMode = m_backend->supportsMessages();
    m_record.cbSize = m_extendedMode ? 488 : 88;
    m_record.uID = 1;
    m_record.uCallbackMessage = WM_MOUSEMOVE;
    if (m_extendedMode) {
        m_record.uFlags = 0;
        m_record.uTimeoutOrVersion = 3;
    }
    m_popupMenu = new CtrlPopupMenu(this);
    m_backend->setMouseHandler([this](int mouseMessage) { handleTrayMouse(mouseMessage); });
}

Nuvik::~Nuvik()
{
    // The handler captures this, so it is taken away before the icon is removed and the members
    // go.
    m_backend->setMouseHandler({});
    removeFromTray();
}

void Nuvik::removeFromTray()
{
    ShowIcon(false);
}

// With a limit of 63 and addTerminator set, 70 characters become 63 without a NUL, exactly 63
// become 64 with a NUL at the end, and 10 stay as they are.
QString Nuvik::CutText(const QString &text, int limit, bool addTerminator)
{
    if (text.size() > limit)
        return text.left(limit);
    if (addTerminator && text.size() == limit)
        return text + QChar(0);
    return text;
}

QByteArray Nuvik::recordText(const QString &text, int limit, int fieldWidth)
{
    // The record's fields are 8-bit text that ends in a NUL within the field's width.
    QByteArray bytes = (CutText(text, limit, true) + QChar(0)).toLatin1();
    // The NUL appended above means one is normally found at the end; a NUL inside the text ends it
    // earlier.
    const int nul = int(bytes.indexOf('\0'));
    if (nul >= 0)
        bytes.truncate(nul);
    // One byte of the field is kept for the NUL: a width of 64 leaves at most 63 bytes of text.
    return bytes.left(fieldWidth - 1);
}

QByteArray Nuvik::TipText(const QString &text) const
{
    return recordText(text, tooltipLimit(), m_record.tipWidth());
}

// Returns whether the icon is in the tray afterwards. Without a picture it sends nothing and just
// hands back the argument.
bool Nuvik::ShowIcon(bool show)
{
    if (m_icon.isNull())
        return show;
    // The tooltip flag is absent, so szTip is not applied by this call; UpdateToolTip and
    // ShowBalloon send it.
    m_record.uFlags = NIF_MESSAGE | NIF_ICON;
    m_record.cbSize = m_extendedMode ? 488 : 88;
    m_record.uCallbackMessage = WM_MOUSEMOVE;
    m_record.hIcon = m_smallIcon;
    m_record.uID = 1;
    // ShowBalloon puts its timeout in this same field, so the version has to be written again
    // before each use.
    if (m_extendedMode)
        m_record.uTimeoutOrVersion = 3;
    if (!show) {
        m_backend->notify(TrayOperation::Delete, m_record);
        return false;
    }
    // Modify fails while the icon is not in the tray, and that failure is what leads to Add. The
    // version is sent only after a successful Add.
    if (m_backend->notify(TrayOperation::Modify, m_record))
        return true;
    if (!m_backend->notify(TrayOperation::Add, m_record))
        return false;
    if (m_extendedMode)
        m_backend->notify(TrayOperation::SetVersion, m_record);
    return true;
}

void Nuvik::UpdateToolTip()
{
    // Without a picture no icon can be in the tray, and nothing goes to it.
    if (!m_visible || m_icon.isNull())
        return;
    // The result of Modify is ignored: m_visible starts as true, so this can run before the icon
    // has been added.
    m_record.szTip = TipText(m_enabled ? m_toolTip : m_disabledToolTip);
    m_record.uFlags = NIF_TIP;
    m_backend->notify(TrayOperation::Modify, m_record);
}

void Nuvik::setIcon(const QIcon &icon)
{
    m_icon = icon;
    if (!icon.isNull()) {
        const QPixmap small = icon.pixmap(16, 16);
        // If the icon yields no 16 x 16 pixmap, the previous small copy stays. Nothing is sent
        // here; ShowIcon passes the small copy on when it next runs.
        if (!small.isNull())
            m_smallIcon = QIcon(small);
    }
    emit propertyChanged(QStringLiteral("Icon"));
}

qint64 Nuvik::hIcon() const
{
    return m_smallIcon.isNull() ? 0 : m_smallIcon.cacheKey();
}

void Nuvik::setToolTip(const QString &text)
{
    // Stored without a terminator, since the getter returns this string; recordText adds the NUL
    // for the record.
    m_toolTip = CutText(text, tooltipLimit(), false);
    UpdateToolTip();
    emit propertyChanged(QStringLiteral("ToolTip"));
}

void Nuvik::setDisabledToolTip(const QString &text)
{
    m_disabledToolTip = CutText(text, tooltipLimit(), false);
    UpdateToolTip();
    emit propertyChanged(QStringLiteral("DisabledToolTip"));
}

void Nuvik::setBalloonTitle(const QString &text)
{
    m_balloonTitle = CutText(text, kBalloonTitleLimit, false);
    emit propertyChanged(QStringLiteral("BalloonTitle"));
}

void Nuvik::setBalloonText(const QString &text)
{
    m_balloonText = CutText(text, kBalloonTextLimit, false);
    emit propertyChanged(QStringLiteral("BalloonText"));
}

void Nuvik::setBalloonIcon(NII icon)
{
    m_balloonIcon = icon;
    emit propertyChanged(QStringLiteral("BalloonIcon"));
}

void Nuvik::setDisabledBalloonTitle(const QString &text)
{
    m_disabledBalloonTitle = CutText(text, kBalloonTitleLimit, false);
    emit propertyChanged(QStringLiteral("DisabledBalloonTitle"));
}

void Nuvik::setDisabledBalloonText(const QString &text)
{
    m_disabledBalloonText = CutText(text, kBalloonTextLimit, false);
    emit propertyChanged(QStringLiteral("DisabledBalloonText"));
}

void Nuvik::setDisabledBalloonIcon(NII icon)
{
    m_disabledBalloonIcon = icon;
    emit propertyChanged(QStringLiteral("DisabledBalloonIcon"));
}

void Nuvik::setVisible(bool visible)
{
    // Without a picture there is nothing to show, and the control reads visible.
    m_visible = m_icon.isNull() ? true : visible;
    ShowIcon(m_visible);
    emit propertyChanged(QStringLiteral("Visible"));
}

void Nuvik::setEnabled(bool enabled)
{
    m_enabled = m_icon.isNull() ? true : enabled;
    emit propertyChanged(QStringLiteral("Enabled"));
}

void Nuvik::setPopupMenu(CtrlPopupMenu *menu)
{
    // Passing the current menu again must do nothing, because the delete below would destroy the
    // very menu being kept. After a real change, pointers to the old menu are no longer valid.
    if (!menu || menu == m_popupMenu)
        return;
    delete m_popupMenu;
    m_popupMenu = menu;
    m_popupMenu->setParent(this);
}

void Nuvik::ShowBalloon(int umTimeout)
{
    // Balloons exist only in extended mode; otherwise the call is silently dropped.
    if (!m_extendedMode || m_icon.isNull())
        return;
    const QString &text = m_enabled ? m_balloonText : m_disabledBalloonText;
    const QString &title = m_enabled ? m_balloonTitle : m_disabledBalloonTitle;
    const NII icon = m_enabled ? m_balloonIcon : m_disabledBalloonIcon;
    m_record.uID = 1;
    m_record.uFlags = NIF_INFO;
    m_record.uTimeoutOrVersion = quint32(umTimeout);
    // The limits are one less than the field widths, 255 for 256 and 63 for 64, so a full text
    // still leaves room for its NUL.
    m_record.szInfo = recordText(text, kBalloonTextLimit, 256);
    m_record.szInfoTitle = recordText(title, kBalloonTitleLimit, 64);
    m_record.dwInfoFlags = quint32(icon);
    m_record.cbSize = 488;
    m_backend->notify(TrayOperation::Modify, m_record);

    m_record.szTip = TipText(m_enabled ? m_toolTip : m_disabledToolTip);
    // Assigning the flags afresh drops NIF_INFO, so this second Modify carries the tooltip and
    // does not repeat the balloon.
    m_record.uFlags = NIF_TIP;
    m_backend->notify(TrayOperation::Modify, m_record);
}

void Nuvik::handleTrayMouse(int mouseMessage)
{
    // A disabled control swallows the tray's mouse messages, the context menu included.
    if (!m_enabled)
        return;
    switch (mouseMessage) {
    case WM_MOUSEMOVE: emit MouseMove(); break;
    case WM_LBUTTONDOWN: emit MouseDown(1); break;
    // A release gives MouseUp first and then Click, and the other two buttons keep that order.
    // Buttons are numbered 1 left, 2 right, 3 middle.
    case WM_LBUTTONUP:
        emit MouseUp(1);
        emit Click(1);
        break;
    case WM_LBUTTONDBLCLK: emit DblClick(1); break;
    case WM_RBUTTONDOWN: emit MouseDown(2); break;
    case WM_RBUTTONUP:
        emit MouseUp(2);
        emit Click(2);
        break;
    case WM_RBUTTONDBLCLK: emit DblClick(2); break;
    case WM_MBUTTONDOWN: emit MouseDown(3); break;
    case WM_MBUTTONUP:
        emit MouseUp(3);
        emit Click(3);
        break;
    case WM_MBUTTONDBLCLK: emit DblClick(3); break;
    case WM_CONTEXTMENU: emit ContextMenu(); break;
    default: break;
    }
}

void Nuvik::setMenuRunner(MenuRunner runner)
{
    menuRunner() = std::move(runner);
}

CtrlPopupMenu *Nuvik::TrackMenu(int X, int Y)
{
    QMenu *menu = m_popupMenu->hMenu();
    if (!menu)
        return nullptr;
    // A single zero coordinate is enough to fall back on the mouse: (0, 300) opens at the cursor,
    // not at the left edge.
    const QPoint at = (X != 0 && Y != 0) ? QPoint(X, Y) : QCursor::pos();
    QAction *chosen = menuRunner() ? menuRunner()(menu, at) : menu->exec(at);
    if (!chosen)
        return nullptr;
    // The action's data is a number narrowed to 16 bits before the search, so it must lie between
    // -32768 and 32767 to arrive unchanged.
    return m_popupMenu->Search(QVariant::fromValue<qint16>(qint16(chosen->data().toInt())));
}

void Nuvik::ShowAbout()
{
    frmAbout about;
    ui::runModal(&about);
}

QWidget *Nuvik::createPicture(QWidget *parent) const
{
    // The parent owns the label; with a null parent the caller has to delete it.
    auto *picture = new QLabel(parent);
    picture->setPixmap(controlPicture());
    picture->setFixedSize(ui::sizeFromTwips(3495, 1320));
    picture->setFocusPolicy(Qt::NoFocus);
    return picture;
}

void Nuvik::writeProperties(QVariantMap &bag) const
{
    auto store = [&bag](const char *name, const QVariant &value, const QVariant &byDefault) {
        if (value != byDefault)
            bag.insert(QString::fromLatin1(name), value);
    };
    // QIcon has no equality operator, so it cannot be compared with a default and is put in every
    // time.
    bag.insert(QStringLiteral("Icon"), m_icon);
    store("ToolTip", m_toolTip, QString());
    store("DisabledToolTip", m_disabledToolTip, QString());
    store("Visible", m_visible, true);
    store("BalloonText", m_balloonText, QString());
    store("BalloonTitle", m_balloonTitle, QString());
    store("BalloonIcon", int(m_balloonIcon), 0);
    store("DisabledBalloonText", m_disabledBalloonText, QString());
    store("DisabledBalloonTitle", m_disabledBalloonTitle, QString());
    store("DisabledBalloonIcon", int(m_disabledBalloonIcon), 0);
    store("Enabled", m_enabled, true);
}

void Nuvik::readProperties(const QVariantMap &bag)
{
    auto text = [&bag](const char *name) { return bag.value(QString::fromLatin1(name)).toString(); };
    auto icon = [&bag](const char *name) {
        const int value = bag.value(QString::fromLatin1(name), 0).toInt();
        // A saved number outside 0 to 3 becomes NONE, so the enum holds only its named values.
        return value >= 0 && value <= 3 ? NII(value) : NII::NONE;
    };
    // As saved: no cutting and nothing sent to the tray, except through Icon and ToolTip below.
    m_balloonIcon = icon("BalloonIcon");
    m_balloonText = text("BalloonText");
    m_balloonTitle = text("BalloonTitle");
    m_disabledBalloonIcon = icon("DisabledBalloonIcon");
    m_disabledBalloonText = text("DisabledBalloonText");
    m_disabledBalloonTitle = text("DisabledBalloonTitle");
    // Set before the tooltip, because setToolTip runs UpdateToolTip, which looks at both the
    // visible flag and the icon.
    m_visible = bag.value(QStringLiteral("Visible"), true).toBool();
    setIcon(bag.value(QStringLiteral("Icon")).value<QIcon>());
    setToolTip(text("ToolTip"));
    m_disabledToolTip = text("DisabledToolTip");
    m_enabled = bag.value(QStringLiteral("Enabled"), true).toBool();
}

void Nuvik::initNewProperties()
{
    // On a new instance without a picture both setters store true and send nothing to the tray;
    // what remains is the two propertyChanged signals.
    setVisible(m_visible);
    setEnabled(m_enabled);
}

} // namespace nuvik
