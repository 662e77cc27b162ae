/*
 * Sets up the about box in two stages: the constructor creates the controls with their fixed
 * texts, then Form_Load fills in the labels that depend on the session globals gModulo and
 * gNomCasa. Ok closes the box through accept, and the other button only shows a message.
 */
#include "session/frmAcerca.h"

#include "windowbase/widgethelpers.h"

#include "core/vaduru.h"
#include "platform/ui/containers.h"
#include "platform/base/messagebox.h"
#include "platform/ui/windowregistry.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace vaduru;

namespace {

// Cuts trailing spaces only, so "CASA  " becomes "CASA"; leading spaces and other white space
// stay, and an empty text comes back unchanged.
QString trimmedEnd(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace

frmAcerca::frmAcerca(QWidget *parent)
    : WindowBase(kName, parent)
{
    setWindowTitle(QStringLiteral("Acerca de KAV"));
    buildControls();
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdInfoSistema, &QPushButton::clicked, this, &frmAcerca::StartSysInfo);
    // Has to follow buildControls: Form_Load writes through the label pointers, which are null
    // until then.
    loadWindow();
}

void frmAcerca::buildControls()
{
    lblTitulo = ui::namedLabel(this, "lblTitulo");
    lblTitulo->setText(QStringLiteral("KAV"));
    lblSubtitulo = ui::namedLabel(this, "lblSubtitulo");
    lblVersion = ui::namedLabel(this, "lblVersion");
    lblAutoriza = ui::namedLabel(this, "lblAutoriza");
    cmdOK = new ui::FlatButton(QStringLiteral("Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdInfoSistema = new ui::FlatButton(QStringLiteral("Info. Sistema"), this);
    cmdInfoSistema->setObjectName(QStringLiteral("cmdInfoSistema"));
    // Keeps Enter on Ok, since a push button in a dialog otherwise becomes the default while it
    // has the focus.
    cmdInfoSistema->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblTitulo, 0, 0, 1, 2);
    grid->addWidget(lblSubtitulo, 1, 0, 1, 2);
    grid->addWidget(lblVersion, 2, 0, 1, 2);
    grid->addWidget(lblAutoriza, 3, 0, 1, 2);
    grid->addWidget(cmdOK, 4, 0);
    grid->addWidget(cmdInfoSistema, 4, 1);
}

void frmAcerca::Form_Load()
{
    // Only an exact "M" gives the monitoring title; any other value, an empty one included, gives
    // the operating one.
    lblSubtitulo->setText(gModulo == QLatin1String("M") ? QStringLiteral("KAV Monitoreo")
                                                        : QStringLiteral("KAV Operativo"));
    lblVersion->setText(QStringLiteral("Versión : ") + VersionNumber());
    lblAutoriza->setText(trimmedEnd(gNomCasa));
}

// No system information program exists on this platform: the user sees what the workstation
// showed when it could not find one.
void frmAcerca::StartSysInfo()
{
    ui::messageBox(QStringLiteral("La información del sistema no esta disponible en este momento"), ui::Buttons::Ok);
}
