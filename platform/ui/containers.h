#pragma once

#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QPushButton>

namespace ui {

// A raised frame that holds entry fields; keys its fields leave go on up to the window.
class Frame3D : public QFrame {
    Q_OBJECT
public:
    explicit Frame3D(QWidget *parent = nullptr);
    QColor backgroundColor() const { return palette().color(QPalette::Window); }
    void setBackgroundColor(const QColor &color);
};

// A flat push button with its own text and background colours.
class FlatButton : public QPushButton {
    Q_OBJECT
public:
    explicit FlatButton(const QString &text = QString(), QWidget *parent = nullptr);
    void setColors(const QColor &text, const QColor &background = QColor());

protected:
    // A flat button draws no frame of its own, so the keyboard focus and the mouse over it would
    // not show: a raised edge marks the hover, a dotted rectangle the focus, a dark edge the default.
    void paintEvent(QPaintEvent *event) override;
};

// A check box read and written as 0 or 1. changed() follows every change of the value, the
// operator's clicks and the program's writes alike.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString &text = QString(), QWidget *parent = nullptr);
    int value() const { return isChecked() ? 1 : 0; }
    void setValue(int value) { setChecked(value != 0); }
    void setBackgroundColor(const QColor &color);

signals:
    void changed();
};

} // namespace ui
