#include "session/frmAcerca.h"

#include "core/vaduru.h"
#include "platform/ui/containers.h"
#include "platform/base/messagebox.h"
#include "platform/ui/windowregistry.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace vaduru;

namespace {

QLabel *label(QWidget *parent, const char *name)
{
    auto *result = new QLabel(parent);
    result->setObjectName(QString::fromLatin1(name));
    return result;
}

QString trimmedEnd(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace

frmAcerca::frmAcerca(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAcerca"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Acerca de KAV"));
    buildControls();
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdInfoSistema, &QPushButton::clicked, this, &frmAcerca::StartSysInfo);
    ui::WindowRegistry::add(objectName(), this);
    Form_Load();
}

frmAcerca::~frmAcerca()
{
    ui::WindowRegistry::remove(objectName(), this);
}

void frmAcerca::buildControls()
{
    lblTitulo = label(this, "lblTitulo");
    lblTitulo->setText(QStringLiteral("KAV"));
    lblSubtitulo = label(this, "lblSubtitulo");
    lblVersion = label(this, "lblVersion");
    lblAutoriza = label(this, "lblAutoriza");
    cmdOK = new ui::FlatButton(QStringLiteral("Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdInfoSistema = new ui::FlatButton(QStringLiteral("Info. Sistema"), this);
    cmdInfoSistema->setObjectName(QStringLiteral("cmdInfoSistema"));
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
    lblSubtitulo->setText(gModulo == QLatin1String("M") ? QStringLiteral("KAV Monitoreo") : QStringLiteral("KAV Operativo"));
    lblVersion->setText(QStringLiteral("Versión : ") + VersionNumber());
    lblAutoriza->setText(trimmedEnd(gNomCasa));
}

// No system information program exists on this platform: the user sees what the workstation
// showed when it could not find one.
void frmAcerca::StartSysInfo()
{
    ui::messageBox(QStringLiteral("La información del sistema no esta disponible en este momento"), ui::Buttons::Ok);
}
