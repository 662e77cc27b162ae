#pragma once

#include "lookups/issuequeries.h"
#include "lookups/pickerframe.h"
#include "windowbase/windownames.h"

namespace ui {
class CommandItem;
class Grid;
} // namespace ui

namespace vaduru {

// The two layouts of the issue grid: after the list's own search, and after a search through
// the search dialog (a wider issue and a multiple of two decimals).
enum class IssueGridLayout { List, Search };
void FormatoGridEmisiones(ui::Grid &grid, IssueGridLayout layout);

// The issue list: the listed issues the calling order window may take for its market, modality
// and house, narrowed by a text of the key or through the search dialog; the chosen key goes into
// the VALORX of the window that opened the list.
class FrmOBRIXEmisiones : public PickerFrame {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::issueList;
    static constexpr const char *kCaption = "KAV - Emisiones inscritas en KORD";
    static constexpr int kWidth = 6000; // twips
    static constexpr int kCommandOffset = 2700;
    enum Command { Detail = 1, Filter = 2, Leave = 3 };

    explicit FrmOBRIXEmisiones(QWidget *owner = nullptr);

    // The context the list was opened with (its hidden fields) and the session's enablements and
    // server date, as both the list's query and the search dialog's use them.
    IssueListContext context() const;

    // The choice of the current row, the command items and the grouping change.
    void chooseIssue();
    void SUIComandos_ItemClick(const ui::CommandItem &item);
    void GEXConsulta_GroupsChange();

protected:
    void Form_Load() override;
    bool queryRows(db::Recordset &rows) override;
    void layOutGrid() override;
    void ManejoTeclasLista(int &keyCode) override;

private:
    bool SelectEmisiones(db::Recordset &rows);
    QString currentIssue() const;
    void showDetail();
    void showFilter();

    // The hidden fields CODMER, MODNEG, CODCCM, CATIEX and COTIEX.
    IssueListContext m_hidden;
};

} // namespace vaduru
