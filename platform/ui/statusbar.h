#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace ui {

// A bar of text panels reached by key without regard to case: the status bar and the session
// bars of the main window. A click on a panel raises panelClicked with its key.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);

    QLabel *addPanel(const QString &key, const QString &text = QString(), int widthTwips = 0);
    QLabel *panel(const QString &key) const;   // null when there is none
    int panelCount() const { return int(m_panels.size()); }

    QString text(const QString &key) const;
    void setText(const QString &key, const QString &text);
    void setPanelVisible(const QString &key, bool visible);
    // Widens the panel, never narrows it, so that each of the texts it will show fits whole in
    // the bar's font (widths given in twips are too narrow for a larger font).
    void fitPanelTo(const QString &key, const QStringList &texts);
    void setPanelToolTip(const QString &key, const QString &toolTip);
    void setPanelColors(const QString &key, const QColor &text, const QColor &background = QColor());
    void setBackgroundColor(const QColor &color);

signals:
    void panelClicked(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QList<QLabel *> m_panels;
};

} // namespace ui
