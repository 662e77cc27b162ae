/*
 * Shows a house's clients in a tree, with the clicked client's data beside it, and starts adding,
 * changing and deleting them. A click on a node empties the fields and fills them from three
 * queries; those read-only fields then supply the values handed to the change dialog and the text
 * of the deletion event. Adding and changing open a modal dialog, while deleting runs here in a
 * transaction. The commands test the user's rights themselves, since the tree starts a change as
 * well as the command bar.
 */
#include "clients/frmOBRIX610000b.h"

#include "clients/accountlist.h"
#include "clients/clientrights.h"
#include "clients/clientwidgets.h"
#include "clients/frmOBRIX610001b.h"
#include "core/logging.h"
#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "platform/base/messagebox.h"
#include "platform/db/dberror.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/modal.h"
#include "platform/ui/reportlist.h"
#include "platform/ui/treeview.h"
#include "platform/ui/busypointer.h"
#include "windowbase/listwindow.h"
#include "windowbase/widgethelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>

#include <memory>

using namespace vaduru;
using clients::AccountRow;
using clients::CommissionMarket;
using clients::Commissions;
using ui::px;

namespace {

// Serves as the root's key and as its text. addClientNode finds the root by the key, while
// showClient and selectedClient know it by the text, so both uses must keep the same value.
const QString kRootKey = QStringLiteral("Clientes");
// Stands under the root when the house has no clients. addClientNode recognises it by this text
// and removes it when the first client is added.
const QString kEmptyNode = QStringLiteral("<< Vacío >>");

// The images of the tree's nodes, by their place in the image list.
enum NodeImage { Root = 10, RootSelected = 11, Empty = 17, Client = 19 };

// Twips, converted by px() where they are used. The row height has to match the one
// createCommissionFields uses, because the place of the account list is worked out from it.
constexpr int kFieldHeight = 315;
constexpr int kDetailLeft = 3000;
constexpr int kCommissionTop = 1800;
constexpr int kRowHeight = 360;

void warn(const QString &message)
{
    ui::messageBox(message, ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Atención"));
}

// One text for two moments: the client is missing when it is selected for a command, or is found
// missing while it is being deleted.
QString clientGoneText()
{
    return QStringLiteral("El cliente no está disponible ...Verifique");
}

} // namespace

// The controls are built first, because routeKeys installs its filter on them and would otherwise
// meet pointers not yet set.
frmOBRIX610000b::frmOBRIX610000b(QWidget *parent)
    : WindowBase(kName, parent)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    // A client is saved and deleted whole, in a transaction of the window's own.
    useConnectionOfItsOwn();
    buildControls();
    buildCommandBar();
    routeKeys();
}

frmOBRIX610000b::~frmOBRIX610000b() = default;

void frmOBRIX610000b::buildControls()
{
    resize(px(9000), px(6900));
    setFixedSize(size());
    ui::namedLabel(this, "lblClientes", QStringLiteral("Listado de Clientes:"))
        ->setGeometry(px(120), px(660), px(2600), px(285));
    TV = new ui::TreeView(this);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setGeometry(px(120), px(960), px(2700), px(5280));

    ui::namedLabel(this, "lblGenerales", QStringLiteral("Generales del cliente:"))
        ->setGeometry(px(kDetailLeft), px(660), px(3000), px(285));
    ui::namedLabel(this, "lblCodigo", QStringLiteral("Codigo de Cliente"))
        ->setGeometry(px(kDetailLeft), px(1000), px(1800), px(kFieldHeight));
    TDBCtaCli = new ui::TextField(this);
    TDBCtaCli->setObjectName(QStringLiteral("TDBCtaCli"));
    TDBCtaCli->setGeometry(px(kDetailLeft + 1900), px(1000), px(1100), px(kFieldHeight));
    ui::namedLabel(this, "lblSector", QStringLiteral("Sector Económico"))
        ->setGeometry(px(kDetailLeft), px(1380), px(1800), px(kFieldHeight));
    TDBSector = new ui::TextField(this);
    TDBSector->setObjectName(QStringLiteral("TDBSector"));
    TDBSector->setGeometry(px(kDetailLeft + 1900), px(1380), px(500), px(kFieldHeight));
    lblNomSec = ui::namedLabel(this, "lblNomSec");
    lblNomSec->setGeometry(px(kDetailLeft + 2500), px(1380), px(3300), px(kFieldHeight));
    // The screen saves nothing from its fields: they show the client of the last node click.
    for (ui::TextField *field : {TDBCtaCli, TDBSector})
        field->setReadOnly(true);

    // The last argument makes the fields read-only; the same block is used for showing here and
    // can be created for typing elsewhere.
    TDBComi = clients::createCommissionFields(this, kDetailLeft, kCommissionTop, false);

    // Below the commission block: 1800 + 300 for the heads + 5 rows of 360 + 120 of space puts the
    // caption at 4020 and the list at 4320. A sixth market would need this sum changed.
    const int accountsTop = kCommissionTop + 300 + 5 * kRowHeight + 120;
    ui::namedLabel(this, "lblCuentas", QStringLiteral("Cuentas:"))
        ->setGeometry(px(kDetailLeft), px(accountsTop), px(1800), px(285));
    LV = new ui::ReportList(this);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setGeometry(px(kDetailLeft), px(accountsTop + 300), px(4900), px(1500));

    cmdCancelar = new QPushButton(QStringLiteral("Salida"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(px(7500), px(6360), px(1300), px(400));
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { close(); });

    // The tab order runs tree, code, sector, then buy and sell of each market, then accounts and
    // the exit button. It is chained by market and not by index, so it follows the rows on the
    // screen whatever the indexes are.
    QWidget *previous = TV;
    for (QWidget *next : QList<QWidget *>{TDBCtaCli, TDBSector}) {
        setTabOrder(previous, next);
        previous = next;
    }
    for (const CommissionMarket &market : clients::commissionMarkets())
        for (int index : {market.buyIndex, market.sellIndex}) {
            setTabOrder(previous, TDBComi[index]);
            previous = TDBComi[index];
        }
    setTabOrder(previous, LV);
    setTabOrder(LV, cmdCancelar);

    // The click handler is wrapped in trapped() here, because showClient does not do so itself;
    // changeClient brings its own.
    connect(TV, &ui::TreeView::nodeClicked, this,
            [this](QTreeWidgetItem *node) { trapped(caption(), [&] { showClient(node); }); });
    connect(TV, &ui::TreeView::nodeDoubleClicked, this, [this] { changeClient(); });
}

// The keys given here are the ones offerCommandsByRights looks up and SmartUI2_ItemClick compares
// with, so renaming one means changing it in all three places.
void frmOBRIX610000b::buildCommandBar()
{
    SmartUI2 = new ui::CommandBar(this);
    SmartUI2->setObjectName(QStringLiteral("SmartUI2"));
    SmartUI2->addItem(QStringLiteral("Nuevo"), QStringLiteral("Nuevo"), QVariant(), QStringLiteral("Nuevo Cliente"));
    SmartUI2->addItem(QStringLiteral("Modificar"), QStringLiteral("Modificar"), QVariant(),
                      QStringLiteral("Modificar Cliente"));
    SmartUI2->addItem(QStringLiteral("Eliminar"), QStringLiteral("Eliminar"), QVariant(),
                      QStringLiteral("Eliminar Cliente"));
    SmartUI2->setGeometry(0, 0, width(), px(500));
    connect(SmartUI2, &ui::CommandBar::itemClicked, this, &frmOBRIX610000b::SmartUI2_ItemClick);
}

// Enter moves on, Esc closes; in the tree Enter changes the selected client. Each press is
// handled here once and goes no further.
void frmOBRIX610000b::routeKeys()
{
    // A control missing from this list keeps its own handling of Enter and Esc. The command bar is
    // not in it.
    QList<QWidget *> controls{TV, TDBCtaCli, TDBSector, LV, cmdCancelar};
    for (ui::NumberField *field : TDBComi)
        controls << field;
    for (QWidget *control : controls)
        control->installEventFilter(this);
}

bool frmOBRIX610000b::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return WindowBase::eventFilter(watched, event);
    // For a key press, the answer of handleKey decides whether the control still gets the key:
    // true ends it here, false lets it through. Enter in the tree is taken out first, as it would
    // otherwise just move the focus.
    const int keyCode = ui::virtualKeyCode(static_cast<QKeyEvent *>(event));
    if (watched == TV && keyCode == listwindow::kEnter) {
        changeClient();
        return true;
    }
    return handleKey(keyCode);
}

// Gives keys that arrive by this route the same meaning as those caught by the event filter;
// modifiers are not looked at.
bool frmOBRIX610000b::ManejoTeclas(int keyCode, Qt::KeyboardModifiers)
{
    return handleKey(keyCode);
}

bool frmOBRIX610000b::handleKey(int keyCode)
{
    const listwindow::ListKeys keys{[this] { ui::sendTab(this); }, {}, [this] { close(); }};
    return listwindow::handleListKey(keyCode, keys, caption());
}

// ---- loading -------------------------------------------------------------------------------

void frmOBRIX610000b::Form_Load()
{
    // The order counts: the window's connection is set up before CargarClientes, whose query runs
    // on it. Colours and rights need no connection and come first.
    trapped(caption(), [this] { ColoresClientes(); });
    offerCommandsByRights();
    connection().ConecVentana();
    trapped(caption(), [this] { CargarClientes(); });
}

// A consultation user reads the clients: the commands that write stay shown and disabled.
void frmOBRIX610000b::offerCommandsByRights()
{
    // Asked once, while loading. The disabled items are what the user sees; the commands test the
    // right again when they run.
    const bool mayWrite = clients::mayWriteClients();
    for (const char *key : {"Nuevo", "Modificar", "Eliminar"})
        SmartUI2->item(QLatin1String(key))->setEnabled(mayWrite);
}

void frmOBRIX610000b::ColoresClientes()
{
    const QColor background = listwindow::colourOf(gColorB1);
    listwindow::paintBackground(*this, background);
    SmartUI2->setBackgroundColor(background);
    QList<QWidget *> painted{TDBCtaCli, TDBSector, LV};
    for (ui::NumberField *field : TDBComi)
        painted << field;
    for (QWidget *widget : painted) {
        // Changes a copy of each widget's palette and sets it back, so only the base colour is
        // replaced and the other colours stay.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, background);
        widget->setPalette(palette);
    }
}

// Builds the tree anew: images, root, then one node per client, or the placeholder when there are
// none. The root is added before the rights and the query are tested, so it is there even when no
// client can be shown.
void frmOBRIX610000b::CargarClientes()
{
    TV->clearNodes();
    // Image numbers start at 1 and list positions at 0, so number 10 lies at position 9. The list
    // is sized by the highest number, Client = 19, which gives positions 0 to 18; a new image with
    // a higher number needs a longer list.
    QList<QIcon> images(NodeImage::Client);
    const QStyle *look = style();
    images[NodeImage::Root - 1] = look->standardIcon(QStyle::SP_DirClosedIcon);
    images[NodeImage::RootSelected - 1] = look->standardIcon(QStyle::SP_DirOpenIcon);
    images[NodeImage::Empty - 1] = look->standardIcon(QStyle::SP_FileDialogListView);
    images[NodeImage::Client - 1] = look->standardIcon(QStyle::SP_FileIcon);
    TV->setImages(images);
    clients::resetAccountList(*LV);

    QTreeWidgetItem *root = TV->addNode(nullptr, kRootKey, kRootKey, NodeImage::Root, NodeImage::RootSelected);
    root->setExpanded(true);
    // Without the rights to see clients the screen shows none (the menu offers it to no one else).
    if (!clients::mayViewClients())
        return;
    const auto query = clientqueries::houseClients(gCasa);
    db::Recordset rows;
    if (!connection().gOpenRSVentana(rows, query.sql, query.values))
        return;
    // A failed query has returned before this, so the placeholder stands for a house without
    // clients and not for an error.
    if (rows.isEmpty())
        TV->addNode(root, QString(), kEmptyNode, NodeImage::Empty);
    // Client nodes get no key of their own; their text is the client code, and that is what
    // showClient and selectedClient read back.
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        TV->addNode(root, QString(), rows.text(QStringLiteral("tqx_codcli")), NodeImage::Client);
}

// ---- the client shown ------------------------------------------------------------------------

void frmOBRIX610000b::clearClient()
{
    // Empties what is shown of a client and leaves the tree and its selection alone. Commissions
    // go to 0 and not to null, as commissions() turns each field into a number.
    TDBCtaCli->setText(QString());
    TDBSector->setText(QString());
    lblNomSec->clear();
    for (ui::NumberField *field : TDBComi)
        field->setValue(0);
    LV->clearRows();
}

// Loads one client in three steps: the client row, the commissions, the accounts. A query that
// fails ends it, and what was filled in up to then stays shown.
void frmOBRIX610000b::showClient(QTreeWidgetItem *node)
{
    // Emptied before anything is read, so that a root click, a failed query or a missing client
    // does not leave the previous client's data beside the new selection.
    clearClient();
    if (!node || node->text(0) == kRootKey)
        return;
    const QString codcli = node->text(0);
    const auto client = clientqueries::houseClient(gCasa, codcli);
    db::Recordset rows;
    if (!connection().gOpenRSVentana(rows, client.sql, client.values))
        return;
    if (rows.isEmpty()) {
        warn(QStringLiteral("Cliente no esta disponible ...Verifique"));
        return;
    }
    TDBCtaCli->setText(rows.text(QStringLiteral("tqx_codcli")));
    TDBSector->setText(rows.text(QStringLiteral("tqx_codclb")));
    lblNomSec->setText(rows.text(QStringLiteral("tmv_nomcli")));

    const auto commissions = clientqueries::commissions(gCasa, codcli);
    db::Recordset marketRows;
    if (!connection().gOpenRSVentana(marketRows, commissions.sql, commissions.values))
        return;
    // Fields are found by market code, so the order of the rows does not matter. A market without
    // a row keeps the 0 that clearClient put in.
    for (marketRows.moveFirst(); !marketRows.eof(); marketRows.moveNext())
        for (const CommissionMarket &market : clients::commissionMarkets())
            if (marketRows.text(QStringLiteral("tqx_codmer")) == QLatin1String(market.code)) {
                TDBComi[market.buyIndex]->setValue(marketRows.number(QStringLiteral("tqx_comccc")));
                TDBComi[market.sellIndex]->setValue(marketRows.number(QStringLiteral("tqx_comccv")));
            }
    const auto accounts = clientqueries::accounts(gCasa, codcli);
    DetalleCtas(*LV, &accounts);
}

// Fills the list it is given, which need not be this screen's own. Without a query it just resets
// the list; the pointer is used during the call and not kept.
void frmOBRIX610000b::DetalleCtas(ui::ReportList &list, const clientqueries::Statement *query)
{
    trapped(QStringLiteral("DetalleCtas"), [&] {
        // Done before the query is opened, so a failed read leaves an empty list and not the
        // accounts shown before.
        clients::resetAccountList(list);
        if (!query)
            return;
        db::Recordset rows;
        if (!connection().gOpenRSVentana(rows, query->sql, query->values))
            return;
        // The parts follow the order of AccountRow's fields: full account text, default mark,
        // client part, correlative and type. The last two are formatted on the way in, so
        // accounts() reads them back in that form.
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            clients::appendAccount(list,
                                   {rows.text(QStringLiteral("tqx_cuenta")), rows.text(QStringLiteral("tqx_ctadef")),
                                    rows.text(QStringLiteral("tqx_ctacli")),
                                    clients::correlativeText(rows.text(QStringLiteral("tqx_ctacod"))),
                                    clients::typeText(rows.text(QStringLiteral("tqx_ctatcu")))});
    });
}

Commissions frmOBRIX610000b::commissions() const
{
    // Field index and Commissions index are the same, as createCommissionFields returns its fields
    // in that order; showSaved relies on this in the other direction.
    Commissions values{};
    for (int index = 0; index < clients::kCommissionFields; ++index)
        values[index] = TDBComi[index]->value().toDouble();
    return values;
}

QList<AccountRow> frmOBRIX610000b::accounts() const
{
    return clients::accountsOf(*LV);
}

// Adds the node without reading the clients again. Before the tree has been filled there is no
// root, and nothing happens.
void frmOBRIX610000b::addClientNode(const QString &codcli)
{
    QTreeWidgetItem *root = TV->node(kRootKey);
    if (!root)
        return;
    // The placeholder can only be the first child, because it is added to a tree without clients.
    // It goes before the new node is added, so the two never stand together.
    if (root->childCount() > 0 && root->child(0)->text(0) == kEmptyNode)
        TV->removeNode(root->child(0));
    TV->addNode(root, QString(), codcli, NodeImage::Client);
}

// Puts in the values it is handed without a new query. Code, sector and sector name are left as
// they are.
void frmOBRIX610000b::showSaved(const Commissions &values, const QList<AccountRow> &rows)
{
    for (int index = 0; index < clients::kCommissionFields; ++index)
        TDBComi[index]->setValue(values[index]);
    clients::showAccounts(*LV, rows);
}

// ---- commands --------------------------------------------------------------------------------

void frmOBRIX610000b::SmartUI2_ItemClick(ui::CommandItem *item)
{
    const QString key = item->key();
    if (key == QLatin1String("Nuevo"))
        addClient();
    else if (key == QLatin1String("Modificar"))
        changeClient();
    else if (key == QLatin1String("Eliminar"))
        deleteClient();
}

// An empty answer means that no client is selected: either no node at all or the root.
QString frmOBRIX610000b::selectedClient() const
{
    const QTreeWidgetItem *node = TV->selectedNode();
    if (!node || node->text(0) == kRootKey)
        return QString();
    return node->text(0);
}

// Empty for three reasons: nothing selected, the query failed, or the client is gone, which is the
// one case that warns here. Callers simply stop on an empty answer and need no message of their
// own.
QString frmOBRIX610000b::selectedExistingClient()
{
    const QString codcli = selectedClient();
    if (codcli.isEmpty())
        return QString();
    const auto query = clientqueries::clientOfHouse(gCasa, codcli);
    db::Recordset rows;
    {
        // The inner block ends the busy pointer before the warning below can open, so the operator
        // does not answer it under a waiting pointer.
        ui::BusyPointer busy;
        if (!connection().gOpenRSVentana(rows, query.sql, query.values))
            return QString();
    }
    if (rows.isEmpty()) {
        warn(clientGoneText());
        return QString();
    }
    return codcli;
}

// m_dialog is set just for the time the dialog runs and does not own it. The caller keeps the
// dialog alive until this returns.
void frmOBRIX610000b::runDialog(frmOBRIX610001b &dialog)
{
    m_dialog = &dialog;
    ui::runModal(&dialog);
    m_dialog = nullptr;
}

void frmOBRIX610000b::addClient()
{
    if (!clients::mayWriteClients())
        return;
    trapped(caption(), [this] {
        // A remote operator's new client needs the account held in gCtaCli, so without one no
        // dialog is opened. A local operator needs no such account and starts with the house as
        // client part.
        const bool remote = gTipoOperador == QLatin1String("R");
        if (remote && gCtaCli.isEmpty()) {
            warn(QStringLiteral("La Casa no tiene definida la cuenta de QUISTEL, favor de contactar con el "
                                "administrador"));
            return;
        }
        auto dialog = std::make_unique<frmOBRIX610001b>(*this);
        dialog->setWindowTitle(QString::fromLatin1(frmOBRIX610001b::kNewCaption));
        // Loaded before the account fields are filled, so the values set next come on top of
        // whatever loading puts there.
        dialog->loadWindow();
        if (remote)
            dialog->showDepositoryAccount();
        else
            dialog->TDBCta_Cli->setText(gCasa);
        runDialog(*dialog);
    });
}

void frmOBRIX610000b::changeClient()
{
    // Needed even with the command disabled: a double click and Enter in the tree come here
    // without passing the command bar.
    if (!clients::mayWriteClients())
        return;
    trapped(caption(), [this] {
        // Asks the database first, so that the dialog does not open for a client another terminal
        // has deleted.
        if (!selectedExistingClient().isEmpty())
            proModificarCta();
    });
}

void frmOBRIX610000b::proModificarCta()
{
    trapped(QStringLiteral("proModificarCta"), [this] {
        // The screen keeps the busy pointer while the dialog is open over it.
        setCursor(Qt::WaitCursor);
        // Puts the pointer back on each way out, an exception included. It is declared ahead of
        // the dialog and so runs after the dialog has been destroyed.
        const auto normalPointer = qScopeGuard([this] { unsetCursor(); });
        auto dialog = std::make_unique<frmOBRIX610001b>(*this);
        dialog->setWindowTitle(QString::fromLatin1(frmOBRIX610001b::kChangeCaption));
        dialog->loadWindow();
        // The dialog starts from what this screen shows, not from a new read. The save compares
        // with stored values it reads itself, so an older display does not distort the audit's old
        // values.
        dialog->showClient(TDBCtaCli->text(), TDBSector->text(), lblNomSec->text(), commissions(), accounts());
        runDialog(*dialog);
    });
}

// The part that talks to the operator: right, existence, confirmation. The overload that takes a
// code does the deleting and asks nothing more.
void frmOBRIX610000b::deleteClient()
{
    if (!clients::mayWriteClients())
        return;
    trapped(caption(), [this] {
        // The code is kept here, so the question and the deletion name the same client.
        const QString codcli = selectedExistingClient();
        if (codcli.isEmpty())
            return;
        const ui::Answer answer =
            ui::messageBox(QStringLiteral("¿ Seguro que desea borrar el cliente ") + codcli + QStringLiteral(" ?"),
                           ui::Buttons::YesNo, ui::Icon::Exclamation, QStringLiteral("Confirmación"), 2);
        if (answer != ui::Answer::Yes)
            return;
        deleteClient(codcli);
    });
}

// Built from the fields of the screen, with the same audit functions the save uses for commissions
// and accounts, so that both kinds of event read alike.
QString frmOBRIX610000b::deletionEventText() const
{
    return QStringLiteral("Eliminación del cliente ") + TDBCtaCli->text() + QStringLiteral(" con Sector Económico ") +
           TDBSector->text() + clients::commissionsAuditText(commissions()) + QStringLiteral(" :: Cuentas :: ") +
           clients::accountsAuditText(accounts());
}

// The client's rows of all three tables go together, so that none is left behind to hold its
// accounts or its code against a client created again.
void frmOBRIX610000b::deleteClient(const QString &codcli)
{
    // Taken before anything is deleted, because clearClient later empties the fields it is made
    // from.
    const QString eventText = deletionEventText();
    db::Connection &database = connection().connection();
    try {
        ui::BusyPointer busy;
        // Ends with its block: each way out before commit(), by return or by exception, gives up
        // the deletes made so far.
        db::Transaction transaction(database);
        for (const auto &statement :
             {clientqueries::deleteAccounts(gCasa, codcli), clientqueries::deleteCommissions(gCasa, codcli)})
            database.execute(statement.sql, statement.values);
        // The client row goes last, and its count settles the matter: 0 rows means there was no
        // client left to delete, and the deletes above are not committed.
        const auto client = clientqueries::deleteClient(gCasa, codcli);
        if (database.execute(client.sql, client.values) == 0) {
            // Another terminal deleted it meanwhile: the rollback keeps whatever was left.
            warn(clientGoneText());
            return;
        }
        transaction.commit();
    } catch (const db::DbError &error) {
        // The error is logged and the screen stays as it was: fields and node remain, matching the
        // client that is still stored.
        WriteLogError(error.number(), error.description(), caption(), true);
        return;
    }
    // Written after the commit, so the log has no event for a deletion that did not happen. It has
    // a trapped() of its own, apart from the clearing of the screen that follows.
    trapped(caption(), [&] { WriteLogEvento(0, caption(), eventText, QStringLiteral("1")); });
    clearClient();
    // The node is taken out by itself and the clients are not read again, so the rest of the tree
    // keeps its state.
    if (QTreeWidgetItem *node = TV->selectedNode())
        TV->removeNode(node);
    ui::messageBox(QStringLiteral("Cliente borrado satisfactoriamente"), ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("Atención"));
}
