/*
 * Runs a second kind of search for an open issue list and puts the result straight into that
 * list's grid. The chosen row of LstParametro becomes the search field, the typed text the value,
 * and the parent list supplies the rest of the context, so both windows query under the same
 * conditions. The dialog keeps no result of its own and closes after the attempt, whether or not
 * the search gave anything.
 */
#include "lookups/FrmOBRIXBEmisiones.h"

#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "lookups/FrmOBRIXEmisiones.h"
#include "lookups/lookupplacement.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"
#include "windowbase/listwindow.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace vaduru {

using ui::px;

FrmOBRIXBEmisiones::FrmOBRIXBEmisiones(QWidget *owner)
    : WindowBase(kName, owner)
{
    setWindowTitle(QString::fromLatin1(kCaption));
    // Wide enough for the window manager to show the caption whole.
    resize(px(5000), px(3000));
    LblCampo = new QLabel(QStringLiteral("Campo de Busqueda"), this);
    LblCampo->setObjectName(QStringLiteral("LblCampo"));
    LblCampo->setGeometry(px(120), px(120), px(2000), px(255));
    LstParametro = new QListWidget(this);
    LstParametro->setObjectName(QStringLiteral("LstParametro"));
    LstParametro->setGeometry(px(120), px(400), px(4700), px(900));
    LblTexto = new QLabel(QStringLiteral("Texto de Busqueda"), this);
    LblTexto->setObjectName(QStringLiteral("LblTexto"));
    LblTexto->setGeometry(px(120), px(1400), px(2000), px(255));
    TxtParametro = new ui::TextField(this);
    TxtParametro->setObjectName(QStringLiteral("TxtParametro"));
    TxtParametro->setGeometry(px(120), px(1680), px(4700), px(315));
    CmdEjecutar = new QPushButton(QStringLiteral("Ejecutar"), this);
    CmdEjecutar->setObjectName(QStringLiteral("CmdEjecutar"));
    // In a QDialog, Enter presses an auto-default button. Switching that off on both buttons
    // leaves Enter in the text field to the keyDown handler below, so one key press starts one
    // search.
    CmdEjecutar->setAutoDefault(false);
    CmdEjecutar->setGeometry(px(2240), px(2300), px(1200), px(400));
    CmdSalir = new QPushButton(QStringLiteral("Salir"), this);
    CmdSalir->setObjectName(QStringLiteral("CmdSalir"));
    CmdSalir->setAutoDefault(false);
    CmdSalir->setGeometry(px(3620), px(2300), px(1200), px(400));
    setTabOrder(LstParametro, TxtParametro);
    setTabOrder(TxtParametro, CmdEjecutar);
    setTabOrder(CmdEjecutar, CmdSalir);

    connect(CmdEjecutar, &QPushButton::clicked, this, [this] { CmdEjecutar_Click(); });
    connect(CmdSalir, &QPushButton::clicked, this, [this] { close(); });
    connect(TxtParametro, &ui::InputField::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
        if (keyCode == listwindow::kEnter)
            CmdEjecutar_Click();
    });
}

void FrmOBRIXBEmisiones::Form_Load()
{
    placeBesideOpener(this);
    trapped(caption(), [this] {
        listwindow::colourWindow(*this);
        QPalette palette = LstParametro->palette();
        palette.setColor(QPalette::Base, listwindow::colourOf(gColorR1));
        LstParametro->setPalette(palette);
    });
    LstParametro->addItem(QStringLiteral("Emisor"));
    // The row order is fixed by searchField, which reads the position and not the text. Elsewhere
    // the issuer is the only choice.
    if (primarySecondaryTerminal())
        LstParametro->addItems({QStringLiteral("Renta Fija"), QStringLiteral("Renta Variable")});
    LstParametro->setCurrentRow(0);
}

FrmOBRIXEmisiones *FrmOBRIXBEmisiones::list() const
{
    return qobject_cast<FrmOBRIXEmisiones *>(parentWidget());
}

IssueSearch FrmOBRIXBEmisiones::searchField() const
{
    switch (LstParametro->currentRow()) {
    case 1: return IssueSearch::FixedIncome;
    case 2: return IssueSearch::Equity;
    // Covers row 0 and also -1, which Qt gives when no row is current.
    default: return IssueSearch::Issuer;
    }
}

void FrmOBRIXBEmisiones::CmdEjecutar_Click()
{
    // The connection opens for the search only; a dialog left with "Salir" never opens one.
    connection().ConecVentana();
    trapped(caption(), [this] { EjecutarBusqueda(); });
    close();
}

void FrmOBRIXBEmisiones::EjecutarBusqueda()
{
    FrmOBRIXEmisiones *target = list();
    db::Recordset rows;
    // The test for the list must stay first: SelectEmisionesParametro uses list() without checking
    // it. If either part fails, the grid keeps its former rows.
    if (!target || !SelectEmisionesParametro(rows))
        return;
    target->GEXConsulta->bind(rows);
    // The grid no longer shows the result of the list's own search text, so that text goes.
    target->txtBuscar->clear();
    FormatoGridEmisiones(*target->GEXConsulta, IssueGridLayout::Search);
}

bool FrmOBRIXBEmisiones::SelectEmisionesParametro(db::Recordset &rows)
{
    // Written back into the field, so the user sees the text exactly as it is searched.
    TxtParametro->setText(TxtParametro->text().toUpper());
    const LookupQuery query = issueListQuery(list()->context(), searchField(), TxtParametro->text());
    return connection().gOpenRSVentana(rows, query.sql, query.values);
}

} // namespace vaduru
