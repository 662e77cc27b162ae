/*
 * Runs the dialog that creates a client or changes an existing one, with its sector, commissions
 * and accounts, over the connection of the screen that opened it. Each field is checked when it is
 * left, and an accepted sector may lock itself and decide whether the client part of an account
 * can be typed. Accounts gather in the list, which is only written when saving packs all the
 * controls into one entry for saveClient. The window title decides between the two modes, so it
 * must be right before the dialog is closed or saved. After a save the screen is updated, then the
 * dialog empties itself for another new client or closes.
 */
#include "clients/frmOBRIX610001b.h"

#include "clients/accountlist.h"
#include "clients/clientqueries.h"
#include "clients/clientrights.h"
#include "clients/clientwidgets.h"
#include "clients/detailrules.h"
#include "clients/frmOBRIX610000b.h"
#include "core/clientrules.h"
#include "core/logging.h"
#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "lookups/clListaValores.h"
#include "orders/shared/siderules.h"
#include "platform/base/messagebox.h"
#include "platform/ui/conversions.h"
#include "platform/ui/focusguard.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/reportlist.h"
#include "platform/ui/busypointer.h"
#include "windowbase/listwindow.h"
#include "windowbase/widgethelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <optional>

using namespace vaduru;
using clients::AccountRow;
using clients::CommissionMarket;
using clients::FocusTarget;
using clients::SaveResult;
using entrykeys::EntryAction;
using ui::px;
namespace rules = clients::detailrules;

namespace {

constexpr int kFieldHeight = 315;
constexpr int kLeft = 120;
constexpr int kFieldLeft = 2000;
constexpr int kRowHeight = 360;

// Only type "L" operators may reopen a locked sector and get blank account fields; the others work
// with the account held in gCtaCli, gCtaCod and gCtaTcu.
bool isLocal()
{
    return gTipoOperador == QLatin1String("L");
}

// The pattern starts at zero digits so that a field can be emptied again: with 2 it takes "", "7"
// and "15", but not "a" or "123". The validator is a child of the field and is deleted with it.
void digitsOnly(ui::TextField *field, int digits)
{
    field->setMaxLength(digits);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), field));
}

// Changes the colour alone; the caller must also disable the field.
void paintLocked(QWidget *field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, listwindow::colourOf(gColorB1));
    field->setPalette(palette);
}

void warn(const QString &message)
{
    ui::messageBox(message, ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Atención"));
}

} // namespace

// The title is set first because it puts the dialog in new-client mode, and routeKeys comes last
// because it collects the controls that buildControls creates.
frmOBRIX610001b::frmOBRIX610001b(frmOBRIX610000b &screen)
    : WindowBase(kName, &screen, vaduru::WindowLifetime::Kept)
    , m_screen(screen)
{
    setWindowTitle(QString::fromUtf8(kNewCaption));
    buildControls();
    routeKeys();
}

// The caption is the only record of the mode. Changing the title elsewhere also changes the
// closing question, the newClient flag given to the save and what happens after it.
bool frmOBRIX610001b::isNewClient() const
{
    return windowTitle() == QString::fromUtf8(kNewCaption);
}

// ---- controls ----------------------------------------------------------------------------------

void frmOBRIX610001b::buildControls()
{
    resize(px(6300), px(7300));
    ui::namedLabel(this, "lblGenerales", QStringLiteral("Generales del cliente:"))
        ->setGeometry(px(kLeft), px(120), px(3000), px(285));
    ui::namedLabel(this, "lblCodigo", QStringLiteral("Codigo de Cliente"))
        ->setGeometry(px(kLeft), px(480), px(1800), px(kFieldHeight));
    TDBCtaCli = new ui::TextField(this);
    TDBCtaCli->setObjectName(QStringLiteral("TDBCtaCli"));
    TDBCtaCli->setGeometry(px(kFieldLeft), px(480), px(1100), px(kFieldHeight));
    // The code is limited in length only, with no digit validator; its content is judged by
    // clientCodeRule when the field is left.
    TDBCtaCli->setMaxLength(6);
    ui::namedLabel(this, "lblSector", QStringLiteral("Sector Económico"))
        ->setGeometry(px(kLeft), px(860), px(1800), px(kFieldHeight));
    TDBSector = new ui::TextField(this);
    TDBSector->setObjectName(QStringLiteral("TDBSector"));
    TDBSector->setGeometry(px(kFieldLeft), px(860), px(500), px(kFieldHeight));
    digitsOnly(TDBSector, 2);
    lblNomSec = ui::namedLabel(this, "lblNomSec");
    lblNomSec->setGeometry(px(kFieldLeft + 600), px(860), px(3500), px(kFieldHeight));

    TDBComi = clients::createCommissionFields(this, kLeft, 1300, true);
    // The account block starts below the commission grid: 1300 for its top, 300 for a heading,
    // five rows of 360 and a gap of 120 give 3520. A further commission row would need the factor
    // 5 raised, and the buttons and window height moved to suit.
    buildAccountControls(1300 + 300 + 5 * kRowHeight + 120);

    cmdSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    cmdSalvar->setObjectName(QStringLiteral("cmdSalvar"));
    cmdSalvar->setGeometry(px(3300), px(6780), px(1300), px(400));
    // In a QDialog an auto-default button answers Enter by itself; turning that off leaves Enter
    // to the routed keys.
    cmdSalvar->setAutoDefault(false);
    cmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(px(4800), px(6780), px(1300), px(400));
    cmdCancelar->setAutoDefault(false);
    connect(cmdSalvar, &QPushButton::clicked, this, [this] { cmdSalvar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { close(); });

    // The tab chain follows the market table, buy before sell in each market, and not the index
    // numbers of TDBComi. Each call links a control to the one before it, so a new control has to
    // be put in at its place in the chain.
    QWidget *previous = TDBSector;
    setTabOrder(TDBCtaCli, TDBSector);
    for (const CommissionMarket &market : clients::commissionMarkets())
        for (int index : {market.buyIndex, market.sellIndex}) {
            setTabOrder(previous, TDBComi[index]);
            previous = TDBComi[index];
        }
    for (QWidget *next : QList<QWidget *>{TDBCta_Cli, TDBCta_Cod, TDBCta_Tcu, cmdAdd[0], cmdAdd[1], cmdAdd[2], LV,
                                          cmdSalvar, cmdCancelar}) {
        setTabOrder(previous, next);
        previous = next;
    }

    m_focusGuard = new ui::FocusGuard(this);
    // A check returns true to let the text stand. On a refusal it returns false, after refuse has
    // emptied the field and taken the focus back.
    TDBCtaCli->setCheck([this] { return leaveClientCode(); });
    TDBSector->setCheck([this] { return leaveSector(); });
    TDBCta_Cli->setCheck([this] { return leaveAccountClient(); });
    TDBCta_Cod->setCheck([this] { return leaveCorrelative(); });
    TDBCta_Tcu->setCheck([this] { return leaveType(); });
    // Typing into a locked sector opens it again; F9 opens the sector list while it is open.
    TDBSector->installEventFilter(this);
    // A locked sector ignores F9, since a value picked from the list would replace the sector
    // while keeping accounts entered under the old one.
    connect(TDBSector, &ui::InputField::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
        if (keyCode == entrykeys::kF9 && !m_sectorLocked)
            trapped(caption(), [this] { ListaSectores(); });
    });
}

void frmOBRIX610001b::buildAccountControls(int top)
{
    ui::namedLabel(this, "lblCuentas", QStringLiteral("Cuentas:"))->setGeometry(px(kLeft), px(top), px(1500), px(285));
    ui::namedLabel(this, "lblCuenta", QStringLiteral("Cuenta"))
        ->setGeometry(px(kLeft), px(top + 330), px(800), px(285));
    TDBCta_Cli = new ui::TextField(this);
    TDBCta_Cli->setObjectName(QStringLiteral("TDBCta_Cli"));
    TDBCta_Cli->setGeometry(px(1000), px(top + 330), px(700), px(kFieldHeight));
    digitsOnly(TDBCta_Cli, 4);
    TDBCta_Cod = new ui::TextField(this);
    TDBCta_Cod->setObjectName(QStringLiteral("TDBCta_Cod"));
    TDBCta_Cod->setGeometry(px(1750), px(top + 330), px(800), px(kFieldHeight));
    // The correlative is a number: letters would be stored as some other account.
    digitsOnly(TDBCta_Cod, 5);
    TDBCta_Tcu = new ui::TextField(this);
    TDBCta_Tcu->setObjectName(QStringLiteral("TDBCta_Tcu"));
    TDBCta_Tcu->setGeometry(px(2600), px(top + 330), px(450), px(kFieldHeight));
    digitsOnly(TDBCta_Tcu, 2);

    const QStringList captions{QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("Por defecto")};
    // Buttons stand 500 apart from 3150, so the third begins at 4150 and, being 1300 wide, ends at
    // 5450. Their index matters: 0 adds, 1 removes and 2 sets the default.
    for (int index = 0; index < captions.size(); ++index) {
        auto *button = new QPushButton(captions[index], this);
        button->setObjectName(QStringLiteral("cmdAdd_%1").arg(index));
        button->setGeometry(px(3150 + index * 500), px(top + 310), px(index == 2 ? 1300 : 450), px(360));
        button->setAutoDefault(false);
        cmdAdd << button;
    }
    cmdAdd[2]->setToolTip(QStringLiteral("Por defecto"));
    connect(cmdAdd[0], &QPushButton::clicked, this, [this] { trapped(caption(), [this] { addAccount(); }); });
    connect(cmdAdd[1], &QPushButton::clicked, this, [this] { trapped(caption(), [this] { removeAccount(); }); });
    connect(cmdAdd[2], &QPushButton::clicked, this, [this] { trapped(caption(), [this] { makeDefault(); }); });

    LV = new ui::ReportList(this);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setGeometry(px(kLeft), px(top + 760), px(5950), px(1500));
}

void frmOBRIX610001b::routeKeys()
{
    entrykeys::EntryActions actions;
    actions.on(EntryAction::NextField, [this] { ui::sendTab(this); })
        .on(EntryAction::Unload, [this] { close(); })
        .on(EntryAction::Accept, [this] {
            // A key press leaves the focus where it is, so the check that normally runs on leaving
            // the field must be asked for here, before saving.
            if (ui::focusedFieldAcceptsItsText(this))
                cmdSalvar_Click();
        });
    m_keys = new entrykeys::EntryKeyRouter(this, entrykeys::EntryWindow::ClientDetail, actions);
    // The commission fields and the account buttons are appended below; a control left out of this
    // list would not get the dialog's keys through the router.
    QList<QWidget *> controls{TDBCtaCli, TDBSector, TDBCta_Cli, TDBCta_Cod, TDBCta_Tcu, LV, cmdSalvar, cmdCancelar};
    for (ui::NumberField *field : TDBComi)
        controls << field;
    for (QPushButton *button : cmdAdd)
        controls << button;
    m_keys->route(controls);
}

// Runs the same action table that routeKeys filled, so a key does the same thing whether it
// arrives here or through a routed control. Modifiers are ignored.
bool frmOBRIX610001b::ManejoTeclas(int keyCode, Qt::KeyboardModifiers)
{
    const EntryAction action = entrykeys::keyAction(entrykeys::EntryWindow::ClientDetail, keyCode);
    return m_keys->actions().run(action);
}

bool frmOBRIX610001b::eventFilter(QObject *watched, QEvent *event)
{
    // A sector disabled by showClient is left alone here; only one locked by leaveSector can be
    // reopened by typing.
    if (watched == TDBSector && event->type() == QEvent::KeyPress && m_sectorLocked && TDBSector->isEnabled()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Tab, the arrows and Ctrl+C carry no printable text, so moving through or copying from a
        // locked sector does not reopen it. A typed letter does, even though the digit validator
        // will not accept it.
        const bool edits = !key->text().isEmpty() && key->text().at(0).isPrint();
        if ((edits || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) && isLocal())
            trapped(caption(), [this] { reopenSector(); });
    }
    // The key is passed on, not swallowed: when 5 is typed over a locked 12, the field is emptied
    // first and the 5 can then go into it.
    return WindowBase::eventFilter(watched, event);
}

// ---- loading, opening and closing --------------------------------------------------------------

void frmOBRIX610001b::Form_Load()
{
    listwindow::paintBackground(*this, listwindow::colourOf(gColorB1));
    clients::resetAccountList(*LV);
    offerCommandsByRights();
}

// Without the right to write clients the dialog only shows one: no save and no account edits.
void frmOBRIX610001b::offerCommandsByRights()
{
    if (clients::mayWriteClients())
        return;
    cmdSalvar->setEnabled(false);
    setAccountEditing(false);
}

// The list itself is not touched, so the accounts stay visible and selectable while editing is
// closed.
void frmOBRIX610001b::setAccountEditing(bool enabled)
{
    for (QWidget *control : QList<QWidget *>{TDBCta_Cli, TDBCta_Cod, TDBCta_Tcu, cmdAdd[0], cmdAdd[1], cmdAdd[2]})
        control->setEnabled(enabled);
}

// Puts the one account held in the globals into the list as the default and closes account
// editing, so the operator neither types nor removes accounts.
void frmOBRIX610001b::showDepositoryAccount()
{
    setAccountEditing(false);
    clients::appendAccount(*LV, clients::accountRow(gCtaCli, QString::number(gCtaCod), gCtaTcu, true));
}

// Fills the dialog for a change. It does not set the title, so the caller has to do that for
// isNewClient to answer false.
void frmOBRIX610001b::showClient(const QString &codcli, const QString &sector, const QString &sectorName,
                                 const clients::Commissions &commissions, const QList<AccountRow> &accounts)
{
    TDBCtaCli->setText(codcli);
    TDBSector->setText(sector);
    lblNomSec->setText(sectorName);
    for (int index = 0; index < clients::kCommissionFields; ++index)
        TDBComi[index]->setValue(commissions[index]);
    clients::showAccounts(*LV, accounts);
    // Code and sector are fixed for an existing client. Disabling the code also keeps
    // leaveClientCode from refusing the client's own code as already taken.
    for (ui::TextField *field : {TDBCtaCli, TDBSector}) {
        field->setEnabled(false);
        paintLocked(field);
    }
    // The client part can be typed only for a free sector. The operator test below must come after
    // this line, which could otherwise open the field again for type "R".
    TDBCta_Cli->setEnabled(orderrules::isFreeSector(sector));
    if (gTipoOperador == QLatin1String("R"))
        setAccountEditing(false);
    else
        TDBCta_Cli->setText(gCasa);
}

// Asks only when a new client has a code, a sector and at least one account; with any of these
// missing, or when changing a client, the dialog closes at once. That is why it can close without
// a question after a successful save.
bool frmOBRIX610001b::Form_QueryUnload()
{
    if (!isNewClient() || TDBSector->text().isEmpty() || TDBCtaCli->text().isEmpty() || LV->rowCount() == 0)
        return true;
    const ui::Answer answer =
        ui::messageBox(QStringLiteral("¿Seguro que desea cancelar este proceso, perderá la información digitada?"),
                       ui::Buttons::YesNo, ui::Icon::Exclamation, QStringLiteral("Confirmación"), 2);
    return answer == ui::Answer::Yes;
}

// ---- field rules -------------------------------------------------------------------------------

// A field rule's refusal: its message (none when there is nothing more to say), and the field
// emptied with the focus kept in it.
bool frmOBRIX610001b::refuse(QWidget *field, const Refusal &refusal)
{
    if (!refusal.message.isEmpty())
        ui::messageBox(refusal.message);
    // An emptied field lets the operator move on, because the client code and sector checks accept
    // empty text. A widget that is not a text field only gets the focus.
    if (auto *input = qobject_cast<ui::TextField *>(field))
        input->setText(QString());
    // The focus is set after the message box, which takes it while open.
    field->setFocus();
    return false;
}

// The rule that needs no database runs first, and the house is queried only for a code that passes
// it. Any row found means the code is taken.
bool frmOBRIX610001b::leaveClientCode()
{
    const QString codcli = TDBCtaCli->text();
    if (codcli.isEmpty())
        return true;
    if (const auto refusal = rules::clientCodeRule(codcli, gCasa))
        return refuse(TDBCtaCli, *refusal);
    const auto query = clientqueries::clientOfHouse(gCasa, codcli);
    db::Recordset rows;
    if (!m_screen.connection().gOpenRSVentana(rows, query.sql, query.values))
        return true; // reported; the save asks again
    if (!rows.isEmpty())
        return refuse(TDBCtaCli, Refusal{rules::clientCodeTakenText()});
    return true;
}

// A locked sector has already been accepted, so leaving it again costs no query.
bool frmOBRIX610001b::leaveSector()
{
    const QString sector = TDBSector->text();
    if (sector.isEmpty() || m_sectorLocked)
        return true;
    db::Recordset rows;
    if (!SelectSector(m_screen.connection(), rows, sector, SectorRule::Any))
        return true; // reported; the save asks again
    // The rule learns only whether the sector was found; it decides from that, the operator type
    // and gNegAfp whether to refuse, and otherwise how the account's client part behaves.
    const auto outcome = rules::sectorRule(sector, !rows.isEmpty(), gTipoOperador, gNegAfp);
    if (outcome.refusal)
        return refuse(TDBSector, *outcome.refusal);
    const QString name = rows.text(QStringLiteral("tmv_nomcli"));
    // One acceptance lets the operator type the client part, another fills it with the house code
    // and closes it, and both lock the sector and show its name. The third changes nothing, so the
    // sector stays editable.
    switch (outcome.acceptance) {
    case rules::SectorAcceptance::OpenClientPart:
        TDBCta_Cli->setEnabled(true);
        lockSector(name);
        break;
    case rules::SectorAcceptance::FillClientPart:
        TDBCta_Cli->setText(gCasa);
        TDBCta_Cli->setEnabled(false);
        lockSector(name);
        break;
    case rules::SectorAcceptance::NotLocked: break;
    }
    return true;
}

// Read-only and not disabled: the field must still receive key presses, because eventFilter
// reopens the sector on one.
void frmOBRIX610001b::lockSector(const QString &name)
{
    m_sectorLocked = true;
    TDBSector->setReadOnly(true);
    lblNomSec->setText(name);
}

// The account rules depend on the sector, so accounts entered under the old one cannot be kept.
// The list and account fields are emptied with it, while the client code and commissions stay.
void frmOBRIX610001b::reopenSector()
{
    m_sectorLocked = false;
    TDBSector->setReadOnly(false);
    TDBSector->setText(QString());
    TDBCta_Cli->setText(QString());
    TDBCta_Cli->setEnabled(true);
    TDBCta_Cod->setText(QString());
    TDBCta_Tcu->setText(QString());
    LV->clearRows();
    lblNomSec->clear();
}

// Empty text is not let through here as it is for the code and the sector; the rule decides on it
// too.
bool frmOBRIX610001b::leaveAccountClient()
{
    if (const auto refusal = rules::accountClientRule(TDBSector->text(), TDBCta_Cli->text(), gCasa))
        return refuse(TDBCta_Cli, *refusal);
    return true;
}

// Only brings the number into its stored form and never refuses. addAccount applies the same
// conversion, so it does not depend on this check having run.
bool frmOBRIX610001b::leaveCorrelative()
{
    if (!TDBCta_Cod->text().isEmpty())
        TDBCta_Cod->setText(clients::correlativeText(TDBCta_Cod->text()));
    return true;
}

bool frmOBRIX610001b::leaveType()
{
    const auto outcome = rules::accountTypeRule(TDBSector->text(), TDBCta_Cli->text(), TDBCta_Tcu->text(), gCasa);
    // The rule may hand back a different type, which is written before the refusal is handled; the
    // other way round it would refill the field that refuse has just emptied.
    TDBCta_Tcu->setText(outcome.ctatcu);
    if (outcome.refusal)
        return refuse(TDBCta_Tcu, *outcome.refusal);
    return true;
}

// The list object is held in a global for the time of the choice, and both ways out release it.
// The chosen sector is only written into the field: it is checked and locked when the field is
// left.
void frmOBRIX610001b::ListaSectores()
{
    gListaValores = std::make_unique<clListaValores>();
    const bool withoutAfp = gNegAfp == QLatin1String("N");
    if (!gListaValores->CargarLista(valuelists::clientSectors(withoutAfp), QStringLiteral("Código"),
                                    QStringLiteral("Nombre"),
                                    QStringLiteral("Lista de Valores de Sectores de Mercado"))) {
        gListaValores.reset();
        warn(QStringLiteral("Lista de valores no encontrada"));
        return;
    }
    // An empty code or name means there is nothing to take over, so what the dialog shows is kept.
    if (!gListaValores->CodIte.isEmpty())
        TDBSector->setText(gListaValores->CodIte);
    if (!gListaValores->DesIte.isEmpty())
        lblNomSec->setText(gListaValores->DesIte);
    gListaValores.reset();
}

// ---- the account list ----------------------------------------------------------------------------

void frmOBRIX610001b::focusAccountField()
{
    (TDBCta_Cli->isEnabled() ? TDBCta_Cli : TDBCta_Cod)->setFocus();
}

// Prepares the account fields after each attempt to add, successful or not. Operators other than
// "L" get their fixed account back and no change of focus; the others get the house code and two
// empty fields.
void frmOBRIX610001b::resetAccountFields(bool afterSectorRefusal)
{
    if (!isLocal()) {
        TDBCta_Cli->setText(gCtaCli);
        TDBCta_Cod->setText(clients::correlativeText(QString::number(gCtaCod)));
        TDBCta_Tcu->setText(gCtaTcu);
        return;
    }
    TDBCta_Cli->setText(gCasa);
    TDBCta_Cod->setText(QString());
    TDBCta_Tcu->setText(QString());
    // When the sector was missing the focus goes there, as no account can be added before it is
    // filled in.
    if (!afterSectorRefusal)
        focusAccountField();
    else if (TDBSector->isEnabled())
        TDBSector->setFocus();
}

// Tests run from cheap to costly: complete fields, a sector, no duplicate in the list, and only
// then the query for another client holding the account. The first three stop the query from being
// sent.
void frmOBRIX610001b::addAccount()
{
    const QString ctacli = TDBCta_Cli->text();
    const QString ctacod = clients::correlativeText(TDBCta_Cod->text());
    const QString ctatcu = TDBCta_Tcu->text();
    std::optional<Refusal> refusal;
    bool sectorMissing = false;
    if (ctatcu.isEmpty() || ctacod.isEmpty() || ctacli.isEmpty()) {
        refusal = Refusal{QStringLiteral("No ha definido la cuenta ...Verifique")};
    } else if (TDBSector->text().isEmpty()) {
        refusal = Refusal{QStringLiteral("Para ingresar cuentas debe de definir el Sector Económico ...Verifique")};
        sectorMissing = true;
    } else {
        // The type is left out of the comparison, so the same client part and correlative with
        // another type still counts as a duplicate. Both correlatives are converted first, so a
        // difference in writing does not hide one.
        for (const AccountRow &row : clients::accountsOf(*LV))
            if (row.ctacli == ctacli && clients::correlativeText(row.ctacod) == ctacod)
                refusal = Refusal{QStringLiteral("Cuenta ya existe ...Verifique")};
    }
    if (!refusal) {
        // The field takes at most five digits, so the correlative is no more than 99999 and fits
        // an int.
        const auto query = clientqueries::accountOfAnotherClient(gCasa, ctacli, ctacod.toInt(), TDBCtaCli->text());
        db::Recordset rows;
        // Without an answer from the database the account is not added, since it might belong to
        // another client.
        if (!m_screen.connection().gOpenRSVentana(rows, query.sql, query.values)) {
            resetAccountFields(false);
            return;
        }
        if (!rows.isEmpty())
            refusal = Refusal{QStringLiteral("La cuenta ya existe en el sistema asignada a otro cliente ...Verifique")};
    }
    // The first account put into an empty list becomes the default; later ones do not, until
    // makeDefault moves the mark.
    if (refusal)
        ui::messageBox(refusal->message);
    else
        clients::appendAccount(*LV, clients::accountRow(ctacli, ctacod, ctatcu, LV->rowCount() == 0));
    resetAccountFields(sectorMissing);
}

// The default account cannot be removed, so a list with accounts does not lose its default here.
// To remove it, another account must be made the default first; a sole account therefore stays.
void frmOBRIX610001b::removeAccount()
{
    const int row = LV->selectedRow();
    if (LV->rowCount() == 0 || row < 0)
        return;
    if (LV->subItem(row, 1) == QLatin1String("S")) {
        ui::messageBox(QStringLiteral("La cuenta por defecto no puede ser eliminada "), ui::Buttons::Ok,
                       ui::Icon::Exclamation, QStringLiteral("Atención"));
        return;
    }
    LV->removeRow(row);
}

// Rewrites the mark of every row, so the old default is cleared in the same pass. With accounts A,
// B and C and the mark on A, selecting C gives N, N, S. Rows are matched by account text, which
// relies on addAccount keeping duplicates out.
void frmOBRIX610001b::makeDefault()
{
    const int selected = LV->selectedRow();
    if (LV->rowCount() == 0 || selected < 0)
        return;
    const QString account = LV->text(selected);
    for (int row = 0; row < LV->rowCount(); ++row)
        LV->setSubItem(row, 1, LV->text(row) == account ? QStringLiteral("S") : QStringLiteral("N"));
}

// ---- saving ------------------------------------------------------------------------------------

clients::ClientEntry frmOBRIX610001b::entry() const
{
    // Collects the controls as they stand, without checking them; saveClient gets the values and
    // answers with a refusal and the field to go to.
    clients::ClientEntry client;
    client.newClient = isNewClient();
    client.codcli = TDBCtaCli->text();
    client.sector = TDBSector->text();
    for (int index = 0; index < clients::kCommissionFields; ++index)
        client.commissions[index] = TDBComi[index]->value().toDouble();
    client.accounts = clients::accountsOf(*LV);
    return client;
}

void frmOBRIX610001b::focus(FocusTarget target)
{
    switch (target) {
    case FocusTarget::ClientCode: TDBCtaCli->setFocus(); break;
    case FocusTarget::Sector: TDBSector->setFocus(); break;
    // The client part may be disabled and unable to take the focus; focusAccountField then uses
    // the correlative.
    case FocusTarget::AccountField: focusAccountField(); break;
    case FocusTarget::FirstCommission: TDBComi[0]->setFocus(); break;
    }
}

// The right is tested again because the accept key calls this directly and so gets past the
// disabled button.
void frmOBRIX610001b::cmdSalvar_Click()
{
    if (!clients::mayWriteClients())
        return;
    ui::BusyPointer busy;
    clients::SaveOutcome outcome;
    // If the save is cut short by an error, outcome holds no result and must not be read.
    if (!trapped(caption(), [&] {
            outcome = clients::saveClient(m_screen.connection(), entry(), {gCasa, gTipoOperador, gNegAfp});
        }))
        return;
    // Released before any message, so that the busy pointer does not stay over a box waiting for
    // an answer.
    busy.release();
    switch (outcome.result) {
    case SaveResult::Saved: saved(outcome); break;
    case SaveResult::Refused:
        ui::messageBox(outcome.refusal);
        focus(outcome.focus);
        break;
    // This result ends without a message here and leaves the dialog as it was, ready for another
    // attempt.
    case SaveResult::CheckFailed: break;
    case SaveResult::Duplicate:
    case SaveResult::ClientGone:
        // Both cases get a message of their own and are logged with false as the last argument; a
        // plain failure shows no text here and logs with true.
        warn(outcome.result == SaveResult::Duplicate
                 ? QStringLiteral("Ya existe información en el sistema ...Verifique")
                 : QStringLiteral("El cliente no está disponible ...Verifique"));
        WriteLogError(outcome.errorNumber, outcome.errorText, caption(), false);
        break;
    case SaveResult::Failed: WriteLogError(outcome.errorNumber, outcome.errorText, caption(), true); break;
    }
}

// The client is stored: whatever the audit row does, the screen and the dialog follow.
void frmOBRIX610001b::saved(const clients::SaveOutcome &outcome)
{
    // Each follow-up has its own trap, so an error in one does not stop the next or the success
    // message.
    trapped(caption(), [&] { WriteLogEvento(0, caption(), outcome.auditText, QStringLiteral("1")); });
    if (isNewClient()) {
        // The node is added before the fields are cleared, because its code is read from
        // TDBCtaCli.
        trapped(caption(), [this] { m_screen.addClientNode(TDBCtaCli->text()); });
        ui::messageBox(QStringLiteral("Cliente creado satisfactoriamente"), ui::Buttons::Ok, ui::Icon::Information,
                       QStringLiteral("Atención"));
        clearForNextClient();
        return;
    }
    // The values are read back from the controls, so the screen shows what the dialog holds after
    // the save.
    const clients::ClientEntry client = entry();
    trapped(caption(), [&] { m_screen.showSaved(client.commissions, client.accounts); });
    ui::messageBox(QStringLiteral("Cliente modificado satisfactoriamente"), ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("Atención"));
    close();
}

// Keeps the dialog open in new-client mode. With the code and sector empty, closing it now raises
// no question.
void frmOBRIX610001b::clearForNextClient()
{
    TDBCtaCli->setText(QString());
    TDBSector->setText(QString());
    m_sectorLocked = false;
    TDBSector->setReadOnly(false);
    for (ui::NumberField *field : TDBComi)
        field->setValue(0);
    lblNomSec->clear();
    // For other operators the list and account fields are left alone, so an account placed by
    // showDepositoryAccount also serves the next client. The client part is enabled again because
    // the previous sector may have closed it.
    if (isLocal()) {
        TDBCta_Cli->setText(gCasa);
        TDBCta_Cli->setEnabled(true);
        TDBCta_Cod->setText(QString());
        TDBCta_Tcu->setText(QString());
        LV->clearRows();
    }
    TDBCtaCli->setFocus();
}
