/*
 * Lists the issues of the current context and sends the key of the chosen one to the window that
 * opened the list. Loading keeps the part of the context that came from the opener, and each
 * search combines it with the current global settings into one query. The search dialog opened
 * from here uses the same context and fills this grid directly. The detail window gets its issue
 * through global variables, which are set just before it opens.
 */
#include "lookups/FrmOBRIXEmisiones.h"

#include "core/trap.h"
#include "core/vaduru.h"
#include "lookups/issuereceivers.h"
#include "lookups/lookupplacement.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"
#include "windowbase/childwindows.h"
#include "windowbase/listwindow.h"
#include "windowbase/windownames.h"

#include <QApplication>

namespace vaduru {

namespace {

// The positions matter: GEXConsulta_GroupsChange picks its totals by index, and currentIssue
// expects the issue key in the first column.
const QStringList kColumns = {QStringLiteral("emision"), QStringLiteral("tqx_f_vent"), QStringLiteral("tqx_mulkav"),
                              QStringLiteral("tqx_minkav")};

} // namespace

// Shared with the search dialog, which lays out this same grid after its own query. A multiple of
// 1.5 reads 1.500000 in the list layout and 1.50 in the search layout, whose issue column is
// wider.
void FormatoGridEmisiones(ui::Grid &grid, IssueGridLayout layout)
{
    const bool search = layout == IssueGridLayout::Search;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grid.applyColumns({
        {"emision", "Emision", search ? 1700 : 1500, "", Qt::AlignLeft | Qt::AlignVCenter},
        {"tqx_f_vent", "F.Vto.", 1100, "dd/mm/yyyy", Qt::AlignCenter},
        {"tqx_mulkav", "Multiplo", search ? 1200 : 1400, search ? "###,###,##0.00" : "###,###,##0.000000", right},
        {"tqx_minkav", "Mínimo", 1200, "###,###,##0.00", right},
    });
}

FrmOBRIXEmisiones::FrmOBRIXEmisiones(QWidget *owner)
    : PickerFrame(kName, QString::fromLatin1(kCaption), QStringLiteral("Texto de busqueda  ó <ENTER> Lista completa "),
                  QStringLiteral("Presione <ENTER> en buscar para ver Lista de Emisiones"), {kWidth, kCommandOffset},
                  owner)
{
    SUIComandos->addItem(QStringLiteral("Detalle"), QStringLiteral("Detalle"), Detail);
    SUIComandos->addItem(QStringLiteral("Filtro"), QStringLiteral("Filtro"), Filter);
    SUIComandos->addItem(QStringLiteral("Salir"), QStringLiteral("Salir"), Leave, QStringLiteral("Salir"));
    connect(SUIComandos, &ui::CommandBar::itemClicked, this,
            [this](ui::CommandItem *item) { trapped(caption(), [&] { SUIComandos_ItemClick(*item); }); });
    connect(GEXConsulta, &ui::Grid::doubleClicked, this,
            [this](int, int) { trapped(caption(), [this] { chooseIssue(); }); });
    connect(GEXConsulta, &ui::Grid::groupsChanged, this,
            [this] { trapped(caption(), [this] { GEXConsulta_GroupsChange(); }); });
}

void FrmOBRIXEmisiones::Form_Load()
{
    placeBesideOpener(this);
    // On other terminals these fields keep their initial values; the house, the client and the
    // rest are likewise left alone unless gModulo is "M".
    if (primarySecondaryTerminal()) {
        m_hidden.codmer = ContextoBusqueda.CODMER;
        m_hidden.modneg = ContextoBusqueda.MODNEG;
        if (gModulo == QLatin1String("M")) {
            m_hidden.codccm = ContextoBusqueda.CODCCM;
            m_hidden.catiex = ContextoBusqueda.CATIEX;
            m_hidden.cotiex = ContextoBusqueda.COTIEX;
        }
    }
    ColoresSelector();
    connection().ConecVentana();
    setWindowState(Qt::WindowNoState);
    showHint();
    // An empty result with the right column names lets the layout below show its captions before
    // the first search.
    GEXConsulta->bind(db::Recordset(kColumns, {}));
    FormatoGridEmisiones(*GEXConsulta, IssueGridLayout::List);
}

// Starts from the values kept at loading and reads the rest anew on each call, so a change of
// server date or house reaches the next search. The search dialog calls it too.
IssueListContext FrmOBRIXEmisiones::context() const
{
    IssueListContext context = m_hidden;
    context.repo = repoTerminal();
    context.administrator = gModulo == QLatin1String("M");
    context.house = gCasa;
    context.titex1 = gTitex1;
    context.titex2 = gTitex2;
    context.repAcc = gRepAcc;
    context.today = gFechaServidor.date();
    return context;
}

bool FrmOBRIXEmisiones::queryRows(db::Recordset &rows)
{
    return SelectEmisiones(rows);
}

bool FrmOBRIXEmisiones::SelectEmisiones(db::Recordset &rows)
{
    const LookupQuery query = issueListQuery(context(), IssueSearch::IssueKey, txtBuscar->text());
    return connection().gOpenRSVentana(rows, query.sql, query.values);
}

void FrmOBRIXEmisiones::layOutGrid()
{
    FormatoGridEmisiones(*GEXConsulta, IssueGridLayout::List);
}

// Empty when there are no rows or the grid stands past the last one; callers take that as nothing
// chosen. Grid columns count from 1, so 1 is the issue key.
QString FrmOBRIXEmisiones::currentIssue() const
{
    if (GEXConsulta->rowCount() == 0 || GEXConsulta->eof())
        return QString();
    return GEXConsulta->value(1).toString();
}

void FrmOBRIXEmisiones::chooseIssue()
{
    const QString issue = currentIssue();
    if (issue.isEmpty())
        return;
    // The key goes to the window that opened the list, whichever other order windows are loaded,
    // and to none once that window was closed from outside.
    if (hasBeenUnloaded(parentWidget())) {
        close();
        return;
    }
    // A parent that does not take issues receives nothing, yet the list closes all the same.
    if (auto *receiver = dynamic_cast<IssueReceiver *>(parentWidget()))
        receiver->receiveIssue(issue);
    close();
}

void FrmOBRIXEmisiones::ManejoTeclasLista(int &keyCode)
{
    listwindow::ManejoTeclasLista(keyCode, {[this] { chooseIssue(); },
                                            [this] {
                                                // Qt stacks override cursors, so each one set needs
                                                // its own restore, or the wait cursor would stay on.
                                                QApplication::setOverrideCursor(Qt::WaitCursor);
                                                BuscarSelector();
                                                QApplication::restoreOverrideCursor();
                                                focusNextChild();
                                            },
                                            [this] { close(); }});
}

void FrmOBRIXEmisiones::SUIComandos_ItemClick(const ui::CommandItem &item)
{
    // The values are those given to addItem in the constructor.
    switch (item.value()) {
    case Detail: showDetail(); break;
    case Filter: showFilter(); break;
    case Leave: close(); break;
    default: break;
    }
}

void FrmOBRIXEmisiones::showDetail()
{
    const QString issue = currentIssue();
    if (issue.isEmpty())
        return;
    // openChildWindow takes just a name and an owner, so the mode and the issue travel in globals
    // and have to be set before the call.
    gModoDetalle = QString::fromLatin1(detailmode::kIssue);
    OfertaSeleccionada.valorx = issue;
    openChildWindow(QString::fromLatin1(names::issueDetail), this);
}

void FrmOBRIXEmisiones::showFilter()
{
    if (isMinimized())
        return;
    // The list passes itself as owner because the dialog looks for its target grid in its parent.
    openChildWindow(QString::fromLatin1(names::issueSearch), this);
    hideHint();
    focusNextChild();
}

// The grid shows no grouping box; a grouping that arrives nevertheless gets its captions and
// totals, and the grouped columns give up their place to the others.
void FrmOBRIXEmisiones::GEXConsulta_GroupsChange()
{
    // Removing the last grouping also lands here, with an empty list and nothing to set up.
    const QStringList groups = GEXConsulta->groupFields();
    if (groups.isEmpty())
        return;
    for (int number = 1; number <= GEXConsulta->columnCount(); ++number) {
        ui::GridColumn column = GEXConsulta->column(number);
        // A group on the first column is headed "Emision: " followed by its value.
        column.setGroupCaptionPrefix(column.caption() + QStringLiteral(": "));
        // Issues are counted, the multiple and the minimum are summed, and the due date gets no
        // total.
        if (column.key() == kColumns[0])
            GEXConsulta->setTotal(column.key(), ui::TotalKind::Count, QStringLiteral("#,###"));
        else if (column.key() == kColumns[2] || column.key() == kColumns[3])
            GEXConsulta->setTotal(column.key(), ui::TotalKind::Sum, QStringLiteral("##,###,###,##0.00"));
    }
    for (const QString &field : groups)
        GEXConsulta->column(field).setVisible(false);
}

} // namespace vaduru
