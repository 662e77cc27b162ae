#pragma once

#include "lookups/clientpickercaller.h"
#include "offers/offerbookrules.h"
#include "offers/offerlevel.h"
#include "offers/offerpanelrules.h"
#include "orders/shared/sidecontrols.h"
#include "platform/db/recordset.h"
#include "windowbase/windowbase.h"
#include "windowbase/windownames.h"

#include <QDialog>
#include <QList>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;

namespace ui {
class CheckBox;
class CommandBar;
class CommandItem;
class Grid;
class GridRow;
class NumberField;
class TextField;
} // namespace ui

namespace vaduru {
struct TransferPanel;
} // namespace vaduru

namespace vaduru::entrykeys {
class EntryActions;
} // namespace vaduru::entrykeys

// The offer book detail: the offers behind one price level of the board, opened modally by the
// board's header click on an offer count. It takes the level from the hand-off once, when it
// loads, and lists the level's pending offers; for an operator who may deal, on a kind of offer
// the window takes, it also shows the entry panel in which the offers are marked and taken.
class FrmObrix120000 : public vaduru::WindowBase<QDialog>, public vaduru::ClientPickerCaller {
    Q_OBJECT
    // The market of the level, as the session events read it by name.
    Q_PROPERTY(QString CODMER READ CODMER)
public:
    static constexpr const char *kName = vaduru::names::offerBook;
    // The transfer of the marked offers, a step a test may stand in for.
    static constexpr const char *kTransferStep = "Traslado";
    static constexpr const char *kDesignCaption = "KAV - Detalle de estado del mercado";
    static constexpr int kWidth = 12490;        // twips
    static constexpr int kMinimumHeight = 5685; // twips
    static constexpr int kPanelHeight = 1410;   // twips

    explicit FrmObrix120000(QWidget *owner = nullptr);
    ~FrmObrix120000() override;

    // Reloads the offers of the level; every mark goes with the old rows.
    void FillGrid();
    // The clear command (F11, "Limpiar").
    void LimpiarIngreso();
    // The transfer of the marked offers (F10, "Traslado"); a test may stand in for the step
    // "Traslado" (windowbase/standins.h).
    void TrasladarMarcadas();
    // The number of marked offers of the list; the current row stays where it was.
    int ContarMarcadas();

    // SelectDatosEmision and SelectCuentaDefectoCliente on the window's connection.
    db::Recordset SelectDatosEmision(const QString &key);
    db::Recordset SelectCuentaDefectoCliente(const QString &codcli);

    // The level's header fields, filled once from the hand-off when the window loads.
    const vaduru::OfferLevel &level() const { return m_level; }
    const QString &CODMER() const { return m_level.CODMER; }
    vaduru::OfferBookMode::Kind mode() const { return m_mode.kind; }

    ui::Grid *GEXConsulta = nullptr;
    ui::CommandBar *SUIComandos = nullptr;
    QFrame *PctIngreso = nullptr;
    QList<QLabel *> LblEtiqueta;
    QList<ui::CheckBox *> BANDER;
    ui::TextField *NUMTIT = nullptr;
    ui::NumberField *NUMREF = nullptr;
    ui::NumberField *VALNOM = nullptr;
    QLabel *VALTRA = nullptr;
    ui::TextField *CODCLI = nullptr;
    ui::TextField *CODSEC = nullptr;
    ui::TextField *CTACLI = nullptr;
    ui::NumberField *CTACOD = nullptr;
    ui::TextField *CTATCU = nullptr;
    ui::NumberField *COMCCB = nullptr;
    QLineEdit *Text1 = nullptr;  // the focus sink between NUMREF and VALNOM
    QLineEdit *TIPORD = nullptr; // the side of the listed offers, hidden

    // True from the load until the first activation; MarcaAceptada: the marking accepted a mark.
    bool PrimeraActivacion = true;
    bool MarcaAceptada = false;
    qint16 Tdias = 0; // the non-business days of the last repo offer the marking checked

    // The client-account picker's side.
    QString pickerBlock() const override { return {}; }
    void setPickerBlock(const QString &) override {}
    bool isClientValidated(vaduru::ClientBlock block) const override;
    void markClientValidated(vaduru::ClientBlock block) override;
    void writeClientField(vaduru::ClientBlock block, vaduru::ClientField field, const QVariant &value) override;
    QString sector(vaduru::ClientBlock block) const override;
    QString orderSide() const override { return m_level.TIPORD; }
    QString issueKey() const override { return m_level.VALORX; }
    int daysToMaturity() const override { return m_level.DV; }
    int yearBasis() const override { return m_level.TIPANO; }

protected:
    bool hasStep(const QString &name) const override { return name == QLatin1String(kTransferStep); }
    void Form_Load() override;
    bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel();
    void buildCommandBar();
    vaduru::entrykeys::EntryActions entryActions();
    void ManejoTeclasIngreso(int keyCode);
    void SUIComandos_ItemClick(ui::CommandItem *item);
    void placeBelowTheMainWindow();
    void CargarCabecera();
    void CargarEstilos();
    void colourLabels();
    void applyMode();
    void applySessionRule();
    void Form_Activate();
    void FormatoGrid();
    QString FormatoFila(const ui::GridRow &row) const;
    void useSharesLayout();
    bool hasCurrentOffer() const;

    // The marking and the panel.
    void connectPanel();
    void ValidarMarca(int column, bool *cancel);
    void GEXConsulta_AfterColEdit(int column);
    void BANDER_Click(int index);
    bool VALNOM_Validate();
    bool NUMTIT_Validate();
    void LimpiarTituloIndividual();
    vaduru::MarkedOffer markedOffer();
    // The client block.
    orderrules::SideControls clientControls() const;
    orderrules::SideContext clientContext() const;
    orderrules::DatabaseClientLookups clientLookups();
    void ListaClientes();
    void ListaSectores();
    // The transfer.
    void transferMarkedOffers();
    vaduru::TransferPanel transferPanel() const;
    QString caption() const { return windowTitle(); }

    vaduru::OfferLevel m_level;
    vaduru::OfferBookMode m_mode;
};
