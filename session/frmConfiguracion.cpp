/*
 * Shows the wrong settings and turns the way the dialog is closed into a value of gError. The
 * caller fills Lista after construction, showEvent then sizes the window to those lines, and done
 * publishes m_answer. That answer starts as "S", and only cmdOk_Click changes it.
 */
#include "session/frmConfiguracion.h"

#include "core/vaduru.h"
#include "platform/ui/windowregistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kListSpare = 4; // pixels below the last line of the list

QLabel *wrappedLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

} // namespace

frmConfiguracion::frmConfiguracion(QWidget *parent)
    : WindowBase(kName, parent, vaduru::WindowLifetime::Kept)
{
    setWindowTitle(QStringLiteral("Configuración del sistema"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(wrappedLabel(
        QStringLiteral(
            "El sistema ha encontrado que la(s) siguiente(s) configuracion(es) deben estar definidas para que "
            "el sistema funcione correctamente. Presione el botón actualizar si desea efectuar los cambios en "
            "este momento o contacte al administrador del sistema para obtener ayuda acerca de este proceso."),
        QStringLiteral("lblExplicacion"), this));
    layout->addWidget(wrappedLabel(QStringLiteral("Configuración a cambiar:"), QStringLiteral("lblLista"), this));
    Lista = new QListWidget(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    // A long line wraps instead of bringing up a horizontal scroll bar over the first line.
    Lista->setWordWrap(true);
    Lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Lista->setTextElideMode(Qt::ElideNone);
    // Lays the lines out again when the list changes width, so the wrapping follows the window.
    Lista->setResizeMode(QListView::Adjust);
    layout->addWidget(Lista);
    layout->addWidget(
        wrappedLabel(QStringLiteral("Si presiona el botón Salir el sistema no podrá continuar hasta que los "
                                    "cambios en la configuración se efectuen."),
                     QStringLiteral("lblAdvertencia"), this));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOk = new QPushButton(QStringLiteral("Actualizar"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("Salir"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &frmConfiguracion::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 320);
}

void frmConfiguracion::showEvent(QShowEvent *event)
{
    fitList();
    WindowBase::showEvent(event);
}

// The list is filled after construction: at the first show it gets the height of all its lines,
// so that none is hidden, and the dialog grows to hold it.
void frmConfiguracion::fitList()
{
    // The order matters: the layout first gives the list its real width, on which the wrapping
    // depends, and the items are then laid out at once so that their heights can be measured.
    layout()->activate();
    Lista->doItemsLayout();
    int rows = 0;
    for (int row = 0; row < Lista->count(); ++row)
        rows += Lista->visualItemRect(Lista->item(row)).height();
    // Three lines of 20 pixels in a frame 1 pixel wide give 60 + 2 + 4 = 66.
    Lista->setMinimumHeight(rows + 2 * Lista->frameWidth() + kListSpare);
    // Only grows: at a height of 320, a hint of 400 gives 400, while a hint of 280 leaves 320. The
    // width stays as it is.
    resize(width(), std::max(height(), sizeHint().height()));
}

void frmConfiguracion::cmdOk_Click()
{
    // Must be set before accept, which runs done, where the answer is read.
    m_answer = QStringLiteral("N");
    accept();
}

void frmConfiguracion::done(int result)
{
    // The result code plays no part in the answer: Esc and "Salir" arrive with m_answer still "S".
    // gError is written before the dialog finishes, so the caller finds it set when the modal run
    // returns.
    vaduru::gError = m_answer == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("S");
    QDialog::done(result);
}
