#pragma once

#include "windowbase/windowbase.h"

#include "lookups/issuequeries.h"
#include "lookups/periodlookup.h"
#include "windowbase/entrykeys.h"
#include "windowbase/windownames.h"

#include <QDialog>
#include <QList>

class QLabel;

namespace db {
class Recordset;
}

namespace ui {
class CommandBar;
class CommandItem;
class DateField;
class FocusGuard;
class Frame3D;
class NumberField;
class TextField;
} // namespace ui

// The issue detail: the general data and the specific characteristics of an issue, shown for a
// board level ("O", "M") or a listed issue ("E"), or entered for an individual title of a
// secondary order ("I"), which the accept writes into the order window that opened it.
class frmOBRIX120001 : public vaduru::WindowBase<QDialog> {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::issueDetail;
    static constexpr const char *kDetailCaption = "KAV - Detalle de la Emisión";
    static constexpr const char *kEntryCaption = "KAV - Ingreso de Titulos Individuales";

    explicit frmOBRIX120001(QWidget *owner = nullptr);

    // The values handed to the window and those its query found, by their hidden fields' names.
    struct Hidden {
        vaduru::IssueDetailKeys keys;
        QString TIPTASA; // the order's rate type (mode "I")
        QString TIPTAS;  // the issue's
        QString RENTAX;
        int CONAMO = 0;
    };
    const Hidden &hidden() const { return m_hidden; }

    void AceptarTitulo();
    void LimpiarTitulo();
    void ListaPeriodos();
    QString DescripcionPeriodo(const QString &code);

    ui::Frame3D *TDBContainer3D1 = nullptr;
    QList<QLabel *> Label1; // elements 0 to 10
    QLabel *Label2 = nullptr;
    ui::TextField *VALORX = nullptr;
    ui::DateField *F_VENT = nullptr;
    ui::NumberField *MINIMO = nullptr;
    ui::NumberField *TASVIG = nullptr;
    ui::NumberField *MULTIPLO = nullptr;
    ui::TextField *PERIOD = nullptr;
    ui::NumberField *PRECIO = nullptr;
    ui::DateField *FECPAM = nullptr;
    ui::CommandBar *SUIComandos = nullptr;

protected:
    void Form_Load() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void fitColumns();
    void buildCommandBar();
    void routeKeys();
    void PrepararDetalle();
    void ColoresDetalle();
    void loadDetail();
    bool entryMode() const;
    bool discounted() const;
    void firstActivation();

    // Filling from the query's row.
    void fillDetail(const db::Recordset &row);
    void fillRepo(const db::Recordset &row);
    void fillPrimary(const db::Recordset &row);
    void fillOther(const db::Recordset &row);
    void fillEntry(const db::Recordset &row);
    void fillAmortisation(const db::Recordset &row, bool withConamo, int top);
    void fillCharacteristics(const db::Recordset &row);
    void showCharacteristics();
    void showPrice(const db::Recordset &row, const QString &column);
    void appendHeaderSuffix();
    void setPeriod(const QString &code);

    // The checks of the entry fields on leaving them.
    bool leavePeriod();
    bool leaveMaturity();
    bool leaveRate();
    bool refuse(const QString &text, QWidget *focus);
    bool titleComplete();

    QString caption() const { return windowTitle(); }

    Hidden m_hidden;
    bool m_issueFound = false;
    bool m_firstActivation = false;
    int m_dateWidth = 0; // pixels: a whole date in the fields' font
    ui::FocusGuard *m_focusGuard = nullptr;
    vaduru::entrykeys::EntryKeyRouter *m_keys = nullptr;
};
