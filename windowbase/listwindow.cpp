/*
 * Gives list windows their shared look and behaviour through free functions that keep no state of
 * their own. Colours come from global parameter texts, which colourOf converts at each call, so a
 * changed parameter shows only once the colouring functions run again. Text that does not convert
 * throws, and the painting functions let that pass to their caller, whereas refreshGrid and
 * handleListKey run their work through trapped.
 */
#include "windowbase/listwindow.h"

#include "core/logging.h"
#include "core/marketparameters.h"
#include "core/runtimeerrors.h"
#include "core/trap.h"
#include "platform/db/dberror.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"

#include <QFont>
#include <QWidget>

#include <stdexcept>

namespace vaduru::listwindow {

namespace {

// Null for any other character, which makes namedStyle refuse the name.
const QString *textColourParameter(QChar code)
{
    switch (code.unicode()) {
    case '1': return &gColorF1;
    case '2': return &gColorF2;
    case '3': return &gColorF3;
    case '4': return &gColorF4;
    case '5': return &gColorF5;
    case '6': return &gColorF6;
    case 'X': return &gColorFX;
    case 'C': return &gColorFC;
    case 'G': return &gColorFG;
    case 'P': return &gColorFP;
    default: return nullptr;
    }
}

// "Estilo_F<n>", "Estilo_F<n>B9", "Estilo_F<n>B4": text F<n>, background none, B9 or B4.
ui::GridStyle namedStyle(const QString &name)
{
    if (name == QLatin1String("Nuevo7"))
        return {QColor(), colourOf(gColorB3), false};
    if (name == QLatin1String("EsOperadorRemoto"))
        return {colourOf(gColorRemotoTexto), colourOf(gColorRemotoFondo), false};
    // For "Estilo_F2B9" the prefix is 8 characters long: at(8) is '2', which gives gColorF2 for
    // the text, and mid(9) leaves "B9" for the background. The size test keeps at() inside the
    // name when it is the bare prefix.
    const QString prefix = QStringLiteral("Estilo_F");
    const QString *text =
        name.startsWith(prefix) && name.size() > prefix.size() ? textColourParameter(name.at(prefix.size())) : nullptr;
    if (!text)
        throw std::invalid_argument("unknown grid style");
    // Empty for a name such as "Estilo_F2", whose background then stays unset. Any rest other than
    // B9 or B4 throws, so a mistyped name does not pass as a plain style.
    const QString variant = name.mid(prefix.size() + 1);
    ui::GridStyle style{colourOf(*text), std::nullopt, false};
    if (variant == QLatin1String("B9"))
        style.background = colourOf(gColorB9);
    else if (variant == QLatin1String("B4"))
        style.background = colourOf(gColorB4);
    else if (!variant.isEmpty())
        throw std::invalid_argument("unknown grid style");
    return style;
}

} // namespace

QColor colourOf(const QString &parameter)
{
    bool ok = false;
    const QColor colour = ui::windowsColorFromText(parameter, &ok);
    // The flag tells a failure, not the colour itself, so bad text is raised as an error and never
    // painted.
    if (!ok)
        throw RuntimeFailure(RuntimeError::TypeMismatch);
    return colour;
}

void paintBackground(QWidget &widget, const QColor &colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    // A child widget does not fill its own background by default; without this the new palette
    // colour would not show on a panel or label.
    widget.setAutoFillBackground(true);
}

void paintEntryField(QWidget &field, const QColor &colour)
{
    QPalette palette = field.palette();
    // Without a colour group, setColor sets the active, inactive and disabled groups alike, which
    // is what covers the disabled field.
    palette.setColor(QPalette::Base, colour);
    field.setPalette(palette);
}

void colourWindow(QWidget &window)
{
    paintBackground(window, colourOf(gColorB1));
}

void colourCommandBar(ui::CommandBar &bar, const QStringList &itemKeys)
{
    bar.setBackgroundColor(colourOf(gColorB1));
    // Both colours are converted before the loop, so a bad one throws before any item has changed,
    // though the bar's background is set by then.
    const QColor frame = colourOf(gColorFB);
    const QColor hover = colourOf(gColorHB);
    for (const QString &key : itemKeys) {
        // A key the bar has no item for is passed over.
        if (ui::CommandItem *item = bar.item(key)) {
            item->setFrameColor(frame);
            item->setHoverColor(hover);
        }
    }
}

void colourGrid(ui::Grid &grid)
{
    const QColor background = colourOf(gColorB1);
    grid.setBackgroundColor(background);
    grid.setEmptyAreaColor(background);
    grid.setRowColors(colourOf(gColorR1), colourOf(gColorR2));
}

void useListFont(ui::Grid &grid)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(7.5);
    grid.setFont(font);
}

void defineStyles(ui::Grid &grid, const QStringList &styleNames)
{
    for (const QString &name : styleNames) {
        const ui::GridStyle style = namedStyle(name);
        grid.addStyle(name, style.text, style.background, style.bold);
    }
}

void EstiloTitulos(ui::Grid &grid)
{
    // The black is fixed here and not read from a parameter, so no colour text can make this style
    // fail as those of defineStyles can.
    grid.addStyle(QStringLiteral("Titulos"), QColor(Qt::black), std::nullopt, true);
}

bool refreshGrid(ui::Grid &grid, const std::function<bool(db::Recordset &)> &query, const std::function<void()> &layout,
                 const QString &origin)
{
    // Kept apart from the result of trapped: a query that returns false ends the step without an
    // error, and still nothing was bound.
    bool bound = false;
    const bool ran = vaduru::trapped(origin, [&] {
        db::Recordset rows;
        if (!query(rows))
            return;
        grid.bind(rows);
        bound = true;
        // The layout runs after the bind, on the new rows. If it throws, the result is false
        // although the grid already holds those rows.
        layout();
    });
    return ran && bound;
}

QList<QStringList> offerRowKeys()
{
    return {{QStringLiteral("tqx_numord"), QStringLiteral("tqx_fecord")}};
}

QList<QStringList> auctionRowKeys()
{
    // Each inner list is one key made of its fields together; the pair with the day stands before
    // the number alone.
    return {{QStringLiteral("tqx_numsub"), QStringLiteral("tqx_fecsub")}, {QStringLiteral("tqx_numsub")}};
}

QList<QStringList> operationRowKeys()
{
    return {{QStringLiteral("tqx_numopc")}};
}

void ManejoTeclasLista(int keyCode, const ListKeys &keys)
{
    const std::function<void()> *action = keyCode == kEnter    ? &keys.enter
                                          : keyCode == kF5     ? &keys.f5
                                          : keyCode == kEscape ? &keys.escape
                                                               : nullptr;
    // Two cases end here without effect: a key outside the three (null pointer) and one of the
    // three whose action was left empty.
    if (action && *action)
        (*action)();
}

bool handleListKey(int keyCode, const ListKeys &keys, const QString &origin)
{
    trapped(origin, [&] { ManejoTeclasLista(keyCode, keys); });
    // The answer depends only on the key and on whether it has an action, so a key whose action
    // failed still counts as handled.
    return (keyCode == kEnter && keys.enter) || (keyCode == kF5 && keys.f5) || (keyCode == kEscape && keys.escape);
}

void fixListWindowSize(QWidget &window, int widthTwips, int minimumHeightTwips)
{
    // The width is pinned from both sides, the height only from below, so the operator can make
    // the window taller but not wider.
    window.setFixedWidth(ui::px(widthTwips));
    window.setMinimumHeight(ui::px(minimumHeightTwips));
    window.resize(ui::px(widthTwips), ui::px(minimumHeightTwips));
}

ui::Grid *createListGrid(QWidget &window, std::function<QString(const ui::GridRow &)> rowFormat,
                         std::function<QString(const ui::GridRow &, int column)> cellFormat,
                         std::function<void(int keyCode)> keyHandler)
{
    auto *grid = new ui::Grid(&window);
    grid->setObjectName(QStringLiteral("GEXConsulta"));
    grid->setNavigatorVisible(false);
    grid->setRowFormat(std::move(rowFormat));
    grid->setCellFormat(std::move(cellFormat));
    // The window is the connection's context, so no key reaches the handler once the window is
    // gone. The modifiers are dropped here: Shift+F5 arrives as F5.
    QObject::connect(grid, &ui::Grid::keyDown, &window,
                     [keyHandler = std::move(keyHandler)](int keyCode, Qt::KeyboardModifiers) { keyHandler(keyCode); });
    return grid;
}

void ManejoTeclas(int keyCode, const CommandKeys &keys)
{
    // Enter, Esc and F5 each return even when their action is empty, so they never fall through to
    // the bar, not even with "F5" among functionKeys.
    if (keyCode == kEnter) {
        if (keys.enter)
            keys.enter();
        return;
    }
    if (keyCode == kEscape) {
        if (keys.close)
            keys.close();
        return;
    }
    if (keyCode == kF5) {
        if (keys.refresh)
            keys.refresh();
        return;
    }
    // An empty name stands for a key that is no function key. The others must be listed by the
    // window, in upper or lower case, before the bar gets them.
    const QString name = ui::functionKeyName(keyCode);
    if (keys.bar && !name.isEmpty() && keys.functionKeys.contains(name, Qt::CaseInsensitive))
        keys.bar->runFunctionKey(keyCode);
}

QString exportGrid(ui::Grid &grid, const QString &sheetName, spreadsheet::ColumnPlacement placement,
                   const QString &caption)
{
    // The caption is captured by value because the failure may be reported after this function has
    // returned.
    return spreadsheet::ExportarHojaCalculo(
        grid, sheetName, placement,
        [caption](const spreadsheet::ExportFailure &failure) { reportFailure(caption, failure); });
}

} // namespace vaduru::listwindow
