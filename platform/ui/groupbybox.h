#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;

namespace ui {

// The band above the headers where the operator drops the headers of the columns to group by:
// the prompt while there is no group, else one chip per group in their order. A chip dragged
// off the band asks for its group to go.
class GroupByBox : public QFrame {
    Q_OBJECT
public:
    explicit GroupByBox(QWidget *parent = nullptr);

    void setPrompt(const QString &prompt);
    QString prompt() const;
    void showGroups(const QStringList &captions);
    void setDropHighlight(bool highlighted);
    bool containsGlobal(const QPoint &globalPos) const;

signals:
    void chipDraggedOff(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QLabel *m_prompt;
    QList<QLabel *> m_chips;
    int m_pressedChip = -1;
    QPoint m_pressPos;
    bool m_chipDragging = false;
};

} // namespace ui
