#pragma once

#include "trayicon/nuvik_global.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

namespace nuvik {

// Flags of a tray operation: which fields of the record it carries.
enum TrayFlag : quint32 { NIF_MESSAGE = 1, NIF_ICON = 2, NIF_TIP = 4, NIF_INFO = 16 };

enum class TrayOperation { Add, Modify, Delete, SetVersion };

// Mouse messages the tray reports for its icon (the values the control's events are built on).
enum TrayMouseMessage : int {
    WM_CONTEXTMENU = 123,
    WM_MOUSEMOVE = 512,
    WM_LBUTTONDOWN = 513,
    WM_LBUTTONUP = 514,
    WM_LBUTTONDBLCLK = 515,
    WM_RBUTTONDOWN = 516,
    WM_RBUTTONUP = 517,
    WM_RBUTTONDBLCLK = 518,
    WM_MBUTTONDOWN = 519,
    WM_MBUTTONUP = 520,
    WM_MBUTTONDBLCLK = 521,
};

// The notification record the control keeps for its icon and changes in place. Texts are 8-bit
// (Latin-1) and already cut to their field, so each would end in a NUL within its width.
struct NUVIK_EXPORT NotifyIconRecord {
    quint32 cbSize = 88;
    quint32 uID = 1;
    quint32 uFlags = 0;
    quint32 uCallbackMessage = WM_MOUSEMOVE;
    QIcon hIcon;
    QByteArray szTip;
    QByteArray szInfo;
    quint32 uTimeoutOrVersion = 0;
    QByteArray szInfoTitle;
    quint32 dwInfoFlags = 0;

    bool isExtended() const { return cbSize == 488; }
    int tipWidth() const { return isExtended() ? 128 : 64; }
};

// The desktop's notification area as the control sees it. The real one sits on
// QSystemTrayIcon; tests use RecordingTrayBackend.
class NUVIK_EXPORT TrayBackend {
public:
    virtual ~TrayBackend() = default;

    // Whether the desktop shows balloon messages: this chooses the control's extended mode.
    virtual bool supportsMessages() const = 0;
    // One tray operation; false when the desktop refused it (Modify of an icon not in the tray).
    virtual bool notify(TrayOperation operation, const NotifyIconRecord &record) = 0;

    // The control receives the mouse messages of its icon through this.
    void setMouseHandler(std::function<void(int mouseMessage)> handler) { m_mouseHandler = std::move(handler); }

protected:
    void deliverMouse(int mouseMessage) const
    {
        if (m_mouseHandler)
            m_mouseHandler(mouseMessage);
    }

private:
    std::function<void(int)> m_mouseHandler;
};

// The mouse messages an activation of the desktop's tray icon stands for, in the order the
// tray would send them. Qt reports clicks, double clicks, middle clicks and the context
// request only: a context request is the right button's click followed by the context menu.
NUVIK_EXPORT QList<int> mouseMessagesFor(QSystemTrayIcon::ActivationReason reason);

// The tray of the running desktop; its activations arrive as mouseMessagesFor gives them.
class NUVIK_EXPORT SystemTrayBackend : public TrayBackend {
public:
    SystemTrayBackend();
    ~SystemTrayBackend() override;

    bool supportsMessages() const override;
    bool notify(TrayOperation operation, const NotifyIconRecord &record) override;

private:
    std::unique_ptr<QSystemTrayIcon> m_tray;
    bool m_added = false;
};

// One call the recording backend received.
struct TrayCall {
    TrayOperation operation;
    NotifyIconRecord record;
};

// A tray that keeps every call, for tests and for machines without a desktop tray. The calls
// go into a list that may outlive the backend (the control owns and ends its backend).
class NUVIK_EXPORT RecordingTrayBackend : public TrayBackend {
public:
    using CallLog = QList<TrayCall>;

    explicit RecordingTrayBackend(bool supportsMessages = true,
                                  std::shared_ptr<CallLog> log = std::make_shared<CallLog>());

    bool supportsMessages() const override { return m_supportsMessages; }
    bool notify(TrayOperation operation, const NotifyIconRecord &record) override;

    std::shared_ptr<CallLog> log() const { return m_log; }
    bool iconInTray() const { return m_inTray; }
    void setRefuseAdd(bool refuse) { m_refuseAdd = refuse; }
    // Plays a mouse message as the tray would send it.
    void simulateMouse(int mouseMessage) const { deliverMouse(mouseMessage); }

private:
    bool m_supportsMessages;
    std::shared_ptr<CallLog> m_log;
    bool m_inTray = false;
    bool m_refuseAdd = false;
};

using TrayBackendFactory = std::function<std::unique_ptr<TrayBackend>()>;
// The backend a control gets when its host gives none: the desktop's tray unless replaced.
NUVIK_EXPORT std::unique_ptr<TrayBackend> makeDefaultTrayBackend();
NUVIK_EXPORT void setDefaultTrayBackendFactory(TrayBackendFactory factory); // empty: the desktop's

} // namespace nuvik
