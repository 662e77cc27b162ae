#pragma once

#include "trayicon/nuvik_global.h"

#include <QFont>
#include <QVariantMap>
#include <QWidget>

class QLabel;

namespace nuvik {

// A text with a drop shadow: lblFace drawn over lblShadow, the shadow offset down and right.
// Colours are Windows colour numbers (0xBBGGRR, or 0x800000nn for a system colour).
class NUVIK_EXPORT Label3D : public QWidget {
    Q_OBJECT
public:
    static constexpr quint32 kButtonFace = 0x8000000F;
    static constexpr quint32 kButtonText = 0x80000012;
    static constexpr quint32 kWhite = 0xFFFFFF;

    explicit Label3D(QWidget *parent = nullptr);

    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 colour);
    QString Caption() const;
    void setCaption(const QString &caption);
    QFont Font() const;
    void setFont(const QFont &font);
    quint32 FaceColor() const { return m_faceColor; }
    void setFaceColor(quint32 colour);
    quint32 ShadowColor() const { return m_shadowColor; }
    void setShadowColor(quint32 colour);
    bool Shadow() const;
    void setShadow(bool shadow);
    WId hWnd() { return winId(); }

    // Offset of the shadow in pixels, computed once at start from the font then in force.
    QPoint shadowOffset() const;
    QLabel *face() const { return m_face; }

    void writeProperties(QVariantMap &bag) const;
    void readProperties(const QVariantMap &bag);

    static QColor toColor(quint32 colour);

signals:
    void MouseDown(int Button, int Shift, double X, double Y);
    void propertyChanged(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitToFace();
    void applyColour(QWidget *widget, QPalette::ColorRole role, quint32 colour);

    QLabel *m_face;
    QLabel *m_shadow;
    quint32 m_backColor = kButtonFace;
    quint32 m_faceColor = kButtonText;
    quint32 m_shadowColor = kWhite;
    bool m_fitting = false;
};

} // namespace nuvik
