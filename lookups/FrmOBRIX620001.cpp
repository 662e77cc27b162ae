/*
 * Shows the client accounts of one house and market and hands the chosen row to the window that
 * opened the list. The opener's request goes through writeClientPickerContext into
 * ContextoBusqueda and gCodigoLlamador, and loading copies those into hidden fields that the
 * searches and checks read from then on. The context therefore has to be written before the window
 * opens. A choice passes from the caller's entry in kCallers to the block to fill, then to the
 * checks of the row and finally to the write. The opening window is reached as the parent widget,
 * through the ClientPickerCaller interface.
 */
#include "lookups/FrmOBRIX620001.h"

#include "core/trap.h"
#include "core/vaduru.h"
#include "platform/base/messagebox.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"
#include "windowbase/childwindows.h"
#include "windowbase/listwindow.h"

namespace vaduru {

namespace {

// Positions of the chosen row's parts in the query.
enum Column { Code = 1, Commission = 5, AccountClient = 6, AccountCode = 7, AccountType = 8, Sector = 9 };

// Which windows the term rule of portfolio-management accounts serves, and on which side.
enum class TermRule { Never, RepoOrderBuyer, RepoOfferBook };

// How the rules differ by the window that opened the picker.
struct CallerRules {
    // Compared with the text of PIZARA, which holds the gCodigoLlamador of the time of loading.
    const char *code;
    bool singleBlock;           // the offer book detail: one block, Text1 not read
    TermRule term;              // check 6
    bool crossRule;             // check 7
    bool remoteSellerUnchecked; // checks 5 and 8 skip the seller block of a remote operator
};

// A window that opens the picker needs a row here: without one rulesOf gives null and a choice
// ends with no message and no write.
constexpr CallerRules kCallers[] = {
    {pickercaller::kRepoOrder, false, TermRule::RepoOrderBuyer, true, false},
    {pickercaller::kOfferBookDetail, true, TermRule::RepoOfferBook, false, false},
    {pickercaller::kPrimaryOrder, false, TermRule::Never, true, false},
    {pickercaller::kSecondaryOrder, false, TermRule::Never, true, true},
};

// The match is exact, case included. The pointer leads into the constant table, so it stays valid
// for the whole run.
const CallerRules *rulesOf(const QString &code)
{
    for (const CallerRules &rules : kCallers)
        if (code == QLatin1String(rules.code))
            return &rules;
    return nullptr;
}

// The block the choice fills: by Text1 in the order windows, only while it is not validated.
std::optional<ClientBlock> targetBlock(const CallerRules &rules, const ClientPickerCaller &caller)
{
    // With a single block the choice is always the seller's, and once that is validated there is
    // nothing left to fill.
    if (rules.singleBlock)
        return caller.isClientValidated(ClientBlock::Seller) ? std::nullopt : std::optional(ClientBlock::Seller);
    // "0" and "1" are the marks openClientPicker sets. A mark whose block is already validated
    // falls through to nullopt and never moves on to the other block: "1" with a validated buyer
    // fills nothing, even if the seller is still open.
    const QString text1 = caller.pickerBlock().trimmed();
    if (text1 == QLatin1String("0") && !caller.isClientValidated(ClientBlock::Seller))
        return ClientBlock::Seller;
    if (text1 == QLatin1String("1") && !caller.isClientValidated(ClientBlock::Buyer))
        return ClientBlock::Buyer;
    return std::nullopt;
}

// Tells whether the portfolio term check is due for this block. In the repo order with an issue
// key, side "C" checks the seller block only and side "*" the buyer block only; any other side, or
// an empty key, checks neither.
bool termRuleApplies(const CallerRules &rules, const ClientPickerCaller &caller, ClientBlock block)
{
    const QString side = caller.orderSide();
    switch (rules.term) {
    case TermRule::RepoOrderBuyer:
        return !caller.issueKey().isEmpty() && ((side == QLatin1String("C") && block == ClientBlock::Seller) ||
                                                (side == QLatin1String("*") && block == ClientBlock::Buyer));
    // The block plays no part here, since targetBlock gives this window the seller block only.
    case TermRule::RepoOfferBook: return repoTerminal() && side != QLatin1String("C");
    case TermRule::Never: return false;
    }
    return false;
}

// The cross rule needs it to compare the chosen sector with the one on the opposite side of the
// same order.
ClientBlock otherBlock(ClientBlock block)
{
    return block == ClientBlock::Seller ? ClientBlock::Buyer : ClientBlock::Seller;
}

} // namespace

FrmOBRIX620001::FrmOBRIX620001(QWidget *owner)
    : PickerFrame(kName, QString::fromUtf8(kCaption), QStringLiteral("Texto de busqueda ó <ENTER> Lista completa "),
                  QStringLiteral("Presione <ENTER> en buscar para ver Lista de Clientes"), {kWidth, kCommandOffset},
                  owner)
{
    // The hand-off sits outside the visible area, as the window's other hidden fields.
    auto hidden = [this](const char *name) {
        // The picker is the parent, so Qt deletes the field together with the window.
        auto *field = new ui::TextField(this);
        field->setObjectName(QString::fromLatin1(name));
        field->hide();
        return field;
    };
    TIPORD = hidden("TIPORD");
    CODMER = hidden("CODMER");
    CODCCM = hidden("CODCCM");
    CAOPAF = hidden("CAOPAF");
    PIZARA = hidden("PIZARA");
    GEXConsulta->setToolTip(QStringLiteral("Click Selecciona Cliente"));
    SUIComandos->addItem(QStringLiteral("Salir"), QStringLiteral("Salir"), 1);
    connect(SUIComandos, &ui::CommandBar::itemClicked, this, [this] { close(); });
    connect(GEXConsulta, &ui::Grid::doubleClicked, this, [this](int, int) { SeleccionarCliente(); });
}

// ---- loading, query and layout -------------------------------------------------------------

namespace {

// The order is shared by three places: this list, the SELECT of clientAccountsQuery and the Column
// positions, which count from 1. Code = 1 is tqx_codcli and Sector = 9 is tqx_codclb; a column
// moved in one place must move in the others.
const QStringList kColumns = {
    QStringLiteral("tqx_codcli"),  QStringLiteral("tqx_cuenta"), QStringLiteral("tqx_ctadef"),
    QStringLiteral("tqx_cliente"), QStringLiteral("tqx_comccb"), QStringLiteral("tqx_ctacli"),
    QStringLiteral("tqx_ctacod"),  QStringLiteral("tqx_ctatcu"), QStringLiteral("tqx_codclb")};

} // namespace

void FrmOBRIX620001::Form_Load()
{
    CargarContexto();
    ColoresSelector();
    connection().ConecVentana();
    showHint();
    // The grid shows its captions before the first search.
    GEXConsulta->bind(db::Recordset(kColumns, {}));
    FormatoGridClientes();
}

// From here on the window works on its own copy, so another picker that overwrites the shared
// context does not change the searches or rules of this one.
void FrmOBRIX620001::CargarContexto()
{
    TIPORD->setText(ContextoBusqueda.TIPORD);
    CODMER->setText(ContextoBusqueda.CODMER);
    CODCCM->setText(ContextoBusqueda.CODCCM);
    CAOPAF->setText(ContextoBusqueda.CAOPAF);
    PIZARA->setText(gCodigoLlamador);
}

// Builds the text only; the values are bound by position in SelectCuentasClientes. There are six
// placeholders, and each of the two optional conditions adds one, so the list there must follow
// the same flags in the same order.
QString FrmOBRIX620001::clientAccountsQuery(bool directClientsOnly, bool withoutAfp, bool buyCommission)
{
    // The side picks the source column, but the result is named tqx_comccb either way, so the grid
    // and the Commission position need not know the side.
    const QString commission = buyCommission ? QStringLiteral("i.tqx_comccc") : QStringLiteral("i.tqx_comccv");
    // The same expression is selected and searched, so a text typed as the grid shows it is found:
    // parts 001, 12 and 05 read "001 12 05", and a search for "12 05" matches.
    const QString account =
        QStringLiteral("i.tqx_ctacli || ' ' || CAST(i.tqx_ctacod AS VARCHAR(10)) || ' ' || i.tqx_ctatcu");
    const QString sector = QStringLiteral("i.tqx_codclb || ' ' || c.tmv_nomcli");
    QString sql = QStringLiteral("SELECT i.tqx_codcli, %1 AS tqx_cuenta, i.tqx_ctadef, %2 AS tqx_cliente, "
                                 "%3 AS tqx_comccb, i.tqx_ctacli, i.tqx_ctacod, i.tqx_ctatcu, i.tqx_codclb "
                                 "FROM vqx_inform_cli i JOIN tmv_clientes c ON i.tqx_codclb = c.tmv_codcli "
                                 "WHERE i.tqx_codcas = ? AND i.tqx_codmer = ?")
                      .arg(account, sector, commission);
    // Both optional conditions stand between the house and market and the search patterns, and
    // their values are appended at that same place.
    if (directClientsOnly)
        sql += QStringLiteral(" AND c.tmv_clidir = ?");
    if (withoutAfp)
        sql += QStringLiteral(" AND i.tqx_codclb <> ?");
    // The search text keeps the database's wildcards; it is bound as the pattern's middle.
    sql += QStringLiteral(" AND (i.tqx_codcli LIKE ? OR %1 LIKE ? OR %2 LIKE ? OR CAST(%3 AS VARCHAR(30)) LIKE ?)"
                          " ORDER BY i.tqx_codcli")
               .arg(account, sector, commission);
    return sql;
}

bool FrmOBRIX620001::SelectCuentasClientes(db::Recordset &rows)
{
    // From the second session on the list is narrowed to clients whose tmv_clidir is "S".
    const bool directClientsOnly = gSesion > 1;
    // "N" takes the accounts of sector "04" out of the list; any other content leaves them in.
    const bool withoutAfp = CAOPAF->text() == QLatin1String("N");
    QVariantList values{CODCCM->text(), CODMER->text()};
    if (directClientsOnly)
        values << QStringLiteral("S");
    if (withoutAfp)
        values << QStringLiteral("04");
    // One pattern for each of the four LIKE terms. "abc" becomes "%ABC%", and an empty text
    // becomes "%%", which matches any value that is not null and so gives the complete list.
    const QString pattern = QLatin1Char('%') + txtBuscar->text().toUpper() + QLatin1Char('%');
    values << pattern << pattern << pattern << pattern;
    // Any order type other than "C", an empty one included, shows the commission of tqx_comccv.
    const QString sql = clientAccountsQuery(directClientsOnly, withoutAfp, TIPORD->text() == QLatin1String("C"));
    return connection().gOpenRSVentana(rows, sql, values);
}

bool FrmOBRIX620001::queryRows(db::Recordset &rows)
{
    return SelectCuentasClientes(rows);
}

void FrmOBRIX620001::layOutGrid()
{
    FormatoGridClientes();
}

void FrmOBRIX620001::FormatoGridClientes()
{
    using ui::kCentre, ui::kLeft, ui::kRight;
    // The last four columns repeat parts of the account and sector columns. They have to stay in
    // the grid because checkRow and writeRow read them one by one.
    GEXConsulta->applyColumns({
        {"tqx_codcli", "Código", 700, "", kRight},
        {"tqx_cuenta", "Cuenta", 1200, "", kRight},
        {"tqx_ctadef", "Def.", 400, "", kCentre},
        {"tqx_cliente", "Sector Económico", 2000, "", kLeft},
        {"tqx_comccb", "Comisión", 800, "", kRight},
        {"tqx_ctacli", "Cta.Cte", 100, "", kCentre, "", false},
        {"tqx_ctacod", "Cta.Código", 100, "", kRight, "", false},
        {"tqx_ctatcu", "Cta.Tipo", 100, "", kRight, "", false},
        {"tqx_codclb", "Cta.Tcta", 100, "", kRight, "", false},
    });
}

// ---- keys ----------------------------------------------------------------------------------

void FrmOBRIX620001::ManejoTeclasLista(int &keyCode)
{
    listwindow::ManejoTeclasLista(keyCode, {[&] {
                                                // Cleared before the choice runs, so that whoever
                                                // reads keyCode afterwards finds no key left, even
                                                // when the choice has closed the window.
                                                keyCode = 0;
                                                SeleccionarCliente();
                                            },
                                            [this] { BuscarSelector(); }, [this] { close(); }});
}

// ---- the choice ----------------------------------------------------------------------------

ClientPickerCaller *FrmOBRIX620001::caller() const
{
    // A cast across from the widget to the interface; null if there is no parent or the parent
    // does not implement it.
    return dynamic_cast<ClientPickerCaller *>(parentWidget());
}

// A refused or incomplete row leaves the picker open, so that another one can be tried; a written
// row closes it.
void FrmOBRIX620001::SeleccionarCliente()
{
    trapped(caption(), [this] {
        // The order counts: the code is read only once there is a row and the grid stands on it.
        // While the hint is still showing, an empty list is normal and gets no message.
        if (GEXConsulta->rowCount() == 0 || GEXConsulta->eof() || GEXConsulta->value(Code).toString().isEmpty()) {
            if (!hintShown())
                ui::messageBox(QStringLiteral("Lista de valores se encuentra vacía"), ui::Buttons::Ok,
                               ui::Icon::Exclamation, QStringLiteral("Atención   "));
            return;
        }
        // toInt gives 0 for text that is no number, so such an account code is refused like a zero
        // or a negative one. A null commission is let through, because writeRow can leave it out.
        const bool incomplete =
            GEXConsulta->value(Code).isNull() || GEXConsulta->value(Sector).isNull() ||
            GEXConsulta->value(AccountType).isNull() || GEXConsulta->value(AccountClient).isNull() ||
            GEXConsulta->value(AccountCode).isNull() || GEXConsulta->value(AccountCode).toInt() <= 0;
        if (incomplete) {
            ui::messageBox(QStringLiteral("La información del cliente está incompleta ... Verifique "));
            return;
        }
        const CallerRules *rules = rulesOf(PIZARA->text());
        // This only casts; nothing is called on the target until the test for a closed window has
        // passed.
        ClientPickerCaller *target = caller();
        // A window closed from outside while the picker waited takes no client any more.
        if (hasBeenUnloaded(parentWidget())) {
            close();
            return;
        }
        // Past this point checkRow may rely on finding the rules for PIZARA.
        if (!rules || !target)
            return;
        // Decided at the moment of the choice, not at opening, so a block validated in the
        // meantime is not overwritten.
        const std::optional<ClientBlock> block = targetBlock(*rules, *target);
        if (!block)
            return;
        QString refusal;
        if (!checkRow(*target, *block, refusal)) {
            if (!refusal.isEmpty())
                ui::messageBox(refusal);
            return;
        }
        writeRow(*target, *block);
        close();
    });
}

bool FrmOBRIX620001::checkRow(const ClientPickerCaller &caller, ClientBlock block, QString &refusal)
{
    // Dereferenced without a test, which holds only because SeleccionarCliente has already found
    // the entry for the same text. A new call from elsewhere needs that test first.
    const CallerRules &rules = *rulesOf(PIZARA->text());
    const QString house = CODCCM->text();
    const QString codcli = GEXConsulta->value(Code).toString();
    const QString sector = GEXConsulta->value(Sector).toString();
    const QString type = GEXConsulta->value(AccountType).toString();
    const QString accountClient = GEXConsulta->value(AccountClient).toString();
    // An empty optional means the rule is kept. True means it is broken, with its message already
    // in refusal; as the conditions below stop at the first true, the message is that of the first
    // broken rule.
    const auto fails = [&refusal](const std::optional<Refusal> &rule) {
        if (rule)
            refusal = rule->message;
        return rule.has_value();
    };
    if (fails(clientrules::clientCodeSixCharacters(codcli)) || fails(clientrules::clientOfHouse(codcli, house)))
        return false;
    // Runs before the sector rules, so a sector that was not found never reaches them.
    switch (BuscarSector(connection(), sector, SectorRule::DirectClientsAfterFirstSession)) {
    case SectorLookup::Found: break;
    case SectorLookup::NotFound: refusal = clientrules::sectorNotFoundText(); return false;
    case SectorLookup::Failed: return false;
    }
    // True only for the seller block of the secondary order when gTipoOperador is not "L". Such a
    // seller skips the account type and account house checks; a buyer in the same window still
    // goes through both.
    const bool remoteSeller =
        rules.remoteSellerUnchecked && block == ClientBlock::Seller && gTipoOperador != QLatin1String("L");
    if (fails(clientrules::afpClient(CAOPAF->text(), sector, block == ClientBlock::Buyer)))
        return false;
    if (!remoteSeller && fails(clientrules::sectorAccountType(sector, type)))
        return false;
    // The year basis and the days to maturity are asked of the window only when the rule applies.
    if (termRuleApplies(rules, caller, block) &&
        fails(clientrules::portfolioTerm(sector, caller.yearBasis(), caller.daysToMaturity())))
        return false;
    // When the seller is being filled this reads the sector in the buyer block, and the reverse.
    if (rules.crossRule &&
        fails(clientrules::ownAgainstPortfolio(caller.orderSide(), sector, caller.sector(otherBlock(block)))))
        return false;
    // For a remote seller the rule is not evaluated at all, so refusal stays empty and the row
    // passes.
    return remoteSeller || !fails(clientrules::accountOfHouse(sector, accountClient, house));
}

void FrmOBRIX620001::writeRow(ClientPickerCaller &caller, ClientBlock block)
{
    // Every check has passed: the block is written whole, and the validated mark comes last, so
    // that a failure part-way never leaves a client marked validated over a half-written block.
    caller.writeClientField(block, ClientField::Code, GEXConsulta->value(Code).toString());
    caller.writeClientField(block, ClientField::Sector, GEXConsulta->value(Sector).toString());
    caller.writeClientField(block, ClientField::AccountCode, GEXConsulta->value(AccountCode).toInt());
    caller.writeClientField(block, ClientField::AccountType, GEXConsulta->value(AccountType).toString());
    caller.writeClientField(block, ClientField::AccountClient, GEXConsulta->value(AccountClient).toString());
    // A null commission leaves the window's own field as it was, instead of writing a zero over
    // it.
    const QVariant commission = GEXConsulta->value(Commission);
    if (!commission.isNull())
        caller.writeClientField(block, ClientField::Commission, commission.toDouble());
    // From now on targetBlock and openClientPicker pass this block over for as long as the window
    // reports it validated.
    caller.markClientValidated(block);
}

// ---- opening -------------------------------------------------------------------------------

void writeClientPickerContext(const ClientPickerRequest &request)
{
    const QString caller = QString::fromLatin1(request.caller);
    const bool repo = caller == QLatin1String(pickercaller::kRepoOrder);
    const bool offerBook = caller == QLatin1String(pickercaller::kOfferBookDetail);
    // The offer book is tested first, so the requested block has no say there. In the other
    // windows a buyer gets "C" whatever the request holds, while a seller keeps the request's
    // side, except that "*" becomes "V".
    if (offerBook)
        // The offer book serves the counter-order: the opposite side of the shown offers.
        ContextoBusqueda.TIPORD = request.tipord == QLatin1String("V") ? QStringLiteral("C") : QStringLiteral("V");
    else if (request.block == ClientBlock::Buyer)
        ContextoBusqueda.TIPORD = QStringLiteral("C");
    else
        ContextoBusqueda.TIPORD = request.tipord == QLatin1String("*") ? QStringLiteral("V") : request.tipord;
    // The repo order ignores the requested market. The offer book changes only "R" to "r" and
    // passes other markets on unchanged.
    if (repo)
        ContextoBusqueda.CODMER = QStringLiteral("r");
    else if (offerBook && request.codmer == QLatin1String("R"))
        ContextoBusqueda.CODMER = QStringLiteral("r");
    else
        ContextoBusqueda.CODMER = request.codmer;
    // For the repo order and the offer book the house is the program's own, and request.codccm is
    // not read.
    ContextoBusqueda.CODCCM = repo || offerBook ? gCasa : request.codccm;
    // Only the primary order brings its own AFP right; the other windows use the general one.
    ContextoBusqueda.CAOPAF = caller == QLatin1String(pickercaller::kPrimaryOrder) ? request.afpRight : gNegAfp;
    gCodigoLlamador = caller;
}

// The picker finds its way back by casting its parent widget, so window and caller must be the
// same object. For a validated block nothing is changed and no window opens.
void openClientPicker(QWidget &window, ClientPickerCaller &caller, const ClientPickerRequest &request)
{
    if (caller.isClientValidated(request.block))
        return;
    // The offer book is left out because targetBlock does not read the mark for a window with a
    // single block.
    if (QLatin1String(request.caller) != QLatin1String(pickercaller::kOfferBookDetail))
        caller.setPickerBlock(request.block == ClientBlock::Buyer ? QStringLiteral("1") : QStringLiteral("0"));
    // Must come before the opening, since Form_Load copies the context.
    writeClientPickerContext(request);
    openChildWindow(QString::fromLatin1(FrmOBRIX620001::kName), &window);
}

} // namespace vaduru
