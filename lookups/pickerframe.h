#pragma once

#include "windowbase/windowbase.h"

#include "platform/db/recordset.h"

#include <QDialog>

class QLabel;

namespace ui {
class CommandBar;
class Grid;
class TextField;
} // namespace ui

namespace vaduru {

// The direction of the next header sort of the pickers lives in gOrden, one for the whole run:
// each header click in either picker reverses it, whichever column or window was clicked.
// Sorts the grid on the column (its 1-based field position) and flips gOrden.
void OrdenarColumna(ui::Grid &grid, int column);

// The frame the two modal pickers share: a search box, the result grid, a command bar and the
// hint that stays until the first search. A picker supplies its query, its grid layout, its key
// handler and two layout constants; the frame runs the search, the sort and the resize.
class PickerFrame : public WindowBase<QDialog> {
    Q_OBJECT
public:
    // The least height, in twips; a picker never stays lower.
    static constexpr int kMinimumHeight = 4965;

    struct Layout {
        int fixedWidth;    // twips
        int commandOffset; // twips from the right edge to the command bar
    };

    bool hintShown() const { return m_hint; }

    // The window's colours: B1 on the window, the grid and the command bar; R1 and R2 on the rows.
    void ColoresSelector();
    // Runs the window's query, binds its rows and lays the grid out; the first search hides the
    // hint for good. A failed query (already reported) leaves the grid as it was.
    void BuscarSelector();
    // Enter in the search box searches with the hourglass and moves the focus on; any other key
    // goes to the window's key handler.
    void BuscarTexto(int &keyCode, Qt::KeyboardModifiers shift);
    // Keeps the fixed width and the least height, and places the command bar, the grid and the
    // hint against the bottom edge.
    void DisponerSelector();

    ui::TextField *txtBuscar = nullptr;
    QLabel *Label1 = nullptr;
    ui::Grid *GEXConsulta = nullptr;
    ui::CommandBar *SUIComandos = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Advertencia = nullptr;

protected:
    // searchHint: the search box's hint; listHint: the text of Label2.
    PickerFrame(const char *name, const QString &caption, const QString &searchHint, const QString &listHint,
                Layout layout, QWidget *parent);

    // The window's query procedure; false when it failed (it reports the failure itself).
    virtual bool queryRows(db::Recordset &rows) = 0;
    virtual void layOutGrid() = 0;
    // The window's member of the list key handler; it may clear the key code.
    virtual void ManejoTeclasLista(int &keyCode) = 0;

    // Form_Load's step of the frame: the hint shows until the first search.
    void showHint();
    void hideHint();
    // The caption under which every step of the window reports its failures.
    QString caption() const { return windowTitle(); }

    bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers shift) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Layout m_layout;
    bool m_hint = true;
};

} // namespace vaduru
