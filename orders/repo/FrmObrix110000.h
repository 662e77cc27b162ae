#pragma once

#include "lookups/clientpickercaller.h"
#include "lookups/issuereceivers.h"
#include "core/connections.h"
#include "orders/shared/orderlookups.h"
#include "orders/repo/repoordercheck.h"
#include "orders/repo/reporecord.h"
#include "orders/repo/repopreviousoffer.h"
#include "core/messagingrecords.h"
#include "orders/repo/repofieldrules.h"
#include "orders/shared/sidecontrols.h"
#include "orders/shared/siderules.h"
#include "windowbase/orderwindow.h"
#include "windowbase/windownames.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QRadioButton;

namespace ui {
class CommandBar;
class DateField;
class InputField;
class NumberField;
class TextField;
} // namespace ui

// The order window of the repo market: a new repo order, an order against an offer chosen on the
// board, the modification of a pending order, and the entry and modification of a previous offer.
// It primes itself from the hand-off state by caller code, lays itself out by mode, re-checks the
// primed issue (and reference title) on its first activation, and keeps the side of the entry in
// TIPORD, moving the client blocks as the side changes.
class FrmObrix110000 : public vaduru::OrderWindow,
                       public vaduru::IssueReceiver,
                       public orderrules::SideControlsPickerCaller {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::repoOrder;
    static constexpr const char *kDesignCaption = "KAV - VIdadeviz - ";

    explicit FrmObrix110000(QWidget *owner = nullptr);

    // Loading: the fields primed for the caller's mode, and the market's colours.
    void PrepararIngreso();
    void ColoresIngreso();

    // The commands of the window.
    void AceptarIngreso();
    void LimpiarIngreso();
    void CerrarVentana();

    // The sides: each runs when its option becomes the selected one.
    void OptCompra_Click();
    void OptVenta_Click();
    void OptCruzada_Click();

    // The non-business days inside the settlement term; the callers of the two modifications set
    // it before they show the window, the term rules recompute it.
    qint16 Tdias = 0;

    // True in the two previous-offer modes (EsOfertaPrevia).
    bool isPreviousOffer() const { return EsOfertaPrevia; }
    // The base date of the entry (FechaBase): the server date, plus gDiasHabil for a previous offer.
    QDate baseDate() const { return FechaBase; }
    // The primed values are being checked again (the first activation, or the clear of a maturity
    // previous offer): the rules word their refusals for that case and keep the refused value.
    bool Revalidando() const;

    // Field rules (FrmObrix110000Rules.cpp, FrmObrix110000Clients.cpp)
    // Each Validate returns false when it refuses the value (its message shown).
    bool VALORX_Validate();
    bool NUMTIT_Validate();
    bool PLALIQ_Validate();
    bool PLAORD_Validate();
    bool CODCLI_Validate();
    bool CODCLC_Validate();
    bool CODSEC_Validate();
    bool CODSE1_Validate();
    bool CTACLI_Validate();
    bool CTACLC_Validate();
    bool CTATCU_Validate();
    bool CTATCC_Validate();
    void CTACOD_GotFocus();
    void CTACOC_GotFocus();
    // The resets of the operator's first edit of a validated field.
    void clearIssue();
    void LimpiarTituloIndividual();
    void LimpiarCuentaCliente(orderrules::Side side);
    // The issue and the reference title read again (for the check of the whole entry).
    bool CargarEmision(const QString &key);
    bool CargarTituloIndividual(const QString &key, int yearType, const QString &titleNumber, const QString &rateType);
    // Days to add to the date to reach a business day; whether an amortisation falls in the repo.
    // Nullopt when the holidays or the amortisations could not be read (reported): the caller
    // refuses rather than take the date for a business day or the repo for free of payments.
    std::optional<qint16> SiguienteDiaHabil(const QDate &day);
    std::optional<bool> Hay_Amortizacion(const QString &key, int repoDays, const QDate &from, const QDate &to);
    bool BuscarClienteCasa(const QString &client);
    bool BuscarCuentaCliente(const QString &client, const QString &sector, const QString &accountClient,
                             qint32 accountCode, const QString &accountType);
    // The pickers of F9.
    void ListaEmisiones();
    void ListaClientes(orderrules::Side side);
    void ListaSectores();

    void receiveIssue(const QString &issueKey) override;
    QString orderSide() const override;
    QString issueKey() const override;
    int daysToMaturity() const override;
    int yearBasis() const override;
    // End of the field rules

    // Controls, in tab order; the holders out of view follow.
    QRadioButton *OptCompra = nullptr;
    QRadioButton *OptVenta = nullptr;
    QRadioButton *OptCruzada = nullptr;
    ui::TextField *VALORX = nullptr;
    ui::TextField *NUMTIT = nullptr;
    ui::NumberField *PLALIQ = nullptr;
    ui::NumberField *PLAORD = nullptr;
    ui::NumberField *RENDIM = nullptr;
    ui::NumberField *VALNOM = nullptr;
    ui::DateField *FECVEN = nullptr;
    ui::TextField *CODCLI = nullptr;
    ui::TextField *CODSEC = nullptr;
    ui::TextField *CTACLI = nullptr;
    ui::NumberField *CTACOD = nullptr;
    ui::TextField *CTATCU = nullptr;
    ui::NumberField *COMCCB = nullptr;
    ui::TextField *CODCLC = nullptr;
    ui::TextField *CODSE1 = nullptr;
    ui::TextField *CTACLC = nullptr;
    ui::NumberField *CTACOC = nullptr;
    ui::TextField *CTATCC = nullptr;
    ui::NumberField *COMCCC = nullptr;
    ui::NumberField *NUMORD = nullptr;
    ui::CommandBar *SUIComandos = nullptr;

    // Data of the entry, below the visible area.
    ui::TextField *CODMER = nullptr;
    ui::TextField *MODNEG = nullptr;
    ui::TextField *TIPORD = nullptr;
    ui::TextField *CODMIE = nullptr;
    ui::TextField *CODCCM = nullptr;
    ui::TextField *CODACB = nullptr;
    ui::DateField *FECORD = nullptr;
    ui::TextField *TIPTRA = nullptr;
    // The issue.
    ui::TextField *CODTIT = nullptr;
    ui::TextField *CSERIE = nullptr;
    ui::TextField *COLOCA = nullptr;
    ui::TextField *TIPTIT = nullptr;
    ui::TextField *CODTVA = nullptr;
    ui::NumberField *DV = nullptr;
    ui::DateField *F_VENEMI = nullptr;
    ui::TextField *RENTAX = nullptr;
    ui::NumberField *CODEMI = nullptr;
    ui::NumberField *TIPANO = nullptr;
    ui::TextField *TIPTAS = nullptr;
    ui::NumberField *PERAMO = nullptr;
    ui::NumberField *T_INDV2 = nullptr;
    // The individual title.
    ui::NumberField *T_INDV = nullptr;
    ui::NumberField *TASVIG = nullptr;
    ui::TextField *PERIOD = nullptr;
    ui::DateField *F_VENT = nullptr;
    // The values a modification starts from.
    ui::NumberField *PLAORD2 = nullptr;
    ui::NumberField *PLALIQ2 = nullptr;
    ui::NumberField *RENDIM2 = nullptr;
    ui::NumberField *VALNOM2 = nullptr;
    ui::NumberField *COMCCB2 = nullptr;
    ui::NumberField *COMCCC2 = nullptr;

    QList<QLabel *> LblEtiqueta; // 0 to 12
    QLabel *LblVinetacv = nullptr;
    QLabel *LblVinetaVenta = nullptr;  // LblVineta item 4, heading of the first block
    QLabel *LblVinetaCompra = nullptr; // LblVineta item 5, heading of the second block
    QLabel *Label2 = nullptr;

    // Tests: runs between taking a new previous offer's number and writing its row.
    std::function<void(qint32)> beforePreviousOfferInsert;

    // The event text and the server's reply of the last accept.
    QString TextoEvento;
    qint16 RespuestaServidor = 0;

protected:
    void Form_Load() override;
    QList<vaduru::ActivationCheck> activationChecks() override;
    void afterActivationChecks() override;

private:
    // Layout (FrmObrix110000Layout.cpp): the controls at their design places, the colours, and
    // the layout of a modification once the window is primed.
    void buildControls();
    void buildLabels();
    void buildSideOptions();
    void buildEntryFields();
    void buildClientBlocks();
    void buildHolders();
    QList<QWidget *> buyerBlock() const;
    void layoutByMode();
    void layoutOrderModification();
    void layoutPreviousOfferModification();
    void showSideLabel(const QString &side);
    void hideSideOptions();

    // Priming by caller mode (FrmObrix110000Priming.cpp).
    void primeNewEntry(bool withSettlementTerm);
    void primeBoardOffer();
    void primeModification(bool previousOffer);
    void primeIndividualTitle();
    void primeBuyerBlock();

    // Field rules (FrmObrix110000Rules.cpp).
    void connectFieldRules();
    struct RuleLookups;
    orderrules::RepoForm repoForm() const;
    void fillIssueBlock(const orderrules::RepoIssue &issue, ui::NumberField *individualTitleFlag);

    // Sides (FrmObrix110000Sides.cpp).
    void selectOption(const QString &side);
    // F7, F8 and F9: an option that is hidden or disabled is not the operator's to choose.
    void chooseSide(QRadioButton *option);
    void clearBothBlocks();
    void clearSide(orderrules::Side side);
    orderrules::BlockMove blockMove(bool backIntoFirstBlock) const;
    void moveIntoBuyerBlock();
    void moveBackFromBuyerBlock();
    void clearBuyerBlock();
    void showBuyerBlock(bool visible);
    void showIndividualTitleRow(bool visible);
    void setSideCaption();
    bool maturityOfferModified() const;

    // Client fields (FrmObrix110000Clients.cpp).
    void connectClientRules();
    orderrules::SideControls controlsOf(orderrules::Side side) const override;
    QLineEdit *pickerBlockField() const override;
    orderrules::SideContext sideContext(orderrules::Side side) const;
    orderrules::DatabaseClientLookups clientLookups();
    bool validateClientOf(orderrules::Side side);
    bool validateSectorOf(orderrules::Side side);

    // The check of the whole entry (FrmObrix110000Check.cpp).
    orderrules::RepoCheckForm checkForm() const;
    void writeCheckEffects(const orderrules::RepoCheckEffects &effects);
    bool orderPassesItsChecks();

    // The order and the previous offer the accept writes (FrmObrix110000Accept.cpp).
    vaduru::RepoOrderFields orderFields() const;
    vaduru::PreviousOfferFields previousOfferFields() const;
    void sendOrder();
    void enterPreviousOffer();
    void modifyPreviousOffer();
    void prepareSignal();

    // Commands (FrmObrix110000Commands.cpp): the keys, and clearing by mode.
    void bindKeys();
    void clearEntry();
    void clearModification();
    void clearMaturityOffer();

    // The refresh signal of a previous offer, prepared at the opening.
    vaduru::RegistroSenal m_signal;
    bool EsOfertaPrevia = false;
    QDate FechaBase;
    // The key of the row a modification was opened for: the only row its accept may rewrite.
    qint32 m_modifiedNumber = 0;
    QDate m_modifiedDate;
    bool m_clearRevalidating = false;
};

// The rules' look-ups on the window's connection, for one rule's run.
struct FrmObrix110000::RuleLookups {
    explicit RuleLookups(FrmObrix110000 &window);
    orderrules::DatabaseOrderLookups shared;
    orderrules::RepoLookups lookups;
};
