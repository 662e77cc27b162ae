/*
 * Shows the codes and descriptions of one lookup, narrows them by a typed text and writes the
 * chosen pair into the value list that opened the dialog. The opener reads the first rows itself
 * and passes them to load; later searches run over the dialog's own connection. Both use
 * listQuery, so the grid finds the same two column names either way. The choice goes straight into
 * m_target, which must therefore outlive the dialog.
 */
#include "lookups/frmListaValores.h"

#include "core/logging.h"
#include "core/trap.h"
#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "lookups/clListaValores.h"
#include "platform/db/dberror.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"
#include "platform/base/messagebox.h"
#include "platform/ui/windowregistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace vaduru {

namespace {

constexpr int kEnter = 13;
constexpr int kEscape = 27;

const QString kCode = QStringLiteral("itmCod");
const QString kDescription = QStringLiteral("itmDes");

int px(double twips) { return ui::twipsToPixels(int(twips)); }

} // namespace

frmListaValores::frmListaValores(clListaValores *target, QWidget *parent) 
    : WindowBase(kName, parent, WindowLifetime::Kept), m_target(target)
{
    setMinimumSize(px(kMinimumWidth), px(kMinimumHeight));
    // The dialog is still hidden here, so Qt holds the resize event back until just before the
    // first show, when the controls that resizeEvent lays out exist.
    resize(px(kMinimumWidth), px(kMinimumHeight));

    Label1 = new QLabel(QStringLiteral("Buscar"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtBuscar = new ui::TextField(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    GridEX1 = new ui::Grid(this);
    GridEX1->setObjectName(QStringLiteral("GridEX1"));
    GridEX1->setNavigatorVisible(false);
    cmdCancelar = new QPushButton(QStringLiteral("Salir"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setAutoDefault(false);
    cmdCancelar->installEventFilter(this);
    Label1->setGeometry(px(120), px(120), px(705), px(255));
    txtBuscar->move(px(840), px(80));
    GridEX1->move(px(40), px(480));
    setTabOrder(txtBuscar, GridEX1);
    setTabOrder(GridEX1, cmdCancelar);

    connect(txtBuscar, &ui::InputField::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
        if (keyCode == kEnter)
            trap([this] { searchOrChoose(); });
        else
            ManejoTeclasLista(keyCode);
    });
    connect(GridEX1, &ui::Grid::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
        if (keyCode == kEnter)
            trap([this] { SeleccionarItem(); });
        else
            ManejoTeclasLista(keyCode);
    });
    connect(GridEX1, &ui::Grid::doubleClicked, this, [this](int, int) { trap([this] { SeleccionarItem(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    trap([this] { ColoresLista(); });
    QApplication::restoreOverrideCursor();
    // The connection stays open for the searches. A failure to open is shown and goes no further,
    // so the rows already read can still be listed and chosen.
    openConnection();
}

// The condition's text stands before the two contains-tests, so its values must be bound first and
// the pattern twice after them. A search on code column C, description column D and condition X =
// ? gives WHERE X = ? AND (C LIKE ? OR D LIKE ?), with both columns cast to text so that numeric
// codes can be matched too.
QString frmListaValores::listQuery(const ValueListQuery &lookup, bool search)
{
    QString sql = QStringLiteral("SELECT %1 AS itmCod, %2 AS itmDes FROM %3")
                      .arg(lookup.codeColumn, lookup.descriptionColumn, lookup.table);
    // The first load trims the condition; the search uses it as the caller gave it.
    const QString condition = search ? lookup.condition : lookup.condition.trimmed();
    const QString contains = QStringLiteral("(CAST(%1 AS VARCHAR(200)) LIKE ? OR CAST(%2 AS VARCHAR(200)) LIKE ?)")
                                 .arg(lookup.codeColumn, lookup.descriptionColumn);
    if (search && !condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition + QStringLiteral(" AND ") + contains;
    else if (search)
        sql += QStringLiteral(" WHERE ") + contains;
    else if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql + QStringLiteral(" ORDER BY ") + lookup.codeColumn;
}

void frmListaValores::showError(qint32 number, const QString &description)
{
    ui::messageBox(QStringLiteral(" %1 %2").arg(number).arg(description), ui::Buttons::Ok, ui::Icon::Critical,
                   QStringLiteral("Error"));
}

void frmListaValores::load(const ValueListQuery &lookup, const db::Recordset &rows, const QString &capItmCod,
                           const QString &capItmDes, const QString &cTitulo)
{
    // Kept because every search builds its select and its values from it again.
    m_lookup = lookup;
    GridEX1->bind(rows);
    GridEX1->column(kCode).setCaption(capItmCod.isEmpty() ? QString::fromUtf8("Código") : capItmCod);
    GridEX1->column(kDescription).setCaption(capItmDes.isEmpty() ? QString::fromUtf8("Descripción") : capItmDes);
    layOutColumns();
    setWindowTitle(cTitulo);
}

void frmListaValores::layOutColumns()
{
    GridEX1->column(kCode).setWidth(kCodeWidth).setAlignment(Qt::AlignLeft);
    GridEX1->column(kDescription).setWidth(kDescriptionWidth).setAlignment(Qt::AlignLeft);
}

void frmListaValores::BuscarLista()
{
    // The text may stand anywhere in the code or description: "ab" becomes %AB%. An empty box
    // gives %%, which brings back the rows that the condition allows and that have a code or a
    // description.
    const QString pattern = QLatin1Char('%') + txtBuscar->text().toUpper() + QLatin1Char('%');
    QVariantList values = m_lookup.values;
    values << pattern << pattern;
    const db::Recordset rows = m_connection.openRecordset(listQuery(m_lookup, true), values);
    // Captions stay as the load set them; the bind lays every column out afresh.
    const QString codeCaption = GridEX1->column(kCode).caption();
    const QString descriptionCaption = GridEX1->column(kDescription).caption();
    GridEX1->bind(rows);
    // Noted only after the query and the bind have succeeded. After a failed search the same text
    // still counts as not searched, and Enter tries it again instead of choosing from old rows.
    m_searchedText = txtBuscar->text();
    GridEX1->column(kCode).setCaption(codeCaption);
    GridEX1->column(kDescription).setCaption(descriptionCaption);
    layOutColumns();
}

// The first Enter searches for the typed text; Enter again on the same text, its rows listed,
// takes the current row, so that a search and its choice need no trip to the grid.
void frmListaValores::searchOrChoose()
{
    // Before the first search the optional holds nothing and equals no text, so Enter searches
    // even with an empty box. Typing "ab", Enter, Enter searches and then chooses; changing it to
    // "abc" makes the next Enter search again.
    if (m_searchedText == txtBuscar->text()) {
        SeleccionarItem();
        return;
    }
    BuscarLista();
}

void frmListaValores::SeleccionarItem()
{
    // An empty list has no row to choose: the dialog stays open and nothing is written.
    if (GridEX1->rowCount() == 0 || GridEX1->eof())
        return;
    // Grid columns are counted from 1 in the order of the select: the code, then the description.
    m_target->CodIte = GridEX1->value(1).toString();
    m_target->DesIte = GridEX1->value(2).toString();
    accept();
}

void frmListaValores::ManejoTeclasLista(int keyCode)
{
    // The text box and the grid handle Enter themselves, so within this class Enter arrives here
    // only from the Salir button.
    if (keyCode == kEnter)
        focusNextChild();
    else if (keyCode == kEscape)
        reject();
}

void frmListaValores::ColoresLista()
{
    const QColor background = ui::windowsColorFromText(gColorB1);
    if (!background.isValid())
        return;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    setPalette(palette);
    setAutoFillBackground(true);
    GridEX1->setBackgroundColor(background);
    GridEX1->setEmptyAreaColor(background);
}

void frmListaValores::openConnection()
{
    try {
        m_connection.open(gBaseDatos, gDbUsuario, gDbClave);
    } catch (const db::DbError &error) {
        showError(error.number(), error.description());
    }
}

void frmListaValores::trap(const std::function<void()> &step)
{
    trapped(windowTitle(), step);
}

void frmListaValores::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int width = this->width();
    const int height = this->height();
    cmdCancelar->setGeometry(width - px(120) - px(1215), height - px(50) - px(375), px(1215), px(375));
    txtBuscar->resize(std::max(1, width - px(40) - txtBuscar->x()), px(300));
    // The two 480s cancel out, as the grid's top is at 480 twips. At the minimum height of 5260
    // the button's top is 5260 - 50 - 375 = 4835 and the grid is 4835 - 583 = 4252 high, so it
    // ends about 100 twips above the button.
    GridEX1->resize(std::max(1, width - px(40) - GridEX1->x()),
                    std::max(1, cmdCancelar->y() - px(583.957) - GridEX1->y() + px(480)));
}

bool frmListaValores::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the button moves the focus on instead of pressing it, and Escape closes the dialog.
    // Returning true keeps the key from the button and from QDialog's own handling.
    if (watched == cmdCancelar && event->type() == QEvent::KeyPress) {
        const int code = ui::virtualKeyCode(static_cast<QKeyEvent *>(event)->key());
        if (code == kEnter || code == kEscape) {
            ManejoTeclasLista(code);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vaduru
