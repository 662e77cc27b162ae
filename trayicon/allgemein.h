#pragma once

#include "trayicon/nuvik_global.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QLineEdit;

namespace nuvik {

class Nuvik;

// The page that edits the six texts of a tray-icon control. It reads from and writes into the
// first control of the selection only.
class NUVIK_EXPORT Allgemein : public QDialog {
    Q_OBJECT
public:
    explicit Allgemein(QWidget *parent = nullptr);

    QLineEdit *txtBalloonTitle;
    QLineEdit *txtBalloonText;
    QLineEdit *txtDisabledBalloonTitle;
    QLineEdit *txtDisabledBalloonText;
    QLineEdit *txtToolTip;
    QLineEdit *txtDisabledToolTip;

    void setSelectedObjects(const QList<Nuvik *> &controls);
    void ApplyChanges();
    bool Changed() const { return m_changed; }

private:
    QLineEdit *addField(const QString &label, int leftTwips, int labelTopTwips, int boxTopTwips, const char *name);

    QList<QPointer<Nuvik>> m_selection;
    bool m_changed = false;
};

} // namespace nuvik
