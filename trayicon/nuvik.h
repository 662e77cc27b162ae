#pragma once

#include "trayicon/nuvik_global.h"
#include "trayicon/traybackend.h"

#include <QIcon>
#include <QPoint>
#include <QVariantMap>
#include <QObject>

class QAction;
class QMenu;
class QWidget;
#include <memory>

namespace nuvik {

class CtrlPopupMenu;

enum class NII { NONE = 0, Info = 1, Warning = 2, Error = 3 };

// The tray-icon control: one icon in the desktop's notification area with its tooltip, balloon
// messages and a popup menu, and the icon's mouse messages turned into events. On its host's
// window it shows its own picture at a fixed size. Extended mode (long tooltips, balloons) is
// chosen once, from whether the desktop shows messages at all. The control is no widget itself,
// so that its Visible and Enabled stay the tray icon's; createPicture() makes what a host window shows.
class NUVIK_EXPORT Nuvik : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultBalloonTimeout = 30000;

    explicit Nuvik(QObject *parent = nullptr, std::unique_ptr<TrayBackend> backend = nullptr);
    ~Nuvik() override;

    QIcon Icon() const { return m_icon; }
    void setIcon(const QIcon &icon);
    qint64 hIcon() const; // identifies the 16 x 16 copy; 0 before an icon was set
    QString ToolTip() const { return m_toolTip; }
    void setToolTip(const QString &text);
    QString DisabledToolTip() const { return m_disabledToolTip; }
    void setDisabledToolTip(const QString &text);
    QString BalloonTitle() const { return m_balloonTitle; }
    void setBalloonTitle(const QString &text);
    QString BalloonText() const { return m_balloonText; }
    void setBalloonText(const QString &text);
    NII BalloonIcon() const { return m_balloonIcon; }
    void setBalloonIcon(NII icon);
    QString DisabledBalloonTitle() const { return m_disabledBalloonTitle; }
    void setDisabledBalloonTitle(const QString &text);
    QString DisabledBalloonText() const { return m_disabledBalloonText; }
    void setDisabledBalloonText(const QString &text);
    NII DisabledBalloonIcon() const { return m_disabledBalloonIcon; }
    void setDisabledBalloonIcon(NII icon);
    bool Visible() const { return m_visible; }
    void setVisible(bool visible);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    CtrlPopupMenu *PopupMenu() const { return m_popupMenu; }
    void setPopupMenu(CtrlPopupMenu *menu); // the control takes the menu over
    bool ExtendedMode() const { return m_extendedMode; }

    void ShowBalloon(int umTimeout = kDefaultBalloonTimeout);
    // Opens the popup menu at (X, Y) when both are non-zero, else at the mouse; the chosen item
    // or nothing.
    CtrlPopupMenu *TrackMenu(int X = 0, int Y = 0);
    void ShowAbout();

    // The record as the last operation left it.
    const NotifyIconRecord &record() const { return m_record; }
    // A mouse message of the tray icon, as the tray reports it.
    void handleTrayMouse(int mouseMessage);

    // The host's property bag: the persisted properties and their defaults.
    void writeProperties(QVariantMap &bag) const;
    void readProperties(const QVariantMap &bag);
    // A new instance placed by a host that has no saved properties.
    void initNewProperties();

    // Where TrackMenu opens the menu; tests replace it to choose an entry.
    using MenuRunner = std::function<QAction *(QMenu *menu, const QPoint &at)>;
    static void setMenuRunner(MenuRunner runner); // empty: the menu is shown to the user

    int tooltipLimit() const { return m_extendedMode ? 127 : 63; }
    static QString CutText(const QString &text, int limit, bool addTerminator);

signals:
    void MouseMove();
    void MouseDown(int Button);
    void MouseUp(int Button);
    void DblClick(int Button);
    void ContextMenu();
    void Click(int Button);
    void propertyChanged(const QString &name);

public:
    // The control's own picture at its fixed size (3495 x 1320 twips), for a host window.
    QWidget *createPicture(QWidget *parent) const;

private:
    static constexpr int kBalloonTextLimit = 255;
    static constexpr int kBalloonTitleLimit = 63;

    QByteArray TipText(const QString &text) const;
    static QByteArray recordText(const QString &text, int limit, int fieldWidth);
    bool ShowIcon(bool show);
    void UpdateToolTip();
    void removeFromTray();

    std::unique_ptr<TrayBackend> m_backend;
    bool m_extendedMode = false;
    NotifyIconRecord m_record;
    QIcon m_icon;
    QIcon m_smallIcon;
    QString m_toolTip;
    QString m_disabledToolTip;
    QString m_balloonTitle;
    QString m_balloonText;
    NII m_balloonIcon = NII::NONE;
    QString m_disabledBalloonTitle;
    QString m_disabledBalloonText;
    NII m_disabledBalloonIcon = NII::NONE;
    bool m_visible = true;
    bool m_enabled = true;
    CtrlPopupMenu *m_popupMenu = nullptr;
};

} // namespace nuvik
