// The main window's controls and their places: the menu bar with its menus and items in their
// order, the session bars, the event box and the status bar; the strip across the top of the
// screen whose height alone is the user's, kept in the user's settings.

#include "mainwindow/FrmOBRIXMenu.h"

#include "core/vaduru.h"
#include "platform/registry/registry.h"
#include "platform/ui/conversions.h"
#include "platform/ui/menubar.h"
#include "platform/ui/placement.h"
#include "platform/ui/statusbar.h"

#include <QPlainTextEdit>
#include <QScreen>

#include <algorithm>

using namespace vaduru;

namespace {

// Layout in twips.
constexpr int kInitialHeight = 2268;
constexpr int kMenuBarHeight = 270;
constexpr int kBarHeight = 390;
constexpr int kBarsTop = 275;
constexpr int kLogTop = 690;
constexpr int kMinimumWidth = 12404;
constexpr int kMinimumHeight = 2340;

} // namespace

void FrmOBRIXMenu::buildControls()
{
    SmartMenuBar = new ui::MenuBar(this);
    SmartMenuBar->setObjectName(QStringLiteral("SmartMenuBar"));
    buildMenu();
    // The board and the lists open beside the main window; the operator reaches its menus from
    // there as from the main window itself.
    SmartMenuBar->reachFromEveryWindow();
    buildSessionBars();
    blog = new QPlainTextEdit(this);
    blog->setObjectName(QStringLiteral("blog"));
    blog->setReadOnly(true);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(9.75);
    blog->setFont(courier);
    buildStatusBar();
}

void FrmOBRIXMenu::buildMenu()
{
    struct Item {
        const char *menu;
        const char *key;
        const char *caption; // null: a separator line
        bool shown;
    };
    static const Item items[] = {
        {"Pizarras", "Ofertas", "Ofertas", true},
        {"Pizarras", "Proximas_Subasta", "Próximas a Subasta", true},
        {"Pizarras", "Particiones_Pujas", "Particiones y/o Pujas", true},
        {"Pizarras", "Cerradas", "Cerradas", true},
        {"Pizarras", "Separador1", nullptr, true},
        {"Pizarras", "Abrir_Todas", "Abrir Todas", true},
        {"Pizarras", "Cerrar_Todas", "Cerrar Todas", true},
        {"Pizarras", "Separador3", nullptr, true},
        {"Pizarras", "Actualizar_Todas", "Actualizar Todas", true},
        {"Pizarras", "Actualizar_Estado", "Actualizar Barra Estado", true},
        {"Ofertas_Previas", "Ingreso", "Ingreso", false},
        {"Ofertas_Previas", "Traslado", "Traslado", false},
        {"Ofertas_Previas", "Consulta", "Consulta", false},
        {"Aplicaciones", "Precios_Convenidos_Primario", "Precios Convenidos Primario", false},
        {"Aplicaciones", "Consulta_Precios_Convenidos_Primario", "Consulta Precios Convenidos Primario", false},
        {"Aplicaciones", "Precios_Convenidos_Secundario", "Precios Convenidos Secundario", false},
        {"Aplicaciones", "Consulta_Precios_Convenidos_Secundario", "Consulta Precios Convenidos Secundario", false},
        {"Aplicaciones", "Separador2", nullptr, false},
        {"Aplicaciones", "Cruces_Primario", "Cruces Primario", false},
        {"Aplicaciones", "Cruces_Secundario", "Cruces Secundario", false},
        {"Mantenimientos", "Informacion_Cliente", "Información Auxiliar Cliente", true},
        {"Mantenimientos", "Cambio_Clave", "Cambio de Clave de Acceso", true},
        {"Ayuda", "Ayuda_Contenido", "Ayuda y Contenido", true},
        {"Ayuda", "Acerca_Kav", "Acerca del KAV", true},
        {"Salir", "Salida", "&Salida", true},
    };
    static const struct {
        const char *key;
        const char *caption;
        bool shown;
    } menus[] = {
        {"Pizarras", "&Pizarras", true},
        {"Ofertas_Previas", "&Ofertas Previas", false},
        {"Aplicaciones", "&Aplicaciones", false},
        {"Mantenimientos", "&Mantenimientos", true},
        {"Ayuda", "A&yuda", true},
        {"Salir", "Salir", true},
    };
    for (const auto &menu : menus) {
        const QString key = QString::fromLatin1(menu.key);
        SmartMenuBar->addMenu(key, QString::fromUtf8(menu.caption));
        SmartMenuBar->setItemVisible(key, menu.shown);
    }
    for (const Item &item : items) {
        const QString key = QString::fromLatin1(item.key);
        const QString menu = QString::fromLatin1(item.menu);
        if (!item.caption)
            SmartMenuBar->addSeparator(menu, key);
        else
            SmartMenuBar->addItem(menu, key, QString::fromUtf8(item.caption),
                                  key == QLatin1String("Ayuda_Contenido") ? QKeySequence(Qt::Key_F1) : QKeySequence());
        SmartMenuBar->setItemVisible(key, item.shown);
    }
}

void FrmOBRIXMenu::placeAtTheTop()
{
    move(availableArea().topLeft());
    resize(availableArea().width() - horizontalFrame(), ui::twipsToPixels(kInitialHeight));
    restorePosition();
}

// The screen the strip spans: what the window manager leaves to the windows (a taskbar is not
// the window's to cover).
QRect FrmOBRIXMenu::availableArea() const
{
    return screen() ? screen()->availableGeometry() : QRect(0, 0, ui::twipsToPixels(kMinimumWidth), 0);
}

// The window manager's frame beside the client: the strip's frame, not its client, is as wide as
// the screen.
int FrmOBRIXMenu::horizontalFrame() const
{
    const QMargins frame = ui::expectedFrameMargins(this);
    return frame.left() + frame.right();
}

void FrmOBRIXMenu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applySavedHeight();
    Form_Resize();
}

void FrmOBRIXMenu::Form_Resize()
{
    static bool resizing = false;
    if (resizing || !screen())
        return;
    resizing = true;
    const QRect area = availableArea();
    const int screenWidth = ui::pixelsToTwips(area.width());
    auto px = [](int twips) { return ui::twipsToPixels(twips); };
    int width = screenWidth;
    int height = ui::pixelsToTwips(frameGeometry().height());
    if (width < kMinimumWidth)
        width = kMinimumWidth;
    if (height < kMinimumHeight)
        height = kMinimumHeight;
    const int frameExtra = frameGeometry().height() - geometry().height();
    // No narrower on a small screen either: the placement's fit then leaves the strip wider.
    setMinimumWidth(px(kMinimumWidth) - horizontalFrame());
    resize(px(width) - horizontalFrame(), px(height) - frameExtra);
    // By its frame, at the area's corner, and again once the window manager has framed it.
    ui::placeFrameAt(this, area.left(), area.top());
    // The bar's font may need more than its 270 twips: the bars then start below it.
    const int menuHeight = std::max(px(kMenuBarHeight), SmartMenuBar->sizeHint().height());
    const int barsTop = std::max(px(kBarsTop), menuHeight);
    const bool repo = repoTerminal();
    SmartReportos->setVisible(repo);
    SmartPrimario->setVisible(!repo);
    SmartSecundario->setVisible(!repo);
    if (repo) {
        SmartReportos->setGeometry(0, barsTop, px(screenWidth - 100), px(kBarHeight));
    } else {
        const int half = screenWidth / 2 - 100;
        SmartPrimario->setGeometry(0, barsTop, px(half), px(kBarHeight));
        SmartSecundario->setGeometry(px(half + 50), barsTop, px(half), px(kBarHeight));
    }
    SmartMenuBar->setGeometry(0, 0, this->width(), menuHeight);
    const int logHeight = height - (kBarHeight + kBarHeight + kMenuBarHeight) - kBarHeight - 200;
    blog->setGeometry(0, px(kLogTop), px(screenWidth - 100), px(std::max(logHeight, 0)));
    SmartStatusBar->setGeometry(0, geometry().height() - px(kBarHeight), this->width(), px(kBarHeight));
    resizing = false;
}

void FrmOBRIXMenu::restorePosition()
{
    // Only the height is the user's: the window always spans the top of the screen. Heights are
    // the frame's, the saved one as the first; until the window manager has framed the window
    // its frame is not known, so the height is applied (again) once it is.
    m_savedFrameHeight = ui::twipsToPixels(kInitialHeight);
    if (const auto key = registry::Key::open(registry::kCurrentUser, QString::fromLatin1(kUserSettingsKey))) {
        const auto saved = key->value(QStringLiteral("Height"));
        bool ok = false;
        const double height = saved ? QString::fromLatin1(saved->data).toDouble(&ok) : 0;
        if (ok && height > 0)
            m_savedFrameHeight = ui::twipsToPixels(int(height));
    }
    resize(width(), m_savedFrameHeight - (frameGeometry().height() - geometry().height()));
    applySavedHeight();
}

void FrmOBRIXMenu::applySavedHeight()
{
    const int frameExtra = frameGeometry().height() - geometry().height();
    if (m_savedFrameHeight <= 0 || frameExtra <= 0)
        return;
    const int frameHeight = m_savedFrameHeight;
    m_savedFrameHeight = 0;
    resize(width(), frameHeight - frameExtra);
}

void FrmOBRIXMenu::moveEvent(QMoveEvent *event)
{
    WindowBase::moveEvent(event);
    applySavedHeight();
}

void FrmOBRIXMenu::savePosition()
{
    auto key = registry::Key::create(registry::kCurrentUser, QString::fromLatin1(kUserSettingsKey));
    if (!key)
        return;
    const QRect frame = frameGeometry();
    const std::pair<const char *, int> values[] = {
        {"Height", frame.height()}, {"Left", frame.left()}, {"Top", frame.top()}, {"Width", frame.width()}};
    for (const auto &[name, pixels] : values)
        key->setValue(registry::Value{QString::fromLatin1(name), registry::kTypeString,
                                      QString::number(float(ui::pixelsToTwips(pixels))).toLatin1()});
}
