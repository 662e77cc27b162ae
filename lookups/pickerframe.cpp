/*
 * Builds and runs the frame shared by the modal pickers: search box, result grid, command bar and
 * hint. Enter in the search box leads through BuscarTexto to BuscarSelector, which asks the picker
 * for its rows, binds them and has the picker lay the grid out; other keys go to the picker's own
 * handler. Header clicks sort through the program-wide gOrden. Positions along the bottom edge
 * come from DisponerSelector, which runs again after each resize and when the hint is shown.
 */
#include "lookups/pickerframe.h"

#include "core/marketparameters.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"
#include "windowbase/listwindow.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

namespace vaduru {

namespace {

using ui::px;

// The hourglass for the length of a step, back to the normal pointer however the step ends.
class Hourglass {
public:
    // Qt stacks override cursors, so each set needs exactly one restore; a copy of this object
    // would restore once too often, hence the deleted copies.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

} // namespace

void OrdenarColumna(ui::Grid &grid, int column)
{
    // With "A" the grid sorts ascending and gOrden becomes "D"; any other value, an empty one
    // included, sorts descending and gives "A".
    const bool ascending = gOrden == QLatin1String("A");
    grid.sortBy(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    gOrden = ascending ? QStringLiteral("D") : QStringLiteral("A");
}

PickerFrame::PickerFrame(const char *name, const QString &caption, const QString &searchHint, const QString &listHint,
                         Layout layout, QWidget *parent)
    : WindowBase(name, parent)
    , m_layout(layout)
{
    setWindowTitle(caption);
    resize(px(layout.fixedWidth), px(kMinimumHeight));

    Label1 = new QLabel(QStringLiteral("Buscar"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(px(120), px(120), px(600), px(255));
    txtBuscar = new ui::TextField(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->setMaxLength(30);
    txtBuscar->setPlaceholderText(searchHint);
    txtBuscar->setGeometry(px(780), px(80), px(layout.fixedWidth - 1020), px(315));

    GEXConsulta = new ui::Grid(this);
    GEXConsulta->setObjectName(QStringLiteral("GEXConsulta"));
    GEXConsulta->setNavigatorText(QStringLiteral("Registro:|de"));
    GEXConsulta->setNavigatorVisible(true);
    GEXConsulta->setGroupByBoxVisible(false);
    GEXConsulta->setSortOnHeaderClick(false); // the pickers sort through gOrden
    GEXConsulta->setGeometry(px(40), px(480), px(layout.fixedWidth - 200), px(kMinimumHeight - 1500));

    SUIComandos = new ui::CommandBar(this);
    SUIComandos->setObjectName(QStringLiteral("SUIComandos"));
    // The bar's width follows the offset but is capped: an offset of 2000 gives 1900 twips, one of
    // 3000 gives 2500.
    SUIComandos->resize(px(std::min(layout.commandOffset, 2600) - 100), px(420));

    Advertencia = new QLabel(this);
    Advertencia->setObjectName(QStringLiteral("Advertencia"));
    Advertencia->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(px(240), px(240)));
    // The top of 0 is provisional here and for Label2: DisponerSelector moves both down while the
    // hint is on.
    Advertencia->setGeometry(px(120), 0, px(300), px(300));
    Label2 = new QLabel(listHint, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // The hint is longer than the room beside the command bar: it wraps into the band below the grid.
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setGeometry(px(480), 0, px(layout.fixedWidth - layout.commandOffset - 500), px(840));
    setTabOrder(txtBuscar, GEXConsulta);

    connect(txtBuscar, &ui::InputField::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers shift) {
        // The handlers take the key code by reference and may change it, so they get a local copy
        // of the signal's argument.
        int code = keyCode;
        BuscarTexto(code, shift);
    });
    connect(GEXConsulta, &ui::Grid::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
        trapped(this->caption(), [&] {
            int code = keyCode;
            ManejoTeclasLista(code);
        });
    });
    connect(GEXConsulta, &ui::Grid::headerClicked, this,
            [this](int column) { trapped(this->caption(), [&] { OrdenarColumna(*GEXConsulta, column); }); });
}

void PickerFrame::ColoresSelector()
{
    trapped(caption(), [this] {
        listwindow::colourWindow(*this);
        listwindow::colourGrid(*GEXConsulta);
        listwindow::useListFont(*GEXConsulta);
        SUIComandos->setBackgroundColor(listwindow::colourOf(gColorB1));
    });
}

void PickerFrame::BuscarSelector()
{
    trapped(caption(), [this] {
        db::Recordset rows;
        if (!queryRows(rows))
            return;
        GEXConsulta->bind(rows);
        layOutGrid();
        hideHint();
    });
}

void PickerFrame::BuscarTexto(int &keyCode, Qt::KeyboardModifiers)
{
    if (keyCode != listwindow::kEnter) {
        trapped(caption(), [&] { ManejoTeclasLista(keyCode); });
        return;
    }
    {
        // The inner block ends the hourglass before the focus moves on. The focus moves even when
        // the search failed or found nothing.
        Hourglass hourglass;
        BuscarSelector();
    }
    focusNextChild();
}

void PickerFrame::DisponerSelector()
{
    // Each step runs whatever the one before did: a resize never stops half-way.
    if (width() != px(m_layout.fixedWidth))
        resize(px(m_layout.fixedWidth), height());
    // A correction made here can raise another resize event and so re-enter this method; that ends
    // because the size then fits and neither test applies again.
    if (height() < px(kMinimumHeight))
        resize(width(), px(kMinimumHeight));
    SUIComandos->move(width() - px(m_layout.commandOffset), height() - px(900));
    // The grid starts at 480 twips, so a height of the bar's top less 600 leaves a gap of 120. At
    // the least height of 4965 the bar stands at 4065 and the grid is 3465 high, ending at 3945.
    GEXConsulta->resize(GEXConsulta->width(), std::max(1, SUIComandos->y() - px(600)));
    if (m_hint) {
        Label2->move(Label2->x(), height() - px(900));
        Advertencia->move(Advertencia->x(), height() - px(840));
    }
}

void PickerFrame::showHint()
{
    // Set before the layout step, which places the label and the icon only while the flag is on.
    m_hint = true;
    Label2->setVisible(true);
    Advertencia->setVisible(true);
    DisponerSelector();
}

void PickerFrame::hideHint()
{
    if (!m_hint)
        return;
    m_hint = false;
    Label2->setVisible(false);
    Advertencia->setVisible(false);
}

bool PickerFrame::ManejoTeclas(int keyCode, Qt::KeyboardModifiers)
{
    const bool listKey = keyCode == listwindow::kEnter || keyCode == listwindow::kF5 || keyCode == listwindow::kEscape;
    if (!listKey)
        return false;
    // The search box and the grid report their keys themselves; a key that travels on from
    // them to the window has been handled once already.
    QWidget *focus = focusWidget();
    // For these keys the handler has already run through the keyDown connections, so calling it
    // again would, for instance, act twice on one Enter.
    const bool reported = focus == txtBuscar || (focus && GEXConsulta->isAncestorOf(focus));
    if (!reported) {
        int code = keyCode;
        ManejoTeclasLista(code);
    }
    return true;
}

void PickerFrame::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    DisponerSelector();
}

} // namespace vaduru
