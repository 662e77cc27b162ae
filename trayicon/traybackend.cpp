/*
 * Carries out tray operations either on a QSystemTrayIcon or, in the recording backend, by logging
 * each call and imitating the tray's answers. Both remember whether the icon was added, and until
 * then Modify and SetVersion return false, which Nuvik uses to decide between changing and adding.
 * Activations of the real icon are translated into mouse messages and delivered to the handler. A
 * factory, if one is set, takes the place of the system backend in makeDefaultTrayBackend.
 */
#include "trayicon/traybackend.h"

#include <QSystemTrayIcon>

namespace nuvik {

namespace {

TrayBackendFactory &defaultFactory()
{
    static TrayBackendFactory factory;
    return factory;
}

// The numbers are those of NII, which ShowBalloon writes into dwInfoFlags; others show no icon.
QSystemTrayIcon::MessageIcon messageIcon(quint32 infoFlags)
{
    switch (infoFlags) {
    case 1: return QSystemTrayIcon::Information;
    case 2: return QSystemTrayIcon::Warning;
    case 3: return QSystemTrayIcon::Critical;
    default: return QSystemTrayIcon::NoIcon;
    }
}

} // namespace

// Qt reports a finished activation, so one reason stands for a series of messages. Trigger gives
// down and up, which Nuvik turns into MouseDown(1), MouseUp(1) and Click(1). No reason yields a
// mouse move.
QList<int> mouseMessagesFor(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger: return {WM_LBUTTONDOWN, WM_LBUTTONUP};
    case QSystemTrayIcon::DoubleClick: return {WM_LBUTTONDBLCLK};
    case QSystemTrayIcon::MiddleClick: return {WM_MBUTTONDOWN, WM_MBUTTONUP};
    case QSystemTrayIcon::Context: return {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU};
    case QSystemTrayIcon::Unknown: break;
    }
    return {};
}

SystemTrayBackend::SystemTrayBackend()
    : m_tray(std::make_unique<QSystemTrayIcon>())
{
    // The tray icon is sender and context at once, so the connection ends with it; this object
    // owns it, which keeps the captured pointer valid.
    QObject::connect(m_tray.get(), &QSystemTrayIcon::activated, m_tray.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         for (int mouseMessage : mouseMessagesFor(reason))
                             deliverMouse(mouseMessage);
                     });
}

SystemTrayBackend::~SystemTrayBackend() = default;

bool SystemTrayBackend::supportsMessages() const
{
    return QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages();
}

bool SystemTrayBackend::notify(TrayOperation operation, const NotifyIconRecord &record)
{
    switch (operation) {
    case TrayOperation::Add:
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return false;
        if (record.uFlags & NIF_ICON)
            m_tray->setIcon(record.hIcon);
        if (record.uFlags & NIF_TIP)
            m_tray->setToolTip(QString::fromLatin1(record.szTip));
        m_tray->show();
        m_added = true;
        return true;
    case TrayOperation::Modify:
        // Refusing here makes ShowIcon go on to Add.
        if (!m_added)
            return false;
        if (record.uFlags & NIF_ICON)
            m_tray->setIcon(record.hIcon);
        if (record.uFlags & NIF_TIP)
            m_tray->setToolTip(QString::fromLatin1(record.szTip));
        // Support is asked for again at the moment of sending. Without it the message is skipped,
        // yet the result is still true.
        if ((record.uFlags & NIF_INFO) && supportsMessages())
            m_tray->showMessage(QString::fromLatin1(record.szInfoTitle), QString::fromLatin1(record.szInfo),
                                messageIcon(record.dwInfoFlags), int(record.uTimeoutOrVersion));
        return true;
    case TrayOperation::Delete:
        // The icon is only hidden, and the object stays for a later Add. Deleting an icon that was
        // not added succeeds too.
        m_tray->hide();
        m_added = false;
        return true;
    case TrayOperation::SetVersion: return m_added;
    }
    return false;
}

RecordingTrayBackend::RecordingTrayBackend(bool supportsMessages, std::shared_ptr<CallLog> log)
    : m_supportsMessages(supportsMessages)
    , m_log(std::move(log))
{
}

bool RecordingTrayBackend::notify(TrayOperation operation, const NotifyIconRecord &record)
{
    // Logged before the outcome is known, so refused calls appear as well. The log is shared and
    // can be read after the backend is gone; it must not be null.
    m_log->append({operation, record});
    switch (operation) {
    case TrayOperation::Add:
        if (m_refuseAdd)
            return false;
        m_inTray = true;
        return true;
    case TrayOperation::Modify:
    case TrayOperation::SetVersion: return m_inTray;
    case TrayOperation::Delete: m_inTray = false; return true;
    }
    return false;
}

std::unique_ptr<TrayBackend> makeDefaultTrayBackend()
{
    // An empty factory means the system backend. Setting one affects only backends made
    // afterwards.
    if (defaultFactory())
        return defaultFactory()();
    return std::make_unique<SystemTrayBackend>();
}

void setDefaultTrayBackendFactory(TrayBackendFactory factory)
{
    defaultFactory() = std::move(factory);
}

} // namespace nuvik
