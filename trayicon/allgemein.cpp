/*
 * Builds a fixed-size dialog of six labelled text boxes and carries their texts to and from a
 * control. setSelectedObjects remembers the selection and fills the boxes from its first control;
 * ApplyChanges writes all six back to that control, and both OK and Apply go through it. m_changed
 * ties the two directions together: typing sets it, a completed load or write clears it.
 */
#include "trayicon/allgemein.h"

#include "platform/ui/conversions.h"
#include "trayicon/nuvik.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nuvik {

Allgemein::Allgemein(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Allgemein"));
    // Created in tab order: down the left column, then down the right one, each label first.
    txtBalloonTitle = addField(QStringLiteral("BalloonTitle:"), 90, 120, 370, "txtBalloonTitle");
    txtBalloonText = addField(QStringLiteral("BalloonText:"), 90, 770, 1020, "txtBalloonText");
    txtDisabledBalloonTitle =
        addField(QStringLiteral("DisabledBalloonTitle:"), 90, 1420, 1670, "txtDisabledBalloonTitle");
    txtDisabledBalloonText = addField(QStringLiteral("DisabledBalloonText:"), 90, 2070, 2320, "txtDisabledBalloonText");
    txtToolTip = addField(QStringLiteral("ToolTip:"), 3000, 770, 1020, "txtToolTip");
    txtDisabledToolTip = addField(QStringLiteral("DisabledToolTip:"), 3000, 2070, 2320, "txtDisabledToolTip");

    auto *buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    // The row keeps 90 twips free on either side, hence 5925 - 180 = 5745. Its height is 32
    // pixels, not twips, so the dialog ends 40 pixels below the row's top and 8 remain under the
    // buttons.
    buttons->setGeometry(QRect(ui::twipsToPixels(90), ui::twipsToPixels(3495), ui::twipsToPixels(5925 - 180), 32));
    setFixedSize(ui::twipsToPixels(5925), ui::twipsToPixels(3495) + 40);
    // The texts are written before accept() ends the dialog. Apply writes and leaves it open;
    // Cancel ends it without writing.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        ApplyChanges();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &Allgemein::ApplyChanges);
}

QLineEdit *Allgemein::addField(const QString &label, int leftTwips, int labelTopTwips, int boxTopTwips,
                               const char *name)
{
    auto *caption = new QLabel(label, this);
    caption->setGeometry(ui::rectFromTwips(leftTwips, labelTopTwips, 2700, 240));
    auto *box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(ui::rectFromTwips(leftTwips, boxTopTwips, 2700, 330));
    caption->setBuddy(box);
    // textEdited reports typing but not setText, so filling the boxes from a control does not
    // count as a change.
    connect(box, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    return box;
}

void Allgemein::setSelectedObjects(const QList<Nuvik *> &controls)
{
    m_selection.clear();
    for (Nuvik *control : controls)
        m_selection.append(control);
    // With no first control the boxes and m_changed keep what they had.
    if (m_selection.isEmpty() || !m_selection.first())
        return;
    const Nuvik *first = m_selection.first();
    txtDisabledToolTip->setText(first->DisabledToolTip());
    txtToolTip->setText(first->ToolTip());
    txtDisabledBalloonText->setText(first->DisabledBalloonText());
    txtDisabledBalloonTitle->setText(first->DisabledBalloonTitle());
    txtBalloonText->setText(first->BalloonText());
    txtBalloonTitle->setText(first->BalloonTitle());
    m_changed = false;
}

void Allgemein::ApplyChanges()
{
    // The guarded pointer turns null when its control is destroyed, so a control that ended after
    // it was selected is skipped here.
    if (m_selection.isEmpty() || !m_selection.first())
        return;
    Nuvik *first = m_selection.first();
    first->setDisabledToolTip(txtDisabledToolTip->text());
    first->setToolTip(txtToolTip->text());
    first->setDisabledBalloonText(txtDisabledBalloonText->text());
    first->setDisabledBalloonTitle(txtDisabledBalloonTitle->text());
    first->setBalloonText(txtBalloonText->text());
    first->setBalloonTitle(txtBalloonTitle->text());
    m_changed = false;
}

} // namespace nuvik
