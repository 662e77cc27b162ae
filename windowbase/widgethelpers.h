#pragma once

// Small builders the windows share for their plain controls, each named as the window's
// control so that code and tests find it by objectName.

#include "platform/ui/containers.h"

#include <QLabel>
#include <QString>

namespace ui {

inline QLabel *namedLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

inline FlatButton *namedFlatButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new FlatButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace ui

namespace vaduru {

// What a terminal is told when another program holds its notification port.
inline QString portInUseText()
{
    return QStringLiteral("Existe una Aplicación Activa ...Verifique");
}

} // namespace vaduru
