#include "windowbase/commandbarlistwindow.h"

#include "core/trap.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "platform/ui/placement.h"
#include "windowbase/listwindow.h"
#include "windowbase/mainwindowplacement.h"

#include <QFrame>
#include <QMoveEvent>
#include <QResizeEvent>

#include <algorithm>

namespace vaduru {

namespace {
constexpr int kBarHeight = 420; // twips: the least height of the command bar
} // namespace

CommandBarListWindow::CommandBarListWindow(const char *name, const QStringList &functionKeys, bool legendStrip,
                                           QWidget *owner)
    : WindowBase(name, owner)
    , m_functionKeys(functionKeys)
{
    GEXConsulta = listwindow::createListGrid(
        *this, [this](const ui::GridRow &row) { return FormatoFila(row); }, {},
        [this](int keyCode) { ManejoTeclas(keyCode, {}); });
    GEXConsulta->setRowKeys(listwindow::offerRowKeys());
    GEXConsulta->setSortOnHeaderClick(false);
    SUIComandos = new ui::CommandBar(this);
    SUIComandos->setObjectName(QStringLiteral("SUIComandos"));
    SUIComandos->setMinimumHeight(ui::px(kBarHeight));
    connect(SUIComandos, &ui::CommandBar::itemClicked, this,
            [this](ui::CommandItem *item) { trapped(caption(), [&] { SUIComandos_ItemClick(item); }); });
    if (legendStrip) {
        Picture4 = new QFrame(this);
        Picture4->setObjectName(QStringLiteral("Picture4"));
    }
}

QString CommandBarListWindow::FormatoFila(const ui::GridRow &) const
{
    return {};
}

bool CommandBarListWindow::hasCurrentRow() const
{
    if (GEXConsulta->rowCount() == 0 || GEXConsulta->eof())
        return false;
    const QVariant first = GEXConsulta->value(1);
    return !first.isNull() && !first.toString().isEmpty();
}

void CommandBarListWindow::EstiloTitulos()
{
    listwindow::EstiloTitulos(*GEXConsulta);
}

void CommandBarListWindow::placeUnderMainWindow()
{
    vaduru::placeUnderMainWindow(*this);
}

void CommandBarListWindow::resizeToOpeningSize()
{
    const ListFrameSizes sizes = frameSizes();
    const QMargins frame = ui::expectedFrameMargins(this);
    resize(ui::px(sizes.width) - frame.left() - frame.right(),
           ui::px(sizes.minimumHeight) - frame.top() - frame.bottom());
}

// The sizes are the window's outer ones; the controls stand in its client area, which is the
// outer size less the frame the window manager draws. The frame is the one the window has or will
// have (that of the windows framed already), so that the window takes its size once, before the
// manager frames it, whatever the order in which the manager's events reach it.
void CommandBarListWindow::DisponerGrilla()
{
    try {
        const ListFrameSizes sizes = frameSizes();
        const QMargins frame = ui::expectedFrameMargins(this);
        const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
        const int outerWidth = ui::px(sizes.width);
        if (width() + frameExtra.width() != outerWidth)
            setFixedWidth(outerWidth - frameExtra.width());
        const int outerFloor = ui::px(sizes.minimumHeight);
        const int clientFloor = outerFloor - frameExtra.height();
        if (height() + frameExtra.height() <= outerFloor) {
            setMinimumHeight(clientFloor);
            resize(width(), clientFloor);
        } else if (minimumHeight() != clientFloor) {
            setMinimumHeight(clientFloor);
        }
        const int outerHeight = height() + frameExtra.height();
        // The bar reaches down to the client area's foot, whatever the frame takes of the offset.
        const int barTop = std::min(outerHeight - ui::px(sizes.barOffset), height() - SUIComandos->minimumHeight());
        // The legend's offset is taken from the outer foot; where the frame's height would put the
        // strip below the client area, it stands at the client's foot instead, whole in sight.
        const int legendTop =
            Picture4 ? std::min(outerHeight - ui::px(sizes.legendOffset), height() - Picture4->height()) : outerHeight;
        SUIComandos->setGeometry(SUIComandos->x(), barTop, width(), barFoot(barTop, legendTop) - barTop);
        GEXConsulta->setGeometry(GEXConsulta->x(), GEXConsulta->y(), width(),
                                 std::max(0, barTop - ui::px(sizes.gridMargin) - GEXConsulta->y()));
        if (Picture4)
            Picture4->move(Picture4->x(), legendTop);
    } catch (...) {
        // A minimized window refuses its moves; the next resize lays it out again.
    }
}

// The bar's items stand in a row across its middle. Where the legend strip under the bar would
// cover that row (a legend set high above the window's foot), the bar ends at the legend instead,
// so that its items stand clear above it.
int CommandBarListWindow::barFoot(int barTop, int legendTop) const
{
    const int clientFoot = height();
    if (!Picture4 || legendTop <= barTop || legendTop >= clientFoot)
        return clientFoot;
    const int rowFoot = (barTop + clientFoot + SUIComandos->minimumHeight()) / 2;
    if (legendTop >= rowFoot)
        return clientFoot;
    return std::max(legendTop, barTop + SUIComandos->minimumHeight());
}

bool CommandBarListWindow::ManejoTeclas(int keyCode, Qt::KeyboardModifiers)
{
    trapped(caption(), [&] {
        listwindow::ManejoTeclas(keyCode,
                                 {SUIComandos, m_functionKeys, {}, [this] { FillGrid(); }, [this] { close(); }});
    });
    const QString name = ui::functionKeyName(keyCode);
    return keyCode == listwindow::kEscape || keyCode == listwindow::kF5 ||
           (!name.isEmpty() && m_functionKeys.contains(name, Qt::CaseInsensitive));
}

void CommandBarListWindow::resizeEvent(QResizeEvent *event)
{
    WindowBase::resizeEvent(event);
    DisponerGrilla();
}

// Once the window manager has framed the window its frame counts in the outer sizes.
void CommandBarListWindow::moveEvent(QMoveEvent *event)
{
    WindowBase::moveEvent(event);
    DisponerGrilla();
}

} // namespace vaduru
